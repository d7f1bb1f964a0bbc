/*
 * Tests the IMA ADPCM nibble decoder, which turns a 4-bit code into a 16-bit sample while updating
 * a predictor and a step index. It is checked against hand-worked step cases and against the test
 * encoder's own state on a generated signal. It is also checked against sox decoding the WAV files
 * the test writer builds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/AdpcmSignals.h"
#include "sound/SoxTools.h"
#include "tools/sound/SampleWriter.h"
#include "zul/sound/SSEAdpcmDecoder.h"

namespace {

TEST(AdpcmNibble, StepRule) {
  struct Case {
    int16_t predictor;
    uint8_t index;
    uint32_t code;
    int16_t predictorAfter;
    uint8_t indexAfter;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 7, 11, 8},          {0, 0, 15, -11, 8},         {0, 0, 0, 0, 0},  // 7 >> 3 = 0
      {0, 0, 4, 7, 2},           {100, 10, 3, 100 + 2 + 9 + 4, 9},               // step 19
      {32760, 88, 7, 32767, 88}, {-32760, 88, 15, -32768, 88}, {5, 87, 6, 32767, 88},
      {0, 3, 8, -1, 2},           {-7, 1, 12, -7 - 1 - 8, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The change is step >> 3, plus the step for bit 4, step >> 1 for bit 2 and step >> 2 for bit
    // 1, negated by bit 8. At index 0 (step 7), code 7 gives 0 + 7 + 3 + 1 = 11. Magnitudes 0 to 3
    // move the index down by 1, magnitude 4 up by 2 and magnitude 7 up by 8, clamped to 0..88. The
    // predictor is clamped to the int16 range.
    SSEAdpcmState s{c.predictor, c.index, 0};
    EXPECT_EQ(decodeAdpcmNibble(c.code, s), c.predictorAfter) << c.predictor << " " << int{c.index} << " " << c.code;
    EXPECT_EQ(s.predictor, c.predictorAfter);
    EXPECT_EQ(s.index, c.indexAfter);
  }
  EXPECT_EQ(adpcmStep(0), 7);
  EXPECT_EQ(adpcmStep(88), 32767);
  // Indexes past 88 read the last step.
  EXPECT_EQ(adpcmStep(200), 32767);
}

TEST(AdpcmNibble, EncoderFollowsTheSignal) {
  const auto pcm = adpcmTestSignal(4000, 11025);
  SSEAdpcmState enc{};
  const auto nibbles = kvtools::encodeImaAdpcm(pcm, enc);
  ASSERT_EQ(nibbles.size(), 2000u);
  SSEAdpcmState dec{};
  double err = 0, power = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    // There are two codes per byte, low nibble first.
    const int16_t y = decodeAdpcmNibble(nibbles[i / 2] >> (i % 2 ? 4 : 0), dec);
    err += std::pow(y - pcm[i], 2);
    power += std::pow(pcm[i], 2);
  }
  // Starting from the same zero state, decoder and encoder must end on the same predictor and
  // index.
  EXPECT_EQ(dec.predictor, enc.predictor);
  EXPECT_EQ(dec.index, enc.index);
  EXPECT_LT(err, power / 100);  // better than 20 dB
}

// sox decodes our IMA ADPCM WAV to our decoder's samples plus each block's
// header sample.
TEST(AdpcmNibble, SoxDecodesTheSameNibbles) {
  if (!soxAvailable()) GTEST_SKIP() << "sox is not installed";
  TempFolder dir("kv_sox_ima");
  struct Case {
    size_t samples;
    uint32_t blockAlign;
    SSEAdpcmState initial;
  };
  // The cases vary block size and starting state, and include an odd sample count. Each block's
  // header carries a sample that sox outputs but the nibble stream lacks, so dropBlockHeaders
  // removes those before comparing.
  const Case cases[] = {{5040, 256, {}}, {4000, 512, {1200, 30, 0}}, {999, 128, {-5, 60, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockAlign);
    SSEAdpcmState enc = c.initial;
    const auto nibbles = kvtools::encodeImaAdpcm(adpcmTestSignal(c.samples, 8000), enc);
    writeFile(dir.path("ima.wav"), kvtools::imaAdpcmWav(8000, nibbles, c.initial, c.blockAlign));
    ASSERT_TRUE(runSox(dir.path("ima.wav") + " -t raw -e signed-integer -b 16 " + dir.path("ima.raw")));
    const auto fromSox = dropBlockHeaders(readFile(dir.path("ima.raw")), c.blockAlign);
    SSEAdpcmState dec = c.initial;
    std::vector<int16_t> ours;
    for (uint8_t b : nibbles) {
      ours.push_back(decodeAdpcmNibble(b & 15, dec));
      ours.push_back(decodeAdpcmNibble(b >> 4, dec));
    }
    EXPECT_EQ(fromSox, ours);
  }
}

}  // namespace
