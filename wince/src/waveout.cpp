// waveOut: output channels, the audio thread and the completions. What
// each backend does with the buffers lives in its folder.
#include <algorithm>
#include <cstring>

#include "wince/mmsystem.h"
#include "wince/src/waveout.h"

using wince::AudioDevice;

namespace {

AudioDevice& device() {
  // Built on first use and destroyed at exit, when its destructor stops and joins the audio
  // thread.
  static AudioDevice d;
  return d;
}

bool formatSupported(const WAVEFORMATEX* f) {
  // For example, stereo at 44100 Hz passes only with nBlockAlign 4; a stereo header giving 2, or a
  // 50000 Hz rate, gets WAVERR_BADFORMAT from waveOutOpen.
  return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) && f->wBitsPerSample == 16 &&
         f->nSamplesPerSec >= 8000 && f->nSamplesPerSec <= 48000 && f->nBlockAlign == f->nChannels * 2;
}

}  // namespace

UINT waveOutGetNumDevs() {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  return d.deviceCount;
}

MMRESULT waveOutGetDevCaps(UINT deviceId, WAVEOUTCAPSW* caps, UINT size) {
  AudioDevice& d = device();
  if (!caps || size < sizeof(WAVEOUTCAPSW)) return MMSYSERR_INVALPARAM;
  {
    std::lock_guard<std::mutex> g(d.m);
    if (d.deviceCount == 0 || (deviceId != WAVE_MAPPER && deviceId >= d.deviceCount)) return MMSYSERR_BADDEVICEID;
  }
  std::memset(caps, 0, sizeof *caps);
  const char* name = "Korvane audio";
  // At most 31 characters are copied, and the memset above leaves the rest zero.
  for (int i = 0; name[i] && i < 31; ++i) caps->szPname[i] = static_cast<WCHAR>(name[i]);
  caps->wChannels = 2;
  caps->dwFormats = 0xFFF;
  caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT out, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
  AudioDevice& d = device();
  if ((flags & ~(CALLBACK_FUNCTION | WAVE_FORMAT_QUERY)) != 0) return MMSYSERR_INVALFLAG;
  {
    std::lock_guard<std::mutex> g(d.m);
    if (d.deviceCount == 0) return MMSYSERR_NODRIVER;
    if (deviceId != WAVE_MAPPER && deviceId >= d.deviceCount) return MMSYSERR_BADDEVICEID;
  }
  if (!formatSupported(format)) return WAVERR_BADFORMAT;
  // A query stops here, after the format check, without allocating a channel or needing an out
  // pointer.
  if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  if (!out) return MMSYSERR_INVALPARAM;
  auto* ch = new HWAVEOUT__();
  ch->format = *format;
  // The callback is kept only when every bit of CALLBACK_FUNCTION is set; otherwise this channel
  // sends no WOM_ messages.
  if ((flags & CALLBACK_FUNCTION) == CALLBACK_FUNCTION) ch->callback = reinterpret_cast<LPWAVECALLBACK>(callback);
  ch->instance = instance;
  ch->startTick = GetTickCount();
  {
    std::unique_lock<std::mutex> lock(d.m);
    d.channels.push_back(ch);
    // The first open starts the audio thread, which keeps running after channels close, until the
    // device shuts down.
    d.ensureThread(lock);
  }
  *out = ch;
  // WOM_OPEN is sent after the lock is released and the handle is stored, so the callback does not
  // run under the device mutex.
  if (ch->callback) ch->callback(ch, WOM_OPEN, instance, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
  AudioDevice& d = device();
  LPWAVECALLBACK cb;
  DWORD_PTR inst;
  bool deleteNow;
  {
    std::lock_guard<std::mutex> g(d.m);
    HWAVEOUT ch = d.find(hwo);
    if (!ch) return MMSYSERR_INVALHANDLE;
    // Closing with buffers still queued is refused; waveOutReset empties the queue first.
    if (!ch->queue.empty()) return WAVERR_STILLPLAYING;
    // Once erased, every later lookup of this handle fails, while the audio thread may still hold
    // it for pending completions.
    d.channels.erase(std::find(d.channels.begin(), d.channels.end(), ch));
    cb = ch->callback;
    inst = ch->instance;
    deleteNow = ch->pendingCompletions == 0;
    // With completions still to deliver, the audio thread frees it after them.
    ch->closed = true;
  }
  // WOM_CLOSE runs outside the lock so the callback can make other waveOut calls without
  // deadlocking on the device mutex.
  if (cb) cb(hwo, WOM_CLOSE, inst, 0, 0);
  if (deleteNow) delete hwo;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  if (!d.find(hwo)) return MMSYSERR_INVALHANDLE;
  if (!header || size == 0 || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  HWAVEOUT ch = d.find(hwo);
  if (!ch) return MMSYSERR_INVALHANDLE;
  if (!header || size == 0) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  AudioDevice& d = device();
  {
    std::lock_guard<std::mutex> g(d.m);
    HWAVEOUT ch = d.find(hwo);
    if (!ch) return MMSYSERR_INVALHANDLE;
    if (!header || size == 0) return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_DONE;
    header->dwFlags |= WHDR_INQUEUE;
    // A write to an empty queue restarts the headless timing origin, so playback time counts from
    // this buffer rather than from earlier idle time.
    if (ch->queue.empty()) {
      ch->startTick = GetTickCount();
      ch->framesSinceStart = 0;
    }
    ch->queue.push_back(header);
    // Its end is not known until the thread's next turn: the next advance of
    // a virtual clock waits for that turn.
    d.due.store(0);
    // Bumping wakes under the lock means the thread cannot miss this write even while it is
    // mid-turn with the lock released.
    ++d.wakes;
  }
  d.wake.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
  AudioDevice& d = device();
  {
    std::lock_guard<std::mutex> g(d.m);
    HWAVEOUT ch = d.find(hwo);
    if (!ch) return MMSYSERR_INVALHANDLE;
    while (!ch->queue.empty()) {
      WAVEHDR* h = ch->queue.front();
      ch->queue.pop_front();
      // Each header is marked done and queued as a completion; its WOM_DONE is delivered later by
      // the audio thread, not by this call.
      d.complete(ch, h);
    }
    ch->position = 0;
    ch->framesSinceStart = 0;
    ch->startTick = GetTickCount();
    ++d.wakes;
  }
  d.wake.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT hwo, DWORD* volume) {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  HWAVEOUT ch = d.find(hwo);
  if (!ch) return MMSYSERR_INVALHANDLE;
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = ch->volume;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD volume) {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  HWAVEOUT ch = d.find(hwo);
  if (!ch) return MMSYSERR_INVALHANDLE;
  ch->volume = volume;
  return MMSYSERR_NOERROR;
}

void ceAudioSetMode(CeAudioMode mode) {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  d.mode = mode;
}

void ceAudioSetDeviceCount(UINT count) {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  d.deviceCount = count;
}

void ceAudioSync() { device().sync(); }

namespace wince {

void AudioDevice::sync() {
  std::unique_lock<std::mutex> lock(m);
  if (!running) return;
  // syncDone reaches want only in a turn that read syncRequested after this increment: a turn
  // already running with request 3 sets syncDone to 3, and the wait for 4 goes on.
  uint64_t want = ++syncRequested;
  ++wakes;
  wake.notify_all();
  synced.wait(lock, [&] { return syncDone >= want || !running; });
}

void AudioDevice::onClockAdvance(uint64_t nowMicros, void* user) {
  auto* d = static_cast<AudioDevice*>(user);
  // due is read atomically without the device lock; waveOutWrite sets it to 0 so any advance
  // syncs, and while it is kNever no advance reaches it.
  if (nowMicros >= d->due.load()) d->sync();
}

}  // namespace wince

std::vector<int16_t> ceAudioCaptured(HWAVEOUT hwo) {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  HWAVEOUT ch = d.find(hwo);
  // An unknown or closed handle yields an empty vector; otherwise the caller gets its own copy of
  // the samples captured so far.
  return ch ? ch->capture : std::vector<int16_t>();
}

void ceAudioClearCapture() {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  for (HWAVEOUT ch : d.channels) ch->capture.clear();
}

int ceAudioOpenCount() {
  AudioDevice& d = device();
  std::lock_guard<std::mutex> g(d.m);
  // Closed channels are not counted, even those still waiting to deliver completions.
  return static_cast<int>(d.channels.size());
}
