// The career record: the saved options, what is unlocked and the career's
// progress. The game holds it read-only (cGame::career); only these
// operations change it, besides the save code that reads and resets it
// whole. Money stays within 0..k_careerMoneyMax and is read as an int32_t.
// None of them saves: the caller saves the record after a change.
#pragma once

#include <cstdint>

class cGame;

constexpr int32_t k_careerMoney0 = 1000;  // a new career's money
constexpr int32_t k_careerMoneyMax = INT32_MAX;

int32_t getCareerMoney(const cGame& game);
// Adds a gain or, when negative, takes a loss; the sum is held in range.
void addCareerMoney(cGame& game, int64_t amount);
void setCareerMoney(cGame& game, int64_t money);

// Items 0-14: category item / 5, level item % 5 + 1.
constexpr int32_t k_itemCount = 15;
bool isItemBought(const cGame& game, int32_t item);
bool isItemEquipped(const cGame& game, int32_t item);
// The item's level in its category and the saved mask of the three levels.
void equipItem(cGame& game, int32_t item);
// Equipped, paid for and marked bought.
void buyItem(cGame& game, int32_t item, int32_t price);
// Levels 0-5 per category from the saved mask; a category with no bit set
// keeps the level it had.
void updateEquippedItems(cGame& game);
void resetEquippedItems(cGame& game);  // all three levels 5, the mask kept

// The saved options.
void setAimGuide(cGame& game, bool on);
void setSkipComputerShots(cGame& game, bool on);
// The first quick match has been played (it is the one with a set player).
void clearFirstQuickMatch(cGame& game);

// The career's character and its start: a character chosen afresh has
// beaten nobody.
void setCareerCharacter(cGame& game, int32_t character);
void startCareer(cGame& game);
void clearRivalsBeaten(cGame& game);
void markRivalBeaten(cGame& game, int32_t character);         // 0-9; others are ignored
void makeCharacterAvailable(cGame& game, int32_t character);  // 0-9; others are ignored
// The pub spot the career stands at, held within the six spots.
void setPubSpot(cGame& game, int32_t spot);
// What the career has been told once: the shop's explanation, the
// tutorial's offer, the career complete.
void markShopExplained(cGame& game);
void clearTutorialOffer(cGame& game);
void markCareerCompleteShown(cGame& game);
// The special rival: open to play, and beaten.
void openSpecialRival(cGame& game);
void markSpecialRivalBeaten(cGame& game);
// Losses: in the current tournament (three end it), and in the career to
// rivals of the first class or the second.
void addTournamentLoss(cGame& game);
void clearTournamentLosses(cGame& game);
void addRivalClassLoss(cGame& game, bool secondClass);
// A frame won with the rival potting nothing, counted for the achievements.
void addWhitewash(cGame& game);
void markAchievementsUnlocked(cGame& game, uint32_t bits);
void markLessonPassed(cGame& game, int32_t lesson);  // 0-31

// Challenge states (low 2 bits 0 locked, 1 open, 2 won; failed attempts
// above them) of challenges 0-31 (category * 8 + place). Every locked
// challenge opens; a challenge's state is set (a number out of range sets
// nothing).
void openLockedChallenges(cGame& game);
void setChallengeState(cGame& game, int32_t challenge, int32_t state);

// A beaten career rival's unlocks wait until their screens have been shown:
// queued for the rival slot, the challenge's carried out, and dropped when
// the record cannot carry them out (an index out of range, the challenge
// already open or the character already available).
void queueCareerUnlocks(cGame& game, int32_t slot);
void unlockPendingChallenge(cGame& game);
void clearPendingCharacterUnlock(cGame& game);
void dropStalePendingChallenge(cGame& game);
void dropStalePendingCharacter(cGame& game);

// The challenges: four categories of eight.
constexpr int32_t k_challengeCategories = 4;
constexpr int32_t k_challengesPerCategory = 8;
constexpr int32_t k_challengeCount = k_challengeCategories * k_challengesPerCategory;

struct CareerProgress {
  uint8_t started = 0;
  int32_t character = 0;
  uint8_t won[10] = {};
  int32_t challengeStates[k_challengeCategories][k_challengesPerCategory] = {};
  uint32_t money = 0, boughtMask = 0;
  uint8_t shopExplanationPending = 0;
  uint32_t equippedMask = 0;
  uint32_t lessonsPassed = 0;        // bit n: tutorial lesson n was passed
  uint8_t tutorialOfferPending = 0;  // the next career match first offers the tutorial
  uint32_t tournamentLosses = 0;     // three end the tournament
  // Career losses to rivals of class A (class byte 0) and class B (1).
  uint32_t classALosses = 0, classBLosses = 0;
  uint8_t specialRivalBeaten = 0;
  // A career win's unlocks wait here until their screens have been shown:
  // the beaten rival slot + 1 (1-8) and the beaten slot (0-7).
  int32_t pendingUnlockSlot = 0, pendingChallengeIndex = 0;
  uint8_t pendingCharacterUnlock = 0, pendingChallengeUnlock = 0;  // bytes 183, 184
};

struct CareerRecord {
  // The saved options: vibration, the aim guide, and the computer's shots
  // always played out at once.
  uint8_t vibrationOn = 0;
  uint8_t aimGuideOn = 0;
  uint8_t skipComputerShots = 0;
  uint8_t characterAvailable[10] = {};
  uint32_t achievementMask = 0;
  uint32_t achievementCounter = 0;
  // Settings bytes 21 and 23-24: the career-complete screen was shown, the
  // special rival is open, the first quick match is still to come.
  uint8_t completeShown = 0;
  uint8_t specialRivalOpen = 0;
  uint8_t firstQuickMatch = 0;
  CareerProgress progress;
  int32_t equippedLevel[3] = {};
  int32_t pubSpot = 0;
};
