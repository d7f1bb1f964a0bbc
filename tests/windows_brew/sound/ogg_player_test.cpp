#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <ogg/ogg.h>
#include <tremor/ivorbisfile.h>
#include <unistd.h>

#include <filesystem>

#include "tests/DataSet.h"
#include "tests/wince/audio/HeldCompletion.h"
#include "tools/sound/SoundSynth.h"
#include "wince/crt.h"
#include "wince/layer.h"
#include "windows_brew/OggSoundPlayer.h"
#include "zul/memory/MemoryManager.h"

namespace {

std::u16string wide(const char* s) {
  std::u16string w;
  for (; *s; ++s) w.push_back(static_cast<unsigned char>(*s));
  return w;
}

// Loads the named files one per call, as the game does.
void loadOneByOne(OggSoundPlayer& p, const std::vector<std::string>& names) {
  p.setCapacity(15);
  for (const std::string& n : names) {
    std::u16string w = wide(n.c_str());
    const WCHAR* list[] = {w.c_str()};
    getOggSounds(&p, list, 1, 1);
  }
}

// Waits (real time) until the audio thread has handed back every buffer.
bool waitIdle(OggSoundPlayer& p) {
  for (int i = 0; i < 400; ++i) {
    ceAudioSync();
    if (!p.isAnyPlaying()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class OggPlayer : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_DATA_SET("sfx_tally.ogg"); }
};

TEST_F(OggPlayer, SlotsFillInCallOrderAndFormatComesFromFirstFile) {
  OggSoundPlayer p;
  loadOneByOne(p, {"sfx_tally.ogg", "m_win.ogg", "missing.ogg", "sfx_error.ogg"});
  EXPECT_EQ(p.loadedCount(), 4);
  EXPECT_GT(p.slotSize(0), 444u);
  EXPECT_GT(p.slotSize(1), p.slotSize(0));
  EXPECT_EQ(p.slotSize(2), 0u);
  EXPECT_EQ(p.slotData(2), nullptr);
  EXPECT_GT(p.slotSize(3), 0u);
  EXPECT_EQ(+p.format().nChannels, kvtools::kSoundChannels);
  EXPECT_EQ(+p.format().nSamplesPerSec, static_cast<DWORD>(kvtools::kSoundRate));
  EXPECT_EQ(+p.format().nBlockAlign, 2);
  EXPECT_EQ(+p.format().cbSize, 18);
  EXPECT_TRUE(p.channelsOpen());
  EXPECT_EQ(p.getVolume(), 0xFFFFFFFFu);
  // A missing or empty slot plays nothing.
  EXPECT_EQ(p.play(2, 0), 0);
  EXPECT_EQ(p.play(9, 0), 0);
}

// A second load on the same player (a new game on the same shell) frees the
// sounds of the first instead of leaking them; so does a new capacity.
TEST_F(OggPlayer, ReloadFreesTheSoundsLoadedBefore) {
  OggSoundPlayer p;
  CMemoryManager* m = getMemoryManager();
  const int32_t before = m->currentTotal();
  loadOneByOne(p, {"m_win.ogg", "sfx_tally.ogg"});
  const int32_t loaded = m->currentTotal();
  const int32_t sounds = static_cast<int32_t>(p.slotSize(0) + p.slotSize(1));
  ASSERT_GT(sounds, 1000);
  EXPECT_GE(loaded - before, sounds);
  loadOneByOne(p, {"m_win.ogg", "sfx_tally.ogg"});
  EXPECT_LT(std::abs(m->currentTotal() - loaded), sounds / 4);
  p.setCapacity(0);
  EXPECT_LT(m->currentTotal() - before, sounds / 4);
}

// Only the first call's file sets the format: when it is missing there is
// none, the channels (tried once, without one) stay shut and nothing plays.
TEST_F(OggPlayer, MissingFirstFileLeavesNoFormat) {
  OggSoundPlayer p;
  loadOneByOne(p, {"missing.ogg", "sfx_tally.ogg"});
  EXPECT_EQ(+p.format().nSamplesPerSec, 0u);
  EXPECT_GT(p.slotSize(1), 0u);
  EXPECT_TRUE(p.channelsOpen());
  for (int c = 0; c < OggSoundPlayer::kChannels; ++c) EXPECT_EQ(p.channelHandle(c), nullptr);
  EXPECT_EQ(p.play(1, 0), 0);
  EXPECT_EQ(p.isAnyPlaying(), 0);
}

TEST_F(OggPlayer, DecodedPcmMatchesTheSynthesiser) {
  OggSoundPlayer p;
  loadOneByOne(p, {"sfx_tally.ogg"});
  std::vector<int16_t> ref = kvtools::synthesizeSound(10);
  ASSERT_EQ(p.slotSize(0), ref.size() * 2);
  const int16_t* got = reinterpret_cast<const int16_t*>(p.slotData(0));
  double sig = 0, err = 0;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    double d = static_cast<double>(got[i]) - ref[i];
    sig += static_cast<double>(ref[i]) * ref[i];
    err += d * d;
  }
  EXPECT_GT(10 * std::log10(sig / err), 15.0);
}

TEST_F(OggPlayer, FivePlaysOnFourChannels) {
  OggSoundPlayer p;
  loadOneByOne(p, {"m_title.ogg"});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.play(0, 0), 1);
    EXPECT_EQ(p.playingId(i), 0);
  }
  EXPECT_EQ(p.findFreeChannel(), -1);
  // The fifth frees all four channels and plays nothing.
  EXPECT_EQ(p.play(0, 0), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.channelHeader(i), nullptr);
  // The sixth plays on channel 0 again.
  EXPECT_EQ(p.play(0, 0), 1);
  EXPECT_EQ(p.playingId(0), 0);
  EXPECT_EQ(p.channelHeader(1), nullptr);
  p.stopAll();
  EXPECT_TRUE(waitIdle(p));
}

TEST_F(OggPlayer, StopIsSeenAtOnceAndLoopsRunUntilStopped) {
  OggSoundPlayer p;
  loadOneByOne(p, {"sfx_tally.ogg", "m_title.ogg"});
  ASSERT_EQ(p.play(0, 1), 1);  // looping tally
  ASSERT_EQ(p.play(1, 0), 1);
  EXPECT_EQ(p.isPlaying(1), 1);
  p.stop(1);
  EXPECT_EQ(p.isPlaying(1), 0);  // at once, before the device returns the buffer
  // The tally loops: after many times its length it still plays.
  for (int i = 0; i < 30; ++i) {
    Sleep(50);
    ceAudioSync();
  }
  EXPECT_EQ(p.isPlaying(0), 1);
  p.stopAll();
  EXPECT_TRUE(waitIdle(p));
  EXPECT_EQ(p.isPlaying(0), 0);
}

TEST_F(OggPlayer, OneShotFinishesOnItsOwn) {
  OggSoundPlayer p;
  loadOneByOne(p, {"sfx_tally.ogg"});
  ASSERT_EQ(p.play(0, 0), 1);
  for (int i = 0; i < 100 && p.isAnyPlaying(); ++i) {
    Sleep(20);
    ceAudioSync();
  }
  EXPECT_EQ(p.isAnyPlaying(), 0);
}

TEST_F(OggPlayer, VolumePacking) {
  OggSoundPlayer p;
  loadOneByOne(p, {"sfx_tally.ogg"});
  p.setVolume(50);
  EXPECT_EQ(p.getVolume(), 0x7FFF7FFFu);
  DWORD v = 0;
  ASSERT_EQ(waveOutGetVolume(p.channelHandle(0), &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x7FFF7FFFu);
  p.setVolume(100);
  EXPECT_EQ(p.getVolume(), 0xFFFFFFFFu);
  EXPECT_EQ(p.volumePercent(), 100);
  p.changeVolume(-150);
  EXPECT_EQ(p.volumePercent(), 0);
  EXPECT_EQ(p.getVolume(), 0u);
  p.changeVolume(90);
  p.changeVolume(30);
  EXPECT_EQ(p.volumePercent(), 100);
  EXPECT_EQ(p.supportsVolume(WAVE_MAPPER), 1);
}

TEST_F(OggPlayer, NoDeviceOpensNothing) {
  ceAudioSetDeviceCount(0);
  OggSoundPlayer p;
  loadOneByOne(p, {"sfx_tally.ogg"});
  ceAudioSetDeviceCount(1);
  EXPECT_FALSE(p.channelsOpen());
  EXPECT_GT(p.slotSize(0), 0u);
  // The lowest channel whose header is null is taken; with nothing open
  // its buffer cannot be prepared: the play fails and the channel is free.
  for (int round = 0; round < 5; ++round) {
    EXPECT_EQ(p.findFreeChannel(), 0);
    EXPECT_EQ(p.play(0, 0), 0);
    EXPECT_EQ(p.isAnyPlaying(), 0);
  }
}

// What the file decoder of the same library gives for a file.
std::vector<uint8_t> decodedByTheFileDecoder(const std::string& cePath) {
  std::vector<uint8_t> pcm;
  FILE* f = ceFopen(cePath.c_str(), "rb");
  OggVorbis_File vf;
  if (!f || ov_open(f, &vf, nullptr, 0) < 0) {
    if (f) std::fclose(f);
    return pcm;
  }
  char buffer[4096];
  int section = 0;
  for (long n; (n = ov_read(&vf, buffer, sizeof buffer, &section)) > 0;) pcm.insert(pcm.end(), buffer, buffer + n);
  ov_clear(&vf);
  return pcm;
}

// The player decodes every sample exactly as the library's file decoder
// does, whatever the sound's format (mono and stereo, other rates): each
// sound loaded first into a player of its own, which takes its format.
TEST_F(OggPlayer, DecodesEverySampleAsTheFileDecoderDoes) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_ogg_decode_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Made {
    const char* name;
    const char* format;
    const char* synth;
  } made[] = {{"stereo.ogg", "-c 2 -r 44100", "synth 1.3 sine 440 sine 660"},
              {"stereo48.ogg", "-c 2 -r 48000", "synth 0.7 pinknoise"}};
  for (const Made& m : made) {
    char command[1024];
    std::snprintf(command, sizeof command, "sox -n %s '%s' %s 2>/dev/null", m.format, (dir / m.name).c_str(), m.synth);
    if (std::system(command) != 0) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
  }
  // A data folder of the made sounds and the data set's.
  const std::string before = wince::dataDir();
  for (const char* shipped : {"sfx_tally.ogg", "m_win.ogg", "sfx_clap.ogg", "m_title.ogg"})
    std::filesystem::create_symlink(std::filesystem::absolute(testdata::dataSet()) / shipped, dir / shipped);
  wince::setDataDir(dir.string());
  const std::vector<std::string> names = {"sfx_tally.ogg", "m_win.ogg",  "stereo.ogg", "sfx_clap.ogg",
                                          "stereo48.ogg",  "stereo.ogg", "m_title.ogg"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    OggSoundPlayer p;
    loadOneByOne(p, {name});
    const std::vector<uint8_t> want = decodedByTheFileDecoder(std::string(KV_CE_INSTALL_DIR) + name);
    ASSERT_GT(want.size(), 1000u);
    ASSERT_EQ(p.slotSize(0), want.size());
    EXPECT_EQ(std::memcmp(p.slotData(0), want.data(), want.size()), 0);
  }
  wince::setDataDir(before);
  std::filesystem::remove_all(dir);
}

// The first sound sets the format every sound plays in: a sound of another
// rate or channel count would play at the wrong speed, and is refused with
// both files and both formats named, and the rule that parts them.
TEST_F(OggPlayer, ASoundOfAnotherFormatIsRefused) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_ogg_format_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* made : {"-c 2 -r 44100 stereo.ogg", "-c 1 -r 8000 low.ogg"}) {
    const std::string command = "cd '" + dir.string() + "' && sox -n " + made + " synth 0.5 sine 440 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
  }
  std::filesystem::create_symlink(std::filesystem::absolute(testdata::dataSet()) / "sfx_tally.ogg",
                                  dir / "sfx_tally.ogg");
  const std::string before = wince::dataDir();
  wince::setDataDir(dir.string());
  const std::string game =
      std::to_string(kvtools::kSoundRate) + " Hz " + (kvtools::kSoundChannels == 1 ? "mono" : "stereo");
  const std::string rule = ": the sounds play in the format of the first, so they must all have one format";
  const struct {
    const char *first, *second;
    std::string problem;
  } cases[] = {
      {"sfx_tally.ogg", "sfx_tally.ogg", ""},
      {"sfx_tally.ogg", "stereo.ogg", "is 44100 Hz stereo while sfx_tally.ogg, the first sound, is " + game + rule},
      {"low.ogg", "sfx_tally.ogg", "is " + game + " while low.ogg, the first sound, is 8000 Hz mono" + rule},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    OggSoundPlayer p;
    loadOneByOne(p, {c.first, c.second});
    EXPECT_GT(p.slotSize(0), 0u);
    EXPECT_EQ(p.loadProblem(), c.problem);
    EXPECT_EQ(p.slotData(1) != nullptr, c.problem.empty());
  }
  wince::setDataDir(before);
  std::filesystem::remove_all(dir);
}

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every game sound decodes to as many samples as the reference decoder
// (oggdec, of the floating-point library) gives, each within the one step
// by which that decoder's rounding and the integer decoder's truncation can
// part.
TEST_F(OggPlayer, EveryGameSoundDecodesAsOggdecDoes) {
  if (std::system("command -v oggdec >/dev/null 2>&1") != 0) GTEST_SKIP() << "oggdec is not installed";
  const std::filesystem::path data = testdata::dataSet("sfx_tally.ogg");
  const std::filesystem::path raw =
      std::filesystem::temp_directory_path() / ("kv_oggdec_" + std::to_string(::getpid()) + ".raw");
  int sounds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.path().extension() != ".ogg") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++sounds;
    const std::string command = "oggdec -Q -R -o '" + raw.string() + "' '" + entry.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string want = readWhole(raw);
    OggSoundPlayer p;
    loadOneByOne(p, {name});
    ASSERT_EQ(p.slotSize(0), want.size());
    const auto* got = reinterpret_cast<const int16_t*>(p.slotData(0));
    const auto* ref = reinterpret_cast<const int16_t*>(want.data());
    int worst = 0;
    for (std::size_t i = 0; i < want.size() / 2; ++i) worst = std::max(worst, std::abs(got[i] - ref[i]));
    EXPECT_LE(worst, 1);
  }
  std::filesystem::remove(raw);
  EXPECT_EQ(sounds, 15);
}

// Where each Ogg page of a file starts, and its header's length.
std::vector<std::pair<std::size_t, std::size_t>> pagesOf(const std::string& file) {
  std::vector<std::pair<std::size_t, std::size_t>> pages;
  for (std::size_t at = 0; at + 27 <= file.size();) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data() + at);
    std::size_t length = 27u + p[26];
    for (int i = 0; i < p[26]; ++i) length += p[27 + i];
    pages.emplace_back(at, 27u + p[26]);
    at += length;
  }
  return pages;
}

// A sound damaged each way a disk or a copy damages one: the look at
// start-up and the loader refuse it alike, and say what is wrong; what only
// decoding shows, the loader alone.
TEST_F(OggPlayer, DamageIsRefusedByTheLookAndTheLoader) {
  const std::string whole = readWhole(std::filesystem::path(testdata::dataSet("sfx_clap.ogg")) / "sfx_clap.ogg");
  const auto pages = pagesOf(whole);
  ASSERT_GE(pages.size(), 4u);
  const std::size_t last = pages.size() - 1;
  const std::string lastPage = std::to_string(last);
  // Flips a bit in the body of page k.
  auto flip = [&](std::size_t k) {
    return [&, k](std::string& f) { f[pages[k].first + pages[k].second + 3] ^= 0x10; };
  };
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    uint64_t readFaultAfter;  // 0: none
    std::string look, load;
    // clang-format off
  } cases[] = {
      {"whole", [](std::string&) {}, 0, "", ""},
      {"a bit of page 2", flip(2), 0, "is damaged: page 2 fails its checksum", ""},
      {"a bit of the last page", flip(last), 0, "is damaged: page " + lastPage + " fails its checksum", ""},
      {"the last page lost", [&](std::string& f) { f.resize(pages[last].first); }, 0,
       "is cut short: its last page is missing", ""},
      {"bytes after the end", [](std::string& f) { f += "trailing"; }, 0,
       "is damaged: it goes on after its last page", ""},
      {"page 2 twice", [&](std::string& f) { f.insert(pages[3].first, f, pages[2].first, pages[3].first - pages[2].first); },
       0, "is damaged: page 3 is out of its place", ""},
      {"a read that fails", [](std::string&) {}, 3000, "cannot be read: Input/output error", ""},
      // A length beyond the sound's, stated by a last page whose checksum
      // holds: only decoding finds it.
      {"a longer length stated",
       [&](std::string& f) {
         auto* p = reinterpret_cast<uint8_t*>(f.data() + pages[last].first);
         p[8] = static_cast<uint8_t>(p[8] + 1);  // 65,536 samples more
         ogg_page page{p, static_cast<long>(pages[last].second), p + pages[last].second,
                       static_cast<long>(f.size() - pages[last].first - pages[last].second)};
         ogg_page_checksum_set(&page);
       },
       0, "", "is damaged: it ends short of its length"},
      // The largest length a page can state: told, not overflowed.
      {"the largest length stated",
       [&](std::string& f) {
         auto* p = reinterpret_cast<uint8_t*>(f.data() + pages[last].first);
         for (int b = 0; b < 8; ++b) p[6 + b] = b == 7 ? 0x7F : 0xFF;
         ogg_page page{p, static_cast<long>(pages[last].second), p + pages[last].second,
                       static_cast<long>(f.size() - pages[last].first - pages[last].second)};
         ogg_page_checksum_set(&page);
       },
       0, "is too large: it decodes to " + std::to_string(INT64_MAX / ((1 << 19) / kvtools::kSoundChannels) + 1) +
              " MB, at most 16 MB", ""},
  };
  // clang-format on
  const std::string data = wince::dataDir();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_ogg_damage_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  wince::setDataDir(dir.string());
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = whole;
    c.damage(bytes);
    std::ofstream(dir / "sfx_clap.ogg", std::ios::binary | std::ios::trunc) << bytes;
    wince::setReadFault(c.readFaultAfter ? "sfx_clap.ogg" : "", c.readFaultAfter);
    EXPECT_EQ(checkOggSound(u"sfx_clap.ogg"), c.look);
    OggSoundPlayer p;
    loadOneByOne(p, {"sfx_clap.ogg"});
    const std::string load = c.load.empty() ? c.look : c.load;
    EXPECT_EQ(p.loadProblem(), load);
    EXPECT_EQ(p.slotData(0) != nullptr, load.empty());
  }
  wince::setReadFault("", 0);
  wince::setDataDir(data);
  std::filesystem::remove_all(dir);
}

TEST_F(OggPlayer, LoaderThreadDecodesWholeFile) {
  std::string path = std::string("\\Program Files\\Pelloran\\Korvane\\") + "sfx_tally.ogg";
  WAVEFORMATEX fmt;
  WAVEHDR hdr;
  OggLoaderThread t;
  t.m_format = &fmt;
  t.m_header = &hdr;
  std::strncpy(t.m_path, path.c_str(), sizeof t.m_path - 1);
  HANDLE_THREAD h = t.start();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  CloseThreadHandle(h);
  EXPECT_EQ(t.m_done.load(), 1);
  EXPECT_EQ(t.m_result, 0);
  EXPECT_EQ(+fmt.nSamplesPerSec, static_cast<DWORD>(kvtools::kSoundRate));
  EXPECT_EQ(static_cast<std::size_t>(hdr.dwBufferLength), kvtools::synthesizeSound(10).size() * 2);
  EXPECT_EQ(t.m_totalBytes, static_cast<int32_t>(hdr.dwBufferLength));
  delete[] hdr.lpData;

  OggLoaderThread missing;
  missing.m_format = &fmt;
  missing.m_header = &hdr;
  std::strncpy(missing.m_path, "\\nowhere.ogg", sizeof missing.m_path - 1);
  missing.run();
  EXPECT_EQ(missing.m_result, -1);
  OggLoaderThread nulls;
  nulls.run();
  EXPECT_EQ(nulls.m_result, -2);
  EXPECT_EQ(OggLoaderThread::threadEntry(nullptr), 0xFFFFFFFFu);
}

}  // namespace

namespace {

// Plays, stops and lets sounds finish in quick succession while the audio
// thread completes buffers: run under the thread sanitizer in CI.
TEST(OggPlayerStress, StopAgainstCompletion) {
  OggSoundPlayer p;
  loadOneByOne(p, {"sfx_tally.ogg", "sfx_hit_hard.ogg", "m_start.ogg"});
  for (int round = 0; round < 300; ++round) {
    p.play(round % 3, round % 7 == 0);
    if (round % 2) p.stop((round + 1) % 3);
    if (round % 5 == 0) p.stopAll();
    if (round % 11 == 0) Sleep(3);
    p.isAnyPlaying();
  }
  p.stopAll();
  EXPECT_TRUE(waitIdle(p));
}

}  // namespace

namespace {

TEST_F(OggPlayer, ClosingWhileTheDeviceStillHoldsABufferIsSafe) {
  auto* p = new OggSoundPlayer();
  loadOneByOne(*p, {"m_title.ogg"});
  ASSERT_EQ(p->play(0, 1), 1);
  ASSERT_TRUE(p->isAnyPlaying());

  // A channel of the test's own whose completion holds the audio thread
  // until released, so the player's buffers come back only after it has
  // closed.
  HeldCompletion held;
  WAVEFORMATEX format = p->format();
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&HeldCompletion::done),
                        reinterpret_cast<DWORD_PTR>(&held), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::vector<char> pcm(4096);
  WAVEHDR header{};
  header.lpData = pcm.data();
  header.dwBufferLength = static_cast<DWORD>(pcm.size());
  waveOutPrepareHeader(out, &header, sizeof header);
  waveOutWrite(out, &header, sizeof header);
  waveOutReset(out);
  ASSERT_TRUE(held.waitEntered());
  // The player stops and closes while its buffer waits behind the held one.
  delete p;
  held.release();
  ceAudioSync();
  waveOutUnprepareHeader(out, &header, sizeof header);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);

  // The device goes on serving a new player.
  OggSoundPlayer again;
  loadOneByOne(again, {"sfx_tally.ogg"});
  EXPECT_EQ(again.play(0, 0), 1);
  again.stopAll();
  EXPECT_TRUE(waitIdle(again));
}

}  // namespace
