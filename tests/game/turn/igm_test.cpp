// The menus over a running match: the in-game menu's returns and questions,
// the cheats and the question menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGameInterfaces/Question.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/turn/TurnFixture.h"

namespace turntest {
namespace {

// Adds two helpers to TurnTest: openMenu puts the in-game menu over an eight-ball quick match at
// the aim, and choose picks a menu row by its text id and confirms it with fire.
class IgmTest : public TurnTest {
 protected:
  // A quick match at the aim with the menu open over it.
  void openMenu(int32_t gameType = k_gameTypeQuickMatch) {
    startQuickMatch(k_ruleSetEightBall);
    // The game type is written after startQuickMatch has run, so only what reads it later, such as
    // the menu's returns and the cheats, sees the type the case asks for.
    game->match.gameType = gameType;
    tap(kKeyFire);
    // A failed ASSERT here returns from this helper only, not from the test that called it.
    ASSERT_EQ(game->getState(), k_stateAim);
    tap(kKeyBack);
    ASSERT_EQ(game->getState(), k_stateIGM);
  }
  // The row is found by its text id, not by its position, so the test still holds when the menu's
  // rows shift.
  void choose(uint32_t textId) {
    selectMenuEntryById(*game, textId);
    tap(kKeyFire);
  }
};

// The right soft key resumes at the aim, while back leaves for the main menu's loading; in a
// tutorial, back also sets tutorial.left to 1. In every case the menus-over-match flag and the
// hidden HUD are cleared on the way out.
TEST_F(IgmTest, BackLeavesTheMatchRightSoftResumes) {
  struct Case {
    int32_t gameType;
    int key;
    int32_t state;
    uint8_t tutorialLeft;
  } cases[] = {
      {k_gameTypeQuickMatch, kKeyRightSoft, k_stateAim, 0},
      {k_gameTypeQuickMatch, kKeyBack, k_stateMainMenuLoading, 0},
      {k_gameTypeTutorial, kKeyBack, k_stateMainMenuLoading, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The cases share one game, so the tutorial case's 1 is cleared before the next case opens its
    // menu.
    game->tutorial.left = 0;
    openMenu(c.gameType);
    EXPECT_TRUE(game->frontEnd.menusOverMatch);
    EXPECT_TRUE(game->turn.hudHidden);
    tap(c.key);
    EXPECT_EQ(game->getState(), c.state);
    EXPECT_EQ(game->tutorial.left, c.tutorialLeft);
    EXPECT_FALSE(game->frontEnd.menusOverMatch);
    EXPECT_FALSE(game->turn.hudHidden);
  }
}

TEST_F(IgmTest, OneMenuAtATimeAndTheBallViewComesBack) {
  startQuickMatch(k_ruleSetEightBall);
  tap(kKeyFire);
  // Both are set before the menu opens, so the test can see the menu hide them and the resume
  // bring them back.
  game->ballView.open = 1;
  game->turn.skipHintShown = 1;
  enterIGM(*game);
  EXPECT_EQ(game->getState(), k_stateIGM);
  EXPECT_FALSE(game->ballView.open);
  EXPECT_FALSE(game->turn.skipHintShown);
  // Neither the menu itself nor a question it asked takes a second one.
  enterIGM(*game);
  EXPECT_EQ(game->states.stackDepth, 1);
  choose(k_textQuitMatch);
  ASSERT_EQ(game->getState(), k_stateQuestion);
  // This builds by hand a question raised from the menu: no pending action, with the menu pushed
  // under the question, so enterIGM finds the menu already on the stack and keeps the question.
  game->question.pendingAction = -1;
  game->states.stateStack[game->states.stackDepth++] = k_stateIGM;
  enterIGM(*game);
  EXPECT_EQ(game->getState(), k_stateQuestion);
  // Pops the hand-pushed entry, so the stack is back to its real depth before the question is
  // answered.
  game->states.stackDepth -= 1;
  // No: back to the menu; resume: the aim, the ball view and the hint.
  choose(k_textNo);
  ASSERT_EQ(game->getState(), k_stateIGM);
  choose(k_textResume);
  EXPECT_EQ(game->getState(), k_stateAim);
  // After the resume the stack is empty, so nothing from the menu or its question is left behind.
  EXPECT_EQ(game->states.stackDepth, 0);
  EXPECT_TRUE(game->ballView.open);
  EXPECT_TRUE(game->turn.skipHintShown);
}

// Each of the three rows asks its question with its own title and action code but the same body.
// The question returns to the menu, stays on the menu's panel and has no row selected (-1).
TEST_F(IgmTest, QuestionsOpenWithNoRowOnTheMenusPanel) {
  struct Case {
    uint32_t item;
    int32_t title, action;
  } cases[] = {{k_textQuitMatch, k_textQuitMatchTitle, 2},
               {k_textIGMRestart, k_textRestartMatch, 3},
               {k_textExit, k_textExit, 0}};
  for (const Case& c : cases) {
    openMenu();
    choose(c.item);
    ASSERT_EQ(game->getState(), k_stateQuestion);
    EXPECT_EQ(game->question.title, c.title);
    EXPECT_EQ(game->question.body, k_textQuestionBody);
    EXPECT_EQ(game->question.action, c.action);
    EXPECT_EQ(game->question.returnState, k_stateIGM);
    EXPECT_EQ(game->question.panel, k_interfaceIGM);
    EXPECT_EQ(game->menu.selection, -1);
  }
}

TEST_F(IgmTest, RestartIsHiddenOverTheFrameEnd) {
  for (int32_t under : {k_stateAim, k_stateFrameWon, k_stateResultLines}) {
    startQuickMatch(k_ruleSetEightBall);
    tap(kKeyFire);
    // A decided frame (player 0 winning) sits under each state, so the frame-end states have a
    // result behind them.
    game->rules.winner = 0;
    game->rules.shotOutcome = ruleids::k_outWin;
    game->setInGameState(under);
    enterIGM(*game);
    ASSERT_EQ(game->getState(), k_stateIGM);
    const bool hidden = under != k_stateAim;
    // Bit 0 of the row's flags marks it hidden; invisibleOptions counts the hidden rows, one over
    // a frame end and none over the aim.
    EXPECT_EQ(getMenuEntryFlags(*game, k_textIGMRestart) & 1, hidden ? 1u : 0u) << under;
    EXPECT_EQ(game->inGameMenus.invisibleOptions, hidden ? 1 : 0) << under;
  }
}

// The cheats go through the same exit as a shot that decides the frame: the menu is left, then the
// aim, then the result state is entered. For game type 4 the lose cheat does nothing and the cheat
// menu stays.
TEST_F(IgmTest, FrameCheatsEndTheFrameThroughItsEnd) {
  struct Case {
    int32_t gameType;
    uint32_t cheat;
    int32_t state, winner;
    uint32_t outcome;
  } cases[] = {
      {k_gameTypeQuickMatch, k_textCheatWin, k_stateFrameWon, 0, ruleids::k_outWin},
      {k_gameTypeQuickMatch, k_textCheatLose, k_stateFrameWon, 1, ruleids::k_outLose},
      {k_gameTypeChallenge, k_textCheatWin, k_stateAfterShot, 0, ruleids::k_outWin},
      {4, k_textCheatLose, k_stateCheatMenu, -1, 0},  // no losing a challenge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cheat);
    openMenu(c.gameType);
    game->rules.shotOutcome = c.cheat == k_textCheatWin ? ruleids::k_outLose : ruleids::k_outWin;
    game->rules.winner = -1;
    game->setInGameState(k_stateCheatMenu);
    takeLog();
    applyCheat(*game, static_cast<int32_t>(c.cheat));
    EXPECT_EQ(game->getState(), c.state);
    EXPECT_EQ(game->rules.winner, c.winner);
    // For a refused cheat, only the state and the unchanged winner of -1 are checked.
    if (c.state == k_stateCheatMenu) continue;
    EXPECT_EQ(game->rules.shotOutcome & (ruleids::k_outWin | ruleids::k_outLose), c.outcome);
    EXPECT_EQ(game->match.currentPlayer, c.winner);
    EXPECT_EQ(game->states.stackDepth, 0);
    // The menu closed first: the aim left, as when a shot decides the frame.
    EXPECT_EQ(takeLog(), (std::vector<Step>{{k_stateCheatMenu, 'l'}, {k_stateAim, 'l'}, {c.state, 'e'}}));
    // The notice carries the winner's index and starts with its full life.
    EXPECT_EQ(game->inGameMenus.cheatNotice, c.winner);
    EXPECT_EQ(game->inGameMenus.cheatNoticeLife, k_cheatNoticeLife);
  }
}

TEST_F(IgmTest, ProgressCheatsOpenOnlyWhatIsLockedAndSave) {
  openMenu();
  setCareerCharacter(*game, 2);
  // Challenge states: locked, open, won, locked with tries.
  setChallengeState(*game, 0, 0);
  setChallengeState(*game, 1, 1);
  setChallengeState(*game, 2, 2);
  setChallengeState(*game, 3, 4);
  // 0x3FF is the low ten bits. The cheat fills thirty bits (0x3FFFFFFF), so only categories 1 and
  // 2 are newly complete and queued, and -1 ends the queue.
  careerSetUp(*game).achievementMask = 0x3FF;  // the first category complete
  game->setInGameState(k_stateCheatMenu);
  applyCheat(*game, k_textCheatEverything);
  EXPECT_EQ(game->getState(), k_stateIGM);
  EXPECT_EQ(game->career.achievementMask, 0x3FFFFFFFu);
  EXPECT_EQ(game->career.progress.challengeStates[0][0], 1);
  EXPECT_EQ(game->career.progress.challengeStates[0][1], 1);
  EXPECT_EQ(game->career.progress.challengeStates[0][2], 2) << "a won challenge stays won";
  EXPECT_EQ(game->career.progress.challengeStates[0][3], 5);
  EXPECT_EQ(game->notices.completionQueue[0], 1) << "only the two categories completed now";
  EXPECT_EQ(game->notices.completionQueue[1], 2);
  EXPECT_EQ(game->notices.completionQueue[2], -1);
  EXPECT_TRUE(game->career.specialRivalOpen);
  EXPECT_EQ(game->inGameMenus.cheatNotice, 3);
  // The cheat writes the save at once. The test checks its 300-byte length and a few byte offsets
  // directly.
  std::vector<uint8_t> file = readBytes("save.sav");
  ASSERT_EQ(file.size(), 300u);
  EXPECT_EQ(file[16], 0xFF);
  EXPECT_EQ(file[23], 1);
  EXPECT_EQ(file[112], 1);
  EXPECT_EQ(file[114], 2);
  // Every character: available, and won but for the career's own.
  game->setInGameState(k_stateCheatMenu);
  applyCheat(*game, k_textCheatCharacters);
  file = readBytes("save.sav");
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(file[3 + c], 1) << c;
    EXPECT_EQ(file[102 + c], c == 2 ? 0 : 1) << c;
  }
  EXPECT_EQ(game->inGameMenus.cheatNotice, 2);
  EXPECT_EQ(game->getState(), k_stateIGM);
}

// A nine-ball shot with a push-out available leads to the question menu state, which pushes one
// stack entry and asks the question on the next frame. Back opens the in-game menu and keeps
// action 9 pending; resume comes back through the question menu state, which asks the same
// question again.
TEST_F(IgmTest, QuestionMenuHandsOverAndComesBackToTheQuestion) {
  startQuickMatch(k_ruleSetNineBall);
  tap(kKeyFire);
  game->rules.pushOutAvailable = 1;
  game->rules.shotOutcome = 0;
  game->setInGameState(k_stateAfterShot);
  frame();
  ASSERT_EQ(game->getState(), k_stateQuestionMenu);
  EXPECT_EQ(game->states.stackDepth, 1);
  frame();
  ASSERT_EQ(game->getState(), k_stateQuestion);
  EXPECT_TRUE(isQuestionMenuAsked(*game));
  EXPECT_EQ(game->question.panel, k_interfaceIGM);
  // Back: the in-game menu over the question; resume asks again.
  tap(kKeyBack);
  ASSERT_EQ(game->getState(), k_stateIGM);
  // The pending action is how the resume knows which question to ask again.
  EXPECT_EQ(game->question.pendingAction, 9);
  tap(kKeyRightSoft);
  EXPECT_EQ(game->getState(), k_stateQuestionMenu);
  frame();
  EXPECT_EQ(game->getState(), k_stateQuestion);
  EXPECT_EQ(game->question.action, 9);
  EXPECT_EQ(game->states.stackDepth, 1);
  // Yes: the push-out is taken and the shot goes on.
  selectMenuEntryById(*game, k_textYes);
  tap(kKeyFire);
  EXPECT_TRUE(game->rules.pushOutShot);
  EXPECT_EQ(game->states.stackDepth, 0);
}

}  // namespace
}  // namespace turntest

namespace turntest {
namespace {

// The screens painted over a match draw from banks a match keeps: the menu
// banks that stay, the portraits (set when shown) and the in-game banks.
TEST_F(TurnTest, ScreensOverAMatchUseOnlyKeptBanks) {
  const std::vector<int> kept = {0, 1, 2, 3, 6, 10, 12, 24, 28};
  for (int id :
       {k_interfaceIGM, k_interfaceCheatMenu, k_interfaceMatchResult, k_interfaceRetry, k_interfaceChallengeUnlocked,
        k_interfaceCharacterUnlocked, k_interfacePostMatch, k_interfaceContinue}) {
    ASSERT_GT(getInterfaceElementCount(*game, id), 0) << id;
    for (int i = 0; i < getInterfaceElementCount(*game, id); ++i) {
      const int16_t* e = getInterfaceElement(*game, id, i);
      // Only elements whose first value is 0 are sprites with a bank in e[3]; other kinds are
      // skipped.
      if (e[0] != 0) continue;  // sprites only
      // The unlock portrait's bank is set when it is shown, so its stored value is not checked.
      if (id == k_interfaceCharacterUnlocked && i == k_unlockPortrait) continue;
      const int bank = e[3];
      const bool ok = std::find(kept.begin(), kept.end(), bank) != kept.end() || (bank >= 100 && bank <= 110);
      EXPECT_TRUE(ok) << "interface " << id << " element " << i << " bank " << bank;
    }
  }
}

}  // namespace
}  // namespace turntest
