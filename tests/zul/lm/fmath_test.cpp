/*
 * Pins the fixed-point math of FMath: a quarter-wave sine table scaled by 4096 over a 4096-unit
 * circle, conversions with 12 fraction bits, floored division with remainder, divisions through a
 * reciprocal table, and point rotation. Divisions the table covers must stay silent. Divisors
 * outside it still give a result but leave a trace.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "memory/TraceCapture.h"
#include "zul/lm/FMath.h"

namespace {

TEST(FMath, SineTable) {
  EXPECT_EQ(kFMathSineTable[0], 0);
  // Entries are floored, not rounded, so 4096·sin(45°) = 2896.3 gives 2896.
  EXPECT_EQ(kFMathSineTable[512], 2896);
  EXPECT_EQ(kFMathSineTable[1024], 4096);
  for (int i = 0; i <= 1024; ++i)
    EXPECT_EQ(kFMathSineTable[i], static_cast<int>(std::floor(4096.0 * std::sin(i * M_PI / 2048.0)))) << i;
}

// Angles wrap modulo 4096, so 4097 equals 1 and -1024 equals 3072. The second half of the circle
// mirrors the first with its sign flipped.
TEST(FMath, SinCos) {
  const struct {
    int32_t angle, sine;
    // clang-format off
  } cases[] = {{1024, 4096}, {2048, 0}, {3072, -4096}, {512, 2896}, {4097, FMath::sin(1)},
               {-1024, -4096}, {2048 + 512, -2896}, {4096 - 512, -2896}, {1536, 2896}};
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(FMath::sin(c.angle), c.sine) << c.angle;
  EXPECT_EQ(FMath::cos(0), 4096);
  EXPECT_EQ(FMath::cos(2048), -4096);
}

TEST(FMath, FixedConversions) {
  EXPECT_EQ(FMath::toFixed(3), 3 << 12);
  EXPECT_EQ(FMath::toFixed(-1), -4096);
  // Shifts floor rather than truncate: -1 >> 12 stays -1, and 8191 / 4096 = 1.99 becomes 1.
  EXPECT_EQ(FMath::toInt(-1), -1);
  EXPECT_EQ(FMath::toInt(8191), 1);
  EXPECT_EQ(FMath::mulShift(-3, 4096, 12), -3);
  EXPECT_EQ(FMath::mulShift(-1, 1, 12), -1);
  // The product is taken in 64 bits: (2^31-1)^2 >> 32 = 2^30 - 1.
  EXPECT_EQ(FMath::mulShift(INT_MAX, INT_MAX, 32), 0x3FFFFFFF);
}

TEST(FMath, DivMod) {
  const struct {
    int32_t dividend, divisor, quotient, remainder;
    // clang-format off
  } cases[] = {{-7, 3, -3, 2}, {-6, 3, -2, 0}, {7, 3, 2, 1}, {0, 5, 0, 0}, {-1, 320, -1, 319},
               {INT_MIN, 1, INT_MIN, 0}, {INT_MIN, 3, -715827883, 1}};
  // clang-format on
  for (const auto& c : cases) {
    // q and r start at 99 so a call that left them untouched would fail. Quotients floor, and
    // remainders stay non-negative for these positive divisors: -7 / 3 gives -3 remainder 2, and
    // INT_MIN / 3 gives -715827883 remainder 1.
    int32_t q = 99, r = 99;
    FMath::divMod(c.dividend, c.divisor, q, r);
    EXPECT_EQ(q, c.quotient) << c.dividend << "/" << c.divisor;
    EXPECT_EQ(r, c.remainder) << c.dividend << "/" << c.divisor;
  }
  TraceCapture cap;
  int32_t q = 99, r = 99;
  // Dividing by zero reports a trace and zeroes both outputs.
  FMath::divMod(5, 0, q, r);
  EXPECT_TRUE(cap.reported(128, "FMath"));
  EXPECT_EQ(q, 0);
  EXPECT_EQ(r, 0);
}

TEST(FMath, TableDivisions) {
  auto f = std::make_unique<FMath>();
  // A reciprocal entry is 2^31 / n, truncated, with entry 0 held at 0x7FFFFFFF, so 4096 gives 2^19
  // = 0x80000.
  EXPECT_EQ(f->reciprocal(0), 0x7FFFFFFFu);
  EXPECT_EQ(f->reciprocal(1), 0x80000000u);
  EXPECT_EQ(f->reciprocal(4096), 0x80000u);
  const struct {
    int32_t dividend, divisor, fixed, integer;
    // clang-format off
  } cases[] = {
      {1, 3, 1365, 0},   {10, 3, 13653, 3},  {-10, 3, -13653, -3},  {7, 1, 7 << 12, 7},
      {-7, 1, -(7 << 12), -7}, {4096, 4096, 4096, 1}, {9, 3, 12287, 2},  // the truncated reciprocal
  };
  // clang-format on
  TraceCapture cap;
  // Results truncate toward zero and follow the dividend's sign. Since 2^31 / 3 truncates to
  // 715827882, 9 / 3 yields 2 as an integer (9·715827882 >> 31 = 2.99) and 12287 rather than 12288
  // as a fixed value.
  for (const auto& c : cases) {
    EXPECT_EQ(f->divFixed(c.dividend, c.divisor), c.fixed) << c.dividend << "/" << c.divisor;
    EXPECT_EQ(f->divInt(c.dividend, c.divisor), c.integer) << c.dividend << "/" << c.divisor;
  }
  // No division in this loop may write any trace.
  EXPECT_EQ(cap.text, "");
}

TEST(FMath, DivisorsOutsideTheTable) {
  auto f = std::make_unique<FMath>();
  const struct {
    int32_t dividend, divisor, fixed, integer, lineFixed, lineInt;
  } cases[] = {
      {10, 5000, 8, 0, 59, 69},
      {-100000, 4097, -99975, -24, 59, 69},
      {10, -3, -13653, -3, 58, 68},
      {1, 0, 4095, 0, 58, 68},  // divisor 0 reads entry 0
  };
  // Divisors above 4096 leave one pair of traces, and divisors below 1 leave another. The positive
  // and negative quotients still truncate the true value: 10·4096 / 5000 = 8.19 gives 8.
  for (const auto& c : cases) {
    TraceCapture cap;
    EXPECT_EQ(f->divFixed(c.dividend, c.divisor), c.fixed) << c.divisor;
    EXPECT_TRUE(cap.reported(c.lineFixed, "FMath")) << cap.text;
    // The capture is cleared so the second check sees only divInt's trace.
    cap.clear();
    EXPECT_EQ(f->divInt(c.dividend, c.divisor), c.integer) << c.divisor;
    EXPECT_TRUE(cap.reported(c.lineInt, "FMath")) << cap.text;
  }
}

TEST(FMath, RotatePoint) {
  const struct {
    FPoint p, c;
    int32_t angle;
    FPoint out;
  } cases[] = {
      {{10, 0}, {0, 0}, 1024, {0, 10}},
      {{10, 0}, {0, 0}, 2048, {-10, 0}},
      {{15, 5}, {5, 5}, 3072, {5, -5}},
      {{10, 0}, {0, 0}, 512, {7, 7}},
  };
  for (const auto& c : cases) {
    FPoint out;
    // Rotation about c turns +x toward +y, so a quarter turn takes (10, 0) to (0, 10). An angle of
    // 512 gives 10·2896/4096 = 7.07 on each axis, kept as 7.
    FMath::rotatePoint(out, c.p, c.c, c.angle);
    EXPECT_EQ(out.x, c.out.x) << c.angle;
    EXPECT_EQ(out.y, c.out.y) << c.angle;
  }
}

}  // namespace
