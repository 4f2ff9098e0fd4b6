// The object model and its natives against plain baselines in the same run:
// - BM_PrototypeChainRead / BM_PrototypeChainMapBaseline: a property found three prototypes up,
//   against std::unordered_map<std::string> lookups of the same names in three maps (target: at
//   most 3);
// - BM_NumberToText / BM_ToCharsBaseline: number to text against std::to_chars (target: at most 1.5);
// - BM_ArrayPush / BM_VectorPushBaseline: 10^6 numbers pushed on an Array object against
//   std::vector push_back (target: at most 3);
// - BM_ArraySortNative / BM_StdSortBaseline: sorting 100,000 numbers with a native comparison
//   against std::sort with the same comparison (target: at most 3);
// - BM_CharCodeAt: every unit of a String object read with charCodeAt, at three sizes; its time per
//   unit stays flat (linear in the length);
// - BM_NewArraySharedLength: 10,000 empty Array objects made with the one "length" accessor all
//   arrays share, against the same arrays each given an accessor of its own (a pair and its two
//   native functions); "ratio" is own-accessor time / shared time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Base_Flags.h"
#include "object/Object_Base.h"
#include "object/Object_VariableNames.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// The model set up over a global object of its own for the length of one benchmark (released
// after it, so that the interpreter's benchmarks run without it).
class Model {
 public:
  Model() {
    if (!Run_GlobalObject) {
      ObjectTable_Init();
      Variable_CreateGlobalObject(1);
    }
    Flags_SetScriptObjectMode(true);
    JS_Setup();
  }
  ~Model() {
    JS_Release();
    Flags_SetScriptObjectMode(false);
  }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
};

const char* const kNames[8] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};

void BM_PrototypeChainRead(benchmark::State& state) {
  const Model model;
  // o -> p1 -> p2 -> p3, each with eight names of its own; the names read live on p3.
  KxObjectBase* top = JS_NewObject("Object", g_JSPrototypes.object);
  KxObjectBase* chain = top;
  for (int level = 0; level < 3; ++level) {
    for (int i = 0; i < 8; ++i) {
      const RValue v = RValue_MakeReal(i);
      JS_SetOwn(chain, (std::string(kNames[i]) + std::to_string(level)).c_str(), &v, PROP_ALL);
    }
    if (level < 2) chain = JS_NewObject("Object", chain);
  }
  for (int i = 0; i < 8; ++i) {
    const RValue v = RValue_MakeReal(i);
    JS_SetOwn(top, kNames[i], &v, PROP_ALL);
  }
  KxObjectBase* o = JS_NewObject("Object", chain);
  RValue out = JS_Unset();
  for (auto _ : state) {
    for (const char* name : kNames) {
      JS_GetProperty(o, &out, name);
      benchmark::DoNotOptimize(out.val);
    }
  }
  RValue_Free(&out);
  state.SetItemsProcessed(int64_t(state.iterations()) * 8);
}
BENCHMARK(BM_PrototypeChainRead);

void BM_PrototypeChainMapBaseline(benchmark::State& state) {
  std::unordered_map<std::string, double> maps[4];
  for (int level = 0; level < 3; ++level)
    for (int i = 0; i < 8; ++i) maps[level][std::string(kNames[i]) + std::to_string(level)] = i;
  for (int i = 0; i < 8; ++i) maps[3][kNames[i]] = i;
  for (auto _ : state) {
    for (const char* name : kNames) {
      // The object itself and the two prototypes miss; the third has it.
      double found = 0;
      for (const auto& m : maps) {
        const auto it = m.find(name);
        if (it != m.end()) {
          found = it->second;
          break;
        }
      }
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 8);
}
BENCHMARK(BM_PrototypeChainMapBaseline);

std::vector<double> Numbers(size_t n) {
  std::mt19937_64 random(2101988);
  std::uniform_real_distribution<double> d(-1e6, 1e6);
  std::vector<double> out(n);
  for (double& x : out) x = d(random);
  return out;
}

void BM_NumberToText(benchmark::State& state) {
  const std::vector<double> numbers = Numbers(1024);
  char buffer[64];
  for (auto _ : state)
    for (double d : numbers) benchmark::DoNotOptimize(JS_NumberToText(d, buffer));
  state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_NumberToText);

void BM_ToCharsBaseline(benchmark::State& state) {
  const std::vector<double> numbers = Numbers(1024);
  char buffer[64];
  for (auto _ : state)
    for (double d : numbers) benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, d).ptr);
  state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_ToCharsBaseline);

constexpr int32_t kPushes = 1000000;

void BM_ArrayPush(benchmark::State& state) {
  const Model model;
  RValue out = JS_Undefined();
  for (auto _ : state) {
    RValue array = JS_Undefined();
    JS_NewArrayObject(&array, 0);
    auto* self = reinterpret_cast<CInstance*>(array.obj);
    for (int32_t i = 0; i < kPushes; ++i) {
      RValue value = RValue_MakeReal(i);
      F_JS_Array_push(out, self, self, 1, &value);
    }
    benchmark::DoNotOptimize(out.val);
    JS_ArrayStoreResize(JS_ArrayStoreOf(array.obj), 0);
    RValue_Free(&array);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPushes);
}
BENCHMARK(BM_ArrayPush)->Unit(benchmark::kMillisecond);

void BM_VectorPushBaseline(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<RValue> cells;
    for (int32_t i = 0; i < kPushes; ++i) cells.push_back(RValue_MakeReal(i));
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPushes);
}
BENCHMARK(BM_VectorPushBaseline)->Unit(benchmark::kMillisecond);

constexpr size_t kSorted = 100000;

void Ascending(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  result.kind = KIND_REAL;
  result.val = args[0].val - args[1].val;
}

void BM_ArraySortNative(benchmark::State& state) {
  const Model model;
  const std::vector<double> numbers = Numbers(kSorted);
  RValue comparison = JS_ObjectValue(JS_NewNativeFunction(Ascending, 2));
  RValue array = JS_Undefined(), out = JS_Undefined();
  JS_NewArrayObject(&array, uint32_t(kSorted));
  KxObjectBase* store = JS_ArrayStoreOf(array.obj);
  auto* self = reinterpret_cast<CInstance*>(array.obj);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < kSorted; ++i) store->m_flatSlots[i] = RValue_MakeReal(numbers[i]);
    state.ResumeTiming();
    F_JS_Array_sort(out, self, self, 1, &comparison);
  }
  RValue_Free(&out);
  RValue_Free(&array);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSorted));
}
BENCHMARK(BM_ArraySortNative)->Unit(benchmark::kMillisecond);

void BM_StdSortBaseline(benchmark::State& state) {
  const std::vector<double> numbers = Numbers(kSorted);
  std::vector<RValue> cells(kSorted);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < kSorted; ++i) cells[i] = RValue_MakeReal(numbers[i]);
    state.ResumeTiming();
    std::sort(cells.begin(), cells.end(), [](const RValue& a, const RValue& b) {
      RValue args[2] = {a, b}, result = JS_Undefined();
      Ascending(result, nullptr, nullptr, 2, args);
      return result.val < 0;
    });
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSorted));
}
BENCHMARK(BM_StdSortBaseline)->Unit(benchmark::kMillisecond);

void BM_CharCodeAt(benchmark::State& state) {
  const Model model;
  const auto units = int32_t(state.range(0));
  std::string text;
  for (int32_t i = 0; i < units; ++i) text += char('a' + i % 26);
  RValue argument = JS_Undefined(), string = JS_Undefined(), out = JS_Undefined();
  RValue_SetString(&argument, text.c_str());
  JS_NewStringObject(string, nullptr, nullptr, 1, &argument);
  auto* self = reinterpret_cast<CInstance*>(string.obj);
  for (auto _ : state) {
    double sum = 0;
    for (int32_t i = 0; i < units; ++i) {
      RValue index = RValue_MakeReal(i);
      F_JS_String_charCodeAt(out, self, self, 1, &index);
      sum += out.val;
    }
    benchmark::DoNotOptimize(sum);
  }
  RValue_Free(&argument);
  RValue_Free(&string);
  state.SetItemsProcessed(int64_t(state.iterations()) * units);
  state.SetComplexityN(units);
}
BENCHMARK(BM_CharCodeAt)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity(benchmark::oN);

void BM_NewArraySharedLength(benchmark::State& state) {
  const Model model;
  constexpr int32_t kArrays = 10000;
  double shared = 0, own = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kArrays; ++i) {
      RValue array = JS_Undefined();
      JS_NewArrayObject(&array, 0);
      benchmark::DoNotOptimize(array.obj);
    }
    shared += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kArrays; ++i) {
      RValue array = JS_Undefined();
      JS_NewArrayObject(&array, 0);
      const RValue pair = JS_ObjectValue(JS_NewNativeAccessor(JS_ArrayLengthGet, JS_ArrayLengthSet));
      JS_SetOwn(array.obj, "length", &pair, PROP_CONFIGURABLE | PROP_WRITABLE);
      benchmark::DoNotOptimize(array.obj);
    }
    own += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["shared_us_per_array"] = shared * 1e6 / (double(kArrays) * double(state.iterations()));
  state.counters["own_us_per_array"] = own * 1e6 / (double(kArrays) * double(state.iterations()));
  state.counters["ratio"] = shared > 0 ? own / shared : 0;
}
BENCHMARK(BM_NewArraySharedLength)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
