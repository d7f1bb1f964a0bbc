/*
 * Exercises the EGL layer of the GL context through the GlContextTest fixture, which exposes the
 * context state as gl. A surface is built by calling eglGetDisplay, eglInitialize, eglChooseConfig
 * and eglCreateWindowSurface in that order. The display id carries the surface size, the config
 * call sets the depth flag, and surface creation fixes the layout from both. With depth, the
 * context owns a buffer of 32-bit words: the low halves hold 565 colour, the high halves hold
 * depth, and eglSwapBuffers copies the colour halves to the window. Without depth and without
 * attributes, the context draws straight into the caller's window.
 */
#include <cstring>
#include <vector>

#include "GlContextFixture.h"

namespace {

using EglTest = GlContextTest;

// Attribute lists for eglChooseConfig, each ended by 0: a nonzero EGL_DEPTH_SIZE sets the config
// depth flag and a zero size clears it.
constexpr EGLint kDepth[] = {EGL_DEPTH_SIZE, 16, 0};
constexpr EGLint kNoDepth[] = {EGL_DEPTH_SIZE, 0, 0};

// Sets up a w x h surface over window as the 3D engine does.
EGLSurface makeSurface(int w, int h, bool depth, void* window, const EGLint* attribs = nullptr) {
  // The display id packs the height into the upper 16 bits and the width into the lower, e.g. a 4
  // x 2 surface is (2 << 16) | 4 = 0x20004.
  const EGLDisplay dpy = eglGetDisplay((static_cast<NativeDisplayType>(h) << 16) | w);
  EGLint major = 0, minor = 0;
  eglInitialize(dpy, &major, &minor);
  EGLConfig config = 0;
  EGLint count = 0;
  eglChooseConfig(dpy, depth ? kDepth : kNoDepth, &config, 10, &count);
  // With no depth, a null attribs pointer lets the surface draw straight into window; any
  // attribute list, even an empty one, gives it a colour buffer of its own.
  return eglCreateWindowSurface(dpy, config, window, attribs);
}

TEST_F(EglTest, DisplayIdGivesTheSurfaceSize) {
  // Id (104 << 16) | 56 describes a 56-wide, 104-high surface, and the handle returned is the id
  // itself.
  const EGLDisplay dpy = eglGetDisplay((104 << 16) | 56);
  EXPECT_EQ(dpy, (104 << 16) | 56);
  // minor starts at 7 to show that eglInitialize overwrites both outputs with version 1.0.
  EGLint major = 0, minor = 7;
  EXPECT_EQ(eglInitialize(dpy, &major, &minor), EGLBoolean{EGL_TRUE});
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 0);
  EGLConfig configs[10] = {};
  EGLint count = 0;
  // Exactly one config, handle 1, is written whatever capacity is passed.
  EXPECT_EQ(eglChooseConfig(dpy, kDepth, configs, 10, &count), EGLBoolean{EGL_TRUE});
  EXPECT_EQ(configs[0], 1);
  EXPECT_EQ(count, 1);
  std::vector<uint16_t> window(56 * 104);
  EXPECT_EQ(eglCreateWindowSurface(dpy, configs[0], window.data(), nullptr), 1);
  EXPECT_EQ(gl->m_width, 56);
  EXPECT_EQ(gl->m_height, 104);
  // With depth, the colour buffer is allocated by the context and is not the window.
  EXPECT_EQ(gl->m_depthBuffer, 1);
  EXPECT_NE(gl->m_colorBuffer, nullptr);
  EXPECT_NE(gl->m_colorBuffer, window.data());
  EXPECT_EQ(eglCreateContext(dpy, configs[0], EGL_NO_CONTEXT, nullptr), 1);
  // Context and surface handles are all 1; after a successful make-current the current display
  // still reads back as 0.
  EXPECT_EQ(eglMakeCurrent(dpy, 1, 1, 1), EGLBoolean{EGL_TRUE});
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
  EXPECT_EQ(eglGetCurrentDisplay(), 0);
}

TEST_F(EglTest, ChooseConfigDepthFlag) {
  struct Case {
    std::vector<EGLint> attribs;
    uint8_t before, after;
  };
  // The list is read in pairs up to 0 or EGL_NONE, and only a depth entry before that end changes
  // the flag. In the sixth case, DEPTH_SIZE 16 sits after EGL_NONE and the flag stays 0, while in
  // the fifth, 24 after the colour sizes sets it.
  const Case cases[] = {
      {{EGL_DEPTH_SIZE, 16, 0}, 0, 1},
      {{EGL_DEPTH_SIZE, 0, 0}, 1, 0},
      {{0}, 1, 1},
      {{0}, 0, 0},
      {{EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_DEPTH_SIZE, 24, 0}, 0, 1},
      // EGL_NONE ends the list as well.
      {{EGL_RED_SIZE, 5, EGL_NONE, 0, EGL_DEPTH_SIZE, 16, 0}, 0, 0},
      {{EGL_DEPTH_SIZE, 16, EGL_NONE}, 0, 1},
  };
  // Each case presets m_configDepth, so a list without EGL_DEPTH_SIZE shows the flag is left as it
  // was: 1 stays 1 and 0 stays 0.
  for (const Case& c : cases) {
    gl->m_configDepth = c.before;
    EGLConfig config = 0;
    EGLint count = 0;
    eglChooseConfig(0, c.attribs.data(), &config, 1, &count);
    EXPECT_EQ(gl->m_configDepth, c.after);
    EXPECT_EQ(config, 1);
    EXPECT_EQ(count, 1);
  }
  // No config array: nothing written.
  EGLint count = 9;
  EXPECT_EQ(eglChooseConfig(0, nullptr, nullptr, 0, &count), EGLBoolean{EGL_TRUE});
  EXPECT_EQ(count, 9);
}

TEST_F(EglTest, ClearColourPacking) {
  // No depth and no attributes, so glClear writes the window directly; the 0xAAAA fill shows that
  // every pixel was rewritten.
  std::vector<uint16_t> window(4 * 2, 0xAAAA);
  ASSERT_EQ(makeSurface(4, 2, false, window.data()), 1);
  struct Case {
    GLclampx r, g, b;
    uint16_t packed;
  };
  // clang-format off
  const Case cases[] = {
      {16384, 16384, 16384, 0xFFFF},
      {0, 0, 0, 0x0000},
      {16384, 8192, 4096, 0xFBE7},  // bytes 255, 127, 63
      {16384, 0, 0, 0xF800},
      {0, 16384, 0, 0x07E0},
      {0, 0, 16384, 0x001F},
  };
  // clang-format on
  for (const Case& c : cases) {
    // 16384 is full intensity here, giving 0xFFFF. Worked case: bytes 255, 127 and 63 keep their
    // top 5, 6 and 5 bits, so 31 << 11 | 31 << 5 | 7 = 0xFBE7.
    glClearColorx(c.r, c.g, c.b, 16384);
    glClear(GL_COLOR_BUFFER_BIT);
    for (uint16_t p : window) EXPECT_EQ(p, c.packed);
  }
}

TEST_F(EglTest, ClearMasksKeepTheOtherHalf) {
  std::vector<uint16_t> window(3 * 3);
  ASSERT_EQ(makeSurface(3, 3, true, window.data()), 1);
  // With depth, each pixel is one 32-bit word, with colour in the low 16 bits and depth in the
  // high 16.
  const uint32_t* words = static_cast<const uint32_t*>(gl->m_colorBuffer);
  auto all = [&](uint32_t expected) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(words[i], expected) << i;
  };
  glClearColorx(16384, 0, 0, 16384);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Colour and depth are cleared together: red 0xF800 goes in the low half, and the clear depth in
  // effect fills the high half as 0x3FFF.
  all(0x3FFFF800u);

  glClearColorx(0, 0, 16384, 16384);
  glClear(GL_COLOR_BUFFER_BIT);
  // A colour-only clear replaces the low half and keeps the depth half.
  all(0x3FFF001Fu);

  glClearDepthx(8192);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Depth 8192 is stored as 0x2000, and the colour half is kept.
  all(0x2000001Fu);

  glClearColorx(0, 16384, 0, 0);
  glClearDepthx(0);
  // Any mask carrying the stencil bit clears nothing here, even together with the colour bit, so
  // the green colour and zero depth set above never land.
  glClear(GL_STENCIL_BUFFER_BIT);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  all(0x2000001Fu);
  // Nothing was swapped, so the window keeps its zero fill.
  for (uint16_t p : window) EXPECT_EQ(p, 0);
}

TEST_F(EglTest, NoDepthWithoutAttributesDrawsStraightToTheWindow) {
  std::vector<uint16_t> window(5 * 3, 0x1111);
  ASSERT_EQ(makeSurface(5, 3, false, window.data()), 1);
  // The context draws into the caller's window, allocates no depth buffer, and
  // eglGetColorBufferPELLORAN reports the window itself.
  EXPECT_EQ(gl->m_colorBuffer, window.data());
  EXPECT_EQ(gl->m_depthBuffer, 0);
  EXPECT_EQ(eglGetProcAddress("eglGetColorBufferPELLORAN"), window.data());
  glClearColorx(0, 16384, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (uint16_t p : window) EXPECT_EQ(p, 0x07E0);
  // The swap has nothing to copy, so the window is unchanged.
  EXPECT_EQ(eglSwapBuffers(0, 1), EGLBoolean{EGL_TRUE});
  for (uint16_t p : window) EXPECT_EQ(p, 0x07E0);
  // The window is the caller's: terminating frees nothing and only forgets it.
  EXPECT_EQ(eglTerminate(0), EGLBoolean{EGL_TRUE});
  EXPECT_EQ(gl->m_colorBuffer, nullptr);
  // With the buffer forgotten, clearing and swapping are still accepted.
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(eglSwapBuffers(0, 1), EGLBoolean{EGL_TRUE});
}

TEST_F(EglTest, NoDepthWithAttributesHasItsOwnBuffer) {
  std::vector<uint16_t> window(4 * 4, 0x1111);
  // An empty attribute list still counts as given, which makes the surface allocate its own colour
  // buffer.
  const EGLint attribs[] = {0};
  ASSERT_EQ(makeSurface(4, 4, false, window.data(), attribs), 1);
  ASSERT_NE(gl->m_colorBuffer, window.data());
  glClearColorx(16384, 16384, 16384, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Clearing touches only the private buffer; the window sees the result only after
  // eglSwapBuffers.
  for (uint16_t p : window) EXPECT_EQ(p, 0x1111);
  eglSwapBuffers(0, 1);
  for (uint16_t p : window) EXPECT_EQ(p, 0xFFFF);
  eglTerminate(0);
}

TEST_F(EglTest, SwapWritesTheColourHalvesOnly) {
  // An odd pixel count, with a guard word after the window.
  std::vector<uint16_t> window(3 * 3 + 1, 0x5555);
  ASSERT_EQ(makeSurface(3, 3, true, window.data()), 1);
  uint32_t* words = static_cast<uint32_t*>(gl->m_colorBuffer);
  // Each word gets a distinct depth half 0x1000+i and colour half 0x0100+i, so the window must
  // receive only the low halves: pixel 8 becomes 0x0108.
  for (uint32_t i = 0; i < 9; ++i) words[i] = (0x1000u + i) << 16 | (0x0100u + i);
  eglSwapBuffers(0, 1);
  for (uint16_t i = 0; i < 9; ++i) EXPECT_EQ(window[i], 0x0100 + i);
  // Exactly 3 x 3 pixels are written, and the guard word past them keeps 0x5555.
  EXPECT_EQ(window[9], 0x5555);

  // Later swaps go to the window set last.
  std::vector<uint16_t> other(9, 0);
  EXPECT_EQ(eglSetNativeWindow(other.data()), EGLBoolean{EGL_FALSE});
  EXPECT_EQ(eglGetNativeWindow(), other.data());
  eglSwapBuffers(0, 1);
  EXPECT_EQ(other[8], 0x0108);
  eglSetNativeWindow(nullptr);
  // With no window set, a swap is only required to return.
  eglSwapBuffers(0, 1);
}

TEST_F(EglTest, SurfaceLayoutIsFixedAtCreation) {
  std::vector<uint16_t> window(2 * 2);
  ASSERT_EQ(makeSurface(2, 2, true, window.data()), 1);
  // A later size or config only prepares the next surface.
  eglInitialize((300 << 16) | 300, nullptr, nullptr);
  eglChooseConfig(0, kNoDepth, nullptr, 0, nullptr);
  EXPECT_EQ(gl->m_width, 2);
  EXPECT_EQ(gl->m_height, 2);
  EXPECT_EQ(gl->m_depthBuffer, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  eglSwapBuffers(0, 1);
  eglTerminate(0);
  // A second eglTerminate with nothing left is accepted and leaves the colour buffer null.
  eglTerminate(0);
  EXPECT_EQ(gl->m_colorBuffer, nullptr);
}

TEST_F(EglTest, OversizedOrEmptySurfacesAreRefused) {
  std::vector<uint16_t> window(16);
  // Width 513 is refused while 512 x 512 passes, a zero height is refused too, and neither refusal
  // leaves a colour buffer behind.
  EXPECT_EQ(makeSurface(513, 4, true, window.data()), EGL_NO_SURFACE);
  EXPECT_EQ(gl->m_colorBuffer, nullptr);
  EXPECT_EQ(makeSurface(4, 0, false, window.data()), EGL_NO_SURFACE);
  EXPECT_EQ(gl->m_colorBuffer, nullptr);
  // Without a surface, clear and swap just return.
  glClear(GL_COLOR_BUFFER_BIT);
  eglSwapBuffers(0, 1);
  EXPECT_EQ(makeSurface(512, 512, true, window.data()), 1);
  eglTerminate(0);
}

TEST_F(EglTest, StringsAndProcedures) {
  // The extension list names both colour buffer extensions; other strings, such as the vendor, are
  // null.
  EXPECT_STREQ(eglQueryString(0, EGL_EXTENSIONS), "EGL_PELLORAN_COLOR_BUFFER EGL_QUALCOMM_COLOR_BUFFER");
  EXPECT_EQ(eglQueryString(0, EGL_VENDOR), nullptr);
  std::vector<uint16_t> window(8 * 8);
  ASSERT_EQ(makeSurface(8, 8, true, window.data()), 1);
  EXPECT_EQ(eglGetProcAddress("eglGetColorBufferPELLORAN"), gl->m_colorBuffer);
  EXPECT_EQ(eglGetProcAddress("eglGetColorBufferQUALCOMM"), gl->m_colorBuffer);
  // Names must match exactly: a longer name, a GL function name or null all yield null.
  EXPECT_EQ(eglGetProcAddress("eglGetColorBufferPELLORANX"), nullptr);
  EXPECT_EQ(eglGetProcAddress("glClear"), nullptr);
  EXPECT_EQ(eglGetProcAddress(nullptr), nullptr);
  // The layer's operation without an entry point answers 0 and changes nothing.
  EXPECT_EQ(gl->eglUnbound(0, EGL_EXTENSIONS, 1), 0);
  EXPECT_EQ(eglGetProcAddress("eglGetColorBufferPELLORAN"), gl->m_colorBuffer);
}

}  // namespace
