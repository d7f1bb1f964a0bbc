// Shared state of the layer's implementation files.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "wince/layer.h"
#include "wince/src/backend.h"
#include "wince/windows.h"

struct HWND__ {
  uint32_t magic;
  std::u16string className;
  std::u16string title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  HWND parent = nullptr;
  RECT rect{};
  bool visible = false;
  bool minimised = false;
  bool invalid = false;
  bool destroyed = false;
  int process = 0;  // another process's window (wince/src/instance.cpp): its id
};

struct HDC__ {
  HWND window;  // null: the screen
};

namespace wince {

constexpr uint32_t kWindowMagic = 0x574E4457;        // "WDNW"
constexpr uint32_t kRemoteWindowMagic = 0x574E4452;  // "RDNW": another process's

struct WindowClass {
  std::u16string name;
  WNDCLASSW info{};
};

struct State {
  std::recursive_mutex mutex;

  // windows
  std::vector<WindowClass> classes;
  std::vector<std::unique_ptr<HWND__>> windows;  // never freed while the layer lives
  std::vector<std::unique_ptr<HDC__>> dcs;
  // Main windows of other processes on the writable folder, as FindWindowW
  // found them; never live here.
  std::vector<std::unique_ptr<HWND__>> remoteWindows;
  HDC__ screenDc{nullptr};
  HWND active = nullptr;
  HWND focus = nullptr;

  // queue
  std::deque<MSG> queue;
  bool quitPosted = false;
  int quitCode = 0;

  // screen
  std::vector<uint16_t> screen = std::vector<uint16_t>(kScreenWidth * kScreenHeight);
  uint64_t frames = 0;
  uint64_t frameLimit = 0;
  bool frameLimitHit = false;
  // Virtual time spent in the background (the program paused, drawing
  // nothing) and the clock at the last look; each frame's time of it counts
  // towards the frame limit.
  uint64_t backgroundMicros = 0;
  uint64_t lastPollMicros = 0;
  std::string captureDir;
  std::vector<uint64_t> captureFrames;
  std::function<void(uint64_t, const uint16_t*)> frameHook;

  // device
  DWORD orientation = DMDO_0;
  ULONG powerState = VideoPowerOn;
  std::u16string platformType = u"PocketPC";
  DWORD versionMajor = 5;
  DWORD versionMinor = 2;
  std::deque<int> messageBoxAnswers;
  int64_t diskFree = -1;  // forced free space, -1: the file system's

  // script
  std::vector<ScriptEvent> script;
  size_t scriptNext = 0;
  bool stylusDown = false;

  // logs
  std::deque<std::string> callLog;
  std::string debugOutput;

  // files
  std::string dataDir = ".";
  std::string writeDir = ".";

  // clock
  bool virtualClock = false;
  std::atomic<uint64_t> virtualMicros{0};
  uint64_t pollQuantum = 33334;
  uint64_t counterFrequency = 1000000;  // 0: no performance counter
  SYSTEMTIME timeBase{2026, 1, 4, 1, 0, 0, 0, 0};

  // A read fault (test hook): reads of a file of this name fail after so
  // many bytes.
  std::string readFaultName;
  uint64_t readFaultAfter = 0;
  uint64_t readFaultBytes = UINT64_MAX;
  // The exit code a run that failed at something it was asked for ends
  // with (a frame that could not be captured); 0: none.
  int failureCode = 0;

  // The claim of the main window's class in the writable folder (a started
  // layer only; tests on a reset layer share folders), its lock file's
  // descriptor (none taken on a folder that cannot be written), whether
  // another process holds it, and the process last asked to come to the
  // front (0: one the kernel does not name, in another process namespace).
  bool instanceClaims = false;
  int claimFd = -1;
  bool claimSkipped = false;
  bool otherFound = false;
  int raisedOther = 0;

  // hooks
  std::function<void(int)> exitHook;
  std::function<BOOL(const std::u16string&, const std::u16string&)> createProcessHook;

  std::unique_ptr<Backend> backend;
  BackendKind kind = BackendKind::Headless;
};

State& state();

void logCall(std::string entry);
std::string describeWindow(HWND window);
std::string quoted(const WCHAR* text);
bool isLiveWindow(HWND window);
HWND liveWindow(HWND window);  // masks the low bit; null when not a live window
// A window handle without the low bit a caller may have set on it.
inline HWND untagged(HWND window) {
  return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) & ~static_cast<uintptr_t>(1));
}

// Window system hooks used by the backends.
void activateWindow(HWND window);
void deactivateApp();
void postInput(UINT message, WPARAM wParam, LPARAM lParam);
// Delivers due script events (through the headless or SDL path).
void deliverScript(uint32_t nowMs, const std::function<void(const ScriptEvent&)>& stylus);
void applyScriptEvent(const ScriptEvent& event);
uint32_t nextScriptTime(bool& any);

std::unique_ptr<Backend> makeHeadlessBackend();
std::unique_ptr<Backend> makeSdlBackend(int scale, std::string* error);

void notifyClockListeners(uint64_t now);
int64_t diskFreeOverride();
// Whether reads of a file called name fail, and which bytes: `bytes` from
// `after` on.
bool readFault(const std::string& name, uint64_t& after, uint64_t& bytes);
// Ends the run with `code` (a failure of something it was asked for): the
// main window is closed and the exit, whatever the program gives it, has
// this code.
void failRun(int code);
// Called by each empty PeekMessageW: counts the time the program spends in
// the background towards the frame limit (virtual clock only).
void countBackgroundTime();
uint64_t realMicros();

// Another process's main window on the writable folder (instance.cpp).
// Claims the class for this process's main window. Held: another process
// holds it (and was asked to the front); Refused: the claim cannot be taken
// for sure, which is said on standard error, and the run fails.
enum class ClaimResult { Claimed, Held, Refused };
ClaimResult claimInstance(const std::u16string& className);
void releaseInstance();
// The window of another process that holds the class's claim, or null.
HWND otherInstance(const std::u16string& className, const std::u16string& title);
// When `window` is another process's, asks that process to bring its window
// to the front and returns true.
bool raiseOtherInstance(HWND window);
// The record of another process's window that otherInstance gave (the low
// bit masked as for this process's windows); null for any other handle.
// Kept until the layer resets.
const HWND__* remoteWindow(HWND window);
// True once after a signal asked this process to come to the front.
bool takeRaiseRequest();
// Delivers what the backend has (and a request to come to the front).
void pumpBackend();

}  // namespace wince
