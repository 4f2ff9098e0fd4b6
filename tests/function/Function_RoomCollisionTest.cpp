// The place, position and collision builtins on a room read from a written game: sprites with
// and without precise masks, solid and non-solid objects, parents, and the same questions asked
// with the collision tree off and on.
#include <gtest/gtest.h>

#include <cmath>

#include "FunctionRoomFixture.h"
#include "room/Room_Command.h"

namespace {

using namespace roomworld;

// Who calls: none, the mover, or a wall.
enum Caller { kNobody, kAsMover, kAsWall0, kAsWall1 };

struct Query {
  const char* name;
  std::vector<double> args;
  Caller self;
  double expected;
};

CInstance* CallerInstance(Caller c) {
  switch (c) {
    case kAsMover:
      return Instance_Find(kMoverId);
    case kAsWall0:
      return Instance_Find(kFirstWall);
    case kAsWall1:
      return Instance_Find(kFirstWall + 1);
    default:
      return nullptr;
  }
}

// Asks every question of the table and compares the answers, which must come without reports.
void ExpectAnswers(const std::vector<Query>& cases) {
  for (const Query& q : cases) {
    BuiltinCall r = callReals(q.name, q.args, CallerInstance(q.self));
    EXPECT_EQ(r.Real(), q.expected) << q.name << " at " << q.args[0] << ", " << q.args[1] << ": " << r.Describe();
    EXPECT_TRUE(r.Quiet()) << q.name;
  }
}

TEST_P(TreeWorld, SpatialQueriesFollowMasksSolidityAndTargets) {
  const double wall0 = kFirstWall, wall1 = kFirstWall + 1, wedge = kWedgeId;
  // With the tree, the twelve walls are asked through it; the single wedge is walked.
  EXPECT_EQ(Command_CollisionQueryMode(kWall), GetParam() ? 1 : 2);
  EXPECT_EQ(Command_CollisionQueryMode(kWedge), 2);
  // The wedge covers 64..79 x 128..143 with its solid pixels where x - 64 <= y - 128. The mover's
  // box is 16 x 16 from its position. Wall k covers 64 + 32k .. 79 + 32k x 64..79.
  ExpectAnswers({
      {"place_free", {0, 0}, kAsMover, 1},
      {"place_free", {60, 60}, kAsMover, 0},  // over wall 0
      {"place_free", {48, 64}, kAsMover, 1},  // touching edges do not meet
      {"place_free", {49, 64}, kAsMover, 0},
      {"place_free", {60, 128}, kAsMover, 1},   // the wedge is not solid
      {"place_empty", {60, 128}, kAsMover, 0},  // its solid corner
      {"place_empty", {76, 116}, kAsMover, 1},  // boxes overlap on the wedge's empty half
      {"place_empty", {76, 125}, kAsMover, 0},  // reaching the diagonal
      {"place_meeting", {60, 60, kWall}, kAsMover, 1},
      {"place_meeting", {60, 60, wall1}, kAsMover, 0},
      {"place_meeting", {100, 60, wall1}, kAsMover, 1},
      {"place_meeting", {76, 116, kWedge}, kAsMover, 0},
      {"place_meeting", {0, 0, kMover}, kAsMover, 0},  // never itself
      {"place_meeting", {0, 0, -3}, kAsMover, 0},
      {"place_meeting", {60, 60, -4}, kAsMover, 0},
      {"position_empty", {70, 70}, kNobody, 0},
      {"position_empty", {76, 130}, kNobody, 1},  // inside the wedge's box, on an empty pixel
      {"position_empty", {66, 140}, kNobody, 0},
      {"position_meeting", {70, 70, kWall}, kNobody, 1},
      {"position_meeting", {81, 70, kWall}, kNobody, 0},  // between two walls
      {"position_meeting", {102, 66, kWall}, kNobody, 1},
      {"position_meeting", {76, 130, kWedge}, kNobody, 0},
      {"position_meeting", {66, 140, kWedge}, kNobody, 1},
      {"position_meeting", {70, 70, -1}, kAsWall0, 1},  // self's id
      {"position_meeting", {70, 70, -1}, kAsWall1, 0},
      {"position_meeting", {70, 70, 77}, kNobody, 0},  // no such object
      {"collision_point", {76, 130, kWedge, 1, 0}, kNobody, -4},
      {"collision_point", {76, 130, kWedge, 0, 0}, kNobody, wedge},
      {"collision_point", {70, 70, -3, 0, 0}, kNobody, wall0},
      {"collision_point", {70, 70, kWall, 0, 1}, kAsWall0, -4},  // not me
      {"collision_point", {70, 70, kWall, 0, 1}, kAsWall1, wall0},
      {"collision_point", {70, 70, wall0, 0, 1}, kAsWall0, -4},
      {"collision_point", {70, 70, -1, 0, 0}, kAsWall0, -4},  // self is not translated
      {"collision_rectangle", {74, 128, 79, 131, kWedge, 1, 0}, kNobody, -4},
      {"collision_rectangle", {74, 128, 79, 131, kWedge, 0, 0}, kNobody, wedge},
      {"collision_rectangle", {74, 128, 79, 138, kWedge, 1, 0}, kNobody, wedge},
      {"collision_rectangle", {0, 60, 90, 70, kWall, 0, 0}, kNobody, wall0},
      {"collision_rectangle", {90, 60, 100, 70, kWall, 0, 0}, kNobody, wall1},
      {"collision_rectangle", {81, 60, 95, 100, kWall, 0, 0}, kNobody, -4},
      {"collision_circle", {78, 130, 2, kWedge, 1, 0}, kNobody, -4},
      {"collision_circle", {78, 130, 2, kWedge, 0, 0}, kNobody, wedge},
      {"collision_circle", {72, 140, 3, kWedge, 1, 0}, kNobody, wedge},
      {"collision_ellipse", {74, 128, 79, 132, kWedge, 1, 0}, kNobody, -4},
      {"collision_ellipse", {64, 136, 70, 143, kWedge, 1, 0}, kNobody, wedge},
      {"collision_line", {70, 128, 79, 128, kWedge, 1, 0}, kNobody, -4},
      {"collision_line", {70, 128, 79, 128, kWedge, 0, 0}, kNobody, wedge},
      {"collision_line", {64, 128, 79, 143, kWedge, 1, 0}, kNobody, wedge},
      {"collision_line", {0, 72, 90, 72, kWall, 0, 0}, kNobody, wall0},
      {"collision_line", {0, 72, 100, 72, kWall, 0, 1}, kAsWall0, wall1},
      {"collision_line", {81, 0, 81, 200, kWall, 0, 0}, kNobody, -4},
      {"instance_position", {76, 130, -3}, kNobody, -4},
      {"instance_position", {66, 140, -3}, kNobody, wedge},
      {"instance_position", {103, 70, kWall}, kNobody, wall1},
      {"instance_place", {60, 60, kWall}, kAsMover, wall0},
      {"instance_place", {60, 60, -3}, kAsMover, wall0},
      {"instance_place", {76, 116, kWedge}, kAsMover, -4},
      {"instance_place", {0, 0, kMover}, kAsMover, -4},
      {"distance_to_point", {20, 0}, kAsMover, 5},
      {"distance_to_object", {kWall}, kAsMover, double(std::sqrt(float(49 * 49 + 49 * 49)))},
      {"distance_to_object", {wall1}, kAsWall0, 17},
  });
  // The place tests leave the caller where it was.
  EXPECT_EQ(I(kMoverId)->i_x, 0.0f);
  EXPECT_EQ(I(kMoverId)->i_y, 0.0f);
  EXPECT_EQ(callReals("position_meeting", {70, 70, kWall}).Kind(), KIND_BOOL);
}

// Instances deactivated or destroyed in this step are still in the lists but take no part.
TEST_P(TreeWorld, UnusableInstancesTakeNoPart) {
  call("instance_deactivate_object", {kFirstWall});
  call("instance_destroy", {}, I(kWedgeId));
  ExpectAnswers({
      {"place_free", {60, 60}, kAsMover, 1},
      {"place_empty", {60, 60}, kAsMover, 1},
      {"place_empty", {60, 128}, kAsMover, 1},
      {"place_meeting", {60, 60, kWall}, kAsMover, 0},
      {"position_meeting", {70, 70, kWall}, kNobody, 0},
      {"position_empty", {66, 140}, kNobody, 1},
      {"collision_point", {70, 70, -3, 0, 0}, kNobody, -4},
      {"collision_rectangle", {0, 60, 100, 70, kWall, 0, 0}, kNobody, kFirstWall + 1},
      {"collision_line", {0, 72, 100, 72, -3, 0, 0}, kNobody, kFirstWall + 1},
      {"instance_place", {60, 60, -3}, kAsMover, -4},
      {"instance_nearest", {0, 0, kWall}, kNobody, kFirstWall + 1},
      {"instance_number", {kWall}, kNobody, kWallCount - 1},
      {"instance_exists", {kWedge}, kNobody, 0},
  });
}

// A copy takes the shape of what it copied (here a mover stretched to 64 pixels), also in the tree.
TEST_P(TreeWorld, ACopyMeetsWithTheShapeItCopied) {
  CInstance* mover = I(kMoverId);
  mover->SetImageScaleX(4);
  call("place_free", {0, 0}, mover);  // its box is brought up to date before the copy
  const double copy = call("instance_copy", {0}, mover).Real();
  call("instance_destroy", {}, mover);
  ExpectAnswers({
      {"place_empty", {40, 0}, kAsWall0, 0},
      {"place_empty", {64, 0}, kAsWall0, 1},
      {"instance_place", {40, 0, kMover}, kAsWall0, copy},
      {"collision_point", {60, 8, -3, 0, 0}, kNobody, copy},
  });
}

INSTANTIATE_TEST_SUITE_P(CollisionTree, TreeWorld, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Tree" : "Lists"; });

}  // namespace
