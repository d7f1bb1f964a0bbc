// What the host's touch glue needs of the game: how a drag is treated in the
// current state (its row says).
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameScreens.h"

GameServices::TouchMode cGame::touchMode() const {
  const TouchMode mode = currentScreen(*this).touchMode;
  // The second player of a two-player match places in the left part.
  if (mode == TouchMode::BallInHand && match.currentPlayer == 1 && match.gameType == k_gameTypeSingleMatch)
    return TouchMode::BallInHandLeft;
  return mode;
}
