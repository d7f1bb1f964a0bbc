// The yes/no question (60). Whoever asks hands it the texts, the state to
// go back to, the panel to borrow and what a yes, a no or back does: the
// screen itself knows no asker.
#pragma once

#include <cstdint>

class cGame;
class Graphics;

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

// The question's record: the question asked and the screen's own bytes.
struct QuestionScreen : Question {
  int32_t pendingAction = k_actionNone;  // remembered for the in-game menu
  uint8_t resetSelection = 0;            // the next frame clears the selection
  uint8_t menuFlag = 0;
};

// Enters the question (in game or not, as the game runs) and sets it up in
// the same frame; a default entry >= 0 selects the row of that text id.
void openQuestion(cGame& game, const Question& question, int32_t defaultEntry = -1);
void enterQuestion(cGame& game);
void updateQuestion(cGame& game);
void paintQuestion(cGame& game, Graphics* g);
void leaveQuestion(cGame& game, int32_t state);  // in game or not
void leaveQuestion(cGame& game);                 // to the return state
// For the askers' set-up and paint: the box behind the note, the title and
// the body, the note.
void showQuestionNoteBox(cGame& game);
void paintQuestionText(cGame& game);
void paintQuestionNote(cGame& game, int32_t textId);
