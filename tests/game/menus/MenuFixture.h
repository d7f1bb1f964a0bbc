// Interface fixture with key presses and a record of the last sound asked for.
#pragma once

#include <initializer_list>
#include <vector>

#include "tests/game/interfaces/InterfaceFixture.h"

// Key indices.
constexpr int kUp = 3, kLeft = 5, kSelect = 6, kRight = 7, kDown = 9, kLeftSoft = 17, kRightSoft = 18, kDismiss = 19,
              kBack = 20;

class MenuTest : public InterfaceTest {
 protected:
  void SetUp() override;
  // One frame with the keys pressed.
  void press(std::initializer_list<int> keys) { press(std::vector<int>(keys)); }
  void press(const std::vector<int>& keys);
  void noKeys();
  // The sound id started since the last call (-1 none).
  int takeSound();
};
