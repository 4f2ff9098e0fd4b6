// Strings: the UTF-8 and UTF-16 conversions, the UTF-16 copy of a String object, its index-aware
// property lookup, String called as a function, and the natives that count UTF-16 code units
// (charAt, charCodeAt, indexOf, lastIndexOf, slice, substring, fromCharCode).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "object/Object_Base.h"
#include "object/Object_VariableNames.h"
#include "platform/MemoryManager.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "support/Support_UTF8.h"

namespace {

constexpr int32_t kReplacement = 0xFFFD;

// Calls fn(unit) for the UTF-16 units of a text, up to its first code point 0.
template <class Fn>
void ForEachUnit(const char* text, Fn&& fn) {
  for (const char* p = text; p && *p;) {
    int32_t n = 0;
    const int32_t cp = JS_DecodeUTF8(p, &n);
    p += n;
    if (cp == 0) break;
    uint16_t first = 0, second = 0;
    if (JS_EncodeUTF16(uint32_t(cp), &first, &second) == 1) {
      fn(first);
    } else {
      fn(first);
      fn(second);
    }
  }
}

// The UTF-8 text of UTF-16 units: surrogate pairs joined, a lone surrogate as itself, a high
// surrogate followed by anything but a low one dropped.
std::string UnitsToText(const uint16_t* units, int32_t count) {
  std::string out;
  out.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      const uint32_t next = units[i + 1];
      if (next >= 0xDC00 && next <= 0xDFFF) {
        UTF8_AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
      }
      continue;
    }
    UTF8_AppendCodePoint(out, u);
  }
  return out;
}

// The text of this: ToString of the this object (false when it did not convert; a failure is the
// TypeError "NoMessage").
bool ThisText(CInstance* self, RValue* text) {
  KxObjectBase* o = JS_This(self);
  if (!o) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  const RValue object = JS_ObjectValue(o);
  const JSResult r = JS_ToString(text, &object);
  if (r == JS_FAILED) JS_ThrowTypeError("NoMessage");
  return r == JS_DONE;
}

bool ArgText(int32_t argCount, RValue* args, int32_t i, RValue* text) {
  const JSResult r = JS_ToString(text, JS_Arg(argCount, args, i));
  if (r == JS_FAILED) JS_ThrowTypeError("NoMessage");
  return r == JS_DONE;
}

// A position argument: ToNumber, NaN as 0, toward zero (infinities stay).
double Position(int32_t argCount, RValue* args, int32_t i) {
  RValue n = JS_Unset();
  JS_ToNumber(&n, JS_Arg(argCount, args, i));
  double d = JS_NumberOf(&n);
  RValue_Free(&n);
  return std::isnan(d) ? 0 : std::trunc(d);
}

// The UTF-16 copy a String object keeps, when its text is what ToString of it gives (its toString
// is String.prototype's own native): the code-unit natives then index it directly.
const C_UTF16String* OwnUnits(CInstance* self) {
  KxObjectBase* o = JS_This(self);
  if (!o || !JS_ClassIs(o, "String")) return nullptr;
  RValue* units = JS_FindOwn(o, "[[PrimitiveValue_UTF16]]");
  if (!units || units->Kind() != KIND_PTR || !units->ptr) return nullptr;
  RValue method = JS_Unset();
  JS_Get(o, &method, "toString");
  RValue* native = method.Kind() == KIND_OBJECT && method.obj ? JS_FindOwn(method.obj, "[[Call_Cpp]]") : nullptr;
  const bool own = native && native->Kind() == KIND_PTR && native->ptr == reinterpret_cast<void*>(F_JS_String_toString);
  RValue_Free(&method);
  return own ? static_cast<const C_UTF16String*>(units->ptr) : nullptr;
}

// The unit at a position of this's text, 0 outside it; false when this did not convert.
bool UnitAt(CInstance* self, int32_t argCount, RValue* args, uint32_t* unit) {
  const double position = Position(argCount, args, 0);
  if (g_JSException.pending) return false;
  *unit = 0;
  if (const C_UTF16String* s = OwnUnits(self)) {
    if (position >= 0 && position < s->count) *unit = s->units[int64_t(position)];
    return true;
  }
  RValue text = JS_Unset();
  if (!ThisText(self, &text)) {
    RValue_Free(&text);
    return false;
  }
  if (position >= 0 && position < 2147483647.0) *unit = JS_UTF8CodeUnitAt(JS_TextOf(&text), int32_t(position));
  RValue_Free(&text);
  return true;
}

void SingleUnit(RValue& result, uint32_t unit) {
  const uint16_t u = uint16_t(unit);
  if (unit == 0)
    JS_SetText(result, "");
  else
    JS_UTF16ToStringValue(&u, 1, &result, 0, 1);
}

// The UTF-16 copies of this's text and of argument 0 for the searches.
struct SearchTexts {
  C_UTF16String* s = nullptr;
  C_UTF16String* t = nullptr;
  ~SearchTexts() {
    delete s;
    delete t;
  }
  bool Make(CInstance* self, int32_t argCount, RValue* args) {
    RValue a = JS_Unset(), b = JS_Unset();
    const bool ok = ThisText(self, &a) && ArgText(argCount, args, 0, &b);
    if (ok) {
      s = new C_UTF16String(JS_TextOf(&a));
      t = new C_UTF16String(JS_TextOf(&b));
    }
    RValue_Free(&a);
    RValue_Free(&b);
    return ok;
  }
  bool MatchesAt(int32_t k) const {
    return t->count == 0 || std::memcmp(s->units + k, t->units, sizeof(uint16_t) * size_t(t->count)) == 0;
  }
};

// The units of this's text for slice and substring.
bool ThisUnits(CInstance* self, C_UTF16String** units) {
  RValue text = JS_Unset();
  const bool ok = ThisText(self, &text);
  if (ok) *units = new C_UTF16String(JS_TextOf(&text));
  RValue_Free(&text);
  return ok;
}

}  // namespace

int32_t JS_DecodeUTF8(const char* text, int32_t* length) {
  const auto b = static_cast<unsigned char>(text[0]);
  *length = 1;
  if (b < 0x80) return b;
  int32_t extra = 0;
  int32_t cp = 0;
  if ((b & 0xE0) == 0xC0) {
    extra = 1;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    cp = b & 0x07;
  } else {
    return kReplacement;
  }
  // The bytes after a lead byte give their low six bits whatever they are (they are not checked to
  // be continuation bytes); only the terminator cuts a sequence short, so nothing past it is read.
  for (int32_t i = 1; i <= extra; ++i) {
    if (text[i] == 0) {
      *length = i;
      return kReplacement;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  *length = extra + 1;
  return cp;
}

int32_t JS_EncodeUTF16(uint32_t codePoint, uint16_t* first, uint16_t* second) {
  if (codePoint <= 0xFFFF) {
    *first = uint16_t(codePoint);
    return 1;
  }
  *first = uint16_t(0xD800 | (((codePoint - 0x10000) >> 10) & 0x3FF));
  *second = uint16_t(0xDC00 | (codePoint & 0x3FF));
  return 2;
}

uint16_t JS_UTF8CodeUnitAt(const char* text, int32_t index) {
  if (index < 0) return 0;
  int32_t at = 0;
  uint16_t unit = 0;
  bool done = false;
  ForEachUnit(text, [&](uint16_t u) {
    if (!done && at++ == index) {
      unit = u;
      done = true;
    }
  });
  return unit;
}

uint16_t JS_ToUint16(const RValue* value) {
  RValue n = JS_Unset();
  JS_ToNumber(&n, value);
  const double d = JS_NumberOf(&n);
  RValue_Free(&n);
  if (JS_IsNonFinite(d) || d == 0) return 0;
  return uint16_t(uint32_t(int64_t(std::fmod(std::trunc(d), 65536.0)) & 0xFFFF));
}

C_UTF16String::C_UTF16String(const char* text) {
  int32_t n = 0;
  ForEachUnit(text, [&](uint16_t) { ++n; });
  if (n == 0) return;
  auto* block = static_cast<uint16_t*>(MEM_ALLOC(uint32_t(sizeof(uint16_t) * size_t(n)), true));
  int32_t i = 0;
  ForEachUnit(text, [&](uint16_t u) { block[i++] = u; });
  units = block;
  count = n;
}

C_UTF16String::~C_UTF16String() {
  if (units) MEM_FREE(const_cast<uint16_t*>(units));
}

void JS_UTF16ToStringValue(const uint16_t* units, int32_t unitCount, RValue* result, int32_t first, int32_t count) {
  if (first < 0) first = 0;
  if (count < 0 || first >= unitCount) count = 0;
  if (count > unitCount - first) count = unitCount - first;
  JS_SetText(*result, count > 0 ? UnitsToText(units + first, count) : std::string());
}

void JS_StringGetOwnProperty(KxObjectBase* object, RValue* result, const char* name) {
  RValue_Release(result);
  *result = JS_Unset();
  if (RValue* own = JS_FindOwn(object, name)) {
    if (own->Kind() != KIND_UNDEFINED && own->Kind() != KIND_UNSET) {
      RValue_Copy(result, own);
      if (result->Kind() == KIND_PTR) result->flags &= ~RVALUE_FLAG_OWNS_OBJECT;
      return;
    }
    *result = JS_Undefined();
  }
  // The name counts when it is the text of the magnitude of its own integer part: "1" does,
  // "01", "1.0", "-1" and "+1" do not. Such a name past the end ("5", "Infinity", "1e+21") is
  // found and undefined.
  double k = JS_StringToNumber(name);
  k = std::isnan(k) ? 0 : std::trunc(k);
  char canonical[64];
  JS_NumberToText(std::fabs(k), canonical);
  if (std::strcmp(canonical, name) != 0) return;
  RValue* units = JS_FindOwn(object, "[[PrimitiveValue_UTF16]]");
  const auto* s = units && units->Kind() == KIND_PTR ? static_cast<const C_UTF16String*>(units->ptr) : nullptr;
  if (s && k < s->count) {
    SingleUnit(*result, s->units[int64_t(k)]);
    result->flags = PROP_ENUMERABLE;
    return;
  }
  *result = JS_Undefined();
}

void F_JS_String(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount < 1 || args[0].Kind() == KIND_UNSET) {
    JS_SetText(result, "");
    return;
  }
  RValue text = JS_Unset();
  if (ArgText(argCount, args, 0, &text)) {
    RValue_Release(&result);
    result = text;
    return;
  }
  RValue_Free(&text);
}

void F_JS_String_toString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = JS_This(self);
  RValue* primitive = JS_ClassIs(o, "String") ? JS_FindOwn(o, "[[PrimitiveValue]]") : nullptr;
  if (!primitive) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_SetText(result, JS_TextOf(primitive));
}

void F_JS_String_fromCharCode(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  std::vector<uint16_t> units;
  for (int32_t i = 0; i < argCount; ++i) units.push_back(JS_ToUint16(&args[i]));
  // A unit 0 ends the text.
  const std::string text = UnitsToText(units.data(), int32_t(units.size()));
  JS_SetText(result, text.c_str());
}

void F_JS_String_charAt(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  uint32_t unit = 0;
  if (UnitAt(self, argCount, args, &unit)) SingleUnit(result, unit);
}

void F_JS_String_charCodeAt(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  uint32_t unit = 0;
  if (UnitAt(self, argCount, args, &unit)) JS_SetReal(result, unit);
}

void F_JS_String_indexOf(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  SearchTexts texts;
  if (!texts.Make(self, argCount, args)) return;
  const double len = texts.s->count, m = texts.t->count;
  const double pos = argCount < 2 ? 0 : Position(argCount, args, 1);
  const double start = std::min(std::max(pos, 0.0), len);
  double found = -1;
  if (m == 0) {
    found = start;
  } else {
    for (double k = start; k + m <= len; ++k)
      if (texts.MatchesAt(int32_t(k))) {
        found = k;
        break;
      }
  }
  JS_SetReal(result, found);
}

void F_JS_String_lastIndexOf(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  SearchTexts texts;
  if (!texts.Make(self, argCount, args)) return;
  const double len = texts.s->count, m = texts.t->count;
  const double pos = argCount < 2 ? len : Position(argCount, args, 1);
  const double start = std::min(pos, len - m);
  double found = -1;
  for (double k = start; k >= 0; --k)
    if (texts.MatchesAt(int32_t(k))) {
      found = k;
      break;
    }
  JS_SetReal(result, found);
}

void F_JS_String_slice(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  C_UTF16String* s = nullptr;
  if (!ThisUnits(self, &s)) return;
  const double len = s->count;
  const double start = Position(argCount, args, 0);
  const double end = argCount < 2 || args[1].Kind() == KIND_UNDEFINED ? len : Position(argCount, args, 1);
  const double from = start < 0 ? std::max(len + start, 0.0) : std::min(start, len);
  const double to = end < 0 ? std::max(len + end, 0.0) : std::min(end, len);
  JS_UTF16ToStringValue(s->units, s->count, &result, int32_t(from), int32_t(std::max(to - from, 0.0)));
  delete s;
}

void F_JS_String_substring(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  C_UTF16String* s = nullptr;
  if (!ThisUnits(self, &s)) return;
  const double len = s->count;
  const double start = Position(argCount, args, 0);
  const double end = argCount < 2 || args[1].Kind() == KIND_UNDEFINED ? len : Position(argCount, args, 1);
  const double fs = std::min(std::max(start, 0.0), len), fe = std::min(std::max(end, 0.0), len);
  JS_UTF16ToStringValue(s->units, s->count, &result, int32_t(std::min(fs, fe)), int32_t(std::fabs(fe - fs)));
  delete s;
}
