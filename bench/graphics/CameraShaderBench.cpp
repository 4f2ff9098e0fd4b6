// Cost of applying a camera and of setting a shader uniform again to the value it holds.
//
// BM_CameraApply applies a 2D camera (view and projection into the renderer, the current view read
// back from the inverse view-projection); BM_HandBuiltViewMatrices builds the same look-at and
// orthographic matrices by hand and sets them. BM_CameraApplyAgainstHandBuilt reports the ratio of
// the two as "ratio" (target: at most 2).
// BM_UnchangedUniform sets the same float uniform of a game shader again and again and reports the
// OpenGL uniform calls per set as "gl_calls" (every set reaches OpenGL: 1); BM_EmptyCall is the
// plain baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "BenchRenderer.h"
#include "Iospack_Game.h"
#include "bytes/Bytes_Reader.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

constexpr int kSize = 64;
constexpr int kApplies = 10000;

// The renderer with the game shaders released before it.
struct Renderer : BenchRenderer {
  Renderer() : BenchRenderer(kSize, kSize) {}
  ~Renderer() { Shader_FreeAll(); }
};

void ApplyCamera(const CCamera& camera) {
  for (int i = 0; i < kApplies; ++i) camera.Apply();
}

void BuildByHand(float x, float y, float w, float h) {
  for (int i = 0; i < kApplies; ++i) {
    const float eye[3] = {x + w * 0.5f, y + h * 0.5f, -16000.0f}, target[3] = {eye[0], eye[1], 0.0f};
    const float up[3] = {std::sin(0.0f), std::cos(0.0f), 0.0f};
    Matrix4 view, projection;
    Matrix_Build_LookAt(&view, eye, target, up);
    Matrix_Build_Ortho(&projection, w, -h, 1.0f, 32000.0f);
    GR_D3D_Set_Matrix(MATRIX_VIEW, view);
    GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
    GR_D3D_Mark_Cull_Dirty();
  }
}

CCamera MakeCamera() {
  CCamera camera(0);
  camera.viewX = 100, camera.viewY = 200, camera.viewWidth = 640, camera.viewHeight = 480;
  camera.RebuildAtViewCentre();
  return camera;
}

void BM_CameraApply(benchmark::State& state) {
  Renderer renderer;
  if (!renderer.ok) return state.SkipWithError("no OpenGL context");
  const CCamera camera = MakeCamera();
  for (auto _ : state) ApplyCamera(camera);
  state.SetItemsProcessed(int64_t(state.iterations()) * kApplies);
}
BENCHMARK(BM_CameraApply)->Unit(benchmark::kMicrosecond);

void BM_HandBuiltViewMatrices(benchmark::State& state) {
  Renderer renderer;
  if (!renderer.ok) return state.SkipWithError("no OpenGL context");
  for (auto _ : state) BuildByHand(100, 200, 640, 480);
  state.SetItemsProcessed(int64_t(state.iterations()) * kApplies);
}
BENCHMARK(BM_HandBuiltViewMatrices)->Unit(benchmark::kMicrosecond);

void BM_CameraApplyAgainstHandBuilt(benchmark::State& state) {
  Renderer renderer;
  if (!renderer.ok) return state.SkipWithError("no OpenGL context");
  const CCamera camera = MakeCamera();
  using Clock = std::chrono::steady_clock;
  double applySeconds = 0, handSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ApplyCamera(camera);
    auto t1 = Clock::now();
    BuildByHand(100, 200, 640, 480);
    auto t2 = Clock::now();
    applySeconds += std::chrono::duration<double>(t1 - t0).count();
    handSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = handSeconds > 0 ? applySeconds / handSeconds : 0;
}
BENCHMARK(BM_CameraApplyAgainstHandBuilt)->Unit(benchmark::kMicrosecond);

// ---- Uniforms ----

constexpr const char* kVertex =
    "#version 120\nattribute vec3 in_Position;\nuniform mat4 tl_Matrices[5];\n"
    "void main() { gl_Position = tl_Matrices[4] * vec4(in_Position, 1.0); }\n";
constexpr const char* kFragment =
    "#version 120\nuniform float u_value;\nvoid main() { gl_FragColor = vec4(u_value); }\n";

int g_uniformCalls = 0;
decltype(g_GL.Uniform1fv) g_realUniform1fv = nullptr;
void APIENTRY CountingUniform1fv(GLint location, GLsizei count, const GLfloat* values) {
  ++g_uniformCalls;
  g_realUniform1fv(location, count, values);
}

void BM_UnchangedUniform(benchmark::State& state) {
  Renderer renderer;
  if (!renderer.ok) return state.SkipWithError("no OpenGL context");
  iospack::Game game;
  iospack::Shader shader;
  shader.name = "sh_bench";
  shader.attributes = {"in_Position"};
  shader.SetDesktopPair(kVertex, kFragment);
  game.shaders = {shader};
  std::vector<uint8_t> bytes = iospack::BuildGame(game);
  const size_t at = iospack::FindChunkOffset(bytes, "SHDR");
  uint32_t size = 0;
  std::memcpy(&size, &bytes[at + 4], 4);
  if (!Shader_LoadChunk(bytes.data() + at + 8, size, GameImage{bytes.data(), bytes.size()}))
    return state.SkipWithError("the shader did not load");
  Shader_SetPending(Shader_Get(0));
  Shader_Apply();
  const int32_t index = Shader_GetUniformIndex(Shader_Get(0), "u_value");
  const double value[4] = {0.5, 0, 0, 0};
  Shader_SetUniformF(index, 1, value);
  g_realUniform1fv = g_GL.Uniform1fv;
  g_GL.Uniform1fv = CountingUniform1fv;
  g_uniformCalls = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Shader_SetUniformF(index, 1, value));
  g_GL.Uniform1fv = g_realUniform1fv;
  state.counters["gl_calls"] = state.iterations() ? double(g_uniformCalls) / double(state.iterations()) : 0;
  Shader_SetPending(nullptr);
  Shader_Apply();
}
BENCHMARK(BM_UnchangedUniform);

void BM_EmptyCall(benchmark::State& state) {
  int32_t x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EmptyCall);

}  // namespace
