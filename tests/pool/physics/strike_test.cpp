// The strike: jump values, spin, side kick, power limits; the cushion-first
// question and aiming at a ball.
#include <optional>

#include "TableFixture.h"

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "tests/pool/WorldSetUp.h"

using pooltest::q;

namespace {

// Each test starts with only the cue ball, at (84.5, -240), aimed along +y (direction y 16384,
// checked as unchanged after every strike) at full gauge, and changes only what it checks.
class Strike : public pooltest::TableWorld {
 protected:
  void SetUp() override {
    TableWorld::SetUp();
    clearBalls();
    put(0, 84.5, -240);
    cue = world().cueBall;
    shot().setAim(0, 16384);
    shot().setGauge(ShotRecord::kFullGauge);
  }
  ShotRecord& shot() { return world().shot; }
  PhysicalObject* cue = nullptr;
};

// Each row sets masse, tip, gauge, power cap, preview and cushion-first, strikes, and checks every
// cue and shot field the strike writes. Expected speeds and spins are built from the same q14Mul
// factors in the rows; for example, speed is gauge times 0x4b0000, and 65 percent of full for the
// jump row.
TEST_F(Strike, Table) {
  const Q14 full = ShotRecord::kFullGauge;
  struct Case {
    const char* name;
    uint8_t masse;
    Vector2 tip;
    Q14 gauge;
    int32_t maxPower;
    bool preview, cushionFirst;
    Q14 speed;
    int32_t airTime, airPhase;
    Vector2 spin;
    Q14 sideKick;
    uint8_t draw, jump, sideFlag;
    // clang-format off
  } cases[] = {
      {"full-power masse at the centre jumps", 1, {0, 0}, full, 100, false, false, q14Mul(full, 0x4b0000), 1000,
       333, {0, 0}, 0, 0, 1, 0},
      {"jump at 65 percent still counts from full", 1, {q(1.0), q(1.0)}, full, 65, false, false,
       q14Mul(full * 65 / 100, 0x4b0000), 1000, 333, {0, 0}, 0, 0, 1, 0},
      {"draw at +10 without masse", 0, {0, q(10.0)}, full, 100, false, false, q14Mul(full, 0x4b0000), 0, 0,
       {0, q14Mul(-0x340000, full)}, 0, 1, 0, 0},
      {"top spin below -6.0 counts as -6.0", 0, {0, q(-9.0)}, full, 100, false, false, q14Mul(full, 0x4b0000), 0,
       0, {0, q14Mul(q14Mul(9830, 0x340000), full)}, 0, 0, 0, 0},
      {"top spin at -6.0", 0, {0, q(-6.0)}, full, 100, false, false, q14Mul(full, 0x4b0000), 0, 0,
       {0, q14Mul(q14Mul(9830, 0x340000), full)}, 0, 0, 0, 0},
      {"side spin is power times sx", 0, {q(5.0), 0}, 10000, 100, false, false, q14Mul(10000, 0x4b0000), 0, 0,
       {0, 0}, q14Mul(10000, 8192), 0, 0, 0},
      {"a cushion first drops the draw", 0, {q(5.0), q(10.0)}, full, 100, false, true, q14Mul(full, 0x4b0000), 0, 0,
       {0, 0}, q14Mul(full, 8192), 1, 0, 0},
      {"preview strikes at half power", 0, {0, q(10.0)}, 3000, 100, true, false, q14Mul(8692, 0x4b0000), 0, 0,
       {0, q14Mul(-0x340000, 8692)}, 0, 1, 0, 0},
      {"a stored gauge above the maximum is struck as given", 0, {0, 0}, 17724, 100, false, false,
       q14Mul(17724, 0x4b0000), 0, 0, {0, 0}, 0, 0, 0, 0},
      {"masse curve: sy scaled by power, side turned off the aim", 1, {q(2.0), q(9.0)}, full, 100, false, false,
       q14Mul(full, 0x4b0000), 0, 0, {q14Mul(3276, 0x340000),
       q14Mul(static_cast<Q14>(int64_t{q14Div(q(-9.0), 0x28000)} * full / 16384), 0x340000)}, 0, 1, 0, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All inputs are set again on each row, because every row strikes the same cue ball and shot
    // record.
    shot().setAim(0, 16384);
    shot().setMasse(c.masse);
    shot().setEnglishPoint(c.tip.x, c.tip.y);
    shot().setGauge(c.gauge);
    // A nonzero marker, so the check at the end of the row shows the strike set strikeRun[3] back
    // to 0.
    worldSetUp(world()).shot.strikeRun[3] = 9;
    world().strikeCueBall(*cue, c.preview, c.maxPower, c.cushionFirst);
    EXPECT_EQ(cue->speed, c.speed);
    EXPECT_EQ(cue->direction.y, 16384);
    EXPECT_EQ(cue->airTime, c.airTime);
    EXPECT_EQ(cue->airPhase, c.airPhase);
    EXPECT_EQ(cue->spin.x, c.spin.x);
    EXPECT_EQ(cue->spin.y, c.spin.y);
    EXPECT_EQ(cue->sideKick, c.sideKick);
    EXPECT_EQ(shot().drawFlag, c.draw);
    EXPECT_EQ(shot().jumpShot, c.jump);
    EXPECT_EQ(shot().sideSpinFlag, c.sideFlag);
    EXPECT_EQ(shot().previewFlag, c.preview ? 1 : 0);
    EXPECT_EQ(shot().strikeRun[3], 0);
  }
}

// Ball 1 sits straight up the table from the cue. Each aim asks both questions; the checks show
// that the cue ball is not moved and, at the end, that no contact reached the recorder.
TEST_F(Strike, CushionFirstAndAimAtBall) {
  put(1, 84.5, -100);
  world().copyBallsToShadows();
  struct Case {
    double ax, ay;
    bool cushion, reaches;
    // clang-format off
  } cases[] = {
      {0, 1, false, true},        // straight up the table onto ball 1
      {1, 0, true, false},        // across to the right rail
      {0.2, 1, true, false},      // past ball 1 into the top rail
      {0.03, 1, false, true},     // a thin cut
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ax);
    shot().setAim(q(c.ax), q(c.ay));
    EXPECT_EQ(world().isFirstContactCushion(), c.cushion);
    EXPECT_EQ(cue->position.y, q(-240));  // the balls are not touched
    EXPECT_EQ(world().aimReachesBall(1), c.reaches);
  }
  EXPECT_EQ(recorder.contacts, 0);
}

// A shot played out on the shadows in a quiet run is heard by no hook and
// draws nothing from the generator, and the search's leftovers come back;
// out loud the same run is heard, and ball 9 comes to rest on a drawn frame.
TEST_F(Strike, QuietRunLeavesNoTrace) {
  put(9, 84.5, -100);
  PhysicsWorld& pw = world();
  for (const bool quiet : {true, false}) {
    SCOPED_TRACE(quiet);
    pw.copyBallsToShadows();
    PhysicsWorldData& set = worldSetUp(pw);
    // Marker values left in the search's state, checked after the quiet pass to show they come
    // back unchanged.
    set.movingMask = 0x55;
    set.zoneMaskValue = 0x123;
    set.currentPair[0] = cue;
    set.currentPair[1] = nullptr;
    const int64_t heard = recorder.contacts;
    // The generator's state before the run; if it is unchanged afterwards, nothing drew from the
    // generator.
    const uint32_t seed = w.random.x;
    {
      // The optional holds the QuietRun only in the quiet pass, and the inner block ends it before
      // the checks below. Those checks then see the recorder and generator in place again in both
      // passes.
      std::optional<PhysicsWorld::QuietRun> run;
      if (quiet) run.emplace(pw);
      pw.strikeCueBall(*cue->shadow, false, 100, false);
      // At most 400 frames of 50; the assert fails if the shadows are still moving after that.
      for (int f = 0; f < 400 && PhysicalObject::anyObjectMoving(pw.shadowHead); ++f) pw.physicsStep(pw.shadowHead, 50);
      ASSERT_FALSE(PhysicalObject::anyObjectMoving(pw.shadowHead));
    }
    // Quiet, the count and seed must be unchanged; out loud, both must have moved.
    EXPECT_EQ(recorder.contacts == heard, quiet);
    EXPECT_EQ(w.random.x == seed, quiet);
    EXPECT_EQ(pw.hooks, &recorder);
    EXPECT_EQ(pw.random, &w.random);
    if (!quiet) continue;
    EXPECT_EQ(pw.movingMask, 0x55u);
    EXPECT_EQ(pw.zoneMaskValue, 0x123u);
    EXPECT_EQ(pw.currentPair[0], cue);
    EXPECT_EQ(pw.currentPair[1], nullptr);
  }
}

// A moving shadow is set to speed 8192000 with spin and air time cleared; the cue's shadow at
// speed 0 stays at 0.
TEST_F(Strike, ShadowFullSpeed) {
  world().copyBallsToShadows();
  PhysicalObject* s = cue->shadow;
  s->speed = 100;
  s->spin.set(5, 5);
  s->airTime = 40;
  world().setShadowFullSpeed();
  EXPECT_EQ(s->speed, 8192000);
  EXPECT_TRUE(s->spin.equals(Vector2(0, 0)));
  EXPECT_EQ(s->airTime, 0);
  s->speed = 0;
  world().setShadowFullSpeed();
  EXPECT_EQ(s->speed, 0);
}

// Three hundred ball-to-ball events stop at 200, yet pot and off-table events are still recorded
// past that point. The pot pair given twice is kept once, so the count ends at 202, and the pot
// sits at index 200.
TEST_F(Strike, PotsAreRecordedPastTwoHundredContacts) {
  ShotRecord& r = shot();
  r.clearEvents();
  PhysicalObject other(nullptr, PhysicalObject::kBall);
  PhysicalObject pocket(nullptr, PhysicalObject::kPocket);
  for (int i = 0; i < 300; ++i) r.recordEvent(i % 2 ? cue : &other, i % 2 ? &other : cue);
  EXPECT_EQ(r.eventCount, 200);
  r.recordEvent(cue, &pocket);
  r.recordEvent(cue, &pocket);  // the same pair twice is kept once
  r.recordEvent(&other, world().offTableDetector);
  EXPECT_EQ(r.eventCount, 202);
  EXPECT_EQ(r.events[200].second, &pocket);
}

}  // namespace
