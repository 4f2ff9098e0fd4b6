// The memory manager's pooled blocks against glibc malloc/free in the same run: 2M blocks of
// 24 bytes allocated, then freed in random order, on one and on two threads. The "ratio" counter
// is manager time / glibc time for the same work (target: at most 1.5). glibc's trimming is off
// and its mmap threshold fixed for the whole program, as the manager's pools never give memory
// back either: neither side pays page faults again after the first pass.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/MemoryManager.h"

namespace {

constexpr size_t kBlocks = 2000000;
constexpr uint32_t kSize = 24;

// Set before any benchmark runs (M_MMAP_THRESHOLD also stops glibc moving the threshold).
[[maybe_unused]] const bool g_glibcKeepsItsMemory = [] {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  return true;
}();

const std::vector<uint32_t>& FreeOrder() {
  static const std::vector<uint32_t> order = [] {
    std::vector<uint32_t> o(kBlocks);
    for (uint32_t i = 0; i < kBlocks; i++) o[i] = i;
    std::shuffle(o.begin(), o.end(), std::mt19937(2101988));
    return o;
  }();
  return order;
}

template <typename AllocFn, typename FreeFn>
double TimedPass(std::vector<void*>& blocks, AllocFn alloc, FreeFn release) {
  const std::vector<uint32_t>& order = FreeOrder();
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < kBlocks; i++) blocks[i] = alloc();
  benchmark::ClobberMemory();
  for (uint32_t i : order) release(blocks[i]);
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Pooled24RandomFree(benchmark::State& state) {
  std::vector<void*> blocks(kBlocks);
  (void)FreeOrder();
  // One untimed pass each, so that the first touch of the memory lands on neither side.
  TimedPass(
      blocks, [] { return std::malloc(kSize); }, [](void* p) { std::free(p); });
  TimedPass(
      blocks, [] { return MEM_ALLOC(kSize, false); }, [](void* p) { MEM_FREE(p); });
  double glibc = 0, manager = 0;
  for (auto _ : state) {
    glibc += TimedPass(
        blocks, [] { return std::malloc(kSize); }, [](void* p) { std::free(p); });
    double t = TimedPass(
        blocks, [] { return MEM_ALLOC(kSize, false); }, [](void* p) { MEM_FREE(p); });
    manager += t;
    state.SetIterationTime(t);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kBlocks));
  // Averaged over the threads (each thread does the whole work on its own blocks).
  state.counters["glibc_ns_per_block"] =
      benchmark::Counter(glibc * 1e9 / (double(state.iterations()) * kBlocks), benchmark::Counter::kAvgThreads);
  state.counters["ratio"] = benchmark::Counter(manager / glibc, benchmark::Counter::kAvgThreads);
  state.SetLabel(MemoryManager::PoolsActive() ? "pools" : "sanitizer build: system heap");
}
BENCHMARK(BM_Pooled24RandomFree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Threads(1)->Threads(2);

// Back-to-back allocate and free of one block: the cost of the fast path.
void BM_AllocFreePair24(benchmark::State& state) {
  for (auto _ : state) {
    void* p = MEM_ALLOC(kSize, false);
    benchmark::DoNotOptimize(p);
    MEM_FREE(p);
  }
}
BENCHMARK(BM_AllocFreePair24);

void BM_MallocFreePair24(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(kSize);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFreePair24);

}  // namespace
