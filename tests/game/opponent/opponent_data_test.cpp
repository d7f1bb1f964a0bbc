// The opponent's profiles as the game reads them from "misc.bar".
#include <filesystem>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAI.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/Opponent.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/WorldSetUp.h"
#include "tests/game/data/DataFixture.h"
#include "tools/bar/BarWriter.h"
#include "tools/table/TableWorld.h"

namespace {

// Converts to Q14 fixed point by scaling by 2^14; for example, q(60) is 983040.
constexpr Q14 q(double v) { return static_cast<Q14>(v * 16384.0); }

// The game reads "misc.bar" entry 0 with its field reader; a short entry
// leaves a zeroed table and the opponent still shoots.
class OpponentData : public DataTest {};

TEST_F(OpponentData, BuiltProfilesAreWellFormed) {
  const char* data = std::getenv("KV_DATA_DIR");
  // The test runs only when KV_DATA_DIR names a folder that holds misc.bar.
  if (!data || !std::filesystem::exists(std::string(data) + "/misc.bar")) GTEST_SKIP() << "no data set";
  std::filesystem::copy_file(std::string(data) + "/misc.bar", path("misc.bar"));
  game->init();
  ASSERT_EQ(loadBar(*game, "misc.bar"), 1);
  // Entry 0 must be exactly the size of the profile table.
  EXPECT_EQ(getBarEntrySize(*game, 0), OpponentProfiles::kFileBytes);
  initAI(*game);
  unloadBar(*game);
  const OpponentProfiles& t = game->opponent.profiles;
  for (int p = 0; p < OpponentProfiles::kProfiles; ++p) {
    // Field 0 of profile p is p percent in Q14; for example, p = 5 gives 81920 / 100 = 819.
    EXPECT_EQ(t.loaded[p][0], (p << 14) / 100) << p;
    EXPECT_GT(t.loaded[p][1], 0) << p;
    EXPECT_GT(t.loaded[p][2], 0) << p;
    // The product of fields 1 and 2, taken in Q14, reaches one for every profile.
    EXPECT_GE(q14Mul(t.loaded[p][1], t.loaded[p][2]), kQ14One) << p;  // every profile breaks at full power
    EXPECT_LT(t.loaded[p][3], t.loaded[p][4]) << p;
    EXPECT_GE(t.loaded[p][5], 0) << p;
    EXPECT_GT(t.loaded[p][6], 0) << p;
    EXPECT_LT(t.loaded[p][6], kQ14One) << p;
    // The break spot in the kitchen.
    EXPECT_GE(t.loaded[p][9], q(60)) << p;
    EXPECT_LE(t.loaded[p][9], q(110)) << p;
    EXPECT_LE(t.loaded[p][10], q(-201)) << p;
    EXPECT_GE(t.loaded[p][10], q(-238)) << p;
    EXPECT_TRUE(t.loaded[p][12] == 0 || t.loaded[p][12] == 1) << p;
    EXPECT_TRUE(t.loaded[p][13] == 0 || t.loaded[p][13] == 1) << p;
    // Each profile's own row must equal loaded row 10, field by field.
    for (int k = 0; k < 14; ++k) EXPECT_EQ(t.own[p][k], t.loaded[10][k]) << p << " " << k;
  }
  EXPECT_GT(t.loaded[1][11], 0);
  game->match.playerProfile[1] = 0;
  // With player 1 on profile 0, the break position's x is field 9 of that profile.
  EXPECT_EQ(getAIBreakPosition(*game, 1).x, t.loaded[0][9]);
}

TEST_F(OpponentData, AShortEntryLeavesAZeroedTableAndTheOpponentStillShoots) {
  // A single entry of 100 bytes of 7 is shorter than the profile table, and the loop below expects
  // every loaded field to be zero.
  writeBytes("misc.bar", bar::writeArchive({std::vector<uint8_t>(100, 7)}));
  game->init();
  ASSERT_EQ(loadBar(*game, "misc.bar"), 1);
  initAI(*game);
  unloadBar(*game);
  for (const auto& row : game->opponent.profiles.loaded)
    for (const int32_t v : row) ASSERT_EQ(v, 0);
  // A bare table in the game's world: cue ball and one own ball.
  PhysicsWorld& w = worldSetUp(*game);
  w.createMarkers();
  ASSERT_TRUE(tablelayout::buildTableWorld(KV_SOURCE_DIR "/assets/table/table.txt", game->tableLayout, w));
  // Every ball is pocketed and hidden first, then only the cue ball and ball 3 are brought back,
  // at the positions set just before.
  for (PhysicalObject* b = w.ballList; b; b = b->next) b->pocketed = b->hidden = 1;
  w.balls[0]->position.set(q(80), q(-200));
  w.balls[3]->position.set(q(60), q(-80));
  for (int n : {0, 3}) w.balls[n]->pocketed = w.balls[n]->hidden = 0;
  w.setBreakPlayed(true);
  game->rules.normalPlay = 1;
  game->rules.rulesMode = RuleState::kModePlay;
  game->rules.tableOpen = 0;
  // Player 1 plays solids, and ball 3 is the one own ball left on the table.
  game->rules.playerGroup[1] = game->rules.playerTarget[1] = RuleState::kSolids;
  game->match.playerProfile[1] = 0;
  game->match.currentPlayer = 1;
  // The shadow copies are refreshed so that the AI starts from the balls as placed.
  w.copyBallsToShadows();
  updateAI(*game, kThinkStart, kThinkEnter, false);
  int updates = 0;
  // The 500-update cap ends the loop if the AI never reaches kThinkDone; the check after the loop
  // then fails.
  while (aiState(*game) != kThinkDone && updates < 500) {
    updateAI(*game, aiState(*game), kThinkUpdate, true);
    ++updates;
  }
  EXPECT_LT(updates, 500);
  EXPECT_FALSE(aiPassed(*game));
  EXPECT_TRUE(w.shot.aim.x != 0 || w.shot.aim.y != 0);
  // Even with an all-zero table the shot has a direction and at least 3276 on the power gauge.
  EXPECT_GE(w.shot.powerGauge, 3276);
}

}  // namespace
