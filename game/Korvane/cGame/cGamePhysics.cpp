// The strike and aiming at a ball, through the physics world.
#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"

namespace {

// Index into career.equippedLevel of the item that limits shot power.
constexpr int32_t kPowerCategory = 1;
// The power cap for equipped levels 0 to 5, rising in steps of 7 from 65 to 100.
constexpr int32_t kMaxPowerByItem[6] = {65, 72, 79, 86, 93, 100};

}  // namespace

// The cap is 100 in each of these cases: the current player is not 0 or 1, that player has a
// profile of 0 or more, the break has not been played, the rules are not in play mode, or the game
// is a challenge or a tutorial. Otherwise the cap comes from the equipped level: level 2 gives 79,
// and a level outside 0 to 5 gives 100.
int32_t getMaxPower(const cGame& game) {
  if (game.match.currentPlayer < 0 || game.match.currentPlayer > 1 ||
      game.match.playerProfile[game.match.currentPlayer] >= 0)
    return 100;
  if (!game.world.breakPlayed || game.rules.rulesMode != RuleState::kModePlay) return 100;
  if (game.match.gameType == k_gameTypeChallenge || game.match.gameType == k_gameTypeTutorial) return 100;
  const int32_t item = game.career.equippedLevel[kPowerCategory];
  return item >= 0 && item < 6 ? kMaxPowerByItem[item] : 100;
}

void strikeCueBall(cGame& game, PhysicalObject* ball, bool preview) {
  if (!ball) return;
  // The cushion-first rule goes by the aim struck, whether a guide was drawn or not.
  PhysicsWorld& world = WorldWrite::world(game);
  // A preview takes the flag stored in the shot; a real strike asks the world which contact comes
  // first.
  const bool cushionFirst = preview ? world.shot.cushionFirst != 0 : world.isFirstContactCushion();
  world.strikeCueBall(*ball, preview, getMaxPower(game), cushionFirst);
}

void aimAtBall(cGame& game, int32_t n, bool force) {
  PhysicsWorld& world = WorldWrite::world(game);
  // When the aim does not reach ball n, nothing changes unless force is set.
  if (!world.aimReachesBall(n) && !force) return;
  world.aimAtBall(n);
}
