// Graphics for a drawing benchmark: started on the offscreen context of the application layer with a
// view over the whole size and the batch's draws going nowhere, so that a benchmark measures the work
// up to the OpenGL calls. A benchmark that cannot start graphics is skipped with the reason.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "Shell_GL.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"

inline void BenchGraphics_NullSink(int, int, const uint8_t*, int, const TextureRecord*) {}

// The vertices the batch hands on during one call of `frame`, to check that two sides draw the same;
// the draws go nowhere afterwards.
inline int64_t g_benchGraphicsVertices = 0;
template <typename Frame>
int64_t BenchGraphics_VerticesOf(Frame&& frame) {
  g_benchGraphicsVertices = 0;
  GR_Batch_SetDrawSink(
      [](int, int count, const uint8_t*, int, const TextureRecord*) { g_benchGraphicsVertices += count; });
  frame();
  GR_Batch_SetDrawSink(BenchGraphics_NullSink);
  return g_benchGraphicsVertices;
}

inline bool BenchGraphics_StartNullSink(benchmark::State& state, int width, int height) {
  std::string error;
  if (!Shell_GL_HasContext() && !Shell_GL_CreateContext(width, height, true, &error)) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return false;
  }
  GR_Batch_SetDrawSink(nullptr);
  if (!GR_D3D_Init(nullptr, width, height, 0)) {
    state.SkipWithError("graphics did not start");
    return false;
  }
  GR_D3D_Set_View(0, 0, float(width), float(height), 0);
  GR_Batch_SetDrawSink(BenchGraphics_NullSink);
  g_GPUState.dirtyRender = g_GPUState.dirtySampler = g_GPUState.combinedDirty = 0;
  return true;
}

// Shuts the renderer down and releases every texture and program it made (the caller frees what it
// built on top of the renderer first).
inline void BenchGraphics_Stop() {
  GR_Batch_SetDrawSink(nullptr);
  GR_D3D_Shutdown();
  GR_Texture_Free_All();
  ShaderManager_FreeAll();
  Shader_ResetDefaultPrograms();
  TexturesM_FreeAll();
  GR_Graphics_SetReady(false);
}

// Seconds taken by repeats calls of f (the benchmarks that time a baseline in the same run).
template <typename F>
double BenchGraphics_Seconds(F f, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
