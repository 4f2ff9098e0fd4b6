// Array storage helpers shared by the value routines (not part of the script-facing surface).
#pragma once
#include "base/RValue.h"

// Drops the reference that `holder` has on the record; frees the record and its elements when it was
// the last one. Returns true when the record was freed.
bool ArrayRecord_Unref(ArrayRecord* record, RValue* holder);

// Grows the observable row count to `rowCount` (new rows empty); false when the room cannot be made.
bool ArrayRecord_GrowRows(ArrayRecord* record, int32_t rowCount);

// Grows the observable length of a row to `length` (new elements real 0); false when the room
// cannot be made.
bool ArrayRow_Grow(ArrayRow* row, int32_t length);

// Pins what a value refers to (one extra reference on its string or array record, no owner change) so
// that a source value living inside something about to be released stays valid; returns the bit copy
// to read from. Unpin drops the extra reference again (the record then has another holder).
inline RValue RValue_Pin(const RValue* v) {
  RValue pinned = *v;
  uint32_t k = pinned.kind & KIND_MASK;
  if (k == KIND_STRING && pinned.str)
    pinned.str->refCount++;
  else if (k == KIND_ARRAY && pinned.arr)
    pinned.arr->refCount++;
  return pinned;
}

inline void RValue_Unpin(RValue* pinned) {
  uint32_t k = pinned->kind & KIND_MASK;
  if (k == KIND_STRING && pinned->str)
    RValue_Release(pinned);
  else if (k == KIND_ARRAY && pinned->arr)
    ArrayRecord_Unref(pinned->arr, pinned);
}
