// Span function entries and the span tables of the context.
#include <cstdint>

#include "gles/GlContext.h"
#include "gles/SpanFunctions.h"
#include "gles/SpanKernels.h"

namespace kvgl {
namespace {

// Adapts one affine kernel instantiation to the SpanFunction signature so it can sit in a table.
// The texels come from the context's m_texelCache when the span runs, not when the table was
// filled.
template <int K, typename Put, bool HasZ, typename Pixel>
void affineEntry(GlContext* c, void* row, const SpanParams* sp) {
  affineSpan<Pixel, K, Put, HasZ>(c->m_texelCache, row, sp);
}

// Same adapter for the perspective kernel. Fixed is true only for the entries stored in
// m_texFixedDivisorSpans.
template <int K, typename Put, bool HasZ, bool Fixed, typename Pixel>
void perspectiveEntry(GlContext* c, void* row, const SpanParams* sp) {
  perspectiveSpan<Pixel, K, Put, HasZ, Fixed>(c->m_texelCache, row, sp);
}

// Texel 0 writes nothing in the affine RGB565/RGBA5551 depth spans of the
// larger textures: size 128 except the tested-only variant, size 256 always.
constexpr bool skipZeroTexel(int k, int variant) { return k == 3 || (k == 2 && variant != 1); }

// Fills column K of every texture span table, one column per texture size index; sizeIndexOf maps
// edges 32, 64, 128 and 256 to 0–3. The inner index is the texel mode. Entries of different tables
// are different instantiations, so findSpanOrigin can tell the tables apart by address alone.
template <int K>
void fillSize(GlContext& c) {
  c.m_texAffineSpans.fn[K][kTexel565] = affineEntry<K, TexPut16<kTexel565>, false, uint16_t>;
  c.m_texAffineSpans.fn[K][kTexel5551] = affineEntry<K, TexPut16<kTexel5551>, false, uint16_t>;
  c.m_texAffineSpans.fn[K][kTexel4444] = affineEntry<K, TexPut16<kTexel4444>, false, uint16_t>;
  c.m_texPerspectiveSpans.fn[K][kTexel565] = perspectiveEntry<K, TexPut16<kTexel565>, false, false, uint16_t>;
  c.m_texPerspectiveSpans.fn[K][kTexel5551] = perspectiveEntry<K, TexPut16<kTexel5551>, false, false, uint16_t>;
  c.m_texPerspectiveSpans.fn[K][kTexel4444] = perspectiveEntry<K, TexPut16<kTexel4444>, false, false, uint16_t>;
  c.m_texFixedDivisorSpans.fn[K][kTexel565] = perspectiveEntry<K, TexPut16<kTexel565>, false, true, uint16_t>;
  // The fixed-divisor kernel exists only for RGB565, and the other two modes are left null, so a
  // caller must check the entry before calling it. findSpanOrigin returns early on null, so these
  // slots never match there.
  c.m_texFixedDivisorSpans.fn[K][kTexel5551] = nullptr;
  c.m_texFixedDivisorSpans.fn[K][kTexel4444] = nullptr;
  // One additive entry per size, with no mode index; it writes through AddPut16 instead of a
  // TexPut16.
  c.m_texAdditiveSpans[K] = affineEntry<K, AddPut16, false, uint16_t>;

  // Writes column K of one depth table. RGB565 and RGBA5551 share a single entry built on the 565
  // put, while RGBA4444 gets its own.
  auto setDepth = [&](int j, SpanFunction rgb, SpanFunction rgba4) {
    c.m_depthTexSpans[j].fn[K][kTexel565] = rgb;
    c.m_depthTexSpans[j].fn[K][kTexel5551] = rgb;
    c.m_depthTexSpans[j].fn[K][kTexel4444] = rgba4;
  };
  // Tables 0–3 are affine and 4–7 perspective. Within each group the two leading TexPut32 flags
  // follow the low bits of j (bit 0 the first, bit 1 the second), and HasZ is false only for j = 0
  // and 4. The last flag is skipZeroTexel(K, j): for K = 2 it gives true, false, true, true for j
  // = 0–3; for K = 3 all true; below 2 all false. RGBA4444 and perspective entries never set it.
  setDepth(0, affineEntry<K, TexPut32<kTexel565, false, false, skipZeroTexel(K, 0)>, false, uint32_t>,
           affineEntry<K, TexPut32<kTexel4444, false, false, false>, false, uint32_t>);
  setDepth(1, affineEntry<K, TexPut32<kTexel565, true, false, skipZeroTexel(K, 1)>, true, uint32_t>,
           affineEntry<K, TexPut32<kTexel4444, true, false, false>, true, uint32_t>);
  setDepth(2, affineEntry<K, TexPut32<kTexel565, false, true, skipZeroTexel(K, 2)>, true, uint32_t>,
           affineEntry<K, TexPut32<kTexel4444, false, true, false>, true, uint32_t>);
  setDepth(3, affineEntry<K, TexPut32<kTexel565, true, true, skipZeroTexel(K, 3)>, true, uint32_t>,
           affineEntry<K, TexPut32<kTexel4444, true, true, false>, true, uint32_t>);
  setDepth(4, perspectiveEntry<K, TexPut32<kTexel565, false, false, false>, false, false, uint32_t>,
           perspectiveEntry<K, TexPut32<kTexel4444, false, false, false>, false, false, uint32_t>);
  setDepth(5, perspectiveEntry<K, TexPut32<kTexel565, true, false, false>, true, false, uint32_t>,
           perspectiveEntry<K, TexPut32<kTexel4444, true, false, false>, true, false, uint32_t>);
  setDepth(6, perspectiveEntry<K, TexPut32<kTexel565, false, true, false>, true, false, uint32_t>,
           perspectiveEntry<K, TexPut32<kTexel4444, false, true, false>, true, false, uint32_t>);
  setDepth(7, perspectiveEntry<K, TexPut32<kTexel565, true, true, false>, true, false, uint32_t>,
           perspectiveEntry<K, TexPut32<kTexel4444, true, true, false>, true, false, uint32_t>);
  // The additive depth entry has HasZ set; findSpanOrigin files it under kLayoutTexAffineDepth.
  c.m_depthTexAdditiveSpans[K] = affineEntry<K, AddPut32, true, uint32_t>;
}

}  // namespace

// Untextured spans on 16-bit pixels. Each wrapper fixes untexturedSpan's colour source (flat or
// smooth) and blend (opaque, alpha or add), with both trailing flags false.
void spanFlat(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint16_t, kColourFlat, kBlendOpaque, false, false>(c, r, p);
}
void spanFlatAlpha(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint16_t, kColourFlat, kBlendAlpha, false, false>(c, r, p);
}
void spanFlatAdd(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint16_t, kColourFlat, kBlendAdd, false, false>(c, r, p);
}
void spanSmooth(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint16_t, kColourSmooth, kBlendOpaque, false, false>(c, r, p);
}
void spanSmoothAlpha(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint16_t, kColourSmooth, kBlendAlpha, false, false>(c, r, p);
}
void spanSmoothAdd(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint16_t, kColourSmooth, kBlendAdd, false, false>(c, r, p);
}

void spanDepthTest(GlContext*, void*, const SpanParams*) {}  // colour masked, depth not written: no change
// Depth-only spans on 32-bit pixels with kColourNone. By the spanTested family below, the fourth
// template flag is set in the tested variants and the fifth in the written ones.
void spanDepthWrite(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourNone, kBlendOpaque, false, true>(c, r, p);
}
void spanDepthTestWrite(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourNone, kBlendOpaque, true, true>(c, r, p);
}
// 32-bit pixel spans with both depth flags clear.
void spanFlatWord(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourFlat, kBlendOpaque, false, false>(c, r, p);
}
void spanFlatBlendWord(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourFlat, kBlendAlpha, false, false>(c, r, p);
}
void spanSmoothWord(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourSmooth, kBlendOpaque, false, false>(c, r, p);
}
void spanSmoothAlphaWord(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourSmooth, kBlendAlpha, false, false>(c, r, p);
}
void spanSmoothAddWord(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourSmooth, kBlendAdd, false, false>(c, r, p);
}
// Flat 32-bit spans with depth: the six combine testing, writing and opaque or alpha blend.
void spanTested(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourFlat, kBlendOpaque, true, false>(c, r, p);
}
void spanWritten(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourFlat, kBlendOpaque, false, true>(c, r, p);
}
void spanTestedWritten(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourFlat, kBlendOpaque, true, true>(c, r, p);
}
void spanTestedBlend(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourFlat, kBlendAlpha, true, false>(c, r, p);
}
void spanWrittenBlend(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourFlat, kBlendAlpha, false, true>(c, r, p);
}
void spanTestedWrittenBlend(GlContext* c, void* r, const SpanParams* p) {
  untexturedSpan<uint32_t, kColourFlat, kBlendAlpha, true, true>(c, r, p);
}

// Maps a span function back to its origin by pointer comparison. It first checks the fixed list of
// untextured spans, which yields only a layout, then each texture table of c, which also yields
// the table's start and column count. A null or unknown pointer returns a default-constructed
// SpanOrigin.
SpanOrigin findSpanOrigin(const GlContext& c, SpanFunction span) {
  SpanOrigin o;
  if (span == nullptr) return o;
  struct Named {
    SpanFunction fn;
    SpanLayout layout;
  };
  // clang-format off
  static const Named kUntextured[] = {
      {spanFlat, kLayoutFlat16},           {spanFlatAlpha, kLayoutFlat16},
      {spanFlatAdd, kLayoutFlat16},        {spanSmooth, kLayoutGouraud16},
      {spanSmoothAlpha, kLayoutGouraud16}, {spanSmoothAdd, kLayoutGouraud16},
      {spanDepthTest, kLayoutDepthOnly},   {spanDepthWrite, kLayoutDepthOnly},
      {spanDepthTestWrite, kLayoutDepthOnly}, {spanFlatWord, kLayoutFlat32},
      {spanFlatBlendWord, kLayoutFlat32},  {spanSmoothWord, kLayoutGouraud32},
      {spanSmoothAlphaWord, kLayoutGouraud32}, {spanSmoothAddWord, kLayoutGouraud32},
      {spanTested, kLayoutFlatDepth},      {spanWritten, kLayoutFlatDepth},
      {spanTestedWritten, kLayoutFlatDepth}, {spanTestedBlend, kLayoutFlatDepth},
      {spanWrittenBlend, kLayoutFlatDepth}, {spanTestedWrittenBlend, kLayoutFlatDepth},
  };
  // clang-format on
  for (const Named& n : kUntextured) {
    if (n.fn == span) {
      o.layout = n.layout;
      return o;
    }
  }
  // Treats a table as a flat run of 4 × columns entries, one row per size index, which relies on
  // fn[4][columns] being contiguous. Example: a mode table gives 12 entries, an additive array 4.
  auto inTable = [&](const SpanFunction* t, int columns) {
    for (int i = 0; i < 4 * columns; ++i)
      if (t[i] == span) return true;
    return false;
  };
  struct Tab {
    const SpanFunction* t;
    int columns;
    SpanLayout layout;
  };
  // The fixed-divisor table reports the same layout as the perspective table; o.table still tells
  // them apart.
  const Tab tabs[] = {
      {&c.m_texAffineSpans.fn[0][0], 3, kLayoutTexAffine16},
      {&c.m_texPerspectiveSpans.fn[0][0], 3, kLayoutTexPersp16},
      {&c.m_texFixedDivisorSpans.fn[0][0], 3, kLayoutTexPersp16},
      {c.m_texAdditiveSpans, 1, kLayoutTexAffine16},
      {&c.m_depthTexSpans[0].fn[0][0], 3, kLayoutTexAffine32},
      {&c.m_depthTexSpans[1].fn[0][0], 3, kLayoutTexAffineDepth},
      {&c.m_depthTexSpans[2].fn[0][0], 3, kLayoutTexAffineDepth},
      {&c.m_depthTexSpans[3].fn[0][0], 3, kLayoutTexAffineDepth},
      {&c.m_depthTexSpans[4].fn[0][0], 3, kLayoutTexPersp32},
      {&c.m_depthTexSpans[5].fn[0][0], 3, kLayoutTexPerspDepth},
      {&c.m_depthTexSpans[6].fn[0][0], 3, kLayoutTexPerspDepth},
      {&c.m_depthTexSpans[7].fn[0][0], 3, kLayoutTexPerspDepth},
      {c.m_depthTexAdditiveSpans, 1, kLayoutTexAffineDepth},
  };
  // Order matters: the first table holding the pointer wins.
  for (const Tab& t : tabs) {
    if (inTable(t.t, t.columns)) {
      o.layout = t.layout;
      o.table = t.t;
      o.columns = t.columns;
      return o;
    }
  }
  return o;
}

}  // namespace kvgl

// Builds size columns 0–3 of every span table. No entry depends on the bound texture, since each
// reads m_texelCache at draw time.
void GlContext::initSpanTables() {
  kvgl::fillSize<0>(*this);
  kvgl::fillSize<1>(*this);
  kvgl::fillSize<2>(*this);
  kvgl::fillSize<3>(*this);
}
