// One game at a time on a writable folder: a second start on the folder of
// a running game brings that game's window to the front and ends with code
// 0, touching none of its files; a start on another folder runs; a game
// killed leaves nothing that keeps the next start from running.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/DataSet.h"
#include "tests/e2e/Child.h"
#include "tools/save/SaveFileWriter.h"

namespace {

namespace fs = std::filesystem;

// The program in a window of SDL's screenless drivers (its clock is the real
// one, so it runs for `frames` thirtieths of a second), writing to `write`.
pid_t startInWindow(const std::string& data, const fs::path& write, int frames, const fs::path& log) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr)) ::_exit(126);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string program = child::kProgram.string(), folder = write.string(), count = std::to_string(frames);
    ::execl(program.c_str(), program.c_str(), "--backend=sdl", "--data", data.c_str(), "--write", folder.c_str(),
            "--frames", count.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Waits for `file` (the game's log, written once its window is up).
bool appears(const fs::path& file) {
  for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(file);
}

// The child's exit code; -1 when it did not exit by itself within a minute
// (it is killed then).
int waitFor(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 6000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

std::string savedDefaults() {
  const auto image = savefile::writeImage();
  return std::string(image.begin(), image.end());
}

TEST(OneGame, ASecondStartOnItsFolderRaisesTheFirstAndEnds) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  const fs::path work = child::freshDir("one_game");
  const fs::path write = work / "write";
  const pid_t first = startInWindow(data, write, 150, work / "first.txt");
  ASSERT_TRUE(appears(write / "memory.log")) << child::readFile(work / "first.txt");
  const std::string log = child::readFile(write / "memory.log");

  const auto begin = std::chrono::steady_clock::now();
  const child::Outcome second = child::runProgram(data, work / "second", 100, "", "--write '" + write.string() + "'");
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.errors, "already running on " + write.string() + " (process " + std::to_string(first) +
                               "): its window was brought to the front\n");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 5.0);
  // None of the running game's files was written: its log, its reports.
  EXPECT_EQ(child::readFile(write / "memory.log"), log);
  EXPECT_FALSE(fs::exists(write / "stackMax.txt"));

  // Another folder is another game's.
  const child::Outcome other = child::runProgram(data, work / "other", 300);
  EXPECT_EQ(other.code, 0) << other.errors;
  EXPECT_EQ(child::readFile(work / "other" / "write" / "save.sav"), savedDefaults());

  EXPECT_EQ(waitFor(first), 0) << child::readFile(work / "first.txt");
  EXPECT_EQ(child::readFile(write / "save.sav"), savedDefaults());
  fs::remove_all(work);
}

// The claim on the folder ends with the process, however it ends: a game
// killed while it runs does not keep the next one from starting.
TEST(OneGame, AKilledGameDoesNotHoldItsFolder) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  const fs::path work = child::freshDir("one_game_killed");
  const fs::path write = work / "write";
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    fs::remove_all(write);
    const pid_t first = startInWindow(data, write, 3000, work / "first.txt");
    ASSERT_TRUE(appears(write / "memory.log")) << child::readFile(work / "first.txt");
    ::kill(first, signal);
    int status = 0;
    ::waitpid(first, &status, 0);
    const child::Outcome next = child::runProgram(data, work / "next", 300, "", "--write '" + write.string() + "'");
    EXPECT_EQ(next.code, 0);
    EXPECT_EQ(next.errors, "");
    EXPECT_EQ(child::readFile(write / "save.sav"), savedDefaults());
  }
  fs::remove_all(work);
}

}  // namespace
