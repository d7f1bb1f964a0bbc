// mksounds OUTDIR: writes the game's 15 sound files.
#include <cstdio>
#include <string>

#include "tools/sound/OggWriter.h"
#include "tools/sound/SoundSynth.h"

// Exit status 2 marks wrong usage, which keeps it apart from status 1 for a failed write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mksounds OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  // Each sound id from 0 to kSoundCount-1 is synthesized and written as Ogg Vorbis at the shared
  // rate and channel count, and the first failure stops the run.
  for (int id = 0; id < kvtools::kSoundCount; ++id) {
    std::string path = dir + "/" + kvtools::soundFileName(id);
    std::string err;
    if (!kvtools::writeOggVorbis(path, kvtools::synthesizeSound(id), kvtools::kSoundRate, kvtools::kSoundChannels, 0.3f,
                                 &err)) {
      std::fprintf(stderr, "mksounds: %s: %s\n", path.c_str(), err.c_str());
      return 1;
    }
  }
  return 0;
}
