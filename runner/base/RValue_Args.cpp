// Builtin argument getters: argument i of the argument array read as the builtin's parameter type.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "base/RValue_ScriptObject.h"
#include "base/Base_Error.h"

// Turns the arguments of a builtin call into plain C++ types, choosing the conversion by the kind
// of the value at args[i]. Stored numbers are converted directly; getters that also take strings
// or objects send them through ArgumentNumber; an unsuitable kind is reported and yields a
// fallback value. The service table defined here starts zeroed, so until toNumber is set, strings
// are parsed by String_ToNumberECMA and objects give NaN. No getter checks i against an argument
// count, so the caller must.
ScriptObjectServices g_ScriptObjectServices = {};

namespace {

// Matches one UTF-8 encoded space and sets *size to its byte count; *size is left alone on false.
// Later bytes are read only after the earlier ones matched, so a terminating zero ends the test
// before it reads past the text.
bool IsEcmaSpace(const unsigned char* p, int* size) {
  switch (p[0]) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
      *size = 1;
      return true;
    case 0xC2:
      if (p[1] == 0xA0) {
        *size = 2;
        return true;
      }  // U+00A0
      return false;
    case 0xE1:
      if (p[1] == 0x9A && p[2] == 0x80) {
        *size = 3;
        return true;
      }  // U+1680
      return false;
    case 0xE2:
      if (p[1] == 0x80 && ((p[2] >= 0x80 && p[2] <= 0x8A) || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF)) {
        *size = 3;  // U+2000..200A, U+2028, U+2029, U+202F
        return true;
      }
      if (p[1] == 0x81 && p[2] == 0x9F) {
        *size = 3;
        return true;
      }  // U+205F
      return false;
    case 0xE3:
      if (p[1] == 0x80 && p[2] == 0x80) {
        *size = 3;
        return true;
      }  // U+3000
      return false;
    case 0xEF:
      if (p[1] == 0xBB && p[2] == 0xBF) {
        *size = 3;
        return true;
      }  // U+FEFF
      return false;
    default:
      return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of a StrUnsignedDecimalLiteral (without "Infinity") at p, 0 when there is none.
size_t DecimalLength(const char* p) {
  const char* q = p;
  bool digits = false;
  while (IsDigit(*q)) {
    q++;
    digits = true;
  }
  if (*q == '.') {
    q++;
    while (IsDigit(*q)) {
      q++;
      digits = true;
    }
  }
  // A lone "." has no digit on either side and is no number, while "5." and ".5" both have length
  // 2.
  if (!digits) return 0;
  if (*q == 'e' || *q == 'E') {
    // The exponent counts only when a digit follows, so a separate pointer looks ahead: "1e+"
    // gives length 1, and the caller rejects it because two characters remain.
    const char* e = q + 1;
    if (*e == '+' || *e == '-') e++;
    if (IsDigit(*e)) {
      while (IsDigit(*e)) e++;
      q = e;
    }
  }
  return size_t(q - p);
}

// The number a string or object argument stands for, through the script object model when installed.
double ArgumentNumber(RValue* arg) {
  if (g_ScriptObjectServices.toNumber) {
    RValue number;
    number.v64 = 0;
    number.flags = 0;
    number.kind = KIND_UNDEFINED;
    g_ScriptObjectServices.toNumber(&number, arg);
    double d = (number.kind & KIND_MASK) == KIND_REAL || (number.kind & KIND_MASK) == KIND_BOOL
                   ? number.val
                   : RValue_ToReal(&number);
    // The result may hold a reference, so it is released only after d has been read from it.
    RValue_Release(&number);
    return d;
  }
  if ((arg->kind & KIND_MASK) == KIND_STRING) {
    return String_ToNumberECMA(arg->str ? arg->str->text : nullptr);
  }
  return NAN;
}

int Kind(const RValue* v) { return int(v->kind & KIND_MASK); }

const char* Name() { return VM_CurrentBuiltinName(); }

}  // namespace

// Trims both ends, then takes hexadecimal, a signed Infinity or a decimal literal that must fill
// the whole rest. Null, empty and all-space text give 0, and text of no such form gives NaN: " 12
// " gives 12, but in "12abc" only 2 of 5 characters match.
double String_ToNumberECMA(const char* text) {
  if (!text) return 0.0;
  const char* p = text;
  int size;
  while (IsEcmaSpace(reinterpret_cast<const unsigned char*>(p), &size)) p += size;
  const char* end = p + std::strlen(p);
  while (end > p) {
    // Trailing white space: find the start of the last character and test it.
    const char* last = end - 1;
    while (last > p && (static_cast<unsigned char>(*last) & 0xC0) == 0x80) last--;
    // The space must reach exactly to end; with a stray continuation byte behind it, as in C2 A0
    // A0, it does not, and trimming stops.
    if (!IsEcmaSpace(reinterpret_cast<const unsigned char*>(last), &size) || last + size != end) break;
    end = last;
  }
  size_t n = size_t(end - p);
  if (n == 0) return 0.0;
  // Tested before the sign is skipped, so "-0x1F" is not read as hexadecimal and ends as NaN. A
  // bare "0x" fails n > 2 and ends the same way.
  if (n > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    double value = 0;
    for (const char* q = p + 2; q < end; q++) {
      int d = HexDigit(*q);
      if (d < 0) return NAN;
      value = value * 16 + d;
    }
    return value;
  }
  const char* body = p;
  double sign = 1;
  if (*body == '+' || *body == '-') {
    sign = *body == '-' ? -1 : 1;
    body++;
  }
  size_t rest = size_t(end - body);
  if (rest == 8 && std::strncmp(body, "Infinity", 8) == 0) return sign * INFINITY;
  size_t len = DecimalLength(body);
  // Keeps strtod from accepting forms of its own, such as "inf" or "nan", or a mere numeric
  // prefix.
  if (len == 0 || len != rest) return NAN;
  std::string literal(p, n);
  return std::strtod(literal.c_str(), nullptr);
}

double Arg_GetReal(RValue* args, int i) {
  RValue* a = &args[i];
  switch (Kind(a)) {
    case KIND_REAL:
    case KIND_BOOL:
      return a->val;
    case KIND_STRING:
    case KIND_OBJECT:
      return ArgumentNumber(a);
    case KIND_INT32:
      return a->v32;
    case KIND_INT64:
      return double(a->v64);
    default:
      VM_RuntimeError("%s argument %d incorrect type (%d) expecting a Number (KXRR)", Name(), i + 1, Kind(a));
      return 0.0;
  }
}

// Unlike Arg_GetReal, reports strings and objects as errors and turns NaN and infinities into 0.
float Arg_GetFloat(RValue* args, int i) {
  RValue* a = &args[i];
  switch (Kind(a)) {
    case KIND_REAL:
    case KIND_BOOL: {
      if (!std::isfinite(a->val)) return 0.0f;
      return float(a->val);
    }
    case KIND_INT32:
      return float(a->v32);
    case KIND_INT64:
      return float(a->v64);
    default:
      VM_RuntimeError("%s argument %d incorrect type (%d) expecting a Number (KXRF)", Name(), i + 1, Kind(a));
      return 0.0f;
  }
}

namespace {
// NaN and infinities become 0 here, so a string that parses to NaN gives 0 as an integer argument,
// without a message.
int32_t RealToInt32(double d) { return std::isfinite(d) ? Double_ToInt32(d) : 0; }
int64_t RealToInt64(double d) { return std::isfinite(d) ? Double_ToInt64(d) : 0; }
}  // namespace

int32_t Arg_GetInt32(RValue* args, int i) {
  RValue* a = &args[i];
  switch (Kind(a)) {
    case KIND_REAL:
    case KIND_BOOL:
      return RealToInt32(a->val);
    case KIND_STRING:
    case KIND_OBJECT:
      return RealToInt32(ArgumentNumber(a));
    case KIND_INT32:
      return a->v32;
    case KIND_INT64:
      return int32_t(uint32_t(a->v64));
    default:
      VM_RuntimeError("%s argument %d incorrect type (%d) expecting a Number (KXRI32)", Name(), i + 1, Kind(a));
      return 0;
  }
}

uint32_t Arg_GetUInt32(RValue* args, int i) {
  RValue* a = &args[i];
  switch (Kind(a)) {
    case KIND_REAL:
    case KIND_BOOL:
      // Goes through int64 so that values above the int32 range survive: 3000000000.0 stays
      // 3000000000, and -1.0 wraps to 4294967295.
      return uint32_t(RealToInt64(a->val));
    case KIND_STRING:
    case KIND_OBJECT:
      return uint32_t(RealToInt64(ArgumentNumber(a)));
    case KIND_INT32:
      return uint32_t(a->v32);
    case KIND_INT64:
      return uint32_t(a->v64);
    default:
      VM_RuntimeError("%s argument %d incorrect type (%d) expecting a Number (KXRU32)", Name(), i + 1, Kind(a));
      return 0;
  }
}

int64_t Arg_GetInt64(RValue* args, int i) {
  RValue* a = &args[i];
  switch (Kind(a)) {
    case KIND_REAL:
    case KIND_BOOL:
      return RealToInt64(a->val);
    case KIND_STRING:
    case KIND_OBJECT:
      return RealToInt64(ArgumentNumber(a));
    case KIND_INT32:
      return a->v32;
    case KIND_INT64:
      return a->v64;
    default:
      VM_RuntimeError("%s argument %d incorrect type expecting a Number", Name(), i + 1);
      return 0;
  }
}

// Reals count as true above 0.5 and integers above 0, so negative numbers are false. Strings and
// objects are errors here.
bool Arg_GetBool(RValue* args, int i) {
  RValue* a = &args[i];
  switch (Kind(a)) {
    case KIND_REAL:
      return !(a->val <= 0.5);  // NaN counts true
    case KIND_BOOL:
      return a->val != 0 && a->val == a->val;  // NaN counts false
    case KIND_INT32:
      return a->v32 > 0;
    case KIND_INT64:
      return a->v64 > 0;
    default:
      VM_RuntimeError("%s argument %d incorrect type (%d) expecting a Number (KXRB)", Name(), i + 1, Kind(a));
      return false;
  }
}

// Returns a pointer whole, but numbers as sign-extended 32-bit values, so int64 0xFFFFFFFF gives
// -1. A bool is an error here, and the error value is -1, not the 0 of the numeric getters.
intptr_t Arg_GetPtrOrInt(RValue* args, int i) {
  RValue* a = &args[i];
  switch (Kind(a)) {
    case KIND_REAL:
      return Double_ToInt32(a->val);
    case KIND_INT32:
      return a->v32;
    case KIND_INT64:
      return int32_t(uint32_t(a->v64));
    case KIND_PTR:
      return reinterpret_cast<intptr_t>(a->ptr);
    default:
      VM_RuntimeError("%s argument %d incorrect type (%d) expecting a Number or Pointer", Name(), i + 1, Kind(a));
      return -1;
  }
}

void* Arg_GetPointer(RValue* args, int i) {
  RValue* a = &args[i];
  if (Kind(a) == KIND_PTR) return a->ptr;
  VM_RuntimeError("%s argument %d incorrect type expecting a Pointer", Name(), i + 1);
  return nullptr;
}

const char* Arg_GetString(RValue* args, int i) {
  RValue* a = &args[i];
  switch (Kind(a)) {
    case KIND_STRING:
      // The text still belongs to the argument's string, so the pointer must not outlive it.
      return a->str ? a->str->text : nullptr;
    case KIND_OBJECT:
      return nullptr;  // a script object has no text here and gives no message
    default:
      VM_RuntimeError("%s argument %d incorrect type (%d) expecting a String (KXRS)", Name(), i + 1, Kind(a));
      return nullptr;
  }
}
