// The achievement screens of the career: the three categories with their
// completion (250) and the achievements of one category, five a page, with
// a tick for each one unlocked and the description of the highlighted one
// (260).
#include <algorithm>

#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Achievements.h"

namespace {

// Three consecutive text ids; updateAchievementCategories recognises a picked category by this
// range.
const uint32_t kCategoryMenu[] = {k_textCategoryName0, k_textCategoryName0 + 1, k_textCategoryName0 + 2};
// Ten achievements per category at five rows a page, so each list has two pages.
constexpr int32_t kListRows = 5;
constexpr const char* kChangePage = "Change Page";

// Clamped so a stale selection still indexes percent and the text ids within 0 to
// k_achievementCategories - 1.
int32_t categoryOf(const cGame& g) {
  return std::clamp(g.achievementScreens.selectedCategory, 0, k_achievementCategories - 1);
}

}  // namespace

void enterAchievementCategories(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_ifAchievementMenu;
  s.menu = kCategoryMenu;
  s.listElement = k_elCategoryRow0;
  s.count = k_achievementCategories;
  setUpScreen(game, s);
  // Every entry starts with the first card highlighted.
  game.achievementScreens.selectedCategory = 0;
  // Percentages first: the frames show completion too.
  updateAchievementPercentages(game);
  setCategoryFrames(game);
  setCategoryTicks(game);
}

void updateAchievementCategories(cGame& game) {
  // The returned id is tested as a category text id; a negative id leaves to the pub state.
  const int32_t id = updateScreen(game);
  // The highlighted card follows the entry under the pen.
  const int32_t entry = game.menu.selection;
  // Frames are rebuilt only when the highlight moves to another valid entry.
  if (entry >= 0 && entry < k_achievementCategories && entry != game.achievementScreens.selectedCategory) {
    game.achievementScreens.selectedCategory = entry;
    setCategoryFrames(game);
  }
  if (id >= k_textCategoryName0 && id < k_textCategoryName0 + k_achievementCategories)
    game.setState(k_stateAchievementList);
  else if (id < 0)
    game.setState(k_statePub);
}

void paintAchievementCategories(cGame& game, Graphics* g) {
  selectInterface(game, k_ifAchievementMenu);
  paintScreen(game, g, k_elAchievementBack, -1);
  drawElementText(game, k_elCategoryTitle, k_textAchievementsTitle);
  for (int32_t c = 0; c < k_achievementCategories; ++c) {
    const int32_t e = k_elCategoryPercent0 + c;
    // The selected card's percentage draws with palette 0, the others with palette 1.
    setElementPalette(game, e, c == game.achievementScreens.selectedCategory ? 0 : 1);
    // Parameter 0 is refilled before each draw, so each text shows its own category's percentage.
    setTextParam(game, 0, game.notices.percent[c]);
    drawElementText(game, e, k_textPercent);
  }
  paintMenu(game);
}

void setCategoryFrames(cGame& game) {
  for (int32_t c = 0; c < k_achievementCategories; ++c) {
    // A category at 100 that is selected gets k_frameCategoryComplete + 1; an unselected one at 40
    // gets k_frameCategoryIncomplete.
    const int32_t frame = (game.notices.percent[c] == 100 ? k_frameCategoryComplete : k_frameCategoryIncomplete) +
                          (c == game.achievementScreens.selectedCategory ? 1 : 0);
    setInterfaceElementFrame(game, k_ifAchievementMenu, k_elCategoryFrame0 + c, frame);
  }
}

void setCategoryTicks(cGame& game) {
  for (int32_t c = 0; c < k_achievementCategories; ++c)
    setInterfaceElementAnim(game, k_ifAchievementMenu, k_elCategoryTick0 + c,
                            game.notices.percent[c] == 100 ? k_marksAnimTickOn : k_marksAnimTickOff);
}

void enterAchievementList(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_ifAchievementList;
  s.menu = game.achievementScreens.listTexts;
  s.listElement = k_elListRow0;
  s.rows = kListRows;
  s.count = 10;
  setUpScreen(game, s);
  // The list always opens on its first row.
  game.menu.selection = 0;
  updateAchievementPercentages(game);
  // Rows are marked after setUpScreen, so firstVisible belongs to the new list.
  markUnlockedRows(game);
  buildAchievementListTexts(game);
  // Remembered so updateAchievementList can tell when a page has turned.
  game.achievementScreens.listFirst = game.menu.firstVisible;
}

void updateAchievementList(cGame& game) {
  updateScreen(game, false);
  // Only a negative id, leaving for the categories, is acted on.
  const int32_t id = updateMenuSmooth(game);
  // A new page slides in with its own ticks.
  if (game.menu.firstVisible != game.achievementScreens.listFirst) {
    game.achievementScreens.listFirst = game.menu.firstVisible;
    startInterfaceAnimation(game);
    markUnlockedRows(game);
  }
  if (id < 0) game.setState(k_stateAchievementMenu);
}

void paintAchievementList(cGame& game, Graphics* g) {
  selectInterface(game, k_ifAchievementList);
  paintScreen(game, g, k_elAchievementBack, -1);
  // The title shows the category's completion through parameter 0.
  setTextParam(game, 0, game.notices.percent[categoryOf(game)]);
  drawElementText(game, k_elListTitle, game.achievementScreens.listTitle);
  const int32_t entry = game.menu.selection;
  // The plate stands behind the line it shows: none with nothing picked
  // (after a page is turned).
  const bool described = entry >= 0 && entry < game.menu.count;
  // Entry 3 in category 2 shows description k_textAchievementDesc0 + 23; the page button shows
  // "Change Page" on the same plate.
  if (described || entry == touch::kPageButton) paintRectElement(game, k_elListPlate, 0, 0, false);
  if (described)
    drawElementText(game, k_elListDescription, game.achievementScreens.descriptionBase + entry);
  else if (entry == touch::kPageButton)
    drawElementString(game, k_elListDescription, kChangePage);
  paintMenu(game);
}

void markUnlockedRows(cGame& game) {
  const int32_t c = categoryOf(game);
  for (int32_t i = 0; i < kListRows; ++i) {
    // Category 1, firstVisible 5, row 3 gives id 18, so bit 18 of achievementMask sets that row's
    // tick.
    const int32_t id = 10 * c + game.menu.firstVisible + i;
    // Ids at or past k_achievementCount always show unticked.
    const bool unlocked = id >= 0 && id < k_achievementCount && ((game.career.achievementMask >> id) & 1u);
    setInterfaceElementAnim(game, k_ifAchievementList, k_elListTick0 + i,
                            unlocked ? k_marksAnimTickOn : k_marksAnimTickOff);
  }
}

void buildAchievementListTexts(cGame& game) {
  const int32_t c = categoryOf(game);
  for (int32_t i = 0; i < 10; ++i)
    game.achievementScreens.listTexts[i] = static_cast<uint32_t>(k_textAchievementTitle0 + 10 * c + i);
  game.achievementScreens.listTitle = k_textCategoryTitle0 + c;
  game.achievementScreens.descriptionBase = k_textAchievementDesc0 + 10 * c;
  // The badge shows only at 100% completion; its sprite comes from getBadgeSlot for the category.
  setInterfaceElementVisible(game, k_ifAchievementList, k_elListBadge, game.notices.percent[c] == 100);
  setInterfaceElementSprite(game, k_ifAchievementList, k_elListBadge, getBadgeSlot(game, c));
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

void mapAchievementMenu(cGame& g) {
  // One row for each of the three categories.
  mapRows(g, {101, 151, 201}, 30);
  rightSoft(g);
}

void mapAchievementList(cGame& g) {
  const Rect pageButton{82, 275, 66, 25};
  pagedList(g, 97, 5, 5, pageButton);  // a row sends nothing
  rightSoft(g);
  pageButtonUp(g, pageButton, 5);
}

}  // namespace

// Ties the category screen's enter, update, paint and touch mapping to its state.
extern const cGameScreen k_screenAchievementMenu = {.state = k_stateAchievementMenu,
                                                    .update = updateAchievementCategories,
                                                    .paint = paintAchievementCategories,
                                                    .mapTouch = mapAchievementMenu,
                                                    .enter = enterAchievementCategories};
// The list screen takes the same hooks plus kScreenMenuViewOnly, since its rows pick nothing.
extern const cGameScreen k_screenAchievementList = {.state = k_stateAchievementList,
                                                    .update = updateAchievementList,
                                                    .paint = paintAchievementList,
                                                    .mapTouch = mapAchievementList,
                                                    .enter = enterAchievementList,
                                                    .traits = kScreenMenuViewOnly};
