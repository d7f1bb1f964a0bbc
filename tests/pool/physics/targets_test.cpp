// What the game does with the world between strokes: the target list and
// the aim at the next target, a frame of the balls, the cue ball back in
// play.
#include "TableFixture.h"

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PhysicsWorld.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"

using pooltest::q;

namespace {

class Targets : public pooltest::TableWorld {
 protected:
  void SetUp() override {
    TableWorld::SetUp();
    clearBalls();
    put(0, 84.5, -240);
    put(1, 40, -100);   // up the table to the left
    put(2, 130, -100);  // and to the right
    put(3, 84.5, -60);  // straight up
    put(4, 84.5, -300);
    world().balls[4]->pocketed = 1;  // in a pocket: no target
  }
  ShotRecord& shot() { return world().shot; }
  // The aim points from the cue ball at ball n.
  bool aimsAt(int n) {
    Vector2 d;
    world().balls[n]->position.subtract(d, world().cueBall->position);
    return d.x == shot().aim.x && d.y == shot().aim.y;
  }
};

TEST_F(Targets, TheMaskedBallsOnTheTableByAngle) {
  world().buildTargetList(1u << 1 | 1u << 2 | 1u << 4);  // 3 is not the player's, 4 is pocketed
  ASSERT_EQ(shot().targetCount, 2);
  EXPECT_EQ(shot().chosenTarget, -1);
  EXPECT_LT(shot().targets[0].angle, shot().targets[1].angle);
  EXPECT_EQ(shot().targets[0].ball + shot().targets[1].ball, 3);

  // Stepping on aims at each in turn and wraps round, both ways.
  shot().clearAimChanged();
  ASSERT_TRUE(world().aimAtNextTarget(1));
  const int first = shot().targets[shot().chosenTarget].ball;
  EXPECT_TRUE(aimsAt(first));
  EXPECT_EQ(shot().aimChanged, 1);
  ASSERT_TRUE(world().aimAtNextTarget(1));
  EXPECT_TRUE(aimsAt(3 - first));
  ASSERT_TRUE(world().aimAtNextTarget(1));
  EXPECT_TRUE(aimsAt(first));
  ASSERT_TRUE(world().aimAtNextTarget(-1));
  EXPECT_TRUE(aimsAt(3 - first));

  world().buildTargetList(0);
  EXPECT_EQ(shot().targetCount, 0);
  EXPECT_FALSE(world().aimAtNextTarget(1)) << "no target: the aim stays";
}

TEST_F(Targets, ABallOffTheTableIsPocketedAndTheCueBallComesBack) {
  put(5, 84.5, 40);  // beyond the top rail
  world().runBallFrame(50);
  EXPECT_EQ(world().balls[5]->offTable, 1);
  EXPECT_EQ(world().balls[5]->pocketed, 1);
  EXPECT_EQ(world().balls[1]->pocketed, 0);

  PhysicalObject* cue = world().cueBall;
  cue->pocketed = cue->hidden = cue->offTable = 1;
  cue->speed = q(3);
  world().returnCueBallToPlay();
  EXPECT_EQ(cue->pocketed + cue->hidden + cue->offTable, 0);
  EXPECT_EQ(cue->speed, 0);
  EXPECT_EQ(cue->frame, PhysicalObject::kRestFrame);
}

}  // namespace
