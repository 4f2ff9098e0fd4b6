// What instances and the built-in variables read and write of subsystems that own the state: the
// sprites and backgrounds, paths, physics bodies and worlds, the collision tree, layers, input,
// the drawing of views and the platform. Each owner installs its functions into these tables at
// start-up; until it does, the defaults answer as a game without that resource would (no sprite,
// no path, no physics body, no layer, no input), never by pretending the operation took effect.
#pragma once
#include <cstdint>

#include "sprite/Sprite_Info.h"

class CInstance;
class CRoom;
struct InstanceBBox;

// ---- Sprites and backgrounds ----

struct SpriteHooks {
  bool (*get)(int32_t index, SpriteInfo* out) = nullptr;  // false when the index names no sprite
  void* (*skeletonCreate)(int32_t sprite) = nullptr;      // the per-instance skeleton state
  void* (*skeletonCopy)(const void* state) = nullptr;
  void (*skeletonDestroy)(void* state) = nullptr;
  int32_t (*skeletonFrameCount)(void* state) = nullptr;
  bool (*backgroundSize)(int32_t index, int32_t* width, int32_t* height) = nullptr;
};
extern SpriteHooks g_SpriteHooks;
bool Sprite_Info(int32_t index, SpriteInfo* out);
constexpr int32_t SPRITE_KIND_SKELETON = 2;

// ---- Paths ----

struct PathHooks {
  float (*length)(int32_t path) = nullptr;  // negative when the index names no path
  // The point and its speed factor (100 = normal) at a fraction 0..1 of the path.
  void (*position)(int32_t path, float t, float* x, float* y, float* speed) = nullptr;
};
extern PathHooks g_PathHooks;

// ---- Physics ----

// A physics body as the per-instance physics variables see it (metres, radians). A body whose world
// is gone is not live, and no other operation may be asked of it.
struct PhysicsBodyOps {
  bool (*live)(void* body);
  float (*angle)(void* body);
  void (*setRotation)(void* body, float degrees);  // keeps the position, wakes the body
  void (*position)(void* body, float* x, float* y);
  void (*setPosition)(void* body, float x, float y);
  float (*angularVelocity)(void* body);
  void (*setAngularVelocity)(void* body, float degrees);  // ignored for a static body
  void (*linearVelocity)(void* body, float* x, float* y);
  void (*setLinearVelocity)(void* body, float x, float y);
  float (*angularDamping)(void* body);
  void (*setAngularDamping)(void* body, float v);
  float (*linearDamping)(void* body);
  void (*setLinearDamping)(void* body, float v);
  bool (*bullet)(void* body);
  void (*setBullet)(void* body, bool v);
  bool (*fixedRotation)(void* body);
  void (*setFixedRotation)(void* body, bool v);
  bool (*active)(void* body);
  void (*setActive)(void* body, bool v);
  float (*mass)(void* body);
  float (*inertiaAboutOrigin)(void* body);
  void (*worldCentre)(void* body, float* x, float* y);
  int32_t (*type)(void* body);  // 0 static, 1 kinematic, 2 dynamic
  bool (*awake)(void* body);
  void (*previousPosition)(void* body, float* x, float* y);
};
struct PhysicsWorldOps {
  float (*pixelToMetre)(void* world);
  int32_t (*collisionPointCount)(void* world, CInstance* instance);
  bool (*collisionPoint)(void* world, CInstance* instance, int32_t n, float* x, float* y);
  bool (*collisionNormal)(void* world, CInstance* instance, int32_t n, float* x, float* y);
  // Frees the instance's body record, and its library body in the world it was made in (whatever
  // `world`, the current room's, is).
  void (*destroyBody)(void* world, CInstance* instance);
};
// The fixture an instance's body gets, as the object describes it (shape points already scaled).
struct PhysicsFixtureDesc {
  int32_t shape;  // 0 circle, 1 box, 2 polygon
  int32_t pointCount;
  const float* points;  // pointCount pairs (x, y) in metres, polygon winding kept
  float radius;         // circle
  float offsetX, offsetY;
  float linearDamping, angularDamping, density, restitution, friction;
  int32_t group;
  bool sensor, awake, kinematic;
};
struct PhysicsHooks {
  const PhysicsBodyOps* body = nullptr;
  const PhysicsWorldOps* world = nullptr;
  // Binds a fixture to the instance in the world, making its body when needed.
  void (*bindFixture)(void* world, CInstance* instance, const PhysicsFixtureDesc& fixture) = nullptr;
};
extern PhysicsHooks g_PhysicsHooks;

// ---- Collision tree and layers ----

struct CollisionHooks {
  void (*markDirty)(CInstance* instance) = nullptr;
  void (*updateInstance)(CInstance* instance, const InstanceBBox& oldBox) = nullptr;
  void (*removeInstance)(CInstance* instance) = nullptr;
};
extern CollisionHooks g_CollisionHooks;
void Collision_MarkDirty(CInstance* instance);
void Collision_UpdateInstance(CInstance* instance, const InstanceBBox& oldBox);
void Collision_RemoveInstance(CInstance* instance);

struct LayerHooks {
  // Whether the room has a layer of that id; *dynamic tells whether the engine made it for a depth.
  bool (*find)(CRoom* room, int32_t layerId, bool* dynamic) = nullptr;
  void (*removeInstance)(CRoom* room, CInstance* instance) = nullptr;
  void (*addInstanceElement)(CRoom* room, int32_t layerId, CInstance* instance) = nullptr;
  void (*depthChanged)(CRoom* room, CInstance* instance) = nullptr;
};
extern LayerHooks g_LayerHooks;

// ---- Input, drawing and platform (the global built-in variables) ----

struct InputHooks {
  int32_t (*mouseButton)() = nullptr;
  void (*setMouseButton)(int32_t v) = nullptr;
  int32_t (*mouseLastButton)() = nullptr;
  void (*setMouseLastButton)(int32_t v) = nullptr;
  int32_t (*currentKey)() = nullptr;
  void (*setCurrentKey)(int32_t v) = nullptr;
  int32_t (*lastKey)() = nullptr;
  void (*setLastKey)(int32_t v) = nullptr;
  int32_t (*lastChar)() = nullptr;  // a code point
  void (*setLastChar)(int32_t byte) = nullptr;
  const char* (*typedText)() = nullptr;
  void (*setTypedText)(const char* text) = nullptr;  // null clears
  float (*mouseRoomX)() = nullptr;
  float (*mouseRoomY)() = nullptr;
};
extern InputHooks g_InputHooks;

struct DisplayHooks {
  int32_t (*viewCurrent)() = nullptr;
  float (*fpsReal)() = nullptr;
  int32_t (*applicationSurface)() = nullptr;  // -17899859 (0xFEEEDEAD) until it exists
  int32_t (*windowWidth)() = nullptr;
  int32_t (*windowHeight)() = nullptr;
};
extern DisplayHooks g_DisplayHooks;
