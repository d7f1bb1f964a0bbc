// The stroke into the rack, the one stroke struck at a standing rack. Balls
// of a rack touch, or all but touch, and a stroke resolved a contact at a
// time would run through them as through an ideal chain: the outcome would
// hang on the order in which simultaneous contacts are taken, not on the
// rack. Here the stroke is played out as what it is, a short press of every
// ball against its neighbours: each pair is a stiff spring that only pushes
// (a lone pair stays pressed for kContactTime and parts as fast as it met),
// the balls move while they press, so that a pair meets only when its own
// gap has closed and the rack's small random shift decides the break, and
// the balls of the rack grip each other against sliding with a share of the
// push. The striker meets the rack without grip. The event runs in short
// substeps until no pair presses and none is about to, then hands the balls
// back to the step; every later contact is a pair's own.
//
// The rack is laid out in whole units, which cannot hold balls exactly
// touching: two resting balls whose places as laid out (their start
// positions) are near neighbours touch at their distance as laid out, less
// what the shift closed, never closer than touching.
#include <algorithm>

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"

namespace {

constexpr int32_t kMembers = PhysicsWorld::kBallSlots;
constexpr int32_t kPairs = kMembers * (kMembers - 1) / 2;

// Positions in Q32 table units, velocities in Q32 units per time unit.
constexpr int32_t kToEvent = 18;  // Q14 -> Q32
constexpr int64_t kUnit = int64_t{1} << 32;
// 16 substeps a time unit.
constexpr int32_t kSubstepShift = 4;
constexpr int32_t kSubsteps = 1 << kSubstepShift;
// Longer than any rack takes; a guard only.
constexpr int32_t kMaxSubsteps = 1024 * kSubsteps;

// A lone pair stays pressed for 1.5 time units: omega = pi / 1.5 for the
// pair, and each ball takes half of the pair's spring, k = omega^2 / 2. The
// push per substep and unit of press, in 1/65536.
constexpr double kPi = 3.14159265358979323846;
constexpr double kContactTime = 1.5;
constexpr int64_t kPush =
    static_cast<int64_t>((kPi / kContactTime) * (kPi / kContactTime) / 2 / kSubsteps * 65536 + 0.5);
// A pair still closes within this many time units of touching: the event
// goes on (in halves: 3 = 1.5 time units).
constexpr int64_t kSoonHalves = 3;
// The grip of two rack balls against sliding, a fifth of the push.
constexpr int64_t kGrip = 65536 / 5;
// Near neighbours as laid out: within 1.5 of touching.
constexpr int64_t kNeighbourReach = 3 * kUnit / 2;
// Pairs farther apart than touching plus this are not looked at closely.
constexpr int64_t kLookReach = kUnit;
// The margin of the gathered pairs.
constexpr int64_t kSkin = 2 * kUnit;

int64_t toEvent(Q14 v) { return static_cast<int64_t>(v) * (int64_t{1} << kToEvent); }
Q14 fromEvent(int64_t v) { return static_cast<Q14>((v + (int64_t{1} << (kToEvent - 1))) >> kToEvent); }
int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }
// Distance of a Q32 offset, in Q24.
int64_t length24(int64_t dx, int64_t dy) {
  const int64_t x = dx >> 8, y = dy >> 8;
  return static_cast<int64_t>(isqrt64(static_cast<uint64_t>(x * x + y * y)));
}

bool takesPart(const PhysicalObject& o) { return o.type == PhysicalObject::kBall && !o.pocketed && o.airTime == 0; }

struct Pair {
  int32_t i, j;
  int64_t touch;  // Q32 distance at which the pair touches
  bool grips;
  int32_t met;  // the substep it first pressed in; -1 while it has not
};

// How far a ball at (x, y) may go before a cushion line, jaw point or
// pocket could come within its reach (a safe underestimate), Q32.
int64_t roomAt(const PhysicsWorld& w, int64_t x, int64_t y) {
  int64_t room = INT64_MAX;
  auto boxDistance = [&](Q14 ax, Q14 ay, Q14 bx, Q14 by) {
    const int64_t x0 = toEvent(std::min(ax, bx)), x1 = toEvent(std::max(ax, bx));
    const int64_t y0 = toEvent(std::min(ay, by)), y1 = toEvent(std::max(ay, by));
    const int64_t dx = x < x0 ? x0 - x : x > x1 ? x - x1 : 0;
    const int64_t dy = y < y0 ? y0 - y : y > y1 ? y - y1 : 0;
    return std::max(dx, dy);
  };
  for (const PhysicalObject* l : w.lines)
    if (l)
      room = std::min(room,
                      boxDistance(l->pointA.x, l->pointA.y, l->pointB.x, l->pointB.y) - toEvent(measures::kBallRadius));
  for (const PhysicalObject* j : w.jaws)
    if (j)
      room = std::min(room, boxDistance(j->position.x, j->position.y, j->position.x, j->position.y) -
                                toEvent(measures::kBallRadius));
  for (const PhysicalObject* p = w.pocketHead; p; p = p->next)
    room = std::min(room, boxDistance(p->position.x, p->position.y, p->position.x, p->position.y) -
                              toEvent(measures::kCaptureRadius));
  return room - kUnit / 2;
}

}  // namespace

bool PhysicsWorld::clusterContact(PhysicalObject* list, PhysicalObject& a, PhysicalObject& b, uint32_t& changed,
                                  int32_t& elapsed) {
  changed = 0;
  elapsed = 0;
  if (!rackStroke || !takesPart(a) || !takesPart(b) || a.isMoving() == b.isMoving()) return false;
  PhysicalObject& mover = a.isMoving() ? a : b;
  PhysicalObject& struck = a.isMoving() ? b : a;
  for (const PhysicalObject* o = list; o; o = o->next)
    if (o != &mover && o->type == PhysicalObject::kBall && !o->pocketed && (o->isMoving() || o->airTime != 0))
      return false;

  PhysicalObject* m[kMembers];
  int32_t n = 0;
  for (PhysicalObject* o = list; o && n < kMembers; o = o->next)
    if (takesPart(*o)) m[n++] = o;
  if (n < 3) return false;

  int64_t x[kMembers], y[kMembers], x0[kMembers], y0[kMembers], vx[kMembers], vy[kMembers], room[kMembers];
  Vector2 v0[kMembers];
  for (int32_t i = 0; i < n; ++i) {
    x[i] = x0[i] = toEvent(m[i]->position.x);
    y[i] = y0[i] = toEvent(m[i]->position.y);
    v0[i] = m[i]->velocity();
    vx[i] = int64_t{v0[i].x} * 256;  // Q14 per 1024 time units is Q24 per time unit
    vy[i] = int64_t{v0[i].y} * 256;
    room[i] = roomAt(*this, x[i], y[i]);
  }

  // A ball's place as laid out is its start position; a shadow's, its ball's.
  auto laidOut = [&](const PhysicalObject* o) -> const Vector2& {
    const PhysicalObject* ball = o->identity >= 0 && o->identity < kBallSlots ? balls[o->identity] : nullptr;
    return ball ? ball->pointA : o->pointA;
  };
  const int64_t touching = toEvent(measures::kBallDiameter);
  Pair pairs[kPairs];
  int32_t count = 0, stroke = -1;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      const bool withMover = m[i] == &mover || m[j] == &mover;
      int64_t touch = touching;
      if (!withMover) {
        const Vector2 &pi = laidOut(m[i]), &pj = laidOut(m[j]);
        const int64_t laid = length24(toEvent(pj.x) - toEvent(pi.x), toEvent(pj.y) - toEvent(pi.y)) << 8;
        if (laid > touching && laid <= touching + kNeighbourReach)
          touch = std::max(touching, std::min(laid, length24(x[j] - x[i], y[j] - y[i]) << 8));
      }
      if (withMover && (m[i] == &struck || m[j] == &struck)) stroke = count;
      pairs[count++] = {i, j, touch, !withMover, -1};
    }
  if (stroke < 0) return false;
  {
    const Pair& p = pairs[stroke];
    const int64_t dx = x[p.j] - x[p.i], dy = y[p.j] - y[p.i];
    if ((vx[p.i] - vx[p.j]) / 256 * (dx >> 8) + (vy[p.i] - vy[p.j]) / 256 * (dy >> 8) <= 0) return false;
  }

  // The pairs near enough to matter, gathered again whenever a ball has
  // moved half the skin since: a pair left out cannot come within reach.
  int32_t near[kPairs];
  int32_t nearCount = 0;
  int64_t gx[kMembers], gy[kMembers];
  auto gather = [&] {
    nearCount = 0;
    for (int32_t k = 0; k < count; ++k) {
      const Pair& p = pairs[k];
      const int64_t reach = p.touch + kLookReach + kSkin;
      if (magnitude(x[p.j] - x[p.i]) <= reach && magnitude(y[p.j] - y[p.i]) <= reach) near[nearCount++] = k;
    }
    std::copy(x, x + n, gx);
    std::copy(y, y + n, gy);
  };
  gather();

  int64_t dvx[kMembers], dvy[kMembers];
  int32_t steps = 0;
  bool roomLeft = true;
  for (; steps < kMaxSubsteps; ++steps) {
    std::fill(dvx, dvx + n, 0);
    std::fill(dvy, dvy + n, 0);
    bool busy = false, overlapping = false;
    for (int32_t q = 0; q < nearCount; ++q) {
      Pair& p = pairs[near[q]];
      const int64_t dx = (x[p.j] - x[p.i]) >> 8, dy = (y[p.j] - y[p.i]) >> 8;  // Q24
      const int64_t d2 = dx * dx + dy * dy;                                    // Q48
      const int64_t touch = p.touch >> 8;
      const int64_t t2 = touch * touch;
      const int64_t rvx = vx[p.i] - vx[p.j], rvy = vy[p.i] - vy[p.j];
      if (d2 >= t2) {
        // Apart: still part of the event when closing so fast that the gap,
        // (d^2 - t^2) / 2t near touching, closes within kSoonHalves / 2.
        const int64_t closingTimesDist = ((rvx >> 4) * dx + (rvy >> 4) * dy) >> 4;  // Q48 per time unit
        if (closingTimesDist > 0 && d2 - t2 < closingTimesDist * kSoonHalves) busy = true;
        continue;
      }
      const int64_t dist = static_cast<int64_t>(isqrt64(static_cast<uint64_t>(d2)));
      if (dist == 0) continue;
      busy = true;
      overlapping |= dist < (touching >> 8);
      if (p.met < 0) p.met = steps;
      // The unit normal from i to j, Q20.
      const int64_t inverse = (int64_t{1} << 44) / dist;
      const int64_t nx = (dx * inverse) >> 24, ny = (dy * inverse) >> 24;
      const int64_t push = (kPush * (touch - dist)) >> 8;  // Q32 per time unit
      int64_t rub = 0;
      if (p.grips) {
        const int64_t slide = (rvy * nx - rvx * ny) >> 20;  // along (-ny, nx)
        rub = std::min((push * kGrip) >> 16, magnitude(slide) / 2);
        if (slide < 0) rub = -rub;
      }
      const int64_t fx = (push * nx - rub * ny) >> 20, fy = (push * ny + rub * nx) >> 20;
      dvx[p.i] -= fx;
      dvy[p.i] -= fy;
      dvx[p.j] += fx;
      dvy[p.j] += fy;
    }
    // Done when nothing presses, or when a ball nears a cushion or pocket
    // and no two balls overlap.
    if ((!busy && steps > 0) || (!roomLeft && !overlapping)) break;
    bool regather = false;
    for (int32_t i = 0; i < n; ++i) {
      vx[i] += dvx[i];
      vy[i] += dvy[i];
      x[i] += vx[i] >> kSubstepShift;
      y[i] += vy[i] >> kSubstepShift;
      if (std::max(magnitude(x[i] - x0[i]), magnitude(y[i] - y0[i])) >= room[i]) roomLeft = false;
      regather |= std::max(magnitude(x[i] - gx[i]), magnitude(y[i] - gy[i])) * 2 >= kSkin;
    }
    if (regather) gather();
  }
  elapsed = (steps + kSubsteps - 1) >> kSubstepShift;

  // The game's handler hears the stroke's pair, then every other pair that
  // pressed, in the order they did.
  int32_t order[kPairs];
  int32_t pressed = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (pairs[k].met < 0 || k == stroke) continue;
    int32_t at = pressed++;
    for (; at > 0 && pairs[order[at - 1]].met > pairs[k].met; --at) order[at] = order[at - 1];
    order[at] = k;
  }
  hook().onContact(&a, &b);
  for (int32_t k = 0; k < pressed; ++k) hook().onContact(m[pairs[order[k]].i], m[pairs[order[k]].j]);

  // Back in table units, with never more energy than before.
  Vector2 v[kMembers];
  int64_t before = 0, after = 0;
  for (int32_t i = 0; i < n; ++i) {
    before += ((int64_t{v0[i].x} * v0[i].x) >> 14) + ((int64_t{v0[i].y} * v0[i].y) >> 14);
    v[i].set(static_cast<Q14>(vx[i] / 256), static_cast<Q14>(vy[i] / 256));
    after += ((int64_t{v[i].x} * v[i].x) >> 14) + ((int64_t{v[i].y} * v[i].y) >> 14);
  }
  // The share of every velocity kept: the root of before / after, rounded
  // down until it keeps no more than before.
  Q14 keep = kQ14One;
  if (after > before) {
    keep =
        static_cast<Q14>(isqrt64(static_cast<uint64_t>(before) * (uint64_t{1} << 28) / static_cast<uint64_t>(after)));
    while (keep > 0 && ((((after * keep) >> 14) * keep) >> 14) > before) --keep;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (keep != kQ14One) v[i].set(q14MulToZero(v[i].x, keep), q14MulToZero(v[i].y, keep));
    const Vector2 p(fromEvent(x[i]), fromEvent(y[i]));
    const bool same = p.x == m[i]->position.x && p.y == m[i]->position.y && v[i].x == v0[i].x && v[i].y == v0[i].y;
    m[i]->position = p;
    m[i]->setVelocity(v[i]);
    if (!same && m[i]->identity >= 0 && m[i]->identity < 32) changed |= 1u << m[i]->identity;
  }
  for (int32_t i = 0; i < n; ++i) separate(list, *m[i]);
  return true;
}
