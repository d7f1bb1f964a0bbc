// Every id of the data-id catalogue exists in the built data set: archive
// entries, bank frames, animations and palettes, interface elements of the
// type the code reads, texts with real wording, and the sound files.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameText.h"
#include "tests/game/data/DataFixture.h"
#include "zul/2d/ASprite.h"

namespace {

namespace F = interfaceformat;
// The menu archive's file name, for rows where no archive constant is used.
constexpr const char* kMenu = "menu.bar";
// A type wildcard: the element must exist within the count, but its type and parameter count go
// unchecked.
constexpr int kAny = -1;

// Copies the whole built data set into the fixture folder before each test, so the game's loaders
// find every file under the shell's root.
class CatalogueData : public DataTest {
 protected:
  // The data set is checked before DataTest::SetUp runs; a skip here leaves the fixture's folder
  // unset, which its tear-down treats as nothing to undo.
  void SetUp() override {
    const char* data = std::getenv("KV_DATA_DIR");
    // interf.bar is the probe that decides whether a data set is present.
    if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
    DataTest::SetUp();
    dataDir = data;
    // Only the top level is copied, one file at a time; copy_file needs each entry to be a regular
    // file.
    for (const auto& f : std::filesystem::directory_iterator(dataDir))
      std::filesystem::copy_file(f.path(), path(f.path().filename().string()));
  }
  // Opens the archive, parses one entry into a bank and closes the archive again; null when the
  // archive cannot be opened or no bank is parsed. Each call reloads the archive, so every row
  // starts from a fresh open.
  std::unique_ptr<ASprite> bank(const char* archive, int entry) {
    if (loadBar(*game, archive) != 1) return nullptr;
    std::unique_ptr<ASprite> b(parseBank(*game, entry));
    unloadBar(*game);
    return b;
  }
  // The data set's own folder; the sound check measures files there rather than the copies.
  std::string dataDir;
};

// Each row names an archive and entry, an inclusive frame range, an inclusive animation range and
// a minimum palette count; a range whose first value is none is skipped. For example, the logo row
// needs frame 0 and animation k_logoAnim to be present, plus one palette.
TEST_F(CatalogueData, BanksHoldTheirFramesAnimationsAndPalettes) {
  struct Bank {
    const char* archive;
    int entry, firstFrame, lastFrame, firstAnim, lastAnim, palettes;
  };
  // Turns off a frame or animation range check in a row.
  const int none = -1;
  // clang-format off
  const Bank banks[] = {
      {k_archiveInterface, k_interfaceEntryLogo, 0, 0, k_logoAnim, k_logoAnim, 1},
      {k_archiveInterface, k_interfaceEntryLoading, k_loadingFrameBar, k_loadingFrameBarTip, k_loadingAnim, k_loadingAnim, 1},
      {k_archiveInterface, k_interfaceEntryFont0 + k_font0, none, none, none, none, 1},
      {k_archiveInterface, k_interfaceEntryFont0 + k_font1, none, none, none, none, 1},
      {kMenu, k_slotBackground, k_frameBackground, k_frameBackground, none, none, 1},
      {kMenu, k_slotUi, k_uiFrameNewBadge, k_uiFrameNewBadge, k_uiAnimArrowUp, k_uiAnimArrowRight + k_uiAnimArrowHeld, 1},
      {kMenu, k_slotUi, k_uiFrameBackPressed, k_uiFrameBack, none, none, 1},
      {kMenu, k_slotUi, none, none, 0, k_uiAnimCount - 1, 1},
      {kMenu, k_slotUi, k_uiFrameListRow, k_uiFrameNotePlate, none, none, 1},
      {kMenu, k_slotUi, k_uiFramePlate, k_uiFramePlate, none, none, 1},
      {kMenu, k_slotUi, k_uiFramePlateLow, k_uiFrameSeatMark, none, none, 1},
      {kMenu, k_slotTitle, k_frameTitle, k_frameTitle, none, none, 1},
      {kMenu, k_slotMarks, k_marksFrameMarker, k_marksFrameMarker, k_marksAnimTickOff, k_marksAnimTickOn, 1},
      {kMenu, k_slotMarks, k_lightFrame0, k_lightFrame0 + k_lightFrames - 1, none, none, 1},
      {kMenu, k_slotCategoryFrames, k_frameCategoryIncomplete, k_frameCategoryComplete + 1, none, none, 1},
      {kMenu, k_slotNotices, 0, 2, none, none, 1},
      {kMenu, k_slotBadge[0], 0, 0, none, none, 1},
      {kMenu, k_slotBadge[1], 0, 0, none, none, 1},
      {kMenu, k_slotBadge[2], 0, 0, none, none, 1},
      {kMenu, k_menuEntryGroupIcons, 0, k_groupIconFrames - 1, none, none, k_groupIconPalettes},
      {k_archiveInGame, k_igEntryHud, k_hudFrameGaugeBack, k_hudFrameGaugeFrame + k_cueLooks - 1, none, none, 1},
      {k_archiveInGame, k_igEntryHud, k_hudFrameSpinPad, k_hudFrameSpinPad, none, none, 1},
      {k_archiveInGame, k_igEntryHud, k_hudFrameSpinLeft, k_hudFrameSpinDown, none, none, 1},
      {k_archiveInGame, k_igEntryHud, k_hudFrameAimFire, k_hudFrameFineTurn + 2, none, none, 1},
      {k_archiveInGame, k_igEntryHud, k_hudFrameTip, k_hudFrameTip + k_cueLooks - 1, none, none, 1},
      {k_archiveInGame, k_igEntryHud, k_hudFrameMasse, k_hudFrameMenu + 1, none, none, 1},
      {k_archiveInGame, k_igEntryHud, k_hudFrameBallView, k_hudFrameBallView, none, none, 1},
      {k_archiveInGame, k_igEntryBoxes, k_boxFrameMessageFirst, k_boxFrameMore, none, none, 1},
      {k_archiveInGame, k_igEntryBoxes, k_boxFrameDialogFirst, k_boxFrameDialogLast, none, none, 1},
      {k_archiveInGame, k_igEntryTable, 0, 0, none, none, 9},
      {k_archiveInGame, k_igEntryBallAlpha, none, none, none, none, 1},
      {k_archiveInGame, k_igEntryCueBall, none, none, 0, k_ballAnims - 1, 1},
      {k_archiveInGame, k_igEntryBalls1to8, none, none, 0, k_ballAnims - 1, k_ballPalettes},
      {k_archiveInGame, k_igEntryBalls9to15, none, none, 0, k_ballAnims - 1, k_stripePalettes},
      {k_archiveInGame, k_igEntryShadowAlpha, none, none, none, none, 1},
      {k_archiveInGame, k_igEntryShadow, k_frameShadow, k_frameShadow, none, none, 1},
      {k_archiveInGame, k_igEntryHand, none, none, 0, 0, 1},
      {k_archiveInGame, k_igEntryCueAlpha, none, none, none, none, 1},
      {k_archiveInGame, k_igEntrySpare, none, none, none, none, 1},
      {k_archiveInGame, k_igEntryThinking, none, none, k_animThinking, k_animThinking, 1},
      {k_archiveInGame, k_igEntryEffect, none, none, k_animHitSpark, k_animHitSpark, 1},
      {k_archiveInGame, k_igEntryGuideDots, 0, k_guideDotFrames - 1, none, none, 1},
      {k_archiveInGame, k_igEntryGuideDotAlpha, none, none, none, none, 1},
      {kMenu, k_menuEntryShopItems, 0, k_shopFrameSelectPressed, none, none, k_shopItemPalettes},
      {"pub.bar", k_pubEntryShopBanner, k_bannerFrameLeft, k_bannerFrameMiddle, none, none, 1},
      {k_archivePub, k_slotPubWall - k_slotPubFirst, 0, k_pubWallFrames - 1, none, none, 1},
      {k_archivePub, k_slotPubSpots - k_slotPubFirst, 0, k_pubSpotFrames - 1, none, none, 1},
      {k_archivePub, k_slotPubRoom - k_slotPubFirst, 0, k_pubRoomFrames - 1, none, none, 1},
      {k_archivePub, k_slotPubNear - k_slotPubFirst, 0, k_pubNearFrames - 1, none, none, 1},
      {k_archivePub, k_slotCareerLocks - k_slotPubFirst, 0, k_careerLockFrames - 1, none, none, 1},
      {kMenu, k_slotSmallHeads, k_headFrameLightOff, k_headFrameLightOn, none, none, 1},
      {kMenu, k_slotSmallHeads, k_headFrameCharacter0, k_headFrameOut, none, none, 1},
      {kMenu, k_slotMatchArt, k_seatFrameLocked, k_frameVersusMark, 0, k_coinSpinAnims - 1, 1},
      {kMenu, k_slotMatchArt, k_softFrameLeft, k_softFrameRightPressed, none, none, 1},
      {kMenu, k_slotRulePictures, 0, 2, none, none, 1},
      {kMenu, k_slotRulePictures, k_rulePictureNone, k_rulePictureNone, none, none, 1},
      {"chr.bar", k_chrEntryNames, 0, k_specialCharacter, none, none, 1},
      {"map.bar", k_mapEntryStakeGlow, 0, k_stakeSeatCount - 1, none, none, 1},
  };
  // clang-format on
  for (const Bank& b : banks) {
    // Several rows check the same entry in different ranges, such as the menu's UI slot, so the
    // frame or animation number is streamed with each failure as well.
    SCOPED_TRACE(std::string(b.archive) + " entry " + std::to_string(b.entry));
    std::unique_ptr<ASprite> s = bank(b.archive, b.entry);
    ASSERT_NE(s, nullptr);
    // The row's palette count is a minimum; banks may hold more.
    EXPECT_GE(s->paletteCount, b.palettes);
    if (b.firstFrame != none) {
      // frameCount must exceed the row's last frame, so every frame in the range exists before its
      // modules are counted; the logo's 0..0 range needs at least one frame.
      ASSERT_GT(s->frameCount, b.lastFrame);
      // A frame with no modules counts as missing art.
      for (int f = b.firstFrame; f <= b.lastFrame; ++f) EXPECT_GT(s->getFrameModuleCount(f), 0) << "frame " << f;
    }
    if (b.firstAnim != none) {
      // The same rule applies to animations: animCount must exceed the last one, and each
      // animation in the range needs at least one frame.
      ASSERT_GT(s->animCount, b.lastAnim);
      for (int a = b.firstAnim; a <= b.lastAnim; ++a) EXPECT_GT(s->getAnimFrameCount(a), 0) << "anim " << a;
    }
  }
  // Portraits and seated figures of characters 0-10, the table plans.
  for (int c = 0; c <= k_specialCharacter; ++c) {
    // chr.bar's entries are numbered by character, one bank for each character up to and including
    // the special one.
    std::unique_ptr<ASprite> p = bank("chr.bar", c);
    ASSERT_NE(p, nullptr) << c;
    // Only the seated frame index is checked against the frame count before both frames' modules
    // are read.
    ASSERT_GT(p->frameCount, k_seatedFrame) << c;
    EXPECT_GT(p->getFrameModuleCount(k_portraitFrame), 0) << c;
    EXPECT_GT(p->getFrameModuleCount(k_seatedFrame), 0) << c;
  }
  // Table plans are map.bar entries counted from k_mapEntryTablePlan0, one per table, and each
  // needs a non-empty frame 0.
  for (int t = 0; t < k_tableCount; ++t) {
    std::unique_ptr<ASprite> p = bank("map.bar", k_mapEntryTablePlan0 + t);
    ASSERT_NE(p, nullptr) << t;
    EXPECT_GT(p->getFrameModuleCount(0), 0) << t;
  }
  // The dialog's middle pieces tile: one width for all steps.
  std::unique_ptr<ASprite> boxes = bank(k_archiveInGame, k_igEntryBoxes);
  ASSERT_NE(boxes, nullptr);
  // The middle pieces are every third frame from the first: with a first dialog frame F, frames
  // F+4, F+7 and so on up to the last are each compared with F+1's width.
  const int middle = k_boxFrameDialogFirst + 1;
  for (int f = middle + 3; f <= k_boxFrameDialogLast; f += 3)
    EXPECT_EQ(boxes->getFrameWidth(f), boxes->getFrameWidth(middle)) << f;
  // The counts the code sizes its tables by.
  EXPECT_GE(bank(kMenu, k_slotUi)->frameCount, k_uiFrameCount);
  // Each bank call reopens and reparses the archive, so the frame and animation counts come from
  // two separate loads.
  EXPECT_GE(bank(kMenu, k_slotUi)->animCount, k_uiAnimCount);
  // Each cue look has its own in-game entry, counted from k_igEntryFirstCue.
  for (int look = 0; look < k_cueLooks; ++look) {
    std::unique_ptr<ASprite> cue = bank(k_archiveInGame, k_igEntryFirstCue + look);
    ASSERT_NE(cue, nullptr) << look;
    // The module count is asserted first, so the width is only read for a module that exists.
    ASSERT_GT(cue->moduleCount, k_moduleCue) << look;
    EXPECT_GT(cue->getModuleWidth(k_moduleCue), 0) << look;
  }
  // The text table and the character map are plain entries.
  for (auto [archive, entry] :
       {std::pair{k_archiveText, k_textEntryStrings}, std::pair{k_archiveText, k_textEntryOffsets},
        std::pair{k_archiveInterface, k_interfaceEntryCharMap}}) {
    // These archive constants are passed to loadBar as file names; only a positive entry size is
    // required, because the strings are read by the wording check and the map by the font test.
    ASSERT_EQ(loadBar(*game, archive), 1) << archive;
    EXPECT_GT(getBarEntrySize(*game, entry), 0) << archive << " " << entry;
    // Each pair opens its own archive, and nothing is left open after the loop.
    unloadBar(*game);
  }
}

// The element tables are read after interf.bar has been unloaded again, so they must stay usable
// once the archive is closed.
TEST_F(CatalogueData, InterfaceElementsOfTheTypesTheCodeReads) {
  ASSERT_EQ(loadBar(*game, "interf.bar"), 1);
  loadInterfaces(*game);
  unloadBar(*game);
  // One row per run of elements: an interface id, an inclusive element range and the type every
  // element in it must have.
  struct Need {
    int id, first, last, type;
  };
  // Short aliases for the element types the rows use.
  const int S = F::kSprite, T = F::kText, R = F::kRect;
  // Many ranges run between differently named ids, so they rely on the catalogue's order; a row
  // whose first id is above its last checks nothing.
  const Need needs[] = {
      {k_interfaceSoundQuestion, k_soundQuestionList, k_soundQuestionList + 1, T},
      {k_interfaceSoundQuestion, k_soundQuestionPrompt, k_soundQuestionPrompt, T},
      {k_interfaceSoundQuestion, k_soundQuestionNote, k_soundQuestionNote, T},
      {k_interfaceTitle, k_titlePrompt, k_titlePrompt, T},
      {k_interfaceTitle, k_titleNote, k_titleNote, T},
      {k_interfaceMainMenu, k_mainMenuList, k_mainMenuList + 6, T},
      {k_interfaceMainMenu, k_mainMenuChosenRow, k_mainMenuChosenRow, T},
      {k_interfaceMainMenu, k_mainMenuHeader, k_mainMenuHeader, kAny},
      {k_interfaceMainMenu, k_mainMenuArrowDown, k_mainMenuArrowDown, S},
      {k_interfaceMainMenu, k_mainMenuArrowUp, k_mainMenuArrowUp, S},
      {k_interfaceMainMenu, k_mainMenuMarker, k_mainMenuMarker, S},
      {k_interfaceQuestion, k_questionPlate, k_questionRowPlate0 + 1, S},
      {k_interfaceQuestion, k_questionBody, k_questionBody, T},
      {k_interfaceQuestion, k_questionList, k_questionList + 1, T},
      {k_interfaceQuestion, k_questionTitle, k_questionTitle, T},
      {k_interfaceQuestion, k_questionNoteBox, k_questionNoteBox + 2, kAny},
      {k_interfaceQuestion, k_questionNote, k_questionNote, T},
      {k_interfaceQuestion, k_questionItemMarks, k_questionItemMarks + 2, kAny},
      {k_interfaceQuestion, k_questionRatingBars, k_questionRatingBars + 2, kAny},
      {k_interfaceQuestion, k_questionCategories, k_questionCategories + 2, T},
      {k_interfaceOptions, k_optionsArrowUp, k_optionsArrowUp, S},
      {k_interfaceOptions, k_optionsArrowDown, k_optionsArrowDown, S},
      {k_interfaceOptions, k_optionsList, k_optionsList + 4, T},
      {k_interfaceOptions, k_optionsTitle, k_optionsTitle, T},
      {k_interfaceOptions, k_optionsBack, k_optionsBack, S},
      {k_interfaceOptions, k_optionsFifthRowButton, k_optionsFifthRowButton, S},
      {k_ifAchievementMenu, k_elCategoryPercent0, k_elCategoryPercent0 + 2, T},
      {k_ifAchievementMenu, k_elCategoryRow0, k_elCategoryRow0 + 2, T},
      {k_ifAchievementMenu, k_elCategoryTick0, k_elCategoryTick0 + 2, S},
      {k_ifAchievementMenu, k_elCategoryFrame0, k_elCategoryFrame0 + 2, S},
      {k_ifAchievementMenu, k_elCategoryTitle, k_elCategoryTitle, T},
      {k_ifAchievementMenu, k_elAchievementBack, k_elAchievementBack, S},
      {k_ifAchievementList, k_elListPlate, k_elListPlate, R},
      {k_ifAchievementList, k_elListPageButton, k_elListPageButton, S},
      {k_ifAchievementList, k_elListDescription, k_elListDescription, T},
      {k_ifAchievementList, k_elListRow0, k_elListRow0 + 4, T},
      {k_ifAchievementList, k_elListTick0, k_elListTick0 + 4, S},
      {k_ifAchievementList, k_elListBadge, k_elListBadge, S},
      {k_ifAchievementList, k_elListTitle, k_elListTitle, T},
      {k_ifAchievementList, k_elAchievementBack, k_elAchievementBack, S},
      {k_ifAchievementNotices, k_elNoticeSlot0, k_elNoticeSlot0 + 4, S},
      {k_ifAchievementNotices, k_elNoticeLine0, k_elNoticeTitle0 + 8, T},
      {k_ifCompletionNotice, k_elCompletionBlink, k_elCompletionLine, T},
      {k_ifCompletionNotice, k_elCompletionCategory, k_elCompletionCategory, T},
      {k_ifCompletionNotice, k_elCompletionBadge, k_elCompletionBadge, S},
      {k_interfaceHud, k_elTable, k_elTable, S},
      {k_interfaceHud, k_elPortrait0, k_elPortrait0 + 1, S},
      {k_interfaceHud, k_elSpecialPortrait, k_elSpecialPortrait, S},
      {k_interfaceHud, k_elHudBar, k_elHudBar, S},
      {k_interfaceHud, k_elHudBarAlt, k_elHudBarAlt, S},
      {k_interfaceHud, k_elGroup0, k_elGroup0 + 1, S},
      {k_interfaceHud, k_elGroup0Alt, k_elGroup0Alt + 1, S},
      {k_interfaceHud, k_elPottedStart, k_elPottedStart, S},
      {k_interfaceHud, k_elPottedStartAlt, k_elPottedStartAlt, S},
      {k_interfaceHud, k_elShotsLeft, k_elShotsLeft, T},
      {k_interfaceHud, k_elShotsLeftAlt, k_elShotsLeftAlt, T},
      {k_interfaceHud, k_elSoftKeyCentre, k_elSoftKeyCentre, T},
      {k_interfaceHud, k_elSoftKeyCentreWide, k_elSoftKeyCentreWide, T},
      {k_interfaceHud, k_elMessageParts0, k_elMessageText0 - 1, S},
      {k_interfaceHud, k_elMessageText0, k_elMessageText0, T},
      {k_interfaceHud, k_elMessageParts1, k_elMessageText1 - 1, S},
      {k_interfaceHud, k_elMessageText1, k_elMessageText1, T},
      {k_interfaceHud, k_elMessageParts2, k_elMessageText2 - 1, S},
      {k_interfaceHud, k_elMessageText2, k_elMessageText2, T},
      {k_interfaceHud, k_elHintButton, k_elHintButton, S},
      {k_interfaceHud, k_elMenuButton, k_elMenuButton, S},
      {k_interfaceHud, k_elFireHint, k_elSpinHint, S},
      {k_interfaceHud, k_elGaugeFrame0, k_elGaugeFrame1 + k_cueLooks - 1, S},
      {k_interfaceHud, k_elGaugeBack0, k_elGaugeBack0 + k_cueLooks - 1, S},
      {k_interfaceHud, k_elGaugeFill0, k_elGaugeFill0 + k_cueLooks - 1, S},
      {k_interfaceHud, k_elGaugeBack1, k_elGaugeBack1 + k_cueLooks - 1, S},
      {k_interfaceHud, k_elGaugeFill1, k_elGaugeFill1 + k_cueLooks - 1, S},
      {k_interfaceHud, k_elSpinPanel, k_elSpinEdgeRight, S},
      {k_interfaceHud, k_elMasseButton, k_elMasseButton, S},
      {k_interfaceHud, k_elSpinTop, k_elSpinTop, S},
      {k_interfaceHud, k_elBallFace, k_elBallFace, S},
      {k_interfaceHud, k_elTipMarker, k_elTipMarkerMasse, S},
      {k_interfaceHud, k_elTipDot, k_elTipDot, S},
      {k_interfaceHud, k_elSpinBox, k_elSpinBox, R},
      {k_interfaceHud, k_elMasseText, k_elMasseText, T},
      {k_interfaceHud, k_elTutorialBox, k_elTutorialBox, S},
      {k_interfaceHud, k_elTutorialText, k_elTutorialText, T},
      {k_interfaceHud, k_elTextBox, k_elTextBox, S},
      {k_interfaceCareerIntro, k_introText, k_introText, T},
      {k_interfaceCareerIntro, k_introNextPage, k_introNextPage, S},
      {k_interfaceCareerIntro, k_introBack, k_introBack, S},
      {k_interfaceCareerCharacter, k_careerLockedPicture, k_careerPortrait, S},
      {k_interfaceCareerCharacter, k_careerTableName, k_careerTableLine, T},
      {k_interfaceCareerCharacter, k_careerName, k_careerName, S},
      {k_interfaceCareerCharacter, k_careerTitle, k_careerTitle, T},
      {k_interfaceCareerCharacter, k_careerLockMark0, k_careerLockMark0 + 2, S},
      {k_interfaceCareerCharacter, k_careerLockedNote, k_careerHint, T},
      {k_interfaceCareerCharacter, k_careerBack, k_careerBack, S},
      {k_interfacePubWall, k_pubSpotElement0, k_pubSpotElement0 + k_pubSpotCount - 1, kAny},
      {k_interfacePubRoom, k_pubRoomTable, k_pubRoomTable, S},
      {k_interfacePubRoom, k_pubRoomKeptShared, k_pubRoomKeptShared, S},
      {k_interfacePubRoom, k_pubRoomBoard, k_pubRoomDoor, S},
      {k_interfacePubRoom, k_pubRoomCounter0, k_pubRoomCounter0 + 2, S},
      {k_interfacePubParallax0 + 3, k_pubParallaxBoard, k_pubParallaxBoard, S},
      {k_interfacePubSeats, 0, k_pubSeatCount - 1, S},
      {k_interfacePubCaptions, k_pubVeil, k_pubVeil, T},
      {k_interfacePubCaptions, k_pubSpotNote, k_pubSpotNote, T},
      {k_interfacePubCaptions, k_pubSpotTitle, k_pubSpotTitle, T},
      {k_interfacePubCaptions, k_pubBack, k_pubArrowRight, S},
      {k_ifRulesChoice, k_rulesArrowUp, k_rulesArrowDown, S},
      {k_ifRulesChoice, k_rulesList, k_rulesList + 2, T},
      {k_ifRulesChoice, k_rulesPlate0, k_rulesPicture, S},
      {k_ifRulesChoice, k_rulesBack, k_rulesBack, S},
      {k_ifRulesChoice, k_rulesTitle, k_rulesTitle, T},
      {k_ifCharacterChoice, k_charPlayerPortrait, k_charOpponentPortrait + 1, S},
      {k_ifCharacterChoice, k_charPlayerNext, k_charPlayerPrevious, S},
      {k_ifCharacterChoice, k_charPlayerMarker, k_charOpponentPrevious, S},
      {k_ifCharacterChoice, k_charOpponentMarker, k_charPlayerName, S},
      {k_ifCharacterChoice, k_charPlayerPlate, k_charPlayerPlate, kAny},
      {k_ifCharacterChoice, k_charOpponentPlate, k_charOpponentPlate, kAny},
      {k_ifCharacterChoice, k_charOpponentName, k_charOpponentName, S},
      {k_ifCharacterChoice, k_charTitle, k_charHint, T},
      {k_ifCharacterChoice, k_charBack, k_charBack, S},
      {k_ifCareerPair, k_pairTitle, k_pairTitle, T},
      {k_ifCareerPair, k_pairSecondLight, k_pairFirstLight, kAny},
      {k_ifCareerPair, k_pairSecondName, k_pairFirstName, kAny},
      {k_ifVersus, k_versusPortraitLeft, k_versusPortraitRight, S},
      {k_ifVersus, k_versusNameLeft, k_versusNameRight, S},
      {k_ifVersus, k_versusPrompt, k_versusPrompt, T},
      {k_ifVersus, k_versusBack, k_versusBack, S},
      {k_ifStakeChoice, k_stakeGlow, k_stakePlay, S},
      {k_ifStakeChoice, k_stakeMark0, k_stakeMark0 + k_stakeSeatCount - 1, S},
      {k_ifStakeChoice, k_stakeHighlight, k_stakeHighlight, R},
      {k_ifStakeDetails, k_stakeRival, k_stakeRival, S},
      {k_ifStakeDetails, k_stakeLevelName, k_stakeLocked, T},
      {k_ifStakeDetails, k_stakeTitle, k_stakeTitle, T},
      {k_ifStakeDetails, k_stakeListMark0, k_stakeBack, S},
      {k_ifStakeNotice, k_stakeNoticeText, k_stakeNoticeText, T},
      {k_ifTableChoice, k_tablePicture, k_tablePicture, S},
      {k_ifTableChoice, k_tableNext, k_tablePrevious, S},
      {k_ifTableChoice, k_tableName, k_tableExtra, T},
      {k_ifTableChoice, k_tableArrowLeft, k_tableArrowRight, S},
      {k_ifTableChoice, k_tablePlan, k_tablePlan, S},
      {k_ifTableChoice, k_tableBack, k_tablePlay, S},
      {k_ifBet, k_betMinimumLabel, k_betLabel + 1, T},
      {k_ifBet, k_betMore, k_betSoftRight, S},
      {k_ifCoinToss, k_tossPrompt, k_tossList + 1, T},
      {k_ifCoinToss, k_tossCoin0, k_tossSpin, S},
      {k_ifBreakChoice, k_breakRowPlate0, k_breakRowPlate0 + 2, S},
      {k_ifBreakChoice, k_breakPrompt, k_breakList + 2, T},
      {k_ifBreakChoice, k_breakBack, k_breakBack, S},
      {k_interfaceHud, k_elTextBoxText, k_elTextBoxText, T},
      {k_interfaceHud, k_elTextBoxMore, k_elTextBoxMore, S},
      {k_interfaceHud, k_elBallViewFrame0, k_elBallViewFrame0, S},
      {k_interfaceHud, k_elBallViewCaption0, k_elBallViewBox0, T},
      {k_interfaceHud, k_elBallViewFrame1, k_elBallViewFrame1, S},
      {k_interfaceHud, k_elBallViewCaption1, k_elBallViewBox1, T},
      {k_interfaceShop, k_shopPanel, k_shopPanel, F::kPanel},
      {k_interfaceShop, k_shopItemMark0, k_shopItemMark0 + 14, S},
      {k_interfaceShop, k_shopDetailPlate, k_shopDetailPlate, S},
      {k_interfaceShop, k_shopPanelTop, k_shopPanelTop, kAny},
      {k_interfaceShop, k_shopCategoryText, k_shopSetText, T},
      {k_interfaceShop, k_shopItemPicture, k_shopItemPicture, S},
      {k_interfaceShop, k_shopMoneyText, k_shopTitle, T},
      {k_interfaceShop, k_shopHidden0, k_shopHidden0 + 3, kAny},
      {k_interfaceShop, k_shopErrorText, k_shopErrorText, T},
      {k_interfaceShop, k_shopErrorBox0, k_shopBoughtMark, S},
      {k_interfaceShop, k_shopOpenExtra0, k_shopOpenExtra0 + 1, S},
      {k_interfaceShop, k_shopOwnedBanner, k_shopRatingBar + 2, T},
      {k_interfaceShop, k_shopPanelStop, k_shopPanelStop, kAny},
      {k_interfaceShop, k_shopSelectButton, k_shopBack, S},
      {k_interfaceItemBought, k_itemBoughtText, k_itemBoughtText, T},
      {k_interfaceItemBought, k_itemBoughtPicture, k_itemBoughtPicture, S},
      {k_interfaceShopExplanation, k_explanationFirst0, k_explanationSecond0 + 5, S},
      {k_interfaceShopExplanation, k_explanationText1, k_explanationSetText, T},
      {k_interfaceShopExplanation, k_explanationBack, k_explanationBack, S},
      {k_interfaceIGM, k_igmPanel, k_igmPanel, F::kPanel},
      {k_interfaceIGM, k_igmList, k_igmList + 4, T},
      {k_interfaceIGM, k_igmArrowUp, k_igmArrowUp, S},
      {k_interfaceIGM, k_igmTitle, k_igmTitle, T},
      {k_interfaceIGM, k_igmArrowDown, k_igmArrowDown, S},
      {k_interfaceCheatMenu, k_cheatList, k_cheatList + 3, T},
      {k_interfaceCheatMenu, k_cheatArrowUp, k_cheatArrowUp, S},
      {k_interfaceCheatMenu, k_cheatTitle, k_cheatTitle, T},
      {k_interfaceCheatMenu, k_cheatArrowDown, k_cheatArrowDown, S},
      {k_interfaceCareerSecondPage, k_careerSecondText, k_careerSecondText, T},
      {k_interfaceCareerComplete, k_careerEndPortrait, k_careerEndPortrait, S},
      {k_interfaceCareerComplete, k_careerLight0, k_careerLight0 + 11, S},
      {k_interfaceCareerComplete, k_careerText, k_careerBlink, T},
      {k_interfaceCareerComplete, k_careerHidden, k_careerHidden, S},
      {k_interfaceMatchResult, k_resultHeader, k_resultMoney, T},
      {k_interfaceMatchResult, k_resultTitle, k_resultTitle, T},
      {k_interfaceRetry, k_retryTitle, k_retryList + 1, T},
      {k_interfaceRetry, k_retryArrowUp, k_retryNoteBox + 2, S},
      {k_interfaceRetry, k_retryNote, k_retryBody, T},
      {k_interfaceChallengeUnlocked, k_unlockText, k_unlockLine, T},
      {k_interfaceChallengeUnlocked, k_unlockMorePages, k_unlockMorePages, S},
      {k_interfaceChallengeUnlocked, k_unlockButton, k_unlockButton, S},
      {k_interfaceCharacterUnlocked, k_unlockText, k_unlockLine, T},
      {k_interfaceCharacterUnlocked, k_unlockMorePages, k_unlockButton, S},
      {k_interfacePostMatch, k_postMatchArrowUp, k_postMatchArrowUp, S},
      {k_interfacePostMatch, k_postMatchTitle, k_postMatchTitle, T},
      {k_interfacePostMatch, k_postMatchArrowDown, k_postMatchArrowDown, S},
      {k_interfacePostMatch, k_postMatchList, k_postMatchList + 3, T},
      {k_interfacePostMatch, k_postMatchDescription, k_postMatchPrompt, T},
      {k_interfacePostMatch, k_postMatchBack, k_postMatchBack, S},
      {k_interfaceContinue, k_continueText, k_continueText, T},
      {k_interfaceContinue, k_continueButton, k_continueButton, S},
      {k_interfaceTournamentMenu, k_tournamentMenuVeil0, k_tournamentMenuVeil1, S},
      {k_interfaceTournamentMenu, k_tournamentMenuList, k_tournamentMenuList + 2, T},
      {k_interfaceTournamentMenu, k_tournamentMenuArrowUp, k_tournamentMenuArrowUp, S},
      {k_interfaceTournamentMenu, k_tournamentMenuTitle, k_tournamentMenuTitle, T},
      {k_interfaceTournamentMenu, k_tournamentMenuArrowDown, k_tournamentMenuArrowDown, S},
      {k_interfaceTournamentMenu, k_tournamentMenuNote, k_tournamentMenuNote, T},
      {k_interfaceTournamentMenu, k_tournamentMenuVeil2, k_tournamentMenuBack, S},
      {k_interfaceFieldChoice, k_fieldChoiceList, k_fieldChoiceList + 1, T},
      {k_interfaceFieldChoice, k_fieldChoiceTitle, k_fieldChoiceTitle, T},
      {k_interfaceFieldChoice, k_fieldChoiceBack, k_fieldChoiceBack, S},
      {k_interfaceTournamentPick, k_pickCursorName, k_pickCursorName, S},
      {k_interfaceTournamentPick, k_pickTitle, k_pickPrompt, T},
      {k_interfaceTournamentPick, k_pickSlotDuel, k_pickSlotDuel + 1, S},
      {k_interfaceTournamentPick, k_pickSlotDuel + 2, k_pickSlotDuel + 2, T},
      {k_interfaceTournamentPick, k_pickSlotFour, k_pickSlotFour + 1, S},
      {k_interfaceTournamentPick, k_pickSlotFour + 2, k_pickSlotFour + 2, T},
      {k_interfaceTournamentPick, k_pickSlotFour + 4, k_pickSlotFour + 5, S},
      {k_interfaceTournamentPick, k_pickSlotFour + 6, k_pickSlotFour + 6, T},
      {k_interfaceTournamentPick, k_pickSlotFour + 8, k_pickSlotFour + 9, S},
      {k_interfaceTournamentPick, k_pickSlotFour + 10, k_pickSlotFour + 10, T},
      {k_interfaceTournamentPick, k_pickBack, k_pickBack, S},
      {k_interfaceFieldConfirm, k_confirmQuestion, k_confirmList + 1, T},
      {k_interfaceFieldConfirm, k_confirmTitle, k_confirmTitle, T},
      {k_interfaceFieldConfirm, k_confirmDuelFirst, k_confirmDuelFirst, S},
      {k_interfaceFieldConfirm, k_confirmFourFirst, k_confirmFourFirst, S},
      {k_interfaceFieldConfirm, k_confirmFourFirst + 4, k_confirmFourFirst + 4, S},
      {k_interfaceFieldConfirm, k_confirmFourFirst + 8, k_confirmFourLast, kAny},
      {k_interfaceBracket, k_bracketPanel, k_bracketPanel, F::kPanel},
      {k_interfaceBracket, k_bracketTitle, k_bracketPrompt, T},
      {k_interfaceBracket, k_bracketBack, k_bracketBack, S},
      {k_interfaceBracket, k_bracketEntry[0], k_bracketLight[2] + 1, S},
      {k_interfaceBracket, k_bracketLinesEight, k_bracketLinesEight + 15, S},
      {k_interfaceBracket, k_bracketLinesFour, k_bracketLinesFour + 7, S},
      {k_interfaceBracket, k_bracketCentreFour, k_bracketCentreDuel, T},
      {k_interfaceBracket, k_bracketPrizeLabel, k_bracketMoney, T},
      {k_interfaceTournamentPrize, k_prizePortrait, k_prizePortrait, S},
      {k_interfaceTournamentPrize, k_prizeTitle, k_prizeMoneyLabel, T},
      {k_interfaceTournamentPrize, k_prizePrize, k_prizeMoney, T},
      {k_ifChallengeMenu, k_challengeMenuList, k_challengeMenuList + 4, T},
      {k_ifChallengeMenu, k_challengeMenuComplete0, k_challengeMenuRivalMark, S},
      {k_ifChallengeMenu, k_challengeMenuArrowUp, k_challengeMenuArrowDown, S},
      {k_ifChallengeMenu, k_challengeMenuTitle, k_challengeMenuTitle, T},
      {k_ifChallengeMenu, k_challengeMenuNote0, k_challengeMenuNote0 + 2, S},
      {k_ifChallengeMenu, k_challengeMenuNote, k_challengeMenuNote, T},
      {k_ifChallengeMenu, k_challengeMenuBack, k_challengeMenuBack, S},
      {k_ifChallengeList, k_challengeListRows, k_challengeListRows + 3, T},
      {k_ifChallengeList, k_challengeListMark0, k_challengeListMark0 + 3, S},
      {k_ifChallengeList, k_challengeListPage, k_challengeListPage, S},
      {k_ifChallengeList, k_challengeListTitle, k_challengeListTitle, T},
      {k_ifChallengeList, k_challengeListPageLabel, k_challengeListPageLabel, S},
      {k_ifChallengeList, k_challengeListInfo0, k_challengeListInfo0 + 2, S},
      {k_ifChallengeList, k_challengeListInfo, k_challengeListDetail, T},
      {k_ifChallengeList, k_challengeListBack, k_challengeListBack, S},
  };
  // The table is copied into a vector so the shop's sliding elements can be appended to it.
  std::vector<Need> all(std::begin(needs), std::end(needs));
  // Sliding elements may be of any type; only their presence is required.
  for (int e : k_shopSlidingElements) all.push_back({k_interfaceShop, e, e, kAny});
  for (const Need& n : all)
    for (int i = n.first; i <= n.last; ++i) {
      SCOPED_TRACE("interface " + std::to_string(n.id) + " element " + std::to_string(i));
      // The index is asserted below the interface's element count before the element is fetched,
      // and the first missing element ends the test.
      ASSERT_LT(i, getInterfaceElementCount(*game, n.id));
      // An element is an array of 16-bit words, and the word at kWordType holds its type.
      const int16_t* e = getInterfaceElement(*game, n.id, i);
      ASSERT_NE(e, nullptr);
      if (n.type == kAny) continue;
      EXPECT_EQ(e[F::kWordType], n.type);
      // paramsRead gives how many parameters the game reads for a type; an element must carry at
      // least that many, and more are allowed.
      EXPECT_GE(getElementParamCount(*game, n.id, i), F::paramsRead(n.type));
    }
  // The ball view's boxes are the size of its picture, on screen with either
  // panel offset (67 for player 0, 6 for player 1), at one height.
  for (auto [box, panelX] : {std::pair{k_elBallViewBox0, 67}, std::pair{k_elBallViewBox1, 6}}) {
    SCOPED_TRACE(box);
    EXPECT_EQ(getInterfaceElementWidth(*game, k_interfaceHud, box), k_ballViewWidth);
    EXPECT_EQ(getInterfaceElementHeight(*game, k_interfaceHud, box), k_ballViewHeight);
    // The box's x plus the panel offset must keep the whole picture inside 0 to 240; a box at x 10
    // under player 1's offset of 6, for instance, starts at 16 and must end by 240.
    const int32_t x = getInterfaceElementX(*game, k_interfaceHud, box) + panelX;
    EXPECT_GE(x, 0);
    EXPECT_LE(x + k_ballViewWidth, 240);
    // Both boxes are compared with box 0's y, so box 0 trivially matches itself.
    EXPECT_EQ(getInterfaceElementY(*game, k_interfaceHud, box),
              getInterfaceElementY(*game, k_interfaceHud, k_elBallViewBox0));
  }
}

// Every id in the listed inclusive ranges must have a non-empty string that is not a placeholder.
TEST_F(CatalogueData, TextsHaveRealWording) {
  loadStrings(*game, 0);
  struct Range {
    int first, last;
  };
  // Some ranges overlap or repeat, such as k_textYes through k_textNo after the single Yes and No
  // rows, so some ids are checked more than once; a range whose ends are out of order checks
  // nothing.
  const Range ranges[] = {
      {k_textQuestionBody, k_textQuestionBody},
      {k_textOptionSound, k_textOptionSound},
      {k_textOptionAimingGuide, k_textOptionAimingGuide},
      {k_textOptionSkipShots, k_textOptionSkipShots},
      {k_textYes, k_textYes},
      {k_textNo, k_textNo},
      {k_textTouchPrompt, k_textTouchPrompt},
      {k_textQuickMatch, k_textQuickMatch},
      {k_textCareer, k_textCareer},
      {k_textSingleMatch, k_textSingleMatch},
      {k_textOptions, k_textOptions},
      {k_textHelp, k_textHelp},
      {k_textAbout, k_textAbout},
      {k_textExit, k_textExit},
      {k_textAchievementsTitle, k_textAchievementsTitle},
      {k_textSoundPrompt, k_textSoundPrompt},
      {k_textResetAll, k_textResetAll},
      {k_textOn, k_textOn},
      {k_textOff, k_textOff},
      {k_textSoundNote, k_textSoundNote},
      {k_textBuyBody, k_textBuyBody},
      {k_textOptionsHelp, k_textOptionsHelp},
      {k_textTitleNote, k_textTitleNote},
      {k_textCategoryName0, k_textCategoryName0 + 2},
      {k_textPercent, k_textPercent},
      {k_textCategoryTitle0, k_textCategoryTitle0 + 2},
      {k_textNoticeLine, k_textNoticeLine},
      {k_textAchievementTitle0, k_textAchievementTitle0 + k_achievementCount - 1},
      {k_textAchievementDesc0, k_textAchievementDesc0 + k_achievementCount - 1},
      {k_textShopCategory0, k_textShopCategory0 + 2},
      {k_textMoney, k_textMoney},
      {k_textMasseOn, k_textMasseOff},
      {k_textCompletionBlink, k_textCompletionLine},
      {k_textSkipShotsNote, k_textSkipShotsNote},
      {k_textTutorialOffer, k_textTutorialOffer},
      {k_textPushOutTitle, k_textPushOutPlay},
      {k_textSkipShotsTitle, k_textSkipShotsQuestion},
      {k_textTournamentNote, k_textTournamentNote},
      {k_textBallViewAbove, k_textBallViewBelow},
      {k_textShopTitle, k_textShopTitle},
      {k_textShopMoneyLine, k_textShopMoneyLine},
      {k_textBuyQuestion, k_textEquipQuestion},
      {k_textShopItem0, k_textShopItem0 + 14},
      {k_textShopPriceLine, k_textOwned},
      {k_textShopExplanation1, k_textNoMatchedSet},
      {k_textItemBought, k_textItemBought},
      {k_textChooseCharacter, k_textChooseCharacter},
      {k_textTournaments, k_textTournaments + 4},
      {k_textPubSpotNote0, k_textPubSpotNote0 + 5},
      {k_textTableName0, k_textTableName0 + 8},
      {k_textTableNote0, k_textTableNote0 + 8},
      {k_textTableLine0, k_textTableLine0 + 8},
      {k_textCareerIntro, k_textCareerIntro},
      {k_textCareerLocked, k_textCareerLocked},
      {k_textCareerSecondPage, k_textSoftOk},
      {k_textTutorialDone, k_textTutorialDone},
      {k_textQuitMatchTitle, k_textQuitMatchTitle},
      {k_textQuitToMenuNote, k_textQuitToMenuNote},
      {k_textChallengeUnlocked, k_textChallengeUnlocked},
      {k_textRestartMatch, k_textCheatAchievements},
      {k_textCharacterUnlocked, k_textCharacterUnlocked},
      {k_textResultTitle, k_textResultMoney},
      {k_textCount, k_textCount},
      {k_textShotsLeft, k_textShotsLeft},
      {k_textRivalGreeting0, k_textRivalLost0 + k_textRivalLineStride * 10},
      {k_textChallengeIntro0, k_textChallengeIntro0 + 31},
      {k_textComputerPasses, k_textComputerPasses},
      {k_textPushOutRule, k_textPushOutRule},
      {k_textRetryTitle, k_textUnlockShared},
      {k_textPostMatchTitle, k_textAnotherMatch},
      {k_textVisitShopNote, k_textTutorialEnd},
      {k_textRetriesLeft, k_textRetriesLeft},
      {k_textCareerComplete, k_textCareerComplete},
      {k_textSpecialRivalPages, k_textSpecialRivalOpened},
      {k_textRetryTutorial, k_textRetryTutorial},
      {k_textTutorialDeclined, k_textRetryChallenge},
      {k_textYes, k_textNo},
      {k_textTournaments, k_textTournaments},
      {k_textTournamentDuel, k_textTournamentVeiled},
      {k_textStageTitle0, k_textStageTitle0 + 3},
      {k_textFirstName, k_textFirstName + 9},
      {k_textEmptySlot, k_textEmptySlot},
      {k_textPrizeLabel, k_textMoneyLabel},
      {k_textCompletionBlink, k_textCompletionBlink},
      {k_textPickTitle0, k_textRandomField},
      {k_textQuitTournament, k_textQuitTournament},
      {k_textChoosePlayer, k_textChooseCharacter},
      {k_textGroupRed, k_textHeads},
      {k_textRuleSet0, k_textRuleSet0 + 2},
      {k_textRulesTitle, k_textRulesTitle},
      {k_textTableName0, k_textTableLine0 + k_tableCount - 1},
      {k_textStakeTitle, k_textStakeNotice},
      {k_textStakeEntry, k_textBetMoney},
      {k_textTossPrompt, k_textChooseGroup},
      {k_textLesson0, k_textLesson0 + 4},
      {k_textChallengeCategory0, k_textChallengeLocked},
      {k_textLessonFirst, k_textLessonLast},
      {k_textChallengeFailedLater0, k_textChallengeFailedOften},
      {k_textDemoTitle, k_textDemoQuestion},
      {k_textPrize, k_textPrize},
      {k_textRivalMatch, k_textRivalLocked},
      {k_textMatchLoadingTitle, k_textLoadingHint0 + 8},
      {k_textChallengeLockedLine, k_textFailedAttempts},
  };
  // An id the source leaves out is built as an empty string; a stand-in
  // reads "Text <id>".
  auto placeholder = [](const std::string& t) {
    // A placeholder has more than five characters, begins with "Text " and is all digits after
    // that: "Text 12" matches, while "Text", "Text " and "Text 1a" do not.
    return t.size() > 5 && t.compare(0, 5, "Text ") == 0 && t.find_first_not_of("0123456789", 5) == std::string::npos;
  };
  for (const Range& r : ranges)
    for (int id = r.first; id <= r.last; ++id) {
      // A zero length fails at once and ends the test, before the placeholder check.
      ASSERT_GT(getStringLength(*game, id), 0) << id;
      // The text is built from its data and length, so no terminator is needed.
      const std::string text(getStringData(*game, id), static_cast<size_t>(getStringLength(*game, id)));
      EXPECT_FALSE(placeholder(text)) << id << ": " << text;
    }
}

// Every id from k_soundBreakHard through k_musicLose, inclusive, must name a file.
TEST_F(CatalogueData, EverySoundIdHasItsFile) {
  for (int id = k_soundBreakHard; id <= k_musicLose; ++id) {
    const char16_t* name = getSoundFileName(id);
    ASSERT_NE(name, nullptr) << id;
    std::string file;
    // Each UTF-16 unit is narrowed to one char, which keeps only names made of single-byte
    // characters intact.
    for (const char16_t* c = name; *c; ++c) file.push_back(static_cast<char>(*c));
    // file_size throws for a missing file, so an absent sound fails the test as well as an empty
    // one.
    EXPECT_GT(std::filesystem::file_size(dataDir + "/" + file), 0u) << id << " " << file;
  }
  // The id k_soundCount must have no file name.
  EXPECT_EQ(getSoundFileName(k_soundCount), nullptr);
}

}  // namespace
