// The options (state 70), also shown over a paused match: sound, the aiming
// guide and skipping the computer's shots switch at once and are saved;
// reset all asks first.
#include "game/Korvane/cGameInterfaces/Options.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"

namespace {
const uint32_t kOptionsItems[] = {k_textOptionSound, k_textOptionAimingGuide, k_textOptionSkipShots, k_textResetAll,
                                  k_textOptionsHelp};

uint32_t onOff(bool on) { return k_menuEntrySuffix | static_cast<uint32_t>(on ? k_textOn : k_textOff) << 16; }

// Yes to the reset question: settings and progress as new, both saved.
void resetAll(cGame& game) {
  resetSettings(game);
  resetProgress(game);
  leaveQuestion(game, k_stateOptions);
}

}  // namespace

const Question k_questionResetAll = {.title = k_textResetAll,
                                     .body = k_textQuestionBody,
                                     .returnState = k_stateOptions,
                                     .action = k_actionResetAll,
                                     .panel = k_interfaceOptions,
                                     .yes = resetAll};

void showOptionStates(cGame& game) {
  setMenuEntryFlags(game, k_textOptionSound, onOff(game.sound.enabled != 0));
  setMenuEntryFlags(game, k_textOptionAimingGuide, onOff(game.career.aimGuideOn != 0));
  setMenuEntryFlags(game, k_textOptionSkipShots, onOff(game.career.skipComputerShots != 0));
}

void enterOptions(cGame& game) {
  // Over a paused match reset all is hidden and four rows remain: the
  // fifth row's button goes with it, and so do the arrows, as in the
  // in-game menu the options open from (the list never scrolls; a down
  // arrow under the empty fifth row would promise more).
  selectInterface(game, k_interfaceOptions);
  setElementVisible(game, k_optionsFifthRowButton, !game.frontEnd.menusOverMatch);
  setElementVisible(game, k_optionsArrowUp, !game.frontEnd.menusOverMatch);
  setElementVisible(game, k_optionsArrowDown, !game.frontEnd.menusOverMatch);
  FrontEndScreen s;
  s.interfaceId = k_interfaceOptions;
  s.menu = kOptionsItems;
  s.listElement = k_optionsList;
  s.count = 5;
  setUpScreen(game, s);
  showOptionStates(game);
  // No reset while a match is paused under the menu.
  if (game.frontEnd.menusOverMatch) setMenuEntryFlags(game, k_textResetAll, k_menuEntryHidden);
}

void updateOptions(cGame& game) {
  const int32_t id = updateScreen(game);
  updateMenuArrows(game, k_optionsArrowUp, k_optionsArrowDown, false);
  showMenuScrollArrows(game, k_optionsArrowUp, k_optionsArrowDown);
  switch (id) {
    case k_textOptionSound:
      game.stopAllSounds();
      game.sound.enabled = game.sound.enabled ? 0 : 1;
      if (game.sound.enabled) {
        game.sound.currentId = -1;
        if (game.frontEnd.menusOverMatch)
          playSound(game, k_soundBreakHard, 0, 50, 100);
        else
          playMusic(game, k_musicTitle);
      }
      saveSettings(game);
      showOptionStates(game);
      break;
    case k_textOptionAimingGuide:
    case k_textOptionSkipShots: {
      if (id == k_textOptionSkipShots)
        setSkipComputerShots(game, !game.career.skipComputerShots);
      else
        setAimGuide(game, !game.career.aimGuideOn);
      playSound(game, k_soundBreakHard, 0, 50, 100);
      saveSettings(game);
      showOptionStates(game);
      break;
    }
    case k_textResetAll:
      openQuestion(game, k_questionResetAll, k_textNo);
      break;
    case k_textOptionsHelp:
      goToScreen(game, k_stateHelpMenu);
      break;
    default:
      if (id >= 0) break;
      saveSettings(game);
      if (game.frontEnd.menusOverMatch)
        game.setInGameState(k_stateIGM);
      else
        game.setState(k_stateMainMenu);
      break;
  }
}

void paintOptions(cGame& game, Graphics* g) {
  paintScreen(game, g, k_optionsBack, -1);
  drawElementText(game, k_optionsTitle, k_textOptions);
  paintMenu(game);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// Five rows outside a match (reset all and help), four over one.
void mapOptions(cGame& g) { mapOptionRows(g, g.frontEnd.menusOverMatch ? 4 : 5); }

}  // namespace

extern const cGameScreen k_screenOptions = {.state = k_stateOptions,
                                            .update = updateOptions,
                                            .paint = paintOptions,
                                            .mapTouch = mapOptions,
                                            .enter = enterOptions,
                                            .traits = kScreenOverMatch | kScreenMenuSilent};
