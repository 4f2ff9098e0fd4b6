// String builtins of the math family: lengths, characters and bytes, searching, cutting and
// joining, case mapping and filtering. Positions and counts are 1-based characters unless a
// builtin says bytes; every kept character is decoded and encoded again.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_Math.h"
#include "support/Support_UTF8.h"

namespace {

// The longest text a string builtin makes (a string record counts its bytes in 32 bits).
constexpr size_t kMaxResultBytes = 0x7FFFFFFE;

// A text argument; an argument without text counts as the empty text.
const char* Text(RValue* args, int i) {
  const char* t = Arg_GetString(args, i);
  return t ? t : "";
}

void SetText(RValue& result, const std::string& text) { RValue_AssignString(&result, text.c_str()); }

// The position of character `count` (0-based) of the text, or its end.
const char* Advance(const char* p, int64_t count) {
  for (int step; count > 0 && (step = UTF8_CharBytes(p)) != 0; --count) p += step;
  return p;
}

// Appends up to `count` characters from the cursor, decoded and encoded again; moves the cursor.
void AppendChars(std::string& out, const char*& p, int64_t count) {
  while (count-- > 0 && *p) UTF8_AppendCodePoint(out, UTF8_DecodeChar(&p));
}

void AppendRest(std::string& out, const char*& p) { AppendChars(out, p, INT64_MAX); }

// The characters of a text as the searches compare them (UTF8_DecodeChar).
std::vector<uint16_t> DecodeChars(const char* p) {
  std::vector<uint16_t> chars;
  while (*p) chars.push_back(UTF8_DecodeChar(&p));
  return chars;
}

// Every character offset of the text, from 0 to its length (the terminator's place), at which the
// pattern occurs as UTF8_CompareN over the pattern's length finds it. A character that decodes to 0
// ends that comparison as the terminator does, so the pattern counts up to its first such
// character, which matches one of the text or its end. One pass over the decoded characters with
// the pattern's prefix function: the cost grows with the two lengths added, not multiplied.
std::vector<int32_t> Occurrences(const char* text, const char* pattern) {
  std::vector<uint16_t> pat = DecodeChars(pattern);
  for (size_t k = 0; k < pat.size(); ++k)
    if (pat[k] == 0) pat.resize(k + 1);
  std::vector<uint16_t> chars = DecodeChars(text);
  chars.push_back(0);  // the terminator
  std::vector<int32_t> found;
  if (pat.empty()) {
    for (size_t k = 0; k < chars.size(); ++k) found.push_back(int32_t(k));
    return found;
  }
  std::vector<size_t> border(pat.size(), 0);  // longest proper prefix that is also a suffix
  for (size_t k = 1, b = 0; k < pat.size(); ++k) {
    while (b > 0 && pat[k] != pat[b]) b = border[b - 1];
    if (pat[k] == pat[b]) ++b;
    border[k] = b;
  }
  for (size_t k = 0, m = 0; k < chars.size(); ++k) {
    while (m > 0 && chars[k] != pat[m]) m = border[m - 1];
    if (chars[k] == pat[m]) ++m;
    if (m == pat.size()) {
      found.push_back(int32_t(k + 1 - m));
      m = border[m - 1];
    }
  }
  return found;
}

void F_string_length(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, UTF8_Length(Text(args, 0)));
}

void F_string_byte_length(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, double(std::strlen(Text(args, 0))));
}

void F_ord(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, UTF8_PeekChar(Text(args, 0)));
}

void F_chr(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t n = Arg_GetInt32(args, 0);
  std::string out;
  if (n <= 127) {
    if ((n & 0x7F) != 0) out.push_back(char(n & 0x7F));
  } else if (n <= 2047) {
    UTF8_AppendCodePoint(out, uint16_t(n));
  } else {
    uint32_t c = uint32_t(n) & 0xFFFF;  // three bytes from the low 16 bits, whatever their size
    out.push_back(char(0xE0 + (c / 4096) % 16));
    out.push_back(char(0x80 + (c / 64) % 64));
    out.push_back(char(0x80 + c % 64));
  }
  SetText(result, out);
}

void F_ansi_char(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  char bytes[2] = {char(Arg_GetInt32(args, 0) & 0xFF), 0};
  RValue_AssignString(&result, bytes);
}

void F_string_pos(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* sub = Text(args, 0);
  const char* str = Text(args, 1);
  int64_t at = -1;
  if (*sub && *str) {
    const std::vector<int32_t> found = Occurrences(str, sub);
    if (!found.empty()) at = found.front();
  }
  RValue_SetReal(&result, double(at + 1));
}

void F_string_copy(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* str = Text(args, 0);
  int32_t index = Arg_GetInt32(args, 1);
  int32_t count = Arg_GetInt32(args, 2);
  if (index < 1) index = 1;
  if (count < 0) count = 0;
  const char* p = Advance(str, int64_t(index) - 1);
  std::string out;
  AppendChars(out, p, count);
  SetText(result, out);
}

// The character at a 1-based index (below 1 the first); null beyond the end.
const char* CharAtIndex(const char* str, int32_t index) {
  if (index < 1) index = 1;
  const char* p = Advance(str, int64_t(index) - 1);
  return *p ? p : nullptr;
}

void F_string_char_at(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* p = CharAtIndex(Text(args, 0), Arg_GetInt32(args, 1));
  std::string out;
  if (p) AppendChars(out, p, 1);
  SetText(result, out);
}

void F_string_ord_at(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* p = CharAtIndex(Text(args, 0), Arg_GetInt32(args, 1));
  RValue_SetReal(&result, p ? double(UTF8_PeekChar(p)) : -1.0);
}

void F_string_byte_at(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, F_StringByteAt(Text(args, 0), Arg_GetInt32(args, 1)));
}

void F_string_set_byte_at(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  std::string copy = Text(args, 0);
  int32_t index = Arg_GetInt32(args, 1);
  int32_t byte = Arg_GetInt32(args, 2);
  if (index < 1 || size_t(index) > copy.size())
    Error_Report("string_set_byte_at : index beyond end of string", false);
  else
    copy[size_t(index) - 1] = char(byte & 0xFF);
  RValue_AssignString(&result, copy.c_str());  // a zero byte ends the text there
}

void F_string_delete(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* str = Text(args, 0);
  int32_t index = Arg_GetInt32(args, 1);
  int32_t count = Arg_GetInt32(args, 2);
  int32_t n = UTF8_Length(str);
  std::string out;
  const char* p = str;
  if (index < 1 || index > n || count <= 0) {
    AppendRest(out, p);
  } else {
    int64_t k = count < int64_t(n) - index + 1 ? count : int64_t(n) - index + 1;
    AppendChars(out, p, index - 1);
    p = Advance(p, k);
    AppendRest(out, p);
  }
  SetText(result, out);
}

void F_string_insert(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* sub = Text(args, 0);
  const char* str = Text(args, 1);
  int32_t index = Arg_GetInt32(args, 2);
  std::string out;
  const char* p = str;
  if (index > 1) AppendChars(out, p, int64_t(index) - 1);
  out += sub;
  AppendRest(out, p);
  SetText(result, out);
}

// Maps each character of one case class to the other, in the user's locale.
void ChangeCase(RValue& result, RValue* args, bool toLower) {
  std::string out;
  for (const char* p = Text(args, 0); *p;) {
    uint16_t c = UTF8_DecodeChar(&p);
    if (toLower && UTF8_IsUpper(c))
      c = UTF8_ToLower(c);
    else if (!toLower && UTF8_IsLower(c))
      c = UTF8_ToUpper(c);
    UTF8_AppendCodePoint(out, c);
  }
  SetText(result, out);
}

void F_string_lower(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) { ChangeCase(result, args, true); }
void F_string_upper(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) { ChangeCase(result, args, false); }

void F_string_repeat(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* str = Text(args, 0);
  int32_t n = Arg_GetInt32(args, 1);
  size_t length = std::strlen(str);
  std::string out;
  if (n > 0 && length > 0) {
    if (length * size_t(n) > kMaxResultBytes) {
      Error_Report("string_repeat : result too long", false);
    } else {
      out.reserve(length * size_t(n));
      for (int32_t i = 0; i < n; ++i) out.append(str, length);
    }
  }
  SetText(result, out);
}

// Keeps only the ASCII letters and/or digits of the text.
void Filter(RValue& result, RValue* args, bool letters, bool digits) {
  std::string out;
  for (const char* p = Text(args, 0); *p;) {
    uint16_t c = UTF8_DecodeChar(&p);
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if ((letters && letter) || (digits && digit)) out.push_back(char(c));
  }
  SetText(result, out);
}

void F_string_letters(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Filter(result, args, true, false);
}
void F_string_digits(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Filter(result, args, false, true);
}
void F_string_lettersdigits(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Filter(result, args, true, true);
}

// Replaces the first (or every) occurrence, scanning on after each replaced one.
void Replace(RValue& result, RValue* args, bool all) {
  const char* str = Text(args, 0);
  const char* sub = Text(args, 1);
  const char* with = Text(args, 2);
  std::string out;
  const char* p = str;
  if (*str && *sub) {
    const int32_t subLength = UTF8_Length(sub);
    const std::vector<int32_t> found = Occurrences(str, sub);
    const int64_t length = UTF8_Length(str);
    size_t next = 0;
    for (int64_t at = 0; *p;) {  // `at`: the character offset of p
      while (next < found.size() && found[next] < at) ++next;
      if (next == found.size()) break;
      const int64_t j = found[next] - at;
      AppendChars(out, p, j);
      out += with;
      p = Advance(p, subLength);
      at += j + std::min<int64_t>(subLength, length - at - j);
      if (!all) break;
      if (out.size() > kMaxResultBytes) {
        Error_Report("string_replace_all : result too long", false);
        out.clear();
        p = "";
        break;
      }
    }
  }
  AppendRest(out, p);
  SetText(result, out);
}

void F_string_replace(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) { Replace(result, args, false); }
void F_string_replace_all(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Replace(result, args, true);
}

void F_string_count(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* sub = Text(args, 0);
  const char* str = Text(args, 1);
  int32_t count = 0;
  if (*str) {
    // Each search resumes one character after the start of the occurrence it found, so overlapping
    // ones count; it stops when that is the end of the text.
    const std::vector<int32_t> found = Occurrences(str, sub);
    const int32_t length = UTF8_Length(str);
    for (size_t k = 0; k < found.size(); ++k) {
      ++count;
      if (found[k] + 1 >= length) break;
    }
  }
  RValue_SetReal(&result, count);
}

const BuiltinTableEntry kStringBuiltins[] = {
    {"string_length", F_string_length, 1, 0},
    {"string_byte_length", F_string_byte_length, 1, 0},
    {"ord", F_ord, 1, 0},
    {"chr", F_chr, 1, 0},
    {"ansi_char", F_ansi_char, 1, 0},
    {"string_pos", F_string_pos, 2, 0},
    {"string_copy", F_string_copy, 3, 0},
    {"string_char_at", F_string_char_at, 2, 0},
    {"string_ord_at", F_string_ord_at, 2, 0},
    {"string_byte_at", F_string_byte_at, 2, 0},
    {"string_set_byte_at", F_string_set_byte_at, 3, 0},
    {"string_delete", F_string_delete, 3, 0},
    {"string_insert", F_string_insert, 3, 0},
    {"string_lower", F_string_lower, 1, 0},
    {"string_upper", F_string_upper, 1, 0},
    {"string_repeat", F_string_repeat, 2, 0},
    {"string_letters", F_string_letters, 1, 0},
    {"string_digits", F_string_digits, 1, 0},
    {"string_lettersdigits", F_string_lettersdigits, 1, 0},
    {"string_replace", F_string_replace, 3, 0},
    {"string_replace_all", F_string_replace_all, 3, 0},
    {"string_count", F_string_count, 2, 0},
};

}  // namespace

double F_StringByteAt(const char* text, int32_t index) {
  if (!text || !*text) return 0;  // no byte to give
  size_t length = std::strlen(text);
  size_t at = index < 1 ? 0 : (size_t(index) > length ? length - 1 : size_t(index) - 1);
  return double(static_cast<int8_t>(text[at]));
}

void Function_String_Register() { Builtin_RegisterTable(kStringBuiltins); }
