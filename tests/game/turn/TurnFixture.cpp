/*
 * Sets up a clocked game with the data set's interfaces and texts and a table world built from the
 * layout source; the match-step hook writes entry and leave steps into one static log, which SetUp
 * clears and takeLog hands out and empties.
 */
#include "tests/game/turn/TurnFixture.h"
#include "tests/game/WorldSetUp.h"

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "tools/table/TableWorld.h"

namespace turntest {

namespace {

// One log for the whole process, so SetUp has to clear it before each test.
std::vector<Step>& stepLog() {
  static std::vector<Step> log;
  return log;
}

// Only init and destroy sub-steps are logged; every other sub-step is ignored.
void recordStep(cGame&, int32_t state, int32_t step) {
  if (step == k_subStateInit) stepLog().push_back({state, 'e'});
  if (step == k_subStateDestroy) stepLog().push_back({state, 'l'});
}

}  // namespace

void TurnTest::SetUp() {
  ClockedGameTest::SetUp();
  // The interfaces and texts of the data set.
  if (!copyDataFiles({"interf.bar", "text.bar"})) GTEST_SKIP() << "no data set";
  // A back buffer, so the table is painted (the hand cursor moves there).
  startWithMenus(&screen);
  PhysicsWorld& w = worldSetUp(*game);
  // The screen objects and the shadow links are made only after the table world has been built.
  ASSERT_TRUE(tablelayout::buildTableWorld(KV_SOURCE_DIR "/assets/table/table.txt", game->tableLayout, w));
  w.createScreenObjects();
  w.relinkShadows();
  game->turn.fastThinking = 1;
  game->turn.matchStepHook = recordStep;
  stepLog().clear();
}

bool TurnTest::runUntil(int32_t state, int limit) {
  for (int i = 0; i < limit && game->getState() != state; ++i) frame();
  // Checked again after the loop, so a state that is never reached within limit frames gives
  // false.
  return game->getState() == state;
}

std::vector<Step> TurnTest::takeLog() {
  std::vector<Step> l = stepLog();
  stepLog().clear();
  return l;
}

void TurnTest::startQuickMatch(int32_t ruleSet) {
  game->match.gameType = k_gameTypeQuickMatch;
  game->match.ruleSet = ruleSet;
  startMatch(*game, k_gameTypeQuickMatch, 2, 7);
}

}  // namespace turntest
