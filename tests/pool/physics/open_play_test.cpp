// Contacts in open play (after the break) on the data set's table: a ball
// lying near the shot that the shot never touches changes nothing, at any
// gap, and every contact is the plain exchange of the normal components
// with a sixteenth of each ball's speed lost, however many contacts a
// stroke into touching balls takes.
#include <array>
#include <cmath>
#include <vector>

#include "TableFixture.h"
#include "tests/pool/WorldSetUp.h"

using pooltest::q;

namespace {

struct Played {
  std::vector<int64_t> balls;  // place and motion of every ball but the bystander, at rest
  std::vector<std::pair<int64_t, int64_t>> contacts;
  Q14 departure = 0;  // speed of the last ball of the shot's line as it left
};

class OpenPlay : public pooltest::TableWorld {
 protected:
  struct Line {
    const char* name;
    std::vector<std::array<double, 2>> balls;  // the cue ball first, then balls 1, 2, ...
    std::array<double, 2> bystander;           // the bystander's side of the last ball (unit vector)
    int beside;                                // the ball the bystander lies beside
  };

  // The line played straight up the table at speed 60 with no spin; with a
  // bystander (ball 9) the gap from the given ball; the state at rest.
  Played play(const Line& line, double gap) {
    clearBalls();
    for (size_t n = 0; n < line.balls.size(); ++n) put(static_cast<int>(n), line.balls[n][0], line.balls[n][1]);
    if (gap >= 0) {
      const auto& b = line.balls[line.beside];
      const double d = 9.0 + gap + 2.0 / 16384;
      put(9, b[0] + d * line.bystander[0], b[1] + d * line.bystander[1]);
    }
    world().setBreakPlayed(true);
    PhysicalObject& cue = *world().cueBall;
    cue.direction.set(0, 16384);
    cue.speed = q(60);
    recorder.contacts = 0;
    world().shot.clearEvents();
    Played p;
    const int last = static_cast<int>(line.balls.size()) - 1;
    for (int frame = 0; frame < 3000 && PhysicalObject::anyObjectMoving(world().ballList); ++frame) {
      worldSetUp(world()).movingMask = 0;
      world().physicsStepBalls(50);
      if (p.departure == 0) p.departure = world().balls[last]->speed;
    }
    const ShotRecord& s = world().shot;
    for (int i = 0; i < s.eventCount; ++i)
      p.contacts.push_back(
          {pooltest::objectId(world(), s.events[i].first), pooltest::objectId(world(), s.events[i].second)});
    for (int n = 0; n <= last; ++n) {
      const PhysicalObject& b = *world().balls[n];
      p.balls.insert(p.balls.end(), {b.position.x, b.position.y, b.speed, b.pocketed});
    }
    if (gap >= 0) {
      const PhysicalObject& by = *world().balls[9];
      EXPECT_EQ(by.speed, 0);
      const auto& b = line.balls[line.beside];
      const double d = 9.0 + gap + 2.0 / 16384;
      EXPECT_EQ(by.position.x, q(b[0] + d * line.bystander[0]));
    }
    return p;
  }
};

// The stun shot, the frozen combination and the three-ball line, each with
// a ball beside the shot's line from touching to 3.0 away: the same bits as
// alone, and the object ball leaves at 0.9375 of the speed that met it.
TEST_F(OpenPlay, ABystanderChangesNothing) {
  // clang-format off
  const Line lines[] = {
      {"stun shot", {{84.5, -230}, {84.5, -150}}, {1, 0}, 1},
      {"frozen combination", {{84.5, -230}, {84.5, -150}, {84.5, -141 + 2.0 / 16384}}, {-1, 0}, 2},
      {"three in a line", {{84.5, -230}, {84.5, -150}, {84.5, -141 + 2.0 / 16384}, {84.5, -132 + 4.0 / 16384}},
       {1, 0}, 1},
  };
  // clang-format on
  Q14 handedOn = 0;
  for (const Line& line : lines) {
    const Played alone = play(line, -1);
    const int last = static_cast<int>(line.balls.size()) - 1;
    size_t ballContacts = 0;
    for (const auto& c : alone.contacts) ballContacts += c.second >= 100 && c.second < 116;
    EXPECT_EQ(ballContacts, static_cast<size_t>(last)) << line.name;
    // A stun: the cue ball stops where it met the first ball.
    EXPECT_NEAR(alone.balls[1], q(-159.0), q(0.5)) << line.name;
    if (last == 1) {
      // The cue ball rolls 71.0 against a friction of 12.0 and meets the 1
      // at sqrt(60^2 - 24 * 71) = 43.54; the 1 takes 0.9375 of that.
      EXPECT_NEAR(alone.departure, q(0.9375 * 43.54), q(0.6)) << line.name;
    } else {
      // Each further frozen ball takes 0.9375 of what the one before would have.
      EXPECT_NEAR(static_cast<double>(alone.departure) / handedOn, 0.9375, 0.002) << line.name;
    }
    handedOn = alone.departure;
    for (const double gap : {0.0, 0.1, 0.25, 0.5, 1.0, 1.5, 1.99, 2.0, 2.01, 2.5, 3.0}) {
      SCOPED_TRACE(::testing::Message() << line.name << ", bystander " << gap << " away");
      const Played near = play(line, gap);
      EXPECT_EQ(near.balls, alone.balls);
      EXPECT_EQ(near.contacts, alone.contacts);
      EXPECT_EQ(near.departure, alone.departure);
    }
  }
}

// Frozen lines and touching triangles, the cue ball frozen to the first
// ball and struck at several speeds, before and after the break, over a
// frame: from one contact to the next the table loses only what the pair's
// response takes (after the break 1 - 0.9375^2 of the pair's energy, before
// it nothing) and at most what the cloth takes in a frame, however many
// contacts the frame needs; a line's far ball leaves with 0.9375 of the
// speed for every ball it went through.
TEST_F(OpenPlay, StrokesIntoTouchingBallsMeetPairByPair) {
  struct Energies final : PoolHooks {
    void onContact(PhysicalObject* a, PhysicalObject* b) override {
      if (b->type != PhysicalObject::kBall) return;
      double table = 0, speeds = 0;
      for (const PhysicalObject* o = list; o; o = o->next)
        if (!o->pocketed) {
          table += energy(*o);
          speeds += o->speed / 16384.0;
        }
      seen.push_back({table, energy(*a) + energy(*b), speeds});
    }
    static double energy(const PhysicalObject& o) { return (o.speed / 16384.0) * (o.speed / 16384.0); }
    const PhysicalObject* list = nullptr;
    // As each pair met: the table's energy, the pair's, the sum of speeds.
    std::vector<std::array<double, 3>> seen;
  };
  // The nearest step.
  auto grid = [](double v) { return std::round(v * 16384) / 16384; };
  const struct Shape {
    const char* name;
    int rows;  // balls in a line, or rows of a triangle
    bool line;
  } shapes[] = {{"line of 3", 3, true},
                {"line of 6", 6, true},
                {"triangle of 6", 3, false},
                {"triangle of 10", 4, false},
                {"triangle of 15", 5, false}};
  // Energy a unit of speed can lose to the cloth in a frame (50 time units, 192/16384 of speed each), twice over.
  const double cloth = 2 * 50 * 192.0 / 16384;
  for (const Shape& shape : shapes)
    for (const double speed : {40.0, 150.0, 247.0, 318.0})
      for (const double offset : {0.0, 1.5})
        for (const bool played : {false, true}) {
          if (shape.line && offset != 0) continue;
          SCOPED_TRACE(::testing::Message() << shape.name << " at " << speed << ", " << offset << " off centre, "
                                            << (played ? "after" : "before") << " the break");
          clearBalls();
          // Touching to the step, as balls at rest lie, some pairs a step into each other.
          const double apart = 9.0, row = apart * std::sqrt(3.0) / 2;
          int n = 1;
          for (int r = 0; r < shape.rows; ++r)
            for (int k = 0; k <= (shape.line ? 0 : r); ++k, ++n)
              put(n, grid(84.5 + (shape.line ? 0 : (k - r / 2.0) * apart)),
                  grid(-100 + r * (shape.line ? apart : row)));
          put(0, grid(84.5 + offset), grid(-100 - std::sqrt(apart * apart - offset * offset) - 1.0 / 16384));
          world().setBreakPlayed(played);
          PhysicalObject& cue = *world().cueBall;
          cue.direction.set(0, 16384);
          cue.speed = q(speed);
          Energies energies;
          energies.list = world().ballList;
          world().useHooks(&energies);
          worldSetUp(world()).movingMask = 0;
          world().physicsStepBalls(50);
          world().useHooks(&recorder);
          energies.onContact(world().cueBall, world().cueBall);  // the frame's end, as a contact of nothing
          energies.seen.back()[1] = 0;

          const double kept = played ? 0.9375 * 0.9375 : 1.0;
          const auto& seen = energies.seen;
          ASSERT_GE(seen.size(), static_cast<size_t>(n));
          for (size_t i = 0; i + 1 < seen.size(); ++i) {
            const double want = seen[i][0] - (1 - kept) * seen[i][1];
            const double cloths = cloth * seen[i][2];
            EXPECT_LE(seen[i + 1][0], want + 1e-4 * seen[i][0]) << "contact " << i + 1 << " of " << seen.size();
            EXPECT_GE(seen[i + 1][0], want - 5e-4 * seen[i][0] - cloths)
                << "contact " << i + 1 << " of " << seen.size();
          }
          EXPECT_EQ(world().contactCapHits, 0);
          if (shape.line) {
            const double far = world().balls[n - 1]->speed / 16384.0;
            EXPECT_NEAR(far, std::pow(played ? 0.9375 : 1.0, shape.rows) * speed, 0.005 * speed + 0.6);
            EXPECT_LE(cue.speed, q(0.1));
          }
        }
}

}  // namespace
