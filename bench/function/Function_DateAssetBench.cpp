// The date builtins and asset_get_index through the call by index, as ratios in the same run:
//   BM_DateCurrent_ById / BM_ClockBreakDown_Plain (time and localtime_r of the C library),
//   BM_DateGetHour_ById / BM_ClockBreakDown_Plain,
//   BM_AssetGetIndex_ById/N / BM_NameMap_Plain/N for N objects: the ratio stays flat as N grows
//   (one name map per kind, no search through the table).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <unordered_map>

#include "code/Code_Function.h"
#include "Function_BenchSupport.h"
#include "function/Function_Frame.h"
#include "object/Object_Class.h"
#include "code/Code_Log.h"

namespace {

int32_t IdOf(const char* name) { return Bench_BuiltinId(name); }

void BM_ClockBreakDown_Plain(benchmark::State& state) {
  for (auto _ : state) {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    benchmark::DoNotOptimize(t.tm_hour);
  }
}
BENCHMARK(BM_ClockBreakDown_Plain);

void BM_DateCurrent_ById(benchmark::State& state) {
  int32_t id = IdOf("date_current_datetime");
  RValue result = RValue_MakeReal(0);
  for (auto _ : state) {
    VM_CallBuiltin(nullptr, nullptr, result, 0, id, nullptr);
    benchmark::DoNotOptimize(result.val);
  }
}
BENCHMARK(BM_DateCurrent_ById);

void BM_DateGetHour_ById(benchmark::State& state) {
  int32_t id = IdOf("date_get_hour");
  RValue result = RValue_MakeReal(0), date = RValue_MakeReal(45000.25);
  RValue* args[] = {&date};
  for (auto _ : state) {
    date.val += 1.0 / 86400;
    VM_CallBuiltin(nullptr, nullptr, result, 1, id, args);
    benchmark::DoNotOptimize(result.val);
  }
}
BENCHMARK(BM_DateGetHour_ById);

// N objects named "__newobject<i>"; the lookups ask for names spread over the whole table.
void MakeObjects(int32_t n) {
  Object_InitTable();
  for (int32_t i = 0; i < n; ++i) Object_Add();
}

void BM_NameMap_Plain(benchmark::State& state) {
  int32_t n = int32_t(state.range(0));
  std::unordered_map<std::string, int32_t> map;
  for (int32_t i = 0; i < n; ++i) map.emplace("__newobject" + std::to_string(i), i);
  std::string name = "__newobject" + std::to_string(n - 1);
  for (auto _ : state) benchmark::DoNotOptimize(map.find(name.c_str())->second);
}
BENCHMARK(BM_NameMap_Plain)->Arg(100)->Arg(10000);

void BM_AssetGetIndex_ById(benchmark::State& state) {
  int32_t n = int32_t(state.range(0));
  int32_t id = IdOf("asset_get_index");
  MakeObjects(n);
  RValue result = RValue_MakeReal(0), name;
  RValue_SetString(&name, ("__newobject" + std::to_string(n - 1)).c_str());
  RValue* args[] = {&name};
  for (auto _ : state) {
    VM_CallBuiltin(nullptr, nullptr, result, 1, id, args);
    benchmark::DoNotOptimize(result.val);
  }
  RValue_Release(&name);
  Object_InitTable();
}
BENCHMARK(BM_AssetGetIndex_ById)->Arg(100)->Arg(10000);

}  // namespace
