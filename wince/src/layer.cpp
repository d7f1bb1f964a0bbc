// Start-up, options and the backend choice.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "wince/mmsystem.h"
#include "wince/src/internal.h"

namespace wince {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// An unset or empty variable both give the fallback.
std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// The whole text must be a decimal number. strtoll skips leading spaces and accepts a sign, so "
// 5" and "-5" pass, while "5x" and out-of-range values fail.
bool parseNumber(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && end && *end == 0;
}

// Takes comma-separated items. In answer mode, names map to dialog ids and may be mixed with
// numbers: "yes,7,no" gives IDYES, 7 and IDNO. An empty item or a negative number fails the whole
// list.
bool parseList(const std::string& text, std::vector<long long>& out, bool answers) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    long long v;
    if (answers) {
      // clang-format off
      static const std::pair<const char*, int> kNames[] = {{"ok", IDOK},         {"cancel", IDCANCEL},
                                                           {"abort", IDABORT},   {"retry", IDRETRY},
                                                           {"ignore", IDIGNORE}, {"yes", IDYES},
                                                           {"no", IDNO}};
      // clang-format on
      bool named = false;
      for (auto& [name, id] : kNames)
        if (item == name) {
          out.push_back(id);
          named = true;
        }
      if (named) continue;
    }
    if (!parseNumber(item, v) || v < 0) return false;
    out.push_back(v);
  }
  // A list that gives no values is also a failure.
  return !out.empty();
}

// Creates a folder the run writes to (and its parents) when it is missing.
bool makeFolder(const std::string& dir, const char* what, std::string* error) {
  // An empty folder name means the option was not given, so there is nothing to make.
  if (dir.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The folder is checked after creating it, so a path that already names a file is reported
  // instead of being accepted.
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  if (error) *error = std::string(what) + ": cannot create folder " + quoteInput(dir) + (ec ? ": " + ec.message() : "");
  return false;
}

}  // namespace

// Dereferences the backend without the lock; the backend is never null, because reset, start and
// stop always replace it with another one.
Backend& backend() { return *state().backend; }
bool isSdlBackend() { return state().kind == BackendKind::Sdl; }
bool isHeadlessBackend() { return state().kind == BackendKind::Headless; }
BackendKind activeBackend() { return state().kind; }

void reset(bool virtualClock) {
  State& s = state();
  // The old backend is moved out under the lock and destroyed only after the lock is released, so
  // its teardown runs without holding the mutex.
  std::unique_ptr<Backend> old;
  {
    Lock lock(s.mutex);
    old = std::move(s.backend);
    s.backend = makeHeadlessBackend();
    s.kind = BackendKind::Headless;
    s.classes.clear();
    s.windows.clear();
    s.remoteWindows.clear();
    // Closing the lock file drops the claim; this happens before claims are switched off, so a
    // reset layer holds no lock.
    releaseInstance();
    s.instanceClaims = false;
    s.claimSkipped = false;
    s.otherFound = false;
    s.raisedOther = 0;
    s.dcs.clear();
    s.active = nullptr;
    s.focus = nullptr;
    s.queue.clear();
    s.quitPosted = false;
    s.quitCode = 0;
    s.screen.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
    s.frames = 0;
    s.frameLimit = 0;
    s.frameLimitHit = false;
    s.backgroundMicros = 0;
    s.lastPollMicros = 0;
    s.captureDir.clear();
    s.captureFrames.clear();
    s.frameHook = nullptr;
    s.orientation = DMDO_0;
    s.powerState = VideoPowerOn;
    s.platformType = u"PocketPC";
    s.versionMajor = 5;
    s.versionMinor = 2;
    s.messageBoxAnswers.clear();
    s.diskFree = -1;
    s.script.clear();
    s.scriptNext = 0;
    s.stylusDown = false;
    s.callLog.clear();
    s.debugOutput.clear();
    // Folders come from KV_DATA_DIR and KV_WRITE_DIR, or the current folder when these are unset
    // or empty.
    s.dataDir = envOr("KV_DATA_DIR", ".");
    s.writeDir = envOr("KV_WRITE_DIR", ".");
    s.virtualClock = virtualClock;
    s.virtualMicros = 0;
    s.pollQuantum = 33334;
    s.counterFrequency = 1000000;
    s.timeBase = SYSTEMTIME{2026, 1, 4, 1, 0, 0, 0, 0};
    s.readFaultName.clear();
    s.readFaultAfter = 0;
    s.readFaultBytes = UINT64_MAX;
    s.failureCode = 0;
    s.exitHook = nullptr;
    s.createProcessHook = nullptr;
  }
  old.reset();
  // Audio goes back to headless along with the backend.
  ceAudioSetMode(CeAudioMode::Headless);
}

bool start(const Options& o, std::string* error) {
  State& s = state();
  // The exit, process and read-fault hooks are saved before reset clears them and put back
  // afterwards, so tests can set them before start.
  std::function<void(int)> exitHook;
  std::function<BOOL(const std::u16string&, const std::u16string&)> processHook;
  std::string faultName;
  uint64_t faultAfter = 0, faultBytes = UINT64_MAX;
  {
    Lock lock(s.mutex);
    exitHook = s.exitHook;
    processHook = s.createProcessHook;
    faultName = s.readFaultName;
    faultAfter = s.readFaultAfter;
    faultBytes = s.readFaultBytes;
  }
  reset();
  {
    Lock lock(s.mutex);
    s.exitHook = std::move(exitHook);
    s.createProcessHook = std::move(processHook);
    s.readFaultName = std::move(faultName);
    s.readFaultAfter = faultAfter;
    s.readFaultBytes = faultBytes;
  }
  {
    Lock lock(s.mutex);
    // An option replaces the folder from the environment only when it is not empty.
    if (!o.dataDir.empty()) s.dataDir = o.dataDir;
    if (!o.writeDir.empty()) s.writeDir = o.writeDir;
    // A started program shows its main window to other starts on its
    // writable folder.
    s.instanceClaims = true;
    s.captureDir = o.captureDir;
    s.captureFrames = o.captureFrames;
    s.frameLimit = o.frames;
    s.orientation = o.orientation;
    s.messageBoxAnswers.assign(o.messageBoxAnswers.begin(), o.messageBoxAnswers.end());
  }
  // The capture folder is made before the write folder; if the first fails, the second is not
  // attempted and its error is not set.
  if (!makeFolder(o.captureDir, "--capture", error) || !makeFolder(o.writeDir, "--write", error)) return false;
  // The data set is read, never made: a folder that is not there is named
  // here rather than as each of its files missing.
  if (std::error_code ec; !o.dataDir.empty() && !std::filesystem::is_directory(o.dataDir, ec)) {
    if (error) *error = "--data: no folder " + quoteInput(o.dataDir);
    return false;
  }
  if (!o.scriptPath.empty() && !loadScript(o.scriptPath, error)) return false;
  BackendKind kind = o.backend;
  std::string sdlError;
  std::unique_ptr<Backend> sdl;
  // In auto mode, SDL is tried only when an X or Wayland display is named. If it fails, the run
  // quietly falls back to headless and sdlError is dropped.
  if (kind == BackendKind::Auto) {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wl && *wl)) sdl = makeSdlBackend(o.scale, &sdlError);
    kind = sdl ? BackendKind::Sdl : BackendKind::Headless;
  } else if (kind == BackendKind::Sdl) {
    sdl = makeSdlBackend(o.scale, &sdlError);
    if (!sdl) {
      if (error) *error = "SDL backend: " + sdlError;
      return false;
    }
  }
  std::unique_ptr<Backend> old;
  {
    Lock lock(s.mutex);
    if (kind == BackendKind::Sdl) {
      old = std::move(s.backend);
      s.backend = std::move(sdl);
      s.kind = BackendKind::Sdl;
      // SDL runs always use real time, whatever reset was given.
      s.virtualClock = false;
    }
  }
  // Audio follows the backend that was chosen.
  ceAudioSetMode(kind == BackendKind::Sdl ? CeAudioMode::Sdl : CeAudioMode::Headless);
  return true;
}

void stop() {
  State& s = state();
  std::unique_ptr<Backend> old;
  {
    Lock lock(s.mutex);
    // Only an SDL run is switched back; a headless backend is left as it is.
    if (s.kind != BackendKind::Sdl) return;
    old = std::move(s.backend);
    s.backend = makeHeadlessBackend();
    s.kind = BackendKind::Headless;
  }
}

// Falls back to the default program name when argv[0] is null or empty.
std::string usage(const char* program) {
  return std::string("usage: ") + (program && *program ? program : "korvane") +
         " [options]\n"
         "  --backend=sdl|headless   SDL2 window (the default with a display) or headless\n"
         "  --data DIR               the data folder (it must exist)\n"
         "  --write DIR              where the save file and logs go (made when missing)\n"
         "  --scale N                SDL: window scale, 1 to 16 (0: the largest that fits, at most 3;\n"
         "                           one too large for the display is brought down to the largest that fits)\n"
         "  --frames N               stop after N frames (N of 1 or more)\n"
         "  --capture DIR            headless: write frames as PNG into DIR (made when missing)\n"
         "  --capture-frames N,M,..  headless, with --capture: only these frames, counted from 1 and\n"
         "                           none past --frames (default: every frame)\n"
         "  --script FILE            a stylus script\n"
         "  --msgbox ANSWERS         headless: message-box answers (ok, cancel, yes, no, ... or ids)\n"
         "  --orientation 0|1|2|4    headless: display orientation at start\n"
         "  -h, --help               this text\n";
}

// With a limit of 10, a 15-character text gives its first 7 characters and "..." in quotes,
// followed by " (15 characters)". A limit of 3 or less keeps only "...".
std::string quoteInput(std::string_view text, size_t limit) {
  const bool cut = text.size() > limit;
  std::string out;
  out.reserve(limit + 32);
  out += '\'';
  out.append(cut ? text.substr(0, limit > 3 ? limit - 3 : 0) : text);
  if (cut) out.append("...");
  out += '\'';
  if (cut) out.append(" (").append(std::to_string(text.size())).append(" characters)");
  return out;
}

bool parseOptions(int argc, char** argv, Options& out, std::vector<std::string>& rest, std::string& error) {
  rest.clear();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string name = arg, value;
    bool hasValue = false;
    // Only arguments starting with "--" are split at '=', so "--frames=5" carries its value
    // inline.
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
    }
    // Help is matched on the whole argument, so "--help=x" is reported as an unknown option.
    if (arg == "-h" || arg == "--help") {
      out.help = true;
      continue;
    }
    static const char* kKnown[] = {"--backend", "--data",   "--frames", "--capture",     "--capture-frames",
                                   "--script",  "--msgbox", "--scale",  "--orientation", "--write"};
    bool known = false;
    for (const char* k : kKnown) known = known || name == k;
    // Unknown "--" options are errors. Anything else, including single-dash arguments, goes to
    // rest.
    if (!known && arg.rfind("--", 0) == 0) {
      error = "unknown option " + quoteInput(name) +
              " (options: --backend, --data, --write, --scale, --frames, --capture, --capture-frames, --script, "
              "--msgbox, --orientation, --help)";
      return false;
    }
    if (!known) {
      rest.push_back(arg);
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return false;
      }
      // Without '=', the next argument is taken as the value, whatever it is: "--data --frames"
      // sets the data folder to "--frames".
      value = argv[++i];
    }
    long long n = 0;
    std::vector<long long> list;
    // "auto" is also accepted here.
    if (name == "--backend") {
      if (value == "sdl")
        out.backend = BackendKind::Sdl;
      else if (value == "headless")
        out.backend = BackendKind::Headless;
      else if (value == "auto")
        out.backend = BackendKind::Auto;
      else {
        error = "--backend is sdl or headless, not " + quoteInput(value);
        return false;
      }
    } else if (name == "--data") {
      out.dataDir = value;
    } else if (name == "--write") {
      out.writeDir = value;
    } else if (name == "--capture") {
      out.captureDir = value;
    } else if (name == "--script") {
      out.scriptPath = value;
    } else if (name == "--frames") {
      // 0 would mean no limit at all: a run that never ends by itself.
      if (!parseNumber(value, n) || n < 1) {
        error = "--frames takes a count of 1 or more, not " + quoteInput(value);
        return false;
      }
      // A repeated --frames keeps the last value, while repeated --capture-frames and --msgbox add
      // to their lists.
      out.frames = static_cast<uint64_t>(n);
    } else if (name == "--scale") {
      if (!parseNumber(value, n) || n < 0 || n > 16) {
        error = "--scale takes 0 to 16";
        return false;
      }
      out.scale = static_cast<int>(n);
    } else if (name == "--orientation") {
      if (!parseNumber(value, n) || (n != 0 && n != 1 && n != 2 && n != 4)) {
        error = "--orientation is 0, 1, 2 or 4";
        return false;
      }
      out.orientation = static_cast<DWORD>(n);
    } else if (name == "--capture-frames") {
      // Frames count from 1: a frame 0 would never be written.
      if (!parseList(value, list, false) || std::find(list.begin(), list.end(), 0) != list.end()) {
        error = "--capture-frames takes frame numbers of 1 or more, N,M,..., not " + quoteInput(value);
        return false;
      }
      for (long long f : list) out.captureFrames.push_back(static_cast<uint64_t>(f));
    } else if (name == "--msgbox") {
      if (!parseList(value, list, true)) {
        error = "--msgbox takes answers (ids or ok, cancel, yes, no, ...)";
        return false;
      }
      for (long long a : list) out.messageBoxAnswers.push_back(static_cast<int>(a));
    }
  }
  // Frames asked for that nothing would write: a run that ends saying
  // nothing of them would look like one that wrote them.
  if (!out.captureFrames.empty() && out.captureDir.empty()) {
    error = "--capture-frames needs --capture DIR to write its frames into";
    return false;
  }
  for (uint64_t f : out.captureFrames) {
    // Example: --frames 100 --capture-frames 50,150 fails on 150. Without --frames, any frame
    // number may be listed.
    if (out.frames && f > out.frames) {
      error = "--capture-frames " + std::to_string(f) + " lies past --frames " + std::to_string(out.frames) +
              ": the run ends before it";
      return false;
    }
  }
  return true;
}

}  // namespace wince
