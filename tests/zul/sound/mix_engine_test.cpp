/*
 * Drives SSEMixEngine, which keeps a set number of sample slots, eight voices and an 8- or 16-bit
 * output format at a given rate. play picks a voice and returns a new id, or 0 when none can be
 * had. mix writes the sum of all voices into a byte buffer, advancing each voice's Q12 position by
 * its step and freeing one-shot voices at their end. setVolume and setPitch change a playing voice
 * at once or over eight mix calls, and loading or unloading a slot stops the voices that use it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "memory/TraceCapture.h"
#include "tools/sound/SampleWriter.h"
#include "zul/sound/SSEMixEngine.h"

namespace {

using kvtools::rawSample16;
using kvtools::rawSample8;

constexpr uint32_t kRate = 22050;
constexpr uint32_t kUnit = 4096;  // pitch 1.0

// Fills the buffer with 0x5555 first so that any word mix leaves alone shows up. The size passed
// is in bytes, two per 16-bit sample.
std::vector<int16_t> mix16(SSEMixEngine& e, size_t samples) {
  std::vector<int16_t> out(samples, 0x5555);
  e.mix(out.data(), static_cast<uint32_t>(samples * 2));
  return out;
}

std::vector<int8_t> mix8(SSEMixEngine& e, size_t samples) {
  std::vector<int8_t> out(samples, 0x55);
  e.mix(out.data(), static_cast<uint32_t>(samples));
  return out;
}

// One engine of 4 samples at 22,050 Hz holding a long silent loopable sample.
struct Engine16 {
  // Four sample slots, 22,050 Hz output and 16-bit words.
  SSEMixEngine e{4, kRate, 16, 0};
  Engine16() {
    const auto raw = rawSample16(kRate, std::vector<int16_t>(64, 0));
    EXPECT_TRUE(e.loadRaw(0, raw.data(), static_cast<uint32_t>(raw.size())));
  }
};

TEST(SSEMixEngine, IdsAndVoiceChoice) {
  Engine16 f;
  SSEMixEngine& e = f.e;
  EXPECT_EQ(e.masterVolume(), 128u);
  EXPECT_EQ(e.third(), 0u);
  // Ids 1, 2, 3 ...; eight looping voices leave nothing to take.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(e.play(0, 100, kUnit, true, 1), i);
  // When every voice loops, even priority 255 is refused. The refusal returns 0 and uses up no id:
  // after stopAll the next id is 9.
  EXPECT_EQ(e.play(0, 100, kUnit, false, 255), 0);
  EXPECT_EQ(e.play(0, 100, kUnit, true, 255), 0);
  e.stopAll();
  // Non-looping voices of priorities 3, 1, 1, 5 ... : a priority-2 play takes
  // the first voice below it that does not loop.
  const uint8_t prio[8] = {3, 1, 1, 5, 9, 9, 9, 9};
  const bool loop[8] = {false, true, false, false, false, false, false, false};
  int32_t ids[8];
  // These plays get ids 9 to 16 in voice order.
  for (int i = 0; i < 8; ++i) ids[i] = e.play(0, 100, kUnit, loop[i], prio[i]);
  EXPECT_EQ(ids[0], 9);
  // Voice 0 has priority 3, which is not below 2, and voice 1 loops, so voice 2 is taken and its
  // old id stops playing.
  const int32_t taken = e.play(0, 100, kUnit, false, 2);
  EXPECT_EQ(taken, 17);
  EXPECT_EQ(e.voice(2).id, 17);
  EXPECT_FALSE(e.isPlaying(ids[2]));
  EXPECT_TRUE(e.isPlaying(ids[1]));
  EXPECT_EQ(e.play(0, 100, kUnit, false, 1), 0);  // nothing below priority 1
  // stop frees the voice, setting id -1 and no sample.
  e.stop(ids[3]);
  EXPECT_FALSE(e.isPlaying(ids[3]));
  EXPECT_EQ(e.voice(3).id, -1);
  EXPECT_EQ(e.voice(3).sample, nullptr);
  EXPECT_EQ(e.play(0, 100, kUnit, false, 0), 18);  // the free voice first
  EXPECT_EQ(e.voice(3).id, 18);
  // Free voices are never "playing", whatever their id word holds.
  e.stopAll();
  EXPECT_FALSE(e.isPlaying(-1));
  EXPECT_FALSE(e.isPlaying(0));
}

TEST(SSEMixEngine, VoiceAtItsEndIsFree) {
  SSEMixEngine e(1, kRate, 16, 0);
  const auto raw = rawSample16(kRate, {100, 200, 300});
  ASSERT_TRUE(e.loadRaw(0, raw.data(), static_cast<uint32_t>(raw.size())));
  // Eight one-shots fill every voice on a three-value sound, and eight output samples run each one
  // past its end.
  for (int i = 0; i < 8; ++i) e.play(0, 256, kUnit, false, 0);
  EXPECT_EQ(e.play(0, 256, kUnit, false, 0), 0);
  mix16(e, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e.voice(i).sample, nullptr);
  EXPECT_FALSE(e.isPlaying(1));
  // Ids keep counting after voices free themselves.
  EXPECT_EQ(e.play(0, 256, kUnit, false, 0), 9);
}

TEST(SSEMixEngine, ExactOutputs) {
  // volume 128 x master 128 >> 8 = 64; volume 255 x master 256 >> 8 = 255.
  struct Case {
    bool wideSample;
    uint32_t outBits;
    int32_t volume, master;
    std::vector<int32_t> in, out;
  };
  // clang-format off
  const Case cases[] = {
      {true, 16, 128, 128, {1000, -1000, -1001, 0, 32767, -32768, 4, -4},
       {250, -250, -251, 0, 8191, -8192, 1, -1}},
      {false, 16, 128, 128, {100, -100, 127, -128, 1, 0, -1, 2}, {6400, -6400, 8128, -8192, 64, 0, -64, 128}},
      // 8-bit output: a 16-bit sample is scaled with a truncating / 256 before
      // the final >> 8.
      {true, 8, 255, 256, {30000, -30000, 32767, -32768, 256, -256, 1000, -1000},
       {116, -117, 127, -128, 0, -1, 3, -4}},
      {false, 8, 255, 256, {100, -100, 127, -128, 1, -1, 50, 0}, {99, -100, 126, -128, 0, -1, 49, 0}},
      {true, 16, 256, 256, {30000, 8, -9, 0, 0, 0, 0, 0}, {30000, 8, -9, 0, 0, 0, 0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wideSample << "/" << c.outBits << "/" << c.volume);
    // With one voice, a 16-bit sample at volume 64 gives s * 64 >> 8, rounding down: 1000 gives
    // 250, -1001 gives -251 and 32767 gives 8191. An 8-bit sample going to 16-bit output is
    // widened first, so 100 gives 100 * 64 = 6400.
    SSEMixEngine e(1, kRate, c.outBits, 0);
    std::vector<uint8_t> raw;
    if (c.wideSample) {
      raw = rawSample16(kRate, std::vector<int16_t>(c.in.begin(), c.in.end()));
    } else {
      raw = rawSample8(kRate, std::vector<int8_t>(c.in.begin(), c.in.end()));
    }
    ASSERT_TRUE(e.loadRaw(0, raw.data(), static_cast<uint32_t>(raw.size())));
    e.setMasterVolume(static_cast<uint32_t>(c.master));
    // play returns 0 on failure, so a non-zero id means the voice started.
    ASSERT_NE(e.play(0, c.volume, kUnit, false, 0), 0);
    std::vector<int32_t> got;
    if (c.outBits == 16) {
      for (int16_t s : mix16(e, 16)) got.push_back(s);
    } else {
      for (int8_t s : mix8(e, 16)) got.push_back(s);
    }
    std::vector<int32_t> want = c.out;
    want.resize(16, 0);  // the voice ended after the sample's 8 values
    EXPECT_EQ(got, want);
    EXPECT_EQ(e.voice(0).sample, nullptr);
  }
}

// Two voices are added before the sum is clamped to the output range. In 8-bit output, 12800 and
// 5120 become 50 and 20, giving 70.
TEST(SSEMixEngine, VoicesSumAndClamp) {
  struct Case {
    uint32_t outBits;
    int16_t a, b;
    int32_t want;
  };
  // Volume 256 x master 256 >> 8 = 256: each 16-bit sample passes unchanged
  // into 16-bit output, and as s / 256 into 8-bit output.
  const Case cases[] = {
      {16, 30000, 30000, 32767}, {16, -30000, -30000, -32768}, {16, 1000, -300, 700},
      {8, 30000, 30000, 127},    {8, -30000, -30000, -128},    {8, 12800, 5120, 70},
  };
  for (const Case& c : cases) {
    SSEMixEngine e(2, kRate, c.outBits, 0);
    const auto ra = rawSample16(kRate, std::vector<int16_t>(16, c.a));
    const auto rb = rawSample16(kRate, std::vector<int16_t>(16, c.b));
    ASSERT_TRUE(e.loadRaw(0, ra.data(), static_cast<uint32_t>(ra.size())));
    ASSERT_TRUE(e.loadRaw(1, rb.data(), static_cast<uint32_t>(rb.size())));
    e.setMasterVolume(256);
    e.play(0, 256, kUnit, false, 0);
    e.play(1, 256, kUnit, false, 0);
    const int32_t got = c.outBits == 16 ? mix16(e, 8)[5] : mix8(e, 8)[5];
    EXPECT_EQ(got, c.want) << c.outBits << " " << c.a << " " << c.b;
  }
}

// Without voices, mix writes zeros over the whole buffer in both formats.
TEST(SSEMixEngine, SilenceWithoutVoices) {
  for (uint32_t bits : {8u, 16u}) {
    SSEMixEngine e(1, kRate, bits, 0);
    std::vector<uint8_t> out(64, 0x55);
    e.mix(out.data(), 64);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0));
  }
}

// The cases agree with a position that moves by pitch times the sample step, where the step is the
// sample rate over the output rate in units of 4096. So pitch 8192 skips every other value, an
// 11,025 Hz sample repeats each value, and a 44,100 Hz one skips. A looping voice restarts at the
// first value when it passes the end, so at three values per output 1, 4, 7 is followed by 1, not
// 2.
TEST(SSEMixEngine, PitchRateAndLooping) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 8; ++i) ramp.push_back(static_cast<int16_t>(256 * (i + 1)));
  struct Case {
    uint16_t sampleRate;
    uint32_t pitch;
    bool loop;
    std::vector<int16_t> want;  // first 12 outputs, in sample numbers 1..8 (0: silent)
  };
  const Case cases[] = {
      {22050, 8192, false, {1, 3, 5, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
      {22050, 2048, false, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}},
      {22050, 4096, true, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}},
      {22050, 12288, true, {1, 4, 7, 1, 4, 7, 1, 4, 7, 1, 4, 7}},
      {11025, 4096, false, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}},
      {44100, 4096, true, {1, 3, 5, 7, 1, 3, 5, 7, 1, 3, 5, 7}},
  };
  for (const Case& c : cases) {
    SSEMixEngine e(1, kRate, 16, 0);
    const auto raw = rawSample16(c.sampleRate, ramp);
    ASSERT_TRUE(e.loadRaw(0, raw.data(), static_cast<uint32_t>(raw.size())));
    e.setMasterVolume(256);
    e.play(0, 256, c.pitch, c.loop, 0);
    const auto out = mix16(e, 16);
    std::vector<int16_t> got;
    // The ramp holds value n as 256 * n at full volume, so dividing by 256 gives its sample
    // number.
    for (int i = 0; i < 12; ++i) got.push_back(static_cast<int16_t>(out[i] / 256));
    EXPECT_EQ(got, c.want) << c.sampleRate << " " << c.pitch;
    // One-shots free their voice within 16 outputs, while looping voices keep theirs.
    EXPECT_EQ(e.voice(0).sample != nullptr, c.loop);
  }
}

TEST(SSEMixEngine, RampsReachTheirTargetAndHold) {
  for (uint32_t bits : {8u, 16u}) {
    SCOPED_TRACE(bits);
    SSEMixEngine e(1, kRate, bits, 0);
    const auto raw = rawSample16(kRate, std::vector<int16_t>(16, 0));
    ASSERT_TRUE(e.loadRaw(0, raw.data(), static_cast<uint32_t>(raw.size())));
    e.setMasterVolume(256);
    const int32_t id = e.play(0, 100, kUnit, true, 0);
    // setVolume and setPitch set the target at once, plus a per-call delta that covers the
    // difference in eight mix calls: (180 - 100) * 256 / 8 = 2560 and (3 * 4096 - 4096) / 8 =
    // 1024. The current value moves one delta per call whatever the block length, reaches its
    // target on the eighth call and holds there.
    e.setVolume(id, 180, 1);
    EXPECT_EQ(e.voice(0).volume, 180);
    EXPECT_EQ(e.voice(0).volumeDelta, 80 * 256 / 8);
    e.setPitch(id, 3 * kUnit, 1);
    EXPECT_EQ(e.voice(0).step, 3 * kUnit);
    EXPECT_EQ(e.voice(0).stepDelta, 1024);
    std::vector<uint8_t> out(16);
    for (int call = 1; call <= 12; ++call) {
      e.mix(out.data(), 16);
      const int32_t wantVolume = call < 8 ? (100 + 10 * call) * 256 : 180 * 256;
      EXPECT_EQ(e.voice(0).currentVolume, wantVolume) << call;
      EXPECT_EQ(e.voice(0).currentStep, call < 8 ? kUnit + 1024u * call : 3 * kUnit) << call;
    }
    EXPECT_EQ(e.voice(0).volumeRamping, 0);
    EXPECT_EQ(e.voice(0).pitchRamping, 0);
    // Down again; a change too small for a delta jumps to its target.
    e.setVolume(id, 20, 1);
    // The delta is 160 * 256 / 8 = 5120 per call, so nine calls are more than enough.
    for (int call = 0; call < 9; ++call) e.mix(out.data(), 16);
    EXPECT_EQ(e.voice(0).currentVolume, 20 * 256);
    e.setPitch(id, 3 * kUnit + 7, 1);
    EXPECT_EQ(e.voice(0).pitchRamping, 0);
    EXPECT_EQ(e.voice(0).currentStep, 3 * kUnit + 7);
    // Without a ramp: at once.
    e.setVolume(id, 64, 0x10000);
    EXPECT_EQ(e.voice(0).currentVolume, 64 * 256);
  }
}

TEST(SSEMixEngine, LargeVolumesAndStepsStayInRange) {
  SSEMixEngine e(1, 8000, 16, 0);
  const auto raw = rawSample16(65535, std::vector<int16_t>(8, 32767));
  ASSERT_TRUE(e.loadRaw(0, raw.data(), static_cast<uint32_t>(raw.size())));
  // Master volume is clamped to 0xFFFF and a volume of -1 to kMaxVolume, while the step is kept
  // whole.
  e.setMasterVolume(0x1FFFF);
  EXPECT_EQ(e.masterVolume(), 0xFFFFu);
  const int32_t id = e.play(0, -1, UINT32_MAX, true, 0);
  EXPECT_EQ(e.voice(0).volume, SSEMixEngine::kMaxVolume);
  EXPECT_EQ(e.voice(0).currentVolume, SSEMixEngine::kMaxVolume * 256);
  EXPECT_EQ(e.voice(0).currentStep, UINT32_MAX);
  for (int i = 0; i < 8; ++i) e.play(0, -1, UINT32_MAX, true, 0);
  // Nine plays on eight voices leave all eight at full scale, and their sum clamps to 32767.
  const auto out = mix16(e, 32);
  EXPECT_EQ(out, std::vector<int16_t>(32, 32767));
  e.setVolume(id, 0, 1);  // the largest downward ramp
  // A ramp from kMaxVolume * 256 down to 0 over eight calls is -kMaxVolume * 32 per call.
  EXPECT_EQ(e.voice(0).volumeDelta, -SSEMixEngine::kMaxVolume * 32);
}

// Each row gives the output bits, the bytes asked for, the bytes actually mixed and the trace line
// expected. Counts that are not whole blocks of 16 bytes are still mixed but are reported. Asking
// for 0 bytes mixes and reports nothing, and an odd 16-bit count leaves its last byte at zero.
TEST(SSEMixEngine, BlockSizes) {
  struct Case {
    uint32_t bits, bytes, mixed;
    int line;
  };
  // mixed: bytes that carry samples; the rest must be 0.
  // clang-format off
  const Case cases[] = {{16, 32, 32, 0},  {16, 20, 20, 251}, {16, 21, 20, 251}, {16, 2, 2, 251},
                        {8, 16, 16, 0},   {8, 13, 13, 336},  {8, 1, 1, 336},    {16, 0, 0, 0}};
  // clang-format on
  for (const Case& c : cases) {
    SSEMixEngine e(1, kRate, c.bits, 0);
    const auto raw = rawSample8(kRate, std::vector<int8_t>(64, 100));
    ASSERT_TRUE(e.loadRaw(0, raw.data(), static_cast<uint32_t>(raw.size())));
    e.setMasterVolume(256);
    e.play(0, 256, kUnit, true, 0);
    // Four guard bytes past the requested length must come back untouched.
    std::vector<uint8_t> out(c.bytes + 4, 0xAA);
    TraceCapture trace;
    e.mix(out.data(), c.bytes);
    EXPECT_EQ(trace.reported(c.line, "SSEMixEngine"), c.line != 0) << c.bits << " " << c.bytes;
    // An 8-bit sample of 100 at full volume comes out as the 16-bit word 100 << 8, low byte 0
    // first, or as the byte 100 in 8-bit output.
    const uint8_t lo = c.bits == 16 ? 0x00 : 100, hi = c.bits == 16 ? 100 : 100;
    for (uint32_t i = 0; i < c.mixed; ++i) EXPECT_EQ(out[i], (c.bits == 16 && i % 2 == 0) ? lo : hi) << i;
    for (uint32_t i = c.mixed; i < c.bytes; ++i) EXPECT_EQ(out[i], 0) << i;
    for (uint32_t i = c.bytes; i < c.bytes + 4; ++i) EXPECT_EQ(out[i], 0xAA) << i;
    // The voice has advanced one step of kUnit per mixed output sample.
    EXPECT_EQ(e.voice(0).position, (c.bits == 16 ? c.mixed / 2 : c.mixed) * kUnit);
  }
}

TEST(SSEMixEngine, ReportsAndUnloading) {
  const auto raw = rawSample16(kRate, std::vector<int16_t>(32, 1000));
  const auto wav = kvtools::wavSample16(kRate, std::vector<int16_t>(32, 1000));
  const uint32_t rawSize = static_cast<uint32_t>(raw.size()), wavSize = static_cast<uint32_t>(wav.size());
  SSEMixEngine e(2, kRate, 16, 0);
  struct Case {
    const char* what;
    bool ok;
    int line;
  };
  TraceCapture trace;
  // Each check compares the result and, through the given line, whether the engine traced a
  // report. A zero line means nothing may have been traced.
  const auto check = [&](const Case& c, bool got) {
    EXPECT_EQ(got, c.ok) << c.what;
    if (c.line) {
      EXPECT_TRUE(trace.reported(c.line, "SSEMixEngine")) << c.what;
    } else {
      EXPECT_EQ(trace.text, "") << c.what;
    }
    trace.clear();
  };
  // Slot 2 is past the two slots, so loads and plays there fail and are reported.
  check({"raw index", false, 637}, e.loadRaw(2, raw.data(), rawSize));
  check({"wav index", false, 646}, e.loadWav(7, wav.data(), wavSize));
  check({"play index", false, 671}, e.play(2, 1, kUnit, false, 0) != 0);
  check({"play unloaded", false, 672}, e.play(1, 1, kUnit, false, 0) != 0);
  check({"raw", true, 0}, e.loadRaw(0, raw.data(), rawSize));
  check({"wav", true, 0}, e.loadWav(1, wav.data(), wavSize));
  const int32_t a = e.play(0, 64, kUnit, true, 0);
  const int32_t b = e.play(1, 64, kUnit, true, 0);
  const int32_t c = e.play(0, 64, kUnit, true, 0);
  mix16(e, 8);
  // Loading into a loaded sample: reported, the old copy freed, its voices stopped.
  const auto shorter = rawSample16(kRate, {5, 6});
  check({"raw twice", true, 88}, e.loadRaw(0, shorter.data(), static_cast<uint32_t>(shorter.size())));
  EXPECT_FALSE(e.isPlaying(a));
  EXPECT_FALSE(e.isPlaying(c));
  EXPECT_TRUE(e.isPlaying(b));
  EXPECT_EQ(e.sample(0)->length, 2u);
  check({"wav twice", false, 114}, e.loadWav(1, raw.data(), rawSize));  // not a WAV: refused
  // A failed load into a loaded slot still drops the old sample and stops its voices.
  EXPECT_FALSE(e.isPlaying(b));
  EXPECT_FALSE(e.sample(1)->isLoaded());
  const int32_t d = e.play(0, 64, kUnit, true, 0);
  e.unload(0);
  EXPECT_FALSE(e.isPlaying(d));
  EXPECT_FALSE(e.sample(0)->isLoaded());
  mix16(e, 8);
  // Playing an unloaded slot is reported at the same line as before anything was loaded.
  check({"after unload", false, 672}, e.play(0, 1, kUnit, false, 0) != 0);
  e.loadRaw(0, raw.data(), rawSize);
  e.loadWav(1, wav.data(), wavSize);
  e.unloadAll();
  EXPECT_FALSE(e.sample(0)->isLoaded());
  EXPECT_FALSE(e.sample(1)->isLoaded());
  e.unload(9);  // out of range: nothing
}

}  // namespace
