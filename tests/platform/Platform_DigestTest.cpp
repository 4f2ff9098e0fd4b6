#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/Platform_Digest.h"

namespace {
// The engine's CRC step by step, from the documented table, to check the fast path against.
uint32_t ReferenceCrc(const std::string& bytes) {
  uint32_t table[256];
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  uint32_t v = 0xFFFFFFFFu;
  for (unsigned char b : bytes) v = (v >> 8) ^ table[(v ^ b) & 0xFF];
  return v;
}

std::string Md5Of(const std::string& s) {
  Md5Context ctx;
  Md5_Init(&ctx);
  Md5_Update(&ctx, s.data(), s.size());
  Md5_Final(&ctx);
  char hex[33];
  Md5_HexText(&ctx, hex);
  return hex;
}

std::string Sha1Of(const std::string& s, int repeat = 1) {
  Sha1Context ctx;
  Sha1_Reset(&ctx);
  for (int i = 0; i < repeat; i++) Sha1_Input(&ctx, s.data(), s.size());
  EXPECT_TRUE(Sha1_Result(&ctx));
  char hex[41];
  Sha1_HexText(&ctx, hex);
  return hex;
}
}  // namespace

TEST(Crc32, EngineValueIsTheUninvertedCrc) {
  Crc32_BuildTable();
  EXPECT_EQ(Crc32_Text("abc"), 0xCADBBE3Du);
  EXPECT_EQ(Crc32_Buffer("abc", 3), 0xCADBBE3Du);
  EXPECT_EQ(Crc32_Text(""), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32_Text(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32_Buffer("abc", 0), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32_Buffer("abc", -3), 0xFFFFFFFFu);
  std::string all;
  for (int i = 0; i < 1000; i++) all.push_back(char(i * 37 + 11));
  for (size_t n : {1u, 2u, 7u, 64u, 333u, 1000u}) {
    std::string s = all.substr(0, n);
    EXPECT_EQ(Crc32_Buffer(s.data(), int(n)), ReferenceCrc(s)) << n;
    // A running value continues across pieces.
    uint32_t v = Crc32_ContinueBuffer(s.data(), int(n / 2), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_ContinueBuffer(s.data() + n / 2, int(n - n / 2), v), ReferenceCrc(s)) << n;
  }
  EXPECT_EQ(Crc32_ContinueText("c", Crc32_Text("ab")), Crc32_Text("abc"));
}

TEST(Crc32, ShortFormGivesTheSameValue) {
  std::mt19937 rng(3);
  for (int length = 0; length < 40; ++length) {
    std::string bytes(size_t(length), '\0');
    for (char& c : bytes) c = char(rng());
    EXPECT_EQ(Crc32_Short(bytes.data(), length), Crc32_Buffer(bytes.data(), length)) << length;
  }
  EXPECT_EQ(Crc32_Short(nullptr, 5), 0xFFFFFFFFu);
}

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"}};
  for (const Case& c : cases) EXPECT_EQ(Md5Of(c.text), c.digest) << c.text;
  // Input in uneven pieces gives the same digest.
  std::string text(200, 'q');
  Md5Context ctx;
  Md5_Init(&ctx);
  for (size_t i = 0; i < text.size(); i += 13) Md5_Update(&ctx, text.data() + i, std::min<size_t>(13, text.size() - i));
  Md5_Final(&ctx);
  char hex[33];
  Md5_HexText(&ctx, hex);
  EXPECT_EQ(hex, Md5Of(text));
}

TEST(Sha1, Rfc3174TestVectors) {
  EXPECT_EQ(Sha1Of("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(Sha1Of("a", 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(Sha1Of("0123456701234567012345670123456701234567012345670123456701234567", 10),
            "dea356a2cddd90c7a7ecedc5ebb563934f460452");
  EXPECT_EQ(Sha1Of(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  char hex[41];
  SHA1HexText("abc", hex);
  EXPECT_STREQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1, ResultTwiceThenInputCorrupts) {
  Sha1Context ctx;
  Sha1_Reset(&ctx);
  Sha1_Input(&ctx, "abc", 3);
  ASSERT_TRUE(Sha1_Result(&ctx));
  char first[41], second[41];
  Sha1_HexText(&ctx, first);
  ASSERT_TRUE(Sha1_Result(&ctx));
  Sha1_HexText(&ctx, second);
  EXPECT_STREQ(first, second);
  Sha1_Input(&ctx, "d", 1);
  EXPECT_TRUE(ctx.corrupted);
  EXPECT_FALSE(Sha1_Result(&ctx));
}
