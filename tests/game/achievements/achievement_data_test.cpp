// The built data set holds every interface element, bank frame, animation
// and text the achievement code uses, of the kind the code treats it as.
#include <cstdlib>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "tests/game/interfaces/InterfaceFixture.h"

namespace {

// Runs on the built data set: the real interfaces, and sprites built from six slots of menu.bar,
// so each check reads what the game would load.
class AchievementData : public InterfaceTest {
 protected:
  // Skips unless KV_DATA_DIR holds interf.bar, then copies the three bars into the test's folder.
  // Each bar is unloaded before the next is loaded: interf.bar only feeds the interface table, and
  // menu.bar's entries are read while it is loaded.
  void SetUp() override {
    const char* data = std::getenv("KV_DATA_DIR");
    if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
    InterfaceTest::SetUp();
    dataDir = data;
    for (const char* name : {"interf.bar", "menu.bar", "text.bar"})
      std::filesystem::copy_file(dataDir + "/" + name, path(name));
    // A load that does not return 1 stops the set-up here, before any interface or sprite is read.
    ASSERT_EQ(loadBar(*game, "interf.bar"), 1);
    loadInterfaces(*game);
    unloadBar(*game);
    ASSERT_EQ(loadBar(*game, "menu.bar"), 1);
    // Only these six slots get a sprite; the other entries of menu stay null, which the bank check
    // in FramesAndAnimationsOfTheBanks asserts against. Each slot must be below 13.
    for (int slot : {k_slotUi, k_slotMarks, k_slotCategoryFrames, k_slotBadge[0], k_slotBadge[2], k_slotNotices}) {
      menu[slot] = std::make_unique<ASprite>();
      const int32_t offset = getBarEntryOffset(*game, slot), size = getBarEntrySize(*game, slot);
      ASSERT_GT(size, 0) << slot;
      // The sprite is read from the loaded bar's bytes at the entry's offset and size; an empty
      // entry has already failed above.
      ASSERT_TRUE(menu[slot]->load(game->files.bar.data, static_cast<uint32_t>(offset), static_cast<uint32_t>(size)));
    }
    unloadBar(*game);
  }
  // May return null for an element the interface lacks; ElementsOfTheirKinds asserts it is not.
  const int16_t* element(int id, int i) { return getInterfaceElement(*game, id, i); }

  std::string dataDir;
  std::unique_ptr<ASprite> menu[13];
};

// Each Need names an inclusive range of element ids in one interface that must all be of one kind.
TEST_F(AchievementData, ElementsOfTheirKinds) {
  struct Need {
    int id, first, last, type;
  };
  const Need needs[] = {
      {k_ifAchievementMenu, k_elCategoryPercent0, k_elCategoryRow0 + 2, F::kText},
      {k_ifAchievementMenu, k_elCategoryTick0, k_elCategoryFrame0 + 2, F::kSprite},
      {k_ifAchievementMenu, k_elCategoryTitle, k_elCategoryTitle, F::kText},
      {k_ifAchievementMenu, k_elAchievementBack, k_elAchievementBack, F::kSprite},
      {k_ifAchievementList, k_elListDescription, k_elListRow0 + 4, F::kText},
      {k_ifAchievementList, k_elListTick0, k_elListBadge, F::kSprite},
      {k_ifAchievementList, k_elListTitle, k_elListTitle, F::kText},
      {k_ifAchievementList, k_elAchievementBack, k_elAchievementBack, F::kSprite},
      {k_ifAchievementNotices, k_elNoticeSlot0, k_elNoticeSlot0 + 4, F::kSprite},
      {k_ifAchievementNotices, k_elNoticeLine0, k_elNoticeTitle0 + 8, F::kText},
      {k_ifCompletionNotice, k_elCompletionBlink, k_elCompletionLine, F::kText},
      {k_ifCompletionNotice, k_elCompletionCategory, k_elCompletionCategory, F::kText},
      {k_ifCompletionNotice, k_elCompletionBadge, k_elCompletionBadge, F::kSprite},
  };
  for (const Need& n : needs)
    for (int i = n.first; i <= n.last; ++i) {
      const int16_t* e = element(n.id, i);
      ASSERT_NE(e, nullptr) << n.id << " " << i;
      // Besides the type word, the element must carry at least as many parameters as the reader
      // reads for that type, so reading them stays inside the element's data.
      EXPECT_EQ(e[F::kWordType], n.type) << n.id << " " << i;
      EXPECT_GE(getElementParamCount(*game, n.id, i), F::paramsRead(n.type)) << n.id << " " << i;
    }
  // The banks each element is given.
  struct Bank {
    int id, element, bank;
  };
  const Bank given[] = {{k_ifAchievementMenu, k_elCategoryTick0, k_slotMarks},
                        {k_ifAchievementMenu, k_elCategoryFrame0, k_slotCategoryFrames},
                        {k_ifAchievementMenu, k_elAchievementBack, k_slotUi},
                        {k_ifAchievementList, k_elListTick0, k_slotMarks},
                        {k_ifAchievementList, k_elListBadge, k_slotBadge[0]},
                        {k_ifAchievementList, k_elAchievementBack, k_slotUi},
                        {k_ifAchievementNotices, k_elNoticeSlot0, k_slotNotices},
                        {k_ifCompletionNotice, k_elCompletionBadge, k_slotBadge[0]}};
  // The element's bank parameter must be the slot named for it.
  for (const Bank& b : given) EXPECT_EQ(element(b.id, b.element)[F::kWordParams + F::kSpriteBank], b.bank);
  // The notice plates start hidden and far enough left to slide home in ten frames.
  for (int s = 0; s < 5; ++s) {
    const int plate = k_elNoticeSlot0 + s;
    EXPECT_EQ(element(k_ifAchievementNotices, plate)[F::kWordParams + F::kSpriteVisible], 0) << s;
    // The plate must start at x 40 or more (240 - 10 * 20).
    EXPECT_GE(getInterfaceElementX(*game, k_ifAchievementNotices, plate), 240 - 10 * 20) << s;
    // Each notice line sits 33 pixels right of its plate.
    EXPECT_EQ(getInterfaceElementX(*game, k_ifAchievementNotices, k_elNoticeLine0 + 2 * s),
              getInterfaceElementX(*game, k_ifAchievementNotices, plate) + 33)
        << s;
  }
}

// Every sprite of the two notice interfaces must take its bank from a slot in kept, except the
// completion badge and the completion notice's hidden sprites.
TEST_F(AchievementData, OverAMatchOnlyKeptBanks) {
  // Slots kept while a match loads; 8 and 9 move, and the badge is taken from where they went.
  const std::vector<int> kept = {0, 1, 2, 3, 6, 10, 12, 24, 28};
  for (int id : {k_ifAchievementNotices, k_ifCompletionNotice})
    for (int i = 0; i < getInterfaceElementCount(*game, id); ++i) {
      const int16_t* e = element(id, i);
      if (e[F::kWordType] != F::kSprite || (id == k_ifCompletionNotice && i == k_elCompletionBadge)) continue;
      if (e[F::kWordParams + F::kSpriteVisible] == 0 && id == k_ifCompletionNotice) continue;  // padding
      EXPECT_NE(std::find(kept.begin(), kept.end(), e[F::kWordParams + F::kSpriteBank]), kept.end()) << id << " " << i;
    }
}

TEST_F(AchievementData, FramesAndAnimationsOfTheBanks) {
  EXPECT_GE(menu[k_slotCategoryFrames]->frameCount, 5);  // category cards 0-3, page button 4
  EXPECT_GE(menu[k_slotNotices]->frameCount, 3);         // badge, notice plate, completion panel
  EXPECT_GE(menu[k_slotBadge[0]]->frameCount, 1);
  EXPECT_GE(menu[k_slotBadge[2]]->frameCount, 1);
  EXPECT_GT(menu[k_slotMarks]->animCount, k_marksAnimTickOn);  // tick boxes off / on
  EXPECT_GT(menu[k_slotUi]->frameCount, k_uiFrameBack);        // back 14 / 17, main button 15
  // Every sprite element's own frame or animation is in its bank.
  for (int id : {k_ifAchievementMenu, k_ifAchievementList, k_ifAchievementNotices, k_ifCompletionNotice})
    for (int i = 0; i < getInterfaceElementCount(*game, id); ++i) {
      const int16_t* e = element(id, i);
      // Bank 0 is skipped; any other bank must be one of the six built in set-up.
      if (e[F::kWordType] != F::kSprite || e[F::kWordParams + F::kSpriteBank] == 0) continue;
      const ASprite* bank = menu[e[F::kWordParams + F::kSpriteBank]].get();
      ASSERT_NE(bank, nullptr) << id << " " << i;
      const int anim = e[F::kWordParams + F::kSpriteAnim];
      // A non-negative animation is checked, with its play-mode bits cleared, against the bank's
      // animations; otherwise the element's frame is checked against its frames.
      if (anim >= 0)
        EXPECT_LT(anim & ~F::kPlayModeBits, bank->animCount) << id << " " << i;
      else
        EXPECT_LT(e[F::kWordParams + F::kSpriteFrame], bank->frameCount) << id << " " << i;
    }
}

// Each row element must reach from no more than 2 pixels below its touch row's top to no more than
// 2 above its bottom. For the second category row: layout top 101 + 50 * 1 = 151, so y <=
// touchLayoutY(151) + 2 and y + h >= touchLayoutY(151) + 28.
TEST_F(AchievementData, RowsLieOnTheirTouchRows) {
  struct Rows {
    int id, first, n, layoutTop, step, height;
  };
  // 250: layout rows 101, 151, 201 (30 high); 260: 97 + 35 i (20 high).
  const Rows rows[] = {{k_ifAchievementMenu, k_elCategoryRow0, 3, 101, 50, 30},
                       {k_ifAchievementList, k_elListRow0, 5, 97, 35, 20}};
  for (const Rows& r : rows)
    for (int k = 0; k < r.n; ++k) {
      const int top = touchLayoutY(r.layoutTop + r.step * k);
      const int y = getInterfaceElementY(*game, r.id, r.first + k),
                h = getInterfaceElementHeight(*game, r.id, r.first + k);
      EXPECT_LE(y, top + 2) << r.id << " " << k;
      EXPECT_GE(y + h, top + r.height - 2) << r.id << " " << k;
    }
  // The page button art covers its touch rectangle (82, 275, 66, 25).
  const int16_t* page = element(k_ifAchievementList, k_elListPageButton);
  // The page button's art starts at the touch rectangle's corner, x 82 and the mapped y of 275.
  EXPECT_EQ(page[F::kWordX], 82);
  EXPECT_EQ(page[F::kWordY], touchLayoutY(275));
}

TEST_F(AchievementData, Texts) {
  loadStrings(*game, 0);
  std::vector<int> ids = {k_textAchievementsTitle, k_textPercent, k_textNoticeLine, k_textCompletionBlink,
                          k_textCompletionLine};
  // The loop takes the category names through the third category title as one run of ids, every id
  // between them included.
  for (int id = k_textCategoryName0; id <= k_textCategoryTitle0 + 2; ++id) ids.push_back(id);
  // Likewise every id from the first achievement title to the last description.
  for (int id = k_textAchievementTitle0; id < k_textAchievementDesc0 + k_achievementCount; ++id) ids.push_back(id);
  // Each text must be non-empty once the strings are loaded.
  for (int id : ids) EXPECT_GT(getStringLength(*game, id), 0) << id;
}

}  // namespace
