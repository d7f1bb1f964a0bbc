// The menus pushed over a running match: the in-game menu (300) with its
// questions, the cheat menu behind it (310) and the question menu (380),
// which hands the turn flow's questions to the yes/no screen.
#include <algorithm>

#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameSave.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGameInterfaces/MainMenu.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "zul/memory/Debug.h"

// The five entries in row order. Index 1 is the restart entry, which setUpIGM hides on a decided
// frame, so mapIGM drops the second row when exactly one option is hidden.
const uint32_t k_igmMenuItems[5] = {k_textResume, k_textIGMRestart, k_textIGMOptions, k_textQuitMatch, k_textExit};
const uint32_t k_cheatMenuItems[5] = {k_textCheatWin, k_textCheatLose, k_textCheatCharacters, k_textCheatEverything,
                                      k_textCheatAchievements};

namespace {

// Yes to quitting the match: the main menu, a tutorial counted as left.
void quitMatch(cGame& game) {
  // A tutorial left this way is recorded as left, and the settings are saved before the state
  // moves to main menu loading.
  if (game.match.gameType == k_gameTypeTutorial) {
    game.tutorial.left = 1;
    saveSettings(game);
  }
  // This clears the flag that setUpIGM set, since the match is being left rather than returned to.
  game.frontEnd.menusOverMatch = 0;
  resumeMusic(game);
  game.setState(k_stateMainMenuLoading);
}

// Yes to restarting it: the same match from its start.
void restartMatch(cGame& game) {
  // The previous attempt's achievement notices and the challenge's ended flag are cleared before
  // the match state is set back to k_stateMatchInit.
  clearAchievementNotices(game);
  game.challenges.ended = 0;
  game.frontEnd.menusOverMatch = 0;
  resumeMusic(game);
  // Sounds are stopped only when sound is enabled.
  if (game.sound.enabled) game.stopAllSounds();
  game.setInGameState(k_stateMatchInit);
}

// The menu's questions come back to it and show its panel.
Question askedHere(Question q) {
  // The question is taken by value, so the shared question (k_questionExit here) is left unchanged
  // and only this copy returns to the in-game menu and draws over its panel.
  q.returnState = k_stateIGM;
  q.panel = k_interfaceIGM;
  return q;
}

}  // namespace

// A yes runs quitMatch and any other answer returns to k_stateIGM. The setUp and paint hooks add
// the tournament match note to the question.
const Question k_questionQuitMatch = {.title = k_textQuitMatchTitle,
                                      .body = k_textQuestionBody,
                                      .returnState = k_stateIGM,
                                      .action = k_actionQuitMatch,
                                      .panel = k_interfaceIGM,
                                      .yes = quitMatch,
                                      .setUp = showTournamentMatchNote,
                                      .paint = paintTournamentMatchNote};
const Question k_questionRestartMatch = {.title = k_textRestartMatch,
                                         .body = k_textQuestionBody,
                                         .returnState = k_stateIGM,
                                         .action = k_actionRestartMatch,
                                         .panel = k_interfaceIGM,
                                         .yes = restartMatch};

// ---- entering and leaving

void enterIGM(cGame& game) {
  // Screens with the kScreenNoMenu trait never open the menu.
  if (currentScreen(game).has(kScreenNoMenu)) return;
  // One menu at a time: a menu already open (or under a question it asked)
  // is not pushed again, and a full stack takes no menu.
  if (game.states.gameState == k_stateIGM || game.states.stackDepth >= k_stateStackSize) return;
  // The whole stack is searched because the menu may sit pushed under a question it opened, in
  // which case gameState alone would not show it.
  for (int32_t i = 0; i < game.states.stackDepth; ++i)
    if (game.states.stateStack[i] == k_stateIGM) return;
  // The skip hint and the ball view are stored and switched off while the menu is up, and exitIGM
  // restores both.
  game.inGameMenus.skipHint = game.turn.skipHintShown;
  game.turn.skipHintShown = 0;
  game.inGameMenus.ballView = game.ballView.open;
  game.ballView.open = 0;
  debugTrace("enterIGM stop sound");
  // exitIGM writes this id back into currentMusicId before resumeMusic, whatever the screens
  // opened from the menu left in it.
  game.inGameMenus.music = game.sound.currentMusicId;
  // The state is pushed, not set, so exitIGM's popState returns to the interrupted state, and
  // stateUnderMenu can read that state from the top of the stack.
  game.pushState(k_stateIGM);
  // inputGeneration is bumped on every entry and exit here and in the question menu.
  game.inGameMenus.inputGeneration += 1;
  pauseMusic(game);
  game.stopAllSounds();
  selectInterface(game, k_interfaceIGM);
}

// This undoes enterIGM in reverse: it restores the music id before resuming, pops the stack, and
// then restores the skip hint and the ball view.
void exitIGM(cGame& game) {
  game.interfaces.interfaceAnimations = 0;
  game.frontEnd.menusOverMatch = 0;
  game.turn.hudHidden = 0;
  game.table.panelRedraw = 1;
  game.sound.currentMusicId = game.inGameMenus.music;
  resumeMusic(game);
  game.popState();
  game.keys.lock(3);
  game.inGameMenus.inputGeneration += 1;
  if (game.inGameMenus.skipHint) game.turn.skipHintShown = 1;
  game.ballView.open = game.inGameMenus.ballView;
}

// ---- in-game menu (300)

void setUpIGM(cGame& game) {
  // This runs as the enter step of k_screenIGM each time the state becomes active, including a
  // return from the options or help screens.
  game.frontEnd.menusOverMatch = 1;
  captureTableBackground(game);
  selectInterface(game, k_interfaceIGM);
  resetInterfaceAnimation(game, false);
  initMenu(game, k_igmMenuItems, k_igmList, 5, true);
  setMenuCount(game, 5);
  // A decided frame is not started again.
  if (screenOf(game, stateUnderMenu(game)).has(kScreenFrameDecided))
    setMenuEntryFlags(game, k_textIGMRestart, k_menuEntryHidden);
  // The hidden count is 1 when restart is hidden. mapIGM reads it to lay out the touch rows.
  game.inGameMenus.invisibleOptions = countHiddenMenuEntries(game);
  debugTrace("\n _countInvisbleOptions : %d", game.inGameMenus.invisibleOptions);
  // The interface is drawn once into the back layer, if there is one.
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  game.interfaces.interfaceAnimations = 1;
  game.turn.hudHidden = 1;
  // With -1, no entry is highlighted until input moves the highlight or updateIGM sees a menu
  // request.
  game.menu.selection = -1;
}

void updateIGM(cGame& game) {
  // A menu request from the turn flow starts the highlight on the first entry.
  if (game.turn.menuRequest) {
    game.turn.menuRequest = 0;
    game.menu.selection = 0;
  }
  selectInterface(game, k_interfaceIGM);
  const int32_t id = updateMenu(game);
  updateMenuArrows(game, k_igmArrowUp, k_igmArrowDown, false);
  showMenuScrollArrows(game, k_igmArrowUp, k_igmArrowDown);
  // A negative id leaves the menu. The back key abandons the match at once without the quit
  // question, and any other negative id just closes the menu.
  if (id < 0) {
    if (game.keys.isPressed(k_keyBack)) {
      // The match is abandoned for the main menu.
      if (game.match.gameType == k_gameTypeTutorial) {
        game.tutorial.left = 1;
        saveSettings(game);
      }
      // The HUD flag is cleared here because exitIGM is not called on this path.
      game.turn.hudHidden = 0;
      game.frontEnd.menusOverMatch = 0;
      resumeMusic(game);
      game.setState(k_stateMainMenuLoading);
    } else {
      exitIGM(game);
    }
    return;
  }
  switch (id) {
    case k_textResume:
      exitIGM(game);
      break;
    case k_textCheatMenu:
      game.setInGameState(k_stateCheatMenu);
      break;
    case k_textQuitMatch:
      openQuestion(game, k_questionQuitMatch);
      // Resetting to -1 means no entry is highlighted when the question returns to this state.
      game.menu.selection = -1;
      break;
    case k_textIGMRestart:
      openQuestion(game, k_questionRestartMatch);
      game.menu.selection = -1;
      break;
    case k_textExit:
      // The shared exit question is copied so that it returns here.
      openQuestion(game, askedHere(k_questionExit));
      game.menu.selection = -1;
      break;
    case k_textOptionsHelp:
      game.setInGameState(k_stateHelpMenu);
      break;
    case k_textIGMOptions:
      game.setInGameState(k_stateOptions);
      break;
    default:
      break;
  }
}

// The background painted is the table that setUpIGM captured, with the panel, title and menu drawn
// over it. panelRedraw is set on every frame.
void paintIGM(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceIGM);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
  drawElementText(game, k_igmTitle, k_textIGMTitle);
  game.table.panelRedraw = 1;
  paintMenu(game);
}

// ---- cheat menu (310)

void enterCheatMenu(cGame& game) {
  // The cheat menu is built like the in-game menu but hides no entries.
  selectInterface(game, k_interfaceCheatMenu);
  resetInterfaceAnimation(game, false);
  initMenu(game, k_cheatMenuItems, k_cheatList, 4, true);
  setMenuCount(game, 5);
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
  }
  game.menu.selection = -1;
}

void updateCheatMenu(cGame& game) {
  selectInterface(game, k_interfaceCheatMenu);
  const int32_t id = updateMenu(game);
  updateMenuArrows(game, k_cheatArrowUp, k_cheatArrowDown, false);
  showMenuScrollArrows(game, k_cheatArrowUp, k_cheatArrowDown);
  // A cancel sets the state back to the in-game menu rather than popping, so the stack keeps the
  // menu's push. Positive ids apply a cheat, and zero does nothing.
  if (id < 0)
    game.setInGameState(k_stateIGM);
  else if (id > 0)
    applyCheat(game, id);
}

// Each cheat sets a notice index and restarts its life at k_cheatNoticeLife.
void applyCheat(cGame& game, int32_t id) {
  auto notice = [&game](int32_t n) {
    game.inGameMenus.cheatNotice = n;
    game.inGameMenus.cheatNoticeLife = k_cheatNoticeLife;
  };
  // Every achievement: the mask, a completion notice for each category that
  // was not complete before, the special rival open.
  auto allAchievements = [&game]() {
    // Percentages are refreshed before the copy, so before[] holds the values prior to unlocking.
    // For example, a category at 80 gets a completion notice, while one already at 100 does not.
    updateAchievementPercentages(game);
    int32_t before[k_achievementCategories];
    std::copy(std::begin(game.notices.percent), std::end(game.notices.percent), before);
    // The mask has the low k_achievementCount bits set. With a count of 5, it is (1 << 5) - 1 =
    // 31.
    markAchievementsUnlocked(game, (1u << k_achievementCount) - 1);
    updateAchievementPercentages(game);
    for (int32_t c = 0; c < k_achievementCategories; ++c)
      if (before[c] != 100) queueCompletionNotice(game, c);
    openSpecialRival(game);
    saveSettings(game);
  };
  switch (id) {
    case k_textCheatWin:
    case k_textCheatLose: {
      const bool win = id == k_textCheatWin;
      // The lose cheat does nothing in a challenge match.
      if (!win && game.match.gameType == k_gameTypeChallenge) return;
      // Each outcome sets one flag and clears the other, so win and lose are never both set.
      // Winner and current player are 0 for a win and 1 for a loss.
      game.rules.shotOutcome = win ? (game.rules.shotOutcome | ruleids::k_outWin) & ~ruleids::k_outLose
                                   : (game.rules.shotOutcome | ruleids::k_outLose) & ~ruleids::k_outWin;
      game.rules.winner = win ? 0 : 1;
      game.match.currentPlayer = win ? 0 : 1;
      notice(win ? 0 : 1);
      // The menu closes first, so the frame ends as a decided shot ends it.
      exitIGM(game);
      // A challenge continues from the after-shot state, and every other game type goes to frame
      // won.
      game.setInGameState(game.match.gameType == k_gameTypeChallenge ? k_stateAfterShot : k_stateFrameWon);
      break;
    }
    case k_textCheatCharacters:
      for (int32_t c = 0; c < k_characterCount; ++c) {
        makeCharacterAvailable(game, c);
        // Every character is made available, and all except the player's current character are
        // also marked as beaten rivals.
        if (c != game.career.progress.character) markRivalBeaten(game, c);
      }
      saveSettings(game);
      saveProgress(game);
      notice(2);
      game.setInGameState(k_stateIGM);
      break;
    case k_textCheatEverything:
      allAchievements();
      notice(4);
      // Locked challenges open; won and tried ones keep their state.
      openLockedChallenges(game);
      saveProgress(game);
      notice(3);
      game.setInGameState(k_stateIGM);
      break;
    case k_textCheatAchievements:
      allAchievements();
      notice(4);
      game.setInGameState(k_stateIGM);
      break;
    default:
      break;
  }
}

void paintCheatMenu(cGame& game, Graphics* g) {
  selectInterface(game, k_interfaceCheatMenu);
  game.resetClip(g);
  drawSavedBackground(game, g);
  paintInterface(game);
  drawElementText(game, k_cheatTitle, k_textCheatTitle);
  paintMenu(game);
  paintSoftKeys(game, k_textSoftBack, k_textSoftOk);
}

// ---- question menu (380)

void enterQuestionMenu(cGame& game, const Question& question, bool push) {
  // The snapshot holds the state, substate, music, game type, rule set, push mode and question.
  // backFromQuestionMenu restores all of these.
  captureTableBackground(game);
  game.inGameMenus.questionAsked = 0;
  game.inGameMenus.questionMenuSave.state = game.states.gameState;
  game.inGameMenus.questionMenuSave.subState = game.states.subState;
  game.inGameMenus.questionMenuSave.music = game.sound.currentMusicId;
  game.inGameMenus.questionMenuSave.gameType = game.match.gameType;
  game.inGameMenus.questionMenuSave.ruleSet = game.match.ruleSet;
  // The push flag tells backFromQuestionMenu whether to return by popping.
  game.inGameMenus.questionMenuSave.pushed = push ? 1 : 0;
  game.inGameMenus.questionMenuSave.question = question;
  if (push)
    game.pushState(k_stateQuestionMenu);
  else
    game.setInGameState(k_stateQuestionMenu);
  game.inGameMenus.inputGeneration += 1;
}

void backFromQuestionMenu(cGame& game) {
  game.interfaces.interfaceAnimations = 0;
  game.table.panelRedraw = 1;
  // Back where the question menu was opened, in its running step; a pushed
  // menu leaves the stack as it found it.
  game.resumeInGameState(game.inGameMenus.questionMenuSave.state, game.inGameMenus.questionMenuSave.subState,
                         game.inGameMenus.questionMenuSave.pushed != 0);
  // Music, game type and rule set are restored from the snapshot, whatever the question's screens
  // set them to.
  game.sound.currentMusicId = game.inGameMenus.questionMenuSave.music;
  game.match.gameType = game.inGameMenus.questionMenuSave.gameType;
  game.match.ruleSet = game.inGameMenus.questionMenuSave.ruleSet;
  game.inGameMenus.inputGeneration += 1;
}

// enterQuestionMenu clears the flag, so the first entry shows the panel. Entering again after
// updateQuestionMenu has asked the question returns to where the menu was opened.
void setUpQuestionMenu(cGame& game) {
  if (game.inGameMenus.questionAsked) {
    game.inGameMenus.questionAsked = 0;
    backFromQuestionMenu(game);
    return;
  }
  selectInterface(game, k_interfaceIGM);
  game.interfaces.interfaceAnimations = 1;
}

void updateQuestionMenu(cGame& game) {
  // The flag is set before handing off, so the next entry into this state goes back instead of
  // asking again.
  game.inGameMenus.questionAsked = 1;
  Question question = game.inGameMenus.questionMenuSave.question;
  // The panel is always forced to the in-game menu's, whatever the stored question names.
  question.panel = k_interfaceIGM;
  openQuestion(game, question);
}

// These let other code check or reset the asked flag without reaching into inGameMenus.
bool isQuestionMenuAsked(const cGame& game) { return game.inGameMenus.questionAsked != 0; }
void clearQuestionMenuAsked(cGame& game) { game.inGameMenus.questionAsked = 0; }

// Only the captured table is drawn, and the yes/no screen paints the question itself.
void paintQuestionMenu(cGame& game, Graphics* g) {
  game.resetClip(g);
  drawSavedBackground(game, g);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

// Rows are 24 high and start at y = 118 + 40n, where n counts the rows actually placed, while
// values keep the entry index. With nothing hidden, selections 0 to 4 sit at y 118, 158, 198, 238
// and 278. With one hidden, selection 1 has no row and selections 0, 2, 3 and 4 sit at 118, 158,
// 198 and 238.
void mapIGM(cGame& g) {
  Rect rows[5];
  int32_t values[5];
  int32_t n = 0;
  for (int32_t selection = 0; selection < 5; ++selection) {
    // With one hidden option the second entry takes no row.
    if (g.inGameMenus.invisibleOptions == 1 && selection == 1) continue;
    rows[n] = row(118 + 40 * n, 24);
    values[n] = selection;
    ++n;
  }
  rowsDown(g, rows, values, n, -1, false);
  rightSoftHighlight(g);
  // Releasing over any row presses the left soft key.
  if (rowsUp(g, rows, n) >= 0) press(g, k_touchKeyLeftSoft);
}

}  // namespace

// The menu's leave step keeps the table as the menu left it for the screen
// that comes back.
extern const cGameScreen k_screenIGM = {.state = k_stateIGM,
                                        .update = updateIGM,
                                        .paint = paintIGM,
                                        .mapTouch = mapIGM,
                                        .enter = setUpIGM,
                                        .leave = captureTableBackground,
                                        .traits = kScreenKeepsNotice};
// The cheat menu has no touch buttons.
extern const cGameScreen k_screenCheatMenu = {.state = k_stateCheatMenu,
                                              .update = updateCheatMenu,
                                              .paint = paintCheatMenu,
                                              .mapTouch = mapNoButtons,
                                              .enter = enterCheatMenu};
// When this screen resumes, it is treated as a no answer.
extern const cGameScreen k_screenQuestionMenu = {.state = k_stateQuestionMenu,
                                                 .update = updateQuestionMenu,
                                                 .paint = paintQuestionMenu,
                                                 .mapTouch = mapNoButtons,
                                                 .enter = setUpQuestionMenu,
                                                 .traits = kScreenCoversTable,
                                                 .resume = ScreenResume::AnswerNo};

// This variant sets the state instead of pushing, so the return goes through resumeInGameState
// without a pop.
void goToQuestionMenu(cGame& game, const Question& question) { enterQuestionMenu(game, question, false); }
// This returns the top of the stack, or -1 when the stack is empty. Inside the in-game menu, it is
// the state the menu was pushed over.
int32_t stateUnderMenu(const cGame& game) {
  return game.states.stackDepth > 0 ? game.states.stateStack[game.states.stackDepth - 1] : -1;
}
