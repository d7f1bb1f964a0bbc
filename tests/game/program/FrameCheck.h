// What a captured frame of the whole program shows, checked against the
// game's own drawing: the pixels a drawing puts on a scratch screen stand
// on the frame as they are.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"

class cGame;

namespace framecheck {

// Two pixels no channel of which is further apart than `step`.
inline bool near(uint16_t a, uint16_t b, int step) {
  return std::abs((a >> 11) - (b >> 11)) <= step && std::abs((a >> 5 & 63) - (b >> 5 & 63)) <= step &&
         std::abs((a & 31) - (b & 31)) <= step;
}

// A drawing on two scratch screens of other colours, magenta and green:
// what it put on each.
struct Drawing {
  std::vector<uint16_t> onMagenta, onGreen;
  // The drawing put something at pixel i.
  bool covers(size_t i) const { return onMagenta[i] != 0xF81F || onGreen[i] != 0x07E0; }
  // ... and the same on both: whatever lay under it does not show.
  bool opaqueAt(size_t i, int step = 0) const { return covers(i) && near(onMagenta[i], onGreen[i], step); }
};

template <class Draw>
Drawing drawOnScratch(Draw draw) {
  constexpr uint32_t kGrounds[2] = {0xFFFF00FF, 0xFF00FF00};
  Drawing out;
  for (int k = 0; k < 2; ++k) {
    MutableImage scratch(240, 320, 16);
    Graphics* sg = scratch.getGraphics();
    sg->setColor(kGrounds[k]);
    sg->fillRect(0, 0, 240, 320);
    draw(sg);
    const uint16_t* p = static_cast<const uint16_t*>(scratch.getPixels());
    (k ? out.onGreen : out.onMagenta).assign(p, p + 240 * 320);
  }
  return out;
}

// The pixels that `draw` paints opaque stand on the frame as they are: at
// least one, inside the box when one is given (x1, y1 exclusive). The
// drawing runs twice. With a step of 1, a sprite of per-pixel alpha counts
// too: its opaque pixels keep 1/256 of what lies under them, a channel
// step at most.
template <class Draw>
bool painted(const uint16_t* pixels, Draw draw, int x0 = 0, int y0 = 0, int x1 = 240, int y1 = 320, int step = 0) {
  if (!pixels) return false;
  const Drawing d = drawOnScratch(draw);
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = static_cast<size_t>(y * 240 + x);
      if (d.onMagenta[i] == 0xF81F || !near(d.onMagenta[i], d.onGreen[i], step)) continue;
      if (!near(d.onMagenta[i], pixels[i], step)) return false;
      ++count;
    }
  return count > 0;
}

// The balls on the table (not pocketed, not hidden) whose middle, 9 x 9
// pixels where the ball is drawn, the drawing covers.
int ballsCovered(const cGame& g, const Drawing& d);

// Text `textId` (with number parameter 0), as the game draws it into text
// element e of interface `interfaceId` moved by (dx, dy) in a palette (-1:
// the element's), is on the frame.
bool textShown(cGame& g, const uint16_t* pixels, int32_t interfaceId, int32_t e, int32_t textId, int32_t number = 0,
               int32_t dx = 0, int32_t dy = 0, int32_t palette = -1);

// Sprite element e of interface `interfaceId`, painted at the offset
// (dx, dy), stands on the frame inside the box (`step` as for painted).
bool elementShown(cGame& g, const uint16_t* pixels, int32_t interfaceId, int32_t e, int32_t dx, int32_t dy, int x0 = 0,
                  int y0 = 0, int x1 = 240, int y1 = 320, int step = 0);

}  // namespace framecheck
