/*
 * Tests the GL texture layer through the GlContextTest fixture: name allocation in a table of
 * names 1 to 255, binding, deletion, uploads through glTexImage2D and glCompressedTexImage2D, and
 * glTexPackHalves. An upload goes to the bound texture and must be square with side 32, 64, 128 or
 * 256. It records size, a size index from 0 to 3, a texel mode and 16-bit texels, and binding
 * points m_texelCache at those texels. Paletted uploads expand indices through the palette, and
 * RGBA 5551 texels whose low bit is clear become 0. The second fixture queues textured draws and
 * checks that a flush draws each call with the image current when it was made, even if the texture
 * was replaced or deleted meanwhile.
 */
#include <cstring>
#include <vector>

#include "GlContextFixture.h"
#include "zul/memory/MemoryManager.h"

namespace {

using TextureTest = GlContextTest;

GLuint genOne() {
  // 0xDEAD is left in place when no name can be given, so callers can tell a failed glGenTextures
  // from name 0.
  GLuint name = 0xDEAD;
  glGenTextures(1, &name);
  return name;
}

// A bound texture of the given size, filled with 565 texels f(i).
template <class F>
GLuint makeTexture(int size, F f) {
  // The name is bound before the upload because glTexImage2D writes only to the bound texture;
  // texel i of the row-major image is f(i).
  const GLuint name = genOne();
  glBindTexture(GL_TEXTURE_2D, name);
  std::vector<uint16_t> pixels(static_cast<size_t>(size) * size);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = f(i);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  return name;
}

TEST_F(TextureTest, NamesReuseTheLowestFree) {
  // Names start at 1; after 2 is deleted, the next call fills that gap before moving on to 4.
  EXPECT_EQ(genOne(), 1u);
  EXPECT_EQ(genOne(), 2u);
  EXPECT_EQ(genOne(), 3u);
  const GLuint two = 2;
  glDeleteTextures(1, &two);
  EXPECT_EQ(genOne(), 2u);
  EXPECT_EQ(genOne(), 4u);

  GLuint names[300];
  for (GLuint& n : names) n = 0;
  // With 1 to 4 taken, the 300 requests get 5 through 255 in names[0..250]. The table then has no
  // free name, so names[251] onward stay 0 and genOne keeps its sentinel.
  glGenTextures(300, names);
  EXPECT_EQ(names[0], 5u);
  EXPECT_EQ(names[250], 255u);
  EXPECT_EQ(names[251], 0u);  // none left: unwritten
  EXPECT_EQ(genOne(), 0xDEADu);
  // Deleting all textures frees every name, so allocation restarts at 1.
  glDeleteAllTextures();
  EXPECT_EQ(genOne(), 1u);
}

TEST_F(TextureTest, BindAndDelete) {
  const GLuint name = makeTexture(32, [](size_t i) { return static_cast<uint16_t>(i); });
  // The reference into m_textures stays usable after deletion, letting the test inspect the
  // emptied slot.
  TextureObject& t = gl->m_textures[name];
  EXPECT_EQ(gl->m_boundTexture, &t);
  EXPECT_EQ(gl->m_texelCache, t.texels);
  // Binding name 0 unbinds and clears the texel cache.
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(gl->m_boundTexture, nullptr);
  EXPECT_EQ(gl->m_texelCache, nullptr);
  glBindTexture(GL_TEXTURE_2D, name);
  // Names beyond the table are ignored.
  glBindTexture(GL_TEXTURE_2D, 256);
  glBindTexture(GL_TEXTURE_2D, 0xFFFFFFFFu);
  // The earlier binding survives both ignored calls.
  EXPECT_EQ(gl->m_boundTextureName, name);
  const GLuint bad[] = {256, 1000, 0};
  // Out-of-range names and 0 are skipped when deleting, so the bound texture keeps its texels.
  glDeleteTextures(3, bad);
  EXPECT_NE(t.texels, nullptr);
  // Deleting the bound texture unbinds it.
  glDeleteTextures(1, &name);
  EXPECT_EQ(t.texels, nullptr);
  EXPECT_EQ(t.inUse, 0);
  EXPECT_EQ(t.size, 32);  // size and index are kept
  EXPECT_EQ(gl->m_boundTextureName, 0u);
  EXPECT_EQ(gl->m_boundTexture, nullptr);
  EXPECT_EQ(gl->m_texelCache, nullptr);
}

TEST_F(TextureTest, SizeIndexBySize) {
  const int sizes[] = {32, 64, 128, 256};
  // Sides 32, 64, 128 and 256 map to size indices 0, 1, 2 and 3.
  for (int k = 0; k < 4; ++k) {
    const GLuint name = makeTexture(sizes[k], [](size_t i) { return static_cast<uint16_t>(i * 7); });
    const TextureObject& t = gl->m_textures[name];
    EXPECT_EQ(t.size, sizes[k]);
    EXPECT_EQ(t.sizeIndex, k);
    EXPECT_EQ(t.mode, kTexelRgb565);
    ASSERT_NE(t.texels, nullptr);
    // The last texel checks that the whole image was copied; for side 32 it is 1023 * 7 = 7161,
    // and for larger sides the uint16 cast keeps the low 16 bits.
    EXPECT_EQ(t.texels[sizes[k] * sizes[k] - 1], static_cast<uint16_t>((sizes[k] * sizes[k] - 1) * 7));
  }
}

TEST_F(TextureTest, DirectFormats) {
  const uint16_t src[] = {0x1234, 0x1235, 0x0000, 0xFFFF, 0x0001, 0xFFFE};
  struct Case {
    GLenum type;
    int32_t mode;
    uint16_t expect[6];
  };
  // 565 and 4444 texels are copied unchanged. For 5551, a texel with bit 0 clear, such as 0x1234
  // or 0xFFFE, becomes 0, while 0x0001, with the bit set, is kept.
  const Case cases[] = {
      {GL_UNSIGNED_SHORT_5_6_5, kTexelRgb565, {0x1234, 0x1235, 0, 0xFFFF, 0x0001, 0xFFFE}},
      {GL_UNSIGNED_SHORT_4_4_4_4, kTexelRgba4444, {0x1234, 0x1235, 0, 0xFFFF, 0x0001, 0xFFFE}},
      {GL_UNSIGNED_SHORT_5_5_5_1, kTexelRgba5551, {0, 0x1235, 0, 0xFFFF, 0x0001, 0}},
  };
  // Only the first six texels carry test values; the rest of the image is 0x4321.
  std::vector<uint16_t> pixels(32 * 32, 0x4321);
  std::memcpy(pixels.data(), src, sizeof src);
  for (const Case& c : cases) {
    const GLuint name = genOne();
    glBindTexture(GL_TEXTURE_2D, name);
    // Internal format and format are GL_RGBA throughout, so the type alone picks the mode.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, c.type, pixels.data());
    const TextureObject& t = gl->m_textures[name];
    EXPECT_EQ(t.mode, c.mode);
    ASSERT_NE(t.texels, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.texels[i], c.expect[i]) << std::hex << c.type << " " << i;
  }
}

// Builds a paletted blob: 16 or 256 palette entries of 2 bytes each, then one index byte per two
// texels (4-bit) or per texel (8-bit). For 4 bits and side 32 that is 32 + 512 = 544 bytes.
// Palette entries and indices not given stay 0, so unlisted texels use entry 0.
std::vector<uint8_t> paletted(int bits, int size, const std::vector<uint16_t>& palette,
                              const std::vector<uint8_t>& firstIndices) {
  const size_t entries = bits == 4 ? 16 : 256;
  const size_t indexBytes = bits == 4 ? size * size / 2 : size * size;
  std::vector<uint8_t> data(entries * 2 + indexBytes, 0);
  for (size_t i = 0; i < entries && i < palette.size(); ++i) std::memcpy(&data[i * 2], &palette[i], 2);
  std::memcpy(&data[entries * 2], firstIndices.data(), firstIndices.size());
  return data;
}

TEST_F(TextureTest, Palette4IndexOrder) {
  const std::vector<uint16_t> palette = {0xAAAA, 0x1111, 0x2222, 0x3333};
  // Index bytes 0x21 and 0x03 hold, low nibble first, entries 1, 2, 3 and 0; all other bytes are 0
  // and give entry 0, 0xAAAA.
  const std::vector<uint8_t> data = paletted(4, 32, palette, {0x21, 0x03});
  const GLuint name = genOne();
  glBindTexture(GL_TEXTURE_2D, name);
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_PALETTE4_R5_G6_B5_OES, 32, 32, 0, static_cast<GLsizei>(data.size()),
                         data.data());
  const TextureObject& t = gl->m_textures[name];
  ASSERT_NE(t.texels, nullptr);
  EXPECT_EQ(t.mode, kTexelRgb565);
  EXPECT_EQ(t.sizeIndex, 0);
  EXPECT_EQ(t.texels[0], 0x1111);  // low nibble first
  EXPECT_EQ(t.texels[1], 0x2222);
  EXPECT_EQ(t.texels[2], 0x3333);
  EXPECT_EQ(t.texels[3], 0xAAAA);
  EXPECT_EQ(t.texels[32 * 32 - 1], 0xAAAA);
  // A compressed upload to the bound texture also refreshes the texel cache.
  EXPECT_EQ(gl->m_texelCache, t.texels);
}

TEST_F(TextureTest, PalettedFormats) {
  std::vector<uint16_t> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(0x0100 * i + i);  // bit 0 = i & 1
  struct Case {
    GLenum format;
    int bits;
    int32_t mode;
  };
  // clang-format off
  const Case cases[] = {
      {GL_PALETTE4_R5_G6_B5_OES, 4, kTexelRgb565}, {GL_PALETTE4_RGBA4_OES, 4, kTexelRgba4444},
      {GL_PALETTE4_RGB5_A1_OES, 4, kTexelRgba5551}, {GL_PALETTE8_R5_G6_B5_OES, 8, kTexelRgb565},
      {GL_PALETTE8_RGBA4_OES, 8, kTexelRgba4444},   {GL_PALETTE8_RGB5_A1_OES, 8, kTexelRgba5551},
  };
  // clang-format on
  for (const Case& c : cases) {
    // For 4 bits, 0x32 and 0xF5 unpack low nibble first to indices 2, 3, 5 and 15; for 8 bits the
    // bytes themselves are the indices 2, 3, 0xF5 and 0xFF.
    const std::vector<uint8_t> idx =
        c.bits == 4 ? std::vector<uint8_t>{0x32, 0xF5} : std::vector<uint8_t>{0x02, 0x03, 0xF5, 0xFF};
    const std::vector<uint8_t> data = paletted(c.bits, 64, palette, idx);
    const GLuint name = genOne();
    glBindTexture(GL_TEXTURE_2D, name);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, c.format, 64, 64, 0, static_cast<GLsizei>(data.size()), data.data());
    const TextureObject& t = gl->m_textures[name];
    ASSERT_NE(t.texels, nullptr) << std::hex << c.format;
    EXPECT_EQ(t.mode, c.mode);
    // Side 64 gives size index 1.
    EXPECT_EQ(t.sizeIndex, 1);
    const int expectIdx[4] = {2, 3, c.bits == 4 ? 5 : 0xF5, c.bits == 4 ? 15 : 0xFF};
    for (int i = 0; i < 4; ++i) {
      uint16_t e = palette[expectIdx[i]];
      // In 5551 mode an even index picks an entry with bit 0 clear, which becomes 0; for example,
      // index 2 maps 0x0202 to 0.
      if (c.mode == kTexelRgba5551 && !(e & 1)) e = 0;
      EXPECT_EQ(t.texels[i], e) << std::hex << c.format << " " << i;
    }
  }
}

TEST_F(TextureTest, BadUploadsAreRefused) {
  std::vector<uint16_t> pixels(256 * 256, 0x1234);
  const GLuint name = genOne();
  // No bound texture.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 32, 32, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  glBindTexture(GL_TEXTURE_2D, name);
  const TextureObject& t = gl->m_textures[name];
  // Unsupported sizes, non-square, unknown types, no data.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 48, 48, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  // Sides outside 32 to 256, such as 16 and 512, are refused just like 48.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 512, 512, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 32, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, -32, -32, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  // Types other than the three 16-bit ones are refused, and so is null data.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 32, 32, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 32, 32, 0, GL_RGB, 0, pixels.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 32, 32, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
  // Compressed: too short, unknown format, not square.
  const std::vector<uint8_t> data = paletted(4, 32, {1, 2}, {0x10});
  const GLsizei n = static_cast<GLsizei>(data.size());
  // n - 1 is one byte short of the 544 needed.
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_PALETTE4_R5_G6_B5_OES, 32, 32, 0, n - 1, data.data());
  // PALETTE8 at side 32 needs 512 + 1024 bytes, so this 4-bit blob is too short for it.
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_PALETTE8_R5_G6_B5_OES, 32, 32, 0, n, data.data());
  // PALETTE4_RGB8_OES is not among the accepted formats.
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_PALETTE4_RGB8_OES, 32, 32, 0, n, data.data());
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_PALETTE4_R5_G6_B5_OES, 32, 64, 0, n, data.data());
  // A negative image size is refused too.
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_PALETTE4_R5_G6_B5_OES, 32, 32, 0, -1, data.data());
  // None of the refused calls above stored anything in the slot.
  EXPECT_EQ(t.texels, nullptr);
  EXPECT_EQ(t.size, 0);
  EXPECT_EQ(gl->m_texelCache, nullptr);
  // The same blob with its full length is accepted.
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_PALETTE4_R5_G6_B5_OES, 32, 32, 0, n, data.data());
  ASSERT_NE(t.texels, nullptr);
  EXPECT_EQ(t.texels[0], 1);  // index byte 0x10: entry 0, then entry 1
  EXPECT_EQ(t.texels[1], 2);
  // A refused upload leaves the previous texels in place.
  const uint16_t* before = t.texels;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 48, 48, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  EXPECT_EQ(t.texels, before);
  EXPECT_EQ(t.size, 32);
}

TEST_F(TextureTest, UploadOverTexelsFreesThemFirst) {
  CMemoryManager* mm = getMemoryManager();
  // Allocation totals need the memory manager, so the test skips without one.
  if (!mm) GTEST_SKIP() << "no memory manager";
  std::vector<uint16_t> pixels(128 * 128, 0x1234);
  const GLuint name = genOne();
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 128, 128, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  // once includes the 128 * 128 * 2 = 32768 texel bytes of the first upload.
  const int32_t once = mm->currentTotal();
  // Each re-upload of the same size releases the old texels, so the total stays flat over five
  // more uploads, and the cache follows the newest texels.
  for (int i = 0; i < 5; ++i)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 128, 128, 0, GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4, pixels.data());
  EXPECT_EQ(mm->currentTotal(), once);
  EXPECT_EQ(gl->m_texelCache, gl->m_textures[name].texels);
  glDeleteAllTextures();
  // Deleting all textures gives back exactly those 32768 bytes.
  EXPECT_EQ(mm->currentTotal(), once - 128 * 128 * 2);
}

TEST_F(TextureTest, PackHalvesRowMapping) {
  // dest starts as 0x7777 everywhere so untouched texels show; left texels hold their index, and
  // right texels their index with the top bit set.
  const GLuint dest = makeTexture(256, [](size_t) { return uint16_t{0x7777}; });
  const GLuint left = makeTexture(128, [](size_t i) { return static_cast<uint16_t>(i); });
  const GLuint right = makeTexture(128, [](size_t i) { return static_cast<uint16_t>(0x8000 | i); });
  // glTexPackHalves copies row r of left into columns 0 to 127 and of right into columns 128 to
  // 255 of dest row 128 + r, leaving rows 0 to 127 alone. Example: row 200, column 150 reads right
  // texel 72 * 128 + 22 = 9238, stored as 0x8000 | 9238.
  glTexPackHalves(GL_TEXTURE_2D, dest, left, right);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  const uint16_t* d = gl->m_textures[dest].texels;
  for (int row = 0; row < 256; ++row) {
    // Every 17th column is sampled, and 15 * 17 = 255 puts the last column in the sample.
    for (int col = 0; col < 256; col += 17) {
      uint16_t e = 0x7777;
      if (row >= 128) {
        const int i = row - 128;
        e = col < 128 ? static_cast<uint16_t>(i * 128 + col) : static_cast<uint16_t>(0x8000 | (i * 128 + col - 128));
      }
      ASSERT_EQ(d[row * 256 + col], e) << row << "," << col;
    }
  }
  EXPECT_EQ(d[255 * 256 + 255], static_cast<uint16_t>(0x8000 | (127 * 128 + 127)));
}

TEST_F(TextureTest, PackHalvesChecksItsObjects) {
  const GLuint dest = makeTexture(256, [](size_t) { return uint16_t{0x7777}; });
  const GLuint half = makeTexture(128, [](size_t) { return uint16_t{1}; });
  const GLuint small = makeTexture(64, [](size_t) { return uint16_t{2}; });
  const GLuint empty = genOne();
  // Each call breaks one requirement: dest must be a 256 texture and both halves 128 textures with
  // texels, all with names inside the table. small is 64, half as dest is 128, dest as left is
  // 256, empty has no texels, and 300 and 999 lie beyond the table.
  const GLuint calls[][3] = {
      {dest, half, small}, {dest, small, half}, {half, half, half}, {dest, half, empty},
      {dest, dest, half},  {dest, half, 300},   {999, half, half},  {empty, half, half},
  };
  for (const auto& c : calls) glTexPackHalves(GL_TEXTURE_2D, c[0], c[1], c[2]);
  const uint16_t* d = gl->m_textures[dest].texels;
  for (int i = 0; i < 256 * 256; ++i) ASSERT_EQ(d[i], 0x7777) << i;
  // Refusal is silent: dest is untouched and no GL error is recorded.
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace

namespace {

// A textured triangle over the middle of a 32x32 surface without depth.
class QueuedTextureTest : public GlContextTest {
 protected:
  // Builds a 32 x 32 surface without depth but with an attribute list, so drawing goes to a
  // private buffer and reaches window only on eglSwapBuffers. Projection and model view are reset
  // so that drawTriangle's fixed vertices cover the surface centre, and texturing with vertex and
  // texture coordinate arrays is enabled.
  void SetUp() override {
    GlContextTest::SetUp();
    const EGLint attribs[] = {0};
    const EGLint noDepth[] = {EGL_DEPTH_SIZE, 0, 0};
    eglInitialize((32 << 16) | 32, nullptr, nullptr);
    EGLConfig config;
    EGLint count;
    eglChooseConfig(0, noDepth, &config, 1, &count);
    // window is this fixture's own pixel array.
    ASSERT_EQ(eglCreateWindowSurface(0, config, window, attribs), 1);
    glViewport(0, 0, 32, 32);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustumx(-16384, 16384, -16384, 16384, 16384, 100 * 16384);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColorx(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  void TearDown() override {
    // The surface is terminated before the base fixture tears down the context.
    eglTerminate(0);
    GlContextTest::TearDown();
  }
  // Uploads a uniform 32 x 32 565 image to the bound texture, so any sampled texel gives colour,
  // and returns that texture's name.
  GLuint upload(uint16_t colour) {
    std::vector<uint16_t> pixels(32 * 32, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 32, 32, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
    return gl->m_boundTextureName;
  }
  // The draw is only queued here; the tests flush it with glFlush before reading the result.
  void drawTriangle() {
    static const GLfixed verts[] = {-16384, -16384, -2 * 16384, 16384, -16384, -2 * 16384, 0, 16384, -2 * 16384};
    static const GLfixed uv[] = {0, 0, 8192, 0, 4096, 8192};
    static const GLushort idx[] = {0, 1, 2};
    glVertexPointer(3, GL_FIXED, 0, verts);
    glTexCoordPointer(2, GL_FIXED, 0, uv);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, idx);
  }
  // Swaps first because the surface has its own buffer; pixel (16, 16) lies inside the triangle.
  uint16_t centre() {
    eglSwapBuffers(0, 1);
    return window[16 * 32 + 16];
  }
  // Zero-filled target for eglSwapBuffers, holding one 565 value per pixel.
  uint16_t window[32 * 32] = {};
};

TEST_F(QueuedTextureTest, DeletingATextureBeforeTheFlushKeepsItsTexelsForTheFlush) {
  glBindTexture(GL_TEXTURE_2D, genOne());
  const GLuint name = upload(0xF800);
  drawTriangle();
  // Deleting empties the slot at once, yet the flush still draws the triangle queued before it
  // with the red texels.
  glDeleteTextures(1, &name);
  EXPECT_EQ(gl->m_textures[name].texels, nullptr);
  glFlush();
  EXPECT_EQ(centre(), 0xF800);
}

TEST_F(QueuedTextureTest, ReuploadBeforeTheFlushDrawsEachCallWithItsImage) {
  glBindTexture(GL_TEXTURE_2D, genOne());
  upload(0x07E0);
  drawTriangle();
  upload(0x001F);  // replaces the image the queued triangle draws from
  glFlush();
  // The first flush draws with green, the image current when the draw was queued; the next draw
  // then samples the blue one.
  EXPECT_EQ(centre(), 0x07E0);
  drawTriangle();
  glFlush();
  EXPECT_EQ(centre(), 0x001F);
  // With every queued draw flushed, glDeleteAllTextures leaves m_retiredCount at 0.
  glDeleteAllTextures();
  EXPECT_EQ(gl->m_retiredCount, 0);
}

}  // namespace
