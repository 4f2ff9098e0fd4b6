#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SaveAreaFixture.h"
#include "buffer/Buffer_IBuffer.h"

namespace {

std::vector<int> Bytes(const IBuffer& b) { return std::vector<int>(b.Data(), b.Data() + b.Size()); }

void Pattern(IBuffer& b) {
  for (int i = 0; i < b.Size(); ++i) b.Data()[i] = uint8_t(0xA0 + i);
}

}  // namespace

TEST(BufferFill, ValuesAtAlignedPositionsAndZeroGaps) {
  Buffer_Standard b(10, buffer_fixed, 4);
  Pattern(b);
  b.Fill(0, -1, buffer_u16, BufferValue::Real(0x0102), 0, true);
  EXPECT_EQ(Bytes(b), (std::vector<int>{2, 1, 0, 0, 2, 1, 0, 0, 2, 1}));

  // An unaligned start is a gap up to the next aligned position; a short tail is zeroed.
  Buffer_Standard c(12, buffer_fixed, 4);
  Pattern(c);
  c.Fill(1, 9, buffer_u32, BufferValue::Real(0x05050505), 0, true);
  EXPECT_EQ(Bytes(c), (std::vector<int>{0xA0, 0, 0, 0, 5, 5, 5, 5, 0, 0, 0xAA, 0xAB}));

  // Without zeroed gaps the skipped bytes stay; a limit caps the values written.
  Buffer_Standard d(8, buffer_fixed, 2);
  Pattern(d);
  d.Fill(0, -1, buffer_u8, BufferValue::Real(9), 2, false);
  EXPECT_EQ(Bytes(d), (std::vector<int>{9, 0xA1, 9, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
}

TEST(BufferFill, RefusedAndOutOfRangeRequestsDoNothing) {
  Buffer_Standard b(4, buffer_fixed, 1);
  Pattern(b);
  b.Fill(0, -1, buffer_f16, BufferValue::Real(1), 0, true);
  b.Fill(0, -1, 99, BufferValue::Real(1), 0, true);
  b.Fill(-1, 2, buffer_u8, BufferValue::Real(1), 0, true);
  b.Fill(4, 2, buffer_u8, BufferValue::Real(1), 0, true);
  EXPECT_EQ(Bytes(b), (std::vector<int>{0xA0, 0xA1, 0xA2, 0xA3}));
  b.Fill(2, 100, buffer_string, BufferValue::Text("z"), 0, true);
  EXPECT_EQ(Bytes(b), (std::vector<int>{0xA0, 0xA1, 'z', 0}));
}

// A wrap buffer is filled through its end until the whole size is covered, the values keeping their
// phase from lap to lap, and a tail too short for a value zeroed; the longest regions end as the
// short ones that leave the same tail.
TEST(BufferFill, WrapBufferFillsThroughTheEndForTheWholeSize) {
  struct Case {
    int32_t size, alignment, type;
    double value;
    int64_t offset, count;
    std::vector<int> bytes;
  } cases[] = {
      {6, 2, buffer_u16, 0x0307, -2, 4, {7, 3, 0xA2, 0xA3, 7, 3}},  // offset 4, wraps to 0
      {6, 2, buffer_u8, 1, 5, 1000000000, {1, 0, 1, 0, 1, 0}},      // one value per aligned pair
      {5, 1, buffer_u16, 0x0201, 0, 10, {2, 1, 2, 1, 2}},
      {5, 1, buffer_u16, 0x0201, 0, 11, {0, 1, 2, 1, 2}},
      {5, 1, buffer_u16, 0x0201, 0, 1000000001, {0, 1, 2, 1, 2}},
      {5, 1, buffer_u16, 0x0201, 3, 7, {1, 2, 1, 2, 0}},
      {7, 4, buffer_u16, 0x0201, 1, 13, {1, 2, 0, 0, 1, 2, 0}},
      {5, 1, buffer_u32, 0x04030201, 1, INT64_MAX - 1, {0, 0, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << ", offset " << c.offset << ", count " << c.count);
    Buffer_Standard w(c.size, buffer_wrap, c.alignment);
    Pattern(w);
    w.Fill(c.offset, c.count, c.type, BufferValue::Real(c.value), 0, true);
    EXPECT_EQ(Bytes(w), c.bytes);
  }
}

TEST(BufferCopy, WrapToWrapWritesThroughBothEnds) {
  Buffer_Standard src(10, buffer_wrap, 1);
  Pattern(src);
  Buffer_Standard dst(4, buffer_wrap, 1);
  EXPECT_EQ(src.Copy(8, 6, &dst, 3), 1);
  // Bytes in order 8, 9, 0, 1, 2, 3 went to 3, 0, 1, 2, 3, 0.
  EXPECT_EQ(Bytes(dst), (std::vector<int>{0xA3, 0xA0, 0xA1, 0xA2}));
}

// A copy that wraps on both sides takes any length: only its last bytes, and its end modulo the
// destination's size, count, so the longest one leaves what a copy of the same length modulo both
// sizes leaves (2^63 - 1 is 7 modulo 12). Offsets and lengths beyond every buffer fail or cut.
TEST(BufferCopy, TheLongestCopiesAndOffsetsStayInTheirBuffers) {
  Buffer_Standard src(4, buffer_wrap, 1);
  Pattern(src);
  Buffer_Standard longest(6, buffer_wrap, 1), same(6, buffer_wrap, 1);
  EXPECT_EQ(longest.CopyMemory(src.Data(), 4, 1, INT64_MAX, 2, false, true, true),
            same.CopyMemory(src.Data(), 4, 1, 19, 2, false, true, true));
  EXPECT_EQ(Bytes(longest), Bytes(same));
  EXPECT_EQ(longest.UsedSize(), 6);

  Buffer_Standard grow(2, buffer_grow, 1), fixed(4, buffer_fixed, 1);
  for (int64_t offset : {INT64_MAX, INT64_MAX - 1, int64_t(IBuffer::kMaxSize)}) {
    EXPECT_EQ(src.Copy(0, 4, &grow, offset), -1) << offset;
    EXPECT_EQ(src.Copy(0, 4, &fixed, offset), -1) << offset;
  }
  EXPECT_EQ(grow.Size(), 2);
  EXPECT_EQ(Bytes(fixed), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(grow.CopyMemory(src.Data(), 4, 0, INT64_MAX, 0, true, false, false), 4);  // cut to the source
  // Into plain memory: the offsets modulo the sizes (3 and 1), the length modulo both (7).
  uint8_t plain[3] = {}, plainSame[3] = {};
  EXPECT_EQ(Buffer_CopyToMemory(plain, 3, src.Data(), 4, INT64_MAX, INT64_MAX, INT64_MAX, true, true),
            Buffer_CopyToMemory(plainSame, 3, src.Data(), 4, 3, 7, 1, true, true));
  EXPECT_EQ(std::vector<int>(plain, plain + 3), std::vector<int>(plainSame, plainSame + 3));
}

TEST(BufferCopy, FixedCutsGrowExtendsAndBadRequestsFail) {
  Buffer_Standard src(6, buffer_fixed, 1);
  Pattern(src);
  Buffer_Standard fixed(4, buffer_fixed, 1);
  EXPECT_EQ(src.Copy(-5, -1, &fixed, 2), 4);  // offset clamped to 0, count cut to 2
  EXPECT_EQ(Bytes(fixed), (std::vector<int>{0, 0, 0xA0, 0xA1}));
  EXPECT_EQ(src.Copy(0, 1, &fixed, 4), -1);
  EXPECT_EQ(src.Copy(99, 5, &fixed, 0), 1);  // offset clamped to the last byte
  EXPECT_EQ(fixed.Data()[0], 0xA5);

  Buffer_Standard grow(2, buffer_grow, 1);
  EXPECT_EQ(src.Copy(1, 3, &grow, 5), 8);
  EXPECT_EQ(grow.Size(), 8);
  EXPECT_EQ(grow.Data()[7], 0xA3);

  EXPECT_EQ(fixed.CopyMemory(nullptr, 3, 0, 1, 0, false, false, false), -1);
  EXPECT_EQ(fixed.CopyMemory(src.Data(), 0, 0, 1, 0, false, false, false), -1);
  Buffer_Standard empty(0, buffer_fixed, 1);
  EXPECT_EQ(src.Copy(0, 1, &empty, 0), 1);  // size 0 counts as growable
  EXPECT_EQ(empty.Size(), 1);
}

TEST(BufferCopy, IntoItselfWhileGrowing) {
  Buffer_Standard g(4, buffer_grow, 1);
  Pattern(g);
  EXPECT_EQ(g.Copy(0, 4, &g, 6), 10);
  EXPECT_EQ(Bytes(g), (std::vector<int>{0xA0, 0xA1, 0xA2, 0xA3, 0, 0, 0xA0, 0xA1, 0xA2, 0xA3}));
}

TEST(BufferCopy, ToPlainMemory) {
  uint8_t src[5] = {1, 2, 3, 4, 5};
  uint8_t dst[3] = {};
  EXPECT_EQ(Buffer_CopyToMemory(dst, 3, src, 5, 3, 4, 1, true, true), 2);
  // Source bytes 4, 5, 1, 2 went to 1, 2, 0, 1.
  EXPECT_EQ(std::vector<int>(dst, dst + 3), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(Buffer_CopyToMemory(dst, 3, src, 5, 0, 1, 3, false, false), -1);
  EXPECT_EQ(Buffer_CopyToMemory(nullptr, 3, src, 5, 0, 1, 0, false, false), -1);
  EXPECT_EQ(Buffer_CopyToMemory(dst, 0, src, 5, 0, 1, 0, true, false), -1);
}

using BufferFiles = SaveAreaTest;

TEST_F(BufferFiles, SaveRegionAndEmptyBuffer) {
  Buffer_Standard b(6, buffer_fixed, 1);
  Pattern(b);
  EXPECT_TRUE(b.Save("part.bin", 4, 100));
  EXPECT_EQ(ReadText(save_ + "part.bin"), "\xA4\xA5");
  Buffer_Standard empty;
  EXPECT_TRUE(empty.Save("empty.bin", 0, -1));
  EXPECT_TRUE(Exists(save_ + "empty.bin"));
  EXPECT_EQ(ReadText(save_ + "empty.bin"), "");
  EXPECT_FALSE(b.Save("../out.bin", 0, -1));
}

TEST_F(BufferFiles, LoadGrowsAnEmptyBufferAndRefusesUrls) {
  WriteText(game_ + "five.bin", "12345");
  Buffer_Standard b;
  EXPECT_TRUE(b.Load("five.bin", 0, -1, 2));
  EXPECT_EQ(b.Size(), 7);
  EXPECT_EQ(b.Data()[2], '1');
  EXPECT_FALSE(b.Load("http://example.invalid/x", 0, -1, 0));
  EXPECT_FALSE(b.Load("missing.bin", 0, -1, 0));
  Buffer_Standard w(3, buffer_wrap, 1);
  EXPECT_TRUE(w.Load("five.bin", 1, 3, 2));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w.Data()), 3), "342");
}
