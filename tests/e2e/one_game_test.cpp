// One game at a time on a writable folder: a second start on the folder of
// a running game brings that game's window to the front and ends with code
// 0, touching none of its files; a start on another folder runs; a killed
// game leaves nothing that keeps the next start from running.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/DataSet.h"
#include "tests/e2e/Child.h"
#include "tools/save/SaveFileWriter.h"

namespace {

namespace fs = std::filesystem;

// The program in a window of SDL's screenless drivers (on the real clock:
// `frames` thirtieths of a second) on `write`, once its log shows that its
// window is up; -1 when it does not come up.
pid_t startInWindow(const std::string& data, const fs::path& write, int frames) {
  fs::remove(write / "memory.log");
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execl(child::kProgram.c_str(), child::kProgram.c_str(), "--backend=sdl", "--data", data.c_str(), "--write",
            write.c_str(), "--frames", std::to_string(frames).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  for (int i = 0; i < 1000 && !fs::exists(write / "memory.log"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(write / "memory.log") ? pid : -1;
}

TEST(OneGame, PerWritableFolder) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  const fs::path work = child::freshDir("one_game"), write = work / "write";
  const auto image = savefile::writeImage();
  const std::string defaults(image.begin(), image.end());
  const std::string onWrite = "--write '" + write.string() + "'";
  const pid_t first = startInWindow(data, write, 150);
  ASSERT_GT(first, 0);
  const std::string log = child::readFile(write / "memory.log");

  const child::Outcome second = child::runProgram(data, work / "second", 100, "", onWrite);
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.errors, "already running on " + write.string() + " (process " + std::to_string(first) +
                               "): its window was brought to the front\n");
  EXPECT_LT(second.seconds, 5.0);
  // None of the running game's files was written: its log, its reports.
  EXPECT_EQ(child::readFile(write / "memory.log"), log);
  EXPECT_FALSE(fs::exists(write / "stackMax.txt"));
  // Another folder is another game's.
  const child::Outcome other = child::runProgram(data, work / "other", 300);
  EXPECT_EQ(other.code, 0) << other.errors;
  EXPECT_EQ(child::readFile(work / "other" / "write" / "save.sav"), defaults);
  int status = 0;
  ::waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(child::readFile(write / "save.sav"), defaults);

  // Killed, a game holds nothing: the next start on its folder runs.
  const pid_t killed = startInWindow(data, write, 3000);
  ASSERT_GT(killed, 0);
  ::kill(killed, SIGKILL);
  ::waitpid(killed, &status, 0);
  const child::Outcome next = child::runProgram(data, work / "next", 300, "", onWrite);
  EXPECT_EQ(next.code, 0);
  EXPECT_EQ(next.errors, "");
  fs::remove_all(work);
}

// A second start that finds no game when it looks, and then loses the lock
// to one that started meanwhile (its look made to find nothing), ends as
// one that found it: it raises that game and says so. One in another
// process namespace, which the lock's holder is not named to, says that
// instead. Neither touches the running game.
TEST(OneGame, ASecondStartThatCannotRaiseTheFirstSaysSo) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  const fs::path work = child::freshDir("one_game_race"), write = work / "write";
  const std::string lock = (write / ".Korvane.lock").string();
  const struct {
    const char* what;
    std::string prefix, tool;
    bool named;  // the first game's process is named
  } cases[] = {
      {"the race lost", child::underTracer("-P '" + lock + "' -e trace=openat -e inject=openat:error=ENOENT:when=1"),
       "strace", true},
      {"another process namespace", "unshare --pid --fork ", "unshare", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::system(("command -v " + c.tool + " >/dev/null 2>&1 && " + c.prefix + "true").c_str()) != 0) {
      std::printf("%s: %s cannot run here, skipped\n", c.what, c.tool.c_str());
      continue;
    }
    const pid_t first = startInWindow(data, write, 90);
    ASSERT_GT(first, 0);
    const std::string log = child::readFile(write / "memory.log");
    const child::Outcome second =
        child::runProgram(data, work / "second", 100, "", "--write '" + write.string() + "'", c.prefix);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.errors,
              "already running on " + write.string() +
                  (c.named ? " (process " + std::to_string(first) + "): its window was brought to the front\n"
                           : " (a process this one cannot see): its window cannot be brought to the "
                             "front from here\n"));
    EXPECT_LT(second.seconds, 5.0);
    EXPECT_EQ(child::readFile(write / "memory.log"), log);
    // The first game took the signal to come to the front and ran on.
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  fs::remove_all(work);
}

}  // namespace
