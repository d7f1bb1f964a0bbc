/*
 * Runs the applet that hosts the game. init makes a GL context current, borrows the shell's screen
 * bitmap pixels for a 240x320 16-bit back-buffer image, then builds the bridge, which creates the
 * game on that image. handleEvent turns shell events into init, release, suspend, resume, key and
 * quit calls, and tick runs one frame: it shows the not-enough-space notice while the game asks
 * for it, else marks two corner pixels and updates the bridge. The free functions reach the
 * running applet through the shell, but only while this file's AppletOps table is the registered
 * one, so registerApplet must run first.
 */
#include "platform/brew/ApplicationImpl.h"

#include "gles/GlContext.h"
#include "platform/brew/AppletGameBridge.h"
#include "platform/brew/GameBase.h"
#include "platform/brew/NoticeFont.h"
#include "windows_brew/AppletSeam.h"
#include "windows_brew/ShellHost.h"
#include "windows_brew/TickCount.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"
#include "zul/memory/Debug.h"
#include "zul/memory/TrackedNew.h"

namespace {

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 320;
// While the notice shows, pressing kNoticeKeepKey does not dismiss it; dismissing it with kBackKey
// held also quits the shell.
constexpr uint32_t kNoticeKeepKey = 0x400000;
constexpr uint32_t kBackKey = 0x100000;

constexpr int kShellEventStart = 0;
constexpr int kShellEventStop = 1;
constexpr int kShellEventSuspend = 2;
constexpr int kShellEventResume = 3;
constexpr int kShellEventKey = 0x100;
constexpr int kShellEventKeyRelease = 0x102;
constexpr int kShellKeyQuit = 0xE062;

// Null when there is no bridge yet or the bridge has no game, so callers need only one check.
GameServices* gameOf(AppletGameBridge* bridge) { return bridge ? bridge->getGame() : nullptr; }

const AppletOps* appletOps();

}  // namespace

// clang-format off
const char16_t ApplicationImpl::kNoticeText[kNoticeLines][kNoticeLineChars] = {
    u"Not enough space", u"to save. Please", u"free more space", u"and try again.",
    u"Press any key",    u"to continue ",    u"",                u"",
};
// clang-format on

ApplicationImpl::ApplicationImpl() = default;

int ApplicationImpl::init() {
  m_glContext = new ("ApplicationImpl", 105, nullptr) GlContext();
  // Made current before the bridge and game below are created, and undone in release only if it is
  // still this context.
  if (m_glContext) setCurrentGlContext(m_glContext);

  ShellHost* shell = getShellHost();
  uint16_t* pixels = nullptr;
  // Replaced by the bitmap's own pitch when the shell supplies one; 240 pixels at 2 bytes each
  // make 480 bytes per row.
  int32_t pitch = kWidth * 2;
  if (shell) {
    shell->getDisplayHandle();
    shell->getDisplayHandle();
    // Each new bitmap takes the canvas's pixels (the frame buffer); the one
    // created first gets its own back and is kept for the whole run.
    ShellBitmap*& first = m_screenBitmaps[0];
    ShellBitmap*& second = m_screenBitmaps[1];
    shell->createScreenBitmap(&first);
    shell->createScreenBitmap(&second);
    if (second) {
      // A short-lived reference exposes the second bitmap's pixels and pitch and is dropped at
      // once; the bitmap itself stays in m_screenBitmaps[1] until release.
      ShellBitmap* ref = nullptr;
      shell->addBitmapRef(second, &ref);
      if (ref) {
        pixels = ref->pixels;
        pitch = ref->pitch;
        shell->releaseBitmapRef(&ref);
      }
    }
  }
  // Without a shell bitmap the image keeps pixels of its own.
  m_backBuffer = pixels ? new MutableImage(kWidth, kHeight, pitch, 16, pixels) : new MutableImage(kWidth, kHeight, 16);

  // A repeated init keeps the existing bridge and game rather than building a second pair.
  if (!m_bridge) {
    m_bridge = new ("ApplicationImpl", 193, nullptr) AppletGameBridge(this, m_backBuffer);
    if (m_bridge) {
      m_bridge->createGame();
      m_bridge->m_screenHeight = kHeight;
    }
  }
  m_ready = 255;
  return 1;
}

// Tears down in reverse order: the bridge, which owns the game built on m_backBuffer, goes first,
// and the image goes before the bitmaps whose pixels it may wrap. Every pointer is nulled, so a
// second release finds nothing to free.
void ApplicationImpl::release() {
  m_clearedWords[1] = 0;
  if (m_bridge) delete m_bridge;
  m_bridge = nullptr;
  if (m_backBuffer) delete m_backBuffer;
  m_backBuffer = nullptr;
  // The screen bitmaps: the bound one gets its own pixels back first (it
  // holds the frame buffer's).
  if (ShellHost* shell = getShellHost()) {
    shell->canvas().unbindScreenBitmap(m_screenBitmaps[1]);
    for (ShellBitmap*& b : m_screenBitmaps) {
      // A bitmap still bound to the canvas is not released, but its slot is cleared either way.
      if (b && b != shell->canvas().boundBitmap()) b->release();
      b = nullptr;
    }
  }
  m_clearedWords[0] = 0;
  if (m_glContext && getCurrentGlContext() == m_glContext) setCurrentGlContext(nullptr);
  delete m_glContext;
  m_glContext = nullptr;
}

void ApplicationImpl::tick() {
  GameServices* game = gameOf(m_bridge);
  // While the game reports state 100, every frame only draws the notice and returns; once
  // dismissed the state is 101 and the same frame goes on to run the game.
  if (game && game->m_noSpaceState == 100) {
    if (!showNotEnoughSpace()) return;
  }
  if (ShellHost* shell = getShellHost()) {
    int32_t w = m_backBuffer ? m_backBuffer->getWidth() : kWidth;
    int32_t h = m_backBuffer ? m_backBuffer->getHeight() : kHeight;
    ShellRect topLeft = {0, 0, 1, 1};
    // For the 240x320 image this is the 1x1 rectangle at (239, 319), the opposite corner from
    // topLeft.
    ShellRect bottomRight = {static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), 1, 1};
    shell->drawRect(&topLeft, 0xFFFFFFFF, 0, 2);
    shell->drawRect(&bottomRight, 0xFFFFFFFF, 0, 2);
  }
  getTickCount();
  if (m_bridge) m_bridge->update();
  getTickCount();
}

// Needs a game: tick calls this only after gameOf returned one. True lets the frame continue;
// false ends it, both while the notice stays and when back quits.
bool ApplicationImpl::showNotEnoughSpace() {
  GameServices* game = gameOf(m_bridge);
  drawNotice();
  game->updateKeys();
  // The stylus mapping does not run under the notice, so a pen-up on it
  // counts as a key.
  bool penUp = game->pointerReleased && game->releaseX >= 0 && game->releaseY >= 0;
  if (penUp) {
    // Clearing the coordinates keeps the same pen-up from dismissing a later notice.
    game->releaseX = -1;
    game->releaseY = -1;
  }
  // Holding kNoticeKeepKey blocks a key dismissal even when other keys are down, but a pen-up
  // still dismisses.
  bool dismissed = (game->isAnyKeyPressed() && !game->isKeyPressed(kNoticeKeepKey)) || penUp;
  if (!dismissed) return false;
  game->m_noSpaceState = 101;
  if (game->isKeyPressed(kBackKey)) {
    if (ShellHost* shell = getShellHost()) shell->quit();
    return false;
  }
  return true;
}

void ApplicationImpl::drawNotice() {
  if (!m_backBuffer) return;
  if (Graphics* g = m_backBuffer->getGraphics()) {
    g->resetClip();
    g->setColor(0xFFFFFFFF);
    g->fillRect(0, 0, m_backBuffer->getWidth(), m_backBuffer->getHeight());
  }
  auto* pixels = static_cast<uint16_t*>(m_backBuffer->getPixels());
  for (int line = 0; line < kNoticeLines; ++line)
    drawNoticeText(pixels, m_backBuffer->getWidth(), m_backBuffer->getHeight(), m_backBuffer->getPitch() / 2, 0,
                   10 + 20 * line, kNoticeText[line], 0x0000);
}

bool ApplicationImpl::handleEvent(uint16_t event, uint16_t parameter) {
  switch (event) {
    case kShellEventStart:
      // A start event after init has already built the bridge is only acknowledged.
      if (!m_bridge) init();
      return true;
    case kShellEventStop:
      release();
      return true;
    case kShellEventSuspend:
      if (m_bridge) m_bridge->suspendGame(0);
      return true;
    case kShellEventResume:
      if (m_bridge) m_bridge->resumeGame(0);
      return true;
    case 8:
    case 0x405:
      return true;
    case kShellEventKey:
      debugTrace("\nPress a Key");
      // The quit key asks the shell to quit and is still forwarded to the game as a press.
      if (parameter == kShellKeyQuit)
        if (ShellHost* shell = getShellHost()) shell->quit();
      if (m_bridge) m_bridge->keyEvent(1, ConvertKey(this, parameter));
      return true;
    case kShellEventKeyRelease:
      if (m_bridge) m_bridge->keyEvent(0, ConvertKey(this, parameter));
      return true;
    case 0x500:
    case 0x502:
      // These events quit the shell but report false, unlike the others that are handled.
      if (ShellHost* shell = getShellHost()) shell->quit();
      return false;
    default:
      return false;
  }
}

// Key 8 maps to 20 and every other key to 23, so the game tells only that one key apart.
int32_t ConvertKey(ApplicationImpl*, int32_t key) {
  debugTrace("\n KEY ConvertKey: %d", key);
  if (key == 8) {
    debugTrace("\n case AVK_CLR: ConvertKey");
    return 20;
  }
  return 23;
}

ApplicationImpl* getApplicationImpl() {
  ShellHost* shell = getShellHost();
  // Only while this applet is the one the shell runs.
  if (!shell || getAppletOps() != appletOps()) return nullptr;
  return static_cast<ApplicationImpl*>(shell->getApplet());
}

AppletGameBridge* getAppletGameBridge() {
  ApplicationImpl* applet = getApplicationImpl();
  return applet ? applet->getBridge() : nullptr;
}

void* getBackBufferData() {
  ApplicationImpl* applet = getApplicationImpl();
  return applet && applet->getBackBuffer() ? applet->getBackBuffer()->getPixels() : nullptr;
}

void* getShellInterface() {
  ApplicationImpl* applet = getApplicationImpl();
  return applet ? applet->getShellInterface() : nullptr;
}

void* getDisplayInterface() {
  ApplicationImpl* applet = getApplicationImpl();
  return applet ? applet->getDisplayInterface() : nullptr;
}

// Returns m_clearedWords[0], which release sets to 0, and 0 when no applet runs.
int32_t getAppletWord() {
  ApplicationImpl* applet = getApplicationImpl();
  return applet ? applet->getClearedWord(0) : 0;
}

uint8_t initApplet(ApplicationImpl* applet) { return static_cast<uint8_t>(applet->init()); }
void releaseApplet(ApplicationImpl* applet) { applet->release(); }
uint8_t handleAppletEvent(ApplicationImpl* applet, uint32_t event, uint32_t parameter) {
  // Only the low 16 bits pass through: event 0x10100 arrives as 0x0100, a key press.
  return applet->handleEvent(static_cast<uint16_t>(event & 0xFFFF), static_cast<uint16_t>(parameter & 0xFFFF));
}

namespace {

void* createAppletOp() { return new ApplicationImpl(); }
// The int argument is ignored; init always returns 1.
int initAppletOp(void* applet, int) { return static_cast<ApplicationImpl*>(applet)->init(); }
void tickAppletOp(void* applet) { static_cast<ApplicationImpl*>(applet)->tick(); }
void releaseAppletOp(void* applet) { static_cast<ApplicationImpl*>(applet)->release(); }
// Before init has built a bridge, pause and unpause do nothing.
void pauseAppletOp(void* applet) {
  if (AppletGameBridge* b = static_cast<ApplicationImpl*>(applet)->getBridge()) b->pause();
}
void unpauseAppletOp(void* applet) {
  if (AppletGameBridge* b = static_cast<ApplicationImpl*>(applet)->getBridge()) b->unpause();
}
bool quitRequestedOp(void* applet) {
  AppletGameBridge* b = static_cast<ApplicationImpl*>(applet)->getBridge();
  return b && b->isQuitRequested();
}
GameServices* gameOp(void* applet) { return gameOf(static_cast<ApplicationImpl*>(applet)->getBridge()); }

// Aggregate initialisation, so the entries must stay in the order of AppletOps's fields.
const AppletOps kAppletOps = {createAppletOp, initAppletOp,    tickAppletOp,    releaseAppletOp,
                              pauseAppletOp,  unpauseAppletOp, quitRequestedOp, gameOp};

const AppletOps* appletOps() { return &kAppletOps; }

}  // namespace

// Until this runs, getApplicationImpl and every accessor built on it return null or 0.
void registerApplet() { setAppletOps(&kAppletOps); }
