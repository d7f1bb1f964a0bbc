/*
 * Fills a zeroed kSize-byte save image using Out cursors: the settings fields go in a fixed order
 * from offset 0, the career fields from 100, and record4 goes at 200. Flags are written as 0 or 1,
 * single bytes as their low 8 bits, and 32-bit values most significant byte first. Settings take
 * 25 bytes and career 85, so bytes 25 to 99, 185 to 199 and 202 onward stay zero.
 */
#include "tools/save/SaveFileWriter.h"

namespace savefile {

namespace {
struct Out {
  uint8_t* p;
  void flag(bool v) { *p++ = v ? 1 : 0; }
  void byte(int v) { *p++ = static_cast<uint8_t>(v); }
  void u32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) *p++ = static_cast<uint8_t>(v >> s);
  }
};
}  // namespace

std::array<uint8_t, kSize> writeImage(const Settings& s, const Career& c, std::array<uint8_t, 2> record4) {
  std::array<uint8_t, kSize> image{};
  Out a{image.data()};
  a.flag(s.vibrationOn);
  a.flag(s.aimGuideOn);
  a.flag(s.skipComputerShots);
  for (bool v : s.characterAvailable) a.flag(v);
  a.u32(s.achievementMask);
  a.u32(s.achievementCounter);
  a.flag(s.careerCompleteShown);
  a.flag(s.tutorialLeft);
  a.flag(s.specialRivalOpen);
  a.flag(s.firstQuickMatch);

  Out b{image.data() + 100};
  b.flag(c.started);
  b.byte(c.character);
  for (bool v : c.won) b.flag(v);
  // A challenge state of -1 is stored as 0xFF.
  for (int8_t v : c.challengeStates) b.byte(v);
  b.u32(c.money);
  b.u32(c.boughtMask);
  b.flag(c.shopExplanationPending);
  b.u32(c.equippedMask);
  b.u32(c.lessonsPassed);
  b.flag(c.tutorialOfferPending);
  b.u32(c.tournamentLosses);
  b.u32(c.classALosses);
  b.u32(c.classBLosses);
  b.flag(c.specialRivalBeaten);
  b.u32(c.pendingUnlockSlot);
  b.u32(c.pendingChallengeIndex);
  b.flag(c.pendingCharacterUnlock);
  b.flag(c.pendingChallengeUnlock);

  image[200] = record4[0];
  image[201] = record4[1];
  return image;
}

}  // namespace savefile
