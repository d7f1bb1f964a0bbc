// The game's screens as rows: every state is one row, in the file of its
// screen under game/Korvane/cGameInterfaces/, beside its steps, its paint
// and its touch mapping. A row also carries what is true of its state: its
// traits, how the host's touch glue treats the pen, what the in-game HUD
// shows for it, how it comes back after a pause and when the state stack
// returns to it. The state machine and the screen kit read these; nothing
// else asks which state the game is in.
//
// Three tables list the rows (cGameScreens.cpp): the front-end table serves
// the states run by the front-end dispatch, the in-game table the screens
// run over a match and after it, and the match table the match's own states
// (the table, its gauges and the boxes over it). A front-end screen that
// also opens over a paused match is in the front-end table and carries
// kScreenOverMatch.
#pragma once

#include <cstdint>

#include "platform/brew/GameBase.h"

class cGame;
class Graphics;

// Traits of a state (bits of cGameScreen::traits).
enum : uint32_t {
  // A front-end screen that also opens over a paused match.
  kScreenOverMatch = 1u << 0,
  // Passed through on the way (loading, the versus screen): a front-end
  // change does not record it as the previous state.
  kScreenPassedThrough = 1u << 1,
  // A new match: entering it empties the state stack.
  kScreenStartsMatch = 1u << 2,
  // A pop back to it runs its entry step again.
  kScreenEntersOnReturn = 1u << 3,
  // A completion notice waits while it is open.
  kScreenKeepsNotice = 1u << 4,
  // The match in play: its boxes over the table take the touches, the back
  // key and the menu soft key open the in-game menu.
  kScreenInPlay = 1u << 5,
  // The back key opens the in-game menu (the match in play does too).
  kScreenBackOpensMenu = 1u << 6,
  // The back key saves and leaves the match for the main menu.
  kScreenBackLeavesMatch = 1u << 7,
  // No in-game menu opens over it.
  kScreenNoMenu = 1u << 8,
  // The frame is decided: the in-game menu over it offers no restart.
  kScreenFrameDecided = 1u << 9,
  // It covers the table: the messages under it neither age nor hold it.
  kScreenCoversTable = 1u << 10,
  // Holds the turn while the crowd's sound of a scratch plays.
  kScreenScratchHold = 1u << 11,
  // The balls roll: their trails show, a jump over the eight is watched.
  kScreenBallsRolling = 1u << 12,
  // The cue ball is in hand (the computer's placement too).
  kScreenBallInHand = 1u << 13,
  // The ball numbers may show over the table.
  kScreenBallNumbers = 1u << 14,
  // The stroke moves the cue itself: the table scene leaves it where it is.
  kScreenCueMovesItself = 1u << 15,
  // The HUD: the "?" button gives way; no label on the right soft key;
  // one centred soft-key label; the HUD's interface over the boxes.
  kScreenHudNoHint = 1u << 16,
  kScreenHudNoRightLabel = 1u << 17,
  kScreenHudCentredSoftKey = 1u << 18,
  kScreenHudOverBoxes = 1u << 19,
  // Its menu list: left and right step it; nothing in it is chosen; a
  // choice makes no click.
  kScreenMenuAcross = 1u << 20,
  kScreenMenuViewOnly = 1u << 21,
  kScreenMenuSilent = 1u << 22,
  // The messages wait while its entry step runs.
  kScreenHoldsMessagesOnEntry = 1u << 23,
  // Its interface's bracket element stays in place when the interface is
  // painted shifted.
  kScreenBracketInPlace = 1u << 24,
  // A start-up screen: the main-menu loading after it is the first and
  // shows the start-up look.
  kScreenStartUp = 1u << 25,
  // It starts a match loading itself: a cancelled loading comes back to it
  // (else to the versus screen).
  kScreenLoadsMatch = 1u << 26,
};

// What a state does when the host resumes the game after a pause.
enum class ScreenResume : uint8_t {
  AsItWas,     // nothing more
  InGameMenu,  // the match in play pauses under the in-game menu
  AnswerNo,    // a question's selection moves to its no row
  TitleMusic,  // the title music starts again
};

struct cGameScreen {
  int32_t state;
  // The steps the state machine runs, which moves the sub-state on itself.
  // enter: the set-up (sub-state 0); in the front end it runs in the frame
  // after the change, in place of update, and the screen runs (10) from the
  // next frame on, unless the set-up moved to another state or to a phase
  // of the screen's own; in game it runs at the change, and the screen runs
  // at 30. update: every frame after. leave: the last step (sub-state 20)
  // of an in-game change; a front-end change has none. A front-end row
  // without enter starts in its running step.
  void (*update)(cGame& game);
  void (*paint)(cGame& game, Graphics* target);
  // Turns this frame's touches into keys; null: the match state's row's
  // mapping, else a tap is key 4.
  void (*mapTouch)(cGame& game) = nullptr;
  void (*enter)(cGame& game) = nullptr;
  void (*leave)(cGame& game) = nullptr;

  // --- what is true of the state
  uint32_t traits = 0;
  GameServices::TouchMode touchMode = GameServices::TouchMode::Free;
  ScreenResume resume = ScreenResume::AsItWas;
  // The state stack came back to it (after the machine's change).
  void (*onReturn)(cGame& game) = nullptr;
  // The HUD's label of the right soft key (a text id, -1 none) and the key
  // hints it shows a human at the table.
  int32_t (*rightKeyLabel)(const cGame& game) = nullptr;
  void (*paintKeyHints)(cGame& game, Graphics* g) = nullptr;
  // Its panel shows plain, without the pub's scenery behind it.
  bool (*plainPanel)(const cGame& game) = nullptr;

  bool has(uint32_t trait) const { return (traits & trait) != 0; }
};

struct cGameScreenTable {
  const cGameScreen* const* rows;
  int32_t count;

  // The row of a state, or null when the state has no screen here.
  const cGameScreen* find(int32_t state) const;
};

// The row of a state in either table (front end first), or null.
const cGameScreen* findScreen(const cGameScreenTable* frontEnd, const cGameScreenTable* inGame, int32_t state);

extern const cGameScreenTable k_frontEndScreens;
extern const cGameScreenTable k_inGameScreens;
extern const cGameScreenTable k_matchScreens;

// The row of a state wherever it runs (the game's tables, then the match
// table), or the row of no state, which has no steps and no traits.
const cGameScreen& screenOf(const cGame& game, int32_t state);
const cGameScreen& currentScreen(const cGame& game);
// The row that runs a state in the front end, or null; the start-up's own
// rows come first.
const cGameScreen* frontEndScreen(const cGame& game, int32_t state);
// A screen run over the match: the in-game table's row, else a front-end
// screen that opens over a match; null when there is none.
const cGameScreen* screenOverMatch(const cGame& game, int32_t state);
// The row that runs a state in game: a screen over the match, else the
// match's own; null when there is none.
const cGameScreen* matchScreen(const cGame& game, int32_t state);

// The row of no state (the bare match of the in-game table), and the
// machine's own rows of the first frame (0) and the start-up loading (5)
// (Loading.cpp). Every other row is declared with the tables
// (cGameScreens.cpp) and defined in its screen's file.
extern const cGameScreen k_screenNone, k_screenStart, k_screenLoadInit;
