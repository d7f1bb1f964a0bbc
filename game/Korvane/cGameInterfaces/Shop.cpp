// The career shop: the shop itself (270) with its sliding detail panel, the
// item-bought screen (330) and the two-page explanation shown before the
// first visit (430). Buying and equipping go through the yes/no question;
// the operations behind them are in ShopItems.cpp.
#include <algorithm>

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Shop.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"

namespace {

// Panel top over its stop: closed 41 pixels, open 0.
constexpr int32_t kPanelClosed = 41;
// Four direction arrows are painted over the shop, and only while the panel is at rest and no
// error is shown.
constexpr int32_t kArrowCount = 4;
// Position and anchor of the blinking touch prompt that paintTouchPrompt draws on the item-bought
// and explanation screens.
constexpr int32_t kPromptX = 50, kPromptY = 230, kPromptAnchor = 16;
// Pins an index into 0..k_itemCount-1 so that a stale or out-of-range item still names a real
// entry, for example -1 gives 0.
int32_t clampItem(int32_t item) { return std::clamp(item, 0, k_itemCount - 1); }

// Yes of the buy question: buyShopItem charges the price and saves, and the question then leaves
// to the item-bought screen instead of its returnState.
void buy(cGame& game) {
  buyShopItem(game);
  leaveQuestion(game, k_stateItemBought);
}

// Yes of the equip question: the item is equipped and saved, then the question goes back to its
// returnState, the shop.
void equip(cGame& game) {
  equipShopItem(game);
  leaveQuestion(game);
}

// The buy question shows the item's ratings on its panel.
void showBuyDetails(cGame& game) {
  // enterQuestion hides these marks and the note box each time, so only a question whose setUp
  // shows them again displays them.
  for (int32_t k = 0; k < 3; ++k) setElementVisible(game, k_questionItemMarks + k, true);
  showQuestionNoteBox(game);
}

// Replaces the question's plain title and body text, so the title is drawn here too; the three
// rating bars compare the item with what is equipped.
void paintBuyQuestion(cGame& game) {
  for (int32_t c = 0; c < 3; ++c) {
    paintRatingBar(game, k_interfaceQuestion, k_questionRatingBars + c, c);
    drawElementText(game, k_questionCategories + c, k_textShopCategory0 + c);
  }
  drawElementText(game, k_questionTitle, currentQuestion(game).title);
  // The body is built in the text work buffer: its tags are replaced in order, first by the item's
  // name and then by the money text, and parameter 0 gets the price.
  textBufferSetString(game, k_textBuyBody);
  replaceTextTagWithText(game, getShopItemNameText(game, game.shop.currentItem));
  replaceTextTagWithText(game, k_textMoney);
  setTextParam(game, 0, getShopItemPrice(game, game.shop.currentItem));
  drawElementStringLen(game, k_questionBody, game.text.strings.work, game.text.strings.workLength, -1);
}

}  // namespace

// The panel borrowed is the shop's, and only yes, setUp and paint are set here.
const Question k_questionBuyItem = {.title = k_textShopTitle,
                                    .body = k_textBuyQuestion,
                                    .returnState = k_stateShop,
                                    .action = k_actionBuyItem,
                                    .panel = k_interfaceShop,
                                    .yes = buy,
                                    .setUp = showBuyDetails,
                                    .paint = paintBuyQuestion};
// Equipping shows only the title and body text on the borrowed shop panel.
const Question k_questionEquipItem = {.title = k_textShopTitle,
                                      .body = k_textEquipQuestion,
                                      .returnState = k_stateShop,
                                      .action = k_actionEquipItem,
                                      .panel = k_interfaceShop,
                                      .yes = equip};

// --- the shop (270)

void enterShop(cGame& game) {
  selectInterface(game, k_interfaceShop);
  // Re-derives the selected category and the other two from the kept currentItem, clamping it on
  // the way.
  selectShopItem(game, game.shop.currentItem);
  // Clamped because showShopItem hides the mark at this index.
  game.shop.oldCurrentItem = clampItem(game.shop.oldCurrentItem);
  // A "not enough money" box left from an earlier visit is cleared and hidden.
  game.shop.errorShown = 0;
  showShopError(game);
  // The detail panel always starts closed and at rest.
  resetShopPanel(game);
  showShopItem(game);
  FrontEndScreen s;
  s.interfaceId = k_interfaceShop;
  setUpScreen(game, s);
}

void updateShop(cGame& game) {
  updateScreen(game, false);
  const int32_t item = game.shop.currentItem;
  const int32_t category = game.shop.selectedCategory;
  // panelAtRest returns to 1 only when a closing slide ends, so the arrows stay dead while the
  // panel opens, stays open or closes.
  const bool arrows = !game.shop.errorShown && game.shop.panelAtRest;
  int32_t next = -1;
  // Select is resolved in order: dismiss an error; for an unbought item, refuse with the error
  // when the money is short, else open the panel, or if it is already open ask to buy; for an
  // owned item that is not equipped, ask to equip.
  if (game.keys.isPressed(k_keySelect)) {
    if (game.shop.errorShown) {
      game.shop.errorShown = 0;
      showShopError(game);
    } else if (!isItemBought(game, item)) {
      if (getCareerMoney(game) < getShopItemPrice(game, item)) {
        game.shop.errorShown = 1;
        playSound(game, k_soundError, 0, 100, 100);
        showShopError(game);
      } else if (!game.shop.panelOpen) {
        game.shop.panelOpen = 1;
        game.shop.panelAtRest = 0;
      } else {
        openQuestion(game, k_questionBuyItem);
      }
    } else if (!isItemEquipped(game, clampItem(item))) {
      openQuestion(game, k_questionEquipItem);
    }  // the item in use already: nothing to ask
    game.keys.lock(5);
  } else if (arrows && game.keys.isPressed(k_keyRight)) {
    // Right: category 0 jumps to item 5; category 1 steps on, so 9 becomes 10 in category 2;
    // category 2 goes to the same level in category 0, so 12 becomes 2.
    next = category == 0 ? 5 : category == 1 ? item + 1 : item % 5;
    game.keys.lock(2);
  } else if (arrows && game.keys.isPressed(k_keyLeft)) {
    // Left: category 0 goes to the same level in category 2, so 3 becomes 13; category 1 steps
    // back, so 5 becomes 4; category 2 jumps to 9.
    next = category == 0 ? item % 5 + 10 : category == 1 ? item - 1 : 9;
    game.keys.lock(5);
  } else if (arrows && game.keys.isPressed(k_keyUp)) {
    // Up and down walk through every item and wrap between the first and the last.
    next = item == 0 ? k_itemCount - 1 : item - 1;
    game.keys.lock(2);
  } else if (arrows && game.keys.isPressed(k_keyDown)) {
    next = item == k_itemCount - 1 ? 0 : item + 1;
    game.keys.lock(2);
  } else if (!game.shop.errorShown && game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    if (!game.shop.panelOpen) {
      game.setState(k_statePub);
    } else {
      game.shop.panelOpen = 0;
      game.shop.panelFullyOpen = 0;
    }
    game.keys.lock(2);
  } else if (game.shop.errorShown && game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    game.shop.errorShown = 0;
    showShopError(game);
    game.keys.lock(2);
  }
  // The old index is stored before selecting, so showShopItem can hide the previous mark.
  if (next >= 0) {
    game.shop.oldCurrentItem = item;
    selectShopItem(game, next);
    showShopItem(game);
  }
}

void paintShop(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceShop);
  // The panel moves one slide step for each painted frame.
  slideShopPanel(game);
  for (int32_t i = 0; i < 4; ++i) setElementVisible(game, k_shopHidden0 + i, false);
  // The two extra panel elements show only once the opening slide has fully finished.
  for (int32_t i = 0; i < 2; ++i) setElementVisible(game, k_shopOpenExtra0 + i, game.shop.panelFullyOpen != 0);
  setInterfaceElementFrame(game, k_interfaceShop, k_shopSelectButton,
                           game.stylus.leftSoftHighlight ? k_shopFrameSelectPressed : k_shopFrameSelect);
  setInterfaceElementFrame(game, k_interfaceShop, k_shopBack,
                           game.stylus.rightSoftHighlight ? k_uiFrameBackPressed : k_uiFrameBack);
  paintScreen(game, g, -1, -1);

  // The category is worked out again from the clamped item, so this paint does not depend on
  // selectedCategory.
  const int32_t item = clampItem(game.shop.currentItem);
  const int32_t category = item / 5;
  drawElementText(game, k_shopTitle, k_textShopTitle);
  if (game.shop.errorShown) drawElementText(game, k_shopErrorText, k_textNotEnoughMoney);
  drawElementText(game, k_shopCategoryText, k_textShopCategory0 + category);
  // An unbought item shows its price and the career money; an owned one shows the owned or
  // equipped banner instead.
  if (!isItemBought(game, item)) {
    textBufferSetString(game, k_textShopPriceLine);
    replaceTextTagWithText(game, k_textMoney);
    setTextParam(game, 0, getShopItemPrice(game, item));
    drawElementStringLen(game, k_shopPriceText, game.text.strings.work, game.text.strings.workLength, -1);
    textBufferSetString(game, k_textShopMoneyLine);
    replaceTextTagWithText(game, k_textMoney);
    setTextParam(game, 0, getCareerMoney(game));
    drawElementStringLen(game, k_shopMoneyText, game.text.strings.work, game.text.strings.workLength, -1);
  } else {
    paintOwnedBanner(game);
  }
  setElementPalette(game, k_shopItemName, 0);
  drawElementText(game, k_shopItemName, getShopItemNameText(game, item));
  paintRatingBar(game, k_interfaceShop, k_shopRatingBar, category);
  // The other two categories' bars and names appear only with the panel fully open.
  if (game.shop.panelFullyOpen) {
    for (int32_t k = 0; k < 2; ++k) {
      paintRatingBar(game, k_interfaceShop, k_shopRatingBar + 1 + k, game.shop.otherCategory[k]);
      drawElementText(game, k_shopOtherCategoryText + k, k_textShopCategory0 + game.shop.otherCategory[k]);
    }
  }
  drawElementText(game, k_shopSetText, isMatchedSet(game) ? k_textMatchedSet : k_textNoMatchedSet);
  // Arrows and the select button are repainted on top with the alternate palette, and only while
  // they respond.
  if (game.shop.panelAtRest && !game.shop.errorShown)
    for (int32_t i = 0; i < kArrowCount; ++i)
      paintSpriteElementAltPalette(game, k_shopArrow0 + i, 0, 0, false, nullptr, true);
  if (!game.shop.errorShown) paintSpriteElementAltPalette(game, k_shopSelectButton, 0, 0, false, nullptr, true);
}

// A quarter of the remaining distance a frame; the last 1-3 pixels at once.
void slideShopPanel(cGame& game) {
  // d is how far the panel top sits below its stop. Opening from 41 goes 31, 24, 18, 14, 11, 9, 7,
  // 6, 5, 4, 3, then 0.
  const int32_t d = getElementY(game, k_shopPanelTop) - getElementY(game, k_shopPanelStop);
  if (game.shop.panelOpen && d != 0) {
    int32_t step = d >> 2;
    // Once a quarter rounds to 0, the rest is taken in one step and the panel counts as fully
    // open.
    if (d >= 1 && step == 0) {
      game.shop.panelFullyOpen = 1;
      step = d;
    }
    moveShopPanel(game, -step);
  } else if (!game.shop.panelOpen && d < kPanelClosed) {
    // Closing moves a quarter of what is left of the 41 pixels; when that rounds to 0 the rest is
    // taken at once and the panel is at rest again.
    int32_t step = (kPanelClosed - d) >> 2;
    if (step == 0) {
      game.shop.panelAtRest = 1;
      step = kPanelClosed - d;
    }
    moveShopPanel(game, step);
  }
}

void moveShopPanel(cGame& game, int32_t dy) {
  // Every listed element gets the same dy, so the panel's parts keep their layout as they slide.
  for (int32_t i : k_shopSlidingElements) setElementY(game, -1, i, getElementY(game, i) + dy);
}

void resetShopPanel(cGame& game) {
  game.shop.panelOpen = 0;
  game.shop.panelAtRest = 1;
  game.shop.panelFullyOpen = 0;
  // With the top less than 41 above its stop, for example d = 0 after leaving with the panel open,
  // every sliding element is pushed down by 41 - d, here 41, to the closed spot.
  const int32_t d = getInterfaceElementY(game, k_interfaceShop, k_shopPanelTop) -
                    getInterfaceElementY(game, k_interfaceShop, k_shopPanelStop);
  if (d < kPanelClosed)
    for (int32_t i : k_shopSlidingElements)
      setElementY(game, k_interfaceShop, i, getInterfaceElementY(game, k_interfaceShop, i) + kPanelClosed - d);
}

void showShopItem(cGame& game) {
  const int32_t item = clampItem(game.shop.currentItem);
  // The picture's frame index is the item index.
  setInterfaceElementFrame(game, k_interfaceShop, k_shopItemPicture, item);
  setInterfaceElementVisible(game, k_interfaceShop, k_shopItemPicture, true);
  // The old mark is hidden before the new one is shown, so when both indices match the mark stays
  // visible.
  setInterfaceElementVisible(game, k_interfaceShop, k_shopItemMark0 + clampItem(game.shop.oldCurrentItem), false);
  setInterfaceElementVisible(game, k_interfaceShop, k_shopItemMark0 + item, true);
  setInterfaceElementVisible(game, k_interfaceShop, k_shopBoughtMark, isItemBought(game, item));
}

void showShopError(cGame& game) {
  // All seven elements of the error box follow errorShown together.
  for (int32_t i = 0; i < 7; ++i) setElementVisible(game, k_shopErrorBox0 + i, game.shop.errorShown != 0);
}

// The banner behind "owned" (or "equipped" for the item in use): both ends
// and the middle tiled under the text.
void paintOwnedBanner(cGame& game) {
  const int32_t e = k_shopOwnedBanner;
  const int32_t item = clampItem(game.shop.currentItem);
  const int32_t word = isItemEquipped(game, item) ? k_textEquipped : k_textOwned;
  const int32_t font = getElementFont(game, e);
  // A font index outside the font table gives no font bank, and then only the word is drawn,
  // without its banner.
  ASprite* fontBank = font >= 0 && font < TextLayoutData::kMaxFonts ? game.text.fonts[font] : nullptr;
  ASprite* bank = game.loading.sprites[k_slotShopBanner];
  Graphics* g = currentTarget(game);
  if (fontBank && bank && g && bank->frameCount > k_bannerFrameMiddle) {
    const int32_t w = getStringWidth(game, fontBank, word);
    // The word of width w is centred on the element, and its left edge anchors the caps.
    const int32_t left = getElementX(game, e) + getElementWidth(game, e) / 2 - w / 2;
    const int32_t top = getElementY(game, e) - 2;
    bank->paintFrame(g, k_bannerFrameLeft, left - bank->getFrameWidth(k_bannerFrameLeft) - 1, top, 0);
    // The middle tile repeats every k_bannerTileStep pixels, clipped to the word's width so the
    // last tile cannot overrun the right cap; the clip then returns to 240 by 320.
    g->setClip(left - 1, top, w, bank->getFrameHeight(k_bannerFrameMiddle));
    for (int32_t k = 0; k <= w; k += k_bannerTileStep) bank->paintFrame(g, k_bannerFrameMiddle, left - 1 + k, top, 0);
    g->setClip(0, 0, 240, 320);
    bank->paintFrame(g, k_bannerFrameRight, left + w - 1, top, 0);
  }
  drawElementText(game, e, word);
}

// --- item bought (330)

void enterItemBought(cGame& game) {
  // The picture shows the bought item by its index.
  setInterfaceElementFrame(game, k_interfaceItemBought, k_itemBoughtPicture, clampItem(game.shop.currentItem));
  FrontEndScreen s;
  s.interfaceId = k_interfaceItemBought;
  setUpScreen(game, s);
  game.frontEnd.touchPrompt = 1;
  // One update runs in the entering frame itself.
  updateItemBought(game);
}

void updateItemBought(cGame& game) {
  if (game.keys.isPressed(k_keySelect | k_keyBack)) {
    game.setState(k_statePub);
    // Clearing the flag stops paintTouchPrompt on the following screens.
    game.frontEnd.touchPrompt = 0;
  }
}

void paintItemBought(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceItemBought);
  paintScreen(game, g, -1, -1);
  drawElementText(game, k_itemBoughtText, k_textItemBought);
  paintTouchPrompt(game, g);
}

void paintTouchPrompt(cGame& game, Graphics* g) {
  if (!g || !game.frontEnd.touchPrompt || !isBlinkOn(game)) return;
  // The clip is reset so that an earlier clip cannot cut the prompt.
  game.resetClip(g);
  drawString(game, g, game.text.fonts, k_textTouchPrompt, k_font1, kPromptX, kPromptY, kPromptAnchor);
}

// --- shop explanation (430)

void enterShopExplanation(cGame& game) {
  game.shop.explanationPage = 0;
  selectInterface(game, k_interfaceShopExplanation);
  showExplanationPage(game, true);
  FrontEndScreen s;
  s.interfaceId = k_interfaceShopExplanation;
  setUpScreen(game, s);
  game.frontEnd.touchPrompt = 1;
  updateShopExplanation(game);
}

void updateShopExplanation(cGame& game) {
  const bool select = game.keys.isPressed(k_keySelect);
  // On page 0, select or down turns the page. On page 1 only select leaves for the shop, and down
  // does nothing.
  if (select || game.keys.isPressed(k_keyDown)) {
    if (game.shop.explanationPage == 0) {
      game.shop.explanationPage = 1;
      game.keys.lock(5);
    } else if (select) {
      game.setState(k_stateShop);
      game.frontEnd.touchPrompt = 0;
    }
    game.keys.lock(5);
  } else if (game.keys.isPressed(k_keyRightSoft | k_keyBack)) {
    game.setState(k_statePub);
    game.frontEnd.touchPrompt = 0;
  }
  // Seen to its second page: the explanation is not shown again.
  if (game.shop.explanationPage == 1 && game.career.progress.shopExplanationPending) {
    markShopExplained(game);
    saveProgress(game);
  }
}

void paintShopExplanation(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceShopExplanation);
  // The visible page elements are refreshed on each paint from explanationPage.
  const bool first = game.shop.explanationPage < 1;
  showExplanationPage(game, first);
  setInterfaceElementFrame(game, k_interfaceShopExplanation, k_explanationBack,
                           game.stylus.rightSoftHighlight ? k_uiFrameBackPressed : k_uiFrameBack);
  paintScreen(game, g, -1, -1);
  if (first) {
    drawElementText(game, k_explanationText1, k_textShopExplanation1);
  } else {
    drawElementText(game, k_explanationText2, k_textShopExplanation2);
    drawElementText(game, k_explanationSetText, k_textMatchedSet);
  }
  paintTouchPrompt(game, g);
}

void showExplanationPage(cGame& game, bool first) {
  // Two elements belong to the first page and six to the second; each shows exactly when its page
  // is current.
  for (int32_t i = 0; i < 2; ++i)
    setInterfaceElementVisible(game, k_interfaceShopExplanation, k_explanationFirst0 + i, first);
  for (int32_t i = 0; i < 6; ++i)
    setInterfaceElementVisible(game, k_interfaceShopExplanation, k_explanationSecond0 + i, !first);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

void mapShop(cGame& g) {
  rightSoftHighlight(g);
  // "Not enough money!" goes with a touch anywhere, as it says; the back
  // button closes it too.
  if (g.shop.errorShown) {
    // In updateShop the left soft key, like select, is checked against errorShown first, so any
    // tap only dismisses the box.
    if (up(g, kWholeScreen)) press(g, k_touchKeyLeftSoft);
    return;
  }
  leftSoftHighlight(g, {99, 132, 40, 40});
  // The item is the shop's select key: it opens the detail panel, and then
  // asks to buy (or, owned, to equip) as the panel's "buy" tag does.
  if (up(g, {99, 137, 40, 40})) {
    press(g, k_touchKeyLeftSoft);
    g.stylus.leftSoftHighlight = 0;
  }
  // The panel's buy tag can be tapped only when the panel is fully open, and acts as select, which
  // then asks to buy.
  if (g.shop.panelFullyOpen && up(g, {150, 350, 44, 22})) press(g, k_touchKeyLeftSoft);
  // The arrow areas press direction keys, but updateShop still ignores them unless the panel is at
  // rest and no error shows.
  if (up(g, {42, 135, 40, 40})) press(g, k_touchKeyLeft);
  if (up(g, {160, 135, 40, 40})) press(g, k_touchKeyRight);
  if (up(g, {97, 80, 40, 40})) press(g, k_touchKeyUp);
  if (up(g, {97, 185, 40, 40})) press(g, k_touchKeyDown);
  // The back button goes back: with the detail panel open it slides the
  // panel away, else it leaves the shop.
  rightSoft(g);
}

// The item bought: a tap goes on.
void mapItemBought(cGame& g) {
  if (up(g, kWholeScreen)) press(g, k_touchKeyLeftSoft);
}

// The explanation: a tap turns the page, the back key goes back.
void mapShopExplanation(cGame& g) { mapWholeScreenBesideBack(g, k_touchKeyLeftSoft); }

}  // namespace

extern const cGameScreen k_screenShop = {
    .state = k_stateShop, .update = updateShop, .paint = paintShop, .mapTouch = mapShop, .enter = enterShop};
extern const cGameScreen k_screenItemBought = {.state = k_stateItemBought,
                                               .update = updateItemBought,
                                               .paint = paintItemBought,
                                               .mapTouch = mapItemBought,
                                               .enter = enterItemBought};
extern const cGameScreen k_screenShopExplanation = {.state = k_stateShopExplanation,
                                                    .update = updateShopExplanation,
                                                    .paint = paintShopExplanation,
                                                    .mapTouch = mapShopExplanation,
                                                    .enter = enterShopExplanation};
