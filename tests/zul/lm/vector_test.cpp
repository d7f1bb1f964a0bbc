/*
 * Checks the fixed-point maths types against exact expected words, with 1.0 written as kOne =
 * 16384 (Q14). Vector2 and Vector3 are tested for length, normalising, products and wrapping
 * addition. Matrix34 is tested for rotations, products, inverses and batch point transforms, and
 * Quaternion for matrix conversion and normalised lerp. Most cases pin exact rounding, so a
 * changed shift or division order shows up as a failure by a few units.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "zul/lm/Matrix34.h"
#include "zul/lm/Quaternion.h"
#include "zul/lm/Vector2.h"
#include "zul/lm/Vector3.h"

namespace {

constexpr Q14 kOne = 16384;
constexpr Q14 k90 = 0x168000;  // 90 degrees

// Copies the twelve words so that a mismatch prints every entry. Entries 0 to 8 hold the linear
// part and 9 to 11 the translation, as setTranslation and setFromQuaternion show below.
std::array<Q14, 12> entries(const Matrix34& m) {
  std::array<Q14, 12> a;
  for (int i = 0; i < 12; ++i) a[i] = m.m[i];
  return a;
}

// Length works on raw words, so (0, -5) has length 5. It may fall a little short: (kOne, kOne)
// gives 23168, where the exact value is about 23170.
TEST(Vector2, Length) {
  const struct {
    Q14 x, y, length;
  } cases[] = {{0, -5, 5}, {0, 0, 0}, {-7, 0, 7}, {3 * kOne, 4 * kOne, 5 * kOne}, {kOne, kOne, 23168}};
  for (const auto& c : cases) EXPECT_EQ(Vector2(c.x, c.y).length(), c.length) << c.x << "," << c.y;
}

// Vector2 divides each component by the length: 3 * 16384 / 5 = 9830. Vector3 multiplies by a Q14
// reciprocal: 16384 / 5 = 3276, and 3 * 3276 = 9828, so the two differ in the last bits. Both
// return the length they had before the call.
TEST(Vector2, NormaliseDividesWhileVector3Multiplies) {
  Vector2 a(3 * kOne, 4 * kOne);
  EXPECT_EQ(a.normalise(), 5 * kOne);
  EXPECT_EQ(a.x, 9830);
  EXPECT_EQ(a.y, 13107);
  Vector3 b(3 * kOne, 4 * kOne, 0);
  EXPECT_EQ(b.normalize(), 5 * kOne);
  EXPECT_EQ(b, Vector3(9828, 13104, 0));

  Vector2 zero(0, 0), unit(0, -kOne);
  EXPECT_EQ(zero.normalise(), 0);
  EXPECT_EQ(unit.normalise(), kOne);
  EXPECT_TRUE(unit.equals(Vector2(0, -kOne)));
}

// The dot product is shifted back to Q14, so 1 * 1 + 2 * 1 gives 3 * kOne. Dividing by 0 yields a
// zero vector, and rotate90 maps (x, y) to (-y, x).
TEST(Vector2, Arithmetic) {
  Vector2 v(kOne, 2 * kOne), out;
  EXPECT_EQ(v.dot(Vector2(kOne, kOne)), 3 * kOne);
  EXPECT_TRUE(v.scaled(out, kOne / 2).equals(Vector2(kOne / 2, kOne)));
  EXPECT_TRUE(v.divided(out, 2 * kOne).equals(Vector2(kOne / 2, kOne)));
  EXPECT_TRUE(v.divided(out, 0).equals(Vector2(0, 0)));
  EXPECT_TRUE(v.subtract(out, Vector2(1, 2)).equals(Vector2(kOne - 1, 2 * kOne - 2)));
  v.rotate90();
  EXPECT_TRUE(v.equals(Vector2(-2 * kOne, kOne)));
  Vector2 w(INT32_MAX, 0);
  w.addInPlace(Vector2(1, 0));  // wraps
  EXPECT_EQ(w.x, INT32_MIN);
}

// limitMaxComponent returns the largest absolute component and rescales only when that exceeds
// kOne. (2kOne, 0, 0) becomes (kOne, 0, 0), while a component of exactly kOne leaves the vector
// alone.
TEST(Vector3, LimitMaxComponent) {
  Vector3 a(kOne, -kOne, 0);
  EXPECT_EQ(a.limitMaxComponent(), kOne);
  EXPECT_EQ(a, Vector3(kOne, -kOne, 0));
  Vector3 b(2 * kOne, 0, 0);
  EXPECT_EQ(b.limitMaxComponent(), 2 * kOne);
  EXPECT_EQ(b, Vector3(kOne, 0, 0));
  Vector3 c(0, 0, -3 * kOne);
  EXPECT_EQ(c.maxAbsComponent(), 3 * kOne);
}

// The cross product is right-handed and changes sign when its operands are swapped. lengthSquared
// stays in Q14, so (kOne, -kOne, 0) gives 2 * kOne rather than a raw square.
TEST(Vector3, CrossAndLength) {
  const Vector3 x(kOne, 0, 0), y(0, kOne, 0);
  EXPECT_EQ(x.cross(y), Vector3(0, 0, kOne));
  EXPECT_EQ(y.cross(x), Vector3(0, 0, -kOne));
  EXPECT_EQ(Vector3().length(), 0);
  EXPECT_EQ((x - y).lengthSquared(), 2 * kOne);
}

// Each row is a vector v, a Q14 factor k, and the expected v * k and v / k. Products need a wider
// intermediate, since 300 * kOne times 4 * kOne overflows 32 bits before the shift. Small words
// round down: 3 times one half gives 1, -1 / 4 gives -1 and 1 / 4 gives 0. Negating INT32_MIN
// leaves INT32_MIN.
TEST(Vector3, ScaleDivideAndWrappingAdd) {
  const struct {
    Vector3 v;
    Q14 k;
    Vector3 times, over;
  } cases[] = {
      {{kOne, -2 * kOne, 3}, kOne / 2, {kOne / 2, -kOne, 1}, {2 * kOne, -4 * kOne, 6}},
      {{-3, 5, 0}, kOne, {-3, 5, 0}, {-3, 5, 0}},
      {{7 * kOne, kOne, -kOne}, 0, {0, 0, 0}, {0, 0, 0}},  // division by 0 gives 0
      {{INT32_MAX, INT32_MIN, 1}, -kOne, {-INT32_MAX, INT32_MIN, -1}, {-INT32_MAX, INT32_MIN, -1}},
      {{300 * kOne, -1, 1}, 4 * kOne, {1200 * kOne, -4, 4}, {75 * kOne, -1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v * c.k, c.times) << c.k;
    EXPECT_EQ(c.v / c.k, c.over) << c.k;
    // The compound *= has to agree word for word with operator*.
    Vector3 w = c.v;
    w *= c.k;
    EXPECT_EQ(w, c.times) << c.k;
  }
  Vector3 a(INT32_MAX, -kOne, INT32_MIN);
  a += Vector3(1, kOne, -1);  // wraps
  EXPECT_EQ(a, Vector3(INT32_MIN, 0, INT32_MAX));
  // Each component of + wraps just as += does, going back across the limits.
  EXPECT_EQ(a + Vector3(-1, 2, 1), Vector3(INT32_MAX, 2, INT32_MIN));
}

// The first three words are where the x axis goes: transformPoint of (kOne, 0, 0) through the z
// rotation returns (25, kOne, 0), which is m[0..2].
TEST(Matrix34, Rotations) {
  // 90 degrees is 1023 table units: cosine 25, sine 16384.
  Matrix34 z;
  z.setRotationZ(k90);
  EXPECT_EQ(entries(z), (std::array<Q14, 12>{25, kOne, 0, -kOne, 25, 0, 0, 0, kOne, 0, 0, 0}));
  Matrix34 x;
  x.setRotationX(k90);
  EXPECT_EQ(entries(x), (std::array<Q14, 12>{kOne, 0, 0, 0, 25, kOne, 0, -kOne, 25, 0, 0, 0}));
  Matrix34 y;
  y.setRotationY(k90);
  EXPECT_EQ(entries(y), (std::array<Q14, 12>{25, 0, -kOne, 0, kOne, 0, kOne, 0, 25, 0, 0, 0}));

  // setAxisRotation about a unit z axis must give exactly the setRotationZ matrix.
  Matrix34 axis;
  axis.setAxisRotation(k90, 0, 0, kOne);
  EXPECT_EQ(axis, z);
  // The axis is normalised through the reciprocal of its length: (0, 0, 16380).
  axis.setAxisRotation(k90, 0, 0, 5 * kOne);
  EXPECT_EQ(entries(axis), (std::array<Q14, 12>{25, 16380, 0, -16380, 25, 0, 0, 0, 16376, 0, 0, 0}));

  // With only the third angle non-zero, setRotationXYZ must equal the plain z rotation.
  Matrix34 xyz;
  xyz.setRotationXYZ(0, 0, k90);
  EXPECT_EQ(xyz, z);

  Vector3 p(kOne, 0, 0);
  z.transformPoint(p, p);
  EXPECT_EQ(p, Vector3(25, kOne, 0));
}

// Points transformed four at a time (in vector lanes where the processor has
// them) get transformPoint's words, wrapping products and sums included, for
// counts that leave 0 to 3 points over and in place.
TEST(Matrix34, TransformPointsEqualsOneAtATime) {
  // A fixed seed and a linear congruential step make each run draw the same matrices, so a failing
  // trial number can be reproduced.
  uint32_t seed = 11;
  auto rnd = [&]() { return seed = seed * 1664525u + 1013904223u; };
  // One word in eight is any 32-bit value, to exercise wrapping. The rest lie in [-2^21, 2^21),
  // which is within 128.0 in Q14.
  auto word = [&]() {
    const uint32_t r = rnd();
    // Mostly plausible Q14 values, sometimes anything at all.
    return (r & 7) == 0 ? static_cast<int32_t>(rnd()) : static_cast<int32_t>(rnd() % (1u << 22)) - (1 << 21);
  };
  for (int trial = 0; trial < 200; ++trial) {
    Matrix34 m;
    for (Q14& e : m.m) e = word();
    // n runs from 0 to 18, covering an empty call and every remainder 0 to 3 left after groups of
    // four.
    const int n = static_cast<int>(rnd() % 19);
    std::vector<Q14> in(3 * static_cast<size_t>(n)), want(in.size());
    for (Q14& v : in) v = word();
    for (int i = 0; i < n; ++i) {
      Vector3 p(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
      m.transformPoint(p, p);
      want[3 * i] = p.x;
      want[3 * i + 1] = p.y;
      want[3 * i + 2] = p.z;
    }
    std::vector<Q14> got(in.size());
    // Points are packed x, y, z triples. This call writes to a separate buffer, and the next one
    // overwrites its own input.
    m.transformPoints(in.data(), got.data(), n);
    ASSERT_EQ(got, want) << "trial " << trial;
    m.transformPoints(in.data(), in.data(), n);
    ASSERT_EQ(in, want) << "trial " << trial << " in place";
  }
}

// rotateZ keeps the translation words and replaces the linear part with the z rotation, so the
// rotation acts before the translation.
TEST(Matrix34, RotateMultipliesOnTheRight) {
  Matrix34 m;
  m.setTranslation(100, 200, 300);
  m.rotateZ(k90);
  Matrix34 z;
  z.setRotationZ(k90);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], z.m[i]);
  EXPECT_EQ(m.m[9], 100);
  EXPECT_EQ(m.m[10], 200);
  EXPECT_EQ(m.m[11], 300);

  // A scale of 2 with x translation kOne, squared: the linear part becomes 4 * kOne. The
  // translation becomes 2 * kOne + kOne = 3 * kOne, one translation passed through the other's
  // scale plus the other translation.
  Matrix34 a;
  a.setScale(2 * kOne, 2 * kOne, 2 * kOne);
  a.m[9] = kOne;
  a = a * a;  // the product may be assigned to an operand
  EXPECT_EQ(a.m[0], 4 * kOne);
  EXPECT_EQ(a.m[9], 3 * kOne);
}

// inverse writes into its argument and returns something comparable with a Matrix34. A singular
// linear part zeroes all twelve words, translation included.
TEST(Matrix34, Inverse) {
  Matrix34 id, out;
  EXPECT_EQ(id.inverse(out), id);

  Matrix34 singular;
  singular.setScale(kOne, 0, kOne);
  singular.m[9] = 1234;
  singular.inverse(out);
  EXPECT_EQ(entries(out), (std::array<Q14, 12>{}));

  Matrix34 t;
  t.setTranslation(100, 200, -300);
  t.inverse(out);
  Matrix34 expected;
  expected.setTranslation(-100, -200, 300);
  EXPECT_EQ(out, expected);

  Matrix34 s;
  s.setScale(2 * kOne, 2 * kOne, 2 * kOne);
  s.inverse(out);
  expected.setScale(kOne / 2, kOne / 2, kOne / 2);
  EXPECT_EQ(out, expected);

  // A rigid transform times its inverse is the identity within a few units.
  Matrix34 r;
  // A rotation with a translation is inverted twice, the second time in place, and is also
  // multiplied by its inverse. Both results need only lie within 40 units of the exact matrix,
  // since each inverse rounds.
  r.setRotationXYZ(30 * kOne, 45 * kOne, 60 * kOne);
  r.m[9] = 5 * kOne;
  r.m[10] = -kOne;
  r.inverse(out);
  out.inverse(out);  // in place
  const Matrix34 back = r * [&] {
    Matrix34 i;
    r.inverse(i);
    return i;
  }();
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(back.m[i], id.m[i], 40) << i;
    EXPECT_NEAR(out.m[i], r.m[i], 40) << i;
  }
}

// The identity quaternion (w last) overwrites every word, so the 7 placed in the translation is
// cleared.
TEST(Quaternion, ToMatrix) {
  Matrix34 m;
  m.m[9] = 7;
  Quaternion(0, 0, 0, kOne).toMatrix(m);
  EXPECT_EQ(m, Matrix34());
  // These words match 11585 * 11585 >> 14 = 8191. Sums of two such squares give 16382 and
  // differences give 0, which is a 90-degree turn about z that falls two units short of kOne.
  Quaternion(0, 0, 11585, 11585).toMatrix(m);
  EXPECT_EQ(entries(m), (std::array<Q14, 12>{0, 16382, 0, -16382, 0, 0, 0, 0, 16382, 0, 0, 0}));
  Matrix34 placed;
  placed.setFromQuaternion(Quaternion(0, 0, 0, kOne), Vector3(1, 2, 3));
  EXPECT_EQ(entries(placed), (std::array<Q14, 12>{kOne, 0, 0, 0, kOne, 0, 0, 0, kOne, 1, 2, 3}));
}

// At the end points nlerp returns the input unchanged and does not normalise it, so a and b come
// back word for word.
TEST(Quaternion, Nlerp) {
  const Quaternion a(1, 2, 3, 4), b(5, 6, 7, 8);
  Quaternion out;
  EXPECT_EQ(Quaternion::nlerp(out, a, b, 0), a);  // not normalised
  EXPECT_EQ(Quaternion::nlerp(out, a, b, kOne), b);
  // Opposite hemispheres: toward -b, the shorter arc.
  Quaternion::nlerp(out, Quaternion(0, 0, 0, kOne), Quaternion(0, 0, 11585, -11585), 8192);
  EXPECT_EQ(out, Quaternion(0, 0, -6284, 15168));
  Quaternion zero;
  // A zero quaternion stays zero rather than being divided by its zero length.
  zero.normalise();
  EXPECT_EQ(zero, Quaternion());
}

// Packed components are 16-bit and are halved to Q14 with an arithmetic shift: 32767 gives 16383,
// -32768 gives -16384, 1 gives 0 and -1 gives -1. The ends come back unnormalised. Blending b with
// itself at the midpoint goes through a rescale that returns 16511, which is above kOne.
TEST(Quaternion, NlerpPacked) {
  const PackedQuaternion a{32767, -32768, 1, -1}, b{0, 0, 0, 32767};
  Quaternion out;
  EXPECT_EQ(Quaternion::nlerpPacked(out, a, b, 0), Quaternion(16383, -16384, 0, -1));
  EXPECT_EQ(Quaternion::nlerpPacked(out, a, b, kOne), Quaternion(0, 0, 0, 16383));
  Quaternion::nlerpPacked(out, b, b, 8192);
  EXPECT_EQ(out, Quaternion(0, 0, 0, 16511));
}

}  // namespace
