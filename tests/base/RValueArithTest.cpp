/*
 * Checks arithmetic and comparison on values, the integer helpers that wrap or clamp, and the
 * growing text buffer. Compound forms change the left value in place and keep its kind; binary
 * forms return a new value and leave their operands alone. Operands that do not fit an operator
 * are reported through the error channel, which ErrorCapture collects, and the left value stays as
 * it was. A string or array result holds a counted reference, so tests that keep one in a plain
 * RValue release it by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ValueTestSupport.h"
#include "base/Base_IntegerMath.h"
#include "base/RValue_Arith.h"

TEST(Arithmetic, CompoundAssignmentsKeepTheLeftKind) {
  using Op = RValue* (*)(RValue*, RValue*);
  // For an integer on the left, the right operand is cut to an integer before the operation, not
  // the result after it: 5 - 2.5 becomes 5 - 2 = 3, where cutting the result 2.5 would give 2. A
  // bool keeps whatever payload the sum has, so 1 + 1 stores 2.
  struct Case {
    Op op;
    RValue left, right;
    uint32_t kind;
    double result;  // as a real, or the integer payload
  } cases[] = {
      {RValue_AddAssign, MakeReal(1.5), MakeInt32(2), KIND_REAL, 3.5},
      {RValue_AddAssign, MakeBool(1), MakeReal(1), KIND_BOOL, 2},
      {RValue_AddAssign, MakeInt32(5), MakeReal(2.9), KIND_INT32, 7},
      {RValue_AddAssign, MakeInt64(5), MakeReal(-2.9), KIND_INT64, 3},
      {RValue_SubAssign, MakeInt32(5), MakeReal(2.5), KIND_INT32, 3},
      {RValue_SubAssign, MakeReal(5), MakeInt64(7), KIND_REAL, -2},
      {RValue_MulAssign, MakeInt32(0x10000), MakeInt32(0x10000), KIND_INT32, 0},  // low 32 bits
      {RValue_MulAssign, MakeReal(1.5), MakeBool(1), KIND_REAL, 1.5},
      {RValue_DivAssign, MakeInt32(7), MakeReal(2.9), KIND_INT32, 3},  // divides by 2
      {RValue_DivAssign, MakeInt32(-7), MakeInt32(2), KIND_INT32, -3},
      {RValue_DivAssign, MakeInt64(-7), MakeInt32(2), KIND_INT64, -3},
      {RValue_DivAssign, MakeReal(1), MakeInt32(4), KIND_REAL, 0.25},
      {RValue_DivAssign, MakeInt32(INT32_MIN), MakeInt32(-1), KIND_INT32, INT32_MIN},
      {RValue_DivAssign, MakeInt64(INT64_MIN), MakeInt32(-1), KIND_INT64, double(INT64_MIN)},
  };
  ErrorCapture errors;
  for (Case& c : cases) {
    c.op(&c.left, &c.right);
    EXPECT_EQ(c.left.kind, c.kind);
    // Integer payloads are widened to double so that one expected column serves all rows.
    // INT64_MIN survives this exactly because it is a power of two.
    double got = c.kind == KIND_INT32 ? c.left.v32 : c.kind == KIND_INT64 ? double(c.left.v64) : c.left.val;
    EXPECT_EQ(got, c.result) << c.kind;
  }
  EXPECT_TRUE(errors.messages().empty());
}

TEST(Arithmetic, IntegerDivisionByZeroReportsAndKeepsTheValue) {
  ErrorCapture errors;
  // The divisor 0.5 becomes 0 for the int32 and int64 values, so both divisions are reported and
  // the 9 stays. For the real it remains 0.5: 1 / 0.5 = 2, and 2 / 0 then gives infinity.
  RValue i = MakeInt32(9), l = MakeInt64(9), zero = MakeReal(0.5), r = MakeReal(1);
  RValue_DivAssign(&i, &zero);
  RValue_DivAssign(&l, &zero);
  EXPECT_EQ(i.v32, 9);
  EXPECT_EQ(l.v64, 9);
  EXPECT_EQ(errors.messages().size(), 2u);
  RValue_DivAssign(&r, &zero);
  RValue z = MakeReal(0);
  RValue_DivAssign(&r, &z);
  EXPECT_EQ(r.val, INFINITY);  // floating-point division says nothing
  EXPECT_EQ(errors.messages().size(), 2u);
}

TEST(IntegerMath, LowestValueByMinusOneDoesNotTrap) {
  // The true quotient, 2147483648, does not fit in int32. Plain C++ division leaves this case
  // undefined, and on x86 it raises a fault, so the helper must handle it apart and return the
  // wrapped value.
  EXPECT_EQ(Int32_Div(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(Int64_Div(INT64_MIN, -1), INT64_MIN);
  EXPECT_EQ(Int32_Div(-7, 2), -3);
  EXPECT_EQ(Int32_Add(INT32_MAX, 1), INT32_MIN);
}

// The clamped forms keep an end beyond the range beyond every bound, on either side; a region
// fits only when it starts and ends inside the size.
TEST(IntegerMath, ClampedSumsAndProductsAndRegionsOfTheExtremes) {
  EXPECT_EQ(Int64_AddClamped(INT64_MAX, 60), INT64_MAX);
  EXPECT_EQ(Int64_AddClamped(INT64_MIN, -1), INT64_MIN);
  // Operands of opposite sign cannot overflow a sum, so this one is exact and not clamped.
  EXPECT_EQ(Int64_AddClamped(INT64_MAX, INT64_MIN), -1);
  // 2^62 * 4 is 2^64, out of range. The sign of the true product picks the bound, so two negative
  // factors clamp to INT64_MAX.
  EXPECT_EQ(Int64_MulClamped(int64_t(1) << 62, 4), INT64_MAX);
  EXPECT_EQ(Int64_MulClamped(int64_t(1) << 62, -4), INT64_MIN);
  EXPECT_EQ(Int64_MulClamped(-(int64_t(1) << 62), -4), INT64_MAX);
  EXPECT_EQ(Int64_MulClamped(-3, 7), -21);
  EXPECT_EQ(Int32_AddClamped(INT32_MAX, 1), INT32_MAX);
  EXPECT_EQ(Int32_AddClamped(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(Int32_AddClamped(-5, 2), -3);
  // {15, 2, 16} would end at 17 and fails, while the empty region {16, 0, 16} at the very end
  // fits. With INT64_MAX as offset or count, a plain offset + count would overflow, so the check
  // must hold without forming that sum.
  const struct {
    int64_t offset, count, size;
    bool fits;
  } regions[] = {{0, 16, 16, true},
                 {16, 0, 16, true},
                 {15, 2, 16, false},
                 {-1, 1, 16, false},
                 {0, -1, 16, false},
                 {INT64_MAX, 1, 16, false},
                 {1, INT64_MAX, 16, false},
                 {INT64_MAX, INT64_MAX, INT64_MAX, false},
                 {INT64_MAX, 0, INT64_MAX, true}};
  for (const auto& r : regions)
    EXPECT_EQ(Int64_RegionFits(r.offset, r.count, r.size), r.fits) << r.offset << " " << r.count << " " << r.size;
}

TEST(Arithmetic, StringConcatenationMakesANewRecord) {
  StrValue a("foo"), b("bar");
  ScopedValue other;
  // Both values share one record from here on. Appending in place would change "foo" under other
  // as well; instead a moves to a new record, and the old count drops from 2 to 1.
  RValue_Assign(&other, &a);
  RValue_AddAssign(&a.v, &b.v);
  EXPECT_STREQ(RValue_StringText(&a.v), "foobar");
  EXPECT_STREQ(RValue_StringText(&other), "foo");
  EXPECT_EQ(other->str->refCount, 1);
  // A string value with a null record counts as empty text on either side. As the left operand it
  // receives a record of its own, which is why it is released at the end.
  RValue noRecord = MakeKind(KIND_STRING);
  noRecord.str = nullptr;
  RValue_AddAssign(&a.v, &noRecord);
  EXPECT_STREQ(RValue_StringText(&a.v), "foobar");
  RValue_AddAssign(&noRecord, &b.v);
  EXPECT_STREQ(RValue_StringText(&noRecord), "bar");
  RValue_Release(&noRecord);
}

TEST(Arithmetic, InvalidTypeErrors) {
  StrValue s("abc"), one("1");
  RValue real = MakeReal(1), undef = MakeKind(KIND_UNDEFINED), vec = MakeKind(KIND_VEC3);
  ErrorCapture errors;
  RValue_SubAssign(&s.v, &real);
  EXPECT_EQ(errors.last(), "invalid type for -= lhs=abc (type=1), rhs=1 (type=0)");
  RValue_AddAssign(&s.v, &real);  // a string += a number is refused, not guessed
  EXPECT_EQ(errors.last(), "invalid type for += lhs=abc (type=1), rhs=1 (type=0)");
  // Even a numeric text such as "1" is not converted when the left side is a string.
  RValue_MulAssign(&s.v, &one);
  EXPECT_EQ(errors.last(), "invalid type for *= lhs=abc (type=1), rhs=1 (type=1)");
  RValue_AddAssign(&undef, &real);
  EXPECT_EQ(errors.last(), "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)");
  // A VEC3 has no text form, so nothing follows "lhs=" in the message.
  RValue_DivAssign(&vec, &real);
  EXPECT_EQ(errors.last(), "invalid type for /= lhs= (type=4), rhs=1 (type=0)");
  // There is only one operand, so the message shows it on both sides.
  RValue_Increment(&s.v);
  EXPECT_EQ(errors.last(), "invalid type for ++ lhs=abc (type=1), rhs=abc (type=1)");
  RValue_Decrement(&undef);
  EXPECT_EQ(errors.last(), "invalid type for -- lhs=undefined (type=5), rhs=undefined (type=5)");
  EXPECT_STREQ(RValue_StringText(&s.v), "abc");
}

TEST(Arithmetic, IncrementAndPostForms) {
  RValue r = MakeReal(1.5), b = MakeBool(1), i = MakeInt32(INT32_MAX), l = MakeInt64(-1);
  RValue_Increment(&r);
  RValue_Increment(&b);
  RValue_Increment(&i);
  RValue_Decrement(&l);
  EXPECT_EQ(r.val, 2.5);
  EXPECT_EQ(b.kind, uint32_t(KIND_BOOL));
  EXPECT_EQ(b.val, 2);
  EXPECT_EQ(i.v32, INT32_MIN);
  EXPECT_EQ(l.v64, -2);
  // The post forms return the value from before the step: before is 2.5 while r moves on to 3.5.
  RValue before = RValue_PostIncrement(&r);
  EXPECT_EQ(before.val, 2.5);
  EXPECT_EQ(r.val, 3.5);
  before = RValue_PostDecrement(&r);
  EXPECT_EQ(before.val, 3.5);
  EXPECT_EQ(r.val, 2.5);
}

TEST(Arithmetic, AddingPlainNumbersComparesTheWholeKindWord) {
  ErrorCapture errors;
  RValue i = MakeInt32(1), l = MakeInt64(1), r = MakeReal(1), u = MakeKind(KIND_UNDEFINED);
  // This value has a real payload but an extra high bit in its kind word. The whole word is
  // compared, so it matches no number kind and keeps its 1 without a message, just as the
  // undefined value is passed over. A string, in contrast, is reported.
  RValue marked = MakeReal(1);
  marked.kind |= 0x01000000u;
  RValue_AddAssignReal(&i, 2.9);
  RValue_AddAssignReal(&l, -2.9);
  RValue_AddAssignInt(&r, 2);
  RValue_AddAssignReal(&u, 5);
  RValue_AddAssignReal(&marked, 5);
  EXPECT_EQ(i.v32, 3);
  EXPECT_EQ(l.v64, -1);
  EXPECT_EQ(r.val, 3);
  EXPECT_EQ(u.kind, uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(marked.val, 1);
  EXPECT_TRUE(errors.messages().empty());
  StrValue s("x");
  RValue_AddAssignInt(&s.v, 1);
  EXPECT_EQ(errors.last(), "unable to add a number to string");
  RValue_AddAssignReal(&s.v, 1);
  EXPECT_EQ(errors.messages().size(), 2u);
}

TEST(Arithmetic, BinaryFormsTakeTheLeftOperandsKind) {
  ErrorCapture errors;
  StrValue one("1"), a("a"), b("b");
  RValue i = MakeInt32(7), r = MakeReal(2), flagged = MakeReal(3);
  flagged.flags = 7;
  RValue v = RValue_Sub_IV(3, &one.v);  // 3 - "1" = real 2
  EXPECT_EQ(v.kind, uint32_t(KIND_REAL));
  EXPECT_EQ(v.val, 2);
  v = RValue_Add_DV(5, &one.v);
  EXPECT_EQ(v.val, 6);
  v = RValue_Sub_VD(&i, 2.5);  // int32 - 2.5 stays int32, subtracting 2
  EXPECT_EQ(v.kind, uint32_t(KIND_INT32));
  EXPECT_EQ(v.v32, 5);
  // The result takes over the left operand's flags together with its kind, hence the 7.
  v = RValue_Add_VV(&flagged, &r);
  EXPECT_EQ(v.val, 5);
  EXPECT_EQ(v.flags, 7u);
  v = RValue_Div_VV(&r, &i);
  EXPECT_EQ(v.val, 2.0 / 7);
  v = RValue_Mul_VI(&r, 3);
  EXPECT_EQ(v.val, 6);
  v = RValue_Div_DV(1, &r);
  EXPECT_EQ(v.val, 0.5);
  // A plain integer on the left does not make the result integral: 3 times int32 7 is real 21. An
  // int32 value on the left keeps its kind, as in RValue_Sub_VD above.
  v = RValue_Mul_IV(3, &i);
  EXPECT_EQ(v.kind, uint32_t(KIND_REAL));
  EXPECT_EQ(v.val, 21);
  v = RValue_Add_VI(&i, 1);
  EXPECT_EQ(v.v32, 8);
  v = RValue_Add_VF(&r, 0.5f);
  EXPECT_EQ(v.val, 2.5);
  v = RValue_Sub_VF(&r, 0.5f);
  EXPECT_EQ(v.val, 1.5);
  EXPECT_TRUE(errors.messages().empty());
  RValue joined = RValue_Add_VV(&a.v, &b.v);
  EXPECT_STREQ(RValue_StringText(&joined), "ab");
  EXPECT_STREQ(RValue_StringText(&a.v), "a");
  RValue_Release(&joined);
}

TEST(Arithmetic, BinaryResultOfAnUnownedArrayIsNotItsOwner) {
  ErrorCapture errors;
  ScopedValue arr, holder;
  RValue one = MakeReal(1);
  RValue_SetIndexed(&arr, &one, 0);
  RValue_Assign(&holder, &arr);
  // Freeing the owner clears the record's owner field and leaves holder with the only reference.
  RValue_Free(&arr);
  ASSERT_EQ(holder->arr->owner, nullptr);
  // The owner field stores the address of a value. Since result is a short-lived local, recording
  // it there would leave an address that soon means nothing.
  RValue result = RValue_Add_VV(&holder, &one);  // invalid type, result holds the array
  EXPECT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(holder->arr->owner, nullptr);
  RValue_Release(&result);
}

TEST(StringBuilder, ReserveGrowsByHalfAgain) {
  StringBuilder b;
  StringBuilder_AppendText(&b, "0123456789");
  // Ten characters plus the terminator need 11 bytes, which fit in 16.
  EXPECT_EQ(b.capacity, 16);
  EXPECT_EQ(b.length, 10);
  StringBuilder_AppendText(&b, nullptr);
  EXPECT_EQ(b.length, 10);
  StringBuilder_AppendText(&b, "abcdefgh");  // needs 19: (16 * 3 / 2 = 24)
  EXPECT_EQ(b.capacity, 24);
  StringBuilder_AppendText(&b, std::string(40, 'x').c_str());  // 24 * 3 / 2 = 36 < 59: (18 + 41) * 3 / 2
  EXPECT_EQ(b.capacity, 88);
  EXPECT_EQ(b.length, 58);
  // The terminator is part of the needed size, as in 18 + 40 + 1 = 59, but not of length, so it
  // sits at data[length].
  EXPECT_EQ(b.data[58], 0);
}

TEST(StringBuilder, AppendValueUsesTheTextForm) {
  StringBuilder b;
  RValue r = MakeReal(2.5), i = MakeInt32(3);
  StringBuilder_AppendValue(&b, &r);
  StringBuilder_AppendText(&b, "/");
  StringBuilder_AppendValue(&b, &i);
  RValue vec = MakeKind(KIND_VEC3);
  // A value without a text form appends nothing. The real before it is written with two decimals,
  // hence "2.50".
  StringBuilder_AppendValue(&b, &vec);
  EXPECT_STREQ(b.data, "2.50/3");
  StringBuilder big;
  StrValue s(std::string(300, 'y').c_str());
  StringBuilder_AppendValue(&big, &s.v);
  EXPECT_EQ(big.length, 300);
}

TEST(Compare, RulesByKindPair) {
  StrValue a("a"), b("b"), a2("a");
  // Against another string this value compares as 1 in both orders, so swapping the operands does
  // not flip the sign.
  RValue noRecord = MakeKind(KIND_STRING);
  noRecord.str = nullptr;
  int x[2];
  RValue p0 = MakeKind(KIND_PTR), p1 = MakeKind(KIND_PTR);
  // Pointers rank in reverse: the lower address, p0, compares as greater than p1.
  p0.ptr = &x[0];
  p1.ptr = &x[1];
  // An array compared with itself gives 1, so this function does not report arrays as equal even
  // when they are the same one. KIND_NULL behaves alike, while two undefined values are equal.
  ScopedValue arr;
  RValue one = MakeReal(1);
  RValue_SetIndexed(&arr, &one, 0);
  // Comparison ignores this high bit and treats the value as a plain real, unlike
  // RValue_AddAssignReal, which compares the whole kind word.
  RValue marked = MakeReal(1);
  marked.kind |= 0x80000000u;
  // Mixed numbers follow the kind pair. Int32 16777217 equals real 16777216 because 2^24 + 1
  // rounds to 2^24 in single precision. With an int64 on one side the real is cut to an integer,
  // so 2.9 equals 2. NaN is neither less nor greater and gives 0.
  struct Case {
    RValue l, r;
    double tolerance;
    // For a number against a string or undefined, the lower kind number ranks first: real is 0,
    // string 1 and undefined 5, so a real gives -1 against either.
    int32_t result;
  } cases[] = {
      {MakeReal(1), MakeReal(1 + 1e-9), 1e-8, 0},
      {MakeReal(1), MakeReal(1 + 1e-9), 0, -1},
      {MakeReal(2), MakeBool(1), 0, 1},
      {marked, MakeReal(1), 0, 0},
      {MakeReal(NAN), MakeReal(1), 0, 0},
      {MakeInt32(16777217), MakeReal(16777216), 0, 0},
      {MakeReal(1.5), MakeInt32(1), 0.1, 1},
      {MakeInt32(1), MakeBool(1.9), 0, 0},
      {MakeBool(-1.5), MakeInt32(0), 0, -1},
      {MakeInt32(-5), MakeInt32(3), 0, -1},
      {MakeInt64(1LL << 40), MakeInt32(5), 0, 1},
      {MakeInt32(5), MakeInt64(1LL << 40), 0, -1},
      {MakeReal(2.9), MakeInt64(2), 100, 0},
      {MakeInt64(3), MakeReal(2.9), 0, 1},
      {a.v, b.v, 0, -1},
      {b.v, a.v, 0, 1},
      {a.v, a2.v, 0, 0},
      {noRecord, a.v, 0, 1},
      {a.v, noRecord, 0, 1},
      {p0, p1, 0, 1},
      {p1, p0, 0, -1},
      {p0, p0, 0, 0},
      {MakeKind(KIND_UNDEFINED), MakeKind(KIND_UNDEFINED), 0, 0},
      {MakeReal(1), a.v, 0, -1},
      {a.v, MakeReal(1), 0, 1},
      {arr.v, arr.v, 0, 1},
      {MakeKind(KIND_NULL), MakeKind(KIND_NULL), 0, 1},
      {MakeReal(0), MakeKind(KIND_UNDEFINED), 0, -1},
  };
  int n = 0;
  for (Case& c : cases) EXPECT_EQ(RValue_Compare(&c.l, &c.r, c.tolerance), c.result) << "case " << n++;
}
