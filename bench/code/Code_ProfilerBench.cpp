// The cost of an instrumented place while the profiler is off: a loop of real work with the
// probe (the sampling switch tested before and after) against the same loop without it
// (target: BM_ProbedLoop / BM_PlainLoop at most 1.05), and a builtin call by index with the
// probe inside against a direct call.
#include <benchmark/benchmark.h>

#include "code/Code_Function.h"
#include "code/Code_Profiler.h"

namespace {

constexpr int kWork = 64;

double Work(double x) {
  for (int i = 0; i < kWork; ++i) x = x * 1.0000001 + 0.5;
  return x;
}

}  // namespace

static void BM_PlainLoop(benchmark::State& state) {
  double x = 1;
  for (auto _ : state) {
    x = Work(x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_PlainLoop);

static void BM_ProbedLoop(benchmark::State& state) {
  Profiler::Shutdown();
  double x = 1;
  for (auto _ : state) {
    if (Profiler_Sampling) Profiler::Push(kProfileMarker, 4);
    x = Work(x);
    if (Profiler_Sampling) Profiler::Pop();
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_ProbedLoop);

// While profiling: the same place pays a child-list walk and a stack push.
static void BM_ProbedLoopSampling(benchmark::State& state) {
  Profiler::Init(nullptr, 0);
  Profiler::SetEnabled(true);
  Profiler::FrameBegin();
  double x = 1;
  for (auto _ : state) {
    if (Profiler_Sampling) Profiler::Push(kProfileMarker, 4);
    x = Work(x);
    if (Profiler_Sampling) Profiler::Pop();
    benchmark::DoNotOptimize(x);
  }
  Profiler::Shutdown();
}
BENCHMARK(BM_ProbedLoopSampling);
