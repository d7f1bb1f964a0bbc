/*
 * Builds the interface test fixture on top of DataTest. A 240x320 screen and a back layer become
 * the front end's paint targets, three sprite banks fill the game's sprite slots, and a block font
 * becomes font 0. Two of the banks come from frameBank; the third is a 4x4 grey block built here.
 * load and putTexts write archive bytes through the data fixture and load them through the game,
 * and element reads one interface element. TearDown clears the game's pointers to the banks, font
 * and paint target before the game is reset.
 */
#include "tests/game/interfaces/InterfaceFixture.h"

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameText.h"
#include "tests/game/data/BlockFont.h"
#include "tools/text/TextTableWriter.h"

InterfaceTest::InterfaceTest() = default;
InterfaceTest::~InterfaceTest() = default;

void InterfaceTest::SetUp() {
  DataTest::SetUp();
  screen = std::make_unique<spritetest::Screen>();
  back = std::make_unique<MutableImage>(240, 320, 16);
  game->frontEnd.paintTarget = screen->g();
  game->frontEnd.backLayer = back->getGraphics();
  game->interfaces.interfaceAnimations = 1;
  banks[1] = spritetest::loadBank(frameBank(8));
  banks[2] = spritetest::loadBank(frameBank(7));
  spritebank::Bank bg;  // slot 0: a 4x4 block of grey at the origin
  bg.modules.push_back(spritebank::Module::image(4, 4, std::vector<uint8_t>(16, 1)));
  // The module's pixels all use index 1, so the block draws in the opaque grey 0xFF808080.
  bg.palettes = {{0x00FF00FF, 0xFF808080}};
  bg.frames.push_back({{{0, 0, 0, 0, 0}}});
  bg.flags = bg.minimalFlags();
  banks[0] = spritetest::loadBank(bg);
  for (int s = 0; s < 3; ++s) {
    // Cache images are built for every palette of each bank before the game gets the bank.
    for (int p = 0; p < banks[s]->paletteCount; ++p) banks[s]->buildCacheImages(p, 0, -1, -1);
    game->loading.sprites[s] = banks[s].get();
  }
  font = makeBlockFont(*game);
  game->text.fonts[0] = font.get();
  screen->fill(0);
}

void InterfaceTest::TearDown() {
  // game may already be null if a test reset it.
  if (game) {
    for (int s = 0; s < 3; ++s) game->loading.sprites[s] = nullptr;
    game->text.fonts[0] = nullptr;
    game->frontEnd.paintTarget = nullptr;
  }
  game.reset();
  screen.reset();
  DataTest::TearDown();
}

void InterfaceTest::load(const std::vector<Interface>& interfaces, int32_t current) {
  writeBytes("interf.bar", interfacedata::writeInterfaces(interfaces));
  // loadBar must return 1 for the archive to count as loaded; on failure the helper stops before
  // reading interfaces.
  ASSERT_EQ(loadBar(*game, "interf.bar"), 1);
  loadInterfaces(*game);
  unloadBar(*game);
  selectInterface(*game, current);
}

void InterfaceTest::putTexts(const std::vector<std::string>& strings) {
  writeBytes("text.bar", bar::writeArchive(texttable::buildEntries(strings)));
  loadStrings(*game, 0);
}

// getInterfaceElement takes the id before the interface index, the reverse of this method's order.
int16_t* InterfaceTest::element(int32_t i, int32_t id) { return getInterfaceElement(*game, id, i); }
