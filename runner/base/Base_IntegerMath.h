// Integer arithmetic of script values without the traps and undefined behaviour of plain C++:
// sums and products wrap to the low bits, and the quotient and remainder of the lowest value by -1
// are the wrapped quotient and 0 (the hardware division would trap).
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
