// The main menu (state 50): a wheel of seven entries with the chosen one on
// the middle row. Choosing runs the marker (element 19) up to the row's text,
// slides the row out to the right, and only then acts on the entry.
#include <algorithm>
#include <cstdint>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEffects.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGameInterfaces/MainMenu.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "platform/brew/AppletGameBridge.h"
#include "platform/brew/GameHost.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"

namespace F = interfaceformat;

namespace {

// The entries in wheel order. updateMainMenu acts on the text id that comes back, not on the
// position, so reordering this table only changes where an entry shows.
const uint32_t kMainMenuItems[] = {k_textQuickMatch, k_textCareer, k_textSingleMatch, k_textOptions,
                                   k_textHelp,       k_textAbout,  k_textExit};
// Must equal the length of kMainMenuItems. enterMainMenu passes it as the list's count, and
// mapMainMenu lays out exactly 7 rows.
constexpr int32_t kMainMenuCount = 7;

// The main menu's own list paint shows bit 8 of an entry's flags as a badge.
constexpr uint32_t kBadge = 8;
// The marker swings between restX - kSwing and restX + kSwing, so it sways 10 px either side of
// its rest position.
constexpr int32_t kSwing = 2560;        // 10 px in 1/256 px
// For a 50 ms frame, distance gives 10240 * 50 / 1000 = 512, which is 2 px of swing.
constexpr int64_t kSwingSpeed = 10240;  // 40 px/s in 1/256 px
// Used both for the marker's run to the text and for the row's exit. For a 50 ms frame that is
// 5120, or 20 px.
constexpr int64_t kRunSpeed = 102400;   // 400 px/s
// Phase 2 ends on the first frame where the leaving row's x is past this many pixels.
constexpr int32_t kRowGone = 240;

// Yes to the exit question: a tutorial left this way counts as left, and the
// program ends.
void quitProgram(cGame& game) {
  // The tutorial's left flag is saved before the state is cleared, so it persists even though the
  // program is ending.
  if (game.match.gameType == k_gameTypeTutorial) {
    game.tutorial.left = 1;
    saveSettings(game);
  }
  // The state is cleared and the quit flag raised first. The platform is then asked to quit only
  // when a bridge exists.
  game.setState(k_stateNone);
  game.loading.quitRequested = 1;
  if (AppletGameBridge* bridge = game.bridge()) bridge->requestQuit();
}

// Wraps an index into 0..count-1. C++ % keeps the sign of the dividend, so -1 % 7 is -1, which
// becomes 6 here. A count of 0 or less gives 0.
int32_t wrapIndex(int32_t i, int32_t count) {
  if (count <= 0) return 0;
  const int32_t r = i % count;
  return r < 0 ? r + count : r;
}

// 1/256 px covered in the frame at a speed given per second (a long frame
// after a pause cannot overflow).
int32_t distance(int32_t frameMs, int64_t perSecond) {
  // Negative frame times count as 0. The product is taken in 64 bits, so 60000 ms at kRunSpeed
  // gives 6144000 without overflow.
  const int64_t d = static_cast<int64_t>(frameMs < 0 ? 0 : frameMs) * perSecond / 1000;
  // The result is capped at 1 << 24 units, which is 65536 px. At kRunSpeed the cap is only reached
  // by frames longer than 163840 ms.
  return static_cast<int32_t>(d < (1 << 24) ? d : 1 << 24);
}

// Width of the marker's current sprite frame. It is 0 when the element is missing, its bank slot
// is out of range or empty, or its frame is out of range.
int32_t markerWidth(cGame& game) {
  const int16_t* marker = getInterfaceElement(game, -1, k_mainMenuMarker);
  if (!marker) return 0;
  const int32_t slot = marker[F::kWordParams + F::kSpriteBank];
  const int32_t frame = marker[F::kWordParams + F::kSpriteFrame];
  ASprite* bank = slot >= 0 && slot < k_spriteSlotCount ? game.loading.sprites[slot] : nullptr;
  return bank && frame >= 0 && frame < bank->frameCount ? bank->getFrameWidth(frame) : 0;
}

// While the selected row's label moves (sliding in, or out when chosen) it
// shows only between the marker's tip and the arrows: it crosses neither.
void clipToChosenWindow(cGame& game, Graphics* g) {
  // The left edge is the later of the window's edge and the marker's tip. For example, a window at
  // 40 with the marker at 30 and 20 px wide gives 50, so the label is cut off by the marker as it
  // runs.
  const int32_t left =
      std::max(getElementX(game, k_mainMenuChosenWindow), getElementX(game, k_mainMenuMarker) + markerWidth(game));
  const int32_t right = getElementX(game, k_mainMenuChosenWindow) + getElementWidth(game, k_mainMenuChosenWindow);
  // A negative width is clamped to 0, so a marker past the window's right edge hides the label
  // entirely.
  g->setClip(left, 0, std::max(right - left, 0), 320);
}

}  // namespace

// Walks from first across at most count entries, skipping hidden ones, and returns the row-th
// visible entry. With 7 entries and first -2, row 0 is entry 5 if that entry is visible. The
// result is -1 once row passes the last visible entry, which stops the list paint.
int32_t getMainMenuRowEntry(const cGame& game, int32_t row, int32_t first) {
  const MenuList& m = game.menu;
  if (row < 0 || m.count <= 0) return -1;
  int32_t r = 0;
  // Each entry has one row at most, however many rows the list has.
  for (int32_t k = 0; k < m.count; ++k) {
    const int32_t entry = wrapIndex(first + k, m.count);
    if (m.flags[entry] & k_menuEntryHidden) continue;
    if (r == row) return entry;
    ++r;
  }
  return -1;
}

void enterMainMenu(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_interfaceMainMenu;
  s.menu = kMainMenuItems;
  s.listElement = k_mainMenuList;
  s.rows = 7;
  s.count = kMainMenuCount;
  s.music = k_musicTitle;
  setUpScreen(game, s);
  // Resetting the slide puts it back in phase 0 with direction 1, swinging right from the rest
  // position.
  game.mainMenu.slide = MainMenuScreen::Slide();
  // Read after setUpScreen has been given the main-menu interface, so the rest x is that
  // interface's marker position.
  game.mainMenu.slide.restX = getElementX(game, k_mainMenuMarker);
  game.mainMenu.tick = game.host().tickCount();
  game.mainMenu.touchFirst = k_noTouchFirst;
  // Clearing the game type here means quick match and single match set their own type only when
  // chosen.
  game.match.gameType = k_gameTypeNone;
  // A selection of -1 still lets slideMainMenuSelection place the list, because wrapIndex turns
  // the negative indexes it walks through into valid ones.
  game.menu.selection = -1;
}

void updateMainMenu(cGame& game) {
  // slideMainMenuSelection returns 0 on every frame until the marker run and row exit have
  // finished, so the switch falls to default on nearly all frames.
  updateScreen(game, false);
  const int32_t id = slideMainMenuSelection(game);
  updateMenuArrows(game, k_mainMenuArrowUp, k_mainMenuArrowDown, false);
  switch (id) {
    case k_textQuickMatch:
      game.match.gameType = k_gameTypeQuickMatch;
      game.setState(k_stateRulesChoice);
      break;
    case k_textCareer:
      // A career already started goes straight to the pub; otherwise it starts with character
      // selection.
      game.setState(game.career.progress.started ? k_statePub : k_stateCareerCharacterSelect);
      break;
    case k_textSingleMatch:
      game.match.gameType = k_gameTypeSingleMatch;
      game.setState(k_stateRulesChoice);
      break;
    case k_textOptions:
      game.setState(k_stateOptions);
      break;
    case k_textHelp:
      game.setState(k_stateHelpMenu);
      break;
    case k_textAbout:
      game.setState(k_stateAbout);
      break;
    case k_textExit:
      openQuestion(game, k_questionExit, k_textNo);
      break;
    default:
      break;
  }
}

// Over the main menu this question comes back to state 50 and shows the main-menu panel; yes runs
// quitProgram.
const Question k_questionExit = {.title = k_textExit,
                                 .body = k_textQuestionBody,
                                 .returnState = k_stateMainMenu,
                                 .action = k_actionExit,
                                 .panel = k_interfaceMainMenu,
                                 .yes = quitProgram,
                                 .setUp = showTournamentMatchNote,
                                 .paint = paintTournamentMatchNote};

int32_t slideMainMenuSelection(cGame& game) {
  MainMenuScreen::Slide& s = game.mainMenu.slide;
  switch (s.phase) {
    case 0: {
      // While interface animations are on and the header's sprite or text timer is still running,
      // a choice is dropped by forcing the id to 0. This means nothing can be chosen during the
      // intro animation.
      int32_t id = updateMenu(game);
      const int16_t* header = getInterfaceElement(game, -1, k_mainMenuHeader);
      if (header && game.interfaces.interfaceAnimations) {
        const int32_t timer = header[F::kWordType] == F::kSprite ? header[F::kWordParams + F::kSpriteTimer]
                              : header[F::kWordType] == F::kText ? header[F::kWordParams + F::kTextTimer]
                                                                 : 0;
        if (timer > 0) id = 0;
      }
      // The selection sits on the third row: the list starts two shown
      // entries before it.
      int32_t first = game.menu.selection;
      // Steps first back from the selection until two visible entries have been passed, giving up
      // after count steps. With selection 3 and nothing hidden, first becomes 1, so the rows show
      // 1, 2, 3 and the selection sits on the third row.
      for (int32_t back = 0, k = 0; back < 2 && k < game.menu.count; ++k)
        if (!(game.menu.flags[wrapIndex(--first, game.menu.count)] & k_menuEntryHidden)) ++back;
      game.menu.firstVisible = first;
      const int32_t step = distance(game.frame.frameTime, kSwingSpeed);
      // The marker bounces. Each frame's step moves the offset toward the current direction, and
      // on reaching +kSwing or -kSwing the offset is clamped and the direction flips.
      s.offset += s.direction ? step : -step;
      if (s.offset >= kSwing) {
        s.offset = kSwing;
        s.direction = 0;
      } else if (s.offset < -(kSwing - 1)) {
        s.offset = -kSwing;
        s.direction = 1;
      }
      // The offset divided by 256 gives whole pixels; C++ division truncates toward zero.
      setElementX(game, -1, k_mainMenuMarker, s.restX + s.offset / 256);
      // On a choice, targetX is the left edge of the label centred in the chosen row. For a row at
      // 40 that is 160 wide, with a 60 px label, that is 40 + 80 - 30 = 90.
      if (id > 0) {
        const int32_t font = getElementFont(game, k_mainMenuChosenRow);
        ASprite* menuFont = font >= 0 && font < TextLayoutData::kMaxFonts ? game.text.fonts[font] : nullptr;
        const int32_t textWidth = menuFont ? getStringWidth(game, menuFont, id) : 0;
        s.targetX =
            getElementX(game, k_mainMenuChosenRow) + getElementWidth(game, k_mainMenuChosenRow) / 2 - textWidth / 2;
        s.chosen = id;
        s.phase = 1;
      }
      return 0;
    }
    case 1: {
      // The offset carries on from wherever the swing left it, so the run starts from the marker's
      // current position without a jump.
      s.offset += distance(game.frame.frameTime, kRunSpeed);
      const int32_t x = s.restX + s.offset / 256;
      setElementX(game, -1, k_mainMenuMarker, x);
      const int32_t width = markerWidth(game);
      // The run stops once the marker's right tip reaches targetX; the marker is then snapped so
      // its tip sits exactly on targetX.
      if (x + width >= s.targetX) {
        setElementX(game, -1, k_mainMenuMarker, s.targetX - width);
        s.phase = 2;
        s.rowX = getElementX(game, k_mainMenuChosenRow);
        // From here the offset holds the row's own x in 1/256 px. rowX keeps the starting x so it
        // can be restored in the last phase.
        s.offset = s.rowX * 256;
      }
      return 0;
    }
    case 2:
      s.offset += distance(game.frame.frameTime, kRunSpeed);
      // The row slides right at run speed, and paintMainMenuList clips it to the list element
      // while it moves.
      setElementX(game, -1, k_mainMenuChosenRow, s.offset / 256);
      if (s.offset / 256 > kRowGone) s.phase = 3;
      return 0;
    // Phase 3 lasts a single call. It puts both elements back at their stored positions and hands
    // back the chosen id exactly once.
    default: {
      setElementX(game, -1, k_mainMenuChosenRow, s.rowX);
      setElementX(game, -1, k_mainMenuMarker, s.restX);
      // Back to the swing, so a screen that stays does not choose again.
      s.phase = 0;
      s.offset = 0;
      return s.chosen;
    }
  }
}

void paintMainMenu(cGame& game, Graphics* g) {
  paintScreen(game, g, -1, -1);
  paintMainMenuList(game, g);
  // The marker is painted after the list, so it stays on top of the row labels.
  paintSpriteElement(game, k_mainMenuMarker, false);
}

void paintMainMenuList(cGame& game, Graphics* g) {
  const MenuList& m = game.menu;
  if (!m.table || !g) return;
  const bool leaving = game.mainMenu.slide.phase == 2;
  // While the chosen row leaves, every row is clipped to the list element's width, so the sliding
  // label vanishes past the list's right edge.
  if (leaving) g->setClip(getElementX(game, m.listElement), 0, getElementWidth(game, m.listElement), 320);
  // A negative row count means one row per entry.
  const int32_t rows = m.rows < 0 ? m.count : m.rows;
  // Badges are shown only when the file record exists and its first byte is 0.
  const bool badges = game.files.record4 && game.files.record4[0] == 0;
  ASprite* ui = game.loading.sprites[k_slotUi];
  // The badge is drawn only if the UI sprite bank has a frame with that index.
  const bool haveBadge = ui && ui->frameCount > k_uiFrameNewBadge;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t entry = getMainMenuRowEntry(game, r, m.firstVisible);
    if (entry < 0) break;
    const int32_t e = m.listElement + r;
    const int16_t* box = getInterfaceElement(game, -1, e);
    const uint32_t flags = m.flags[entry];
    // The work buffer holds the entry's label. When the suffix flag is set, a space and the text
    // whose id sits in the flag's upper 16 bits are appended.
    textBufferSetString(game, static_cast<int32_t>(m.table[entry]));
    if (flags & k_menuEntrySuffix) {
      textBufferAppend(game, " ");
      textBufferAppendString(game, static_cast<int32_t>(flags >> 16));
    }
    const bool selected = entry == m.selection;
    const int32_t palette = selected ? 2 : 0;
    // Only the chosen-row element, when it is a text element, is clipped to the chosen window.
    // This happens while it leaves, or while its slide-in timer runs with animations on.
    const bool moving = e == k_mainMenuChosenRow && box && box[F::kWordType] == F::kText &&
                        (leaving || (game.interfaces.interfaceAnimations && box[F::kWordParams + F::kTextTimer] > 0));
    if (moving) clipToChosenWindow(game, g);
    if ((flags & kBadge) && badges && box && box[F::kWordType] == F::kText) {
      const int32_t font = box[F::kWordParams + F::kTextFont];
      ASprite* f = font >= 0 && font < TextLayoutData::kMaxFonts ? game.text.fonts[font] : nullptr;
      const int32_t textWidth = f ? getCharsWidth(game, f, game.text.strings.work, 0, game.text.strings.workLength) : 0;
      const int32_t badgeWidth = haveBadge ? ui->getFrameWidth(k_uiFrameNewBadge) : 0;
      const int32_t x = box[F::kWordX], y = box[F::kWordY];
      const int32_t w = box[F::kWordParams + F::kTextWidth], h = box[F::kWordParams + F::kTextHeight];
      // The label stays centred if half its width plus the badge fits within half the box plus 10
      // px. With a box 160 wide, 100 px of text and a 30 px badge, 50 + 30 < 90, so it stays
      // centred and the badge goes at x + 80 + 50.
      const bool centred = textWidth / 2 + badgeWidth < w / 2 + 10;
      drawElementStringStyled(game, e, game.text.strings.work, game.text.strings.workLength, palette, centred ? 1 : -1);
      // The badge blinks with isBlinkOn and is drawn at the box's vertical middle, just after the
      // text.
      if (haveBadge && isBlinkOn(game))
        ui->paintFrame(g, k_uiFrameNewBadge, centred ? x + w / 2 + textWidth / 2 : x + textWidth, y + h / 2, 0);
    } else {
      drawElementStringLen(game, e, game.text.strings.work, game.text.strings.workLength, palette);
    }
    if (box && box[F::kWordType] == F::kText) {
      const int32_t x = box[F::kWordX], y = box[F::kWordY];
      const int32_t w = box[F::kWordParams + F::kTextWidth], h = box[F::kWordParams + F::kTextHeight];
      // The glow marks only the selection. It needs a non-zero font, no row leaving, and either a
      // finished slide-in timer or animations off. It follows the front end's last slide offset.
      if (selected && box[F::kWordParams + F::kTextFont] != 0 && !leaving &&
          (box[F::kWordParams + F::kTextTimer] < 1 || !game.interfaces.interfaceAnimations))
        glowArea(game, g, x + game.frontEnd.lastSlideX, y + game.frontEnd.lastSlideY, w, h,
                 static_cast<int32_t>(pulseColour(game, k_menuPulsePeriod, 0, 100)),
                 static_cast<int32_t>(pulseColour(game, k_menuPulsePeriod, 0, 80)),
                 static_cast<int32_t>(pulseColour(game, k_menuPulsePeriod, 10, 25)));
      // Disabled entries are still painted but covered with a veil.
      if (flags & k_menuEntryDisabled) fillRectAlpha(game, g, x, y, w, h, k_menuVeil);
    }
    // After a moving row, the clip goes back to the list element while the row leaves, and is
    // reset fully otherwise.
    if (moving && leaving)
      g->setClip(getElementX(game, m.listElement), 0, getElementWidth(game, m.listElement), 320);
    else if (moving)
      game.resetClip(g);
  }
  if (leaving) game.resetClip(g);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// The main menu's list turns to bring the selection to its third row, so a
// row gives the entry it showed when the pen went down, not its own index.
void mapMainMenu(cGame& g) {
  int32_t& first = g.mainMenu.touchFirst;
  // The first visible entry is latched on the first pen-down frame. If the wheel turns under the
  // pen, the rows still map to the entries that were shown when the pen went down.
  if (penDown(g) && first == k_noTouchFirst) first = g.menu.firstVisible;
  const int32_t shownFrom = first == k_noTouchFirst ? g.menu.firstVisible : first;
  Rect rows[7];
  int32_t values[7];
  for (int32_t i = 0; i < 7; ++i) {
    // Seven 24 px rows, 40 px apart, with row 0 at y 49 and row 6 at y 289.
    rows[i] = row(49 + 40 * i, 24);
    values[i] = getMainMenuRowEntry(g, i, shownFrom);
  }
  rowsDown(g, rows, values, 7, -1, true);
  const int32_t hit = rowsUp(g, rows, 7);
  // Lifting the pen clears the latch, so the next touch reads the list as it then stands.
  if (!penDown(g)) first = k_noTouchFirst;
  if (hit >= 0) {
    // A lifted row sets the selection to the entry it showed and presses the left soft key.
    g.menu.selection = values[hit];
    press(g, k_touchKeyLeftSoft);
  }
}

}  // namespace

// Leaving state 50 and coming back restarts the title music through its resume setting.
extern const cGameScreen k_screenMainMenu = {.state = k_stateMainMenu,
                                             .update = updateMainMenu,
                                             .paint = paintMainMenu,
                                             .mapTouch = mapMainMenu,
                                             .enter = enterMainMenu,
                                             .resume = ScreenResume::TitleMusic};
