// The game's states, by name.
#pragma once

#include <cstdint>

// The StateMachine's starting gameState, held until the first setState; it lies outside the match
// range, so isMatchState(-1) is false.
constexpr int32_t k_stateNone = -1;
// Front-end states, all below 500: setState enters them with inGame cleared, and
// updateCurrentState runs their rows' set-up and update.
constexpr int32_t k_stateStart = 0;
constexpr int32_t k_stateLoadInit = 5;
constexpr int32_t k_stateLogo = 10;
constexpr int32_t k_stateMainMenuLoading = 20;
constexpr int32_t k_stateFirstRunQuestion = 30;
constexpr int32_t k_stateTitle = 40;
constexpr int32_t k_stateMainMenu = 50;
constexpr int32_t k_stateQuestion = 60;
constexpr int32_t k_stateOptions = 70;
constexpr int32_t k_stateRulesChoice = 80;
constexpr int32_t k_stateCharacterSelect = 90;
constexpr int32_t k_statePlayerChoice = 100;
constexpr int32_t k_statePub = 110;
constexpr int32_t k_stateHelpMenu = 120;
constexpr int32_t k_stateTutorialChoice = 130;
constexpr int32_t k_stateTournamentMenu = 140;
constexpr int32_t k_stateCareerCharacterSelect = 150;
constexpr int32_t k_stateCareerIntro = 160;
constexpr int32_t k_stateChallengeMenu = 170;
constexpr int32_t k_stateChallengeList = 180;
constexpr int32_t k_stateTournamentCharacterSelect = 190;
constexpr int32_t k_stateTournamentStage = 200;
constexpr int32_t k_stateVersus = 210;
constexpr int32_t k_stateTableChoice = 220;
constexpr int32_t k_stateStakeChoice = 230;
constexpr int32_t k_stateHelpText = 240;
constexpr int32_t k_stateAchievementMenu = 250;
constexpr int32_t k_stateAchievementList = 260;
constexpr int32_t k_stateShop = 270;
constexpr int32_t k_stateGameOver = 280;
constexpr int32_t k_stateAbout = 290;
constexpr int32_t k_stateIGM = 300;
constexpr int32_t k_stateCheatMenu = 310;
constexpr int32_t k_stateInGameQuestion = 320;
constexpr int32_t k_stateItemBought = 330;
constexpr int32_t k_stateChallengeUnlocked = 340;
constexpr int32_t k_stateCharacterUnlocked = 350;
constexpr int32_t k_statePostMatchMenu = 360;
constexpr int32_t k_stateGameLoading = 370;
constexpr int32_t k_stateQuestionMenu = 380;
constexpr int32_t k_stateTournamentPrize = 390;
constexpr int32_t k_stateContinue = 400;
constexpr int32_t k_stateTournamentFieldChoice = 410;
constexpr int32_t k_stateTournamentFieldConfirm = 420;
constexpr int32_t k_stateShopExplanation = 430;
constexpr int32_t k_stateCareerComplete = 440;

// In-game states (run by the in-game update).
constexpr int32_t k_stateMatchInit = 500;
// The in-game states need not keep to steps of ten (505, 506); changeInGameState enters them and
// updateInGame runs them.
constexpr int32_t k_stateOpponentIntro = 505;
constexpr int32_t k_stateResultLines = 506;
constexpr int32_t k_stateBallInHand = 510;
constexpr int32_t k_stateAim = 520;
constexpr int32_t k_stateShotPower = 530;
constexpr int32_t k_stateStroke = 540;
constexpr int32_t k_stateBallsMoving = 550;
constexpr int32_t k_stateAfterShot = 560;
constexpr int32_t k_stateFrameWon = 580;
constexpr int32_t k_stateHumanBallInHandStart = 590;
constexpr int32_t k_stateComputerBallInHand = 600;
constexpr int32_t k_stateComputerShot = 610;
constexpr int32_t k_stateSpinSelector = 620;
constexpr int32_t k_stateMessageBox = 630;
constexpr int32_t k_stateMatchNotices = 640;
constexpr int32_t k_stateStartDispatch = 650;
// The betting, coin toss, break choice, tutorial and challenge states from 700 to 820 lie inside
// the match range as well, so isMatchState holds for them too.
constexpr int32_t k_stateBet = 700;
constexpr int32_t k_stateCoinToss = 710;
constexpr int32_t k_stateBreakChoice = 720;
constexpr int32_t k_stateTutorialLessonIntro = 800;
constexpr int32_t k_stateChallengeIntro = 810;
constexpr int32_t k_stateTutorialFinished = 820;

// The in-game states' range: the states the in-game update runs for a match.
constexpr int32_t k_stateMatchFirst = 500;
// Values from 821 to 899 name no state yet still count as match states.
constexpr int32_t k_stateMatchLast = 899;
// Both ends are included: 500 and 899 give true, 499 and 900 give false, and every front-end state
// above, the highest being 440, gives false.
constexpr bool isMatchState(int32_t state) { return state >= k_stateMatchFirst && state <= k_stateMatchLast; }
