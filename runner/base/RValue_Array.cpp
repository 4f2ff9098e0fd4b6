// Copy-on-write 2-D arrays behind array values: records, growth, the owner rule and the element routines.
#include <cstring>

#include "base/RValue.h"
#include "base/RValue_ArrayInternal.h"
#include "base/Base_Error.h"
#include "platform/MemoryManager.h"

namespace {

// Returned where an element routine has no element to give after reporting an error, so that a
// caller that continues (the error path may return) never reads or writes through null.
RValue g_noElement = {{0.0}, 0, KIND_REAL};

// Frees what an earlier caller may have stored in the shared slot and makes it a real again.
// Failing calls share this one slot, so its address must not be kept as an element.
RValue* NoElement() {
  RValue_Free(&g_noElement);
  g_noElement.kind = KIND_REAL;
  return &g_noElement;
}

// The amortised capacity for a new observable length: at least the length, else 1.5x the old room.
int64_t GrownCapacity(int64_t capacity, int64_t length, int64_t limit) {
  // Computed in int64 so that adding the half cannot overflow. Capacity 0 with length 1 gives 4,
  // capacity 10 with length 11 gives 15, and capacity 4 with length 20 gives 20.
  int64_t grown = capacity + capacity / 2;
  if (grown < 4) grown = 4;
  if (grown < length) grown = length;
  return grown > limit ? limit : grown;
}

void FreeRows(ArrayRecord* record) {
  for (int32_t r = 0; r < record->rowCount; r++) {
    ArrayRow& row = record->rows[r];
    // Elements drop what they hold before their row block goes, and the rows block goes last
    // because it holds the items pointers.
    for (int32_t c = 0; c < row.length; c++) RValue_Free(&row.items[c]);
    MEM_FREE(row.items);
  }
  MEM_FREE(record->rows);
}

// Gives the value a private copy of its shared array (copy on write).
void TakePrivateCopy(RValue* v) {
  ArrayRecord* shared = v->arr;
  // The copy is made while v still holds its reference, so the shared record stays alive
  // meanwhile. From refCount 2, v ends with its own record at 1 and the old record is left at 1.
  v->arr = ArrayRecord_Copy(shared, v);
  ArrayRecord_Unref(shared, v);
}

// The value becomes the owner of its array when the array has none.
inline void ClaimOwner(RValue* v) {
  if (!v->arr->owner) v->arr->owner = v;
}

void MakeNewArray(RValue* v) {
  RValue_Release(v);
  v->flags = 0;
  v->kind = KIND_ARRAY;
  v->arr = ArrayRecord_Create(v);
}

void FillBoundsError(const ArrayRecord* record, int32_t row, int32_t column) {
  g_ArrayBoundsError.flag = true;
  g_ArrayBoundsError.row = row;
  g_ArrayBoundsError.column = column;
  g_ArrayBoundsError.rowCount = record ? record->rowCount : 0;
  g_ArrayBoundsError.rowLength = (record && row >= 0 && row < record->rowCount) ? record->rows[row].length : -1;
}

}  // namespace

// Drops one reference and frees the record with the last one. A departing owner is cleared, so its
// address cannot later pass for an owner. After true the record must not be touched.
bool ArrayRecord_Unref(ArrayRecord* record, RValue* holder) {
  int32_t before = record->refCount--;
  if (record->owner == holder) record->owner = nullptr;
  if (before > 1) return false;
  FreeRows(record);
  MEM_FREE(record);
  return true;
}

namespace {
// Grows a block of `count` used entries to hold `needed`, with amortised spare room that is kept
// zeroed (an empty row, or a real 0 element). False when the room cannot be made.
template <typename T>
bool GrowBlock(T** block, int32_t* capacity, int32_t count, int32_t needed) {
  if (needed <= *capacity) return true;
  // Keeps the block's byte size within int32, so the product passed to the allocation fits its
  // uint32.
  constexpr int64_t limit = 0x7FFFFFFF / int64_t(sizeof(T));
  if (needed > limit) return false;
  int64_t grown = GrownCapacity(*capacity, needed, limit);
  auto* fresh = static_cast<T*>(MEM_ALLOC(uint32_t(grown * int64_t(sizeof(T))), false));
  if (!fresh) return false;
  if (*block) {
    // Entries move as raw bytes: no reference count changes, and the old block is freed without
    // freeing its elements.
    std::memcpy(static_cast<void*>(fresh), *block, size_t(count) * sizeof(T));
    MEM_FREE(*block);
  }
  std::memset(static_cast<void*>(fresh + count), 0, size_t(grown - count) * sizeof(T));
  *block = fresh;
  *capacity = int32_t(grown);
  return true;
}
}  // namespace

bool ArrayRecord_GrowRows(ArrayRecord* record, int32_t rowCount) {
  if (rowCount <= record->rowCount) return true;
  if (!GrowBlock(&record->rows, &record->rowCapacity, record->rowCount, rowCount)) return false;
  // Raised only after the growth succeeded, so a failure leaves the record as it was.
  record->rowCount = rowCount;
  return true;
}

bool ArrayRow_Grow(ArrayRow* row, int32_t length) {
  if (length <= row->length) return true;
  if (!GrowBlock(&row->items, &row->capacity, row->length, length)) return false;
  row->length = length;
  return true;
}

ArrayRecord* ArrayRecord_Create(RValue* owner) {
  auto* record = static_cast<ArrayRecord*>(MEM_ALLOC(sizeof(ArrayRecord), true));
  record->refCount = 1;
  record->owner = owner;
  return record;
}

ArrayRecord* ArrayRecord_Copy(const ArrayRecord* record, RValue* owner) {
  if (!record) return nullptr;
  ArrayRecord* copy = ArrayRecord_Create(owner);
  if (record->rowCount > 0) {
    copy->rows = static_cast<ArrayRow*>(MEM_ALLOC(uint32_t(record->rowCount * sizeof(ArrayRow)), true));
    copy->rowCapacity = record->rowCount;
    copy->rowCount = record->rowCount;
  }
  for (int32_t r = 0; r < record->rowCount; r++) {
    const ArrayRow& from = record->rows[r];
    ArrayRow& to = copy->rows[r];
    if (from.length <= 0) continue;
    to.items = static_cast<RValue*>(MEM_ALLOC(uint32_t(from.length * sizeof(RValue)), true));
    to.length = to.capacity = from.length;
    for (int32_t c = 0; c < from.length; c++) RValue_Copy(&to.items[c], &from.items[c]);
  }
  return copy;
}

RValue* RValue_ArrayReadSlot(RValue* v, int32_t index) {
  if (v->Kind() != KIND_ARRAY || !v->arr) {
    VM_RuntimeError("trying to index variable that is not an array");
    return v;
  }
  int32_t row, column;
  Array_SplitIndex(index, &row, &column);
  ArrayRecord* record = v->arr;
  // Even a read claims an ownerless array. A later write through v then goes in place, while
  // another holder must copy first as long as the array is shared.
  ClaimOwner(v);
  if (row < 0 || row >= record->rowCount) {
    VM_RuntimeError("first index out of bounds request %d maximum size is %d", row, record->rowCount);
    return NoElement();
  }
  ArrayRow& r = record->rows[row];
  if (column < 0 || column >= r.length) {
    VM_RuntimeError("second index out of bounds request %d,%d maximum size is %d", row, column, r.length);
    return NoElement();
  }
  return &r.items[column];
}

bool RValue_GetArrayElement(RValue* out, RValue* v, int32_t index) {
  if (v->Kind() == KIND_ARRAY && v->arr) {
    ClaimOwner(v);
    if (index == ARRAY_INDEX_NONE) {
      RValue_Assign(out, v);
      return true;
    }
    int32_t row, column;
    Array_SplitIndex(index, &row, &column);
    ArrayRecord* record = v->arr;
    if (row >= 0 && row < record->rowCount && column >= 0 && column < record->rows[row].length) {
      RValue_Assign(out, &record->rows[row].items[column]);
      return true;
    }
    // Out of bounds gives no message here: the details are recorded, out becomes 0, and false
    // tells the caller.
    FillBoundsError(record, row, column);
    RValue_SetReal(out, 0.0);
    return false;
  }
  // ARRAY_INDEX_NONE asks for the variable as a whole, so only a real index on a non-array is
  // reported; out gets the whole value either way.
  if (index != ARRAY_INDEX_NONE) VM_RuntimeError("trying to index a variable which is not an array");
  RValue_Assign(out, v);
  return true;
}

RValue* RValue_ArrayWriteSlot(RValue* v, int32_t index) {
  // A non-array loses its value to a new array. A copy needs both a different owner and more than
  // one reference; the owner or a sole holder writes in place.
  if (v->Kind() != KIND_ARRAY || !v->arr) {
    MakeNewArray(v);
  } else if (v->arr->owner != v && v->arr->refCount != 1) {
    TakePrivateCopy(v);
  }
  int32_t row, column;
  Array_SplitIndex(index, &row, &column);
  ArrayRecord* record = v->arr;
  if (row < 0) {
    VM_RuntimeError("first index out of bounds request %d maximum size is %d", row, record->rowCount);
    return NoElement();
  }
  // Writing to row 2 makes rows 0 to 2 exist, with the skipped ones empty. Rows grow before the
  // column is checked, so a negative column can leave new rows behind.
  if (!ArrayRecord_GrowRows(record, row + 1)) {
    VM_RuntimeError("Out of memory growing an array to %d rows", row + 1);
    return NoElement();
  }
  // Taken only now, because growing the rows may move them.
  ArrayRow& r = record->rows[row];
  if (column < 0) {
    VM_RuntimeError("second index out of bounds request %d,%d maximum size is %d", row, column, r.length);
    return NoElement();
  }
  if (!ArrayRow_Grow(&r, column + 1)) {
    VM_RuntimeError("Out of memory growing an array row to %d elements", column + 1);
    return NoElement();
  }
  return &r.items[column];
}

void Array_SetValue(RValue* arrayValue, const RValue* source, int32_t index) {
  if (arrayValue->Kind() != KIND_ARRAY || !arrayValue->arr) return;
  MemoryManager::PushTag("Array Set Value");
  // The source may be an element of this very array, whose storage the growth below moves.
  RValue pinned = RValue_Pin(source);
  ArrayRecord* record = arrayValue->arr;
  int32_t row, column;
  Array_SplitIndex(index, &row, &column);
  bool stored = false;
  if (row >= 0 && ArrayRecord_GrowRows(record, row + 1) && column >= 0) {
    ArrayRow& r = record->rows[row];
    if (ArrayRow_Grow(&r, column + 1)) {
      RValue* element = &r.items[column];
      // The old element is freed before the copy overwrites it; the pin still holds the value if
      // source was that element.
      RValue_Free(element);
      RValue_Copy(element, &pinned);
      stored = true;
    }
  }
  // Failed growth is recorded like a bad index, without a message.
  if (!stored) FillBoundsError(record, row, column);
  RValue_Unpin(&pinned);
  MemoryManager::PopTag();
}

void RValue_SetIndexed(RValue* variable, const RValue* source, int32_t index) {
  if (index == ARRAY_INDEX_NONE) {
    if (variable == source) return;
    if (variable->Kind() == KIND_ARRAY && source->Kind() == KIND_ARRAY && source->arr && !source->arr->owner) {
      // Set before the pin and the copy, so that the record already names source itself as owner
      // when variable receives the array.
      source->arr->owner = const_cast<RValue*>(source);
    }
    // Freeing variable may free the very array that source lives in, so source is pinned first.
    RValue pinned = RValue_Pin(source);
    RValue_Free(variable);
    RValue_Copy(variable, &pinned);
    RValue_Unpin(&pinned);
    return;
  }
  if (variable->Kind() == KIND_ARRAY && variable->arr) {
    // The copy has to come before the store, since Array_SetValue writes into whatever record it
    // finds and makes no private copy itself.
    if (variable->arr->owner != variable && variable->arr->refCount != 1) TakePrivateCopy(variable);
    ClaimOwner(variable);
    Array_SetValue(variable, source, index);
    return;
  }
  // MakeNewArray releases the variable, which may be the source itself: when a variable holding 5
  // is stored into its own element, the pin still has the 5.
  RValue pinned = RValue_Pin(source);
  MakeNewArray(variable);
  Array_SetValue(variable, &pinned, index);
  RValue_Unpin(&pinned);
}
