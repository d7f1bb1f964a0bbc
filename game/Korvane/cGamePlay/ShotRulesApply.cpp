// Applying a shot's outcome to the match, and the operations it and the
// turn flow share: balls off the table, re-spotting, the lowest ball,
// groups, the change of player and the per-shot reset.
#include "game/Korvane/PhysicalObject/TableMeasures.h"
#include "game/Korvane/cGamePlay/ShotRules.h"

using namespace ruleids;

namespace {

// The play area a ball's disc must reach into (y is negative down the table).
constexpr Q14 kRadius = measures::kBallRadius;
// Bounds that checkBallsOffTable compares a ball's disc against, only for a ball that is neither
// pocketed nor in a pocket.
constexpr Q14 kLeft = measures::kPlayLeft, kRight = measures::kPlayRight;
constexpr Q14 kTop = measures::kPlayTop, kBottom = measures::kPlayBottom;
// The spot line from the foot spot, a ball's width a step; past the top
// rail's inside it goes on from a ball below the spot, down the table.
constexpr Q14 kSpotX = measures::kFootSpot.x, kSpotY = measures::kFootSpot.y, kSpotStep = measures::kBallDiameter;
// A place that climbs to kSpotTurn makes the search jump once to kSpotBelow, one ball's width
// under the foot spot, and step down the table from there.
constexpr Q14 kSpotTurn = measures::kInsideTop, kSpotBelow = kSpotY - kSpotStep;
// Squared so that placeOverlaps can compare squared centre distances without a square root; held
// in 64 bits like those distances.
constexpr int64_t kTouching = int64_t{measures::kBallDiameter} * measures::kBallDiameter;
// Spot lines used in turn: 84.5, then 9.0 to the right, to the left, ...
constexpr int32_t kSpotLines = 13;
// At most this many places are tried on one spot line before the next line is used.
constexpr int32_t kPlacesPerLine = 32;

// A ball is on the table when it exists, is not pocketed and is not hidden; a null slot counts as
// off.
bool onTable(const PhysicalObject* b) { return b && !b->pocketed && !b->hidden; }

}  // namespace

// Scans balls 15 down to 0 and adds each ball found off the table to respotMask, also setting
// respotPending; a ball already in the mask is skipped, so calling again before respotBalls does
// not mark it twice.
bool ShotRules::checkBallsOffTable() {
  bool found = false;
  for (int32_t n = 15; n >= 0; --n) {
    PhysicalObject* b = w.balls[n];
    if (!b || (s.respotMask & bit(n))) continue;
    // A ball the frame driver marked off the table counts even though it is
    // flagged pocketed: it never reached a pocket.
    bool off = b->offTable && !b->pocket;
    // Only a ball that is neither pocketed nor held by a pocket is judged by its position.
    if (!off && !b->pocketed && !b->pocket) {
      const Q14 x = b->position.x, y = b->position.y;
      off = x - kRadius < kLeft || x + kRadius > kRight || y - kRadius > kTop || y + kRadius < kBottom;
    }
    if (!off) continue;
    // The cue ball, checked last, always gets ball in hand; when the outcome already carries
    // k_outCueOffTable it is not added to the mask.
    if (n == 0) {
      s.ballInHand = 1;
      s.cueBallPlaced = 0;
      if (s.shotOutcome & k_outCueOffTable) {
        found = false;
        continue;
      }
    }
    s.respotMask |= bit(n);
    s.respotPending = 1;
    found = true;
  }
  return found;
}

// Two centres exactly one diameter apart give a squared distance equal to kTouching, which is not
// less, so touching balls do not count as overlapping; balls still waiting in respotMask are
// ignored because they will be moved themselves.
bool ShotRules::placeOverlaps(const PhysicalObject& ball) const {
  for (int32_t n = 0; n < 16; ++n) {
    const PhysicalObject* o = w.balls[n];
    if (!o || o == &ball || !onTable(o) || (s.respotMask & bit(n))) continue;
    const int64_t dx = static_cast<int64_t>(o->position.x) - ball.position.x;
    const int64_t dy = static_cast<int64_t>(o->position.y) - ball.position.y;
    if (dx * dx + dy * dy < kTouching) return true;
  }
  return false;
}

// Places balls 15 down to 1; each bit is cleared before placing, so a ball placed earlier is on
// the table again and blocks the places tried for later ones.
void ShotRules::respotBalls() {
  for (int32_t n = 15; n >= 1; --n) {
    PhysicalObject* b = w.balls[n];
    if (!(s.respotMask & bit(n))) continue;
    s.respotMask &= ~bit(n);
    if (!b) continue;
    // Up the spot line from the spot, then down from below it; a full line
    // continues on its neighbours, always inside the play area.
    bool placed = false;
    for (int32_t line = 0; line < kSpotLines && !placed; ++line) {
      const int32_t side = (line + 1) / 2 * (line % 2 ? 1 : -1);
      const Q14 x = kSpotX + side * kSpotStep;
      Q14 y = kSpotY, step = kSpotStep;
      bool turned = false;
      for (int32_t k = 0; k < kPlacesPerLine; ++k) {
        b->position.set(x, y);
        if (!placeOverlaps(*b)) {
          placed = true;
          break;
        }
        y += step;
        if (!turned && y >= kSpotTurn) {
          y = kSpotBelow;
          step = -step;
          turned = true;
        }
        // The line is given up once the next place would lie too near the bottom of the play area.
        if (y + kRadius < kBottom + kSpotStep) break;
      }
    }
    // With all 13 lines full, the ball goes on the foot spot even if it overlaps.
    if (!placed) b->position.set(kSpotX, kSpotY);
    // Clearing these flags makes onTable true for the ball again.
    b->pocketed = b->offTable = b->hidden = 0;
    b->pocket = nullptr;
    b->state = 3;
    if (b->animPlayer) b->animPlayer->setAnim(PhysicalObject::kRestFrame);
    // Because the loop descends, this ends as the lowest number re-spotted.
    s.lastRespotted = n;
  }
  // Only the cue ball's bit can survive; the cue ball is handled by ball in hand, not re-spotted
  // here.
  s.respotMask &= bit(0);
  s.respotPending = 0;
}

int32_t ShotRules::lowestBallOnTable() const {
  int32_t lowest = 15;
  // A pocketed ball still dropping is not hidden yet but is off the table.
  const PhysicalObject* cue = w.cueBall ? w.cueBall : w.ballList;
  // Walks the list from the ball after the cue ball and stops at the first object numbered above
  // 15; with balls 3 and 7 on the table it returns 3, and with none it returns 15.
  for (const PhysicalObject* b = cue ? cue->next : nullptr; b && b->identity <= 15; b = b->next)
    if (onTable(b) && b->identity < lowest) lowest = b->identity;
  return lowest;
}

void ShotRules::setGroupIcon(int32_t element, int32_t frame, int32_t palette) {
  w.hook().setGroupIcon(element, frame, palette);
}

void ShotRules::assignGroups(int32_t solidsPlayer, int32_t stripesPlayer) {
  // Masking with 1 keeps both indices at 0 or 1.
  const int32_t p = solidsPlayer & 1, q = stripesPlayer & 1;
  s.solidsPlayer = p;
  s.stripesPlayer = q;
  s.tableOpen = 0;
  showGroupsMessage();
  s.playerGroup[p] = s.playerTarget[p] = RuleState::kSolids;
  s.playerGroup[q] = s.playerTarget[q] = RuleState::kStripes;
  // Challenges and tutorials set the groups but change no icons or potted-ball displays.
  if (s.rulesMode == RuleState::kModeChallenge || s.rulesMode == RuleState::kModeTutorial ||
      match.gameType == k_gameTypeChallenge || match.gameType == k_gameTypeTutorial)
    return;
  // Icon elements are a base of 18, or 26 in the alternative layout, plus the player index.
  const int32_t icon = match.altPanelLayout ? 26 : 18;
  setGroupIcon(icon + q, uk() ? 2 : 1, uk() ? 0 : 2);
  setGroupIcon(icon + p, 2, 2);
  if (!nine()) {
    const int32_t cur = match.currentPlayer & 1;
    // Balls of the other group go to the other player's display.
    w.hook().handOverPottedBalls(cur, 1 - cur, s.playerGroup[cur]);
  }
}

void ShotRules::showGroupsMessage() {
  const int32_t cur = match.currentPlayer & 1;
  const bool solids = cur == s.solidsPlayer;
  const int32_t name = k_textFirstName + w.hook().playerCharacter(cur);
  const int32_t group = solids ? k_textGroupRed : k_textGroupYellow;
  PoolHooks& hook = w.hook();
  // Nine-ball has no groups to announce, so it returns before any message.
  if (nine()) return;
  if (!uk()) {
    if (match.gameType == k_gameTypeSingleMatch) {
      hook.queueMessage(solids ? k_textYouSolids : k_textYouStripes, name, -1);
      s.groupsShown[cur] = 1;
    } else {
      // Outside a single match, the message names which player has solids.
      hook.queueMessage(s.solidsPlayer == 1 ? k_textSolidsP2 : k_textSolidsP1, -1, -1);
    }
    return;
  }
  if (!human(cur))
    hook.queueMessage(k_textUkRivalPlays, -1, s.solidsPlayer == 1 ? k_textGroupRed : k_textGroupYellow);
  else if (match.gameType == k_gameTypeSingleMatch)
    hook.queueMessage(k_textUkNamePlays, name, group);
  else
    hook.queueMessage(k_textUkYouPlay, -1, group);
  s.groupsShown[cur] = 1;
}

void ShotRules::switchPlayer() {
  s.previousPlayer = match.currentPlayer;
  // Player 0 becomes 1 and 1 becomes 0; any other value is folded to its low bit first.
  match.currentPlayer = 1 - (match.currentPlayer & 1);
}

// Run by Rules_Apply after every shot, so these counters only ever cover one stroke.
void ShotRules::resetShotTracking() {
  s.firstBallHit = 0;
  s.bankPot = s.comboPot = 0;
  s.comboBalls = s.bankCarriers = 0;
  s.ballsPottedThisShot = 0;
}

void ShotRules::trickShotBonus() {
  const uint32_t out = s.shotOutcome;
  // A bonus needs the break played, at least one ball potted, the turn kept, no loss, and outside
  // nine-ball a scored shot.
  if (!(nine() || (out & k_outScored)) || (out & k_outTurnPasses) || s.ballsPottedThisShot < 1 || !w.breakPlayed ||
      (out & k_outLose))
    return;
  debugLine("\n Condition to Evaluate the the balls");
  PoolHooks& hook = w.hook();
  int32_t bonus = 0, detail = -1, number = -1;
  if (w.shot.jumpShot) hook.unlockAchievement(k_achJump);
  if (w.shot.drawFlag) hook.unlockAchievement(k_achDrawPot);
  if (w.shot.sideSpinFlag) hook.unlockAchievement(k_achSidePot);
  const int32_t k = s.ballsPottedThisShot;
  // With 3 balls potted, multiPotPoints and bonus each gain 2 and the triple-pot achievement
  // unlocks.
  if (k > 1) {
    s.multiPotPoints += k - 1;
    bonus += k - 1;
    detail = k_textMultiPot;
    number = k;
    if (k == 2) hook.unlockAchievement(k_achDoublePot);
    if (k == 3) hook.unlockAchievement(k_achTriplePot);
  }
  const int32_t streak = s.streak;
  if (streak > 1) {
    // A streak of 2 adds 2 points and longer streaks add 1; the bonus grows by streak minus 1.
    s.streakPoints += streak == 2 ? 2 : 1;
    bonus += streak - 1;
    detail = k_textStreak;
    number = streak;
    const int32_t fullSet = nine() ? 9 : 8;
    if (streak == fullSet && !s.streakFlags[0] && !s.streakFlags[1]) {
      hook.unlockAchievement(k_achievement_fullSet);
      debugLine("\n Unlocked k_achievement_fullSet");
    } else if (streak >= 3 && !s.streakFlags[0] && !hook.isAchievementUnlocked(k_achStreak3)) {
      hook.unlockAchievement(k_achStreak3);
      s.streakFlags[1] = 1;
    } else if (streak == 2 && !hook.isAchievementUnlocked(k_achStreak2)) {
      hook.unlockAchievement(k_achStreak2);
      s.streakFlags[0] = 1;
    }
  }
  // Later checks overwrite detail, so the dialog names a combo over a bank pot, a bank pot over a
  // streak, and a streak over a multi-pot.
  if (s.bankPot) {
    s.bankShotCount += 1;
    bonus += 1;
    detail = k_textBankPot;
    number = -1;
  }
  if (s.comboPot) {
    s.comboShotCount += 1;
    bonus += 2;
    detail = k_textComboPot;
    number = -1;
    hook.unlockAchievement(k_achCombo);
  }
  if (bonus <= 0) return;
  // Bonus 1 gives level 0, 2 gives 1, 3 gives 2 and 4 or more gives 3; a double pot during a
  // streak of 3 makes bonus 3, level 2 and a clap at volume 90.
  const int32_t level = bonus >= 4 ? 3 : bonus - 1;
  hook.showDialog(detail != -1 ? 2 : 1, k_textBonus1 + level, detail, number);
  hook.playSound(k_soundClap, 70 + 10 * level);
  hook.vibrate();
}

// Applies the outcome word in numbered steps; the order matters because later steps read what
// earlier ones changed, such as the player switch before the breaker is chosen.
void ShotRules::Rules_Apply() {
  debugLine("\n Rules_Apply");
  uint32_t& out = s.shotOutcome;
  PoolHooks& hook = w.hook();
  // 1
  const int32_t shooter = match.currentPlayer & 1;
  // Taken before step 10, which switches players only when no shot is left.
  s.shotsLeft -= 1;
  // 2
  if (!(out & k_outReRack) && s.normalPlay && checkBallsOffTable()) {
    out |= 0x4200;
    // In a challenge the turn is not passed and the cue-left-table text is used instead.
    if (s.rulesMode != RuleState::kModeChallenge) {
      out |= k_outTurnPasses;
      s.messageText = k_textFoul;
    } else {
      s.messageText = k_textCueLeftTable;
    }
  }
  // 3
  if (nine() && (out & k_outFoul)) {
    s.ballInHand = 1;
    s.cueBallPlaced = 0;
    s.playerFouls[shooter] += 1;
    if (s.playerFouls[shooter] >= 3) {
      texts(k_textThreeFouls, k_textThreeFoulsLoses);
      out |= 0x610;
    } else if (!(out & k_outCueFoul)) {
      s.messageText = k_textFoul;
      out |= k_outShowMessage;
    }
  } else {
    s.playerFouls[shooter] = 0;
  }
  // 4
  if (out & k_outClearJump) w.shot.clearJumpShot();
  // 5
  if (out & k_outWin)
    s.winner = match.currentPlayer;
  else if (out & k_outLose)
    s.winner = 1 - match.currentPlayer;
  else if (out & k_outNoWinner)
    s.winner = -1;
  // 6
  if ((out & k_outReRack) || ((out & k_outClearJump) && !w.breakPlayed)) {
    w.setBreakPlayed(false);
    if (uk()) s.ballInHandInD = 1;
    s.ballInHand = 1;
    s.cueBallPlaced = 0;
    s.cueAwaitsPlacing = 1;
    PhysicalObject* cue = w.cueBall;
    const Vector2 cuePosition = cue ? cue->position : Vector2(0, 0);
    const uint8_t cueHidden = cue ? cue->hidden : 0;
    // Nothing waits to be re-spotted on a new rack.
    s.respotMask = 0;
    s.respotPending = 0;
    hook.rackAgain();
    cue = w.cueBall;
    if (cue) {
      cue->position = cuePosition;
      cue->hidden = cueHidden;
      // A hidden cue ball, or any cue ball when no re-rack was asked for, is put back on the
      // table.
      if (cueHidden || !(out & k_outReRack)) {
        cue->pocketed = 0;
        cue->hidden = 0;
      }
      cue->state = 3;
    }
  }
  // 7
  if (out & (k_outCueFoul | k_outFoul)) {
    if (uk()) s.ballInHandInD = 1;
    s.ballInHand = 1;
    s.cueBallPlaced = 0;
    if (out & (k_outCueOffTable | k_outCueFoul)) s.freeBallAfterFoul = 1;
    if (out & k_outCueFoul) hook.showDialog(1, k_textScratchTitle, -1, -1);
  }
  // 8
  if (out & k_outGroups) {
    // p is the solids player: the current player unless the stripes flag gives solids to the other
    // one.
    const int32_t p = (out & k_outGroupsStripes) ? 1 - match.currentPlayer : match.currentPlayer;
    assignGroups(p, 1 - p);
  }
  // 9
  if (!nine() && s.normalPlay && w.breakPlayed && !(out & (k_outWin | k_outLose))) {
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t player = i == 0 ? match.currentPlayer & 1 : 1 - (match.currentPlayer & 1);
      bool left = false;
      for (int32_t n = 1; n < 16; ++n)
        if (onTable(w.balls[n]) && (s.playerGroup[player] & bit(n))) left = true;
      if (left) continue;
      s.playerGroup[player] = s.playerTarget[player] = 256;
      setGroupIcon((match.altPanelLayout ? 26 : 18) + player, 3, -1);
    }
  }
  // 10
  const bool fouled = (out & (k_outUkFoul | k_outFoul)) != 0;
  if (out & k_outTurnPasses) {
    // A computer player's streak ends as soon as the outcome passes the turn.
    if (!human(match.currentPlayer)) s.streak = 0;
    if (s.shotsLeft < 1) {
      if (human(match.currentPlayer) && fouled) s.humanFouled = 1;
      switchPlayer();
      // The streak ends with the turn, whoever held it.
      s.streak = 0;
      // Under UK rules a foul after the break in normal play gives the incoming player two shots.
      s.shotsLeft = uk() && w.breakPlayed && s.normalPlay && (out & k_outUkFoul) ? 2 : 1;
    }
  } else {
    // A kept turn lengthens the streak, and at least one shot stays available.
    s.streak += 1;
    debugLine("\n s_streakShotCounter: %d", s.streak);
    if (human(match.currentPlayer) && (out & k_outUkFoul) && (out & k_outFoul)) s.humanFouled = 1;
    s.previousPlayer = match.currentPlayer;
    if (s.shotsLeft < 1) s.shotsLeft = 1;
  }
  // 11
  s.normalPlay = !(out & k_outLagGoesOn);
  // 12
  if (nine() && (out & k_outNewLowest)) {
    // Both players' target becomes the lowest ball whenever it changes, or when it is 1.
    const int32_t lowest = lowestBallOnTable();
    const bool changed = lowest != s.lowestBall;
    s.lowestBall = lowest;
    if (changed || lowest == 1) s.playerTarget[0] = s.playerTarget[1] = bit(lowest);
  }
  // 13
  if (human(shooter)) trickShotBonus();
  // 14
  resetShotTracking();
  // 15
  const bool wasPlayed = w.breakPlayed;
  if (out & (k_outBreakAgain | k_outReRack)) {
    w.setBreakPlayed(false);
    if (uk()) s.ballInHandInD = 1;
    s.ballInHand = 1;
    s.cueBallPlaced = 0;
  } else if (w.breakPlayed || !(out & k_outUkFoul)) {
    if (!w.breakPlayed && s.normalPlay) {
      if (nine()) s.pushOutAvailable = 1;
      if (uk()) s.ukFirstVisit = 1;
    }
    w.setBreakPlayed(true);
    if (!uk()) s.ballInHandInD = 0;
    // A played push-out uses up the option; it counts as answered unless the cue ball fouled.
    if (nine() && s.pushOutShot) {
      s.pushOutShot = s.pushOutAvailable = 0;
      s.pushOutAnswered = !(out & k_outCueFoul);
    }
  } else {
    w.setBreakPlayed(false);
    s.ballInHandInD = 1;
    s.ballInHand = 1;
    s.cueBallPlaced = 0;
  }
  // 16
  if (!wasPlayed && w.breakPlayed) {
    // When the turn passed, the breaker is taken as the opposite of the player now holding the
    // table; UK rules then hand the table back to the breaker.
    s.breaker = (out & k_outTurnPasses) ? 1 - match.currentPlayer : match.currentPlayer;
    if (uk()) match.currentPlayer = s.breaker;
  }
  // 17
  if (match.gameType != k_gameTypeTutorial) {
    if (out & k_outShowMessage) hook.queueMessage(static_cast<int32_t>(s.messageText), -1, -1);
    if (out & k_outShowSecond) hook.queueMessage(static_cast<int32_t>(s.secondMessageText), -1, -1);
  }
}
