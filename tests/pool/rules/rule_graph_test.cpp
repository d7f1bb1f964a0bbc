// The rule graph: outcome words and texts of scripted shots in each rule
// set, the lag, challenges and tutorial lessons; and the graph's invariants.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "RulesRig.h"
#include "tests/pool/WorldSetUp.h"

using rulestest::Rig;

namespace {

struct Row {
  const char* name;
  int32_t ruleSet;
  bool breakPlayed;
  uint32_t group0;  // 0 = open table
  int32_t shotsLeft;
  const char* events;
  uint32_t outcome;
  uint32_t text1, text2;  // 0 = not checked
};

// Each row gets a fresh Rig, so nothing carries from one row to the next. Rig::judge runs the
// script through Rig::play with the hook off, which calls recordEvent directly, so sounds, bank
// tracking and the other contact-hook work play no part in these rows. On a mismatch the outcome
// is printed in hex. The last check holds that nodeSlot is back at -1 once runShotRules has
// finished.
void judgeRows(const Row* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Row& c = rows[i];
    SCOPED_TRACE(c.name);
    Rig rig(c.ruleSet);
    rig.world.setBreakPlayed(c.breakPlayed);
    // A zero group leaves the Rig's open table. Rig::groups gives player 1 kStripes when player 0
    // has kSolids, and kSolids for any other value, such as the 256 used in some rows.
    if (c.group0) rig.groups(c.group0);
    // This overwrites the constructor's default of 1. The UK rows use 2 to show that a second shot
    // changes the outcome of the same script.
    rig.state.shotsLeft = c.shotsLeft;
    EXPECT_EQ(rig.judge(c.events), c.outcome) << std::hex << rig.state.shotOutcome;
    // A zero text in a row means the field is not checked, so a row can pin the outcome word
    // alone.
    if (c.text1) {
      EXPECT_EQ(rig.state.messageText, c.text1);
    }
    if (c.text2) {
      EXPECT_EQ(rig.state.secondMessageText, c.text2);
    }
    EXPECT_EQ(rig.state.nodeSlot, -1);
  }
}

// The rows spell the group as 256 directly when the player is on the eight, so only kSolids gets a
// name here.
constexpr uint32_t kSolids = RuleState::kSolids;

// The first field, 0, is the rule set passed to Rig. Rows with breakPlayed false judge the break
// itself, and the others judge a later shot.
TEST(RuleGraph, EightBall) {
  const Row rows[] = {
      {"legal break, four balls at cushions", 0, false, 0, 1, "h0-1 h1-2 c1 c2 c3 c4", 0x2002, 0, 0},
      {"three at cushions after a hit", 0, false, 0, 1, "h0-1 c1 c2 c3", 0x2603, 169, 176},
      {"nothing hit", 0, false, 0, 1, "c0", 0xA602, 169, 176},
      {"the eight on the break", 0, false, 0, 1, "h0-1 c1 p8", 0x2003, 0, 0},
      {"a ball potted on the break keeps the turn", 0, false, 0, 1, "h0-1 p3 c1", 0x2000, 0, 0},
      {"pot, then the eight on the break", 0, false, 0, 1, "h0-1 p3 p8", 0x2603, 170, 178},
      {"cue ball potted on the break", 0, false, 0, 1, "h0-1 c1 c2 c3 c4 p0", 0x2042, 0, 0},
      {"cue ball potted on a short break", 0, false, 0, 1, "h0-1 c1 p0", 0x2643, 169, 176},
      {"cue ball off the table on the break", 0, false, 0, 1, "h0-1 o0", 0x3643, 168, 174},
      {"open table cue on the eight", 0, true, 0, 1, "h0-8 c8", 0x46202, 171, 0},
      {"open table pots ball 3", 0, true, 0, 1, "h0-3 c3 p3", 0x2080, 0, 0},
      {"open table pots a stripe", 0, true, 0, 1, "h0-3 h3-12 p12", 0x2180, 0, 0},
      {"open table pots the eight", 0, true, 0, 1, "h0-3 p8", 0x2010, 0, 0},
      {"open table pot then scratch", 0, true, 0, 1, "h0-3 p3 p0", 0x42042, 0, 0},
      {"open table, nothing after the hit", 0, true, 0, 1, "h0-3", 0x46202, 171, 0},
      {"open table, a rail after the hit", 0, true, 0, 1, "h0-3 c3", 0x2002, 0, 0},
      {"open table cue off", 0, true, 0, 1, "h0-3 o0", 0x43642, 168, 174},
      {"own ball potted", 0, true, kSolids, 1, "h0-2 p2", 0x2000, 0, 0},
      {"other group first", 0, true, kSolids, 1, "h0-10 c10", 0x44202, 171, 0},
      {"miss with a rail", 0, true, kSolids, 1, "h0-2 c2", 0x2, 0, 0},
      {"no rail after the hit", 0, true, kSolids, 1, "h0-2", 0x44202, 171, 0},
      {"a ball of the other group potted", 0, true, kSolids, 1, "h0-2 h2-10 p10", 0x2, 0, 0},
      {"eight potted with own balls left", 0, true, kSolids, 1, "h0-1 p8", 0x2010, 0, 0},
      {"eight then cue ball", 0, true, 256, 1, "h0-8 p8 p0", 0x2010, 0, 0},
      {"cue ball potted", 0, true, kSolids, 1, "h0-2 c2 p0", 0x40042, 0, 0},
      {"cue ball off", 0, true, kSolids, 1, "h0-2 o0", 0x41642, 168, 174},
  };
  judgeRows(rows, std::size(rows));
}

// The same script as the row "eight potted with own balls left", except that balls 1 to 7 are
// potted and hidden first. Only that changes the expected word from 0x2010 to 0x2008.
TEST(RuleGraph, EightPottedOnACleanTable) {
  Rig rig;
  rig.world.setBreakPlayed(true);
  rig.groups(256);
  for (int32_t n = 1; n < 8; ++n) rig.pot(n, true);
  EXPECT_EQ(rig.judge("h0-8 p8"), 0x2008u);
}

// The eight after a scratch loses the frame, for a player on the eight too.
TEST(RuleGraph, EightAfterAScratchLoses) {
  // With onEight true, balls 1 to 7 are down and the cue ball first meets the eight. Otherwise it
  // first meets ball 1. In both scripts the cue ball drops before the eight. Only the k_outLose
  // bit is checked, so the other bits of the outcome are not pinned.
  for (const bool onEight : {false, true}) {
    Rig rig;
    rig.world.setBreakPlayed(true);
    rig.groups(onEight ? 256 : RuleState::kSolids);
    if (onEight)
      for (int32_t n = 1; n < 8; ++n) rig.pot(n, true);
    EXPECT_TRUE(rig.judge(onEight ? "h0-8 p0 p8" : "h0-1 p0 p8") & ruleids::k_outLose) << onEight;
  }
}

TEST(RuleGraph, UkEightBall) {
  const Row rows[] = {
      {"the eight on the break", 1, false, 0, 1, "h0-1 p8", 0x2001, 0, 0},
      {"legal break", 1, false, 0, 1, "h0-1 c1", 0x2002, 0, 0},
      {"cue ball potted", 1, true, kSolids, 1, "h0-2 c2 p0", 0x40042, 0, 0},
      {"other group first with two shots", 1, true, kSolids, 2, "h0-10 c10", 0x2, 0, 0},
      {"other group then own ball", 1, true, kSolids, 1, "h0-2 h2-10 p10 p3", 0x2000, 0, 0},
      {"open table jump", 1, true, 0, 1, "h0-3 c3", 0x56242, 171, 0},
  };
  // This loop repeats judgeRows by hand so that one row can set jumpShot. It skips judgeRows'
  // text2 and nodeSlot checks.
  for (const Row& c : rows) {
    SCOPED_TRACE(c.name);
    Rig rig(c.ruleSet);
    rig.world.setBreakPlayed(c.breakPlayed);
    if (c.group0) rig.groups(c.group0);
    rig.state.shotsLeft = c.shotsLeft;
    // The jump row is found by its name string, so renaming that row would quietly drop the
    // jumpShot flag. worldSetUp gives write access to the shot record.
    if (std::string(c.name) == "open table jump") worldSetUp(rig.world).shot.jumpShot = 1;
    EXPECT_EQ(rig.judge(c.events), c.outcome) << std::hex << rig.state.shotOutcome;
    if (c.text1) {
      EXPECT_EQ(rig.state.messageText, c.text1);
    }
  }
}

TEST(RuleGraph, UkBreakCountsBallsBeyondTheSidePockets) {
  struct Case {
    int32_t beyond;
    bool hit;
    uint32_t outcome;
  };
  const Case cases[] = {{2, true, 0x2002}, {1, true, 0x42603}, {1, false, 0x4A602}};
  for (const Case& c : cases) {
    Rig rig(k_ruleSetUK);
    // Trace with beyond = 2: balls 0 and 1 go to y -151, the side pockets' row in the Rig, and
    // balls 2 to 15 go to y -100. With beyond = 1 only the cue ball is moved. The x positions stay
    // as the Rig built them.
    for (int32_t n = 0; n < 16; ++n)
      rig.world.balls[n]->position.y = n < c.beyond ? rulestest::q(-151.0) : rulestest::q(-100.0);
    // The case with hit false scripts only a cushion for the cue ball, so no object ball is
    // touched.
    EXPECT_EQ(rig.judge(c.hit ? "h0-1 c1 c2 c3 c4" : "c0"), c.outcome) << c.beyond;
  }
}

// Rig(k_ruleSetNineBall) has already potted and hidden balls 10 to 15, closed the table and set
// lowestBall to 1. So these rows see balls 1 to 9 on the table.
TEST(RuleGraph, NineBall) {
  const Row rows[] = {
      {"legal with a rail", 2, true, 0, 1, "h0-1 c1", 0x2, 0, 0},
      {"legal without a rail", 2, true, 0, 1, "h0-1", 0x4202, 171, 0},
      {"wrong first ball", 2, true, 0, 1, "h0-2 c2", 0x4002, 0, 0},
      {"nine potted legally", 2, true, 0, 1, "h0-1 h1-9 p9", 0x8, 0, 0},
      {"lowest ball potted", 2, true, 0, 1, "h0-1 p1", 0x20000, 0, 0},
      {"other ball potted", 2, true, 0, 1, "h0-1 h1-4 p4", 0x0, 0, 0},
      {"nine on a foul is re-spotted", 2, true, 0, 1, "h0-2 h2-9 p9", 0x4002, 0, 0},
      {"scratch after a legal hit", 2, true, 0, 1, "h0-1 c1 p0", 0x4042, 0, 0},
      {"no event after the break", 2, true, 0, 1, "", 0x4202, 171, 0},
      {"cue ball off after the break", 2, true, 0, 1, "o0", 0x4202, 168, 0},
      {"break with no event", 2, false, 0, 1, "", 0xC202, 171, 0},
      {"break scratch", 2, false, 0, 1, "p0", 0x242, 169, 0},
      {"break with four at cushions", 2, false, 0, 1, "h0-1 c1 c2 c3 c4", 0x2, 0, 0},
      {"break with three at cushions", 2, false, 0, 1, "h0-1 c1 c2 c3", 0x4202, 171, 0},
  };
  judgeRows(rows, std::size(rows));
  // A nine potted after the cue ball first met ball 2 rather than ball 1 must be queued for
  // re-spotting. This sets respotPending and only the nine's bit in respotMask.
  Rig rig(k_ruleSetNineBall);
  rig.world.setBreakPlayed(true);
  rig.judge("h0-2 h2-9 p9");
  EXPECT_TRUE(rig.state.respotPending);
  EXPECT_EQ(rig.state.respotMask, 1u << 9);
}

TEST(RuleGraph, Lag) {
  struct Case {
    const char* name;
    const char* events;
    bool second;
    double cueY, markerY;
    int32_t character;
    uint32_t outcome, text1, text2;
  };
  const Case cases[] = {
      {"first shot", "c0 c0", false, -30, -30, 0, 0x2802, 0, 0},
      {"no cushion", "", false, -30, -30, 0, 0x260A, 515, 519},
      {"four cushions", "c0 m0 c0 j0", true, -30, -30, 0, 0x260A, 515, 519},
      {"tie", "c0 c0", true, -30, -30, 0, 0x2E22, 514, 518},
      {"marker lower", "c0", true, -30, -40, 0, 0x2608, 512, 517},
      {"marker lower, rival decides", "c0", true, -30, -40, 10, 0x2608, 513, 517},
      {"marker higher", "c0 m0", true, -40, -30, 0, 0x260A, 512, 517},
  };
  // Every case plays as player 1, whose character comes from the hook's character array. "Marker
  // lower" and "marker lower, rival decides" differ only in that character (0 against 10), and
  // that alone moves messageText from 512 to 513. The lag marker is ball8, placed at markerY. The
  // cue ball is placed at cueY. Both are in table units, negated as in the Rig.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.state.rulesMode = RuleState::kModeLag;
    // Clearing normalPlay together with setting the lag mode matches how the Rig's play mode is
    // set up, only reversed.
    rig.state.normalPlay = 0;
    rig.state.lagSecondShot = c.second;
    rig.setup.currentPlayer = 1;
    rig.hooks.character[1] = c.character;
    rig.world.cueBall->position.y = rulestest::q(c.cueY);
    rig.world.ball8->position.y = rulestest::q(c.markerY);
    EXPECT_EQ(rig.judge(c.events), c.outcome) << std::hex << rig.state.shotOutcome;
    if (c.text1) {
      EXPECT_EQ(rig.state.messageText, c.text1);
      EXPECT_EQ(rig.state.secondMessageText, c.text2);
    }
  }
}

// Lesson 2 appears with the same script "h0-3 p3" twice. The jumpShot flag alone turns 0x2008 into
// 0x2010.
TEST(RuleGraph, TutorialLessons) {
  struct Case {
    int32_t lesson;
    const char* events;
    bool jump;
    uint32_t outcome;
  };
  // clang-format off
  const Case cases[] = {
      {0, "h0-3 p3", false, 0x2008},       {0, "h0-5 h5-3 p3", false, 0x2010}, {0, "h0-3 c3", false, 0x2010},
      {0, "l0 h0-3 p3", false, 0x2010},    {0, "h0-3 p3 p0", false, 0x2010},   {1, "h0-1 h1-3 p3 p1", false, 0x2008},
      {1, "h0-3 p3", false, 0x2010},       {1, "h0-2 p3 p1", false, 0x2010},   {2, "h0-3 p3", false, 0x2008},
      {2, "h0-3 p3", true, 0x2010},        {2, "l0 h0-9 p3", false, 0x2008},   {3, "h0-3 p3", false, 0x2008},
      {3, "h0-9 p3", false, 0x2010},       {4, "h0-3 h3-2 p3", false, 0x2008}, {4, "h0-2 p3", false, 0x2010},
      {4, "o0", false, 0x2010},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The trace joins the lesson and the script, because several lessons share scripts.
    SCOPED_TRACE(std::to_string(c.lesson) + ": " + c.events);
    Rig rig;
    rig.state.rulesMode = RuleState::kModeTutorial;
    rig.setup.lessonNumber = c.lesson;
    worldSetUp(rig.world).shot.jumpShot = c.jump;
    EXPECT_EQ(rig.judge(c.events), c.outcome) << std::hex << rig.state.shotOutcome;
  }
}

// startChallengeRules must run before the loop below, because the loop reads challengeTargets from
// what it loaded.
TEST(RuleGraph, Challenges) {
  struct Case {
    int32_t challenge;
    const char* events;
    int32_t shotsBefore;  // -1: as loaded
    uint32_t outcome, text;
  };
  // clang-format off
  const Case cases[] = {
      {0, "h0-3 p3@1", -1, 0x8, 0},
      {0, "h0-3 p3@2", -1, 0x210, 646},
      {0, "h0-3 c3", -1, 0x210, 645},
      {0, "h0-3 p3@1 p0", -1, 0x210, 636},
      {0, "h0-3 p3@1 o0", -1, 0x210, 637},
      {4, "h0-2 p2", -1, 0x0, 0},
      {4, "h0-2 c2 p2", -1, 0x210, 647},
      {4, "h0-2 h2-5", -1, 0x210, 640},
      {4, "h0-2 p2", 1, 0x210, 638},
      {6, "h0-1 p1@2", -1, 0x0, 0},
      {6, "h0-1 p1@1", -1, 0x210, 640},
      {6, "h0-1 p1@0 p2@2", -1, 0x210, 646},
      {9, "h0-4 p4@5", -1, 0x8, 0},
      {9, "h0-2 h2-4 p4", -1, 0x210, 648},
      {10, "h0-6 h6-1 p1 p6", -1, 0x8, 0},
      {10, "h0-1 h1-6 p1 p6", -1, 0x210, 648},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.challenge) + ": " + c.events);
    Rig rig;
    rig.state.rulesMode = RuleState::kModeChallenge;
    rig.setup.challengeNumber = c.challenge;
    rig.world.setBreakPlayed(true);
    // Only the challenge's targets stand on the table.
    rig.rules().startChallengeRules();
    // The loop starts at 1, so the cue ball always stays in play. Ball 5 is left on the table
    // whether or not it is a target.
    for (int32_t n = 1; n < 16; ++n)
      if (!(rig.state.challengeTargets & (1u << n)) && n != 5) rig.pot(n, true);
    // -1 keeps the loaded shot count. The challenge 4 row with 1 shot left turns the outcome of
    // "h0-2 p2" from 0 into 0x210 with text 638.
    if (c.shotsBefore >= 0) rig.state.challengeShotsLeft = c.shotsBefore;
    if (c.challenge == 4) {
      // For challenge 4 this puts those balls back by clearing pocketed only. The hidden flag that
      // pot set stays 1.
      for (int32_t n : {3, 4, 6, 9, 10, 11}) rig.world.balls[n]->pocketed = 0;
    }
    EXPECT_EQ(rig.judge(c.events), c.outcome) << std::hex << rig.state.shotOutcome;
    if (c.text) {
      EXPECT_EQ(rig.state.messageText, c.text);
    }
  }
}

// Each case loads one definition into a fresh Rig's state and compares the fields it fills. In the
// pockets list, each pair is a ball and the value its challengePocketOf entry must hold.
TEST(RuleGraph, ChallengeDefinitionsLoad) {
  struct Case {
    int32_t index;
    int32_t firstContact, contactMask, forbidden, shots;
    bool potEvery, noCushion;
    int32_t failText;
    uint32_t targets;
    std::vector<std::pair<int32_t, int32_t>> pockets;
  };
  const Case cases[] = {
      {0, -1, -1, 0, 1, false, false, 645, 0x9, {{3, 1}}},
      {4, -1, -1, 0, 7, true, true, 638, 0xE5D, {{2, -1}, {11, -1}}},
      {6, -1, -1, 3, 5, true, false, 638, 0x3F, {{5, -1}}},
      {9, -1, 17, 0, 1, false, false, 642, 0x11, {{4, -1}}},
      {10, 64, -1, 0, 1, false, false, 638, 0x43, {{1, -1}, {6, -1}}},
      {14, -1, -1, 0, 10, false, false, 638, 0x26FE, {{13, -1}}},
      {30, 4, -1, 0, 1, false, false, 638, 0x7, {{1, 3}, {2, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Rig rig;
    rig.setup.challengeNumber = c.index;
    ShotRules r = rig.rules();
    r.startChallengeRules();
    EXPECT_EQ(rig.state.challengeFirstContact, c.firstContact);
    EXPECT_EQ(rig.state.challengeContactMask, c.contactMask);
    EXPECT_EQ(rig.state.challengeForbiddenPockets, c.forbidden);
    EXPECT_EQ(rig.state.challengeShotsLeft, c.shots);
    // This is read after loading, so it must agree with challengeShotsLeft: only a count above 1
    // counts as several shots.
    EXPECT_EQ(r.challengeHasSeveralShots(), c.shots > 1);
    EXPECT_EQ(rig.state.challengePotEveryShot, c.potEvery);
    EXPECT_EQ(rig.state.challengeNoCushion, c.noCushion);
    EXPECT_EQ(rig.state.challengeFailText, c.failText);
    EXPECT_EQ(rig.state.challengeTargets, c.targets);
    EXPECT_TRUE(rig.state.challengeCheckOn);
    for (auto [ball, pocket] : c.pockets) EXPECT_EQ(rig.state.challengePocketOf[ball], pocket) << ball;
  }
  // Every record: words 4-6 are flags, texts are challenge texts, pairs name balls and pockets.
  for (const auto& d : ChallengeDefinition) {
    for (int32_t k = 4; k <= 6; ++k) EXPECT_TRUE(d[k] == 0 || d[k] == 1);
    EXPECT_GE(d[7], 638);
    EXPECT_LE(d[7], 645);
    // The pairs start at word 9 and run in steps of two up to kChallengeWords. A pocket of -1 is
    // allowed, as in the cases with pocket -1 above.
    for (int32_t k = 9; k < kChallengeWords; k += 2) {
      EXPECT_TRUE(d[k] >= 0 && d[k] < 16);
      EXPECT_TRUE(d[k + 1] >= -1 && d[k + 1] < 6);
    }
  }
  // An index outside the table loads nothing.
  Rig rig;
  // The random test below draws challenge numbers with gen() % 32, so 32 is the first index it
  // never uses.
  rig.setup.challengeNumber = 32;
  rig.rules().startChallengeRules();
  EXPECT_FALSE(rig.state.challengeCheckOn);
}

TEST(RuleGraph, ModesAndNodesOutsideTheGraph) {
  Rig rig;
  // The value 7 is none of the four modes used in this file. Judging such a shot must set no
  // outcome bit at all.
  rig.state.rulesMode = 7;
  EXPECT_EQ(rig.judge("h0-1 p1"), 0u);
  for (int32_t node : {5, 10, 16, 19, 20, 26, -3}) {
    Rig r;
    // One ball contact is recorded first, so the event list is not empty when these nodes run.
    r.play("h0-1");
    ShotRules rules = r.rules();
    // Each listed node is pushed and updated by hand, outside runShotRules, and each must leave
    // shotOutcome at 0.
    rules.pushShotRulesState(node);
    rules.updateShotRules(node, 1);
    EXPECT_EQ(r.state.shotOutcome, 0u) << node;
  }
}

TEST(RuleGraph, EventListReadingAndRecording) {
  Rig rig;
  rig.play("h0-1 h0-1 c1");
  // The second h0-1 follows the first directly, and only one of the two is kept.
  EXPECT_EQ(rig.world.shot.eventCount, 2);  // the repeat is recorded once
  ShotRules r = rig.rules();
  // nextShotEvent walks the recorded list one event at a time. It fills eventBall, otherBall and
  // otherType from the event's two objects. A line has no ball number, so otherBall is -1 for it.
  r.nextShotEvent();
  EXPECT_EQ(rig.state.eventBall, 0);
  EXPECT_EQ(rig.state.otherBall, 1);
  EXPECT_EQ(rig.state.otherType, static_cast<uint32_t>(PhysicalObject::kBall));
  r.nextShotEvent();
  EXPECT_EQ(rig.state.eventBall, 1);
  EXPECT_EQ(rig.state.otherBall, -1);
  EXPECT_EQ(rig.state.otherType, static_cast<uint32_t>(PhysicalObject::kLine));
  // Stepping past the last event sets currentEvent to -1 and clears the ball and type fields.
  r.nextShotEvent();
  EXPECT_EQ(rig.state.currentEvent, -1);
  EXPECT_EQ(rig.state.eventBall, -1);
  EXPECT_EQ(rig.state.otherType, 0u);
  EXPECT_EQ(rig.state.ballType, 0u);
  // Each play call records one event, and the calls alternate "h1-2" and "c1", so no two in a row
  // repeat. The count must stop at kMaxEvents however many more arrive.
  for (int32_t k = 0; k < 300; ++k) rig.play(k % 2 ? "c1" : "h1-2");
  EXPECT_EQ(rig.world.shot.eventCount, ShotRecord::kMaxEvents);
}

// Random shots in every mode and rule set: the graph always ends, sets only
// defined bits, and a look-ahead leaves every rule field as it was.
TEST(RuleGraph, RandomShotsEndAndLookAheadChangesNothing) {
  // The fixed seed makes all 300 rounds the same on every run, so a failing script can be replayed
  // from its trace.
  std::mt19937 gen(7);
  const int32_t modes[] = {RuleState::kModeLag, RuleState::kModePlay, RuleState::kModeChallenge,
                           RuleState::kModeTutorial};
  for (int32_t round = 0; round < 300; ++round) {
    Rig rig(static_cast<int32_t>(gen() % 3));
    rig.state.rulesMode = modes[gen() % 4];
    rig.world.setBreakPlayed(gen() % 2 != 0);
    worldSetUp(rig.world).shot.jumpShot = gen() % 2;
    rig.state.shotsLeft = 1 + static_cast<int32_t>(gen() % 2);
    rig.state.lagSecondShot = gen() % 2;
    rig.setup.lessonNumber = static_cast<int32_t>(gen() % 5);
    rig.setup.challengeNumber = static_cast<int32_t>(gen() % 32);
    if (gen() % 2) rig.groups(gen() % 2 ? RuleState::kSolids : RuleState::kStripes);
    // As in Challenges, the definition is loaded only in challenge mode and before any event is
    // recorded.
    if (rig.state.rulesMode == RuleState::kModeChallenge) rig.rules().startChallengeRules();
    std::ostringstream out;
    const int32_t count = static_cast<int32_t>(gen() % 40);
    for (int32_t k = 0; k < count; ++k) {
      const int32_t a = static_cast<int32_t>(gen() % 16), b = static_cast<int32_t>(gen() % 16);
      // The seven kinds cover every script token except "d" and ball placements. A hit on itself
      // is turned into a hit on the next ball, modulo 16. A count of 0 gives an empty script.
      const char kind = "hcmjpol"[gen() % 7];
      out << kind << a;
      if (kind == 'h') out << '-' << (b == a ? (a + 1) % 16 : b);
      if (kind == 'p') out << '@' << gen() % 6;
      out << ' ';
    }
    const std::string script = out.str();
    rig.play(script);
    // The snapshot is taken after the events are recorded and before the look-ahead.
    // lookAheadShotRules must return an outcome while leaving every RuleState field and the
    // jumpShot flag as they were.
    const RuleState before = rig.state;
    const uint8_t jump = rig.world.shot.jumpShot;
    const uint32_t ahead = rig.rules().lookAheadShotRules();
    EXPECT_TRUE(rig.state == before) << script;
    EXPECT_EQ(rig.world.shot.jumpShot, jump);
    // A real judgement of the same events must give exactly the word the look-ahead returned. It
    // must leave nodeSlot at -1 and set no bit outside k_outAllBits.
    rig.rules().runShotRules();
    EXPECT_EQ(rig.state.shotOutcome, ahead) << script;
    EXPECT_EQ(rig.state.nodeSlot, -1);
    EXPECT_EQ(rig.state.shotOutcome & ~ruleids::k_outAllBits, 0u) << std::hex << rig.state.shotOutcome << " " << script;
  }
}

}  // namespace
