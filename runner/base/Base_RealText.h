// Reals as text with six decimals, the way the C library's "%f" writes them.
#pragma once
#include <cstddef>
#include <cstdint>

// Room enough for any real with six decimals ("%f" of the largest double is 316 characters).
constexpr size_t kRealSixDecimalsRoom = 330;

// Writes `value` with six decimals into `text` (at least kRealSixDecimalsRoom bytes), zero-terminated,
// byte for byte what snprintf's "%f" gives under the default rounding; answers the length.
int32_t Real_SixDecimals(double value, char* text);
