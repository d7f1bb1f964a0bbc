/*
 * Tests the game's sound layer against the platform player. The fixture starts a shell host,
 * builds a game, initialises sound, loads sound ids 0 to 14 and switches sound on. Each test then
 * plays effects or music through the game and reads the player's four channels to see what is
 * really sounding. SetUp skips the test when the data set lacks the named sound file, so these
 * fixtures only run with real files. The vibration test needs no files and runs on a bare game.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "tests/DataSet.h"
#include "windows_brew/OggSoundPlayer.h"
#include "windows_brew/ShellHost.h"

namespace {

class SoundControl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns before the shell or the game is made, which is why TearDown checks the game
    // pointer before stopping sounds.
    SKIP_WITHOUT_DATA_SET("sfx_tally.ogg");
    // The shell is made first and reset last, after the game, so it outlives everything the game
    // did through it during the test.
    shell = std::make_unique<ShellHost>(&running);
    game = std::make_unique<cGame>(nullptr);
    initSound(*game);
    for (int id = 0; id < 15; ++id) loadSound(*game, id);
    game->sound.enabled = 1;
  }
  void TearDown() override {
    if (game) game->stopAllSounds();
    game.reset();
    shell.reset();
  }
  OggSoundPlayer* player() { return shell->soundPlayer(); }
  // Returns the first of the four channels whose playing id matches, or -1 when none does. The
  // tests use -1 to tell a dropped request from one that reached a channel.
  int channelOf(int id) {
    for (int c = 0; c < 4; ++c)
      if (player()->playingId(c) == id) return c;
    return -1;
  }

  // Handed to the shell host by address, so it is kept as a member that lives as long as the
  // shell.
  uint8_t running = 1;
  std::unique_ptr<ShellHost> shell;
  std::unique_ptr<cGame> game;
};

TEST_F(SoundControl, FileTableAndSlotOrder) {
  EXPECT_EQ(std::u16string(getSoundFileName(0)), u"sfx_break_hard.ogg");
  EXPECT_EQ(std::u16string(getSoundFileName(10)), u"sfx_tally.ogg");
  EXPECT_EQ(std::u16string(getSoundFileName(14)), u"m_lose.ogg");
  // Ids past the table's end and negative ids give null rather than a name.
  EXPECT_EQ(getSoundFileName(15), nullptr);
  EXPECT_EQ(getSoundFileName(-1), nullptr);
  EXPECT_EQ(player()->loadedCount(), 15);
  EXPECT_EQ(player()->capacity(), 15);
  // Slot n holds sound n: the title piece is the longest of all.
  for (int id = 0; id < 15; ++id) {
    EXPECT_GT(player()->slotSize(id), 444u) << id;
    if (id != 11) {
      EXPECT_LT(player()->slotSize(id), player()->slotSize(11)) << id;
    }
  }
}

TEST_F(SoundControl, GuardDropsCloseRequestsAndReplacesLaterOnes) {
  // Sound 11 is accepted and returns 1. A request 300 ms later is dropped, while one 800 ms after
  // the first replaces it and stops 11. So the guard's window ends somewhere between 300 and 800
  // ms.
  EXPECT_EQ(playSound(*game, 11, 0, 100, 100), 1);
  EXPECT_EQ(getCurrentSound(*game), 11);
  Sleep(300);
  playSound(*game, 12, 0, 100, 100);
  EXPECT_EQ(getCurrentSound(*game), 11);  // dropped
  EXPECT_EQ(channelOf(12), -1);
  Sleep(500);
  playSound(*game, 12, 0, 100, 100);
  EXPECT_EQ(getCurrentSound(*game), 12);  // 800 ms after the first: replaces it
  EXPECT_NE(channelOf(12), -1);
  EXPECT_EQ(player()->isPlaying(11), 0);
}

TEST_F(SoundControl, RequestsPlayOnceAndNotWhenOff) {
  playSound(*game, 3, 1, 50, 100);
  int c = channelOf(3);
  ASSERT_NE(c, -1);
  // The channel's wave header carries the playback context in its user field. Its loop flag shows
  // whether the loop argument of 1 passed to playSound was kept.
  auto* ctx = reinterpret_cast<PlaybackContext*>(player()->channelHeader(c)->dwUser);
  EXPECT_EQ(ctx->loop.load(), 0);  // the loop request is dropped
  game->stopAllSounds();
  EXPECT_EQ(getCurrentSound(*game), -1);
  // Id -1 is ignored: nothing becomes current.
  playSound(*game, -1, 0, 100, 100);
  EXPECT_EQ(getCurrentSound(*game), -1);
  game->sound.enabled = 0;
  // With sound disabled, an effect request leaves the current sound at -1 and no channel busy.
  playSound(*game, 4, 0, 100, 100);
  EXPECT_EQ(getCurrentSound(*game), -1);
  EXPECT_FALSE(game->isAnySoundPlaying());
  EXPECT_FALSE(isSoundPlaying(*game, 4));
  // Sound off: music is recorded but not played.
  playMusic(*game, 13);
  EXPECT_EQ(game->sound.currentMusicId, 13);
  EXPECT_EQ(channelOf(13), -1);
}

TEST_F(SoundControl, MusicStartsOnceAndRestartsAfterAnEffect) {
  playMusic(*game, 11);
  EXPECT_EQ(game->sound.currentMusicId, 11);
  int c = channelOf(11);
  ASSERT_NE(c, -1);
  // The header pointer stands for the playback on that channel. An equal pointer after the second
  // call means the same piece kept playing rather than restarting.
  WAVEHDR* first = player()->channelHeader(c);
  playMusic(*game, 11);
  EXPECT_EQ(player()->channelHeader(c), first);  // not restarted
  // Each wait keeps the next request outside the close-request guard seen in the previous test, so
  // the effect and the later music are not dropped.
  Sleep(800);
  playSound(*game, 9, 0, 100, 100);  // an effect cuts the music
  EXPECT_EQ(game->sound.currentMusicId, -1);
  EXPECT_EQ(getCurrentSound(*game), 9);
  Sleep(800);
  playMusic(*game, 11);
  EXPECT_EQ(game->sound.currentMusicId, 11);
  EXPECT_NE(channelOf(11), -1);
  // Right after a stop the piece still starts (channels being handed back
  // do not count as playing).
  game->stopAllSounds();
  playMusic(*game, 12);
  EXPECT_EQ(game->sound.currentMusicId, 12);
  EXPECT_NE(channelOf(12), -1);
}

// Without the sound files.
TEST(SoundVibration, ImpactsAndTheCountDown) {
  uint8_t running = 1;
  ShellHost shell(&running);
  cGame game(nullptr);
  // An impact strength of 150 sets no vibration, while 300 sets 200. One update brings the time
  // back to 0, and setVibrationTime stores its value as given.
  requestImpactVibration(game, 150);
  EXPECT_EQ(game.sound.vibrationTime, 0);
  requestImpactVibration(game, 300);
  EXPECT_EQ(game.sound.vibrationTime, 200);
  updateVibration(game);
  EXPECT_EQ(game.sound.vibrationTime, 0);
  setVibrationTime(game, 40);
  EXPECT_EQ(game.sound.vibrationTime, 40);
}

}  // namespace
