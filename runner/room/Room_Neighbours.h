// Services of other areas that the room code calls: physics worlds. Until an
// owning area lands, Room_Neighbours.cpp gives each a weak interim definition that answers as a
// game without that service would (no physics world); the owner's ordinary
// definition replaces it at link time and the owner then deletes the interim one.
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
