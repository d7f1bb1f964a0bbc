// The strike: the shot's aim, cue-tip point, masse and power turned into the
// ball's speed, direction, spin, side kick and jump; and the previews on the
// shadows that ask where a struck cue ball goes first.
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"

namespace {

constexpr Q14 kPreviewPower = ShotRecord::kFullGauge / 2;
constexpr Q14 kSpeedPerPower = 0x4b0000;   // 300.0
constexpr Q14 kJumpThreshold = 0x2666;     // 0.6 percent
constexpr Q14 kJumpCentre = 0x40000;       // 4.0: within 2.0 of the centre
constexpr Q14 kTopSpinLimit = -0x18000;    // -6.0
constexpr Q14 kSpinScale = 0x340000;       // 208.0
constexpr Q14 kMasseCurve = -0x3333;       // -0.8
constexpr Q14 kMasseSide = 0x1000;         // 0.25
constexpr Q14 kShadowFullSpeed = 8192000;  // 500.0
constexpr int32_t kPreviewSteps = 15000;   // 3,000 frames of 50

}  // namespace

// Power is the gauge reading scaled by maxPower percent, and full is the top of the gauge scaled
// the same way. A preview sets both to half the gauge, so a preview always strikes at 100 percent
// of its own full.
void PhysicsWorld::strikeCueBall(PhysicalObject& ball, bool preview, int32_t maxPower, bool cushionFirst) {
  shot.sideSpinFlag = 0;
  shot.previewFlag = preview ? 1 : 0;
  rackStroke = rackStanding;
  int32_t full = static_cast<int32_t>(int64_t{maxPower} * ShotRecord::kFullGauge / 100);
  int32_t power = static_cast<int32_t>(int64_t{shot.powerGauge} * maxPower / 100);
  if (preview) full = power = kPreviewPower;

  // Unit to the last bit: a long direction would carry more speed than the stroke gave.
  shot.aim.normalisePrecise();
  const Vector2 aim = shot.aim;
  ball.direction = aim;
  ball.speed = q14Mul(power, kSpeedPerPower);
  ball.spin.set(0, 0);
  ball.sideKick = 0;
  ball.airTime = ball.airPhase = 0;
  ball.advanced = 1;
  shot.jumpShot = 0;

  const Vector2& tip = shot.englishPoint;
  const int64_t tipSquared = ((int64_t{tip.x} * tip.x) >> 14) + ((int64_t{tip.y} * tip.y) >> 14);
  // A jump needs masse, the tip within 2.0 of the centre and power at least 0.6 of full, with the
  // ratio taken in Q14. The full > 0 test keeps both divisions off zero.
  if (shot.masse && tipSquared <= kJumpCentre && full > 0 &&
      q14Div(static_cast<Q14>(int64_t{power} * 100), full) >= kJumpThreshold) {
    const int32_t percent = static_cast<int32_t>(int64_t{power} * 100 / full);
    // 9830 equals kJumpThreshold. For example, percent 50 gives 819200 - 9830 = 809370, then >> 14
    // gives 49, then 49 * 1000 / 99 gives 494, so airPhase is 164. A preview at 100 percent gives
    // 99, so airTime is 1000.
    const int32_t first = static_cast<int32_t>(((int64_t{percent} * 16384 - 9830) >> 14) * 1000 / 99);
    ball.airTime = first;
    ball.airPhase = first / 3;
    shot.jumpShot = 1;
  } else {
    // The draw flag follows only the real cue ball; a shadow struck for a preview leaves it alone.
    if (&ball == cueBall) shot.drawFlag = tip.y > 0 ? 1 : 0;
    // The tip is held at -6.0 from below.
    const Q14 ey = tip.y < -0x17fff ? kTopSpinLimit : tip.y;
    const Q14 sx = q14Div(tip.x, ShotRecord::kTipRadius);
    Q14 sy = q14Div(wrapNeg(ey), ShotRecord::kTipRadius);
    // When the cushion comes first, the forward and back spin is dropped and only the side
    // component is kept.
    if (cushionFirst) sy = 0;
    // A strong screw with little side, under masse, has its spin scaled by power read as a Q14
    // fraction.
    if (shot.masse && sy < kMasseCurve && absQ14(sx) <= kMasseSide) sy = static_cast<Q14>(int64_t{sy} * power / 16384);
    Vector2 spin = aim;
    spin.scale(q14Mul(sy, kSpinScale));
    // Without masse, the spin along the aim grows with power and side English becomes a separate
    // sideKick. With masse, side is a sideways spin taken off the aim's perpendicular.
    if (!shot.masse) {
      spin.scale(power);
      ball.sideKick = q14Mul(power, sx);
    } else {
      shot.sideSpinFlag = tip.x != 0 ? 1 : 0;
      Vector2 p = aim;
      p.rotate90();
      p.scale(q14Mul(sx, kSpinScale));
      spin.subtractInPlace(p);
    }
    ball.spin = spin;
  }
  shot.clearShotCounters();
}

bool PhysicsWorld::isFirstContactCushion() {
  // Without a cue-ball shadow there is nothing to preview, so the answer is false.
  if (!cueBall || !cueBall->shadow) return false;
  // QuietRun clears hooks and random for the preview and restores them, the masks and the current
  // pair when it ends.
  const QuietRun quiet(*this);
  copyBallsToShadows();
  PhysicalObject& s = *cueBall->shadow;
  // strikeCueBall rewrites shot fields, so the record is kept here and put back after the preview.
  const ShotRecord kept = shot;
  strikeCueBall(s, true, 100, shot.cushionFirst);
  bool cushion = false;
  for (int32_t i = 0; i < kPreviewSteps; ++i) {
    // The loop stops when the shadow is pocketed, or when it is still and not in the air; in that
    // case no contact was found and the answer stays false.
    if (s.pocketed || (!s.isMoving() && s.airTime == 0)) break;
    if (previewStep(shadowHead, kPreviewSlice, true) < 0) continue;
    // Only a contact that involves the cue shadow decides the answer; contacts between other
    // shadows are passed over.
    PhysicalObject* other = currentPair[0] == &s ? currentPair[1] : currentPair[1] == &s ? currentPair[0] : nullptr;
    if (!other) continue;
    cushion = other->type == PhysicalObject::kLine || other->type == PhysicalObject::kJaw;
    break;
  }
  shot = kept;
  // The shadows are copied from the balls again, undoing the moves the preview made.
  copyBallsToShadows();
  return cushion;
}

void PhysicsWorld::setShadowFullSpeed() {
  if (!cueBall || !cueBall->shadow) return;
  PhysicalObject& s = *cueBall->shadow;
  s.spin.set(0, 0);
  s.airTime = s.airPhase = 0;
  // A stopped shadow stays stopped.
  if (s.speed != 0) s.speed = kShadowFullSpeed;
}

bool PhysicsWorld::aimReachesBall(int32_t n) {
  if (n < 0 || n >= kBallSlots || !balls[n] || !cueBall || !cueBall->shadow || !balls[n]->shadow) return false;
  copyBallsToShadows();
  PhysicalObject* s = cueBall->shadow;
  PhysicalObject* target = balls[n]->shadow;
  strikeCueBall(*s, true, 100, shot.cushionFirst);
  findEarliestContact(shadowHead, kSearchHorizon, true, true, false);
  // The result is true only when the earliest pair found is the cue shadow and the target's
  // shadow, in either order.
  return (currentPair[0] == s && currentPair[1] == target) || (currentPair[0] == target && currentPair[1] == s);
}
