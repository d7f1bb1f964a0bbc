// The end of a match: the after-match count-up and its payments, the unlock
// check's destinations, the announcements with their pages and returns, the
// menus that close a match, and the save bytes they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGameInterfaces/MatchResult.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/data/BlockFont.h"
#include "tests/game/turn/TurnFixture.h"

namespace turntest {
namespace {

// Short names for the game types, so each row of the case tables below fits on one line.
constexpr int32_t kQuick = k_gameTypeQuickMatch, kSingle = k_gameTypeSingleMatch, kCareer = k_gameTypeCareer,
                  kChallenge = k_gameTypeChallenge, kTutorial = k_gameTypeTutorial;

// Builds on the turn fixture with a font for the paged texts, helpers that set up a match and a
// career, and readers for the bytes that the game wrote to save.sav.
class ResultTest : public TurnTest {
 protected:
  // The block font lays the paged texts out.
  void SetUp() override {
    // The base set-up runs first because the font is built against the game it creates.
    TurnTest::SetUp();
    // When the base set-up skipped the test, nothing more is built.
    if (IsSkipped()) return;
    font = makeBlockFont(*game);
    // Font slot 0 holds a raw pointer to the sprite that this fixture owns, so TearDown clears the
    // slot before the base tear-down runs.
    game->text.fonts[0] = font.get();
  }
  void TearDown() override {
    // The null check covers a test whose set-up was skipped before a game existed.
    if (game) game->text.fonts[0] = nullptr;
    TurnTest::TearDown();
  }
  std::unique_ptr<ASprite> font;
  // A match at the aim, then its result as given.
  void finish(int32_t gameType, int32_t slot, int32_t winner) {
    startQuickMatch(k_ruleSetEightBall);
    tap(kKeyFire);
    game->match.gameType = gameType;
    game->match.opponentSlot = slot;
    game->rules.winner = winner;
    // Only winner 0, the human, counts as a win; every other value is a loss.
    game->rules.shotOutcome = winner == 0 ? ruleids::k_outWin : ruleids::k_outLose;
    // Clearing messages here means the test sees only the announcements that the result itself
    // raises.
    clearMessages(*game);
  }
  // A fresh career: character 0, the first three characters available.
  void career(uint32_t money) {
    // Settings and progress are reset before the career starts, so nothing from an earlier case in
    // a loop carries over.
    resetSettings(*game);
    resetProgress(*game);
    startCareer(*game);
    careerSetUp(*game).progress.money = money;
  }
  // Reads the file fresh on every call and joins four bytes, high byte first. For example, bytes
  // 00 00 03 84 give 900. The calls to at() throw if the file is too short, which fails the test.
  uint32_t savedWord(int at) {
    const std::vector<uint8_t> f = readBytes("save.sav");
    return static_cast<uint32_t>(f.at(at)) << 24 | f.at(at + 1) << 16 | f.at(at + 2) << 8 | f.at(at + 3);
  }
  int savedByte(int at) { return readBytes("save.sav").at(static_cast<size_t>(at)); }
};

// With a bet of 100, the points come to 2 banks × 100 = 200, 1 combo × 200 = 200, 3 streak × 100 =
// 300 and 1 multi-pot × 500 = 500, a total of 1200. The money is then 500 + 1200 + 100 won on the
// bet = 1800. Line -1 means the count-up has not started yet.
TEST_F(ResultTest, LinesCountUpOneAfterTheOtherAndSelectShowsTheTotals) {
  career(500);
  finish(kCareer, 2, 0);
  game->match.currentBet = 100;
  game->rules.bankShotCount = 2;
  game->rules.comboShotCount = 1;
  game->rules.streakPoints = 3;
  game->rules.multiPotPoints = 1;
  frame(100);
  game->setInGameState(k_stateGameOver);
  EXPECT_EQ(game->matchResult.bankPoints, 200);
  EXPECT_EQ(game->matchResult.comboPoints, 200);
  EXPECT_EQ(game->matchResult.streakPointsWon, 300);
  EXPECT_EQ(game->matchResult.multiPotPointsWon, 500);
  EXPECT_EQ(game->matchResult.total, 1200);
  EXPECT_EQ(game->matchResult.moneyBefore, 500);
  EXPECT_EQ(game->matchResult.betResult, 100);
  EXPECT_EQ(game->career.progress.money, 1800u);
  EXPECT_EQ(game->matchResult.line, -1);
  // 700 ms into the first line: half of each value; 1400 ms on, all of it.
  frames(7, 100);
  EXPECT_EQ(game->matchResult.line, 0);
  EXPECT_EQ(game->matchResult.lineTime, 700);
  EXPECT_EQ(resultLineValue(*game, 0, game->matchResult.bankPoints), 100);
  // The halving works on any value: at 700 of 1400 ms, a value of 2 gives 1.
  EXPECT_EQ(resultLineValue(*game, 0, 2), 1);
  frames(8, 100);
  EXPECT_EQ(resultLineValue(*game, 0, game->matchResult.bankPoints), 200);
  // 1900 ms a line: the second starts on the frame after; the first keeps
  // its full value.
  frames(4, 100);
  EXPECT_EQ(game->matchResult.line, 0);
  EXPECT_EQ(game->matchResult.lineTime, 1900);
  frame(100);
  EXPECT_EQ(game->matchResult.line, 1);
  EXPECT_EQ(resultLineValue(*game, 0, game->matchResult.bankPoints), 200);
  EXPECT_EQ(resultLineValue(*game, 1, game->matchResult.comboPoints), 14);  // 200 x 100 / 1400
  // Select: every line at once; a second select runs the check.
  tap(kKeyFire);
  // The first select sets the line past the last index, 3, so all four lines show in full and the
  // state stays at game over.
  EXPECT_EQ(game->matchResult.line, 4);
  EXPECT_EQ(game->getState(), k_stateGameOver);
  EXPECT_EQ(resultLineValue(*game, 3, game->matchResult.multiPotPointsWon), 500);
  tap(kKeyFire);
  // The second select runs the unlock check. A career win at slot 2, with its challenge still
  // locked, leads to the challenge announcement.
  EXPECT_EQ(game->getState(), k_stateChallengeUnlocked);
}

// Each row gives the money after the match: the start, plus or minus the bet, plus 300 from the 3
// streak points. For example, the loss row is 500 − 100 + 300 = 700. A quick match has no bet, so
// the result is 500 + 300 = 800.
TEST_F(ResultTest, PrizeAndBetByResult) {
  struct Case {
    int32_t gameType, winner;
    uint32_t money;
    int32_t bet, betResult;
    uint32_t after;
  } cases[] = {
      {kCareer, 0, 500, 100, 100, 600 + 300},
      {kCareer, 1, 500, 100, -100, 400 + 300},
      {kCareer, 1, 50, 400, -400, 0},  // the bet lost takes the money to 0, not below
      // A win past the top keeps the top; a record above it (a file from
      // elsewhere) counts from the top, as shown.
      {kCareer, 0, 0x7FFFFF00, 400, 400, 0x7FFFFFFF},
      {kCareer, 1, 0xFFFFFF00, 400, -400, 0x7FFFFFFF - 400 + 300},
      {kQuick, 0, 500, 100, 0, 800},
  };
  for (const Case& c : cases) {
    // Each case has its own starting money, so that value tells the cases apart in a failure.
    SCOPED_TRACE(c.money);
    career(c.money);
    finish(c.gameType, 2, c.winner);
    game->match.currentBet = c.bet;
    // The streak points are off only in the 50 case, so the lost bet leaves exactly 0.
    game->rules.streakPoints = c.money == 50 ? 0 : 3;
    game->setInGameState(k_stateGameOver);
    EXPECT_EQ(game->matchResult.betResult, c.betResult);
    // A starting money above 0x7FFFFFFF is recorded as 0x7FFFFFFF, and the count goes on from that
    // value.
    EXPECT_EQ(game->matchResult.moneyBefore, static_cast<int32_t>(std::min(c.money, 0x7FFFFFFFu)));
    EXPECT_EQ(game->career.progress.money, c.after);
    // The money word saved at offset 144 must match the in-memory value after every case.
    EXPECT_EQ(savedWord(144), c.after);
  }
}

// Only the slot-2 win leaves the two pending bytes set. The words at 175 and 179 then hold 3 and
// 2, one past the beaten slot and the slot itself. Slots 8 and 10 leave nothing pending.
TEST_F(ResultTest, CareerWinLeavesItsPendingUnlocksInTheSave) {
  struct Case {
    int32_t slot;
    uint8_t pending;
  } cases[] = {{2, 1}, {8, 0}, {10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    career(500);
    finish(kCareer, c.slot, 0);
    game->setInGameState(k_stateGameOver);
    EXPECT_EQ(savedByte(183), c.pending);
    EXPECT_EQ(savedByte(184), c.pending);
    if (c.pending) {
      EXPECT_EQ(savedWord(175), 3u);
      EXPECT_EQ(savedWord(179), 2u);
    }
    // Byte 174 is set only after a win against slot 10.
    EXPECT_EQ(savedByte(174), c.slot == 10 ? 1 : 0);
    // Slot 10 is left out of the rival-byte check that follows.
    if (c.slot == 10) continue;
    checkUnlocks(*game);
    const int32_t rival = getRivalCharacter(*game, c.slot);
    // Byte 102 + c belongs to character c, and the unlock check sets it for the rival just beaten.
    EXPECT_EQ(savedByte(102 + rival), 1) << "the beaten rival is won";
  }
}

// The rows show the rules of the check. A lost career match with 99 is below the stake, so it goes
// back to the stake choice, while 100 gets the retry question. Challenge states 0 and 4 still
// announce the challenge. State 1 announces the next character when its flag is clear. State 2
// with that flag set goes straight to the post-match menu.
TEST_F(ResultTest, UnlockCheckGoesWhereTheResultLeads) {
  struct Case {
    const char* name;
    int32_t gameType, slot, winner;
    uint32_t money;
    int32_t challenge0;  // state of challenge `slot` of the first category
    bool nextFlag;       // availability flag slot + 1
    int32_t state, pending;
  } cases[] = {
      {"special rival won", kCareer, 10, 0, 500, 0, false, k_stateMainMenuLoading, k_statePub},
      {"special rival lost", kChallenge, 10, 1, 500, 0, false, k_stateMainMenuLoading, k_statePub},
      {"random match won", kQuick, 10, 0, 500, 0, false, k_stateMainMenuLoading, k_stateMainMenu},
      {"random match lost", kQuick, 2, 1, 500, 0, false, k_stateInGameQuestion, -1},
      {"single match won", kSingle, 2, 0, 500, 0, false, k_stateInGameQuestion, -1},
      {"career lost, below the stake", kCareer, 3, 1, 99, 0, false, k_stateMainMenuLoading, k_stateStakeChoice},
      {"career lost", kCareer, 3, 1, 100, 0, false, k_stateInGameQuestion, -1},
      {"challenge locked", kCareer, 2, 0, 500, 0, false, k_stateChallengeUnlocked, -1},
      {"challenge tried, still locked", kCareer, 2, 0, 500, 4, false, k_stateChallengeUnlocked, -1},
      {"next character locked", kCareer, 2, 0, 500, 1, false, k_stateCharacterUnlocked, -1},
      {"all open", kCareer, 2, 0, 500, 2, true, k_statePostMatchMenu, -1},
      {"last rival", kCareer, 8, 0, 500, 0, false, k_statePostMatchMenu, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    career(c.money);
    finish(c.gameType, c.slot, c.winner);
    // Only slots below 8 get a challenge state, and only slots below 9 get the slot + 1 flag, so
    // the flag index stays at 9 or below.
    if (c.slot < 8) setChallengeState(*game, c.slot, c.challenge0);
    if (c.slot < 9) careerSetUp(*game).characterAvailable[c.slot + 1] = c.nextFlag;
    // Both fields are preset so the expectations show what the check itself sets. For a non-career
    // question, it must clear the asked flag.
    game->inGameMenus.questionAsked = 1;
    game->loading.pendingReturnState = -1;
    checkUnlocks(*game);
    EXPECT_EQ(game->getState(), c.state);
    EXPECT_EQ(game->loading.pendingReturnState, c.pending);
    if (c.state == k_stateInGameQuestion && c.gameType != kCareer) {
      EXPECT_FALSE(isQuestionMenuAsked(*game));
    }
    // Only a slot-10 win outside a quick match marks the special rival as beaten. The lost
    // challenge row and the quick row both expect 0.
    EXPECT_EQ(game->career.progress.specialRivalBeaten, c.slot == 10 && c.winner == 0 && c.gameType != kQuick ? 1 : 0);
  }
  // The last rival with every character out: the career's end, once.
  career(500);
  // With every character available, the last rival's win ends the career. The first round goes
  // through the main menu to the career's end, while the second goes straight to the post-match
  // menu. Byte 21 is set in both rounds.
  for (uint8_t& a : careerSetUp(*game).characterAvailable) a = 1;
  for (int32_t round = 0; round < 2; ++round) {
    finish(kCareer, 8, 0);
    checkUnlocks(*game);
    EXPECT_EQ(game->getState(), round == 0 ? k_stateMainMenuLoading : k_statePostMatchMenu);
    EXPECT_EQ(savedByte(21), 1);
  }
  // Nothing resets the pending state between the rounds, so it still holds the career's end from
  // the first round.
  EXPECT_EQ(game->loading.pendingReturnState, k_stateCareerComplete);
}

TEST_F(ResultTest, AnnouncementsPageThenGoBackToTheCheckAndOnToTheMenu) {
  career(500);
  finish(kCareer, 2, 0);
  game->setInGameState(k_stateGameOver);
  checkUnlocks(*game);
  ASSERT_EQ(game->getState(), k_stateChallengeUnlocked);
  // The challenge of the beaten slot opens in every category.
  for (int category = 0; category < 4; ++category) EXPECT_EQ(savedByte(112 + 8 * category + 2), 1) << category;
  EXPECT_EQ(savedByte(184), 0);
  EXPECT_EQ(game->matchResult.unlockPageCount, 2);
  frame();
  // The more-pages marker shows on page 0 of 2, then disappears on the last page.
  EXPECT_TRUE(isElementVisible(*game, k_unlockMorePages));
  tap(kKeyFire);
  EXPECT_EQ(game->matchResult.unlockPage, 1);
  EXPECT_EQ(game->getState(), k_stateChallengeUnlocked);
  frame();
  EXPECT_FALSE(isElementVisible(*game, k_unlockMorePages));
  // A select on the last page returns to the check, which then moves on to the next character, the
  // roster's character for slot 3.
  tap(kKeyFire);
  // Back to the check: the next character, the roster's for slot 3.
  ASSERT_EQ(game->getState(), k_stateCharacterUnlocked);
  const int32_t character = getRivalCharacter(*game, 3);
  EXPECT_EQ(game->matchResult.unlockCharacter, character);
  EXPECT_EQ(game->matchResult.unlockText, k_textCharacterUnlockedPage0 + character);
  EXPECT_EQ(getInterfaceElement(*game, k_interfaceCharacterUnlocked,
                                k_unlockPortrait)[interfaceformat::kWordParams + interfaceformat::kSpriteBank],
            k_slotPortrait0 + character);
  EXPECT_EQ(savedByte(183), 0);
  // Byte 3 + c holds availability flag c. After this unlock, flags 0 to 3 and 9 are set.
  for (int c = 0; c < 10; ++c) EXPECT_EQ(savedByte(3 + c), c <= 3 || c == 9 ? 1 : 0) << c;
  tap(kKeyFire);
  tap(kKeyFire);
  EXPECT_EQ(game->getState(), k_statePostMatchMenu);
}

// Counting the set flags points at index 4, while the check asks about slot + 1 = 3. Both flags
// end up set, and the announcements still finish.
TEST_F(ResultTest, GappedFlagsStillEndAtTheMenu) {
  // Flags 0, 1, 9 and, from a cheat or a file, 5 and 6: the count's flag is
  // 4, while the check asks for 3.
  career(500);
  makeCharacterAvailable(*game, 5);
  makeCharacterAvailable(*game, 6);
  finish(kCareer, 2, 0);
  setChallengeState(*game, 2, 1);
  game->setInGameState(k_stateGameOver);
  checkUnlocks(*game);
  ASSERT_EQ(game->getState(), k_stateCharacterUnlocked);
  EXPECT_TRUE(game->career.characterAvailable[4]);
  EXPECT_TRUE(game->career.characterAvailable[3]);
  // At most four selects are tried, so an announcement that never ends fails the test instead of
  // looping forever.
  for (int i = 0; i < 4 && game->getState() == k_stateCharacterUnlocked; ++i) tap(kKeyFire);
  EXPECT_EQ(game->getState(), k_statePostMatchMenu);
}

TEST_F(ResultTest, AnnouncementsFromThePubGoBackToIt) {
  struct Case {
    int32_t state;
  } cases[] = {{k_stateChallengeUnlocked}, {k_stateCharacterUnlocked}};
  for (const Case& c : cases) {
    career(500);
    // The pending slot and challenge index are given directly, as if a save had left them, with no
    // match behind them.
    careerSetUp(*game).progress.pendingUnlockSlot = 4;
    careerSetUp(*game).progress.pendingChallengeIndex = 3;
    game->setState(c.state);
    frame();
    ASSERT_EQ(game->getState(), c.state);
    // Entered with no match running, the announcement is marked as outside a match, so it returns
    // to the pub.
    EXPECT_FALSE(game->matchResult.unlockInMatch);
    for (int i = 0; i < 4 && game->getState() == c.state; ++i) tap(kKeyFire);
    EXPECT_EQ(game->getState(), k_statePub);
    // Back outside a match: the main menu.
    game->setState(c.state);
    frame();
    tap(kKeyBack);
    EXPECT_EQ(game->getState(), k_stateMainMenu);
  }
}

// A quick win at slot 2 opens the special rival through its own announcement, which saves byte 23
// and has two pages.
TEST_F(ResultTest, SpecialRivalOpenedSavesAndReturnsToTheCheck) {
  career(500);
  finish(kQuick, 2, 0);
  game->setInGameState(k_stateGameOver);
  enterSpecialRivalOpened(*game);
  EXPECT_TRUE(game->career.specialRivalOpen);
  EXPECT_EQ(savedByte(23), 1);
  EXPECT_EQ(game->matchResult.unlockText, k_textSpecialRivalPages);
  EXPECT_EQ(game->matchResult.unlockPageCount, 2);
  // Each pass is one select, made by hand: the keys are locked and updated around a direct call to
  // the update, with no full frame.
  for (int i = 0; i < 2; ++i) {
    game->keys.lock(0);
    game->keyPressed(kKeyFire);
    game->keyReleased(kKeyFire);
    game->keys.update();
    updateSpecialRivalOpened(*game);
    game->keys.update();
  }
  EXPECT_EQ(game->getState(), k_stateMainMenuLoading) << "a random match won ends at the main menu";
}

TEST_F(ResultTest, AllAchievementsOpenTheSpecialRivalAtTheResult) {
  career(500);
  // 0x3FFFFFFF sets the low 30 achievement bits. With all of them set, even a lost quick match
  // opens the special rival at game over.
  careerSetUp(*game).achievementMask = 0x3FFFFFFF;
  finish(kQuick, 2, 1);
  game->setInGameState(k_stateGameOver);
  EXPECT_TRUE(game->career.specialRivalOpen);
  EXPECT_EQ(savedByte(23), 1) << "a settings byte: the settings are saved too";
}

TEST_F(ResultTest, MenusThatCloseAMatch) {
  struct Case {
    int32_t state, gameType;
    uint32_t item;
    uint8_t tutorialStarted, shopPending;
    int32_t next, pending;
  } cases[] = {
      {k_stateInGameQuestion, kQuick, k_textYes, 0, 0, k_stateMatchInit, -1},
      {k_stateInGameQuestion, kQuick, k_textNo, 0, 0, k_stateMainMenuLoading, -1},
      {k_stateInGameQuestion, kChallenge, k_textNo, 0, 0, k_stateMainMenuLoading, k_stateChallengeList},
      {k_stateInGameQuestion, kTutorial, k_textNo, 1, 0, k_stateContinue, -1},
      {k_statePostMatchMenu, kCareer, k_textAnotherMatch, 0, 0, k_stateMainMenuLoading, k_stateStakeChoice},
      {k_statePostMatchMenu, kCareer, k_textVisitShop, 0, 1, k_stateMainMenuLoading, k_stateShopExplanation},
      {k_statePostMatchMenu, kCareer, k_textVisitShop, 0, 0, k_stateMainMenuLoading, k_stateShop},
      {k_statePostMatchMenu, kCareer, k_textPlayChallenges, 0, 0, k_stateMainMenuLoading, k_stateChallengeMenu},
      {k_statePostMatchMenu, kCareer, k_textQuitMatch, 0, 0, k_stateMainMenuLoading, k_stateMainMenu},
  };
  // With the tutorial flag set, No leads to the continue state. A pending shop explanation comes
  // before the shop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    career(500);
    finish(c.gameType, 2, 0);
    game->tutorial.started = c.tutorialStarted;
    careerSetUp(*game).progress.shopExplanationPending = c.shopPending;
    game->loading.pendingReturnState = -1;
    game->setInGameState(c.state);
    frame();
    selectMenuEntryById(*game, c.item);
    tap(kKeyFire);
    // Yes restarts the match, and the same frame may already move past its first state, so the
    // check allows any later state.
    if (c.next == k_stateMatchInit)
      EXPECT_GE(game->getState(), k_stateMatchInit);
    else
      EXPECT_EQ(game->getState(), c.next);
    EXPECT_EQ(game->loading.pendingReturnState, c.pending);
    if (c.item == k_textAnotherMatch) {
      EXPECT_TRUE(game->inGameMenus.anotherMatch);
    }
    if (c.item == k_textVisitShop) {
      EXPECT_EQ(game->career.pubSpot, 4);
    }
    if (c.item == k_textPlayChallenges) {
      EXPECT_EQ(game->career.pubSpot, 3);
    }
  }
  // The retry question's back key: the in-game menu over it.
  finish(kQuick, 2, 1);
  game->setInGameState(k_stateInGameQuestion);
  tap(kKeyBack);
  EXPECT_EQ(game->getState(), k_stateIGM);
  // After the tutorial: with the exit flag the match goes on at its start.
  finish(kTutorial, 2, 1);
  game->tutorial.left = 1;
  game->setInGameState(k_stateContinue);
  // The log is emptied first, so the second step recorded after the select is the match's start
  // dispatch being entered.
  takeLog();
  tap(kKeyFire);
  EXPECT_FALSE(game->tutorial.left);
  // Leaving the tutorial clears its exit flag and saves byte 22 as 0.
  EXPECT_EQ(savedByte(22), 0);
  EXPECT_EQ(takeLog().at(1), (Step{k_stateStartDispatch, 'e'}));
}

TEST_F(ResultTest, NothingDescribedWithoutASelectedRow) {
  career(500);
  finish(kCareer, 2, 0);
  game->setInGameState(k_statePostMatchMenu);
  frame();
  // The menu is entered without a key press, so no row is selected when it is painted.
  EXPECT_EQ(game->menu.selection, -1);
  paintPostMatchMenu(*game, nullptr);  // no row: no description to read
}

}  // namespace
}  // namespace turntest
