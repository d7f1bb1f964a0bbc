// The challenge screens of the career: the four categories and the rival
// match (170), with a mark for each category whose challenges are all won,
// and the eight challenges of one category (180), four rows a page, with a
// mark for each open or won challenge, the prize and the failed attempts of
// the highlighted one. A touched row starts its challenge on the next touch.
#include <algorithm>
#include <array>

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Challenges.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"

namespace {

// The rows shown on one page of a category's list. markChallengeRows marks exactly this many.
constexpr int32_t kListRows = 4;
// The rival index that every challenge match is set against.
constexpr int32_t kCoach = 10;
constexpr int32_t kOpponentSlot = 1;
// A challenge's state is held in the low two bits of its challengeStates entry. The bits above
// hold its failed attempts, read as state >> 2.
constexpr int32_t kStateLocked = 0, kStateOpen = 1, kStateWon = 2;
// The detail line shown while the page button is highlighted.
constexpr const char* kChangePage = "Change Page";

// Five entries: the four category names in order, then the rival match. updateChallengeCategories
// finds a category by subtracting k_textChallengeCategory0, so the four ids must stay consecutive.
const uint32_t kCategoryMenu[] = {k_textChallengeCategory0, k_textChallengeCategory0 + 1, k_textChallengeCategory0 + 2,
                                  k_textChallengeCategory0 + 3, k_textRivalMatch};
// The challenges' names, category by category.
constexpr auto kChallengeMenus = [] {
  // The name ids are consecutive across categories. Challenge n of category c is
  // k_textChallengeName0 + c * k_challengesPerCategory + n; with eight per category, category 2
  // challenge 3 is name 19.
  std::array<std::array<uint32_t, k_challengesPerCategory>, k_challengeCategories> menus{};
  for (int32_t c = 0; c < k_challengeCategories; ++c)
    for (int32_t n = 0; n < k_challengesPerCategory; ++n)
      menus[c][n] = static_cast<uint32_t>(k_textChallengeName0 + c * k_challengesPerCategory + n);
  return menus;
}();

// Clamped, so the arrays indexed by category stay in range whatever value the field holds.
int32_t categoryOf(const cGame& g) { return std::clamp(g.challenges.category, 0, k_challengeCategories - 1); }

// True only for an entry inside the menu whose flags carry the disabled bit. A selection of -1 or
// one past the end is never veiled.
bool isVeiled(const cGame& g, int32_t entry) {
  return entry >= 0 && entry < g.menu.count && (g.menu.flags[entry] & k_menuEntryDisabled) != 0;
}

}  // namespace

// ---- categories

void enterChallengeCategories(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_ifChallengeMenu;
  s.menu = kCategoryMenu;
  s.listElement = k_challengeMenuList;
  // The count must match the five entries of kCategoryMenu.
  s.count = 5;
  setUpScreen(game, s);
  // The rival match shows under a veil until it is unlocked.
  if (!game.career.specialRivalOpen) setMenuEntryFlags(game, k_textRivalMatch, k_menuEntryDisabled);
  // The ticks are refreshed on every entry, so a category won since the last visit shows as
  // complete.
  markCompletedCategories(game);
  // Entering always starts without the stake notice.
  game.challenges.rivalRefused = 0;
}

void updateChallengeCategories(cGame& game) {
  // The notice that the money does not reach the rival's stake: the next
  // select or back only closes it.
  if (game.challenges.rivalRefused) {
    updateScreen(game, false);
    if (game.keys.isPressed(k_keySelect | k_keyRightSoft | k_keyBack)) {
      game.challenges.rivalRefused = 0;
      // With no entry selected and the keys locked, the press that closed the notice is not also
      // taken as a pick from the list.
      game.menu.selection = -1;
      game.keys.lock(2);
    }
    return;
  }
  const int32_t id = updateScreen(game);
  updateMenuArrows(game, k_challengeMenuArrowUp, k_challengeMenuArrowDown, false);
  showMenuScrollArrows(game, k_challengeMenuArrowUp, k_challengeMenuArrowDown);
  // A negative id is back, which returns to the pub.
  if (id < 0) {
    game.setState(k_statePub);
  } else if (id >= k_textChallengeCategory0 && id < k_textChallengeCategory0 + k_challengeCategories) {
    game.challenges.category = id - k_textChallengeCategory0;
    game.setState(k_stateChallengeList);
  } else if (id == k_textRivalMatch) {
    // Refused as the stake choice refuses a stake the money does not reach.
    if (!canAffordStake(game, stakeLevelOfSlot(k_rivalMatchSlot))) {
      playSound(game, k_soundError, 0, 100, 100);
      game.challenges.rivalRefused = 1;
      game.keys.lock(2);
      return;
    }
    // The rival match is a career match marked by rivalMatch, and it continues to the rules
    // choice.
    game.match.gameType = k_gameTypeCareer;
    game.match.rivalMatch = 1;
    game.setState(k_stateRulesChoice);
  }
}

void paintChallengeCategories(cGame& game, Graphics* g) {
  const bool refused = game.challenges.rivalRefused != 0;
  // A refusal takes precedence: with the stake notice up, the locked note and its padlocks are not
  // shown, even over the veiled rival entry.
  const bool veiled = !refused && isVeiled(game, game.menu.selection);
  // The note plate carries either note; the padlocks only the locked one.
  setInterfaceElementVisible(game, k_ifChallengeMenu, k_challengeMenuNote0, veiled || refused);
  for (int32_t k = 1; k < 3; ++k) setInterfaceElementVisible(game, k_ifChallengeMenu, k_challengeMenuNote0 + k, veiled);
  paintScreen(game, g, k_challengeMenuBack, -1);
  drawElementText(game, k_challengeMenuTitle, k_textChallengeMenuTitle);
  paintMenu(game);
  if (veiled) drawElementText(game, k_challengeMenuNote, k_textRivalLocked);
  if (refused) drawElementText(game, k_challengeMenuNote, k_textStakeNotice);
}

// A category is ticked only when every one of its challenges is in the won state. One locked or
// open challenge leaves it unticked. The rival's mark follows specialRivalBeaten.
void markCompletedCategories(cGame& game) {
  for (int32_t c = 0; c < k_challengeCategories; ++c) {
    bool all = true;
    for (int32_t s : game.career.progress.challengeStates[c])
      if ((s & 3) != kStateWon) all = false;
    setInterfaceElementAnim(game, k_ifChallengeMenu, k_challengeMenuComplete0 + c,
                            all ? k_marksAnimTickOn : k_marksAnimTickOff);
  }
  setInterfaceElementAnim(game, k_ifChallengeMenu, k_challengeMenuRivalMark,
                          game.career.progress.specialRivalBeaten ? k_marksAnimTickOn : k_marksAnimTickOff);
}

// ---- the challenges of one category

void enterChallengeList(cGame& game) {
  // Every match started from this list is a challenge. The end and demo flags are cleared before
  // one is picked.
  game.match.gameType = k_gameTypeChallenge;
  game.challenges.ended = 0;
  game.challenges.demo = 0;
  FrontEndScreen s;
  s.interfaceId = k_ifChallengeList;
  s.menu = kChallengeMenus[categoryOf(game)].data();
  s.listElement = k_challengeListRows;
  s.rows = kListRows;
  s.count = k_challengesPerCategory;
  setUpScreen(game, s);
  // Locked challenges get the disabled flag, so they show veiled and their note explains the lock.
  // The flag replaces whatever setUpScreen put there.
  for (int32_t i = 0; i < k_challengesPerCategory; ++i)
    if ((game.career.progress.challengeStates[categoryOf(game)][i] & 3) == kStateLocked)
      game.menu.flags[i] = k_menuEntryDisabled;
  markChallengeRows(game);
  // Remembers the page shown, so updateChallengeList can tell when it turns.
  game.challenges.listFirst = game.menu.firstVisible;
}

void updateChallengeList(cGame& game) {
  updateScreen(game, false);
  const int32_t id = updateMenuSmooth(game);
  // The page the list shows may also have been turned by a touch, before
  // this update: the marks follow whatever the list shows now.
  if (game.menu.firstVisible != game.challenges.listFirst) {
    game.challenges.listFirst = game.menu.firstVisible;
    markChallengeRows(game);
  }
  // While the second tap is armed, the page button and its label are hidden.
  const bool confirming = game.states.screenFlags[k_screenFlagChallengeConfirm] != 0;
  setInterfaceElementVisible(game, k_ifChallengeList, k_challengeListPage, !confirming);
  setInterfaceElementVisible(game, k_ifChallengeList, k_challengeListPageLabel, !confirming);
  if (id < 0) {
    game.setState(k_stateChallengeMenu);
    return;
  }
  const int32_t entry = game.menu.selection;
  // An id of 0, or a selection outside the category, starts nothing.
  if (id == 0 || entry < 0 || entry >= k_challengesPerCategory) return;
  // The number runs across all categories. With eight per category, category 1 entry 5 is
  // challenge 13.
  game.match.challengeNumber = categoryOf(game) * k_challengesPerCategory + entry;
  // Without a started career, the challenge is played with the first chosen character.
  if (!game.career.progress.started) setCareerCharacter(game, game.match.chosenCharacter[0]);
  game.match.opponentSlot = kOpponentSlot;
  game.match.chosenRival = kCoach;
  game.setState(k_stateGameLoading);
}

void paintChallengeList(cGame& game, Graphics* g) {
  const int32_t entry = game.menu.selection;
  const bool selected = entry >= 0 && entry < k_challengesPerCategory;
  const bool veiled = isVeiled(game, entry);
  const int32_t state = selected ? game.career.progress.challengeStates[categoryOf(game)][entry] : 0;
  const bool won = selected && (state & 3) == kStateWon;
  // The plate stands behind lines that say something: none before a pick.
  const bool info = (selected && (veiled || !won)) || entry == touch::kPageButton;
  for (int32_t k = 0; k < 3; ++k) setInterfaceElementVisible(game, k_ifChallengeList, k_challengeListInfo0 + k, info);
  paintScreen(game, g, k_challengeListBack, -1);
  drawElementText(game, k_challengeListTitle, k_textChallengeListTitle);
  paintMenu(game);
  // The prompt blinks, drawn only in the second half of each 1000 of the game clock. For example,
  // at 1600 the remainder is 600 and it shows; at 1400 the remainder is 400 and it does not.
  if (game.states.screenFlags[k_screenFlagChallengeConfirm] && !veiled && selected && game.frame.gameClock % 1000 > 500)
    drawElementText(game, k_challengeListConfirm, k_textTouchPrompt);
  if (veiled) {
    setTextParam(game, 0, entry);
    drawElementText(game, k_challengeListInfo, k_textChallengeLocked);
    drawElementText(game, k_challengeListDetail, k_textChallengeLockedLine);
  } else if (!won) {
    if (selected) {
      // The prize line is k_textPrize with its money tag filled from k_challengePrizes[entry]. The
      // detail line gives the failed attempts. For example, a state of 9 is open (9 & 3 is 1) with
      // 2 failures.
      textBufferSetString(game, k_textPrize);
      replaceTextTagWithText(game, k_textMoney);
      setTextParam(game, 0, k_challengePrizes[entry]);
      drawElementStringLen(game, k_challengeListInfo, game.text.strings.work, game.text.strings.workLength, -1);
      setTextParam(game, 0, state >> 2);
      drawElementText(game, k_challengeListDetail, k_textFailedAttempts);
    } else if (entry == touch::kPageButton) {
      drawElementString(game, k_challengeListDetail, kChangePage);
    }
  }
}

// Row i shows challenge firstVisible + i, so with firstVisible at 4 the rows mark challenges 4 to
// 7. A locked row, or one past the end, hides its mark. An open row shows it unticked, and a won
// row shows it ticked.
void markChallengeRows(cGame& game) {
  const int32_t c = categoryOf(game);
  for (int32_t i = 0; i < kListRows; ++i) {
    const int32_t n = game.menu.firstVisible + i;
    const int32_t state =
        n >= 0 && n < k_challengesPerCategory ? game.career.progress.challengeStates[c][n] & 3 : kStateLocked;
    const int32_t e = k_challengeListMark0 + i;
    setInterfaceElementVisible(game, k_ifChallengeList, e, state == kStateOpen || state == kStateWon);
    setInterfaceElementAnim(game, k_ifChallengeList, e, state == kStateWon ? k_marksAnimTickOn : k_marksAnimTickOff);
  }
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// One touch row for each of the five category entries, at the listed y positions.
void mapChallengeMenu(cGame& g) {
  mapRows(g, {97, 132, 167, 202, 237}, 20);
  rightSoft(g);
}

// A locked (or hidden) challenge can be selected, so that its note says why
// it is locked, but it never arms the second tap: the list stays usable.
bool isStartable(const cGame& g, int32_t entry) { return entry >= 0 && (flagsOf(g, entry) & 5u) == 0; }

// A start takes two taps. The armed flag lives in the screen flags, which update and paint also
// read to hide the page button and blink the prompt. A selection that cannot start disarms it.
// While unarmed, a row tap that selects a startable challenge arms it, and the page button and
// right soft key respond. Once armed, only confirmTap handles touches.
void mapChallengeList(cGame& g) {
  uint8_t& armed = g.states.screenFlags[k_screenFlagChallengeConfirm];
  const Rect pageButton{82, 251, 60, 25};
  if (armed && !isStartable(g, g.menu.selection)) armed = 0;
  if (!armed) {
    if (pagedList(g, 100, 4, 4, pageButton) >= 0 && isStartable(g, g.menu.selection)) armed = 1;
    pageButtonUp(g, pageButton, 4);
    rightSoft(g);
    return;
  }
  confirmTap(g, armed);
}

}  // namespace

extern const cGameScreen k_screenChallengeMenu = {.state = k_stateChallengeMenu,
                                                  .update = updateChallengeCategories,
                                                  .paint = paintChallengeCategories,
                                                  .mapTouch = mapChallengeMenu,
                                                  .enter = enterChallengeCategories};
// This screen loads a match, since its pick goes on to k_stateGameLoading.
extern const cGameScreen k_screenChallengeList = {.state = k_stateChallengeList,
                                                  .update = updateChallengeList,
                                                  .paint = paintChallengeList,
                                                  .mapTouch = mapChallengeList,
                                                  .enter = enterChallengeList,
                                                  .traits = kScreenLoadsMatch};
