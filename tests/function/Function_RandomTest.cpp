// Random-number and selection builtins: exact generator consumption after a fixed seed, ranges,
// and the value-returning selections with their reference counts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "function/Function_Math.h"
#include "support/BuiltinHarness.h"
#include "support/Support_Random.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The raw words the generator gives after a seed, for predicting each builtin's result.
struct Words {
  explicit Words(int32_t seed) { Random_SetSeed(seed); }
  double Unit() { return double(Random_Next()) / 4294967296.0; }
  uint64_t Bits63() {
    uint64_t low = Random_Next();
    return (uint64_t(Random_Next() & 0x7FFFFFFF) << 32) | low;
  }
};

TEST(FunctionRandom, MixedSequenceConsumesTheDocumentedSteps) {
  std::vector<double> expected;
  {
    Words w(1234);
    expected.push_back(w.Unit() * 10);               // random(10): one step
    expected.push_back(double(w.Bits63() % 7));      // irandom(6): two steps
    expected.push_back(1 + w.Unit() * 4);            // random_range(5, 1): one step
    expected.push_back(double(1 + w.Bits63() % 5));  // irandom_range(5, 1): two steps
    expected.push_back(double(Random_Next() % 3));   // choose(a, b, c): one step (index)
    expected.push_back(-double(w.Bits63() % 4));     // irandom(-3): two steps
    expected.push_back(w.Unit());                    // random(1) after the rest
  }
  call("random_set_seed", {1234});
  std::vector<double> got;
  got.push_back(call("random", {10}).Real());
  got.push_back(call("irandom", {6}).Real());
  got.push_back(call("random_range", {5, 1}).Real());
  got.push_back(call("irandom_range", {5, 1}).Real());
  got.push_back(call("choose", {0, 1, 2}).Real());
  got.push_back(call("irandom", {-3}).Real());
  got.push_back(call("random", {1}).Real());
  EXPECT_EQ(got, expected);

  // Builtins that draw nothing leave the sequence where it was.
  call("random_set_seed", {99});
  call("choose");
  call("min", {1, 2});
  call("median", {3, 1, 2});
  call("random_get_seed");
  double next = call("random", {1}).Real();
  Words w(99);
  EXPECT_EQ(next, w.Unit());
}

TEST(FunctionRandom, RangesAndTruncatedArguments) {
  call("random_set_seed", {7});
  for (int i = 0; i < 200; ++i) {
    double r = call("random", {-5}).Real();
    EXPECT_TRUE(r <= 0 && r > -5) << r;
    double n = call("irandom", {-3}).Real();
    EXPECT_TRUE(n >= -3 && n <= 0 && n == std::floor(n)) << n;
    double t = call("irandom", {2.9}).Real();  // the getter truncates to 2
    EXPECT_TRUE(t >= 0 && t <= 2 && t == std::floor(t)) << t;
    double g = call("irandom_range", {5, 1}).Real();
    EXPECT_TRUE(g >= 1 && g <= 5) << g;
  }
  EXPECT_EQ(call("random", {0}).Real(), 0.0);
  EXPECT_EQ(call("irandom", {0}).Real(), 0.0);
  EXPECT_EQ(call("irandom_range", {4, 4}).Real(), 4.0);
}

TEST(FunctionRandom, SeedsAndRandomize) {
  BuiltinCall set = call("random_set_seed", {-1});  // read as unsigned 32 bits
  EXPECT_EQ(set.Real(), 0.0);
  EXPECT_EQ(call("random_get_seed").Real(), 4294967295.0);
  double seed = call("randomize").Real();
  EXPECT_GE(seed, 0.0);
  EXPECT_LE(seed, 4294967295.0);
  EXPECT_EQ(call("random_get_seed").Real(), seed);
  EXPECT_EQ(call("random_use_old_version", {1}).Real(), 0.0);
  call("random_use_old_version", {0});
}

TEST(FunctionRandom, TypedCoresMatchTheBuiltins) {
  Random_SetSeed(5);
  double a = F_Random(3), b = F_RandomRange(2, -2);
  int32_t c = F_IRandom(9), d = F_IRandomRange(-4, 4);
  call("random_set_seed", {5});
  EXPECT_EQ(call("random", {3}).Real(), a);
  EXPECT_EQ(call("random_range", {2, -2}).Real(), b);
  EXPECT_EQ(call("irandom", {9}).Real(), c);
  EXPECT_EQ(call("irandom_range", {-4, 4}).Real(), d);

  // The 32-bit cores form the modulus in 32 bits: n + 1 of INT32_MAX wraps to -2^31, |m| = 2^31.
  Random_SetSeed(11);
  int32_t wide = F_IRandom(INT32_MAX);
  Words w(11);
  EXPECT_EQ(wide, int32_t(w.Bits63() % (uint64_t(1) << 31)));
  Random_SetSeed(3);
  const int64_t drawn = Random_Int64(-10);  // before the words below reseed
  EXPECT_EQ(drawn, -int64_t(Words(3).Bits63() % 10));
}

TEST(FunctionRandom, ChooseMinMaxReturnTheArgumentsThemselves) {
  BuiltinCall none = call("choose");
  EXPECT_EQ(none.Kind(), KIND_REAL);
  EXPECT_EQ(none.Real(), 0.0);
  EXPECT_EQ(call("choose", {"only"}).Text(), "only");

  struct Case {
    const char* name;
    std::vector<BuiltinArg> args;
    const char* text;  // expected string result, or null for a real
    double real;
  };
  const Case cases[] = {
      {"min", {3, "2"}, "2", 0},
      {"max", {3, "2"}, nullptr, 3},
      {"min", {"a", "b"}, "b", 0},
      {"max", {"a", "b"}, "a", 0},
      {"min", {}, nullptr, 0},
      {"max", {}, nullptr, 0},
      {"min", {5, kNaN, 1}, nullptr, 1},
      {"max", {kNaN, 5}, nullptr, kNaN},
      {"min3", {4, 2, 9}, nullptr, 2},
      {"max3", {4, 2, 9}, nullptr, 9},
      {"mean", {}, nullptr, 0},
      {"mean", {1, 2, 6}, nullptr, 3},
      {"median", {1, 2, 3, 4}, nullptr, 3},
      {"median", {5}, nullptr, 5},
      {"median", {}, nullptr, 0},
      {"median", {9, -1, 4}, nullptr, 4},
      {"clamp", {5, 10, 1}, nullptr, 1},
      {"clamp", {5, 1, 10}, nullptr, 5},
      {"clamp", {kNaN, 1, 10}, nullptr, 10},
      {"clamp", {-3, 1, 10}, nullptr, 1},
      {"lerp", {2, 4, 0.5}, nullptr, 3},
      {"lerp", {2, 4, 2}, nullptr, 6},
  };
  for (const Case& c : cases) {
    std::vector<RValue*> pointers;
    for (const BuiltinArg& a : c.args) pointers.push_back(a.Value());
    BuiltinCall r = call(c.name, pointers);
    if (c.text) {
      EXPECT_EQ(r.Text(), c.text) << c.name;
    } else if (std::isnan(c.real)) {
      EXPECT_TRUE(std::isnan(r.Real())) << c.name;
    } else {
      EXPECT_EQ(r.Kind(), KIND_REAL) << c.name;
      EXPECT_EQ(r.Real(), c.real) << c.name << " " << r.Describe();
    }
  }
  // Equal numbers keep the first argument.
  RValue first = MakeBool(1), second = MakeReal(1);
  EXPECT_EQ(call("min", {&first, &second}).Kind(), KIND_BOOL);
  EXPECT_EQ(call("max", {&first, &second}).Kind(), KIND_BOOL);
}

TEST(FunctionRandom, SelectionsKeepReferenceCountsExact) {
  RValue s3 = UndefinedValue(), s1 = UndefinedValue(), s2 = UndefinedValue();
  RValue_AssignString(&s3, "3");
  RValue_AssignString(&s1, "1");
  RValue_AssignString(&s2, "2");
  {
    BuiltinCall r = call("min", {&s3, &s1, &s2});
    EXPECT_EQ(r.Text(), "1");
    EXPECT_EQ(s1.str->refCount, 2);  // exactly one reference added
    EXPECT_EQ(s3.str->refCount, 1);  // the copy replaced during the scan keeps none
    EXPECT_EQ(s2.str->refCount, 1);
  }
  EXPECT_EQ(s1.str->refCount, 1);

  // F_Choose releases what its result held; F_Min and F_Max start from real 0.
  RValue held = UndefinedValue();
  RValue_AssignString(&held, "old");
  StringRecord* old = held.str;
  old->refCount++;  // keep the record alive to look at it
  RValue* values[] = {&s2};
  F_Choose(&held, 1, values);
  EXPECT_EQ(old->refCount, 1);
  StringRecord_Unref(old);
  EXPECT_EQ(std::string(held.str->text), "2");
  RValue_Release(&held);

  RValue* three[] = {&s3, &s1, &s2};
  RValue out = UndefinedValue();
  F_Max(&out, 3, three);
  EXPECT_EQ(std::string(out.str->text), "3");
  EXPECT_EQ(s3.str->refCount, 2);
  RValue_Release(&out);
  F_Min(&out, 0, three);
  EXPECT_EQ(out.Kind(), KIND_REAL);
  EXPECT_EQ(out.val, 0.0);
  F_Min(&out, 3, three);
  EXPECT_EQ(s1.str->refCount, 2);
  EXPECT_EQ(s2.str->refCount, 1);
  RValue_Release(&out);

  RValue_Release(&s3);
  RValue_Release(&s1);
  RValue_Release(&s2);
}

TEST(FunctionRandom, ChooseDrawsUniformIndices) {
  call("random_set_seed", {2024});
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 300; ++i) {
    double v = call("choose", {0, 1, 2}).Real();
    ASSERT_TRUE(v == 0 || v == 1 || v == 2);
    seen[int(v)]++;
  }
  for (int n : seen) EXPECT_GT(n, 60);
}

}  // namespace
