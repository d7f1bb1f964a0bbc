// Table set-up through the game object: "table.bar" from our writer into the
// world, frame starts, layouts, ball looks and the pocketed-ball lists.
#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGamePoolHooks.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/WorldSetUp.h"
#include "tests/game/data/DataFixture.h"
#include "tests/zul/sprite/SpriteTestUtil.h"
#include "tools/table/TableWriter.h"

namespace {

using tablelayout::Group;
using tablelayout::Record;

// Six pocket records of id, x, y and seven values. The last two values are the drop-point offset
// from the pocket, so pocket 3 at (157, 151) with (-5, 0) drops at x 152, which the load test
// checks in Q14.
Group pocketGroup() {
  // clang-format off
  const int16_t pos[6][4] = {{14, 17, 3, 3},   {155, 17, -3, 3},  {12, 151, 5, 0},
                             {157, 151, -5, 0}, {14, 285, 3, -3}, {155, 285, -3, -3}};
  // clang-format on
  Group g;
  // Values 0-4 stay zero. A pocket whose values are cut to six entries builds nothing, per the
  // bad-table cases.
  for (uint8_t i = 0; i < 6; ++i) g.push_back({i, pos[i][0], pos[i][1], {0, 0, 0, 0, 0, pos[i][2], pos[i][3]}});
  return g;
}

// 25 points, the last repeating the first; jaws at points 4k and 4k + 1.
Group cushionGroup() {
  // Point i sits at (20 + 5k, 10 + 11k) with k = i % 24. Point 24 therefore repeats point 0, and
  // no point lies at the origin.
  Group g;
  for (uint8_t i = 0; i < 25; ++i) {
    const int k = i % 24;
    const int16_t x = static_cast<int16_t>(20 + 5 * k), y = static_cast<int16_t>(10 + 11 * k);
    // Flag 0 marks a jaw point: 4k and 4k + 1 for k 0-5, twelve in all. Point 24 takes flag 2 even
    // though it repeats jaw point 0.
    const int16_t flag = (i % 4 <= 1 && i < 24) ? 0 : 2;
    g.push_back({i, x, y, {0, 0, 0, 0, flag}});
  }
  return g;
}

// Sixteen ball records: ball 0 at the given cue spot, and ball i at x = 40 + 6i on row 100, so
// ball 15 sits at (130, 100) inside the play area.
Group layout(int16_t cueX, int16_t cueY) {
  Group g;
  for (uint8_t i = 0; i < 16; ++i)
    g.push_back({i, static_cast<int16_t>(i == 0 ? cueX : 40 + 6 * i), static_cast<int16_t>(i == 0 ? cueY : 100), {}});
  return g;
}

std::vector<Group> standardTable() {
  // Every group starts as the same rack layout and groups 0-2 are then overwritten. Group 2 is the
  // lag and group 10 + n is challenge n, as the later tests use them.
  std::vector<Group> groups(tablelayout::kGroupCount, layout(85, 240));
  groups[0] = pocketGroup();
  groups[1] = cushionGroup();
  for (int i = 1; i < 16; ++i) groups[2][i].x = 200;  // the lag: only 0 and 8 on the table
  // Records 8 and 0 are set after the loop; x 60 for ball 0 is the lag spot the frame-start test
  // checks.
  groups[2][8] = {8, 110, 240, {}};
  groups[2][0] = {0, 60, 240, {}};
  return groups;
}

// A bank with 27 one-frame animations and 8 palettes.
spritebank::Bank ballBank() {
  spritebank::Bank b;
  b.modules.push_back(spritebank::Module::image(1, 1, {1}));
  // Palette p differs from the others only in its second colour, so tests tell looks apart by
  // palette index rather than pixels.
  for (int p = 0; p < 8; ++p) b.palettes.push_back({0x00FF00FF, 0xFF000000u | static_cast<uint32_t>(p)});
  b.frames.push_back({{{0, 0, 0, 0, 0}}});
  // Each of the 27 animations shows the single frame.
  for (int a = 0; a < 27; ++a) b.anims.push_back({{{0, 1, 0, 0, 0}}});
  b.flags = b.minimalFlags();
  return b;
}

class TableTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    game->init();
    // A fixed seed keeps the random rack jitter the same on every run.
    game->engine.random->setSeed(77);
  }
  // Writes the groups into table.bar in the fixture's data directory with the table writer, then
  // lets the game read that file back.
  void load(const std::vector<Group>& groups) {
    const std::vector<uint8_t> bytes = tablelayout::writeTable(groups);
    ASSERT_FALSE(bytes.empty());
    writeBytes("table.bar", bytes);
    loadTable(*game);
  }
  // The fixture owns the loaded banks and the game keeps only raw pointers to them, so the banks
  // must outlive any look the game makes; every pool bank slot gets the same test bank.
  void loadBanks() {
    for (auto& b : banks) b = spritetest::loadBank(ballBank());
    for (int i = 0; i < k_poolBankCount; ++i) game->loading.poolBanks[i] = banks[i].get();
  }
  const PhysicsWorld& world() { return game->world; }
  // Ball n by creation number, as the world's ball array holds it.
  PhysicalObject* ball(int n) { return world().balls[n]; }

  std::unique_ptr<ASprite> banks[k_poolBankCount];
};

TEST_F(TableTest, LoadBuildsPocketsLinesJawsBallsAndScreenObjects) {
  loadBanks();
  load(standardTable());
  const PhysicsWorld& w = world();
  // Exactly six pockets are made; slot 6 stays empty.
  for (int i = 0; i < 6; ++i) ASSERT_NE(w.pockets[i], nullptr) << i;
  EXPECT_EQ(w.pockets[6], nullptr);
  // World coordinates are the table values in Q14 with y negated: x 157 becomes 157 << 14 and y
  // 151 becomes -(151 << 14).
  EXPECT_EQ(w.pockets[3]->position.x, 157 << 14);
  EXPECT_EQ(w.pockets[3]->position.y, -(151 << 14));
  EXPECT_EQ(w.pockets[3]->pointA.x, 152 << 14);  // the drop point
  // Pocket 4 at y 285 with offset -3 drops at y 282, negated.
  EXPECT_EQ(w.pockets[4]->pointA.y, -(282 << 14));
  EXPECT_EQ(w.pockets[0]->identity, 25);
  // The pocket list's head is the last pocket made.
  EXPECT_EQ(w.pocketHead, w.pockets[5]);

  // Lines ending at point 4k + 1 take slots 18-23, the rest 0-17 in order.
  EXPECT_EQ(w.lineCount, 18);
  // Twenty-four segments join the 25 points. The six running from a jaw point 4k to 4k + 1 form
  // the second run and the other 18 form the first.
  EXPECT_EQ(w.secondLineCount, 6);
  const Group cushions = cushionGroup();
  // Maps cushion point i into world Q14 space the same way as the pocket positions.
  auto at = [&](int i) { return Vector2(cushions[i].x << 14, -(cushions[i].y << 14)); };
  struct Slot {
    int slot, from;
  };
  // Each slot is paired with the point its line starts at. Slot 18 is 0 -> 1 and slot 23 is 20 ->
  // 21, while the first run skips those segments, so slot 2 is 3 -> 4 and slot 3 is 5 -> 6.
  const Slot slots[] = {{18, 0}, {19, 4}, {23, 20}, {0, 1}, {1, 2}, {2, 3}, {3, 5}, {17, 23}};
  for (Slot s : slots) {
    SCOPED_TRACE(s.slot);
    PhysicalObject* line = w.lines[s.slot];
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->pointA.equals(at(s.from)));
    EXPECT_TRUE(line->pointB.equals(at(s.from + 1)));
    // The normal is the direction turned a quarter turn.
    EXPECT_EQ(line->normal.x, -line->direction.y);
    EXPECT_EQ(line->normal.y, line->direction.x);
    EXPECT_EQ(line->identity, 26);
  }
  EXPECT_EQ(w.jawCount, 12);
  for (int k = 0; k < 6; ++k) {
    // Jaw 2k sits on point 4k and jaw 2k + 1 on point 4k + 1.
    EXPECT_TRUE(w.jaws[2 * k]->position.equals(at(4 * k)));
    EXPECT_TRUE(w.jaws[2 * k + 1]->position.equals(at(4 * k + 1)));
  }

  // Balls in creation order, each with a shadow of its own number.
  int n = 0;
  // Walks the linked ball list by next and checks it against the ball array in creation order.
  for (PhysicalObject* b = w.ballList; b; b = b->next, ++n) {
    EXPECT_EQ(b, ball(n));
    EXPECT_EQ(b->identity, n);
    EXPECT_EQ(b->shadow->identity, n);
    // After the load alone every ball is pocketed, with kind 1 and state 3; a frame start later
    // places them.
    EXPECT_EQ(b->pocketed, 1);
    EXPECT_EQ(b->kind, 1);
    EXPECT_EQ(b->state, 3);
  }
  EXPECT_EQ(n, 16);
  EXPECT_EQ(w.ballHead, w.ballList);
  EXPECT_EQ(w.cueBall, ball(0));
  EXPECT_EQ(w.ball8, ball(8));
  EXPECT_EQ(w.cueStick->identity, 24);
  EXPECT_EQ(w.handCursor->identity, 66);
  EXPECT_EQ(w.handCursor->m_screenX, 86);
  EXPECT_EQ(w.handCursor->m_screenY, 202);
  EXPECT_EQ(w.handCursor->kind, 2);
  // The hand cursor gets a looping look from the hand bank.
  SpriteAnimPlayer* hand = lookPlayer(w.handCursor->animPlayer);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->sprite, banks[k_poolBankHand].get());
  EXPECT_TRUE(hand->flags & SpriteAnimPlayer::kLoop);

  // A second load replaces everything; the release leaves an empty world.
  load(standardTable());
  // The counts equal the first load's rather than twice them.
  EXPECT_EQ(w.lineCount, 18);
  EXPECT_EQ(w.jawCount, 12);
  // freeTable drops every table object, but the off-table detector stays and heads the detector
  // list.
  freeTable(*game);
  EXPECT_EQ(w.ballList, nullptr);
  EXPECT_EQ(w.pocketHead, nullptr);
  EXPECT_EQ(w.lines[18], nullptr);
  EXPECT_EQ(w.cueStick, nullptr);
  EXPECT_NE(w.offTableDetector, nullptr);  // kept for the game's life
  EXPECT_EQ(w.detectorHead, w.offTableDetector);
}

TEST_F(TableTest, BadTablesBuildNothing) {
  struct Case {
    const char* name;
    void (*spoil)(std::vector<Group>&);
  };
  // Each case removes one required piece. Any of them must leave the world with no balls, pockets,
  // lines or cue stick.
  const Case cases[] = {
      {"five pockets", [](std::vector<Group>& g) { g[0].pop_back(); }},
      {"a pocket without its drop point", [](std::vector<Group>& g) { g[0][4].values.resize(6); }},
      {"24 cushion points", [](std::vector<Group>& g) { g[1].pop_back(); }},
      {"a cushion point without its flags", [](std::vector<Group>& g) { g[1][7].values.resize(4); }},
      {"15 balls to create", [](std::vector<Group>& g) { g[4].pop_back(); }},
      {"no groups at all", [](std::vector<Group>& g) { g.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Group> groups = standardTable();
    // Spoils a fresh copy of the standard table, so the cases do not add up.
    c.spoil(groups);
    load(groups);
    EXPECT_EQ(world().ballList, nullptr);
    EXPECT_EQ(world().pockets[0], nullptr);
    EXPECT_EQ(world().lineCount, 0);
    EXPECT_EQ(world().cueStick, nullptr);
    // Every frame start copes with the empty table.
    for (int32_t ruleSet : {k_ruleSetEightBall, k_ruleSetUK, k_ruleSetNineBall}) {
      game->match.ruleSet = ruleSet;
      for (int32_t type : {k_gameTypeQuickMatch, k_gameTypeSingleMatch, k_gameTypeChallenge, k_gameTypeTutorial}) {
        game->match.gameType = type;
        resetMatchState(*game);
        initFrame(*game, true);
        initFrame(*game, false);
      }
    }
    // Frees between cases so each load starts from an empty world.
    freeTable(*game);
  }
  // With no table.bar at all, the load also builds nothing.
  std::filesystem::remove(dir / "table.bar");
  loadTable(*game);
  EXPECT_EQ(world().ballList, nullptr);
}

TEST_F(TableTest, CushionPointAtTheOriginStartsNoLine) {
  std::vector<Group> groups = standardTable();
  // Point 6 is not a jaw point (6 % 4 == 2), so only first-run lines are affected.
  groups[1][6].x = 0;
  groups[1][6].y = 0;
  load(groups);
  // Point 6 ends line 5 -> 6 but starts none, so one line fewer in the first run.
  EXPECT_EQ(world().lineCount, 17);
  // The second run keeps all six jaw segments.
  EXPECT_EQ(world().secondLineCount, 6);
  for (int i = 0; i < 17; ++i) EXPECT_FALSE(world().lines[i]->pointA.equals(Vector2(0, 0))) << i;
}

TEST_F(TableTest, FrameStartsRackLagOrPlaceTheLayout) {
  struct Case {
    int32_t ruleSet, gameType;
    bool newMatch;
    int32_t rulesMode;
    bool lag;
  };
  // A lag (rules mode 3, normal play off) comes only with a new eight-ball or nine-ball match
  // outside quick match. UK, quick match and continued frames rack at once in mode 4.
  const Case cases[] = {
      {k_ruleSetUK, k_gameTypeSingleMatch, true, 4, false},
      {k_ruleSetUK, k_gameTypeCareer, true, 4, false},
      {k_ruleSetEightBall, k_gameTypeSingleMatch, true, 3, true},
      {k_ruleSetEightBall, k_gameTypeTournament, true, 3, true},
      {k_ruleSetEightBall, k_gameTypeCareer, true, 3, true},
      {k_ruleSetNineBall, k_gameTypeSingleMatch, true, 3, true},
      {k_ruleSetNineBall, k_gameTypeCareer, true, 3, true},
      {k_ruleSetEightBall, k_gameTypeQuickMatch, true, 4, false},
      {k_ruleSetNineBall, k_gameTypeQuickMatch, true, 4, false},
      {k_ruleSetEightBall, k_gameTypeSingleMatch, false, 4, false},
      {k_ruleSetNineBall, k_gameTypeTournament, false, 4, false},
  };
  // One load serves all cases; each frame start places the balls again.
  load(standardTable());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ruleSet << "/" << c.gameType << "/" << c.newMatch);
    game->match.ruleSet = c.ruleSet;
    game->match.gameType = c.gameType;
    // Player 1 starts, so the test sees the lag reset the player to 0 while a rack keeps it.
    game->match.currentPlayer = 1;
    resetMatchState(*game);
    initFrame(*game, c.newMatch);
    EXPECT_EQ(game->rules.rulesMode, c.rulesMode);
    EXPECT_EQ(game->rules.normalPlay, c.lag ? 0 : 1);
    EXPECT_EQ(ball(8)->pocketed, c.lag ? 1 : 0);
    EXPECT_EQ(ball(8)->hidden, c.lag ? 1 : 0);
    EXPECT_EQ(ball(0)->pocketed, 0);
    EXPECT_EQ(game->rules.breakBytes[0], c.lag ? 0 : 1);
    EXPECT_EQ(game->rules.breakBytes[1], c.lag ? 1 : 0);
    EXPECT_EQ(game->rules.thirdTurnByte, c.lag ? 0 : 1);
    EXPECT_EQ(game->match.currentPlayer, c.lag ? 0 : 1);
    if (!c.lag) {
      // Panel x 6 is checked only for racked frames.
      EXPECT_EQ(game->table.panelX, 6);
    }
    // Lowest ball starts at 1 only for a racked nine-ball frame.
    EXPECT_EQ(game->rules.lowestBall, !c.lag && c.ruleSet == k_ruleSetNineBall ? 1 : 0);
    if (c.lag) {
      // In the lag, ball 0 is set at the lag record's x 60. Ball 3, whose record lies at x 200
      // outside the play area, stays pocketed.
      EXPECT_EQ(ball(0)->pointA.x, 60 << 14);  // the lag layout
      EXPECT_EQ(ball(3)->pocketed, 1);
    }
    // Every frame start resets the shot: cue distance 0x20000 and aim (0, 16384), the unit vector
    // along +y in Q14.
    EXPECT_EQ(world().shot.cueDistance, 0x20000);
    EXPECT_EQ(world().shot.aim.x, 0);
    EXPECT_EQ(world().shot.aim.y, 16384);
  }
}

TEST_F(TableTest, LayoutsPlaceOnlyBallsThatReachThePlayArea) {
  std::vector<Group> groups = standardTable();
  Group& g = groups[10 + 7];  // challenge 7
  // Rows of ball, x and y probing the play-area edges: x -5 and 174 are in, -6 and 175 out; y -2
  // and 304 are in, -3 and 305 out.
  const int16_t places[][3] = {{1, -5, 100}, {2, -6, 100}, {3, 174, 100}, {4, 175, 100}, {5, 200, 100},
                               {6, 85, -2},  {7, 85, -3},  {9, 85, 304},  {10, 85, 305}};
  for (const auto& p : places) g[p[0]] = {static_cast<uint8_t>(p[0]), p[1], p[2], {}};
  // Cutting the group to 14 records leaves balls 14 and 15 without a place, so they stay off the
  // table.
  g.resize(14);  // records 14 and 15 missing
  load(groups);
  game->match.gameType = k_gameTypeChallenge;
  game->match.challengeNumber = 7;
  resetMatchState(*game);
  initFrame(*game, true);
  // On are ball 0 at the cue spot, balls 8 and 11-13 at their default spots, and balls 1, 3, 6 and
  // 9 from the edge rows.
  const bool on[16] = {true, true, false, true, false, false, true,  false,
                       true, true, false, true, true,  true,  false, false};
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ball(n)->pocketed, on[n] ? 0 : 1);
    EXPECT_EQ(ball(n)->hidden, on[n] ? 0 : 1);
    EXPECT_EQ(ball(n)->shown, on[n] ? 1 : 0);
    if (on[n]) {
      // A placed ball's shadow moves with it.
      EXPECT_TRUE(ball(n)->shadow->position.equals(ball(n)->position));
    }
  }
  // The record's point is kept as given: x -5 becomes -5 * 16384, and y -2 becomes +2 * 16384
  // after the negation.
  EXPECT_EQ(ball(1)->position.x, -5 * 16384);
  EXPECT_EQ(ball(6)->position.y, 2 * 16384);
}

TEST_F(TableTest, RackJitterMovesUpAndRightOnly) {
  load(standardTable());
  game->match.ruleSet = k_ruleSetEightBall;
  game->match.gameType = k_gameTypeQuickMatch;
  // The seed is reset before each rack, so each seed draws its own jitter.
  for (uint32_t seed : {1u, 2u, 99u, 12345u}) {
    game->engine.random->setSeed(seed);
    resetMatchState(*game);
    initFrame(*game, true);
    for (int n = 0; n < 16; ++n) {
      const PhysicalObject* b = ball(n);
      // Jitter is the offset from the ball's layout point (pointA) to where the ball lands.
      const int32_t dx = b->position.x - b->pointA.x, dy = b->position.y - b->pointA.y;
      EXPECT_GE(dx, 0);
      EXPECT_GE(dy, 0);
      // Each axis moves by 0 to 39 steps of 326 Q14 units. Only x is checked to move in whole
      // steps; y is checked only for range.
      EXPECT_LE(dx, 326 * 39);
      EXPECT_LE(dy, 326 * 39);
      EXPECT_EQ(dx % 326, 0);
    }
  }
}

TEST_F(TableTest, BallLooksByRuleSet) {
  struct Case {
    int32_t ruleSet;
    int32_t bank[16];
    int32_t palette[16];
  };
  // Eight-ball puts the cue on bank 0, balls 1-8 on bank 1 with palettes 0-7, and balls 9-15 on
  // bank 2 with palettes 0-6. UK puts every object ball on bank 1, with palette 2 for balls 1-7, 7
  // for ball 8 and 0 for balls 9-15.
  const Case cases[] = {
      {k_ruleSetEightBall,
       {0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2},
       {0, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6}},
      {k_ruleSetUK, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 2, 2, 2, 2, 2, 2, 2, 7, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ruleSet);
    loadBanks();
    load(standardTable());
    game->match.ruleSet = c.ruleSet;
    game->match.gameType = k_gameTypeQuickMatch;
    resetMatchState(*game);
    initFrame(*game, true);
    for (int n = 0; n < 16; ++n) {
      SpriteAnimPlayer* p = lookPlayer(ball(n)->animPlayer);
      ASSERT_NE(p, nullptr) << n;
      EXPECT_EQ(p->sprite, banks[c.bank[n]].get()) << n;
      EXPECT_EQ(p->palette, c.palette[n]) << n;
      EXPECT_TRUE(p->flags & SpriteAnimPlayer::kLoop);
      EXPECT_GE(p->anim, 5);
      // Balls up to 8 use animation 5; balls 9-15 may take animations 5 to 7.
      EXPECT_LE(p->anim, n > 8 ? 7 : 5);
      // Shadows take a look of their own on the same bank.
      ball(n)->shadow->copySetting(*ball(n));
      // copySetting makes a separate look for the shadow that shares the ball's bank and palette.
      SpriteAnimPlayer* s = lookPlayer(ball(n)->shadow->animPlayer);
      ASSERT_NE(s, nullptr);
      EXPECT_NE(s, p);
      EXPECT_EQ(s->sprite, p->sprite);
      EXPECT_EQ(s->palette, p->palette);
    }
    // 65278 is 254 + 65024, the two masks getPlayerGroup maps to groups 1 and 2, matching an open
    // table.
    EXPECT_EQ(game->rules.playerGroup[0], 65278u);
    EXPECT_EQ(game->rules.playerTarget[1], 65278u);
    EXPECT_EQ(game->rules.tableOpen, 1);
    freeTable(*game);
  }
  // Without the banks no looks are made.
  for (int i = 0; i < k_poolBankCount; ++i) game->loading.poolBanks[i] = nullptr;
  // With every bank slot emptied, the balls and the hand cursor get no animation player at all.
  load(standardTable());
  game->match.gameType = k_gameTypeQuickMatch;
  resetMatchState(*game);
  initFrame(*game, true);
  EXPECT_EQ(ball(0)->animPlayer, nullptr);
  EXPECT_EQ(ball(9)->animPlayer, nullptr);
  EXPECT_EQ(world().handCursor->animPlayer, nullptr);
}

TEST_F(TableTest, PottedBallListsStopAtNine) {
  loadBanks();
  load(standardTable());
  game->match.ruleSet = k_ruleSetEightBall;
  game->match.currentPlayer = 1;
  // The cue ball is not listed, and once nine balls are in, balls 7 and 10 are dropped.
  for (int b : {0, 3, 9, 12, 8, 1, 2, 4, 5, 6, 7, 10}) addPottedBall(*game, b, 1);
  // Ball 3 potted by player 0 goes to that player's own list.
  addPottedBall(*game, 3, 0);
  const PottedBalls& list = game->turn.potted[1];
  EXPECT_EQ(list.count, 9);
  const int want[9] = {3, 9, 12, 8, 1, 2, 4, 5, 6};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(list.balls[i], want[i]);
    ASSERT_NE(list.players[i], nullptr);
    // The current player's list uses animation 9 + slot, while the other player's list starts at
    // 18.
    EXPECT_EQ(list.players[i]->anim, 9 + i);
  }
  // The looks follow the eight-ball table: ball 12 takes palette 12 - 9 = 3, ball 8 palette 7, and
  // ball 9 sits on the 9-15 bank.
  EXPECT_EQ(list.players[0]->palette, 2);  // ball 3
  EXPECT_EQ(list.players[1]->sprite, banks[k_poolBankBalls9to15].get());
  EXPECT_EQ(list.players[2]->palette, 3);  // ball 12
  EXPECT_EQ(list.players[3]->palette, 7);  // ball 8
  EXPECT_EQ(game->turn.potted[0].count, 1);
  EXPECT_EQ(game->turn.potted[0].players[0]->anim, 18);  // not the current player
  // Clearing zeroes the count and resets the slots to null.
  clearPottedBallLists(*game);
  EXPECT_EQ(game->turn.potted[1].count, 0);
  EXPECT_EQ(game->turn.potted[1].players[0], nullptr);
  // UK looks.
  game->match.ruleSet = k_ruleSetUK;
  // Under UK looks, ball 3 has palette 2, ball 8 palette 7 and ball 12 palette 0 on the 1-8 bank,
  // the same as on the table.
  for (int b : {3, 8, 12}) addPottedBall(*game, b, 0);
  EXPECT_EQ(game->turn.potted[0].players[0]->palette, 2);
  EXPECT_EQ(game->turn.potted[0].players[1]->palette, 7);
  EXPECT_EQ(game->turn.potted[0].players[2]->palette, 0);
  EXPECT_EQ(game->turn.potted[0].players[2]->sprite, banks[k_poolBankBalls1to8].get());
}

TEST_F(TableTest, MatchResetAndPlayerGroups) {
  load(standardTable());
  game->match.gameType = k_gameTypeSingleMatch;
  initFrame(*game, false);
  ball(4)->spin.set(5, 5);
  game->rules.playerGroup[0] = 254;
  game->rules.playerGroup[1] = 65024;
  // 254 (bits 1-7) maps to group 1 and 65024 (bits 9-15) to group 2. A player index of 2, or a
  // mask with only bit 8, gives -1.
  EXPECT_EQ(getPlayerGroup(*game, 0), 1);
  EXPECT_EQ(getPlayerGroup(*game, 1), 2);
  EXPECT_EQ(getPlayerGroup(*game, 2), -1);
  game->rules.playerGroup[1] = 256;
  EXPECT_EQ(getPlayerGroup(*game, 1), -1);
  game->rules.lowestBall = 3;
  careerSetUp(*game).progress.equippedMask = 0;
  game->match.gameType = k_gameTypeTutorial;
  // The tutorial reset restores the rule state, pockets and hides every ball and shadow, and
  // zeroes spin such as the (5, 5) set on ball 4.
  resetMatchState(*game);
  EXPECT_EQ(game->rules.lowestBall, 0);
  EXPECT_EQ(game->rules.playerGroup[0], 0u);
  EXPECT_EQ(game->rules.groupChosenOnBreak[1], -1);
  EXPECT_EQ(game->rules.chosenTargets[0], -1);
  EXPECT_EQ(game->rules.frameConditions[0], 1);
  // The tutorial gives level 5 in category 0 even with an empty mask, while a single match with
  // mask 0x1041 gives 0.
  EXPECT_EQ(game->career.equippedLevel[0], 5);
  EXPECT_EQ(game->table.hudHint, -1);
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(ball(n)->pocketed, 1);
    EXPECT_EQ(ball(n)->hidden, 1);
    EXPECT_TRUE(ball(n)->spin.equals(Vector2(0, 0)));
    EXPECT_EQ(ball(n)->shadow->hidden, 1);
  }
  game->match.gameType = k_gameTypeSingleMatch;
  careerSetUp(*game).progress.equippedMask = 0x1041;  // nothing equipped in any category
  resetMatchState(*game);
  EXPECT_EQ(game->career.equippedLevel[0], 0);
}

TEST_F(TableTest, AimTurnsAndShotEventsRecordOnce) {
  ShotRecord& shot = worldSetUp(*game).shot;
  struct Case {
    Q14 angle;
    Q14 x, y;
  };
  // Angles are Q14 degrees: 0x168000 is 90 << 14, so 90 turns (0, 1) to (-1, 0), 180 to (0, -1)
  // and -90 to (1, 0).
  const Case cases[] = {{0, 0, 16384}, {0x168000, -16384, 0}, {0x2D0000, 0, -16384}, {-0x168000, 16384, 0}};
  for (const Case& c : cases) {
    shot.setAim(0, 16384);
    shot.chosenTarget = 4;
    shot.clearAimChanged();
    // Every turn, even by zero, drops the chosen target to -1 and marks the aim changed.
    rotateAim(*game, c.angle);
    EXPECT_EQ(shot.aim.x, c.x);
    EXPECT_EQ(shot.aim.y, c.y);
    EXPECT_EQ(shot.chosenTarget, -1);
    EXPECT_EQ(shot.aimChanged, 1);
  }
  // Two standalone jaw objects with no owner serve as contact partners.
  PhysicalObject a(nullptr, PhysicalObject::kJaw), b(nullptr, PhysicalObject::kJaw);
  onContact(*game, &a, &b);
  onContact(*game, &a, &b);
  // The repeated a-b contact counts once, and b-a counts as a new event, giving 2.
  onContact(*game, &b, &a);
  EXPECT_EQ(shot.eventCount, 2);
  // Three hundred more contacts, each differing from the one before, still leave the count at 200.
  for (int i = 0; i < 300; ++i) onContact(*game, i % 2 ? &a : &b, &b);
  EXPECT_EQ(shot.eventCount, 200);
}

}  // namespace

TEST_F(TableTest, PlayedShotsChangeTheMatchThroughTheGame) {
  loadBanks();
  load(standardTable());
  game->match.ruleSet = k_ruleSetEightBall;
  game->match.gameType = k_gameTypeQuickMatch;
  game->match.currentPlayer = 0;
  initFrame(*game, true);
  const PhysicsWorld& w = world();
  ASSERT_EQ(game->rules.rulesMode, RuleState::kModePlay);
  // A break that brings only three balls to a cushion: racked again, the other player breaks.
  onContact(*game, ball(0), ball(1));
  for (int n : {1, 2, 3}) onContact(*game, ball(n), w.lines[18 + n]);
  ball(2)->position.set(5 << 14, -(5 << 14));  // moved by the break
  // runShotRules judges the shot into shotOutcome, and Rules_Apply then acts on it.
  runShotRules(*game);
  EXPECT_EQ(game->rules.shotOutcome, 0x2603u);
  Rules_Apply(*game);
  EXPECT_EQ(game->match.currentPlayer, 1);
  EXPECT_EQ(w.breakPlayed, 0);
  EXPECT_TRUE(game->rules.ballInHand);
  // The rerack puts ball 2 back.
  EXPECT_NE(ball(2)->position.x, 5 << 14);  // back in the rack
  // A legal break by player 1 passes the turn back.
  beginStroke(*game);
  onContact(*game, ball(0), ball(1));
  // With four balls reaching a cushion, the break counts as legal.
  for (int n : {1, 2, 3, 4}) onContact(*game, ball(n), w.lines[18]);
  runShotRules(*game);
  Rules_Apply(*game);
  EXPECT_EQ(game->rules.shotOutcome, 0x2002u);
  EXPECT_EQ(game->match.currentPlayer, 0);
  EXPECT_EQ(w.breakPlayed, 1);
}
