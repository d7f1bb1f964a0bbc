// Sound entries used by the host.
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGame.h"
#include "platform/brew/GameHost.h"

// Clearing both ids lets the next playSound skip the 700 ms guard and lets the next playMusic
// start its piece again.
int32_t cGame::stopAllSounds() {
  sound.currentMusicId = -1;
  host().stopAllSounds();
  sound.currentId = -1;
  return 1;
}

bool cGame::isAnySoundPlaying() { return sound.enabled && host().isAnySoundPlaying(); }
