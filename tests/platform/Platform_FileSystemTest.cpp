/*
 * Runs the folder, launch and environment calls against the real system and checks results on
 * disk. Each fixture test works below its own temporary root, so creating and destroying trees
 * stays inside it. The process tests use no folder, only stub results and one environment variable
 * that is set and removed again.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/MemoryManager.h"
#include "platform/Platform_FileSystem.h"
#include "support/Support_TempFolder.h"

namespace {
class FileSystem : public ::testing::Test {
 protected:
  // An empty root would turn "/a/b/c" into a path at the top of the file system, so the test body
  // is skipped.
  void SetUp() override { ASSERT_FALSE(root.empty()); }

  static bool IsDir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  static void Touch(const std::string& p) {
    FILE* f = std::fopen(p.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // Takes the path by value because Directory_Create edits the text it is given; the copy also
  // makes temporaries usable.
  bool Create(std::string path) { return Directory_Create(path.data()); }

  TempFolder folder{"fs"};
  // Must stay below folder: members are initialised in declaration order.
  const std::string root = folder.Path();
};
}  // namespace

TEST_F(FileSystem, CreateMakesMissingParents) {
  EXPECT_TRUE(Create(root + "/a/b/c/"));
  EXPECT_TRUE(IsDir(root + "/a") && IsDir(root + "/a/b") && IsDir(root + "/a/b/c"));
  EXPECT_TRUE(Create(root + "/a/b/c"));  // again: nothing to do
  EXPECT_TRUE(Create(root + "/a\\"));
  // The trailing separator is removed from the caller's text.
  std::string path = root + "/d/";
  EXPECT_TRUE(Directory_Create(path.data()));
  EXPECT_STREQ(path.c_str(), (root + "/d").c_str());
}

TEST_F(FileSystem, CreateRefusals) {
  EXPECT_FALSE(Directory_Create(nullptr));
  std::string empty;
  EXPECT_FALSE(Directory_Create(empty.data()));
  Touch(root + "/file");
  EXPECT_FALSE(Create(root + "/file/sub"));                   // a file in the way
  EXPECT_FALSE(Create(root + "/" + std::string(5000, 'x')));  // over-long: refused, not cut
  // Relative short names are really created (run inside the temporary folder).
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The current directory belongs to the whole process. The checks up to the change back are
  // EXPECTs, so a failure still restores it.
  ASSERT_EQ(chdir(root.c_str()), 0);
  EXPECT_TRUE(Create("q/r/s"));
  EXPECT_TRUE(IsDir("q/r/s"));
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(FileSystem, DestroyRemovesTreeButNotLinkTargets) {
  ASSERT_TRUE(Create(root + "/outside"));
  Touch(root + "/outside/keep.txt");
  ASSERT_TRUE(Create(root + "/tree/x/y"));
  Touch(root + "/tree/x/y/f.txt");
  Touch(root + "/tree/g.txt");
  // The link inside the tree leads to a folder outside it; removal must delete the link without
  // following it.
  ASSERT_EQ(symlink((root + "/outside").c_str(), (root + "/tree/link").c_str()), 0);
  EXPECT_TRUE(Directory_Destroy((root + "/tree").c_str()));
  EXPECT_FALSE(IsDir(root + "/tree"));
  EXPECT_EQ(access((root + "/outside/keep.txt").c_str(), F_OK), 0);
  // A folder that is already gone counts as success, unlike a null or empty path.
  EXPECT_TRUE(Directory_Destroy((root + "/missing").c_str()));
  EXPECT_FALSE(Directory_Destroy(nullptr));
  EXPECT_FALSE(Directory_Destroy(""));
}

TEST(Process, StubsAndEnvironment) {
  EXPECT_FALSE(Platform_LaunchShell("ls", ""));
  EXPECT_FALSE(Platform_ExecuteProgram("ls", "-l", "/", true));
  EXPECT_FALSE(Platform_IsBigEndian());
  EXPECT_EQ(TempDirectory_Get(), nullptr);
  // Only the low 32 bits remain: 0x123456789 loses its leading 1.
  EXPECT_EQ(FilePos_ToInt(0x123456789LL), 0x23456789u);
  setenv("QUORRIN_TEST_VAR", "value 1", 1);
  char* v = Environment_Get("QUORRIN_TEST_VAR");
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v, "value 1");
  // The returned text belongs to the caller and goes back through the memory manager.
  MemoryManager::Free(v);
  unsetenv("QUORRIN_TEST_VAR");
  EXPECT_EQ(Environment_Get("QUORRIN_TEST_VAR"), nullptr);
  EXPECT_EQ(Environment_Get(nullptr), nullptr);
}
