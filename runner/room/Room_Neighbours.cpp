// Weak interim definitions of the services declared in Room_Neighbours.h. Each is replaced by its
// owning area's definition; none of them is reached by a running game once those areas exist.
#include "room/Room_Neighbours.h"

#define NEIGHBOUR __attribute__((weak))

NEIGHBOUR void* PhysicsWorld_Create(float, float) { return nullptr; }
NEIGHBOUR void* PhysicsWorld_Copy(void*) { return nullptr; }
NEIGHBOUR void PhysicsWorld_SetGravity(void*, float, float) {}
NEIGHBOUR void PhysicsWorld_Destroy(void*) {}

