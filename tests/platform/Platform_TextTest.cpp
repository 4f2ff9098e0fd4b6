/*
 * Runs the text helpers over tables of inputs and expected results: # to carriage return,
 * trimming, and splitting file names. Conversion edits a copy of each input in place, trimming
 * reuses one holder for all its cases, and the file name results go through Take, which frees
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/MemoryManager.h"
#include "platform/Platform_Text.h"

namespace {
// Copies the text before freeing it, so the pointer passed in is dead afterwards. Null becomes
// "<null>" to stay distinct from an empty result.
std::string Take(char* text) {
  std::string s = text ? text : "<null>";
  MemoryManager::Free(text);
  return s;
}
}  // namespace

TEST(Text, ConvertHashNewlines) {
  struct Case {
    std::string in;
    std::string out;
    int count;
  };
  // A backslash escapes only a # right after it, and the count is taken from the result: in \\#
  // the first backslash stays and the second is consumed, leaving \# and 2.
  const Case cases[] = {{"a#b", "a\rb", 3},
                        {"a\\#b", "a#b", 3},
                        {"\\##", "#\r", 2},
                        {"##", "\r\r", 2},
                        {"#", "\r", 1},
                        {"end\\#", "end#", 4},
                        {"\\\\#", "\\#", 2},
                        {"caf\xC3\xA9#\xE2\x82\xAC", "caf\xC3\xA9\r\xE2\x82\xAC", 6},  // counts characters, not bytes
                        {"\xF0\x9F\x98\x80#", "\xF0\x9F\x98\x80\r", 2},
                        {"", "", 0}};
  for (const Case& c : cases) {
    std::string buf = c.in;
    EXPECT_EQ(Text_ConvertHashNewlines(buf.data()), c.count) << c.in;
    // The string keeps its old size when the text shrinks, so c_str() cuts at the new terminator:
    // a\#b has size 4, its result 3.
    EXPECT_EQ(std::string(buf.c_str()), c.out) << c.in;
  }
  EXPECT_EQ(Text_ConvertHashNewlines(nullptr), 0);
}

TEST(Text, TrimIntoReplacesTheHolder) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"  name\t", "name"},       {"   ", ""},           {"", ""}, {"a b", "a b"},
                        {"\xC3\xA9t\xC3\xA9", "t"}, {"\x01x\x7F", "x\x7F"}};
  char* holder = nullptr;
  for (const Case& c : cases) {
    Text_TrimInto(&holder, c.in);
    ASSERT_NE(holder, nullptr);
    EXPECT_STREQ(holder, c.out) << c.in;
  }
  Text_TrimInto(&holder, holder);  // a holder that points at the text itself
  EXPECT_STREQ(holder, "x\x7F");
  // A null source leaves the holder null, whereas blank input gives an empty string.
  Text_TrimInto(&holder, nullptr);
  EXPECT_EQ(holder, nullptr);
}

TEST(Text, FileNameParts) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {{"dir/sub/file.txt", "dir/sub", "file.txt", ".txt"},
                        {"file.txt", "", "file.txt", ".txt"},
                        {"a\\b/c\\d.e", "a\\b/c", "d.e", ".e"},  // the last backslash wins over any "/"
                        {"/file", "", "file", ""},               // a separator at position 0
                        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
                        {"my.dir/file", "my.dir", "file", ".dir/file"},
                        {"noext", "", "noext", ""},
                        {"", "", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Take(Filename_Dir(c.path)), c.dir) << c.path;
    EXPECT_EQ(Take(Filename_Name(c.path)), c.name) << c.path;
    EXPECT_EQ(Take(Filename_Ext(c.path)), c.ext) << c.path;
    EXPECT_EQ(Take(Filename_Drive(c.path)), c.path) << c.path;
  }
  EXPECT_EQ(Take(Filename_Dir(nullptr)), "");
}
