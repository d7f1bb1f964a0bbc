// The maximum power of a shot by the equipped cue item.
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/WorldSetUp.h"
#include "tests/game/data/DataFixture.h"

namespace {

class MaxPower : public DataTest {};

// For a human in a quick match in play mode after the break, the maximum power follows
// equippedLevel[1]. It is 65 at level 0 and rises by 7 per level to 100 at level 5.
TEST_F(MaxPower, ByEquippedItemForAHumanAfterTheBreak) {
  game->match.currentPlayer = 0;
  game->match.playerProfile[0] = -1;
  game->match.gameType = k_gameTypeQuickMatch;
  game->rules.rulesMode = RuleState::kModePlay;
  worldSetUp(*game).setBreakPlayed(true);
  const int32_t want[6] = {65, 72, 79, 86, 93, 100};
  for (int item = 0; item < 6; ++item) {
    careerSetUp(*game).equippedLevel[1] = item;
    EXPECT_EQ(getMaxPower(*game), want[item]) << item;
  }
  // With the slot back at 0, the human case would give 65. Each case below changes exactly one of
  // profile, game type, rules mode and break from that case, and each one must give the full 100.
  careerSetUp(*game).equippedLevel[1] = 0;
  struct Case {
    const char* name;
    int32_t profile, gameType, mode;
    uint8_t broken;
  } full[] = {
      {"computer", 2, k_gameTypeQuickMatch, RuleState::kModePlay, 1},
      {"break", -1, k_gameTypeQuickMatch, RuleState::kModePlay, 0},
      {"lag", -1, k_gameTypeQuickMatch, RuleState::kModeLag, 1},
      {"challenge", -1, k_gameTypeChallenge, RuleState::kModePlay, 1},
      {"tutorial", -1, k_gameTypeTutorial, RuleState::kModePlay, 1},
  };
  for (const Case& c : full) {
    game->match.playerProfile[0] = c.profile;
    game->match.gameType = c.gameType;
    game->rules.rulesMode = c.mode;
    worldSetUp(*game).setBreakPlayed(c.broken != 0);
    EXPECT_EQ(getMaxPower(*game), 100) << c.name;
  }
}

}  // namespace
