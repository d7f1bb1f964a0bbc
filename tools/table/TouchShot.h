// A challenge's stored shots as a player repeats them by touch: the table
// point whose touch aims nearest to the stored aim (the cue ball as drawn
// on player 0's side of the view), the tip moved by the arrows' whole steps
// to the nearest point they reach, masse as stored, the gauge stopped at
// the stored strength. The window tries every touch within a few pixels of
// that point and every gauge within a few points (percent of full) of that
// strength on each shot and counts the tries that solve the challenge
// (touches outside the area that aims are no tries). The shots before the
// varied one are the stored touches; each shot after it is played as a
// player would: from where the cue ball now lies, touched nearest to the
// line onto the point beside its first object ball from which the
// demonstration's contact sent that ball (the same ball the same way), its
// tip, masse and gauge as stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/table/ShotReplay.h"

namespace tablelayout {

struct TouchShot {
  int32_t x = 0, y = 0;  // the screen point touched
  ReplayShot shot;       // what the game strikes with
  bool found = false;    // a touch in the table area aims within a degree
  bool inArea = false;   // the moved touch still lies in the area that aims
};

// The touch and shot for stored shot `stored` with the cue ball where the
// world has it; the touch moved by (dx, dy) pixels and the gauge by
// `points` percent of full. The touch is taken at least 20 pixels from the
// cue ball where one that far aims within a degree, else nearer.
TouchShot touchShot(const PhysicsWorld& world, const ReplayShot& stored, int32_t dx = 0, int32_t dy = 0,
                    int32_t points = 0);

// A shot for the layout author: the touch farthest from the cue ball whose
// aim lies within `degrees` of `aim` and whose aim a repeat finds again at
// a touch as far (a far touch turns the aim least when the finger lands a
// pixel off); not found when there is none.
TouchShot farTouch(const PhysicsWorld& world, const ReplayShot& aim, double degrees);

// What a shot of the repeat set out to do: the object ball the cue ball met
// first and the cue ball's centre from that ball's at the contact, Q14
// (ball -1: it met none).
struct ShotIntent {
  int32_t ball = -1;
  int32_t ghostX = 0, ghostY = 0;
};

// The stored shots repeated by their nearest touches, nothing varied.
struct TouchRepeat {
  bool solved = false;            // they solve the challenge
  std::vector<ShotIntent> shots;  // what each shot played did, to the deciding one
};

// A challenge's stored shots: its demonstration's.
std::vector<ReplayShot> storedShots(int32_t challenge);

TouchRepeat repeatByTouch(ShotReplay& replay, int32_t challenge, const std::vector<ReplayShot>& shots);

// Stored shot `stored` aimed, from where the cue ball lies, at the point
// beside the intent's ball that sends it the same way; as stored when it
// met no ball or that ball is down.
ReplayShot reaimed(const PhysicsWorld& world, const ReplayShot& stored, const ShotIntent& intent);

// Whether the challenge's shots, repeated by touch, solve it; the
// shot `varied` (-1 none) is played with the touch and gauge moved and the
// shots after it re-aimed at the repeat's intents (found here when not
// given). A moved touch outside the area that aims solves nothing.
// `why`, when given, tells how a repeat that fails ends.
bool solvedByTouch(ShotReplay& replay, int32_t challenge, const std::vector<ReplayShot>& shots, int32_t varied = -1,
                   int32_t dx = 0, int32_t dy = 0, int32_t points = 0, const TouchRepeat* repeat = nullptr,
                   std::string* why = nullptr);

struct TouchWindow {
  bool nearest = false;  // the touches nearest to the stored aims solve it
  int32_t tries = 0, solved = 0;
  // "shot s touch (x, y) gauge p%: how it ends" of each try that fails
  std::vector<std::string> misses;
};

// The window over the challenge's stored shots, or over `shots` when given.
TouchWindow touchWindow(ShotReplay& replay, int32_t challenge, int32_t pixels = 1, int32_t points = 3,
                        const std::vector<ReplayShot>* shots = nullptr);

}  // namespace tablelayout
