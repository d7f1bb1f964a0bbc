// The loading screens' rows: the first frame (0), the start-up loading (5),
// the main-menu loading (20) and the match loading (370). Their steps and
// paints are the loading topic's (cGameLoadInit.cpp, cGameMainMenuLoading.cpp,
// cGameGameLoading.cpp); a tap on them is key 4.
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"

namespace {

void stepLoadInit(cGame& game) {
  if (updateLoadInit(game)) game.setState(k_stateLogo);
}

}  // namespace

// The first frame goes straight on to the start-up loading.
extern const cGameScreen k_screenStart = {.state = k_stateStart,
                                          .update = [](cGame& g) { g.setState(k_stateLoadInit); },
                                          .paint = nullptr,
                                          .mapTouch = touch::mapNoButtons};
extern const cGameScreen k_screenLoadInit = {.state = k_stateLoadInit,
                                             .update = stepLoadInit,
                                             .paint = nullptr,
                                             .mapTouch = touch::mapNoButtons,
                                             .enter = [](cGame& g) {
                                               startLoadInit(g);
                                               stepLoadInit(g);
                                             }};
extern const cGameScreen k_screenMainMenuLoading = {.state = k_stateMainMenuLoading,
                                                    .update = updateMainMenuLoading,
                                                    .paint = paintMainMenuLoading,
                                                    .mapTouch = touch::mapNoButtons,
                                                    .enter = startMainMenuLoading,
                                                    .traits = kScreenPassedThrough};
extern const cGameScreen k_screenGameLoading = {.state = k_stateGameLoading,
                                                .update = updateGameLoading,
                                                .paint = paintGameLoading,
                                                .mapTouch = touch::mapNoButtons,
                                                .enter = startGameLoading,
                                                .traits = kScreenPassedThrough};
