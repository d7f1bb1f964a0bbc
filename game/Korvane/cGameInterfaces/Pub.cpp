// The career hub: the choice of the career character (150), the paged
// introduction (160) and the pub (110), a scene wider than the screen
// scrolled between six spots, with the beaten rivals seated in it. The pub
// wall lives in the back layer as a ring of 240 columns: scrolling paints
// only the columns that come into view.
#include <algorithm>
#include <cstdlib>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEffects.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Pub.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/Tournament.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/3d/Angles.h"
#include "zul/lm/Q14.h"
#include "zul/memory/Debug.h"

namespace F = interfaceformat;

namespace {

// The career hub: the career character order, the side of each character's
// starting rival, the name of each pub spot and the seat order.
constexpr int32_t k_careerCharacterOrder[10] = {0, 5, 9, 3, 4, 1, 6, 7, 8, 2};
// Side of each character's starting rival, read only by the choice at select: side 0 marks rival 9
// as beaten, side 1 marks rival 0. The entries for characters 0 and 9 give the same result as the
// explicit cases there, so the table agrees with them.
constexpr uint8_t k_startingRivalSide[10] = {0, 0, 0, 1, 0, 1, 1, 0, 1, 1};
// Indexed by pub spot: setPubSpot(2) after the introduction lands on the career match, and the
// last spot falls to the default case of updatePub, which returns to the main menu.
constexpr int32_t k_pubSpots[6] = {k_textTournaments, k_textAchievementsTitle, k_textCareerMatch,
                                   k_textChallenges,  k_textShopTitle,         k_textQuitMatchTitle};
// Fill order of the seats: the first rival seated takes seat 2, the next seat 1, and so on. Seat 9
// comes last here and is also the fixed seat of character 6.
constexpr int32_t k_pubSeats[10] = {2, 1, 0, 3, 4, 5, 7, 6, 8, 9};

constexpr int32_t kCharacterCount = 10;
constexpr int32_t kOpenCharacters = 3;  // only the first three of the order can start a career
constexpr int32_t kRingUnits = k_screenWidth * 256;
constexpr int32_t kSeatOfCharacter6 = 9;
constexpr int32_t kRivalSlots = 9;    // rival slots 0-8 of the roster
// Compared with the scroll in whole pixels, so the glow starts as the view comes within 5 pixels,
// before the scroll has quite stopped.
constexpr int32_t kGlowDistance = 5;  // pixels from the target within which the spot glows
// Parallax factors (1/65536) of interfaces 22-25 by scroll in 1/256 pixel,
// and the same by scroll in pixels.
constexpr int64_t kParallax[4] = {281, 332, 409, 486};
constexpr int64_t kParallaxPixels[4] = {71936, 84992, 104704, 124416};

// Rounds toward minus infinity, unlike plain division: -1 gives -1, -256 gives -1, -257 gives -2,
// so negative scrolls still map to the pixel on their left.
int32_t floorDiv256(int32_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

// The objects that glow on each spot.
struct Glow {
  // The spot's glowing sprite as an interface and its element index; {-1, -1} pads rows that have
  // fewer than three objects.
  int32_t interfaceId, element;
};
// clang-format off
constexpr Glow kSpotGlow[6][3] = {
    {{k_interfacePubRoom, k_pubRoomBoard}, {-1, -1}, {-1, -1}},
    {{k_interfacePubRoom, k_pubRoomTrophies}, {-1, -1}, {-1, -1}},
    {{k_interfacePubRoom, k_pubRoomTable}, {-1, -1}, {-1, -1}},
    {{k_interfacePubParallax0 + 3, k_pubParallaxBoard}, {-1, -1}, {-1, -1}},
    {{k_interfacePubRoom, k_pubRoomCounter0}, {k_interfacePubRoom, k_pubRoomCounter0 + 1},
     {k_interfacePubRoom, k_pubRoomCounter0 + 2}},
    {{k_interfacePubRoom, k_pubRoomDoor}, {-1, -1}, {-1, -1}},
};
// clang-format on

}  // namespace

// ---- career character choice (150)

namespace {

// Text `textId` with the character's name in its "%t" tags, in element e.
void drawTextNaming(cGame& game, int32_t e, int32_t textId, int32_t character) {
  // The text buffer is filled first and then changed in place, so the work string drawn below is
  // the tagged text with names put in.
  textBufferSetString(game, textId);
  // The tag is replaced exactly twice, so the name goes into at most the first two "%t" tags of
  // the text.
  for (int32_t tag = 0; tag < 2; ++tag) replaceTextTagWithText(game, k_textFirstName + character);
  drawElementStringLen(game, e, game.text.strings.work, game.text.strings.workLength, -1);
}

}  // namespace

// The character is clamped to 0-9 before it picks a portrait slot and a name frame, so a bad saved
// value still shows a character.
void showCareerCharacter(cGame& game) {
  const int32_t c = std::clamp(game.career.progress.character, 0, kCharacterCount - 1);
  setInterfaceElementSprite(game, -1, k_careerPortrait, k_slotPortrait0 + c);
  setElementFrame(game, k_careerName, c);
}

// A locked character shows its picture in place of the portrait.
void showCareerCharacterLock(cGame& game) {
  // Goes by the position in the choice order, not by the character: the first three entries of the
  // order (characters 0, 5 and 9) are open.
  const bool locked = game.pub.careerChoiceIndex >= kOpenCharacters;
  setElementVisible(game, k_careerPortrait, !locked);
  setElementVisible(game, k_careerLockedPicture, locked);
  if (locked) setElementFrame(game, k_careerLockedPicture, game.career.progress.character);
}

// Each entry starts at the first character of the order, so a previous choice is not kept.
void enterCareerCharacterSelection(cGame& game) {
  game.pub.careerChoiceIndex = 0;
  setCareerCharacter(game, k_careerCharacterOrder[0]);
  game.frontEnd.touchPrompt = 0;
  FrontEndScreen s;
  s.interfaceId = k_interfaceCareerCharacter;
  selectInterface(game, s.interfaceId);
  showCareerCharacter(game);
  setUpScreen(game, s);
  showCareerCharacterLock(game);
}

// The select key does nothing on a locked character: the lock view is only refreshed.
void updateCareerCharacterSelection(cGame& game) {
  updateInterfaceTimers(game);
  if (game.keys.isPressed(k_keySelect)) {
    if (game.pub.careerChoiceIndex < kOpenCharacters) {
      // A second choice (back from the introduction) starts afresh.
      clearRivalsBeaten(game);
      // Clearing first means that only the new character's starting rival ends up marked as
      // beaten.
      const int32_t c = game.career.progress.character;
      // Characters 9 and 0 take each other as rival. Any other character takes rival 9 if its side
      // is 0 and rival 0 if its side is 1; for example, character 3 (side 1) gets rival 0.
      const int32_t rival = c == 9 ? 0 : c == 0 ? 9 : k_startingRivalSide[c] == 0 ? 9 : 0;
      markRivalBeaten(game, rival);
      saveProgress(game);
      game.setState(k_stateCareerIntro);
      return;
    }
  } else if (game.keys.isPressed(k_keyRight) || game.keys.isPressed(k_keyLeft)) {
    // Adding 9 modulo 10 steps one back, so left from index 0 wraps to index 9 and right from 9
    // wraps to 0.
    const int32_t step = game.keys.isPressed(k_keyRight) ? 1 : kCharacterCount - 1;
    game.pub.careerChoiceIndex = (game.pub.careerChoiceIndex + step) % kCharacterCount;
    setCareerCharacter(game, k_careerCharacterOrder[game.pub.careerChoiceIndex]);
    showCareerCharacter(game);
    // Locks the keys after a step so a key that is held moves one character, not one each frame.
    game.keys.lock(1);
  } else if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    game.setState(k_stateMainMenu);
    return;
  }
  // Runs on every path that stays on this screen, so the portrait and lock picture follow the
  // index chosen this frame.
  showCareerCharacterLock(game);
}

// Portrait visibility is set again before painting, so the frame is drawn right even if painted
// before update has run.
void paintCareerCharacterSelection(cGame& game, Graphics* g) {
  if (!g) return;
  const bool locked = game.pub.careerChoiceIndex >= kOpenCharacters;
  setElementVisible(game, k_careerPortrait, !locked);
  paintScreen(game, g, k_careerBack, -1);
  const int32_t c = std::clamp(game.career.progress.character, 0, kCharacterCount - 1);
  if (locked) {
    for (int32_t e = k_careerLockMark0; e < k_careerLockMark0 + 3; ++e) paintSpriteElement(game, e, false);
    drawTextNaming(game, k_careerLockedNote, k_textCareerLocked, c);
  }
  drawElementText(game, k_careerTitle, k_textChooseCharacter);
  const int32_t t = getHomeTable(game, c);
  drawElementText(game, k_careerTableLine, k_textTableLine0 + t);
  drawElementText(game, k_careerTableName, k_textTableName0 + t);
  drawElementText(game, k_careerTableNote, k_textTableNote0 + t);
  // A locked character says how it opens instead.
  if (locked)
    drawTextNaming(game, k_careerHint, k_textCareerUnlockHint, c);
  else
    drawElementString(game, k_careerHint, "Touch character name to select");
}

// ---- career introduction (160)

void enterCareerIntro(cGame& game) {
  // The page count comes from the return of drawElementWrappedText, clamped to at least one page
  // and at most kMaxPages.
  game.pub.introPage = 0;
  FrontEndScreen s;
  s.interfaceId = k_interfaceCareerIntro;
  setUpScreen(game, s);
  game.frontEnd.touchPrompt = 1;
  game.pub.introPageCount =
      std::clamp(drawElementWrappedText(game, k_introText, k_textCareerIntro), 1, TextLayoutData::kMaxPages);
  setElementVisible(game, k_introNextPage, game.pub.introPage < game.pub.introPageCount - 1);
}

// Select or down turns the page; on the last page only select goes on, so down there does nothing.
void updateCareerIntro(cGame& game) {
  updateInterfaceTimers(game);
  const bool last = game.pub.introPage >= game.pub.introPageCount - 1;
  const bool select = game.keys.isPressed(k_keySelect);
  if (select || game.keys.isPressed(k_keyDown)) {
    if (!last) {
      ++game.pub.introPage;
      game.keys.lock(5);
    } else if (select) {
      // Starting the career puts the pub at spot 2 (the career match) and saves before the pub
      // screen opens.
      startCareer(game);
      setPubSpot(game, 2);
      saveProgress(game);
      game.frontEnd.touchPrompt = 0;
      game.setState(k_statePub);
      return;
    }
  } else if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    game.setState(k_stateCareerCharacterSelect);
    return;
  }
  setElementVisible(game, k_introNextPage, game.pub.introPage < game.pub.introPageCount - 1);
}

// The introduction text is painted by hand here, one page at a time, inside its element's box; the
// clip starts 2 pixels above the box and the font palette goes back to 0 afterwards.
void paintCareerIntro(cGame& game, Graphics* g) {
  if (!g) return;
  paintScreen(game, g, k_introBack, -1);
  const int16_t* e = getInterfaceElement(game, -1, k_introText);
  if (e && e[F::kWordType] == F::kText) {
    const int32_t font = e[F::kWordParams + F::kTextFont];
    if (font >= 0 && font < TextLayoutData::kMaxFonts && game.text.fonts[font]) {
      const int32_t x = e[F::kWordX], y = e[F::kWordY];
      const int32_t w = e[F::kWordParams + F::kTextWidth], h = e[F::kWordParams + F::kTextHeight];
      ASprite* bank = game.text.fonts[font];
      const int32_t palette = e[F::kWordParams + F::kTextPalette];
      if (palette >= 0 && palette < bank->paletteCount) bank->setCurrentPalette(palette);
      g->setClip(x, y - 2, w, h + 2);
      drawWrappedString(game, g, game.text.fonts, k_textCareerIntro, font, x, y, w, h, game.pub.introPage,
                        k_textLeftTop);
      game.resetClip(g);
      bank->setCurrentPalette(0);
    }
  }
  // The prompt blinks. Without it a single space is drawn at another spot.
  if (game.frontEnd.touchPrompt) {
    if (isBlinkOn(game)) drawString(game, g, game.text.fonts, k_textTouchPrompt, k_font1, 50, 230, 16);
  } else {
    drawCString(game, g, game.text.fonts, " ", k_font1, 50, 310, 16);
  }
}

// ---- the pub (110)

int32_t getPubSpotX(cGame& game, int32_t spot) {
  // The view target of a spot is the x of its marker element in the wall interface; out-of-range
  // spots clamp to the first or the last marker.
  return getInterfaceElementX(game, k_interfacePubWall, k_pubSpotElement0 + std::clamp(spot, 0, k_pubSpotCount - 1));
}

// The counter is doubled modulo 63 (negatives wrapped up into 0-62), scaled into a sine angle, and
// the absolute sine is mapped onto 0-220: a full-scale 16384 gives (16384*220)>>14 = 220. The
// result is the glow strength written to the sprite effect.
int32_t pubGlowAmount(int32_t paintCounter) {
  const int64_t turns = (2 * static_cast<int64_t>(paintCounter)) % 63;
  const int64_t degrees = ((turns < 0 ? turns + 63 : turns) * 0x5A0000) >> 6;
  const int32_t s = std::abs(sinDegrees(static_cast<Q14>(degrees)));
  return (s * 220) >> 14;
}

// True only while glow is switched on, the spot is valid, and the interface and element index
// match one of the spot's listed objects.
bool isPubGlowing(const cGame& game, int32_t interfaceId, int32_t element) {
  if (!game.pub.glowOn || game.career.pubSpot < 0 || game.career.pubSpot >= k_pubSpotCount) return false;
  for (const Glow& glow : kSpotGlow[game.career.pubSpot])
    if (glow.interfaceId == interfaceId && glow.element == element) return true;
  return false;
}

// Paints the current interface's visible sprites of one layer, shifted left by offset, skipping
// any whose horizontal extent misses [fromX, toX). Sprites with an animation take the rect of its
// (clamped) frame. Those without one need a valid frame, or they are skipped.
void paintPubLayer(cGame& game, int32_t offset, int32_t fromX, int32_t toX, int32_t layer, Graphics* target) {
  int16_t** elements = game.interfaces.currentElements;
  const int32_t count = game.interfaces.currentElementCount;
  if (!elements) return;
  int32_t rect[4];
  for (int32_t i = 0; i < count; ++i) {
    int16_t* e = elements[i];
    if (!e || e[F::kWordType] != F::kSprite) continue;
    const int16_t* p = e + F::kWordParams;
    if (p[F::kSpriteVisible] == 0 || p[F::kSpriteLayer] != layer) continue;
    const int32_t slot = p[F::kSpriteBank];
    ASprite* bank = slot >= 0 && slot < k_spriteSlotCount ? game.loading.sprites[slot] : nullptr;
    if (!bank) continue;
    const int32_t anim = p[F::kSpriteAnim];
    const int32_t frame = p[F::kSpriteFrame];
    if (anim >= 0)
      bank->getAnimFrameRect(rect, anim & ~F::kPlayModeBits, std::max(frame, 0), e[F::kWordX], e[F::kWordY], 0);
    else if (frame >= 0 && frame < bank->frameCount)
      bank->getFrameRect(rect, frame, e[F::kWordX], e[F::kWordY], 0);
    else
      continue;
    // The rect corners may come in either order, so the extent is taken with min and max before
    // culling.
    const int32_t left = std::min(rect[0], rect[2]), right = std::max(rect[0], rect[2]);
    if (left >= toX || right < fromX) continue;
    const bool glow = isPubGlowing(game, game.interfaces.currentInterface, i);
    if (glow) {
      // The glow is set on the shared sprite bank just for this element and switched off right
      // after it is painted, so other elements of the same bank draw plainly.
      bank->effectMode = 7;
      bank->effectParam1 = k_pubGlowColour;
      bank->effectParam2 = pubGlowAmount(game.frame.paintFrameCount);
      bank->effectParam3 = 0;
    }
    paintSpriteElementTo(game, i, -offset, 0, layer != 0, target);
    if (glow) bank->effectMode = 0;
  }
}

// Paints n world columns starting at worldX into the ring starting at column ringX.
// selectInterface replaces the current interface fields, so they are saved on entry and put back
// at the end.
void paintPubWallColumns(cGame& game, int32_t worldX, int32_t n, int32_t ringX) {
  if (!game.frontEnd.backLayer || n <= 0) return;
  int16_t** elements = game.interfaces.currentElements;
  const int32_t count = game.interfaces.currentElementCount, id = game.interfaces.currentInterface;
  selectInterface(game, k_interfacePubWall);
  n = std::min(n, k_screenWidth);
  // Wraps ringX into 0 to width-1, negatives included.
  ringX = ((ringX % k_screenWidth) + k_screenWidth) % k_screenWidth;
  // A strip that runs past the ring's right edge goes on at its left edge.
  const int32_t first = std::min(n, k_screenWidth - ringX);
  // Example: ringX 230 and n 20 give world worldX..+9 at ring columns 230-239 and world
  // worldX+10..+19 at ring columns 0-9. The offset piece[0]-piece[2] maps each world column onto
  // its ring column.
  const int32_t pieces[2][3] = {{worldX, first, ringX}, {worldX + first, n - first, 0}};
  for (const auto& piece : pieces) {
    if (piece[1] <= 0) continue;
    game.frontEnd.backLayer->setClip(piece[2], 0, piece[1], k_touchLayoutHeight);
    paintPubLayer(game, piece[0] - piece[2], piece[0], piece[0] + piece[1], 1);
  }
  game.resetClip(game.frontEnd.backLayer);
  game.interfaces.currentElements = elements;
  game.interfaces.currentElementCount = count;
  game.interfaces.currentInterface = id;
}

// Eases the scroll toward targetX in 1/256 pixel and repaints only the wall columns uncovered.
// arrivedTime grows only while the view sits on the target pixel; updatePub requires it before
// select works.
void scrollPub(cGame& game) {
  const int32_t target = game.pub.targetX;
  if (floorDiv256(game.pub.scroll) == target) {
    game.pub.speed = 0;
    game.pub.arrivedTime += game.frame.frameTime;
    return;
  }
  const int64_t distance = static_cast<int64_t>(target) * 256 - game.pub.scroll;
  // A tenth of the remaining distance per frame, at least one pixel (256): from 0 to a target of
  // 100 the first step is 25600/10 = 2560, ten pixels.
  int32_t speed = static_cast<int32_t>(distance / 10);
  if (speed > -256 && speed < 256) speed = distance < 0 ? -256 : 256;
  game.pub.speed = speed;
  const int32_t oldX = floorDiv256(game.pub.scroll);
  const int32_t oldRing = game.pub.ringOffset;
  game.pub.scroll += speed;
  // ringOffset moves by the same speed as the scroll, kept in 0 to kRingUnits-1. Both start on
  // whole pixels in enterPub and resetPubView, so their pixels change on the same frames.
  game.pub.ringOffset = ((game.pub.ringOffset + speed) % kRingUnits + kRingUnits) % kRingUnits;
  // Nothing new shows until a whole pixel has passed.
  if (oldRing / 256 == game.pub.ringOffset / 256) return;
  const int32_t newX = floorDiv256(game.pub.scroll);
  // A jump of a screen or more repaints every column.
  if (std::abs(newX - oldX) >= k_screenWidth) {
    paintPubWallColumns(game, newX, k_screenWidth, game.pub.ringOffset / 256);
  } else if (newX > oldX) {
    // Columns come in at the right: world [old + 240, new + 240).
    paintPubWallColumns(game, oldX + k_screenWidth, newX - oldX, oldRing / 256);
  } else {
    // Moving left, world [new, old) comes in at the left edge, which is the ring column of the new
    // offset.
    paintPubWallColumns(game, newX, oldX - newX, game.pub.ringOffset / 256);
  }
}

// Hides every seat, then seats one rival per won flag, in seat order. Character 6 always takes
// seat 9. Seating stops when no free seat is left.
void seatPubRivals(cGame& game) {
  for (int32_t e = 0; e < k_pubSeatCount; ++e) setInterfaceElementVisible(game, k_interfacePubSeats, e, false);
  for (int32_t i = 0; i < k_pubSeatCount; ++i) game.pub.seatOf[i] = game.pub.seatCharacter[i] = -1;
  // The roster has nine rivals: a record that marks ten characters won
  // (the career character among them) still seats nine.
  const int32_t won = std::min(countWonCharacters(game), kRivalSlots);
  int32_t next = 0;
  // ch only counts won flags: each flag seats the character of the next rival slot s, not
  // character ch.
  for (int32_t ch = 0, s = 0; ch < kCharacterCount && s < won; ++ch) {
    if (!game.career.progress.won[ch]) continue;
    const int32_t c = getRivalCharacter(game, s);
    int32_t seat = kSeatOfCharacter6;
    if (c != 6) {
      while (next < k_pubSeatCount && game.pub.seatCharacter[k_pubSeats[next]] != -1) ++next;
      if (next >= k_pubSeatCount) break;
      seat = k_pubSeats[next++];
    }
    if (game.pub.seatCharacter[seat] != -1) break;  // no seat left
    setInterfaceElementVisible(game, k_interfacePubSeats, seat, true);
    setInterfaceElementSprite(game, k_interfacePubSeats, seat, k_slotPortrait0 + std::clamp(c, 0, 10));
    // seatOf is only written for characters 0-9; seatCharacter is written for every seated rival.
    if (c >= 0 && c < kCharacterCount) game.pub.seatOf[c] = seat;
    game.pub.seatCharacter[seat] = c;
    ++s;
  }
}

// Stale pending unlocks are dropped first, and a challenge unlock is shown before a character
// unlock. c is a reference, so it sees what the drop calls change.
bool openPendingUnlock(cGame& game) {
  const CareerProgress& c = game.career.progress;
  dropStalePendingChallenge(game);
  if (c.pendingChallengeUnlock) {
    game.setState(k_stateChallengeUnlocked);
    return true;
  }
  dropStalePendingCharacter(game);
  if (c.pendingCharacterUnlock) {
    debugTrace(" s_isCharacterNeedUnlock is true");
    game.setState(k_stateCharacterUnlocked);
    return true;
  }
  return false;
}

// The view starts on the spot's own position, so entering shows no scroll. The whole back layer is
// painted once, then a full screen of wall columns goes into the ring from column 0, matching
// ringOffset 0.
void enterPub(cGame& game) {
  selectInterface(game, k_interfacePubWall);
  setPubSpot(game, game.career.pubSpot);
  game.pub.arrivedTime = 0;
  game.pub.targetX = getPubSpotX(game, game.career.pubSpot);
  game.pub.scroll = game.pub.targetX * 256;
  game.pub.speed = 0;
  game.pub.ringOffset = 0;
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
    paintPubWallColumns(game, game.pub.targetX, k_screenWidth, 0);
  }
  seatPubRivals(game);
  // Entering the pub can go straight on to an unlock screen.
  openPendingUnlock(game);
}

// Leaves with the wall as the current interface, which scrollPub and the painting code start from.
void updatePub(cGame& game) {
  selectInterface(game, k_interfacePubWall);
  if (game.keys.isPressed(k_keySelect)) {
    // Select is ignored until the view has rested on the spot for at least one time unit.
    if (game.pub.arrivedTime >= 1) {
      playSound(game, k_soundBreakHard, 0, 50, 100);
      switch (k_pubSpots[std::clamp(game.career.pubSpot, 0, k_pubSpotCount - 1)]) {
        case k_textTournaments:
          game.match.gameType = k_gameTypeTournament;
          // The tournament entry clears its picked count; the career match clears rivalMatch. Both
          // go through the rules choice.
          game.tournament.pickedCount = 0;
          game.setState(k_stateRulesChoice);
          break;
        case k_textAchievementsTitle:
          game.setState(k_stateAchievementMenu);
          break;
        case k_textCareerMatch:
          game.match.gameType = k_gameTypeCareer;
          game.match.rivalMatch = 0;
          game.setState(k_stateRulesChoice);
          break;
        case k_textChallenges:
          game.match.gameType = k_gameTypeChallenge;
          game.setState(k_stateChallengeMenu);
          break;
        case k_textShopTitle:
          game.setState(game.career.progress.shopExplanationPending ? k_stateShopExplanation : k_stateShop);
          break;
        default:
          game.setState(k_stateMainMenu);
          break;
      }
      return;
    }
  } else if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    game.setState(k_stateMainMenu);
    return;
  } else if (game.keys.isPressed(k_keyRight)) {
    // Left and right stop at the ends without wrapping; the keys are locked and the wait for
    // select starts again.
    if (game.career.pubSpot < k_pubSpotCount - 1) {
      setPubSpot(game, game.career.pubSpot + 1);
      game.pub.arrivedTime = 0;
      game.keys.lock(5);
    }
  } else if (game.keys.isPressed(k_keyLeft)) {
    if (game.career.pubSpot >= 1) {
      setPubSpot(game, game.career.pubSpot - 1);
      game.pub.arrivedTime = 0;
      game.keys.lock(5);
    }
  }
  setPubSpot(game, game.career.pubSpot);
  // The target is worked out again every frame from the current spot's marker.
  game.pub.targetX = getPubSpotX(game, game.career.pubSpot);
  scrollPub(game);
  selectInterface(game, k_interfacePubCaptions);
  updateMenuArrows(game, k_pubArrowLeft, k_pubArrowRight, true);
  selectInterface(game, k_interfacePubWall);
}

// Puts both the scroll and the ring back to 0 and clears the wait.
void resetPubView(cGame& game) {
  game.pub.arrivedTime = 0;
  game.pub.scroll = 0;
  game.pub.targetX = 0;
  game.pub.speed = 0;
  game.pub.ringOffset = 0;
}

// Only moves the target: scrollPub then eases toward it.
void aimPubView(cGame& game, int32_t x) { game.pub.targetX = x; }

// The current view position in whole pixels, rounded down.
int32_t pubViewX(const cGame& game) { return floorDiv256(game.pub.scroll); }

// -1 for seats out of range as well as for empty ones.
int32_t pubSeatCharacter(const cGame& game, int32_t seat) {
  return seat >= 0 && seat < k_pubSeatCount ? game.pub.seatCharacter[seat] : -1;
}

// Paints a full still frame of the pub at pixel x into the back layer. Glow is switched off for it
// and restored afterwards. Seats and parallax layers are optional, and shade (capped at 255)
// darkens the frame by alpha.
void paintPubScenery(cGame& game, int32_t x, bool parallax, bool seats, int32_t shade) {
  if (!game.frontEnd.backLayer) return;
  const uint8_t glow = game.pub.glowOn;
  game.pub.glowOn = 0;
  selectInterface(game, k_interfacePubWall);
  game.resetClip(game.frontEnd.backLayer);
  paintInterfaceLayer(game, true);
  game.frontEnd.backLayer->setClip(0, 0, k_screenWidth, k_touchLayoutHeight);
  paintPubLayer(game, x, x, x + k_screenWidth, 1, game.frontEnd.backLayer);
  selectInterface(game, k_interfacePubRoom);
  paintPubLayer(game, x, x, x + k_screenWidth, 0, game.frontEnd.backLayer);
  if (seats) {
    selectInterface(game, k_interfacePubSeats);
    for (int32_t i = 0; i < k_pubSeatCount; ++i)
      if (isElementVisible(game, i)) paintSpriteElementTo(game, i, -x, 0, false, game.frontEnd.backLayer);
  }
  if (parallax) {
    for (int32_t k = 0; k < 4; ++k) {
      // Uses the per-pixel factors since x is in whole pixels; see kParallaxPixels.
      const int32_t off = static_cast<int32_t>((static_cast<int64_t>(x) * kParallaxPixels[k]) >> 16);
      selectInterface(game, k_interfacePubParallax0 + k);
      paintPubLayer(game, off, off, off + k_screenWidth, 0, game.frontEnd.backLayer);
    }
  }
  if (shade > 0)
    fillRectAlpha(game, game.frontEnd.backLayer, 0, 0, k_screenWidth, k_touchLayoutHeight,
                  static_cast<uint32_t>(std::min(shade, 255)) << 24);
  game.resetClip(game.frontEnd.backLayer);
  game.pub.glowOn = glow;
}

// The wall comes from the saved ring, scrolled by the ring column. Room, seats and parallax layers
// are painted over it each frame, with the parallax offsets taken from the scroll in 1/256 pixel.
void paintPubBackdrop(cGame& game, Graphics* g) {
  game.resetClip(g);
  drawSavedBackgroundScrolled(game, g, game.pub.ringOffset / 256);
  const int32_t x = floorDiv256(game.pub.scroll);
  selectInterface(game, k_interfacePubRoom);
  paintPubLayer(game, x, x, x + k_screenWidth, 0);
  selectInterface(game, k_interfacePubSeats);
  paintInterfaceAt(game, -x, 0, false);
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t off = static_cast<int32_t>((static_cast<int64_t>(game.pub.scroll) * kParallax[k]) >> 16);
    selectInterface(game, k_interfacePubParallax0 + k);
    g->setClip(0, 0, k_screenWidth, k_touchLayoutHeight);
    paintPubLayer(game, off, off, off + k_screenWidth, 0);
    game.resetClip(g);
  }
}

// Glow is on only while the view is within kGlowDistance of the target. It is cleared again before
// the captions so only the scene glows.
void paintPub(cGame& game, Graphics* g) {
  if (!g) return;
  const int32_t x = floorDiv256(game.pub.scroll);
  game.pub.glowOn = std::abs(x - game.pub.targetX) <= kGlowDistance;
  paintPubBackdrop(game, g);
  game.pub.glowOn = 0;
  selectInterface(game, k_interfacePubCaptions);
  setButtonFrames(game, k_pubBack, -1);
  // The arrows are hidden so paintInterface leaves them out; each is painted by hand only when
  // there is a spot past it.
  setElementVisible(game, k_pubArrowLeft, false);
  setElementVisible(game, k_pubArrowRight, false);
  paintInterface(game);
  const int16_t* veil = getInterfaceElement(game, -1, k_pubVeil);
  // For a text or rect veil, the first two parameter words are used as the width and height of the
  // dark fill.
  if (veil && (veil[F::kWordType] == F::kText || veil[F::kWordType] == F::kRect))
    fillRectAlpha(game, g, veil[F::kWordX], veil[F::kWordY], veil[F::kWordParams], veil[F::kWordParams + 1],
                  0xAA000000u);
  if (game.career.pubSpot > 0) paintSpriteElement(game, k_pubArrowLeft, false);
  if (game.career.pubSpot < k_pubSpotCount - 1) paintSpriteElement(game, k_pubArrowRight, false);
  const int32_t spot = std::clamp(game.career.pubSpot, 0, k_pubSpotCount - 1);
  drawElementText(game, k_pubSpotTitle, k_pubSpots[spot]);
  drawElementText(game, k_pubSpotNote, k_textPubSpotNote0 + spot);
  selectInterface(game, k_interfacePubWall);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// Fixed touch boxes: the name box sends the left soft key and the side boxes send left and right.
void mapCareerCharacterSelect(cGame& g) {
  rightSoftHighlight(g);
  if (up(g, {25, 253, 74, 50})) press(g, k_touchKeyLeftSoft);
  if (up(g, {0, 80, 40, 45})) press(g, k_touchKeyLeft);
  if (up(g, {200, 80, 40, 45})) press(g, k_touchKeyRight);
  rightSoft(g);
}

// The introduction: a tap turns the page, the back key goes back.
void mapCareerIntro(cGame& g) { mapWholeScreenBesideBack(g, k_touchKeyLeftSoft); }

// Pictures of the pub spots, by the spot's text id.
struct SpotPicture {
  // The spot's text id, matched against k_pubSpots.
  int32_t text;
  Rect rect;
};
// Tap boxes on the pub picture; the order does not follow the spots, as they are looked up by text
// id.
constexpr SpotPicture kSpotPictures[] = {
    {k_textShopTitle, {22, 102, 184, 120}},  {k_textQuitMatchTitle, {194, 95, 44, 213}},
    {k_textChallenges, {94, 167, 101, 140}}, {k_textAchievementsTitle, {78, 133, 81, 102}},
    {k_textTournaments, {88, 126, 122, 34}}, {k_textCareerMatch, {80, 133, 93, 67}},
};

// A tap on the picture of the current spot sends the left soft key, but not during a swipe. Only
// the first entry for the text is tested.
void mapPub(cGame& g) {
  if (!g.swipeLeft && !g.swipeRight && g.career.pubSpot >= 0 && g.career.pubSpot < k_pubSpotCount) {
    const int32_t text = k_pubSpots[g.career.pubSpot];
    for (const SpotPicture& p : kSpotPictures) {
      if (p.text == text) {
        if (up(g, p.rect)) press(g, k_touchKeyLeftSoft);
        break;
      }
    }
  }
  rightSoft(g, Send::Pair);
  // The side boxes send right and left as pairs, as the right soft key does.
  if (up(g, {200, 165, 40, 55})) pair(g, k_touchKeyRight);
  if (up(g, {0, 165, 40, 55})) pair(g, k_touchKeyLeft);
}

}  // namespace

// Character choice screen; the entry hooks above reset the index, so every entry shows the first
// character of the order.
extern const cGameScreen k_screenCareerCharacterSelect = {.state = k_stateCareerCharacterSelect,
                                                          .update = updateCareerCharacterSelection,
                                                          .paint = paintCareerCharacterSelection,
                                                          .mapTouch = mapCareerCharacterSelect,
                                                          .enter = enterCareerCharacterSelection};
// Introduction screen; its entry starts at page 0.
extern const cGameScreen k_screenCareerIntro = {.state = k_stateCareerIntro,
                                                .update = updateCareerIntro,
                                                .paint = paintCareerIntro,
                                                .mapTouch = mapCareerIntro,
                                                .enter = enterCareerIntro};
// Pub screen; it uses the pub touch mode.
extern const cGameScreen k_screenPub = {.state = k_statePub,
                                        .update = updatePub,
                                        .paint = paintPub,
                                        .mapTouch = mapPub,
                                        .enter = enterPub,
                                        .touchMode = GameServices::TouchMode::Pub};
