// The stroke into the rack, the one stroke struck at a standing rack. A ball
// rolling into a resting ball that has resting neighbours near it, while
// every other ball rests, drives the whole cluster at once: resolved a pair
// at a time, a stroke through balls a hair apart runs down the lines of the
// rack as through an ideal chain and only the balls at the far ends move,
// while the same balls exactly touching share it, so the break would swing
// on a gap nobody can see. Here the struck ball and every resting ball it
// reaches through pairs closer than kReach count as touching, and the stroke
// runs through them as through balls pressed into each other: each pair a
// stiff spring that only pushes, damped so that a lone pair keeps 0.8 of the
// speed it closes with, and gripping its neighbour against sliding with a
// third of its push. It is played out on the velocities alone, the
// positions staying as they are, in small slices until no pair presses; a
// pair that has parted and closes again meets later as a pair of its own.
// The striker then keeps 7/10 of what it carries back along the stroke: a
// break is struck low enough to check the cue ball's rebound off the
// pressed rack. Every other contact, and every contact of a later stroke,
// is a pair's own.
//
// The damping, the grip and the striker's share are the break's tunables:
// with them the rack's wings leave toward the top pockets from the foot
// spot and within a few units of it, and the cue ball stays on the table.
#include <algorithm>

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"

namespace {

constexpr int64_t kReach = measures::squared(measures::kBallDiameter + measures::q(4.0));  // a gap of 4.0
constexpr int32_t kMembers = PhysicsWorld::kBallSlots;
constexpr int32_t kPairs = kMembers * (kMembers - 1) / 2;
// The event is played in units of the stroke's closing speed, so that a soft
// stroke and a hard one spread the rack alike and alike finely.
constexpr int64_t kUnit = int64_t{1} << 24;
// A lone pair's push per slice, in 1/65536 of its press and of its closing
// speed: the press (closing speed x slices) of a lone pair rises and falls in
// about 20 slices, and the damping keeps 0.8 of the closing speed.
constexpr int64_t kStiffness = 808;
constexpr int64_t kDamping = 800;
constexpr int64_t kGrip = 320;  // per mille of the push, against sliding
// Of what the striker carries back along the stroke, in tenths.
constexpr int64_t kStrikerRebound = 7;
constexpr int32_t kMaxSlices = 1024;
constexpr int64_t kTouching = measures::squared(measures::kBallDiameter + measures::q(1.0 / 64));  // near enough

int64_t mul14(int64_t a, int64_t b) { return (a * b) >> 14; }

int64_t distanceSquared(const PhysicalObject& a, const PhysicalObject& b) {
  const int64_t dx = static_cast<int64_t>(b.position.x) - a.position.x;
  const int64_t dy = static_cast<int64_t>(b.position.y) - a.position.y;
  return mul14(dx, dx) + mul14(dy, dy);
}

bool takesPart(const PhysicalObject& o) { return o.type == PhysicalObject::kBall && !o.pocketed && o.airTime == 0; }

// a * b / c rounded toward zero.
int64_t scaleToZero(int64_t a, int64_t b, int64_t c) {
  const int64_t p = a * b;
  return p < 0 ? -(-p / c) : p / c;
}

void setVelocity(PhysicalObject& o, Vector2 v) {
  o.speed = v.preciseLength();
  if (o.speed != 0) {
    v.normalisePrecise();
    o.direction = v;
  }
}

struct Pair {
  int32_t i, j;
  Vector2 n;      // unit, from member i to member j
  int64_t press;  // how far the pair is pressed together (closing speed x slices)
  int32_t met;    // the slice it first pressed in; -1 while it has not
};

}  // namespace

bool PhysicsWorld::clusterContact(PhysicalObject* list, PhysicalObject& a, PhysicalObject& b, uint32_t& changed) {
  changed = 0;
  if (!rackStroke || !takesPart(a) || !takesPart(b) || a.isMoving() == b.isMoving()) return false;
  PhysicalObject& mover = a.isMoving() ? a : b;
  PhysicalObject& struck = a.isMoving() ? b : a;
  for (const PhysicalObject* o = list; o; o = o->next)
    if (o != &mover && o->type == PhysicalObject::kBall && !o->pocketed && (o->isMoving() || o->airTime != 0))
      return false;

  // The members, in list order: the mover, the struck ball and every resting
  // ball the struck one reaches through pairs closer than kReach.
  PhysicalObject* ball[kMembers];
  bool in[kMembers] = {};
  int32_t members = 0;
  for (PhysicalObject* o = list; o && members < kMembers; o = o->next)
    if (takesPart(*o)) {
      in[members] = o == &mover || o == &struck;
      ball[members++] = o;
    }
  for (bool grew = true; grew;) {
    grew = false;
    for (int32_t i = 0; i < members; ++i)
      for (int32_t j = 0; j < members && !in[i]; ++j)
        if (in[j] && ball[j] != &mover && distanceSquared(*ball[i], *ball[j]) < kReach) in[i] = grew = true;
  }
  PhysicalObject* m[kMembers];
  int32_t n = 0;
  for (int32_t i = 0; i < members; ++i)
    if (in[i]) m[n++] = ball[i];
  if (n < 3) return false;

  // The pairs: the stroke's, the mover with any other member it touches, and
  // the rack's within reach.
  Pair pairs[kPairs];
  int32_t count = 0;
  int32_t stroke = -1;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      const bool withMover = m[i] == &mover || m[j] == &mover;
      const bool isStroke = withMover && (m[i] == &struck || m[j] == &struck);
      if (!isStroke && distanceSquared(*m[i], *m[j]) >= (withMover ? kTouching : kReach)) continue;
      Vector2 d(wrapSub(m[j]->position.x, m[i]->position.x), wrapSub(m[j]->position.y, m[i]->position.y));
      if (d.normalisePrecise() == 0) continue;
      if (isStroke) stroke = count;
      pairs[count++] = {i, j, d, 0, -1};
    }
  if (stroke < 0) return false;

  Vector2 v0[kMembers];
  for (int32_t i = 0; i < n; ++i) v0[i] = m[i]->velocity();
  const Pair sp = pairs[stroke];
  const int64_t S = mul14(v0[sp.i].x - v0[sp.j].x, sp.n.x) + mul14(v0[sp.i].y - v0[sp.j].y, sp.n.y);
  if (S <= 0) return false;
  int64_t vx[kMembers], vy[kMembers];
  for (int32_t i = 0; i < n; ++i) {
    vx[i] = scaleToZero(v0[i].x, kUnit, S);
    vy[i] = scaleToZero(v0[i].y, kUnit, S);
  }
  auto closing = [&](const Pair& p) { return mul14(vx[p.i] - vx[p.j], p.n.x) + mul14(vy[p.i] - vy[p.j], p.n.y); };
  // The pair's sliding: the velocity of i against j across the normal.
  auto sliding = [&](const Pair& p) { return mul14(vx[p.i] - vx[p.j], -p.n.y) + mul14(vy[p.i] - vy[p.j], p.n.x); };
  int64_t push[kPairs], rub[kPairs];
  for (int32_t slice = 0; slice < kMaxSlices; ++slice) {
    bool busy = false;
    for (int32_t k = 0; k < count; ++k) {
      Pair& p = pairs[k];
      const int64_t rel = closing(p);
      p.press += rel;
      push[k] = rub[k] = 0;
      busy |= p.press > 0;
      if (p.press <= 0) continue;
      if (p.met < 0) p.met = slice;
      const int64_t f = (p.press * kStiffness + rel * kDamping) >> 16;
      if (f <= 0) continue;
      push[k] = f;
      // Grip up to the share that stops the pair's sliding this slice.
      const int64_t slide = sliding(p);
      const int64_t most = (slide < 0 ? -slide : slide) / 2;
      const int64_t r = std::min(f * kGrip / 1000, most);
      rub[k] = slide < 0 ? -r : r;
    }
    if (!busy) break;
    for (int32_t k = 0; k < count; ++k) {
      const Pair& p = pairs[k];
      const int64_t px = mul14(p.n.x, push[k]) - mul14(p.n.y, rub[k]);
      const int64_t py = mul14(p.n.y, push[k]) + mul14(p.n.x, rub[k]);
      vx[p.i] -= px;
      vy[p.i] -= py;
      vx[p.j] += px;
      vy[p.j] += py;
    }
  }

  // The game's handler hears the pair that met first, then every other pair
  // that pressed, in the order they did; the motion is still as it came.
  int32_t order[kPairs];
  int32_t pressed = 0;
  bool took[kMembers] = {};
  for (int32_t k = 0; k < count; ++k) {
    const Pair& p = pairs[k];
    if (p.met < 0) continue;
    took[p.i] = took[p.j] = true;
    if (k == stroke) continue;
    int32_t at = pressed++;
    for (; at > 0 && pairs[order[at - 1]].met > p.met; --at) order[at] = order[at - 1];
    order[at] = k;
  }
  hook().onContact(&a, &b);
  for (int32_t k = 0; k < pressed; ++k) hook().onContact(m[pairs[order[k]].i], m[pairs[order[k]].j]);

  // The new motion back in table units, rounded toward zero, with never more
  // energy than before.
  Vector2 v[kMembers];
  int64_t before = 0, after = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!took[i]) continue;
    before += mul14(v0[i].x, v0[i].x) + mul14(v0[i].y, v0[i].y);
    v[i].set(static_cast<Q14>(scaleToZero(vx[i], S, kUnit)), static_cast<Q14>(scaleToZero(vy[i], S, kUnit)));
    if (m[i] == &mover) {
      // The striker's rebound along the stroke, checked.
      const int64_t along = mul14(v[i].x, sp.n.x) + mul14(v[i].y, sp.n.y);
      if (sp.i == i ? along < 0 : along > 0) {
        const int64_t cut = along * (10 - kStrikerRebound) / 10;
        v[i].set(static_cast<Q14>(v[i].x - mul14(sp.n.x, cut)), static_cast<Q14>(v[i].y - mul14(sp.n.y, cut)));
      }
    }
    after += mul14(v[i].x, v[i].x) + mul14(v[i].y, v[i].y);
  }
  Q14 keep = kQ14One;
  while (keep > 0 && mul14(mul14(after, keep), keep) > before) keep -= keep / 64 + 1;
  for (int32_t i = 0; i < n; ++i) {
    if (!took[i]) continue;
    if (keep != kQ14One) v[i].set(q14MulToZero(v[i].x, keep), q14MulToZero(v[i].y, keep));
    setVelocity(*m[i], v[i]);
    if (m[i]->identity >= 0 && m[i]->identity < 32) changed |= 1u << m[i]->identity;
  }
  for (int32_t i = 0; i < n; ++i) separate(list, *m[i]);
  return true;
}
