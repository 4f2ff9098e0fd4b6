// The shared byte layer: what the writer puts down the reader gets back, and the reader refuses
// every read that would leave its range instead of touching bytes outside it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "bytes/Bytes_Reader.h"
#include "bytes/Bytes_Writer.h"

namespace {

TEST(Bytes, WhatTheWriterPutsTheReaderGetsBack) {
  ByteWriter w;
  w.U8(0xFE);
  w.I16(-2);
  w.Align(4);
  w.U32(0xDEADBEEF);
  w.I32(-7);
  w.F32(1.5f);
  w.U64(0x0102030405060708ull);
  w.I64(-9);
  w.F64(-0.25);
  w.Raw("ab", 3);
  w.Patch<int32_t>(8, 42);
  EXPECT_EQ(w.At<int32_t>(8), 42);
  EXPECT_THROW(w.Patch<uint32_t>(w.Size() - 3, 1), std::runtime_error);
  EXPECT_THROW(w.At<uint16_t>(w.Size()), std::runtime_error);
  // Little-endian whatever the field: the low byte first.
  EXPECT_EQ(w.Bytes()[4], 0xEF);

  GameImage image{w.Bytes().data(), w.Size()};
  ChunkReader r(image, uint64_t{0}, image.length);
  EXPECT_EQ(r.U8(), 0xFE);
  EXPECT_EQ(r.I16(), -2);
  EXPECT_TRUE(r.Skip(1));
  EXPECT_EQ(r.U32(), 0xDEADBEEFu);
  EXPECT_EQ(r.I32(), 42);
  EXPECT_EQ(r.F32(), 1.5f);
  EXPECT_EQ(r.U64(), 0x0102030405060708ull);
  EXPECT_EQ(r.I64(), -9);
  EXPECT_EQ(r.F64(), -0.25);
  EXPECT_STREQ(reinterpret_cast<const char*>(r.Bytes(3)), "ab");
  EXPECT_TRUE(r.Ok());
  EXPECT_TRUE(r.AtEnd());
}

TEST(Bytes, TheReaderNeverLeavesItsRange) {
  ByteWriter w;
  w.U32(3);        // a count
  w.U32(0);        // one element
  w.Raw("xy", 2);  // a text without its terminator at the end of the image
  GameImage image{w.Bytes().data(), w.Size()};

  ChunkReader count(image, uint64_t{0}, 8);
  EXPECT_EQ(count.Count(4), 0u);  // 3 elements of 4 bytes do not fit in the 4 left
  EXPECT_FALSE(count.Ok());

  ChunkReader past(image, uint64_t{0}, 6);
  past.U32();
  EXPECT_EQ(past.U32(), 0u);
  EXPECT_FALSE(past.Ok());
  EXPECT_EQ(past.U8(), 0u);  // a failed reader stays failed
  EXPECT_EQ(past.Pointer(), nullptr);

  ChunkReader range(image, 4, 8);
  EXPECT_FALSE(range.Sub(2).Ok());     // before the range
  EXPECT_FALSE(range.Sub(4, 9).Ok());  // past its end
  EXPECT_TRUE(range.Sub(8).AtEnd());
  EXPECT_FALSE(ChunkReader(image, 6, 11).Ok());  // a range outside the image
  EXPECT_FALSE(ChunkReader(image, 7, 6).Ok());

  const char* text = "set";
  EXPECT_TRUE(image.Text(0, &text));
  EXPECT_EQ(text, nullptr);             // offset 0: no text
  EXPECT_FALSE(image.Text(8, &text));   // no terminator inside the image
  EXPECT_FALSE(image.Text(10, &text));  // past the end

  uint16_t v = 7;
  EXPECT_FALSE(image.Get(9, &v));
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(image.Put(9, uint16_t(1)));
  EXPECT_TRUE(image.Put(8, uint16_t(0x7A7A)));
  EXPECT_EQ(w.At<uint16_t>(8), 0x7A7Au);
}

}  // namespace
