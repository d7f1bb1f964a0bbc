// The help menu (state 120), a help text shown page by page (240), the
// tutorial choice (130) and the scrolling credits of the about screen (290).
// The help menu, its pages and the tutorial choice also open over a paused
// match, from the options of the in-game menu.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGameInterfaces/Help.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"

namespace F = interfaceformat;

namespace {

// The lesson ids are consecutive. updateTutorialSelection turns an id back into a lesson by
// subtracting k_textLesson0.
const uint32_t kLessonItems[] = {k_textLesson0, k_textLesson0 + 1, k_textLesson0 + 2, k_textLesson0 + 3,
                                 k_textLesson0 + 4};
constexpr int32_t kLessonCount = 5;
// Four rows for five lessons, so the list scrolls by one lesson.
constexpr int32_t kLessonRows = 4;
// The rival index every lesson is played against.
constexpr int32_t kTutorialOpponent = 10;

// Help subjects: the title and the body shown for each.
struct HelpSubject {
  // subject is the menu id matched against help.subject. title and body are the text ids shown for
  // it.
  int32_t subject, title, body;
};
// Rule set i takes title k_textRulesTitle0 + 2i and body k_textRulesTitle0 + 2i + 1.
constexpr HelpSubject kSubjects[] = {
    {k_textHelpControls, k_textHelpControls, k_textHelpControlsBody},
    {k_textHelpMoney, k_textHelpMoney, k_textHelpMoneyBody},
    {k_textRuleSet0, k_textRulesTitle0, k_textRulesTitle0 + 1},
    {k_textRuleSet0 + 1, k_textRulesTitle0 + 2, k_textRulesTitle0 + 3},
    {k_textRuleSet0 + 2, k_textRulesTitle0 + 4, k_textRulesTitle0 + 5},
};
// The amounts printed into the four tags of the money help.
constexpr int32_t kMoneyAmounts[4] = {100, 200, 100, 500};

constexpr int32_t kAboutFont = 0;
// The left edge of the wrapped credit lines. The centre x is used for the product name and the
// version line.
constexpr int32_t kAboutX = 10;
constexpr int32_t kAboutCentreX = 120;
// The height limit given to the layout of a single credit entry.
constexpr int32_t kAboutMaxHeight = 30000;
constexpr int32_t kAnchorCentreTop = 32 | 0x100;

// Leaves a screen shown over a paused match without clearing its stack.
void leaveTo(cGame& g, int32_t state) {
  // With the match paused (inGame == 1), the move stays among the in-game states.
  if (g.states.inGame == 1)
    g.setInGameState(state);
  else
    g.setState(state);
}

// Pressed or held, so a key kept down acts on every update.
bool anyKey(const cGame& g, uint32_t mask) { return g.keys.isPressed(mask) || g.keys.isHeld(mask); }

}  // namespace

// ---- help menu

void enterHelpMenu(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_interfaceHelpMenu;
  s.menu = k_helpAndCharacterTable;
  s.listElement = k_helpMenuList;
  s.rows = 4;
  s.count = k_helpMenuCount;
  setUpScreen(game, s);
  // No tutorial from a paused match.
  if (game.frontEnd.menusOverMatch) setMenuEntryFlags(game, k_textHelpTutorial, k_menuEntryHidden);
}

void updateHelpMenu(cGame& game) {
  const int32_t id = updateScreen(game);
  updateMenuArrows(game, k_helpMenuArrowUp, k_helpMenuArrowDown, false);
  showMenuScrollArrows(game, k_helpMenuArrowUp, k_helpMenuArrowDown);
  // Controls and money open a help page; rules and tutorial go to their own screens. Back goes to
  // the options over a paused match, or else to the main menu. Any other non-negative id does
  // nothing.
  switch (id) {
    case k_textHelpControls:
    case k_textHelpMoney:
      openHelpPage(game, id);
      break;
    case k_textHelpRules:
      goToScreen(game, k_stateRulesChoice);
      break;
    case k_textHelpTutorial:
      goToScreen(game, k_stateTutorialChoice);
      break;
    default:
      if (id >= 0) break;
      if (game.frontEnd.menusOverMatch)
        game.setInGameState(k_stateOptions);
      else
        game.setState(k_stateMainMenu);
      break;
  }
}

void paintHelpMenu(cGame& game, Graphics* g) {
  paintScreen(game, g, k_helpMenuBack, -1);
  drawElementText(game, k_helpMenuTitle, k_textHelpTitle);
  paintMenu(game);
}

// ---- help page

void buildHelpMoneyText(cGame& game) {
  // The money body has its four money tags replaced. The result is copied into help.filled, capped
  // one byte short of the work size so the terminator always fits. The four amounts themselves are
  // set as text parameters at layout and paint time.
  textBufferSetString(game, k_textHelpMoneyBody);
  for (int32_t i = 0; i < 4; ++i) replaceTextTagWithText(game, k_textMoney);
  const int32_t n = std::clamp(game.text.strings.workLength, 0, TextTableData::kWorkSize - 1);
  std::memcpy(game.help.filled, game.text.strings.work, static_cast<size_t>(n));
  game.help.filled[n] = 0;
  game.help.filledLength = n;
}

void openHelpPage(cGame& game, int32_t subject) {
  game.help.subject = subject;
  goToScreen(game, k_stateHelpText);
}

// The page opens at page 0 with no arrow keys remembered. A subject not in kSubjects shows the
// controls help.
void enterHelpPage(cGame& game) {
  game.help.page = 0;
  game.help.arrowKeys = 0;
  FrontEndScreen s;
  s.interfaceId = k_interfaceHelpPage;
  setUpScreen(game, s);
  resetInterfaceAnimation(game, false);
  game.help.title = k_textHelpControls;
  game.help.body = k_textHelpControlsBody;
  for (const HelpSubject& h : kSubjects)
    if (h.subject == game.help.subject) {
      game.help.title = h.title;
      game.help.body = h.body;
    }
  int32_t pages = 0;
  // The money page is laid out from the filled copy, using the body element's font, width and
  // height. If the element or font is missing, pages stays 0.
  if (game.help.body == k_textHelpMoneyBody) {
    buildHelpMoneyText(game);
    const int16_t* e = getInterfaceElement(game, -1, k_helpPageBody);
    const int32_t font = e ? e[F::kWordParams + F::kTextFont] : -1;
    if (font >= 0 && font < TextLayoutData::kMaxFonts && game.text.fonts[font]) {
      for (int32_t i = 0; i < 4; ++i) setTextParam(game, i, kMoneyAmounts[i]);
      pages = layoutText(game, game.text.fonts, game.help.filled, 0, game.help.filledLength, font,
                         e[F::kWordParams + F::kTextWidth], e[F::kWordParams + F::kTextHeight]);
      game.text.layout.cacheKey = 0;
    }
  } else {
    pages = drawElementWrappedText(game, k_helpPageBody, game.help.body);
  }
  // The layout holds a bounded number of pages: show the ones it has.
  game.help.pageCount = std::clamp(pages, 1, TextLayoutData::kMaxPages);
}

void updateHelpPage(cGame& game) {
  updateScreen(game, false);
  game.help.morePages = game.help.page < game.help.pageCount - 1;
  // The arrows repeat their key while the pen rests on them: a page turns
  // once per touch.
  const uint8_t keys =
      static_cast<uint8_t>((game.keys.isPressed(k_keyUp) ? 1 : 0) | (game.keys.isPressed(k_keyDown) ? 2 : 0));
  // Only a key that was not down on the last update turns a page. A down arrow held across two
  // updates sees fresh = 2 on the first and 0 on the second, so the page turns once.
  const uint8_t fresh = static_cast<uint8_t>(keys & ~game.help.arrowKeys);
  game.help.arrowKeys = keys;
  // Down takes precedence over up. Back is read only while neither arrow is down.
  if (keys & 2) {
    if ((fresh & 2) && game.help.morePages) ++game.help.page;
  } else if (keys & 1) {
    if ((fresh & 1) && game.help.page > 0) --game.help.page;
  } else if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    leaveTo(game, game.states.previousState);
    return;
  }
  // The page is clamped and morePages recomputed after any turn, so the arrows shown match the
  // page shown.
  game.help.page = std::clamp(game.help.page, 0, game.help.pageCount - 1);
  game.help.morePages = game.help.page < game.help.pageCount - 1;
  setElementVisible(game, k_helpPageArrowUp, game.help.page != 0);
  setElementVisible(game, k_helpPageArrowDown, game.help.morePages != 0);
  updateMenuArrows(game, k_helpPageArrowUp, k_helpPageArrowDown, false);
}

void paintHelpPage(cGame& game, Graphics* g) {
  if (!g) return;
  paintScreen(game, g, k_helpPageBack, -1);
  drawElementText(game, k_helpPageTitle, game.help.title);
  const int16_t* e = getInterfaceElement(game, -1, k_helpPageBody);
  // The title is drawn even when the body element is not text or its font is missing. Only the
  // body is skipped.
  if (!e || e[F::kWordType] != F::kText) return;
  const int32_t font = e[F::kWordParams + F::kTextFont];
  if (font < 0 || font >= TextLayoutData::kMaxFonts || !game.text.fonts[font]) return;
  const int32_t x = e[F::kWordX], y = e[F::kWordY];
  const int32_t w = e[F::kWordParams + F::kTextWidth], h = e[F::kWordParams + F::kTextHeight];
  const int32_t palette = e[F::kWordParams + F::kTextPalette];
  ASprite* bank = game.text.fonts[font];
  // The palette is set only when in range, and the bank goes back to palette 0 after the body.
  if (palette >= 0 && palette < bank->paletteCount) bank->setCurrentPalette(palette);
  // The clip starts 2 pixels above the element and is 2 pixels taller, so the first line's top is
  // not cut.
  g->setClip(x, y - 2, w, h + 2);
  const int32_t flags = k_textLeftTop;
  if (game.help.body == k_textHelpMoneyBody) {
    // The four amounts are set again on every paint, so the page draws with them whatever the
    // parameter slots held before.
    for (int32_t i = 0; i < 4; ++i) setTextParam(game, i, kMoneyAmounts[i]);
    game.text.layout.font = static_cast<uint8_t>(font);
    drawWrappedTextPage(game, g, game.text.fonts, -1, game.help.filled, 0, game.help.filledLength, x, y, w, h,
                        game.help.page, flags);
    game.text.layout.cacheKey = 0;
  } else {
    drawWrappedString(game, g, game.text.fonts, game.help.body, font, x, y, w, h, game.help.page, flags);
  }
  game.resetClip(g);
  bank->setCurrentPalette(0);
}

// ---- tutorial choice

void markPassedLessons(cGame& game) {
  // Row i ticks lesson firstVisible + i when its bit in lessonsPassed is set. For example, with
  // bits 1 and 4 set and firstVisible at 1, rows 0 and 3 are ticked.
  for (int32_t i = 0; i < kLessonRows; ++i) {
    const int32_t lesson = game.menu.firstVisible + i;
    const bool passed = lesson >= 0 && lesson < kLessonCount && ((game.career.progress.lessonsPassed >> lesson) & 1u);
    setInterfaceElementAnim(game, k_interfaceTutorialChoice, k_tutorialTick0 + i,
                            passed ? k_marksAnimTickOn : k_marksAnimTickOff);
  }
}

void enterTutorialSelection(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_interfaceTutorialChoice;
  s.menu = kLessonItems;
  s.listElement = k_tutorialList;
  s.rows = kLessonRows;
  s.count = kLessonCount;
  setUpScreen(game, s);
  markPassedLessons(game);
  // Remembers the first row, so a scroll can be noticed in updateTutorialSelection.
  game.help.tutorialFirstRow = game.menu.firstVisible;
}

void updateTutorialSelection(cGame& game) {
  updateScreen(game, false);
  const int32_t id = updateMenu(game);
  // A scrolled list slides in again with its own ticks.
  if (game.menu.firstVisible != game.help.tutorialFirstRow) {
    game.help.tutorialFirstRow = game.menu.firstVisible;
    startInterfaceAnimation(game);
    markPassedLessons(game);
  }
  updateMenuArrows(game, k_tutorialArrowUp, k_tutorialArrowDown, false);
  showMenuScrollArrows(game, k_tutorialArrowUp, k_tutorialArrowDown);
  if (id < 0) {
    goToScreen(game, k_stateHelpMenu);
    return;
  }
  // Only lesson ids start a lesson. Any other id does nothing.
  if (id < k_textLesson0 || id >= k_textLesson0 + kLessonCount) return;
  game.match.lessonNumber = id - k_textLesson0;
  game.tutorial.started = 0;
  // The tutorial starts fresh, so the lesson is set up from this screen's choice.
  game.tutorial.savedGameType = -1;  // a lesson chosen here interrupts no match
  game.match.gameType = k_gameTypeTutorial;
  // The lesson is played with the career's character, or else the one of
  // the quick match.
  if (!game.career.progress.started) setCareerCharacter(game, game.match.chosenCharacter[0]);
  game.match.chosenRival = kTutorialOpponent;
  game.setState(k_stateGameLoading);
}

void paintTutorialSelection(cGame& game, Graphics* g) {
  paintScreen(game, g, k_tutorialBack, -1);
  drawElementText(game, k_tutorialTitle, k_textTutorialTitle);
  paintMenu(game);
}

// ---- about

int32_t getAboutTextHeight(cGame& game, int32_t textId) {
  ASprite* font = game.text.fonts[kAboutFont];
  const int32_t line = font ? font->getFontHeight() : 0;
  const char* data = getStringData(game, textId);
  const int32_t length = getStringLength(game, textId);
  // A missing font or string, or an empty one, counts as one line height (0 without a font). Empty
  // ids still take room, which is why enterAbout trims them from the end.
  if (!font || !data || length <= 0) return line;
  resetLayout(game, game.text.fonts, kAboutFont);
  // The entry is laid out at aboutTextWidth, and the heights of its laid-out pages are summed.
  layoutTextLines(game, game.text.fonts, data, 0, length, game.help.aboutTextWidth, kAboutMaxHeight,
                  TextLayoutData::kMaxPages - 1);
  game.text.layout.cacheKey = 0;
  int32_t height = 0;
  const int32_t pages = std::clamp(game.text.layout.pageCount, 0, TextLayoutData::kMaxPages);
  for (int32_t p = 0; p < pages; ++p) height += game.text.layout.pages[p].height;
  return height > 0 ? height : line;
}

void enterAbout(cGame& game) {
  game.help.productName = "Korvane";
  // The buffer is zeroed first, so the label alone is terminated even if the version adds nothing.
  std::memset(game.help.aboutText, 0, sizeof game.help.aboutText);
  const char* label = getStringData(game, k_textVersion);
  // The label is capped to leave room, and the engine version follows it within what remains. For
  // example, an 8-byte label puts the version at offset 8, with at most k_aboutBufferSize - 9
  // characters before the terminator.
  const int32_t labelLength = label ? std::clamp(getStringLength(game, k_textVersion), 0, k_aboutBufferSize - 1) : 0;
  if (labelLength > 0) std::memcpy(game.help.aboutText, label, static_cast<size_t>(labelLength));
  std::snprintf(game.help.aboutText + labelLength, static_cast<size_t>(k_aboutBufferSize - labelLength), "%s",
                game.engine.version);
  FrontEndScreen s;
  s.interfaceId = k_interfaceAbout;
  setUpScreen(game, s);
  resetInterfaceAnimation(game, false);
  game.help.aboutViewTop = getElementY(game, k_aboutView);
  // The screen is 320 high. aboutScroll starts at the view's height, so the credits begin just
  // under its bottom edge and drift up by 1 per update.
  game.help.aboutBottomMargin = 320 - (game.help.aboutViewTop + getElementHeight(game, k_aboutView));
  game.help.aboutScroll = 320 - game.help.aboutViewTop - game.help.aboutBottomMargin;
  game.help.aboutSpeed = -1;
  // The width must be set before the heights below, because getAboutTextHeight lays text out at
  // this width.
  game.help.aboutTextWidth = 220;
  game.help.aboutLineSpacing = game.text.fonts[kAboutFont] ? game.text.fonts[kAboutFont]->getFontSpacing() : 0;
  // The credits end with their last words: the empty ids after them would
  // each add a line of blank screen before the credits start again.
  game.help.aboutLastText = k_textCreditsFirst;
  for (int32_t id = k_textCreditsLast; id > k_textCreditsFirst; --id)
    if (getStringLength(game, id) > 0) {
      game.help.aboutLastText = id;
      break;
    }
  game.help.aboutTotalHeight = 0;
  // The total is every entry's height plus one line spacing each, up to the last non-empty entry.
  for (int32_t id = k_textCreditsFirst; id <= game.help.aboutLastText; ++id)
    game.help.aboutTotalHeight += getAboutTextHeight(game, id) + game.help.aboutLineSpacing;
  setElementVisible(game, k_aboutArrowUp, false);
}

void updateAbout(cGame& game) {
  const int32_t viewHeight = 320 - game.help.aboutViewTop - game.help.aboutBottomMargin;
  updateScreen(game, false);
  game.help.aboutScroll += game.help.aboutSpeed;
  // Below the view, up brings the credits straight back to its bottom edge.
  if (game.help.aboutScroll > viewHeight && anyKey(game, k_keyUp)) game.help.aboutScroll = viewHeight;
  // Once all the credits have passed above the top, they start again at the bottom. With a total
  // of 600, a scroll of -601 returns to the view's height.
  if (game.help.aboutScroll < -game.help.aboutTotalHeight) game.help.aboutScroll = viewHeight;
  // The speed is set after this update's move, so a key takes effect on the next update. Down
  // scrolls up by 4, up scrolls down by 4, and no key drifts up by 1.
  if (anyKey(game, k_keyDown))
    game.help.aboutSpeed = -4;
  else if (anyKey(game, k_keyUp))
    game.help.aboutSpeed = 4;
  else
    game.help.aboutSpeed = -1;
  if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    // Sounds are stopped before returning to the state the about screen came from.
    game.stopAllSounds();
    game.setState(game.states.previousState);
    return;
  }
  updateMenuArrows(game, k_aboutArrowUp, k_aboutArrowDown, false);
  // The up arrow shows once credits have gone up out of the view: while
  // they start there is nothing above it to bring back.
  setElementVisible(game, k_aboutArrowUp, game.help.aboutScroll < 0);
}

void paintAbout(cGame& game, Graphics* g) {
  if (!g) return;
  paintScreen(game, g, k_aboutBack, -1);
  drawElementText(game, k_aboutTitle, k_textAbout);
  ASprite* font = game.text.fonts[kAboutFont];
  if (!font) return;
  const int32_t top = game.help.aboutViewTop;
  const int32_t viewHeight = 320 - top - game.help.aboutBottomMargin;
  g->setClip(0, top, 240, viewHeight);
  const int32_t palette = font->getCurrentPalette();
  int32_t walked = 0;
  // Each entry sits at top + walked + scroll, where walked sums the heights and spacing of the
  // entries before it. An entry draws only when it overlaps the view.
  for (int32_t id = k_textCreditsFirst; id <= game.help.aboutLastText; ++id) {
    const int32_t y = top + walked + game.help.aboutScroll;
    if (y >= top + viewHeight) break;  // this one and the rest lie below the view
    const int32_t h = getAboutTextHeight(game, id);
    if (y + h > top) {
      // The first entry shows the product name, in palette 1 when the font has more than one. The
      // version id shows the built version string, and every other entry is wrapped text.
      if (id == k_textCreditsFirst) {
        font->setCurrentPalette(font->paletteCount > 1 ? 1 : 0);
        drawCString(game, g, game.text.fonts, game.help.productName, kAboutFont, kAboutCentreX, y, kAnchorCentreTop);
        font->setCurrentPalette(palette);
      } else if (id == k_textVersion) {
        drawCString(game, g, game.text.fonts, game.help.aboutText, kAboutFont, kAboutCentreX, y, kAnchorCentreTop);
      } else {
        drawWrappedString(game, g, game.text.fonts, id, kAboutFont, kAboutX, y, game.help.aboutTextWidth,
                          kAboutMaxHeight, 0, k_textLeftTop);
        game.text.layout.cacheKey = 0;
      }
    }
    walked += h + game.help.aboutLineSpacing;
  }
  game.resetClip(g);
  font->setCurrentPalette(palette);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// Four rows: the fourth row's entry is the one the help menu shows there.
void mapHelpMenu(cGame& g) { mapOptionRows(g, 4); }

// Four rows of five lessons: a row stands for the lesson shown on it, and
// the arrows over and under the rows scroll the list by one lesson.
void mapTutorialChoice(cGame& g) {
  constexpr int32_t kRows = 4;
  const Rect rows[kRows] = {row(129, 29), row(179, 29), row(229, 29), row(279, 29)};
  // A first row of -1 is treated as 0.
  const int32_t first = std::max(g.menu.firstVisible, 0);
  int32_t values[kRows];
  for (int32_t i = 0; i < kRows; ++i) values[i] = first + i;
  rowsDown(g, rows, values, kRows, -1, false);
  // A release on any row presses the left soft key, which picks the highlighted lesson.
  if (rowsUp(g, rows, kRows) >= 0) press(g, k_touchKeyLeftSoft);
  // The arrows respond only when the list can move. Up needs a lesson above the first row, and
  // down needs one below the fourth. The selection is first moved to the edge row, so the key
  // moves past it and scrolls by one; with five lessons and first at 0, down selects row 3.
  if (up(g, {100, 102, 40, 22}) && first > 0) {
    g.menu.selection = first;
    pair(g, k_touchKeyUp);
  }
  if (up(g, {100, 316, 40, 18}) && first + kRows < g.menu.count) {
    g.menu.selection = first + kRows - 1;
    pair(g, k_touchKeyDown);
  }
  rightSoft(g);
}

void mapHelpText(cGame& g) {
  rightSoftHighlight(g);
  // Holding the pen on the upper or lower box scrolls the page.
  holdScroll(g, {103, 72, 40, 40}, {103, 299, 40, 40});
  rightSoft(g);
}

void mapAbout(cGame& g) {
  holdScroll(g, {98, 60, 50, 40}, {98, 300, 40, 40});
  rightSoft(g);
}

}  // namespace

// The three screens flagged kScreenOverMatch can open over a paused match. The about screen
// cannot.
extern const cGameScreen k_screenHelpMenu = {.state = k_stateHelpMenu,
                                             .update = updateHelpMenu,
                                             .paint = paintHelpMenu,
                                             .mapTouch = mapHelpMenu,
                                             .enter = enterHelpMenu,
                                             .traits = kScreenOverMatch};
extern const cGameScreen k_screenTutorialChoice = {.state = k_stateTutorialChoice,
                                                   .update = updateTutorialSelection,
                                                   .paint = paintTutorialSelection,
                                                   .mapTouch = mapTutorialChoice,
                                                   .enter = enterTutorialSelection,
                                                   .traits = kScreenOverMatch | kScreenLoadsMatch};
extern const cGameScreen k_screenHelpText = {.state = k_stateHelpText,
                                             .update = updateHelpPage,
                                             .paint = paintHelpPage,
                                             .mapTouch = mapHelpText,
                                             .enter = enterHelpPage,
                                             .traits = kScreenOverMatch};
extern const cGameScreen k_screenAbout = {
    .state = k_stateAbout, .update = updateAbout, .paint = paintAbout, .mapTouch = mapAbout, .enter = enterAbout};
