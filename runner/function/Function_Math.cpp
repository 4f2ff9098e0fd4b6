// Arithmetic, rounding and trigonometry builtins, the comparison tolerance, and the registration
// of the whole math family.
#include "function/Function_Math.h"

#include <cmath>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"

namespace {

// Each builtin here reads its arguments as double or float, computes one number and stores it in
// result as a real. Templates wrap plain functions into the builtin signature, so a table entry
// picks its function at compile time. Plain arithmetic works in double, while the trigonometry
// builtins work in float and pass through Snapped. The typed functions after the namespace take
// plain numbers and need no argument frame. The one piece of shared state is the comparison
// tolerance Math_Epsilon.
constexpr float kDegToRad = 0.01745329238474369f;  // pi / 180 in single precision
constexpr float kRadToDeg = 57.2957763671875f;     // 180 / pi in single precision
// The conversion to radians is inexact: dsin(180) takes the sine of the float nearest pi, about
// -8.7e-8, and this threshold turns that into 0.
constexpr float kSnap = 1e-5f;                     // 9.999999747378752e-06

// A single-precision trigonometric result: tiny magnitudes and not-a-number become exactly 0.
inline double Snapped(float r) { return (std::fabs(r) < kSnap || r != r) ? 0.0 : double(r); }

using Real1 = double (*)(double);

template <Real1 fn>
void Unary(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, fn(Arg_GetReal(args, 0)));
}

// In the default rounding mode ties go to the even number, so 2.5 gives 2 and 3.5 gives 4. The
// result passes through a 32-bit integer, which limits its range.
double Round(double x) { return double(Double_ToInt32(std::nearbyint(x))); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
// Keeps the sign of x: -1.25 gives -0.25.
double Frac(double x) { return x - std::trunc(x); }
double Sqr(double x) { return x * x; }
double Exp(double x) { return std::exp(x); }
double Ln(double x) { return std::log(x); }
// Change of base by 1 / ln 2. The last bits may differ from std::log2, so swapping the two can
// change results.
double Log2(double x) { return std::log(x) * 1.4426950408889634; }
double Log10(double x) { return std::log10(x); }

void F_sqrt(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  double x = Arg_GetReal(args, 0);
  // Not-a-number fails this test too and takes the error branch.
  if (x >= 0) {
    RValue_SetReal(&result, std::sqrt(x));
  } else {
    Error_Report("Cannot apply sqrt to negative number.", false);
    RValue_SetReal(&result, 0);
  }
}

void F_power(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, std::pow(Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}

void F_logn(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The base comes first: logn(2, 8) is ln 8 / ln 2, about 3.
  double n = Arg_GetReal(args, 0);
  RValue_SetReal(&result, std::log(Arg_GetReal(args, 1)) / std::log(n));
}

// Trigonometry in single precision; the degree forms convert with single-precision factors.
using Float1 = float (*)(float);

float Sin(float x) { return std::sin(x); }
float Cos(float x) { return std::cos(x); }
float Tan(float x) { return std::tan(x); }
float Atan(float x) { return std::atan(x); }
float DSin(float x) { return std::sin(x * kDegToRad); }
float DCos(float x) { return std::cos(x * kDegToRad); }
float DTan(float x) { return std::tan(x * kDegToRad); }
float DAtan(float x) { return std::atan(x) * kRadToDeg; }

template <Float1 fn>
void Trig(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Snapped(fn(Arg_GetFloat(args, 0))));
}

// arcsin and arccos: outside -1..1 a report and 0.
template <bool sine, bool degrees>
void InverseTrig(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0);
  // Not-a-number passes both comparisons, so it gives no report and ends as 0 in Snapped.
  if (x < -1.0f || x > 1.0f) {
    Error_Report(sine ? "Error in function arcsin()." : "Error in function arccos().", false);
    RValue_SetReal(&result, 0);
    return;
  }
  float r = sine ? std::asin(x) : std::acos(x);
  // Scaling comes before the snap, so the threshold applies in degrees: for 0.000001 arcsin gives
  // 0, but darcsin gives about 0.0000573.
  if (degrees) r *= kRadToDeg;
  RValue_SetReal(&result, Snapped(r));
}

template <bool degrees>
void Atan2(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The y value is the first argument: darctan2(1, 0) is about 90.
  float r = std::atan2(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
  if (degrees) r *= kRadToDeg;
  RValue_SetReal(&result, Snapped(r));
}

void F_math_set_epsilon(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  double e = Arg_GetReal(args, 0);
  // Zero is stored as 1e-11, so the tolerance set here is above 0. Negative values, 1 and above,
  // and not-a-number leave the old tolerance in place without a report.
  if (e >= 0 && e < 1) Math_SetEpsilon(e == 0 ? 1e-11 : e);
}

void F_math_get_epsilon(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Math_Epsilon);
}

// The third column is the argument count. It must cover the indexes the function reads, because
// the functions here do not look at argc.
const BuiltinTableEntry kArithmeticBuiltins[] = {
    {"abs", Unary<F_Abs>, 1, 0},
    {"round", Unary<Round>, 1, 0},
    {"floor", Unary<Floor>, 1, 0},
    {"ceil", Unary<Ceil>, 1, 0},
    {"sign", Unary<F_Sign>, 1, 0},
    {"frac", Unary<Frac>, 1, 0},
    {"sqrt", F_sqrt, 1, 0},
    {"sqr", Unary<Sqr>, 1, 0},
    {"exp", Unary<Exp>, 1, 0},
    {"ln", Unary<Ln>, 1, 0},
    {"log2", Unary<Log2>, 1, 0},
    {"log10", Unary<Log10>, 1, 0},
    {"power", F_power, 2, 0},
    {"logn", F_logn, 2, 0},
    {"sin", Trig<Sin>, 1, 0},
    {"cos", Trig<Cos>, 1, 0},
    {"tan", Trig<Tan>, 1, 0},
    {"arcsin", InverseTrig<true, false>, 1, 0},
    {"arccos", InverseTrig<false, false>, 1, 0},
    {"arctan", Trig<Atan>, 1, 0},
    {"arctan2", Atan2<false>, 2, 0},
    {"dsin", Trig<DSin>, 1, 0},
    {"dcos", Trig<DCos>, 1, 0},
    {"dtan", Trig<DTan>, 1, 0},
    {"darcsin", InverseTrig<true, true>, 1, 0},
    {"darccos", InverseTrig<false, true>, 1, 0},
    {"darctan", Trig<DAtan>, 1, 0},
    {"darctan2", Atan2<true>, 2, 0},
    {"math_set_epsilon", F_math_set_epsilon, 1, 0},
    {"math_get_epsilon", F_math_get_epsilon, 0, 0},
};

// Double-precision cosine or sine with the snap of tiny results (not-a-number stays).
inline double SnappedDouble(double r) { return std::fabs(r) < double(kSnap) ? 0.0 : r; }

}  // namespace

double F_Abs(double x) { return std::fabs(x); }
// Compares exactly, without Math_Epsilon. Not-a-number fails both tests and gives 1.
double F_Sign(double x) { return x < 0 ? -1.0 : (x == 0 ? 0.0 : 1.0); }
// Unlike the cos builtin, this stays in double, so the two can differ in the later digits.
double F_Cos(double x) { return SnappedDouble(std::cos(x)); }
double F_Sin(double x) { return SnappedDouble(std::sin(x)); }
// The sine and cosine of a finite float taken together are the ones taken apart (checked over
// every finite float); other arguments are taken apart.
void F_SinCosSingle(double radians, double* sine, double* cosine) {
  const float x = std::isfinite(radians) ? float(radians) : 0.0f;
  // A finite double too large for a float, such as 1e300, becomes infinite when narrowed; its sine
  // and cosine are then not-a-number and both come out as 0.
  if (!std::isfinite(x)) {
    *sine = Snapped(Sin(x));
    *cosine = Snapped(Cos(x));
    return;
  }
  float s, c;
  sincosf(x, &s, &c);
  *sine = Snapped(s);
  *cosine = Snapped(c);
}
double F_DSin(double degrees) { return Snapped(DSin(std::isfinite(degrees) ? float(degrees) : 0.0f)); }
// Infinity is replaced by 0 before the cosine, so it gives 1; without that test Snapped would turn
// the not-a-number into 0.
double F_DCos(double degrees) { return Snapped(DCos(std::isfinite(degrees) ? float(degrees) : 0.0f)); }

void Function_Arithmetic_Register() { Builtin_RegisterTable(kArithmeticBuiltins); }

// The "Math.." family: math, conversions and kind tests, arrays, random numbers, strings.
void Function_Math_Register() {
  Function_Arithmetic_Register();
  Function_Geometry_Register();
  Function_Convert_Register();
  Function_Array_Register();
  Function_Random_Register();
  Function_String_Register();
}
