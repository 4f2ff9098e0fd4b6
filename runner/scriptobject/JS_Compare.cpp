// Equality and relational comparison of script values (strict, abstract, and less-than).
#include <cmath>
#include <cstring>

#include "scriptobject/JS_Object.h"

namespace {

const char* TextOf(const RValue* v) { return v->str && v->str->text ? v->str->text : ""; }

// Converts one operand and compares again; a failed conversion throws the given TypeError.
JSResult CompareConverted(const RValue* x, const RValue* y, bool convertLeft, bool toNumber, const char* failure,
                          bool* equal) {
  RValue converted = JS_Unset();
  const RValue* operand = convertLeft ? x : y;
  const JSResult r = toNumber ? JS_ToNumber(&converted, operand) : JS_ToPrimitive(&converted, operand, 0);
  JSResult out = r;
  if (r == JS_FAILED) {
    JS_ThrowTypeError(failure);
  } else if (r == JS_DONE) {
    out = convertLeft ? JS_AbstractEqualityComparison(&converted, y, equal)
                      : JS_AbstractEqualityComparison(x, &converted, equal);
  }
  RValue_Free(&converted);
  return out;
}

}  // namespace

bool JS_StrictEqualityComparison(const RValue* a, const RValue* b) {
  const uint32_t kind = a->Kind();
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

JSResult JS_AbstractEqualityComparison(const RValue* x, const RValue* y, bool* equal) {
  *equal = false;
  const uint32_t kx = x->Kind(), ky = y->Kind();
  if (kx == ky) {
    *equal = JS_StrictEqualityComparison(x, y);
    return JS_DONE;
  }
  if ((kx == KIND_UNDEFINED && ky == KIND_NULL) || (kx == KIND_NULL && ky == KIND_UNDEFINED)) {
    *equal = true;
    return JS_DONE;
  }
  if (kx == KIND_REAL && ky == KIND_STRING)
    return CompareConverted(x, y, false, true, "Failed to convert right-hand-side of == to a number.", equal);
  if (kx == KIND_STRING && ky == KIND_REAL)
    return CompareConverted(x, y, true, true, "Failed to convert left-hand-side of == to a number.", equal);
  if (kx == KIND_BOOL)
    return CompareConverted(x, y, true, true, "Failed to convert left-hand-side of == to a number.", equal);
  if (ky == KIND_BOOL)
    return CompareConverted(x, y, false, true, "Failed to convert right-hand-side of == to a number.", equal);
  if ((kx == KIND_REAL || kx == KIND_STRING) && ky == KIND_OBJECT)
    return CompareConverted(x, y, false, false, "Failed to convert right-hand-side of == to a primitive.", equal);
  if (kx == KIND_OBJECT && (ky == KIND_REAL || ky == KIND_STRING))
    return CompareConverted(x, y, true, false, "Failed to convert left-hand-side of == to a primitive.", equal);
  return JS_DONE;
}

JSResult JS_AbstractRelationalComparison(const RValue* x, const RValue* y, bool leftFirst, int32_t* outcome) {
  *outcome = 0;
  RValue px = JS_Unset(), py = JS_Unset();
  JSResult r = JS_DONE;
  if (leftFirst) {
    r = JS_ToPrimitive(&px, x, 0);
    if (r == JS_DONE) r = JS_ToPrimitive(&py, y, 0);
  } else {
    r = JS_ToPrimitive(&py, y, 0);
    if (r == JS_DONE) r = JS_ToPrimitive(&px, x, 0);
  }
  if (r != JS_DONE) {
    if (r == JS_FAILED) JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
    RValue_Free(&px);
    RValue_Free(&py);
    return r;
  }
  if (px.Kind() == KIND_STRING && py.Kind() == KIND_STRING) {
    // UTF-8 byte order is code point order; the comparison stops at the terminators.
    const int c = std::strcmp(TextOf(&px), TextOf(&py));
    *outcome = c < 0 ? 1 : 0;
  } else {
    RValue nx = JS_Unset(), ny = JS_Unset();
    JS_ToNumber(&nx, &px);
    JS_ToNumber(&ny, &py);
    const double a = nx.Kind() == KIND_REAL ? nx.val : NAN, b = ny.Kind() == KIND_REAL ? ny.val : NAN;
    RValue_Free(&nx);
    RValue_Free(&ny);
    if (std::isnan(a) || std::isnan(b))
      *outcome = 2;
    else
      *outcome = a < b ? 1 : 0;
  }
  RValue_Free(&px);
  RValue_Free(&py);
  return JS_DONE;
}
