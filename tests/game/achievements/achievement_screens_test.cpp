// The categories screen (250) and the list of one category (260).
#include "AchievementFixture.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Achievements.h"
#include "tests/game/CareerSetUp.h"

namespace {

// Fixture for the categories screen and the list of one category. addScreens gives both their
// layouts, and the helpers drive frames, taps and pixel captures.
class AchievementScreens : public AchievementTest {
 protected:
  // Both interfaces size their element arrays to k_elAchievementBack + 1. Category rows are 42 px
  // apart from y 85, so row 1's text spans y 127 to 156. List rows are 30 px apart from y 82.
  void addScreens(std::vector<Interface>& interfaces) override {
    Interface menu(k_elAchievementBack + 1, sprite(0, 0, 2, 0, -1));
    for (int c = 0; c < 3; ++c) {
      menu[k_elCategoryPercent0 + c] = text(160, 85 + 42 * c, 60, 30);
      menu[k_elCategoryRow0 + c] = text(54, 85 + 42 * c, 104, 30);
      menu[k_elCategoryTick0 + c] = sprite(28, 91 + 42 * c, 2, 0, 0);
      menu[k_elCategoryFrame0 + c] = sprite(18, 83 + 42 * c, 2, 0, -1);
    }
    menu[k_elCategoryTitle] = text(10, 30, 220, 28);
    menu[k_elAchievementBack] = sprite(200, 288, 1, 17, -1);
    interfaces[k_ifAchievementMenu] = menu;
    Interface list(k_elAchievementBack + 1, sprite(0, 0, 2, 0, -1));
    list[k_elListDescription] = text(10, 259, 220, 28);
    for (int r = 0; r < 5; ++r) {
      list[k_elListRow0 + r] = text(46, 82 + 30 * r, 180, 20);
      list[k_elListTick0 + r] = sprite(24, 83 + 30 * r, 2, 0, 0);
    }
    list[k_elListBadge] = sprite(202, 26, 8, 0, -1);
    // The badge starts hidden, so a visible badge after entering the list can only come from the
    // state's set-up.
    list[k_elListBadge].params[F::kSpriteVisible] = 0;
    list[k_elListTitle] = text(10, 30, 188, 28);
    list[k_elAchievementBack] = sprite(200, 288, 1, 17, -1);
    interfaces[k_ifAchievementList] = list;
  }
  void frame() {
    game->keys.update();
    game->updateCurrentState();
  }
  void enter(int32_t state) {
    game->setState(state);
    frame();  // the set-up
  }
  // Reads word k of element e's word parameters in interface id, for example a sprite's frame or
  // anim, or a text's palette.
  int16_t word(int32_t id, int32_t e, int32_t k) { return getInterfaceElement(*game, id, e)[F::kWordParams + k]; }
  // A tap (down, then up a frame later) at screen (x, y).
  void tap(int x, int y) {
    game->pointerX = x;
    game->pointerY = y;
    frame();
    // The pointer is cleared before the second frame so that frame sees only the release.
    // Resetting the release afterwards keeps later frames from repeating the tap.
    game->pointerX = game->pointerY = -1;
    game->releaseX = x;
    game->releaseY = y;
    frame();
    game->releaseX = game->releaseY = -1;
  }
  // The pixels the description shows after a paint, against a paint of the text alone.
  std::vector<uint16_t> descriptionBox() {
    // Rows 257 to 286 and columns 10 to 229 enclose the description element at (10, 259, 220, 28),
    // giving 30 × 220 = 6600 pixels.
    std::vector<uint16_t> box;
    for (int y = 257; y < 287; ++y)
      for (int x = 10; x < 230; ++x) box.push_back(screen->at(x, y));
    return box;
  }
};

TEST_F(AchievementScreens, CategoryFramesFollowTheSelectionAndTicksShowCompletion) {
  // Bits 20 to 29 are all ten ids of category 2. Bits 0 to 2 are three of category 0's ten, so
  // 3/10 gives 30 %. Category 1 has none.
  careerSetUp(*game).achievementMask = 0x3FFu << 20 | 0x7u;  // category 2 complete, 0 at 30 %
  enter(k_stateAchievementMenu);
  EXPECT_EQ(game->getState(), k_stateAchievementMenu);
  EXPECT_EQ(game->menu.selection, -1);
  EXPECT_EQ(game->notices.percent[0], 30);
  EXPECT_EQ(game->notices.percent[2], 100);
  auto frames = [&] {
    std::vector<int> f;
    for (int c = 0; c < 3; ++c) f.push_back(word(k_ifAchievementMenu, k_elCategoryFrame0 + c, F::kSpriteFrame));
    return f;
  };
  // The frame reads as selected plus twice complete. Category 0 selected gives 1, category 1 gives
  // 0 and category 2 complete gives 2. Later, {0, 0, 3} is category 2 both selected and complete.
  EXPECT_EQ(frames(), (std::vector<int>{1, 0, 2}));
  // Tick anim 1 appears only on the complete category; 30 % still shows anim 0.
  EXPECT_EQ(word(k_ifAchievementMenu, k_elCategoryTick0, F::kSpriteAnim), 0);
  EXPECT_EQ(word(k_ifAchievementMenu, k_elCategoryTick0 + 1, F::kSpriteAnim), 0);
  EXPECT_EQ(word(k_ifAchievementMenu, k_elCategoryTick0 + 2, F::kSpriteAnim), 1);
  // Moving the cursor moves the highlight and stays on the screen.
  press({kDown});
  game->updateCurrentState();
  press({kDown});
  game->updateCurrentState();
  EXPECT_EQ(game->achievementScreens.selectedCategory, 1);
  EXPECT_EQ(frames(), (std::vector<int>{0, 1, 2}));
  press({kDown});
  game->updateCurrentState();
  EXPECT_EQ(frames(), (std::vector<int>{0, 0, 3}));
  EXPECT_EQ(game->getState(), k_stateAchievementMenu);
  // A pen away from the rows leaves the highlight where it was.
  game->pointerX = 5;
  game->pointerY = 250;
  frame();
  game->pointerX = game->pointerY = -1;
  EXPECT_EQ(game->menu.selection, -1);
  EXPECT_EQ(game->achievementScreens.selectedCategory, 2);
  // Choosing opens the list of that category; back goes to the pub.
  tap(120, 135);
  frame();  // the select sent by the tap
  EXPECT_EQ(game->getState(), k_stateAchievementList);
  EXPECT_EQ(game->achievementScreens.selectedCategory, 1);
  enter(k_stateAchievementMenu);
  press({kBack});
  game->updateCurrentState();
  EXPECT_EQ(game->getState(), k_statePub);
}

// The selected row's percentage uses palette 0 and the others palette 1. The pixel check below
// shows the paint draws "100%" exactly as a lone draw with that parameter does.
TEST_F(AchievementScreens, ThePercentageIsDrawnWithTheSelectionsPalette) {
  careerSetUp(*game).achievementMask = 0x3FFu;
  enter(k_stateAchievementMenu);
  game->paintCurrentState(screen->g());
  EXPECT_EQ(word(k_ifAchievementMenu, k_elCategoryPercent0, F::kTextPalette), 0);  // selected
  EXPECT_EQ(word(k_ifAchievementMenu, k_elCategoryPercent0 + 1, F::kTextPalette), 1);
  // "100%" of category 0 is on the screen where a lone "100%" would be.
  std::vector<uint16_t> shown;
  // The 160 to 219 by 83 to 116 box encloses the percent element at (160, 85, 60, 30) with a
  // margin.
  for (int y = 83; y < 117; ++y)
    for (int x = 160; x < 220; ++x) shown.push_back(screen->at(x, y));
  screen->fill(0);
  setTextParam(*game, 0, 100);
  drawElementText(*game, k_elCategoryPercent0, k_textPercent);
  std::vector<uint16_t> alone;
  for (int y = 83; y < 117; ++y)
    for (int x = 160; x < 220; ++x) alone.push_back(screen->at(x, y));
  EXPECT_EQ(shown, alone);
}

// Category 1 covers ids 10 to 19, so four unlocked makes 40 %. Page one (ids 10 to 14) ticks 10
// and 12 as "x.x..". Page two (15 to 19) ticks 16 and 18 as ".x.x.".
TEST_F(AchievementScreens, ListTicksPagesDescriptionsAndBadge) {
  // Category 1: ids 10, 12, 16, 18 unlocked.
  careerSetUp(*game).achievementMask = (1u << 10) | (1u << 12) | (1u << 16) | (1u << 18);
  game->achievementScreens.selectedCategory = 1;
  enter(k_stateAchievementList);
  EXPECT_EQ(game->menu.selection, 0);
  // listTexts[i] holds the title of id 10 + i for category 1.
  EXPECT_EQ(game->achievementScreens.listTexts[0], static_cast<uint32_t>(k_textAchievementTitle0 + 10));
  EXPECT_EQ(game->achievementScreens.listTexts[9], static_cast<uint32_t>(k_textAchievementTitle0 + 19));
  EXPECT_EQ(game->achievementScreens.listTitle, k_textCategoryTitle0 + 1);
  EXPECT_EQ(word(k_ifAchievementList, k_elListBadge, F::kSpriteVisible), 0);  // 40 %: no badge
  auto ticks = [&] {
    std::string s;
    for (int i = 0; i < 5; ++i) s += word(k_ifAchievementList, k_elListTick0 + i, F::kSpriteAnim) == 1 ? 'x' : '.';
    return s;
  };
  EXPECT_EQ(ticks(), "x.x..");
  // The page button turns to the second page, which keeps showing.
  tap(110, 244);
  EXPECT_EQ(game->menu.firstVisible, 5);
  EXPECT_EQ(game->menu.selection, -1);
  EXPECT_EQ(ticks(), ".x.x.");
  for (int k = 0; k < 3; ++k) frame();
  EXPECT_EQ(game->menu.firstVisible, 5);
  // A row of the second page selects its entry; nothing is chosen.
  tap(120, 150);
  EXPECT_EQ(game->menu.selection, 7);
  EXPECT_EQ(game->getState(), k_stateAchievementList);
  game->paintCurrentState(screen->g());
  const std::vector<uint16_t> described = descriptionBox();
  screen->fill(0);
  drawElementText(*game, k_elListDescription, k_textAchievementDesc0 + 17);
  EXPECT_EQ(described, descriptionBox());
  // On the page button the description gives way to "Change Page".
  game->pointerX = 110;
  game->pointerY = 244;
  frame();
  // While the pen rests on the page button, the selection is -2.
  EXPECT_EQ(game->menu.selection, -2);
  // Clearing before the paint gives both captures the same empty background to compare.
  screen->fill(0);
  game->paintCurrentState(screen->g());
  const std::vector<uint16_t> paged = descriptionBox();
  screen->fill(0);
  drawElementString(*game, k_elListDescription, "Change Page");
  EXPECT_EQ(paged, descriptionBox());
  game->pointerX = game->pointerY = -1;
  // Back to the first page, then back to the categories.
  tap(110, 244);
  EXPECT_EQ(game->menu.firstVisible, 0);
  EXPECT_EQ(ticks(), "x.x..");
  press({kRightSoft});
  game->updateCurrentState();
  EXPECT_EQ(game->getState(), k_stateAchievementMenu);
}

TEST_F(AchievementScreens, ACompleteCategoryShowsItsBadge) {
  // All of category 2 is unlocked, so entering its list shows the badge drawn from that category's
  // badge bank.
  careerSetUp(*game).achievementMask = 0x3FFu << 20;
  game->achievementScreens.selectedCategory = 2;
  enter(k_stateAchievementList);
  EXPECT_NE(word(k_ifAchievementList, k_elListBadge, F::kSpriteVisible), 0);
  EXPECT_EQ(word(k_ifAchievementList, k_elListBadge, F::kSpriteBank), k_slotBadge[2]);
  EXPECT_EQ(game->achievementScreens.listTitle, k_textCategoryTitle0 + 2);
}

}  // namespace
