// The title (state 40): the title picture with its music; a tap goes on to
// the main menu.
#include "game/Korvane/cGameInterfaces/Title.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "zul/2d/ASprite.h"

void enterTitle(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_interfaceTitle;
  s.music = k_musicTitle;
  // Nothing is drawn if the title sprite slot is empty or the sprite has too few frames for
  // k_frameTitle.
  s.backdrop = [](cGame& owner, Graphics* g) {
    if (ASprite* title = owner.loading.sprites[k_slotTitle])
      if (title->frameCount > k_frameTitle) title->paintFrame(g, k_frameTitle, 0, 0, 0);
  };
  setUpScreen(game, s);
}

void updateTitle(cGame& game) {
  // The screen's result is not used here; only the select key below moves on.
  updateScreen(game, false);
  // Select counts only when neither k_keyExtra22 nor back is pressed in the same frame.
  if (game.keys.isPressed(k_keySelect) && !game.keys.isPressed(k_keyExtra22 | k_keyBack)) {
    game.frame.waitCounter += 1;  // the paint after this update is skipped
    game.setState(k_stateMainMenu);
  }
}

void paintTitle(cGame& game, Graphics* g) {
  paintScreen(game, g, -1, -1);
  // The prompt shows only on blink-on frames; the note is drawn every frame.
  if (isBlinkOn(game)) drawElementText(game, k_titlePrompt, k_textTouchPrompt);
  drawElementText(game, k_titleNote, k_textTitleNote);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// A tap anywhere goes on.
void mapTitle(cGame& g) {
  // A pen lift anywhere on the screen presses the fire key.
  if (up(g, kWholeScreen)) press(g, k_touchKeyFire);
}

}  // namespace

// Resuming this screen uses the TitleMusic resume mode.
extern const cGameScreen k_screenTitle = {.state = k_stateTitle,
                                          .update = updateTitle,
                                          .paint = paintTitle,
                                          .mapTouch = mapTitle,
                                          .enter = enterTitle,
                                          .resume = ScreenResume::TitleMusic};
