#include "support/Support_Base64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a Base64 character, or -1.
int SixBits(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

void Base64Encode(const void* data, int length, char* out) {
  const auto* in = static_cast<const uint8_t*>(data);
  int i = 0;
  for (; i + 2 < length; i += 3) {
    uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
    *out++ = kAlphabet[v >> 18];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = kAlphabet[v & 63];
  }
  int rest = length - i;
  if (rest > 0) {
    uint32_t v = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    *out++ = kAlphabet[v >> 18];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *out++ = '=';
  }
  *out = '\0';
}

void Base64Decode(const char* text, int size, uint8_t* out, bool terminate) {
  const int64_t limit = int64_t(size) - 1;  // bytes that may be written
  int64_t written = 0;
  auto put = [&](uint8_t b) {
    if (written < limit) out[written++] = b;
  };
  uint32_t group = 0;
  int k = 0;  // characters of the current group
  for (const char* p = text; p && *p; p++) {
    int v = SixBits(static_cast<unsigned char>(*p));
    if (v < 0) break;  // "=", blanks and anything else end the decoding
    group = group << 6 | uint32_t(v);
    if (++k == 4) {
      put(uint8_t(group >> 16));
      put(uint8_t(group >> 8));
      put(uint8_t(group));
      group = 0;
      k = 0;
    }
  }
  // An unfinished group of k characters gives its first k - 1 bytes.
  if (k > 1) {
    group <<= 6 * (4 - k);
    put(uint8_t(group >> 16));
    if (k > 2) put(uint8_t(group >> 8));
  }
  if (terminate && written < limit) out[written] = 0;
}
