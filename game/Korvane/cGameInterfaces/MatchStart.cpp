// Screens over the table before and at the start of play: the career bet
// (700), the coin toss that decides who breaks (710) and the UK break
// choice of a group (720). Each paint ends by selecting the HUD again.
#include <algorithm>

#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/MatchSetupScreens.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"

// Indexed by the spin element's animation number in updateCoinToss and compared with tossCall,
// which picking heads sets to 0 and tails to 1. So a heads call that ends on animation 2 (face 0)
// makes the player break, and one that ends on animation 3 (face 1) makes the opponent break.
const int32_t k_coinFaces[4] = {0, 1, 0, 1};

namespace F = interfaceformat;

namespace {

constexpr int32_t kHud = k_interfaceHud;
constexpr int32_t kBetInterface = k_ifBet, kCoinInterface = k_ifCoinToss, kBreakInterface = k_ifBreakChoice;
constexpr int32_t kSoftFont = k_font0;
constexpr int32_t kAnchorLeft = 16, kAnchorCentre = 32, kAnchorRight = 64;
// Spinning frames counted in updateCoinToss before the outcome is read and play moves on.
constexpr int32_t kTossFrames = 32;
constexpr uint32_t kBetLess = 4128, kBetMore = 16512;
// Rows in menu order: row 0 is tails and row 1 is heads. mapCoinToss lists its coin rectangles in
// the same order, left coin first.
const uint32_t kCoinTossItems[] = {k_textTails, k_textHeads};
// The third row does not end the screen; it switches to looking at the table.
const uint32_t kBreakChoiceItems[] = {k_textGroupYellow, k_textGroupRed, k_textViewTable};

}  // namespace

// ---- bet (700)

// The bet moves between the level's minimum and maximum and never takes more
// than the player has. Every way into a career match refuses one the player
// cannot afford, so the level's minimum holds.
int32_t getBetMinimum(cGame& game) {
  const int32_t level = stakeLevelOfSlot(game.match.opponentSlot);
  // Example: a level price of 500 with 300 in the bank gives a minimum of 300.
  return std::min<int32_t>(k_stakePrices[level], getCareerMoney(game));
}

int32_t getBetMaximum(cGame& game) {
  const int32_t level = stakeLevelOfSlot(game.match.opponentSlot);
  // The outer max keeps the maximum from falling below the minimum. With a level maximum of 400, a
  // price of 500 and 1000 in the bank, min(400, 1000) is 400, but the minimum is 500, so 500 is
  // returned.
  return std::max(std::min<int32_t>(k_betMaximums[level], getCareerMoney(game)), getBetMinimum(game));
}

void enterBetScreen(cGame& game) {
  selectInterface(game, kBetInterface);
  // The bet starts at the bottom, so betPosition 0 goes with "less" hidden and "more" shown.
  game.match.currentBet = getBetMinimum(game);
  game.match.betPosition = 0;
  // No soft key looks pressed before the pen is on one.
  game.stylus.leftSoftHighlight = game.stylus.rightSoftHighlight = 0;
  setElementVisible(game, k_betLess, false);
  setElementVisible(game, k_betMore, true);
  if (game.frontEnd.backLayer) paintInterfaceLayer(game, true);
  game.turn.touchHint = 0;
}

void updateBetScreen(cGame& game) {
  const int32_t high = getBetMaximum(game), low = getBetMinimum(game);
  // A tenth of the range per press, integer-divided, and never below 1. Example: low 100 and high
  // 1000 give a step of 90, and equal limits give a step of 1.
  const int32_t step = std::max((high - low) * 10 / 100, 1);
  // Selects the bet interface, which the element calls below address without naming it.
  selectInterface(game, kBetInterface);
  // The key under "MENU" pauses the match, as the label says.
  if (game.keys.isPressed(k_keyRightSoft)) {
    enterIGM(game);
    return;
  }
  if (game.keys.isPressed(kBetMore)) {
    // Clamped to the top: with a step of 90, a bet of 940 becomes 1000, not 1030. betPosition then
    // reads 2 at the top, 1 between and 0 at the bottom.
    game.match.currentBet = std::min(game.match.currentBet + step, high);
    if (game.match.currentBet >= high) {
      game.match.betPosition = 2;
      setElementVisible(game, k_betMore, false);
    } else {
      game.match.betPosition = 1;
    }
    // Any bet above the minimum can go down again, so "less" reappears.
    if (game.match.currentBet > low) setElementVisible(game, k_betLess, true);
    game.keys.lock(5);
  } else if (game.keys.isPressed(kBetLess)) {
    game.match.currentBet = std::max(game.match.currentBet - step, low);
    if (game.match.currentBet <= low) {
      game.match.betPosition = 0;
      setElementVisible(game, k_betLess, false);
    } else {
      game.match.betPosition = 1;
    }
    if (game.match.currentBet < high) setElementVisible(game, k_betMore, true);
    game.keys.lock(5);
  } else if (game.keys.isPressed(k_keySelect)) {
    // The chosen bet stays in currentBet as the match moves on to the opponent's greeting.
    game.setInGameState(k_stateOpponentIntro);
  }
}

void paintBetScreen(cGame& game, Graphics* g) {
  selectInterface(game, kBetInterface);
  // The soft key frames follow the highlights that mapBet sets while the pen is down.
  setElementFrame(game, k_betSoftLeft, game.stylus.leftSoftHighlight ? k_softFrameLeftPressed : k_softFrameLeft);
  setElementFrame(game, k_betSoftRight, game.stylus.rightSoftHighlight ? k_softFrameRightPressed : k_softFrameRight);
  paintInterface(game);
  // Each money line draws its caption in the label element and the amount in the next element,
  // passed as text parameter 0.
  auto money = [&game](int32_t label, int32_t textId, int32_t value) {
    drawElementText(game, label, textId);
    setTextParam(game, 0, value);
    drawElementText(game, label + 1, k_textMoney);
  };
  const int32_t level = stakeLevelOfSlot(game.match.opponentSlot);
  money(k_betLabel, k_textBet, game.match.currentBet);
  // These two lines show the level's table values, not the limits from getBetMinimum and
  // getBetMaximum, which are cut to the money.
  money(k_betMinimumLabel, k_textBetMinimum, k_stakePrices[level]);
  money(k_betMaximumLabel, k_textBetMaximum, k_betMaximums[level]);
  money(k_betMoneyLabel, k_textBetMoney, getCareerMoney(game));
  // The clip is reset before the soft key labels are drawn straight to the screen at fixed
  // positions, with SELECT on the left and MENU on the right.
  game.resetClip(g);
  drawCString(game, g, game.text.fonts, "MENU", kSoftFont, 215, 301, kAnchorCentre);
  drawCString(game, g, game.text.fonts, "SELECT", kSoftFont, 30, 301, kAnchorCentre);
  selectInterface(game, kHud);
}

// ---- coin toss (710)

void updateCoinTossElements(cGame& game) {
  // The two coins show only while the player is choosing, and the spinning coin shows only while
  // it spins.
  setInterfaceElementVisible(game, kCoinInterface, k_tossCoin0, game.setup.tossPhase == 0);
  setInterfaceElementVisible(game, kCoinInterface, k_tossCoin1, game.setup.tossPhase == 0);
  setInterfaceElementVisible(game, kCoinInterface, k_tossSpin, game.setup.tossPhase == 1);
}

void enterCoinToss(cGame& game) {
  selectInterface(game, kCoinInterface);
  initMenu(game, kCoinTossItems, k_tossList, 2, true);
  setMenuCount(game, 2);
  // The menu is set up on row 0 and then cleared to -1 below, so no coin is lit until one is
  // touched.
  game.menu.selection = 0;
  game.setup.tossPhase = 0;
  game.setup.tossFrames = 0;
  updateCoinTossElements(game);
  if (game.frontEnd.backLayer) paintInterfaceLayer(game, true);
  // Turns on the touch prompt, which paintCoinTossOverTable words as "Touch a coin".
  game.turn.touchHint = 1;
  game.menu.selection = -1;
}

void updateCoinToss(cGame& game) {
  selectInterface(game, kCoinInterface);
  if (game.keys.isPressed(k_keyRightSoft)) {
    enterIGM(game);
    return;
  }
  if (game.setup.tossPhase == 0) {
    const int32_t id = updateMenu(game);
    // Only a coin pick acts here; any other result from updateMenu leaves the screen choosing.
    if (id == k_textTails || id == k_textHeads) {
      game.turn.touchHint = 0;
      game.setup.tossCall = id == k_textHeads ? 0 : 1;
      game.setup.tossPhase = 1;
      game.setup.tossFrames = 0;
      // The spin animation is picked at random, or is 0 without a generator. That animation alone
      // decides the face shown and the outcome.
      setElementAnim(game, k_tossSpin, game.engine.random ? game.engine.random->nextInt(0, k_coinSpinAnims) : 0);
      // The spin starts from its first look, whatever an earlier toss left.
      if (int16_t* spin = getInterfaceElement(game, kCoinInterface, k_tossSpin))
        if (spin[F::kWordType] == F::kSprite) spin[F::kWordParams + F::kSpriteFrame] = 0;
      startInterfaceAnimation(game);
      updateCoinTossElements(game);
      game.keys.lock(5);
    }
    // Counting starts on the next update, so the pick frame is not counted.
    return;
  }
  // The outcome shows on the 32nd frame after the pick.
  game.setup.tossFrames += 1;
  if (game.setup.tossFrames >= kTossFrames) {
    game.turn.coinTossPending = 0;
    // Clamped to the spin animation range before it indexes k_coinFaces.
    const int32_t anim = std::clamp(getInterfaceElementAnim(game, kCoinInterface, k_tossSpin), 0, k_coinSpinAnims - 1);
    // A matching face gives the break to the player (0); otherwise the opponent (1) breaks.
    game.match.currentPlayer = k_coinFaces[anim] == game.setup.tossCall ? 0 : 1;
    selectInterface(game, kHud);
    addTextMessage(game, 2, k_textTossDone, -1);
    chooseNextTurnState(game);
  }
}

void paintCoinToss(cGame& game, Graphics* g) {
  selectInterface(game, kCoinInterface);
  paintInterface(game);
  // The prompt follows the phase: the call prompt while choosing, the spinning text afterwards.
  drawElementText(game, k_tossPrompt, game.setup.tossPhase == 0 ? k_textTossPrompt : k_textTossSpinning);
  paintMenu(game);
  setTextParam(game, 0, 0);
  game.resetClip(g);
  // Only MENU is labelled, because a coin is picked by touching it.
  drawCString(game, g, game.text.fonts, "MENU", kSoftFont, 215, 301, kAnchorCentre);
  selectInterface(game, kHud);
}

// ---- UK break choice (720)

void updateBreakChoiceElements(cGame& game) {
  const int32_t n = getInterfaceElementCount(game, kBreakInterface);
  for (int32_t i = 0; i < n; ++i)
    setInterfaceElementVisible(game, kBreakInterface, i, (i == k_breakBack) == (game.setup.breakChoiceView == 1));
}

void enterBreakChoice(cGame& game) {
  selectInterface(game, kBreakInterface);
  initMenu(game, kBreakChoiceItems, k_breakList, 3, true);
  setMenuCount(game, 3);
  // A row is lit by the touch that chooses it, none before.
  game.menu.selection = -1;
  // Each entry opens on the menu, never on the table view.
  game.setup.breakChoiceView = 0;
  updateBreakChoiceElements(game);
  if (game.frontEnd.backLayer) paintInterfaceLayer(game, true);
}

void updateBreakChoice(cGame& game) {
  selectInterface(game, kBreakInterface);
  // The key under "MENU" pauses the match, as the label says.
  if (game.keys.isPressed(k_keyRightSoft)) {
    enterIGM(game);
    return;
  }
  // While looking at the table only the select key acts, and it returns to the menu.
  if (game.setup.breakChoiceView == 1) {
    if (game.keys.isPressed(k_keySelect)) {
      game.setup.breakChoiceView = 0;
      updateBreakChoiceElements(game);
      game.keys.lock(5);
    }
    return;
  }
  const int32_t id = updateMenu(game);
  // currentPlayer is clamped to 0 or 1, so other is always the remaining seat.
  const int32_t me = std::clamp(game.match.currentPlayer, 0, 1), other = 1 - me;
  if (id == k_textGroupYellow || id == k_textGroupRed) {
    // Yellow and red pass the same two players to assignGroups in opposite order.
    if (id == k_textGroupYellow)
      assignGroups(game, other, me);
    else
      assignGroups(game, me, other);
    selectInterface(game, kHud);
    // The HUD is selected again before play continues from this choice.
    chooseNextTurnState(game);
    game.keys.lock(5);
  } else if (id == k_textViewTable) {
    game.setup.breakChoiceView = 1;
    updateBreakChoiceElements(game);
    game.keys.lock(5);
  }
}

void paintBreakChoice(cGame& game, Graphics* g) {
  selectInterface(game, kBreakInterface);
  // The back element takes its frame from the left soft highlight that mapBreakChoice sets.
  setElementFrame(game, k_breakBack, game.stylus.leftSoftHighlight ? k_softFrameLeftPressed : k_softFrameLeft);
  paintInterface(game);
  // The prompt and rows are drawn only in the menu view, which leaves the table clear to look at.
  if (game.setup.breakChoiceView == 0) {
    drawElementText(game, k_breakPrompt, k_textChooseGroup);
    paintMenu(game);
  }
  game.resetClip(g);
  // BACK is labelled only in the table view, the one view where it acts. MENU sits right-anchored
  // at the right edge.
  if (game.setup.breakChoiceView == 1) drawCString(game, g, game.text.fonts, "BACK", kSoftFont, 8, 301, kAnchorLeft);
  drawCString(game, g, game.text.fonts, "MENU", kSoftFont, 234, 301, kAnchorRight);
  selectInterface(game, kHud);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

void mapBet(cGame& g) {
  // The soft key highlights change only while the pen is down.
  if (penDown(g)) {
    leftSoftHighlight(g);
    rightSoftHighlight(g);
  }
  leftSoft(g);
  rightSoft(g);
  // The two 40x44 areas at y 115 send the left and right touch keys.
  if (up(g, {0, 115, 40, 44})) pair(g, k_touchKeyLeft);
  if (up(g, {86, 115, 40, 44})) pair(g, k_touchKeyRight);
}

void mapCoinToss(cGame& g) {
  const Rect coins[] = {{48, 92, 45, 45}, {148, 92, 45, 45}};
  const int32_t values[] = {0, 1};
  // Coin rows are lit on pen-down with the values 0 and 1, in kCoinTossItems order.
  rowsDown(g, coins, values, 2, -1, false);
  rightSoftHighlight(g);
  // A press without a release: key 17 stays held until the next key lock.
  if (rowsUp(g, coins, 2) >= 0) press(g, k_touchKeyLeftSoft);
  rightSoft(g);
}

void mapBreakChoice(cGame& g) {
  // Three 40-high rows at y 121, 165 and 212, in kBreakChoiceItems order.
  const Rect rows[] = {row(121, 40), row(165, 40), row(212, 40)};
  const int32_t values[] = {0, 1, 2};
  const Rect back{0, 340, 40, 40};
  const Rect menu{175, 340, 65, 38};
  if (penDown(g)) {
    rowsDown(g, rows, values, 3, -1, false);
    g.stylus.leftSoftHighlight = down(g, back);
    g.stylus.rightSoftHighlight = down(g, menu);
  }
  // A row release picks only in the menu view, and a back release acts only in the table view.
  // Both press the left soft touch key.
  if (g.setup.breakChoiceView != 1) {
    if (rowsUp(g, rows, 3) >= 0) press(g, k_touchKeyLeftSoft);
  } else if (up(g, back)) {
    press(g, k_touchKeyLeftSoft);
  }
  // Releasing over the MENU area presses the right soft touch key in either view.
  if (up(g, menu)) press(g, k_touchKeyRightSoft);
}

// The screens stand over the table and its touch prompt.
template <void (*paintScreen)(cGame&, Graphics*)>
void overTable(cGame& game, Graphics* g) {
  // Painted in this order, the table lies under the screen and the touch prompt lies on top of
  // both.
  paintTableScene(game, g);
  paintScreen(game, g);
  paintTouchHint(game, g);
}

// The coin toss's prompt names the coins.
void paintCoinTossOverTable(cGame& game, Graphics* g) {
  paintTableScene(game, g);
  paintCoinToss(game, g);
  paintTouchHint(game, g, "Touch a coin");
}

// The stack came back to the toss or the group choice: its list as it was
// when the box was pushed over it.
void restoreList(cGame& game, const uint32_t* items, int32_t listElement, int32_t count) {
  // Read before the reset, because the reset replaces the whole list record, savedSelection
  // included.
  const int32_t selection = game.menu.savedSelection;
  game.menu = MenuList();
  game.menu.table = items;
  game.menu.listElement = listElement;
  // The rows and the count are both the full item count, so every row is shown.
  game.menu.rows = count;
  game.menu.count = count;
  game.menu.selection = selection;
}

}  // namespace

// Registers the bet state with its callbacks; the bet paint is wrapped so it draws over the table.
extern const cGameScreen k_screenBet = {.state = k_stateBet,
                                        .update = updateBetScreen,
                                        .paint = overTable<paintBetScreen>,
                                        .mapTouch = mapBet,
                                        .enter = enterBetScreen,
                                        .traits = kScreenInPlay,
                                        .resume = ScreenResume::InGameMenu};
extern const cGameScreen k_screenCoinToss = {
    .state = k_stateCoinToss,
    .update = updateCoinToss,
    .paint = paintCoinTossOverTable,
    .mapTouch = mapCoinToss,
    .enter = enterCoinToss,
    .traits = kScreenInPlay | kScreenHudNoHint | kScreenMenuAcross,
    .resume = ScreenResume::InGameMenu,
    .onReturn = [](cGame& g) { restoreList(g, kCoinTossItems, k_tossList, 2); }};
extern const cGameScreen k_screenBreakChoice = {
    .state = k_stateBreakChoice,
    .update = updateBreakChoice,
    .paint = overTable<paintBreakChoice>,
    .mapTouch = mapBreakChoice,
    .enter = enterBreakChoice,
    .traits = kScreenInPlay | kScreenHudNoHint | kScreenHudNoRightLabel,
    .resume = ScreenResume::InGameMenu,
    .onReturn = [](cGame& g) { restoreList(g, kBreakChoiceItems, k_breakList, 3); }};
