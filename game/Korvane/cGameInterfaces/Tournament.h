#pragma once

#include <cstdint>

#include "game/Korvane/cGamePlay/Tournament.h"

class cGame;
struct Question;
class Graphics;

// tournaments (cGameInterfaces/Tournament.cpp: the choice 140, the
// field choice 410, the opponent pick 190 and its confirmation 420;
// cGameInterfaces/TournamentBracket.cpp: the bracket 200 and the prize
// 390). The draw itself is cGamePlay/Tournament.h.
void enterTournamentSelection(cGame& game);
void updateTournamentSelection(cGame& game);
void paintTournamentSelection(cGame& game, Graphics* g);
void enterTournamentFieldChoice(cGame& game);
void updateTournamentFieldChoice(cGame& game);
void paintTournamentFieldChoice(cGame& game, Graphics* g);
void enterTournamentOpponentSelection(cGame& game);
void updateTournamentOpponentSelection(cGame& game);
void paintTournamentOpponentSelection(cGame& game, Graphics* g);
void enterTournamentFieldConfirm(cGame& game);
void updateTournamentFieldConfirm(cGame& game);
void paintTournamentFieldConfirm(cGame& game, Graphics* g);
void enterTournamentBracket(cGame& game);
void updateTournamentBracket(cGame& game);
void paintTournamentBracket(cGame& game, Graphics* g);
void enterTournamentPrize(cGame& game);
void updateTournamentPrize(cGame& game);
void paintTournamentPrize(cGame& game, Graphics* g);
void makeBracket(cGame& game, bool withPickedField);
// The bracket picks up where it was when it is entered next (back from the
// versus screen).
void resumeTournamentBracket(cGame& game);
void computeTournamentPrize(cGame& game);
// A won cup's prize into the money, saved; however the bracket is left.
void payTournamentPrize(cGame& game);
// The bracket's quit question: yes leaves the tournament (a won cup paid),
// no and back resume the bracket.
extern const Question k_questionQuitTournament;
// For a question that would leave a tournament match: the note that the
// tournament is lost, shown in a tournament only.
void showTournamentMatchNote(cGame& game);
void paintTournamentMatchNote(cGame& game);
void playTournamentRound(cGame& game);
// Shows the entries of the stages from the first to stage `last`.
void drawTournamentStages(cGame& game, int32_t last);
// The field choice (410) when enough characters are won for the level, else the bracket.
int32_t tournamentFieldChoiceOr(const cGame& game, int32_t otherwise);
// Picks dropped, the pick screen's slots laid out again for the level.
void resetTournamentPicks(cGame& game);
void layOutPickSlots(cGame& game);
// The cursor to the next seat (+1) or the previous one (-1) that holds an
// unpicked character; it stays when there is none.
void movePickCursor(cGame& game, int32_t step);
bool isPickedCharacter(const cGame& game, int32_t c);
// The pick screen's touches, which the bracket's shares.
void mapTournamentCharacterSelect(cGame& g);

// Frames the keys stay locked after a key the tournament screens take.
constexpr int32_t k_tournamentKeyLock = 5;

// Whether the bracket picks up where it was (the draw is the game's
// tournament record).
struct TournamentScreens {
  uint8_t bracketResumes = 0;
};
