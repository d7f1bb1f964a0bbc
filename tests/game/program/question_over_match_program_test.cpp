// The whole program on the headless backend: a question asked over the table
// in a quick match (the nine-ball push-out offer) answered by a mouse click
// shorter than a frame, with a rule message still waiting under it. The
// answer is taken, and the table comes back as it was, not with the
// question's panel left behind it, nor a trace of its buttons on the
// player's panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameQuestion.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/DataSet.h"
#include "tests/game/program/ScriptedProgram.h"
#include "wince/layer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kToTheTable =
    "9000 down 118 135\n9100 up 118 135\n"    // sound question: yes
    "11000 down 120 200\n11100 up 120 200\n"  // title
    "13000 down 124 153\n13100 up 124 153\n"  // main menu: quick match
    "15500 down 124 106\n15600 up 124 106\n"  // eight-ball
    "18000 down 120 160\n18100 up 120 160\n"  // versus
    "30000 down 120 160\n30100 up 120 160\n"  // the opponent's intro
    "33000 down 70 97\n33100 up 70 97\n";     // the left coin

fs::path runDir(int entry) { return scripted::runFolder("question_over_match_" + std::to_string(entry)); }

uint32_t now() { return static_cast<uint32_t>(wince::nowMicros() / 1000); }

struct QuestionRun {
  int entry = 0;  // the row clicked: 0 yes, 1 no
  int phase = 0;
  int aimFrames = 0;
  std::vector<uint16_t> before;
  int differ = -1;
  int leftTo = -1;
};
QuestionRun g_run;

[[noreturn]] void runQuestion() {
  scripted::withMatchFrames() = true;
  scripted::run(runDir(g_run.entry), 3000, [](cGame& g, int state, int, const uint16_t* pixels) {
    QuestionRun& r = g_run;
    if (!g.states.inGame) return;
    // The human's first turn, settled: its frame, then the question over it.
    if (r.phase == 0 && state == k_stateAim && isHudAtTarget(g) && ++r.aimFrames == 40) {
      addTextMessage(g, 1, 677, -1);
    } else if (r.phase == 0 && r.aimFrames >= 40 && ++r.aimFrames == 60 && pixels) {
      r.before.assign(pixels, pixels + 240 * 320);
      enterQuestionMenu(g, k_questionPushOutOffer, true);
      r.phase = 1;
    } else if (r.phase == 1 && state == k_stateQuestion && g.frame.gameClock - g.states.stateEntryTime > 600) {
      using E = wince::ScriptEvent;
      const int y = r.entry == 0 ? 146 : 190;
      wince::setScript({E{now() + 5, E::Down, 124, y, 0}, E{now() + 6, E::Up, 124, y, 0}});
      r.phase = 2;
    } else if (r.phase == 2 && state != k_stateQuestion && state != k_stateQuestionMenu) {
      r.leftTo = state;
      r.phase = 3;
      r.aimFrames = 0;
    } else if (r.phase == 3 && ++r.aimFrames == 40 && pixels) {
      // The same table: the balls have not moved, and the message that
      // waited under the question is shown over it again. Panels drawn
      // again over the table may round a channel by one step; a pixel
      // counts when a channel is further off.
      int differ = 0, panel = 0;
      for (int i = 0; i < 240 * 200; ++i) {
        const int a = pixels[i], b = r.before[static_cast<size_t>(i)];
        const int dr = std::abs((a >> 11) - (b >> 11)), dg = std::abs((a >> 5 & 63) - (b >> 5 & 63));
        differ += dr > 1 || dg > 2 || std::abs((a & 31) - (b & 31)) > 1;
      }
      // The player's panel column, from the portrait to the fine-turn
      // buttons, exactly as it was: no trace of the question's buttons.
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 67; ++x) panel += pixels[y * 240 + x] != r.before[static_cast<size_t>(y * 240 + x)];
      std::ofstream(runDir(r.entry) / "seen.txt")
          << r.leftTo << ' ' << int{g.rules.pushOutShot} << ' ' << differ << ' ' << panel;
      std::exit(0);
    }
  });
}

void expectAnsweredAndTableBack(int entry, int pushOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = runDir(entry);
  fs::remove_all(dir);
  fs::create_directories(dir / "write");
  std::ofstream(dir / "script.txt") << kToTheTable;
  g_run = QuestionRun{};
  g_run.entry = entry;
  EXPECT_EXIT(runQuestion(), ::testing::ExitedWithCode(0), "");
  std::ifstream in(dir / "seen.txt");
  int leftTo = -1, taken = -1, differ = -1, panel = -1;
  ASSERT_TRUE(in >> leftTo >> taken >> differ >> panel);
  EXPECT_EQ(leftTo, k_stateAim);
  EXPECT_EQ(taken, pushOut);
  EXPECT_LT(differ, 200) << "of the table's top part, 48000 pixels";
  EXPECT_EQ(panel, 0) << "pixels of the panel column changed";
}

}  // namespace

TEST(QuestionOverMatchProgram, YesByAShortClickAndTheTableComesBack) {
  SKIP_WITHOUT_DATA_SET();
  expectAnsweredAndTableBack(0, 1);
}
TEST(QuestionOverMatchProgram, NoByAShortClickAndTheTableComesBack) {
  SKIP_WITHOUT_DATA_SET();
  expectAnsweredAndTableBack(1, 0);
}
