// Seeded breaks as a match plays them, in the three rule sets: the player's
// (the cue ball where the rack leaves it, straight up the table) and the
// computer's (from the hand's start, under UK rules from its break spot,
// aimed at the point left of the foot spot). Rows: the rack as laid out,
// racks whose neighbours all lie one gap apart, and the laid-out rack moved
// 3 units up and down the table, each with the frame's own random shift.
// What a player meets: how varied the outcomes are (the balls potted and
// their pockets), how much goes down, how often the cue ball does and how
// often the rules refuse the break; that potting rises with power; and what
// the rules do when the money ball drops on the break.
//
// The computer's break is a cut (its aim passes 2.5 left of the apex), and
// its cue ball often comes off the rack towards the left side pocket; the
// constructed racks pot less than the laid-out one. Where those fall short
// of what the laid-out rack does for the player, the bounds say so by name.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "opponent/OpponentRig.h"
#include "tests/ScaledDown.h"

using pooltest::q;

namespace {

#if defined(KV_SCALED_DOWN)
constexpr int kBreaks = 40;
#else
constexpr int kBreaks = 150;
#endif
// Each step of the gauge takes fewer: the same racks at every step.
constexpr int kPowerBreaks = kBreaks * 2 / 3;

constexpr int kPlayer = -1;

// Ball numbers of the rows of a constructed rack, apex first.
const std::vector<std::vector<int>> kTriangle = {{1}, {9, 2}, {10, 8, 3}, {11, 4, 12, 5}, {6, 13, 7, 14, 15}};
const std::vector<std::vector<int>> kDiamond = {{1}, {2, 3}, {4, 9, 5}, {6, 7}, {8}};

struct Row {
  const char* name;
  double gap;    // < 0: the rack as laid out
  double shift;  // up the table
};
const Row kRows[] = {{"laid out", -1, 0}, {"gap 0", 0, 0}, {"gap 0.25", 0.25, 0}, {"gap 0.5", 0.5, 0},
                     {"gap 1", 1, 0},     {"up 3", -1, 3}, {"down 3", -1, -3}};

struct Figures {
  int breaks = 0, anyPot = 0, three = 0, scratches = 0, refused = 0, moneyBall = 0, topPot = 0;
  double potted = 0;
  std::map<std::vector<int>, int> outcomes;
  uint32_t pockets = 0;
  double rate(int count) const { return static_cast<double>(count) / breaks; }
  double meanPotted() const { return potted / breaks; }
  int distinct() const { return static_cast<int>(outcomes.size()); }
  int pocketsUsed() const { return __builtin_popcount(pockets); }
};

// A rate's allowance at kBreaks: 2.5 standard errors of the target.
double slack(double target) { return 2.5 * std::sqrt(target * (1 - target) / kBreaks) + 1.0 / kBreaks; }

struct Breaks {
  explicit Breaks(int32_t ruleSet) : rig(ruleSet) {}
  bool nine() const { return rig.ruleSet() == k_ruleSetNineBall; }
  PhysicsWorld& world() { return rig.world; }

  void rack(const Row& row, uint32_t seed) {
    const TableLayoutGroup& g = rig.layout.groups[nine() ? TableLayout::kNineBallRack : TableLayout::kEightBallRack];
    rig.random.setSeed(seed);
    rig.clearBalls();
    world().placeBalls(g);
    if (row.gap >= 0) {
      const double spacing = 9.0 + row.gap + 2.0 / 16384, rowStep = spacing * std::sqrt(3.0) / 2;
      const auto& rows = nine() ? kDiamond : kTriangle;
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < rows[r].size(); ++k) {
          PhysicalObject* b = world().balls[rows[r][k]];
          b->position.set(q(g.x(1) + (k - (rows[r].size() - 1) / 2.0) * spacing), q(-(g.y(1) - r * rowStep)));
          b->pointA = b->position;
        }
    }
    for (int n = 1; n < PhysicsWorld::kBallSlots; ++n) {
      PhysicalObject* b = world().balls[n];
      if (b->pocketed) continue;
      b->position.y = wrapAdd(b->position.y, q(row.shift));
      b->pointA = b->position;
    }
    world().jitterRack();
    world().settleRack();
  }

  // The break as a match plays it, judged by the rules; the outcome word.
  uint32_t strike(int breaker, Q14 gauge) {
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
    world().setBreakPlayed(false);
    if (breaker == kPlayer) {
      world().shot.setAim(0, kQ14One);
      world().shot.setGauge(gauge);
      world().shot.setEnglishPoint(0, 0);
      world().shot.setMasse(false);
    } else {
      rig.turn.inHandState = false;
      rig.opponent().prepareBreak();
    }
    return rig.shoot();
  }

  Figures measure(const Row& row, int breaker, Q14 gauge = ShotRecord::kFullGauge, uint32_t seeds = 17,
                  int breaks = kBreaks) {
    Figures f;
    for (int i = 0; i < breaks; ++i) {
      rack(row, static_cast<uint32_t>(i) * 2654435761u + seeds);
      const int capsBefore = world().contactCapHits;
      const uint32_t out = strike(breaker, gauge);
      EXPECT_EQ(world().contactCapHits, capsBefore);
      EXPECT_EQ(world().rackStanding, 0);
      std::vector<int> outcome;
      for (int n = 1; n < (nine() ? 10 : 16); ++n) {
        const PhysicalObject* b = world().balls[n];
        for (int p = 0; p < 6 && b->pocketed; ++p)
          if (b->pocket == world().pockets[p]) {
            outcome.push_back(n * 8 + p);
            f.pockets |= 1u << p;
          }
      }
      const int potted = static_cast<int>(outcome.size());
      ++f.outcomes[outcome];
      f.potted += potted;
      f.anyPot += potted > 0;
      f.three += potted >= 3;
      f.scratches += world().cueBall->pocketed;
      f.moneyBall += world().balls[nine() ? 9 : 8]->pocketed;
      using namespace ruleids;
      f.refused += (out & (k_outReRack | k_outBreakAgain | k_outFoul | k_outUkFoul | k_outCueFoul)) != 0;
      ++f.breaks;
    }
    for (const auto& [outcome, count] : f.outcomes)
      if (!outcome.empty()) f.topPot = std::max(f.topPot, count);
    return f;
  }

  opptest::Rig rig;
};

struct RuleSet {
  int32_t ruleSet;
  const char* name;
  double potted, anyPot;  // the laid-out rack's, for the player
};
const RuleSet kRuleSets[] = {{k_ruleSetEightBall, "eight-ball", 0.9, 0.65},
                             {k_ruleSetUK, "UK eight-ball", 0.9, 0.65},
                             {k_ruleSetNineBall, "nine-ball", 0.7, 0.55}};

// Every row, both breakers: varied, potting, fair, and bounded.
TEST(BreakTable, EveryRowBreaksVariedAndFair) {
  std::printf("%d breaks a row\n%-14s %-8s %-9s potted  a pot  3+     outcomes  top    pockets  scratch  refused\n",
              kBreaks, "rules", "breaker", "rack");
  for (const RuleSet& set : kRuleSets) {
    Breaks b(set.ruleSet);
    ASSERT_TRUE(b.rig.ok);
    const bool nine = set.ruleSet == k_ruleSetNineBall, uk = set.ruleSet == k_ruleSetUK;
    for (const Row& row : kRows)
      for (const int breaker : {kPlayer, 0}) {
        SCOPED_TRACE(::testing::Message() << set.name << ", " << row.name << ", breaker " << breaker);
        const Figures f = b.measure(row, breaker);
        std::printf("%-14s %-8s %-9s %5.2f  %4.0f%%  %4.1f%%  %4d  %5.1f%%  %4d   %5.1f%%  %5.1f%%\n", set.name,
                    breaker == kPlayer ? "player" : "computer", row.name, f.meanPotted(), 100 * f.rate(f.anyPot),
                    100 * f.rate(f.three), f.distinct(), 100 * f.rate(f.topPot), f.pocketsUsed(),
                    100 * f.rate(f.scratches), 100 * f.rate(f.refused));
        const bool player = breaker == kPlayer, laid = row.gap < 0 && row.shift == 0;
        // Varied: many outcomes, none that pots common, pots all round.
        EXPECT_GE(f.distinct(), kBreaks * 3 / 40);
        EXPECT_LE(f.rate(f.topPot), (row.shift < 0 ? 0.35 : 0.30) + slack(0.3));
        EXPECT_GE(f.pocketsUsed(), kBreaks >= 100 ? 3 : 2);
        if (!nine) {
          EXPECT_GE(f.rate(f.three), laid ? 0.01 - slack(0.01) : 0.0);
        }
        // Potting: the laid-out rack at the targets for the player, the
        // computer's cut a little below them; a moved rack keeps most.
        if (laid) {
          const double cut = player ? 0 : nine ? 0.08 : 0.05;
          EXPECT_GE(f.meanPotted(), set.potted - cut - 3.0 / std::sqrt(kBreaks));
          EXPECT_GE(f.rate(f.anyPot), set.anyPot - 2 * cut - slack(set.anyPot));
        } else if (row.shift != 0) {
          EXPECT_GE(f.meanPotted(), 0.55 - 3.0 / std::sqrt(kBreaks));
          EXPECT_GE(f.rate(f.anyPot), 0.45 - (player ? 0 : 0.05) - slack(0.45));
        }
        // Fair: the player's cue ball stays up; the computer's cut goes in
        // off the rack more often, and its UK breaks leave too few balls
        // below the middle more often.
        EXPECT_LE(f.rate(f.scratches), (player ? 0.03 : laid ? 0.04 : 0.11) + slack(0.03));
        EXPECT_LE(f.rate(f.refused), (uk && !player ? 0.22 : 0.10) + slack(0.1));
      }
  }
}

// Potting rises with the gauge, with no fall on the way up and no cliff at
// soft breaks: 70% keeps most of full power's.
TEST(BreakTable, PottingRisesWithPower) {
  for (const RuleSet& set : kRuleSets) {
    if (set.ruleSet == k_ruleSetUK) continue;  // the player's break is eight-ball's
    SCOPED_TRACE(set.name);
    Breaks b(set.ruleSet);
    ASSERT_TRUE(b.rig.ok);
    double below = -1, full = 0, seventy = 0;
    for (int percent = 50; percent <= 100; percent += 5) {
      const Q14 gauge = static_cast<Q14>(int64_t{ShotRecord::kFullGauge} * percent / 100);
      const double potted = b.measure(kRows[0], kPlayer, gauge, 17, kPowerBreaks).meanPotted();
      if (below >= 0) {
        EXPECT_GE(potted, below - 0.05 - 1.0 / std::sqrt(kPowerBreaks)) << percent;
      }
      below = potted;
      if (percent == 70) seventy = potted;
      full = potted;
    }
    EXPECT_GE(seventy, 0.7 * full - 1.0 / std::sqrt(kPowerBreaks));
  }
}

// The spread comes from the rack and its shift, not from the seeds chosen:
// other seeds give as many outcomes and as much potting.
TEST(BreakTable, OtherSeedsBreakAlike) {
  Breaks b(k_ruleSetEightBall);
  ASSERT_TRUE(b.rig.ok);
  const Figures one = b.measure(kRows[0], kPlayer, ShotRecord::kFullGauge, 17);
  const Figures other = b.measure(kRows[0], kPlayer, ShotRecord::kFullGauge, 0x9e3779b9u);
  EXPECT_NEAR(other.meanPotted(), one.meanPotted(), 4.0 / std::sqrt(kBreaks));
  EXPECT_NEAR(other.rate(other.anyPot), one.rate(one.anyPot), 2 * slack(0.7));
  EXPECT_NEAR(other.distinct(), one.distinct(), one.distinct() / 3.0);
}

// The money ball down on the break: the black re-racks (in eight-ball the
// other player breaks, under UK rules the same one), the nine wins.
TEST(BreakTable, MoneyBallOnTheBreak) {
  const struct {
    int32_t ruleSet;
    uint32_t outcome;
    int current;  // who breaks next, or wins
  } cases[] = {{k_ruleSetEightBall, ruleids::k_outReRack | ruleids::k_outTurnPasses, 1},
               {k_ruleSetUK, ruleids::k_outReRack, 0},
               {k_ruleSetNineBall, ruleids::k_outWin, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ruleSet);
    Breaks b(c.ruleSet);
    ASSERT_TRUE(b.rig.ok);
    const int money = c.ruleSet == k_ruleSetNineBall ? 9 : 8;
    bool found = false;
    for (uint32_t seed = 1; seed < 2000 && !found; ++seed) {
      b.rack(kRows[0], seed);
      // The black racked on a back corner, where balls drop most.
      if (money == 8) std::swap(b.world().balls[8]->position, b.world().balls[6]->position);
      const uint32_t out = b.strike(kPlayer, ShotRecord::kFullGauge);
      if (!b.world().balls[money]->pocketed || b.world().cueBall->pocketed) continue;
      found = true;
      EXPECT_EQ(out & c.outcome, c.outcome) << std::hex << out;
      ShotRules(b.rig.rules, b.world(), b.rig.setup).Rules_Apply();
      if (c.outcome & ruleids::k_outWin) {
        EXPECT_EQ(b.rig.rules.winner, c.current);
      } else {
        EXPECT_EQ(b.rig.setup.currentPlayer, c.current);
        EXPECT_EQ(b.world().breakPlayed, 0);
      }
    }
    EXPECT_TRUE(found) << "no break of the first 2000 seeds drops the money ball";
  }
}

// The stroke that breaks the rack is the only one that meets it as one
// event: after the break the rack no longer stands, whether or not the rules
// count the break as played, and the next stroke is pair by pair; a UK break
// whose cue ball goes in off a ball is racked again, and the rack stands for
// the next break.
TEST(BreakTable, UkInOffRacksAgainAndOnlyTheBreakMeetsTheRack) {
  Breaks b(k_ruleSetUK);
  ASSERT_TRUE(b.rig.ok);
  PhysicsWorld& w = b.world();
  b.rack(kRows[0], 59859);
  EXPECT_EQ(w.rackStanding, 1);
  b.strike(kPlayer, ShotRecord::kFullGauge);
  EXPECT_EQ(w.rackStanding, 0);

  // The cue ball goes in off the last ball it met: a UK foul on the break.
  PhysicalObject* pocket = w.pockets[5];
  ShotRules(b.rig.rules, w, b.rig.setup).onContact(w.cueBall, pocket);
  PhysicsWorld::capturePocket(*w.cueBall, *pocket);
  ShotRules rules(b.rig.rules, w, b.rig.setup);
  rules.runShotRules();
  EXPECT_TRUE(b.rig.rules.shotOutcome & ruleids::k_outReRack) << std::hex << b.rig.rules.shotOutcome;
  rules.Rules_Apply();
  EXPECT_EQ(w.breakPlayed, 0);
  EXPECT_EQ(w.rackStanding, 1);
  EXPECT_TRUE(b.rig.rules.ballInHandInD);

  // A break left unplayed on spread balls: the next stroke from the D does
  // not break a rack.
  b.rack(kRows[0], 59859);
  b.strike(kPlayer, ShotRecord::kFullGauge);
  w.setBreakPlayed(false);
  b.rig.put(0, 85, -220);
  w.cueBall->speed = 0;
  w.shot.setAim(0, kQ14One);
  w.strikeCueBall(*w.cueBall, false, 100, false);
  EXPECT_EQ(w.rackStroke, 0);
  EXPECT_EQ(w.rackStanding, 0);
}

// Every profile breaks at the full gauge.
TEST(BreakTable, EveryProfileBreaksAtTheFullGauge) {
  opptest::Rig rig;
  ASSERT_TRUE(rig.ok);
  for (int profile = 0; profile < OpponentProfiles::kProfiles; ++profile) {
    rig.setup.playerProfile[0] = profile;
    rig.turn.inHandState = false;
    rig.world.setBreakPlayed(false);
    rig.opponent().prepareBreak();
    EXPECT_EQ(rig.world.shot.powerGauge, kQ14One) << profile;
  }
}

}  // namespace
