/*
 * Tests the game's message queue: adding and removing entries, ageing and dismissing the first one
 * each frame, choosing a box layout by what the text fits, painting the first message, and the
 * work-string tag replacement that rule messages and dialogs build on. The Messages fixture adds a
 * reader of queued texts and loadHud, which builds a HUD with part sprites and text boxes for
 * layout and painting to measure and draw into. Each case starts from clearMessages so that no
 * queue state carries over from the one before.
 */
#include <cstring>
#include <string>
#include <vector>

#include "game/Korvane/cGame/MessageQueue.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameData.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameText.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

class Messages : public MenuTest {
 protected:
  // Declaring text(int) here would hide the base class's text(x, y, w, h) element builder, so the
  // using-declaration below keeps both overloads visible.
  std::string text(int i) const { return game->messages.text[i]; }
  using MenuTest::text;
  // The HUD with the message-box elements: frame sprites of bank 1
  // (frame = element - 70) on row 200 at x = element, text boxes 50 wide and
  // one, two and three lines high at y 250; a screen of its own in slot 0.
  void loadHud(bool withBoxes = true) {
    // Every interface slot exists so that the HUD index is valid; slot 0 gets a single text
    // element, which the paint test later expects to still be current.
    std::vector<Interface> all(k_interfaceCount);
    Interface& hud = all[k_interfaceHud];
    // All elements up to the last text box start as one placeholder sprite, so the indices between
    // the groups set below are valid.
    hud.resize(k_elMessageText2 + 1, sprite(0, 0, 1, 0, -1));
    // The frame (e - 70) % 8 cycles through 0 to 7, so frameAt(e, 200) can tell each part apart by
    // its x and frame: for example, element 75 shows frame 5 at x 75.
    for (int e = k_elMessageParts0; e < k_elMessageText2; ++e) hud[e] = sprite(e, 200, 1, (e - 70) % 8, -1);
    // Without the boxes the text elements stay placeholder sprites, which is what drives the
    // last-layout case.
    if (withBoxes) {
      // The boxes are 10, 20 and 30 high, making room for one, two and three lines of text.
      hud[k_elMessageText0] = text(0, 250, 50, 10);
      hud[k_elMessageText1] = text(0, 250, 50, 20);
      hud[k_elMessageText2] = text(0, 250, 50, 30);
    }
    all[0] = {text(0, 0, 10, 10)};
    load(all, 0);
  }
};

TEST_F(Messages, QueueKeepsCopiesLivesAndOrder) {
  // A negative life is replaced by 3000, while a positive one such as 1000 is kept as given.
  addMessage(*game, 0, "a", -5);
  addMessage(*game, 1, "b", 1000);
  EXPECT_EQ(game->messages.life[0], 3000);
  EXPECT_EQ(game->messages.life[1], 1000);
  EXPECT_EQ(game->messages.extra[0], -1);
  clearMessages(*game);
  EXPECT_FALSE(isMessageQueued(*game));

  // Message i has kind i % 3, life 100 * (i + 1) and extra i, so every field shows where an entry
  // went after a shift.
  for (int i = 0; i < 9; ++i) addMessageEx(*game, i % 3, std::string(1, char('a' + i)).c_str(), 100 * (i + 1), i);
  EXPECT_EQ(game->messages.count, 8);  // the ninth is dropped
  // Removing index 0 shifts every later entry down one place: slot i now holds what was entry i +
  // 1. For example, slot 0 holds 'b' with life 200, kind 1 and extra 1.
  removeMessage(*game, 0);
  ASSERT_EQ(game->messages.count, 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(text(i), std::string(1, char('b' + i))) << i;
    EXPECT_EQ(game->messages.life[i], 100 * (i + 2)) << i;
    EXPECT_EQ(game->messages.kind[i], (i + 1) % 3) << i;
    EXPECT_EQ(game->messages.extra[i], i + 1) << i;
  }
  // The slot freed at the end is left with an empty text.
  EXPECT_EQ(text(7), "");
  // Indices outside the queue are ignored.
  removeMessage(*game, 7);
  removeMessage(*game, -1);
  EXPECT_EQ(game->messages.count, 7);

  // Texts are copies of at most 499 bytes; the scratch ring does not reach them.
  clearMessages(*game);
  const std::string longText(700, 'x');
  // The 700-byte text is cut to 499 bytes. Overwriting the scratch buffer 25 times afterwards must
  // leave the stored copy unchanged.
  addMessage(*game, 1, longText.c_str(), 0);
  for (int i = 0; i < 25; ++i) std::memset(getMessageBuffer(*game), 'z', 499);
  EXPECT_EQ(text(0), std::string(499, 'x'));
  // A null text is queued as an empty string.
  addMessage(*game, 1, nullptr, 0);
  EXPECT_EQ(text(1), "");
}

TEST_F(Messages, UpdateAgesAndDismissesTheFirstMessage) {
  struct Case {
    const char* what;
    int kind, life;
    bool wide;
    int key, frames;
    bool stays;
  } const cases[] = {
      {"timed runs out", 0, 50, false, 0, 2, false},
      {"timed still running", 0, 51, false, 0, 2, true},
      {"timed ignores select", 0, 3000, false, kSelect, 1, true},
      {"key-only never expires", 1, 10, false, 0, 200, true},
      {"key-only, select", 1, 3000, false, kSelect, 1, false},
      {"key-only, dismiss key", 1, 3000, false, kDismiss, 1, false},
      {"key-only, right soft", 1, 3000, false, kRightSoft, 1, false},
      {"key-only, left soft ignored", 1, 3000, false, kLeftSoft, 1, true},
      {"wide: left soft", 1, 3000, true, kLeftSoft, 1, false},
      {"wide: right soft ignored", 1, 3000, true, kRightSoft, 1, true},
      {"both, by time", 2, 25, false, 0, 1, false},
      {"both, by key", 2, 3000, false, kSelect, 1, false},
  };
  // Each update ages the first message by 25 ms. A life of 50 over two frames reaches zero and the
  // message goes, while a life of 51 keeps one millisecond left.
  game->frame.frameTime = 25;
  for (const Case& c : cases) {
    clearMessages(*game);
    game->frontEnd.wideMessages = c.wide;
    // noticeDisplay starts at 12 so the test can see it reset to -1 whenever the first message
    // leaves.
    game->frontEnd.noticeDisplay = 12;
    addMessage(*game, c.kind, "first", c.life);
    // The second message sits behind the first; its life must stay 3000 because only the head of
    // the queue ages.
    addMessage(*game, 0, "second", 3000);
    for (int f = 0; f < c.frames; ++f) {
      if (c.key)
        press({c.key});
      else
        noKeys();
      updateMessages(*game);
    }
    EXPECT_EQ(text(0), c.stays ? "first" : "second") << c.what;
    EXPECT_EQ(game->frontEnd.noticeDisplay, c.stays ? 12 : -1) << c.what;
    EXPECT_EQ(game->messages.life[c.stays ? 1 : 0], 3000) << c.what;  // only the first ages
  }
  // Match initialisation at its first step freezes the queue.
  clearMessages(*game);
  addMessage(*game, 2, "first", 25);
  // At sub-state 0 of match initialisation, neither the Select press nor time affects the queue.
  // At sub-state 1, a single 25 ms frame uses up the life of 25.
  game->states.gameState = k_stateMatchInit;
  game->states.subState = 0;
  press({kSelect});
  updateMessages(*game);
  EXPECT_EQ(game->messages.count, 1);
  EXPECT_EQ(game->messages.life[0], 25);
  game->states.subState = 1;
  noKeys();
  updateMessages(*game);
  EXPECT_EQ(game->messages.count, 0);
}

// Layout 0, 1 or 2 is the first of the one-, two- and three-line boxes the text fits, and 3 means
// none of them does. With the fixture's font, each eight-letter word here ends up on a line of its
// own.
TEST_F(Messages, LayoutIsTheFirstBoxTheTextFits) {
  loadHud();
  struct Case {
    const char* text;
    int layout;
  } const cases[] = {
      {"abcd", 0},
      {"abcdefgh abcdefgh", 1},
      {"abcdefgh abcdefgh abcdefgh", 2},
      {"abcdefgh abcdefgh abcdefgh abcdefgh", 3},
  };
  for (const Case& c : cases) {
    clearMessages(*game);
    addMessage(*game, 0, c.text, 0);
    EXPECT_EQ(game->messages.layout[0], c.layout) << c.text;
  }
  // Without the boxes every message takes the last layout.
  loadHud(false);
  clearMessages(*game);
  addMessage(*game, 0, "abcd", 0);
  EXPECT_EQ(game->messages.layout[0], 3);
}

TEST_F(Messages, PaintShowsTheFirstMessageInItsLayout) {
  loadHud();
  struct Case {
    const char* text;
    int firstPart, lastPart;
  } const cases[] = {
      {"ab", k_elMessageParts0, k_elMessageText0 - 1},
      {"abcdefgh abcdefgh", k_elMessageParts1, k_elMessageText1 - 1},
      {"abcdefgh abcdefgh abcdefgh abcdefgh", k_elMessageParts2, k_elMessageText2 - 1},
  };
  for (const Case& c : cases) {
    screen->fill(0);
    clearMessages(*game);
    // Only the head of the queue is painted; the "zz" behind it does not change which parts
    // appear.
    addMessage(*game, 1, c.text, 0);
    addMessage(*game, 1, "zz", 0);
    paintMessages(*game, screen->g());
    // Only the parts of the chosen layout, from its first part up to just before its text element,
    // show their frames; frameAt returns -1 for every other part.
    for (int e = k_elMessageParts0; e < k_elMessageText2; ++e) {
      const bool painted = e >= c.firstPart && e <= c.lastPart;
      EXPECT_EQ(frameAt(e, 200), painted ? (e - 70) % 8 : -1) << c.text << " element " << e;
    }
  }
  // The text: font 0 in palette 1 (red), centred in the box; the palette is restored.
  screen->fill(0);
  clearMessages(*game);
  addMessage(*game, 1, "ab", 0);
  // The palette is set to 2 before painting so the test can check that paintMessages puts it back
  // after drawing in palette 1.
  font->setCurrentPalette(2);
  paintMessages(*game, screen->g());
  // Row 255 runs through the middle of the one-line box at y 250. "ab" is 10 pixels wide, so
  // centring it in 50 leaves 20 pixels on each side.
  EXPECT_EQ(columns(0, 50, 255), std::string(20, '.') + std::string(10, '#') + std::string(20, '.'));
  // Column 20 is the first lit column of the text, and 0xF800 is pure red in RGB565.
  EXPECT_EQ(screen->at(20, 250), 0xF800);
  EXPECT_EQ(font->getCurrentPalette(), 2);
  // The current interface is left as it was.
  EXPECT_EQ(game->interfaces.currentInterface, 0);
  // Passing -1 asks about the current interface, which still has the single element of slot 0.
  EXPECT_EQ(getInterfaceElementCount(*game, -1), 1);
}

TEST_F(Messages, WorkStringTags) {
  // The texts are indexed by id: 1 has two %t tags, 2 has none, 3 is a replacement and 4 carries
  // $a and $b.
  putTexts({"", "x %t y %t", "no tag", "TT", "$a vs $b, $a"});
  struct Case {
    int textId;
    const char* with;
    const char* expected;
  } const cases[] = {
      {1, "ab", "x ab y %t"},
      {1, "", "x  y %t"},
      {1, nullptr, "x  y %t"},
      {2, "ab", "no tag"},
  };
  for (const Case& c : cases) {
    loadTextToBuffer(*game, c.textId);
    // Only the first %t is replaced. An empty or null string just removes the tag, and a text with
    // no tag is left alone.
    replaceTextTagWithString(*game, c.with);
    EXPECT_STREQ(game->text.strings.work, c.expected) << c.textId;
    EXPECT_EQ(game->text.strings.workLength, static_cast<int32_t>(std::strlen(c.expected)));
  }
  loadTextToBuffer(*game, 1);
  // Each call uses up the next %t, so two calls fill both tags.
  replaceTextTagWithText(*game, 3);
  replaceTextTagWithText(*game, 3);
  EXPECT_STREQ(game->text.strings.work, "x TT y TT");
  // A replacement never runs past the work string.
  loadTextToBuffer(*game, 1);
  const std::string huge(3000, 'q');
  // The replacement is cut so that the whole string fits in kWorkSize - 1 characters: "x " stays
  // at the front and " y %t" still ends the string, with q's filling the space between.
  replaceTextTagWithString(*game, huge.c_str());
  EXPECT_EQ(game->text.strings.workLength, TextTableData::kWorkSize - 1);
  EXPECT_EQ(std::string(game->text.strings.work, 2), "x ");
  EXPECT_EQ(std::string(game->text.strings.work + TextTableData::kWorkSize - 6), " y %t");
  // Player names take the place of every "$a" and "$b" (no names yet).
  addTextMessage(*game, 1, 4, -1);
  EXPECT_EQ(text(0), " vs , ");
}

TEST_F(Messages, RuleMessagesAndDialogsTakeTheirNamesAndNumbers) {
  putTexts({"", "%t plays %t", "Ada", "the reds", "Nice shot!", "Balls in one shot: %t", "Scratch!"});
  // Text ids 2 and 3 fill the two %t tags in order, and the message is queued with kind 2. Ids of
  // -1 leave the tags as they are.
  queueRuleMessage(*game, 1, 2, 3);
  queueRuleMessage(*game, 1, -1, -1);
  ASSERT_EQ(game->messages.count, 2);
  EXPECT_EQ(text(0), "Ada plays the reds");
  EXPECT_EQ(game->messages.kind[0], 2);
  EXPECT_EQ(text(1), "%t plays %t");
  queueRuleMessage(*game, -1, 2, 3);  // no text: nothing queued
  EXPECT_EQ(game->messages.count, 2);

  // The title comes from text 4. The number 3 replaces the %t of body text 5 as a decimal. A body
  // id of -1 gives an empty body.
  showRuleDialog(*game, 2, 4, 5, 3);
  EXPECT_EQ(game->dialog.kind, 2);
  EXPECT_STREQ(game->dialog.title, "Nice shot!");
  EXPECT_STREQ(game->dialog.body, "Balls in one shot: 3");
  showRuleDialog(*game, 1, 6, -1, -1);
  EXPECT_EQ(game->dialog.kind, 1);
  EXPECT_STREQ(game->dialog.title, "Scratch!");
  EXPECT_STREQ(game->dialog.body, "");
}

}  // namespace
