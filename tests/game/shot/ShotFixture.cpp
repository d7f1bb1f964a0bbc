/*
 * Sets up a game whose world holds the table built from the assets table file, with every ball off
 * the table. Tests then place single balls with put and drive the keys one frame at a time with
 * holdKey and releaseKeys.
 */
#include "tests/game/shot/ShotFixture.h"

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/WorldSetUp.h"
#include "tools/table/TableWorld.h"

namespace shottest {

void ShotTest::SetUp() {
  DataTest::SetUp();
  game->init();
  createGameObjects(*game);
  game->engine.random->setSeed(5);
  PhysicsWorld& w = worldSetUp(*game);
  ASSERT_TRUE(tablelayout::buildTableWorld(KV_SOURCE_DIR "/assets/table/table.txt", layout, w));
  w.createScreenObjects();
  w.relinkShadows();
  // Every ball starts pocketed and hidden, so a test sees only the balls it puts back with put.
  clearBalls();
  game->rules.rulesMode = RuleState::kModePlay;
  game->match.currentPlayer = 0;
  game->match.gameType = k_gameTypeQuickMatch;
  game->table.panelX = 67;
  game->keys.lock(0);
}

const PhysicsWorld& ShotTest::world() { return game->world; }
const ShotRecord& ShotTest::shot() { return game->world.shot; }
PhysicalObject* ShotTest::ball(int n) { return world().balls[n]; }

void ShotTest::clearBalls() {
  for (PhysicalObject* b = world().ballList; b; b = b->next) {
    b->pocketed = b->hidden = 1;
    b->speed = 0;
    b->spin.set(0, 0);
    b->airTime = b->airPhase = 0;
  }
}

void ShotTest::put(int n, double x, double y) {
  PhysicalObject* b = ball(n);
  // Coordinates are table units turned into Q14 by q, so put(0, 85, -240) stores (1392640,
  // -3932160).
  b->position.set(q(x), q(y));
  b->pocketed = b->hidden = 0;
  b->shown = 1;
  b->speed = 0;
}

void ShotTest::holdKey(int key) {
  // The press is sent only while the key's bit is not yet down, so holding a key over many frames
  // gives one press followed by plain updates.
  if (!(game->keys.down() & (uint64_t{1} << key))) game->keyPressed(key);
  game->keys.update();
}

void ShotTest::releaseKeys() {
  for (int k = 0; k < 32; ++k)
    if (game->keys.down() & (uint64_t{1} << k)) game->keyReleased(k);
  game->keys.update();
  game->keys.update();
}

}  // namespace shottest
