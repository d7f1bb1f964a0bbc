/*
 * Scales a 16-bit back buffer onto the display's device bitmap for ScreenFlush. scaleEach walks
 * the destination rectangle in 8.8 fixed-point steps and hands each pixel's four source neighbours
 * and fractions to a writer lambda. The public bilinear and vertical scalers differ only in that
 * writer: a per-field blend, spread-word blends with quantized weights, or 32-bit output.
 * scaleNearest walks on its own. init picks a mode and a back bitmap, flush runs the scalers for
 * that mode each frame, and release drops the references init took.
 */
#include "windows_brew/ScreenFlush.h"

#include "windows_brew/ShellHost.h"

namespace {

// Sample positions and the four neighbours of one destination pixel.
struct Sampler {
  const DibBitmap* src;
  int32_t sx, sy, sw, sh;
  // Source pixels per destination pixel in 8.8 fixed point, so 256 means one to one.
  uint32_t stepX, stepY;

  // Columns and rows past the last are pulled back to it, so the +1 neighbour of the last column
  // or row repeats that pixel; addresses go through the byte pitch.
  uint16_t at(int32_t col, int32_t row) const {
    // Neighbour reads stay inside the bitmap.
    if (col >= src->width) col = src->width - 1;
    if (row >= src->height) row = src->height - 1;
    const uint8_t* p = src->pixels + static_cast<intptr_t>(row) * src->pitch + static_cast<intptr_t>(col) * 2;
    return *reinterpret_cast<const uint16_t*>(p);
  }
};

// Null bitmaps or buffers, non-positive sizes or an empty source bitmap make a call draw nothing.
bool usable(const DibBitmap* d, const DibBitmap* s, int32_t w, int32_t h, int32_t sw, int32_t sh) {
  return d && s && d->pixels && s->pixels && w > 0 && h > 0 && sw > 0 && sh > 0 && s->width > 0 && s->height > 0;
}

// Row starts come from the byte pitch, not the width, so padded rows are stepped correctly.
uint16_t* row16(DibBitmap* d, int32_t y) {
  return reinterpret_cast<uint16_t*>(d->pixels + static_cast<intptr_t>(y) * d->pitch);
}
uint32_t* row32(DibBitmap* d, int32_t y) {
  return reinterpret_cast<uint32_t*>(d->pixels + static_cast<intptr_t>(y) * d->pitch);
}

// Walks the destination rectangle, handing each pixel's sample data to `put`.
template <class Put>
int scaleEach(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx, int32_t sy,
              int32_t sw, int32_t sh, Put&& put) {
  // Unusable arguments draw nothing yet still return 1.
  if (!usable(dst, src, w, h, sw, sh)) return 1;
  Sampler s{src,
            sx,
            sy,
            sw,
            sh,
            (static_cast<uint32_t>(sw) << 8) / static_cast<uint32_t>(w),
            (static_cast<uint32_t>(sh) << 8) / static_cast<uint32_t>(h)};
  for (int32_t j = 0; j < h; ++j) {
    // The integer part of syf picks the source row; its low byte is the weight toward the next
    // row.
    uint32_t syf = static_cast<uint32_t>(j) * s.stepY;
    int32_t row = sy + static_cast<int32_t>(syf >> 8);
    uint32_t fy = syf & 255;
    for (int32_t i = 0; i < w; ++i) {
      // Example: sw 240 onto w 480 gives stepX (240 << 8) / 480 = 128, so destination column 3 has
      // sxf 384, source column sx + 1 and fx 128, halfway to the next column.
      uint32_t sxf = static_cast<uint32_t>(i) * s.stepX;
      int32_t col = sx + static_cast<int32_t>(sxf >> 8);
      uint32_t fx = sxf & 255;
      // Neighbours go in the order (col,row), (col+1,row), (col,row+1), (col+1,row+1).
      put(x + i, y + j, s.at(col, row), s.at(col + 1, row), s.at(col, row + 1), s.at(col + 1, row + 1), fx, fy);
    }
  }
  return 1;
}

// Spreads a 565 pixel so green sits in bits 0-5, blue in 11-15 and red in 22-26, leaving spare
// bits above each field so one multiply weights all three without the fields running into each
// other.
inline uint32_t spreadFast(uint32_t p) { return ((p >> 5) + (p << 11)) & 0x07C0F83Fu; }
// Keeps one bit less of green and blue (green's top five bits at 0-4, blue's top four at 11-14,
// red at 21-25), which leaves room for the larger weights of scaleBilinearCoarse565.
inline uint32_t spreadCoarse(uint32_t p) { return ((p >> 6) + (p << 10)) & 0x03E0781Fu; }
// Moves the fields of a spread sum into a 32-bit word: bits 27-31 go to 19-23, bits 5-10 to 10-15
// and bits 16-20 to 3-7, each at the top of its byte.
inline uint32_t to32(uint32_t v) { return ((v >> 8) & 0xF80000u) + ((v << 5) & 0xFC00u) + ((v >> 13) & 0xF8u); }
// The spread-pixel blends shared by the 16-bit and 32-bit writers.
inline uint32_t fastBilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
  // Horizontal weights keep three bits of the fraction and vertical ones two; e.g. fx 128, fy 64
  // gives ax0 3, ax1 4, ay0 2, ay1 1.
  uint32_t ax0 = (255 - fx) >> 5, ax1 = fx >> 5, ay0 = (255 - fy) >> 6, ay1 = fy >> 6;
  return spreadFast(p00) * ax0 * ay0 + spreadFast(p01) * ax1 * ay0 + spreadFast(p10) * ax0 * ay1 +
         spreadFast(p11) * ax1 * ay1;
}
inline uint32_t fastVertical(uint32_t p00, uint32_t p10, uint32_t fy) {
  // Weights keep five bits of fy; columns are not blended.
  return spreadFast(p00) * ((255 - fy) >> 3) + spreadFast(p10) * (fy >> 3);
}

}  // namespace

int scaleBilinear565(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh) {
  return scaleEach(
      dst, x, y, w, h, src, sx, sy, sw, sh,
      [&](int32_t dx, int32_t dy, uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
        // Full-precision weights that sum to 255 * 255; ch takes one field by shift and mask,
        // blends it over the four neighbours and shifts back by 16.
        uint32_t w00 = (255 - fx) * (255 - fy), w01 = fx * (255 - fy), w10 = (255 - fx) * fy, w11 = fx * fy;
        auto ch = [&](int shift, uint32_t mask) {
          return (w00 * ((p00 >> shift) & mask) + w01 * ((p01 >> shift) & mask) + w10 * ((p10 >> shift) & mask) +
                  w11 * ((p11 >> shift) & mask)) >>
                 16;
        };
        row16(dst, dy)[dx] = static_cast<uint16_t>(ch(11, 31) << 11 | ch(5, 63) << 5 | ch(0, 31));
      });
}

int scaleBilinearFast565(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                         int32_t sy, int32_t sw, int32_t sh) {
  return scaleEach(
      dst, x, y, w, h, src, sx, sy, sw, sh,
      [&](int32_t dx, int32_t dy, uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
        uint32_t v = fastBilinear(p00, p01, p10, p11, fx, fy);
        // The top bits of the red and blue products (27-31 and 16-20) and bits 5-10 of the green
        // product land straight in their 565 places.
        row16(dst, dy)[dx] = static_cast<uint16_t>(((v >> 16) & 0xF81F) + (v & 0x7E0));
      });
}

int scaleBilinearCoarse565(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                           int32_t sy, int32_t sw, int32_t sh) {
  return scaleEach(
      dst, x, y, w, h, src, sx, sy, sw, sh,
      [&](int32_t dx, int32_t dy, uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
        // Three bits of both fractions make larger weight products than fastBilinear's, hence
        // spreadCoarse's extra headroom.
        uint32_t ax0 = (255 - fx) >> 5, ax1 = fx >> 5, ay0 = (255 - fy) >> 5, ay1 = fy >> 5;
        uint32_t v = spreadCoarse(p00) * ax0 * ay0 + spreadCoarse(p01) * ax1 * ay0 + spreadCoarse(p10) * ax0 * ay1 +
                     spreadCoarse(p11) * ax1 * ay1;
        // These masks leave blue's and green's lowest bits zero, as spreadCoarse dropped them.
        row16(dst, dy)[dx] = static_cast<uint16_t>(((v >> 16) & 0xF81E) + (v & 0x7C0));
      });
}

int scaleBilinearTo32(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                      int32_t sy, int32_t sw, int32_t sh) {
  return scaleEach(
      dst, x, y, w, h, src, sx, sy, sw, sh,
      [&](int32_t dx, int32_t dy, uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
        uint32_t v = fastBilinear(p00, p01, p10, p11, fx, fy);
        // The destination is written through row32, so its pitch must hold four bytes per pixel.
        row32(dst, dy)[dx] = to32(v);
      });
}

int scaleVertical565(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh) {
  return scaleEach(dst, x, y, w, h, src, sx, sy, sw, sh,
                   [&](int32_t dx, int32_t dy, uint32_t p00, uint32_t, uint32_t p10, uint32_t, uint32_t, uint32_t fy) {
                     // Only p00 and p10 count: the row fraction weights them, a + b is 255 and the
                     // shift of 8 scales back.
                     uint32_t a = 255 - fy, b = fy;
                     auto ch = [&](int shift, uint32_t mask) {
                       return (a * ((p00 >> shift) & mask) + b * ((p10 >> shift) & mask)) >> 8;
                     };
                     row16(dst, dy)[dx] = static_cast<uint16_t>(ch(11, 31) << 11 | ch(5, 63) << 5 | ch(0, 31));
                   });
}

int scaleVerticalFast565(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                         int32_t sy, int32_t sw, int32_t sh) {
  return scaleEach(dst, x, y, w, h, src, sx, sy, sw, sh,
                   [&](int32_t dx, int32_t dy, uint32_t p00, uint32_t, uint32_t p10, uint32_t, uint32_t, uint32_t fy) {
                     uint32_t v = fastVertical(p00, p10, fy);
                     row16(dst, dy)[dx] = static_cast<uint16_t>(((v >> 16) & 0xF81F) + (v & 0x7E0));
                   });
}

int scaleVerticalTo32(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                      int32_t sy, int32_t sw, int32_t sh) {
  return scaleEach(dst, x, y, w, h, src, sx, sy, sw, sh,
                   [&](int32_t dx, int32_t dy, uint32_t p00, uint32_t, uint32_t p10, uint32_t, uint32_t, uint32_t fy) {
                     uint32_t v = fastVertical(p00, p10, fy);
                     row32(dst, dy)[dx] = to32(v);
                   });
}

int scaleNearest(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh) {
  // Unusable arguments return 0 here, unlike the bilinear scalers.
  if (!usable(dst, src, w, h, sw, sh)) return 0;
  // This step is destination pixels per source pixel, and each destination index is divided by it;
  // e.g. w 480, sw 240 gives 512, and column 3 reads source column sx + 768 / 512 = sx + 1.
  uint32_t stepX = (static_cast<uint32_t>(w) << 8) / static_cast<uint32_t>(sw);
  uint32_t stepY = (static_cast<uint32_t>(h) << 8) / static_cast<uint32_t>(sh);
  if (stepX == 0 || stepY == 0) return 0;
  Sampler s{src, sx, sy, sw, sh, 0, 0};
  for (int32_t j = 0; j < h; ++j) {
    int32_t row = sy + static_cast<int32_t>((static_cast<uint32_t>(j) << 8) / stepY);
    for (int32_t i = 0; i < w; ++i) {
      int32_t col = sx + static_cast<int32_t>((static_cast<uint32_t>(i) << 8) / stepX);
      row16(dst, y + j)[x + i] = s.at(col, row);
    }
  }
  // The bilinear scalers leave marking the rectangle dirty to their caller.
  dst->invalidate(x, y, w, h, 0, 7);
  return 1;
}

uint8_t scaleSmooth(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                    int32_t sy, int32_t sw, int32_t sh) {
  // Equal widths make stepX exactly 256, so fx is always 0 and no column blending is needed.
  return static_cast<uint8_t>(w != sw ? scaleBilinear565(dst, x, y, w, h, src, sx, sy, sw, sh)
                                      : scaleVertical565(dst, x, y, w, h, src, sx, sy, sw, sh));
}

uint8_t scaleByDepth(DibBitmap* dst, int32_t x, int32_t y, int32_t w, int32_t h, const DibBitmap* src, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh) {
  // A null destination returns 1 before its depth is read; other unusable arguments are left to
  // the scalers.
  if (!dst) return 1;
  // A 32-bit device gets the 32-bit writers, any other depth the coarse or fast 16-bit ones, again
  // split by whether the widths match.
  if (dst->depth == 32)
    return static_cast<uint8_t>(w != sw ? scaleBilinearTo32(dst, x, y, w, h, src, sx, sy, sw, sh)
                                        : scaleVerticalTo32(dst, x, y, w, h, src, sx, sy, sw, sh));
  return static_cast<uint8_t>(w != sw ? scaleBilinearCoarse565(dst, x, y, w, h, src, sx, sy, sw, sh)
                                      : scaleVerticalFast565(dst, x, y, w, h, src, sx, sy, sw, sh));
}

// A missing device bitmap leaves the stored device size as it was and assumes depth 16.
void ScreenFlush::init(int32_t w, int32_t h, DisplayInterface* display) {
  if (!display) return;
  int32_t depth = 16;
  if (DibBitmap* device = display->getDeviceBitmap()) {
    m_deviceWidth = device->width;
    m_deviceHeight = device->height;
    depth = device->depth;
    device->release();
  }
  m_backWidth = w;
  m_backHeight = h;
  m_display = display;
  display->addRef();
  m_mode = kByDepth;
  // The device itself serves as back buffer when widths match, depth is 16 and the device is at
  // most 8 rows taller, e.g. a 240x320 back on a 240x326 device.
  if (m_deviceWidth == w && m_deviceHeight >= h && m_deviceHeight <= h + 8 && depth == 16) m_mode = kSameBitmap;
  if (m_mode == kByDepth && depth == 16) {
    if (DibBitmap* device = display->getDeviceBitmap()) {
      // One row taller than the game's area; the +1 neighbour of the last scaled row is read from
      // it.
      m_back = device->createCompatible(w, h + 1);
      device->release();
    }
  } else if (m_mode == kByDepth && depth == 32) {
    // A 32-bit device still gets a 16-bit back buffer; any depth other than 16 or 32 leaves m_back
    // null, and flush then does nothing.
    m_back = display->createBitmap(16, w, h + 1);
    if (m_back) m_back->colourScheme = 16;
  } else if (m_mode == kSameBitmap) {
    // A second reference to the device bitmap, released in release().
    m_back = display->getDeviceBitmap();
  }
}

void ScreenFlush::flush() {
  if (!m_display || !m_back) return;
  DibBitmap* device = m_display->getDeviceBitmap();
  if (!device) return;
  // Equal pointers mean the game drew straight into the device, so there is nothing to scale.
  if (device != m_back) {
    int32_t bw = m_backWidth, bh = m_backHeight, dw = m_deviceWidth, dh = m_deviceHeight;
    switch (m_mode) {
      case kSmooth:
        scaleSmooth(device, 0, 0, dw, dh, m_back, 0, 0, bw, bh);
        break;
      case kByDepth:
        scaleByDepth(device, 0, 0, dw, dh, m_back, 0, 0, bw, bh);
        break;
      case kNearest:
        scaleNearest(device, 0, 0, dw, dh, m_back, 0, 0, bw, bh);
        break;
      case kBands: {
        // Example: dh 320, bh 240 gives thirds of 106 and 80, and the bottom band fills the
        // remaining 108 device rows from back rows 160-239.
        int32_t d3 = dh / 3, b3 = bh / 3;
        scaleByDepth(device, 0, 0, dw, d3, m_back, 0, 0, bw, b3);
        scaleNearest(device, 0, d3, dw, d3, m_back, 0, b3, bw, b3);
        scaleSmooth(device, 0, 2 * d3, dw, dh - 2 * d3, m_back, 0, 2 * b3, bw, bh - 2 * b3);
        break;
      }
      default:
        break;
    }
  } else if (m_backHeight != m_deviceHeight) {
    // The spare device rows below the game's area are drawn over each frame.
    ShellRect below{0, static_cast<int16_t>(m_backHeight), static_cast<int16_t>(m_deviceWidth),
                    static_cast<int16_t>(m_deviceHeight - m_backHeight)};
    m_display->drawRect(&below, 0xFFFFFFFFu, 0, 2);
  }
  // The whole device is marked dirty and shown whichever branch ran, then the frame's device
  // reference is dropped.
  device->invalidate(0, 0, m_deviceWidth, m_deviceHeight, 0, 7);
  device->release();
  m_display->update(0);
}

// Nulling each pointer makes a second call, such as the destructor's after an explicit one, do
// nothing.
void ScreenFlush::release() {
  if (m_back) {
    m_back->release();
    m_back = nullptr;
  }
  if (m_display) {
    m_display->release();
    m_display = nullptr;
  }
}
