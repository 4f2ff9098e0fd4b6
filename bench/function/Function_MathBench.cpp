// The commonest math builtins through their typed cores and through the call by index, each as a
// ratio to the plain C++ expression in the same run:
//   BM_LengthdirX_Core / BM_LengthdirX_Plain, BM_LengthdirX_ById / BM_LengthdirX_Plain,
//   and the same for PointDirection and Random.
#include <benchmark/benchmark.h>

#include <cmath>

#include "code/Code_Function.h"
#include "Function_BenchSupport.h"
#include "function/Function_Frame.h"
#include "function/Function_Math.h"
#include "code/Code_Log.h"
#include "support/Support_Random.h"

namespace {

// The first lookup registers every builtin family, so each ById benchmark resolves its id before
// its timed loop and pays only for the call inside it.
int32_t IdOf(const char* name) { return Bench_BuiltinId(name); }

// Inputs that vary per iteration so that nothing folds to a constant.
struct Inputs {
  float a = 10.0f, b = 33.0f;
  // Runs inside the timed loop of each variant that uses it, so its cost is part of both sides of
  // a ratio.
  void Next() {
    a += 0.25f;
    b += 1.5f;
    // Keeps b above 0 and at most 720: 720 itself stays, while 721.5 becomes 1.5, after which b
    // repeats every 480 steps.
    if (b > 720.0f) b -= 720.0f;
  }
};

void BM_LengthdirX_Plain(benchmark::State& state) {
  Inputs in;
  for (auto _ : state) {
    benchmark::DoNotOptimize(in.a * std::cos(in.b * 0.01745329238474369f));
    in.Next();
  }
}
BENCHMARK(BM_LengthdirX_Plain);

void BM_LengthdirX_Core(benchmark::State& state) {
  Inputs in;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F_LengthdirX(in.a, in.b));
    in.Next();
  }
}
BENCHMARK(BM_LengthdirX_Core);

void BM_LengthdirX_ById(benchmark::State& state) {
  int32_t id = IdOf("lengthdir_x");
  Inputs in;
  RValue result = RValue_MakeReal(0), a = RValue_MakeReal(0), b = RValue_MakeReal(0);
  // The array holds addresses, so writing a.val and b.val in the loop changes what the next call
  // receives without rebuilding it.
  RValue* args[] = {&a, &b};
  for (auto _ : state) {
    a.val = in.a;
    b.val = in.b;
    VM_CallBuiltin(nullptr, nullptr, result, 2, id, args);
    benchmark::DoNotOptimize(result.val);
    in.Next();
  }
}
BENCHMARK(BM_LengthdirX_ById);

void BM_PointDirection_Plain(benchmark::State& state) {
  Inputs in;
  for (auto _ : state) {
    float d = std::atan2(in.b - 2.0f, in.a - 1.0f) * 57.2957763671875f;
    // Turns the signed angle into one from 0 up to 360 that runs the other way round: 90 becomes
    // 270 and -90 becomes 90. The first inputs, 10 and 33, give d of about 73.8 and a result of
    // about 286.2.
    benchmark::DoNotOptimize(d > 0 ? 360.0f - d : -d);
    in.Next();
  }
}
BENCHMARK(BM_PointDirection_Plain);

void BM_PointDirection_Core(benchmark::State& state) {
  Inputs in;
  for (auto _ : state) {
    // The fixed point (1, 2) matches the offsets subtracted in the plain expression, so both work
    // on the same differences.
    benchmark::DoNotOptimize(F_PointDirection(1.0f, 2.0f, in.a, in.b));
    in.Next();
  }
}
BENCHMARK(BM_PointDirection_Core);

void BM_PointDirection_ById(benchmark::State& state) {
  int32_t id = IdOf("point_direction");
  Inputs in;
  RValue result = RValue_MakeReal(0), x1 = RValue_MakeReal(1), y1 = RValue_MakeReal(2), x2 = RValue_MakeReal(0),
         y2 = RValue_MakeReal(0);
  RValue* args[] = {&x1, &y1, &x2, &y2};
  for (auto _ : state) {
    // Only the second point changes per iteration; x1 and y1 keep 1 and 2.
    x2.val = in.a;
    y2.val = in.b;
    VM_CallBuiltin(nullptr, nullptr, result, 4, id, args);
    benchmark::DoNotOptimize(result.val);
    in.Next();
  }
}
BENCHMARK(BM_PointDirection_ById);

// The plain expression of random(x): one generator step scaled.
void BM_Random_Plain(benchmark::State& state) {
  double x = 100;
  // The divisor is 2 to the power 32, so a generator value of 2147483648 yields 100 * 0.5 = 50.
  for (auto _ : state) benchmark::DoNotOptimize(x * (double(Random_Next()) * (1.0 / 4294967296.0)));
}
BENCHMARK(BM_Random_Plain);

void BM_Random_Core(benchmark::State& state) {
  double x = 100;
  for (auto _ : state) benchmark::DoNotOptimize(F_Random(x));
}
BENCHMARK(BM_Random_Core);

void BM_Random_ById(benchmark::State& state) {
  int32_t id = IdOf("random");
  RValue result = RValue_MakeReal(0), x = RValue_MakeReal(100);
  RValue* args[] = {&x};
  for (auto _ : state) {
    // The argument stays 100 throughout, so unlike the other ById loops this one times no argument
    // writes.
    VM_CallBuiltin(nullptr, nullptr, result, 1, id, args);
    benchmark::DoNotOptimize(result.val);
  }
}
BENCHMARK(BM_Random_ById);

}  // namespace
