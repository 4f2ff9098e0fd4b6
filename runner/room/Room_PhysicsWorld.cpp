// The physics worlds of rooms, through the physics code's hooks.
#include "room/Room_PhysicsWorld.h"

PhysicsWorldHooks g_PhysicsWorldHooks;

// The hook is looked up at call time, so a world asked for before installation comes back null,
// and the calls below then skip it.
void* RoomPhysics_Create(float pixelsToMetres, float updateSpeed) {
  return g_PhysicsWorldHooks.create ? g_PhysicsWorldHooks.create(pixelsToMetres, updateSpeed) : nullptr;
}

void* RoomPhysics_Copy(void* source) {
  return source && g_PhysicsWorldHooks.copy ? g_PhysicsWorldHooks.copy(source) : nullptr;
}

void RoomPhysics_SetGravity(void* world, float x, float y) {
  if (world && g_PhysicsWorldHooks.setGravity) g_PhysicsWorldHooks.setGravity(world, x, y);
}

// The pointer arrives by value, so the caller's own copy still holds the old address afterwards.
void RoomPhysics_Destroy(void* world) {
  if (world && g_PhysicsWorldHooks.destroy) g_PhysicsWorldHooks.destroy(world);
}
