// The challenge table: first-contact ball mask, contact mask, forbidden
// pockets, shots allowed, pot-every-shot, ball in hand in the D, no cushion,
// fail text, second text, then ten (ball, pocket) pairs (-1 = any pocket).
#include "game/Korvane/cGamePlay/ShotRules.h"

// Fills the challenge table, one row of fixed-width integers per challenge, in the column order
// given above. Rows with fewer than ten target pairs are padded with (0, 0) pairs, so each of the
// 32 rows spells out 9 setting words plus 20 pair words, 29 in all. For example, row 4 reads: any
// first contact, any contact, no forbidden pockets, seven shots, pot on every shot, no ball in
// hand, no cushion, then seven balls each to any pocket. The helper macros are undefined after the
// table, so they reach no other file.
#define KV_NONE 0, 0
// One pair followed by nine padding pairs. KV_PAIRS_1(3, 1) thus fills all 20 pair words of a row,
// with ball 3 going to pocket 1. Rows with two or more pairs write them out and pad with KV_NONE
// to the same 20 words.
#define KV_PAIRS_1(a, b) a, b, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE

// clang-format off
const int32_t ChallengeDefinition[kChallengeCount][kChallengeWords] = {
    {-1, -1, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, 1)},
    {-1, 9, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, 2)},
    {-1, 9, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, 3)},
    {-1, 9, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, 2)},
    {-1, -1, 0, 7, 1, 0, 1, 638, 0, 2, -1, 3, -1, 4, -1, 6, -1, 9, -1, 10, -1, 11, -1, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, 2)},
    {-1, -1, 3, 5, 1, 0, 0, 638, 0, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 8, 0, 0, 0, 638, 0, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1, 8, -1, KV_NONE, KV_NONE},
    {-1, -1, 0, 1, 0, 0, 0, 638, 0, 2, -1, 3, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, 17, 0, 1, 0, 0, 0, 642, 0, KV_PAIRS_1(4, -1)},
    {64, -1, 0, 1, 0, 0, 0, 638, 0, 1, -1, 6, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 1, 0, 0, 0, 638, 0, 2, 0, 3, 1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 1, 0, 0, 0, 638, 0, 2, 3, 3, 5, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 5, 0, 0, 0, 638, 0, 9, -1, 10, -1, 11, -1, 12, -1, 13, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 10, 0, 0, 0, 638, 0, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1, 9, -1, 10, -1, 13, -1},
    {8, -1, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, 0)},
    {-1, 9, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, -1)},
    {-1, 9, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, -1)},
    {-1, 7, 0, 1, 0, 0, 0, 643, 0, KV_PAIRS_1(1, -1)},
    {-1, 9, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, -1)},
    {-1, 9, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, -1)},
    {-1, -1, 0, 1, 0, 0, 0, 641, 0, KV_PAIRS_1(8, -1)},
    {-1, 9, 0, 1, 0, 0, 0, 645, 0, KV_PAIRS_1(3, -1)},
    {8, -1, 0, 1, 0, 0, 0, 643, 0, KV_PAIRS_1(1, 1)},
    {-1, -1, 0, 1, 0, 0, 0, 638, 0, 1, -1, 6, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {4, -1, 0, 1, 0, 0, 0, 638, 0, 1, 0, 2, 5, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 1, 0, 0, 0, 638, 0, 3, -1, 5, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, 49, 0, 1, 0, 0, 0, 644, 0, 4, -1, 5, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 1, 0, 0, 0, 638, 0, 3, -1, 4, -1, 5, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 1, 0, 0, 0, 638, 0, 1, -1, 3, -1, 6, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {4, -1, 0, 1, 0, 0, 0, 638, 0, 1, 3, 2, 5, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
    {-1, -1, 0, 1, 0, 0, 0, 638, 0, 1, -1, 2, -1, 3, -1, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE, KV_NONE},
};
// clang-format on

#undef KV_PAIRS_1
#undef KV_NONE
