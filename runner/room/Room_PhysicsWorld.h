// What a room asks of the physics code: a world of its own, its gravity, its copy and its end. The
// start-up step installs the physics code's functions; without them a room gets no world, so its
// instances move without physics.
#pragma once

struct PhysicsWorldHooks {
  void* (*create)(float pixelsToMetres, float updateSpeed) = nullptr;  // gravity (0, 10); null: no world
  void* (*copy)(void* source) = nullptr;
  void (*setGravity)(void* world, float x, float y) = nullptr;
  void (*destroy)(void* world) = nullptr;
};
extern PhysicsWorldHooks g_PhysicsWorldHooks;

// The hooks' calls: no world when none is installed; a null world is left alone.
void* RoomPhysics_Create(float pixelsToMetres, float updateSpeed);
void* RoomPhysics_Copy(void* source);
void RoomPhysics_SetGravity(void* world, float x, float y);
void RoomPhysics_Destroy(void* world);
