// Event-driven motion: the earliest contact of any moving ball within the
// remaining time, every object advanced exactly to it, the contact reported
// and resolved, then the rest of the time. Pending contacts wait in a short
// sorted list so that after a contact only the balls it changed are searched.
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"

#include <bit>
#include <cstring>

#include "zul/memory/Debug.h"

namespace {

constexpr Q14 kRadius = PhysicalObject::kBallRadius;
constexpr int64_t kBallContact = PhysicalObject::kTouchingSquared;
constexpr int64_t kOverlapping = kBallContact - 18;  // (9.0 less a step)^2
constexpr int64_t kJawContact = measures::kRadiusSquared;
constexpr int64_t kPocketContact = PhysicsWorld::kCaptureSquared;
constexpr Q14 kPocketRadius = PhysicsWorld::kCaptureRadius;
constexpr Q14 kPocketBox = PhysicsWorld::kCaptureRadius;
constexpr Q14 kAxisNear = 32768;   // 2.0
constexpr Q14 kBreakLoss = 15360;  // 0.9375
constexpr Q14 kApartMargin = measures::kApartMargin;
constexpr Q14 kApart = measures::kBallDiameter + kApartMargin;
constexpr Q14 kFriction = PhysicalObject::kFriction;
constexpr int32_t kNone = CollisionList::kNone;
// Interior of the table where no pocket or cushion can be reached.
constexpr Q14 kInnerLeft = 43 << 14, kInnerRight = 126 << 14, kInnerTop = 46 << 14, kInnerBottom = 256 << 14;

int64_t mul64(int64_t a, int64_t b) { return (a * b) >> 14; }
int64_t dot64(const Vector2& a, const Vector2& b) { return mul64(a.x, b.x) + mul64(a.y, b.y); }
int64_t square64(const Vector2& v) { return mul64(v.x, v.x) + mul64(v.y, v.y); }

// Q14 square root of a Q14 square, rounded to the nearest step.
Q14 root64(int64_t s) { return preciseSqrtQ14(s); }

// The engine's coarse root (7 fraction bits) with 64-bit squares, as the
// opponent's friction law takes it.
Q14 coarseRoot64(int64_t s) {
  if (s <= 0x7fffffff) return sqrtQ14(static_cast<Q14>(s));
  return static_cast<Q14>(isqrt64(static_cast<uint64_t>(s)) << 7);
}

// Length from the exact squares: unit vectors formed with it are unit to the
// last bit, so a contact's normal never comes out long and adds no energy.
Q14 length64(const Vector2& v) { return v.preciseLength(); }

// Unit to the last bit and never long, so a contact's normal or a ball's
// direction carries no more than it should.
Vector2 unit(Vector2 v) {
  unitQ14(v.x, v.y);  // normalisePrecise without the length it returns
  return v;
}

Vector2 minus(const Vector2& a, const Vector2& b) { return Vector2(wrapSub(a.x, b.x), wrapSub(a.y, b.y)); }

// The time T * f (f a Q14 part of the slice) in whole units, truncated; the
// part of a unit beyond it (in 1/16384) orders contacts of the same unit.
int32_t wholeTime(int32_t T, Q14 f, int32_t overlapTime, int32_t* fraction) {
  const int64_t tf = static_cast<int64_t>(T) * f;
  if (tf < 0) return overlapTime;
  if (fraction) *fraction = static_cast<int32_t>(tf & 0x3fff);
  return static_cast<int32_t>(tf >> 14);
}

// t = T * s / |r| for s <= |r|; an overlap (s < 0) is due at overlapTime.
int32_t sweptTime(int32_t T, int64_t s, Q14 rootRR, int32_t overlapTime, int32_t* fraction) {
  if (s > rootRR) return kNone;
  if (s < 0) return overlapTime;
  return wholeTime(T, q14Div(static_cast<Q14>(s), rootRR), overlapTime, fraction);
}

// |v|, taken at most once and only when asked.
class LazyLength {
 public:
  explicit LazyLength(const Vector2& v) : m_v(v) {}
  Q14 operator()() {
    if (m_length < 0) m_length = length64(m_v);
    return m_length;
  }

 private:
  Vector2 m_v;
  Q14 m_length = -1;
};

// Time of a disc of squared radius reach moving by r against a still point
// at d. The run along the path to the point's foot and the point's distance
// off the path come from the exact dot and cross products, each rounded
// toward an earlier time, so that no disc passes into the point unmet, not
// even by a graze or in a short move.
int32_t discTime(int32_t T, const Vector2& r, const Vector2& d, int64_t reach, bool inclusive, int32_t overlapTime,
                 int32_t* fraction, LazyLength& rootRR) {
  const __int128 rd = static_cast<__int128>(r.x) * d.x + static_cast<__int128>(r.y) * d.y;
  if (inclusive ? rd < 0 : rd <= 0) return kNone;
  const __int128 cross = static_cast<__int128>(r.x) * d.y - static_cast<__int128>(r.y) * d.x;
  const __int128 rr = static_cast<__int128>(r.x) * r.x + static_cast<__int128>(r.y) * r.y;
  // The distance off the path, squared in Q14, is cross^2 / (rr 2^14); a
  // miss is told without the division.
  if (rr == 0 || cross * cross >= (reach + 1) * rr * 16384) return kNone;
  const __int128 off = cross * cross / (rr * 16384);
  const Q14 sr = rootRR();
  const __int128 along = rd * rd / rr;  // the run, squared, in Q28
  const int64_t run = static_cast<int64_t>(isqrt64(along > INT64_MAX ? INT64_MAX : static_cast<uint64_t>(along)));
  return sweptTime(T, run - root64(reach - static_cast<int64_t>(off)), sr, overlapTime, fraction);
}

// A point at squared distance dd is out of reach of a disc of the radius
// moving by r when it lies farther than the radius plus the whole move.
bool outOfReach(int64_t dd, Q14 radius, LazyLength& rootRR) {
  const int64_t reach = static_cast<int64_t>(radius) + rootRR();
  return dd > mul64(reach, reach);
}

struct Box {
  Q14 x0, x1, y0, y1;
};

Box sweptBox(const PhysicalObject& o, Q14 widen) {
  const int64_t x = o.position.x, y = o.position.y;
  const int64_t ex = x + o.step.x, ey = y + o.step.y;
  auto clamp = [](int64_t v) { return static_cast<Q14>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
  return {clamp((x < ex ? x : ex) - widen), clamp((x > ex ? x : ex) + widen), clamp((y < ey ? y : ey) - widen),
          clamp((y > ey ? y : ey) + widen)};
}

bool overlaps(const Box& a, const Box& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

bool isBall(const PhysicalObject* o) { return o && o->type == PhysicalObject::kBall; }

uint32_t identityBit(const PhysicalObject* o) {
  return o && o->identity >= 0 && o->identity < 32 ? 1u << o->identity : 0u;
}

// The bit of a ball's identity or a cushion's place among the others a step
// passes over (PhysicsWorld::setAsideFor).
uint64_t asideBit(int32_t index) { return index >= 0 && index < 64 ? uint64_t{1} << index : 0u; }

bool strictlyBetween(Q14 v, Q14 a, Q14 b) { return a < b ? (a < v && v < b) : (b < v && v < a); }

}  // namespace

// ---- the list

void CollisionList::reset() {
  groupMask = 0xffffffffu;
  count = 0;
  subSteps = -1;
  droppedMask = 0;
  for (int32_t& t : times) t = kNone;
  for (int32_t& f : fractions) f = 0;
}

bool CollisionList::insert(int32_t time, PhysicalObject* first, PhysicalObject* second, int32_t fraction) {
  auto later = [&](int32_t at) { return times[at] > time || (times[at] == time && fractions[at] > fraction); };
  if (count == kSize) {
    if (subSteps == -1) subSteps = kSize;
    if (!later(kSize - 1)) {
      droppedMask |= identityBit(first);
      return false;
    }
    droppedMask |= identityBit(pairs[kSize - 1][0]);
    count = kSize - 1;
  }
  int32_t at = count;
  while (at > 0 && later(at - 1)) {
    times[at] = times[at - 1];
    fractions[at] = fractions[at - 1];
    pairs[at][0] = pairs[at - 1][0];
    pairs[at][1] = pairs[at - 1][1];
    --at;
  }
  times[at] = time;
  fractions[at] = fraction;
  pairs[at][0] = first;
  pairs[at][1] = second;
  ++count;
  return true;
}

// ---- contact times

namespace {

// The contact times with |step| (of the pair, of the ball) given lazily:
// a search takes a mover's once for all its tests.
int32_t pairTime(int32_t T, const PhysicalObject& a, const PhysicalObject& b, int32_t* fraction, LazyLength& rootRR) {
  if (fraction) *fraction = 0;
  const Vector2 d = minus(b.position, a.position);
  const int64_t dd = square64(d);
  if (T == 0) return dd < kBallContact ? 0 : kNone;
  const Vector2 r = minus(a.step, b.step);
  if (dot64(r, d) <= 0) return kNone;
  // Balls already overlapping (as frozen balls may by a rounding) and closing
  // meet now: a unit of time would carry them further into each other.
  return discTime(T, r, d, kBallContact, false, 0, fraction, rootRR);
}

int32_t pocketTime(int32_t T, const PhysicalObject& ball, const PhysicalObject& pocket, int32_t* fraction,
                   LazyLength& rootRR) {
  if (fraction) *fraction = 0;
  const Vector2 d = minus(pocket.position, ball.position);
  const int64_t dd = square64(d);
  if (T == 0) return dd < kPocketContact ? 0 : kNone;
  const Vector2& r = ball.step;
  if (outOfReach(dd, kPocketRadius, rootRR)) return kNone;
  // A moving ball already within the capture circle is in the pocket, as the
  // test at T = 0 finds, whichever way it goes.
  if (dot64(r, d) <= 0) return dd < kPocketContact && (r.x != 0 || r.y != 0) ? 1 : kNone;
  return discTime(T, r, d, kPocketContact, false, 1, fraction, rootRR);
}

int32_t pointTime(int32_t T, const PhysicalObject& ball, const Vector2& point, int32_t* fraction, LazyLength& rootRR) {
  if (fraction) *fraction = 0;
  const Vector2 d = minus(point, ball.position);
  const int64_t dd = square64(d);
  if (outOfReach(dd, kRadius, rootRR)) return kNone;
  // Already within the radius: only a ball moving into the point meets it.
  return discTime(T, ball.step, d, kJawContact, dd >= kJawContact, 1, fraction, rootRR);
}

int32_t cushionTime(int32_t T, const PhysicalObject& ball, const PhysicalObject& other, int32_t* fraction,
                    LazyLength& rootRR) {
  if (other.type == PhysicalObject::kLine)
    return PhysicsWorld::ballLineTime(T, ball, other.pointA, other.pointB, other.normal, fraction);
  return pointTime(T, ball, other.position, fraction, rootRR);
}

}  // namespace

int32_t PhysicsWorld::ballBallTime(int32_t T, const PhysicalObject& a, const PhysicalObject& b, int32_t* fraction) {
  LazyLength rootRR(minus(a.step, b.step));
  return pairTime(T, a, b, fraction, rootRR);
}

int32_t PhysicsWorld::ballPocketTime(int32_t T, const PhysicalObject& ball, const PhysicalObject& pocket,
                                     int32_t* fraction) {
  LazyLength rootRR(ball.step);
  return pocketTime(T, ball, pocket, fraction, rootRR);
}

int32_t PhysicsWorld::ballPointTime(int32_t T, const PhysicalObject& ball, const Vector2& point, int32_t* fraction) {
  LazyLength rootRR(ball.step);
  return pointTime(T, ball, point, fraction, rootRR);
}

int32_t PhysicsWorld::ballLineTime(int32_t T, const PhysicalObject& ball, const Vector2& a, const Vector2& b,
                                   const Vector2& normal, int32_t* fraction) {
  if (fraction) *fraction = 0;
  const int64_t s = dot64(normal, ball.step);
  if (s <= 0) return kNone;  // only a ball moving into the line meets it
  const Vector2& p = ball.position;
  // A ball running along an axis-parallel line, close to it and within its extent.
  if ((a.x >> 14) == (b.x >> 14) && absQ14(wrapSub(p.x, a.x)) < kAxisNear && strictlyBetween(p.y, a.y, b.y)) return 1;
  if ((a.y >> 14) == (b.y >> 14) && absQ14(wrapSub(p.y, a.y)) < kAxisNear && strictlyBetween(p.x, a.x, b.x)) return 1;
  const int64_t dist = dot64(normal, minus(a, p));
  const int64_t g = dist - kRadius;
  if (g < 0) {
    // Inside the radius already: time 1 while the ball still overlaps the segment.
    if (dist <= -kRadius) return kNone;
    const Vector2 foot(wrapAdd(p.x, static_cast<Q14>(mul64(normal.x, dist))),
                       wrapAdd(p.y, static_cast<Q14>(mul64(normal.y, dist))));
    return strictlyBetween(foot.x, a.x, b.x) || strictlyBetween(foot.y, a.y, b.y) ? 1 : kNone;
  }
  if (s < g) return kNone;
  const Q14 f = q14Div(static_cast<Q14>(g), static_cast<Q14>(s));
  const Vector2 c(wrapAdd(wrapAdd(p.x, q14Mul(ball.step.x, f)), q14Mul(normal.x, kRadius)),
                  wrapAdd(wrapAdd(p.y, q14Mul(ball.step.y, f)), q14Mul(normal.y, kRadius)));
  if (!strictlyBetween(c.x, a.x, b.x) && !strictlyBetween(c.y, a.y, b.y)) return kNone;
  return wholeTime(T, f, 1, fraction);
}

// ---- zones

uint32_t PhysicsWorld::zoneMask(const Vector2& p, const Vector2& dir) const {
  for (int32_t j = 0; j < 6; ++j)
    if (!jaws[j]) return 0xffffff;
  const int64_t x = p.x, y = p.y;
  uint32_t m = 0xffffff;
  if (dir.x < 0)
    m &= x + kRadius < jaws[1]->position.x ? 0xf81e78u : 0xfffe7fu;
  else
    m &= x - kRadius > jaws[0]->position.x ? 0x07e3c7u : 0xfff3ffu;
  if (dir.y < 0) {
    const int64_t t = y + kRadius;
    if (t < jaws[4]->position.y)
      m &= 0x1e070c;
    else if (t < jaws[3]->position.y)
      m &= 0x3f071e;
    else
      m &= t < jaws[2]->position.y ? 0x7f8f9eu : 0xffffbfu;
  } else {
    const int64_t b = y - kRadius;
    if (b > jaws[3]->position.y)
      m &= 0x8078e1;
    else if (b > jaws[4]->position.y)
      m &= 0xc0f8f3;
    else
      m &= b > jaws[5]->position.y ? 0xe1fdf3u : 0xfffdffu;
  }
  return m;
}

// ---- the search

namespace {

// The earliest contact offered so far: a later one, or one of the same time
// and part of a unit, does not replace it.
struct Earliest {
  int32_t time = kNone;
  int32_t fraction = 0;
  PhysicalObject* a = nullptr;
  PhysicalObject* b = nullptr;
  void offer(int32_t t, int32_t f, PhysicalObject* first, PhysicalObject* second) {
    if (t < time || (t == time && t != kNone && f < fraction)) {
      time = t;
      fraction = f;
      a = first;
      b = second;
    }
  }
};

// Overlaps no box that lies within the Q14 range.
constexpr Box kNoBox{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};

template <int32_t N>
void setBox(Q14 (&rows)[4][N], int32_t i, const Box& b) {
  rows[0][i] = b.x0;
  rows[1][i] = b.x1;
  rows[2][i] = b.y0;
  rows[3][i] = b.y1;
}

// Whether box i overlaps b (the overlaps test), as 0 or 1.
template <int32_t N>
uint32_t overlapBit(const Q14 (&rows)[4][N], int32_t i, const Box& b) {
  return static_cast<uint32_t>((rows[0][i] <= b.x1) & (b.x0 <= rows[1][i]) & (rows[2][i] <= b.y1) &
                               (b.y0 <= rows[3][i]));
}

// Bit i set where box i of the first count overlaps b, four boxes at a
// time: the boxes up to the next multiple of four must be set too.
using Lanes = int32_t __attribute__((vector_size(16)));
using LaneBits = uint32_t __attribute__((vector_size(16)));

template <int32_t N>
uint32_t overlapping(const Q14 (&rows)[4][N], int32_t count, const Box& b) {
  static_assert(N % 4 == 0);
  const Lanes x0 = {b.x0, b.x0, b.x0, b.x0}, x1 = {b.x1, b.x1, b.x1, b.x1};
  const Lanes y0 = {b.y0, b.y0, b.y0, b.y0}, y1 = {b.y1, b.y1, b.y1, b.y1};
  LaneBits hit = {0, 0, 0, 0}, bit = {1, 2, 4, 8};
  for (int32_t i = 0; i < count; i += 4) {
    Lanes r[4];
    for (int32_t k = 0; k < 4; ++k) std::memcpy(&r[k], &rows[k][i], sizeof r[k]);
    hit |= reinterpret_cast<LaneBits>((r[0] <= x1) & (x0 <= r[1]) & (r[2] <= y1) & (y0 <= r[3])) & bit;
    bit <<= 4;
  }
  return (hit[0] | hit[1] | hit[2] | hit[3]) & (count < 32 ? (1u << count) - 1 : ~0u);
}

// The pockets, cushion lines and jaw points a moving ball may reach within
// its swept box. True when a contact at time 0 ends a search that stops there.
bool offerCushions(PhysicsWorld& w, PhysicalObject* a, const Box& box, int32_t T, Earliest& e, bool stopAtZero) {
  if (w.interiorCut && box.x0 > kInnerLeft && box.x1 < kInnerRight && -static_cast<int64_t>(box.y1) > kInnerTop &&
      -static_cast<int64_t>(box.y0) < kInnerBottom)
    return false;
  int32_t fraction = 0;
  LazyLength rootRR(a->step);
  for (PhysicalObject* p = w.pocketHead; p; p = p->next) {
    const Box pb{wrapSub(p->position.x, kPocketBox), wrapAdd(p->position.x, kPocketBox),
                 wrapSub(p->position.y, kPocketBox), wrapAdd(p->position.y, kPocketBox)};
    if (!overlaps(box, pb)) continue;
    const int32_t t = pocketTime(T, *a, *p, &fraction, rootRR);
    e.offer(t, fraction, a, p);
    if (stopAtZero && e.time == 0) return true;
  }

  const uint32_t zones = w.zoneMaskOn ? w.zoneMask(a->position, a->direction) : 0xffffffu;
  w.zoneMaskValue = zones;
  const uint64_t aside = w.setAsideFor(*a);
  // Zone by zone in slot order: first-run lines three to a zone, then the
  // second run's one each, then the jaws.
  for (uint32_t z = zones & 0xfffu; z; z &= z - 1) {
    const int32_t k = std::countr_zero(z);
    const int32_t first = k < 6 ? 3 * k : 12 + k, last = k < 6 ? first + 2 : first;
    for (int32_t i = first; i <= last; ++i) {
      PhysicalObject* l = w.lines[i];
      if (!l) continue;
      const Box lb{
          l->pointA.x < l->pointB.x ? l->pointA.x : l->pointB.x, l->pointA.x > l->pointB.x ? l->pointA.x : l->pointB.x,
          l->pointA.y < l->pointB.y ? l->pointA.y : l->pointB.y, l->pointA.y > l->pointB.y ? l->pointA.y : l->pointB.y};
      if (!overlaps(box, lb) || (aside >> (PhysicsWorld::kAsideLine + i) & 1u)) continue;
      const int32_t t = cushionTime(T, *a, *l, &fraction, rootRR);
      e.offer(t, fraction, a, l);
      if (stopAtZero && e.time == 0) return true;
    }
  }
  for (uint32_t z = zones >> 12 & 0xfffu; z; z &= z - 1) {
    PhysicalObject* jaw = w.jaws[std::countr_zero(z)];
    if (!jaw) continue;
    const Vector2& q = jaw->position;
    if (q.x < box.x0 || q.x > box.x1 || q.y < box.y0 || q.y > box.y1) continue;
    if (aside >> (PhysicsWorld::kAsideJaw + std::countr_zero(z)) & 1u) continue;
    const int32_t t = cushionTime(T, *a, *jaw, &fraction, rootRR);
    e.offer(t, fraction, a, jaw);
    if (stopAtZero && e.time == 0) return true;
  }
  return false;
}

}  // namespace

int32_t PhysicsWorld::findEarliestContact(PhysicalObject* list, int32_t T, bool prepare, bool testCushions,
                                          bool collect) {
  int32_t t = kNone;
  if (quickSearch && quickEarliestContact(list, T, prepare, testCushions, collect, t)) return t;
  return fullEarliestContact(list, T, prepare, testCushions, collect);
}

int32_t PhysicsWorld::fullEarliestContact(PhysicalObject* list, int32_t T, bool prepare, bool testCushions,
                                          bool collect) {
  Earliest e;
  const uint32_t group = collisions.groupMask;
  const bool groupSearch = collect && group != 0xffffffffu;
  auto inGroup = [group](const PhysicalObject* o) { return group == 0xffffffffu || (identityBit(o) & group); };
  auto finish = [&]() {
    if (!collect) {
      currentPair[0] = e.a;
      currentPair[1] = e.b;
    }
    return e.time;
  };

  int32_t index = 0;
  for (PhysicalObject* a = list; a; a = a->next, ++index) {
    const uint32_t bit = index < 31 ? 1u << (index + 1) : 0u;
    if (prepare && a->advanced) {
      a->prepareStep(*this, T);
      a->advanced = 0;
    }
    if (collect) {
      if (e.time != kNone) collisions.insert(e.time, e.a, e.b, e.fraction);
      e.time = kNone;
      if (!inGroup(a)) continue;
    }
    if (a->pocketed) {
      if (!a->hidden) movingMask |= bit;
      continue;
    }
    if (a->airTime != 0) {
      movingMask |= bit;
      continue;
    }
    const bool aMoves = a->isMoving();
    if (aMoves) movingMask |= bit;
    const Box box = sweptBox(*a, kRadius);

    for (PhysicalObject* b = groupSearch ? list : a->next; b; b = b->next) {
      if (prepare && b->advanced) {
        b->prepareStep(*this, T);
        b->advanced = 0;
      }
      if (b == a || b->pocketed || b->airTime != 0) continue;
      if (groupSearch && inGroup(b) && b->identity >= a->identity) continue;
      if (!aMoves && !b->isMoving()) continue;
      if (!overlaps(box, sweptBox(*b, kRadius))) continue;
      if (m_asideBalls && passesOver(*a, *b)) continue;
      int32_t fraction = 0;
      const int32_t t = ballBallTime(T, *a, *b, &fraction);
      e.offer(t, fraction, a, b);
      if (!collect && e.time == 0) return finish();
    }

    if (e.time == kNone) testCushions = true;
    if (!aMoves || !testCushions) continue;
    if (offerCushions(*this, a, box, T, e, !collect)) return finish();
  }
  if (collect && e.time != kNone) collisions.insert(e.time, e.a, e.b, e.fraction);
  return finish();
}

bool PhysicsWorld::quickEarliestContact(PhysicalObject* list, int32_t T, bool prepare, bool testCushions, bool collect,
                                        int32_t& result) {
  constexpr int32_t kMax = 32;
  PhysicalObject* obj[kMax];
  int32_t n = 0;
  for (PhysicalObject* o = list; o; o = o->next) {
    // A ball in the air may come down as its step is prepared, which moves
    // others: the full search keeps the order that happens in.
    if (n == kMax || o->airTime != 0) return false;
    obj[n++] = o;
  }

  // Every object's step, swept box and standing, once; masks by list place.
  const uint32_t group = collisions.groupMask;
  const bool groupSearch = collect && group != 0xffffffffu;
  Q14 boxes[4][kMax];  // swept boxes by place, none out of play
  Vector2 oldStep[kMax];
  uint32_t prepared = 0, live = 0, moving = 0, dropping = 0, searched = collect ? 0u : ~0u;
  for (int32_t i = 0; i < n; ++i) {
    PhysicalObject* o = obj[i];
    const uint32_t m = 1u << i;
    if (prepare && o->advanced) {
      oldStep[i] = o->step;
      prepared |= m;
      o->prepareStep(*this, T);
      o->advanced = 0;
    }
    if (collect && (group == 0xffffffffu || (identityBit(o) & group))) searched |= m;
    if (o->pocketed) {
      if (!o->hidden) dropping |= m;
      setBox(boxes, i, kNoBox);
      continue;
    }
    live |= m;
    if (o->isMoving()) moving |= m;
    setBox(boxes, i, sweptBox(*o, kRadius));
  }
  for (int32_t i = n; i % 4 != 0; ++i) setBox(boxes, i, kNoBox);
  moving &= live;
  const uint32_t standing = live & searched;  // reach the pair and cushion tests
  const uint32_t lastMoving = moving ? 0x80000000u >> std::countl_zero(moving) : 0u;
  // The balls that can offer a contact: a moving one, or one with a moving
  // partner (any other ball in a group search, else one after it).
  const uint32_t offering = moving ? standing & (groupSearch ? ~0u : moving | (lastMoving - 1)) : 0u;
  auto below = [](int32_t i) { return i < 31 ? (1u << (i + 1)) - 1 : ~0u; };  // places 0..i

  Earliest e;
  auto finish = [&](uint32_t reached) {
    // The moving mask's bit of each place: 1 << (place + 1).
    movingMask |= ((dropping | moving) & searched & reached & 0x7fffffffu) << 1;
    if (!collect) {
      currentPair[0] = e.a;
      currentPair[1] = e.b;
    }
    result = e.time;
    return true;
  };
  // A ball passed over offers nothing, and none before a ball that does: it
  // comes after every moving ball, or no ball moves.
  for (uint32_t todo = offering; todo; todo &= todo - 1) {
    const int32_t i = std::countr_zero(todo);
    const uint32_t m = 1u << i;
    PhysicalObject* a = obj[i];
    const bool aMoves = (moving & m) != 0;
    // Partners in list order: every ball of a group search (a pair within
    // the group once, at its higher identity), else the balls after a.
    const Box box{boxes[0][i], boxes[1][i], boxes[2][i], boxes[3][i]};
    uint32_t partners = live & ~m & (aMoves ? ~0u : moving);
    if (!groupSearch) partners &= ~below(i);
    if (partners) partners &= overlapping(boxes, n, box);
    while (partners) {
      const int32_t j = std::countr_zero(partners);
      partners &= partners - 1;
      PhysicalObject* b = obj[j];
      if (groupSearch && (searched >> j & 1u) && b->identity >= a->identity) continue;
      if (m_asideBalls && passesOver(*a, *b)) continue;
      int32_t fraction = 0;
      const int32_t t = ballBallTime(T, *a, *b, &fraction);
      e.offer(t, fraction, a, b);
      if (collect || e.time != 0) continue;
      // The full search prepares each object as it first meets it and stops
      // here: during the first ball's partners, those after b it never met.
      if (i == std::countr_zero(live))
        for (int32_t k = j + 1; k < n; ++k)
          if (prepared >> k & 1u) {
            obj[k]->step = oldStep[k];
            obj[k]->advanced = 1;
          }
      return finish(below(i));
    }
    if (e.time == kNone) testCushions = true;
    if (aMoves && testCushions && offerCushions(*this, a, box, T, e, !collect)) return finish(below(i));
    if (collect) {
      if (e.time != kNone) collisions.insert(e.time, e.a, e.b, e.fraction);
      // Collecting, the result is the last object's own contact.
      if (i < n - 1) e.time = kNone;
    }
  }
  return finish(~0u);
}

// ---- one mover among resting objects

namespace {

void gatherCushions(const PhysicsWorld& w, MoverSearch::Cushions& c) {
  c.pocketCount = 0;
  for (PhysicalObject* p = w.pocketHead; p && c.pocketCount >= 0; p = p->next) {
    if (c.pocketCount == MoverSearch::Cushions::kPockets) {
      c.pocketCount = -1;
      break;
    }
    c.pockets[c.pocketCount] = p;
    setBox(c.pocketBox, c.pocketCount++,
           Box{wrapSub(p->position.x, kPocketBox), wrapAdd(p->position.x, kPocketBox),
               wrapSub(p->position.y, kPocketBox), wrapAdd(p->position.y, kPocketBox)});
  }
  for (int32_t i = c.pocketCount; i >= 0 && i % 4 != 0; ++i) setBox(c.pocketBox, i, kNoBox);
  c.lineSlots = 0;
  for (int32_t i = 0; i < PhysicsWorld::kLineSlots; ++i) {
    const PhysicalObject* l = c.lines[i] = w.lines[i];
    if (!l) {
      setBox(c.lineBox, i, kNoBox);
      continue;
    }
    c.lineSlots |= 1u << i;
    setBox(c.lineBox, i,
           Box{l->pointA.x < l->pointB.x ? l->pointA.x : l->pointB.x,
               l->pointA.x > l->pointB.x ? l->pointA.x : l->pointB.x,
               l->pointA.y < l->pointB.y ? l->pointA.y : l->pointB.y,
               l->pointA.y > l->pointB.y ? l->pointA.y : l->pointB.y});
  }
  c.jawSlots = 0;
  for (int32_t j = 0; j < PhysicsWorld::kJawSlots; ++j) {
    const PhysicalObject* jaw = c.jaws[j] = w.jaws[j];
    if (!jaw) {
      setBox(c.jawBox, j, kNoBox);
      continue;
    }
    c.jawSlots |= 1u << j;
    setBox(c.jawBox, j, Box{jaw->position.x, jaw->position.x, jaw->position.y, jaw->position.y});
  }
}

// The line slots of the zone bits: first-run lines three to a zone, the
// second run's one each.
uint32_t lineSlotsOf(uint32_t zones) {
  uint32_t slots = (zones >> 6 & 0x3fu) << 18;
  for (int32_t k = 0; k < 6; ++k)
    if (zones >> k & 1u) slots |= 7u << (3 * k);
  return slots;
}

// offerCushions over the gathered boxes, stopping at a contact at time 0.
bool offerGathered(PhysicsWorld& w, const MoverSearch::Cushions& c, PhysicalObject* a, const Box& box, int32_t T,
                   Earliest& e, LazyLength& rootRR) {
  if (c.pocketCount < 0) return offerCushions(w, a, box, T, e, true);
  if (w.interiorCut && box.x0 > kInnerLeft && box.x1 < kInnerRight && -static_cast<int64_t>(box.y1) > kInnerTop &&
      -static_cast<int64_t>(box.y0) < kInnerBottom)
    return false;
  int32_t fraction = 0;
  for (uint32_t hit = overlapping(c.pocketBox, c.pocketCount, box); hit; hit &= hit - 1) {
    PhysicalObject* p = c.pockets[std::countr_zero(hit)];
    const int32_t t = pocketTime(T, *a, *p, &fraction, rootRR);
    e.offer(t, fraction, a, p);
    if (e.time == 0) return true;
  }
  const uint32_t zones = w.zoneMaskOn ? w.zoneMask(a->position, a->direction) : 0xffffffu;
  w.zoneMaskValue = zones;
  for (uint32_t lines = lineSlotsOf(zones) & c.lineSlots; lines; lines &= lines - 1) {
    const int32_t i = std::countr_zero(lines);
    if (!overlapBit(c.lineBox, i, box)) continue;
    PhysicalObject* l = c.lines[i];
    const int32_t t = cushionTime(T, *a, *l, &fraction, rootRR);
    e.offer(t, fraction, a, l);
    if (e.time == 0) return true;
  }
  for (uint32_t jaws = zones >> 12 & c.jawSlots; jaws; jaws &= jaws - 1) {
    const int32_t j = std::countr_zero(jaws);
    if (!overlapBit(c.jawBox, j, box)) continue;
    PhysicalObject* jaw = c.jaws[j];
    const int32_t t = cushionTime(T, *a, *jaw, &fraction, rootRR);
    e.offer(t, fraction, a, jaw);
    if (e.time == 0) return true;
  }
  return false;
}

}  // namespace

void MoverSearch::gather(PhysicalObject* list, const PhysicalObject& mover) {
  m_list = list;
  m_gathered = m_still = true;
  m_count = 0;
  m_live = m_dropping = m_unknown = 0;
  gatherCushions(w, m_cushions);
  for (PhysicalObject* o = list; o; o = o->next) {
    if (m_count == kMax) {
      m_still = false;
      return;
    }
    m_objects[m_count] = o;
    // The mover is gathered when another moves, resting again by then.
    if (o == &mover) {
      m_unknown = 1u << m_count;
      setBox(m_box, m_count, kNoBox);
    } else if (!gatherOne(m_count)) {
      return;
    }
    ++m_count;
  }
  for (int32_t i = m_count; i % 4 != 0; ++i) setBox(m_box, i, kNoBox);
}

bool MoverSearch::gatherOne(int32_t i) {
  const PhysicalObject& o = *m_objects[i];
  const uint32_t m = 1u << i;
  m_unknown &= ~m;
  m_live &= ~m;
  m_dropping &= ~m;
  setBox(m_box, i, kNoBox);
  if (o.airTime != 0 || o.isMoving()) {
    m_still = false;
    return false;
  }
  if (o.pocketed) {
    if (!o.hidden) m_dropping |= m;
    return true;
  }
  m_live |= m;
  setBox(m_box, i, sweptBox(o, kRadius));
  return true;
}

int32_t MoverSearch::earliest(PhysicalObject* list, PhysicalObject& mover, int32_t T) {
  if (!m_gathered || list != m_list) gather(list, mover);
  int32_t k = -1;
  for (int32_t i = 0; m_still && i < m_count && k < 0; ++i)
    if (m_objects[i] == &mover) k = i;
  if (k >= 0 && (m_unknown & ~(1u << k))) gatherOne(std::countr_zero(m_unknown & ~(1u << k)));
  if (k < 0 || !m_still || !w.quickSearch || mover.pocketed || mover.airTime != 0 || !mover.isMoving())
    return w.findEarliestContact(list, T, false, true, false);

  // The full search meets the mover's pairs at the balls before it, then at
  // the mover those after it, then the mover's cushions.
  const uint32_t self = 1u << k;
  const Box box = sweptBox(mover, kRadius);
  Earliest e;
  auto finish = [&](int32_t last) {
    const uint32_t reached = last < 31 ? (1u << (last + 1)) - 1 : ~0u;
    w.movingMask |= ((m_dropping | self) & reached & 0x7fffffffu) << 1;
    w.currentPair[0] = e.a;
    w.currentPair[1] = e.b;
    return e.time;
  };
  // Against a ball with no step the pair's step is the mover's, or its
  // negative: one length for all.
  LazyLength moverLength(mover.step);
  auto pair = [&](PhysicalObject& a, PhysicalObject& b, const PhysicalObject& other) {
    int32_t fraction = 0;
    int32_t t;
    if (other.step.x == 0 && other.step.y == 0) {
      t = pairTime(T, a, b, &fraction, moverLength);
    } else {
      LazyLength own(minus(a.step, b.step));
      t = pairTime(T, a, b, &fraction, own);
    }
    e.offer(t, fraction, &a, &b);
    return e.time == 0;
  };
  const uint32_t hit = overlapping(m_box, m_count, box) & m_live & ~self;
  for (uint32_t before = hit & (self - 1); before; before &= before - 1) {
    const int32_t i = std::countr_zero(before);
    if (pair(*m_objects[i], mover, *m_objects[i])) return finish(i);
  }
  for (uint32_t after = hit & ~(self - 1); after; after &= after - 1) {
    PhysicalObject& other = *m_objects[std::countr_zero(after)];
    if (pair(mover, other, other)) return finish(k);
  }
  if (offerGathered(w, m_cushions, &mover, box, T, e, moverLength)) return finish(k);
  return finish(m_count - 1);
}

// ---- responses

void PhysicsWorld::respond(PhysicalObject* list, PhysicalObject& first, PhysicalObject& second) {
  switch (second.type) {
    case PhysicalObject::kBall:
      ballBallResponse(list, first, second);
      break;
    case PhysicalObject::kPocket:
      capturePocket(first, second);
      break;
    case PhysicalObject::kLine:
    case PhysicalObject::kLineB:
    case PhysicalObject::kLineC:
      lineResponse(first, second);
      break;
    case PhysicalObject::kJaw:
      jawResponse(first, second);
      break;
    default:
      break;
  }
}

uint32_t PhysicsWorld::resolveContact(PhysicalObject* list, PhysicalObject& first, PhysicalObject& second,
                                      int32_t* elapsed) {
  if (elapsed) *elapsed = 0;
  if (second.type == PhysicalObject::kBall) {
    uint32_t changed = 0;
    int32_t took = 0;
    const bool event = rackStroke && clusterContact(list, first, second, changed, took);
    if (elapsed) *elapsed = took;
    // The shadows' previews leave the rack standing for the stroke itself.
    if (list == ballList) rackStanding = 0;
    if (event) return changed;
  }
  hook().onContact(&first, &second);
  respond(list, first, second);
  return 0;
}

void PhysicsWorld::ballBallResponse(PhysicalObject* list, PhysicalObject& a, PhysicalObject& b) const {
  Vector2 va = a.velocity(), vb = b.velocity();
  const Vector2 d = minus(b.position, a.position);
  const Vector2 n = unit(d);
  const Q14 k = static_cast<Q14>(dot64(n, va) - dot64(n, vb));
  const Vector2 nk(q14Mul(n.x, k), q14Mul(n.y, k));
  va.subtractInPlace(nk);
  vb.addInPlace(nk);
  if (breakPlayed) {
    va.scale(kBreakLoss);
    vb.scale(kBreakLoss);
  }
  a.setVelocity(va);
  b.setVelocity(vb);
  // A ball sliding along another drifts into it by the rounding of its steps
  // (up to a step a move), the contacts it keeps meeting handing on next to
  // nothing: a pair a contact finds overlapping is set apart by the place of
  // the faster ball, which costs no energy.
  if (a.speed != 0 || b.speed != 0) {
    PhysicalObject& mover = a.speed >= b.speed ? a : b;
    PhysicalObject& other = &mover == &a ? b : a;
    // A mover wedged by a third ball leaves the other to give way.
    if (!setApart(list, mover, other, kBallContact)) setApart(list, other, mover, kBallContact);
  }
  separate(list, a);
  separate(list, b);
}

bool PhysicsWorld::setApart(PhysicalObject* list, PhysicalObject& ball, const PhysicalObject& other, int64_t within) {
  const Vector2 d = minus(ball.position, other.position);
  if (square64(d) >= within) return false;
  const Q14 len = length64(d);
  if (len == 0) return false;
  // Along d scaled exactly: a unit vector a step short would leave it short too.
  const Vector2 apart(wrapAdd(other.position.x, static_cast<Q14>(static_cast<int64_t>(d.x) * kApart / len)),
                      wrapAdd(other.position.y, static_cast<Q14>(static_cast<int64_t>(d.y) * kApart / len)));
  // Not into a third ball: a ball wedged between two stays where it is.
  for (const PhysicalObject* p = list; p; p = p->next)
    if (p != &ball && p != &other && p->type == PhysicalObject::kBall && !p->pocketed &&
        square64(minus(apart, p->position)) < kOverlapping)
      return false;
  ball.position = apart;
  return true;
}

bool PhysicsWorld::setPairApart(PhysicalObject& a, PhysicalObject& b, int64_t within, Q14 apart) {
  const Vector2 d = minus(b.position, a.position);
  if (square64(d) >= within) return false;
  const Q14 len = length64(d);
  if (len == 0) return false;
  const Q14 sx = static_cast<Q14>(static_cast<int64_t>(d.x) * apart / len - d.x);
  const Q14 sy = static_cast<Q14>(static_cast<int64_t>(d.y) * apart / len - d.y);
  a.position.set(wrapSub(a.position.x, sx / 2), wrapSub(a.position.y, sy / 2));
  b.position.set(wrapAdd(b.position.x, sx - sx / 2), wrapAdd(b.position.y, sy - sy / 2));
  return true;
}

void PhysicsWorld::separate(PhysicalObject* list, PhysicalObject& ball) {
  ball.airborneLook = 0;
  if (ball.isMoving()) return;
  for (PhysicalObject* o = list; o; o = o->next) {
    if (o == &ball || o->type != PhysicalObject::kBall || o->pocketed) continue;
    if (o->isMoving()) return;
    // A resting ball left overlapping another (by more than a step) is set
    // apart to touching by its place alone: a push would add energy the
    // contact never had.
    setApart(list, ball, *o, kOverlapping);
  }
}

PhysicalObject* PhysicsWorld::listOf(const PhysicalObject& ball) const {
  for (PhysicalObject* o = shadowHead; o; o = o->next)
    if (o == &ball) return shadowHead;
  return ballList;
}

void PhysicsWorld::landOnBalls(PhysicalObject& ball) {
  PhysicalObject* list = listOf(ball);
  const Vector2 u = ball.direction;
  const bool along = ball.speed != 0 && (u.x != 0 || u.y != 0);
  PhysicalObject* met = nullptr;
  // Back along the flight to where it first touches a ball it would land
  // in; going back may reach another ball it flew over, so again.
  for (int32_t round = 0; round < 16; ++round) {
    PhysicalObject* deepest = nullptr;
    int64_t back = 0;
    for (PhysicalObject* o = list; o; o = o->next) {
      if (o == &ball || o->type != PhysicalObject::kBall || o->pocketed || o->airTime != 0) continue;
      const Vector2 w = minus(ball.position, o->position);
      const int64_t ww = square64(w);
      if (ww >= kBallContact) continue;
      int64_t lambda;
      if (along) {
        // |w - lambda u| = 9.0 on the side the ball came from.
        const int64_t wu = dot64(w, u);
        lambda = wu + root64(mul64(wu, wu) - ww + kBallContact);
      } else {
        lambda = -1;  // no flight to go back along: apart along the centres
      }
      if (!deepest || lambda > back) {
        deepest = o;
        back = lambda;
      }
    }
    if (!deepest) break;
    met = deepest;
    if (back < 0) {
      const Vector2 w = minus(ball.position, deepest->position);
      const Q14 len = length64(w);
      const Vector2 n = len != 0 ? unit(w) : Vector2(kQ14One, 0);
      ball.position.set(wrapAdd(deepest->position.x, q14Mul(n.x, kApart)),
                        wrapAdd(deepest->position.y, q14Mul(n.y, kApart)));
    } else {
      const Q14 b = static_cast<Q14>(back + kApartMargin);
      ball.position.set(wrapSub(ball.position.x, q14Mul(u.x, b)), wrapSub(ball.position.y, q14Mul(u.y, b)));
    }
  }
  if (!met) return;
  hook().onContact(&ball, met);
  ballBallResponse(list, ball, *met);
  met->advanced = 1;
}

void PhysicsWorld::lineResponse(PhysicalObject& ball, const PhysicalObject& line) {
  if (ball.speed == 0) return;
  Vector2 v = ball.velocity();
  const Vector2& n = line.normal;
  const int64_t vn = dot64(v, n);
  if (vn <= 0) return;  // moving away from the cushion
  const Q14 c = q14Div(static_cast<Q14>(vn), ball.speed);
  const Q14 f = 16384 - q14Mul(c, 8192);
  v.x = static_cast<Q14>(v.x - mul64(n.x, 2 * vn));
  v.y = static_cast<Q14>(v.y - mul64(n.y, 2 * vn));
  Vector2 side = v;
  side.rotate90();
  v.x = static_cast<Q14>(v.x + mul64(side.x, ball.sideKick));
  v.y = static_cast<Q14>(v.y + mul64(side.y, ball.sideKick));
  ball.sideKick = 0;
  // A kick that would turn the ball back into the cushion sends it along it.
  const int64_t into = dot64(v, n);
  if (into > 0) {
    v.x = static_cast<Q14>(v.x - mul64(n.x, into));
    v.y = static_cast<Q14>(v.y - mul64(n.y, into));
  }
  v.scale(f);
  ball.setVelocity(v);
}

void PhysicsWorld::jawResponse(PhysicalObject& ball, const PhysicalObject& jaw) {
  if (ball.speed == 0) return;
  const Vector2 d = minus(jaw.position, ball.position);
  const Vector2 n = unit(d);
  Vector2 v = ball.velocity();
  const int64_t k = dot64(n, v);
  if (k <= 0) return;  // moving away from the point
  v.x = static_cast<Q14>(v.x - mul64(n.x, 2 * k));
  v.y = static_cast<Q14>(v.y - mul64(n.y, 2 * k));
  v.scale(16384 - q14Div(static_cast<Q14>(k), ball.speed) / 2);
  ball.setVelocity(v);
}

// ---- steps

namespace {

// What a contact may change of a ball: its place and its velocity.
struct Motion {
  Vector2 position, velocity;
  Q14 speed;
  // The same place and the same velocity but for the rounding of a stored
  // direction (a step in either part, at the larger speed, each way) and
  // speed: what a graze or a touch along a cushion leaves.
  bool sameAs(const Motion& o) const {
    const Q14 rounding = ((speed > o.speed ? speed : o.speed) >> 13) + 2;
    return position.x == o.position.x && position.y == o.position.y &&
           absQ14(wrapSub(velocity.x, o.velocity.x)) <= rounding &&
           absQ14(wrapSub(velocity.y, o.velocity.y)) <= rounding;
  }
};
// A speed the cloth stops at the next advance counts as none.
Motion motionOf(const PhysicalObject& o) {
  if (o.speed < kQ14One && o.spin.x == 0 && o.spin.y == 0) return {o.position, Vector2(0, 0), 0};
  return {o.position, o.velocity(), o.speed};
}

// Whether two touching balls only graze: their relative motion carries them
// past each other no deeper than a step within touching.
bool grazes(const PhysicalObject& a, const PhysicalObject& b) {
  const Vector2 r = minus(a.velocity(), b.velocity());
  const Vector2 d = minus(b.position, a.position);
  const __int128 rr = static_cast<__int128>(r.x) * r.x + static_cast<__int128>(r.y) * r.y;
  const __int128 cross = static_cast<__int128>(r.x) * d.y - static_cast<__int128>(r.y) * d.x;
  return cross * cross >= kOverlapping * rr * 16384;
}

// The search saw the ball in the air over the whole advance to a contact: it
// comes down at the next search, where its rolling is searched too, rather
// than within the advance, where nothing would stop it at a cushion.
void holdLanding(PhysicalObject& o, int32_t t) {
  if (o.airTime > 0 && o.airTime <= t) o.airTime = t + 1;
}

}  // namespace

void PhysicsWorld::newInstant(bool newStep) {
  uint32_t kept = 0;
  for (uint32_t rows = m_asideBalls; rows; rows &= rows - 1) {
    const int32_t r = std::countr_zero(rows);
    m_aside[kUnchanged][r] = m_aside[kSpent][r] = 0;
    if (newStep) m_aside[kSlow][r] = 0;
    if (m_aside[kSlow][r]) kept |= 1u << r;
  }
  m_asideBalls = kept;
  if (newStep) m_meetingCount = 0;
}

int32_t PhysicsWorld::asideIndex(const PhysicalObject& other) const {
  if (other.type == PhysicalObject::kBall)
    return static_cast<uint32_t>(other.identity) < kBallSlots ? other.identity : -1;
  if (other.type == PhysicalObject::kJaw) {
    for (int32_t j = 0; j < kJawSlots; ++j)
      if (jaws[j] == &other) return kAsideJaw + j;
    return -1;
  }
  if (other.type == PhysicalObject::kLine || other.type == PhysicalObject::kLineB ||
      other.type == PhysicalObject::kLineC) {
    for (int32_t i = 0; i < kLineSlots; ++i)
      if (lines[i] == &other) return kAsideLine + i;
  }
  return -1;
}

int32_t PhysicsWorld::meet(const PhysicalObject& ball, const PhysicalObject& other) {
  const int32_t row = asideIndex(ball), col = asideIndex(other);
  if (ball.type != PhysicalObject::kBall || row < 0 || col < 0) return -1;
  // A pair of balls is counted once, under the lower identity.
  const bool swap = col < kBallSlots && col < row;
  const uint8_t r = static_cast<uint8_t>(swap ? col : row), c = static_cast<uint8_t>(swap ? row : col);
  for (int32_t i = 0; i < m_meetingCount; ++i) {
    Meeting& m = m_meetings[i];
    if (m.ball == r && m.other == c) return m.count < 255 ? ++m.count : m.count;
  }
  // More pairs than can touch at once: the pair is passed over at once.
  if (m_meetingCount == kMeetings) return kMostRepeats;
  m_meetings[m_meetingCount++] = {r, c, 1};
  return 1;
}

void PhysicsWorld::setAside(const PhysicalObject& ball, const PhysicalObject& other, Aside kind) {
  const int32_t row = asideIndex(ball), col = asideIndex(other);
  if (ball.type != PhysicalObject::kBall || row < 0 || col < 0) return;
  uint64_t* rows = m_aside[kind];
  rows[row] |= uint64_t{1} << col;
  m_asideBalls |= 1u << row;
  if (col < kBallSlots) {
    rows[col] |= uint64_t{1} << row;
    m_asideBalls |= 1u << col;
  }
}

void PhysicsWorld::release(uint32_t changed) {
  for (uint32_t rows = m_asideBalls; rows; rows &= rows - 1) {
    uint64_t& unchanged = m_aside[kUnchanged][std::countr_zero(rows)];
    unchanged = changed >> std::countr_zero(rows) & 1u ? 0 : unchanged & ~uint64_t{changed};
  }
}

bool PhysicsWorld::passesOver(const PhysicalObject& a, const PhysicalObject& b) const {
  const uint64_t bit = asideBit(b.identity);
  if (setAsideFor(a) & bit) return true;
  if (!(setAsideFor(a, true) & bit)) return false;
  // Closing along the centres slower than 1.0: (d.r)^2 < |d|^2 (1.0)^2.
  const Vector2 d = minus(b.position, a.position);
  const Vector2 r = minus(a.velocity(), b.velocity());
  const __int128 dr = static_cast<__int128>(d.x) * r.x + static_cast<__int128>(d.y) * r.y;
  const __int128 dd = static_cast<__int128>(d.x) * d.x + static_cast<__int128>(d.y) * d.y;
  return dr <= 0 || dr * dr < dd * kQ14One * kQ14One;
}

void PhysicsWorld::setOverlapsApart(PhysicalObject* list) {
  auto onCloth = [](const PhysicalObject* o) {
    return o->type == PhysicalObject::kBall && !o->pocketed && o->airTime == 0;
  };
  // Pair by pair, both balls alike, until none overlaps: a ball moved may
  // press on a third.
  for (int32_t pass = 0; pass < kApartPasses; ++pass) {
    bool moved = false;
    for (PhysicalObject* a = list; a; a = a->next) {
      if (!onCloth(a)) continue;
      for (PhysicalObject* b = a->next; b; b = b->next)
        if (onCloth(b)) moved |= setPairApart(*a, *b, kOverlapping, kApart);
    }
    if (!moved) break;
  }
}

void PhysicsWorld::physicsStep(PhysicalObject* list, int32_t T) {
  CollisionList& cl = collisions;
  cl.reset();
  for (PhysicalObject* o = list; o; o = o->next) o->advanced = 1;
  // Touching balls hand a stroke on in one instant, pair by pair, as often
  // as a pair meets again after a neighbour changed its motion: every meeting
  // is a pair's own response, and the pairs set aside bound how many the
  // step takes.
  int32_t resolved = 0;
  newInstant(true);
  m_slowClosing = false;
  while (T >= 1) {
    findEarliestContact(list, T, true, true, true);
    const int32_t t = cl.times[0];
    bool due = cl.count > 0 && t <= T;
    if (due && resolved >= kMaxContactsPerStep) {
      ++contactCapHits;
      debugTrace("physics: %d contacts in one step, the rest of %d integrated\n", resolved, T);
      due = false;
    }
    PhysicalObject* first = cl.pairs[0][0];
    PhysicalObject* second = cl.pairs[0][1];
    // Balls a pair passed over for its slow closing left overlapping are set
    // apart before the looks are brought up to date.
    const bool mend = !due && m_slowClosing;
    for (PhysicalObject* o = list; o; o = o->next) {
      if (due) {
        holdLanding(*o, t);
        o->prepareStep(*this, t);
        o->integrate(t);
      } else {
        o->integrate(T);
        if (!mend) o->update(*this);
      }
      o->advanced = 1;
    }
    if (!due) {
      if (mend) {
        setOverlapsApart(list);
        for (PhysicalObject* o = list; o; o = o->next) o->update(*this);
      }
      newInstant(true);
      return;
    }
    if (t > 0) newInstant(false);
    currentPair[0] = first;
    currentPair[1] = second;
    const Motion before[2] = {motionOf(*first), motionOf(*second)};
    ++resolved;
    // Two balls that only graze do not meet.
    const bool graze = isBall(second) && grazes(*first, *second);
    int32_t eventTime = 0;
    const uint32_t clustered = graze ? 0u : resolveContact(list, *first, *second, &eventTime);
    if (eventTime > 0) {
      // The stroke into the rack took time of its own: the step goes on
      // after it with a full search, for at least a unit, so that the frame
      // ends as every frame does.
      cl.reset();
      newInstant(false);
      T = T - t - eventTime >= 1 ? T - t - eventTime : 1;
      continue;
    }
    const Motion after[2] = {motionOf(*first), motionOf(*second)};
    if (graze || (t == 0 && before[0].sameAs(after[0]) && before[1].sameAs(after[1]))) {
      // A meeting too slight for the stored motion to show, a graze of a
      // ball, a cushion line or a jaw point: the pair is not met again in
      // this instant unless another contact changes one of it.
      setAside(*first, *second, kUnchanged);
    } else {
      release(identityBit(first) | (isBall(second) ? identityBit(second) : 0u) | clustered);
      // Meetings after another with no time between are counted.
      const int32_t met = t == 0 ? meet(*first, *second) : 0;
      // A ball at rest that stays so: what it was handed, the cloth takes.
      const bool stays = isBall(second) && ((before[0].speed == 0 && after[0].speed == 0) ||
                                            (before[1].speed == 0 && after[1].speed == 0));
      if (met >= kMostRepeats || (stays && met >= kRepeats)) {
        setAside(*first, *second, met >= kMostRepeats ? kSpent : kSlow);
        m_slowClosing = true;
      }
    }
    if (cl.subSteps != -1 && --cl.subSteps == 0) {
      cl.reset();
      T -= t;
      continue;
    }
    // Searched again: the pair, balls a full list dropped, and every moving ball
    // (its step is prepared anew for the rest of the time).
    uint32_t group = identityBit(first) | (isBall(second) ? identityBit(second) : 0u) | cl.droppedMask | clustered;
    for (PhysicalObject* o = list; o; o = o->next)
      if (o->isMoving() || o->airTime != 0) group |= identityBit(o);
    cl.groupMask = group;
    cl.droppedMask = 0;
    // Entries of searched balls are stale; the rest move up, their times reduced by t.
    int32_t kept = 0;
    for (int32_t i = 0; i < cl.count; ++i) {
      PhysicalObject* a = cl.pairs[i][0];
      PhysicalObject* b = cl.pairs[i][1];
      if (i == 0 || b == first || (identityBit(a) & group) || (isBall(b) && (identityBit(b) & group))) continue;
      cl.times[kept] = cl.times[i] - t;
      cl.fractions[kept] = cl.fractions[i];
      cl.pairs[kept][0] = a;
      cl.pairs[kept][1] = b;
      ++kept;
    }
    for (int32_t i = kept; i < CollisionList::kSize; ++i) cl.times[i] = kNone;
    cl.count = kept;
    T -= t;
  }
  // The last contact came at the end of the time: nothing is set aside
  // outside a step.
  if (m_slowClosing) setOverlapsApart(list);
  newInstant(true);
}

int32_t PhysicsWorld::previewStep(PhysicalObject* list, int32_t T, bool testCushions) {
  const int32_t t = findEarliestContact(list, T, true, testCushions, false);
  const int64_t left = static_cast<int64_t>(T) - t;
  if (left >= 0 && currentPair[0] && currentPair[1]) {
    for (PhysicalObject* o = list; o; o = o->next) {
      holdLanding(*o, t);
      o->prepareStep(*this, t);
      o->integrate(t);
      o->advanced = 1;
    }
    PhysicalObject* first = currentPair[0];
    PhysicalObject* second = currentPair[1];
    resolveContact(list, *first, *second);
  } else {
    for (PhysicalObject* o = list; o; o = o->next) {
      o->integrate(T);
      o->advanced = 1;
    }
  }
  return static_cast<int32_t>(left < INT32_MIN ? INT32_MIN : left);
}

bool PhysicsWorld::isBallPlacementBlocked(const PhysicalObject& ball) const {
  for (const PhysicalObject* b = ballList; b; b = b->next)
    if (b != &ball && !b->pocketed && ballBallTime(0, ball, *b) == 0) return true;
  for (const PhysicalObject* p = pocketHead; p; p = p->next)
    if (ballPocketTime(0, ball, *p) == 0) return true;
  return false;
}

Q14 PhysicsWorld::frictionRoot(Q14 v, Q14 d) {
  const Q14 w = coarseRoot64(mul64(v, v) + mul64(kFriction, d));
  const Q14 r1 = q14Div(wrapSub(w, v), kFriction);
  const Q14 r2 = q14Div(wrapSub(wrapNeg(w), v), kFriction);
  if (r1 < 0 && r2 < 0) return 0;
  const Q14 r = r1 >= 0 ? r1 : r2;
  return wrapAdd(v, q14Mul(r >> 8, kFriction));
}
