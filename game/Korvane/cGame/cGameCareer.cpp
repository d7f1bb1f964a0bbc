#include "game/Korvane/cGame/cGameCareer.h"

#include <algorithm>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "zul/memory/Debug.h"

namespace {

constexpr int32_t kLevelsPerCategory = 5;
constexpr int32_t kMaskBitsPerCategory = 6;

bool isCharacter(int32_t character) { return character >= 0 && character < k_characterCount; }

bool isItem(int32_t item) { return item >= 0 && item < k_itemCount; }

// The one clamp of the money: what the record holds is what screens show.
int32_t clampMoney(int64_t money) { return static_cast<int32_t>(std::clamp<int64_t>(money, 0, k_careerMoneyMax)); }

}  // namespace

int32_t getCareerMoney(const cGame& game) { return clampMoney(game.career.progress.money); }

void setCareerMoney(cGame& game, int64_t money) {
  game.career.progress.money = static_cast<uint32_t>(clampMoney(money));
}

void addCareerMoney(cGame& game, int64_t amount) { setCareerMoney(game, int64_t{getCareerMoney(game)} + amount); }

bool isItemBought(const cGame& game, int32_t item) {
  return isItem(item) && (game.career.progress.boughtMask >> item & 1u) != 0;
}

bool isItemEquipped(const cGame& game, int32_t item) {
  return isItem(item) && game.career.equippedLevel[item / kLevelsPerCategory] == item % kLevelsPerCategory + 1;
}

void equipItem(cGame& game, int32_t item) {
  if (!isItem(item)) return;
  int32_t* level = game.career.equippedLevel;
  level[item / kLevelsPerCategory] = item % kLevelsPerCategory + 1;
  game.career.progress.equippedMask =
      (1u << level[0]) | (1u << (kMaskBitsPerCategory + level[1])) | (1u << (2 * kMaskBitsPerCategory + level[2]));
}

void buyItem(cGame& game, int32_t item, int32_t price) {
  if (!isItem(item)) return;
  equipItem(game, item);
  addCareerMoney(game, -int64_t{price});
  game.career.progress.boughtMask |= 1u << item;
}

void updateEquippedItems(cGame& game) {
  for (int32_t category = 0; category < 3; ++category) {
    const uint32_t bits = (game.career.progress.equippedMask >> (kMaskBitsPerCategory * category)) & 0x3F;
    for (int32_t level = kLevelsPerCategory; level >= 0; --level)
      if (bits & (1u << level)) {
        game.career.equippedLevel[category] = level;
        break;
      }
  }
}

void resetEquippedItems(cGame& game) {
  for (int32_t& level : game.career.equippedLevel) level = kLevelsPerCategory;
}

void setAimGuide(cGame& game, bool on) { game.career.aimGuideOn = on ? 1 : 0; }
void setSkipComputerShots(cGame& game, bool on) { game.career.skipComputerShots = on ? 1 : 0; }
void clearFirstQuickMatch(cGame& game) { game.career.firstQuickMatch = 0; }

void setCareerCharacter(cGame& game, int32_t character) { game.career.progress.character = character; }
void startCareer(cGame& game) { game.career.progress.started = 1; }

void clearRivalsBeaten(cGame& game) {
  for (uint8_t& w : game.career.progress.won) w = 0;
}

void markRivalBeaten(cGame& game, int32_t character) {
  if (isCharacter(character)) game.career.progress.won[character] = 1;
}

void makeCharacterAvailable(cGame& game, int32_t character) {
  if (isCharacter(character)) game.career.characterAvailable[character] = 1;
}

void setPubSpot(cGame& game, int32_t spot) { game.career.pubSpot = std::clamp(spot, 0, k_pubSpotCount - 1); }

void markShopExplained(cGame& game) { game.career.progress.shopExplanationPending = 0; }
void clearTutorialOffer(cGame& game) { game.career.progress.tutorialOfferPending = 0; }
void markCareerCompleteShown(cGame& game) { game.career.completeShown = 1; }
void openSpecialRival(cGame& game) { game.career.specialRivalOpen = 1; }
void markSpecialRivalBeaten(cGame& game) { game.career.progress.specialRivalBeaten = 1; }

void addTournamentLoss(cGame& game) { game.career.progress.tournamentLosses += 1; }
void clearTournamentLosses(cGame& game) { game.career.progress.tournamentLosses = 0; }

void addRivalClassLoss(cGame& game, bool secondClass) {
  (secondClass ? game.career.progress.classBLosses : game.career.progress.classALosses) += 1;
}

void addWhitewash(cGame& game) { game.career.achievementCounter += 1; }
void markAchievementsUnlocked(cGame& game, uint32_t bits) { game.career.achievementMask |= bits; }

void markLessonPassed(cGame& game, int32_t lesson) {
  if (lesson >= 0 && lesson < 32) game.career.progress.lessonsPassed |= 1u << lesson;
}

void openLockedChallenges(cGame& game) {
  for (auto& category : game.career.progress.challengeStates)
    for (int32_t& s : category)
      if ((s & 3) == 0) s = (s & ~3) | 1;
}

void setChallengeState(cGame& game, int32_t challenge, int32_t state) {
  if (challenge >= 0 && challenge < k_challengeCategories * k_challengesPerCategory)
    game.career.progress.challengeStates[challenge / k_challengesPerCategory][challenge % k_challengesPerCategory] =
        state;
}

void queueCareerUnlocks(cGame& game, int32_t slot) {
  CareerProgress& c = game.career.progress;
  c.pendingUnlockSlot = slot + 1;
  c.pendingChallengeIndex = slot;
  c.pendingCharacterUnlock = 1;
  c.pendingChallengeUnlock = 1;
}

void unlockPendingChallenge(cGame& game) {
  CareerProgress& c = game.career.progress;
  const int32_t index = c.pendingChallengeIndex;
  if (index >= 0 && index < k_challengesPerCategory) {
    for (auto& category : c.challengeStates)
      if (category[index] == 0) {
        debugTrace("\n Challenge to unlock: %d", index);
        category[index] = 1;
      }
  }
  c.pendingChallengeUnlock = 0;
}

void clearPendingCharacterUnlock(cGame& game) { game.career.progress.pendingCharacterUnlock = 0; }

void dropStalePendingChallenge(cGame& game) {
  CareerProgress& c = game.career.progress;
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
  CareerProgress& c = game.career.progress;
  const int64_t slot = c.pendingUnlockSlot;
  if (slot < 0 || slot >= k_characterCount || game.career.characterAvailable[slot]) c.pendingCharacterUnlock = 0;
}
