/*
 * Gives menu tests one-frame key input and sound checks; SetUp turns sound on so that sound
 * requests get recorded for takeSound to read.
 */
#include "tests/game/menus/MenuFixture.h"

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameSound.h"

void MenuTest::SetUp() {
  InterfaceTest::SetUp();
  game->sound.enabled = 1;
}

void MenuTest::press(const std::vector<int>& keys) {
  for (int k : keys) game->keys.onKeyDown(k);
  game->keys.update();
  for (int k : keys) game->keys.onKeyUp(k);
}

void MenuTest::noKeys() { game->keys.update(); }

int MenuTest::takeSound() {
  const int id = game->sound.lastId;
  // Both ids are cleared, so the next call returns -1 unless another sound starts in between.
  game->sound.lastId = game->sound.currentId = -1;
  return id;
}
