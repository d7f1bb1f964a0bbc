/*
 * Builds screen tables whose rows log every step and paint into one process-wide log, and a
 * fixture that runs a fresh game object on them. Each recording row copies the game's own row for
 * its state, looked up in the front-end and in-game tables and then the match table, so the row's
 * traits are kept. Its steps and paint are swapped for loggers, and an update can also run a
 * per-test action. The two tables are built once as function statics and outlive every test. SetUp
 * clears the shared log and action and installs the tables before init, and settle drains the
 * frames that follow a state change.
 */
#include "tests/game/cGame/GameFixture.h"

#include <initializer_list>

#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"

// A function-local static, so the log exists on first use from any test or screen callback.
// Entries survive from one test to the next until something clears them.
std::vector<ScreenCall>& screenLog() {
  static std::vector<ScreenCall> log;
  return log;
}

// Returns a reference to the static pointer, so a test can assign to the call itself, as in
// screenAction() = lambda. Only a captureless lambda converts to this pointer type.
void (*&screenAction())(cGame&) {
  static void (*action)(cGame&) = nullptr;
  return action;
}

namespace {

// Enter, update and leave all route here, so each logs as 'u'. The action runs after the entry is
// logged, so any state change it makes appears in the log after this call.
void recordFrontUpdate(cGame& g) {
  screenLog().push_back({'u', false, g.getState(), g.states.subState});
  if (screenAction()) screenAction()(g);
}
void recordFrontPaint(cGame& g, Graphics*) { screenLog().push_back({'p', false, g.getState(), g.states.subState}); }
void recordGameUpdate(cGame& g) {
  screenLog().push_back({'u', true, g.getState(), g.states.subState});
  if (screenAction()) screenAction()(g);
}
void recordGamePaint(cGame& g, Graphics*) { screenLog().push_back({'p', true, g.getState(), g.states.subState}); }

// A table whose rows record their calls; the rows live as long as the table.
struct RecordingTable {
  // entries is filled in full before rows takes their addresses, because a later push could
  // reallocate entries and leave rows dangling. table points into rows, so a copy of this struct
  // would point into the original's storage.
  RecordingTable(std::initializer_list<int32_t> states, bool inGame) {
    for (int32_t s : states) entries.push_back(recordingRow(s, inGame));
    for (const cGameScreen& e : entries) rows.push_back(&e);
    table = {rows.data(), static_cast<int32_t>(rows.size())};
  }
  std::vector<cGameScreen> entries;
  std::vector<const cGameScreen*> rows;
  cGameScreenTable table{};
};

}  // namespace

cGameScreen recordingRow(int32_t state, bool inGame) {
  const cGameScreen* own = findScreen(&k_frontEndScreens, &k_inGameScreens, state);
  if (!own) own = k_matchScreens.find(state);
  // A state found in no table gets a row that holds only its number, with its other two fields
  // null.
  cGameScreen row = own ? *own : cGameScreen{state, nullptr, nullptr};
  row.update = row.enter = row.leave = inGame ? recordGameUpdate : recordFrontUpdate;
  row.paint = inGame ? recordGamePaint : recordFrontPaint;
  // With mapTouch null, the copied row turns no touches into keys.
  row.mapTouch = nullptr;
  return row;
}

const cGameScreenTable* recordingFrontEnd() {
  // Built on the first call and kept for the process. The pointer handed to each test's game
  // therefore stays valid after that game is destroyed.
  static const RecordingTable t(
      {k_stateLogo, k_stateMainMenuLoading, k_stateMainMenu, k_stateQuestion, k_stateRulesChoice, k_stateVersus,
       k_stateGameLoading, k_stateFirstRunQuestion, k_stateTournamentFieldConfirm},
      false);
  return &t.table;
}

const cGameScreenTable* recordingInGame() {
  static const RecordingTable t(
      {k_stateQuestion, k_stateOptions, k_stateInGameQuestion, k_stateQuestionMenu, k_stateContinue, k_stateMatchInit,
       k_stateAim, k_stateShotPower, k_stateSpinSelector, k_stateMessageBox, k_stateCoinToss, k_stateBreakChoice},
      true);
  return &t.table;
}

GameTest::GameTest() = default;
GameTest::~GameTest() = default;

void GameTest::SetUp() {
  // The log and the action are static, so they are reset here or the previous test's entries and
  // callback would leak into this one.
  screenLog().clear();
  screenAction() = nullptr;
  game.reset(new cGame(nullptr));
  game->setScreenTables(recordingFrontEnd(), recordingInGame());
  game->init();
}

void GameTest::TearDown() {
  game.reset();
  screenAction() = nullptr;
}

std::vector<ScreenCall> GameTest::takeLog() {
  std::vector<ScreenCall> l = screenLog();
  screenLog().clear();
  return l;
}

// Three updates with null graphics let the wait counter left by a state change run out. The log is
// then cleared, so a test sees only the frames it runs itself.
void GameTest::settle() {
  for (int i = 0; i < 3; ++i) game->update(nullptr);
  screenLog().clear();
}
