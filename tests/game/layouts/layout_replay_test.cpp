// The lesson and challenge layouts of the data set's "table.bar", replayed as
// a match plays them: every challenge's stored demonstration solves it within
// its stored shots, each lesson's scripted shot passes and a wrong one fails.
// The layouts were authored on this physics: a change to it that moves a
// ball's path shows up here.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGamePlay/ChallengeDemo.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "game/Korvane/cGamePlay/ShotRules.h"
#include "tests/game/WorldSetUp.h"
#include "tests/game/data/DataFixture.h"
#include "tools/table/ShotReplay.h"
#include "tools/table/TouchShot.h"

namespace {

using tablelayout::ReplayShot;
using tablelayout::ShotResult;

class LayoutReplay : public DataTest {
 protected:
  void SetUp() override {
    const char* data = std::getenv("KV_DATA_DIR");
    if (!data || !std::filesystem::exists(std::string(data) + "/table.bar")) GTEST_SKIP() << "no data set";
    DataTest::SetUp();
    std::filesystem::copy_file(std::string(data) + "/table.bar", path("table.bar"));
    game->init();
    loadTable(*game);
    ASSERT_TRUE(replay.loadLayout(game->tableLayout));
  }
  void TearDown() override {
    if (game) DataTest::TearDown();
  }
  const PhysicalObject& ball(int32_t n) { return *replay.world().balls[n]; }
  // Ball n's place in file units.
  double bx(int32_t n) { return ball(n).position.x / double(kQ14One); }
  double by(int32_t n) { return -ball(n).position.y / double(kQ14One); }
  // A shot aimed from the cue ball straight at ball n.
  ReplayShot at(int32_t n, ReplayShot s) {
    s.aimX = ball(n).position.x - ball(0).position.x;
    s.aimY = ball(n).position.y - ball(0).position.y;
    return s;
  }

  tablelayout::ShotReplay replay;
};

TEST_F(LayoutReplay, StoredShotsSolveEveryChallenge) {
  for (int32_t c = 0; c < 32; ++c) {
    SCOPED_TRACE(c);
    replay.startChallenge(c);
    // The balls the challenge wants down are really on the table.
    uint32_t targets = 0;
    for (int32_t k = 0; k < 10; ++k) {
      const int32_t n = ChallengeDefinition[c][9 + 2 * k];
      if (n <= 0) continue;
      targets |= 1u << n;
      EXPECT_EQ(ball(n).pocketed, 0) << "ball " << n;
    }
    ASSERT_EQ(ball(0).pocketed, 0);
    const int32_t count = challengeDemoShotCount(c);
    bool solved = false;
    uint32_t potted = 0;
    int32_t played = 0;
    while (played < count && !solved) {
      const ShotResult r = replay.play(tablelayout::demoShot(c, played++));
      ASSERT_TRUE(r.settled);
      EXPECT_EQ(r.outcome & ruleids::k_outLose, 0u) << "shot " << played << " text " << r.messageText;
      EXPECT_EQ(r.pottedMask & 1u, 0u);
      EXPECT_EQ(r.offTableMask, 0u);
      potted |= r.pottedMask;
      if (r.outcome & ruleids::k_outLose) break;
      solved = (r.outcome & ruleids::k_outWin) != 0;
    }
    EXPECT_TRUE(solved);
    EXPECT_EQ(played, count);  // several-shot demonstrations need every shot
    EXPECT_EQ(potted & targets, targets);
    EXPECT_EQ(ball(0).pocketed, 0);
  }
}

// One-shot challenges stand a shot a little off the stored one: the aim
// turned a tenth of a degree either way, the power a hundredth up or down.
TEST_F(LayoutReplay, OneShotChallengesStandANearbyShot) {
  const double turn = 0.1 * 3.14159265358979 / 180.0;
  const double offs[4][2] = {{turn, 1}, {-turn, 1}, {0, 1.01}, {0, 0.99}};
  for (int32_t c = 0; c < 32; ++c) {
    if (challengeDemoShotCount(c) != 1) continue;
    for (const auto& off : offs) {
      SCOPED_TRACE(::testing::Message() << "challenge " << c << " turn " << off[0] << " power " << off[1]);
      ReplayShot s = tablelayout::demoShot(c, 0);
      const double x = s.aimX, y = s.aimY;
      s.aimX = static_cast<int32_t>(std::lround(x * std::cos(off[0]) - y * std::sin(off[0])));
      s.aimY = static_cast<int32_t>(std::lround(x * std::sin(off[0]) + y * std::cos(off[0])));
      s.power = static_cast<int32_t>(std::lround(s.power * off[1]));
      replay.startChallenge(c);
      EXPECT_EQ(replay.play(s).outcome & (ruleids::k_outWin | ruleids::k_outLose), ruleids::k_outWin);
    }
  }
}

// The jump challenges' blockers lie on the way: struck flat, the cue ball
// meets a ball it must not touch.
TEST_F(LayoutReplay, JumpChallengesFailWithoutTheJump) {
  for (int32_t c : {9, 19}) {
    SCOPED_TRACE(c);
    ReplayShot s = tablelayout::demoShot(c, 0);
    ASSERT_EQ(s.masse, 1);
    s.masse = 0;
    replay.startChallenge(c);
    const ShotResult r = replay.play(s);
    EXPECT_EQ(r.outcome & (ruleids::k_outWin | ruleids::k_outLose), ruleids::k_outLose);
    EXPECT_EQ(r.messageText, 648u);  // the wrong ball
  }
}

// The same demonstrations through the game object: its strike, its contact
// hooks into the rules, its rule calls, on the table it loaded.
TEST_F(LayoutReplay, GameObjectPlaysTheDemonstrationsAlike) {
  PhysicsWorld& w = worldSetUp(*game);
  for (int32_t c = 0; c < 32; ++c) {
    SCOPED_TRACE(c);
    game->match.gameType = k_gameTypeChallenge;
    game->match.ruleSet = k_ruleSetChallenge;
    game->match.challengeNumber = c;
    game->match.currentPlayer = 0;
    resetMatchState(*game);
    game->rules.normalPlay = 1;
    game->rules.rulesMode = RuleState::kModeChallenge;
    placeBalls(*game);
    w.setBreakPlayed(true);
    startChallengeRules(*game);
    replay.startChallenge(c);
    bool decided = false;
    for (int32_t s = 0; s < challengeDemoShotCount(c) && !decided; ++s) {
      const ReplayShot d = tablelayout::demoShot(c, s);
      const ShotResult expected = replay.play(d);
      w.shot.setStroke(Vector2(d.aimX, d.aimY), d.power, Vector2(d.englishX, d.englishY), d.masse);
      beginStroke(*game);
      strikeCueBall(*game, w.cueBall, false);
      int32_t frames = 0;
      do {
        w.movingMask = 0;
        w.physicsStepBalls(tablelayout::ShotReplay::kFrameUnits);
      } while (w.movingMask != 0 && ++frames < tablelayout::ShotReplay::kMaxFrames);
      runShotRules(*game);
      EXPECT_EQ(game->rules.shotOutcome, expected.outcome) << "shot " << s;
      Rules_Apply(*game);
      decided = (expected.outcome & (ruleids::k_outWin | ruleids::k_outLose)) != 0;
      for (int32_t n = 0; n < 16; ++n) {
        EXPECT_EQ(w.balls[n]->pocketed, ball(n).pocketed) << "shot " << s << " ball " << n;
        EXPECT_EQ(w.balls[n]->position.x, ball(n).position.x) << "shot " << s << " ball " << n;
        EXPECT_EQ(w.balls[n]->position.y, ball(n).position.y) << "shot " << s << " ball " << n;
      }
    }
    EXPECT_TRUE(decided);
  }
}

// The repeat by touch aims as the game does for the same touch: the game's
// pen aim, with the cue ball where the challenge puts it, strikes along the
// aim the repeat plays.
TEST_F(LayoutReplay, TouchRepeatAimsAsTheGameDoesForTheSameTouch) {
  for (int32_t c = 0; c < 32; ++c) {
    SCOPED_TRACE(c);
    replay.startChallenge(c);
    const tablelayout::TouchShot t = tablelayout::touchShot(replay.world(), tablelayout::demoShot(c, 0));
    ASSERT_TRUE(t.found && t.inArea);
    game->table.panelX = 67;
    worldSetUp(*game).originY = 0;
    game->match.gameType = k_gameTypeChallenge;
    game->match.currentPlayer = 0;
    game->world.cueBall->position = ball(0).position;
    game->pointerX = t.x;
    game->pointerY = t.y;
    ASSERT_EQ(aimAtStylus(*game), 1);
    EXPECT_EQ(game->world.shot.aim.x, t.shot.aimX);
    EXPECT_EQ(game->world.shot.aim.y, t.shot.aimY);
  }
}

// Every challenge repeated by touch: the touches nearest to the stored aims
// solve it, and so does every touch within a pixel of them with the gauge
// within 3 points, the shots after the one touched off re-aimed from where
// the cue ball lies (mklayouts --touch prints the same).
TEST_F(LayoutReplay, EveryChallengeStandsTheTouchWindow) {
  for (int32_t c = 0; c < 32; ++c) {
    SCOPED_TRACE(c);
    const tablelayout::TouchWindow w = tablelayout::touchWindow(replay, c);
    EXPECT_TRUE(w.nearest);
    EXPECT_GE(w.tries, 35);  // most of the window lies in the area that aims
    EXPECT_EQ(w.solved, w.tries) << (w.misses.empty() ? "" : w.misses[0]);
  }
}

// A shot re-aimed from the place the demonstration plays it from aims where
// the stored shot does: played so, shot after shot, every several-shot
// challenge that stands its window goes as its demonstration goes, the same
// balls down and the cue ball within a hair of the same place.
TEST_F(LayoutReplay, ReaimedShotsFromTheDemonstrationsPlacesPlayItAlike) {
  tablelayout::ShotReplay again;
  ASSERT_TRUE(again.loadLayout(replay.layout()));
  for (int32_t c = 0; c < 32; ++c) {
    const std::vector<ReplayShot> shots = tablelayout::storedShots(c);
    if (shots.size() < 2) continue;
    SCOPED_TRACE(c);
    const tablelayout::TouchRepeat repeat = tablelayout::repeatByTouch(replay, c, shots);
    ASSERT_TRUE(repeat.solved);
    ASSERT_EQ(repeat.shots.size(), shots.size());
    replay.startChallenge(c);
    again.startChallenge(c);
    for (size_t s = 0; s < shots.size(); ++s) {
      SCOPED_TRACE(s);
      EXPECT_GT(repeat.shots[s].ball, 0);
      EXPECT_NEAR(std::hypot(repeat.shots[s].ghostX, repeat.shots[s].ghostY), 9.0 * kQ14One,
                  0.25 * kQ14One);  // met within a step of touching
      const ShotResult stored = replay.play(tablelayout::touchShot(replay.world(), shots[s]).shot);
      const ReplayShot aim = tablelayout::reaimed(again.world(), shots[s], repeat.shots[s]);
      const ShotResult reaimed = again.play(tablelayout::touchShot(again.world(), aim).shot);
      EXPECT_EQ(reaimed.pottedMask, stored.pottedMask);
      EXPECT_EQ(reaimed.outcome, stored.outcome);
      const PhysicalObject& a = *replay.world().cueBall;
      const PhysicalObject& b = *again.world().cueBall;
      EXPECT_LT(std::hypot(a.position.x - b.position.x, a.position.y - b.position.y), 0.5 * kQ14One);
    }
  }
}

struct LessonShot {
  int32_t lesson;
  int32_t aimBall;
  ReplayShot shot;
  ReplayShot wrong;
  int32_t wrongAimBall;
};

// The scripted solving shot of each lesson and a wrong one.
const LessonShot kLessonShots[] = {
    // Straight at 3; far too soft, 3 stays on the table.
    {0, 3, {0, 0, 0, 0, 0, 9000}, {0, 0, 0, 0, 0, 1500}, 3},
    // Full on 3 with draw, back onto 1; without the draw the cue ball stops.
    {1, 3, {0, 0, 0, 0, 10 * kQ14One, 14000}, {0, 0, 0, 0, 0, 14000}, 3},
    // Straight at 3; the same with the masse at the centre jumps.
    {2, 3, {0, 0, 0, 0, 0, 8000}, {0, 0, 1, 0, 0, 8000}, 3},
    // Aimed at 9 in the way, a masse curve past it onto 3; straight at 3 meets 9 first.
    {3, 9, {0, 0, 1, 10 * kQ14One, 0, 7000}, {0, 0, 0, 0, 0, 7000}, 3},
    // Straight at 3 beside 2; straight at 2 is the wrong ball first.
    {4, 3, {0, 0, 0, 0, 0, 9000}, {0, 0, 0, 0, 0, 9000}, 2},
};

TEST_F(LayoutReplay, ScriptedLessonShotsPassAndWrongOnesFail) {
  const int32_t lessonBall[5] = {3, 3, 9, 9, 2};
  for (const LessonShot& l : kLessonShots) {
    SCOPED_TRACE(l.lesson);
    replay.startLesson(l.lesson);
    EXPECT_EQ(ball(0).pocketed, 0);
    EXPECT_EQ(ball(3).pocketed, 0);
    EXPECT_EQ(ball(lessonBall[l.lesson]).pocketed, 0);
    const ShotResult pass = replay.play(at(l.aimBall, l.shot));
    EXPECT_EQ(pass.outcome & (ruleids::k_outWin | ruleids::k_outLose), ruleids::k_outWin);
    EXPECT_EQ(pass.firstHit, 3);
    EXPECT_EQ(pass.pottedMask & 1u, 0u);

    replay.startLesson(l.lesson);
    const ShotResult fail = replay.play(at(l.wrongAimBall, l.wrong));
    EXPECT_EQ(fail.outcome & (ruleids::k_outWin | ruleids::k_outLose), ruleids::k_outLose);
    const int32_t wrongFirst = l.lesson == 3 ? 9 : l.lesson == 4 ? 2 : fail.firstHit;  // 9 stands in the way
    EXPECT_EQ(fail.firstHit, wrongFirst);
  }
}

TEST_F(LayoutReplay, LayoutBallsRestApartInsideTheRails) {
  for (int32_t g = TableLayout::kFirstLesson; g < TableLayout::kGroups; ++g) {
    SCOPED_TRACE(g);
    if (g < TableLayout::kFirstChallenge)
      replay.startLesson(g - TableLayout::kFirstLesson);
    else
      replay.startChallenge(g - TableLayout::kFirstChallenge);
    EXPECT_EQ(replay.layout().groups[g].count(), 16);
    for (int32_t a = 0; a < 16; ++a) {
      if (ball(a).pocketed) continue;
      EXPECT_GE(bx(a), 21.5) << a;
      EXPECT_LE(bx(a), 147.5) << a;
      EXPECT_GE(by(a), 24.5) << a;
      EXPECT_LE(by(a), 277.5) << a;
      EXPECT_FALSE(replay.world().isBallPlacementBlocked(ball(a))) << a;
      for (int32_t b = a + 1; b < 16; ++b) {
        if (ball(b).pocketed) continue;
        EXPECT_GT(std::hypot(bx(a) - bx(b), by(a) - by(b)), 9.0) << a << " " << b;
      }
    }
  }
}

}  // namespace
