// Physics fixtures and the fixture table (see Physics_Fixture.h).
#include "physics/Physics_Fixture.h"

#include <cstdio>
#include <unordered_map>

#include "base/Base_Error.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "physics/Physics_Assert.h"

namespace {

// Keeps fixture definitions by id and builds their library shapes. Setting a shape discards the
// old shape and points; AddPoint then collects vertices for a polygon or chain, and ApplyPoints
// checks the list and builds the geometry from it. Circles, boxes and edges are complete as soon
// as they are set. The table holds owning raw pointers, so a fixture in it is freed through
// PhysicsFixture_Delete or PhysicsFixture_DeleteAll, and ids rise from 1 until they are reset.
std::unordered_map<int32_t, CPhysicsFixture*>& Table() {
  static std::unordered_map<int32_t, CPhysicsFixture*> table(1024);
  return table;
}
int32_t g_lastId = 0;

}  // namespace

CPhysicsFixture::CPhysicsFixture(int32_t id) : m_id(id) {}

CPhysicsFixture::~CPhysicsFixture() { ClearShape(); }

void CPhysicsFixture::ClearShape() {
  m_shape.reset();
  m_points.reset();
  m_pointCount = m_pointCapacity = 0;
}

void CPhysicsFixture::SetPointCapacity(int32_t capacity) {
  std::unique_ptr<b2Vec2[]> points(new b2Vec2[size_t(capacity)]);
  for (int32_t i = 0; i < m_pointCount && i < capacity; ++i) points[i] = m_points[i];
  m_points = std::move(points);
  m_pointCapacity = capacity;
  if (m_pointCount > capacity) m_pointCount = capacity;
}

void CPhysicsFixture::SetCircleShape(float radius) {
  ClearShape();
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_radius = radius;
  m_shape = std::move(circle);
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
  ClearShape();
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox(halfWidth, halfHeight);
  m_shape = std::move(box);
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
  ClearShape();
  auto edge = std::make_unique<b2EdgeShape>();
  edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
  m_shape = std::move(edge);
  SetPointCapacity(2);
  m_points[0] = b2Vec2(x1, y1);
  m_points[1] = b2Vec2(x2, y2);
  m_pointCount = 2;
}

void CPhysicsFixture::SetPolygonShape() {
  ClearShape();
  m_shape = std::make_unique<b2PolygonShape>();
  // The allocated point list is what tells this polygon from a box: AddPoint and ApplyPoints both
  // test m_points.
  SetPointCapacity(b2_maxPolygonVertices);
}

void CPhysicsFixture::SetChainShape(bool closed) {
  ClearShape();
  loop = closed;
  m_shape = std::make_unique<b2ChainShape>();
  SetPointCapacity(8);
}

bool CPhysicsFixture::Convex() const {
  for (int32_t i = 0; i < m_pointCount; ++i) {
    const int32_t j = i + 1 < m_pointCount ? i + 1 : 0;
    const b2Vec2 e = m_points[j] - m_points[i];
    for (int32_t k = 0; k < m_pointCount; ++k) {
      if (k == i || k == j) continue;
      const b2Vec2 d = m_points[k] - m_points[i];
      // Cross product of the edge with the vector to another point. The square (0,0), (1,0),
      // (1,1), (0,1) gives 1 throughout, and its reverse order gives -1 and fails. Collinear
      // points give 0 and pass, and the negated test also rejects NaN.
      if (!(e.x * d.y - e.y * d.x > -0.00001f)) return false;
    }
  }
  return true;
}

// Runs after each added polygon point; fewer than three points have no winding to judge, so they
// pass.
bool CPhysicsFixture::ValidatePolygon() {
  if (m_pointCount < 3 || Convex()) return true;
  VM_RuntimeError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
  return false;
}

bool CPhysicsFixture::AddPoint(float x, float y) {
  if (!m_shape) return false;
  switch (m_shape->GetType()) {
    case b2Shape::e_chain:
      // The capacity runs 8, 12, 18. Starting at 8 matters, because a capacity of 1 would stay at
      // 1 (1 * 3 / 2).
      if (m_pointCount == m_pointCapacity) SetPointCapacity(m_pointCount * 3 / 2);
      m_points[m_pointCount++] = b2Vec2(x, y);
      return true;
    case b2Shape::e_polygon:
      // A box is a polygon without a point list: it takes no points.
      if (!m_points || m_pointCount >= b2_maxPolygonVertices) return false;
      m_points[m_pointCount++] = b2Vec2(x, y);
      return ValidatePolygon();
    default:
      return false;
  }
}

bool CPhysicsFixture::ApplyPoints(CInstance* instance) {
  if (!m_points || !m_shape) return true;
  switch (m_shape->GetType()) {
    case b2Shape::e_chain: {
      if (!Physics_CheckChain(m_points.get(), m_pointCount, loop)) return false;
      // The library makes a chain's vertices only once: a new shape takes the points.
      auto chain = std::make_unique<b2ChainShape>();
      // A loop finds the neighbours of its end points by wrapping round. An open chain has to be
      // given them, and gets its own first and last points.
      if (loop)
        chain->CreateLoop(m_points.get(), m_pointCount);
      else
        chain->CreateChain(m_points.get(), m_pointCount, m_points[0], m_points[m_pointCount - 1]);
      m_shape = std::move(chain);
      return true;
    }
    case b2Shape::e_polygon: {
      if (m_pointCount <= 2) {
        char text[1100];
        const char* name = instance ? Object_GetName(instance->i_objindex) : "";
        // The precision caps the name: 46 characters of text, 1024 of name and the terminator fit
        // in the 1100 bytes.
        std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %.1024s", name ? name : "");
        Error_Report(text, true);
        return false;
      }
      if (!Physics_CheckPolygon(m_points.get(), m_pointCount)) return false;
      static_cast<b2PolygonShape*>(m_shape.get())->Set(m_points.get(), m_pointCount);
      return true;
    }
    default:
      return true;
  }
}

// ---- The table ----

CPhysicsFixture* PhysicsFixture_Create() {
  auto* f = new CPhysicsFixture(++g_lastId);
  Table()[f->Id()] = f;
  return f;
}

CPhysicsFixture* PhysicsFixture_Find(int32_t id) {
  const auto it = Table().find(id);
  return it == Table().end() ? nullptr : it->second;
}

int32_t PhysicsFixture_Delete(int32_t id) {
  const auto it = Table().find(id);
  if (it == Table().end()) return 0;
  delete it->second;
  Table().erase(it);
  return 1;
}

void PhysicsFixture_DeleteAll() {
  for (auto& [id, f] : Table()) delete f;
  Table().clear();
}

// Meant for an empty table: the next PhysicsFixture_Create takes id 1 and would overwrite the only
// owning pointer to a live fixture with that id.
void PhysicsFixture_ResetIds() { g_lastId = 0; }
