#include "tests/game/program/ScriptedProgram.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "platform/brew/ApplicationImpl.h"
#include "wince/layer.h"
#include "windows_brew/Host.h"

namespace scripted {

namespace {

// A folder of this test process's own under the system's temporary folder,
// made on first use and removed at exit, so that two build trees testing at
// once never share one. A death-test child started afresh by its parent
// takes the parent's folder, handed down in the environment with the
// parent's process id.
class RunFolder {
 public:
  RunFolder() {
    if (const char* handed = std::getenv(kVariable)) {
      const std::string s = handed;
      const size_t colon = s.find(':');
      if (colon != std::string::npos && std::atol(s.substr(0, colon).c_str()) == static_cast<long>(::getppid())) {
        path_ = s.substr(colon + 1);
        return;
      }
    }
    std::string name = (fs::temp_directory_path() / "kv_run_XXXXXX").string();
    if (!::mkdtemp(name.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = name;
    owner_ = ::getpid();
    ::setenv(kVariable, (std::to_string(::getpid()) + ":" + path_.string()).c_str(), 1);
  }
  ~RunFolder() {
    // Not in a forked child that exits: the folder is its parent's. Kept
    // for a look at its frames when KV_KEEP_RUN_FOLDER is set.
    if (owner_ != ::getpid()) return;
    if (std::getenv("KV_KEEP_RUN_FOLDER")) {
      std::fprintf(stderr, "run folder kept: %s\n", path_.c_str());
      return;
    }
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  static constexpr const char* kVariable = "KV_TEST_RUN_FOLDER";
  fs::path path_;
  pid_t owner_ = 0;
};

}  // namespace

fs::path runFolder(const std::string& name) {
  static RunFolder folder;
  return folder.path() / name;
}

std::string statesFromStart(std::initializer_list<int32_t> then) {
  return "states" +
         stateRun({k_stateLoadInit, k_stateLogo, k_stateMainMenuLoading, k_stateFirstRunQuestion, k_stateTitle,
                   k_stateMainMenu}) +
         stateRun(then);
}

void startHeadless(const fs::path& writeDir, uint64_t frames, const fs::path& script, const std::string& dataDir) {
  wince::Options options;
  options.backend = wince::BackendKind::Headless;
  options.frames = frames;
  options.dataDir = dataDir;
  options.writeDir = writeDir.string();
  options.scriptPath = script.string();
  if (!wince::start(options)) std::exit(3);
}

void runToExit() {
  registerApplet();
  static int instance;
  char16_t commandLine[1] = {0};
  const int result = WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr, commandLine, SW_SHOW);
  std::exit(result == 0 ? 4 : result);
}

void run(const fs::path& dir, uint64_t frames, FrameFn onFrame, void (*onExit)()) {
  static FrameFn s_onFrame;
  static void (*s_onExit)();
  static std::string s_states;
  s_onFrame = onFrame;
  s_onExit = onExit;
  startHeadless(dir / "write", frames, dir / "script.txt");
  wince::setFrameHook([](uint64_t, const uint16_t* pixels) {
    cGame* g = getGame();
    if (!g || (g->states.inGame && !withMatchFrames())) return;
    static int last = -2, held = 0;
    if (g->getState() != last) {
      last = g->getState();
      held = 0;
      if (!g->states.inGame) {
        char number[16];
        std::snprintf(number, sizeof number, " %d", last);
        s_states.append(number);
      }
    }
    s_onFrame(*g, last, ++held, pixels);
  });
  std::atexit([] {
    if (s_onExit) s_onExit();
    std::fprintf(stderr, "states%s\n", s_states.c_str());
  });
  runToExit();
}

}  // namespace scripted
