// Cost of the GPU state setters. Setting a state to the value it already has must cost about as little
// as an empty loop: compare BM_SetUnchangedRenderState with BM_EmptyLoop in the same run (target <= 2x).
#include <benchmark/benchmark.h>

#include "graphics_api/GraphicsAPI_State.h"

namespace {

constexpr int kIterations = 1000000;

void BM_EmptyLoop(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kIterations; ++i) {
      int s = RS_SrcBlend;
      uint32_t v = 5;
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_EmptyLoop);

void BM_SetUnchangedRenderState(benchmark::State& state) {
  CGPUStateManager manager;
  manager.SetRenderState(RS_SrcBlend, 5);
  for (auto _ : state) {
    for (int i = 0; i < kIterations; ++i) {
      int s = RS_SrcBlend;
      uint32_t v = 5;
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(v);
      manager.SetRenderState(s, v);
    }
    benchmark::DoNotOptimize(manager.combinedDirty);
  }
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_SetUnchangedRenderState);

// For scale: a value that changes every time (the dirty bookkeeping runs on each call).
void BM_SetChangingRenderState(benchmark::State& state) {
  CGPUStateManager manager;
  for (auto _ : state) {
    for (int i = 0; i < kIterations; ++i) {
      int s = RS_SrcBlend;
      uint32_t v = static_cast<uint32_t>(i & 7);
      benchmark::DoNotOptimize(s);
      manager.SetRenderState(s, v);
    }
    benchmark::DoNotOptimize(manager.combinedDirty);
  }
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_SetChangingRenderState);

}  // namespace
