// Full-power breaks over seeded rack shifts, in both rack shapes: the
// player's (the cue ball where the hand starts, aimed straight up the table
// at the full gauge) and the computer's as its weakest and strongest
// profiles make them (the cue ball on the profile's break spot, the opponent's
// own aim and gauge). How many are legal (a ball potted, or four balls at a
// cushion), how many balls go down, how often at least one does, how many
// object balls stay within a ball's width of their rack place, and how often
// the cue ball goes down. The racks are the data set's, and racks on the
// same foot spot whose neighbours all lie the same gap apart: within the
// shift's range (up to 1.0) every gap breaks well; looser racks may break
// worse, but no step of the gap halves what goes down.
#include <cmath>
#include <cstdio>

#include "opponent/OpponentRig.h"
#include "tests/ScaledDown.h"

using pooltest::q;

namespace {

#if defined(KV_SCALED_DOWN)
constexpr int kBreaks = 50;
#else
constexpr int kBreaks = 500;
#endif

struct BreakFigures {
  double legal = 0, potted = 0, anyPotted = 0, nearPlace = 0, scratches = 0;
};

// Ball numbers of the rows, apex first.
const std::vector<std::vector<int>> kTriangle = {{1}, {9, 2}, {10, 8, 3}, {11, 4, 12, 5}, {6, 13, 7, 14, 15}};
const std::vector<std::vector<int>> kDiamond = {{1}, {2, 3}, {4, 9, 5}, {6, 7}, {8}};

constexpr int kPlayer = -1;  // a spot: the player, or a computer profile

struct Breaks {
  explicit Breaks(int32_t ruleSet) : rig(ruleSet) {
    hooks.railed = &railed;
    rig.world.hooks = &hooks;
  }

  struct Hooks final : PoolHooks {
    void onContact(PhysicalObject* a, PhysicalObject* b) override {
      const uint32_t t = b ? b->type : 0;
      if (a && (t == PhysicalObject::kLine || t == PhysicalObject::kJaw)) *railed |= 1u << a->identity;
    }
    uint32_t* railed = nullptr;
  } hooks;

  // The rack of the data set (gap < 0), or its rows with every neighbour the
  // gap apart, the apex where the data set has it; then the frame's shift.
  void rack(double gap) {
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
    rig.world.jitterRack();
    rig.world.settleRack();
  }
  bool nine() const { return rig.ruleSet() == MatchSetup::kNineBall; }

  // The break from a spot: the player's, or the computer's prepareBreak on
  // the profile's spot as the turn flow places it.
  void strike(int spot) {
    PhysicsWorld& w = rig.world;
    PhysicalObject& cue = *w.cueBall;
    if (spot == kPlayer) {
      rig.put(0, 86, -202);
      w.shot.aim.set(0, 16384);
      w.shot.powerGauge = 17384;
      w.shot.englishPoint.set(0, 0);
      w.shot.masse = 0;
    } else {
      rig.setup.playerProfile[0] = spot;
      rig.setup.currentPlayer = 0;
      cue.position.set(rig.ai.profiles.value(spot, 9), rig.ai.profiles.value(spot, 10));
      cue.pocketed = cue.hidden = 0;
      rig.turn.inHandState = true;
      rig.opponent().prepareBreak();
    }
    w.breakPlayed = 0;
    w.strikeCueBall(cue, false, 100, false);
  }

  BreakFigures measure(double gap, int spot) {
    BreakFigures f;
    PhysicsWorld& w = rig.world;
    for (int i = 0; i < kBreaks; ++i) {
      rig.random.setSeed(static_cast<uint32_t>(i) * 2654435761u + 17u);
      rack(gap);
      Vector2 place[16];
      for (int n = 0; n < 16; ++n) place[n] = w.balls[n]->position;
      strike(spot);
      railed = 0;
      for (int frame = 0; frame < 3000 && PhysicalObject::anyObjectMoving(w.ballList); ++frame) {
        w.movingMask = 0;
        w.physicsStepBalls(50);
      }
      int near = 0, potted = 0, railedBalls = 0;
      for (int n = 1; n < (nine() ? 10 : 16); ++n) {
        const PhysicalObject& b = *w.balls[n];
        if (b.pocketed) {
          ++potted;
          continue;
        }
        near += std::hypot((b.position.x - place[n].x) / 16384.0, (b.position.y - place[n].y) / 16384.0) < 9.0;
      }
      for (int n = 0; n < 16; ++n) railedBalls += (railed >> n) & 1u;
      f.legal += potted > 0 || railedBalls >= 4;
      f.potted += potted;
      f.anyPotted += potted > 0;
      f.nearPlace += near;
      f.scratches += w.cueBall->pocketed;
    }
    for (double* v : {&f.legal, &f.potted, &f.anyPotted, &f.nearPlace, &f.scratches}) *v /= kBreaks;
    return f;
  }

  opptest::Rig rig;
  uint32_t railed = 0;
};

// Every rack, at every gap, from every spot. Within the shift's range the
// breaks are legal, the rack spreads, the cue ball seldom goes down, and
// balls go down: in eight-ball more than one a break, in nine-ball most
// breaks pot one. Beyond it no step of the gap halves the potting.
TEST(BreakStats, EveryGapBreaksTheRackOpen) {
  std::printf("%d breaks each:\nrack   gap       spot         legal  potted  any     near  scratches\n", kBreaks);
  for (const int32_t ruleSet : {MatchSetup::kEightBall, MatchSetup::kNineBall}) {
    Breaks breaks(ruleSet);
    ASSERT_TRUE(breaks.rig.ok);
    const bool eight = ruleSet == MatchSetup::kEightBall;
    for (const int spot : {kPlayer, 0, opptest::Rig::kStrongest}) {
      double lastPotted = -1;
      for (const double gap : {-1.0, 0.0, 0.25, 0.5, 1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(::testing::Message()
                     << (eight ? "eight-ball " : "nine-ball ") << "gap " << gap << " spot " << spot);
        const BreakFigures f = breaks.measure(gap, spot);
        char gapText[16], spotText[16];
        std::snprintf(gapText, sizeof gapText, gap < 0 ? "laid out" : "%.2f", gap);
        std::snprintf(spotText, sizeof spotText, spot == kPlayer ? "player" : "profile %d", spot);
        std::printf("%-5s  %-8s  %-10s  %5.1f%%  %5.2f  %5.1f%%  %5.2f   %5.1f%%\n", eight ? "eight" : "nine", gapText,
                    spotText, 100 * f.legal, f.potted, 100 * f.anyPotted, f.nearPlace, 100 * f.scratches);
        if (kBreaks < 500) continue;
        if (lastPotted >= 0) {
          EXPECT_GT(f.potted, lastPotted / 2);
        }
        lastPotted = gap >= 0 ? f.potted : -1;
        if (gap > 1.0) continue;
        EXPECT_GE(f.legal, 0.95);
        EXPECT_LE(f.scratches, 0.08);
        EXPECT_LE(f.nearPlace, eight ? 3.0 : 1.8);
        EXPECT_GE(f.potted, eight ? 1.2 : 0.7);
        if (!eight) {
          EXPECT_GE(f.anyPotted, 0.5);
        }
      }
    }
  }
}

}  // namespace
