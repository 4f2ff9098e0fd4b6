// Physics fixtures (CPhysicsFixture): reusable templates of a collision shape and its material, made
// and shaped by scripts and bound to instances, which copies them into the library. Fixtures are
// named by ids from a counter that starts at 0 and is raised before each use (the first fixture is
// 1); ids are never reused. Geometry arrives in metres.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>

class CInstance;

// Shape kinds as the library numbers them.
enum : int32_t { kFixtureCircle = 0, kFixtureEdge = 1, kFixturePolygon = 2, kFixtureChain = 3 };

class CPhysicsFixture {
 public:
  explicit CPhysicsFixture(int32_t id);
  ~CPhysicsFixture();
  CPhysicsFixture(const CPhysicsFixture&) = delete;
  CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

  void SetCircleShape(float radius);
  void SetBoxShape(float halfWidth, float halfHeight);
  void SetEdgeShape(float x1, float y1, float x2, float y2);
  void SetPolygonShape();
  void SetChainShape(bool loop);
  // True when the point was taken (see the definition for the rules of each shape).
  bool AddPoint(float x, float y);
  // Gives the shape its points before a binding; false when it cannot have them (a polygon of fewer
  // than three points is reported as a fatal error; a point list the library would refuse is
  // refused through the assertion checks).
  bool ApplyPoints(CInstance* instance);
  // True when the whole point list is convex and clockwise on screen (fewer than 3 points: true).
  bool ValidatePolygon();
  void ClearShape();
  void SetPointCapacity(int32_t capacity);

  int32_t Id() const { return m_id; }
  const b2Shape* Shape() const { return m_shape.get(); }
  int32_t PointCount() const { return m_pointCount; }
  int32_t PointCapacity() const { return m_pointCapacity; }
  const b2Vec2* Points() const { return m_points.get(); }

  float linearDamping = 0;
  float angularDamping = 0;
  bool awake = true;
  bool kinematic = false;
  bool loop = false;
  b2FixtureDef definition;  // shape set at binding; friction 0.2, restitution 0, density 0 ...

 private:
  // Whether every point lies on the inner side of every edge (clockwise on screen).
  bool Convex() const;

  int32_t m_id;
  std::unique_ptr<b2Shape> m_shape;
  int32_t m_pointCount = 0;
  int32_t m_pointCapacity = 0;
  std::unique_ptr<b2Vec2[]> m_points;
};

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
// 1 when the fixture existed and was deleted, else 0.
int32_t PhysicsFixture_Delete(int32_t id);
void PhysicsFixture_DeleteAll();
// The fixture ids count from 1 again (a new game in the same process, once every fixture is deleted).
void PhysicsFixture_ResetIds();
