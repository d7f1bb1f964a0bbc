// The sound question, title, main menu, options and the yes/no question.
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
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
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGameInterfaces/InGameMenu.h"
#include "game/Korvane/cGameInterfaces/MainMenu.h"
#include "game/Korvane/cGameInterfaces/Options.h"
#include "game/Korvane/cGameInterfaces/Question.h"
#include "game/Korvane/cGameInterfaces/Shop.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/screens/FrontEndFixture.h"

namespace {

// The question each asker asks with an action code, as the table of
// answers below names them, with the texts and the panel the cases use;
// 4 and 12 no asker uses (a question without answers).
Question askedWith(int32_t action, int32_t returnState, int32_t panel) {
  // Stays null for any action the switch does not list, such as 4 and 12, so those cases start
  // from a default-built Question.
  const Question* asked = nullptr;
  // Maps each action code to the stored question constant that carries that same code in its own
  // action field.
  switch (action) {
    case 0:
      asked = &k_questionExit;
      break;
    case 1:
      asked = &k_questionResetAll;
      break;
    case 2:
      asked = &k_questionQuitMatch;
      break;
    case 3:
      asked = &k_questionRestartMatch;
      break;
    case 5:
      asked = &k_questionBuyItem;
      break;
    case 6:
      asked = &k_questionTutorialOffer;
      break;
    case 7:
      asked = &k_questionEquipItem;
      break;
    case 8:
      asked = &k_questionChallengeDemo;
      break;
    case 9:
      asked = &k_questionPushOutOffer;
      break;
    case 10:
      asked = &k_questionPushOutPlay;
      break;
    case 11:
      asked = &k_questionSkipShots;
      break;
    case 14:
      asked = &k_questionQuitTournament;
      break;
    default:
      break;
  }
  // Copies the constant, so the edits below change only the returned question and never the shared
  // constant.
  Question q = asked ? *asked : Question{};
  // Checks the switch against the constants: a constant whose action differs from the code it was
  // filed under fails here, and the streamed code names the row.
  EXPECT_TRUE(!asked || q.action == action) << action;
  // Both texts are forced to id 1 through the chained assignment, so the cases depend only on the
  // action, return state and panel passed in.
  q.title = q.body = 1;
  q.returnState = returnState;
  // Set again so the default-built question for 4 and 12 still carries the code it was asked with.
  q.action = action;
  q.panel = panel;
  return q;
}

// Adds to the front-end fixture a way to leave the main menu by choosing one of its entries.
class FrontEnd : public FrontEndTest {
 protected:
  // Chooses a main-menu entry and runs frames until the slide has ended.
  void mainMenuChoose(uint32_t textId) {
    // Set before the choice so the frames run below start from no running interface animation and
    // a frame time of 100.
    game->interfaces.interfaceAnimations = 0;
    game->frame.frameTime = 100;
    choose(textId);
    // Stops on the first frame that leaves the main menu, at most 40 frames; if the state never
    // changes it stays main menu and the caller's state check reports it.
    for (int i = 0; i < 40 && game->getState() == k_stateMainMenu; ++i) frame();
  }
};

TEST_F(FrontEnd, SoundQuestionAnswerIsKeptForTheRunAndShownInTheOptions) {
  struct Case {
    uint32_t answer;
    uint8_t sound;
    uint32_t shown;
  };
  // Two runs: "no" must leave sound at 0 and show the option as off, "yes" must set it to 1 and
  // show it as on.
  for (const Case& c : {Case{k_textNo, 0, k_textOff}, Case{k_textYes, 1, k_textOn}}) {
    start(k_stateFirstRunQuestion);
    // Entering the question itself records that it was asked.
    EXPECT_EQ(game->loading.soundQuestionAsked, 1);
    // The question opens with no entry selected.
    EXPECT_EQ(getMenuSelection(*game), -1);
    frame({kBack});  // no way back
    EXPECT_EQ(game->getState(), k_stateFirstRunQuestion);
    choose(c.answer);
    EXPECT_EQ(game->getState(), k_stateTitle);
    // The answer is applied at once, before the options are ever opened.
    EXPECT_EQ(game->sound.enabled, c.sound);
    start(k_stateOptions);
    // The flags hold 2 in the low bits and the shown text id from bit 16 up; after "no" the
    // expected value is 2 | k_textOff << 16.
    EXPECT_EQ(getMenuEntryFlags(*game, k_textOptionSound), 2u | c.shown << 16) << c.answer;
  }
}

TEST_F(FrontEnd, TitleGoesOnForSelectUnlessBackOrKey22) {
  struct Case {
    std::vector<int> keys;
    int32_t state;
  };
  // clang-format off
  const Case cases[] = {{{kDismiss}, k_stateMainMenu}, {{kSelect}, k_stateMainMenu}, {{kLeftSoft}, k_stateMainMenu},
                        {{kDismiss, kBack}, k_stateTitle}, {{kDismiss, 22}, k_stateTitle}, {{kBack}, k_stateTitle}};
  // clang-format on
  for (const Case& c : cases) {
    start(k_stateTitle);
    // One empty frame first, so the title is fully entered before any key is looked at.
    frame({});
    game->keys.lock(0);
    press(c.keys);
    // A single direct update rather than a whole frame, so the pressed keys are judged exactly
    // once.
    game->updateCurrentState();
    EXPECT_EQ(game->getState(), c.state) << c.keys.size();
  }
}

TEST_F(FrontEnd, OptionsSoundOnRestartsTheMusicOutsideAMatchAndClicksOverOne) {
  for (const bool overMatch : {false, true}) {
    // Set before start, so the options screen is built for the case under test.
    game->frontEnd.menusOverMatch = overMatch;
    start(k_stateOptions);
    game->sound.enabled = 0;
    // Drains any sound already queued, so the next takeSound shows only what the toggle played.
    takeSound();
    choose(k_textOptionSound);
    EXPECT_EQ(game->sound.enabled, 1);
    // Outside a match, turning sound on restarts the title music; over a match it only plays a
    // click.
    EXPECT_EQ(takeSound(), overMatch ? k_soundBreakHard : k_musicTitle) << overMatch;
    EXPECT_EQ(getMenuEntryFlags(*game, k_textOptionSound), 2u | k_textOn << 16);
    choose(k_textOptionSound);
    EXPECT_EQ(game->sound.enabled, 0);
    // Turning sound off plays nothing, which takeSound reports as -1.
    EXPECT_EQ(takeSound(), -1);
  }
}

TEST_F(FrontEnd, OptionTogglesWriteSettingsBytesOneAndTwo) {
  start(k_stateOptions);
  // The starting values are kept, so the expectations hold whichever way the settings began.
  const uint8_t guide = game->career.aimGuideOn, skipComputerShots = game->career.skipComputerShots;
  choose(k_textOptionAimingGuide);
  // Byte 1 of the saved settings follows the aiming guide: if the guide started on, one toggle
  // writes 0.
  EXPECT_EQ(savedByte(1), guide ? 0 : 1);
  EXPECT_EQ(getMenuEntryFlags(*game, k_textOptionAimingGuide), 2u | (guide ? k_textOff : k_textOn) << 16);
  choose(k_textOptionSkipShots);
  EXPECT_EQ(savedByte(2), skipComputerShots ? 0 : 1);
  // A second toggle of each option must write both bytes back to their starting values.
  choose(k_textOptionAimingGuide);
  choose(k_textOptionSkipShots);
  EXPECT_EQ(savedByte(1), guide);
  EXPECT_EQ(savedByte(2), skipComputerShots);
}

TEST_F(FrontEnd, ResetQuestionAnswersReturnToTheOptions) {
  struct Case {
    int key;  // select on yes or no, or back
    uint32_t entry;
    bool reset;
  };
  for (const Case& c : {Case{kSelect, k_textYes, true}, Case{kSelect, k_textNo, false}, Case{kBack, 0, false}}) {
    start(k_stateOptions);
    // The guide is turned off, money set to 123 and both saved, so a reset shows up as the guide
    // back on, byte 1 at 1 and different money.
    setAimGuide(*game, false);
    setCareerMoney(*game, 123);
    saveSettings(*game);
    choose(k_textResetAll);
    ASSERT_EQ(game->getState(), k_stateQuestion);
    EXPECT_EQ(getMenuSelection(*game), 1) << "opens on no";
    // The back case has entry 0 and presses back on whatever is selected.
    if (c.entry) selectMenuEntryById(*game, c.entry);
    frame({c.key});
    EXPECT_EQ(game->getState(), k_stateOptions);
    EXPECT_EQ(game->career.aimGuideOn, c.reset ? 1 : 0);
    EXPECT_EQ(savedByte(1), c.reset ? 1 : 0);
    // Only "yes" may change the money; "no" and back must keep 123.
    EXPECT_EQ(game->career.progress.money != 123u, c.reset);
  }
}

TEST_F(FrontEnd, OverAPausedMatchOptionsHideResetAndGoBackToTheInGameMenu) {
  // A paused match is faked: in game, one stacked state, the in-game menu as the game state, and
  // options entered through the in-game path.
  game->frontEnd.menusOverMatch = 1;
  game->states.inGame = 1;
  game->states.stackDepth = 1;
  game->states.gameState = k_stateIGM;
  game->setInGameState(k_stateOptions);
  EXPECT_EQ(game->states.subState, k_subStateInGameUpdate);
  // Over a match the reset entry carries flag 1 and is left out of the four rows; outside a match
  // its flag is 0.
  EXPECT_EQ(getMenuEntryFlags(*game, k_textResetAll), 1u);
  auto shown = [this](int32_t element) {
    const int16_t* e = getInterfaceElement(*game, k_interfaceOptions, element);
    // An element counts as shown only if it exists and its sprite-visible parameter word is
    // nonzero.
    return e && e[interfaceformat::kWordParams + interfaceformat::kSpriteVisible] != 0;
  };
  auto fifthButtonShown = [&shown] { return shown(k_optionsFifthRowButton); };
  auto arrowsShown = [&shown] { return shown(k_optionsArrowUp) || shown(k_optionsArrowDown); };
  EXPECT_FALSE(fifthButtonShown()) << "four rows: no empty fifth button";
  EXPECT_FALSE(arrowsShown()) << "nothing to scroll to";
  // The right soft key leaves the options for the in-game menu and leaves the match's stack as it
  // was.
  frame({kRightSoft});
  EXPECT_EQ(game->getState(), k_stateIGM);
  EXPECT_EQ(game->states.inGame, 1);
  EXPECT_EQ(game->states.stackDepth, 1) << "the paused match's stack stays";
  // Outside a match: the main menu.
  game->frontEnd.menusOverMatch = 0;
  // A normal start, not the in-game path, so the options are built as the front end shows them.
  start(k_stateOptions);
  EXPECT_EQ(getMenuEntryFlags(*game, k_textResetAll), 0u);
  EXPECT_TRUE(fifthButtonShown());
  // With the reset entry listed there are five rows, so the fifth button and both scroll arrows
  // are shown.
  EXPECT_TRUE(shown(k_optionsArrowUp) && shown(k_optionsArrowDown));
  frame({kBack});
  EXPECT_EQ(game->getState(), k_stateMainMenu);
}

TEST_F(FrontEnd, MainMenuEntriesLeadToTheirScreens) {
  struct Case {
    uint32_t entry;
    uint8_t careerStarted;
    int32_t state, gameType;
  };
  const Case cases[] = {
      {k_textQuickMatch, 0, k_stateRulesChoice, k_gameTypeQuickMatch},
      {k_textCareer, 0, k_stateCareerCharacterSelect, k_gameTypeNone},
      {k_textCareer, 1, k_statePub, k_gameTypeNone},
      {k_textSingleMatch, 0, k_stateRulesChoice, k_gameTypeSingleMatch},
      {k_textOptions, 0, k_stateOptions, k_gameTypeNone},
      {k_textHelp, 0, k_stateHelpMenu, k_gameTypeNone},
      {k_textAbout, 0, k_stateAbout, k_gameTypeNone},
      {k_textExit, 0, k_stateQuestion, k_gameTypeNone},
  };
  for (const Case& c : cases) {
    // Whether the career has started decides where the career entry leads: character select if
    // not, the pub if so.
    careerSetUp(*game).progress.started = c.careerStarted;
    // Set to career before start, so the check below shows that entering the main menu clears the
    // game type to none.
    game->match.gameType = k_gameTypeCareer;
    start(k_stateMainMenu);
    EXPECT_EQ(game->match.gameType, k_gameTypeNone);
    mainMenuChoose(c.entry);
    EXPECT_EQ(game->getState(), c.state) << c.entry;
    // Only quick match and single match set a game type; every other entry leaves it none.
    EXPECT_EQ(game->match.gameType, c.gameType) << c.entry;
  }
  // The exit question: title 37, body 1, on the no entry.
  EXPECT_EQ(game->question.title, k_textExit);
  // The table's last case is exit, so these checks read the question that entry opened.
  EXPECT_EQ(game->question.body, k_textQuestionBody);
  EXPECT_EQ(game->question.returnState, k_stateMainMenu);
  EXPECT_EQ(game->question.action, 0);
  EXPECT_EQ(game->question.panel, k_interfaceMainMenu);
  // The question's state is already set up within the same frame as the choice, not one frame
  // later.
  EXPECT_EQ(game->states.subState, k_subStateUpdate) << "set up in the frame that asked";
  EXPECT_EQ(getMenuSelection(*game), 1);
}

// Question actions: where yes, no and back lead, in game or not, and what
// they change.
TEST_F(FrontEnd, QuestionActionTable) {
  // Back is a third answer, since for several actions it goes somewhere other than "no".
  enum Answer { kYesAnswer, kNoAnswer, kBackAnswer };
  struct Case {
    int32_t action;
    Answer answer;
    bool inGame;
    int32_t state;
    int32_t inGameAfter;
  };
  // Each row gives the action, the answer, whether a match lies under the menus, the expected
  // state and the in-game flag afterwards.
  const Case cases[] = {
      {0, kNoAnswer, false, k_stateMainMenu, 0},
      {0, kBackAnswer, false, k_stateMainMenu, 0},
      {0, kNoAnswer, true, k_stateIGM, 1},
      {1, kYesAnswer, false, k_stateOptions, 0},
      {2, kYesAnswer, true, k_stateMainMenuLoading, 0},
      {2, kNoAnswer, true, k_stateIGM, 1},
      {3, kYesAnswer, true, k_stateMatchInit, 1},
      {3, kBackAnswer, true, k_stateIGM, 1},
      {5, kYesAnswer, false, k_stateItemBought, 0},
      {5, kNoAnswer, false, k_stateShop, 0},
      {6, kYesAnswer, true, k_stateMatchInit, 1},
      {6, kNoAnswer, true, k_stateContinue, 1},
      {6, kBackAnswer, true, k_stateIGM, 1},  // the in-game menu over the question
      {7, kYesAnswer, false, k_stateShop, 0},
      {8, kYesAnswer, true, k_stateMatchInit, 1},
      {8, kNoAnswer, true, k_stateInGameQuestion, 1},
      {8, kBackAnswer, true, k_stateIGM, 1},  // the in-game menu over the question
      {9, kYesAnswer, true, k_stateBallsMoving, 1},
      {9, kNoAnswer, true, k_stateBallsMoving, 1},
      {9, kBackAnswer, true, k_stateIGM, 1},  // the in-game menu over the question
      {10, kYesAnswer, true, k_stateBallsMoving, 1},
      {10, kNoAnswer, true, k_stateBallsMoving, 1},
      {10, kBackAnswer, true, k_stateIGM, 1},  // the in-game menu over the question
      {11, kYesAnswer, true, k_stateAfterShot, 1},
      {11, kNoAnswer, true, k_stateAfterShot, 1},
      {11, kBackAnswer, true, k_stateIGM, 1},  // the in-game menu over the question
      {14, kYesAnswer, false, k_stateTournamentMenu, 0},
      {14, kNoAnswer, false, k_stateTournamentStage, 0},
      {14, kBackAnswer, false, k_stateTournamentStage, 0},
      {14, kBackAnswer, true, k_stateIGM, 1},
      {4, kYesAnswer, false, k_stateShop, 0},  // unknown: back where it came from
      {12, kYesAnswer, true, k_stateIGM, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " answer " << c.answer << " in game " << c.inGame);
    // The fixture's game persists from row to row, so every field a row can change is reset here
    // first.
    game->frontEnd.menusOverMatch = c.inGame;
    game->question.pendingAction = -1;
    game->tournaments.bracketResumes = 0;
    game->rules = RuleState();
    // Both push-out flags start at 1, so the rows for actions 9 and 10 can see them cleared.
    game->rules.pushOutAvailable = game->rules.pushOutAnswered = 1;
    game->match.currentPlayer = 0;
    // Skipping is set to the opposite of the answer, so for action 11 every answer visibly changes
    // it: "yes" takes it from 0 to 1, "no" from 1 to 0.
    setSkipComputerShots(*game, c.answer != kYesAnswer);
    game->match.gameType = k_gameTypeSingleMatch;
    // Actions 4, 5 and 7 are asked from the shop, and the rest from the main menu.
    int32_t returnState = c.action == 5 || c.action == 7 || c.action == 4 ? k_stateShop : k_stateMainMenu;
    if (c.inGame) {
      // A match with the balls moving under the menu.
      start(k_stateMainMenu);
      // Builds a match with the balls moving under the menus: that state pushed at depth 1 and the
      // in-game menu as the game state.
      game->setInGameState(k_stateBallsMoving);
      game->states.stateStack[0] = k_stateBallsMoving;
      game->states.stackDepth = 1;
      game->states.gameState = k_stateIGM;
      returnState = k_stateIGM;
      // In a match the question returns to the in-game menu, except for action 6, which returns to
      // continue, and action 11, which returns to after-shot.
      if (c.action == 6) returnState = k_stateContinue;
      if (c.action == 11) returnState = k_stateAfterShot;
    } else {
      start(returnState);
    }
    // The question is opened with panel 9 and -1 as the last argument.
    openQuestion(*game, askedWith(c.action, returnState, 9), -1);
    ASSERT_EQ(game->getState(), k_stateQuestion);
    EXPECT_EQ(game->states.inGame, c.inGame ? 1 : 0);
    if (c.answer == kBackAnswer) {
      frame({kBack});
    } else {
      choose(c.answer == kYesAnswer ? k_textYes : k_textNo);
    }
    if (c.state == k_stateMatchInit) {
      // A new match runs on from 500 to the first state that waits.
      EXPECT_GE(game->getState(), k_stateMatchInit);
      EXPECT_LE(game->getState(), k_stateMatchLast);
    } else {
      EXPECT_EQ(game->getState(), c.state);
    }
    EXPECT_EQ(game->states.inGame, c.inGameAfter);
    // Back on actions 6 and 8 to 11 opens the in-game menu over the question and keeps the action
    // pending: action 8 with back leaves 8, action 14 with back leaves -1.
    const bool remembered = c.answer == kBackAnswer && c.action >= 6 && c.action != 7 && c.action <= 11;
    EXPECT_EQ(game->question.pendingAction, remembered ? c.action : -1);
    if (c.action == 9 && c.answer != kBackAnswer) {
      // Action 9 sets the push-out shot only on "yes", and either answer clears the offer.
      EXPECT_EQ(game->rules.pushOutShot, c.answer == kYesAnswer ? 1 : 0);
      EXPECT_EQ(game->rules.pushOutAvailable, 0);
    }
    if (c.action == 10 && c.answer != kBackAnswer) {
      EXPECT_EQ(game->rules.pushOutAnswered, 0);
      // Action 10 clears the answered flag, and "no" hands the turn from player 0 to player 1.
      EXPECT_EQ(game->match.currentPlayer, c.answer == kNoAnswer ? 1 : 0) << "no passes the table";
    }
    if (c.action == 11 && c.answer != kBackAnswer) {
      // Action 11 writes the answer both to the career setting and to saved byte 2.
      EXPECT_EQ(game->career.skipComputerShots, c.answer == kYesAnswer ? 1 : 0);
      EXPECT_EQ(savedByte(2), c.answer == kYesAnswer ? 1 : 0);
    }
    if (c.action == 14 && c.state == k_stateTournamentStage) {
      // Tournament "no", and back outside a match, return to the stage with bracketResumes set to
      // 1.
      EXPECT_EQ(game->tournaments.bracketResumes, 1);
    }
    if (c.action == 6 && c.answer == kYesAnswer) {
      EXPECT_EQ(game->match.gameType, k_gameTypeTutorial);
    }
    if (c.action == 2 || c.action == 3) {
      // "Yes" to quit or restart clears menusOverMatch; "no" or back leaves it set.
      EXPECT_EQ(game->frontEnd.menusOverMatch, c.answer == kYesAnswer ? 0 : 1);
    }
  }
}

TEST_F(FrontEnd, ExitYesQuitsAndMarksALeftTutorial) {
  // Runs once with game type 1 and once with 5; only type 5 writes 1 to saved byte 22.
  for (const int32_t type : {1, 5}) {
    game->tutorial.left = 0;
    game->loading.quitRequested = 0;
    start(k_stateMainMenu);
    game->match.gameType = type;
    // The exit question opens here with its "no" entry passed as the last argument.
    openQuestion(*game, k_questionExit, k_textNo);
    choose(k_textYes);
    EXPECT_EQ(game->getState(), k_stateNone);
    // "Yes" to exit ends in the none state with a quit requested, whatever the game type.
    EXPECT_EQ(game->loading.quitRequested, 1);
    EXPECT_EQ(savedByte(22), type == 5 ? 1 : 0) << type;
  }
}

TEST_F(FrontEnd, QuestionLooksFollowTheAction) {
  struct Case {
    int32_t action, gameType;
    bool marks, box;
  };
  // Each row gives the action, the game type, and whether the item marks and the note box are
  // expected to be visible.
  const Case cases[] = {{0, k_gameTypeSingleMatch, false, false}, {0, k_gameTypeTournament, false, true},
                        {2, k_gameTypeTournament, false, true},   {5, k_gameTypeCareer, true, true},
                        {11, k_gameTypeSingleMatch, false, true}, {14, k_gameTypeTournament, false, true},
                        {1, k_gameTypeTournament, false, false}};
  for (const Case& c : cases) {
    start(k_stateMainMenu);
    game->match.gameType = c.gameType;
    openQuestion(*game, askedWith(c.action, k_stateMainMenu, k_interfaceMainMenu));
    // A paint runs before the visibility checks, and the marks and box are read afterwards.
    game->paintCurrentState(screen->g());
    EXPECT_EQ(isElementVisible(*game, k_questionItemMarks), c.marks) << c.action;
    EXPECT_EQ(isElementVisible(*game, k_questionNoteBox), c.box) << c.action << " " << c.gameType;
    // Opened without a starting entry, so nothing is selected.
    EXPECT_EQ(getMenuSelection(*game), -1);
  }
}

TEST_F(FrontEnd, ResetSelectionFlagClearsTheSelectionOnTheNextFrame) {
  start(k_stateMainMenu);
  openQuestion(*game, askedWith(0, k_stateMainMenu, k_interfaceMainMenu), k_textNo);
  EXPECT_EQ(getMenuSelection(*game), 1);
  // With the flag raised, the next frame clears the selection and lowers the flag again.
  game->question.resetSelection = 1;
  frame();
  EXPECT_EQ(getMenuSelection(*game), -1);
  EXPECT_EQ(game->question.resetSelection, 0);
}

}  // namespace
