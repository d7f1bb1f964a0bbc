// mklayouts: authors the challenge and lesson layouts of the table source.
// Each challenge's stored shots are fixed; the layout is built around them:
// the cue ball is put somewhere, the first stored shot is played with the
// cue ball alone and its path kept, an object ball is put where the cue
// ball first comes within a ball's width of it and would be sent toward an
// allowed pocket (the ghost-ball point on the path), and the shots played
// again in full confirm the pot. Later balls of the same shot go on the
// path that follows, balls of later shots on the path of the shot that
// starts where the cue ball stopped. Run by hand:
//
//   mklayouts <table.txt> [--seed N] [--seconds S] [--threads T] [--tolerance D] [--keep-cue]
//             [--by-touch] [--window pixels points] [challenge|lN ...]
//   mklayouts <table.txt> --check
//   mklayouts <table.txt> --touch [pixels points]
//   mklayouts <table.txt> --touch-shots challenge
//   mklayouts <table.txt> --touch-misses challenge [pixels points]
//   mklayouts <table.txt> --chain [--english X Y] [--shape reach run cut spread] [--seed N] [--seconds S]
//             [--threads T] challenge ...
//   mklayouts <table.txt> --nudge challenge radius ball ...
//
// --touch repeats each challenge's stored shots by touch and counts the
// tries over the window (touch within `pixels`, default 1, gauge within
// `points` percent, default 3) that solve it; --touch-misses prints each
// try of one challenge that fails and how.
// lN names lesson N; no names: every challenge. A one-shot layout must also
// stand the shot with the aim turned D degrees (default 0.1) either way and
// the power D/10 up or down. --keep-cue (for a refit) tries the cue ball's
// place in the source first. --by-touch builds a challenge around its stored
// shots as a player repeats them by touch (the turned shots stay as stored),
// and --window makes a found layout also stand the touch window of --touch.
// --chain builds a several-shot challenge (or a one-shot double) and its
// stored shots together, as a chain of pots that stands the touch window
// (ChainAuthor below); --english gives every shot that cue-tip point (whole
// arrow steps), --shape the search's limits, and the shots are printed in
// the demonstration table's form for the game's stored table. --nudge
// mends a chain by moving the named balls a few units (nudgeChain below).
// Found layouts are written into the source in place.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/Korvane/cGamePlay/ChallengeDemo.h"
#include "game/Korvane/cGamePlay/RuleIds.h"
#include "game/Korvane/cGamePlay/ShotRules.h"
#include "tools/table/ShotReplay.h"
#include "tools/table/TouchShot.h"

namespace {

using tablelayout::ReplayPoint;
using tablelayout::ReplayShot;
using tablelayout::ShotReplay;
using tablelayout::ShotResult;
using Clock = std::chrono::steady_clock;
using ruleids::k_outLose;
using ruleids::k_outWin;

constexpr int32_t kOffX = 200;
// Where a ball's centre may rest: clear of every rail by a radius.
constexpr int32_t kMinX = 22, kMaxX = 147, kMinY = 25, kMaxY = 277;
constexpr double kContact = 9.0;

struct Layout {
  int32_t x[16] = {}, y[16] = {};
  bool on[16] = {};

  TableLayoutGroup group() const {
    TableLayoutGroup g;
    for (int32_t n = 0; n < 16; ++n) {
      const int32_t px = on[n] ? x[n] : kOffX, py = on[n] ? y[n] : 36 + 16 * n;
      g.records.push_back({static_cast<int16_t>(n), static_cast<int16_t>(px), static_cast<int16_t>(py)});
    }
    return g;
  }
  // The layout a group holds (its balls by id; a ball off the table is off).
  static Layout of(const TableLayoutGroup& g) {
    Layout l;
    for (int32_t r = 0; r < g.count(); ++r)
      if (g.id(r) >= 0 && g.id(r) < 16 && g.x(r) != kOffX) {
        l.on[g.id(r)] = true;
        l.x[g.id(r)] = g.x(r);
        l.y[g.id(r)] = g.y(r);
      }
    return l;
  }
  bool clearOf(int32_t px, int32_t py, double gap) const {
    for (int32_t n = 0; n < 16; ++n)
      if (on[n] && std::hypot(px - x[n], py - y[n]) < gap) return false;
    return true;
  }
};

// One ball to place: the shot that is to pot it, the ball whose path it is
// put on (the cue ball, or an earlier ball for a combination), the pockets it
// may go into (0: it need not go down) and whether it must stay on the table.
struct Step {
  int32_t shot;
  int32_t ball;
  int32_t carrier;
  uint32_t pockets;
};

struct Plan {
  int32_t number = 0;  // challenge, or lesson for a lesson plan
  bool lesson = false;
  std::vector<ReplayShot> shots;
  std::vector<Step> steps;
  std::vector<int32_t> blockers;  // balls put under a jump's flight
  std::vector<int32_t> extras;    // balls put where nothing goes
  bool beforeFirstRail = false;   // contacts only before the carrier meets a cushion
  bool ballFirst = false;         // the cue ball meets a ball before any cushion
  int32_t extraNear = -1;         // extra balls go near this ball
  // Lessons: the scripted shot aims at its ball from the cue ball.
  int32_t aimBall = -1;
  // The least tolerance the layout must stand, whatever is asked.
  double minTolerance = 0;
};

constexpr uint32_t kAllPockets = 0x3f;

uint32_t pocketMask(int32_t pocket) { return pocket < 0 ? kAllPockets : 1u << pocket; }

Plan challengePlan(int32_t c) {
  Plan p;
  p.number = c;
  const int32_t count = challengeDemoShotCount(c);
  for (int32_t s = 0; s < count; ++s) p.shots.push_back(tablelayout::demoShot(c, s));
  const int32_t* d = ChallengeDefinition[c];
  std::vector<std::pair<int32_t, int32_t>> targets;
  for (int32_t k = 0; k < 10; ++k)
    if (d[9 + 2 * k] > 0) targets.emplace_back(d[9 + 2 * k], d[10 + 2 * k]);
  const uint32_t forbidden = static_cast<uint32_t>(d[2]);
  auto add = [&](int32_t shot, int32_t ball, int32_t carrier, int32_t pocket) {
    p.steps.push_back({shot, ball, carrier, ball < 0 ? 0 : pocketMask(pocket) & ~forbidden});
  };
  // The first-contact ball goes first on the cue ball's path.
  const int32_t first = d[0] == -1 ? -1 : __builtin_ctz(static_cast<uint32_t>(d[0]));
  std::stable_sort(targets.begin(), targets.end(),
                   [first](const auto& a, const auto& b) { return (a.first == first) > (b.first == first); });
  switch (c) {
    case 6:  // five balls in four shots: the last shot pots two
      for (int32_t k = 0; k < 5; ++k) add(k < 4 ? k : 3, targets[k].first, 0, targets[k].second);
      break;
    case 14:  // ten balls in nine shots: the last shot pots two
      for (int32_t k = 0; k < 10; ++k) add(k < 9 ? k : 8, targets[k].first, 0, targets[k].second);
      break;
    case 23:  // the cue ball meets 3, which sends 1 into its pocket
      p.steps.push_back({0, 3, 0, 0});
      add(0, 1, 3, 1);
      break;
    case 18:  // 2 carries 1 down
      p.steps.push_back({0, 2, 0, 0});
      add(0, 1, 2, -1);
      break;
    default:
      if (count > 1) {
        for (int32_t k = 0; k < static_cast<int32_t>(targets.size()); ++k)
          add(k, targets[k].first, 0, targets[k].second);
      } else {
        for (const auto& t : targets) add(0, t.first, 0, t.second);
      }
      break;
  }
  p.beforeFirstRail = d[6] == 1;
  // Spin shots: the draw and the side kick count only when a ball comes first.
  p.ballFirst = c == 3 || c == 5 || c == 8 || c >= 24;
  // Balls that must not be touched, where the contact mask leaves some out.
  const uint32_t mask = static_cast<uint32_t>(d[1]);
  if (c == 9 || c == 19) p.blockers = {c == 9 ? 2 : 1, c == 9 ? 6 : 5};
  if (mask != 0xffffffffu && c != 9 && c != 19) {
    for (int32_t n = 1; n < 16 && p.extras.size() < 2; ++n) {
      bool used = (mask >> n & 1u) != 0;
      for (const Step& s : p.steps) used |= s.ball == n;
      if (!used) p.extras.push_back(n);
    }
  }
  return p;
}

// Lessons: the scripted shots, aimed at the lesson's ball from the cue ball.
Plan lessonPlan(int32_t l) {
  Plan p;
  p.number = l;
  p.lesson = true;
  ReplayShot s;
  switch (l) {
    case 0:  // pot 3
      s.power = 9000;
      p.steps = {{0, 3, 0, kAllPockets}};
      p.aimBall = 3;
      break;
    case 1:  // pot 3 and draw back onto 1
      s.power = 14000;
      s.englishY = 10 * 16384;
      p.steps = {{0, 3, 0, kAllPockets}, {0, 1, 0, kAllPockets}};
      p.aimBall = 3;
      break;
    case 2:  // 9 elsewhere, 3 straight from the cue ball
      s.power = 8000;
      p.steps = {{0, 3, 0, kAllPockets}};
      p.extras = {9};
      p.aimBall = 3;
      break;
    case 3:  // aimed at 9 in the way, a masse curve past it onto 3
      s.power = 7000;
      s.masse = 1;
      s.englishX = 10 * 16384;
      p.steps = {{0, 3, 0, kAllPockets}};
      p.aimBall = 9;
      // The curve is played by hand and turns with the strength: the gauge
      // stopped a fifth either side of the scripted shot still curves in.
      p.minTolerance = 2;
      break;
    default:  // 2 near 3, 3 potted
      s.power = 9000;
      p.steps = {{0, 3, 0, kAllPockets}};
      p.extras = {2};
      p.extraNear = 3;
      p.aimBall = 3;
      break;
  }
  p.shots = {s};
  return p;
}

struct Candidate {
  int32_t x, y;
  double score;
};

class Author {
 public:
  Author(const std::string& source, const Plan& plan, uint64_t seed, double seconds)
      : m_plan(plan),
        m_random(seed),
        m_deadline(Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000))) {
    m_ok = m_replay.loadTable(source);
    for (int32_t k = 0; k < 6 && m_ok; ++k) {
      const PhysicalObject* p = m_replay.world().pockets[k];
      m_pocket[k] = {p->position.x / 16384.0, -p->position.y / 16384.0};
      // The pocket itself and its images in the four rails (one bank).
      const ReplayPoint c = m_pocket[k];
      m_aims.push_back({k, -1, c.x, c.y});
      m_aims.push_back({k, 0, 2 * 21.5 - c.x, c.y});
      m_aims.push_back({k, 1, 2 * 147.5 - c.x, c.y});
      m_aims.push_back({k, 2, c.x, 2 * 24.5 - c.y});
      m_aims.push_back({k, 3, c.x, 2 * 277.5 - c.y});
    }
  }
  bool ok() const { return m_ok; }

  bool run(Layout& out) {
    if (m_plan.lesson && m_plan.number == 1) return searchDrawBack(out);
    if (m_plan.lesson && m_plan.number == 3) return searchMasse(out);
    std::vector<std::pair<int32_t, int32_t>> starts;
    for (int32_t y = kMinY + 8; y <= kMaxY - 8; y += 3)
      for (int32_t x = kMinX + 6; x <= kMaxX - 6; x += 3) starts.emplace_back(x, y);
    std::shuffle(starts.begin(), starts.end(), m_random);
    if (m_keepCue) {
      // The cue ball's place in the source first: a refit moves it only when
      // no layout is found around it.
      const TableLayoutGroup& g = m_replay.layout().groups[m_plan.lesson ? 5 + m_plan.number : 10 + m_plan.number];
      starts.insert(starts.begin(), {g.x(0), g.y(0)});
    }
    for (const auto& [x, y] : starts) {
      if (Clock::now() > m_deadline) return false;
      Layout l;
      l.on[0] = true;
      l.x[0] = x;
      l.y[0] = y;
      if (m_plan.aimBall >= 0) {
        if (searchAimed(l)) {
          out = l;
          return true;
        }
        continue;
      }
      if (search(l, 0)) {
        out = l;
        return true;
      }
    }
    return false;
  }

  // What the shots do on a layout; steps 0..upTo placed. Pots, contacts and
  // the outcome are checked against the plan.
  bool verify(const Layout& l, int32_t upTo, bool complete) {
    const TableLayoutGroup g = l.group();
    const int32_t lastShot = m_plan.steps[upTo].shot;
    if (m_plan.lesson)
      m_replay.startLesson(m_plan.number, g);
    else
      m_replay.startChallenge(m_plan.number, g);
    for (int32_t s = 0; s <= lastShot; ++s) {
      const ReplayShot shot = strike(l, s);
      const ShotResult r = m_replay.play(shot);
      if (!r.settled || r.offTableMask) return false;
      if (m_plan.ballFirst && r.cueFirstRail) return false;
      uint32_t want = 0;
      for (int32_t k = 0; k <= upTo; ++k)
        if (m_plan.steps[k].shot == s && m_plan.steps[k].pockets) want |= 1u << m_plan.steps[k].ball;
      if (r.pottedMask != want) return false;
      for (int32_t k = 0; k <= upTo; ++k) {
        const Step& st = m_plan.steps[k];
        if (st.shot == s && st.pockets && !(st.pockets >> r.pocketOf[st.ball] & 1u)) return false;
      }
      if (m_plan.lesson) {
        if (complete && !(r.outcome & k_outWin)) return false;
        if ((r.outcome & k_outLose) && complete) return false;
        if (r.firstHit != 3) return false;
        continue;
      }
      const bool last = s + 1 == static_cast<int32_t>(m_plan.shots.size());
      if (r.outcome & k_outLose) {
        // Running out of shots is what a partial layout does; anything else fails.
        const uint32_t failText = static_cast<uint32_t>(ChallengeDefinition[m_plan.number][7]);
        if (complete || r.messageText != failText) return false;
      }
      if (complete && last && !(r.outcome & k_outWin)) return false;
      if (complete && !last && (r.outcome & k_outWin)) return false;
    }
    return true;
  }

 private:
  ReplayShot shotFor(const Layout& l, int32_t s) const {
    ReplayShot shot = m_plan.shots[s];
    if (m_plan.aimBall >= 0 && l.on[m_plan.aimBall]) {
      shot.aimX = (l.x[m_plan.aimBall] - l.x[0]) * 16384;
      shot.aimY = -(l.y[m_plan.aimBall] - l.y[0]) * 16384;
    }
    if (m_turn != 0) {
      const double c = std::cos(m_turn), n = std::sin(m_turn);
      const double ax = shot.aimX, ay = shot.aimY;
      shot.aimX = static_cast<int32_t>(std::lround(ax * c - ay * n));
      shot.aimY = static_cast<int32_t>(std::lround(ax * n + ay * c));
    }
    shot.power = static_cast<int32_t>(std::lround(shot.power * m_powerScale));
    return shot;
  }

  // Shot s as played from where the cue ball now is: by touch (the nearest
  // touch to the stored aim) when asked, except for the turned shots of the
  // robustness check.
  ReplayShot strike(const Layout& l, int32_t s) {
    const ReplayShot shot = shotFor(l, s);
    if (!m_byTouch || m_plan.lesson || m_turn != 0 || m_powerScale != 1) return shot;
    const tablelayout::TouchShot t = tablelayout::touchShot(m_replay.world(), shot);
    return t.found && t.inArea ? t.shot : shot;
  }

  // Whether the whole touch window around every shot solves the challenge.
  bool windowHolds(const Layout& l) {
    if (m_windowPixels < 0 || m_plan.lesson) return true;
    TableLayoutGroup& g = m_replay.layout().groups[TableLayout::kFirstChallenge + m_plan.number];
    const TableLayoutGroup kept = g;
    g = l.group();
    const tablelayout::TouchWindow w =
        tablelayout::touchWindow(m_replay, m_plan.number, m_windowPixels, m_windowPoints);
    g = kept;
    return w.nearest && w.solved == w.tries;
  }

  // The layout also holds for shots a little off the plan's: the aim turned
  // either way, the power a little up or down.
  bool robust(const Layout& l, int32_t last, bool complete = true) {
    if (m_tolerance <= 0) return true;
    const double turn = m_tolerance * 3.14159265358979 / 180.0;
    const double scale = m_tolerance / 10.0;
    const double tries[4][2] = {{turn, 1}, {-turn, 1}, {0, 1 + scale}, {0, 1 - scale}};
    bool ok = true;
    for (const auto& t : tries) {
      m_turn = t[0];
      m_powerScale = t[1];
      ok = verify(l, last, complete);
      if (!ok) break;
    }
    m_turn = 0;
    m_powerScale = 1;
    return ok;
  }

  // The carrier's path in the shot of step i, with the balls placed so far.
  ShotResult trace(const Layout& l, int32_t i) {
    const Step& st = m_plan.steps[i];
    const TableLayoutGroup g = l.group();
    if (m_plan.lesson)
      m_replay.startLesson(m_plan.number, g);
    else
      m_replay.startChallenge(m_plan.number, g);
    ShotResult r;
    for (int32_t s = 0; s <= st.shot; ++s) r = m_replay.play(strike(l, s), s == st.shot ? st.carrier : -1);
    return r;
  }

  // Ghost-ball places along a path: the first point where the carrier comes
  // within a ball's width of the place, and the direction it sends the ball.
  std::vector<Candidate> candidates(const Layout& l, const ShotResult& r, const Step& st, bool requirePot) {
    std::vector<Candidate> out;
    std::vector<uint8_t> seen((kMaxX + 1) * (kMaxY + 1), 0);
    const bool firstOfShot = &st == &m_plan.steps[0] || (&st - 1)->shot != st.shot;
    const bool stopAtRail = m_plan.beforeFirstRail || (m_plan.ballFirst && firstOfShot);
    for (size_t i = 0; i + 1 < r.path.size(); ++i) {
      const ReplayPoint a = r.path[i], b = r.path[i + 1];
      if (stopAtRail && r.contact[i] == 2) break;
      if (r.airborne[i] || r.airborne[i + 1]) continue;
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len < 1e-6) continue;
      const double ux = dx / len, uy = dy / len;
      const int32_t x0 = std::max<int32_t>(kMinX, static_cast<int32_t>(std::floor(std::min(a.x, b.x) - kContact)));
      const int32_t x1 = std::min<int32_t>(kMaxX, static_cast<int32_t>(std::ceil(std::max(a.x, b.x) + kContact)));
      const int32_t y0 = std::max<int32_t>(kMinY, static_cast<int32_t>(std::floor(std::min(a.y, b.y) - kContact)));
      const int32_t y1 = std::min<int32_t>(kMaxY, static_cast<int32_t>(std::ceil(std::max(a.y, b.y) + kContact)));
      for (int32_t oy = y0; oy <= y1; ++oy) {
        for (int32_t ox = x0; ox <= x1; ++ox) {
          uint8_t& s = seen[oy * (kMaxX + 1) + ox];
          if (s) continue;
          // |a + t u - o| = 9 for the smallest t in [0, len].
          const double px = a.x - ox, py = a.y - oy;
          const double bq = px * ux + py * uy, cq = px * px + py * py - kContact * kContact;
          const double disc = bq * bq - cq;
          if (disc < 0) continue;
          const double t = cq <= 0 ? 0 : -bq - std::sqrt(disc);
          if (t < 0 || t > len) continue;
          s = 1;
          if (i == 0 && t < 1.0) continue;  // touching the cue ball at rest
          if (!l.clearOf(ox, oy, 10.0)) continue;
          const double gx = a.x + t * ux, gy = a.y + t * uy;
          const double nx = (ox - gx) / kContact, ny = (oy - gy) / kContact;
          const double cosine = nx * ux + ny * uy;
          if (cosine < 0.2) continue;
          const double v = r.speed[i] * cosine * 0.9375;
          if (!requirePot) {
            out.push_back({ox, oy, (1 - cosine) * 4 + std::uniform_real_distribution<double>(0, 1)(m_random)});
            continue;
          }
          double best = 1e9;
          for (const Aim& aim : m_aims) {
            if (!(st.pockets >> aim.pocket & 1u)) continue;
            const double qx = aim.x - ox, qy = aim.y - oy;
            const double along = qx * nx + qy * ny;
            if (along <= 0) continue;
            const double miss = std::fabs(qx * ny - qy * nx);
            const bool side = aim.pocket == 2 || aim.pocket == 3;
            if (miss > (side ? 1.8 : 2.6)) continue;
            if (v * v / 24.0 < along * (aim.rail < 0 ? 1.3 : 3.0)) continue;
            if (aim.rail >= 0) {
              // The bounce must land on a rail, not in a pocket's mouth.
              const bool vertical = aim.rail < 2;
              const double wall = vertical ? (aim.rail == 0 ? 21.5 : 147.5) : (aim.rail == 2 ? 24.5 : 277.5);
              const double u = vertical ? (wall - ox) / nx : (wall - oy) / ny;
              if (!(u > 0)) continue;
              const double at = vertical ? oy + u * ny : ox + u * nx;
              if (vertical ? (at < 40 || at > 262 || std::fabs(at - 151) < 16) : (at < 38 || at > 131)) continue;
            }
            // Straight into a side pocket only, not along the rail.
            const double fy = aim.rail < 0 ? ny : (aim.rail < 2 ? ny : -ny);
            if (side && std::fabs(fy) > 0.75) continue;
            best = std::min(best, miss + 0.01 * along + (1 - cosine) * 2 + (aim.rail < 0 ? 0 : 1.5));
          }
          if (best < 1e9) out.push_back({ox, oy, best});
        }
      }
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    return out;
  }

  bool search(Layout& l, int32_t i) {
    if (Clock::now() > m_deadline) return false;
    if (i == static_cast<int32_t>(m_plan.steps.size())) return finish(l);
    const Step& st = m_plan.steps[i];
    const ShotResult r = trace(l, i);
    if (r.path.size() < 2) return false;
    std::vector<Candidate> cands = candidates(l, r, st, st.pockets != 0);
    const int32_t tries = i == 0 ? 6 : 10;
    int32_t tried = 0;
    for (const Candidate& c : cands) {
      if (tried >= tries) break;
      l.on[st.ball] = true;
      l.x[st.ball] = c.x;
      l.y[st.ball] = c.y;
      const bool complete = i + 1 == static_cast<int32_t>(m_plan.steps.size());
      ++tried;
      const bool whole = complete && m_plan.blockers.empty() && m_plan.extras.empty();
      if (verify(l, i, whole) && robust(l, i, whole) && search(l, i + 1)) return true;
      l.on[st.ball] = false;
    }
    return false;
  }

  // The draw lesson: ball 3, the cue ball and ball 1 in the line of the side
  // pockets; the cue ball pots 3 full and draws back onto 1.
  bool searchDrawBack(Layout& out) {
    constexpr int32_t kLine = 151;
    for (int32_t x0 = 70; x0 <= 104; x0 += 2) {
      for (int32_t x3 = 34; x3 <= x0 - 14; ++x3) {
        for (int32_t x1 = x0 + 14; x1 <= 136; ++x1) {
          if (Clock::now() > m_deadline) return false;
          Layout l;
          l.on[0] = l.on[1] = l.on[3] = true;
          l.x[0] = x0;
          l.x[1] = x1;
          l.x[3] = x3;
          l.y[0] = l.y[1] = l.y[3] = kLine;
          if (verify(l, 1, true) && robust(l, 1)) {
            out = l;
            return true;
          }
        }
      }
    }
    return false;
  }

  // The masse lesson: aimed straight at 9, the cue ball curves past it and
  // pots 3, which a straight shot could not reach past 9.
  bool searchMasse(Layout& out) {
    std::uniform_real_distribution<double> angle(0, 2 * 3.14159265358979), reach(30, 70);
    for (int32_t tries = 0; tries < 200000; ++tries) {
      if (Clock::now() > m_deadline) return false;
      Layout l;
      l.on[0] = l.on[9] = true;
      l.x[0] = std::uniform_int_distribution<int32_t>(kMinX + 10, kMaxX - 10)(m_random);
      l.y[0] = std::uniform_int_distribution<int32_t>(kMinY + 10, kMaxY - 10)(m_random);
      const double a = angle(m_random), d = reach(m_random);
      l.x[9] = static_cast<int32_t>(std::lround(l.x[0] + d * std::cos(a)));
      l.y[9] = static_cast<int32_t>(std::lround(l.y[0] + d * std::sin(a)));
      if (l.x[9] < kMinX + 4 || l.x[9] > kMaxX - 4 || l.y[9] < kMinY + 4 || l.y[9] > kMaxY - 4) continue;
      const ShotResult r = trace(l, 0);
      if (r.firstHit != -1 || r.pottedMask) continue;
      std::vector<Candidate> cands = candidates(l, r, m_plan.steps[0], true);
      int32_t tried = 0;
      for (const Candidate& c : cands) {
        // 9 must stand on the straight way to 3.
        const std::vector<ReplayPoint> line = {{double(l.x[0]), double(l.y[0])}, {double(c.x), double(c.y)}};
        if (distanceToPath(line, l.x[9], l.y[9], nullptr, false) > 5.0) continue;
        if (std::hypot(c.x - l.x[0], c.y - l.y[0]) < d + 12) continue;
        if (++tried > 4) break;
        l.on[3] = true;
        l.x[3] = c.x;
        l.y[3] = c.y;
        if (verify(l, 0, true) && robust(l, 0)) {
          out = l;
          return true;
        }
        l.on[3] = false;
      }
    }
    return false;
  }

  // Lessons aimed at a ball: the cue ball, the ball and a pocket in a line.
  bool searchAimed(Layout& l) {
    const int32_t n = m_plan.aimBall;
    std::vector<Candidate> cands;
    for (int32_t k = 0; k < 6; ++k) {
      for (int32_t oy = kMinY + 4; oy <= kMaxY - 4; ++oy) {
        for (int32_t ox = kMinX + 4; ox <= kMaxX - 4; ++ox) {
          const double dx = ox - l.x[0], dy = oy - l.y[0], len = std::hypot(dx, dy);
          if (len < 40 || len > 110) continue;
          const double ux = dx / len, uy = dy / len;
          const double qx = m_pocket[k].x - ox, qy = m_pocket[k].y - oy;
          const double along = qx * ux + qy * uy;
          if (along < 25 || along > 120) continue;
          const double miss = std::fabs(qx * uy - qy * ux);
          if (miss > 1.2) continue;
          if ((k == 2 || k == 3) && std::fabs(uy) > 0.3) continue;
          cands.push_back({ox, oy, miss});
        }
      }
    }
    std::sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    int32_t tried = 0;
    for (const Candidate& c : cands) {
      if (++tried > 6) break;
      l.on[n] = true;
      l.x[n] = c.x;
      l.y[n] = c.y;
      const bool complete = m_plan.steps.size() == 1 && m_plan.extras.empty();
      if (!verify(l, 0, complete)) continue;
      if (search(l, 1)) return true;
    }
    l.on[n] = false;
    return false;
  }

  // Every path of the full shots, to keep blockers and extra balls off them.
  std::vector<std::vector<ReplayPoint>> allPaths(const Layout& l, std::vector<std::vector<uint8_t>>* air) {
    std::vector<std::vector<ReplayPoint>> paths;
    for (int32_t b = 0; b < 16; ++b) {
      if (!l.on[b]) continue;
      const TableLayoutGroup g = l.group();
      if (m_plan.lesson)
        m_replay.startLesson(m_plan.number, g);
      else
        m_replay.startChallenge(m_plan.number, g);
      for (size_t s = 0; s < m_plan.shots.size(); ++s) {
        const ShotResult r = m_replay.play(strike(l, static_cast<int32_t>(s)), b);
        paths.push_back(r.path);
        if (air) air->push_back(b == 0 ? r.airborne : std::vector<uint8_t>(r.path.size(), 0));
      }
    }
    return paths;
  }

  static double distanceToPath(const std::vector<ReplayPoint>& p, double x, double y, const std::vector<uint8_t>* air,
                               bool wantAir) {
    double best = 1e9;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      if (air && ((*air)[i] || (*air)[i + 1]) != wantAir) continue;
      const double ax = p[i].x, ay = p[i].y, dx = p[i + 1].x - ax, dy = p[i + 1].y - ay;
      const double dd = dx * dx + dy * dy;
      double u = dd > 0 ? ((x - ax) * dx + (y - ay) * dy) / dd : 0;
      u = u < 0 ? 0 : u > 1 ? 1 : u;
      best = std::min(best, std::hypot(x - ax - u * dx, y - ay - u * dy));
    }
    return best;
  }

  // Blockers under the flight (or, for the masse lesson, on the straight
  // line to the ball), then extra balls clear of every path.
  bool finish(Layout& l) {
    std::vector<std::vector<uint8_t>> air;
    const std::vector<std::vector<ReplayPoint>> paths = allPaths(l, &air);
    const int32_t last = static_cast<int32_t>(m_plan.steps.size()) - 1;
    for (int32_t b : m_plan.blockers) {
      std::vector<Candidate> spots;
      for (int32_t y = kMinY + 3; y <= kMaxY - 3; ++y) {
        for (int32_t x = kMinX + 3; x <= kMaxX - 3; ++x) {
          if (!l.clearOf(x, y, 14.0)) continue;
          double under = 1e9, clear = 1e9;
          if (m_plan.lesson) {
            // On the straight line from the cue ball to ball 3.
            const std::vector<ReplayPoint> line = {{double(l.x[0]), double(l.y[0])}, {double(l.x[3]), double(l.y[3])}};
            under = distanceToPath(line, x, y, nullptr, false);
            for (const auto& p : paths) clear = std::min(clear, distanceToPath(p, x, y, nullptr, false));
            if (under < 2.0 && clear > 12.0) spots.push_back({x, y, under - 0.01 * clear});
            continue;
          }
          for (size_t k = 0; k < paths.size(); ++k) {
            const bool cue = !air[k].empty() && k < m_plan.shots.size();
            if (cue) under = std::min(under, distanceToPath(paths[k], x, y, &air[k], true));
            clear = std::min(clear, distanceToPath(paths[k], x, y, cue ? &air[k] : nullptr, false));
          }
          if (under < 3.0 && clear > 12.0) spots.push_back({x, y, under});
        }
      }
      std::sort(spots.begin(), spots.end(), [](const Candidate& p, const Candidate& q) { return p.score < q.score; });
      bool placed = false;
      for (size_t k = 0; k < spots.size() && k < 6 && !placed; ++k) {
        l.on[b] = true;
        l.x[b] = spots[k].x;
        l.y[b] = spots[k].y;
        placed = verify(l, last, false);
        if (!placed) l.on[b] = false;
      }
      if (!placed) return false;
    }
    for (int32_t b : m_plan.extras) {
      bool placed = false;
      const bool near = m_plan.extraNear >= 0 && l.on[m_plan.extraNear];
      for (int32_t tries = 0; tries < (near ? 4000 : 200) && !placed; ++tries) {
        const int32_t x = std::uniform_int_distribution<int32_t>(kMinX + 8, kMaxX - 8)(m_random);
        const int32_t y = std::uniform_int_distribution<int32_t>(kMinY + 8, kMaxY - 8)(m_random);
        if (!l.clearOf(x, y, near ? 11.0 : 16.0)) continue;
        if (near && std::hypot(x - l.x[m_plan.extraNear], y - l.y[m_plan.extraNear]) > 16.0) continue;
        double clear = 1e9;
        for (const auto& p : paths) clear = std::min(clear, distanceToPath(p, x, y, nullptr, false));
        if (clear < (near ? 10.0 : 16.0)) continue;
        l.on[b] = true;
        l.x[b] = x;
        l.y[b] = y;
        placed = verify(l, last, false);
        if (!placed) l.on[b] = false;
      }
      if (!placed) return false;
    }
    return verify(l, last, true) && robust(l, last) && windowHolds(l);
  }

  Plan m_plan;
  ShotReplay m_replay;
  std::mt19937_64 m_random;
  Clock::time_point m_deadline;
  ReplayPoint m_pocket[6] = {};
  // Where a ball is sent to go into a pocket: rail -1 straight, 0-3 off the
  // left, right, top or bottom rail.
  struct Aim {
    int32_t pocket, rail;
    double x, y;
  };
  std::vector<Aim> m_aims;
  bool m_ok = false;
  double m_turn = 0, m_powerScale = 1;

 public:
  // Aim turn (degrees) a layout must stand; a tenth of it as a power factor.
  double m_tolerance = 0;
  // Try the source's cue ball place before any other.
  bool m_keepCue = false;
  // Build around the shots as touched, and demand the touch window
  // (pixels -1: not asked).
  bool m_byTouch = false;
  int32_t m_windowPixels = -1, m_windowPoints = 0;
};

// ---- chains of pots (several-shot challenges)

double pathDistance(const std::vector<ReplayPoint>& p, double x, double y) {
  double best = p.empty() ? 1e9 : std::hypot(x - p[0].x, y - p[0].y);
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const double ax = p[i].x, ay = p[i].y, dx = p[i + 1].x - ax, dy = p[i + 1].y - ay;
    const double dd = dx * dx + dy * dy;
    double u = dd > 0 ? ((x - ax) * dx + (y - ay) * dy) / dd : 0;
    u = u < 0 ? 0 : u > 1 ? 1 : u;
    best = std::min(best, std::hypot(x - ax - u * dx, y - ay - u * dy));
  }
  return best;
}

// A several-shot challenge built as a chain of pots, one ball a shot, each
// into a pocket near it; a challenge with one ball more than shots ends on
// a double (the cue ball cuts the first ball in and runs on into the
// second, which it sends into another pocket). The shots are made with the
// layout: each aims at its ball's ghost-ball point from a touch far from the
// cue ball (a pixel off turns such an aim least), at the softest strength
// that stands the window.
//
// The search follows the touch window's player: every shot touched a pixel
// off or with the gauge a few points off, and each later shot re-aimed from
// where that leaves the cue ball. A shot moves only its own balls, so the
// table a shot finds is its layout less the balls already down, with the
// cue ball somewhere: each shot keeps the cue ball places the window can
// leave it (the nominal one first) and is kept only when its own window
// from the nominal place, and its re-aimed shot from every other place,
// pot its balls alone. A finished chain is checked with the window itself.
class ChainAuthor {
 public:
  ChainAuthor(const std::string& source, int32_t challenge, uint64_t seed, double seconds)
      : m_challenge(challenge),
        m_random(seed),
        m_deadline(Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000))) {
    m_ok = m_replay.loadTable(source);
    for (int32_t k = 0; k < 6 && m_ok; ++k) {
      const PhysicalObject* p = m_replay.world().pockets[k];
      m_pocket[k] = {p->position.x / 16384.0, -p->position.y / 16384.0};
    }
    for (int32_t k = 0; k < m_replay.world().jawCount && m_ok; ++k) {
      const PhysicalObject* j = m_replay.world().jaws[k];
      m_jaws.push_back({j->position.x / 16384.0, -j->position.y / 16384.0});
    }
    const int32_t* d = ChallengeDefinition[challenge];
    const uint32_t forbidden = static_cast<uint32_t>(d[2]);
    for (int32_t k = 0; k < 10; ++k)
      if (d[9 + 2 * k] > 0) m_balls.push_back({d[9 + 2 * k], pocketMask(d[10 + 2 * k]) & ~forbidden});
    // The ball the cue ball must meet first is the first one potted.
    const int32_t firstContact = d[0] == -1 ? -1 : __builtin_ctz(static_cast<uint32_t>(d[0]));
    std::stable_sort(m_balls.begin(), m_balls.end(), [firstContact](const Target& a, const Target& b) {
      return (a.ball == firstContact) > (b.ball == firstContact);
    });
    m_shotCount = challengeDemoShotCount(challenge);
    m_double = static_cast<int32_t>(m_balls.size()) == m_shotCount + 1;
    m_ok = m_ok && (m_shotCount > 1 || m_double) && (m_double || static_cast<int32_t>(m_balls.size()) == m_shotCount);
  }
  bool ok() const { return m_ok; }

  bool run(Layout& out, std::vector<ReplayShot>& shots) {
    while (Clock::now() < m_deadline) {
      Layout l;
      l.on[0] = true;
      l.x[0] = std::uniform_int_distribution<int32_t>(40, 129)(m_random);
      l.y[0] = std::uniform_int_distribution<int32_t>(50, 252)(m_random);
      m_shots.clear();
      m_paths.clear();
      m_starts.assign(1, {Vector2(l.x[0] * 16384, -l.y[0] * 16384)});
      if (step(l, 0)) {
        out = l;
        shots = m_shots;
        return true;
      }
    }
    return false;
  }

  // How far from the nominal shot's rest a try may leave the cue ball.
  double m_cueSpread = 14.0;
  // The longest way of a ball to its pocket and of the cue ball to its
  // ball, and the largest cut, of a single pot.
  double m_reach = 50, m_run = 80, m_cut = 12;
  // The cue-tip point of every shot (whole steps of the arrows).
  int32_t m_englishX = 0, m_englishY = 0;

 private:
  struct Target {
    int32_t ball;
    uint32_t pockets;
  };
  struct Candidate {
    int32_t x[2], y[2];  // the ball, and the double's second ball
    int32_t pocket[2];
    double gx, gy;  // where the cue ball is sent: the first ball's ghost point
    double score;
    int32_t power = 0;  // the strength it was found for, 0 any
  };
  // What a shot must do: pot these balls into these pockets, touching no other.
  struct Want {
    std::vector<int32_t> balls;
    std::vector<uint32_t> pockets;
    uint32_t mask = 0;
  };

  // The table as shot k finds it: the layout less the balls of the earlier
  // shots, the cue ball at `cue`.
  void setUp(const Layout& l, int32_t k, const Vector2& cue) {
    Layout rest = l;
    for (int32_t s = 0; s < k; ++s) rest.on[m_balls[s].ball] = false;
    m_replay.startChallenge(m_challenge, rest.group());
    m_replay.world().cueBall->position = cue;
  }

  ReplayPoint cue() {
    const PhysicalObject* c = m_replay.world().cueBall;
    return {c->position.x / 16384.0, -c->position.y / 16384.0};
  }

  // Whether a ball sent along (wx, wy) goes into the pocket's mouth: near the
  // diagonal for a corner, near straight on for a side pocket.
  static bool approachOk(int32_t pocket, double wx, double wy) {
    if (pocket == 2 || pocket == 3) return (pocket == 2 ? -wx : wx) > 0.9;
    const double cx = pocket == 0 || pocket == 4 ? -1 : 1, cy = pocket < 2 ? -1 : 1;
    return (wx * cx + wy * cy) / std::sqrt(2.0) > 0.85;
  }

  // Whether a ball from (x, y) straight into pocket p keeps clear of the jaws.
  bool clearOfJaws(double x, double y, int32_t p) const {
    const std::vector<ReplayPoint> way = {{x, y}, m_pocket[p]};
    for (const ReplayPoint& j : m_jaws)
      if (pathDistance(way, j.x, j.y) < 6.5) return false;
    return true;
  }

  double clearance(double x, double y) const {
    double best = 1e9;
    for (const auto& p : m_paths) best = std::min(best, pathDistance(p, x, y));
    return best;
  }

  bool placeable(const Layout& l, int32_t x, int32_t y) const {
    return x >= kMinX && x <= kMaxX && y >= kMinY && y <= kMaxY && l.clearOf(x, y, 12.0) && clearance(x, y) >= 11.5;
  }

  // How far a point lies inside the rails.
  static double margin(double x, double y) {
    return std::min(std::min(x - 21.5, 147.5 - x), std::min(y - 24.5, 277.5 - y));
  }

  double jitter(double to) { return std::uniform_real_distribution<double>(0, to)(m_random); }

  // Balls that one shot pots from the cue ball at c.
  std::vector<Candidate> singles(const Layout& l, const Target& t, ReplayPoint c) {
    std::vector<Candidate> out;
    for (int32_t p = 0; p < 6; ++p) {
      if (!(t.pockets >> p & 1u)) continue;
      const ReplayPoint pc = m_pocket[p];
      for (int32_t y = kMinY; y <= kMaxY; ++y)
        for (int32_t x = kMinX; x <= kMaxX; ++x) {
          const double D = std::hypot(pc.x - x, pc.y - y);
          if (D < 12 || D > m_reach) continue;
          const double wx = (pc.x - x) / D, wy = (pc.y - y) / D;
          if (!approachOk(p, wx, wy)) continue;
          const double gx = x - 9 * wx, gy = y - 9 * wy;
          const double dx = gx - c.x, dy = gy - c.y, L = std::hypot(dx, dy);
          if (L < 5 || L > m_run) continue;
          const double cut = std::acos(std::clamp((dx * wx + dy * wy) / L, -1.0, 1.0)) * 180 / 3.14159265358979;
          if (cut > m_cut || margin(gx, gy) < 6 || !clearOfJaws(x, y, p) || !placeable(l, x, y)) continue;
          out.push_back({{x, 0}, {y, 0}, {p, -1}, gx, gy, L * D / 300 + cut * 0.2 + jitter(3.0)});
        }
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    return out;
  }

  // Puts the candidate's balls on the layout; what the shot must pot.
  Want place(Layout& l, const Candidate& cand, int32_t k, bool two) {
    Want w;
    for (int32_t i = 0; i < (two ? 2 : 1); ++i) {
      const int32_t b = m_balls[k + i].ball;
      w.balls.push_back(b);
      w.pockets.push_back(1u << cand.pocket[i]);
      w.mask |= 1u << b;
      l.on[b] = true;
      l.x[b] = cand.x[i];
      l.y[b] = cand.y[i];
    }
    return w;
  }

  // The shot at the candidate's ghost point at `power` from the table set up.
  tablelayout::TouchShot shotAt(const Candidate& cand, int32_t power) {
    const ReplayPoint c = cue();
    ReplayShot aim;
    aim.aimX = static_cast<int32_t>(std::lround((cand.gx - c.x) * 16384));
    aim.aimY = static_cast<int32_t>(std::lround(-(cand.gy - c.y) * 16384));
    aim.power = power;
    aim.englishX = m_englishX * 16384;
    aim.englishY = m_englishY * 16384;
    return tablelayout::farTouch(m_replay.world(), aim, 0.2);
  }

  // Doubles from the cue ball at c: for a cut on the first ball into its
  // pocket, the cue ball's way after it is traced (spin bends it), and the
  // second ball put where the cue ball first comes within a ball's width of
  // it and sends it into its pocket.
  std::vector<Candidate> tracedDoubles(Layout& l, int32_t k, const Target& first, const Target& second, ReplayPoint c) {
    std::vector<Candidate> firsts;
    for (int32_t p = 0; p < 6; ++p) {
      if (!(first.pockets >> p & 1u)) continue;
      const ReplayPoint pc = m_pocket[p];
      for (int32_t y = kMinY; y <= kMaxY; ++y)
        for (int32_t x = kMinX; x <= kMaxX; ++x) {
          const double D = std::hypot(pc.x - x, pc.y - y);
          if (D < 13 || D > 110) continue;
          const double wx = (pc.x - x) / D, wy = (pc.y - y) / D;
          if (!approachOk(p, wx, wy)) continue;
          const double gx = x - 9 * wx, gy = y - 9 * wy;
          const double dx = gx - c.x, dy = gy - c.y, L = std::hypot(dx, dy);
          if (L < 6 || L > 60 || margin(gx, gy) < 3 || !clearOfJaws(x, y, p) || !placeable(l, x, y)) continue;
          const double cosine = (dx * wx + dy * wy) / L;
          if (cosine > std::cos(10 * 3.14159265358979 / 180) || cosine < std::cos(65 * 3.14159265358979 / 180))
            continue;
          firsts.push_back({{x, 0}, {y, 0}, {p, -1}, gx, gy, L / 5 + jitter(4.0)});
        }
    }
    std::sort(firsts.begin(), firsts.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    if (firsts.size() > 60) firsts.resize(60);
    std::vector<Candidate> out;
    const int32_t powers[] = {7000, 9000, 11000, 13000};
    for (const Candidate& a : firsts) {
      if (Clock::now() > m_deadline) break;
      for (const int32_t power : powers) {
        l.on[first.ball] = true;
        l.x[first.ball] = a.x[0];
        l.y[first.ball] = a.y[0];
        setUp(l, k, m_starts[k][0]);
        const tablelayout::TouchShot t = shotAt(a, power);
        l.on[first.ball] = false;
        if (!t.found || !t.inArea) break;
        const ShotResult r = m_replay.play(t.shot, 0);
        if (r.pottedMask != 1u << first.ball || r.pocketOf[first.ball] != a.pocket[0] || (r.outcome & k_outLose))
          continue;
        // The cue ball's way from its contact with the first ball.
        size_t from = 0;
        while (from < r.contact.size() && r.contact[from] != 1) ++from;
        std::vector<uint8_t> seen((kMaxX + 1) * (kMaxY + 1), 0);
        double run = 0;  // the cue ball's way from the contact so far
        for (size_t i = from; i + 1 < r.path.size();
             run += std::hypot(r.path[i + 1].x - r.path[i].x, r.path[i + 1].y - r.path[i].y), ++i) {
          const ReplayPoint u = r.path[i], v = r.path[i + 1];
          const double sx = v.x - u.x, sy = v.y - u.y, len = std::hypot(sx, sy);
          if (len < 1e-6 || r.airborne[i] || run > 70) continue;
          const double ux = sx / len, uy = sy / len;
          for (int32_t by = std::max<int32_t>(kMinY, static_cast<int32_t>(std::min(u.y, v.y) - 10));
               by <= std::min<int32_t>(kMaxY, static_cast<int32_t>(std::max(u.y, v.y) + 10)); ++by)
            for (int32_t bx = std::max<int32_t>(kMinX, static_cast<int32_t>(std::min(u.x, v.x) - 10));
                 bx <= std::min<int32_t>(kMaxX, static_cast<int32_t>(std::max(u.x, v.x) + 10)); ++bx) {
              uint8_t& done = seen[by * (kMaxX + 1) + bx];
              if (done) continue;
              // Where the cue ball's centre first comes within 9 of (bx, by).
              const double px = u.x - bx, py = u.y - by;
              const double bq = px * ux + py * uy, cq = px * px + py * py - 81.0;
              const double disc = bq * bq - cq;
              if (disc < 0) continue;
              const double along = cq <= 0 ? 0 : -bq - std::sqrt(disc);
              if (along < 0 || along > len) continue;
              done = 1;
              if (cq <= 0) continue;  // already within 9 at the segment's start
              const double hx = u.x + along * ux, hy = u.y + along * uy;
              const double nx = (bx - hx) / 9, ny = (by - hy) / 9;
              if (nx * ux + ny * uy < 0.5) continue;  // a thin cut sends it too slowly
              for (int32_t q = 0; q < 6; ++q) {
                if (!(second.pockets >> q & 1u) || q == a.pocket[0]) continue;
                const ReplayPoint qc = m_pocket[q];
                const double D2 = std::hypot(qc.x - bx, qc.y - by);
                if (D2 < 10 || D2 > 50) continue;
                const double qx = (qc.x - bx) / D2, qy = (qc.y - by) / D2;
                const double miss = std::fabs(qx * ny - qy * nx) * D2;
                if (miss > 1.0 || qx * nx + qy * ny < 0 || !approachOk(q, qx, qy) || !clearOfJaws(bx, by, q)) continue;
                if (std::hypot(bx - a.x[0], by - a.y[0]) < 12 || !placeable(l, bx, by)) continue;
                if (pathDistance({{double(a.x[0]), double(a.y[0])}, m_pocket[a.pocket[0]]}, bx, by) < 11) continue;
                // Clear of the cue ball's way before its contact with the first ball.
                const std::vector<ReplayPoint> before(r.path.begin(), r.path.begin() + static_cast<long>(from + 1));
                if (pathDistance(before, bx, by) < 11) continue;
                Candidate cand = a;
                cand.x[1] = bx;
                cand.y[1] = by;
                cand.pocket[1] = q;
                cand.power = power;
                cand.score = miss * 3 + D2 / 10 + (run + along) / 10 + (1 - (nx * ux + ny * uy)) * 5 + jitter(1.0);
                out.push_back(cand);
              }
            }
        }
      }
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    // The traced way is drawn by frames: the second ball is moved a unit
    // or two about its place until the nominal shot pots both.
    std::vector<Candidate> potting;
    for (size_t n = 0; n < out.size() && n < 60 && potting.size() < 12; ++n) {
      for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx) {
          Candidate cand = out[n];
          cand.x[1] += dx;
          cand.y[1] += dy;
          if (!placeable(l, cand.x[1], cand.y[1]) || std::hypot(cand.x[1] - cand.x[0], cand.y[1] - cand.y[0]) < 12)
            continue;
          const Want w = place(l, cand, k, true);
          setUp(l, k, m_starts[k][0]);
          const tablelayout::TouchShot t = shotAt(cand, cand.power);
          const bool pots = t.found && t.inArea && plays(t.shot, w, true);
          for (int32_t b : w.balls) l.on[b] = false;
          if (pots) potting.push_back(cand);
        }
    }
    return potting;
  }

  // Plays a shot on the table set up; whether it does what it must (the
  // last shot wins: the balls still to come are not on the table yet, so
  // an earlier one may count as a win too).
  bool plays(const ReplayShot& shot, const Want& w, bool last, ShotResult* result = nullptr) {
    const ShotResult r = m_replay.play(shot);
    if (result) *result = r;
    if (!r.settled || r.offTableMask || r.pottedMask != w.mask || (r.touchedMask & ~(w.mask | 1u))) return false;
    for (size_t i = 0; i < w.balls.size(); ++i)
      if (!(w.pockets[i] >> r.pocketOf[w.balls[i]] & 1u)) return false;
    return !(r.outcome & k_outLose) && (!last || (r.outcome & k_outWin));
  }

  // Whether shot k (stored as `stored`) stands: its window from the nominal
  // place of the cue ball, its re-aimed shot from every other place. The
  // places it leaves the cue ball go to `ends`, the nominal one first.
  bool stands(const Layout& l, int32_t k, const ReplayShot& stored, const Want& w, std::vector<Vector2>& ends) {
    const bool last = k + 1 == m_shotCount;
    const std::vector<Vector2>& starts = m_starts[k];
    ends.clear();
    setUp(l, k, starts[0]);
    ShotResult nominal;
    if (!plays(stored, w, last, &nominal)) return false;
    ends.push_back(m_replay.world().cueBall->position);
    const tablelayout::ShotIntent intent{nominal.firstHit, nominal.ghostX, nominal.ghostY};
    auto keep = [&]() {
      const Vector2 at = m_replay.world().cueBall->position;
      const double off = std::hypot(at.x - ends[0].x, at.y - ends[0].y) / 16384.0;
      if (!last && off > m_cueSpread) return false;
      for (const Vector2& e : ends)
        if (std::abs(e.x - at.x) < 2048 && std::abs(e.y - at.y) < 2048) return true;
      ends.push_back(at);
      return true;
    };
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t p = -3; p <= 3; ++p) {
          if (dx == 0 && dy == 0 && p == 0) continue;
          setUp(l, k, starts[0]);
          const tablelayout::TouchShot t = tablelayout::touchShot(m_replay.world(), stored, dx, dy, p);
          if (!t.found) return false;
          if (!t.inArea) continue;
          if (!plays(t.shot, w, last) || !keep()) return false;
        }
    for (size_t i = 1; i < starts.size(); ++i) {
      setUp(l, k, starts[i]);
      const ReplayShot aim = tablelayout::reaimed(m_replay.world(), stored, intent);
      const tablelayout::TouchShot t = tablelayout::touchShot(m_replay.world(), aim);
      if (!t.found || !t.inArea || !plays(t.shot, w, last) || !keep()) return false;
    }
    return true;
  }

  // The nominal paths of shot k (the cue ball's and its balls'), kept so
  // that later balls stay off them.
  void keepPaths(const Layout& l, int32_t k, const Want& w) {
    std::vector<int32_t> traced = w.balls;
    traced.push_back(0);
    for (int32_t b : traced) {
      setUp(l, k, m_starts[k][0]);
      m_paths.push_back(m_replay.play(m_shots[k], b).path);
    }
  }

  // How promising the candidate is: where its nominal shot leaves the cue
  // ball, how many pots of the next ball that place offers and how far
  // inside the rails it lies; below 0 when the shot does not pot.
  double promise(Layout& l, const Candidate& cand, int32_t k, bool two) {
    const Want w = place(l, cand, k, two);
    double value = -1;
    setUp(l, k, m_starts[k][0]);
    const tablelayout::TouchShot t = shotAt(cand, 4400);
    if (t.found && t.inArea && plays(t.shot, w, false)) {
      const ReplayPoint e = cue();
      // A short run to the ball leaves it little roll: the cue ball stops
      // near the contact whatever the strength.
      const ReplayPoint from = {m_starts[k][0].x / 16384.0, -m_starts[k][0].y / 16384.0};
      value = 100 + margin(e.x, e.y) / 5 - std::hypot(cand.gx - from.x, cand.gy - from.y) / 2;
      if (k + 1 < m_shotCount) value += static_cast<double>(std::min<size_t>(singles(l, m_balls[k + 1], e).size(), 60));
    }
    for (int32_t b : w.balls) l.on[b] = false;
    return value;
  }

  bool finished(const Layout& l) {
    TableLayoutGroup& g = m_replay.layout().groups[TableLayout::kFirstChallenge + m_challenge];
    const TableLayoutGroup kept = g;
    g = l.group();
    const tablelayout::TouchWindow w = tablelayout::touchWindow(m_replay, m_challenge, 1, 3, &m_shots);
    g = kept;
    std::printf("challenge %d: a chain stands %d of %d tries%s%s\n", m_challenge, w.solved, w.tries,
                w.misses.empty() ? "" : "; first miss: ", w.misses.empty() ? "" : w.misses[0].c_str());
    std::fflush(stdout);
    return w.nearest && w.solved == w.tries;
  }

  bool step(Layout& l, int32_t k) {
    if (Clock::now() > m_deadline) return false;
    if (k == m_shotCount) return finished(l);
    setUp(l, k, m_starts[k][0]);
    const ReplayPoint c = cue();
    const bool two = m_double && k + 1 == m_shotCount;
    std::vector<Candidate> cands = two ? tracedDoubles(l, k, m_balls[k], m_balls[k + 1], c) : singles(l, m_balls[k], c);
    if (cands.size() > 50) cands.resize(50);
    // The most promising first: the shots that leave the next pot easiest
    // (the doubles come sorted by how near their second ball's pot is).
    if (!two) {
      for (Candidate& cand : cands) cand.score = -promise(l, cand, k, two);
      std::stable_sort(cands.begin(), cands.end(),
                       [](const Candidate& p, const Candidate& q) { return p.score < q.score; });
    } else {
      for (Candidate& cand : cands) cand.score = -1;
    }
    // The softest that pots: a cut leaves the cue ball less roll to spread.
    const int32_t powers[] = {2200, 2600, 3000, 3400, 4000, 4800, 7000, 9000, 11000, 13000};
    int32_t tried = 0, accepted = 0;
    for (const Candidate& cand : cands) {
      if (cand.score > 0 || tried >= (two ? 30 : 10) || accepted >= 2) break;
      ++tried;
      const Want w = place(l, cand, k, two);
      for (const int32_t power : powers) {
        if (Clock::now() > m_deadline) break;
        if (cand.power && power != cand.power) continue;
        setUp(l, k, m_starts[k][0]);
        const tablelayout::TouchShot t = shotAt(cand, power);
        if (!t.found || !t.inArea) break;
        std::vector<Vector2> ends;
        if (!stands(l, k, t.shot, w, ends)) continue;
        ++accepted;
        m_shots.resize(k);
        m_shots.push_back(t.shot);
        m_starts.resize(k + 1);
        m_starts.push_back(ends);
        const size_t pathsBefore = m_paths.size();
        keepPaths(l, k, w);
        if (step(l, k + 1)) return true;
        m_paths.resize(pathsBefore);
        m_shots.resize(k);
        m_starts.resize(k + 1);
        break;
      }
      for (int32_t b : w.balls) l.on[b] = false;
    }
    return false;
  }

  int32_t m_challenge;
  ShotReplay m_replay;
  std::mt19937_64 m_random;
  Clock::time_point m_deadline;
  ReplayPoint m_pocket[6] = {};
  std::vector<ReplayPoint> m_jaws;
  std::vector<Target> m_balls;
  int32_t m_shotCount = 0;
  bool m_double = false;
  bool m_ok = false;
  std::vector<ReplayShot> m_shots;
  std::vector<std::vector<ReplayPoint>> m_paths;
  // Per shot, the places the window can leave the cue ball in before it,
  // the nominal one first.
  std::vector<std::vector<Vector2>> m_starts;
};

// ---- the source

std::string describe(const Plan& p, const Layout& l) {
  std::ostringstream s;
  s << "# " << (p.lesson ? "Lesson " : "Challenge ") << p.number << ": ";
  std::vector<int32_t> balls;
  for (int32_t n = 1; n < 16; ++n)
    if (l.on[n]) balls.push_back(n);
  s << (balls.size() == 1 ? "ball " : "balls ");
  for (size_t k = 0; k < balls.size(); ++k) s << (k ? ", " : "") << balls[k];
  s << (p.lesson ? "; placed by mklayouts for the lesson's scripted shot."
                 : "; placed by mklayouts around the stored shots.");
  return s.str();
}

std::string groupText(int32_t group, const Plan& p, const Layout& l) {
  std::ostringstream s;
  s << "group " << group << "\n" << describe(p, l) << "\n";
  char line[64];
  for (int32_t n = 0; n < 16; ++n) {
    if (l.on[n])
      std::snprintf(line, sizeof line, "%4d %4d\n", l.x[n], l.y[n]);
    else
      std::snprintf(line, sizeof line, "%4d %4d   # off\n", kOffX, 36 + 16 * n);
    s << line;
  }
  return s.str();
}

// Replaces group N's section of the source (its header to the next one).
bool replaceGroup(std::string& source, int32_t group, const std::string& text) {
  const std::string header = "group " + std::to_string(group) + "\n";
  size_t at = source.rfind("\n" + header);
  if (at == std::string::npos) return false;
  ++at;
  size_t end = source.find("\ngroup ", at + header.size());
  end = end == std::string::npos ? source.size() : end + 1;
  std::string body = text;
  if (end < source.size()) body += "\n";
  source.replace(at, end - at, body);
  return true;
}

std::string readSource(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A challenge's group text for a chain (several shots) or a double.
std::string chainGroupText(const Plan& p, const Layout& l, bool several) {
  std::string group = groupText(10 + p.number, p, l);
  const std::string from = "; placed by mklayouts around the stored shots.";
  group.replace(group.find(from), from.size(),
                several ? "; a chain of pots placed by mklayouts with its stored shots."
                        : "; a double placed by mklayouts with its stored shot.");
  return group;
}

// A stored shot in the demonstration table's form.
void printDemoShot(const ReplayShot& d) {
  std::printf("KV_S(%d, %d, %d, %d, %d, %d)\n", d.aimX, d.aimY, d.masse, d.englishX, d.englishY, d.power);
}

// Replays every challenge's stored shots and each lesson's scripted shot on
// the source's layouts and prints what each shot did.
int check(const std::string& source) {
  ShotReplay replay;
  if (!replay.loadTable(source)) return 1;
  int32_t bad = 0;
  for (int32_t c = 0; c < 32; ++c) {
    replay.startChallenge(c);
    std::printf("challenge %2d:", c);
    bool solved = false;
    for (int32_t s = 0; s < challengeDemoShotCount(c) && !solved; ++s) {
      const ShotResult r = replay.play(tablelayout::demoShot(c, s));
      std::printf(" [potted %#x out %#x text %u first %d]", r.pottedMask, r.outcome, r.messageText, r.firstHit);
      solved = (r.outcome & (k_outWin | k_outLose)) == k_outWin;
      if (r.outcome & k_outLose) break;
    }
    std::printf(" %s\n", solved ? "solved" : "NOT SOLVED");
    bad += solved ? 0 : 1;
  }
  for (int32_t l = 0; l < 5; ++l) {
    const Plan p = lessonPlan(l);
    replay.startLesson(l);
    ReplayShot shot = p.shots[0];
    const PhysicalObject* cue = replay.world().cueBall;
    const PhysicalObject* ball = p.aimBall >= 0 ? replay.world().balls[p.aimBall] : nullptr;
    if (cue && ball) {
      shot.aimX = ball->position.x - cue->position.x;
      shot.aimY = ball->position.y - cue->position.y;
    }
    const ShotResult r = replay.play(shot);
    const bool passed = (r.outcome & (k_outWin | k_outLose)) == k_outWin;
    std::printf("lesson %d: [potted %#x out %#x first %d] %s\n", l, r.pottedMask, r.outcome, r.firstHit,
                passed ? "passed" : "NOT PASSED");
    bad += passed ? 0 : 1;
  }
  return bad ? 1 : 0;
}

// Repeats every challenge's stored shots by touch over the window (touch
// within `pixels`, gauge within `points`) and prints how many tries solve it.
int checkTouch(const std::string& source, int32_t pixels, int32_t points) {
  ShotReplay replay;
  if (!replay.loadTable(source)) return 1;
  int32_t bad = 0;
  for (int32_t c = 0; c < 32; ++c) {
    const tablelayout::TouchWindow w = tablelayout::touchWindow(replay, c, pixels, points);
    std::printf("challenge %2d: nearest touches %s; %d of %d tries solve it%s%s\n", c,
                w.nearest ? "solve it" : "DO NOT SOLVE IT", w.solved, w.tries,
                w.misses.empty() ? "" : "; first miss: ", w.misses.empty() ? "" : w.misses[0].c_str());
    bad += w.solved == w.tries ? 0 : 1;
  }
  return bad ? 1 : 0;
}

// Prints every try of one challenge's touch window that fails, and how.
int printTouchMisses(const std::string& source, int32_t challenge, int32_t pixels, int32_t points) {
  ShotReplay replay;
  if (!replay.loadTable(source)) return 1;
  const tablelayout::TouchWindow w = tablelayout::touchWindow(replay, challenge, pixels, points);
  for (const std::string& m : w.misses) std::printf("%s\n", m.c_str());
  std::printf("challenge %d: %d of %d tries solve it\n", challenge, w.solved, w.tries);
  return w.solved == w.tries ? 0 : 1;
}

// Prints a challenge's stored shots as its nearest touches play them, in the
// demonstration table's form (the touches to stderr): a demonstration that
// plays these is its own repeat by touch.
int printTouchShots(const std::string& source, int32_t challenge) {
  ShotReplay replay;
  if (!replay.loadTable(source)) return 1;
  replay.startChallenge(challenge);
  for (int32_t s = 0; s < challengeDemoShotCount(challenge); ++s) {
    const tablelayout::TouchShot t = tablelayout::touchShot(replay.world(), tablelayout::demoShot(challenge, s));
    if (!t.found || !t.inArea) return 1;
    printDemoShot(t.shot);
    std::fprintf(stderr, "shot %d: touch (%d, %d)\n", s, t.x, t.y);
    if (replay.play(t.shot).outcome & (k_outWin | k_outLose)) break;
  }
  return 0;
}

// Builds the named several-shot challenges as chains of pots (ChainAuthor),
// writes the layouts into the source and prints the stored shots in the
// demonstration table's form.
int runChains(const std::string& source, const std::vector<Plan>& plans, uint64_t seed, double seconds, int32_t threads,
              int32_t englishX, int32_t englishY, const std::vector<double>& shape) {
  std::vector<Layout> found(plans.size());
  std::vector<std::vector<ReplayShot>> shots(plans.size());
  std::vector<uint8_t> solved(plans.size(), 0);
  std::atomic<size_t> next{0};
  auto worker = [&]() {
    for (size_t k = next++; k < plans.size(); k = next++) {
      if (plans[k].lesson) continue;
      ChainAuthor author(source, plans[k].number, seed + 7919 * k, seconds);
      author.m_englishX = englishX;
      author.m_englishY = englishY;
      if (shape.size() == 4) {
        author.m_reach = shape[0];
        author.m_run = shape[1];
        author.m_cut = shape[2];
        author.m_cueSpread = shape[3];
      }
      solved[k] = author.ok() && author.run(found[k], shots[k]);
    }
  };
  std::vector<std::thread> pool;
  for (int32_t t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();

  std::string s = readSource(source);
  int32_t written = 0;
  for (size_t k = 0; k < plans.size(); ++k) {
    std::printf("challenge %d: %s\n", plans[k].number, solved[k] ? "found" : "NOT FOUND");
    if (!solved[k]) continue;
    for (const ReplayShot& d : shots[k]) printDemoShot(d);
    if (replaceGroup(s, 10 + plans[k].number, chainGroupText(plans[k], found[k], shots[k].size() > 1))) ++written;
  }
  std::ofstream out(source);
  out << s;
  std::printf("%d layouts written\n", written);
  return written == static_cast<int32_t>(plans.size()) ? 0 : 1;
}

// Moves the named balls of a chain challenge, one after another, to every
// place within `radius` units of their own; the shots from the one that pots
// the moved ball on are aimed anew (each ball along its old line to where it
// went, from where the cue ball now lies, at the farthest touch of that aim)
// and the place whose chain stands the most tries of the touch window is
// kept; then each shot's strength a few steps either way, the same. Mends a
// chain whose window a ball in a try's way spoils. Writes the layout into
// the source and prints the stored shots.
int nudgeChain(const std::string& source, int32_t challenge, const std::vector<int32_t>& balls, int32_t radius,
               int32_t threads) {
  ShotReplay base;
  if (!base.loadTable(source)) return 1;
  const int32_t group = TableLayout::kFirstChallenge + challenge;
  Layout l = Layout::of(base.layout().groups[group]);
  // What each stored shot does by its nearest touch: the ball it meets, how
  // and where that ball goes (a point on its way beyond the pocket's centre).
  const std::vector<ReplayShot> stored = tablelayout::storedShots(challenge);
  std::vector<ReplayShot> current = stored;
  struct Aim {
    tablelayout::ShotIntent intent;
    uint32_t potted = 0;
    int32_t pocket = -1;
    double tx = 0, ty = 0;  // world Q14
  };
  std::vector<Aim> aims;
  base.startChallenge(challenge);
  for (const ReplayShot& s : stored) {
    const tablelayout::TouchShot t = tablelayout::touchShot(base.world(), s);
    if (!t.found || !t.inArea) return 1;
    const ShotResult r = base.play(t.shot);
    Aim a;
    a.intent = {r.firstHit, r.ghostX, r.ghostY};
    a.potted = r.pottedMask;
    if (r.firstHit > 0 && r.pocketOf[r.firstHit] >= 0) {
      // The point of the ball's line nearest the pocket's centre.
      a.pocket = r.pocketOf[r.firstHit];
      const Vector2 pc = base.world().pockets[a.pocket]->position;
      const double bx = l.x[r.firstHit] * 16384.0, by = -l.y[r.firstHit] * 16384.0;
      const double g = std::hypot(r.ghostX, r.ghostY), ux = -r.ghostX / g, uy = -r.ghostY / g;
      const double along = (pc.x - bx) * ux + (pc.y - by) * uy;
      a.tx = bx + ux * along;
      a.ty = by + uy * along;
    }
    aims.push_back(a);
  }

  // The chain on layout `at`: the shots before `first` as `from` has them,
  // the rest aimed anew at their strengths there; empty when one of them no
  // longer does what it did.
  auto chainOn = [&](ShotReplay& replay, const Layout& at, const std::vector<ReplayShot>& from, int32_t first) {
    std::vector<ReplayShot> shots;
    replay.layout().groups[group] = at.group();
    replay.startChallenge(challenge);
    for (size_t s = 0; s < stored.size(); ++s) {
      ReplayShot d = from[s];
      const Aim& a = aims[s];
      if (static_cast<int32_t>(s) >= first && a.pocket >= 0) {
        const PhysicalObject* b = replay.world().balls[a.intent.ball];
        const PhysicalObject* c = replay.world().cueBall;
        const double bx = b->position.x, by = b->position.y;
        const double dx = a.tx - bx, dy = a.ty - by, len = std::hypot(dx, dy);
        const double g = std::hypot(a.intent.ghostX, a.intent.ghostY);
        d.aimX = static_cast<int32_t>(std::lround(bx - dx / len * g - c->position.x));
        d.aimY = static_cast<int32_t>(std::lround(by - dy / len * g - c->position.y));
        const tablelayout::TouchShot t = tablelayout::farTouch(replay.world(), d, 0.2);
        if (!t.found || !t.inArea) return std::vector<ReplayShot>();
        d = t.shot;
      } else {
        const tablelayout::TouchShot t = tablelayout::touchShot(replay.world(), d);
        if (!t.found || !t.inArea) return std::vector<ReplayShot>();
        d = t.shot;
      }
      const ShotResult r = replay.play(d);
      if (r.pottedMask != a.potted || (a.pocket >= 0 && r.pocketOf[a.intent.ball] != a.pocket))
        return std::vector<ReplayShot>();
      shots.push_back(d);
    }
    return shots;
  };

  const tablelayout::TouchWindow was = tablelayout::touchWindow(base, challenge, 1, 3, &current);
  std::printf("challenge %d: as it stands %d of %d tries\n", challenge, was.solved, was.tries);
  // A change to weigh: the layout, the shots it starts from, the first shot
  // aimed anew and how far it moves things (the least wins a tie).
  struct Change {
    Layout at;
    std::vector<ReplayShot> shots;
    int32_t first;
    double moved;
    std::string what;
  };
  // The changes' chains and the tries each stands (-1: no chain).
  auto weigh = [&](const std::vector<Change>& changes, std::vector<std::vector<ReplayShot>>& chains) {
    std::vector<int32_t> solved(changes.size(), -1);
    chains.assign(changes.size(), {});
    std::atomic<size_t> next{0};
    auto worker = [&]() {
      ShotReplay replay;
      if (!replay.loadTable(source)) return;
      for (size_t k = next++; k < changes.size(); k = next++) {
        chains[k] = chainOn(replay, changes[k].at, changes[k].shots, changes[k].first);
        if (!chains[k].empty()) solved[k] = tablelayout::touchWindow(replay, challenge, 1, 3, &chains[k]).solved;
      }
    };
    std::vector<std::thread> pool;
    for (int32_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    return solved;
  };
  int32_t bestSolved = was.solved;
  // Rounds over the balls and the shots' strengths while a round mends a try.
  for (int32_t round = 0, before = -1; round < 4 && bestSolved < was.tries && bestSolved > before; ++round) {
    before = bestSolved;
    for (size_t item = 0; item < balls.size() + aims.size() && bestSolved < was.tries; ++item) {
      std::vector<Change> changes;
      if (item < balls.size()) {
        const int32_t ball = balls[item];
        if (ball < 1 || ball > 15 || !l.on[ball]) continue;
        int32_t first = 0;
        while (first < static_cast<int32_t>(aims.size()) && aims[first].intent.ball != ball) ++first;
        Layout without = l;
        without.on[ball] = false;
        for (int32_t dy = -radius; dy <= radius; ++dy)
          for (int32_t dx = -radius; dx <= radius; ++dx) {
            Change c{l, current, first, std::hypot(dx, dy), ""};
            c.at.x[ball] += dx;
            c.at.y[ball] += dy;
            if (c.at.x[ball] < kMinX || c.at.x[ball] > kMaxX || c.at.y[ball] < kMinY || c.at.y[ball] > kMaxY ||
                !without.clearOf(c.at.x[ball], c.at.y[ball], 10.0))
              continue;
            c.what = "ball " + std::to_string(ball) + " at (" + std::to_string(c.at.x[ball]) + ", " +
                     std::to_string(c.at.y[ball]) + ")";
            changes.push_back(c);
          }
      } else {
        const int32_t shot = static_cast<int32_t>(item - balls.size());
        for (int32_t step = -3; step <= 4; ++step) {
          Change c{l, current, shot, std::abs(step) * 1.0, ""};
          c.shots[shot].power += 400 * step;
          if (c.shots[shot].power < 1000) continue;
          c.what = "shot " + std::to_string(shot) + " at strength " + std::to_string(c.shots[shot].power);
          changes.push_back(c);
        }
      }
      std::vector<std::vector<ReplayShot>> chains;
      const std::vector<int32_t> solved = weigh(changes, chains);
      size_t pick = changes.size();
      for (size_t k = 0; k < changes.size(); ++k)
        if (solved[k] >= 0 && (pick == changes.size() || solved[k] > solved[pick] ||
                               (solved[k] == solved[pick] && changes[k].moved < changes[pick].moved)))
          pick = k;
      if (pick == changes.size() || solved[pick] < bestSolved) continue;
      if (solved[pick] > bestSolved) std::printf("%s: %d tries stand\n", changes[pick].what.c_str(), solved[pick]);
      std::fflush(stdout);
      l = changes[pick].at;
      current = chains[pick];
      bestSolved = solved[pick];
    }
  }
  const tablelayout::TouchWindow now = [&]() {
    ShotReplay replay;
    replay.loadTable(source);
    replay.layout().groups[group] = l.group();
    return tablelayout::touchWindow(replay, challenge, 1, 3, &current);
  }();
  for (const std::string& m : now.misses) std::printf("%s\n", m.c_str());
  std::printf("challenge %d: %d of %d tries\n", challenge, now.solved, now.tries);
  for (const ReplayShot& d : current) printDemoShot(d);
  std::string s = readSource(source);
  if (!replaceGroup(s, 10 + challenge, chainGroupText(challengePlan(challenge), l, true))) return 1;
  std::ofstream out(source);
  out << s;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: mklayouts <table.txt> [--seed N] [--seconds S] [--threads T] [--tolerance D] [--keep-cue]\n"
                 "                 [--by-touch] [--window pixels points] [challenge|lN ...]\n"
                 "       mklayouts <table.txt> --check\n"
                 "       mklayouts <table.txt> --touch [pixels points]\n"
                 "       mklayouts <table.txt> --touch-shots challenge\n"
                 "       mklayouts <table.txt> --touch-misses challenge [pixels points]\n"
                 "       mklayouts <table.txt> --chain [--english X Y] [--shape reach run cut spread] challenge ...\n"
                 "       mklayouts <table.txt> --nudge challenge radius ball ...\n");
    return 2;
  }
  const std::string source = argv[1];
  if (argc == 3 && std::string(argv[2]) == "--check") return check(source);
  if (argc == 4 && std::string(argv[2]) == "--touch-shots") return printTouchShots(source, std::atoi(argv[3]) & 31);
  if (argc >= 4 && std::string(argv[2]) == "--touch-misses")
    return printTouchMisses(source, std::atoi(argv[3]) & 31, argc > 4 ? std::atoi(argv[4]) : 1,
                            argc > 5 ? std::atoi(argv[5]) : 3);
  if (argc >= 6 && std::string(argv[2]) == "--nudge") {
    std::vector<int32_t> balls;
    for (int i = 5; i < argc; ++i) balls.push_back(std::atoi(argv[i]));
    const int32_t threads = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
    return nudgeChain(source, std::atoi(argv[3]) & 31, balls, std::atoi(argv[4]), threads);
  }
  if (argc >= 3 && std::string(argv[2]) == "--touch")
    return checkTouch(source, argc > 3 ? std::atoi(argv[3]) : 1, argc > 4 ? std::atoi(argv[4]) : 3);
  uint64_t seed = 1;
  double seconds = 120;
  double tolerance = 0.1;
  int32_t threads = 3;
  bool keepCue = false, byTouch = false, chain = false;
  int32_t englishX = 0, englishY = 0;
  std::vector<double> shape;
  int32_t windowPixels = -1, windowPoints = 0;
  std::vector<Plan> plans;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (a == "--tolerance" && i + 1 < argc)
      tolerance = std::atof(argv[++i]);
    else if (a == "--keep-cue")
      keepCue = true;
    else if (a == "--by-touch")
      byTouch = true;
    else if (a == "--chain")
      chain = true;
    else if (a == "--shape" && i + 4 < argc) {
      shape = {std::atof(argv[i + 1]), std::atof(argv[i + 2]), std::atof(argv[i + 3]), std::atof(argv[i + 4])};
      i += 4;
    } else if (a == "--english" && i + 2 < argc) {
      englishX = std::atoi(argv[++i]);
      englishY = std::atoi(argv[++i]);
    } else if (a == "--window" && i + 2 < argc) {
      windowPixels = std::atoi(argv[++i]);
      windowPoints = std::atoi(argv[++i]);
    } else if (a == "--threads" && i + 1 < argc)
      threads = std::max(1, std::min(3, std::atoi(argv[++i])));
    else if (a[0] == 'l')
      plans.push_back(lessonPlan(std::atoi(a.c_str() + 1) % 5));
    else
      plans.push_back(challengePlan(std::atoi(a.c_str()) & 31));
  }
  if (plans.empty())
    for (int32_t c = 0; c < 32; ++c) plans.push_back(challengePlan(c));

  if (chain) return runChains(source, plans, seed, seconds, threads, englishX, englishY, shape);

  std::vector<Layout> found(plans.size());
  std::vector<uint8_t> solved(plans.size(), 0);
  std::atomic<size_t> next{0};
  std::mutex print;
  auto worker = [&]() {
    for (size_t k = next++; k < plans.size(); k = next++) {
      Author author(source, plans[k], seed + 7919 * k, seconds);
      // Several shots carry the cue ball on: a turned first shot moves every
      // later start, so only one-shot plans must stand the turned shots.
      author.m_tolerance = plans[k].shots.size() > 1 ? 0 : std::max(tolerance, plans[k].minTolerance);
      author.m_keepCue = keepCue;
      author.m_byTouch = byTouch;
      author.m_windowPixels = windowPixels;
      author.m_windowPoints = windowPoints;
      const auto t0 = Clock::now();
      solved[k] = author.ok() && author.run(found[k]);
      const double took = std::chrono::duration<double>(Clock::now() - t0).count();
      std::lock_guard<std::mutex> lock(print);
      std::printf("%s %d: %s (%.1f s)\n", plans[k].lesson ? "lesson" : "challenge", plans[k].number,
                  solved[k] ? "found" : "NOT FOUND", took);
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> pool;
  for (int32_t t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();

  std::string s = readSource(source);
  int32_t written = 0;
  for (size_t k = 0; k < plans.size(); ++k) {
    if (!solved[k]) continue;
    const int32_t group = plans[k].lesson ? 5 + plans[k].number : 10 + plans[k].number;
    if (replaceGroup(s, group, groupText(group, plans[k], found[k]))) ++written;
  }
  std::ofstream out(source);
  out << s;
  std::printf("%d layouts written\n", written);
  return written == static_cast<int32_t>(plans.size()) ? 0 : 1;
}
