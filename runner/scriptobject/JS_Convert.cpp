// The edition-5 conversions: ToPrimitive with [[DefaultValue]], ToBoolean, ToNumber with its text
// grammar, ToString with the number layout, ToInt32, ToUint32, ToInteger and ToObject.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <utf8proc.h>

#include "base/Base_Error.h"
#include "object/Object_Base.h"
#include "platform/Platform_Console.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// Booleans are left out on purpose of the callers' branches: JS_ToString and F_JS_ToObject treat
// them apart from numbers.
bool IsNumberKind(uint32_t kind) { return kind == KIND_REAL || kind == KIND_INT32 || kind == KIND_INT64; }

double NumberOf(const RValue* v) {
  switch (v->Kind()) {
    case KIND_INT32:
      return v->v32;
    case KIND_INT64:
      return double(v->v64);
    default:
      // Also serves booleans, which JS_ToNumber passes here and which keep their 0 or 1 as a
      // double in val.
      return v->val;
  }
}

void PutString(RValue* result, const char* text) {
  // The old value is released and the cell reset before the new string goes in. The text must
  // therefore not belong to the string that result holds.
  RValue_Release(result);
  result->v64 = 0;
  result->flags = 0;
  result->kind = KIND_UNDEFINED;
  RValue_SetString(result, text);
}

// Edition-5 white space, as code points.
bool IsSpace(int32_t c) {
  if (c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 0xA0 || c == 0x2028) return true;
  // Up to 0xA0 the list above is complete, so the category lookup only runs for higher code
  // points, such as U+3000 (a space separator) or U+FEFF (a format character).
  if (c <= 0xA0) return false;
  const utf8proc_category_t cat = utf8proc_category(c);
  return cat == UTF8PROC_CATEGORY_MC || cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL ||
         cat == UTF8PROC_CATEGORY_ZP || cat == UTF8PROC_CATEGORY_CC || cat == UTF8PROC_CATEGORY_CF ||
         cat == UTF8PROC_CATEGORY_CS || cat == UTF8PROC_CATEGORY_CO;
}

// The code point at p (a malformed byte reads as itself) and its length; never past the end.
int32_t Decode(const char* p, int32_t* length) {
  utf8proc_int32_t c = 0;
  // The length -1 tells utf8proc that the text ends at its zero byte.
  const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(p), -1, &c);
  if (n <= 0) {
    *length = 1;
    // The length of 1 reported with a malformed byte keeps SkipSpace and its like moving forward.
    return static_cast<unsigned char>(*p);
  }
  *length = int32_t(n);
  return c;
}

const char* SkipSpace(const char* p) {
  while (*p) {
    int32_t n = 0;
    if (!IsSpace(Decode(p, &n))) break;
    p += n;
  }
  return p;
}

}  // namespace

// The radix limits the answer: "f" is 15 in radix 16 and -1 in radix 10. The terminating zero byte
// also gives -1, so loops over digits stop at the end of the text.
int32_t JS_DigitValue(char c, int32_t radix) {
  int32_t v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') v = c - 'A' + 10;
  return v >= 0 && v < radix ? v : -1;
}

bool JS_IsDigitOfRadix(char c, int32_t radix) { return JS_DigitValue(c, radix) >= 0; }

bool JS_IsWhiteSpaceChar(int32_t c) {
  for (const int32_t space : JS_StringWhiteSpace)
    if (c == space) return true;
  return false;
}

// Leaves p on the first character that is not a digit. No digits at all gives 0, just as "0" does,
// so a caller that must tell them apart checks the first digit beforehand. A radix other than 2,
// 4, 8 or 16 is read with five bits a digit, as radix 32.
double JS_ReadPowerOfTwoDigits(const char*& p, int32_t radix) {
  const int shiftBits = radix == 2 ? 1 : radix == 4 ? 2 : radix == 8 ? 3 : radix == 16 ? 4 : 5;
  while (*p == '0') ++p;
  // The first 60 significant bits exactly, then only whether anything non-zero follows.
  uint64_t m = 0;
  int bits = 0;
  int64_t extra = 0;
  bool sticky = false;
  for (int d; (d = JS_DigitValue(*p, radix)) >= 0; ++p) {
    if (bits + shiftBits <= 60) {
      m = m << shiftBits | uint64_t(d);
      if (m) bits = 64 - __builtin_clzll(m);
    } else {
      // Once one digit no longer fits, bits stops growing, so the later ones end up here too. Each
      // only raises the exponent, and sticky remembers whether any of them was non-zero.
      extra += shiftBits;
      sticky = sticky || d != 0;
    }
  }
  if (m == 0) return 0;
  bits = 64 - __builtin_clzll(m);
  // A double holds 53 significant bits, so the surplus is rounded to nearest, ties to even. Hex
  // 20000000000001 (2^53 + 1) has 54 bits: shift is 1, lower and half are both 1, and the shifted
  // m is even with sticky false, so it stays and the result is 2^53. A non-zero dropped digit
  // would break the tie upwards.
  if (bits > 53) {
    const int shift = bits - 53;
    const uint64_t lower = m & ((uint64_t(1) << shift) - 1);
    const uint64_t half = uint64_t(1) << (shift - 1);
    m >>= shift;
    extra += shift;
    if (lower > half || (lower == half && (sticky || (m & 1)))) ++m;
  }
  // A value this large is far beyond the range of a double, and the early return keeps the 64-bit
  // extra from being cut when it is cast to int.
  if (extra > 4000) return std::numeric_limits<double>::infinity();
  return std::ldexp(double(m), int(extra));
}

namespace {

int HexDigit(char c) { return JS_DigitValue(c, 16); }

double HexValue(const char*& p) { return JS_ReadPowerOfTwoDigits(p, 16); }

// strtod in the C locale, whatever the process's locale.
double CStrtod(const char* p, char** end) {
  // Created on the first call and kept for the life of the process. In a locale with a decimal
  // comma, plain strtod would stop at the point in "1.5".
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  return strtod_l(p, end, c);
}

}  // namespace

bool JS_IsPrimitive(const RValue* value) {
  switch (value->Kind()) {
    case KIND_REAL:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
      return true;
    default:
      // An unset value is not a primitive either, so F_JS_ToPrimitive reports it as an error
      // instead of copying it.
      return false;
  }
}

double JS_StringToNumber(const char* text) {
  const double nan = JS_NaN();
  if (!text || !*text) return 0;
  const char* p = SkipSpace(text);
  // A text of nothing but white space counts as 0, like the empty text.
  if (!*p) return 0;
  double v = nan;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    // HexValue gives 0 when there are no digits, so without this test a bare "0x" would read as 0
    // instead of NaN.
    if (HexDigit(*p) < 0) return nan;
    v = HexValue(p);
  } else if (std::strncmp(p, "+Infinity", 9) == 0) {
    v = std::numeric_limits<double>::infinity();
    p += 9;
  } else if (std::strncmp(p, "-Infinity", 9) == 0) {
    v = -std::numeric_limits<double>::infinity();
    p += 9;
  } else if (std::strncmp(p, "Infinity", 8) == 0) {
    v = std::numeric_limits<double>::infinity();
    p += 8;
  } else if (*p == '+' || *p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
    char* end = nullptr;
    v = CStrtod(p, &end);
    // strtod consumed nothing, as for a lone "+" or ".", so the text is not a number.
    if (end == p) return nan;
    p = end;
  } else {
    return nan;
  }
  p = SkipSpace(p);
  // Only white space may follow the number: "12 " gives 12, "12px" gives NaN.
  return *p ? nan : v;
}

int32_t JS_NumberToText(double d, char* out) {
  if (std::isnan(d)) return int32_t(std::strlen(std::strcpy(out, "NaN")));
  if (std::isinf(d)) return int32_t(std::strlen(std::strcpy(out, d > 0 ? "Infinity" : "-Infinity")));
  // Negative zero is caught here as well and loses its sign.
  if (d == 0) return int32_t(std::strlen(std::strcpy(out, "0")));
  // The shortest round-trip digits d1...dk and n with value 0.d1...dk x 10^n.
  char sci[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same double.
  // 1234.5 comes out as "1.2345e+03": the digits are 12345, k is 5, the exponent is 3 and n
  // becomes 4.
  const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(d), std::chars_format::scientific);
  char digits[32];
  int k = 0;
  const char* c = sci;
  for (; c < r.ptr && *c != 'e'; ++c)
    if (*c != '.') digits[k++] = *c;
  // The exponent after the "e": a sign, then its digits.
  const bool negative = ++c < r.ptr && *c == '-';
  if (c < r.ptr && (*c == '-' || *c == '+')) ++c;
  int exponent = 0;
  for (; c < r.ptr; ++c) exponent = exponent * 10 + (*c - '0');
  const int n = (negative ? -exponent : exponent) + 1;
  char* o = out;
  if (d < 0) *o++ = '-';
  if (k <= n && n <= k + 20) {
    for (int i = 0; i < k; ++i) *o++ = digits[i];
    for (int i = k; i < n; ++i) *o++ = '0';
  } else if (0 < n && n < k) {
    // The point falls inside the digits: 12345 with n = 4 gives "1234.5".
    for (int i = 0; i < n; ++i) *o++ = digits[i];
    *o++ = '.';
    for (int i = n; i < k; ++i) *o++ = digits[i];
  } else if (-6 < n && n <= 0) {
    *o++ = '0';
    *o++ = '.';
    // 0.00015 has the digits 15 and n = -3, so three zeros follow the point before the digits.
    for (int i = 0; i < -n; ++i) *o++ = '0';
    for (int i = 0; i < k; ++i) *o++ = digits[i];
  } else {
    *o++ = digits[0];
    if (k > 1) {
      *o++ = '.';
      for (int i = 1; i < k; ++i) *o++ = digits[i];
    }
    *o++ = 'e';
    *o++ = n - 1 < 0 ? '-' : '+';
    // The exponent is written without padding: 1e-7 has n = -6, falls outside the range above and
    // gives "1e-7".
    const auto e = std::to_chars(o, o + 8, std::abs(n - 1));
    o = e.ptr;
  }
  *o = '\0';
  return int32_t(o - out);
}

bool JS_ToBoolean(const RValue* value) {
  switch (value->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      return value->val != 0 && !std::isnan(value->val);
    case KIND_INT32:
      return value->v32 != 0;
    case KIND_INT64:
      return value->v64 != 0;
    case KIND_UNDEFINED:
    case KIND_NULL:
      return false;
    case KIND_STRING:
      // Only the empty text is false; "0" and "false" are true.
      return value->str && value->str->text && value->str->text[0];
    case KIND_OBJECT:
      return true;
    default:
      VM_RuntimeError("unhandled type (%d) for JS_ToBoolean", int(value->Kind()));
      return false;
  }
}

// [[DefaultValue]]: valueOf and toString (in the hint's order) until one gives a primitive.
JSResult JS_Object_DefaultValue(KxObjectBase* object, RValue* result, int32_t hint) {
  // A hint outside the accepted values is replaced according to the class: a Date gets 1, which
  // tries toString first, and other objects get 0, which tries valueOf first.
  if (hint != 0 && hint != 1 && hint != 7 && hint != 10) hint = std::strcmp(JS_Class(object), "Date") == 0 ? 1 : 0;
  const char* names[2] = {"valueOf", "toString"};
  if (hint == 1) std::swap(names[0], names[1]);
  for (const char* name : names) {
    RValue method = JS_Unset();
    JS_Get(object, &method, name);
    const bool callable = JS_IsCallable(&method);
    // A missing or non-callable property is no error; the other method still gets its turn.
    if (!callable) {
      RValue_Free(&method);
      continue;
    }
    RValue out = JS_Undefined();
    const JSResult called = JS_CallValue(object, &out, &method, 0, nullptr);
    RValue_Free(&method);
    // An exception ends the search at once, so the second method never runs after the first has
    // thrown.
    if (called == JS_PENDING) {
      RValue_Free(&out);
      return JS_PENDING;
    }
    if (called == JS_DONE && JS_IsPrimitive(&out)) {
      // The reference in out moves into result, so out must not be freed on this path.
      RValue_Release(result);
      *result = out;
      return JS_DONE;
    }
    RValue_Free(&out);
  }
  // No exception is raised here. The caller decides what a failure means, as CompareConverted does
  // with its TypeError.
  return JS_FAILED;
}

JSResult F_JS_ToPrimitive(RValue* result, const RValue* value, int32_t hint) {
  if (JS_IsPrimitive(value)) {
    RValue_Assign(result, value);
    return JS_DONE;
  }
  if (value->Kind() == KIND_OBJECT && value->obj) return JS_Object_DefaultValue(value->obj, result, hint);
  VM_RuntimeError("unhandled type for F_JS_ToPrimitive");
  return JS_FAILED;
}

JSResult JS_ToNumber(RValue* result, const RValue* value) {
  const uint32_t kind = value->Kind();
  double d = 0;
  if (kind == KIND_REAL || kind == KIND_BOOL || kind == KIND_INT32 || kind == KIND_INT64) {
    d = NumberOf(value);
  } else if (kind == KIND_NULL) {
    d = 0;
  } else if (kind == KIND_UNDEFINED) {
    d = JS_NaN();
  } else if (kind == KIND_STRING) {
    d = JS_StringToNumber(value->str ? value->str->text : nullptr);
  } else if (kind == KIND_OBJECT) {
    RValue primitive = JS_Unset();
    const JSResult r = F_JS_ToPrimitive(&primitive, value, 0);
    if (r != JS_DONE) {
      RValue_Free(&primitive);
      return r;
    }
    // The recursion goes one level deep at most, since F_JS_ToPrimitive reports JS_DONE only with
    // a primitive.
    const JSResult n = JS_ToNumber(result, &primitive);
    RValue_Free(&primitive);
    return n;
  } else {
    // A kind not named above, such as unset, reports JS_DONE but leaves result untouched. That is
    // why callers start from unset and check for KIND_REAL before reading val.
    return JS_DONE;
  }
  RValue_SetReal(result, d);
  return JS_DONE;
}

JSResult JS_ToString(RValue* result, const RValue* value) {
  const uint32_t kind = value->Kind();
  if (IsNumberKind(kind)) {
    char text[64];
    JS_NumberToText(NumberOf(value), text);
    PutString(result, text);
  } else if (kind == KIND_STRING) {
    RValue_Assign(result, value);
  } else if (kind == KIND_UNDEFINED) {
    PutString(result, "undefined");
  } else if (kind == KIND_NULL) {
    PutString(result, "null");
  } else if (kind == KIND_BOOL) {
    PutString(result, JS_ToBoolean(value) ? "true" : "false");
  } else if (kind == KIND_OBJECT) {
    RValue primitive = JS_Unset();
    // Hint 1 asks toString before valueOf, the reverse of the numeric conversion in JS_ToNumber.
    const JSResult r = F_JS_ToPrimitive(&primitive, value, 1);
    if (r != JS_DONE) {
      RValue_Free(&primitive);
      return r;
    }
    const JSResult s = JS_ToString(result, &primitive);
    RValue_Free(&primitive);
    return s == JS_FAILED ? JS_FAILED : JS_DONE;
  } else {
    PutString(result, "[[unknown]]");
  }
  return JS_DONE;
}

namespace {
JSResult ToWord(RValue* result, const RValue* value, bool isSigned) {
  RValue n = JS_Unset();
  const JSResult r = JS_ToNumber(&n, value);
  if (r != JS_DONE) {
    RValue_Free(&n);
    return r;
  }
  const double x = n.Kind() == KIND_REAL ? n.val : 0;
  double out = 0;
  if (!JS_IsNonFinite(x) && x != 0) {
    // Drops the fraction towards zero: -3.7 gives -3, where a plain floor would give -4.
    const double i = x < 0 ? -std::floor(-x) : std::floor(x);
    double m = std::fmod(i, 4294967296.0);
    // fmod keeps the sign of its first operand, so a negative remainder is lifted into 0 to 2^32 -
    // 1: -1 becomes 4294967295.
    if (m < 0) m += 4294967296.0;
    // The upper half of the range stands for negative numbers when signed: 3000000000 becomes
    // -1294967296.
    if (isSigned && m >= 2147483648.0) m -= 4294967296.0;
    out = m;
  }
  RValue_SetReal(result, out);
  return JS_DONE;
}
}  // namespace

JSResult JS_ToInt32(RValue* result, const RValue* value) { return ToWord(result, value, true); }
JSResult JS_ToUint32(RValue* result, const RValue* value) { return ToWord(result, value, false); }

double JS_ToInteger(const RValue* value) {
  RValue n = JS_Unset();
  JS_ToNumber(&n, value);
  const double x = n.Kind() == KIND_REAL ? n.val : 0;
  RValue_Free(&n);
  // NaN becomes 0, but an infinity is passed on as it is, so a caller has to limit the value
  // before casting it to an integer type. A failed conversion also ends as 0, because n is then
  // not a real.
  if (std::isnan(x)) return 0;
  if (std::isinf(x) || x == 0) return x;
  return x < 0 ? -std::floor(-x) : std::floor(x);
}

bool JS_IsNonFinite(double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  // An exponent field of all ones marks both the infinities and NaN, so one test covers them.
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

// Succeeds for objects alone. Undefined and null fail without a message, other kinds fail after a
// report, and no script exception is thrown here.
JSResult JS_ToObjectNoWrap(RValue* result, const RValue* value) {
  const uint32_t kind = value->Kind();
  if (kind == KIND_OBJECT) {
    RValue_Assign(result, value);
    return JS_DONE;
  }
  if (kind == KIND_UNDEFINED || kind == KIND_NULL) return JS_FAILED;
  // (A boolean is none of the kinds named: it is unhandled here.)
  if (IsNumberKind(kind))
    DebugConsole->Output("should be converting this to a Boolean or Number but they don't exist yet");
  else if (kind == KIND_STRING)
    DebugConsole->Output("should be converting this to a String but they don't exist yet");
  else
    VM_RuntimeError("unhandled type for F_JS_ToObject");
  return JS_FAILED;
}

JSResult F_JS_ToObject(RValue* result, const RValue* value) {
  const uint32_t kind = value->Kind();
  if (kind == KIND_OBJECT) {
    RValue_Assign(result, value);
    return JS_DONE;
  }
  if (kind == KIND_UNDEFINED || kind == KIND_NULL) return JS_FAILED;
  JSNativeFn maker = nullptr;
  if (IsNumberKind(kind))
    maker = JS_NewNumberObject;
  else if (kind == KIND_STRING)
    maker = JS_NewStringObject;
  else if (kind == KIND_BOOL)
    maker = JS_NewBooleanObject;
  if (!maker) {
    VM_RuntimeError("unhandled type (%d) for F_JS_ToObject", int(kind));
    return JS_FAILED;
  }
  RValue argument = JS_Undefined();
  // The native takes its arguments as writable cells, so it gets a copy holding its own reference
  // instead of the caller's const value.
  RValue_Copy(&argument, value);
  maker(*result, nullptr, nullptr, 1, &argument);
  RValue_Free(&argument);
  // The native returns no status, so success is read from the kind it left in result.
  return result->Kind() == KIND_OBJECT ? JS_DONE : JS_FAILED;
}
