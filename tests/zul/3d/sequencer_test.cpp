/*
 * Tests GL3DAnimationSequencer, which plays queued requests over a table of per-animation start
 * times and lengths given in seconds. update advances by milliseconds, and getTime reports the
 * position in milliseconds within that table. Requests sit in a 16-slot ring: when one ends, the
 * next queued one starts and the finished flag is set. The tests cover once, loop, repeat counts,
 * reverse and there-and-back requests, the Q14 phase, and handing the time to an animated object.
 * The last test evaluates an animation track and reads back the debug log it writes.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AnimationFixture.h"
#include "memory/FolderLog.h"
#include "memory/TraceCapture.h"
#include "zul/3d/AnimatedObjectDebug.h"
#include "zul/3d/GL3DAnimatedObject.h"
#include "zul/3d/GL3DAnimationSequencer.h"

namespace {

constexpr Q14 kOne = 16384;

class Sequencer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Animations 0: 1.0 s + 0.5 s, 1: 2.0 s + 0.3 s, 2: 0 s + 0.1 s.
    const float times[] = {1.0f, 0.5f, 2.0f, 0.3f, 0.0f, 0.1f};
    // Six floats, taken as (start, length) pairs, give three animations.
    seq.setTimes(times, 6);
  }
  GL3DAnimationSequencer seq;
};

TEST_F(Sequencer, OnceLoopAndRepeats) {
  EXPECT_EQ(seq.getAnimationCount(), 3);
  ASSERT_TRUE(seq.playOnce(0));
  // Playback starts at the animation's start: 1.0 s, that is 1000 ms, and it ends at 1500.
  EXPECT_EQ(seq.getTime(), 1000);
  seq.update(200);
  EXPECT_EQ(seq.getTime(), 1200);
  EXPECT_FALSE(seq.isFinished());
  seq.update(300);
  EXPECT_TRUE(seq.isFinished());
  EXPECT_EQ(seq.getTime(), 1500);
  EXPECT_EQ(seq.getQueuedCount(), 0);
  seq.update(100);  // an empty queue stays where it ended
  EXPECT_EQ(seq.getTime(), 1500);
  EXPECT_TRUE(seq.isFinished());

  ASSERT_TRUE(seq.playLoop(1));
  EXPECT_EQ(seq.getCurrentAnimation(), 1);
  for (int pass = 0; pass < 5; ++pass) {
    seq.update(299);
    seq.update(1);
    // 299 then 1 lands exactly on the 300 ms length, and the loop wraps back to the 2000 ms start
    // without finishing.
    EXPECT_EQ(seq.getTime(), 2000) << pass;
    EXPECT_FALSE(seq.isFinished());
  }
  ASSERT_TRUE(seq.clearAndPlay(2, false));
  ASSERT_TRUE(seq.enqueue(0, 3, 99, false));
  // enqueue asks for animation 0 three times; the loop below expects those three 500 ms passes.
  seq.update(100);  // animation 2 ends: finished, and 0 starts
  EXPECT_TRUE(seq.isFinished());
  EXPECT_EQ(seq.getCurrentAnimation(), 0);
  EXPECT_EQ(seq.getTime(), 1000);
  int passes = 0;
  // Capped at 10 passes so a queue that never empties fails instead of hanging.
  while (seq.getQueuedCount() > 0 && passes < 10) {
    seq.update(500);
    ++passes;
  }
  EXPECT_EQ(passes, 3);
  EXPECT_TRUE(seq.isFinished());
}

// Sixteen requests alternating animations 2 and 0 fill the ring exactly.
TEST_F(Sequencer, SixteenSlotRingWraps) {
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(seq.playOnce(i % 2 == 0 ? 2 : 0)) << i;
  {
    TraceCapture cap;
    EXPECT_FALSE(seq.playOnce(1));  // full: the current request is not overwritten
    EXPECT_FALSE(seq.playOnce(3));  // no times for animation 3
    EXPECT_FALSE(seq.enqueue(-1, 1, 0, false));
  }
  EXPECT_EQ(seq.getCurrentAnimation(), 2);
  seq.update(100);  // 2 ends
  seq.update(500);  // 0 ends
  EXPECT_EQ(seq.getCurrentSlot(), 2);
  ASSERT_TRUE(seq.playOnce(1));  // slot (2 + 14) % 16 = 0
  ASSERT_TRUE(seq.playOnce(1));  // slot 1
  EXPECT_EQ(seq.getQueuedCount(), 16);
  std::string order;
  for (int i = 0; i < 40 && seq.getQueuedCount() > 0; ++i) {
    order += static_cast<char>('0' + seq.getCurrentAnimation());
    // Each update steps exactly the current animation's length: 500 ms for 0, 300 for 1, 100 for
    // 2.
    seq.update(seq.getCurrentAnimation() == 0 ? 500 : seq.getCurrentAnimation() == 1 ? 300 : 100);
  }
  EXPECT_EQ(order, "2020202020202011");
  // After the last request, in slot 1, the current slot moves on to 2.
  EXPECT_EQ(seq.getCurrentSlot(), 2);
}

// A reverse request starts at the end, 1500, and counts down. Reaching 1000 begins the second
// repeat back at 1500; the second pass ends finished at the start.
TEST_F(Sequencer, ReverseRunsFromTheEndToTheStartAtTheSameRate) {
  ASSERT_TRUE(seq.enqueue(0, 2, 0, true));
  EXPECT_EQ(seq.getTime(), 1500);
  seq.update(100);
  EXPECT_EQ(seq.getTime(), 1400);
  seq.update(400);  // reaches the start: restarts at the end
  EXPECT_EQ(seq.getTime(), 1500);
  EXPECT_FALSE(seq.isFinished());
  seq.update(500);
  EXPECT_TRUE(seq.isFinished());
  EXPECT_EQ(seq.getTime(), 1000);

  ASSERT_TRUE(seq.clearAndPlayThereAndBack(1));
  std::vector<int32_t> times;
  for (int i = 0; i < 8; ++i) {
    seq.update(100);
    times.push_back(seq.getTime());
  }
  // There and back on animation 1 goes forward from 2000 to 2300, comes back to 2000, and then
  // stays there.
  EXPECT_EQ(times, (std::vector<int32_t>{2100, 2200, 2300, 2200, 2100, 2000, 2000, 2000}));
}

// The phase maps 0..kOne across the animation's span, measured from the end for a reverse request.
// One millisecond of the 500 ms span is 16384 / 500, about 33 Q14 units, hence the tolerance.
// Values outside the range clamp to the ends.
TEST_F(Sequencer, PhaseRoundTrip) {
  for (bool reverse : {false, true}) {
    ASSERT_TRUE(seq.clearAndPlay(0, true));
    if (reverse) {
      seq.update(500);
      ASSERT_TRUE(seq.clearAndPlayThereAndBack(0));
      seq.update(500);  // now the reverse request
    }
    for (Q14 p : {0, 4096, 8192, 12000, kOne}) {
      seq.setPhase(p);
      EXPECT_NEAR(seq.getPhase(), p, 33) << reverse << " " << p;
    }
    seq.setPhase(-5);
    EXPECT_EQ(seq.getTime(), reverse ? 1500 : 1000);
    seq.setPhase(kOne * 2);
    EXPECT_EQ(seq.getTime(), reverse ? 1000 : 1500);
  }
  // Long tables: the phase is taken in 64 bits.
  const float longTimes[] = {100000.0f, 600000.0f};
  seq.setTimes(longTimes, 2);
  ASSERT_TRUE(seq.clearAndPlay(0, false));
  seq.setPhase(8192);
  // Half of a 600,000 s span is 300,000,000 ms, past the start at 100,000,000 ms. 600,000,000 *
  // 8192 would overflow 32 bits.
  EXPECT_EQ(seq.getTime(), 100000000 + 300000000);
  EXPECT_EQ(seq.getPhase(), 8192);
}

TEST_F(Sequencer, DrawHandsTheTimeInSecondsToTheObject) {
  GL3DAnimatedObject object;
  object.flags = GL3DAnimatedObject::kFlagHidden;
  seq.setObject(&object);
  EXPECT_EQ(seq.getObject(), &object);
  ASSERT_TRUE(seq.playOnce(0));
  seq.update(250);
  seq.draw(nullptr, Vector3(1, 2, 3), Vector3(4, 5, 6), false);
  // The time reaches the object as Q14 seconds: 1250 ms becomes 1250 * 16384 / 1000 = 20480.
  EXPECT_EQ(object.time, 1250 * kOne / 1000);
  EXPECT_EQ(object.position, Vector3(1, 2, 3));
  EXPECT_EQ(object.angles, Vector3(4, 5, 6));
}

TEST(AnimationDebug, OneEvaluationWritesItsHeaderAndEachBonesRotation) {
  AnimationBytes bytes;
  GL3DAnimationTrack track;
  ASSERT_TRUE(bytes.read(
      track, kvmodel::makeTrack(10, 14, {-1, 0}, {still(4, {0, 0, 0, 12, -34, 56}), still(4, {0, 0, 0, 0, 7, 0})})));
  // A folder named by process id keeps concurrent runs from sharing a log file.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_animdebug_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  FolderLog log(dir.string());
  // Closing first means the file holds only this evaluation; it is closed again before being read
  // back.
  closeAnimatedObjectDebug();
  setLogWriter(&log);
  Matrix34 m[2];
  track.evaluate(kOne + kOne / 8, m, uint64_t{3});  // frame 11.25
  closeAnimatedObjectDebug();
  setLogWriter(nullptr);
  std::ifstream in(dir / "AnimatedObjectDebug.txt");
  std::stringstream text;
  text << in.rdbuf();
  // Frame 11.25 is written as frame 11 with a fraction of 0.25 * 16384 = 4096, followed by one
  // rotation line per bone.
  EXPECT_EQ(text.str(), "-----\n\n F: 11 S:4096\nQ: B:0 A1:12 -34 56\nQ: B:1 A1:0 7 0\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
