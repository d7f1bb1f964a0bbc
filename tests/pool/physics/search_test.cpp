// The search on the data set's table: zone-mask rows, the same earliest
// contact with and without the zone mask and the interior cut, and the
// quick searches against the search object by object.
#include "TableFixture.h"
#include "tests/pool/WorldSetUp.h"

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
      PhysicsWorldData& set = worldSetUp(world());
      set.zoneMaskOn = set.interiorCut = static_cast<uint8_t>(off == 0);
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
  world().useHooks(nullptr);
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
      if (d.below(3) == 0) {
        const Q14 x = d.below(q(200.0)) - q(100.0);
        o->spin.set(x, d.below(q(200.0)) - q(100.0));
      }
      o->advanced = d.below(4) != 0;
      if (!o->advanced) {
        const Q14 x = d.below(q(20.0)) - q(10.0);
        o->step.set(x, d.below(q(20.0)) - q(10.0));
      }
    }
    const int32_t T = d.below(60);
    const bool prepare = d.below(4) != 0, collect = d.below(2) == 0, cushions = d.below(4) != 0;
    PhysicsWorldData& set = worldSetUp(world());
    CollisionList& cl = set.collisions;
    cl.reset();
    if (collect && d.below(2) == 0) cl.groupMask = d.next() & 0xffffu;
    for (int k = d.below(9); k > 0; --k) {
      const int32_t time = d.below(60);
      PhysicalObject* first = world().balls[d.below(16)];
      PhysicalObject* second = d.below(2) ? world().balls[d.below(16)] : world().pocketHead;
      cl.insert(time, first, second, d.below(16384));
    }
    set.movingMask = d.next();
    set.currentPair[0] = set.currentPair[1] = nullptr;
    PhysicsWorld full = world();
    worldSetUp(full).quickSearch = 0;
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

// One mover among resting shadows, as the opponent's path tests search:
// legs of many shadows over one gathered table against the full search; a
// resting shadow moved and forgotten; tables where a second shadow moves,
// which the gathered search leaves to the full one.
TEST_F(Search, MoverSearchMatchesTheFullSearch) {
  world().useHooks(nullptr);
  pooltest::Draws d(99);
  int contacts = 0, atOnce = 0, legs = 0;
  for (int table = 0; table < 1500; ++table) {
    clearBalls();
    const int n = 2 + d.below(15);
    for (int b = 0; b < n; ++b)
      if (putRandom(b, d, d.below(2) == 0) && d.below(10) == 0) {
        world().balls[b]->pocketed = 1;
        world().balls[b]->hidden = static_cast<uint8_t>(d.below(2));
      }
    world().copyBallsToShadows();
    // A resting shadow may keep the step of its last slice.
    for (int k = d.below(3); k > 0; --k) world().balls[d.below(n)]->shadow->step.set(d.below(q(4.0)) - q(2.0), 0);
    if (d.below(10) == 0) world().balls[d.below(n)]->shadow->speed = q(3.0);
    MoverSearch search(world());
    for (int leg = 0; leg < 16; ++leg) {
      if (leg == 8) {
        PhysicalObject* s = world().balls[d.below(n)]->shadow;
        s->position.x = wrapAdd(s->position.x, q(5.0));
        search.forget();
      }
      if (leg == 12) {
        // The shadows' head to the end: another list, gathered anew.
        PhysicalObject* head = world().shadowHead;
        PhysicalObject* last = head;
        while (last->next) last = last->next;
        worldSetUp(world()).shadowHead = head->next;
        last->next = head;
        head->next = nullptr;
      }
      PhysicalObject* s = world().balls[d.below(n)]->shadow;
      const PhysicalObject kept(*s);
      const double x = d.range(20, 150), y = d.range(-280, -20), dx = d.range(-150, 150), dy = d.range(-150, 150);
      s->position.set(q(x), q(y));
      s->step.set(q(dx), q(dy));
      const PhysicalObject* other = world().balls[d.below(n)]->shadow;
      if (other != s && d.below(3) == 0) {
        // From touching another shadow, as a leg from a ball of a cluster.
        const double a = d.range(0, 6.283);
        s->position.set(other->position.x + q(9.0 * std::cos(a)), other->position.y + q(9.0 * std::sin(a)));
        if (d.below(2)) s->step.set(other->position.x - s->position.x, other->position.y - s->position.y);
      }
      s->direction = s->step;
      s->direction.normalisePrecise();
      s->speed = q(1.0);
      s->pocketed = s->hidden = 0;
      s->airTime = 0;
      std::vector<int64_t> state[2];
      for (int quick = 1; quick >= 0; --quick) {
        PhysicsWorldData& set = worldSetUp(world());
        set.quickSearch = static_cast<uint8_t>(quick);
        set.movingMask = 0x55;
        set.zoneMaskValue = 7;
        set.currentPair[0] = set.currentPair[1] = nullptr;
        const int32_t t = quick ? search.earliest(world().shadowHead, *s, 1024)
                                : world().findEarliestContact(world().shadowHead, 1024, false, true, false);
        state[quick] = pooltest::searchState(world(), t);
        contacts += !quick && t != PhysicsWorld::kNoContact;
        atOnce += !quick && t == 0;
      }
      ASSERT_EQ(state[1], state[0]) << "table " << table << " leg " << leg;
      ++legs;
      s->position = kept.position;
      s->step = kept.step;
      s->direction = kept.direction;
      s->speed = kept.speed;
      s->pocketed = kept.pocketed;
      s->hidden = kept.hidden;
    }
    world().relinkShadows();
  }
  EXPECT_GT(contacts, legs / 2);
  EXPECT_GT(atOnce, legs / 10);
}

}  // namespace
