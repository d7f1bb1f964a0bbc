// EGL: the one drawing surface, its clear and its copy to the native window.
#include <cstring>

#include "gles/GlContext.h"
#include "zul/memory/Memory.h"

namespace {

// Names whose "procedure" is the colour buffer itself, compared in order.
const char kColourBufferProcs[2][32] = {"eglGetColorBufferPELLORAN", "eglGetColorBufferQUALCOMM"};

}  // namespace

// The display handle carries the next surface's size, with the width in its low 16 bits and the
// height in its high 16 bits. For example, a handle of (208 << 16) | 176 gives 176x208. The
// version is always reported as 1.0. The size takes effect only at the next
// eglCreateWindowSurface.
EGLBoolean GlContext::eglInitialize(EGLDisplay dpy, EGLint* major, EGLint* minor) {
  if (major) *major = 1;
  if (minor) *minor = 0;
  const uint32_t id = static_cast<uint32_t>(dpy);
  m_displayWidth = static_cast<int32_t>(id & 0xFFFF);
  m_displayHeight = static_cast<int32_t>(id >> 16);
  return EGL_TRUE;
}

EGLBoolean GlContext::eglChooseConfig(EGLDisplay, const EGLint* attribList, EGLConfig* configs, EGLint configSize,
                                      EGLint* numConfig) {
  if (attribList) {
    // Attribute pairs are read until a 0 or EGL_NONE key. Only EGL_DEPTH_SIZE counts: any non-zero
    // size asks for a depth-carrying surface, and every other key is skipped.
    for (const EGLint* a = attribList; a[0] != 0 && a[0] != EGL_NONE; a += 2) {
      if (a[0] == EGL_DEPTH_SIZE) m_configDepth = a[1] != 0 ? 1 : 0;
    }
  }
  // A single config with handle 1 is offered when there is room for it. With a null configs array,
  // numConfig is left unwritten.
  if (configs) {
    if (configSize >= 1) configs[0] = 1;
    if (numConfig) *numConfig = configSize >= 1 ? 1 : 0;
  }
  return EGL_TRUE;
}

EGLSurface GlContext::eglCreateWindowSurface(EGLDisplay, EGLConfig, NativeWindowType window, const EGLint* attribList) {
  // A new surface replaces the previous one.
  if (m_colorBufferOwned && m_colorBuffer) memDeleteArray(m_colorBuffer);
  // The layout is chosen from the prepared state. With depth, each pixel is a 32-bit word holding
  // colour in the low half and depth in the high half. With an attribute list, a private 16-bit
  // buffer is used. Otherwise the drawing goes into the window itself.
  m_colorBuffer = nullptr;
  m_colorBufferOwned = 0;
  m_nativeWindow = window;

  const int32_t w = m_displayWidth;
  const int32_t h = m_displayHeight;
  // An eglInitialize that never ran leaves a width of 0, so the call fails here as well.
  if (w < 1 || h < 1 || w > kMaxSurfaceSize || h > kMaxSurfaceSize) {
    m_width = m_height = 0;
    m_depthBuffer = 0;
    return EGL_NO_SURFACE;
  }
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Size and layout are fixed here; later eglInitialize or eglChooseConfig
  // calls only prepare the next surface.
  m_width = w;
  m_height = h;
  m_depthBuffer = m_configDepth;
  if (m_depthBuffer) {
    // For example, 176x208 with depth allocates 176 * 208 * 4 = 146432 bytes.
    m_colorBuffer = memNewArray(pixels * 4, "egl", 187);
    m_colorBufferOwned = m_colorBuffer != nullptr;
  } else if (attribList) {
    m_colorBuffer = memNewArray(pixels * 2, "egl", 191);
    m_colorBufferOwned = m_colorBuffer != nullptr;
  } else {
    m_colorBuffer = window;  // drawing goes straight to the destination
  }
  // A failed allocation, or a null window in the direct layout, leaves no buffer and reports
  // EGL_NO_SURFACE.
  return m_colorBuffer ? EGLSurface{1} : EGL_NO_SURFACE;
}

// Either listed name returns the surface's pixel buffer rather than a function. This lets a caller
// reach the pixels directly; their layout depends on m_depthBuffer.
void* GlContext::eglGetProcAddress(const char* name) const {
  if (!name) return nullptr;
  for (const char* proc : kColourBufferProcs) {
    if (std::strcmp(name, proc) == 0) return m_colorBuffer;
  }
  return nullptr;
}

EGLBoolean GlContext::eglSwapBuffers(EGLDisplay, EGLSurface) {
  // There is nothing to copy when drawing already went into the window.
  if (!m_colorBuffer || !m_nativeWindow || m_colorBuffer == m_nativeWindow) return EGL_TRUE;
  const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
  uint16_t* dst = static_cast<uint16_t*>(m_nativeWindow);
  if (m_depthBuffer) {
    const uint32_t* src = static_cast<const uint32_t*>(m_colorBuffer);
    // Keeping the low 16 bits of each word copies the colour and drops the depth half.
    for (size_t i = 0; i < pixels; ++i) dst[i] = static_cast<uint16_t>(src[i]);
  } else {
    std::memcpy(dst, m_colorBuffer, pixels * 2);
  }
  return EGL_TRUE;
}

EGLBoolean GlContext::eglTerminate(EGLDisplay) {
  // Only a buffer EGL allocated is freed; a native window belongs to the caller.
  if (m_colorBufferOwned && m_colorBuffer) memDeleteArray(m_colorBuffer);
  // The size and depth flag stay as they are. With a null buffer, glClear and eglSwapBuffers do
  // nothing until a new window surface is made.
  m_colorBuffer = nullptr;
  m_colorBufferOwned = 0;
  return EGL_TRUE;
}

// This changes only where later swaps copy to; the surface buffer stays as it is, even when it was
// the previous window. The call returns EGL_FALSE whenever it runs.
EGLBoolean GlContext::eglSetNativeWindow(NativeWindowType pixels) {
  m_nativeWindow = pixels;
  return EGL_FALSE;
}

void GlContext::glClear(GLbitfield mask) {
  if (!m_colorBuffer) return;
  const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
  // The 0..255 clear colour is packed into RGB565. For example, red 255, green 128 and blue 0 give
  // 0xF800 | 0x0400 = 0xFC00.
  const uint32_t colour =
      static_cast<uint32_t>((m_clearRed & 0xF8) << 8 | (m_clearGreen & 0xFC) << 3 | m_clearBlue >> 3);
  // Without depth, the mask is not looked at and every pixel gets the colour.
  if (!m_depthBuffer) {
    uint16_t* p = static_cast<uint16_t*>(m_colorBuffer);
    for (size_t i = 0; i < pixels; ++i) p[i] = static_cast<uint16_t>(colour);
    return;
  }
  uint32_t* p = static_cast<uint32_t*>(m_colorBuffer);
  // m_clearDepth is at most 16383, so it fits the 16-bit high half.
  const uint32_t depth = static_cast<uint32_t>(m_clearDepth) << 16;
  // Only these three exact masks act. A mask with any other bit set matches no case and clears
  // nothing.
  switch (mask) {
    case GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT:
      for (size_t i = 0; i < pixels; ++i) p[i] = depth | colour;
      break;
    case GL_DEPTH_BUFFER_BIT:
      for (size_t i = 0; i < pixels; ++i) p[i] = depth | (p[i] & 0xFFFFu);
      break;
    case GL_COLOR_BUFFER_BIT:
      for (size_t i = 0; i < pixels; ++i) p[i] = (p[i] & 0xFFFF0000u) | colour;
      break;
    default:
      break;
  }
}
