/*
 * Holds one image for drawing onto 16-bit targets, either as 5-6-5 pixels built from ARGB words or
 * as index bytes read from a stream with a cPal palette. The destination pixel pointer and pitch
 * are cached from a Graphics target, first from the game's back buffer at construction and again
 * on every draw call. draw clips the source rectangle against the image and the target's clip,
 * then copies rows through pixelrows for direct pixels or looks each index up in the palette.
 * release frees owned data and the palette, and each load starts with it.
 */
#include "zul/2d/cImg.h"

#include <cstring>

#include "zul/2d/Graphics.h"
#include "zul/2d/Image.h"
#include "zul/2d/PixelRows.h"
#include "zul/2d/SpriteServices.h"
#include "zul/2d/cPal.h"
#include "zul/io/Stream.h"
#include "zul/memory/Memory.h"

namespace {
// A null Graphics, or one without a target, leaves destPixels null and destPitch 0.
void cacheTarget(cImg& img, Graphics* g) {
  Image* target = g ? g->getTarget() : nullptr;
  img.destPixels = target ? static_cast<uint8_t*>(target->getPixels()) : nullptr;
  img.destPitch = target ? target->getPitch() : 0;
}
}  // namespace

cImg::cImg() {
  game = getSpriteServices();
  cacheTarget(*this, game->backBufferGraphics);
}

cImg::~cImg() { release(); }

void cImg::free() { release(); }

// Pixel data is freed only when this image owns it and it is not shared; the palette is both
// released and deleted. ownsData and sharedData keep their values until the next load sets them.
void cImg::release() {
  if (data && !sharedData && ownsData) memDeleteArray(data);
  data = nullptr;
  if (palette) {
    palette->release();
    delete palette;
    palette = nullptr;
  }
  indexed = 0;
  hasKey = 0;
  spare = 0;
  width = height = 0;
}

bool cImg::fromArgb(const uint32_t* argb, int w, int h) {
  release();
  if (w <= 0 || h <= 0) return false;
  // Two bytes per pixel; the product is formed in size_t so large sizes do not wrap int.
  size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  uint16_t* px = static_cast<uint16_t*>(memNewArray(n * 2, "cImg", 77));
  if (!px) return false;
  width = w;
  height = h;
  data = px;
  ownsData = 1;
  sharedData = 0;
  // With a null source the buffer is allocated but no pixel is written.
  if (argb) {
    for (size_t i = 0; i < n; ++i) {
      uint32_t c = argb[i];
      // Keeps the top 5 bits of red at bits 11-15, the top 6 of green at bits 5-10 and the top 5
      // of blue at bits 0-4, dropping alpha; 0x00FF8040 gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
      px[i] = static_cast<uint16_t>(((c & 0xFF0000) >> 19) << 11 | (((c & 0xFF00) >> 5) & ~31u) | ((c & 0xFF) >> 3));
    }
  }
  return true;
}

void cImg::drawAlternate(Graphics*, int, int, int, int, int, int, int) {}

void cImg::draw(Graphics* g, int sx, int sy, int w, int h, int x, int y, int fl) {
  if (!g || !data) return;
  Image* target = g->getTarget();
  if (!target || target->getBitsPerPixel() != 16 || !target->getPixels()) return;
  // Re-caches pointer and pitch for this target, so destPixels follows the Graphics last drawn to.
  cacheTarget(*this, g);
  int tx = g->getTranslateX(), ty = g->getTranslateY();
  int dx = x + tx, dy = y + ty;
  // Clip in target coordinates, kept inside the target.
  int left = g->getClipX() + tx, top = g->getClipY() + ty;
  int right = left + g->getClipWidth(), bottom = top + g->getClipHeight();
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > target->getWidth()) right = target->getWidth();
  if (bottom > target->getHeight()) bottom = target->getHeight();
  // A source start outside the image draws nothing; a width or height running past the image edge
  // is cut to it.
  if (sx < 0 || sy < 0 || sx >= width || sy >= height) return;
  if (sx + w > width) w = width - sx;
  if (sy + h > height) h = height - sy;
  if (w < 1 || h < 1) return;
  if (dx >= right || dx <= left - w || dy >= bottom || dy <= top - h) return;
  // c0..c1 and r0..r1 are the source columns and rows that land inside the clip; dx = -3, w = 10
  // with left = 0 and right = 100 gives c0 = 3, c1 = 10, so 7 pixels are written from target
  // column 0.
  int c0 = left > dx ? left - dx : 0, c1 = dx + w > right ? right - dx : w;
  int r0 = top > dy ? top - dy : 0, r1 = dy + h > bottom ? bottom - dy : h;
  if (c1 - c0 < 1 || r1 - r0 < 1) return;
  // Bit 0 mirrors left-right and overrides the others; without it bit 1 mirrors top-bottom, and
  // bit 2 alone mirrors both ways (fl = 4 sets mx and my, fl = 6 only my).
  bool mx = (fl & 1) || (!(fl & 2) && (fl & 4));
  bool my = !(fl & 1) && ((fl & 2) || (fl & 4));
  const uint16_t* colours = nullptr;
  int colourCount = 0;
  if (indexed) {
    if (!palette || !palette->colours) return;
    colours = palette->colours;
    colourCount = palette->coloursPerPalette;
  }
  const int n = c1 - c0;
  for (int r = r0; r < r1; ++r) {
    // Mirrored rows are read from the bottom of the h-row source rectangle upwards.
    int srow = sy + (my ? h - 1 - r : r);
    uint16_t* out = reinterpret_cast<uint16_t*>(destPixels + static_cast<ptrdiff_t>(dy + r) * destPitch) + dx + c0;
    const size_t rowAt = static_cast<size_t>(srow) * static_cast<size_t>(width);
    if (!indexed) {
      const uint16_t* row = static_cast<const uint16_t*>(data) + rowAt;
      // When mirrored, the source pointer starts at the column that maps to c0, counted from the
      // right edge, and steps by -1.
      pixelrows::keyedRowAny(out, mx ? row + (sx + w - 1 - c0) : row + (sx + c0), mx ? -1 : 1, n, kKey);
      continue;
    }
    const uint8_t* idx = static_cast<const uint8_t*>(data) + rowAt;
    for (int c = c0; c < c1; ++c) {
      const uint8_t i = idx[sx + (mx ? w - 1 - c : c)];
      // Indices at or above the palette's colour count stay undrawn, as do colours equal to kKey.
      if (i >= colourCount) continue;
      const uint16_t p = colours[i];
      if (p != kKey) out[c - c0] = p;
    }
  }
}

// Returns the first entry equal to kKey and sets hasKey by the result. Without a list it scans the
// palette's own colours; with a list and a palette count of 0 it scans 255 entries of that list.
int cImg::findKeyIndex(const uint16_t* list) {
  if (!palette) {
    hasKey = 0;
    return -1;
  }
  int n = palette->coloursPerPalette;
  if (!list)
    list = palette->colours;
  else if (n == 0)
    n = 255;
  if (!list) n = 0;
  for (int i = 0; i < n; ++i) {
    if (list[i] == kKey) {
      hasKey = 1;
      return i;
    }
  }
  hasKey = 0;
  return -1;
}

bool cImg::load(Stream* s) {
  release();
  if (!s) return false;
  uint8_t head[8];
  if (s->read(head, 8) != 8) return false;
  // Little-endian 16-bit header fields: bytes 2-3 colour count, 4-5 width, 6-7 height; bytes 0-1
  // are not used.
  int n = head[2] | head[3] << 8;
  int w = head[4] | head[5] << 8;
  int h = head[6] | head[7] << 8;
  cPal* pal = new ("cImg", 340, nullptr) cPal();
  if (!pal) return false;
  uint16_t* block = n > 0 ? static_cast<uint16_t*>(memNewArray(static_cast<size_t>(n) * 2, "cImg", 342)) : nullptr;
  if (n > 0 && !block) {
    delete pal;
    return false;
  }
  uint8_t* raw = reinterpret_cast<uint8_t*>(block);
  if (n > 0 && s->read(raw, n * 2) != n * 2) {
    memDeleteArray(block);
    delete pal;
    return false;
  }
  // In place: entry i is built from bytes 2i and 2i+1, the very two bytes it then overwrites, and
  // the bytes before them are already converted.
  for (int i = 0; i < n; ++i) block[i] = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
  // One palette of n colours.
  pal->setData(1, n, block);
  palette = pal;
  size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  uint8_t* idx = count ? static_cast<uint8_t*>(memNewArray(count, "cImg", 360)) : nullptr;
  // w*h index bytes follow the colours; a short read also releases the palette just set.
  if (count && (!idx || s->read(idx, static_cast<int>(count)) != static_cast<int>(count))) {
    if (idx) memDeleteArray(idx);
    release();
    return false;
  }
  data = idx;
  ownsData = 1;
  sharedData = 0;
  indexed = 1;
  width = w;
  height = h;
  setHasKey(1);
  return true;
}
