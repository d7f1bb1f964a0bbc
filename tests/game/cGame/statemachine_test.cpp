/*
 * Tests the game's state machine on GameFixture's recording tables. It covers start-up, the set-up
 * and running sub-states, and front-end against in-game changes. It also covers the four-deep push
 * and pop stack and what a pop restores, the wait and redraw counters, when keys latch, and
 * suspend and resume. A front-end change through setState paints nothing in the frame that makes
 * it. An in-game change through setInGameState runs the leave step and then the entry step inside
 * the call, and the same frame paints the new state. Most tests call settle first and read the
 * screen log through takeLog.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGameInterfaces/MatchSetupScreens.h"
#include "game/Korvane/cGameInterfaces/Question.h"

TEST_F(GameTest, InitEntersStateZeroWithKeysLocked) {
  EXPECT_EQ(game->getState(), k_stateStart);
  EXPECT_EQ(game->states.subState, k_subStateInit);
  EXPECT_EQ(game->frame.waitCounter, 1);
  // Init leaves one key lock pending, so the first update does not latch keys sent before it.
  EXPECT_EQ(game->keys.lockCount(), 1);
  EXPECT_EQ(game->states.previousState, -1);
  EXPECT_EQ(game->frame.frameTime, 25);
  EXPECT_STREQ(game->engine.version, "1.0.5");
  EXPECT_EQ(game->question.pendingAction, -1);
  EXPECT_EQ(game->pointerX, -1);
  EXPECT_EQ(game->releaseY, -1);
  ASSERT_NE(game->engine.random, nullptr);
}

TEST_F(GameTest, StartRunsZeroFiveTen) {
  game->update(nullptr);
  EXPECT_EQ(game->getState(), k_stateLoadInit);
  // The start-up loading takes one step a frame.
  for (int step = 0; step < 6; ++step) {
    game->update(nullptr);
    EXPECT_EQ(game->getState(), k_stateLoadInit) << step;
  }
  game->update(nullptr);
  EXPECT_EQ(game->getState(), k_stateLogo);
  EXPECT_EQ(game->states.previousState, k_stateLoadInit);
  // The frame that entered the logo paints nothing; the next one sets its
  // screen up at sub-state 0 and paints it running (10).
  EXPECT_TRUE(takeLog().empty());
  game->update(nullptr);
  // clang-format off
  std::vector<ScreenCall> expected = {
      {'u', false, k_stateLogo, k_subStateInit},
      {'p', false, k_stateLogo, k_subStateUpdate}};
  // clang-format on
  EXPECT_EQ(takeLog(), expected);
}

// A front-end screen is set up once, at sub-state 0, and runs at 10 every
// frame after, whether its row has a set-up step or not: the machine moves
// it on, not the step.
TEST_F(GameTest, AScreenIsSetUpOnceThenRuns) {
  // The test runs with and without an enter step. Without one, the very first 'u' is already at
  // the running sub-state, so the machine advances the sub-state, not the step.
  for (const bool withEnter : {true, false}) {
    SCOPED_TRACE(withEnter);
    cGameScreen row = recordingRow(k_stateMainMenu, false);
    if (!withEnter) row.enter = nullptr;
    const cGameScreen* rows[] = {&row};
    const cGameScreenTable table{rows, 1};
    // The local one-row table replaces the front end for this pass, while the in-game table stays
    // the recording one.
    game->setScreenTables(&table, recordingInGame());
    game->setState(k_stateMainMenu);
    for (int i = 0; i < 4; ++i) game->update(nullptr);
    std::vector<ScreenCall> expected;
    for (int i = 0; i < 4; ++i) {
      expected.push_back({'u', false, k_stateMainMenu, withEnter && i == 0 ? k_subStateInit : k_subStateUpdate});
      expected.push_back({'p', false, k_stateMainMenu, k_subStateUpdate});
    }
    EXPECT_EQ(takeLog(), expected);
  }
}

TEST_F(GameTest, SetStatePreviousSkipsLoadingAndVersus) {
  struct Case {
    int32_t from;
    int32_t before;
    int32_t expectedPrevious;
  } cases[] = {
      {k_stateVersus, k_stateCharacterSelect, k_stateCharacterSelect},
      {k_stateMainMenuLoading, k_stateCharacterSelect, k_stateCharacterSelect},
      {k_stateGameLoading, k_stateCharacterSelect, k_stateCharacterSelect},
      {k_stateRulesChoice, k_stateCharacterSelect, k_stateRulesChoice},
      {k_statePub, k_stateCharacterSelect, k_statePub},
  };
  // Trace for the Versus case: CharacterSelect, then Versus, then MainMenu. Versus is not
  // recorded, so previous stays CharacterSelect. RulesChoice and Pub are recorded.
  for (const Case& c : cases) {
    game->setState(c.before);
    game->setState(c.from);
    game->setState(k_stateMainMenu);
    EXPECT_EQ(game->states.previousState, c.expectedPrevious) << c.from;
    EXPECT_EQ(game->getState(), k_stateMainMenu);
    EXPECT_EQ(game->states.inGame, 0);
    // Each front-end change sets both redraw counters to 5 and clears inGame.
    EXPECT_EQ(game->states.redrawCounters[0], 5);
    EXPECT_EQ(game->states.redrawCounters[1], 5);
  }
}

TEST_F(GameTest, InGameChangeAlwaysRecordsPrevious) {
  // Unlike setState, the in-game change records loading and versus states as previous too. It also
  // sets inGame, starts at the in-game update sub-state and sets redraw counter 0 to 1.
  for (int32_t from : {k_stateMainMenuLoading, k_stateVersus, k_stateGameLoading, k_stateMainMenu}) {
    game->setState(from);
    game->setInGameState(k_stateAim);
    EXPECT_EQ(game->states.previousState, from);
    EXPECT_EQ(game->getState(), k_stateAim);
    EXPECT_EQ(game->states.inGame, 1);
    EXPECT_EQ(game->states.subState, k_subStateInGameUpdate);
    EXPECT_EQ(game->states.redrawCounters[0], 1);
  }
}

TEST_F(GameTest, InGameChangeRunsLeaveThenEntry) {
  game->setInGameState(k_stateAim);
  takeLog();
  // The old state's leave step runs at the destroy sub-state before the new state's entry at init,
  // both inside this call.
  game->setInGameState(k_stateShotPower);
  // clang-format off
  std::vector<ScreenCall> expected = {
      {'u', true, k_stateAim, k_subStateDestroy},
      {'u', true, k_stateShotPower, k_subStateInit}};
  // clang-format on
  EXPECT_EQ(takeLog(), expected);
  EXPECT_EQ(game->states.subState, k_subStateInGameUpdate);
  // The change leaves two key locks, so the next two updates latch no keys.
  EXPECT_EQ(game->keys.lockCount(), 2);
}

// The stack holds at most four states. A fifth push changes no state, runs no step and leaves the
// depth at 4.
TEST_F(GameTest, FifthPushIsIgnored) {
  game->setInGameState(k_stateAim);
  for (int32_t s : {k_stateSpinSelector, k_stateMessageBox, k_stateOptions, k_stateQuestion}) game->pushState(s);
  EXPECT_EQ(game->states.stackDepth, 4);
  takeLog();
  game->pushState(k_stateCoinToss);
  EXPECT_EQ(game->getState(), k_stateQuestion);
  EXPECT_EQ(game->states.stackDepth, 4);
  EXPECT_TRUE(takeLog().empty());
  // At this point the stack holds Aim, SpinSelector, MessageBox and Options beneath the current
  // Question, and the ignored CoinToss left no trace.
  game->popState();
  EXPECT_EQ(game->getState(), k_stateOptions);  // the fourth pushed-over state
  game->popState();
  game->popState();
  game->popState();
  EXPECT_EQ(game->getState(), k_stateAim);
  EXPECT_EQ(game->states.stackDepth, 0);
  game->popState();  // empty: nothing happens
  EXPECT_EQ(game->getState(), k_stateAim);
}

// A push runs only the new state's entry and does not leave the covered state. A pop runs only the
// popped state's leave, does not re-enter the uncovered one, and records the popped state as
// previous.
TEST_F(GameTest, PushRunsNoLeavePopRunsNoEntry) {
  game->setInGameState(k_stateAim);
  takeLog();
  game->pushState(k_stateSpinSelector);
  std::vector<ScreenCall> pushed = {{'u', true, k_stateSpinSelector, k_subStateInit}};
  EXPECT_EQ(takeLog(), pushed);
  EXPECT_EQ(game->states.stateStack[0], k_stateAim);
  game->popState();
  std::vector<ScreenCall> popped = {{'u', true, k_stateSpinSelector, k_subStateDestroy}};
  EXPECT_EQ(takeLog(), popped);
  EXPECT_EQ(game->getState(), k_stateAim);
  EXPECT_EQ(game->states.previousState, k_stateSpinSelector);
}

// Of these four, only Continue and InGameQuestion are set up again on a pop, which shows as a 'u'
// at sub-state 0 for the uncovered state. Aim and Options resume as they were.
TEST_F(GameTest, PopRunsEntryOnlyForContinueAndRetryQuestion) {
  for (int32_t t : {k_stateContinue, k_stateInGameQuestion, k_stateAim, k_stateOptions}) {
    game->setInGameState(t);
    game->pushState(k_stateMessageBox);
    takeLog();
    game->popState();
    std::vector<ScreenCall> log = takeLog();
    bool entered = false;
    for (const ScreenCall& c : log)
      if (c.state == t && c.subState == 0) entered = true;
    EXPECT_EQ(entered, t == k_stateContinue || t == k_stateInGameQuestion) << t;
  }
}

// A pending action together with questionAsked turns the pop into a move to the question menu. The
// action is consumed (back to -1) and the asked flag is cleared.
TEST_F(GameTest, PopToQuestionWithPendingActionOpensQuestionMenu) {
  game->setInGameState(k_stateQuestion);
  game->pushState(k_stateMessageBox);
  game->question.pendingAction = 6;
  game->inGameMenus.questionAsked = 1;
  game->popState();
  EXPECT_EQ(game->getState(), k_stateQuestionMenu);
  EXPECT_EQ(game->question.pendingAction, -1);
  EXPECT_FALSE(isQuestionMenuAsked(*game));
  // Later, with no action pending, a pop to the question resumes it.
  game->setInGameState(k_stateQuestion);
  game->pushState(k_stateMessageBox);
  takeLog();
  game->popState();
  EXPECT_EQ(game->getState(), k_stateQuestion);
  // The uncovered question must log no set-up step.
  for (const ScreenCall& c : takeLog()) EXPECT_FALSE(c.state == k_stateQuestion && c.subState == k_subStateInit);
}

// A pop to break choice rebuilds its three-row list on element 9 and restores selection 2, the
// value at push time. This overrides the count of 7 and selection of 0 set while the state was
// covered.
TEST_F(GameTest, PopRestoresCoinTossAndBreakChoiceLists) {
  // The selection the list had when the state was pushed over it.
  game->setInGameState(k_stateBreakChoice);
  game->menu.selection = 2;
  game->pushState(k_stateMessageBox);
  game->menu.count = 7;
  game->menu.selection = 0;
  game->popState();
  EXPECT_EQ(game->menu.count, 3);
  EXPECT_EQ(game->menu.rows, 3);
  EXPECT_EQ(game->menu.listElement, 9);
  EXPECT_EQ(game->menu.selection, 2);
  ASSERT_NE(game->menu.table, nullptr);
  EXPECT_EQ(game->menu.table[0], 26u);
  EXPECT_EQ(game->menu.table[2], 655u);

  // Coin toss rebuilds a two-row list on element 8. A saved selection of -1 comes back as -1 and
  // is not moved onto a row.
  game->setInGameState(k_stateCoinToss);
  game->menu.selection = -1;
  game->pushState(k_stateMessageBox);
  game->menu.selection = 0;
  game->popState();
  EXPECT_EQ(game->menu.count, 2);
  EXPECT_EQ(game->menu.listElement, 8);
  EXPECT_EQ(game->menu.selection, -1) << "no coin picked before";
  EXPECT_EQ(game->menu.table[1], 28u);
}

// A front-end change and a fresh in-game change both empty the stack, so a later pop cannot return
// to a state of the match that was left.
TEST_F(GameTest, LeavingAMatchFromAPushedMenuEmptiesTheStack) {
  game->setInGameState(k_stateAim);
  game->pushState(k_stateOptions);
  game->pushState(k_stateQuestion);
  game->setState(k_stateMainMenuLoading);  // quit to the main menu from the pushed question
  EXPECT_EQ(game->states.stackDepth, 0);
  game->setInGameState(k_stateAim);
  game->pushState(k_stateOptions);
  game->setInGameState(k_stateMatchInit);  // restart the match from a pushed menu
  EXPECT_EQ(game->states.stackDepth, 0);
}

// A screen's own steps are not the machine's sub-states: the character
// choice run over a match by the in-game update (which takes a sub-state
// of 20 for a leave step and runs only at 30) starts at the player's step,
// whatever step it was left in, and goes on to the opponent's on select,
// the machine at its running step.
TEST_F(GameTest, AScreensOwnStepsAreNotTheMachines) {
  // The real character-select row is installed as the only in-game row, with no front-end table at
  // all.
  const cGameScreen* rows[] = {k_frontEndScreens.find(k_stateCharacterSelect)};
  const cGameScreenTable overMatch{rows, 1};
  game->setScreenTables(nullptr, &overMatch);
  // Opponent is set first, so the entry's reset to Player shows up.
  game->setup.characterStep = CharacterStep::Opponent;
  game->setInGameState(k_stateCharacterSelect);
  EXPECT_EQ(game->setup.characterStep, CharacterStep::Player);
  // With lock(0), keys.update below latches the select press at once.
  game->keys.lock(0);
  game->keyPressed(19);  // select
  game->keys.update();
  // Only the current screen's step runs here, and it sees the select latched by keys.update above.
  game->updateCurrentState();
  EXPECT_EQ(game->getState(), k_stateCharacterSelect);
  EXPECT_EQ(game->setup.characterStep, CharacterStep::Opponent);
  EXPECT_EQ(game->states.subState, k_subStateInGameUpdate);
}

// In the front-end part, the frame whose update calls setState logs no paint. The next frame
// enters the rule-set choice and paints it.
TEST_F(GameTest, SetStateFramePaintsNothingInGameChangeDoesNot) {
  game->setState(k_stateMainMenu);
  settle();
  screenAction() = [](cGame& g) { g.setState(k_stateRulesChoice); };
  game->update(nullptr);
  std::vector<ScreenCall> expected = {{'u', false, k_stateMainMenu, k_subStateUpdate}};
  EXPECT_EQ(takeLog(), expected);
  screenAction() = nullptr;
  game->update(nullptr);  // the wait counter has run out: the rule-set choice runs and paints
  // clang-format off
  std::vector<ScreenCall> next = {
      {'u', false, k_stateRulesChoice, k_subStateInit},
      {'p', false, k_stateRulesChoice, k_subStateUpdate}};
  // clang-format on
  EXPECT_EQ(takeLog(), next);

  game->setInGameState(k_stateAim);
  settle();
  screenAction() = [](cGame& g) {
    // The sub-state guard keeps the action to Aim's running step. Aim's leave step also logs as
    // 'u' in state Aim, and firing there would change state again from inside the change.
    if (g.getState() == k_stateAim && g.states.subState == k_subStateInGameUpdate) g.setInGameState(k_stateShotPower);
  };
  game->update(nullptr);
  // clang-format off
  std::vector<ScreenCall> inGame = {
      {'u', true, k_stateAim, k_subStateInGameUpdate},
      {'u', true, k_stateAim, k_subStateDestroy},
      {'u', true, k_stateShotPower, k_subStateInit},
      {'p', true, k_stateShotPower, k_subStateInGameUpdate}};
  // clang-format on
  EXPECT_EQ(takeLog(), inGame);
}

TEST_F(GameTest, WaitCounterSkipsPaints) {
  game->setState(k_stateMainMenu);
  settle();
  // Set after settle so the count starts from a known 3.
  game->frame.waitCounter = 3;  // a screen asks to skip frames
  int paints = 0;
  for (int i = 0; i < 4; ++i) {
    game->update(nullptr);
    for (const ScreenCall& c : takeLog()) paints += c.kind == 'p';
  }
  // 3 -> 2, 2 -> 1, 1 -> 0 (paints), 0 (paints)
  EXPECT_EQ(paints, 2);
}

// A state with no row logs nothing, yet both the front-end and paint frame counts still go up by
// one.
TEST_F(GameTest, StateWithoutScreenDoesNothing) {
  game->setState(k_stateTutorialChoice);  // no screen in the recording table
  settle();
  int32_t frames = game->frame.frontEndFrameCount;
  int32_t paints = game->frame.paintFrameCount;
  game->update(nullptr);
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(game->getState(), k_stateTutorialChoice);
  EXPECT_EQ(game->frame.frontEndFrameCount, frames + 1);
  EXPECT_EQ(game->frame.paintFrameCount, paints + 1);
  // An in-game state number run by the front end has no update either.
  game->setState(k_stateAim);
  settle();
  game->update(nullptr);
  EXPECT_TRUE(takeLog().empty());
}

// A press and release sent between frames latch together at the next update. The press shows for
// that one frame and is gone the frame after.
TEST_F(GameTest, KeysReachScreensOneFrameLater) {
  game->setState(k_stateMainMenu);
  settle();
  game->keyPressed(19);
  game->keyReleased(19);
  bool seen = false;
  screenAction() = nullptr;
  game->update(nullptr);
  seen = game->keys.isPressed(k_keySelect);
  EXPECT_TRUE(seen);
  game->update(nullptr);
  EXPECT_FALSE(game->keys.isPressed(k_keySelect));
}

// The entering frame does not paint, so counter 0 stays at 5. The first painted frame after it
// lowers counter 0 to 4, while counter 1 stays at 5.
TEST_F(GameTest, RedrawCounterCountsDownPerPaintedFrame) {
  game->setState(k_stateMainMenu);
  settle();
  screenAction() = [](cGame& g) {
    if (g.getState() == k_stateMainMenu) g.setState(k_stateRulesChoice);
  };
  game->update(nullptr);  // enters the rule-set choice: no paint
  EXPECT_EQ(game->states.redrawCounters[0], 5);
  game->update(nullptr);
  EXPECT_EQ(game->states.redrawCounters[0], 4);
  EXPECT_EQ(game->states.redrawCounters[1], 5);
}

// Suspend stops sound and music (both ids go to -1). Resume resets both redraw counters to 5 and
// leaves five key locks. It also sets the menu selection to 1 on the question-style screens listed
// here and to 0 on the others.
TEST_F(GameTest, SuspendAndResume) {
  struct Case {
    int32_t state;
    int32_t selection;
    // clang-format off
  } cases[] = {{k_stateQuestion, 1},       {k_stateQuestionMenu, 1},           {k_stateFirstRunQuestion, 1},
               {k_stateTournamentFieldConfirm, 1}, {k_stateMainMenu, 0}, {k_stateAim, 0}};
  // clang-format on
  for (const Case& c : cases) {
    // Match states such as Aim are entered through the in-game setter, the others through
    // setState.
    if (isMatchState(c.state))
      game->setInGameState(c.state);
    else
      game->setState(c.state);
    game->menu.selection = 0;
    game->sound.currentId = 4;
    game->sound.currentMusicId = 11;
    game->resume(0);  // not suspended: nothing
    EXPECT_EQ(game->menu.selection, 0);
    game->suspend(0);
    EXPECT_EQ(game->frame.suspended, 1);
    EXPECT_EQ(game->sound.currentId, -1);
    EXPECT_EQ(game->sound.currentMusicId, -1);
    // Both counters are zeroed so that the 5 read afterwards can only come from resume.
    game->states.redrawCounters[0] = game->states.redrawCounters[1] = 0;
    game->resume(0);
    EXPECT_EQ(game->frame.suspended, 0);
    EXPECT_EQ(game->menu.selection, c.selection) << c.state;
    EXPECT_EQ(game->keys.lockCount(), 5);
    EXPECT_EQ(game->states.redrawCounters[0], 5);
    EXPECT_EQ(game->states.redrawCounters[1], 5);
  }
}
