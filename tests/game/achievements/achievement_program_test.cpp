// The achievement screens in the whole program on the headless backend with
// the built data set: the list is entered once the menus have loaded, then
// driven by the stylus. The description's plate stands behind the line it
// shows, and nowhere once a page is turned with nothing highlighted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGameInterfaces/Achievements.h"
#include "tests/game/CareerSetUp.h"
#include "tests/game/program/FrameCheck.h"
#include "tests/game/program/ScriptedProgram.h"
#include "tools/save/SaveFileWriter.h"
#include "wince/layer.h"
#include "zul/2d/ASprite.h"
#include "zul/2d/Graphics.h"
#include "zul/2d/MutableImage.h"

namespace {

namespace F = interfaceformat;

constexpr uint32_t kCategory1 = 0x3FFu << 10;
constexpr uint32_t kMask = kCategory1 | (1u << 0) | (1u << 2) | (1u << 25);

std::string g_report;  // what the run saw, printed at exit
std::filesystem::path g_writeDir;
std::vector<uint8_t> g_stored;

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void note(const std::string& s) { g_report += " " + s; }

void reportAtExit() {
  if (readFile(g_writeDir / "save.sav") == g_stored) note("save-unchanged");
  std::fprintf(stderr, "run:%s\n", g_report.c_str());
}

// True when the pixels that the marks bank paints for animation `anim` at
// (x, y) are on the screen as they are, left of the row texts (x 46 on).
bool tickShown(cGame& g, const uint16_t* pixels, int x, int y, int anim) {
  ASprite* bank = g.loading.sprites[k_slotMarks];
  if (!bank) return false;
  MutableImage scratch(240, 320, 16);
  Graphics* sg = scratch.getGraphics();
  sg->setColor(0xFFFF00FF);
  sg->fillRect(0, 0, 240, 320);
  bank->paintAnimFrame(sg, anim, 0, x, y, 0);
  const uint16_t* drawn = static_cast<const uint16_t*>(scratch.getPixels());
  int count = 0;
  for (int i = 0; i < 240 * 320; ++i) {
    if (drawn[i] == 0xF81F || i % 240 >= 46) continue;
    if (drawn[i] != pixels[i]) return false;
    ++count;
  }
  return count > 0;
}

// The list's backdrop painted afresh (as its set-up paints the back layer)
// onto a scratch screen, without the description's plate or with it.
framecheck::Drawing backdrop(cGame& g, bool plate) {
  int16_t* e = getInterfaceElement(g, k_ifAchievementList, k_elListPlate);
  return framecheck::drawOnScratch([&g, e, plate](Graphics* sg) {
    Graphics* const layer = g.frontEnd.backLayer;
    Graphics* const target = g.frontEnd.paintTarget;
    g.frontEnd.backLayer = g.frontEnd.paintTarget = sg;
    int16_t& visible = e[F::kWordParams + F::kRectVisible];
    const int16_t shown = visible;
    visible = 0;
    paintInterfaceLayer(g, true);
    if (plate) paintRectElement(g, k_elListPlate, 0, 0, e[F::kWordParams + F::kRectLayer] != 0);
    visible = shown;
    g.frontEnd.backLayer = layer;
    g.frontEnd.paintTarget = target;
  });
}

// The description's plate as the frame shows it: "P" when its box shows
// the backdrop under the plate's veil (wherever the line's glyphs are
// not), "-" when it shows the bare backdrop, "?" for anything else; then
// "D" when the highlighted entry's description is drawn there.
std::string plateLook(cGame& g, const uint16_t* pixels) {
  const framecheck::Drawing bare = backdrop(g, false), veiled = backdrop(g, true);
  const int16_t* e = getInterfaceElement(g, k_ifAchievementList, k_elListPlate);
  int plated = 0, open = 0, total = 0;
  for (int y = e[F::kWordY]; y < e[F::kWordY] + e[F::kWordParams + F::kRectHeight]; ++y)
    for (int x = e[F::kWordX]; x < e[F::kWordX] + e[F::kWordParams + F::kRectWidth]; ++x) {
      const size_t i = static_cast<size_t>(y * 240 + x);
      plated += pixels[i] == veiled.onMagenta[i];
      open += pixels[i] == bare.onMagenta[i];
      ++total;
    }
  std::string out = open == 0 && plated > total / 2 ? "P" : plated == 0 && open == total ? "-" : "?";
  const int32_t entry = g.menu.selection;
  if (entry >= 0 && framecheck::textShown(g, pixels, k_ifAchievementList, k_elListDescription,
                                          g.achievementScreens.descriptionBase + entry))
    out += "D";
  return out;
}

enum class Step { Wait, Entered, RowTapped, PageTurned, Back, Done };

[[noreturn]] void runProgram(const std::string& capture) {
  g_writeDir = scripted::runFolder("ach_program");
  std::filesystem::remove_all(g_writeDir);
  std::filesystem::create_directories(g_writeDir);
  savefile::Settings settings;
  settings.achievementMask = kMask;
  const auto image = savefile::writeImage(settings);
  g_stored.assign(image.begin(), image.end());
  std::ofstream(g_writeDir / "save.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(g_stored.data()), static_cast<std::streamsize>(g_stored.size()));

  scripted::startHeadless(g_writeDir, 700);
  wince::setFrameHook([capture](uint64_t, const uint16_t* pixels) {
    static Step step = Step::Wait;
    static uint32_t at = 0;
    cGame* g = getGame();
    if (!g) return;
    const uint32_t now = GetTickCount();
    auto shot = [&](const char* name) {
      if (!capture.empty()) wince::writePng(capture + "/" + name + ".png", pixels, 240, 320);
    };
    switch (step) {
      case Step::Wait:
        // The menus are loaded: enter the list of category 1 as the categories screen would.
        if (g->getState() == k_stateFirstRunQuestion) {
          g->achievementScreens.selectedCategory = 1;
          g->setState(k_stateAchievementList);
          step = Step::Entered;
          at = now;
          wince::setScript({{now + 1500, wince::ScriptEvent::Down, 120, 150},
                            {now + 1600, wince::ScriptEvent::Up, 120, 150},
                            {now + 2500, wince::ScriptEvent::Down, 110, 244},
                            {now + 2600, wince::ScriptEvent::Up, 110, 244},
                            {now + 4500, wince::ScriptEvent::Down, 220, 300},
                            {now + 4600, wince::ScriptEvent::Up, 220, 300}});
        }
        break;
      case Step::Entered:
        if (now >= at + 1400) {
          note("entered=" + std::to_string(g->getState()));
          note(std::string("badge=") +
               (getInterfaceElement(*g, k_ifAchievementList, k_elListBadge)[F::kWordParams + F::kSpriteVisible]
                    ? "on"
                    : "off"));
          note("plate=" + plateLook(*g, pixels));
          shot("list_page1");
          step = Step::RowTapped;
        }
        break;
      case Step::RowTapped:
        if (now >= at + 2300) {
          note("cursor=" + std::to_string(g->menu.selection));
          note("plate=" + plateLook(*g, pixels));
          shot("list_row2");
          step = Step::PageTurned;
        }
        break;
      case Step::PageTurned:
        if (now >= at + 4200) {
          note("first=" + std::to_string(g->menu.firstVisible));
          int on = 0;
          for (int i = 0; i < 5; ++i)
            if (tickShown(*g, pixels, getInterfaceElementX(*g, k_ifAchievementList, k_elListTick0 + i),
                          getInterfaceElementY(*g, k_ifAchievementList, k_elListTick0 + i), k_marksAnimTickOn))
              ++on;
          note("ticks=" + std::to_string(on));
          // Nothing is highlighted on the new page: no plate without a line.
          note("cursor=" + std::to_string(g->menu.selection) + " plate=" + plateLook(*g, pixels));
          shot("list_page2");
          step = Step::Back;
        }
        break;
      case Step::Back:
        if (now >= at + 5500) {
          note("back=" + std::to_string(g->getState()));
          shot("categories");
          step = Step::Done;
        }
        break;
      case Step::Done:
        break;
    }
  });
  std::atexit(reportAtExit);
  scripted::runToExit();
}

TEST(AchievementProgram, ListPagedByTouchThenBackToTheCategories) {
  const char* data = std::getenv("KV_DATA_DIR");
  if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* capture = std::getenv("KV_ACH_CAPTURE");  // a folder to keep the frames in
  scripted::runFolder("ach_program");                   // made here: this process removes it
  EXPECT_EXIT(runProgram(capture ? capture : ""), ::testing::ExitedWithCode(0),
              "run: entered=" + std::to_string(k_stateAchievementList) +
                  " badge=on plate=PD cursor=2 plate=PD first=5 ticks=5 cursor=-1 plate=- back=" +
                  std::to_string(k_stateAchievementMenu) + " save-unchanged\n");
}

}  // namespace

namespace {

// Over the first screen after loading: the tenth achievement of category 1
// slides in, then the completion notice waits for the left soft key.
[[noreturn]] void runNotices(const std::string& capture) {
  g_writeDir = scripted::runFolder("ach_notices");
  std::filesystem::remove_all(g_writeDir);
  std::filesystem::create_directories(g_writeDir);
  scripted::startHeadless(g_writeDir, 700);
  wince::setFrameHook([capture](uint64_t, const uint16_t* pixels) {
    static int step = 0;
    static uint32_t at = 0;
    cGame* g = getGame();
    if (!g) return;
    const uint32_t now = GetTickCount();
    auto shot = [&](const char* name) {
      if (!capture.empty()) wince::writePng(capture + "/" + name + ".png", pixels, 240, 320);
    };
    if (step == 0 && g->getState() == k_stateFirstRunQuestion && g->states.subState != k_subStateInit) {
      careerSetUp(*g).achievementMask = 0x1FFu << 10;
      unlockAchievement(*g, 19);
      at = now;
      step = 1;
      wince::setScript(
          {{now + 2500, wince::ScriptEvent::Down, 30, 300}, {now + 2600, wince::ScriptEvent::Up, 30, 300}});
    } else if (step == 1 && now >= at + 600) {
      // The plate at its place: its frame's pixels are on the screen.
      ASprite* bank = g->loading.sprites[k_slotBadge[1]];
      std::vector<uint16_t> buffer(240 * 320, 0xF81F);
      MutableImage scratch(240, 320, 480, 16, buffer.data());
      if (bank) bank->paintFrame(scratch.getGraphics(), 1, 40, 4, 0);
      int same = 0, drawn = 0;
      for (int i = 0; i < 240 * 320; ++i)
        if (buffer[i] != 0xF81F && i % 240 < 70) {
          ++drawn;
          same += buffer[i] == pixels[i];
        }
      note("plate=" + std::string(drawn > 0 && same == drawn ? "home" : "missing"));
      note("shown=" + std::to_string(countShownNotices(*g)));
      shot("notice");
      step = 2;
    } else if (step == 2 && now >= at + 2200) {
      note("shown=" + std::to_string(countShownNotices(*g)));
      note(std::string("completion=") + (hasCompletionNotice(*g) && g->frontEnd.completionNoticeShown ? "up" : "none"));
      shot("completion");
      step = 3;
    } else if (step == 3 && now >= at + 3200) {
      note(std::string("completion=") + (hasCompletionNotice(*g) ? "up" : "none"));
      note("state=" + std::to_string(g->getState()));
      const std::vector<uint8_t> file = readFile(g_writeDir / "save.sav");
      if (file.size() == 300 && file[13] == 0 && file[14] == 0x0F && file[15] == 0xFC && file[16] == 0) note("saved");
      step = 4;
    }
  });
  std::atexit([] { std::fprintf(stderr, "run:%s\n", g_report.c_str()); });
  scripted::runToExit();
}

TEST(AchievementProgram, NoticeThenCompletionNoticeOverAScreen) {
  const char* data = std::getenv("KV_DATA_DIR");
  if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* capture = std::getenv("KV_ACH_CAPTURE");
  scripted::runFolder("ach_notices");  // made here: this process removes it
  EXPECT_EXIT(runNotices(capture ? capture : ""), ::testing::ExitedWithCode(0),
              "run: plate=home shown=1 shown=0 completion=up completion=none state=" +
                  std::to_string(k_stateFirstRunQuestion) + " saved\n");
}

}  // namespace
