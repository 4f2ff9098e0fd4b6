// Collision, position and geometry builtins.
#include <cstdint>

#include <gtest/gtest.h>

#include "FunctionGameFixture.h"

namespace {

// Runs the pure geometry builtins from one table, without a game or instances. The point tests
// answer 0 or 1. The rectangle tests answer 0 for no overlap found, 1 when the first rectangle
// lies wholly inside the other shape, and 2 when it is only partly inside.
TEST(FunctionGeometryTests, PointAndRectangleTests) {
  struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
  };
  // Edges count as inside: (10, 10) is in the rectangle, and (3, 4) lies exactly 5 from the
  // circle's centre, while (3, 4.1) gives 25.81 against 25. Rectangles that only share the edge x
  // = 10 already give 2. point_in_rectangle does not order its corners, so a reversed rectangle
  // contains nothing.
  const Case cases[] = {
      {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
      {"point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
      {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},
      {"point_in_rectangle", {11, 5, 0, 0, 10, 10}, 0},
      {"point_in_triangle", {0, 0, 0, 0, 10, 0, 0, 10}, 1},   // the vertex p1
      {"point_in_triangle", {10, 0, 0, 0, 10, 0, 0, 10}, 0},  // the vertex p2
      {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1},
      {"point_in_triangle", {8, 8, 0, 0, 10, 0, 0, 10}, 0},
      {"point_in_triangle", {1, 1, 0, 0, 5, 5, 10, 10}, 0},  // zero area
      {"point_in_circle", {3, 4, 0, 0, 5}, 1},
      {"point_in_circle", {3, 4.1, 0, 0, 5}, 0},
      {"rectangle_in_rectangle", {0, 0, 10, 10, 10, 0, 20, 10}, 2},
      {"rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1},
      {"rectangle_in_rectangle", {10, 10, 0, 0, 0, 0, 10, 10}, 1},  // corners ordered first
      {"rectangle_in_rectangle", {0, 0, 5, 5, 6, 6, 9, 9}, 0},
      {"rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}, 1},
      {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
      {"rectangle_in_triangle", {4, 4, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
      {"rectangle_in_triangle", {20, 20, 30, 30, 0, 0, 10, 0, 0, 10}, 0},
      {"rectangle_in_triangle", {-10, -10, 20, 20, 1, 1, 2, 1, 1, 2}, 0},  // triangle inside, no corner
      {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}, 1},
      {"rectangle_in_circle", {0, 0, 10, 10, 0, 0, 5}, 2},
      {"rectangle_in_circle", {6, 6, 10, 10, 0, 0, 5}, 0},
  };
  for (const Case& c : cases) {
    BuiltinCall r = callReals(c.name, c.args);
    EXPECT_EQ(r.Real(), c.expected) << c.name << " with first argument " << c.args[0];
  }
}

using CollisionBuiltins = BuiltinGameFixture;

TEST_F(CollisionBuiltins, DistancesFromTheBoundingBox) {
  int32_t obj = AddObject();
  CInstance* self = Create(obj);
  self->i_bbox = InstanceBBox{0, 0, 10, 10};
  // Clearing the flag marks the hand-written box as current. Otherwise it could be recomputed from
  // the instance and the distances below would change.
  self->m_bboxDirty = false;
  EXPECT_EQ(callReals("distance_to_point", {5, 5}, self).Real(), 0.0);
  // The point is 3 past the right edge and 4 past the bottom edge, so the distance is 5. In the
  // next check only x lies outside, which leaves 3.
  EXPECT_EQ(callReals("distance_to_point", {13, 14}, self).Real(), 5.0);
  EXPECT_EQ(callReals("distance_to_point", {-3, 5}, self).Real(), 3.0);

  // The value 1000000 is what comes back when no other instance is found. The calling instance
  // never counts as its own target.
  EXPECT_EQ(callReals("distance_to_object", {-3}, self).Real(), 1000000.0);  // self alone
  CInstance* b = Create(obj);
  b->i_bbox = InstanceBBox{5, 5, 20, 20};
  b->m_bboxDirty = false;
  EXPECT_EQ(callReals("distance_to_object", {-3}, self).Real(), 0.0);  // overlapping
  b->i_bbox = InstanceBBox{13, 14, 20, 20};
  EXPECT_EQ(callReals("distance_to_object", {double(b->i_id)}, self).Real(), 5.0);
  EXPECT_EQ(callReals("distance_to_object", {double(obj)}, self).Real(), 5.0);
  EXPECT_EQ(callReals("distance_to_object", {-1}, self).Real(), 1000000.0);
  // Target -2 means the other instance. With self passed as other nothing remains to measure,
  // while with b the gap of 3 and 4 gives 5.
  EXPECT_EQ(call("distance_to_object", {-2}, self, self).Real(), 1000000.0);
  EXPECT_EQ(call("distance_to_object", {-2}, self, b).Real(), 5.0);
  // Boxes at the integer limits: the gap is taken without overflowing (and is beyond the far value).
  b->i_bbox = InstanceBBox{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  // The gap is 0 - INT32_MIN = 2147483648, one more than an int32 can hold. Being larger than the
  // far value, it leaves the result at 1000000.
  EXPECT_EQ(callReals("distance_to_object", {double(b->i_id)}, self).Real(), 1000000.0);
  b->i_bbox = InstanceBBox{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  self->i_bbox = InstanceBBox{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  EXPECT_EQ(callReals("distance_to_object", {double(b->i_id)}, self).Real(), 1000000.0);
  self->i_bbox = InstanceBBox{0, 0, 10, 10};
  b->i_deactivated = true;
  EXPECT_EQ(callReals("distance_to_object", {-3}, self).Real(), 1000000.0);
}

TEST_F(CollisionBuiltins, SearchesAndKinds) {
  int32_t obj = AddObject();
  CInstance* self = Create(obj, 5, 5);
  EXPECT_EQ(callReals("collision_point", {5, 5, -1, 0, 0}, self).Real(), -4.0);
  BuiltinCall meeting = callReals("position_meeting", {5, 5, -3}, self);
  // Only the kinds are compared: position_meeting returns a bool, but position_empty returns a
  // real.
  EXPECT_EQ(meeting.Kind(), KIND_BOOL);
  BuiltinCall empty = callReals("position_empty", {5, 5}, self);
  EXPECT_EQ(empty.Kind(), KIND_REAL);
  EXPECT_EQ(callReals("place_meeting", {5, 5, -4}, self).Real(), 0.0);
  self->SetPosition(64.0004f, 32);
  // An x of 64.0004 still counts as a multiple of 32, so the test allows a small error.
  EXPECT_EQ(callReals("place_snapped", {32, 32}, self).Real(), 1.0);
  // 64 leaves 4 over when divided by 30, so x is off the grid. A step of 0 puts no condition on
  // its axis, which is why two zeros always count as snapped.
  EXPECT_EQ(callReals("place_snapped", {30, 0}, self).Real(), 0.0);
  EXPECT_EQ(callReals("place_snapped", {0, 0}, self).Real(), 1.0);
}

}  // namespace
