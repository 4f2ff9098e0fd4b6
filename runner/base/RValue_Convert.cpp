// Conversions of values to numbers, pointers, truth and hashes.
#include <cerrno>
#include <cstdlib>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "base/Base_Error.h"
#include "platform/Platform_Digest.h"

namespace {

// Arrays convert through element [0, 0]; an array nested in itself there would never end, so the
// walk stops after this many levels.
constexpr int kMaxArrayNesting = 1000;

// Follows element [0, 0] of nested arrays (the compiled write, so an empty array gains it) until a
// value that is not an array. Null when the nesting is too deep (reported).
RValue* FirstElement(RValue* v) {
  for (int depth = 0; (v->kind & KIND_MASK) == KIND_ARRAY; depth++) {
    if (depth == kMaxArrayNesting) {
      VM_RuntimeError("array nested too deeply to convert to a number");
      return nullptr;
    }
    v = RValue_ArrayWriteSlot(v, 0);
  }
  return v;
}

const char* TextOf(const RValue* v) { return v->str ? v->str->text : nullptr; }

// strtol as on a 32-bit long: the result saturates at the int32 range.
int32_t StrToLong32(const char* text, int base) {
  long long n = std::strtoll(text, nullptr, base);
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(n);
}

}  // namespace

double RValue_ToReal(RValue* v) {
  switch (v->kind & KIND_MASK) {
    case KIND_REAL:
    case KIND_BOOL:
      return v->val;
    case KIND_STRING: {
      const char* text = TextOf(v);
      return text ? std::atof(text) : 0.0;
    }
    case KIND_ARRAY: {
      RValue* e = FirstElement(v);
      return e ? RValue_ToReal(e) : 0.0;
    }
    case KIND_UNDEFINED:
      return 0.0;
    case KIND_INT32:
      return v->v32;
    case KIND_INT64:
      return static_cast<double>(v->v64);
    case KIND_UNSET:
      VM_RuntimeError("REAL argument is unset");
      return 0.0;
    default:
      VM_RuntimeError("REAL argument incorrect type %d", int(v->kind & KIND_MASK));
      return 0.0;
  }
}

int32_t RValue_ToInt32(RValue* v) {
  switch (v->kind & KIND_MASK) {
    case KIND_REAL:
    case KIND_BOOL:
      return Double_ToInt32(v->val);
    case KIND_STRING: {
      const char* text = TextOf(v);
      return text ? StrToLong32(text, 10) : 0;
    }
    case KIND_ARRAY: {
      RValue* e = FirstElement(v);
      return e ? RValue_ToInt32(e) : 0;
    }
    case KIND_UNDEFINED:
      return 0;
    case KIND_PTR:
    case KIND_INT32:
    case KIND_INT64:
      return static_cast<int32_t>(static_cast<uint32_t>(v->v64));
    case KIND_UNSET:
      VM_RuntimeError("I32 argument is unset");
      return 0;
    default:
      VM_RuntimeError("I32 argument incorrect type %d", int(v->kind & KIND_MASK));
      return 0;
  }
}

int64_t RValue_ToInt64(RValue* v) {
  switch (v->kind & KIND_MASK) {
    case KIND_REAL:
    case KIND_BOOL:
      return Double_ToInt64(v->val);
    case KIND_STRING: {
      const char* text = TextOf(v);
      return text ? std::strtoll(text, nullptr, 10) : 0;
    }
    case KIND_ARRAY: {
      RValue* e = FirstElement(v);
      return e ? RValue_ToInt64(e) : 0;
    }
    case KIND_UNDEFINED:
      return 0;
    case KIND_PTR:
      return static_cast<int64_t>(reinterpret_cast<uintptr_t>(v->ptr));
    case KIND_INT32:
      return v->v32;
    case KIND_INT64:
      return v->v64;
    case KIND_UNSET:
      VM_RuntimeError("I64 argument is unset");
      return 0;
    default:
      VM_RuntimeError("I64 argument incorrect type %d", int(v->kind & KIND_MASK));
      return 0;
  }
}

// A pointer-sized integer is 64 bits here: reals, texts and pointers keep all of them.
intptr_t RValue_ToPointer(RValue* v) {
  switch (v->kind & KIND_MASK) {
    case KIND_REAL:
    case KIND_BOOL:
      return static_cast<intptr_t>(Double_ToInt64(v->val));
    case KIND_STRING: {
      const char* text = TextOf(v);
      return text ? static_cast<intptr_t>(std::strtoll(text, nullptr, 16)) : 0;
    }
    case KIND_ARRAY: {
      RValue* e = FirstElement(v);
      return e ? RValue_ToPointer(e) : 0;
    }
    case KIND_UNDEFINED:
      return 0;
    case KIND_PTR:
      return reinterpret_cast<intptr_t>(v->ptr);
    case KIND_INT32:
      return v->v32;
    case KIND_INT64:
      return static_cast<intptr_t>(v->v64);
    case KIND_UNSET:
      VM_RuntimeError("PTR argument is unset");
      return 0;
    default:
      VM_RuntimeError("PTR argument incorrect type %d", int(v->kind & KIND_MASK));
      return 0;
  }
}

bool RValue_ToBool(RValue* v) { return RValue_ToInt32(v) > 0; }

uint32_t RValue_ToHash(RValue* v) {
  switch (v->kind & KIND_MASK) {
    case KIND_REAL:
      return static_cast<uint32_t>(Double_ToInt32(v->val));
    case KIND_STRING:
      return v->str ? Crc32_Text(v->str->text ? v->str->text : "") : 0;
    case KIND_ARRAY: {
      // The record's address identifies the array: its rows block moves whenever the array grows,
      // and a map key must keep its hash while it lives in the map.
      auto p = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v->arr));
      return static_cast<uint32_t>(p ^ (p >> 32));
    }
    case KIND_UNDEFINED:
      // Every undefined value is the same key (its payload points at nothing to read).
      return 0;
    case KIND_UNSET:
      VM_RuntimeError("HASH argument is unset");
      return static_cast<uint32_t>(v->v64);
    default:
      return static_cast<uint32_t>(v->v64);
  }
}
