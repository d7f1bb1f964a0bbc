// The maker's logo (state 10): held for 4.5 seconds while the first menu
// banks load, then the main-menu loading.
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Loading.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/SpriteAnimPlayer.h"

namespace {
constexpr int32_t kLogoX = 123;
constexpr int32_t kLogoY = 150;
// The logo stays while the elapsed time is below 4501, so the screen moves on at 4501 ms or later.
constexpr uint32_t kLogoTime = 4501;  // ms
// The menu slots filled from the menu archive when the logo ends.
constexpr int32_t kMenuSlots[] = {k_slotBackground, k_slotUi, k_slotTitle, k_slotMarks, k_slotGroupIcons};
}  // namespace

void enterLogo(cGame& game) {
  // Any player left from an earlier entry is freed before a new one is made. Without the logo bank
  // there is no player, and only the timer runs.
  delete game.loading.logoPlayer;
  game.loading.logoPlayer = nullptr;
  if (game.loading.logoBank) {
    game.loading.logoPlayer = new SpriteAnimPlayer(game.loading.logoBank, kLogoX, kLogoY, nullptr);
    game.loading.logoPlayer->flags |= SpriteAnimPlayer::kHold;
    game.loading.logoPlayer->setAnim(k_logoAnim);
  }
  game.loading.logoStartTime = game.frame.gameClock;
}

void updateLogo(cGame& game) {
  // The unsigned difference holds across a clock wrap. A start time ahead of the clock gives a
  // negative signed value and ends the logo at once. For example, a start of 1000 and a clock of
  // 5600 give 4600, which ends it.
  const uint32_t elapsed = game.frame.gameClock - game.loading.logoStartTime;
  if (static_cast<int32_t>(elapsed) >= 0 && elapsed < kLogoTime) return;
  // The player goes first, then the bank it was made from, before the menu archive loads.
  delete game.loading.logoPlayer;
  game.loading.logoPlayer = nullptr;
  delete game.loading.logoBank;
  game.loading.logoBank = nullptr;
  loadBar(game, k_archiveMenu);
  // Each menu slot is filled from the resource of the same number.
  for (int32_t slot : kMenuSlots) fillSprite(game, slot, slot, k_buildAll, false, true);
  // The main-menu loading opens "menu.bar" again a few frames on: keep its
  // unpacked bytes for it.
  game.files.archives.setBarAside();
  game.setState(k_stateMainMenuLoading);
  loadSettings(game);
  loadProgress(game);
  // The earlier copy of record 4 is freed before the record is read again.
  delete[] game.files.record4;
  game.files.record4 = readSaveRecord(game, 4);
}

void paintLogo(cGame& game, Graphics* g) {
  // With no graphics target, only the animation advances.
  if (!g) {
    if (game.loading.logoPlayer) game.loading.logoPlayer->update();
    return;
  }
  game.resetClip(g);
  // Clears a 240 by 320 area to opaque black.
  g->setColor(0xFF000000);
  g->fillRect(0, 0, 240, 320);
  if (game.loading.logoPlayer) game.loading.logoPlayer->update();
  // Line height 0 when font 1 is not loaded; palette 1 is used only when the font has more than
  // one.
  const int32_t lineHeight = game.text.fonts[1] ? game.text.fonts[1]->getFontHeight() : 0;
  if (game.text.fonts[1] && game.text.fonts[1]->paletteCount > 1) game.text.fonts[1]->setCurrentPalette(1);
  // The text goes in font 1 at y 209 across the full 240-pixel width, on page 0.
  drawWrappedString(game, g, game.text.fonts, k_textPresents, 1, 0, 209, 240, lineHeight, 0, 32);
  if (game.loading.logoPlayer) game.loading.logoPlayer->paint(g);
}

// ---------------------------------------------------- touch mapping and rows

extern const cGameScreen k_screenLogo = {.state = k_stateLogo,
                                         .update = updateLogo,
                                         .paint = paintLogo,
                                         .mapTouch = touch::mapNoButtons,
                                         .enter = enterLogo,
                                         .traits = kScreenStartUp};
