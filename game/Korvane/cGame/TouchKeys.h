// Virtual keys that touches produce (the stylus mapping sends them).
#pragma once

#include <cstdint>

constexpr int32_t k_touchKeyFineTurnA = 2;
constexpr int32_t k_touchKeyFineTurnB = 4;
constexpr int32_t k_touchKeyUp = 11;
constexpr int32_t k_touchKeyLeft = 12;
constexpr int32_t k_touchKeyDown = 13;
constexpr int32_t k_touchKeyRight = 14;
constexpr int32_t k_touchKeySpinButton = 16;
constexpr int32_t k_touchKeyLeftSoft = 17;
constexpr int32_t k_touchKeyRightSoft = 18;
constexpr int32_t k_touchKeyFire = 19;
