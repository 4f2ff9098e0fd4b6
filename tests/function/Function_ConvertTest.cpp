// Value conversion, kind-test and array builtins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "function/Function_Math.h"
#include "platform/MemoryManager.h"
#include "support/BuiltinHarness.h"

namespace {

// An array with rows of lengths 3 and 5; element [r][c] holds r * 10 + c.
struct TwoRowArray {
  RValue a = UndefinedValue();
  TwoRowArray() {
    // The value starts undefined, and the first indexed store turns it into an array. At reads
    // a.arr, so it relies on these stores having run.
    for (int c = 0; c < 3; ++c) Set(0, c);
    for (int c = 0; c < 5; ++c) Set(1, c);
  }
  ~TwoRowArray() { RValue_Release(&a); }
  void Set(int r, int c) {
    RValue v = MakeReal(r * 10 + c);
    // One index carries both row and column, 32000 to a row: Set(1, 3) stores 13 at index 32003.
    RValue_SetIndexed(&a, &v, r * 32000 + c);
  }
  // Reads the storage directly, so stores are checked without going through the read builtins.
  // There is no bounds check: the row and column must exist.
  double At(int r, int c) const { return a.arr->rows[r].items[c].val; }
};

TEST(FunctionConvert, PrintedFormsAndNumbers) {
  struct Case {
    BuiltinArg x;
    const char* text;
  };
  // Whole numbers print without a point and fractions with two decimals. 1e20 is whole too, yet is
  // expected in the two-decimal form, and negative zero loses its sign.
  const Case cases[] = {{2, "2"},
                        {2.5, "2.50"},
                        {1.0 / 3, "0.33"},
                        {-0.0, "0"},
                        {1e20, "100000000000000000000.00"},
                        {"abc", "abc"},
                        {UndefinedValue(), "undefined"},
                        {MakeInt32(-7), "-7"},
                        {MakeInt64(1), "1"}};
  for (const Case& c : cases) EXPECT_EQ(call("string", {c.x}).Text(), c.text);

  // Reading stops at the first character that cannot belong to the number, so the trailing letters
  // are dropped.
  EXPECT_EQ(call("real", {"12abc"}).Real(), 12.0);
  EXPECT_EQ(call("real", {" 2.5"}).Real(), 2.5);
  EXPECT_EQ(call("real", {MakeInt32(9)}).Real(), 9.0);
  // Conversion cuts towards zero: -2.7 gives -2, where rounding down would give -3.
  BuiltinCall i64 = call("int64", {-2.7});
  EXPECT_EQ(i64.Kind(), KIND_INT64);
  EXPECT_EQ(i64.value.v64, -2);
  EXPECT_EQ(call("int64", {"123"}).value.v64, 123);
  // Text is read as hexadecimal here, so "ff" is 15 * 16 + 15 = 255.
  BuiltinCall p = call("ptr", {"ff"});
  EXPECT_EQ(p.Kind(), KIND_PTR);
  EXPECT_EQ(p.value.v64, 255);
  EXPECT_EQ(call("ptr", {7.9}).value.v64, 7);

  // The caller owns the returned text and must free it with MEM_FREE.
  char* text = Value_ToNewText(&i64.value);
  EXPECT_STREQ(text, "-2");
  MEM_FREE(text);
}

TEST(FunctionConvert, StringFormat) {
  struct Case {
    BuiltinArg x;
    int total, decimals;
    const char* text;
  };
  // The field width is total plus decimals: 3.14159 with 4 and 2 fills six characters, two of them
  // spaces. A negative total pads on the right, a negative decimals falls back to six places as in
  // printf, and a string ignores both.
  const Case cases[] = {
      {5, 3, 0, "  5"},     {3.14159, 4, 2, "  3.14"}, {"x", 3, 0, "x"},
      {-1.5, 0, 1, "-1.5"}, {2, -4, 0, "2   "},        {1.0, 2, -3, "1.000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(call("string_format", {c.x, c.total, c.decimals}).Text(), c.text);

  // Whatever width or precision a script asks, the text is made in full up to the bounds.
  BuiltinCall wide = call("string_format", {1, 300, 0});
  EXPECT_EQ(wide.Text().size(), 300u);
  EXPECT_EQ(wide.Text().back(), '1');
  // The two requests add up to 4000000000, beyond a 32-bit int, so the sum must not be formed
  // unchecked. Only an upper limit on the length is asserted.
  BuiltinCall huge = call("string_format", {1, 2000000000, 2000000000});
  EXPECT_EQ(huge.Kind(), KIND_STRING);
  EXPECT_LE(huge.Text().size(), 8192u);
  BuiltinCall precise = call("string_format", {1e300, 0, 400});
  EXPECT_EQ(precise.Text().size(), 301u + 1u + 400u);  // digits, point, decimals
  EXPECT_TRUE(precise.Quiet());
}

TEST(FunctionConvert, KindTestsCompareTheWholeKindWord) {
  struct Case {
    RValue v;
    const char* trueFor;
  };
  RValue marked = MakeReal(1);
  marked.kind = KIND_REAL | 0x40000000;  // a data-structure mark in the top bits
  // A null trueFor means that no test may answer true. If is_real masked off the top bits, the
  // marked value would pass it and fail this row.
  const Case cases[] = {{MakeReal(0), "is_real"},   {MakeBool(1), "is_bool"},           {MakeInt32(1), "is_int32"},
                        {MakeInt64(1), "is_int64"}, {UndefinedValue(), "is_undefined"}, {marked, nullptr}};
  const char* tests[] = {"is_real",  "is_string", "is_array",  "is_ptr",   "is_vec3", "is_undefined",
                         "is_int32", "is_vec4",   "is_matrix", "is_int64", "is_bool"};
  for (const Case& c : cases) {
    for (const char* t : tests) {
      // The null check has to come first, as comparing a std::string with a null pointer is
      // undefined.
      bool expected = c.trueFor && std::string(t) == c.trueFor;
      EXPECT_EQ(call(t, {c.v}).Real(), expected ? 1.0 : 0.0) << t << " of kind " << c.v.kind;
    }
  }
  // In the loop is_string and is_array only ever answer false, so each gets a true case here.
  EXPECT_EQ(call("is_string", {"s"}).Real(), 1.0);
  TwoRowArray array;
  EXPECT_EQ(call("is_array", {&array.a}).Real(), 1.0);
}

TEST(FunctionArray, LengthsAndReads) {
  TwoRowArray t;
  RValue* a = &t.a;
  EXPECT_EQ(call("array_length_1d", {a}).Real(), 3.0);
  EXPECT_EQ(call("array_length_2d", {a, 1}).Real(), 5.0);
  // Row 2 is one past the last and row -1 lies before the first; both give length 0.
  EXPECT_EQ(call("array_length_2d", {a, 2}).Real(), 0.0);
  EXPECT_EQ(call("array_length_2d", {a, -1}).Real(), 0.0);
  EXPECT_EQ(call("array_height_2d", {a}).Real(), 2.0);
  EXPECT_EQ(call("array_height_2d", {a, 1}).Real(), 0.0);  // other than one argument
  EXPECT_EQ(call("array_length_1d", {5}).Real(), 0.0);
  EXPECT_EQ(call("array_height_2d", {"x"}).Real(), 0.0);

  EXPECT_EQ(call("array_get", {a, 32003}).Real(), 13.0);
  // Index 7 is row 0, column 7. The message's second pair is the row count and that row's length.
  BuiltinCall outside = call("array_get", {a, 7});
  ASSERT_EQ(outside.errors.size(), 1u);
  EXPECT_EQ(outside.errors[0], "array_get :: Index [0,7] out of range [2,3]");
  // Row 5 does not exist, so its length is reported as -1.
  BuiltinCall noRow = call("array_get", {a, 5 * 32000});
  ASSERT_EQ(noRow.errors.size(), 1u);
  EXPECT_EQ(noRow.errors[0], "array_get :: Index [5,0] out of range [2,-1]");
  BuiltinCall none = call("array_get", {4, 0});
  EXPECT_EQ(none.Kind(), KIND_UNDEFINED);
  EXPECT_TRUE(none.Quiet());

  EXPECT_EQ(call("array_get_2D", {a, 1, 4}).Real(), 14.0);
  // Unlike array_get, the 2D read answers a missing element with real 0 and no error.
  BuiltinCall quiet = call("array_get_2D", {a, 3, 0});
  EXPECT_EQ(quiet.Kind(), KIND_REAL);
  EXPECT_EQ(quiet.Real(), 0.0);
  EXPECT_TRUE(quiet.Quiet());
  // 0 * 32000 + 32001 lands on row 1, column 1, which holds 11.
  EXPECT_EQ(call("array_get_2D", {a, 0, 32001}).Real(), 11.0);  // the combined index decides
  EXPECT_EQ(call("array_get_2D", {a, 1}).Kind(), KIND_UNDEFINED);
}

TEST(FunctionArray, StoresWriteThroughTheCallersArray) {
  TwoRowArray t;
  RValue* a = &t.a;
  EXPECT_EQ(call("array_set", {a, 32001, 99}).Kind(), KIND_UNDEFINED);
  EXPECT_EQ(t.At(1, 1), 99.0);
  EXPECT_EQ(call("array_set_pre", {a, 0, 9}).Real(), 9.0);
  EXPECT_EQ(t.At(0, 0), 9.0);
  // The post form returns the element's old value, 1, where the pre form above returns the new
  // one.
  BuiltinCall post = call("array_set_post", {a, 1, 8});
  EXPECT_EQ(post.Real(), 1.0);
  EXPECT_EQ(t.At(0, 1), 8.0);
  EXPECT_EQ(call("array_set_2D_post", {a, 1, 2, 7}).Real(), 12.0);
  EXPECT_EQ(t.At(1, 2), 7.0);
  EXPECT_EQ(call("array_set_2D_pre", {a, 1, 3, "s"}).Text(), "s");
  // Row 2 is not there yet, so this store has to add it.
  EXPECT_EQ(call("array_set_2D", {a, 2, 1, 5}).Kind(), KIND_UNDEFINED);
  ASSERT_EQ(t.a.arr->rowCount, 3);
  EXPECT_EQ(t.a.arr->rows[2].length, 2);  // grown to exactly what the index needs
  EXPECT_EQ(t.At(2, 1), 5.0);

  // A string stored by the builtin is the array's own reference.
  RValue s = UndefinedValue();
  RValue_AssignString(&s, "kept");
  call("array_set", {a, 2, &s});
  // One reference is held by s and one by element [0][2]; releasing s leaves the array's.
  EXPECT_EQ(s.str->refCount, 2);
  RValue_Release(&s);
}

TEST(FunctionArray, StoreChecks) {
  TwoRowArray t;
  RValue empty = UndefinedValue();
  empty.kind = KIND_ARRAY;  // an array value without a record
  struct Case {
    const char* name;
    std::vector<BuiltinArg> args;
    const char* error;
  };
  // The array test precedes the count: 5 with too few arguments is reported as no array. An array
  // without a record gets the count message even when the count is right.
  const Case cases[] = {
      {"array_set", {&t.a, 0}, "array_set :: takes 3 arguments"},
      {"array_set", {5, 0, 1}, "array_set :: argument 0 is not an array"},
      {"array_set_pre", {5, 0}, "array_set :: argument 0 is not an array"},
      {"array_set", {&empty, 0, 1}, "array_set :: takes 3 arguments"},
      {"array_set", {}, "array_set :: argument 0 is not an array"},
      {"array_set_2D", {&t.a, 0, 1}, "array_set_2d :: takes 4 arguments"},
      {"array_set_2D_pre", {"x", 0, 1, 2}, "array_set_2d :: argument 0 is not an array"},
      {"array_set_2D_post", {&empty, 0, 1, 2}, "array_set_2d :: takes 4 arguments"},
  };
  for (const Case& c : cases) {
    std::vector<RValue*> pointers;
    for (const BuiltinArg& x : c.args) pointers.push_back(x.Value());
    BuiltinCall r = call(c.name, pointers);
    // Stops the test here if nothing was reported, since errors[0] would then read an empty
    // vector.
    ASSERT_EQ(r.errors.size(), 1u) << c.name;
    EXPECT_EQ(r.errors[0], c.error);
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
  }
  EXPECT_EQ(t.At(0, 0), 0.0);
  // A refused store must not add a row either.
  EXPECT_EQ(t.a.arr->rowCount, 2);
  // array_set_post checks nothing: a value that is no array is reported by the element read.
  BuiltinCall post = call("array_set_post", {5, 0, 1});
  EXPECT_EQ(post.errors.size(), 1u);
}

}  // namespace
