// Contact entries: one per fixture pair and update with a manifold per library step, sensors once,
// removed fixtures skipped, and the collision variables that read the entry whose events run.
#include <cmath>
#include <vector>

#include "PhysicsTestFixture.h"

namespace {

using phystest::PhysicsFixture;

class Contacts : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    box = BoxObject();
    floor = BoxObject();
    Meet(box, floor, 0, 1);
  }
  int32_t box = 0, floor = 0;
};

TEST_F(Contacts, AnEntryHoldsOneManifoldPerStepOfItsPair) {
  MakeWorld(0.1f, 120);  // two steps a frame at room speed 60
  std::vector<CInstance*> boxes;
  for (int k = 0; k < 100; ++k) boxes.push_back(Body(box, float(20 + 30 * k), 100, Box(8, 8, 1)));
  Body(floor, 1500, 116, Box(1600, 8));
  Frames(10);  // settled, not yet asleep: a step reports each resting pair once
  objtest::Runs().clear();
  b2World* w = World()->World();
  w->Step(1.0f / 120, 10, 10);
  w->Step(1.0f / 120, 10, 10);
  PhysicsContactStack& stack = World()->Contacts();
  ASSERT_EQ(stack.Count(), 100);  // one entry per pair, found again through the pair's hash
  for (int32_t k = 0; k < stack.Count(); ++k) EXPECT_EQ(stack.At(k).manifoldCount, 2) << k;
  World()->DispatchCollisions();
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(objtest::Runs().size(), 200u);
  // The stack keeps its capacity: later updates reuse it.
  const int32_t capacity = stack.Capacity();
  Frames(5);
  EXPECT_EQ(stack.Capacity(), capacity);
}

struct Seen {
  double points = -1, x1 = 0, normalY1 = 0;
  bool hasX3 = true;
};
Seen g_seen;

// The collision variables read the entry of the running events: an entry of a pair whose two steps
// each gave a manifold of two points has four points, numbered manifold by manifold.
TEST_F(Contacts, TheCollisionVariablesNumberThePointsAcrossTheManifolds) {
  MakeWorld(0.1f, 120);
  CInstance* b = Body(box, 100, 100, Box(8, 8, 1));
  Body(floor, 100, 116, Box(100, 8));
  g_seen = Seen{};
  objtest::HandlerBody() = [](int handler, CInstance* self, CInstance*) {
    if (handler != 0) return;
    g_seen.points = Var(self, "phy_collision_points");
    g_seen.x1 = Var(self, "phy_collision_x", 1);
    g_seen.normalY1 = Var(self, "phy_col_normal_y", 1);
    double unused;
    g_seen.hasX3 = GetVar(self, "phy_collision_x", &unused, 4);
  };
  Frames(1);
  EXPECT_EQ(g_seen.points, 4);
  EXPECT_NEAR(std::fabs(g_seen.x1 - 100), 8, 0.5);  // a corner of the box
  EXPECT_NEAR(std::fabs(g_seen.normalY1), 1, 1e-5);
  EXPECT_FALSE(g_seen.hasX3);
  // Outside the events there is no entry to read.
  double v;
  EXPECT_TRUE(GetVar(b, "phy_collision_points", &v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(GetVar(b, "phy_collision_x", &v, 0));
}

TEST_F(Contacts, ASensorMakesOnePairOfEventsWhenTheOverlapBegins) {
  MakeWorld(0.1f, 60, b2Vec2(0, 0));
  CPhysicsFixture* sensor = Box(20, 20);
  sensor->definition.isSensor = true;
  Body(floor, 100, 100, sensor);
  CInstance* b = Body(box, 0, 100, Box(4, 4, 1));
  Lib(b)->SetLinearVelocity(b2Vec2(10, 0));  // 100 pixels a second: into the sensor and out
  Frames(90);
  EXPECT_EQ(objtest::Runs().size(), 2u);
}

TEST_F(Contacts, ARemovedFixtureMakesNoEvent) {
  MakeWorld();
  CInstance* b = Body(box, 100, 100, Box(8, 8, 1));
  Body(floor, 100, 116, Box(100, 8));
  b2World* w = World()->World();
  w->Step(1.0f / 60, 10, 10);
  ASSERT_EQ(World()->Contacts().Count(), 1);
  EXPECT_EQ(call("physics_remove_fixture", {b->i_id, 0}).Real(), 1);
  World()->DispatchCollisions();
  EXPECT_TRUE(objtest::Runs().empty());
}

}  // namespace
