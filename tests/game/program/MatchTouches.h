// A player's touches at the table, for the whole program on the headless
// backend: a touch scheduled from the frame hook, the screen points of the
// cue ball and the balls as they are drawn, the table point whose touch aims
// the cue nearest to a direction, and the boxes closed once read and the
// gauge stopped at a strength.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "wince/layer.h"

class cGame;

namespace matchtouch {

inline uint32_t now() { return static_cast<uint32_t>(wince::nowMicros() / 1000); }

// A touch at (x, y) from `in` ms on, held `hold` ms; it replaces any touch
// not yet made.
inline void touch(int x, int y, uint32_t in = 20, uint32_t hold = 80) {
  using E = wince::ScriptEvent;
  const uint32_t t = now() + in;
  wince::setScript({E{t, E::Down, x, y, 0}, E{t + hold, E::Up, x, y, 0}});
}

inline double degreesOf(double x, double y) { return std::atan2(y, x) * 180.0 / 3.14159265358979; }

// Where ball n is drawn (its middle), in the view as it stands.
void ballScreen(const cGame& g, int n, int& x, int& y);

// The table point (on player 0's side of the view) whose touch aims the cue
// nearest to the direction (ax, ay), at least 20 pixels from the cue ball.
bool aimPoint(const cGame& g, int32_t ax, int32_t ay, int& px, int& py);

// Gauge units a frame of ms adds with the equipped cue.
int32_t gaugeStep(const cGame& g, int32_t ms);

// A box over the table (a queued message, the dialog) or a message box is
// closed by a tap once it has been up a while; a power gauge is stopped by a
// tap on the fire button when it is nearest to `power` (the tap reaches the
// gauge three frames on: the host, the mapping, the key latch). Keeps the
// match states passed through.
struct MatchTouches {
  uint32_t boxTapped = 0;  // the entry time of the message box last tapped
  uint32_t boxTapTime = 0;
  uint32_t powerEntry = 0;
  uint32_t boxSeen = 0;
  bool fired = false;
  uint32_t dialogWait = 700;  // ms a dialog stands before its tap
  int32_t struck = -1;        // the gauge at the stroke
  int lastState = -1;
  std::string states;

  void onFrame(cGame& g, int state, int32_t power);
};

}  // namespace matchtouch
