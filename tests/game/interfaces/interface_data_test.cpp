// The data set's "interf.bar": all its interfaces, and the HUD's elements of
// the types the game core reads, with message boxes that fit their lines.
#include <cstdlib>

#include "InterfaceFixture.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameResources.h"

namespace {

// Runs against the data set named by KV_DATA_DIR instead of interfaces built in the test. Each
// test is skipped when the variable is unset or the folder has no "interf.bar".
class InterfaceData : public InterfaceTest {
 protected:
  void SetUp() override {
    const char* data = std::getenv("KV_DATA_DIR");
    // The skip comes before the base SetUp, so no fixture state exists yet. The base TearDown is
    // written to cope with that.
    if (!data || !std::filesystem::exists(std::string(data) + "/interf.bar")) GTEST_SKIP() << "no data set";
    InterfaceTest::SetUp();
    // Copied into the fixture's folder because loadBar opens the archive by that bare name.
    std::filesystem::copy_file(std::string(data) + "/interf.bar", path("interf.bar"));
    ASSERT_EQ(loadBar(*game, "interf.bar"), 1);
    // The archive's entry count less one, which the first test expects to equal k_interfaceCount.
    entries = game->files.bar.count - 1;
    loadInterfaces(*game);
    // The interfaces are built while the archive is open and kept after it closes. Closing it lets
    // the later tests open ig.bar and i.bar through the same loadBar.
    unloadBar(*game);
    dataDir = data;
  }
  int32_t entries = 0;
  std::string dataDir;
};

TEST_F(InterfaceData, EveryInterfaceAndTheHudsCoreElements) {
  EXPECT_EQ(entries, k_interfaceCount);
  struct Need {
    int element, type;
  };
  // The message boxes' frame parts, layout by layout.
  std::vector<int> parts;
  // Each layout's frame parts are the elements from its parts index up to, but not including, its
  // text element.
  for (int e = k_elMessageParts0; e < k_elMessageText0; ++e) parts.push_back(e);
  for (int e = k_elMessageParts1; e < k_elMessageText1; ++e) parts.push_back(e);
  for (int e = k_elMessageParts2; e < k_elMessageText2; ++e) parts.push_back(e);
  std::vector<Need> needs = {{k_elSoftKeyCentre, F::kText},
                             {k_elSoftKeyCentreWide, F::kText},
                             {k_elMessageText0, F::kText},
                             {k_elMessageText1, F::kText},
                             {k_elMessageText2, F::kText}};
  for (int e : parts) needs.push_back({e, F::kSprite});
  // The HUD must reach past k_elPrizeLine, so every index checked below exists.
  EXPECT_GT(getInterfaceElementCount(*game, k_interfaceHud), k_elPrizeLine);
  for (const Need& n : needs) {
    const int16_t* e = getInterfaceElement(*game, k_interfaceHud, n.element);
    ASSERT_NE(e, nullptr) << n.element;
    EXPECT_EQ(e[F::kWordType], n.type) << n.element;
    // Each of these elements stores at least as many parameters as its type reads, so none relies
    // on zero padding.
    EXPECT_GE(getElementParamCount(*game, k_interfaceHud, n.element), F::paramsRead(n.type)) << n.element;
  }
  // Message parts: the boxes bank's message frames, in element order,
  // hidden: the message paint draws them itself, the HUD's interface paint
  // must not.
  int frame = k_boxFrameMessageFirst;
  // Frames run on by one per element from k_boxFrameMessageFirst, and an anim of -1 keeps each
  // frame still.
  for (int i : parts) {
    const int16_t* e = getInterfaceElement(*game, k_interfaceHud, i);
    EXPECT_EQ(e[F::kWordParams + F::kSpriteBank], k_slotBoxes) << i;
    EXPECT_EQ(e[F::kWordParams + F::kSpriteFrame], frame++) << i;
    EXPECT_EQ(e[F::kWordParams + F::kSpriteAnim], -1) << i;
    EXPECT_EQ(e[F::kWordParams + F::kSpriteVisible], 0) << i;
  }
  // The boxes bank of the data set has those frames.
  if (std::filesystem::exists(dataDir + "/ig.bar")) {
    std::filesystem::copy_file(dataDir + "/ig.bar", path("ig.bar"));
    ASSERT_EQ(loadBar(*game, "ig.bar"), 1);
    ASprite boxes;
    const int32_t offset = getBarEntryOffset(*game, k_igEntryBoxes), size = getBarEntrySize(*game, k_igEntryBoxes);
    ASSERT_GT(size, 0);
    ASSERT_TRUE(boxes.load(game->files.bar.data, static_cast<uint32_t>(offset), static_cast<uint32_t>(size)));
    // The bank must have more frames than the last message frame index, so every index up to it
    // exists.
    EXPECT_GT(boxes.frameCount, k_boxFrameMessageLast);
    unloadBar(*game);
  }
  // The centring boxes keep the single label on the screen.
  for (int i : {k_elSoftKeyCentre, k_elSoftKeyCentreWide}) {
    // The box's centre: for example, x 60 and width 120 give 120, well inside the range 40 to 200.
    const int centre =
        getInterfaceElementX(*game, k_interfaceHud, i) + getInterfaceElementWidth(*game, k_interfaceHud, i) / 2;
    EXPECT_GT(centre, 40) << i;
    EXPECT_LT(centre, 200) << i;
  }
}

TEST_F(InterfaceData, MessageBoxesHoldOneTwoAndThreeLinesOfFontZero) {
  if (!std::filesystem::exists(dataDir + "/i.bar")) GTEST_SKIP() << "no fonts";
  std::filesystem::copy_file(dataDir + "/i.bar", path("i.bar"));
  ASSERT_EQ(loadBar(*game, "i.bar"), 1);
  const int32_t offset = getBarEntryOffset(*game, k_interfaceEntryFont0 + k_font0),
                size = getBarEntrySize(*game, k_interfaceEntryFont0 + k_font0);
  ASSERT_GT(size, 0);
  ASSERT_TRUE(game->files.bar.data);
  ASSERT_TRUE(font->load(game->files.bar.data, static_cast<uint32_t>(offset), static_cast<uint32_t>(size)));
  // The distance from the top of one line to the top of the next.
  const int32_t line = font->getFontHeight() + font->getFontSpacing();
  unloadBar(*game);
  struct Box {
    int element, lines;
  };
  for (const Box& b : {Box{k_elMessageText0, 1}, Box{k_elMessageText1, 2}, Box{k_elMessageText2, 3}}) {
    const int32_t h = getInterfaceElementHeight(*game, k_interfaceHud, b.element);
    // N lines need one font height plus N - 1 line steps. With a font 10 high and spacing 2, the
    // two-line box must be at least 22 and under 34 high.
    EXPECT_GE(h, font->getFontHeight() + (b.lines - 1) * line) << b.element;
    EXPECT_LT(h, font->getFontHeight() + b.lines * line) << b.element;  // one line more would not fit
  }
}

}  // namespace
