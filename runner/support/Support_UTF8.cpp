// The UTF-8 helpers, and case mapping through a locale object of the user's environment (the
// process locale is never changed).
#include "support/Support_UTF8.h"

#include <locale.h>
#include <wctype.h>

#include <cstring>

#include "platform/MemoryManager.h"

namespace {

// Decodes, measures, compares, searches and case-maps zero-terminated UTF-8 text in 16-bit code
// points. UTF8_CharBytes decides how far a step goes, UTF8_PeekChar turns those bytes into a code
// point, and decoding, comparing and searching are built on these two. Codes below 128 get their
// case by arithmetic; the others go to a locale object made on first use and kept for the life of
// the process.
inline const unsigned char* Bytes(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

// The character-class locale of the user's environment, made once.
locale_t EnvironmentLocale() {
  static locale_t locale = [] {
    // The empty name asks for the user's environment settings. If every attempt fails the result
    // stays null, which is why each case function tests the locale before it uses it.
    locale_t made = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!made) made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!made) made = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    return made;
  }();
  return locale;
}

}  // namespace

// Each byte is tested for the terminator before the next one is read, so the bytes behind the end
// of a text are not touched. 0xC3 has bit 0x20 clear and gives 2; 0xE2 has it set and gives 3.
int UTF8_CharBytes(const char* p) {
  const unsigned char* b = Bytes(p);
  if (b[0] == 0) return 0;
  if (b[0] < 0x80) return 1;
  if (b[1] == 0) return 1;
  if ((b[0] & 0x20) == 0) return 2;
  return b[2] == 0 ? 2 : 3;
}

uint16_t UTF8_PeekChar(const char* p) {
  const unsigned char* b = Bytes(p);
  switch (UTF8_CharBytes(p)) {
    case 0:
      return 0;
    case 1:
      // A lead byte cut short by the terminator decodes with the missing bytes as 0.
      if (b[0] < 0x80) return b[0];
      return (b[0] & 0x20) ? uint16_t(b[0] * 4096) : uint16_t((b[0] * 64) % 2048);
    case 2:
      if (b[0] & 0x20) return uint16_t(b[0] * 4096 + (b[1] % 64) * 64);
      return uint16_t((b[0] * 64) % 2048 + b[1] % 64);
    default:
      // The modulo drops the marker bits of the lead byte. For E2 82 AC: 226 * 4096 + 2 * 64 + 44
      // = 925868, and modulo 65536 that is 8364 (0x20AC).
      return uint16_t((b[0] * 4096 + (b[1] % 64) * 64 + b[2] % 64) % 65536);
  }
}

uint16_t UTF8_DecodeChar(const char** cursor) {
  uint16_t c = UTF8_PeekChar(*cursor);
  *cursor += UTF8_CharBytes(*cursor);
  return c;
}

uint16_t UTF8_DecodeChar(char** cursor) {
  uint16_t c = UTF8_PeekChar(*cursor);
  *cursor += UTF8_CharBytes(*cursor);
  return c;
}

int UTF8_CharSize(uint16_t c) { return c < 128 ? 1 : c < 2048 ? 2 : 3; }

void UTF8_EncodeChar(char** cursor, uint16_t c) { *cursor += UTF8_EncodeCodePoint(c, *cursor); }

int32_t UTF8_Length(const char* text) {
  if (!text) return 0;
  int32_t n = 0;
  for (int step; (step = UTF8_CharBytes(text)) != 0; text += step) ++n;
  return n;
}

void UTF8_Copy(char* destination, const char* text) { std::strcpy(destination, text); }

int32_t UTF8_CompareN(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    int32_t ca = UTF8_DecodeChar(&a);
    int32_t cb = UTF8_DecodeChar(&b);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;  // both ended
  }
  return 0;
}

int32_t UTF8_Compare(const char* a, const char* b) { return UTF8_CompareN(a, b, INT32_MAX); }

int32_t UTF8_CompareNoCase(const char* a, const char* b) {
  for (;;) {
    int32_t ca = UTF8_ToLower(UTF8_DecodeChar(&a));
    int32_t cb = UTF8_ToLower(UTF8_DecodeChar(&b));
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}

const char* UTF8_Find(const char* text, const char* pattern) {
  int32_t n = UTF8_Length(pattern);
  for (int step;; text += step) {
    // The comparison runs before the end test, so an empty pattern (n is 0) matches at once, even
    // at the terminator.
    if (UTF8_CompareN(text, pattern, n) == 0) return text;
    step = UTF8_CharBytes(text);
    if (step == 0) return nullptr;
  }
}

char* UTF8_ToASCII(const char* text) {
  if (!text || !*text) return nullptr;
  // A kept character takes one byte, as it did in the source, so the source's byte length plus the
  // terminator is enough. A text of none but higher characters gives an empty block, not null.
  char* out = static_cast<char*>(MEM_ALLOC(uint32_t(std::strlen(text) + 1), false));
  char* w = out;
  for (const char* p = text; *p;) {
    uint16_t c = UTF8_DecodeChar(&p);
    if (c < 128) *w++ = char(c);
  }
  *w = 0;
  return out;
}

uint16_t UTF8_Ord(const char* text) { return text ? UTF8_PeekChar(text) : 0; }

bool UTF8_IsUpper(uint16_t c) {
  if (c < 128) return c >= 'A' && c <= 'Z';
  locale_t l = EnvironmentLocale();
  return l && iswupper_l(wint_t(c), l);
}

bool UTF8_IsLower(uint16_t c) {
  if (c < 128) return c >= 'a' && c <= 'z';
  locale_t l = EnvironmentLocale();
  return l && iswlower_l(wint_t(c), l);
}

uint16_t UTF8_ToLower(uint16_t c) {
  if (c < 128) return (c >= 'A' && c <= 'Z') ? uint16_t(c + 32) : c;
  locale_t l = EnvironmentLocale();
  return l ? uint16_t(towlower_l(wint_t(c), l)) : c;
}

uint16_t UTF8_ToUpper(uint16_t c) {
  if (c < 128) return (c >= 'a' && c <= 'z') ? uint16_t(c - 32) : c;
  locale_t l = EnvironmentLocale();
  return l ? uint16_t(towupper_l(wint_t(c), l)) : c;
}
