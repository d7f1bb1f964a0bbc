// Entering a tournament: the choice of its size (140), whether to pick the
// field (410), picking the opponents among the rivals seated in the pub
// (190) and confirming them (420).
#include <algorithm>

#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/MenuList.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGameMenu.h"
#include "game/Korvane/cGame/cGameRoster.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "game/Korvane/cGameInterfaces/Pub.h"
#include "game/Korvane/cGameInterfaces/Tournament.h"
#include "game/Korvane/cGamePlay/Tournament.h"
#include "zul/2d/ASprite.h"

namespace {

// Order matters: updateTournamentSelection maps duel to level 2, four to level 1 and eight to
// level 0.
const uint32_t kTournamentItems[] = {k_textTournamentDuel, k_textTournamentFour, k_textTournamentEight};
const uint32_t kFieldItems[] = {k_textRandomField, k_textPickField};
const uint32_t kConfirmItems[] = {k_textYes, k_textNo};
constexpr int32_t kSeatCount = k_pubSeatCount;
// A fresh pick blinks for this long before it counts: with the 400 ms period and 200 ms threshold
// below, the light shows off for the first 200 ms, on for the next 200 and off for the last 200.
constexpr int32_t kBlinkMs = 600;
// Drawn as a literal string, not through the text table.
constexpr const char* kPickPrompt = "Touch character name to select";

// The slot element of pick i at a level (2 or 1).
int32_t pickSlot(int32_t level, int32_t i) {
  // A duel has one slot; levels 1 and 0 both use the four-player slots, so i = 2 gives
  // k_pickSlotFour + 2 * k_pickSlotStride.
  return level == 2 ? k_pickSlotDuel : k_pickSlotFour + k_pickSlotStride * i;
}

}  // namespace

// Picking the field is offered only to a player who has won enough characters: 2 for a duel, 4 for
// a four-player event. Level 0 always gets otherwise, and level 1 with 3 won also gets otherwise.
int32_t tournamentFieldChoiceOr(const cGame& game, int32_t otherwise) {
  const int32_t won = countWonCharacters(game);
  const int32_t level = game.tournament.level;
  if ((level == 2 && won >= 2) || (level == 1 && won >= 4)) return k_stateTournamentFieldChoice;
  return otherwise;
}

// ---- tournament choice (140)

void enterTournamentSelection(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_interfaceTournamentMenu;
  s.menu = kTournamentItems;
  s.listElement = k_tournamentMenuList;
  s.count = 3;
  setUpScreen(game, s);
  const int32_t won = countWonCharacters(game);
  // Entries are disabled, not removed: eight needs 7 won characters, four needs 3, and the duel is
  // always open.
  if (won < 7) setMenuEntryFlags(game, k_textTournamentEight, k_menuEntryDisabled);
  if (won < 3) setMenuEntryFlags(game, k_textTournamentFour, k_menuEntryDisabled);
  // One update runs at once, so the veil and scroll arrows are right before the first paint.
  updateTournamentSelection(game);
}

void updateTournamentSelection(cGame& game) {
  const int32_t id = updateScreen(game);
  const int32_t sel = game.menu.selection;
  // The bounds check keeps a selection of -1 or past the count from reading flags.
  const bool veiled = sel >= 0 && sel < game.menu.count && (game.menu.flags[sel] & k_menuEntryDisabled);
  // All four veil pieces share one visibility, and paintTournamentSelection reads veil 2 to decide
  // whether to draw the note.
  for (int32_t e : {k_tournamentMenuVeil2, k_tournamentMenuVeil3, k_tournamentMenuVeil0, k_tournamentMenuVeil1})
    setElementVisible(game, e, veiled);
  updateMenuArrows(game, k_tournamentMenuArrowUp, k_tournamentMenuArrowDown, false);
  showMenuScrollArrows(game, k_tournamentMenuArrowUp, k_tournamentMenuArrowDown);
  // A negative id is back and returns to the rules choice; 0 means nothing was chosen this frame.
  if (id < 0) {
    game.setState(k_stateRulesChoice);
    return;
  }
  if (id == 0) return;
  // Round and pick count are reset before the level is set, so a new tournament never starts with
  // picks left from an earlier one.
  game.tournament.round = -1;
  game.tournament.pickedCount = 0;
  game.tournament.level = id == k_textTournamentDuel ? 2 : id == k_textTournamentFour ? 1 : 0;
  game.setState(tournamentFieldChoiceOr(game, k_stateTournamentStage));
}

void paintTournamentSelection(cGame& game, Graphics* g) {
  paintScreen(game, g, k_tournamentMenuBack, -1);
  drawElementText(game, k_tournamentMenuTitle, k_textTournamentTitle);
  paintMenu(game);
  if (isElementVisible(game, k_tournamentMenuVeil2))
    drawElementText(game, k_tournamentMenuNote, k_textTournamentVeiled);
}

// ---- field choice (410)

void enterTournamentFieldChoice(cGame& game) {
  FrontEndScreen s;
  s.interfaceId = k_interfaceFieldChoice;
  s.menu = kFieldItems;
  s.listElement = k_fieldChoiceList;
  s.count = 2;
  setUpScreen(game, s);
  updateTournamentFieldChoice(game);
}

void updateTournamentFieldChoice(cGame& game) {
  const int32_t id = updateScreen(game);
  // Back returns to the tournament choice, where the level is chosen again.
  if (id < 0) {
    game.setState(k_stateTournamentMenu);
    return;
  }
  if (id == 0) return;
  game.tournament.round = -1;
  game.tournament.pickedCount = 0;
  // Taking a random field skips the pick and confirm screens and goes straight to the stage.
  game.setState(id == k_textPickField ? k_stateTournamentCharacterSelect : k_stateTournamentStage);
}

void paintTournamentFieldChoice(cGame& game, Graphics* g) {
  paintScreen(game, g, k_fieldChoiceBack, -1);
  drawElementText(game, k_fieldChoiceTitle, k_textFieldChoiceTitle);
  paintMenu(game);
}

// ---- opponent pick (190)

bool isPickedCharacter(const cGame& game, int32_t c) {
  const Tournament& t = game.tournament;
  // The blinking pick is already stored at picked[pickedCount] but not yet counted, so it is
  // included here; the clamp keeps the scan inside picked[].
  const int32_t n = std::clamp(t.pickedCount + (t.pickBlink >= 0 ? 1 : 0), 0, Tournament::kMaxPicks);
  for (int32_t i = 0; i < n; ++i)
    if (t.picked[i] == c) return true;
  return false;
}

void movePickCursor(cGame& game, int32_t step) {
  Tournament& t = game.tournament;
  // One turn round the seats at most; the cursor stays when none is free.
  // Leftwards from seat 0 (or from none) the walk goes on at seat 9.
  int32_t seat = t.cursorSeat;
  for (int32_t n = 0; n < kSeatCount; ++n) {
    // From seat -1 with step +1 the walk starts at seat 0, (-1 + 1 + 10) % 10; adding kSeatCount
    // keeps step -1 from seat 0 at (0 - 1 + 10) % 10 = 9 instead of going negative.
    seat = seat < 0 && step < 0 ? kSeatCount - 1 : (seat + step + kSeatCount) % kSeatCount;
    const int32_t c = pubSeatCharacter(game, seat);
    // Empty seats (a negative character) and characters already picked, blinking one included, are
    // skipped.
    if (c >= 0 && !isPickedCharacter(game, c)) {
      t.cursorSeat = seat;
      // The seat number doubles as the element index in the pub-seats interface.
      t.cursorElement = seat;
      t.cursorCharacter = c;
      break;
    }
  }
  // With no free seat and no earlier cursor, there is no element to aim the view at.
  if (t.cursorElement < 0) return;
  const int16_t* e = getInterfaceElement(game, k_interfacePubSeats, t.cursorElement);
  if (!e) return;
  namespace F = interfaceformat;
  // halfWidth stays 0 when the element's sprite bank is out of range or not loaded, and the view
  // then aims at the element's left edge.
  int32_t halfWidth = 0;
  const int32_t bank = e[F::kWordParams + F::kSpriteBank];
  if (bank >= 0 && bank < k_spriteSlotCount && game.loading.sprites[bank])
    halfWidth = game.loading.sprites[bank]->getFrameWidth(e[F::kWordParams + F::kSpriteFrame]) / 2;
  // An element at x 300 with a 40-pixel frame gives 300 + 20 - 120 = 200, placing the seat's
  // middle 120 pixels from the view's left.
  aimPubView(game, getInterfaceElementX(game, k_interfacePubSeats, t.cursorElement) + halfWidth - 120);
}

void layOutPickSlots(cGame& game) {
  const int32_t level = game.tournament.level;
  // Each slot group is shown only for its own level, so level 0 shows neither group.
  for (int32_t e = k_pickSlotDuel; e <= k_pickSlotDuel + 1; ++e)
    setInterfaceElementVisible(game, k_interfaceTournamentPick, e, level == 2);
  for (int32_t e = k_pickSlotFour; e < k_pickSlotFour + 3 * k_pickSlotStride; ++e)
    setInterfaceElementVisible(game, k_interfaceTournamentPick, e, level == 1);
  const int32_t slots = level == 2 ? 1 : 3;
  for (int32_t i = 0; i < slots; ++i) {
    // Each slot is a run of elements: the head at the slot, its light at +1 and, as
    // paintTournamentOpponentSelection uses, the name at +2.
    setInterfaceElementFrame(game, k_interfaceTournamentPick, pickSlot(level, i), k_headFrameEmptyWinner);
    setInterfaceElementFrame(game, k_interfaceTournamentPick, pickSlot(level, i) + 1, k_headFrameLightOff);
  }
}

// picked[] is left as it is; paint and confirm only read entries below the pick count or the
// blinking one.
void resetTournamentPicks(cGame& game) {
  game.tournament.pickedCount = 0;
  game.tournament.pickBlink = -1;
  layOutPickSlots(game);
}

void enterTournamentOpponentSelection(cGame& game) {
  Tournament& t = game.tournament;
  selectInterface(game, k_interfaceTournamentPick);
  startInterfaceAnimation(game);
  resetPubView(game);
  t.pickBlink = -1;
  // The wall's ring as the pub fills it, for the view at 0.
  selectInterface(game, k_interfacePubWall);
  if (game.frontEnd.backLayer) {
    game.resetClip(game.frontEnd.backLayer);
    paintInterfaceLayer(game, true);
    paintPubWallColumns(game, 0, 240, 0);
  }
  // The pick interface is selected again before the picks are reset, since the wall was selected
  // for painting.
  selectInterface(game, k_interfaceTournamentPick);
  resetTournamentPicks(game);
  seatPubRivals(game);
  // All three cursor fields are cleared so the step of +1 below starts the walk at seat 0.
  t.cursorSeat = -1;
  t.cursorElement = -1;
  t.cursorCharacter = -1;
  movePickCursor(game, 1);
}

void updateTournamentOpponentSelection(cGame& game) {
  Tournament& t = game.tournament;
  // One opponent is needed for a duel, three otherwise.
  const int32_t needed = t.level == 2 ? 1 : 3;
  selectInterface(game, k_interfaceTournamentPick);
  updateInterfaceTimers(game);
  const bool blinking = t.pickBlink >= 0;
  // Each handled key locks k_tournamentKeyLock.
  auto handled = [&game] { game.keys.lock(k_tournamentKeyLock); };
  auto dropLast = [&game, &t, &handled](int32_t emptyState) {
    // With nothing to drop the screen is left instead, and fieldComplete is cleared on the way
    // out.
    if (t.pickedCount == 0) {
      t.fieldComplete = 0;
      game.setState(emptyState);
      return;
    }
    // The last settled pick is removed and its slot shows an empty head and a dark light again.
    t.pickedCount -= 1;
    setInterfaceElementFrame(game, k_interfaceTournamentPick, pickSlot(t.level, t.pickedCount), k_headFrameEmptyWinner);
    setInterfaceElementFrame(game, k_interfaceTournamentPick, pickSlot(t.level, t.pickedCount) + 1,
                             k_headFrameLightOff);
    handled();
  };
  if (game.keys.isPressed(k_keyBack)) {
    // A pick still blinking is dropped first.
    if (blinking) {
      t.pickBlink = -1;
      setInterfaceElementFrame(game, k_interfaceTournamentPick, pickSlot(t.level, t.pickedCount),
                               k_headFrameEmptyWinner);
      setInterfaceElementFrame(game, k_interfaceTournamentPick, pickSlot(t.level, t.pickedCount) + 1,
                               k_headFrameLightOff);
      handled();
    } else {
      dropLast(k_stateTournamentFieldChoice);
    }
    // Once the screen has been left, the cursor, pub scroll and blink steps below are skipped.
    if (game.states.gameState != k_stateTournamentCharacterSelect) return;
  } else if (!blinking && game.keys.isPressed(k_keyRightSoft)) {
    dropLast(k_stateTournamentMenu);
    if (game.states.gameState != k_stateTournamentCharacterSelect) return;
  } else if (!blinking && game.keys.isPressed(k_keyRight)) {
    movePickCursor(game, 1);
    handled();
  } else if (game.keys.isPressed(k_keyLeft)) {
    movePickCursor(game, -1);
    handled();
  } else if (!blinking && game.keys.isPressed(k_keySelect) && t.cursorCharacter >= 0 &&
             !isPickedCharacter(game, t.cursorCharacter) && t.pickedCount < needed) {
    setInterfaceElementFrame(game, k_interfaceTournamentPick, pickSlot(t.level, t.pickedCount),
                             k_headFrameCharacter0 + t.cursorCharacter);
    // The pick is stored now but counted only when its blink ends.
    t.picked[t.pickedCount] = t.cursorCharacter;
    t.pickBlink = kBlinkMs;
    // The cursor moves on at once; the new pick is skipped because isPickedCharacter counts the
    // blinking one.
    movePickCursor(game, 1);
    handled();
  }
  // The name element's frame is the character index itself.
  if (t.cursorCharacter >= 0) setElementFrame(game, k_pickCursorName, t.cursorCharacter);
  setElementVisible(game, k_pickCursorName, t.cursorCharacter >= 0);
  scrollPub(game);
  selectInterface(game, k_interfaceTournamentPick);
  if (t.pickBlink >= 0) {
    // The blink is counted down by frame time; the max keeps an overshoot below zero from giving a
    // negative remainder.
    t.pickBlink -= game.frame.frameTime;
    const int32_t mark = pickSlot(t.level, t.pickedCount) + 1;
    setElementFrame(game, mark, (std::max(t.pickBlink, 0) % 400) <= 200 ? k_headFrameLightOff : k_headFrameLightOn);
    if (t.pickBlink <= 0) {
      // When the blink runs out the pick settles, and the last needed pick marks the field
      // complete and opens the confirmation.
      t.pickedCount += 1;
      t.pickBlink = -1;
      if (t.pickedCount >= needed) {
        t.fieldComplete = 1;
        game.setState(k_stateTournamentFieldConfirm);
      }
    }
  }
}

void paintTournamentOpponentSelection(cGame& game, Graphics* g) {
  const Tournament& t = game.tournament;
  // The pub as seen from the view, and the cursor's seat once more in front
  // of the scene.
  paintPubBackdrop(game, g);
  // The cursor's seat is painted again at the view's offset, so it lies over the pub scene.
  const int32_t x = pubViewX(game);
  if (t.cursorElement >= 0) {
    selectInterface(game, k_interfacePubSeats);
    paintSpriteElementAt(game, t.cursorElement, -x, 0, false);
  }
  selectInterface(game, k_interfaceTournamentPick);
  setButtonFrames(game, k_pickBack, -1);
  paintInterface(game);
  const int32_t slots = t.level == 2 ? 1 : 3;
  // The blinking pick already shows its name while its light flashes.
  const int32_t named = t.pickedCount + (t.pickBlink >= 0 ? 1 : 0);
  for (int32_t i = 0; i < slots; ++i) {
    const int32_t c = t.picked[i];
    // The range check keeps an unset or stale picked[] entry from being used as a name index.
    const bool picked = i < named && c >= 0 && c < Tournament::kCharacterCount;
    drawElementText(game, pickSlot(t.level, i) + 2, picked ? k_textFirstName + c : k_textEmptySlot);
  }
  // Title texts run 0, 1, 2 for levels 2, 1, 0.
  drawElementText(game, k_pickTitle, k_textPickTitle0 + (t.level == 2 ? 0 : t.level == 1 ? 1 : 2));
  drawElementString(game, k_pickPrompt, kPickPrompt);
}

// ---- field confirmation (420)

void enterTournamentFieldConfirm(cGame& game) {
  const Tournament& t = game.tournament;
  FrontEndScreen s;
  s.interfaceId = k_interfaceFieldConfirm;
  s.menu = kConfirmItems;
  s.listElement = k_confirmList;
  s.count = 2;
  selectInterface(game, k_interfaceFieldConfirm);
  const bool duel = t.level == 2;
  // A duel shows its two elements, head and one more; the other levels show the four-player range.
  for (int32_t e = k_confirmDuelFirst; e <= k_confirmDuelFirst + 1; ++e) setElementVisible(game, e, duel);
  for (int32_t e = k_confirmFourFirst; e <= k_confirmFourLast; ++e) setElementVisible(game, e, !duel);
  const int32_t slots = duel ? 1 : 3;
  for (int32_t i = 0; i < slots; ++i) {
    // The clamp keeps the head frame in range even if a slot holds -1.
    const int32_t c = std::clamp(t.picked[i], 0, Tournament::kCharacterCount - 1);
    // In the four-player layout the pick heads are 4 elements apart.
    setElementFrame(game, duel ? k_confirmDuelFirst : k_confirmFourFirst + 4 * i, k_headFrameCharacter0 + c);
  }
  setUpScreen(game, s);
  // One update runs at once, as on the other menu screens here.
  updateTournamentFieldConfirm(game);
}

void updateTournamentFieldConfirm(cGame& game) {
  const int32_t id = updateScreen(game);
  if (id == k_textYes) {
    game.setState(k_stateTournamentStage);
  } else if (id == k_textNo || id < 0) {
    resetTournamentPicks(game);
    game.setState(k_stateTournamentCharacterSelect);
  }
}

void paintTournamentFieldConfirm(cGame& game, Graphics* g) {
  paintScreen(game, g, -1, -1);
  drawElementText(game, k_confirmTitle, k_textConfirmTitle);
  drawElementText(game, k_confirmQuestion, k_textConfirmQuestion);
  paintMenu(game);
}

// ---------------------------------------------------- touch mapping and rows

namespace {

using namespace touch;

void mapTournamentMenu(cGame& g) {
  // Three menu rows at y 106, 154 and 205, each 40 pixels tall.
  mapRows(g, {106, 154, 205}, 40);
  rightSoft(g);
}

void mapTournamentFieldChoice(cGame& g) {
  // Two rows at y 141 and 181; releasing on either one presses the left soft key.
  const Rect rows[] = {row(141, 24), row(181, 24)};
  const int32_t values[] = {0, 1};
  rowsDown(g, rows, values, 2, -1, false);
  rightSoftHighlight(g);
  if (rowsUp(g, rows, 2) >= 0) press(g, k_touchKeyLeftSoft);
  rightSoft(g);
}

// Two rows, yes and no, at y 154 and 206.
void mapTournamentFieldConfirm(cGame& g) { mapRows(g, {154, 206}, 40); }

}  // namespace

void mapTournamentCharacterSelect(cGame& g) {
  using namespace touch;
  rightSoftHighlight(g);
  // A release on the middle box picks, and releases on the boxes at the left and right edges move
  // the cursor.
  if (up(g, {79, 137, 80, 54})) pair(g, k_touchKeyFire);
  rightSoft(g);
  if (up(g, {0, 137, 40, 40})) pair(g, k_touchKeyLeft);
  if (up(g, {200, 137, 40, 40})) pair(g, k_touchKeyRight);
}

extern const cGameScreen k_screenTournamentMenu = {.state = k_stateTournamentMenu,
                                                   .update = updateTournamentSelection,
                                                   .paint = paintTournamentSelection,
                                                   .mapTouch = mapTournamentMenu,
                                                   .enter = enterTournamentSelection};
extern const cGameScreen k_screenTournamentFieldChoice = {.state = k_stateTournamentFieldChoice,
                                                          .update = updateTournamentFieldChoice,
                                                          .paint = paintTournamentFieldChoice,
                                                          .mapTouch = mapTournamentFieldChoice,
                                                          .enter = enterTournamentFieldChoice};
extern const cGameScreen k_screenTournamentCharacterSelect = {.state = k_stateTournamentCharacterSelect,
                                                              .update = updateTournamentOpponentSelection,
                                                              .paint = paintTournamentOpponentSelection,
                                                              .mapTouch = mapTournamentCharacterSelect,
                                                              .enter = enterTournamentOpponentSelection};
// Only the confirmation resumes with the AnswerNo mode.
extern const cGameScreen k_screenTournamentFieldConfirm = {.state = k_stateTournamentFieldConfirm,
                                                           .update = updateTournamentFieldConfirm,
                                                           .paint = paintTournamentFieldConfirm,
                                                           .mapTouch = mapTournamentFieldConfirm,
                                                           .enter = enterTournamentFieldConfirm,
                                                           .resume = ScreenResume::AnswerNo};
