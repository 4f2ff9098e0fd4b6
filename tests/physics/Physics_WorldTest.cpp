// The physics world's update: its library steps a frame, the write-back of bodies to their instances,
// pausing, paths of instances with bodies, gravity, and the collision events made from contacts,
// also when an event destroys a body or the world itself.
#include <cmath>

#include "PhysicsTestFixture.h"
#include "object/Object_Services.h"
#include "room/Room_PhysicsWorld.h"

namespace {

using phystest::PhysicsFixture;

class PhysicsWorld : public PhysicsFixture {
 protected:
  // Two boxes resting on a floor, each pair with collision events (box 0, floor 1): two entries a
  // frame, both naming the floor's fixture. The floor instance.
  CInstance* TwoBoxesOnAFloor() {
    MakeWorld();
    const int32_t box = BoxObject(), floor = BoxObject();
    Meet(box, floor, 0, 1);
    Body(box, 60, 100, Box(8, 8, 1));
    Body(box, 140, 100, Box(8, 8, 1));
    return Body(floor, 100, 116, Box(100, 8));
  }
  // Two boxes of one object joined by a distance joint: the joint's id.
  int32_t TwoJoinedBoxes(CInstance** a, CInstance** b) {
    MakeWorld();
    const int32_t o = BoxObject();
    *a = Body(o, 0, 0, Box(4, 4, 1));
    *b = Body(o, 50, 0, Box(4, 4, 1));
    return World()->CreateDistanceJoint(Rec(*a), Rec(*b), 0, 0, 50, 0, false);
  }
};

TEST_F(PhysicsWorld, AFrameStepsTheLibraryAtTheUpdateSpeedForOneRoomFrame) {
  struct Row {
    int32_t updateSpeed, roomSpeed, steps;
    double seconds;  // the simulated time of the frame
  };
  const Row rows[] = {
      {60, 60, 1, 1.0 / 60},
      {60, 30, 2, 1.0 / 30},
      {60, 120, 1, 1.0 / 120},
      {90, 60, 2, 1.0 / 60},
      {0, 60, 0, 0},
      {-30, 60, 0, 0},
      {1000000000, 60, kPhysicsMaxSubSteps, kPhysicsMaxSubSteps * 1e-9},  // capped, not 10^9 steps a frame
  };
  const int32_t o = BoxObject();
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.updateSpeed << " steps a second at room speed " << r.roomSpeed);
    MakeWorld(0.1f, r.updateSpeed, b2Vec2(0, 0));
    CInstance* i = Body(o, 0, 0, Box(4, 4, 1));
    Lib(i)->SetLinearVelocity(b2Vec2(10, 0));  // 10 m/s, 100 pixels a second
    PhysicsWorldUpdate(World(), r.roomSpeed, false);
    EXPECT_EQ(World()->SubSteps(), r.steps);
    EXPECT_NEAR(Lib(i)->GetPosition().x, 10 * r.seconds, 1e-5);
    EXPECT_NEAR(i->i_x, 100 * r.seconds, 1e-3);  // written back without steps too
  }
}

TEST_F(PhysicsWorld, ARoomSpeedOfZeroDoesNothingAtAll) {
  MakeWorld(0.1f, 60, b2Vec2(0, 10));
  CInstance* i = Body(BoxObject(), 0, 0, Box(4, 4, 1));
  i->i_x = 500;  // a write-back would put it back at the body
  PhysicsWorldUpdate(World(), 0, false);
  EXPECT_EQ(Lib(i)->GetPosition().y, 0.0f);
  EXPECT_EQ(i->i_x, 500.0f);
}

TEST_F(PhysicsWorld, TheWriteBackTurnsTheBindOffsetWithTheBody) {
  MakeWorld(0.1f, 60, b2Vec2(0, 0));
  const int32_t o = BoxObject();
  // Bound at image angle 90 with offset (10, 0): the body lies at ((100 - 0), (50 + 10)) x 0.1.
  CInstance* a = Make(o, 100, 50);
  a->SetImageAngle(90);
  ASSERT_EQ(World()->BindFixture(Box(4, 4), a, 10, 0), 0);
  EXPECT_NEAR(Lib(a)->GetPosition().x, 10.0f, 1e-5);
  EXPECT_NEAR(Lib(a)->GetPosition().y, 6.0f, 1e-5);
  EXPECT_NEAR(Lib(a)->GetAngle(), -b2_pi / 2, 1e-6);
  Frames(1);
  EXPECT_NEAR(a->i_x, 100.0f, 1e-4);
  EXPECT_NEAR(a->i_y, 50.0f, 1e-4);
  EXPECT_NEAR(a->i_imageangle, 90.0f, 1e-4);

  struct Row {
    float turn;  // library radians
    float x, y, imageAngle;
  };
  const Row rows[] = {{b2_pi / 2, 180, 120, -90}, {-b2_pi / 2, 180, 80, 90}, {b2_pi, 160, 100, -180}};
  for (const Row& r : rows) {
    CInstance* b = Make(o, 200, 100);
    ASSERT_EQ(World()->BindFixture(Box(4, 4), b, 20, 0), 0);
    Lib(b)->SetTransform(Lib(b)->GetPosition(), r.turn);
    Frames(1);
    EXPECT_NEAR(b->i_x, r.x, 1e-3) << r.turn;
    EXPECT_NEAR(b->i_y, r.y, 1e-3) << r.turn;
    EXPECT_NEAR(b->i_imageangle, r.imageAngle, 1e-3) << r.turn;
  }
}

TEST_F(PhysicsWorld, APausedWorldNeitherMovesNorWritesBackNorCollides) {
  MakeWorld();
  const int32_t o = BoxObject(), floor = BoxObject();
  Meet(o, floor);
  CInstance* box = Body(o, 100, 100, Box(8, 8, 1));
  Body(floor, 100, 130, Box(100, 8));
  World()->paused = true;
  box->i_x = 7;
  Frames(30);
  EXPECT_EQ(Lib(box)->GetPosition(), b2Vec2(10, 10));
  EXPECT_EQ(box->i_x, 7.0f);
  EXPECT_TRUE(objtest::Runs().empty());
  World()->paused = false;
  Frames(60);
  EXPECT_GT(Lib(box)->GetPosition().y, 10.0f);
  EXPECT_FALSE(objtest::Runs().empty());
}

// A path of 100 pixels along x from (0, 0).
float PathLength(int32_t path) { return path == 0 ? 100.0f : -1.0f; }
void PathPosition(int32_t, float t, float* x, float* y, float* speed) {
  *x = 100 * t;
  *y = 0;
  *speed = 100;
}

TEST_F(PhysicsWorld, InstancesFollowTheirPathsAlsoInAPausedWorldAndCarryStaticBodies) {
  g_PathHooks.length = PathLength;
  g_PathHooks.position = PathPosition;
  MakeWorld();
  const int32_t o = BoxObject();
  CInstance* still = Body(o, 0, 0, Box(4, 4));
  CInstance* falling = Body(o, 0, 0, Box(4, 4, 1));
  still->StartPath(0, 5, 1, 0, false, 0);
  falling->StartPath(0, 5, 1, 0, false, 0);
  World()->paused = true;
  PhysicsWorldUpdate(World(), 60, true);
  PhysicsWorldUpdate(World(), 60, true);
  EXPECT_FLOAT_EQ(still->i_x, 10.0f);
  EXPECT_FLOAT_EQ(Lib(still)->GetPosition().x, 1.0f);  // a static body is placed where its instance is
  EXPECT_FLOAT_EQ(falling->i_x, 10.0f);
  EXPECT_FLOAT_EQ(Lib(falling)->GetPosition().x, 0.0f);  // a dynamic body only follows the simulation
}

TEST_F(PhysicsWorld, GravityWakesSleepingDynamicBodiesUnlessItIsZero) {
  MakeWorld(0.1f, 60, b2Vec2(0, 0));
  CInstance* i = Body(BoxObject(), 0, 0, Box(4, 4, 1));
  Lib(i)->SetAwake(false);
  World()->SetGravity(0, 0);
  EXPECT_FALSE(Lib(i)->IsAwake());
  World()->SetGravity(0, 5);
  EXPECT_TRUE(Lib(i)->IsAwake());
}

TEST_F(PhysicsWorld, AScaleThatIsNotAboveZeroMakesNoWorld) {
  for (float scale : {0.0f, -0.1f, std::nanf("")}) {
    EXPECT_EQ(PhysicsWorld_Create(scale, 60), nullptr) << scale;
    BuiltinCall c = call("physics_world_create", {double(scale)});
    EXPECT_TRUE(c.Reported("physics_world_create: the scale must be greater than 0")) << c.Describe();
    EXPECT_EQ(room.physicsWorld, nullptr);
  }
  MakeWorld(0.1f);
  call("physics_world_create", {0.0});
  EXPECT_EQ(World()->Scale(), 0.1f);  // an existing world keeps its scale
}

TEST_F(PhysicsWorld, TouchingInstancesGetTheirCollisionEventsInPairs) {
  MakeWorld();
  const int32_t box = BoxObject(), floor = BoxObject();
  Meet(box, floor, 0, 1);
  CInstance* a = Body(box, 100, 100, Box(8, 8, 1));
  CInstance* b = Body(floor, 100, 116, Box(100, 8));
  Frames(2);
  const std::vector<objtest::Run>& runs = objtest::Runs();
  ASSERT_GE(runs.size(), 2u);
  // One pair per frame: the box's event with the floor as other, then the floor's with the box.
  EXPECT_EQ(runs.size(), 4u);
  for (size_t k = 0; k + 1 < runs.size(); k += 2) {
    const bool boxFirst = runs[k].self == a->i_id;
    const CInstance* first = boxFirst ? a : b;
    const CInstance* second = boxFirst ? b : a;
    EXPECT_EQ(runs[k].self, first->i_id);
    EXPECT_EQ(runs[k].other, second->i_id);
    EXPECT_EQ(runs[k].eventNumber, second->i_objindex);
    EXPECT_EQ(runs[k + 1].self, second->i_id);
    EXPECT_EQ(runs[k + 1].other, first->i_id);
    EXPECT_EQ(runs[k + 1].eventNumber, first->i_objindex);
  }
}

// A collision event that frees the body of the instance it met (as an object change does): the
// other entries that name that body's fixtures are passed over, and nothing reads the freed fixture.
TEST_F(PhysicsWorld, ACollisionEventThatFreesABodyClearsItsFixturesFromTheWaitingEntries) {
  CInstance* ground = TwoBoxesOnAFloor();
  objtest::HandlerBody() = [](int handler, CInstance* self, CInstance* other) {
    CInstance* floorInstance = handler == 0 ? other : self;
    if (floorInstance->m_physicsBody) Physics_FreeInstanceBody(floorInstance);
  };
  Frames(1);
  EXPECT_EQ(ground->m_physicsBody, nullptr);
  // The first pair's events ran; the second box's entry lost its floor fixture and made none.
  EXPECT_EQ(objtest::Runs().size(), 1u);
}

// The world of the current room is destroyed by a collision event (its room record goes): the
// remaining entries are dropped and the world goes once its events are done.
TEST_F(PhysicsWorld, AWorldDestroyedByItsOwnCollisionEventGoesAfterTheEvent) {
  TwoBoxesOnAFloor();
  static CRoom* s_room;
  s_room = &room;
  objtest::HandlerBody() = [](int, CInstance*, CInstance*) {
    if (!s_room->physicsWorld) return;
    RoomPhysics_Destroy(s_room->physicsWorld);
    s_room->physicsWorld = nullptr;
  };
  PhysicsWorldUpdate(World(), 60, false);
  EXPECT_EQ(room.physicsWorld, nullptr);
  EXPECT_EQ(objtest::Runs().size(), 1u);
  for (CInstance* i = room.active.first; i; i = i->m_next) EXPECT_EQ(i->m_physicsBody, nullptr);
}

// A world that is not the current room's goes (a room record is freed while another room runs): the
// bodies and joints it leaves behind are retired, not left pointing into it.
TEST_F(PhysicsWorld, AWorldThatIsNotCurrentRetiresItsBodiesAndJointsWhenItGoes) {
  CInstance *a, *b;
  const int32_t joint = TwoJoinedBoxes(&a, &b);
  ASSERT_GT(joint, 0);
  void* world = room.physicsWorld;
  room.physicsWorld = nullptr;  // another room is current now
  PhysicsWorld_Destroy(world);
  EXPECT_EQ(a->m_physicsBody, nullptr);
  EXPECT_EQ(b->m_physicsBody, nullptr);
  EXPECT_EQ(PhysicsJoint_Find(joint), nullptr);
  BuiltinCall c = call("physics_joint_get_value", {joint, 0});
  EXPECT_TRUE(c.Reported("A joint does not exist"));
}

// The first step of a world's destruction works alone: every instance body of the world goes, its
// library body and the joints on it with it, and the world stays usable.
TEST_F(PhysicsWorld, DestroyingTheInstanceBodiesAloneLeavesTheWorldWithoutThem) {
  CInstance *a, *b;
  const int32_t joint = TwoJoinedBoxes(&a, &b);
  ASSERT_GT(joint, 0);
  ASSERT_EQ(World()->World()->GetBodyCount(), 2);
  World()->DestroyInstanceBodies();
  EXPECT_EQ(a->m_physicsBody, nullptr);
  EXPECT_EQ(b->m_physicsBody, nullptr);
  EXPECT_EQ(World()->World()->GetBodyCount(), 0);
  EXPECT_EQ(World()->World()->GetJointCount(), 0);
  EXPECT_EQ(PhysicsJoint_Find(joint), nullptr);
  PhysicsWorldUpdate(World(), 60, false);
  EXPECT_EQ(World()->BindFixture(Box(4, 4, 1), a, 0, 0), 0);
  EXPECT_EQ(World()->World()->GetBodyCount(), 1);
}

// An instance carried into a room whose world is another: its old body is freed in its own world.
TEST_F(PhysicsWorld, RebindingAnInstanceInAnotherWorldFreesItsOldBody) {
  MakeWorld();
  CInstance* i = Body(BoxObject(), 0, 0, Box(4, 4, 1));
  CPhysicsWorld* first = World();
  b2World* library = first->World();
  room.physicsWorld = nullptr;
  MakeWorld();
  EXPECT_EQ(World()->BindFixture(Box(4, 4, 1), i, 0, 0), 0);
  EXPECT_EQ(library->GetBodyCount(), 0);
  EXPECT_EQ(Rec(i)->World(), World());
  PhysicsWorld_Destroy(first);
}

}  // namespace
