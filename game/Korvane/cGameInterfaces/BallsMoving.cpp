// Balls moving (550): the stroke is made, the physics runs a frame at a
// time (or the shot is skipped) until every ball rests; leaving, the crowd
// answers a foul or a second miss.
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"

namespace {

constexpr int32_t kSkipQuestionCount = 3;

// Clears the per-shot flags before the stroke, so the rules, the skip hint and the crowd reaction
// of this shot start from nothing. The left soft key shows the skip label while the balls move.
void startBallsMoving(cGame& game) {
  game.rules.freeBallAfterFoul = 0;
  game.turn.missFlag = 0;
  game.turn.skippedShot = 0;
  game.rules.crowdSoundPlayed = 0;
  game.turn.aimGuideShown = game.turn.cueShown = 0;
  game.turn.leftSoftKeyText = k_textSkip;
  // The shot events and the outcome bits are cleared only once the break has been played. Before
  // the break they are left as they stand.
  if (game.world.breakPlayed) {
    clearShotEvents(game);
    game.rules.shotOutcome = 0;
  }
  if (!isComputerAtTable(game) && game.rules.rulesMode != RuleState::kModeLag) {
    // For a human shot that is not the lag, the skip hint shows when the guide remembers a ball
    // (index 0 or more) or when this is the break.
    if (game.rules.guideRememberedBall >= 0 || !game.world.breakPlayed) game.turn.skipHintShown = 1;
  }
  beginStroke(game);
  // A human's shot is played out first: the view opens before the pot, and
  // on the break whatever it finds.
  if (!isComputerAtTable(game) && game.rules.rulesMode != RuleState::kModeLag) {
    if (predictPottedBall(game) != -1 || !game.world.breakPlayed) game.ballView.open = 1;
  }
  // The first-contact mark is cleared after the strike and before any frame of motion runs in
  // updateBallsMoving.
  strikeCueBall(game, game.world.cueBall, false);
  game.rules.badFirstContact = 0;
  copyBallsToShadows(game);
}

// A demo challenge cannot be skipped and only waits for the balls. Otherwise a press of the right
// soft key skips the shot. With the career's skip setting, every computer shot is skipped. A
// skipped shot runs the same rules as one played out.
void updateBallsMoving(cGame& game) {
  if (game.challenges.demo) {
    if (updateBalls(game)) {
      runShotRules(game);
      game.setInGameState(k_stateAfterShot);
    }
    return;
  }
  const bool computer = isComputerAtTable(game);
  // The setting applies when either seat is a computer. Combined with `computer` below, only the
  // computer's own shots are skipped without a key.
  const bool alwaysSkip = game.career.skipComputerShots && (isComputerPlayer(game, 0) || isComputerPlayer(game, 1));
  if (game.keys.isPressed(rightSoftMask(game)) || (alwaysSkip && computer)) {
    game.turn.skippedShot = 1;
    skipShot(game);
    runShotRules(game);
    game.turn.skipHintShown = 0;
    if (computer) {
      game.turn.computerSkipCount += 1;
      // The question is asked only when the count reaches exactly three and the setting is still
      // off. For example, skips 1 and 2 go straight to the after-shot state, and skip 3 opens the
      // question instead. The count is not reset here, so skips 4 and 5 do not ask again.
      if (game.turn.computerSkipCount == kSkipQuestionCount && !game.career.skipComputerShots) {
        enterQuestionMenu(game, k_questionSkipShots, false);
        return;
      }
    }
    game.setInGameState(k_stateAfterShot);
    return;
  }
  // A true result from updateBalls ends the shot. The rules then run once, and play moves on to
  // the after-shot state.
  if (updateBalls(game)) {
    runShotRules(game);
    game.setInGameState(k_stateAfterShot);
  }
}

// The computer's shots get no crowd reaction. A foul gets the louder groan with vibration, at most
// once per shot, and disarms the miss notice. A miss only counts when it follows another human
// miss: the first arms the notice, the second plays a softer groan (not for a skipped shot) and
// shows the miss dialog.
void leaveBallsMoving(cGame& game) {
  game.turn.skipHintShown = 0;
  game.turn.leftSoftKeyText = -1;
  if (isComputerAtTable(game)) return;
  const uint32_t out = game.rules.shotOutcome;
  if (out & (ruleids::k_outFoul | ruleids::k_outUkFoul | ruleids::k_outCueFoul)) {
    if (!game.rules.crowdSoundPlayed) {
      playSound(game, k_soundCrowdAww, 0, 100, 100);
      vibrate(game, game.sound.vibrationTime);
      game.rules.crowdSoundPlayed = 1;
      game.rules.crowdSoundTime = game.frame.gameClock;
    }
    game.turn.missNoticeArmed = 0;
    return;
  }
  // A shot without a miss disarms the notice. In a challenge or tutorial, a miss returns with the
  // arming left exactly as it was.
  if (!game.turn.missFlag || game.match.gameType == k_gameTypeChallenge || game.match.gameType == k_gameTypeTutorial) {
    if (!game.turn.missFlag) game.turn.missNoticeArmed = 0;
    return;
  }
  // An example of the sequence: on the first miss the notice is armed and nothing shows. On the
  // next miss it fires and disarms, so a third miss only arms it again.
  if (!game.turn.missNoticeArmed) {
    game.turn.missNoticeArmed = 1;
    return;
  }
  game.turn.missNoticeArmed = 0;
  if (!game.turn.skippedShot && !game.rules.crowdSoundPlayed) {
    playSound(game, k_soundCrowdAww, 0, 80, 80);
    game.rules.crowdSoundPlayed = 1;
    game.rules.crowdSoundTime = game.frame.gameClock;
  }
  game.turn.missNoticeShown = 1;
  showDialogBox(game, 1, getStringData(game, k_textNothingTwice), nullptr);
}

// The right soft key skips to the end of the shot.
int32_t ballsMovingRightKeyLabel(const cGame& game) { return game.challenges.demo ? -1 : k_textSkip; }

using namespace touch;

// After the double soft-key mapping, a release inside the 40x40 box at (106, 303) is sent as a
// fire key pair.
void mapBallsMoving(cGame& g) {
  mapDoubleSoftThen(g);
  if (up(g, {106, 303, 40, 40})) pair(g, k_touchKeyFire);
}

}  // namespace

// Ties this state's functions together. Entering runs startBallsMoving and leaving runs
// leaveBallsMoving. A pause resumes into the in-game menu.
extern const cGameScreen k_screenBallsMoving = {.state = k_stateBallsMoving,
                                                .update = updateBallsMoving,
                                                .paint = paintTable,
                                                .mapTouch = mapBallsMoving,
                                                .enter = startBallsMoving,
                                                .leave = leaveBallsMoving,
                                                .traits = kScreenInPlay | kScreenBallsRolling,
                                                .resume = ScreenResume::InGameMenu,
                                                .rightKeyLabel = ballsMovingRightKeyLabel};
