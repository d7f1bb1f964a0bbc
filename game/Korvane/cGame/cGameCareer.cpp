/*
 * Changes the career record through writable(), which gets a writable reference from CareerWrite,
 * while reads go straight to game.career. Money passes through clampMoney in int64_t, so it stays
 * within 0..k_careerMoneyMax. Items fall into three categories of five levels, held both in
 * equippedLevel and in a saved mask of six bits per category. Challenge states sit in a 4 by 8
 * table. Unlocks queued after a rival win are carried out by unlockPendingChallenge, or dropped by
 * the two stale checks at the end.
 */
#include "game/Korvane/cGame/cGameCareer.h"

#include <algorithm>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareerWrite.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "zul/memory/Debug.h"

namespace {

constexpr int32_t kLevelsPerCategory = 5;
// Each category's six bits give levels 0-5 as bits 0-5.
constexpr int32_t kMaskBitsPerCategory = 6;

bool isCharacter(int32_t character) { return character >= 0 && character < k_characterCount; }

bool isItem(int32_t item) { return item >= 0 && item < k_itemCount; }

// What the operations below write; everyone else reads game.career.
CareerRecord& writable(cGame& game) { return CareerWrite::record(game); }

// The one clamp of the money: what the record holds is what screens show.
int32_t clampMoney(int64_t money) { return static_cast<int32_t>(std::clamp<int64_t>(money, 0, k_careerMoneyMax)); }

}  // namespace

// Reads the stored uint32_t through the clamp, so a value above INT32_MAX reads as
// k_careerMoneyMax.
int32_t getCareerMoney(const cGame& game) { return clampMoney(game.career.progress.money); }

void setCareerMoney(cGame& game, int64_t money) {
  writable(game).progress.money = static_cast<uint32_t>(clampMoney(money));
}

// Takes the sum in int64_t before clamping: 300 less a price of 500 gives 0, not a wrapped value.
void addCareerMoney(cGame& game, int64_t amount) { setCareerMoney(game, int64_t{getCareerMoney(game)} + amount); }

bool isItemBought(const cGame& game, int32_t item) {
  return isItem(item) && (game.career.progress.boughtMask >> item & 1u) != 0;
}

bool isItemEquipped(const cGame& game, int32_t item) {
  // Example: item 7 is category 1, level 3, and counts as equipped when equippedLevel[1] is 3.
  return isItem(item) && game.career.equippedLevel[item / kLevelsPerCategory] == item % kLevelsPerCategory + 1;
}

void equipItem(cGame& game, int32_t item) {
  if (!isItem(item)) return;
  CareerRecord& career = writable(game);
  int32_t* level = career.equippedLevel;
  level[item / kLevelsPerCategory] = item % kLevelsPerCategory + 1;
  // Rebuilds the mask from all three levels: levels 5, 3 and 1 set bits 5, 9 and 13.
  career.progress.equippedMask =
      (1u << level[0]) | (1u << (kMaskBitsPerCategory + level[1])) | (1u << (2 * kMaskBitsPerCategory + level[2]));
}

void buyItem(cGame& game, int32_t item, int32_t price) {
  if (!isItem(item)) return;
  equipItem(game, item);
  addCareerMoney(game, -int64_t{price});
  writable(game).progress.boughtMask |= 1u << item;
}

void updateEquippedItems(cGame& game) {
  for (int32_t category = 0; category < 3; ++category) {
    const uint32_t bits = (game.career.progress.equippedMask >> (kMaskBitsPerCategory * category)) & 0x3F;
    // The highest set bit wins: bits 1 and 5 give level 5. Level 0 is picked only when bit 0 alone
    // is set.
    for (int32_t level = kLevelsPerCategory; level >= 0; --level)
      if (bits & (1u << level)) {
        writable(game).equippedLevel[category] = level;
        break;
      }
  }
}

void resetEquippedItems(cGame& game) {
  // Leaves the mask as it was, so a later updateEquippedItems brings back the saved levels.
  for (int32_t& level : writable(game).equippedLevel) level = kLevelsPerCategory;
}

void setAimGuide(cGame& game, bool on) { writable(game).aimGuideOn = on ? 1 : 0; }
void setSkipComputerShots(cGame& game, bool on) { writable(game).skipComputerShots = on ? 1 : 0; }
void clearFirstQuickMatch(cGame& game) { writable(game).firstQuickMatch = 0; }

void setCareerCharacter(cGame& game, int32_t character) { writable(game).progress.character = character; }
void startCareer(cGame& game) { writable(game).progress.started = 1; }

void clearRivalsBeaten(cGame& game) {
  for (uint8_t& w : writable(game).progress.won) w = 0;
}

void markRivalBeaten(cGame& game, int32_t character) {
  if (isCharacter(character)) writable(game).progress.won[character] = 1;
}

void makeCharacterAvailable(cGame& game, int32_t character) {
  if (isCharacter(character)) writable(game).characterAvailable[character] = 1;
}

// Clamps out-of-range spots to the first or last spot.
void setPubSpot(cGame& game, int32_t spot) { writable(game).pubSpot = std::clamp(spot, 0, k_pubSpotCount - 1); }

void markShopExplained(cGame& game) { writable(game).progress.shopExplanationPending = 0; }
void clearTutorialOffer(cGame& game) { writable(game).progress.tutorialOfferPending = 0; }
void markCareerCompleteShown(cGame& game) { writable(game).completeShown = 1; }
void openSpecialRival(cGame& game) { writable(game).specialRivalOpen = 1; }
void markSpecialRivalBeaten(cGame& game) { writable(game).progress.specialRivalBeaten = 1; }

void addTournamentLoss(cGame& game) { writable(game).progress.tournamentLosses += 1; }
void clearTournamentLosses(cGame& game) { writable(game).progress.tournamentLosses = 0; }

void addRivalClassLoss(cGame& game, bool secondClass) {
  CareerProgress& c = writable(game).progress;
  (secondClass ? c.classBLosses : c.classALosses) += 1;
}

void addWhitewash(cGame& game) { writable(game).achievementCounter += 1; }
void markAchievementsUnlocked(cGame& game, uint32_t bits) { writable(game).achievementMask |= bits; }

void markLessonPassed(cGame& game, int32_t lesson) {
  // The range check keeps the shift inside the 32-bit mask.
  if (lesson >= 0 && lesson < 32) writable(game).progress.lessonsPassed |= 1u << lesson;
}

// Changes only the low two bits, from locked 0 to open 1; failure bits stay. A state of 8 becomes
// 9.
void openLockedChallenges(cGame& game) {
  for (auto& category : writable(game).progress.challengeStates)
    for (int32_t& s : category)
      if ((s & 3) == 0) s = (s & ~3) | 1;
}

void setChallengeState(cGame& game, int32_t challenge, int32_t state) {
  if (challenge >= 0 && challenge < k_challengeCategories * k_challengesPerCategory)
    writable(game).progress.challengeStates[challenge / k_challengesPerCategory][challenge % k_challengesPerCategory] =
        state;
}

void queueCareerUnlocks(cGame& game, int32_t slot) {
  CareerProgress& c = writable(game).progress;
  // pendingUnlockSlot holds slot + 1, which dropStalePendingCharacter takes directly as the
  // character to check; the challenge index is the slot itself.
  c.pendingUnlockSlot = slot + 1;
  c.pendingChallengeIndex = slot;
  c.pendingCharacterUnlock = 1;
  c.pendingChallengeUnlock = 1;
}

void unlockPendingChallenge(cGame& game) {
  CareerProgress& c = writable(game).progress;
  const int32_t index = c.pendingChallengeIndex;
  if (index >= 0 && index < k_challengesPerCategory) {
    // Opens a category's challenge at that index only when its whole state is 0, so one with
    // failure bits set stays as it is. The flag is cleared whether or not the index was in range.
    for (auto& category : c.challengeStates)
      if (category[index] == 0) {
        debugTrace("\n Challenge to unlock: %d", index);
        category[index] = 1;
      }
  }
  c.pendingChallengeUnlock = 0;
}

void clearPendingCharacterUnlock(cGame& game) { writable(game).progress.pendingCharacterUnlock = 0; }

void dropStalePendingChallenge(cGame& game) {
  CareerProgress& c = writable(game).progress;
  // Pending values come from the save file: an index out of range unlocks nothing.
  const int64_t challenge = c.pendingChallengeIndex;
  if (challenge < 0 || challenge >= k_challengesPerCategory) c.pendingChallengeUnlock = 0;
  for (int32_t category = 0; category < k_challengeCategories && challenge >= 0 && challenge < k_challengesPerCategory;
       ++category) {
    const int32_t state = c.challengeStates[category][challenge];
    debugTrace("\n Challenge to unlock: %d", state);
    if (state != 0) c.pendingChallengeUnlock = 0;
  }
}

void dropStalePendingCharacter(cGame& game) {
  CareerProgress& c = writable(game).progress;
  const int64_t slot = c.pendingUnlockSlot;
  // Drops the flag when the slot is outside 0..k_characterCount-1 or the character is already
  // available.
  if (slot < 0 || slot >= k_characterCount || game.career.characterAvailable[slot]) c.pendingCharacterUnlock = 0;
}
