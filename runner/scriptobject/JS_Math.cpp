// The Math object's functions. Every result is a real; a missing argument gives NaN.
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "object/Object_Base.h"
#include "scriptobject/JS_Object.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Argument i as a number; false (after the TypeError) when it does not convert.
bool Number(RValue* args, int32_t i, double* out) {
  RValue n = JS_Unset();
  const JSResult r = JS_ToNumber(&n, &args[i]);
  if (r == JS_FAILED) JS_ThrowTypeError("NoMessage");
  *out = n.Kind() == KIND_REAL ? n.val : kNaN;
  RValue_Free(&n);
  return r == JS_DONE;
}

template <double (*Op)(double)>
void Unary(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  double x = kNaN;
  if (argCount > 0 && !Number(args, 0, &x)) return;
  RValue_SetReal(&result, argCount > 0 ? Op(x) : kNaN);
}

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
// The nearest integer, ties to even; outside 32 bits the rounded double itself.
double Round(double x) { return std::nearbyint(x); }

void Atan2(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  double y = kNaN, x = kNaN;
  if (argCount >= 2 && (!Number(args, 0, &y) || !Number(args, 1, &x))) return;
  RValue_SetReal(&result, argCount >= 2 ? std::atan2(y, x) : kNaN);
}

bool OddInteger(double y) { return std::isfinite(y) && std::fmod(std::fabs(y), 2.0) == 1.0; }

double Power(double x, double y) {
  if (std::isnan(y)) return kNaN;
  if (y == 0) return 1;
  if (std::isnan(x)) return kNaN;
  const double inf = std::numeric_limits<double>::infinity();
  if (std::isinf(y)) {
    const double a = std::fabs(x);
    if (a == 1) return kNaN;
    return (a > 1) == (y > 0) ? inf : 0.0;
  }
  if (x == inf) return y > 0 ? inf : 0.0;
  if (x == -inf) return y > 0 ? (OddInteger(y) ? -inf : inf) : (OddInteger(y) ? -0.0 : 0.0);
  if (x == 0 && !std::signbit(x)) return y > 0 ? 0.0 : inf;
  if (x == 0) return y > 0 ? (OddInteger(y) ? -0.0 : 0.0) : (OddInteger(y) ? -inf : inf);
  if (x < 0 && std::floor(y) != y) return kNaN;
  return std::pow(x, y);
}

void Pow(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  double x = kNaN, y = kNaN;
  if (argCount >= 2 && (!Number(args, 1, &y) || !Number(args, 0, &x))) return;
  RValue_SetReal(&result, argCount >= 2 ? Power(x, y) : kNaN);
}

template <bool Max>
void Extreme(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  double current = Max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < argCount; ++i) {
    double v = kNaN;
    if (!Number(args, i, &v)) return;
    if (std::isnan(current)) continue;
    if (std::isnan(v) || (Max ? v > current : v < current)) current = v;
  }
  RValue_SetReal(&result, current);
}

void Random(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, double(std::rand()) / (double(RAND_MAX) + 1.0));
}

void Function(KxObjectBase* math, const char* name, JSNativeFn fn, int32_t length) {
  const RValue f = JS_ObjectValue(JS_NewNativeFunction(fn, length));
  JS_SetOwn(math, name, &f, 0);
}

void Constant(KxObjectBase* math, const char* name, double value) {
  const RValue v = RValue_MakeReal(value);
  JS_SetOwn(math, name, &v, 0);
}

}  // namespace

KxObjectBase* JS_NewMathObject() {
  KxObjectBase* math = JS_NewObject("Math", g_JSPrototypes.object);
  Constant(math, "E", M_E);
  Constant(math, "LN10", M_LN10);
  Constant(math, "LN2", M_LN2);
  Constant(math, "LOG2E", M_LOG2E);
  Constant(math, "LOG10E", M_LOG10E);
  Constant(math, "PI", M_PI);
  Constant(math, "SQRT1_2", M_SQRT1_2);
  Constant(math, "SQRT2", M_SQRT2);
  Function(math, "abs", Unary<Abs>, 1);
  Function(math, "acos", Unary<Acos>, 1);
  Function(math, "asin", Unary<Asin>, 1);
  Function(math, "atan", Unary<Atan>, 1);
  Function(math, "atan2", Atan2, 2);
  Function(math, "ceil", Unary<Ceil>, 1);
  Function(math, "cos", Unary<Cos>, 1);
  Function(math, "exp", Unary<Exp>, 1);
  Function(math, "floor", Unary<Floor>, 1);
  Function(math, "log", Unary<Log>, 1);
  Function(math, "max", Extreme<true>, 2);
  Function(math, "min", Extreme<false>, 2);
  Function(math, "pow", Pow, 2);
  Function(math, "random", Random, 0);
  Function(math, "round", Unary<Round>, 1);
  Function(math, "sin", Unary<Sin>, 1);
  Function(math, "sqrt", Unary<Sqrt>, 1);
  Function(math, "tan", Unary<Tan>, 1);
  return math;
}
