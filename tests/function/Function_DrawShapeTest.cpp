// Shape, pixel and primitive builtins on the offscreen context: the outline rules, the default and
// given corner radii, the health bar's middle colour, paths, pixel reads, and user primitives with
// texture values that are live, stale or made up.
#include <gtest/gtest.h>

#include "../sprite/SpriteDrawSupport.h"
#include "path/Path_Class.h"
#include "path/Path_Main.h"
#include "support/BuiltinHarness.h"

using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;

namespace {

using spritetest::kBlack;
const std::vector<uint8_t> kRed = spritetest::RGBA(spritetest::kRed);
const std::vector<uint8_t> kGreen = spritetest::RGBA(spritetest::kGreen);

// A texture value as the texture builtins give it: a pointer value holding a handle.
RValue TextureValue(int64_t handle) {
  RValue v = MakeKind(KIND_PTR);
  v.ptr = reinterpret_cast<void*>(intptr_t(handle));
  return v;
}

class DrawShapes : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    GR_Draw_Set_Colour(0x0000FF);
  }
};

TEST_F(DrawShapes, OutlineArgumentsFollowTheirOwnRules) {
  struct {
    const char* name;
    std::vector<double> args;
    bool filledCentre;
  } cases[] = {
      {"draw_triangle", {10, 10, 50, 10, 30, 50, 0.3}, false},  // float > 0: an outline
      {"draw_triangle", {10, 10, 50, 10, 30, 50, 0}, true},
      {"draw_circle", {30, 30, 15, 0.3}, true},  // bool: above 0.5 only
      {"draw_circle", {30, 30, 15, 0.6}, false},
      {"draw_rectangle", {10, 10, 50, 50, 0.4}, true},
      {"draw_rectangle", {10, 10, 50, 50, 1}, false},
      {"draw_ellipse", {10, 20, 50, 40, 0}, true},
      {"draw_roundrect_ext", {10, 10, 50, 50, 4, 4, 0.1}, false},
      {"draw_roundrect", {10, 10, 50, 50, 0}, true},
  };
  for (const auto& c : cases) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    BuiltinCall r = callReals(c.name, c.args);
    EXPECT_TRUE(r.Quiet()) << c.name << ": " << r.Describe();
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED) << c.name;
    EXPECT_EQ(Pixel(30, 28), c.filledCentre ? kRed : kBlack) << c.name << " " << c.args.back();
  }
}

TEST_F(DrawShapes, RoundRectanglesUseRadiusTenUnlessGivenTheirOwn) {
  // The corner pixel lies outside the corner arc of radii 10 but inside that of radii 1.
  const struct {
    const char* name;
    std::vector<double> args;
    bool cornerFilled;
  } cases[] = {
      {"draw_roundrect", {10, 10, 50, 50, 0}, false},
      {"draw_roundrect_ext", {10, 10, 50, 50, 1, 1, 0}, true},
      {"draw_roundrect_colour", {10, 10, 50, 50, 255, 255, 0}, false},
      {"draw_roundrect_colour_ext", {10, 10, 50, 50, 1, 1, 255, 255, 0}, true},
  };
  for (const auto& c : cases) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    callReals(c.name, c.args);
    EXPECT_EQ(Pixel(10, 10), c.cornerFilled ? kRed : kBlack) << c.name;
    EXPECT_EQ(Pixel(30, 30), kRed) << c.name;
  }
}

TEST_F(DrawShapes, ColourArgumentsTakeTheCurrentAlpha) {
  GR_Draw_Set_Alpha(0.0f);
  callReals("draw_rectangle_colour", {0, 0, 20, 20, 255, 255, 255, 255, 0});
  EXPECT_EQ(Pixel(5, 5), kBlack);
  GR_Draw_Set_Alpha(1.0f);
  callReals("draw_rectangle_color", {0, 0, 20, 20, 65280, 65280, 65280, 65280, 0});
  EXPECT_EQ(Pixel(5, 5), kGreen);
  callReals("draw_line_width_colour", {0, 40, 60, 40, 4, 255, 255});
  EXPECT_EQ(Pixel(30, 40), kRed);
}

TEST_F(DrawShapes, HealthBarsClampTheAmountAndMergeThroughTheMiddleColour) {
  const struct {
    double amount;
    std::vector<uint8_t> pixel;
  } cases[] = {{150, kGreen}, {-5, kBlack}, {100, kGreen}, {0.01, kRed}};
  for (const auto& c : cases) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    // back black, min red, max green; direction 0 (grows rightwards); no back, no border.
    callReals("draw_healthbar", {0, 0, 60, 20, c.amount, 0, 255, 65280, 0, 0, 0});
    EXPECT_EQ(Pixel(0, 10), c.pixel) << c.amount;
  }
  // At 50 the bar is the middle colour: min and max merged half and half.
  callReals("draw_healthbar", {0, 0, 60, 20, 50, 0, 255, 65280, 7 /* acts as 0 */, 0, 0});
  const std::vector<uint8_t> middle = Pixel(1, 10);
  EXPECT_NEAR(middle[0], 127, 1);
  EXPECT_NEAR(middle[1], 127, 1);
  EXPECT_EQ(Pixel(40, 10), kBlack);  // half the width
}

// Path 3 runs along y = 20.5 from x 10 to x 50 (length 40), path 2 from (0, 0) to (8000, 0); path 4
// does not exist.
struct StraightPath {
  StraightPath() {
    Path_Init();
    for (int32_t i = 0; i < 4; ++i) Path_Add();
    CPath* p = Path_Data(3);
    p->SetClosed(false);
    p->AddPoint(10, 20.5f, 100);
    p->AddPoint(50, 20.5f, 100);
    CPath* longer = Path_Data(2);
    longer->SetClosed(false);
    longer->AddPoint(0, 0, 100);
    longer->AddPoint(8000, 0, 100);
  }
  ~StraightPath() { Path_FreeAll(); }
};

TEST_F(DrawShapes, PathsDrawAsAStripMovedToTheGivenStartUnlessAbsolute) {
  StraightPath path;
  EXPECT_TRUE(callReals("draw_path", {4, 0, 0, 1}).Reported("Trying to drawn non-existing path."));
  SinkScope sink;
  const struct {
    std::vector<double> args;
    int32_t vertices;
    float firstX, firstY, lastX;
  } cases[] = {
      {{3, 100, 100, 1}, 11, 10, 20.5f, 50},  // absolute: where the path lies; 40 x 0.25 segments
      {{3, 0, 40, 0}, 11, 0, 40, 40},         // relative: the start moved to (x, y)
      {{2, 0, 0, 1}, 1001, 0, 0, 4000},       // 2000 segments: the primitive keeps its first 1001 vertices
  };
  for (const auto& c : cases) {
    Draws().clear();
    EXPECT_TRUE(callReals("draw_path", c.args).Quiet());
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].kind, pr_linestrip);
    ASSERT_EQ(Draws()[0].count, c.vertices);
    EXPECT_FLOAT_EQ(Draws()[0].Vertex<Vertex24>(0).x, c.firstX);
    EXPECT_FLOAT_EQ(Draws()[0].Vertex<Vertex24>(0).y, c.firstY);
    EXPECT_FLOAT_EQ(Draws()[0].Vertex<Vertex24>(c.vertices - 1).x, c.lastX);
  }
}

TEST_F(DrawShapes, GetPixelReadsUnderARoomPosition) {
  callReals("draw_rectangle", {0, 0, 9, 9, 0});
  EXPECT_EQ(callReals("draw_getpixel", {5, 5}).Real(), 255);
  EXPECT_EQ(callReals("draw_getpixel_ext", {5, 5}).Real(), 4278190335.0);  // alpha byte on top, unsigned
  EXPECT_EQ(callReals("draw_getpixel", {5, 50}).Real(), 0);
  EXPECT_EQ(callReals("draw_getpixel", {-100, 5}).Real(), 0);  // cannot be read
}

TEST_F(DrawShapes, UserPrimitivesNeedAWholeShape) {
  callReals("draw_primitive_begin", {pr_trianglelist});
  callReals("draw_vertex", {0, 0});
  callReals("draw_vertex", {40, 0});
  callReals("draw_primitive_end", {});
  EXPECT_EQ(Pixel(20, 2), kBlack);
  callReals("draw_primitive_begin", {pr_trianglelist});
  callReals("draw_vertex", {0, 0});
  callReals("draw_vertex_colour", {40, 0, 65280, 1});
  callReals("draw_vertex_color", {0, 40, 65280, 1});
  callReals("draw_primitive_end", {});
  const std::vector<uint8_t> nearFirst = Pixel(2, 2), nearSecond = Pixel(36, 2);
  EXPECT_GT(nearFirst[0], 200);   // the current colour at the first vertex
  EXPECT_GT(nearSecond[1], 200);  // its own colour at the second
  EXPECT_LT(nearSecond[0], 50);
}

TEST_F(DrawShapes, TexturedPrimitivesTakeLiveTexturesAndRefuseOthers) {
  const auto image = drawtest::Image(16, 16, [](int x, int) { return x < 8 ? 0xFF0000FFu : 0xFF00FF00u; });
  const int32_t page = GR_Texture_Create_From_Pixels(16, 16, image.data(), uint32_t(image.size()));
  KxTPageEntry* entry = TPageEntry_Create();
  *entry = KxTPageEntry{8, 0, 8, 16, 0, 0, 8, 16, 8, 16, int16_t(page)};  // the green right half
  KxTPageEntry* freed = TPageEntry_Create();
  const int32_t stale = TPageEntry_Handle(freed);
  TPageEntry_Free(freed);

  const struct {
    RValue texture;
    bool legal;
  } cases[] = {
      {TextureValue(TPageEntry_Handle(entry)), true},
      {MakeReal(TPageEntry_Handle(entry)), true},
      {MakeReal(page), true},
      {MakeReal(-1), true},
      {TextureValue(stale), false},
      {MakeReal(stale), false},
      {TextureValue(0x7654321), false},
      {MakeReal(12345), false},
      {MakeReal(-2), false},
      {TextureValue(int64_t{1} << 40), false},
  };
  GR_Draw_Set_Colour(0xFFFFFF);
  for (const auto& c : cases) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    BuiltinCall begin = call("draw_primitive_begin_texture", {double(pr_trianglestrip), c.texture});
    callReals("draw_vertex_texture", {10, 10, 0, 0});
    callReals("draw_vertex_texture_colour", {30, 10, 1, 0, 0xFFFFFF, 1});
    callReals("draw_vertex_texture", {10, 30, 0, 1});
    callReals("draw_vertex_texture_color", {30, 30, 1, 1, 0xFFFFFF, 1});
    callReals("draw_primitive_end", {});
    if (c.legal) {
      EXPECT_TRUE(begin.Quiet()) << begin.Describe();
      EXPECT_NE(Pixel(20, 20), kBlack);
    } else {
      ASSERT_EQ(begin.errors.size(), 1u) << begin.Describe();
      EXPECT_EQ(begin.errors[0], "Illegal texture supplied.");
      EXPECT_EQ(Pixel(20, 20), kBlack);  // nothing begun, nothing drawn
    }
  }
  // A live entry maps u and v into its rectangle of the page.
  call("draw_primitive_begin_texture", {double(pr_trianglestrip), TextureValue(TPageEntry_Handle(entry))});
  callReals("draw_vertex_texture", {10, 10, 0, 0});
  callReals("draw_vertex_texture", {30, 10, 1, 0});
  callReals("draw_vertex_texture", {10, 30, 0, 1});
  callReals("draw_vertex_texture", {30, 30, 1, 1});
  callReals("draw_primitive_end", {});
  EXPECT_EQ(Pixel(12, 12), kGreen);
  // A text is not a texture: the getter's error, then no texture.
  BuiltinCall text = call("draw_primitive_begin_texture", {double(pr_trianglestrip), "abc"});
  ASSERT_EQ(text.errors.size(), 1u);
  EXPECT_NE(text.errors[0].find("expecting a Number or Pointer"), std::string::npos);
  callReals("draw_primitive_end", {});
}

}  // namespace
