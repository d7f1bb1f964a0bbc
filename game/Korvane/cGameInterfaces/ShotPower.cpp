// Shot power (530) and the stroke it ends in (540): the gauge swings until
// select fixes it, then the cue moves in and strikes with its sound.
#include <algorithm>

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"

namespace {

// ---- power (530)

void enterShotPower(cGame& game) {
  // The aim guide, cue and power bar are flagged shown before the gauge starts, and the left soft
  // key gets the power-back label, which leaveShotPower clears again.
  game.turn.aimGuideShown = 1;
  game.turn.cueShown = 1;
  game.turn.powerBarShown = 1;
  game.turn.leftSoftKeyText = k_textPowerBack;
  startPowerGauge(game);
}

void updatePower(cGame& game) {
  // While a challenge demo plays, the demo's own power update replaces all key handling, and the
  // gauge is not swung here.
  if (game.challenges.demo) {
    updateChallengeDemoPower(game);
    return;
  }
  // In a challenge, releasing the demo key sets the demo's power and goes straight to the stroke
  // in the same frame, so the gauge does not swing that frame.
  if (game.match.gameType == k_gameTypeChallenge && game.keys.isReleased(k_keyDemo)) {
    setChallengeDemoPower(game);
    game.setInGameState(k_stateStroke);
    return;
  }
  // The gauge swings before select is read, so the power the stroke uses is the value after this
  // frame's swing.
  swingPowerGauge(game);
  if (game.keys.isPressed(k_keySelect)) {
    game.setInGameState(k_stateStroke);
  } else if (game.keys.isPressed(rightSoftMask(game))) {
    // The flag is set before the state change, so it is already in place when the aim state takes
    // over.
    game.turn.backFromPower = 1;
    game.setInGameState(k_stateAim);
  }
}

// cueShown is left set, so the cue stays drawn into the stroke; -1 is the same no-label value
// powerRightKeyLabel returns.
void leaveShotPower(cGame& game) {
  game.turn.powerBarShown = 0;
  game.turn.aimGuideShown = 0;
  game.turn.leftSoftKeyText = -1;
}

// ---- stroke (540)

void enterStroke(cGame& game) {
  game.turn.cueShown = 1;
  // Frame 4 is held for the whole stroke; leaveStroke puts the cue back to frame 0.
  setCueStickFrame(game, 4);  // the stroke
}

void updateStroke(cGame& game) {
  const ShotRecord& shot = game.world.shot;
  // The cue moves in; the strike comes when the tip reaches the ball.
  moveCueStick(game);
  // The strike waits while the tip is farther than kStrikeDistance; with no cue stick in the world
  // it happens on the first update.
  if (shot.cueDistance > ShotRecord::kStrikeDistance && game.world.cueStick) return;
  // The clamp keeps the volume within 50 to 100: a gauge at half of kFullGauge gives 50 + 25 = 75,
  // a full or overfull gauge gives 100.
  const int32_t gauge = std::clamp(shot.powerGauge, 0, ShotRecord::kFullGauge);
  if (gauge > 0) {
    const int32_t volume = 50 + gauge * 50 / ShotRecord::kFullGauge;
    // Once the break has been played the ordinary hard stick sound is used; before that, the break
    // sound.
    playSound(game, game.world.breakPlayed ? k_soundStickHard : k_soundBreakHard, 0, volume, volume);
    vibrate(game, game.sound.vibrationTime);
  } else {
    // A zero gauge is a miss, played at full volume and without vibration.
    playSound(game, k_soundStickMiss, 0, 100, 100);
  }
  // The balls start moving in the same frame as the sound, whether the cue hit or missed.
  game.setInGameState(k_stateBallsMoving);
}

void leaveStroke(cGame& game) {
  game.turn.powerBarShown = 0;
  setCueStickFrame(game, 0);
}

// The right soft key goes back to the aim.
int32_t powerRightKeyLabel(const cGame& game) {
  // A label is offered only when the HUD player is human and no challenge demo is playing;
  // otherwise -1, no label.
  return isHudPlayerHuman(game) && !game.challenges.demo ? k_textPowerBack : -1;
}

void paintPowerHints(cGame& game, Graphics* g) {
  // The frame after k_hudFramePowerFire is the lit one, shown while the pen rests on the fire
  // button.
  paintKeyHint(game, g, k_elFireHint, game.stylus.fireHighlight ? k_hudFramePowerFire + 1 : k_hudFramePowerFire);
}

using namespace touch;

void mapShotPower(cGame& g) {
  mapDoubleSoftThen(g);
  // The fire button's first flag is true only when player 1 is to shoot.
  fireButton(g, g.match.currentPlayer == 1, true);
}

}  // namespace

extern const cGameScreen k_screenShotPower = {.state = k_stateShotPower,
                                              .update = updatePower,
                                              .paint = paintTable,
                                              .mapTouch = mapShotPower,
                                              .enter = enterShotPower,
                                              .leave = leaveShotPower,
                                              .traits = kScreenInPlay,
                                              .touchMode = GameServices::TouchMode::ShotPower,
                                              .resume = ScreenResume::InGameMenu,
                                              .rightKeyLabel = powerRightKeyLabel,
                                              .paintKeyHints = paintPowerHints};
// The stroke maps no touch buttons and carries kScreenCueMovesItself, since updateStroke moves the
// cue itself.
extern const cGameScreen k_screenStroke = {.state = k_stateStroke,
                                           .update = updateStroke,
                                           .paint = paintTable,
                                           .mapTouch = touch::mapNoButtons,
                                           .enter = enterStroke,
                                           .leave = leaveStroke,
                                           .traits = kScreenInPlay | kScreenCueMovesItself,
                                           .resume = ScreenResume::InGameMenu};
