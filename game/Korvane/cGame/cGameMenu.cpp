// The menu list: set-up, entry flags, key handling, scrolling and painting
// into consecutive text elements of the current interface.
#include <algorithm>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEffects.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameText.h"

namespace F = interfaceformat;

namespace {

// setMenuCount clamps the entry count to this.
constexpr int32_t kMaxEntries = 100;
// Palette for the selected row's text; other rows use 0.
constexpr int32_t kSelectedPalette = 2;

}  // namespace

// Puts the selection and the window back at the top. count is left alone and must be set
// separately with setMenuCount. A negative rows value makes paintMenu show count rows.
void initMenu(cGame& game, const uint32_t* table, int32_t listElement, int32_t rows, bool clearFlags) {
  game.menu.table = table;
  game.menu.listElement = listElement;
  game.menu.rows = rows;
  game.menu.selection = 0;
  game.menu.firstVisible = 0;
  if (clearFlags) clearMenuFlags(game);
}

// For example, 150 becomes 100 and -3 becomes 0.
void setMenuCount(cGame& game, int32_t n) { game.menu.count = std::clamp(n, 0, kMaxEntries); }

void clearMenuFlags(cGame& game) {
  std::fill(std::begin(game.menu.flags), std::end(game.menu.flags), 0u);
  game.menu.hiddenCount = 0;
}

// A null table falls back to the current menu's table. Only the first entry with textId changes.
// hiddenCount is recounted even when no entry matches.
void setMenuEntryFlagsIn(cGame& game, const uint32_t* table, uint32_t textId, uint32_t flags) {
  if (!table) table = game.menu.table;
  if (table)
    for (int32_t i = 0; i < game.menu.count; ++i)
      if (table[i] == textId) {
        game.menu.flags[i] = flags;
        break;
      }
  countHiddenMenuEntries(game);
}

// Returns 0 when there is no table or no entry has textId.
uint32_t getMenuEntryFlags(const cGame& game, const uint32_t* table, uint32_t textId) {
  if (!table) table = game.menu.table;
  if (table)
    for (int32_t i = 0; i < game.menu.count; ++i)
      if (table[i] == textId) return game.menu.flags[i];
  return 0;
}

int32_t countHiddenMenuEntries(cGame& game) {
  int32_t n = 0;
  for (int32_t i = 0; i < game.menu.count; ++i)
    if (game.menu.flags[i] & k_menuEntryHidden) ++n;
  game.menu.hiddenCount = n;
  return n;
}

// The selection stays put when textId is absent.
void selectMenuEntryById(cGame& game, uint32_t textId) {
  if (!game.menu.table) return;
  for (int32_t i = 0; i < game.menu.count; ++i)
    if (game.menu.table[i] == textId) {
      game.menu.selection = i;
      return;
    }
}

void scrollMenuToSelection(cGame& game) {
  MenuList& m = game.menu;
  // A selection above the window makes it the window's first entry.
  if (m.selection < m.firstVisible) {
    m.firstVisible = std::max(m.selection, 0);
    return;
  }
  // Hidden entries count as if they all lay inside the window.
  if (m.rows >= 1 && m.selection >= m.firstVisible + m.rows + m.hiddenCount)
    m.firstVisible = m.selection - m.rows - m.hiddenCount + 1;
}

namespace {

// One step of the selection with wrapping over hidden entries. At most count
// steps: with every entry hidden the selection stays where it was.
void stepSelection(MenuList& m, int32_t direction) {
  // For example, count 3, selection 2, direction +1 with entry 0 hidden: s wraps to 0 (hidden),
  // then 1 (shown), so the selection becomes 1.
  int32_t s = m.selection;
  for (int32_t n = 0; n < m.count; ++n) {
    s += direction;
    if (s < 0) s = m.count - 1;
    if (s >= m.count) s = 0;
    if (!(m.flags[s] & k_menuEntryHidden)) {
      m.selection = s;
      return;
    }
  }
}

enum class MenuKey { None, Select, Back, Previous, Next };

// Checks Select, then Back (right soft or back), then previous, then next, so only one action
// counts per frame. kScreenMenuAcross swaps up and down for left and right.
MenuKey menuKey(const KeyState& keys, const cGameScreen& screen) {
  if (keys.isPressed(k_keySelect)) return MenuKey::Select;
  if (keys.isPressed(k_keyRightSoft | k_keyBack)) return MenuKey::Back;
  const bool sideways = screen.has(kScreenMenuAcross);
  if (keys.isPressed(sideways ? k_keyLeft : k_keyUp)) return MenuKey::Previous;
  if (keys.isPressed(sideways ? k_keyRight : k_keyDown)) return MenuKey::Next;
  return MenuKey::None;
}

// The chosen entry's text id, or 0 when it cannot be chosen (or none is).
uint32_t choosable(const MenuList& m, const cGameScreen& screen) {
  if (!m.table || m.selection < 0 || m.selection >= m.count) return 0;
  // Hidden or disabled entries, and any entry on a view-only screen, cannot be chosen.
  if ((m.flags[m.selection] & (k_menuEntryHidden | k_menuEntryDisabled)) || screen.has(kScreenMenuViewOnly)) return 0;
  return m.table[m.selection];
}

}  // namespace

// Returns the chosen entry's text id, -1 for Back, or 0 otherwise. Selecting an entry that cannot
// be chosen is silent and returns 0.
int32_t updateMenu(cGame& game) {
  const cGameScreen& screen = currentScreen(game);
  const MenuKey key = menuKey(game.keys, screen);
  switch (key) {
    case MenuKey::Select: {
      const uint32_t id = choosable(game.menu, screen);
      if (!id) return 0;
      if (!screen.has(kScreenMenuSilent)) playSound(game, k_soundBreakHard, 0, 50, 100);
      return static_cast<int32_t>(id);
    }
    case MenuKey::Back:
      return -1;
    case MenuKey::Previous:
    case MenuKey::Next:
      stepSelection(game.menu, key == MenuKey::Previous ? -1 : 1);
      scrollMenuToSelection(game);
      return 0;
    case MenuKey::None:
      break;
  }
  return 0;
}

int32_t updateMenuSmooth(cGame& game) {
  // The window goes back to the start of the page it shows (a page button
  // may have turned it).
  const int32_t rows = game.menu.rows;
  // The window snaps to the start of its page. For example, rows 4 and firstVisible 6 give 6 / 4 *
  // 4 = 4.
  const int32_t pageStart = rows >= 1 ? std::max(game.menu.firstVisible, 0) / rows * rows : 0;
  // A centred menu always shows from its middle entry (count / 2), whatever the page.
  const int32_t shownFrom = game.menu.centred ? game.menu.count / 2 : pageStart;
  const cGameScreen& screen = currentScreen(game);
  const MenuKey key = menuKey(game.keys, screen);
  if (key == MenuKey::Select) {
    const uint32_t id = choosable(game.menu, screen);
    if (id) {
      // Unlike updateMenu, the sound plays even on a kScreenMenuSilent screen.
      playSound(game, k_soundBreakHard, 0, 50, 100);
      return static_cast<int32_t>(id);
    }
  } else if (key == MenuKey::Back) {
    return -1;
  } else if (key != MenuKey::None) {
    stepSelection(game.menu, key == MenuKey::Previous ? -1 : 1);
  }
  // Unlike updateMenu, the window is not scrolled to the new selection; it is reset to shownFrom
  // on each frame that does not return.
  game.menu.firstVisible = shownFrom;
  return 0;
}

// Counts only entries that take a row. above is set when any such entry lies before firstVisible,
// and below when more than rows of them lie at or after it. With no table or rows < 1, both arrows
// are hidden.
void showMenuScrollArrows(cGame& game, int32_t up, int32_t down) {
  const MenuList& m = game.menu;
  bool above = false, below = false;
  if (m.table && m.rows >= 1) {
    int32_t shown = 0;
    for (int32_t i = 0; i < m.count; ++i) {
      if (m.flags[i] & (k_menuEntryHidden | k_menuEntryNoRow)) continue;
      if (i < m.firstVisible)
        above = true;
      else if (++shown > m.rows)
        below = true;
    }
  }
  setElementVisible(game, up, above);
  setElementVisible(game, down, below);
}

void paintMenu(cGame& game) {
  const MenuList& m = game.menu;
  if (!m.table) return;
  Graphics* g = currentTarget(game);
  const int32_t rows = m.rows < 0 ? m.count : m.rows;
  const int32_t first = std::max(m.firstVisible, 0);
  int32_t e = m.listElement;
  // Each shown entry takes the next consecutive element from listElement. Hidden and no-row
  // entries use no element, and drawing stops after rows elements.
  for (int32_t i = first; i < m.count && e < m.listElement + rows; ++i) {
    const uint32_t flags = m.flags[i];
    if (flags & (k_menuEntryHidden | k_menuEntryNoRow)) continue;
    textBufferSetString(game, static_cast<int32_t>(m.table[i]));
    if (flags & k_menuEntrySuffix) {
      textBufferAppend(game, " ");
      // With k_menuEntrySuffix set, the top 16 bits of the flags hold a text id appended after a
      // space.
      textBufferAppendString(game, static_cast<int32_t>(flags >> 16));
    }
    const bool selected = i == m.selection;
    drawElementStringLen(game, e, game.text.strings.work, game.text.strings.workLength,
                         selected ? kSelectedPalette : 0);
    const int16_t* box = getInterfaceElement(game, -1, e);
    if (box && box[F::kWordType] == F::kText) {
      const int32_t x = box[F::kWordX], y = box[F::kWordY];
      const int32_t w = box[F::kWordParams + F::kTextWidth], h = box[F::kWordParams + F::kTextHeight];
      // The glow goes only on the selected row, with a non-zero font, and when the element's timer
      // is below 1 or interface animations are off. It is offset by the last slide so it follows a
      // sliding interface.
      if (selected && box[F::kWordParams + F::kTextFont] != 0 &&
          (box[F::kWordParams + F::kTextTimer] < 1 || !game.interfaces.interfaceAnimations))
        glowArea(game, g, x + game.frontEnd.lastSlideX, y + game.frontEnd.lastSlideY, w, h,
                 static_cast<int32_t>(pulse(game, k_menuPulsePeriod, 0, 100)),
                 static_cast<int32_t>(pulse(game, k_menuPulsePeriod, 0, 80)),
                 static_cast<int32_t>(pulse(game, k_menuPulsePeriod, 10, 25)));
      // Disabled entries are drawn, then covered with a translucent veil.
      if (flags & k_menuEntryDisabled) fillRectAlpha(game, g, x, y, w, h, k_menuVeil);
    }
    ++e;
  }
}
// rows -1 makes paintMenu show every entry.
void setMenu(cGame& game, const uint32_t* table, int32_t listElement) { initMenu(game, table, listElement, -1, true); }
void setMenuEntryFlags(cGame& game, uint32_t textId, uint32_t flags) {
  setMenuEntryFlagsIn(game, nullptr, textId, flags);
}
uint32_t getMenuEntryFlags(const cGame& game, uint32_t textId) { return getMenuEntryFlags(game, nullptr, textId); }

void setMenuRows(cGame& game, const uint32_t* table, int32_t listElement, int32_t rows) {
  initMenu(game, table, listElement, rows, true);
}
int32_t getMenuCount(const cGame& game) { return game.menu.count; }
int32_t getMenuSelection(const cGame& game) { return game.menu.selection; }
int32_t getMenuVisibleRows(const cGame& game) { return game.menu.rows; }
int32_t getMenuFirstVisible(const cGame& game) { return game.menu.firstVisible; }
void setMenuCentring(cGame& game, bool on) { game.menu.centred = on ? 1 : 0; }
