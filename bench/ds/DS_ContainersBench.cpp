// Data-structure hot paths against plain baselines in the same run; each "ratio" counter is
// container time / baseline time for the same work.
//   map find, 1,000 string keys, against std::unordered_map<std::string, double> (target <= 2)
//   list sort of 10k and 100k reals with repeats, against std::stable_sort of the doubles; the
//     complexity fit shows the growth (n log n); BM_ListSortByInsertion sorts the same 10k reals by
//     an insertion sort that swaps an entry left while its neighbour compares greater (the
//     quadratic form of the same order), its "ratio" over the list's own sort; BM_ListSortMixedKinds
//     sorts 10k int32s and reals, which sort by insertion, in order and shuffled
//   priority delete-min of 10k pairs, against the same linear selection over plain doubles
//   1,000,000 list handles made in an empty handle table, against pushing as many pointers into an
//     empty std::vector (target <= 2)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_MapFind1000StringKeys(benchmark::State& state) {
  constexpr int kKeys = 1000;
  std::vector<std::string> names;
  std::vector<RValue> keys(kKeys);
  CDS_Map map;
  std::unordered_map<std::string, double> baseline;
  for (int i = 0; i < kKeys; ++i) {
    names.push_back("enemy_spawn_" + std::to_string(i * 7919));
    RValue_SetString(&keys[size_t(i)], names.back().c_str());
    keys[size_t(i)].flags = 0;
    RValue value = RValue_MakeReal(i);
    map.Add(&keys[size_t(i)], &value);
    baseline[names.back()] = i;
  }
  double ours = 0, theirs = 0, sum = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (const std::string& name : names) sum += baseline.find(name)->second;
    theirs += Since(start);
    start = Clock::now();
    for (const RValue& key : keys) sum += map.Find(&key)->value.val;
    double t = Since(start);
    ours += t;
    state.SetIterationTime(t);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * kKeys);
  state.counters["ratio"] = ours / theirs;
  for (RValue& key : keys) RValue_Free(&key);
}
BENCHMARK(BM_MapFind1000StringKeys)->UseManualTime();

void BM_ListSortReals(benchmark::State& state) {
  const int n = int(state.range(0));
  std::mt19937 rng(2101988);
  std::vector<double> values(static_cast<size_t>(n));
  for (double& d : values) d = double(rng() % uint32_t(n / 4 + 1));  // many equal values
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    std::vector<double> plain = values;
    auto start = Clock::now();
    std::stable_sort(plain.begin(), plain.end());
    theirs += Since(start);

    CDS_List list;
    for (double d : values) {
      RValue v = RValue_MakeReal(d);
      list.Add(&v);
    }
    start = Clock::now();
    list.Sort(true);
    double t = Since(start);
    ours += t;
    state.SetIterationTime(t);
    benchmark::DoNotOptimize(list.m_items);
  }
  state.SetComplexityN(n);
  state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_ListSortReals)
    ->UseManualTime()
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

void BM_ListSortByInsertion(benchmark::State& state) {
  constexpr int n = 10000;
  std::mt19937 rng(2101988);
  std::vector<RValue> values(static_cast<size_t>(n));
  for (RValue& v : values) v = RValue_MakeReal(double(rng() % uint32_t(n / 4 + 1)));
  double insertion = 0, merged = 0;
  for (auto _ : state) {
    std::vector<RValue> items = values;
    auto start = Clock::now();
    for (size_t i = 1; i < items.size(); ++i)
      for (size_t j = i; j > 0 && DS_Compare(&items[j - 1], &items[j]) > 0; --j) std::swap(items[j - 1], items[j]);
    const double t = Since(start);
    insertion += t;
    state.SetIterationTime(t);
    benchmark::DoNotOptimize(items.data());

    CDS_List list;
    for (const RValue& v : values) list.Add(&v);
    start = Clock::now();
    list.Sort(true);
    merged += Since(start);
  }
  state.counters["ratio"] = insertion / merged;
}
BENCHMARK(BM_ListSortByInsertion)->UseManualTime()->Unit(benchmark::kMillisecond);

// A list of int32s and reals, on which the comparison (single precision across the two kinds) is no
// consistent order, so the list sorts by insertion: 10k entries already in order (argument 0) and
// shuffled (argument 1).
void BM_ListSortMixedKinds(benchmark::State& state) {
  constexpr int n = 10000;
  std::vector<RValue> values(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    RValue& v = values[size_t(i)];
    if (i % 2) {
      v = RValue_MakeReal(i + 0.25);
    } else {
      v = RValue{};
      v.v32 = i;
      v.kind = KIND_INT32;
    }
  }
  if (state.range(0)) std::shuffle(values.begin(), values.end(), std::mt19937(2101988));
  for (auto _ : state) {
    CDS_List list;
    for (const RValue& v : values) list.Add(&v);
    const auto start = Clock::now();
    list.Sort(true);
    state.SetIterationTime(Since(start));
    benchmark::DoNotOptimize(list.m_items);
  }
}
BENCHMARK(BM_ListSortMixedKinds)->UseManualTime()->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PriorityDeleteMin10k(benchmark::State& state) {
  constexpr int kPairs = 10000;
  std::mt19937 rng(7);
  std::vector<double> priorities(kPairs);
  for (double& d : priorities) d = double(rng() % 100000);
  double ours = 0, theirs = 0, sum = 0;
  for (auto _ : state) {
    // Baseline: the same unsorted pairs and linear selection over plain doubles.
    std::vector<double> plain = priorities;
    auto start = Clock::now();
    for (size_t count = plain.size(); count > 0; --count) {
      size_t best = 0;
      for (size_t i = 1; i < count; ++i) {
        if (plain[i] < plain[best]) best = i;
      }
      sum += plain[best];
      plain[best] = plain[count - 1];
    }
    theirs += Since(start);

    CDS_Priority queue;
    for (int i = 0; i < kPairs; ++i) {
      RValue value = RValue_MakeReal(i), priority = RValue_MakeReal(priorities[size_t(i)]);
      queue.Add(&value, &priority);
    }
    RValue result{};
    start = Clock::now();
    while (!queue.Empty()) {
      queue.DeleteMin(&result);
      sum += result.val;
    }
    double t = Since(start);
    ours += t;
    state.SetIterationTime(t);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * kPairs);
  state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_PriorityDeleteMin10k)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HandleTableMillionHandles(benchmark::State& state) {
  constexpr int kHandles = 1000000;
  CDS_List list;  // every handle names it: the table's own work is measured, not the lists'
  double ours = 0, theirs = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      std::vector<CDS_List*> baseline;
      for (int i = 0; i < kHandles; ++i) baseline.push_back(&list);
      sum += int64_t(baseline.size());
      benchmark::DoNotOptimize(baseline.data());
    }
    theirs += Since(start);
    DSTable<CDS_List> table;
    start = Clock::now();
    for (int i = 0; i < kHandles; ++i) sum += table.Allocate(&list);
    const double t = Since(start);
    ours += t;
    state.SetIterationTime(t);
    for (int i = 0; i < table.used; ++i) table.Take(i);
    table.FreeAll();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * kHandles);
  state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_HandleTableMillionHandles)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
