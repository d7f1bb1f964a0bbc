// The built data set holds what the help, tutorial choice and about screens
// read: their elements, rows over their touch rectangles, their texts, help
// pages that fit their box and credits that fit the about width.
#include <cstdlib>
#include <string>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Help.h"
#include "tests/game/interfaces/InterfaceFixture.h"
#include "zul/2d/ASprite.h"

namespace {

// Reads a built data set from the directory in KV_DATA_DIR into a fresh game: interfaces, strings
// and the two fonts.
class HelpData : public InterfaceTest {
 protected:
  void SetUp() override {
    const char* data = std::getenv("KV_DATA_DIR");
    // Skips rather than fails when the variable is unset or the directory lacks interf.bar.
    if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
    InterfaceTest::SetUp();
    // The three bar files are copied into the fixture's own path, where the loads below look for
    // them.
    for (const char* name : {"interf.bar", "text.bar", "i.bar"})
      std::filesystem::copy_file(std::string(data) + "/" + name, path(name));
    // The interfaces come from interf.bar; that bar is unloaded before the strings load and i.bar
    // opens.
    ASSERT_EQ(loadBar(*game, "interf.bar"), 1);
    loadInterfaces(*game);
    unloadBar(*game);
    loadStrings(*game, 0);
    // The game's two fonts, as the start-up loads them.
    ASSERT_EQ(loadBar(*game, "i.bar"), 1);
    // Frees the character map already in place before it is replaced by the copy from i.bar.
    delete[] game->text.charMap;  // the block font's
    game->text.charMap = getBarEntryCopy(*game, k_interfaceEntryCharMap);
    // The entry's byte size divided by 2 gives the count, one two-byte entry for each character.
    game->text.charMapCount = getBarEntrySize(*game, k_interfaceEntryCharMap) / 2;
    for (int f = 0; f < 2; ++f) {
      fonts[f] = makeBank(*game, k_interfaceEntryFont0 + f, k_buildAll, false, true);
      ASSERT_NE(fonts[f], nullptr);
      // Both fonts are given the same map, which stays owned by the game's text state.
      fonts[f]->setCharMap(game->text.charMap);
      game->text.fonts[f] = fonts[f];
    }
    unloadBar(*game);
  }
  void TearDown() override {
    for (ASprite*& f : fonts) {
      // The game's pointers are cleared before each font is deleted, so the game never holds a
      // deleted font.
      if (game && game->text.fonts[0] == f) game->text.fonts[0] = nullptr;
      if (game && game->text.fonts[1] == f) game->text.fonts[1] = nullptr;
      delete f;
      f = nullptr;
    }
    InterfaceTest::TearDown();
  }
  // Returns the string at the stored length, with a negative length clamped to 0 and a null string
  // read as empty.
  std::string text(int id) {
    const char* s = getStringData(*game, id);
    return s ? std::string(s, static_cast<size_t>(std::max(getStringLength(*game, id), 0))) : std::string();
  }
  // Owned by the fixture and deleted in TearDown.
  ASprite* fonts[2] = {};
};

TEST_F(HelpData, ElementsOfTheHelpScreens) {
  struct Need {
    int interface, first, last, type;
  };
  // Each row needs every element from first to last inclusive to exist and to have the given type.
  const Need needs[] = {
      {k_interfaceHelpMenu, k_helpMenuArrowUp, k_helpMenuArrowDown, F::kSprite},
      {k_interfaceHelpMenu, k_helpMenuList, k_helpMenuList + 3, F::kText},
      {k_interfaceHelpMenu, k_helpMenuTitle, k_helpMenuTitle, F::kText},
      {k_interfaceHelpMenu, k_helpMenuBack, k_helpMenuBack, F::kSprite},
      {k_interfaceTutorialChoice, k_tutorialList, k_tutorialList + 3, F::kText},
      {k_interfaceTutorialChoice, k_tutorialTick0, k_tutorialTick0 + 3, F::kSprite},
      {k_interfaceTutorialChoice, k_tutorialArrowUp, k_tutorialArrowUp, F::kSprite},
      {k_interfaceTutorialChoice, k_tutorialTitle, k_tutorialTitle, F::kText},
      {k_interfaceTutorialChoice, k_tutorialArrowDown, k_tutorialBack, F::kSprite},
      {k_interfaceHelpPage, k_helpPageBody, k_helpPageBody, F::kText},
      {k_interfaceHelpPage, k_helpPageArrowUp, k_helpPageArrowDown, F::kSprite},
      {k_interfaceHelpPage, k_helpPageTitle, k_helpPageTitle, F::kText},
      {k_interfaceHelpPage, k_helpPageBack, k_helpPageBack, F::kSprite},
      {k_interfaceAbout, k_aboutTitle, k_aboutTitle, F::kText},
      {k_interfaceAbout, k_aboutArrowUp, k_aboutArrowDown, F::kSprite},
      {k_interfaceAbout, k_aboutView, k_aboutView, F::kRect},
      {k_interfaceAbout, k_aboutBack, k_aboutBack, F::kSprite},
  };
  for (const Need& n : needs)
    for (int i = n.first; i <= n.last; ++i) {
      const int16_t* e = getInterfaceElement(*game, n.interface, i);
      ASSERT_NE(e, nullptr) << n.interface << " " << i;
      // The type is the element's type word.
      EXPECT_EQ(e[F::kWordType], n.type) << n.interface << " " << i;
    }
  // The tutorial's ticks come from the marks bank.
  for (int i = k_tutorialTick0; i <= k_tutorialTick0 + 3; ++i)
    EXPECT_EQ(getInterfaceElement(*game, k_interfaceTutorialChoice, i)[F::kWordParams + F::kSpriteBank], k_slotMarks)
        << i;
  // Every back button sits on the right soft key.
  for (auto [interface, element] : {std::pair{k_interfaceHelpMenu, k_helpMenuBack},
                                    {k_interfaceTutorialChoice, k_tutorialBack},
                                    {k_interfaceHelpPage, k_helpPageBack},
                                    {k_interfaceAbout, k_aboutBack}}) {
    // Every back button must sit at x 197 and at layout y 338, converted through touchLayoutY.
    EXPECT_EQ(getInterfaceElementX(*game, interface, element), 197) << interface;
    EXPECT_EQ(getInterfaceElementY(*game, interface, element), touchLayoutY(338)) << interface;
  }
}

TEST_F(HelpData, RowsAndArrowsLieOnTheirTouchRectangles) {
  struct Box {
    int interface, element, x, y, w, h;  // the touch rectangle in the 240 x 378 layout
  };
  std::vector<Box> rows;
  // Help menu rows are 50 apart: row i's rectangle starts at y 126 + 50 * i, so row 3 starts at
  // 276.
  for (int i = 0; i < 4; ++i) rows.push_back({k_interfaceHelpMenu, k_helpMenuList + i, 18, 126 + 50 * i, 212, 28});
  for (int i = 0; i < 4; ++i)
    rows.push_back({k_interfaceTutorialChoice, k_tutorialList + i, 46, 129 + 50 * i, 178, 29});
  for (const Box& r : rows) {
    SCOPED_TRACE(testing::Message() << "interface " << r.interface << " element " << r.element);
    const int x = getInterfaceElementX(*game, r.interface, r.element),
              y = getInterfaceElementY(*game, r.interface, r.element);
    // The rectangle's y is in the touch layout and is converted to element coordinates before
    // comparing.
    const int top = touchLayoutY(r.y);
    // An element covers its rectangle: it starts at or left of and above the rectangle, and its
    // width and height reach past the rectangle's right and bottom edges.
    EXPECT_LE(x, r.x);
    EXPECT_GE(x + getInterfaceElementWidth(*game, r.interface, r.element), r.x + r.w);
    EXPECT_LE(y, top);
    EXPECT_GE(y + getInterfaceElementHeight(*game, r.interface, r.element), top + r.h);
  }
  // Arrows (centred sprites) inside their hold rectangles.
  const Box arrows[] = {{k_interfaceHelpPage, k_helpPageArrowUp, 103, 72, 40, 40},
                        {k_interfaceHelpPage, k_helpPageArrowDown, 103, 299, 40, 40},
                        {k_interfaceAbout, k_aboutArrowUp, 98, 60, 50, 40},
                        {k_interfaceAbout, k_aboutArrowDown, 98, 300, 40, 40},
                        {k_interfaceTutorialChoice, k_tutorialArrowUp, 100, 102, 40, 22},
                        {k_interfaceTutorialChoice, k_tutorialArrowDown, 100, 316, 40, 18}};
  for (const Box& a : arrows) {
    SCOPED_TRACE(testing::Message() << "interface " << a.interface << " element " << a.element);
    const int x = getInterfaceElementX(*game, a.interface, a.element),
              y = getInterfaceElementY(*game, a.interface, a.element);
    // An arrow's position is its centre, so it only needs to lie inside its rectangle, and the
    // edges count.
    EXPECT_GE(x, a.x);
    EXPECT_LE(x, a.x + a.w);
    EXPECT_GE(y, touchLayoutY(a.y));
    EXPECT_LE(y, touchLayoutY(a.y) + a.h);
  }
  // The credits' view lies between the two arrows.
  EXPECT_GT(getInterfaceElementY(*game, k_interfaceAbout, k_aboutView), touchLayoutY(60));
  EXPECT_LE(getInterfaceElementY(*game, k_interfaceAbout, k_aboutView) +
                getInterfaceElementHeight(*game, k_interfaceAbout, k_aboutView),
            touchLayoutY(300));
}

TEST_F(HelpData, TextsOfTheHelpScreens) {
  std::vector<int> ids = {k_textAbout,         k_textHelpTitle,    k_textHelpTutorial, k_textTutorialTitle,
                          k_textHelpMoneyBody, k_textCreditsFirst, k_textVersion};
  // The ranges run between ids, so every text between the named ends must have a length above 0.
  for (int id = k_textRuleSet0; id <= k_textRuleSet0 + 2; ++id) ids.push_back(id);
  for (int id = k_textHelpControlsBody; id <= k_textRulesTitle0 + 5; ++id) ids.push_back(id);
  for (int id = k_textHelpControls; id <= k_textLesson0 + 4; ++id) ids.push_back(id);
  for (int id : ids) EXPECT_GT(getStringLength(*game, id), 0) << id;
  // The version text ends in a space, which the displayed version follows.
  EXPECT_EQ(text(k_textVersion), "Version ");
  EXPECT_EQ(text(k_textCreditsFirst), "Korvane");
  const std::string money = text(k_textHelpMoneyBody);
  size_t tags = 0;
  // Counts each "%t" and resumes the search just past it, so overlapping text is never counted
  // twice.
  for (size_t at = money.find("%t"); at != std::string::npos; at = money.find("%t", at + 2)) ++tags;
  EXPECT_EQ(tags, 4u);
  // A body with its own "%n" would take more numbers than the four tags provide.
  EXPECT_EQ(money.find("%n"), std::string::npos) << "the numbers come with the tags";
}

// Each page of a help text is one "%j" part: none overflows its box.
TEST_F(HelpData, HelpPagesFitTheBodyBox) {
  selectInterface(*game, k_interfaceHelpPage);
  for (int id : {k_textHelpControlsBody, k_textRulesTitle0 + 1, k_textRulesTitle0 + 3, k_textRulesTitle0 + 5}) {
    const std::string t = text(id);
    int parts = 1;
    // Pages are the "%j" separators plus one: a text with two "%j" must draw as 3 pages.
    for (size_t at = t.find("%j"); at != std::string::npos; at = t.find("%j", at + 2)) ++parts;
    // The layout cache key is cleared before each text, so each id is laid out afresh.
    game->text.layout.cacheKey = 0;
    EXPECT_EQ(drawElementWrappedText(*game, k_helpPageBody, id), parts) << id;
  }
  game->help.subject = k_textHelpMoney;
  // The money text is built with its tags filled into help.filled, and that filled text is what is
  // measured.
  buildHelpMoneyText(*game);
  const std::string filled(game->help.filled, static_cast<size_t>(game->help.filledLength));
  int parts = 1;
  for (size_t at = filled.find("%j"); at != std::string::npos; at = filled.find("%j", at + 2)) ++parts;
  const int16_t* body = getInterfaceElement(*game, -1, k_helpPageBody);
  // Lays out the filled text with the body element's own font, width and height; the page count it
  // returns must equal the parts.
  EXPECT_EQ(layoutText(*game, game->text.fonts, game->help.filled, 0, game->help.filledLength,
                       body[F::kWordParams + F::kTextFont], body[F::kWordParams + F::kTextWidth],
                       body[F::kWordParams + F::kTextHeight]),
            parts);
}

// Messages, dialogs and copies hold 499 bytes of a text; the help bodies
// and the credits, which the help page and the about screen draw straight
// from the table, are the only texts allowed to be longer.
TEST_F(HelpData, OnlyTextsDrawnFromTheTableAreLongerThanACopy) {
  for (int id = 0; id < game->text.strings.count; ++id) {
    // Texts of 499 bytes or fewer fit a copy and need no further checks.
    if (getStringLength(*game, id) <= 499) continue;
    // Rules bodies are the odd offsets 1, 3 and 5 after rulesTitle0; rulesTitle0 + 4, for example,
    // is a title.
    const bool rulesBody = id > k_textRulesTitle0 && id <= k_textRulesTitle0 + 5 && (id - k_textRulesTitle0) % 2 == 1;
    const bool helpBody = id == k_textHelpControlsBody || rulesBody;
    const bool credit = id >= k_textCreditsFirst && id <= k_textCreditsLast;
    EXPECT_TRUE(helpBody || credit) << id << ": " << getStringLength(*game, id) << " bytes";
  }
  // Drawn page by page, the longest help text reaches its last word.
  selectInterface(*game, k_interfaceHelpPage);
  game->text.layout.cacheKey = 0;
  const int pages = drawElementWrappedText(*game, k_helpPageBody, k_textHelpControlsBody);
  ASSERT_GT(pages, 1);
  // The page entry after the last page starts at the text's length, so the final page ends at the
  // text's end.
  EXPECT_EQ(game->text.layout.pages[pages].start, getStringLength(*game, k_textHelpControlsBody));
}

TEST_F(HelpData, EveryCreditFitsTheAboutWidth) {
  int written = 0;
  for (int id = k_textCreditsFirst; id <= k_textCreditsLast; ++id) {
    const std::string t = text(id);
    // Empty credit ids are skipped and do not count toward the total.
    if (t.empty()) continue;
    ++written;
    EXPECT_EQ(t.find('%'), std::string::npos) << id << ": no markup in the credits";
    resetLayout(*game, game->text.fonts, 0);
    // A height of 30000 makes any page break come from width alone, so a credit wrapping within
    // 220 pixels still gives one page.
    layoutTextLines(*game, game->text.fonts, t.c_str(), 0, static_cast<int32_t>(t.size()), 220, 30000,
                    TextLayoutData::kMaxPages - 1);
    ASSERT_EQ(game->text.layout.pageCount, 1) << id;
    EXPECT_LE(game->text.layout.pages[0].widest, 220) << id;
    EXPECT_LT(game->text.layout.lineCount, TextLayoutData::kMaxLines) << id;
  }
  // More than 20 nonempty credits must be measured, so an empty or missing table cannot pass by
  // default.
  EXPECT_GT(written, 20);
  // The version line and the product name fit too.
  EXPECT_LE(getCStringWidth(*game, game->text.fonts[0], "Version 1.0.5"), 220);
}

}  // namespace
