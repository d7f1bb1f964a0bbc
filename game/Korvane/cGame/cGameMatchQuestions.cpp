// The questions the turn flow asks over the table through the question menu:
// the nine-ball push-out, offered and answered, and whether to skip the
// computer's shots from now on. Back opens the in-game menu over them.
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameStates.h"

namespace {

void takePushOut(cGame& game) {
  answerPushOutOffer(game, true);
  game.popState();
}

void declinePushOut(cGame& game) {
  answerPushOutOffer(game, false);
  game.popState();
}

void playFromPushOut(cGame& game) {
  answerPushOutPlay(game);
  game.popState();
}

// No: the table goes back to the player who pushed out.
void passPushOutBack(cGame& game) {
  answerPushOutPlay(game);
  switchPlayer(game);
  game.popState();
}

void setSkipShots(cGame& game, bool on) {
  setSkipComputerShots(game, on);
  saveSettings(game);
}

void skipShotsFromNowOn(cGame& game) {
  setSkipShots(game, true);
  game.setInGameState(k_stateAfterShot);
}

void keepWatchingShots(cGame& game) {
  setSkipShots(game, false);
  game.setInGameState(currentQuestion(game).returnState);
}

// The note says where the choice can be changed again.
void paintSkipShotsQuestion(cGame& game) {
  paintQuestionText(game);
  paintQuestionNote(game, k_textSkipShotsNote);
}

}  // namespace

const Question k_questionPushOutOffer = {.title = k_textPushOutTitle,
                                         .body = k_textPushOutOffer,
                                         .returnState = k_stateAfterShot,
                                         .action = k_actionPushOutOffer,
                                         .yes = takePushOut,
                                         .no = declinePushOut,
                                         .back = openMenuOverQuestion};
const Question k_questionPushOutPlay = {.title = k_textPushOutTitle,
                                        .body = k_textPushOutPlay,
                                        .returnState = k_stateAfterShot,
                                        .action = k_actionPushOutPlay,
                                        .yes = playFromPushOut,
                                        .no = passPushOutBack,
                                        .back = openMenuOverQuestion};
const Question k_questionSkipShots = {.title = k_textSkipShotsTitle,
                                      .body = k_textSkipShotsQuestion,
                                      .returnState = k_stateAfterShot,
                                      .action = k_actionSkipShots,
                                      .yes = skipShotsFromNowOn,
                                      .no = keepWatchingShots,
                                      .back = openMenuOverQuestion,
                                      .setUp = showQuestionNoteBox,
                                      .paint = paintSkipShotsQuestion};
