// The math family: numbers, geometry, random numbers and selection, strings, conversions and
// arrays. The typed cores below are what the compiled game code calls directly, without the
// builtin frame; each does exactly what its builtin does.
#pragma once
#include <cmath>
#include <cstdint>
#include <emmintrin.h>

#include "base/RValue.h"  // Math_Epsilon, the comparison tolerance

struct RValue;

// ---- Random numbers and selection ----
double F_Random(double x);
double F_RandomRange(double a, double b);
int32_t F_IRandom(int32_t n);
int32_t F_IRandomRange(int32_t a, int32_t b);
// The result value is released, then set to a copy of one of the count (at least 1) values.
RValue* F_Choose(RValue* result, int32_t count, RValue** values);
// The result is first set to real 0 without a release: pass a value that holds no string or array.
RValue* F_Min(RValue* result, int32_t count, RValue** values);
RValue* F_Max(RValue* result, int32_t count, RValue** values);
// X mod |n| with the sign of n, X a 63-bit draw (n must not be 0).
int64_t Random_Int64(int64_t n);

// ---- Geometry and angles (single precision) ----
float F_PointDirection(float x1, float y1, float x2, float y2);
float F_LengthdirX(float length, float direction);
float F_LengthdirY(float length, float direction);
// lengthdir_x and lengthdir_y in two steps, for many lengths along one direction: the direction's
// unit factor (the float cosine of the direction, the float sine of its negation), then the factor
// times a length, snapped to the whole number within 0.0001 of it. F_LengthdirX(l, d) is
// F_LengthdirPart(F_LengthdirUnitX(d), l) (and Y likewise): the builtins compute through these.
float F_LengthdirUnitX(float direction);
float F_LengthdirUnitY(float direction);
// Both unit factors of a direction in one evaluation, with the answers of the two above.
void F_LengthdirUnits(float direction, float* x, float* y);
inline float F_LengthdirPart(float unit, float length) {
  const float v = unit * length;
  // std::trunc(v): below 2^23 through a whole number (its sign kept for -0), above it v is whole.
  const float whole = std::fabs(v) < 8388608.0f ? std::copysign(float(static_cast<int32_t>(v)), v) : v;
  return std::fabs(v - whole) < 0.0001f ? whole : v;
}
// F_LengthdirPart(unit, lengths[i]) for four lengths at once, with the same answers.
inline void F_LengthdirParts4(float unit, const float (&lengths)[4], float (&parts)[4]) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 v = _mm_mul_ps(_mm_set1_ps(unit), _mm_loadu_ps(lengths));
  const __m128 below = _mm_cmplt_ps(_mm_andnot_ps(sign, v), _mm_set1_ps(8388608.0f));
  const __m128 truncated = _mm_or_ps(_mm_andnot_ps(sign, _mm_cvtepi32_ps(_mm_cvttps_epi32(v))), _mm_and_ps(sign, v));
  const __m128 whole = _mm_or_ps(_mm_and_ps(below, truncated), _mm_andnot_ps(below, v));
  const __m128 near = _mm_cmplt_ps(_mm_andnot_ps(sign, _mm_sub_ps(v, whole)), _mm_set1_ps(0.0001f));
  _mm_storeu_ps(parts, _mm_or_ps(_mm_and_ps(near, whole), _mm_andnot_ps(near, v)));
}
double F_DegToRad(double x);
double F_RadToDeg(double x);

// ---- Arithmetic ----
double F_Abs(double x);
double F_Sign(double x);
double F_Cos(double x);  // double precision, tiny results snapped to 0
double F_Sin(double x);
// dsin and dcos of a real number of degrees: single precision, a non-finite argument reads as 0,
// tiny results and not-a-number give 0.
double F_DSin(double degrees);
double F_DCos(double degrees);
// sin and cos of a real number of radians in one evaluation, as the builtins answer them: single
// precision, a non-finite argument reads as 0, tiny results and not-a-number give 0.
void F_SinCosSingle(double radians, double* sine, double* cosine);

// ---- Strings ----
double F_StringByteAt(const char* text, int32_t index);

// ---- Conversions ----
// A new memory-manager block holding the value's printed form, as the string builtin prints it.
char* Value_ToNewText(RValue* value);

// The parts of the family, registered in this order by Function_Math_Register.
void Function_Arithmetic_Register();
void Function_Geometry_Register();
void Function_Convert_Register();
void Function_Array_Register();
void Function_Random_Register();
void Function_String_Register();
