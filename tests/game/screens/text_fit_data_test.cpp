// Every text a screen outside the match draws into a text box fits it, in
// the built data set, measured by the game's own layout with the game's
// fonts: each line within the box's width and all of it on the box's one
// page (a paged box: a page for each page the text asks for). Numbers take
// the widest values the screens show; "%t" tags are filled as the screens
// fill them. And the sprites that stood on texts or at the edges keep off.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameText.h"
#include "tests/game/interfaces/InterfaceFixture.h"
#include "zul/2d/ASprite.h"

namespace {

// A text as a screen builds it: an id with its "%t" tags filled by texts, or
// a fixed string; `number` is printed for every "%n".
struct Text {
  // Ignored whenever `fixed` is non-empty, since build then returns the fixed string without
  // loading anything into the text buffer.
  int id = 0;
  // Handed in order to replaceTextTagWithText after the text is loaded, so the first entry fills
  // the first "%t", the second the next.
  std::vector<int> tags;
  std::string fixed;
  // Before layout, misfit writes this value into every layout parameter, so each "%n" in the text
  // prints it.
  int number = 0;
};
// A plain text from the bank with no tags; the number defaults to 0 for texts that print none.
Text T(int id, int number = 0) { return {id, {}, "", number}; }
// The text is loaded first, then each tag id fills the next "%t" in order.
Text Tags(int id, std::vector<int> tags, int number = 0) { return {id, std::move(tags), "", number}; }
// A literal string drawn as it is; id 0 is never looked up because `fixed` is non-empty.
Text S(const char* fixed) { return {0, {}, fixed, 0}; }
// Inclusive on both ends, each text with the same number: Ids(31, 37) gives seven texts, 31
// through 37. It gives none when first > last.
std::vector<Text> Ids(int first, int last, int number = 0) {
  std::vector<Text> out;
  for (int id = first; id <= last; ++id) out.push_back(T(id, number));
  return out;
}

// A text with the name of every character that cannot start a career in
// its "%t" tags, after the given ones.
std::vector<Text> lockedNames(int id, std::vector<Text> texts = {}) {
  // Each entry fills two tags with the same text id 391 + c, so both "%t" in the text get one
  // name; for c = 3 the tags are {394, 394}. These entries go after any texts passed in, in the
  // order listed.
  for (const int c : {3, 4, 1, 6, 7, 8, 2}) texts.push_back(Tags(id, {391 + c, 391 + c}));
  return texts;
}

// Texts drawn into elements first..last of an interface (a list's rows take
// any of its entries).
struct Box {
  // Both ends are included: every text in `texts` is checked in each element from first to last.
  int interface, first, last;
  std::vector<Text> texts;
  // When set, misfit expects one page more than the text has "%j" tags, instead of exactly one
  // page.
  bool paged = false;
};

// The numbers printed for "%n" in the texts that carry one, so those texts are laid out with these
// figures rather than 0.
constexpr int kMoney = 99999, kBetMost = 7500, kPercent = 100, kCount = 99;
// Checked as a literal string, because the boxes that show it take no text id here.
const char* const kTouchName = "Touch character name to select";

// Loads the data set's interfaces, strings, both fonts and three sprite banks, one bar at a time,
// then measures texts and sprite rectangles against interface elements.
class TextFitData : public InterfaceTest {
 protected:
  void SetUp() override {
    const char* data = std::getenv("KV_DATA_DIR");
    // The skip comes before the base SetUp, so nothing is created when no data set is given.
    if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
    InterfaceTest::SetUp();
    for (const char* name : {"interf.bar", "text.bar", "i.bar", "menu.bar"})
      std::filesystem::copy_file(std::string(data) + "/" + name, path(name));
    // The interface table is parsed while interf.bar is the loaded bar and is kept after the bar
    // is unloaded; only then is the next bar loaded.
    ASSERT_EQ(loadBar(*game, "interf.bar"), 1);
    loadInterfaces(*game);
    unloadBar(*game);
    loadStrings(*game, 0);
    // The game's two fonts, as the start-up loads them, and the UI, seat and
    // small-head banks.
    ASSERT_EQ(loadBar(*game, "i.bar"), 1);
    // The previous map is deleted before being replaced with a copy of i.bar's entry. The count
    // takes two bytes per entry, so a 512-byte entry gives 256.
    delete[] game->text.charMap;
    game->text.charMap = getBarEntryCopy(*game, k_interfaceEntryCharMap);
    game->text.charMapCount = getBarEntrySize(*game, k_interfaceEntryCharMap) / 2;
    // The fixture's unique_ptrs own the two fonts. The game gets raw pointers and the game's
    // character map; TearDown clears those pointers.
    for (int f = 0; f < 2; ++f) {
      fonts[f].reset(makeBank(*game, k_interfaceEntryFont0 + f, k_buildAll, false, true));
      ASSERT_NE(fonts[f], nullptr);
      fonts[f]->setCharMap(game->text.charMap);
      game->text.fonts[f] = fonts[f].get();
    }
    unloadBar(*game);
    ASSERT_EQ(loadBar(*game, "menu.bar"), 1);
    // Each bank is loaded from the in-memory menu.bar data at its entry's offset and size. This
    // must happen before the unloadBar below, and an empty entry fails the set-up.
    for (int slot : {k_slotUi, k_slotMatchArt, k_slotSmallHeads}) {
      uiBanks[slot] = std::make_unique<ASprite>();
      const int32_t at = getBarEntryOffset(*game, slot), size = getBarEntrySize(*game, slot);
      ASSERT_GT(size, 0);
      ASSERT_TRUE(uiBanks[slot]->load(game->files.bar.data, static_cast<uint32_t>(at), static_cast<uint32_t>(size)));
    }
    unloadBar(*game);
  }
  void TearDown() override {
    // The game loses its pointers to the fixture-owned fonts before the base TearDown runs.
    if (game) game->text.fonts[0] = game->text.fonts[1] = nullptr;
    InterfaceTest::TearDown();
  }

  // The result is copied out of the work buffer with its stored length, not up to a terminator.
  // The failure message calls this a second time for the same text.
  std::string build(const Text& t) {
    if (!t.fixed.empty()) return t.fixed;
    textBufferSetString(*game, t.id);
    for (int tag : t.tags) replaceTextTagWithText(*game, tag);
    return std::string(game->text.strings.work, static_cast<size_t>(game->text.strings.workLength));
  }

  // Empty when the text fits element `e` of interface `id`, else why not.
  std::string misfit(int id, int e, const Text& t, bool paged) {
    // A missing element and a non-text element both give the same message, so either one counts as
    // a misfit.
    const int16_t* box = getInterfaceElement(*game, id, e);
    if (!box || box[F::kWordType] != F::kText) return "not a text box";
    const int w = box[F::kWordParams + F::kTextWidth], h = box[F::kWordParams + F::kTextHeight];
    const std::string s = build(t);
    // A text that builds to nothing is reported instead of being laid out.
    if (s.empty()) return "no text";
    for (int i = 0; i < TextLayoutData::kParamCount; ++i) setTextParam(*game, i, t.number);
    // The layout record is shared by every text measured, so its cache key is cleared before each
    // one.
    game->text.layout.cacheKey = 0;
    // The element's own font, width and height are used, and the return value is the number of
    // pages the text took.
    const int pages = layoutText(*game, game->text.fonts, s.c_str(), 0, static_cast<int32_t>(s.size()),
                                 box[F::kWordParams + F::kTextFont], w, h);
    int parts = 1;
    // The search restarts two characters past each "%j", so "a%jb%jc" in a paged box expects 3
    // pages. An unpaged box always expects 1, whatever tags it has.
    for (size_t at = s.find("%j"); paged && at != std::string::npos; at = s.find("%j", at + 2)) ++parts;
    // A page count that differs from the expected one is reported with the box height. Widths are
    // still checked after that, so one text can report both.
    std::string why = pages == parts ? "" : std::to_string(pages) + " pages of " + std::to_string(h) + " px; ";
    // Only the page records the layout holds, at most kMaxPages, are checked. Each page whose
    // widest line is wider than the box adds its own message.
    for (int p = 0; p < std::min(pages, TextLayoutData::kMaxPages); ++p)
      if (game->text.layout.pages[p].widest > w)
        why += std::to_string(game->text.layout.pages[p].widest) + " px wide in " + std::to_string(w) + "; ";
    // An empty string means the text fit in both page count and width.
    return why;
  }

  struct Rect {
    int x0, y0, x1, y1;  // x1, y1 exclusive
    // Strict on every side, so rectangles that only share an edge do not meet: {0,0,10,10} and
    // {10,0,20,10} give false.
    bool meets(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Equal edges still count as inside, so a rectangle is inside itself.
    bool inside(const Rect& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  };
  // The text element's x and y with its text width and height, so the right and bottom edges are
  // exclusive like every Rect.
  Rect text(int id, int e) {
    const int16_t* b = getInterfaceElement(*game, id, e);
    return {b[F::kWordX], b[F::kWordY], b[F::kWordX] + b[F::kWordParams + F::kTextWidth],
            b[F::kWordY] + b[F::kWordParams + F::kTextHeight]};
  }
  // The frame a sprite element paints (its frame, or its animation's first).
  Rect sprite(int id, int e, int frame = -1) {
    const int16_t* b = getInterfaceElement(*game, id, e);
    // The bank index is clamped to 0..7 to stay within uiBanks; only the three slots SetUp loads
    // are non-null.
    ASprite* bank = uiBanks[std::clamp<int>(b[F::kWordParams + F::kSpriteBank], 0, 7)].get();
    // A wrong element type or an unloaded bank records a test failure and returns an all-zero
    // rectangle.
    if (b[F::kWordType] != F::kSprite || !bank) {
      ADD_FAILURE() << "interface " << id << " element " << e << ": no sprite of a loaded bank";
      return {};
    }
    int32_t r[4] = {};
    const int anim = b[F::kWordParams + F::kSpriteAnim];
    // With no frame asked for and an animation set, this measures the animation's first frame,
    // with the play-mode bits masked out of the animation index. Otherwise it measures the
    // requested frame or the element's own frame.
    if (frame < 0 && anim >= 0)
      bank->getAnimFrameRect(r, anim & ~F::kPlayModeBits, 0, b[F::kWordX], b[F::kWordY], 0);
    else
      bank->getFrameRect(r, frame >= 0 ? frame : b[F::kWordParams + F::kSpriteFrame], b[F::kWordX], b[F::kWordY], 0);
    // Whatever order the bank returns the corners in, the result has x0 <= x1 and y0 <= y1.
    return {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
  }

  // uiBanks is indexed by bank slot, and only k_slotUi, k_slotMatchArt and k_slotSmallHeads are
  // filled.
  std::unique_ptr<ASprite> fonts[2], uiBanks[8];
};

TEST_F(TextFitData, EveryScreenTextFitsItsBox) {
  std::vector<Box> boxes = {
      // Sound question, title, main menu, question, options, help, tutorial choice, help page, about.
      {k_interfaceSoundQuestion, k_soundQuestionPrompt, k_soundQuestionPrompt, {T(39)}},
      {k_interfaceSoundQuestion, k_soundQuestionNote, k_soundQuestionNote, {T(47)}},
      {k_interfaceSoundQuestion, k_soundQuestionList, k_soundQuestionList + 1, {T(17), T(18)}},
      {k_interfaceTitle, k_titlePrompt, k_titlePrompt, {T(30)}},
      {k_interfaceTitle, k_titleNote, k_titleNote, {T(213)}},
      {k_interfaceMainMenu, k_mainMenuList, k_mainMenuList + 6, Ids(31, 37)},
      {k_interfaceQuestion,
       k_questionTitle,
       k_questionTitle,
       {T(37), T(40), T(54), T(64), T(65), T(193), T(634), T(674), T(678), T(694)}},
      {k_interfaceQuestion,
       k_questionBody,
       k_questionBody,
       {T(1), T(110), T(112), T(635), T(649), T(675), T(676), T(679)}},
      {k_interfaceQuestion, k_questionNote, k_questionNote, {T(680), T(693), T(727)}},
      {k_interfaceQuestion, k_questionList, k_questionList + 1, {T(17), T(18)}},
      {k_interfaceQuestion, k_questionCategories, k_questionCategories + 2, Ids(403, 405)},
      {k_interfaceOptions, k_optionsList, k_optionsList + 4, {T(40), T(196)}},
      {k_interfaceOptions, k_optionsTitle, k_optionsTitle, {T(34)}},
      {k_interfaceHelpMenu, k_helpMenuList, k_helpMenuList + 3, {T(49), T(50), T(51), T(53)}},
      {k_interfaceHelpMenu, k_helpMenuTitle, k_helpMenuTitle, {T(52)}},
      {k_interfaceTutorialChoice, k_tutorialList, k_tutorialList + 3, Ids(55, 59)},
      {k_interfaceTutorialChoice, k_tutorialTitle, k_tutorialTitle, {T(54)}},
      {k_interfaceHelpPage, k_helpPageTitle, k_helpPageTitle, {T(49), T(51), T(181), T(183), T(185)}},
      {k_interfaceHelpPage, k_helpPageBody, k_helpPageBody, {T(180), T(182), T(184), T(186)}, true},
      {k_interfaceAbout, k_aboutTitle, k_aboutTitle, {T(36)}},
      // Match set-up, career start, match loading, match start.
      {k_ifRulesChoice, k_rulesList, k_rulesList + 2, Ids(41, 43)},
      {k_ifRulesChoice, k_rulesTitle, k_rulesTitle, {T(48)}},
      {k_ifCharacterChoice, k_charTitle, k_charTitle, {T(2), T(3), T(4)}},
      {k_ifCharacterChoice, k_charHint, k_charHint, {S(kTouchName)}},
      {k_interfaceCareerCharacter, k_careerTitle, k_careerTitle, {T(4)}},
      {k_interfaceCareerCharacter, k_careerTableName, k_careerTableName, Ids(77, 85)},
      {k_interfaceCareerCharacter, k_careerTableNote, k_careerTableNote, Ids(86, 94)},
      {k_interfaceCareerCharacter, k_careerTableLine, k_careerTableLine, Ids(96, 104)},
      {k_interfaceCareerCharacter, k_careerLockedNote, k_careerLockedNote, lockedNames(489)},
      {k_interfaceCareerCharacter, k_careerHint, k_careerHint, lockedNames(728, {S(kTouchName)})},
      {k_ifCareerPair, k_pairTitle, k_pairTitle, {T(4)}},
      {k_ifVersus, k_versusPrompt, k_versusPrompt, {T(30)}},
      {k_interfaceCareerIntro, k_introText, k_introText, {T(115)}, true},
      {k_ifStakeDetails, k_stakeTitle, k_stakeTitle, {T(155)}},
      {k_ifStakeDetails, k_stakeLevelName, k_stakeLevelName, Ids(157, 164)},
      {k_ifStakeDetails, k_stakePrice, k_stakePrice, {Tags(207, {435}, 500)}},
      {k_ifStakeDetails, k_stakeLocked, k_stakeLocked, {T(156)}},
      {k_ifStakeNotice, k_stakeNoticeText, k_stakeNoticeText, {T(165)}},
      {k_ifTableChoice, k_tableExtra, k_tableExtra, Ids(96, 104)},
      {k_interfaceMatchLoading, k_matchLoadingTitle, k_matchLoadingTitle, {T(708)}},
      {k_interfaceMatchLoading, k_matchLoadingHint, k_matchLoadingHint, Ids(709, 717)},
      {k_ifBet, k_betMinimumLabel, k_betMinimumLabel, {T(209)}},
      {k_ifBet, k_betMaximumLabel, k_betMaximumLabel, {T(210)}},
      {k_ifBet, k_betMoneyLabel, k_betMoneyLabel, {T(211)}},
      {k_ifBet, k_betLabel, k_betLabel, {T(208)}},
      {k_ifBet, k_betMinimumLabel + 1, k_betMinimumLabel + 1, {T(435, kBetMost)}},
      {k_ifBet, k_betMaximumLabel + 1, k_betMaximumLabel + 1, {T(435, kBetMost)}},
      {k_ifBet, k_betMoneyLabel + 1, k_betMoneyLabel + 1, {T(435, kMoney)}},
      {k_ifBet, k_betLabel + 1, k_betLabel + 1, {T(435, kBetMost)}},
      {k_ifCoinToss, k_tossPrompt, k_tossPrompt, {T(652), T(654)}},
      {k_ifCoinToss, k_tossList, k_tossList + 1, {T(27), T(28)}},
      {k_ifBreakChoice, k_breakPrompt, k_breakPrompt, {T(656)}},
      {k_ifBreakChoice, k_breakList, k_breakList + 2, {T(25), T(26), T(655)}},
      // Pub, challenges, tournaments.
      {k_interfacePubCaptions, k_pubSpotTitle, k_pubSpotTitle, {T(61), T(38), T(62), T(63), T(64), T(65)}},
      {k_interfacePubCaptions, k_pubSpotNote, k_pubSpotNote, Ids(66, 71)},
      {k_ifChallengeMenu, k_challengeMenuList, k_challengeMenuList + 4, {T(116), T(117), T(118), T(119), T(706)}},
      {k_ifChallengeMenu, k_challengeMenuTitle, k_challengeMenuTitle, {T(120)}},
      {k_ifChallengeMenu, k_challengeMenuNote, k_challengeMenuNote, {T(707), T(165)}},
      {k_ifChallengeList, k_challengeListRows, k_challengeListRows + 3, Ids(121, 152)},
      {k_ifChallengeList, k_challengeListTitle, k_challengeListTitle, {T(153)}},
      {k_ifChallengeList, k_challengeListInfo, k_challengeListInfo, {T(154, 7), Tags(689, {435}, 250)}},
      {k_ifChallengeList, k_challengeListConfirm, k_challengeListConfirm, {T(30)}},
      {k_ifChallengeList, k_challengeListDetail, k_challengeListDetail, {T(718), T(719, kCount), S("Change Page")}},
      {k_interfaceTournamentMenu, k_tournamentMenuList, k_tournamentMenuList + 2, Ids(72, 74)},
      {k_interfaceTournamentMenu, k_tournamentMenuTitle, k_tournamentMenuTitle, {T(75)}},
      {k_interfaceTournamentMenu, k_tournamentMenuNote, k_tournamentMenuNote, {T(76)}},
      {k_interfaceFieldChoice, k_fieldChoiceList, k_fieldChoiceList + 1, {T(687), T(688)}},
      {k_interfaceFieldChoice, k_fieldChoiceTitle, k_fieldChoiceTitle, {T(686)}},
      {k_interfaceTournamentPick, k_pickTitle, k_pickTitle, Ids(681, 683)},
      {k_interfaceTournamentPick, k_pickPrompt, k_pickPrompt, {S(kTouchName)}},
      {k_interfaceFieldConfirm, k_confirmTitle, k_confirmTitle, {T(684)}},
      {k_interfaceFieldConfirm, k_confirmQuestion, k_confirmQuestion, {T(685)}},
      {k_interfaceFieldConfirm, k_confirmList, k_confirmList + 1, {T(17), T(18)}},
      {k_interfaceBracket, k_bracketTitle, k_bracketTitle, Ids(189, 192)},
      {k_interfaceBracket, k_bracketPrompt, k_bracketPrompt, {T(30)}},
      {k_interfaceBracket, k_bracketPrizeLabel, k_bracketPrizeLabel, {T(650)}},
      {k_interfaceBracket, k_bracketMoneyLabel, k_bracketMoneyLabel, {T(651)}},
      {k_interfaceBracket, k_bracketPrize, k_bracketPrize, {T(435, kMoney)}},
      {k_interfaceBracket, k_bracketMoney, k_bracketMoney, {T(435, kMoney)}},
      {k_interfaceTournamentPrize, k_prizeTitle, k_prizeTitle, {T(61)}},
      {k_interfaceTournamentPrize, k_prizeBlink, k_prizeBlink, {T(657)}},
      {k_interfaceTournamentPrize, k_prizePrompt, k_prizePrompt, {T(30)}},
      {k_interfaceTournamentPrize, k_prizePrizeLabel, k_prizePrizeLabel, {T(650)}},
      {k_interfaceTournamentPrize, k_prizeMoneyLabel, k_prizeMoneyLabel, {T(651)}},
      {k_interfaceTournamentPrize, k_prizePrize, k_prizeMoney, {T(435, kMoney)}},
      // Shop, achievements, unlocks, career end.
      {k_interfaceShop, k_shopTitle, k_shopTitle, {T(64)}},
      {k_interfaceShop, k_shopErrorText, k_shopErrorText, {T(111)}},
      {k_interfaceShop, k_shopCategoryText, k_shopCategoryText + 2, Ids(403, 405)},
      {k_interfaceShop, k_shopPriceText, k_shopPriceText, {Tags(421, {435}, 15000)}},
      {k_interfaceShop, k_shopMoneyText, k_shopMoneyText, {Tags(105, {435}, kMoney)}},
      {k_interfaceShop, k_shopItemName, k_shopItemName, Ids(406, 420)},
      {k_interfaceShop, k_shopSetText, k_shopSetText, {T(440), T(441)}},
      {k_interfaceShop, k_shopOwnedBanner, k_shopOwnedBanner, {T(422), T(726)}},
      {k_interfaceItemBought, k_itemBoughtText, k_itemBoughtText, {T(504)}},
      {k_interfaceShopExplanation, k_explanationText1, k_explanationText1, {T(438)}},
      {k_interfaceShopExplanation, k_explanationText2, k_explanationText2, {T(439)}},
      {k_interfaceShopExplanation, k_explanationSetText, k_explanationSetText, {T(440)}},
      {k_ifAchievementMenu, k_elCategoryTitle, k_elCategoryTitle, {T(38)}},
      {k_ifAchievementMenu, k_elCategoryPercent0, k_elCategoryPercent0 + 2, {T(325, kPercent)}},
      {k_ifAchievementMenu, k_elCategoryRow0, k_elCategoryRow0 + 2, Ids(322, 324)},
      {k_ifAchievementList, k_elListRow0, k_elListRow0 + 4, Ids(330, 359)},
      {k_ifAchievementList, k_elListTitle, k_elListTitle, Ids(326, 328, kPercent)},
      {k_ifAchievementList, k_elListDescription, k_elListDescription, Ids(360, 389)},
      {k_ifAchievementList, k_elListDescription, k_elListDescription, {S("Change Page")}},
      {k_ifAchievementNotices, k_elNoticeLine0, k_elNoticeLine0, {T(329)}},
      {k_ifAchievementNotices, k_elNoticeTitle0, k_elNoticeTitle0, Ids(330, 359)},
      {k_ifCompletionNotice, k_elCompletionBlink, k_elCompletionBlink, {T(657)}},
      {k_ifCompletionNotice, k_elCompletionLine, k_elCompletionLine, {T(658)}},
      {k_ifCompletionNotice, k_elCompletionCategory, k_elCompletionCategory, Ids(322, 324)},
      {k_interfaceChallengeUnlocked, k_unlockText, k_unlockText, {T(477, 8), T(704)}, true},
      {k_interfaceChallengeUnlocked, k_unlockShared, k_unlockShared, {T(488)}},
      {k_interfaceChallengeUnlocked, k_unlockLine, k_unlockLine, {T(166), T(705)}},
      {k_interfaceCharacterUnlocked, k_unlockText, k_unlockText, Ids(478, 487, 8), true},
      {k_interfaceCharacterUnlocked, k_unlockShared, k_unlockShared, {T(488)}},
      {k_interfaceCharacterUnlocked, k_unlockLine, k_unlockLine, {T(390)}},
      {k_interfaceCareerComplete, k_careerText, k_careerText, {Tags(692, {435}, kMoney)}},
      {k_interfaceCareerComplete, k_careerPrompt, k_careerPrompt, {T(30)}},
      {k_interfaceCareerComplete, k_careerBlink, k_careerBlink, {T(657)}},
      // Over a match: the menus, the questions after it, the results.
      {k_interfaceIGM, k_igmList, k_igmList + 4, {T(200), T(194), T(195), T(197), T(37)}},
      {k_interfaceIGM, k_igmTitle, k_igmTitle, {T(198)}},
      {k_interfaceCheatMenu, k_cheatList, k_cheatList + 3, Ids(202, 206)},
      {k_interfaceCheatMenu, k_cheatTitle, k_cheatTitle, {T(201)}},
      {k_interfaceRetry, k_retryTitle, k_retryTitle, {T(475)}},
      {k_interfaceRetry, k_retryBody, k_retryBody, {T(476), T(721), T(k_textRetryChallenge)}},
      {k_interfaceRetry, k_retryNote, k_retryNote, {T(690, 3)}},
      {k_interfaceRetry, k_retryList, k_retryList + 1, {T(17), T(18)}},
      {k_interfacePostMatch, k_postMatchTitle, k_postMatchTitle, {T(499)}},
      {k_interfacePostMatch, k_postMatchList, k_postMatchList + 3, {T(502), T(500), T(501), T(197)}},
      {k_interfacePostMatch, k_postMatchDescription, k_postMatchDescription, {T(671), T(670), T(672), T(71)}},
      {k_interfacePostMatch, k_postMatchPrompt, k_postMatchPrompt, {T(30)}},
      {k_interfaceContinue, k_continueText, k_continueText, {T(673), T(k_textTutorialDeclined)}},
      {k_interfaceMatchResult, k_resultTitle, k_resultTitle, {T(423)}},
      {k_interfaceMatchResult, k_resultHeader, k_resultHeader, {T(424)}},
      {k_interfaceMatchResult, k_resultLabel0, k_resultLabel0 + 2, Ids(425, 427)},
      {k_interfaceMatchResult, k_resultLabel0 + 3, k_resultLabel0 + 3, {T(428)}},
      {k_interfaceMatchResult, k_resultTotalsHeader, k_resultTotalsHeader, {T(429)}},
      {k_interfaceMatchResult, k_resultMoneyBeforeLabel, k_resultMoneyBeforeLabel, {T(430)}},
      {k_interfaceMatchResult, k_resultTotalLabel, k_resultTotalLabel, {T(432)}},
      {k_interfaceMatchResult, k_resultBetLabel, k_resultBetLabel, {T(431)}},
      // The coach's messages (the lessons' failures and aims, the challenges) and the lessons' box.
      {k_interfaceHud, k_elTextBoxText, k_elTextBoxText, {T(523), T(528), T(529), T(530), T(533), T(538), T(544)}},
      {k_interfaceHud, k_elTextBoxText, k_elTextBoxText, Ids(545, 648)},
      {k_interfaceHud, k_elTutorialText, k_elTutorialText, {T(526), T(531), T(536)}},
      // A challenge's shots left, in either panel layout.
      {k_interfaceHud, k_elShotsLeft, k_elShotsLeft, {T(436, 10)}},
      {k_interfaceHud, k_elShotsLeftAlt, k_elShotsLeftAlt, {T(436, 10)}},
      {k_interfaceMatchResult, k_resultBetResultLabel, k_resultBetResultLabel, {T(433)}},
      {k_interfaceMatchResult, k_resultMoneyLabel, k_resultMoneyLabel, {T(434)}},
      {k_interfaceMatchResult, k_resultPoints0, k_resultPoints0 + 3, {T(435, kMoney)}},
      {k_interfaceMatchResult, k_resultCount0, k_resultCount0 + 3, {T(437, kCount)}},
      {k_interfaceMatchResult, k_resultMoneyBefore, k_resultBetResult, {T(435, kMoney), T(725, kBetMost)}},
      {k_interfaceMatchResult, k_resultMoney, k_resultMoney, {T(435, kMoney)}},
      {k_interfaceMatchResult, k_resultPrompt, k_resultPrompt, {T(30)}},
  };
  // The table choice's name and note through their template.
  Box table{k_ifTableChoice, k_tableName, k_tableName, {}};
  // Template 95 takes name 77 + t and note 86 + t for t in 0..8: t = 0 gives {77, 86} and t = 8
  // gives {85, 94}, the same ranges as the career table boxes above.
  for (int t = 0; t < 9; ++t) table.texts.push_back(Tags(95, {77 + t, 86 + t}));
  // Added after the list is built because its nine texts come from the loop above.
  boxes.push_back(table);
  // The pick's name slots, the one of a duel and the three of a four-player field.
  std::vector<int> nameSlots = {k_pickSlotDuel + 2};
  // Element +2 of each slot group is the name. For k = 2 that is k_pickSlotFour + 2 *
  // k_pickSlotStride + 2.
  for (int k = 0; k < 3; ++k) nameSlots.push_back(k_pickSlotFour + k * k_pickSlotStride + 2);
  for (int e : nameSlots) {
    // Each name slot gets both the ten names 391..400 and text 402, in two boxes.
    boxes.push_back({k_interfaceTournamentPick, e, e, Ids(391, 400)});
    boxes.push_back({k_interfaceTournamentPick, e, e, {T(402)}});
  }
  // The options' rows with their on/off word, as the list draws them.
  for (int entry : {5, 7, 8})
    for (int word : {44, 45}) {
      // The row is built in the game's text buffer: entry, a space, then the word, for example
      // entry 5 then " " then word 44. It is copied out as a fixed string because Text holds no
      // appended parts.
      textBufferSetString(*game, entry);
      textBufferAppend(*game, " ");
      textBufferAppendString(*game, word);
      // Each of the six combinations is checked in all five option rows.
      boxes.push_back({k_interfaceOptions,
                       k_optionsList,
                       k_optionsList + 4,
                       {{0, {}, std::string(game->text.strings.work, size_t(game->text.strings.workLength)), 0}}});
    }
  // Every element of every box is checked against every one of its texts. EXPECT rather than
  // ASSERT lets every misfit be reported in one run.
  for (const Box& b : boxes)
    for (int e = b.first; e <= b.last; ++e)
      for (const Text& t : b.texts) {
        const std::string why = misfit(b.interface, e, t, b.paged);
        EXPECT_TRUE(why.empty()) << "interface " << b.interface << " element " << e << " \"" << build(t)
                                 << "\": " << why;
      }
}

// The tournament note's padlocks, the pick's back button and the stake
// screen's seat marks lie on no text; the pick's names stand apart; the
// question's rows stay inside its plate's inner line; no stake seat or mark
// touches the screen's edge.
TEST_F(TextFitData, SpritesKeepOffTextsAndInsideTheScreen) {
  // Each sprite must meet none of the text elements listed with it on the same interface.
  const struct {
    int interface, sprite;
    std::vector<int> texts;
  } clears[] = {
      {k_interfaceTournamentMenu, k_tournamentMenuVeil0, {k_tournamentMenuNote}},
      {k_interfaceTournamentMenu, k_tournamentMenuVeil1, {k_tournamentMenuNote}},
      {k_interfaceTournamentMenu, k_tournamentMenuVeil3, {k_tournamentMenuNote}},
      {k_interfaceTournamentPick,
       k_pickBack,
       {k_pickSlotDuel + 2, k_pickSlotFour + 2, k_pickSlotFour + 6, k_pickSlotFour + 10}},
      {k_ifStakeDetails, k_stakeListMark0, {k_stakeLevelName, k_stakePrice, k_stakeLocked}},
      {k_ifStakeDetails, k_stakeListMark0 + 4, {k_stakeLevelName, k_stakePrice, k_stakeLocked}},
      {k_ifStakeDetails, k_stakeListMark0 + 8, {k_stakeLevelName, k_stakePrice, k_stakeLocked}},
  };
  // The sprite is measured again for each text; a failed lookup gives an all-zero rectangle, which
  // meets nothing.
  for (const auto& c : clears)
    for (int t : c.texts)
      EXPECT_FALSE(sprite(c.interface, c.sprite).meets(text(c.interface, t)))
          << "interface " << c.interface << ": sprite " << c.sprite << " on text " << t;
  // Names side by side: the boxes apart and every name 4 px in from both sides.
  const int names[3] = {k_pickSlotFour + 2, k_pickSlotFour + 6, k_pickSlotFour + 10};
  // Only neighbouring boxes are compared, 0 with 1 and 1 with 2.
  EXPECT_FALSE(text(k_interfaceTournamentPick, names[0]).meets(text(k_interfaceTournamentPick, names[1])));
  EXPECT_FALSE(text(k_interfaceTournamentPick, names[1]).meets(text(k_interfaceTournamentPick, names[2])));
  for (int e : names)
    for (int id : {391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 402}) {
      // A 1000 by 100 box keeps the name on one unwrapped line, so page 0's widest line is the
      // name's full width.
      layoutString(*game, game->text.fonts, id, getInterfaceElementFont(*game, k_interfaceTournamentPick, e), 1000,
                   100);
      // The cache key is cleared after each layout, so the next name is laid out afresh.
      game->text.layout.cacheKey = 0;
      // A margin of 8 leaves 4 px on each side: a 60 px box allows a 52 px name.
      EXPECT_LE(game->text.layout.pages[0].widest, getInterfaceElementWidth(*game, k_interfaceTournamentPick, e) - 8)
          << e << " text " << id;
    }
  const Rect plate = sprite(k_interfaceQuestion, k_questionPlate);
  // The plate is shrunk by 6 px on every side, so a row must stay at least 6 px inside it.
  for (int row : {k_questionRowPlate0, k_questionRowPlate0 + 1})
    EXPECT_TRUE(sprite(k_interfaceQuestion, row).inside({plate.x0 + 6, plate.y0 + 6, plate.x1 - 6, plate.y1 - 6}))
        << "row " << row;
  // With exclusive right and bottom edges on a 240 by 320 screen, this keeps row and column 0 and
  // row 319 and column 239 clear.
  const Rect visible{1, 1, 239, 319};
  for (int seat = 0; seat < 9; ++seat) {
    // Each seat is checked in both its locked and open frames, since either can be drawn.
    for (int frame : {k_seatFrameLocked, k_seatFrameOpen})
      EXPECT_TRUE(sprite(k_ifStakeChoice, k_stakeSeat0 + seat, frame).inside(visible)) << "seat " << seat;
    EXPECT_TRUE(sprite(k_ifStakeChoice, k_stakeMark0 + seat).inside(visible)) << "seat mark " << seat;
    EXPECT_TRUE(sprite(k_ifStakeDetails, k_stakeListMark0 + seat).inside(visible)) << "list mark " << seat;
  }
}

}  // namespace
