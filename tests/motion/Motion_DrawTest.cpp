// Grids and paths drawn for real on the offscreen context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "motion/Motion_Grid.h"
#include "path/Path_Class.h"
#include "path/Path_Main.h"
#include "support/BuiltinHarness.h"

namespace {

// What draw_path draws, step by step as it is defined: the position at fraction 0 for the offset,
// m = the length / 4 to the nearest (ties to even), and a line strip without texture of the
// positions at fractions i / m, i = 0 .. m, each vertex added by itself (a primitive keeps its first
// 1001).
void DrawByPositions(const CPath& path, float x, float y, bool absolute) {
  float x0, y0, speed;
  path.GetPosition(0, &x0, &y0, &speed);
  const float dx = absolute ? x : x - x0, dy = absolute ? y : y - y0;
  const float m = std::nearbyint(path.GetLength() * 0.25f);
  if (!(m >= 1)) return;
  GR_Draw_Primitive_Begin(pr_linestrip, -1);
  for (int32_t i = 0; i <= int32_t(std::min(m, 1000.0f)); ++i) {
    float px, py;
    path.GetPosition(float(i) / m, &px, &py, &speed);
    GR_Draw_Vertex(px + dx, py + dy);
  }
  GR_Draw_Primitive_End();
}

// The background circle's outline: a point a tenth of the radius left of (x, y), then ten corners
// around it, the first again at the end; open, straight, turned about its centre.
void Ring(CPath& path, float x, float y, float radius, float turn) {
  path.SetClosed(false);
  path.AddPoint(x - radius / 10, y, 100);
  for (int k = 0; k <= 10; ++k) {
    const double a = double(k % 10) * 36.0 * 3.14159265358979 / 180.0;
    path.AddPoint(float(x + radius * std::cos(a)), float(y - radius * std::sin(a)), 100);
  }
  path.Rotate(turn);
}

// The draws the batch hands on while `draw` runs, and after it two more vertices and the end of a
// primitive (what a user primitive left behind by the draw gives).
std::vector<drawtest::Draw> DrawsOf(const std::function<void()>& draw) {
  drawtest::SinkScope sink;
  draw();
  GR_Draw_Vertex(1.5f, 2.5f);
  GR_Draw_Vertex(7.5f, 2.5f);
  GR_Draw_Primitive_End();
  GR_Batch_Flush();
  return drawtest::Draws();
}

// Whether two lists of draws are the same, byte for byte.
::testing::AssertionResult SameDraws(const std::vector<drawtest::Draw>& a, const std::vector<drawtest::Draw>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " draws, not " << b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].count != b[i].count || a[i].format != b[i].format || a[i].bytes != b[i].bytes)
      return ::testing::AssertionFailure()
             << "draw " << i << ": kind " << a[i].kind << " count " << a[i].count << ", not kind " << b[i].kind
             << " count " << b[i].count << (a[i].bytes != b[i].bytes ? " (vertices differ)" : "");
  }
  return ::testing::AssertionSuccess();
}

class GridAndPathDraws : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Path_Init();
  }
  void TearDown() override {
    Motion_Grid_FreeAll();
    Path_FreeAll();
    DrawTest::TearDown();
  }
};

}  // namespace

TEST_F(GridAndPathDraws, ForbiddenCellsRedOthersGreen) {
  const double g = callReals("mp_grid_create", {0, 0, 2, 1, 20, 20}).Real();
  callReals("mp_grid_add_cell", {g, 1, 0});
  EXPECT_TRUE(callReals("mp_grid_draw", {g}).Quiet());
  GR_Batch_Flush();
  EXPECT_EQ(drawtest::Pixel(10, 10), (std::vector<uint8_t>{0, 128, 0, 255}));
  EXPECT_EQ(drawtest::Pixel(30, 10), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(drawtest::Pixel(30, 30), (std::vector<uint8_t>{0, 0, 0, 255}));  // outside the grid
}

TEST_F(GridAndPathDraws, PathsDrawInTheCurrentColour) {
  const double p = call("path_add").Real();
  callReals("path_set_closed", {p, 0});
  callReals("path_add_point", {p, 4, 30.5, 100});
  callReals("path_add_point", {p, 60, 30.5, 100});
  GR_Draw_Set_Colour(0xFF0000);  // blue
  EXPECT_TRUE(callReals("draw_path", {p, 0, 0, 1}).Quiet());
  EXPECT_TRUE(callReals("draw_path", {p, 4, 50.5, 0}).Quiet());  // moved to start at (4, 50.5)
  GR_Batch_Flush();
  EXPECT_EQ(drawtest::Pixel(30, 30), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(drawtest::Pixel(30, 50), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(drawtest::Pixel(30, 40), (std::vector<uint8_t>{0, 0, 0, 255}));
}

// draw_path walks along the path once and hands its positions over at once; what reaches the batch
// is what the positions along the path, added vertex by vertex, give: the same vertices bit for
// bit, the same primitive left behind.
TEST_F(GridAndPathDraws, DrawnPathsAreThePositionsAlongThemBitForBit) {
  struct Case {
    const char* what;
    std::function<void(CPath&)> fill;
  };
  const std::vector<Case> cases = {
      {"a background circle", [](CPath& p) { Ring(p, 30.3f, 20.7f, 27.5f, 113.0f); }},
      {"a small background circle", [](CPath& p) { Ring(p, 5.0f, 60.0f, 10.0f, -0.15f); }},
      {"a closed smooth path",
       [](CPath& p) {
         p.SetKind(1);
         for (const float xy : {3.0f, 17.0f, 40.0f, 9.5f}) p.AddPoint(xy, 64 - xy * 1.3f, 100);
       }},
      {"an open smooth path of precision 8",
       [](CPath& p) {
         p.SetKind(1);
         p.SetClosed(false);
         p.SetPrecision(8);
         for (int k = 0; k < 7; ++k) p.AddPoint(float(k * 9), float(k % 2 ? 50 : 5), float(50 + k * 10));
       }},
      {"repeated points: segments of length 0",
       [](CPath& p) {
         p.SetClosed(false);
         for (const float x : {2.0f, 2.0f, 30.0f, 30.0f, 30.0f, 61.0f, 61.0f}) p.AddPoint(x, x / 2, 100);
       }},
      {"longer than a primitive holds",
       [](CPath& p) {
         p.SetClosed(false);
         for (int k = 0; k < 80; ++k) p.AddPoint(float(k % 2 ? 63 : 0), float(k) * 0.75f, 100);
       }},
      {"too short to draw",
       [](CPath& p) {
         p.AddPoint(10, 10, 100);
         p.AddPoint(11, 10, 100);
       }},
      {"one point", [](CPath& p) { p.AddPoint(10, 10, 100); }},
      {"no points", [](CPath&) {}},
  };
  for (const Case& c : cases) {
    const int32_t index = Path_Add();
    CPath& path = *Path_Data(index);
    c.fill(path);
    for (const bool absolute : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (absolute ? ", absolute" : ", moved"));
      const double x = 12.25, y = 40.5;
      const auto fast = DrawsOf([&] {
        EXPECT_TRUE(callReals("draw_path", {double(index), x, y, absolute ? 1.0 : 0.0}).Quiet());
      });
      // draw_path hands on (0, 0) with the flag when absolute.
      const auto slow =
          DrawsOf([&] { DrawByPositions(path, absolute ? 0 : float(x), absolute ? 0 : float(y), absolute); });
      EXPECT_TRUE(SameDraws(fast, slow));
      // Drawn again, unchanged: the same.
      EXPECT_TRUE(SameDraws(DrawsOf([&] {
                              callReals("draw_path", {double(index), x, y, absolute ? 1.0 : 0.0});
                            }),
                            slow));
    }
  }
}

// A path drawn once and then changed draws its new shape: every change of its points, its kind, its
// closed flag or its precision is seen by the next draw.
TEST_F(GridAndPathDraws, ADrawnPathFollowsEveryChange) {
  CPath other;
  other.AddPoint(50, 50, 100);
  other.AddPoint(60, 20, 100);
  const struct {
    const char* what;
    std::function<void(CPath&)> change;
  } cases[] = {
      {"a point added", [](CPath& p) { p.AddPoint(63, 63, 100); }},
      {"a point inserted", [](CPath& p) { p.InsertPoint(1, 0, 63, 100); }},
      {"a point changed", [](CPath& p) { p.ChangePoint(2, 1, 1, 100); }},
      {"a point deleted", [](CPath& p) { p.DeletePoint(1); }},
      {"the points replaced",
       [](CPath& p) {
         const PathPoint points[] = {{0, 0, 100}, {63, 40, 100}};
         p.ReplacePoints(points, 2);
       }},
      {"made smooth", [](CPath& p) { p.SetKind(1); }},
      {"closed", [](CPath& p) { p.SetClosed(true); }},
      {"smooth, then coarser",
       [](CPath& p) {
         p.SetKind(1);
         p.SetPrecision(8);
         GR_Batch_Flush();
         p.SetPrecision(1);
       }},
      {"shifted", [](CPath& p) { p.Shift(3.5f, -2.25f); }},
      {"turned", [](CPath& p) { p.Rotate(0.2f); }},
      {"scaled", [](CPath& p) { p.Scale(1.5f, 0.5f); }},
      {"mirrored", [](CPath& p) { p.Mirror(); }},
      {"flipped", [](CPath& p) { p.Flip(); }},
      {"reversed", [](CPath& p) { p.Reverse(); }},
      {"cleared", [](CPath& p) { p.Clear(); }},
      {"assigned", [&](CPath& p) { p.Assign(&other); }},
      {"appended to", [&](CPath& p) { p.Append(&other); }},
      {"a curve point added", [](CPath& p) { p.AddCurvePoint(0, 63, 100); }},
      {"its length worked out again after a curve point",
       [](CPath& p) {
         p.AddCurvePoint(0, 63, 100);
         p.ComputeLength();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t index = Path_Add();
    CPath& path = *Path_Data(index);
    Ring(path, 32, 32, 25, 10);
    const auto before = DrawsOf([&] { callReals("draw_path", {double(index), 20, 20, 0}); });
    c.change(path);
    const auto after = DrawsOf([&] { callReals("draw_path", {double(index), 20, 20, 0}); });
    EXPECT_TRUE(SameDraws(after, DrawsOf([&] { DrawByPositions(path, 20, 20, false); })));
    EXPECT_FALSE(SameDraws(after, before));
  }
}

// A hundred faint outlines as the game's background circles draw them, each after its blend mode,
// colour and alpha, leave the same pixels as the positions along their paths drawn vertex by vertex.
TEST_F(GridAndPathDraws, BackgroundCirclesLeaveThePixelsOfTheirPositions) {
  std::mt19937 random(2101988);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  struct Circle {
    int32_t path;
    float x, y, alpha;
  };
  std::vector<Circle> circles;
  for (int i = 0; i < 100; ++i) {
    const int32_t index = Path_Add();
    const float x = unit(random) * 64, y = unit(random) * 64;
    Ring(*Path_Data(index), x, y, 3 + unit(random) * 30, unit(random) * 360);
    circles.push_back({index, x, y, 0.05f + unit(random) * 0.25f});
  }
  const auto frame = [&](bool byPositions) {
    GR_D3D_Clear(0xFF301020u, 1.0f, 0, kClearAll);
    for (const Circle& c : circles) {
      callReals("draw_set_blend_mode", {0});
      GR_Draw_Set_Colour(0xE0B0F0);
      GR_Draw_Set_Alpha(c.alpha);
      if (byPositions)
        DrawByPositions(*Path_Data(c.path), c.x, c.y, false);
      else
        callReals("draw_path", {double(c.path), c.x, c.y, 0});
    }
    GR_Draw_Set_Alpha(1);
    return drawtest::Window();
  };
  const std::vector<uint8_t> drawn = frame(false);
  const std::vector<uint8_t> expected = frame(true);
  ASSERT_EQ(drawn.size(), expected.size());
  int differing = 0;
  for (size_t i = 0; i < drawn.size(); i += 4) differing += std::memcmp(&drawn[i], &expected[i], 4) != 0 ? 1 : 0;
  EXPECT_EQ(differing, 0);
  // The outlines show: most of the window's pixels are no longer the clear's.
  GR_D3D_Clear(0xFF301020u, 1.0f, 0, kClearAll);
  const std::vector<uint8_t> cleared = drawtest::Window();
  int outlined = 0;
  for (size_t i = 0; i < drawn.size(); i += 4) outlined += std::memcmp(&drawn[i], &cleared[i], 4) != 0 ? 1 : 0;
  EXPECT_GT(outlined, 64 * 64 / 2);
}
