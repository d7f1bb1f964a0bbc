// The layer's state, the call log and the debug output.
#include <strings.h>
#include <cstdio>
#include <cstdlib>

#include "wince/crt.h"
#include "wince/src/internal.h"

namespace wince {

namespace {
// Maximum number of call log entries kept; the oldest are dropped first.
constexpr size_t kCallLogLimit = 65536;
// Debug output cap in bytes (1 MiB); on overflow only the newest half is kept.
constexpr size_t kDebugOutputLimit = 1 << 20;
// Each thread has its own last-error code.
thread_local DWORD t_lastError = 0;
}  // namespace

// Returns the one process-wide State, built on the first call; the static initializer runs once
// even if first calls come from several threads.
State& state() {
  // Never destroyed: the memory tracker and static destructors may call the
  // layer before main and after exit.
  static State* s = [] {
    auto* st = new State;
    // The state starts out on the headless backend.
    st->backend = makeHeadlessBackend();
    // Until the program entry sets them, the folders come from the environment.
    if (const char* d = std::getenv("KV_DATA_DIR"); d && *d) st->dataDir = d;
    if (const char* w = std::getenv("KV_WRITE_DIR"); w && *w) st->writeDir = w;
    return st;
  }();
  return *s;
}

// Appends under the lock; once the log exceeds kCallLogLimit the oldest entry is removed, so it
// never holds more than 65536 entries.
void logCall(std::string entry) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.callLog.push_back(std::move(entry));
  if (s.callLog.size() > kCallLogLimit) s.callLog.pop_front();
}

// Null text is written as 0, like a null pointer argument; any other text is put in double quotes.
std::string quoted(const WCHAR* text) {
  if (!text) return "0";
  std::string out(1, '"');
  out += ceToUtf8(text);
  out += '"';
  return out;
}

// A live window renders as its title in brackets, a window of another process as its title and
// process number, an unknown handle as [?], and null as 0.
std::string describeWindow(HWND window) {
  if (!window) return "0";
  HWND live = liveWindow(window);
  if (!live) {
    State& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // The lock is held while the other process's window record is read.
    const HWND__* other = remoteWindow(window);
    if (!other) return "[?]";
    std::string out(1, '[');
    out.append(ceToUtf8(other->title)).append("] of process ").append(std::to_string(other->process));
    return out;
  }
  std::string out(1, '[');
  out += ceToUtf8(live->title);
  out += ']';
  return out;
}

// Returns a copy, so the caller can walk it without holding the lock.
std::vector<std::string> callLog() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return {s.callLog.begin(), s.callLog.end()};
}

void clearCallLog() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.callLog.clear();
}

// Counts entries that begin with prefix; substr clamps, so an entry shorter than prefix just fails
// to match, and an empty prefix counts every entry.
size_t countCalls(std::string_view prefix) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  size_t n = 0;
  for (const std::string& e : s.callLog)
    if (std::string_view(e).substr(0, prefix.size()) == prefix) ++n;
  return n;
}

std::string debugOutput() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.debugOutput;
}

void clearDebugOutput() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.debugOutput.clear();
}

void setExitHook(std::function<void(int)> hook) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.exitHook = std::move(hook);
}

// After this, ceExit throws ExitRequest with the exit code instead of reaching std::exit.
void throwOnExit() {
  setExitHook([](int code) { throw ExitRequest{code}; });
}

void setCreateProcessHook(std::function<BOOL(const std::u16string&, const std::u16string&)> hook) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.createProcessHook = std::move(hook);
}

// Answers are queued in order; MessageBoxW takes one per box when the SDL backend is not in use.
void pushMessageBoxAnswer(int answer) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.messageBoxAnswers.push_back(answer);
}

void setOrientation(DWORD value) { state().orientation = value; }
DWORD orientation() { return state().orientation; }

void setPlatform(std::u16string_view platformType, DWORD major, DWORD minor) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.platformType = std::u16string(platformType);
  s.versionMajor = major;
  s.versionMinor = minor;
}

void setDiskFreeSpace(int64_t bytes) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // Any negative value is stored as -1.
  s.diskFree = bytes < 0 ? -1 : bytes;
}

int64_t diskFreeOverride() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.diskFree;
}

void setReadFault(const std::string& fileName, uint64_t afterBytes, uint64_t bytes) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.readFaultName = fileName;
  s.readFaultAfter = afterBytes;
  s.readFaultBytes = bytes;
}

// Matches the name case-insensitively and reports no fault when no name is set; on a match, the
// offset and length are copied into after and bytes.
bool readFault(const std::string& name, uint64_t& after, uint64_t& bytes) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.readFaultName.empty() || ::strcasecmp(s.readFaultName.c_str(), name.c_str()) != 0) return false;
  after = s.readFaultAfter;
  bytes = s.readFaultBytes;
  return true;
}

// Only the first failure code is kept, and later calls return early; the lock is released before
// WM_CLOSE is posted to the main window, if there is one.
void failRun(int code) {
  State& s = state();
  {
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.failureCode) return;
    s.failureCode = code;
  }
  if (HWND w = mainWindow()) PostMessageW(w, WM_CLOSE, 0, 0);
}

void setDataDir(const std::string& dir) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // An empty path means the current directory.
  s.dataDir = dir.empty() ? "." : dir;
}

void setWriteDir(const std::string& dir) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.writeDir = dir.empty() ? "." : dir;
}

std::string dataDir() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.dataDir;
}

std::string writeDir() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.writeDir;
}

}  // namespace wince

DWORD GetLastError() { return wince::t_lastError; }
void SetLastError(DWORD code) { wince::t_lastError = code; }

// Converts to UTF-8 before taking the lock; once the buffer passes 1 MiB, the oldest bytes are
// erased so that the newest 512 KiB remain.
void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  wince::State& s = wince::state();
  std::string utf8 = ceToUtf8(text);
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.debugOutput += utf8;
  if (s.debugOutput.size() > wince::kDebugOutputLimit)
    s.debugOutput.erase(0, s.debugOutput.size() - wince::kDebugOutputLimit / 2);
}

// The hook is copied under the lock and called outside it; a success code of 0 is replaced by any
// recorded failure, so failRun(3) followed by ceExit(0) exits with 3. If the hook returns, all
// streams are flushed and the process exits.
void ceExit(int code) {
  std::function<void(int)> hook;
  {
    wince::State& s = wince::state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    hook = s.exitHook;
    if (code == 0 && s.failureCode) code = s.failureCode;
  }
  if (hook) hook(code);
  std::fflush(nullptr);
  std::exit(code);
}
