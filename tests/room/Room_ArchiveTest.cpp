// Zip extraction with archives made by the test: good entries, their names and permissions, and
// entries that try to leave the destination.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "code/Code_General.h"
#include "platform/Platform_Console.h"
#include "room/Room_Command.h"
#include "room/Room_RunState.h"
#include "support/Support_TempFolder.h"
#include "variable/Variable_BuiltIn.h"

namespace {

// One archive member as a test describes it, in the field order the brace lists rely on. Trailing
// fields may be left out: {"empty.txt", ""} is a plain file without a recorded mode.
struct Entry {
  std::string name;
  std::string bytes;
  uint32_t mode = 0;  // Unix mode with type bits; 0: none recorded
  bool directory = false;
};

// Returns an empty string on success and otherwise the reason, so a failed ASSERT_EQ against ""
// prints it. ZIP_TRUNCATE lets one test build several archives at the same path.
std::string MakeZip(const std::string& path, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return "cannot create the archive";
  for (const Entry& e : entries) {
    zip_int64_t index;
    if (e.directory) {
      index = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // The last argument 0 leaves the buffer with the caller. libzip reads it only in zip_close,
      // so the entries must live until then.
      zip_source_t* s = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
      index = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
      // A successful zip_file_add takes over the source; only after a failure is it still ours to
      // free.
      if (index < 0) zip_source_free(s);
    }
    if (index < 0) return "cannot add " + e.name;
    // The Unix mode sits in the upper 16 bits of the external attributes: S_IFREG | 0600 is 0x8180
    // and is stored as 0x81800000.
    if (e.mode) zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, e.mode << 16);
  }
  return zip_close(z) == 0 ? "" : "cannot write the archive";
}

// lstat does not follow links, so a symlink counts as existing even if its target is missing.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The mask keeps the set-id and sticky bits, so a file extracted with 06755 would not compare
// equal to 0755. A path that cannot be read gives 0.
uint32_t Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? uint32_t(st.st_mode & 07777) : 0;
}

class Archives : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = DebugConsole;
    Console_SetDebug(&console);
    dest = folder.Path() + "/dest";
    zipPath = folder.Path() + "/a.zip";
  }
  // The console is a member of the fixture, so the global pointer must be put back before the
  // fixture is destroyed.
  void TearDown() override { Console_SetDebug(saved); }

  TempFolder folder{"unzip"};
  std::string dest, zipPath;
  TErrStreamConsole console;
  tagIConsole* saved = nullptr;
};

TEST_F(Archives, FilesAreWrittenAndEveryEntryCounted) {
  ASSERT_EQ(MakeZip(zipPath, {{"docs/", "", 0, true}, {"docs/ten.txt", "0123456789"}, {"empty.txt", ""}}), "");
  char names[3][64] = {};
  EXPECT_EQ(UnzipArchive(zipPath.c_str(), dest.c_str(), 3, 64, &names[0][0]), 3);
  std::ifstream in(dest + "/docs/ten.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "0123456789");
  // The empty file is among the three entries counted, yet nothing is written for it.
  EXPECT_FALSE(Exists(dest + "/empty.txt"));
  // Names are indexed by entry, and the directory takes slot 0.
  EXPECT_EQ(std::string(names[1]), dest + "/docs/ten.txt");

  // Capacity 1: only the first name; stride 16: 14 characters and a terminator.
  char small[2][16];
  // The filler shows whether the second slot was touched.
  std::memset(small, 'x', sizeof small);
  ASSERT_EQ(MakeZip(zipPath, {{"abcdefghijklmnop", "z"}, {"second", "y"}}), "");
  const std::string shortDest = folder.Path() + "/d";
  // The order differs from UnzipArchive: destination before archive, and stride before capacity.
  EXPECT_EQ(LoadSave_Unzip(shortDest.c_str(), zipPath.c_str(), &small[0][0], 16, 1), 2);
  EXPECT_EQ(std::string(small[0]), (shortDest + "/abcdefghijklmnop").substr(0, 14));
  EXPECT_EQ(small[1][0], 'x');

  // A name joins the destination as given and the entry's name as stored; the file lands where
  // that path leads.
  ASSERT_EQ(MakeZip(zipPath, {{"./docs//two.txt", "22"}, {"docs\\three.txt", "333"}}), "");
  char stored[2][128] = {};
  EXPECT_EQ(UnzipArchive(zipPath.c_str(), (dest + "/").c_str(), 2, 128, &stored[0][0]), 2);
  // The destination already ends in a slash and the join adds another, hence the double one.
  EXPECT_EQ(std::string(stored[0]), dest + "//./docs//two.txt");
  EXPECT_EQ(std::string(stored[1]), dest + "//docs\\three.txt");
  EXPECT_TRUE(Exists(dest + "/docs/two.txt"));
  EXPECT_TRUE(Exists(dest + "/docs/three.txt"));
}

// A file takes the nine permission bits its entry records (a set-id or sticky bit never); one whose
// entry records none gets the mode of every other file written.
TEST_F(Archives, StoredPermissionBitsAreSetWithoutTheSetIdBits) {
  ASSERT_EQ(MakeZip(zipPath, {{"tool", "#!/bin/sh\n", S_IFREG | 06755}, {"data", "d", S_IFREG | 0600}, {"plain", "p"}}),
            "");
  EXPECT_EQ(UnzipArchive(zipPath.c_str(), dest.c_str(), 0, 0, nullptr), 3);
  EXPECT_EQ(Mode(dest + "/tool"), 0755u);
  EXPECT_EQ(Mode(dest + "/data"), 0600u);
  // Read and write bits depend on the process's umask, so only the execute, set-id and sticky bits
  // are checked.
  EXPECT_EQ(Mode(dest + "/plain") & 07111, 0u);
}

TEST_F(Archives, EntriesThatWouldLeaveTheDestinationAreRefused) {
  const std::string outside = folder.Path() + "/outside";
  // The folder must exist: otherwise a write through the link would fail by itself and the missing
  // evil5 would prove nothing.
  ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dest.c_str(), 0755), 0);
  // A link already inside the destination that points out of it.
  ASSERT_EQ(symlink(outside.c_str(), (dest + "/escape").c_str()), 0);
  // "a/../../evil2" goes down one level and up two, ending beside the destination. "escape/evil5"
  // has no dots and leaves only through the link made above.
  ASSERT_EQ(MakeZip(zipPath, {{"../evil", "1"},
                              {"a/../../evil2", "2"},
                              {"..\\evil3", "3"},
                              {folder.Path() + "/evil4", "4"},
                              {"link", outside, S_IFLNK | 0777},
                              {"escape/evil5", "5"},
                              {"fine.txt", "ok"}}),
            "");
  char names[7][256] = {};
  // Refused entries are counted too and keep their slots, which is why fine.txt is found at index
  // 6.
  EXPECT_EQ(UnzipArchive(zipPath.c_str(), dest.c_str(), 7, 256, &names[0][0]), 7);
  for (const char* evil : {"/evil", "/evil2", "/evil3", "/evil4", "/outside/evil5"})
    EXPECT_FALSE(Exists(folder.Path() + evil)) << evil;
  EXPECT_FALSE(Exists(dest + "/link"));
  EXPECT_TRUE(Exists(dest + "/fine.txt"));
  EXPECT_EQ(names[0][0], '\0');
  EXPECT_EQ(std::string(names[6]), dest + "/fine.txt");
  EXPECT_NE(std::string(console.Text()).find("UNZIP: refused entry ../evil"), std::string::npos);
}

TEST_F(Archives, AnArchiveThatCannotBeOpenedGivesNoEntries) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // archive is opened.
  std::ofstream(zipPath) << "not a zip";
  EXPECT_EQ(UnzipArchive(zipPath.c_str(), dest.c_str(), 0, 0, nullptr), 0);
  EXPECT_NE(std::string(console.Text()).find("Unable to open " + zipPath + " for decompression"), std::string::npos);
  // SetUp only composes this path, so a failed open must not have created the folder.
  EXPECT_FALSE(Exists(dest));
}

TEST(RunState, StartValues) {
  // A nonzero value first, so that the reset by RunState_Init can be seen.
  g_General.gameId = 5;
  RunState_Init();
  EXPECT_EQ(g_General.gameId, 0);
  EXPECT_EQ(g_Score.lives, -1);
  EXPECT_EQ(g_Score.health, 100.0);
  ASSERT_NE(g_Score.captionScore, nullptr);
  EXPECT_STREQ(g_Score.captionScore->text, "Score: '");
  EXPECT_EQ(RunState_ApplicationSurface, kNoApplicationSurface);
  EXPECT_EQ(g_CursorSprite, -1);
  RunState_Release();
  EXPECT_EQ(g_Score.captionScore, nullptr);
}

}  // namespace
