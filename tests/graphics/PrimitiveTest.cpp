// Draw colour and primitives: the colour state, vertex counts through the batch, and real pixels
// (exact for axis-aligned fills, coverage counts for lines and circles).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DrawTestSupport.h"

using drawtest::CountColoured;
using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;
using drawtest::Window;

namespace {

using Primitives = DrawTest;

const std::vector<uint8_t> kBlack = {0, 0, 0, 255};
const std::vector<uint8_t> kWhite = {255, 255, 255, 255};

TEST_F(Primitives, AlphaBecomesATruncatedClampedByteAndTheColourKeepsIt) {
  const struct {
    float alpha;
    uint32_t byte;
  } cases[] = {{1.5f, 255}, {-1.0f, 0}, {0.5f, 127}, {1.0f, 255}, {NAN, 0}};
  for (const auto& c : cases) {
    GR_Draw_Set_Alpha(c.alpha);
    EXPECT_EQ(GR_Draw_Get_Alpha_Byte(), c.byte) << c.alpha;
    EXPECT_EQ(GR_Draw_Get_Colour() >> 24, c.byte);
  }
  GR_Draw_Set_Alpha(0.5f);
  EXPECT_FLOAT_EQ(GR_Draw_Get_Alpha(), 127.0f / 255.0f);
  GR_Draw_Set_Colour(0xFF123456u);  // the argument's top byte is not an alpha
  EXPECT_EQ(GR_Draw_Get_Colour(), 0x7F123456u);
  GR_Draw_Set_Colour_RGBA(1, 2, 3, 1.0f);  // the first argument lands in the blue position
  EXPECT_EQ(GR_Draw_Get_Colour(), 0xFF010203u);
  EXPECT_EQ(GR_Draw_Get_Blue(), 1);
  EXPECT_EQ(GR_Draw_Get_Red(), 3);
}

TEST_F(Primitives, CirclePrecisionIsAMultipleOfFourFrom4To64) {
  const int cases[][2] = {{0, 4}, {5, 4}, {30, 28}, {63, 60}, {64, 64}, {100, 64}, {-7, 4}};
  for (const auto& c : cases) {
    GR_Draw_Set_Circle_Precision(c[0]);
    EXPECT_EQ(GR_Draw_Get_Circle_Precision(), c[1]) << c[0];
  }
  GR_Draw_Set_Circle_Precision(8);
  EXPECT_FLOAT_EQ(GR_Draw_Circle_Cos()[2], std::cos(3.1415927f / 2.0f));
  EXPECT_FLOAT_EQ(GR_Draw_Circle_Sin()[2], 1.0f);
  EXPECT_FLOAT_EQ(GR_Draw_Circle_Cos()[8], 1.0f);
}

TEST_F(Primitives, ShapesEmitTheirVertexCountsAndKinds) {
  SinkScope sink;
  GR_Draw_Circle(10, 10, 5, false);
  GR_Batch_Flush();
  GR_Draw_Circle(10, 10, 5, true);
  GR_Batch_Flush();
  GR_Draw_Rectangle(10, 10, 0, 0, true);
  GR_Batch_Flush();
  GR_Draw_RoundRect(0, 0, 30, 20, 10, 10, false);
  GR_Batch_Flush();
  GR_Draw_Line_Width(0, 0, 0, 0, 4);  // zero length: nothing
  GR_Draw_Arrow(5, 5, 5, 5, 3);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 5u);
  EXPECT_EQ(Draws()[0].kind, pr_trianglelist);
  EXPECT_EQ(Draws()[0].count, 72);
  EXPECT_EQ(Draws()[1].kind, pr_linestrip);
  EXPECT_EQ(Draws()[1].count, 25);
  EXPECT_EQ(Draws()[2].kind, pr_linestrip);  // the outline, then its four corner points
  EXPECT_EQ(Draws()[2].count, 5);
  EXPECT_EQ(Draws()[3].kind, pr_pointlist);
  EXPECT_EQ(Draws()[3].count, 4);
  EXPECT_EQ(Draws()[4].kind, pr_trianglefan);
  EXPECT_EQ(Draws()[4].count, 24 + 6);
  // Shapes of one kind share the white texture and one draw.
  Draws().clear();
  for (int i = 0; i < 10; ++i) GR_Draw_Rectangle(float(i), 0, float(i) + 1, 1, false);
  GR_Draw_Triangle(0, 0, 1, 0, 0, 1, false);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].count, 63);
  EXPECT_EQ(Draws()[0].texture, GR_White_Texture_Record());
}

TEST_F(Primitives, OutlinesAndLinesSitAHundredthInWhileFillsReachOnePixelFurther) {
  SinkScope sink;
  GR_Draw_Rectangle(10, 10, 0, 0, false);
  GR_Draw_Point(3, 4);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 2u);
  const Vertex24& topLeft = Draws()[0].Vertex<Vertex24>(0);
  const Vertex24& bottomRight = Draws()[0].Vertex<Vertex24>(2);
  EXPECT_EQ(topLeft.x, 0.0f);
  EXPECT_EQ(topLeft.y, 0.0f);
  EXPECT_EQ(bottomRight.x, 11.0f);
  EXPECT_EQ(bottomRight.y, 11.0f);
  EXPECT_FLOAT_EQ(Draws()[1].Vertex<Vertex16>(0).x, 3.01f);
  EXPECT_FLOAT_EQ(Draws()[1].Vertex<Vertex16>(0).y, 4.01f);
}

TEST_F(Primitives, AFilledRectangleCoversExactlyItsPixels) {
  GR_Draw_Set_Colour(0xFFFFFF);
  GR_Draw_Rectangle(20, 12, 10, 5, false);  // corners in any order: 10..20 x 5..12 inclusive
  const std::vector<uint8_t> window = Window();
  for (int y = 0; y < drawtest::kSize; ++y) {
    for (int x = 0; x < drawtest::kSize; ++x) {
      const bool inside = x >= 10 && x <= 20 && y >= 5 && y <= 12;
      EXPECT_EQ(window[(size_t(y) * drawtest::kSize + x) * 4], inside ? 255 : 0) << x << "," << y;
    }
  }
}

TEST_F(Primitives, LinesAndCirclesCoverAboutTheirLengthAndArea) {
  GR_Draw_Set_Colour(0x0000FF);  // red
  GR_Draw_Line(4, 2, 44, 2);
  GR_Draw_Set_Colour(0x00FF00);  // green
  GR_Draw_Circle(32, 32, 12, false);
  GR_Draw_Set_Colour(0xFF0000);  // blue
  GR_Draw_Line_Width(2, 60, 42, 60, 3);
  const std::vector<uint8_t> window = Window();
  EXPECT_NEAR(CountColoured(window, 1), 40, 1);
  const double polygonArea = 0.5 * 24 * std::sin(2 * M_PI / 24) * 144;  // 24 segments
  EXPECT_NEAR(CountColoured(window, 2), polygonArea, 14);
  EXPECT_NEAR(CountColoured(window, 4), 120, 6);
  // The outline of a circle covers about its circumference and leaves the centre empty.
  GR_Draw_Clear(0xFF000000u);
  GR_Draw_Set_Colour(0xFFFFFF);
  GR_Draw_Circle(32, 32, 12, true);
  EXPECT_NEAR(CountColoured(Window(), 7), 2 * M_PI * 12, 10);
  EXPECT_EQ(Pixel(32, 32), kBlack);
}

// A thick line is a triangle fan of its four corners p1 + n, p2 + n, p2 - n, p1 - n (n across the
// line, half the width long), each a hundredth of a pixel right and down, the first colour at p1 and
// the second at p2; every fan is a draw of its own.
TEST_F(Primitives, ThickLinesAreFansOfTheirFourCorners) {
  SinkScope sink;
  GR_Draw_Set_Alpha(0.5f);
  GR_Draw_Line_Width_Colour(10, 10, 30, 10, 4, 0x0000FF, 0x00FF00);
  GR_Draw_Line_Width(5, 5, 5, 25, 2);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[0].kind, pr_trianglefan);
  ASSERT_EQ(Draws()[0].count, 4);
  const float expected[4][2] = {{10.01f, 12.01f}, {30.01f, 12.01f}, {30.01f, 8.01f}, {10.01f, 8.01f}};
  const uint32_t colours[4] = {0x7F0000FFu, 0x7F00FF00u, 0x7F00FF00u, 0x7F0000FFu};
  for (int k = 0; k < 4; ++k) {
    const Vertex16& v = Draws()[0].Vertex<Vertex16>(k);
    EXPECT_FLOAT_EQ(v.x, expected[k][0]) << k;
    EXPECT_FLOAT_EQ(v.y, expected[k][1]) << k;
    EXPECT_EQ(v.colour, colours[k]) << k;
  }
  EXPECT_EQ(Draws()[1].kind, pr_trianglefan);
  EXPECT_EQ(Draws()[1].count, 4);
  EXPECT_FLOAT_EQ(Draws()[1].Vertex<Vertex16>(0).x, 4.01f);  // n = (-1, 0) for a line straight down
  GR_Draw_Set_Alpha(1.0f);
}

TEST_F(Primitives, HealthBarMixesItsColoursByAmount) {
  // Amount 25 from red to yellow: half-way, green 127.5 rounds to the even 128.
  GR_Draw_Healthbar(0, 0, 40, 10, 25, 0, 0x0000FF, 0x00FFFF, 0x00FF00, 0, false, false);
  EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{255, 128, 0, 255}));
  EXPECT_EQ(Pixel(9, 5), (std::vector<uint8_t>{255, 128, 0, 255}));
  EXPECT_EQ(Pixel(12, 5), kBlack);  // a quarter of 40, from the left
  GR_Draw_Healthbar(0, 20, 40, 30, 100, 0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00, 1, true, true);
  EXPECT_EQ(Pixel(20, 25), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(20, 20), kBlack);  // the border
  GR_Draw_Healthbar(0, 40, 40, 50, 0, 0xFFFFFF, 0, 0, 0, 0, true, false);
  EXPECT_EQ(Pixel(20, 45), kWhite);
}

TEST_F(Primitives, ClearAlphaFillsTheViewport) {
  GR_D3D_Set_Viewport(8, 8, 16, 16);
  GR_Draw_Clear_Alpha(0x00FF00, 0.5f);
  EXPECT_EQ(Pixel(10, 10), (std::vector<uint8_t>{0, 255, 0, 127}));
  EXPECT_EQ(Pixel(4, 4), kBlack);
}

TEST_F(Primitives, AnIncompleteLastShapeDoesNotShiftLaterGeometry) {
  SinkScope sink;
  GR_Draw_Primitive_Begin(pr_trianglelist, -1);
  for (int i = 0; i < 5; ++i) GR_Draw_Vertex(float(i), 0.0f);  // one triangle and two strays
  GR_Draw_Primitive_End();
  GR_Draw_Triangle(10, 10, 20, 10, 10, 20, false);  // same kind, different texture: its own draw
  GR_Draw_Primitive_Begin(pr_linelist, -1);
  for (int i = 0; i < 3; ++i) GR_Draw_Vertex(float(i), 1.0f);
  GR_Draw_Primitive_End();
  GR_Draw_Primitive_Begin(pr_linelist, -1);
  GR_Draw_Vertex(7, 7);
  GR_Draw_Vertex(8, 8);
  GR_Draw_Primitive_End();
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 3u);
  EXPECT_EQ(Draws()[0].count, 3);
  EXPECT_EQ(Draws()[2].kind, pr_linelist);
  ASSERT_EQ(Draws()[2].count, 4);  // 2 + 2: the stray third vertex is gone
  EXPECT_EQ(Draws()[2].Vertex<Vertex24>(2).x, 7.0f);
  EXPECT_EQ(Draws()[2].Vertex<Vertex24>(3).x, 8.0f);
}

TEST_F(Primitives, UserPrimitivesKeepAtMost1001VerticesAndNeedAWholePrimitive) {
  SinkScope sink;
  GR_Draw_Primitive_Begin(pr_pointlist, -1);
  for (int i = 0; i < 1002; ++i) GR_Draw_Vertex(float(i), 0.0f);
  GR_Draw_Primitive_End();
  GR_Draw_Primitive_Begin(pr_trianglestrip, -1);
  GR_Draw_Vertex(0, 0);
  GR_Draw_Vertex(1, 0);
  GR_Draw_Primitive_End();
  GR_Draw_Primitive_Begin(9, -1);
  GR_Draw_Vertex(0, 0);
  GR_Draw_Primitive_End();
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].count, 1001);
}

// Points handed over at once become the vertices GR_Draw_Vertex gives them one by one, moved by the
// offset, on a page entry too, up to the primitive's 1001.
TEST_F(Primitives, VertexPointsAddWhatVerticesOneByOneAdd) {
  const int32_t page =
      GR_Texture_Create_From_Pixels(16, 16, std::vector<uint8_t>(16 * 16 * 4, 0xFF).data(), 16 * 16 * 4);
  KxTPageEntry* entry = TPageEntry_Create();
  *entry = KxTPageEntry{8, 4, 8, 12, 0, 0, 8, 12, 8, 12, int16_t(page)};
  std::vector<float> points;
  for (int i = 0; i < 700; ++i) points.insert(points.end(), {float(i) * 0.37f, 63.0f - float(i % 50) * 1.1f});
  GR_Draw_Set_Colour(0x123456);
  GR_Draw_Set_Alpha(0.3f);
  GR_D3D_Set_Depth(7);
  for (const int64_t texture : {int64_t{-1}, int64_t{TPageEntry_Handle(entry)}}) {
    SCOPED_TRACE(texture);
    const auto drawn = [&](bool atOnce) {
      SinkScope sink;
      GR_Draw_Primitive_Begin(pr_linestrip, texture);
      for (int call = 0; call < 2; ++call) {  // 1400 points: the first 1001 are kept
        if (atOnce) {
          GR_Draw_Vertex_Points(points.data(), 700, 2.5f, -1.25f);
        } else {
          for (int i = 0; i < 700; ++i) GR_Draw_Vertex(points[2 * i] + 2.5f, points[2 * i + 1] + -1.25f);
        }
      }
      GR_Draw_Primitive_End();
      GR_Batch_Flush();
      return Draws();
    };
    const std::vector<drawtest::Draw> atOnce = drawn(true), oneByOne = drawn(false);
    ASSERT_EQ(atOnce.size(), 1u);
    ASSERT_EQ(oneByOne.size(), 1u);
    EXPECT_EQ(atOnce[0].count, 1001);
    EXPECT_EQ(atOnce[0].bytes, oneByOne[0].bytes);
  }
  GR_D3D_Set_Depth(0);
  GR_Draw_Set_Alpha(1);
}

TEST_F(Primitives, IllegalTexturesAreRuntimeErrors) {
  static std::vector<std::string> messages;
  messages.clear();
  VM_SetRuntimeErrorHook([](const char* m) { messages.emplace_back(m); });
  KxTPageEntry* freed = TPageEntry_Create();
  const int32_t stale = TPageEntry_Handle(freed);
  TPageEntry_Free(freed);
  const int64_t cases[] = {5, 0x4000, stale, int64_t{1} << 24, int64_t{0x02000000}, -2};
  for (int64_t texture : cases) GR_Draw_Primitive_Begin(pr_trianglelist, texture);
  VM_SetRuntimeErrorHook(nullptr);
  ASSERT_EQ(messages.size(), std::size(cases));
  for (const std::string& m : messages) EXPECT_EQ(m, "Illegal texture supplied.");
}

TEST_F(Primitives, ATexturedPrimitiveOnAnEntryMapsIntoTheEntrysRectangle) {
  const auto image = drawtest::Image(16, 16, [](int x, int) { return x < 8 ? 0xFF0000FFu : 0xFF00FF00u; });
  const int32_t page = GR_Texture_Create_From_Pixels(16, 16, image.data(), uint32_t(image.size()));
  KxTPageEntry* entry = TPageEntry_Create();
  *entry = KxTPageEntry{8, 0, 8, 16, 0, 0, 8, 16, 8, 16, int16_t(page)};  // the green right half
  GR_Draw_Set_Colour(0xFFFFFF);
  GR_Draw_Primitive_Begin(pr_trianglestrip, TPageEntry_Handle(entry));
  GR_Draw_Vertex_Texture(10, 10, 0, 0);
  GR_Draw_Vertex_Texture(30, 10, 1, 0);
  GR_Draw_Vertex_Texture(10, 30, 0, 1);
  GR_Draw_Vertex_Texture(30, 30, 1, 1);
  GR_Draw_Primitive_End();
  EXPECT_EQ(Pixel(12, 12), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(28, 28), (std::vector<uint8_t>{0, 255, 0, 255}));
}

// A closed line strip and the line list of its segments, a triangle fan and the triangle list of its
// triangles in the fan's vertex order, draw the same pixels: the lists of many shapes share one draw
// where each strip and fan is a draw of its own. Shapes of every size and turn, some reaching far
// past the window, in colours of every alpha over one another.
TEST_F(Primitives, StripsAndFansDrawWhatTheListsOfTheirSegmentsAndTrianglesDraw) {
  std::mt19937 random(11);
  auto uniform = [&](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
  struct Shape {
    uint32_t colour;
    float alpha;
    std::vector<float> x, y;
  };
  std::vector<Shape> shapes;
  for (int i = 0; i < 400; ++i) {
    Shape& shape = shapes.emplace_back();
    shape.colour = static_cast<uint32_t>(random()) & 0xFFFFFFu;
    shape.alpha = float(uniform(0.05, 1.0));
    const double cx = uniform(-16, 80), cy = uniform(-16, 80), size = uniform(0.5, i % 4 == 0 ? 120 : 24);
    const double turn = uniform(0, 360);
    const int corners = 3 + i % 6;
    for (int k = 0; k < corners; ++k) {
      const double a = (turn + 360.0 * k / corners) * 3.14159265358979 / 180.0;
      shape.x.push_back(float(cx + size * std::cos(a)));
      shape.y.push_back(float(cy - size * std::sin(a)));
    }
  }
  auto draw = [&](bool lists, bool outlines) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    for (const Shape& shape : shapes) {
      GR_Draw_Set_Colour(shape.colour);
      GR_Draw_Set_Alpha(shape.alpha);
      const int n = int(shape.x.size());
      if (outlines) {
        GR_Draw_Primitive_Begin(lists ? pr_linelist : pr_linestrip, -1);
        for (int k = 0; k < (lists ? 2 * n : n + 1); ++k) {
          const int at = lists ? (k / 2 + k % 2) % n : k % n;
          GR_Draw_Vertex(shape.x[at], shape.y[at]);
        }
      } else {
        GR_Draw_Primitive_Begin(lists ? pr_trianglelist : pr_trianglefan, -1);
        for (int k = 0; k < (lists ? 3 * (n - 2) : n); ++k) {
          const int at = lists ? (k % 3 == 0 ? 0 : k / 3 + k % 3) : k;
          GR_Draw_Vertex(shape.x[at], shape.y[at]);
        }
      }
      GR_Draw_Primitive_End();
    }
    return Window();
  };
  for (bool outlines : {true, false}) {
    SCOPED_TRACE(outlines ? "line strips" : "triangle fans");
    const std::vector<uint8_t> each = draw(false, outlines), shared = draw(true, outlines);
    int differing = 0, drawn = 0;
    for (size_t i = 0; i < each.size(); i += 4) {
      differing += each[i] != shared[i] || each[i + 1] != shared[i + 1] || each[i + 2] != shared[i + 2] ||
                   each[i + 3] != shared[i + 3];
      drawn += each[i] != 0 || each[i + 1] != 0 || each[i + 2] != 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, int(each.size() / 4) / 2);
  }
}

}  // namespace
