/*
 * Drives the buffer builtins by script name and checks the values they return, the bytes they
 * leave behind and the errors they report. Reports collect in one capture record per test, and
 * reading it through TakeError or ErrorContains clears it, so a check sees only what was reported
 * since the previous one. The tests also share a global buffer table, which is emptied after each
 * test so that literal slot numbers such as 0 can be expected. The file tests run the same fixture
 * inside a save area.
 */
#include <gtest/gtest.h>

#include <string>

#include "BuiltinCall.h"
#include "SaveAreaFixture.h"
#include "buffer/Buffer_Table.h"

namespace {

class BufferBuiltins : public BuiltinTest {
 protected:
  // Buffers are freed while the error capture is still installed, and the base class then removes
  // it. Without the free, the next test's first buffer would not land in slot 0.
  void TearDown() override {
    Buffer_FreeAll();
    BuiltinTest::TearDown();
  }
};

using BufferFileBuiltins = WithSaveArea<BufferBuiltins>;

}  // namespace

TEST_F(BufferBuiltins, SlotsAreReusedAndTheTableDoubles) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Call("buffer_create", {8, buffer_fixed, 1}).Real(), i);
  Call("buffer_delete", {3});
  EXPECT_EQ(Call("buffer_exists", {3}).Real(), 0);
  EXPECT_EQ(Call("buffer_create", {8, buffer_grow, 1}).Real(), 3);
  // Slots 0 to 4 are taken again, so 27 more creates fill all 32. The next one gets index 32 and
  // doubles the table to 64.
  for (int i = 5; i < 32; ++i) Call("buffer_create", {1, buffer_fixed, 1});
  EXPECT_EQ(Buffer_SlotCount(), 32);
  EXPECT_EQ(Call("buffer_create", {1, buffer_fixed, 1}).Real(), 32);
  EXPECT_EQ(Buffer_SlotCount(), 64);
  EXPECT_EQ(TakeError(), "");
}

TEST_F(BufferBuiltins, CreateChecksItsArguments) {
  EXPECT_EQ(Call("buffer_create", {0, buffer_fixed, 1}).Real(), -1);
  EXPECT_TRUE(ErrorContains("buffer_create: Illegal size"));
  EXPECT_EQ(Call("buffer_create", {4, buffer_fixed, 1025}).Real(), -1);
  EXPECT_TRUE(ErrorContains("buffer_create: Illegal alignment size"));
  Result r = Call("buffer_create", {4, 7, 1});
  EXPECT_TRUE(ErrorContains("Unknown buffer type"));
  // Real() gives -999999 for a non-number, so this 0 was truly returned. It is not a usable index,
  // as the next check finds slot 0 empty.
  EXPECT_EQ(r.Real(), 0);
  EXPECT_EQ(Call("buffer_exists", {0}).Real(), 0);
  EXPECT_EQ(Call("buffer_exists", {-1}).Real(), 0);
  // Getting slot 0 shows that the three failed creates used up no slot. Alignment 1024 is accepted
  // where 1025 was refused, yet the fixed buffer reads back 1.
  EXPECT_EQ(Call("buffer_create", {4, buffer_fixed, 1024}).Real(), 0);
  EXPECT_EQ(Buffer_Get(0)->Alignment(), 1);
}

TEST_F(BufferBuiltins, WriteReadPeekPokeThroughScriptValues) {
  int b = int(Call("buffer_create", {16, buffer_grow, 1}).Real());
  EXPECT_EQ(Call("buffer_write", {b, buffer_u16, 513}).Real(), 0);
  EXPECT_EQ(Call("buffer_write", {b, buffer_string, "hi"}).Real(), 0);
  EXPECT_EQ(Call("buffer_write", {b, buffer_string, 5}).Real(), -1);  // not a string
  EXPECT_EQ(Call("buffer_write", {b, buffer_f64, "2.5"}).Real(), 0);  // a numeric string
  // 2 bytes for the u16, 3 for "hi" with its terminator and 8 for the f64 make 13; the refused
  // write of 5 did not move the position.
  EXPECT_EQ(Call("buffer_tell", {b}).Real(), 13);
  // Poke takes its own offset: 14 is past the current position but inside the 16 bytes.
  Call("buffer_poke", {b, 14, buffer_u8, 200});
  EXPECT_EQ(Call("buffer_peek", {b, 14, buffer_u8}).Real(), 200);
  Call("buffer_write", {b, buffer_u8, Arg::Undefined()});
  EXPECT_TRUE(ErrorContains("buffer_write argument 3 incorrect type"));
  EXPECT_EQ(Call("buffer_seek", {b, 0, 0}).Real(), 0);
  EXPECT_EQ(Call("buffer_read", {b, buffer_u16}).Real(), 513);
  EXPECT_EQ(Call("buffer_read", {b, buffer_string}).Text(), "hi");
  EXPECT_EQ(Call("buffer_read", {b, buffer_f64}).Real(), 2.5);
  EXPECT_EQ(Call("buffer_sizeof", {buffer_f64}).Real(), 8);
  EXPECT_EQ(Call("buffer_sizeof", {buffer_string}).Real(), 0);
  EXPECT_EQ(TakeError(), "");
}

TEST_F(BufferBuiltins, ReadsPastTheEnd) {
  int fixed = int(Call("buffer_create", {2, buffer_fixed, 1}).Real());
  // Offset 2 from the start is the end of a 2-byte buffer, so reading even one byte falls outside.
  Call("buffer_seek", {fixed, 0, 2});
  EXPECT_EQ(Call("buffer_read", {fixed, buffer_u8}).Real(), 0);
  EXPECT_TRUE(ErrorContains("Attempting to read from outside the buffer, returning 0"));
  int fast = int(Call("buffer_create", {2, buffer_fast, 1}).Real());
  Call("buffer_seek", {fast, 0, 2});
  EXPECT_EQ(Call("buffer_read", {fast, buffer_u8}).Real(), 0);
  EXPECT_EQ(TakeError(), "");  // silent for a fast buffer
}

TEST_F(BufferBuiltins, BadIndicesAreReported) {
  const char* names[] = {"buffer_read", "buffer_tell", "buffer_get_size", "buffer_md5"};
  for (const char* name : names) {
    // One argument list serves all four names, and no buffer exists in this test, so index 5 is
    // bad for each.
    Result r = Call(name, {5, 0, 0});
    EXPECT_TRUE(ErrorContains("Illegal Buffer Index")) << name;
  }
  Call("buffer_delete", {5});
  EXPECT_EQ(TakeError(), "");  // deleting a bad index is silent
  Call("buffer_get_address", {5});
  EXPECT_TRUE(ErrorContains("buffer_get_address: Illegal Buffer Index"));
}

TEST_F(BufferBuiltins, InUseBufferSurvivesDelete) {
  int b = int(Call("buffer_create", {4, buffer_fixed, 1}).Real());
  // A held use blocks deletion, so it must be released before the second delete can succeed.
  Buffer_Get(b)->AddUse();
  Call("buffer_delete", {b});
  EXPECT_TRUE(ErrorContains("Cannot delete buffer, it's in use"));
  EXPECT_EQ(Call("buffer_exists", {b}).Real(), 1);
  Buffer_Get(b)->ReleaseUse();
  Call("buffer_delete", {b});
  EXPECT_EQ(Call("buffer_exists", {b}).Real(), 0);
}

TEST_F(BufferBuiltins, CopyChecksBothSides) {
  int a = int(Call("buffer_create", {4, buffer_fixed, 1}).Real());
  int b = int(Call("buffer_create", {4, buffer_fixed, 1}).Real());
  Call("buffer_fill", {a, 0, buffer_u8, 7, 4});
  Call("buffer_copy", {a, 0, 4, a, 0});
  EXPECT_TRUE(ErrorContains("Source and Destination buffers can't be the same"));
  Call("buffer_copy", {9, 0, 4, b, 0});
  EXPECT_TRUE(ErrorContains("Illegal Source Buffer Index"));
  Call("buffer_copy", {a, 0, 4, 9, 0});
  EXPECT_TRUE(ErrorContains("Illegal Destination Buffer Index"));
  // Copies two bytes from offset 1 to offset 1, leaving b as 00 07 07 00. The zero at each end
  // shows that nothing spilled over.
  EXPECT_EQ(Call("buffer_copy", {a, 1, 2, b, 1}).Real(), 0);
  EXPECT_EQ(Call("buffer_peek", {b, 0, buffer_u32}).Real(), 0x00070700);
}

TEST_F(BufferBuiltins, DigestsAndBase64) {
  int b = int(Call("buffer_create", {3, buffer_fixed, 1}).Real());
  // Text is written without a terminator, so "abc" exactly fills the 3 bytes and size -1 digests
  // just those.
  Call("buffer_write", {b, buffer_text, "abc"});
  EXPECT_EQ(Call("buffer_md5", {b, 0, -1}).Text(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Call("buffer_sha1", {b, 0, 3}).Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Call("buffer_base64_encode", {b, 0, -1}).Text(), "YWJj");
  int d = int(Call("buffer_base64_decode", {"YWJj"}).Real());
  // The decoded buffer is larger than its 3 bytes of data, so the digest below has to pass the
  // length 3.
  EXPECT_EQ(Call("buffer_get_size", {d}).Real(), 7);
  EXPECT_EQ(Call("buffer_md5", {d, 0, 3}).Text(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Call("buffer_base64_decode", {5}).Real(), -1);
  EXPECT_TRUE(ErrorContains("Cannot load buffer file"));
  int w = int(Call("buffer_create", {4, buffer_wrap, 1}).Real());
  Call("buffer_write", {w, buffer_text, "xabc"});
  // Offset 5 in a 4-byte buffer comes round to 1, where "abc" starts.
  EXPECT_EQ(Call("buffer_md5", {w, 5, 3}).Text(), "900150983cd24fb0d6963f7d28e17f72");  // wraps
}

// A wrap buffer's digest region goes round the buffer once at most, whatever size it is given.
TEST_F(BufferBuiltins, WrapDigestsCoverTheBufferOnceAtMost) {
  int w = int(Call("buffer_create", {16, buffer_wrap, 1}).Real());
  Call("buffer_write", {w, buffer_text, "0123456789abcdef"});
  for (const char* digest : {"buffer_md5", "buffer_sha1"}) {
    // From offset 3 this covers "3" to "f", then "0" to "2": each byte once.
    const std::string once = Call(digest, {w, 3, 16}).Text();
    EXPECT_EQ(Call(digest, {w, 3, 17}).Text(), once) << digest;
    // Offset plus size is 2147483650 here, beyond a signed 32-bit integer, and must still be cut
    // to one lap.
    EXPECT_EQ(Call(digest, {w, 3, 2147483647.0}).Text(), once) << digest;
    // One byte short of a lap must differ, or the equal digests above would prove nothing.
    EXPECT_NE(Call(digest, {w, 3, 15}).Text(), once) << digest;
  }
}

TEST_F(BufferFileBuiltins, SaveAndLoad) {
  int b = int(Call("buffer_create", {4, buffer_fixed, 1}).Real());
  Call("buffer_write", {b, buffer_text, "data"});
  EXPECT_EQ(Call("buffer_save", {b, "slot/save.dat"}).Real(), 0);
  EXPECT_EQ(ReadText(save_ + "slot/save.dat"), "data");
  // Offset 1 and size 2 pick "at" out of "data".
  Call("buffer_save_ext", {b, "part.dat", 1, 2});
  EXPECT_EQ(ReadText(save_ + "part.dat"), "at");
  int l = int(Call("buffer_load", {"slot/save.dat"}).Real());
  EXPECT_EQ(Call("buffer_get_size", {l}).Real(), 4);
  int slots = Buffer_SlotCount();
  EXPECT_EQ(Call("buffer_load", {"missing.dat"}).Real(), -1);
  EXPECT_TRUE(ErrorContains("Cannot load buffer file"));
  // Slots 0 and 1 hold b and l, so getting 2 shows the failed load left nothing behind.
  EXPECT_EQ(Call("buffer_create", {1, buffer_fixed, 1}).Real(), 2);  // no slot was used
  EXPECT_EQ(Buffer_SlotCount(), slots);
  // Reads one byte at file offset 1, the "t" of "at", over the "d" at the start of b.
  Call("buffer_load_partial", {b, "part.dat", 1, 1, 0});
  EXPECT_EQ(Call("buffer_peek", {b, 0, buffer_u8}).Real(), 't');
  Call("buffer_save", {b, "../outside.dat"});
  EXPECT_FALSE(Exists(top_ + "/outside.dat"));
}

TEST_F(BufferBuiltins, TypedCoreReportsBadIndex) {
  Arg v(3.0);
  // Calls the typed function directly, without the lookup by name; a bad index gives -1 as well as
  // a report.
  EXPECT_EQ(F_BufferWrite(42, buffer_u8, &v.v), -1);
  EXPECT_TRUE(ErrorContains("Illegal Buffer Index"));
  int b = Buffer_Create(2, buffer_fixed, 1);
  EXPECT_EQ(F_BufferWrite(b, buffer_u8, &v.v), 0);
}
