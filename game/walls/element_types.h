// The type code of a level element's record, the entry of the wall controller's `wall_type` list
// that the layout reader gives each record: codes below kFirstEnemy are walls, codes from it on
// enemies, turrets and hazards.
#pragma once

#include <cstdint>

namespace walls {

enum ElementTypeCode : int32_t {
  kSmallCircle = 1,  // circular wall 64 pixels across
  kLargeCircle = 2,  // circular wall 128 pixels across
  kTriangleUp = 3,   // triangle walls by the way their apex points
  kTriangleDown = 4,
  kTriangleLeft = 5,
  kTriangleRight = 6,
  kFollowCamera = 8,  // wall type 8 on every layer but 0
  kPrinceWall = 9,
  kBurstWall = 11,
  kTurtleWall = 12,
  kPathWall = 13,
  kRailWall = 14,
  kObstacleClearer = 16,
  kBoundaryFade = 18,
  kSquare = 33,              // the square wall, wall type 0
  kFasterFollowCamera = 38,  // wall type 8 on layer 0
  kFirstPath = 50,           // rail path of type p: kFirstPath + p
  kLastRailPath = 57,
  kPaintPath = 58,
  kFirstEnemy = 100,  // enemy of type e: kFirstEnemy + e
};

// Codes up to this one are walls that need no spawn animation when painted before their spawn.
constexpr int32_t kLastPlainWallCode = 7;

}  // namespace walls
