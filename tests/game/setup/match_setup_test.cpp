// The match set-up screens: the character cycle and the random pick, the
// rule-set choice, the table, the career stake and the way back.
#include <algorithm>
#include <cmath>
#include <set>

#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGameInterfaces/Help.h"
#include "game/Korvane/cGameInterfaces/MatchSetupScreens.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/turn/TurnFixture.h"

namespace {

namespace F = interfaceformat;
using turntest::kKeyBack;
using turntest::kKeyFire;
using turntest::kKeyLeft;
using turntest::kKeyRight;

// Helpers that drive the set-up screens through real frames and taps, on top of the turn fixture.
class MatchSetup : public turntest::TurnTest {
 protected:
  // Enters a front-end state and runs its set-up frame.
  void enter(int32_t state) {
    // The state change alone runs nothing; the frame after it runs the screen's set-up.
    game->setState(state);
    frame();
  }
  void career(int32_t character, const std::vector<int32_t>& won) {
    // Clearing the beaten rivals comes after the career starts and the character is set, so only
    // `won` are marked.
    startCareer(*game);
    setCareerCharacter(*game, character);
    clearRivalsBeaten(*game);
    for (int32_t c : won) markRivalBeaten(*game, c);
  }
  void available(std::initializer_list<int32_t> chars) {
    // Every availability flag is zeroed first, so only the listed characters are available.
    for (uint8_t& a : careerSetUp(*game).characterAvailable) a = 0;
    for (int32_t c : chars) makeCharacterAvailable(*game, c);
  }
  void SetUp() override {
    turntest::TurnTest::SetUp();
    // The stake tests read sound.lastId after a tap, and run with sound turned on.
    game->sound.enabled = 1;
  }
  const int16_t* element(int32_t id, int32_t i) { return getInterfaceElement(*game, id, i); }
  bool shown(int32_t id, int32_t i) {
    const int16_t* e = element(id, i);
    // Only a visible sprite counts; a missing element or a text element gives false.
    return e && e[F::kWordType] == F::kSprite && e[F::kWordParams + F::kSpriteVisible] != 0;
  }
  int32_t frameOf(int32_t id, int32_t i) { return element(id, i)[F::kWordParams + F::kSpriteFrame]; }
  // A pen-down (and its frame) at a screen point, then the pen lifted there.
  void touch(int32_t x, int32_t y) {
    // The pen-down frame comes first, then a frame with the pen up and the release point set.
    game->pointerX = x;
    game->pointerY = y;
    frame();
    game->pointerX = game->pointerY = -1;
    game->releaseX = x;
    game->releaseY = y;
    frame();
    // The release point is reset to -1 after that frame, so later frames see no second release.
    game->releaseX = game->releaseY = -1;
  }
  // The rule-set choice of a game type, a rule set chosen with select; the
  // next screen's set-up frame runs unless that is the match loading.
  void chooseRules(int32_t gameType, int32_t ruleSet) {
    // The game type must be set before enter, because the set-up frame reads it.
    game->match.gameType = gameType;
    enter(k_stateRulesChoice);
    // The entry is chosen by its text id, k_textRuleSet0 + ruleSet, not by its row.
    selectMenuEntryById(*game, static_cast<uint32_t>(k_textRuleSet0 + ruleSet));
    tap(kKeyFire);
    // After the match loading no set-up frame is run.
    if (game->getState() != k_stateGameLoading) frame();
  }
};

TEST_F(MatchSetup, CharacterCycleWalksTheWonCharactersOrTheFixedRing) {
  struct Case {
    const char* name;
    bool started;
    int32_t character;
    std::vector<int32_t> won;
    int32_t from;
    // Each expected value is the result of stepping from the one before: "no career" goes 0 to 5,
    // 5 to 9, 9 back to 0.
    std::vector<int32_t> next, previous;  // successive steps from `from`
  } cases[] = {
      {"no career", false, 0, {}, 0, {5, 9, 0}, {9, 5, 0}},
      {"no career, off the ring", false, 0, {}, 3, {0}, {0}},
      {"one won", true, 0, {9}, 0, {5, 9, 0}, {9, 5, 0}},
      {"several won", true, 5, {0, 3, 7}, 5, {7, 0, 3, 5}, {3, 0, 7, 5}},
      {"career character first", true, 9, {0, 8}, 8, {9, 0, 8}, {0, 9, 8}},
      // A damaged record: the walk meets only the career character.
      {"none won", true, 4, {}, 4, {4, 4}, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The started flag is reset each time, so one case's career does not carry into the next.
    careerSetUp(*game).progress.started = 0;
    if (c.started) career(c.character, c.won);
    int32_t k = c.from;
    // k takes each result, so every step starts where the last one ended.
    for (int32_t want : c.next) EXPECT_EQ(k = nextCharacter(*game, k), want);
    k = c.from;
    for (int32_t want : c.previous) EXPECT_EQ(k = previousCharacter(*game, k), want);
  }
  // A career character out of range with nothing won: the walk ends after
  // ten steps on the nearest valid character.
  career(12, {});
  EXPECT_EQ(nextCharacter(*game, 3), 9);
  EXPECT_EQ(previousCharacter(*game, 3), 9);
}

TEST_F(MatchSetup, RandomCharacterIsNeverTheExcludedOne) {
  struct Case {
    const char* name;
    bool started;
    int32_t character;
    std::vector<int32_t> won;
    std::set<int32_t> pool;  // what the draws may give without exclusion
  } cases[] = {
      // r even steps up, odd steps down: without a career 9 is never drawn.
      {"no career", false, 0, {}, {0, 5}},
      {"several won", true, 5, {0, 3, 7}, {0, 3, 5, 7}},
      {"none won (damaged)", true, 4, {}, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    careerSetUp(*game).progress.started = 0;
    if (c.started) career(c.character, c.won);
    // A fixed seed makes the 1000 draws the same on each run.
    game->engine.random->setSeed(2026);
    std::set<int32_t> seen;
    // An exclusion of -1 excludes nothing, so across the draws the set seen must equal the whole
    // pool.
    for (int i = 0; i < 1000; ++i) seen.insert(randomCharacter(*game, -1));
    EXPECT_EQ(seen, c.pool);
    // Every pool member is excluded in turn, including the only member of the one-character pool.
    for (int32_t exclude : c.pool) {
      for (int i = 0; i < 1000; ++i) {
        const int32_t r = randomCharacter(*game, exclude);
        ASSERT_NE(r, exclude);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, k_characterCount);
      }
    }
  }
}

TEST_F(MatchSetup, QuickMatchPicksTwoCharactersAndTheOpponentsHomeTable) {
  careerSetUp(*game).firstQuickMatch = 1;
  saveSettings(*game);
  // Byte 24 of the save file holds the first-quick-match flag, which the loop checks is cleared.
  ASSERT_EQ(readBytes("save.sav").at(24), 1);
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    game->engine.random->setSeed(seed);
    // The flag is cleared before each run, so the value seen after the loading comes from this
    // run.
    game->turn.coinTossPending = 0;
    // The rule set cycles with the seed: seed 4 gives rule set 1.
    chooseRules(k_gameTypeQuickMatch, static_cast<int32_t>(seed % 3));
    ASSERT_EQ(game->getState(), k_stateVersus);
    const int32_t player = game->match.chosenCharacter[0], opponent = game->match.chosenCharacter[1];
    // Only the first pass is the first quick match; later seeds run with the flag already cleared
    // and saved.
    if (seed == 1) {
      EXPECT_EQ(player, 9) << "the first quick match";
      EXPECT_EQ(game->career.firstQuickMatch, 0);
      EXPECT_EQ(readBytes("save.sav").at(24), 0) << "saved";
    }
    EXPECT_NE(player, opponent);
    // The table follows the opponent, not the player.
    EXPECT_EQ(game->match.tableIndex, k_characterHomeTable[opponent]);
    EXPECT_EQ(game->match.ruleSet, static_cast<int32_t>(seed % 3));
    tap(kKeyFire);
    ASSERT_EQ(game->getState(), k_stateGameLoading);
    EXPECT_EQ(game->turn.coinTossPending, 1) << "a quick match plays no lag";
  }
  EXPECT_EQ(k_characterHomeTable[9], 0);
}

TEST_F(MatchSetup, ATouchedRowThenNoRowMeetsTheDelayedSelectAndChoosesNothing) {
  game->match.gameType = k_gameTypeSingleMatch;
  enter(k_stateRulesChoice);
  // The screen starts on selection 4 with no rule picture.
  EXPECT_EQ(game->menu.selection, 4);
  EXPECT_EQ(frameOf(k_ifRulesChoice, k_rulesPicture), k_rulePictureNone);
  const int32_t rowY = touchLayoutY(154) + 20;
  touch(124, rowY);
  // The touched row becomes selection 1 and starts a delayed select, which hides the back button.
  EXPECT_EQ(game->menu.selection, 1);
  EXPECT_EQ(game->states.screenFlags[k_screenFlagDelayedSelect], 1);
  EXPECT_FALSE(shown(k_ifRulesChoice, k_rulesBack)) << "hidden while the row waits";
  // Before the 500 ms are up the pen goes down beside the rows.
  touch(5, 300);
  EXPECT_EQ(game->menu.selection, 4);
  // Twenty frames give the delay time to end, which shows nothing was still pending.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(game->getState(), k_stateRulesChoice) << "no entry is chosen";
  EXPECT_EQ(game->states.screenFlags[k_screenFlagDelayedSelect], 0);
  EXPECT_TRUE(shown(k_ifRulesChoice, k_rulesBack));
  EXPECT_EQ(frameOf(k_ifRulesChoice, k_rulesPicture), k_rulePictureNone);
  // The row touched and left alone chooses it after 500 ms.
  touch(124, rowY);
  // Frames run only until the state changes, at most twenty.
  for (int i = 0; i < 20 && game->getState() == k_stateRulesChoice; ++i) frame();
  EXPECT_EQ(game->getState(), k_stateCharacterSelect);
  // Row 1 is the UK rule set.
  EXPECT_EQ(game->match.ruleSet, k_ruleSetUK);
}

TEST_F(MatchSetup, RuleSetsHelpOverAPausedMatchKeepsItsStack) {
  game->frontEnd.menusOverMatch = 1;
  game->states.inGame = 1;
  // One stacked state under the match, with the help menu as the state the rules choice was
  // entered from.
  game->states.stackDepth = 1;
  game->states.gameState = k_stateHelpMenu;
  game->setInGameState(k_stateRulesChoice);
  ASSERT_EQ(game->getState(), k_stateRulesChoice);
  // Entering from the help menu sets fromHelp and shows no rule picture.
  EXPECT_EQ(game->setup.fromHelp, 1);
  EXPECT_FALSE(shown(k_ifRulesChoice, k_rulesPicture)) << "no picture over a match";
  // Choosing a rule set here opens its help text instead of starting a match, and leaves the stack
  // and in-game flag as they were.
  selectMenuEntryById(*game, k_textRuleSet0 + 2);
  tap(kKeyFire);
  EXPECT_EQ(game->getState(), k_stateHelpText);
  EXPECT_EQ(game->help.subject, k_textRuleSet0 + 2);
  EXPECT_EQ(game->states.inGame, 1);
  EXPECT_EQ(game->states.stackDepth, 1);
  game->setInGameState(k_stateRulesChoice);
  // Back from the rules choice returns to the help menu with the stack unchanged.
  tap(kKeyBack);
  EXPECT_EQ(game->getState(), k_stateHelpMenu);
  EXPECT_EQ(game->states.inGame, 1);
  EXPECT_EQ(game->states.stackDepth, 1);
}

TEST_F(MatchSetup, TableWrapsAndTurnsOnlyInASingleMatch) {
  // Each row is {table, next, previous}. 8 wraps next to 0, and 0 wraps previous to 8. The
  // out-of-range -3 gives the same neighbours as 0, and 12 the same as 8.
  const int32_t cases[][3] = {{0, 1, 8}, {4, 5, 3}, {8, 0, 7}, {-3, 1, 8}, {12, 0, 7}};
  for (const auto& c : cases) {
    setTable(*game, c[0]);
    EXPECT_EQ(game->setup.nextTable, c[1]) << c[0];
    EXPECT_EQ(game->setup.previousTable, c[2]) << c[0];
  }
  for (int32_t type : {k_gameTypeSingleMatch, k_gameTypeCareer}) {
    SCOPED_TRACE(type);
    game->match.gameType = type;
    setTable(*game, 8);
    enter(k_stateTableChoice);
    // The arrow shows only in a single match. There, right from 8 wraps to 0 and two lefts reach
    // 7; a career table stays at 8.
    EXPECT_EQ(shown(k_ifTableChoice, k_tableArrowRight), type == k_gameTypeSingleMatch);
    tap(kKeyRight);
    EXPECT_EQ(game->match.tableIndex, type == k_gameTypeSingleMatch ? 0 : 8);
    tap(kKeyLeft);
    tap(kKeyLeft);
    EXPECT_EQ(game->match.tableIndex, type == k_gameTypeSingleMatch ? 7 : 8);
    // The plan sprite's bank follows the table index.
    EXPECT_EQ(getInterfaceElement(*game, k_ifTableChoice, k_tablePlan)[F::kWordParams + F::kSpriteBank],
              k_slotTablePlan0 + game->match.tableIndex);
  }
}

TEST_F(MatchSetup, SingleMatchCharactersThenBackFromTheTableToTheOpponentStep) {
  careerSetUp(*game).progress.started = 0;
  chooseRules(k_gameTypeSingleMatch, k_ruleSetEightBall);
  ASSERT_EQ(game->getState(), k_stateCharacterSelect);
  EXPECT_EQ(game->setup.characterStep, CharacterStep::Player);
  // One right from the starting character gives 5.
  tap(kKeyRight);
  EXPECT_EQ(game->match.chosenCharacter[0], 5);
  tap(kKeyFire);
  EXPECT_EQ(game->setup.characterStep, CharacterStep::Opponent);
  // The opponent step starts on 0.
  EXPECT_EQ(game->match.chosenCharacter[1], 0) << "the character before the player";
  // Stepping skips the player.
  tap(kKeyRight);
  EXPECT_EQ(game->match.chosenCharacter[1], 9);
  tap(kKeyLeft);
  EXPECT_EQ(game->match.chosenCharacter[1], 0);
  tap(kKeyFire);
  ASSERT_EQ(game->getState(), k_stateTableChoice);
  EXPECT_EQ(game->match.tableIndex, 0);
  // Back from the table returns to the opponent step with both choices kept, and both names shown.
  tap(kKeyBack);
  ASSERT_EQ(game->getState(), k_stateCharacterSelect);
  frame();
  EXPECT_EQ(game->setup.characterStep, CharacterStep::Opponent) << "back at the opponent step";
  EXPECT_EQ(game->match.chosenCharacter[0], 5);
  EXPECT_EQ(game->match.chosenCharacter[1], 0);
  EXPECT_TRUE(shown(k_ifCharacterChoice, k_charOpponentName));
  EXPECT_TRUE(shown(k_ifCharacterChoice, k_charPlayerName));
  // Back from the opponent step to the player step, then to the rules.
  tap(kKeyBack);
  EXPECT_EQ(game->setup.characterStep, CharacterStep::Player);
  tap(kKeyBack);
  EXPECT_EQ(game->getState(), k_stateRulesChoice);
}

TEST_F(MatchSetup, StakeSeatsLeaveOutTheCareerCharactersAndSitOnTheirTouchBoxes) {
  struct Case {
    int32_t character, skipped;
  } cases[] = {{0, 5}, {9, 5}, {5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    // The career wins over 0 and 9 are fixed, and three characters are available.
    career(c.character, {0, 9});
    available({0, 1, 9});
    game->match.gameType = k_gameTypeCareer;
    setCareerMoney(*game, 1000);
    enter(k_stateStakeChoice);
    EXPECT_EQ(game->setup.skippedSeat, c.skipped);
    EXPECT_FALSE(shown(k_ifStakeChoice, k_stakeSeat0 + c.skipped));
    EXPECT_EQ(game->setup.stakeLevel, 0) << "three available characters";
    for (int32_t level = 0; level < k_stakeLevelCount; ++level) {
      const int32_t seat = game->setup.stakeSeats[level];
      // Seats after the skipped one move up by one. With the skipped seat 4, levels 0..3 use seats
      // 0..3 and level 4 uses seat 5.
      EXPECT_EQ(seat, level < c.skipped ? level : level + 1);
      ASSERT_TRUE(shown(k_ifStakeChoice, k_stakeSeat0 + seat));
      // Only level 0 is open, so only its seat shows the open frame.
      EXPECT_EQ(frameOf(k_ifStakeChoice, k_stakeSeat0 + seat), level == 0 ? k_seatFrameOpen : k_seatFrameLocked);
      // The pen on the middle of the level's seat picture chooses that level.
      const int16_t* e = element(k_ifStakeChoice, k_stakeSeat0 + seat);
      // The pen lands 20 px right of and 17 px below the seat's position, inside its picture; the
      // pen-down alone picks the level.
      game->pointerX = e[F::kWordX] + 20;
      game->pointerY = e[F::kWordY] + 17;
      frame();
      EXPECT_EQ(game->setup.stakeLevel, level) << "seat " << seat;
      // The opponent slot is always one more than the level.
      EXPECT_EQ(game->match.opponentSlot, level + 1);
      EXPECT_EQ(game->match.tableIndex, k_characterHomeTable[getRivalCharacter(*game, level + 1)]);
      EXPECT_TRUE(shown(k_ifStakeChoice, k_stakeMark0 + seat));
      // The glow frame is the seat's own number only at level 0, and 0 at every other level.
      EXPECT_EQ(frameOf(k_ifStakeChoice, k_stakeGlow), level == 0 ? seat : 0);
      EXPECT_EQ(shown(k_ifStakeDetails, k_stakeRival), level == 0);
      // The pen is lifted before the next level is tried.
      game->pointerX = game->pointerY = -1;
    }
  }
}

TEST_F(MatchSetup, StakeSelectWhenLockedShortOfMoneyOrPaid) {
  career(0, {9});
  game->match.gameType = k_gameTypeCareer;
  // Only level 0 open: a locked level plays the error sound and nothing else.
  available({0, 1, 9});
  setCareerMoney(*game, 1000);
  enter(k_stateStakeChoice);
  tap(kKeyRight);
  ASSERT_EQ(game->setup.stakeLevel, 1);
  game->sound.lastId = -1;
  // The locked level plays the error sound and shows no notice.
  tap(kKeyFire);
  EXPECT_EQ(game->sound.lastId, k_soundError);
  EXPECT_EQ(game->setup.stakeNoticeShown, 0);
  EXPECT_EQ(game->getState(), k_stateStakeChoice);
  // Every level open, money under the level's price.
  available({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  setCareerMoney(*game, 49);
  enter(k_stateStakeChoice);
  // With every level open and 49 money, the screen starts on level 7.
  EXPECT_EQ(game->setup.stakeLevel, 7);
  tap(kKeyRight);
  // Two steps right from 7 wrap to 0, then to 1.
  tap(kKeyRight);
  ASSERT_EQ(game->setup.stakeLevel, 1) << "wraps from 7";
  game->sound.lastId = -1;
  // An open level that costs more than the money plays the error sound and opens the notice.
  tap(kKeyFire);
  EXPECT_EQ(game->sound.lastId, k_soundError);
  EXPECT_EQ(game->setup.stakeNoticeShown, 1);
  tap(kKeyRight);
  tap(kKeyLeft);
  // While the notice is open, left and right do not change the level.
  EXPECT_EQ(game->setup.stakeLevel, 1) << "the notice holds the level";
  tap(kKeyFire);
  EXPECT_EQ(game->setup.stakeNoticeShown, 0);
  // Select and back each only close the notice and leave the screen as it was.
  EXPECT_EQ(game->getState(), k_stateStakeChoice) << "select only closed it";
  tap(kKeyFire);
  EXPECT_EQ(game->setup.stakeNoticeShown, 1);
  tap(kKeyBack);
  EXPECT_EQ(game->setup.stakeNoticeShown, 0);
  EXPECT_EQ(game->getState(), k_stateStakeChoice) << "back only closed it";
  // Enough money: on to the table choice with the rival's home table, fixed.
  setCareerMoney(*game, 50);
  game->sound.lastId = -1;
  tap(kKeyFire);
  EXPECT_EQ(game->sound.lastId, 0);
  ASSERT_EQ(game->getState(), k_stateTableChoice);
  // Level 1 gives slot 2.
  EXPECT_EQ(game->match.opponentSlot, 2);
  const int32_t home = k_characterHomeTable[getRivalCharacter(*game, 2)];
  EXPECT_EQ(game->match.tableIndex, home);
  tap(kKeyRight);
  // A career table is fixed at the rival's home table, so right does not change it.
  EXPECT_EQ(game->match.tableIndex, home);
  tap(kKeyBack);
  EXPECT_EQ(game->getState(), k_stateStakeChoice);
  frame();
  // Back from the stake choice returns to the rules choice after a frame.
  tap(kKeyBack);
  EXPECT_EQ(game->getState(), k_stateRulesChoice);
}

TEST_F(MatchSetup, StakeUpStartsOneLevelHigherUpToTheTop) {
  career(0, {9});
  available({0, 1, 9});
  game->match.gameType = k_gameTypeCareer;
  // Each row is {level before, level after}. The level goes up by one but not past 7, and the flag
  // is cleared.
  const int32_t cases[][2] = {{3, 4}, {6, 7}, {7, 7}};
  for (const auto& c : cases) {
    game->setup.stakeLevel = c[0];
    game->setup.stakeUp = 1;
    enter(k_stateStakeChoice);
    EXPECT_EQ(game->setup.stakeLevel, c[1]) << c[0];
    EXPECT_EQ(game->setup.stakeUp, 0);
  }
}

TEST_F(MatchSetup, StakeGlowPulsesWithThePaintCounter) {
  // amount = 220 |sin(((2 n) mod 63) degrees)|
  const int32_t cases[][2] = {{0, 0}, {10, 75}, {31, 194}, {32, 4}};
  for (const auto& c : cases) {
    const int32_t amount = stakeGlowAmount(c[0]);
    EXPECT_NEAR(amount, c[1], 1) << c[0];
    EXPECT_GE(amount, 0);
    EXPECT_LE(amount, 220);
  }
}

TEST_F(MatchSetup, CareerMatchThroughStakeTableAndVersusToTheLoading) {
  career(0, {9, 5});
  available({0, 1, 5, 9});
  setCareerMoney(*game, 1000);
  game->match.rivalMatch = 0;
  chooseRules(k_gameTypeCareer, k_ruleSetUK);
  ASSERT_EQ(game->getState(), k_stateStakeChoice);
  // The screen starts on level 1 for this career.
  EXPECT_EQ(game->setup.stakeLevel, 1);
  tap(kKeyFire);
  ASSERT_EQ(game->getState(), k_stateTableChoice);
  tap(kKeyFire);
  ASSERT_EQ(game->getState(), k_stateVersus);
  frame();
  EXPECT_EQ(getInterfaceElement(*game, k_ifVersus, k_versusPortraitRight)[F::kWordParams + F::kSpriteBank],
            k_slotPortrait0 + getRivalCharacter(*game, 2));
  EXPECT_EQ(frameOf(k_ifVersus, k_versusNameLeft), 0);
  tap(kKeyFire);
  EXPECT_EQ(game->getState(), k_stateGameLoading);
  EXPECT_EQ(game->match.opponentSlot, 2);
  EXPECT_EQ(game->turn.coinTossPending, 1) << "UK rules play no lag";
  // The rival match goes straight to the loading against slot 10.
  game->match.rivalMatch = 1;
  chooseRules(k_gameTypeCareer, k_ruleSetEightBall);
  EXPECT_EQ(game->getState(), k_stateGameLoading);
  EXPECT_EQ(game->match.opponentSlot, 10);
  EXPECT_EQ(getRivalCharacter(*game, 10), 10);
  EXPECT_EQ(game->turn.coinTossPending, 0);
  // Back from the rule choice of a career goes to the pub.
  game->match.gameType = k_gameTypeCareer;
  enter(k_stateRulesChoice);
  tap(kKeyBack);
  EXPECT_EQ(game->getState(), k_statePub);
}

}  // namespace

namespace {

// The break choice shows every sprite of its interface but the back button
// in its menu view: they must all be the menu's own pictures.
TEST_F(MatchSetup, BreakChoiceMenuViewShowsOnlyItsMenuPictures) {
  const int32_t n = getInterfaceElementCount(*game, k_ifBreakChoice);
  // The interface must have more elements than the back button's index for the loop to reach it.
  ASSERT_GT(n, k_breakBack);
  for (int32_t i = 0; i < n; ++i) {
    const int16_t* e = element(k_ifBreakChoice, i);
    // The back button and any element that is not a sprite are skipped; every other sprite must
    // use the UI bank.
    if (i == k_breakBack || !e || e[F::kWordType] != F::kSprite) continue;
    EXPECT_EQ(e[F::kWordParams + F::kSpriteBank], k_slotUi) << "element " << i;
  }
}

}  // namespace
