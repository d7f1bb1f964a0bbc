/*
 * Runs a game on the layer's virtual clock. Set-up resets the clock and moves it a second on
 * before the data fixture's own set-up, and tear-down goes in the reverse order. Each frame
 * advances the clock by the given milliseconds before one update, and a tap waits out the key lock
 * before pressing.
 */
#include "tests/game/data/ClockedGameFixture.h"

#include <cstdint>
#include <memory>

#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameText.h"
#include "wince/layer.h"

void ClockedGameTest::SetUp() {
  wince::reset();
  wince::advanceClock(1000000);
  DataTest::SetUp();
}

void ClockedGameTest::TearDown() {
  DataTest::TearDown();
  wince::reset(false);
}

void ClockedGameTest::startWithMenus(MutableImage* backBuffer) {
  if (backBuffer) game = std::make_unique<cGame>(backBuffer);
  game->init();
  loadStrings(*game, 0);
  loadBar(*game, "interf.bar");
  loadInterfaces(*game);
  // The interface archive is only needed while the interfaces load, so it is closed again at once.
  unloadBar(*game);
  game->engine.random->setSeed(7);
}

void ClockedGameTest::frame(int ms) {
  wince::advanceClock(static_cast<uint64_t>(ms) * 1000);
  game->update(nullptr);
}

void ClockedGameTest::tap(int key, int ms) {
  // At most ten frames are spent waiting; if the lock still holds after them, the key is pressed
  // anyway.
  for (int i = 0; i < 10 && game->keys.isLocked(); ++i) frame(ms);
  game->keyPressed(key);
  game->keyReleased(key);
  frame(ms);
}
