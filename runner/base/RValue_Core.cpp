// Copy, assignment and release of values, and the reference-counted string records.
#include <cstring>

#include "base/RValue.h"
#include "base/RValue_ArrayInternal.h"
#include "platform/MemoryManager.h"

ArrayBoundsError g_ArrayBoundsError = {};

// Adds the reference that a copied string or array value holds.
void RValue_CopyRef(RValue* target, const RValue* source) {
  // Callers pass only strings or arrays: whatever is not a string is read as an array. Kind and
  // flags are not set here.
  if ((source->kind & KIND_MASK) == KIND_STRING) {
    target->str = source->str;
    if (target->str) target->str->refCount++;
    return;
  }
  ArrayRecord* record = source->arr;
  target->arr = record;
  if (record) {
    record->refCount++;
    // A record without an owner takes the target as its owner; an existing owner stays.
    if (!record->owner) record->owner = target;
  }
}

void RValue_ReleaseSlow(RValue* v) {
  switch (v->kind & KIND_MASK) {
    case KIND_STRING:
      if (v->str) StringRecord_Unref(v->str);
      v->str = nullptr;
      break;
    case KIND_ARRAY:
      // The record is told which value lets go, as it keeps track of its owner.
      if (v->arr && ArrayRecord_Unref(v->arr, v)) v->arr = nullptr;
      break;
    case KIND_PTR:
      // Without the flag the value only borrows the object, so nothing is deleted.
      if ((v->flags & RVALUE_FLAG_OWNS_OBJECT) && v->ptr) {
        delete static_cast<COwnedObject*>(v->ptr);
      }
      break;
    default:
      break;
  }
}

void RValue_AssignSlow(RValue* target, const RValue* source) {
  // The source may sit inside the array that the target is about to release, as in a = a[0]. For a
  // string held only there, the count goes 1 to 2 at the pin, 1 when the array is freed, 2 at the
  // copy and 1 at the unpin.
  RValue pinned = RValue_Pin(source);
  RValue_ReleaseSlow(target);
  RValue_Copy(target, &pinned);
  RValue_Unpin(&pinned);
}

void RValue_ReleaseStatic(RValue* v) { RValue_Release(v); }

void StringRecord_Unref(StringRecord* record) {
  if (--record->refCount > 0) return;
  // The text is a memory manager block and the record comes from new, so each goes back its own
  // way.
  MEM_FREE(record->text);
  record->text = nullptr;
  record->length = 0;
  delete record;
}

void StringRecord_Release(StringRecord* record) { StringRecord_Unref(record); }

// The caller owns the copy and frees it with MEM_FREE; null gives null.
char* String_Dup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(n), "string copy", 0, false));
  std::memcpy(copy, text, n);
  return copy;
}

char* String_Concat(const char* a, const char* b) {
  if (!a) return String_Dup(b);
  if (!b) return String_Dup(a);
  size_t na = std::strlen(a), nb = std::strlen(b);
  char* joined = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(na + nb + 1), false));
  std::memcpy(joined, a, na);
  // The extra byte brings over the terminator of b.
  std::memcpy(joined + na, b, nb + 1);
  return joined;
}

// Needs no terminator within n bytes: "abcd" with n 4 gives 4.
int String_BoundedLength(const char* bytes, int n) {
  for (int i = 0; i < n; i++) {
    if (bytes[i] == 0) return i;
  }
  return n;
}

namespace {
// The length is stored as given, not measured; the single reference belongs to the value that
// takes the record.
StringRecord* NewStringRecord(const char* text, int32_t length) {
  auto* record = new StringRecord;
  record->text = String_Dup(text);
  record->refCount = 1;
  record->length = length;
  return record;
}
}  // namespace

// Overwrites without releasing, so v must not hold a reference; its flags stay as they are.
void RValue_SetString(RValue* v, const char* text) {
  v->str = NewStringRecord(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
  v->kind = KIND_STRING;
}

void RValue_AssignString(RValue* v, const char* text) {
  RValue_Release(v);
  v->flags = 0;
  RValue_SetString(v, text);
}

void RValue_AssignLiteral(RValue* v, const char* text) { RValue_AssignString(v, text); }

void RValue_SetStringFromRecord(RValue* v, const StringRecord* record) {
  RValue_Release(v);
  v->flags = 0;
  if (!record) {
    // No record to copy (no last error yet): an empty text.
    v->str = NewStringRecord("", 0);
  } else {
    // The value gets its own record, leaving the count of the source unchanged.
    v->str = NewStringRecord(record->text, record->length);
  }
  v->kind = KIND_STRING;
}
