// What the host and the applet read of the game: how a drag is treated in
// the current state (its row says), the keys, the sound, the current
// elements' animations and a fatal data error.
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"

GameServices::TouchMode cGame::touchMode() const {
  const TouchMode mode = currentScreen(*this).touchMode;
  // The second player of a two-player match places in the left part.
  if (mode == TouchMode::BallInHand && match.currentPlayer == 1 && match.gameType == k_gameTypeSingleMatch)
    return TouchMode::BallInHandLeft;
  return mode;
}

void cGame::updateKeys() { keys.update(); }
bool cGame::isAnyKeyPressed() const { return keys.isAnyPressed(); }
bool cGame::isKeyPressed(uint32_t mask) const { return keys.isPressed(mask); }
bool cGame::isSoundEnabled() const { return sound.enabled != 0; }
int32_t cGame::currentSoundId() const { return sound.currentId; }
void cGame::stopCurrentElementAnimations() { stopElementAnimations(*this, interfaces.currentElements); }
const char* cGame::fatalError() const { return files.fatalError[0] ? files.fatalError : nullptr; }
