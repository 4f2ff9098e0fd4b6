// The physics world of a room: made, copied and freed by the room code (through the hooks the
// start-up step installs) and stepped by the frame. The simulation is not part of this runner (see
// Physics_World.cpp).
#pragma once
#include <cstdint>

// A world with gravity (0, 10); null when none can be made.
void* PhysicsWorld_Create(float pixelsToMetres, float updateSpeed);
void* PhysicsWorld_Copy(void* source);
void PhysicsWorld_SetGravity(void* world, float x, float y);
void PhysicsWorld_Destroy(void* world);

// Steps the room's physics world at the frame rate.
void Physics_StepWorld(void* world, int32_t rate, bool anyPath);
