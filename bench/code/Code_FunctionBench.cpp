// The call by index against a direct call through a function pointer. The registry's cost is the
// ratio BM_CallBuiltinById / BM_DirectCallBaseline (target: at most 3).
#include <benchmark/benchmark.h>

#include "code/Code_Function.h"

namespace {

// A trivial builtin: adds its two real arguments.
void Add(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  result.val = args[0].val + args[1].val;
  result.kind = KIND_REAL;
}

struct Registry {
  int32_t id = -1;
  Registry() {
    Builtin_FreeTable();
    for (int i = 0; i < 2500; ++i) Builtin_Register("filler", Add, 2, 0);
    Builtin_Register("add", Add, 2, 0);
    Builtin_FindId("add", &id);
  }
};

}  // namespace

// Baseline: the builtin called through a function pointer with its arguments in place.
static void BM_DirectCallBaseline(benchmark::State& state) {
  BuiltinFn volatile fn = Add;
  RValue args[2] = {RValue_MakeReal(1), RValue_MakeReal(2)};
  RValue result = RValue_MakeReal(0);
  for (auto _ : state) {
    fn(result, nullptr, nullptr, 2, args);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_DirectCallBaseline);

static void BM_CallBuiltinById(benchmark::State& state) {
  static Registry registry;
  RValue a = RValue_MakeReal(1), b = RValue_MakeReal(2);
  RValue* args[] = {&a, &b};
  RValue result = RValue_MakeReal(0);
  for (auto _ : state) {
    VM_CallBuiltin(nullptr, nullptr, result, 2, registry.id, args);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CallBuiltinById);
