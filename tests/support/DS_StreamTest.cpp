// MemoryStream: typed reads and writes, growth, hexadecimal text, sub-streams and zlib.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "DS_TestSupport.h"
#include "platform/MemoryManager.h"
#include "support/Support_Stream.h"

namespace {
std::vector<uint8_t> Bytes(const MemoryStream& s, int64_t n) {
  return std::vector<uint8_t>(s.GetMemory(), s.GetMemory() + n);
}
std::string Hex(const MemoryStream& s) { return DSTake(s.ToHexText()); }
}  // namespace

TEST(MemoryStream, WritesLittleEndianValuesAndReadsThemBack) {
  MemoryStream s;
  s.WriteInteger(1);
  EXPECT_EQ(s.GetPosition(), 4);
  EXPECT_EQ(Hex(s), "01000000");
  s.WriteInt64(0x0102030405060708LL);
  s.WriteReal(2.5);
  s.WriteBoolean(true);
  s.WriteString("abc");
  s.WriteString(nullptr);
  // A boolean takes four bytes. A string is its length as an int32 followed by its characters,
  // with no terminator, so a null text is a bare zero length.
  EXPECT_EQ(Hex(s),
            "01000000"
            "0807060504030201"
            "0000000000000440"
            "01000000"
            "03000000616263"
            "00000000");

  s.SetPosition(0);
  EXPECT_EQ(s.ReadInteger(), 1);
  EXPECT_EQ(s.ReadInt64(), 0x0102030405060708LL);
  EXPECT_EQ(s.ReadReal(), 2.5);
  EXPECT_TRUE(s.ReadBoolean());
  char* abc = s.ReadString();
  EXPECT_STREQ(abc, "abc");
  // ReadString hands over an allocated block that the caller has to free; the null for length 0
  // leaves nothing to free.
  MEM_FREE(abc);
  EXPECT_EQ(s.ReadString(), nullptr);  // length 0
}

TEST(MemoryStream, GrowthDoublesOrTakesExactlyWhatIsNeeded) {
  MemoryStream a(4);
  a.SetPosition(2);
  uint8_t four[4] = {1, 2, 3, 4};
  a.Write(four, 4);
  EXPECT_EQ(a.GetSize(), 8);  // doubled: 8 > 2 + 4

  // The need is 4 + 8 = 12 and doubling would give only 8, so the exact need is taken.
  MemoryStream b(4);
  b.SetPosition(4);
  uint8_t eight[8] = {};
  b.Write(eight, 8);
  EXPECT_EQ(b.GetSize(), 12);  // exactly position + n
}

TEST(MemoryStream, ReadsPastTheEndGiveZeroWithoutMoving) {
  MemoryStream s;
  s.WriteInteger(7);
  s.WriteInteger(0x0000AABB);
  s.SetPosition(6);  // two bytes left: too few for a number
  EXPECT_EQ(s.ReadInteger(), 0);
  EXPECT_EQ(s.GetPosition(), 6);
  EXPECT_EQ(s.ReadReal(), 0.0);
  EXPECT_EQ(s.ReadInt64(), 0);
  uint8_t out[8] = {};
  EXPECT_EQ(s.Read(out, 8), 2);  // buffers take what is there
  EXPECT_EQ(s.GetPosition(), 8);
  EXPECT_EQ(s.Read(out, 8), 0);
  EXPECT_EQ(s.Read(nullptr, 8), 0);
}

TEST(MemoryStream, ReadStringTakesOnlyTheBytesPresentWhateverTheLengthClaims) {
  MemoryStream s;
  // The length claims nearly 2 GiB while two characters follow. The result has to be bounded by
  // the data left, not by the claim.
  s.WriteInteger(0x7FFFFFF0);  // a lying length
  s.Write("xy", 2);
  s.SetPosition(0);
  char* text = s.ReadString();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "xy");
  MEM_FREE(text);
}

TEST(MemoryStream, SeekByOrigin) {
  MemoryStream s(10);
  // Origin 2 counts from the end (10 - 4 = 6), 1 from the current position (6 + 1 = 7) and 0 from
  // the start.
  EXPECT_EQ(s.Seek(-4, 2), 6);
  EXPECT_EQ(s.Seek(1, 1), 7);
  EXPECT_EQ(s.Seek(3, 0), 3);
  EXPECT_EQ(s.Seek(5, 3), 3);  // unknown origin: unchanged
}

TEST(MemoryStream, HexTextRoundTripAndDecodingRules) {
  MemoryStream s;
  s.FromHexText("00ff10");
  EXPECT_EQ(s.GetSize(), 3);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(Bytes(s, 3), (std::vector<uint8_t>{0x00, 0xFF, 0x10}));

  s.FromHexText("");  // an empty text changes nothing
  EXPECT_EQ(s.GetSize(), 3);

  s.FromHexText("ABC");  // an odd last character is ignored
  EXPECT_EQ(s.GetSize(), 1);
  EXPECT_EQ(s.GetMemory()[0], 0xAB);

  s.FromHexText("01zz02");  // a pair that is not two digits is skipped
  // Three pairs were given but two were decoded, so the size follows the decoded bytes, not the
  // length of the text.
  EXPECT_EQ(s.GetSize(), 2);
  EXPECT_EQ(Bytes(s, 2), (std::vector<uint8_t>{0x01, 0x02}));

  MemoryStream empty;
  EXPECT_EQ(empty.ToHexText(), nullptr);
}

TEST(MemoryStream, SubStreamCopiesAndSharedViewsDoNot) {
  MemoryStream s;
  s.WriteInteger(3);
  s.Write("abcdef", 6);
  s.SetPosition(0);
  MemoryStream* sub = s.ReadSubStream();
  EXPECT_EQ(sub->GetSize(), 3);
  EXPECT_EQ(sub->GetPosition(), 0);
  EXPECT_EQ(std::memcmp(sub->GetMemory(), "abc", 3), 0);
  delete sub;
  // Four bytes of length and three of data were consumed. The sub-stream is a separate object that
  // the caller deletes.
  EXPECT_EQ(s.GetPosition(), 7);

  MemoryStream view;
  EXPECT_EQ(view.CopyFrom(&s, 10, true), 3);  // clamped to what is left
  EXPECT_TRUE(view.IsExternal());
  // The view points into s, three bytes from offset 7, so it is usable only while s keeps that
  // buffer.
  EXPECT_EQ(view.GetMemory(), s.GetMemory() + 7);
  EXPECT_EQ(s.GetPosition(), 10);

  MemoryStream whole;
  s.SetPosition(5);
  // A count of 0 means the whole source from its start: position 5 is ignored and the source is
  // left at its end.
  EXPECT_EQ(whole.CopyFrom(&s, 0, false), s.GetSize());
  EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(MemoryStream, CompressedSubStreamRoundTripIgnoresTrailingBytes) {
  std::string text(50000, 'q');
  for (size_t i = 0; i < text.size(); i += 7) text[i] = char('a' + i % 26);
  MemoryStream source;
  source.Write(text.data(), int64_t(text.size()));
  // A position in the middle shows that the whole source is compressed, all 50000 bytes, not only
  // the part after 123.
  source.SetPosition(123);

  MemoryStream packed;
  packed.WriteCompressedStream(&source);
  EXPECT_EQ(source.GetPosition(), 123);  // restored
  packed.WriteInteger(0x55555555);       // bytes after the compressed data
  packed.SetPosition(0);

  MemoryStream* out = packed.ReadCompressedSubStream();
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->GetSize(), int32_t(text.size()));
  EXPECT_EQ(std::memcmp(out->GetMemory(), text.data(), text.size()), 0);
  delete out;
}

TEST(MemoryStream, DamagedCompressedDataGivesNull) {
  const uint8_t garbage[] = {0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x01};
  MemoryStream bad;
  // The length matches the data here, so null has to come from a failed decompression, not from a
  // short read.
  bad.WriteInteger(sizeof garbage);
  bad.Write(garbage, sizeof garbage);
  bad.SetPosition(0);
  EXPECT_EQ(bad.ReadCompressedSubStream(), nullptr);

  // A valid stream cut short ends before zlib's end marker.
  std::string text(1000, 'x');
  uLongf packedSize = compressBound(uLong(text.size()));
  std::vector<uint8_t> z(packedSize);
  ASSERT_EQ(compress(z.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size())), Z_OK);
  MemoryStream cut;
  cut.WriteInteger(int32_t(packedSize));
  // The four bytes left out are the checksum that closes a zlib stream. All the text could be
  // decompressed from the rest, yet the result must be null, because the end of the stream was not
  // reached.
  cut.Write(z.data(), int64_t(packedSize) - 4);
  cut.SetPosition(0);
  EXPECT_EQ(cut.ReadCompressedSubStream(), nullptr);

  MemoryStream none;
  none.WriteInteger(0);
  none.SetPosition(0);
  EXPECT_EQ(none.ReadCompressedSubStream(), nullptr);
}
