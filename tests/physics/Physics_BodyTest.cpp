// Bodies of instances: the type a binding gives, later bindings, the phy_ variables' setters, forces,
// the overlap test, the material of a binding, and changes of mass the library would stop on.
#include <cmath>

#include "PhysicsTestFixture.h"

namespace {

using phystest::PhysicsFixture;

class Bodies : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    MakeWorld(0.1f, 60, b2Vec2(0, 0));
    object = BoxObject();
  }
  int32_t object = 0;
};

TEST_F(Bodies, TheFirstBindingChoosesTheBodyTypeFromTheFixture) {
  struct Row {
    float density;
    bool kinematic;
    b2BodyType type;
  };
  for (const Row& r : {Row{0, false, b2_staticBody}, Row{0, true, b2_kinematicBody}, Row{0.5f, false, b2_dynamicBody},
                       Row{1, true, b2_dynamicBody}}) {
    const int32_t f = int32_t(call("physics_fixture_create").Real());
    call("physics_fixture_set_box_shape", {f, 8, 8});
    call("physics_fixture_set_density", {f, r.density});
    if (r.kinematic) call("physics_fixture_set_kinematic", {f});
    CInstance* i = Make(object, 10, 10);
    EXPECT_EQ(call("physics_fixture_bind", {f, i->i_id}).Real(), 0);
    EXPECT_EQ(Lib(i)->GetType(), r.type) << r.density << " " << r.kinematic;
    EXPECT_EQ(Var(i, "phy_dynamic"), r.type == b2_dynamicBody ? 1 : 0);
    EXPECT_EQ(Var(i, "phy_kinematic"), r.type == b2_kinematicBody ? 1 : 0);
  }
}

TEST_F(Bodies, LaterBindingsAddFixturesAndKeepTheBody) {
  CInstance* i = Make(object, 100, 50);
  const int32_t f = int32_t(call("physics_fixture_create").Real());
  call("physics_fixture_set_circle_shape", {f, 4});
  EXPECT_EQ(call("physics_fixture_bind", {f, -1}, i).Real(), 0);
  call("physics_fixture_set_density", {f, 2});
  EXPECT_EQ(call("physics_fixture_bind_ext", {f, -1, 30, 30}, i).Real(), 1);
  EXPECT_EQ(Lib(i)->GetType(), b2_staticBody);
  EXPECT_EQ(Lib(i)->GetPosition(), b2Vec2(10, 5));
  EXPECT_EQ(Var(i, "phy_mass"), 0);  // a static body has no mass, whatever its fixtures
  // The material of each binding, and 0 (or nothing) for a binding the body does not have.
  EXPECT_EQ(call("physics_get_density", {1}, i).Real(), 2);
  EXPECT_FLOAT_EQ(call("physics_get_friction", {0}, i).Real(), 0.2f);
  EXPECT_EQ(call("physics_get_friction", {7}, i).Real(), 0);
  EXPECT_EQ(call("physics_set_restitution", {0, 0.5}, i).Real(), 0);
  EXPECT_FLOAT_EQ(call("physics_get_restitution", {0}, i).Real(), 0.5f);
  CInstance* bodiless = Make(object, 0, 0);
  BuiltinCall c = call("physics_get_friction", {0}, bodiless);
  EXPECT_EQ(c.Real(), -1);
  EXPECT_TRUE(c.Reported("The instance does not have an associated physics representation"));
  // The bindings: a table of 16 buckets by id; a fixture that is not on the body uses up an id but
  // stays out of it.
  CPhysicsBody* record = Physics_InstanceBody(i);
  EXPECT_EQ(record->Bindings().Mask(), 15);
  EXPECT_EQ(record->Bindings().Count(), 2);
  CInstance* other = Make(object, 200, 200);
  call("physics_fixture_bind", {f, other->i_id});
  EXPECT_EQ(record->AddFixture(Lib(other)->GetFixtureList()), 2);
  EXPECT_EQ(record->Bindings().Count(), 2);
  EXPECT_EQ(record->Binding(2), nullptr);
  // Removing: the binding once, then never again.
  EXPECT_EQ(call("physics_remove_fixture", {-1, 0}, i).Real(), 1);
  EXPECT_EQ(record->Bindings().Count(), 1);
  EXPECT_EQ(call("physics_remove_fixture", {-1, 0}, i).Real(), 0);
  EXPECT_EQ(call("physics_remove_fixture", {-1, 9}, i).Real(), 0);
}

TEST_F(Bodies, VelocitySettersMakeAStaticBodyKinematicOnlyForALinearVelocity) {
  CInstance* i = Body(object, 0, 0, Box(4, 4));
  SetVar(i, "phy_angular_velocity", 90);
  EXPECT_EQ(Lib(i)->GetType(), b2_staticBody);
  EXPECT_EQ(Lib(i)->GetAngularVelocity(), 0.0f);
  room.speed = 30;
  SetVar(i, "phy_speed_x", 2);  // pixels a frame: 2 x 0.1 x 30 metres a second
  EXPECT_EQ(Lib(i)->GetType(), b2_kinematicBody);
  EXPECT_FLOAT_EQ(Lib(i)->GetLinearVelocity().x, 6.0f);
  EXPECT_FLOAT_EQ(Var(i, "phy_speed_x"), 2.0f);
  SetVar(i, "phy_angular_velocity", 90);
  EXPECT_NEAR(Lib(i)->GetAngularVelocity(), b2_pi / 2, 1e-6);
  SetVar(i, "phy_rotation", 90);
  EXPECT_NEAR(Lib(i)->GetAngle(), b2_pi / 2, 1e-6);
  EXPECT_NEAR(Var(i, "phy_rotation"), 90, 1e-4);
}

TEST_F(Bodies, ForcesAndImpulsesMoveOnlyDynamicBodies) {
  CInstance* dynamic = Body(object, 0, 0, Box(5, 5, 1));
  CInstance* kinematic = Make(object, 0, 0);
  CPhysicsFixture* k = Box(5, 5);
  k->kinematic = true;
  World()->BindFixture(k, kinematic, 0, 0);
  for (CInstance* i : {dynamic, kinematic}) {
    Lib(i)->SetAwake(false);
    EXPECT_TRUE(call("physics_apply_impulse", {0, 0, 1, 0}, i).Quiet());
    EXPECT_TRUE(call("physics_apply_torque", {1}, i).Quiet());
  }
  // 1 kg: the impulse at the centre gives 1 m/s.
  EXPECT_NEAR(Lib(dynamic)->GetLinearVelocity().x, 1.0f, 1e-5);
  EXPECT_TRUE(Lib(dynamic)->IsAwake());
  EXPECT_EQ(Lib(kinematic)->GetLinearVelocity().x, 0.0f);
  EXPECT_FALSE(Lib(kinematic)->IsAwake());
  // A local impulse at the body's right edge, pointing down in the body's frame, also turns it.
  call("physics_apply_local_impulse", {5, 0, 0, 1}, dynamic);
  EXPECT_GT(Lib(dynamic)->GetAngularVelocity(), 0.0f);
  CInstance* bodiless = Make(object, 0, 0);
  EXPECT_TRUE(call("physics_apply_force", {0, 0, 1, 1}, bodiless)
                  .Reported("The instance does not have an associated physics representation"));
}

TEST_F(Bodies, TheOverlapTestPlacesTheCallersFixturesWithoutMovingThem) {
  CInstance* a = Body(object, 0, 0, Box(10, 10));
  CInstance* b = Body(object, 100, 0, Box(10, 10));
  CInstance* bodiless = Make(object, 100, 0);
  EXPECT_EQ(call("physics_test_overlap", {0, 0, 0, b->i_id}, a).Real(), 0);
  EXPECT_EQ(call("physics_test_overlap", {95, 0, 0, b->i_id}, a).Real(), 1);
  EXPECT_EQ(call("physics_test_overlap", {95, 0, 0, bodiless->i_id}, a).Real(), 0);
  EXPECT_EQ(call("physics_test_overlap", {95, 0, 0, object}, a).Real(), 1);  // every instance of the object
  EXPECT_EQ(Lib(a)->GetPosition(), b2Vec2(0, 0));
  BuiltinCall missing = call("physics_test_overlap", {0, 0, 0, 123456}, a);
  EXPECT_EQ(missing.Real(), 0);
  EXPECT_TRUE(missing.Reported("physics_test_overlap:   is not valid."));
}

// Mass changes that would leave a dynamic body without a positive rotational inertia (the library
// stops on them) are refused, reported in the assertion handler's form when it is installed.
TEST_F(Bodies, MassChangesTheLibraryWouldStopOnAreRefused) {
  Physics_InstallErrorHandler();
  CInstance* i = Body(object, 0, 0, Box(5, 5, 1));
  const float mass = Lib(i)->GetMass();
  // Mass 1 at 10 pixels (1 metre) from the origin with inertia 0.5: 0.5 - 1 x 1 is not positive.
  BuiltinCall c = call("physics_mass_properties", {1, 10, 0, 0.5}, i);
  EXPECT_TRUE(c.Reported("m_I > 0.0f ")) << c.Describe();
  EXPECT_EQ(Lib(i)->GetMass(), mass);
  EXPECT_TRUE(call("physics_mass_properties", {2, 10, 0, 5}, i).Quiet());
  EXPECT_EQ(Lib(i)->GetMass(), 2.0f);
  // Negative and enormous densities never reach the library.
  EXPECT_TRUE(call("physics_set_density", {0, -1}, i).Reported("b2IsValid(density) && density >= 0.0f "));
  EXPECT_TRUE(call("physics_set_density", {0, 1e30}, i).Reported("b2IsValid(density)"));
  EXPECT_EQ(Lib(i)->GetFixtureList()->GetDensity(), 1.0f);
  // A box of no size has no area to weigh.
  CInstance* flat = Make(object, 0, 0);
  EXPECT_EQ(World()->BindFixture(Box(0, 5, 1), flat, 0, 0), -1);
  EXPECT_EQ(flat->m_physicsBody, nullptr);
  // Without the handler the same refusals are silent.
  Physics_RemoveErrorHandler();
  EXPECT_TRUE(call("physics_mass_properties", {1, 10, 0, 0.5}, i).Quiet());
}

TEST_F(Bodies, AFreedBodyLeavesNoValueInThePhysicsVariables) {
  CInstance* i = Body(object, 50, 50, Box(5, 5, 1));
  EXPECT_FLOAT_EQ(Var(i, "phy_position_x"), 50.0f);
  Physics_FreeInstanceBody(i);
  double v;
  for (const char* name : {"phy_position_x", "phy_mass", "phy_rotation", "phy_sleeping"})
    EXPECT_FALSE(GetVar(i, name, &v)) << name;
}

}  // namespace
