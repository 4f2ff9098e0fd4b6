// The 32-bit hash of a value that maps and variable lists key by.
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"

// CRC-32 of a text, started at 0xFFFFFFFF and not inverted at the end (the digest helpers).
uint32_t Crc32_Text(const char* text);

uint32_t RValue_ToHash(RValue* v) {
  switch (v->kind & KIND_MASK) {
    case KIND_REAL:
      return static_cast<uint32_t>(Double_ToInt32(v->val));
    case KIND_STRING:
      return v->str ? Crc32_Text(v->str->text ? v->str->text : "") : 0;
    case KIND_ARRAY: {
      // The record's address identifies the array.
      auto p = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v->arr));
      return static_cast<uint32_t>(p ^ (p >> 32));
    }
    case KIND_UNDEFINED:
      // Every undefined value is the same key.
      return 0;
    case KIND_UNSET:
      VM_RuntimeError("HASH argument is unset");
      return static_cast<uint32_t>(v->v64);
    default:
      return static_cast<uint32_t>(v->v64);
  }
}
