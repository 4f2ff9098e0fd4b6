// Random-number and selection builtins. Each draws a fixed number of steps of the one engine
// generator, so that a seed fixes the sequence of every mix of them.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/Base_IntegerMath.h"
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Math.h"
#include "support/Support_Random.h"

namespace {

inline uint64_t Magnitude(int64_t m) { return m < 0 ? 0 - uint64_t(m) : uint64_t(m); }

// irandom with the modulus already formed: n + 1 for n >= 0, n - 1 below (never 0).
int64_t IRandomWith(int64_t n, int64_t m) {
  uint64_t r = Random_Bits63() % Magnitude(m);
  return n >= 0 ? int64_t(r) : int64_t(0 - r);
}

// irandom_range with the modulus |a - b| + 1 already formed (never 0).
int64_t IRandomRangeWith(int64_t low, int64_t m) { return Int64_Add(low, int64_t(Random_Bits63() % Magnitude(m))); }

void F_random(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, F_Random(Arg_GetReal(args, 0)));
}

void F_random_range(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  double a = Arg_GetReal(args, 0);
  RValue_SetReal(&result, F_RandomRange(a, Arg_GetReal(args, 1)));
}

void F_irandom(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int64_t n = Arg_GetInt64(args, 0);
  RValue_SetReal(&result, double(IRandomWith(n, n >= 0 ? Int64_Add(n, 1) : Int64_Sub(n, 1))));
}

void F_irandom_range(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int64_t a = Arg_GetInt64(args, 0);
  int64_t b = Arg_GetInt64(args, 1);
  int64_t d = Int64_Sub(a, b);
  int64_t m = Int64_Add(d < 0 ? Int64_Sub(0, d) : d, 1);
  RValue_SetReal(&result, double(IRandomRangeWith(a < b ? a : b, m)));
}

void F_random_set_seed(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Random_SetSeed(int32_t(Arg_GetUInt32(args, 0)));
  RValue_SetReal(&result, 0);
}

void F_random_get_seed(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, double(Random_GetSeed()));
}

void F_random_use_old_version(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Random_SetOldVersion(Arg_GetInt32(args, 0) > 0);
  RValue_SetReal(&result, 0);
}

void F_randomize(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, double(Random_Randomize()));
}

// The index that choose draws: one step, through single precision, limited to count - 1.
int32_t ChooseIndex(int32_t count) {
  int32_t i = int32_t(std::floor(float(Random_Int(count))));
  return i < count ? i : count - 1;
}

void F_choose(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (argc <= 0) {
    RValue_SetReal(&result, 0);
    return;
  }
  RValue_Copy(&result, &args[ChooseIndex(argc)]);
}

// min and max over values reached through `at`: the first value whose number is the least (or
// greatest) is copied into the result; a copy replaced during the scan is released.
template <bool isMax, typename At>
void SelectExtreme(RValue* result, int32_t count, At at) {
  if (count <= 0) return;
  RValue_Copy(result, at(0));
  double best = Arg_GetReal(at(0), 0);
  for (int32_t i = 1; i < count; ++i) {
    double c = Arg_GetReal(at(i), 0);
    bool replace = isMax ? (c > best) : !(c >= best);
    if (!replace) continue;
    RValue_Release(result);
    RValue_Copy(result, at(i));
    best = c;
  }
}

template <bool isMax>
void F_min_max(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, 0);
  SelectExtreme<isMax>(&result, argc, [args](int32_t i) { return &args[i]; });
}

template <bool isMax>
void F_min_max3(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args) {
  F_min_max<isMax>(result, self, other, argc < 3 ? argc : 3, args);
}

void F_mean(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  double sum = 0;
  for (int32_t i = 0; i < argc; ++i) sum += Arg_GetReal(args, i);
  RValue_SetReal(&result, argc > 0 ? sum / argc : 0.0);
}

// Equal when the difference is neither below nor above 0 (so not-a-number compares equal).
int CompareNumbers(const void* a, const void* b) {
  double d = *static_cast<const double*>(a) - *static_cast<const double*>(b);
  if (!(d < 0) && !(d > 0)) return 0;
  return d >= 0 ? 1 : -1;
}

void F_median(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (argc <= 0) {
    RValue_SetReal(&result, 0);
    return;
  }
  std::vector<double> numbers(static_cast<size_t>(argc));
  for (int32_t i = 0; i < argc; ++i) numbers[size_t(i)] = Arg_GetReal(args, i);
  // qsort only compares; the comparison above is no strict order when not-a-number is present.
  std::qsort(numbers.data(), numbers.size(), sizeof(double), CompareNumbers);
  RValue_SetReal(&result, numbers[size_t(argc / 2)]);
}

void F_clamp(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  double value = Arg_GetReal(args, 0);
  double lo = Arg_GetReal(args, 1);
  double hi = Arg_GetReal(args, 2);
  double m = lo > value ? lo : value;        // value when either is not a number
  RValue_SetReal(&result, m < hi ? m : hi);  // hi when either is not a number
}

void F_lerp(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  double a = Arg_GetReal(args, 0);
  double b = Arg_GetReal(args, 1);
  RValue_SetReal(&result, (b - a) * Arg_GetReal(args, 2) + a);
}

const BuiltinTableEntry kRandomBuiltins[] = {
    {"random", F_random, 1, 0},
    {"random_range", F_random_range, 2, 0},
    {"irandom", F_irandom, 1, 0},
    {"irandom_range", F_irandom_range, 2, 0},
    {"random_set_seed", F_random_set_seed, 1, 0},
    {"random_get_seed", F_random_get_seed, 0, 0},
    {"random_use_old_version", F_random_use_old_version, 1, 0},
    {"randomize", F_randomize, 0, 0},
    {"choose", F_choose, -1, 0},
    {"min", F_min_max<false>, -1, 0},
    {"max", F_min_max<true>, -1, 0},
    {"min3", F_min_max3<false>, 3, 0},
    {"max3", F_min_max3<true>, 3, 0},
    {"mean", F_mean, -1, 0},
    {"median", F_median, -1, 0},
    {"clamp", F_clamp, 3, 1},
    {"lerp", F_lerp, 3, 1},
};

}  // namespace

double F_Random(double x) { return x * Random_Real(1.0); }

double F_RandomRange(double a, double b) { return Random_Range(a, b); }

int32_t F_IRandom(int32_t n) {
  int32_t m = n >= 0 ? Int32_Add(n, 1) : Int32_Sub(n, 1);
  return int32_t(IRandomWith(n, m));
}

int32_t F_IRandomRange(int32_t a, int32_t b) {
  int32_t d = Int32_Sub(a, b);
  int32_t m = Int32_Add(d < 0 ? Int32_Sub(0, d) : d, 1);
  return int32_t(IRandomRangeWith(a < b ? a : b, m));
}

RValue* F_Choose(RValue* result, int32_t count, RValue** values) {
  RValue_Release(result);
  if (count <= 0) {  // the compiled code never passes none; a safe answer all the same
    result->val = 0;
    result->flags = 0;
    result->kind = KIND_REAL;
    return result;
  }
  // Limited like the builtin's index, so that a large count cannot read past the values.
  RValue_Copy(result, values[ChooseIndex(count)]);
  return result;
}

namespace {
// The cores of min and max: the result starts as real 0, not released.
template <bool isMax>
RValue* SelectCore(RValue* result, int32_t count, RValue** values) {
  result->val = 0;
  result->flags = 0;
  result->kind = KIND_REAL;
  SelectExtreme<isMax>(result, count, [values](int32_t i) { return values[i]; });
  return result;
}
}  // namespace

RValue* F_Min(RValue* result, int32_t count, RValue** values) { return SelectCore<false>(result, count, values); }
RValue* F_Max(RValue* result, int32_t count, RValue** values) { return SelectCore<true>(result, count, values); }

int64_t Random_Int64(int64_t n) {
  if (n == 0) return 0;  // no range to draw from
  uint64_t r = Random_Bits63() % Magnitude(n);
  return n < 0 ? int64_t(0 - r) : int64_t(r);
}

void Function_Random_Register() { Builtin_RegisterTable(kRandomBuiltins); }
