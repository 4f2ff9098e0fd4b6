// Physics builtins of the world, the forces and queries on the calling instance's body, fixtures and
// the material of one binding: thin adapters over the physics area. Every length a script gives in
// pixels is multiplied by the world's scale, every length returned is divided by it.
#include "function/Function_Physics.h"

#include <cmath>

#include "base/Base_Flags.h"
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "physics/Physics_Fixture.h"
#include "support/Support_FrameClock.h"

using namespace physicsfn;

namespace {

// ---- The world ----

void F_physics_world_create(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float scale = Arg_GetFloat(args, 0);
  // The world is stored in the room and may take its speed from it, so a missing room has to end
  // the call first.
  if (!Run_Room) {
    Report(kNoRoom);
    return;
  }
  // A scale that is not above 0 would divide every position by zero.
  if (!(scale > 0) || !std::isfinite(scale)) {
    // Reached for 0 and negative values, for NaN, because every comparison with it is false and
    // the negation turns that round, and for infinity, which is above 0 and is caught by isfinite
    // alone.
    Report("physics_world_create: the scale must be greater than 0");
    return;
  }
  const int32_t speed = SecondGeneration ? Double_ToInt32(GameClock.GetFps()) : Run_Room->speed;
  // An existing world is kept and only gets the new scale and update speed, so what it already
  // holds is not thrown away. The call also overwrites a speed set earlier through
  // physics_world_update_speed.
  if (auto* world = Physics_CurrentWorld()) {
    world->SetScale(scale);
    world->updateSpeed = speed;
    return;
  }
  Run_Room->physicsWorld = new CPhysicsWorld(scale, speed);
}

void F_physics_world_gravity(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  if (CPhysicsWorld* world = WorldOrReport()) world->SetGravity(x, y);
}

void F_physics_world_update_speed(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t speed = Arg_GetInt32(args, 0);
  if (CPhysicsWorld* world = WorldOrReport()) world->updateSpeed = speed;
}

void F_physics_world_update_iterations(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t iterations = Arg_GetInt32(args, 0);
  if (CPhysicsWorld* world = WorldOrReport()) world->iterations = iterations;
}

void F_physics_world_draw_debug(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const uint32_t flags = Arg_GetUInt32(args, 0);
  if (CPhysicsWorld* world = WorldOrReport(kNoWorld)) world->DrawDebug(flags);
}

void F_physics_pause_enable(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const bool pause = Arg_GetBool(args, 0);
  constexpr char kText[] = "physics_pause_enable() The current room does not have a physics world representation";
  // The same text fills both message arguments of WorldOrReport, so either report names this
  // builtin.
  if (CPhysicsWorld* world = WorldOrReport(kText, kText)) world->paused = pause;
}

void F_physics_draw_debug(RValue&, CInstance* self, CInstance*, int32_t, RValue*) {
  CPhysicsWorld* world = WorldOrReport(kNoWorld);
  if (!world) return;
  // An instance without a body is passed over with no report from here. The inverse scale turns
  // world lengths back into pixels: at a scale of 0.1, one world unit is drawn 10 pixels long.
  if (CPhysicsBody* body = BodyOf(self)) body->DrawDebug(world->InverseScale());
}

// ---- Forces and queries on the calling instance's body ----

// The body, then the world; both reported when missing.
bool BodyAndWorld(CInstance* self, CPhysicsBody** body, CPhysicsWorld** world) {
  *body = SelfBodyOrReport(self);
  // The world pointer is left unassigned when the body is missing. Callers declare both pointers
  // without a value, so they may use them only after true.
  if (!*body) return false;
  *world = WorldOrReport(kNoWorld);
  return *world != nullptr;
}

// One function serves force and impulse, each in its plain and local form. The first two values
// are a position and take the scale, the last two go in as given: at a scale of 0.1, (200, 100, 3,
// 0) reaches the body as (20, 10, 3, 0).
template <void (CPhysicsBody::*apply)(float, float, float, float)>
void F_physics_apply(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float a[4];
  Arg_GetFloats(args, 0, 4, a);
  CPhysicsBody* body;
  CPhysicsWorld* world;
  if (!BodyAndWorld(self, &body, &world)) return;
  (body->*apply)(a[0] * world->Scale(), a[1] * world->Scale(), a[2], a[3]);
}

void F_physics_apply_torque(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const float torque = Arg_GetFloat(args, 0);
  // No value is scaled, so unlike its neighbours this builtin does not ask for a world.
  if (CPhysicsBody* body = SelfBodyOrReport(self)) body->ApplyTorque(torque);
}

void F_physics_apply_angular_impulse(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const float impulse = Arg_GetFloat(args, 0);
  CPhysicsBody* body;
  CPhysicsWorld* world;
  // The world plays no part in the value, but requiring it means the impulse is refused, with a
  // report, when there is none.
  if (BodyAndWorld(self, &body, &world)) body->ApplyAngularImpulse(impulse);
}

void F_physics_mass_properties(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float a[4];
  // Only the middle two values are lengths and take the scale; the first and the last go in
  // unchanged.
  Arg_GetFloats(args, 0, 4, a);
  CPhysicsBody* body;
  CPhysicsWorld* world;
  if (BodyAndWorld(self, &body, &world))
    body->SetMassProperties(a[0], a[1] * world->Scale(), a[2] * world->Scale(), a[3]);
}

void F_physics_test_overlap(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  // Set before the checks, so a missing body or world leaves the script with 0.
  RValue_SetReal(&result, 0);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), angle = Arg_GetFloat(args, 2);
  const int32_t target = Arg_GetInt32(args, 3);
  CPhysicsBody* body;
  CPhysicsWorld* world;
  if (!BodyAndWorld(self, &body, &world)) return;
  // Gathers the answer over all instances the target stands for. Once it is true, the || skips
  // further TestOverlap calls, so one hit is enough and a later miss cannot clear it.
  bool overlap = false;
  ForEachTarget(target, self, "physics_test_overlap:   is not valid.", [&](CInstance* other) {
    // The angle comes in degrees and is turned into radians, so 90 becomes about 1.571.
    overlap = overlap || world->TestOverlap(self, other, x * world->Scale(), y * world->Scale(), angle * kDegToRad);
  });
  RValue_SetReal(&result, overlap ? 1 : 0);
}

// ---- Fixtures ----

constexpr char kNoFixture[] = "The physics fixture does not exist";

// Does the reporting for the fixture builtins, so they simply do nothing on null. The fixture is
// looked up by id on each call and no pointer is kept between calls.
CPhysicsFixture* FixtureOrReport(RValue* args) {
  CPhysicsFixture* f = PhysicsFixture_Find(Arg_GetInt32(args, 0));
  if (!f) Report(kNoFixture);
  return f;
}

void F_physics_fixture_create(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, PhysicsFixture_Create()->Id());
}

void F_physics_fixture_set_kinematic(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Takes no flag: it only switches the setting on, and no builtin in this table switches it off
  // again.
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->kinematic = true;
}

void F_physics_fixture_set_awake(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const bool awake = Arg_GetBool(args, 1);
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->awake = awake;
}

void F_physics_fixture_set_sensor(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const bool sensor = Arg_GetBool(args, 1);
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->definition.isSensor = sensor;
}

void F_physics_fixture_set_collision_group(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t group = Arg_GetInt32(args, 1);
  // The group is stored in 16 bits, so values from -32768 to 32767 arrive unchanged while higher
  // bits are dropped: 65537 becomes 1.
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->definition.filter.groupIndex = int16_t(group);
}

// A float setting of the fixture or its definition.
float& Density(CPhysicsFixture& f) { return f.definition.density; }
// These accessors return references so that one template can assign through them. Density,
// restitution and friction live in the definition, the two dampings in the fixture itself.
float& Restitution(CPhysicsFixture& f) { return f.definition.restitution; }
float& Friction(CPhysicsFixture& f) { return f.definition.friction; }
float& LinearDamping(CPhysicsFixture& f) { return f.linearDamping; }
float& AngularDamping(CPhysicsFixture& f) { return f.angularDamping; }

template <float& (*field)(CPhysicsFixture&)>
void F_physics_fixture_set_float(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float value = Arg_GetFloat(args, 1);
  // The value is stored as given, with no range test here.
  if (CPhysicsFixture* f = FixtureOrReport(args)) field(*f) = value;
}

// The fixture and the world whose scale its lengths take.
bool FixtureAndWorld(RValue* args, CPhysicsFixture** f, CPhysicsWorld** world) {
  *f = FixtureOrReport(args);
  // The fixture is checked before the world, so at most one of them is reported, and the world
  // pointer stays unassigned when this returns.
  if (!*f) return false;
  *world = WorldOrReport(kNoWorld);
  return *world != nullptr;
}

void F_physics_fixture_set_circle_shape(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float radius = Arg_GetFloat(args, 1);
  CPhysicsFixture* f;
  CPhysicsWorld* world;
  // The scale is applied when the shape is set, so a world has to exist before a fixture is given
  // a shape with lengths. A radius of 50 at a scale of 0.1 goes in as 5.
  if (FixtureAndWorld(args, &f, &world)) f->SetCircleShape(radius * world->Scale());
}

void F_physics_fixture_set_box_shape(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float w = Arg_GetFloat(args, 1), h = Arg_GetFloat(args, 2);
  CPhysicsFixture* f;
  CPhysicsWorld* world;
  // Width and height are scaled but not halved before they reach SetBoxShape.
  if (FixtureAndWorld(args, &f, &world)) f->SetBoxShape(w * world->Scale(), h * world->Scale());
}

void F_physics_fixture_set_edge_shape(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float a[4];
  Arg_GetFloats(args, 1, 4, a);
  CPhysicsFixture* f;
  CPhysicsWorld* world;
  if (!FixtureAndWorld(args, &f, &world)) return;
  const float s = world->Scale();
  f->SetEdgeShape(a[0] * s, a[1] * s, a[2] * s, a[3] * s);
}

void F_physics_fixture_set_polygon_shape(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // No length is involved, so no world is needed yet. The points follow one at a time through
  // physics_fixture_add_point, which does need one.
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetPolygonShape();
}

void F_physics_fixture_set_chain_shape(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const bool loop = Arg_GetBool(args, 1);
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetChainShape(loop);
}

void F_physics_fixture_add_point(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  CPhysicsFixture* f;
  CPhysicsWorld* world;
  // The && keeps the reports apart: a missing fixture or world has already been reported and
  // AddPoint is not called, so the text below belongs only to a refused point.
  if (FixtureAndWorld(args, &f, &world) && !f->AddPoint(x * world->Scale(), y * world->Scale()))
    Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

constexpr char kNoWorldToBind[] = "Cannot bind a fixture if no physics world exists for the current room";

// Serves both bind builtins, the plain one with an offset of 0, 0. The offset goes to BindFixture
// as the script gave it and is not scaled here.
void Bind(RValue& result, CInstance* self, RValue* args, float x, float y) {
  RValue_SetReal(&result, -1);
  CPhysicsFixture* f = FixtureOrReport(args);
  if (!f) return;
  const int32_t target = Arg_GetInt32(args, 1);
  CPhysicsWorld* world = WorldOrReport(kNoWorldToBind, kNoWorldToBind);
  if (!world) return;
  // Each bound instance overwrites this, so with three targets the script receives the binding id
  // of the last, and -1 when there was none.
  int32_t id = -1;
  ForEachTarget(target, self, "  is not valid.",
                [&](CInstance* instance) { id = world->BindFixture(f, instance, x, y); });
  RValue_SetReal(&result, id);
}

void F_physics_fixture_bind(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  Bind(result, self, args, 0, 0);
}

void F_physics_fixture_bind_ext(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  Bind(result, self, args, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}

void F_physics_fixture_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Goes past FixtureOrReport, so an id that names no fixture brings no report from this builtin.
  PhysicsFixture_Delete(Arg_GetInt32(args, 0));
}

void F_physics_remove_fixture(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const int32_t target = Arg_GetInt32(args, 0), binding = Arg_GetInt32(args, 1);
  // The world only has to exist; the removal itself goes through the body of each instance.
  if (!WorldOrReport(kNoWorldToBind, kNoWorldToBind)) return;
  ForEachTarget(target, self, "  is not valid.", [&](CInstance* instance) {
    // The last instance with a body decides the result: 1 if the binding was removed, 0 if not.
    // Instances without a body change nothing, so -1 remains when no body was found.
    if (CPhysicsBody* body = BodyOf(instance)) RValue_SetReal(&result, body->RemoveFixture(binding) ? 1 : 0);
  });
}

// ---- The material of one binding of the calling instance's body ----

template <float (CPhysicsBody::*get)(int32_t) const>
void F_physics_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  // Stays -1 for a missing body; what an unknown binding gives is up to the getter chosen in the
  // table.
  RValue_SetReal(&result, -1);
  const int32_t binding = Arg_GetInt32(args, 0);
  if (CPhysicsBody* body = SelfBodyOrReport(self)) RValue_SetReal(&result, (body->*get)(binding));
}

template <void (CPhysicsBody::*set)(int32_t, float)>
void F_physics_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  // The result is 0 with or without a body, so a missing body shows only in the report.
  RValue_SetReal(&result, 0);
  const int32_t binding = Arg_GetInt32(args, 0);
  const float value = Arg_GetFloat(args, 1);
  if (CPhysicsBody* body = SelfBodyOrReport(self)) (body->*set)(binding, value);
}

// The template arguments pick the body member or fixture accessor behind a row. The functions do
// not check how many arguments arrived, so each count has to cover the highest index read:
// physics_fixture_set_edge_shape reads 0 to 4 and has 5.
const BuiltinTableEntry kWorldBuiltins[] = {
    {"physics_world_create", F_physics_world_create, 1, 1},
    {"physics_world_gravity", F_physics_world_gravity, 2, 1},
    {"physics_world_update_speed", F_physics_world_update_speed, 1, 1},
    {"physics_world_update_iterations", F_physics_world_update_iterations, 1, 1},
    {"physics_world_draw_debug", F_physics_world_draw_debug, 1, 1},
    {"physics_pause_enable", F_physics_pause_enable, 1, 1},
    {"physics_fixture_create", F_physics_fixture_create, 0, 1},
    {"physics_fixture_set_kinematic", F_physics_fixture_set_kinematic, 1, 1},
    {"physics_fixture_set_awake", F_physics_fixture_set_awake, 2, 1},
    {"physics_fixture_set_density", F_physics_fixture_set_float<Density>, 2, 1},
    {"physics_fixture_set_restitution", F_physics_fixture_set_float<Restitution>, 2, 1},
    {"physics_fixture_set_friction", F_physics_fixture_set_float<Friction>, 2, 1},
    {"physics_fixture_set_collision_group", F_physics_fixture_set_collision_group, 2, 1},
    {"physics_fixture_set_sensor", F_physics_fixture_set_sensor, 2, 1},
    {"physics_fixture_set_linear_damping", F_physics_fixture_set_float<LinearDamping>, 2, 1},
    {"physics_fixture_set_angular_damping", F_physics_fixture_set_float<AngularDamping>, 2, 1},
    {"physics_fixture_set_circle_shape", F_physics_fixture_set_circle_shape, 2, 1},
    {"physics_fixture_set_box_shape", F_physics_fixture_set_box_shape, 3, 1},
    {"physics_fixture_set_edge_shape", F_physics_fixture_set_edge_shape, 5, 1},
    {"physics_fixture_set_polygon_shape", F_physics_fixture_set_polygon_shape, 1, 1},
    {"physics_fixture_set_chain_shape", F_physics_fixture_set_chain_shape, 2, 1},
    {"physics_fixture_add_point", F_physics_fixture_add_point, 3, 1},
    {"physics_fixture_bind", F_physics_fixture_bind, 2, 1},
    {"physics_fixture_bind_ext", F_physics_fixture_bind_ext, 4, 1},
    {"physics_fixture_delete", F_physics_fixture_delete, 1, 1},
    {"physics_apply_force", F_physics_apply<&CPhysicsBody::ApplyForce>, 4, 1},
    {"physics_apply_impulse", F_physics_apply<&CPhysicsBody::ApplyImpulse>, 4, 1},
    {"physics_apply_local_force", F_physics_apply<&CPhysicsBody::ApplyLocalForce>, 4, 1},
    {"physics_apply_local_impulse", F_physics_apply<&CPhysicsBody::ApplyLocalImpulse>, 4, 1},
    {"physics_apply_torque", F_physics_apply_torque, 1, 1},
    {"physics_apply_angular_impulse", F_physics_apply_angular_impulse, 1, 1},
    {"physics_mass_properties", F_physics_mass_properties, 4, 1},
    {"physics_draw_debug", F_physics_draw_debug, 0, 1},
    {"physics_test_overlap", F_physics_test_overlap, 4, 1},
    {"physics_remove_fixture", F_physics_remove_fixture, 2, 1},
    {"physics_get_friction", F_physics_get<&CPhysicsBody::GetFriction>, 1, 1},
    {"physics_get_density", F_physics_get<&CPhysicsBody::GetDensity>, 1, 1},
    {"physics_get_restitution", F_physics_get<&CPhysicsBody::GetRestitution>, 1, 1},
    {"physics_set_friction", F_physics_set<&CPhysicsBody::SetFriction>, 2, 1},
    {"physics_set_density", F_physics_set<&CPhysicsBody::SetDensity>, 2, 1},
    {"physics_set_restitution", F_physics_set<&CPhysicsBody::SetRestitution>, 2, 1},
};

}  // namespace

void Function_PhysicsWorld_Register() { Builtin_RegisterTable(kWorldBuiltins); }

// Covers the world table as well as the joint and particle ones, so this one call registers all
// three groups.
void Function_Physics_Register() {
  Function_PhysicsWorld_Register();
  Function_PhysicsJoint_Register();
  Function_PhysicsParticle_Register();
}
