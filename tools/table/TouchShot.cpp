#include "tools/table/TouchShot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGamePlay/ChallengeDemo.h"
#include "game/Korvane/cGamePlay/RuleIds.h"

namespace tablelayout {

namespace {

using ruleids::k_outLose;
using ruleids::k_outWin;

constexpr double kUnit = 16384.0;
constexpr int32_t kPanelX = 67;  // the view's x offset with player 0 at the table
// The touch area that aims (player 0's side, above the bar) and the least
// distance from the cue ball a player touches to aim finely.
constexpr int32_t kLeft = 85, kRight = 239, kBottom = 299, kNear = 20;

// Whether a touch at (x, y) aims and does nothing else: in the area, off
// the right soft key, whose touch rectangle reaches up into the table (a
// lift there opens the spin selector).
bool aimsOnly(int32_t x, int32_t y) {
  return x >= kLeft && x <= kRight && y >= 0 && y <= kBottom && !touch::contains(touch::kRightSoft, x, y);
}

// The same for every touch within a pixel of (x, y).
bool aimsOnlyAround(int32_t x, int32_t y) {
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (!aimsOnly(x + dx, y + dy)) return false;
  return true;
}

double degreesOf(double x, double y) { return std::atan2(y, x) * 180.0 / 3.14159265358979; }

double angleBetween(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

void cueScreen(const PhysicsWorld& world, int32_t& x, int32_t& y) {
  x = (world.cueBall->position.x >> 14) + kPanelX;
  y = world.originY - (world.cueBall->position.y >> 14);
}

// The tip point the arrows reach nearest to the stored one: whole steps
// across, then down or up, each kept within the tip's radius.
Vector2 reachedTip(int32_t ex, int32_t ey) {
  ShotRecord shot;
  const int32_t sx = static_cast<int32_t>(std::lround(ex / kUnit)), sy = static_cast<int32_t>(std::lround(ey / kUnit));
  for (int32_t k = 0; k < std::abs(sx); ++k) shot.moveEnglishPoint(sx > 0 ? 16384 : -16384, 0);
  for (int32_t k = 0; k < std::abs(sy); ++k) shot.moveEnglishPoint(0, sy > 0 ? 16384 : -16384);
  return shot.englishPoint;
}

// The gauge stopped `points` percent of full away from `power`.
int32_t gaugeMoved(int32_t power, int32_t points) {
  return std::clamp(power + static_cast<int32_t>(std::lround(points * ShotRecord::kFullGauge / 100.0)), 0,
                    ShotRecord::kFullGauge);
}

}  // namespace

TouchShot touchShot(const PhysicsWorld& world, const ReplayShot& stored, int32_t dx, int32_t dy, int32_t points) {
  TouchShot t;
  if (!world.cueBall) return t;
  int32_t cx = 0, cy = 0;
  cueScreen(world, cx, cy);
  const double want = degreesOf(stored.aimX, stored.aimY);
  // Only points within a degree of the aim can be taken: a cheap test on
  // the side of the aim and the distance off its line skips the others
  // (with room to spare, so no point within the degree is skipped).
  const double ux = std::cos(want * 3.14159265358979 / 180.0), uy = std::sin(want * 3.14159265358979 / 180.0);
  const double offLine = std::sin(1.05 * 3.14159265358979 / 180.0);
  for (const int32_t near : {kNear, 1}) {
    double best = 1.0;
    for (int32_t y = 0; y <= kBottom; ++y)
      for (int32_t x = kLeft; x <= kRight; ++x) {
        const int32_t ox = x - cx, oy = cy - y;
        const int32_t square = ox * ox + oy * oy;
        if (square < near * near || !aimsOnly(x, y)) continue;
        const double cross = ox * uy - oy * ux;
        if (ox * ux + oy * uy <= 0 || cross * cross > offLine * offLine * square) continue;
        const double e = angleBetween(degreesOf(ox, oy), want);
        if (e < best) best = e, t.x = x, t.y = y, t.found = true;
      }
    if (t.found) break;
  }
  if (!t.found) return t;
  t.x += dx;
  t.y += dy;
  t.inArea = aimsOnly(t.x, t.y) && (t.x != cx || t.y != cy);
  if (!t.inArea) return t;
  ShotRecord shot;
  shot.aimAlong(t.x - cx, cy - t.y);
  t.shot.aimX = shot.aim.x;
  t.shot.aimY = shot.aim.y;
  t.shot.masse = stored.masse;
  const Vector2 tip = reachedTip(stored.englishX, stored.englishY);
  t.shot.englishX = tip.x;
  t.shot.englishY = tip.y;
  t.shot.power = gaugeMoved(stored.power, points);
  return t;
}

std::vector<ReplayShot> storedShots(int32_t challenge) {
  std::vector<ReplayShot> shots;
  for (int32_t s = 0; s < std::max(challengeDemoShotCount(challenge), 1); ++s) shots.push_back(demoShot(challenge, s));
  return shots;
}

TouchShot farTouch(const PhysicsWorld& world, const ReplayShot& aim, double degrees) {
  TouchShot none;
  if (!world.cueBall) return none;
  int32_t cx = 0, cy = 0;
  cueScreen(world, cx, cy);
  const double want = degreesOf(aim.aimX, aim.aimY);
  std::vector<std::pair<int32_t, int32_t>> points;  // (squared distance, index)
  // A pixel in from the area's edge, so every touch a pixel off still aims.
  for (int32_t y = 1; y < kBottom; ++y)
    for (int32_t x = kLeft + 1; x < kRight; ++x) {
      const int32_t ox = x - cx, oy = cy - y;
      if (ox * ox + oy * oy >= kNear * kNear && aimsOnlyAround(x, y) &&
          angleBetween(degreesOf(ox, oy), want) <= degrees)
        points.emplace_back(ox * ox + oy * oy, y * 1000 + x);
    }
  std::sort(points.begin(), points.end(), std::greater<>());
  for (size_t k = 0; k < points.size() && k < 40; ++k) {
    const int32_t x = points[k].second % 1000, y = points[k].second / 1000;
    ReplayShot shot = aim;
    ShotRecord record;
    record.aimAlong(x - cx, cy - y);
    shot.aimX = record.aim.x;
    shot.aimY = record.aim.y;
    const TouchShot t = touchShot(world, shot);
    if (!t.found || !t.inArea) continue;
    const int32_t ox = t.x - cx, oy = cy - t.y;
    const bool inside = aimsOnlyAround(t.x, t.y);
    if (inside && ox * ox + oy * oy >= 0.64 * points[k].first) return t;
  }
  return none;
}

TouchRepeat repeatByTouch(ShotReplay& replay, int32_t challenge, const std::vector<ReplayShot>& shots) {
  TouchRepeat r;
  replay.startChallenge(challenge);
  for (const ReplayShot& stored : shots) {
    const TouchShot t = touchShot(replay.world(), stored);
    if (!t.found || !t.inArea) break;
    const ShotResult p = replay.play(t.shot);
    r.shots.push_back({p.firstHit, p.ghostX, p.ghostY});
    if (p.outcome & (k_outWin | k_outLose)) {
      r.solved = (p.outcome & (k_outWin | k_outLose)) == k_outWin;
      break;
    }
  }
  return r;
}

ReplayShot reaimed(const PhysicsWorld& world, const ReplayShot& stored, const ShotIntent& intent) {
  if (intent.ball < 1 || intent.ball >= 16 || !world.cueBall) return stored;
  const PhysicalObject* b = world.balls[intent.ball];
  if (!b || b->pocketed) return stored;
  ReplayShot shot = stored;
  shot.aimX = b->position.x + intent.ghostX - world.cueBall->position.x;
  shot.aimY = b->position.y + intent.ghostY - world.cueBall->position.y;
  return shot.aimX == 0 && shot.aimY == 0 ? stored : shot;
}

bool solvedByTouch(ShotReplay& replay, int32_t challenge, const std::vector<ReplayShot>& shots, int32_t varied,
                   int32_t dx, int32_t dy, int32_t points, const TouchRepeat* repeat, std::string* why) {
  TouchRepeat found;
  if (varied >= 0 && !repeat) {
    found = repeatByTouch(replay, challenge, shots);
    repeat = &found;
  }
  replay.startChallenge(challenge);
  for (int32_t s = 0; s < static_cast<int32_t>(shots.size()); ++s) {
    const bool moved = s == varied;
    // After a varied shot the player aims each shot anew from where the cue
    // ball lies, to do what the demonstration's shot did.
    ReplayShot stored = shots[s];
    if (varied >= 0 && s > varied && s < static_cast<int32_t>(repeat->shots.size()))
      stored = reaimed(replay.world(), stored, repeat->shots[s]);
    const TouchShot t = touchShot(replay.world(), stored, moved ? dx : 0, moved ? dy : 0, moved ? points : 0);
    char line[96];
    if (!t.found || !t.inArea) {
      std::snprintf(line, sizeof line, "shot %d finds no touch", s);
      if (why) *why = line;
      return false;
    }
    const ShotResult r = replay.play(t.shot);
    if (r.outcome & k_outWin) return true;
    if (r.outcome & k_outLose) {
      std::snprintf(line, sizeof line, "shot %d at (%d, %d) meets %d first, pots %#x, text %u", s, t.x, t.y, r.firstHit,
                    r.pottedMask, r.messageText);
      if (why) *why = line;
      return false;
    }
  }
  if (why) *why = "shots run out undecided";
  return false;
}

namespace {

// Starts the challenge and plays its first `count` shots by their nearest
// touches; false when one of them decides it or finds no touch.
bool reachShot(ShotReplay& replay, int32_t challenge, const std::vector<ReplayShot>& shots, int32_t count) {
  replay.startChallenge(challenge);
  for (int32_t k = 0; k < count; ++k) {
    const TouchShot t = touchShot(replay.world(), shots[k]);
    if (!t.found || !t.inArea || (replay.play(t.shot).outcome & (k_outWin | k_outLose))) return false;
  }
  return true;
}

}  // namespace

TouchWindow touchWindow(ShotReplay& replay, int32_t challenge, int32_t pixels, int32_t points,
                        const std::vector<ReplayShot>* given) {
  TouchWindow w;
  const std::vector<ReplayShot> shots = given ? *given : storedShots(challenge);
  const TouchRepeat repeat = repeatByTouch(replay, challenge, shots);
  w.nearest = repeat.solved;
  for (int32_t s = 0; s < static_cast<int32_t>(shots.size()); ++s) {
    // Only the shots the repeat gets to; each try is judged from the table
    // as that shot finds it.
    if (!reachShot(replay, challenge, shots, s)) break;
    for (int32_t dy = -pixels; dy <= pixels; ++dy)
      for (int32_t dx = -pixels; dx <= pixels; ++dx) {
        reachShot(replay, challenge, shots, s);
        const TouchShot t = touchShot(replay.world(), shots[s], dx, dy);
        if (!t.inArea) continue;
        for (int32_t p = -points; p <= points; ++p) {
          ++w.tries;
          std::string why;
          if (solvedByTouch(replay, challenge, shots, s, dx, dy, p, &repeat, &why)) {
            ++w.solved;
            continue;
          }
          char miss[64];
          std::snprintf(miss, sizeof miss, "shot %d touch (%d, %d) gauge %d%%: ", s, t.x, t.y,
                        static_cast<int>(std::lround(gaugeMoved(t.shot.power, p) * 100.0 / ShotRecord::kFullGauge)));
          w.misses.push_back(miss + why);
        }
      }
  }
  return w;
}

}  // namespace tablelayout
