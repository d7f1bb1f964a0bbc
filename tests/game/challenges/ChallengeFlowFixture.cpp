/*
 * Sets up the challenge and tutorial flow tests on a clocked game with menus, the table layout
 * loaded and a fresh save. It also gives them loops that run frames until a state is reached. The
 * match step hook calls onStep, which forwards each step to whatever function stepHook() holds.
 * TearDown empties that function so it does not carry over into another test. The run helpers
 * return whether the state was reached within their frame limit, tapping fire to dismiss message
 * and dialog boxes on the way.
 */
#include "tests/game/challenges/ChallengeFlowFixture.h"

#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"

namespace flowtest {

// A function-local static shared by all tests, empty until a test assigns it.
std::function<void(cGame&, int32_t, int32_t)>& stepHook() {
  static std::function<void(cGame&, int32_t, int32_t)> hook;
  return hook;
}

namespace {

void onStep(cGame& g, int32_t state, int32_t step) {
  if (stepHook()) stepHook()(g, state, step);
}

}  // namespace

void FlowTest::SetUp() {
  ClockedGameTest::SetUp();
  if (!copyDataFiles({"interf.bar", "text.bar", "table.bar"})) GTEST_SKIP() << "no data set";
  startWithMenus(nullptr);
  loadTable(*game);
  ASSERT_TRUE(game->tableLayout.isComplete());
  game->turn.fastThinking = 1;
  // Every match step now goes through onStep, which does nothing while the hook is empty.
  game->turn.matchStepHook = onStep;
  createSaveFile(*game);
  resetProgress(*game);
}

void FlowTest::TearDown() {
  stepHook() = nullptr;
  ClockedGameTest::TearDown();
}

bool FlowTest::runUntil(int32_t state, int limit) {
  for (int i = 0; i < limit && game->getState() != state; ++i) frame();
  return game->getState() == state;
}

bool FlowTest::runClosingBoxes(int32_t state, int limit) {
  for (int i = 0; i < limit && game->getState() != state; ++i) {
    // A waiting message, or a dialog whose life has fallen below 1, is closed with fire. Otherwise
    // a plain frame is run.
    if (isMessageWaiting(*game) || (isDialogBoxOpen(*game) && game->dialog.life < 1))
      tap(kKeyFire);
    else
      frame();
  }
  return game->getState() == state;
}

bool FlowTest::runToAim(int limit) {
  for (int i = 0; i < limit && game->getState() != k_stateAim; ++i) {
    // The message box state is also tapped through, since aiming cannot begin until it closes.
    if (isMessageWaiting(*game) || game->getState() == k_stateMessageBox)
      tap(kKeyFire);
    else
      frame();
  }
  return game->getState() == k_stateAim;
}

void FlowTest::startChallenge(int32_t c) {
  game->match.gameType = k_gameTypeChallenge;
  game->match.challengeNumber = c;
  startMatch(*game, k_gameTypeChallenge, 0, 10);
}

void FlowTest::startLesson(int32_t lesson, bool chained) {
  game->match.gameType = k_gameTypeTutorial;
  game->match.lessonNumber = lesson;
  game->tutorial.started = chained;
  startMatch(*game, k_gameTypeTutorial, 0, 10);
}

// Returns a fixed 0xEE when no save image exists, instead of reading through a null pointer.
uint8_t FlowTest::savedByte(int offset) { return game->files.saveImage ? game->files.saveImage[offset] : 0xEE; }

}  // namespace flowtest
