// Hot paths of script values, each beside a plain baseline in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "base/RValue.h"
#include "base/RValue_Arith.h"
#include "base/RValue_ArrayInternal.h"
#include "platform/MemoryManager.h"

namespace {

// The add chains are timed in runs of kChain additions: the plain double chain keeps its sum in a
// register (only the result is handed to DoNotOptimize), and each value chain runs beside it in
// the same iteration. The "ratio" counter is the value chain's time over the plain chain's.
constexpr int kChain = 1 << 14;

template <typename Fn>
double Seconds(Fn fn) {
  auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Baseline: a dependent chain of plain double additions.
double RawDoubleChain() {
  return Seconds([] {
    double sum = 0, step = 1.0;
    benchmark::DoNotOptimize(step);  // not a known constant, and read once
    for (int i = 0; i < kChain; i++) sum += step;
    benchmark::DoNotOptimize(sum);
  });
}

void BM_RawDoubleAdd(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(RawDoubleChain());
  state.SetItemsProcessed(int64_t(state.iterations()) * kChain);
}
BENCHMARK(BM_RawDoubleAdd)->UseManualTime();

// Runs chain (kChain value additions) beside the plain chain in every iteration.
template <typename Fn>
void AgainstRawChain(benchmark::State& state, Fn chain) {
  double raw = 0, value = 0;
  for (auto _ : state) {
    raw += RawDoubleChain();
    double t = Seconds(chain);
    value += t;
    state.SetIterationTime(t);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kChain);
  state.counters["raw_ns_per_add"] = raw * 1e9 / (double(state.iterations()) * kChain);
  state.counters["ratio"] = value / raw;
}

// The same chain through the compiled code's binary value operator.
void BM_RValueAddVV(benchmark::State& state) {
  AgainstRawChain(state, [] {
    RValue sum = RValue_MakeReal(0), step = RValue_MakeReal(1.0);
    benchmark::DoNotOptimize(step);
    for (int i = 0; i < kChain; i++) sum = RValue_Add_VV(&sum, &step);
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_RValueAddVV)->UseManualTime();

// The same chain through the compound assignment.
void BM_RValueAddAssign(benchmark::State& state) {
  AgainstRawChain(state, [] {
    RValue sum = RValue_MakeReal(0), step = RValue_MakeReal(1.0);
    benchmark::DoNotOptimize(step);
    for (int i = 0; i < kChain; i++) RValue_AddAssign(&sum, &step);
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_RValueAddAssign)->UseManualTime();

// Baseline for string values: copying a 16-byte real value.
void BM_RealAssign(benchmark::State& state) {
  RValue a = RValue_MakeReal(1), b = RValue_MakeReal(2);
  for (auto _ : state) {
    RValue_Assign(&b, &a);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_RealAssign);

// Sharing a string: assign (reference + 1) and release (reference - 1).
void BM_StringAssignRelease(benchmark::State& state) {
  RValue a = RValue_MakeReal(0), b = RValue_MakeReal(0);
  RValue_AssignString(&a, "a string of moderate length");
  for (auto _ : state) {
    RValue_Assign(&b, &a);
    benchmark::DoNotOptimize(b);
    RValue_Free(&b);
  }
  RValue_Release(&a);
}
BENCHMARK(BM_StringAssignRelease);

// Making a new string value and dropping it (record and text allocation).
void BM_StringNewRelease(benchmark::State& state) {
  RValue a = RValue_MakeReal(0);
  for (auto _ : state) {
    RValue_AssignString(&a, "a string of moderate length");
    benchmark::DoNotOptimize(a);
    RValue_Free(&a);
  }
}
BENCHMARK(BM_StringNewRelease);

// Baseline for appends: a std::vector of 16-byte values growing one element at a time.
void BM_VectorAppend(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state) {
    std::vector<RValue> v;
    for (int32_t i = 0; i < n; i++) v.push_back(RValue_MakeReal(i));
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorAppend)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000);

// Appending n elements one by one to a 1-D array through the compiled write; the time per element
// must stay flat as n grows. (An element index reaches 32000 columns of row 0.)
void BM_ArrayAppend(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  RValue x = RValue_MakeReal(1);
  for (auto _ : state) {
    RValue a = RValue_MakeReal(0);
    for (int32_t i = 0; i < n; i++) RValue_Assign(RValue_ArrayWriteSlot(&a, i), &x);
    benchmark::DoNotOptimize(a);
    RValue_Release(&a);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayAppend)->Arg(1000)->Arg(10000)->Arg(30000);

// Growing one row element by element, as every append does, to lengths beyond one index's reach.
void BM_ArrayRowAppend(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state) {
    ArrayRow row = {0, 0, nullptr};
    for (int32_t i = 0; i < n; i++) {
      ArrayRow_Grow(&row, i + 1);
      row.items[i] = RValue_MakeReal(i);
    }
    benchmark::DoNotOptimize(row.items);
    MEM_FREE(row.items);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayRowAppend)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
