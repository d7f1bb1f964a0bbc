// The ball's and the table's measures, in Q14 table units: x to the right,
// y negative down the table (a layout file's y is the negative of it). The
// physics, the rules, the opponent and the table view take theirs from here,
// derived from the few below. The table's outline itself (pockets, cushion
// points, racks) is data: assets/table/table.txt.
//
// Tunables of play live beside what they tune: the stroke into the rack in
// PhysicsCluster.cpp, the computer players in assets/misc/profiles.txt.
#pragma once

#include <cstdint>

#include "zul/lm/Q14.h"
#include "zul/lm/Vector2.h"

namespace measures {

constexpr Q14 q(double v) { return static_cast<Q14>(v * 16384.0); }
// The Q14 square of a Q14 length.
constexpr int64_t squared(Q14 v) { return (int64_t{v} * v) >> 14; }

// The ball.
constexpr Q14 kBallRadius = q(4.5);
constexpr Q14 kBallDiameter = 2 * kBallRadius;                // centres of touching balls
constexpr int64_t kTouchingSquared = squared(kBallDiameter);  // 81.0
constexpr int64_t kRadiusSquared = squared(kBallRadius);      // 20.25: a ball touching a point
// Balls set apart are left this hair beyond touching.
constexpr Q14 kApartMargin = 4;

// The cloth: the speed a ball loses per 1024 time units.
constexpr Q14 kFriction = q(12.0);

// A pocket takes a ball whose centre comes within its capture circle.
constexpr Q14 kCaptureRadius = q(8.0);
constexpr int64_t kCaptureSquared = squared(kCaptureRadius);

// The rails' lines, and where a ball's centre may lie inside them (the ball
// in hand's limits, the opponent's search area).
constexpr Q14 kRailLeft = q(17.0), kRailRight = q(152.0), kRailTop = q(-20.0), kRailBottom = q(-282.0);
constexpr Q14 kInsideLeft = kRailLeft + kBallRadius, kInsideRight = kRailRight - kBallRadius;
constexpr Q14 kInsideTop = kRailTop - kBallRadius, kInsideBottom = kRailBottom + kBallRadius;
// The rectangle a ball's disc must reach into to be on the table.
constexpr Q14 kPlayLeft = q(-1.0), kPlayRight = q(170.0), kPlayTop = q(-2.0), kPlayBottom = q(-300.0);

// Spots and lines: the long axis, the side pockets' line (the table's
// middle), the foot spot (the rack's apex, where balls are re-spotted), the
// head line and its D, where the hand starts, and the point the computer
// aims its break at.
constexpr Q14 kLongAxis = q(84.5);
constexpr Q14 kMiddleLine = q(-151.0);
constexpr Vector2 kFootSpot{kLongAxis, q(-100.0)};
constexpr Q14 kHeadLine = q(-202.0);
constexpr Vector2 kDCentre{q(85.0), q(-201.0)};
constexpr Q14 kDRadius = q(38.0);
constexpr Vector2 kHandStart{q(86.0), kHeadLine};
constexpr Vector2 kBreakAim{q(82.0), q(-100.0)};

}  // namespace measures
