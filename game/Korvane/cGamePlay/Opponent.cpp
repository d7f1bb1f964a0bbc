// The computer opponent's profiles, chain search, scoring and think machine.
#include "game/Korvane/cGamePlay/Opponent.h"

#include <cstring>

#include "game/Korvane/PhysicalObject/TableMeasures.h"

namespace {

// Plays for the computer. It loads per-profile tuning values from a byte file, then searches for a
// shot by building chains of nodes backward from the pockets. Each node is a pocket, a ball or a
// cushion, with the point a ball must reach there and the leg that gets it there. Nodes are grown
// level by level in numbered phases: object balls to pockets or to earlier balls, directly or off
// a cushion, then the cue ball onto those balls. Every chain that ends at the cue ball is scored
// by replaying it through the shot rules on a copy of the world. updateAI drives this across
// frames as a state machine (start, search, safety, choose, shoot); setState sends leave to the
// old state and then enter to the new one. ShadowScope lets nested calls share one cache of leg
// contacts.
constexpr Q14 kHalf = 8192;
// The speed a pocket root asks of the ball at the pocket. chainFeasibility raises it leg by leg
// back toward the cue ball, and a chain fails once it passes kMaxSpeed.
constexpr Q14 kPocketRootSpeed = 6553;   // q14Div(1.0, 2.5)
constexpr Q14 kSafetyRootSpeed = 13107;  // q14Div(1.0, 1.25)
constexpr Q14 kMaxSpeed = 32768;         // 2.0
// A chain's total length L (in Q14) cuts its score by the factor 1 - L/2560 in chainScore. For
// example, a chain 1280 units long halves it.
constexpr Q14 kLengthScale = 2560 << 14;
constexpr Q14 kMinGauge = 3276;  // q14Div(1.0, 5.0)
constexpr Q14 kTouchOffset = measures::kBallRadius;
// pathClear splits any step whose y part is at least this into two half steps, and both halves
// must be clear.
constexpr Q14 kHalvingStep = 0x1b0001;  // 108.0 and a bit
// The contact-search horizon for one leg. A contact with the leg's own goal is reported as this
// value, so it counts as clear.
constexpr int32_t kPathTime = 1024;

// Shifts through uint32_t so that negative unit counts convert as well. For example, units(3) is
// 49152 and units(-28) is -28 * 16384.
constexpr Q14 units(int32_t u) { return static_cast<Q14>(static_cast<uint32_t>(u) << 14); }

// Cushion regions a banked ball may not use: near the pockets.
bool nearPocket(int32_t cushion, const Vector2& h) {
  // mirrorPoint puts cushions 0 and 2 at a fixed x, so their banned bands are ranges of y.
  // Cushions 1 and 3 lie at a fixed y and are banned by x.
  if (cushion == 0 || cushion == 2)
    return h.y > -units(28) || (h.y > -units(162) && h.y < -units(136)) || h.y < -units(270);
  return h.x < units(26) || h.x > units(144);
}

Vector2 minus(const Vector2& a, const Vector2& b) { return Vector2(wrapSub(a.x, b.x), wrapSub(a.y, b.y)); }
Vector2 unitOf(Vector2 v) {
  unitQ14(v.x, v.y);  // normalisePrecise without the length it returns
  return v;
}
// Returns p + u*k. A negative k steps back along u, which is how ghost points behind a ball are
// placed.
Vector2 along(const Vector2& p, const Vector2& u, Q14 k) {
  return Vector2(wrapAdd(p.x, q14Mul(u.x, k)), wrapAdd(p.y, q14Mul(u.y, k)));
}
Q14 absQ(Q14 v) { return v < 0 ? wrapNeg(v) : v; }

// A leg shorter than a ball's radius has no direction to play: a safety
// point or ghost ball on the cue ball itself, when it touches the ball.
bool tooShort(const Vector2& leg) { return leg.preciseLength() < PhysicalObject::kBallRadius; }

}  // namespace

// Counts nested scopes in m_legScopes. Only the outermost scope clears the cached leg contacts,
// since the shadows may have moved since the last search. While any scope is open, pathClear asks
// the cache instead of running a full contact search.
class Opponent::ShadowScope {
 public:
  // The shadows may have changed since the last call.
  explicit ShadowScope(Opponent& opponent) : op(opponent) {
    if (op.m_legScopes++ == 0) op.m_legs.forget();
  }
  ~ShadowScope() { --op.m_legScopes; }
  // A copy would decrement m_legScopes twice for one increment.
  ShadowScope(const ShadowScope&) = delete;
  ShadowScope& operator=(const ShadowScope&) = delete;

 private:
  Opponent& op;
};

// ---- profiles

int32_t OpponentProfiles::convert(int32_t value, uint32_t raw) {
  // Values 12 and 13 are single bytes, and values 7 to 10 are whole units turned into Q14. The
  // rest are percentages: a raw 50 gives 50 * 16384 / 100 = 8192, i.e. 0.5.
  if (value == 12 || value == 13) return static_cast<int32_t>(raw & 0xffu);
  if (value >= 7 && value <= 10) return static_cast<int32_t>(raw << 14);
  // A percentage: (v << 14) / 100 truncating toward zero.
  const int64_t v = static_cast<int32_t>(raw);
  return static_cast<int32_t>(v * 16384 / 100);
}

bool OpponentProfiles::read(const uint8_t* bytes, int32_t size) {
  // Clears first, so a short or null buffer leaves every value at 0.
  clear();
  if (!bytes || size < kFileBytes) return false;
  for (int32_t p = 0; p < kProfiles; ++p) {
    // Each record holds twelve little-endian 32-bit words, then two single bytes at offsets 48 and
    // 49.
    const uint8_t* r = bytes + p * kRecordBytes;
    for (int32_t k = 0; k < 12; ++k) {
      const uint8_t* b = r + 4 * k;
      const uint32_t raw = b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
      loaded[p][k] = convert(k, raw);
    }
    loaded[p][12] = convert(12, r[48]);
    loaded[p][13] = convert(13, r[49]);
  }
  fillProfileTable();
  return true;
}

void OpponentProfiles::clear() {
  std::memset(loaded, 0, sizeof loaded);
  std::memset(own, 0, sizeof own);
}

void OpponentProfiles::fillProfileTable() {
  std::memset(own, 0, sizeof own);
  // Each row of the own table copies the last loaded profile, so with useOwn set every profile
  // reads the same values.
  for (auto& row : own) std::memcpy(row, loaded[kProfiles - 1], sizeof row);
}

int32_t OpponentProfiles::value(int32_t profile, int32_t k) const {
  // A profile or value index out of range reads as 0.
  if (profile < 0 || profile >= kProfiles || k < 0 || k >= kValues) return 0;
  return useOwn ? own[profile][k] : loaded[profile][k];
}

int32_t Opponent::profileValue(int32_t k) const {
  // A player whose profile is -1 takes the current profile's values.
  const int32_t p = match.playerProfile[player()];
  return o.profiles.value(p >= 0 ? p : o.currentProfile, k);
}

// ---- nodes

int32_t Opponent::addNode(PhysicalObject* target, const Vector2& pointA, const Vector2& legVector, const AiLeg* leg,
                          int32_t parent) {
  // Returns the new index, or -1 when full. Indices follow creation order, so a parent always has
  // a smaller index than its children, which chainFeasibility relies on.
  if (o.nodeCount >= OpponentState::kNodeSlots) return -1;
  AiNode& n = o.nodes[o.nodeCount];
  n.target = target;
  n.pointA = pointA;
  n.legVector = legVector;
  n.parent = parent;
  n.leg = leg ? *leg : AiLeg{};
  return o.nodeCount++;
}

int32_t Opponent::addEvaluation(int32_t node) {
  if (o.evaluationCount >= OpponentState::kEvaluations) return -1;
  AiEvaluation& e = o.evaluations[o.evaluationCount];
  e.node = node;
  e.score = 0;
  e.weight = 0;
  // Keeps the cue ball's spot at the time the chain was found, because placementSearch moves the
  // cue ball between evaluations. applyEvaluation puts it back there.
  e.cuePlace = w.cueBall ? w.cueBall->position : Vector2(0, 0);
  return o.evaluationCount++;
}

bool Opponent::chainContains(int32_t node, const PhysicalObject* object) const {
  // The guard bounds the walk up the parents to kNodeSlots steps, even if the parent links were to
  // form a loop.
  for (int32_t guard = 0; node >= 0 && node < o.nodeCount && guard < OpponentState::kNodeSlots; ++guard) {
    if (o.nodes[node].target == object) return true;
    node = o.nodes[node].parent;
  }
  return false;
}

void Opponent::makePocketRoots() {
  // Drops every node, then adds one root per pocket present, each already known with full
  // feasibility and the pocket root speed.
  o.nodeCount = 0;
  AiLeg root;
  root.feasibility = kQ14One;
  root.speed = kPocketRootSpeed;
  root.known = 1;
  for (int32_t k = 0; k < ShotRules::kPocketCount; ++k)
    if (PhysicalObject* p = w.pockets[k]) addNode(p, p->pointA, Vector2(0, 0), &root, -1);
  o.lastRoot = o.nodeCount - 1;
  o.levels[0] = {0, o.lastRoot};
}

// ---- legs

bool Opponent::inArea(const Vector2& p) {
  return p.x >= PhysicsWorld::kInsideLeft && p.x <= PhysicsWorld::kInsideRight && p.y >= PhysicsWorld::kInsideBottom &&
         p.y <= PhysicsWorld::kInsideTop;
}

// Places the ball's shadow at from with the given step and asks the contact search when it first
// hits anything. Every shadow field it touches is restored afterward. Returns true when no contact
// comes before kClearTime, or when the first contact is with goal.
bool Opponent::pathClear(PhysicalObject* ball, const Vector2& from, const Vector2& step, const PhysicalObject* goal) {
  PhysicalObject* sh = ball ? ball->shadow : nullptr;
  if (!sh) return false;
  const PhysicsWorld::QuietRun quiet(w);
  const Vector2 position = sh->position, oldStep = sh->step, direction = sh->direction;
  const Q14 speed = sh->speed;
  const uint8_t pocketed = sh->pocketed, hidden = sh->hidden;
  const int32_t airTime = sh->airTime;
  sh->position = from;
  sh->step = step;
  sh->direction = unitOf(step);
  sh->speed = kQ14One;
  sh->pocketed = sh->hidden = 0;
  sh->airTime = 0;
  // A contact with the object the leg is aimed at (a ball through its
  // shadow) is where the leg ends.
  const PhysicalObject* goalShadow = goal && goal->type == PhysicalObject::kBall ? goal->shadow : goal;
  auto time = [&]() {
    // Inside a ShadowScope, the cached leg contacts answer the question; otherwise a full search
    // over the shadow list runs.
    const int32_t t = m_legScopes > 0 ? m_legs.earliest(w.shadowHead, *sh, kPathTime)
                                      : w.findEarliestContact(w.shadowHead, kPathTime, false, true, false);
    if (t < kClearTime && goalShadow && (w.currentPair[0] == goalShadow || w.currentPair[1] == goalShadow))
      return kPathTime;
    return t;
  };
  int32_t t;
  // The first half step starts at from, and the second starts at the midpoint. A later contact in
  // either half blocks the leg.
  if (absQ(step.y) >= kHalvingStep) {
    sh->step.set(step.x / 2, step.y / 2);
    t = time();
    if (t >= kClearTime) {
      sh->position = from;
      sh->position.addInPlace(sh->step);
      t = time();
    }
  } else {
    t = time();
  }
  sh->position = position;
  sh->step = oldStep;
  sh->direction = direction;
  sh->speed = speed;
  sh->pocketed = pocketed;
  sh->hidden = hidden;
  sh->airTime = airTime;
  return t >= kClearTime;
}

// Keeps the evaluation when its score is positive and records it as the best if it beats the
// current best. Otherwise it drops the evaluation and every node from removeFrom onward. A bank
// passes its cushion node here, so the cushion node goes too.
void Opponent::scoreCueNode(int32_t node, int32_t removeFrom) {
  const int32_t e = addEvaluation(node);
  const Q14 score = e >= 0 ? chainScore(e) : 0;
  if (e >= 0 && score > 0) {
    o.evaluations[e].score = score;
    if (score > o.bestScore) {
      o.bestScore = score;
      o.bestEvaluation = e;
    }
    return;
  }
  if (e >= 0) o.evaluationCount = e;
  o.nodeCount = removeFrom;
}

// Adds a straight leg from the ball to its parent's point. A cue-ball leg completes a chain and is
// scored at once. An object-ball node gets, as its point, the ghost position kGhost behind the
// ball against the direction of travel, which is where the next ball must arrive. The node is
// dropped if that point leaves the inside area.
void Opponent::directLeg(PhysicalObject* ball, int32_t parent) {
  if (!ball || parent < 0 || parent >= o.nodeCount) return;
  const AiNode& p = o.nodes[parent];
  const Vector2 step = minus(p.pointA, ball->position);
  if (tooShort(step)) return;
  if (!pathClear(ball, ball->position, step, p.target)) return;
  const int32_t n = addNode(ball, Vector2(0, 0), step, nullptr, parent);
  if (n < 0) return;
  if (ball == w.cueBall) {
    scoreCueNode(n, n);
    return;
  }
  const Vector2 ghost = along(ball->position, unitOf(step), wrapNeg(kGhost));
  if (!inArea(ghost))
    o.nodeCount = n;
  else
    o.nodes[n].pointA = ghost;
}

// Finds where a leg from s off the given cushion meets it on its way to p.
Vector2 Opponent::mirrorPoint(int32_t cushion, const Vector2& s, const Vector2& p) {
  // Along the axis across the cushion: the ball's and the point's distances
  // to the cushion set where the two legs meet on it.
  auto cross = [](Q14 c, Q14 sa, Q14 pa, Q14 sb, Q14 pb) {
    // ds and ds + (c - pa) are the ball's distance and the summed distances to the cushion. The
    // hit point divides the run along the cushion in that ratio. For example, with the cushion at
    // x = 0, the ball at (10, 0) and the point at (30, 40): ds = -10, den = -40, so the hit is at
    // y = 0 + 40 * (-10) / (-40) = 10.
    const Q14 ds = wrapSub(c, sa);
    const Q14 den = wrapSub(wrapAdd(ds, c), pa);
    return wrapAdd(sb, q14Div(q14Mul(wrapSub(pb, sb), ds), den));
  };
  switch (cushion) {
    case 0:
      return Vector2(PhysicsWorld::kInsideLeft, cross(PhysicsWorld::kInsideLeft, s.x, p.x, s.y, p.y));
    case 1:
      return Vector2(cross(PhysicsWorld::kInsideTop, s.y, p.y, s.x, p.x), PhysicsWorld::kInsideTop);
    case 2:
      return Vector2(PhysicsWorld::kInsideRight, cross(PhysicsWorld::kInsideRight, s.x, p.x, s.y, p.y));
    default:
      return Vector2(cross(PhysicsWorld::kInsideBottom, s.y, p.y, s.x, p.x), PhysicsWorld::kInsideBottom);
  }
}

bool Opponent::onRail(const Vector2& h) const {
  constexpr int64_t kReach = 0x18000;  // 6.0: a ball touching the rail has its centre 4.5 off it
  // A hit point counts only if it lies on the inner side of a cushion line (off <= 0), within
  // kReach of it, and at least a ball radius from both ends. Lines too short to leave any such
  // stretch are skipped.
  for (int32_t i = PhysicsWorld::kFirstRunSlots; i < PhysicsWorld::kLineSlots; ++i) {
    const PhysicalObject* l = w.lines[i];
    if (!l) continue;
    const Vector2 along = minus(l->pointB, l->pointA);
    const int64_t length = along.preciseLength();
    if (length <= 2 * int64_t{PhysicalObject::kBallRadius}) continue;
    const Vector2 rel = minus(h, l->pointA);
    // Distances in Q14 along the rail and off it (its unit direction and normal).
    const int64_t t = (int64_t{rel.x} * l->direction.x + int64_t{rel.y} * l->direction.y) >> 14;
    const int64_t off = (int64_t{rel.x} * l->normal.x + int64_t{rel.y} * l->normal.y) >> 14;
    if (off <= 0 && off >= -kReach && t >= PhysicalObject::kBallRadius && t <= length - PhysicalObject::kBallRadius)
      return true;
  }
  return false;
}

// Tries each of the four cushions in turn, stopping once the node count reaches kBankNodeLimit.
// Both legs must be long enough and clear. The first leg has no goal, so any contact on it blocks
// the bank.
void Opponent::bankLeg(PhysicalObject* ball, int32_t parent) {
  if (!ball || parent < 0 || parent >= o.nodeCount || !w.lineHead) return;
  const Vector2 target = o.nodes[parent].pointA;
  if (!inArea(target)) return;
  for (int32_t c = 0; c < 4 && o.nodeCount < OpponentState::kBankNodeLimit; ++c) {
    const Vector2 s0 = ball->position;
    const Vector2 h = mirrorPoint(c, s0, target);
    if (nearPocket(c, h) || !onRail(h) || !inArea(h)) continue;
    const Vector2 first = minus(h, s0);
    if (tooShort(first) || tooShort(minus(target, h))) continue;
    if (!pathClear(ball, s0, first, nullptr)) continue;
    if (!pathClear(ball, h, minus(target, h), o.nodes[parent].target)) continue;
    // Every cushion node takes the head of the line list as its target. Its point is the hit
    // point, and its leg is the second leg.
    const int32_t cushion = addNode(w.lineHead, h, minus(target, h), nullptr, parent);
    if (cushion < 0) return;
    const int32_t n = addNode(ball, Vector2(0, 0), first, nullptr, cushion);
    // With no room for the ball node, the cushion node is removed as well.
    if (n < 0) {
      o.nodeCount = cushion;
      return;
    }
    if (ball == w.cueBall) {
      scoreCueNode(n, cushion);
      continue;
    }
    const Vector2 ghost = along(s0, unitOf(first), wrapNeg(kGhost));
    if (!inArea(ghost))
      o.nodeCount = cushion;
    else
      o.nodes[n].pointA = ghost;
  }
}

// Handles one parent node of the source level per call, tracked by subCursor, trying every ball on
// the table against it. searchAIShot calls it repeatedly. Once the cursor passes the source
// level's last node, the output level's range is closed, the phase advances and the cursors reset.
void Opponent::levelExpansion(int32_t level, int32_t source, bool bank) {
  AiLevel& out = o.levels[level];
  const AiLevel& in = o.levels[source];
  if (o.subCursor == 0) out = {o.nodeCount, -1};
  const int32_t e = in.first + o.subCursor;
  if (!in.empty() && e <= in.last) {
    const PhysicalObject* et = o.nodes[e].target;
    int32_t place = 0;
    for (PhysicalObject* b = w.ballList; b && !stopSearch(); b = b->next, ++place) {
      // Bit place + 1 marks a ball by its place in the list. usedMask keeps the balls rejected for
      // reasons that do not depend on the parent, so later parents skip them unless considerAll is
      // set. Places from 31 on get no bit.
      const uint32_t placeBit = place < 31 ? 1u << (place + 1) : 0u;
      if (b->pocketed || chainContains(e, b)) continue;
      if (!o.considerAll && ((o.usedMask & placeBit) || (source == 0 && b == w.cueBall))) continue;
      const uint32_t ballBit = ShotRules::bit(b->identity);
      if (!nine()) {
        // In eight-ball and UK play, the cue ball is not sent here onto a target ball;
        // cueExpansion plays those legs. The cue ball's bit is then set, so later parents skip it
        // too.
        if (b == w.cueBall && isBall(et) && (targetMask() & ShotRules::bit(et->identity))) {
          o.usedMask |= placeBit;
          continue;
        }
        // At the pocket level, only balls of the player's group get legs to pockets.
        if (source == 0 && !(groupMask() & ballBit)) {
          o.usedMask |= placeBit;
          continue;
        }
      } else if (b == w.cueBall && isBall(et) && et->identity != s.lowestBall) {
        continue;
      }
      if (bank)
        bankLeg(b, e);
      else
        directLeg(b, e);
    }
  }
  ++o.subCursor;
  if (in.empty() || in.first + o.subCursor > in.last) {
    // A level that gained no nodes is left empty.
    if (o.nodeCount > out.first)
      out.last = o.nodeCount - 1;
    else
      out = {};
    ++o.phase;
    o.subCursor = 0;
    o.usedMask = 0;
  }
}

// Works through a whole level in one call. Cushion nodes, and ball nodes outside the target mask,
// get no cue-ball leg.
void Opponent::cueExpansion(int32_t level, bool bank) {
  const AiLevel in = o.levels[level];
  if (!in.empty() && w.cueBall)
    for (int32_t i = in.first; i <= in.last && !stopSearch(); ++i) {
      const PhysicalObject* t = o.nodes[i].target;
      if (isCushion(t) || (isBall(t) && !(targetMask() & ShotRules::bit(t->identity)))) continue;
      if (bank)
        bankLeg(w.cueBall, i);
      else
        directLeg(w.cueBall, i);
    }
  ++o.phase;
}

// Phases: 0 object balls straight to pockets (level 1); 1 and 2 the cue ball straight or banked
// onto level 1; 3 object balls banked to pockets (level 2); 4 the cue ball onto level 2; 5 object
// balls straight onto level-1 balls (level 3); 6 and 7 the cue ball straight or banked onto level
// 3; 8 object balls banked onto level 1 (level 4). Each step runs one call of the current phase.
void Opponent::searchAIShot(int32_t steps) {
  ShadowScope scope(*this);
  const bool a = o.flagA != 0, b = o.flagB != 0;
  for (int32_t i = 0; i < steps; ++i) {
    // Phases whose flag is missing cost nothing.
    for (;;) {
      const int32_t p = o.phase;
      // Phases 2 to 4 need flagA, 5 and 6 need flagB, and 7 and 8 need both. With only flagB set,
      // phase 1 is followed directly by phase 5.
      const bool runs =
          p <= 1 || ((p >= 2 && p <= 4) && a) || ((p == 5 || p == 6) && b) || (p >= 7 && p <= 8 && a && b);
      if (runs || p >= 9) break;
      ++o.phase;
    }
    if (o.phase >= 9) {
      if (o.phase == 9) ++o.phase;
      return;
    }
    switch (o.phase) {
      case 0:
        levelExpansion(1, 0, false);
        break;
      case 1:
        cueExpansion(1, false);
        break;
      case 2:
        cueExpansion(1, true);
        break;
      case 3:
        levelExpansion(2, 0, true);
        break;
      case 4:
        cueExpansion(2, false);
        break;
      case 5:
        levelExpansion(3, 1, false);
        break;
      case 6:
        cueExpansion(3, false);
        break;
      case 7:
        cueExpansion(3, true);
        break;
      default:
        levelExpansion(4, 1, true);
        break;
    }
  }
}

// ---- scoring

Q14 Opponent::chainFeasibility(int32_t node) {
  if (node < 0 || node >= o.nodeCount) return 0;
  AiNode& n = o.nodes[node];
  if (n.leg.known) return n.leg.feasibility;
  // Parents come before their children, so the walk up ends.
  const Q14 pf = n.parent >= 0 && n.parent < node ? chainFeasibility(n.parent) : 0;
  // The node is marked known before any early return, so a failed leg also keeps its 0 and is not
  // worked out again.
  n.leg = AiLeg{};
  n.leg.known = 1;
  if (n.parent < 0 || n.parent >= node) return 0;
  const AiNode& p = o.nodes[n.parent];
  const Q14 distance = n.legVector.length();
  Q14 required = p.leg.speed;
  Q14 f = pf;
  if (isCushion(p.target)) {
    required = q14Div(required, kHalf);
  } else if (isBall(p.target)) {
    // A parent with no leg (the cue ball's target before any leg) counts as a straight hit. A
    // cosine below one Q14 step means a cut of 90 degrees or more, which cannot send the ball on.
    const Q14 cos = (p.legVector.x == 0 && p.legVector.y == 0) ? kQ14One : unitOf(n.legVector).dot(unitOf(p.legVector));
    if (cos < 1) return 0;
    required = q14Div(required, cos);
    f = q14Mul(pf, cos);
  }
  required = PhysicsWorld::frictionRoot(required, distance);
  n.leg.distance = wrapAdd(distance, p.leg.distance);
  n.leg.speed = required;
  if (required > kMaxSpeed || f <= 0) return 0;
  n.leg.feasibility = f;
  return f;
}

// Rejects chains whose feasibility is below profile value 6. It then replays the chain's contacts
// on a trial copy and weights the score by what the rules make of the shot.
Q14 Opponent::chainScore(int32_t evaluation) {
  if (evaluation < 0 || evaluation >= o.evaluationCount) return 0;
  AiEvaluation& ev = o.evaluations[evaluation];
  Q14 f = chainFeasibility(ev.node);
  if (f <= 0 || f < profileValue(6)) return 0;

  // The chain as the shot's events, judged by the rule graph on a copy of
  // the world and the rule state; the match is left as it was.
  PhysicsWorld& trial = o.trial.copyOf(w);
  trial.useHooks(nullptr);
  ShotRecord& shot = trial.shot;
  shot.clearEvents();

  int32_t count = 0;
  Q14 length = 0;
  bool cushion = false;
  const int32_t start = o.nodes[ev.node].parent;
  PhysicalObject* prev = start >= 0 ? w.counterpartIn(trial, o.nodes[start].target) : nullptr;
  // Walks from the cue-ball node up to the pocket, recording each link as a contact event between
  // the trial copies of its objects.
  for (int32_t i = ev.node, guard = 0; i >= 0 && guard < OpponentState::kNodeSlots; i = o.nodes[i].parent, ++guard) {
    const AiNode& n = o.nodes[i];
    ++count;
    length = wrapAdd(length, n.legVector.length());
    if (isCushion(n.target)) cushion = true;
    PhysicalObject* cur = w.counterpartIn(trial, n.target);
    if (prev && cur && isBall(cur)) {
      shot.recordEvent(cur, prev);
      prev = cur;
    } else if (prev && cur) {
      shot.recordEvent(prev, cur);
    } else {
      prev = cur;
    }
  }
  // The rules run on copies of the rule state and the set-up, so the real match is not changed.
  RuleState rules = s;
  MatchSetup setup = match;
  ShotRules(rules, trial, setup).runShotRules();
  const uint32_t out = rules.shotOutcome;

  using namespace ruleids;
  Q14 weight = kQ14One;
  // Weights: a win multiplies by 4; a cue foul, no ball scored (in nine-ball a new lowest ball
  // also counts), a foul, and passing the turn each halve; no winner quarters; a loss gives 0. For
  // example, a scoring shot that fouls the cue ball and passes the turn weighs 1/4.
  if (out & k_outWin) {
    weight = q14Mul(weight, 4 * kQ14One);
  } else {
    if (out & k_outCueFoul) weight /= 2;
    if (!(out & k_outScored) && !(nine() && (out & k_outNewLowest))) weight /= 2;
    if (out & (k_outUkFoul | k_outFoul)) weight /= 2;
    if (out & k_outTurnPasses) weight /= 2;
    if (out & k_outNoWinner)
      weight /= 4;
    else if (out & k_outLose)
      weight = 0;
  }
  ev.weight = weight;
  if (weight == 0) return 0;
  // A cushion halves the score. Chains of four nodes or more are divided by count - 2: a direct
  // pot (pocket, ball, cue) keeps its score, while a bank (pocket, cushion, ball, cue) is halved
  // here and halved again for the cushion.
  if (cushion) f = q14Mul(f, kHalf);
  if (length > 0) f = q14Mul(f, wrapSub(kQ14One, q14Div(length, kLengthScale)));
  if (count - 1 > 1) f = q14Mul(f, q14Div(kQ14One, units(count - 2)));
  return q14Mul(f, weight);
}

Q14 Opponent::gaugeForSpeed(Q14 v) {
  // The gauge is the speed scaled by profile value 2, plus profile value 5 times a drawn Q14
  // amount, kept between kMinGauge and 1.0.
  const Q14 error = q14Mul(profileValue(5), w.draw(16384));
  const Q14 g = wrapAdd(q14Mul(v, profileValue(2)), error);
  // A gauge of 0 would miss the ball: the least gauge instead.
  if (g <= 0) return kMinGauge;
  if (g > kQ14One) return kQ14One;
  return g;
}

// Sets the stroke for the chosen chain at its cue leg's speed. With ball in hand, the cue ball is
// first put back where the chain was found.
void Opponent::applyEvaluation(int32_t evaluation) {
  if (evaluation < 0 || evaluation >= o.evaluationCount) return;
  const AiEvaluation& ev = o.evaluations[evaluation];
  const AiNode& n = o.nodes[ev.node];
  Vector2 aim = n.legVector;
  if (turn.ballInHand && w.cueBall) {
    // The cue ball goes back where this chain was found, and aims at the
    // point the chain's first leg ends at.
    placeCueBall(ev.cuePlace);
    if (n.parent >= 0) aim = minus(o.nodes[n.parent].pointA, w.cueBall->position);
  }
  // The aim's error is drawn before the gauge's.
  const int32_t error = o.profiles.value(1, 11);
  const Q14 miss = error > 0 ? w.draw(error) : 0;
  w.shot.setStroke(aim, gaugeForSpeed(n.leg.speed));
  if (error > 0) w.shot.rotateAim(miss);
}

void Opponent::fallbackShot() {
  // Aims at the first unpocketed ball in the list that the mask allows, keeping the current aim if
  // there is none. The gauge is 3.0 * 1.0 >> 2 = 12288, i.e. 0.75.
  const uint32_t mask = nine() ? targetMask() : groupMask();
  Vector2 aim = w.shot.aim;
  for (PhysicalObject* b = w.ballList; b; b = b->next)
    if (b != w.cueBall && !b->pocketed && (mask & ShotRules::bit(b->identity)) && w.cueBall) {
      aim = minus(b->position, w.cueBall->position);
      break;
    }
  w.shot.setStroke(aim, q14Mul(3 * kQ14One, kQ14One) >> 2);
}

void Opponent::placeCueBallFree(const Vector2& p, bool drawAgain) {
  placeCueBall(p);
  PhysicalObject* cue = w.cueBall;
  // Tries up to 40 more spots while the placement is blocked, each 3 units further right, or a
  // fresh random spot in the D when drawAgain is set.
  for (int32_t k = 0; cue && k < 40 && w.isBallPlacementBlocked(*cue); ++k) {
    Vector2 next(wrapAdd(cue->position.x, units(3)), cue->position.y);
    if (drawAgain) randomBreakSpot(next);
    placeCueBall(next);
  }
}

// Moves the cue ball and its shadow together and marks the shadows changed, so cached contacts are
// not reused. It also records the spot as the candidate.
void Opponent::placeCueBall(const Vector2& p) {
  if (!w.cueBall) return;
  w.cueBall->position = p;
  if (w.cueBall->shadow) w.cueBall->shadow->position = p;
  shadowsChanged();
  o.candidateSpot = p;
}

// Resumes from placementCursor through the level-1 nodes. For each ball node (only the lowest ball
// in nine-ball), it steps back from the ball along its leg in kPlacementStep steps, up to 64
// times, until the cue ball fits inside the cushions. It returns true at the first free spot. Once
// the level is exhausted, it sets the cursor to -1 and puts the cue ball back.
bool Opponent::placementSearch() {
  PhysicalObject* cue = w.cueBall;
  const AiLevel level = o.levels[1];
  if (!cue || level.empty()) {
    o.placementCursor = -1;
    return false;
  }
  const Vector2 before = cue->position;
  while (o.placementCursor >= 0) {
    const int32_t i = level.first + o.placementCursor;
    if (i > level.last || i >= OpponentState::kNodeLimit) break;
    const AiNode& n = o.nodes[i];
    ++o.placementCursor;
    if (!isBall(n.target) || (nine() && n.target->identity != s.lowestBall)) continue;
    const Vector2 stepBack = along(Vector2(0, 0), unitOf(n.legVector), wrapNeg(kPlacementStep));
    Vector2 p = n.target->position;
    for (int32_t k = 0; k < 64; ++k) {
      p.addInPlace(stepBack);
      if (p.y >= PhysicsWorld::kInsideTop || p.y <= PhysicsWorld::kInsideBottom || p.x <= PhysicsWorld::kInsideLeft ||
          p.x >= PhysicsWorld::kInsideRight)
        break;
      // Only a test position; placeCueBall, which also moves the shadow, commits the spot.
      cue->position = p;
      if (!w.isBallPlacementBlocked(*cue)) {
        placeCueBall(p);
        return true;
      }
    }
  }
  o.placementCursor = -1;
  placeCueBall(before);
  return false;
}

// ---- the lag and the break

int32_t Opponent::randomBreakSpot(Vector2& out) {
  // r2's bound is 38 - r1, so a larger sideways offset leaves less room below the D's centre. side
  // picks the left or right of the centre and is returned.
  const int32_t r1 = w.draw(38);
  const int32_t r2 = w.draw(38 - r1);
  const int32_t side = w.draw(2);
  // In the kitchen about the D's centre.
  out.set(wrapAdd(measures::kDCentre.x, units(side == 0 ? -r1 : r1)), wrapSub(measures::kDCentre.y, units(r2)));
  return side;
}

void Opponent::prepareLag() {
  // Whole hundredths from value 3 up to below value 4.
  const int32_t lo = static_cast<int32_t>((static_cast<int64_t>(profileValue(3)) * 100 + 16383) / 16384);
  const int32_t hi = static_cast<int32_t>((static_cast<int64_t>(profileValue(4)) * 100 + 16383) / 16384);
  const int32_t h = hi > lo ? lo + w.draw(hi - lo) : lo;
  w.shot.setStroke(Vector2(0, kQ14One), static_cast<Q14>(static_cast<int64_t>(h) * 16384 / 100));
}

void Opponent::prepareBreak() {
  if (!w.cueBall) return;
  if (!turn.inHandState) {
    // Under UK rules the break is played from the D, from the profile's own
    // break position, where the turn flow puts a computer's ball in hand
    // before the break.
    const Vector2 spot = uk() ? Vector2(profileValue(9), profileValue(10)) : measures::kHandStart;
    placeCueBall(spot);
  }
  w.shot.setStroke(minus(measures::kBreakAim, w.cueBall->position), gaugeForSpeed(profileValue(1)));
}

bool Opponent::lowestBallObject(PhysicalObject*& ball) const {
  // Only slots 1 to kBallSlots - 1 are looked up; any other lowest ball gives null and false.
  ball = s.lowestBall > 0 && s.lowestBall < PhysicsWorld::kBallSlots ? w.balls[s.lowestBall] : nullptr;
  return ball && !ball->pocketed;
}

// ---- the think machine

void Opponent::clearThink() {
  // Drops every node after the roots and every evaluation, and restarts the phases.
  o.evaluationCount = 0;
  o.bestEvaluation = -1;
  o.bestScore = 0;
  o.phase = 0;
  o.subCursor = 0;
  o.usedMask = 0;
  for (int32_t l = 1; l < OpponentState::kLevels; ++l) o.levels[l] = {};
  o.nodeCount = o.lastRoot + 1;
}

void Opponent::reset() { setState(kThinkStart); }

void Opponent::setState(int32_t state) {
  const int32_t old = o.state;
  // Re-entering the current state sends only enter.
  if (old != state) updateAI(old, kThinkLeave, false);
  updateAI(state, kThinkEnter, false);
}

void Opponent::updateAI(int32_t state, int32_t event, bool frameDone) {
  ShadowScope scope(*this);
  if (event == kThinkEnter) {
    o.state = state;
    if (state == kThinkStart) o.thinkUpdates = 0;
  }
  if (event == kThinkLeave) return;
  // Once search and choose have together taken more than kMaxThinkUpdates updates, the think
  // shoots its best chain, or the fallback shot.
  if (event == kThinkUpdate && state >= kThinkSearch && state <= kThinkChoose &&
      ++o.thinkUpdates > OpponentState::kMaxThinkUpdates) {
    // A think that has run too long shoots what it has.
    setState(kThinkShoot);
    return;
  }
  switch (state) {
    case kThinkStart:
      if (event == kThinkEnter) {
        o.giveUp = 0;
        // Without normal play the lag is set up, and before the break the break shot. Under UK
        // rules with ball in hand on a second placement, the cue ball first goes to a random spot
        // in the D.
        if (!s.normalPlay) {
          prepareLag();
        } else if (!w.breakPlayed) {
          prepareBreak();
        } else if (uk() && turn.ballInHand && o.secondPlacement && !turn.inHandState) {
          Vector2 spot;
          randomBreakSpot(spot);
          placeCueBallFree(spot, true);
        }
        if (w.cueBall) o.candidateSpot = w.cueBall->position;
        makePocketRoots();
        o.attempts = 0;
        o.considerAll = 0;
        o.placementCursor = 0;
      } else if (event == kThinkUpdate && frameDone) {
        // The lag and the break are already set, so they end the think without a search.
        if (s.normalPlay && w.breakPlayed)
          setState(kThinkSearch);
        else
          o.state = kThinkDone;
      }
      return;
    case kThinkSearch:
      if (event == kThinkEnter) {
        o.safety = 0;
        const bool a = profileValue(12) != 0, b = profileValue(13) != 0;
        // The second attempt (attempts 1) turns flagB on and the third (attempts 2) turns flagA
        // on, widening the search each time.
        o.flagA = o.attempts == 2 ? 1 : a;
        o.flagB = o.attempts == 1 ? 1 : b;
        clearThink();
        copyShadows();
        return;
      }
      searchAIShot(2);
      if (!frameDone) return;
      // With ball in hand outside UK play, the search stops after phase 2 or a good score. It then
      // tries cue placements one per frame, running the level-1 cue legs again from each new spot.
      if (!uk() && turn.ballInHand) {
        const bool more = !(o.phase >= 2 || o.bestScore >= kGoodScore || stopSearch());
        if (more) return;
        if (o.placementCursor != -1 && (o.bestScore < kGoodScore || o.placementCursor == 0)) {
          if (placementSearch()) cueExpansion(1, false);
          return;
        }
      } else if (!(o.phase >= 9 || o.bestScore >= kGoodScore || stopSearch())) {
        return;
      }
      setState(kThinkChoose);
      return;
    case kThinkSafety:
      if (event == kThinkEnter) {
        // A safety keeps the pocket roots but adds new level-1 roots. Each is a point kGhost from
        // one of the player's group balls, on the side facing the cue ball, at the safety speed,
        // so only cue-ball legs to them are searched.
        o.safety = 1;
        o.phase = 0;
        o.evaluationCount = 0;
        o.bestEvaluation = -1;
        o.bestScore = 0;
        o.nodeCount = o.lastRoot + 1;
        for (int32_t l = 1; l < OpponentState::kLevels; ++l) o.levels[l] = {};
        copyShadows();
        if (turn.ballInHand) placeCueBallFree(measures::kHandStart, false);
        AiLeg root;
        root.feasibility = kQ14One;
        root.speed = kSafetyRootSpeed;
        root.known = 1;
        const int32_t first = o.nodeCount;
        if (w.cueBall)
          for (PhysicalObject* b = w.ballList; b; b = b->next) {
            if (b == w.cueBall || b->pocketed || !(groupMask() & ShotRules::bit(b->identity))) continue;
            const Vector2 toBall = unitOf(minus(b->position, w.cueBall->position));
            addNode(b, along(b->position, toBall, wrapNeg(kGhost)), Vector2(0, 0), &root, -1);
            if (o.nodeCount >= OpponentState::kNodeLimit) break;
          }
        if (o.nodeCount > first) o.levels[1] = {first, o.nodeCount - 1};
        return;
      }
      // cueExpansion advances the phase, so the cue legs are searched once.
      if (o.phase == 0) cueExpansion(1, false);
      if (frameDone) setState(kThinkChoose);
      return;
    case kThinkChoose:
      if (event != kThinkUpdate || !frameDone) return;
      if (o.bestEvaluation >= 0) {
        setState(kThinkShoot);
      } else if (!o.safety) {
        // Under UK rules with ball in hand, one more search from a random spot in the D comes
        // before falling back to a safety.
        if (uk() && !o.secondPlacement && w.breakPlayed && turn.ballInHand) {
          o.secondPlacement = 1;
          Vector2 spot;
          randomBreakSpot(spot);
          placeCueBallFree(spot, true);
          makePocketRoots();
          setState(kThinkSearch);
        } else {
          o.considerAll = 0;
          setState(kThinkSafety);
        }
      } else if (o.attempts < 3) {
        PhysicalObject* lowest = nullptr;
        if (nine() && lowestBallObject(lowest)) {
          AiLeg root;
          root.feasibility = kQ14One;
          root.speed = kPocketRootSpeed;
          root.known = 1;
          o.nodeCount = 0;
          const Vector2 c = lowest->position;
          // clang-format off
          const Vector2 points[5] = {c,
                                     Vector2(wrapSub(c.x, kTouchOffset), c.y),
                                     Vector2(wrapAdd(c.x, kTouchOffset), c.y),
                                     Vector2(c.x, wrapSub(c.y, kTouchOffset)),
                                     Vector2(c.x, wrapAdd(c.y, kTouchOffset))};
          // clang-format on
          for (const Vector2& p : points) addNode(lowest, p, Vector2(0, 0), &root, -1);
          o.lastRoot = o.nodeCount - 1;
          o.levels[0] = {0, o.lastRoot};
          o.considerAll = s.lowestBall != 9;
        }
        ++o.attempts;
        setState(kThinkSearch);
      } else if (o.giveUpAllowed) {
        o.giveUp = 1;
        o.state = kThinkDone;
      } else {
        setState(kThinkShoot);
      }
      return;
    case kThinkShoot:
      if (event == kThinkEnter) {
        if (o.bestEvaluation >= 0)
          applyEvaluation(o.bestEvaluation);
        else
          fallbackShot();
        if (w.cueBall) o.candidateSpot = w.cueBall->position;
      } else if (event == kThinkUpdate && frameDone) {
        // Clears the second-placement mark, so the next turn in hand may try it again.
        o.secondPlacement = 0;
        o.state = kThinkDone;
      }
      return;
    default:
      return;
  }
}
