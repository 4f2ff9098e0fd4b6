// Joints: ids, the creators' errors, the value codes per joint kind, gears, and removal when a joint
// or a body a gear depends on goes.
#include <cmath>

#include "PhysicsTestFixture.h"

namespace {

using phystest::PhysicsFixture;

// Three bodies stand in a row for the tests to join: ground at x 0, a at 100 and b at 200 pixels,
// which at 0.1 metres a pixel is 10 metres from one to the next. Joints are made through the
// builtins, which return an id, and that id is then used to read, write or delete the joint.
// PhysicsJoint_Find shows whether the id still stands for a joint, and the library's own joint
// count shows what is left in the world.
class Joints : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    MakeWorld(0.1f);
    object = BoxObject();
    // The ground gets no density and stays static, while a and b have density 1 and can move. The
    // gear tests rely on this difference.
    ground = Body(object, 0, 0, Box(10, 10));
    a = Body(object, 100, 0, Box(10, 10, 1));
    b = Body(object, 200, 0, Box(10, 10, 1));
  }
  double Get(double joint, int32_t code) { return call("physics_joint_get_value", {joint, code}).Real(); }
  void Set(double joint, int32_t code, double value) { call("physics_joint_set_value", {joint, code, value}); }
  // The anchor is always (100, 0) and the limits are in degrees. The limit is switched on, the
  // maximum torque is 10 and the motor speed 2, which the value codes read back.
  double Revolute(CInstance* x, CInstance* y, double lower = -45, double upper = 45) {
    return call("physics_joint_revolute_create", {x->i_id, y->i_id, 100, 0, lower, upper, 1, 10, 2, 0, 0}).Real();
  }

  int32_t object = 0;
  CInstance *ground = nullptr, *a = nullptr, *b = nullptr;
};

TEST_F(Joints, IdsCountUpAndAreNeverReused) {
  const double first = call("physics_joint_distance_create", {a->i_id, b->i_id, 100, 0, 200, 0, 0}).Real();
  // Ids of real joints are above 0, which keeps them apart from the -1 of a failed creation.
  ASSERT_GT(first, 0);
  call("physics_joint_delete", {first});
  EXPECT_EQ(PhysicsJoint_Find(int32_t(first)), nullptr);
  EXPECT_EQ(call("physics_joint_distance_create", {a->i_id, b->i_id, 100, 0, 200, 0, 0}).Real(), first + 1);
  EXPECT_TRUE(call("physics_joint_delete", {999}).Quiet());
}

TEST_F(Joints, CreatorsReportTheirErrorsInOrder) {
  // Here -1 means the calling instance, which is a, so the one that cannot be found is 5.
  BuiltinCall missing = call("physics_joint_distance_create", {-1, 5, 0, 0, 0, 0, 0}, a);
  EXPECT_EQ(missing.Real(), -1);
  EXPECT_TRUE(missing.Reported("Unable to find instance: 5"));
  // Make gives an instance without a body, where Body would bind a fixture to it.
  CInstance* bodiless = Make(object, 0, 0);
  BuiltinCall rope = call("physics_joint_rope_create", {a->i_id, bodiless->i_id, 0, 0, 0, 0, 10, 0});
  EXPECT_TRUE(
      rope.Reported("physics_rope_distance_create: An instance does not have an associated physics representation"));
  // The same instance twice: the library cannot join a body to itself.
  Physics_InstallErrorHandler();
  BuiltinCall self = call("physics_joint_distance_create", {a->i_id, a->i_id, 0, 0, 10, 0, 0});
  EXPECT_EQ(self.Real(), -1);
  EXPECT_TRUE(self.Reported("def->bodyA != def->bodyB "));
  // Friction limits below zero are the library's assertion too.
  BuiltinCall friction = call("physics_joint_friction_create", {a->i_id, b->i_id, 150, 0, -1, 1, 0});
  EXPECT_EQ(friction.Real(), -1);
  // The report is the text of the failed condition: the force is -1, while the torque of 1 would
  // pass.
  EXPECT_TRUE(friction.Reported("b2IsValid(force) && force >= 0.0f "));
}

TEST_F(Joints, ValueCodesReadAndWriteWhatEachKindHas) {
  const double revolute = Revolute(a, b);
  const double distance = call("physics_joint_distance_create", {a->i_id, b->i_id, 100, 0, 200, 0, 0}).Real();
  const double prismatic =
      call("physics_joint_prismatic_create", {ground->i_id, a->i_id, 100, 0, 1, 0, -50, 50, 1, 5, 1, 0, 0}).Real();
  const double rope = call("physics_joint_rope_create", {a->i_id, b->i_id, 100, 0, 200, 0, 150, 0}).Real();
  const double friction = call("physics_joint_friction_create", {a->i_id, b->i_id, 150, 0, 3, 4, 0}).Real();
  // The reference angle is given as 30 degrees but reads back negated and in radians, about
  // -0.524.
  const double weld = call("physics_joint_weld_create", {a->i_id, b->i_id, 150, 0, 30, 2, 0.5, 0}).Real();
  const double wheel =
      call("physics_joint_wheel_create", {ground->i_id, b->i_id, 200, 0, 0, 1, 1, 7, 3, 4, 0.7, 0}).Real();
  struct Row {
    const char* what;
    double joint;
    int32_t code;
    double value;
  };
  // A code that the kind of joint does not have reads as 0, so a 0 alone does not tell a missing
  // value from a real one. Lengths come back in pixels: the anchors at 100 and 200 give 100.
  const Row reads[] = {
      {"revolute anchor x in pixels", revolute, 0, 100},
      {"revolute angle of a new joint", revolute, 8, 0},
      {"revolute lower limit in degrees", revolute, 19, -45},
      {"revolute upper limit in degrees", revolute, 20, 45},
      {"revolute limit switch", revolute, 21, 1},
      {"revolute motor speed", revolute, 7, 2},
      {"revolute maximum torque", revolute, 10, 10},
      {"revolute has no translation", revolute, 11, 0},
      {"distance length in pixels", distance, 15, 100},
      {"distance has no motor speed", distance, 7, 0},
      {"prismatic maximum force", prismatic, 14, 5},
      {"prismatic translation of a new joint", prismatic, 11, 0},
      {"rope maximum length in pixels", rope, 22, 150},
      {"friction maximum torque", friction, 23, 4},
      {"friction maximum force", friction, 24, 3},
      {"weld reference angle in radians", weld, 8, -30 * 0.017453292},
      {"weld frequency", weld, 18, 2},
      {"weld damping ratio", weld, 17, 0.5},
      {"wheel frequency", wheel, 18, 4},
      {"wheel maximum torque", wheel, 10, 7},
      {"a code past the table", revolute, 25, 0},
  };
  // Values pass through floats, degrees and metres on the way, so they are compared with a
  // tolerance.
  for (const Row& r : reads) EXPECT_NEAR(Get(r.joint, r.code), r.value, 1e-3) << r.what;

  // Writes: limits from degrees, the switch above 0.5, lengths in metres.
  Set(revolute, 19, -10);
  // Each write is checked against the other limit as it stands, so the order matters when a range
  // moves. Here -10 is below the old 45, and then 80 is above -10.
  Set(revolute, 20, 80);
  EXPECT_NEAR(Get(revolute, 19), -10, 1e-3);
  EXPECT_NEAR(Get(revolute, 20), 80, 1e-3);
  Set(revolute, 21, 0.4);
  EXPECT_EQ(Get(revolute, 21), 0);
  Set(revolute, 21, 0.6);
  EXPECT_EQ(Get(revolute, 21), 1);
  // Reading and writing use different units: 2 metres / 0.1 = 20 pixels. Writing a value back as
  // it was read would make the joint ten times as long.
  Set(distance, 15, 2);  // metres, read back in pixels
  EXPECT_NEAR(Get(distance, 15), 20, 1e-3);
  Set(distance, 7, 5);
  // Writing a code that the joint does not have changes nothing.
  EXPECT_EQ(Get(distance, 7), 0);
  Set(rope, 22, 3);
  EXPECT_NEAR(Get(rope, 22), 30, 1e-3);
  Set(friction, 24, 9);
  EXPECT_EQ(Get(friction, 24), 9);
  Set(friction, 24, -1);  // refused: the library asserts on it
  EXPECT_EQ(Get(friction, 24), 9);
  // An upper limit below the lower one is refused the same way.
  Set(revolute, 20, -20);
  // The lower limit is -10 by now, so -20 is refused and the earlier 80 stays.
  EXPECT_NEAR(Get(revolute, 20), 80, 1e-3);
  call("physics_joint_enable_motor", {revolute, 1});
  // PhysicsJoint_Find gives the wrapper, and its joint member is the library's joint. The cast
  // holds because this id came from the revolute creator.
  EXPECT_TRUE(static_cast<b2RevoluteJoint*>(PhysicsJoint_Find(int32_t(revolute))->joint)->IsMotorEnabled());
  EXPECT_TRUE(call("physics_joint_get_value", {12345, 0}).Reported("A joint does not exist"));
}

TEST_F(Joints, GearsNeedTwoRevoluteOrPrismaticJoints) {
  // The ground comes first in both joints, so the second body of each is one that can move, as a
  // gear needs.
  const double r1 = Revolute(ground, a), r2 = Revolute(ground, b);
  const double d = call("physics_joint_distance_create", {a->i_id, b->i_id, 100, 0, 200, 0, 0}).Real();
  // The distance joint is tried in both places, since each of the two joints must be of a fitting
  // kind.
  EXPECT_EQ(call("physics_joint_gear_create", {a->i_id, b->i_id, r1, d, 1}).Real(), -1);
  EXPECT_EQ(call("physics_joint_gear_create", {a->i_id, b->i_id, d, r1, 1}).Real(), -1);
  EXPECT_TRUE(call("physics_joint_gear_create", {a->i_id, b->i_id, r1, 999, 1}).Reported("A joint does not exist"));
  const double gear = call("physics_joint_gear_create", {a->i_id, b->i_id, r1, r2, 2}).Real();
  EXPECT_GT(gear, 0);
  // The gear drives the second body of each joint: a static one is refused.
  const double r3 = Revolute(a, ground);
  // The second body of r3 is the static ground, although the joint itself is a revolute one.
  EXPECT_EQ(call("physics_joint_gear_create", {a->i_id, b->i_id, r3, r2, 1}).Real(), -1);
}

// Deleting a joint that a gear uses takes the gear first: the gear never runs on a freed joint or
// on the body that joint held.
TEST_F(Joints, AGearGoesBeforeTheJointsItUses) {
  const double r1 = Revolute(ground, a), r2 = Revolute(ground, b);
  const double gear = call("physics_joint_gear_create", {a->i_id, b->i_id, r1, r2, 1}).Real();
  ASSERT_GT(gear, 0);
  call("physics_joint_delete", {r1});
  EXPECT_EQ(PhysicsJoint_Find(int32_t(gear)), nullptr);
  // Of the three joints only r2 is left: r1 was deleted and the gear went with it.
  EXPECT_EQ(World()->World()->GetJointCount(), 1);
  // Stepping the world makes the library solve the joints that remain, which would touch freed
  // memory if the gear were still listed.
  Frames(10);
  // A body going takes its joints and the gears over them.
  const double r3 = Revolute(ground, a);
  const double gear2 = call("physics_joint_gear_create", {a->i_id, b->i_id, r3, r2, 1}).Real();
  ASSERT_GT(gear2, 0);
  // Both r2 and r3 hang on the ground, so freeing its body takes the two of them and the gear over
  // them, leaving a count of 0.
  Physics_FreeInstanceBody(ground);
  EXPECT_EQ(PhysicsJoint_Find(int32_t(gear2)), nullptr);
  EXPECT_EQ(PhysicsJoint_Find(int32_t(r2)), nullptr);
  EXPECT_EQ(World()->World()->GetJointCount(), 0);
  Frames(10);
}

TEST_F(Joints, ADistanceJointHoldsItsBodiesApart) {
  // This test needs gravity, so it makes a new world and puts its own two bodies there, not the
  // ones from SetUp.
  MakeWorld(0.1f, 60, b2Vec2(0, 10));
  CInstance* anchor = Body(object, 100, 0, Box(5, 5));
  CInstance* bob = Body(object, 200, 0, Box(5, 5, 1));
  call("physics_joint_distance_create", {anchor->i_id, bob->i_id, 100, 0, 200, 0, 0});
  // At 60 steps a second this is 2 seconds, enough for the bob to swing well down from level with
  // the anchor.
  Frames(120);
  // The library's positions are in metres, so the 100 pixels between the anchors are 10 here,
  // while i_y below is in pixels and grows downwards.
  EXPECT_NEAR(b2Distance(Lib(anchor)->GetPosition(), Lib(bob)->GetPosition()), 10.0f, 0.1f);
  EXPECT_GT(bob->i_y, 20.0f);  // it swung down
}

}  // namespace
