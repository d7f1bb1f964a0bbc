// The whole program on the headless backend: at the human's aim in a quick
// match, messages of one, two and three lines leave the touch buttons of the
// HUD untouched (the HUD is painted over the messages, so a box under a
// button would be cut by it); they and the result's dialog cover the table
// exactly (nothing of it shows through) and hide no ball; the spin selector's left soft-key label
// lies clear of the hint key's place on the bar, whose mark gives way to it.
// A touch on the table's bottom rail aims, and only the drawn key opens the
// selector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "tests/DataSet.h"
#include "tests/game/program/FrameCheck.h"
#include "tests/game/program/MatchTouches.h"
#include "tests/game/program/ScriptedProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kToTheTable =
    "9000 down 118 135\n9100 up 118 135\n"    // sound question: yes
    "11000 down 120 200\n11100 up 120 200\n"  // title
    "13000 down 124 153\n13100 up 124 153\n"  // main menu: quick match
    "15000 down 124 107\n15100 up 124 107\n"  // eight-ball
    "20000 down 120 160\n20100 up 120 160\n"  // versus
    "24000 down 120 160\n24100 up 120 160\n"  // the opponent's greeting
    "27000 down 70 114\n27100 up 70 114\n";   // the coin toss

fs::path runDir() { return scripted::runFolder("table_look"); }

uint32_t now() { return static_cast<uint32_t>(wince::nowMicros() / 1000); }

struct Point {
  int x, y;
};
constexpr Point kRail{220, 292};  // the bottom rail beside the right-hand corner pocket

void touchAt(Point p) {
  using E = wince::ScriptEvent;
  wince::setScript({E{now() + 5, E::Down, p.x, p.y, 0}, E{now() + 60, E::Up, p.x, p.y, 0}});
}

struct Rect {
  int x, y, w, h;
};
// The touch buttons on the left of player 0's aim: fire, and the two
// fine turns.
constexpr Rect kButtons[] = {{10, 144, 40, 40}, {2, 250, 80, 40}};

const char* const kTexts[] = {
    "One short line.",
    "A message a little longer, that takes two lines of the box.",
    "A long message that needs all of three lines of the box to say what it has to say to the player.",
};

// The boxes over the table as the table scene paints them (the queued
// message, else the dialog): the pixels they cover, those of them through
// which what lies under shows, those not on the frame as drawn, and the
// balls on the table they hide (a ball's middle 9 x 9).
std::string boxLook(cGame& g, const uint16_t* pixels) {
  const framecheck::Drawing d = framecheck::drawOnScratch([&g](Graphics* sg) { paintMessages(g, sg); });
  int covered = 0, seeThrough = 0, off = 0;
  for (size_t i = 0; i < d.onMagenta.size(); ++i) {
    if (!d.covers(i)) continue;
    ++covered;
    if (!d.opaqueAt(i))
      ++seeThrough;
    else if (d.onMagenta[i] != pixels[i])
      ++off;
  }
  const int hidden = framecheck::ballsCovered(g, d);
  return std::to_string(covered > 2000) + " " + std::to_string(seeThrough) + " " + std::to_string(off) + " " +
         std::to_string(hidden);
}

struct LookRun {
  int phase = 0, frames = 0, layout = 0, markLeft = 240;
  std::vector<uint16_t> base;
  std::string seen;
};
LookRun g_run;

[[noreturn]] void runLook() {
  scripted::withMatchFrames() = true;
  scripted::run(runDir(), 4000, [](cGame& g, int state, int, const uint16_t* pixels) {
    LookRun& r = g_run;
    if (!g.states.inGame || !pixels) return;
    auto finish = [] {
      std::ofstream(runDir() / "seen.txt") << g_run.seen;
      std::exit(0);
    };
    if (r.phase == 0) {
      // The aim, settled, with the opening message gone.
      if (state != k_stateAim || !isHudAtTarget(g) || isMessageQueued(g)) return;
      if (++r.frames < 40) return;
      r.base.assign(pixels, pixels + 240 * 320);
      addMessage(g, 1, kTexts[0], -1);
      r.phase = 1;
      r.frames = 0;
    } else if (r.phase == 1) {
      if (++r.frames < 3) return;
      int box = 0, underButtons = 0;
      for (int i = 0; i < 240 * 320; ++i) box += pixels[i] != r.base[static_cast<size_t>(i)];
      for (const Rect& b : kButtons)
        for (int y = b.y; y < b.y + b.h; ++y)
          for (int x = b.x; x < b.x + b.w; ++x)
            underButtons += pixels[y * 240 + x] != r.base[static_cast<size_t>(y * 240 + x)];
      r.seen += "message " + std::to_string(g.messages.layout[0]) + " " + std::to_string(box > 2000) + " " +
                std::to_string(underButtons) + " " + boxLook(g, pixels) + "\n";
      clearMessages(g);
      r.frames = 0;
      // The three lines fit above the fire buttons only with the rack
      // gone: the object balls are put out of sight for them.
      for (int n = 1; n < 16; ++n)
        if (PhysicalObject* b = g.world.balls[n]) b->hidden = r.layout == 1;
      if (++r.layout < 3) {
        addMessage(g, 1, kTexts[r.layout], -1);
      } else {
        showDialogBox(g, 2, "Nice shot!", "Balls in one shot: 2");
        r.phase = 5;
      }
    } else if (r.phase == 5) {
      if (++r.frames < 3) return;
      r.seen += "dialog " + boxLook(g, pixels) + "\n";
      g.dialog.life = -1;
      // The hint key lit: its mark is what changes.
      g.table.hudHint = 0;
      r.phase = 2;
      r.frames = 0;
    } else if (r.phase == 2) {
      if (++r.frames == 3) {
        for (int y = 290; y < 320; ++y)
          for (int x = 0; x < 60; ++x)
            if (pixels[y * 240 + x] != r.base[static_cast<size_t>(y * 240 + x)]) r.markLeft = std::min(r.markLeft, x);
        g.table.hudHint = -1;
      } else if (r.frames == 6) {
        touchAt(kRail);
        r.phase = 3;
        r.frames = 0;
      }
    } else if (r.phase == 3) {
      // A touch on the table's bottom rail, in the right soft key's touch
      // rectangle but above the drawn key, aims there.
      if (++r.frames < 12) return;
      int cx = 0, cy = 0;
      matchtouch::ballScreen(g, 0, cx, cy);
      const double want = matchtouch::degreesOf(kRail.x - cx, cy - kRail.y);
      const double got = matchtouch::degreesOf(g.world.shot.aim.x, g.world.shot.aim.y);
      r.seen += "rail " + std::to_string(state) + " " + std::to_string(std::abs(got - want) < 1.0) + "\n";
      touchAt({215, 305});  // the right soft key opens the spin selector
      r.phase = 4;
      r.frames = 0;
    } else if (r.phase == 4) {
      if (state != k_stateSpinSelector) {
        if (++r.frames > 200) finish();
        return;
      }
      if (++r.frames < 10) return;
      // The label: what the selector's frame adds to the aim's in the left
      // soft key before the hint key's mark; the mark itself is gone, since
      // the key closes the selector here.
      int labelRight = -1, markGone = 0;
      for (int y = 290; y < 320; ++y)
        for (int x = 0; x < 60; ++x)
          if (pixels[y * 240 + x] != r.base[static_cast<size_t>(y * 240 + x)]) {
            if (x < r.markLeft)
              labelRight = std::max(labelRight, x);
            else
              markGone = 1;
          }
      r.seen += "keys " + std::to_string(labelRight) + " " + std::to_string(r.markLeft) + " " +
                std::to_string(markGone) + "\n";
      finish();
    }
  });
}

}  // namespace

TEST(TableLookProgram, MessagesMissTheButtonsAndTheSpinLabelStandsAloneOnItsKey) {
  SKIP_WITHOUT_DATA_SET();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = runDir();
  fs::remove_all(dir);
  fs::create_directories(dir / "write");
  std::ofstream(dir / "script.txt") << kToTheTable;
  g_run = LookRun{};
  EXPECT_EXIT(runLook(), ::testing::ExitedWithCode(0), "");
  std::ifstream in(dir / "seen.txt");
  std::string word;
  auto expectBox = [&in](const std::string& what) {
    int covered = -1, seeThrough = -1, off = -1, hidden = -1;
    ASSERT_TRUE(in >> covered >> seeThrough >> off >> hidden) << what;
    EXPECT_EQ(covered, 1) << what << " is drawn";
    EXPECT_EQ(seeThrough, 0) << what << ": pixels the table shows through";
    EXPECT_EQ(off, 0) << what << ": pixels not on the frame as drawn";
    EXPECT_EQ(hidden, 0) << what << ": balls hidden";
  };
  for (int layout = 0; layout < 3; ++layout) {
    int used = -1, painted = -1, underButtons = -1;
    ASSERT_TRUE(in >> word >> used >> painted >> underButtons) << layout;
    EXPECT_EQ(used, layout);
    EXPECT_EQ(painted, 1) << "layout " << layout << " is on the screen";
    EXPECT_EQ(underButtons, 0) << "layout " << layout << " reaches under a button";
    expectBox("layout " + std::to_string(layout));
  }
  ASSERT_TRUE(in >> word) << "no dialog";
  expectBox("the dialog");
  int railState = -1, railAims = -1;
  ASSERT_TRUE(in >> word >> railState >> railAims) << "the rail was not touched";
  EXPECT_EQ(railState, k_stateAim) << "a touch on the rail opened something";
  EXPECT_EQ(railAims, 1) << "a touch on the rail does not aim there";
  int labelRight = -1, markLeft = -1, markGone = -1;
  ASSERT_TRUE(in >> word >> labelRight >> markLeft >> markGone) << "the spin selector was not reached";
  EXPECT_GT(labelRight, 10) << "the label is drawn";
  EXPECT_LT(markLeft, 60) << "the hint key's mark is drawn at the aim";
  EXPECT_LT(labelRight + 4, markLeft) << "the label runs into the hint key's place";
  EXPECT_EQ(markGone, 1) << "the hint key's mark stands beside Back on the key that closes the selector";
}
