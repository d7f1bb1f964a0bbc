#include "windows_brew/OggSoundPlayer.h"

#include <ogg/ogg.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "wince/crt.h"
#include "zul/memory/TrackedNew.h"

namespace {

const char kInstallFolder[] = "\\Program Files\\Pelloran\\Korvane\\";
std::u16string g_rootPath;

// Narrow path: each 16-bit unit cut to its low byte.
std::string narrowPath(const std::u16string& wide) {
  std::string out;
  out.reserve(wide.size());
  for (char16_t c : wide) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

std::u16string wideOf(const char* s) {
  std::u16string out;
  for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

std::u16string wideOf(const WCHAR* s) {
  std::u16string out;
  if (s)
    for (; *s; ++s) out.push_back(*s);
  return out;
}

constexpr int64_t kMiB = 1 << 20;

std::string megabytes(int64_t n) { return std::to_string((n + kMiB - 1) / kMiB) + " MB"; }

// The megabytes of `frames` PCM frames of `frameBytes` (2 or 4) bytes each,
// for any count a page can state.
std::string megabytesOfFrames(int64_t frames, int frameBytes) {
  const int64_t perMiB = kMiB / frameBytes;
  return std::to_string(frames / perMiB + (frames % perMiB != 0)) + " MB";
}

// A read that failed, with the system's reason.
std::string unreadable(int error) { return std::string("cannot be read: ") + std::strerror(error ? error : EIO); }

uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Opens a sound file (a file of at most maxFile bytes) for reading, at its
// start. Empty when it did, else what is wrong, and *file is null.
std::string openSoundFile(const char* path, int64_t maxFile, FILE** file) {
  *file = nullptr;
  const int kind = ceFileKind(path);
  if (kind == kCeFileNone) return "is missing";
  errno = 0;
  FILE* f = ceFopen(path, "rb");
  if (!f) return kind == kCeFileOther ? "is not a file" : unreadable(errno);
  int64_t length = -1;
  if (::fseeko(f, 0, SEEK_END) == 0) length = ::ftello(f);
  std::string problem;
  if (length < 0 || ::fseeko(f, 0, SEEK_SET) != 0)
    problem = unreadable(errno);
  else if (length == 0)
    problem = "is empty";
  else if (length > maxFile)
    problem = "is too large: " + megabytes(length) + ", at most " + megabytes(maxFile);
  if (!problem.empty()) {
    std::fclose(f);
    return problem;
  }
  *file = f;
  return problem;
}

// What the pages of a whole file say of its sound.
struct OggFacts {
  int channels = 0;
  long rate = 0;
  int64_t samples = -1;  // the last page's granule position
};

// libogg's page sync, and its packet assembly for the stream's headers.
struct OggReader {
  ogg_sync_state sync{};
  ogg_stream_state stream{};
  bool streaming = false;
  OggReader() { ogg_sync_init(&sync); }
  ~OggReader() {
    ogg_sync_clear(&sync);
    if (streaming) ogg_stream_clear(&stream);
  }
  OggReader(const OggReader&) = delete;
  OggReader& operator=(const OggReader&) = delete;
};

std::string pageProblem(uint32_t page, const char* what) { return "is damaged: page " + std::to_string(page) + what; }

// Reads a sound file from where it stands to its end through libogg's page
// sync, which checks each page's checksum and tells of every byte it skips:
// each byte must be in a page that holds, the pages of one stream in
// sequence, the first starting it and only the last ending it, and the
// stream's first three packets the Vorbis headers. Empty when all holds,
// else what is wrong ("cannot be read", "is cut short: ...", "is damaged: ...").
std::string scanOggPages(FILE* f, OggFacts& facts) {
  constexpr long kScanChunk = 16384;
  constexpr std::size_t kHeadBytes = 30;  // the identification header's length
  OggReader r;
  uint8_t heads[3][kHeadBytes] = {};
  std::size_t headLength[3] = {};
  int headers = 0;
  uint32_t page = 0, serial = 0, sequence = 0;
  bool ended = false, atEnd = false;
  for (;;) {
    const long unread = r.sync.fill - r.sync.returned;
    const bool capture = unread >= 4 && std::memcmp(r.sync.data + r.sync.returned, "OggS", 4) == 0;
    ogg_page og;
    const long got = ogg_sync_pageseek(&r.sync, &og);
    if (got == 0) {
      if (atEnd) break;
      char* into = ogg_sync_buffer(&r.sync, kScanChunk);
      if (!into) return unreadable(ENOMEM);
      errno = 0;
      const std::size_t n = std::fread(into, 1, kScanChunk, f);
      if (std::ferror(f)) return unreadable(errno);
      atEnd = n == 0;
      ogg_sync_wrote(&r.sync, static_cast<long>(n));
      continue;
    }
    if (ended) return "is damaged: it goes on after its last page";
    // Skipped bytes: no page starts here, or one whose checksum fails.
    if (got < 0) {
      if (page == 0 && !capture) return "is damaged: it is not an Ogg Vorbis sound";
      return pageProblem(page, capture ? " fails its checksum" : " is not an Ogg page");
    }
    if (ogg_page_version(&og) != 0) return pageProblem(page, " is not an Ogg page");
    const uint32_t pageSerial = static_cast<uint32_t>(ogg_page_serialno(&og));
    const uint32_t pageSequence = static_cast<uint32_t>(ogg_page_pageno(&og));
    if (page == 0) {
      if (!ogg_page_bos(&og)) return "is damaged: it is not an Ogg Vorbis sound";
      serial = pageSerial;
      sequence = pageSequence;
      r.streaming = ogg_stream_init(&r.stream, static_cast<int>(serial)) == 0;
      if (!r.streaming) return unreadable(ENOMEM);
    } else if (ogg_page_bos(&og) || pageSerial != serial || pageSequence != ++sequence) {
      return pageProblem(page, " is out of its place");
    }
    if (headers < 3) {
      ogg_stream_pagein(&r.stream, &og);
      ogg_packet op;
      for (int out; headers < 3 && (out = ogg_stream_packetout(&r.stream, &op)) != 0; ++headers) {
        if (out < 0) return pageProblem(page, " is out of its place");
        headLength[headers] = std::min<std::size_t>(kHeadBytes, static_cast<std::size_t>(op.bytes));
        std::memcpy(heads[headers], op.packet, headLength[headers]);
      }
    }
    ended = ogg_page_eos(&og) != 0;
    if (ended) facts.samples = ogg_page_granulepos(&og);
    ++page;
  }
  if (r.sync.fill > r.sync.returned)
    return ended ? "is damaged: it goes on after its last page" : "is cut short: its last page is missing";
  if (page == 0 || !ended) return "is cut short: its last page is missing";
  static const char kSignature[] = "vorbis";
  const uint8_t* id = heads[0];
  if (headers < 3 || headLength[0] < kHeadBytes || id[0] != 1 || std::memcmp(id + 1, kSignature, 6) != 0 ||
      le32(id + 7) != 0 || headLength[1] < 7 || heads[1][0] != 3 || std::memcmp(heads[1] + 1, kSignature, 6) != 0 ||
      headLength[2] < 7 || heads[2][0] != 5 || std::memcmp(heads[2] + 1, kSignature, 6) != 0)
    return "is damaged: it is not an Ogg Vorbis sound";
  facts.channels = id[11];
  facts.rate = static_cast<long>(le32(id + 12));
  return std::string();
}

// Looks over an open sound file from its start: its pages, then what they
// say of the sound against what the player takes.
std::string lookOver(FILE* f, int64_t maxPcm, OggFacts& facts) {
  const std::string problem = scanOggPages(f, facts);
  if (!problem.empty()) return problem;
  if (facts.channels < 1 || facts.channels > 2 || facts.rate < 1000 || facts.rate > 192000)
    return "is damaged: it is not a sound this game plays";
  if (facts.samples < 0) return "is damaged: its length cannot be read";
  if (facts.samples == 0) return "is damaged: it holds no sound";
  if (facts.samples > maxPcm / (2 * facts.channels))
    return "is too large: it decodes to " + megabytesOfFrames(facts.samples, 2 * facts.channels) + ", at most " +
           megabytes(maxPcm);
  return std::string();
}

// The file the layer opened, as Tremor reads it through the calls below.
// The decoder takes a failed read mid-stream for the stream's end: the
// source keeps the read's error so that the end is not taken for a short
// file.
struct SoundSource {
  FILE* file = nullptr;
  int error = 0;  // the system's error number of the first failed read
};

size_t readSource(void* to, size_t size, size_t count, void* source) {
  auto* s = static_cast<SoundSource*>(source);
  // The decoder takes a read of nothing with errno set for a failed read:
  // errno speaks of this read alone.
  errno = 0;
  const size_t n = std::fread(to, size, count, s->file);
  if (!std::ferror(s->file)) {
    errno = 0;
  } else {
    if (errno == 0) errno = EIO;
    if (s->error == 0) s->error = errno;
  }
  return n;
}
// The file is read once more, start to end, and not searched: the look
// over it has found its one stream and its length, which the decoder would
// otherwise seek through the file for again before it decodes.
int noSeek(void*, ogg_int64_t, int) { return -1; }
int closeSource(void* source) { return std::fclose(static_cast<SoundSource*>(source)->file); }
long tellSource(void* source) { return static_cast<long>(::ftello(static_cast<SoundSource*>(source)->file)); }
const ov_callbacks kFileCalls = {readSource, noSeek, closeSource, tellSource};

// Where a decoded sound goes: a buffer of the bytes its stream states, from
// the caller's allocator.
struct PcmBuffer {
  uint8_t* (*allocate)(std::size_t bytes);
  void (*release)(uint8_t* data);
  uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Decodes a whole file into pcm with Tremor's file reader, `chunk` bytes a
// read, each read that gives something followed by the pause. Empty when it
// did, else what is wrong (and nothing kept): the file cannot be read, is
// larger than the player takes, a page is damaged or missing (the decoder
// meets a hole) or the sound ends short of the length its last page states,
// or goes on past it.
std::string decodeFile(const std::string& path, int chunk, PcmBuffer& pcm, int* channels, long* rate,
                       int32_t pauseMs = 0, int32_t* total = nullptr) {
  FILE* f = nullptr;
  OggFacts facts;
  std::string problem = openSoundFile(path.c_str(), OggSoundPlayer::kMaxFileBytes, &f);
  if (problem.empty()) problem = lookOver(f, OggSoundPlayer::kMaxPcmBytes, facts);
  if (problem.empty() && ::fseeko(f, 0, SEEK_SET) != 0) problem = unreadable(errno);
  OggVorbis_File vf;
  SoundSource source{f};
  if (problem.empty()) {
    const int opened = ov_open_callbacks(&source, &vf, nullptr, 0, kFileCalls);
    if (opened < 0)
      problem = source.error || opened == OV_EREAD ? unreadable(source.error) : "is damaged: its headers do not decode";
  }
  if (!problem.empty()) {
    if (f) std::fclose(f);
    return problem;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  *channels = info->channels;
  *rate = info->rate;
  const int64_t frameBytes = 2 * int64_t{info->channels};
  const std::size_t want = static_cast<std::size_t>(facts.samples * frameBytes);
  uint8_t* out = info->channels == facts.channels ? pcm.allocate(want) : nullptr;
  if (!out) problem = "is damaged: its headers do not decode";
  std::size_t have = 0;
  std::vector<char> past;  // a read beyond the stated length goes here
  for (int section = 0; problem.empty();) {
    // Reads go straight into the sound, up to its stated length.
    const bool inside = have < want;
    if (!inside) past.resize(static_cast<std::size_t>(chunk));
    char* into = inside ? reinterpret_cast<char*>(out + have) : past.data();
    const std::size_t ask = inside ? std::min<std::size_t>(static_cast<std::size_t>(chunk), want - have) : past.size();
    const long n = ov_read(&vf, into, static_cast<int>(ask), &section);
    if (source.error) {
      problem = unreadable(source.error);
    } else if (n < 0) {
      problem = n == OV_EREAD ? "cannot be read" : "is damaged: a page of it is missing or does not decode";
    } else if (n == 0) {
      if (have < want) problem = "is damaged: it ends short of its length";
      break;
    } else if (!inside) {
      problem = "is damaged: it goes on past its length";
    } else {
      have += static_cast<std::size_t>(n);
      if (total) *total += static_cast<int32_t>(n);
      if (pauseMs >= 1) Sleep(static_cast<DWORD>(pauseMs));
    }
  }
  ov_clear(&vf);  // closes the file
  if (!problem.empty()) {
    if (out) pcm.release(out);
    return problem;
  }
  pcm.data = out;
  pcm.size = have;
  return problem;
}

// Slots hold their PCM in the memory tracker's blocks, like the game's own
// resources.
uint8_t* newSlotData(std::size_t bytes) { return new ("OggSoundPlayer", __LINE__, nullptr) uint8_t[bytes]; }
void deleteSlotData(uint8_t* data) { delete[] data; }

// Held while a completion reaches its player and while a closing player
// lets go of the buffers the device still holds.
std::mutex& handOverLock() {
  // Never destroyed: the audio device is torn down after this file's statics
  // at exit, and a completion it still runs while it stops takes this lock.
  alignas(std::mutex) static unsigned char storage[sizeof(std::mutex)];
  static std::mutex* m = new (storage) std::mutex;
  return *m;
}

void printResult(MMRESULT r) {
  std::printf("\n");
  switch (r) {
    case MMSYSERR_NOERROR:
      std::printf("MMSYSERR_NOERROR");
      break;
    case MMSYSERR_INVALHANDLE:
      std::printf("MMSYSERR_INVALHANDLE");
      break;
    case MMSYSERR_NODRIVER:
      std::printf("MMSYSERR_NODRIVER");
      break;
    case MMSYSERR_NOMEM:
      std::printf("MMSYSERR_NOMEM");
      break;
    default:
      std::printf("UNKNOW ERROR");
      break;
  }
}

}  // namespace

void setSoundRootPath(const WCHAR* root) { g_rootPath = wideOf(root); }

std::string checkOggFile(const char* path, int64_t maxFile, int64_t maxPcm) {
  // Every page is looked over (shape and checksum) and the stream's headers
  // and length are read from them; the decoder itself runs when the sound
  // loads.
  FILE* f = nullptr;
  std::string problem = openSoundFile(path, maxFile, &f);
  if (!problem.empty()) return problem;
  OggFacts facts;
  problem = lookOver(f, maxPcm, facts);
  std::fclose(f);
  return problem;
}

std::string checkOggSound(const WCHAR* name) {
  return checkOggFile(narrowPath(wideOf(kInstallFolder) + wideOf(name)).c_str());
}

OggSoundPlayer::OggSoundPlayer() = default;

OggSoundPlayer::~OggSoundPlayer() {
  restoreVolumes();
  closeAll();
}

uint8_t** OggSoundPlayer::setCapacity(int count) {
  if (m_data || m_sizes) closeAll();
  if (count < 0) count = 0;
  m_loadedCount = 0;
  m_channelsOpen = 0;
  m_capacity = count;
  m_sizes = new uint32_t[static_cast<std::size_t>(count)]();
  m_data = new uint8_t*[static_cast<std::size_t>(count)]();
  return m_data;
}

uint32_t OggSoundPlayer::slotSize(int slot) const {
  return m_sizes && slot >= 0 && slot < m_capacity ? m_sizes[slot] : 0;
}

const uint8_t* OggSoundPlayer::slotData(int slot) const {
  return m_data && slot >= 0 && slot < m_capacity ? m_data[slot] : nullptr;
}

void OggSoundPlayer::adoptSlot(int slot, uint8_t* pcm, uint32_t size) {
  if (!m_data || slot < 0 || slot >= m_capacity) {
    deleteSlotData(pcm);
    return;
  }
  delete[] m_data[slot];
  m_data[slot] = pcm;
  m_sizes[slot] = pcm ? size : 0;
}

std::string OggSoundPlayer::formatProblem(int channels, long rate) const {
  if (!m_formatSet || (channels == m_format.nChannels && rate == static_cast<long>(m_format.nSamplesPerSec)))
    return std::string();
  // Neither file is wrong alone: the two differ, and the first decides.
  auto describe = [](int c, long r) { return std::to_string(r) + " Hz " + (c == 1 ? "mono" : "stereo"); };
  return "is " + describe(channels, rate) + " while " + m_formatFrom + ", the first sound, is " +
         describe(m_format.nChannels, m_format.nSamplesPerSec) +
         ": the sounds play in the format of the first, so they must all have one format";
}

void OggSoundPlayer::setFormat(int channels, long rate, const std::string& from) {
  m_formatFrom = from;
  m_format.wFormatTag = WAVE_FORMAT_PCM;
  m_format.nChannels = static_cast<WORD>(channels);
  m_format.nSamplesPerSec = static_cast<DWORD>(rate);
  m_format.wBitsPerSample = 16;
  m_format.nBlockAlign = static_cast<WORD>(channels * 2);
  m_format.nAvgBytesPerSec = static_cast<DWORD>(rate) * m_format.nBlockAlign;
  m_format.cbSize = 18;
  m_formatSet = true;
}

void OggSoundPlayer::openChannels(bool fromRoot) {
  auto fail = [&](const char* what, MMRESULT r) {
    if (fromRoot) {
      std::printf("\n");
      std::printf("FAIL\n");
      std::printf("\n");
      std::printf(what, r);
    } else {
      std::printf("\n");
      std::printf(what, r);
    }
  };
  for (int c = 0; c < kChannels; ++c) {
    if (m_handles[c]) continue;  // already open
    HWAVEOUT h = nullptr;
    MMRESULT r = waveOutOpen(&h, WAVE_MAPPER, &m_format, reinterpret_cast<DWORD_PTR>(&waveOutDoneCallback), 0,
                             CALLBACK_FUNCTION);
    if (r != MMSYSERR_NOERROR) {
      fail(fromRoot ? "getOggSounds: waveOutOpen error: %d" : "\n FAIL getOggSounds: waveOutOpen error: %d", r);
      continue;
    }
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_handles[c] = h;
      m_headers[c] = nullptr;
    }
    DWORD v = 0;
    MMRESULT vr = waveOutGetVolume(h, &v);
    if (vr != MMSYSERR_NOERROR) {
      fail(fromRoot ? "getOggSounds: waveOutGetVolume error: %d" : "\nFAIL getOggSounds: waveOutGetVolume error: %d",
           vr);
    } else {
      m_savedVolumes[c] = v;
    }
  }
  // Open, whatever each channel said: one that failed stays closed.
  if (!fromRoot) m_channelsOpen = 1;
}

int getOggSounds(OggSoundPlayer* p, const WCHAR* const* names, int count, int installFolderFlag) {
  p->m_ownsData = 1;
  p->m_loadProblem.clear();
  const bool firstCall = p->m_loadedCount == 0;
  bool formatSetHere = false;
  int decoded = 0;
  for (int i = 0; i < count; ++i) {
    int slot = p->m_loadedCount + i;
    std::u16string wide = installFolderFlag ? wideOf(kInstallFolder) : std::u16string();
    wide += wideOf(names[i]);
    std::string path = narrowPath(wide);
    std::printf("\n");
    std::printf("getOggSounds Openning %s", path.c_str());
    PcmBuffer pcm{newSlotData, deleteSlotData};
    int channels = 0;
    long rate = 0;
    std::string problem =
        installFolderFlag ? decodeFile(path, OggSoundPlayer::kReadChunk, pcm, &channels, &rate) : "is missing";
    // The first call's first sound sets the format the channels play; a
    // sound of another would play at another speed.
    const bool sets = firstCall && !formatSetHere;
    if (problem.empty() && !sets) problem = p->formatProblem(channels, rate);
    if (!problem.empty()) {
      if (pcm.data) deleteSlotData(pcm.data);
      p->m_loadProblem = problem;
      std::printf("\n");
      std::printf("\nFAIL getOggSounds: Cannot open ogg file %s", path.c_str());
      p->adoptSlot(slot, nullptr, 0);
      continue;
    }
    if (sets) {
      p->setFormat(channels, rate, narrowPath(wideOf(names[i])));
      formatSetHere = true;
    }
    p->adoptSlot(slot, pcm.data, static_cast<uint32_t>(pcm.size));
    ++decoded;
  }
  p->m_loadedCount += count;
  if (!p->m_channelsOpen) {
    if (waveOutGetNumDevs() == 0) {
      std::printf("\n");
      std::printf("\nFAIL getOggSounds: No wave out device present.");
      return decoded;
    }
    p->openChannels(false);
  }
  p->m_volume = 0xFFFFFFFFu;
  p->m_volumePercent = 100;
  p->applyVolume(0xFFFFFFFFu);
  return decoded;
}

int getOggSoundsFromRoot(OggSoundPlayer* p, const WCHAR* const* names, int count, int rootPathFlag) {
  p->m_ownsData = 1;
  p->m_loadProblem.clear();
  if (p->m_data || p->m_sizes) p->closeAll();
  p->m_capacity = count < 0 ? 0 : count;
  p->m_sizes = new uint32_t[static_cast<std::size_t>(p->m_capacity)]();
  p->m_data = new uint8_t*[static_cast<std::size_t>(p->m_capacity)]();
  auto fail = [](const char* what, const char* arg) {
    std::printf("\n");
    std::printf("FAIL\n");
    std::printf("\n");
    std::printf(what, arg);
  };
  int decoded = 0;
  for (int i = 0; i < count; ++i) {
    std::u16string wide = rootPathFlag ? g_rootPath : std::u16string();
    wide += wideOf(names[i]);
    std::string path = narrowPath(wide);
    PcmBuffer pcm{newSlotData, deleteSlotData};
    int channels = 0;
    long rate = 0;
    std::string problem =
        rootPathFlag ? decodeFile(path, OggSoundPlayer::kRootReadChunk, pcm, &channels, &rate) : "is missing";
    // File 0 sets the format; the others must be of it.
    if (problem.empty() && i > 0) problem = p->formatProblem(channels, rate);
    if (!problem.empty()) {
      if (pcm.data) deleteSlotData(pcm.data);
      p->m_loadProblem = problem;
      fail("getOggSounds: Cannot open ogg file %s", path.c_str());
      p->adoptSlot(i, nullptr, 0);
      continue;
    }
    if (i == 0) p->setFormat(channels, rate, narrowPath(wideOf(names[i])));
    p->adoptSlot(i, pcm.data, static_cast<uint32_t>(pcm.size));
    ++decoded;
  }
  if (waveOutGetNumDevs() == 0) {
    fail("getOggSounds: No wave out device present.%s", "");
    return decoded;
  }
  p->openChannels(true);
  p->m_volume = 0xFFFFFFFFu;
  p->m_volumePercent = 100;
  p->applyVolume(0xFFFFFFFFu);
  return decoded;
}

int OggSoundPlayer::findFreeChannel() {
  // A channel that failed to open is passed over while others are open:
  // taken, it would fail every play while they stand idle. With none open
  // the lowest free one is taken, and its play fails.
  bool anyOpen = false;
  for (HWAVEOUT h : m_handles) anyOpen = anyOpen || h != nullptr;
  for (int c = 0; c < kChannels; ++c)
    if (!m_headers[c] && (m_handles[c] || !anyOpen)) return c;
  return -1;
}

void OggSoundPlayer::freeChannel(int channel) {
  if (channel < 0 || channel >= kChannels) return;
  WAVEHDR* h;
  {
    std::lock_guard<std::mutex> g(m_lock);
    h = m_headers[channel];
    if (!h) return;
    m_headers[channel] = nullptr;
    m_playingIds[channel] = -1;
  }
  delete h;
}

int OggSoundPlayer::play(int id, int loop) {
  int c;
  {
    std::lock_guard<std::mutex> g(m_lock);
    c = findFreeChannel();
  }
  if (c < 0) {
    // Every channel busy: free them all through the device (reset, the
    // completion routine deletes each header), and play nothing.
    stopChannels(-1, true);
    for (int i = 0; i < kChannels; ++i) waitUntilFree(i);
    return 1;
  }
  // An empty or too short slot has nothing to play.
  if (id < 0 || id >= m_capacity || !m_data || !m_data[id] || m_sizes[id] <= kUnplayed) return 0;

  auto* hdr = new WAVEHDR();
  auto* ctx = new PlaybackContext();
  ctx->loop = static_cast<uint8_t>(loop & 0xFF);
  ctx->channel = c;
  ctx->player = this;
  hdr->lpData = reinterpret_cast<char*>(m_data[id] + kLeadIn);
  hdr->dwBufferLength = m_sizes[id] - kUnplayed;
  hdr->dwUser = reinterpret_cast<DWORD_PTR>(ctx);
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_headers[c] = hdr;
    m_playingIds[c] = id;
  }
  MMRESULT r = waveOutPrepareHeader(m_handles[c], hdr, sizeof(WAVEHDR));
  printResult(r);
  if (r == MMSYSERR_NOERROR) {
    if (waveOutWrite(m_handles[c], hdr, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) return 1;
    waveOutUnprepareHeader(m_handles[c], hdr, sizeof(WAVEHDR));
  }
  // A failed prepare or write gives the channel back at once.
  freeChannel(c);
  delete ctx;
  return 0;
}

void OggSoundPlayer::stopChannels(int id, bool all) {
  for (int c = 0; c < kChannels; ++c) {
    HWAVEOUT h = nullptr;
    {
      std::lock_guard<std::mutex> g(m_lock);
      WAVEHDR* hdr = m_headers[c];
      if (!hdr) continue;
      if (!all && m_playingIds[c] != id) continue;
      auto* ctx = reinterpret_cast<PlaybackContext*>(hdr->dwUser);
      ctx->loop = 0;
      ctx->stopping = 1;
      m_playingIds[c] = -1;
      h = m_handles[c];
    }
    if (h) waveOutReset(h);
  }
}

void OggSoundPlayer::stop(int id) { stopChannels(id, false); }

void OggSoundPlayer::stopAll() { stopChannels(-1, true); }

void OggSoundPlayer::waitUntilFree(int channel) {
  // The audio thread returns reset buffers within a few milliseconds.
  for (int i = 0; i < 2000; ++i) {
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (!m_headers[channel]) return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
}

int OggSoundPlayer::isAnyPlaying() const {
  std::lock_guard<std::mutex> g(m_lock);
  for (int c = 0; c < kChannels; ++c)
    if (m_headers[c]) return 1;
  return 0;
}

int OggSoundPlayer::isPlaying(int id) const {
  std::lock_guard<std::mutex> g(m_lock);
  for (int c = 0; c < kChannels; ++c)
    if (m_playingIds[c] == id && m_headers[c]) return 1;
  return 0;
}

int OggSoundPlayer::playingId(int channel) {
  std::lock_guard<std::mutex> g(m_lock);
  return channel >= 0 && channel < kChannels ? m_playingIds[channel] : -1;
}

WAVEHDR* OggSoundPlayer::channelHeader(int channel) {
  std::lock_guard<std::mutex> g(m_lock);
  return channel >= 0 && channel < kChannels ? m_headers[channel] : nullptr;
}

void OggSoundPlayer::setVolume(int percent) {
  uint32_t side = static_cast<uint32_t>(percent) * 65535u / 100u;
  applyVolume(side << 16 | side);
}

void OggSoundPlayer::changeVolume(int delta) {
  int v = m_volumePercent + delta;
  if (v < 0) v = 0;
  if (v > 100) v = 100;
  m_volumePercent = v;
  setVolume(v);
}

void OggSoundPlayer::applyVolume(uint32_t packed) {
  m_volume = packed;
  for (int c = 0; c < kChannels; ++c) {
    HWAVEOUT h;
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_playingIds[c] == -1 && m_headers[c]) continue;
      h = m_handles[c];
    }
    if (h) waveOutSetVolume(h, packed);
  }
}

void OggSoundPlayer::restoreVolumes() {
  for (int c = 0; c < kChannels; ++c)
    if (m_handles[c]) waveOutSetVolume(m_handles[c], m_savedVolumes[c]);
}

int OggSoundPlayer::supportsVolume(UINT device) {
  WAVEOUTCAPSW caps{};
  if (waveOutGetDevCaps(device, &caps, sizeof caps) != MMSYSERR_NOERROR) return 0;
  return (caps.dwSupport & WAVECAPS_VOLUME) ? 1 : 0;
}

void OggSoundPlayer::closeAll() {
  // Reset first so the device gives every buffer back before it is freed.
  stopAll();
  for (int c = 0; c < kChannels; ++c) {
    if (!m_handles[c]) continue;
    waitUntilFree(c);
    {
      // Not returned in time: the reset's completion is still on its way and
      // frees the buffer when it comes, without this player.
      std::lock_guard<std::mutex> o(handOverLock());
      std::lock_guard<std::mutex> g(m_lock);
      if (WAVEHDR* h = m_headers[c]) reinterpret_cast<PlaybackContext*>(h->dwUser)->player = nullptr;
      m_headers[c] = nullptr;
      m_playingIds[c] = -1;
    }
    if (waveOutClose(m_handles[c]) == MMSYSERR_NOERROR) m_handles[c] = nullptr;
  }
  m_channelsOpen = 0;
  // Loaded sounds are ours: a new capacity or reload frees the old ones.
  if (m_ownsData && m_data)
    for (int i = 0; i < m_capacity; ++i) {
      delete[] m_data[i];
      m_data[i] = nullptr;
    }
  delete[] m_data;
  m_data = nullptr;
  delete[] m_sizes;
  m_sizes = nullptr;
}

void waveOutDoneCallback(HWAVEOUT device, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
  if (message != WOM_DONE) return;
  auto* hdr = reinterpret_cast<WAVEHDR*>(param1);
  auto* ctx = reinterpret_cast<PlaybackContext*>(hdr->dwUser);
  if (!ctx) return;
  // The player may close while this buffer is on its way back.
  std::lock_guard<std::mutex> o(handOverLock());
  if (!ctx->player) {
    delete ctx;
    delete hdr;
    return;
  }
  if (ctx->loop) {
    waveOutWrite(device, hdr, sizeof(WAVEHDR));
    return;
  }
  hdr->dwFlags |= WHDR_DONE;
  if (!ctx->stopping) waveOutUnprepareHeader(device, hdr, sizeof(WAVEHDR));
  ctx->stopping = 0;
  ctx->player->freeChannel(ctx->channel);
  delete ctx;
}

HANDLE_THREAD OggLoaderThread::start() {
  m_thread = CreateThread(nullptr, 0, &OggLoaderThread::threadEntry, this, 0, &m_threadId);
  return m_thread;
}

DWORD OggLoaderThread::threadEntry(void* object) {
  if (!object) return 0xFFFFFFFFu;
  static_cast<OggLoaderThread*>(object)->run();
  return 0;
}

void OggLoaderThread::run() {
  if (!m_format || !m_header) {
    m_result = -2;
    m_done = 1;
    return;
  }
  std::memset(m_format, 0, sizeof(WAVEFORMATEX));
  std::memset(m_header, 0, sizeof(WAVEHDR));
  // The header's buffer belongs to the caller once filled.
  PcmBuffer pcm{[](std::size_t bytes) { return reinterpret_cast<uint8_t*>(new char[bytes]); },
                [](uint8_t* data) { delete[] reinterpret_cast<char*>(data); }};
  int channels = 0;
  long rate = 0;
  m_path[sizeof m_path - 1] = 0;
  if (!decodeFile(m_path, OggSoundPlayer::kReadChunk, pcm, &channels, &rate, m_pauseMs, &m_totalBytes).empty()) {
    m_result = -1;
    m_done = 1;
    return;
  }
  m_format->wFormatTag = WAVE_FORMAT_PCM;
  m_format->nChannels = static_cast<WORD>(channels);
  m_format->nSamplesPerSec = static_cast<DWORD>(rate);
  m_format->nBlockAlign = static_cast<WORD>(channels * 2);
  m_format->nAvgBytesPerSec = static_cast<DWORD>(rate) * m_format->nBlockAlign;
  m_format->wBitsPerSample = 16;
  m_format->cbSize = 18;
  m_header->dwBufferLength = static_cast<DWORD>(pcm.size);
  m_header->lpData = reinterpret_cast<char*>(pcm.data);
  m_result = 0;
  m_done = 1;
}
