// The engine's small UTF-8 library: characters of one to three bytes holding 16-bit code points,
// and the one encoder of code points to UTF-8 bytes (up to four). A character's length is decided
// by its first byte alone (below 0x80 one byte, else three bytes when bit 0x20 is set, else two); a
// character cut short by the terminator ends at the terminator, so no scanner ever steps past the
// end of a text.
#pragma once
#include <cstdint>
#include <string>

// The code point of the character at p, without moving.
uint16_t UTF8_PeekChar(const char* p);
// The code point of the character at the cursor; the cursor moves past it.
uint16_t UTF8_DecodeChar(const char** cursor);
uint16_t UTF8_DecodeChar(char** cursor);
// Writes the character's one to three bytes at the cursor and moves the cursor past them.
void UTF8_EncodeChar(char** cursor, uint16_t codePoint);
// 1, 2 or 3: the bytes the code point needs.
int UTF8_CharSize(uint16_t codePoint);

// Code points beyond 16 bits, in the four-byte form, for the texts that hold them (the script object
// model's strings, JSON escapes, the keyboard's last character): the last code point of Unicode,
// and the last one the four-byte form can hold.
constexpr uint32_t kUTF8LastUnicode = 0x10FFFF;
constexpr uint32_t kUTF8LastFourByte = 0x1FFFFF;
// Writes the code point's one to four bytes at out (room for four) and returns how many; a code
// point above `last` (at most kUTF8LastFourByte) writes nothing and gives 0. A surrogate code point
// is written as any other (three bytes). Below 0x10000 the bytes are those of UTF8_EncodeChar.
inline int UTF8_EncodeCodePoint(uint32_t c, char* out, uint32_t last = kUTF8LastFourByte) {
  if (c > last) return 0;
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (c >> 18));
  out[1] = char(0x80 | ((c >> 12) & 0x3F));
  out[2] = char(0x80 | ((c >> 6) & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}
// Appends the code point's bytes, as UTF8_EncodeCodePoint writes them, to the text.
inline void UTF8_AppendCodePoint(std::string& text, uint32_t c, uint32_t last = kUTF8LastFourByte) {
  if (c < 0x80) {
    text += char(c);
    return;
  }
  char bytes[4];
  text.append(bytes, size_t(UTF8_EncodeCodePoint(c, bytes, last)));
}
// The byte length of the character at p (0 at the terminator).
int UTF8_CharBytes(const char* p);
// The number of characters of a text (0 for null).
int32_t UTF8_Length(const char* text);
// Copies the text with its terminator.
void UTF8_Copy(char* destination, const char* text);
// 0 when equal; otherwise the first differing code point of a minus that of b (an end counts 0).
int32_t UTF8_Compare(const char* a, const char* b);
// As UTF8_Compare with both code points mapped to lower case first.
int32_t UTF8_CompareNoCase(const char* a, const char* b);
// As UTF8_Compare over at most n characters (0 for n of 0 or less).
int32_t UTF8_CompareN(const char* a, const char* b, int32_t n);
// The first character of text at which the pattern's characters follow, or null.
const char* UTF8_Find(const char* text, const char* pattern);
// A new memory-manager text of the characters below 128; null for a null or empty text.
char* UTF8_ToASCII(const char* text);
// The code point of the first character; 0 for null.
uint16_t UTF8_Ord(const char* text);

// The case mapping of the user's environment locale (code points below 128 by the ASCII rules).
uint16_t UTF8_ToLower(uint16_t codePoint);
uint16_t UTF8_ToUpper(uint16_t codePoint);
bool UTF8_IsUpper(uint16_t codePoint);
bool UTF8_IsLower(uint16_t codePoint);
