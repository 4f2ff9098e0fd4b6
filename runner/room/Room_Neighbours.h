// Services of other areas that the room code calls: physics worlds and cameras. Until an
// owning area lands, Room_Neighbours.cpp gives each a weak interim definition that answers as a
// game without that service would (no physics world, no camera); the owner's ordinary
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

// ---- Cameras (second-generation rooms) ----
// A camera made from a view record of the file (visible, view x, y, w, h, port x, y, w, h, border
// x, y, speed x, y, object: 14 int32); its id, or -1.
int32_t Camera_CreateFromView(const int32_t* viewRecord);
int32_t Camera_Clone(int32_t id);  // -1 when the id has no camera
void Camera_Destroy(int32_t id);
