/*
 * Checks how a value is stored, copied and released. A copy of a string shares one counted record,
 * and the tests keep a raw pointer to that record to watch the count move as values are assigned,
 * overwritten and freed. Pointer values are released differently, by a flag that says whether the
 * value owns its object. ScopedValue releases whatever a test still holds at its end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ValueTestSupport.h"
#include "platform/MemoryManager.h"

// The high bits of the kind field can carry marks, here 0x40000000, so code has to compare Kind()
// and not the raw field.
TEST(RValueLayout, IsSixteenBytesWithFlagsAndKindAfterThePayload) {
  EXPECT_EQ(sizeof(RValue), 16u);
  RValue v = MakeKind(KIND_UNSET | 0x40000000u);
  EXPECT_EQ(v.Kind(), uint32_t(KIND_UNSET));
}

TEST(RValueRelease, OnlyStringArrayPointerAndVec3NeedARelease) {
  for (uint32_t k = 0; k <= 14; k++) {
    RValue v = MakeKind(k);
    EXPECT_EQ(RValue_NeedsRelease(&v), k >= 1 && k <= 4) << k;
  }
  RValue unset = MakeKind(KIND_UNSET);
  EXPECT_FALSE(RValue_NeedsRelease(&unset));
  RValue marked = MakeKind(KIND_STRING | 0x80000000u);  // marks do not change the test
  EXPECT_TRUE(RValue_NeedsRelease(&marked));
}

// The target starts filled with 0xAA to show which bytes a copy writes. An int32 replaces only the
// low four, giving 0xAAAAAAAA55667788, so the upper half of such a payload means nothing.
// Undefined, vec3, null and unset leave the old payload in place. Flags and the marked kind are
// carried over for every kind listed.
TEST(RValueCopy, CopiesPayloadByKind) {
  struct Case {
    uint32_t kind;
    uint64_t payload;
    uint64_t expected;  // target payload started as 0xAAAA...
  };
  const uint64_t old = 0xAAAAAAAAAAAAAAAAull;
  const Case cases[] = {
      {KIND_REAL, 0x1122334455667788ull, 0x1122334455667788ull},
      {KIND_INT64, 0x1122334455667788ull, 0x1122334455667788ull},
      {KIND_BOOL, 0x1122334455667788ull, 0x1122334455667788ull},
      {KIND_PTR, 0x1122334455667788ull, 0x1122334455667788ull},       // whole pointer
      {KIND_OBJECT, 0x1122334455667788ull, 0x1122334455667788ull},    // whole pointer
      {KIND_ITERATOR, 0x1122334455667788ull, 0x1122334455667788ull},  // whole pointer
      {KIND_INT32, 0x1122334455667788ull, 0xAAAAAAAA55667788ull},     // first 4 bytes
      {KIND_UNDEFINED, 0x1122334455667788ull, old},
      {KIND_VEC3, 0x1122334455667788ull, old},
      {KIND_NULL, 0x1122334455667788ull, old},
      {KIND_UNSET, 0x1122334455667788ull, old},
  };
  for (const Case& c : cases) {
    RValue src;
    src.v64 = int64_t(c.payload);
    src.flags = 5;
    src.kind = c.kind | 0x01000000u;
    RValue dst;
    dst.v64 = int64_t(old);
    dst.flags = 0;
    dst.kind = KIND_REAL;
    RValue_Copy(&dst, &src);
    EXPECT_EQ(uint64_t(dst.v64), c.expected) << c.kind;
    EXPECT_EQ(dst.flags, 5u);
    EXPECT_EQ(dst.kind, c.kind | 0x01000000u);
  }
}

// The count runs 1, then 3 after an assign and a copy, stays 3 on self-assignment, drops to 2 on
// the free and to 1 when b becomes a real. The last assignment frees the record, so rec must not
// be read after it.
TEST(RValueString, CopyAssignAndReleaseCountReferences) {
  ScopedValue a, b, c;
  RValue_AssignString(&a, "hello");
  ASSERT_EQ(a->Kind(), uint32_t(KIND_STRING));
  StringRecord* rec = a->str;
  EXPECT_EQ(rec->refCount, 1);
  EXPECT_EQ(rec->length, 5);
  EXPECT_STREQ(rec->text, "hello");
  RValue_Assign(&b, &a);
  RValue_Copy(&c, &a);
  EXPECT_EQ(rec->refCount, 3);
  EXPECT_EQ(b->str, rec);
  RValue_Assign(&a, &a);  // self-assignment leaves the count
  EXPECT_EQ(rec->refCount, 3);
  RValue_Free(&c);
  EXPECT_EQ(rec->refCount, 2);
  RValue_SetReal(&b, 1.0);
  EXPECT_EQ(rec->refCount, 1);
  RValue_AssignString(&a, "other");  // drops the last reference (ASan checks the free)
  EXPECT_STREQ(RValue_StringText(&a), "other");
}

// A string value can have a record whose text is null, so checking the record alone is not enough
// before using the text.
TEST(RValueString, NullTextMakesARecordWithoutText) {
  ScopedValue a;
  a->flags = 3;
  RValue_SetString(&a, nullptr);
  ASSERT_NE(a->str, nullptr);
  EXPECT_EQ(a->str->text, nullptr);
  EXPECT_EQ(a->str->length, 0);
  EXPECT_EQ(a->flags, 3u);  // SetString leaves the flags
  RValue_AssignString(&a, "x");
  EXPECT_EQ(a->flags, 0u);
}

// The text goes into a new record, so the source count stays 1. A null record gives an empty text,
// not a null one.
TEST(RValueString, SetFromRecordCopiesTheText) {
  ScopedValue a, b;
  RValue_AssignString(&a, "err");
  RValue_SetStringFromRecord(&b, a->str);
  EXPECT_NE(b->str, a->str);
  EXPECT_EQ(a->str->refCount, 1);
  EXPECT_STREQ(RValue_StringText(&b), "err");
  RValue_SetStringFromRecord(&b, nullptr);
  EXPECT_STREQ(RValue_StringText(&b), "");
}

// Null counts as an empty part, but two nulls give null. A joined result is a new block that the
// caller frees with MEM_FREE. The bounded length stops at the terminator or the limit, whichever
// comes first.
TEST(RValueString, DupConcatAndBoundedLength) {
  EXPECT_EQ(String_Dup(nullptr), nullptr);
  EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
  char* ab = String_Concat("ab", "cd");
  EXPECT_STREQ(ab, "abcd");
  MEM_FREE(ab);
  char* a = String_Concat("ab", nullptr);
  EXPECT_STREQ(a, "ab");
  MEM_FREE(a);
  char* b = String_Concat(nullptr, "cd");
  EXPECT_STREQ(b, "cd");
  MEM_FREE(b);
  EXPECT_EQ(String_BoundedLength("abc\0def", 7), 3);
  EXPECT_EQ(String_BoundedLength("abcdef", 4), 4);
}

namespace {
struct Owned : COwnedObject {
  explicit Owned(int* deleted) : deleted(deleted) {}
  ~Owned() override { ++*deleted; }
  int* deleted;
};
}  // namespace

// The first object lives on the stack, so deleting it would be invalid; only
// RVALUE_FLAG_OWNS_OBJECT lets the release delete.
TEST(RValuePointer, ReleaseDeletesOnlyOwnedObjects) {
  int deleted = 0;
  Owned notOwned(&deleted);
  RValue p = MakeKind(KIND_PTR);
  p.ptr = &notOwned;
  RValue_Release(&p);
  EXPECT_EQ(deleted, 0);
  RValue q = MakeKind(KIND_PTR);
  q.flags = RVALUE_FLAG_OWNS_OBJECT;
  q.ptr = new Owned(&deleted);
  RValue_Release(&q);
  EXPECT_EQ(deleted, 1);
  // Cleared by hand so that the second release meets null and not the deleted object.
  q.ptr = nullptr;
  RValue_Release(&q);  // null pointer: nothing
  EXPECT_EQ(deleted, 1);
}

// The scratch value has no destructor, so this call is its release. It also clears the record
// pointer, which keeps a later release from finding a freed record.
TEST(RValueStatic, ReleaseStaticDropsTheScratchValue) {
  RValue scratch = MakeKind(KIND_UNDEFINED);
  RValue_ReleaseStatic(&scratch);
  RValue_AssignString(&scratch, "t");
  RValue_ReleaseStatic(&scratch);
  EXPECT_EQ(scratch.str, nullptr);
}
