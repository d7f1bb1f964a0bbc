/*
 * Builds a game for front-end screen tests on top of the menu fixture: it initialises the game,
 * gives it the fixture's back layer as the saved background, turns sound off, puts a built marks
 * bank in its slot, compiles and loads five front-end interfaces, fills in the English texts and
 * creates a save file. TearDown takes back the pointers it handed over before the base tear-down.
 * start, frame and choose then step the current state one update at a time.
 */
#include "tests/game/screens/FrontEndFixture.h"

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "tools/text/TextTableWriter.h"

void FrontEndTest::SetUp() {
  MenuTest::SetUp();
  game->init();
  game->loading.savedBackground = back.get();
  game->loading.savedBackgroundGraphics = back->getGraphics();
  game->sound.enabled = 0;
  marks = spritetest::loadBank(frameBank(3));
  marks->buildCacheImages(0, 0, -1, -1);
  game->loading.sprites[k_slotMarks] = marks.get();
  std::vector<Interface> all(k_interfaceCount);
  ASSERT_NO_FATAL_FAILURE(
      compileInterfaces(all, {"000-sound-question", "001-title", "002-main-menu", "003-question", "006-options"}));
  load(all, 0);
  std::vector<std::string> strings;
  std::string error;
  ASSERT_TRUE(texttable::parseSource(readText(std::string(KV_SOURCE_DIR) + "/assets/text/en.txt"), strings, &error))
      << error;
  putTexts(strings);
  createSaveFile(*game);
}

void FrontEndTest::TearDown() {
  // These pointers name the fixture's own back layer and marks bank, so they are set to nullptr
  // before MenuTest::TearDown.
  game->loading.sprites[k_slotMarks] = nullptr;
  game->loading.savedBackground = nullptr;
  game->loading.savedBackgroundGraphics = nullptr;
  MenuTest::TearDown();
}

void FrontEndTest::start(int32_t state) {
  game->setState(state);
  game->keys.lock(0);
  game->updateCurrentState();
}

void FrontEndTest::frame(std::initializer_list<int> keys) {
  if (game->keys.isLocked()) game->keys.lock(0);
  press(keys);
  game->updateCurrentState();
}

void FrontEndTest::choose(uint32_t textId) {
  selectMenuEntryById(*game, textId);
  frame({kSelect});
}
