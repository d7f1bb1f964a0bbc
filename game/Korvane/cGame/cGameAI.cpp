// The computer opponent in the game: the profiles of "misc.bar", and the
// think machine run on the game's world and rules for the player at the table.
#include "game/Korvane/cGame/cGameAI.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/Opponent.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "zul/memory/Debug.h"

namespace {

// The opponent over the game's think state, world, rules and match, with
// what it reads of the turn.
Opponent opponentOf(cGame& g) {
  // The low bit keeps the player index at 0 or 1, whatever count currentPlayer holds.
  const int32_t p = g.match.currentPlayer & 1;
  OpponentTurn turn;
  // Ball in hand needs both a profile of zero or more for this player and one of the two rule
  // flags; a player with profile -1 never gets it, whatever the rules say.
  turn.ballInHand = g.match.playerProfile[p] >= 0 && (g.rules.ballInHand || g.rules.cueAwaitsPlacing);
  // The flow has placed the cue ball itself once it is in a ball-in-hand state.
  turn.inHandState =
      currentScreen(g).has(kScreenBallInHand) || screenOf(g, g.states.previousState).has(kScreenBallInHand);
  // Refreshed from the rules on every call, so giveUpAllowed always matches the latest
  // pushOutAnswered before the opponent thinks.
  g.opponent.giveUpAllowed = g.rules.pushOutAnswered;
  // The world draws from the engine's random source, set again before each Opponent is built.
  WorldWrite::world(g).useRandom(g.engine.random);
  // A new Opponent is built on every call and dropped afterwards, so whatever must last from frame
  // to frame lives in the state it is handed, such as g.opponent.
  return Opponent(g.opponent, WorldWrite::world(g), g.rules, g.match, turn);
}

}  // namespace

void initAI(cGame& game) {
  // State is reset first, so a short or missing entry still leaves a defined opponent.
  game.opponent = OpponentState{};
  uint8_t* entry = getBarEntryCopy(game, k_miscEntryProfiles);
  // A missing entry counts as size 0 and so takes the short-entry path below.
  const int32_t size = entry ? getBarEntrySize(game, k_miscEntryProfiles) : 0;
  if (size < OpponentProfiles::kFileBytes) {
    debugTrace("misc.bar: profile entry of %d bytes, %d expected\n", size, OpponentProfiles::kFileBytes);
    // The bad entry is reported only when the bar itself is loaded; a null entry passes through
    // delete[] harmlessly.
    if (game.files.bar.data) reportBadEntry(game, k_miscEntryProfiles);
    delete[] entry;
    game.opponent.profiles.clear();
  } else {
    // The reader takes ownership of entry, and freeReadBuffer deletes it, so it is not deleted
    // here.
    setReadBuffer(game, entry, size);
    // Each profile reads twelve little-endian 4-byte values and then two single bytes, 50 bytes in
    // all; convert is told each value's index.
    for (int32_t p = 0; p < OpponentProfiles::kProfiles; ++p) {
      for (int32_t k = 0; k < 12; ++k)
        game.opponent.profiles.loaded[p][k] = OpponentProfiles::convert(k, readInt(game));
      game.opponent.profiles.loaded[p][12] = OpponentProfiles::convert(12, readByte(game));
      game.opponent.profiles.loaded[p][13] = OpponentProfiles::convert(13, readByte(game));
    }
    freeReadBuffer(game);
    // The table is filled only after every profile has been read and the buffer freed.
    game.opponent.profiles.fillProfileTable();
  }
  game.opponent.currentProfile = 0;
  // Pocket roots are made after the profile index is set, through a fresh Opponent like every
  // other entry point.
  opponentOf(game).makePocketRoots();
}

void freeAI(cGame& game) { game.opponent.profiles.clear(); }
void releaseAI(cGame& game) { freeAI(game); }

void updateAI(cGame& game, int32_t state, int32_t event, bool frameDone) {
  opponentOf(game).updateAI(state, event, frameDone);
}

void resetAI(cGame& game) { opponentOf(game).reset(); }

void searchAIShot(cGame& game, int32_t steps) { opponentOf(game).searchAIShot(steps); }

int32_t randomBreakSpot(cGame& game, Vector2& out) { return opponentOf(game).randomBreakSpot(out); }

Vector2 getAIBreakPosition(const cGame& game, int32_t player) {
  const int32_t profile = game.match.playerProfile[player & 1];
  // Values 9 and 10 of the profile of the player's low bit give x and y.
  return Vector2(game.opponent.profiles.value(profile, 9), game.opponent.profiles.value(profile, 10));
}

void useLoaderProfiles(cGame& game) { game.opponent.profiles.useLoaderProfiles(); }
void useOwnProfiles(cGame& game) { game.opponent.profiles.useOwnProfiles(); }
void fillProfileTable(cGame& game) { game.opponent.profiles.fillProfileTable(); }

int32_t aiState(const cGame& game) { return game.opponent.state; }
// Any non-zero giveUp counts as a pass.
bool aiPassed(const cGame& game) { return game.opponent.giveUp != 0; }
