// How the built-in variable setters narrow a value after converting it with RValue_ToReal.
#pragma once
#include <cmath>
#include <cstdint>

#include "base/Base_Truncate.h"
#include "base/RValue.h"

// The double narrowed to a 32-bit float.
inline float FloatStore(RValue* v) { return static_cast<float>(RValue_ToReal(v)); }
// Rounded to the nearest integer in the current rounding mode (ties to even), from the double;
// 0x80000000 when it does not fit.
inline int32_t NearestOf(double d) { return Double_ToInt32(std::nearbyint(d)); }
inline int32_t Nearest(RValue* v) { return NearestOf(RValue_ToReal(v)); }
// Narrowed to a 32-bit float first, then rounded as Nearest.
inline int32_t FloatNearest(RValue* v) { return NearestOf(static_cast<double>(static_cast<float>(RValue_ToReal(v)))); }
// Converted toward zero.
inline int32_t Truncated(RValue* v) { return Double_ToInt32(RValue_ToReal(v)); }
