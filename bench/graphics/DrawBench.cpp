// Cost of texture-page quads through the vertex batch.
//
// BM_TPageQuadsNullSink writes 100,000 entry quads (GR_TPage_Draw, 6 vertices of 24 bytes each) into
// the batch, whose flushes go to a sink that draws nothing; BM_MemcpyVertexBytes copies the same
// 14.4 MB of vertex bytes. Compare the two in the same run (target: the quads at most 4x the copy);
// BM_TPageQuadsAgainstMemcpy reports that ratio itself as the counter "ratio".
// BM_TPageQuadsLlvmpipe draws the same quads for real on the offscreen context (llvmpipe), one frame
// per iteration from frame start to the finished picture, and reports the time per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRenderer.h"
#include "Shell_GL.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

constexpr int kQuads = 100000;
constexpr size_t kVertexBytes = size_t(kQuads) * 6 * sizeof(Vertex24);

void NullSink(int, int, const uint8_t*, int, const TextureRecord*) {}

// A white 16 x 16 page and one entry on it, released again at the end of a benchmark. Before graphics
// start-up the record keeps its pixels and makes no OpenGL objects.
struct QuadPage {
  QuadPage() {
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xFF);
    page = GR_Texture_Create_From_Pixels(16, 16, pixels.data(), uint32_t(pixels.size()));
    entry = KxTPageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
  }
  ~QuadPage() {
    GR_Batch_Reset();
    GR_Texture_Free(page);
  }
  int32_t page;
  KxTPageEntry entry;
};

void DrawQuads(KxTPageEntry* entry, float width, float height) {
  for (int i = 0; i < kQuads; ++i) {
    const float x = float(i % 997) * (width / 997.0f), y = float(i % 991) * (height / 991.0f);
    GR_TPage_Draw(entry, 0, 0, x, y, 1, 1, 0, 0xFFFFFF, 1);
  }
  GR_Batch_Flush();
}

// The batch with a sink that draws nothing and no states waiting (they would flush every request).
void NullSinkSetUp() {
  GR_Batch_SetDrawSink(NullSink);
  g_GPUState.dirtyRender = g_GPUState.dirtySampler = g_GPUState.combinedDirty = 0;
}

void BM_MemcpyVertexBytes(benchmark::State& state) {
  std::vector<uint8_t> from(kVertexBytes, 1), to(kVertexBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kVertexBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kVertexBytes));
}
BENCHMARK(BM_MemcpyVertexBytes)->Unit(benchmark::kMicrosecond);

void BM_TPageQuadsNullSink(benchmark::State& state) {
  QuadPage quads;
  NullSinkSetUp();
  for (auto _ : state) DrawQuads(&quads.entry, 640, 480);
  GR_Batch_SetDrawSink(nullptr);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kVertexBytes));
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_TPageQuadsNullSink)->Unit(benchmark::kMicrosecond);

void BM_TPageQuadsAgainstMemcpy(benchmark::State& state) {
  QuadPage quads;
  NullSinkSetUp();
  std::vector<uint8_t> from(kVertexBytes, 1), to(kVertexBytes);
  double quadSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DrawQuads(&quads.entry, 640, 480);
    const auto middle = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), kVertexBytes);
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    quadSeconds += std::chrono::duration<double>(middle - start).count();
    copySeconds += std::chrono::duration<double>(end - middle).count();
  }
  GR_Batch_SetDrawSink(nullptr);
  state.counters["ratio"] = copySeconds > 0 ? quadSeconds / copySeconds : 0;
}
BENCHMARK(BM_TPageQuadsAgainstMemcpy)->Unit(benchmark::kMicrosecond);

void BM_TPageQuadsLlvmpipe(benchmark::State& state) {
  constexpr int kWidth = 640, kHeight = 480;
  BenchRenderer renderer(kWidth, kHeight);
  if (!renderer.ok) {
    state.SkipWithError(("no OpenGL context: " + renderer.error).c_str());
    return;
  }
  {
    QuadPage quads;
    for (auto _ : state) {
      GR_D3D_Start_Frame();
      GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
      DrawQuads(&quads.entry, kWidth, kHeight);
      GR_D3D_Finish_Frame(true);
      g_GL.Finish();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
  state.SetLabel("per frame of 100,000 quads");
}
BENCHMARK(BM_TPageQuadsLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
