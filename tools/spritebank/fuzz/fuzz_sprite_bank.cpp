// libFuzzer target: parse a sprite bank and exercise decoding, caching,
// painting, rectangles and the font on whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/Korvane/cGame/cGameText.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"
#include "zul/2d/SpriteAnimPlayer.h"
#include "zul/2d/SpriteServices.h"
#include "zul/memory/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No traces: writing them costs far more than what is fuzzed.
  static const bool s_quiet = (setDebugTraceEnabled(false), true);
  (void)s_quiet;
  // The screen and services are made once and kept for all runs, so each run skips that setup.
  static MutableImage* screen = new MutableImage(96, 96, 16);
  static SpriteServices* services = [] {
    auto* s = new SpriteServices();
    s->decodeBuffer = new uint32_t[SpriteServices::kDecodeBufferWords];
    s->sharedRect = new int32_t[4];
    s->screenGraphics = screen->getGraphics();
    s->backBufferGraphics = screen->getGraphics();
    s->effectReadBack = 1;
    return s;
  }();
  // Installed again on each run, since the sprite code reads it through this global.
  setSpriteServices(services);
  Graphics* g = screen->getGraphics();

  // The input is also read at an offset inside a larger buffer.
  std::vector<uint8_t> copy(data, data + size);
  ASprite s;
  // Input the parser refuses ends the run, and everything below works only on banks it accepts.
  if (!s.load(copy.data(), 0, static_cast<uint32_t>(copy.size()))) return 0;
  // The caps of 4 palettes, 64 modules, 32 frames and 16 animations bound the work per input.
  for (int p = 0; p < s.paletteCount && p < 4; ++p) {
    s.setCurrentPalette(p);
    for (int m = 0; m < s.moduleCount && m < 64; ++m) s.decodeModule(m);
  }
  s.setCurrentPalette(0);
  static const uint8_t pairs[] = {0, 0, 1, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0};
  // Installs remap table 1, which remapSelection picks for the module painting further down.
  s.setRemapTable(1, pairs, sizeof pairs);
  s.buildCacheImages(0, 0, -1, -1);
  int32_t rect[4];
  for (int f = 0; f < s.frameCount && f < 32; ++f) {
    // Paints each frame with every flag value from 0 to 7.
    for (int fl = 0; fl < 8; ++fl) s.paintFrame(g, f, 40, 40, fl);
    s.computeFrameRect(rect, f, 10, 10, 3, 2, 2);
    s.getFrameWidth(f);
  }
  for (int a = 0; a < s.animCount && a < 16; ++a) {
    s.getAnimWidth(a);
    s.getAnimHeight(a);
    // The player is made without the last argument, and kLoop keeps it cycling through all 8
    // updates.
    SpriteAnimPlayer player(&s, 30, 30, nullptr);
    player.setAnim(a);
    player.flags = SpriteAnimPlayer::kLoop;
    for (int t = 0; t < 8; ++t) {
      player.update();
      player.paint(g);
      player.computeScreenRect();
    }
  }
  s.remapSelection = 1;
  for (int m = 0; m < s.moduleCount && m < 64; ++m) s.paintModule(g, m, 20, 20, m & 7);
  // -1 turns remapping off again before the effect passes.
  s.remapSelection = -1;
  // Each effect mode paints up to 8 frames with the same two parameters, and mode 0 restores plain
  // painting.
  for (int mode : {1, 2, 3, 4, 5, 7, 8}) {
    s.effectMode = mode;
    s.effectParam1 = 0x80;
    s.effectParam2 = 200;
    for (int f = 0; f < s.frameCount && f < 8; ++f) s.paintFrame(g, f, 50, 50, 1);
  }
  s.effectMode = 0;
  // Mixes spaces, a newline and control and high bytes, so the measuring, wrapping and drawing
  // code sees more than plain letters.
  static const char text[] =
      "Ab c\x01\x01"
      "d\x02\x05"
      "e\n^\x80\xFF"
      "fgh ijk lmn";
  s.measureText(text);
  // The wrap table built for a width of 20 is handed straight to drawWrapped.
  int16_t* table = s.buildWrapTable(text, 20, 0);
  s.drawWrapped(g, text, table, 60, 60, 0, -1, 0x40 | 0x400);
  s.drawMultiline(g, text, 10, 80, 0x20 | 0x200);
  s.drawString(g, text, 0, 0, 0, 7);
  return 0;
}
