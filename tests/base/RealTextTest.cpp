/*
 * Holds Real_SixDecimals to the exact text and length that snprintf gives for "%f". Chosen edge
 * cases run first, then random values from five generators that cover different magnitudes, all
 * through one comparing helper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "base/Base_RealText.h"

namespace {

// The text snprintf's "%f" gives, and whether Real_SixDecimals gives the same (and its length).
::testing::AssertionResult SameAsPrintf(double d) {
  // The longest text is that of the largest negative double: a sign, 309 digits, a point, six
  // decimals and the terminator, 318 bytes. The room must not fall below that.
  char expected[kRealSixDecimalsRoom], got[kRealSixDecimalsRoom];
  std::snprintf(expected, sizeof expected, "%f", d);
  const int32_t length = Real_SixDecimals(d, got);
  if (std::strcmp(expected, got) == 0 && size_t(length) == std::strlen(expected)) return ::testing::AssertionSuccess();
  // Hexadecimal form shows a finite value exactly, so a failing input can be typed back in.
  char bits[64];
  std::snprintf(bits, sizeof bits, "%a", d);
  return ::testing::AssertionFailure() << bits << ": \"" << got << "\" (" << length << "), printf \"" << expected
                                       << "\"";
}

}  // namespace

TEST(RealSixDecimals, WritesWhatPrintfWrites) {
  // 0.0078125 lies halfway and goes down to 0.007812, while 0.0234375 goes up to 0.023438. Around
  // 1.8446e13 a value times a million stops fitting in 64 unsigned bits, as 2^64 / 1e6 is about
  // 1.84467e13.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // Signed zeros, values that round to zero with their sign, exact halves of a millionth (ties to
  // even), the ends of the integer path, whole numbers as the editor writes them, no numbers.
  const double cases[] = {0.0,
                          -0.0,
                          1e-7,
                          -1e-7,
                          4e-7,
                          5e-7,
                          -5e-7,
                          1e-6,
                          0.0078125,
                          0.0234375,
                          -0.0078125,
                          1.5,
                          2.5e-6,
                          0.1,
                          40.25,
                          1.0 / 3.0,
                          -2.0 / 3,
                          1280,
                          -32,
                          115,
                          1e6,
                          9e12,
                          1.8446e13,
                          1.8447e13,
                          1.9e13,
                          1e300,
                          -1e300,
                          4.9e-324,
                          inf,
                          -inf,
                          nan,
                          -nan,
                          0.9999995,
                          999999.9999995,
                          2.2250738585072014e-308};
  for (double d : cases) EXPECT_TRUE(SameAsPrintf(d));
  // The fixed seed lets a failure come back on the next run.
  std::mt19937_64 random(1);
  for (int n = 0; n < 20000; ++n) {
    const uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    // Raw bit patterns reach every exponent, including NaNs and denormals. ASSERT stops at the
    // first mismatch and avoids thousands of messages.
    ASSERT_TRUE(SameAsPrintf(any));
    ASSERT_TRUE(SameAsPrintf(double(int64_t(random()) >> (random() % 64))));
    // Multiples of a millionth from -10 to 10, where the six decimals should give back the number
    // itself.
    ASSERT_TRUE(SameAsPrintf(double(int64_t(random() % 20000001) - 10000000) / 1e6));
    // 53 random bits scaled by 2^-120 to 2^19, so results run from far below a millionth to just
    // under 2^72.
    ASSERT_TRUE(SameAsPrintf(std::ldexp(double(random() >> 11), int(random() % 140) - 120)));
    ASSERT_TRUE(SameAsPrintf(-std::ldexp(double(random() >> 40), int(random() % 40) - 36)));
  }
}
