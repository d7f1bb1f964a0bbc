// The built data set holds what the front end reads: its interface elements
// of the right types, rows over their touch rectangles, its texts and the
// frames and animations of its sprite banks.
#include <cstdlib>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "tests/game/interfaces/InterfaceFixture.h"

namespace {

// Skips without a built data set. Otherwise it copies interf.bar, text.bar and menu.bar into the
// test's folder, reads the interfaces out of interf.bar and loads the strings, so every test
// starts with the built interfaces and texts.
class FrontEndData : public InterfaceTest {
 protected:
  void SetUp() override {
    const char* data = std::getenv("KV_DATA_DIR");
    // The skip comes before InterfaceTest::SetUp, so nothing is set up for a run without
    // KV_DATA_DIR or without interf.bar in it.
    if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
    InterfaceTest::SetUp();
    dataDir = data;
    // loadBar is given bare file names, so the bars are first copied to path(name) in the test's
    // folder.
    for (const char* name : {"interf.bar", "text.bar", "menu.bar"})
      std::filesystem::copy_file(dataDir + "/" + name, path(name));
    // 1 is the loaded result; the interfaces are read from this bar, and the bar is unloaded again
    // before loadStrings.
    ASSERT_EQ(loadBar(*game, "interf.bar"), 1);
    loadInterfaces(*game);
    unloadBar(*game);
    loadStrings(*game, 0);
  }
  // Bank entry of menu.bar.
  std::unique_ptr<ASprite> menuBank(int32_t entry) {
    // Loads menu.bar on each call and unloads it before returning. It gives nullptr when the bar
    // does not load, when the entry's size is 0 or less, or when the bank rejects the bytes.
    auto bank = std::make_unique<ASprite>();
    if (loadBar(*game, "menu.bar") != 1) return nullptr;
    const int32_t offset = getBarEntryOffset(*game, entry), size = getBarEntrySize(*game, entry);
    const bool ok =
        size > 0 && bank->load(game->files.bar.data, static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
    unloadBar(*game);
    return ok ? std::move(bank) : nullptr;
  }
  std::string dataDir;
};

TEST_F(FrontEndData, ElementsOfTheFrontEndScreens) {
  struct Need {
    int interface, first, last, type;
  };
  // Each need names an inclusive range of element ids of one interface, all of which must have one
  // type. {k_mainMenuList, k_mainMenuList + 6} checks seven rows, and a range such as
  // k_questionBody to k_questionList + 1 checks every id in between.
  const Need needs[] = {
      {k_interfaceSoundQuestion, k_soundQuestionList, k_soundQuestionList + 1, F::kText},
      {k_interfaceSoundQuestion, k_soundQuestionPrompt, k_soundQuestionPrompt, F::kText},
      {k_interfaceSoundQuestion, k_soundQuestionNote, k_soundQuestionNote, F::kText},
      {k_interfaceTitle, k_titlePrompt, k_titlePrompt, F::kText},
      {k_interfaceTitle, k_titleNote, k_titleNote, F::kText},
      {k_interfaceMainMenu, k_mainMenuList, k_mainMenuList + 6, F::kText},
      {k_interfaceMainMenu, k_mainMenuHeader, k_mainMenuHeader, F::kSprite},
      {k_interfaceMainMenu, k_mainMenuArrowDown, k_mainMenuArrowUp, F::kSprite},
      {k_interfaceMainMenu, k_mainMenuMarker, k_mainMenuMarker, F::kSprite},
      {k_interfaceQuestion, k_questionBody, k_questionList + 1, F::kText},
      {k_interfaceQuestion, k_questionTitle, k_questionTitle, F::kText},
      {k_interfaceQuestion, k_questionNoteBox, k_questionNoteBox + 2, F::kSprite},
      {k_interfaceQuestion, k_questionNote, k_questionNote, F::kText},
      {k_interfaceQuestion, k_questionItemMarks, k_questionItemMarks + 2, F::kSprite},
      {k_interfaceQuestion, k_questionRatingBars, k_questionCategories + 2, F::kText},
      {k_interfaceOptions, k_optionsArrowUp, k_optionsArrowDown, F::kSprite},
      {k_interfaceOptions, k_optionsList, k_optionsList + 4, F::kText},
      {k_interfaceOptions, k_optionsTitle, k_optionsTitle, F::kText},
      {k_interfaceOptions, k_optionsBack, k_optionsBack, F::kSprite},
  };
  for (const Need& n : needs)
    for (int i = n.first; i <= n.last; ++i) {
      const int16_t* e = getInterfaceElement(*game, n.interface, i);
      // A missing element stops the test here, before its type word is read.
      ASSERT_NE(e, nullptr) << n.interface << " " << i;
      EXPECT_EQ(e[F::kWordType], n.type) << n.interface << " " << i;
    }
  // Main-menu rows glow: a font above 0. The marker stands on the chosen row.
  for (int i = k_mainMenuList; i <= k_mainMenuList + 6; ++i)
    EXPECT_GT(getInterfaceElementFont(*game, k_interfaceMainMenu, i), 0) << i;
  EXPECT_EQ(getInterfaceElement(*game, k_interfaceMainMenu, k_mainMenuMarker)[F::kWordParams + F::kSpriteBank],
            k_slotMarks);
  // The marker's top must lie within the chosen row: from the row's y down to y plus its height,
  // both ends included.
  const int32_t rowTop = getInterfaceElementY(*game, k_interfaceMainMenu, k_mainMenuChosenRow);
  EXPECT_GE(getInterfaceElementY(*game, k_interfaceMainMenu, k_mainMenuMarker), rowTop);
  EXPECT_LE(getInterfaceElementY(*game, k_interfaceMainMenu, k_mainMenuMarker),
            rowTop + getInterfaceElementHeight(*game, k_interfaceMainMenu, k_mainMenuChosenRow));
  // The title has no panel; the main menu, the question and the options
  // plain panels with a veil.
  auto panel = [&](int id) -> const int16_t* {
    // Returns the first element of the interface whose type is a panel, or nullptr when there is
    // none.
    for (int i = 0; i < getInterfaceElementCount(*game, id); ++i) {
      const int16_t* e = getInterfaceElement(*game, id, i);
      if (e[F::kWordType] == F::kPanel) return e;
    }
    return nullptr;
  };
  EXPECT_EQ(panel(k_interfaceTitle), nullptr);
  for (int id : {k_interfaceMainMenu, k_interfaceQuestion, k_interfaceOptions}) {
    ASSERT_NE(panel(id), nullptr) << id;
    // Each of the three interfaces needs a panel whose plain flag is set and whose shade is above
    // 0.
    EXPECT_NE(panel(id)[F::kWordParams + F::kPanelPlain], 0) << id;
    EXPECT_GT(panel(id)[F::kWordParams + F::kPanelShade], 0) << id;
  }
}

TEST_F(FrontEndData, RowBoxesCoverTheirTouchRectangles) {
  struct Row {
    // y is given in the 240 x 378 layout and goes through touchLayoutY before it is compared; x is
    // compared as it stands.
    int interface, element, x, y, w, h;  // the touch rectangle in the 240 x 378 layout
  };
  // The question's rows end 8 px short of their rectangles' right side: they
  // stay inside the question's plate.
  std::vector<Row> rows = {{k_interfaceSoundQuestion, k_soundQuestionList, 86, 137, 65, 40},
                           {k_interfaceSoundQuestion, k_soundQuestionList + 1, 86, 186, 65, 40},
                           {k_interfaceQuestion, k_questionList, 18, 150, 204, 40},
                           {k_interfaceQuestion, k_questionList + 1, 18, 202, 204, 40}};
  // Seven main-menu rows, 40 apart: rectangles at y 49, 89 and on to 289, each 24 high.
  for (int i = 0; i < 7; ++i) rows.push_back({k_interfaceMainMenu, k_mainMenuList + i, 18, 49 + 40 * i, 212, 24});
  // Four option rows, 50 apart: y 126, 176, 226 and 276, each 28 high.
  for (int i = 0; i < 4; ++i) rows.push_back({k_interfaceOptions, k_optionsList + i, 18, 126 + 50 * i, 212, 28});
  for (const Row& r : rows) {
    const int x = getInterfaceElementX(*game, r.interface, r.element),
              y = getInterfaceElementY(*game, r.interface, r.element);
    const int w = getInterfaceElementWidth(*game, r.interface, r.element);
    const int h = getInterfaceElementHeight(*game, r.interface, r.element);
    const int top = touchLayoutY(r.y);
    SCOPED_TRACE(testing::Message() << "interface " << r.interface << " element " << r.element);
    // The element's box must contain the rectangle on all four sides. For the first sound row, x
    // must be at most 86 and x + w at least 151.
    EXPECT_LE(x, r.x);
    EXPECT_GE(x + w, r.x + r.w);
    EXPECT_LE(y, top);
    EXPECT_GE(y + h, top + r.h);
  }
  // Back button of the options on the right soft key (197, 286 .. 240, 320).
  std::unique_ptr<ASprite> ui = menuBank(k_slotUi);
  ASSERT_TRUE(ui);
  const int16_t* backKey = getInterfaceElement(*game, k_interfaceOptions, k_optionsBack);
  // x 197 leaves 240 - 197 = 43 columns to the screen's edge, which is the least width each back
  // frame below must have.
  EXPECT_EQ(backKey[F::kWordX], 197);
  EXPECT_EQ(backKey[F::kWordY], touchLayoutY(338));
  for (int frame : {k_uiFrameBack, k_uiFrameBackPressed}) {
    EXPECT_GE(ui->getFrameWidth(frame), 43) << frame;
    // 320 - 286 = 34 rows, the soft key's height.
    EXPECT_GE(ui->getFrameHeight(frame), 320 - 286) << frame;
  }
}

TEST_F(FrontEndData, TextsOfTheFrontEnd) {
  const int ids[] = {k_textQuestionBody,
                     k_textOptionSound,
                     k_textOptionAimingGuide,
                     k_textOptionSkipShots,
                     k_textYes,
                     k_textNo,
                     k_textTouchPrompt,
                     k_textQuickMatch,
                     k_textCareer,
                     k_textSingleMatch,
                     k_textOptions,
                     k_textHelp,
                     k_textAbout,
                     k_textExit,
                     k_textSoundPrompt,
                     k_textResetAll,
                     k_textOn,
                     k_textOff,
                     k_textSoundNote,
                     k_textOptionsHelp,
                     k_textTitleNote,
                     k_textTutorialTitle,
                     k_textShopTitle,
                     k_textQuitMatchTitle,
                     k_textBuyQuestion,
                     k_textEquipQuestion,
                     k_textBuyBody,
                     k_textRestartMatch,
                     k_textShopCategory0,
                     k_textShopCategory0 + 1,
                     k_textShopCategory0 + 2,
                     k_textMoney,
                     k_textDemoTitle,
                     k_textDemoQuestion,
                     k_textTutorialOffer,
                     k_textPushOutTitle,
                     k_textPushOutOffer,
                     k_textPushOutPlay,
                     k_textSkipShotsTitle,
                     k_textSkipShotsQuestion,
                     k_textSkipShotsNote,
                     k_textTournamentNote,
                     k_textQuitTournament};
  for (int id : ids) EXPECT_GT(getStringLength(*game, id), 0) << id;
  // The buying body holds the item's name and the price; the money format a number.
  const std::string buy(getStringData(*game, k_textBuyBody),
                        static_cast<size_t>(getStringLength(*game, k_textBuyBody)));
  EXPECT_NE(buy.find("%t"), std::string::npos);
  // The second search starts two characters past the first %t, so it can only find a second
  // placeholder, not the first one again.
  EXPECT_NE(buy.find("%t", buy.find("%t") + 2), std::string::npos);
  const std::string money(getStringData(*game, k_textMoney), static_cast<size_t>(getStringLength(*game, k_textMoney)));
  EXPECT_NE(money.find("%n"), std::string::npos);
}

TEST_F(FrontEndData, BanksOfTheFrontEnd) {
  std::unique_ptr<ASprite> background = menuBank(k_slotBackground), title = menuBank(k_slotTitle);
  std::unique_ptr<ASprite> ui = menuBank(k_slotUi), marks = menuBank(k_slotMarks);
  ASSERT_TRUE(background && title && ui && marks);
  // The background and the title are whole screens: frame 0 of each must be 240 x 320.
  for (ASprite* picture : {background.get(), title.get()}) {
    EXPECT_EQ(picture->getFrameWidth(0), 240);
    EXPECT_EQ(picture->getFrameHeight(0), 320);
  }
  // The counts are lower bounds, so a bank with more frames or animations still passes.
  EXPECT_GE(ui->frameCount, k_uiFrameCount);
  EXPECT_GE(ui->animCount, k_uiAnimCount);
  for (int f : {k_uiFrameNewBadge, k_uiFrameBackPressed, k_uiFrameButton, k_uiFrameButtonPressed, k_uiFrameBack})
    EXPECT_GT(ui->getFrameWidth(f), 0) << f;
  // Every animation id from k_uiAnimArrowUp to k_uiAnimArrowRight + k_uiAnimArrowHeld, both ends
  // included, must have at least one frame.
  for (int a = k_uiAnimArrowUp; a <= k_uiAnimArrowRight + k_uiAnimArrowHeld; ++a)
    EXPECT_GT(ui->getAnimFrameCount(a), 0) << a;
  EXPECT_GT(marks->getFrameWidth(k_marksFrameMarker), 0);
  EXPECT_GT(marks->getAnimFrameCount(k_marksAnimTickOff), 0);
  EXPECT_GT(marks->getAnimFrameCount(k_marksAnimTickOn), 0);
}

// Text is drawn over the screens' backgrounds: a glyph leaves the pixels
// around its strokes alone, in every palette.
TEST_F(FrontEndData, PanelsOverTheMatchAndNoticesStandOnOnePlate) {
  // These are the four plate frames of the ui bank; each interface below must use exactly one of
  // them.
  const int plates[] = {k_uiFramePlate, k_uiFramePlateLow, k_uiFramePlateMenu, k_uiFramePlateTall};
  // The menus and screens over a match, the match start's panels and the
  // stake's notice.
  for (int id : {k_interfaceIGM, k_interfaceCheatMenu, k_ifBet, k_ifCoinToss, k_ifBreakChoice, k_ifStakeNotice,
                 k_interfaceMatchResult, k_interfaceRetry, k_interfaceChallengeUnlocked, k_interfaceCharacterUnlocked,
                 k_interfacePostMatch, k_interfaceContinue}) {
    // Counts the ui-bank sprite elements whose frame is one of the plates. Other sprites and other
    // element types are passed over once the kRect check has run.
    int found = 0;
    for (int i = 0; i < getInterfaceElementCount(*game, id); ++i) {
      const int16_t* e = getInterfaceElement(*game, id, i);
      // No veil or band lets the table show through.
      EXPECT_NE(e[F::kWordType], F::kRect) << id << " " << i;
      if (e[F::kWordType] != F::kSprite || e[F::kWordParams + F::kSpriteBank] != k_slotUi) continue;
      const int frame = e[F::kWordParams + F::kSpriteFrame];
      if (std::find(std::begin(plates), std::end(plates), frame) == std::end(plates)) continue;
      ++found;
      EXPECT_GE(e[F::kWordX], 0) << id;
      // A plate is 224 wide, so its x must lie from 0 to 16 to keep the plate on the 240-pixel
      // screen.
      EXPECT_LE(e[F::kWordX] + 224, 240) << id;
    }
    EXPECT_EQ(found, 1) << id;
  }
  // Every plate is opaque inside its gold frames: it looks the same over a
  // white and a grey ground (both lighter than the plate, as the blend of an
  // opaque pixel rounds one step towards a darker ground). The bank is built
  // with its alpha, as the game builds it.
  std::unique_ptr<ASprite> ui = menuBank(k_slotUi);
  ASSERT_NE(ui, nullptr);
  ui->usesRgbImages = 1;
  ui->buildCacheImages(0, 0, -1, -1);
  for (int frame : plates) {
    const int w = ui->getFrameWidth(frame), h = ui->getFrameHeight(frame);
    // The inner check below starts 12 pixels inside each edge, so on a 224-wide plate it compares
    // 200 columns.
    EXPECT_EQ(w, 224) << frame;
    std::vector<uint16_t> over[2];
    for (int k = 0; k < 2; ++k) {
      // k 0 paints over 0xFFFF and k 1 over 0x8410. An inner pixel that lets the ground through
      // comes out different between the two.
      screen->fill(k ? 0x8410 : 0xFFFF);
      ui->paintFrame(screen->g(), frame, 0, 0, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (x >= 12 && x < w - 12 && y >= 12 && y < h - 12) over[k].push_back(screen->at(x, y));
    }
    EXPECT_EQ(over[0], over[1]) << frame;
  }
}

// Paints the character map's frame for 'o' from both fonts, in every palette, over a filled screen
// and counts the pixels that change.
TEST_F(FrontEndData, GlyphsAreDrawnWithoutABox) {
  std::filesystem::copy_file(dataDir + "/i.bar", path("i.bar"));
  ASSERT_EQ(loadBar(*game, "i.bar"), 1);
  // The character map holds two bytes per character, low byte first. 'o' (111) is read at bytes
  // 222 and 223, so the entry must be longer than 223 bytes.
  const uint8_t* map = game->files.bar.data + getBarEntryOffset(*game, k_interfaceEntryCharMap);
  ASSERT_GT(getBarEntrySize(*game, k_interfaceEntryCharMap), 2 * 'o' + 1);
  const int frame = map[2 * 'o'] | map[2 * 'o' + 1] << 8;
  // Both fonts are checked with the same frame number, taken from the one map.
  for (int entry : {k_interfaceEntryFont0, k_interfaceEntryFont1}) {
    ASprite glyphs;
    ASSERT_TRUE(glyphs.load(game->files.bar.data, static_cast<uint32_t>(getBarEntryOffset(*game, entry)),
                            static_cast<uint32_t>(getBarEntrySize(*game, entry))));
    // Frame 0 is refused, and the frame must exist in this font's bank.
    ASSERT_GT(frame, 0);
    ASSERT_LT(frame, glyphs.frameCount);
    const int box = glyphs.getFrameWidth(frame) * glyphs.getFrameHeight(frame);
    // Each palette gets its own cache built and made current before painting.
    for (int p = 0; p < glyphs.paletteCount; ++p) {
      glyphs.buildCacheImages(p, 0, -1, -1);
      glyphs.setCurrentPalette(p);
      // 0x1234 is the ground. Any pixel in the 60 x 60 window from 80 to 139 that is no longer
      // 0x1234 was painted by the glyph placed at (100, 100).
      screen->fill(0x1234);
      glyphs.paintFrame(screen->g(), frame, 100, 100, 0);
      int drawn = 0;
      for (int y = 80; y < 140; ++y)
        for (int x = 80; x < 140; ++x) drawn += screen->at(x, y) != 0x1234;
      // More than 4 changed pixels shows that something was drawn; fewer than three quarters of
      // the frame's width times height shows that its whole box was not filled.
      EXPECT_GT(drawn, 4) << entry << " palette " << p;
      EXPECT_LT(drawn, box * 3 / 4) << entry << " palette " << p << ": the ring's middle stays";
    }
  }
  unloadBar(*game);
}

}  // namespace
