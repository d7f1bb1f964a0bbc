// The tutorial: five lessons on fixed layouts, each led by the coach's
// messages. A lesson is set up at its frame start, reacts to the aim, the
// spin selector and masse with its texts, and after its one shot decides
// between the next lesson, the tutorial choice and the retry question.
#include "game/Korvane/cGame/cGameTutorial.h"

#include <algorithm>

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"

namespace F = interfaceformat;

namespace {

// The hint the HUD takes back when the tutorial text box closes; while the box is open the hint is
// held at -1.
constexpr int32_t kHintTextBoxClosed = 13;
// Palette the font bank uses for the box's text, capped to the bank's last palette when it has
// fewer.
constexpr int32_t kTextBoxPalette = 1;

// Lesson numbers run from 0 to kTutorialLessonCount - 1; every table lookup below goes through
// this check first.
bool isLesson(int32_t lesson) { return lesson >= 0 && lesson < kTutorialLessonCount; }

// The offer question's yes handler always starts lesson 0, whatever lesson was played before.
void startFirstLesson(cGame& game) { startTutorial(game, 0); }

}  // namespace

// Yes runs startFirstLesson; back runs openMenuOverQuestion over this question.
const Question k_questionTutorialOffer = {.title = k_textTutorialTitle,
                                          .body = k_textTutorialOffer,
                                          .returnState = k_stateContinue,
                                          .action = k_actionTutorialOffer,
                                          .yes = startFirstLesson,
                                          .back = openMenuOverQuestion};

// Each entry holds the lesson's word ids, how many there are and the target ball. Lesson 0 has 5
// words, so its k_lessonExtra (5) is out of range; lessons 1 to 4 have 6. Targets are 3, 3, 9, 9
// and 2.
const TutorialLesson k_tutorialLessons[kTutorialLessonCount] = {
    {k_textLessonWords0, 5, 3}, {k_textLessonWords1, 6, 3}, {k_textLessonWords2, 6, 9},
    {k_textLessonWords3, 6, 9}, {k_textLessonWords4, 6, 2},
};

// Both indices are bounds-checked: lesson 0, word 5 gives -1 because wordCount is 5, and
// openTutorialTextBox then opens nothing.
int32_t tutorialLessonWord(int32_t lesson, int32_t word) {
  if (!isLesson(lesson)) return -1;
  const TutorialLesson& l = k_tutorialLessons[lesson];
  return word >= 0 && word < l.wordCount ? l.words[word] : -1;
}

int32_t getTutorialLessonText(cGame& game, int32_t word) { return tutorialLessonWord(game.match.lessonNumber, word); }

// ---- starting and leaving

void startTutorial(cGame& game, int32_t lesson) {
  // An out-of-range lesson changes nothing, not even the game state.
  if (!isLesson(lesson)) return;
  // The match the lessons interrupt comes back when they are over.
  if (game.match.gameType != k_gameTypeTutorial) {
    // Saved only when coming from another game type: when one lesson starts the next, the type is
    // already the tutorial's and the match saved first is kept.
    game.tutorial.savedGameType = game.match.gameType;
    game.tutorial.savedRuleSet = game.match.ruleSet;
  }
  game.match.lessonNumber = lesson;
  game.tutorial.started = 1;
  game.match.gameType = k_gameTypeTutorial;
  // placeBalls runs with the game type already set to the tutorial and the new lesson number in
  // place.
  placeBalls(game);
  game.setInGameState(k_stateMatchInit);
}

// Run at each lesson's frame start; a lesson number out of range passes false and gets no layout.
void startTutorialLesson(cGame& game) {
  // A lesson number out of range takes no layout (its group would be
  // another lesson's or a challenge's).
  startScriptedFrame(game, RuleState::kModeTutorial, isLesson(game.match.lessonNumber));
  // Lock 0 (read as the spin lock) holds in lesson 0 only; lock 1 (the masse lock) in lessons 0
  // and 1, and the spin button stays hidden while lock 1 holds.
  game.rules.tutorialLocks[0] = game.match.lessonNumber < 1;
  game.rules.tutorialLocks[1] = game.match.lessonNumber < 2;
  game.tutorial.target = isLesson(game.match.lessonNumber) ? k_tutorialLessons[game.match.lessonNumber].targetBall : -1;
  // Cleared every lesson, so a layout that starts aimed at the target does not count until the
  // player turns the aim.
  game.tutorial.playerAimed = 0;
  game.tutorial.textBoxOpen = 0;
  game.stylus.spinArrowsLocked = 0;
  game.stylus.spinButtonHidden = game.rules.tutorialLocks[1];
  setInterfaceElementVisible(game, k_interfaceHud, k_elTutorialBox, false);
  // Reset so the aim checks do not compare the previous lesson's object ball.
  game.table.guide.objectBall = -1;
}

void returnFromTutorial(cGame& game) {
  // Nothing to go back to: the lessons were not started from a match.
  if (game.tutorial.savedGameType < 0 || game.tutorial.savedGameType == k_gameTypeTutorial) {
    // The tutorial choice screen is queued to follow the main-menu loading state.
    game.loading.pendingReturnState = k_stateTutorialChoice;
    game.setState(k_stateMainMenuLoading);
    return;
  }
  game.match.gameType = game.tutorial.savedGameType;
  game.match.ruleSet = game.tutorial.savedRuleSet;
  // Cleared so that a later return, without a new start from a match, takes the menu path above.
  game.tutorial.savedGameType = -1;
  placeBalls(game);
  game.setInGameState(k_stateMatchInit);
}

// ---- locks

bool tutorialSpinLocked(cGame& game) {
  // Both locks apply only while the game type is the tutorial; the lock values may stay set
  // afterwards, but these checks then return false.
  return game.match.gameType == k_gameTypeTutorial && game.rules.tutorialLocks[0];
}
bool tutorialMasseLocked(cGame& game) {
  return game.match.gameType == k_gameTypeTutorial && game.rules.tutorialLocks[1];
}

// ---- the coach's hooks

void checkTutorialAimTarget(cGame& game) {
  // Nothing happens until the lesson has a target and the player has turned the aim.
  if (game.tutorial.target < 0 || !game.tutorial.playerAimed) return;
  // The guide is recomputed only after an aim change; otherwise its last object ball is compared.
  if (game.world.shot.aimChanged) computeAimGuide(game);
  if (game.table.guide.objectBall != game.tutorial.target) return;
  // Lesson 2 shows that the ball in the way is not the one to play.
  aimAtBall(game, game.match.lessonNumber == 2 ? 3 : game.tutorial.target, true);
  // Clearing the target makes the aim-reached message show once per lesson.
  game.tutorial.target = -1;
  showTutorialMessage(game, getTutorialLessonText(game, k_lessonAimReached), true);
}

void checkTutorialComboAim(cGame& game) {
  // Lesson 4 only. Whenever the guide's object ball is 2, the aim is set to ball 3, passing false
  // as aimAtBall's third argument, and the extra text is shown.
  if (game.match.lessonNumber != 4) return;
  if (game.world.shot.aimChanged) computeAimGuide(game);
  if (game.table.guide.objectBall != 2) return;
  aimAtBall(game, 3, false);
  showTutorialMessage(game, getTutorialLessonText(game, k_lessonExtra), true);
}

void onTutorialAimInverted(cGame& game) {
  if (game.match.gameType == k_gameTypeTutorial) checkTutorialComboAim(game);
}

void openTutorialSpinText(cGame& game) {
  // Only lessons 1 and 2 have a spin text; lesson 0's extra word would be -1.
  if (game.match.lessonNumber == 1 || game.match.lessonNumber == 2)
    openTutorialTextBox(game, getTutorialLessonText(game, k_lessonExtra));
}

void openTutorialMasseText(cGame& game) {
  if (game.match.lessonNumber == 3) openTutorialTextBox(game, getTutorialLessonText(game, k_lessonExtra));
}

void onTutorialMasse(cGame& game) {
  // The masse text opens only when the current shot is a masse.
  if (game.match.gameType == k_gameTypeTutorial && game.world.shot.masse) openTutorialMasseText(game);
}

// ---- the text box over the spin selector

void openTutorialTextBox(cGame& game, int32_t textId) {
  // A missing word (-1) leaves the box closed and the state untouched.
  if (textId < 0) return;
  game.tutorial.textBoxOpen = 1;
  game.tutorial.textId = textId;
  game.tutorial.textPage = 0;
  // Stays 1 when the HUD has no text element, the element is not text, or its font is not loaded;
  // otherwise layoutString gives the page count.
  int32_t pages = 1;
  const int16_t* box = getInterfaceElement(game, k_interfaceHud, k_elTutorialText);
  if (box && box[F::kWordType] == F::kText) {
    const int32_t font = box[F::kWordParams + F::kTextFont];
    if (font >= 0 && font < TextLayoutData::kMaxFonts && game.text.fonts[font]) {
      game.text.layout.cacheKey = 0;
      pages = layoutString(game, game.text.fonts, textId, font, box[F::kWordParams + F::kTextWidth],
                           box[F::kWordParams + F::kTextHeight]);
    }
  }
  game.tutorial.textPages = std::max(pages, 1);
  // For 3 pages: page 0 has more; after one release, page 1 has more (2 < 3); after another, page
  // 2 has none (3 < 3 is false).
  game.tutorial.textMorePages = 0 < game.tutorial.textPages - 1;
  game.table.hudHint = -1;
  // A tap off the selector's controls turns its pages.
  game.stylus.spinArrowsLocked = 1;
  setInterfaceElementVisible(game, k_interfaceHud, k_elTutorialBox, true);
}

void updateTutorialTextBox(cGame& game) {
  // Each release of the dismiss key or the right soft key turns a page while more remain; the
  // release on the last page closes the box.
  if (!game.keys.isReleased(k_keyDismiss | rightSoftMask(game))) return;
  if (game.tutorial.textMorePages) {
    game.tutorial.textPage += 1;
    game.tutorial.textMorePages = game.tutorial.textPage + 1 < game.tutorial.textPages;
    return;
  }
  closeTutorialTextBox(game);
}

void closeTutorialTextBox(cGame& game) {
  game.tutorial.textBoxOpen = 0;
  game.stylus.spinArrowsLocked = 0;
  game.table.hudHint = kHintTextBoxClosed;
  setInterfaceElementVisible(game, k_interfaceHud, k_elTutorialBox, false);
}

void paintTutorialTextBox(cGame& game, Graphics* g) {
  // With no graphics, a closed box or no text, nothing is drawn, not even the box sprite.
  if (!g || !game.tutorial.textBoxOpen || game.tutorial.textId < 0) return;
  paintSpriteElementTo(game, k_elTutorialBox, 0, 0, false, g);
  const int16_t* box = getInterfaceElement(game, k_interfaceHud, k_elTutorialText);
  if (!box || box[F::kWordType] != F::kText) return;
  const int32_t font = box[F::kWordParams + F::kTextFont];
  if (font < 0 || font >= TextLayoutData::kMaxFonts || !game.text.fonts[font]) return;
  ASprite* bank = game.text.fonts[font];
  // With one palette this picks 0; with two or more it picks 1.
  bank->setCurrentPalette(std::min(kTextBoxPalette, std::max(bank->paletteCount - 1, 0)));
  drawWrappedString(game, g, game.text.fonts, game.tutorial.textId, font, box[F::kWordX], box[F::kWordY],
                    box[F::kWordParams + F::kTextWidth], box[F::kWordParams + F::kTextHeight], game.tutorial.textPage,
                    k_textLeftTop);
  // Restored to palette 0 because the bank is the shared font in game.text.fonts that other text
  // draws with.
  bank->setCurrentPalette(0);
}

// ---- messages

void showTutorialMessage(cGame& game, int32_t textId, bool coach) { showMessageBox(game, coach ? 1 : 0, textId); }

// With messageDone reset, the next checkTutorialShotResult call is back in its first phase and
// shows the coach's verdict again.
void clearTutorialWait(cGame& game) { game.turn.messageDone = 0; }

// ---- after the shot

void checkTutorialShotResult(cGame& game) {
  // Called repeatedly after the shot in two phases keyed on turn.messageDone: first the coach's
  // verdict is shown, then, once messageDone is set, the next step is chosen.
  const uint32_t out = game.rules.shotOutcome;
  // A win bit takes precedence: an outcome with both the win and lose bits counts as passed.
  const bool passed = (out & ruleids::k_outWin) != 0;
  const bool failed = !passed && (out & ruleids::k_outLose) != 0;
  if (!game.turn.messageDone) {
    // The coach waits for a box of the shot ("Nice shot!") to be closed.
    if ((passed || failed) && isMatchOnHold(game)) return;
    if (passed) {
      // Saved before the coach says so.
      if (isLesson(game.match.lessonNumber)) markLessonPassed(game, game.match.lessonNumber);
      saveProgress(game);
      showTutorialMessage(game, getTutorialLessonText(game, k_lessonPassed), true);
    } else if (failed) {
      showTutorialMessage(game, getTutorialLessonText(game, k_lessonFailed), true);
    } else {
      // Neither win nor lose: play moves on to the next turn with no message.
      chooseNextTurnState(game);
    }
    return;
  }
  // Not passed leads to the retry question, with the question menu's asked mark cleared first.
  if (!passed) {
    clearQuestionMenuAsked(game);
    game.setInGameState(k_stateInGameQuestion);
  } else if (!game.tutorial.started) {
    game.loading.pendingReturnState = k_stateTutorialChoice;
    game.setState(k_stateMainMenuLoading);
  } else if (game.match.lessonNumber < 2) {
    startTutorial(game, game.match.lessonNumber + 1);
  } else {
    game.setInGameState(k_stateTutorialFinished);
  }
}
