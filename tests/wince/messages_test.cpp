// Window creation, activation and the message queue.
#include <gmock/gmock.h>

#include "test_util.h"
#include "wince/aygshell.h"

using namespace wince_test;
using ::testing::ElementsAre;

namespace {

class Messages : public LayerTest {};

// Creating a visible window sends its create, activation, focus and paint messages before
// CreateWindow returns, and received() logs them in order; entry 1 is the WM_ACTIVATE.
TEST_F(Messages, VisibleWindowIsCreatedActivatedAndFocusedSynchronously) {
  HWND w = makeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_THAT(messagesOf(received()), ElementsAre(WM_CREATE, WM_ACTIVATE, WM_SETFOCUS, WM_PAINT));
  EXPECT_EQ(LOWORD(received()[1].wParam), WA_ACTIVE);
  EXPECT_EQ(GetForegroundWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  // Already active: the host's start-up calls add no activation messages.
  received().clear();
  BringWindowToTop(w);
  SetActiveWindow(w);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  ShowWindow(w, SW_SHOW);
  EXPECT_THAT(messagesOf(received()), ElementsAre());
}

TEST_F(Messages, HiddenWindowIsActivatedByShowWindow) {
  // Style 0 leaves the window hidden, so it gets only WM_CREATE and nothing becomes active.
  HWND w = makeWindow(u"Korvane", u"Korvane", 0);
  EXPECT_THAT(messagesOf(received()), ElementsAre(WM_CREATE));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  ShowWindow(w, SW_SHOW);
  // Showing the window activates and focuses it by sent messages, but its paint is queued rather
  // than sent.
  EXPECT_THAT(messagesOf(received()), ElementsAre(WM_CREATE, WM_ACTIVATE, WM_SETFOCUS));
  MSG msg;  // shown now, so it needs painting
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(Messages, CloseDestroysThenQuits) {
  HWND w = makeWindow();
  received().clear();
  ASSERT_TRUE(PostMessageW(w, WM_CLOSE, 0, 0));
  MSG msg;
  std::vector<UINT> taken;
  int result;
  // GetMessageW returns 0 when it takes WM_QUIT, which ends the loop with msg still holding the
  // quit.
  while ((result = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    taken.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  // Only WM_CLOSE passed through the queue; the deactivation and destroy messages were sent while
  // WM_CLOSE was being dispatched.
  EXPECT_THAT(taken, ElementsAre(WM_CLOSE));
  // The active window is deactivated before it is destroyed, as on Windows.
  EXPECT_THAT(messagesOf(received()), ElementsAre(WM_CLOSE, WM_ACTIVATE, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY));
  EXPECT_EQ(LOWORD(received()[1].wParam), WA_INACTIVE);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(FindWindowW(u"Korvane", u"Korvane"), nullptr);
}

TEST_F(Messages, PostedMessagesComeInOrderThenQuit) {
  HWND w = makeWindow();
  // The quit is posted between the user messages, yet it comes out after all of them, WM_USER + 3
  // included.
  PostMessageW(w, WM_USER + 1, 1, 0);
  PostMessageW(w, WM_USER + 2, 2, 0);
  PostQuitMessage(3);
  PostMessageW(w, WM_USER + 3, 3, 0);
  MSG msg;
  std::vector<UINT> order;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    if (msg.message == WM_QUIT) break;
  }
  EXPECT_THAT(order, ElementsAre(WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  // Taking the quit leaves the queue empty.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, SendMessageCallsTheProcedureAtOnce) {
  HWND w = makeWindow();
  received().clear();
  // The procedure runs before SendMessageW returns, with no pump needed.
  SendMessageW(w, WM_USER + 5, 11, 22);
  ASSERT_EQ(received().size(), 1u);
  EXPECT_EQ(received()[0].message, WM_USER + 5);
  EXPECT_EQ(received()[0].wParam, 11u);
  EXPECT_EQ(received()[0].lParam, 22);
  // Sending to a null window returns 0.
  EXPECT_EQ(SendMessageW(nullptr, WM_USER, 0, 0), 0);
}

TEST_F(Messages, FocusLossAndGainAsActivationMessages) {
  HWND w = makeWindow();
  received().clear();
  // Two focus events from the script: the last field is 0 at time 10 (focus lost) and 1 at time 20
  // (focus regained). The loop below pumps the queue three times so both are delivered.
  wince::setScript({{10, wince::ScriptEvent::Focus, 0, 0, 0}, {20, wince::ScriptEvent::Focus, 0, 0, 1}});
  MSG msg;
  for (int i = 0; i < 3; ++i) PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_THAT(messagesOf(received()), ElementsAre(WM_ACTIVATE, WM_KILLFOCUS, WM_ACTIVATE, WM_SETFOCUS));
  EXPECT_EQ(LOWORD(received()[0].wParam), WA_INACTIVE);
  EXPECT_EQ(LOWORD(received()[2].wParam), WA_ACTIVE);
  EXPECT_EQ(GetForegroundWindow(), w);
}

TEST_F(Messages, FindWindowAndSetForegroundWithLowBit) {
  HWND w = makeWindow();
  EXPECT_EQ(FindWindowW(u"Korvane", u"Korvane"), w);
  EXPECT_EQ(FindWindowW(u"korvane", nullptr), w);
  EXPECT_EQ(FindWindowW(u"Tray", nullptr), nullptr);
  // A handle with its low bit set is still accepted as the window. The call log prints it as
  // [Korvane], which countCalls matches below.
  HWND tagged = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(w) | 1);
  EXPECT_TRUE(SetForegroundWindow(tagged));
  EXPECT_TRUE(IsWindow(w));
  EXPECT_FALSE(IsWindow(nullptr));
  EXPECT_GE(wince::countCalls("SetForegroundWindow([Korvane])"), 1u);
}

TEST_F(Messages, HidingTheActiveWindowDeactivatesIt) {
  HWND w = makeWindow();
  received().clear();
  // Hiding the active window deactivates it and kills focus, and showing it again restores both.
  ShowWindow(w, SW_HIDE);
  EXPECT_THAT(messagesOf(received()), ElementsAre(WM_ACTIVATE, WM_KILLFOCUS));
  EXPECT_FALSE(IsWindowVisible(w));
  received().clear();
  ShowWindow(w, SW_SHOW);
  EXPECT_THAT(messagesOf(received()), ElementsAre(WM_ACTIVATE, WM_SETFOCUS));
}

TEST_F(Messages, InvalidatedWindowGetsPaintUntilValidated) {
  HWND w = makeWindow();  // the first paint is sent and validated by DefWindowProcW
  received().clear();
  MSG msg;
  // The first paint was already handled, so nothing is queued until InvalidateRect is called.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  InvalidateRect(w, nullptr, TRUE);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  // Dispatching the paint validates the window, so no further WM_PAINT is generated.
  DispatchMessageW(&msg);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, CallsForShowAreRecorded) {
  HWND w = makeWindow();
  wince::clearCallLog();
  CoInitializeEx(nullptr, 0);
  // The flags 2 | 8 are logged as 10, and the window appears by its name in brackets.
  SHFullScreen(w, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
  SHOrdinal21(w, 2);
  CoUninitialize();
  EXPECT_THAT(wince::callLog(), ElementsAre("CoInitializeEx(0)", "SHFullScreen([Korvane], 10)",
                                            "SHOrdinal21([Korvane], 2)", "CoUninitialize()"));
}

TEST(MouseLParam, NegativeCoordinatesDecode) {
  // The cases include negative values and both ends of the 16-bit range, where a wrong sign
  // extension would show.
  struct Case {
    int x, y;
  } cases[] = {{0, 0}, {239, 319}, {-1, -1}, {-5, 10}, {17, -300}, {-32768, 32767}, {32767, -32768}};
  for (const Case& c : cases) {
    LPARAM lp = MAKELPARAM(c.x, c.y);
    // As the host decodes: low word sign-extended, y by an arithmetic shift.
    int x = static_cast<SHORT>(lp & 0xFFFF);
    int y = static_cast<int>(lp >> 16);
    EXPECT_EQ(x, c.x) << c.x << "," << c.y;
    EXPECT_EQ(y, c.y) << c.x << "," << c.y;
    EXPECT_EQ(GET_X_LPARAM(lp), c.x);
    EXPECT_EQ(GET_Y_LPARAM(lp), c.y);
  }
}

}  // namespace
