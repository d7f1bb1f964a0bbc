/*
 * Checks a captured 240x320 frame against the game's own drawing. ballsCovered counts the live
 * balls whose middle a drawing touches. textShown and elementShown redraw one interface element
 * through painted onto scratch screens and require its opaque pixels to appear on the frame.
 */
#include "tests/game/program/FrameCheck.h"

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameText.h"
#include "tests/game/program/MatchTouches.h"

namespace framecheck {

int ballsCovered(const cGame& g, const Drawing& d) {
  int covered = 0;
  for (int n = 0; n < PhysicsWorld::kBallSlots; ++n) {
    const PhysicalObject* b = g.world.balls[n];
    // Empty slots and pocketed or hidden balls are skipped, so only balls on the table count.
    if (!b || b->pocketed || b->hidden) continue;
    int x = 0, y = 0;
    matchtouch::ballScreen(g, n, x, y);
    bool under = false;
    // Scans the 9x9 block around the ball's middle. Pixels off the 240x320 screen are skipped,
    // which keeps each index inside the drawing's buffers.
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx)
        if (x + dx >= 0 && x + dx < 240 && y + dy >= 0 && y + dy < 320)
          under = under || d.covers(static_cast<size_t>((y + dy) * 240 + x + dx));
    // The bool adds 0 or 1, so each ball counts once however many of its pixels are covered.
    covered += under;
  }
  return covered;
}

bool textShown(cGame& g, const uint16_t* pixels, int32_t interfaceId, int32_t e, int32_t textId, int32_t number,
               int32_t dx, int32_t dy, int32_t palette) {
  return painted(pixels, [&](Graphics* sg) {
    // The current interface and paint target are saved, the scratch screen is swapped in, and both
    // are restored afterwards, because painted runs this drawing twice and the game must be left
    // as it was.
    const int32_t current = g.interfaces.currentInterface;
    Graphics* const target = g.frontEnd.paintTarget;
    g.frontEnd.paintTarget = sg;
    selectInterface(g, interfaceId);
    setTextParam(g, 0, number);
    drawElementTextRaw(g, e, nullptr, 0, textId, dx, dy, palette);
    g.frontEnd.paintTarget = target;
    selectInterface(g, current);
  });
}

bool elementShown(cGame& g, const uint16_t* pixels, int32_t interfaceId, int32_t e, int32_t dx, int32_t dy, int x0,
                  int y0, int x1, int y1, int step) {
  return painted(
      pixels,
      [&](Graphics* sg) {
        const int32_t current = g.interfaces.currentInterface;
        selectInterface(g, interfaceId);
        // paintSpriteElementTo takes the target directly, so only the interface needs saving and
        // restoring.
        paintSpriteElementTo(g, e, dx, dy, false, sg);
        selectInterface(g, current);
      },
      x0, y0, x1, y1, step);
}

}  // namespace framecheck
