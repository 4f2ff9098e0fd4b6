/*
 * Times one 24-byte allocation and its immediate free, through malloc and then through the memory
 * manager.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/MemoryManager.h"

static void BM_SystemMalloc24(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(24);
    // Keeps the compiler from removing the otherwise unused malloc and free pair.
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_SystemMalloc24);

static void BM_ManagerAlloc24(benchmark::State& state) {
  for (auto _ : state) {
    void* p = MEM_ALLOC(24, false);
    benchmark::DoNotOptimize(p);
    MEM_FREE(p);
  }
}
BENCHMARK(BM_ManagerAlloc24);
