// The interpreter running assembled programs: loops over locals, the operator and comparison
// tables, conversions, duplication and exchange, and the faults of arithmetic on the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VM_TestGame.h"
#include "base/RValue.h"

namespace {

using vmtest::TestGame;
using vmtest::TextOf;

// The locals hold variable values: pop.v.i stores a pushed integer as one, and the later
// instructions name their type as v. The body runs for i = 1 to 10. At i = 11 the comparison is
// false, bf leaves the loop and ret.v hands back the sum, 55.
TEST(Interpreter, LoopOverLocalsSumsAndReturnsTheTotal) {
  TestGame game;
  game.Entry("sum_to_ten", R"(
      pushi 0
      pop.v.i local.sum
      pushi 1
      pop.v.i local.i
    loop:
      push.v local.i
      pushi 10
      set.i.v le
      bf done
      push.v local.sum
      push.v local.i
      add.v.v
      pop.v.v local.sum
      push.v local.i
      pushi 1
      add.i.v
      pop.v.v local.i
      b loop
    done:
      push.v local.sum
      ret.v
  )");
  // Load can answer false without a report, so the failure text checks for one before it indexes
  // the list.
  ASSERT_TRUE(game.Load()) << (game.Reports().empty() ? "" : game.Reports()[0]);
  EXPECT_EQ(game.Real("sum_to_ten"), 55.0);
  EXPECT_TRUE(game.Messages().empty());
}

// One program that leaves a value, and what it leaves or reports.
struct Case {
  // Only a label for failure output; the entry itself is named by the row's position, case_0,
  // case_1 and so on.
  const char* what;
  const char* code;
  // Compared only when both text and message are null; in the other rows the 0 is a filler.
  double real;          // NaN: not a number result
  const char* text;     // the expected text of a string result, or null
  // Takes precedence over the other two expectations: when it is set, the value the program left
  // is not looked at.
  const char* message;  // the expected runtime error, or null
};

// Assembles all rows into one game, loads it once and then runs the entries in table order. A row
// that does not assemble or load therefore stops the whole table, not just itself. The helper
// returns void because the ASSERT macros leave the function with a plain return.
void RunCases(const std::vector<Case>& cases) {
  TestGame game;
  for (size_t i = 0; i < cases.size(); ++i) game.Entry("case_" + std::to_string(i), cases[i].code);
  ASSERT_TRUE(game.Load()) << (game.Reports().empty() ? "" : game.Reports()[0]);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The capture gathers messages over the life of the game, so without this an expected error of
    // one row would count against the next.
    game.ClearErrors();
    RValue v = game.Run("case_" + std::to_string(i));
    if (c.message) {
      // Must be an ASSERT: the next line indexes the first message, which does not exist when the
      // list is empty.
      ASSERT_FALSE(game.Messages().empty()) << c.what;
      EXPECT_EQ(game.Messages()[0], c.message) << c.what;
    } else {
      // Messages()[0] is evaluated only when the expectation fails, and then there is at least one
      // message.
      EXPECT_TRUE(game.Messages().empty()) << c.what << ": " << game.Messages()[0];
      if (c.text) {
        EXPECT_EQ(TextOf(v), c.text) << c.what;
      } else {
        // The kind decides which member holds the number. 7 / 2 as integers leaves an int 3 in
        // v32, and reading val instead would reinterpret its bits. Longs are compared after
        // conversion to double, so a very large one is checked only to double precision: near 3e18
        // neighbouring doubles are 512 apart.
        const uint32_t kind = v.Kind();
        const double d = kind == KIND_INT32 ? double(v.v32) : kind == KIND_INT64 ? double(v.v64) : v.val;
        // NaN is unequal to itself, so EXPECT_EQ could not confirm an expected NaN.
        if (std::isnan(c.real))
          EXPECT_TRUE(std::isnan(d)) << c.what;
        else
          EXPECT_EQ(d, c.real) << c.what;
      }
    }
    // The value Run answers belongs to the caller, and a row may have left a string in it.
    RValue_Free(&v);
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// The first type suffix is that of the top item, the right operand, and the second that of the
// item below it. "int + long" pushes the int first and so needs add.l.i. In the messages about
// variable operands, :1: appears where the variable is on the right, as in 6 / t.
TEST(Interpreter, OperatorsFollowTheirTypedRules) {
  // rem is the quotient of truncated operands: 7.9 and 2.5 become 7 and 2, giving 3, while 0.5
  // becomes 0 and divides by zero. mod keeps the fraction and the sign of the left operand. A
  // shift by 33 uses 33 - 32 = 1, so 1 becomes 2. not is logical for a bool and bitwise for an
  // int, where 0 becomes -1.
  RunCases({
      {"text + text", "push.s \"ab\"\npush.s \"c\"\nadd.s.s", 0, "abc", nullptr},
      {"text + number in mode 0", "push.s \"ab\"\npush.d 1\nadd.d.s", 0, nullptr, "DoAdd :: Execution Error"},
      {"int + long is long", "push.i 2\npush.l 5000000000\nadd.l.i", 5000000002.0, nullptr, nullptr},
      {"7 / 2 as integers", "push.i 7\npush.i 2\ndiv.i.i", 3, nullptr, nullptr},
      {"1 / 0 as integers", "push.i 1\npush.i 0\ndiv.i.i", 0, nullptr, "DoDiv :: Divide by zero"},
      {"1 / 0 as doubles", "push.d 1\npush.d 0\ndiv.d.d", kInf, nullptr, nullptr},
      {"3 * \"ab\"", "push.i 3\npush.s \"ab\"\nmul.s.i", 0, "ababab", nullptr},
      {"0 * \"ab\"", "push.i 0\npush.s \"ab\"\nmul.s.i", 0, "", nullptr},
      {"not of bool 1", "push.b 1\nnot.b", 0, nullptr, nullptr},
      {"not of int 0", "push.i 0\nnot.i", -1, nullptr, nullptr},
      {"7.9 rem 2.5", "push.d 7.9\npush.d 2.5\nrem.d.d", 3, nullptr, nullptr},
      {"rem by 0.5", "push.d 7\npush.d 0.5\nrem.d.d", 0, nullptr, "DoRem :: Divide by zero"},
      {"-7 mod 3", "push.i -7\npush.i 3\nmod.i.i", -1, nullptr, nullptr},
      {"5.5 mod 2", "push.d 5.5\npush.d 2\nmod.d.d", 1.5, nullptr, nullptr},
      {"neg of a long", "push.l -9\nneg.l", 9, nullptr, nullptr},
      {"shl of ints uses 5 bits", "push.i 1\npush.i 33\nshl.i.i", 2, nullptr, nullptr},
      {"shr keeps the sign", "push.i -8\npush.i 1\nshr.i.i", -4, nullptr, nullptr},
      {"and of bools", "push.b 1\npush.b 1\nand.b.b", 1, nullptr, nullptr},
      {"xor of doubles", "push.d 6\npush.d 3\nxor.d.d", 5, nullptr, nullptr},
      {"sub of text", "push.s \"a\"\npush.s \"b\"\nsub.s.s", 0, nullptr,
       "DoSub :: Execution Engine - Cannot operate on string type"},
      {"div by a text variable", "push.s \"a\"\npop.v.s local.t\npush.d 6\npush.v local.t\ndiv.v.d", 0, nullptr,
       "DoDiv :1: Execution Engine - Cannot operate on string type"},
      {"rem by a text variable", "push.s \"a\"\npop.v.s local.t\npush.d 6\npush.v local.t\nrem.v.d", 0, nullptr,
       "DoRem :1: Execution Engine - Cannot operate on string type"},
      {"mod by a text variable", "push.s \"a\"\npop.v.s local.t\npush.d 6\npush.v local.t\nmod.v.d", 0, nullptr,
       "DoMod :1: Execution Engine - Cannot operate on string type"},
      {"a text variable divided", "push.s \"a\"\npop.v.s local.t\npush.v local.t\npush.d 6\ndiv.d.v", 0, nullptr,
       "DoDiv :: Execution Engine - Cannot operate on string type"},
      {"undefined variable operand", "push.v unset.#100000\npush.d 1\nadd.d.v", 0, nullptr,
       "DoAdd :2: Malformed variable"},
      {"array on the right of add", "push.d 5\npushi 0\npop.v.d local.a[]\npush.d 1\npush.v local.a\nadd.v.d", 0,
       nullptr, "DoAdd :1: illegal array use"},
      {"array converted to a double", "push.d 5\npushi 0\npop.v.d local.a[]\npush.v local.a\nconv.v.d", 0, nullptr,
       "DoConv :1: illegal array use"},
  });
}

// The smallest integer divided by -1 has no representable quotient, and C++ leaves both / and %
// undefined for that pair, so the interpreter needs its own answer: the quotient wraps to the same
// number and the remainder is 0. Likewise a C++ cast of NaN or 1e300 to an integer is undefined,
// yet these rows fix one result.
TEST(Interpreter, IntegerEdgesWrapAndTruncationsAreRangeChecked) {
  // NaN truncates to the smallest long, and that divided by 3 is -3074457345618258602. The same
  // long has its lowest bit clear, so and with 1 gives 0, and its single set bit leaves the 64
  // bits when shifted left by 1. The refused repetition would need 2000000000 * 4 = 8000000000
  // bytes.
  RunCases({
      {"INT_MIN / -1 wraps", "push.i -2147483648\npush.i -1\ndiv.i.i", -2147483648.0, nullptr, nullptr},
      {"INT_MIN mod -1 is 0", "push.i -2147483648\npush.i -1\nmod.i.i", 0, nullptr, nullptr},
      {"LONG_MIN / -1 wraps", "push.l -9223372036854775808\npush.l -1\ndiv.l.l", -9223372036854775808.0, nullptr,
       nullptr},
      {"INT_MIN + INT_MIN wraps", "push.i -2147483648\npush.i -2147483648\nadd.i.i", 0, nullptr, nullptr},
      {"NaN rem 3 truncates to the indefinite value", "push.d nan\npush.d 3\nrem.d.d", -3074457345618258602.0, nullptr,
       nullptr},
      {"huge double and 1", "push.d 1e300\npush.d 1\nand.d.d", 0, nullptr, nullptr},
      {"shl of a NaN", "push.d nan\npush.d 1\nshl.d.d", 0, nullptr, nullptr},
      {"NaN to int", "push.d nan\nconv.d.i", -2147483648.0, nullptr, nullptr},
      {"1e300 to long", "push.d 1e300\nconv.d.l", -9223372036854775808.0, nullptr, nullptr},
      {"huge number in a text to int", "push.s \"99999999999999999999\"\nconv.s.i", -1, nullptr, nullptr},
      {"a repetition too long to make", "push.d 2000000000\npush.s \"abcd\"\nmul.s.d", 0, nullptr,
       "DoMul :: Execution Error - a text of 8000000000 bytes is too long"},
  });
}

// Exactly 0.5 is still false, but NaN is true, so the rule cannot be written as d > 0.5, which is
// false for NaN. 4294967297 is 2^32 + 1, so its low 32 bits leave 1. Pushing an unset variable
// reports nothing by itself; the first message comes from the conversion that uses it.
TEST(Interpreter, ConversionsFollowTheConversionTable) {
  RunCases({
      {"0.5 to bool", "push.d 0.5\nconv.d.b", 0, nullptr, nullptr},
      {"0.51 to bool", "push.d 0.51\nconv.d.b", 1, nullptr, nullptr},
      {"NaN to bool", "push.d nan\nconv.d.b", 1, nullptr, nullptr},
      {"\"true\" to bool", "push.s \"true\"\nconv.s.b", 1, nullptr, nullptr},
      {"\"TRUE\" to bool", "push.s \"TRUE\"\nconv.s.b", 0, nullptr, nullptr},
      {"int to variable is a real", "push.i 7\nconv.i.v", 7, nullptr, nullptr},
      {"double to text", "push.d 0.25\nconv.d.s", 0, "0.25", nullptr},
      {"long to text", "push.l 5000000000\nconv.l.s", 0, "5000000000", nullptr},
      {"bool to text", "push.b 0\nconv.b.s", 0, "false", nullptr},
      {"text to double", "push.s \"2.5x\"\nconv.s.d", 2.5, nullptr, nullptr},
      {"long to int keeps the low bits", "push.l 4294967297\nconv.l.i", 1, nullptr, nullptr},
      {"a real variable to text", "push.d 3\nconv.d.v\nconv.v.s", 0, "3", nullptr},
      {"an unset variable", "push.v unset.#100000\nconv.v.d", 0, nullptr, "DoConv :1: Could not find variable"},
  });
}

// The two doubles differ by 1e-11, which counts as equal, so lt must be false for them even though
// the right one is larger. A NaN operand makes ne answer 0, unlike the C++ != operator. A text and
// a number are not converted to each other: "1" and 1 are unequal.
TEST(Interpreter, ComparisonsUseTheEpsilonAndTheirPairRules) {
  RunCases({
      {"1 = 1 + 1e-11 within the epsilon", "push.d 1\npush.d 1.00000000001\nset.d.d eq", 1, nullptr, nullptr},
      {"1 < 1 + 1e-11 is false", "push.d 1\npush.d 1.00000000001\nset.d.d lt", 0, nullptr, nullptr},
      {"ints compare exactly", "push.i 3\npush.i 4\nset.i.i lt", 1, nullptr, nullptr},
      {"text against a number: not equal", "push.s \"1\"\npush.d 1\nset.d.s ne", 1, nullptr, nullptr},
      {"text against a number: equal", "push.s \"1\"\npush.d 1\nset.d.s eq", 0, nullptr, nullptr},
      {"text against a number: greater", "push.s \"1\"\npush.d 1\nset.d.s gt", 0, nullptr, nullptr},
      {"texts by byte order", "push.s \"abc\"\npush.s \"abd\"\nset.s.s lt", 1, nullptr, nullptr},
      {"NaN is not unequal either", "push.d nan\npush.d 1\nset.d.d ne", 0, nullptr, nullptr},
      {"bool against a text", "push.b 1\npush.s \"x\"\nset.s.b eq", 1, nullptr, nullptr},
  });
}

// The dup operand is one less than the number of items copied: dup.d 1 turns 10 3 into 10 3 10 3.
// Most rows end in a subtraction because its sign shows the order: 10 - 3 is 7, and after an
// exchange 3 - 10 is -7.
TEST(Interpreter, DupCopiesAndExchanges) {
  // The programs have no ret, so the result is the value on top at the end, whatever lies below
  // it. In the last row 10 3 1 becomes 10 1 3, the second count drops the 3, and 10 - 1 leaves 9.
  RunCases({
      {"dup of one item", "push.d 2\ndup.d 0\nmul.d.d", 4, nullptr, nullptr},
      {"dup of two items", "push.d 10\npush.d 3\ndup.d 1\nsub.d.d", 7, nullptr, nullptr},
      {"pick the item at depth 1", "push.d 10\npush.d 3\ndup.d pick 1\nsub.d.d", -7, nullptr, nullptr},
      {"swap one value with the one below", "push.d 10\nconv.d.v\npush.d 3\nconv.d.v\ndup.v swap 1 1\nsub.v.v", -7,
       nullptr, nullptr},
      // The exchange counts the bytes below the top item in 4-byte units: 2 for a double, 4 for a
      // variable, 1 for an integer.
      {"exchange the top double with the one below", "push.d 10\npush.d 3\npop.e.d 2 0\nsub.d.d", -7, nullptr, nullptr},
      {"exchange the top value with the one below", "push.d 10\nconv.d.v\npush.d 3\nconv.d.v\npop.e.v 4 0\nsub.v.v", -7,
       nullptr, nullptr},
      {"exchange the top integer with the one below", "push.i 10\npush.i 3\npop.e.i 1 0\nsub.i.i", -7, nullptr,
       nullptr},
      {"exchange, then drop a double", "push.d 10\npush.d 3\npush.d 1\npop.e.d 2 2\nsub.d.d", 9, nullptr, nullptr},
  });
}

}  // namespace
