// Cost of texture-page quads through the vertex batch.
//
// BM_TPageQuadsNoDraw writes 100,000 entry quads (GR_TPage_Draw) into the batch before graphics
// start-up, so that its flushes draw nothing: the work of the batch and of the quad placement alone.
// BM_BatchSizedVertexWrites is what the batch physically must do for them: write the same vertex
// bytes (as many per quad as a quad takes in the batch) through a buffer of the batch's size, starting
// over at its front when the next quad does not fit. BM_TPageQuadsAgainstVertexWrites runs both in one
// loop and reports the counter "ratio" (quads time / writes time; goal at most 4).
// BM_TPageQuadsLlvmpipe draws the same quads for real on the offscreen context (llvmpipe), one frame
// per iteration from frame start to the finished picture, and reports the time per frame.
// BM_SmallCirclesLlvmpipe draws frames of 1,000 small filled circles of one colour each (radius 1.5 to
// 6 pixels, at the circle precision the argument gives), as the level rooms draw their dots: the
// batch's work on their many tiny wedges and the rasteriser's. BM_OutlinedRectanglesLlvmpipe draws
// frames of 200 outlined rectangles (a line strip and the corner points each, two draws), one colour
// each: the cost of a draw of a few vertices. Both ask for a 1280 x 720 context; one made by an
// earlier benchmark of the run keeps its size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRenderer.h"
#include "Shell_GL.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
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

// The batch drawing nothing: graphics not started (the benchmark is skipped when an earlier one left
// them running), no sink, and no states waiting (they would flush every request).
bool NoDrawSetUp(benchmark::State& state) {
  if (Graphics_Available) {
    state.SkipWithError("graphics are running; the batch would draw");
    return false;
  }
  GR_Batch_SetDrawSink(nullptr);
  g_GPUState.dirtyRender = g_GPUState.dirtySampler = g_GPUState.combinedDirty = 0;
  return true;
}

// The bytes one quad takes in the batch.
size_t QuadBytes(KxTPageEntry* entry) {
  GR_Batch_Reset();
  GR_TPage_Draw(entry, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  const VertexBatchInfo info = GR_Batch_Info();
  GR_Batch_Reset();
  return size_t(info.count) * size_t(info.stride);
}

// Writes the vertex bytes of kQuads quads through a buffer of the batch's size.
struct VertexWrites {
  explicit VertexWrites(size_t bytesPerQuad) : quad(bytesPerQuad, 1), buffer(size_t(GR_Batch_Max_Bytes())) {}
  void Run() {
    const size_t n = quad.size();
    size_t at = 0;
    for (int i = 0; i < kQuads; ++i) {
      if (at + n > buffer.size()) at = 0;
      quad[0] = uint8_t(i);  // a quad differs from the one before
      std::memcpy(&buffer[at], quad.data(), n);
      at += n;
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  std::vector<uint8_t> quad, buffer;
};

void BM_BatchSizedVertexWrites(benchmark::State& state) {
  QuadPage quads;
  VertexWrites writes(QuadBytes(&quads.entry));
  for (auto _ : state) writes.Run();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(writes.quad.size()) * kQuads);
}
BENCHMARK(BM_BatchSizedVertexWrites)->Unit(benchmark::kMicrosecond);

void BM_TPageQuadsNoDraw(benchmark::State& state) {
  QuadPage quads;
  if (!NoDrawSetUp(state)) return;
  for (auto _ : state) DrawQuads(&quads.entry, 640, 480);
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_TPageQuadsNoDraw)->Unit(benchmark::kMicrosecond);

void BM_TPageQuadsAgainstVertexWrites(benchmark::State& state) {
  QuadPage quads;
  if (!NoDrawSetUp(state)) return;
  VertexWrites writes(QuadBytes(&quads.entry));
  double quadSeconds = 0, writeSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DrawQuads(&quads.entry, 640, 480);
    const auto middle = std::chrono::steady_clock::now();
    writes.Run();
    const auto end = std::chrono::steady_clock::now();
    quadSeconds += std::chrono::duration<double>(middle - start).count();
    writeSeconds += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ratio"] = writeSeconds > 0 ? quadSeconds / writeSeconds : 0;
}
BENCHMARK(BM_TPageQuadsAgainstVertexWrites)->Unit(benchmark::kMicrosecond);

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
      GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
      DrawQuads(&quads.entry, kWidth, kHeight);
      GR_D3D_Finish_Frame(true);
      g_GL.Finish();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
  state.SetLabel("per frame of 100,000 quads");
}
BENCHMARK(BM_TPageQuadsLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmallCirclesLlvmpipe(benchmark::State& state) {
  constexpr int kCircles = 1000;
  GR_Draw_Set_Circle_Precision(int32_t(state.range(0)));
  DrawFrames(state, [] {
    for (int i = 0; i < kCircles; ++i) {
      const float x = float(i * 37 % 1259) + 10.25f, y = float(i * 53 % 701) + 9.5f;
      const float r = 1.5f + float(i % 10) * 0.5f;
      const uint32_t colour = 0xFF000000u | (uint32_t(i) * 2654435761u >> 8);
      GR_Draw_Circle_Colour(x, y, r, colour, colour, false);
    }
  });
  GR_Draw_Set_Circle_Precision(24);
  state.SetItemsProcessed(int64_t(state.iterations()) * kCircles);
  state.SetLabel("per frame of 1,000 circles");
}
BENCHMARK(BM_SmallCirclesLlvmpipe)->Arg(24)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OutlinedRectanglesLlvmpipe(benchmark::State& state) {
  constexpr int kRectangles = 200;
  DrawFrames(state, [] {
    for (int i = 0; i < kRectangles; ++i) {
      const float x = float(i * 37 % 1200) + 10.0f, y = float(i * 53 % 650) + 9.0f;
      GR_Draw_Set_Colour(0xFF000000u | (uint32_t(i) * 2654435761u >> 8));
      GR_Draw_Rectangle(x, y, x + 20.0f + float(i % 7) * 5.0f, y + 12.0f + float(i % 5) * 4.0f, true);
    }
  });
  GR_Draw_Set_Colour(0);
  state.SetItemsProcessed(int64_t(state.iterations()) * kRectangles);
  state.SetLabel("per frame of 200 outlined rectangles");
}
BENCHMARK(BM_OutlinedRectanglesLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
