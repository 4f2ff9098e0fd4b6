// Geometry and angle builtins and their single-precision cores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "function/Function_Math.h"
#include "support/BuiltinHarness.h"

namespace {

// Calls the geometry builtins by name through the harness, checks them against worked values, and
// in several places also calls the F_ core directly so that both routes must agree. Results that
// carry rounding go through FloatNear, while snapped values, conversion factors and core matches
// are compared exactly. The test of the combined lengthdir forms compares bit patterns over a
// shared list of edge and generated floats, because ordinary equality can't tell -0 from 0 and
// fails for NaN.
TEST(FunctionGeometry, PointDirectionCoversTheAxesAndDiagonals) {
  struct Case {
    float x1, y1, x2, y2;
    double expected;
  };
  // The y axis points down, so a target at (0, 1) lies at 270 degrees and one at (0, -1) at 90.
  // Two equal points have no direction and give 0.
  const Case cases[] = {{0, 0, 1, 0, 0},   {0, 0, 0, 1, 270}, {0, 0, 0, -1, 90},  {0, 0, -1, 0, 180},  {5, 5, 5, 5, 0},
                        {0, 0, 1, 1, 315}, {0, 0, 1, -1, 45}, {0, 0, -1, 1, 225}, {2, 3, 2, 3.5f, 270}};
  for (const Case& c : cases) {
    BuiltinCall r = callReals("point_direction", {c.x1, c.y1, c.x2, c.y2});
    EXPECT_TRUE(FloatNear(r.Real(), c.expected)) << c.x2 << "," << c.y2;
    EXPECT_EQ(float(r.Real()), F_PointDirection(c.x1, c.y1, c.x2, c.y2));
  }
  // Straight to the right gives negative zero, which compares equal to 0.
  EXPECT_TRUE(std::signbit(F_PointDirection(0, 0, 1, 0)));
}

TEST(FunctionGeometry, LengthdirSnapsOnlyJustBeyondAWholeNumber) {
  BuiltinCall x90 = callReals("lengthdir_x", {10, 90});
  // Ten times the single-precision cosine of 90 degrees is about -4.4e-7. Comparing with 0.0
  // accepts either zero, so the sign needs a check of its own.
  EXPECT_EQ(x90.Real(), 0.0);
  EXPECT_TRUE(std::signbit(x90.Real()));  // the tiny negative cosine is snapped to -0
  // The y part is the negated sine, matching the downward y axis: 90 degrees is up and gives -10,
  // 270 gives 10.
  EXPECT_EQ(callReals("lengthdir_y", {10, 90}).Real(), -10.0);
  EXPECT_EQ(callReals("lengthdir_y", {10, 270}).Real(), 10.0);
  EXPECT_EQ(callReals("lengthdir_x", {10, 180}).Real(), -10.0);
  // 10 cos 60 in single precision is 4.9999995: below a whole number, so it stays.
  EXPECT_EQ(callReals("lengthdir_x", {10, 60}).Real(), double(std::cos(60.0f * 0.01745329238474369f) * 10.0f));
  EXPECT_LT(callReals("lengthdir_x", {10, 60}).Real(), 5.0);
  // Just beyond a whole number, away from zero, snaps; just below does not.
  EXPECT_EQ(F_LengthdirX(3.00004f, 0), 3.0f);
  // 2.99996 is as close to 3 as 3.00004 is, but on the side nearer zero, so distance alone doesn't
  // decide the snap.
  EXPECT_EQ(F_LengthdirX(2.99996f, 0), 2.99996f);
  EXPECT_EQ(F_LengthdirX(-3.00004f, 0), -3.0f);
  EXPECT_EQ(F_LengthdirY(5, 45), float(callReals("lengthdir_y", {5, 45}).Real()));
}

// Copies the representation, so the two zeros differ and a NaN equals another NaN with the same
// bits.
uint32_t FloatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Floats that sit on the edges of the lengthdir arithmetic, then a spread of every exponent.
std::vector<float> EdgeAndSpreadFloats() {
  const float inf = std::numeric_limits<float>::infinity();
  // 8388608 is 2^23, from which a float has no fraction bits, and 2147483648 is 2^31, one past the
  // largest int32_t. The neighbours test both sides of such limits.
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f,
                               -1.0f,
                               0.00005f,
                               -0.00005f,
                               0.0001f,
                               -0.0001f,
                               0.5f,
                               -0.5f,
                               2.99996f,
                               3.00004f,
                               -3.00004f,
                               8388607.5f,
                               8388608.0f,
                               -8388608.0f,
                               16777217.0f,
                               2147483648.0f,
                               -2147483904.0f,
                               1e30f,
                               -1e30f,
                               3.4e38f,
                               inf,
                               -inf,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::denorm_min()};
  // The fixed start value makes the sequence the same on every run, so a failure can be
  // reproduced.
  uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps modulo 2^32. The whole state is then read as a float, so signs,
    // exponents and NaN patterns all vary.
    state = state * 1664525u + 1013904223u;
    float f;
    std::memcpy(&f, &state, sizeof f);
    values.push_back(f);
  }
  return values;
}

// Both unit factors of a direction in one evaluation, and four lengthdir parts at once, answer
// bit for bit what the single forms answer, NaNs and infinities included.
TEST(FunctionGeometry, LengthdirTakenTogetherAnswersWhatItAnswersTakenApart) {
  const std::vector<float> values = EdgeAndSpreadFloats();
  for (const float d : values) {
    float x, y;
    F_LengthdirUnits(d, &x, &y);
    // ASSERT stops at the first mismatch instead of reporting thousands of them.
    ASSERT_EQ(FloatBits(x), FloatBits(F_LengthdirUnitX(d))) << d;
    ASSERT_EQ(FloatBits(y), FloatBits(F_LengthdirUnitY(d))) << d;
  }
  // The last two factors force the extremes: 1e-8 shrinks products towards zero, and 3e38
  // overflows to infinity once a length exceeds about 1.13 in size.
  const float units[] = {1.0f, -1.0f, 0.5f, F_LengthdirUnitX(60), F_LengthdirUnitY(240.25f), 1e-8f, 3e38f};
  for (const float unit : units)
    for (size_t i = 0; i + 4 <= values.size(); i += 4) {
      // The loop bound keeps all four reads inside the vector. With 26 listed and 20000 generated
      // values it makes 5006 groups, and the final two values aren't used here.
      const float lengths[] = {values[i], values[i + 1], values[i + 2], values[i + 3]};
      float parts[4];
      F_LengthdirParts4(unit, lengths, parts);
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(FloatBits(parts[k]), FloatBits(F_LengthdirPart(unit, lengths[k]))) << unit << " x " << lengths[k];
    }
  EXPECT_EQ(F_RadToDeg(0.5), callReals("radtodeg", {0.5}).Real());
}

TEST(FunctionGeometry, DistancesProductsAndAngles) {
  struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
  };
  // The angle_difference rows fix a half-open range from -180 up to but not including 180: 10 -
  // 350 = -340 wraps to 20, while both (180, 0) and (0, 180) give -180.
  const Case cases[] = {
      {"point_distance", {0, 0, 3, 4}, 5},
      {"point_distance", {1, 1, 1, 1}, 0},
      {"point_distance", {-1, -1, 2, 3}, 5},
      {"point_distance_3d", {0, 0, 0, 2, 3, 6}, 7},
      {"point_distance_3d", {1, 2, 3, 1, 2, 3}, 0},
      {"dot_product", {1, 2, 3, 4}, 11},
      {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32},
      {"dot_product_normalised", {2, 0, 5, 0}, 1},
      {"dot_product_normalised", {1, 0, 0, 3}, 0},
      {"dot_product_3d_normalised", {0, 0, 2, 0, 0, -4}, -1},
      {"angle_difference", {10, 350}, 20},
      {"angle_difference", {350, 10}, -20},
      {"angle_difference", {180, 0}, -180},
      {"angle_difference", {0, 180}, -180},
      {"angle_difference", {720, 0}, 0},
      {"angle_difference", {-30, 30}, -60},
  };
  for (const Case& c : cases) {
    BuiltinCall r = callReals(c.name, c.args);
    EXPECT_TRUE(FloatNear(r.Real(), c.expected)) << c.name << " " << r.Describe();
    EXPECT_TRUE(r.Quiet());
  }
  // A zero-length vector has no direction, and the result is NaN instead of a substitute such as
  // 0. NaN equals nothing, hence isnan.
  EXPECT_TRUE(std::isnan(callReals("dot_product_normalised", {0, 0, 1, 0}).Real()));
  EXPECT_TRUE(std::isnan(callReals("dot_product_3d_normalised", {0, 0, 0, 1, 0, 0}).Real()));
  // The double-precision dot product keeps what single precision would lose.
  EXPECT_EQ(callReals("dot_product", {1e8 + 1, 0, 1, 0}).Real(), 1e8 + 1);
}

TEST(FunctionGeometry, DegreeRadianFactorsAreTheWidenedSinglePrecisionOnes) {
  // This is single-precision pi widened to double, not 3.141592653589793, so the comparison must
  // stay exact.
  EXPECT_EQ(callReals("degtorad", {180}).Real(), 3.1415927410125732);
  EXPECT_EQ(F_DegToRad(180), 3.1415927410125732);
  EXPECT_EQ(callReals("radtodeg", {1}).Real(), 57.29577791868205);
  EXPECT_EQ(callReals("radtodeg", {3.1415927410125732}).Real(), 3.1415927410125732 * 57.29577791868205);
}

}  // namespace
