/*
 * Gives every effects test a new game object whose effects state is reset before the test body
 * runs.
 */
#include "tests/game/effects/EffectsFixture.h"

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameEffects.h"

EffectsTest::EffectsTest() = default;
EffectsTest::~EffectsTest() = default;

void EffectsTest::SetUp() {
  game = std::make_unique<cGame>(nullptr);
  resetEffects(*game);
}
