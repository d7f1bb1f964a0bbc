// Angles in Q14 degrees from vectors and back, through a byte arctangent
// table and the 4096-step sine table.
#include "zul/3d/Angles.h"

#include <cstdlib>

// floor(atan(i / 512) * 1024 / pi) for i = 0..511 (1024 units = 180 degrees);
// the last entry, tan = 1, holds 255.
// clang-format off
const uint8_t kAtanTable[513] = {
    0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 8, 9,
    10, 10, 11, 12, 12, 13, 13, 14, 15, 15, 16, 17, 17, 18, 19, 19,
    20, 20, 21, 22, 22, 23, 24, 24, 25, 26, 26, 27, 27, 28, 29, 29,
    30, 31, 31, 32, 32, 33, 34, 34, 35, 36, 36, 37, 38, 38, 39, 39,
    40, 41, 41, 42, 43, 43, 44, 44, 45, 46, 46, 47, 48, 48, 49, 49,
    50, 51, 51, 52, 53, 53, 54, 54, 55, 56, 56, 57, 57, 58, 59, 59,
    60, 61, 61, 62, 62, 63, 64, 64, 65, 65, 66, 67, 67, 68, 68, 69,
    70, 70, 71, 72, 72, 73, 73, 74, 75, 75, 76, 76, 77, 78, 78, 79,
    79, 80, 81, 81, 82, 82, 83, 84, 84, 85, 85, 86, 87, 87, 88, 88,
    89, 89, 90, 91, 91, 92, 92, 93, 94, 94, 95, 95, 96, 96, 97, 98,
    98, 99, 99, 100, 101, 101, 102, 102, 103, 103, 104, 105, 105, 106, 106, 107,
    107, 108, 109, 109, 110, 110, 111, 111, 112, 113, 113, 114, 114, 115, 115, 116,
    116, 117, 118, 118, 119, 119, 120, 120, 121, 121, 122, 123, 123, 124, 124, 125,
    125, 126, 126, 127, 127, 128, 129, 129, 130, 130, 131, 131, 132, 132, 133, 133,
    134, 134, 135, 136, 136, 137, 137, 138, 138, 139, 139, 140, 140, 141, 141, 142,
    142, 143, 143, 144, 144, 145, 145, 146, 147, 147, 148, 148, 149, 149, 150, 150,
    151, 151, 152, 152, 153, 153, 154, 154, 155, 155, 156, 156, 157, 157, 158, 158,
    159, 159, 160, 160, 161, 161, 162, 162, 163, 163, 164, 164, 165, 165, 166, 166,
    167, 167, 167, 168, 168, 169, 169, 170, 170, 171, 171, 172, 172, 173, 173, 174,
    174, 175, 175, 176, 176, 176, 177, 177, 178, 178, 179, 179, 180, 180, 181, 181,
    182, 182, 182, 183, 183, 184, 184, 185, 185, 186, 186, 187, 187, 187, 188, 188,
    189, 189, 190, 190, 191, 191, 191, 192, 192, 193, 193, 194, 194, 195, 195, 195,
    196, 196, 197, 197, 198, 198, 198, 199, 199, 200, 200, 201, 201, 201, 202, 202,
    203, 203, 203, 204, 204, 205, 205, 206, 206, 206, 207, 207, 208, 208, 208, 209,
    209, 210, 210, 210, 211, 211, 212, 212, 212, 213, 213, 214, 214, 214, 215, 215,
    216, 216, 216, 217, 217, 218, 218, 218, 219, 219, 220, 220, 220, 221, 221, 222,
    222, 222, 223, 223, 223, 224, 224, 225, 225, 225, 226, 226, 226, 227, 227, 228,
    228, 228, 229, 229, 229, 230, 230, 231, 231, 231, 232, 232, 232, 233, 233, 233,
    234, 234, 235, 235, 235, 236, 236, 236, 237, 237, 237, 238, 238, 238, 239, 239,
    239, 240, 240, 241, 241, 241, 242, 242, 242, 243, 243, 243, 244, 244, 244, 245,
    245, 245, 246, 246, 246, 247, 247, 247, 248, 248, 248, 249, 249, 249, 250, 250,
    250, 251, 251, 251, 252, 252, 252, 253, 253, 253, 254, 254, 254, 255, 255, 255,
    255,
};
// clang-format on

int32_t atanUnits(int32_t x, int32_t y) {
  // x = 0 is a quarter turn either way: y >= 0 gives 512 and y < 0 gives -512, so (0, 0) gives
  // 512.
  if (x == 0) return y < 0 ? -512 : 512;
  // 64 bits: the shifted value and |INT32_MIN| do not fit 32.
  const int64_t wx = x, wy = y;
  int32_t u;
  // The index is the smaller component over the larger times 512, so it stays within 0..512;
  // nearer the y axis the angle is 512 minus the arctangent of x over y.
  if (std::llabs(wx) > std::llabs(wy)) {
    u = kAtanTable[std::llabs(wy * 512 / wx)];
  } else {
    u = 512 - kAtanTable[std::llabs(wx * 512 / wy)];
  }
  // The first-quadrant angle is mirrored: a negative x gives 1024 - u, then a negative y negates
  // it; (-5, 0) gives u = 0, then 1024.
  if (x < 0) u = 1024 - u;
  if (y < 0) u = -u;
  return u;
}

Q14 atan2Degrees(int32_t x, int32_t y) {
  int32_t u = atanUnits(x, y);
  // Only u = 1024 gets here, from a negative x with y = 0; it becomes -1024, so the result is -180
  // degrees and +180 never appears.
  if (u >= 1024) u -= 2048;
  // 0xB4000 / 256 is 2880, the Q14 degrees per table unit (180 * 16384 / 1024); 512 units give
  // 1474560, which is 90 degrees.
  return static_cast<Q14>(int64_t{u} * 0xB4000 / 256);
}

namespace {

// Q14 degrees to sine-table steps, 360 degrees = 4096, truncated toward zero.
int32_t degreesToSteps(Q14 degrees) { return static_cast<int32_t>(int64_t{degrees} * 4096 / 0x5A0000); }

}  // namespace

// 90 degrees, 1474560, becomes 1474560 * 4096 / 0x5A0000 = 1024 steps, a quarter of the table.
Q14 sinDegrees(Q14 degrees) { return sinQ14(degreesToSteps(degrees)); }

Q14 cosDegrees(Q14 degrees) { return cosQ14(degreesToSteps(degrees)); }

Vector3 anglesFromDirection(const Vector3& d) {
  // The pitch is the angle of d.y over the horizontal length (not the whole
  // length, which would give too small a pitch for every tilted direction).
  const int64_t x = d.x, z = d.z;
  // Each square is below 2^62, so their sum fits in uint64.
  int64_t h = static_cast<int64_t>(isqrt64(static_cast<uint64_t>(x * x) + static_cast<uint64_t>(z * z)));
  int64_t y = d.y;
  while (h > INT32_MAX || y > INT32_MAX || y < INT32_MIN) h >>= 1, y >>= 1;
  // The pitch is negated, so a positive y gives a negative angle about X; the yaw passes z as the
  // adjacent side, so it is 0 along +z and 90 degrees along +x.
  return Vector3(wrapNeg(atan2Degrees(static_cast<int32_t>(h), static_cast<int32_t>(y))), atan2Degrees(d.z, d.x), 0);
}

Vector3 directionFromAngles(const Vector3& a) {
  const Q14 cx = cosDegrees(a.x);
  // Inverse of anglesFromDirection: the horizontal length cos(pitch) is split over x by sin(yaw)
  // and over z by cos(yaw), and y is -sin(pitch) to match the negated pitch; angles (0, 0) give
  // (0, 0, cos 0 * cos 0), along +z.
  return Vector3(q14Mul(sinDegrees(a.y), cx), wrapNeg(sinDegrees(a.x)), q14Mul(cosDegrees(a.y), cx));
}
