// Graphics start-up, view, culling rectangle, clears, the frame bracket and screen reads.
#include <gtest/gtest.h>

#include <array>

#include "DrawTestSupport.h"
#include "base/Base_RunState.h"
#include "code/Code_Profiler.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "platform/MemoryManager.h"
#include "support/GLFake.h"

using drawtest::Pixel;

namespace {

using Frames = DrawTest;

// The depth and stencil values a draw that tests them finds at (x, y) of the bound target.
uint8_t Stencil(int x, int y) {
  GRDevice_SettleDepthStencil();
  uint8_t value = 0;
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_GL.ReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
  return value;
}

float Depth(int x, int y) {
  GRDevice_SettleDepthStencil();
  float value = -1.0f;
  g_GL.ReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
  return value;
}

TEST_F(Frames, StartUpLogsTheContextAndLeavesTheWindowAsViewport) {
  EXPECT_NE(console.Text().find("OpenGL: version string "), std::string::npos);
  EXPECT_NE(console.Text().find("OpenGL GLSL: version string "), std::string::npos);
  const GRViewport port = GR_D3D_Get_Viewport();
  EXPECT_EQ(port.width, 64);
  EXPECT_EQ(port.height, 64);
  EXPECT_GE(GR_White_Texture(), 0);
  EXPECT_TRUE(GR_D3D_Projection_Is_Ortho());
  EXPECT_GE(GR_Get_Max_Texture_Size(), 1024);
}

TEST_F(Frames, TheViewGivesItsBoundingBoxAndA2DProjectionWithYDown) {
  GR_D3D_Set_View(0, 0, 640, 480, 0);
  const GRRect box = GR_D3D_Get_View_Bounds();
  EXPECT_EQ((std::array<int32_t, 4>{box.left, box.top, box.right, box.bottom}),
            (std::array<int32_t, 4>{0, 0, 640, 480}));
  Matrix4 view, projection;
  GR_D3D_Get_Matrix(MATRIX_VIEW, &view);
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &projection);
  EXPECT_FLOAT_EQ(view.m[12], -320.0f);
  EXPECT_FLOAT_EQ(view.m[14], 16000.0f);  // the eye sits at z -16000
  EXPECT_FLOAT_EQ(projection.m[0], 2.0f / 640);
  EXPECT_FLOAT_EQ(projection.m[5], -2.0f / 480);  // negative height: y grows downwards
  GR_D3D_Set_View(10.5f, 20.5f, 100, 50, 0);
  const GRRect odd = GR_D3D_Get_View_Bounds();
  EXPECT_EQ((std::array<int32_t, 4>{odd.left, odd.top, odd.right, odd.bottom}),
            (std::array<int32_t, 4>{9, 19, 111, 71}));
  // In 3D mode with perspective, the eye is one view width away.
  GR_3DMode_SetFlag(true);
  GR_D3D_Set_View(0, 0, 640, 480, 0);
  GR_D3D_Get_Matrix(MATRIX_VIEW, &view);
  EXPECT_FLOAT_EQ(view.m[14], 640.0f);
  EXPECT_FALSE(GR_D3D_Projection_Is_Ortho());
  GR_3DMode_SetFlag(false);
}

TEST_F(Frames, TheCullingRectangleIsTheViewBoxInWorldSpace) {
  GR_D3D_Set_View(0, 0, 100, 50, 0);
  Matrix4 world = Matrix4::Identity();
  world.m[12] = 10;
  world.m[13] = 20;
  GR_D3D_Set_Matrix(MATRIX_WORLD, world);
  GR_D3D_Mark_Cull_Dirty();
  const GRRect cull = GR_D3D_Get_Cull_Rect();
  EXPECT_EQ((std::array<int32_t, 4>{cull.left, cull.top, cull.right, cull.bottom}),
            (std::array<int32_t, 4>{-10, -20, 90, 30}));
}

TEST_F(Frames, ClearsTouchOnlyTheBuffersTheirFlagsName) {
  GRDevice_Clear(0, 5, false, true);
  GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, kClearColour);
  EXPECT_EQ(Pixel(10, 10), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Stencil(10, 10), 5);
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 2, kClearDepthStencil);
  EXPECT_EQ(Pixel(10, 10), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Stencil(10, 10), 2);
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 0, 0);  // nothing
  EXPECT_EQ(Pixel(10, 10), (std::vector<uint8_t>{255, 0, 0, 255}));
  // Drawn as a quad ("-intel"): the colour through the viewport, and a depth-only clear keeps it.
  GR_D3D_Set_Quad_Clear(true);
  GR_D3D_Set_Viewport(0, 0, 32, 64);
  GR_D3D_Clear(0xFFFF0000u, 1.0f, 0, kClearColour);
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 0, kClearDepthStencil);
  EXPECT_EQ(Pixel(10, 10), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(40, 10), (std::vector<uint8_t>{255, 0, 0, 255}));
  Matrix4 world;
  GR_D3D_Get_Matrix(MATRIX_WORLD, &world);
  EXPECT_EQ(world.m[0], 1.0f);  // the matrices are back
}

TEST_F(Frames, ASurfacesDepthAndStencilHoldWhatEveryClearAndDrawLeftThereInAnyOrder) {
  // On a 16 x 16 surface: c and C clear depth and stencil to stencil 3 and 5, h clears stencil 5
  // over the left half (x 0..7) only, t draws columns 2..9 with the depth test (always passing)
  // and the stencil test (stencil 7) on, n draws them with both off.
  const int32_t id = Surface_Create(16, 16, -1);
  ASSERT_GE(id, 0);
  ASSERT_TRUE(GR_Surface_Set_Target(0, id));
  auto set = [](std::initializer_list<std::pair<int, uint32_t>> states) {
    for (const auto& [state, value] : states) g_GPUState.SetRenderState(state, value);
  };
  auto step = [&](char what) {
    GR_D3D_Set_Viewport(0, 0, what == 'h' ? 8 : 16, 16);
    if (what == 'c' || what == 'C' || what == 'h') GR_D3D_Clear(0, 1.0f, what == 'c' ? 3 : 5, kClearDepthStencil);
    if (what == 't')
      set({{RS_ZTestEnable, 1},
           {RS_ZFunc, 8},
           {RS_StencilEnable, 1},
           {RS_StencilFunc, 8},
           {RS_StencilPass, 3},
           {RS_StencilRef, 7}});
    if (what == 't' || what == 'n') GR_Draw_Rectangle(2, 0, 9, 15, false);
    GR_Batch_Flush();
    for (int state : {RS_ZTestEnable, RS_ZFunc, RS_StencilEnable, RS_StencilFunc, RS_StencilPass, RS_StencilRef})
      g_GPUState.SetRenderState(state, GR_RenderState_StartValue(state));
    GR_Batch_Flush();
  };
  const struct {
    const char* steps;
    int stencilIn, stencilOut;  // at columns 4 and 12
    bool depthInCleared;
  } cases[] = {
      {"tc", 3, 3, true},    {"tcc", 3, 3, true},   {"tctc", 3, 3, true}, {"tcnc", 3, 3, true}, {"tchc", 3, 3, true},
      {"tcC", 5, 5, true},   {"tct", 7, 3, false},  {"tcch", 5, 3, true}, {"tcCc", 3, 3, true}, {"tcnt", 7, 3, false},
      {"tctcc", 3, 3, true}, {"tcnnc", 3, 3, true}, {"tchC", 5, 5, true},
  };
  for (const auto& c : cases) {
    for (const char* p = c.steps; *p; ++p) step(*p);
    for (int y : {0, 8, 15}) {
      EXPECT_EQ(Stencil(4, y), c.stencilIn) << c.steps << " y " << y;
      EXPECT_EQ(Stencil(12, y), c.stencilOut) << c.steps << " y " << y;
      EXPECT_EQ(Depth(4, y) == 1.0f, c.depthInCleared) << c.steps << " y " << y;
      EXPECT_EQ(Depth(12, y), 1.0f) << c.steps << " y " << y;
    }
  }
  GR_Surface_Reset_Target();
  GR_Surface_Free(id, 0);
}

TEST_F(Frames, TheWindowsDepthAndStencilClearedForDrawsHoldTheClearForEveryDrawThatTestsThem) {
  // On the 64 x 64 window: c clears depth and stencil to stencil 2, p the same over the left half
  // (x 0..31) to stencil 3, r asks for them cleared for draws to stencil 5, h the same over the left
  // half to stencil 7, n draws the whole
  // window with both tests off, z with the depth test on (always passing, depth written), t with
  // both on (always passing, nothing written) in white. Each case ends with t and reads depth and
  // stencil at columns 16 and 48.
  auto set = [](std::initializer_list<std::pair<int, uint32_t>> states) {
    for (const auto& [state, value] : states) g_GPUState.SetRenderState(state, value);
  };
  auto step = [&](char what) {
    GR_D3D_Set_Viewport(0, 0, what == 'h' || what == 'p' ? 32 : 64, 64);
    if (what == 'c' || what == 'p') GR_D3D_Clear(0, 1.0f, what == 'c' ? 2 : 3, kClearDepthStencil);
    if (what == 'r' || what == 'h') GR_D3D_Clear_Depth_Stencil_For_Draws(what == 'r' ? 5 : 7);
    if (what == 'z') set({{RS_ZTestEnable, 1}, {RS_ZFunc, 8}, {RS_ZWriteEnable, 1}});
    if (what == 't')
      set({{RS_ZTestEnable, 1}, {RS_ZFunc, 8}, {RS_ZWriteEnable, 0}, {RS_StencilEnable, 1}, {RS_StencilFunc, 8}});
    GR_Draw_Set_Colour(what == 't' ? 0xFFFFFF : 0x808080);
    if (what == 'n' || what == 'z' || what == 't') GR_Draw_Rectangle(0, 0, 63, 63, false);
    GR_Batch_Flush();
    for (int state : {RS_ZTestEnable, RS_ZFunc, RS_ZWriteEnable, RS_StencilEnable, RS_StencilFunc})
      g_GPUState.SetRenderState(state, GR_RenderState_StartValue(state));
    GR_Batch_Flush();
  };
  const struct {
    const char* steps;
    int stencilLeft, stencilRight;
    bool depthLeftCleared, depthRightCleared;
  } cases[] = {
      {"zcrt", 5, 5, true, true},     {"zcht", 7, 2, true, true},    {"zcrht", 7, 5, true, true},
      {"zchrt", 5, 5, true, true},    {"zcrct", 2, 2, true, true},   {"zcrnt", 5, 5, true, true},
      {"zcrtzt", 5, 5, false, false}, {"zcrzrt", 5, 5, true, true},  {"zchzt", 7, 2, false, false},
      {"czht", 7, 2, true, false},    {"zcpt", 3, 2, true, true},    {"zrpt", 3, 5, true, true},
      {"zpcrt", 5, 5, true, true},    {"zcpzt", 3, 2, false, false}, {"zcphpt", 3, 2, true, true},
  };
  for (const auto& c : cases) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearColour);
    for (const char* p = c.steps; *p; ++p) step(*p);
    for (int y : {0, 32, 63}) {
      EXPECT_EQ(Stencil(16, y), c.stencilLeft) << c.steps << " y " << y;
      EXPECT_EQ(Stencil(48, y), c.stencilRight) << c.steps << " y " << y;
      EXPECT_EQ(Depth(16, y) == 1.0f, c.depthLeftCleared) << c.steps << " y " << y;
      EXPECT_EQ(Depth(48, y) == 1.0f, c.depthRightCleared) << c.steps << " y " << y;
    }
    // The last draw reached all of the window, with the scissor and masks it was drawn under.
    EXPECT_EQ(Pixel(48, 10), (std::vector<uint8_t>{255, 255, 255, 255})) << c.steps;
    EXPECT_EQ(Pixel(16, 50), (std::vector<uint8_t>{255, 255, 255, 255})) << c.steps;
  }
}

TEST_F(Frames, FramesOpenOnceCloseOnceAndAskForThePresent) {
  EXPECT_TRUE(GR_D3D_Start_Frame());
  EXPECT_TRUE(GR_D3D_Scene_Open());
  EXPECT_TRUE(GR_D3D_Start_Frame());
  GR_Draw_Rectangle(0, 0, 3, 3, false);
  EXPECT_TRUE(GR_D3D_Finish_Frame(false));
  EXPECT_FALSE(GR_D3D_Scene_Open());
  EXPECT_FALSE(PresentRequested);
  EXPECT_EQ(GR_Batch_Info().kind, -1);  // flushed and emptied
  EXPECT_TRUE(GR_D3D_Start_Frame());
  EXPECT_TRUE(GR_D3D_Finish_Frame(true));
  EXPECT_TRUE(PresentRequested);
  EXPECT_TRUE(GR_D3D_Start_Frame());
  EXPECT_FALSE(PresentRequested);
  GR_D3D_Finish_Frame(false);
  GR_Graphics_SetReady(false);
  EXPECT_FALSE(GR_D3D_Start_Frame());
  EXPECT_FALSE(GR_D3D_Finish_Frame(true));
  GR_Graphics_SetReady(true);
}

TEST_F(Frames, TheFrameBeginsAndEndsUnderTheirProfilerMarkers) {
  Profiler::SetClock(+[]() -> int64_t { return 0; });
  Profiler::Init(nullptr, 0);
  Profiler::SetEnabled(true);
  Profiler::FrameBegin();
  GR_D3D_Start_Frame();
  GR_D3D_Finish_Frame(false);
  Profiler::FrameEnd();
  uint64_t startCalls = 0, endCalls = 0;
  for (const ProfilerNode& node : Profiler::Nodes()) {
    if (node.key == (kProfileMarker << 28 | kMarkerStartFrame)) startCalls += node.calls;
    if (node.key == (kProfileMarker << 28 | kMarkerEndFrame)) endCalls += node.calls;
  }
  Profiler::Shutdown();
  Profiler::SetClock(nullptr);
  EXPECT_EQ(startCalls, 1u);
  EXPECT_EQ(endCalls, 1u);
  EXPECT_STREQ(Profiler::MarkerName(kMarkerStartFrame), "Start_Frame");
  EXPECT_STREQ(Profiler::MarkerName(kMarkerEndFrame), "End_Frame");
}

TEST_F(Frames, ScreenReadsAreTopDownAndClippedToTheWindow) {
  GR_Draw_Set_Colour(0xFFFFFF);
  GR_Draw_Rectangle(0, 0, 0, 0, false);
  GR_Draw_Set_Colour(0x0000FF);
  GR_Draw_Rectangle(63, 63, 63, 63, false);
  int32_t w = 1, h = 1;
  uint8_t* top = GR_Screen_Read_Pixels(0, 0, 0, 0, &w, &h);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(top, top + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
  MemoryManager::Free(top);
  EXPECT_EQ(GR_Screen_Get_Pixel(63, 63), 0xFF0000FFu);
  w = h = 10;
  uint8_t* corner = GR_Screen_Read_Pixels(0, 0, 60, 60, &w, &h);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(corner[(3 * 4 + 3) * 4], 255);
  MemoryManager::Free(corner);
  w = h = 5;
  EXPECT_EQ(GR_Screen_Read_Pixels(0, 0, 64, 0, &w, &h), nullptr);
  EXPECT_EQ(GR_Screen_Get_Pixel(-1, 70), 0u);
  // A capture is clipped to the view box: (-10, -10, 50, 50) takes the 50 x 50 block at (0, 0).
  w = h = 50;
  uint8_t* capture = GR_Screen_Capture_Pixels(-10, -10, &w, &h);
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 50);
  EXPECT_EQ(capture[0], 255);
  MemoryManager::Free(capture);
  w = h = 50;
  EXPECT_EQ(GR_Screen_Capture_Pixels(70, 0, &w, &h), nullptr);
}

TEST_F(Frames, TextureReadsComeFromTheStoredImageOrOpenGLClipped) {
  const auto image =
      drawtest::Image(4, 4, [](int x, int y) { return 0xFF000000u | uint32_t(x * 60) | uint32_t(y * 60) << 8; });
  const int32_t page = GR_Texture_Create_From_Pixels(4, 4, image.data(), uint32_t(image.size()));
  TextureRecord* record = GR_Texture_Get_Record(page);
  GRPixelRect rect{2, 1, 8, 1};
  uint8_t* stored = GR_Texture_Get_Pixels(record, &rect);  // no GL texture yet: the pixel copy
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(rect.width, 2);
  EXPECT_EQ(std::vector<uint8_t>(stored, stored + 8), (std::vector<uint8_t>{120, 60, 0, 255, 180, 60, 0, 255}));
  MemoryManager::Free(stored);
  GR_Texture_Draw_Simple(page, 0, 0);  // makes the GL texture
  GR_Batch_Flush();
  rect = {-1, 3, 3, 3};
  uint8_t* read = GR_Texture_Get_Pixels(record, &rect);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(rect.x, 0);
  EXPECT_EQ(rect.width, 2);
  EXPECT_EQ(rect.height, 1);
  EXPECT_EQ(std::vector<uint8_t>(read + 4, read + 8), (std::vector<uint8_t>{60, 180, 0, 255}));
  MemoryManager::Free(read);
  rect = {4, 0, 1, 1};
  EXPECT_EQ(GR_Texture_Get_Pixels(record, &rect), nullptr);
}

TEST_F(Frames, TheColourHelpersPackBytesInTheirPlaces) {
  EXPECT_EQ(GR_Make_Colour(0x112, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GR_Pack_Bytes(1, 2, 3, 4), 0x04010203u);
  EXPECT_EQ(GR_Colour_Blend(0x0000FF, 0x00FFFF, 0.5f), 0x0080FFu);
  EXPECT_EQ(GR_Alpha_To_Byte(0.5f), 127u);
}

// The capability lines follow the context's version string: an ES 1.1 context has vertex buffers,
// an ES 2.0 one also textures of any size, a desktop one prints neither.
std::string g_logged;
const char* g_versionString = nullptr;

TEST(GraphicsCapabilities, TheVersionStringDecidesTheBufferAndTextureSizeLines) {
  GLFake gl;
  gl.integers[GL_MAX_TEXTURE_SIZE] = GR_Get_Max_Texture_Size();  // kept as the context has it
  g_GL.GetString = [](GLenum name) -> const GLubyte* {
    return reinterpret_cast<const GLubyte*>(name == GL_VERSION ? g_versionString : nullptr);
  };
  GR_Console_SetSink([](const char* text) { g_logged += text; });
  struct Case {
    const char* version;
    bool buffers, anySize;
  };
  for (const Case& c : {Case{"OpenGL ES-CM 1.1", true, false}, Case{"OpenGL ES 2.0 Mesa", true, true},
                        Case{"4.6 (Compatibility Profile) Mesa", false, false}}) {
    g_logged.clear();
    g_versionString = c.version;
    GR_GL_Log_Capabilities();
    EXPECT_EQ(g_logged.find("OpenGL: VBOs supported\n") != std::string::npos, c.buffers) << c.version;
    EXPECT_EQ(g_logged.find("OpenGL: Non-power-of-two textures supported\n") != std::string::npos, c.anySize)
        << c.version;
  }
  GR_Console_SetSink(nullptr);
  g_versionString = nullptr;
}

}  // namespace
