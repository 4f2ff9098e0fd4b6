// Integer arithmetic of script values without the traps and undefined behaviour of plain C++:
// sums and products wrap to the low bits, and the quotient and remainder of the lowest value by -1
// are the wrapped quotient and 0 (the hardware division would trap). Offsets and sizes of regions
// use the clamped forms at the end.
#pragma once
#include <cstdint>

inline int32_t Int32_Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t Int32_Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t Int32_Mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int64_t Int64_Add(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
inline int64_t Int64_Sub(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
inline int64_t Int64_Mul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }

// Quotient truncated toward zero; the divisor must not be 0.
inline int32_t Int32_Div(int32_t a, int32_t b) { return b == -1 ? Int32_Sub(0, a) : a / b; }
inline int64_t Int64_Div(int64_t a, int64_t b) { return b == -1 ? Int64_Sub(0, a) : a / b; }

// Sums and products of offsets, sizes and counts that are compared with a bound afterwards (a
// script may give 2^63 - 1 as an offset): held at the type's lowest or highest value where the
// exact result lies outside its range, so that an end beyond the range stays beyond every bound.
inline int64_t Int64_AddClamped(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}
inline int64_t Int64_MulClamped(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}
inline int32_t Int32_AddClamped(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

// Whether `count` items from `offset` on lie within the first `size` (offset and count not
// negative, offset + count at most size), decided without computing a sum that could overflow.
inline bool Int64_RegionFits(int64_t offset, int64_t count, int64_t size) {
  return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
}
