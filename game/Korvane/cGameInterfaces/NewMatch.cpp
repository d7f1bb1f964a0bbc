// The start of a match: the new match's set-up (500), its notices (640),
// the dispatch by game type (650) and the opponent's greeting (505), with
// the lag's explanation.
#include <algorithm>

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"

namespace {

// How long each lag note stays, passed to addTextMessage; the other messages here pass -1.
constexpr int32_t kLagNoteMs = 4000;

void announceLag(cGame& game) {
  // A match that opens with the lag says what it is for and what to do,
  // before the first lag shot.
  if (game.rules.rulesMode != RuleState::kModeLag || game.rules.lagSecondShot) return;
  addTextMessage(game, 2, k_textLagBreaks, kLagNoteMs);
  addTextMessage(game, 2, k_textLagRetake, kLagNoteMs);
}

// ---- new match (500)

void startNewMatch(cGame& game) {
  // The match state is reset first; every field below then overwrites a value the reset may have
  // left.
  resetMatchState(game);
  initFrame(game, true);
  game.match.currentPlayer = 0;
  game.table.panelX = 67;
  game.table.hudOffset = 0;
  selectInterface(game, k_interfaceHud);
  clearPottedBallLists(game);
  // The character is clamped to 0 through k_specialCharacter, so any value picks an existing
  // portrait slot.
  setInterfaceElementSprite(game, k_interfaceHud, k_elPortrait0,
                            k_slotPortrait0 + std::clamp(game.match.playerCharacter[0], 0, k_specialCharacter));
  // A career match shows the rival of the opponent's slot; other matches show the second player's
  // character.
  const int32_t rival = game.match.gameType == k_gameTypeCareer ? getRivalCharacter(game, game.match.opponentSlot)
                                                                : game.match.playerCharacter[1];
  setInterfaceElementSprite(game, k_interfaceHud, k_elPortrait0 + 1,
                            k_slotPortrait0 + std::clamp(rival, 0, k_specialCharacter));
  // The table palette index is clamped to the k_tableCount tables.
  setElementPalette(game, k_elTable, std::clamp(game.match.tableIndex, 0, k_tableCount - 1));
  clearMessages(game);
  game.dialog.life = -1;
  game.turn.messageText = -1;
  game.rules.winner = -1;
  // Every turn display flag is cleared, so nothing from an earlier match shows on the new one.
  game.turn.powerBarShown = game.turn.cueShown = game.turn.aimGuideShown = game.turn.handShown =
      game.turn.thinkingShown = game.turn.spinSelectorShown = game.turn.skipHintShown = 0;
  game.turn.showBallNumbers = game.turn.textBoxOn = game.turn.touchHint = 0;
  game.turn.hudHidden = 0;
  game.turn.leftSoftKeyText = -1;
  game.turn.computerSkipCount = 0;
  game.turn.missNoticeArmed = game.turn.missNoticeShown = game.turn.missFlag = 0;
  game.turn.backFromPower = game.turn.computerPassed = 0;
  setInterfaceElementVisible(game, k_interfaceHud, k_elPrizeLost, false);
  setInterfaceElementVisible(game, k_interfaceHud, k_elPrizeWon, false);
  game.setInGameState(k_stateMatchNotices);
}

// ---- notices (640)

void enterMatchNotices(cGame& game) {
  // With a tutorial started, leaving it goes to the continue state. Nine-ball shows the push-out
  // rule once, marked by pushOutExplained. Every other case goes straight on to the dispatch.
  if (game.tutorial.started &&
      (game.tutorial.left || (game.match.ruleSet == k_ruleSetNineBall && !game.turn.pushOutExplained))) {
    if (game.tutorial.left) {
      game.setInGameState(k_stateContinue);
    } else {
      addTextMessage(game, 1, k_textPushOutRule, -1);
      game.turn.pushOutExplained = 1;
      game.turn.touchHint = 1;
    }
  } else {
    game.setInGameState(k_stateStartDispatch);
  }
}

void updateMatchNotices(cGame& game) {
  // Any update here clears the prompt and leaves for the dispatch.
  game.turn.touchHint = 0;
  game.setInGameState(k_stateStartDispatch);
}

// ---- start dispatch (650) and the opponent's greeting (505)

void startDispatch(cGame& game) {
  // The tutorial offer comes before any dispatch. It is cleared and saved first, so the stored
  // progress no longer holds it pending.
  if (game.match.gameType == k_gameTypeCareer && game.career.progress.tutorialOfferPending) {
    clearTutorialOffer(game);
    saveProgress(game);
    // The match the offer interrupts: the tutorial, or the screen after a
    // "no", comes back to it.
    game.tutorial.savedGameType = game.match.gameType;
    game.tutorial.savedRuleSet = game.match.ruleSet;
    enterQuestionMenu(game, k_questionTutorialOffer, false);
    return;
  }
  // Career opens on the bet, and tutorial and challenge go to their own intros. A single match
  // skips the greeting and starts the turn directly. Every other type is greeted by the opponent.
  switch (game.match.gameType) {
    case k_gameTypeCareer:
      playMusic(game, k_musicStart);
      game.setInGameState(k_stateBet);
      break;
    case k_gameTypeTutorial:
      game.setInGameState(k_stateTutorialLessonIntro);
      break;
    case k_gameTypeChallenge:
      game.setInGameState(k_stateChallengeIntro);
      break;
    case k_gameTypeSingleMatch:
      playMusic(game, k_musicStart);
      announceLag(game);
      chooseNextTurnState(game);
      break;
    default:
      game.setInGameState(k_stateOpponentIntro);
      break;
  }
}

void enterOpponentIntro(cGame& game) {
  // Seat 1 is current while the opponent speaks.
  game.match.currentPlayer = 1;
  const int32_t character =
      std::clamp(game.match.gameType == k_gameTypeCareer ? getRivalCharacter(game, game.match.opponentSlot)
                                                         : game.match.playerCharacter[1],
                 0, 10);
  openTextBox(game, k_textRivalGreeting0 + k_textRivalLineStride * character);
}

void updateOpponentIntro(cGame& game) {
  game.turn.touchHint = 1;
  // Waits for the release of the dismiss key or the right soft key, not for a press.
  if (!game.keys.isReleased(k_keyDismiss | rightSoftMask(game))) return;
  game.turn.touchHint = 0;
  // The first turn goes to the player (0) in normal play and to the opponent (1) otherwise.
  game.match.currentPlayer = game.rules.normalPlay ? 0 : 1;
  playMusic(game, k_musicStart);
  announceLag(game);
  chooseNextTurnState(game);
}

}  // namespace

// Has no update or paint: entering does all the set-up and moves on to the notices at once.
extern const cGameScreen k_screenMatchInit = {
    .state = k_stateMatchInit,
    .update = nullptr,
    .paint = nullptr,
    .mapTouch = touch::mapNoButtons,
    .enter = startNewMatch,
    .traits = kScreenInPlay | kScreenStartsMatch | kScreenHoldsMessagesOnEntry,
    .resume = ScreenResume::InGameMenu};
extern const cGameScreen k_screenMatchNotices = {.state = k_stateMatchNotices,
                                                 .update = updateMatchNotices,
                                                 .paint = paintTable,
                                                 .mapTouch = touch::mapTapAsFire,
                                                 .enter = enterMatchNotices,
                                                 .traits = kScreenInPlay,
                                                 .resume = ScreenResume::InGameMenu};
extern const cGameScreen k_screenStartDispatch = {.state = k_stateStartDispatch,
                                                  .update = updateOpponentIntro,
                                                  .paint = paintTable,
                                                  .mapTouch = touch::mapNoButtons,
                                                  .enter = startDispatch,
                                                  .traits = kScreenInPlay,
                                                  .resume = ScreenResume::InGameMenu};
// Leaving the greeting closes its text box, whichever state comes next.
extern const cGameScreen k_screenOpponentIntro = {
    .state = k_stateOpponentIntro,
    .update = updateOpponentIntro,
    .paint = paintTable,
    .mapTouch = touch::mapTextBoxTap,
    .enter = enterOpponentIntro,
    .leave = closeTextBox,
    .traits = kScreenInPlay | kScreenHudNoRightLabel | kScreenHudCentredSoftKey,
    .resume = ScreenResume::InGameMenu};
