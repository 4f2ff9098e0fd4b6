// Arithmetic, rounding and trigonometry builtins, their typed cores and the comparison tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "function/Function_Math.h"
#include "support/BuiltinHarness.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Case {
  const char* name;
  std::vector<double> args;
  double expected;
};

// Uses only the name and the arguments. Cases written in place with 0 as the expected value carry
// it as a filler, and the test checks the result itself.
BuiltinCall CallWith(const Case& c) { return callReals(c.name, c.args); }

TEST(FunctionArithmetic, DoublePrecisionResults) {
  // round sends halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Values outside the
  // 32-bit range, and NaN, give -2147483648. log2 of 8 lands just below 3, and because the
  // comparison is exact the row must say so.
  const Case cases[] = {
      {"abs", {-3.5}, 3.5},
      {"round", {2.5}, 2},
      {"round", {3.5}, 4},
      {"round", {-2.5}, -2},
      {"round", {-2.6}, -3},
      {"round", {1e10}, -2147483648.0},
      {"round", {kNaN}, -2147483648.0},
      {"round", {2147483647.4}, 2147483647},
      {"floor", {-1.5}, -2},
      {"ceil", {-1.5}, -1},
      {"frac", {-1.75}, -0.75},
      {"frac", {2.25}, 0.25},
      {"sign", {-0.0}, 0},
      {"sign", {-4}, -1},
      {"sign", {kNaN}, 1},
      {"sqrt", {0}, 0},
      {"sqrt", {2.25}, 1.5},
      {"sqr", {-3}, 9},
      {"exp", {0}, 1},
      {"ln", {1}, 0},
      {"ln", {0}, -kInf},
      {"log2", {8}, 2.9999999999999996},
      {"log10", {1000}, 3},
      {"power", {2, 10}, 1024},
      {"logn", {2, 8}, 3},
  };
  for (const Case& c : cases) {
    BuiltinCall r = CallWith(c);
    EXPECT_EQ(r.Kind(), KIND_REAL) << c.name;
    EXPECT_EQ(r.Real(), c.expected) << c.name << "(" << c.args[0] << "): " << r.Describe();
    EXPECT_TRUE(r.Quiet()) << c.name;
  }
  // NaN is not equal to itself, so this result cannot be a row in the table above.
  EXPECT_TRUE(std::isnan(CallWith({"power", {-8, 1.0 / 3}, 0}).Real()));
}

TEST(FunctionArithmetic, SingleAndDegreeTrigonometrySnapsTinyResults) {
  const double pi = 3.14159265358979323846;
  // arctan2 takes y before x: 1, -1 lies in the second quadrant and gives three quarters of pi.
  // The sine of NaN is 0 here, not NaN.
  const Case cases[] = {
      {"sin", {pi}, 0},        {"cos", {0}, 1},      {"sin", {pi / 6}, 0.5},     {"tan", {pi / 4}, 1},
      {"arcsin", {1}, pi / 2}, {"arccos", {1}, 0},   {"arctan", {1}, pi / 4},    {"arctan2", {1, -1}, 3 * pi / 4},
      {"dsin", {30}, 0.5},     {"dcos", {90}, 0},    {"dtan", {45}, 1},          {"darcsin", {1}, 90},
      {"darccos", {0}, 90},    {"darctan", {1}, 45}, {"darctan2", {-1, 0}, -90}, {"dsin", {180}, 0},
      {"sin", {kNaN}, 0},
  };
  for (const Case& c : cases) {
    BuiltinCall r = CallWith(c);
    EXPECT_TRUE(FloatNear(r.Real(), c.expected)) << c.name << "(" << c.args[0] << ")";
    EXPECT_TRUE(r.Quiet()) << c.name;
  }
  // The result is single precision widened, not the double-precision function.
  EXPECT_EQ(CallWith({"dsin", {30}, 0}).Real(), double(std::sin(30.0f * 0.01745329238474369f)));
  EXPECT_EQ(CallWith({"sin", {1}, 0}).Real(), double(std::sin(1.0f)));
  EXPECT_EQ(CallWith({"sin", {pi}, 0}).Real(), 0.0);  // -8.7e-8 in single precision, snapped
}

TEST(FunctionArithmetic, DomainErrorsReportAndGiveZero) {
  struct Error {
    Case c;
    const char* text;
  };
  // The degree versions report under the names of the radian ones, so darcsin is expected to
  // mention arcsin.
  const Error errors[] = {
      {{"sqrt", {-1}, 0}, "Cannot apply sqrt to negative number."},
      {{"arcsin", {1.0000001}, 0}, "Error in function arcsin()."},
      {{"arccos", {-2}, 0}, "Error in function arccos()."},
      {{"darcsin", {1.5}, 0}, "Error in function arcsin()."},
      {{"darccos", {-1.5}, 0}, "Error in function arccos()."},
  };
  for (const Error& e : errors) {
    BuiltinCall r = CallWith(e.c);
    EXPECT_EQ(r.Kind(), KIND_REAL) << e.c.name;
    EXPECT_EQ(r.Real(), 0.0) << e.c.name;
    // Must hold before reports[0] is read below.
    ASSERT_EQ(r.reports.size(), 1u) << e.c.name;
    EXPECT_TRUE(r.Reported(e.text)) << r.Describe();
    EXPECT_EQ(r.reports[0].find("FATAL"), std::string::npos) << "reported as not fatal";
  }
}

TEST(FunctionArithmetic, EpsilonIsSetOnlyWithinZeroToOne) {
  EXPECT_EQ(call("math_get_epsilon").Real(), 1e-10);
  // Zero is accepted but stored as the smallest tolerance, 1e-11. Every rejected value in the loop
  // must leave exactly that behind.
  call("math_set_epsilon", {0});
  EXPECT_EQ(call("math_get_epsilon").Real(), 1e-11);
  for (double ignored : {1.0, -0.1, kNaN, 5.0}) {
    call("math_set_epsilon", {ignored});
    EXPECT_EQ(Math_Epsilon, 1e-11) << ignored;
  }
  call("math_set_epsilon", {0.25});
  EXPECT_EQ(call("math_get_epsilon").Real(), 0.25);
  // The tolerance is shared by the whole program, so the starting value is put back for later
  // tests.
  call("math_set_epsilon", {1e-10});
}

// sin and cos in one evaluation answer what the builtins answer, bit for bit: tiny results
// snapped, non-finite and out-of-range arguments, and a spread of magnitudes.
TEST(FunctionArithmetic, SineAndCosineTogetherAnswerWhatTheBuiltinsAnswer) {
  // Of the finite values, -3e38 still fits in single precision, while 1e39 and -1e300 do not.
  std::vector<double> args = {0,    -0.0,  1,    -1,     M_PI, M_PI / 2, -M_PI, 1e-30,
                              1e10, -3e38, 1e39, -1e300, kInf, -kInf,    kNaN};
  for (double x = -1000; x < 1000; x += 0.37) args.push_back(x);
  // Comparing bit patterns tells -0.0 from 0.0 and lets a NaN match an identical NaN, and == does
  // neither. memcpy reads the bits without breaking the aliasing rules.
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const double x : args) {
    double sine, cosine;
    F_SinCosSingle(x, &sine, &cosine);
    EXPECT_EQ(bits(sine), bits(callReals("sin", {x}).Real())) << x;
    EXPECT_EQ(bits(cosine), bits(callReals("cos", {x}).Real())) << x;
  }
}

TEST(FunctionArithmetic, TypedCores) {
  EXPECT_EQ(F_Abs(-2.5), 2.5);
  EXPECT_EQ(F_Sign(-0.0), 0.0);
  EXPECT_EQ(F_Sign(kNaN), 1.0);
  EXPECT_EQ(F_Sign(-7), -1.0);
  // Double precision, unlike the cos builtin, with the same snap of tiny results.
  EXPECT_EQ(F_Cos(1.0), std::cos(1.0));
  // In double precision this cosine is about 6e-17 and the sine below about 1e-16. Both must come
  // out as exactly 0.
  EXPECT_EQ(F_Cos(3.14159265358979323846 / 2), 0.0);
  EXPECT_EQ(F_Sin(3.14159265358979323846), 0.0);
  // The typed core passes NaN through, unlike the sin builtin, which turns it into 0.
  EXPECT_TRUE(std::isnan(F_Cos(kNaN)));
}

}  // namespace
