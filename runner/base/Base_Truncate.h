// Range-checked conversions of doubles to integers with the results of the x86 conversion
// instructions: NaN, infinities and values outside the target range give the "integer indefinite"
// value (the lowest value of the type) instead of undefined behaviour.
#pragma once
#include <cstdint>

// Truncates toward zero to int32; 0x80000000 for NaN and out-of-range values.
inline int32_t Double_ToInt32(double d) {
  if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
  return INT32_MIN;
}

// Truncates toward zero to int64; 0x8000000000000000 for NaN and out-of-range values.
inline int64_t Double_ToInt64(double d) {
  if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
  return INT64_MIN;
}
