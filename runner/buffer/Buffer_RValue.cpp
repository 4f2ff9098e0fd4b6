// The saved form of a value: the kind word, then a real, a text or the rows of an array.
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "base/RValue_ArrayInternal.h"
#include "buffer/Buffer_IBuffer.h"
#include "platform/MemoryManager.h"

namespace {

// Arrays nested deeper than this are refused when read, so a damaged or hostile save cannot
// exhaust the stack.
constexpr int kMaxSavedNesting = 256;

bool Write(const RValue* v, IBuffer* buffer) {
  if (buffer->WriteInt(buffer_s32, int32_t(v->kind)) != kBufferOk) return false;
  switch (v->kind & KIND_MASK) {
    case KIND_REAL:
      return buffer->WriteReal(buffer_f64, v->val) == kBufferOk;
    case KIND_STRING: {
      // A string without text is saved as the empty text, so the form stays readable.
      const char* text = v->str && v->str->text ? v->str->text : "";
      return buffer->WriteString(text) == kBufferOk;
    }
    case KIND_ARRAY: {
      const ArrayRecord* record = v->arr;
      int32_t rows = record ? record->rowCount : 0;
      if (buffer->WriteInt(buffer_s32, rows) != kBufferOk) return false;
      for (int32_t r = 0; r < rows; r++) {
        const ArrayRow& row = record->rows[r];
        if (buffer->WriteInt(buffer_s32, row.length) != kBufferOk) return false;
        for (int32_t c = 0; c < row.length; c++) {
          if (!Write(&row.items[c], buffer)) return false;
        }
      }
      return true;
    }
    default:
      return true;
  }
}

bool ReadInt32(IBuffer* buffer, int32_t* out) {
  double d;
  if (buffer->ReadReal(buffer_s32, d) != 0) return false;
  *out = Double_ToInt32(d);
  return true;
}

// Every saved value takes at least 4 bytes, so a read never makes more values than the bytes left
// in the buffer at its start allow; counts beyond that are damage and are refused before any
// allocation.
struct ReadBudget {
  int64_t values;
  bool Take(int32_t count) {
    if (count < 0 || count > values) return false;
    values -= count;
    return true;
  }
};

bool IsKnownKind(uint32_t kind) { return kind <= KIND_ITERATOR || kind == KIND_UNSET; }

bool Read(RValue* v, IBuffer* buffer, int depth, ReadBudget& budget) {
  RValue_Free(v);
  int32_t word;
  if (!ReadInt32(buffer, &word)) return false;
  uint32_t kind = uint32_t(word);
  if (!IsKnownKind(kind & KIND_MASK)) return false;
  switch (kind & KIND_MASK) {
    case KIND_REAL: {
      double d;
      if (buffer->ReadReal(buffer_f64, d) != 0) return false;
      v->val = d;
      v->kind = kind;
      return true;
    }
    case KIND_STRING: {
      char* text = buffer->ReadString();
      if (!text) return false;
      RValue_AssignString(v, text);
      MEM_FREE(text);
      v->kind = kind;
      return true;
    }
    case KIND_ARRAY: {
      if (depth >= kMaxSavedNesting) return false;
      v->kind = kind;
      v->arr = ArrayRecord_Create(v);
      int32_t rows;
      if (!ReadInt32(buffer, &rows) || !budget.Take(rows)) return false;
      if (!ArrayRecord_GrowRows(v->arr, rows)) return false;
      for (int32_t r = 0; r < rows; r++) {
        int32_t length;
        if (!ReadInt32(buffer, &length) || !budget.Take(length)) return false;
        ArrayRow* row = &v->arr->rows[r];
        if (!ArrayRow_Grow(row, length)) return false;
        for (int32_t c = 0; c < length; c++) {
          if (!Read(&row->items[c], buffer, depth + 1, budget)) return false;
        }
      }
      return true;
    }
    default:
      // Only the kind is saved; the payload reads back as 0.
      v->kind = kind;
      return true;
  }
}

}  // namespace

bool RValue_WriteToBuffer(const RValue* v, IBuffer* buffer) { return Write(v, buffer); }

bool RValue_ReadFromBuffer(RValue* v, IBuffer* buffer) {
  int64_t left = int64_t(buffer->Size()) - buffer->Position();
  ReadBudget budget{left > 0 ? left / 4 : 0};
  return Read(v, buffer, 0, budget);
}
