// A game object on the virtual clock with the data set's interfaces, texts
// and table layouts ("table.bar"), for challenges and lessons played through
// the turn flow. Match states entering are recorded with their step.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/Korvane/cGame/TouchKeys.h"
#include "tests/game/data/ClockedGameFixture.h"

namespace flowtest {

// Key indices: the touch mapping's.
constexpr int kKeyFire = k_touchKeyFire, kKeyRightSoft = k_touchKeyRightSoft, kKeyMasse = k_touchKeySpinButton;

// Called with every step of a match state the turn flow runs.
std::function<void(cGame&, int32_t, int32_t)>& stepHook();

class FlowTest : public ClockedGameTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool runUntil(int32_t state, int limit = 3000);
  // Runs until the state, closing a box of the shot (a waiting message or
  // the dialog once it may be closed) with the fire key as a player would.
  bool runClosingBoxes(int32_t state, int limit = 3000);
  // Dismisses the queued messages and message boxes until the aim (at most limit frames).
  bool runToAim(int limit = 3000);
  // A match of the challenge or the lesson, as the list or the tutorial choice starts it.
  void startChallenge(int32_t c);
  void startLesson(int32_t lesson, bool chained);
  // Saved byte at an offset of the save image.
  uint8_t savedByte(int offset);
};

}  // namespace flowtest
