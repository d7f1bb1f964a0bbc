// The yes/no question (60): the screen's record and steps. Whoever asks
// hands it the question (cGameQuestion.h): the screen itself knows no asker.
#pragma once

#include <cstdint>

#include "game/Korvane/cGame/cGameQuestion.h"

class cGame;
class Graphics;

// The question's record: the question asked and the screen's own bytes.
struct QuestionScreen : Question {
  int32_t pendingAction = k_actionNone;  // remembered for the in-game menu
  uint8_t resetSelection = 0;            // the next frame clears the selection
};

void enterQuestion(cGame& game);
void updateQuestion(cGame& game);
void paintQuestion(cGame& game, Graphics* g);
