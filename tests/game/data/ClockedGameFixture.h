// A game object on the virtual clock, over the data fixture's folder, with
// the data set's texts and interfaces loaded; frames run on the clock and
// keys are tapped as the match reads them.
#pragma once

#include "tests/game/data/DataFixture.h"

class MutableImage;

class ClockedGameTest : public DataTest {
 protected:
  // The virtual clock from a second on, then the data fixture's folder.
  void SetUp() override;
  void TearDown() override;
  // Starts the game (on the back buffer given, or none) with the copied
  // texts and interfaces, its random generator seeded with 7.
  void startWithMenus(MutableImage* backBuffer);
  // One frame after ms of virtual time.
  void frame(int ms = 33);
  // Runs frames until the key lock is over, then one frame with the key
  // pressed and released.
  void tap(int key, int ms = 33);
};
