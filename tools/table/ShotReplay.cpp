/*
 * Replays one shot at a time on a table built from a layout, the way a match plays it. Call
 * loadTable or loadLayout first, then startChallenge or startLesson to place a group's balls and
 * reset the rules. After that, call play for each shot: it strikes the cue ball, steps physics
 * frames until every ball rests, reads the stroke's events into a ShotResult, then runs and
 * applies the shot rules. During the frames, the world calls onContact through its hooks.
 * onContact records the cue ball's first object ball and, when tracing, adds a path point at each
 * contact.
 */
#include "tools/table/ShotReplay.h"

#include "game/Korvane/cGamePlay/ChallengeDemo.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "tools/table/TableWorld.h"

namespace tablelayout {

namespace {

// World positions are Q14; dividing by this gives table units, e.g. 163840 becomes 10.0.
constexpr double kUnit = 16384.0;

bool isRail(uint32_t type) {
  return type == PhysicalObject::kLine || type == PhysicalObject::kJaw || type == PhysicalObject::kLineB ||
         type == PhysicalObject::kLineC;
}

// Gives 0 for null, for non-balls and for identities outside 0..15, so masks only gain bits for
// real balls; identity 3 gives 0x8.
uint32_t bitOf(const PhysicalObject* o) {
  return o && o->type == PhysicalObject::kBall && o->identity >= 0 && o->identity < 16 ? 1u << o->identity : 0u;
}

}  // namespace

ReplayShot demoShot(int32_t challenge, int32_t shot) {
  ReplayShot r;
  // Out-of-range challenge or shot numbers give an all-zero shot.
  if (challenge < 0 || challenge >= 32 || shot < 0 || shot >= kChallengeDemoShots) return r;
  const int32_t* w = ChallengeDemoShot[challenge][shot];
  r.aimX = w[k_demoAimX];
  r.aimY = w[k_demoAimY];
  r.masse = w[k_demoMasse];
  r.englishX = w[k_demoEnglishX];
  r.englishY = w[k_demoEnglishY];
  r.power = w[k_demoPower];
  return r;
}

ShotReplay::ShotReplay() {
  // Points the world's contact hook at this object so onContact sees every contact; the destructor
  // clears it again.
  m_world.hooks = this;
  m_world.createMarkers();
}

ShotReplay::~ShotReplay() { m_world.hooks = nullptr; }

bool ShotReplay::loadTable(const std::string& sourcePath) { return buildTableWorld(sourcePath, m_layout, m_world); }

bool ShotReplay::loadLayout(const TableLayout& layout) {
  m_layout = layout;
  return buildTableWorld(m_layout, m_world);
}

void ShotReplay::onContact(PhysicalObject* first, PhysicalObject* second) {
  // The rules see each contact before anything is recorded here.
  rulesFor().onContact(first, second);
  const PhysicalObject* cue = m_world.cueBall;
  // Only the first cue-ball/ball contact of a shot is kept, because play resets m_met to null
  // before the frames.
  if (!m_met && cue && first->type == PhysicalObject::kBall && second->type == PhysicalObject::kBall &&
      (first == cue || second == cue)) {
    m_met = first == cue ? second : first;
    // Ghost offset is the cue centre minus the met ball's centre at contact, in Q14.
    m_ghost.set(cue->position.x - m_met->position.x, cue->position.y - m_met->position.y);
  }
  if (m_trace && m_traced && (first == m_traced || second == m_traced)) {
    const uint32_t type = (first == m_traced ? second : first)->type;
    // Contact codes: 1 for a ball, 2 for a cushion line or jaw, 3 for anything else.
    tracePoint(type == PhysicalObject::kBall ? 1 : isRail(type) ? 2 : 3);
  }
}

void ShotReplay::tracePoint(uint8_t contact) {
  const PhysicalObject& b = *m_traced;
  // Once the traced ball is pocketed, no more points are added.
  if (b.pocketed) return;
  // y is negated so that path y runs down the table.
  m_trace->path.push_back({b.position.x / kUnit, -b.position.y / kUnit});
  m_trace->speed.push_back(b.speed / kUnit);
  m_trace->airborne.push_back(b.airTime != 0 ? 1 : 0);
  m_trace->contact.push_back(contact);
}

void ShotReplay::begin(const TableLayoutGroup& group) {
  m_rules = RuleState();
  m_world.resetBalls();
  m_world.placeBalls(group);
  m_world.breakPlayed = 1;
  m_world.shot = ShotRecord();
  // Default aim is straight up the table as a Q14 unit vector.
  m_world.shot.aim.set(0, 16384);
  m_rules.normalPlay = 1;
  m_rules.previousPlayer = 1;
  m_rules.breakBytes[0] = 0;
  m_rules.breakBytes[1] = 1;
  m_setup = MatchSetup();
}

void ShotReplay::startChallenge(int32_t challenge) {
  // Masking keeps the group index within the 32 challenges, e.g. 33 uses challenge 1's group.
  startChallenge(challenge, m_layout.groups[TableLayout::kFirstChallenge + (challenge & 31)]);
}

void ShotReplay::startLesson(int32_t lesson) {
  // Lessons outside 0..4 use lesson 0's group, though lessonNumber keeps the value passed.
  startLesson(lesson, m_layout.groups[TableLayout::kFirstLesson + (lesson < 0 || lesson > 4 ? 0 : lesson)]);
}

void ShotReplay::startChallenge(int32_t challenge, const TableLayoutGroup& group) {
  begin(group);
  m_setup.ruleSet = k_ruleSetChallenge;
  m_setup.gameType = k_gameTypeChallenge;
  m_setup.challengeNumber = challenge;
  m_rules.rulesMode = RuleState::kModeChallenge;
  rulesFor().startChallengeRules();
  m_rules.shotOutcome = ruleids::k_outScored;
}

void ShotReplay::startLesson(int32_t lesson, const TableLayoutGroup& group) {
  begin(group);
  m_setup.gameType = k_gameTypeTutorial;
  m_setup.lessonNumber = lesson;
  m_rules.rulesMode = RuleState::kModeTutorial;
}

ShotResult ShotReplay::play(const ReplayShot& in, int32_t traceBall) {
  ShotResult r;
  // Fills pocketOf with -1 because the member default is all zeros.
  for (int32_t& p : r.pocketOf) p = -1;
  PhysicalObject* cue = m_world.cueBall;
  // Without a cue ball on the table nothing is struck: frames stays 0 and settled is false.
  if (!cue || cue->pocketed) {
    r.settled = false;
    return r;
  }
  ShotRecord& shot = m_world.shot;
  shot.aim.set(in.aimX, in.aimY);
  shot.masse = in.masse ? 1 : 0;
  shot.englishPoint.set(in.englishX, in.englishY);
  shot.powerGauge = in.power;

  // Remembers which balls were already down, so pottedMask counts only this shot's pots.
  uint32_t before = 0;
  for (int32_t n = 0; n < 16; ++n)
    if (m_world.balls[n] && m_world.balls[n]->pocketed) before |= 1u << n;

  // The stroke: events and per-stroke counters afresh, then the strike.
  rulesFor().beginStroke();
  // The cushion-first test is made before the strike changes anything.
  const bool cushionFirst = m_world.isFirstContactCushion();
  m_world.strikeCueBall(*cue, false, 100, cushionFirst);
  m_rules.badFirstContact = 0;
  m_world.copyBallsToShadows();

  m_met = nullptr;
  m_traced = traceBall >= 0 && traceBall < PhysicsWorld::kBallSlots ? m_world.balls[traceBall] : nullptr;
  m_trace = m_traced ? &r : nullptr;
  if (m_trace) tracePoint(0);
  bool moving = true;
  // The loop ends when a frame leaves movingMask empty, or after 6000 frames of 50 units each.
  while (moving && r.frames < kMaxFrames) {
    m_world.movingMask = 0;
    m_world.physicsStepBalls(kFrameUnits);
    ++r.frames;
    // The scan stops at the first empty ball slot.
    for (int32_t n = 0; n < PhysicsWorld::kBallSlots && m_world.balls[n]; ++n) {
      PhysicalObject* b = m_world.balls[n];
      if (b->pocketed) continue;
      // A ball whose position leaves the table counts as pocketed and is marked offTable.
      if (!PhysicsWorld::isOnTable(b->position)) {
        b->offTable = 1;
        b->pocketed = 1;
      }
    }
    if (m_trace) tracePoint(0);
    moving = m_world.movingMask != 0;
  }
  m_trace = nullptr;
  m_traced = nullptr;
  r.settled = !moving;

  // What the events say.
  for (int32_t i = 0; i < shot.eventCount; ++i) {
    const PhysicalObject* a = shot.events[i].first;
    const PhysicalObject* b = shot.events[i].second;
    if (!a || !b) continue;
    if (b->type == PhysicalObject::kBall) {
      r.touchedMask |= bitOf(a) | bitOf(b);
      if (r.firstHit < 0 && (a == cue || b == cue)) r.firstHit = (a == cue ? b : a)->identity;
    } else if (isRail(b->type)) {
      r.railMask |= bitOf(a);
      // cueFirstRail is set only for a cushion the cue ball meets before any ball.
      if (a == cue && r.firstHit < 0) r.cueFirstRail = true;
    } else if (b->type == PhysicalObject::kPocket && a->identity >= 0 && a->identity < 16) {
      for (int32_t k = 0; k < TableLayout::kPocketCount; ++k)
        if (m_world.pockets[k] == b) r.pocketOf[a->identity] = k;
    }
  }
  // The ghost offset is reported only when the hook's first ball agrees with the events' firstHit.
  if (m_met && m_met->identity == r.firstHit) {
    r.ghostX = m_ghost.x;
    r.ghostY = m_ghost.y;
  }
  m_met = nullptr;
  for (int32_t n = 0; n < 16; ++n) {
    const PhysicalObject* b = m_world.balls[n];
    if (!b || !b->pocketed || (before >> n & 1u)) continue;
    r.pottedMask |= 1u << n;
    if (b->offTable) r.offTableMask |= 1u << n;
  }

  ShotRules rules = rulesFor();
  rules.runShotRules();
  // Outcome and text are read before Rules_Apply runs.
  r.outcome = m_rules.shotOutcome;
  r.messageText = m_rules.messageText;
  rules.Rules_Apply();
  if (m_rules.respotPending) rules.respotBalls();
  // Stops the cue ball and clears its spin so the next shot starts from rest.
  cue->speed = 0;
  cue->spin.set(0, 0);
  return r;
}

}  // namespace tablelayout
