// The built program's command line as a user types it: every option it
// refuses gets one line naming what is wrong and code 2 (3 for a frame it
// could not capture), --help prints the options, and nothing runs without
// an end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/DataSet.h"
#include "tests/e2e/Child.h"

namespace {

namespace fs = std::filesystem;

struct Typed {
  int code = -1;
  std::string out, err;
};

// The program with `args` (shell words) and no display, so that only an
// explicit --backend=sdl reaches for one; `environment` adds variables.
// With noRoom no file it writes can grow past 0 bytes, as on a full disk;
// what it says still reaches err.txt, through a pipe (its output is
// dropped).
Typed runWith(const fs::path& work, const std::string& args, const std::string& environment = "", bool noRoom = false) {
  const std::string program = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + environment +
                              " timeout -s KILL 120 '" + child::kProgram.string() + "' " + args;
  auto quoted = [&work](const char* name) {
    std::string q(1, '\'');
    q.append((work / name).string()).push_back('\'');
    return q;
  };
  const std::string out = quoted("out.txt"), err = quoted("err.txt"), code = quoted("code.txt");
  const std::string command = noRoom ? "{ (trap '' XFSZ; ulimit -f 0; exec " + program + " > /dev/null); echo $? > " +
                                           code + "; } 2>&1 | cat > " + err
                                     : program + " > " + out + " 2> " + err + "; echo $? > " + code;
  const int status = std::system(command.c_str());
  Typed r;
  r.code = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atoi(child::readFile(work / "code.txt").c_str()) : -1;
  r.out = noRoom ? "" : child::readFile(work / "out.txt");
  r.err = child::readFile(work / "err.txt");
  return r;
}

TEST(CommandLine, EachOptionItRefusesIsNamed) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  const fs::path work = child::freshDir("command_line");
  const std::string base = "--backend=headless --data '" + data + "' --write '" + (work / "write").string() + "' ";
  fs::create_directory(work / "a folder");
  ASSERT_EQ(::mkfifo((work / "a pipe").c_str(), 0644), 0);
  const std::string folder = (work / "a folder").string(), pipe = (work / "a pipe").string();
  const struct {
    const char* name;
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"no end", base + "--frames 0", 2, "--frames takes a count of 1 or more, not '0' (see --help)\n"},
      {"a stray argument", base + "--frames 10 savegame", 2,
       "unexpected argument 'savegame': the program takes options only (see --help)\n"},
      {"a script that is a folder", base + "--frames 10 --script '" + folder + "'", 2,
       "cannot read script '" + folder + "': it is a folder\n"},
      {"a script that is a pipe", base + "--frames 10 --script '" + pipe + "'", 2,
       "cannot read script '" + pipe + "': it is not a file\n"},
      {"no such script", base + "--frames 10 --script '" + folder + "/none.txt'", 2,
       "cannot read script '" + folder + "/none.txt': no such file\n"},
      {"an unknown option", base + "--frame 10", 2,
       "unknown option '--frame' (options: --backend, --data, --write, --scale, --frames, --capture, "
       "--capture-frames, --script, --msgbox, --orientation, --help) (see --help)\n"},
      {"no data folder", "--backend=headless --frames 10 --data '" + folder + "/none'", 2,
       "--data: no folder '" + folder + "/none'\n"},
      {"SDL without a display", base + "--frames 10 --backend=sdl", 2,
       "SDL backend: no display to open a window on (set DISPLAY, or use --backend=headless)\n"},
      {"frames to capture but no folder", base + "--frames 10 --capture-frames 5", 2,
       "--capture-frames needs --capture DIR to write its frames into (see --help)\n"},
      {"a frame to capture past the end", base + "--frames 10 --capture '" + folder + "' --capture-frames 5,11", 2,
       "--capture-frames 11 lies past --frames 10: the run ends before it (see --help)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Typed r = runWith(work, c.args);
    EXPECT_EQ(r.code, c.code);
    // SDL may say first what it tried.
    const bool sdl = c.args.find("--backend=sdl") != std::string::npos;
    EXPECT_EQ(sdl && r.err.size() > c.err.size() ? r.err.substr(r.err.size() - c.err.size()) : r.err, c.err);
    EXPECT_FALSE(fs::exists(work / "write" / "save.sav"));
  }
  fs::remove_all(work);
}

TEST(CommandLine, HelpPrintsTheOptionsAndRunsNothing) {
  if (!fs::exists(child::kProgram)) GTEST_SKIP() << "no program built";
  const fs::path work = child::freshDir("help");
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    const Typed r = runWith(work, std::string("--write '") + (work / "write").string() + "' " + flag);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << r.out;
    for (const char* option : {"--backend", "--data", "--write", "--scale", "--frames", "--capture", "--capture-frames",
                               "--script", "--msgbox", "--orientation", "--help"})
      EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(fs::is_empty(work / "write"));
  }
  fs::remove_all(work);
}

// A frame asked for that cannot be written ends the run there with code 3,
// leaving the frames before it and nothing of itself: a folder in its place,
// or a disk with no room.
TEST(CommandLine, AFrameNotCapturedEndsTheRun) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  const fs::path work = child::freshDir("capture");
  const fs::path frames = work / "frames";
  const struct {
    const char* name;
    bool noRoom;
    const char* failed;
    const char* reason;
    std::vector<std::string> left;
  } cases[] = {
      {"a folder in its place",
       false,
       "frame_000005.png",
       "Is a directory",
       {"frame_000003.png", "frame_000004.png", "frame_000005.png"}},
      {"no room on the disk", true, "frame_000003.png", "File too large", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(frames);
    fs::create_directories(frames);
    if (!c.noRoom) fs::create_directories(frames / c.failed);
    const Typed r = runWith(work,
                            "--backend=headless --data '" + data + "' --write '" + (work / "write").string() +
                                "' --frames 300 --capture '" + frames.string() + "' --capture-frames 3,4,5,6",
                            "", c.noRoom);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "capture: cannot write " + (frames / c.failed).string() + ": " + c.reason + "\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(frames)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
  }
  fs::remove_all(work);
}

// A window scale larger than the display holds (SDL's display without a
// screen is 1024x768) is brought down to the largest that fits, and the
// user told so; one that fits is taken as it is.
TEST(CommandLine, AScaleTooLargeForTheDisplayTakesTheLargestThatFits) {
  const std::string data = testdata::dataSet("i.bar");
  if (!fs::exists(child::kProgram) || data.empty()) GTEST_SKIP() << "no program or data set built";
  const fs::path work = child::freshDir("scale");
  for (const int scale : {16, 2}) {
    const Typed r = runWith(work, "--backend=sdl --frames 10 --data '" + data + "' --scale " + std::to_string(scale),
                            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KV_WRITE_DIR='" + work.string() + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, scale == 2 ? ""
                                : "--scale 16 is too large for the 1024x768 display: the window takes 2, "
                                  "the largest that fits\n");
  }
  fs::remove_all(work);
}

}  // namespace
