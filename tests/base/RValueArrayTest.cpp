/*
 * Exercises arrays, which values hold through counted records: who may write in place, how rows
 * grow, what each route reports and how releases reach nested values. One flat index addresses a
 * row and a column, 32000 columns to a row. A record also names an owner, the value that may write
 * in place while the record is shared; another holder's write first makes a private copy. Put and
 * Get use the compiled slots, which report by message. The engine routes note a bounds failure in
 * the global g_ArrayBoundsError instead, so tests clear it before relying on its flag.
 */
#include <gtest/gtest.h>

#include "ValueTestSupport.h"

namespace {
// Writes a real at an index through the compiled write.
void Put(RValue* v, int32_t index, double d) {
  RValue x = MakeReal(d);
  RValue_Assign(RValue_ArrayWriteSlot(v, index), &x);
}
// A read that gives a message fails the test here. Reading is not passive: it makes v the owner of
// an array that has none.
double Get(RValue* v, int32_t index) {
  ErrorCapture errors;
  RValue* e = RValue_ArrayReadSlot(v, index);
  EXPECT_TRUE(errors.messages().empty()) << errors.last();
  return e->val;
}
}  // namespace

TEST(ArrayOwnerRule, NonOwnerWriteCopiesOwnerWriteIsShared) {
  ScopedValue a, b, c;
  Put(&a, 0, 1);
  Put(&a, 1, 2);
  ArrayRecord* shared = a->arr;
  EXPECT_EQ(shared->owner, &a);
  RValue_Assign(&b, &a);  // b = a shares the record
  RValue_Assign(&c, &a);
  EXPECT_EQ(shared->refCount, 3);
  Put(&b, 0, 9);  // b is not the owner: private copy
  EXPECT_NE(b->arr, shared);
  EXPECT_EQ(b->arr->owner, &b);
  EXPECT_EQ(shared->refCount, 2);
  EXPECT_EQ(Get(&a, 0), 1);
  EXPECT_EQ(Get(&b, 0), 9);
  Put(&a, 1, 7);  // the owner writes in place while shared: c sees it, b does not
  EXPECT_EQ(a->arr, shared);
  EXPECT_EQ(Get(&c, 1), 7);
  // The private copy was made while element 1 was still 2, so the owner's later write does not
  // reach b.
  EXPECT_EQ(Get(&b, 1), 2);
}

TEST(ArrayOwnerRule, ReleaseOfTheOwnerLetsTheNextReaderOwn) {
  ScopedValue a, b;
  Put(&a, 0, 1);
  RValue_Assign(&b, &a);
  ArrayRecord* rec = a->arr;
  RValue_Free(&a);
  // The field held the address of a, which no longer refers to this record, so the release has to
  // clear it.
  EXPECT_EQ(rec->owner, nullptr);
  EXPECT_EQ(rec->refCount, 1);
  Get(&b, 0);  // the compiled read claims ownership
  EXPECT_EQ(rec->owner, &b);
}

TEST(ArrayOwnerRule, SoleHolderWritesInPlaceWithoutBeingOwner) {
  ScopedValue a, b;
  Put(&a, 0, 1);
  RValue_Assign(&b, &a);
  RValue_Free(&a);
  // The record now has a count of 1 and no owner. No other holder could notice a write, so none of
  // it needs copying.
  ArrayRecord* rec = b->arr;
  Put(&b, 0, 5);
  EXPECT_EQ(b->arr, rec);
}

TEST(ArrayGrowth, WriteBeyondTheEndGrowsExactlyAndZeroFills) {
  ScopedValue a;
  // Index 64005 is row 2, column 5. The write therefore creates three rows, leaves the first two
  // empty and gives the last a length of 6.
  Put(&a, 2 * 32000 + 5, 3);
  ArrayRecord* rec = a->arr;
  ASSERT_EQ(rec->rowCount, 3);
  EXPECT_EQ(rec->rows[0].length, 0);
  EXPECT_EQ(rec->rows[1].length, 0);
  ASSERT_EQ(rec->rows[2].length, 6);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(rec->rows[2].items[i].kind, uint32_t(KIND_REAL));
    EXPECT_EQ(rec->rows[2].items[i].flags, 0u);
    EXPECT_EQ(rec->rows[2].items[i].val, 0.0);
  }
  EXPECT_EQ(rec->rows[2].items[5].val, 3.0);
  for (int i = 0; i < 100; i++) Put(&a, i, i);  // appends keep an exact observable length
  EXPECT_EQ(rec->rows[0].length, 100);
  EXPECT_GE(rec->rows[0].capacity, 100);
}

TEST(ArrayGrowth, WritingAnElementOfAStringMakesAnArray) {
  ScopedValue s, other;
  RValue_AssignString(&s, "text");
  // The second holder keeps the string record alive after s turns into an array, so its count can
  // still be read: 2 falls to 1.
  RValue_Assign(&other, &s);
  StringRecord* rec = s->str;
  Put(&s, 0, 4);
  EXPECT_EQ(s->Kind(), uint32_t(KIND_ARRAY));
  EXPECT_EQ(rec->refCount, 1);
}

TEST(ArrayIndex, SplitTruncatesTowardZero) {
  // Index -1 lands in row 0 with column -1, so a check of the row alone would let it pass. Both
  // parts have to be tested for negative values.
  struct Case {
    int32_t index, row, column;
  } cases[] = {{0, 0, 0},   {31999, 0, 31999}, {32000, 1, 0},   {64005, 2, 5},
               {-1, 0, -1}, {-32000, -1, 0},   {-32001, -1, -1}};
  for (const Case& c : cases) {
    int32_t row, column;
    Array_SplitIndex(c.index, &row, &column);
    EXPECT_EQ(row, c.row) << c.index;
    EXPECT_EQ(column, c.column) << c.index;
  }
}

TEST(ArrayCompiledRead, ErrorTexts) {
  ScopedValue a, real;
  Put(&a, 0, 1);
  Put(&a, 1, 2);
  real.v = MakeReal(3);
  // The row is checked before the column: 32000 is row 1 of a one-row array and fails on the first
  // index, while 2 is row 0, column 2 and fails on the second.
  struct Case {
    RValue* value;
    int32_t index;
    const char* message;
  } cases[] = {
      {&real, 0, "trying to index variable that is not an array"},
      {&a, -1, "second index out of bounds request 0,-1 maximum size is 2"},
      {&a, 2, "second index out of bounds request 0,2 maximum size is 2"},
      {&a, 32000, "first index out of bounds request 1 maximum size is 1"},
      {&a, -32000, "first index out of bounds request -1 maximum size is 1"},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    RValue* e = RValue_ArrayReadSlot(c.value, c.index);
    ASSERT_EQ(errors.messages().size(), 1u) << c.index;
    EXPECT_EQ(errors.last(), c.message);
    ASSERT_NE(e, nullptr);  // a caller that goes on after the error reads no null
  }
  EXPECT_EQ(a->arr->rowCount, 1);  // reads never grow
  EXPECT_EQ(a->arr->rows[0].length, 2);
}

TEST(ArrayCompiledWrite, NegativeIndicesReportAndWriteNothing) {
  ScopedValue a;
  Put(&a, 0, 1);
  // The three indices cover a negative column (0, -1), a negative row (-1, 0) and both at once
  // (-2, -1).
  for (int32_t index : {-1, -32000, -64001}) {
    ErrorCapture errors;
    RValue* e = RValue_ArrayWriteSlot(&a, index);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(errors.messages().size(), 1u) << index;
    RValue x = MakeReal(5);
    // The returned slot accepts an assignment but is not part of a, as the checks after the loop
    // show.
    RValue_Assign(e, &x);
  }
  EXPECT_EQ(a->arr->rowCount, 1);
  EXPECT_EQ(a->arr->rows[0].length, 1);
  EXPECT_EQ(Get(&a, 0), 1);
}

TEST(ArrayEngineRead, BoundsRecordAndNonArrays) {
  ScopedValue a, out, real;
  Put(&a, 0, 1);
  Put(&a, 32000 + 2, 8);
  ErrorCapture errors;
  EXPECT_TRUE(RValue_GetArrayElement(&out, &a, 32000 + 2));
  EXPECT_EQ(out->val, 8);
  // This index asks for the value as a whole, so out shares the record with a.
  EXPECT_TRUE(RValue_GetArrayElement(&out, &a, ARRAY_INDEX_NONE));
  EXPECT_EQ(out->arr, a->arr);
  g_ArrayBoundsError = {};
  // Row 5 does not exist in an array of two rows. The read returns false, sets out to real 0 and
  // notes a row length of -1, since there is no row to measure.
  EXPECT_FALSE(RValue_GetArrayElement(&out, &a, 5 * 32000 + 1));
  EXPECT_EQ(out->Kind(), uint32_t(KIND_REAL));
  EXPECT_EQ(out->val, 0.0);
  EXPECT_TRUE(g_ArrayBoundsError.flag);
  EXPECT_EQ(g_ArrayBoundsError.row, 5);
  EXPECT_EQ(g_ArrayBoundsError.column, 1);
  EXPECT_EQ(g_ArrayBoundsError.rowCount, 2);
  EXPECT_EQ(g_ArrayBoundsError.rowLength, -1);
  EXPECT_FALSE(RValue_GetArrayElement(&out, &a, 32000 + 3));
  EXPECT_EQ(g_ArrayBoundsError.rowLength, 3);
  EXPECT_TRUE(errors.messages().empty());
  real.v = MakeReal(4);
  // Indexing a value that is not an array gives a message, yet returns true and copies the value
  // itself.
  EXPECT_TRUE(RValue_GetArrayElement(&out, &real, 0));
  EXPECT_EQ(errors.last(), "trying to index a variable which is not an array");
  EXPECT_EQ(out->val, 4);
}

TEST(ArrayEngineRead, ReadingAnElementIntoItsOwnArrayValueIsSafe) {
  ScopedValue a, inner;
  RValue_AssignString(&inner, "kept");
  RValue_SetIndexed(&a, &inner, 3);
  // The array element now holds the only reference to the string. The read must take its own
  // reference before the old array in a is released, or the string would die with it.
  RValue_Free(&inner);
  EXPECT_TRUE(RValue_GetArrayElement(&a, &a, 3));  // a = a[3]; the array dies, the string survives
  EXPECT_STREQ(RValue_StringText(&a), "kept");
  EXPECT_EQ(a->str->refCount, 1);
}

TEST(ArrayStore, SetValueGrowsAndRecordsNegativeColumns) {
  ScopedValue a, s;
  RValue_SetIndexed(&a, &s, 0);
  RValue_AssignString(&s, "v");
  Array_SetValue(&a, &s, 32000 * 2 + 1);
  EXPECT_EQ(a->arr->rowCount, 3);
  EXPECT_EQ(s->str->refCount, 2);
  g_ArrayBoundsError = {};
  Array_SetValue(&a, &s, -1);  // row 0, column -1: nothing stored
  EXPECT_TRUE(g_ArrayBoundsError.flag);
  EXPECT_EQ(g_ArrayBoundsError.row, 0);
  EXPECT_EQ(g_ArrayBoundsError.column, -1);
  EXPECT_EQ(g_ArrayBoundsError.rowCount, 3);
  EXPECT_EQ(g_ArrayBoundsError.rowLength, 1);
  EXPECT_EQ(s->str->refCount, 2);
  Array_SetValue(&a, &s, -32000);  // negative row: refused
  EXPECT_EQ(g_ArrayBoundsError.row, -1);
  // Index 500 is row 0, column 500, so row 0 grows from 1 to 501 elements while the source sits in
  // row 2. The string then has three holders: s and both elements.
  Array_SetValue(&a, &a->arr->rows[2].items[1], 500);  // source inside the array that grows
  EXPECT_EQ(s->str->refCount, 3);
}

TEST(ArrayStore, SetIndexedWholeValueAndOwnership) {
  ScopedValue var, src, other;
  Put(&src, 0, 1);
  RValue_Assign(&other, &src);
  RValue_Free(&src);  // the array now has no owner; other holds it
  ArrayRecord* rec = other->arr;
  ASSERT_EQ(rec->owner, nullptr);
  RValue_SetIndexed(&var, &other, ARRAY_INDEX_NONE);  // variable not an array: it takes ownership
  EXPECT_EQ(rec->owner, &var);
  EXPECT_EQ(rec->refCount, 2);

  ScopedValue arrVar, src2, holder;
  Put(&arrVar, 0, 1);
  Put(&src2, 0, 2);
  RValue_Assign(&holder, &src2);
  RValue_Free(&src2);
  RValue_Assign(&src2, &holder);
  // Clearing the owner by hand makes the next call alone decide who owns the record.
  src2->arr->owner = nullptr;
  RValue_SetIndexed(&arrVar, &src2, ARRAY_INDEX_NONE);  // variable an array: the source becomes owner
  EXPECT_EQ(arrVar->arr, src2->arr);
  EXPECT_EQ(src2->arr->owner, &src2);
}

TEST(ArrayStore, SetIndexedCopiesOnWriteAndClaimsOwnership) {
  ScopedValue a, b, x;
  Put(&a, 0, 1);
  RValue_Assign(&b, &a);
  x.v = MakeReal(6);
  // The engine store follows the same rule as the compiled write: b shares the record without
  // owning it, so it gets a copy first.
  RValue_SetIndexed(&b, &x, 0);
  EXPECT_NE(a->arr, b->arr);
  EXPECT_EQ(b->arr->owner, &b);
  EXPECT_EQ(Get(&a, 0), 1);
  EXPECT_EQ(Get(&b, 0), 6);
}

TEST(ArrayRecordCopy, SharesStringsAndNestedArrays) {
  ScopedValue a, s, nested;
  RValue_AssignString(&s, "t");
  Put(&nested, 0, 1);
  RValue_SetIndexed(&a, &s, 0);
  RValue_SetIndexed(&a, &nested, 1);
  // The copy is one level deep. The string and the nested array are not duplicated but gain a
  // reference each: the variable, the element of a and the copied element make 3.
  ArrayRecord* copy = ArrayRecord_Copy(a->arr, nullptr);
  EXPECT_EQ(copy->refCount, 1);
  EXPECT_EQ(copy->rows[0].items[0].str, s->str);
  EXPECT_EQ(s->str->refCount, 3);
  EXPECT_EQ(nested->arr->refCount, 3);
  // The copy arrives with a count of 1 that no value holds yet. Wrapping it in an RValue lets the
  // normal release drop it and the references of its elements.
  RValue holder = MakeKind(KIND_ARRAY);
  holder.arr = copy;
  RValue_Release(&holder);
  EXPECT_EQ(s->str->refCount, 2);
  EXPECT_EQ(nested->arr->refCount, 2);
  EXPECT_EQ(ArrayRecord_Copy(nullptr, nullptr), nullptr);
}

TEST(ArrayRelease, LastHolderReleasesNestedArraysByTheirCounts) {
  ScopedValue outer, keep;
  ScopedValue inner;
  Put(&inner, 0, 1);
  RValue_SetIndexed(&outer, &inner, 0);
  RValue_Assign(&keep, &inner);
  ArrayRecord* innerRec = inner->arr;
  RValue_Free(&inner);
  EXPECT_EQ(innerRec->refCount, 2);
  // Releasing the outer array gives up its one reference to the inner record. The record itself
  // survives, because keep still holds it.
  RValue_Free(&outer);
  EXPECT_EQ(innerRec->refCount, 1);
  EXPECT_EQ(Get(&keep, 0), 1);
}

TEST(RValueAssign, SourceInsideTheTargetsArraySurvives) {
  ScopedValue a, s;
  RValue_AssignString(&s, "inner");
  RValue_SetIndexed(&a, &s, 0);
  RValue_Free(&s);
  RValue* element = RValue_ArrayReadSlot(&a, 0);
  // The element lies inside the array that this assignment releases, so the string has to be
  // picked up before the old value goes. The final count of 1 shows that the array's reference was
  // dropped exactly once.
  RValue_Assign(&a, element);  // a = a[0]
  EXPECT_STREQ(RValue_StringText(&a), "inner");
  EXPECT_EQ(a->str->refCount, 1);
}
