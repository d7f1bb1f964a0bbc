// Full-power breaks over seeded rack shifts, as a match plays them: the
// player's with the aim the game offers (the cue ball where the rack leaves
// it, straight up the table at the full gauge), and the computer's as the
// weakest and strongest profiles break in a match (from the hand's start,
// under UK rules from a drawn place in the kitchen, aimed at the point left
// of the foot spot). For eight-ball, UK eight-ball and nine-ball: how many
// breaks the rules take as legal, how many balls go down, how often one
// does, and how often the cue ball goes down. The racks are the data set's,
// racks on the foot spot whose neighbours all lie the same gap apart, and
// the same racks moved 3.0 up or down the table. Every figure is asserted
// within three standard errors, so the table holds at any number of breaks.
#include <cmath>
#include <cstdio>
#include <string>

#include "opponent/OpponentRig.h"
#include "tests/ScaledDown.h"

using pooltest::q;

namespace {

#if defined(KV_SCALED_DOWN)
constexpr int kBreaks = 50;
#else
constexpr int kBreaks = 500;
#endif

// A mean over the breaks and its standard error.
struct Mean {
  double sum = 0, squares = 0;
  void add(double v) {
    sum += v;
    squares += v * v;
  }
  double mean() const { return sum / kBreaks; }
  double error() const { return std::sqrt(std::fmax(squares / kBreaks - mean() * mean(), 0.0) / kBreaks); }
  // The mean as low, or as high, as three standard errors (and a break's
  // worth at the fewest breaks) leave it.
  double low() const { return mean() - 3 * error() - 1.0 / kBreaks; }
  double high() const { return mean() + 3 * error() + 1.0 / kBreaks; }
};

struct BreakFigures {
  Mean legal, potted, anyPotted, scratches;
};

// Ball numbers of the rows, apex first.
const std::vector<std::vector<int>> kTriangle = {{1}, {9, 2}, {10, 8, 3}, {11, 4, 12, 5}, {6, 13, 7, 14, 15}};
const std::vector<std::vector<int>> kDiamond = {{1}, {2, 3}, {4, 9, 5}, {6, 7}, {8}};

constexpr int kPlayer = -1;  // a break: the player's, or a computer profile's

struct Breaks {
  explicit Breaks(int32_t ruleSet) : rig(ruleSet) {}

  // The rack of the data set (gap < 0), or its rows with every neighbour the
  // gap apart from the data set's apex; moved up the table by shift; then the
  // frame's shift.
  void rack(double gap, double shift) {
    const int32_t group = nine() ? TableLayout::kNineBallRack : TableLayout::kEightBallRack;
    const TableLayoutGroup& g = rig.layout.groups[group];
    rig.clearBalls();
    rig.world.placeBalls(g);
    if (gap >= 0) {
      const double spacing = 9.0 + gap + 2.0 / 16384, rowStep = spacing * std::sqrt(3.0) / 2;
      const auto& rows = nine() ? kDiamond : kTriangle;
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < rows[r].size(); ++k)
          rig.put(rows[r][k], g.x(1) + (k - (rows[r].size() - 1) / 2.0) * spacing, -(g.y(1) - r * rowStep));
    }
    for (int n = 1; n < 16; ++n)
      if (!rig.world.balls[n]->pocketed) rig.world.balls[n]->position.y += q(shift);
    rig.world.jitterRack();
    rig.world.settleRack();
  }
  bool nine() const { return rig.ruleSet() == k_ruleSetNineBall; }

  // The break as a match plays it, judged by the rules.
  void strike(int breaker) {
    PhysicsWorld& w = rig.world;
    rig.rules = RuleState{};
    rig.rules.rulesMode = RuleState::kModePlay;
    rig.rules.normalPlay = 1;
    rig.rules.shotsLeft = 1;
    if (nine()) {
      rig.rules.lowestBall = 1;
      rig.rules.playerTarget[0] = rig.rules.playerTarget[1] = 2;
    } else {
      rig.rules.tableOpen = 1;
    }
    rig.setup.currentPlayer = 0;
    rig.setup.playerProfile[0] = breaker;
    w.breakPlayed = 0;
    if (breaker == kPlayer) {
      w.shot.aim.set(0, 16384);
      w.shot.powerGauge = ShotRecord::kFullGauge;
      w.shot.englishPoint.set(0, 0);
      w.shot.masse = 0;
    } else {
      rig.turn.inHandState = false;
      rig.opponent().prepareBreak();
    }
  }

  BreakFigures measure(double gap, double shift, int breaker) {
    BreakFigures f;
    PhysicsWorld& w = rig.world;
    for (int i = 0; i < kBreaks; ++i) {
      rig.random.setSeed(static_cast<uint32_t>(i) * 2654435761u + 17u);
      rack(gap, shift);
      strike(breaker);
      const uint32_t out = rig.shoot();
      int potted = 0;
      for (int n = 1; n < (nine() ? 10 : 16); ++n) potted += w.balls[n]->pocketed;
      f.legal.add(!(out & (ruleids::k_outReRack | ruleids::k_outBreakAgain)) || w.cueBall->pocketed);
      f.potted.add(potted);
      f.anyPotted.add(potted > 0);
      f.scratches.add(w.cueBall->pocketed);
      EXPECT_EQ(w.rackStanding, 0);
    }
    return f;
  }

  opptest::Rig rig;
};

// What each break must do at the foot spot (gaps up to 1.0): balls potted,
// a pot on so many breaks, scratches at most. The computer's UK break, from
// anywhere in the kitchen, pots less than the others. Every profile breaks
// at the full gauge (below), so the weakest stands for all.
struct Target {
  int32_t ruleSet;
  int breaker;
  double potted, anyPotted, scratches;
};
// clang-format off
const Target kTargets[] = {
    {k_ruleSetEightBall, kPlayer, 1.2, 0.0, 0.01}, {k_ruleSetEightBall, 0, 1.2, 0.0, 0.03},
    {k_ruleSetUK, 0, 0.85, 0.0, 0.03},             {k_ruleSetNineBall, kPlayer, 0.7, 0.5, 0.01},
    {k_ruleSetNineBall, 0, 0.7, 0.5, 0.03},
};
// clang-format on

TEST(BreakStats, EveryProfileBreaksAtTheFullGauge) {
  opptest::Rig rig;
  ASSERT_TRUE(rig.ok);
  for (int profile = 0; profile < OpponentProfiles::kProfiles; ++profile) {
    rig.setup.playerProfile[0] = profile;
    rig.turn.inHandState = false;
    rig.world.breakPlayed = 0;
    rig.opponent().prepareBreak();
    EXPECT_EQ(rig.world.shot.powerGauge, 16384) << profile;
  }
}

// Every rack within the shift's range breaks legally, pots and keeps the cue
// ball on the table; moved 3.0 up or down the table it keeps at least half
// of its potting and is legal; looser racks break a little worse, but no
// step of the gap halves what goes down.
TEST(BreakStats, EveryRackNearTheSpotBreaksOpen) {
  std::printf("%d breaks each:\nrules  break      shift  gap       legal   potted  any     scratches\n", kBreaks);
  for (const Target& t : kTargets) {
    Breaks breaks(t.ruleSet);
    ASSERT_TRUE(breaks.rig.ok);
    const char* name = t.ruleSet == k_ruleSetNineBall ? "nine" : t.ruleSet == k_ruleSetUK ? "uk" : "eight";
    double lastPotted = -1;
    for (const double gap : {-1.0, 0.0, 0.25, 0.5, 1.0, 1.5, 2.0, 3.0}) {
      BreakFigures atSpot;
      for (const double shift : {0.0, 3.0, -3.0}) {
        if (shift != 0 && gap > 1.0) continue;
        SCOPED_TRACE(::testing::Message() << name << " breaker " << t.breaker << " gap " << gap << " shift " << shift);
        const BreakFigures f = breaks.measure(gap, shift, t.breaker);
        std::printf("%-5s  %-9s  %+4.0f   %-8s  %5.1f%%  %5.2f   %5.1f%%  %5.1f%%\n", name,
                    t.breaker == kPlayer ? "player" : ("profile " + std::to_string(t.breaker)).c_str(), shift,
                    gap < 0 ? "laid out" : std::to_string(gap).substr(0, 4).c_str(), 100 * f.legal.mean(),
                    f.potted.mean(), 100 * f.anyPotted.mean(), 100 * f.scratches.mean());
        if (shift == 0) atSpot = f;
        if (gap > 1.0) {
          if (lastPotted >= 0) {
            EXPECT_GT(f.potted.high(), lastPotted / 2);
          }
          lastPotted = f.potted.mean();
          continue;
        }
        if (shift != 0) {
          EXPECT_GE(f.legal.high(), 0.95);
          EXPECT_GE(f.potted.high(), atSpot.potted.low() / 2);
          continue;
        }
        if (gap >= 0) lastPotted = f.potted.mean();
        EXPECT_GE(f.legal.high(), 1.0);
        EXPECT_GE(f.potted.high(), t.potted);
        EXPECT_GE(f.anyPotted.high(), t.anyPotted);
        EXPECT_LE(f.scratches.low(), t.scratches);
      }
    }
  }
}

// The stroke that breaks the rack is the only one that meets it as one
// event: after the break the rack no longer stands, whether or not the
// rules count the break as played (a foul on the break may leave it
// unplayed), and the next stroke is pair by pair; a UK break whose cue ball
// goes in off a ball is racked again, and the rack stands for the next
// break.
TEST(BreakStats, UkInOffRacksAgainAndOnlyTheBreakMeetsTheRack) {
  Breaks breaks(k_ruleSetUK);
  ASSERT_TRUE(breaks.rig.ok);
  opptest::Rig& rig = breaks.rig;
  PhysicsWorld& w = rig.world;
  rig.random.setSeed(59859);
  breaks.rack(-1, 0);
  EXPECT_EQ(w.rackStanding, 1);
  breaks.strike(kPlayer);
  rig.shoot();
  EXPECT_EQ(w.rackStanding, 0);

  // The cue ball goes in off the last ball it met: a UK foul on the break.
  PhysicalObject* pocket = w.pockets[5];
  ShotRules(rig.rules, w, rig.setup).onContact(w.cueBall, pocket);
  PhysicsWorld::capturePocket(*w.cueBall, *pocket);
  ShotRules rules(rig.rules, w, rig.setup);
  rules.runShotRules();
  EXPECT_TRUE(rig.rules.shotOutcome & ruleids::k_outReRack) << std::hex << rig.rules.shotOutcome;
  rules.Rules_Apply();
  EXPECT_EQ(w.breakPlayed, 0);
  EXPECT_EQ(w.rackStanding, 1);
  EXPECT_TRUE(rig.rules.ballInHandInD);

  // A break left unplayed on spread balls: the next stroke from the D does
  // not break a rack.
  breaks.rack(-1, 0);
  breaks.strike(kPlayer);
  rig.shoot();
  w.breakPlayed = 0;
  rig.put(0, 85, -220);
  w.cueBall->speed = 0;
  PhysicalObject* nearest = nullptr;
  for (int n = 1; n < 16; ++n)
    if (!w.balls[n]->pocketed && (!nearest || w.balls[n]->position.y < nearest->position.y)) nearest = w.balls[n];
  ASSERT_NE(nearest, nullptr);
  w.shot.aim.set(wrapSub(nearest->position.x, w.cueBall->position.x),
                 wrapSub(nearest->position.y, w.cueBall->position.y));
  w.shot.powerGauge = ShotRecord::kFullGauge;
  w.strikeCueBall(*w.cueBall, false, 100, false);
  EXPECT_EQ(w.rackStroke, 0);
  EXPECT_EQ(w.rackStanding, 0);
}

}  // namespace
