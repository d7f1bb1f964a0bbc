// Ball in hand: the human's start (590), the placing by touch and keys (510)
// and the computer's placing (600); the area a ball in hand may be put in
// and the search for a free place in it.
#include <algorithm>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/TableMeasures.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAI.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/Opponent.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "zul/lm/Q14.h"

namespace {

// The ball-in-hand area: inside the rails; behind the head line; under UK
// rules the D (TableMeasures.h).
constexpr Q14 kAreaLeft = measures::kInsideLeft, kAreaRight = measures::kInsideRight;
constexpr Q14 kAreaTop = measures::kInsideTop, kAreaBottom = measures::kInsideBottom;
constexpr Q14 kDCentreX = measures::kDCentre.x, kDCentreY = measures::kDCentre.y, kDRadius = measures::kDRadius;
constexpr Q14 kHandStartX = measures::kHandStart.x, kHandStartY = measures::kHandStart.y;
constexpr Q14 kPlacementStep = 0xC000;                  // 3.0 a frame
constexpr Q14 kPlacementRow = measures::kBallDiameter;  // rows a ball apart

}  // namespace

bool isInHandArea(const cGame& game, const Vector2& p) {
  if (p.x < kAreaLeft || p.x > kAreaRight || p.y > kAreaTop || p.y < kAreaBottom) return false;
  if (!game.rules.ballInHandInD) return true;
  if (p.y > measures::kHeadLine) return false;
  if (game.match.ruleSet != k_ruleSetUK) return true;
  const int64_t dx = static_cast<int64_t>(p.x) - kDCentreX, dy = static_cast<int64_t>(p.y) - kDCentreY;
  return dx * dx + dy * dy <= static_cast<int64_t>(kDRadius) * kDRadius;
}

bool isInHandAreaUnrestricted(const cGame& /*game*/, const Vector2& p) {
  return p.x >= kAreaLeft && p.x <= kAreaRight && p.y <= kAreaTop && p.y >= kAreaBottom;
}

bool isPlaceFree(const cGame& game, const PhysicalObject& ball) {
  return isInHandArea(game, ball.position) && !isBallPlacementBlocked(game, ball);
}

namespace {

bool findFreePlace(cGame& game, PhysicalObject& ball, Q14 x, Q14 y) {
  // Rows 9.0 apart from the start row down the area and then from the top,
  // each scanned left to right in steps of 3.0: the first free place wins.
  const Q14 top = game.rules.ballInHandInD ? measures::kHeadLine : kAreaTop;
  const int32_t rows = static_cast<int32_t>((static_cast<int64_t>(top) - kAreaBottom) / kPlacementRow) + 1;
  Q14 rowY = std::clamp(y, kAreaBottom, top);
  for (int32_t r = 0; r <= rows; ++r) {
    for (Q14 px = r == 0 ? std::clamp(x, kAreaLeft, kAreaRight) : kAreaLeft; px <= kAreaRight; px += kPlacementStep) {
      ball.setPosition(px, rowY);
      if (isPlaceFree(game, ball)) return true;
    }
    rowY -= kPlacementRow;
    if (rowY < kAreaBottom) rowY = top;
  }
  ball.setPosition(x, y);
  return false;
}

void startBallInHand(cGame& game) {
  returnCueBallToPlay(game);
  PhysicalObject* cue = game.world.cueBall;
  if (!game.world.breakPlayed) game.rules.ballInHandInD = 1;
  game.turn.ballInHandInD = game.rules.ballInHandInD;
  if (cue && !isPlaceFree(game, *cue)) {
    const Q14 x = std::clamp(cue->position.x, kAreaLeft, kAreaRight);
    const Q14 y = std::clamp(cue->position.y, kAreaBottom, game.rules.ballInHandInD ? measures::kHeadLine : kAreaTop);
    findFreePlace(game, *cue, x, y);
  }
  if (cue) {
    game.turn.handX = cue->position.x;
    game.turn.handY = cue->position.y;
    game.turn.lastHand = cue->position;
  }
}

// ---- human (590, 510)

void enterHumanBallInHandStart(cGame& game) {
  if (PhysicalObject* cue = game.world.cueBall) {
    returnCueBallToPlay(game);
    if (!game.world.breakPlayed) game.rules.ballInHandInD = 1;
    if (!findFreePlace(game, *cue, kHandStartX, kHandStartY)) cue->setPosition(kHandStartX, kHandStartY);
  }
}

void updateHumanBallInHandStart(cGame& game) { game.setInGameState(k_stateBallInHand); }

void enterBallInHand(cGame& game) {
  startBallInHand(game);
  game.turn.handShown = 1;
  holdInHand(game, game.world.cueBall);
  paceHand(game, false);  // the hand starts at its slowest
}

void updateBallInHand(cGame& game) {
  PhysicalObject* cue = game.world.cueBall;
  if (isComputerAtTable(game)) {
    // The computer's ball is placed: its turn goes on once the hand has
    // reached it. The table's paint moves the hand, except while the HUD is
    // hidden; then the turn does not wait for it.
    const PhysicalObject* hand = game.world.handCursor;
    if (!hand || hand->frame != 0 || game.turn.hudHidden) game.setInGameState(k_stateComputerShot);
    return;
  }
  paceHand(game, moveCueBallInHand(game) != 0);
  // A touch on the table moves the ball there when the place is free.
  if (cue && (game.turn.handX != game.turn.lastHand.x || game.turn.handY != game.turn.lastHand.y)) {
    const Vector2 before = cue->position;
    cue->setPosition(game.turn.handX, game.turn.handY);
    if (!isPlaceFree(game, *cue)) cue->setPosition(before.x, before.y);
    game.turn.lastHand.set(game.turn.handX, game.turn.handY);
  }
  if (cue && game.keys.isReleased(k_keyDismiss) && isPlaceFree(game, *cue)) game.setInGameState(k_stateAim);
}

void leaveBallInHand(cGame& game) {
  game.turn.handShown = 0;
  game.rules.ballInHand = 0;
  game.rules.cueAwaitsPlacing = 0;
  game.rules.cueBallPlaced = 1;
}

// ---- computer (600)

void enterComputerBallInHand(cGame& game) {
  returnCueBallToPlay(game);
  if (!game.world.breakPlayed) game.rules.ballInHandInD = 1;
  game.turn.ballInHandInD = game.rules.ballInHandInD;
  if (PhysicalObject* cue = game.world.cueBall) {
    game.turn.aiSpot = cue->position;
    if (game.world.breakPlayed) {
      cue->setPosition(kHandStartX, kHandStartY);
    } else {
      const Vector2 spot = getAIBreakPosition(game, game.match.currentPlayer);
      cue->setPosition(spot.x, spot.y);
    }
    game.turn.aiSpot = cue->position;
  }
  game.turn.placementReturns = 0;
  game.turn.aiPlacingDone = 0;
  resetShot(game);
  resetAI(game);
  startThinking(game);
  holdInHand(game, game.world.cueBall);
}

void updateComputerBallInHand(cGame& game) {
  PhysicalObject* cue = game.world.cueBall;
  if (!cue) return;
  if (!game.turn.aiPlacingDone) {
    cue->setPosition(game.turn.aiSpot.x, game.turn.aiSpot.y);
    updateAI(game, aiState(game), kThinkUpdate, true);
    game.turn.aiSpot = cue->position;
    if (aiState(game) != kThinkDone || !isThinkingOver(game)) return;
    game.turn.aiPlacingDone = 1;
  }
  if (isPlaceFree(game, *cue)) {
    // The ball stays where the opponent (or the walk below) left it.
    game.rules.ballInHand = 0;
    game.rules.cueAwaitsPlacing = 0;
    if (game.rules.cueBallPlaced) {
      glideHand(game);
      game.setInGameState(k_stateComputerShot);
      return;
    }
    // The player sees the hand glide to the ball; it leaves the ball where it is.
    placeInHand(game, cue);
    game.setInGameState(k_stateBallInHand);
    return;
  }
  // Blocked: 3.0 to the right a frame; off the table area, back at the
  // profile's break position. A break row blocked to the edge would bring it
  // back there for ever, so the second time the first free place from the
  // break position is taken.
  cue->offsetPosition(kPlacementStep / 2, 0);
  if (cue->position.x > kAreaRight) {
    const Vector2 spot = getAIBreakPosition(game, game.match.currentPlayer);
    if (game.turn.placementReturns++ == 0)
      cue->setPosition(spot.x, spot.y);
    else
      findFreePlace(game, *cue, spot.x, spot.y);
  }
}

void leaveComputerBallInHand(cGame& game) {
  game.turn.thinkingShown = 0;
  holdInHand(game, game.world.cueBall);
}

// ---- touch

// The fire button puts the ball down.
void paintBallInHandHints(cGame& game, Graphics* g) {
  paintKeyHint(game, g, k_elFireHint, game.stylus.fireHighlight ? k_hudFramePlaceFire + 1 : k_hudFramePlaceFire);
}

using namespace touch;

bool isHumanAtTable(const cGame& g) {
  const int32_t p = g.match.currentPlayer;
  return p >= 0 && p < 2 && g.match.playerProfile[p] == -1;
}

void mapBallInHand(cGame& g) {
  rightSoftHighlight(g);
  if (isHumanAtTable(g)) fireButton(g, g.match.currentPlayer == 1, false);
  rightSoft(g, Send::Pair);

  // Cue-ball placement from the pen-down point.
  int32_t px = g.pointerX;
  int32_t py = g.pointerY;
  const bool onTable = px >= 85 || (isTwoPlayerSecond(g) && px < 156);
  if (!onTable || !isHumanAtTable(g) || py >= 300 || py == k_noPoint || g.states.subState != k_subStateInGameUpdate ||
      px == k_noPoint)
    return;
  const bool uk = g.match.ruleSet == k_ruleSetUK;
  if (g.turn.ballInHandInD && uk && py < 203) py = 202;
  const int64_t panel = g.match.currentPlayer == 1 ? 6 : 67;
  int64_t x = (px - panel) * kQ14One;
  int64_t y = -static_cast<int64_t>(py) * kQ14One;
  if (g.turn.ballInHandInD) {
    if (uk) {
      // Into the D: radius 38.0 around (85.0, -201.0).
      constexpr int64_t cx = kDCentreX, cy = kDCentreY, r = kDRadius;
      const int64_t dx = x - cx, dy = y - cy;
      const uint64_t sq = static_cast<uint64_t>(dx * dx + dy * dy);
      if (sq > static_cast<uint64_t>(r * r)) {
        const uint64_t len = isqrt64(sq);
        x = cx + dx * r / static_cast<int64_t>(len);
        y = cy + dy * r / static_cast<int64_t>(len);
      }
    } else if (y > measures::kHeadLine) {
      y = measures::kHeadLine;
    }
  }
  x = std::clamp<int64_t>(x, kAreaLeft, kAreaRight);
  y = std::clamp<int64_t>(y, kAreaBottom, kAreaTop);
  g.turn.handX = static_cast<int32_t>(x);
  g.turn.handY = static_cast<int32_t>(y);
}

// The hand is not up yet: no soft key is lit.
void mapHumanBallInHandStart(cGame& g) {
  g.stylus.leftSoftHighlight = 0;
  g.stylus.rightSoftHighlight = 0;
}

}  // namespace

extern const cGameScreen k_screenHumanBallInHandStart = {.state = k_stateHumanBallInHandStart,
                                                         .update = updateHumanBallInHandStart,
                                                         .paint = paintTable,
                                                         .mapTouch = mapHumanBallInHandStart,
                                                         .enter = enterHumanBallInHandStart,
                                                         .traits = kScreenInPlay,
                                                         .resume = ScreenResume::InGameMenu};
extern const cGameScreen k_screenBallInHand = {.state = k_stateBallInHand,
                                               .update = updateBallInHand,
                                               .paint = paintTable,
                                               .mapTouch = mapBallInHand,
                                               .enter = enterBallInHand,
                                               .leave = leaveBallInHand,
                                               .traits = kScreenInPlay | kScreenBallInHand,
                                               .touchMode = GameServices::TouchMode::BallInHand,
                                               .resume = ScreenResume::InGameMenu,
                                               .paintKeyHints = paintBallInHandHints};
extern const cGameScreen k_screenComputerBallInHand = {.state = k_stateComputerBallInHand,
                                                       .update = updateComputerBallInHand,
                                                       .paint = paintTable,
                                                       .mapTouch = touch::mapNoButtons,
                                                       .enter = enterComputerBallInHand,
                                                       .leave = leaveComputerBallInHand,
                                                       .traits = kScreenInPlay | kScreenBallInHand,
                                                       .resume = ScreenResume::InGameMenu};
