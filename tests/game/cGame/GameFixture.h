// A game object on recording screens: every step (enter, update, leave) and
// paint of a screen is logged with the state and sub-state it ran in. The
// rows keep what the game's own rows say of their states.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class cGame;
struct cGameScreen;
struct cGameScreenTable;

struct ScreenCall {
  char kind;  // 'u' update, 'p' paint
  bool inGame;
  int32_t state;
  int32_t subState;
  bool operator==(const ScreenCall&) const = default;
};

std::vector<ScreenCall>& screenLog();

// Optional per-test action run by a screen's update.
void (*&screenAction())(cGame&);

// The game's row of a state (its traits and its return step) whose steps and
// paint record their calls ('u' for every step) and which maps no touches.
cGameScreen recordingRow(int32_t state, bool inGame);

// Tables of recording rows: the front end's and the match's states the
// tests run.
const cGameScreenTable* recordingFrontEnd();
const cGameScreenTable* recordingInGame();

class GameTest : public ::testing::Test {
 protected:
  GameTest();
  ~GameTest() override;
  void SetUp() override;
  void TearDown() override;
  std::vector<ScreenCall> takeLog();
  // Runs frames until the wait counter allows painting again.
  void settle();

  std::unique_ptr<cGame> game;
};
