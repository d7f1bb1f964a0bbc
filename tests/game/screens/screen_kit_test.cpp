// The front-end screen pattern: set-up, the per-frame step, the common paint.
#include <vector>

#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

// The list table for the screen; its three values are what updateScreen returns on select, so
// selection 1 yields 32.
const uint32_t kItems[] = {31, 32, 33};

class ScreenKit : public MenuTest {
 protected:
  // The back layer is the saved background, as after the start-up loading.
  void SetUp() override {
    MenuTest::SetUp();
    // setUpScreen paints back-layer elements into this saved background, and paintScreen copies it
    // to the screen before the front layer.
    game->loading.savedBackground = back.get();
    game->loading.savedBackgroundGraphics = back->getGraphics();
  }
  void TearDown() override {
    // Cleared before the base tear-down so the game keeps no pointer to the fixture's layer after
    // the test.
    game->loading.savedBackground = nullptr;
    game->loading.savedBackgroundGraphics = nullptr;
    MenuTest::TearDown();
  }
  // Interface 4: a back-layer sprite (frame 2 at (5, 5)) that slides in, a
  // front sprite (frame 0 at (1, 1)), a text row and a back button.
  void loadScreen() {
    Element backSprite = sprite(5, 5, 1, 2, -1);
    backSprite.params[F::kSpriteLayer] = 1;
    Element sliding = sprite(1, 1, 1, 0, -1);
    // With this offset and a duration of -1, set-up arms the sprite's timer to 1000 unless menus
    // stand over a paused match.
    sliding.params[F::kSpriteDx] = 100;
    sliding.params[F::kSpriteDuration] = -1;
    // Interfaces 0 to 3 stay empty; interface 4 gets element 0 (back layer), 1 (sliding front
    // sprite), 2 (the text row used as the list) and 3 (the back button, frame 17).
    load({{}, {}, {}, {}, {backSprite, sliding, text(0, 40, 100, 20), sprite(200, 290, 1, 17, -1)}}, 4);
  }
  FrontEndScreen screenOf() {
    FrontEndScreen s;
    s.interfaceId = 4;
    s.menu = kItems;
    // Element 2 is the text row; count 3 matches the length of kItems.
    s.listElement = 2;
    s.count = 3;
    return s;
  }
};

TEST_F(ScreenKit, SetUpFillsTheListAndPaintsTheBackLayer) {
  loadScreen();
  // A black layer lets the backdrop's white square and the sprite's pixel be told apart from
  // untouched pixels.
  back->getGraphics()->setColor(0xFF000000);
  back->getGraphics()->fillRect(0, 0, 240, 320);
  game->menu.flags[0] = 1;
  FrontEndScreen s = screenOf();
  s.backdrop = [](cGame&, Graphics* g) {
    g->setColor(0xFFFFFFFF);
    g->fillRect(0, 0, 20, 20);
  };
  // Set-up resets the entry flags, leaves no selection (-1) and marks rows as -1.
  setUpScreen(*game, s);
  EXPECT_EQ(game->interfaces.currentInterface, 4);
  EXPECT_EQ(game->menu.table, kItems);
  EXPECT_EQ(game->menu.listElement, 2);
  EXPECT_EQ(game->menu.rows, -1);
  EXPECT_EQ(getMenuCount(*game), 3);
  EXPECT_EQ(game->menu.flags[0], 0u);
  EXPECT_EQ(getMenuSelection(*game), -1);
  // The backdrop lies under the back-layer element, which was painted once.
  const uint16_t* px = static_cast<const uint16_t*>(back->getPixels());
  // The pitch is given in bytes and halved for 16-bit pixels, so (5, 5) is at 5 * pitch + 5.
  const int pitch = back->getPitch() / 2;
  EXPECT_EQ(px[0], 0xFFFF);
  EXPECT_EQ(px[5 * pitch + 5], 3 << 11) << "frame 2 of the bank";
  // The front sprite slides in: its timer was armed.
  EXPECT_EQ(p(1, F::kSpriteTimer), 1000);
}

TEST_F(ScreenKit, OverAPausedMatchElementsStandInPlace) {
  loadScreen();
  game->frontEnd.menusOverMatch = 1;
  game->states.inGame = 1;
  setUpScreen(*game, screenOf());
  EXPECT_EQ(p(1, F::kSpriteTimer), 0);
}

TEST_F(ScreenKit, UpdateCountsTimersDownAndRunsTheList) {
  loadScreen();
  setUpScreen(*game, screenOf());
  // 40 ms of frame time takes the armed timer from 1000 to 960.
  game->frame.frameTime = 40;
  game->menu.selection = 1;
  press({kSelect});
  EXPECT_EQ(updateScreen(*game), 32);
  EXPECT_EQ(p(1, F::kSpriteTimer), 960);
  press({kSelect});
  // With false the list does not read the keys, so select gives 0 instead of an entry.
  EXPECT_EQ(updateScreen(*game, false), 0) << "keys tested by the screen itself";
  press({kRightSoft});
  EXPECT_EQ(updateScreen(*game), -1);
}

TEST_F(ScreenKit, ButtonFramesFollowTheSoftKeyHighlights) {
  loadScreen();
  struct Case {
    uint8_t right, left;
    int back, main;
  };
  // A right-soft highlight puts the back button on frame 14 instead of 17; a left-soft highlight
  // puts the main button on 16 instead of 15.
  const Case cases[] = {{0, 0, 17, 15}, {1, 0, 14, 15}, {0, 1, 17, 16}, {1, 1, 14, 16}};
  for (const Case& c : cases) {
    game->stylus.rightSoftHighlight = c.right;
    game->stylus.leftSoftHighlight = c.left;
    setButtonFrames(*game, 3, 1);
    EXPECT_EQ(p(3, F::kSpriteFrame), c.back);
    EXPECT_EQ(p(1, F::kSpriteFrame), c.main);
  }
  setButtonFrames(*game, -1, -1);  // no buttons: nothing changes
  // Frame 14 is left over from the last case, showing that -1 buttons are skipped.
  EXPECT_EQ(p(3, F::kSpriteFrame), 14);
}

TEST_F(ScreenKit, PaintCopiesTheBackgroundThenTheFrontLayer) {
  loadScreen();
  game->interfaces.interfaceAnimations = 0;
  setUpScreen(*game, screenOf());
  paintScreen(*game, screen->g(), 3, -1);
  EXPECT_EQ(frameAt(5, 5), 2) << "back layer, from the saved background";
  EXPECT_EQ(frameAt(1, 1), 0) << "front layer";
}

TEST_F(ScreenKit, BlinkIsOnForTheSecondHalfOfEachSecond) {
  // clang-format off
  const std::pair<uint32_t, bool> cases[] = {{0, false},    {500, false}, {501, true},
                                             {999, true},   {1000, false}, {1501, true},
                                             {4294967295u, false}};
  // clang-format on
  for (const auto& [clock, on] : cases) {
    game->frame.gameClock = clock;
    EXPECT_EQ(isBlinkOn(*game), on) << clock;
  }
}

TEST_F(ScreenKit, GoToScreenKeepsThePausedMatchStack) {
  game->states.inGame = 1;
  game->states.stackDepth = 1;
  // While a match is paused the state stack keeps its depth; otherwise going to a screen clears it
  // to 0.
  goToScreen(*game, k_stateIGM);
  EXPECT_EQ(game->getState(), k_stateIGM);
  EXPECT_EQ(game->states.inGame, 1);
  EXPECT_EQ(game->states.stackDepth, 1);
  game->states.inGame = 0;
  goToScreen(*game, k_stateMainMenu);
  EXPECT_EQ(game->getState(), k_stateMainMenu);
  EXPECT_EQ(game->states.stackDepth, 0);
}

}  // namespace
