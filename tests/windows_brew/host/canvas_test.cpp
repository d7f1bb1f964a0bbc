/*
 * Checks the software canvas that draws into a 240x320 buffer of RGB565 pixels, and the shell host
 * that builds colours, rectangles and bitmaps on top of it. Before each test the fixture binds a
 * fresh zeroed buffer and sets the colour to white. lit() gathers every nonzero pixel, so shapes
 * are compared as point sets. Canvas colours are given as 0xRRGGBB and stored packed to 565. The
 * shell's colours hold red, green and blue in bits 8 to 31 from low to high, as the conversion
 * tests show.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "windows_brew/ShellHost.h"

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fb_.assign(240 * 320, 0);
    c_.bind(fb_.data(), 240, 320);
    c_.setColour(0xFFFFFF);
  }
  // Pixels are stored row by row, 240 to a row, so (x, y) is index y * 240 + x.
  uint16_t at(int x, int y) const { return fb_[static_cast<size_t>(y) * 240 + x]; }
  // A pixel drawn with colour 0 cannot be told apart from an untouched one here.
  std::set<std::pair<int, int>> lit() const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x)
        if (at(x, y)) s.insert({x, y});
    return s;
  }

  std::vector<uint16_t> fb_;
  SoftwareCanvas c_;
};

using Points = std::set<std::pair<int, int>>;

TEST_F(CanvasTest, ClipRectangles) {
  // setClip takes x, y, width and height and cuts the rectangle to the canvas, so x -10 with width
  // 20 becomes left 0, right 10.
  c_.setClip(-10, 0, 20, 10);
  EXPECT_EQ(c_.getClipLeft(), 0);
  EXPECT_EQ(c_.getClipTop(), 0);
  EXPECT_EQ(c_.getClipRight(), 10);
  EXPECT_EQ(c_.getClipBottom(), 10);
  c_.setClip(230, 310, 50, 50);
  EXPECT_EQ(c_.getClipRight(), 240);
  EXPECT_EQ(c_.getClipBottom(), 320);
  EXPECT_EQ(c_.getClipWidth(), 10);
  // A zero width gives an empty clip, reported as right 0 and height 0. After that, fills, blends
  // and lines draw nothing, and drawLine returns 0.
  c_.setClip(5, 5, 0, 10);
  EXPECT_EQ(c_.getClipRight(), 0);
  EXPECT_EQ(c_.getClipHeight(), 0);
  c_.fillRect(0, 0, 240, 320);
  c_.blendRect(0, 0, 240, 320);
  EXPECT_EQ(c_.drawLine(0, 0, 100, 100), 0);
  EXPECT_TRUE(lit().empty());
}

TEST_F(CanvasTest, LinesExcludeTheirEnd) {
  struct Case {
    int x0, y0, x1, y1;
    int result;
    Points pixels;
  };
  // drawLine returns 0 only for the two lines lying wholly off the canvas. A zero-length line
  // returns 1 yet plots nothing, because the end point is never drawn. From (0,0) to (4,2) y steps
  // at the halfway column. The line from (-4,0) keeps only its on-canvas points, (0,4) to (3,7).
  const Case cases[] = {
      {5, 5, 9, 5, 1, {{5, 5}, {6, 5}, {7, 5}, {8, 5}}},
      {3, 3, 3, 3, 1, {}},
      {0, 0, 4, 2, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {2, 0, 0, 2, 1, {{2, 0}, {1, 1}}},  // ties step along y
      {-4, 0, 4, 8, 1, {{0, 4}, {1, 5}, {2, 6}, {3, 7}}},
      {-5, -5, -1, -9, 0, {}},
      {300, 3, 250, 3, 0, {}},
  };
  for (const Case& k : cases) {
    std::fill(fb_.begin(), fb_.end(), 0);
    EXPECT_EQ(c_.drawLine(k.x0, k.y0, k.x1, k.y1), k.result) << k.x0 << "," << k.y0;
    EXPECT_EQ(lit(), k.pixels) << k.x0 << "," << k.y0 << " - " << k.x1 << "," << k.y1;
  }
}

TEST_F(CanvasTest, LineIsCutAtTheClip) {
  c_.setClip(0, 0, 240, 10);
  // The clip's bottom is 10, so this vertical line is cut at y 10.
  EXPECT_EQ(c_.drawLine(5, 0, 5, 11), 1);
  EXPECT_EQ(at(5, 8), 0xFFFF);
  EXPECT_EQ(at(5, 9), 0);  // the cut end is the excluded end
  EXPECT_EQ(at(5, 10), 0);
  c_.setClip(10, 10, 20, 20);
  // The clip spans x 10 to 29, yet x 29 stays dark: here too the cut end is treated as the
  // excluded end.
  c_.drawLine(0, 20, 50, 20);
  EXPECT_EQ(at(9, 20), 0);
  EXPECT_EQ(at(10, 20), 0xFFFF);
  EXPECT_EQ(at(28, 20), 0xFFFF);
  EXPECT_EQ(at(29, 20), 0);
}

TEST_F(CanvasTest, ExtremeCoordinatesStayInsideTheCanvas) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  // The full diagonal between the int32 extremes still lights (0,0) and (100,100).
  EXPECT_EQ(c_.drawLine(lo, lo, hi, hi), 1);
  EXPECT_EQ(at(0, 0), 0xFFFF);
  EXPECT_EQ(at(100, 100), 0xFFFF);
  // The calls from here on have no expectations; they must simply return without writing outside
  // the buffer.
  c_.drawLine(lo, 5, hi, 7);
  c_.drawLine(3, lo, 3, hi);
  c_.setFillFlag(1);
  c_.drawRect(lo, lo, hi, hi, true);
  c_.drawRoundRect(lo, lo, hi, hi, hi, hi);
  c_.drawRoundRect(hi, hi, hi, hi, lo, lo);
  c_.fillRect(hi, hi, hi, hi);
  c_.blendRect(lo, lo, hi, hi);
  c_.plot(lo, hi);
}

TEST_F(CanvasTest, RectangleOutlineAndFill) {
  // An outline of width 4 and height 3 covers columns 2 to 5 and rows 2 to 4, with the interior
  // left empty.
  c_.drawRect(2, 2, 4, 3, false);
  EXPECT_EQ(lit(), (Points{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {2, 3}, {5, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}));
  c_.setFillColour(0x0000FF);
  c_.setFillFlag(1);
  // With the fill flag set, the interior takes the fill colour 0x0000FF, packed as blue 0x001F.
  // The border keeps the outline colour, which colourPixel reports in packed form.
  c_.drawRect(10, 10, 4, 4, true);
  EXPECT_EQ(at(11, 11), 0x001F);
  EXPECT_EQ(at(10, 10), 0xFFFF);
  EXPECT_EQ(c_.colourPixel(), 0xFFFF);
  c_.setFillFlag(0x100);  // only the low 8 bits count
  c_.drawRect(20, 20, 4, 4, true);
  EXPECT_EQ(at(21, 21), 0);
}

TEST_F(CanvasTest, BlendByAlpha) {
  struct Case {
    uint32_t colour;
    uint16_t before, after;
  };
  // The top byte is alpha. 0xFF replaces the pixel and 0 leaves it alone. 0x80 roughly halves each
  // channel in either direction, giving red 15, green 31 and blue 15, which pack to 0x7BEF.
  const Case cases[] = {
      {0xFF00FF00, 0x1234, 0x07E0},
      {0x0000FF00, 0x1234, 0x1234},
      {0x80FFFFFF, 0x0000, 0x7BEF},
      {0x80000000, 0xFFFF, 0x7BEF},
  };
  for (const Case& k : cases) {
    fb_[0] = k.before;
    c_.setColour(k.colour);
    c_.blendRect(0, 0, 1, 1);
    EXPECT_EQ(fb_[0], k.after) << std::hex << k.colour;
  }
}

// cosDeg gives the cosine scaled by 256 and wraps any angle by 360, so 765 acts as 45 and 256 ×
// 0.7071 gives 181. Fractions are dropped toward zero: cos 1° is 255.96 and gives 255, and cos
// 200° is -240.56 and gives -240.
TEST_F(CanvasTest, CosineTable) {
  // clang-format off
  const std::pair<int, int> cases[] = {{-90, 0}, {360, 256}, {200, -240}, {0, 256}, {60, 128}, {120, -128},
                                       {180, -256}, {1, 255}, {-1, 255}, {720 + 45, 181}};
  // clang-format on
  for (auto [deg, want] : cases) EXPECT_EQ(c_.cosDeg(deg), want) << deg;
  EXPECT_EQ(c_.sinDeg(90), 256);
  EXPECT_EQ(c_.sinDeg(-90), -256);
  EXPECT_EQ(c_.sinDeg(30), 128);
}

TEST_F(CanvasTest, RoundRectangleStaysInsideItsBox) {
  // The box spans x 10 to 39 and y 20 to 35. Its straight top edge runs from x 15 to 34, and its
  // left edge from y 24 to 31.
  c_.drawRoundRect(10, 20, 30, 16, 5, 4);
  auto s = lit();
  ASSERT_FALSE(s.empty());
  for (auto [x, y] : s) {
    EXPECT_GE(x, 10);
    EXPECT_LE(x, 39);
    EXPECT_GE(y, 20);
    EXPECT_LE(y, 35);
  }
  EXPECT_FALSE(s.count({10, 20}));  // corners are round
  EXPECT_FALSE(s.count({39, 35}));
  for (int x = 15; x < 35; ++x) EXPECT_TRUE(s.count({x, 20})) << x;
  for (int y = 24; y < 32; ++y) EXPECT_TRUE(s.count({10, y})) << y;
  EXPECT_FALSE(s.count({25, 28}));

  std::fill(fb_.begin(), fb_.end(), 0);
  // With the fill flag set, the inside takes the fill colour right up to the side edges, while the
  // round corner stays empty.
  c_.setFillFlag(1);
  c_.setFillColour(0x00FF00);
  c_.drawRoundRect(10, 20, 30, 16, 5, 4);
  EXPECT_EQ(at(25, 28), 0x07E0);
  EXPECT_EQ(at(12, 28), 0x07E0);
  EXPECT_EQ(at(37, 28), 0x07E0);
  EXPECT_EQ(at(10, 20), 0);

  // Arcs near the canvas edge stay inside the canvas.
  c_.drawRoundRect(-20, -20, 30, 30, 15, 15);
  c_.drawRoundRect(230, 310, 30, 30, 15, 15);
}

TEST_F(CanvasTest, KeyedAndArgb1555Bitmaps) {
  uint16_t src[6] = {0x7FFF, 0x8000 | 0x7C00, 0xFFFF, 0x801F, 0x0000, 0x83E0};
  // The top bit of each source pixel decides whether it is drawn: 0x7FFF lacks it and leaves the
  // pixel at 0. The 5-bit green is shifted into the 6-bit field with a zero low bit, so white
  // gives 0xFFDF and green 0x03E0 gives 0x07C0.
  c_.drawBitmap1555(0, 0, 3, 2, 100, 100, src, 3, 2);
  EXPECT_EQ(at(100, 100), 0);
  EXPECT_EQ(at(101, 100), 0xF800);
  EXPECT_EQ(at(102, 100), 0xFFDF);
  EXPECT_EQ(at(100, 101), 0x001F);
  EXPECT_EQ(at(101, 101), 0);
  EXPECT_EQ(at(102, 101), 0x07C0);
  // Cut on the left: the source start moves with it.
  c_.drawBitmap1555(0, 0, 3, 2, -2, 0, src, 3, 2);
  // Source columns 0 and 1 fall at x -2 and -1, so column 2 lands at x 0 and nothing reaches x 1.
  EXPECT_EQ(at(0, 0), 0xFFDF);
  EXPECT_EQ(at(1, 0), 0);
  // A source start outside the source draws nothing.
  std::fill(fb_.begin(), fb_.end(), 0);
  // A source x of 3 equals the source width.
  c_.drawBitmap1555(3, 0, 3, 2, 0, 0, src, 3, 2);
  EXPECT_TRUE(lit().empty());

  // This input is a header only: it starts with 'B' and has 2 in the width and height fields at
  // bytes 18 and 22. convertBmp refuses it at 1000 bytes and accepts it at 1100, setting owned to
  // 1.
  uint8_t file[1100] = {};
  file[0] = 'B';
  file[18] = 2;
  file[22] = 2;
  uint8_t flag = 1;
  ShellHost shell(&flag);
  int32_t owned = 0;
  EXPECT_EQ(shell.convertBmp(file, 1000, &owned), nullptr);
  uint8_t* bmp = shell.convertBmp(file, sizeof file, &owned);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(owned, 1);
  // The converted pixels start at byte 1078, little-endian, with rows from the top. drawBmpKeyed
  // skips the key colour 0xF81F, so (1,0) keeps 0xABCD, and the 5x5 area is cut to the 2x2 image.
  const uint16_t px[4] = {0x1111, 0xF81F, 0x3333, 0x4444};
  for (int i = 0; i < 4; ++i) {
    bmp[1078 + 2 * i] = static_cast<uint8_t>(px[i]);
    bmp[1079 + 2 * i] = static_cast<uint8_t>(px[i] >> 8);
  }
  fb_[1] = 0xABCD;
  c_.drawBmpKeyed(0, 0, 5, 5, 0, 0, bmp);
  EXPECT_EQ(at(0, 0), 0x1111);
  EXPECT_EQ(at(1, 0), 0xABCD);
  EXPECT_EQ(at(0, 1), 0x3333);
  EXPECT_EQ(at(1, 1), 0x4444);
  EXPECT_EQ(at(2, 0), 0);
  std::free(bmp);
}

TEST(ShellDisplay, ColourForms) {
  // packColour reads blue from bits 24-31, green from 16-23 and red from 8-15, so 0xFF00FF00 is
  // magenta 0xF81F. convertColour expands back without filling the low bits, so 0x07E0 gives green
  // 0xFC, and the 0x1234 round trip is exact. pack565(0xFF8040) packs the values 31, 32 and 8.
  EXPECT_EQ(ShellHost::packColour(0xFF00FF00), 0xF81F);
  EXPECT_EQ(ShellHost::convertColour(0xF81F), 0xF800F800u);
  EXPECT_EQ(ShellHost::convertColour(0x07E0), 0x00FC0000u);
  EXPECT_EQ(ShellHost::packColour(ShellHost::convertColour(0x1234)), 0x1234);
  EXPECT_EQ(ShellHost::canvasColour(0x11223300), 0x00332211u);
  EXPECT_EQ(SoftwareCanvas::pack565(0xFF8040), 0xFC08);
}

TEST(ShellDisplay, ShellRectanglesUseTheDefaultArea) {
  std::vector<uint16_t> fb(240 * 320, 0);
  uint8_t flag = 1;
  ShellHost shell(&flag);
  shell.canvas().bind(fb.data(), 240, 320);
  // With no rectangle the shell uses the top 240 rows: row 239 is drawn and row 240 is not.
  shell.drawRect(nullptr, 0, 0xFFFFFF00, 2);
  EXPECT_EQ(fb[0], 0);
  EXPECT_EQ(fb[1], 0xFFFF);
  EXPECT_EQ(fb[239 * 240 + 239], 0xFFFF);
  EXPECT_EQ(fb[240 * 240 + 5], 0);
  std::fill(fb.begin(), fb.end(), 0);
  shell.fillRect(0, nullptr, 0x0000FF00);  // red
  EXPECT_EQ(fb[0], 0xF800);
  EXPECT_EQ(fb[239 * 240], 0xF800);
  EXPECT_EQ(fb[240 * 240], 0);
  // The applet's corner marks fill nothing (width 1 - 1).
  std::fill(fb.begin(), fb.end(), 0x1234);
  ShellRect one = {0, 0, 1, 1};
  shell.drawRect(&one, 0xFFFFFFFF, 0, 2);
  EXPECT_EQ(fb[0], 0x1234);
  ShellRect clip = {10, 10, 5, 5};
  shell.setClipRect(&clip);
  // A null clip rectangle leaves the previous clip in place, so left is still 10.
  shell.setClipRect(nullptr);
  EXPECT_EQ(shell.canvas().getClipLeft(), 10);
  ShellRect frame = {10, 10, 10, 10};
  // The clip cuts this frame of width 10 at x 15, leaving x 10 to 13 lit.
  shell.drawRect(&frame, 0xFFFFFF00, 0, 1);
  EXPECT_EQ(fb[10 * 240 + 10], 0xFFFF);
  EXPECT_EQ(fb[10 * 240 + 13], 0xFFFF);
  EXPECT_EQ(fb[10 * 240 + 14], 0x1234);  // the cut end is excluded
  EXPECT_EQ(fb[10 * 240 + 9], 0x1234);
}

TEST(ShellDisplay, ScreenBitmapsShareTheFrameBuffer) {
  std::vector<uint16_t> fb(240 * 320, 0);
  uint8_t flag = 1;
  ShellHost shell(&flag);
  shell.canvas().bind(fb.data(), 240, 320);
  ShellBitmap* first = nullptr;
  ShellBitmap* second = nullptr;
  // The newest screen bitmap is bound to the frame buffer. Creating another binds the new one and
  // gives the first its own pixels.
  shell.createScreenBitmap(&first);
  EXPECT_EQ(first->pixels, fb.data());
  shell.createScreenBitmap(&second);
  EXPECT_EQ(second->pixels, fb.data());
  EXPECT_NE(first->pixels, fb.data());
  first->pixels[5] = 7;  // its own block again
  uint32_t info[3];
  // info[0] is the width and info[2] the bit depth. The pitch is in bytes: 240 × 2 = 480.
  shell.getBitmapInfo(second, info);
  EXPECT_EQ(info[0], 240u);
  EXPECT_EQ(info[2], 16u);
  EXPECT_EQ(second->pitch, 480);
  // Releasing nulls the caller's slot, and a second release of the now null slot does nothing.
  shell.releaseBitmapRef(&first);
  EXPECT_EQ(first, nullptr);
  shell.releaseBitmapRef(&first);  // empty slot
  EXPECT_EQ(shell.loadImage(3), nullptr);
  // Unbound, the second gets its own pixels back and can go.
  shell.canvas().unbindScreenBitmap(second);
  EXPECT_NE(second->pixels, fb.data());
  EXPECT_EQ(shell.canvas().boundBitmap(), nullptr);
  shell.releaseBitmapRef(&second);
}

TEST(ShellDisplay, BitmapReferencesAndBlit) {
  uint8_t flag = 1;
  ShellHost shell(&flag);
  ShellBitmap* a = nullptr;
  ShellBitmap* b = nullptr;
  shell.createBitmap(&a, 4, 3);
  shell.createBitmap(&b, 4, 3);
  for (int i = 0; i < 12; ++i) a->pixels[i] = static_cast<uint16_t>(i + 1);
  // blitBitmap takes the destination with its x, y, width and height, then the source and its
  // origin, so a[0] lands at b[5] and a[5] at b[10].
  shell.blitBitmap(b, 1, 1, 2, 2, a, 0, 0);
  EXPECT_EQ(b->pixels[1 * 4 + 1], 1);
  EXPECT_EQ(b->pixels[2 * 4 + 2], 6);
  EXPECT_EQ(b->pixels[0], 0);
  shell.blitBitmap(b, 0, 0, 0, 3, a, 0, 0);  // empty area copies nothing
  EXPECT_EQ(b->pixels[0], 0);
  // A 10x10 area at (3,2) is cut to the single pixel left in b, index 11.
  shell.blitBitmap(b, 3, 2, 10, 10, a, 0, 0);  // cut to the destination
  EXPECT_EQ(b->pixels[11], 1);
  ShellBitmap* ref = nullptr;
  // addBitmapRef shares the bitmap and raises its count to 2; each release lowers the count by
  // one.
  shell.addBitmapRef(a, &ref);
  EXPECT_EQ(a->refCount(), 2);
  shell.releaseBitmapRef(&ref);
  EXPECT_EQ(a->refCount(), 1);
  shell.releaseBitmapRef(&a);
  shell.releaseBitmapRef(&b);
}

}  // namespace
