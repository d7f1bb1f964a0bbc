// Vertex transforms four at a time: the eye position and the outcode of
// transformVertex with the 32 x 32-bit products in 64-bit vector lanes.
// The low 32 bits of a product shifted right by 14 are its bits 14-45
// whichever way the shift fills, and the low 32 bits of a 64-bit sum are the
// 32-bit wrapping sum, so each lane keeps exactly the scalar path's words.
#include <cstddef>
#include <cstring>

#include "gles/GlContext.h"
#include "gles/PixelHelpers.h"

// 256-bit values pass only between inlined helpers here.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KV_VERTEX_LANES 1
#endif

namespace {

inline int32_t readWord(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

#ifdef KV_VERTEX_LANES

bool hasLanes() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

[[gnu::target("avx2")]] inline __m256i lanes(int32_t v) { return _mm256_set1_epi64x(v); }

// q14Mul in each lane's low 32 bits.
[[gnu::target("avx2")]] inline __m256i mulQ14(__m256i a, __m256i b) {
  return _mm256_srli_epi64(_mm256_mul_epi32(a, b), 14);
}

// bit where a side's 32-bit sum a + b is not negative: the vertex is out.
[[gnu::target("avx2")]] inline __m256i outside(__m256i a, __m256i b, int bit) {
  return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), _mm256_add_epi64(a, b)),
                             _mm256_set1_epi32(bit));
}

// The low 32-bit words of the four 64-bit lanes.
[[gnu::target("avx2")]] inline __m128i lowWords(__m256i v) {
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// q14Mul of four pairs of words.
[[gnu::target("avx2")]] inline __m128i mulQ14x4(__m128i a, __m128i b) {
  return lowWords(_mm256_srli_epi64(_mm256_mul_epi32(_mm256_cvtepi32_epi64(a), _mm256_cvtepi32_epi64(b)), 14));
}

// The projection state in lanes, read from the context once per run (the
// slots written meanwhile live in the context, so the compiler would read
// it again for every four).
struct ViewLanes {
  __m128i scale, offset, centreX, centreY, widthQ, snapFrom;
  bool offsetOn;
};

[[gnu::target("avx2")]] inline ViewLanes viewLanes(const GlContext& c) {
  ViewLanes v;
  const int32_t widthQ = wrapMul(c.m_viewportWidth, kQ14One);
  v.scale = _mm_set1_epi32(c.m_projectionScale);
  v.offset = _mm_set1_epi32(c.m_polygonOffsetUnits);
  v.offsetOn = c.m_capPolygonOffsetFill != 0;
  v.centreX = _mm_set1_epi32(c.m_viewportCentreX);
  v.centreY = _mm_set1_epi32(c.m_viewportCentreY);
  v.widthQ = _mm_set1_epi32(widthQ);
  v.snapFrom = _mm_set1_epi32(wrapSub(widthQ, 32768));
  return v;
}

// projectVertex in four lanes. The reciprocal is the quotient 2^42 / depth
// taken in doubles: within 2^-11 / |depth| of the exact one, so nearer than
// any whole number that the exact one is not, and its truncation is the
// 64-bit division's quotient; that divided by 2^14 and floored (exact in
// doubles) is the shifted quotient, which fits the 32-bit lanes. When every
// depth is positive (the usual case) the shifted quotient is that of
// 2^28 / depth, whose double lies within 2^-25 / depth of it, nearer than
// the next whole number, so its truncation alone takes it.
struct Projected {
  __m128i inv, depth, x, y;
};

[[gnu::target("avx2")]] inline Projected projectLanes(const ViewLanes& v, __m128i ex, __m128i ey, __m128i ez) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i depth = _mm_sub_epi32(zero, ez);
  __m128i recip;
  if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(depth, zero))) == 15) [[likely]] {
    recip = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_set1_pd(268435456.0), _mm256_cvtepi32_pd(depth)));
  } else {
    const __m256d q = _mm256_div_pd(_mm256_set1_pd(4398046511104.0), _mm256_cvtepi32_pd(depth));
    const __m256d whole = _mm256_round_pd(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    recip = _mm_andnot_si128(_mm_cmpeq_epi32(depth, zero),
                             _mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_mul_pd(whole, _mm256_set1_pd(1.0 / 16384.0)))));
  }
  Projected p;
  p.inv = _mm_mullo_epi32(recip, v.scale);
  p.depth = v.offsetOn ? _mm_add_epi32(depth, v.offset) : depth;
  const __m128i lowFrom = _mm_set1_epi32(32768), lowTo = _mm_set1_epi32(98304);
  __m128i sx = _mm_add_epi32(mulQ14x4(ex, p.inv), v.centreX);
  const __m128i low = _mm_and_si128(_mm_cmpgt_epi32(sx, lowFrom), _mm_cmpgt_epi32(lowTo, sx));
  const __m128i high = _mm_andnot_si128(low, _mm_cmpgt_epi32(sx, v.snapFrom));
  sx = _mm_blendv_epi8(sx, _mm_sub_epi32(sx, lowFrom), low);
  p.x = _mm_srai_epi32(_mm_blendv_epi8(sx, v.widthQ, high), 14);
  p.y = _mm_srai_epi32(_mm_add_epi32(mulQ14x4(_mm_sub_epi32(zero, ey), p.inv), v.centreY), 14);
  return p;
}

// The modelview matrix and the frustum's side planes in lanes.
struct EyeLanes {
  __m256i m[12];
  __m256i negFar, negNear, by, bz, ty, tz, lx, lz, rx, rz;
  bool clip;
};

// Eye position of four vertices (in the low words of 64-bit lanes) and
// their outcodes (in the low words of the same lanes).
struct Eye {
  __m256i x, y, z, code;
};

[[gnu::target("avx2")]] inline EyeLanes eyeLanes(const GlContext& c) {
  EyeLanes e;
  for (int k = 0; k < 12; ++k) e.m[k] = lanes(c.m_modelviewTop->m[k]);
  e.clip = c.m_capFrustumClip != 0;
  e.negFar = lanes(static_cast<int32_t>(0u - static_cast<uint32_t>(c.m_far)));
  e.negNear = lanes(static_cast<int32_t>(0u - static_cast<uint32_t>(c.m_near)));
  e.by = lanes(c.m_planeBottom.y);
  e.bz = lanes(c.m_planeBottom.z);
  e.ty = lanes(c.m_planeTop.y);
  e.tz = lanes(c.m_planeTop.z);
  e.lx = lanes(c.m_planeLeft.x);
  e.lz = lanes(c.m_planeLeft.z);
  e.rx = lanes(c.m_planeRight.x);
  e.rz = lanes(c.m_planeRight.z);
  return e;
}

// transformVertex of four positions, each word sign-extended into a 64-bit lane.
[[gnu::target("avx2")]] inline Eye eyeOf(const EyeLanes& e, __m256i x, __m256i y, __m256i z) {
  const __m256i* m = e.m;
  Eye o;
  o.x = _mm256_add_epi64(_mm256_add_epi64(_mm256_add_epi64(mulQ14(x, m[0]), mulQ14(y, m[3])), mulQ14(z, m[6])), m[9]);
  o.y = _mm256_add_epi64(_mm256_add_epi64(_mm256_add_epi64(mulQ14(x, m[1]), mulQ14(y, m[4])), mulQ14(z, m[7])), m[10]);
  o.z = _mm256_add_epi64(_mm256_add_epi64(_mm256_add_epi64(mulQ14(x, m[2]), mulQ14(y, m[5])), mulQ14(z, m[8])), m[11]);
  o.code = _mm256_setzero_si256();
  if (e.clip) {
    const __m256i inside = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi32(o.z, e.negNear), _mm256_set1_epi32(kOutNear)),
                        outside(mulQ14(e.by, o.y), mulQ14(e.bz, o.z), kOutBottom)),
        _mm256_or_si256(_mm256_or_si256(outside(mulQ14(e.ty, o.y), mulQ14(e.tz, o.z), kOutTop),
                                        outside(mulQ14(e.lx, o.x), mulQ14(e.lz, o.z), kOutLeft)),
                        outside(mulQ14(e.rx, o.x), mulQ14(e.rz, o.z), kOutRight)));
    o.code = _mm256_blendv_epi8(_mm256_set1_epi32(kOutFar), inside, _mm256_cmpgt_epi32(o.z, e.negFar));
  }
  return o;
}

// Transforms whole fours of the n vertices; returns how many it did.
[[gnu::target("avx2")]] int transformFours(const GlContext& c, VertexSlot* const* slots, const uint8_t* const* pos,
                                           int n) {
  const EyeLanes lanesOf = eyeLanes(c);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const uint8_t *p0 = pos[i], *p1 = pos[i + 1], *p2 = pos[i + 2], *p3 = pos[i + 3];
    const Eye e = eyeOf(lanesOf, _mm256_setr_epi64x(readWord(p0), readWord(p1), readWord(p2), readWord(p3)),
                        _mm256_setr_epi64x(readWord(p0 + 4), readWord(p1 + 4), readWord(p2 + 4), readWord(p3 + 4)),
                        _mm256_setr_epi64x(readWord(p0 + 8), readWord(p1 + 8), readWord(p2 + 8), readWord(p3 + 8)));
    alignas(32) int32_t wx[8], wy[8], wz[8], wc[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(wx), e.x);
    _mm256_store_si256(reinterpret_cast<__m256i*>(wy), e.y);
    _mm256_store_si256(reinterpret_cast<__m256i*>(wz), e.z);
    _mm256_store_si256(reinterpret_cast<__m256i*>(wc), e.code);
    for (int k = 0; k < 4; ++k) {
      VertexSlot& s = *slots[i + k];
      s.eyeX = wx[2 * k];
      s.eyeY = wy[2 * k];
      s.eyeZ = wz[2 * k];
      s.depth = 0;
      s.outcode = static_cast<uint16_t>(wc[2 * k]);
    }
  }
  return i;
}

// Words of v picked by the first four indices.
[[gnu::target("avx2")]] inline __m128i pickWords(__m256i v, __m256i at) {
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, at));
}

// The two rows of four words that transformRangeFours writes into a slot.
static_assert(offsetof(VertexSlot, screenY) == 2 && offsetof(VertexSlot, depth) == 4 &&
                  offsetof(VertexSlot, invDepth) == 8 && offsetof(VertexSlot, attr0) == 12 &&
                  offsetof(VertexSlot, eyeY) == offsetof(VertexSlot, eyeX) + 4 &&
                  offsetof(VertexSlot, eyeZ) == offsetof(VertexSlot, eyeX) + 8 &&
                  offsetof(VertexSlot, outcode) == offsetof(VertexSlot, eyeX) + 12 &&
                  offsetof(VertexSlot, stamp) == offsetof(VertexSlot, eyeX) + 14,
              "slot rows");

// A slot's first four words and its words from the eye position on.
[[gnu::target("avx2")]] inline void put(VertexSlot& slot, __m128i front, __m128i back) {
  uint8_t* const at = reinterpret_cast<uint8_t*>(&slot);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), front);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at + offsetof(VertexSlot, eyeX)), back);
}

// transformFours for consecutive slots, the positions `stride` bytes apart
// (Packed: 12, read as three vectors), with the stamp and the projection of
// the slots inside the frustum. Each slot is written as two rows of four
// words from vector lanes, no word moved on its own: screen position,
// depth, reciprocal and a fourth over attr0; eye position, outcode and
// stamp. A slot outside gets depth 0 and screen words of no meaning.
template <bool Packed>
[[gnu::target("avx2")]] int transformRangeFours(const GlContext& c, VertexSlot* first, const uint8_t* pos,
                                                int32_t stride, int n, uint16_t stamp) {
  const EyeLanes lanesOf = eyeLanes(c);
  const ViewLanes view = viewLanes(c);
  const __m128i stampWord = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(stamp) << 16));
  const __m128i low16 = _mm_set1_epi32(0xFFFF);
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const uint8_t* p = pos + static_cast<int64_t>(i) * stride;
    __m128i x4, y4, z4;
    if constexpr (Packed) {
      // x0 y0 z0 x1 y1 z1 x2 y2 | z2 x3 y3 z3
      const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
      const __m128i x3 = pickWords(head, _mm256_setr_epi32(0, 3, 6, 0, 0, 0, 0, 0));
      const __m128i y3 = pickWords(head, _mm256_setr_epi32(1, 4, 7, 0, 0, 0, 0, 0));
      const __m128i z2 = pickWords(head, _mm256_setr_epi32(2, 5, 0, 0, 0, 0, 0, 0));
      x4 = _mm_blend_epi32(x3, _mm_shuffle_epi32(tail, 0x55), 8);
      y4 = _mm_blend_epi32(y3, _mm_shuffle_epi32(tail, 0xAA), 8);
      z4 = _mm_blend_epi32(z2, _mm_shuffle_epi32(tail, 0xC0), 12);
    } else {
      const uint8_t *p0 = p, *p1 = p + stride, *p2 = p1 + stride, *p3 = p2 + stride;
      x4 = _mm_setr_epi32(readWord(p0), readWord(p1), readWord(p2), readWord(p3));
      y4 = _mm_setr_epi32(readWord(p0 + 4), readWord(p1 + 4), readWord(p2 + 4), readWord(p3 + 4));
      z4 = _mm_setr_epi32(readWord(p0 + 8), readWord(p1 + 8), readWord(p2 + 8), readWord(p3 + 8));
    }
    const Eye e = eyeOf(lanesOf, _mm256_cvtepi32_epi64(x4), _mm256_cvtepi32_epi64(y4), _mm256_cvtepi32_epi64(z4));
    const __m128i ex = lowWords(e.x), ey = lowWords(e.y), ez = lowWords(e.z), code = lowWords(e.code);
    const Projected pr = projectLanes(view, ex, ey, ez);
    const __m128i depth = _mm_and_si128(_mm_cmpeq_epi32(code, zero), pr.depth);
    const __m128i screen = _mm_or_si128(_mm_and_si128(pr.x, low16), _mm_slli_epi32(pr.y, 16));
    const __m128i tag = _mm_or_si128(code, stampWord);
    const __m128i a0 = _mm_unpacklo_epi32(screen, depth), a1 = _mm_unpackhi_epi32(screen, depth);
    const __m128i b0 = _mm_unpacklo_epi32(pr.inv, pr.inv), b1 = _mm_unpackhi_epi32(pr.inv, pr.inv);
    const __m128i c0 = _mm_unpacklo_epi32(ex, ey), c1 = _mm_unpackhi_epi32(ex, ey);
    const __m128i d0 = _mm_unpacklo_epi32(ez, tag), d1 = _mm_unpackhi_epi32(ez, tag);
    VertexSlot* s = first + i;
    put(s[0], _mm_unpacklo_epi64(a0, b0), _mm_unpacklo_epi64(c0, d0));
    put(s[1], _mm_unpackhi_epi64(a0, b0), _mm_unpackhi_epi64(c0, d0));
    put(s[2], _mm_unpacklo_epi64(a1, b1), _mm_unpacklo_epi64(c1, d1));
    put(s[3], _mm_unpackhi_epi64(a1, b1), _mm_unpackhi_epi64(c1, d1));
  }
  return i;
}

#endif

}  // namespace

void GlContext::transformVertices(VertexSlot* const* slots, const uint8_t* const* positions, int n) const {
  int i = 0;
#ifdef KV_VERTEX_LANES
  if (n >= 4 && hasLanes()) i = transformFours(*this, slots, positions, n);
#endif
  for (; i < n; ++i) {
    const uint8_t* p = positions[i];
    transformVertex(*slots[i], readWord(p), readWord(p + 4), readWord(p + 8));
  }
}

void GlContext::transformRange(VertexSlot* first, const uint8_t* positions, int32_t stride, int n,
                               uint16_t stamp) const {
  int i = 0;
#ifdef KV_VERTEX_LANES
  if (n >= 4 && hasLanes())
    i = stride == 12 ? transformRangeFours<true>(*this, first, positions, stride, n, stamp)
                     : transformRangeFours<false>(*this, first, positions, stride, n, stamp);
#endif
  for (; i < n; ++i) {
    VertexSlot& s = first[i];
    const uint8_t* p = positions + static_cast<int64_t>(i) * stride;
    s.stamp = stamp;
    transformVertex(s, readWord(p), readWord(p + 4), readWord(p + 8));
    if (s.outcode == 0) projectVertex(&s);
  }
}
