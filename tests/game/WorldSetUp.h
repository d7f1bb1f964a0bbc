// Test set-up of the physics world: the one door through which a game test
// changes the game's world, which the game hands out read-only. A test runs
// the world's operations (PhysicsWorld.h) and the shot's (ShotRecord.h)
// through it, and writes a field only where no operation sets what the test
// arranges (the table's origin, a shot's timers). Everything the screens do
// goes through the pool kit's functions, as in the game.
#pragma once

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"

inline PhysicsWorld& worldSetUp(cGame& game) { return WorldWrite::world(game); }
