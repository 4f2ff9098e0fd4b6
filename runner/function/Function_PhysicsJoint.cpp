// Physics joint builtins: the nine creators between the bodies of two instances, motors, values by
// code and deletion. The creators resolve their instances, test the bodies and the world in the order
// scripts see the errors, and leave -1 when nothing was made.
#include <cstdio>

#include "base/RValue.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "function/Function_Physics.h"
#include "physics/Physics_Joint.h"

using namespace physicsfn;

namespace {

// Each creator reads its script arguments into locals, has Resolve turn the first two into bodies,
// and passes bodies and numbers to a Create call on the current world, whose return value becomes
// the script's result. The other builtins start from a joint id and look it up afresh through
// PhysicsJoint_Find, so no joint pointer is held here between calls. The table at the end ties
// script names to these functions and is handed over by the one function outside the unnamed
// namespace.
constexpr char kNoJoint[] = "A joint does not exist";

// An instance argument of a creator: -1 the calling instance, -2 the other, an object index its first
// instance, else an instance id; reports "Unable to find instance: %d" when none is found.
CInstance* InstanceArg(int32_t value, CInstance* self, CInstance* other) {
  // Stays null unless a branch finds something, so a null self or other ends in the same report as
  // an unknown id.
  CInstance* found = nullptr;
  if (value == -1) {
    found = self;
  } else if (value == -2) {
    // The object range ends at 99999: 99999 is looked up as an object index, 100000 as an instance
    // id. Negative values other than -1 and -2 also go to Instance_Find.
    found = other;
  } else if (value >= 0 && value < 100000) {
    // Takes the first instance in list order that is not marked. Only i_marked is tested, so
    // unlike in ForEachTarget a deactivated instance can be chosen. An unknown object index leaves
    // found null.
    if (CObjectTL* o = Object_Data(value))
      for (ObjectInstanceNode* n = o->m_allInstances.first; n && !found; n = n->next)
        if (n->instance && !n->instance->i_marked) found = n->instance;
  } else {
    found = Instance_Find(value);
  }
  if (!found) {
    // The fixed text has 25 characters and an int32_t at most 11, so 37 bytes with the terminator
    // fit in 64.
    char text[64];
    std::snprintf(text, sizeof text, "Unable to find instance: %d", value);
    Report(text);
  }
  return found;
}

// The two bodies and the world of a creator; the errors reported in their order. `name` is the
// creator's name in its missing-body text.
struct JointParts {
  // Can still be null after Resolve has returned true, so a creator must pass WorldOf before using
  // it.
  CPhysicsWorld* world = nullptr;
  // From script argument 0; b comes from argument 1. Both are non-null once Resolve has returned
  // true.
  CPhysicsBody* a = nullptr;
  CPhysicsBody* b = nullptr;
};
// Stops at the first failure, so a call reports one error at most: two unknown instances give only
// the text for argument 0. True promises two live bodies but says nothing about the world.
bool Resolve(const char* name, RValue* args, CInstance* self, CInstance* other, JointParts* parts) {
  CInstance* ia = InstanceArg(Arg_GetInt32(args, 0), self, other);
  if (!ia) return false;
  CInstance* ib = InstanceArg(Arg_GetInt32(args, 1), self, other);
  if (!ib) return false;
  // Fetched before the bodies are tested, because the choice of error text below depends on it.
  parts->world = Physics_CurrentWorld();
  parts->a = BodyOf(ia);
  parts->b = BodyOf(ib);
  // BodyOf also gives null for a physics object whose inner body is gone, so that case counts as a
  // missing body. With no world either, the missing world is what gets reported.
  if (!parts->a || !parts->b) {
    if (parts->world) {
      char text[160];
      std::snprintf(text, sizeof text, "%s: An instance does not have an associated physics representation", name);
      Report(text);
    } else {
      Report(kNoWorld);
    }
    return false;
  }
  return true;
}

// Kept apart from Resolve so that the gear creator can look up its joints between the two steps.
bool WorldOf(JointParts& parts) {
  if (!parts.world) Report(kNoWorld);
  return parts.world != nullptr;
}

void F_physics_joint_distance_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  // Set first, so that each early return below leaves -1 for the script. The other creators do the
  // same.
  RValue_SetReal(&result, -1);
  float a[4];
  // Reads four floats starting at argument 2, that is arguments 2 to 5, which is why the flag
  // follows at 6.
  Arg_GetFloats(args, 2, 4, a);
  const bool collide = Arg_GetBool(args, 6);
  JointParts p;
  // The order of the two calls matters: WorldOf looks at p.world, which Resolve fills in, and the
  // short circuit keeps a second error from being reported after Resolve has failed.
  if (!Resolve("physics_joint_distance_create", args, self, other, &p) || !WorldOf(p)) return;
  RValue_SetReal(&result, p.world->CreateDistanceJoint(p.a, p.b, a[0], a[1], a[2], a[3], collide));
}

void F_physics_joint_rope_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  float a[5];
  Arg_GetFloats(args, 2, 5, a);
  const bool collide = Arg_GetBool(args, 7);
  JointParts p;
  if (!Resolve("physics_rope_distance_create", args, self, other, &p) || !WorldOf(p)) return;
  RValue_SetReal(&result, p.world->CreateRopeJoint(p.a, p.b, a[0], a[1], a[2], a[3], a[4], collide));
}

void F_physics_joint_revolute_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  float a[4];
  Arg_GetFloats(args, 2, 4, a);
  const bool limit = Arg_GetBool(args, 6);
  const float torque = Arg_GetFloat(args, 7), speed = Arg_GetFloat(args, 8);
  const bool motor = Arg_GetBool(args, 9), collide = Arg_GetBool(args, 10);
  JointParts p;
  if (!Resolve("physics_joint_revolute_create", args, self, other, &p) || !WorldOf(p)) return;
  // The two limits arrive in degrees and go on in radians: 90 becomes about 1.5708. Only these two
  // values are scaled here; anchor, torque and speed pass as read.
  RValue_SetReal(&result, p.world->CreateRevoluteJoint(p.a, p.b, a[0], a[1], a[2] * kDegToRad, a[3] * kDegToRad, limit,
                                                       torque, speed, motor, collide));
}

void F_physics_joint_prismatic_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  float a[6];
  // Six floats fill arguments 2 to 7, so the limit flag sits at 8 and the last argument, collide,
  // at 12.
  Arg_GetFloats(args, 2, 6, a);
  const bool limit = Arg_GetBool(args, 8);
  const float force = Arg_GetFloat(args, 9), speed = Arg_GetFloat(args, 10);
  const bool motor = Arg_GetBool(args, 11), collide = Arg_GetBool(args, 12);
  JointParts p;
  if (!Resolve("physics_joint_prismatic_create", args, self, other, &p) || !WorldOf(p)) return;
  RValue_SetReal(&result, p.world->CreatePrismaticJoint(p.a, p.b, a[0], a[1], a[2], a[3], a[4], a[5], limit, force,
                                                        speed, motor, collide));
}

void F_physics_joint_pulley_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  float a[9];
  // Nine floats from argument 2 reach up to argument 10, leaving 11 for collide.
  Arg_GetFloats(args, 2, 9, a);
  const bool collide = Arg_GetBool(args, 11);
  JointParts p;
  if (!Resolve("physics_joint_pulley_create", args, self, other, &p) || !WorldOf(p)) return;
  RValue_SetReal(&result,
                 p.world->CreatePulleyJoint(p.a, p.b, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], collide));
}

void F_physics_joint_wheel_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  float a[4];
  Arg_GetFloats(args, 2, 4, a);
  const bool motor = Arg_GetBool(args, 6);
  float b[4];
  // The motor flag at argument 6 splits the numbers into two runs, 2 to 5 and 7 to 10, hence two
  // arrays.
  Arg_GetFloats(args, 7, 4, b);
  const bool collide = Arg_GetBool(args, 11);
  JointParts p;
  if (!Resolve("physics_joint_wheel_create", args, self, other, &p) || !WorldOf(p)) return;
  RValue_SetReal(&result,
                 p.world->CreateWheelJoint(p.a, p.b, a[0], a[1], a[2], a[3], motor, b[0], b[1], b[2], b[3], collide));
}

void F_physics_joint_weld_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  float a[5];
  Arg_GetFloats(args, 2, 5, a);
  const bool collide = Arg_GetBool(args, 7);
  JointParts p;
  if (!Resolve("physics_joint_weld_create", args, self, other, &p) || !WorldOf(p)) return;
  RValue_SetReal(&result, p.world->CreateWeldJoint(p.a, p.b, a[0], a[1], a[2], a[3], a[4], collide));
}

void F_physics_joint_friction_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  float a[4];
  Arg_GetFloats(args, 2, 4, a);
  const bool collide = Arg_GetBool(args, 6);
  JointParts p;
  if (!Resolve("physics_joint_friction_create", args, self, other, &p) || !WorldOf(p)) return;
  RValue_SetReal(&result, p.world->CreateFrictionJoint(p.a, p.b, a[0], a[1], a[2], a[3], collide));
}

void F_physics_joint_gear_create(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const float ratio = Arg_GetFloat(args, 4);
  JointParts p;
  if (!Resolve("physics_joint_gear_create", args, self, other, &p)) return;
  // Looked up after the bodies but before the world test: with both bodies live, an unknown joint
  // is reported even when there is no world.
  CPhysicsJoint* j1 = PhysicsJoint_Find(Arg_GetInt32(args, 2));
  CPhysicsJoint* j2 = PhysicsJoint_Find(Arg_GetInt32(args, 3));
  if (!j1 || !j2) {
    Report(kNoJoint);
    return;
  }
  if (!WorldOf(p)) return;
  RValue_SetReal(&result, p.world->CreateGearJoint(p.a, p.b, j1, j2, ratio));
}

// Expects the joint id in argument 0 and does not ask for a current world. Callers act only on a
// non-null return, as the error has already been reported.
CPhysicsJoint* JointOrReport(RValue* args) {
  CPhysicsJoint* j = PhysicsJoint_Find(Arg_GetInt32(args, 0));
  if (!j) Report(kNoJoint);
  return j;
}

void F_physics_joint_enable_motor(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const bool on = Arg_GetBool(args, 1);
  if (CPhysicsJoint* j = JointOrReport(args)) j->EnableMotor(on);
}

void F_physics_joint_get_value(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // A missing joint reads as 0 here, not as the -1 of the creators.
  RValue_SetReal(&result, 0);
  const int32_t code = Arg_GetInt32(args, 1);
  if (CPhysicsJoint* j = JointOrReport(args)) RValue_SetReal(&result, j->GetValue(code));
}

void F_physics_joint_set_value(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t code = Arg_GetInt32(args, 1);
  const float value = Arg_GetFloat(args, 2);
  if (CPhysicsJoint* j = JointOrReport(args)) j->SetValue(code, value);
}

void F_physics_joint_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  // Passing kNoWorld as the first text makes a missing room report the same message as a missing
  // world.
  if (!WorldOrReport(kNoWorld)) return;
  // The joint is removed from the world it belongs to, not from the current world, which was only
  // tested for being there. An id that finds no joint is ignored without a report.
  if (CPhysicsJoint* j = PhysicsJoint_Find(id)) j->world->RemoveJoint(id);
}

// The first number of a row is the argument count and must cover the highest argument read:
// physics_joint_prismatic_create reads up to argument 12 and so has 13.
const BuiltinTableEntry kJointBuiltins[] = {
    {"physics_joint_distance_create", F_physics_joint_distance_create, 7, 1},
    {"physics_joint_rope_create", F_physics_joint_rope_create, 8, 1},
    {"physics_joint_revolute_create", F_physics_joint_revolute_create, 11, 1},
    {"physics_joint_prismatic_create", F_physics_joint_prismatic_create, 13, 1},
    {"physics_joint_pulley_create", F_physics_joint_pulley_create, 12, 1},
    {"physics_joint_wheel_create", F_physics_joint_wheel_create, 12, 1},
    {"physics_joint_gear_create", F_physics_joint_gear_create, 5, 1},
    {"physics_joint_weld_create", F_physics_joint_weld_create, 8, 1},
    {"physics_joint_friction_create", F_physics_joint_friction_create, 7, 0},
    {"physics_joint_enable_motor", F_physics_joint_enable_motor, 2, 1},
    {"physics_joint_get_value", F_physics_joint_get_value, 2, 1},
    {"physics_joint_set_value", F_physics_joint_set_value, 3, 1},
    {"physics_joint_delete", F_physics_joint_delete, 1, 1},
};

}  // namespace

void Function_PhysicsJoint_Register() { Builtin_RegisterTable(kJointBuiltins); }
