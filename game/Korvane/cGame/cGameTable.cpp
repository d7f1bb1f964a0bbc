// Table set-up: "table.bar" into the physics world, the frame starts (rack,
// lag, layouts), the ball looks and the players' pocketed-ball lists.
#include <cstring>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/PoolHooks.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"
#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameAchievements.h"
#include "game/Korvane/cGame/cGameBallView.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameChallenge.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGamePoolHooks.h"
#include "game/Korvane/cGame/cGameResources.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameRules.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGame/cGameTutorial.h"
#include "game/Korvane/cGame/cGameWorldWrite.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/MatchTypes.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "platform/brew/GameHost.h"
#include "zul/2d/ASprite.h"
#include "zul/memory/Debug.h"
#include "zul/memory/TrackedNew.h"

namespace {

// Tag given to every tracked allocation in this file, with a per-site number beside it.
constexpr const char* kSource = "cGameTable";
constexpr Q14 kLagOffset = 0x48000;  // 18.0, the lag's second ball from the cue ball

}  // namespace

// ---- looks

ObjectLook* cGameSpriteLook::makeSibling() const { return new (kSource, 25, nullptr) cGameSpriteLook(player.sprite); }

// Copies the animation player only when the source is also a cGameSpriteLook; any other kind of
// look leaves this one unchanged.
void cGameSpriteLook::copyStateFrom(const ObjectLook& source) {
  if (const auto* s = dynamic_cast<const cGameSpriteLook*>(&source)) player = s->player;
}

// Gives null both for a null look and for a look of another type, so callers such as paintBall
// must check before ticking.
SpriteAnimPlayer* lookPlayer(ObjectLook* look) {
  auto* l = dynamic_cast<cGameSpriteLook*>(look);
  return l ? &l->player : nullptr;
}

// Each hook forwards to the free function of the same name with its game, so the physics world
// reaches contacts and achievements through the hooks pointer that createGameObjects hands it.
void cGamePoolHooks::onContact(PhysicalObject* first, PhysicalObject* second) { ::onContact(game, first, second); }
void cGamePoolHooks::unlockAchievement(int32_t id) { ::unlockAchievement(game, id); }
bool cGamePoolHooks::isJumpOverEightWatched() { return ::isJumpOverEightWatched(game); }

// True only while the balls roll in an eight-ball match whose current player is 0 or 1 and plays
// by hand (negative profile, the same test as isHudPlayerHuman); the range test stops an
// out-of-range player before the index is read.
bool isJumpOverEightWatched(const cGame& game) {
  return currentScreen(game).has(kScreenBallsRolling) && game.match.ruleSet == k_ruleSetEightBall &&
         game.match.currentPlayer >= 0 && game.match.currentPlayer < 2 &&
         game.match.playerProfile[game.match.currentPlayer] < 0;
}

// A bank set in loading.poolBanks wins; else the match loading's banks A (cue
// ball), B (balls 1-8), C (balls 9-15) and E (hand cursor).
ASprite* getPoolBank(const cGame& game, int32_t bank) {
  // Fallback match bank for each pool bank index, in the order of the pool bank constants.
  static constexpr int32_t kMatchBank[k_poolBankCount] = {k_matchBankCueBall, k_matchBankBalls1to8,
                                                          k_matchBankBalls9to15, k_matchBankHand};
  // Indexes outside the four banks give null, so kMatchBank is never read out of range.
  if (bank < 0 || bank >= k_poolBankCount) return nullptr;
  return game.loading.poolBanks[bank] ? game.loading.poolBanks[bank] : game.loading.matchBanks[kMatchBank[bank]];
}

namespace {

// A looping look on a loaded bank with a palette; null without the bank.
cGameSpriteLook* makeLook(const cGame& g, int32_t bank, int32_t palette, int32_t anim) {
  // Without a loaded bank no look is made; a ball then keeps a null animPlayer and paintBall skips
  // it.
  ASprite* sprite = getPoolBank(g, bank);
  if (!sprite) return nullptr;
  auto* look = new (kSource, 60, nullptr) cGameSpriteLook(sprite);
  if (!look) return nullptr;
  look->player.setPalette(palette);
  look->player.setAnim(anim);
  // Looping keeps the rest animation running for as long as the look is drawn.
  look->player.flags |= SpriteAnimPlayer::kLoop;
  return look;
}

}  // namespace

// ---- loading

void loadTableGroup(cGame& game, int32_t group) {
  // Groups outside the layout are ignored, leaving that group as clear() left it.
  if (group < 0 || group >= TableLayout::kGroups) return;
  // The copy belongs to this function and is deleted right after parse, so parse must take out all
  // it keeps; a missing entry gives null, parsed with size 0.
  uint8_t* bytes = getBarEntryCopy(game, group);
  game.tableLayout.groups[group].parse(bytes, bytes ? getBarEntrySize(game, group) : 0);
  delete[] bytes;
}

void loadTable(cGame& game) {
  // Clearing first means a group whose entry cannot be read stays empty instead of keeping the
  // last table's data.
  game.tableLayout.clear();
  if (!loadBar(game, k_archiveTable)) debugTrace("table.bar: cannot be read\n");
  for (int32_t g = 0; g < TableLayout::kGroups; ++g) loadTableGroup(game, g);
  unloadBar(game);

  PhysicsWorld& world = WorldWrite::world(game);
  // Old cushions and pockets go before the check, so a damaged archive leaves the world with no
  // table at all rather than the previous one.
  world.deleteCushionAndPockets();
  if (const int32_t group = game.tableLayout.firstIncompleteGroup(); group >= 0) {
    debugTrace("table.bar: no table built\n");
    reportDataError(game, k_archiveTable, "is damaged: entry %d does not decode", group);
    return;
  }
  // Build order: pockets, cushion points, then one ball per eight-ball rack record, the ball's
  // kind being its record index (record 8 gives kind 8).
  for (int32_t r = 0; r < TableLayout::kPocketCount; ++r)
    createTableObject(game, TableLayout::kPockets, r, PhysicsWorld::kKindPocket);
  for (int32_t r = 0; r < TableLayout::kCushionPoints; ++r)
    createTableObject(game, TableLayout::kCushions, r, PhysicsWorld::kKindCushion);
  for (int32_t b = 0; b < TableLayout::kBallCount; ++b) createTableObject(game, TableLayout::kEightBallRack, b, b);
  world.createScreenObjects();
  // A null look (hand bank not loaded) is passed on as it is.
  world.setHandLook(makeLook(game, k_poolBankHand, 0, k_animHandCursor));
}

void createTableObject(cGame& game, int32_t group, int32_t record, int32_t kind) {
  // Same group bound as loadTableGroup; the record index goes to the world unchecked.
  if (group < 0 || group >= TableLayout::kGroups) return;
  WorldWrite::world(game).createTableObject(game.tableLayout.groups[group], record, kind);
}

void freeTable(cGame& game) {
  // Ends in resetMatchState, so rules, pocketed-ball lists and HUD group icons are back at their
  // defaults once the table is freed.
  releaseBallViewData(game);
  game.tableLayout.clear();
  WorldWrite::world(game).freeTableObjects();
  resetMatchState(game);
}

void resetMatchState(cGame& game) {
  // Every rule field returns to its default, so what a frame needs is set after this call, as
  // initRack and initLag do.
  game.rules = RuleState{};
  // The lessons' selector locks and text box belong to one match.
  game.stylus.spinArrowsLocked = game.stylus.spinButtonHidden = 0;
  game.tutorial.textBoxOpen = 0;
  PhysicsWorld& world = WorldWrite::world(game);
  world.shot.clearEvents();
  // Deletes the panel ball players as well as emptying the lists.
  clearPottedBallLists(game);
  world.resetBalls();
  game.table.hudHint = -1;
  game.table.panelExpression[0] = game.table.panelExpression[1] = -1;
  game.table.matchStartTime = game.host().tickCount();
  world.forgetCushionPoint();
  // Both players' group icons are blanked; the second player's element directly follows the first
  // in either panel layout.
  const int32_t group = game.match.altPanelLayout ? k_elGroup0Alt : k_elGroup0;
  setInterfaceElementFrame(game, k_interfaceHud, group, k_groupIconNone);
  setInterfaceElementFrame(game, k_interfaceHud, group + 1, k_groupIconNone);
  // Challenges and lessons start from reset items; other matches take the items currently
  // equipped.
  if (game.match.gameType == k_gameTypeChallenge || game.match.gameType == k_gameTypeTutorial) {
    resetEquippedItems(game);
  } else {
    updateEquippedItems(game);
  }
}

// ---- frame starts

void initFrame(cGame& game, bool newMatch) {
  // Challenges, lessons and the career rival match show the special portrait instead of the second
  // player's.
  const bool special = game.match.gameType == k_gameTypeChallenge || game.match.gameType == k_gameTypeTutorial ||
                       (game.match.gameType == k_gameTypeCareer && game.match.opponentSlot == k_rivalMatchSlot);
  setInterfaceElementVisible(game, k_interfaceHud, k_elPortrait0 + 1, !special);
  setInterfaceElementVisible(game, k_interfaceHud, k_elSpecialPortrait, special);
  // Only game types other than these three can begin with a lag. Traces: a new eight-ball single
  // match lags; the same match with newMatch false racks at once; a new UK match of a lagging type
  // racks without a lag; challenges and lessons run their own start whatever newMatch is.
  const bool lagging = game.match.gameType != k_gameTypeQuickMatch && game.match.gameType != k_gameTypeChallenge &&
                       game.match.gameType != k_gameTypeTutorial;
  const bool ukSkip = newMatch && lagging && game.match.ruleSet == k_ruleSetUK;
  const bool lag = newMatch && lagging && game.match.ruleSet != k_ruleSetUK;
  if (ukSkip) {
    game.rules.normalPlay = 1;
    initRack(game);
  } else if (!lag) {
    game.rules.normalPlay = 1;
    if (game.match.gameType == k_gameTypeChallenge)
      startChallenge(game);
    else if (game.match.gameType == k_gameTypeTutorial)
      startTutorialLesson(game);
    else
      initRack(game);
  } else {
    initLag(game);
  }
}

void initRack(cGame& game) {
  WorldWrite::world(game).shot.clearJumpShot();
  // paintInGameHud compares panelX with 67 and 6 to tell whose side the table view is on; the
  // breaking player's side is chosen here.
  game.table.panelX = game.match.currentPlayer == 0 ? 67 : 6;
  game.rules.rulesMode = RuleState::kModePlay;
  // rackBalls runs before the nine-ball settings because its ball-look step reopens the table and
  // sets both groups; the nine-ball branch then closes the table and aims both players at ball 1
  // (bit 1 of the target mask).
  rackBalls(game);
  WorldWrite::world(game).startRack();
  prepareFirstShot(game);
  if (game.match.ruleSet == k_ruleSetNineBall) {
    game.rules.tableOpen = 0;
    game.rules.lowestBall = 1;
    game.rules.playerTarget[0] = game.rules.playerTarget[1] = 1u << 1;
  } else {
    game.rules.lowestBall = 0;
  }
  // These three bytes take the reverse of the values initLag sets.
  game.rules.breakBytes[0] = 1;
  game.rules.breakBytes[1] = 0;
  game.rules.thirdTurnByte = 1;
}

void rackBalls(cGame& game) {
  if (game.match.ruleSet == k_ruleSetUK)
    setBallSpritesUK(game);
  else
    setBallSprites(game);
  placeBalls(game);
  jitterRack(game);
  WorldWrite::world(game).settleRack();
}

void initLag(cGame& game) {
  // Player 0 always shoots the lag first.
  game.match.currentPlayer = 0;
  game.rules.previousPlayer = 1;
  game.rules.rulesMode = RuleState::kModeLag;
  game.rules.normalPlay = 0;
  game.rules.lagFrameByte = 0;
  // normalPlay was cleared above, so placeBalls below takes the lag layout group.
  if (game.match.ruleSet == k_ruleSetUK)
    setBallSpritesUK(game);
  else
    setBallSprites(game);
  placeBalls(game);
  prepareFirstShot(game);
  // The eight ball is taken off the table for the first lag shot; placeSecondLagBall brings it
  // back.
  if (PhysicalObject* eight = game.world.ball8) WorldWrite::world(game).putAside(*eight);
  game.rules.thirdTurnByte = 0;
  game.rules.breakBytes[0] = 0;
  game.rules.breakBytes[1] = 1;
  WorldWrite::world(game).setBreakPlayed(false);
}

// Brings the eight ball back beside the spot where the cue ball stopped, then returns the cue ball
// to play at the spot the eight ball held before this call.
void placeSecondLagBall(cGame& game) {
  PhysicsWorld& world = WorldWrite::world(game);
  PhysicalObject* cue = world.cueBall;
  PhysicalObject* eight = world.ball8;
  if (!cue || !eight) return;
  const Vector2 start = eight->position;
  world.bringBack(*eight);
  // 18.0 to the right of where the cue ball stopped; to the left when that
  // place is off the play area or taken.
  eight->setPosition(cue->position.x + kLagOffset, cue->position.y);
  const auto clear = [&game, eight] {
    return isInHandAreaUnrestricted(game, eight->position) && !isBallPlacementBlocked(game, *eight);
  };
  // Example: a cue ball at x = 100.0 puts the eight ball at 118.0, or at 82.0 when 118.0 lies
  // outside the hand area or is blocked.
  if (!clear()) eight->setPosition(cue->position.x - kLagOffset, cue->position.y);
  eight->update(world);
  returnCueBallToPlay(game);
  cue->setPosition(start.x, start.y);
  cue->update(world);
}

void placeBalls(cGame& game) {
  // Choice order: the lag layout when normal play is off, then challenge, lesson, nine-ball rack,
  // else the eight-ball rack. Example: challenge 2 in normal play uses group kFirstChallenge + 2.
  int32_t group = TableLayout::kEightBallRack;
  if (!game.rules.normalPlay)
    group = TableLayout::kLag;
  else if (game.match.gameType == k_gameTypeChallenge)
    group = TableLayout::kFirstChallenge + game.match.challengeNumber;
  else if (game.match.gameType == k_gameTypeTutorial)
    group = TableLayout::kFirstLesson + game.match.lessonNumber;
  else if (game.match.ruleSet == k_ruleSetNineBall)
    group = TableLayout::kNineBallRack;
  // A challenge or lesson number past the last group ends here; the world then places balls from
  // an empty group.
  if (group < 0 || group >= TableLayout::kGroups) {
    debugTrace("table: no layout group %d\n", group);
    WorldWrite::world(game).placeBalls(TableLayoutGroup{});
    return;
  }
  WorldWrite::world(game).placeBalls(game.tableLayout.groups[group]);
}

void setBallSprites(cGame& game) {
  PhysicalObject* cue = game.world.cueBall;
  // A ball that already has a look keeps it, so a repeated call allocates nothing new for it.
  if (cue && !cue->animPlayer) cue->animPlayer = makeLook(game, k_poolBankCueBall, 0, k_animBallRest);
  int32_t k = 1;
  // Walks the list after the cue ball, giving the k-th ball look k; it stops at the first object
  // with identity 16 or more or one that already has a look. Example: k = 11 takes the 9–15 bank
  // with palette 2, k = 5 the 1–8 bank with palette 4.
  for (PhysicalObject* b = cue ? cue->next : nullptr; b && b->identity < 16 && !b->animPlayer; b = b->next, ++k) {
    b->animPlayer = k <= 8 ? makeLook(game, k_poolBankBalls1to8, k - 1, k_animBallRest)
                           : makeLook(game, k_poolBankBalls9to15, k - 9, k_animBallRest);
  }
  // Each ball set-up reopens the table with both groups open to both players.
  for (int32_t p = 0; p < 2; ++p) game.rules.playerGroup[p] = game.rules.playerTarget[p] = RuleState::kBothGroups;
  game.rules.tableOpen = 1;
}

void setBallSpritesUK(cGame& game) {
  PhysicalObject* cue = game.world.cueBall;
  if (cue && !cue->animPlayer) cue->animPlayer = makeLook(game, k_poolBankCueBall, 0, k_animBallRest);
  int32_t k = 1;
  for (PhysicalObject* b = cue ? cue->next : nullptr; b && b->identity < 16 && !b->animPlayer; b = b->next, ++k) {
    // UK balls all use the 1–8 bank: palette 2 for balls 1–7, 7 for the eight ball, 0 for 9 and
    // up; addPottedBall picks the same palettes.
    const int32_t palette = k > 8 ? 0 : k == 8 ? 7 : 2;
    b->animPlayer = makeLook(game, k_poolBankBalls1to8, palette, k_animBallRest);
  }
  for (int32_t p = 0; p < 2; ++p) game.rules.playerGroup[p] = game.rules.playerTarget[p] = RuleState::kBothGroups;
  game.rules.tableOpen = 1;
}

void prepareFirstShot(cGame& game) { WorldWrite::world(game).prepareFirstShot(); }

// ---- pocketed-ball lists

void addPottedBall(cGame& game, int32_t ball, int32_t player) {
  // Only balls 1–15 and players 0 and 1 are kept; a ball past kMax in a full list is dropped
  // without notice.
  if (ball <= 0 || ball >= 16 || player < 0 || player > 1) return;
  PottedBalls& list = game.turn.potted[player];
  if (list.count >= PottedBalls::kMax) return;
  list.balls[list.count] = ball;
  // The first slot's HUD element depends on the panel layout.
  const int32_t element = game.match.altPanelLayout ? 28 : 20;
  // Same bank and palette rules as the ball looks. Example: ball 12 outside UK rules uses the 9–15
  // bank with palette 3, ball 4 the 1–8 bank with palette 3.
  int32_t bank = k_poolBankBalls1to8, palette;
  if (game.match.ruleSet == k_ruleSetUK) {
    palette = ball > 8 ? 0 : ball == 8 ? 7 : 2;
  } else if (ball > 8) {
    bank = k_poolBankBalls9to15;
    palette = ball - 9;
  } else {
    palette = ball - 1;
  }
  if (ASprite* sprite = getPoolBank(game, bank)) {
    auto* p = new (kSource, 290, nullptr)
        SpriteAnimPlayer(sprite, getElementX(game, element), getElementY(game, element), nullptr);
    if (p) {
      p->setPalette(palette);
      // The animation index carries the slot: the current player's third ball (count 2) plays
      // k_animPanelSlide + 2, and paintInGameHud swaps a finished slide for k_animPanelStill +
      // slot.
      p->setAnim(list.count + (player == game.match.currentPlayer ? k_animPanelSlide : k_animPanelStill));
      // The ball stays in its slot when its still look is ticked on (the
      // lessons tick it).
      p->flags |= SpriteAnimPlayer::kHold;
    }
    list.players[list.count] = p;
  }
  // The count moves on even when no bank is loaded, so that slot stays used.
  list.count += 1;
}

void clearPottedBallLists(cGame& game) {
  // Deletes every slot's player, null ones included, and resets the pointer so a later clear or
  // add never sees a freed player.
  for (PottedBalls& list : game.turn.potted) {
    for (SpriteAnimPlayer*& p : list.players) {
      delete p;
      p = nullptr;
    }
    std::memset(list.balls, 0, sizeof list.balls);
    list.count = 0;
  }
}

int32_t getPlayerGroup(const cGame& game, int32_t player) {
  if (player < 0 || player > 1) return -1;
  // Solids give 1 and stripes 2; an open table (kBothGroups) or any other value gives -1.
  if (game.rules.playerGroup[player] == RuleState::kSolids) return 1;
  if (game.rules.playerGroup[player] == RuleState::kStripes) return 2;
  return -1;
}

// ---- the world's life

void createGameObjects(cGame& game) {
  PhysicsWorld& world = WorldWrite::world(game);
  // The world is connected to the random source and the hooks before its markers are made;
  // releaseGameObjects undoes this in reverse, dropping the random source last.
  world.connect(game.engine.random, &game.poolHooks);
  world.createMarkers();
}

void releaseGameObjects(cGame& game) {
  // The panel ball players are deleted before the world's table objects.
  clearPottedBallLists(game);
  PhysicsWorld& world = WorldWrite::world(game);
  world.freeTableObjects();
  world.releaseMarkers();
  world.useRandom(nullptr);
}

// These forward straight to the physics world through WorldWrite; only the read-only placement
// check uses game.world directly, and frictionRoot needs no game at all.
void setBallRollFrames(cGame& game) { WorldWrite::world(game).setBallRollFrames(); }
void jitterRack(cGame& game) { WorldWrite::world(game).jitterRack(); }
void onUnusedSpritesFreed(cGame& /*game*/) {}
void rotateAim(cGame& game, Q14 angle) { WorldWrite::world(game).shot.rotateAim(angle); }
void physicsStep(cGame& game, PhysicalObject* list, int32_t T) { WorldWrite::world(game).physicsStep(list, T); }
void physicsStepBalls(cGame& game, int32_t T) { WorldWrite::world(game).physicsStepBalls(T); }
int32_t findEarliestContact(cGame& game, PhysicalObject* list, int32_t T, bool prepare, bool testCushions,
                            bool collect) {
  return WorldWrite::world(game).findEarliestContact(list, T, prepare, testCushions, collect);
}
int32_t previewStep(cGame& game, PhysicalObject* list, int32_t T, bool testCushions) {
  return WorldWrite::world(game).previewStep(list, T, testCushions);
}
bool isBallPlacementBlocked(const cGame& game, const PhysicalObject& ball) {
  return game.world.isBallPlacementBlocked(ball);
}
void copyBallsToShadows(cGame& game) { WorldWrite::world(game).copyBallsToShadows(); }
Q14 frictionRoot(Q14 v, Q14 d) { return PhysicsWorld::frictionRoot(v, d); }
void recordShotEvent(cGame& game, PhysicalObject* a, PhysicalObject* b) {
  WorldWrite::world(game).shot.recordEvent(a, b);
}
void setShadowFullSpeed(cGame& game) { WorldWrite::world(game).setShadowFullSpeed(); }
