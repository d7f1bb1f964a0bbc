// Screens that end a match: the retry question (320), the career post-match
// menu (360) and the screen after the tutorial (400). The first two leave
// the match through the main-menu loading, which goes on where they say.
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"

// The post-match menu's rows, top to bottom. updatePostMatchMenu switches on these text ids, and
// paintPostMatchMenu reads k_postMatchDescriptions by row index, so the two arrays must keep the
// same order.
const uint32_t k_postMatchMenuItems[4] = {k_textAnotherMatch, k_textVisitShop, k_textPlayChallenges, k_textQuitMatch};
const uint32_t k_postMatchDescriptions[4] = {k_textAnotherMatchNote, k_textVisitShopNote, k_textPlayChallengesNote,
                                             k_textQuitToMenuNote};

namespace {

// updateRetryQuestion compares the id returned by updateMenu against these two text ids.
const uint32_t kRetryItems[] = {k_textYes, k_textNo};
// Passed to setPubSpot just before the post-match menu leaves for the challenges or the shop.
constexpr int32_t kPubSpotChallenges = 3, kPubSpotShop = 4;

}  // namespace

// ---- retry question (320)

void enterRetryQuestion(cGame& game) {
  // paintRetryQuestion redraws this capture each frame through drawSavedBackground, so it must be
  // taken before the interface is painted over the table.
  captureTableBackground(game);
  selectInterface(game, k_interfaceRetry);
  resetInterfaceAnimation(game, false);
  initMenu(game, kRetryItems, k_retryList, 2, true);
  setMenuCount(game, 2);
  // The three elements from k_retryNoteBox on show only in a tournament. This matches
  // paintRetryQuestion, which draws k_retryNote only in that case.
  for (int32_t e = k_retryNoteBox; e < k_retryNoteBox + 3; ++e)
    setElementVisible(game, e, game.match.gameType == k_gameTypeTournament);
  // With no back layer the interface is not painted into it ahead of time, and the per-frame paint
  // does all the drawing.
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  // With -1, no row starts chosen.
  game.menu.selection = -1;
}

void updateRetryQuestion(cGame& game) {
  selectInterface(game, k_interfaceRetry);
  // Any id below 1 means no row was taken this frame. Only then is the back key looked at.
  const int32_t id = updateMenu(game);
  updateMenuArrows(game, k_retryArrowUp, k_retryArrowDown, false);
  showMenuScrollArrows(game, k_retryArrowUp, k_retryArrowDown);
  // Back closes the question: the asked flag is cleared before the in-game menu opens over the
  // match.
  if (id < 1) {
    if (game.keys.isPressed(k_keyBack)) {
      clearQuestionMenuAsked(game);
      enterIGM(game);
    }
    return;
  }
  // Yes restarts the match in place through k_stateMatchInit, without any loading.
  if (id == k_textYes) {
    game.setInGameState(k_stateMatchInit);
  } else if (id == k_textNo) {
    // A tutorial that has started goes to the continue screen (400) instead of leaving the match.
    if (game.match.gameType == k_gameTypeTutorial && game.tutorial.started) {
      game.setInGameState(k_stateContinue);
      return;
    }
    // Only a challenge sets where the main-menu loading goes on. For other game types
    // pendingReturnState keeps whatever it held.
    if (game.match.gameType == k_gameTypeChallenge) game.loading.pendingReturnState = k_stateChallengeList;
    game.frontEnd.menusOverMatch = 0;
    game.setState(k_stateMainMenuLoading);
  }
}

void paintRetryQuestion(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceRetry);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
  paintMenu(game);
  // A challenge has no opponent: its own words.
  drawElementText(game, k_retryBody,
                  game.match.gameType == k_gameTypeTutorial    ? k_textRetryTutorial
                  : game.match.gameType == k_gameTypeChallenge ? k_textRetryChallenge
                                                               : k_textRetryBody);
  drawElementText(game, k_retryTitle, k_textRetryTitle);
  if (game.match.gameType == k_gameTypeTournament) {
    // Retries left is 3 minus tournament losses. For example, one loss shows 2 as text parameter
    // 0.
    setTextParam(game, 0, 3 - static_cast<int32_t>(game.career.progress.tournamentLosses));
    drawElementText(game, k_retryNote, k_textRetriesLeft);
  }
}

// ---- post-match menu (360)

void enterPostMatchMenu(cGame& game) {
  captureTableBackground(game);
  selectInterface(game, k_interfacePostMatch);
  resetInterfaceAnimation(game, false);
  initMenu(game, k_postMatchMenuItems, k_postMatchList, 4, true);
  setMenuCount(game, 4);
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  game.menu.selection = -1;
}

void updatePostMatchMenu(cGame& game) {
  selectInterface(game, k_interfacePostMatch);
  const int32_t id = updateMenu(game);
  updateMenuArrows(game, k_postMatchArrowUp, k_postMatchArrowDown, false);
  showMenuScrollArrows(game, k_postMatchArrowUp, k_postMatchArrowDown);
  // The value -1 is never used, because every case that does not assign next returns.
  int32_t next = -1;
  switch (id) {
    case k_textAnotherMatch:
      // anotherMatch is set before the loading, which then resumes at the stake choice.
      game.inGameMenus.anotherMatch = 1;
      next = k_stateStakeChoice;
      break;
    case k_textPlayChallenges:
      setPubSpot(game, kPubSpotChallenges);
      next = k_stateChallengeMenu;
      break;
    case k_textVisitShop:
      setPubSpot(game, kPubSpotShop);
      // While the shop explanation is pending, the explanation is shown before the shop.
      next = game.career.progress.shopExplanationPending ? k_stateShopExplanation : k_stateShop;
      break;
    case k_textQuitMatch:
      next = k_stateMainMenu;
      break;
    default:
      return;  // the back key is the match epilogue's
  }
  // All four rows leave the same way: the loading screen goes on at next.
  game.frontEnd.menusOverMatch = 0;
  game.loading.pendingReturnState = next;
  game.setState(k_stateMainMenuLoading);
}

void paintPostMatchMenu(cGame& game, Graphics* g) {
  selectInterface(game, k_interfacePostMatch);
  // The second tap's look: the prompt and the back button while a row waits.
  const bool armed = game.states.screenFlags[k_screenFlagPostMatchConfirm] != 0;
  // The back button shows only while a row is armed. Its frame follows the right soft key's
  // highlight.
  setElementVisible(game, k_postMatchBack, armed);
  setElementFrame(game, k_postMatchBack, game.stylus.rightSoftHighlight ? k_uiFrameBackPressed : k_uiFrameBack);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
  drawElementText(game, k_postMatchTitle, k_textPostMatchTitle);
  // A selection of -1 (nothing chosen or a dropped row) draws no description.
  const int32_t row = game.menu.selection;
  if (row >= 0 && row < 4)
    drawElementText(game, k_postMatchDescription, static_cast<int32_t>(k_postMatchDescriptions[row]));
  if (armed && isBlinkOn(game)) drawElementText(game, k_postMatchPrompt, k_textTouchPrompt);
  // The menu is painted last so its rows lie over the interface and the texts.
  paintMenu(game);
}

// ---- after the tutorial (400)

void enterContinueScreen(cGame& game) {
  captureTableBackground(game);
  selectInterface(game, k_interfaceContinue);
  resetInterfaceAnimation(game, false);
  // As in the other two screens, a missing back layer skips the early paint.
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
}

void updateContinueScreen(cGame& game) {
  // Only the select key acts here. Every other input is ignored.
  if (!game.keys.isPressed(k_keySelect)) return;
  // If the tutorial was left, the flag is cleared and saved before the start dispatch, so the
  // cleared value persists. Otherwise returnFromTutorial decides where to go.
  if (game.tutorial.left) {
    game.tutorial.left = 0;
    saveSettings(game);
    game.setInGameState(k_stateStartDispatch);
  } else {
    returnFromTutorial(game);
  }
}

void paintContinueScreen(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceContinue);
  setElementFrame(game, k_continueButton, game.stylus.leftSoftHighlight ? k_uiFrameButtonPressed : k_uiFrameButton);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
  // After the tutorial offer was declined no lesson was played: the screen
  // says the match comes next, not that the tutorial is over.
  drawElementText(game, k_continueText, isQuestionMenuAsked(game) ? k_textTutorialDeclined : k_textTutorialEnd);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

void mapInGameQuestion(cGame& g) { mapRows(g, {153, 205}, 40); }

void mapPostMatchMenu(cGame& g) {
  // A reference to the same screen flag that paintPostMatchMenu reads, so setting it here changes
  // the painted look.
  uint8_t& armed = g.states.screenFlags[k_screenFlagPostMatchConfirm];
  if (!armed) {
    Rect rows[4];
    int32_t values[4];
    for (int32_t i = 0; i < 4; ++i) {
      // Row tops are 35 apart: 97, 132, 167 and 202 for rows 0 to 3. Each row's value is its
      // index, as paintPostMatchMenu expects.
      rows[i] = row(97 + 35 * i, 20);
      values[i] = i;
    }
    rowsDown(g, rows, values, 4, -1, false);
    // A release over any row arms the menu. The next tap is then handled by confirmTap below,
    // making the choice a two-tap one.
    if (rowsUp(g, rows, 4) >= 0) armed = 1;
    return;
  }
  // Dropped, the row is no longer chosen: neither lit nor described.
  if (confirmTap(g, armed)) g.menu.selection = -1;
}

void mapContinue(cGame& g) { mapMainButton(g, {100, 290, 40, 40}); }

}  // namespace

extern const cGameScreen k_screenInGameQuestion = {.state = k_stateInGameQuestion,
                                                   .update = updateRetryQuestion,
                                                   .paint = paintRetryQuestion,
                                                   .mapTouch = mapInGameQuestion,
                                                   .enter = enterRetryQuestion,
                                                   .traits = kScreenEntersOnReturn};
// kScreenBackLeavesMatch is why updatePostMatchMenu ignores the back key itself.
extern const cGameScreen k_screenPostMatchMenu = {.state = k_statePostMatchMenu,
                                                  .update = updatePostMatchMenu,
                                                  .paint = paintPostMatchMenu,
                                                  .mapTouch = mapPostMatchMenu,
                                                  .enter = enterPostMatchMenu,
                                                  .traits = kScreenBackLeavesMatch};
extern const cGameScreen k_screenContinue = {.state = k_stateContinue,
                                             .update = updateContinueScreen,
                                             .paint = paintContinueScreen,
                                             .mapTouch = mapContinue,
                                             .enter = enterContinueScreen,
                                             .traits = kScreenEntersOnReturn | kScreenBackOpensMenu};
