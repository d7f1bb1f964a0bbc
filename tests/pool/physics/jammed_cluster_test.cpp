// Strokes into jammed clusters on the data set's table: balls frozen to a
// rail, to the jaw points of a pocket's mouth and to each other, struck
// hard and soft from several sides, before the break (nothing lost between
// balls) and after it. No step comes near the contact cap, no frame ends
// with two balls overlapping, and a copy of the world plays each stroke to
// the same bits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "TableFixture.h"
#include "tests/pool/WorldSetUp.h"

using pooltest::q;

namespace {

constexpr double kRowStep = 7.794228634059948;  // rows of touching balls: 9 sqrt(3) / 2
constexpr int kMostContacts = 1000;             // in one step, against a cap of 65,536
constexpr double kApart = 9.0 - 1.0 / 1024;     // at every frame's end

struct Point {
  double x, y;
};

struct Jam {
  const char* name;
  std::vector<Point> balls;  // balls 1, 2, ...
  Point cue;
  std::vector<int> targets;  // balls the cue ball is sent at
};

// Balls touching in rows along the top rail: row r of n - r balls, 9 apart
// and half a ball on from the row before, rows stepping down the table; at
// most 15 balls.
std::vector<Point> rows(Point first, int n, int maxRows) {
  std::vector<Point> b;
  for (int r = 0; r < maxRows && r < n; ++r)
    for (int k = 0; k < n - r && b.size() < 15; ++k) b.push_back({first.x + 9.0 * k + 4.5 * r, first.y - kRowStep * r});
  return b;
}

// The same along the right rail (x 147.5), rows stepping to the left.
std::vector<Point> columns(Point first, int n) {
  std::vector<Point> b;
  for (int r = 0; r < n; ++r)
    for (int k = 0; k < n - r; ++k) b.push_back({first.x - kRowStep * r, first.y - 9.0 * k - 4.5 * r});
  return b;
}

std::vector<Jam> jams() {
  const double mouth = std::sqrt(4.5 * 4.5 - 3.5 * 3.5);  // off the side pocket's jaws, touching both
  const double x0 = 17.0 + mouth;
  // clang-format off
  return {
      {"two rows on the top rail", rows({51, -24.5}, 10, 2), {88.85, -44.3}, {15, 12, 4}},
      {"a triangle in the top left corner", rows({29.5, -24.5}, 5, 5), {28.0, -60.4}, {15, 13, 10, 3}},
      {"a triangle along the top rail", rows({49, -24.5}, 6, 3), {68.0, -60.0}, {15, 13, 3}},
      {"a side pocket's mouth",
       {{x0, -146.5}, {x0, -155.5}, {x0 + kRowStep, -160}, {x0 + kRowStep, -151}, {x0 + kRowStep, -142},
        {x0 + 2 * kRowStep, -155.5}, {x0 + 2 * kRowStep, -146.5}, {x0 + 2 * kRowStep, -137.5},
        {x0 + 3 * kRowStep, -160}},
       {89.0, -167.7}, {9, 6, 7, 4}},
      {"a triangle on the right rail", columns({147.5, -150.7}, 4), {101.3, -190.6}, {7, 4, 8, 10}},
      {"a gap to the top rail a hair too narrow", {{90, -33.4995}, {120, -24.5}}, {60, -24.5}, {2}},
      {"a tilted triangle on the top rail",
       {{137.756226, -24.500061}, {130.126160, -29.273254}, {138.074890, -33.494507}, {122.496033, -34.046448},
        {130.444763, -38.267700}, {138.393555, -42.488953}, {114.865967, -38.819580}, {122.814697, -43.040894},
        {130.763428, -47.262146}, {138.712158, -51.483398}},
       {109.567566, -88.326904}, {10, 9, 8}},
  };
  // clang-format on
}

class JammedClusters : public pooltest::TableWorld {
 protected:
  struct Played {
    int64_t mostContacts = 0;  // in one step
    int32_t capHits = 0;
    double closest = 1e9;       // two balls, at a frame's end
    std::vector<int64_t> rest;  // every ball's place and state at rest
  };

  bool onCloth(const PhysicalObject& b) const { return !b.pocketed && b.airTime == 0; }

  void measure(const PhysicsWorld& pw, Played& p) const {
    for (const PhysicalObject* a = pw.ballList; a; a = a->next) {
      if (!onCloth(*a)) continue;
      const double ax = a->position.x / 16384.0, ay = a->position.y / 16384.0;
      for (const PhysicalObject* b = a->next; b; b = b->next)
        if (onCloth(*b))
          p.closest = std::fmin(p.closest, std::hypot(ax - b->position.x / 16384.0, ay - b->position.y / 16384.0));
    }
  }

  // The stroke set up on pw played to rest, the contacts of each step
  // counted when asked.
  Played play(PhysicsWorld& pw, bool counted) {
    Played p;
    const int32_t caps = pw.contactCapHits;
    for (int frame = 0; frame < 3000 && PhysicalObject::anyObjectMoving(pw.ballList); ++frame) {
      recorder.contacts = 0;
      worldSetUp(pw).movingMask = 0;
      pw.physicsStepBalls(50);
      if (counted) p.mostContacts = std::max(p.mostContacts, recorder.contacts);
      measure(pw, p);
    }
    p.capHits = pw.contactCapHits - caps;
    for (const PhysicalObject* b = pw.ballList; b; b = b->next)
      p.rest.insert(p.rest.end(), {b->position.x, b->position.y, b->pocketed, b->speed});
    return p;
  }

  // The balls of jam, and the cue ball sent at ball target, off its centre
  // by off, at speed.
  void setUp(const Jam& jam, int target, double off, double speed, bool breakPlayed) {
    clearBalls();
    for (size_t n = 0; n < jam.balls.size(); ++n) put(static_cast<int>(n) + 1, jam.balls[n].x, jam.balls[n].y);
    put(0, jam.cue.x, jam.cue.y);
    const Point& t = jam.balls[target - 1];
    const double dx = t.x - jam.cue.x, dy = t.y - jam.cue.y, len = std::hypot(dx, dy);
    const double ux = (dx - off * dy / len) / std::hypot(len, off), uy = (dy + off * dx / len) / std::hypot(len, off);
    PhysicalObject& c = *world().cueBall;
    c.direction.set(q(ux), q(uy));
    c.speed = q(speed);
    world().setBreakPlayed(breakPlayed);
  }
};

TEST_F(JammedClusters, StepsStayBoundedAndBallsApart) {
  for (const Jam& jam : jams()) {
    SCOPED_TRACE(jam.name);
    Played worst;
    int strokes = 0;
    for (int target : jam.targets)
      for (double off : {-3.0, 0.0, 2.0})
        for (double speed : {320.0, 150.0, 40.0})
          for (bool breakPlayed : {false, true}) {
            setUp(jam, target, off, speed, breakPlayed);
            for (const PhysicalObject* b = world().ballList; b; b = b->next) {
              const double x = b->position.x / 16384.0, y = b->position.y / 16384.0;
              ASSERT_TRUE(b->pocketed || (insideOutline(x, y) && outlineDistance(x, y) > 4.499 && !nearPocket(*b)))
                  << "ball " << b->identity << " at " << x << ", " << y;
            }
            ASSERT_FALSE(world().isBallPlacementBlocked(*world().cueBall));
            PhysicsWorld copy(world());
            copy.hooks = nullptr;
            const Played p = play(world(), true);
            EXPECT_EQ(play(copy, false).rest, p.rest) << "ball " << target << " off " << off << " at " << speed;
            worst.mostContacts = std::max(worst.mostContacts, p.mostContacts);
            worst.capHits += p.capHits;
            worst.closest = std::fmin(worst.closest, p.closest);
            ++strokes;
          }
    std::printf("%-40s %3d strokes: most contacts in a step %lld, cap hits %d, closest at a frame's end %.5f\n",
                jam.name, strokes, static_cast<long long>(worst.mostContacts), worst.capHits, worst.closest);
    EXPECT_EQ(worst.capHits, 0);
    EXPECT_LE(worst.mostContacts, kMostContacts);
    EXPECT_GE(worst.closest, kApart);
  }
}

}  // namespace
