/*
 * Gives each table element its motion and its per-frame look. The constructor enters an object
 * into the world's list for its type, and a ball gets a shadow copy of itself that joins the
 * shadow list. Each time slice, prepareStep turns speed and direction into a step (landing an
 * airborne ball first), and integrate applies the step, friction and spin wear. Once per frame,
 * update sets the ball, hand cursor or cue stick frame and screen point. clone, assignFrom and
 * copySetting copy objects, owned look and shadow included.
 */
#include "game/Korvane/PhysicalObject/PhysicalObject.h"

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "zul/memory/TrackedNew.h"

namespace {

constexpr const char* kSource = "PhysicalObject";
constexpr Q14 kSpinWear = 0x240000;    // 144.0
constexpr Q14 kAirDivisor = 49152;     // 3.0
constexpr Q14 kFastDrop = 240 << 14;   // entry speed of drop kind 3
constexpr Q14 kMediumDrop = 90 << 14;  // entry speed of drop kind 1
constexpr int32_t kJumpOverEightId = 4;

// Prepends in constant time, so each list holds its objects newest first.
void push(PhysicalObject*& head, PhysicalObject* o) {
  o->next = head;
  head = o;
}

// Squared distance in Q14 with 64-bit sums.
int64_t distanceSquared(const Vector2& a, const Vector2& b) {
  const int64_t dx = static_cast<int64_t>(b.x) - a.x;
  const int64_t dy = static_cast<int64_t>(b.y) - a.y;
  // Each square is shifted back to Q14 before the sum, which keeps it inside int64 for any two
  // int32 coordinates.
  return ((dx * dx) >> 14) + ((dy * dy) >> 14);
}

}  // namespace

// dt=1024 gives 16384 (1.0 in Q14); dt=64 gives 1024 (0.0625).
Q14 sliceOf(int32_t dt) { return static_cast<Q14>(static_cast<int64_t>(static_cast<float>(dt) * 16384.0f) >> 10); }

PhysicalObject::PhysicalObject(PhysicsWorld* world, uint32_t t) {
  // Runs first, while the pointers hold nothing yet; it deletes nothing.
  reset();
  // Every vector starts at zero, whatever the type.
  direction = step = spin = pointA = pointB = normal = Vector2(0, 0);
  offTable = 0;
  type = t;
  state = 3;
  switch (t) {
    case kBall:
      if (world) push(world->ballHead, this);
      // The shadow comes from the copy constructor, so it has the ball type but joins no ball
      // list, only the shadow list below.
      shadow = new (kSource, 60, nullptr) PhysicalObject(*this);
      if (shadow && world) push(world->shadowHead, shadow);
      break;
    case kPocket:
      if (world) push(world->pocketHead, this);
      break;
    case kLine:
      if (world) push(world->lineHead, this);
      break;
    case kJaw:
      if (world) push(world->jawHead, this);
      break;
    case kOffTable:
      if (world) push(world->detectorHead, this);
      break;
    default:
      break;
  }
  // code was zeroed by reset, so identity starts at zero.
  identity = code;
}

// The fields it leaves out (next, shadow, look, code, identity, shown, entrySpeed, advanced,
// airborneLook, offTable) are filled in by assignFrom when clone needs them.
PhysicalObject::PhysicalObject(const PhysicalObject& o) {
  reset();
  direction = step = spin = pointA = pointB = normal = Vector2(0, 0);
  offTable = 0;
  frame = o.frame;
  kind = o.kind;
  m_screenX = o.m_screenX;
  m_screenY = o.m_screenY;
  link = o.link;
  hidden = o.hidden;
  state = o.state;
  type = o.type;
  position = o.position;
  pocketed = o.pocketed;
  airTime = o.airTime;
  airPhase = o.airPhase;
  sideKick = o.sideKick;
  pocket = o.pocket;
  dropping = o.dropping;
  speed = o.speed;
  const Vector2 zero(0, 0);
  if (!o.direction.equals(zero)) direction = o.direction;
  if (!o.step.equals(zero)) step = o.step;
  if (!o.spin.equals(zero)) spin = o.spin;
  if (!o.pointA.equals(zero)) pointA = o.pointA;
  if (!o.pointB.equals(zero)) pointB = o.pointB;
  if (!o.normal.equals(zero)) normal = o.normal;
}

PhysicalObject* PhysicalObject::clone() const {
  // The copy constructor gives only part of the state; assignFrom then copies the rest, including
  // a clone of the shadow and a sibling of the look.
  PhysicalObject* c = new (kSource, 99, nullptr) PhysicalObject(*this);
  if (c) c->assignFrom(*this);
  return c;
}

void PhysicalObject::assignFrom(const PhysicalObject& o) {
  // Without this guard the shadow branch would delete the source's own shadow.
  if (this == &o) return;
  type = o.type;
  next = o.next;
  position = o.position;
  frame = o.frame;
  kind = o.kind;
  m_screenX = o.m_screenX;
  m_screenY = o.m_screenY;
  code = o.code;
  direction = o.direction;
  speed = o.speed;
  step = o.step;
  spin = o.spin;
  sideKick = o.sideKick;
  airTime = o.airTime;
  airPhase = o.airPhase;
  pocket = o.pocket;
  pointA = o.pointA;
  pointB = o.pointB;
  normal = o.normal;
  entrySpeed = o.entrySpeed;
  identity = o.identity;
  link = o.link;
  state = o.state;
  shown = o.shown;
  pocketed = o.pocketed;
  advanced = o.advanced;
  dropping = o.dropping;
  airborneLook = o.airborneLook;
  hidden = o.hidden;
  offTable = o.offTable;
  if (o.animPlayer) {
    // An existing look is reused and only its state copied.
    if (!animPlayer) animPlayer = o.animPlayer->makeSibling();
    if (animPlayer) animPlayer->copyStateFrom(*o.animPlayer);
  } else {
    delete animPlayer;
    animPlayer = nullptr;
  }
  // When both have a shadow the copy recurses into it; otherwise this object's shadow is deleted
  // and replaced by a clone of the source's, or by null.
  if (o.shadow && shadow) {
    shadow->assignFrom(*o.shadow);
  } else {
    delete shadow;
    shadow = o.shadow ? o.shadow->clone() : nullptr;
  }
}

PhysicalObject::~PhysicalObject() {
  delete shadow;
  shadow = nullptr;
  delete animPlayer;
  animPlayer = nullptr;
}

void PhysicalObject::reset() {
  type = 0;
  next = nullptr;
  shadow = nullptr;
  animPlayer = nullptr;
  position.set(0, 0);
  frame = kind = 0;
  m_screenX = m_screenY = 0;
  code = 0;
  speed = 0;
  sideKick = airTime = airPhase = 0;
  pocket = nullptr;
  shown = pocketed = advanced = dropping = airborneLook = 0;
  entrySpeed = identity = link = 0;
  hidden = 0;
  state = 0;
}

// Frees the owned shadow and look and clears position and motion, but keeps type, frame, kind,
// code, screen point, direction and pocketed.
void PhysicalObject::init() {
  // The owned members go with their pointers.
  delete shadow;
  delete animPlayer;
  next = nullptr;
  shadow = nullptr;
  animPlayer = nullptr;
  position.set(0, 0);
  speed = sideKick = airTime = airPhase = 0;
  pocket = nullptr;
  entrySpeed = identity = link = 0;
  advanced = airborneLook = hidden = 0;
  state = 3;
}

// Motion fields come across only from a ball. A look is copied when the source has one, and an
// existing look is not removed when it has none.
void PhysicalObject::copySetting(const PhysicalObject& s) {
  frame = s.frame;
  kind = s.kind;
  m_screenX = s.m_screenX;
  m_screenY = s.m_screenY;
  code = s.code;
  shown = s.shown;
  identity = s.identity;
  if (s.animPlayer) {
    if (!animPlayer) animPlayer = s.animPlayer->makeSibling();
    if (animPlayer) animPlayer->copyStateFrom(*s.animPlayer);
  }
  link = s.link;
  hidden = s.hidden;
  state = s.state;
  dropping = s.dropping;
  type = s.type;
  position = s.position;
  if (s.type == kBall) {
    speed = s.speed;
    direction = s.direction;
    pocketed = s.pocketed;
    airTime = s.airTime;
    airPhase = s.airPhase;
    sideKick = s.sideKick;
    pocket = s.pocket;
    step = s.step;
    spin = s.spin;
  }
}

void PhysicalObject::offsetPosition(Q14 dx, Q14 dy) {
  // dx of 0x4000 (1.0) moves the object by 2.0.
  position.x = wrapAdd(position.x, wrapMul(2, dx));
  position.y = wrapAdd(position.y, wrapMul(2, dy));
}

bool PhysicalObject::anyObjectMoving(const PhysicalObject* list) {
  for (const PhysicalObject* o = list; o; o = o->next)
    if (o->isMoving()) return true;
  return false;
}

void PhysicalObject::unlinkObjectList(PhysicalObject* list) {
  while (list) {
    // next is saved before it is cleared, or the walk would stop after the first object.
    PhysicalObject* n = list->next;
    list->next = nullptr;
    list = n;
  }
}

void PhysicalObject::toScreen(const PhysicsWorld& world, const Vector2& p, int32_t& sx, int32_t& sy) {
  sx = wrapAdd(p.x >> 14, world.originX);
  // y is subtracted because screen rows grow downward: p.y of 10 whole units with originY 200
  // gives row 190.
  sy = wrapSub(world.originY, p.y >> 14);
}

// ---- motion

void PhysicalObject::land(PhysicsWorld& world) {
  airTime = airPhase = 0;
  pocket = nullptr;
  // The first pocket that holds the ball wins; the ball is captured and the rest of landing is
  // skipped.
  for (PhysicalObject* p = world.pocketHead; p; p = p->next) {
    if (!PhysicsWorld::isInPocket(*this, *p)) continue;
    world.hook().onContact(this, p);
    PhysicsWorld::capturePocket(*this, *p);
    pocketed = 1;
    return;
  }
  // Off the table unless its disc lands inside the rails.
  const int64_t x = position.x, y = position.y;
  if (x - kBallRadius <= measures::kRailLeft || x + kBallRadius >= measures::kRailRight ||
      y + kBallRadius >= measures::kRailTop || y - kBallRadius <= measures::kRailBottom) {
    speed = 0;
    world.hook().onContact(this, world.offTableDetector);
    pocketed = 1;
    return;
  }
  world.hook().onContact(this, world.landingMarker);
  // A ball that lands on the cloth keeps half its speed before landOnBalls handles balls it comes
  // down on.
  speed >>= 1;
  world.landOnBalls(*this);
}

void PhysicalObject::prepareStep(PhysicsWorld& world, int32_t dt) {
  const Q14 slice = sliceOf(dt);
  if (airTime == 0) {
    direction.scaled(step, speed);
    step.scale(slice);
    return;
  }
  if (airTime <= dt) {
    // Down on the cloth it rolls: the same step the advance to a contact
    // takes, so a contact found in this slice is where the ball meets it.
    land(world);
    direction.scaled(step, speed);
    step.scale(slice);
    return;
  }
  airTime -= dt;
  direction.scaled(step, speed);
  // While in the air, the step covers a third of the ground distance.
  step.divided(step, kAirDivisor);
  step.scale(slice);
}

void PhysicalObject::integrate(int32_t dt) {
  const Q14 slice = sliceOf(dt);
  position.addInPlace(step);
  if (speed != 0) {
    speed = wrapSub(speed, q14Mul(kFriction, slice));
    // Below 1.0 the ball stops outright, and its step is cleared so no later integrate moves it.
    if (speed < kQ14One) {
      speed = 0;
      step.set(0, 0);
    }
  }
  if (spin.x == 0 && spin.y == 0) return;
  const Q14 len = spin.length();
  if (len == 0) {
    spin.set(0, 0);
  } else {
    // Wear grows with the slice: at slice 0.0625 (dt 64) the spin loses 9.0 of length; if that is
    // more than its length it is zeroed rather than reversed.
    const Q14 d = q14Mul(kSpinWear, slice);
    if (d > len) {
      spin.set(0, 0);
    } else {
      Vector2 u;
      spin.divided(u, len);
      u.scale(d);
      spin.subtractInPlace(u);
    }
  }
  Vector2 v, s;
  direction.scaled(v, speed);
  spin.scaled(s, slice);
  // Spin bends the velocity by spin times slice, and it can start a stopped ball rolling again.
  v.addInPlace(s);
  // The precise length keeps the direction a unit vector to the last bit.
  speed = v.normalisePrecise();
  direction = v;
}

// ---- looks

void PhysicalObject::update(PhysicsWorld& world) {
  // Types other than ball and screen get no per-frame look.
  if (type == kBall)
    updateBall(world);
  else if (type == kScreen && identity == kHandCursor)
    updateHandCursor(world);
  else if (type == kScreen)
    updateCueStick(world);
}

void PhysicalObject::updateBall(PhysicsWorld& world) {
  // Every ball on the cloth, and any airborne ball that is not the cue ball, takes this branch.
  if (airTime == 0 || this != world.cueBall) {
    if (pocketed && !hidden) {
      updatePocketDrop(world);
    } else if (isMoving()) {
      if (frame != 0 && animPlayer) animPlayer->setAnim(0);
      frame = 0;
    } else if (frame != 0) {
      if (this == world.cueBall) frame = kRestFrame;
    } else if (identity <= 8) {
      frame = kRestFrame;
      if (animPlayer) animPlayer->setAnim(kRestFrame);
    } else {
      frame = kRestFrame + world.draw(3);
      if (animPlayer) animPlayer->setAnim(kRestFrame + world.draw(3));
    }
  } else {
    airborneLook = 1;
    if (kind == 1) kind = 2;
    // Frame 7 shows only while airPhase < airTime <= 2*airPhase. With airPhase 100, airTime 150
    // gives 7, and 250 or 80 give 6.
    frame = (airTime > 2 * static_cast<int64_t>(airPhase) || airTime <= airPhase) ? 6 : 7;
    if (animPlayer) animPlayer->setAnim(frame);
    PhysicalObject* eight = world.ball8;
    // The achievement is checked only while the hook watches for it, with neither ball pocketed
    // and the airborne cue ball within touching distance of the 8.
    if (eight && !eight->pocketed && !pocketed && world.hook().isJumpOverEightWatched() &&
        distanceSquared(position, eight->position) < kTouchingSquared)
      world.hook().unlockAchievement(kJumpOverEightId);
  }
  // Every ball path ends here, so the screen point and look position follow the table position
  // each frame.
  toScreen(world, position, m_screenX, m_screenY);
  if (animPlayer) animPlayer->setPosition(m_screenX, m_screenY);
}

void PhysicalObject::updatePocketDrop(PhysicsWorld& world) {
  if (world.skipping) {
    hidden = 1;
    dropping = 0;
    return;
  }
  // Frames 1 to 3 are the drop animations; until one is chosen, the ball is drawn toward the
  // pocket.
  if (frame < 1 || frame > 3) {
    if (pocket && !isAtPocketCentre()) {
      // Halves the gap on each call (8 units off becomes 4, then 2), until isAtPocketCentre is
      // true.
      position.x = wrapAdd(position.x, wrapSub(pocket->position.x, position.x) >> 1);
      position.y = wrapAdd(position.y, wrapSub(pocket->position.y, position.y) >> 1);
      return;
    }
    // An entry speed above 240 gives frame 3, above 90 gives frame 1, and anything else gives
    // frame 2.
    frame = entrySpeed > kFastDrop ? 3 : entrySpeed > kMediumDrop ? 1 : 2;
    if (animPlayer) animPlayer->setAnim(frame);
    return;
  }
  // Without a look there is no animation to wait for.
  if (!hidden && (!animPlayer || animPlayer->isAnimOver())) {
    hidden = 1;
    shown = 0;
  }
}

bool PhysicalObject::isAtPocketCentre() const {
  // With no pocket there is nothing to glide to, so the drop frame is chosen at once.
  if (!pocket) return true;
  return distanceSquared(position, pocket->position) < q14Mul(0xE000, 0xE000);
}

void PhysicalObject::updateHandCursor(PhysicsWorld& world) {
  PhysicalObject* ball = world.shot.handObject;
  if (!ball) return;
  int32_t tx, ty;
  if (frame == 0) {
    toScreen(world, ball->position, tx, ty);
    // Moves a third of the pixel gap per frame. Division truncates toward zero, so a gap of 10
    // goes 10, 7, 5, 4, 3, 2, and at 2 the step is zero and the cursor snaps.
    const int32_t sx = (tx - m_screenX) / 3, sy = (ty - m_screenY) / 3;
    if (sx == 0 && sy == 0) {
      m_screenX = tx;
      m_screenY = ty;
      frame = 1;
    } else {
      m_screenX += sx;
      m_screenY += sy;
    }
    return;
  }
  // Frames other than 0 and 1 leave the cursor where it is.
  if (frame != 1) return;
  if (world.handPlaced) {
    toScreen(world, ball->position, m_screenX, m_screenY);
    return;
  }
  toScreen(world, ball->pointA, tx, ty);
  const int32_t sx = (tx - m_screenX) / 3, sy = (ty - m_screenY) / 3;
  if (sx == 0 && sy == 0) {
    // When the remaining gap rounds to no step, the ball is set exactly on pointA and the
    // placement is reported to the world.
    ball->position = ball->pointA;
    world.markHandPlaced();
  } else {
    // Pixel steps become whole Q14 units; y is subtracted because screen rows run opposite to
    // table y.
    ball->position.x = wrapAdd(ball->position.x, wrapMul(sx, kQ14One));
    ball->position.y = wrapSub(ball->position.y, wrapMul(sy, kQ14One));
  }
  toScreen(world, ball->position, m_screenX, m_screenY);
}

void PhysicalObject::updateCueStick(PhysicsWorld& world) {
  ShotRecord& shot = world.shot;
  Q14& d = shot.cueDistance;
  constexpr Q14 kMin = ShotRecord::kStrikeDistance;
  switch (frame) {
    case 3:
      // Frames 3, 4, 5, 8 and 9 only change the cue distance; the stick is positioned below.
      d = wrapAdd(d, 32768);
      break;
    case 4:
      d = wrapSub(d, world.fastPullBack ? 0x1e0000 : 0x48000);
      // Pushing in never goes past the strike distance.
      if (d < kMin) d = kMin;
      break;
    case 5:
      d = wrapAdd(q14Mul(shot.powerGauge, 0x50000), 0x20000);
      break;
    case 8:
      d = wrapSub(d, 0x10000);
      if (d < kMin) d = kMin;
      break;
    case 9:
      d = wrapAdd(d, 0x10000);
      break;
    case 10:
      shot.strokeTimer[0] = wrapSub(shot.strokeTimer[0], world.frameMs);
      // The stroke ends as soon as either timer is not positive; both are cleared and frame 11
      // holds the stick still.
      if (!(shot.strokeTimer[0] > 0 && shot.strokeTimer[1] > 0)) {
        shot.strokeTimer[1] = 0;
        shot.strokeRequest = 0;
        frame = 11;
      }
      return;
    case 11:
      return;
    default:
      break;
  }
  if (!world.cueBall) return;
  Vector2 a = shot.aim;
  a.normalise();
  // The stick sits d back from the cue ball, against the aim.
  a.scale(wrapNeg(d));
  a.addInPlace(world.cueBall->position);
  toScreen(world, a, m_screenX, m_screenY);
}
