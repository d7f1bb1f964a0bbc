// On the built data set, every front-end screen takes a touch where it draws
// a button: a tap on the middle of a drawn back button is a back key, one on
// a drawn main button a select key.
#include <gtest/gtest.h>

#include "../data/DataFixture.h"
#include "game/Korvane/cGame/InterfaceFormat.h"
#include "game/Korvane/cGame/KeyState.h"
#include "game/Korvane/cGame/cGame.h"
#include "game/Korvane/cGame/cGameDataIds.h"
#include "game/Korvane/cGame/cGameInterfaces.h"
#include "game/Korvane/cGame/cGameScreens.h"
#include "game/Korvane/cGame/cGameStateMachine.h"
#include "game/Korvane/cGame/cGameStates.h"
#include "game/Korvane/cGame/cGameStylus.h"
#include "zul/2d/MutableImage.h"

namespace {

namespace F = interfaceformat;

class TouchLands : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    if (copyDataSet("i.bar").empty()) GTEST_SKIP() << "no data set";
    game = std::make_unique<cGame>(&screen);
    game->init();
    runToFirstMenu();
    ASSERT_NE(game->getState(), k_stateMainMenuLoading);
  }

  // The key the mapping sends for a tap at a screen point, or -1.
  int tapKey(int32_t x, int32_t y) {
    game->pointerX = game->pointerY = k_noPoint;
    game->releaseX = x;
    game->releaseY = y;
    game->keys.lock(0);
    mapPointerToKeys(*game);
    game->keys.update();
    for (int k = 0; k < 32; ++k)
      if (game->keys.pressed() >> k & 1) return k;
    return -1;
  }

  MutableImage screen{240, 320, 16};
};

TEST_F(TouchLands, ButtonsTakeTheTouchesWhereTheyAreDrawn) {
  int buttons = 0;
  for (int32_t r = 0; r < k_frontEndScreens.count; ++r) {
    const cGameScreen& row = *k_frontEndScreens.rows[r];
    if (row.has(kScreenPassedThrough)) continue;  // the loadings and the versus screen: no buttons
    const int32_t state = row.state;
    SCOPED_TRACE(state);
    game->setState(state);
    for (int i = 0; i < 3 && game->getState() == state; ++i) game->update(nullptr);
    if (game->getState() != state || game->states.inGame) continue;  // a screen that moved on by itself
    game->stopCurrentElementAnimations();
    const int32_t id = game->interfaces.currentInterface;
    for (int32_t e = 0; e < getInterfaceElementCount(*game, id); ++e) {
      const int16_t* el = getInterfaceElement(*game, id, e);
      if (!el || el[F::kWordType] != F::kSprite || !el[F::kWordParams + F::kSpriteVisible]) continue;
      if (el[F::kWordParams + F::kSpriteBank] != k_slotUi) continue;
      const int32_t frame = el[F::kWordParams + F::kSpriteFrame];
      const bool back = frame == k_uiFrameBack || frame == k_uiFrameBackPressed;
      const bool main = frame == k_uiFrameButton || frame == k_uiFrameButtonPressed;
      if (!back && !main) continue;
      int32_t box[4];
      ASSERT_TRUE(getSpriteElementBox(*game, id, e, getInterfaceElementX(*game, id, e), box)) << e;
      SCOPED_TRACE(testing::Message() << "element " << e << " at " << box[0] << "," << box[1]);
      const int key = tapKey((box[0] + box[2]) / 2, (box[1] + box[3]) / 2);
      ASSERT_GE(key, 0) << "the tap sent no key";
      EXPECT_NE(KeyState::keyBit(key) & (back ? k_keyRightSoft | k_keyBack : k_keySelect), 0u) << "key " << key;
      ++buttons;
    }
  }
  EXPECT_GT(buttons, 20) << "buttons found on the screens";
}

}  // namespace
