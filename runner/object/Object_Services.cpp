// The service tables that other subsystems fill, and the calls through them.
#include "object/Object_Services.h"

#include "object/Object_Instance.h"

// Holds the hook tables, whose entries start out null, and forwards calls through them after
// testing the pointer. With no hook set, the collision calls do nothing, and the sprite lookup
// answers false without writing to its output.
SpriteHooks g_SpriteHooks;
PathHooks g_PathHooks;
PhysicsHooks g_PhysicsHooks;
CollisionHooks g_CollisionHooks;
LayerHooks g_LayerHooks;
InputHooks g_InputHooks;
DisplayHooks g_DisplayHooks;

bool Sprite_Info(int32_t index, SpriteInfo* out) { return g_SpriteHooks.get && g_SpriteHooks.get(index, out); }

void Collision_MarkDirty(CInstance* instance) {
  if (g_CollisionHooks.markDirty) g_CollisionHooks.markDirty(instance);
}

void Collision_UpdateInstance(CInstance* instance, const InstanceBBox& oldBox) {
  if (g_CollisionHooks.updateInstance) g_CollisionHooks.updateInstance(instance, oldBox);
}

void Collision_RemoveInstance(CInstance* instance) {
  if (g_CollisionHooks.removeInstance) g_CollisionHooks.removeInstance(instance);
}
