// What the physics builtins share: the current room's world, the calling instance's body, the
// target walk of the fixture and overlap builtins, and the common error texts.
#pragma once
#include <cstdint>

#include "code/Code_Error.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_World.h"
#include "room/Room_Class.h"

namespace physicsfn {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

inline constexpr char kNoRoom[] = "No room is available to create a physics world for";
inline constexpr char kNoWorld[] = "The current room does not have a physics world representation";
inline constexpr char kNoBody[] = "The instance does not have an associated physics representation";

inline void Report(const char* text) { Error_Report(text, false); }

// The current room's world; reports the missing room or world (with the given texts) when none.
inline CPhysicsWorld* WorldOrReport(const char* noRoom = kNoRoom, const char* noWorld = kNoWorld) {
  if (!Run_Room) {
    Report(noRoom);
    return nullptr;
  }
  CPhysicsWorld* world = Physics_CurrentWorld();
  if (!world) Report(noWorld);
  return world;
}

// The calling instance's live body, or null.
inline CPhysicsBody* BodyOf(CInstance* instance) {
  CPhysicsBody* body = Physics_InstanceBody(instance);
  return body && body->Body() ? body : nullptr;
}

// The calling instance's body; reports its absence.
inline CPhysicsBody* SelfBodyOrReport(CInstance* self) {
  CPhysicsBody* body = BodyOf(self);
  if (!body) Report(kNoBody);
  return body;
}

// Visits the instances a target names: -1 the calling instance, -3 every live instance of the room
// in its order, an object index (up to 99999) every live instance of the object and its descendants,
// a larger value the instance of that id. An id that names no instance reports `notValid` and gives
// false; an object index that names no object visits nothing.
template <typename Visit>
bool ForEachTarget(int32_t target, CInstance* self, const char* notValid, Visit visit) {
  auto live = [](const CInstance* i) { return i && !i->i_marked && !i->i_deactivated; };
  if (target == -1) {
    if (self) visit(self);
    return true;
  }
  if (target == -3) {
    if (Run_Room)
      for (CInstance* i = Run_Room->active.first; i;) {
        CInstance* next = i->m_next;
        if (live(i)) visit(i);
        i = next;
      }
    return true;
  }
  if (target >= 0 && target <= 99999) {
    if (CObjectTL* o = Object_Data(target))
      for (ObjectInstanceNode* n = o->m_allInstances.first; n;) {
        ObjectInstanceNode* next = n->next;
        if (live(n->instance)) visit(n->instance);
        n = next;
      }
    return true;
  }
  CInstance* i = Instance_Find(target);
  if (!live(i)) {
    Report(notValid);
    return false;
  }
  visit(i);
  return true;
}

}  // namespace physicsfn

// The registration of the three physics families, in the order world and bodies, joints, particles.
void Function_PhysicsWorld_Register();
void Function_PhysicsJoint_Register();
void Function_PhysicsParticle_Register();
