// Shader resources and builtins on the offscreen context: the "SHDR" chunk written by the authoring
// library and loaded by the runner, every uniform kind set and read back through OpenGL, the pixels of
// a colour-inverting shader, the fallback of a shader that does not compile, handle validation and
// sets that reach the program every time.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "bytes/Bytes_Reader.h"
#include "function/GenerationFixture.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics/Graphics_Shader.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "support/Support_GameData.h"

namespace {

using drawtest::Pixel;

std::string ShaderSource(const char* file) {
  std::ifstream in(std::string(QUORRIN_SOURCE_ROOT) + "/tests/function/shaders/" + file);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << file;
  return s.str();
}

iospack::Shader MakeShader(const char* name, const char* fragment) {
  iospack::Shader s;
  s.name = name;
  s.SetDesktopPair(ShaderSource("passthrough.vsh"), ShaderSource(fragment));
  return s;
}

enum { kUniforms = 0, kInvert = 1, kBroken = 2 };

iospack::Game ShaderGame() {
  iospack::Game game = testsupport::MinimalGame();
  game.shaders = {MakeShader("sh_uniforms", "uniforms.fsh"), MakeShader("sh_invert", "invert.fsh"),
                  MakeShader("sh_broken", "broken.fsh")};
  game.shaders[kInvert].extensionVersion = 2;  // the extension block is read past
  return game;
}

class ShaderBuiltins : public DrawTest {
 protected:
  testsupport::LoaderScope* loader = nullptr;
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    loader = new testsupport::LoaderScope;
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(ShaderGame())));
  }
  void TearDown() override {
    call("shader_reset");
    delete loader;
    Shader_FreeAll();
    DrawTest::TearDown();
  }
  static double Handle(int shader, const char* name) { return call("shader_get_uniform", {shader, name}).Real(); }
  static void RedSquare() {
    callReals("draw_rectangle_colour", {10, 10, 20, 20, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0});
  }
};

// The values OpenGL holds for a uniform location of the current shader's program.
std::vector<double> ReadBack(const char* name, int values, bool ints) {
  const ShaderProgram* program = ShaderManager_Get(Shader_Current()->program);
  const GLint location = g_GL.GetUniformLocation(GLuint(program->program), name);
  EXPECT_NE(location, -1) << name;
  std::vector<double> out;
  if (ints) {
    GLint v[16] = {};
    g_GL.GetUniformiv(GLuint(program->program), location, v);
    out.assign(v, v + values);
  } else {
    GLfloat v[16] = {};
    g_GL.GetUniformfv(GLuint(program->program), location, v);
    out.assign(v, v + values);
  }
  return out;
}

std::vector<double> Range(int first, int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i) v.push_back(first + i);
  return v;
}

TEST_F(ShaderBuiltins, ResourcesComeFromTheChunk) {
  EXPECT_EQ(Shader_Count(), 3);
  EXPECT_EQ(Shader_Find("sh_invert"), kInvert);
  EXPECT_EQ(Shader_Find("sh_missing"), -1);
  EXPECT_EQ(Shader_Get(kInvert)->attributes, (std::vector<std::string>{"in_Position", "in_Colour", "in_TextureCoord"}));
  EXPECT_EQ(Shader_Get(kInvert)->extensionVersion, 2);
  EXPECT_EQ(callReals("shader_is_compiled", {kUniforms}).Real(), 1);
  EXPECT_EQ(callReals("shader_is_compiled", {kInvert}).Real(), 1);
  EXPECT_EQ(callReals("shader_is_compiled", {kBroken}).Real(), 0);
  EXPECT_NE(Shader_Get(kBroken)->error.find("undeclared_colour"), std::string::npos) << Shader_Get(kBroken)->error;
  EXPECT_NE(console.Text().find("Error compiling shader"), std::string::npos);
  EXPECT_EQ(callReals("shaders_are_supported", {}).Real(), 1);
  EXPECT_EQ(Shader_Get(kInvert)->baseTextureStage, 0);
  EXPECT_GE(Shader_Get(kInvert)->matrices, 0);
  EXPECT_EQ(call("shader_get_sampler_index", {kUniforms, "u_extra"}).Real(), 0);
  EXPECT_EQ(call("shader_get_sampler_index", {kUniforms, "u_none"}).Real(), -1);

  struct BadCall {
    const char* name;
    std::vector<BuiltinArg> args;
  };
  const BadCall bad[] = {{"shader_set", {3}},
                         {"shader_set", {-2}},
                         {"shader_is_compiled", {-1}},
                         {"shader_get_uniform", {7, "u_f"}},
                         {"shader_get_sampler_index", {-1, "u_extra"}}};
  for (const BadCall& c : bad) {
    std::vector<RValue*> args;
    for (const BuiltinArg& a : c.args) args.push_back(a.Value());
    EXPECT_TRUE(call(c.name, args).Reported("Illegal shader handle")) << c.name;
  }
  EXPECT_EQ(Shader_Current(), nullptr);
  EXPECT_FALSE(call("shader_reset", {1}).errors.empty());
}

TEST_F(ShaderBuiltins, DamagedChunksAreRefusedWhole) {
  const std::vector<uint8_t> good = iospack::BuildGame(ShaderGame());
  const size_t chunk = iospack::FindChunkOffset(good, "SHDR");
  ASSERT_NE(chunk, SIZE_MAX);
  struct Damage {
    size_t at;  // from the chunk body
    uint32_t word;
  };
  for (const Damage& d : {Damage{0, 0x40000000u}, Damage{4, 0xFFFFFF00u}, Damage{8, 7}}) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(&bytes[chunk + 8 + d.at], &d.word, 4);
    if (d.at == 8) {
      // An entry whose name offset is fine but whose attribute count runs past the file.
      uint32_t entry;
      std::memcpy(&entry, &bytes[chunk + 8 + 4], 4);
      const uint32_t huge = 0x7FFFFFFFu;
      std::memcpy(&bytes[entry + 40], &huge, 4);
    }
    EXPECT_FALSE(testsupport::LoadGameBytes(bytes)) << d.at;
    EXPECT_EQ(Shader_Count(), 0) << d.at;  // no half-read table
  }
  ASSERT_TRUE(testsupport::LoadGameBytes(good));
  EXPECT_EQ(Shader_Count(), 3);
}

TEST_F(ShaderBuiltins, EveryUniformKindReachesTheProgram) {
  callReals("shader_set", {kUniforms});
  ASSERT_EQ(Shader_Current(), Shader_Get(kUniforms));
  Matrix4 world;
  for (int i = 0; i < 16; ++i) world.m[i] = float(i + 1) / 4;
  GR_D3D_Set_Matrix(MATRIX_WORLD, world);
  ArrayValue m2(Range(1, 4)), m3(Range(1, 9)), fa({0.5, 1.5, 2.5}), va(Range(11, 8)), m2a(Range(1, 8)),
      ma(Range(1, 36)), ia({5, -6}), short3(Range(90, 3));
  struct UniformCase {
    const char* setter;
    const char* uniform;  // for the handle
    std::vector<BuiltinArg> values;
    const char* readName;  // what OpenGL is asked for
    int count;
    bool ints;
    std::vector<double> expected;
  };
  const UniformCase cases[] = {
      {"shader_set_uniform_f", "u_f", {1.5}, "u_f", 1, false, {1.5}},
      {"shader_set_uniform_f", "u_v2", {1, 2, 3}, "u_v2", 2, false, {1, 2}},
      {"shader_set_uniform_f", "u_v3", {1, 2, 3}, "u_v3", 3, false, {1, 2, 3}},
      {"shader_set_uniform_f", "u_v4", {1, 2, 3, 4, 5}, "u_v4", 4, false, {1, 2, 3, 4}},
      {"shader_set_uniform_i", "u_i", {7.9}, "u_i", 1, true, {7}},
      {"shader_set_uniform_i", "u_i2", {-3.7, 4}, "u_i2", 2, true, {-3, 4}},
      {"shader_set_uniform_i", "u_i3", {1, 2, 3}, "u_i3", 3, true, {1, 2, 3}},
      {"shader_set_uniform_i", "u_i4", {4, 3, 2, 1}, "u_i4", 4, true, {4, 3, 2, 1}},
      {"shader_set_uniform_i", "u_b", {1}, "u_b", 1, true, {1}},
      {"shader_set_uniform_f_array", "u_m2", {&m2}, "u_m2", 4, false, Range(1, 4)},
      {"shader_set_uniform_f_array", "u_m3", {&m3}, "u_m3", 9, false, Range(1, 9)},
      {"shader_set_uniform_matrix", "u_m4", {}, "u_m4", 16, false, std::vector<double>(world.m, world.m + 16)},
      {"shader_set_uniform_f_array", "u_fa", {&fa}, "u_fa[2]", 1, false, {2.5}},
      {"shader_set_uniform_f_array", "u_va", {&va}, "u_va[1]", 4, false, Range(15, 4)},
      {"shader_set_uniform_f_array", "u_m2a", {&m2a}, "u_m2a[1]", 4, false, Range(5, 4)},
      {"shader_set_uniform_matrix_array", "u_ma", {&ma}, "u_ma[1]", 16, false, Range(17, 16)},
      {"shader_set_uniform_i_array", "u_ia", {&ia}, "u_ia[1]", 1, true, {-6}},
      // Too few values for one matrix: nothing is written.
      {"shader_set_uniform_f_array", "u_m2", {&short3}, "u_m2", 4, false, Range(1, 4)},
  };
  for (const UniformCase& c : cases) {
    const double handle = Handle(kUniforms, c.uniform);
    ASSERT_GE(handle, 0) << c.uniform;
    std::vector<RValue*> args;
    BuiltinArg h(handle);
    args.push_back(h.Value());
    for (const BuiltinArg& a : c.values) args.push_back(a.Value());
    BuiltinCall r = call(c.setter, args);
    EXPECT_TRUE(r.Quiet()) << c.setter << " " << c.uniform << ": " << r.Describe();
    EXPECT_EQ(ReadBack(c.readName, c.count, c.ints), c.expected) << c.setter << " " << c.uniform;
  }
  // The base matrices were fed at selection: world-view-projection sits in the engine's array.
  EXPECT_GE(Shader_Current()->matrices, 0);

  // Misused arrays.
  ArrayValue fifteen(Range(0, 15));
  EXPECT_TRUE(
      call("shader_set_uniform_matrix_array", {Handle(kUniforms, "u_ma"), &fifteen}).Reported("Illegal array count"));
  EXPECT_TRUE(call("shader_set_uniform_f_array", {Handle(kUniforms, "u_fa"), 2}).Reported("Illegal argument type"));
  EXPECT_EQ(ReadBack("u_ma[1]", 16, false), Range(17, 16));
}

// A uniform handle is the index of the uniform in its shader's uniform table; the setters use it
// in the table of the shader that is current, and write nothing for -1, an index past the table or
// without a current shader.
TEST_F(ShaderBuiltins, AHandleIsAnIndexOfTheCurrentShadersUniformTable) {
  EXPECT_EQ(Handle(kInvert, "tl_Matrices"), Shader_GetUniformIndex(Shader_Get(kInvert), "tl_Matrices"));
  EXPECT_EQ(Handle(kUniforms, "u_f"), Shader_GetUniformIndex(Shader_Get(kUniforms), "u_f"));
  const double own = Handle(kUniforms, "u_f");
  EXPECT_EQ(Handle(kUniforms, "u_missing"), -1);
  EXPECT_EQ(Handle(kUniforms, "u_fa"), Handle(kUniforms, "u_fa[0]"));  // arrays answer to their bare name
  callReals("shader_set", {kUniforms});
  callReals("shader_set_uniform_f", {own, 2});
  const double past = double(ShaderManager_Get(Shader_Current()->program)->uniforms.size());
  for (double handle : {-1.0, past, 70000.0 * 65536}) {
    EXPECT_TRUE(callReals("shader_set_uniform_f", {handle, 9}).Quiet());
    EXPECT_EQ(ReadBack("u_f", 1, false), std::vector<double>{2}) << handle;
  }
  // Without a current shader nothing is written either.
  callReals("shader_reset", {});
  EXPECT_TRUE(callReals("shader_set_uniform_f", {own, 9}).Quiet());
  callReals("shader_set", {kUniforms});
  EXPECT_EQ(ReadBack("u_f", 1, false), std::vector<double>{2});
}

// Counts the float-vector uniform calls while it lives (the real calls still happen).
struct UniformCallCount {
  static inline int count = 0;
  static inline decltype(g_GL.Uniform1fv) real = nullptr;
  static void APIENTRY Spy(GLint location, GLsizei n, const GLfloat* v) {
    ++count;
    real(location, n, v);
  }
  UniformCallCount() {
    count = 0;
    real = g_GL.Uniform1fv;
    g_GL.Uniform1fv = Spy;
  }
  ~UniformCallCount() { g_GL.Uniform1fv = real; }
};

// Every set reaches OpenGL, the same value again too: a script's write to the matrices uniform after
// the engine rewrote it with a matrix change is what the program holds.
TEST_F(ShaderBuiltins, EverySetReachesTheProgram) {
  callReals("shader_set", {kUniforms});
  const double h = Handle(kUniforms, "u_f");
  {
    UniformCallCount calls;
    for (int i = 0; i < 3; ++i) callReals("shader_set_uniform_f", {h, 3});
    EXPECT_EQ(UniformCallCount::count, 3);
  }
  EXPECT_EQ(ReadBack("u_f", 1, false), std::vector<double>{3});
  ArrayValue own(Range(1, 16));
  const double matrices = Handle(kUniforms, "tl_Matrices");
  ASSERT_GE(matrices, 0);
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(call("shader_set_uniform_f_array", {matrices, &own}).Quiet());
    EXPECT_EQ(ReadBack("tl_Matrices[0]", 16, false), Range(1, 16)) << round;
    Matrix4 world;
    for (int i = 0; i < 16; ++i) world.m[i] = float(i == 0 || i == 5 || i == 10 || i == 15) * float(round + 2);
    GR_D3D_Set_Matrix(MATRIX_WORLD, world);  // the engine writes the matrices uniform again
    EXPECT_NE(ReadBack("tl_Matrices[0]", 16, false), Range(1, 16)) << round;
  }
  // Selecting the selected shader again changes nothing: no flush.
  const uint32_t flushes = GR_Batch_Flushes();
  callReals("shader_set", {kUniforms});
  EXPECT_EQ(GR_Batch_Flushes(), flushes);
}

TEST_F(ShaderBuiltins, InvertingShaderDrawsTheComplement) {
  callReals("shader_set", {kInvert});
  RedSquare();
  EXPECT_EQ(Pixel(15, 15), (std::vector<uint8_t>{0, 255, 255, 255}));
  EXPECT_EQ(Pixel(40, 40), drawtest::kBlack);  // not drawn there
  callReals("shader_reset", {});
  callReals("draw_rectangle_colour", {30, 30, 40, 40, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0});
  EXPECT_EQ(Pixel(35, 35), drawtest::kBlue);
  // A shader that did not compile leaves the default programs drawing.
  callReals("shader_set", {kBroken});
  EXPECT_EQ(Shader_Current(), Shader_Get(kBroken));
  callReals("draw_rectangle_colour", {45, 45, 55, 55, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0});
  EXPECT_EQ(Pixel(50, 50), drawtest::kGreen);
  // Set and reset before any draw: the reset wins.
  callReals("shader_set", {kInvert});
  callReals("shader_reset", {});
  callReals("draw_rectangle_colour", {0, 50, 8, 60, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0});
  EXPECT_EQ(Pixel(4, 55), drawtest::kRed);
}

TEST_F(ShaderBuiltins, TexelSizesOfTextures) {
  const double surface = callReals("surface_create", {256, 64}).Real();
  BuiltinCall texture = callReals("surface_get_texture", {surface});
  EXPECT_EQ(call("texture_get_texel_width", {texture.value}).Real(), 0.00390625);
  EXPECT_EQ(call("texture_get_texel_height", {texture.value}).Real(), 1.0 / 64);
  EXPECT_EQ(callReals("texture_get_texel_width", {-1}).Real(), 1);  // no texture
  EXPECT_TRUE(call("texture_set_stage", {1, texture.value}).Quiet());
  callReals("surface_free", {surface});
}

}  // namespace

namespace {

TEST(ShaderResources, WithoutGraphicsNothingIsCompiled) {
  const bool ready = Graphics_Available;
  GR_Graphics_SetReady(false);
  std::vector<uint8_t> bytes = iospack::BuildGame(ShaderGame());
  const size_t at = iospack::FindChunkOffset(bytes, "SHDR");
  uint32_t size = 0;
  std::memcpy(&size, &bytes[at + 4], 4);
  EXPECT_TRUE(Shader_LoadChunk(bytes.data() + at + 8, size, GameImage{bytes.data(), bytes.size()}));
  ASSERT_EQ(Shader_Count(), 3);
  EXPECT_TRUE(Shader_Get(kInvert)->failed);
  EXPECT_EQ(Shader_Get(kInvert)->program, -1);
  Shader_FreeAll();
  GR_Graphics_SetReady(ready);
}

}  // namespace
