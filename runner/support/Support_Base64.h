// Base64 with the standard alphabet and "=" padding, no line breaks, on caller memory.
#pragma once
#include <cstdint>

// Writes the Base64 text of length bytes and a terminator into out, which holds at least
// 4 * ceil(length / 3) + 1 bytes. A length of 0 or less writes only the terminator.
void Base64Encode(const void* data, int length, char* out);
// Decodes text into out, writing at most size - 1 bytes; decoding stops at the end of the text,
// at "=" and at the first character outside the alphabet. With terminate, a zero byte follows
// the data when fewer than size - 1 bytes were written.
void Base64Decode(const char* text, int size, uint8_t* out, bool terminate);
