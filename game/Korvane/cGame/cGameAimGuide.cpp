// The aim guide: a physics preview of the cue ball's path on the shadows,
// kept until the aim, the cue-tip point or masse changes, and drawn as guide
// lines, a ghost ball and the object ball's line.
#include <algorithm>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEffects.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/3d/Angles.h"

namespace {

// Q14 fixed point, where 16384 is 1.0; the shadow's speed at or below this gets no tail line after
// the ghost ball.
constexpr Q14 kSlowShadow = 16384;  // 1.0
// Pixels pulled in from each end of a solid line; with a horizontal direction, 16384 * 0x12000 >>
// 28 gives 4.
constexpr Q14 kEndPull = 0x12000;   // 4.5
// Spacing of the dots along a dotted line, in Q14 pixels.
constexpr Q14 kDotStep = 0x24000;   // 9.0
// Indexed by the equipped level 0 to 5, then scaled to 70%: level 0 gives 55 * 70 / 100 = 38
// pixels and level 5 gives 70.
constexpr int32_t kGuideLengths[6] = {55, 60, 70, 80, 90, 100};
constexpr uint32_t kGuideWhite = 0xffffff;

// Entry 0 is used for the cue ball and out-of-range balls, entries 1 to 7 for balls 1 to 7 and for
// 9 to 15 (by ball - 8), and entry 8 for the 8 ball.
constexpr uint32_t kBallColours[9] = {0xffffee, 0xfcf904, 0x046eff, 0xfc020e, 0xca01fe,
                                      0xfe7e01, 0x3adf25, 0xca8247, 0x2b2b2b};

// Line types and jaws all count as cushions when the first contact is judged.
bool isCushion(uint32_t type) {
  return type == PhysicalObject::kLine || type == PhysicalObject::kLineB || type == PhysicalObject::kLineC ||
         type == PhysicalObject::kJaw;
}

}  // namespace

uint32_t guideBallColour(const cGame& game, int32_t ball) {
  if (ball <= 0 || ball > 15) return kBallColours[0];
  if (ball == 8) return kBallColours[8];
  // UK rules give two groups of one colour each: balls below 8 one colour, balls above 8 the
  // other.
  if (game.match.ruleSet == k_ruleSetUK) return ball < 8 ? 0xfc020e : 0xfcf904;
  // Ball 11, for example, uses kBallColours[3].
  return kBallColours[ball > 8 ? ball - 8 : ball];
}

void computeAimGuide(cGame& game) {
  AimGuide& guide = game.table.guide;
  ShotRecord& shot = WorldWrite::world(game).shot;
  PhysicalObject* cue = game.world.cueBall;
  // Results are cleared and the aim-change flag dropped before the early return, so a zero aim or
  // a missing shadow leaves pointWords at 0 and paintAimGuide draws nothing.
  guide.hasContact = 0;
  guide.firstContactType = 0;
  guide.objectBall = -1;
  guide.pointWords = 0;
  shot.clearAimChanged();
  if (!cue || !cue->shadow || (shot.aim.x == 0 && shot.aim.y == 0)) return;
  guide.previewRuns += 1;
  const int32_t ox = game.table.panelX, oy = game.world.originY;
  guide.originX = ox;
  guide.originY = oy;
  // Q14 world positions become pixels by a shift of 14; y is flipped because screen y grows
  // downwards.
  auto screen = [ox, oy](const Vector2& p, int32_t& x, int32_t& y) {
    x = (p.x >> 14) + ox;
    y = oy - (p.y >> 14);
  };
  const int32_t item = std::clamp(game.career.equippedLevel[0], 0, 5);
  const int32_t length = kGuideLengths[item] * 70 / 100;

  // The preview runs on the shadow copies, refreshed from the balls before the shadow cue ball is
  // struck.
  copyBallsToShadows(game);
  PhysicalObject& s = *cue->shadow;
  strikeCueBall(game, &s, true);
  screen(s.position, guide.points[0], guide.points[1]);
  guide.pointWords = 2;
  int32_t nudgeX = 0, nudgeY = 0;
  bool found = false;
  // The bound on pointWords keeps room to append one more x,y pair; kMaxSteps caps the simulation
  // even when the ball keeps moving.
  for (int32_t step = 0; shot.previewFlag && !found && guide.pointWords < 2 * AimGuide::kMaxPoints - 2; ++step) {
    if (step >= AimGuide::kMaxSteps) break;
    int32_t x, y;
    screen(s.position, x, y);
    const int32_t lx = guide.points[guide.pointWords - 2], ly = guide.points[guide.pointWords - 1];
    // A point is kept only once it is at least sqrt(17) pixels from the last one: a move of (3,3)
    // gives 18 and is kept, while (4,0) gives 16 and is skipped.
    if ((x - lx) * (x - lx) + (y - ly) * (y - ly) >= 17) {
      guide.points[guide.pointWords++] = x;
      guide.points[guide.pointWords++] = y;
    }
    // A ball at rest has gone as far as the guide shows.
    if (!s.isMoving() && s.airTime == 0) break;
    const int32_t left = previewStep(game, game.world.shadowHead, PhysicsWorld::kPreviewSlice, true);
    PhysicalObject* a = game.world.currentPair[0];
    PhysicalObject* b = game.world.currentPair[1];
    // A negative step result or a pair without the shadow cue ball gives no contact for it.
    PhysicalObject* other = left < 0 ? nullptr : a == &s ? b : b == &s ? a : nullptr;
    if (!other) {
      // Dropped into a pocket without a contact of its own: that is where it ends.
      if (s.pocketed) {
        guide.firstContactType = PhysicalObject::kPocket;
        break;
      }
      continue;
    }
    guide.firstContactType = other->type;
    if (other->type == PhysicalObject::kBall) {
      // The object ball's line: where it leaves the contact.
      guide.objectBall = other->identity;
      Vector2 d = other->direction;
      d.normalise();
      screen(other->position, guide.objectX, guide.objectY);
      guide.objectEndX = guide.objectX + static_cast<int32_t>((int64_t{d.x} * length) >> 14);
      guide.objectEndY = guide.objectY - static_cast<int32_t>((int64_t{d.y} * length) >> 14);
      int32_t cx, cy;
      screen(s.position, cx, cy);
      // The ghost ball is nudged one pixel towards the cue side of the object ball on each axis,
      // so when cx > objectX, nudgeX is 1.
      nudgeX = cx > guide.objectX ? 1 : cx < guide.objectX ? -1 : 0;
      nudgeY = cy > guide.objectY ? 1 : cy < guide.objectY ? -1 : 0;
    }
    // Only a ball or a cushion ends the search as a contact; any other first contact stops the
    // search, with its type recorded and hasContact still 0.
    if (other->type == PhysicalObject::kBall || isCushion(other->type)) {
      shot.setCushionFirst(isCushion(other->type));
      guide.hasContact = 1;
      found = true;
    } else {
      break;
    }
  }
  shot.endPreview();
  screen(s.position, guide.ghostX, guide.ghostY);
  guide.ghostX += nudgeX;
  guide.ghostY += nudgeY;
  // A shadow moving at 1.0 or less gets a tail of zero length, ending at the ghost ball.
  if (s.speed <= kSlowShadow) {
    guide.cueEndX = guide.ghostX;
    guide.cueEndY = guide.ghostY;
  } else {
    Vector2 d = s.direction;
    d.normalise();
    guide.cueEndX = guide.ghostX + static_cast<int32_t>((int64_t{d.x} * length) >> 14);
    guide.cueEndY = guide.ghostY - static_cast<int32_t>((int64_t{d.y} * length) >> 14);
  }
}

void paintAimGuide(cGame& game, Graphics* g) {
  const ShotRecord& shot = game.world.shot;
  PhysicalObject* cue = game.world.cueBall;
  // Masse is recomputed on every paint; otherwise the guide is recomputed only when the aim has
  // changed.
  if (shot.aimChanged || shot.masse) computeAimGuide(game);
  if (!g || !cue || game.table.guide.pointWords < 2) return;
  const AimGuide& guide = game.table.guide;
  const int32_t ox = game.table.panelX, oy = game.world.originY;
  // The points were taken where the view stood then; it may have slid since.
  const int32_t sx = ox - guide.originX, sy = oy - guide.originY;
  const int32_t cx = (cue->position.x >> 14) + ox, cy = oy - (cue->position.y >> 14);
  const int32_t ghostX = guide.ghostX + sx, ghostY = guide.ghostY + sy;
  // Guide lines are clipped to the table's playing area, relative to the panel.
  g->setClip(ox + 17, oy + 20, 135, 262);
  if (!shot.masse) {
    drawGuideLineSolid(game, g, cx, cy, ghostX, ghostY, kGuideWhite);
  } else if (shot.jumpShot) {
    drawGuideLine(game, g, cx, cy, ghostX, ghostY, kGuideWhite, false);
    g->setClip(ox + 17, oy + 20, 135, 262);
  } else {
    // A masse shot without a jump follows the recorded curved path, one segment per stored pair.
    for (int32_t i = 2; i + 1 < guide.pointWords; i += 2)
      drawSmoothLine(game, g, guide.points[i - 2] + sx, guide.points[i - 1] + sy, guide.points[i] + sx,
                     guide.points[i + 1] + sy, kGuideWhite);
  }
  PhysicalObject* shadow = cue->shadow;
  if (guide.firstContactType != 0) {
    if (guide.hasContact) {
      drawGuideLineSolid(game, g, ghostX, ghostY, guide.cueEndX + sx, guide.cueEndY + sy, kGuideWhite);
      // The object ball's line is drawn only for an identity above zero, pulsing between its ball
      // colour and white.
      if (guide.objectBall > 0)
        drawGuideLineSolid(game, g, guide.objectX + sx, guide.objectY + sy, guide.objectEndX + sx,
                           guide.objectEndY + sy,
                           pulseColour(game, 64, guideBallColour(game, guide.objectBall), kGuideWhite));
      // The clip is reset before the ghost circle, so the circle is drawn unclipped.
      game.resetClip(g);
      drawSmoothCircle(game, g, ghostX, ghostY, 4, kGuideWhite);
    } else if (shadow) {
      shadow->stopRolling();
    }
  }
  game.resetClip(g);
  if (shadow) shadow->stopRolling();
}

void drawGuideLine(cGame& game, Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb, bool solid) {
  if (!g || (x1 == x2 && y1 == y2)) return;
  // The difference is scaled up before normalising; d then holds a Q14 unit vector.
  Vector2 d{(x2 - x1) * 2048, (y2 - y1) * 2048};
  d.normalise();
  // Dividing the pixel difference, shifted by 28, by a Q14 component gives the length in Q14: 10
  // pixels across gives (10 << 28) / 16384 = 163840, which is 10.0.
  const int64_t length = d.x != 0 ? (int64_t{x2 - x1} << 28) / d.x : (int64_t{y2 - y1} << 28) / d.y;  // Q14
  if (solid) {
    // A Q14 unit times a Q14 distance is Q28, so the shift of 28 gives whole pixels.
    const int32_t ax = x1 + static_cast<int32_t>((int64_t{d.x} * kEndPull) >> 28);
    const int32_t ay = y1 + static_cast<int32_t>((int64_t{d.y} * kEndPull) >> 28);
    const int32_t bx = x2 - static_cast<int32_t>((int64_t{d.x} * kEndPull) >> 28);
    const int32_t by = y2 - static_cast<int32_t>((int64_t{d.y} * kEndPull) >> 28);
    drawSmoothLineAlpha(game, g, ax, ay, bx, by, rgb, 255, 255);
    return;
  }
  ASprite* dots = game.loading.matchBanks[k_matchBankGuideDots];
  if (!dots) return;
  // A 40-pixel line gives 4 steps of 9, less one, so dots at 9, 18 and 27 pixels; any line shorter
  // than 18 pixels draws none.
  const int64_t n = length / kDotStep - 1;
  if (n <= 0) return;
  // The dots lie along d, turned with it (the table's angle is upwards).
  const Q14 angle = 0x5a0000 - atan2Degrees(d.x, d.y);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t along = (i + 1) * kDotStep;
    const int32_t x = x1 + static_cast<int32_t>((along * d.x) >> 28);
    const int32_t y = y1 + static_cast<int32_t>((along * d.y) >> 28);
    // The dots sweep one full turn of a Q14 degree angle along the line; with n = 4, i = 1 gives
    // 90 degrees.
    const Q14 a = static_cast<Q14>(i * 360 * 16384 / n);
    // A sine of 1.0 gives 5 before the clamp; the negative half of the wave clamps to frame 0.
    const int32_t frame = std::clamp((sinDegrees(a) * 5) >> 14, 0, k_guideDotFrames - 1);
    paintRotatedFrame(game, g, dots, dots->getFrameModuleIndex(frame, 0), x, y, angle, false);
  }
}
