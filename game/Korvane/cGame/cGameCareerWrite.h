// The career record's one writable door. The game hands every topic the
// record read-only (cGame::career); its writers open it here: the career's
// operations (cGameCareer.cpp) and the save code that reads and resets it
// whole (cGameRms.cpp). The include check (cmake/Layers.txt) keeps this
// header to those files and cGame.cpp, which owns the record.
#pragma once

class cGame;
struct CareerRecord;

class CareerWrite {
 public:
  static CareerRecord& record(cGame& game);
};
