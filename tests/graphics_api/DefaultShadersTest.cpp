// The default programs rendering for real, and the program choice of each draw.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Lights.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "support/GLTestContext.h"

namespace {

// Draws quads with the default shader programs and reads pixels back, or asks GR_Select_Program
// for a program and compares it with the expected family and slot. The vertex structs stand for
// the fixed layouts, which are named to the draw and selection calls by their byte size: 16, 24 or
// 36. The fixture creates the programs once the GL context is up and clears the global lights
// around each test. Render state has to be applied before a selection or draw can be expected to
// follow it. A direct selection leaves vertex attributes enabled, so the tests disable them
// afterwards, while a draw does this itself.
struct V16 {
  float x, y, z;
  uint32_t colour;
};
struct V24 {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
// The normal sits between position and colour, so colour and texture coordinates start 12 bytes
// later than in V24.
struct V36 {
  float x, y, z, nx, ny, nz;
  uint32_t colour;
  float u, v;
};
// The sizes double as layout numbers and vertex strides, so padding or an added field would make
// the draws read the wrong bytes.
static_assert(sizeof(V16) == 16 && sizeof(V24) == 24 && sizeof(V36) == 36);

// Red goes in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a. Rgba(255, 0, 0, 255) is 0xFF0000FF.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// A strip covering the whole window at depth z.
template <typename V>
void FullQuad(V out[4], uint32_t colour, float z = 0.0f) {
  const float xy[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    // Clears the fields this function does not set, such as the normal of a V36, which callers
    // fill in afterwards.
    std::memset(&out[i], 0, sizeof(V));
    out[i].x = xy[i][0];
    out[i].y = xy[i][1];
    out[i].z = z;
    out[i].colour = colour;
    // V16 has no u and v. The constexpr branch is dropped for it, where a plain if would not
    // compile.
    if constexpr (sizeof(V) >= 24) {
      // Maps -1..1 to 0..1, so u grows to the right and v upwards in the window.
      out[i].u = (xy[i][0] + 1) / 2;
      out[i].v = (xy[i][1] + 1) / 2;
    }
  }
}

std::vector<uint8_t> Pixel(int x, int y) { return gltest::ReadPixels(x, y, 1, 1); }

class DefaultShaders : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    Shader_CreateDefaultPrograms();
    g_GRLights = GRLightSet{};
  }
  void TearDown() override {
    g_GRLights = GRLightSet{};
    GLTest::TearDown();
  }
  // Sets one state and applies it at once. Calls that change state by another route, such as
  // GR_D3D_Set_Fog, need their own ApplyDirtyStates or flush.
  static void Set(int state, uint32_t value) {
    g_GPUState.SetRenderState(state, value);
    g_GPUState.ApplyDirtyStates();
  }
  // In a slot number, bit 0 stands for fog and bit 1 for the alpha test, and the light step of the
  // lit family starts at bit 2. Fog with alpha test is therefore slot 3.
  static const ShaderProgram* Default(DefaultFamily family, int slot) {
    return ShaderManager_Get(Shader_DefaultProgram(family, slot));
  }
  // Reads one component of a uniform back from the program object, which need not be in use for
  // this. The buffer holds 16 floats because GL writes the whole uniform, up to a 4 x 4 matrix. A
  // name that is not an active uniform has location -1 and fails the test.
  static float Uniform(const ShaderProgram* program, const char* name, int component = 0) {
    float values[16] = {};
    const GLint location = g_GL.GetUniformLocation(static_cast<GLuint>(program->program), name);
    EXPECT_NE(location, -1) << name;
    g_GL.GetUniformfv(static_cast<GLuint>(program->program), location, values);
    return values[component];
  }
};

TEST_F(DefaultShaders, UntexturedVerticesDrawInTheirColour) {
  V16 quad[4];
  FullQuad(quad, Rgba(255, 0, 0, 255));
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 16, quad, 4));
  EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(GR_Enabled_Attribute_Count(), 0);  // disabled again after the draw
}

TEST_F(DefaultShaders, TexturedVerticesMultiplyTheTexel) {
  const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  TextureRecord* record = TextureRecord_CreateFromPixels(texels, 2, 2, nullptr);
  ASSERT_NE(record, nullptr);
  // Without interpolation each quarter of the window shows one texel unmixed, so the colours can
  // be compared exactly.
  GR_Texture_Set_Interpolation(false);
  g_GPUState.ApplyDirtyStates();
  Texture_Bind(0, record);
  V24 quad[4];
  FullQuad(quad, Rgba(255, 255, 255, 255));
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 24, quad, 4));
  // Texture row 0 at v = 0, which is the bottom of the window here.
  EXPECT_EQ(Pixel(16, 16), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(48, 16), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(16, 48), (std::vector<uint8_t>{0, 0, 255, 255}));
  FullQuad(quad, Rgba(128, 64, 255, 255));
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 24, quad, 4));
  // The white texel's quarter: multiplying by white leaves the vertex colour itself.
  const auto white = Pixel(48, 48);
  EXPECT_NEAR(white[0], 128, 1);
  EXPECT_NEAR(white[1], 64, 1);
  EXPECT_EQ(white[2], 255);
}

TEST_F(DefaultShaders, AlphaTestDiscardsFragmentsAtOrBelowTheReference) {
  Set(RS_AlphaTestEnable, 1);
  Set(RS_AlphaRef, 128);
  // With blending off the fragment is stored as it is, so the alpha of 200 can be read back. The
  // first quad's alpha of 100 is below the reference and leaves the cleared pixel.
  Set(RS_BlendEnable, 0);
  V16 quad[4];
  FullQuad(quad, Rgba(0, 255, 0, 100));
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 16, quad, 4));
  EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t>{0, 0, 0, 0}));
  FullQuad(quad, Rgba(0, 255, 0, 200));
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 16, quad, 4));
  EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t>{0, 255, 0, 200}));
  // The reference is set as a byte but reaches the shader as a fraction, 128 / 255 or about 0.502.
  EXPECT_NEAR(Uniform(Default(kFamilyUntextured, 2), "tl_AlphaRefValue"), 128 / 255.0f, 1e-6);
}

TEST_F(DefaultShaders, FogBlendsTowardsTheFogColourWithViewDepth) {
  // The colour word has blue in bits 16 to 23 and red in the lowest byte.
  GR_D3D_Set_Fog(1, 0xFF0000, 0, 1);  // blue, from 0 to 1
  g_GPUState.ApplyDirtyStates();
  Set(RS_BlendEnable, 0);
  V16 quad[4];
  // Depth 0.5 lies halfway through the fog range, so red falls to 255 * 0.5 = 127.5 and blue rises
  // by as much.
  FullQuad(quad, Rgba(255, 0, 0, 255), 0.5f);
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 16, quad, 4));
  const auto half = Pixel(32, 32);  // fog factor 0.5
  EXPECT_NEAR(half[0], 128, 1);
  EXPECT_NEAR(half[2], 128, 1);
  EXPECT_EQ(half[3], 255);
  FullQuad(quad, Rgba(255, 0, 0, 255), 1.0f);
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 16, quad, 4));
  EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t>{0, 0, 255, 255}));
  // An empty range has no reciprocal, as 1 / (5 - 5) divides by zero. The uniform must then be 1.
  GR_D3D_Set_Fog(1, 0, 5, 5);  // start equal to end
  g_GPUState.ApplyDirtyStates();
  const ShaderProgram* program = GR_Select_Program(16);
  ASSERT_EQ(program, Default(kFamilyUntextured, 1));
  EXPECT_EQ(Uniform(program, "tl_RcpFogRange"), 1.0f);
  GR_Disable_Attributes();
}

TEST_F(DefaultShaders, SelectionFollowsLayoutFogAlphaTestAndLighting) {
  Set(RS_FogEnable, 1);
  Set(RS_AlphaTestEnable, 1);
  EXPECT_EQ(GR_Select_Program(16), Default(kFamilyUntextured, 3));
  GR_Disable_Attributes();
  Set(RS_FogEnable, 0);
  Set(RS_AlphaTestEnable, 0);
  Set(RS_Lighting, 1);
  EXPECT_EQ(GR_Select_Program(24), Default(kFamilyTextured, 0));  // no normals: lighting does not matter
  GR_Disable_Attributes();
  EXPECT_EQ(GR_Select_Program(36), Default(kFamilyLit, 0));
  GR_Disable_Attributes();
  Set(RS_Lighting, 0);
  EXPECT_EQ(GR_Select_Program(36), Default(kFamilyNormal, 0));
  EXPECT_EQ(GR_Enabled_Attribute_Count(), 3);  // the normal family has no normal input
  GR_Disable_Attributes();

  // A format built element by element yields a number that goes where the byte sizes went.
  // Position alone matches no default family and selects nothing; adding a colour gives the same
  // family as the 16-byte layout.
  VertexFormat_Begin();
  VertexFormat_Add(kVertexFloat3, kUsagePosition, false);
  const int32_t positionOnly = VertexFormat_End(nullptr);
  EXPECT_EQ(GR_Select_Program(positionOnly), nullptr);
  VertexFormat_Begin();
  VertexFormat_Add(kVertexFloat3, kUsagePosition, false);
  VertexFormat_Add(kVertexColour, kUsageColour, false);
  const int32_t coloured = VertexFormat_End(nullptr);
  EXPECT_EQ(GR_Select_Program(coloured), Default(kFamilyUntextured, 0));
  GR_Disable_Attributes();
}

TEST_F(DefaultShaders, LightSlotsFollowTheLargerLightCount) {
  // Light 0 is directional and lights 1 to 3 are point lights. Each carries its own index in
  // vector[0], so the checks below can tell which light landed in which shader entry.
  for (int i = 0; i < 4; ++i) {
    GRLight& light = g_GRLights.lights[i];
    light.type = i == 0 ? 0 : 1;
    light.vector[0] = static_cast<float>(i);
    light.vector[1] = 2.0f;
    light.range = i == 0 ? 1000000.0f : 50.0f;
    light.colour[0] = 0.5f;
  }
  g_GRLights.enableMask = 0x0F;
  g_GRLights.directionalCount = 1;
  g_GRLights.pointCount = 3;
  Set(RS_Lighting, 1);
  const ShaderProgram* program = GR_Select_Program(36);
  // The larger of the counts 1 and 3 decides. Three lights take step 2, which shifted past the fog
  // and alpha test bits gives slot 8.
  ASSERT_EQ(program, Default(kFamilyLit, 2 << 2));
  EXPECT_EQ(Uniform(program, "u_LightEnv.m_dirLights_dir[0]", 3), 1000000.0f);
  EXPECT_EQ(Uniform(program, "u_LightEnv.m_dirLights_diffusecol[0]"), 0.5f);
  // The program has more directional entries than there are lights. The unused ones are still
  // written, with a unit y direction and range 1, and the last one's diffuse alpha is 0.
  for (const char* empty : {"u_LightEnv.m_dirLights_dir[1]", "u_LightEnv.m_dirLights_dir[3]"}) {
    EXPECT_EQ(Uniform(program, empty, 0), 0.0f);
    EXPECT_EQ(Uniform(program, empty, 1), 1.0f);
    EXPECT_EQ(Uniform(program, empty, 3), 1.0f);
  }
  EXPECT_EQ(Uniform(program, "u_LightEnv.m_dirLights_diffusecol[3]", 3), 0.0f);
  // Point lights are numbered among themselves: light 3 is the third of them and fills entry 2,
  // its range in the fourth component.
  EXPECT_EQ(Uniform(program, "u_LightEnv.m_pointLights_posrange[2]", 0), 3.0f);
  EXPECT_EQ(Uniform(program, "u_LightEnv.m_pointLights_posrange[2]", 3), 50.0f);
  GR_Disable_Attributes();
}

TEST_F(DefaultShaders, LitVerticesTakeTheLightFacingThemPlusAmbient) {
  g_GRLights.lights[0].type = 0;
  g_GRLights.lights[0].vector[2] = 1.0f;  // pointing along +z
  g_GRLights.lights[0].colour[0] = 0.0f;
  g_GRLights.lights[0].colour[1] = 1.0f;
  g_GRLights.lights[0].range = 1000000.0f;
  g_GRLights.enableMask = 1;
  g_GRLights.directionalCount = 1;
  g_GRLights.ambient[0] = 0.2f;
  Set(RS_Lighting, 1);
  Set(RS_BlendEnable, 0);
  V36 quad[4];
  FullQuad(quad, Rgba(255, 255, 255, 255));
  for (V36& v : quad) v.nz = -1.0f;  // the world normal is negated: this one faces the light
  Texture_Bind(0, nullptr);
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 36, quad, 4));
  const auto lit = Pixel(32, 32);
  // Red comes from the ambient alone, 0.2 * 255 = 51, because the light has no red. Green comes
  // from the light alone, so it drops to 0 once the normal is turned round.
  EXPECT_NEAR(lit[0], 51, 1);
  EXPECT_EQ(lit[1], 255);
  EXPECT_EQ(lit[2], 0);
  for (V36& v : quad) v.nz = 1.0f;
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 36, quad, 4));
  const auto dark = Pixel(32, 32);
  EXPECT_NEAR(dark[0], 51, 1);
  EXPECT_EQ(dark[1], 0);
}

// The lit colour is the sum of the lights times the vertex colour plus the ambient colour (its alpha
// 1), every channel clamped at 1: a half-transparent vertex comes out opaque, lit or not, and a red
// ambient of 0.8 with a white light facing the vertex gives full red.
TEST_F(DefaultShaders, TheLitColourClampsEveryChannelAlphaIncluded) {
  g_GRLights.lights[0].type = 0;
  g_GRLights.lights[0].vector[2] = 1.0f;
  for (float& c : g_GRLights.lights[0].colour) c = 1.0f;  // white, alpha 1
  g_GRLights.lights[0].range = 1000000.0f;
  g_GRLights.enableMask = 1;
  g_GRLights.directionalCount = 1;
  g_GRLights.ambient[0] = 0.8f;
  // The expected alpha is 255 in both cases, so this zero must not reach the pixel.
  g_GRLights.ambient[3] = 0.0f;  // a script's colour word: no alpha byte
  Set(RS_Lighting, 1);
  Set(RS_BlendEnable, 0);
  const struct {
    float normalZ;
    std::vector<uint8_t> pixel;
  } cases[] = {
      {-1.0f, {255, 255, 255, 255}},  // facing the light: 1 x 0.5 + 1 alpha, 1 + 0.8 red, clamped
      {1.0f, {204, 0, 0, 255}},       // facing away: the ambient alone, opaque
  };
  for (const auto& c : cases) {
    V36 quad[4];
    FullQuad(quad, Rgba(255, 255, 255, 128));
    for (V36& v : quad) v.nz = c.normalZ;
    Texture_Bind(0, nullptr);
    ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 36, quad, 4));
    const std::vector<uint8_t> pixel = Pixel(32, 32);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pixel[k], c.pixel[k], 1) << c.normalZ << " channel " << k;
  }
}

TEST_F(DefaultShaders, RowVectorMatricesPlaceRoomCoordinates) {
  // The room view of a 64 x 64 window: y grows downwards.
  const float eye[3] = {32, 32, -16000}, target[3] = {32, 32, 0}, up[3] = {0, 1, 0};
  Matrix4 view, projection;
  Matrix_Build_LookAt(&view, eye, target, up);
  // The negative height flips y. Room point (0, 0) is 32 units from the view centre both ways,
  // which gives x = -32 * 2 / 64 = -1 and y = -32 * 2 / -64 = 1, the top-left corner. The plane z
  // = 0 lies 16000 from the eye, inside the 1 to 32000 depth range.
  Matrix_Build_Ortho(&projection, 64, -64, 1, 32000);
  GR_D3D_Set_Matrix(MATRIX_VIEW, view);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
  const V16 quad[4] = {{0, 0, 0, Rgba(255, 255, 0, 255)},
                       {32, 0, 0, Rgba(255, 255, 0, 255)},
                       {0, 32, 0, Rgba(255, 255, 0, 255)},
                       {32, 32, 0, Rgba(255, 255, 0, 255)}};
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLE_STRIP, 16, quad, 4));
  EXPECT_EQ(Pixel(8, 56), (std::vector<uint8_t>{255, 255, 0, 255}));  // window top-left (rows count from the bottom)
  // This bottom-left pixel would be yellow if y were not flipped.
  EXPECT_EQ(Pixel(8, 8), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Pixel(56, 56), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(DefaultShaders, AGameShaderIsUsedAsItIsAndFedByItsAttributeList) {
  // Multiplying both colours and tl_FogStart into the output keeps them all active. An unused
  // input could be optimised away, and the attribute count and uniform checks below would fail.
  // The raw string starts right at #version because that directive must come before any other
  // code.
  const char* vs = R"(#version 120
attribute vec3 in_Position;
attribute vec4 in_Colour0;
attribute vec4 in_Colour1;
uniform mat4 tl_Matrices[5];
uniform float tl_FogStart;
varying vec4 v_colour;
void main() { v_colour = in_Colour0 * in_Colour1 * tl_FogStart; gl_Position = tl_Matrices[4] * vec4(in_Position, 1.0); })";
  const char* fs = "#version 120\nvarying vec4 v_colour;\nvoid main() { gl_FragColor = v_colour; }\n";
  const char* names[] = {"in_Position", "in_Colour0", "in_Colour1"};
  const int index = ShaderManager_Add(vs, fs, nullptr, 3, names);
  ASSERT_GE(index, 0);
  ShaderManager_SetPending(index);
  GR_D3D_Set_Fog(1, 0, 3, 9);
  // Both the pending shader and the fog change have to take effect before the selection below.
  GR_FlushBatch();
  VertexFormat_Begin();
  VertexFormat_Add(kVertexFloat3, kUsagePosition, false);
  VertexFormat_Add(kVertexColour, kUsageColour, false);
  // Two colour elements in the format, one for each of in_Colour0 and in_Colour1.
  VertexFormat_Add(kVertexColour, kUsageColour, false);
  const int32_t format = VertexFormat_End(nullptr);
  const ShaderProgram* program = GR_Select_Program(format);
  // Fog is on, yet the program is the added one and not a default fog slot. It still receives the
  // fog start of 3.
  ASSERT_EQ(program, ShaderManager_Get(index));
  EXPECT_EQ(GR_Enabled_Attribute_Count(), 3);
  EXPECT_EQ(Uniform(program, "tl_FogStart"), 3.0f);
  GR_Disable_Attributes();
}

}  // namespace
