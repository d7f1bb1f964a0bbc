// Aiming (520): the aim turns by touch on the table and by the turning keys,
// the spin selector opens over it, select takes the shot to the gauge.
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"

namespace {

// Raw key bits, tested next to the named keys with isPressed and isHeld.
constexpr uint32_t kKeyFineRight = 0x10, kKeyFineLeft = 0x4;
constexpr uint32_t kKeyInvert = 0x8000, kKeyNumbers = 0x200;
// Ball numbers stay up this many ms of game.frame.gameClock.
constexpr uint32_t kBallNumbersMs = 1000;

void enterAim(cGame& game) {
  // The aim guide is shown only in normal play, so not during the lag.
  game.turn.aimGuideShown = game.rules.normalPlay ? 1 : 0;
  game.turn.cueShown = 1;
  clearJumpShot(game);
  resetShot(game);
  buildTargetBallList(game);
  // The aim jumps to the next target ball only after the break, and not when coming back from the
  // power gauge. backFromPower is then cleared, so the skip applies once.
  if (game.world.breakPlayed && !game.turn.backFromPower) aimAtNextTargetBall(game, 1, true);
  game.turn.backFromPower = 0;
  restAimTurnSpeed(game);
  const int32_t cur = game.match.currentPlayer & 1;
  // The groups message is shown once per player (groupsShown): in an eight-ball single match, or
  // under UK rules with a human at the table.
  if (game.rules.normalPlay && game.world.breakPlayed && !game.rules.tableOpen && !game.rules.groupsShown[cur] &&
      ((game.match.ruleSet == k_ruleSetEightBall && game.match.gameType == k_gameTypeSingleMatch) ||
       (game.match.ruleSet == k_ruleSetUK && !isComputerAtTable(game))))
    showGroupsMessage(game);
}

void updateAiming(cGame& game) {
  // A challenge demo runs the aim itself. Nothing below applies.
  if (game.challenges.demo) {
    updateChallengeDemoAim(game);
    return;
  }
  // The lesson's text box holds the aim until it is closed.
  if (game.tutorial.textBoxOpen) {
    updateTutorialTextBox(game);
    return;
  }
  const bool normal =
      game.rules.normalPlay && game.match.gameType != k_gameTypeChallenge && game.match.gameType != k_gameTypeTutorial;
  if (normal && game.table.hudHint != -1) game.turn.leftSoftKeyText = k_textSpin;
  if (game.match.gameType == k_gameTypeChallenge && game.keys.isReleased(k_keyDemo)) setChallengeDemoAim(game);
  // Challenges and lessons are aimed by touch too: a frame in play, not the lag.
  const bool touched = game.rules.normalPlay && game.pointerY < 300 && aimAtStylus(game);
  // Inverted counts only on a fresh press of the invert key, while no turning key is pressed or
  // held.
  const bool inverted = game.keys.isPressed(kKeyInvert) &&
                        !game.keys.isPressed(k_keyRight | k_keyLeft | kKeyFineRight | kKeyFineLeft) &&
                        !game.keys.isHeld(k_keyRight | k_keyLeft | kKeyFineRight | kKeyFineLeft);
  const bool turned = turnAimByKeys(game);
  if (touched || turned) game.tutorial.playerAimed = 1;
  // The lesson's hook looks at the aim after its half turn.
  if (inverted) onTutorialAimInverted(game);
  // The spin selector is pushed rather than set, so aiming resumes under it. It does not open on a
  // frame that turned the aim, while the lesson locks spin, or while numbers are shown.
  if (!turned && game.keys.isReleased(rightSoftMask(game) | k_keyDemo) && !tutorialSpinLocked(game) &&
      !game.turn.showBallNumbers) {
    game.pushState(k_stateSpinSelector);
    return;
  }
  if (game.match.gameType == k_gameTypeTutorial) {
    checkTutorialAimTarget(game);
    // The coach speaks: the rest of the aim waits for the message.
    if (game.states.gameState != k_stateAim) return;
  }
  // Numbers show only when the HUD is at its target. With gameClock 5000, they last until 6000.
  if (game.keys.isPressed(kKeyNumbers) && isHudAtTarget(game)) {
    game.turn.showBallNumbers = 1;
    game.turn.ballNumbersUntil = game.frame.gameClock + kBallNumbersMs;
  }
  // Releasing dismiss takes the shot to the power gauge.
  if (game.keys.isReleased(k_keyDismiss)) game.setInGameState(k_stateShotPower);
}

// Leaving the aim always hides the numbers, so they never carry into the next screen.
void leaveAim(cGame& game) { game.turn.showBallNumbers = 0; }

// The right soft key opens the spin selector (not in the first lesson).
int32_t aimRightKeyLabel(const cGame& game) {
  // A return of -1 means the right soft key has no label: the player at the HUD is not human, a
  // demo is running, the first lesson lock holds, or numbers are shown.
  return isHudPlayerHuman(game) && !game.challenges.demo &&
                 !(game.match.gameType == k_gameTypeTutorial && game.rules.tutorialLocks[0]) &&
                 !game.turn.showBallNumbers
             ? k_textSpin
             : -1;
}

// The fire button and the fine-turn buttons, lit under the pen.
void paintAimHints(cGame& game, Graphics* g) {
  // Each hint's base frame is its plain look, and +1 is its pressed look.
  paintKeyHint(game, g, k_elFireHint, game.stylus.fireHighlight ? k_hudFrameAimFire + 1 : k_hudFrameAimFire);
  // The turn hint keeps its plain frame while fire is lit. Otherwise the left arrow takes +1 and
  // the right arrow +2.
  paintKeyHint(game, g, k_elTurnHint,
               game.stylus.fireHighlight         ? k_hudFrameFineTurn
               : game.stylus.leftArrowHighlight  ? k_hudFrameFineTurn + 1
               : game.stylus.rightArrowHighlight ? k_hudFrameFineTurn + 2
                                                 : k_hudFrameFineTurn);
}

using namespace touch;

void mapAim(cGame& g) {
  // For the second player's side, the fine-turn buttons move to x 158 and 198. Otherwise they sit
  // at 2 and 42, 40 wide each, with their keys swapped in position.
  const bool secondSide = isTwoPlayerSecond(g);
  rightSoftHighlight(g);
  leftSoftHighlight(g, true);
  leftSoft(g, true);
  rightSoft(g, Send::Pair);
  fireButton(g, secondSide, true);
  if (secondSide) {
    repeatButton(g, {198, 295, 40, 40}, k_touchKeyFineTurnB, &g.stylus.rightArrowHighlight);
    repeatButton(g, {158, 295, 40, 40}, k_touchKeyFineTurnA, &g.stylus.leftArrowHighlight);
  } else {
    repeatButton(g, {2, 295, 40, 40}, k_touchKeyFineTurnA, &g.stylus.leftArrowHighlight);
    repeatButton(g, {42, 295, 40, 40}, k_touchKeyFineTurnB, &g.stylus.rightArrowHighlight);
  }
}

}  // namespace

// leaveAim clears the ball numbers. rightKeyLabel and paintKeyHints give this screen its spin
// label and fire and turn hints.
extern const cGameScreen k_screenAim = {.state = k_stateAim,
                                        .update = updateAiming,
                                        .paint = paintTable,
                                        .mapTouch = mapAim,
                                        .enter = enterAim,
                                        .leave = leaveAim,
                                        .traits = kScreenInPlay | kScreenBallNumbers,
                                        .touchMode = GameServices::TouchMode::Aim,
                                        .resume = ScreenResume::InGameMenu,
                                        .rightKeyLabel = aimRightKeyLabel,
                                        .paintKeyHints = paintAimHints};
