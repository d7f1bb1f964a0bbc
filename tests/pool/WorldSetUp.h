// Test set-up of a physics world: the one door through which a pool test
// writes the world's fields or its shot's, for what no operation sets (a
// world built by hand, the search's masks and switches, the cue's timers, a
// shot kept and put back whole). Everything else goes through the world's
// operations (PhysicsWorld.h) and the shot's (ShotRecord.h), as the rules
// and the opponent do.
#pragma once

#include "game/Korvane/PhysicalObject/PhysicsWorld.h"

inline PhysicsWorldData& worldSetUp(PhysicsWorld& world) { return world; }
