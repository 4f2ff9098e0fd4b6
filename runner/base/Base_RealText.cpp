// Reals with six decimals: an exact integer path for the common magnitudes, the C library beyond.
#include "base/Base_RealText.h"

#include <cstdio>
#include <cstring>

namespace {

// Writes the decimal digits of n backwards, ending just before `end`; answers the first digit.
char* DigitsBefore(char* end, uint64_t n) {
  do {
    *--end = char('0' + n % 10);
    n /= 10;
  } while (n);
  return end;
}

}  // namespace

int32_t Real_SixDecimals(double value, char* text) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int32_t biased = int32_t((bits >> 52) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  // The value in millionths, rounded to nearest with ties to even, as the C library rounds the
  // exact binary value; false where it does not fit 64 bits (or the value is no finite number).
  uint64_t millionths = 0;
  bool exact = true;
  if (biased == 0x7ff) {
    exact = false;
  } else if (biased != 0 || mantissa != 0) {
    if (biased != 0) mantissa |= uint64_t(1) << 52;
    const int32_t exponent = (biased != 0 ? biased : 1) - 1075;  // value = mantissa x 2^exponent
    if (exponent >= 0) {
      // A whole number: its millionths fit when it is below 2^64 / 10^6.
      if (exponent > 11 || (mantissa << exponent) > UINT64_MAX / 1000000)
        exact = false;
      else
        millionths = (mantissa << exponent) * 1000000;
    } else if (exponent > -128) {
      const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 1000000u;
      const int32_t shift = -exponent;
      unsigned __int128 q = scaled >> shift;
      const unsigned __int128 rest = scaled - (q << shift), half = static_cast<unsigned __int128>(1) << (shift - 1);
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
      if ((q >> 64) != 0)
        exact = false;
      else
        millionths = uint64_t(q);
    }
    // Smaller still: below half a millionth, which rounds to 0.
  }
  if (!exact) return int32_t(std::snprintf(text, kRealSixDecimalsRoom, "%f", value));
  char digits[32];
  char* end = digits + sizeof digits;
  char* p = DigitsBefore(end, millionths % 1000000);
  while (p > end - 6) *--p = '0';
  *--p = '.';
  p = DigitsBefore(p, millionths / 1000000);
  if (negative) *--p = '-';
  const int32_t length = int32_t(end - p);
  std::memcpy(text, p, size_t(length));
  text[length] = 0;
  return length;
}
