/*
 * Checks the dialog box through the game's message functions. showDialogBox sets size, position
 * and body, updateDialogBox steps the border frames and decides when a key closes the box, and
 * paintDialogBox or paintMessages draw it. Each test installs a made-up sprite bank in the boxes'
 * slot whose frame k paints pixels of value k + 1, so frameAt reads back which frame covered a
 * pixel. The slot is emptied before that bank is replaced or destroyed.
 */
#include <string>
#include <vector>

#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

// The boxes' slot with frames 0 to frames - 1: frame k is a row of pixels whose
// RGB565 value is k + 1, one wide except the middle parts (64 + 3j).
spritebank::Bank dialogBank(int frames, int middleWidth) {
  spritebank::Bank b;
  // Entry 0 comes before the per-frame colours, so frame k's pixels (value k + 1) pick palette
  // entry k + 1.
  std::vector<uint32_t> pal = {0x00FF00FF};
  for (int k = 0; k < frames; ++k) {
    const int w = k % 3 == 1 ? middleWidth : 1;
    b.modules.push_back(spritebank::Module::image(w, 1, std::vector<uint8_t>(w, static_cast<uint8_t>(k + 1))));
    b.frames.push_back({{{k, 0, 0, 0, 0}}});
    const uint32_t v = static_cast<uint32_t>(k + 1);
    // Packs v into an ARGB colour whose RGB565 form is v again: v = 65 gives green byte 2 << 2 and
    // blue byte 1 << 3, that is 565 green 2 and blue 1, and 2 * 32 + 1 = 65.
    pal.push_back(0xFF000000u | (v >> 5) << 10 | (v & 31) << 3);
  }
  b.palettes = {pal};
  b.flags = b.minimalFlags();
  return b;
}

class Dialog : public MenuTest {
 protected:
  void useBank(int middleWidth, int frames = 106) {
    // Emptied before the reassignment below frees the old bank, so the slot never points at a
    // destroyed bank.
    game->loading.sprites[k_slotBoxes] = nullptr;
    bank = spritetest::loadBank(dialogBank(frames, middleWidth));
    bank->buildCacheImages(0, 0, -1, -1);
    game->loading.sprites[k_slotBoxes] = bank.get();
  }
  void TearDown() override {
    game->loading.sprites[k_slotBoxes] = nullptr;
    MenuTest::TearDown();
  }
  // The screen is 0 after fill(0), so -1 means no frame drew on that pixel.
  int frameAt(int x, int y) { return screen->at(x, y) - 1; }
  std::unique_ptr<ASprite> bank;
};

TEST_F(Dialog, BoxIsSizedAndCentred) {
  useBank(1);
  struct Case {
    int kind;
    const char* title;
    const char* body;
    int x, y, width, height, parts;
  } const cases[] = {
      {1, "abcd", "ignored", 109, 155, 22, 10, 20},
      {2, "abcd", "abcdefgh", 99, 150, 42, 20, 40},
      {2, "ab", "", 114, 150, 12, 20, 10},
  };
  // The expected values fit x = (240 - width) / 2 and y = 160 - height / 2, e.g. (240 - 22) / 2 =
  // 109 and 160 - 10 / 2 = 155; each width is one left pixel, the 1-wide middle parts and one
  // right pixel, so 20 parts give 22.
  for (const Case& c : cases) {
    showDialogBox(*game, c.kind, c.title, c.body);
    const DialogBox& d = game->dialog;
    EXPECT_EQ(d.x, c.x) << c.title;
    EXPECT_EQ(d.y, c.y) << c.title;
    EXPECT_EQ(d.width, c.width) << c.title;
    EXPECT_EQ(d.height, c.height) << c.title;
    EXPECT_EQ(d.middleParts, c.parts) << c.title;
    EXPECT_EQ(d.life, 2000);
    // Only kind 2 keeps the body text; kind 1 stores an empty one.
    EXPECT_EQ(std::string(d.body), c.kind == 2 ? c.body : "");
  }
  // Painted: left part, middle parts, right part; title centred on top, body under it at the left.
  screen->fill(0);
  showDialogBox(*game, 2, "abcd", "abcdefgh");
  paintMessages(*game, screen->g());
  EXPECT_EQ(frameAt(98, 150), -1);
  // On opening, the left, middle and right parts use frames 63, 64 and 65; the 40 one-pixel middle
  // parts cover x 100 to 139.
  EXPECT_EQ(frameAt(99, 150), 63);
  for (int x = 100; x < 110; ++x) EXPECT_EQ(frameAt(x, 150), 64) << x;
  EXPECT_EQ(frameAt(140, 150), 65);
  EXPECT_EQ(frameAt(141, 150), -1);
  EXPECT_EQ(columns(100, 40, 155), std::string(10, '.') + std::string(20, '#') + std::string(10, '.'));
  // The body row starts at x 100, right after the one-pixel left part.
  EXPECT_EQ(columns(95, 50, 165), std::string(5, '.') + std::string(40, '#') + std::string(5, '.'));
  // A long title or a zero-wide middle part stays bounded.
  const std::string wide(499, 'a');
  showDialogBox(*game, 1, wide.c_str(), nullptr);
  EXPECT_LE(game->dialog.middleParts, 240);
  // The middle parts are capped, giving a width of 1 + 240 + 1.
  EXPECT_EQ(game->dialog.width, 242);
  // A 64-frame bank has no frames 64 or 65, leaving only the one-pixel left part.
  useBank(1, 64);  // no middle or right part
  showDialogBox(*game, 1, "abcd", nullptr);
  EXPECT_EQ(game->dialog.middleParts, 0);
  EXPECT_EQ(game->dialog.width, 1);
  paintDialogBox(*game, screen->g());
}

TEST_F(Dialog, FramesStepAndWrap) {
  useBank(1);
  game->frame.frameTime = 25;
  showDialogBox(*game, 1, "ab", nullptr);
  const int expected[][3] = {{66, 67, 68}, {69, 70, 71}};
  for (const auto& f : expected) {
    noKeys();
    EXPECT_EQ(updateDialogBox(*game), 1);
    EXPECT_EQ(game->dialog.leftFrame, f[0]);
    EXPECT_EQ(game->dialog.middleFrame, f[1]);
    EXPECT_EQ(game->dialog.rightFrame, f[2]);
  }
  // With the two steps above, 13 updates in all move each part 13 * 3 = 39 frames, so the left
  // part goes from 63 to 102.
  for (int i = 2; i < 13; ++i) updateDialogBox(*game);
  EXPECT_EQ(game->dialog.leftFrame, 102);
  EXPECT_EQ(game->dialog.rightFrame, 104);
  // The 14th step puts the parts back at 63, 64 and 65 instead of 105, 106 and 107.
  updateDialogBox(*game);
  EXPECT_EQ(game->dialog.leftFrame, 63);
  EXPECT_EQ(game->dialog.middleFrame, 64);
  EXPECT_EQ(game->dialog.rightFrame, 65);
}

TEST_F(Dialog, DismissedOnlyAfterItsLife) {
  useBank(1);
  struct Case {
    bool wide;
    int key;
    bool closes;
    // clang-format off
  } const cases[] = {
      {false, kSelect, true},   {false, kLeftSoft, true},  {false, kRightSoft, false},
      {true, kSelect, true},    {true, kRightSoft, true},  {true, kLeftSoft, false},
  };
  // clang-format on
  game->frame.frameTime = 25;
  for (const Case& c : cases) {
    // Select closes either layout; the narrow one closes on left soft, the wide one on right soft.
    game->frontEnd.wideMessages = c.wide;
    showDialogBox(*game, 1, "ab", nullptr);
    // 79 frames of 25 ms: still inside the first 2000 ms.
    for (int f = 0; f < 79; ++f) {
      // Keys held while the life remains do not close the box.
      press({c.key});
      ASSERT_EQ(updateDialogBox(*game), 1) << f;
    }
    // Its life run out, the box waits for a key.
    for (int f = 0; f < 10; ++f) {
      noKeys();
      ASSERT_EQ(updateDialogBox(*game), 1);
    }
    EXPECT_TRUE(isDialogBoxOpen(*game));
    press({c.key});
    EXPECT_EQ(updateDialogBox(*game), c.closes ? 0 : 1) << c.wide << " " << c.key;
    EXPECT_EQ(isDialogBoxOpen(*game), !c.closes);
  }
  // Closed: nothing updates or paints; the messages update it while none is queued.
  game->dialog.life = -1;
  // A life of -1 means closed, and updateDialogBox then reports 0.
  EXPECT_EQ(updateDialogBox(*game), 0);
  screen->fill(0);
  paintDialogBox(*game, screen->g());
  EXPECT_EQ(columns(0, 240, 160), std::string(240, '.'));
  showDialogBox(*game, 1, "ab", nullptr);
  noKeys();
  updateMessages(*game);
  // One update at a 25 ms frame takes the life from 2000 to 1975.
  EXPECT_EQ(game->dialog.life, 1975);
  addMessage(*game, 1, "m", 0);
  updateMessages(*game);
  EXPECT_EQ(game->dialog.life, 1975);
}

TEST_F(Dialog, InitClearsQueueAndBox) {
  addMessage(*game, 1, "m", 0);
  showDialogBox(*game, 1, "ab", nullptr);
  // Both a queued message and an open box exist before init, so the checks below see init remove
  // them.
  game->init();
  EXPECT_EQ(game->messages.count, 0);
  EXPECT_EQ(game->messages.text[0][0], 0);
  EXPECT_EQ(game->dialog.life, -1);
  EXPECT_FALSE(isDialogBoxOpen(*game));
}

}  // namespace
