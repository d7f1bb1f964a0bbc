// Asking a yes/no question (the question screen, 60, in
// cGameInterfaces/Question.cpp): the asker hands over the texts, the state
// to go back to, the panel to borrow and what a yes, a no or back does.
// Over a match the question menu (380, cGameInterfaces/InGameMenu.cpp)
// asks the turn flow's questions over the table.
#pragma once

#include <cstdint>

class cGame;

// What an answer does; handed over by the asker.
using QuestionAnswer = void (*)(cGame& game);

// What a question confirms, named by its asker. The answers carry it out;
// the code itself marks a question the touch rows answer (every code from
// 0 to k_actionLast) and the question the in-game menu reopens.
enum QuestionAction : int32_t {
  k_actionNone = -1,
  k_actionExit = 0,
  k_actionResetAll = 1,
  k_actionQuitMatch = 2,
  k_actionRestartMatch = 3,
  k_actionBuyItem = 5,
  k_actionTutorialOffer = 6,
  k_actionEquipItem = 7,
  k_actionChallengeDemo = 8,
  k_actionPushOutOffer = 9,
  k_actionPushOutPlay = 10,
  k_actionSkipShots = 11,
  k_actionQuitTournament = 14,
  k_actionLast = 14,
};

// A question as its asker hands it over. A null answer goes back to the
// return state. setUp shows the asker's own elements on the panel before
// its back layer is painted; paint, when given, draws the panel's lines in
// place of the title and the body.
struct Question {
  int32_t title = 0;
  int32_t body = 0;
  int32_t returnState = -1;
  int32_t action = k_actionNone;  // a QuestionAction
  int32_t panel = -1;             // the interface whose panel the question borrows
  QuestionAnswer yes = nullptr;
  QuestionAnswer no = nullptr;
  QuestionAnswer back = nullptr;
  QuestionAnswer setUp = nullptr;
  QuestionAnswer paint = nullptr;
};

// Enters the question (in game or not, as the game runs) and sets it up in
// the same frame; a default entry >= 0 selects the row of that text id.
void openQuestion(cGame& game, const Question& question, int32_t defaultEntry = -1);
// The question being asked.
const Question& currentQuestion(const cGame& game);
void leaveQuestion(cGame& game, int32_t state);  // in game or not
void leaveQuestion(cGame& game);                 // to the return state
// For the askers' set-up and paint: the box behind the note, the title and
// the body, the note.
void showQuestionNoteBox(cGame& game);
void paintQuestionText(cGame& game);
void paintQuestionNote(cGame& game, int32_t textId);
// Back on a question asked over the match: the in-game menu opens over it,
// and leaving the menu asks the question again.
void openMenuOverQuestion(cGame& game);

// The question menu: asks `question` over the table, pushed over the
// current state or in its place; the question comes back to the menu, and
// a pushed menu returns to the state under it.
void enterQuestionMenu(cGame& game, const Question& question, bool push);
// The question menu has asked its question (until cleared); the screen
// after the tutorial's offer reads it as the offer declined.
bool isQuestionMenuAsked(const cGame& game);
void clearQuestionMenuAsked(cGame& game);
