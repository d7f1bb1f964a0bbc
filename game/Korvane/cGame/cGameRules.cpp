// The shot rules in the game: the rule state and world with the game's rule
// set and players, and the game's side of the rules' hooks.
#include <cstring>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameMessages.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGamePoolHooks.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameSound.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "game/Korvane/cGamePlay/ShotRules.h"
#include "platform/brew/GameHost.h"
#include "zul/memory/Debug.h"

namespace {

// The rules over the game's rule state, world and match.
ShotRules rulesOf(cGame& g) { return ShotRules(g.rules, WorldWrite::world(g), g.match); }

}  // namespace

// Each forwarder builds a new ShotRules over the game's rule state, world and match on every call.
// Whatever must last from one call to the next therefore lives in those three, not in the
// ShotRules object.
void onContact(cGame& game, PhysicalObject* first, PhysicalObject* second) { rulesOf(game).onContact(first, second); }
void beginStroke(cGame& game) { rulesOf(game).beginStroke(); }
void runShotRules(cGame& game) { rulesOf(game).runShotRules(); }
uint32_t lookAheadShotRules(cGame& game) { return rulesOf(game).lookAheadShotRules(); }
void Rules_Apply(cGame& game) { rulesOf(game).Rules_Apply(); }
bool checkBallsOffTable(cGame& game) { return rulesOf(game).checkBallsOffTable(); }
void respotBalls(cGame& game) { rulesOf(game).respotBalls(); }
void showGroupsMessage(cGame& game) { rulesOf(game).showGroupsMessage(); }
void assignGroups(cGame& game, int32_t solidsPlayer, int32_t stripesPlayer) {
  rulesOf(game).assignGroups(solidsPlayer, stripesPlayer);
}
void switchPlayer(cGame& game) { rulesOf(game).switchPlayer(); }
void startChallengeRules(cGame& game) { rulesOf(game).startChallengeRules(); }

void rackAgain(cGame& game) {
  rackBalls(game);
  setBallRollFrames(game);
}

// Nothing happens unless both players are 0 or 1 and differ. The from-list is compacted in place,
// keeping the order of balls whose bit is set in keepMask. Their player objects are swapped down
// with them, and the objects left past the kept count are deleted. Ball 0 and balls of 32 or more
// never match the mask, so they always move. Example: balls {3, 11, 5} with bits 3 and 5 set keep
// {3, 5}, and 11 goes to `to`.
void handOverPottedBalls(cGame& game, int32_t from, int32_t to, uint32_t keepMask) {
  if (from < 0 || from > 1 || to < 0 || to > 1 || from == to) return;
  PottedBalls& list = game.turn.potted[from];
  int32_t kept = 0;
  int32_t moved[PottedBalls::kMax] = {};
  int32_t movedCount = 0;
  for (int32_t k = 0; k < list.count; ++k) {
    const int32_t ball = list.balls[k];
    if (ball > 0 && ball < 32 && ((keepMask >> ball) & 1u)) {
      list.balls[kept] = ball;
      std::swap(list.players[kept], list.players[k]);
      ++kept;
    } else {
      moved[movedCount++] = ball;
    }
  }
  for (int32_t k = kept; k < list.count; ++k) {
    delete list.players[k];
    list.players[k] = nullptr;
    list.balls[k] = 0;
  }
  list.count = kept;
  // The moved balls are added to the other player in their original order, through the same path
  // as a freshly potted ball.
  for (int32_t k = 0; k < movedCount; ++k) addPottedBall(game, moved[k], to);
}

// The palette tells the two UK colours apart on one frame; -1 keeps it.
void setGroupIconLook(cGame& game, int32_t element, int32_t frame, int32_t palette) {
  // The frame is always set, but the palette only when it is 0 or more.
  setInterfaceElementFrame(game, k_interfaceHud, element, frame);
  if (palette >= 0) setInterfaceElementPalette(game, k_interfaceHud, element, palette);
}

void cGamePoolHooks::playSound(int32_t id, int32_t volume) { ::playSound(game, id, 0, volume, volume); }
bool cGamePoolHooks::isAchievementUnlocked(int32_t id) {
  // An id outside 0-31 reports false instead of shifting the 32-bit mask out of range.
  return id >= 0 && id < 32 && ((game.career.achievementMask >> id) & 1u);
}
void cGamePoolHooks::restartHitSpark(int32_t x, int32_t y) { ::restartHitSpark(game, x, y); }
void cGamePoolHooks::addPottedBall(int32_t ball, int32_t player) { ::addPottedBall(game, ball, player); }
void cGamePoolHooks::handOverPottedBalls(int32_t from, int32_t to, uint32_t keepMask) {
  ::handOverPottedBalls(game, from, to, keepMask);
}
void cGamePoolHooks::setGroupIcon(int32_t element, int32_t frame, int32_t palette) {
  setGroupIconLook(game, element, frame, palette);
}
void cGamePoolHooks::rackAgain() { ::rackAgain(game); }
void cGamePoolHooks::queueMessage(int32_t text, int32_t nameText, int32_t groupText) {
  queueRuleMessage(game, text, nameText, groupText);
}
void cGamePoolHooks::showDialog(int32_t kind, int32_t title, int32_t bodyText, int32_t number) {
  showRuleDialog(game, kind, title, bodyText, number);
}
// The length of the buzz is taken from the sound settings' vibrationTime, not passed in by the
// rules.
void cGamePoolHooks::vibrate() { ::vibrate(game, game.sound.vibrationTime); }
// getPlayerCharacter masks the seat with 1, so any number picks seat 0 or 1. For example, 2 reads
// seat 0 and 3 reads seat 1.
int32_t cGamePoolHooks::playerCharacter(int32_t player) { return getPlayerCharacter(game, player); }
// A player's character: the one the match was started with for that seat,
// whose face and name the table shows.
int32_t getPlayerCharacter(const cGame& game, int32_t player) { return game.match.playerCharacter[player & 1]; }
uint32_t cGamePoolHooks::tickCount() { return game.host().tickCount(); }
// The line is passed as the argument of "%s", so a percent sign inside it is printed as is rather
// than read as a format.
void cGamePoolHooks::debugLine(const char* line) { debugTrace("%s", line); }
