// A game object whose touch fields are set by hand; one mapping pass is run
// and the keys it sent are latched for inspection.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/Korvane/cGame/cGameStylus.h"

class cGame;

constexpr uint64_t keyBit(int k) { return uint64_t{1} << k; }

struct LayoutRect {
  int32_t x, y, w, h;
  int32_t cx() const { return x + w / 2; }
  int32_t cy() const { return touchLayoutY(y) + h / 2; }
  int32_t top() const { return touchLayoutY(y); }
};

struct Sent {
  uint64_t pressed;
  uint64_t released;
  uint64_t held;
};

class StylusTest : public ::testing::Test {
 protected:
  StylusTest();
  ~StylusTest() override;
  void SetUp() override;

  // Puts the game in a state, at its running step, without the key lock
  // of a state change.
  void enter(int32_t state);
  void clearPen();
  // One mapping pass with the keys latched afterwards.
  Sent run();
  Sent tapUp(int32_t x, int32_t y);
  Sent penAt(int32_t x, int32_t y);

  std::unique_ptr<cGame> game;
};
