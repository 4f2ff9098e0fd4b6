// Equality and relational comparison of script values (strict, abstract, and less-than).
#include <cmath>
#include <cstring>

#include "base/Base_Error.h"
#include "scriptobject/JS_Object.h"

namespace {

// A string value without a string object, or without text in it, compares as the empty text.
const char* TextOf(const RValue* v) { return v->str && v->str->text ? v->str->text : ""; }

// Converts one operand and compares again; a failed conversion throws the given TypeError.
JSResult CompareConverted(RValue* result, const RValue* x, const RValue* y, bool convertLeft, bool toNumber,
                          const char* failure) {
  // The value starts as unset so that the release at the end is valid on each path, also when the
  // conversion wrote nothing.
  RValue converted = JS_Unset();
  const RValue* operand = convertLeft ? x : y;
  const JSResult r = toNumber ? JS_ToNumber(&converted, operand) : F_JS_ToPrimitive(&converted, operand, 0);
  JSResult out = r;
  // Only JS_FAILED becomes a TypeError here. JS_PENDING goes back to the caller unchanged, and in
  // both cases result is not written.
  if (r == JS_FAILED) {
    JS_ThrowTypeError(failure);
  } else if (r == JS_DONE) {
    // The converted value keeps its side, so the next round sees the same left and right. For "5"
    // == 5 the left text becomes the number 5, and the second call compares two numbers.
    out = convertLeft ? JS_AbstractEqualityComparison(result, &converted, y)
                      : JS_AbstractEqualityComparison(result, x, &converted);
  }
  RValue_Free(&converted);
  return out;
}

// x < y for two texts: prefixes first, then code point by code point.
bool TextLess(const char* a, const char* b) {
  const size_t la = std::strlen(a), lb = std::strlen(b);
  // Equal texts pass both prefix tests, so this one must come first: it answers false for them.
  // After it, the next test only sees a as a shorter prefix, as in "ab" < "abc".
  if (lb <= la && std::memcmp(a, b, lb) == 0) return false;
  if (la <= lb && std::memcmp(a, b, la) == 0) return true;
  UTF8Reader x(a), y(b);
  while (!x.AtEnd() && !y.AtEnd()) {
    const uint32_t cx = x.Next(), cy = y.Next();
    // The first differing code point decides, whatever follows it or however long the texts are.
    if (cx != cy) return cx < cy;
  }
  // Only malformed texts end before they differ (continuation bytes that differ in their high bits).
  VM_RuntimeError("I don't think we should get here...");
  return true;
}

}  // namespace

// The reader keeps pointers into the text and does not copy it, so the text must outlive the
// reader. The length is in bytes.
UTF8Reader::UTF8Reader(const char* text) : start(text), position(text), length(std::strlen(text)) {}

// Gives 0 at the end without moving. The lead byte tells how many continuation bytes follow, each
// adding six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC. A lead byte that fits no
// pattern is returned as its own value.
uint32_t UTF8Reader::Next() {
  const char* end = start + length;
  if (position >= end) return 0;
  const uint8_t lead = uint8_t(*position++);
  int32_t more = 0;
  uint32_t c = lead;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    c = lead & 0x07;
  }
  // Continuations never come from beyond the text's end.
  for (; more > 0 && position < end; --more) c = (c << 6) | (uint8_t(*position++) & 0x3F);
  return c;
}

bool JS_StrictEqualityComparison(const RValue* a, const RValue* b) {
  const uint32_t kind = a->Kind();
  // Nothing is converted here: values of different kinds are unequal. Conversions belong to
  // JS_AbstractEqualityComparison, which comes here once the kinds match.
  if (kind != b->Kind()) return false;
  switch (kind) {
    case KIND_REAL:
    case KIND_BOOL:
      return a->val == b->val;  // NaN never equals; +0 equals -0
    case KIND_STRING:
      return std::strcmp(TextOf(a), TextOf(b)) == 0;
    case KIND_UNDEFINED:
    case KIND_NULL:
      return true;
    case KIND_OBJECT:
      return a->obj == b->obj;
    default:
      return false;
  }
}

JSResult JS_AbstractEqualityComparison(RValue* result, const RValue* x, const RValue* y) {
  const uint32_t kx = x->Kind(), ky = y->Kind();
  const auto answer = [result](bool equal) {
    // Only val is written. The kind of result stays what the caller made it, so the answer has to
    // be read from val.
    result->val = equal ? 1.0 : 0.0;
    return JS_DONE;
  };
  if (kx == ky) return answer(JS_StrictEqualityComparison(x, y));
  if ((kx == KIND_UNDEFINED && ky == KIND_NULL) || (kx == KIND_NULL && ky == KIND_UNDEFINED)) return answer(true);
  if (kx == KIND_REAL && ky == KIND_STRING)
    return CompareConverted(result, x, y, false, true, "Failed to convert right-hand-side of == to a number.");
  if (kx == KIND_STRING && ky == KIND_REAL)
    return CompareConverted(result, x, y, true, true, "Failed to convert left-hand-side of == to a number.");
  // A boolean becomes a number first, whatever the other side is. For true == "1" the left side
  // becomes 1, the next round turns "1" into 1, and the answer is true. For false == null it
  // becomes 0, and a number against null ends at the final false.
  if (kx == KIND_BOOL)
    return CompareConverted(result, x, y, true, true, "Failed to convert left-hand-side of == to a number.");
  if (ky == KIND_BOOL)
    return CompareConverted(result, x, y, false, true, "Failed to convert right-hand-side of == to a number.");
  if ((kx == KIND_REAL || kx == KIND_STRING) && ky == KIND_OBJECT)
    return CompareConverted(result, x, y, false, false, "Failed to convert right-hand-side of == to a primitive.");
  if (kx == KIND_OBJECT && (ky == KIND_REAL || ky == KIND_STRING))
    return CompareConverted(result, x, y, true, false, "Failed to convert left-hand-side of == to a primitive.");
  return answer(false);
}

// The answer has three states: 1.0 for less, 0.0 for not less, and undefined when an operand is
// NaN. Since result is reset before the operands are read, it must not be x or y itself.
JSResult JS_AbstractRelationalComparison(RValue* result, const RValue* x, const RValue* y, bool leftFirst) {
  RValue_Release(result);
  result->v64 = 0;
  result->flags = 0;
  result->kind = KIND_REAL;
  RValue px = JS_Unset(), py = JS_Unset();
  JSResult r = JS_DONE;
  // Conversion can run script code, so its order is observable. The flag lets a caller that swaps
  // the operands still convert them in source order.
  if (leftFirst) {
    r = F_JS_ToPrimitive(&px, x, 0);
    if (r == JS_DONE) r = F_JS_ToPrimitive(&py, y, 0);
  } else {
    r = F_JS_ToPrimitive(&py, y, 0);
    if (r == JS_DONE) r = F_JS_ToPrimitive(&px, x, 0);
  }
  if (r != JS_DONE) {
    if (r == JS_FAILED) JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
    RValue_Free(&px);
    RValue_Free(&py);
    return r;
  }
  bool less = false;
  // Only two strings compare as text: "10" < "9" is true because "1" comes before "9", while "10"
  // < 9 compares numbers and is false.
  if (px.Kind() == KIND_STRING && py.Kind() == KIND_STRING) {
    less = TextLess(TextOf(&px), TextOf(&py));
  } else {
    RValue nx = JS_Unset(), ny = JS_Unset();
    JS_ToNumber(&nx, &px);
    JS_ToNumber(&ny, &py);
    // JS_ToNumber may leave its result unset for a kind it does not handle; such an operand counts
    // as NaN and makes the answer undefined.
    const double a = nx.Kind() == KIND_REAL ? nx.val : NAN, b = ny.Kind() == KIND_REAL ? ny.val : NAN;
    RValue_Free(&nx);
    RValue_Free(&ny);
    if (std::isnan(a) || std::isnan(b)) {
      RValue_Free(&px);
      RValue_Free(&py);
      result->kind = KIND_UNDEFINED;
      return JS_DONE;
    }
    less = a < b;
  }
  RValue_Free(&px);
  RValue_Free(&py);
  result->val = less ? 1.0 : 0.0;
  return JS_DONE;
}
