// Device contexts, the DIB blit onto the 240x320 screen, and frames.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "wince/src/internal.h"

namespace wince {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Each stock object is told apart only by its address: GetStockObject hands out a pointer into
// g_stock, so two requests for the same index give the same handle.
struct StockObject {
  int id;
};
// Nine entries, one for each index 0 to 8 that GetStockObject accepts.
StockObject g_stock[9] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}};

// A handle counts as a device context only if it is the shared screen context or one GetDC made
// that ReleaseDC has not yet erased; callers hold the mutex while asking.
bool isDc(State& s, HDC dc) {
  if (dc == &s.screenDc) return true;
  for (auto& d : s.dcs)
    if (d.get() == dc) return true;
  return false;
}

// After a blit reached the screen: count the frame, capture it, tell the
// backend and end the run when the frame limit is reached.
void frameDone() {
  State& s = state();
  uint64_t n;
  // The frame handed on outside the lock; the buffer stays with the thread so
  // a frame costs a copy, not an allocation.
  static thread_local std::vector<uint16_t> copy;
  std::function<void(uint64_t, const uint16_t*)> hook;
  std::string capturePath;
  bool limitHit = false;
  {
    Lock lock(s.mutex);
    // Frame numbers start at 1, because the first blit raises the count from 0.
    n = ++s.frames;
    hook = s.frameHook;
    if (!s.captureDir.empty()) {
      // With a capture folder and no list, every frame is written; with a list such as {3,5}, only
      // frames 3 and 5 are.
      bool chosen = s.captureFrames.empty();
      for (uint64_t f : s.captureFrames)
        if (f == n) chosen = true;
      if (chosen) capturePath = s.captureDir + "/" + captureFileName(n);
    }
    // The flag lets the limit fire once, so later frames are still counted but do not post
    // WM_CLOSE again.
    if (s.frameLimit && n >= s.frameLimit && !s.frameLimitHit) {
      s.frameLimitHit = true;
      limitHit = true;
    }
    // Headless with nothing to capture or tell keeps the frame where it is.
    if (!capturePath.empty() || hook || s.backend->showsFrames()) copy.assign(s.screen.begin(), s.screen.end());
  }
  // The PNG is written outside the lock from the thread's copy, so a slow write does not hold up
  // other threads that need the state.
  if (!capturePath.empty()) {
    std::string error;
    // A frame asked for and not written ends the run: what follows would
    // be missing it.
    if (!writePng(capturePath, copy.data(), kScreenWidth, kScreenHeight, &error)) {
      std::fprintf(stderr, "capture: %s\n", error.c_str());
      failRun(kExitCaptureFailed);
    }
  }
  // Presenting and the hook also run outside the lock, after the copy was taken, so later blits
  // cannot change what they are given.
  if (s.backend->showsFrames()) s.backend->present(copy.data());
  if (hook) hook(n, copy.data());
  if (limitHit) {
    // With no main window, the limit is recorded but nothing is posted.
    if (HWND w = mainWindow()) PostMessageW(w, WM_CLOSE, 0, 0);
  }
}

}  // namespace

uint64_t frameCount() {
  State& s = state();
  Lock lock(s.mutex);
  return s.frames;
}

// Returns a copy taken under the lock, so later blits do not change it.
std::vector<uint16_t> screenPixels() {
  State& s = state();
  Lock lock(s.mutex);
  return s.screen;
}

void setFrameHook(std::function<void(uint64_t, const uint16_t*)> hook) {
  State& s = state();
  Lock lock(s.mutex);
  s.frameHook = std::move(hook);
}

std::string captureFileName(uint64_t frame) {
  char name[40];
  // Frame 42 gives frame_000042.png; numbers past six digits widen the name rather than being cut.
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
  return name;
}

}  // namespace wince

using wince::state;
using wince::State;

HDC GetDC(HWND window) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // A null window gives the shared screen context, which is never allocated or freed.
  if (!window) return &s.screenDc;
  HWND w = wince::liveWindow(window);
  if (!w) return nullptr;
  // Each call makes a new context, so each one stays in dcs until a matching ReleaseDC erases it.
  s.dcs.push_back(std::make_unique<HDC__>(HDC__{w}));
  return s.dcs.back().get();
}

int ReleaseDC(HWND, HDC dc) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // The window argument is ignored. Releasing the screen context succeeds without removing
  // anything, and an unknown handle gives 0.
  if (dc == &s.screenDc) return 1;
  for (auto it = s.dcs.begin(); it != s.dcs.end(); ++it)
    if (it->get() == dc) {
      s.dcs.erase(it);
      return 1;
    }
  return 0;
}

HGDIOBJ GetStockObject(int object) {
  if (object < 0 || object > 8) return nullptr;
  return &wince::g_stock[object];
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT) {
  State& s = state();
  if (!bits || !info) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Only 16-bit images with a positive width and a nonzero height are drawn; anything else draws
  // nothing and returns 0.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 16 || h.biWidth <= 0 || h.biHeight == 0) return 0;
  bool is565;
  // Bit fields are accepted only with the 5-6-5 masks, which are copied as they are; BI_RGB at 16
  // bits is 5-5-5 and is converted row by row.
  if (h.biCompression == BI_BITFIELDS) {
    if (info->bmiMasks[0] != 0xF800 || info->bmiMasks[1] != 0x07E0 || info->bmiMasks[2] != 0x001F) return 0;
    is565 = true;
  } else if (h.biCompression == BI_RGB) {
    is565 = false;
  } else {
    return 0;
  }
  const int64_t dibW = h.biWidth;
  const bool topDown = h.biHeight < 0;
  // A negative height means the rows are stored top-down.
  const int64_t dibH = topDown ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  // Rows are padded to 4 bytes: a width of 3 takes 6 bytes, stored as 8.
  const int64_t stride = ((dibW * 2) + 3) / 4 * 4;
  const auto* base = static_cast<const uint8_t*>(bits);
  bool reached = false;
  {
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (!wince::isDc(s, dc)) return 0;
    int64_t originX = 0, originY = 0;
    if (dc->window) {
      HWND w = wince::liveWindow(dc->window);
      if (!w) return 0;
      // A hidden or minimised window draws nothing and counts no frame, yet every scan line is
      // reported as drawn.
      if (!w->visible || w->minimised) return static_cast<int>(scanLines);
      originX = w->rect.left;
      originY = w->rect.top;
    }
    // The columns that lie inside both the image and the screen.
    const int64_t toScreen = originX + xDest;
    // Example: a window at x −10, with xDest 0, xSrc 0 and a width of 240, gives colBegin 10 and
    // colEnd 240, so 230 pixels are copied.
    const int64_t colBegin = std::max<int64_t>({0, -static_cast<int64_t>(xSrc), -toScreen});
    const int64_t colEnd =
        std::min<int64_t>({static_cast<int64_t>(width), dibW - xSrc, wince::kScreenWidth - toScreen});
    for (int64_t row = 0; row < static_cast<int64_t>(height); ++row) {
      int64_t sy = ySrc + row;  // image row, 0 = top
      // `bits` holds only the band of scan lines from startScan onwards; in a bottom-up image,
      // image row 0 is scan dibH−1.
      int64_t scan = topDown ? sy : dibH - 1 - sy;
      if (sy < 0 || sy >= dibH || scan < startScan || scan >= static_cast<int64_t>(startScan) + scanLines) continue;
      int64_t dy = originY + yDest + row;
      if (dy < 0 || dy >= wince::kScreenHeight) continue;
      if (colEnd <= colBegin) continue;
      // The source offset is counted from the first scan line of the band, not from the start of
      // the whole image.
      const uint8_t* src = base + (scan - startScan) * stride + (xSrc + colBegin) * 2;
      uint16_t* out = s.screen.data() + dy * wince::kScreenWidth + originX + xDest + colBegin;
      const int64_t n = colEnd - colBegin;
      if (is565) {
        std::memcpy(out, src, static_cast<size_t>(n) * 2);
        continue;
      }
      for (int64_t i = 0; i < n; ++i) {
        uint16_t p;
        std::memcpy(&p, src + i * 2, 2);
        // Red and green move up one bit, and the top green bit is copied into the new lowest bit,
        // so a green of 31 becomes 63. Blue is unchanged.
        out[i] = static_cast<uint16_t>(((p & 0x7FE0u) << 1) | ((p & 0x0200u) >> 4) | (p & 0x1Fu));
      }
    }
    // This is set even when every row was clipped, so any call that gets past the checks counts a
    // frame.
    reached = true;
  }
  // frameDone takes the lock itself and does its slow work outside it, so it is called only after
  // this block has released the lock.
  if (reached) wince::frameDone();
  return static_cast<int>(scanLines);
}
