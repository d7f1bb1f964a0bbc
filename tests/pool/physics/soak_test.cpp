// Seeded random shots and breaks played to rest on the data set's table:
// every frame the balls stay on the table and apart, every pot is recorded,
// shots end, a replay (and the shadows' play-out) gives the same bits, and
// the quick searches play every shot as the search object by object does.
#include <cmath>

#include "TableFixture.h"

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/PoolHooks.h"
#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "tests/pool/WorldSetUp.h"

using pooltest::q;

namespace {

constexpr int kShots = 5000, kBreaks = 200;
constexpr int kMaxFrames = 3000;
constexpr int kShadowEvery = 5;
constexpr double kOverlap = 9.0 - 1.0 / 32;
// Hash of the positions after each of the first 100 shots; changes only
// when the physics is changed on purpose.
constexpr uint64_t kFirstHundred = 0xc0d639eddba9af84ull;

class Soak : public pooltest::TableWorld {
 protected:
  static void mix(uint64_t& h, int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xff;
      h *= 0x100000001b3ull;
    }
  }
  uint64_t positions(PhysicalObject* list) const {
    uint64_t h = 0xcbf29ce484222325ull;
    for (PhysicalObject* b = list; b; b = b->next) {
      mix(h, b->position.x);
      mix(h, b->position.y);
      mix(h, b->pocketed);
    }
    return h;
  }

  // Checks the balls at a frame's end; false after the first failure.
  bool checkFrame(const char* what, int shotNo, int frame) {
    std::vector<PhysicalObject*> live;
    for (PhysicalObject* b = world().ballList; b; b = b->next) {
      if (b->pocketed || b->airTime != 0) continue;
      const double x = b->position.x / 16384.0, y = b->position.y / 16384.0;
      if (!insideOutline(x, y) && !nearPocket(*b)) {
        ADD_FAILURE() << what << " " << shotNo << " frame " << frame << ": ball " << b->identity << " off at " << x
                      << ", " << y;
        return false;
      }
      live.push_back(b);
    }
    for (size_t i = 0; i < live.size(); ++i)
      for (size_t j = i + 1; j < live.size(); ++j) {
        const double dx = (live[i]->position.x - live[j]->position.x) / 16384.0;
        const double dy = (live[i]->position.y - live[j]->position.y) / 16384.0;
        // A jumped ball may come down on another; it must be leaving it.
        if ((live[i] == jumped || live[j] == jumped) && separating(*live[i], *live[j])) continue;
        if (dx * dx + dy * dy < kOverlap * kOverlap) {
          ADD_FAILURE() << what << " " << shotNo << " frame " << frame << ": balls " << live[i]->identity << " and "
                        << live[j]->identity << " " << std::sqrt(dx * dx + dy * dy) << " apart";
          return false;
        }
      }
    return true;
  }

  static bool separating(const PhysicalObject& a, const PhysicalObject& b) {
    const double vx = (double(a.direction.x) * a.speed - double(b.direction.x) * b.speed);
    const double vy = (double(a.direction.y) * a.speed - double(b.direction.y) * b.speed);
    return vx * (a.position.x - b.position.x) + vy * (a.position.y - b.position.y) > 0;
  }
  PhysicalObject* jumped = nullptr;

  bool atRest(PhysicalObject* list) const {
    for (PhysicalObject* b = list; b; b = b->next)
      if (b->isMoving() || b->airTime != 0) return false;
    return true;
  }

  // Plays the list to rest; the frame count, or -1 on a failure.
  int playOut(PhysicalObject* list, bool check, const char* what, int shotNo) {
    for (int frame = 1; frame <= kMaxFrames; ++frame) {
      worldSetUp(world()).movingMask = 0;
      world().physicsStep(list, 50);
      if (check && !checkFrame(what, shotNo, frame)) return -1;
      if (atRest(list)) return frame;
    }
    ADD_FAILURE() << what << " " << shotNo << " still moving after " << kMaxFrames << " frames";
    return -1;
  }

  void randomShot(pooltest::Draws& d) {
    clearBalls();
    putRandom(0, d);
    for (int n = 1; n < 16; ++n)
      if (d.below(2)) putRandom(n, d, d.below(4) == 0);
    ShotRecord& s = world().shot;
    const int32_t units = d.below(4096);
    s.setAim(cosQ14(units), sinQ14(units));
    const int32_t tipUnits = d.below(4096);
    const Q14 tipLength = d.below(q(10.0));
    s.setEnglishPoint(q14Mul(cosQ14(tipUnits), tipLength), q14Mul(sinQ14(tipUnits), tipLength));
    if (d.below(6) == 0) {
      // y drawn first, in the order these shots were first drawn in.
      const Q14 y = d.below(q(2.0));
      s.setEnglishPoint(d.below(q(2.0)), y);
    }
    s.setMasse(d.below(5) == 0);
    s.setGauge(d.below(17725));
    world().setBreakPlayed(d.below(2) != 0);
  }

  void rackBreak(pooltest::Draws& d, Random& rnd, int i) {
    clearBalls();
    rnd.setSeed(static_cast<uint32_t>(i) * 7919u + 1u);
    world().useRandom(&rnd);
    world().placeBalls(layout.groups[TableLayout::kEightBallRack]);
    world().jitterRack();
    world().settleRack();
    world().useRandom(nullptr);
    PhysicalObject* cue = world().cueBall;
    cue->position.x = wrapAdd(cue->position.x, d.below(q(30.0)) - q(15.0));
    ShotRecord& s = world().shot;
    Vector2 aim;
    world().balls[1]->position.subtract(aim, cue->position);
    s.setAim(wrapAdd(aim.x, d.below(q(2.0)) - q(1.0)), aim.y);
    const Q14 tipY = d.below(q(8.0)) - q(4.0);  // y first, as above
    s.setEnglishPoint(d.below(q(4.0)) - q(2.0), tipY);
    s.setMasse(false);
    s.setGauge(ShotRecord::kFullGauge);
    world().setBreakPlayed(false);
  }

  // One shot played out; the position hash, 0 on a failure.
  uint64_t play(int shotNo, bool withShadows, const char* what) {
    PhysicsWorld& pw = world();
    pw.shot.clearEvents();
    const bool cushion = pw.isFirstContactCushion();
    if (withShadows) {
      pw.copyBallsToShadows();
      const ShotRecord kept = pw.shot;
      pw.strikeCueBall(*pw.cueBall->shadow, false, 100, cushion);
      worldSetUp(pw).shot = kept;
    }
    bool inPlay[16];
    for (int n = 0; n < 16; ++n) inPlay[n] = !pw.balls[n]->pocketed;
    pw.strikeCueBall(*pw.cueBall, false, 100, cushion);
    jumped = pw.cueBall->airTime != 0 ? pw.cueBall : nullptr;
    if (playOut(pw.ballList, true, what, shotNo) < 0) return 0;
    EXPECT_EQ(pw.contactCapHits, 0);
    // Every ball that left play has its pot in the shot's events.
    for (int n = 0; n < 16; ++n) {
      if (!inPlay[n] || !pw.balls[n]->pocketed) continue;
      bool found = false;
      for (int e = 0; e < pw.shot.eventCount; ++e) {
        const ShotRecord::Event& ev = pw.shot.events[e];
        found |= ev.first == pw.balls[n] &&
                 (ev.second->type == PhysicalObject::kPocket || ev.second->type == PhysicalObject::kOffTable);
      }
      EXPECT_TRUE(found) << what << " " << shotNo << ": pot of ball " << n << " not recorded";
    }
    const uint64_t h = positions(pw.ballList);
    if (withShadows) {
      recorder.world = nullptr;
      const int frames = playOut(pw.shadowHead, false, what, shotNo);
      recorder.world = &pw;
      EXPECT_GT(frames, 0);
      EXPECT_EQ(positions(pw.shadowHead), h) << what << " " << shotNo << ": the shadows played out differently";
    }
    return h;
  }
};

TEST_F(Soak, RandomShotsAndBreaks) {
  std::vector<uint64_t> first;
  uint64_t hundred = 0xcbf29ce484222325ull;
  for (int run = 0; run < 2; ++run) {
    pooltest::Draws d(777);
    for (int i = 0; i < kShots; ++i) {
      randomShot(d);
      const uint64_t h = play(i, run == 0 && i % kShadowEvery == 0, "shot");
      ASSERT_NE(h, 0u);
      if (run == 0) {
        first.push_back(h);
        if (i < 100) mix(hundred, static_cast<int64_t>(h));
      } else {
        ASSERT_EQ(h, first[i]) << "shot " << i << " replays differently";
      }
    }
  }
  EXPECT_EQ(hundred, kFirstHundred) << std::hex << "first hundred now 0x" << hundred;

  pooltest::Draws d(99);
  Random rnd;
  int spread = 0;
  for (int i = 0; i < kBreaks; ++i) {
    rackBreak(d, rnd, i);
    ASSERT_NE(play(i, i % kShadowEvery == 0, "break"), 0u);
    for (PhysicalObject* b = world().ballList; b; b = b->next)
      spread += b->pocketed || b->position.y > q(-60.0) ? 1 : 0;
  }
  EXPECT_GT(spread, kBreaks);  // breaks do spread the rack
}

// Every shot and break of the soak played twice from the same world, with
// the quick searches and with the search object by object: the aim
// preview's answer, every contact (its pair and where both balls are) and
// every frame's places, speeds and moving mask alike, on the balls and,
// every fifth shot, on the shadows.
TEST_F(Soak, QuickAndFullSearchesPlayAlike) {
  struct Tape final : PoolHooks {
    void onContact(PhysicalObject* a, PhysicalObject* b) override {
      ++contacts;
      rows.insert(rows.end(), {pooltest::objectId(*w, a), pooltest::objectId(*w, b), a->position.x, a->position.y,
                               b->position.x, b->position.y});
    }
    const PhysicsWorld* w = nullptr;
    std::vector<int64_t> rows;
    int64_t contacts = 0;
  };
  int64_t contacts = 0;
  auto playBoth = [&](int shotNo, const char* what) {
    PhysicsWorld full = world();
    worldSetUp(full).quickSearch = 0;
    Tape tape[2];
    PhysicsWorld* worlds[2] = {&world(), &full};
    for (int k = 0; k < 2; ++k) {
      PhysicsWorld& pw = *worlds[k];
      std::vector<int64_t>& rows = tape[k].rows;
      tape[k].w = &pw;
      pw.useHooks(&tape[k]);
      const bool cushion = pw.isFirstContactCushion();
      rows.push_back(cushion);
      PhysicalObject* list = pw.ballList;
      if (shotNo % kShadowEvery == 0) {
        pw.copyBallsToShadows();
        list = pw.shadowHead;
      }
      pw.strikeCueBall(list == pw.ballList ? *pw.cueBall : *pw.cueBall->shadow, false, 100, cushion);
      for (int frame = 0; frame < kMaxFrames && !atRest(list); ++frame) {
        worldSetUp(pw).movingMask = 0;
        pw.physicsStep(list, 50);
        rows.push_back(pw.movingMask);
        for (const PhysicalObject* b = list; b; b = b->next)
          rows.insert(rows.end(), {b->position.x, b->position.y, b->speed, b->pocketed});
      }
    }
    world().useHooks(&recorder);
    contacts += tape[0].contacts;
    ASSERT_EQ(tape[0].rows, tape[1].rows) << what << " " << shotNo;
  };
  pooltest::Draws shots(777);
  for (int i = 0; i < kShots; ++i) {
    randomShot(shots);
    playBoth(i, "shot");
  }
  pooltest::Draws breaks(99);
  Random rnd;
  for (int i = 0; i < kBreaks; ++i) {
    rackBreak(breaks, rnd, i);
    playBoth(i, "break");
  }
  EXPECT_GT(contacts, 20000);
}

}  // namespace
