// The String natives that work on UTF-8 bytes or code points: concat, localeCompare, the case
// mappings, trim, split and replace (patterns are always texts).
#include <utf8proc.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "support/Support_UTF8.h"

namespace {

// ToString of a value into text; false when it did not convert (a failure is the TypeError
// "NoMessage").
bool TextOf(const RValue* v, std::string* out) {
  RValue text = JS_Unset();
  const JSResult r = JS_ToString(&text, v);
  if (r == JS_FAILED) JS_ThrowTypeError("NoMessage");
  // The text is copied into out before RValue_Free releases the value it came from. On any result
  // other than JS_DONE, out keeps its old content.
  if (r == JS_DONE) *out = JS_TextOf(&text);
  RValue_Free(&text);
  return r == JS_DONE;
}

// Fetches and converts the receiver for the natives below. After false they return at once and
// leave result as it was, so a failed conversion never yields a partial text.
bool ThisText(CInstance* self, std::string* out) {
  KxObjectBase* o = JS_This(self);
  if (!o) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  const RValue object = JS_ObjectValue(o);
  return TextOf(&object, out);
}

bool ArgText(int32_t argCount, RValue* args, int32_t i, std::string* out) {
  return TextOf(JS_Arg(argCount, args, i), out);
}

// The text with every code point mapped (the simple one-to-one case mappings).
std::string MapCase(const std::string& text, bool upper) {
  std::string out;
  // Only a size hint: a mapping can change the byte length, as when the two-byte dotless i becomes
  // a one-byte I.
  out.reserve(text.size());
  for (const char* p = text.c_str(); *p;) {
    int32_t n = 0;
    int32_t cp = JS_DecodeUTF8(p, &n);
    p += n;
    // The sharp s has no one-to-one uppercase (the library's capital sharp s is not its simple
    // mapping): it stays.
    if (cp >= 0 && cp < 0x110000 && !(upper && cp == 0xDF)) cp = upper ? utf8proc_toupper(cp) : utf8proc_tolower(cp);
    UTF8_AppendCodePoint(out, uint32_t(cp));
  }
  return out;
}

void CaseNative(RValue& result, CInstance* self, bool upper) {
  std::string text;
  if (ThisText(self, &text)) JS_SetText(result, MapCase(text, upper));
}

// Adds a piece at the end of the array, using the current slot count as its index. The piece is a
// view with no terminator of its own, so it goes through a std::string to get one.
void Append(KxObjectBase* store, std::string_view piece) {
  RValue v = JS_Undefined();
  RValue_SetString(&v, std::string(piece).c_str());
  JS_ArrayStorePut(store, uint32_t(store->m_slotCount), &v);
  RValue_Free(&v);
}

// The limit of split: 2^32 - 1 by default; NaN, zeros and infinities 0; else ToUint32.
bool SplitLimit(int32_t argCount, RValue* args, uint32_t* limit) {
  *limit = 0xFFFFFFFFu;
  if (argCount < 2) return true;
  RValue n = JS_Unset();
  const JSResult r = JS_ToUint32(&n, &args[1]);
  *limit = uint32_t(JS_NumberOf(&n));
  RValue_Free(&n);
  return r == JS_DONE;
}

// The block in which replace assembles a result from a replacement pattern (zero-filled each time).
char ReplaceWorkBuffer[32768];

// The replacement pattern with its escapes: $$, $&, $` and $'.
std::string Expand(std::string_view pattern, std::string_view s, size_t m, std::string_view p) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A $ that ends the pattern has nothing to escape and is copied as it is.
    if (c != '$' || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    // The character after $ is consumed here, so $$& gives the text $& and not the match. With s
    // "abcd", p "bc" and m 1, the pattern [$`|$&|$'] gives [a|bc|d]. Unknown pairs such as $1 stay
    // unchanged.
    const char e = pattern[++i];
    if (e == '$')
      out += '$';
    else if (e == '&')
      out += p;
    else if (e == '`')
      out += s.substr(0, m);
    else if (e == '\'')
      out += s.substr(m + p.size());
    else
      (out += '$') += e;
  }
  return out;
}

}  // namespace

// Tests for the separator at one byte position and sets after only on a match. The length test
// must come first, because compare throws when position lies past the end. An empty separator
// matches at every position up to the end, with after equal to position.
bool JS_SplitMatch(std::string_view text, size_t position, std::string_view separator, size_t* after) {
  if (position + separator.size() > text.size() || text.compare(position, separator.size(), separator) != 0)
    return false;
  *after = position + separator.size();
  return true;
}

void F_JS_String_concat(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  std::string text;
  if (!ThisText(self, &text)) return;
  for (int32_t i = 0; i < argCount; ++i) {
    std::string piece;
    if (!ArgText(argCount, args, i, &piece)) return;
    text += piece;
  }
  JS_SetText(result, text);
}

void F_JS_String_localeCompare(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  std::string a, b;
  if (!ThisText(self, &a) || !ArgText(argCount, args, 0, &b)) return;
  // The order is that of the bytes, with no locale rules: "B" sorts before "a". Only the sign of
  // the number has a meaning.
  JS_SetReal(result, std::strcmp(a.c_str(), b.c_str()));
}

void F_JS_String_toLowerCase(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  CaseNative(result, self, false);
}

void F_JS_String_toUpperCase(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  CaseNative(result, self, true);
}

void F_JS_String_trim(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  std::string text;
  if (!ThisText(self, &text)) return;
  std::string out;
  // The length of out just after the last character that is not white space. For two spaces, "a b"
  // and two spaces, out grows to 5 bytes while keep stays at 3; a text of white space alone leaves
  // it 0.
  size_t keep = 0;
  bool started = false;
  for (const char* p = text.c_str(); *p;) {
    int32_t n = 0;
    const int32_t cp = JS_DecodeUTF8(p, &n);
    p += n;
    if (!started && JS_IsWhiteSpaceChar(cp)) continue;
    started = true;
    UTF8_AppendCodePoint(out, uint32_t(cp));
    if (!JS_IsWhiteSpaceChar(cp)) keep = out.size();
  }
  out.resize(keep);
  JS_SetText(result, out);
}

void F_JS_String_split(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  std::string s;
  if (!ThisText(self, &s)) return;
  RValue made = JS_Undefined();
  JS_NewArrayObject(&made, 0);
  KxObjectBase* store = JS_ArrayStoreOf(made.obj);
  uint32_t limit = 0;
  // The limit is converted before the separator, an order scripts can observe when both
  // conversions run their code.
  if (!SplitLimit(argCount, args, &limit)) return;
  if (argCount == 0) {
    Append(store, s);
    JS_SetObject(result, made.obj);
    return;
  }
  std::string r;
  if (!ArgText(argCount, args, 0, &r)) return;
  // Set before the limit test, so a limit of 0 gives an empty array.
  JS_SetObject(result, made.obj);
  if (limit == 0) return;
  const std::string_view text(s), separator(r);
  // An empty separator matches the empty text and leaves no piece; any other separator leaves the
  // empty text as the one piece.
  if (text.empty()) {
    if (!separator.empty()) Append(store, text);
    return;
  }
  // p is where the current piece starts and q where the next search starts; e receives the end of
  // the match.
  size_t p = 0, q = 0;
  while (q != text.size()) {
    size_t found = q, e = 0;
    while (found + separator.size() <= text.size() && !JS_SplitMatch(text, found, separator, &e)) ++found;
    // The scan ran out of text without a match, so e holds nothing usable and the rest becomes the
    // last piece.
    if (found + separator.size() > text.size()) break;
    // Only an empty separator matching at the start of the piece gets here. Searching one byte
    // further on keeps the loop moving: "abc" gives "a", "b" and, after the loop, "c".
    if (e == p) {
      q = found + 1;
      continue;
    }
    Append(store, text.substr(p, found - p));
    // Reaching the limit drops the rest: "a,b,c" with limit 2 gives "a" and "b".
    if (uint32_t(store->m_slotCount) == limit || g_JSException.pending) return;
    p = e;
    q = p;
  }
  // Also runs when the text ends in a separator: "a," gives "a" and an empty piece.
  Append(store, text.substr(p));
}

void F_JS_String_replace(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  std::string s, p;
  if (!ThisText(self, &s) || !ArgText(argCount, args, 0, &p)) return;
  // Only the first occurrence is replaced. An empty p is found at 0, which puts the replacement in
  // front of the text.
  const size_t m = s.find(p);
  if (m == std::string::npos) {
    JS_SetText(result, s);
    return;
  }
  const RValue* replacement = JS_Arg(argCount, args, 1);
  std::string middle;
  if (JS_IsCallable(replacement)) {
    // The callback receives the matched text, its byte offset and the whole text.
    RValue callArgs[3] = {JS_Undefined(), RValue_MakeReal(double(m)), JS_Undefined()};
    RValue_SetString(&callArgs[0], p.c_str());
    RValue_SetString(&callArgs[2], s.c_str());
    RValue called = JS_Undefined();
    const JSResult r = JS_CallFunction(JS_This(self), &called, replacement->obj, 3, callArgs);
    RValue_Free(&callArgs[0]);
    RValue_Free(&callArgs[2]);
    // The returned text is inserted literally; $ escapes are expanded only in a replacement that
    // is not callable.
    const bool converted = r == JS_DONE && TextOf(&called, &middle);
    RValue_Free(&called);
    if (!converted) return;
  } else {
    std::string pattern;
    if (!TextOf(replacement, &pattern)) return;
    middle = Expand(pattern, s, m, p);
    const size_t length = m + middle.size() + (s.size() - m - p.size());
    // The strict comparison leaves at least one zero byte after the result, which ends the text
    // when the buffer is read as a C string.
    if (length < sizeof ReplaceWorkBuffer) {
      std::memset(ReplaceWorkBuffer, 0, sizeof ReplaceWorkBuffer);
      std::memcpy(ReplaceWorkBuffer, s.data(), m);
      std::memcpy(ReplaceWorkBuffer + m, middle.data(), middle.size());
      std::memcpy(ReplaceWorkBuffer + m + middle.size(), s.data() + m + p.size(), s.size() - m - p.size());
      JS_SetText(result, ReplaceWorkBuffer);
      return;
    }
    // A result the work buffer cannot hold is assembled whole all the same.
  }
  std::string out = s.substr(0, m);
  out += middle;
  out += s.substr(m + p.size());
  JS_SetText(result, out);
}
