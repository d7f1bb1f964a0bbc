/*
 * Integer trigonometry over a 4096-unit turn, read from a quarter-wave sine table. Also rotates
 * points about a centre, does floor division with remainder, and divides by small positive
 * divisors through a table of 2^31 / i reciprocals that the constructor fills. Divisors outside
 * the table fall back to a true 64-bit division.
 */
#include "zul/lm/FMath.h"

#include "zul/lm/Q14.h"
#include "zul/memory/Debug.h"

namespace {
constexpr const char* kSource = "FMath";
}  // namespace

FMath::FMath() {
  m_recip[0] = 0x7FFFFFFFu;
  for (uint32_t i = 1; i < kRecipCount; ++i) m_recip[i] = 0x80000000u / i;
}

int32_t FMath::sin(int32_t angle) {
  // The angle wraps to one turn, and the quadrant picks a table index and a sign. For example,
  // 1500 reads entry 548 and 3000 reads entry 952 negated.
  const int32_t a = angle & 0xFFF;
  if (a <= 1024) return kFMathSineTable[a];
  if (a <= 2048) return kFMathSineTable[2048 - a];
  if (a <= 3072) return -static_cast<int32_t>(kFMathSineTable[a - 2048]);
  return -static_cast<int32_t>(kFMathSineTable[4096 - a]);
}

// Adding a quarter turn (1024 units) turns sine into cosine.
int32_t FMath::cos(int32_t angle) { return sin(wrapAdd(angle, 1024)); }

FPoint& FMath::rotatePoint(FPoint& out, const FPoint& point, const FPoint& centre, int32_t angle) {
  const int32_t dx = wrapSub(point.x, centre.x);
  const int32_t dy = wrapSub(point.y, centre.y);
  const int32_t c = cos(angle), s = sin(angle);
  const int32_t rx = wrapSub(wrapMul(dx, c), wrapMul(dy, s));
  const int32_t ry = wrapAdd(wrapMul(dx, s), wrapMul(dy, c));
  // The rotated offsets are shifted right by 12 before the centre is added back.
  out.x = wrapAdd(centre.x, rx >> 12);
  out.y = wrapAdd(centre.y, ry >> 12);
  return out;
}

void FMath::divMod(int32_t dividend, int32_t divisor, int32_t& quotient, int32_t& remainder) {
  KV_CHECK(divisor >= 1, 128, kSource);
  if (divisor == 0) {  // nothing to divide by
    quotient = 0;
    remainder = 0;
    return;
  }
  const int64_t n = dividend, d = divisor;
  if (n >= 0) {
    quotient = static_cast<int32_t>(n / d);
    remainder = static_cast<int32_t>(n % d);
    return;
  }
  // A negative dividend rounds toward minus infinity with a remainder in 0..divisor-1. For
  // example, -7 and 3 give a quotient of -3 and a remainder of 2.
  const int64_t q = (-n) / d, r = (-n) % d;
  if (r == 0) {
    quotient = static_cast<int32_t>(-q);
    remainder = 0;
  } else {
    quotient = static_cast<int32_t>(-q - 1);
    remainder = static_cast<int32_t>(d - r);
  }
}

int32_t FMath::divide(int32_t dividend, int32_t divisor, int shift, int lineLow, int lineHigh) const {
  const bool low = divisor<1, high = divisor> 4096;
  KV_CHECK(!low, lineLow, kSource);
  KV_CHECK(!high, lineHigh, kSource);
  const int64_t n = dividend;
  if (divisor < 0 || high) {
    // Outside the table: a true division, truncated toward zero.
    return static_cast<int32_t>((n * (int64_t{1} << (31 - shift))) / divisor);
  }
  // Table path: the magnitude times about 2^31 / divisor, shifted right, with the dividend's sign
  // put back.
  const uint64_t mag = static_cast<uint64_t>(n < 0 ? -n : n);
  const int64_t q = static_cast<int64_t>((mag * m_recip[divisor]) >> shift);
  return static_cast<int32_t>(n < 0 ? -q : q);
}

// A shift of 19 keeps 12 fraction bits: divFixed(1, 2) = 2^30 >> 19 = 2048.
int32_t FMath::divFixed(int32_t dividend, int32_t divisor) const { return divide(dividend, divisor, 19, 58, 59); }

// A shift of 31 gives the whole quotient: divInt(10, 3) = 10 * 715827882 >> 31 = 3.
int32_t FMath::divInt(int32_t dividend, int32_t divisor) const { return divide(dividend, divisor, 31, 68, 69); }
