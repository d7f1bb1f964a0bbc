// The small 3D ball view under the HUD panel: its render image, models and
// textures, the view box and the view-unit conversions; the per-frame paint
// (the picture rendered in the frame before, opened from its middle row),
// the pocket and follow cameras, and the pot prediction on the shadows.
#include <algorithm>
#include <climits>
#include <cstring>

#include "game/GameResourceManager/GameResourceManager.h"
#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEffects.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "korvane/gl.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"
#include "zul/3d/Angles.h"
#include "zul/3d/GL3DASEFileResource.h"

namespace {
constexpr int32_t kViewInterface = k_interfaceHud;
constexpr int32_t kViewW = k_ballViewWidth, kViewH = k_ballViewHeight;
// Frame sprite, caption box and view box of each player.
constexpr int32_t kFrameElement[2] = {k_elBallViewFrame0, k_elBallViewFrame1};
constexpr int32_t kCaptionElement[2] = {k_elBallViewCaption0, k_elBallViewCaption1};
constexpr int32_t kBoxElement[2] = {k_elBallViewBox0, k_elBallViewBox1};
constexpr int32_t kCaptionAbove = k_textBallViewAbove, kCaptionBelow = k_textBallViewBelow;
constexpr int32_t kCaptionFont = k_font0, kCaptionPalette = 1;
constexpr int32_t kAnchorBottomCentre = 0x420, kAnchorTopCentre = 0x120;
constexpr int32_t kFullCount = 4;
constexpr int32_t kOpenBefore = 500;                     // time units before the pot
constexpr int32_t kFrameTime = 50;                       // time units of one physics frame
constexpr Q14 kSmoothStep = 4915;                        // 0.3
constexpr Q14 kPocketPitch = -983040;                    // -60.0
constexpr Q14 kFollowPitch = -737280;                    // -45.0
constexpr Q14 kTableTurn = -2949120;                     // -180.0 about y
constexpr int32_t kPocketBack = 100, kFollowBack = 200;  // view units behind the target
constexpr int32_t kPredictFrames = 100;
constexpr int64_t kNearest = 400;  // squared whole units: 20 from a pocket
}  // namespace

// Converts a table Q14 x into view units. It takes an offset and half a span off x, divides the
// result by that span and scales it by 1400. Both operands of the divide are shifted right by 2
// the same way, so their ratio stays about the same while the operands shrink. updateBallViewSlots
// and predictPottedBall both use it, so balls and targets share one scale.
Q14 tableToViewX(Q14 x) {
  return wrapMul(q14Div(wrapSub(wrapSub(x, 0x44000), 0x21C000 / 2) >> 2, 0x21C000 >> 2), 1400);
}

// Does the same for y, with its own span and scale; here the offset and the half span are added,
// not taken off.
Q14 tableToViewY(Q14 y) {
  return wrapMul(q14Div(wrapAdd(wrapAdd(y, 0x50000), 0x418000 / 2) >> 2, 0x418000 >> 2), 2350);
}

// Closes the view. count 0 keeps paintBallView from drawing, and predictedSlot -1 means no pot is
// predicted. The countdown of -1 is already below kOpenBefore, so setting open alone starts the
// opening on the next paint.
void resetBallView(cGame& game) {
  game.ballView.count = 0;
  game.ballView.predictedSlot = -1;
  game.ballView.potCountdown = -1;
  game.ballView.followedSlot = 0;
  game.ballView.open = 0;
  game.ballView.ballCameraX = game.ballView.ballCameraY = 0;
  game.ballView.ballYaw = game.ballView.ballPitch = game.ballView.ballRoll = 0;
  game.ballView.potTarget[0] = game.ballView.potTarget[1] = 0;
  game.ballView.ballSlots = BallViewSlots{};
}

// Creates the render image only once; later calls return at once. Its 16 bits per pixel match the
// uint16_t rows that blit3D copies, and the renderer is given its pixels to draw into.
void init3D(cGame& game) {
  if (game.ballView.renderImage) return;
  game.ballView.renderImage = new MutableImage(kViewW, kViewH, 16);
  game.engine.renderer.init(game.ballView.renderImage);
  game.engine.renderer.setNativeWindow(game.ballView.renderImage->getPixels());
}

namespace {

// What keeps a model from showing anything: no triangle, or every vertex
// at the origin; null when it has something to show.
const char* emptiness(GL3DASEFileResource& model) {
  // triangles is OR'ed over every sub-mesh, and null parts are skipped. The scan for placed stops
  // at the first non-zero coordinate, reading three coordinates per vertex.
  bool triangles = false, placed = false;
  for (int32_t i = 0; i < model.getPartCount(); ++i) {
    GL3DStaticObject* part = model.getPart(i);
    for (int32_t k = 0; part && k < part->getSubMeshCount(); ++k) {
      const GL3DSubMesh* s = part->getSubMesh(k);
      triangles = triangles || s->triangleCount > 0;
      for (int32_t v = 0; v < 3 * s->vertexCount && !placed; ++v) placed = s->vertices[v] != 0;
    }
  }
  return !triangles ? "has no triangles" : !placed ? "has every vertex at 0" : nullptr;
}

}  // namespace

void load3DView(cGame& game) {
  GL3DTextureManager& textures = game.engine.renderer.getTextures();
  // The view cannot be drawn without any of them, nor without a texture a
  // model names: the first that does not load is reported.
  // A later load of the same id (a model's texture) may read it well: what
  // the pack said is taken when the load fails.
  int32_t bad = -1, badReadError = 0;
  // Keeps only the first failure: once bad is set, later failing ids leave it and its read error
  // alone, so the report names the first resource that failed in load order.
  auto need = [&](const void* loaded, int32_t id) {
    if (loaded || bad >= 0) return;
    bad = id;
    badReadError = game.engine.resources.readError(static_cast<uint32_t>(id));
  };
  // A model that decodes but shows nothing is damage too.
  const char* badModel = nullptr;
  // A model fails when it does not decode, when a texture it names is missing, or when it decodes
  // but shows nothing. The last check runs only while nothing has failed yet, so badModel is set
  // only with bad holding this model's id. The model is returned either way.
  auto needModel = [&](ManagedResource<GL3DASEFileResource>* model, int32_t id) {
    need(model, id);
    if (model && model->missingTexture() >= 0) need(nullptr, model->missingTexture());
    if (const char* empty = model ? emptiness(*model) : nullptr; empty && bad < 0) {
      bad = id;
      badModel = empty;
    }
    return model;
  };
  for (int32_t i = 0; i < 16; ++i) {
    // UK eight-ball: reds show texture 3, yellows texture 1.
    int32_t id = i;
    // Traced: ball 0 keeps texture 0, balls 1-7 take 3, ball 8 keeps 8, and balls 9-15 take 1. For
    // ball 5 the id is 3.
    if (game.match.ruleSet == k_ruleSetUK) id = i == 0 ? 0 : i < 8 ? 3 : i == 8 ? 8 : 1;
    game.ballView.ballTextures[i] = textures.getTexture(k_resBallTexture0 + id);
    need(game.ballView.ballTextures[i], k_resBallTexture0 + id);
  }
  game.ballView.tableModel =
      needModel(game.engine.resources.get<GL3DASEFileResource>(k_resTableModel), k_resTableModel);
  game.ballView.tableTexture = textures.getTexture(k_resClothTexture0 + game.match.tableIndex);
  need(game.ballView.tableTexture, k_resClothTexture0 + game.match.tableIndex);
  // Attaches the cloth texture only when the table model decoded.
  if (game.ballView.tableModel) game.ballView.tableModel->setTexture(game.ballView.tableTexture);
  game.ballView.ballModel = needModel(game.engine.resources.get<GL3DASEFileResource>(k_resBallModel), k_resBallModel);
  game.ballView.heldModel = needModel(game.engine.resources.get<GL3DASEFileResource>(k_resHeldModel), k_resHeldModel);
  // A pack that fails to read is told as such, not as damage.
  if (badReadError)
    reportDataError(game, GameResourceManager::kPackFile, "cannot be read: %s", std::strerror(badReadError));
  else if (badModel)
    reportDataError(game, GameResourceManager::kPackFile, "is damaged: resource %d is a model that %s", bad, badModel);
  else if (bad >= 0)
    reportDataError(game, GameResourceManager::kPackFile, "is damaged: resource %d does not decode", bad);
  // Lays out player 0's box even after a failed load. viewBox[1] is the centre row, so the
  // viewport starts half a height above it: a box centred at 100 with height 40 starts at row 80.
  placeBallView(game, 0);
  setViewport3D(game, game.ballView.viewBox[0], game.ballView.viewBox[1] - game.ballView.viewBox[3] / 2,
                game.ballView.viewBox[2], game.ballView.viewBox[3]);
}

// Hands the models back to the resource manager and nulls every pointer, so a later load3DView
// starts from nothing. The texture pointers are cleared before the texture manager's releaseAll.
void releaseBallViewData(cGame& game) {
  game.engine.resources.release(game.ballView.tableModel);
  game.engine.resources.release(game.ballView.ballModel);
  game.engine.resources.release(game.ballView.heldModel);
  game.ballView.tableModel = game.ballView.ballModel = game.ballView.heldModel = nullptr;
  game.ballView.tableTexture = nullptr;
  for (GL3DTexture*& t : game.ballView.ballTextures) t = nullptr;
  game.engine.renderer.getTextures().releaseAll();
}

void unload3DView(cGame& /*game*/) {}

// viewBox holds x, centre y, width and height. x is shifted by the panel's offset, and y is the
// element's top plus half its height. Any layout other than 0 takes player 1's box.
void placeBallView(cGame& game, int32_t layout) {
  const int32_t e = kBoxElement[layout == 0 ? 0 : 1];
  const int32_t h = getInterfaceElementHeight(game, kViewInterface, e);
  game.ballView.viewBox[0] = getInterfaceElementX(game, kViewInterface, e) + game.table.panelX;
  game.ballView.viewBox[1] = getInterfaceElementY(game, kViewInterface, e) + h / 2;
  game.ballView.viewBox[2] = getInterfaceElementWidth(game, kViewInterface, e);
  game.ballView.viewBox[3] = h;
}

// Rows of the render image that fall inside the target's clip rows go to the
// view box's column, clipped to the clip and the target, at the target's pitch.
void blit3D(cGame& game) {
  // Prefers the paint target set by paintBallView over the game's own graphics.
  Graphics* g = game.frontEnd.paintTarget ? game.frontEnd.paintTarget : game.getGraphics();
  if (game.ballView.renderImage && g && g->getTarget()) {
    Image* target = g->getTarget();
    const int32_t tw = target->getWidth(), th = target->getHeight();
    // Turns the clip into target coordinates and cuts it to the image, so the copy below never
    // writes outside dst.
    int32_t cx0 = g->translateX(g->getClipX()), cy0 = g->translateY(g->getClipY());
    int32_t cx1 = cx0 + g->getClipWidth(), cy1 = cy0 + g->getClipHeight();
    if (cx0 < 0) cx0 = 0;
    if (cy0 < 0) cy0 = 0;
    if (cx1 > tw) cx1 = tw;
    if (cy1 > th) cy1 = th;
    // Columns come from the view box, but the first row comes from viewRect[1] (see setViewRect).
    // x0..x1 is the part of the kViewW columns inside the clip. For example, with vx 10 and a clip
    // starting at 30, copying starts at source column 20.
    const int32_t vx = game.ballView.viewBox[0], top = game.ballView.viewRect[1];
    int32_t x0 = vx < cx0 ? cx0 : vx;
    int32_t x1 = vx + kViewW > cx1 ? cx1 : vx + kViewW;
    const auto* src = static_cast<const uint16_t*>(game.ballView.renderImage->getPixels());
    auto* dst = static_cast<uint16_t*>(target->getPixels());
    if (x1 > x0 && src && dst) {
      for (int32_t r = 0; r < kViewH; ++r) {
        const int32_t y = top + r;
        if (y < cy0 || y >= cy1) continue;
        // Copies each row as x1 - x0 pixels of 2 bytes; rows outside the clip rows are skipped one
        // by one.
        std::memcpy(dst + static_cast<size_t>(y) * tw + x0, src + r * kViewW + (x0 - vx),
                    static_cast<size_t>(x1 - x0) * 2);
      }
    }
  }
  // Clears only after the copy. What was drawn into the render image last frame is shown first,
  // then the image is cleared and the modelview reset for this frame's drawing.
  glClearColorx(0, 0, 0, 0x10000);
  glEnable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Ignores position and size; the clip already set on the graphics limits the copy.
void blit3DRect(cGame& game, int32_t, int32_t, int32_t, int32_t, int32_t) { blit3D(game); }
void blit3DFullScreen(cGame& game, int32_t flag) { blit3DRect(game, 0, 0, 240, 320, flag); }

void flush3D(cGame& game) {
  glFlush();
  game.engine.renderer.swapBuffers();
}

// ---- the per-frame paint

void paintBallView(cGame& game, Graphics* g) {
  // Any player other than 0 uses the second frame, caption and box.
  const int32_t player = game.match.currentPlayer == 0 ? 0 : 1;
  const int32_t e = kCaptionElement[player];
  const int32_t captionX = getInterfaceElementX(game, kViewInterface, e) + game.table.panelX;
  const int32_t captionW = getInterfaceElementWidth(game, kViewInterface, e);
  // count grows by one each paint while the view is open and the pot is less than kOpenBefore
  // away; otherwise it drops to 0. The test uses the countdown before this paint's decrement.
  // Traced: from 1000, ten paints bring it to 500, and the paint that sees 450 gives count 1.
  if (game.ballView.open && game.ballView.potCountdown < kOpenBefore)
    game.ballView.count += 1;
  else
    game.ballView.count = 0;
  // The guard stops the decrement from wrapping past INT32_MIN while the countdown keeps running.
  if (game.ballView.potCountdown >= INT32_MIN + kFrameTime) game.ballView.potCountdown -= kFrameTime;
  // Holds count to 0..kFullCount; at kFullCount the picture is fully open.
  game.ballView.count = std::clamp(game.ballView.count, 0, kFullCount);
  // While the view is shut, followedSlot goes back to 0 and nothing is drawn, so a null g does not
  // matter here.
  if (game.ballView.count == 0) {
    game.ballView.followedSlot = 0;
    return;
  }
  if (!g) return;
  // blit3D copies into paintTarget's image, so g is placed there for this paint and the old target
  // is restored at the end.
  Graphics* const savedTarget = game.frontEnd.paintTarget;
  game.frontEnd.paintTarget = g;
  placeBallView(game, player);
  const int32_t x = game.ballView.viewBox[0], cy = game.ballView.viewBox[1], w = game.ballView.viewBox[2],
                h = game.ballView.viewBox[3];
  const int32_t top = cy - h / 2, bottom = cy + h / 2;
  // Fills the box black until it is fully open, so rows outside the band show nothing.
  if (game.ballView.count < kFullCount) {
    g->setColor(0);
    g->fillRect(x, top, w, h);
  }
  // The picture opens from its middle row outwards.
  const int32_t band = std::max(1, std::min(game.ballView.count * h / kFullCount, h));
  g->setClip(x, cy - band / 2, w, band);
  // Shows last frame's picture inside the band. The camera, slots and balls that follow draw the
  // next picture into the freshly cleared render image.
  blit3DRect(game, x, cy - band / 2, w, band, 0);
  // Mode -1 is the pocket camera; the call also draws the table.
  const bool placed = updateBallViewCamera(game, -1);
  updateBallViewSlots(game);
  // Without a camera the balls would land anywhere: the picture stays clear.
  if (placed) drawBallViewBalls(game);
  flush3D(game);
  game.resetClip(g);
  // Draws the frame sprite after the clip reset, over the picture.
  paintSpriteElementTo(game, kFrameElement[player], game.table.panelX, 0, false, g);

  // Draws captions only when the font is loaded. Its palette is switched for them and restored
  // afterwards.
  ASprite* font = game.text.fonts[kCaptionFont];
  if (font) {
    const int32_t savedPalette = font->getCurrentPalette();
    font->setCurrentPalette(kCaptionPalette);
    const int32_t lh = font->getFontHeight();
    const int32_t cx = captionX + captionW / 2;
    // The upper caption sits one font height above the box, anchored at its bottom centre; the
    // lower one sits one height below, anchored at its top centre.
    drawString(game, g, game.text.fonts, kCaptionAbove, kCaptionFont, cx, top - lh, kAnchorBottomCentre);
    const int32_t aboveW = getStringWidth(game, font, kCaptionAbove);
    const int32_t textH = getMeasuredTextHeight(game, font);
    // Each caption gets a glow area starting 3 pixels left of the box, as wide as its text less 3
    // and as tall as the measured text less 4.
    glowArea(game, g, x - 3, top - 2 * lh + 3, aboveW - 3, textH - 4, static_cast<int32_t>(pulse(game, 64, 0, 100)),
             static_cast<int32_t>(pulse(game, 64, 0, 75)), static_cast<int32_t>(pulse(game, 64, 0, 4)));
    drawString(game, g, game.text.fonts, kCaptionBelow, kCaptionFont, cx, bottom + lh, kAnchorTopCentre);
    const int32_t belowW = getStringWidth(game, font, kCaptionBelow);
    glowArea(game, g, x - 3, bottom + lh + 3, belowW - 3, textH - 4, static_cast<int32_t>(pulse(game, 64, 0, 100)),
             static_cast<int32_t>(pulse(game, 64, 0, 75)), static_cast<int32_t>(pulse(game, 64, 0, 4)));
    font->setCurrentPalette(savedPalette);
  }
  game.frontEnd.paintTarget = savedTarget;
}

bool updateBallViewCamera(cGame& game, int32_t mode) {
  // While count is 1 or 2 the step is a whole kQ14One, so the camera reaches its goal at once as
  // the view opens. From count 3 on it moves by kSmoothStep each call.
  const Q14 s = game.ballView.count > 2 ? kSmoothStep : kQ14One;
  if (mode == -1) {
    if (game.ballView.followedSlot >= 0) {
      // Without a predicted pot only the break opens the view; its camera
      // looks at the rack instead (see predictPottedBall).
      if (game.ballView.predictedSlot < 0 && game.world.breakPlayed) return false;
      // Eases the yaw towards the angle of the negated target. The camera is placed kPocketBack
      // view units from the target along that yaw, with no easing of position.
      const int32_t tx = game.ballView.potTarget[0], ty = game.ballView.potTarget[1];
      game.ballView.ballYaw = q14Lerp(game.ballView.ballYaw, atan2Degrees(wrapNeg(tx), wrapNeg(ty)), s);
      game.ballView.ballCameraX = wrapSub(tx, wrapMul(cosDegrees(game.ballView.ballYaw), kPocketBack));
      game.ballView.ballCameraY = wrapSub(ty, wrapMul(sinDegrees(game.ballView.ballYaw), kPocketBack));
      game.ballView.ballPitch = kPocketPitch;
    }
  } else {
    // Follow mode aims along the followed slot's travel direction and eases the position with
    // twice the yaw's step. An out-of-range slot leaves the camera as it was, but still sets the
    // pitch.
    if (game.ballView.followedSlot >= 0 && game.ballView.followedSlot < BallViewSlots::kCount) {
      const BallViewSlots& b = game.ballView.ballSlots;
      const int32_t i = game.ballView.followedSlot;
      game.ballView.ballYaw = q14Lerp(game.ballView.ballYaw, atan2Degrees(b.directionX[i], b.directionY[i]), s);
      game.ballView.ballCameraX = q14Lerp(
          game.ballView.ballCameraX, wrapSub(b.x[i], wrapMul(cosDegrees(game.ballView.ballYaw), kFollowBack)), 2 * s);
      game.ballView.ballCameraY = q14Lerp(
          game.ballView.ballCameraY, wrapSub(b.y[i], wrapMul(sinDegrees(game.ballView.ballYaw), kFollowBack)), 2 * s);
    }
    game.ballView.ballPitch = kFollowPitch;
  }
  // Divides view units by 10 for the 3D scene, as drawBallViewSlot does for the balls, so camera
  // and balls share one scale.
  lookAt3D(game, game.ballView.ballCameraX / 10, game.ballView.ballCameraY / 10, game.ballView.viewDistance3D,
           game.ballView.ballYaw, game.ballView.ballPitch, game.ballView.ballRoll);
  if (game.ballView.tableModel) {
    Matrix34 turn;
    // Turns the table model a half turn about y before drawing it.
    turn.rotateY(kTableTurn);
    game.ballView.tableModel->draw(&game.engine.renderer, &turn);
  }
  glFlush();
  // Every path except the early return in mode -1 ends here with true.
  return true;
}

void updateBallViewSlots(cGame& game) {
  BallViewSlots& b = game.ballView.ballSlots;
  // k counts balls along the list from the cue ball, hidden ones included. A ball's slot is its
  // place in the list, and its identity goes in number. The walk ends at the first identity at or
  // above kBallSlots, or when the slots are full.
  int32_t k = 0;
  for (const PhysicalObject* ball = game.world.cueBall;
       ball && ball->identity < PhysicsWorld::kBallSlots && k < BallViewSlots::kCount; ball = ball->next, ++k) {
    b.visible[k] = ball->hidden ? 0 : 1;
    // A hidden ball keeps the values from its last visible frame, with visible 0.
    if (ball->hidden) continue;
    b.number[k] = ball->identity;
    b.directionX[k] = ball->direction.x;
    b.directionY[k] = ball->direction.y;
    b.x[k] = tableToViewX(ball->position.x);
    b.y[k] = tableToViewY(ball->position.y);
  }
  // Slots no ball filled this frame show nothing.
  for (; k < BallViewSlots::kCount; ++k) b.visible[k] = 0;
}

void drawBallViewBalls(cGame& game) {
  for (int32_t k = 0; k < BallViewSlots::kCount; ++k) drawBallViewSlot(game, k, 0);
}

void drawBallViewSlot(cGame& game, int32_t slot, int32_t mode) {
  // Draws only visible slots in mode 0 with a ball model loaded. Slots from 16 up are skipped
  // because load3DView fills 16 textures.
  if (slot < 0 || slot >= BallViewSlots::kCount || !game.ballView.ballSlots.visible[slot]) return;
  if (mode != 0 || !game.ballView.ballModel || slot >= 16) return;
  Matrix34 place;
  // The view's y becomes negative z, divided by 10 like the camera.
  place.setTranslation(game.ballView.ballSlots.x[slot] / 10, 0, wrapNeg(game.ballView.ballSlots.y[slot] / 10));
  // Picks the texture by slot index, not by the ball's number.
  game.ballView.ballModel->setTexture(game.ballView.ballTextures[slot]);
  game.ballView.ballModel->draw(&game.engine.renderer, &place);
}

// ---- the pot prediction

int32_t predictPottedBall(cGame& game) {
  PhysicsWorld& w = WorldWrite::world(game);
  // Without a cue ball or its shadow nothing is predicted; predictedSlot and the return value are
  // both -1.
  if (!w.cueBall || !w.cueBall->shadow) return game.ballView.predictedSlot = -1;
  // Starts the shadows from the real balls and strikes the cue shadow. The run below then plays
  // the shot out on the shadows only.
  copyBallsToShadows(game);
  strikeCueBall(game, w.cueBall->shadow, false);
  w.shot.beginPreview();
  // The played-out shot reaches neither the game's reactions nor its draws.
  const PhysicsWorld::QuietRun quiet(w);

  // eligible marks balls not pocketed when the run starts, and moved marks balls that have had
  // speed during the run. count stops at the first missing ball or shadow.
  bool eligible[PhysicsWorld::kBallSlots] = {};
  bool moved[PhysicsWorld::kBallSlots] = {};
  int32_t count = 0;
  for (; count < PhysicsWorld::kBallSlots && w.balls[count] && w.balls[count]->shadow; ++count)
    eligible[count] = !w.balls[count]->shadow->pocketed;
  // Bit j of group allows ball j for this player; it is ignored while the table is open.
  const uint32_t group = game.rules.playerGroup[game.match.currentPlayer & 1];
  int64_t best = kNearest;
  int32_t bestBall = -1, bestPocket = -1, t = 0;
  bool rest = false;
  // Runs up to kPredictFrames steps of kFrameTime, stopping once updateShadowBalls reports rest. t
  // is the time of the step just run, so the third step has t 150.
  for (int32_t frame = 0; frame < kPredictFrames && !rest; ++frame) {
    t += kFrameTime;
    rest = updateShadowBalls(game);
    // Starts at 1, so the cue ball never counts as a pot.
    for (int32_t j = 1; j < count; ++j) {
      const PhysicalObject& s = *w.balls[j]->shadow;
      if (s.speed > 0) moved[j] = true;
      if (!eligible[j] || !moved[j] || s.pocketed) continue;
      if (!game.rules.tableOpen && !((group >> j) & 1u)) continue;
      // Dropping the 14 fraction bits gives distances in whole units. A ball 3 across and 4 up
      // from a pocket gives 25, well under kNearest.
      const int64_t bx = s.position.x >> 14, by = s.position.y >> 14;
      for (int32_t k = 0; k < PhysicsWorld::kPocketSlots; ++k) {
        const PhysicalObject* p = w.pockets[k];
        if (!p) continue;
        const int64_t dx = (p->position.x >> 14) - bx, dy = (p->position.y >> 14) - by;
        const int64_t d = dx * dx + dy * dy;
        // Only a strictly smaller distance replaces the best, so a tie keeps the earlier pair.
        // potCountdown gets the time of that best pass; if nothing gets within kNearest it keeps
        // its old value.
        if (d < best) {
          best = d;
          bestBall = j;
          bestPocket = k;
          game.ballView.potCountdown = t;
        }
      }
    }
  }
  bool aimed = false;
  if (bestBall >= 0 && bestPocket >= 0) {
    const PhysicalObject& p = *w.pockets[bestPocket];
    // Before the break, only a ball the run actually pocketed sets the target; after the break,
    // the nearest pass is enough.
    if (w.balls[bestBall]->shadow->pocketed || w.breakPlayed) {
      game.ballView.potTarget[0] = tableToViewX(p.position.x);
      game.ballView.potTarget[1] = tableToViewY(p.position.y);
      aimed = true;
    }
  }
  // The break opens the view whatever it finds: without a pocket to watch
  // the camera looks at the rack, the middle of the object balls on the
  // table, rather than at whatever it last watched, or at nothing.
  if (!aimed && !w.breakPlayed) {
    // Sums the real positions, not the shadows, in int64_t. With no eligible ball the target is
    // left as it was.
    int64_t sx = 0, sy = 0;
    int32_t n = 0;
    for (int32_t j = 1; j < count; ++j)
      if (eligible[j]) {
        sx += w.balls[j]->position.x;
        sy += w.balls[j]->position.y;
        ++n;
      }
    if (n > 0) {
      game.ballView.potTarget[0] = tableToViewX(static_cast<Q14>(sx / n));
      game.ballView.potTarget[1] = tableToViewY(static_cast<Q14>(sy / n));
    }
  }
  // Copies the real balls into the shadows again, so the played-out positions do not stay in them.
  copyBallsToShadows(game);
  // Real contacts count again even when no strike follows.
  w.shot.endPreview();
  // bestBall is stored and returned even when no target was set; -1 means no ball came within
  // kNearest.
  game.ballView.predictedSlot = bestBall;
  return bestBall;
}

void setViewPair(cGame& game, int32_t a, int32_t b) {
  // Stores b at index 0 and a at index 1.
  game.ballView.viewPair[0] = b;
  game.ballView.viewPair[1] = a;
}
// blit3D takes viewRect[1] as the first row of the copied picture.
void setViewRect(cGame& game, int32_t x, int32_t y, int32_t w, int32_t h) {
  game.ballView.viewRect[0] = x;
  game.ballView.viewRect[1] = y;
  game.ballView.viewRect[2] = w;
  game.ballView.viewRect[3] = h;
}
