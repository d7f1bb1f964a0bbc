// The search on the data set's table: zone-mask rows, the same earliest
// contact with and without the zone mask and the interior cut, and the
// quick search against the search object by object.
#include "TableFixture.h"

using pooltest::q;

namespace {

using Search = pooltest::TableWorld;

TEST_F(Search, ZoneMaskRows) {
  // Jaws 0 and 1 at x 30 and 139; jaws 2-5 at y -33, -143, -159, -269.
  struct Row {
    double x, y, dx, dy;
    uint32_t want;
  } rows[] = {
      {100, -270, -1, 1, 0xf81e78u & 0xfffdffu}, {136, -270, -1, 1, 0xfffe7fu & 0xfffdffu},
      {40, -270, 1, 1, 0x07e3c7u & 0xfffdffu},   {33, -270, 1, 1, 0xfff3ffu & 0xfffdffu},
      {40, -200, 1, -1, 0x07e3c7u & 0x1e070cu},  {40, -150, 1, -1, 0x07e3c7u & 0x3f071eu},
      {40, -100, 1, -1, 0x07e3c7u & 0x7f8f9eu},  {40, -30, 1, -1, 0x07e3c7u & 0xffffbfu},
      {40, -100, 1, 1, 0x07e3c7u & 0x8078e1u},   {40, -150, 1, 1, 0x07e3c7u & 0xc0f8f3u},
      {40, -200, 1, 1, 0x07e3c7u & 0xe1fdf3u},   {40, -270, 1, 0, 0x07e3c7u & 0xfffdffu},
  };
  for (const Row& r : rows)
    EXPECT_EQ(world().zoneMask(Vector2(q(r.x), q(r.y)), Vector2(q(r.dx), q(r.dy))), r.want)
        << r.x << " " << r.y << " " << r.dx << " " << r.dy;
}

TEST_F(Search, MaskAndInteriorCutChangeNothing) {
  pooltest::Draws d(2024);
  const int kStates = 100000;
  int contacts = 0, cushions = 0;
  for (int i = 0; i < kStates; ++i) {
    clearBalls();
    const int n = 1 + d.below(16);
    for (int b = 0; b < n; ++b) {
      if (!putRandom(b, d, true)) continue;
      PhysicalObject* o = world().balls[b];
      if (d.below(4) == 0) continue;  // at rest
      const int32_t units = d.below(4096);
      o->direction.set(cosQ14(units), sinQ14(units));
      o->speed = d.below(q(500.0));
      if (d.below(3) == 0) o->spin.set(d.below(q(200.0)) - q(100.0), d.below(q(200.0)) - q(100.0));
    }
    const int32_t T = 1 + d.below(50);
    int32_t got[2];
    PhysicalObject* pair[2][2];
    for (int off = 0; off < 2; ++off) {
      world().zoneMaskOn = world().interiorCut = static_cast<uint8_t>(off == 0);
      for (PhysicalObject* o = world().ballList; o; o = o->next) o->advanced = 1;
      got[off] = world().findEarliestContact(world().ballList, T, true, true, false);
      pair[off][0] = world().currentPair[0];
      pair[off][1] = world().currentPair[1];
    }
    ASSERT_EQ(got[0], got[1]) << "state " << i;
    if (got[0] == PhysicsWorld::kNoContact) continue;
    ASSERT_EQ(pair[0][0], pair[1][0]) << "state " << i;
    ASSERT_EQ(pair[0][1], pair[1][1]) << "state " << i;
    ++contacts;
    cushions += pair[0][1]->type != PhysicalObject::kBall;
  }
  EXPECT_GT(contacts, kStates / 10);
  EXPECT_GT(cushions, kStates / 20);
}

}  // namespace

namespace {

// The quick search against the search object by object, on random states
// in every mode: prepared or not, collecting into a list that already holds
// contacts (a full one too) with or without a group, touching balls that
// meet at once, balls in the air and out of play. The same result, pair,
// list, masks and steps, bit for bit.
TEST_F(Search, QuickSearchMatchesTheFullSearch) {
  world().hooks = nullptr;
  pooltest::Draws d(4711);
  const int kStates = 30000;
  int contacts = 0, atOnce = 0, collected = 0;
  for (int i = 0; i < kStates; ++i) {
    clearBalls();
    const int n = 1 + d.below(16);
    for (int b = 0; b < n; ++b) {
      const PhysicalObject* prev = b > 0 ? world().balls[b - 1] : nullptr;
      if (prev && !prev->pocketed && d.below(4) == 0) {
        // Touching the ball before, give or take a hair.
        const double a = d.range(0, 6.283), r = d.range(8.998, 9.002);
        put(b, prev->position.x / 16384.0 + r * std::cos(a), prev->position.y / 16384.0 + r * std::sin(a));
      } else if (!putRandom(b, d, true)) {
        continue;
      }
      PhysicalObject* o = world().balls[b];
      const int kind = d.below(12);
      if (kind == 0) {
        o->pocketed = 1;
        o->hidden = static_cast<uint8_t>(d.below(2));
        continue;
      }
      if (kind == 1) o->airTime = 1 + d.below(40);
      if (kind >= 2 && kind <= 4) continue;  // at rest
      const int32_t units = d.below(4096);
      o->direction.set(cosQ14(units), sinQ14(units));
      o->speed = d.below(q(500.0));
      if (d.below(3) == 0) o->spin.set(d.below(q(200.0)) - q(100.0), d.below(q(200.0)) - q(100.0));
      o->advanced = d.below(4) != 0;
      if (!o->advanced) o->step.set(d.below(q(20.0)) - q(10.0), d.below(q(20.0)) - q(10.0));
    }
    const int32_t T = d.below(60);
    const bool prepare = d.below(4) != 0, collect = d.below(2) == 0, cushions = d.below(4) != 0;
    CollisionList& cl = world().collisions;
    cl.reset();
    if (collect && d.below(2) == 0) cl.groupMask = d.next() & 0xffffu;
    for (int k = d.below(9); k > 0; --k)
      cl.insert(d.below(60), world().balls[d.below(16)], d.below(2) ? world().balls[d.below(16)] : world().pocketHead,
                d.below(16384));
    world().movingMask = d.next();
    world().currentPair[0] = world().currentPair[1] = nullptr;
    PhysicsWorld full = world();
    full.quickSearch = 0;
    const int32_t got = world().findEarliestContact(world().ballList, T, prepare, cushions, collect);
    const int32_t want = full.findEarliestContact(full.ballList, T, prepare, cushions, collect);
    ASSERT_EQ(pooltest::searchState(world(), got), pooltest::searchState(full, want)) << "state " << i;
    contacts += collect ? full.collisions.count > 0 : want != PhysicsWorld::kNoContact;
    atOnce += collect ? full.collisions.times[0] == 0 : want == 0;
    collected += collect && cl.count == CollisionList::kSize;
  }
  EXPECT_GT(contacts, kStates / 4);
  EXPECT_GT(atOnce, kStates / 100);
  EXPECT_GT(collected, kStates / 100);
}

}  // namespace
