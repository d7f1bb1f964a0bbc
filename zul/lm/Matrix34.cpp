/*
 * Works on fixed-point Q14 3x4 affine matrices. m[0..8] hold the 3x3 part, with element (row, col)
 * at m[row + 3 * col], and m[9..11] hold the translation, so x' = m0 x + m3 y + m6 z + m9. The
 * setters build scale, translation, axis and axis-angle rotations from degrees. Products compose
 * so that A * B applies B to points first, and inverse divides the adjugate by the determinant.
 * transformPoints handles four points at a time in AVX2 lanes when the CPU has them and finishes
 * the rest one by one.
 */
#include "zul/lm/Matrix34.h"

#include "zul/lm/Quaternion.h"

// 256-bit values pass only between inlined helpers here.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KV_POINT_LANES 1
#endif

namespace {

Q14 sum3(Q14 a, Q14 b, Q14 c) { return wrapAdd(wrapAdd(a, b), c); }

void clear(Matrix34& t) {
  for (Q14& e : t.m) e = 0;
}

#ifdef KV_POINT_LANES

// The CPU is asked once; the static keeps the answer for later calls.
bool hasLanes() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// q14Mul in the low word of each 64-bit lane: the low 32 bits of the product
// shifted right by 14 are its bits 14-45 whichever way the shift fills, and
// the low 32 bits of a 64-bit sum are the 32-bit wrapping sum.
[[gnu::target("avx2")]] inline __m256i mulQ14(__m256i a, __m256i b) {
  return _mm256_srli_epi64(_mm256_mul_epi32(a, b), 14);
}

[[gnu::target("avx2")]] inline __m256i lanes(int32_t v) { return _mm256_set1_epi64x(v); }

// Words of v picked by the indices.
[[gnu::target("avx2")]] inline __m256i pick(__m256i v, int a, int b, int c, int d, int e, int f, int g, int h) {
  return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(a, b, c, d, e, f, g, h));
}

// Whole fours of the n points; returns how many it did. Four points are 48
// bytes, x0 y0 z0 x1 y1 z1 x2 y2 | z2 x3 y3 z3, read and written as a 32-
// and a 16-byte piece and sorted by word permutes.
[[gnu::target("avx2")]] int32_t transformFours(const Q14* m, const Q14* in, Q14* out, int32_t n) {
  __m256i k[12];
  // Each matrix word is sign-extended into all four 64-bit lanes, to line up with the x, y and z
  // lanes below.
  for (int i = 0; i < 12; ++i) k[i] = lanes(m[i]);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 3 * i));
    // Word 8 of a group of four points is z2, followed by x3, y3 and z3.
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i + 8));
    const __m256i tail2 = _mm256_castsi128_si256(tail);
    // x, y and z of the four points in 64-bit lanes.
    const __m256i x = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(
        _mm256_blend_epi32(pick(head, 0, 3, 6, 0, 0, 0, 0, 0), pick(tail2, 0, 0, 0, 1, 0, 0, 0, 0), 8)));
    const __m256i y = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(
        _mm256_blend_epi32(pick(head, 1, 4, 7, 0, 0, 0, 0, 0), pick(tail2, 0, 0, 0, 2, 0, 0, 0, 0), 8)));
    // z2 and z3 are tail words 0 and 3, so mask 12 takes words 2 and 3 from the tail.
    const __m256i z = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(
        _mm256_blend_epi32(pick(head, 2, 5, 0, 0, 0, 0, 0, 0), pick(tail2, 0, 0, 0, 3, 0, 0, 0, 0), 12)));
    // Each lane becomes m0 x + m3 y + m6 z + m9, the same column layout that operator* uses.
    const __m256i ox =
        _mm256_add_epi64(_mm256_add_epi64(_mm256_add_epi64(mulQ14(x, k[0]), mulQ14(y, k[3])), mulQ14(z, k[6])), k[9]);
    const __m256i oy =
        _mm256_add_epi64(_mm256_add_epi64(_mm256_add_epi64(mulQ14(x, k[1]), mulQ14(y, k[4])), mulQ14(z, k[7])), k[10]);
    const __m256i oz =
        _mm256_add_epi64(_mm256_add_epi64(_mm256_add_epi64(mulQ14(x, k[2]), mulQ14(y, k[5])), mulQ14(z, k[8])), k[11]);
    // Words 0, 2, 4, 6 of ox, oy, oz are the results; interleave them back.
    const __m256i xy = _mm256_blend_epi32(ox, _mm256_slli_epi64(oy, 32), 0xAA);  // x0 y0 x1 y1 x2 y2 x3 y3
    // first becomes x0 y0 z0 x1 y1 z1 x2 y2; mask 0x24 places oz's z0 and z1 at words 2 and 5.
    const __m256i first = _mm256_blend_epi32(pick(xy, 0, 1, 0, 2, 3, 0, 4, 5), pick(oz, 0, 0, 0, 0, 0, 2, 0, 0), 0x24);
    // last holds z2 x3 y3 z3 in its low four words; mask 9 takes words 0 and 3 from oz words 4 and
    // 6.
    const __m256i last = _mm256_blend_epi32(pick(xy, 0, 6, 7, 0, 0, 0, 0, 0), pick(oz, 4, 0, 0, 6, 0, 0, 0, 0), 9);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * i), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i + 8), _mm256_castsi256_si128(last));
  }
  // i is always a multiple of four; for n = 10 the result is 8.
  return i;
}

#endif

}  // namespace

void Matrix34::transformPoints(const Q14* in, Q14* out, int32_t n) const {
  int32_t i = 0;
#ifdef KV_POINT_LANES
  // With fewer than four points or no AVX2, every point goes through transformPoint. Otherwise the
  // loop below finishes the leftovers, e.g. 10 points as 8 plus 2. Each point, or group of four,
  // is read before it is written, so in and out may be the same array.
  if (n >= 4 && hasLanes()) i = transformFours(m, in, out, n);
#endif
  for (; i < n; ++i) {
    Vector3 p(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
    transformPoint(p, p);
    out[3 * i] = p.x;
    out[3 * i + 1] = p.y;
    out[3 * i + 2] = p.z;
  }
}

void Matrix34::setIdentity() { setScale(kQ14One, kQ14One, kQ14One); }

void Matrix34::setScale(Q14 sx, Q14 sy, Q14 sz) {
  clear(*this);
  m[0] = sx;
  m[4] = sy;
  m[8] = sz;
}

void Matrix34::setTranslation(Q14 x, Q14 y, Q14 z) {
  // Starting from identity, the result maps p to p + (x, y, z).
  setIdentity();
  m[9] = x;
  m[10] = y;
  m[11] = z;
}

void Matrix34::setRotationX(Q14 deg) {
  // Angles are Q14 degrees converted into sinQ14's units. With the column layout, m[5] = s and
  // m[7] = -s give y' = c y - s z and z' = s y + c z.
  const int32_t u = q14DegreesToUnits(deg);
  const Q14 s = sinQ14(u), c = cosQ14(u);
  clear(*this);
  m[0] = kQ14One;
  m[4] = c;
  m[8] = c;
  m[5] = s;
  m[7] = -s;
}

// Gives x' = c x + s z and z' = c z - s x.
void Matrix34::setRotationY(Q14 deg) {
  const int32_t u = q14DegreesToUnits(deg);
  const Q14 s = sinQ14(u), c = cosQ14(u);
  clear(*this);
  m[4] = kQ14One;
  m[0] = c;
  m[8] = c;
  m[6] = s;
  m[2] = -s;
}

// Gives x' = c x - s y and y' = s x + c y.
void Matrix34::setRotationZ(Q14 deg) {
  const int32_t u = q14DegreesToUnits(deg);
  const Q14 s = sinQ14(u), c = cosQ14(u);
  clear(*this);
  m[8] = kQ14One;
  m[0] = c;
  m[4] = c;
  m[1] = s;
  m[3] = -s;
}

void Matrix34::rotateX(Q14 deg) {
  // Multiplying on the right makes the new rotation act on points before the existing transform;
  // the translation is kept, because r's translation is zero.
  Matrix34 r;
  r.setRotationX(deg);
  *this = *this * r;
}

void Matrix34::rotateY(Q14 deg) {
  Matrix34 r;
  r.setRotationY(deg);
  *this = *this * r;
}

void Matrix34::rotateZ(Q14 deg) {
  Matrix34 r;
  r.setRotationZ(deg);
  *this = *this * r;
}

void Matrix34::setRotationXYZ(Q14 a, Q14 b, Q14 c) {
  Matrix34 rx, ry, rz;
  rx.setRotationX(a);
  ry.setRotationY(b);
  rz.setRotationZ(c);
  *this = (rx * ry) * rz;
}

void Matrix34::setAxisRotation(Q14 deg, Q14 ax, Q14 ay, Q14 az) {
  Vector3 axis(ax, ay, az);
  // The axis need not be unit length, since it is normalized first. With x = y = 0 and z equal to
  // one, the terms reduce to those of setRotationZ.
  axis.normalize();
  const Q14 x = axis.x, y = axis.y, z = axis.z;
  const int32_t u = q14DegreesToUnits(deg);
  const Q14 s = sinQ14(u), c = cosQ14(u);
  const Q14 t = wrapSub(kQ14One, c);
  auto M = q14Mul;
  m[0] = wrapAdd(c, M(t, M(x, x)));
  m[1] = wrapAdd(M(M(t, x), y), M(z, s));
  m[2] = wrapSub(M(M(t, x), z), M(y, s));
  m[3] = wrapSub(M(t, M(x, y)), M(z, s));
  m[4] = wrapAdd(c, M(M(t, y), y));
  m[5] = wrapAdd(M(M(t, y), z), M(x, s));
  m[6] = wrapAdd(M(M(t, x), z), M(y, s));
  m[7] = wrapSub(M(M(t, y), z), M(x, s));
  m[8] = wrapAdd(c, M(M(t, z), z));
  // The axis-angle form has no translation, so the translation is cleared.
  m[9] = m[10] = m[11] = 0;
}

Matrix34 Matrix34::operator*(const Matrix34& o) const {
  Matrix34 r;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Element (row, col) is row row of this times column col of o.
      r.m[row + 3 * col] = sum3(q14Mul(m[row], o.m[3 * col]), q14Mul(m[row + 3], o.m[1 + 3 * col]),
                                q14Mul(m[row + 6], o.m[2 + 3 * col]));
    }
    // The translation is this matrix applied to o's translation, so (A * B)(p) = A(B(p)).
    r.m[9 + row] =
        wrapAdd(sum3(q14Mul(m[row], o.m[9]), q14Mul(m[row + 3], o.m[10]), q14Mul(m[row + 6], o.m[11])), m[9 + row]);
  }
  return r;
}

Matrix34& Matrix34::inverse(Matrix34& out) const {
  auto M = q14Mul;
  // All twelve words are copied into locals, and the result is built in t before out is assigned,
  // so m.inverse(m) works.
  const Q14 e0 = m[0], e1 = m[1], e2 = m[2], e3 = m[3], e4 = m[4], e5 = m[5], e6 = m[6], e7 = m[7], e8 = m[8],
            e9 = m[9], e10 = m[10], e11 = m[11];
  const Q14 c0 = wrapSub(M(e4, e8), M(e7, e5));
  const Q14 c1 = wrapSub(M(e7, e2), M(e1, e8));
  const Q14 c2 = wrapSub(M(e1, e5), M(e4, e2));
  // c0, c1 and c2 are the cofactors of row 0 (e0, e3, e6). The determinant expands along that row,
  // and the cofactors become the first column of the inverse.
  const Q14 det = sum3(M(e0, c0), M(e3, c1), M(e6, c2));
  const Q14 r = q14Recip(det);
  Matrix34 t;
  t.m[0] = M(c0, r);
  t.m[3] = M(wrapSub(M(e6, e5), M(e3, e8)), r);
  t.m[6] = M(wrapSub(M(e3, e7), M(e6, e4)), r);
  t.m[1] = M(c1, r);
  t.m[4] = M(wrapSub(M(e0, e8), M(e6, e2)), r);
  t.m[7] = M(wrapSub(M(e6, e1), M(e0, e7)), r);
  t.m[2] = M(c2, r);
  t.m[5] = M(wrapSub(M(e3, e2), M(e0, e5)), r);
  t.m[8] = M(wrapSub(M(e0, e4), M(e3, e1)), r);
  // The inverse's translation is -(R^-1 t): each row of the new 3x3 part dotted with the old
  // translation, then negated.
  t.m[9] = wrapNeg(sum3(M(e9, t.m[0]), M(e10, t.m[3]), M(e11, t.m[6])));
  t.m[10] = wrapNeg(sum3(M(e9, t.m[1]), M(e10, t.m[4]), M(e11, t.m[7])));
  t.m[11] = wrapNeg(sum3(M(e9, t.m[2]), M(e10, t.m[5]), M(e11, t.m[8])));
  out = t;
  return out;
}

void Matrix34::setFromQuaternion(const Quaternion& q, const Vector3& t) {
  q.toMatrix(*this);
  // The translation words are written after toMatrix, replacing whatever it left there.
  m[9] = t.x;
  m[10] = t.y;
  m[11] = t.z;
}
