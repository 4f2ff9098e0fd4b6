/*
 * Pins down the byte-level behaviour of Buffer_Standard and Buffer_Fast: typed and raw reads and
 * writes, alignment, seeking, resizing and memory ownership. A typical test writes values, seeks
 * back and reads them again, because reads and writes share one position. Fixed buffers refuse
 * what does not fit, grow buffers enlarge and wrap buffers carry on from the start, so the same
 * call is expected to end differently by type. The last test drives random calls through these
 * paths and checks the size and wrap invariants after each step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "platform/MemoryManager.h"

namespace {

// Returns the value and hands the result code out through rc. The value matters after a failure
// too: a standard buffer read past its end stores kBufferReadBeyondEnd in it while the code is -1.
double ReadNum(IBuffer& b, int type, int* rc = nullptr) {
  double v = 0;
  int r = b.ReadReal(type, v);
  if (rc) *rc = r;
  return v;
}

}  // namespace

TEST(BufferAlignment, ArgumentIsCutToNineBitsAndRoundedUp) {
  struct Case {
    int arg;
    int expected;
  };
  // Only the low nine bits count, and the rest is rounded up to a power of two: 300 gives 512,
  // 1024 has no bits left and gives 1, and -1 becomes 511 and so 512.
  const Case cases[] = {{0, 1},     {1, 1},     {2, 2},     {3, 4},    {5, 8},   {256, 256},
                        {257, 512}, {300, 512}, {511, 512}, {1024, 1}, {-1, 512}};
  for (const Case& c : cases) {
    EXPECT_EQ(IBuffer::NormaliseAlignment(c.arg), c.expected) << c.arg;
    Buffer_Standard b(16, buffer_fixed, c.arg);
    EXPECT_EQ(b.Alignment(), c.expected);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Data()) % uintptr_t(c.expected), 0u);
  }
}

TEST(BufferSizeOf, TypeWidths) {
  // The index is the type number. A 0 marks a type without a fixed width or a number that is no
  // type.
  const int widths[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0, 0};
  for (int t = 0; t <= 14; ++t) EXPECT_EQ(Buffer_SizeOf(t), widths[t]) << t;
  EXPECT_EQ(Buffer_SizeOf(-1), 0);
}

TEST(BufferTypedIO, EveryNumberTypeRoundTripsLittleEndian) {
  Buffer_Standard b(64, buffer_fixed, 1);
  EXPECT_EQ(b.WriteReal(buffer_u8, 300), 0);  // low byte: 44
  EXPECT_EQ(b.WriteReal(buffer_s8, -2), 0);
  EXPECT_EQ(b.WriteReal(buffer_u16, 0x1234), 0);
  EXPECT_EQ(b.WriteReal(buffer_s16, -3), 0);
  EXPECT_EQ(b.WriteReal(buffer_u32, 4294967295.0), 0);
  EXPECT_EQ(b.WriteReal(buffer_s32, -5), 0);
  EXPECT_EQ(b.WriteReal(buffer_f32, 1.5), 0);
  EXPECT_EQ(b.WriteReal(buffer_f64, -2.25), 0);
  // 0.7 has to read back as 1; cutting it to an integer would store 0.
  EXPECT_EQ(b.WriteReal(buffer_bool, 0.7), 0);
  EXPECT_EQ(b.WriteInt(buffer_u64, 0x0102030405060708LL), 0);
  EXPECT_EQ(b.Position(), 1 + 1 + 2 + 2 + 4 + 4 + 4 + 8 + 1 + 8);
  // The two single-byte values fill offsets 0 and 1, so the u16 starts at 2 with its low byte
  // first.
  EXPECT_EQ(b.Data()[2], 0x34);
  EXPECT_EQ(b.Data()[3], 0x12);

  b.Seek(0, 0);
  EXPECT_EQ(ReadNum(b, buffer_u8), 44);
  EXPECT_EQ(ReadNum(b, buffer_s8), -2);
  EXPECT_EQ(ReadNum(b, buffer_u16), 0x1234);
  EXPECT_EQ(ReadNum(b, buffer_s16), -3);
  EXPECT_EQ(ReadNum(b, buffer_u32), 4294967295.0);
  EXPECT_EQ(ReadNum(b, buffer_s32), -5);
  EXPECT_EQ(ReadNum(b, buffer_f32), 1.5);
  EXPECT_EQ(ReadNum(b, buffer_f64), -2.25);
  EXPECT_EQ(ReadNum(b, buffer_bool), 1);
  BufferResult r;
  // This value needs 54 significant bits and a double holds 53, so it is read as an Int64 result;
  // going through ReadReal would lose its lowest bit.
  EXPECT_EQ(b.Read(buffer_u64, r), 0);
  EXPECT_EQ(r.kind, BufferResult::Kind::Int64);
  EXPECT_EQ(r.i64, 0x0102030405060708LL);
}

TEST(BufferTypedIO, RefusedTypesAndKinds) {
  Buffer_Standard b(16, buffer_grow, 1);
  EXPECT_EQ(b.WriteReal(buffer_f16, 1), kBufferRefused);
  EXPECT_EQ(b.WriteReal(0, 1), kBufferRefused);
  EXPECT_EQ(b.WriteReal(14, 1), kBufferRefused);
  EXPECT_EQ(b.WriteReal(buffer_string, 1), kBufferRefused);
  EXPECT_EQ(b.Write(buffer_u8, BufferValue::Text("x")), kBufferRefused);
  EXPECT_EQ(b.WriteString(nullptr), kBufferRefused);
  EXPECT_EQ(b.Position(), 0);
  // A half-precision read moves the position by 2 and gives 0.
  int rc = 0;
  EXPECT_EQ(ReadNum(b, buffer_f16, &rc), 0);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(b.Position(), 2);
}

// The alignment step and the end test come before the value is converted: a refused write or read
// leaves the aligned position, and a full fixed buffer answers "no room" whatever the type.
TEST(BufferTypedIO, RefusedOperationsStillAlignAndAFullBufferHasNoRoomFirst) {
  // With alignment 4 the refused write moves the position from 1 to 4, and the later refusals move
  // it from 5 to 8 and from 9 to 12. At 16 the buffer is full, so the room test answers before the
  // type is looked at.
  Buffer_Standard b(16, buffer_fixed, 4);
  b.WriteReal(buffer_u8, 1);
  EXPECT_EQ(b.WriteReal(buffer_f16, 1), kBufferRefused);
  EXPECT_EQ(b.Position(), 4);
  b.Seek(0, 5);
  EXPECT_EQ(b.Write(buffer_string, BufferValue::Text(nullptr)), kBufferRefused);
  EXPECT_EQ(b.Position(), 8);
  b.Seek(0, 9);
  BufferResult r;
  EXPECT_EQ(b.Read(99, r), -1);
  EXPECT_EQ(r.real, 0);
  EXPECT_EQ(b.Position(), 12);
  b.Seek(0, 16);
  EXPECT_EQ(b.WriteReal(buffer_f16, 1), kBufferNoRoom);
  EXPECT_EQ(b.WriteReal(0, 1), kBufferNoRoom);
}

TEST(BufferTypedIO, OutOfRangeRealsGiveTheX86IntegerResult) {
  Buffer_Standard b(16, buffer_fixed, 1);
  // Converting NaN or 1e20 to a 32-bit integer is undefined in C++, so the results are fixed here:
  // NaN is stored as 0 and 1e20 as INT32_MIN. 1e300 is beyond the float range and becomes
  // infinity.
  b.WriteReal(buffer_s32, std::numeric_limits<double>::quiet_NaN());
  b.WriteReal(buffer_s32, 1e20);
  b.WriteReal(buffer_f32, 1e300);
  b.Seek(0, 0);
  EXPECT_EQ(ReadNum(b, buffer_s32), 0);
  EXPECT_EQ(ReadNum(b, buffer_s32), double(INT32_MIN));
  EXPECT_TRUE(std::isinf(ReadNum(b, buffer_f32)));
}

TEST(BufferFixed, NoRoomLeavesBytesAndPosition) {
  Buffer_Standard b(4, buffer_fixed, 1);
  EXPECT_EQ(b.WriteReal(buffer_s32, 7), 0);
  EXPECT_EQ(b.WriteReal(buffer_s32, 9), kBufferNoRoom);
  EXPECT_EQ(b.Position(), 4);
  b.Seek(0, 0);
  EXPECT_EQ(ReadNum(b, buffer_s32), 7);
  int rc = 0;
  EXPECT_EQ(ReadNum(b, buffer_s32, &rc), kBufferReadBeyondEnd);
  EXPECT_EQ(rc, -1);
  // A partial value at the end is refused whole.
  b.Seek(2, 2);
  // Two bytes are left and the value needs four. Neither call may touch the two bytes' worth of
  // room or move the position.
  EXPECT_EQ(b.WriteReal(buffer_s32, 1), kBufferNoRoom);
  EXPECT_EQ(ReadNum(b, buffer_s32, &rc), kBufferReadBeyondEnd);
  EXPECT_EQ(b.Position(), 2);
}

TEST(BufferGrow, DoublesUntilTheValueFits) {
  Buffer_Standard b(1, buffer_grow, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b.WriteReal(buffer_u32, i), 0);
  // The size goes 1, 2, 4 for the first value, 8 for the second and 16 for the third, while the
  // used size follows the bytes written: 3 * 4 = 12.
  EXPECT_EQ(b.Size(), 16);
  EXPECT_EQ(b.UsedSize(), 12);
  b.Seek(0, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadNum(b, buffer_u32), i);
}

TEST(BufferGrow, EmptyBufferGrowsToWhatIsNeeded) {
  Buffer_Standard b;
  EXPECT_EQ(b.Size(), 0);
  EXPECT_EQ(b.WriteString("hello"), 0);
  // Doubling 0 would never get anywhere, so an empty buffer takes exactly the size needed: five
  // letters and the terminator.
  EXPECT_EQ(b.Size(), 6);
  b.Seek(0, 0);
  char* s = b.ReadString();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "hello");
  // ReadString hands over a block of its own, which the caller has to release.
  MEM_FREE(s);
}

TEST(BufferWrap, ThreeU32InTenBytesWithAlignmentFour) {
  Buffer_Standard b(10, buffer_wrap, 4);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(b.WriteReal(buffer_u32, 0x01010101 * i), 0);
  EXPECT_EQ(b.Position(), 2);
  // The wrap offset keeps alignment running on across the end. After one lap of 10 bytes it is 10
  // mod 4 = 2, so position 2 counts as 12, already a multiple of 4. The next value therefore
  // starts at 2; aligning the bare position would have skipped to 4.
  EXPECT_EQ(b.WrapOffset(), 2);
  EXPECT_EQ(b.WriteReal(buffer_u32, 0x0A0B0C0D), 0);
  EXPECT_EQ(b.Position(), 6);
  EXPECT_EQ(b.Data()[2], 0x0D);
  // The third value was split over the end: bytes 8, 9 then 0, 1.
  EXPECT_EQ(b.Data()[8], 3);
  EXPECT_EQ(b.Data()[0], 3);
}

TEST(BufferWrap, ReadsThroughTheEndAndLastByteWrapsLazily) {
  Buffer_Standard b(3, buffer_wrap, 1);
  b.WriteReal(buffer_u8, 1);
  b.WriteReal(buffer_u8, 2);
  b.WriteReal(buffer_u8, 3);
  EXPECT_EQ(b.Position(), 3);  // filled the last byte: the next operation wraps
  b.WriteReal(buffer_u8, 4);
  EXPECT_EQ(b.Position(), 1);
  EXPECT_EQ(b.Seek(2, 1), 2);
  // The value starts in the last byte, which holds 3, and takes its high byte from offset 0, where
  // the fourth write replaced 1 with 4.
  EXPECT_EQ(ReadNum(b, buffer_u16), 3 + (4 << 8));
}

TEST(BufferWrap, HugeOffsetsAndLongTextsStayInside) {
  // Both the alignment and the 8-byte value are larger than the buffer, so even a single write has
  // to go through the end.
  Buffer_Standard b(7, buffer_wrap, 8);
  b.Seek(0, 2000000000);
  EXPECT_EQ(b.WriteReal(buffer_f64, 1.0), 0);
  // The bound is 8 and not 7 because a write that fills the last byte leaves the position equal to
  // the size until the next operation.
  EXPECT_LT(b.Position(), 8);
  std::string longText(100, 'x');
  EXPECT_EQ(b.Write(buffer_text, BufferValue::Text(longText.c_str())), 0);
  b.Seek(1, -1000000007);
  EXPECT_GE(b.Position(), 0);
  EXPECT_LT(b.Position(), 7);
  b.Poke(123456789, buffer_u32, BufferValue::Real(0x01020304));
  BufferResult r;
  // Peek has to map a far offset to the same bytes as Poke did, or the value would not come back.
  EXPECT_EQ(b.Peek(123456789, buffer_u32, r), 0);
  EXPECT_EQ(r.real, 0x01020304);
  char out[50];
  EXPECT_EQ(b.ReadBytes(out, 5, 10), 50);
  EXPECT_EQ(b.WriteBytes(out, 50, 1), 50);
}

TEST(BufferAlignmentStep, EightByteValueSkipsToNextMultiple) {
  Buffer_Standard b(32, buffer_fixed, 8);
  b.Data()[3] = 0xAA;
  b.WriteReal(buffer_u8, 1);
  b.WriteReal(buffer_f64, 2.0);
  // The first byte leaves position 1, the double is moved up to 8 and ends at 16.
  EXPECT_EQ(b.Position(), 16);
  EXPECT_EQ(b.Data()[3], 0xAA);  // skipped bytes are not written
  b.Seek(0, 1);
  EXPECT_EQ(ReadNum(b, buffer_f64), 2.0);  // the read aligns to 8 as well
}

TEST(BufferStrings, StringAndTextForms) {
  Buffer_Standard b(16, buffer_grow, 1);
  EXPECT_EQ(b.WriteString("ab"), 0);
  // A string is stored with its terminator, so "ab" takes 3 bytes; text is stored without one, so
  // "cd" takes 2. Reading as text still stops at a terminator and steps over it.
  EXPECT_EQ(b.Position(), 3);
  EXPECT_EQ(b.Write(buffer_text, BufferValue::Text("cd")), 0);
  EXPECT_EQ(b.Position(), 5);
  b.Seek(0, 0);
  BufferResult r;
  EXPECT_EQ(b.Read(buffer_text, r), 0);
  EXPECT_EQ(std::string(r.text, r.length), "ab");
  EXPECT_EQ(b.Position(), 3);
  // Text without a terminator ends at the used size; reading past it gives an empty string.
  Buffer_Standard t;
  t.Write(buffer_text, BufferValue::Text("xyz"));
  t.Resize(8);
  t.Seek(0, 0);
  EXPECT_EQ(t.Read(buffer_string, r), 0);
  EXPECT_EQ(std::string(r.text, r.length), "xyz");
  EXPECT_EQ(t.Read(buffer_string, r), 0);
  EXPECT_EQ(r.length, 0u);
  // A read steps over one byte for the terminator even where the used size ended the text: 3 + 1
  // after "xyz", then 0 + 1 for the empty string.
  EXPECT_EQ(t.Position(), 5);
}

TEST(BufferPeekPoke, AbsoluteOffsetsLeaveThePosition) {
  Buffer_Standard b(8, buffer_fixed, 4);
  // Offset 2 is not a multiple of the alignment 4, yet it is used as it stands: Peek and Poke do
  // not align.
  b.Poke(2, buffer_s16, BufferValue::Real(-7));
  b.Poke(7, buffer_s16, BufferValue::Real(1));  // does not fit: nothing
  b.Poke(-1, buffer_u8, BufferValue::Real(1));
  EXPECT_EQ(b.Position(), 0);
  BufferResult r;
  EXPECT_EQ(b.Peek(2, buffer_s16, r), 0);
  EXPECT_EQ(r.real, -7);
  EXPECT_EQ(b.Data()[7], 0);
  for (int t : {int(buffer_u64), int(buffer_f16), int(buffer_string), int(buffer_text), 99}) {
    EXPECT_EQ(b.Peek(0, t, r), -1);
    // The result still held -7 from the read above, so a refused Peek has to clear it.
    EXPECT_EQ(r.real, 0);
  }
  EXPECT_EQ(b.Peek(7, buffer_s16, r), -1);
  EXPECT_EQ(b.Peek(-1, buffer_u8, r), -1);
  // Offsets whose value would reach past the largest offset are beyond the buffer too.
  const std::vector<uint8_t> before(b.Data(), b.Data() + b.Size());
  // Adding the width of 2 to either offset would overflow a signed 64-bit integer, so the end test
  // must not depend on that sum.
  for (int64_t offset : {INT64_MAX, INT64_MAX - 1}) {
    EXPECT_EQ(b.Peek(offset, buffer_s16, r), -1);
    b.Poke(offset, buffer_s16, BufferValue::Real(1));
    b.Poke(offset, buffer_string, BufferValue::Text("far"));
  }
  EXPECT_EQ(std::vector<uint8_t>(b.Data(), b.Data() + b.Size()), before);
}

TEST(BufferSeek, BasesAndWrapOffset) {
  Buffer_Standard f(10, buffer_fixed, 1);
  EXPECT_EQ(f.Seek(0, -5), 0);
  // A position beyond the end is kept when counted from the start.
  EXPECT_EQ(f.Seek(0, 50), 50);
  EXPECT_EQ(f.Seek(1, -100), 0);
  // Base 2 counts backwards from the end: 10 - 3 = 7. Here the result is held between 0 and the
  // size, so 30 gives 0 and -3 gives 10. An unknown base leaves the position alone.
  EXPECT_EQ(f.Seek(2, 3), 7);
  EXPECT_EQ(f.Seek(2, 30), 0);
  EXPECT_EQ(f.Seek(2, -3), 10);
  EXPECT_EQ(f.Seek(9, 3), 10);

  Buffer_Standard w(10, buffer_wrap, 4);
  EXPECT_EQ(w.Seek(1, 25), 5);
  EXPECT_EQ(w.WrapOffset(), 0);  // two steps of 10: (0 + 2) * 2 mod 4
  EXPECT_EQ(w.Seek(1, 10), 5);
  EXPECT_EQ(w.WrapOffset(), 2);
  // 5 - 6 = -1 comes back in at 9. Passing the start shifts the wrap offset by 10 mod 4 = 2, from
  // 2 to 0.
  EXPECT_EQ(w.Seek(1, -6), 9);
  EXPECT_EQ(w.WrapOffset(), 0);
}

TEST(BufferResize, KeepsBytesAndResetsAPositionBeyond) {
  Buffer_Standard b(8, buffer_wrap, 4);
  b.Data()[1] = 5;
  b.Seek(1, 6);
  b.Seek(1, 10);  // wraps once: offset 0, wrap offset (8 mod 4) = 0
  b.Seek(0, 7);
  EXPECT_EQ(b.Resize(4), 4);
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.WrapOffset(), 0);
  EXPECT_EQ(b.Data()[1], 5);
  EXPECT_EQ(b.Resize(12), 12);
  EXPECT_EQ(b.Data()[10], 0);
  // Shrinking to 4 cut the used size as well, and growing again adds zeroed bytes without counting
  // them as used.
  EXPECT_EQ(b.UsedSize(), 4);
  EXPECT_EQ(b.Resize(-3), 0);
}

TEST(BufferBytes, FixedCutsGrowExtendsWrapGoesThrough) {
  const char src[] = "0123456789";
  Buffer_Standard f(4, buffer_fixed, 1);
  f.Seek(0, 1);
  EXPECT_EQ(f.WriteBytes(src, 1, 10), 3);
  EXPECT_EQ(f.WriteBytes(src, 1, 10), 0);
  EXPECT_EQ(f.WriteBytes(nullptr, 1, 10), 0);
  EXPECT_EQ(f.WriteBytes(src, -1, 10), 0);

  Buffer_Standard g(2, buffer_grow, 1);
  g.Seek(0, 3);
  EXPECT_EQ(g.WriteBytes(src, 2, 2), 4);
  // A raw write grows the buffer to exactly the end it needs, 3 + 4 = 7, where a typed write would
  // have doubled the size to 8. The byte skipped by the seek is zero.
  EXPECT_EQ(g.Size(), 7);
  EXPECT_EQ(g.Data()[2], 0);
  EXPECT_EQ(g.Data()[6], '3');

  Buffer_Standard w(4, buffer_wrap, 1);
  w.Seek(0, 6);
  EXPECT_EQ(w.WriteBytes(src, 1, 3), 3);
  // Position 6 wraps to 2, so the three bytes land at 2, 3 and 0. The literal is split because \0
  // followed by digits would be read as one octal escape.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w.Data()), 4), std::string("2\0"
                                                                           "01",
                                                                           4));
  char out[3] = {};
  w.Seek(0, 3);
  EXPECT_EQ(w.ReadBytes(out, 1, 3), 3);
  EXPECT_EQ(std::string(out, 3), std::string("12\0", 3));
}

// Raw writes and copies into a wrap buffer raise the used size to the end they reached (capped at
// the size), as into any other buffer; a resize leaves a wrap buffer with a used size below its size.
TEST(BufferUsedSize, WrapWritesAndCopiesRaiseItToTheirEnd) {
  const uint8_t src[4] = {1, 2, 3, 4};
  Buffer_Standard w(4, buffer_wrap, 1);
  w.Resize(10);
  EXPECT_EQ(w.UsedSize(), 4);
  w.Seek(0, 5);
  EXPECT_EQ(w.WriteBytes(src, 1, 2), 2);
  EXPECT_EQ(w.UsedSize(), 7);
  // CopyMemory returns the position where the copy ended, not a count as WriteBytes does: one byte
  // at 7 ends at 8, and four bytes at 8 go through the end of 10 and stop at 2.
  EXPECT_EQ(w.CopyMemory(src, 4, 0, 1, 7, false, true, false), 8);
  EXPECT_EQ(w.UsedSize(), 8);
  EXPECT_EQ(w.CopyMemory(src, 4, 0, 4, 8, false, true, false), 2);  // through the end
  EXPECT_EQ(w.UsedSize(), 10);
}

TEST(BufferFast, BytesOnly) {
  Buffer_Fast b(2, buffer_fast, 8);
  EXPECT_EQ(b.WriteReal(buffer_u16, 1), kBufferWrongType);
  EXPECT_EQ(b.WriteReal(buffer_u8, 7), 0);
  EXPECT_EQ(b.WriteReal(buffer_u8, 8), 0);
  EXPECT_EQ(b.Position(), 2);  // no alignment step
  EXPECT_EQ(b.WriteReal(buffer_u8, 9), kBufferNoRoom);
  b.Seek(0, 0);
  EXPECT_EQ(ReadNum(b, buffer_u8), 7);
  int rc = 0;
  EXPECT_EQ(ReadNum(b, buffer_s8, &rc), 0);
  // Unlike a standard buffer, a fast one gives the reason in the result code and leaves the value
  // 0.
  EXPECT_EQ(rc, kBufferWrongType);
  b.Seek(0, 2);
  EXPECT_EQ(ReadNum(b, buffer_u8, &rc), 0);
  EXPECT_EQ(rc, kBufferNoRoom);
  b.Poke(1, buffer_u8, BufferValue::Real(3));
  BufferResult r;
  EXPECT_EQ(b.Peek(1, buffer_u8, r), 0);
  EXPECT_EQ(r.real, 3);
  EXPECT_EQ(b.Peek(2, buffer_u8, r), -1);
}

TEST(BufferForeignMemory, FreedOnlyWhenOwned) {
  uint8_t local[4] = {1, 2, 3, 4};
  {
    // The last argument says whether the buffer owns the block. With false the destructor must
    // leave it alone, since this one is on the stack.
    Buffer_Standard b(local, 4, buffer_fixed, 1, false);
    EXPECT_EQ(b.Data(), local);
    EXPECT_EQ(ReadNum(b, buffer_u32), 0x04030201);
  }
  int64_t before = MemoryManager::BlockCount();
  void* block = MEM_ALLOC(8, true);
  { Buffer_Standard b(block, 8, buffer_fixed, 1, true); }
  // The count is back where it was before the allocation, which shows that the owning buffer
  // released the block.
  EXPECT_EQ(MemoryManager::BlockCount(), before);
}

// Random operations with hostile arguments on every buffer type: under the sanitizers any access
// outside a buffer's block fails the test; the invariants are checked after each operation.
TEST(BufferStress, RandomOperationsStayInsideTheBlock) {
  // The fixed seed makes each run repeat the same operations, so a failure can be reproduced. The
  // shift below drops the low bits, which are the least random in a generator of this kind.
  uint64_t state = 12345;
  auto next = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return uint32_t(state >> 33);
  };
  // Mixes small values around a buffer's size, some of them negative, with values within 3 of both
  // 32-bit limits, where sums and products of offsets would overflow an int32_t.
  auto arg = [&next]() -> int64_t {
    switch (next() % 6) {
      case 0:
        return int64_t(next() % 40) - 8;
      case 1:
        return INT32_MAX - int64_t(next() % 4);
      case 2:
        return INT32_MIN + int64_t(next() % 4);
      case 3:
        return int64_t(next() % 600);
      default:
        return int64_t(next() % 12);
    }
  };
  const char* texts[] = {"", "a", "hello world", "0123456789abcdef0123"};
  for (int round = 0; round < 200; ++round) {
    const int type = int(next() % 5);
    const int32_t size = int32_t(next() % 24);
    // Runs past 511 so that the cut to nine bits is covered too.
    const int alignment = int(next() % 1100);
    std::unique_ptr<IBuffer> b(type == buffer_fast ? static_cast<IBuffer*>(new Buffer_Fast(size, type, alignment))
                                                   : new Buffer_Standard(size, type, alignment));
    Buffer_Standard other(int32_t(next() % 16), int(next() % 3), int(next() % 9));
    for (int op = 0; op < 300; ++op) {
      const int dataType = int(next() % 15);
      // The kind of value is drawn apart from the data type, so texts meet number types and
      // numbers meet string types.
      BufferValue v = next() % 3 == 0 ? BufferValue::Text(texts[next() % 4]) : BufferValue::Real(double(arg()));
      BufferResult r;
      // Holds the largest raw transfer below: 4 bytes times 15 is 60.
      uint8_t scratch[64];
      switch (next() % 12) {
        case 0:
          b->Write(dataType, v);
          break;
        case 1:
          b->Read(dataType, r);
          break;
        case 2:
          b->Peek(arg(), dataType, r);
          break;
        case 3:
          b->Poke(arg(), dataType, v);
          break;
        case 4:
          b->Seek(int(next() % 4), arg());
          break;
        case 5:
          b->Resize(int32_t(next() % 40) - 4);
          // Sizes run from -4 to 35, so the buffer is also emptied and later enlarged within a
          // round.
          break;
        case 6:
          b->WriteBytes(scratch, 1 + next() % 4, int64_t(next() % 16));
          break;
        case 7:
          b->ReadBytes(scratch, 1 + next() % 4, int64_t(next() % 16));
          break;
        case 8:
          b->Fill(arg(), arg(), dataType, v, 0, true);
          break;
        case 9:
          b->Copy(arg(), arg(), &other, arg());
          break;
        case 10:
          // Copying back in the other direction makes the tested buffer the destination, with
          // whatever size the steps so far have left in both.
          other.Copy(arg(), arg(), b.get(), arg());
          break;
        default: {
          std::string s;
          b->MD5(arg(), arg() % 100, s);  // a wrap buffer hashes a long count lap after lap
          b->Base64Decode("QUJDRA==", arg(), arg());
          break;
        }
      }
      ASSERT_GE(b->Size(), 0);
      ASSERT_LE(b->UsedSize(), b->Size());
      ASSERT_GE(b->WrapOffset(), 0);
      // The wrap offset is a remainder of the alignment and has to stay below it, even for an
      // alignment of 1, where it can only be 0.
      ASSERT_LT(b->WrapOffset(), b->Alignment());
    }
  }
}
