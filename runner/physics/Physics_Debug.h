// The debug view of a physics world: the library's debug drawing turned into engine primitives in
// pixels (physics_world_draw_debug), and an instance body's own outline and joints
// (physics_draw_debug).
#pragma once
#include <box2d/box2d.h>

#include <cstdint>

class CPhysicsWorld;

// The engine colour of a library colour: each component × 256, truncated, its low 8 bits; red in
// the low byte.
uint32_t Physics_ColourFromLibrary(const b2Color& colour);

// The library's library-flag bits for the engine's debug flags.
uint32_t Physics_DebugFlags(uint32_t engineFlags);

class CPhysicsDebugRender : public b2Draw {
 public:
  explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_world(world) {}
  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  void DrawTransform(const b2Transform& transform) override;
  // A square of `size` pixels around the point.
  void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

 private:
  float K() const;
  CPhysicsWorld* m_world;
};
