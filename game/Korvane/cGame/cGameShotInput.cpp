// Shot input: aiming by the pen, by the keys and onto the target balls, the
// cue-tip point, the shot defaults and moving the ball in hand.
#include <algorithm>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "game/Korvane/PhysicalObject/TableMeasures.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGamePoolHooks.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "zul/2d/SpriteAnimPlayer.h"
#include "zul/3d/Angles.h"

namespace {

// The step a key turn starts from: turnAimByKeys adds 4096 before each turn, and it drops back
// here on any frame without a turning key.
constexpr Q14 kRestTurnSpeed = 4096;  // 0.25 degree
// paceHand adds one unit for each frame the hand moved, so a held key steps the hand 1, 2, then 3
// units, and a still frame drops it back to 1.
constexpr Q14 kHandSpeedMax = 3 * kQ14One;
constexpr Q14 kMaxTurnSpeed = 819200;  // 50 degrees
constexpr Q14 kHalfTurn = 0x2d0000;    // 180 degrees
constexpr Q14 kTargetError = 0x30000;  // 12 degrees
constexpr uint32_t kFineRight = 16, kFineLeft = 4, kReverse = 32768;
constexpr uint32_t kPreviousTarget = 256, kNextTarget = 1024;

// The ball-in-hand limits (Q14 table units): the head line, the D, and the
// box the hand keeps inside the D, a unit within its bounds.
constexpr Vector2 kDCentre = measures::kDCentre;
constexpr Q14 kDRadius = measures::kDRadius;
// These clamps are used only for a UK ball in hand restricted to the D, after clampIntoD has
// pulled the point onto the disc.
constexpr Q14 kDRight = measures::q(122.0), kDLeft = measures::q(48.0), kDBottom = measures::q(-238.0);

}  // namespace

// Returns 1 when a press aimed the cue or touched the cue ball's own point; returns 0 without a
// cue ball, for a pointer y of 300 or more, or outside the press area, whose left edge is 0 for
// the second player of a single match and 85 otherwise.
int32_t aimAtStylus(cGame& game) {
  PhysicalObject* cue = game.world.cueBall;
  if (!cue) return 0;
  const bool rightPlayer = game.match.gameType == k_gameTypeSingleMatch && game.match.currentPlayer == 1;
  const int32_t x = rightPlayer ? 0 : 85;
  if (game.pointerY >= 300 || !isPointerPressedIn(game, x, 0, 155, 300, false)) return 0;
  // The cue ball's screen point: the Q14 position is shifted to whole units, x is offset by the
  // table panel and y is taken from the world's originY, so dy is positive when the touch is above
  // the ball.
  const int32_t cueX = (cue->position.x >> 14) + game.table.panelX;
  const int32_t cueY = wrapSub(game.world.originY, cue->position.y >> 14);
  const int32_t dx = game.pointerX - cueX;
  const int32_t dy = cueY - game.pointerY;
  // The aim runs from the cue ball's point to the touched one as it is: cut
  // to whole degrees it could miss the middle of the very ball touched.
  if (dx == 0 && dy == 0) return 1;
  WorldWrite::world(game).shot.aimAlong(dx, dy);
  return 1;
}

// The coarse and fine turn keys are checked in order, and only the first one held counts. The half
// turn and the target steps act on a press alone, so holding them does not repeat. Returns true
// when anything changed the aim.
bool turnAimByKeys(cGame& game) {
  ShotRecord& shot = WorldWrite::world(game).shot;
  auto down = [&game](uint32_t mask) { return game.keys.isPressed(mask) || game.keys.isHeld(mask); };
  // The step grows before the turn it makes.
  const Q14 s = std::min(shot.aimTurnSpeed + 4096, kMaxTurnSpeed);
  Q14 turn = 0;
  bool turning = true;
  // From rest, the first held frame gives s = 8192, so a coarse turn is 12288 (0.75 degree) and a
  // fine one 4096. Each further frame adds 4096 until s reaches 50 degrees. Right and fine right
  // turn negatively.
  if (down(k_keyRight)) {
    turn = -(s + s / 2);
  } else if (down(k_keyLeft)) {
    turn = s + s / 2;
  } else if (down(kFineRight)) {
    turn = -(s / 2);
  } else if (down(kFineLeft)) {
    turn = s / 2;
  } else {
    turning = false;
  }
  if (turning) {
    shot.setTurnSpeed(s);
    rotateAim(game, turn);
    // Many small turns must not shrink or grow the aim.
    shot.renormaliseAim();
    return true;
  }
  shot.setTurnSpeed(kRestTurnSpeed);
  if (game.keys.isPressed(kReverse)) {
    rotateAim(game, kHalfTurn);
    return true;
  }
  if (game.keys.isPressed(kPreviousTarget)) {
    aimAtNextTargetBall(game, -1, false);
    return true;
  }
  if (game.keys.isPressed(kNextTarget)) {
    aimAtNextTargetBall(game, 1, false);
    return true;
  }
  return false;
}

void buildTargetBallList(cGame& game) {
  const int32_t player = game.match.currentPlayer;
  WorldWrite::world(game).buildTargetList(player >= 0 && player <= 1 ? game.rules.playerTarget[player] : 0);
}

// Nothing changes when the world finds no next target. With withError, the aim's angle moves by r
// minus 12 degrees, with r drawn from 0 to 24 degrees, an error of up to 12 degrees either way.
// Without a random source, r is 12 degrees and the aim stays as it is.
void aimAtNextTargetBall(cGame& game, int32_t step, bool withError) {
  if (!WorldWrite::world(game).aimAtNextTarget(step) || !withError) return;
  const int32_t r = game.engine.random ? game.engine.random->nextInt(0, 2 * kTargetError) : kTargetError;
  const Vector2& aim = game.world.shot.aim;
  const Q14 angle = atan2Degrees(aim.y, aim.x) + r - kTargetError;
  WorldWrite::world(game).shot.setAim(sinDegrees(angle), cosDegrees(angle));
}

void moveEnglishPoint(cGame& game, Q14 dx, Q14 dy) { WorldWrite::world(game).shot.moveEnglishPoint(dx, dy); }

void resetShot(cGame& game) {
  WorldWrite::world(game).resetShot();
  rotateAim(game, 0);
  // This runs in play, outside nine-ball, for player 0 or 1. It scans the player's group mask (bit
  // n for ball slot n, slot 0 skipped) for balls still on the table and stops at two. If exactly
  // one is left, say ball 5, lowestBall becomes 5; otherwise it is 0. Other modes leave lowestBall
  // unchanged.
  if (game.rules.rulesMode == RuleState::kModePlay && game.match.ruleSet != k_ruleSetNineBall &&
      game.match.currentPlayer >= 0 && game.match.currentPlayer < 2) {
    const uint32_t group = game.rules.playerGroup[game.match.currentPlayer];
    int32_t found = 0, last = 0;
    for (int32_t n = 1; n < PhysicsWorld::kBallSlots && found < 2; ++n) {
      const PhysicalObject* b = game.world.balls[n];
      if (b && !b->pocketed && (group & (1u << n))) {
        ++found;
        last = n;
      }
    }
    game.rules.lowestBall = found == 1 ? last : 0;
  }
}

// The point's offset from the D's centre is limited to kDRadius and then added back, so the point
// ends on or inside the disc.
void clampIntoD(Vector2& p) {
  Vector2 d;
  p.subtract(d, kDCentre);
  ShotRecord::limitLength(d, kDRadius);
  p.x = wrapAdd(kDCentre.x, d.x);
  p.y = wrapAdd(kDCentre.y, d.y);
}

// Each held arrow key takes a step of handSpeed and is then held in bounds, so two keys make a
// diagonal in one frame. Returns 1 when any key was down, even if the bounds kept the ball in
// place, and 0 without a hand object.
int32_t moveCueBallInHand(cGame& game) {
  PhysicalObject* hand = game.world.shot.handObject;
  if (!hand) return 0;
  const Q14 h = game.world.shot.handSpeed;
  const bool restricted = game.turn.ballInHandInD != 0;
  const bool uk = game.match.ruleSet == k_ruleSetUK;
  auto down = [&game](uint32_t mask) { return game.keys.isPressed(mask) || game.keys.isHeld(mask); };
  int32_t moved = 0;
  // A step of the hand, then the place held within the allowed area.
  auto step = [hand, &moved](Q14 dx, Q14 dy, auto hold) {
    hand->offsetPosition(dx, dy);
    Vector2 p = hand->position;
    hold(p);
    hand->setPosition(p.x, p.y);
    moved = 1;
  };
  if (down(k_keyRight))
    step(h, 0, [restricted, uk](Vector2& p) {
      if (restricted && uk) {
        clampIntoD(p);
        p.x = std::min(p.x, kDRight);
      } else {
        p.x = std::min(p.x, PhysicsWorld::kInsideRight);
      }
    });
  if (down(k_keyLeft))
    step(-h, 0, [restricted, uk](Vector2& p) {
      if (restricted && uk) {
        clampIntoD(p);
        p.x = std::max(p.x, kDLeft);
      } else {
        p.x = std::max(p.x, PhysicsWorld::kInsideLeft);
      }
    });
  if (down(k_keyUp))
    step(0, h, [restricted](Vector2& p) {
      // Moving up, the restricted limit is the head line under every rule set, not only UK.
      p.y = std::min(p.y, restricted ? measures::kHeadLine : PhysicsWorld::kInsideTop);
    });
  if (down(k_keyDown))
    step(0, -h, [restricted, uk](Vector2& p) {
      if (restricted && uk) {
        clampIntoD(p);
        p.y = std::max(p.y, kDBottom);
      } else {
        p.y = std::max(p.y, PhysicsWorld::kInsideBottom);
      }
    });
  return moved;
}

// ---- what the screens change of the shot and the world

void clearJumpShot(cGame& game) { WorldWrite::world(game).shot.clearJumpShot(); }

void restAimTurnSpeed(cGame& game) { WorldWrite::world(game).shot.setTurnSpeed(kRestTurnSpeed); }

void toggleMasse(cGame& game) {
  ShotRecord& shot = WorldWrite::world(game).shot;
  shot.setMasse(!shot.masse);
}

void clearShotEvents(cGame& game) { WorldWrite::world(game).shot.clearEvents(); }

void startPowerGauge(cGame& game) {
  PhysicsWorld& world = WorldWrite::world(game);
  world.shot.resetGauge();
  world.setCueStickFrame(5);  // pulled back by the gauge
}

void swingPowerGauge(cGame& game) {
  // The equipped level in slot 2 indexes the power rates. It is held to 0 to 5, so a level out of
  // range uses the nearest end.
  const int32_t item = std::clamp(game.career.equippedLevel[2], 0, 5);
  WorldWrite::world(game).shot.swingGauge(k_cuePowerRates[item], game.frame.frameTime);
}

void setCueStickFrame(cGame& game, int32_t frame) { WorldWrite::world(game).setCueStickFrame(frame); }

void moveCueStick(cGame& game) {
  PhysicsWorld& world = WorldWrite::world(game);
  if (world.cueStick) world.cueStick->update(world);
}

void holdInHand(cGame& game, PhysicalObject* ball) { WorldWrite::world(game).shot.setHandObject(ball); }

void paceHand(cGame& game, bool moved) {
  ShotRecord& shot = WorldWrite::world(game).shot;
  shot.setHandSpeed(moved ? std::min(shot.handSpeed + kQ14One, kHandSpeedMax) : kQ14One);
}

void glideHand(cGame& game) { WorldWrite::world(game).setHandFrame(0); }

// Unlike holdInHand, this also marks the hand placed and resets the hand frame.
void placeInHand(cGame& game, PhysicalObject* ball) {
  PhysicsWorld& world = WorldWrite::world(game);
  world.shot.setHandObject(ball);
  world.markHandPlaced();
  world.setHandFrame(0);
}

void returnCueBallToPlay(cGame& game) {
  PhysicalObject* cue = game.world.cueBall;
  if (!cue) return;
  WorldWrite::world(game).returnCueBallToPlay();
  if (SpriteAnimPlayer* p = lookPlayer(cue->animPlayer)) p->setAnim(k_animBallRest);
}

void restCueBall(cGame& game) { WorldWrite::world(game).restCueBall(); }
