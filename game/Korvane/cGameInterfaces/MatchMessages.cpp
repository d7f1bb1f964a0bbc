// Messages over the match: the message box pushed over a turn (630), the
// lesson's title and first step (800), the challenge's name and task (810)
// and the end of the tutorial (820).
#include <algorithm>

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"

// Stores the speaker and text and then pushes state 630, whose enter reads them. messageDone stays
// 0 until the last page is dismissed; the intro screens poll it.
void showMessageBox(cGame& game, int32_t player, int32_t textId) {
  game.turn.messagePlayer = static_cast<uint8_t>(player);
  game.turn.messageText = textId;
  game.turn.messageDone = 0;
  game.pushState(k_stateMessageBox);
}

namespace {

// ---- message box (630)

void enterMessageBox(cGame& game) {
  // The box shows as the message player's turn; updateMessageBox resets the current player to 0
  // when the box closes.
  game.match.currentPlayer = game.turn.messagePlayer;
  openTextBox(game, game.turn.messageText);
  game.turn.touchHint = 1;
  // The clock value at opening drives both the half-second tap delay and the prompt's delay.
  game.stylus.messageTime = static_cast<int32_t>(game.frame.gameClock);
}

void updateMessageBox(cGame& game) {
  if (!game.keys.isReleased(k_keyDismiss | rightSoftMask(game))) return;
  // Each release of dismiss or the right soft key turns one page. With 3 pages, page 0 goes to 1
  // with more pages set to 1, page 1 goes to 2 with it set to 0, and the next release closes the
  // box.
  if (game.turn.textBoxPage + 1 < game.turn.textBoxPages) {
    game.turn.textBoxPage += 1;
    game.turn.textBoxMorePages = game.turn.textBoxPage + 1 < game.turn.textBoxPages ? 1 : 0;
  } else {
    game.match.currentPlayer = 0;
    game.turn.messageDone = 1;
    // Popping returns to whichever state pushed the box, which then sees messageDone.
    game.popState();
  }
}

void leaveMessageBox(cGame& game) {
  // The box is closed: its prompt goes with it.
  game.turn.textBoxOn = 0;
  game.turn.touchHint = 0;
}

// The prompt shows once the box has stood for half a second, when a tap
// closes it.
void paintMessageBox(cGame& game, Graphics* g) {
  paintTableScene(game, g);
  // The stored time goes through uint32 before widening. After a tap sets it to -1, it reads as
  // 4294967295, so the difference is negative and the prompt stays hidden.
  if (static_cast<int64_t>(game.frame.gameClock) -
          static_cast<int64_t>(static_cast<uint32_t>(game.stylus.messageTime)) >=
      501)
    paintTouchHint(game, g);
}

void hideTouchHint(cGame& game) { game.turn.touchHint = 0; }

// ---- lesson intro (800)

void enterTutorialLessonIntro(cGame& game) {
  // The lesson's title goes up as a text message first. awaitsTitle makes the next update push the
  // message box with the lesson's first step.
  addTextMessage(game, 1, getTutorialLessonText(game, 0), -1);
  game.turn.touchHint = 1;
  game.turn.leftSoftKeyText = -1;
  game.turn.messageDone = 0;
  game.tutorial.awaitsTitle = 1;
}

void updateTutorialLessonIntro(cGame& game) {
  if (game.tutorial.awaitsTitle) {
    game.tutorial.awaitsTitle = 0;
    showMessageBox(game, 1, getTutorialLessonText(game, 1));
  } else if (game.turn.messageDone) {
    // The turn moves on only once the box pushed above has been dismissed.
    chooseNextTurnState(game);
  }
}

// ---- challenge intro (810)

void enterChallengeIntro(cGame& game) {
  game.turn.touchHint = 1;
  game.turn.messageDone = 0;
  game.tutorial.awaitsTitle = 0;
  // A demo challenge skips its name and task and moves straight to the next turn state.
  if (game.challenges.demo) {
    chooseNextTurnState(game);
  } else {
    // The challenge number is clamped to 0..31 before it offsets the name's text id;
    // updateChallengeIntro does the same for the task.
    addTextMessage(game, 2, k_textChallengeName0 + std::clamp(game.match.challengeNumber, 0, 31), -1);
    game.tutorial.awaitsTitle = 1;
  }
}

void updateChallengeIntro(cGame& game) {
  if (game.tutorial.awaitsTitle) {
    game.tutorial.awaitsTitle = 0;
    showMessageBox(game, 1, k_textChallengeIntro0 + std::clamp(game.match.challengeNumber, 0, 31));
  } else if (game.turn.messageDone) {
    chooseNextTurnState(game);
  }
}

// ---- tutorial finished (820)

void enterTutorialFinished(cGame& game) {
  addTextMessage(game, 1, k_textTutorialDone, -1);
  game.turn.touchHint = 1;
}

using namespace touch;

void mapMessageBox(cGame& g) {
  rightSoftHighlight(g);
  // Taps in the first 500 ms after the box opened are dropped, not kept for
  // later.
  if (up(g, kAboveSoftKeys) &&
      static_cast<int64_t>(g.frame.gameClock) - static_cast<int64_t>(g.stylus.messageTime) > 500) {
    pair(g, k_touchKeyFire);
    // Setting the time to -1 also hides the prompt; paintMessageBox shows how.
    g.stylus.messageTime = -1;
  }
  rightSoft(g);
}

}  // namespace

// The box is pushed over a turn during play. Its leave hook closes the text box and its prompt
// whether it was dismissed or left some other way.
extern const cGameScreen k_screenMessageBox = {.state = k_stateMessageBox,
                                               .update = updateMessageBox,
                                               .paint = paintMessageBox,
                                               .mapTouch = mapMessageBox,
                                               .enter = enterMessageBox,
                                               .leave = leaveMessageBox,
                                               .traits = kScreenInPlay | kScreenHudCentredSoftKey,
                                               .resume = ScreenResume::InGameMenu};
extern const cGameScreen k_screenTutorialLessonIntro = {.state = k_stateTutorialLessonIntro,
                                                        .update = updateTutorialLessonIntro,
                                                        .paint = paintTable,
                                                        .mapTouch = mapTapAsFire,
                                                        .enter = enterTutorialLessonIntro,
                                                        .leave = hideTouchHint,
                                                        .traits = kScreenInPlay,
                                                        .resume = ScreenResume::InGameMenu};
extern const cGameScreen k_screenChallengeIntro = {.state = k_stateChallengeIntro,
                                                   .update = updateChallengeIntro,
                                                   .paint = paintTable,
                                                   .mapTouch = mapTapAsFire,
                                                   .enter = enterChallengeIntro,
                                                   .leave = hideTouchHint,
                                                   .traits = kScreenInPlay,
                                                   .resume = ScreenResume::InGameMenu};
// The finished screen's update is returnFromTutorial, and taps reach it as fire.
extern const cGameScreen k_screenTutorialFinished = {.state = k_stateTutorialFinished,
                                                     .update = returnFromTutorial,
                                                     .paint = paintTable,
                                                     .mapTouch = mapTapAsFire,
                                                     .enter = enterTutorialFinished,
                                                     .leave = hideTouchHint,
                                                     .traits = kScreenInPlay,
                                                     .resume = ScreenResume::InGameMenu};
