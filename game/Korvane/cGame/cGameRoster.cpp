// The roster: the career's rivals, the characters' home tables, the stakes
// and the bets.
#include "game/Korvane/cGame/cGameRoster.h"

#include <algorithm>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"

// clang-format off
const uint8_t k_rivalRoster[10][9] = {
    {9, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 2, 3, 4, 5, 0, 6, 7, 8}, {9, 1, 3, 4, 5, 0, 6, 7, 8},
    {0, 1, 2, 4, 5, 9, 6, 7, 8}, {9, 1, 2, 3, 5, 0, 6, 7, 8}, {0, 1, 2, 3, 4, 9, 6, 7, 8},
    {0, 1, 2, 3, 4, 5, 9, 7, 8}, {9, 1, 2, 3, 4, 5, 0, 6, 8}, {0, 1, 2, 3, 4, 5, 9, 6, 7},
    {0, 1, 2, 3, 4, 5, 6, 7, 8},
};
// clang-format on
const uint8_t k_characterHomeTable[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0};
// Stake prices and bet maximums are both indexed by stake level 0-7; canAffordStake compares the
// career money with the price of a level, so level 3 needs at least 150.
const int32_t k_stakePrices[8] = {10, 50, 100, 150, 200, 300, 400, 500};
const int32_t k_betMaximums[8] = {160, 200, 300, 750, 1000, 2500, 5000, 7500};

// The row is the career character and the column the slot, both clamped first, so bad values still
// land inside the table. Each row leaves out its own character, so no character meets itself.
// Example: character 3, slot 5 gives row {0,1,2,4,5,9,6,7,8}, hence rival 9. The rival match's
// slot returns 10 itself rather than a table value.
int32_t getRivalCharacter(cGame& game, int32_t slot) {
  if (slot == k_rivalMatchSlot) return k_rivalMatchSlot;
  const int32_t row = std::clamp(game.career.progress.character, 0, k_characterCount - 1);
  return k_rivalRoster[row][std::clamp(slot, 0, 8)];
}

int32_t getHomeTable(const cGame& /*game*/, int32_t character) {
  return k_characterHomeTable[std::clamp(character, 0, k_characterCount - 1)];
}

// Slots start at 1, so slot 1 is level 0 and slot 4 level 3. Slot 0 and anything past the top
// level clamp to the ends, which is how the rival match's slot 10 plays at the top level.
int32_t stakeLevelOfSlot(int32_t slot) { return std::clamp(slot - 1, 0, k_stakeLevelCount - 1); }

bool canAffordStake(const cGame& game, int32_t level) {
  return getCareerMoney(game) >= k_stakePrices[std::clamp(level, 0, k_stakeLevelCount - 1)];
}

int32_t countWonCharacters(const cGame& game) {
  int32_t n = 0;
  for (uint8_t w : game.career.progress.won) n += w ? 1 : 0;
  return n;
}

int32_t countAvailableCharacters(const cGame& game) {
  int32_t n = 0;
  for (uint8_t a : game.career.characterAvailable) n += a ? 1 : 0;
  return n;
}

bool isCharacterAvailable(const cGame& game, int32_t c) {
  return c >= 0 && c < k_characterCount && game.career.characterAvailable[c] != 0;
}

void setMatchTable(cGame& game, int32_t table) { game.match.tableIndex = std::clamp(table, 0, k_tableCount - 1); }
