// Tutorial lessons through the turn flow: the lesson table, what follows a
// lesson's shot, the aim-reached text shown once the player aims and only
// once, lesson 2's snap to the 3,
// the selector and masse locks, the text box's pages, the pass saved before
// its text, lesson numbers out of range, and every lesson's found shot.
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/WorldSetUp.h"
#include "tests/game/challenges/ChallengeFlowFixture.h"
#include "tests/game/data/BlockFont.h"

namespace {

using flowtest::FlowTest;
using flowtest::kKeyFire;
using flowtest::kKeyMasse;
using flowtest::kKeyRightSoft;

// Each lesson is started as the tutorial choice starts it, then driven frame by frame with taps
// and direct writes to the game object.
class TutorialFlow : public FlowTest {
 protected:
  // In the aim, with the coach's first words (and any aim reached on the way
  // in) read.
  void enterLesson(int32_t lesson, bool chained = false) {
    startLesson(lesson, chained);
    ASSERT_TRUE(runToAim());
    // These three frames let the aim step raise a further box right after entry; the second
    // runToAim closes it, so every test starts in a plain aim.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(runToAim());
  }
  // True only when the aim equals the cue-ball-to-ball difference exactly, with no scaling or
  // rounding; an aim merely pointing the same way fails.
  bool aimIsAt(int32_t ball) {
    Vector2 d{0, 0};
    game->world.balls[ball]->position.subtract(d, game->world.cueBall->position);
    return game->world.shot.aim.x == d.x && game->world.shot.aim.y == d.y;
  }
};

TEST(TutorialLessons, WordsAndTargets) {
  // Going by the tests below: word 0 is the title, 3 the text on a passed shot and 4 on a failed
  // one, and 5 the text opened by the spin selector or masse switch. Lesson 0 opens neither, so
  // its word 5 is -1.
  const int32_t words[5][6] = {{k_textLesson0, k_textLessonFirst, 521, 522, 523, -1},
                               {k_textLesson0 + 1, 524, 525, 527, 528, 526},
                               {k_textLesson0 + 2, 529, 530, 532, 533, 531},
                               {k_textLesson0 + 3, 534, 535, 537, 538, 536},
                               {k_textLesson0 + 4, 539, 540, 542, k_textLessonLast, 541}};
  // The ball each lesson's aim must reach; ball 9 serves lessons 2 and 3, ball 3 lessons 0 and 1.
  const int32_t targets[5] = {3, 3, 9, 9, 2};
  for (int l = 0; l < 5; ++l) {
    for (int w = 0; w < 6; ++w) EXPECT_EQ(tutorialLessonWord(l, w), words[l][w]) << l << "/" << w;
    EXPECT_EQ(k_tutorialLessons[l].targetBall, targets[l]);
  }
  // Either index out of range, negative or past the end, gives -1 rather than reading a
  // neighbouring row.
  for (auto [l, w] : {std::pair{-1, 0}, std::pair{5, 0}, std::pair{0, 6}, std::pair{1, -1}})
    EXPECT_EQ(tutorialLessonWord(l, w), -1) << l << "/" << w;
}

TEST_F(TutorialFlow, WhatFollowsTheShot) {
  // Without the text read, a win or loss shows the lesson's own text, and a plain score plays on.
  // Once read, a loss or a plain score asks to retry. A win returns to the choice when the lesson
  // is not chained. When chained, a win goes on to the next lesson after 0 and 1, and finishes the
  // tutorial after 2 and 4.
  enum Next { kText, kPlayOn, kRetry, kChoice, kNextLesson, kFinished };
  const struct {
    int32_t lesson;
    uint32_t outcome;
    bool done, chained;
    Next next;
    int32_t text;
    // clang-format off
  } cases[] = {
      {0, ruleids::k_outWin, false, false, kText, 522},   {3, ruleids::k_outWin, false, true, kText, 537},
      {0, ruleids::k_outLose, false, false, kText, 523},  {4, ruleids::k_outLose, false, true, kText, k_textLessonLast},
      {0, ruleids::k_outScored, false, false, kPlayOn, -1},
      {0, ruleids::k_outLose, true, false, kRetry, -1},   {2, ruleids::k_outLose, true, true, kRetry, -1}, {1, ruleids::k_outScored, true, true, kRetry, -1},
      {0, ruleids::k_outWin, true, false, kChoice, -1},   {4, ruleids::k_outWin, true, false, kChoice, -1},
      {0, ruleids::k_outWin, true, true, kNextLesson, -1}, {1, ruleids::k_outWin, true, true, kNextLesson, -1},
      {2, ruleids::k_outWin, true, true, kFinished, -1},  {4, ruleids::k_outWin, true, true, kFinished, -1},
  };
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "lesson " << k.lesson << " outcome " << k.outcome << " done " << k.done
                                    << " chained " << k.chained);
    enterLesson(k.lesson, k.chained);
    // Cleared so that only the bit set by this one shot is seen in the kText check.
    careerSetUp(*game).progress.lessonsPassed = 0;
    game->rules.shotOutcome = k.outcome | ruleids::k_outScored;
    game->turn.messageDone = k.done;
    // Set beforehand so that the retry case can show the question flag cleared.
    game->inGameMenus.questionAsked = 1;
    checkTutorialShotResult(*game);
    switch (k.next) {
      case kText:
        EXPECT_EQ(game->getState(), k_stateMessageBox);
        EXPECT_EQ(game->turn.messageText, k.text);
        EXPECT_EQ(game->turn.messagePlayer, 1);
        // Only a win sets the lesson's bit, e.g. lesson 3 gives 1u << 3 = 8; a loss leaves 0.
        EXPECT_EQ(game->career.progress.lessonsPassed, k.outcome == ruleids::k_outWin ? 1u << k.lesson : 0u);
        break;
      case kPlayOn:
        EXPECT_EQ(game->getState(), k_stateAim);
        break;
      case kRetry:
        EXPECT_EQ(game->getState(), k_stateInGameQuestion);
        EXPECT_FALSE(isQuestionMenuAsked(*game));
        break;
      case kChoice:
        EXPECT_EQ(game->getState(), k_stateMainMenuLoading);
        EXPECT_EQ(game->loading.pendingReturnState, k_stateTutorialChoice);
        break;
      case kNextLesson:
        EXPECT_EQ(game->match.lessonNumber, k.lesson + 1);
        EXPECT_EQ(game->match.gameType, k_gameTypeTutorial);
        EXPECT_EQ(game->tutorial.started, 1);
        // The next lesson has only been set up here; reaching the aim shows it actually starts.
        EXPECT_TRUE(runToAim());
        break;
      case kFinished:
        EXPECT_EQ(game->getState(), k_stateTutorialFinished);
        break;
    }
  }
}

TEST_F(TutorialFlow, PassIsSavedBeforeItsText) {
  enterLesson(2);
  int savedAtText = -1;
  flowtest::stepHook() = [&](cGame& g, int32_t state, int32_t step) {
    // The hook reads byte 160 of the save image at the first step of the message box, so it
    // captures what was saved before the text shows. Lesson 2's pass bit gives 1 << 2 = 4.
    if (state == k_stateMessageBox && step == k_subStateInit && g.files.saveImage) savedAtText = g.files.saveImage[160];
  };
  careerSetUp(*game).progress.lessonsPassed = 0;
  game->rules.shotOutcome = ruleids::k_outWin | ruleids::k_outScored;
  game->turn.messageDone = 0;
  checkTutorialShotResult(*game);
  EXPECT_EQ(savedAtText, 1 << 2);
}

TEST_F(TutorialFlow, AimReachedTextOnceAndLessonTwoSnapsToTheThree) {
  constexpr int kKeyFineTurn = k_touchKeyFineTurnB;
  for (const int32_t lesson : {0, 2}) {
    SCOPED_TRACE(lesson);
    enterLesson(lesson);
    const int32_t target = k_tutorialLessons[lesson].targetBall;
    // An aim on the target that the player did not make reaches nothing.
    aimAtBall(*game, target, true);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(game->getState(), k_stateAim);
    EXPECT_EQ(game->tutorial.target, target) << "the step waits for the player";
    // The player's fine turn, from the target, keeps the aim on it.
    game->keyPressed(kKeyFineTurn);
    game->keyReleased(kKeyFineTurn);
    aimAtBall(*game, target, true);
    frame();
    EXPECT_EQ(game->getState(), k_stateMessageBox);
    EXPECT_EQ(game->turn.messageText, tutorialLessonWord(lesson, k_lessonAimReached));
    // Lesson 2's target is ball 9, yet after its text the aim sits exactly on ball 3; lesson 0
    // keeps the aim on its own target.
    EXPECT_TRUE(aimIsAt(lesson == 2 ? 3 : target));
    ASSERT_TRUE(runToAim());
    // Back on the target: no second text.
    aimAtBall(*game, target, true);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(game->getState(), k_stateAim);
    EXPECT_TRUE(aimIsAt(target));
  }
}

TEST_F(TutorialFlow, SelectorAndMasseLocks) {
  const struct {
    int32_t lesson;
    bool selector, masse;
    int32_t text;  // the text box on entering the selector or switching masse on
    // clang-format off
  } cases[] = {{0, false, false, -1}, {1, true, false, 526}, {2, true, true, 531}, {3, true, true, 536},
               {4, true, true, -1}};
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(k.lesson);
    enterLesson(k.lesson);
    // The right soft key enters the spin selector in lessons 1 to 4 only; lesson 0 stays in the
    // aim and skips the rest.
    tap(kKeyRightSoft);
    EXPECT_EQ(game->getState(), k.selector ? k_stateSpinSelector : k_stateAim);
    if (!k.selector) continue;
    // Lessons 1 and 2 open their text on entering; its page is turned away first.
    EXPECT_EQ(game->tutorial.textBoxOpen, k.lesson == 1 || k.lesson == 2);
    if (game->tutorial.textBoxOpen) {
      EXPECT_EQ(game->tutorial.textId, k.text);
      EXPECT_EQ(game->stylus.spinArrowsLocked, 1);
      while (game->tutorial.textBoxOpen) tap(kKeyFire);
      EXPECT_EQ(game->table.hudHint, 13);
      EXPECT_EQ(game->stylus.spinArrowsLocked, 0);
    }
    // Masse switches on only in lessons 2 to 4; lesson 1 leaves it off. Only lesson 3 opens a text
    // (536) at this point.
    tap(kKeyMasse);
    EXPECT_EQ(game->world.shot.masse, k.masse ? 1 : 0);
    EXPECT_EQ(game->tutorial.textBoxOpen, k.lesson == 3);
    if (k.lesson == 3) {
      EXPECT_EQ(game->tutorial.textId, k.text);
      // The arrow the text names acts at once and closes the box.
      tap(14);
      EXPECT_EQ(game->tutorial.textBoxOpen, 0);
      EXPECT_EQ(game->world.shot.englishPoint.x, 16384);
      EXPECT_EQ(game->getState(), k_stateSpinSelector);
    }
  }
}

TEST_F(TutorialFlow, TextBoxTurnsItsPagesThenCloses) {
  enterLesson(1);
  // Font 0 must be set for the text box to lay out its pages; the font is owned here and freed
  // when the test ends, hence the reset to null at the end.
  std::unique_ptr<ASprite> font = makeBlockFont(*game);
  game->text.fonts[0] = font.get();
  // Marked closed so that the open call starts a fresh box rather than acting on lesson 1's state.
  game->tutorial.textBoxOpen = 0;
  openTutorialTextBox(*game, k_textHelpControlsBody);  // the controls help: pages parted by page breaks
  const int32_t pages = game->tutorial.textPages;
  ASSERT_GT(pages, 1);
  // While the box is open the hint is -1; it returns to 13 only when the box closes.
  EXPECT_EQ(game->table.hudHint, -1);
  // Each fire tap turns one page while textMorePages is 1. On the last page the flag drops to 0
  // and the box stays open until one more tap.
  for (int p = 1; p < pages; ++p) {
    EXPECT_EQ(game->tutorial.textMorePages, 1);
    tap(kKeyFire);
    EXPECT_EQ(game->tutorial.textPage, p);
  }
  EXPECT_EQ(game->tutorial.textMorePages, 0);
  EXPECT_EQ(game->tutorial.textBoxOpen, 1);
  tap(kKeyFire);
  EXPECT_EQ(game->tutorial.textBoxOpen, 0);
  EXPECT_EQ(game->table.hudHint, 13);
  game->text.fonts[0] = nullptr;
}

TEST_F(TutorialFlow, LessonOutOfRangeStartsNothing) {
  enterLesson(1);
  // A start with a lesson outside 0 to 4 is ignored: the lesson number and the aim state stay as
  // they were.
  for (const int32_t bad : {-1, 5, 40}) {
    startTutorial(*game, bad);
    EXPECT_EQ(game->match.lessonNumber, 1);
    EXPECT_EQ(game->getState(), k_stateAim);
  }
  // A frame start with a bad lesson: no record, no target, no layout.
  game->match.lessonNumber = 7;
  // Starting a frame with lesson 7 set directly finds no lesson record: the target stays -1, the
  // title word is -1, and all 16 balls count as pocketed.
  startTutorialLesson(*game);
  EXPECT_EQ(game->tutorial.target, -1);
  EXPECT_EQ(getTutorialLessonText(*game, k_lessonTitle), -1);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(game->world.balls[n]->pocketed, 1) << n;
}

// The found shot of each lesson (the layouts' own) passes when played
// through the match.
TEST_F(TutorialFlow, EveryLessonsFoundShotPasses) {
  // Per lesson, the ball to aim at, the masse flag, the english point and the stroke power that
  // the test expects to pass.
  const struct {
    int32_t lesson, aimBall;
    uint8_t masse;
    int32_t englishX, englishY, power;
    // clang-format off
  } shots[] = {
      {0, 3, 0, 0, 0, 9000}, {1, 3, 0, 0, 10 * kQ14One, 14000}, {2, 3, 0, 0, 0, 8000},
      {3, 9, 1, 10 * kQ14One, 0, 7000}, {4, 3, 0, 0, 0, 9000},
  };
  // clang-format on
  for (const auto& s : shots) {
    SCOPED_TRACE(s.lesson);
    enterLesson(s.lesson);
    aimAtBall(*game, s.aimBall, true);
    // The first aim on the ball raises the aim-reached text, which runToAim closes. The aim is
    // then set again, since that text can move it (lesson 2 snaps to ball 3).
    frame();
    ASSERT_TRUE(runToAim());
    aimAtBall(*game, s.aimBall, true);
    worldSetUp(*game).shot.setMasse(s.masse);
    worldSetUp(*game).shot.setEnglishPoint(s.englishX, s.englishY);
    // The power is written at the stroke's first step, replacing whatever gauge the two fire taps
    // left, so the result does not depend on gauge timing.
    flowtest::stepHook() = [&](cGame& g, int32_t state, int32_t step) {
      if (state == k_stateStroke && step == k_subStateInit) worldSetUp(g).shot.setGauge(s.power);
    };
    tap(kKeyFire);
    // The first fire tap only leads to the power gauge; the second one strikes.
    ASSERT_EQ(game->getState(), k_stateShotPower);
    tap(kKeyFire);
    // Boxes of the shot are closed as a player would close them, until the coach's message box is
    // reached.
    ASSERT_TRUE(runClosingBoxes(k_stateMessageBox));
    EXPECT_FALSE(isDialogBoxOpen(*game));  // the coach waits for the shot's box
    // Cleared before the next iteration's enterLesson runs frames, because the lambda refers to
    // this iteration's s by reference.
    flowtest::stepHook() = nullptr;
    EXPECT_EQ(game->turn.messageText, tutorialLessonWord(s.lesson, k_lessonPassed));
    EXPECT_EQ(game->career.progress.lessonsPassed & (1u << s.lesson), 1u << s.lesson);
  }
}

}  // namespace
