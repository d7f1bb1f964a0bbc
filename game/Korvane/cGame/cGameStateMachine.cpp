// Game-state machine: front-end and in-game state changes, the state stack,
// and the update and paint dispatch. What differs from state to state is
// the state's row (cGameScreens.h).
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameScreens.h"

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"

namespace {

// A front-end screen's set-up (sub-state 0), after which it runs (10) from
// the next frame on, unless the set-up moved to another state; a screen
// without one starts running at once.
void runEntryStep(cGame& game, const cGameScreen& screen) {
  if (screen.enter) {
    const int32_t state = game.states.gameState;
    screen.enter(game);
    if (game.states.inGame == 0 && game.states.gameState == state) game.states.subState = k_subStateUpdate;
    return;
  }
  game.states.subState = k_subStateUpdate;
  if (screen.update) screen.update(game);
}

}  // namespace

void cGame::setScreenTables(const cGameScreenTable* frontEndTable, const cGameScreenTable* inGameTable) {
  frontEndScreens = frontEndTable ? frontEndTable : &k_frontEndScreens;
  inGameScreens = inGameTable ? inGameTable : &k_inGameScreens;
}

int32_t cGame::getState() const { return states.gameState; }

int32_t cGame::setState(int32_t state) {
  states.inGame = 0;
  if (!currentScreen(*this).has(kScreenPassedThrough)) states.previousState = states.gameState;
  states.gameState = state;
  states.subState = k_subStateInit;
  states.redrawCounters[0] = states.redrawCounters[1] = 5;
  for (uint8_t& f : states.screenFlags) f = 0;
  states.stateEntryTime = frame.gameClock;
  keys.lock(1);
  frame.waitCounter = 1;
  // A front-end state leaves whatever was pushed over a match behind.
  states.stackDepth = 0;
  return state;
}

void cGame::setInGameState(int32_t state) { changeInGameState(state, true, true); }

void cGame::changeInGameState(int32_t state, bool runInit, bool runLeave) {
  keys.lock(2);
  if (runLeave) {
    states.subState = k_subStateDestroy;
    // A front-end state has no leave step.
    if (states.inGame == 1) runMatchStep(*this, states.gameState, k_subStateDestroy);
  }
  // A screen over the match drew its panel into the back layer, which the
  // table scene shows: its panels are drawn into it again.
  if (screenOverMatch(*this, states.gameState)) table.panelRedraw = 1;
  states.inGame = 1;
  states.previousState = states.gameState;
  states.gameState = state;
  states.stateEntryTime = frame.gameClock;
  const cGameScreen& row = screenOf(*this, state);
  if (row.has(kScreenStartsMatch)) states.stackDepth = 0;
  keys.lock(2);
  if (runInit || row.has(kScreenEntersOnReturn)) {
    states.subState = k_subStateInit;
    runMatchStep(*this, state, k_subStateInit);
  }
  states.subState = k_subStateInGameUpdate;
  keys.lock(2);
  states.redrawCounters[0] = 1;
}

void cGame::pushState(int32_t state) {
  if (states.stackDepth >= k_stateStackSize) return;
  // The list of the coin toss or the break choice comes back as it was.
  menu.savedSelection = menu.selection;
  states.stateStack[states.stackDepth] = states.gameState;
  states.stackDepth += 1;
  changeInGameState(state, true, false);
}

void cGame::popState() {
  if (states.stackDepth <= 0) return;
  states.stackDepth -= 1;
  const int32_t t = states.stateStack[states.stackDepth];
  changeInGameState(t, false, true);
  if (const auto back = screenOf(*this, t).onReturn) back(*this);
}

void cGame::resumeInGameState(int32_t state, int32_t subState, bool pushed) {
  if (pushed && states.stackDepth > 0 && states.stateStack[states.stackDepth - 1] == state) states.stackDepth -= 1;
  states.inGame = 1;
  states.gameState = state;
  states.subState = subState;
}

void cGame::updateCurrentState() {
  mapPointerToKeys(*this);
  if (!currentScreen(*this).has(kScreenKeepsNotice) && frontEnd.completionNoticeShown && hasCompletionNotice(*this)) {
    updateCompletionNotice(*this);
    return;
  }
  if (states.inGame == 1) {
    updateInGame(*this);
    return;
  }
  if (const cGameScreen* screen = frontEndScreen(*this, states.gameState)) {
    if (states.subState != k_subStateInit) {
      if (screen->update) screen->update(*this);
    } else {
      runEntryStep(*this, *screen);
    }
  }
  frame.frontEndFrameCount += 1;
}

void cGame::enterNow() {
  if (states.inGame == 1 || states.subState != k_subStateInit) return;
  if (const cGameScreen* screen = frontEndScreen(*this, states.gameState)) runEntryStep(*this, *screen);
}

void cGame::paintCurrentState(Graphics* graphics) {
  frame.paintFrameCount += 1;
  frontEnd.paintTarget =
      (frontEnd.secondBufferOn && frontEnd.secondBufferGraphics) ? frontEnd.secondBufferGraphics : graphics;
  if (states.inGame == 1) {
    paintInGame(*this, frontEnd.paintTarget);
  } else if (const cGameScreen* screen = frontEndScreen(*this, states.gameState)) {
    if (screen->paint) screen->paint(*this, frontEnd.paintTarget);
  }
  if (frontEnd.secondBufferOn && frontEnd.secondBufferImage && graphics)
    graphics->drawRegion(frontEnd.secondBufferImage, 0, 0, frontEnd.secondBufferImage->getWidth(),
                         frontEnd.secondBufferImage->getHeight(), 0, 0, 0, 0);
  if (isAchievementNoticeShown(*this)) {
    resetClip(frontEnd.paintTarget);
    paintAchievementNotices(*this);
  } else if (hasCompletionNotice(*this)) {
    frontEnd.completionNoticeShown = 1;
    resetClip(frontEnd.paintTarget);
    paintCompletionNotice(*this);
  }
}

void cGame::resetClip(Graphics* graphics) {
  if (graphics) graphics->setClip(0, 0, 240, 320);
}
