/*
 * Converts ball positions from Q14 table coordinates to screen pixels and searches the table area
 * for the touch point that aims the cue nearest a wanted direction. MatchTouches::onFrame, called
 * once a frame, records each state change and taps away boxes over the table after a wait. It taps
 * message boxes once a page and taps fire once per gauge run, when the gauge three frames on will
 * be nearest the wanted power.
 */
#include "tests/game/program/MatchTouches.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameTable.h"

namespace matchtouch {

void ballScreen(const cGame& g, int n, int& x, int& y) {
  const PhysicalObject* b = g.world.balls[n];
  // The shift drops the Q14 fraction. Screen y grows downward, so the table's y is subtracted from
  // originY.
  x = (b->position.x >> 14) + g.table.panelX;
  y = g.world.originY - (b->position.y >> 14);
}

bool aimPoint(const cGame& g, int32_t ax, int32_t ay, int& px, int& py) {
  int cx = 0, cy = 0;
  ballScreen(g, 0, cx, cy);
  const double want = degreesOf(ax, ay);
  double best = 1e9;
  for (int y = 4; y <= 296; ++y)
    for (int x = 88; x <= 236; ++x) {
      const int dx = x - cx, dy = cy - y;
      // 400 is 20 squared, so points closer than 20 pixels to the cue ball are skipped.
      if (dx * dx + dy * dy < 400) continue;
      double e = std::abs(degreesOf(dx, dy) - want);
      // Takes the shorter way round the circle: 350 degrees apart counts as 10.
      e = std::min(e, 360 - e);
      if (e < best) best = e, px = x, py = y;
    }
  // A point counts as found only when its direction is within one degree of the wanted one.
  return best < 1.0;
}

int32_t gaugeStep(const cGame& g, int32_t ms) {
  const int32_t rate = k_cuePowerRates[std::clamp(g.career.equippedLevel[2], 0, 5)];
  // The rate comes from the equipped cue level clamped to 0 through 5, and is scaled by 84 per ms
  // with the result shifted right by 10. The 64-bit product keeps the multiplication from
  // overflowing.
  return static_cast<int32_t>((int64_t{rate} * 8400 / 100 * ms) >> 10);
}

void MatchTouches::onFrame(cGame& g, int state, int32_t power) {
  if (state != lastState) {
    char word[16];
    std::snprintf(word, sizeof word, " %d", state);
    states.append(word);
    lastState = state;
  }
  if (isBoxOverTable(g)) {
    // On the first frame a box is seen, the tap waits 700 ms for a queued message or dialogWait
    // otherwise. After each tap the next one comes 1500 ms later.
    if (!boxSeen) boxSeen = now() + (isMessageQueued(g) ? 700 : dialogWait);
    if (now() > boxSeen) {
      touch(120, 150);
      boxSeen = now() + 1500;
    }
  } else {
    boxSeen = 0;
  }
  // A box of several pages takes a tap a page.
  if (state == k_stateMessageBox && !isBoxOverTable(g) && g.frame.gameClock - g.states.stateEntryTime > 700 &&
      (g.states.stateEntryTime != boxTapped || now() > boxTapTime + 900)) {
    boxTapped = g.states.stateEntryTime;
    boxTapTime = now();
    touch(120, 150);
  }
  if (state == k_stateShotPower) {
    // A new entry into the power state clears fired, so each gauge run gets one tap.
    if (g.states.stateEntryTime != powerEntry) {
      powerEntry = g.states.stateEntryTime;
      fired = false;
    }
    const int32_t step = gaugeStep(g, 33);
    // The tap takes effect three frames later, so the gauge is projected three steps ahead. Fire
    // is tapped only while the gauge is rising and that projection is within half a step of the
    // wanted power.
    const int32_t next = g.world.shot.powerGauge + 3 * step;
    if (!fired && g.world.shot.powerDirection > 0 && std::abs(next - power) <= step / 2) {
      fired = true;
      touch(30, 160, 1, 1);
    }
  }
  // Keeps the gauge value from the first stroke frame only.
  if (state == k_stateStroke && struck < 0) struck = g.world.shot.powerGauge;
}

}  // namespace matchtouch
