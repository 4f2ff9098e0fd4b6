// Asynchronous buffer saves and loads: single calls and groups, the event-72 maps, the misuse
// messages, a buffer deleted before its load, and the readable-folder option.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "AsyncEvents.h"
#include "BuiltinCall.h"
#include "SaveAreaFixture.h"
#include "buffer/Buffer_Async.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "support/DebugConsoleCapture.h"

namespace {

class BufferAsyncTest : public WithSaveArea<BuiltinTest> {
 protected:
  void TearDown() override {
    BufferAsync_Reset();
    Buffer_FreeAll();
    DS_FreeAll();
    WithSaveArea<BuiltinTest>::TearDown();
  }
  int32_t BufferWith(const std::string& bytes, int type = 0) {
    const int32_t b = Buffer_Create(int32_t(bytes.size()), type, 1);
    Buffer_Get(b)->WriteBytes(bytes.data(), 1, int64_t(bytes.size()));
    return b;
  }
  std::string Bytes(int32_t b, int64_t n) {
    return std::string(reinterpret_cast<char*>(Buffer_Get(b)->Data()), size_t(n));
  }
};

TEST_F(BufferAsyncTest, SingleSaveWritesIntoDefaultAtTheNextPass) {
  AsyncRecorder events;
  const int32_t b = BufferWith("0123456789");
  const int32_t id = int32_t(Call("buffer_save_async", {b, "slot.sav", 2, 5}).Real());
  Buffer_Get(b)->Data()[3] = 'X';  // the bytes were copied at the call
  EXPECT_FALSE(Exists(save_ + "default/slot.sav"));
  HandleAsyncEvents();
  EXPECT_EQ(ReadText(save_ + "default/slot.sav"), "23456");
  ASSERT_EQ(events.Events().size(), 1u);
  const AsyncEvent& e = events.Events()[0];
  EXPECT_EQ(e.number, 72);
  EXPECT_EQ(e.map.Num("id"), id);
  EXPECT_EQ(e.map.Num("status"), 1);
  EXPECT_EQ(e.map.Num("error"), 0);
}

TEST_F(BufferAsyncTest, LoadPrefersTheGroupFolderThenTheBareName) {
  MakeDir(save_ + "default");
  WriteText(save_ + "default/a.sav", "in-group");
  WriteText(save_ + "a.sav", "bare-a");
  WriteText(save_ + "b.sav", "bare-b");
  struct Case {
    const char* name;
    const char* expected;
    int status;
  } cases[] = {{"a.sav", "in-group", 1}, {"b.sav", "bare-b", 1}, {"none.sav", "", 0}};
  for (const Case& c : cases) {
    AsyncRecorder events;
    const int32_t target = Buffer_Create(2, 0, 1);  // fixed and small: grows to take the file
    const int32_t id = int32_t(Call("buffer_load_async", {target, c.name, 0, -1}).Real());
    HandleAsyncEvents();
    ASSERT_NE(events.Final(id), nullptr) << c.name;
    EXPECT_EQ(events.Final(id)->map.Num("status"), c.status) << c.name;
    const std::string expected = c.expected;
    if (!expected.empty()) {
      EXPECT_EQ(Bytes(target, int64_t(expected.size())), expected) << c.name;
    }
  }
}

TEST_F(BufferAsyncTest, GroupGathersOneRequestUnderItsFolder) {
  AsyncRecorder events;
  Call("buffer_async_group_begin", {"slot1"});
  const int32_t b = BufferWith("abcdef");
  EXPECT_EQ(Call("buffer_save_async", {b, "one.dat", 0, 3}).Real(), -1);
  EXPECT_EQ(Call("buffer_save_async", {b, "sub/two.dat", 3, 3}).Real(), -1);
  const int32_t id = int32_t(Call("buffer_async_group_end").Real());
  EXPECT_GE(id, 0);
  HandleAsyncEvents();
  EXPECT_EQ(ReadText(save_ + "slot1/one.dat"), "abc");
  EXPECT_EQ(ReadText(save_ + "slot1/sub/two.dat"), "def");
  ASSERT_EQ(events.Events().size(), 1u);
  EXPECT_EQ(events.Events()[0].map.Num("id"), id);

  // Loaded back as a group into one buffer at two offsets.
  AsyncRecorder loads;
  const int32_t target = Buffer_Create(6, 0, 1);
  Call("buffer_async_group_begin", {"slot1"});
  Call("buffer_load_async", {target, "one.dat", 3, -1});
  Call("buffer_load_async", {target, "sub/two.dat", 0, -1});
  const int32_t loadId = int32_t(Call("buffer_async_group_end").Real());
  HandleAsyncEvents();
  EXPECT_EQ(loads.Final(loadId)->map.Num("status"), 1);
  EXPECT_EQ(Bytes(target, 6), "defabc");
}

TEST_F(BufferAsyncTest, MisuseIsReported) {
  const int32_t b = BufferWith("x");
  struct Case {
    std::vector<std::pair<const char*, std::vector<Arg>>> calls;
    const char* message;
  } cases[] = {
      {{{"buffer_async_group_begin", {"a/b"}}}, "Group name should not contain whitespace or slash characters."},
      {{{"buffer_async_group_begin", {"a b"}}}, "Group name should not contain whitespace or slash characters."},
      {{{"buffer_async_group_end", {}}}, "no matching buffer_group_begin"},
      {{{"buffer_async_group_begin", {"g"}}, {"buffer_async_group_end", {}}}, "no content in group to save"},
      {{{"buffer_async_group_begin", {"g"}}, {"buffer_async_group_begin", {"h"}}}, "only one buffer group at a time"},
      {{{"buffer_async_group_begin", {"g"}},
        {"buffer_save_async", {b, "f", 0, 1}},
        {"buffer_load_async", {b, "f", 0, 1}}},
       "mixing async save and loads in the same group"},
  };
  for (const Case& c : cases) {
    BufferAsync_Reset();
    TakeError();
    for (const auto& call : c.calls) {
      std::vector<RValue*> ptrs;
      for (const Arg& a : call.second) ptrs.push_back(const_cast<RValue*>(&a.v));
      int32_t id = -1;
      ASSERT_TRUE(Builtin_FindId(call.first, &id));
      Result r;
      VM_CallBuiltin(nullptr, nullptr, r.v, int32_t(ptrs.size()), id, ptrs.data());
    }
    EXPECT_TRUE(ErrorContains(c.message)) << c.message;
  }
  // A refused name opens no group.
  BufferAsync_Reset();
  Call("buffer_async_group_begin", {"bad\\name"});
  TakeError();
  Call("buffer_async_group_end");
  EXPECT_TRUE(ErrorContains("no matching buffer_group_begin"));
  Async_ClearRequests();
}

TEST_F(BufferAsyncTest, LoadIntoABufferDeletedMeanwhileWritesNothing) {
  WriteText(save_ + "data.bin", "payload");
  AsyncRecorder events;
  const int32_t target = Buffer_Create(4, 1, 1);
  const int32_t id = int32_t(Call("buffer_load_async", {target, "data.bin", 0, -1}).Real());
  Call("buffer_delete", {target});
  const int32_t other = Buffer_Create(4, 1, 1);
  HandleAsyncEvents();
  EXPECT_EQ(events.Final(id)->map.Num("status"), 0);
  EXPECT_EQ(Bytes(other, 4), std::string(4, '\0'));
}

// A load of size -1 reads the whole file, however large; only a file no buffer can hold (one
// console line) or one the buffer cannot grow to take makes the status 0, and neither the buffer
// nor the file changes then. A load of a given size reads that much of any file, also of one no
// buffer could hold whole.
TEST_F(BufferAsyncTest, ALoadReadsTheWholeFileOrFailsClearly) {
  MakeDir(save_ + "default");
  const std::string path = save_ + "default/big.sav";
  const struct {
    off_t size;
    int32_t offset, count;
    int status;
  } cases[] = {
      {(1 << 20) + 1, 0, -1, 1},
      {off_t(3) << 20, 5, -1, 1},
      {off_t(IBuffer::kMaxSize) + 1, 0, -1, 0},  // more than a buffer holds: not read
      {2, IBuffer::kMaxSize - 1, -1, 0},         // read, but the buffer cannot grow past its limit
      {off_t(IBuffer::kMaxSize) + 1, 0, 16, 1},  // its first 16 bytes
      {off_t(3) << 20, 2, 9, 1},
      {off_t(64) << 30, 0, 4096, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, " << c.count << " asked");
    WriteText(path, "[options]");
    ASSERT_EQ(truncate(path.c_str(), c.size), 0);
    const bool whole = c.count < 0;
    if (c.status && whole) {
      // A mark in the last byte: the end of the file is read too.
      FILE* f = std::fopen(path.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      std::fseek(f, long(c.size - 1), SEEK_SET);
      std::fputc('Z', f);
      std::fclose(f);
    }
    DebugConsoleCapture console;
    AsyncRecorder events;
    const int32_t target = Buffer_Create(1, 1, 1);
    const int32_t id = int32_t(Call("buffer_load_async", {target, "big.sav", c.offset, c.count}).Real());
    HandleAsyncEvents();
    ASSERT_NE(events.Final(id), nullptr);
    EXPECT_EQ(events.Final(id)->map.Num("status"), c.status);
    IBuffer* b = Buffer_Get(target);
    if (c.status) {
      ASSERT_EQ(b->Size(), int64_t(c.offset) + (whole ? c.size : c.count));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->Data()) + c.offset, 9), "[options]");
      if (whole) EXPECT_EQ(b->Data()[c.offset + c.size - 1], 'Z');
    } else {
      EXPECT_EQ(b->Size(), 1);
    }
    const bool tooLarge = whole && c.size > IBuffer::kMaxSize;
    EXPECT_EQ(console.Has("_ReadFile : " + path + " : file too large\n"), tooLarge) << console.Text();
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, c.size);
    Call("buffer_delete", {target});
  }
  std::remove(path.c_str());
}

// A group still open when the program ends, with a load queued in it, ends with the program: its
// load lets go of its buffer as the program's statics go, whatever their order.
TEST(BufferAsyncExit, AGroupOpenAtTheEndOfTheProgramEndsWithIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto endInsideAGroup = [] {
    const int32_t target = Buffer_Create(1, 1, 1);
    if (!BufferAsync_GroupBegin("open")) std::exit(2);
    if (BufferAsync_Load(Buffer_Get(target), "never.sav", 0, -1) != -1) std::exit(3);
    std::exit(0);
  };
  EXPECT_EXIT(endInsideAGroup(), ::testing::ExitedWithCode(0), "");
}

// "temprloc" makes the folder it names readable to the file builtins, and nothing more: what would
// write, create, rename or remove there is refused.
TEST_F(BufferAsyncTest, ReadableFolderOptionMakesAFolderReadableOnly) {
  const std::string folder = top_ + "/outside";
  MakeDir(folder);
  WriteText(folder + "/a.txt", "out");
  EXPECT_EQ(Call("buffer_load", {(folder + "/a.txt").c_str()}).Real(), -1);  // not readable yet
  EXPECT_EQ(Call("buffer_async_group_option", {"temprloc", folder.c_str()}).Real(), 0);
  EXPECT_TRUE(Whitelist_Check((folder + "/a.txt").c_str()));
  const int32_t b = int32_t(Call("buffer_load", {(folder + "/a.txt").c_str()}).Real());
  ASSERT_GE(b, 0);
  EXPECT_EQ(Bytes(b, 3), "out");
  Call("buffer_save", {b, (folder + "/b.txt").c_str()});
  EXPECT_EQ(Call("directory_create", {(folder + "/sub").c_str()}).Real(), 0);
  Call("file_delete", {(folder + "/a.txt").c_str()});
  Call("file_rename", {(folder + "/a.txt").c_str(), (folder + "/c.txt").c_str()});
  const int32_t f = int32_t(Call("file_text_open_write", {(folder + "/d.txt").c_str()}).Real());
  Call("file_text_close", {f});
  Call("file_open_write", {(folder + "/e.txt").c_str()});
  Call("file_close");
  EXPECT_EQ(EntryCount(folder), 1);
  EXPECT_EQ(ReadText(folder + "/a.txt"), "out");
  EXPECT_EQ(Call("buffer_async_group_option", {"subtitle", "Saving"}).Real(), 1);
  EXPECT_EQ(Call("buffer_async_group_option", {"showdialog", 1}).Real(), 1);
  EXPECT_EQ(Call("buffer_async_group_option", {"savepadindex", 2}).Real(), 0);
}

}  // namespace
