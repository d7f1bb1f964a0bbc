// Start-up loading (state 5), the bank slots, the loading hint and the saved
// background that the menu paints start from.
#include <algorithm>
#include <climits>
#include <cstring>

#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameText.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"
#include "zul/2d/SpriteAnimPlayer.h"
#include "zul/memory/Debug.h"

namespace {
// The loading player is placed at this point, and the bar's frames are painted from this x at the
// y the caller passes.
constexpr int32_t kLoadingX = 120;
constexpr int32_t kLoadingY = 160;

// Whether an animation of the bank reaches its end: it has frames, and none
// before its last stays for ever (time 0). The loadings wait for it.
bool animationEnds(const ASprite& bank, int32_t anim) {
  // A time of 0 on the last frame is allowed, since the animation stops there anyway. For example,
  // frame times {3, 0, 5} give false, {3, 5, 0} give true, and a count of 0 gives false.
  const int32_t count = bank.getAnimFrameCount(anim);
  for (int32_t n = 0; n + 1 < count; ++n)
    if (bank.getAnimFrameTime(anim, n) == 0) return false;
  return count > 0;
}
}  // namespace

// Returns a new bank that the caller owns, or null. The entry's range is checked against the open
// archive before ASprite::load sees it. Writing the last test as size > barSize - offset avoids
// overflowing offset + size. For example, an archive of 100 bytes with offset 90 and size 20 is
// refused, because 20 > 10.
ASprite* parseBank(cGame& game, int32_t entry) {
  const int32_t offset = getBarEntryOffset(game, entry);
  const int32_t size = getBarEntrySize(game, entry);
  const char* name = game.files.bar.name ? game.files.bar.name : "(no archive)";
  // The game cannot go on without a bank it reads (the archive itself was
  // reported when it did not open).
  if (!game.files.bar.data || offset < 0 || size <= 0 || offset > game.files.bar.size ||
      size > game.files.bar.size - offset) {
    debugTrace("%s: entry %d missing; its bank stays empty\n", name, entry);
    if (game.files.bar.data) reportBadEntry(game, entry);
    return nullptr;
  }
  // Load failure deletes the bank here, so no half-read bank reaches a slot.
  ASprite* bank = new ASprite();
  if (!bank->load(game.files.bar.data, static_cast<uint32_t>(offset), static_cast<uint32_t>(size))) {
    debugTrace("%s: entry %d is not a sprite bank; its bank stays empty\n", name, entry);
    reportBadEntry(game, entry);
    delete bank;
    return nullptr;
  }
  return bank;
}

// A bank whose pixel data does not decode is refused as its entry: it
// would paint as holes and stray pixels.
ASprite* refuseBank(cGame& game, ASprite* bank, int32_t entry) {
  // Always returns null, so callers can return its result in place of the bank they gave up.
  debugTrace("%s: entry %d has pixel data that does not decode\n",
             game.files.bar.name ? game.files.bar.name : "(no archive)", entry);
  reportBadEntry(game, entry);
  delete bank;
  return nullptr;
}

ASprite* parseWholeBank(cGame& game, int32_t entry) {
  ASprite* bank = parseBank(game, entry);
  // Only checks that the image modules decode. No cache images are built, and the module data is
  // kept.
  return bank && !bank->imageModulesDecode() ? refuseBank(game, bank, entry) : bank;
}

// A null bank returns true, because parseBank has already reported it; without this, makeBank
// would report the same entry twice. k_buildNone only tests decoding. Any other build value that
// is not k_buildAll is a palette index, and an index past paletteCount falls back to palette 0
// (build 3 with 2 palettes builds palette 0).
bool buildBank(cGame& /*game*/, ASprite* bank, int32_t build, bool alpha, bool freeData, ASprite* alphaSource) {
  if (!bank) return true;
  if (build == k_buildNone) return bank->imageModulesDecode();
  // Set before any cache image is built, so the images come out as RGB images.
  if (alpha) bank->usesRgbImages = 1;
  bool whole = true;
  if (build == k_buildAll) {
    for (int32_t p = 0; p < bank->paletteCount; ++p)
      whole = bank->buildCacheImagesWithAlpha(p, 0, -1, -1, alphaSource) && whole;
  } else {
    whole = bank->buildCacheImagesWithAlpha(build < bank->paletteCount ? build : 0, 0, -1, -1, alphaSource);
  }
  // The module data is freed even when a build failed; makeBank then deletes the bank anyway.
  if (freeData) bank->freeModuleData();
  return whole;
}

ASprite* makeBank(cGame& game, int32_t entry, int32_t build, bool alpha, bool freeData, ASprite* alphaSource) {
  ASprite* bank = parseBank(game, entry);
  // A null bank from parseBank passes through as null, because buildBank accepts it.
  if (!buildBank(game, bank, build, alpha, freeData, alphaSource)) return refuseBank(game, bank, entry);
  return bank;
}

void freeSprite(cGame& game, int32_t slot) {
  // An out-of-range slot is ignored. The slot is set to null after the delete, so a second free
  // does nothing.
  if (slot < 0 || slot >= k_spriteSlotCount) return;
  delete game.loading.sprites[slot];
  game.loading.sprites[slot] = nullptr;
}

void fillSprite(cGame& game, int32_t slot, int32_t entry, int32_t build, bool alpha, bool freeData) {
  if (slot < 0 || slot >= k_spriteSlotCount) return;
  // The old bank goes first, so if the new one fails the slot ends up null rather than stale.
  freeSprite(game, slot);
  game.loading.sprites[slot] = makeBank(game, entry, build, alpha, freeData);
}

void freeMatchBanks(cGame& game) {
  delete game.loading.matchPlayerH;
  game.loading.matchPlayerH = nullptr;
  delete game.loading.matchPlayerI;
  game.loading.matchPlayerI = nullptr;
  for (ASprite*& bank : game.loading.matchBanks) {
    delete bank;
    bank = nullptr;
  }
}

// Everything the loading states made; run by the destructor.
void freeSprites(cGame& game) {
  // Every pointer is set to null after its delete, so running this twice is harmless.
  for (int32_t i = 0; i < k_spriteSlotCount; ++i) freeSprite(game, i);
  freeMatchBanks(game);
  delete game.loading.player;
  game.loading.player = nullptr;
  delete game.loading.bank;
  game.loading.bank = nullptr;
  delete game.loading.logoPlayer;
  game.loading.logoPlayer = nullptr;
  delete game.loading.logoBank;
  game.loading.logoBank = nullptr;
  delete game.loading.unusedBank;
  game.loading.unusedBank = nullptr;
  for (int32_t f = 0; f < 2; ++f) {
    delete game.text.fonts[f];
    game.text.fonts[f] = nullptr;
  }
  // backLayer points at savedBackgroundGraphics (set in step 4), so it is cleared before that
  // image is deleted. The Graphics pointers taken from the images are only cleared, never deleted.
  game.frontEnd.backLayer = nullptr;
  delete game.loading.savedBackground;
  game.loading.savedBackground = nullptr;
  game.loading.savedBackgroundGraphics = nullptr;
  delete game.frontEnd.secondBufferImage;
  game.frontEnd.secondBufferImage = nullptr;
  game.frontEnd.secondBufferGraphics = nullptr;
}

// Takes the map array in place of the old one, and deletes it again if it is rejected. The code
// count is half the byte size, so 512 bytes give 256 codes. Returns whether a map was kept; the
// loader reports the entry when it was not.
bool takeCharMap(cGame& game, uint8_t* map, int32_t size) {
  delete[] game.text.charMap;
  game.text.charMap = map;
  game.text.charMapCount = map && size > 0 ? size / 2 : 0;
  // The fonts look every character code (0-255) up in it, and every glyph
  // it names must be a frame of both fonts: a map that names another is
  // damaged (its text would draw as frame 0).
  int32_t frames = INT32_MAX;
  // frames ends up as the smaller frame count of the loaded fonts. With no font loaded it stays at
  // INT32_MAX, and the range check below is skipped.
  for (const ASprite* font : {game.text.fonts[0], game.text.fonts[1]})
    if (font) frames = std::min(frames, font->frameCount);
  int32_t badCode = -1;
  // Stops at the first code whose glyph lies past the fonts' frames, so only that one is reported.
  for (int32_t code = 0; code < game.text.charMapCount && frames < INT32_MAX && badCode < 0; ++code)
    if (glyphFrame(game, code) >= frames) badCode = code;
  if (badCode >= 0 && game.files.bar.data)
    reportDataError(game, game.files.bar.name, "is damaged: entry %d maps character %d to glyph %d, its fonts have %d",
                    k_interfaceEntryCharMap, badCode, glyphFrame(game, badCode), frames);
  // One glyph for every character (a map of zeros) draws every text as
  // the same mark, or blank.
  bool oneGlyph = badCode < 0 && game.text.charMapCount > 1;
  for (int32_t code = 1; code < game.text.charMapCount && oneGlyph; ++code)
    oneGlyph = glyphFrame(game, code) == glyphFrame(game, 0);
  if (oneGlyph && game.files.bar.data)
    reportDataError(game, game.files.bar.name, "is damaged: entry %d maps every character to glyph %d",
                    k_interfaceEntryCharMap, glyphFrame(game, 0));
  if (oneGlyph) badCode = 0;
  // A character the texts use that reaches the space's glyph shows as a gap
  // wherever it is written: a map that sends all but a few to it draws the
  // game's texts blank, but for those few.
  const int32_t blank = badCode < 0 && game.text.charMapCount >= 128 ? firstBlankCharacter(game) : -1;
  if (blank >= 0 && game.files.bar.data)
    reportDataError(game, game.files.bar.name,
                    "is damaged: entry %d maps character %d, which the texts use, to glyph 0 (the space), so they "
                    "would show it blank",
                    k_interfaceEntryCharMap, blank);
  if (blank >= 0) badCode = blank;
  // A map of fewer than 128 codes is dropped even without a reported fault. For example, 200 bytes
  // give 100 codes, and the fonts get a null map.
  if (game.text.charMapCount < 128 || badCode >= 0) {
    delete[] game.text.charMap;
    game.text.charMap = nullptr;
    game.text.charMapCount = 0;
  }
  // The fonts are handed the kept map, or null when it was rejected, so they never hold the
  // deleted array.
  for (ASprite* font : {game.text.fonts[0], game.text.fonts[1]})
    if (font) font->setCharMap(game.text.charMap);
  return game.text.charMap != nullptr;
}

// updateLoadInit is then called repeatedly, doing one step per call until it returns true.
void startLoadInit(cGame& game) {
  game.loading.step = 0;
  game.loading.stepCount = k_loadInitSteps;
}

// Steps past 5 fall to the default case and only advance the count.
bool updateLoadInit(cGame& game) {
  switch (game.loading.step) {
    case 0:
      resetLanguage(game);
      checkDataFiles(game);
      break;
    case 1:
      loadStrings(game, 0);
      break;
    case 2: {
      // Every bank from this archive is parsed and built inside this step, before unloadBar at its
      // end.
      loadBar(game, k_archiveInterface);
      delete game.loading.logoBank;
      game.loading.logoBank = makeBank(game, k_interfaceEntryLogo, 0, false, false);
      delete game.loading.unusedBank;
      game.loading.unusedBank = makeBank(game, k_interfaceEntryUnusedBank, k_buildNone, false, false);
      for (int32_t f = 0; f < 2; ++f) {
        delete game.text.fonts[f];
        game.text.fonts[f] = makeBank(game, k_interfaceEntryFont0 + f, k_buildAll, false, true);
        // A missing font gives a line height of 0.
        game.loading.fontLineHeight[f] = game.text.fonts[f] ? game.text.fonts[f]->getFontHeight() : 0;
      }
      // The copied entry passes to takeCharMap, which owns it from here on.
      if (!takeCharMap(game, getBarEntryCopy(game, k_interfaceEntryCharMap),
                       getBarEntrySize(game, k_interfaceEntryCharMap)) &&
          game.files.bar.data)
        reportBadEntry(game, k_interfaceEntryCharMap);
      // The player was made with the old loading bank, so it is deleted before that bank is
      // replaced.
      delete game.loading.player;
      game.loading.player = nullptr;
      delete game.loading.bank;
      game.loading.bank = makeBank(game, k_interfaceEntryLoading, 0, false, true);
      // Every loading ends with its animation: one that never ends would
      // leave the loading screen up for ever.
      if (game.loading.bank && game.loading.bank->animCount > 0 && !animationEnds(*game.loading.bank, k_loadingAnim))
        reportDataError(game, game.files.bar.name, "is damaged: entry %d has an animation that never ends",
                        k_interfaceEntryLoading);
      if (game.loading.bank)
        game.loading.player = new SpriteAnimPlayer(game.loading.bank, kLoadingX, kLoadingY, nullptr);
      unloadBar(game);
      break;
    }
    case 3:
      initSound(game);
      break;
    case 4:
      // Each image is made only once, so a repeat of this step keeps the existing images and their
      // Graphics.
      if (game.frontEnd.secondBufferOn && !game.frontEnd.secondBufferImage) {
        game.frontEnd.secondBufferImage = new MutableImage(k_screenWidth, k_screenHeight, 16);
        game.frontEnd.secondBufferGraphics = game.frontEnd.secondBufferImage->getGraphics();
      }
      if (!game.loading.savedBackground) {
        game.loading.savedBackground = new MutableImage(k_screenWidth, k_screenHeight, 16);
        game.loading.savedBackgroundGraphics = game.loading.savedBackground->getGraphics();
      }
      // From here the back layer paints into the saved background that drawSavedBackground copies
      // out.
      game.frontEnd.backLayer = game.loading.savedBackgroundGraphics;
      break;
    case 5:
      init3D(game);
      // Both records have their defaults before a new file is written.
      holdSaves(game, true);
      resetSettings(game);
      resetProgress(game);
      holdSaves(game, false);
      break;
    default:
      break;
  }
  game.loading.step += 1;
  return game.loading.step >= game.loading.stepCount;
}

bool isLoadingAnimationOver(const cGame& game) {
  // Without a loading bank or animation 0 there is nothing to wait for.
  if (!game.loading.player || !game.loading.bank || game.loading.bank->animCount <= 0) return true;
  // Otherwise it waits for the player's animation; animationEnds was checked at load so this can
  // finish.
  return game.loading.player->isAnimOver();
}

void pickLoadingHint(cGame& game) {
  // Without a random source the draw is 0.
  const int32_t r = game.engine.random ? game.engine.random->nextInt(0, 9) : 0;
  // Repeating the last hint is avoided by taking the next one modulo 8. For example, hint 3 drawn
  // again becomes 4, and 7 becomes 0.
  game.loading.hint = r == game.loading.hint ? (r + 1) % 8 : r;
}

// The fill frame is clipped to a width in proportion to the steps done, and the tip is drawn at
// the clip's right edge. For example, a fill of width 100 at step 3 of 6 shows 50 pixels, with the
// tip at x0 + 50.
void paintLoadingBar(cGame& game, Graphics* g, int32_t y) {
  ASprite* bank = game.loading.bank;
  if (!g || !bank || game.loading.stepCount <= 0) return;
  // The fill starts at its first module's x, so the clip lines up with the drawn fill rather than
  // with the frame's origin.
  const int32_t x0 =
      kLoadingX +
      (bank->getFrameModuleCount(k_loadingFrameBarFill) > 0 ? bank->getFrameModuleX(k_loadingFrameBarFill, 0) : 0);
  const int32_t w = bank->getFrameWidth(k_loadingFrameBarFill);
  // The step is held at stepCount, so the fill never passes the bar's width.
  const int32_t step = game.loading.step < game.loading.stepCount ? game.loading.step : game.loading.stepCount;
  // The product is taken in 64 bits so that a wide frame times the step count cannot overflow.
  const int32_t filled = static_cast<int32_t>(static_cast<int64_t>(w) * step / game.loading.stepCount);
  bank->paintFrame(g, k_loadingFrameBar, kLoadingX, y, 0);
  g->setClip(x0, 0, filled, k_screenHeight);
  bank->paintFrame(g, k_loadingFrameBarFill, kLoadingX, y, 0);
  game.resetClip(g);
  bank->paintFrame(g, k_loadingFrameBarTip, x0 + filled, y, 0);
}

// Copies row by row using each image's own pitch, over the width and height the two share. It does
// nothing when the bit depths differ or both images share one pixel buffer.
void drawSavedBackground(cGame& game, Graphics* g) {
  Image* screen = g ? g->getTarget() : nullptr;
  const MutableImage* bg = game.loading.savedBackground;
  if (!screen || !bg || screen->getBitsPerPixel() != bg->getBitsPerPixel()) return;
  auto* dst = static_cast<uint8_t*>(screen->getPixels());
  const auto* src = static_cast<const uint8_t*>(bg->getPixels());
  if (!dst || !src || dst == src) return;
  const int32_t rows = std::min(screen->getHeight(), bg->getHeight());
  const int32_t bytes = std::min(screen->getWidth(), bg->getWidth()) * bg->getBitsPerPixel() / 8;
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(dst + static_cast<size_t>(y) * screen->getPitch(), src + static_cast<size_t>(y) * bg->getPitch(),
                static_cast<size_t>(bytes));
}

// Copies each 16-bit row rotated left by n pixels, wrapping around, over at most the screen width.
// For example, with w 240 and n -10, n becomes 230: the row starts with source pixels 230..239,
// then 0..229.
void drawSavedBackgroundScrolled(cGame& game, Graphics* g, int32_t n) {
  Image* screen = g ? g->getTarget() : nullptr;
  const MutableImage* bg = game.loading.savedBackground;
  if (!screen || !bg || screen->getBitsPerPixel() != 16 || bg->getBitsPerPixel() != 16) return;
  auto* dst = static_cast<uint8_t*>(screen->getPixels());
  const auto* src = static_cast<const uint8_t*>(bg->getPixels());
  if (!dst || !src || dst == src) return;
  const int32_t w = std::min(std::min(screen->getWidth(), bg->getWidth()), k_screenWidth);
  const int32_t rows = std::min(screen->getHeight(), bg->getHeight());
  if (w <= 0) return;
  // Normalising n to 0..w-1 keeps both copy lengths within the row.
  n %= w;
  if (n < 0) n += w;
  for (int32_t y = 0; y < rows; ++y) {
    auto* d = reinterpret_cast<uint16_t*>(dst + static_cast<size_t>(y) * screen->getPitch());
    const auto* s = reinterpret_cast<const uint16_t*>(src + static_cast<size_t>(y) * bg->getPitch());
    std::memcpy(d, s + n, static_cast<size_t>(w - n) * 2);
    // With n of 0 the first copy already filled the whole row.
    if (n > 0) std::memcpy(d + (w - n), s, static_cast<size_t>(n) * 2);
  }
}
