/*
 * Checks the binary form in which an RValue is saved to a Buffer_Standard and restored. A test
 * writes a value, seeks back to the start and reads into a ScopedValue, since both calls work at
 * the buffer's current position. Reals, strings and arrays keep their content, while the other
 * kinds tried keep their kind alone. The later tests feed the reader damaged words and give the
 * writer too little room, expecting false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../base/ValueTestSupport.h"
#include "buffer/Buffer_IBuffer.h"

namespace {
// Writes a value, rewinds and reads it back into a fresh value.
void RoundTrip(RValue* v, ScopedValue& out) {
  Buffer_Standard buffer(16, buffer_grow, 1);
  // A failed ASSERT here leaves only this helper, so the calling test goes on with `out` unfilled.
  ASSERT_TRUE(RValue_WriteToBuffer(v, &buffer));
  buffer.Seek(0, 0);
  ASSERT_TRUE(RValue_ReadFromBuffer(&out.v, &buffer));
}
}  // namespace

TEST(SavedForm, ScalarsAndStringsRoundTrip) {
  ScopedValue s, out;
  RValue_AssignString(&s, "h\xC3\xA9llo");
  RoundTrip(&s.v, out);
  EXPECT_STREQ(RValue_StringText(&out), "h\xC3\xA9llo");
  RValue r = MakeReal(-3.0);
  RoundTrip(&r, out);
  EXPECT_EQ(out->Kind(), uint32_t(KIND_REAL));
  EXPECT_EQ(out->val, -3.0);
  // A string value without a record must still be writable, and comes back as empty text.
  RValue noRecord = MakeKind(KIND_STRING);
  noRecord.str = nullptr;
  RoundTrip(&noRecord, out);
  EXPECT_STREQ(RValue_StringText(&out), "");
}

TEST(SavedForm, OtherKindsAreTheirKindNumberAlone) {
  for (RValue v : {MakeInt32(5), MakeInt64(6), MakeBool(1), MakeKind(KIND_UNDEFINED)}) {
    Buffer_Standard buffer(16, buffer_grow, 1);
    ASSERT_TRUE(RValue_WriteToBuffer(&v, &buffer));
    EXPECT_EQ(buffer.Position(), 4);
    int32_t word;
    std::memcpy(&word, buffer.Data(), 4);
    EXPECT_EQ(uint32_t(word), v.kind);
    buffer.Seek(0, 0);
    ScopedValue out;
    ASSERT_TRUE(RValue_ReadFromBuffer(&out.v, &buffer));
    EXPECT_EQ(out->kind, v.kind);
    // The payload is lost by design of the form: MakeInt64(6) takes 4 bytes and returns as the
    // same kind holding 0.
    EXPECT_EQ(out->v64, 0);
  }
}

TEST(SavedForm, ArraysRoundTripWithRowsAndNesting) {
  ScopedValue a, inner, s, out;
  RValue one = MakeReal(1.5);
  RValue_AssignString(&s, "x");
  RValue_SetIndexed(&inner, &one, 1);
  RValue_SetIndexed(&a, &s, 2);
  // Index 2 * 32000 means row 2, column 0, which leaves row 1 present but empty.
  RValue_SetIndexed(&a, &inner, 2 * 32000);
  Buffer_Standard buffer(16, buffer_grow, 1);
  ASSERT_TRUE(RValue_WriteToBuffer(&a.v, &buffer));
  // kind, rows 3; row 0: length 3, two reals (4 + 8 each) and a string (4 + 2); rows 1, 2...
  EXPECT_EQ(buffer.Position(), 4 + 4 + 4 + 12 + 12 + 6 + 4 + 4 + (4 + 4 + 4 + 12 + 12));
  buffer.Seek(0, 0);
  ASSERT_TRUE(RValue_ReadFromBuffer(&out.v, &buffer));
  ASSERT_EQ(out->Kind(), uint32_t(KIND_ARRAY));
  EXPECT_EQ(out->arr->owner, &out.v);
  ASSERT_EQ(out->arr->rowCount, 3);
  EXPECT_EQ(out->arr->rows[1].length, 0);
  EXPECT_STREQ(RValue_StringText(&out->arr->rows[0].items[2]), "x");
  RValue* nested = &out->arr->rows[2].items[0];
  ASSERT_EQ(nested->Kind(), uint32_t(KIND_ARRAY));
  EXPECT_EQ(nested->arr->rows[0].items[1].val, 1.5);
}

TEST(SavedForm, ReadReleasesTheOldContent) {
  ScopedValue target, keep, out;
  RValue_AssignString(&target, "old");
  RValue_Assign(&keep, &target);
  RValue r = MakeReal(2);
  Buffer_Standard buffer(16, buffer_grow, 1);
  RValue_WriteToBuffer(&r, &buffer);
  buffer.Seek(0, 0);
  ASSERT_TRUE(RValue_ReadFromBuffer(&target.v, &buffer));
  // `keep` shared the string record with `target`, so a count of 1 shows the read gave up its
  // reference.
  EXPECT_EQ(keep->str->refCount, 1);
  EXPECT_EQ(target->val, 2);
}

TEST(SavedForm, DamagedInputIsRefusedWithoutHugeAllocations) {
  struct Case {
    const char* what;
    std::vector<int32_t> words;
  } cases[] = {
      {"empty", {}},
      {"unknown kind", {77}},
      {"huge row count", {KIND_ARRAY, 0x7FFFFFFF}},
      {"negative row count", {KIND_ARRAY, -5}},
      {"huge row length", {KIND_ARRAY, 1, 0x7FFFFFF0}},
      {"truncated element", {KIND_ARRAY, 1, 2, KIND_REAL}},
      {"truncated real", {KIND_REAL}},
  };
  for (const Case& c : cases) {
    Buffer_Standard buffer(int32_t(c.words.size() * 4), buffer_fixed, 1);
    if (!c.words.empty()) buffer.WriteBytes(c.words.data(), 4, int64_t(c.words.size()));
    buffer.Seek(0, 0);
    ScopedValue out;
    EXPECT_FALSE(RValue_ReadFromBuffer(&out.v, &buffer)) << c.what;
  }
  std::vector<int32_t> deep;  // arrays nested a thousand deep
  for (int i = 0; i < 1000; i++) {
    deep.push_back(KIND_ARRAY);
    deep.push_back(1);
    deep.push_back(1);
  }
  // The 3001 words are complete and consistent, so only the nesting depth can make the reader
  // refuse them.
  deep.push_back(KIND_UNDEFINED);
  Buffer_Standard buffer(int32_t(deep.size() * 4), buffer_fixed, 1);
  buffer.WriteBytes(deep.data(), 4, int64_t(deep.size()));
  buffer.Seek(0, 0);
  ScopedValue out;
  EXPECT_FALSE(RValue_ReadFromBuffer(&out.v, &buffer));
}

TEST(SavedForm, WriteIntoAFullFixedBufferFails) {
  RValue r = MakeReal(1);
  // A real needs 4 + 8 bytes: the kind fits into 6, its number does not.
  Buffer_Standard buffer(6, buffer_fixed, 1);
  EXPECT_FALSE(RValue_WriteToBuffer(&r, &buffer));
}
