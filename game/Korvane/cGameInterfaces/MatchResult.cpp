// The after-match screen (280): the match's trick-shot points counted up line
// by line, the prize and the bet paid; then the unlock check, which decides
// where a finished match leads.
#include <algorithm>

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/MatchResult.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "zul/memory/Debug.h"

namespace {

// Opponent slots 0..7 queue career unlocks after a win. checkUnlocks clamps the slot to 0..8.
constexpr int32_t kLastRival = 8;
// The four lines, in order: bank shots, combos, streak points and multi-pot points.
constexpr int32_t kResultLines = 4;

}  // namespace

// Lines other than the one being counted show their full value. The current line scales its value
// by its elapsed time. With a value of 600 and half of k_resultCountMs gone, it shows 300.
// paintMatchResultLine skips the lines not reached yet.
int32_t resultLineValue(const cGame& game, int32_t line, int32_t value) {
  if (line != game.matchResult.line) return value;
  const int64_t t = std::clamp(game.matchResult.lineTime, 0, k_resultCountMs);
  return static_cast<int32_t>(static_cast<int64_t>(value) * t / k_resultCountMs);
}

void enterMatchResult(cGame& game) {
  // The table behind is captured, and the interface layer is painted once into the back layer when
  // one exists.
  captureTableBackground(game);
  selectInterface(game, k_interfaceMatchResult);
  resetInterfaceAnimation(game, false);
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  game.matchResult.career = game.match.gameType == k_gameTypeCareer ? 1 : 0;
  game.matchResult.moneyBefore = getCareerMoney(game);
  // Points per count are 100 for a bank shot, 200 for a combo, 100 for a streak point and 500 for
  // a multi-pot point. 2 banks, 1 combo and 3 streak points give 200 + 200 + 300 = 700.
  game.matchResult.bankPoints = game.rules.bankShotCount * 100;
  game.matchResult.comboPoints = game.rules.comboShotCount * 200;
  game.matchResult.streakPointsWon = game.rules.streakPoints * 100;
  game.matchResult.multiPotPointsWon = game.rules.multiPotPoints * 500;
  game.matchResult.total = game.matchResult.bankPoints + game.matchResult.comboPoints +
                           game.matchResult.streakPointsWon + game.matchResult.multiPotPointsWon;
  const bool humanWon = game.rules.winner == 0;
  if (humanWon) {
    // Beating the special rival's slot marks it beaten; a career win against slots 0..7 queues
    // that slot's unlocks instead.
    if (game.match.opponentSlot == k_rivalMatchSlot) {
      markSpecialRivalBeaten(game);
    } else if (game.matchResult.career && game.match.opponentSlot >= 0 && game.match.opponentSlot < kLastRival) {
      queueCareerUnlocks(game, game.match.opponentSlot);
    }
  }
  // Only career matches pay the bet: a win adds it and a loss subtracts it.
  game.matchResult.betResult =
      game.matchResult.career ? (humanWon ? game.match.currentBet : -game.match.currentBet) : 0;
  // A lost bet takes the money to 0 at most.
  addCareerMoney(game, int64_t{game.matchResult.total} + game.matchResult.betResult);
  updateAchievementPercentages(game);
  // The special rival opens once every achievement category is complete, and only if it is not
  // already open.
  if (!game.career.specialRivalOpen && countCompletedCategories(game) == k_achievementCategories) {
    openSpecialRival(game);
    saveSettings(game);  // the flag is a settings byte
  }
  saveProgress(game);
  game.matchResult.line = -1;
  game.matchResult.lineTime = 0;
}

void updateMatchResult(cGame& game) {
  // A new line starts every k_resultLineMs. Each of the four lines buzzes as it appears, and
  // nothing buzzes after them.
  if (game.matchResult.line < 0 || game.matchResult.lineTime >= k_resultLineMs) {
    game.matchResult.line += 1;
    game.matchResult.lineTime = 0;
    if (game.matchResult.line < kResultLines) vibrate(game, game.sound.vibrationTime);
  }
  game.matchResult.lineTime += game.frame.frameTime;
  // The first select skips the count-up and shows every line in full. A select after that runs
  // checkUnlocks, which decides where the match leads.
  if (game.keys.isPressed(k_keySelect)) {
    if (game.matchResult.line < kResultLines) {
      game.matchResult.line = kResultLines;
      game.keys.lock(3);
    } else {
      checkUnlocks(game);
    }
  } else if (game.keys.isPressed(k_keyBack)) {
    game.frontEnd.menusOverMatch = 0;
    game.setState(k_stateMainMenuLoading);
  }
}

void paintMatchResultLine(cGame& game, int32_t line, int32_t value, int32_t element, int32_t textId) {
  if (game.matchResult.line < line) return;
  setTextParam(game, 0, resultLineValue(game, line, value));
  drawElementText(game, element, textId);
}

void paintMatchResult(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceMatchResult);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
  drawElementText(game, k_resultTitle, k_textResultTitle);
  drawElementText(game, k_resultHeader, k_textResultHeader);
  for (int32_t i = 0; i < 3; ++i) drawElementText(game, k_resultLabel0 + i, k_textResultLabel0 + i);
  drawElementText(game, k_resultLabel0 + 3, k_textResultLabel0 + 3);
  const int32_t counts[kResultLines] = {game.rules.bankShotCount, game.rules.comboShotCount, game.rules.streakPoints,
                                        game.rules.multiPotPoints};
  const int32_t points[kResultLines] = {game.matchResult.bankPoints, game.matchResult.comboPoints,
                                        game.matchResult.streakPointsWon, game.matchResult.multiPotPointsWon};
  for (int32_t line = 0; line < kResultLines; ++line) {
    paintMatchResultLine(game, line, counts[line], k_resultCount0 + line, k_textCount);
    paintMatchResultLine(game, line, points[line], k_resultPoints0 + line, k_textMoney);
  }
  if (game.matchResult.line >= kResultLines) {
    drawElementText(game, k_resultTotalsHeader, k_textResultTotals);
    drawElementText(game, k_resultMoneyBeforeLabel, k_textResultMoneyBefore);
    drawElementText(game, k_resultTotalLabel, k_textResultTotal);
    setTextParam(game, 0, game.matchResult.moneyBefore);
    drawElementText(game, k_resultMoneyBefore, k_textMoney);
    setTextParam(game, 0, game.matchResult.total);
    drawElementText(game, k_resultTotal, k_textMoney);
    if (game.matchResult.career) {
      drawElementText(game, k_resultBetLabel, k_textResultBet);
      drawElementText(game, k_resultBetResultLabel, k_textResultBetResult);
      setTextParam(game, 0, game.match.currentBet);
      drawElementText(game, k_resultBet, k_textMoney);
      // A lost bet reads "-$25".
      const int32_t bet = game.matchResult.betResult;
      // The amount is drawn without its sign, and the lost-money text supplies the minus.
      setTextParam(game, 0, bet < 0 ? -bet : bet);
      drawElementText(game, k_resultBetResult, bet < 0 ? k_textMoneyLost : k_textMoney);
    }
  }
  drawElementText(game, k_resultMoneyLabel, k_textResultMoney);
  setTextParam(game, 0, getCareerMoney(game));
  drawElementText(game, k_resultMoney, k_textMoney);
  // The prompt blinks.
  if (isBlinkOn(game)) drawElementText(game, k_resultPrompt, k_textTouchPrompt);
}

// ---- the unlock check

void checkUnlocks(cGame& game) {
  const CareerProgress& c = game.career.progress;
  const bool humanWon = game.rules.winner == 0;
  // Leaving goes through the main-menu loading screen, with the state to go to afterwards left in
  // pendingReturnState.
  auto leaveFor = [&game](int32_t state) {
    game.frontEnd.menusOverMatch = 0;
    game.loading.pendingReturnState = state;
    game.setState(k_stateMainMenuLoading);
  };
  // The special rival's slot outside quick match always leads to the pub. A win there is marked
  // and saved here.
  if (game.match.opponentSlot == k_rivalMatchSlot && game.match.gameType != k_gameTypeQuickMatch) {
    if (humanWon) {
      markSpecialRivalBeaten(game);
      saveProgress(game);
    }
    leaveFor(k_statePub);
    return;
  }
  // Outside a career, only a quick-match win returns to the main menu; anything else asks the
  // question over the match.
  if (game.match.gameType != k_gameTypeCareer) {
    if (game.match.gameType == k_gameTypeQuickMatch && humanWon) {
      leaveFor(k_stateMainMenu);
    } else {
      clearQuestionMenuAsked(game);
      game.setInGameState(k_stateInGameQuestion);
    }
    return;
  }
  const int32_t s = std::clamp(game.match.opponentSlot, 0, kLastRival);
  if (!humanWon) {
    // A career loss leads to stake choice when the player cannot afford this slot's stake level,
    // and to the question otherwise.
    if (!canAffordStake(game, stakeLevelOfSlot(s)))
      leaveFor(k_stateStakeChoice);
    else
      game.setInGameState(k_stateInGameQuestion);
    return;
  }
  const int32_t rival = getRivalCharacter(game, s);
  markRivalBeaten(game, rival);
  saveProgress(game);
  // After a win, a slot whose first challenge has neither of its low two bits set shows the
  // challenge unlock. If that is already done, an unavailable next character shows the character
  // unlock. For example, slot 3 with its challenge bits set and character 4 unavailable leads to
  // the character unlock.
  if (s < kLastRival && (c.challengeStates[0][s] & 3) == 0) {
    debugTrace("\n challengeToUnlock");
    game.setInGameState(k_stateChallengeUnlocked);
  } else if (s + 1 < 9 && !game.career.characterAvailable[s + 1]) {
    debugTrace("\n characterToUnlock");
    game.setInGameState(k_stateCharacterUnlocked);
  } else {
    debugTrace("\n LAST_CHARACTER_TO_UNLOCK");
    // After the last slot, the career-complete screen shows once, when character 9 is available;
    // its shown flag is saved as a setting. Otherwise the post-match menu follows.
    if (s + 1 == 9 && game.career.characterAvailable[9] && !game.career.completeShown) {
      markCareerCompleteShown(game);
      saveSettings(game);
      leaveFor(k_stateCareerComplete);
    } else {
      game.setInGameState(k_statePostMatchMenu);
    }
  }
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// A tap goes on.
void mapGameOver(cGame& g) {
  // A tap anywhere is sent as the left soft key.
  if (up(g, kWholeScreen)) press(g, k_touchKeyLeftSoft);
}

}  // namespace

// State 280 uses the after-match screen's enter, update and paint.
extern const cGameScreen k_screenGameOver = {.state = k_stateGameOver,
                                             .update = updateMatchResult,
                                             .paint = paintMatchResult,
                                             .mapTouch = mapGameOver,
                                             .enter = enterMatchResult};
