/*
 * Decodes 4-bit adaptive delta codes into 16-bit samples one nibble at a time. The caller holds
 * the predictor and step index, and they must carry over between calls in stream order.
 */
#include "zul/sound/SSEAdpcmDecoder.h"

#include <algorithm>

namespace {

// clang-format off
constexpr int32_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// clang-format on

constexpr int32_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

// An index past the table's end reads the last entry, 88.
int32_t adpcmStep(uint32_t index) { return kStepTable[std::min<uint32_t>(index, 88)]; }

int16_t decodeAdpcmNibble(uint32_t code, SSEAdpcmState& state) {
  code &= 15;
  const int32_t step = adpcmStep(state.index);
  // The difference is step/8, plus step, step/2 and step/4 for code bits 4, 2 and 1; bit 8 makes
  // it a subtraction. For example, step 16 with code 5 gives 2 + 16 + 4 = 22.
  int32_t diff = step >> 3;
  if (code & 4) diff += step;
  if (code & 2) diff += step >> 1;
  if (code & 1) diff += step >> 2;
  const int32_t predictor = (code & 8) ? state.predictor - diff : state.predictor + diff;
  state.predictor = static_cast<int16_t>(std::clamp(predictor, -32768, 32767));
  // The index moves by the table entry of the code and is held within 0 to 88, so the next call
  // reads a valid step.
  state.index = static_cast<uint8_t>(std::clamp(int32_t{state.index} + kIndexTable[code], 0, 88));
  return state.predictor;
}
