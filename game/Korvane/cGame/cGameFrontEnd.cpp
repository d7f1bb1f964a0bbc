// The front-end screen pattern: set-up, the per-frame step and the common
// paint of a menu screen (see cGameFrontEnd.h).
#include "game/Korvane/cGame/cGameFrontEnd.h"

#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStylus.h"

// The table scene is captured into the saved background before the new interface is selected. The
// back layer is then filled in order: the clip is reset, the backdrop is drawn, then the
// interface's back-layer elements go over it. Music starts only after the back layer is painted.
void setUpScreen(cGame& game, const FrontEndScreen& screen) {
  if (game.frontEnd.menusOverMatch) captureTableBackground(game);
  selectInterface(game, screen.interfaceId);
  // Over a paused match the elements stand in place.
  if (game.frontEnd.menusOverMatch)
    resetInterfaceAnimation(game, false);
  else
    startInterfaceAnimation(game);
  initMenu(game, screen.menu, screen.listElement, screen.rows, true);
  // A screen without a text-id list gets a count of 0, whatever screen.count holds.
  setMenuCount(game, screen.menu ? screen.count : 0);
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    if (screen.backdrop) screen.backdrop(game, game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  if (screen.music >= 0) playMusic(game, screen.music);
  // Set last, so it holds -1 whatever initMenu and setMenuCount left in it.
  game.menu.selection = -1;
}

int32_t updateScreen(cGame& game, bool runMenu) {
  updateInterfaceTimers(game);
  // The slide-in timers advance on every call. The list runs only when runMenu is true and a menu
  // table exists, so a screen without a list gets 0 back.
  return runMenu && game.menu.table ? updateMenu(game) : 0;
}

void setButtonFrames(cGame& game, int32_t backButton, int32_t leftButton) {
  if (backButton >= 0)
    setElementFrame(game, backButton, game.stylus.rightSoftHighlight ? k_uiFrameBackPressed : k_uiFrameBack);
  if (leftButton >= 0)
    setElementFrame(game, leftButton, game.stylus.leftSoftHighlight ? k_uiFrameButtonPressed : k_uiFrameButton);
}

// The button frames are set before paintInterface, so the buttons show this frame's touch
// highlights. The clip is reset so the saved background covers the whole target.
void paintScreen(cGame& game, Graphics* g, int32_t backButton, int32_t leftButton) {
  setButtonFrames(game, backButton, leftButton);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
}

// True for clock values 501 to 999 of each second. For example, 1600 gives 600, which is on; 1400
// gives 400, which is off; 1500 gives exactly 500, which is off.
bool isBlinkOn(const cGame& game) { return game.frame.gameClock % 1000 > 500; }

void goToScreen(cGame& game, int32_t state) {
  if (game.states.inGame == 1)
    game.setInGameState(state);
  else
    game.setState(state);
}

// The paint target wins when set; otherwise the screen's own Graphics is used.
Graphics* currentTarget(cGame& game) {
  return game.frontEnd.paintTarget ? game.frontEnd.paintTarget : game.getGraphics();
}
