/*
 * Computes CRC-32, MD5 and SHA-1 over memory. The CRC functions keep no state beyond the running
 * value passed in and returned, and read tables fixed at build time. MD5 and SHA-1 gather input in
 * a 64-byte block inside the caller's context and mix each full block into the state words. Their
 * order of calls is init or reset, any number of inputs, the finishing call that pads and appends
 * the length, then the hexadecimal text.
 */
#include "platform/Platform_Digest.h"

#include <cstdio>
#include <cstring>

// ---- CRC-32 ----------------------------------------------------------------------------------
// The reflected CRC-32 of polynomial 0xEDB88320 through a 256-entry table, one byte a step; the
// running value starts at 0xFFFFFFFF and is not inverted at the end.

namespace {

// Wraps the array because a function can't return a bare array by value.
struct CrcTable {
  uint32_t t[256];
};

// Entry n: n shifted right eight times, XOR-ed with the polynomial whenever the bit shifted out was 1.
constexpr CrcTable MakeCrcTable() {
  CrcTable table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Entry 128 shows the rule: seven shifts bring its single bit down to 1, and the eighth shifts
    // it out and leaves 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table.t[n] = c;
  }
  return table;
}

// Made when the program is built, so it is there before any hashing, the start-up's included.
constexpr CrcTable kCrcTable = MakeCrcTable();

// The low byte of the running value, XOR-ed with the input byte, picks the entry; the other 24
// bits move down by eight.
inline uint32_t CrcStep(uint32_t value, uint8_t b) { return (value >> 8) ^ kCrcTable.t[(value ^ b) & 0xFF]; }

}  // namespace

// The table is a constant of the program (see kCrcTable): there is nothing left to build.
void Crc32_BuildTable() {}

// Because the value is never inverted, a result can be passed straight back in: hashing a buffer
// in two pieces gives the same value as hashing it in one. With nothing to add, value comes back
// unchanged.
uint32_t Crc32_ContinueBuffer(const void* bytes, int n, uint32_t value) {
  if (n <= 0 || bytes == nullptr) return value;
  const auto* p = static_cast<const uint8_t*>(bytes);
  // Two bytes a pass, then the odd one.
  for (; n >= 2; n -= 2, p += 2) value = CrcStep(CrcStep(value, p[0]), p[1]);
  if (n) value = CrcStep(value, p[0]);
  return value;
}

uint32_t Crc32_ContinueText(const char* text, uint32_t value) {
  if (text == nullptr) return value;
  for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) value = CrcStep(value, *p);
  return value;
}

uint32_t Crc32_Buffer(const void* bytes, int n) { return Crc32_ContinueBuffer(bytes, n, 0xFFFFFFFFu); }

uint32_t Crc32_Text(const char* text) { return Crc32_ContinueText(text, 0xFFFFFFFFu); }

namespace {

// The table of the reflected polynomial and its seven successors, for eight bytes per step.
struct CrcTables {
  uint32_t t[8][256];
};

// t[k][i] is the effect of byte i followed by k zero bytes. Each table is made from the one before
// by pushing one more zero byte through table 0.
constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t i = 0; i < 256; ++i) tables.t[0][i] = kCrcTable.t[i];
  for (int k = 1; k < 8; ++k) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = tables.t[k - 1][i];
      tables.t[k][i] = (c >> 8) ^ tables.t[0][c & 0xFF];
    }
  }
  return tables;
}

constexpr CrcTables kCrc = MakeCrcTables();

// Copies the bytes instead of casting the pointer, since p may have any alignment.
uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // the engine runs on little-endian machines only
}

}  // namespace

// Must stay equal to Crc32_Buffer for the same bytes. An input of 11 bytes takes one eight-byte
// pass and three single steps; null, or n of 0 or less, gives the start value.
uint32_t Crc32_Short(const void* bytes, int64_t n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  uint32_t c = 0xFFFFFFFFu;
  if (!p) return c;
  const auto& t = kCrc.t;
  for (; n >= 8; n -= 8, p += 8) {
    // The running value only affects the first four bytes. The first byte of the eight still has
    // seven after it and so uses t[7]; the last has none and uses t[0].
    uint32_t lo = Load32(p) ^ c, hi = Load32(p + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
        t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c;
}

// ---- MD5 -------------------------------------------------------------------------------------
namespace {

// n must be 1 to 31, as a shift by 32 is undefined; the callers here use 1 to 30.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Md5Transform(uint32_t state[4], const uint8_t block[64]) {
  static const uint32_t kT[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  static const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
  uint32_t x[16];
  // Words are assembled low byte first by shifts, so the result does not depend on the machine's
  // byte order.
  for (int i = 0; i < 16; i++)
    x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
           uint32_t(block[i * 4 + 3]) << 24;
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; i++) {
    uint32_t f;
    int g;
    switch (i / 16) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (d & b) | (~d & c);
        // Each round visits the 16 words in its own order; this one starts 1, 6, 11, 0, the next
        // 5, 8, 11, 14 and the last 0, 7, 14, 5.
        g = (5 * i + 1) & 15;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) & 15;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) & 15;
        break;
    }
    uint32_t t = d;
    d = c;
    c = b;
    // Here a and b still hold the values from before this step, while d is already overwritten,
    // which is why t keeps its old value for a.
    b = b + Rotl(a + f + kT[i] + x[g], kShift[i / 16][i & 3]);
    a = t;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

// out needs room for 2n + 1 characters.
void WriteHex(const uint8_t* bytes, size_t n, char* out) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; i++) {
    out[i * 2] = kHex[bytes[i] >> 4];
    out[i * 2 + 1] = kHex[bytes[i] & 15];
  }
  out[n * 2] = '\0';
}

}  // namespace

void Md5_Init(Md5Context* ctx) {
  std::memset(ctx, 0, sizeof *ctx);
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xEFCDAB89;
  ctx->state[2] = 0x98BADCFE;
  ctx->state[3] = 0x10325476;
}

void Md5_Update(Md5Context* ctx, const void* bytes, size_t n) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  // The fill of the block is not stored but derived from the bit count: a count of 800 bits is 100
  // bytes, so 36 are waiting.
  size_t used = (ctx->count[0] >> 3) & 63;
  // The two count words are joined for the addition so that a carry out of the low one reaches the
  // high one.
  uint64_t bits = (uint64_t(ctx->count[1]) << 32 | ctx->count[0]) + (uint64_t(n) << 3);
  ctx->count[0] = uint32_t(bits);
  ctx->count[1] = uint32_t(bits >> 32);
  while (n > 0) {
    size_t take = 64 - used < n ? 64 - used : n;
    std::memcpy(ctx->block + used, in, take);
    used += take;
    in += take;
    n -= take;
    if (used == 64) {
      Md5Transform(ctx->state, ctx->block);
      used = 0;
    }
  }
}

// Call it once for a message: the padding goes through Md5_Update and changes both state and
// count. The length is therefore saved before any padding is added.
void Md5_Final(Md5Context* ctx) {
  uint8_t length[8];
  for (int i = 0; i < 4; i++) {
    length[i] = uint8_t(ctx->count[0] >> (8 * i));
    length[4 + i] = uint8_t(ctx->count[1] >> (8 * i));
  }
  size_t used = (ctx->count[0] >> 3) & 63;
  static const uint8_t kPadding[64] = {0x80};
  // Pads to 56 bytes past a block boundary, leaving eight for the length. With 3 bytes waiting it
  // adds 53; with 60 it adds 60, reaching 120, and the length then completes the second block at
  // 128.
  Md5_Update(ctx, kPadding, used < 56 ? 56 - used : 120 - used);
  Md5_Update(ctx, length, 8);
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 4; k++) ctx->digest[i * 4 + k] = uint8_t(ctx->state[i] >> (8 * k));
}

void Md5_HexText(const Md5Context* ctx, char out[33]) { WriteHex(ctx->digest, 16, out); }

void Md5_HexOf(const void* bytes, size_t n, char out[33]) {
  Md5Context ctx;
  Md5_Init(&ctx);
  Md5_Update(&ctx, bytes, n);
  Md5_Final(&ctx);
  Md5_HexText(&ctx, out);
}

// ---- SHA-1 -----------------------------------------------------------------------------------
namespace {

void Sha1ProcessBlock(Sha1Context* ctx) {
  static const uint32_t kK[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
  uint32_t w[80];
  for (int t = 0; t < 16; t++)
    w[t] = uint32_t(ctx->block[t * 4]) << 24 | uint32_t(ctx->block[t * 4 + 1]) << 16 |
           uint32_t(ctx->block[t * 4 + 2]) << 8 | uint32_t(ctx->block[t * 4 + 3]);
  // Extends the 16 message words to 80, each made from four earlier ones.
  for (int t = 16; t < 80; t++) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3], e = ctx->state[4];
  for (int t = 0; t < 80; t++) {
    uint32_t f;
    if (t < 20)
      f = (b & c) | (~b & d);
    else if (t < 40 || t >= 60)
      f = b ^ c ^ d;
    else
      f = (b & c) | (b & d) | (c & d);
    uint32_t temp = Rotl(a, 5) + f + e + w[t] + kK[t / 20];
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = temp;
  }
  ctx->state[0] += a;
  ctx->state[1] += b;
  ctx->state[2] += c;
  ctx->state[3] += d;
  ctx->state[4] += e;
  // Sha1_Input and Sha1PadMessage rely on this reset to go on writing at the start of the block.
  ctx->index = 0;
}

void Sha1PadMessage(Sha1Context* ctx) {
  // Up to 55 waiting bytes leave room for the 0x80 mark and the eight length bytes (55 + 1 + 8 =
  // 64). From 56 on, this block is filled with zeros and processed, and the length goes into a
  // second one.
  if (ctx->index > 55) {
    ctx->block[ctx->index++] = 0x80;
    while (ctx->index < 64) ctx->block[ctx->index++] = 0;
    Sha1ProcessBlock(ctx);
    while (ctx->index < 56) ctx->block[ctx->index++] = 0;
  } else {
    ctx->block[ctx->index++] = 0x80;
    while (ctx->index < 56) ctx->block[ctx->index++] = 0;
  }
  for (int i = 0; i < 4; i++) {
    // The length is stored high byte first, unlike MD5: a three-byte message has 24 bits, so only
    // the last byte is non-zero, with the value 24.
    ctx->block[56 + i] = uint8_t(ctx->lengthHigh >> (24 - 8 * i));
    ctx->block[60 + i] = uint8_t(ctx->lengthLow >> (24 - 8 * i));
  }
  Sha1ProcessBlock(ctx);
}

}  // namespace

void Sha1_Reset(Sha1Context* ctx) {
  std::memset(ctx, 0, sizeof *ctx);
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xEFCDAB89;
  ctx->state[2] = 0x98BADCFE;
  ctx->state[3] = 0x10325476;
  ctx->state[4] = 0xC3D2E1F0;
}

// Empty input returns before the checks, so it does not corrupt a finished context.
void Sha1_Input(Sha1Context* ctx, const void* bytes, size_t n) {
  if (n == 0) return;
  if (ctx->computed) {
    ctx->corrupted = true;
    return;
  }
  if (ctx->corrupted) return;
  const auto* in = static_cast<const uint8_t*>(bytes);
  while (n-- > 0) {
    ctx->block[ctx->index++] = *in++;
    ctx->lengthLow += 8;
    // The low word wraps to 0 after 2^29 bytes, and that is when the high word takes the carry.
    if (ctx->lengthLow == 0 && ++ctx->lengthHigh == 0) {
      ctx->corrupted = true;  // the message is longer than 2^64 bits
      return;
    }
    if (ctx->index == 64) Sha1ProcessBlock(ctx);
  }
}

bool Sha1_Result(Sha1Context* ctx) {
  if (ctx->corrupted) return false;
  if (!ctx->computed) {
    Sha1PadMessage(ctx);
    // The state words now hold the digest; the message bytes and length are wiped, and computed
    // keeps a second call from padding again.
    std::memset(ctx->block, 0, sizeof ctx->block);
    ctx->lengthLow = ctx->lengthHigh = 0;
    ctx->computed = true;
  }
  return true;
}

// Meaningful only after Sha1_Result, since it prints the state words as they stand.
void Sha1_HexText(const Sha1Context* ctx, char out[41]) {
  uint8_t bytes[20];
  for (int i = 0; i < 5; i++)
    for (int k = 0; k < 4; k++) bytes[i * 4 + k] = uint8_t(ctx->state[i] >> (24 - 8 * k));
  WriteHex(bytes, 20, out);
}

void SHA1HexText(const char* text, char out[41]) {
  Sha1Context ctx;
  Sha1_Reset(&ctx);
  if (text) Sha1_Input(&ctx, text, std::strlen(text));
  Sha1_Result(&ctx);
  Sha1_HexText(&ctx, out);
}
