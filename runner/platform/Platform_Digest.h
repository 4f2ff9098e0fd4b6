// Checksums and digests: the engine's CRC-32 (the hash of maps and variable lists), MD5 (RFC 1321)
// and SHA-1 (RFC 3174) with their incremental contexts.
#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32 over the reflected polynomial 0xEDB88320, started at 0xFFFFFFFF and not inverted at the
// end (the complement of the common CRC-32 check value).
void Crc32_BuildTable();
// n of 0 or less gives 0xFFFFFFFF.
uint32_t Crc32_Buffer(const void* bytes, int n);
// The bytes of a zero-terminated text without its terminator; null gives 0xFFFFFFFF.
uint32_t Crc32_Text(const char* text);
uint32_t Crc32_ContinueBuffer(const void* bytes, int n, uint32_t value);
uint32_t Crc32_ContinueText(const char* text, uint32_t value);
// The value of Crc32_Buffer, computed eight bytes at a time: for the keys of the data-structure
// maps, hashed on every map operation.
uint32_t Crc32_Short(const void* bytes, int64_t n);

struct Md5Context {
  uint32_t count[2];  // bit count, low word first
  uint32_t state[4];
  uint8_t block[64];
  uint8_t digest[16];  // written by Md5_Final
};
void Md5_Init(Md5Context* ctx);
void Md5_Update(Md5Context* ctx, const void* bytes, size_t n);
void Md5_Final(Md5Context* ctx);
// The digest as 32 lower-case hexadecimal digits and a terminator.
void Md5_HexText(const Md5Context* ctx, char out[33]);
// The MD5 of n bytes as Md5_HexText writes it.
void Md5_HexOf(const void* bytes, size_t n, char out[33]);

struct Sha1Context {
  uint32_t state[5];
  uint32_t lengthLow;  // message length in bits
  uint32_t lengthHigh;
  int16_t index;  // into block
  uint8_t block[64];
  bool computed;
  bool corrupted;
};
void Sha1_Reset(Sha1Context* ctx);
// Adds bytes; input after the result was computed, or a length past 64 bits, marks the context
// corrupted.
void Sha1_Input(Sha1Context* ctx, const void* bytes, size_t n);
// false when corrupted; otherwise pads the message once and answers true.
bool Sha1_Result(Sha1Context* ctx);
// The five state words as 40 lower-case hexadecimal digits and a terminator.
void Sha1_HexText(const Sha1Context* ctx, char out[41]);
// The SHA-1 text form of the bytes of a zero-terminated text (the empty text for null).
void SHA1HexText(const char* text, char out[41]);
