// Announcements of a career's progress: a challenge opened (340), a character
// opened (350), the special rival opened, and the end of the career (440).
// Opened by the unlock check over a match, the first three go back to it;
// opened from the pub, they go on to the pub.
#include <algorithm>

#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/MatchResult.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/memory/Debug.h"

namespace {

// A key mask accepted beside select to turn to the next page.
constexpr uint32_t kPageDown = 8704;
// The number of light elements starting at `k_careerLight0`.
constexpr int32_t kLights = 12;

}  // namespace

namespace {

// The page of a text id laid out in a text element of the current interface.
void drawElementTextPage(cGame& g, int32_t element, int32_t textId, int32_t page) {
  // Nothing is drawn without the element, a target, or a loaded font within range.
  const int16_t* e = getInterfaceElement(g, -1, element);
  Graphics* target = currentTarget(g);
  if (!e || !target) return;
  const int32_t font = getElementFont(g, element);
  if (font < 0 || font >= TextLayoutData::kMaxFonts || !g.text.fonts[font]) return;
  const int32_t x = getElementX(g, element), y = getElementY(g, element);
  const int32_t w = getElementWidth(g, element), h = getElementHeight(g, element);
  // The clip reaches 2 pixels above the element and is reset after drawing.
  target->setClip(x, y - 2, w, h + 2);
  drawWrappedString(g, target, g.text.fonts, textId, font, x, y, w, h, page, getElementAlignFlags(g, element));
  g.resetClip(target);
}

}  // namespace

// ---- the shared steps of the three announcements

namespace {

struct Announcement {
  int32_t interfaceId;
  int32_t textId;
  int32_t number;  // number parameter 0 of the paged text
};

void startAnnouncement(cGame& g, const Announcement& a) {
  // Both HUD portraits are hidden for the announcement and shown again when it is left on its last
  // page.
  setInterfaceElementVisible(g, k_interfaceHud, k_elPortrait0, false);
  setInterfaceElementVisible(g, k_interfaceHud, k_elPortrait0 + 1, false);
  // Records whether the announcement opened in a match. That decides the table capture, a reset
  // rather than a start of the animation, and whether the last select goes back to the unlock
  // check or to the pub.
  g.matchResult.unlockInMatch = g.states.inGame == 1 ? 1 : 0;
  if (g.matchResult.unlockInMatch) captureTableBackground(g);
  selectInterface(g, a.interfaceId);
  if (g.matchResult.unlockInMatch)
    resetInterfaceAnimation(g, false);
  else
    startInterfaceAnimation(g);
  if (g.frontEnd.backLayer) {
    g.resetClip(g.frontEnd.backLayer);
    paintInterfaceLayer(g, true);
  }
  g.matchResult.unlockText = a.textId;
  g.matchResult.unlockPage = 0;
  setTextParam(g, 0, a.number);
  // The page count comes from one draw of the wrapped text with the number already set, clamped to
  // at least 1 and at most `kMaxPages`.
  g.matchResult.unlockPageCount =
      std::clamp(drawElementWrappedText(g, k_unlockText, a.textId), 1, TextLayoutData::kMaxPages);
  g.text.layout.cacheKey = 0;
}

// Pages, and on the last one select goes on: back to the check in a match,
// else to the pub.
void runAnnouncement(cGame& g, int32_t interfaceId) {
  selectInterface(g, interfaceId);
  updateInterfaceTimers(g);
  // More pages remain while the page is below count - 1; with 3 pages, pages 0 and 1 have more and
  // page 2 is the last.
  const bool more = g.matchResult.unlockPage < g.matchResult.unlockPageCount - 1;
  setElementVisible(g, k_unlockMorePages, more);
  // Select or page-down turns the page, locks the keys for 5 frames and updates the more marker at
  // once.
  if (more && g.keys.isPressed(k_keySelect | kPageDown)) {
    g.matchResult.unlockPage += 1;
    g.keys.lock(5);
    setElementVisible(g, k_unlockMorePages, g.matchResult.unlockPage < g.matchResult.unlockPageCount - 1);
  } else if (!more && g.keys.isPressed(k_keySelect)) {
    setInterfaceElementVisible(g, k_interfaceHud, k_elPortrait0, true);
    setInterfaceElementVisible(g, k_interfaceHud, k_elPortrait0 + 1, true);
    if (g.matchResult.unlockInMatch)
      checkUnlocks(g);
    else
      g.setState(k_statePub);
  } else if (!g.matchResult.unlockInMatch && g.keys.isPressed(k_keyBack)) {
    g.setState(k_stateMainMenu);
  }
}

void paintAnnouncement(cGame& g, Graphics* target, int32_t interfaceId, int32_t number, int32_t lineText) {
  selectInterface(g, interfaceId);
  // The button shows pressed while the stylus lights the left soft key.
  setElementFrame(g, k_unlockButton, g.stylus.leftSoftHighlight ? k_uiFrameButtonPressed : k_uiFrameButton);
  g.resetClip(target);
  drawSavedBackground(g, target);
  paintInterface(g);
  // Parameter 0 is set again before the paged draw, since other draws may have changed it.
  setTextParam(g, 0, number);
  drawElementTextPage(g, k_unlockText, g.matchResult.unlockText, g.matchResult.unlockPage);
  drawElementText(g, k_unlockLine, lineText);
  drawElementText(g, k_unlockShared, k_textUnlockShared);
}

}  // namespace

// ---- challenge unlocked (340)

void enterChallengeUnlocked(cGame& game) {
  debugTrace("\n Challenge  s_challengeUnlocked");
  // The index is read before the challenge is unlocked and is shown as index + 1, clamped so the
  // number runs from 1 to 8.
  const int32_t index = game.career.progress.pendingChallengeIndex;
  unlockPendingChallenge(game);
  saveProgress(game);
  startAnnouncement(game, {k_interfaceChallengeUnlocked, k_textChallengeUnlockedPages, std::clamp(index, 0, 7) + 1});
}

void updateChallengeUnlocked(cGame& game) {
  debugTrace("\n Challenge  s_challengeUnlocked");
  runAnnouncement(game, k_interfaceChallengeUnlocked);
}

void paintChallengeUnlocked(cGame& game, Graphics* g) {
  paintAnnouncement(game, g, k_interfaceChallengeUnlocked,
                    std::clamp(game.career.progress.pendingChallengeIndex, 0, 7) + 1, k_textChallengeUnlocked);
}

// ---- character unlocked (350)

void enterCharacterUnlocked(cGame& game) {
  // Makes the flag at the available count minus one available.
  const int32_t flag = countAvailableCharacters(game) - 1;
  makeCharacterAvailable(game, flag);
  // The check reads the flag of the beaten slot + 1: with gaps in the
  // flags, setting only the count's would bring it back here for ever.
  const int32_t slot = game.career.progress.pendingUnlockSlot;
  // Only slots 1 to 8 are set.
  if (slot >= 1 && slot <= 8) makeCharacterAvailable(game, slot);
  // The rival of the slot clamped to 1..8, with the character clamped into the character range,
  // picks both the portrait and the text page.
  game.matchResult.unlockCharacter =
      std::clamp(getRivalCharacter(game, std::clamp(slot, 1, 8)), 0, k_characterCount - 1);
  setInterfaceElementSprite(game, k_interfaceCharacterUnlocked, k_unlockPortrait,
                            k_slotPortrait0 + game.matchResult.unlockCharacter);
  // The pending unlock is cleared before both saves, so the saved state no longer holds it.
  clearPendingCharacterUnlock(game);
  saveSettings(game);
  saveProgress(game);
  // The number is the available count minus 2, read after both flags are set; paint computes it
  // the same way.
  startAnnouncement(game,
                    {k_interfaceCharacterUnlocked, k_textCharacterUnlockedPage0 + game.matchResult.unlockCharacter,
                     countAvailableCharacters(game) - 2});
}

void updateCharacterUnlocked(cGame& game) { runAnnouncement(game, k_interfaceCharacterUnlocked); }

void paintCharacterUnlocked(cGame& game, Graphics* g) {
  paintAnnouncement(game, g, k_interfaceCharacterUnlocked, countAvailableCharacters(game) - 2, k_textCharacterUnlocked);
}

// ---- special rival opened (no state of its own)

void enterSpecialRivalOpened(cGame& game) {
  // Uses the challenge announcement's interface, with number 0.
  openSpecialRival(game);
  saveSettings(game);
  saveProgress(game);
  startAnnouncement(game, {k_interfaceChallengeUnlocked, k_textSpecialRivalPages, 0});
}

void updateSpecialRivalOpened(cGame& game) { runAnnouncement(game, k_interfaceChallengeUnlocked); }

void paintSpecialRivalOpened(cGame& game, Graphics* g) {
  paintAnnouncement(game, g, k_interfaceChallengeUnlocked, 0, k_textSpecialRivalOpened);
  paintSoftKeys(game, -1, k_textSoftOk);
}

// ---- career complete (440)

void enterCareerComplete(cGame& game) {
  // Unlike the announcements, this screen always starts its animation and does no match capture.
  selectInterface(game, k_interfaceCareerComplete);
  startInterfaceAnimation(game);
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  setInterfaceElementSprite(game, k_interfaceCareerComplete, k_careerEndPortrait,
                            k_slotPortrait0 + std::clamp(game.career.progress.character, 0, k_characterCount - 1));
  // Starts on the first page.
  game.matchResult.careerSecondPage = 0;
}

void updateCareerComplete(cGame& game) {
  updateInterfaceTimers(game);
  // On the second page, no lights are updated and no keys are taken here.
  if (game.matchResult.careerSecondPage) return;
  // Cycles through three light frames every 250 ms: `(clock % 250) * 3 / 250` gives 0, 1 or 2. For
  // example, a clock of 1170 gives 170 * 3 / 250 = 2.
  const int32_t frame = k_lightFrame0 + static_cast<int32_t>((game.frame.gameClock % 250) * 3 / 250);
  for (int32_t i = 0; i < kLights; ++i) {
    const int32_t e = k_careerLight0 + i;
    setInterfaceElementFrame(game, k_interfaceCareerComplete, e, frame);
    // Each light flips its visibility when `nextInt(0, 2)` returns 1; without a random source the
    // lights never flip.
    if (game.engine.random && game.engine.random->nextInt(0, 2) == 1)
      setInterfaceElementVisible(game, k_interfaceCareerComplete, e, !isElementVisible(game, e));
  }
  // The touch sends the left soft key, which select's release mask leaves out.
  if (game.keys.isReleased(k_keySelect | k_keyBack)) game.setState(k_stateMainMenu);
}

void paintCareerComplete(cGame& game, Graphics* g) {
  selectInterface(game, game.matchResult.careerSecondPage ? k_interfaceCareerSecondPage : k_interfaceCareerComplete);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
  if (game.matchResult.careerSecondPage) {
    drawElementText(game, k_careerSecondText, k_textCareerSecondPage);
    return;
  }
  if (isBlinkOn(game)) drawElementText(game, k_careerBlink, k_textCompletionBlink);
  // The text's money tag is replaced, parameter 0 is set to the career money, and the built work
  // string is drawn.
  textBufferSetString(game, k_textCareerComplete);
  replaceTextTagWithText(game, k_textMoney);
  setTextParam(game, 0, getCareerMoney(game));
  drawElementStringLen(game, k_careerText, game.text.strings.work, game.text.strings.workLength, -1);
  setElementVisible(game, k_careerHidden, false);
  drawElementText(game, k_careerPrompt, k_textTouchPrompt);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// The announcements: their one button goes on.
void mapUnlocked(cGame& g) { mapMainButton(g, {98, 293, 40, 40}); }

// The career's end: a tap anywhere goes on, lit while the pen is down.
void mapCareerComplete(cGame& g) {
  // Lit while the pen is down; lifting it anywhere sends the left soft key.
  g.stylus.leftSoftHighlight = penDown(g);
  if (up(g, kWholeScreen)) pair(g, k_touchKeyLeftSoft);
}

}  // namespace

extern const cGameScreen k_screenChallengeUnlocked = {.state = k_stateChallengeUnlocked,
                                                      .update = updateChallengeUnlocked,
                                                      .paint = paintChallengeUnlocked,
                                                      .mapTouch = mapUnlocked,
                                                      .enter = enterChallengeUnlocked,
                                                      .traits = kScreenOverMatch | kScreenBackLeavesMatch};
extern const cGameScreen k_screenCharacterUnlocked = {.state = k_stateCharacterUnlocked,
                                                      .update = updateCharacterUnlocked,
                                                      .paint = paintCharacterUnlocked,
                                                      .mapTouch = mapUnlocked,
                                                      .enter = enterCharacterUnlocked,
                                                      .traits = kScreenOverMatch | kScreenBackLeavesMatch};
extern const cGameScreen k_screenCareerComplete = {.state = k_stateCareerComplete,
                                                   .update = updateCareerComplete,
                                                   .paint = paintCareerComplete,
                                                   .mapTouch = mapCareerComplete,
                                                   .enter = enterCareerComplete,
                                                   .traits = kScreenNoMenu};
