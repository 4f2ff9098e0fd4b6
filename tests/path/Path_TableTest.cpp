// The path table filled from "PATH" chunks that the authoring library writes (and from the
// manifest's [paths] section), damaged chunks, and the table operations.
#include <gtest/gtest.h>

#include <cstring>

#include "Iospack_Manifest.h"
#include "path/Path_Class.h"
#include "path/Path_Main.h"
#include "support/Support_GameData.h"

namespace {

// The defaults give an open path of kind 0 with precision 4; each point is x, y and a speed, where
// 100 is full speed. The points are taken by value and moved, so a caller can pass a braced list.
iospack::Path MakePath(const std::string& name, std::vector<iospack::PathControlPoint> points, int32_t kind = 0,
                       bool closed = false, int32_t precision = 4) {
  iospack::Path p;
  p.name = name;
  p.kind = kind;
  p.closed = closed;
  p.precision = precision;
  p.points = std::move(points);
  return p;
}

// A path's place in the vector becomes its slot in the table, and a nullopt keeps that slot empty,
// so the indices after it don't shift.
std::vector<uint8_t> GameBytes(std::vector<std::optional<iospack::Path>> paths) {
  iospack::Game game = testsupport::MinimalGame();
  game.paths = std::move(paths);
  return iospack::BuildGame(game);
}

// The file offset of the first path record (the first non-zero slot offset).
size_t FirstRecord(const std::vector<uint8_t>& bytes) {
  // The slot count lies 8 bytes into the chunk and the 32-bit slot offsets start at 12. They are
  // copied with memcpy because the byte buffer promises no alignment.
  const size_t chunk = iospack::FindChunkOffset(bytes, "PATH");
  uint32_t n, offset = 0;
  std::memcpy(&n, &bytes[chunk + 8], 4);
  // An offset of 0 marks an empty slot, so the loop runs on until it reads another value. With no
  // path at all the result stays 0, which is no record: callers need at least one path.
  for (uint32_t i = 0; i < n && offset == 0; ++i) std::memcpy(&offset, &bytes[chunk + 12 + 4 * i], 4);
  return offset;
}

}  // namespace

TEST(PathLoad, SlotsNamesAndFieldsAsStored) {
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(GameBytes({
      MakePath("pth_line", {{0, 0, 100}, {30, 40, 50}}),
      std::nullopt,
      MakePath("pth_odd", {{1, 2, 3}}, 7, true, 12),  // kind and precision taken as they are
      MakePath("pth_line", {{5, 5, 100}}),
  })));
  EXPECT_EQ(Path_Count(), 4);
  EXPECT_FALSE(Path_Exists(1));
  EXPECT_STREQ(Path_GetName(1), "<undefined>");
  EXPECT_STREQ(Path_GetName(2), "pth_odd");
  EXPECT_EQ(Path_Find("pth_line"), 0);  // the first of two equal names
  // Names match by exact case.
  EXPECT_EQ(Path_Find("PTH_ODD"), -1);
  EXPECT_EQ(Path_Find("pth_none"), -1);
  const CPath* line = Path_Data(0);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->GetClosed());
  // The step from (0,0) to (30,40) is a 3-4-5 triangle: sqrt(900 + 1600) = 50.
  EXPECT_FLOAT_EQ(line->GetLength(), 50);
  // The speed falls from 100 to 50 along the segment; the mean of 75 percent divides the length,
  // so the time is about 66.7.
  EXPECT_FLOAT_EQ(line->GetTime(), 50 / 0.75f);
  // A position is a fraction of the length, not of the time: half of 30 is 15, although the first
  // half is travelled faster.
  EXPECT_FLOAT_EQ(line->XPosition(0.5f), 15);
  EXPECT_EQ(line->GetPoint(1).speed, 50);
  const CPath* odd = Path_Data(2);
  EXPECT_EQ(odd->GetKind(), 7);
  EXPECT_EQ(odd->GetPrecision(), 12);
  EXPECT_TRUE(odd->GetClosed());
  EXPECT_EQ(odd->GetCurveCount(), 2);  // drawn straight: the point and the closing point
}

TEST(PathLoad, DamagedChunksFailAndLeaveNoPaths) {
  const struct {
    const char* what;
    int32_t pointCount;
  } lies[] = {{"more points than the chunk holds", 1000}, {"a negative point count", -1}};
  for (const auto& c : lies) {
    iospack::Path p = MakePath("pth_bad", {{0, 0, 100}, {1, 1, 100}});
    p.pointCountOverride = c.pointCount;
    testsupport::LoaderScope scope;
    // The sound path stands in slot 0, ahead of the damaged one, so the count of 0 below shows
    // that a failed load keeps none of its paths.
    EXPECT_FALSE(testsupport::LoadGameBytes(GameBytes({MakePath("pth_good", {{0, 0, 100}}), p}))) << c.what;
    EXPECT_EQ(Path_Count(), 0) << c.what;
  }
  // A record offset past the end of the chunk.
  std::vector<uint8_t> bytes = GameBytes({MakePath("pth_a", {{0, 0, 100}})});
  const size_t chunk = iospack::FindChunkOffset(bytes, "PATH");
  // This lies past the whole file, so it is outside the chunk wherever the chunk stands. It
  // replaces the offset of slot 0.
  const uint32_t beyond = uint32_t(bytes.size() + 100);
  std::memcpy(&bytes[chunk + 12], &beyond, 4);
  testsupport::LoaderScope scope;
  EXPECT_FALSE(testsupport::LoadGameBytes(bytes));
  EXPECT_EQ(Path_Count(), 0);
}

// A precision far above what scripts may set, with points far apart, stays bounded.
TEST(PathLoad, HugePrecisionFromTheFileStaysBounded) {
  std::vector<uint8_t> bytes = GameBytes(
      {MakePath("pth_far", {{0, 0, 100}, {3e38f, 0, 100}, {3e38f, 3e38f, 100}, {-3e38f, 1, 100}}, 1, true, 0)});
  const int32_t precision = INT32_MAX;
  // The precision is the 32-bit field 12 bytes into the record; it is overwritten in the built
  // bytes.
  std::memcpy(&bytes[FirstRecord(bytes) + 12], &precision, 4);
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(bytes));
  const CPath* p = Path_Data(0);
  EXPECT_EQ(p->GetPrecision(), INT32_MAX);
  // More points than the four control points: the curve is still subdivided, only up to the limit
  // checked next.
  EXPECT_GT(p->GetCurveCount(), 4);
  EXPECT_LE(p->GetCurveCount(), CPath::kMaxCurvePoints);
}

TEST(PathLoad, ManifestPathsSection) {
  const char* text = R"([general]
name = Paths
[paths]
0 pth_square points=0,0;100,0;100,100,50;0,100 closed=1
2 pth_curve points=0,0;100,0;100,100 smooth=1 precision=2
)";
  iospack::Game game = iospack::GameFromManifest(iospack::ParseManifest(text, "test.manifest", "."));
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  // The entries name slots 0 and 2, so the table has three slots and slot 1 is empty.
  EXPECT_EQ(Path_Count(), 3);
  EXPECT_FALSE(Path_Exists(1));
  const CPath* square = Path_Data(Path_Find("pth_square"));
  ASSERT_NE(square, nullptr);
  EXPECT_TRUE(square->GetClosed());
  EXPECT_EQ(square->GetKind(), 0);
  EXPECT_EQ(square->GetPoint(2).speed, 50);
  // A point written without a third number gets speed 100.
  EXPECT_EQ(square->GetPoint(3).speed, 100);
  // Four sides of 100: the closing side from (0,100) back to (0,0) counts. An open path would give
  // 300.
  EXPECT_FLOAT_EQ(square->GetLength(), 400);
  const CPath* curve = Path_Data(2);
  EXPECT_EQ(curve->GetKind(), 1);
  EXPECT_FALSE(curve->GetClosed());
  EXPECT_EQ(curve->GetPrecision(), 2);
  EXPECT_EQ(curve->GetCurveCount(), 5);  // the ends and 2² − 1 points of the one piece

  // One coordinate, four numbers, a precision out of range, text for numbers and an unknown key.
  // The manifest is stricter than the chunk loader, which takes a precision of 12 as it is.
  for (const char* bad : {"[paths]\n0 p points=1\n", "[paths]\n0 p points=1,2,3,4\n", "[paths]\n0 p precision=9\n",
                          "[paths]\n0 p points=a,b\n", "[paths]\n0 p colour=1\n"}) {
    EXPECT_THROW(iospack::GameFromManifest(iospack::ParseManifest(bad, "bad.manifest", ".")), iospack::ManifestError)
        << bad;
  }
}

TEST(PathTable, AddDeleteDuplicateAssign) {
  testsupport::LoaderScope scope;
  std::vector<std::optional<iospack::Path>> five;
  // Path i runs from x = i to x = 10, so its first point and its length of 10 - i tell which path
  // a copy came from.
  for (int i = 0; i < 5; ++i) five.push_back(MakePath("pth_" + std::to_string(i), {{float(i), 0, 100}, {10, 0, 100}}));
  ASSERT_TRUE(testsupport::LoadGameBytes(GameBytes(five)));
  EXPECT_EQ(Path_Add(), 5);
  EXPECT_STREQ(Path_GetName(5), "__newpath5");
  const CPath* fresh = Path_Data(5);
  EXPECT_TRUE(fresh->GetClosed());
  EXPECT_EQ(fresh->GetPrecision(), 4);
  EXPECT_TRUE(Path_Delete(5));
  EXPECT_FALSE(Path_Delete(5));
  // A deleted slot is not used again: the new path goes to the end, and indices held elsewhere
  // keep their meaning.
  EXPECT_EQ(Path_Add(), 6);
  EXPECT_FALSE(Path_Exists(5));
  EXPECT_EQ(Path_Find("__newpath5"), -1);

  EXPECT_EQ(Path_Duplicate(5), -1);  // an empty slot: no new slot either
  // Five loaded and two added; neither the deletion nor the failed duplicate changed the count.
  EXPECT_EQ(Path_Count(), 7);
  EXPECT_EQ(Path_Duplicate(3), 7);
  // The copy is named after its own slot, not after its source.
  EXPECT_STREQ(Path_GetName(7), "__newpath7");
  EXPECT_EQ(Path_Data(7)->GetPoint(0).x, 3);

  EXPECT_FALSE(Path_Assign(2, 5));   // empty source
  EXPECT_FALSE(Path_Assign(99, 1));  // target outside the table
  EXPECT_TRUE(Path_Assign(5, 1));    // into the deleted slot: a path without a name
  EXPECT_TRUE(Path_Exists(5));
  EXPECT_STREQ(Path_GetName(5), "");
  EXPECT_EQ(Path_Data(5)->GetPoint(0).x, 1);
  // The points came from path 1: from x = 1 to x = 10.
  EXPECT_FLOAT_EQ(Path_Data(5)->GetLength(), 9);
}
