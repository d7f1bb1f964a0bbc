/*
 * Builds a game on a copied data set and runs it through the front end and the match loading into
 * an eight-ball quick match with a fixed rack. It then paints the table scene into the 240 x 320,
 * 16-bit screen and compares that screen pixel for pixel with a stored picture. SetUp must finish
 * before paintScene, and paintScene must run before compareWithReference, which reads whatever the
 * screen holds. The game and the screen are the state all three share.
 */
#include "tests/game/shot/SceneFixture.h"
#include "tests/game/WorldSetUp.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/TableLayout.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameCareer.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameEngine.h"
#include "game/Korvane/cGame/cGameFrontEnd.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameLoading.h"
#include "game/Korvane/cGame/cGamePool.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameTable.h"
#include "game/Korvane/cGamePlay/MatchSetup.h"
#include "game/Korvane/cGamePlay/RuleState.h"
#include "tests/game/CareerSetUp.h"
#include "wince/layer.h"
#include "zul/2d/Graphics.h"
#include "zul/3d/Angles.h"

namespace shottest {

void SceneTest::SetUp() {
  DataTest::SetUp();
  dataDir = copyDataSet("ig.bar");
  // An empty path from copyDataSet skips each test of the fixture instead of failing it.
  if (dataDir.empty()) GTEST_SKIP() << "no data set";
  game = std::make_unique<cGame>(&screen);
  game->init();
  runToFirstMenu();
  game->match.gameType = k_gameTypeQuickMatch;
  game->match.chosenCharacter[0] = 2;
  game->match.chosenCharacter[1] = 7;
  game->match.tableIndex = 0;
  for (int32_t& level : careerSetUp(*game).equippedLevel) level = 2;
  enterGameLoading(*game);
  game->enterNow();  // the loading's set-up and first step
  // The loading is stepped 40 more times after enterNow. The cue ball bank then being loaded is
  // the check that the match is ready, and the assert ends the test before any paint if it is not.
  for (int i = 1; i < 41; ++i) updateGameLoading(*game);
  ASSERT_NE(game->loading.matchBanks[k_matchBankCueBall], nullptr);
  // A fixed rack: the table's layout without the jitter.
  game->match.ruleSet = k_ruleSetEightBall;
  game->states.inGame = 1;
  // A fixed seed makes whatever the engine draws at random repeat from run to run, so the
  // reference pictures can stay equal.
  game->engine.random->setSeed(1234);
  game->rules.normalPlay = 1;
  game->match.currentPlayer = 0;
  game->table.panelX = 67;
  game->table.hudOffset = 0;
  PhysicsWorld& w = worldSetUp(*game);
  w.setOriginX(67);
  w.originY = 0;
  initRack(*game);
  w.placeBalls(game->tableLayout.groups[TableLayout::kEightBallRack]);
  w.settleRack();
  setBallRollFrames(*game);
  selectInterface(*game, k_interfaceHud);
  // Each HUD portrait takes sprite 13 plus that player's chosen character, 2 and 7, set above.
  setInterfaceElementSprite(*game, k_interfaceHud, k_elPortrait0, 13 + 2);
  setInterfaceElementSprite(*game, k_interfaceHud, k_elPortrait0 + 1, 13 + 7);
  game->table.panelRedraw = 1;
  // Each ball is updated once against the world after the rack settles, so the painters read state
  // that matches the placed positions.
  for (PhysicalObject* b = w.ballList; b; b = b->next) b->update(w);
}

void SceneTest::TearDown() {
  game.reset();
  DataTest::TearDown();
}

void SceneTest::paintScene(bool gauge, bool cue, bool guide, bool spin, bool hand) {
  Graphics* gr = g();
  selectInterface(*game, k_interfaceHud);
  paintPlayerPanels(*game, gr);
  game->resetClip(gr);
  // paintPowerBar takes no Graphics and draws into frontEnd.paintTarget, so the target is set
  // before it and cleared at the end of the scene.
  game->frontEnd.paintTarget = gr;
  if (gauge) paintPowerBar(*game);
  paintTableBalls(*game, gr);
  if (hand) paintBallInHandArea(*game, gr);
  if (cue && game->world.cueStick) {
    PhysicalObject* stick = game->world.cueStick;
    // The stick is updated first so that m_screenX and m_screenY are current. The frame is turned
    // by the aim's angle from atan2Degrees, which is given x before y.
    stick->update(worldSetUp(*game));
    const Vector2 aim = game->world.shot.aim;
    ASprite* bank = game->loading.matchBanks[k_matchBankCue];
    paintRotatedFrame(*game, gr, bank, k_moduleCue, stick->m_screenX, stick->m_screenY, atan2Degrees(aim.x, aim.y),
                      true);
  }
  if (guide) paintAimGuide(*game, gr);
  if (spin) paintSpinSelector(*game, gr);
  paintInGameHud(*game, gr);
  game->frontEnd.paintTarget = nullptr;
}

void SceneTest::compareWithReference(const std::string& name) {
  // The frame is written to the build folder before anything else, so it can be looked at even
  // when the comparison fails.
  const std::string out = std::string(KV_BINARY_DIR) + "/" + name;
  ASSERT_TRUE(wince::writePng(out, pixels(), 240, 320));
  const std::string ref = std::string(KV_SOURCE_DIR) + "/tests/game/shot/" + name;
  // Any value of KV_WRITE_REFERENCE, not only 1, replaces the reference with this frame and skips
  // the comparison.
  if (std::getenv("KV_WRITE_REFERENCE")) {
    ASSERT_TRUE(wince::writePng(ref, pixels(), 240, 320));
    return;
  }
  std::vector<uint16_t> want;
  int w = 0, h = 0;
  ASSERT_TRUE(wince::readPng(ref, want, w, h)) << ref;
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 320);
  int differ = 0;
  for (int i = 0; i < 240 * 320; ++i) differ += want[static_cast<size_t>(i)] != pixels()[i];
  EXPECT_EQ(differ, 0) << "see " << out;
}

}  // namespace shottest
