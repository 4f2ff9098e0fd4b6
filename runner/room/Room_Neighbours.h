// Services of other areas that the room code calls: layers and physics worlds. Until an
// owning area lands, Room_Neighbours.cpp gives each a weak interim definition that answers as a
// game without that service would (no layers, no physics world); the owner's ordinary
// definition replaces it at link time and the owner then deletes the interim one.
#pragma once
#include <cstdint>

class CInstance;
class CLayer;
class CRoom;
class ChunkReader;

// ---- Layers (second-generation rooms) ----
// Puts an instance on its own layer or on the dynamic layer of its depth.
void Layer_AddInstance(CRoom* room, CInstance* instance);
// Puts an instance on a given layer.
void Layer_AddInstanceTo(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstance(CRoom* room, CInstance* instance);
// The id of the room's layer that holds an element for the instance id, -1 when none.
int32_t Layer_FindInstanceLayer(CRoom* room, int32_t instanceId);
CLayer* Layer_GetFromID(CRoom* room, int32_t id);
CLayer* Layer_FindByName(CRoom* room, const char* name);  // ignoring case
int32_t Layer_GetDepth(const CLayer* layer);
void Layer_DestroyAll(CRoom* room);
void Layer_CopyAll(CRoom* destination, CRoom* source);
// Builds the room's layers from the layer list at a file offset; false when the list is damaged.
bool Room_LoadLayers(CRoom* room, const ChunkReader& image, uint32_t listOffset);

// ---- Physics worlds ----
void* PhysicsWorld_Create(float pixelsToMetres, float updateSpeed);  // gravity (0, 10)
void* PhysicsWorld_Copy(void* source);
void PhysicsWorld_SetGravity(void* world, float x, float y);
void PhysicsWorld_Destroy(void* world);
