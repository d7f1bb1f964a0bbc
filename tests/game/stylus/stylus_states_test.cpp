/*
 * Tests how mapPointerToKeys turns the pen into keys, state by state. Each test puts the game into
 * a state with enter. It then sets the pointer with penAt, a pen that is down and may move a
 * selection or hold a scroll key, or with tapUp, a pen-up that may send keys. It checks the game
 * fields and the pressed, released and held masks latched after that pass. Rectangles are given in
 * layout coordinates, and LayoutRect scales their tops with touchLayoutY, so the tested centres
 * lie where the mapping looks. Most cases also tap one pixel outside a rectangle to pin its edges.
 */
#include "StylusFixture.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGameInterfaces/MatchSetupScreens.h"
#include "game/Korvane/cGameInterfaces/Question.h"
#include "game/Korvane/cGameInterfaces/Shop.h"
#include "tests/game/CareerSetUp.h"

#include <optional>
#include <vector>

namespace {

// One menu state, with its row rectangles and the selection each row must give, by index.
struct MenuCase {
  int32_t state;
  std::vector<LayoutRect> rows;
  std::vector<int32_t> selections;
};

// (18, y, 212, h) rows.
std::vector<LayoutRect> rows(std::initializer_list<int32_t> tops, int32_t h) {
  std::vector<LayoutRect> r;
  // Every row shares x 18 and width 212, so columns 17 and 231 lie just beside it.
  for (int32_t y : tops) r.push_back({18, y, 212, h});
  return r;
}

}  // namespace

// Menus: the pen over a row selects it, a pen-up on it sends press 17; just
// beside a row the selection is cleared and nothing is sent.
TEST_F(StylusTest, MenuRows) {
  const std::vector<MenuCase> cases = {
      {k_stateFirstRunQuestion, {{86, 137, 65, 40}, {86, 186, 65, 40}}, {0, 1}},
      {k_stateMainMenu, rows({49, 89, 129, 169, 209, 249, 289}, 24), {0, 1, 2, 3, 4, 5, 6}},
      {k_stateOptions, rows({126, 176, 226, 276}, 28), {0, 1, 2, 3}},
      {k_stateHelpMenu, rows({126, 176, 226, 276}, 28), {0, 1, 2, 3}},
      {k_stateTutorialChoice, rows({129, 179, 229, 279}, 29), {0, 1, 2, 3}},
      {k_stateTournamentMenu, rows({106, 154, 205}, 40), {0, 1, 2}},
      {k_stateChallengeMenu, rows({97, 132, 167, 202, 237}, 20), {0, 1, 2, 3, 4}},
      {k_stateAchievementMenu, rows({101, 151, 201}, 30), {0, 1, 2}},
      {k_stateIGM, rows({118, 158, 198, 238, 278}, 24), {0, 1, 2, 3, 4}},
      {k_stateInGameQuestion, rows({153, 205}, 40), {0, 1}},
      {k_stateTournamentFieldChoice, rows({141, 181}, 24), {0, 1}},
      {k_stateTournamentFieldConfirm, rows({154, 206}, 40), {0, 1}},
  };
  for (const MenuCase& c : cases) {
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const LayoutRect& r = c.rows[i];
      SCOPED_TRACE(testing::Message() << "state " << c.state << " row " << i);
      // enter runs for each row, so one row's pen-up leaves nothing latched for the next.
      enter(c.state);
      // The main menu's rows give the entries they show: from entry 0 here.
      if (c.state == k_stateMainMenu) {
        game->menu.count = 7;
        game->menu.firstVisible = 0;
      }
      // 99 is a value no row gives, so a matching selection afterwards proves the pen set it.
      game->menu.selection = 99;
      penAt(r.cx(), r.cy());
      EXPECT_EQ(game->menu.selection, c.selections[i]);
      Sent s = tapUp(r.cx(), r.cy());
      // A pen-up on a row sends the left soft key as a press alone; released stays 0.
      EXPECT_EQ(s.pressed, keyBit(k_touchKeyLeftSoft));
      EXPECT_EQ(s.released, 0u);
      // Because the right edge is inclusive, the outside column is x + w + 1 rather than x + w.
      for (int32_t x : {r.x - 1, r.x + r.w + 1}) {
        game->menu.selection = 99;
        penAt(x, r.cy());
        EXPECT_EQ(game->menu.selection, -1);
        EXPECT_EQ(tapUp(x, r.cy()).pressed, 0u);
      }
      // Bottom edge included, one below not (unless the next row starts there).
      enter(c.state);
      // top() plus h is the scaled top plus the unscaled height, which is the last row counted
      // inside.
      EXPECT_EQ(tapUp(r.cx(), r.top() + r.h).pressed, keyBit(k_touchKeyLeftSoft));
    }
  }
}

TEST_F(StylusTest, OptionsFourthRowOverAMatch) {
  enter(k_stateOptions);
  // Over a match, the layout row at 276 selects 4. Outside a match, the same point selects 3, as
  // the next test shows, so the row mapping depends on this flag.
  game->frontEnd.menusOverMatch = 1;
  penAt(124, touchLayoutY(276) + 14);
  EXPECT_EQ(game->menu.selection, 4);
}

// Outside a match the options show five rows: the fifth (help) is touchable
// there only, and never in the four-row help menu.
TEST_F(StylusTest, OptionsFifthRowOutsideAMatch) {
  const struct {
    int32_t state;
    uint8_t overMatch;
    int32_t selection;
  } cases[] = {{k_stateOptions, 0, 4}, {k_stateOptions, 1, -1}, {k_stateHelpMenu, 0, -1}};
  for (const auto& c : cases) {
    enter(c.state);
    game->frontEnd.menusOverMatch = c.overMatch;
    // The layout row at 325 is the fifth row.
    penAt(100, touchLayoutY(325) + 14);
    EXPECT_EQ(game->menu.selection, c.selection) << c.state << " " << int(c.overMatch);
  }
  // enter does not touch menusOverMatch, which the last case left at 0, so these checks run
  // outside a match.
  enter(k_stateOptions);
  EXPECT_EQ(tapUp(100, touchLayoutY(325) + 14).pressed, keyBit(k_touchKeyLeftSoft));
  penAt(124, touchLayoutY(276) + 14);
  EXPECT_EQ(game->menu.selection, 3);
}

TEST_F(StylusTest, QuestionOnlyForKnownActions) {
  // Actions 0 through 14 are mapped; for 15 and -1, a tap on the yes row sends nothing.
  for (int32_t action : {0, 14, 15, -1}) {
    enter(k_stateQuestion);
    game->question.action = action;
    const bool mapped = action >= 0 && action <= 14;
    EXPECT_EQ(tapUp(124, touchLayoutY(150) + 20).pressed, mapped ? keyBit(k_touchKeyLeftSoft) : 0u) << action;
  }
}

TEST_F(StylusTest, InGameMenuWithOneHiddenOption) {
  enter(k_stateIGM);
  // With invisibleOptions set to 1, the four layout rows give selections 0, 2, 3 and 4, skipping
  // 1. The fifth layout row, at 278, then selects nothing.
  game->inGameMenus.invisibleOptions = 1;
  const int32_t expected[] = {0, 2, 3, 4};
  for (int32_t rowIndex = 0; rowIndex < 4; ++rowIndex) {
    penAt(124, touchLayoutY(118 + 40 * rowIndex) + 12);
    EXPECT_EQ(game->menu.selection, expected[rowIndex]) << rowIndex;
  }
  penAt(124, touchLayoutY(278) + 12);
  EXPECT_EQ(game->menu.selection, -1);
}

// Buttons: a pen-up at the centre sends the key (as a press or a pair), just
// outside nothing.
TEST_F(StylusTest, Buttons) {
  // The character choice's buttons stand on the side of its step.
  constexpr CharacterStep kPlayer = CharacterStep::Player, kOpponent = CharacterStep::Opponent;
  // pair means the key comes back both pressed and released in the same pass. Otherwise it comes
  // back pressed and held.
  struct Case {
    int32_t state;
    std::optional<CharacterStep> step;
    LayoutRect button;
    int key;
    bool pair;
  } cases[] = {
      {k_stateCharacterSelect, kPlayer, {25, 190, 45, 40}, k_touchKeyLeft, true},
      {k_stateCharacterSelect, kPlayer, {25, 80, 45, 40}, k_touchKeyRight, true},
      {k_stateCharacterSelect, kPlayer, {13, 128, 74, 50}, k_touchKeyFire, true},
      {k_stateCharacterSelect, kOpponent, {162, 190, 45, 40}, k_touchKeyLeft, true},
      {k_stateCharacterSelect, kOpponent, {162, 80, 45, 40}, k_touchKeyRight, true},
      {k_stateCharacterSelect, kOpponent, {148, 128, 74, 50}, k_touchKeyFire, true},
      {k_stateCharacterSelect, kOpponent, {197, 338, 43, 40}, k_touchKeyRightSoft, false},
      {k_statePub, {}, {197, 338, 43, 40}, k_touchKeyRightSoft, true},
      {k_statePub, {}, {200, 165, 40, 55}, k_touchKeyRight, true},
      {k_statePub, {}, {0, 165, 40, 55}, k_touchKeyLeft, true},
      {k_stateCareerCharacterSelect, {}, {25, 253, 74, 50}, k_touchKeyLeftSoft, false},
      {k_stateCareerCharacterSelect, {}, {0, 80, 40, 45}, k_touchKeyLeft, false},
      {k_stateCareerCharacterSelect, {}, {200, 80, 40, 45}, k_touchKeyRight, false},
      {k_stateTournamentCharacterSelect, {}, {79, 137, 80, 54}, k_touchKeyFire, true},
      {k_stateTournamentCharacterSelect, {}, {0, 137, 40, 40}, k_touchKeyLeft, true},
      {k_stateTournamentCharacterSelect, {}, {200, 137, 40, 40}, k_touchKeyRight, true},
      {k_stateTournamentCharacterSelect, {}, {197, 338, 43, 40}, k_touchKeyRightSoft, false},
      {k_stateTableChoice, {}, {103, 285, 44, 44}, k_touchKeyLeftSoft, true},
      {k_stateTableChoice, {}, {15, 186, 40, 55}, k_touchKeyLeft, true},
      {k_stateTableChoice, {}, {185, 186, 40, 55}, k_touchKeyRight, true},
      {k_stateStakeChoice, {}, {155, 85, 44, 44}, k_touchKeyFire, true},
      {k_stateShop, {}, {99, 137, 40, 40}, k_touchKeyLeftSoft, false},
      {k_stateShop, {}, {42, 135, 40, 40}, k_touchKeyLeft, false},
      {k_stateShop, {}, {160, 135, 40, 40}, k_touchKeyRight, false},
      {k_stateShop, {}, {97, 80, 40, 40}, k_touchKeyUp, false},
      {k_stateShop, {}, {97, 185, 40, 40}, k_touchKeyDown, false},
      {k_stateShop, {}, {197, 338, 43, 40}, k_touchKeyRightSoft, false},
      {k_stateChallengeUnlocked, {}, {98, 293, 40, 40}, k_touchKeyLeftSoft, false},
      {k_stateCharacterUnlocked, {}, {98, 293, 40, 40}, k_touchKeyLeftSoft, false},
      {k_stateContinue, {}, {100, 290, 40, 40}, k_touchKeyLeftSoft, false},
      {k_stateShotPower, {}, {10, 170, 40, 40}, k_touchKeyFire, true},
      {k_stateShotPower, {}, {0, 338, 60, 40}, k_touchKeyLeftSoft, true},
      {k_stateShotPower, {}, {197, 338, 43, 40}, k_touchKeyRightSoft, true},
      {k_stateBallsMoving, {}, {106, 303, 40, 40}, k_touchKeyFire, true},
      {k_stateComputerShot, {}, {197, 338, 43, 40}, k_touchKeyRightSoft, true},
      {k_stateBet, {}, {0, 115, 40, 44}, k_touchKeyLeft, true},
      {k_stateBet, {}, {86, 115, 40, 44}, k_touchKeyRight, true},
      {k_stateBet, {}, {0, 338, 60, 40}, k_touchKeyLeftSoft, true},
      {k_stateBet, {}, {197, 338, 43, 40}, k_touchKeyRightSoft, false},
      {k_stateBreakChoice, {}, {175, 340, 65, 38}, k_touchKeyRightSoft, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " key " << c.key);
    // The step is set after enter because enter leaves the setup alone. Cases without a step keep
    // whatever an earlier case set.
    auto enterCase = [&] {
      enter(c.state);
      if (c.step) game->setup.characterStep = *c.step;
    };
    enterCase();
    Sent s = tapUp(c.button.cx(), c.button.cy());
    EXPECT_EQ(s.pressed, keyBit(c.key));
    EXPECT_EQ(s.released, c.pair ? keyBit(c.key) : 0u);
    EXPECT_EQ(s.held, c.pair ? 0u : keyBit(c.key));
    enterCase();
    // One pixel left of the button, or one past its right edge when the button starts at column 0,
    // where x - 1 would be the no-pen mark -1.
    const int32_t outsideX = c.button.x > 0 ? c.button.x - 1 : c.button.x + c.button.w + 1;
    EXPECT_EQ(tapUp(outsideX, c.button.cy()).pressed, 0u);
  }
}

// Whole-screen taps; on the three screens that draw a back button in the
// right soft key's place (the career introduction, the bracket, the shop's
// explanation) that button still goes back.
TEST_F(StylusTest, WholeScreen) {
  struct Case {
    int32_t state;
    int key;
    bool pair;
  } cases[] = {
      {k_stateTitle, k_touchKeyFire, false},
      {k_stateCareerIntro, k_touchKeyLeftSoft, false},
      {k_stateTournamentStage, k_touchKeyFire, true},
      {k_stateGameOver, k_touchKeyLeftSoft, false},
      {k_stateItemBought, k_touchKeyLeftSoft, false},
      {k_stateTournamentPrize, k_touchKeyLeftSoft, true},
      {k_stateShopExplanation, k_touchKeyLeftSoft, false},
      {k_stateCareerComplete, k_touchKeyLeftSoft, true},
      {k_stateOpponentIntro, k_touchKeyFire, true},
      {k_stateResultLines, k_touchKeyFire, true},
      // The match's message states send the fire key, a key that dismisses
      // their message (the left soft key does not: it opens the in-game menu).
      {k_stateAfterShot, k_touchKeyFire, true},
      {k_stateMatchNotices, k_touchKeyFire, true},
      {k_stateTutorialLessonIntro, k_touchKeyFire, true},
      {k_stateChallengeIntro, k_touchKeyFire, true},
      {k_stateTutorialFinished, k_touchKeyFire, true},
  };
  const LayoutRect rightSoftKey{197, 338, 43, 40};
  for (const Case& c : cases) {
    // A corner, the screen centre and the centre of the right soft key's rectangle.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{120, 160}, std::pair{rightSoftKey.cx(), rightSoftKey.cy()}}) {
      SCOPED_TRACE(testing::Message() << "state " << c.state << " at " << x << "," << y);
      enter(c.state);
      Sent s = tapUp(x, y);
      // back holds only on the three screens that draw a back button there. It sends the right
      // soft key as a press alone, so released is 0 even for a case whose key is a pair.
      const bool back = x == rightSoftKey.cx() && (c.state == k_stateCareerIntro || c.state == k_stateTournamentStage ||
                                                   c.state == k_stateShopExplanation);
      EXPECT_EQ(s.pressed, keyBit(back ? k_touchKeyRightSoft : c.key));
      EXPECT_EQ(s.released, c.pair && !back ? keyBit(c.key) : 0u);
    }
  }
}

TEST_F(StylusTest, RightSoftHighlightFollowsPen) {
  enter(k_stateCareerIntro);
  // (218, 300) lies inside the rectangle 197,338,43,40, whose scaled top is 286. The highlight
  // follows penAt on and off it and is cleared by a pen-up.
  penAt(218, 300);
  EXPECT_EQ(game->stylus.rightSoftHighlight, 1);
  penAt(100, 100);
  EXPECT_EQ(game->stylus.rightSoftHighlight, 0);
  enter(k_stateCharacterSelect);
  game->setup.characterStep = CharacterStep::Opponent;
  penAt(218, 300);
  EXPECT_EQ(game->stylus.rightSoftHighlight, 1);
  tapUp(218, 300);
  EXPECT_EQ(game->stylus.rightSoftHighlight, 0);
}

// The versus screen: its back button's corner goes back, a tap elsewhere plays.
TEST_F(StylusTest, VersusBackCornerAndPlayElsewhere) {
  enter(k_stateVersus);
  penAt(218, 300);
  EXPECT_EQ(game->stylus.rightSoftHighlight, 1);
  EXPECT_EQ(tapUp(218, 300).pressed, keyBit(k_touchKeyRightSoft));
  EXPECT_EQ(game->stylus.rightSoftHighlight, 0);
  // Away from the corner, the versus screen sends the same key as the states without a mapping.
  EXPECT_EQ(tapUp(120, 160).pressed, keyBit(k_touchKeyFineTurnB));
}

TEST_F(StylusTest, UnmappedStatesSendKeyFour) {
  // Each listed state sends k_touchKeyFineTurnB as a press alone for a pen-up and consumes the
  // tap, so the following pass sends nothing. A pen that is merely down sends nothing.
  for (int32_t state : {k_stateStart, k_stateLoadInit, k_stateLogo, k_stateMainMenuLoading, k_statePlayerChoice,
                        k_stateVersus, k_stateCheatMenu, k_stateGameLoading, k_stateQuestionMenu, k_stateMatchInit,
                        k_stateStroke, k_stateComputerBallInHand, k_stateStartDispatch}) {
    enter(state);
    Sent s = tapUp(120, 160);
    EXPECT_EQ(s.pressed, keyBit(k_touchKeyFineTurnB)) << state;
    EXPECT_EQ(s.released, 0u) << state;
    EXPECT_EQ(run().pressed, 0u) << state;  // the tap was consumed
    EXPECT_EQ(penAt(120, 160).pressed, 0u) << state;
  }
  // The won frame's dialog is dismissed by a tap: select (pair 19).
  enter(k_stateFrameWon);
  const Sent won = tapUp(120, 160);
  EXPECT_EQ(won.pressed, keyBit(k_touchKeyFire));
  EXPECT_EQ(won.released, keyBit(k_touchKeyFire));
  enter(k_stateHumanBallInHandStart);
  // Both highlights are set by hand first, so the zeros afterwards show that the tap cleared them
  // while sending nothing.
  game->stylus.leftSoftHighlight = game->stylus.rightSoftHighlight = 1;
  EXPECT_EQ(tapUp(120, 160).pressed, 0u);
  EXPECT_EQ(game->stylus.leftSoftHighlight, 0);
  EXPECT_EQ(game->stylus.rightSoftHighlight, 0);
}

TEST_F(StylusTest, HoldScroll) {
  struct Case {
    int32_t state;
    LayoutRect a, b;
  } cases[] = {
      {k_stateHelpText, {103, 72, 40, 40}, {103, 299, 40, 40}},
      {k_stateAbout, {98, 60, 50, 40}, {98, 300, 40, 40}},
  };
  for (const Case& c : cases) {
    enter(c.state);
    // Over the up button the up key is held, and it stays held on the next pass because the pen
    // point is kept.
    EXPECT_EQ(penAt(c.a.cx(), c.a.cy()).held, keyBit(k_touchKeyUp)) << c.state;
    EXPECT_EQ(game->pointerX, c.a.cx());  // kept while the pen rests
    EXPECT_EQ(run().held, keyBit(k_touchKeyUp)) << c.state;
    EXPECT_EQ(penAt(c.b.cx(), c.b.cy()).held, keyBit(k_touchKeyDown)) << c.state;
    // Moving to a point with no button holds nothing and lists both scroll keys as released in
    // that one pass.
    Sent s = penAt(5, 5);
    EXPECT_EQ(s.held, 0u);
    EXPECT_EQ(s.released, keyBit(k_touchKeyUp) | keyBit(k_touchKeyDown));
  }
}

TEST_F(StylusTest, PubSpotPictures) {
  struct Case {
    int32_t spot;
    LayoutRect picture;
    // clang-format off
  } cases[] = {
      {0, {88, 126, 122, 34}}, {1, {78, 133, 81, 102}}, {2, {80, 133, 93, 67}},
      {3, {94, 167, 101, 140}}, {4, {22, 102, 184, 120}}, {5, {194, 95, 44, 213}},
  };
  // clang-format on
  for (const Case& c : cases) {
    enter(k_statePub);
    // Each pub spot has its own picture rectangle; a tap in it sends the left soft key.
    careerSetUp(*game).pubSpot = c.spot;
    EXPECT_EQ(tapUp(c.picture.cx(), c.picture.cy()).pressed, keyBit(k_touchKeyLeftSoft)) << c.spot;
    // With swipeRight set, the same tap must not send the left soft key. It is cleared again
    // because enter does not reset it.
    game->swipeRight = 1;
    EXPECT_EQ(tapUp(c.picture.cx(), c.picture.cy()).pressed & keyBit(k_touchKeyLeftSoft), 0u) << c.spot;
    game->swipeRight = 0;
  }
  enter(k_statePub);
  careerSetUp(*game).pubSpot = 9;  // out of range: no picture
  EXPECT_EQ(tapUp(120, 160).pressed, 0u);
}

TEST_F(StylusTest, RulesChoiceSelectsAfterHalfASecond) {
  enter(k_stateRulesChoice);
  game->frame.gameClock = 10000;
  // The pen on the layout row at 154 selects 1, and moving away sets the selection to 4.
  penAt(124, touchLayoutY(154) + 20);
  EXPECT_EQ(game->menu.selection, 1);
  penAt(5, 5);
  EXPECT_EQ(game->menu.selection, 4);
  penAt(124, touchLayoutY(154) + 20);
  // The pen-up sends nothing at once but sets the delayed-select flag. The clock has stood at
  // 10000 since, so 10499 is too early and 10500 sends the left soft key.
  EXPECT_EQ(tapUp(124, touchLayoutY(154) + 20).pressed, 0u);
  EXPECT_EQ(game->states.screenFlags[k_screenFlagDelayedSelect], 1);
  game->frame.gameClock = 10499;
  EXPECT_EQ(run().pressed, 0u);
  game->frame.gameClock = 10500;
  EXPECT_EQ(run().pressed, keyBit(k_touchKeyLeftSoft));
  game->frame.gameClock = 10533;
  EXPECT_EQ(run().pressed, keyBit(k_touchKeyLeftSoft));  // repeats until the state changes
  // setState with the key lock released, followed by a return to the rules state, ends the repeat:
  // the next pass sends nothing.
  game->setState(k_stateTournamentMenu);
  game->keys.lock(0);
  game->states.gameState = k_stateRulesChoice;
  EXPECT_EQ(run().pressed, 0u);
}

TEST_F(StylusTest, ChallengeListSecondTap) {
  enter(k_stateChallengeList);
  game->menu.count = 8;
  const int32_t row1 = touchLayoutY(135) + 10;
  penAt(124, row1);
  EXPECT_EQ(game->menu.selection, 1);
  // The first pen-up on a row arms the confirmation instead of sending a key. The next tap
  // anywhere, here at (120, 100), sends the left soft key and disarms it.
  EXPECT_EQ(tapUp(124, row1).pressed, 0u);
  EXPECT_EQ(game->states.screenFlags[k_screenFlagChallengeConfirm], 1);
  EXPECT_EQ(tapUp(120, 100).pressed, keyBit(k_touchKeyLeftSoft));
  EXPECT_EQ(game->states.screenFlags[k_screenFlagChallengeConfirm], 0);
  // The right soft key disarms without a key.
  tapUp(124, row1);
  // (218, 300) is inside the right soft key's rectangle; while armed, that tap only disarms.
  EXPECT_EQ(tapUp(218, 300).pressed, 0u);
  EXPECT_EQ(game->states.screenFlags[k_screenFlagChallengeConfirm], 0);
  // A locked row is selected (its note says why) but arms nothing: the back
  // button goes back at once.
  game->menu.flags[2] = 4;
  const int32_t row2 = touchLayoutY(170) + 10;
  penAt(124, row2);
  EXPECT_EQ(game->menu.selection, 2);
  EXPECT_EQ(tapUp(124, row2).pressed, 0u);
  EXPECT_EQ(game->states.screenFlags[k_screenFlagChallengeConfirm], 0);
  EXPECT_EQ(tapUp(218, 300).pressed, keyBit(k_touchKeyRightSoft));
  game->menu.flags[2] = 0;
  // Page button: selection -2 under the pen, a pen-up switches the page.
  const LayoutRect page{82, 251, 60, 25};
  penAt(page.cx(), page.cy());
  EXPECT_EQ(game->menu.selection, -2);
  tapUp(page.cx(), page.cy());
  // The page button moves firstVisible by 4, so row 1 now gives selection 5.
  EXPECT_EQ(game->menu.firstVisible, 4);
  EXPECT_EQ(game->menu.selection, -1);
  penAt(124, row1);
  EXPECT_EQ(game->menu.selection, 5);
  // An out-of-range selection never reads past the flags.
  tapUp(124, row1);
  game->menu.selection = 1000;
  EXPECT_EQ(tapUp(120, 100).pressed, 0u);
  // A negative selection disarms at once.
  game->menu.selection = -1;
  EXPECT_EQ(run().pressed, 0u);
  EXPECT_EQ(game->states.screenFlags[k_screenFlagChallengeConfirm], 0);
}

TEST_F(StylusTest, AchievementListRowsSendNothing) {
  enter(k_stateAchievementList);
  const int32_t row4 = touchLayoutY(97 + 35 * 4) + 10;
  penAt(124, row4);
  EXPECT_EQ(game->menu.selection, 4);
  // Rows here only select, and a pen-up sends nothing.
  EXPECT_EQ(tapUp(124, row4).pressed, 0u);
  const LayoutRect page{82, 275, 66, 25};
  tapUp(page.cx(), page.cy());
  // The page button moves firstVisible by 5, so row 4 then gives selection 9. A second press
  // brings firstVisible back to 0.
  EXPECT_EQ(game->menu.firstVisible, 5);
  penAt(124, row4);
  EXPECT_EQ(game->menu.selection, 9);
  tapUp(page.cx(), page.cy());
  EXPECT_EQ(game->menu.firstVisible, 0);
}

TEST_F(StylusTest, PostMatchMenuSecondTap) {
  enter(k_statePostMatchMenu);
  const int32_t row2 = touchLayoutY(167) + 10;
  penAt(124, row2);
  EXPECT_EQ(game->menu.selection, 2);
  // As in the challenge list, the first pen-up arms, and the next tap sends the left soft key and
  // disarms.
  EXPECT_EQ(tapUp(124, row2).pressed, 0u);
  EXPECT_EQ(tapUp(120, 100).pressed, keyBit(k_touchKeyLeftSoft));
  EXPECT_EQ(game->states.screenFlags[k_screenFlagPostMatchConfirm], 0);
  tapUp(124, row2);
  EXPECT_EQ(tapUp(218, 300).pressed, 0u);
  EXPECT_EQ(game->states.screenFlags[k_screenFlagPostMatchConfirm], 0);
  EXPECT_EQ(game->menu.selection, -1) << "back leaves no row lit";
}

TEST_F(StylusTest, StakePictures) {
  struct Case {
    int32_t skipped;
    int32_t x, y;
    int32_t level;
  } cases[] = {
      {0, 0, 125, 0},   {0, 5, 175, 1},   {0, 55, 155, 2},  {0, 70, 202, 3},  {0, 100, 105, 4},
      {5, 125, 105, 4}, {0, 130, 200, 5}, {0, 160, 155, 6}, {0, 200, 224, 7},
  };
  for (const Case& c : cases) {
    enter(k_stateStakeChoice);
    // Each point is 20 in from a picture's layout corner. With skippedSeat 5, the case for level 4
    // uses x 125 instead of 100. previousStakeLevel must keep the 3 set before the pen moved.
    game->setup.skippedSeat = c.skipped;
    game->setup.stakeLevel = 3;
    penAt(c.x + 20, touchLayoutY(c.y) + 20);
    EXPECT_EQ(game->setup.stakeLevel, c.level) << c.x;
    EXPECT_EQ(game->setup.previousStakeLevel, 3);
  }
  enter(k_stateStakeChoice);
  game->setup.stakeLevel = 6;
  // A point on no picture leaves the level unchanged.
  penAt(239, 10);
  EXPECT_EQ(game->setup.stakeLevel, 6);
}

TEST_F(StylusTest, ShopBackAlwaysGoesBackAndTheBuyTagSelects) {
  enter(k_stateShop);
  // The tag's y of 307 is a screen row, not passed through touchLayoutY like the item's.
  const int32_t item = touchLayoutY(137) + 20, tag = 307;
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open);
    game->shop.panelOpen = open;
    game->shop.panelFullyOpen = open;
    // Back answers whether the panel is closed or fully open, while the tag answers only when the
    // panel is open.
    EXPECT_EQ(tapUp(218, 300).pressed, keyBit(k_touchKeyRightSoft)) << "back closes the panel or leaves";
    EXPECT_EQ(tapUp(119, item).pressed, keyBit(k_touchKeyLeftSoft)) << "the item selects";
    EXPECT_EQ(tapUp(172, tag).pressed, open ? keyBit(k_touchKeyLeftSoft) : 0u) << "the BUY tag, only while it shows";
  }
}

TEST_F(StylusTest, CoinTossPressesWithoutRelease) {
  enter(k_stateCoinToss);
  penAt(70, touchLayoutY(92) + 22);
  EXPECT_EQ(game->menu.selection, 0);
  penAt(170, touchLayoutY(92) + 22);
  EXPECT_EQ(game->menu.selection, 1);
  // The selection follows the pen between the two coins. The pen-up sends the left soft key
  // pressed and held with no release, unlike the pairs in other states.
  Sent s = tapUp(170, touchLayoutY(92) + 22);
  EXPECT_EQ(s.pressed, keyBit(k_touchKeyLeftSoft));
  EXPECT_EQ(s.held, keyBit(k_touchKeyLeftSoft));
  EXPECT_EQ(s.released, 0u);
}

TEST_F(StylusTest, BreakChoiceView) {
  enter(k_stateBreakChoice);
  const int32_t row0 = touchLayoutY(121) + 20;
  EXPECT_EQ(tapUp(124, row0).pressed, keyBit(k_touchKeyLeftSoft));
  EXPECT_EQ(tapUp(20, touchLayoutY(340) + 20).pressed, 0u);
  // breakChoiceView picks which target answers: the row at layout 121 when it is 0, the
  // bottom-left point at layout 340 when it is 1.
  game->setup.breakChoiceView = 1;
  EXPECT_EQ(tapUp(124, row0).pressed, 0u);
  EXPECT_EQ(tapUp(20, touchLayoutY(340) + 20).pressed, keyBit(k_touchKeyLeftSoft));
}

TEST_F(StylusTest, MessageBoxWaitsHalfASecond) {
  enter(k_stateMessageBox);
  game->stylus.messageTime = 20000;
  game->frame.gameClock = 20500;
  // With messageTime at 20000, a tap at clock 20500 is still inside the wait. At 20501 the fire
  // key is sent as a pair and messageTime becomes -1, after which the right soft key also answers.
  EXPECT_EQ(tapUp(120, 100).pressed, 0u);
  EXPECT_EQ(run().pressed, 0u);  // the early tap is not kept for later
  game->frame.gameClock = 20501;
  Sent s = tapUp(120, 100);
  EXPECT_EQ(s.pressed, keyBit(k_touchKeyFire));
  EXPECT_EQ(s.released, keyBit(k_touchKeyFire));
  EXPECT_EQ(game->stylus.messageTime, -1);
  EXPECT_EQ(tapUp(218, 300).pressed, keyBit(k_touchKeyRightSoft));
}
