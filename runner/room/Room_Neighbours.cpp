// Weak interim definitions of the services declared in Room_Neighbours.h. Each is replaced by its
// owning area's definition; none of them is reached by a running game once those areas exist.
#include "room/Room_Neighbours.h"

#define NEIGHBOUR __attribute__((weak))

NEIGHBOUR void Layer_AddInstance(CRoom*, CInstance*) {}
NEIGHBOUR void Layer_AddInstanceTo(CRoom*, CLayer*, CInstance*) {}
NEIGHBOUR void Layer_RemoveInstance(CRoom*, CInstance*) {}
NEIGHBOUR int32_t Layer_FindInstanceLayer(CRoom*, int32_t) { return -1; }
NEIGHBOUR CLayer* Layer_GetFromID(CRoom*, int32_t) { return nullptr; }
NEIGHBOUR CLayer* Layer_FindByName(CRoom*, const char*) { return nullptr; }
NEIGHBOUR int32_t Layer_GetDepth(const CLayer*) { return 0; }
NEIGHBOUR void Layer_DestroyAll(CRoom*) {}
NEIGHBOUR void Layer_CopyAll(CRoom*, CRoom*) {}
// Without the layer code a room's layers are not read; the rest of the room still loads.
NEIGHBOUR bool Room_LoadLayers(CRoom*, const ChunkReader&, uint32_t) { return true; }

NEIGHBOUR void* PhysicsWorld_Create(float, float) { return nullptr; }
NEIGHBOUR void* PhysicsWorld_Copy(void*) { return nullptr; }
NEIGHBOUR void PhysicsWorld_SetGravity(void*, float, float) {}
NEIGHBOUR void PhysicsWorld_Destroy(void*) {}

