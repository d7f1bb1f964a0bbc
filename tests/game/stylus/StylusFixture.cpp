/*
 * Drives one pointer-to-key mapping pass by hand. enter puts the game straight into a state with
 * its flags cleared and no pen. clearPen marks both the pressed and released points as absent with
 * -1. tapUp sets only a release point and penAt sets only a pressed point, and each then calls
 * run, which maps the pointer and latches the pressed, released and held masks.
 */
#include "tests/game/stylus/StylusFixture.h"

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"

StylusTest::StylusTest() = default;
StylusTest::~StylusTest() = default;

void StylusTest::SetUp() {
  game.reset(new cGame(nullptr));
  game->init();
  enter(k_stateMainMenu);
}

void StylusTest::enter(int32_t state) {
  game->states.gameState = state;
  // States from k_stateMatchFirst on count as in-game and take the in-game update sub-state.
  game->states.inGame = state >= k_stateMatchFirst ? 1 : 0;
  game->states.subState = state >= k_stateMatchFirst ? k_subStateInGameUpdate : k_subStateUpdate;
  for (uint8_t& f : game->states.screenFlags) f = 0;
  clearPen();
  game->keys.lock(0);
  game->keys.update();
}

void StylusTest::clearPen() {
  game->pointerX = game->pointerY = -1;
  game->releaseX = game->releaseY = -1;
}

Sent StylusTest::run() {
  game->keys.lock(0);
  mapPointerToKeys(*game);
  game->keys.update();
  return {game->keys.pressed(), game->keys.released(), game->keys.held()};
}

Sent StylusTest::tapUp(int32_t x, int32_t y) {
  clearPen();
  game->releaseX = x;
  game->releaseY = y;
  return run();
}

Sent StylusTest::penAt(int32_t x, int32_t y) {
  clearPen();
  game->pointerX = x;
  game->pointerY = y;
  return run();
}
