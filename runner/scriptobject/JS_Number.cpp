// The global number natives: isNaN, isFinite, parseInt and parseFloat.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "scriptobject/JS_Object.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsByteSpace(char c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

double NumberArgument(int32_t argCount, RValue* args) {
  RValue undefined = JS_Unset();
  undefined.kind = KIND_UNDEFINED;
  RValue n = JS_Unset();
  JS_ToNumber(&n, argCount > 0 ? &args[0] : &undefined);
  const double d = n.Kind() == KIND_REAL ? n.val : kNaN;
  RValue_Free(&n);
  return d;
}

void SetBool(RValue& result, bool b) {
  RValue_Free(&result);
  result.val = b ? 1.0 : 0.0;
  result.kind = KIND_BOOL;
}

// The text of argument 0, or false after the TypeError (or a pending exception).
bool TextArgument(RValue* args, const char* failure, std::string* out) {
  RValue text = JS_Unset();
  const JSResult r = JS_ToString(&text, &args[0]);
  if (r == JS_FAILED) JS_ThrowTypeError(failure);
  if (r == JS_DONE) *out = text.Kind() == KIND_STRING && text.str && text.str->text ? text.str->text : "";
  RValue_Free(&text);
  return r == JS_DONE;
}

// Digits of any radix: exactly while they fit 64 bits, then each further digit scales the value.
// Radix 10 goes through the correctly rounded decimal reader; powers of two are exact throughout.
double ReadDigits(const char* p, int32_t radix) {
  if ((radix & (radix - 1)) == 0) return JS_ReadPowerOfTwoDigits(p, radix);
  const char* end = p;
  while (JS_DigitValue(*end, radix) >= 0) ++end;
  if (radix == 10) {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const std::string digits(p, end);
    return strtod_l(digits.c_str(), nullptr, c);
  }
  uint64_t exact = 0;
  double value = 0;
  bool wide = false;
  for (; p < end; ++p) {
    const int32_t d = JS_DigitValue(*p, radix);
    if (!wide && exact <= (UINT64_MAX - uint64_t(d)) / uint64_t(radix)) {
      exact = exact * uint64_t(radix) + uint64_t(d);
      continue;
    }
    if (!wide) value = double(exact);
    wide = true;
    value = value * radix + d;
  }
  return wide ? value : double(exact);
}

}  // namespace

void F_JS_isNaN(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  SetBool(result, std::isnan(NumberArgument(argCount, args)));
}

void F_JS_isFinite(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  SetBool(result, std::isfinite(NumberArgument(argCount, args)));
}

void F_JS_parseInt(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_SetReal(&result, kNaN);
  std::string text;
  if (argCount < 1 || !TextArgument(args, "parseInt expects a string as the first argument", &text)) return;
  const char* p = text.c_str();
  while (IsByteSpace(*p)) ++p;
  double sign = 1;
  if (*p == '+') {
    ++p;
  } else if (*p == '-') {
    sign = -1;
    ++p;
  }
  int32_t radix = 10;
  bool mayBeHex = true;
  if (argCount > 1) {
    RValue n = JS_Unset();
    const JSResult r = JS_ToNumber(&n, &args[1]);
    const double d = n.Kind() == KIND_REAL ? n.val : kNaN;
    RValue_Free(&n);
    if (r != JS_DONE) {
      radix = 16;
    } else if (!std::isnan(d) && std::isfinite(d) && d != 0) {
      RValue number = RValue_MakeReal(d), word = JS_Unset();
      JS_ToInt32(&word, &number);
      const int32_t r32 = int32_t(word.val);
      if (r32 != 0 && (r32 < 2 || r32 > 36)) return;
      if (r32 != 0) radix = r32;
      mayBeHex = r32 == 0 || r32 == 16;
    }
  }
  if (mayBeHex && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    radix = 16;
  }
  if (JS_DigitValue(*p, radix) < 0) return;
  RValue_SetReal(&result, sign * ReadDigits(p, radix));
}

void F_JS_parseFloat(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_SetReal(&result, kNaN);
  std::string text;
  if (argCount < 1 || !TextArgument(args, "parseFloat expects a string as the first argument", &text)) return;
  const char* p = text.c_str();
  while (IsByteSpace(*p)) ++p;
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  char* end = nullptr;
  errno = 0;
  const double d = strtod_l(p, &end, c);
  if (end == p || (errno == ERANGE && std::isinf(d))) return;
  RValue_SetReal(&result, d);
}
