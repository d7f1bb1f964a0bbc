#include "game/Korvane/cGame/cGameScreens.h"

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGameInterfaces/Achievements.h"
#include "game/Korvane/cGameInterfaces/Help.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGameInterfaces/MainMenu.h"
#include "game/Korvane/cGameInterfaces/MatchResult.h"
#include "game/Korvane/cGameInterfaces/MatchSetupScreens.h"
#include "game/Korvane/cGameInterfaces/Pub.h"
#include "game/Korvane/cGameInterfaces/Question.h"
#include "game/Korvane/cGameInterfaces/Shop.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"

const cGameScreen* cGameScreenTable::find(int32_t state) const {
  for (int32_t i = 0; i < count; ++i)
    if (rows[i]->state == state) return rows[i];
  return nullptr;
}

const cGameScreen* findScreen(const cGameScreenTable* frontEnd, const cGameScreenTable* inGame, int32_t state) {
  const cGameScreen* row = frontEnd ? frontEnd->find(state) : nullptr;
  return row ? row : inGame ? inGame->find(state) : nullptr;
}

// The rows, by state (k_screenX is the row of k_stateX), each defined in its
// screen's file under game/Korvane/cGameInterfaces/.
// Start-up and loading: Loading.cpp, cGamePelloranLogo.cpp, SoundQuestion.cpp, Title.cpp.
extern const cGameScreen k_screenLogo, k_screenMainMenuLoading, k_screenGameLoading, k_screenFirstRunQuestion,
    k_screenTitle;
// MainMenu.cpp, Question.cpp, Options.cpp.
extern const cGameScreen k_screenMainMenu, k_screenQuestion, k_screenOptions;
// Achievements.cpp.
extern const cGameScreen k_screenAchievementMenu, k_screenAchievementList;
// Match set-up: MatchSetupScreens.cpp.
extern const cGameScreen k_screenRulesChoice, k_screenCharacterSelect, k_screenPlayerChoice, k_screenTableChoice,
    k_screenStakeChoice, k_screenVersus;
// Career hub: Pub.cpp.
extern const cGameScreen k_screenCareerCharacterSelect, k_screenCareerIntro, k_screenPub;
// Help and about: Help.cpp.
extern const cGameScreen k_screenHelpMenu, k_screenTutorialChoice, k_screenHelpText, k_screenAbout;
// The shop: Shop.cpp.
extern const cGameScreen k_screenShop, k_screenItemBought, k_screenShopExplanation;
// Career progress: Unlocks.cpp.
extern const cGameScreen k_screenChallengeUnlocked, k_screenCharacterUnlocked, k_screenCareerComplete;
// Tournaments: Tournament.cpp, TournamentBracket.cpp.
extern const cGameScreen k_screenTournamentMenu, k_screenTournamentFieldChoice, k_screenTournamentCharacterSelect,
    k_screenTournamentFieldConfirm, k_screenTournamentStage, k_screenTournamentPrize;
// Challenges: Challenges.cpp.
extern const cGameScreen k_screenChallengeMenu, k_screenChallengeList;
// Match start over the table: MatchStart.cpp.
extern const cGameScreen k_screenBet, k_screenCoinToss, k_screenBreakChoice;
// Over a match and after it: InGameMenu.cpp, AfterMatchMenus.cpp, MatchResult.cpp.
extern const cGameScreen k_screenIGM, k_screenCheatMenu, k_screenQuestionMenu, k_screenInGameQuestion,
    k_screenPostMatchMenu, k_screenContinue, k_screenGameOver;
// The match's own states, in the files of game/Korvane/cGameInterfaces/.
// NewMatch.cpp: the new match, its notices, the start dispatch, the opponent's greeting.
extern const cGameScreen k_screenMatchInit, k_screenMatchNotices, k_screenStartDispatch, k_screenOpponentIntro;
// BallInHand.cpp: the human's and the computer's ball in hand.
extern const cGameScreen k_screenHumanBallInHandStart, k_screenBallInHand, k_screenComputerBallInHand;
// Aiming.cpp, SpinSelector.cpp, ShotPower.cpp (the gauge and the stroke), ComputerShot.cpp.
extern const cGameScreen k_screenAim, k_screenSpinSelector, k_screenShotPower, k_screenStroke, k_screenComputerShot;
// BallsMoving.cpp; AfterShot.cpp (the lag, the UK break choice, the push-out).
extern const cGameScreen k_screenBallsMoving, k_screenAfterShot;
// FrameEnd.cpp: the frame won and the rival's result lines.
extern const cGameScreen k_screenFrameWon, k_screenResultLines;
// MatchMessages.cpp: the message box and the lesson's and challenge's openings and end.
extern const cGameScreen k_screenMessageBox, k_screenTutorialLessonIntro, k_screenChallengeIntro,
    k_screenTutorialFinished;

namespace {
// The start-up's own rows (states 0 and 5): they run before any screen, in
// whatever tables the game was given.
const cGameScreen* const kStart[] = {&k_screenStart, &k_screenLoadInit};
const cGameScreenTable kStartScreens = {kStart, static_cast<int32_t>(sizeof kStart / sizeof kStart[0])};

// clang-format off
const cGameScreen* const kFrontEnd[] = {
    &k_screenLogo, &k_screenMainMenuLoading, &k_screenGameLoading, &k_screenFirstRunQuestion, &k_screenTitle,
    &k_screenMainMenu, &k_screenQuestion, &k_screenOptions, &k_screenAchievementMenu, &k_screenAchievementList,
    // Match set-up.
    &k_screenRulesChoice, &k_screenCharacterSelect, &k_screenPlayerChoice, &k_screenTableChoice,
    &k_screenStakeChoice, &k_screenVersus,
    // Career hub.
    &k_screenCareerCharacterSelect, &k_screenCareerIntro, &k_screenPub,
    // Help and about.
    &k_screenHelpMenu, &k_screenTutorialChoice, &k_screenHelpText, &k_screenAbout,
    // The shop.
    &k_screenShop, &k_screenItemBought, &k_screenShopExplanation,
    // Career progress (340 and 350 also open over a match).
    &k_screenChallengeUnlocked, &k_screenCharacterUnlocked, &k_screenCareerComplete,
    // Tournaments.
    &k_screenTournamentMenu, &k_screenTournamentFieldChoice, &k_screenTournamentCharacterSelect,
    &k_screenTournamentFieldConfirm, &k_screenTournamentStage, &k_screenTournamentPrize,
    // Challenges.
    &k_screenChallengeMenu, &k_screenChallengeList,
};
// clang-format on
// clang-format off
const cGameScreen* const kInGame[] = {
    // The match itself (no state) runs the in-game update alone.
    &k_screenNone,
    // Over a paused match: set-up in the entry step, then running.
    &k_screenQuestion, &k_screenOptions,
    // Match start, over the table.
    &k_screenBet, &k_screenCoinToss, &k_screenBreakChoice,
    // Help and about.
    &k_screenHelpMenu, &k_screenHelpText,
    // In-game menus and the end of a match.
    &k_screenIGM, &k_screenCheatMenu, &k_screenQuestionMenu, &k_screenInGameQuestion, &k_screenPostMatchMenu,
    &k_screenContinue, &k_screenGameOver,
    // The rule sets' help, from the help menu of a paused match.
    &k_screenRulesChoice,
};
// clang-format on
// The match's own states, in the order a match runs them.
// clang-format off
const cGameScreen* const kMatch[] = {
    // The start of a match.
    &k_screenMatchInit, &k_screenMatchNotices, &k_screenStartDispatch, &k_screenOpponentIntro,
    &k_screenTutorialLessonIntro, &k_screenChallengeIntro,
    // A turn.
    &k_screenHumanBallInHandStart, &k_screenBallInHand, &k_screenComputerBallInHand, &k_screenAim,
    &k_screenSpinSelector, &k_screenShotPower, &k_screenComputerShot, &k_screenStroke, &k_screenBallsMoving,
    &k_screenAfterShot,
    // Boxes pushed over a turn.
    &k_screenMessageBox,
    // The end of a frame.
    &k_screenFrameWon, &k_screenResultLines, &k_screenTutorialFinished,
};
// clang-format on
}  // namespace

const cGameScreen k_screenNone = {k_stateNone, nullptr, nullptr};

const cGameScreenTable k_frontEndScreens = {kFrontEnd, static_cast<int32_t>(sizeof kFrontEnd / sizeof kFrontEnd[0])};
const cGameScreenTable k_inGameScreens = {kInGame, static_cast<int32_t>(sizeof kInGame / sizeof kInGame[0])};
const cGameScreenTable k_matchScreens = {kMatch, static_cast<int32_t>(sizeof kMatch / sizeof kMatch[0])};

const cGameScreen& screenOf(const cGame& game, int32_t state) {
  const cGameScreen* row = findScreen(game.frontEndScreens, game.inGameScreens, state);
  if (!row) row = k_matchScreens.find(state);
  return row ? *row : k_screenNone;
}

const cGameScreen& currentScreen(const cGame& game) { return screenOf(game, game.states.gameState); }

const cGameScreen* frontEndScreen(const cGame& game, int32_t state) {
  const cGameScreen* row = kStartScreens.find(state);
  return row ? row : game.frontEndScreens ? game.frontEndScreens->find(state) : nullptr;
}

const cGameScreen* screenOverMatch(const cGame& game, int32_t state) {
  const cGameScreen* row = game.inGameScreens ? game.inGameScreens->find(state) : nullptr;
  if (row || !game.frontEndScreens) return row;
  row = game.frontEndScreens->find(state);
  return row && row->has(kScreenOverMatch) ? row : nullptr;
}

const cGameScreen* matchScreen(const cGame& game, int32_t state) {
  const cGameScreen* row = screenOverMatch(game, state);
  return row ? row : k_matchScreens.find(state);
}

// The screens' own records, made and freed with the game.
struct cGame::ScreenRecords {
  MainMenuScreen mainMenu;
  QuestionScreen question;
  ShopScreen shop;
  HelpScreens help;
  AchievementScreens achievementScreens;
  MatchSetupScreens setup;
  PubScreen pub;
  TournamentScreens tournaments;
  InGameMenus inGameMenus;
  MatchResultScreens matchResult;
};

cGame::MadeScreenRecords cGame::makeScreenRecords() {
  ScreenRecords* r = new ScreenRecords();
  return {r,        r->mainMenu, r->question,    r->shop,        r->help,       r->achievementScreens,
          r->setup, r->pub,      r->tournaments, r->inGameMenus, r->matchResult};
}

void cGame::FreeScreenRecords::operator()(ScreenRecords* owned) const { delete owned; }
