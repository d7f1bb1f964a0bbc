// The roster: the rivals of each career character by slot, the characters'
// home tables, the stake prices and bet maximums by stake level
// (cGameRoster.cpp).
#pragma once

#include <cstdint>

class cGame;

extern const uint8_t k_rivalRoster[10][9];
extern const uint8_t k_characterHomeTable[10];
extern const int32_t k_stakePrices[8];
extern const int32_t k_betMaximums[8];

// The rival slot of the rival match, whose rival is the special character.
constexpr int32_t k_rivalMatchSlot = 10;

// The rival of the career character in a slot (0-8; the rival match's slot
// gives the special character).
int32_t getRivalCharacter(cGame& game, int32_t slot);
int32_t getHomeTable(const cGame& game, int32_t character);
// The match's table, clamped to the tables there are.
void setMatchTable(cGame& game, int32_t table);
// Stake level of a rival slot (the special rival plays at the top level).
int32_t stakeLevelOfSlot(int32_t slot);
// The money reaches the minimum bet of the stake level.
bool canAffordStake(const cGame& game, int32_t level);
// Characters beaten in the career, and those open to play.
int32_t countWonCharacters(const cGame& game);
int32_t countAvailableCharacters(const cGame& game);
bool isCharacterAvailable(const cGame& game, int32_t c);
