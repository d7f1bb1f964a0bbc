// The match set-up screens (MatchSetupScreens.cpp: the rule-set choice,
// the characters, the table, the career stake and the versus screen) and
// the match start over the table (MatchStart.cpp: the bet, the coin toss and
// the break choice).
#pragma once

#include <cstdint>

class cGame;
class Graphics;

// Stake screen: applies the stake level (touching a level calls it).
void refreshStakeSelection(cGame& game);
// match set-up (cGameInterfaces/MatchSetupScreens.cpp) and match start
// (cGameInterfaces/MatchStart.cpp).
void enterRulesSelection(cGame& game);
void updateRulesSelection(cGame& game);
void paintRulesSelection(cGame& game, Graphics* g);
void enterCharacterSelection(cGame& game);
void updateCharacterSelection(cGame& game);
void paintCharacterSelection(cGame& game, Graphics* g);
void enterPlayerChoice(cGame& game);
void updatePlayerChoice(cGame& game);
void paintPlayerChoice(cGame& game, Graphics* g);
void enterTableSelection(cGame& game);
void updateTableSelection(cGame& game);
void paintTableSelection(cGame& game, Graphics* g);
void enterStakeSelection(cGame& game);
void updateStakeSelection(cGame& game);
void paintStakeSelection(cGame& game, Graphics* g);
void enterVersus(cGame& game);
void updateVersus(cGame& game);
void paintVersus(cGame& game, Graphics* g);
void enterBetScreen(cGame& game);
void updateBetScreen(cGame& game);
void paintBetScreen(cGame& game, Graphics* g);
void enterCoinToss(cGame& game);
void updateCoinToss(cGame& game);
void paintCoinToss(cGame& game, Graphics* g);
void updateCoinTossElements(cGame& game);
void enterBreakChoice(cGame& game);
void updateBreakChoice(cGame& game);
void paintBreakChoice(cGame& game, Graphics* g);
void updateBreakChoiceElements(cGame& game);
// The character cycle of the choice screens: one step up (+1) or down (-1).
int32_t stepCharacter(const cGame& game, int32_t c, int32_t direction);
int32_t nextCharacter(const cGame& game, int32_t c);
int32_t previousCharacter(const cGame& game, int32_t c);
int32_t randomCharacter(cGame& game, int32_t exclude);
// The match's table, and the table choice's neighbours of it.
void setTable(cGame& game, int32_t t);
// The coin's face (0, 1) at the end of each spin animation.
extern const int32_t k_coinFaces[4];
// A new match without a lag starts with the coin toss.
void armCoinToss(cGame& game);
bool isStakeLevelUnlocked(const cGame& game, int32_t level);
// Colour-effect amount of the glowing stake picture at a paint count.
int32_t stakeGlowAmount(int32_t paintCounter);
// The bet's limits: the level's minimum and maximum, cut to the money.
int32_t getBetMinimum(cGame& game);
int32_t getBetMaximum(cGame& game);
void showSetupPlayer(cGame& game);
void showSetupOpponent(cGame& game);
// The character choice's two steps, the player's and then the opponent's
// (numbered 20 and 30, as its touch map and paint know them). They are the
// screen's own, kept in its record: the machine's sub-state runs the screen
// (its set-up, then its running step) and never holds them, so that no
// machine step can be taken for one of them, nor one of them for the leave
// or the running step of a state in a match.
enum class CharacterStep : int32_t { Player = 20, Opponent = 30 };
void showCharacterStep(cGame& game, CharacterStep step);
void showSetupTable(cGame& game);

// The set-up screens' own record; what the match is set up with is the
// match record's (cGamePlay/MatchSetup.h).
struct MatchSetupScreens {
  int32_t stakeLevel = 0;  // 0-7
  int32_t previousStakeLevel = -1;
  int32_t skippedSeat = 0;      // stake picture left out for the career character
  int32_t breakChoiceView = 0;  // 0 menu, 1 looking at the table
  int32_t nextTable = 1;
  int32_t previousTable = 8;
  uint8_t fromHelp = 0;          // the rule-set choice came from help
  uint8_t stakeUp = 0;           // the next stake screen starts one level up
  uint8_t stakeNoticeShown = 0;  // not enough money for the stake
  int32_t stakeHighlight[4] = {};
  int32_t stakeSeats[8] = {};
  int32_t tossPhase = 0;  // 0 choosing, 1 spinning
  int32_t tossCall = 0;   // 0 the first coin, 1 the second
  int32_t tossFrames = 0;
  CharacterStep characterStep = CharacterStep::Player;
};
