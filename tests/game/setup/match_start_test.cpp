// The screens over the table at the start of play: the career bet, the coin
// toss and the UK break choice.
#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGamePoolHooks.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/MatchSetupScreens.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/turn/TurnFixture.h"

namespace {

using turntest::kKeyFire;
using turntest::kKeyLeft;
using turntest::kKeyLeftSoft;
using turntest::kKeyRight;

// Tests that the game's toss is drawn at the pick and settled 32 frames later, and that the match
// uses the rival, bet and group set up before play.
class MatchStart : public turntest::TurnTest {
 protected:
  // True only when element i of interface id exists, is a sprite and has a nonzero visible word; a
  // missing element reads as hidden.
  bool shown(int32_t id, int32_t i) {
    namespace F = interfaceformat;
    const int16_t* e = getInterfaceElement(*game, id, i);
    return e && e[F::kWordType] == F::kSprite && e[F::kWordParams + F::kSpriteVisible] != 0;
  }
  // A quick match with the toss pending, through the opponent's intro.
  void startTossedMatch() {
    // The pending flag goes in before the match starts; the toss test checks that deciding the
    // toss clears it again.
    game->turn.coinTossPending = 1;
    startQuickMatch(k_ruleSetEightBall);
    tap(kKeyFire);
    ASSERT_EQ(game->getState(), k_stateCoinToss);
  }
};

// The rules name the character at the table, as its panel does: a career
// rival by the character the stake's slot holds, not by the slot's number,
// and the rival match's character 10, whose won lag reads "Your rival".
TEST_F(MatchStart, RulesNameTheCharacterTheTableShows) {
  // Each case gives the game type, the player's character, the stake's slot and the character
  // expected across the table; for careers that character comes from getRivalCharacter, so the
  // first case expects 5 from slot 4 of character 3's roster.
  const struct {
    int32_t type, own, slot, rival;
    // clang-format off
  } cases[] = {
      {k_gameTypeCareer, 3, 4, 5},    // the roster of character 3 holds character 5 at slot 4
      {k_gameTypeCareer, 3, k_rivalMatchSlot, k_rivalMatchSlot},
      {k_gameTypeQuickMatch, 2, 1, 7},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    game->match.gameType = c.type;
    setCareerCharacter(*game, c.own);
    game->match.opponentSlot = c.slot;
    // The career character is set before the rival lookup, since the case expects the slot to be
    // read from that character's roster; a quick match passes its rival directly.
    startMatch(*game, c.type, c.own, c.type == k_gameTypeCareer ? getRivalCharacter(*game, c.slot) : c.rival);
    EXPECT_EQ(game->poolHooks.playerCharacter(0), c.own);
    EXPECT_EQ(game->poolHooks.playerCharacter(1), c.rival);
    // Names come from string 391 plus the character, e.g. character 7 reads string 398 and the
    // rival match's character 10 reads 401.
    EXPECT_STREQ(getPlayerName(*game, 1), getStringData(*game, 391 + c.rival));
  }
}

TEST_F(MatchStart, CoinIsDrawnAtThePickAndDecidesThirtyTwoFramesLater) {
  struct Case {
    int32_t row, anim;
    uint32_t seed;
  };
  // Odd seeds call row 1 and even seeds row 0, so each row is called four times.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    startTossedMatch();
    EXPECT_EQ(game->setup.tossPhase, 0);
    EXPECT_TRUE(game->turn.touchHint);
    EXPECT_TRUE(shown(k_ifCoinToss, k_tossCoin0));
    const int32_t row = static_cast<int32_t>(seed % 2);
    // A separate Random seeded alike predicts the spin; the test expects the game's first draw
    // after the pick to be nextInt(0, 4).
    game->engine.random->setSeed(seed);
    Random expected;
    expected.setSeed(seed);
    const int32_t anim = expected.nextInt(0, 4);
    game->menu.selection = row;
    tap(kKeyLeftSoft);
    ASSERT_EQ(game->setup.tossPhase, 1);
    EXPECT_FALSE(game->turn.touchHint);
    // The rows map inversely: row 0 calls 1, row 1 calls 0.
    EXPECT_EQ(game->setup.tossCall, row == 1 ? 0 : 1) << "row 0 is item 27, row 1 item 28";
    EXPECT_EQ(getInterfaceElementAnim(*game, k_ifCoinToss, k_tossSpin), anim) << "drawn when the coin is picked";
    // Each of the first 31 frames after the pick must still find the toss state and the next must
    // leave it, fixing the delay at exactly 32 frames.
    for (int i = 0; i < 31; ++i) {
      ASSERT_EQ(game->getState(), k_stateCoinToss) << i;
      frame();
    }
    frame();
    EXPECT_NE(game->getState(), k_stateCoinToss) << "on the 32nd frame after the pick";
    EXPECT_EQ(game->turn.coinTossPending, 0);
    // The player wins when the face shown by the drawn animation equals the call, e.g.
    // k_coinFaces[anim] of 1 against a row 0 call of 1 gives player 0 the aim; otherwise the
    // computer shoots first.
    EXPECT_EQ(game->match.currentPlayer, k_coinFaces[anim] == game->setup.tossCall ? 0 : 1);
    EXPECT_EQ(game->getState(), game->match.currentPlayer == 0 ? k_stateAim : k_stateComputerShot);
  }
}

TEST_F(MatchStart, BreakChoiceGivesTheGroupsOrLooksAtTheOpenTable) {
  struct Case {
    uint32_t item;
    int32_t player;
    // mine and theirs are the groups expected for the chooser and the other player; yellow gives
    // the chooser 65024 whichever player chooses.
    uint32_t mine, theirs;
  } cases[] = {{k_textGroupYellow, 0, 65024, 254},
               {k_textGroupRed, 0, 254, 65024},
               {k_textGroupYellow, 1, 65024, 254},
               {k_textGroupRed, 1, 254, 65024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    game->match.gameType = k_gameTypeSingleMatch;
    game->match.ruleSet = k_ruleSetUK;
    startMatch(*game, k_gameTypeSingleMatch, 2, 7);
    game->match.currentPlayer = c.player;
    game->setInGameState(k_stateBreakChoice);
    EXPECT_EQ(game->setup.breakChoiceView, 0);
    // The groups before any choice, to show that the table view leaves them as they were.
    const uint32_t open[2] = {game->rules.playerGroup[0], game->rules.playerGroup[1]};
    // The look at the table first: the groups stay open.
    selectMenuEntryById(*game, k_textViewTable);
    // The soft key on View Table switches to view 1, and the same key from view 1 goes back to
    // view 0.
    tap(kKeyLeftSoft);
    EXPECT_EQ(game->setup.breakChoiceView, 1);
    EXPECT_TRUE(shown(k_ifBreakChoice, k_breakBack));
    EXPECT_FALSE(shown(k_ifBreakChoice, k_breakRowPlate0)) << "the row plates go";
    EXPECT_EQ(game->rules.playerGroup[0], open[0]) << "still open";
    EXPECT_EQ(game->rules.playerGroup[1], open[1]);
    tap(kKeyLeftSoft);
    EXPECT_EQ(game->setup.breakChoiceView, 0);
    // Only picking a group leaves the state, and the other player gets the remaining group.
    selectMenuEntryById(*game, c.item);
    tap(kKeyLeftSoft);
    EXPECT_NE(game->getState(), k_stateBreakChoice);
    EXPECT_EQ(game->rules.playerGroup[c.player], c.mine);
    EXPECT_EQ(game->rules.playerGroup[1 - c.player], c.theirs);
  }
}

TEST_F(MatchStart, BetStepsAreATenthOfTheRangeCappedByTheMoney) {
  // The step is a tenth of the range: slot 1 spans 10 to 160, step 15; slot 4 spans 150 to 750,
  // step 60; with 60 money slot 2 shrinks to 50..60, step 1; with 40 money slot 3 is fixed at 40.
  struct Case {
    int32_t slot;
    uint32_t money;
    int32_t min, max, step;
    // clang-format off
  } cases[] = {
      {1, 1000, 10, 160, 15},   {2, 1000, 50, 200, 15},  {2, 60, 50, 60, 1},  {4, 5000, 150, 750, 60},
      {8, 100000, 500, 7500, 700},
      // The rival match plays at the top level; money under the minimum caps both.
      {10, 100000, 500, 7500, 700}, {3, 40, 40, 40, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    game->match.gameType = k_gameTypeCareer;
    game->match.opponentSlot = c.slot;
    setCareerMoney(*game, c.money);
    game->setInGameState(k_stateBet);
    // Entering the state sets the bet to the minimum at position 0; position 2 marks the maximum
    // and 1 anything between.
    EXPECT_EQ(game->match.currentBet, c.min);
    EXPECT_EQ(game->match.betPosition, 0);
    std::vector<int32_t> bets;
    // Capped at 30 taps, so a bet that never reaches position 2 still ends the loop.
    for (int i = 0; i < 30 && game->match.betPosition != 2; ++i) {
      tap(kKeyRight);
      bets.push_back(game->match.currentBet);
    }
    EXPECT_EQ(game->match.currentBet, c.max);
    EXPECT_LE(game->match.currentBet, static_cast<int32_t>(c.money));
    // With the minimum equal to the maximum no tap moves the bet, so the step and arrow checks are
    // skipped.
    if (c.max > c.min) {
      EXPECT_EQ(bets[0], std::min(c.min + c.step, c.max));
      EXPECT_EQ(game->match.betPosition, 2);
      EXPECT_FALSE(shown(k_ifBet, k_betMore)) << "the more arrow goes";
      EXPECT_TRUE(shown(k_ifBet, k_betLess));
      tap(kKeyLeft);
      EXPECT_EQ(game->match.betPosition, 1);
      // A full step down, floored at the minimum: slot 1 goes from 160 to 145, slot 8 from 7500 to
      // 6800.
      EXPECT_EQ(game->match.currentBet, std::max(c.max - c.step, c.min));
      for (int i = 0; i < 30 && game->match.betPosition != 0; ++i) tap(kKeyLeft);
      EXPECT_EQ(game->match.currentBet, c.min);
      EXPECT_FALSE(shown(k_ifBet, k_betLess));
    }
  }
}

}  // namespace

namespace {

class MatchStartTouch : public turntest::TurnTest {};

TEST_F(MatchStartTouch, TouchingACoinPicksItsRow) {
  struct Case {
    int32_t x, call;
  } cases[] = {{70, 1}, {170, 0}};
  for (const Case& c : cases) {
    game->turn.coinTossPending = 1;
    startQuickMatch(k_ruleSetEightBall);
    tap(turntest::kKeyFire);
    ASSERT_EQ(game->getState(), k_stateCoinToss);
    frames(3);
    // Pointer and release go to the same point, so the touch reads as a tap there.
    game->pointerX = game->releaseX = c.x;
    game->pointerY = game->releaseY = 114;
    frames(3);
    EXPECT_EQ(game->setup.tossPhase, 1) << c.x;
    EXPECT_EQ(game->setup.tossCall, c.call) << c.x;
  }
}

}  // namespace
