// The engine's small UTF-8 library: characters of one to three bytes holding 16-bit code points.
// A character's length is decided by its first byte alone (below 0x80 one byte, else three bytes
// when bit 0x20 is set, else two); a character cut short by the terminator ends at the terminator,
// so no scanner ever steps past the end of a text.
#pragma once
#include <cstdint>

// The code point of the character at p, without moving.
uint16_t UTF8_PeekChar(const char* p);
// The code point of the character at the cursor; the cursor moves past it.
uint16_t UTF8_DecodeChar(const char** cursor);
uint16_t UTF8_DecodeChar(char** cursor);
// Writes the character's one to three bytes at the cursor and moves the cursor past them.
void UTF8_EncodeChar(char** cursor, uint16_t codePoint);
// 1, 2 or 3: the bytes the code point needs.
int UTF8_CharSize(uint16_t codePoint);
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
