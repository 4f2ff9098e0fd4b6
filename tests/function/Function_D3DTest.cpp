// The first-generation 3D builtins on the offscreen context: lit blocks under directional and point
// lights, fog, depth testing, culling, textures that repeat, the primitive store's continuation and
// vertex colours as they reach the batch, the light table, 3D mode and the depth of 2D drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "base/Base_Flags.h"
#include "code/Code_Log.h"
#include "function/Function_Frame.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_3DPrimitive.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Lights.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "support/BuiltinHarness.h"

using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;

namespace {

constexpr int kWhite = 0xFFFFFF;

// The red channel of a window pixel.
int Red(int x, int y) { return Pixel(x, y)[0]; }
// Whether a pixel shows an opaque colour within one step per channel (the draw colour loses bit 0).
::testing::AssertionResult Shows(int x, int y, const std::vector<uint8_t>& expected) {
  const std::vector<uint8_t> p = Pixel(x, y);
  for (size_t c = 0; c < 4; ++c)
    if (std::abs(int(p[c]) - int(expected[c])) > 1)
      return ::testing::AssertionFailure()
             << "pixel (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]) << ")";
  return ::testing::AssertionSuccess();
}

class D3D : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    GR_Light_Reset();
    GR_Draw_Set_Colour(uint32_t(kWhite));
    GR_D3D_Set_Alpha_Test(0);
  }
  void TearDown() override {
    call("d3d_set_lighting", {0});
    call("d3d_set_fog", {0, 0, 0, 0});
    call("d3d_set_culling", {0});
    call("d3d_end");
    GR_Light_Reset();
    DrawTest::TearDown();
  }
  // 3D mode, looking down the z axis from z = 100 at the origin, y up the screen.
  static void LookDown() {
    call("d3d_start");
    callReals("d3d_set_projection_ext", {0, 0, 100, 0, 0, 0, 0, 1, 0, 60, 1, 1, 1000});
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  }
  // A white block whose top face (z = 20, normal up the z axis) fills the middle of the window. Lighting
  // is per vertex: at the middle of the face a point light above the centre gives about 80%.
  static void Block() { callReals("d3d_draw_block", {-20, -20, -20, 20, 20, 20, -1, 1, 1}); }
};

TEST_F(D3D, BlocksAreLitByDirectionalAndPointLights) {
  const struct {
    const char* what;
    std::vector<double> light;  // d3d_light_define_direction or _point arguments
    bool point;
    bool lit;
  } cases[] = {
      {"a light shining down onto the top face", {0, 0, 0, -1, kWhite}, false, true},
      {"a light shining up from below", {0, 0, 0, 1, kWhite}, false, false},
      {"a point light above within its range", {0, 0, 0, 60, 100, kWhite}, true, true},
      {"a point light above out of range", {0, 0, 0, 60, 10, kWhite}, true, false},
      {"a point light below the top face", {0, 0, 0, -60, 100, kWhite}, true, false},
  };
  for (const auto& c : cases) {
    LookDown();
    call("d3d_light_define_ambient", {0});
    callReals(c.point ? "d3d_light_define_point" : "d3d_light_define_direction", c.light);
    call("d3d_light_enable", {0, 1});
    call("d3d_set_lighting", {1});
    Block();
    if (c.lit)
      EXPECT_GT(Red(32, 32), 200) << c.what;
    else
      EXPECT_EQ(Red(32, 32), 0) << c.what;
    EXPECT_EQ(Pixel(32, 32)[3], 255) << c.what << ": a lit face is opaque";
    call("d3d_set_lighting", {0});
  }
  // Lighting off: the block keeps its colour whatever the lights.
  LookDown();
  Block();
  EXPECT_TRUE(Shows(32, 32, {255, 255, 255, 255}));
  // The ambient colour alone: a disabled light adds nothing.
  LookDown();
  call("d3d_light_define_ambient", {0x404040});
  call("d3d_light_define_direction", {0, 0, 0, -1, kWhite});
  call("d3d_light_enable", {0, 0});
  call("d3d_set_lighting", {1});
  Block();
  EXPECT_NEAR(Red(32, 32), 0x40, 1);
}

TEST_F(D3D, FogBlendsWithDistance) {
  // The top face at z 20 lies 80 from the eye, a floor at z -60 lies 160 away: with fog from 50 to
  // 150 the first is 30% fogged and the second wholly.
  LookDown();
  call("d3d_set_fog", {1, 0x0000FF, 50, 150});
  GR_Draw_Set_Colour(0x00FF00);
  Block();
  const std::vector<uint8_t> near = Pixel(32, 32);
  EXPECT_NEAR(near[0], 0.3 * 255, 3);
  EXPECT_NEAR(near[1], 0.7 * 255, 3);
  LookDown();
  callReals("d3d_draw_floor", {-50, -50, -60, 50, 50, -60, -1, 1, 1});
  EXPECT_TRUE(Shows(32, 32, drawtest::kRed));
}

TEST_F(D3D, HiddenSurfacesFollowTheDepthTest) {
  for (bool hidden : {true, false}) {
    LookDown();
    call("d3d_set_hidden", {hidden ? 1 : 0});
    GR_Draw_Set_Colour(0x0000FF);
    callReals("d3d_draw_floor", {-30, -30, 20, 30, 30, 20, -1, 1, 1});  // near, red
    GR_Draw_Set_Colour(0x00FF00);
    callReals("d3d_draw_floor", {-40, -40, -20, 40, 40, -20, -1, 1, 1});  // far, green, drawn later
    EXPECT_TRUE(Shows(32, 32, hidden ? drawtest::kRed : drawtest::kGreen)) << hidden;
  }
}

TEST_F(D3D, CullingDropsTheFacesTurnedAway) {
  // One triangle in each winding: with culling only one stays, and the block's outward faces are
  // the ones kept.
  auto triangle = [](bool reversed) {
    call("d3d_primitive_begin", {4});
    const double x[3] = {-20, 20, 0}, y[3] = {-20, -20, 20};
    for (int k = 0; k < 3; ++k) {
      const int i = reversed ? 2 - k : k;
      callReals("d3d_vertex", {x[i], y[i], 0});
    }
    call("d3d_primitive_end");
  };
  int shown = 0;
  for (bool reversed : {false, true}) {
    LookDown();
    call("d3d_set_culling", {1});
    triangle(reversed);
    shown += Red(32, 30) > 200 ? 1 : 0;
    LookDown();
    call("d3d_set_culling", {0});
    triangle(reversed);
    EXPECT_GT(Red(32, 30), 200) << reversed;
  }
  EXPECT_EQ(shown, 1);
  LookDown();
  call("d3d_set_culling", {1});
  Block();
  EXPECT_GT(Red(32, 32), 200);
}

// A texture of two texels, red then green: a floor seen from above shows it once, or twice with
// a horizontal repeat of 2; the front of a cylinder seen from the side shows the second half of one
// turn of the texture, or one whole texture with two repeats.
TEST_F(D3D, TexturesRepeatOverShapes) {
  const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
  const int32_t texture = GR_Texture_Create_From_Pixels(2, 1, texels, sizeof texels);
  ASSERT_GE(texture, 0);
  GR_Texture_Set_Interpolation(false);
  std::vector<uint8_t> bands[2];
  for (int repeats = 1; repeats <= 2; ++repeats) {
    LookDown();
    callReals("d3d_draw_floor", {-55, -55, 0, 55, 55, 0, double(texture), double(repeats), 1});
    for (int x : {8, 24, 40, 56}) bands[repeats - 1].push_back(Pixel(x, 32)[0]);
  }
  EXPECT_EQ(bands[0][0], bands[0][1]);
  EXPECT_NE(bands[0][1], bands[0][2]);
  EXPECT_EQ(bands[0][2], bands[0][3]);
  EXPECT_NE(bands[1][0], bands[1][1]);
  EXPECT_NE(bands[1][2], bands[1][3]);
  EXPECT_EQ(bands[1][0], bands[1][2]);

  int halvesDiffer[2] = {};
  for (int repeats = 1; repeats <= 2; ++repeats) {
    call("d3d_start");
    callReals("d3d_set_projection_ext", {0, -150, 0, 0, 0, 0, 0, 0, 1, 60, 1, 1, 1000});
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    callReals("d3d_draw_cylinder", {-40, -40, -40, 40, 40, 40, double(texture), double(repeats), 1, 0, 32});
    halvesDiffer[repeats - 1] = Pixel(20, 32)[0] != Pixel(44, 32)[0];
    EXPECT_NE(Pixel(20, 32), drawtest::kBlack);
  }
  EXPECT_EQ(halvesDiffer[0], 0);
  EXPECT_EQ(halvesDiffer[1], 1);
  GR_Texture_Set_Interpolation(true);
}

// ---- The primitive store and the vertices it hands to the batch ----

std::vector<Vertex36> Vertices(const drawtest::Draw& d) {
  std::vector<Vertex36> v(size_t(d.count));
  for (int i = 0; i < d.count; ++i) v[size_t(i)] = d.Vertex<Vertex36>(i);
  return v;
}

TEST_F(D3D, LongPrimitivesContinueWithTheirShape) {
  struct Case {
    int kind;
    int count;
    std::vector<int> firstRun;  // original vertex numbers of the second hand-over, in order
  };
  const Case cases[] = {
      {5, 1004, {998, 999, 1000, 1001, 1002, 1003}},
      {6, 1002, {0, 999, 1000, 1001}},
      {4, 1000, {999}},
      {3, 1001, {999, 1000}},
  };
  for (const Case& c : cases) {
    SinkScope sink;
    GR_D3D_Primitive_Begin(c.kind, -1);
    for (int i = 0; i < c.count; ++i) GR_D3D_Vertex(float(i), 0, 0);
    GR_D3D_Primitive_End();
    GR_Batch_Flush();
    // The runs in order as the batch drew them; strips are joined there by degenerate vertices.
    std::vector<Vertex36> all;
    for (const drawtest::Draw& d : Draws()) {
      const std::vector<Vertex36> v = Vertices(d);
      all.insert(all.end(), v.begin(), v.end());
    }
    ASSERT_GE(all.size(), c.firstRun.size()) << c.kind;
    const size_t tail = all.size() - c.firstRun.size();
    for (size_t k = 0; k < c.firstRun.size(); ++k)
      EXPECT_EQ(all[tail + k].x, float(c.firstRun[k])) << "kind " << c.kind << " vertex " << k;
    for (int i = 0; i < 1000 - (c.kind == 4 ? 1 : 0); ++i) ASSERT_EQ(all[size_t(i)].x, float(i)) << c.kind;
  }
}

TEST_F(D3D, VertexColoursKeepDefaultAndGivenColoursApart) {
  SinkScope sink;
  GR_Draw_Set_Colour(0x0000A1);  // red 161
  GR_D3D_Primitive_Begin(1, -1);
  GR_D3D_Vertex(0, 0, 0);
  GR_D3D_Vertex_Colour(0, 0, 0, 0x0000FF, 0.5f);
  GR_D3D_Vertex_Colour(0, 0, 0, 0x0000FE, 1);
  GR_D3D_Vertex_Normal_Texture_Colour(0, 0, 0, 0, 0, 1, 0, 0, 0x123456, 2);
  GR_D3D_Primitive_End();
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  const std::vector<Vertex36> v = Vertices(Draws()[0]);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].colour, 0xFF0000A0u);  // the draw colour with bit 0 cleared
  EXPECT_EQ(v[1].colour, 0x7F0000FFu);
  EXPECT_EQ(v[2].colour, 0xFF0000FFu);  // a given colour has bit 0 set
  EXPECT_EQ(v[3].colour, 0xFF123457u);
}

// A texture argument that names neither a texture in use nor a live page entry draws untextured:
// it is never taken for an entry's address.
TEST_F(D3D, TextureArgumentsAreEntriesOnlyWhenTheyNameALiveEntry) {
  KxTPageEntry* entry = TPageEntry_Create();
  const int32_t page = GR_Texture_Create_Empty(1024, 512, false, false, 0);
  ASSERT_GE(page, 0);
  entry->x = 100;
  entry->y = 200;
  entry->cropWidth = 40;
  entry->cropHeight = 30;
  entry->texturePage = int16_t(page);
  const int64_t handle = TPageEntry_Handle(entry);
  ASSERT_GT(handle, kTextureValueEntryThreshold);
  {
    SinkScope sink;
    GR_D3D_Primitive_Begin(1, handle);
    GR_D3D_Vertex_Texture(0, 0, 0, 0.25f, 0.75f);
    GR_D3D_Primitive_End();
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].texture, GR_Texture_Get_Record(page));
    const Vertex36 v = Draws()[0].Vertex<Vertex36>(0);
    EXPECT_FLOAT_EQ(v.u, 110.0f / 1024.0f);
    EXPECT_FLOAT_EQ(v.v, 222.5f / 512.0f);
  }
  for (int64_t bogus : {int64_t(0x12345678), int64_t(0x7FFFFFFF00), int64_t(9999), handle + 1000}) {
    SinkScope sink;
    GR_D3D_Primitive_Begin(1, bogus);
    GR_D3D_Vertex_Texture(0, 0, 0, 0.25f, 0.75f);
    GR_D3D_Primitive_End();
    callReals("d3d_draw_block", {0, 0, 0, 1, 1, 1, double(bogus), 1, 1});
    GR_Batch_Flush();
    ASSERT_FALSE(Draws().empty()) << bogus;
    for (const drawtest::Draw& d : Draws()) EXPECT_EQ(d.texture, nullptr) << bogus;
    EXPECT_EQ(Draws()[0].Vertex<Vertex36>(0).u, 0.25f) << bogus;
  }
  TPageEntry_Free(entry);
}

TEST_F(D3D, RoundShapesClampTheirSteps) {
  const struct {
    const char* shape;
    std::vector<double> args;
    std::vector<int> runs;  // vertices per draw of the batch
  } cases[] = {
      {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 0, 2}, {8}},
      {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 300}, {130, 258, 130}},
      {"d3d_draw_cone", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 4}, {10, 6}},
      // Strips reach the batch joined by two degenerate vertices each: 2 strips of 10, 3 of 12.
      {"d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 4}, {10 + 2 + 10}},
      {"d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 5}, {12 + 2 + 12 + 2 + 12}},
      {"d3d_draw_wall", {0, 0, 0, 0, 0, 10, -1, 1, 1}, {}},
      {"d3d_draw_floor", {0, 0, 0, 0, 10, 0, -1, 1, 1}, {}},
      {"d3d_draw_wall", {0, 0, 0, 10, 0, 10, -1, 1, 1}, {4}},
  };
  for (const auto& c : cases) {
    GR_Texture_Set_Repeat(false);
    SinkScope sink;
    callReals(c.shape, c.args);
    GR_Batch_Flush();
    std::vector<int> runs;
    for (const drawtest::Draw& d : Draws()) runs.push_back(d.count);
    EXPECT_EQ(runs, c.runs) << c.shape << " " << c.args.back();
    EXPECT_FALSE(GR_Texture_Get_Repeat()) << c.shape << ": the repeat setting comes back";
  }
}

// ---- 3D mode, depth and the light table ----

TEST_F(D3D, ThreeDModeSetsDepthTestingAndKeepsTheDepth) {
  EXPECT_EQ(call("d3d_start").Real(), 1.0);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ZTestEnable), 1u);
  call("d3d_set_hidden", {1});
  EXPECT_EQ(call("d3d_end").Real(), 1.0);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ZTestEnable), 0u);
  call("d3d_set_hidden", {1});
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ZTestEnable), 0u);  // outside 3D mode
  call("d3d_start");
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ZTestEnable), 1u);

  // Starting twice flushes once.
  call("d3d_end");
  GR_Draw_Point(1, 1);
  GR_Batch_ResetFlushes();
  call("d3d_start");
  GR_Draw_Point(1, 1);
  call("d3d_start");
  EXPECT_EQ(GR_Batch_Flushes(), 1u);

  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    bool mode3D;
    double depth;
    float kept;
  } depths[] = {{true, 20000, 16000}, {true, -20000, -16000}, {true, 12.5, 12.5f}, {false, 20000, 0}, {false, -5, 0}};
  for (const auto& d : depths) {
    call(d.mode3D ? "d3d_start" : "d3d_end");
    call("d3d_set_depth", {d.depth});
    EXPECT_EQ(GR_D3D_Get_Depth(), d.kept) << d.depth << " " << d.mode3D;
  }
  // The builtin reads a NaN as 0; the core takes it as the far limit.
  call("d3d_start");
  GR_D3D_Set_Depth(float(kNaN));
  EXPECT_EQ(GR_D3D_Get_Depth(), -16000.0f);
}

TEST_F(D3D, TheLightTableKeepsWhatScriptsDefine) {
  call("d3d_light_define_direction", {0, 0, 0, 2, 255});
  const LightTable& t = GR_Light_Table();
  EXPECT_NEAR(t.direction[0][2], -1.0f, 1e-6);
  EXPECT_EQ(t.kind[0], 0);
  double values[7];
  ASSERT_TRUE(GR_Light_Get(0, values));
  const std::vector<double> got(values, values + 7);
  EXPECT_EQ(got[0], 0);
  EXPECT_NEAR(got[4], -1, 1e-6);
  EXPECT_EQ(got[5], 1);
  EXPECT_EQ(got[6], 4278190335.0);

  call("d3d_light_define_point", {3, 10, 20, 30, 100, 0x123456});
  call("d3d_light_enable", {3, 1});
  ASSERT_TRUE(GR_Light_Get(3, values));
  EXPECT_EQ(std::vector<double>(values, values + 7),
            (std::vector<double>{1, 1, 10, 20, 30, 100, 0x123456 + 4278190080.0}));
  // The programs see the enabled point light and none of the directional ones.
  EXPECT_EQ(g_GRLights.enableMask, 1u << 3);
  EXPECT_EQ(g_GRLights.pointCount, 1);
  EXPECT_EQ(g_GRLights.directionalCount, 0);

  for (int index : {8, -1}) {
    EXPECT_TRUE(call("d3d_light_define_direction", {index, 1, 0, 0, 255})
                    .Reported("Light index out of range - must be between 0 and 7 (inclusive)"));
    EXPECT_TRUE(call("d3d_light_enable", {index, 1}).Reported("Light index out of range"));
  }
  EXPECT_EQ(GR_Light_Table().ambient, 0xFFFFFFFFu);
  call("d3d_light_define_ambient", {-1});
  EXPECT_EQ(GR_Light_Table().ambient, 0xFFFFFFFFu);
  // A zero direction normalises to components that are not numbers, kept as they are.
  call("d3d_light_define_direction", {1, 0, 0, 0, 255});
  EXPECT_TRUE(std::isnan(GR_Light_Table().direction[1][0]));
}

// The light names of second-generation games, registered in a table of that generation.
TEST_F(D3D, SecondGenerationLightBuiltins) {
  const bool saved = SecondGeneration;
  Flags_SetSecondGeneration(true);
  Builtin_FreeTable();
  Run_SetLogSink([](const char*) {});
  Builtin_RegisterAll();
  Run_SetLogSink(nullptr);
  EXPECT_EQ(call("draw_light_get_ambient").Real(), 4294967295.0);
  EXPECT_EQ(call("draw_get_lighting").Real(), 0.0);
  call("draw_set_lighting", {1});
  EXPECT_EQ(call("draw_get_lighting").Real(), 1.0);
  call("draw_light_define_point", {2, 1, 2, 3, 50, 0x00FF00});
  BuiltinCall light = call("draw_light_get", {2});
  EXPECT_EQ(light.Kind(), KIND_ARRAY);
  EXPECT_TRUE(call("draw_light_get", {9}).Reported("draw_light_get() - light index out of range"));
  EXPECT_TRUE(
      call("draw_light_get").Reported("draw_light_get() - wrong number of arguments - should take light index"));
  EXPECT_FALSE(call("d3d_start").found);
  EXPECT_FALSE(call("d3d_set_lighting", {1}).found);
  call("draw_set_lighting", {0});
  Flags_SetSecondGeneration(saved);
  Builtin_FreeTable();
  Harness_RegisterBuiltins();
  EXPECT_FALSE(call("draw_set_lighting", {1}).found);
}

// The "3D.." step: the first-generation names, then those of every game, then the second-generation
// ones, each group whole; a light switch of each generation, never both.
TEST(D3DRegistration, NamesComeByGeneration) {
  std::vector<std::string> first, every, second;
  bool inStep = false;
  for (const BuiltinListLine& line : Builtin_ListAll()) {
    if (line.isStep) {
      inStep = line.consoleText == "3D..";
      continue;
    }
    if (!inStep) continue;
    std::vector<std::string>& group = line.row.when == BuiltinWhen::FirstGeneration    ? first
                                      : line.row.when == BuiltinWhen::SecondGeneration ? second
                                                                                       : every;
    EXPECT_TRUE(&group != &first || (every.empty() && second.empty())) << line.row.name << " after later groups";
    EXPECT_TRUE(&group != &every || second.empty()) << line.row.name << " after the second generation";
    group.push_back(line.row.name);
  }
  EXPECT_EQ(first.size(), 87u);
  EXPECT_EQ(every.size(), 14u);
  EXPECT_EQ(second.size(), 56u);
  EXPECT_EQ(first.front(), "d3d_start");
  EXPECT_EQ(first.back(), "draw_enable_alphablend");
  EXPECT_EQ(second.back(), "draw_get_lighting");
  const auto has = [](const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(has(first, "d3d_set_lighting") && !has(second, "d3d_set_lighting"));
  EXPECT_TRUE(has(second, "draw_set_lighting") && !has(first, "draw_set_lighting"));
  EXPECT_TRUE(has(every, "matrix_build") && has(every, "draw_flush"));
}

}  // namespace
