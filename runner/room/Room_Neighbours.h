// Services of other areas that the room code calls: physics worlds. The room code sits below their
// owners, so they are declared here and defined by their owner (runner/physics), which includes this
// header: a definition that differs from its declaration does not build.
#pragma once
#include <cstdint>

class CInstance;
class CLayer;
class CRoom;
class ChunkReader;

// ---- Physics worlds ----
void* PhysicsWorld_Create(float pixelsToMetres, float updateSpeed);  // gravity (0, 10)
void* PhysicsWorld_Copy(void* source);
void PhysicsWorld_SetGravity(void* world, float x, float y);
void PhysicsWorld_Destroy(void* world);
