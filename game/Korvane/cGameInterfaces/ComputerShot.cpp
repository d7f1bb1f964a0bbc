// The computer's shot (610): the opponent thinks while its animation plays,
// then strikes, or passes after a push-out.
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAI.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGamePlay/Opponent.h"
#include "game/Korvane/cGamePlay/RuleState.h"

namespace {

// The shot and the AI are reset before thinking starts, so nothing from the previous turn carries
// over. The cue stays shown while the opponent thinks.
void enterComputerShot(cGame& game) {
  resetShot(game);
  resetAI(game);
  game.turn.cueShown = 1;
  startThinking(game);
}

void updateComputerShot(cGame& game) {
  updateAI(game, aiState(game), kThinkUpdate, true);
  // Both conditions must hold: the AI has decided, and its thinking time is over. An early
  // decision still waits for the animation.
  if (aiState(game) != kThinkDone || !isThinkingOver(game)) return;
  // A strike clears the push-out answer and opens the power bar for the stroke state. A pass sets
  // computerPassed, posts the pass message, and goes straight to the after-shot state without a
  // stroke.
  if (!aiPassed(game)) {
    game.rules.pushOutAnswered = 0;
    game.turn.powerBarShown = 1;
    game.setInGameState(k_stateStroke);
  } else {
    game.turn.computerPassed = 1;
    addTextMessage(game, 2, k_textComputerPasses, -1);
    game.setInGameState(k_stateAfterShot);
  }
}

// Leaving always hides the thinking indicator.
void leaveComputerShot(cGame& game) { game.turn.thinkingShown = 0; }

// The right soft key is sent as a press-and-release pair.
void mapComputerShot(cGame& g) { touch::rightSoft(g, touch::Send::Pair); }

}  // namespace

extern const cGameScreen k_screenComputerShot = {.state = k_stateComputerShot,
                                                 .update = updateComputerShot,
                                                 .paint = paintTable,
                                                 .mapTouch = mapComputerShot,
                                                 .enter = enterComputerShot,
                                                 .leave = leaveComputerShot,
                                                 .traits = kScreenInPlay,
                                                 .resume = ScreenResume::InGameMenu};
