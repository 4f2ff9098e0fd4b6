// Range-checked conversions of doubles to integers with the results of the x86 conversion
// instructions: NaN, infinities and values outside the target range give the "integer indefinite"
// value (the lowest value of the type) instead of undefined behaviour.
#pragma once
#include <emmintrin.h>

#include <cstdint>

// Truncates toward zero to int32; 0x80000000 for NaN and out-of-range values (the instruction's own
// answer, without a test).
inline int32_t Double_ToInt32(double d) { return _mm_cvttsd_si32(_mm_set_sd(d)); }

// Truncates toward zero to int64; 0x8000000000000000 for NaN and out-of-range values.
inline int64_t Double_ToInt64(double d) { return _mm_cvttsd_si64(_mm_set_sd(d)); }
