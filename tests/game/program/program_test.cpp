/*
 * Runs the whole program headless inside gtest death-test children and checks the line it prints
 * at exit. A per-frame hook records into globals the highest state reached, whether the logo ran,
 * the resource count and the order of front-end states. The atexit reporter prints those globals,
 * and each test matches that text against the child's exit code and output. One test also runs the
 * built executable as its own process and checks only its exit status.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "tests/DataSet.h"
#include "tests/game/program/ScriptedProgram.h"
#include "wince/layer.h"

namespace {

// Starts below any state, so the first frame with a game raises it.
int g_highestState = -1;
bool g_sawLogo = false;
int g_resourceCount = -1;
std::string g_states;  // the front-end states in the order they ran

// Its format is part of the tests: the expected regexes match this exact wording.
void reportAtExit() {
  std::fprintf(stderr, "highest state %d, logo %s, resources %d, states%s\n", g_highestState,
               g_sawLogo ? "reached" : "missed", g_resourceCount, g_states.c_str());
}

// The whole program on the headless backend, in this process: the layer
// closes the window after the given number of frames.
[[noreturn]] void runProgram(uint64_t frames, const std::string& dataDir = std::string()) {
  scripted::startHeadless(scripted::runFolder("program_write"), frames, {}, dataDir);
  wince::setFrameHook([](uint64_t, const uint16_t*) {
    // No game may exist yet on early frames; the hook then records nothing.
    if (cGame* g = getGame()) {
      if (g->getState() > g_highestState) g_highestState = g->getState();
      if (g->getState() == k_stateLogo) g_sawLogo = true;
      // -2 matches no state, so the first front-end state is always appended. A later state is
      // appended only when it differs from the previous one: frames in A, A, B give " A B". Frames
      // with inGame set are skipped and do not reset it.
      static int last = -2;
      if (g->getState() != last && g->states.inGame == 0) {
        last = g->getState();
        char number[16];
        std::snprintf(number, sizeof number, " %d", last);
        g_states.append(number);
      }
      g_resourceCount = static_cast<int>(g->engine.resources.getCount());
    }
  });
  // Registered before runToExit, which never returns, so the report is printed however the child
  // ends.
  std::atexit(reportAtExit);
  scripted::runToExit();
}

}  // namespace

// The folder the program writes to; made by the test before the child runs,
// so that the test's process removes it at exit.
void makeWriteFolder() { std::filesystem::create_directories(scripted::runFolder("program_write")); }

TEST(Program, LoadsThroughTheLogoAndQuitsOnClose) {
  SKIP_WITHOUT_DATA_SET();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  makeWriteFolder();
  EXPECT_EXIT(runProgram(300), ::testing::ExitedWithCode(0),
              "highest state " + std::to_string(k_stateFirstRunQuestion) + ", logo reached.*states" +
                  scripted::stateRun({k_stateLoadInit, k_stateLogo, k_stateMainMenuLoading, k_stateFirstRunQuestion}) +
                  "\n");
}

// The data set's resource pack is indexed at start; without one the game
// says so and ends before its first frame.
TEST(Program, StartsWithTheResourcePackAndStopsWithoutIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* data = std::getenv("KV_DATA_DIR");
  if (!data || !std::filesystem::exists(std::string(data) + "/info.bar")) GTEST_SKIP() << "no data set";
  makeWriteFolder();
  EXPECT_EXIT(runProgram(300), ::testing::ExitedWithCode(0), "logo reached, resources [1-9][0-9]*");
  const std::filesystem::path bare = scripted::runFolder("program_without_pack");
  std::filesystem::remove_all(bare);
  std::filesystem::create_directories(bare);
  // Copies all but the two pack files, so start-up names info.bar and counts the other one as "1
  // more" missing.
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name != "info.bar" && name != "data000.bar") std::filesystem::copy(entry.path(), bare / name);
  }
  EXPECT_EXIT(runProgram(300, bare.string()), ::testing::ExitedWithCode(1),
              "Korvane: [^\n]*/program_without_pack/info\\.bar is missing\n"
              "\\(and 1 more data file is missing\\)\n"
              "highest state " +
                  std::to_string(k_stateLoadInit) + ", logo missed, resources 0, states" +
                  scripted::stateRun({k_stateLoadInit}) + "\n");
  std::filesystem::remove_all(bare);
}

TEST(Program, ExecutableRunsHeadlessAndExitsCleanly) {
  std::string exe = std::string(KV_BINARY_DIR) + "/korvane";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no program built";
  const std::filesystem::path write = scripted::runFolder("program_executable");
  std::filesystem::create_directories(write);
  const std::string dir = write.string();
  // Output is discarded; the test checks only that the process exited normally with status 0.
  std::string cmd = exe + " --backend=headless --frames 300 --write " + dir + " > /dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
