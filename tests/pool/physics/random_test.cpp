/*
 * Pins the generator's exact outputs so that any change to it shows. It covers the run from seed
 * 0, the state wrapping and being read back as a signed value, and nextInt's results for several
 * maxima, including from the state read as INT_MIN.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/Korvane/PhysicalObject/Random.h"

TEST(Random, SequenceFromZero) {
  Random r;
  r.setSeed(0);
  const int32_t expected[] = {1, 18, 307, 5220, 88741};
  for (int32_t e : expected) EXPECT_EQ(r.next(), e);
}

TEST(Random, WrapsAndReadsSigned) {
  Random r;
  r.setSeed(0xFFFFFFFFu);
  EXPECT_EQ(r.next(), -16);
  EXPECT_EQ(r.x, 0xFFFFFFF0u);
  r.setSeed(0xFFFFFFFFu);
  // Reseeding restarts the run, so nextInt sees -16 again; its magnitude 16 reduced by 10 gives 6.
  EXPECT_EQ(r.nextInt(0, 10), 6);
}

TEST(Random, NextIntRanges) {
  struct Case {
    uint32_t seed;
    int32_t max;
    int32_t expected;
    // clang-format off
  } cases[] = {
      {0, 10, 1},                    // next = 1
      {1, 10, 8},                    // next = 18
      {0xFFFFFFFFu, -10, -6},        // next = -16
      {0x8F0F0F0Fu, 10, 8},          // next = -2^31: |x| = 2147483648
      {0x8F0F0F0Fu, 7, 2},           // 2147483648 mod 7
      {0x8F0F0F0Fu, INT_MAX, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    Random r;
    r.setSeed(c.seed);
    EXPECT_EQ(r.nextInt(0, c.max), c.expected) << c.seed << " " << c.max;
  }
}

// The magnitude of INT_MIN, 2147483648, does not fit an int32_t, so each max must still give a
// result in [0, max).
TEST(Random, MostNegativeStateStaysInRange) {
  Random r;
  r.setSeed(0x8F0F0F0Fu);
  EXPECT_EQ(r.next(), INT_MIN);
  for (int32_t max : {1, 2, 3, 10, 38, 1000}) {
    r.setSeed(0x8F0F0F0Fu);
    int32_t v = r.nextInt(0, max);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, max);
  }
}
