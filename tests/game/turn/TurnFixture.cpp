#include "tests/game/turn/TurnFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "tools/table/TableWorld.h"
#include "wince/layer.h"

namespace turntest {

namespace {

std::vector<Step>& stepLog() {
  static std::vector<Step> log;
  return log;
}

void recordStep(cGame&, int32_t state, int32_t step) {
  if (step == k_subStateInit) stepLog().push_back({state, 'e'});
  if (step == k_subStateDestroy) stepLog().push_back({state, 'l'});
}

}  // namespace

void TurnTest::SetUp() {
  wince::reset();
  wince::advanceClock(1000000);
  DataTest::SetUp();
  // The interfaces and texts of the data set.
  const char* data = std::getenv("KV_DATA_DIR");
  if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
  // A back buffer, so the table is painted (the hand cursor moves there).
  game = std::make_unique<cGame>(&screen);
  for (const char* name : {"interf.bar", "text.bar"}) std::filesystem::copy(std::string(data) + "/" + name, dir / name);
  game->init();
  loadStrings(*game, 0);
  loadBar(*game, "interf.bar");
  loadInterfaces(*game);
  unloadBar(*game);
  game->engine.random->setSeed(7);
  ASSERT_TRUE(tablelayout::buildTableWorld(KV_SOURCE_DIR "/assets/table/table.txt", game->tableLayout, game->world));
  game->world.createScreenObjects();
  game->world.relinkShadows();
  game->turn.fastThinking = 1;
  game->turn.matchStepHook = recordStep;
  stepLog().clear();
}

void TurnTest::TearDown() {
  game.reset();
  DataTest::TearDown();
  wince::reset(false);
}

void TurnTest::frame(int ms) {
  wince::advanceClock(static_cast<uint64_t>(ms) * 1000);
  game->update(nullptr);
}

void TurnTest::tap(int key, int ms) {
  for (int i = 0; i < 10 && game->keys.isLocked(); ++i) frame(ms);
  game->keyPressed(key);
  game->keyReleased(key);
  frame(ms);
}

bool TurnTest::runUntil(int32_t state, int limit) {
  for (int i = 0; i < limit && game->getState() != state; ++i) frame();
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
