// What the game does with the world between strokes: wiring it to the game,
// the frame's first shot and the aim's defaults, the target list, the ball
// frames, and the balls set in or out of play.
#include <cstring>
#include <utility>

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/PoolHooks.h"
#include "zul/3d/Angles.h"

// interiorCut is switched on with every connect.
void PhysicsWorld::connect(Random* generator, PoolHooks* poolHooks) {
  random = generator;
  hooks = poolHooks;
  interiorCut = 1;
}

void PhysicsWorld::startRack() {
  breakPlayed = 0;
  // resetShot keeps the aim once breakPlayed is set, so this clearing brings back the default aim.
  breakFollowUp = 0;
}

void PhysicsWorld::setCueStickFrame(int32_t frame) {
  if (cueStick) cueStick->frame = frame;
}

void PhysicsWorld::setHandFrame(int32_t frame) {
  if (handCursor) handCursor->frame = frame;
}

void PhysicsWorld::prepareFirstShot() {
  setBallRollFrames();
  shot.clearEvents();
  shot.cueDistance = ShotRecord::kRestDistance;
  std::memset(shot.perShotBytes, 0, sizeof shot.perShotBytes);
  std::memset(shot.perShotWords, 0, sizeof shot.perShotWords);
  // The first shot aims straight along +y (0, 1.0) before rotateAim(0) applies the aim.
  shot.aim.set(0, kQ14One);
  shot.rotateAim(0);
}

void PhysicsWorld::resetShot() {
  shot.clearEvents();
  shot.cueDistance = ShotRecord::kRestDistance;
  shot.englishPoint.set(0, 0);
  shot.masse = 0;
  // After the break, each new shot keeps the previous aim.
  if (!breakPlayed) shot.aim.set(0, kQ14One);
}

void PhysicsWorld::buildTargetList(uint32_t mask) {
  shot.targetCount = 0;
  shot.chosenTarget = -1;
  const PhysicalObject* cue = cueBall;
  if (!cue) return;
  // Slot 0 is never a target; a slot counts only if its mask bit is set, and the list stops at
  // kMaxTargets.
  for (int32_t n = 1; n < kBallSlots && shot.targetCount < ShotRecord::kMaxTargets; ++n) {
    const PhysicalObject* b = balls[n];
    if (!b || b->pocketed || !(mask & (1u << n))) continue;
    const Q14 dx = wrapSub(b->position.x, cue->position.x);
    const Q14 dy = wrapSub(b->position.y, cue->position.y);
    // The angle is whole degrees from the cue ball to the target.
    shot.targets[shot.targetCount++] = {atan2Degrees(dy, dx) >> 14, n};
  }
  // Selection sort puts the targets in order of rising angle.
  for (int32_t i = 0; i < shot.targetCount; ++i) {
    int32_t best = i;
    for (int32_t j = i + 1; j < shot.targetCount; ++j)
      if (shot.targets[j].angle < shot.targets[best].angle) best = j;
    std::swap(shot.targets[i], shot.targets[best]);
  }
}

bool PhysicsWorld::aimAtNextTarget(int32_t step) {
  const int32_t count = shot.targetCount;
  const PhysicalObject* cue = cueBall;
  if (count <= 0 || !cue) return false;
  int32_t i;
  if (shot.chosenTarget < 0) {
    const int32_t a = atan2Degrees(shot.aim.y, shot.aim.x) >> 14;
    // Finds the first target at or past the aim's angle. Step +1 (after the -1) picks that target,
    // and step -1 picks the one before it.
    i = 0;
    while (i < count && shot.targets[i].angle < a) ++i;
    i += step;
    if (step > 0) i -= 1;
  } else {
    i = shot.chosenTarget + step;
  }
  // A double modulo wraps negatives too: with 4 targets, -1 becomes 3.
  i = ((i % count) + count) % count;
  shot.chosenTarget = i;
  // The aim becomes the raw offset from the cue ball to the target, not a unit vector.
  if (const PhysicalObject* b = balls[shot.targets[i].ball]) b->position.subtract(shot.aim, cue->position);
  shot.aimChanged = 1;
  return true;
}

bool PhysicsWorld::aimAtBall(int32_t n) {
  if (n < 0 || n >= kBallSlots || !balls[n] || !cueBall) return false;
  balls[n]->position.subtract(shot.aim, cueBall->position);
  shot.aimChanged = 1;
  return true;
}

bool PhysicsWorld::runBallFrame(int32_t T) {
  movingMask = 0;
  physicsStep(ballList, T);
  // The scan stops at the first empty slot. A ball that has left the table is marked off-table and
  // pocketed.
  for (int32_t i = 0; i < kBallSlots && balls[i]; ++i) {
    PhysicalObject* b = balls[i];
    if (!b->pocketed && !isOnTable(b->position)) {
      b->offTable = 1;
      b->pocketed = 1;
    }
  }
  PhysicalObject* cue = cueBall;
  // A cue ball that has stopped on the cloth gets the rest frame at once, and its look switches
  // only if it shows another animation.
  if (cue && cue->speed < 1 && !cue->pocketed && cue->airTime == 0) {
    cue->frame = PhysicalObject::kRestFrame;
    if (cue->animPlayer && cue->animPlayer->getAnim() != PhysicalObject::kRestFrame)
      cue->animPlayer->setAnim(PhysicalObject::kRestFrame);
  }
  // True when the step left no bit set in movingMask.
  return movingMask == 0;
}

bool PhysicsWorld::runShadowFrame(int32_t T) {
  movingMask = 0;
  physicsStep(shadowHead, T);
  for (int32_t i = 0; i < kBallSlots && balls[i]; ++i) {
    PhysicalObject* s = balls[i]->shadow;
    // Shadows leaving the table are only marked pocketed; offTable and frames stay as they are.
    if (s && !s->pocketed && !isOnTable(s->position)) s->pocketed = 1;
  }
  return movingMask == 0;
}

void PhysicsWorld::stopBalls() {
  for (PhysicalObject* b = ballList; b; b = b->next) {
    b->speed = 0;
    b->spin.set(0, 0);
    b->sideKick = 0;
    b->airTime = b->airPhase = 0;
    if (b->pocketed) b->hidden = 1;
    // update runs after the halt, so each ball's frame and screen point show it at rest.
    b->update(*this);
  }
  movingMask = 0;
}

void PhysicsWorld::returnCueBallToPlay() {
  PhysicalObject* cue = cueBall;
  if (!cue) return;
  cue->pocketed = 0;
  cue->hidden = 0;
  cue->offTable = 0;
  cue->dropping = 0;
  cue->pocket = nullptr;
  cue->speed = 0;
  cue->spin.set(0, 0);
  cue->step.set(0, 0);
  cue->airTime = cue->airPhase = 0;
  // With the drop state cleared, the ball is still and back at the rest frame and state 3.
  restCueBall();
}

void PhysicsWorld::restCueBall() {
  if (!cueBall) return;
  cueBall->frame = PhysicalObject::kRestFrame;
  cueBall->state = 3;
}

void PhysicsWorld::putAside(PhysicalObject& ball) {
  ball.hidden = 1;
  ball.pocketed = 1;
  // Refreshes the frame and screen point for the new flags.
  ball.update(*this);
}

void PhysicsWorld::bringBack(PhysicalObject& ball) {
  ball.hidden = 0;
  ball.pocketed = 0;
  ball.offTable = 0;
  // Only speed is cleared; position and spin are left as they are.
  ball.speed = 0;
}
