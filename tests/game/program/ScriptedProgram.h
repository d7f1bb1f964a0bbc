// The whole program on the headless backend under a stylus script, run in a
// death-test child. It records the front-end states the program passes
// through (printed as "states 5 10 ..." at exit) and hands every frame
// outside a match to the caller. The child exits with the program's code,
// or 4 when WinMain returned 0 without quitting. It reads the built data
// set: a test that runs it starts with SKIP_WITHOUT_DATA_SET().
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/DataSet.h"

class cGame;

namespace scripted {

namespace fs = std::filesystem;

// `name` inside the process's run folder: a folder of this test process's
// own under the system's temporary folder, made on first use and removed at
// exit, so that two build trees testing at once never share one. A
// death-test child started afresh by its parent takes the parent's folder,
// handed down in the environment with the parent's process id.
fs::path runFolder(const std::string& name);

// A run of states as the "states" line prints them: a space before each.
inline std::string stateRun(std::initializer_list<int32_t> states) {
  std::string s;
  for (const int32_t state : states) {
    s += ' ';
    s += std::to_string(state);
  }
  return s;
}

// The "states" line of a fresh start up to the main menu (the first loading,
// the logo, the menus' loading, the first-run question, the title), then
// `then`.
std::string statesFromStart(std::initializer_list<int32_t> then = {});

// The captured frame of a screen, in the run's folder.
inline fs::path screenFile(const fs::path& dir, int state) {
  char name[32];
  std::snprintf(name, sizeof name, "state_%d.png", state);
  return dir / name;
}

// A frame of the game in `state`, the `held`-th frame of that state (1 on the
// first); `pixels` may be null.
using FrameFn = void (*)(cGame& game, int state, int held, const uint16_t* pixels);

// Set before run: frames inside a match reach the caller too (their states
// are not recorded in the "states" line).
inline bool& withMatchFrames() {
  static bool on = false;
  return on;
}

// Starts the headless backend for `frames` frames, writing into `writeDir`,
// with a stylus script and a data folder when they are given; a child that
// cannot start exits 3. Set the frame hook after this.
void startHeadless(const fs::path& writeDir, uint64_t frames, const fs::path& script = {},
                   const std::string& dataDir = {});
// Runs the started program until it quits: the child exits with the
// program's code, or 4 when WinMain returned 0 without quitting.
[[noreturn]] void runToExit();

// Runs with the script and writable folder of `dir` (script.txt, write/).
[[noreturn]] void run(const fs::path& dir, uint64_t frames, FrameFn onFrame, void (*onExit)() = nullptr);

}  // namespace scripted
