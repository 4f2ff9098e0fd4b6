// Draw colour and primitives: the colour state, vertex counts through the batch, and real pixels
// (exact for axis-aligned fills, coverage counts for lines and circles).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "DrawTestSupport.h"
#include "code/Code_Graphics.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "platform/MemoryManager.h"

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

// A filled rectangle gives every channel of every pixel that its two triangles drawn as a primitive
// give, over a background of many colours and alphas: at alpha 1 over the whole viewport and at alpha
// 0, in states where the fill may become a clear of the viewport or nothing and in states where it
// may not.
TEST_F(Primitives, AFilledRectangleGivesThePixelsOfItsTrianglesOverTheViewportInEveryState) {
  constexpr int kSide = drawtest::kSize;
  const auto state = [](int s, uint32_t value) { g_GPUState.SetRenderState(s, value); };
  const auto turn = [](float degrees) {
    Matrix4 in = Matrix4::Identity(), out = Matrix4::Identity(), rotation, first;
    in.m[12] = in.m[13] = -kSide / 2.0f;
    out.m[12] = out.m[13] = kSide / 2.0f;
    Matrix_Build_Rotation_Z(&rotation, degrees);
    Matrix4 whole;
    Matrix_Multiply(&first, in, rotation);
    Matrix_Multiply(&whole, first, out);
    GR_D3D_Set_Matrix(MATRIX_WORLD, whole);
  };
  const struct {
    const char* name;
    float x1, y1, x2, y2, alpha;
    bool surface;
    std::function<void()> set;
  } cases[] = {
      {"normal blend", -5, -5, 70, 70, 1, false, [] {}},
      {"corners in any order", 70, 70, -5, -5, 1, false, [] {}},
      {"no blend", -5, -5, 70, 70, 1, false, [&] { state(RS_BlendEnable, 0); }},
      {"one and zero", -5, -5, 70, 70, 1, false, [] { GR_D3D_Set_Blend_Mode_Ext(bm_one, bm_zero); }},
      {"added", -5, -5, 70, 70, 1, false, [] { GR_D3D_Set_Blend_Mode(bm_add); }},
      {"source alpha saturated", -5, -5, 70, 70, 1, false,
       [] { GR_D3D_Set_Blend_Mode_Ext(bm_src_alpha_sat, bm_zero); }},
      {"half alpha", -5, -5, 70, 70, 0.5f, false, [] {}},
      {"exactly the viewport", 0, 0, kSide - 1, kSide - 1, 1, false, [] {}},
      {"a pixel short on the right", -5, -5, kSide - 2, 70, 1, false, [] {}},
      {"a pixel short at the top", -5, 0.5f, 70, 70, 1, false, [] {}},
      {"turned, over every corner", -40, -40, 104, 104, 1, false, [&] { turn(45); }},
      {"turned, short of the corners", -5, -5, 70, 70, 1, false, [&] { turn(45); }},
      {"red and green written", -5, -5, 70, 70, 1, false, [&] { state(RS_ColourWriteEnable, 3); }},
      {"alpha test", -5, -5, 70, 70, 1, false,
       [&] {
         state(RS_AlphaTestEnable, 1);
         state(RS_AlphaRef, 254);
       }},
      {"faces culled", -5, -5, 70, 70, 1, false, [&] { state(RS_CullMode, 1); }},
      {"beyond the depth range", -5, -5, 70, 70, 1, false,
       [] {
         Matrix4 far = Matrix4::Identity();
         far.m[14] = 40000;
         GR_D3D_Set_Matrix(MATRIX_WORLD, far);
       }},
      {"viewport inside the window", -5, -5, 70, 70, 1, false, [] { GR_D3D_Set_Viewport(8, 16, 32, 24); }},
      {"viewport inside the window, its edge", 0, 0, 63, 63, 1, false, [] { GR_D3D_Set_Viewport(8, 16, 32, 24); }},
      {"alpha 0", 10, 12, 40, 30, 0, false, [] {}},
      {"alpha 0, added", 10, 12, 40, 30, 0, false, [] { GR_D3D_Set_Blend_Mode(bm_add); }},
      {"alpha 0, subtracted", 10, 12, 40, 30, 0, false, [] { GR_D3D_Set_Blend_Mode(bm_subtract); }},
      {"alpha 0, no blend", 10, 12, 40, 30, 0, false, [&] { state(RS_BlendEnable, 0); }},
      {"alpha 0, one and zero", 10, 12, 40, 30, 0, false, [] { GR_D3D_Set_Blend_Mode_Ext(bm_one, bm_zero); }},
      {"into a surface", -5, -5, 70, 70, 1, true, [] {}},
      {"into a surface, a pixel short at the bottom", -5, -5, 70, kSide - 2, 1, true, [] {}},
  };
  const int32_t surface = Surface_Create(kSide, kSide, -1);
  ASSERT_GE(surface, 0);
  const auto reset = [&] {
    GR_Batch_Flush();
    GR_D3D_Set_Matrix(MATRIX_WORLD, Matrix4::Identity());
    GR_D3D_Set_Blend_Mode(bm_normal);
    for (int s : {RS_AlphaTestEnable, RS_AlphaRef, RS_CullMode}) state(s, 0);
    state(RS_BlendEnable, 1);
    state(RS_ColourWriteEnable, 15);
    GR_D3D_Set_Depth(0);
    GR_D3D_Set_Viewport(0, 0, kSide, kSide);
    GR_D3D_Set_View(0, 0, kSide, kSide, 0);
  };
  // The background, unblended: squares of 8 x 8 pixels in colours and alphas from a fixed sequence.
  const auto background = [&] {
    state(RS_BlendEnable, 0);
    uint32_t seed = 7;
    for (int y = 0; y < kSide; y += 8)
      for (int x = 0; x < kSide; x += 8) {
        seed = seed * 1103515245u + 12345u;
        GR_Draw_Set_Colour(seed >> 8 & 0xFFFFFFu);
        GR_Draw_Set_Alpha(float(seed >> 24) / 255.0f);
        GR_Draw_Rectangle(float(x), float(y), float(x + 7), float(y + 7), false);
      }
    GR_Batch_Flush();
    state(RS_BlendEnable, 1);
  };
  const auto read = [&](bool fromSurface) {
    GR_Batch_Flush();
    if (!fromSurface) return Window();
    int32_t x = 0, y = 0, w = kSide, h = kSide;
    uint8_t* p = GR_Surface_Read_Pixels(surface, &x, &y, &w, &h);
    std::vector<uint8_t> out;
    if (p) out.assign(p, p + size_t(w) * h * 4);
    MemoryManager::Free(p);
    return out;
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> shown[2];
    for (int asFill = 0; asFill < 2; ++asFill) {
      reset();
      if (c.surface) ASSERT_TRUE(GR_Surface_Set_Target(0, surface));
      background();
      c.set();
      GR_Draw_Set_Colour(0x3C9A51);
      GR_Draw_Set_Alpha(c.alpha);
      if (asFill) {
        GR_Draw_Rectangle(c.x1, c.y1, c.x2, c.y2, false);
      } else {
        const float left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2) + 1;
        const float top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2) + 1;
        const float corners[6][2] = {{left, top},     {right, top},   {right, bottom},
                                     {right, bottom}, {left, bottom}, {left, top}};
        GR_Draw_Primitive_Begin(pr_trianglelist, -1);
        for (const auto& v : corners) GR_Draw_Vertex_Colour(v[0], v[1], 0x3C9A51, c.alpha);
        GR_Draw_Primitive_End();
      }
      GR_Batch_Flush();
      reset();
      if (c.surface) GR_Surface_Reset_Target();
      shown[asFill] = read(c.surface);
    }
    ASSERT_EQ(shown[0].size(), size_t(kSide) * kSide * 4) << c.name;
    ASSERT_EQ(shown[1].size(), shown[0].size()) << c.name;
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < shown[0].size(); ++i)
      if (shown[0][i] != shown[1][i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << c.name << ": first at pixel " << first / 4 << " channel " << first % 4;
  }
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

}  // namespace
