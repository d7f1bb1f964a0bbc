// The tournament bracket (200): the draw, the stages revealed one entry at a
// time, the player's pair lit, the rounds played between the player's
// matches and the cup; and the prize screen (390) after the final.
#include <algorithm>

#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/Tournament.h"
#include "zul/memory/Debug.h"

namespace {

// The bracket shows one more entry of the current stage each time `revealTimer` passes 300 ms; the
// timer grows by the frame time on every update and goes back to 0 after each entry is shown.
constexpr int32_t kRevealMs = 300;
// The player's pair blinks with a 500 ms period: lit while `revealTimer % 500 < 251`, so 251 ms on
// and 249 ms off. For example, a timer of 600 gives 100, which is lit.
constexpr int32_t kLightPeriod = 500, kLightOn = 251;
// Indexed by the tournament level clamped to 0..2 when the bracket is entered while the cup is
// won.
constexpr int32_t kCupAchievement[3] = {k_achCupOfEight, k_achCupOfFour, k_achCupOfTwo};  // by level
// Index of the final stage; stage numbers are capped to it before they index
// `k_tournamentRoundSizes` or `entries`, so the loops never read past the last stage.
constexpr int32_t kLastStage = Tournament::kStageCount - 1;

// Achievement notices keep clear of text element i of the current interface.
void keepTitleClear(cGame& game, int32_t i) {
  // Passes the element's rectangle (x, y, width, height) from whichever interface is selected at
  // the time of the call.
  keepNoticesClearOf(game, getElementX(game, i), getElementY(game, i), getElementWidth(game, i),
                     getElementHeight(game, i));
}

// The frame that shows an entry of a stage.
int32_t entryFrame(int32_t entry, int32_t stage) {
  // A negative entry is an empty seat; only the final stage uses the winner's empty frame.
  if (entry < 0) return stage == kLastStage ? k_headFrameEmptyWinner : k_headFrameEmpty;
  // The out bit is tested before the character, so a beaten entry shows the out frame whatever
  // character it holds.
  if (entry & Tournament::kOut) return k_headFrameOut;
  const int32_t c = tournamentCharacter(entry);
  // Characters at or past the count fall back to the empty frame, so the frame stays inside the
  // character range; character 3 gives `k_headFrameCharacter0 + 3`.
  return c < Tournament::kCharacterCount ? k_headFrameCharacter0 + c : k_headFrameEmpty;
}

// Yes to quitting the tournament: a won cup is paid and its prize shown
// first, else the tournament choice.
void quitTournament(cGame& game) {
  // Only a finished cup pays its prize and goes to the prize screen; an unfinished tournament is
  // left with nothing paid.
  if (game.tournament.isFinished()) {
    payTournamentPrize(game);
    leaveQuestion(game, k_stateTournamentPrize);
  } else {
    leaveQuestion(game, k_stateTournamentMenu);
  }
}

// No: the bracket again, as it was.
void resumeBracket(cGame& game) {
  // The flag makes the next `enterTournamentBracket` redraw the stages instead of playing a round.
  game.tournaments.bracketResumes = 1;
  game.setState(k_stateTournamentStage);
}

void backFromQuitTournament(cGame& game) {
  // Inside a match, back only closes the question; outside one it acts like No.
  if (game.states.inGame == 1)
    leaveQuestion(game);
  else
    resumeBracket(game);
}

void paintQuitTournament(cGame& game) {
  paintQuestionText(game);
  // The note depends on whether the cup is already won, so it is chosen again on every paint.
  paintQuestionNote(game, game.tournament.isFinished() ? k_textCupKeptNote : k_textTournamentNote);
}

}  // namespace

// Yes quits, No resumes, and back depends on whether a match is running; the quit note box is set
// up and painted beside the question text.
const Question k_questionQuitTournament = {.title = k_textQuitTournament,
                                           .body = k_textQuestionBody,
                                           .returnState = k_stateTournamentStage,
                                           .action = k_actionQuitTournament,
                                           .panel = k_interfaceBracket,
                                           .yes = quitTournament,
                                           .no = resumeBracket,
                                           .back = backFromQuitTournament,
                                           .setUp = showQuestionNoteBox,
                                           .paint = paintQuitTournament};

void showTournamentMatchNote(cGame& game) {
  // Other game types get no note box, so the same question serves matches that are not
  // tournaments.
  if (game.match.gameType == k_gameTypeTournament) showQuestionNoteBox(game);
}

void paintTournamentMatchNote(cGame& game) {
  paintQuestionText(game);
  // The question text is always painted; the tournament note is added only in a tournament.
  if (game.match.gameType == k_gameTypeTournament) paintQuestionNote(game, k_textTournamentNote);
}

void makeBracket(cGame& game, bool withPickedField) {
  // Used only when the engine has no random source, made anew for this call.
  Random fallback;
  // The draw takes the player's character and won characters; `withPickedField` tells it whether
  // to use the picked field.
  makeTournamentBracket(game.tournament, game.engine.random ? *game.engine.random : fallback,
                        game.career.progress.character, game.career.progress.won, withPickedField);
}

void computeTournamentPrize(cGame& game) {
  // Stored on the tournament so that the bracket, the prize screen and `payTournamentPrize` all
  // read the same value.
  game.tournament.prize = tournamentPrize(game.tournament, k_stakePrices, k_betMaximums);
}

void drawTournamentStages(cGame& game, int32_t last) {
  const Tournament& t = game.tournament;
  // A `last` past the final stage is cut down to it.
  last = std::min(last, kLastStage);
  // Drawing starts at the level's own first stage, so earlier stages stay untouched. For example,
  // level 2 with `last` 3 sets `k_tournamentRoundSizes[2]` entries for stage 2 and then those of
  // stage 3.
  for (int32_t s = std::clamp(t.level, 0, 2); s <= last; ++s)
    for (int32_t i = 0; i < k_tournamentRoundSizes[s]; ++i)
      setInterfaceElementFrame(game, k_interfaceBracket, k_bracketEntry[s] + i, entryFrame(t.entries[s][i], s));
}

void playTournamentRound(cGame& game) {
  Random fallback;
  // The stage is read before the round is played; the redraw then covers up to the stage just
  // decided. The next stage's entries are left for `updateTournamentBracket` to reveal one by one.
  const int32_t decided = game.tournament.stage();
  ::playTournamentRound(game.tournament, game.engine.random ? *game.engine.random : fallback,
                        game.career.progress.character);
  drawTournamentStages(game, decided);
}

// ---- bracket (200)

void resumeTournamentBracket(cGame& game) { game.tournaments.bracketResumes = 1; }

void enterTournamentBracket(cGame& game) {
  Tournament& t = game.tournament;
  selectInterface(game, k_interfaceBracket);
  startInterfaceAnimation(game);
  // When there is a back layer, the interface is painted into it once here, for the later paints'
  // saved background.
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  // The back button stays drawn: its corner goes back (or asks to quit).
  setElementVisible(game, k_bracketBack, true);
  // Every entry of the first three stages starts on the empty frame; the final's single entry gets
  // the winner's empty frame below.
  for (int32_t e = k_bracketEntry[0]; e < k_bracketEntry[3]; ++e) {
    setElementVisible(game, e, true);
    setElementFrame(game, e, k_headFrameEmpty);
  }
  setElementVisible(game, k_bracketEntry[3], true);
  setElementFrame(game, k_bracketEntry[3], k_headFrameEmptyWinner);
  // Lights from the first stage's first one through `k_bracketLight[2] + 1` inclusive all start
  // off.
  for (int32_t e = k_bracketLight[0]; e <= k_bracketLight[2] + 1; ++e) {
    setElementVisible(game, e, true);
    setElementFrame(game, e, k_headFrameLightOff);
  }
  // Shows the 16 line elements of the eight-seat stage and the 8 of the four-seat stage; the level
  // checks below hide those not in use.
  for (int32_t e = k_bracketLinesEight; e < k_bracketLinesEight + 16; ++e) setElementVisible(game, e, true);
  for (int32_t e = k_bracketLinesFour; e < k_bracketLinesFour + 8; ++e) setElementVisible(game, e, true);
  auto hide = [&game](int32_t from, int32_t to) {
    for (int32_t e = from; e <= to; ++e) setElementVisible(game, e, false);
  };
  // Level 1 and up hides the eight-seat stage (8 entries, 8 lights, 16 lines); level 2 also hides
  // the four-seat stage (4, 4, 8).
  if (t.level >= 1) {
    hide(k_bracketEntry[0], k_bracketEntry[0] + 7);
    hide(k_bracketLight[0], k_bracketLight[0] + 7);
    hide(k_bracketLinesEight, k_bracketLinesEight + 15);
  }
  if (t.level >= 2) {
    hide(k_bracketEntry[1], k_bracketEntry[1] + 3);
    hide(k_bracketLight[1], k_bracketLight[1] + 3);
    hide(k_bracketLinesFour, k_bracketLinesFour + 7);
  }
  // A round below 0 marks a new tournament: it is drawn (using the picks when at least one was
  // made), its prize is set, the round starts at 0 and the losses are cleared.
  if (t.round < 0) {
    makeBracket(game, t.pickedCount >= 1);
    computeTournamentPrize(game);
    t.round = 0;
    clearTournamentLosses(game);
  } else if (game.tournaments.bracketResumes) {
    game.tournaments.bracketResumes = 0;
    drawTournamentStages(game, t.stage());
  } else {
    // Any other entry comes back from a match and plays the next round.
    playTournamentRound(game);
  }
  // Runs on each entry to a won cup's bracket, not only the first one.
  if (t.isFinished()) unlockAchievement(game, kCupAchievement[std::clamp(t.level, 0, 2)]);
  // Restarts the reveal at the current stage's first entry, so those entries appear again one by
  // one.
  t.revealed = 0;
  t.revealTimer = 0;
}

void updateTournamentBracket(cGame& game) {
  Tournament& t = game.tournament;
  updateInterfaceTimers(game);
  // Capped so that a finished tournament indexes the final stage.
  const int32_t s = std::min(t.stage(), kLastStage);
  const int32_t m = k_tournamentRoundSizes[s];
  const bool finished = t.isFinished();
  // All entries are shown once `revealed` reaches the stage's round size `m`.
  const bool allShown = t.revealed >= m;
  if (allShown && !finished) {
    // The position is clamped into the stage. Its partner is the other seat of the pair: an even
    // seat goes with the next one, an odd seat with the previous one, so seat 5 pairs with seat 4.
    const int32_t p = std::clamp(t.playerPosition, 0, m - 1);
    const int32_t partner = (p & 1) ? p - 1 : p + 1;
    const int32_t frame = t.revealTimer % kLightPeriod < kLightOn ? k_headFrameLightOn : k_headFrameLightOff;
    setElementFrame(game, k_bracketLight[s] + p, frame);
    setElementFrame(game, k_bracketLight[s] + partner, frame);
  } else if (!allShown && t.revealTimer > kRevealMs) {
    setElementFrame(game, k_bracketEntry[s] + t.revealed, entryFrame(t.entries[s][t.revealed], s));
    t.revealed += 1;
    t.revealTimer = 0;
  }
  auto payOut = [&game](int32_t state) {
    payTournamentPrize(game);
    game.setState(state);
  };
  // Back pays and goes to the main menu after a won cup. With a complete field it drops the picks,
  // sets round -1 so the next bracket is drawn anew, and returns to picking. Before any match it
  // goes to the field choice or the menu; otherwise to the pub.
  if (game.keys.isPressed(k_keyBack)) {
    game.keys.lock(k_tournamentKeyLock);
    if (finished) {
      // A won cup is paid whichever way the bracket is left.
      payOut(k_stateMainMenu);
    } else if (t.fieldComplete) {
      resetTournamentPicks(game);
      t.round = -1;
      game.setState(k_stateTournamentCharacterSelect);
    } else if (t.round < 1) {
      game.setState(tournamentFieldChoiceOr(game, k_stateTournamentMenu));
    } else {
      game.setState(k_statePub);
    }
  } else if (game.keys.isPressed(k_keyRightSoft)) {
    game.keys.lock(k_tournamentKeyLock);
    if (finished || t.round >= 1) {
      openQuestion(game, k_questionQuitTournament, k_textNo);
    } else {
      t.fieldComplete = 0;
      game.setState(k_stateTournamentMenu);
    }
  } else if (allShown && game.keys.isPressed(k_keySelect)) {
    game.keys.lock(k_tournamentKeyLock);
    if (finished) {
      payOut(k_stateTournamentPrize);
    } else {
      const int32_t p = std::clamp(t.playerPosition, 0, m - 1);
      // The opponent is the character in the partner's seat, clamped into range; it is also the
      // chosen rival, and its home table becomes the match table.
      const int32_t c = tournamentCharacter(t.entries[s][(p & 1) ? p - 1 : p + 1]);
      game.match.opponentSlot = std::clamp(c, 0, Tournament::kCharacterCount - 1);
      game.match.chosenRival = game.match.opponentSlot;
      setMatchTable(game, getHomeTable(game, game.match.opponentSlot));
      game.setState(k_stateVersus);
    }
  }
  // Advances on every update, even one that changed state.
  t.revealTimer += game.frame.frameTime;
}

void payTournamentPrize(cGame& game) {
  // A negative prize is paid as 0; progress is saved straight after the money changes.
  addCareerMoney(game, std::max(game.tournament.prize, 0));
  saveProgress(game);
}

void paintTournamentBracket(cGame& game, Graphics* g) {
  const Tournament& t = game.tournament;
  selectInterface(game, k_interfaceBracket);
  setButtonFrames(game, k_bracketBack, -1);
  game.resetClip(g);
  drawSavedBackground(game, g);
  int32_t dx = 0;
  // The smaller brackets are shifted so the centre element's middle lands at x 120. For example,
  // an element at x 150 with width 40 gives dx = 120 - 150 - 20 = -50.
  if (t.level == 1 || t.level == 2) {
    const int32_t e = t.level == 1 ? k_bracketCentreFour : k_bracketCentreDuel;
    dx = 120 - getElementX(game, e) - getElementWidth(game, e) / 2;
  }
  paintInterfaceAt(game, dx, 0, false);
  // The title follows the stage, clamped into the stage titles.
  drawElementText(game, k_bracketTitle, k_textStageTitle0 + std::clamp(t.stage(), 0, kLastStage));
  // The cup's notice keeps off "Champion!".
  if (t.isFinished()) keepTitleClear(game, k_bracketTitle);
  // The prompt blinks, drawn only while the clock's millisecond within each second is above 500.
  if (game.frame.gameClock % 1000 > 500) drawElementText(game, k_bracketPrompt, k_textTouchPrompt);
  drawElementText(game, k_bracketPrizeLabel, k_textPrizeLabel);
  drawElementText(game, k_bracketMoneyLabel, k_textMoneyLabel);
  // Both amounts use `k_textMoney` with parameter 0, so the parameter is set just before each
  // draw.
  setTextParam(game, 0, t.prize);
  drawElementText(game, k_bracketPrize, k_textMoney);
  setTextParam(game, 0, getCareerMoney(game));
  drawElementText(game, k_bracketMoney, k_textMoney);
}

// ---- prize (390)

void enterTournamentPrize(cGame& game) {
  selectInterface(game, k_interfaceTournamentPrize);
  startInterfaceAnimation(game);
  // The portrait slot follows the player's character, clamped to 0..9.
  setInterfaceElementSprite(game, -1, k_prizePortrait,
                            k_slotPortrait0 + std::clamp(game.career.progress.character, 0, 9));
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  // The special rival opens only once: when it is not yet open and every achievement category is
  // complete; settings are saved after.
  if (!game.career.specialRivalOpen && countCompletedCategories(game) == k_achievementCategories) {
    debugTrace("\n unlock categories");
    openSpecialRival(game);
    saveSettings(game);
  }
}

void updateTournamentPrize(cGame& game) {
  updateInterfaceTimers(game);
  // Either select or back goes to the pub.
  if (game.keys.isPressed(k_keySelect | k_keyBack)) {
    game.keys.lock(k_tournamentKeyLock);
    game.setState(k_statePub);
  }
}

void paintTournamentPrize(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceTournamentPrize);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
  drawElementText(game, k_prizeTitle, k_textTournaments);
  keepTitleClear(game, k_prizeTitle);
  // The blink and the prompt show on five of every ten painted frames.
  if (game.frame.paintFrameCount % 10 >= 5) {
    drawElementText(game, k_prizeBlink, k_textCompletionBlink);
    drawElementText(game, k_prizePrompt, k_textTouchPrompt);
  }
  drawElementText(game, k_prizePrizeLabel, k_textPrizeLabel);
  drawElementText(game, k_prizeMoneyLabel, k_textMoneyLabel);
  setTextParam(game, 0, game.tournament.prize);
  drawElementText(game, k_prizePrize, k_textMoney);
  setTextParam(game, 0, getCareerMoney(game));
  drawElementText(game, k_prizeMoney, k_textMoney);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// The bracket's back button first; anywhere else goes on; then the pick
// screen's buttons, which the bracket shares.
void mapTournamentStage(cGame& g) {
  rightSoft(g);
  if (up(g, kWholeScreen)) pair(g, k_touchKeyFire);
  mapTournamentCharacterSelect(g);
}

// The prize: a tap goes on.
void mapTournamentPrize(cGame& g) {
  if (up(g, kWholeScreen)) pair(g, k_touchKeyLeftSoft);
}

}  // namespace

extern const cGameScreen k_screenTournamentStage = {.state = k_stateTournamentStage,
                                                    .update = updateTournamentBracket,
                                                    .paint = paintTournamentBracket,
                                                    .mapTouch = mapTournamentStage,
                                                    .enter = enterTournamentBracket,
                                                    .traits = kScreenBracketInPlace};
extern const cGameScreen k_screenTournamentPrize = {.state = k_stateTournamentPrize,
                                                    .update = updateTournamentPrize,
                                                    .paint = paintTournamentPrize,
                                                    .mapTouch = mapTournamentPrize,
                                                    .enter = enterTournamentPrize};
