/*
 * Draws pixels for the drawing context: region blits by source kind and draw mode, solid and alpha
 * rectangle fills, Bresenham lines and textured spans, mostly onto RGB565 but also onto 32-bit,
 * RGB444 and RGB666 destinations. A blit's BlitParams places each source pixel at dst plus an
 * offset. walk visits the pixels in that order; byRows hands rows that land on consecutive 16-bit
 * pixels, forward or mirrored, to the pixelrows vector loops, and returns false otherwise so the
 * caller falls back to walk. The format structs give blendInto, blendValue and blendArgb their
 * channel layout, so one blend formula serves every destination. Spans sample a texture at 12-bit
 * fixed-point coordinates clamped to its edges, and no state is kept between calls.
 */
#include "zul/2d/Kernels.h"

#include <cstddef>

#include "zul/2d/PixelRows.h"
#include "zul/memory/Debug.h"

namespace {

// Walks the block: height rows of width source pixels (SrcBytes each), the
// destination stepped as the block says. Offsets are only turned into
// addresses for pixels that are touched.
template <int SrcBytes, class Op>
inline void walk(uint8_t* dst, const uint8_t* src, const BlitParams& p, Op op) {
  // Row starts are kept as signed byte offsets from dst and src. A negative step or row step, as
  // in a mirrored blit, then only moves an offset, and a pointer is formed only for a pixel that
  // is written.
  std::ptrdiff_t dRow = 0;
  std::ptrdiff_t sRow = 0;
  const int w = p.width;
  const std::ptrdiff_t step = p.dstStep;
  for (int r = 0; r < p.height; ++r) {
    const uint8_t* s = src + sRow;
    // Only a step of exactly 2 takes this loop; 4-byte destinations and negative steps take the
    // offset loop below.
    if (step == 2) {
      // Consecutive 16-bit destinations: a constant stride the compiler can unroll.
      uint8_t* d = dst + dRow;
#pragma GCC unroll 4
      for (int i = 0; i < w; ++i) op(d + 2 * i, s + SrcBytes * i);
    } else {
      // The destination offset restarts at each row's start and grows by step per pixel. With step
      // -2 and width 3, the pixels land at offsets 0, -2 and -4.
      std::ptrdiff_t d = dRow;
#pragma GCC unroll 4
      for (int i = 0; i < w; ++i) {
        op(dst + d, s);
        d += step;
        s += SrcBytes;
      }
    }
    // Destination and source rows advance independently, so a source row may land on a destination
    // column when dstRowStep is the pixel step and dstStep is the pitch.
    dRow += p.dstRowStep;
    sRow += p.srcPitch;
  }
}

// Destination formats: channel widths, unpacking and packing.
struct F565 {
  // F565 and F666 have no kBytes, so fillAlphaFormat can only be used with F444 and F888.
  static constexpr int kR = 5, kG = 6, kB = 5;
  static uint32_t load(const uint8_t* p) { return load16(p); }
  static void store(uint8_t* p, uint32_t v) { store16(p, static_cast<uint16_t>(v)); }
  static void unpack(uint32_t v, int& r, int& g, int& b) {
    // For example, 0xF81F unpacks to r = 31, g = 0, b = 31.
    r = static_cast<int>(v >> 11) & 31;
    g = static_cast<int>(v >> 5) & 63;
    b = static_cast<int>(v) & 31;
  }
  static uint32_t pack(int r, int g, int b) { return static_cast<uint32_t>(r << 11 | g << 5 | b); }
};
struct F444 {
  static constexpr int kR = 4, kG = 4, kB = 4, kBytes = 2;
  static uint32_t load(const uint8_t* p) { return load16(p); }
  static void store(uint8_t* p, uint32_t v) { store16(p, static_cast<uint16_t>(v)); }
  static void unpack(uint32_t v, int& r, int& g, int& b) {
    r = static_cast<int>(v >> 8) & 15;
    g = static_cast<int>(v >> 4) & 15;
    b = static_cast<int>(v) & 15;
  }
  static uint32_t pack(int r, int g, int b) { return static_cast<uint32_t>(r << 8 | g << 4 | b); }
};
struct F888 {
  static constexpr int kR = 8, kG = 8, kB = 8, kBytes = 4;
  static uint32_t load(const uint8_t* p) { return load32(p); }
  static void store(uint8_t* p, uint32_t v) { store32(p, v); }
  static void unpack(uint32_t v, int& r, int& g, int& b) {
    r = static_cast<int>(v >> 16) & 255;
    g = static_cast<int>(v >> 8) & 255;
    b = static_cast<int>(v) & 255;
  }
  // Packing leaves bits 24-31 zero, so every store writes 0x00RRGGBB.
  static uint32_t pack(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }
};
struct F666 {
  static constexpr int kR = 6, kG = 6, kB = 6;
  static uint32_t load(const uint8_t* p) { return load32(p); }
  static void store(uint8_t* p, uint32_t v) { store32(p, v); }
  static void unpack(uint32_t v, int& r, int& g, int& b) {
    // The three 6-bit fields fill bits 0-17; pack leaves the bits above them zero, and store32
    // writes those zeros back.
    r = static_cast<int>(v >> 12) & 63;
    g = static_cast<int>(v >> 6) & 63;
    b = static_cast<int>(v) & 63;
  }
  static uint32_t pack(int r, int g, int b) { return static_cast<uint32_t>(r << 12 | g << 6 | b); }
};

// Blends source channels (already at the format's widths) into one pixel.
template <class F>
inline void blendInto(uint8_t* d, int r, int g, int b, int a) {
  // Source channels must already be at the format's widths. blendChannel floors, so with a = 255,
  // d = 0 and s = 31 the channel becomes 30, since 31 * 255 >> 8 = 30.
  int dr, dg, db;
  F::unpack(F::load(d), dr, dg, db);
  F::store(d, F::pack(blendChannel(dr, r, a), blendChannel(dg, g, a), blendChannel(db, b, a)));
}

// Blends a value of the format itself.
template <class F>
inline void blendValue(uint8_t* d, uint32_t value, int a) {
  int r, g, b;
  F::unpack(value, r, g, b);
  blendInto<F>(d, r, g, b, a);
}

// 32-bit ARGB source with its own alpha, scaled by the constant alpha when Scaled.
template <class F, bool Scaled>
inline void blendArgb(uint8_t* d, uint32_t c, int alpha) {
  // Each pixel's own alpha comes from the top byte.
  int a = static_cast<int>(c >> 24);
  // With Scaled, the pixel alpha is multiplied by the constant alpha: a = 255 and alpha = 128 give
  // 127.
  if (Scaled) a = (a * alpha) >> 8;
  // Each 8-bit channel is cut to the destination width by dropping low bits: R >> 3, G >> 2 and B
  // >> 3 for F565, R >> 4 for F444, no shift for F888.
  blendInto<F>(d, static_cast<int>((c >> 16) & 255) >> (8 - F::kR), static_cast<int>((c >> 8) & 255) >> (8 - F::kG),
               static_cast<int>(c & 255) >> (8 - F::kB), a);
}

template <class T>
inline const T* paletteOf(const BlitParams& p) {
  return static_cast<const T*>(p.palette);
}

// 16-bit source pixel decoded for the alpha-keyed kernels: ARGB4444 with its
// own alpha, or RGB565 with the constant alpha.
inline void decode16(uint16_t s, const BlitParams& p, int& r, int& g, int& b, int& a) {
  // ARGB4444 is widened to RGB565 widths by shifting: 4-bit alpha 15 becomes 240, red 15 becomes
  // 30 and green 15 becomes 60.
  if (p.srcHasAlpha) {
    a = ((s >> 12) & 15) << 4;
    r = ((s >> 8) & 15) << 1;
    g = ((s >> 4) & 15) << 2;
    b = (s & 15) << 1;
  } else {
    // An RGB565 source has no alpha of its own, so every pixel uses the constant alpha.
    a = p.alpha;
    r = s >> 11;
    g = (s >> 5) & 63;
    b = s & 31;
  }
}

}  // namespace

// ---- RGB565 destination ----

void blitIndexedOpaque(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  KV_CHECK(p.height > 0, 266, "Graphics");
  // The palette pointer is already at the first entry used, so a source byte indexes it directly.
  const uint16_t* pal = paletteOf<uint16_t>(p);
  walk<1>(dst, src, p, [pal](uint8_t* d, const uint8_t* s) { store16(d, pal[*s]); });
}

void blitIndexedKeyed(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const uint16_t* pal = paletteOf<uint16_t>(p);
  const uint32_t key = p.key;
  walk<1>(dst, src, p, [pal, key](uint8_t* d, const uint8_t* s) {
    // The key is compared with a byte, so a key above 255 matches nothing and every pixel is
    // drawn.
    if (*s != key) store16(d, pal[*s]);
  });
}

void blitIndexedAlpha(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const uint16_t* pal = paletteOf<uint16_t>(p);
  const int a = p.alpha;
  // The 16-bit palette entry is unpacked as RGB565 and blended with the constant alpha.
  walk<1>(dst, src, p, [pal, a](uint8_t* d, const uint8_t* s) { blendValue<F565>(d, pal[*s], a); });
}

void blitIndexedAlphaKeyed(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const uint16_t* pal = paletteOf<uint16_t>(p);
  const int a = p.alpha;
  const uint32_t key = p.key;
  walk<1>(dst, src, p, [pal, a, key](uint8_t* d, const uint8_t* s) {
    if (*s != key) blendValue<F565>(d, pal[*s], a);
  });
}

// Always per pixel through walk; there is no row-loop path here.
void blitArgbAlpha(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const int a = p.alpha;
  walk<4>(dst, src, p, [a](uint8_t* d, const uint8_t* s) { blendArgb<F565, true>(d, load32(s), a); });
}

namespace {

// Rows whose destinations are consecutive pixels, forward (dstStep 2) or
// backward (dstStep -2), go to a row loop over the leftmost destination
// pixel: row(out, first source pixel that lands there, its walk direction,
// width). False for other steps.
template <class Src = uint16_t, class Row>
inline bool byRows(uint8_t* dst, const uint8_t* src, const BlitParams& p, Row row) {
  // Rejecting other steps, such as 4-byte destinations or column-wise placement, makes the caller
  // run walk instead.
  if (p.dstStep != 2 && p.dstStep != -2) return false;
  const int w = p.width;
  std::ptrdiff_t dRow = 0;
  std::ptrdiff_t sRow = 0;
  for (int r = 0; r < p.height; ++r) {
    const Src* s = reinterpret_cast<const Src*>(src + sRow);
    // A forward row passes its first destination pixel and first source pixel.
    if (p.dstStep == 2)
      row(reinterpret_cast<uint16_t*>(dst + dRow), s, 1, w);
    else
      row(reinterpret_cast<uint16_t*>(dst + dRow - 2 * static_cast<std::ptrdiff_t>(w - 1)), s + (w - 1), -1, w);
    // Row starts advance exactly as in walk, so both paths cover the same pixels.
    dRow += p.dstRowStep;
    sRow += p.srcPitch;
  }
  return true;
}

}  // namespace

void blitArgbBlend(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  // The row loop reads its channels as (c >> 19) & 31, (c >> 10) & 63 and (c >> 3) & 31, which
  // equal the shifted channels of blendArgb<F565, false>, so both paths give the same pixels.
  if (byRows<uint32_t>(dst, src, p, [](uint16_t* out, const uint32_t* s, int dir, int n) {
        pixelrows::argbBlendRowAny(out, s, dir, n);
      }))
    return;
  // The 255 is ignored because Scaled is false.
  walk<4>(dst, src, p, [](uint8_t* d, const uint8_t* s) { blendArgb<F565, false>(d, load32(s), 255); });
}

void blit16Copy(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  // Consecutive forward destinations are a plain byte copy of width * 2 bytes per row.
  if (p.dstStep == 2) {
    // Rows land on consecutive pixels: whole-row copies.
    std::ptrdiff_t dRow = 0;
    std::ptrdiff_t sRow = 0;
    for (int r = 0; r < p.height; ++r) {
      std::memcpy(dst + dRow, src + sRow, static_cast<std::size_t>(p.width) * 2);
      dRow += p.dstRowStep;
      sRow += p.srcPitch;
    }
    return;
  }
  // Here only dstStep -2 can reach the row loop, because step 2 returned above.
  if (byRows(dst, src, p,
             [](uint16_t* out, const uint16_t* s, int dir, int n) { pixelrows::copyRowAny(out, s, dir, n); }))
    return;
  // Other steps copy one 2-byte pixel at a time.
  walk<2>(dst, src, p, [](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 2); });
}

void blit16Keyed(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const uint32_t key = p.key;
  // The row loop takes a 16-bit key. A key above 0xFFFF goes to walk, where no 16-bit pixel equals
  // it, so every pixel is copied instead of being matched against a truncated key.
  if (key <= 0xFFFF && byRows(dst, src, p, [key](uint16_t* out, const uint16_t* s, int dir, int n) {
        pixelrows::keyedRowAny(out, s, dir, n, static_cast<uint16_t>(key));
      }))
    return;
  walk<2>(dst, src, p, [key](uint8_t* d, const uint8_t* s) {
    uint16_t v = load16(s);
    if (v != key) store16(d, v);
  });
}

void blit16Alpha(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const int a = p.alpha;
  // An alpha above 255 would leave the 16-bit lanes of the row loops.
  if (a <= 255 && byRows(dst, src, p, [a](uint16_t* out, const uint16_t* s, int dir, int n) {
        pixelrows::alphaRowAny(out, s, dir, n, a);
      }))
    return;
  // Reached for steps other than ±2 or an alpha above 255; blendChannel works in int, so there is
  // no lane limit here.
  walk<2>(dst, src, p, [a](uint8_t* d, const uint8_t* s) { blendValue<F565>(d, load16(s), a); });
}

void blit16AlphaKeyed(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const uint32_t key = p.key;
  // A key above 0xFFFF matches no pixel; an alpha above 255 leaves the lanes.
  if (key <= 0xFFFF && p.alpha <= 255) {
    const uint16_t k = static_cast<uint16_t>(key);
    const int a = p.alpha;
    // srcHasAlpha chooses the ARGB4444 loop, where each pixel's alpha replaces the constant one,
    // or the RGB565 loop.
    const bool hasAlpha = p.srcHasAlpha != 0;
    const bool done = byRows(dst, src, p, [k, a, hasAlpha](uint16_t* out, const uint16_t* s, int dir, int n) {
      pixelrows::blendKeyedRowAny(out, s, dir, hasAlpha, n, k, a);
    });
    if (done) return;
  }
  // The fallback compares the full 32-bit key, and takes p by reference for decode16.
  walk<2>(dst, src, p, [key, &p](uint8_t* d, const uint8_t* s) {
    uint16_t v = load16(s);
    if (v == key) return;
    int r, g, b, a;
    decode16(v, p, r, g, b, a);
    blendInto<F565>(d, r, g, b, a);
  });
}

// Each destination pixel is a 32-bit word whose low half is RGB565; dstStep and dstRowStep are in
// those word-sized bytes.
void blit16OntoWide(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const uint32_t key = p.key;
  walk<2>(dst, src, p, [key, &p](uint8_t* d, const uint8_t* s) {
    uint16_t v = load16(s);
    if (v == key) return;
    int r, g, b, a;
    decode16(v, p, r, g, b, a);
    uint32_t word = load32(d);
    uint16_t low = blend565(static_cast<uint16_t>(word), r, g, b, a);
    // Only the low 16 bits change; the mask keeps the high half as it was.
    store32(d, (word & 0xFFFF0000u) | low);
  });
}

void fill16(uint8_t* dst, int w, int h, int pitch, uint16_t pixel) {
  // Nothing is drawn when the height check fails.
  if (!KV_CHECK(h >= 1, 780, "Graphics")) return;
  if (w <= 0) return;
  // Paired 32-bit stores need the first pixel on a 4-byte boundary and an even width, so each row
  // splits into whole pairs with no single pixel left over.
  const bool aligned = (reinterpret_cast<std::uintptr_t>(dst) & 3) == 0 && (w & 1) == 0;
  std::ptrdiff_t row = 0;
  if (aligned) {
    // Multiplying by 0x10001 copies the pixel into both halves: 0x1234 becomes 0x12341234.
    const uint32_t pair = static_cast<uint32_t>(pixel) * 0x10001u;
    for (int r = 0; r < h; ++r) {
      uint8_t* d = dst + row;
      int n = w;
      // Eight pixels per step, then pairs.
      const int blocks = n / 8;
      for (int b = 0; b < blocks; ++b) {
        uint8_t* q = d + 16 * b;
        store32(q, pair);
        store32(q + 4, pair);
        store32(q + 8, pair);
        store32(q + 12, pair);
      }
      d += 16 * blocks;
      n -= 8 * blocks;
      for (int k = 0; k < n / 2; ++k) store32(d + 4 * k, pair);
      row += pitch;
    }
    return;
  }
  // Odd widths or unaligned starts are written one pixel at a time.
  for (int r = 0; r < h; ++r) {
    uint8_t* d = dst + row;
    for (int i = 0; i < w; ++i) store16(d + 2 * i, pixel);
    row += pitch;
  }
}

namespace {

// An alpha fill is precomputed once: pre is the colour scaled by a and cut to RGB565 fields, and
// apply scales each destination field by ia = 256 - a and then adds pre. With a = 255, ia = 1,
// every destination field scales to 0 and the result is pre; with a = 0 the pixel is unchanged.
struct AlphaFill565 {
  uint32_t pre;
  int ia;
  explicit AlphaFill565(uint32_t argb) {
    int a = static_cast<int>(argb >> 24);
    ia = 256 - a;
    int R = static_cast<int>((argb >> 16) & 255), G = static_cast<int>((argb >> 8) & 255),
        B = static_cast<int>(argb & 255);
    // Each channel is scaled by a with >> 8 and then cut to its field width, so 255 at a = 255
    // gives 254 >> 3 = 31 for red.
    pre = static_cast<uint32_t>((((R * a) >> 8) >> 3) << 11 | (((G * a) >> 8) >> 2) << 5 | (((B * a) >> 8) >> 3));
  }
  uint16_t apply(uint16_t d) const {
    int r = d >> 11, g = (d >> 5) & 63, b = d & 31;
    uint32_t v = static_cast<uint32_t>(((r * ia) >> 8) << 11 | ((g * ia) >> 8) << 5 | ((b * ia) >> 8));
    // pre is added as one word, so its fields add to the scaled destination fields in place.
    return static_cast<uint16_t>(v + pre);
  }
};

// Plain per-pixel rectangle walk; pixels are PixelBytes apart and rows are pitch bytes apart.
template <int PixelBytes, class Op>
inline void fillRows(uint8_t* dst, int w, int h, int pitch, Op op) {
  std::ptrdiff_t row = 0;
  for (int r = 0; r < h; ++r) {
    uint8_t* d = dst + row;
    for (int i = 0; i < w; ++i) op(d + PixelBytes * i);
    row += pitch;
  }
}

}  // namespace

void fillAlpha16(uint8_t* dst, int w, int h, int pitch, uint32_t argb) {
  const AlphaFill565 f(argb);
  std::ptrdiff_t row = 0;
  for (int r = 0; r < h; ++r) {
    // The pixelrows alpha fill performs the same field arithmetic as AlphaFill565::apply, one row
    // at a time.
    pixelrows::fillAlphaRowAny(reinterpret_cast<uint16_t*>(dst + row), w, f.ia, static_cast<uint16_t>(f.pre));
    row += pitch;
  }
}

void fillAlphaWide(uint8_t* dst, int w, int h, int pitch, uint32_t argb) {
  const AlphaFill565 f(argb);
  fillRows<4>(dst, w, h, pitch, [&f](uint8_t* d) {
    uint32_t word = load32(d);
    // The alpha fill touches only the low 16 bits of each 32-bit word.
    store32(d, (word & 0xFFFF0000u) | f.apply(static_cast<uint16_t>(word)));
  });
}

void fill16Wide(uint8_t* dst, int w, int h, int pitch, uint16_t pixel) {
  // The RGB565 pixel replaces the low half of each word; the high half is kept.
  fillRows<4>(dst, w, h, pitch, [pixel](uint8_t* d) { store32(d, (load32(d) & 0xFFFF0000u) | pixel); });
}

namespace {

// Draws from dst to the pixel dx columns and dy rows away, both ends included, with major + 1
// stores. For dx = 4 and dy = 2, the pixels are (0,0), (1,1), (2,1), (3,2) and (4,2).
template <int PixelBytes, class Store>
inline void bresenham(uint8_t* dst, int dx, int dy, int pitch, Store store) {
  const int ax = dx < 0 ? -dx : dx;
  std::ptrdiff_t vstep;
  int ay;
  if (dy < 0) {
    vstep = -static_cast<std::ptrdiff_t>(pitch);
    ay = -dy;
  } else {
    vstep = pitch;
    ay = dy;
  }
  const std::ptrdiff_t hstep = dx < 0 ? -PixelBytes : PixelBytes;
  std::ptrdiff_t majorStep, minorStep;
  int major, minor;
  // When |dx| equals |dy|, the horizontal axis is major and e stays at minor, so every step is
  // diagonal. dx = dy = 0 stores one pixel.
  if (ax < ay) {
    major = ay;
    minor = ax;
    majorStep = vstep;
    minorStep = hstep;
  } else {
    major = ax;
    minor = ay;
    majorStep = hstep;
    minorStep = vstep;
  }
  // e tracks twice the distance error; a step along the minor axis is taken whenever it is not
  // negative.
  int e = 2 * minor - major;
  std::ptrdiff_t o = 0;
  for (int i = 0; i <= major; ++i) {
    store(dst + o);
    // The break after storing the last pixel stops the offsets from moving past the endpoint.
    if (i == major) break;
    if (e >= 0) {
      e -= 2 * major;
      o += minorStep;
    }
    o += majorStep;
    e += 2 * minor;
  }
}

}  // namespace

void line16(uint8_t* dst, int dx, int dy, int pitch, uint16_t pixel) {
  bresenham<2>(dst, dx, dy, pitch, [pixel](uint8_t* d) { store16(d, pixel); });
}

// ---- Other destination formats ----

void blitArgbBlend32(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  // F888 has 8-bit channels, so the ARGB channels blend unshifted.
  walk<4>(dst, src, p, [](uint8_t* d, const uint8_t* s) { blendArgb<F888, false>(d, load32(s), 255); });
}

void blitArgbBlend444(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  // The ARGB channels are cut to 4 bits each (>> 4) before blending into RGB444.
  walk<4>(dst, src, p, [](uint8_t* d, const uint8_t* s) { blendArgb<F444, false>(d, load32(s), 255); });
}

void blitArgbBlend666(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  walk<4>(dst, src, p, [](uint8_t* d, const uint8_t* s) { blendArgb<F666, false>(d, load32(s), 255); });
}

void blit16AlphaKeyed666(uint8_t* dst, const uint8_t* src, const BlitParams& p) {
  const uint32_t key = p.key;
  walk<2>(dst, src, p, [key, &p](uint8_t* d, const uint8_t* s) {
    uint16_t v = load16(s);
    if (v == key) return;
    int r, g, b, a;
    decode16(v, p, r, g, b, a);
    // decode16 yields 5-6-5 widths; shifting red and blue by one brings all three to 6 bits.
    r <<= 1;
    b <<= 1;
    int dr, dg, db;
    F666::unpack(load32(d), dr, dg, db);
    // This blend truncates toward zero.
    dr += (r - dr) * a / 256;
    dg += (g - dg) * a / 256;
    db += (b - db) * a / 256;
    store32(d, F666::pack(dr, dg, db));
  });
}

void fill32(uint8_t* dst, int w, int h, int pitch, uint32_t pixel) {
  // Four pixels per step, then singles: w = 7 takes one block and three single stores; w <= 0
  // writes nothing.
  if (!KV_CHECK(h >= 1, 827, "Graphics")) return;
  std::ptrdiff_t row = 0;
  for (int r = 0; r < h; ++r) {
    uint8_t* d = dst + row;
    int n = w;
    for (; n >= 4; n -= 4, d += 16) {
      store32(d, pixel);
      store32(d + 4, pixel);
      store32(d + 8, pixel);
      store32(d + 12, pixel);
    }
    for (; n > 0; --n, d += 4) store32(d, pixel);
    row += pitch;
  }
}

namespace {

// Alpha fill of a format: the colour pre-scaled by a, the destination by 256 - a.
template <class F>
inline void fillAlphaFormat(uint8_t* dst, int w, int h, int pitch, uint32_t argb, uint32_t pre) {
  // ia runs from 1 (a = 255) to 256 (a = 0), and pre must already hold the colour scaled by a in
  // F's layout.
  const int ia = 256 - static_cast<int>(argb >> 24);
  fillRows<F::kBytes>(dst, w, h, pitch, [ia, pre](uint8_t* d) {
    int r, g, b;
    F::unpack(F::load(d), r, g, b);
    F::store(d, F::pack((r * ia) >> 8, (g * ia) >> 8, (b * ia) >> 8) + pre);
  });
}

// Premultiplies each 8-bit channel by the alpha with >> 8, so 255 at alpha 255 gives 254.
inline void scaledChannels(uint32_t argb, int& r, int& g, int& b) {
  const int a = static_cast<int>(argb >> 24);
  r = (static_cast<int>((argb >> 16) & 255) * a) >> 8;
  g = (static_cast<int>((argb >> 8) & 255) * a) >> 8;
  b = (static_cast<int>(argb & 255) * a) >> 8;
}

}  // namespace

void fillAlpha444(uint8_t* dst, int w, int h, int pitch, uint32_t argb) {
  int r, g, b;
  scaledChannels(argb, r, g, b);
  // Each channel keeps its top four bits: g & 0xF0 already sits at bits 4-7, where r >> 4 is
  // shifted up to bits 8-11.
  const uint32_t pre = static_cast<uint32_t>((r >> 4) << 8 | (g & 0xF0) | (b >> 4));
  fillAlphaFormat<F444>(dst, w, h, pitch, argb, pre);
}

void fillAlpha32(uint8_t* dst, int w, int h, int pitch, uint32_t argb) {
  int r, g, b;
  scaledChannels(argb, r, g, b);
  const uint32_t pre = static_cast<uint32_t>(r << 16 | g << 8 | b);
  fillAlphaFormat<F888>(dst, w, h, pitch, argb, pre);
}

void line32(uint8_t* dst, int dx, int dy, int pitch, uint32_t pixel) {
  // Same stepping as line16, with 4-byte pixels.
  bresenham<4>(dst, dx, dy, pitch, [pixel](uint8_t* d) { store32(d, pixel); });
}

// ---- Textured spans ----

namespace {

// u and v are 12-bit fixed point. Out-of-range coordinates clamp to the edge texel, so u = -100
// reads column 0 and u = width << 12 reads column width - 1.
inline const uint8_t* texel(const SpanSource& s, int u, int v, int bytes) {
  int c = u >> 12;
  int r = v >> 12;
  if (c < 0) c = 0;
  if (c >= s.width) c = s.width - 1;
  if (r < 0) r = 0;
  if (r >= s.height) r = s.height - 1;
  return s.pixels + static_cast<std::ptrdiff_t>(r) * s.pitch + static_cast<std::ptrdiff_t>(c) * bytes;
}

template <int DstBytes, int TexBytes, class Op>
inline void span(uint8_t* row, int x, int count, int u, int du, int v, int dv, const SpanSource& s, Op op) {
  // An empty texture draws nothing, and keeps the clamp from yielding column or row -1.
  if (s.width <= 0 || s.height <= 0) return;
  uint8_t* d = row + static_cast<std::ptrdiff_t>(x) * DstBytes;
  for (int i = 0; i < count; ++i) {
    // u and v advance after each pixel, so pixel i samples u + i * du and v + i * dv.
    op(d + static_cast<std::ptrdiff_t>(i) * DstBytes, texel(s, u, v, TexBytes));
    u += du;
    v += dv;
  }
}

}  // namespace

void spanIndexedKeyed(uint8_t* row, int x, int count, int u, int du, int v, int dv, const SpanSource& s) {
  const uint16_t* pal = static_cast<const uint16_t*>(s.palette);
  const int32_t key = s.key;
  span<2, 1>(row, x, count, u, du, v, dv, s, [pal, key](uint8_t* d, const uint8_t* t) {
    // key is compared with the byte as a signed int, so the default -1 matches no index and every
    // pixel is drawn.
    if (*t != key) store16(d, pal[*t]);
  });
}

void spanIndexedAlpha(uint8_t* row, int x, int count, int u, int du, int v, int dv, const SpanSource& s) {
  const uint16_t* pal = static_cast<const uint16_t*>(s.palette);
  const int32_t key = s.key;
  const int a = s.alpha;
  span<2, 1>(row, x, count, u, du, v, dv, s, [pal, key, a](uint8_t* d, const uint8_t* t) {
    // The palette entry is blended with the constant alpha, skipping the key index.
    if (*t != key) blendValue<F565>(d, pal[*t], a);
  });
}

void spanArgbBlend(uint8_t* row, int x, int count, int u, int du, int v, int dv, const SpanSource& s) {
  span<2, 4>(row, x, count, u, du, v, dv, s,
             [](uint8_t* d, const uint8_t* t) { blendArgb<F565, false>(d, load32(t), 255); });
}

void spanArgbAlpha(uint8_t* row, int x, int count, int u, int du, int v, int dv, const SpanSource& s) {
  const int a = s.alpha;
  // Each texel's alpha is scaled by the span's constant alpha before blending.
  span<2, 4>(row, x, count, u, du, v, dv, s,
             [a](uint8_t* d, const uint8_t* t) { blendArgb<F565, true>(d, load32(t), a); });
}

void spanIndexedKeyed32(uint8_t* row, int x, int count, int u, int du, int v, int dv, const SpanSource& s) {
  const uint32_t* pal = static_cast<const uint32_t*>(s.palette);
  const int32_t key = s.key;
  span<4, 1>(row, x, count, u, du, v, dv, s, [pal, key](uint8_t* d, const uint8_t* t) {
    // The palette's top byte is cleared so the destination holds 0x00RRGGBB.
    if (*t != key) store32(d, pal[*t] & 0x00FFFFFFu);
  });
}

void spanIndexedAlpha444(uint8_t* row, int x, int count, int u, int du, int v, int dv, const SpanSource& s) {
  const uint16_t* pal = static_cast<const uint16_t*>(s.palette);
  const int32_t key = s.key;
  const int a = s.alpha;
  span<2, 1>(row, x, count, u, du, v, dv, s, [pal, key, a](uint8_t* d, const uint8_t* t) {
    // The 16-bit palette entries are read as RGB444 fields and blended with the constant alpha.
    if (*t != key) blendValue<F444>(d, pal[*t], a);
  });
}
