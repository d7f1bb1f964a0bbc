/*
 * Keeps the shot's aim, cue-tip point and power gauge in Q14 fixed point, and logs the contacts
 * made during a shot. Every turn of the aim ends in rotateAim, which drops the chosen target and
 * raises aimChanged; aimAlong builds a unit vector and then turns it by zero to get that same
 * marking. renormalise divides by an exact integer root, while limitLength divides by
 * Vector2::length. The gauge swings back and forth between 0 and kFullGauge.
 */
#include "game/Korvane/PhysicalObject/ShotRecord.h"

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "zul/3d/Angles.h"
#include "zul/lm/Q14.h"

void ShotRecord::rotateAim(Q14 angle) {
  const Q14 c = cosDegrees(angle), s = sinDegrees(angle);
  // Both parts are copied first so the new y is built from the old x, not from the x just written.
  const Q14 x = aim.x, y = aim.y;
  aim.x = wrapSub(q14Mul(x, c), q14Mul(y, s));
  aim.y = wrapAdd(q14Mul(x, s), q14Mul(y, c));
  chosenTarget = -1;
  aimChanged = 1;
}

void ShotRecord::aimAlong(int32_t dx, int32_t dy) {
  // Whole units become Q14 before scaling, e.g. (3, 4) gives (49152, 65536), root 81920, unit
  // (9830, 13107).
  aim.set(dx * 16384, dy * 16384);
  renormalise(aim);
  rotateAim(0);
}

void ShotRecord::moveEnglishPoint(Q14 dx, Q14 dy) {
  englishPoint.x = wrapAdd(englishPoint.x, dx);
  englishPoint.y = wrapAdd(englishPoint.y, dy);
  // Clamping after both moves keeps the direction, so a move past the edge lands on the rim.
  limitLength(englishPoint, kTipRadius);
  aimChanged = 1;
}

int64_t ShotRecord::swungGauge(int32_t rate, int32_t frameMs) const {
  // The multiply comes before /100 and 8400/100 is exact, so for example rate 100 and 25 ms give
  // 8400·25 >> 10 = 205; a negative frame length counts as 0.
  const int64_t step = (int64_t{rate} * 8400 / 100 * (frameMs > 0 ? frameMs : 0)) >> 10;
  return powerGauge + ((int64_t{powerDirection} * step) >> 14);
}

void ShotRecord::swingGauge(int32_t rate, int32_t frameMs) {
  const int64_t gauge = swungGauge(rate, frameMs);
  // An overshoot stops exactly at the bound and reverses the direction; it is not reflected back,
  // e.g. 17300 + 205 clamps to 17384.
  if (gauge > kFullGauge) {
    powerGauge = kFullGauge;
    powerDirection = -kQ14One;
  } else if (gauge < 0) {
    powerGauge = 0;
    powerDirection = kQ14One;
  } else {
    powerGauge = static_cast<Q14>(gauge);
  }
}

void ShotRecord::renormalise(Vector2& v) {
  // Each square fits in int64, but two squares near 2^62 can pass the signed limit, so the sum is
  // unsigned.
  const uint64_t sq = static_cast<uint64_t>(int64_t{v.x} * v.x) + static_cast<uint64_t>(int64_t{v.y} * v.y);
  // A zero vector has no direction and is left unchanged.
  if (sq == 0) return;
  const uint64_t r = isqrt64(sq);
  if (r == 0) return;
  v.x = static_cast<Q14>(int64_t{v.x} * 16384 / static_cast<int64_t>(r));
  v.y = static_cast<Q14>(int64_t{v.y} * 16384 / static_cast<int64_t>(r));
}

void ShotRecord::limitLength(Vector2& v, Q14 to) {
  const Q14 l = v.length();
  // A vector at or under the limit is untouched, which is why l is never zero when it divides
  // below.
  if (l <= to) return;
  v.x = static_cast<Q14>(int64_t{v.x} * to / l);
  v.y = static_cast<Q14>(int64_t{v.y} * to / l);
}

void ShotRecord::recordEvent(PhysicalObject* a, PhysicalObject* b) {
  const bool kept = b && (b->type == PhysicalObject::kPocket || b->type == PhysicalObject::kOffTable ||
                          b->type == PhysicalObject::kLanding);
  // Ordinary contacts stop at 200 and pocket, off-table or landing events at 248, so outcomes are
  // still logged once contacts have filled the list.
  if (eventCount >= (kept ? kMaxEvents + kReservedEvents : kMaxEvents)) return;
  // Only an immediate repeat of the same ordered pair is dropped; (b, a) after (a, b) is kept.
  if (eventCount > 0 && events[eventCount - 1].first == a && events[eventCount - 1].second == b) return;
  events[eventCount++] = {a, b};
}

void ShotRecord::clearShotCounters() {
  strikeWord = 0;
  for (int32_t& w : strikeRun) w = 0;
  strikeBytes[0] = strikeBytes[1] = 0;
}
