// The shot being prepared: aim, cue-tip point, power, the cue stick's
// pull-back and stroke timer, the ball in hand, the target list and the
// contacts recorded during the shot.
#pragma once

#include <cstdint>

#include "zul/lm/Vector2.h"

class PhysicalObject;

struct ShotRecord {
  static constexpr int32_t kMaxTargets = 16;
  static constexpr int32_t kMaxEvents = 200;
  // Room behind the 200 kept for pocket, off-table and landing events.
  static constexpr int32_t kReservedEvents = 48;
  static constexpr Q14 kRestDistance = 0x20000;  // 8.0
  // The cue's tip at the ball: the stroke strikes at this distance.
  static constexpr Q14 kStrikeDistance = 0x12000;  // 4.5

  struct Target {
    int32_t angle;  // whole degrees
    int32_t ball;
  };
  struct Event {
    PhysicalObject* first;
    PhysicalObject* second;
  };

  static constexpr Q14 kTipRadius = 0x28000;  // 10.0
  // The power gauge's top: full power (of the cue's maximum).
  static constexpr Q14 kFullGauge = 17384;
  // The swing speed of a gauge that no cue slows or speeds.
  static constexpr int32_t kPlainSwingRate = 100;

  // Turns the aim by angle (Q14 degrees); forgets the chosen target and marks the aim changed.
  void rotateAim(Q14 angle);
  // Aims along (dx, dy), y up the table, as a touch does: the exact
  // direction, then turned by nothing.
  void aimAlong(int32_t dx, int32_t dy);
  // Moves the cue-tip point and keeps it within kTipRadius.
  void moveEnglishPoint(Q14 dx, Q14 dy);
  // Where the swinging gauge gets in frameMs at `rate` (the cue's swing
  // speed): rate x 84 x frameMs / 1024 along powerDirection, before any
  // bounce or stop.
  int64_t swungGauge(int32_t rate, int32_t frameMs) const;
  // The player's swing: the gauge moves and bounces between 0 and full,
  // whatever the frame's length.
  void swingGauge(int32_t rate, int32_t frameMs);
  // Back to unit length by an exact root (the vector's own length is too
  // coarse to hold a unit vector steady over many turns).
  static void renormalise(Vector2& v);
  // Scales v back to length `to` when longer, by its coarse length, so that
  // points stored at that length stay where they are.
  static void limitLength(Vector2& v, Q14 to);
  // Appends a contact unless the same pair was the last one or the list is
  // full; pocket, off-table and landing events may use the reserved room.
  void recordEvent(PhysicalObject* a, PhysicalObject* b);
  void clearEvents() { eventCount = 0; }
  void clearShotCounters();

  // What the game sets of the shot: the aim (marked changed), the turn
  // step, the tip's point, masse, the gauge, the ball in hand and its speed,
  // the jump.
  void setAim(Q14 x, Q14 y) {
    aim.set(x, y);
    aimChanged = 1;
  }
  void markAimChanged() { aimChanged = 1; }
  void renormaliseAim() { renormalise(aim); }
  void setTurnSpeed(Q14 speed) { aimTurnSpeed = speed; }
  void setEnglishPoint(Q14 x, Q14 y) { englishPoint.set(x, y); }
  void setMasse(bool on) { masse = on ? 1 : 0; }
  void setGauge(Q14 gauge) { powerGauge = gauge; }
  void resetGauge() {
    powerGauge = 0;
    powerDirection = kQ14One;
  }
  // A stroke set whole, as the computer chooses one: its aim, gauge, tip
  // point and masse. The aim is taken as it is, not marked changed.
  void setStroke(const Vector2& strokeAim, Q14 gauge, const Vector2& tip = Vector2(0, 0), bool withMasse = false) {
    aim = strokeAim;
    powerGauge = gauge;
    englishPoint = tip;
    masse = withMasse ? 1 : 0;
  }
  void setHandObject(PhysicalObject* object) { handObject = object; }
  void setHandSpeed(Q14 speed) { handSpeed = speed; }
  void clearJumpShot() { jumpShot = 0; }
  // The aim guide's and the ball view's readings of the shot: the aim taken
  // in, a preview begun and ended, the cue ball's first contact a cushion or
  // not.
  void clearAimChanged() { aimChanged = 0; }
  void beginPreview() { previewFlag = 1; }
  void endPreview() { previewFlag = 0; }
  void setCushionFirst(bool cushion) { cushionFirst = cushion ? 1 : 0; }

  Vector2 aim{0, 0};
  int32_t chosenTarget = -1;
  uint8_t aimChanged = 0;
  Q14 aimTurnSpeed = 4096;
  Vector2 englishPoint{0, 0};
  uint8_t masse = 0;
  Q14 powerGauge = 0;
  Q14 powerDirection = 16384;
  Q14 cueDistance = kRestDistance;
  PhysicalObject* handObject = nullptr;
  Q14 handSpeed = 16384;
  uint8_t drawFlag = 0;
  uint8_t sideSpinFlag = 0;
  uint8_t jumpShot = 0;
  uint8_t previewFlag = 0;
  // The aim guide found the cue ball's first contact to be a cushion line or jaw point.
  uint8_t cushionFirst = 0;
  Target targets[kMaxTargets] = {};
  int32_t targetCount = 0;
  Event events[kMaxEvents + kReservedEvents] = {};
  int32_t eventCount = 0;
  // Cue stroke: the two timer words (ms) and the request word the stroke clears.
  int32_t strokeTimer[2] = {};
  int32_t strokeRequest = 0;
  // Per-shot state of the turn flow, cleared at every frame start.
  uint8_t perShotBytes[3] = {};
  int32_t perShotWords[4] = {};
  // Counters of the turn flow the strike clears: a word, a run of 16 and two bytes.
  int32_t strikeWord = 0;
  int32_t strikeRun[16] = {};
  uint8_t strikeBytes[2] = {};
};
