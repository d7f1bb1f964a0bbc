// The program started as a user starts it, on folders and disks that fail
// it: it never waits for ever, never runs two games on one writable folder,
// and names the file and the real cause of what stops it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/DataSet.h"
#include "tests/e2e/Child.h"

namespace {

namespace fs = std::filesystem;

// The start-up's end, the match's ball view and its sounds.
const char* const kToMatch =
    "9000 tap 118 135\n11000 tap 120 200\n13000 tap 124 153\n15000 tap 124 107\n20000 tap 120 160\n";

// Runs the program as root without its power over file permissions (what a
// player's account has); as another user, as it is.
std::string asAPlayer() {
  return ::geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search,-fowner " : "";
}

TEST(WritableFolder, ALockThatCannotBeTakenStopsTheStart) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  const fs::path work = child::freshDir("lock");
  const std::string refused = ": the lock that keeps a second game off this folder cannot be taken: ";
  const struct {
    const char* what;
    void (*make)(const fs::path& write);
    int code;
    std::string errors;  // after the lock file's path ("" none; "@" the folder's line)
    // clang-format off
  } cases[] = {
      {"a pipe", [](const fs::path& w) { ::mkfifo((w / ".Korvane.lock").c_str(), 0644); }, 1,
       refused + "it is a named pipe\n"},
      {"a folder", [](const fs::path& w) { fs::create_directory(w / ".Korvane.lock"); }, 1,
       refused + "it is a folder\n"},
      {"a link", [](const fs::path& w) { fs::create_symlink(w / "elsewhere", w / ".Korvane.lock"); }, 1,
       refused + "it is a symbolic link\n"},
      {"another user's file",
       [](const fs::path& w) {
         child::writeFile(w / ".Korvane.lock", "");
         if (::geteuid() == 0 && ::chown((w / ".Korvane.lock").c_str(), 65534, 65534) != 0) std::abort();
         if (::geteuid() != 0) fs::permissions(w / ".Korvane.lock", fs::perms::owner_read);
       },
       1, refused + (::geteuid() == 0 ? "it belongs to another user (uid 65534)\n" : "Permission denied\n")},
      {"a read-only folder", [](const fs::path& w) { fs::permissions(w, fs::perms(0555)); }, 0, "@"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const child::Outcome o = child::runProgram(data, work / "run", 300, "", "", asAPlayer(), c.make);
    fs::permissions(work / "run" / "write", fs::perms(0755));
    EXPECT_EQ(o.code, c.code) << o.errors;
    EXPECT_LT(o.seconds, 60.0);
    const std::string write = (work / "run" / "write").string();
    if (c.errors == "@")
      EXPECT_EQ(o.errors.substr(0, o.errors.find('\n') + 1),
                write + ": the folder cannot be written: nothing will be saved\n");
    else
      EXPECT_EQ(o.errors, write + "/.Korvane.lock" + c.errors);
  }
  fs::remove_all(work);
}

// Faults of the disk, made by the system call tracer at each read and open
// of a file: the run goes on (a read it did not need) or ends with code 1
// saying that the file cannot be read and why, never that it is damaged.
TEST(DiskFaults, AreToldWithTheSystemsReason) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const fs::path work = child::freshDir("disk_faults");
  const struct {
    const char* file;
    const char* call;
    const char* error;
    const char* reason;
    int first, last;  // the calls that fail, one run each
  } cases[] = {
      {"data000.bar", "read", "EIO", "Input/output error", 1, 24},
      {"data000.bar", "openat", "EACCES", "Permission denied", 1, 5},
      {"data000.bar", "openat", "EMFILE", "Too many open files", 3, 3},
      {"text.bar", "openat", "EACCES", "Permission denied", 1, 3},
      {"info.bar", "openat", "EACCES", "Permission denied", 1, 3},
      {"sfx_clap.ogg", "read", "EIO", "Input/output error", 1, 12},
  };
  int failed = 0;
  for (const auto& c : cases)
    for (int n = c.first; n <= c.last; ++n) {
      const std::string what = std::string(c.file) + " " + c.call + " " + std::to_string(n);
      SCOPED_TRACE(what);
      const std::string file = (fs::path(data) / c.file).string();
      const std::string tracer = child::underTracer("-P '" + file + "' -e trace=" + c.call + " -e inject=" + c.call +
                                                    ":error=" + c.error + ":when=" + std::to_string(n));
      const child::Outcome o = child::runProgram(data, work / "run", 900, kToMatch, "", tracer);
      if (o.code == 0) continue;
      ++failed;
      EXPECT_EQ(o.code, 1);
      EXPECT_EQ(o.errors, "Korvane: " + file + " cannot be read: " + c.reason + "\n");
    }
  EXPECT_GT(failed, 10);
  fs::remove_all(work);
}

// Traces reach a file line by line: a program killed at once keeps every
// line it had written, up to the open that killed it.
TEST(Traces, ArriveLineByLine) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const fs::path work = child::freshDir("traces");
  const std::string tracer = child::underTracer("-P '" + (fs::path(data) / "i.bar").string() +
                                                "' -e trace=openat -e inject=openat:signal=KILL:when=1");
  const child::Outcome o = child::runProgram(data, work / "run", 300, "", "", tracer);
  EXPECT_NE(o.code, 0);
  const std::string last = "creating: filename: \\Program Files\\Pelloran\\Korvane\\i.bar, mode: rb\n";
  ASSERT_GE(o.output.size(), last.size());
  EXPECT_EQ(o.output.substr(o.output.size() - last.size()), last);
  fs::remove_all(work);
}

}  // namespace
