// A game with the two notice interfaces (the plates and texts of the
// notices, the completion notice) built through the interface writer, texts
// for every achievement, and a save file on disk.
#pragma once

#include <string>
#include <vector>

#include "game/Korvane/cGame/cGameDataIds.h"
#include "tests/game/menus/MenuFixture.h"

class AchievementTest : public MenuTest {
 protected:
  static constexpr int kPlateX = 40;

  void SetUp() override;
  // Screens may add their own interfaces before the load.
  virtual void addScreens(std::vector<Interface>&) {}

  static Interface noticeInterface() {
    Interface i(k_elNoticeTitle0 + 2 * 4 + 1);
    for (int s = 0; s < 5; ++s) {
      Element e = sprite(kPlateX, 10 + 30 * s, 1, 0, -1);
      e.params[F::kSpriteVisible] = 0;
      i[k_elNoticeSlot0 + s] = e;
      i[k_elNoticeLine0 + 2 * s] = text(0, 10 + 30 * s, 160, 12);
      i[k_elNoticeTitle0 + 2 * s] = text(0, 22 + 30 * s, 160, 12);
    }
    return i;
  }
  static Interface completionInterface() {
    Interface i(k_elCompletionBadge + 1, sprite(0, 0, 2, 0, -1));
    i[k_elCompletionBlink] = text(20, 100, 200, 12);
    i[k_elCompletionLine] = text(20, 120, 200, 12);
    i[k_elCompletionCategory] = text(20, 140, 200, 12);
    i[k_elCompletionBadge] = sprite(100, 60, 8, 0, -1);
    return i;
  }

  int plateX(int s);
  bool plateShown(int s);
  // Paints the notices once (as the frame's pop-ups do).
  void paintNotices();
  // Marks the file so that a later save shows: a save writes the whole image.
  void markSaveFile() {
    std::vector<uint8_t> bytes = readBytes("save.sav");
    ASSERT_EQ(bytes.size(), 300u) << "no save file";
    bytes[250] = 0x5A;
    writeBytes("save.sav", bytes);
  }
  bool savedSinceMark() {
    const std::vector<uint8_t> bytes = readBytes("save.sav");
    return bytes.size() == 300 && bytes[250] != 0x5A;
  }
};
