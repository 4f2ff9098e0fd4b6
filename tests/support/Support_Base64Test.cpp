#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/Support_Base64.h"

namespace {
std::string Encode(const std::string& bytes) {
  std::vector<char> out(4 * bytes.size() / 3 + 4);  // what the callers allocate
  Base64Encode(bytes.data(), int(bytes.size()), out.data());
  return out.data();
}

// Decodes with the callers' size; answers the bytes before the terminator the decoder wrote.
std::string Decode(const std::string& text) {
  int size = int(3 * text.size() / 4 + 4);
  std::vector<uint8_t> out(size_t(size), 0xEE);
  Base64Decode(text.c_str(), size, out.data(), true);
  auto end = std::find(out.begin(), out.end(), 0);
  EXPECT_NE(end, out.end()) << "no terminator for " << text;
  return std::string(out.begin(), end);
}
}  // namespace

TEST(Base64, EncodesWithPadding) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.bytes), c.text);
    EXPECT_EQ(Decode(c.text), c.bytes);
  }
  char out[8];
  Base64Encode("x", -5, out);
  EXPECT_STREQ(out, "");
}

TEST(Base64, RoundTripsEveryByte) {
  std::string bytes;
  for (int i = 0; i < 256; i++) bytes.push_back(char(255 - i));
  for (size_t n = 0; n <= bytes.size(); n += 17) {
    std::string s = bytes.substr(0, n);
    std::string text = Encode(s);
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    // Decode without terminating: zero bytes inside the data survive.
    std::vector<uint8_t> out(3 * text.size() / 4 + 4, 0xEE);
    Base64Decode(text.c_str(), int(out.size()), out.data(), false);
    EXPECT_EQ(std::memcmp(out.data(), s.data(), n), 0) << n;
    EXPECT_EQ(out[n], 0xEE);  // nothing past the data
  }
}

TEST(Base64, DecodingStopsAtPaddingBlanksAndStrangers) {
  EXPECT_EQ(Decode("Zm9vYg"), "foob");  // padding left off
  EXPECT_EQ(Decode("Zm9vYmE"), "fooba");
  EXPECT_EQ(Decode("Zm9v YmFy"), "foo");    // a blank ends it
  EXPECT_EQ(Decode("Zm9vY mFy"), "foo");    // a single leftover character gives nothing
  EXPECT_EQ(Decode("Zm9vYm\nFy"), "foob");  // so does a line break: the partial group counts
  EXPECT_EQ(Decode("Zm=9v"), "f");
  EXPECT_EQ(Decode("\xC3\xA9Zm9v"), "");
  EXPECT_EQ(Decode(""), "");
}

TEST(Base64, WritesNoMoreThanSizeMinusOne) {
  uint8_t out[8];
  std::memset(out, 0xEE, sizeof out);
  Base64Decode("Zm9vYmFy", 4, out, true);  // 6 bytes decoded, 3 written, no terminator
  EXPECT_EQ(std::memcmp(out, "foo", 3), 0);
  EXPECT_EQ(out[3], 0xEE);
  std::memset(out, 0xEE, sizeof out);
  Base64Decode("Zm9vYmFy", 1, out, true);
  Base64Decode("Zm9vYmFy", 0, out, true);
  Base64Decode("Zm9vYmFy", -7, out, true);
  EXPECT_EQ(out[0], 0xEE);
  Base64Decode(nullptr, 8, out, true);
  EXPECT_EQ(out[0], 0);
}
