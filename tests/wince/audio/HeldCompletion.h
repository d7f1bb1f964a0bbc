// A waveOut completion routine that holds the audio thread until the test
// lets it go: instance = the HeldCompletion.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "wince/mmsystem.h"

struct HeldCompletion {
  std::mutex m;
  std::condition_variable cv;
  bool entered = false, released = false;

  static void done(HWAVEOUT, UINT message, DWORD_PTR self, DWORD_PTR, DWORD_PTR) {
    if (message != WOM_DONE) return;
    auto* h = reinterpret_cast<HeldCompletion*>(self);
    std::unique_lock<std::mutex> lock(h->m);
    h->entered = true;
    h->cv.notify_all();
    h->cv.wait(lock, [h] { return h->released; });
  }
  // True once the thread is inside the routine (within 5 s).
  bool waitEntered() {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::seconds(5), [this] { return entered; });
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(m);
      released = true;
    }
    cv.notify_all();
  }
};
