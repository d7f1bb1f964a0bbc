// The whole program on the headless backend with a stylus script, from a
// save with two won rivals: the pub's tournament spot, the rule set, a
// two-player tournament with a picked field, the seated rival picked and
// confirmed, the bracket, the versus screen and the match (won in-process
// as soon as it starts), the bracket again with the cup, the prize and the
// pub. Checks the states, the money and the achievement in the save, and a
// captured frame of the pick and of the bracket.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameText.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "game/Korvane/cGamePlay/Tournament.h"
#include "tests/DataSet.h"
#include "tests/game/program/FrameCheck.h"
#include "tests/game/program/ScriptedProgram.h"
#include "tools/save/SaveFileWriter.h"
#include "wince/layer.h"

namespace {

namespace fs = std::filesystem;

fs::path workDir() { return scripted::runFolder("tournament_program"); }

// Each touch waits (ms) after the previous one; a press is a down and, 100
// ms later, an up.
struct Touch {
  int wait, x, y;
};
// clang-format off
// From the start to the tournament choice.
const std::vector<Touch> kToTheChoice = {
    {9000, 118, 135},  // sound question: yes
    {2000, 120, 200},  // title
    {2000, 124, 189},  // main menu: career (the pub)
    {3000, 20, 160},   // the pub opens at the career match: left twice
    {1500, 20, 160},
    {3000, 150, 122},  // the tournament spot
    {2400, 124, 105},  // rule set: the first row
};
const Touch kTouches[] = {
    {2400, 120, 105},  // tournament choice: 2 players
    {2400, 120, 165},  // field choice: pick the field
    {3000, 119, 140},  // the pick: the rival under the cursor
    {2400, 120, 150},  // confirmation: yes
    {2400, 120, 200},  // bracket: every entry shown, on to the versus
    {2000, 120, 200},  // versus: the match
    {9000, 120, 200},  // the won match's result lines
    {6000, 120, 200},  // bracket with the cup: the prize
    {2400, 120, 200},  // prize: the pub
    {3000, 218, 303},  // pub: back to the main menu
    {2400, 124, 121},  // main menu: exit
    {2400, 124, 146},  // the question: yes
};
// clang-format on

constexpr int kCaptureFrame = 45;
constexpr uint32_t kStartMoney = 500;

void winAtOnce(cGame& g, int32_t state, int32_t step) {
  // The opponent's introduction of the tournament match: the player wins.
  if (state == k_stateOpponentIntro && step == k_subStateInit) {
    g.rules.winner = 0;
    g.rules.shotOutcome = 0x8;
    g.setInGameState(k_stateResultLines);
  }
}

[[noreturn]] void runScripted() {
  scripted::run(workDir(), 20000, [](cGame& g, int state, int held, const uint16_t* pixels) {
    g.turn.matchStepHook = winAtOnce;
    if (state == k_stateTournamentStage && held == kCaptureFrame) {
      std::ofstream(workDir() / "bracket.txt", std::ios::app)
          << g.tournament.round << ' ' << g.tournament.prize << '\n';
    }
    if ((state == k_stateTournamentCharacterSelect || state == k_stateTournamentStage) && held == kCaptureFrame &&
        pixels && !fs::exists(scripted::screenFile(workDir(), state)))
      wince::writePng(scripted::screenFile(workDir(), state).string(), pixels, 240, 320);
  });
}

// A fresh run folder with its writable folder.
void freshFolder(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir / "write");
}

// A career under way as character 0, the shop's explanation seen.
savefile::Career careerUnderWay() {
  savefile::Career career;
  career.started = true;
  career.character = 0;
  career.shopExplanationPending = false;
  return career;
}

// A career save with the settings of a player past the first quick match,
// in the run folder's writable folder.
void writeCareerSave(const fs::path& dir, const savefile::Career& career) {
  savefile::Settings settings;
  settings.firstQuickMatch = false;
  const auto image = savefile::writeImage(settings, career);
  std::ofstream(dir / "write" / "save.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), image.size());
}

// The touches to the tournament choice, then these, as the run's stylus
// script.
template <size_t N>
void writeTouches(const fs::path& dir, const Touch (&then)[N]) {
  std::vector<Touch> touches = kToTheChoice;
  touches.insert(touches.end(), std::begin(then), std::end(then));
  std::ostringstream script;
  int t = 0;
  for (const Touch& touch : touches) {
    t += touch.wait;
    script << t << " down " << touch.x << ' ' << touch.y << '\n'
           << t + 100 << " up " << touch.x << ' ' << touch.y << '\n';
  }
  std::ofstream(dir / "script.txt") << script.str();
}

uint32_t u32At(const std::vector<char>& b, size_t at) {
  return uint32_t{static_cast<uint8_t>(b[at])} << 24 | uint32_t{static_cast<uint8_t>(b[at + 1])} << 16 |
         uint32_t{static_cast<uint8_t>(b[at + 2])} << 8 | static_cast<uint8_t>(b[at + 3]);
}

}  // namespace

TEST(TournamentProgram, PickedTwoPlayerTournamentFromThePubToThePrize) {
  SKIP_WITHOUT_DATA_SET();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  freshFolder(workDir());
  savefile::Career career = careerUnderWay();
  career.won[9] = career.won[1] = true;  // the rivals of slots 0 and 1: characters 9 and 1
  career.money = kStartMoney;
  career.tournamentLosses = 2;
  writeCareerSave(workDir(), career);
  writeTouches(workDir(), kTouches);
  EXPECT_EXIT(runScripted(), ::testing::ExitedWithCode(0),
              scripted::statesFromStart({k_statePub, k_stateRulesChoice, k_stateTournamentMenu,
                                         k_stateTournamentFieldChoice, k_stateTournamentCharacterSelect,
                                         k_stateTournamentFieldConfirm, k_stateTournamentStage, k_stateVersus,
                                         k_stateGameLoading, k_stateMainMenuLoading, k_stateTournamentStage,
                                         k_stateTournamentPrize, k_statePub, k_stateMainMenu, k_stateQuestion}) +
                  "(" + scripted::stateRun({k_stateNone}) + ")?\n");
  std::ifstream in(workDir() / "bracket.txt");
  int round0 = -9, prize0 = 0, round1 = -9, prize1 = 0;
  ASSERT_TRUE(in >> round0 >> prize0 >> round1 >> prize1);
  EXPECT_EQ(round0, 0);
  EXPECT_EQ(round1, 1) << "the won match played the round";
  EXPECT_EQ(prize0, 85) << "character 1's value";
  std::ifstream file(workDir() / "write" / "save.sav", std::ios::binary);
  const std::vector<char> save((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(save.size(), 300u);
  EXPECT_EQ(u32At(save, 144), kStartMoney + 85) << "money and the prize";
  EXPECT_NE(u32At(save, 13) & (1u << 8), 0u) << "the two-player cup";
  EXPECT_EQ(u32At(save, 162), 0u) << "a new bracket clears the losses";
  for (int state : {k_stateTournamentCharacterSelect, k_stateTournamentStage})
    EXPECT_GT(fs::file_size(scripted::screenFile(workDir(), state)), 1000u) << state;
}

// ---- the eight-player bracket's money lines

namespace {

fs::path bracketDir() { return scripted::runFolder("tournament_bracket_lines"); }

// The menu background's bottom rail starts at this row (its gold line at
// 313.5 over the rail's wood, menu/00-background.art).
constexpr int kRailTop = 313;

// Text `textId` (number parameter `number`) of bracket element e drawn
// whole: in its element's box grown by 16 rows above and below, so that
// nothing of it is cut, with the same middle. True when every pixel of it
// stands on the frame; `lowest` is the lowest row it covers.
bool lineWhole(cGame& g, const uint16_t* pixels, int32_t e, int32_t textId, int32_t number, int& lowest) {
  namespace F = interfaceformat;
  int16_t* box = getInterfaceElement(g, k_interfaceBracket, e);
  if (!box) return false;
  auto draw = [&](Graphics* sg) {
    const int32_t current = g.interfaces.currentInterface;
    Graphics* const target = g.frontEnd.paintTarget;
    g.frontEnd.paintTarget = sg;
    selectInterface(g, k_interfaceBracket);
    box[F::kWordY] = static_cast<int16_t>(box[F::kWordY] - 16);
    box[F::kWordParams + F::kTextHeight] = static_cast<int16_t>(box[F::kWordParams + F::kTextHeight] + 32);
    setTextParam(g, 0, number);
    drawElementTextRaw(g, e, nullptr, 0, textId, 0, 0, -1);
    box[F::kWordY] = static_cast<int16_t>(box[F::kWordY] + 16);
    box[F::kWordParams + F::kTextHeight] = static_cast<int16_t>(box[F::kWordParams + F::kTextHeight] - 32);
    g.frontEnd.paintTarget = target;
    selectInterface(g, current);
  };
  const framecheck::Drawing drawn = framecheck::drawOnScratch(draw);
  lowest = -1;
  for (size_t i = 0; i < drawn.onMagenta.size(); ++i)
    if (drawn.covers(i)) lowest = static_cast<int>(i / 240);
  return framecheck::painted(pixels, draw);
}

}  // namespace

// An eight-player tournament from a career with every rival beaten: on the
// bracket, the prize and money lines stand whole above the bottom rail.
TEST(TournamentProgram, EightPlayerBracketShowsItsMoneyLinesWholeAboveTheRail) {
  SKIP_WITHOUT_DATA_SET();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  freshFolder(bracketDir());
  savefile::Career career = careerUnderWay();
  for (int c = 1; c < 10; ++c) career.won[static_cast<size_t>(c)] = true;
  writeCareerSave(bracketDir(), career);
  const Touch eight[] = {{2400, 120, 190}};  // tournament choice: 8 players, straight to the bracket
  writeTouches(bracketDir(), eight);
  EXPECT_EXIT(scripted::run(bracketDir(), 3000,
                            [](cGame& g, int state, int held, const uint16_t* pixels) {
                              if (state != k_stateTournamentStage || held != 100 || !pixels) return;
                              const Tournament& draw = g.tournament;
                              std::ofstream out(bracketDir() / "lines.txt");
                              out << draw.level;
                              const struct {
                                int32_t e, text, number;
                              } lines[] = {{k_bracketPrizeLabel, k_textPrizeLabel, 0},
                                           {k_bracketPrize, k_textMoney, draw.prize},
                                           {k_bracketMoneyLabel, k_textMoneyLabel, 0},
                                           {k_bracketMoney, k_textMoney, getCareerMoney(g)}};
                              for (const auto& line : lines) {
                                int lowest = -1;
                                const bool whole = lineWhole(g, pixels, line.e, line.text, line.number, lowest);
                                out << ' ' << whole << ' ' << lowest;
                              }
                              out.close();
                              wince::writePng((bracketDir() / "bracket.png").string(), pixels, 240, 320);
                              std::exit(0);
                            }),
              ::testing::ExitedWithCode(0), "");
  std::ifstream in(bracketDir() / "lines.txt");
  int level = -1;
  ASSERT_TRUE(in >> level);
  EXPECT_EQ(level, 0) << "eight players";
  for (const char* line : {"prize label", "prize", "money label", "money"}) {
    int whole = -1, lowest = -1;
    ASSERT_TRUE(in >> whole >> lowest) << line;
    EXPECT_EQ(whole, 1) << line << ": cut";
    EXPECT_GE(lowest, 0) << line;
    EXPECT_LT(lowest, kRailTop) << line << ": on the rail";
  }
}
