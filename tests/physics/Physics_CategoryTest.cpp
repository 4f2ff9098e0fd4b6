// Collision categories: objects with collision events between them meet in the library and nothing
// else does; objects whose relations all come through a parent share its category; a world has 32.
#include <string>

#include "PhysicsTestFixture.h"

namespace {

using phystest::PhysicsFixture;

class Categories : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    MakeWorld();
  }
};

TEST_F(Categories, ChildrenWhoseEventsComeThroughTheirParentShareItsCategory) {
  // P has a collision event with W; W's children W1 and W2 have no events of their own.
  const int32_t w = BoxObject(), w1 = BoxObject(w), w2 = BoxObject(w), p = BoxObject();
  AddEvent(p, EVENT_COLLISION, w, 0);
  Object_BuildEventLists();
  CInstance* a = Body(w1, 0, 0, Box(4, 4));
  CInstance* b = Body(p, 100, 0, Box(4, 4, 1));
  const PhysicsCategory* c = World()->categories;
  EXPECT_EQ(c[0].owner, w);
  EXPECT_EQ(c[0].categoryBits, 1u);
  EXPECT_EQ(c[0].maskBits, 2u);
  EXPECT_EQ(c[1].owner, p);
  EXPECT_EQ(c[1].categoryBits, 2u);
  EXPECT_EQ(c[1].maskBits, 1u);
  EXPECT_EQ(c[2].owner, -1);
  CInstance* d = Body(w2, 200, 0, Box(4, 4));
  EXPECT_EQ(Rec(d)->category, 0);
  EXPECT_EQ(c[2].owner, -1);
  // The fixture bound first learnt the mask its category has now.
  const PhysicsFilterBits bits = Physics_FixtureBits(Lib(a)->GetFixtureList());
  EXPECT_EQ(bits.category, 1u);
  EXPECT_EQ(bits.mask, 2u);
  EXPECT_EQ(Rec(b)->category, 1);
}

TEST_F(Categories, OnlyObjectsWithCollisionEventsBetweenThemCollide) {
  const int32_t box = BoxObject(), floor = BoxObject(), ghost = BoxObject();
  Meet(box, floor);
  CInstance* resting = Body(box, 100, 0, Box(8, 8, 1));
  CInstance* falling = Body(ghost, 300, 0, Box(8, 8, 1));
  Body(floor, 200, 100, Box(200, 8));
  Frames(120);
  EXPECT_NEAR(resting->i_y, 84.0f, 1.0f);  // on the floor
  EXPECT_GT(falling->i_y, 150.0f);         // through it
  // A second instance of an object that has a category takes no new one.
  Body(box, 150, 0, Box(8, 8, 1));
  EXPECT_EQ(World()->categories[2].owner, -1);
}

TEST_F(Categories, TheThirtyThirdOwnerGetsNoCategory) {
  std::vector<int32_t> objects;
  for (int k = 0; k < 33; ++k) objects.push_back(BoxObject());
  for (int32_t o : objects) AddEvent(o, EVENT_COLLISION, o, 0);  // each meets its own kind
  Object_BuildEventLists();
  for (int k = 0; k < 32; ++k) Body(objects[size_t(k)], float(k * 20), 0, Box(4, 4));
  EXPECT_TRUE(capture.reports.empty());
  CInstance* last = Make(objects[32], 700, 0);
  EXPECT_EQ(World()->BindFixture(Box(4, 4), last, 0, 0), 0);
  ASSERT_FALSE(capture.reports.empty());
  const std::string name = Object_GetName(objects[32]);
  EXPECT_NE(capture.reports.back().find("Unable to assign a collision category for object " + name +
                                        ".\nConsider using parenting to reduce collision overheads where possible."),
            std::string::npos);
  EXPECT_EQ(Rec(last)->category, -1);
  const PhysicsFilterBits bits = Physics_FixtureBits(Lib(last)->GetFixtureList());
  EXPECT_EQ(bits.category, 0u);
  EXPECT_EQ(bits.mask, 0u);
}

// The 32-bit masks decide where the library's own 16 bits could not: objects past the sixteenth
// category still meet their partners.
TEST_F(Categories, CategoriesPastTheSixteenthStillMeet) {
  std::vector<int32_t> filler;
  for (int k = 0; k < 20; ++k) filler.push_back(BoxObject());
  for (int32_t o : filler) AddEvent(o, EVENT_COLLISION, o, 0);
  const int32_t box = BoxObject(), floor = BoxObject();
  AddEvent(box, EVENT_COLLISION, floor, 1);
  Object_BuildEventLists();
  for (size_t k = 0; k < filler.size(); ++k) Body(filler[k], float(k * 20), -500, Box(4, 4));
  CInstance* b = Body(box, 100, 0, Box(8, 8, 1));
  Body(floor, 100, 100, Box(100, 8));
  EXPECT_GE(Rec(b)->category, 20);
  Frames(120);
  EXPECT_NEAR(b->i_y, 84.0f, 1.0f);
}

}  // namespace
