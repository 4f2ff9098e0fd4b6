// The command cores: creation, destruction and change with their events, counting, queries through
// the lists and through the collision tree, place tests and movement.
#include "room/RoomTestFixture.h"

#include "room/Room_Command.h"

namespace {

using roomtest::RoomFixture;

class Commands : public RoomFixture {};

TEST_F(Commands, CreationRunsTheCreateEventAndAMissingObjectIsReported) {
  const int32_t o = BoxObject();
  AddEvent(o, EVENT_CREATE, 0, 1);
  CInstance* i = Command_InstanceCreate(o, 3, 4);
  ASSERT_NE(i, nullptr);
  EXPECT_TRUE(i->i_created);
  ASSERT_EQ(objtest::Runs().size(), 1u);
  EXPECT_EQ(objtest::Runs()[0].self, i->i_id);
  EXPECT_EQ(Command_InstanceCreateDepth(o, 0, 0, -50)->i_depth, -50.0f);

  EXPECT_EQ(Command_InstanceCreate(9999, 0, 0), nullptr);
  ASSERT_FALSE(capture.reports.empty());
  EXPECT_NE(capture.reports.back().find("Creating instance for non-existing object: 9999"), std::string::npos);
  EXPECT_EQ(Command_InstanceCreateLayer(o, 0, 0, 3), nullptr);
  EXPECT_NE(ConsoleText().find("Specified layer does not exist"), std::string::npos);
}

TEST_F(Commands, DestroyingTwiceRunsTheDestroyEventOnceAndCountsOnce) {
  const int32_t o = BoxObject();
  AddEvent(o, EVENT_DESTROY, 0, 2);
  CInstance* i = Make(o);
  Command_InstanceDestroy(i);
  Command_InstanceDestroy(i);
  EXPECT_EQ(objtest::Runs().size(), 1u);
  EXPECT_EQ(Room_DestroyedCount, 1);
  EXPECT_TRUE(i->i_marked);
  EXPECT_EQ(Command_InstanceNumber(o), 0);
  EXPECT_EQ(Command_InstanceNumber(TARGET_ALL), 0);
  EXPECT_EQ(Command_InstanceNumber(i->i_id), 0);
}

TEST_F(Commands, ChangingAnInstanceCountsItForItsNewObjectAtOnce) {
  const int32_t from = BoxObject(), to = BoxObject();
  AddEvent(from, EVENT_DESTROY, 0, 1);
  AddEvent(to, EVENT_CREATE, 0, 2);
  CInstance* i = Make(from);
  Command_InstanceChange(i, to, true);
  EXPECT_EQ(Command_InstanceNumber(to), 1);
  ASSERT_EQ(objtest::Runs().size(), 2u);
  EXPECT_EQ(objtest::Runs()[0].handler, 1);
  EXPECT_EQ(objtest::Runs()[1].handler, 2);
  Command_InstanceChange(i, 4242, false);
  EXPECT_NE(capture.reports.back().find("Asking to change into non-existing object: 4242"), std::string::npos);
  Error_SetCapture(&capture);  // the first error ended the game; start a new report
  Command_SetSprite(i, 77);
  EXPECT_NE(capture.reports.back().find("Setting instance to non-existing sprite: 77"), std::string::npos);
}

TEST_F(Commands, NearestAndFurthestTakeTheFirstOnATie) {
  const int32_t o = BoxObject();
  CInstance* a = Make(o, 10, 0);
  CInstance* b = Make(o, -10, 0);
  CInstance* c = Make(o, 30, 0);
  EXPECT_EQ(Command_InstanceNearest(0, 0, o), a);
  EXPECT_EQ(Command_InstanceFurthest(0, 0, TARGET_ALL), c);
  EXPECT_EQ(Command_InstanceNearest(0, 0, b->i_id), nullptr);
  EXPECT_EQ(Command_InstanceNearest(0, 0, 4242), nullptr);
}

// The queries answer the same through the lists and through the tree, and "not me" holds on both.
TEST_F(Commands, QueriesFindTheSameInstancesWithTheTreeOnAndOff) {
  for (bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    g_GameOptions.collisionTree = tree;
    const int32_t o = BoxObject();
    std::vector<CInstance*> made;
    for (int32_t k = 0; k < 40; ++k) made.push_back(Make(o, float(k % 8) * 40, float(k / 8) * 40));
    CInstance* self = made[9];  // at (40, 40)
    if (tree)
      EXPECT_EQ(Command_CollisionQueryMode(o), 1);
    else
      EXPECT_EQ(Command_CollisionQueryMode(o), 2);
    EXPECT_EQ(Command_CollisionQueryMode(TARGET_ALL), 2);

    for (int32_t target : {int32_t(TARGET_ALL), o}) {
      SCOPED_TRACE(target);
      EXPECT_EQ(Command_CollisionRectangle(self, 45, 45, 50, 50, target, true, false), self);
      EXPECT_EQ(Command_CollisionRectangle(self, 45, 45, 50, 50, target, true, true), nullptr);
      EXPECT_EQ(Command_CollisionRectangle(self, 45, 45, 85, 50, target, true, true), made[10]);
      EXPECT_EQ(Command_CollisionLine(self, 20, 47, 60, 47, target, true, true), nullptr);
      CInstance* hit = Command_CollisionLine(self, 20, 47, 100, 47, target, true, true);
      EXPECT_EQ(hit, made[10]);
      EXPECT_EQ(Command_CollisionPoint(self, 90, 90, target, true, false), made[18]);
      EXPECT_EQ(Command_InstancePlace(self, 70, 40, target), made[10]);
      EXPECT_EQ(Command_InstancePlace(self, 20, 20, target), nullptr);  // between four instances
      EXPECT_TRUE(Command_PlaceMeeting(self, target, 66, 40));
      EXPECT_FALSE(Command_PlaceMeeting(self, target, 50, 40));
      EXPECT_EQ(self->i_x, 40.0f);  // the place test leaves it where it was
      EXPECT_TRUE(Command_PositionOccupied(81, 1, target));
      EXPECT_FALSE(Command_PositionOccupied(20, 20, target));
    }
    EXPECT_EQ(Command_CollisionRectangle(self, 0, 0, 1000, 1000, 4242, false, false), nullptr);
    EXPECT_FALSE(Command_PlaceEmpty(self, 70, 40));
    EXPECT_TRUE(Command_PlaceEmpty(self, 20, 20));
    EXPECT_TRUE(Command_PlaceFree(self, 70, 40));  // nothing is solid
    made[10]->i_solid = true;
    EXPECT_FALSE(Command_PlaceFree(self, 70, 40));
    for (CInstance* i : made) Command_InstanceDestroy(i);
    room.RemoveMarked();
  }
}

TEST_F(Commands, SnappingRoundsHalvesToEven) {
  CInstance* i = Make(BoxObject(), 23.5f, 8);
  Command_MoveSnap(i, 16, 16);
  EXPECT_EQ(i->i_x, 16.0f);
  EXPECT_EQ(i->i_y, 0.0f);
  i->SetPosition(24, 8);
  Command_MoveSnap(i, 16, 16);
  EXPECT_EQ(i->i_x, 32.0f);
  EXPECT_EQ(i->i_y, 0.0f);
}

TEST_F(Commands, ContactMovesStopBeforeSolidInstances) {
  const int32_t o = BoxObject();
  CInstance* mover = Make(o, 0, 0);
  CInstance* wall = Make(o, 100, 0);
  wall->i_solid = true;
  Command_MoveContact(mover, 0, 0, false);  // maximum 0: up to 1000 steps
  EXPECT_EQ(mover->i_x, 84.0f);
  Command_MoveContact(mover, 0, 0, false);
  EXPECT_EQ(mover->i_x, 84.0f);
  mover->SetPosition(96, 0);
  Command_MoveOutside(mover, 180, 50, false);
  EXPECT_EQ(mover->i_x, 84.0f);
  Command_MoveContact(mover, 180, 10, false);
  EXPECT_EQ(mover->i_x, 74.0f);
}

// Far from the origin a step of one pixel no longer changes a coordinate in single precision: a
// contact move of two billion steps ends there, where every further step would leave the instance
// where it is, instead of stepping on in place.
TEST_F(Commands, AContactMoveEndsWhereAStepNoLongerMoves) {
  const int32_t o = BoxObject();
  CInstance* mover = Make(o, 16777200, 0);
  Command_MoveContact(mover, 0, 2e9f, false);
  EXPECT_EQ(mover->i_x, 16777216.0f);  // 2^24: the next pixel rounds back to it
  EXPECT_EQ(mover->i_y, 0.0f);
  // Out of a solid instance the same way: the outside is never reached, the move ends in place.
  CInstance* wall = Make(o, 16777216, 0);
  wall->i_solid = true;
  Command_MoveOutside(mover, 0, 2e9f, false);
  EXPECT_EQ(mover->i_x, 16777216.0f);
}

// A contact move takes at most kMaxContactSteps steps, whatever the maximum distance asked for: two
// billion steps through an empty room would take the program seconds.
TEST_F(Commands, AContactMoveTakesAtMostItsLongestRun) {
  const int32_t o = BoxObject();
  CInstance* mover = Make(o, 0, 0);
  Command_MoveContact(mover, 0, 2e9f, false);
  EXPECT_EQ(mover->i_x, float(kMaxContactSteps));
  // Out of a solid instance as long as the instance itself: the same bound.
  CInstance* wall = Make(o, 0, 0);
  wall->i_solid = true;
  wall->SetImageScaleX(100000);  // 1.6 million pixels wide
  mover->SetPosition(0, 0);
  Command_MoveOutside(mover, 0, 2e9f, false);
  EXPECT_EQ(mover->i_x, float(kMaxContactSteps));
}

TEST_F(Commands, SimpleBounceReversesTheBlockedAxis) {
  const int32_t o = BoxObject();
  CInstance* ball = Make(o, 0, 0);
  CInstance* floor = Make(o, 0, 20);
  floor->i_solid = true;
  ball->SetHSpeed(3);
  ball->SetVSpeed(5);
  Command_MoveBounce(ball, false, false);
  EXPECT_EQ(ball->i_hspeed, 3.0f);
  EXPECT_EQ(ball->i_vspeed, -5.0f);
}

}  // namespace
