// The table view: ball shadows and balls with their trails, the ball-in-hand
// area, the rotated cue, the power gauge, the spin selector, the HUD and the
// player panels; the ball frame and the shot skip.
#include <algorithm>
#include <cstring>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "game/Korvane/PhysicalObject/TableMeasures.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEffects.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGamePoolHooks.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "platform/brew/GameHost.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/3d/Angles.h"
#include "zul/memory/Debug.h"

namespace F = interfaceformat;

namespace {

// Shadows lean away from the table's centre (y positive down here).
constexpr Q14 kShadowCentreX = measures::kLongAxis;
// Negated to match the negated ball y used for shadows in paintTableBalls.
constexpr Q14 kShadowCentreY = -measures::kMiddleLine;
// Balls at or below this speed leave no trail.
constexpr Q14 kTrailSpeed = 16000;
// Upper bound on trail steps per ball; copies are drawn every second step, so at most 11.
constexpr int32_t kMaxTrail = 22;
constexpr int32_t kExpressionLife = 2000;  // ms
constexpr int32_t kBallFrame = 50;         // physics time units a frame
// Effect mode put on the bank while trail copies are drawn; effectParam1 then carries each copy's
// alpha.
constexpr int32_t kBlendMode = 4;
constexpr int32_t kLayerWidth = 240, kLayerHeight = 378;  // the back layer's layout

// The slot of a drawing element of the current interface: its sprite frame
// word, or null.
int16_t* spriteElement(cGame& g, int32_t i) {
  // Elements of any other type give null, so callers never write a sprite frame into a different
  // kind of element.
  int16_t* e = getInterfaceElement(g, -1, i);
  return e && e[F::kWordType] == F::kSprite ? e : nullptr;
}

// A reference into the element's parameter words, so writes change the interface data itself.
int16_t& elementParam(int16_t* e, int32_t p) { return e[F::kWordParams + p]; }

}  // namespace

// ---- balls

void paintTableBalls(cGame& game, Graphics* g) {
  if (!g) return;
  // The table slides between panel positions; setting the world's origin makes ball screen
  // positions follow it.
  const int32_t ox = game.table.panelX, oy = game.world.originY;
  WorldWrite::world(game).setOriginX(ox);
  PhysicalObject* cue = game.world.cueBall;
  ASprite* shadowBank = game.loading.matchBanks[k_matchBankShadow];
  // A ball is skipped when hidden, when its identity is past the ball slots, when it is the ball
  // in hand being dragged, or, in cue-ball-only mode, when it is not the cue ball.
  auto drawn = [&game, cue](const PhysicalObject* b) {
    if (b->hidden || b->identity >= PhysicsWorld::kBallSlots) return false;
    if (game.table.handDragActive && b == game.world.shot.handObject) return false;
    return !game.table.cueBallOnly || b == cue;
  };
  // Shadows are clipped to the play-area rectangle that paintBallInHandArea outlines.
  g->setClip(ox + 17, oy + 20, 135, 262);
  if (shadowBank) {
    for (PhysicalObject* b = game.world.ballList; b; b = b->next) {
      if (!drawn(b)) continue;
      const int64_t x = b->position.x, y = -int64_t{b->position.y};
      // The shadow moves further out the further the ball is from the centre: 36 pixels right of
      // it adds 2 pixels to x, 30 pixels below it adds 1 pixel to y.
      int32_t sx = static_cast<int32_t>((x + (x - kShadowCentreX) / 18) >> 14) + ox;
      const int32_t sy = static_cast<int32_t>((y + (y - kShadowCentreY) / 30) >> 14) + oy;
      if (b == cue && b->airTime != 0 && b->airPhase != 0) {
        // A jumping ball's shadow moves out while it is in the air.
        const int64_t a = int64_t{b->airTime} * 180 * 16384 / (3 * int64_t{b->airPhase});
        const int32_t lift = std::abs(static_cast<int32_t>((int64_t{sinDegrees(static_cast<Q14>(a))} * 15) >> 14));
        sx += x >= kShadowCentreX ? lift : -lift;
      }
      shadowBank->paintFrame(g, k_frameShadow, sx, sy, 0);
    }
  }
  game.resetClip(g);
  // All shadows are drawn before any ball, then the object balls, then the cue ball on top of
  // them.
  if (!game.table.cueBallOnly)
    for (PhysicalObject* b = game.world.ballList; b; b = b->next)
      if (b != cue && drawn(b)) paintBall(game, g, b);
  if (cue && drawn(cue)) paintBall(game, g, cue);
  const int32_t n = game.rules.lowestBall;
  // The ring marks the ball numbered rules.lowestBall only when that ball exists and is not
  // hidden.
  if (game.table.ballHighlight && n >= 1 && n < PhysicsWorld::kBallSlots && game.world.balls[n] &&
      !game.world.balls[n]->hidden) {
    int32_t bx, by;
    PhysicalObject::toScreen(game.world, game.world.balls[n]->position, bx, by);
    drawSmoothCircle(game, g, bx, by, 4, pulseColour(game, 64, 0x000000, 0xffffff));
  }
}

void paintBall(cGame& game, Graphics* g, PhysicalObject* ball) {
  if (!g || !ball) return;
  // The object is updated first so its look stands at this frame's position before it is painted.
  ball->update(WorldWrite::world(game));
  SpriteAnimPlayer* p = lookPlayer(ball->animPlayer);
  if (!p) return;
  // Movement since the last frame, read before tick; the trail runs back along it.
  const int32_t dx = p->x - p->previousX, dy = p->y - p->previousY;
  p->tick();
  p->paint(g);
  // A ball at rest leaves no trail: the state's row is looked up only for
  // one that moves.
  if (ball->speed <= kTrailSpeed || !p->sprite || !currentScreen(game).has(kScreenBallsRolling)) return;
  const int32_t d = isqrt(dx * dx + dy * dy);
  if (d <= 0) return;
  // Trail steps: 2 × (3d / 2) for the cue ball, 2d for others, capped at kMaxTrail, none at 4 or
  // less. Example: d = 3 gives 6 for an object ball and 8 for the cue ball.
  int32_t n = ball == game.world.cueBall ? 2 * (3 * d / 2) : 2 * d;
  n = std::min(n, kMaxTrail);
  if (n <= 4) return;
  // Fading copies behind the ball along its last movement.
  const int32_t ux = dx * 16384 / d, uy = dy * 16384 / d;
  ASprite* bank = p->sprite;
  const int32_t x = p->x, y = p->y, mode = bank->effectMode, param = bank->effectParam1;
  // Each copy's alpha drops by 2 × (100 / n). Example: n = 6 gives 68, 36 and 4 for the copies at
  // steps 0, 2 and 4.
  int32_t alpha = 100;
  bank->effectMode = kBlendMode;
  for (int32_t i = 0; i < n; i += 2) {
    alpha -= 2 * (100 / n);
    bank->effectParam1 = std::max(alpha, 0);
    p->x = x - ((i * ux) >> 14);
    p->y = y - ((i * uy) >> 14);
    p->paint(g);
  }
  p->x = x;
  p->y = y;
  // The bank serves every ball of its range, so its effect state and the look's position are put
  // back for the next ball.
  bank->effectMode = mode;
  bank->effectParam1 = param;
}

void paintBallInHandArea(cGame& game, Graphics* g) {
  if (!g) return;
  const int32_t ox = game.table.panelX;
  g->setColor(0xff000000u | pulseColour(game, 63, 0x000000, 0xffffff));
  if (game.match.ruleSet != k_ruleSetUK) {
    // Outside UK rules the outline covers the whole play area, or only its part from y 202 down
    // when ballInHandInD is set.
    const int32_t top = game.turn.ballInHandInD ? 202 : 20;
    g->drawRect(ox + 17, top, 134, 282 - top);
  } else if (game.turn.ballInHandInD) {
    // The clip cuts the circle at y 202, so only its lower half shows, below the line drawn there.
    g->setClip(0, 202, 240, 320);
    g->drawLine(ox + 47, 202, ox + 121, 202);
    drawSmoothCircle(game, g, ox + 84, 202, 38, g->getColor() & 0xffffff);
    game.resetClip(g);
  } else {
    g->drawRect(ox + 17, 20, 134, 262);
  }
  // Alpha is set back to opaque after the pulsing outline.
  g->setAlpha(255);
}

// ---- the rotated cue and guide dots

bool paintRotatedFrame(cGame& game, Graphics* g, ASprite* bank, int32_t module, int32_t x, int32_t y, Q14 angle,
                       bool anchorAtEnd) {
  // Returns false, drawing nothing, for an out-of-range module, a palette without a cache, or a
  // cached module whose size is not width × height.
  if (!g || !bank || module < 0 || module >= bank->moduleCount) return false;
  const int32_t palette = bank->getCurrentPalette();
  if (palette < 0 || palette >= static_cast<int32_t>(bank->rawCache.size()) ||
      module >= static_cast<int32_t>(bank->rawCache[palette].size()))
    return false;
  const std::vector<uint32_t>& src = bank->rawCache[palette][module];
  const int32_t w = bank->getModuleWidth(module), h = bank->getModuleHeight(module);
  if (w < 2 || h < 2 || static_cast<int64_t>(w) * h != static_cast<int64_t>(src.size())) return false;

  // Both constants are Q14 degrees: 0x168000 is 90°, so r = 90° − angle; 0x5a0000 below is 360°.
  const Q14 r = 0x168000 - angle;
  const int64_t c = cosDegrees(r), s = sinDegrees(r);
  // Half extents of the turned box, in pixels.
  const int64_t halfW = (std::abs(w * c) + std::abs(h * s)) >> 15;
  const int64_t halfH = (std::abs(w * s) + std::abs(h * c)) >> 15;
  const int64_t ex = halfW - w / 2, ey = halfH - h / 2;
  const int64_t W = w + 2 * ex, H = h + 2 * ey;
  // The box must fit rotateScratch; a bigger box is traced and nothing is drawn.
  if (W <= 0 || H <= 0 || W * H > k_rotateScratchPixels) {
    if (W * H > k_rotateScratchPixels)
      debugTrace("rotated frame: %lld x %lld does not fit\n", (long long)W, (long long)H);
    return false;
  }
  const int32_t ow = static_cast<int32_t>(W), oh = static_cast<int32_t>(H);
  // Only the part of the scratch in use is cleared; pixels whose source falls outside the module
  // stay 0, fully transparent for drawRGB's alpha.
  std::memset(game.table.rotateScratch, 0, sizeof(uint32_t) * static_cast<size_t>(ow) * oh);
  // Steps through the source in 4.12 fixed point.
  const int64_t stepXu = cosDegrees(-r) >> 2, stepXv = sinDegrees(-r) >> 2;
  const int64_t stepYu = cosDegrees(0x168000 - r) >> 2, stepYv = sinDegrees(0x168000 - r) >> 2;
  // Pixel centres: the output's middle maps onto the module's middle.
  const int64_t u0 = (int64_t{w - 1} << 11) - ((ow - 1) * stepXu + (oh - 1) * stepYu) / 2;
  const int64_t v0 = (int64_t{h - 1} << 11) - ((ow - 1) * stepXv + (oh - 1) * stepYv) / 2;
  for (int32_t row = 0; row < oh; ++row) {
    int64_t u = u0 + row * stepYu, v = v0 + row * stepYv;
    uint32_t* out = game.table.rotateScratch + static_cast<size_t>(row) * ow;
    for (int32_t col = 0; col < ow; ++col, u += stepXu, v += stepXv) {
      const int64_t sx = u >> 12, sy = v >> 12;
      // The bilinear read needs the pixels to the right and below, hence the w − 2 and h − 2
      // limits.
      if (sx < 0 || sy < 0 || sx > w - 2 || sy > h - 2) continue;
      // The 8 bits below the integer part are the blend weights, 0 to 255.
      const uint32_t fx = static_cast<uint32_t>((u >> 4) & 255), fy = static_cast<uint32_t>((v >> 4) & 255);
      const size_t i = static_cast<size_t>(sy) * w + static_cast<size_t>(sx);
      const uint32_t p00 = src[i], p10 = src[i + 1], p01 = src[i + w], p11 = src[i + w + 1];
      uint32_t pixel = 0;
      for (int32_t shift = 0; shift <= 24; shift += 8) {
        const uint32_t a = (p00 >> shift) & 255, b = (p10 >> shift) & 255;
        const uint32_t c0 = (p01 >> shift) & 255, d0 = (p11 >> shift) & 255;
        // Each channel is blended across into a value up to 255 × 256, then down; >> 16 brings it
        // back to 0–255 in its own byte.
        const uint32_t top = a * (256 - fx) + b * fx, bottom = c0 * (256 - fx) + d0 * fx;
        pixel |= ((top * (256 - fy) + bottom * fy) >> 16) << shift;
      }
      out[col] = pixel;
    }
  }
  // The clip is reset so an earlier clip does not cut the turned image.
  game.resetClip(g);
  int32_t x0 = x - ow / 2, y0 = y - oh / 2;
  if (anchorAtEnd) {
    // q is half the box's diagonal; anchoring at the end shifts the box by q along 360° − angle,
    // so its centre lies q pixels from (x, y).
    const int32_t q = isqrt((ow / 2) * (ow / 2) + (oh / 2) * (oh / 2));
    const Q14 back = 0x5a0000 - angle;
    x0 -= static_cast<int32_t>((int64_t{q} * cosDegrees(back)) >> 14);
    y0 -= static_cast<int32_t>((int64_t{q} * sinDegrees(back)) >> 14);
  }
  g->drawRGB(game.table.rotateScratch, 0, ow, x0, y0, ow, oh, true);
  return true;
}

// ---- gauge

void paintPowerBar(cGame& game) {
  Graphics* g = currentTarget(game);
  if (!g) return;
  // Equipment level 0–5 picks one of six gauge styles; lessons always use the first.
  int32_t item = game.match.gameType == k_gameTypeTutorial ? 0 : std::clamp(game.career.equippedLevel[1], 0, 5);
  const bool second = game.match.currentPlayer == 1;
  const int32_t back = (second ? k_elGaugeBack1 : k_elGaugeBack0) + item;
  const int32_t fill = (second ? k_elGaugeFill1 : k_elGaugeFill0) + item;
  const int32_t frame = (second ? k_elGaugeFrame1 : k_elGaugeFrame0) + item;
  paintSpriteElementTo(game, back, game.table.hudOffset, 0, false, g);
  // The box is the frame element's picture.
  int32_t top = getElementY(game, frame), height = 0;
  if (int16_t* e = spriteElement(game, frame)) {
    const int32_t slot = elementParam(e, F::kSpriteBank);
    ASprite* bank = slot >= 0 && slot < k_spriteSlotCount ? game.loading.sprites[slot] : nullptr;
    if (bank) height = bank->getFrameHeight(elementParam(e, F::kSpriteFrame));
  }
  const int32_t bottom = top + height;
  const Q14 gauge = std::clamp(game.world.shot.powerGauge, 0, ShotRecord::kFullGauge);
  // The fill is clipped to a bottom part in proportion to the gauge. Example: height 60 and a
  // half-full gauge keep the lowest 30 rows.
  top = bottom - static_cast<int32_t>(int64_t{gauge} * height / ShotRecord::kFullGauge);
  g->setClip(0, top, 240, bottom - top);
  paintSpriteElementTo(game, fill, game.table.hudOffset, 0, false, g);
  game.resetClip(g);
  paintSpriteElementTo(game, frame, game.table.hudOffset, 0, false, g);
}

// ---- spin selector

void paintSpinSelector(cGame& game, Graphics* g) {
  if (!g) return;
  const int32_t boxY = getElementY(game, k_elSpinBox), w = getElementWidth(game, k_elSpinBox),
                h = getElementHeight(game, k_elSpinBox);
  // Player 1's selector stands at the right screen edge, player 0's at the left.
  const int32_t px = game.match.currentPlayer == 1 ? 240 - w : 0;
  setElementFrame(game, k_elMasseButton, game.stylus.spinButtonHighlight ? k_hudFrameMasse + 1 : k_hudFrameMasse);
  for (int32_t e : {k_elSpinPanel, k_elMasseButton, k_elSpinTop, k_elSpinEdgeLeft, k_elSpinEdgeRight})
    paintSpriteElementTo(game, e, px, 0, false, g);
  g->setClip(0, boxY, 240, h);
  paintSpriteElementTo(game, k_elBallFace, px, 0, false, g);
  const ShotRecord& shot = game.world.shot;
  // The English point is Q14; the shift gives whole-pixel offsets on the ball face.
  const int32_t ex = shot.englishPoint.x >> 14, ey = shot.englishPoint.y >> 14;
  paintSpriteElementTo(game, shot.masse ? k_elTipMarkerMasse : k_elTipMarker, px + ex, ey, false, g);
  // The tip dot's frame follows equipment level 0–5.
  setElementFrame(game, k_elTipDot, k_hudFrameTip + std::clamp(game.career.equippedLevel[0], 0, 5));
  paintSpriteElementTo(game, k_elTipDot, px + ex, ey, false, g);
  game.resetClip(g);
  // paintTextElement draws to the front end's paint target, so it is pointed at g and put back
  // afterwards.
  Graphics* saved = game.frontEnd.paintTarget;
  game.frontEnd.paintTarget = g;
  paintTextElement(game, k_elMasseText, -1, nullptr, 0, shot.masse ? k_textMasseOn : k_textMasseOff, px, 0, -1, 0, -1);
  game.frontEnd.paintTarget = saved;
}

// ---- HUD

void paintInGameHud(cGame& game, Graphics* g) {
  if (!g) return;
  // The element calls below read the current interface, so the HUD is selected first.
  if (game.interfaces.currentInterface != k_interfaceHud) selectInterface(game, k_interfaceHud);
  paintSpriteElementTo(game, game.match.altPanelLayout ? k_elHudBarAlt : k_elHudBar, 0, 0, false, g);
  const cGameScreen& screen = currentScreen(game);
  // The "?" stands on the key that opens the in-game menu; it gives way where
  // that key does something else (the spin selector's, the coin toss's and
  // the group choice's rows say which).
  if (!screen.has(kScreenHudNoHint)) {
    setElementFrame(game, k_elHintButton, game.table.hudHint >= 0 ? k_hudFrameHint + 1 : k_hudFrameHint);
    paintSpriteElementTo(game, k_elHintButton, 0, 0, false, g);
  }
  const bool notice = isAchievementNoticeShown(game);
  if (!notice) {
    setElementFrame(game, k_elMenuButton, game.stylus.rightSoftHighlight ? k_hudFrameMenu + 1 : k_hudFrameMenu);
    paintSpriteElementTo(game, k_elMenuButton, 0, 0, false, g);
  }
  // The right soft-key label: what that key does here. The break choice
  // draws its own.
  const bool blank = screen.has(kScreenHudNoRightLabel) || isMessageQueued(game) || isDialogBoxOpen(game) ||
                     isMatchOnHold(game) || notice;
  // The alternate layout never asks the screen and shows "MENU"; otherwise a screen without a
  // label function, or one returning a negative id, draws no label.
  const int32_t label = game.match.altPanelLayout || !screen.rightKeyLabel ? -1 : screen.rightKeyLabel(game);
  if (!blank && game.text.fonts[0] && (game.match.altPanelLayout || label >= 0)) {
    const int32_t palette = game.text.fonts[0]->getCurrentPalette();
    // The label uses palette 1 of the first font; the old palette is put back after.
    game.text.fonts[0]->setCurrentPalette(1);
    if (label >= 0)
      drawString(game, g, game.text.fonts, label, 0, 215, 301, 32);
    else
      drawCString(game, g, game.text.fonts, "MENU", 0, 215, 301, 32);
    game.text.fonts[0]->setCurrentPalette(palette);
  }

  if (isHudPlayerHuman(game) && screen.paintKeyHints) screen.paintKeyHints(game, g);

  // The group and the pocketed balls of the player at the table, in the
  // panel on that player's side, where the open spin selector stands: it
  // hides them.
  if (game.turn.spinSelectorShown) return;
  const int32_t player = game.match.currentPlayer & 1;
  // Player 1's panel stands 238 pixels right of player 0's; both move with hudOffset.
  const int32_t sideShift = player == 1 ? 238 + game.table.hudOffset : game.table.hudOffset;
  auto paintPotted = [&game, g, sideShift](int32_t p, int32_t threshold) {
    PottedBalls& list = game.turn.potted[p];
    for (int32_t k = 0; k < list.count && k < PottedBalls::kMax; ++k) {
      SpriteAnimPlayer* ball = list.players[k];
      if (!ball) continue;
      // Only animations below the threshold are ticked; a finished slide becomes its slot's still
      // animation (k + k_animPanelStill), which the usual threshold then leaves unticked. Lessons
      // pass their own threshold.
      if (ball->getAnim() < threshold) {
        ball->tick();
        if (ball->isAnimOver() && ball->getAnim() < k_animPanelStill) ball->setAnim(k + k_animPanelStill);
      }
      const int32_t x = ball->x;
      // The player's x is its slot position from addPottedBall; the side shift is added only for
      // this paint.
      ball->x = x + sideShift;
      ball->paint(g);
      ball->x = x;
    }
  };
  if (game.match.gameType == k_gameTypeTutorial) {
    // Lessons show only player 0's balls, and only while the table view is on player 0's side.
    if (game.table.panelX == 67) paintPotted(0, 35);
  } else if (!game.rules.tableOpen) {
    if (game.match.gameType != k_gameTypeChallenge)
      paintSpriteElementTo(game, (game.match.altPanelLayout ? k_elGroup0Alt : k_elGroup0) + player,
                           game.table.hudOffset, 0, false, g);
    if (game.table.panelX == (player == 0 ? 67 : 6)) paintPotted(player, k_animPanelStill);
  }
}

bool isHudPlayerHuman(const cGame& game) {
  return game.match.currentPlayer >= 0 && game.match.currentPlayer < 2 &&
         game.match.playerProfile[game.match.currentPlayer] < 0;
}

void paintKeyHint(cGame& game, Graphics* g, int32_t element, int32_t frame) {
  // The second player of a two-player match has the buttons on the right.
  const bool right = game.match.currentPlayer == 1 && game.match.gameType == k_gameTypeSingleMatch;
  // Example: player 1 in a single match shifts the fire hint 182 pixels and the turn hint 155; any
  // other element moves 63 to the left.
  const int32_t shift = !right ? 0 : element == k_elFireHint ? 182 : element == k_elTurnHint ? 155 : -63;
  setElementFrame(game, element, frame);
  paintSpriteElementTo(game, element, shift, 0, false, g);
}

// ---- player panels

void setPlayerExpression(cGame& game, int32_t player, int32_t frame) {
  if (player < 0 || player > 1) return;
  int16_t* e = spriteElement(game, k_elPortrait0 + player);
  if (!e) return;
  const uint32_t now = game.host().tickCount();
  // -1 asks to return to the plain portrait once kExpressionLife ms have passed since the last
  // change; unsigned subtraction keeps this right when the tick count wraps.
  if (frame == -1) {
    if (now - game.table.panelExpressionTime[player] <= static_cast<uint32_t>(kExpressionLife)) return;
    frame = k_portraitFrame;
  }
  // An unchanged frame neither restarts the timer nor forces a panel redraw.
  if (elementParam(e, F::kSpriteFrame) == frame) return;
  elementParam(e, F::kSpriteFrame) = static_cast<int16_t>(frame);
  game.table.panelExpression[player] = frame;
  game.table.panelExpressionTime[player] = now;
  // paintPlayerPanels repaints the panels only while this flag is set.
  game.table.panelRedraw = 1;
}

namespace {

// The panels' opaque pixels keep 1/256 of what lies under them, so they go
// onto a cleared layer, not over the last screen that stood there: black
// where the table's rounded corners leave it showing, white under the two
// panel columns, which then show their own colours exactly.
void clearUnderPanels(cGame& game, Graphics& back) {
  // The caller's clip is saved and restored around the full-layer fills.
  const int32_t cx = back.getClipX(), cy = back.getClipY(), cw = back.getClipWidth(), ch = back.getClipHeight();
  back.setClip(0, 0, kLayerWidth, kLayerHeight);
  back.setColor(0xFF000000);
  back.fillRect(0, 0, kLayerWidth, kLayerHeight);
  back.setColor(0xFFFFFFFF);
  for (int32_t player = 0; player < 2; ++player) {
    const int32_t e = k_elPanelColumn0 + player;
    int32_t box[4];
    // box holds left, top, right and bottom, taken with the panel column shifted by hudOffset.
    if (getSpriteElementBox(game, k_interfaceHud, e,
                            getInterfaceElementX(game, k_interfaceHud, e) + game.table.hudOffset, box))
      back.fillRect(box[0], box[1], box[2] - box[0], box[3] - box[1]);
  }
  back.setClip(cx, cy, cw, ch);
}

}  // namespace

void paintPlayerPanels(cGame& game, Graphics* g) {
  // In nine-ball (outside challenges) both group icons show the lowest ball: the stripe icon for
  // the 9, solid for the rest, palette lowest − 1. Example: lowest 3 gives the solid icon with
  // palette 2.
  if (game.match.ruleSet == k_ruleSetNineBall && game.match.gameType != k_gameTypeChallenge) {
    const int32_t lowest = std::clamp(game.rules.lowestBall, 1, 9);
    const int32_t first = game.match.altPanelLayout ? k_elGroup0Alt : k_elGroup0;
    for (int32_t p = 0; p < 2; ++p) {
      setElementFrame(game, first + p, lowest == 9 ? k_groupIconStripe : k_groupIconSolid);
      setElementPalette(game, first + p, lowest - 1);
    }
  }
  // Called on every paint so expressions time out back to the portrait.
  setPlayerExpression(game, 0, -1);
  setPlayerExpression(game, 1, -1);
  // The back layer is repainted only after a change and when it exists; the saved background is
  // drawn every time.
  if (Graphics* back = game.frontEnd.backLayer; game.table.panelRedraw && back) {
    clearUnderPanels(game, *back);
    paintInterfaceAt(game, game.table.hudOffset, 0, true);
    game.table.panelRedraw = 0;
  }
  drawSavedBackground(game, g);
  game.resetClip(g);
}

// ---- the ball frame and the shot skip

bool updateBalls(cGame& game) { return WorldWrite::world(game).runBallFrame(kBallFrame); }

// Same frame length as updateBalls, run on the shadow copies.
bool updateShadowBalls(cGame& game) { return WorldWrite::world(game).runShadowFrame(kBallFrame); }

void skipShot(cGame& game) {
  PhysicsWorld& world = WorldWrite::world(game);
  // Skipping mode holds only inside this loop.
  world.setSkipping(true);
  int32_t frames = 0;
  for (; frames < k_skipFrameCap; ++frames) {
    const bool still = updateBalls(game);
    // Without the paint the looks are refreshed here, so drops end at once.
    for (PhysicalObject* b = world.ballList; b; b = b->next) b->update(world);
    if (still) break;
  }
  // Reached only when the cap runs out without a still frame; the balls are then stopped where
  // they are.
  if (frames == k_skipFrameCap) {
    debugTrace("skip: the balls still moved after %d frames; stopped\n", frames);
    world.stopBalls();
  }
  world.setSkipping(false);
}
