// The match as it was set up: rule set, kind of game, lesson or challenge,
// the players' profiles and the player at the table, and the game's choices
// for it. One record, held by the game and read by the rules, the opponent,
// the turn flow and the match loading alike.
#pragma once

#include <cstdint>

#include "game/Korvane/cGamePlay/MatchTypes.h"

struct MatchSetup {
  int32_t ruleSet = k_ruleSetEightBall;
  int32_t gameType = k_gameTypeNone;
  int32_t lessonNumber = 0;
  int32_t challengeNumber = 0;
  uint8_t altPanelLayout = 0;           // the HUD's group icons sit further right
  int32_t playerProfile[2] = {-1, -1};  // computer profile of each player, -1 human
  int32_t currentPlayer = 0;            // the player at the table

  // The game's side of the set-up, which the rules and the opponent do not
  // read: the characters, the rival, the table and the career's bet.
  int32_t chosenCharacter[2] = {};  // picked for a quick or single match, kept for the next
  int32_t playerCharacter[2] = {};  // the match's players
  int32_t chosenRival = 0;          // rival character of the other kinds of match
  int32_t opponentSlot = 0;         // career rival slot; 10 is the special rival
  int32_t rivalIndex = 0;           // career rival in the roster, 0-9
  uint8_t rivalMatch = 0;           // the next career match is the rival match
  int32_t tableIndex = 0;           // 0-8
  int32_t currentBet = 0;
  int32_t betPosition = 0;  // 0 minimum bet, 1 between, 2 maximum
};
