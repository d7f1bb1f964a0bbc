// A whole program run in-process: options, WinMain, stylus, quit through ceExit.
#include <fstream>

#include "test_util.h"
#include "wince/crt.h"

using namespace wince_test;

namespace {

// Filled in by WinMain and the window procedure during the run, then checked by the test
// afterwards.
std::u16string g_commandLine;
std::vector<std::string> g_events;

// Records stylus presses with their coordinates and releases with the tick count. WM_DESTROY calls
// ceExit(5); under throwOnExit this leaves by an ExitRequest, so the code after it and WinMain's
// return 1 are not reached.
LRESULT programProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      g_events.push_back("down " + std::to_string(GET_X_LPARAM(lParam)) + " " + std::to_string(GET_Y_LPARAM(lParam)));
      return 0;
    case WM_LBUTTONUP:
      g_events.push_back("up at " + std::to_string(GetTickCount()));
      return 0;
    case WM_DESTROY:
      g_events.push_back("destroy");
      ceExit(5);  // the shell's quit
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

// The program under test.
int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
  // This receives only the arguments left after the layer's own options, "-x y" in the test.
  g_commandLine = commandLine;
  WNDCLASSW wc{};
  wc.lpfnWndProc = programProc;
  wc.hInstance = instance;
  wc.lpszClassName = u"Korvane";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, u"Korvane", u"Korvane", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, instance, nullptr);
  ShowWindow(w, showCommand);
  MSG msg;
  // The loop keeps polling PeekMessageW even when the queue is empty; these polls are what deliver
  // the script's timed events.
  for (;;) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 1;
      DispatchMessageW(&msg);
    }
  }
}

namespace {

TEST(Program, RunsInProcessAndQuitsThroughTheExitHook) {
  TempDir dir;
  std::string script = dir.path() + "/s.txt";
  // The script taps at (5, -6) at 100 ms and closes the window at 1000 ms.
  std::ofstream(script) << "100 tap 5 -6\n1000 close\n";
  // clang-format off
  const char* argv[] = {"korvane", "--backend=headless", "--script", script.c_str(), "--data", dir.path().c_str(),
                        "--write", dir.path().c_str(), "-x", "y"};
  // clang-format on
  g_events.clear();
  // The layer is reset before and after the run, so no state crosses into other tests.
  wince::reset(false);
  wince::throwOnExit();
  int code = -1;
  try {
    // runProgram reads the layer's options and then runs WinMain; the test expects it to end by
    // throwing an ExitRequest.
    wince::runProgram(10, const_cast<char**>(argv));
  } catch (const wince::ExitRequest& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 5);
  EXPECT_EQ(g_commandLine, u"-x y");
  ASSERT_EQ(g_events.size(), 3u);
  EXPECT_EQ(g_events[0], "down 5 -6");
  EXPECT_EQ(g_events[1], "up at 100");  // the first poll at or after 100 ms
  EXPECT_EQ(g_events[2], "destroy");
  EXPECT_EQ(wince::dataDir(), dir.path());
  wince::reset(false);
}

TEST(Program, BadOptionsEndWithoutRunning) {
  const char* argv[] = {"korvane", "--backend=tv"};
  g_commandLine = u"untouched";
  // An unknown backend makes runProgram return 2 before WinMain runs, which the unchanged
  // g_commandLine confirms.
  EXPECT_EQ(wince::runProgram(2, const_cast<char**>(argv)), 2);
  EXPECT_EQ(g_commandLine, u"untouched");
}

}  // namespace
