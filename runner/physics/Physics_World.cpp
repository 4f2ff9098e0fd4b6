// Physics worlds of rooms. The physics simulation is not part of this runner: a room asks for a world
// and gets none, so its instances move without physics.
#include "physics/Physics_World.h"

void* PhysicsWorld_Create(float, float) { return nullptr; }
void* PhysicsWorld_Copy(void*) { return nullptr; }
void PhysicsWorld_SetGravity(void*, float, float) {}
void PhysicsWorld_Destroy(void*) {}
void Physics_StepWorld(void*, int32_t, bool) {}
