// Buffer digests (MD5, SHA-1) and base64 text forms.
#include <cstring>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "support/Support_Base64.h"
#include "platform/Platform_Digest.h"

// The region goes into the context piece by piece, so it is never gathered into one copy. On a
// false return out keeps its old text.
bool IBuffer::MD5(int64_t offset, int64_t count, std::string& out) const {
  Md5Context ctx;
  Md5_Init(&ctx);
  if (!ForEachDigestPiece(offset, count, [&](const uint8_t* p, int64_t n) { Md5_Update(&ctx, p, size_t(n)); })) {
    return false;
  }
  Md5_Final(&ctx);
  // 32 hex digits and the closing zero.
  char hex[33];
  Md5_HexText(&ctx, hex);
  out = hex;
  return true;
}

bool IBuffer::SHA1(int64_t offset, int64_t count, std::string& out) const {
  Sha1Context ctx;
  Sha1_Reset(&ctx);
  if (!ForEachDigestPiece(offset, count, [&](const uint8_t* p, int64_t n) { Sha1_Input(&ctx, p, size_t(n)); })) {
    return false;
  }
  // The digest must be finished here before its text is made; a failure leaves out untouched.
  if (!Sha1_Result(&ctx)) return false;
  char hex[41];
  Sha1_HexText(&ctx, hex);
  out = hex;
  return true;
}

std::string IBuffer::Base64Encode(int64_t offset, int64_t count) const {
  ClampRegion(offset, count);
  if (count <= 0 || !m_data) return std::string();
  // Each started group of 3 bytes becomes 4 characters, plus one for the closing zero: 4 bytes
  // give 6 / 3 * 4 + 1 = 9.
  std::vector<char> text(size_t((count + 2) / 3 * 4 + 1));
  ::Base64Encode(m_data + offset, int(count), text.data());
  return std::string(text.data());
}

bool IBuffer::Base64Decode(const char* text, int64_t dstOffset, int64_t count) {
  if (!text) return false;
  const int64_t length = int64_t(std::strlen(text));
  const int64_t blockSize = length * 3 / 4 + 4;
  // Checked before the allocation. A text of 8 characters asks for 8 * 3 / 4 + 4 = 10 bytes,
  // though it decodes to 6 at most.
  if (blockSize > kMaxSize) return false;
  std::vector<uint8_t> block(size_t(blockSize), 0);
  ::Base64Decode(text, int(blockSize), block.data(), false);
  CopyMemory(block.data(), blockSize, 0, count, dstOffset, IsGrow() || m_size == 0, IsWrap(), false);
  return true;
}
