// Weak interim definitions of the services declared in Function_Neighbours.h (see there).
#include "function/Function_Neighbours.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "code/Code_Error.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Neighbours.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "platform/Platform_Console.h"
#include "run/Run_General.h"

#define NEIGHBOUR __attribute__((weak))

namespace {

void ReportMissingObject(const char* text, int32_t objectIndex) {
  Error_Report((std::string(text) + std::to_string(objectIndex)).c_str(), false);
}

inline bool Usable(const CInstance* i) { return i && !i->i_marked && !i->i_deactivated; }

// The instances of a target that searches walk: -3 the active list, an object its instance list.
template <typename Visit>
void ForEachUsable(int32_t target, Visit visit) {
  if (target == -3) {
    for (CInstance* i = Run_Room ? Run_Room->active.first : nullptr; i; i = i->m_next)
      if (Usable(i)) visit(i);
    return;
  }
  CObjectTL* object = target >= 0 && target < 100000 ? Object_Data(target) : nullptr;
  if (!object) return;
  for (ObjectInstanceNode* n = object->m_allInstances.first; n; n = n->next)
    if (Usable(n->instance)) visit(n->instance);
}

// The usable instance of -3 or an object with the least (or greatest) squared distance.
CInstance* Extreme(float x, float y, int32_t target, bool furthest) {
  if (target >= 100000 || target < -3 || target == -1 || target == -2) return nullptr;
  CInstance* best = nullptr;
  float bestDistance = 0;
  ForEachUsable(target, [&](CInstance* i) {
    float dx = i->i_x - x, dy = i->i_y - y;
    float d = dx * dx + dy * dy;
    if (!best || (furthest ? d > bestDistance : d < bestDistance)) {
      best = i;
      bestDistance = d;
    }
  });
  return best;
}

// Steps one pixel at a time along the direction while `keepGoing` holds, at most maxDistance steps
// (1000 for 0 or less).
template <typename Test>
void StepAlong(CInstance* instance, float direction, float maxDistance, Test keepGoing) {
  int32_t steps = maxDistance <= 0 ? 1000 : int32_t(std::nearbyint(maxDistance));
  float radians = direction * 0.01745329238474369f;
  float dx = std::cos(radians), dy = -std::sin(radians);
  for (int32_t s = 0; s < steps && keepGoing(instance->i_x + dx, instance->i_y + dy); ++s)
    instance->SetPosition(instance->i_x + dx, instance->i_y + dy);
}

bool FreeFor(CInstance* instance, float x, float y, bool all) {
  return all ? Command_PlaceEmpty(instance, x, y) : Command_PlaceFree(instance, x, y);
}

void RequestRoom(int32_t room) {
  NewRoom = room;
  Run_TransitionKind = 0;
  if (!Room_Exists(room)) {
    Error_Report(("Unexisting room number: " + std::to_string(room)).c_str(), true);
    NewRoom = -400;
  }
}

}  // namespace

NEIGHBOUR CInstance* CRoom_CreateInstance(CRoom* room, float x, float y, int32_t objectIndex) {
  if (!room) return nullptr;
  auto* instance = new CInstance(x, y, Instance_NextId(), objectIndex, true);
  if (instance->m_object && instance->m_object->m_usesPhysics) instance->CreatePhysicsBody(room);
  room->InsertActive(instance);
  Instance_MapAdd(instance);
  return instance;
}

NEIGHBOUR CInstance* Command_InstanceCreateDepth(int32_t objectIndex, float x, float y, int32_t depth) {
  if (!Object_Exists(objectIndex)) {
    ReportMissingObject("Creating instance for non-existing object: ", objectIndex);
    return nullptr;
  }
  if (!Run_Room) return nullptr;  // no room to create in
  CInstance* instance = CRoom_CreateInstance(Run_Room, x, y, objectIndex);
  if (depth != INT32_MIN) {
    Run_Room->Unlink(instance);
    instance->i_depth = float(depth);
    Run_Room->InsertActive(instance);
  }
  PerformEvent(instance, instance, objectIndex, EVENT_CREATE, 0);
  instance->m_createDone = true;
  return instance;
}

NEIGHBOUR CInstance* Command_InstanceCreate(int32_t objectIndex, float x, float y) {
  return Command_InstanceCreateDepth(objectIndex, x, y, INT32_MIN);
}

// Layers are not part of this build: every layer is missing.
NEIGHBOUR CInstance* Command_InstanceCreateLayer(int32_t objectIndex, float, float, int32_t) {
  if (!Object_Exists(objectIndex)) {
    ReportMissingObject("Creating instance for non-existing object: ", objectIndex);
    return nullptr;
  }
  DebugConsole->Output("Specified layer does not exist\n");
  return nullptr;
}

NEIGHBOUR CInstance* Command_InstanceCreateLayerName(int32_t objectIndex, float x, float y, const char*) {
  return Command_InstanceCreateLayer(objectIndex, x, y, -1);
}

NEIGHBOUR void Command_InstanceDestroy(CInstance* instance) {
  if (!instance || instance->m_destroyDone) return;
  instance->m_destroyDone = true;
  PerformEvent(instance, instance, instance->i_objindex, EVENT_DESTROY, 0);
  instance->i_marked = true;
}

NEIGHBOUR void Command_InstanceChange(CInstance* instance, int32_t objectIndex, bool performEvents) {
  if (!Object_Exists(objectIndex)) {
    ReportMissingObject("Asking to change into non-existing object: ", objectIndex);
    return;
  }
  if (!instance || instance->i_objindex == objectIndex) return;
  if (performEvents && !instance->m_destroyDone)
    PerformEvent(instance, instance, instance->i_objindex, EVENT_DESTROY, 0);
  instance->ChangeObject(objectIndex);
  if (performEvents) PerformEvent(instance, instance, objectIndex, EVENT_CREATE, 0);
}

NEIGHBOUR void Command_SetSprite(CInstance* instance, int32_t spriteIndex) {
  SpriteInfo info{};
  if (!Sprite_Info(spriteIndex, &info)) {
    Error_Report(("Setting instance to non-existing sprite: " + std::to_string(spriteIndex)).c_str(), false);
    return;
  }
  if (instance) instance->SetSpriteIndex(spriteIndex);
}

NEIGHBOUR int32_t Command_InstanceNumber(int32_t target) {
  if (target >= 100000) return Usable(Instance_Find(target)) ? 1 : 0;
  int32_t count = 0;
  ForEachUsable(target, [&](CInstance*) { ++count; });
  if (target >= 0 && target < 100000) {
    for (int32_t k = 0; k < Run_RelinkList.count; ++k) {
      CInstance* i = Run_RelinkList.items[k];
      if (Usable(i) && i->i_objindex == target) ++count;  // changed into the object in this step
    }
  }
  return count;
}

NEIGHBOUR CInstance* Command_InstanceNearest(float x, float y, int32_t target) { return Extreme(x, y, target, false); }
NEIGHBOUR CInstance* Command_InstanceFurthest(float x, float y, int32_t target) { return Extreme(x, y, target, true); }

// Without the collision tests no shape contains a point and nothing meets anything.
NEIGHBOUR CInstance* Command_InstancePosition(float, float, int32_t) { return nullptr; }
NEIGHBOUR CInstance* Command_InstancePlace(CInstance*, float, float, int32_t) { return nullptr; }
NEIGHBOUR void Command_PositionDestroy(float, float) {}
NEIGHBOUR void Command_PositionChange(float, float, int32_t objectIndex, bool) {
  if (!Object_Exists(objectIndex)) ReportMissingObject("Asking to change into non-existing object: ", objectIndex);
}
NEIGHBOUR bool Command_PositionOccupied(float, float, int32_t) { return false; }
NEIGHBOUR bool Command_PlaceFree(CInstance*, float, float) { return true; }
NEIGHBOUR bool Command_PlaceEmpty(CInstance*, float, float) { return true; }
NEIGHBOUR bool Command_PlaceMeeting(CInstance*, int32_t, float, float) { return false; }
NEIGHBOUR CInstance* Command_CollisionPoint(CInstance*, float, float, int32_t, bool, bool) { return nullptr; }
NEIGHBOUR CInstance* Command_CollisionRectangle(CInstance*, float, float, float, float, int32_t, bool, bool) {
  return nullptr;
}
NEIGHBOUR CInstance* Command_CollisionEllipse(CInstance*, float, float, float, float, int32_t, bool, bool) {
  return nullptr;
}
NEIGHBOUR CInstance* Command_CollisionLine(CInstance*, float, float, float, float, int32_t, bool, bool) {
  return nullptr;
}
NEIGHBOUR int32_t Command_CollisionQueryMode(int32_t target) {
  return (target >= 0 && target < 100000 && !Object_Exists(target)) ? -1 : 2;
}

NEIGHBOUR void Command_MoveContact(CInstance* instance, float direction, float maxDistance, bool all) {
  if (!instance || !FreeFor(instance, instance->i_x, instance->i_y, all)) return;
  StepAlong(instance, direction, maxDistance, [&](float x, float y) { return FreeFor(instance, x, y, all); });
}

NEIGHBOUR void Command_MoveOutside(CInstance* instance, float direction, float maxDistance, bool all) {
  if (!instance) return;
  StepAlong(instance, direction, maxDistance,
            [&](float, float) { return !FreeFor(instance, instance->i_x, instance->i_y, all); });
}

NEIGHBOUR void Command_MoveBounce(CInstance*, bool, bool) {}  // nothing to bounce off

NEIGHBOUR void Command_MoveSnap(CInstance* instance, float hsnap, float vsnap) {
  if (!instance) return;
  float x = instance->i_x, y = instance->i_y;
  if (hsnap > 0) x = std::nearbyint(x / hsnap) * hsnap;
  if (vsnap > 0) y = std::nearbyint(y / vsnap) * vsnap;
  instance->SetPosition(x, y);
}

NEIGHBOUR void Command_MoveTowardsPoint(CInstance* instance, float x, float y, float speed) {
  if (!instance) return;
  instance->SetHSpeed(x - instance->i_x);
  instance->SetVSpeed(y - instance->i_y);
  instance->SetSpeed(speed);
}

// The room order of the general-information chunk.
NEIGHBOUR int32_t Room_Next(int32_t roomIndex) {
  const std::vector<int32_t>& order = g_General.roomOrder;
  if (order.size() < 2) return -1;
  for (size_t i = order.size() - 1; i-- > 0;)
    if (order[i] == roomIndex) return order[i + 1];
  return order[1];
}

NEIGHBOUR int32_t Room_Previous(int32_t roomIndex) {
  const std::vector<int32_t>& order = g_General.roomOrder;
  if (order.size() < 2) return -1;
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i] == roomIndex) return order[i - 1];
  return order[order.size() - 2];
}

NEIGHBOUR void Command_RoomGotoNext() {
  if (Run_RoomIndex == Room_Last()) {
    Error_Report("Moving to next room after the last room.", true);
    NewRoom = -400;
    return;
  }
  RequestRoom(Room_Next(Run_RoomIndex));
}

NEIGHBOUR void Command_RoomGotoPrevious() {
  if (Run_RoomIndex == Room_First()) {
    Error_Report("Moving to previous room before the first room.", true);
    NewRoom = -400;
    return;
  }
  RequestRoom(Room_Previous(Run_RoomIndex));
}

NEIGHBOUR void Command_RoomRestart() { RequestRoom(Run_RoomIndex); }
NEIGHBOUR void Command_GameEnd() { NewRoom = -100; }
NEIGHBOUR void Command_GameRestart() { NewRoom = -200; }
