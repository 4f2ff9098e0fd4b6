// Debug drawing of worlds and bodies (see Physics_Debug.h).
#include "physics/Physics_Debug.h"

#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_World.h"

// Turns physics geometry in metres into engine lines, triangles and ellipses in pixels, along two
// separate paths. CPhysicsWorld::DrawDebug sets the library's draw flags and lets the library call
// back into CPhysicsDebugRender, which sets the engine colour itself and scales by K().
// CPhysicsBody::DrawDebug walks one body's own fixtures and joints instead, with the scale passed
// in and whatever colour is current.
uint32_t Physics_ColourFromLibrary(const b2Color& colour) {
  // A component of 0.5 becomes 128, and 0.9 becomes 230 (230.4 truncated).
  auto byte = [](float c) { return int32_t(int64_t(c * 256.0f) & 255); };
  return GR_Make_Colour(byte(colour.r), byte(colour.g), byte(colour.b));
}

// Bits 1 and 2 keep their place, while 4 moves to 16 (centre of mass), 8 to 4 (bounding boxes) and
// 64 to 8 (pairs); the rest are dropped. So 0x4F becomes 0x1F.
uint32_t Physics_DebugFlags(uint32_t flags) {
  return (flags & 3) | ((flags & 4) << 2) | ((flags >> 1) & 4) | ((flags >> 3) & 8);
}

float CPhysicsDebugRender::K() const { return m_world->InverseScale(); }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  if (count <= 0) return;
  GR_Draw_Set_Colour(Physics_ColourFromLibrary(colour));
  const float k = K();
  for (int32 i = 0; i < count; ++i) {
    const b2Vec2& a = v[i];
    const b2Vec2& b = v[(i + 1) % count];
    GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
  }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  if (count < 3) return;
  GR_Draw_Set_Colour(Physics_ColourFromLibrary(colour));
  const float k = K();
  // A fan around vertex 0, which relies on a convex outline: four vertices give the triangles
  // 0-1-2 and 0-2-3.
  for (int32 i = 1; i + 1 < count; ++i)
    GR_Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float radius, const b2Color& colour) {
  GR_Draw_Set_Colour(Physics_ColourFromLibrary(colour));
  const float k = K();
  GR_Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float radius, const b2Vec2&, const b2Color& colour) {
  GR_Draw_Set_Colour(Physics_ColourFromLibrary(colour));
  const float k = K();
  GR_Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  GR_Draw_Set_Colour(Physics_ColourFromLibrary(colour));
  const float k = K();
  GR_Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
  const float k = K();
  const b2Vec2 p = xf.p;
  // The ends of the local axes, each 0.4 metres from the origin: (c, s) is the rotated x axis and
  // (-s, c) the same turned by a quarter.
  const b2Vec2 x = p + 0.4f * b2Vec2(xf.q.c, xf.q.s), y = p + 0.4f * b2Vec2(-xf.q.s, xf.q.c);
  GR_Draw_Set_Colour(255);
  GR_Draw_Line(p.x * k, p.y * k, x.x * k, x.y * k);
  GR_Draw_Set_Colour(255u << 16);
  GR_Draw_Line(p.x * k, p.y * k, y.x * k, y.y * k);
}

void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float size, const b2Color& colour) {
  GR_Draw_Set_Colour(Physics_ColourFromLibrary(colour));
  // The size is already in pixels, so only the position is scaled by k.
  const float k = K(), h = 0.5f * size;
  GR_Draw_Rectangle(p.x * k - h, p.y * k - h, p.x * k + h, p.y * k + h, false);
}

void CPhysicsWorld::DrawDebug(uint32_t engineFlags) {
  m_debugDraw->SetFlags(Physics_DebugFlags(engineFlags));
  m_world->DebugDraw();
  // With the flags back at zero, a library debug draw outside this call shows nothing through this
  // renderer.
  m_debugDraw->SetFlags(0);
}

void CPhysicsBody::DrawDebug(float k) const {
  if (!m_body) return;
  const b2Transform& xf = m_body->GetTransform();
  for (const b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() == b2Shape::e_circle) {
      const float r = f->GetShape()->m_radius;
      // The body's origin serves as the centre: the shape's own offset m_p is not added, and
      // SetCircleShape leaves that at zero.
      const b2Vec2 c = xf.p;
      GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
    } else if (f->GetType() == b2Shape::e_polygon) {
      const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
      for (int32 i = 0; i < polygon->m_count; ++i) {
        const b2Vec2 a = b2Mul(xf, polygon->m_vertices[i]);
        const b2Vec2 b = b2Mul(xf, polygon->m_vertices[(i + 1) % polygon->m_count]);
        GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
      }
    }
  }
  for (const b2JointEdge* e = m_body->GetJointList(); e; e = e->next) {
    const CPhysicsJoint* record = PhysicsJoint_FindByLibraryJoint(e->joint);
    if (!record) continue;
    const b2Vec2 a = e->joint->GetAnchorA(), b = e->joint->GetAnchorB();
    switch (record->type) {
      case kJointRevolute:
        // The cross is four pixels wide whatever the scale: with k = 10 and a.x = 3 it runs from
        // 28 to 32.
        GR_Draw_Line(a.x * k - 2, a.y * k - 2, a.x * k + 2, a.y * k + 2);
        GR_Draw_Line(a.x * k - 2, a.y * k + 2, a.x * k + 2, a.y * k - 2);
        break;
      case kJointPrismatic:
        GR_Draw_Line(a.x * k, a.y * k, xf.p.x * k, xf.p.y * k);
        break;
      case kJointDistance:
        GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
        break;
      case kJointPulley: {
        const auto* pulley = static_cast<const b2PulleyJoint*>(e->joint);
        // Both bodies of a joint list it, so this picks the side of the body being drawn and joins
        // its anchor to the ground anchor of the same side.
        const bool first = e->joint->GetBodyA() == m_body;
        const b2Vec2 own = first ? a : b;
        const b2Vec2 ground = first ? pulley->GetGroundAnchorA() : pulley->GetGroundAnchorB();
        GR_Draw_Line(own.x * k, own.y * k, ground.x * k, ground.y * k);
        const b2Vec2 ga = pulley->GetGroundAnchorA(), gb = pulley->GetGroundAnchorB();
        GR_Draw_Line(ga.x * k, ga.y * k, gb.x * k, gb.y * k);
        break;
      }
      default:
        break;
    }
  }
}
