// Loading states on the built data set: the start-up steps, the logo, the
// main-menu and match loading tables, the keep sets, the loading screens and
// the saved background; bad and missing archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../data/DataFixture.h"
#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Loading.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "tests/game/CareerSetUp.h"
#include "tools/bar/BarWriter.h"
#include "windows_brew/OggSoundPlayer.h"
#include "windows_brew/ShellHost.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"
#include "zul/2d/SpriteAnimPlayer.h"

namespace {

namespace F = interfaceformat;

// A bank counts as built once any of its three image caches holds something; an unbuilt bank has
// only its parsed data.
bool built(const ASprite* b) { return !b->imageCache.empty() || !b->rgbImageCache.empty() || !b->rawCache.empty(); }
// A bank keeps its raw data while moduleData is non-empty.
bool dataKept(const ASprite* b) { return !b->moduleData.empty(); }

// Reads one 16-bit pixel. The pitch is in bytes, so it is halved to get the row stride in pixels;
// a pitch of 480 gives 240 pixels a row.
uint16_t pixel(const MutableImage& image, int x, int y) {
  return static_cast<const uint16_t*>(image.getPixels())[y * image.getPitch() / 2 + x];
}
// The top five bits of an RGB565 pixel, scaled to 0-248: 0xF800 gives 31 << 3 = 248, and pure blue
// gives 0.
int red(uint16_t p) { return (p >> 11) << 3; }

// Each test gets a fresh game drawing into a 240 by 320, 16-bit screen, with i.bar copied into the
// data directory; without a data set every test is skipped.
class Loading : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    if (copyDataSet("i.bar").empty()) GTEST_SKIP() << "no data set";
    game = std::make_unique<cGame>(&screen);
    game->init();
  }
  void TearDown() override {
    // The game is destroyed before the base fixture's own tear-down runs.
    game.reset();
    DataTest::TearDown();
  }
  // Frames until the state changes (at most limit); the frames run.
  int runUntilLeft(int32_t state, int limit = 400) {
    // The count includes the frame on which the state changes. It equals limit if the state never
    // changes, so a hang shows as a wrong count rather than a stuck test.
    int frames = 0;
    while (game->getState() == state && frames < limit) {
      game->update(nullptr);
      ++frames;
    }
    return frames;
  }
  // Start-up loading and the logo, its wait cut short.
  void reachMainMenuLoading() {
    runUntilLeft(k_stateStart);
    ASSERT_EQ(runUntilLeft(k_stateLoadInit), 7);
    ASSERT_EQ(game->getState(), k_stateLogo);
    game->enterNow();  // the logo's set-up
    // Moving the logo's start 5000 ms back puts it past its 4500 ms hold, so the next update
    // leaves the logo.
    game->loading.logoStartTime = game->frame.gameClock - 5000;
    updateLogo(*game);
    ASSERT_EQ(game->getState(), k_stateMainMenuLoading);
  }
  // Back pressed for this frame (past any key lock of a state change).
  void pressBack() {
    // The key goes down only after the settling updates, and one more update makes it pressed on
    // the current frame.
    for (int i = 0; i < 3; ++i) game->keys.update();
    game->keys.onKeyDown(20);
    game->keys.update();
  }
  void releaseKeys() {
    // Releases the same key so that back is not still held when the next loading runs.
    game->keys.onKeyUp(20);
    game->keys.update();
  }
  // Frames of the main-menu loading: its first frame sets up and runs a step.
  void runSteps(int n) {
    for (int i = 0; i < n; ++i) {
      // While the sub-state is still init, enterNow does the set-up and step 0; after that each
      // frame is a plain update.
      if (game->states.subState == k_subStateInit)
        game->enterNow();  // the loading's set-up and first step
      else
        updateMainMenuLoading(*game);
    }
  }
  // The screen is 16 bits deep to match pixel and red, which read RGB565 words.
  MutableImage screen{240, 320, 16};
};

TEST_F(Loading, StartUpFillsTheFontsBarAndBackground) {
  runUntilLeft(k_stateStart);
  EXPECT_EQ(runUntilLeft(k_stateLoadInit), 7);
  EXPECT_EQ(game->getState(), k_stateLogo);
  // Start-up loads both fonts, the logo, unused and loading banks, and builds the saved
  // background.
  ASSERT_NE(game->text.fonts[0], nullptr);
  ASSERT_NE(game->text.fonts[1], nullptr);
  EXPECT_GE(game->text.charMapCount, 445);
  EXPECT_GT(game->loading.fontLineHeight[1], 8);
  EXPECT_NE(game->loading.logoBank, nullptr);
  EXPECT_NE(game->loading.unusedBank, nullptr);
  ASSERT_NE(game->loading.player, nullptr);
  // The loading animation player sits at the screen's centre, 120 by 160.
  EXPECT_EQ(game->loading.player->x, 120);
  EXPECT_EQ(game->loading.player->y, 160);
  ASSERT_NE(game->loading.savedBackground, nullptr);
  EXPECT_EQ(game->loading.savedBackground->getBitsPerPixel(), 16);
  // The front end's back layer draws into the saved background, and save.sav exists after
  // start-up.
  EXPECT_EQ(game->frontEnd.backLayer, game->loading.savedBackgroundGraphics);
  EXPECT_TRUE(exists("save.sav"));
  EXPECT_EQ(game->files.bar.data, nullptr);  // closed again
}

TEST_F(Loading, LogoHoldsFourAndAHalfSecondsThenLoadsTheMenus) {
  runUntilLeft(k_stateStart);
  runUntilLeft(k_stateLoadInit);
  game->enterNow();  // the logo's set-up
  ASSERT_NE(game->loading.logoPlayer, nullptr);
  EXPECT_EQ(game->loading.logoPlayer->getAnim(), 0);
  EXPECT_NE(game->loading.logoPlayer->flags & SpriteAnimPlayer::kHold, 0u);
  const uint32_t start = game->loading.logoStartTime;
  // At exactly 4500 ms the logo still holds; one millisecond more and it moves on, so the hold
  // must last strictly longer than 4500 ms.
  game->frame.gameClock = start + 4500;
  updateLogo(*game);
  EXPECT_EQ(game->getState(), k_stateLogo);
  game->frame.gameClock = start + 4501;
  updateLogo(*game);
  EXPECT_EQ(game->getState(), k_stateMainMenuLoading);
  EXPECT_EQ(game->loading.logoBank, nullptr);
  // Leaving the logo frees the logo bank and fills slots 0, 1, 2, 4 and 6, leaving 3, 5 and 7 for
  // the main-menu loading.
  for (int s : {0, 1, 2, 4, 6}) EXPECT_NE(game->loading.sprites[s], nullptr) << s;
  for (int s : {3, 5, 7}) EXPECT_EQ(game->loading.sprites[s], nullptr) << s;
  EXPECT_NE(game->files.record4, nullptr);
}

TEST_F(Loading, LogoPaintShowsTheLogoAndItsLine) {
  runUntilLeft(k_stateStart);
  runUntilLeft(k_stateLoadInit);
  game->enterNow();  // the logo's set-up
  // Forty paints let the logo animation run on before the pixels are counted.
  for (int i = 0; i < 40; ++i) paintLogo(*game, screen.getGraphics());
  int lit = 0, text = 0;
  // Counts non-black pixels in the logo's box and in one font line of text starting at row 209.
  // The corner at 2,2 must stay black.
  for (int y = 120; y < 180; ++y)
    for (int x = 40; x < 210; ++x) lit += pixel(screen, x, y) != 0;
  for (int y = 209; y < 209 + game->loading.fontLineHeight[1]; ++y)
    for (int x = 0; x < 240; ++x) text += pixel(screen, x, y) != 0;
  EXPECT_GT(lit, 2000);
  EXPECT_GT(text, 50);
  EXPECT_EQ(pixel(screen, 2, 2), 0);
}

// Slots 0-68 after 5, 10 and 20 main-menu steps: filled or not, built or
// not, raw data kept or not.
TEST_F(Loading, MainMenuStepsFillTheSlotsAsTheirRowsSay) {
  reachMainMenuLoading();
  runSteps(1);  // entry and step 0
  // Each row covers a range of slots. It says whether a bank there is built when not kept, whether
  // its data is always kept, whether it is a pub or map bank that can be kept, and whether it
  // follows the map rule of staying unbuilt when kept.
  struct Row {
    int first, last;
    bool builtIfFree, keepAlways;
    bool pubOrMap;  // kept banks keep their data (pub: built; map: unbuilt)
    bool mapRule;
  };
  // clang-format off
  const Row rows[] = {
      {0, 12, true, false, false, false},  {13, 23, true, false, false, false}, {24, 24, true, true, false, false},
      {25, 25, false, true, false, false}, {26, 39, true, false, true, false},  {40, 41, false, true, false, false},
      {42, 46, true, false, true, false},  {47, 47, false, true, false, false},  {48, 59, true, false, true, true},
      {60, 68, false, true, false, false},
  };
  // clang-format on
  struct Point {
    int steps, filledUpTo;
  };
  // After 6 steps no slot beyond the logo's is filled (filledUpTo -1), after 11 slots up to 18 are
  // filled, and after 21 all slots up to 68.
  for (const Point p : {Point{6, -1}, Point{11, 18}, Point{21, 68}}) {
    // Runs only the steps still missing, so the step counter lands exactly on the point's value.
    runSteps(p.steps - game->loading.step);
    ASSERT_EQ(game->loading.step, p.steps);
    for (const Row& r : rows)
      for (int s = r.first; s <= r.last; ++s) {
        const ASprite* b = game->loading.sprites[s];
        // Slots not reached yet hold only what the logo left.
        if (s > p.filledUpTo) {
          const bool fromLogo = s == 0 || s == 1 || s == 2 || s == 4 || s == 6;
          EXPECT_EQ(b != nullptr, fromLogo) << "step " << p.steps << " slot " << s;
          continue;
        }
        ASSERT_NE(b, nullptr) << s;
        // For a map slot such as 50, a kept bank is unbuilt but keeps its data, and an unkept one
        // is built without data. A kept pub slot such as 30 is built and keeps its data.
        const bool kept = r.pubOrMap && isSpriteKept(*game, s);
        const bool expectBuilt = r.builtIfFree && !(kept && r.mapRule);
        EXPECT_EQ(built(b), expectBuilt) << "slot " << s;
        EXPECT_EQ(dataKept(b), r.keepAlways || kept) << "slot " << s;
      }
  }
  // By step 21 the interfaces are loaded: the match-loading interface has more elements than the
  // bar's index.
  EXPECT_GT(getInterfaceElementCount(*game, k_interfaceMatchLoading), k_matchLoadingBar);
}

TEST_F(Loading, MainMenuLoadingWaitsForTheStepsAndTheAnimationAndLoadsSoundsOnce) {
  reachMainMenuLoading();
  int frames = runUntilLeft(k_stateMainMenuLoading);
  const ASprite* bar = game->loading.bank;
  ASSERT_NE(bar, nullptr);
  int animTicks = 0;
  // animTicks is the total time of the loading bank's animation 0, summed over its frames.
  for (int i = 0; i < bar->getAnimFrameCount(0); ++i) animTicks += bar->getAnimFrameTime(0, i);
  // The frame of the last step already advances the animation.
  EXPECT_GE(frames, 45 + animTicks - 1);
  // The first loading ends at the first-run question, with the loading screen taken down and
  // fifteen sounds loaded.
  EXPECT_EQ(game->getState(), k_stateFirstRunQuestion);
  EXPECT_EQ(game->loading.firstLoad, 0);
  EXPECT_EQ(game->frontEnd.loadingScreenUp, 0);
  OggSoundPlayer* sounds = shell->soundPlayer();
  ASSERT_NE(sounds, nullptr);
  const int loaded = sounds->loadedCount();
  EXPECT_EQ(loaded, 15);
  // Second loading: the menu again, no sound work; answered question: menu.
  game->loading.soundQuestionAsked = 1;
  game->setState(k_stateMainMenuLoading);
  runUntilLeft(k_stateMainMenuLoading);
  EXPECT_EQ(sounds->loadedCount(), loaded);
  EXPECT_EQ(game->getState(), k_stateMainMenu);
}

TEST_F(Loading, BackQuitsOnTheFirstLoadingAndLaterDropsThePendingState) {
  reachMainMenuLoading();
  // Back on the first loading asks to quit.
  game->enterNow();  // the loading's set-up and first step
  pressBack();
  updateMainMenuLoading(*game);
  EXPECT_EQ(game->loading.quitRequested, 1);
  // A later loading with a pending state from elsewhere: back clears it.
  game->loading.quitRequested = 0;
  // With firstLoad at 0 this is a later loading: back no longer quits but clears a pending return
  // state to -1.
  game->loading.firstLoad = 0;
  game->loading.pendingReturnState = k_statePub;
  game->loading.pendingSetByMatchLoading = 0;
  updateMainMenuLoading(*game);
  EXPECT_EQ(game->loading.pendingReturnState, -1);
  EXPECT_EQ(game->loading.quitRequested, 0);
  // Set by a cancelled match loading: kept.
  game->loading.pendingReturnState = k_stateTutorialChoice;
  game->loading.pendingSetByMatchLoading = 1;
  updateMainMenuLoading(*game);
  EXPECT_EQ(game->loading.pendingReturnState, k_stateTutorialChoice);
}

// A match loaded to its end: slots 100-110, banks A-J and both players; back
// instead returns to the screen before the match.
TEST_F(Loading, MatchLoadingFillsTheMatchBanksAndStartsTheMatch) {
  reachMainMenuLoading();
  runUntilLeft(k_stateMainMenuLoading);
  game->match.gameType = k_gameTypeQuickMatch;
  game->match.chosenCharacter[0] = 2;
  game->match.chosenCharacter[1] = 7;
  game->match.tableIndex = 4;
  careerSetUp(*game).equippedLevel[1] = 3;
  ASprite* badge8 = game->loading.sprites[8];
  enterGameLoading(*game);
  game->enterNow();  // the loading's set-up and first step
  // Forty updates after the first step bring the step counter to 40.
  for (int i = 1; i < 41; ++i) updateGameLoading(*game);
  EXPECT_EQ(game->loading.step, 40);
  // Slot 103 stays empty. The badge bank from slot 8 is moved into 104, the same pointer, which
  // leaves slot 8 empty.
  for (int s = 100; s <= 110; ++s) EXPECT_EQ(game->loading.sprites[s] != nullptr, s != 103) << s;
  EXPECT_EQ(game->loading.sprites[104], badge8);
  EXPECT_EQ(game->loading.sprites[8], nullptr);
  EXPECT_TRUE(dataKept(game->loading.sprites[101]));
  EXPECT_TRUE(dataKept(game->loading.sprites[102]));
  EXPECT_FALSE(dataKept(game->loading.sprites[100]));
  // Bank 102 takes palette 4, the chosen table index.
  EXPECT_EQ(game->loading.sprites[102]->getCurrentPalette(), 4);
  for (int b = 0; b < k_matchBankCount; ++b) EXPECT_NE(game->loading.matchBanks[b], nullptr) << b;
  EXPECT_EQ(game->loading.matchBanks[5]->effectMode, 6);
  EXPECT_EQ(game->loading.matchBanks[9]->effectMode, 6);
  ASSERT_NE(game->loading.matchPlayerH, nullptr);
  EXPECT_EQ(game->loading.matchPlayerH->x, 120);
  EXPECT_EQ(game->loading.matchPlayerH->y, 0);
  ASSERT_NE(game->loading.matchPlayerI, nullptr);
  EXPECT_EQ(game->loading.matchPlayerI->active, 0);
  // A hard hit starts the spark at the ball, from its first frame, every time.
  for (int hit = 0; hit < 2; ++hit) {
    // Two hits with three animation updates between them show that a second hit restarts the spark
    // from its first frame, at the new place.
    restartHitSpark(*game, 50 + hit, 60);
    EXPECT_EQ(game->loading.matchPlayerI->active, 1);
    EXPECT_EQ(game->loading.matchPlayerI->getAnim(), k_animHitSpark);
    EXPECT_EQ(game->loading.matchPlayerI->x, 50 + hit);
    EXPECT_EQ(game->loading.matchPlayerI->y, 60);
    EXPECT_FALSE(game->loading.matchPlayerI->isAnimOver());
    for (int f = 0; f < 3; ++f) game->loading.matchPlayerI->update();
  }
  game->loading.matchPlayerI->active = 0;
  // The pool's bank for balls 1 to 8 is match bank 1.
  EXPECT_EQ(getPoolBank(*game, k_poolBankBalls1to8), game->loading.matchBanks[1]);
  // Portraits of the two chosen characters stay, the others went.
  for (int c = 0; c <= 10; ++c) EXPECT_EQ(game->loading.sprites[13 + c] != nullptr, c == 2 || c == 7) << c;
  // Runs up to 200 frames, until the match is in game.
  for (int i = 0; i < 200 && !game->states.inGame; ++i) game->update(nullptr);
  EXPECT_EQ(game->states.inGame, 1);
  // The new match runs on to the opponent's introduction.
  EXPECT_EQ(game->states.previousState, k_stateStartDispatch);
  EXPECT_EQ(game->getState(), k_stateOpponentIntro);
  EXPECT_EQ(game->match.playerCharacter[0], 2);
  EXPECT_EQ(game->match.playerCharacter[1], 7);
  EXPECT_EQ(game->match.playerProfile[0], -1);
  EXPECT_EQ(game->match.playerProfile[1], 8);  // character 7, eighth of the ten rivals by rank
  // The menus again: the match banks are released, slot 1 stays.
  game->setState(k_stateMainMenuLoading);
  runSteps(2);
  for (int b = 0; b < k_matchBankCount; ++b) EXPECT_EQ(game->loading.matchBanks[b], nullptr) << b;
  for (int s = 0; s < k_spriteSlotCount; ++s) EXPECT_EQ(game->loading.sprites[s] != nullptr, s == 1) << s;
}

TEST_F(Loading, CancelledMatchLoadingReturnsToTheScreenBefore) {
  reachMainMenuLoading();
  runUntilLeft(k_stateMainMenuLoading);
  // Each case gives the state the match loading starts from and the state back returns to; from
  // the main menu, back leads to the versus screen.
  struct Case {
    int32_t from, back;
  } cases[] = {{k_stateTutorialChoice, k_stateTutorialChoice},
               {k_stateChallengeList, k_stateChallengeList},
               {k_stateMainMenu, k_stateVersus}};
  for (const Case& c : cases) {
    game->setState(c.from);
    game->match.gameType = k_gameTypeTutorial;
    enterGameLoading(*game);
    game->enterNow();  // the loading's set-up and first step
    // Three updates after the first step, back is pressed partway through the loading.
    for (int i = 1; i < 4; ++i) updateGameLoading(*game);
    pressBack();
    updateGameLoading(*game);
    releaseKeys();
    // The cancel goes through the main-menu loading. That loading holds the target as its pending
    // state, moves to it when done and then clears it to -1.
    EXPECT_EQ(game->getState(), k_stateMainMenuLoading);
    EXPECT_EQ(game->loading.pendingReturnState, c.back);
    runUntilLeft(k_stateMainMenuLoading);
    EXPECT_EQ(game->getState(), c.back) << c.from;
    EXPECT_EQ(game->loading.pendingReturnState, -1);
  }
}

// Half the steps fill half of frame 13: gold before the middle, the groove
// after the bright end.
TEST_F(Loading, HalfTheStepsFillHalfTheBar) {
  runUntilLeft(k_stateStart);
  runUntilLeft(k_stateLoadInit);
  ASprite* bar = game->loading.bank;
  ASSERT_NE(bar, nullptr);
  // The bar is drawn at x = 120, so x0 is frame 13's left edge on screen and w is its width. The
  // fill ends at x0 + w * step / 40; for example, step 20 with w = 160 gives x0 + 80.
  const int x0 = 120 + bar->getFrameModuleX(13, 0), w = bar->getFrameWidth(13);
  // capHalf is half the tip frame's width plus one, so probes two pixels beyond it fall clear of
  // the tip.
  const int capHalf = bar->getFrameWidth(14) / 2 + 1;
  Graphics* g = screen.getGraphics();
  for (int step : {0, 20, 40}) {
    // The screen is cleared to black before each paint, so an earlier fill cannot show through.
    g->setColor(0xFF000000);
    g->fillRect(0, 0, 240, 320);
    game->loading.step = step;
    game->loading.stepCount = 40;
    paintLoadingBar(*game, g, 160);
    const int edge = x0 + w * step / 40;
    if (step > 0) {
      // Left of the fill's end the bar is gold, with red above 150; right of it is the groove,
      // with red below 100. Step 0 has nothing left of the end, and step 40 nothing right of it.
      EXPECT_GT(red(pixel(screen, edge - capHalf - 2, 160)), 150) << step;
    }
    if (step < 40) {
      EXPECT_LT(red(pixel(screen, edge + capHalf + 2, 160)), 100) << step;
    }
  }
}

TEST_F(Loading, LoadingHintNeverRepeats) {
  for (uint32_t seed : {1u, 77u, 123456u, 0xDEADBEEFu}) {
    for (int32_t last = 0; last <= 8; ++last) {
      // A copy of the generator with the same seed gives the draw that pickLoadingHint makes.
      Random copy;
      copy.setSeed(seed);
      const int32_t r = copy.nextInt(0, 9);
      game->engine.random->setSeed(seed);
      game->loading.hint = last;
      pickLoadingHint(*game);
      // A draw equal to the last hint moves to (r + 1) % 8, so a last hint of 3 drawing 3 gives 4,
      // and a last hint of 8 drawing 8 gives 0.
      EXPECT_EQ(game->loading.hint, r == last ? (r + 1) % 8 : r);
      EXPECT_NE(game->loading.hint, last);
      EXPECT_LE(game->loading.hint, 8);
    }
  }
}

TEST_F(Loading, SavedBackgroundCopiesAndScrolls) {
  game->loading.savedBackground = new MutableImage(240, 320, 16);
  auto* bg = static_cast<uint16_t*>(game->loading.savedBackground->getPixels());
  const int bgPitch = game->loading.savedBackground->getPitch() / 2;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 240; ++x) bg[y * bgPitch + x] = static_cast<uint16_t>(x * 131 + y * 7);
  MutableImage copy(240, 320, 16);
  drawSavedBackground(*game, copy.getGraphics());
  for (int n : {0, 1, 100, 239, 240, 481, -1}) {
    drawSavedBackgroundScrolled(*game, screen.getGraphics(), n);
    // A scroll of n shows column (x + n mod 240) at x, wrapping around; n = -1 gives a shift of
    // 239 and n = 481 a shift of 1.
    const int shift = ((n % 240) + 240) % 240;
    for (int y : {0, 151, 319})
      for (int x : {0, 1, 120, 238, 239})
        ASSERT_EQ(pixel(screen, x, y), bg[y * bgPitch + (x + shift) % 240]) << n << " " << x << "," << y;
    // With no scroll the result matches the plain copy pixel for pixel.
    if (n == 0) {
      for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) ASSERT_EQ(pixel(screen, x, y), pixel(copy, x, y));
    }
  }
  // A smaller screen gets what both hold; without a background nothing changes.
  MutableImage small(100, 50, 16);
  drawSavedBackground(*game, small.getGraphics());
  // On a 100 by 50 target, corner pixel 99,49 comes from the same place in the background.
  EXPECT_EQ(pixel(small, 99, 49), bg[49 * bgPitch + 99]);
  delete game->loading.savedBackground;
  game->loading.savedBackground = nullptr;
  small.getGraphics()->setColor(0xFF0000FF);
  small.getGraphics()->fillRect(0, 0, 100, 50);
  const uint16_t blue = pixel(small, 99, 49);
  // Without a background, both calls leave the blue fill untouched.
  drawSavedBackground(*game, small.getGraphics());
  drawSavedBackgroundScrolled(*game, small.getGraphics(), 5);
  EXPECT_EQ(pixel(small, 99, 49), blue);
}

// Banks a match keeps, by game type.
TEST_F(Loading, UnusedSpritesForMatchKeepTheSetOfTheGameType) {
  struct Case {
    int32_t type, c0, c1, career, rival, rivalIndex;
    std::set<int> portraits;
  } cases[] = {
      // Career rivals come from the roster row of the career character (1: slots 3, 4 and 8 are 4, 5 and 8).
      {k_gameTypeQuickMatch, 2, 7, 0, 0, 0, {2, 7}},   {k_gameTypeSingleMatch, 4, 4, 9, 9, 0, {4}},
      {k_gameTypeCareer, 0, 0, 1, 0, 3, {1, 4, 5}},    {k_gameTypeCareer, 0, 0, 1, 0, 8, {1, 8}},
      {k_gameTypeTournament, 0, 0, 5, 10, 0, {5, 10}}, {k_gameTypeQuickMatch, -3, 99, 0, 0, 0, {0, 10}},
  };
  for (const Case& c : cases) {
    // Every slot gets a fresh empty bank before each case, so what one case frees cannot affect
    // the next.
    for (int s = 0; s < k_spriteSlotCount; ++s) {
      delete game->loading.sprites[s];
      game->loading.sprites[s] = new ASprite();
    }
    game->match.gameType = c.type;
    game->match.chosenCharacter[0] = c.c0;
    game->match.chosenCharacter[1] = c.c1;
    setCareerCharacter(*game, c.career);
    game->match.chosenRival = c.rival;
    game->match.rivalIndex = c.rivalIndex;
    freeUnusedSpritesForMatch(*game);
    std::set<int> keep = {0, 1, 2, 3, 6, 8, 9, 10, 12, 24, 28};
    // Portrait p is slot 13 + p; the out-of-range choices -3 and 99 keep portraits 0 and 10, the
    // ends of the range.
    for (int p : c.portraits) keep.insert(13 + p);
    for (int s = 0; s < k_spriteSlotCount; ++s)
      EXPECT_EQ(game->loading.sprites[s] != nullptr, keep.count(s) == 1) << "type " << c.type << " slot " << s;
  }
}

TEST_F(Loading, KeptSpritesAreTheBanksOfTheNamedSpriteElements) {
  // One sprite record at 0,0, with the bank as its first parameter.
  auto sprite = [](int bank) {
    std::vector<uint8_t> out;
    bar::putRecord(out, 0, 0, 0, {static_cast<int16_t>(bank), 0, -1, 1, 0, 0, 0, 0, 0, 0, 0});
    return out;
  };
  // The pub room up to its last kept element, every one a sprite.
  std::vector<uint8_t> room;
  for (int e = 0; e <= k_pubRoomCounter0 + 2; ++e) {
    // The shared kept element uses bank 31 and the element after counter 0 uses bank 50; every
    // other element uses bank 140.
    std::vector<uint8_t> r = sprite(e == k_pubRoomKeptShared ? 31 : e == k_pubRoomCounter0 + 1 ? 50 : 140);
    room.insert(room.end(), r.begin(), r.end());
  }
  loadInterface(*game, k_interfacePubRoom, room.data(), static_cast<int32_t>(room.size()));
  // The near parallax layer with text boxes where its board should be a sprite.
  std::vector<uint8_t> parallax;
  // Element 0 of this parallax layer is a sprite on bank 33, but it is not the board element, so
  // its bank is not kept.
  bar::putRecord(parallax, 0, 0, 0, {33, 0, -1, 1, 0, 0, 0, 0, 0, 0, 0});
  for (int e = 1; e <= k_pubParallaxBoard; ++e)
    bar::putRecord(parallax, 1, 0, 0, {44, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // a text box, not a sprite
  loadInterface(*game, k_interfacePubParallax0 + 3, parallax.data(), static_cast<int32_t>(parallax.size()));
  // Banks 31, 50 and 140 are kept through the pub room; 33 and 44 are not, and neither are banks
  // that no element names.
  for (int s : {31, 50, 140}) EXPECT_TRUE(isSpriteKept(*game, s)) << s;
  // The stake choice's interface missing, the parallax board a text box.
  for (int s : {33, 44, 0, 2, 149}) EXPECT_FALSE(isSpriteKept(*game, s)) << s;
}

// Missing archives leave empty slots; nothing hangs without a loading bank.
TEST_F(Loading, MissingAndDamagedArchivesLeaveSlotsEmpty) {
  // Every archive is removed, then menu.bar is rewritten with three unusable entries: three stray
  // bytes, an empty entry and eight 0xFF bytes.
  for (const char* name : {"i.bar", "menu.bar", "chr.bar", "pub.bar", "map.bar", "loc.bar", "interf.bar", "ig.bar"})
    std::filesystem::remove(path(name));
  // A damaged menu.bar: entries that are no sprite banks, or cut short.
  writeBytes("menu.bar", bar::writeArchive({{1, 2, 3}, {}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));
  runUntilLeft(k_stateStart);
  // Without the archives, load init still takes seven frames but ends with no loading bank and no
  // font.
  EXPECT_EQ(runUntilLeft(k_stateLoadInit), 7);
  EXPECT_EQ(game->loading.bank, nullptr);
  EXPECT_EQ(game->text.fonts[0], nullptr);
  game->enterNow();  // the logo's set-up
  game->loading.logoStartTime = game->frame.gameClock - 5000;
  updateLogo(*game);
  ASSERT_EQ(game->getState(), k_stateMainMenuLoading);
  // The main-menu loading still completes within 60 frames and leaves every slot empty.
  EXPECT_LE(runUntilLeft(k_stateMainMenuLoading), 60);
  EXPECT_EQ(game->getState(), k_stateFirstRunQuestion);
  for (int s = 0; s < k_spriteSlotCount; ++s) EXPECT_EQ(game->loading.sprites[s], nullptr) << s;
  game->match.gameType = k_gameTypeQuickMatch;
  game->match.tableIndex = 12;  // out of range: table 8
  enterGameLoading(*game);
  // The match loading also finishes within 60 frames, and the match starts.
  EXPECT_LE(runUntilLeft(k_stateGameLoading), 60);
  EXPECT_EQ(game->states.inGame, 1);
}

// Every entry the loading tables read is a sprite bank in the built data,
// with the frames, animations, palettes, elements and texts the code names.
TEST_F(Loading, BuiltDataHoldsEverythingTheLoadingNames) {
  struct Archive {
    const char* name;
    std::vector<int> entries;
  };
  // all(n) lists entries 0 to n - 1.
  auto all = [](int count) {
    std::vector<int> entries;
    for (int e = 0; e < count; ++e) entries.push_back(e);
    return entries;
  };
  std::vector<int> ig = {k_igEntryHud,       k_igEntryBoxes,      k_igEntryTable,     k_igEntryBallAlpha,
                         k_igEntryBalls1to8, k_igEntryBalls9to15, k_igEntryCueBall,   k_igEntryShadowAlpha,
                         k_igEntryShadow,    k_igEntryHand,       k_igEntryCueAlpha,  k_igEntrySpare,
                         k_igEntryThinking,  k_igEntryEffect,     k_igEntryGuideDots, k_igEntryGuideDotAlpha};
  // Two art entries per table, then the match art and one entry per cue look.
  for (int t = 0; t < k_tableCount; ++t) {
    ig.push_back(k_igEntryTableArtA0 + t);
    ig.push_back(k_igEntryTableArtB0 + t);
  }
  for (int k = 0; k < k_matchArtCount; ++k) ig.push_back(k_igEntryMatchArt0 + k);
  for (int look = 0; look < k_cueLooks; ++look) ig.push_back(k_igEntryFirstCue + look);
  const Archive archives[] = {
      {k_archiveInterface,
       {k_interfaceEntryUnusedBank, k_interfaceEntryLogo, k_interfaceEntryFont0, k_interfaceEntryFont1,
        k_interfaceEntryLoading}},
      {k_archiveMenu, all(k_menuEntries)},
      {k_archiveCharacters, all(k_characterEntries)},
      {k_archivePub, all(k_pubEntries)},
      {k_archiveMap, all(k_mapEntries)},
      {k_archiveLocations, all(k_locationEntries)},
      {k_archiveInGame, ig},
  };
  for (const Archive& a : archives) {
    ASSERT_EQ(loadBar(*game, a.name), 1) << a.name;
    for (int e : a.entries) {
      // Each entry must parse as a bank, which is deleted after its checks.
      ASprite* bank = parseBank(*game, e);
      ASSERT_NE(bank, nullptr) << a.name << " " << e;
      if (std::string(a.name) == k_archiveInterface && e == k_interfaceEntryLoading) {
        // The loading bank needs frames up to the bar tip, each bar frame drawn from at least one
        // module, and a loading animation of at least eight frames, each lasting at least one
        // tick.
        EXPECT_GT(bank->frameCount, k_loadingFrameBarTip);
        for (int f : {k_loadingFrameBar, k_loadingFrameBarFill, k_loadingFrameBarTip})
          EXPECT_GT(bank->getFrameModuleCount(f), 0) << f;
        ASSERT_GT(bank->animCount, k_loadingAnim);
        EXPECT_GE(bank->getAnimFrameCount(k_loadingAnim), 8);
        for (int i = 0; i < bank->getAnimFrameCount(k_loadingAnim); ++i)
          EXPECT_GE(bank->getAnimFrameTime(k_loadingAnim, i), 1);
      }
      if (std::string(a.name) == k_archiveInterface && e == k_interfaceEntryLogo) {
        EXPECT_GT(bank->animCount, k_logoAnim);
      }
      if (std::string(a.name) == k_archiveInGame && e == k_igEntryTable) {
        EXPECT_GE(bank->paletteCount, k_tableCount);  // a palette per table colour
      }
      delete bank;
    }
  }
  for (const char* other : {k_archiveText, k_archiveInterfaces, k_archiveTable}) EXPECT_TRUE(exists(other)) << other;
  // The interfaces are read while their archive is open, then the archive is closed.
  ASSERT_EQ(loadBar(*game, k_archiveInterfaces), 1);
  loadInterfaces(*game);
  unloadBar(*game);
  for (int e : {k_matchLoadingTitle, k_matchLoadingHint}) {
    // The match-loading title and hint are text elements, and the bar element has a height.
    const int16_t* el = getInterfaceElement(*game, k_interfaceMatchLoading, e);
    ASSERT_NE(el, nullptr) << e;
    EXPECT_EQ(el[F::kWordType], F::kText) << e;
  }
  EXPECT_GT(getInterfaceElementHeight(*game, k_interfaceMatchLoading, k_matchLoadingBar), 0);
  loadStrings(*game, 0);
  std::vector<int> texts = {k_textLoading, k_textMatchLoadingTitle, k_textPresents};
  // The nine hints 0 to 8, the range pickLoadingHint picks from, must each be longer than three
  // characters.
  for (int t = k_textLoadingHint0; t <= k_textLoadingHint0 + 8; ++t) texts.push_back(t);
  for (int t : texts) EXPECT_GT(getStringLength(*game, t), 3) << t;
}

}  // namespace
