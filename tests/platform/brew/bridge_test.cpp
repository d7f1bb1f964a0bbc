/*
 * Tests AppletGameBridge, GameBase and the shell host against RecordingGame, a fake game that
 * appends each call it receives to the global g_log. The free createGame below is the factory the
 * bridge reaches: bridge.createGame() leaves its image in g_log.createdOn. BridgeTest resets g_log
 * before each test, so every check reads only that test's calls. The tests cover call order and
 * values, pause gating, a sticky quit request, deletion of the game, failed creation, and a whole
 * frame loop through the shell and applet.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/brew/AppletGameBridge.h"
#include "platform/brew/ApplicationImpl.h"
#include "platform/brew/GameBase.h"
#include "windows_brew/AppletSeam.h"
#include "windows_brew/ShellHost.h"
#include "zul/2d/MutableImage.h"

namespace {

// Shared between the fake game, the factory and the tests. The tests set failCreation, touchMode
// and keyDown to steer behaviour; calls, destroyed and createdOn record what happened.
struct GameLog {
  std::vector<std::string> calls;
  bool failCreation = false;
  int destroyed = 0;
  MutableImage* createdOn = nullptr;
  GameServices::TouchMode touchMode = GameServices::TouchMode::Free;
  bool keyDown = false;
};
// A global, because the free factory and the game's overrides have no access to the test fixture.
GameLog g_log;

// Each override logs its name and argument, for example keyPressed(19) logs "press 19".
class RecordingGame : public GameBase {
 public:
  explicit RecordingGame(MutableImage* image) : GameBase(image) {}
  // Counting destructions lets the tests show that the bridge deletes the game exactly once, or
  // not at all.
  ~RecordingGame() override { g_log.destroyed += 1; }
  void init() override { g_log.calls.push_back("init"); }
  void resume(int32_t v) override { g_log.calls.push_back("resume " + std::to_string(v)); }
  void suspend(int32_t v) override { g_log.calls.push_back("suspend " + std::to_string(v)); }
  void update(Graphics*) override { g_log.calls.push_back("update"); }
  void keyPressed(int32_t k) override { g_log.calls.push_back("press " + std::to_string(k)); }
  void keyReleased(int32_t k) override { g_log.calls.push_back("release " + std::to_string(k)); }
  // Both queries read g_log, so a test can change the game's answers between frames.
  TouchMode touchMode() const override { return g_log.touchMode; }
  void updateKeys() override { g_log.calls.push_back("keys"); }
  bool isAnyKeyPressed() const override { return g_log.keyDown; }
};

class BridgeTest : public ::testing::Test {
 protected:
  // The global outlives each test, so it is replaced here before every test.
  void SetUp() override { g_log = GameLog(); }
};

}  // namespace

// Records the image even when creation fails, then returns null if failCreation is set.
GameBase* createGame(MutableImage* image) {
  g_log.createdOn = image;
  if (g_log.failCreation) return nullptr;
  return new RecordingGame(image);
}

TEST_F(BridgeTest, CreatesAndInitialisesTheGameOnTheImage) {
  MutableImage image(240, 320, 16);
  AppletGameBridge bridge(nullptr, &image);
  EXPECT_EQ(bridge.getGame(), nullptr);
  EXPECT_FALSE(bridge.isQuitRequested());
  bridge.createGame();
  ASSERT_NE(bridge.getGame(), nullptr);
  EXPECT_EQ(g_log.createdOn, &image);
  EXPECT_EQ(bridge.getGame()->getGraphics(), image.getGraphics());
  EXPECT_EQ(bridge.getGame()->getWidth(), 240);
  EXPECT_EQ(bridge.getGame()->getHeight(), 320);
  // Creation runs init once and nothing else.
  EXPECT_EQ(g_log.calls, std::vector<std::string>{"init"});
}

TEST_F(BridgeTest, PauseGatesTheUpdate) {
  AppletGameBridge bridge(nullptr, nullptr);
  bridge.createGame();
  // Drops the "init" from creation so that only the updates are compared.
  g_log.calls.clear();
  bridge.update();
  bridge.pause();
  bridge.update();
  bridge.update();
  bridge.unpause();
  bridge.update();
  // Of the four updates, only the first and the last, outside the pause, reach the game.
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"update", "update"}));
}

TEST_F(BridgeTest, RoutesKeysSuspendAndResume) {
  AppletGameBridge bridge(nullptr, nullptr);
  bridge.createGame();
  g_log.calls.clear();
  bridge.keyEvent(1, 19);
  bridge.keyEvent(0, 19);
  bridge.keyEvent(0x80, 17);  // any non-zero byte is a press
  bridge.pause();
  bridge.keyEvent(1, 4);  // keys pass while paused
  // The suspend and resume arguments pass through unchanged: 3 and 4 appear in the log.
  bridge.suspendGame(3);
  bridge.resumeGame(4);
  EXPECT_EQ(g_log.calls,
            (std::vector<std::string>{"press 19", "release 19", "press 17", "press 4", "suspend 3", "resume 4"}));
}

TEST_F(BridgeTest, QuitRequestSticks) {
  AppletGameBridge bridge(nullptr, nullptr);
  bridge.requestQuit();
  EXPECT_TRUE(bridge.isQuitRequested());
  bridge.createGame();
  bridge.update();
  // Neither creating the game nor updating clears an earlier quit request.
  EXPECT_TRUE(bridge.isQuitRequested());
}

TEST_F(BridgeTest, DestructorDeletesTheGame) {
  {
    AppletGameBridge bridge(nullptr, nullptr);
    bridge.createGame();
  }
  EXPECT_EQ(g_log.destroyed, 1);
  { AppletGameBridge never(nullptr, nullptr); }
  // A bridge that never created a game deletes nothing, so the count stays at 1.
  EXPECT_EQ(g_log.destroyed, 1);
}

TEST_F(BridgeTest, FailedCreationLeavesNoGame) {
  g_log.failCreation = true;
  AppletGameBridge bridge(nullptr, nullptr);
  bridge.createGame();
  EXPECT_EQ(bridge.getGame(), nullptr);
  EXPECT_TRUE(bridge.isQuitRequested());  // the host ends the program
  bridge.update();
  bridge.keyEvent(1, 19);
  bridge.suspendGame(0);
  bridge.resumeGame(0);
  // With no game, update, keys, suspend and resume all return without a call, and init is never
  // run either.
  EXPECT_TRUE(g_log.calls.empty());
}

TEST_F(BridgeTest, BaseGameOverridesNothingAndStillRuns) {
  MutableImage image(240, 320, 16);
  GameBase base(&image);
  base.init();
  base.resume(1);
  base.suspend(1);
  base.notify(1);
  base.update(base.getGraphics());
  base.keyPressed(19);
  base.keyReleased(19);
  // The module's further operations are empty: they take any values.
  bridgeNothing(-1);
  // Extreme int32 values at both ends must be accepted.
  bridgeNothing4(INT32_MIN, 0, 1, INT32_MAX);
  EXPECT_EQ(base.getImage(), &image);
  GameBase none(nullptr);
  // A game without an image reports null graphics and zero width.
  EXPECT_EQ(none.getGraphics(), nullptr);
  EXPECT_EQ(none.getWidth(), 0);
}

// This program links the host and the applet with the fake game above and
// nothing of the real one: the shell starts the applet, which creates the
// game; the host's touch glue and the applet's notice reach it only through
// its services.
TEST_F(BridgeTest, HostAndAppletRunAFakeGame) {
  // A zeroed 240 by 320 buffer of 16-bit pixels, bound as the shell's canvas so that painted
  // pixels can be read back.
  std::vector<uint16_t> frameBuffer(240 * 320, 0);
  uint8_t running = 1;
  ShellHost shell(&running);
  shell.canvas().bind(frameBuffer.data(), 240, 320);
  registerApplet();
  // startApplet returns 1 once the registered applet has started and created the game.
  ASSERT_EQ(shell.startApplet(), 1);
  ApplicationImpl* applet = getApplicationImpl();
  ASSERT_NE(applet, nullptr);
  GameServices* game = shell.getGame();
  ASSERT_NE(game, nullptr);
  // The shell and the applet's bridge must reach the same game object.
  EXPECT_EQ(game, static_cast<GameServices*>(applet->getBridge()->getGame()));
  EXPECT_EQ(g_log.createdOn, applet->getBackBuffer());
  shell.runAppletFrame();
  // The first frame runs init and then one update.
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"init", "update"}));

  // Touches land in the game's touch fields; a drag follows the game's mode.
  const struct {
    GameServices::TouchMode mode;
    int32_t dragX, wantX;
    // clang-format off
  } drags[] = {{GameServices::TouchMode::Free, 103, 103}, {GameServices::TouchMode::Aim, 103, 100},
               {GameServices::TouchMode::Aim, 106, 106}};
  // clang-format on
  for (const auto& d : drags) {
    // touchMode is read from g_log, so the mode changes for each row before the press.
    g_log.touchMode = d.mode;
    shell.pointerPressed(100, 150);
    EXPECT_EQ(game->pointerX, 100);
    EXPECT_EQ(game->pointerY, 150);
    shell.pointerDragged(d.dragX, 150);
    // In Aim mode a drag from 100 to 103 leaves pointerX at 100, while a drag to 106 moves it.
    // Free mode follows every drag.
    EXPECT_EQ(game->pointerX, d.wantX) << d.dragX;
    shell.pointerReleased(d.dragX, 151);
    // A release clears pointerX to -1 and records the release position and flag.
    EXPECT_EQ(game->pointerX, -1);
    EXPECT_EQ(game->releaseY, 151);
    EXPECT_EQ(game->pointerReleased, 1);
  }

  // Short storage: the notice holds the game until a key.
  game->releaseX = game->releaseY = -1;
  game->m_noSpaceState = 100;
  g_log.calls.clear();
  shell.runAppletFrame();
  // With m_noSpaceState at 100 and no key down, the frame calls only updateKeys, not update, and
  // paints the first pixel 0xFFFF.
  EXPECT_EQ(g_log.calls, std::vector<std::string>{"keys"});
  EXPECT_EQ(frameBuffer[0], 0xFFFF);
  g_log.keyDown = true;
  shell.runAppletFrame();
  EXPECT_EQ(game->m_noSpaceState, 101);
  // Once a key reads as down, the state moves from 100 to 101 and the frame goes on to update
  // after the key checks.
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"keys", "keys", "update"}));

  // The applet is released, deleted, and its ops are cleared in that order. destroyed equal to 1
  // shows that the game went exactly once.
  shell.releaseApplet();
  delete applet;
  setAppletOps(nullptr);
  EXPECT_EQ(g_log.destroyed, 1);
}
