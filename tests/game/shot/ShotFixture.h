// A game object with the data set's table in its world, and helpers that
// put balls out and press keys.
#pragma once

#include <cmath>

#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "game/Korvane/cGame/TouchKeys.h"
#include "tests/game/data/DataFixture.h"
#include "zul/lm/Q14.h"
#include "zul/lm/Vector2.h"

class PhysicalObject;
class PhysicsWorld;
struct ShotRecord;

namespace shottest {

constexpr Q14 q(double v) { return static_cast<Q14>(std::lround(v * 16384.0)); }
inline double degrees(Q14 a) { return a / 16384.0; }
// Angle of the aim in degrees, measured as the guide and the cue draw it.
inline double aimDegrees(const Vector2& v) { return std::atan2(v.y, v.x) * 180.0 / M_PI; }

class ShotTest : public DataTest {
 protected:
  void SetUp() override;
  // The game's world and shot as the game reads them; a test changes them
  // through worldSetUp (tests/game/WorldSetUp.h).
  const PhysicsWorld& world();
  const ShotRecord& shot();
  PhysicalObject* ball(int n);
  void clearBalls();
  void put(int n, double x, double y);
  // One frame with the key index held (it is pressed on the first).
  void holdKey(int key);
  void releaseKeys();
  TableLayout layout;
};

// Key indices of the masks the table screens read (the fine turns are the
// touch mapping's).
constexpr int kKeyRight = 7, kKeyLeft = 5, kKeyUp = 3, kKeyDown = 9, kKeyFineRight = k_touchKeyFineTurnB,
              kKeyFineLeft = k_touchKeyFineTurnA;

}  // namespace shottest
