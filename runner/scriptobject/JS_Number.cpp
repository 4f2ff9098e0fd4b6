// The global number natives (isNaN, isFinite, parseInt, parseFloat) and the natives of Number.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// Turns script arguments into numbers and numbers back into text. The natives convert arguments
// through JS_ToNumber or JS_ToString into a local RValue and read the plain C++ value out of it.
// parseInt strips space, sign and prefix itself and leaves the digit run to ReadDigits, while
// parseFloat hands the text after the leading space to strtod_l. The methods of Number fetch the
// receiver's number with ThisNumber, and those that take a digit count pass it through DigitCount
// before formatting. Script errors go through the JS_Throw functions, followed by a plain return.
const double kNaN = JS_NaN();

// The terminating zero is not a space, so the skipping loops of parseInt and parseFloat stop at
// the end of the text.
bool IsByteSpace(char c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

// A missing argument is converted as undefined. n starts unset, so a conversion that stores no
// real number gives NaN.
double NumberArgument(int32_t argCount, RValue* args) {
  RValue undefined = JS_Unset();
  undefined.kind = KIND_UNDEFINED;
  RValue n = JS_Unset();
  JS_ToNumber(&n, argCount > 0 ? &args[0] : &undefined);
  const double d = n.Kind() == KIND_REAL ? n.val : kNaN;
  RValue_Free(&n);
  return d;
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

// The exact integer of a run of digits, rounded to the nearest double (ties to even) once, at the
// end. Radix 10 goes through the correctly rounded decimal reader, powers of two through the exact
// bit reader; any other radix accumulates the digits in 32-bit limbs. A value past 2^1100 is
// infinite whatever follows, so the limbs stop growing there.
double ReadDigits(const char* p, int32_t radix) {
  // Only a power of two shares no bit with the number below it: 16 & 15 is 0, while 10 & 9 is 8.
  if ((radix & (radix - 1)) == 0) return JS_ReadPowerOfTwoDigits(p, radix);
  const char* end = p;
  while (JS_IsDigitOfRadix(*end, radix)) ++end;
  if (radix == 10) {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // The run is copied so that strtod_l cannot read past it: for parseInt of "12e3" it must see
    // "12", not an exponent.
    const std::string digits(p, end);
    return strtod_l(digits.c_str(), nullptr, c);
  }
  // 1100 / 32 + 1 is 35 limbs, or 1,120 bits. A 36th limb means at least 2^1120, far above the
  // largest double, which is below 2^1024.
  constexpr size_t kMaxLimbs = 1100 / 32 + 1;
  std::vector<uint32_t> limbs;  // least significant first
  for (; p < end; ++p) {
    // Each digit multiplies the whole number by the radix and adds itself, the digit being the
    // first carry. In radix 3, "12" stores 1, then 1 * 3 + 2 = 5. Leading zeros add no limb,
    // because a zero carry is not pushed.
    uint64_t carry = uint64_t(JS_DigitValue(*p, radix));
    for (uint32_t& limb : limbs) {
      const uint64_t v = uint64_t(limb) * uint64_t(radix) + carry;
      limb = uint32_t(v);
      carry = v >> 32;
    }
    if (carry) limbs.push_back(uint32_t(carry));
    if (limbs.size() > kMaxLimbs) return std::numeric_limits<double>::infinity();
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  if (limbs.empty()) return 0;
  // Up to 64 bits fit an integer, and its conversion to double is the single rounding.
  if (limbs.size() <= 2) return double(uint64_t(limbs.size() > 1 ? limbs[1] : 0) << 32 | limbs[0]);
  // The top 64 bits, and whether any bit below them is set.
  const int top = 32 - __builtin_clz(limbs.back());
  const size_t n = limbs.size();
  // The length of the number in bits. Three limbs with 5 on top give 2 * 32 + 3 = 67, so shift is
  // 3 and the three lowest bits stay out of m. The top limb must not be zero here, since
  // __builtin_clz(0) is undefined.
  const int64_t bits = int64_t(n - 1) * 32 + top;
  const int64_t shift = bits - 64;
  uint64_t m = 0;
  bool sticky = false;
  for (int64_t b = bits - 1; b >= 0; --b) {
    const bool set = (limbs[size_t(b / 32)] >> (b % 32)) & 1u;
    if (b >= shift)
      m = m << 1 | (set ? 1 : 0);
    else if (set) {
      // One set bit below the top 64 is enough to break a tie, so the scan can stop.
      sticky = true;
      break;
    }
  }
  // 64 bits to 53: round half to even, the lower bits and the sticky bit deciding.
  const uint64_t lower = m & 0x7FF, half = 0x400;
  m >>= 11;
  // Exactly half (0x400) with nothing below goes up only when m is odd. The increment may carry m
  // to 2^53, which a double still holds exactly.
  if (lower > half || (lower == half && (sticky || (m & 1)))) ++m;
  return std::ldexp(double(m), int(shift + 11));
}

}  // namespace

void F_JS_isNaN(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_SetBool(result, std::isnan(NumberArgument(argCount, args)));
}

void F_JS_isFinite(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_SetBool(result, std::isfinite(NumberArgument(argCount, args)));
}

void F_JS_parseInt(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  // NaN is stored first, so each early return below already has its answer.
  RValue_SetReal(&result, kNaN);
  std::string text;
  if (argCount < 1 || !TextArgument(args, "parseInt expects a string as the first argument", &text)) return;
  const char* p = text.c_str();
  while (IsByteSpace(*p)) ++p;
  // The sign is kept as a double and multiplied in last, so "-0" gives negative zero.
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
      // A radix outside 2 to 36 leaves NaN as the result, while 0 counts as no radix given.
      if (r32 != 0 && (r32 < 2 || r32 > 36)) return;
      if (r32 != 0) radix = r32;
      // The 0x prefix is accepted only with radix 16 or none. With an explicit 10, "0x1F" stops at
      // the x and gives 0.
      mayBeHex = r32 == 0 || r32 == 16;
    }
  }
  if (mayBeHex && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    radix = 16;
  }
  // ReadDigits would give 0 for an empty run, so text without a digit, such as "0x" alone, has to
  // leave here with NaN.
  if (!JS_IsDigitOfRadix(*p, radix)) return;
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
  // strtod_l sets errno on a range error but does not clear it on success, so an old ERANGE would
  // be mistaken for a new one.
  errno = 0;
  const double d = strtod_l(p, &end, c);
  // Underflow may set ERANGE too, but its tiny or zero result is kept, hence the extra test for
  // infinity.
  if (end == p || (errno == ERANGE && std::isinf(d))) return;
  RValue_SetReal(&result, d);
}

// ---- The Number constructor and Number.prototype ----

namespace {

// The this object's number when its class is "Number" (NaN without "[[PrimitiveValue]]").
bool ThisNumber(CInstance* self, double* x) {
  // The number is written to x even when the class test fails, so a caller that ignores the answer
  // still has a defined value.
  KxObjectBase* o = JS_This(self);
  RValue* p = o ? JS_FindOwn(o, "[[PrimitiveValue]]") : nullptr;
  *x = p && p->Kind() == KIND_REAL ? p->val : kNaN;
  return JS_ClassIs(o, "Number");
}

// A digit count argument: ToNumber, NaN as 0, toward zero; false when it is 2^31 or more in
// magnitude (or the conversion threw).
bool DigitCount(const RValue* v, double* count, bool nanIsOutOfRange) {
  RValue n = JS_Unset();
  const JSResult r = JS_ToNumber(&n, v);
  double d = JS_NumberOf(&n);
  RValue_Free(&n);
  if (r != JS_DONE) return false;
  if (std::isnan(d)) {
    if (nanIsOutOfRange) return false;
    d = 0;
  }
  d = std::trunc(d);
  // The bound also rejects infinity and lets callers cast the count to int32_t. Truncation comes
  // first, so -0.5 becomes zero and passes their d < 0 test.
  if (std::fabs(d) >= 2147483648.0) return false;
  *count = d;
  return true;
}

void NumberText(RValue& result, double x) {
  char text[64];
  JS_NumberToText(x, text);
  JS_SetText(result, text);
}

std::string Printed(const char* format, int32_t precision, double x) {
  char text[256];
  std::snprintf(text, sizeof text, format, precision, x);
  return text;
}

// x in a radix from 2 to 36: the integer digits, then the fraction's digits until it ends or the
// text reaches its 1,280 characters.
std::string RadixText(double x, int32_t radix) {
  constexpr size_t kLimit = 1280;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  // x must be finite: the caller handles NaN and infinity, whose parts could not index kDigits.
  // For 10.5 in radix 2 the integer loop collects "0101", which is appended reversed as "1010",
  // and the fraction 0.5 * 2 = 1 adds ".1".
  double i = std::trunc(x), f = x - i;
  // The second test keeps the sign of values such as -0.5, whose integer part is zero.
  if (i < 0 || (i == 0 && f < 0)) {
    text = "-";
    i = -i;
    f = -f;
  }
  std::string digits;
  if (i == 0) digits = "0";
  while (i > 0 && digits.size() < kLimit) {
    digits += kDigits[int32_t(std::fmod(i, radix))];
    i = std::floor(i / radix);
  }
  text.append(digits.rbegin(), digits.rend());
  if (f != 0 && text.size() < kLimit) {
    text += '.';
    // Many fractions never end: 0.5 in radix 3 yields the digit 1 each time and leaves 0.5 again,
    // so the length limit is what stops the loop.
    while (f > 0 && text.size() < kLimit) {
      f *= radix;
      const double d = std::trunc(f);
      text += kDigits[int32_t(d)];
      f -= d;
    }
  }
  return text;
}

}  // namespace

void F_JS_Number(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount < 1) {
    JS_SetReal(result, 0);
    return;
  }
  RValue n = JS_Unset();
  const JSResult r = JS_ToNumber(&n, &args[0]);
  if (r == JS_FAILED) JS_ThrowTypeError("Could not convert to a number");
  if (r == JS_DONE) JS_SetReal(result, JS_NumberOf(&n));
  RValue_Free(&n);
}

void F_JS_Number_toString(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  double x = 0;
  if (!ThisNumber(self, &x)) {
    JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
    return;
  }
  if (argCount != 1 || args[0].Kind() == KIND_UNDEFINED) {
    NumberText(result, x);
    return;
  }
  RValue n = JS_Unset();
  if (JS_ToNumber(&n, &args[0]) == JS_PENDING) return;
  double r = JS_NumberOf(&n);
  // A radix that is not a number becomes 0 and so ends in the RangeError below.
  if (std::isnan(r)) r = 0;
  r = std::trunc(r);
  if (r == 10) {
    NumberText(result, x);
    return;
  }
  if (r < 2 || r > 36) {
    JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
    return;
  }
  // Tested after the radix, so a bad radix throws even when the number is NaN or infinite.
  if (std::isnan(x) || std::isinf(x)) {
    NumberText(result, x);
    return;
  }
  JS_SetText(result, RadixText(x, int32_t(r)));
}

void F_JS_Number_toLocaleString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  double x = 0;
  if (!ThisNumber(self, &x)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  NumberText(result, x);
}

void F_JS_Number_valueOf(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  double x = 0;
  if (!ThisNumber(self, &x)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_SetReal(result, x);
}

void F_JS_Number_toFixed(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  double x = 0, d = 0;
  ThisNumber(self, &x);
  if ((argCount > 0 && !DigitCount(&args[0], &d, false)) || d < 0 || d > 20) {
    // When the argument's own conversion threw, that exception stays pending and is not replaced
    // by the RangeError.
    if (!g_JSException.pending) JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    return;
  }
  if (std::isnan(x)) {
    JS_SetText(result, "NaN");
  } else if (std::fabs(x) >= 1e21) {
    // Infinity takes this path as well, since it passes the 1e21 test.
    NumberText(result, x);
  } else {
    JS_SetText(result, Printed("%.*f", int32_t(d), x));
  }
}

void F_JS_Number_toExponential(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  double x = 0, d = 5;
  ThisNumber(self, &x);
  // An absent or undefined argument keeps the default of 5 digits, while one that converts to NaN
  // counts as 0.
  if (argCount > 0 && args[0].Kind() != KIND_UNDEFINED && (!DigitCount(&args[0], &d, false) || d < 0 || d > 20)) {
    if (!g_JSException.pending)
      JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
    return;
  }
  JS_SetText(result, std::isnan(x) ? std::string("NaN") : Printed("%.*e", int32_t(d), x));
}

void F_JS_Number_toPrecision(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  double x = 0, p = 0;
  ThisNumber(self, &x);
  if (argCount < 1 || args[0].Kind() == KIND_UNDEFINED) {
    if (std::isnan(x))
      JS_SetText(result, "NaN");
    else
      NumberText(result, x);
    return;
  }
  if (!DigitCount(&args[0], &p, true) || p < 1 || p > 20) {
    if (!g_JSException.pending)
      JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
    return;
  }
  if (std::isnan(x)) {
    JS_SetText(result, "NaN");
    return;
  }
  std::string text = Printed("%.*g", int32_t(p), x);
  // %g drops trailing zeros. For 5 with precision 3 it prints "5", and the second pass asks for 3
  // - 1 = 2 decimals, giving "5.00".
  if (text.size() < size_t(p) && text.find('.') == std::string::npos)
    text = Printed("%.*f", int32_t(p) - int32_t(text.size()), x);
  JS_SetText(result, text);
}
