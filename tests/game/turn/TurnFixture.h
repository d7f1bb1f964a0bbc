// A game object on the virtual clock with the table of the layout source in
// its world, the match states recorded as they enter and leave, and helpers
// that press keys and run frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/Korvane/cGame/TouchKeys.h"
#include "tests/game/data/ClockedGameFixture.h"
#include "zul/2d/MutableImage.h"

namespace turntest {

struct Step {
  int32_t state;
  char step;  // 'e' entry, 'l' leave
  bool operator==(const Step&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Step& s) { return o << s.state << s.step; }

// Key indices of the masks the match reads (the touch keys among them are
// the mapping's).
constexpr int kKeyFire = k_touchKeyFire, kKeyLeftSoft = k_touchKeyLeftSoft, kKeyRightSoft = k_touchKeyRightSoft,
              kKeyBack = 20;
constexpr int kKeyRight = 7, kKeyLeft = 5, kKeyNextTarget = 10, kKeyNumbers = 9;

class TurnTest : public ClockedGameTest {
 protected:
  void SetUp() override;
  void frames(int n, int ms = 33) {
    for (int i = 0; i < n; ++i) frame(ms);
  }
  // Frames until the state is reached (at most limit); false when it was not.
  bool runUntil(int32_t state, int limit = 2000);
  MutableImage screen{240, 320, 16};
  std::vector<Step> takeLog();
  // A quick match of the rule set: the human against profile 0.
  void startQuickMatch(int32_t ruleSet);
};

}  // namespace turntest
