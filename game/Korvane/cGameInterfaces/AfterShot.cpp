// After the shot (560): the rules are applied, then the lag's second ball
// or its result, the lesson's or challenge's result, the end of the frame,
// the UK break choice, the push-out questions, and the next turn.
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "zul/2d/SpriteAnimPlayer.h"

namespace {

void enterAfterShot(cGame& game) {
  // The value -1 clears the left soft key's label for this screen.
  game.turn.leftSoftKeyText = -1;
  game.ballView.open = 0;  // the balls rest: the view shuts
  // When the computer passed, no rules are applied. updateAfterShot then only clears the push-out
  // flags and switches player.
  if (!game.turn.computerPassed) Rules_Apply(game);
  clearTutorialWait(game);
  restCueBall(game);
  // Balls are respotted only when the rules left a respot pending.
  if (game.rules.respotPending) respotBalls(game);
  // After a nine-ball foul, the first 9 found in the previous player's potted list is taken out
  // again.
  if (game.match.ruleSet == k_ruleSetNineBall &&
      (game.rules.shotOutcome & (ruleids::k_outFoul | ruleids::k_outUkFoul))) {
    // The mask & 1 keeps the index at 0 or 1.
    PottedBalls& list = game.turn.potted[game.rules.previousPlayer & 1];
    for (int32_t k = 0; k < list.count; ++k) {
      if (list.balls[k] != 9) continue;
      // The entry's object is deleted, then the later entries shift down one. For example, with
      // count 3 and the 9 at index 0, entries 1 and 2 move to 0 and 1, count becomes 2, and slot 2
      // is cleared.
      delete list.players[k];
      for (int32_t j = k; j + 1 < list.count; ++j) {
        list.balls[j] = list.balls[j + 1];
        list.players[j] = list.players[j + 1];
      }
      list.count -= 1;
      list.balls[list.count] = 0;
      list.players[list.count] = nullptr;
      break;
    }
  }
}

void updateAfterShot(cGame& game) {
  // The last shot's box is shown its time before the other player's turn
  // takes it away, and the coach speaks only once it has gone.
  if (game.dialog.life > 0 && game.dialog.player != game.match.currentPlayer) return;
  // A lag takes two visits here. The first places the second lag ball. The second starts the
  // frame, or restarts the lag on a tie.
  if (game.rules.rulesMode == RuleState::kModeLag) {
    if (!game.rules.lagSecondShot) {
      game.rules.lagSecondShot = 1;
      placeSecondLagBall(game);
      chooseNextTurnState(game);
      return;
    }
    const bool tie = !game.rules.normalPlay;
    initFrame(game, tie);
    // A fresh lag starts again from its first shot.
    if (tie) game.rules.lagSecondShot = 0;
    chooseNextTurnState(game);
    return;
  }
  // Lessons and challenges judge the shot their own way and skip every check below.
  if (game.match.gameType == k_gameTypeTutorial) {
    checkTutorialShotResult(game);
    return;
  }
  if (game.match.gameType == k_gameTypeChallenge) {
    updateChallengeAfterShot(game);
    return;
  }
  const uint32_t out = game.rules.shotOutcome;
  // A won or lost frame ends here, before any group choice or push-out question.
  if (out & (ruleids::k_outWin | ruleids::k_outLose)) {
    game.setInGameState(k_stateFrameWon);
    return;
  }
  const bool human = !isComputerAtTable(game);
  // On the UK first visit after the break with the table open, a human chooses the groups on the
  // break-choice screen. The computer's choice comes from the random source; with none, it always
  // takes assignGroups(game, 0, 1).
  if (game.match.ruleSet == k_ruleSetUK && game.rules.tableOpen && game.world.breakPlayed && game.rules.ukFirstVisit) {
    game.rules.ukFirstVisit = 0;
    if (human) {
      game.setInGameState(k_stateBreakChoice);
      return;
    }
    if (game.engine.random && game.engine.random->nextInt(0, 2) == 1)
      assignGroups(game, 1, 0);
    else
      assignGroups(game, 0, 1);
  }
  // A human is asked about the push-out. For the computer, the offer is dropped by clearing both
  // flags.
  if (game.rules.pushOutAvailable) {
    if (human) {
      enterQuestionMenu(game, k_questionPushOutOffer, true);
      return;
    }
    game.rules.pushOutAvailable = 0;
    game.rules.pushOutShot = 0;
  }
  if (game.rules.pushOutAnswered && human) {
    enterQuestionMenu(game, k_questionPushOutPlay, true);
    return;
  }
  // A computer pass ends the turn: the push-out flags and the pass flag are cleared before the
  // other player takes over.
  if (game.turn.computerPassed) {
    game.rules.pushOutAvailable = 0;
    game.rules.pushOutAnswered = 0;
    game.turn.computerPassed = 0;
    switchPlayer(game);
  }
  chooseNextTurnState(game);
}

}  // namespace

extern const cGameScreen k_screenAfterShot = {.state = k_stateAfterShot,
                                              .update = updateAfterShot,
                                              .paint = paintTable,
                                              .mapTouch = touch::mapTapAsFire,
                                              .enter = enterAfterShot,
                                              .traits = kScreenInPlay | kScreenScratchHold,
                                              .resume = ScreenResume::InGameMenu};
