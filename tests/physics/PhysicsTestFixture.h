// A room with a physics world for the physics tests: the room fixture's objects, recording handlers
// and captured errors, the collision pairs built from the objects' collision events (without the
// collision tree, so that pairs are recorded), and helpers that bind fixtures and run updates.
#pragma once
#include <gtest/gtest.h>

#include "object/Object_Class.h"
#include "option/Option_Main.h"
#include "physics/Physics_Assert.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_World.h"
#include "room/RoomTestFixture.h"
#include "support/BuiltinHarness.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace phystest {

class PhysicsFixture : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    Harness_SetRestingCapture(&capture);
    g_GameOptions.collisionTree = false;
  }

  void TearDown() override {
    RoomFixture::TearDown();  // the instances go first, their bodies with them
    PhysicsWorld_Destroy(room.physicsWorld);
    room.physicsWorld = nullptr;
    Physics_FreeAll();
    Physics_RemoveErrorHandler();
    Harness_SetRestingCapture(nullptr);
  }

  CPhysicsWorld* MakeWorld(float scale = 0.1f, int32_t updateSpeed = 60, b2Vec2 gravity = b2Vec2(0, 10)) {
    PhysicsWorld_Destroy(room.physicsWorld);
    auto* world = new CPhysicsWorld(scale, updateSpeed);
    world->SetGravity(gravity.x, gravity.y);
    room.physicsWorld = world;
    return world;
  }
  CPhysicsWorld* World() { return static_cast<CPhysicsWorld*>(room.physicsWorld); }

  // Objects that meet: each gets a collision handler for the other (handler numbers as given).
  void Meet(int32_t a, int32_t b, int32_t handlerA = 0, int32_t handlerB = 1) {
    AddEvent(a, EVENT_COLLISION, b, handlerA);
    if (a != b) AddEvent(b, EVENT_COLLISION, a, handlerB);
    Object_BuildEventLists();
  }

  // A box fixture of half extents in pixels (needs the world for the scale).
  CPhysicsFixture* Box(float halfWidth, float halfHeight, float density = 0) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetBoxShape(halfWidth * World()->Scale(), halfHeight * World()->Scale());
    f->definition.density = density;
    return f;
  }
  CPhysicsFixture* Circle(float radius, float density = 0) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetCircleShape(radius * World()->Scale());
    f->definition.density = density;
    return f;
  }

  // An instance with a body of one fixture.
  CInstance* Body(int32_t object, float x, float y, CPhysicsFixture* fixture, float ox = 0, float oy = 0) {
    CInstance* i = Make(object, x, y);
    EXPECT_EQ(World()->BindFixture(fixture, i, ox, oy), 0);
    return i;
  }
  static CPhysicsBody* Rec(CInstance* i) { return Physics_InstanceBody(i); }
  static b2Body* Lib(CInstance* i) { return Physics_InstanceBody(i) ? Physics_InstanceBody(i)->Body() : nullptr; }

  // A built-in variable of an instance: false when it gives no value.
  static bool GetVar(CInstance* i, const char* name, double* value, int32_t index = ARRAY_INDEX_NONE) {
    RValue out = Undefined();
    const bool ok = Variable_GetValue(i, Variable_BuiltIn_Find(name), index, &out);
    *value = ok ? out.val : 0;
    RValue_Free(&out);
    return ok;
  }
  static double Var(CInstance* i, const char* name, int32_t index = ARRAY_INDEX_NONE) {
    double v = 0;
    EXPECT_TRUE(GetVar(i, name, &v, index)) << name;
    return v;
  }
  static void SetVar(CInstance* i, const char* name, double value) {
    RValue v = Real(value);
    Variable_SetValue(i, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, &v);
  }

  void Frames(int32_t n, int32_t roomSpeed = 60) {
    for (int32_t k = 0; k < n; ++k) PhysicsWorldUpdate(World(), roomSpeed, false);
  }
};

}  // namespace phystest
