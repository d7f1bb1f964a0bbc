/*
 * Builds a block font as an in-memory sprite bank and installs a matching character map in the
 * game's text state. Two 5x10 modules, one all colour index 0 and one all index 1, back frame 0
 * and forty block frames. Every palette's cache is built, then glyph frames are handed out to
 * characters in a fixed order.
 */
#include "tests/game/data/BlockFont.h"

#include <cstring>
#include <vector>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameText.h"
#include "tests/zul/sprite/SpriteTestUtil.h"

std::unique_ptr<ASprite> makeBlockFont(cGame& game) {
  spritebank::Bank b;
  b.modules.push_back(spritebank::Module::image(5, 10, std::vector<uint8_t>(50, 0)));
  b.modules.push_back(spritebank::Module::image(5, 10, std::vector<uint8_t>(50, 1)));
  b.palettes = {{0, 0xFFFFFFFF}, {0, 0xFFFF0000}, {0, 0xFF00FF00}};
  b.frames.push_back({{{0, 0, 0, 0, 0}}});
  for (int i = 0; i < 40; ++i) b.frames.push_back({{{1, 0, 0, 0, 0}}});
  b.flags = b.minimalFlags();
  std::unique_ptr<ASprite> font = spritetest::loadBank(b);
  // A cache is built for each of the three palettes, so the same glyphs can be drawn white, red or
  // green.
  for (int p = 0; p < 3; ++p) font->buildCacheImages(p, 0, -1, -1);
  std::vector<uint16_t> map(450, 0);
  int frame = 1;
  // Frames are handed out in order: '0'-'9' get 1-10, '-' 11, '%' 12 and 'a'-'z' 13-38, all inside
  // the 40 block frames; every other code stays 0, the space frame.
  for (int c = '0'; c <= '9'; ++c) map[c] = static_cast<uint16_t>(frame++);
  map['-'] = static_cast<uint16_t>(frame++);
  map['%'] = static_cast<uint16_t>(frame++);
  for (int c = 'a'; c <= 'z'; ++c) map[c] = static_cast<uint16_t>(frame++);
  // The previous map is freed first; the new one holds the 450 16-bit entries as raw bytes, so its
  // byte size is twice the count.
  delete[] game.text.charMap;
  game.text.charMapCount = static_cast<int32_t>(map.size());
  game.text.charMap = new uint8_t[map.size() * 2];
  std::memcpy(game.text.charMap, map.data(), map.size() * 2);
  return font;
}
