// Value conversion and kind-test builtins: numbers, texts, 64-bit integers and pointers, the
// fixed-point text of string_format, and the tests of a value's kind word.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Math.h"
#include "platform/MemoryManager.h"

namespace {

// string_format's field width and decimals are bounded so that its text stays a few kilobytes,
// whatever a script asks.
constexpr int64_t kMaxFormatWidth = 4096;
constexpr int64_t kMaxFormatDecimals = 1024;

void F_real(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, RValue_ToReal(&args[0]));
}

void F_string(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  char* text = Value_ToNewText(&args[0]);
  RValue_AssignString(&result, text ? text : "");
  MEM_FREE(text);
}

void F_int64(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int64_t n = RValue_ToInt64(&args[0]);
  result.v64 = n;
  result.flags = 0;
  result.kind = KIND_INT64;
}

void F_ptr(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  intptr_t p = RValue_ToPointer(&args[0]);
  result.v64 = int64_t(p);
  result.flags = 0;
  result.kind = KIND_PTR;
}

inline int32_t Bounded(int64_t v, int64_t limit) { return int32_t(v > limit ? limit : (v < -limit ? -limit : v)); }

void F_string_format(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (args[0].kind == KIND_STRING) {
    const char* text = RValue_StringText(&args[0]);
    RValue_AssignString(&result, text ? text : "");
    return;
  }
  double x = Arg_GetReal(args, 0);
  int64_t total = Arg_GetInt32(args, 1);
  int64_t decimals = Arg_GetInt32(args, 2);
  // The width counts the decimals twice over (total + decimals); a negative width left-aligns and
  // a negative precision counts as none given.
  int32_t width = Bounded(total + decimals, kMaxFormatWidth);
  int32_t precision = decimals < 0 ? -1 : Bounded(decimals, kMaxFormatDecimals);
  int n = std::snprintf(nullptr, 0, "%*.*f", width, precision, x);
  std::vector<char> text(size_t(n > 0 ? n : 0) + 1);
  std::snprintf(text.data(), text.size(), "%*.*f", width, precision, x);
  RValue_AssignString(&result, text.data());
}

template <uint32_t kind>
void IsKind(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, args[0].kind == kind ? 1.0 : 0.0);
}

const BuiltinTableEntry kConvertBuiltins[] = {
    {"real", F_real, 1, 0},
    {"string", F_string, 1, 0},
    {"int64", F_int64, 1, 0},
    {"ptr", F_ptr, 1, 0},
    {"string_format", F_string_format, 3, 0},
    {"is_real", IsKind<KIND_REAL>, 1, 0},
    {"is_string", IsKind<KIND_STRING>, 1, 0},
    {"is_array", IsKind<KIND_ARRAY>, 1, 0},
    {"is_ptr", IsKind<KIND_PTR>, 1, 0},
    {"is_vec3", IsKind<KIND_VEC3>, 1, 0},
    {"is_undefined", IsKind<KIND_UNDEFINED>, 1, 0},
    {"is_int32", IsKind<KIND_INT32>, 1, 0},
    {"is_vec4", IsKind<KIND_VEC4>, 1, 0},
    {"is_matrix", IsKind<KIND_MATRIX>, 1, 0},
    {"is_int64", IsKind<KIND_INT64>, 1, 0},
    {"is_bool", IsKind<KIND_BOOL>, 1, 0},
};

}  // namespace

char* Value_ToNewText(RValue* value) {
  int32_t capacity = 256;
  char* start = static_cast<char*>(MEM_ALLOC(uint32_t(capacity), false));
  start[0] = 0;
  char* pos = start;
  RValue_ToText(&pos, &start, &capacity, value);
  char* text = static_cast<char*>(MEM_ALLOC(uint32_t(pos - start + 1), false));
  std::memcpy(text, start, size_t(pos - start));
  text[pos - start] = 0;
  MEM_FREE(start);
  return text;
}

void Function_Convert_Register() { Builtin_RegisterTable(kConvertBuiltins); }
