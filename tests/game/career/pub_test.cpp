// The career hub on the built data set: the career character choice (150),
// the introduction (160) and the pub (110): its scroll, the wall's ring in
// the back layer, the seats of the beaten rivals, the pending unlocks and
// the spot actions.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGameInterfaces/Pub.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/data/DataFixture.h"
#include "tests/game/menus/MenuFixture.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"
#include "zul/2d/SpriteBankFormat.h"

namespace {

namespace F = interfaceformat;

// Each test gets a cGame that draws into the 240x320 16-bit screen, brought to the logo state,
// with the main menu's loading steps run directly, sound off and career progress reset.
class Pub : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // copyDataSet returns an empty result when the data set is absent, and the whole test is then
    // skipped.
    if (copyDataSet("pub.bar").empty()) GTEST_SKIP() << "no data set";
    game = std::make_unique<cGame>(&screen);
    game->init();
    // Updates are capped at 40, and the assertion below fails the set-up if the logo state never
    // arrives.
    for (int i = 0; i < 40 && game->getState() != k_stateLogo; ++i) game->update(nullptr);
    ASSERT_EQ(game->getState(), k_stateLogo);
    game->loading.firstLoad = 0;  // no sounds
    // Runs steps 1 up to k_mainMenuLoadingSteps - 1 directly instead of waiting for the loading
    // screen to advance through them.
    for (int step = 1; step < k_mainMenuLoadingSteps; ++step) runMainMenuLoadingStep(*game, step);
    game->sound.enabled = 0;
    game->frame.frameTime = 40;
    // Every test starts from fresh career progress, so the save bytes and the beaten rivals it
    // checks come only from its own steps.
    resetProgress(*game);
  }
  void TearDown() override {
    game.reset();
    DataTest::TearDown();
  }
  // Enters the state and runs one update of it with the key lock at 0, so the state's first frame
  // has run before any test input.
  void start(int32_t state) {
    game->setState(state);
    game->keys.lock(0);
    game->updateCurrentState();
  }
  // One frame with the given keys. A lock left by the state is cleared first, so the keys are not
  // dropped. Keys go down, are latched by keys.update and go up again before the state's update.
  void frame(std::initializer_list<int> keys = {}) {
    if (game->keys.isLocked()) game->keys.lock(0);
    for (int k : keys) game->keys.onKeyDown(k);
    game->keys.update();
    for (int k : keys) game->keys.onKeyUp(k);
    game->updateCurrentState();
  }
  void paint() { game->paintCurrentState(screen.getGraphics()); }
  // The scroll is kept in 1/256 pixel, so the shift gives whole pixels.
  int pubX() const { return game->pub.scroll >> 8; }
  std::vector<uint8_t> saved() { return readBytes("save.sav"); }
  // Save bytes 102 to 111 hold one flag per character, and a nonzero flag means that rival is
  // beaten.
  std::set<int> wonOf(const std::vector<uint8_t>& save) {
    std::set<int> won;
    for (int c = 0; c < 10; ++c)
      if (save.at(102 + static_cast<size_t>(c))) won.insert(c);
    return won;
  }
  // The ring of the back layer unrolled to the view: what the pub's paint copies.
  std::vector<uint16_t> unrolledRing() {
    MutableImage out(240, 320, 16);
    // ringOffset is in 1/256 pixel like the scroll, so it is divided down to whole pixels before
    // the unroll.
    drawSavedBackgroundScrolled(*game, out.getGraphics(), game->pub.ringOffset / 256);
    const auto* p = static_cast<const uint16_t*>(out.getPixels());
    return std::vector<uint16_t>(p, p + 240 * 320);
  }
  // The wall painted afresh for view x into a scratch back layer.
  std::vector<uint16_t> freshWall(int x) {
    MutableImage scratch(240, 320, 16);
    Graphics* saved = game->frontEnd.backLayer;
    // The back layer is swapped for a scratch image only for this paint and restored at once, so
    // the game's own ring is left as it was for the next frame.
    game->frontEnd.backLayer = scratch.getGraphics();
    paintPubWallColumns(*game, x, 240, 0);
    game->frontEnd.backLayer = saved;
    const auto* p = static_cast<const uint16_t*>(scratch.getPixels());
    return std::vector<uint16_t>(p, p + 240 * 320);
  }
  // Runs frames without keys until the view rests on its target (bounded).
  std::vector<int> scrollToRest(int limit = 200) {
    std::vector<int> xs;
    // Stops as soon as arrivedTime turns nonzero, so the list is empty if the view already rests.
    // The limit keeps a view that never settles from hanging the test.
    for (int i = 0; i < limit && game->pub.arrivedTime == 0; ++i) {
      frame();
      xs.push_back(pubX());
    }
    return xs;
  }
  MutableImage screen{240, 320, 16};
};

// ---- career character choice

TEST_F(Pub, CareerChoiceCyclesTheOrderAndLocksPastTheThird) {
  start(k_stateCareerCharacterSelect);
  struct Step {
    int key, index, character;
    bool locked;
  };
  // The choice order starts 0, 5, 9, 3. Left from index 0 wraps to index 9, which shows character
  // 2, locked. Indexes 0 to 2 are open and index 3 and beyond are locked.
  const Step steps[] = {{kLeft, 9, 2, true},  {kRight, 0, 0, false}, {kRight, 1, 5, false}, {kRight, 2, 9, false},
                        {kRight, 3, 3, true}, {kLeft, 2, 9, false},  {kLeft, 1, 5, false}};
  for (const Step& s : steps) {
    frame({s.key});
    EXPECT_EQ(game->pub.careerChoiceIndex, s.index);
    EXPECT_EQ(game->career.progress.character, s.character);
    EXPECT_EQ(isElementVisible(*game, k_careerLockedPicture), s.locked) << s.index;
    EXPECT_EQ(isElementVisible(*game, k_careerPortrait), !s.locked) << s.index;
    // The portrait's bank follows the character even while the locked picture hides the portrait.
    EXPECT_EQ(getInterfaceElement(*game, -1, k_careerPortrait)[F::kWordParams + F::kSpriteBank],
              k_slotPortrait0 + s.character);
  }
  // Select on a locked character does nothing.
  frame({kRight});
  // Two more rights from index 1 reach index 3, the first locked choice.
  frame({kRight});
  ASSERT_EQ(game->pub.careerChoiceIndex, 3);
  frame({kSelect});
  EXPECT_EQ(game->getState(), k_stateCareerCharacterSelect);
  // The right soft key leaves the choice for the main menu.
  frame({kRightSoft});
  EXPECT_EQ(game->getState(), k_stateMainMenu);
}

TEST_F(Pub, CareerChoiceMarksTheStartingRivalAndASecondChoiceStartsAfresh) {
  struct Case {
    int rights, character, rival;
  };
  // The number of rights is the choice index. Character 0 starts with rival 9 already beaten,
  // while characters 5 and 9 start with rival 0.
  for (const Case& c : {Case{0, 0, 9}, Case{1, 5, 0}, Case{2, 9, 0}}) {
    resetProgress(*game);
    start(k_stateCareerCharacterSelect);
    for (int i = 0; i < c.rights; ++i) frame({kRight});
    frame({kSelect});
    ASSERT_EQ(game->getState(), k_stateCareerIntro) << c.character;
    const std::vector<uint8_t> save = saved();
    // Save byte 101 holds the chosen character as a signed byte.
    EXPECT_EQ(static_cast<int8_t>(save.at(101)), c.character);
    EXPECT_EQ(wonOf(save), std::set<int>{c.rival}) << c.character;
  }
  // Back from the introduction, a second choice clears the first one's rival.
  resetProgress(*game);
  start(k_stateCareerCharacterSelect);
  frame({kSelect});  // character 0: 9 beaten
  start(k_stateCareerIntro);
  frame({kRightSoft});
  ASSERT_EQ(game->getState(), k_stateCareerCharacterSelect);
  // After coming back, the selection state gets its first update without keys, as start() would
  // give it.
  game->updateCurrentState();
  frame({kRight});
  frame({kSelect});  // character 5: 0 beaten
  // Only the second character's starting rival remains, so rival 9 from the first choice was
  // cleared.
  EXPECT_EQ(wonOf(saved()), std::set<int>{0});
}

// ---- introduction

TEST_F(Pub, IntroductionPagesThenTheLastSelectStartsTheCareerAtSpotTwo) {
  // The spot is set to 5 first, so the check at the end shows that the last select puts the career
  // at spot 2 whatever was there before.
  setPubSpot(*game, 5);
  start(k_stateCareerIntro);
  const int pages = game->pub.introPageCount;
  ASSERT_GE(pages, 2);
  for (int p = 1; p < pages; ++p) {
    EXPECT_TRUE(isElementVisible(*game, k_introNextPage));
    // Select and down both turn a page, so the loop alternates them to cover both keys.
    frame({p % 2 ? kSelect : kDown});
    EXPECT_EQ(game->pub.introPage, p);
    EXPECT_EQ(game->keys.lockCount(), 5);
  }
  EXPECT_FALSE(isElementVisible(*game, k_introNextPage));
  frame({kDown});  // does nothing on the last page
  EXPECT_EQ(game->getState(), k_stateCareerIntro);
  // Save byte 100 is the career-started flag, and it stays 0 until the last page's select.
  EXPECT_EQ(saved().at(100), 0);
  frame({kSelect});
  EXPECT_EQ(game->getState(), k_statePub);
  EXPECT_EQ(saved().at(100), 1);
  EXPECT_EQ(game->frontEnd.touchPrompt, 0);
  // One more update in the pub places the view, which must then sit exactly on spot element 2 of
  // the wall interface.
  game->updateCurrentState();
  EXPECT_EQ(game->career.pubSpot, 2);
  EXPECT_EQ(pubX(), getInterfaceElementX(*game, k_interfacePubWall, k_pubSpotElement0 + 2));
}

// ---- the pub

TEST_F(Pub, ScrollEasesToEachSpotWithoutOvershootEndingInSinglePixels) {
  setPubSpot(*game, 2);
  start(k_statePub);
  std::vector<int> spotX;
  for (int s = 0; s < k_pubSpotCount; ++s) spotX.push_back(getPubSpotX(*game, s));
  ASSERT_EQ(pubX(), spotX[2]);
  // A tenth of the distance a frame, in 1/256 pixel: 22.0, 19.8, 17.8 pixels.
  frame({kRight});
  // The press frame already moves, so its position is the first step of the ease.
  std::vector<int> first = {pubX()};
  for (int x : scrollToRest()) first.push_back(x);
  ASSERT_GE(first.size(), 3u);
  // Steps of 22, 19.8 and 17.8 pixels accumulate to 22, 41.8 and 59.6, which truncate to 22, 41
  // and 59. A first step of 22 means spots 2 and 3 are 220 pixels apart.
  EXPECT_EQ(first[0], spotX[2] + 22);
  EXPECT_EQ(first[1], spotX[2] + 41);
  EXPECT_EQ(first[2], spotX[2] + 59);
  struct Leg {
    int key, presses, to;
  };
  // Two rights go from spot 3 to spot 5, and three lefts go from spot 5 back to spot 2, so each
  // leg crosses several spots while the view is still moving.
  for (const Leg& leg : {Leg{kRight, 2, 5}, Leg{kLeft, 3, 2}}) {
    SCOPED_TRACE(leg.to);
    const int from = pubX();
    std::vector<int> xs;
    for (int i = 0; i < leg.presses; ++i) {
      frame({leg.key});
      xs.push_back(pubX());
    }
    EXPECT_EQ(game->career.pubSpot, leg.to);
    for (int x : scrollToRest()) xs.push_back(x);
    // way is +1 moving right and -1 moving left, so one set of checks covers both directions.
    const int way = spotX[static_cast<size_t>(leg.to)] > from ? 1 : -1;
    int last = from;
    for (int x : xs) {
      EXPECT_GE((x - last) * way, 0);                                // never back
      EXPECT_LE((x - spotX[static_cast<size_t>(leg.to)]) * way, 0);  // never past
      last = x;
    }
    ASSERT_GE(xs.size(), 6u);
    EXPECT_EQ(xs.back(), spotX[static_cast<size_t>(leg.to)]);
    // The last steps are one pixel each (the last frame is the rest).
    for (size_t i = xs.size() - 4; i < xs.size() - 1; ++i) EXPECT_EQ((xs[i] - xs[i - 1]) * way, 1) << i;
  }
  // At either end the arrows stop.
  setPubSpot(*game, 5);
  // At spot 5 a right press leaves the spot unchanged, and at spot 0 so does a left press.
  frame({kRight});
  EXPECT_EQ(game->career.pubSpot, 5);
  setPubSpot(*game, 0);
  frame({kLeft});
  EXPECT_EQ(game->career.pubSpot, 0);
  // A spot from elsewhere is kept within the six.
  for (auto [given, kept] : {std::pair{9, 5}, std::pair{-3, 0}}) {
    // Out-of-range spots written straight into the record are clamped on entry: 9 to 5 and -3 to
    // 0. The view is placed on the clamped spot.
    careerSetUp(*game).pubSpot = given;  // as no operation leaves it
    start(k_statePub);
    EXPECT_EQ(game->career.pubSpot, kept);
    EXPECT_EQ(pubX(), spotX[static_cast<size_t>(kept)]);
  }
}

TEST_F(Pub, SelectActsOnlyOnceTheViewHasRestedAFrame) {
  setPubSpot(*game, 2);
  start(k_statePub);
  frame({kSelect});  // arrived this very frame: not yet rested
  EXPECT_EQ(game->getState(), k_statePub);
  // A right press and one more frame leave the view in mid-scroll, where select is ignored.
  frame({kRight});
  frame();
  frame({kSelect});  // scrolling
  EXPECT_EQ(game->getState(), k_statePub);
  scrollToRest();
  frame({kSelect});
  // At spot 3, once rested, select opens the challenge menu with the challenge game type.
  EXPECT_EQ(game->getState(), k_stateChallengeMenu);
  EXPECT_EQ(game->match.gameType, k_gameTypeChallenge);
  // The other spots' actions.
  struct Action {
    int spot, state, gameType;
    uint8_t shopExplanation;
  };
  // Spot 0 opens the rules choice with game type 2 and clears the tournament picks. Spot 2 opens
  // the rules choice with game type 3 and clears the rival match. Spot 4 shows the shop
  // explanation only while one is pending, and the shop otherwise.
  for (const Action& a : {Action{0, k_stateRulesChoice, 2, 0}, Action{1, k_stateAchievementMenu, -1, 0},
                          Action{2, k_stateRulesChoice, 3, 0}, Action{4, k_stateShopExplanation, -1, 1},
                          Action{4, k_stateShop, -1, 0}, Action{5, k_stateMainMenu, -1, 0}}) {
    setPubSpot(*game, a.spot);
    game->match.gameType = k_gameTypeNone;
    careerSetUp(*game).progress.shopExplanationPending = a.shopExplanation;
    // Both are set nonzero beforehand, so a spot that clears them shows it.
    game->match.rivalMatch = 1;
    game->tournament.pickedCount = 3;
    start(k_statePub);
    // An empty frame first lets the view rest for a frame, which select needs.
    frame();
    frame({kSelect});
    EXPECT_EQ(game->getState(), a.state) << a.spot;
    EXPECT_EQ(game->match.gameType, a.gameType) << a.spot;
    if (a.spot == 2) {
      EXPECT_EQ(game->match.rivalMatch, 0);
    }
    if (a.spot == 0) {
      EXPECT_EQ(game->tournament.pickedCount, 0);
    }
  }
  setPubSpot(*game, 3);
  start(k_statePub);
  // Back leaves for the main menu even from a spot whose select does something else.
  frame({kBack});
  EXPECT_EQ(game->getState(), k_stateMainMenu);
}

TEST_F(Pub, TheWallRingRepaintedByStripsEqualsAFreshWallAcrossTheWrap) {
  int wraps = 0;
  // From spot 2 the right legs stop at spot 5, and from spot 0 they reach spot 3. Both runs then
  // go three spots left again.
  for (int from : {2, 0}) {
    setPubSpot(*game, from);
    start(k_statePub);
    ASSERT_EQ(unrolledRing(), freshWall(pubX()));
    for (int leg = 0; leg < 3; ++leg) {
      frame({kRight});
      int guard = 0;
      do {
        const int ring = game->pub.ringOffset;
        frame();
        // A wrap is counted when the ring offset falls while the view moves right, meaning the
        // ring restarted its strip positions.
        if (game->pub.ringOffset < ring && game->pub.speed > 0) ++wraps;
        // The comparison runs on every frame until rest, capped at 200 frames, so each repaint by
        // strips is checked and not only the final view.
        ASSERT_EQ(unrolledRing(), freshWall(pubX())) << "x " << pubX();
      } while (game->pub.arrivedTime == 0 && ++guard < 200);
    }
    // and back to the left
    for (int leg = 0; leg < 3; ++leg) {
      frame({kLeft});
      int guard = 0;
      do {
        frame();
        ASSERT_EQ(unrolledRing(), freshWall(pubX())) << "x " << pubX();
      } while (game->pub.arrivedTime == 0 && ++guard < 200);
    }
  }
  // Both runs together must wrap the ring at least twice, so the wrap path is actually exercised.
  EXPECT_GE(wraps, 2);
}

TEST_F(Pub, SeatsShowTheBeatenRivalsWithCharacterSixOnSeatNine) {
  struct Case {
    int career;
    std::vector<int> won;
    std::vector<std::pair<int, int>> seats;  // element, character
  };
  // clang-format off
  const Case cases[] = {
      {0, {9}, {{2, 9}}},
      {0, {1, 9}, {{2, 9}, {1, 1}}},
      {0, {1, 2, 3, 4, 5, 6, 9}, {{2, 9}, {1, 1}, {0, 2}, {3, 3}, {4, 4}, {5, 5}, {9, 6}}},
      {3, {0, 1, 2, 4, 5, 9, 6}, {{2, 0}, {1, 1}, {0, 2}, {3, 4}, {4, 5}, {5, 9}, {9, 6}}},
      // Ten marked won (the career character too): the nine rivals, no more.
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       {{2, 9}, {1, 1}, {0, 2}, {3, 3}, {4, 4}, {5, 5}, {9, 6}, {7, 7}, {6, 8}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.won.size());
    setCareerCharacter(*game, c.career);
    clearRivalsBeaten(*game);
    for (int w : c.won) markRivalBeaten(*game, w);
    start(k_statePub);
    // -1 marks an empty seat, which must be hidden and have no character.
    std::vector<int> expected(k_pubSeatCount, -1);
    for (auto [e, ch] : c.seats) expected[static_cast<size_t>(e)] = ch;
    for (int e = 0; e < k_pubSeatCount; ++e) {
      const int16_t* el = getInterfaceElement(*game, k_interfacePubSeats, e);
      ASSERT_NE(el, nullptr);
      EXPECT_EQ(el[F::kWordParams + F::kSpriteVisible] != 0, expected[static_cast<size_t>(e)] >= 0) << e;
      EXPECT_EQ(game->pub.seatCharacter[e], expected[static_cast<size_t>(e)]) << e;
      if (expected[static_cast<size_t>(e)] >= 0) {
        EXPECT_EQ(el[F::kWordParams + F::kSpriteBank], k_slotPortrait0 + expected[static_cast<size_t>(e)]) << e;
        // seatOf must map each seated character back to its seat element.
        EXPECT_EQ(game->pub.seatOf[expected[static_cast<size_t>(e)]], e);
      }
    }
  }
}

TEST_F(Pub, PendingUnlocksOpenTheirScreensUnlessAlreadyDone) {
  struct Case {
    uint8_t challengePending;
    uint32_t challenge;
    int openCategory;  // -1 none
    uint8_t characterPending;
    uint32_t slot;
    bool available;
    int state;
  };
  // clang-format off
  const Case cases[] = {
      {1, 2, -1, 0, 0, false, k_stateChallengeUnlocked},
      {1, 2, 3, 0, 0, false, k_statePub},           // already open in a category: dropped
      {1, 2, 3, 1, 4, false, k_stateCharacterUnlocked},
      {0, 0, -1, 1, 4, true, k_statePub},           // already available: dropped
      {1, 99, -1, 1, 0x80000000u, false, k_statePub},  // out of range: nothing to unlock
  };
  // clang-format on
  for (const Case& c : cases) {
    resetProgress(*game);
    // Pending unlocks as a file may hold them, out of range too.
    CareerRecord& career = careerSetUp(*game);
    // All characters are made unavailable first, so only the case's own slot can count as already
    // available.
    for (uint8_t& a : career.characterAvailable) a = 0;
    career.progress.pendingChallengeUnlock = c.challengePending;
    career.progress.pendingChallengeIndex = c.challenge;
    // Entry 2 of every category, the pending challenge's, is cleared, so only the case's chosen
    // category can hold it open.
    for (auto& category : career.progress.challengeStates) category[2] = 0;
    if (c.openCategory >= 0) career.progress.challengeStates[c.openCategory][2] = 1;
    career.progress.pendingCharacterUnlock = c.characterPending;
    career.progress.pendingUnlockSlot = c.slot;
    if (c.available) career.characterAvailable[c.slot] = 1;
    start(k_statePub);
    EXPECT_EQ(game->getState(), c.state) << c.challenge << " " << c.slot;
    // When the pub stays, both pending flags must have been cleared rather than left to fire
    // later.
    if (c.state == k_statePub) {
      EXPECT_EQ(game->career.progress.pendingChallengeUnlock, 0);
      EXPECT_EQ(game->career.progress.pendingCharacterUnlock, 0);
    }
  }
}

TEST_F(Pub, EveryGlowingObjectIsInAKeptBankThatHoldsTheGlowColour) {
  struct Object {
    int interfaceId, element;
  };
  // clang-format off
  const Object objects[] = {{k_interfacePubRoom, k_pubRoomBoard},      {k_interfacePubRoom, k_pubRoomTrophies},
                            {k_interfacePubRoom, k_pubRoomTable},      {k_interfacePubParallax0 + 3, k_pubParallaxBoard},
                            {k_interfacePubRoom, k_pubRoomCounter0},   {k_interfacePubRoom, k_pubRoomCounter0 + 1},
                            {k_interfacePubRoom, k_pubRoomCounter0 + 2}, {k_interfacePubRoom, k_pubRoomDoor}};
  // clang-format on
  const int shared =
      getInterfaceElement(*game, k_interfacePubRoom, k_pubRoomKeptShared)[F::kWordParams + F::kSpriteBank];
  for (const Object& o : objects) {
    SCOPED_TRACE(std::to_string(o.interfaceId) + " " + std::to_string(o.element));
    const int16_t* e = getInterfaceElement(*game, o.interfaceId, o.element);
    ASSERT_NE(e, nullptr);
    const int slot = e[F::kWordParams + F::kSpriteBank];
    if (o.element == k_pubRoomBoard || o.element == k_pubRoomTrophies) {
      EXPECT_EQ(slot, shared);
    }
    EXPECT_TRUE(isSpriteKept(*game, slot));
    ASSERT_NE(game->loading.sprites[slot], nullptr);
    const ASprite& bank = *game->loading.sprites[slot];
    EXPECT_FALSE(bank.moduleData.empty());
    EXPECT_EQ(bank.encoding, spritebank::kEnc8Bit);
    ASSERT_FALSE(bank.palettes.empty());
    bool found = false;
    // Only the low 24 bits are compared, so the top byte of a palette entry does not matter.
    for (uint32_t c : bank.palettes[0]) found = found || (c & 0xFFFFFF) == static_cast<uint32_t>(k_pubGlowColour);
    EXPECT_TRUE(found);
  }
}

// A touch on the middle of a spot's touch area lands on the object that glows there.
TEST_F(Pub, EachSpotsTouchAreaLiesOnItsObject) {
  struct Spot {
    int x, y, w, h;  // touch area on the screen
    int interfaceId, element;
  };
  const Spot spots[] = {{88, 106, 122, 34, k_interfacePubRoom, k_pubRoomBoard},
                        {78, 112, 81, 102, k_interfacePubRoom, k_pubRoomTrophies},
                        {80, 112, 93, 67, k_interfacePubRoom, k_pubRoomTable},
                        {94, 141, 101, 140, k_interfacePubParallax0 + 3, k_pubParallaxBoard},
                        {22, 86, 184, 120, k_interfacePubRoom, k_pubRoomCounter0},
                        {194, 80, 44, 213, k_interfacePubRoom, k_pubRoomDoor}};
  constexpr int64_t kFactor25 = 124416;  // the nearest layer's parallax, 1/65536
  for (int s = 0; s < k_pubSpotCount; ++s) {
    SCOPED_TRACE(s);
    const Spot& t = spots[s];
    const int scroll = getPubSpotX(*game, s);
    // The room scrolls with the view, while parallax layer 3 moves scroll * 124416 / 65536. For
    // example, a scroll of 100 gives 12441600 >> 16 = 189 pixels.
    const int offset = t.interfaceId == k_interfacePubRoom ? scroll : static_cast<int>((scroll * kFactor25) >> 16);
    const int16_t* e = getInterfaceElement(*game, t.interfaceId, t.element);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(game->loading.sprites[e[F::kWordParams + F::kSpriteBank]], nullptr);
    int32_t r[4];
    // r is filled as left, top, right and bottom, and the test below treats the right and bottom
    // edges as exclusive.
    game->loading.sprites[e[F::kWordParams + F::kSpriteBank]]->getFrameRect(r, e[F::kWordParams + F::kSpriteFrame],
                                                                            e[F::kWordX] - offset, e[F::kWordY], 0);
    // For the board's area this is 88 + 122 / 2 = 149 and 106 + 34 / 2 = 123.
    const int cx = t.x + t.w / 2, cy = t.y + t.h / 2;
    EXPECT_TRUE(cx >= r[0] && cx < r[2] && cy >= r[1] && cy < r[3])
        << cx << "," << cy << " in " << r[0] << "," << r[1] << "-" << r[2] << "," << r[3];
  }
}

// The scenery backdrop is the pub as it stands, without the captions.
TEST_F(Pub, TheSceneryBackdropIsThePubWithoutItsCaptions) {
  // Every character is marked beaten, so all seats are filled in both paints.
  for (int c = 0; c < k_characterCount; ++c) markRivalBeaten(*game, c);
  setPubSpot(*game, 4);
  start(k_statePub);
  frame();
  const int x = pubX();
  game->pub.targetX = x + 100;  // no glow in this paint
  paint();
  const auto* p = static_cast<const uint16_t*>(screen.getPixels());
  const std::vector<uint16_t> pub(p, p + 240 * 320);
  auto scenery = [&](int shade) {
    MutableImage out(240, 320, 16);
    Graphics* saved = game->frontEnd.backLayer;
    game->frontEnd.backLayer = out.getGraphics();
    paintPubScenery(*game, x, true, true, shade);
    game->frontEnd.backLayer = saved;
    const auto* q = static_cast<const uint16_t*>(out.getPixels());
    return std::vector<uint16_t>(q, q + 240 * 320);
  };
  const std::vector<uint16_t> plain = scenery(0), dark = scenery(0x80);
  // The captions are the top 70 rows, the side bands of rows 139 to 193 left of column 40 or from
  // column 200, and the bottom-right corner from row 284 and column 195. These are skipped in the
  // comparison.
  auto caption = [](int px, int py) {
    return py < 70 || (py >= 139 && py < 194 && (px < 40 || px >= 200)) || (py >= 284 && px >= 195);
  };
  int compared = 0, darker = 0;
  for (int py = 0; py < 320; ++py)
    for (int px = 0; px < 240; ++px) {
      if (caption(px, py)) continue;
      const size_t i = static_cast<size_t>(py * 240 + px);
      ASSERT_EQ(plain[i], pub[i]) << px << "," << py;
      ++compared;
      // A pixel counts as darker when its RGB565 red or green field is lower under shade 0x80.
      darker += ((dark[i] >> 11) < (plain[i] >> 11) || ((dark[i] >> 5) & 63) < ((plain[i] >> 5) & 63)) ? 1 : 0;
    }
  EXPECT_GT(compared, 50000);
  // More than half the screen must be compared, and at least nine in ten of those pixels must be
  // darker, so the shade darkens the whole scenery.
  EXPECT_GT(darker, compared * 9 / 10);
}

TEST_F(Pub, TheSpotGlowsOnlyAtRest) {
  EXPECT_EQ(pubGlowAmount(0), 0);
  // 155 is 220 times sin 45 degrees, rounded down, so the amount rises to 220 at a count of 8.
  EXPECT_EQ(pubGlowAmount(8), 220);  // 90 degrees
  EXPECT_EQ(pubGlowAmount(4), 155);  // 45 degrees
  setPubSpot(*game, 2);
  start(k_statePub);
  frame();
  // The table's rim: its glow colour in the bank, green once glowing.
  const int16_t* table = getInterfaceElement(*game, k_interfacePubRoom, k_pubRoomTable);
  ASSERT_NE(table, nullptr);
  // The table's screen position is its element x less the view scroll.
  const int tx = table[F::kWordX] - pubX(), ty = table[F::kWordY];
  auto rimGreen = [&] {
    const auto* p = static_cast<const uint16_t*>(screen.getPixels());
    int green = 0;
    for (int y = ty; y < ty + 50; ++y)
      for (int x = std::max(0, tx); x < std::min(240, tx + 106); ++x) {
        const uint16_t c = p[y * 240 + x];
        // A pixel counts as green when its 6-bit green field exceeds 40 and also exceeds twice the
        // 5-bit red field plus 12.
        if (((c >> 5) & 63) > 2 * ((c >> 11) & 31) + 12 && ((c >> 5) & 63) > 40) ++green;
      }
    return green;
  };
  game->frame.paintFrameCount = 7;  // the next paint counts 8: the glow's peak
  paint();
  const int resting = rimGreen();
  EXPECT_GT(resting, 100);
  // The right press and one frame leave the view moving, so this paint must show far less green
  // than the resting one.
  frame({kRight});
  frame();
  game->frame.paintFrameCount = 7;
  paint();
  EXPECT_LT(rimGreen(), resting / 4);
}

}  // namespace
