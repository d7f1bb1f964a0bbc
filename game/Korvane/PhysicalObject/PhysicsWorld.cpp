/*
 * Builds and owns every object on the table: balls with their shadows, pockets, cushion lines,
 * jaws, the screen objects and the markers, all made from layout groups. Copying a world clones
 * each object, or reuses the target's own objects, and then remaps every internal pointer to the
 * copies. Racking works in stages: placeBalls puts balls on the table, jitterRack nudges them, and
 * settleRack pushes touching pairs apart. The shadow list is rebuilt to mirror the ball list
 * before any shadow copy. The file also holds the on-table and pocket-capture geometry tests.
 */
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"

#include <algorithm>
#include <functional>

#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "zul/memory/Debug.h"
#include "zul/memory/TrackedNew.h"

namespace {

constexpr const char* kSource = "PhysicsWorld";
// The ball covers this fraction of its distance to the pocket centre as its capture speed.
constexpr Q14 kCaptureGlide = 5734;  // 0.35
constexpr int32_t kJawFlag = 2;      // value 4 of a cushion point: no jaw here
// Both balls of a pair move, each by half: a hair beyond touching for each.
constexpr Q14 kApart = measures::kBallDiameter + 2 * measures::kApartMargin;
constexpr int32_t kSettlePasses = 64;

// Layout coordinates become Q14, with y negated so that layout down is table negative y.
Vector2 tablePoint(int32_t x, int32_t y) { return Vector2(wrapMul(x, kQ14One), wrapNeg(wrapMul(y, kQ14One))); }

// Walking pointer-to-pointer removes the head like any other node. An object that is not in the
// list is left untouched.
void unlink(PhysicalObject*& head, PhysicalObject* o) {
  for (PhysicalObject** p = &head; *p; p = &(*p)->next) {
    if (*p == o) {
      *p = o->next;
      o->next = nullptr;
      return;
    }
  }
}

bool overlapping(const Vector2& a, const Vector2& b) {
  const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
  // Each square is shifted back to Q14 before the sum, which keeps the total in Q14 units.
  return ((dx * dx) >> 14) + ((dy * dy) >> 14) < PhysicalObject::kTouchingSquared;
}

// Slots are deleted and nulled but not unlinked, so the caller must reset the matching list heads.
template <size_t N>
void deleteSlots(PhysicalObject* (&slots)[N]) {
  for (PhysicalObject*& o : slots) {
    delete o;
    o = nullptr;
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld() = default;

// The six saved values are restored in the destructor, so a preview run leaves them as it found
// them.
PhysicsWorld::QuietRun::QuietRun(PhysicsWorld& world)
    : m_world(world),
      m_hooks(world.hooks),
      m_random(world.random),
      m_movingMask(world.movingMask),
      m_zoneMask(world.zoneMaskValue),
      m_pair{world.currentPair[0], world.currentPair[1]} {
  world.hooks = nullptr;
  world.random = nullptr;
}

PhysicsWorld::QuietRun::~QuietRun() {
  m_world.hooks = m_hooks;
  m_world.random = m_random;
  m_world.movingMask = m_movingMask;
  m_world.zoneMaskValue = m_zoneMask;
  m_world.currentPair[0] = m_pair[0];
  m_world.currentPair[1] = m_pair[1];
}

PhysicsWorld::~PhysicsWorld() {
  freeTableObjects();
  releaseMarkers();
}

// The order is fixed, because operator= stores slots by this order and cloneObjects reads them
// back by the same index.
template <typename F>
void PhysicsWorld::forEachSlot(F&& f) {
  for (PhysicalObject*& o : balls) f(o);
  for (PhysicalObject*& o : pockets) f(o);
  for (PhysicalObject*& o : lines) f(o);
  for (PhysicalObject*& o : jaws) f(o);
  f(cueStick);
  f(handCursor);
  f(offTableDetector);
  f(landingMarker);
}

// The base copy leaves pointers into other, and cloneObjects replaces them with fresh clones.
PhysicsWorld::PhysicsWorld(const PhysicsWorld& other) : PhysicsWorldData(other) { cloneObjects(nullptr); }

PhysicsWorld& PhysicsWorld::operator=(const PhysicsWorld& other) {
  if (this == &other) return *this;
  // This world's objects become the copies of other's in the same places, so
  // assigning a world of the same table allocates nothing.
  PhysicalObject* kept[kObjectSlots];
  int32_t k = 0;
  // The slots must be saved before the base assignment overwrites them with other's pointers.
  forEachSlot([&](PhysicalObject*& slot) { kept[k++] = slot; });
  PhysicsWorldData::operator=(other);
  cloneObjects(kept);
  return *this;
}

PhysicalObject* PhysicsWorld::counterpartIn(const PhysicsWorld& copy, const PhysicalObject* object) const {
  if (!object) return nullptr;
  for (int32_t k = 0; k < kBallSlots; ++k) {
    if (!balls[k]) continue;
    if (balls[k] == object) return copy.balls[k];
    // A shadow has no slot of its own, so it is found through its ball.
    if (balls[k]->shadow == object) return copy.balls[k] ? copy.balls[k]->shadow : nullptr;
  }
  for (int32_t k = 0; k < kPocketSlots; ++k)
    if (pockets[k] == object) return copy.pockets[k];
  for (int32_t k = 0; k < kLineSlots; ++k)
    if (lines[k] == object) return copy.lines[k];
  for (int32_t k = 0; k < kJawSlots; ++k)
    if (jaws[k] == object) return copy.jaws[k];
  if (object == cueStick) return copy.cueStick;
  if (object == handCursor) return copy.handCursor;
  if (object == offTableDetector) return copy.offTableDetector;
  if (object == landingMarker) return copy.landingMarker;
  return nullptr;
}

// This runs after the data copy, so each slot still holds other's pointer. It is cloned, or a
// reused object is assigned from it, and the slot is pointed at the result. Then every pointer
// inside the world is translated through the sorted pairs.
void PhysicsWorld::cloneObjects(PhysicalObject* const* reuse) {
  // Each object of the other world beside its copy, sorted by the original's address.
  struct Pair {
    const PhysicalObject* from;
    PhysicalObject* to;
  };
  constexpr int32_t kMaxObjects = kObjectSlots + kBallSlots;  // the balls' shadows too
  Pair pairs[kMaxObjects];
  int32_t count = 0;
  auto add = [&](const PhysicalObject* from, PhysicalObject* to) {
    if (from && to && count < kMaxObjects) pairs[count++] = {from, to};
  };
  int32_t slotIndex = 0;
  forEachSlot([&](PhysicalObject*& slot) {
    PhysicalObject* mine = reuse ? reuse[slotIndex] : nullptr;
    ++slotIndex;
    const PhysicalObject* from = slot;
    if (!from) {
      // A reused object whose slot is empty in other is freed.
      delete mine;
      return;
    }
    if (mine) {
      mine->assignFrom(*from);
      slot = mine;
    } else {
      slot = from->clone();
    }
    add(from, slot);
    if (slot && from->shadow) add(from->shadow, slot->shadow);
  });
  // std::less gives a total order even for unrelated pointers, which is what lower_bound needs.
  std::sort(pairs, pairs + count, [](const Pair& a, const Pair& b) { return std::less<>()(a.from, b.from); });
  // A pointer to none of other's objects has no counterpart here.
  auto map = [&](PhysicalObject*& p) {
    if (!p) return;
    const Pair* const end = pairs + count;
    const Pair* it = std::lower_bound(static_cast<const Pair*>(pairs), end, p,
                                      [](const Pair& a, const PhysicalObject* b) { return std::less<>()(a.from, b); });
    p = it != end && it->from == p ? it->to : nullptr;
  };
  for (int32_t k = 0; k < count; ++k) {
    // The next and pocket fields of every copy, shadows included, are remapped, so the lists
    // thread through the copies.
    map(pairs[k].to->next);
    map(pairs[k].to->pocket);
  }
  for (PhysicalObject** p : {&ballHead, &shadowHead, &lineHead, &jawHead, &pocketHead, &detectorHead, &ballList,
                             &cueBall, &ball8, &currentPair[0], &currentPair[1], &shot.handObject})
    map(*p);
  for (auto& pair : collisions.pairs) {
    map(pair[0]);
    map(pair[1]);
  }
  // The events past the count are dead; none of them keeps a pointer into other.
  const int32_t events = std::clamp<int32_t>(shot.eventCount, 0, ShotRecord::kMaxEvents + ShotRecord::kReservedEvents);
  for (int32_t k = 0; k < ShotRecord::kMaxEvents + ShotRecord::kReservedEvents; ++k) {
    ShotRecord::Event& e = shot.events[k];
    if (k < events) {
      map(e.first);
      map(e.second);
    } else {
      e = {nullptr, nullptr};
    }
  }
}

void PhysicsWorld::createMarkers() {
  releaseMarkers();
  // Existing markers are released first, so calling this again does not leak.
  offTableDetector = new (kSource, 50, nullptr) PhysicalObject(this, PhysicalObject::kOffTable);
  landingMarker = new (kSource, 51, nullptr) PhysicalObject(this, PhysicalObject::kLanding);
}

void PhysicsWorld::releaseMarkers() {
  // The detector may sit in detectorHead's list and is unlinked before it is deleted.
  if (offTableDetector) unlink(detectorHead, offTableDetector);
  delete offTableDetector;
  delete landingMarker;
  offTableDetector = landingMarker = nullptr;
}

// The number must be a valid ball slot. The ball and its shadow leave their lists, and every named
// pointer to the ball is cleared before it is deleted.
void PhysicsWorld::removeBall(int32_t number) {
  PhysicalObject* b = balls[number];
  if (!b) return;
  unlink(ballList, b);
  // The removed ball may have been the head.
  ballHead = ballList;
  if (b->shadow) unlink(shadowHead, b->shadow);
  if (cueBall == b) cueBall = nullptr;
  if (ball8 == b) ball8 = nullptr;
  if (shot.handObject == b) shot.handObject = nullptr;
  delete b;
  balls[number] = nullptr;
}

void PhysicsWorld::createTableObject(const TableLayoutGroup& group, int32_t record, int32_t kind) {
  if (!group.has(record)) return;
  const int32_t fx = group.x(record), fy = group.y(record);
  const Vector2 p = tablePoint(fx, fy);

  if (kind == kKindPocket) {
    if (record >= kPocketSlots) return;
    if (PhysicalObject* old = pockets[record]) {
      unlink(pocketHead, old);
      delete old;
    }
    PhysicalObject* o = new (kSource, 110, nullptr) PhysicalObject(this, PhysicalObject::kPocket);
    o->position = p;
    o->code = o->identity = PhysicalObject::kPocketId;
    // The pocket's pointA is offset from its position by layout values 5 and 6.
    o->pointA = tablePoint(fx + group.value(record, 5), fy + group.value(record, 6));
    pockets[record] = o;
    return;
  }

  if (kind == kKindCushion) {
    // Cushion points form a chain, and each point after the first closes a line from the point
    // before it. A previous point of (0,0) marks the start of the chain.
    if (!previousCushionPoint.equals(Vector2(0, 0))) {
      // Lines that end at points 1, 5, 9 and so on go to the second run from kFirstRunSlots. For
      // example, the line P0 to P1 goes there, while P1 to P2, P2 to P3 and P3 to P4 go to the
      // first run.
      const bool secondRun = cushionPointCount % 4 == 1;
      int32_t& count = secondRun ? secondLineCount : lineCount;
      const int32_t room = secondRun ? kLineSlots - kFirstRunSlots : kFirstRunSlots;
      if (count < room) {
        PhysicalObject* line = new (kSource, 130, nullptr) PhysicalObject(this, PhysicalObject::kLine);
        line->code = line->identity = PhysicalObject::kLineId;
        line->pointA = previousCushionPoint;
        line->pointB = p;
        // The direction is the point minus the previous point, made unit length. The normal is
        // that direction turned 90 degrees.
        p.subtract(line->direction, previousCushionPoint);
        line->direction.normalisePrecise();
        line->normal = line->direction;
        line->normal.rotate90();
        lines[(secondRun ? kFirstRunSlots : 0) + count] = line;
        count += 1;
      } else {
        debugTrace("table: no room for cushion line %d\n", cushionPointCount);
      }
    }
    cushionPointCount += 1;
    if (!(group.value(record, 4) & kJawFlag)) {
      if (jawCount < kJawSlots) {
        PhysicalObject* jaw = new (kSource, 150, nullptr) PhysicalObject(this, PhysicalObject::kJaw);
        jaw->position = p;
        jaws[jawCount++] = jaw;
      } else {
        debugTrace("table: no room for jaw point %d\n", record);
      }
    }
    previousCushionPoint = p;
    return;
  }

  // Any other kind is a ball number, and a number out of range is ignored.
  if (kind < 0 || kind >= kBallSlots) return;
  // A ball already in this slot is replaced.
  removeBall(kind);
  PhysicalObject* b = new (kSource, 170, nullptr) PhysicalObject(this, PhysicalObject::kBall);
  b->position = p;
  b->pointA = p;
  b->m_screenX = fx;
  b->m_screenY = fy;
  b->kind = 1;
  b->code = b->identity = kind;
  // A new ball starts pocketed, so it stays out of play until placeBalls brings it in.
  b->pocketed = 1;
  b->hidden = 0;
  b->offTable = 0;
  b->speed = 0;
  b->state = 3;
  if (b->shadow) b->shadow->identity = kind;
  // The constructor pushed it at the head; the ball list keeps creation order.
  b->next = nullptr;
  PhysicalObject** tail = &ballList;
  while (*tail && *tail != b) tail = &(*tail)->next;
  *tail = b;
  ballHead = ballList;
  // The shadow list is rebuilt in ball-list order.
  relinkShadows();
  balls[kind] = b;
  if (kind == 0) cueBall = b;
  if (kind == 8) ball8 = b;
}

void PhysicsWorld::deleteCushionAndPockets() {
  deleteSlots(pockets);
  deleteSlots(lines);
  deleteSlots(jaws);
  pocketHead = lineHead = jawHead = nullptr;
  // The counters are reset along with previousCushionPoint, so the next layout starts a new chain.
  lineCount = secondLineCount = jawCount = cushionPointCount = 0;
  previousCushionPoint.set(0, 0);
}

void PhysicsWorld::createScreenObjects() {
  delete cueStick;
  delete handCursor;
  cueStick = new (kSource, 210, nullptr) PhysicalObject(this, PhysicalObject::kScreen);
  cueStick->code = cueStick->identity = PhysicalObject::kCueStick;
  handCursor = new (kSource, 213, nullptr) PhysicalObject(this, PhysicalObject::kScreen);
  handCursor->code = handCursor->identity = PhysicalObject::kHandCursor;
  handCursor->m_screenX = 86;
  handCursor->m_screenY = 202;
  handCursor->kind = 2;
}

void PhysicsWorld::freeTableObjects() {
  deleteCushionAndPockets();
  // removeBall also clears cueBall, ball8 and the hand object when they point to a removed ball.
  for (int32_t i = 0; i < kBallSlots; ++i) removeBall(i);
  ballList = ballHead = shadowHead = nullptr;
  cueBall = ball8 = nullptr;
  shot.handObject = nullptr;
  shot.clearEvents();
  delete cueStick;
  delete handCursor;
  cueStick = handCursor = nullptr;
  movingMask = 0;
}

void PhysicsWorld::placeBalls(const TableLayoutGroup& group) {
  rackStanding = rackStroke = 0;
  // Every ball is first taken off the table, and only balls in the group whose spot is on the
  // table come back.
  for (PhysicalObject* b = ballList; b; b = b->next) {
    b->pocketed = 1;
    b->hidden = 1;
    b->offTable = 0;
  }
  for (int32_t n = 0; n < kBallSlots; ++n) {
    PhysicalObject* b = balls[n];
    if (!b || !group.has(n)) continue;
    if (!isOnTable(tablePoint(group.x(n), group.y(n)))) continue;
    b->position = b->pointA = tablePoint(group.x(n), group.y(n));
    // A ball potted in an earlier frame is in no pocket now: a stale pocket
    // would hide it from the off-table check.
    b->pocket = nullptr;
    b->shown = 1;
    b->hidden = 0;
    b->pocketed = 0;
    b->offTable = 0;
    b->speed = 0;
    b->state = 3;
    b->frame = 0;
    b->update(*this);
    // The shadow takes the ball's new setting.
    if (b->shadow) b->shadow->copySetting(*b);
  }
}

void PhysicsWorld::jitterRack() {
  // The walk stops at the first object whose identity is not a ball number. Each ball moves by a
  // separate draw in y and then in x.
  for (PhysicalObject* b = ballList; b && b->identity < kBallSlots; b = b->next) {
    b->offsetPosition(0, q14Mul(163, wrapMul(draw(40), kQ14One)));
    b->offsetPosition(q14Mul(163, wrapMul(draw(40), kQ14One)), 0);
  }
}

void PhysicsWorld::settleRack() {
  // Passes repeat until none moves a pair, up to 64. rackStanding is set even if that limit is
  // reached.
  for (int32_t pass = 0; pass < kSettlePasses; ++pass) {
    bool moved = false;
    for (PhysicalObject* a = ballList; a && a->identity < kBallSlots; a = a->next)
      for (PhysicalObject* b = a->next; b && b->identity < kBallSlots; b = b->next)
        if (!a->pocketed && !b->pocketed && !overlapping(a->pointA, b->pointA))
          moved |= setPairApart(*a, *b, PhysicalObject::kTouchingSquared, kApart);
    if (!moved) break;
  }
  rackStanding = 1;
}

void PhysicsWorld::setBallRollFrames() {
  for (PhysicalObject* b = ballList; b && b->identity < kBallSlots; b = b->next) {
    // Only balls numbered above 8 get a random extra frame.
    const bool varied = b->identity > 8;
    b->frame = PhysicalObject::kRestFrame + (varied ? draw(3) : 0);
    if (b->animPlayer) b->animPlayer->setAnim(PhysicalObject::kRestFrame + (varied ? draw(3) : 0));
  }
}

void PhysicsWorld::resetBalls() {
  for (PhysicalObject* b = ballList; b; b = b->next) {
    b->pointA.set(0, 0);
    b->direction.set(0, 0);
    b->spin.set(0, 0);
    b->step.set(0, 0);
    b->speed = 0;
    b->hidden = 1;
    b->pocketed = 1;
    b->offTable = 0;
    b->state = 3;
    b->frame = 0;
    b->airTime = b->airPhase = 0;
    if (b->animPlayer) b->animPlayer->setAnim(0);
    b->update(*this);
  }
  // The shadows are synced, so they are hidden and still as well.
  copyBallsToShadows();
}

void PhysicsWorld::copyBallsToShadows() {
  // The shadow list is relinked first, so shadow order matches the ball list.
  relinkShadows();
  for (PhysicalObject* b = ballList; b; b = b->next)
    if (b->shadow) b->shadow->copySetting(*b);
}

void PhysicsWorld::relinkShadows() {
  // Each shadow's next field is threaded in ball order, balls without a shadow are skipped, and
  // the end of the list is set to null.
  PhysicalObject** tail = &shadowHead;
  for (PhysicalObject* b = ballList; b; b = b->next) {
    if (!b->shadow) continue;
    *tail = b->shadow;
    tail = &b->shadow->next;
  }
  *tail = nullptr;
}

bool PhysicsWorld::isOnTable(const Vector2& p) {
  constexpr int64_t r = measures::kBallRadius;
  const int64_t x = p.x, y = p.y;
  // A ball counts as on the table when any part of its radius reaches inside the play bounds. Top
  // is the larger y.
  return x + r >= measures::kPlayLeft && x - r <= measures::kPlayRight && y - r <= measures::kPlayTop &&
         y + r >= measures::kPlayBottom;
}

bool PhysicsWorld::isInPocket(const PhysicalObject& ball, const PhysicalObject& pocket) {
  const int64_t dx = static_cast<int64_t>(pocket.position.x) - ball.position.x;
  const int64_t dy = static_cast<int64_t>(pocket.position.y) - ball.position.y;
  // The ball is in the pocket when the squared centre distance, each square shifted to Q14, is
  // below kCaptureSquared.
  return ((dx * dx) >> 14) + ((dy * dy) >> 14) < kCaptureSquared;
}

void PhysicsWorld::capturePocket(PhysicalObject& ball, PhysicalObject& pocket) {
  ball.entrySpeed = ball.speed;
  // The direction becomes pocket minus ball, scaled by 0.35. Its length becomes the speed, and
  // normalising leaves it a unit vector. For example, a ball 2.0 from the centre gets speed 0.7.
  pocket.position.subtract(ball.direction, ball.position);
  ball.direction.scale(kCaptureGlide);
  ball.speed = ball.direction.normalisePrecise();
  ball.spin.set(0, 0);
  ball.pocket = &pocket;
  ball.pocketed = 1;
}
