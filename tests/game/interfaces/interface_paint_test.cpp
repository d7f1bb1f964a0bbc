// Painting interfaces: sprite play modes, slide-in offsets and timers (a
// sliding text kept inside its box), layers and targets, rectangles,
// panels, text boxes, arrows and soft keys.
#include "InterfaceFixture.h"

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"

namespace {

// Each case reloads a single sprite at (20, 30) and paints it several times. frameAt clears the
// pixel it reads, so each check sees only the latest paint.
TEST_F(InterfaceTest, SpriteFramesPerPaintByPlayMode) {
  struct Case {
    const char* name;
    int bank, frame, anim;
    std::vector<int> painted;  // frame seen after each paint, -1 none
  };
  // Frame -2 plays animation 4 (frames 5, 6, 7) once and then holds the last frame. Frame -3 plays
  // it and then paints nothing, and 7 never appears. A frame of 0 or more with an animation loops
  // it. Bank 2 has only frames 0-6, neither bank has an animation 9, and slot 3 holds no bank, so
  // those cases paint nothing.
  const Case cases[] = {
      {"hold", 1, -2, 4, {5, 6, 7, 7, 7}},
      {"vanish", 1, -3, 4, {5, 6, -1, -1}},
      {"loop", 1, 0, 4, {5, 6, 7, 5, 6}},
      {"frame 7 of 8", 1, 7, -1, {7, 7}},
      {"frame 7 of 7", 2, 7, -1, {-1, -1}},
      {"no animation 9", 1, 0, 9, {-1, -1}},
      {"frame below 0, no animation", 1, -1, -1, {-1}},
      {"empty slot", 3, 0, -1, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadOne({sprite(20, 30, c.bank, c.frame, c.anim)});
    // Called before the paints, so each case starts from the armed state.
    startInterfaceAnimation(*game);
    for (int expected : c.painted) {
      paintSpriteElement(*game, 0, false);
      EXPECT_EQ(frameAt(20, 30), expected);
    }
  }
  loadOne({sprite(20, 30, 1, 0, 9)});
  paintSpriteElement(*game, 0, false);
  EXPECT_EQ(p(0, F::kSpriteFrame), 0);  // a 0-frame animation does not advance
}

// Frame 2 in palette 0 paints red 24 (565 red 3) and in palette 1 blue 24. frameAt tells the two
// apart by which channel is set.
TEST_F(InterfaceTest, PaletteAndForcedPalette) {
  Element e = sprite(4, 4, 1, 2, -1);
  e.params[F::kSpritePalette] = 0;
  loadOne({e});
  int palette = -1;
  paintSpriteElement(*game, 0, false);
  EXPECT_EQ(frameAt(4, 4, &palette), 2);
  EXPECT_EQ(palette, 0);
  // The final true makes the paint use palette 1 even though the element stores palette 0.
  paintSpriteElementAltPalette(*game, 0, 0, 0, false, nullptr, true);
  EXPECT_EQ(frameAt(4, 4, &palette), 2);
  EXPECT_EQ(palette, 1);
}

// The slide offset is dx * timer / duration while the timer is at most the duration, and the whole
// of dx once the timer is above it, during the delay. For example, 333 * 100 / 1000 = 33.3 gives
// 33, -33.3 gives -33, and a duration of 0 gives no offset.
TEST_F(InterfaceTest, SlideOffsetGold) {
  struct Case {
    int timer, duration, dx, dy;
    int ox, oy;
  };
  // clang-format off
  const Case cases[] = {
      {500, 1000, -240, 0, -120, 0},   // half way
      {1200, 1000, -140, 30, -140, 30},  // waiting out the delay: the full offset
      {1000, 1000, -140, 0, -140, 0},  // t == d: just starting
      {1, 1000, -240, 99, 0, 0},       // truncated toward zero
      {333, 1000, 100, -100, 33, -33},
      {0, 1000, -240, 0, 0, 0},        // in place
      {0, 0, -240, 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    Element s = sprite(150, 100, 1, 1, -1);
    s.params[F::kSpriteDx] = static_cast<int16_t>(c.dx);
    s.params[F::kSpriteDy] = static_cast<int16_t>(c.dy);
    s.params[F::kSpriteDuration] = static_cast<int16_t>(c.duration);
    s.params[F::kSpriteTimer] = static_cast<int16_t>(c.timer);
    // A text box with the same slide values, checked through the offset it records rather than
    // through pixels.
    Element t = text(150, 100, 10, 10);
    t.params[F::kTextDx] = static_cast<int16_t>(c.dx);
    t.params[F::kTextDy] = static_cast<int16_t>(c.dy);
    t.params[F::kTextDuration] = static_cast<int16_t>(c.duration);
    t.params[F::kTextTimer] = static_cast<int16_t>(c.timer);
    loadOne({s, t});
    paintSpriteElement(*game, 0, false);
    EXPECT_EQ(frameAt(150 + c.ox, 100 + c.oy), 1);
    // lastSlideX and lastSlideY hold the offset the last paint applied.
    EXPECT_EQ(game->frontEnd.lastSlideX, c.ox);
    EXPECT_EQ(game->frontEnd.lastSlideY, c.oy);
    // Set to 7, a value no case expects, so the text draw must write its own offset.
    game->frontEnd.lastSlideX = game->frontEnd.lastSlideY = 7;
    drawElementString(*game, 1, "a");
    EXPECT_EQ(game->frontEnd.lastSlideX, c.ox);
    EXPECT_EQ(game->frontEnd.lastSlideY, c.oy);
    // With the switch off the element is in place.
    game->interfaces.interfaceAnimations = 0;
    paintSpriteElement(*game, 0, false);
    EXPECT_EQ(frameAt(150, 100), 1);
    // Restored for the next case, which reuses the same game.
    game->interfaces.interfaceAnimations = 1;
  }
}

// Arming sets each element's timer to its duration plus its delay, after settling a duration of
// -1. With the switch off, arming only resets the frame and the timers do not run.
TEST_F(InterfaceTest, ArmingAndTimers) {
  struct Case {
    int duration, delay, dx, dy, timer;
    int armedDuration, armedTimer;
  };
  // clang-format off
  const Case cases[] = {
      {300, 200, 10, 0, 0, 300, 500},      // timer = duration + delay
      {-1, 250, -240, 0, 0, 1000, 1250},   // chosen at arming
      {-1, 250, 0, 5, 0, 1000, 1250},
      {-1, 250, 0, 0, 77, 0, 77},          // nothing to slide: duration 0, timer kept
      {32000, 32000, 1, 0, 0, 32000, 32767},  // held in range
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    Element s = sprite(0, 0, 1, -2, 4);
    Element t = text(0, 0, 10, 10);
    // The five slide settings sit at different parameter indices in sprites and in texts. This
    // table writes the same values into both.
    const int32_t slots[2][5] = {{F::kSpriteDuration, F::kSpriteDelay, F::kSpriteDx, F::kSpriteDy, F::kSpriteTimer},
                                 {F::kTextDuration, F::kTextDelay, F::kTextDx, F::kTextDy, F::kTextTimer}};
    const int values[5] = {c.duration, c.delay, c.dx, c.dy, c.timer};
    for (int k = 0; k < 5; ++k) {
      s.params[static_cast<size_t>(slots[0][k])] = static_cast<int16_t>(values[k]);
      t.params[static_cast<size_t>(slots[1][k])] = static_cast<int16_t>(values[k]);
    }
    loadOne({s, t});
    game->interfaces.interfaceAnimations = 0;
    // Frame -2 becomes 0 here, while the timer keeps the case's value.
    startInterfaceAnimation(*game);  // switch off: only the frame reset
    EXPECT_EQ(p(0, F::kSpriteFrame), 0);
    EXPECT_EQ(p(0, F::kSpriteTimer), c.timer);
    EXPECT_EQ(p(1, F::kTextDuration), c.duration);
    game->frame.frameTime = 100;
    // With the switch off, a frame time of 100 leaves the timer alone.
    updateInterfaceTimers(*game);
    EXPECT_EQ(p(0, F::kSpriteTimer), c.timer);
    game->interfaces.interfaceAnimations = 1;
    // 300 + 200 gives a timer of 500. A duration of -1 becomes 1000 when dx or dy is non-zero, and
    // 0 when both are 0, in which case the timer of 77 is left as it was. 32000 + 32000 is held at
    // 32767, the int16 maximum.
    startInterfaceAnimation(*game);
    EXPECT_EQ(p(0, F::kSpriteDuration), c.armedDuration);
    EXPECT_EQ(p(0, F::kSpriteTimer), c.armedTimer);
    EXPECT_EQ(p(1, F::kTextDuration), c.armedDuration);
    EXPECT_EQ(p(1, F::kTextTimer), c.armedTimer);
    // Resetting zeroes both timers, whatever they were armed to.
    resetInterfaceAnimation(*game, false);
    EXPECT_EQ(p(0, F::kSpriteTimer), 0);
    EXPECT_EQ(p(1, F::kTextTimer), 0);
  }
  // The timers run down by the frame time and stop at 0.
  loadOne({sprite(0, 0, 1, 0, -1), text(0, 0, 1, 1)});
  // 500 - 300 leaves 200, and 150 - 300 stops at 0 instead of going negative. The second update
  // takes 200 to 0 as well.
  p(0, F::kSpriteTimer) = 500;
  p(1, F::kTextTimer) = 150;
  game->frame.frameTime = 300;
  updateInterfaceTimers(*game);
  EXPECT_EQ(p(0, F::kSpriteTimer), 200);
  EXPECT_EQ(p(1, F::kTextTimer), 0);
  updateInterfaceTimers(*game);
  EXPECT_EQ(p(0, F::kSpriteTimer), 0);
}

// Arming by id works on that interface's own array and element count, not on the current
// interface's, which here is empty.
TEST_F(InterfaceTest, ArrayOtherThanTheCurrentIsArmedWithItsOwnCount) {
  Element s = sprite(0, 0, 1, 0, -1);
  s.params[F::kSpriteDuration] = 100;
  load({{}, {s, s, s}}, 0);  // the current interface has no elements
  startInterfaceAnimationById(*game, 1);
  // A timer of 100 is the duration of 100 plus a delay of 0.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(element(i, 1)[F::kWordParams + F::kSpriteTimer], 100);
  // Takes the array itself and zeroes each element's timer.
  stopElementAnimations(*game, game->interfaces.lists[1]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(element(i, 1)[F::kWordParams + F::kSpriteTimer], 0);
  // An id one past the last interface; the test only requires the call to return.
  startInterfaceAnimationById(*game, k_interfaceCount);
}

// paintInterfaceAt shifts every element by (5, 1). The front sprite at (10, 10) lands at (15, 11),
// and the element at index k_bracketBack lands at (21, 11).
TEST_F(InterfaceTest, LayersTargetsAndTheUnshiftedBracketElement) {
  Element front = sprite(10, 10, 1, 1, -1);
  Element backSprite = sprite(12, 10, 1, 2, -1);
  backSprite.params[F::kSpriteLayer] = 1;
  Element hidden = sprite(14, 10, 1, 3, -1);
  hidden.params[F::kSpriteVisible] = 0;
  // Placeholders are appended after these three elements so that the next sprite becomes element
  // k_bracketBack.
  Interface in = {front, backSprite, hidden};
  while (in.size() < static_cast<size_t>(k_bracketBack)) in.push_back(interfacedata::placeholder());
  in.push_back(sprite(16, 10, 1, 4, -1));  // where the bracket has its back button
  loadOne(in);
  spritetest::Screen* s = screen.get();
  // Reads a pixel of the back layer, whose rows are getPitch() bytes apart.
  auto backAt = [&](int x, int y) -> uint16_t& {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(back->getPixels()) + y * back->getPitch())[x];
  };
  paintInterfaceAt(*game, 5, 1, false);
  EXPECT_EQ(frameAt(15, 11), 1);
  EXPECT_EQ(frameAt(21, 11), 4);
  EXPECT_EQ(frameAt(17, 11), -1);  // the back-layer element is not in this pass
  EXPECT_EQ(frameAt(19, 11), -1);  // hidden
  // The back pass draws only the layer-1 sprite, and draws it onto the back layer, where frame 2
  // has 565 red 3.
  paintInterfaceAt(*game, 5, 1, true);
  EXPECT_EQ(backAt(17, 11) >> 11, 3);
  // The back pass leaves the screen untouched; this pixel was cleared by the first frameAt.
  EXPECT_EQ(frameAt(15, 11), -1);
  // In this state the bracket element ignores the offset, while the other elements keep it.
  game->states.gameState = k_stateTournamentStage;
  paintInterfaceAt(*game, 5, 1, false);
  EXPECT_EQ(frameAt(16, 10), 4);  // the back button's place without the offset
  // An explicit target takes any layer.
  paintSpriteElementTo(*game, 1, 0, 0, false, s->g());
  EXPECT_EQ(frameAt(12, 10), 2);
  game->frontEnd.backLayer = nullptr;
  // A back pass with no back layer; the test only requires it to return.
  paintInterfaceAt(*game, 0, 0, true);  // no back layer yet: nothing
}

// The rectangles here are width 4 and height 2, with red, green and blue in the fourth to sixth
// parameters. A seventh parameter of 0 keeps a rectangle from painting, and an eighth of 1 puts it
// on the back layer.
TEST_F(InterfaceTest, RectanglesFillByLayer) {
  const Element red = {3, 30, 40, {4, 2, 255, 0x1F8, 0, 0, 1, 0}};  // channels: the low byte
  const Element backBlue = {3, 30, 40, {4, 2, 255, 0, 0, 0xF8, 1, 1}};
  const Element hidden = {3, 50, 40, {4, 2, 255, 0xF8, 0xFC, 0xF8, 0, 0}};
  loadOne({red, backBlue, hidden});
  // With offset (1, 1), the red rectangle at (30, 40) fills columns 31-34 of rows 41-42, the eight
  // 0xF800 pixels. The points (30, 40) and (35, 41) lie just outside it.
  paintInterfaceAt(*game, 1, 1, false);
  const std::vector<uint16_t> expected(8, 0xF800);
  EXPECT_EQ(screen->block(31, 41, 4, 2), expected);
  EXPECT_EQ(screen->at(30, 40), 0);
  EXPECT_EQ(screen->at(35, 41), 0);
  // The point the hidden rectangle would cover.
  EXPECT_EQ(screen->at(51, 41), 0);
  paintRectElement(*game, 1, 0, 0, false);  // back-layer rectangle, front pass: nothing
  EXPECT_EQ(screen->at(31, 41), 0xF800);
  // The back pass draws with no offset, so blue 0xF8 appears at (30, 40) of the back layer as
  // 0x001F.
  paintRectElement(*game, 1, 0, 0, true);
  const uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(back->getPixels()) + 40 * back->getPitch());
  EXPECT_EQ(row[30], 0x001F);
}

// A panel whose fourth parameter is set fills the back layer with grey, and a shade of 255 makes
// that fill black. A scenery panel paints the grey only in the listed question and rules cases.
// The pixel at (0, 0) is set to 1 first, so an untouched layer can be told apart from one painted
// black.
TEST_F(InterfaceTest, PanelsPaintTheBackgroundOrTheScenery) {
  auto backAt = [&](int x, int y) -> uint16_t& {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(back->getPixels()) + y * back->getPitch())[x];
  };
  struct Case {
    const char* name;
    int plain, shade, state, previous, gameType;
    bool loading, backPass;
    uint16_t pixel;  // at (0, 0) of the back layer afterwards; 1 = untouched
  };
  const uint16_t grey = spritetest::rgb565(0xFF808080);
  const Case cases[] = {
      {"plain", 1, 0, k_stateMainMenu, k_stateTitle, k_gameTypeQuickMatch, false, true, grey},
      {"plain, veiled", 1, 255, k_stateMainMenu, k_stateTitle, k_gameTypeQuickMatch, false, true, 0},
      {"front pass", 1, 0, k_stateMainMenu, k_stateTitle, k_gameTypeQuickMatch, false, false, 1},
      {"loading", 1, 0, k_stateMainMenu, k_stateTitle, k_gameTypeQuickMatch, true, true, 1},
      {"scenery", 0, 0, k_stateMainMenu, k_stateTitle, k_gameTypeQuickMatch, false, true, 1},
      {"question from the menu", 0, 0, k_stateQuestion, k_stateMainMenu, k_gameTypeQuickMatch, false, true, grey},
      {"question from options", 0, 0, k_stateQuestion, k_stateOptions, k_gameTypeQuickMatch, false, true, grey},
      {"question from the pub", 0, 0, k_stateQuestion, k_statePub, k_gameTypeQuickMatch, false, true, 1},
      {"rules over a match", 0, 0, k_stateRulesChoice, k_stateMatchInit, k_gameTypeQuickMatch, false, true, grey},
      {"rules from the pub", 0, 0, k_stateRulesChoice, k_statePub, k_gameTypeQuickMatch, false, true, 1},
      {"rules from challenges", 0, 0, k_stateRulesChoice, k_stateChallengeMenu, k_gameTypeQuickMatch, false, true, 1},
      {"rules, game type 2", 0, 0, k_stateRulesChoice, k_stateMatchInit, k_gameTypeTournament, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backAt(0, 0) = 1;
    // The third parameter is the shade and the fourth is the plain switch.
    loadOne({{4, 0, 0, {0, 0, static_cast<int16_t>(c.shade), static_cast<int16_t>(c.plain)}}});
    game->states.gameState = c.state;
    game->states.previousState = c.previous;
    // The game type matters only in the rules case, where a tournament leaves the layer alone.
    game->match.gameType = c.gameType;
    // While the loading screen is up, a plain panel paints nothing.
    game->frontEnd.loadingScreenUp = c.loading ? 1 : 0;
    paintInterfaceLayer(*game, c.backPass);
    EXPECT_EQ(backAt(0, 0), c.pixel);
    // Painting a panel does not change the current interface.
    EXPECT_EQ(game->interfaces.currentInterface, 0);
  }
  // Inside the scenery a panel paints nothing.
  backAt(0, 0) = 1;
  // Both fields are reset because the last case left the rules state set.
  game->frontEnd.loadingScreenUp = 0;
  game->states.gameState = k_stateMainMenu;
  loadOne({{4, 0, 0, {0, 0, 0, 1}}});
  // With paintingPubScenery set, a plain panel in the main menu paints nothing.
  game->frontEnd.paintingPubScenery = 1;
  paintInterfaceLayer(*game, true);
  EXPECT_EQ(backAt(0, 0), 1);
}

// The block font's glyphs are 5 columns wide and 10 rows high here, so "aa" is 10 wide. Boxes 3
// and 4 lie wholly off the clip set further down.
TEST_F(InterfaceTest, TextBoxClipMarginAnchorsAndRestore) {
  loadOne({text(10, 50, 30, 6, 2, 0), text(10, 100, 30, 20, 0, 1), text(10, 150, 30, 20, 0, 2), text(300, 50, 20, 20),
           text(10, -40, 20, 20)});
  Graphics* g = screen->g();
  g->setClip(0, 0, 240, 320);
  // Set to a value the draw must replace, which shows that it uses the element's palette.
  font->setCurrentPalette(2);
  // Bottom-aligned in a box 6 high: the 10-row glyphs start 4 rows above it,
  // and only the two rows just above the box show.
  drawElementString(*game, 0, "aaaaaaaaaa");  // 50 wide, box 30
  // Rows 48-55 show, two rows above the box top at 50. Columns 10-39 show: the text's 50 columns
  // are cut at the box's right edge.
  EXPECT_EQ(columns(8, 34, 48), "..##############################..");
  EXPECT_EQ(columns(8, 34, 55), "..##############################..");
  EXPECT_EQ(columns(8, 34, 47), std::string(34, '.'));
  EXPECT_EQ(columns(8, 34, 56), std::string(34, '.'));
  EXPECT_EQ(screen->at(10, 50), spritetest::rgb565(0xFFFFFFFF));  // the element's palette 0
  // The draw leaves the font on the element's palette instead of restoring 2; only the clip is
  // given back.
  EXPECT_EQ(font->getCurrentPalette(), 0);
  EXPECT_EQ(g->getClipX(), 0);
  EXPECT_EQ(g->getClipWidth(), 240);
  EXPECT_EQ(g->getClipHeight(), 320);
  // Centred and right-aligned (top), and an override of the alignment.
  drawElementString(*game, 1, "aa");
  // Centred: 10 + (30 - 10) / 2 = 20, so the text covers columns 20-29.
  EXPECT_EQ(columns(18, 14, 105), "..##########..");
  // A length of 2 draws only "aa". Right alignment puts it at 40 - 10 = 30, covering columns
  // 30-39.
  drawElementStringLen(*game, 2, "aab", 2, 1);
  EXPECT_EQ(columns(28, 14, 155), "..##########..");
  EXPECT_EQ(screen->at(39, 155), spritetest::rgb565(0xFFFF0000));  // palette 1
  screen->fill(0);
  // These arguments draw the right-aligned box's text from its left edge, in columns 10-19.
  drawElementStringStyled(*game, 2, "aa", 2, -1, 0);
  EXPECT_EQ(columns(8, 14, 155), "..##########..");
  // Wholly outside the clip: 0 and nothing drawn.
  g->setClip(0, 0, 200, 320);
  font->setCurrentPalette(2);
  // Box 3 starts at x 300, beyond the 200-wide clip. Box 4 spans rows -40 to -21, above it.
  // Neither draw changes the font palette or the clip.
  EXPECT_FALSE(drawElementString(*game, 3, "aa"));
  EXPECT_FALSE(drawElementString(*game, 4, "aa"));
  EXPECT_EQ(font->getCurrentPalette(), 2);
  EXPECT_EQ(g->getClipWidth(), 200);
  // Horizontal alignments 0, 1 and 2 give 16, 32 and 64. A vertical alignment of 0 adds 0x100, and
  // 2 adds 0x400.
  EXPECT_EQ(getElementAlignFlags(*game, 0), 16 | 0x400);
  EXPECT_EQ(getElementAlignFlags(*game, 1), 32 | 0x100);
  EXPECT_EQ(getElementAlignFlags(*game, 2), 64 | 0x100);
}

// The text is clipped to its box at rest, columns 100-129, not to where it has slid. At timer 500
// of 1000, a dx of 20 shifts it by 10 to columns 110-139, of which only 110-129 show.
TEST_F(InterfaceTest, ASlidingTextShowsOnlyInsideTheBoxItSlidesTo) {
  const struct {
    int dx, timer;
    const char* row;  // columns 98-133 at a glyph row
    // clang-format off
  } cases[] = {
      {20, 500, "............####################...."},   // half way: its right end is cut
      {-20, 500, "..####################.............."},  // from the left: its left end is cut
      {20, 0, "..##############################...."},    // in place: whole
      {240, 1200, "...................................."}, // waiting off the box: nothing
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    Element t = text(100, 100, 30, 20);
    t.params[F::kTextDx] = static_cast<int16_t>(c.dx);
    t.params[F::kTextDuration] = 1000;
    t.params[F::kTextTimer] = static_cast<int16_t>(c.timer);
    loadOne({t});
    screen->fill(0);
    drawElementString(*game, 0, "aaaaaa");
    EXPECT_EQ(columns(98, 36, 105), c.row);
    EXPECT_EQ(screen->g()->getClipWidth(), 240) << "the clip is given back";
  }
}

// Text ids 0-2 hold "", "aa aa aa" and "aaaa". Box 0 is 30 wide and box 1 only 12. Each box is one
// line high, so a page holds one line.
TEST_F(InterfaceTest, TextIdsAndTheWrappingMeasure) {
  putTexts({"", "aa aa aa", "aaaa"});
  loadOne({text(0, 0, 30, 10), text(0, 0, 12, 10)});
  EXPECT_TRUE(drawElementText(*game, 0, 2));
  EXPECT_EQ(columns(0, 22, 5), "####################..");
  // In 30 columns "aa aa" fits, but "aa aa aa" (40 wide) does not.
  EXPECT_EQ(drawElementWrappedText(*game, 0, 1), 2);  // "aa aa" / "aa", one line a page
  // The layout is cached by text id, so box 1's narrower width is not applied.
  EXPECT_EQ(drawElementWrappedText(*game, 1, 1), 2);  // the same id again: the cached layout
  // Clearing the key forces a new layout. In 12 columns only "aa" fits on a line, which gives
  // three lines.
  game->text.layout.cacheKey = 0;
  EXPECT_EQ(drawElementWrappedText(*game, 1, 1), 3);  // one word per line, one line per page
  game->text.fonts[0] = nullptr;
  // With no font 0, the wrapped draw gives 0 pages and the plain draw fails.
  EXPECT_EQ(drawElementWrappedText(*game, 1, 1), 0);
  EXPECT_FALSE(drawElementText(*game, 0, 2));
}

// Each arrow shows a base animation, 3 and 4 when horizontal or 1 and 2 when vertical, plus 4
// while one of its keys is held. Horizontally those keys are 5 or 12 and 7 or 14; vertically they
// are 3 or 11 and 9 or 13. Key 3 does not change the horizontal arrows.
TEST_F(InterfaceTest, MenuArrowsFollowTheHeldKeys) {
  loadOne({sprite(0, 0, 1, 0, 0), sprite(0, 0, 1, 0, 0)});
  struct Case {
    int key;  // index of a held key, 0 none
    bool horizontal;
    int a, b;
  };
  // clang-format off
  const Case cases[] = {{0, true, 3, 4},  {5, true, 7, 4},  {12, true, 7, 4},  {7, true, 3, 8},
                        {14, true, 3, 8}, {0, false, 1, 2}, {3, false, 5, 2},  {11, false, 5, 2},
                        {9, false, 1, 6}, {13, false, 1, 6}, {3, true, 3, 4}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.key) game->keys.onKeyDown(c.key);
    // The update after onKeyDown makes the key count as held when updateMenuArrows runs.
    game->keys.update();
    updateMenuArrows(*game, 0, 1, c.horizontal);
    EXPECT_EQ(getInterfaceElementAnim(*game, -1, 0), c.a);
    EXPECT_EQ(getInterfaceElementAnim(*game, -1, 1), c.b);
    // Released and updated, so the next case starts with no key held.
    if (c.key) game->keys.onKeyUp(c.key);
    game->keys.update();
  }
}

// Every text id shows "ab", 10 columns wide, except id 6, which shows "abc", 15 wide. The HUD
// holds only the two centring boxes.
class SoftKeys : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    std::vector<std::string> texts(30, "ab");
    texts[6] = "abc";
    putTexts(texts);
    Interface hud;
    std::string error;
    // The HUD's two boxes that centre a single label.
    const std::string centre = std::to_string(k_elSoftKeyCentre), wide = std::to_string(k_elSoftKeyCentreWide);
    // The centre box spans columns 60-179, with its centre at 120. The wide box spans 0-99, with
    // its centre at 50.
    ASSERT_TRUE(interfacedata::compileInterface("pad " + centre + "\n[" + centre +
                                                    "] text x=60 y=0 width=120 height=10\npad " + wide + "\n[" + wide +
                                                    "] text x=0 y=0 width=100 height=10\n",
                                                hud, &error))
        << error;
    std::vector<Interface> all(k_interfaceCount);
    all[k_interfaceHud] = hud;
    load(all);
  }
  // Columns 0-239 of the label row.
  std::string row() { return columns(0, 240, 205); }
  // A 240-column row with each (start, width) run marked.
  static std::string at(std::initializer_list<std::pair<int, int>> runs) {
    std::string s(240, '.');
    for (auto [x, w] : runs) s.replace(static_cast<size_t>(x), static_cast<size_t>(w), std::string(w, '#'));
    return s;
  }
};

// Two labels keep to the sides: the left starts at column 1 and the right ends at column 237, and
// left-handedness swaps them. With spin or skip, with singleSoftKey, or in a match during the
// opponent intro, the result lines or an unpaused message box, one label is centred at 115-124.
// With power back and wideMessages, it is centred in the wide box at 45-54. A missing right label
// leaves the left one at the side.
TEST_F(SoftKeys, SidesSwapAndCentring) {
  struct Case {
    const char* name;
    int left, right;
    uint8_t handed, wide, single, paused;
    int inGame, state;
    std::string expected;
  };
  const Case cases[] = {
      {"sides", 5, 6, 0, 0, 0, 0, 0, k_stateMainMenu, at({{1, 10}, {223, 15}})},
      {"swapped", 5, 6, 1, 0, 0, 0, 0, k_stateMainMenu, at({{1, 15}, {228, 10}})},
      {"left only", 5, -1, 0, 0, 0, 0, 0, k_stateMainMenu, at({{1, 10}})},
      {"spin", k_textSpin, 6, 0, 0, 0, 0, 0, k_stateMainMenu, at({{115, 10}})},
      {"skip", k_textSkip, 6, 1, 0, 0, 0, 0, k_stateMainMenu, at({{115, 10}})},
      {"power back, wide", k_textPowerBack, 6, 0, 1, 0, 0, 0, k_stateMainMenu, at({{45, 10}})},
      {"single soft key", 5, 6, 0, 0, 1, 0, 0, k_stateMainMenu, at({{115, 10}})},
      {"opponent intro", 5, 6, 0, 0, 0, 0, 1, k_stateOpponentIntro, at({{115, 10}})},
      {"result lines", 5, 6, 0, 0, 0, 0, 1, k_stateResultLines, at({{115, 10}})},
      {"message box", 5, 6, 0, 0, 0, 0, 1, k_stateMessageBox, at({{115, 10}})},
      {"message box, paused", 5, 6, 0, 0, 0, 1, 1, k_stateMessageBox, at({{1, 10}, {223, 15}})},
      {"message box state outside a match", 5, 6, 0, 0, 0, 0, 0, k_stateMessageBox, at({{1, 10}, {223, 15}})},
      {"aiming", 5, 6, 0, 0, 0, 0, 1, k_stateAim, at({{1, 10}, {223, 15}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->fill(0);
    game->frontEnd.leftHanded = c.handed;
    game->frontEnd.wideMessages = c.wide;
    game->frontEnd.singleSoftKey = c.single;
    game->frontEnd.matchPaused = c.paused;
    game->states.inGame = c.inGame;
    game->states.gameState = c.state;
    font->setCurrentPalette(2);
    // The labels are drawn at y 200, and row 205 crosses their glyphs.
    paintSoftKeysAt(*game, c.left, c.right, 200);
    EXPECT_EQ(row(), c.expected);
    // The font palette is given back afterwards.
    EXPECT_EQ(font->getCurrentPalette(), 2);
  }
  // Labels in palette 1, on the row above the bottom by the font's height.
  screen->fill(0);
  // The left label only, at paintSoftKeys' own row. Its top row is 303, and it is red, which is
  // palette 1.
  paintSoftKeys(*game, 5, -1);
  EXPECT_EQ(screen->at(1, 303), spritetest::rgb565(0xFFFF0000));
  EXPECT_EQ(screen->at(1, 302), 0);
}

// With no interfaces loaded, the HUD has no centring boxes. Even a spin label stays at the left
// edge, and the right label is drawn too.
TEST_F(SoftKeys, WithoutTheCentringElementTheLabelsKeepToTheSides) {
  load({});
  paintSoftKeysAt(*game, k_textSpin, 6, 200);
  EXPECT_EQ(row(), at({{1, 10}, {223, 15}}));
}

}  // namespace
