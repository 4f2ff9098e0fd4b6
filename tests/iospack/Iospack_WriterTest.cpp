// The byte-level writer: the frame, the string pool and label references.
#include <gtest/gtest.h>

#include <cstring>

#include "Iospack_Writer.h"

namespace {

// Copies four bytes out with memcpy, because offsets into the file need not be aligned, and reads
// them in the host's byte order. The caller must keep at + 4 within the vector.
uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

TEST(Writer, FrameChunksAndLabels) {
  iospack::DataFile file;
  iospack::Label target = file.NewLabel();
  iospack::Blob& a = file.AddChunk("AAAA");
  // Refers to the label before it is marked and in another chunk, so its value can only be filled
  // in by Build.
  a.Ref(target, 2);
  a.Ref(iospack::kNoLabel);
  iospack::Blob& b = file.AddChunk("BBBB");
  b.U32(7);
  b.Mark(target);
  b.U16(0xBEEF);
  std::vector<uint8_t> bytes = file.Build();
  // The frame takes 8 bytes, AAAA 8 of header and 8 of body, BBBB 8 of header and 6 of body: 38 in
  // all, with no padding.
  ASSERT_EQ(bytes.size(), 8u + 16u + 14u);
  EXPECT_EQ(std::memcmp(bytes.data(), "FORM", 4), 0);
  EXPECT_EQ(Word(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(std::memcmp(&bytes[8], "AAAA", 4), 0);
  EXPECT_EQ(Word(bytes, 12), 8u);
  EXPECT_EQ(Word(bytes, 16), 8u + 16u + 8u + 4u + 2u) << "the label's file offset plus the distance";
  EXPECT_EQ(Word(bytes, 20), 0u);
  EXPECT_EQ(iospack::FindChunkOffset(bytes, "BBBB"), 24u);
  EXPECT_EQ(iospack::FindChunkOffset(bytes, "CCCC"), SIZE_MAX);
}

TEST(Writer, StringPoolHoldsEachTextOnceWithItsLength) {
  iospack::DataFile file;
  // The body of AAAA starts at byte 16, so its three text references are the words at 16, 20 and
  // 24.
  iospack::Blob& a = file.AddChunk("AAAA");
  a.Text("hello");
  a.Text("");
  a.Text("hello");
  std::vector<uint8_t> bytes = file.Build();
  const size_t strg = iospack::FindChunkOffset(bytes, "STRG");
  ASSERT_NE(strg, SIZE_MAX);
  EXPECT_EQ(Word(bytes, strg + 8), 2u) << "two distinct texts";
  const uint32_t hello = Word(bytes, 16), empty = Word(bytes, 20);
  EXPECT_EQ(Word(bytes, 24), hello);
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[hello]), "hello");
  EXPECT_EQ(Word(bytes, hello - 4), 5u) << "the text is preceded by its length";
  EXPECT_EQ(Word(bytes, strg + 12), hello - 4) << "the pool's list points at the length";
  // The empty text is pooled like the others and gets a real offset, not 0.
  EXPECT_EQ(bytes[empty], 0);
}

TEST(Writer, MistakesAreRefused) {
  iospack::DataFile file;
  EXPECT_THROW(file.AddChunk("TOOLONG"), std::runtime_error);
  file.AddChunk("AAAA").Ref(file.NewLabel());
  EXPECT_THROW(file.Build(), std::runtime_error) << "a label never marked";
  iospack::DataFile twice;
  iospack::Label l = twice.NewLabel();
  iospack::Blob& b = twice.AddChunk("AAAA");
  // Neither Mark throws here; the duplicate surfaces in Build.
  b.Mark(l);
  b.Mark(l);
  EXPECT_THROW(twice.Build(), std::runtime_error);
}

}  // namespace
