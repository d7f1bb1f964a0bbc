// The challenge's demonstration words and shot counts through the game
// object, and the prizes by place within a category.
#include <gtest/gtest.h>

#include <memory>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"

namespace {

// Each case points the game object at one challenge and one of its stored demonstration shots,
// then reads a single word of that shot. The last five cases fall outside the table and expect 0:
// word 6 or -1, shot 10 of challenge 0 (which stores one shot), and challenges 32 and -1.
TEST(ChallengeDemoShot, WordsOfTheCurrentShot) {
  auto g = std::make_unique<cGame>(nullptr);
  const struct {
    int32_t challenge, shot, word, value;
    // clang-format off
  } cases[] = {
      {0, 0, 0, 11979},   {0, 0, 5, 12760},  {3, 0, 3, -163840}, {4, 6, 5, 3400},
      {8, 0, 5, 17724},   {9, 0, 2, 1},      {14, 8, 0, -16165}, {14, 9, 0, 16099},
      {31, 0, 4, 69384},  {0, 0, 6, 0},      {0, 0, -1, 0},      {0, 10, 0, 0},
      {32, 0, 0, 0},      {-1, 0, 0, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.challenge << '/' << c.shot << '/' << c.word);
    g->match.challengeNumber = c.challenge;
    g->challenges.demoCurrentShot = c.shot;
    EXPECT_EQ(getChallengeDemoShotValue(*g, c.word), c.value);
  }
}

// The count depends only on the challenge number, so one object serves every case; challenge 32,
// past the last, counts 0.
TEST(ChallengeDemoShot, CountsOnlyStoredShots) {
  auto g = std::make_unique<cGame>(nullptr);
  const struct {
    int32_t challenge, shots;
  } cases[] = {{0, 1}, {4, 7}, {6, 5}, {7, 8}, {13, 5}, {14, 10}, {31, 1}, {32, 0}};
  for (const auto& c : cases) {
    g->match.challengeNumber = c.challenge;
    EXPECT_EQ(getChallengeDemoShotCount(*g), c.shots) << c.challenge;
  }
}

// Places 0 to 6 rise by 25 from 50; the eighth place jumps by 50 to 250.
TEST(ChallengeDemoShot, PrizesByPlace) {
  const int32_t expected[8] = {50, 75, 100, 125, 150, 175, 200, 250};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(k_challengePrizes[i], expected[i]) << i;
}

}  // namespace
