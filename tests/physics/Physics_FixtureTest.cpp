// Fixtures: their defaults and ids, the point rules of polygons and chains, and what a binding does
// with shapes the library cannot take (it would stop the process on them).
#include <string>
#include <vector>

#include "PhysicsTestFixture.h"

namespace {

using phystest::PhysicsFixture;

// Each test drives the physics builtins by name through call(), then looks at the CPhysicsFixture
// that PhysicsFixture_Find gives for the id. A fixture gets its id first, its shape next, then its
// points, and is bound to an instance last. Points are checked as they are added, but some shapes
// pass that check and are refused only at the binding. The world made in SetUp must be there
// before a shape is given a size, because lengths are scaled by it.
class Fixtures : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    MakeWorld(1.0f);  // pixels are metres: the points below are what the fixture keeps
  }
  // The builtin returns the id as a real, so it is narrowed here for PhysicsFixture_Find and for
  // comparing ids.
  int32_t NewFixture() { return int32_t(call("physics_fixture_create").Real()); }
};

TEST_F(Fixtures, ANewFixtureHasTheDefaultsAndTheNextId) {
  // The two initialisers run from left to right, so first is the older id.
  const int32_t first = NewFixture(), second = NewFixture();
  EXPECT_EQ(second, first + 1);
  const CPhysicsFixture* f = PhysicsFixture_Find(first);
  ASSERT_NE(f, nullptr);
  EXPECT_FLOAT_EQ(f->definition.friction, 0.2f);
  EXPECT_EQ(f->definition.restitution, 0.0f);
  EXPECT_EQ(f->definition.density, 0.0f);
  EXPECT_FALSE(f->definition.isSensor);
  // Category 1 with the full 16-bit mask and group 0 collides with any other fixture that has
  // these defaults.
  EXPECT_EQ(f->definition.filter.categoryBits, 1);
  EXPECT_EQ(f->definition.filter.maskBits, 0xFFFF);
  EXPECT_EQ(f->definition.filter.groupIndex, 0);
  EXPECT_TRUE(f->awake);
  EXPECT_FALSE(f->kinematic);
  // There is no shape until one of the shape builtins sets it, and binding before that is an
  // error.
  EXPECT_EQ(f->Shape(), nullptr);
  // Deleting twice: the id is gone the second time, and it is never given again.
  EXPECT_EQ(PhysicsFixture_Delete(first), 1);
  EXPECT_EQ(PhysicsFixture_Delete(first), 0);
  // Deleting an unknown id is quiet, while setting a property on one is reported.
  EXPECT_TRUE(call("physics_fixture_delete", {first}).Quiet());
  EXPECT_EQ(NewFixture(), second + 1);
  EXPECT_TRUE(call("physics_fixture_set_density", {first, 1}).Reported("The physics fixture does not exist"));
}

TEST_F(Fixtures, PolygonPointsMustStayConvexAndClockwiseOnScreen) {
  struct Row {
    const char* what;
    std::vector<std::pair<float, float>> points;
    int32_t refusedAt;  // the point the fixture refuses with the concave error, -1 for none
  };
  // With y pointing down, a clockwise turn has a positive cross product. The square turns by 10 *
  // 10 = 100 at its second point; the reversed one gives -100, so its point 2 is refused. In the
  // dent the turn into (5, 2) is still +50, but closing from there to (0, 0) gives -30, so looking
  // at the last three points alone would miss it. Collinear points give 0 and pass here.
  const Row rows[] = {
      {"clockwise square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1},
      {"the same anti-clockwise", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, 2},
      {"three collinear points", {{0, 0}, {5, 0}, {10, 0}}, -1},
      {"a dent", {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}}, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const int32_t f = NewFixture();
    call("physics_fixture_set_polygon_shape", {f});
    for (size_t k = 0; k < r.points.size(); ++k) {
      BuiltinCall c = call("physics_fixture_add_point", {f, r.points[k].first, r.points[k].second});
      const bool refused = int32_t(k) == r.refusedAt;
      EXPECT_EQ(!c.errors.empty(), refused) << k << c.Describe();
      if (refused) {
        EXPECT_EQ(c.errors[0], "ERROR: The polygon shape for fixture " + std::to_string(f) +
                                   " is concave or ordered anti-clockwise");
        // The rest of the row is not tried after a refusal, so the last point of the dent is never
        // added.
        break;
      }
    }
  }
}

TEST_F(Fixtures, PointsBeyondWhatTheShapeTakesAreRefused) {
  const char* refused = "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points";
  const int32_t polygon = NewFixture();
  call("physics_fixture_set_polygon_shape", {polygon});
  for (int k = 0; k < 8; ++k) {
    // Growing angles run clockwise on screen because y points down: (10, 0) is followed by about
    // (7.07, 7.07).
    const double a = k * 2 * 3.14159265 / 8;
    EXPECT_TRUE(call("physics_fixture_add_point", {polygon, 10 * std::cos(a), 10 * std::sin(a)}).Quiet()) << k;
  }
  // The centre lies inside the octagon and would make it concave as well. The empty error list
  // shows that the full polygon is noticed first, and that this message does not arrive as an
  // entry in errors.
  BuiltinCall ninth = call("physics_fixture_add_point", {polygon, 0, 0});
  EXPECT_TRUE(ninth.errors.empty());
  EXPECT_TRUE(ninth.Reported(refused));
  EXPECT_EQ(PhysicsFixture_Find(polygon)->PointCount(), 8);
  for (const char* shape : {"circle", "box"}) {
    const int32_t f = NewFixture();
    if (std::string(shape) == "circle")
      call("physics_fixture_set_circle_shape", {f, 5});
    else
      call("physics_fixture_set_box_shape", {f, 5, 5});
    EXPECT_TRUE(call("physics_fixture_add_point", {f, 1, 1}).Reported(refused)) << shape;
  }
  // A chain takes every point, growing its list by half when full.
  const int32_t chain = NewFixture();
  call("physics_fixture_set_chain_shape", {chain, 0});
  // All nine points lie on one line, which a chain accepts: the turning rule holds for polygons
  // only.
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(call("physics_fixture_add_point", {chain, k * 10, 0}).Quiet());
  EXPECT_EQ(PhysicsFixture_Find(chain)->PointCount(), 9);
  // A list of 8 grown by half has room for 8 + 4 = 12.
  EXPECT_EQ(PhysicsFixture_Find(chain)->PointCapacity(), 12);
  // A new polygon shape starts with no points, whatever the shape had.
  const int32_t edge = NewFixture();
  call("physics_fixture_set_edge_shape", {edge, 0, 0, 10, 0});
  EXPECT_EQ(PhysicsFixture_Find(edge)->PointCount(), 2);
  call("physics_fixture_set_polygon_shape", {edge});
  // An end point of the edge left in the list would count as the polygon's first point and spoil
  // the turning check.
  EXPECT_EQ(PhysicsFixture_Find(edge)->PointCount(), 0);
  EXPECT_EQ(PhysicsFixture_Find(edge)->PointCapacity(), 8);
}

TEST_F(Fixtures, ShapeLengthsNeedTheWorldsScale) {
  // This replaces the world of scale 1 from SetUp, so 16 pixels become 16 * 0.1 = 1.6 metres.
  MakeWorld(0.1f);
  const int32_t f = NewFixture();
  call("physics_fixture_set_circle_shape", {f, 16});
  EXPECT_FLOAT_EQ(PhysicsFixture_Find(f)->Shape()->m_radius, 1.6f);
  PhysicsWorld_Destroy(room.physicsWorld);
  // The room must not keep a pointer to the destroyed world, and the null is how the builtin finds
  // that there is none.
  room.physicsWorld = nullptr;
  EXPECT_TRUE(call("physics_fixture_set_circle_shape", {f, 16})
                  .Reported("The current room does not have a physics world representation"));
  // The failed call leaves the shape as it was, with its old radius.
  EXPECT_FLOAT_EQ(PhysicsFixture_Find(f)->Shape()->m_radius, 1.6f);
}

// Shapes the library cannot build are refused at the binding, never handed to it.
TEST_F(Fixtures, BindingRefusesPolygonsTheLibraryCannotBuild) {
  const int32_t o = BoxObject();
  struct Row {
    const char* what;
    std::vector<std::pair<float, float>> points;
    const char* report;  // what is reported with the assertion handler installed
  };
  // The first two rows are stopped by a count of the points. The last two have three points, so
  // they get as far as the assertion, whose text is the bare expression: one has no area, the
  // other welds to fewer than three points.
  const Row rows[] = {
      {"no points", {}, "Too few vertices in polygon shape fixture for "},
      {"two points", {{0, 0}, {10, 0}}, "Too few vertices in polygon shape fixture for "},
      {"three collinear points", {{0, 0}, {5, 0}, {10, 0}}, "false "},
      {"three points closer than the weld distance", {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}}, "false "},
  };
  Physics_InstallErrorHandler();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const int32_t f = NewFixture();
    call("physics_fixture_set_polygon_shape", {f});
    call("physics_fixture_set_density", {f, 1});
    for (const auto& [x, y] : r.points) call("physics_fixture_add_point", {f, x, y});
    CInstance* i = Make(o, 50, 50);
    BuiltinCall c = call("physics_fixture_bind", {f, i->i_id});
    EXPECT_EQ(c.Real(), -1);
    EXPECT_TRUE(c.Reported(r.report)) << c.Describe();
    // A refused binding must not leave the instance with a body that has no fixture.
    EXPECT_EQ(i->m_physicsBody, nullptr);
  }
  // Without the handler the refusals are silent.
  Physics_RemoveErrorHandler();
  const int32_t f = NewFixture();
  call("physics_fixture_set_polygon_shape", {f});
  for (float x : {0.0f, 5.0f, 10.0f}) call("physics_fixture_add_point", {f, x, 0});
  BuiltinCall c = call("physics_fixture_bind", {f, Make(o, 0, 0)->i_id});
  // The result is still -1 without the handler, so a caller can notice the refusal even when
  // nothing is reported.
  EXPECT_EQ(c.Real(), -1);
  EXPECT_TRUE(c.Quiet()) << c.Describe();
}

TEST_F(Fixtures, BindingAFixtureWithoutShapeIsAFatalError) {
  const int32_t o = BoxObject();
  CInstance* i = Make(o, 0, 0);
  BuiltinCall c = call("physics_fixture_bind", {NewFixture(), i->i_id});
  EXPECT_EQ(c.Real(), -1);
  // The message names the object of the instance, not the fixture, and ends in a line break.
  const std::string text = std::string("No fixture shape data present for ") + Object_GetName(o) + "\n";
  EXPECT_TRUE(c.Reported(text)) << c.Describe();
}

TEST_F(Fixtures, ChainsAndEdgesBindAsTheirShapes) {
  const int32_t o = BoxObject();
  const int32_t loop = NewFixture();
  call("physics_fixture_set_chain_shape", {loop, 1});
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}})
    call("physics_fixture_add_point", {loop, x, y});
  CInstance* a = Make(o, 0, 0);
  EXPECT_EQ(call("physics_fixture_bind", {loop, a->i_id}).Real(), 0);
  // The instance has just this one fixture, so the head of the body's list is the chain and the
  // cast holds.
  const auto* shape = static_cast<const b2ChainShape*>(Lib(a)->GetFixtureList()->GetShape());
  EXPECT_EQ(shape->m_count, 5);  // the loop repeats its first point
  // A chain whose neighbouring points coincide is refused.
  const int32_t bad = NewFixture();
  call("physics_fixture_set_chain_shape", {bad, 0});
  call("physics_fixture_add_point", {bad, 0, 0});
  call("physics_fixture_add_point", {bad, 0, 0});
  // The two points are at distance 0, and a chain needs some length between neighbours.
  EXPECT_EQ(call("physics_fixture_bind", {bad, Make(o, 0, 0)->i_id}).Real(), -1);
}

}  // namespace
