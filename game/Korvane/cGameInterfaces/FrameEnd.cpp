// The end of a frame: the frame won (580) with its dialog, music and
// achievements, and the rival's result lines (506) with the career's tallies
// and prize.
#include <algorithm>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "platform/brew/GameHost.h"

namespace F = interfaceformat;

namespace {

// A frame won in less than this many ticks of the host clock since matchStartTime earns the speed
// achievement.
constexpr int32_t kFastFrameMs = 120000;
// The money line of the prize: gold for money won, orange for money lost.
constexpr int32_t kPaletteWon = 1, kPaletteLost = 2;

// Rival class by character (0 or 1).
constexpr uint8_t kRivalClass[10] = {0, 0, 0, 1, 0, 1, 1, 0, 1, 1};

// The highest rival slot (8 down to 0) whose character has the class.
int32_t topRivalOfClass(cGame& g, int32_t cls) {
  // Searches from slot 8 downwards, so the first match is the highest slot. Characters outside 0
  // to 9 are skipped, and -1 means no slot holds that class.
  for (int32_t slot = 8; slot >= 0; --slot) {
    const int32_t c = getRivalCharacter(g, slot);
    if (c >= 0 && c < 10 && kRivalClass[c] == cls) return slot;
  }
  return -1;
}

// True only when the HUD element exists, is a sprite, and has its visible parameter set. The prize
// flow reads this to tell which prize sprite is up.
bool isHudSpriteShown(cGame& g, int32_t i) {
  const int16_t* e = getInterfaceElement(g, k_interfaceHud, i);
  return e && e[F::kWordType] == F::kSprite && e[F::kWordParams + F::kSpriteVisible] != 0;
}

}  // namespace

// True when the opponent is the highest-slot rival of class 0 (A) or class 1 (B).
bool isTopRivalOfClassA(cGame& game) { return topRivalOfClass(game, 0) == game.match.opponentSlot; }
bool isTopRivalOfClassB(cGame& game) { return topRivalOfClass(game, 1) == game.match.opponentSlot; }

namespace {

// ---- frame won (580)

void enterFrameWon(cGame& game) {
  const int32_t winner = game.rules.winner;
  const bool humanWon = winner == 0;
  if (game.match.gameType == k_gameTypeSingleMatch) {
    substitutePlayerNames(game, k_textNameWinsFrame);
    replaceTextTagWithText(
        game, k_textFirstName + std::clamp(game.match.playerCharacter[winner == 1 ? 1 : 0], 0, k_specialCharacter));
    showDialogBox(game, 1, game.text.strings.work, nullptr);
    playMusic(game, k_musicWin);
  } else {
    showDialogBox(game, 1, getStringData(game, humanWon ? k_textYouWinFrame : k_textYouLoseFrame), nullptr);
    playMusic(game, humanWon ? k_musicWin : k_musicLose);
  }
  // Achievements are checked only when the winner is seat 0 or 1 and is not a computer.
  if (winner < 0 || winner > 1 || isComputerPlayer(game, winner)) return;
  // Outside nine-ball, a group recorded on the break (0 or more) that differs from the winner's
  // final group earns this achievement.
  if (game.match.ruleSet != k_ruleSetNineBall && game.rules.groupChosenOnBreak[winner] >= 0 &&
      static_cast<uint32_t>(game.rules.groupChosenOnBreak[winner]) != game.rules.playerGroup[winner])
    unlockAchievement(game, k_achChangeOfPlan);
  // The elapsed time is taken in unsigned arithmetic, then read as signed.
  if (static_cast<int32_t>(game.host().tickCount() - game.table.matchStartTime) < kFastFrameMs)
    unlockAchievement(game, k_achSpeedDemon);
  if (!game.rules.humanFouled) unlockAchievement(game, k_achFairPlay);
  // A whitewash is when the loser's profile is 0 and the rival potted nothing. It is counted and
  // saved before its achievements. The hat trick needs the counter at exactly 3.
  if (game.match.playerProfile[1 - winner] == 0 && !game.rules.rivalPotted) {
    addWhitewash(game);
    saveSettings(game);
    unlockAchievement(game, k_achCleanSweep);
    if (game.career.achievementCounter == 3) unlockAchievement(game, k_achHatTrick);
  }
  if (game.rules.noScratchInFrame) unlockAchievement(game, k_achNoScratch);
  if (!game.rules.cueTouchedEight) unlockAchievement(game, k_achHandsOff);
}

void updateFrameWon(cGame& game) {
  // The screen waits while the dialog's life is 0 or more. A single match then asks its question
  // again, with the asked marker cleared first; other games show the rival's result lines.
  if (game.dialog.life >= 0) return;
  if (game.match.gameType == k_gameTypeSingleMatch) {
    clearQuestionMenuAsked(game);
    game.setInGameState(k_stateInGameQuestion);
  } else {
    game.setInGameState(k_stateResultLines);
  }
}

// ---- result lines (506)

void enterResultLines(cGame& game) {
  // The result lines belong to the rival, in the second seat.
  game.match.currentPlayer = 1;
  const bool rivalWon = game.rules.winner == 1;
  // Career matches take the character from the opponent's roster slot; others take the second
  // player's. The character is clamped to 0 through 10. The line id is the base plus the stride
  // times the character, so character 3 reads k_textRivalLost0 + 3 * k_textRivalLineStride when
  // the rival lost.
  const int32_t character =
      std::clamp(game.match.gameType == k_gameTypeCareer ? getRivalCharacter(game, game.match.opponentSlot)
                                                         : game.match.playerCharacter[1],
                 0, 10);
  openTextBox(game, (rivalWon ? k_textRivalWon0 : k_textRivalLost0) + k_textRivalLineStride * character);
  if (game.match.gameType != k_gameTypeCareer) return;
  resetInterfaceAnimation(game, true);
  const uint32_t out = game.rules.shotOutcome;
  // The class achievements need the win bit without the lose bit. Class A is checked first.
  if (!(out & ruleids::k_outLose) && (out & ruleids::k_outWin)) {
    if (isTopRivalOfClassA(game))
      unlockAchievement(game, k_achTopDog);
    else if (isTopRivalOfClassB(game))
      unlockAchievement(game, k_achRisingStar);
  }
  // A loss is tallied by the rival's class and saved. A rival-match loss is not tallied.
  if ((out & ruleids::k_outLose) && game.match.opponentSlot != k_rivalMatchSlot) {
    const int32_t c = getRivalCharacter(game, game.match.opponentSlot);
    if (c >= 0 && c < 10) {
      addRivalClassLoss(game, kRivalClass[c] != 0);
      saveProgress(game);
    }
  }
  // The win must be against slot 8, with no loss against either class.
  if ((out & ruleids::k_outWin) && game.match.opponentSlot == 8 && game.career.progress.classALosses == 0 &&
      game.career.progress.classBLosses == 0)
    unlockAchievement(game, k_achGiantKiller);
}

void updateResultLines(cGame& game) {
  // Acts only on the release of dismiss or the right soft key, so each release moves one step.
  if (!game.keys.isReleased(k_keyDismiss | rightSoftMask(game))) return;
  const bool rivalWon = game.rules.winner == 1;
  if (game.match.gameType == k_gameTypeTournament) {
    // A tournament loss is counted and saved. Three or more losses end the run back to the pub;
    // fewer return to the in-game question. A win loads the tournament stage.
    if (rivalWon) {
      addTournamentLoss(game);
      saveProgress(game);
      if (game.career.progress.tournamentLosses >= 3) {
        game.loading.pendingReturnState = k_statePub;
        game.setState(k_stateMainMenuLoading);
      } else {
        game.setInGameState(k_stateInGameQuestion);
      }
    } else {
      game.loading.pendingReturnState = k_stateTournamentStage;
      game.setState(k_stateMainMenuLoading);
    }
    return;
  }
  if (game.match.gameType == k_gameTypeCareer) {
    const bool shown = isHudSpriteShown(game, k_elPrizeLost) || isHudSpriteShown(game, k_elPrizeWon);
    // In a career, the first release shows the prize sprite and plays the cash sound. The second
    // hides both sprites and goes to game over. Other game types go straight there.
    if (!shown) {
      game.turn.prizeTime = game.frame.gameClock;
      playSound(game, k_soundCash, 0, 100, 100);
      // The bet position, clamped to 0 through 2, picks the animation, and a lost prize uses 3
      // through 5. For example, position 1 lost shows animation 4.
      const int32_t a = std::clamp(game.match.betPosition, 0, 2);
      const int32_t element = rivalWon ? k_elPrizeLost : k_elPrizeWon;
      setInterfaceElementVisible(game, k_interfaceHud, element, true);
      setInterfaceElementAnim(game, k_interfaceHud, element, rivalWon ? a + 3 : a);
      return;
    }
    setInterfaceElementVisible(game, k_interfaceHud, k_elPrizeLost, false);
    setInterfaceElementVisible(game, k_interfaceHud, k_elPrizeWon, false);
  }
  game.setInGameState(k_stateGameOver);
}

}  // namespace

// The prize line draws only while one of the prize sprites shows, and the lost sprite takes
// precedence. The amount is the current bet, in the lost or won palette.
void paintPrizeLine(cGame& game) {
  const bool lost = isHudSpriteShown(game, k_elPrizeLost);
  if (!lost && !isHudSpriteShown(game, k_elPrizeWon)) return;
  setTextParam(game, 0, game.match.currentBet);
  drawElementTextRaw(game, k_elPrizeLine, nullptr, 0, lost ? k_textMoneyLost : k_textMoneyWon, game.table.hudOffset, 0,
                     lost ? kPaletteLost : kPaletteWon);
}

extern const cGameScreen k_screenFrameWon = {.state = k_stateFrameWon,
                                             .update = updateFrameWon,
                                             .paint = paintTable,
                                             .mapTouch = touch::mapTapAsFire,
                                             .enter = enterFrameWon,
                                             .traits = kScreenInPlay | kScreenHudNoRightLabel | kScreenFrameDecided};
extern const cGameScreen k_screenResultLines = {.state = k_stateResultLines,
                                                .update = updateResultLines,
                                                .paint = paintTable,
                                                .mapTouch = touch::mapTextBoxTap,
                                                .enter = enterResultLines,
                                                .leave = closeTextBox,
                                                .traits = kScreenInPlay | kScreenHudNoRightLabel |
                                                          kScreenHudCentredSoftKey | kScreenHudOverBoxes |
                                                          kScreenFrameDecided,
                                                .resume = ScreenResume::InGameMenu};
