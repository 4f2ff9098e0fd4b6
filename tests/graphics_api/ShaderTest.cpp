// Shader programs on the real context: compile, link, attribute and uniform tables, program changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "support/GLFake.h"
#include "support/GLTestContext.h"

namespace {

// Feeds small inline GLSL sources and the default families to the shader manager and compares its
// records with what the driver reports. Adding a program yields an index, or -1 on failure, and
// the index leads to a record holding the attribute, sampler and uniform tables. Selecting a
// program only marks it as pending; GR_FlushBatch makes it current. The fixture tests need a
// working OpenGL context, while the uniform writer test uses a recording fake, so that the order
// of flushes and calls can be seen.
constexpr const char* kVertex = R"(#version 120
attribute vec3 in_Position;
attribute vec4 in_Colour1;
attribute vec4 in_Colour0;
attribute vec2 in_Extra;
varying vec4 v_colour;
uniform mat4 tl_Matrices[5];
uniform vec3 u_offset;
uniform float u_weights[3];
void main() {
  v_colour = in_Colour0 * in_Colour1 + vec4(in_Extra, 0.0, 0.0);
  gl_Position = tl_Matrices[4] * vec4(in_Position + u_offset * u_weights[2], 1.0);
})";

// tl_BaseTexture is declared between the other two samplers, so a manager that merely numbered
// samplers as declared would not give it stage 0. Each sampler and u_rotation feeds the output
// colour, because a linker may drop unused uniforms and the tables would then come out shorter
// than the tests expect.
constexpr const char* kFragmentThreeSamplers = R"(#version 120
varying vec4 v_colour;
uniform sampler2D tex_a;
uniform sampler2D tl_BaseTexture;
uniform sampler2D tex_b;
uniform mat3 u_rotation;
void main() {
  vec3 t = u_rotation * vec3(1.0);
  gl_FragColor = v_colour * texture2D(tex_a, t.xy) * texture2D(tl_BaseTexture, vec2(0.5)) * texture2D(tex_b, vec2(0.1));
})";

// Has no tl_BaseTexture, to show that stage 0 is then given to an ordinary sampler and not left
// empty.
constexpr const char* kFragmentTwoSamplers = R"(#version 120
varying vec4 v_colour;
uniform sampler2D tex_a;
uniform sampler2D tex_b;
void main() { gl_FragColor = v_colour * texture2D(tex_a, vec2(0.5)) * texture2D(tex_b, vec2(0.1)); })";

class Shaders : public GLTest {};

TEST_F(Shaders, EveryDefaultProgramCompilesAndLinks) {
  // The capture has to start before the programs are built, because compile and link errors go to
  // the console and are searched for at the end.
  gltest::ConsoleCapture console;
  Shader_CreateDefaultPrograms();
  EXPECT_EQ(ShaderManager_Count(), 32);
  const std::pair<DefaultFamily, int> families[] = {{kFamilyTextured, kDefaultFamilySlots},
                                                    {kFamilyNormal, kDefaultFamilySlots},
                                                    {kFamilyLit, kDefaultLitSlots},
                                                    {kFamilyUntextured, kDefaultFamilySlots},
                                                    {kFamilyOneColour, kDefaultFamilySlots}};
  for (auto [family, slots] : families) {
    for (int slot = 0; slot < slots; ++slot) {
      const ShaderProgram* program = ShaderManager_Get(Shader_DefaultProgram(family, slot));
      ASSERT_NE(program, nullptr) << family << "/" << slot;
      EXPECT_NE(program->program, -1);
      EXPECT_EQ(program->positionAttribute, 0) << "in_Position is bound to attribute 0";
      EXPECT_NE(program->fixed[FU_Matrices], -1);
      EXPECT_NE(program->colourAttribute, -1);
      EXPECT_EQ(program->textureCoordAttribute == -1, family == kFamilyUntextured || family == kFamilyOneColour);
      // Only the lit family may have a normal attribute. kFamilyNormal must report -1 here,
      // whatever its name suggests.
      EXPECT_EQ(program->normalAttribute != -1, family == kFamilyLit);
    }
  }
  EXPECT_EQ(console.Text().find("Error"), std::string::npos) << console.Text();
  Shader_CreateDefaultPrograms();  // built already: nothing more
  EXPECT_EQ(ShaderManager_Count(), 32);
}

TEST_F(Shaders, DefaultSourcesCarryTheirVariantDefines) {
  // The variant is a bit field. The two low bits together switch on fog and alpha test, and the
  // bits from 2 up choose the light limit: 3 gives 8 lights, 2 gives 4. The value here is 1 + 2 +
  // 12 = 15. Searching with rfind from position 0 tests for a prefix, so the order of the defines
  // counts too.
  const std::string lit = Shader_BuildSource(kFamilyLit, true, 1 | 2 | (3 << 2));
  EXPECT_EQ(
      lit.rfind("#version 120\n#define LOWPREC \n#define USE_FOG\n#define USE_ALPHATEST\n#define MAX_VS_LIGHTS 8\n", 0),
      0u);
  // Variant 0 adds no define, so the shader body must follow the LOWPREC line directly.
  EXPECT_EQ(Shader_BuildSource(kFamilyTextured, false, 0).rfind("#version 120\n#define LOWPREC \nuniform sampler2D", 0),
            0u);
  EXPECT_NE(Shader_BuildSource(kFamilyLit, true, 2 << 2).find("#define MAX_VS_LIGHTS 4\n"), std::string::npos);
}

TEST_F(Shaders, TheBaseTextureTakesStageZeroAndOtherSamplersFollowInActiveOrder) {
  const char* names[] = {"in_Position", "in_Colour1", "in_Colour0", "in_Extra"};
  const int index = ShaderManager_Add(kVertex, kFragmentThreeSamplers, nullptr, 4, names);
  const ShaderProgram* program = ShaderManager_Get(index);
  ASSERT_NE(program, nullptr);
  ASSERT_EQ(program->samplers.size(), 3u);
  EXPECT_EQ(program->samplers[0].name, "tl_BaseTexture");
  EXPECT_EQ(program->samplers[0].stage, 0);
  EXPECT_EQ(program->samplers[1].stage, 1);
  EXPECT_EQ(program->samplers[2].stage, 2);
  // The others are in the order OpenGL lists them, and each sampler uniform holds its stage.
  std::vector<std::string> active;
  // The expected order is asked of the driver and not written down, since OpenGL leaves the
  // numbering of active uniforms to the implementation.
  GLint count = 0;
  g_GL.GetProgramiv(static_cast<GLuint>(program->program), GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    g_GL.GetActiveUniform(static_cast<GLuint>(program->program), static_cast<GLuint>(i), 128, &length, &size, &type,
                          name);
    if (type == GL_SAMPLER_2D && std::string(name) != "tl_BaseTexture") active.push_back(name);
  }
  EXPECT_EQ(active, (std::vector<std::string>{program->samplers[1].name, program->samplers[2].name}));
  for (const ShaderSampler& sampler : program->samplers) {
    GLint stage = -1;
    // Sampler uniforms are stored in the program object, so the stage can be read back without
    // making the program current. A wrong value here would make the shader sample another texture
    // unit than the one the table names.
    g_GL.GetUniformiv(static_cast<GLuint>(program->program), sampler.location, &stage);
    EXPECT_EQ(stage, sampler.stage) << sampler.name;
  }

  const ShaderProgram* two = ShaderManager_Get(ShaderManager_Add(kVertex, kFragmentTwoSamplers, nullptr));
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->samplers.size(), 2u);
  EXPECT_EQ(two->samplers[0].stage, 0);
  EXPECT_EQ(two->samplers[1].stage, 1);
  // This program was added without attribute names, which is what leaves the flag clear; the one
  // above passed four.
  EXPECT_FALSE(two->hasAttributeList);
}

TEST_F(Shaders, AttributeListsAndUniformTablesDescribeTheProgram) {
  const char* names[] = {"in_Position", "in_Colour1", "in_Colour0", "in_Extra"};
  const ShaderProgram* program =
      ShaderManager_Get(ShaderManager_Add(kVertex, kFragmentThreeSamplers, nullptr, 4, names));
  ASSERT_NE(program, nullptr);
  ASSERT_EQ(program->attributes.size(), 4u);
  EXPECT_EQ(program->attributes[1].usage, kUsageColour);
  // Ordinals count attributes of the same usage in list order: in_Colour1 stands at index 1 and
  // gets 0, in_Colour0 at index 2 gets 1.
  EXPECT_EQ(program->attributes[1].ordinal, 0);  // the order of the names decides, not the digit
  EXPECT_EQ(program->attributes[2].ordinal, 1);
  // in_Extra matches no known name, and unknown names count as texture coordinates.
  EXPECT_EQ(program->attributes[3].usage, kUsageTextureCoord);
  for (const ShaderAttribute& attribute : program->attributes) EXPECT_NE(attribute.location, -1) << attribute.name;
  EXPECT_EQ(program->attributes[0].location, 0);

  // Looks names up by prefix because OpenGL reports an array uniform with its first index, as in
  // "u_weights[0]". The pointer returned leads into the program's own table and is valid only as
  // long as that table is.
  auto find = [&](const std::string& prefix) -> const ShaderUniform* {
    for (const ShaderUniform& u : program->uniforms)
      if (u.name.rfind(prefix, 0) == 0) return &u;
    return nullptr;
  };
  const ShaderUniform* offset = find("u_offset");
  const ShaderUniform* weights = find("u_weights");
  const ShaderUniform* rotation = find("u_rotation");
  const ShaderUniform* matrices = find("tl_Matrices");
  ASSERT_TRUE(offset && weights && rotation && matrices);
  EXPECT_EQ(offset->components, 3);
  EXPECT_EQ(offset->total, 3);
  EXPECT_EQ(weights->components, 1);
  // The vertex shader reads u_weights[2], the last element. A linker may trim an array to its
  // highest used index, so reading a lower one could yield a size below 3. tl_Matrices[4] does the
  // same for the 5 matrices.
  EXPECT_EQ(weights->arraySize, 3);
  EXPECT_EQ(rotation->components, 3);
  EXPECT_EQ(rotation->dimension, 3);
  // The total counts single floats: 3 columns of 3 make 9, while the plain vec3 above makes 3.
  EXPECT_EQ(rotation->total, 9);
  EXPECT_EQ(matrices->dimension, 4);
  EXPECT_EQ(matrices->arraySize, 5);
  // The general table and the quick lookup of built-in uniforms must name the same location, or a
  // write through one would miss the other.
  EXPECT_EQ(matrices->location, program->fixed[FU_Matrices]);
  for (const ShaderUniform& u : program->uniforms) EXPECT_NE(u.location, -1) << u.name;
}

TEST_F(Shaders, AttributeNamesSortIntoUsages) {
  // Both spellings are colours, with no number or with one up to 16. A higher number such as 17,
  // or a tail that is not a number, drops the name into the texture coordinate group.
  const std::pair<const char*, int> cases[] = {{"in_Position", kUsagePosition},
                                               {"in_Normal", kUsageNormal},
                                               {"in_Colour", kUsageColour},
                                               {"in_Colour0", kUsageColour},
                                               {"in_Colour16", kUsageColour},
                                               {"in_Color7", kUsageColour},
                                               {"in_Colour17", kUsageTextureCoord},
                                               {"in_Colourful", kUsageTextureCoord},
                                               {"in_TextureCoord", kUsageTextureCoord},
                                               {"anything", kUsageTextureCoord}};
  for (auto [name, usage] : cases) EXPECT_EQ(Shader_AttributeUsage(name), usage) << name;
}

TEST_F(Shaders, AFailedCompileReportsLogAndSourceAndAddsNothing) {
  gltest::ConsoleCapture console;
  std::string error;
  const char* broken = "#version 120\nvoid main() { gl_FragColor = nonsense; }\n";
  EXPECT_EQ(ShaderManager_Add(kVertex, broken, &error), -1);
  // A failed add must leave no half-built record behind, so the count is still that of the empty
  // manager.
  EXPECT_EQ(ShaderManager_Count(), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_NE(console.Text().find("Error compiling shader:\n"), std::string::npos);
  EXPECT_NE(console.Text().find(broken), std::string::npos);
  EXPECT_NE(console.Text().find("Copying error "), std::string::npos);
  // A missing vertex source gives a null program, with no attempt to go on with the fragment
  // source alone.
  EXPECT_EQ(ShaderProgram_Create(nullptr, broken, &error), nullptr);

  console.Clear();
  // helper is declared but has no body, which is legal in a single shader and fails only when the
  // program is linked. That reaches the link error path, which the source above cannot do.
  const char* unlinkable = "#version 120\nvoid helper();\nvoid main() { helper(); gl_FragColor = vec4(1.0); }\n";
  EXPECT_EQ(ShaderManager_Add(kVertex, unlinkable, &error), -1);
  EXPECT_NE(console.Text().find("Error linking program:\n"), std::string::npos);
}

TEST_F(Shaders, PendingChangesTakeEffectAtTheFlush) {
  Shader_CreateDefaultPrograms();
  ShaderManager_SetPending(3);
  EXPECT_TRUE(ShaderManager_ChangePending());
  ShaderManager_SetPending(-1);  // back to the current: no change is left pending
  EXPECT_FALSE(ShaderManager_ChangePending());
  ShaderManager_SetPending(5);
  // The pending index has no effect on the current one before the flush, so what was batched
  // earlier still draws with the old program.
  EXPECT_EQ(ShaderManager_GetCurrent(), -1);
  GR_FlushBatch();
  EXPECT_EQ(ShaderManager_GetCurrent(), 5);
  EXPECT_EQ(Shader_GetActive(), ShaderManager_Get(5));
  GLint active = 0;
  // Asks the driver as well, since the manager's index could change without glUseProgram having
  // been called.
  g_GL.GetIntegerv(GL_CURRENT_PROGRAM, &active);
  EXPECT_EQ(active, ShaderManager_Get(5)->program);
  ShaderManager_SetPending(999);  // names no program: the defaults are chosen again
  GR_FlushBatch();
  EXPECT_EQ(ShaderManager_GetCurrent(), -1);
}

TEST_F(Shaders, ReleasedProgramsAreRelinkedFromTheirSources) {
  Shader_CreateDefaultPrograms();
  ShaderManager_SetPending(2);
  GR_FlushBatch();
  // Releasing drops the OpenGL objects but keeps the records with their sources and the current
  // index, and the restore depends on both.
  ShaderManager_ReleaseGL();
  EXPECT_EQ(ShaderManager_Get(2)->program, -1);
  EXPECT_EQ(Shader_GetActive(), nullptr);
  ShaderManager_Restore();
  EXPECT_NE(ShaderManager_Get(2)->program, -1);
  EXPECT_NE(ShaderManager_Get(27)->fixed[FU_Matrices], -1);
  // No program was selected again after the restore, so index 2 must have been remembered and made
  // active by the restore itself.
  EXPECT_EQ(Shader_GetActive(), ShaderManager_Get(2));
  ShaderManager_FreeAll();
  EXPECT_EQ(ShaderManager_Count(), 0);
  EXPECT_EQ(ShaderManager_Get(0), nullptr);
}

// Adds a made-up entry to the fake's call list, so that batch flushes and OpenGL calls appear in
// one sequence. Without a fake in place it does nothing.
void LogFlush() {
  if (GLFake::current) GLFake::current->calls.push_back({"<flush>", {}});
}

TEST(ShaderUniforms, WritersFlushTheBatchFirstAndIgnoreMissingLocations) {
  GLFake gl;
  GR_Batch_Install(GRBatchLink{LogFlush, nullptr});
  const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const int32_t ints[2] = {1, 2};
  // The arguments are location, components per element, element count and data. Two elements of
  // two floats at location 4 therefore become Uniform2fv(4,2,...), and the last number recorded
  // matches the first value.
  Shader_SetUniformFloats(4, 2, 2, values);
  Shader_SetUniformInts(5, 1, 2, ints);
  Shader_SetUniformMatrices(6, 2, 1, values);
  // Neither a location of -1 nor null data may cause a flush, let alone an upload; the expected
  // list therefore ends after the three valid writes.
  Shader_SetUniformFloats(-1, 4, 1, values);
  Shader_SetUniformFloats(4, 4, 1, nullptr);
  EXPECT_EQ(gl.Texts(), (std::vector<std::string>{"<flush>()", "Uniform2fv(4,2,1)", "<flush>()", "Uniform1iv(5,2,1)",
                                                  "<flush>()", "UniformMatrix2fv(6,1,0,1)"}));
  // The batch link is global and outlives the test, so the logging hook is taken out again.
  GR_Batch_Install(GRBatchLink{});
}

}  // namespace
