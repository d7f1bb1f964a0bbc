// Main-menu loading (state 20): interfaces, the menu banks and the sounds,
// one step a frame, then the first-run question, the main menu or the screen
// a cancelled match loading came from.
#include <iterator>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAI.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "platform/brew/AppletGameBridge.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"
#include "zul/2d/SpriteAnimPlayer.h"

namespace {

// Interface sprite elements whose banks keep their raw module data.
struct KeptElement {
  // Interface index handed to getInterfaceElement and getElementParamCount.
  int32_t interface;
  int32_t element;
};
// isSpriteKept scans this list: a slot counts as kept when any entry here is a sprite element
// whose bank parameter equals that slot.
constexpr KeptElement kKeptElements[] = {{k_interfacePubRoom, k_pubRoomTable},
                                         {k_interfacePubRoom, k_pubRoomKeptShared},
                                         {k_interfacePubRoom, k_pubRoomDoor},
                                         {k_interfacePubRoom, k_pubRoomCounter0},
                                         {k_interfacePubRoom, k_pubRoomCounter0 + 1},
                                         {k_interfacePubRoom, k_pubRoomCounter0 + 2},
                                         {k_interfacePubParallax0 + 3, k_pubParallaxBoard},
                                         {k_ifStakeChoice, k_stakeGlow}};

// Clears the saved background buffer to opaque black, then draws the loading text at x 120 and the
// given y. It does nothing when no saved background graphics exist, so the loading screens then
// show no text.
void paintBackgroundText(cGame& g, int32_t y) {
  Graphics* bg = g.loading.savedBackgroundGraphics;
  if (!bg) return;
  g.resetClip(bg);
  bg->setColor(0xFF000000);
  bg->fillRect(0, 0, 240, 320);
  // Font 0 is switched to palette 0 before the text is drawn, so a palette left by earlier drawing
  // does not carry over.
  if (g.text.fonts[0]) g.text.fonts[0]->setCurrentPalette(0);
  drawString(g, bg, g.text.fonts, k_textLoading, 0, 120, y, 0x420);
}
}  // namespace

// Linear scan of kKeptElements. An element counts only when it exists, is a sprite, has enough
// parameters to hold a bank word, and names this slot; otherwise false.
bool isSpriteKept(cGame& game, int32_t slot) {
  namespace F = interfaceformat;
  for (const KeptElement& k : kKeptElements) {
    const int16_t* e = getInterfaceElement(game, k.interface, k.element);
    if (e && e[F::kWordType] == F::kSprite && getElementParamCount(game, k.interface, k.element) > F::kSpriteBank &&
        e[F::kWordParams + F::kSpriteBank] == slot)
      return true;
  }
  return false;
}

// Frees every sprite slot except k_slotUi, then the match banks, table, AI and 3D view. Step 1 of
// the main-menu loading calls it when any match bank is still held.
void freeMatchResources(cGame& game) {
  for (int32_t i = 0; i < k_spriteSlotCount; ++i)
    if (i != k_slotUi) freeSprite(game, i);
  freeMatchBanks(game);
  freeTable(game);
  releaseAI(game);
  unload3DView(game);
  game.ballView.open = 0;  // a match left with its view open
}

namespace {

// A bank of the pub and map archives: palette 0, raw data kept while an
// interface element shows it.
void fillKeptSprite(cGame& game, int32_t slot, int32_t entry, bool buildKept) {
  // A kept slot keeps its raw data (freeData false). With buildKept false it is only parsed
  // (k_buildNone); with true it is built on palette 0. For example, a kept pub slot gets palette 0
  // and its data stays, while an unkept one is built and its data freed.
  const bool keep = isSpriteKept(game, slot);
  fillSprite(game, slot, entry, keep && !buildKept ? k_buildNone : 0, false, !keep);
}

void fillMapSprites(cGame& game, int32_t first, int32_t last) {
  // Inclusive range of map entries. Entry i goes to slot k_slotMapFirst + i. The first map slot is
  // always parsed only and keeps its data, whatever the kept list says.
  for (int32_t i = first; i <= last; ++i) {
    const int32_t slot = k_slotMapFirst + i;
    if (slot == k_slotMapFirst)
      fillSprite(game, slot, i, k_buildNone, false, false);
    else
      fillKeptSprite(game, slot, i, false);
  }
}

// A template, so each sound index becomes a plain function usable as a kSteps entry. After the
// first loading it does nothing, and the sounds read then are reused.
template <int32_t kSound>
void loadSoundOnFirstLoad(cGame& game) {
  if (game.loading.firstLoad) loadSound(game, kSound);
}

using LoadingStep = void (*)(cGame&);

// One step a frame; an empty step is a frame of the bar alone.
// clang-format off
const LoadingStep kSteps[] = {
    nullptr,
    // 1: a match left behind.
    [](cGame& g) {
      // Any non-null match bank means a match's resources are still held. They are freed once, and
      // the break stops a repeat free for the other banks.
      for (ASprite* bank : g.loading.matchBanks)
        if (bank) {
          freeMatchResources(g);
          break;
        }
    },
    [](cGame& g) {
      // Every sound stops before the interfaces and banks are reloaded, and onSoundsStopped is
      // told after it.
      g.stopAllSounds();
      onSoundsStopped(g);
    },
    // 3: the interfaces.
    [](cGame& g) { loadBar(g, k_archiveInterfaces); },
    [](cGame& g) {
      // Each archive group follows the same order: loadBar on one step, fills on the next one or
      // two, and unloadBar on the group's last step.
      loadInterfaces(g);
      unloadBar(g);
    },
    nullptr,
    // 6: the menus.
    [](cGame& g) { loadBar(g, k_archiveMenu); },
    [](cGame& g) {
      // The menu entries are split in half over two frames so no single frame carries the whole
      // archive. Only the UI, match art and category frame slots are made translucent.
      for (int32_t i = 0; i < k_menuEntries / 2; ++i)
        fillSprite(g, i, i, k_buildAll, i == k_slotUi || i == k_slotMatchArt || i == k_slotCategoryFrames, true);
    },
    [](cGame& g) {
      for (int32_t i = k_menuEntries / 2; i < k_menuEntries; ++i) fillSprite(g, i, i, k_buildAll, false, true);
      unloadBar(g);
    },
    // 9: the characters.
    [](cGame& g) { loadBar(g, k_archiveCharacters); },
    [](cGame& g) {
      for (int32_t i = 0; i < k_characterEntries / 2; ++i) fillSprite(g, k_slotPortrait0 + i, i, 0, false, true);
    },
    [](cGame& g) {
      for (int32_t i = k_characterEntries / 2; i < k_characterEntries; ++i) {
        const int32_t slot = k_slotPortrait0 + i;
        // The spare character slot is parsed only. The names slot and the spare keep their raw
        // data; all other portraits free theirs.
        fillSprite(g, slot, i, slot == k_slotCharacterSpare ? k_buildNone : 0, false,
                   slot != k_slotNames && slot != k_slotCharacterSpare);
      }
      unloadBar(g);
    },
    // 12: the pub.
    [](cGame& g) { loadBar(g, k_archivePub); },
    [](cGame& g) {
      for (int32_t i = 0; i < k_pubEntries / 2; ++i) fillKeptSprite(g, k_slotPubFirst + i, i, true);
    },
    [](cGame& g) {
      for (int32_t i = k_pubEntries / 2; i < k_pubEntries; ++i) {
        const int32_t slot = k_slotPubFirst + i;
        // These two pub slots are parsed only and keep their data, whatever the kept list says.
        if (slot == k_slotPubParsedOnly0 || slot == k_slotPubParsedOnly1)
          fillSprite(g, slot, i, k_buildNone, false, false);
        else
          fillKeptSprite(g, slot, i, true);
      }
      unloadBar(g);
    },
    // 15: the map.
    [](cGame& g) { loadBar(g, k_archiveMap); },
    [](cGame& g) { fillMapSprites(g, 0, k_mapEntries / 2 - 1); },
    [](cGame& g) {
      fillMapSprites(g, k_mapEntries / 2, k_mapEntries - 1);
      unloadBar(g);
    },
    // 18: the locations.
    [](cGame& g) { loadBar(g, k_archiveLocations); },
    [](cGame& g) {
      // Location pictures are parsed only, with their raw data kept, over two frames.
      for (int32_t i = 0; i < k_locationEntries / 2; ++i)
        fillSprite(g, k_slotTablePicture0 + i, i, k_buildNone, false, false);
    },
    [](cGame& g) {
      for (int32_t i = k_locationEntries / 2; i < k_locationEntries; ++i)
        fillSprite(g, k_slotTablePicture0 + i, i, k_buildNone, false, false);
      unloadBar(g);
    },
    nullptr,
    // 22: the sounds, read once.
    loadSoundOnFirstLoad<0>, loadSoundOnFirstLoad<1>, loadSoundOnFirstLoad<2>, loadSoundOnFirstLoad<3>,
    loadSoundOnFirstLoad<4>, loadSoundOnFirstLoad<5>, loadSoundOnFirstLoad<6>, loadSoundOnFirstLoad<7>,
    loadSoundOnFirstLoad<8>, loadSoundOnFirstLoad<9>, loadSoundOnFirstLoad<10>, loadSoundOnFirstLoad<11>,
    loadSoundOnFirstLoad<12>, loadSoundOnFirstLoad<13>, loadSoundOnFirstLoad<14>,
    nullptr,
    // 38: the career's equipment.
    [](cGame& g) { updateEquippedItems(*(&g)); },
    nullptr, nullptr, nullptr, nullptr, nullptr,
    // 44: the menus are the front end's again.
    [](cGame& g) { g.frontEnd.menusOverMatch = 0; },
};
// clang-format on
static_assert(std::size(kSteps) == k_mainMenuLoadingSteps);

}  // namespace

void runMainMenuLoadingStep(cGame& game, int32_t step) {
  // Out-of-range and null steps do nothing, yet the caller still counts them, so they show as a
  // frame of the bar alone.
  if (step >= 0 && step < k_mainMenuLoadingSteps && kSteps[step]) kSteps[step](game);
}

// Step 0 runs right away through updateMainMenuLoading, so after this call step is 1. Raising
// redrawCounters[0] makes the paint functions redraw the background text.
void startMainMenuLoading(cGame& game) {
  game.loading.step = 0;
  game.loading.stepCount = k_mainMenuLoadingSteps;
  if (game.loading.player) {
    game.loading.player->resetAnim();
    game.loading.player->setAnim(k_loadingAnim);
  }
  game.states.redrawCounters[0] += 1;
  clearAchievementNotices(game);
  pickLoadingHint(game);
  game.frontEnd.loadingScreenUp = 1;
  updateMainMenuLoading(game);
}

void updateMainMenuLoading(cGame& game) {
  // Back on the first loading only asks the host to quit. Later, it drops a pending return state
  // unless a match loading set it, so the loading ends at the menu instead.
  if (game.keys.isPressed(k_keyBack)) {
    if (game.loading.firstLoad) {
      game.loading.quitRequested = 1;
      if (AppletGameBridge* bridge = game.bridge()) bridge->requestQuit();
    } else if (!game.loading.pendingSetByMatchLoading) {
      game.loading.pendingReturnState = -1;
    }
  }
  // With 45 steps, step 44 runs on one frame. Every frame after sees step 45 and waits here until
  // the loading animation is over, then leaves.
  if (game.loading.step >= game.loading.stepCount) {
    if (!isLoadingAnimationOver(game)) return;
    game.frontEnd.loadingScreenUp = 0;
    if (game.loading.pendingReturnState != -1) {
      game.setState(game.loading.pendingReturnState);
      game.loading.pendingReturnState = -1;
    } else {
      // The first-run question is shown until soundQuestionAsked is set.
      game.setState(game.loading.soundQuestionAsked ? k_stateMainMenu : k_stateFirstRunQuestion);
    }
    game.loading.pendingSetByMatchLoading = 0;
    // Clearing firstLoad here makes later loadings skip the sounds and turns Back into a cancel
    // instead of a quit.
    game.loading.firstLoad = 0;
    return;
  }
  runMainMenuLoadingStep(game, game.loading.step);
  game.loading.step += 1;
}

void paintMainMenuLoading(cGame& game, Graphics* g) {
  // The start-up look is used only when the screen the game came from has kScreenStartUp; any
  // other screen gets the match-loading look.
  if (screenOf(game, game.states.previousState).has(kScreenStartUp))
    paintMainMenuLoadingScreen(game, g);
  else
    paintGameLoadingScreen(game, g);
}

void paintMainMenuLoadingScreen(cGame& game, Graphics* g) {
  // The text lies at y 150, above the bar at 160.
  if (game.states.redrawCounters[0] > 0) paintBackgroundText(game, 150);
  drawSavedBackground(game, g);
  if (game.loading.step < game.loading.stepCount) {
    paintLoadingBar(game, g, 160);
  } else if (game.loading.player) {
    // The player is updated even with no target, so the animation keeps advancing toward
    // isLoadingAnimationOver.
    if (g) game.loading.player->paint(g);
    game.loading.player->update();
  }
}

void paintGameLoadingScreen(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceMatchLoading);
  // y is the vertical centre of the bar element; the loading text goes 10 pixels above it.
  const int32_t y = getElementY(game, k_matchLoadingBar) + getElementHeight(game, k_matchLoadingBar) / 2;
  if (game.states.redrawCounters[0] > 0) {
    paintBackgroundText(game, y - 10);
    if (game.frontEnd.backLayer) paintInterfaceLayer(game, true);
  }
  drawSavedBackground(game, g);
  if (game.loading.step < game.loading.stepCount) {
    paintLoadingBar(game, g, y);
  } else {
    // Once all steps have run, the clip is reset and the player's rect is computed and updated; no
    // paint call is made here.
    game.resetClip(g);
    if (game.loading.player) {
      game.loading.player->computeRect();
      game.loading.player->update();
    }
  }
  drawElementText(game, k_matchLoadingTitle, k_textMatchLoadingTitle);
  // The hint text id is the first hint id offset by the hint pickLoadingHint chose.
  drawElementText(game, k_matchLoadingHint, k_textLoadingHint0 + game.loading.hint);
}
