// The Math object's functions. Every result is a real; a missing argument gives NaN.
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// Stands in for a missing argument and for a conversion that yields no real.
const double kNaN = JS_NaN();

// Argument i as a number; false (after the TypeError) when it does not convert.
bool Number(RValue* args, int32_t i, double* out) {
  // JS_FAILED raises the TypeError here, while any other status than JS_DONE adds no exception of
  // its own. Either way the answer is false, and callers return at once without setting a result.
  RValue n = JS_Unset();
  const JSResult r = JS_ToNumber(&n, &args[i]);
  if (r == JS_FAILED) JS_ThrowTypeError("NoMessage");
  *out = n.Kind() == KIND_REAL ? n.val : kNaN;
  RValue_Free(&n);
  return r == JS_DONE;
}

template <bool Max>
void Extreme(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  // The start value loses to any ordinary number and is also the answer for no arguments:
  // -Infinity for max, +Infinity for min.
  double current = Max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < argCount; ++i) {
    double v = kNaN;
    if (!Number(args, i, &v)) return;
    // NaN sticks once found, but the loop goes on because converting the remaining arguments can
    // still throw. For max(1, NaN, 5) current goes 1, NaN, NaN.
    if (std::isnan(current)) continue;
    if (std::isnan(v) || (Max ? v > current : v < current)) current = v;
  }
  RValue_SetReal(&result, current);
}

template <double (*Op)(double)>
void Unary(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  // Op is not run at all without an argument; extra arguments are not converted.
  double x = kNaN;
  if (argCount > 0 && !Number(args, 0, &x)) return;
  RValue_SetReal(&result, argCount > 0 ? Op(x) : kNaN);
}

// These wrappers give each operation the exact double(double) form that Unary's template parameter
// takes.
double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }
// The nearest integer, ties to even, as a 32-bit integer (so -0.4 gives +0); outside 32 bits the
// rounded double itself.
double Round(double x) {
  // Ties go to even in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The cast drops the
  // sign of a zero; NaN fails both comparisons and is returned without a cast.
  const double r = std::nearbyint(x);
  return r >= -2147483648.0 && r <= 2147483647.0 ? double(int32_t(r)) : r;
}

// An integer exponent is one that survives the conversion to a 32-bit integer.
bool Integer(double y) { return y >= -2147483648.0 && y <= 2147483647.0 && double(int32_t(y)) == y; }
// The low bit also marks negative odd numbers, as -3 & 1 is 1. Integer comes first so that the
// cast stays in range.
bool OddInteger(double y) { return Integer(y) && (int32_t(y) & 1) != 0; }

// The order of the cases matters: a NaN exponent is settled first, then a zero exponent, so
// Power(NaN, 0) is 1.
double Power(double x, double y) {
  if (std::isnan(y)) return kNaN;
  if (y == 0) return 1;
  if (std::isnan(x)) return kNaN;
  const double inf = std::numeric_limits<double>::infinity();
  if (std::isinf(y)) {
    const double a = std::fabs(x);
    // std::pow would answer 1 for a base of 1 or -1 with an infinite exponent; here it is NaN.
    if (a == 1) return kNaN;
    // Infinity when both tests agree: 0.5 to -Infinity gives false == false, so infinity, while 2
    // to -Infinity gives 0.
    return (a > 1) == (y > 0) ? inf : 0.0;
  }
  if (x == inf) return y > 0 ? inf : 0.0;
  // An odd exponent keeps the base's sign: 3 gives -Infinity, 2 gives Infinity, -3 gives -0.
  if (x == -inf) return y > 0 ? (OddInteger(y) ? -inf : inf) : (OddInteger(y) ? -0.0 : 0.0);
  // -0 == 0 holds, so the sign bit is needed to leave negative zero to the next line.
  if (x == 0 && !std::signbit(x)) return y > 0 ? 0.0 : inf;
  if (x == 0) return y > 0 ? (OddInteger(y) ? -0.0 : 0.0) : (OddInteger(y) ? -inf : inf);
  // From here x and y are finite and not zero; -8 to the power 0.5 ends here as NaN.
  if (x < 0 && !Integer(y)) return kNaN;
  return std::pow(x, y);
}

}  // namespace

void F_JS_Math_abs(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Abs>(r, s, o, n, a); }
void F_JS_Math_acos(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Acos>(r, s, o, n, a); }
void F_JS_Math_asin(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Asin>(r, s, o, n, a); }
void F_JS_Math_atan(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Atan>(r, s, o, n, a); }
void F_JS_Math_ceil(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Ceil>(r, s, o, n, a); }
void F_JS_Math_cos(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Cos>(r, s, o, n, a); }
void F_JS_Math_exp(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Exp>(r, s, o, n, a); }
void F_JS_Math_floor(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Floor>(r, s, o, n, a); }
void F_JS_Math_log(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Log>(r, s, o, n, a); }
void F_JS_Math_round(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Round>(r, s, o, n, a); }
void F_JS_Math_sin(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Sin>(r, s, o, n, a); }
void F_JS_Math_sqrt(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Sqrt>(r, s, o, n, a); }
void F_JS_Math_tan(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Unary<Tan>(r, s, o, n, a); }

void F_JS_Math_atan2(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  double y = kNaN, x = kNaN;
  // The first argument is y. With fewer than two arguments none is converted and the result is
  // NaN.
  if (argCount >= 2 && (!Number(args, 0, &y) || !Number(args, 1, &x))) return;
  RValue_SetReal(&result, argCount >= 2 ? std::atan2(y, x) : kNaN);
}

void F_JS_Math_pow(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  double x = kNaN, y = kNaN;
  // The exponent is converted before the base, so if both conversions would throw, the exponent's
  // exception is the one raised.
  if (argCount >= 2 && (!Number(args, 1, &y) || !Number(args, 0, &x))) return;
  RValue_SetReal(&result, argCount >= 2 ? Power(x, y) : kNaN);
}

void F_JS_Math_max(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Extreme<true>(r, s, o, n, a); }
void F_JS_Math_min(RValue& r, CInstance* s, CInstance* o, int32_t n, RValue* a) { Extreme<false>(r, s, o, n, a); }

// The platform generator (seeded with the game's start-up seed) scaled into 0 ... 1, both ends
// included.
void F_JS_Math_random(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // The factor is 1 / (2^31 - 1), so 1 itself is reached where RAND_MAX has that value, as in
  // glibc.
  RValue_SetReal(&result, double(std::rand()) * (1.0 / 2147483647.0));
}
