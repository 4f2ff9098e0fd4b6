/*
 * Drives the conversions of a tagged value to real, 32-bit, 64-bit and pointer-sized integers,
 * bool, text and hash. Most tests build a value on the stack, pass its address to one conversion
 * and compare the result. Strings and arrays mostly sit in ScopedValue or StrValue, whose
 * destructors release the records. Failed conversions report through the runtime-error hook, so an
 * ErrorCapture has to exist before the call whose message is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ValueTestSupport.h"
#include "base/Base_Truncate.h"
#include "platform/MemoryManager.h"

// Fractions are cut toward zero, so 2147483647.9 still fits as 2147483647. Once the cut value lies
// outside the range, or is NaN, the result is the minimum of the target type. A plain C++ cast
// would be undefined there, so callers may rely on this result only through these functions.
TEST(Truncate, GivesTheX86ResultsOutOfRange) {
  EXPECT_EQ(Double_ToInt32(2.9), 2);
  EXPECT_EQ(Double_ToInt32(-2.9), -2);
  EXPECT_EQ(Double_ToInt32(2147483647.9), 2147483647);
  EXPECT_EQ(Double_ToInt32(-2147483648.9), INT32_MIN);
  EXPECT_EQ(Double_ToInt32(2147483648.0), INT32_MIN);
  EXPECT_EQ(Double_ToInt32(1e10), INT32_MIN);
  EXPECT_EQ(Double_ToInt32(NAN), INT32_MIN);
  EXPECT_EQ(Double_ToInt32(-INFINITY), INT32_MIN);
  EXPECT_EQ(Double_ToInt64(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(Double_ToInt64(9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(Double_ToInt64(NAN), INT64_MIN);
  EXPECT_EQ(Double_ToInt64(-1e10), -10000000000LL);
}

// Real and integer conversions read a decimal prefix, while the pointer conversion reads the same
// text as hexadecimal: "12abc" gives 12 but 0x12abc, and "ff" gives 0 but 255. Text too large for
// 32 bits clamps to the nearer limit, unlike the real 1e10, which becomes INT32_MIN.
TEST(Conversions, StringsReadAsTheStandardParseOfTheirLeadingPart) {
  struct Case {
    const char* text;
    double real;
    int32_t i32;
    int64_t i64;
    intptr_t ptr;
  } cases[] = {
      {"12abc", 12, 12, 12, 0x12abc},
      {"abc", 0, 0, 0, 0xabc},
      {" 42 ", 42, 42, 42, 0x42},
      {"2.5", 2.5, 2, 2, 2},
      {"ff", 0, 0, 0, 255},
      {"99999999999", 99999999999.0, INT32_MAX, 99999999999LL, 0x99999999999},
      {"-99999999999", -99999999999.0, INT32_MIN, -99999999999LL, -0x99999999999},
  };
  for (const Case& c : cases) {
    StrValue s(c.text);
    EXPECT_EQ(RValue_ToReal(&s.v), c.real) << c.text;
    EXPECT_EQ(RValue_ToInt32(&s.v), c.i32) << c.text;
    EXPECT_EQ(RValue_ToInt64(&s.v), c.i64) << c.text;
    EXPECT_EQ(RValue_ToPointer(&s.v), c.ptr) << c.text;
  }
  // A string value may carry no record at all; it then reads as zero instead of being followed.
  RValue noRecord = MakeKind(KIND_STRING);
  noRecord.str = nullptr;
  EXPECT_EQ(RValue_ToReal(&noRecord), 0);
  EXPECT_EQ(RValue_ToInt32(&noRecord), 0);
  EXPECT_EQ(RValue_ToPointer(&noRecord), 0);
}

TEST(Conversions, NumbersByKind) {
  RValue r = MakeReal(-2.9), b = MakeBool(1), i = MakeInt32(-7), l = MakeInt64(0x100000005LL);
  RValue big = MakeReal(1e10), u = MakeKind(KIND_UNDEFINED);
  EXPECT_EQ(RValue_ToInt32(&r), -2);
  EXPECT_EQ(RValue_ToInt32(&big), INT32_MIN);
  EXPECT_EQ(RValue_ToInt64(&big), 10000000000LL);
  EXPECT_EQ(RValue_ToPointer(&big), 10000000000LL);  // the full pointer width
  EXPECT_EQ(RValue_ToReal(&b), 1);
  EXPECT_EQ(RValue_ToReal(&i), -7);
  EXPECT_EQ(RValue_ToInt64(&i), -7);
  // A 64-bit integer is narrowed by keeping its low half: 0x100000005 becomes 5. It does not turn
  // into INT32_MIN the way an oversized real does.
  EXPECT_EQ(RValue_ToInt32(&l), 5);
  EXPECT_EQ(RValue_ToReal(&l), double(0x100000005LL));
  EXPECT_EQ(RValue_ToPointer(&l), 0x100000005LL);
  EXPECT_EQ(RValue_ToReal(&u), 0);
  EXPECT_EQ(RValue_ToInt64(&u), 0);
  int x = 0;
  // A pointer converts to its address in the integer conversions, although the real conversion
  // rejects the same kind with an error.
  RValue p = MakeKind(KIND_PTR);
  p.ptr = &x;
  EXPECT_EQ(RValue_ToPointer(&p), reinterpret_cast<intptr_t>(&x));
  EXPECT_EQ(RValue_ToInt64(&p), int64_t(reinterpret_cast<uintptr_t>(&x)));
}

// Truth is decided after truncation to 32 bits. 0.9 becomes 0 and is false; 3000000000.0 overflows
// to INT32_MIN, which is negative and so false as well.
TEST(Conversions, ToBoolIsInt32AboveZero) {
  struct Case {
    double d;
    bool result;
  } cases[] = {{0.9, false}, {1.0, true}, {3000000000.0, false}, {-1, false}, {NAN, false}};
  for (const Case& c : cases) {
    RValue v = MakeReal(c.d);
    EXPECT_EQ(RValue_ToBool(&v), c.result) << c.d;
  }
}

TEST(Conversions, ArraysReadElementZeroZeroAndGainItWhenEmpty) {
  ScopedValue a;
  RValue_SetIndexed(&a, &a, 32000);  // make an array: row 1 only
  RValue_Free(&a);
  // Kind and record are set by hand to get an array with no rows. Reading it as a number is not a
  // pure read: it adds row 0 with one element, which the next checks observe.
  a->kind = KIND_ARRAY;
  a->arr = ArrayRecord_Create(&a);
  EXPECT_EQ(RValue_ToReal(&a), 0);
  ASSERT_EQ(a->arr->rowCount, 1);
  EXPECT_EQ(a->arr->rows[0].length, 1);
  RValue five = MakeReal(5.5);
  RValue_SetIndexed(&a, &five, 0);
  EXPECT_EQ(RValue_ToInt32(&a), 5);

  ScopedValue shared, holder;  // a shared array the value does not own is copied first
  // Only index 3 is written, so element 0 reads as 0. Because such a read may add an element,
  // holder ends up with a record of its own and the one in shared stays untouched.
  RValue_SetIndexed(&shared, &five, 3);
  RValue_Assign(&holder, &shared);
  ArrayRecord* rec = shared->arr;
  EXPECT_EQ(RValue_ToReal(&holder), 0);
  EXPECT_NE(holder->arr, rec);
}

// A value nested too deeply yields 0 and exactly one message, so the error is not repeated as the
// recursion unwinds. The test fixes no exact limit: 1101 arrays inside each other must fail and 51
// must still reach the 7.
TEST(Conversions, DeeplyNestedArraysStopWithAnError) {
  ErrorCapture errors;
  ScopedValue a;
  RValue seven = MakeReal(7);
  RValue_SetIndexed(&a, &seven, 0);
  for (int depth = 0; depth < 1100; depth++) {  // a = [a]
    ScopedValue outer;
    RValue_SetIndexed(&outer, &a, 0);
    RValue_Assign(&a, &outer);
  }
  EXPECT_EQ(RValue_ToReal(&a), 0);
  EXPECT_EQ(errors.messages().size(), 1u);
  ScopedValue shallow;
  RValue_SetIndexed(&shallow, &seven, 0);
  for (int depth = 0; depth < 50; depth++) {
    ScopedValue outer;
    RValue_SetIndexed(&outer, &shallow, 0);
    RValue_Assign(&shallow, &outer);
  }
  EXPECT_EQ(RValue_ToReal(&shallow), 7);
}

// The number in each message is the kind: 3 for a pointer, 4 for a vec3, 12 for null. The bool
// conversion reports as I32 because it goes through the 32-bit one. The final count of nine
// matches the nine failing calls, one message each.
TEST(Conversions, ErrorTextsAndResults) {
  ErrorCapture errors;
  RValue unset = MakeKind(KIND_UNSET), vec = MakeKind(KIND_VEC3), ptr = MakeKind(KIND_PTR);
  EXPECT_EQ(RValue_ToReal(&unset), 0);
  EXPECT_EQ(errors.last(), "REAL argument is unset");
  EXPECT_EQ(RValue_ToReal(&ptr), 0);
  EXPECT_EQ(errors.last(), "REAL argument incorrect type 3");
  EXPECT_EQ(RValue_ToInt32(&unset), 0);
  EXPECT_EQ(errors.last(), "I32 argument is unset");
  EXPECT_EQ(RValue_ToInt32(&vec), 0);
  EXPECT_EQ(errors.last(), "I32 argument incorrect type 4");
  EXPECT_FALSE(RValue_ToBool(&vec));
  EXPECT_EQ(errors.last(), "I32 argument incorrect type 4");
  EXPECT_EQ(RValue_ToInt64(&unset), 0);
  EXPECT_EQ(errors.last(), "I64 argument is unset");
  EXPECT_EQ(RValue_ToInt64(&vec), 0);
  EXPECT_EQ(errors.last(), "I64 argument incorrect type 4");
  EXPECT_EQ(RValue_ToPointer(&unset), 0);
  EXPECT_EQ(errors.last(), "PTR argument is unset");
  RValue nul = MakeKind(KIND_NULL);
  EXPECT_EQ(RValue_ToPointer(&nul), 0);
  EXPECT_EQ(errors.last(), "PTR argument incorrect type 12");
  EXPECT_EQ(errors.messages().size(), 9u);
}

// A real that is whole and fits 64 bits prints without decimals; others get two, so 1e20 ends in
// ".00". -0.125 lies exactly between two results and goes to the even digit, giving "-0.12". NaN
// prints as the smallest 64-bit integer, but a bool holding NaN prints "0".
TEST(TextForm, ScalarsByKind) {
  struct Case {
    RValue v;
    const char* text;
  } cases[] = {
      {MakeReal(3), "3"},
      {MakeReal(2.5), "2.50"},
      {MakeReal(-0.125), "-0.12"},
      {MakeReal(NAN), "-9223372036854775808"},
      {MakeReal(9007199254740992.0), "9007199254740992"},
      {MakeReal(1e20), "100000000000000000000.00"},
      {MakeReal(INFINITY), "inf"},
      {MakeInt32(-5), "-5"},
      {MakeInt64(1LL << 40), "1099511627776"},
      {MakeBool(2), "1"},
      {MakeBool(0), "0"},
      {MakeBool(NAN), "0"},
      {MakeKind(KIND_UNDEFINED), "undefined"},
      {MakeKind(KIND_OBJECT), "null"},
      {MakeKind(KIND_VEC3), ""},
      {MakeKind(KIND_NULL), ""},
      {MakeKind(KIND_ITERATOR), ""},
  };
  for (Case& c : cases) EXPECT_EQ(ValueText(&c.v), c.text);
  RValue p = MakeKind(KIND_PTR);
  // The address is made up, so the conversion may print it but must not read through it.
  p.ptr = reinterpret_cast<void*>(0x1234abcdULL);
  EXPECT_EQ(ValueText(&p), "0x1234abcd");
  p.ptr = nullptr;
  EXPECT_EQ(ValueText(&p), "(nil)");
  StrValue s("hello");
  EXPECT_EQ(ValueText(&s.v), "hello");
  ErrorCapture errors;
  RValue unset = MakeKind(KIND_UNSET);
  EXPECT_EQ(ValueText(&unset), "");
  EXPECT_EQ(errors.last(), "STRING argument is unset");
}

// Each row prints as its elements between braces followed by a comma and a space, which leaves two
// spaces before the last brace. An array already met in the same pass prints as empty braces, and
// that is what ends the recursion when an array holds itself.
TEST(TextForm, ArraysNestedAndSelfReferencing) {
  ScopedValue a, inner;
  RValue one = MakeReal(1), two = MakeReal(2);
  RValue_SetIndexed(&a, &one, 0);
  RValue_SetIndexed(&a, &two, 1);
  EXPECT_EQ(ValueText(&a), "{ { 1,2 },  }");
  EXPECT_EQ(ValueText(&a), "{ { 1,2 },  }");  // a new pass prints it again
  RValue_SetIndexed(&inner, &two, 32000);     // rows: empty, [2]
  RValue_SetIndexed(&a, &inner, 2);
  EXPECT_EQ(ValueText(&a), "{ { 1,2,{ {  }, { 2 },  } },  }");
  RValue_SetIndexed(&a, &a, 3);  // holds itself
  EXPECT_EQ(ValueText(&a), "{ { 1,2,{ {  }, { 2 },  },{  } },  }");
  // Without this the array's own element would keep a reference to its record, and the record
  // would outlive the scope.
  RValue_Free(RValue_ArrayReadSlot(&a, 3));  // break the cycle
}

// ValueText starts with a four-byte block, so the text forces it to be replaced. Start, position
// and capacity must be updated together, because the helper measures the text from the first two
// and frees the block through start.
TEST(TextForm, GrowsTheBlockAsItGoes) {
  StrValue s(std::string(1000, 'x').c_str());
  EXPECT_EQ(ValueText(&s.v).size(), 1000u);
}

// Numbers hash by their low 32 bits after truncation, so 1.9, 1 and 0x700000001 all give 1; equal
// hashes do not mean equal values. A bool is stored as a double, and 1.0 is 0x3FF0000000000000,
// whose low word is 0.
TEST(Hash, ByKind) {
  StrValue s("abc"), empty("");
  RValue noRecord = MakeKind(KIND_STRING);
  noRecord.str = nullptr;
  EXPECT_EQ(RValue_ToHash(&s.v), ~0x352441C2u);  // the CRC-32 of "abc", not inverted at the end
  EXPECT_EQ(RValue_ToHash(&empty.v), 0xFFFFFFFFu);
  EXPECT_EQ(RValue_ToHash(&noRecord), 0u);
  RValue one = MakeReal(1.9), i = MakeInt32(1), l = MakeInt64(0x700000001LL), b = MakeBool(1);
  EXPECT_EQ(RValue_ToHash(&one), 1u);  // 1 (int32) and 1.0 (real) hash alike
  EXPECT_EQ(RValue_ToHash(&i), 1u);
  EXPECT_EQ(RValue_ToHash(&l), 1u);
  EXPECT_EQ(RValue_ToHash(&b), 0u);  // the low payload word of a bool
  RValue undef = MakeKind(KIND_UNDEFINED);
  undef.v64 = 16;  // a stray payload is never read through
  EXPECT_EQ(RValue_ToHash(&undef), 0u);
  ScopedValue a, c;
  RValue_SetIndexed(&a, &one, 0);
  RValue_Assign(&c, &a);
  EXPECT_EQ(RValue_ToHash(&a), RValue_ToHash(&c));  // the same record
  ErrorCapture errors;
  RValue unset = MakeKind(KIND_UNSET);
  unset.v64 = 0x1234;
  // The error does not replace the result: the low payload word is still returned.
  EXPECT_EQ(RValue_ToHash(&unset), 0x1234u);
  EXPECT_EQ(errors.last(), "HASH argument is unset");
}
