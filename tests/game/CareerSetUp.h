// Test set-up of the career record: the one door through which a test
// writes the record's fields before the game runs on it (a state the
// career's operations never leave, such as a value read from a damaged
// file, or a record arranged whole). Everything else goes through the
// career's operations (cGameCareer.h), as the game's code does.
#pragma once

#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameCareerWrite.h"

inline CareerRecord& careerSetUp(cGame& game) { return CareerWrite::record(game); }
