/*
 * Checks where saves go and which folder counts as the game's, comparing full path texts. The
 * environment, the game id and the game-data path are process-wide, so the fixture sets all three
 * before each test and puts them back afterwards. Tests then change one of them and ask for the
 * folder again, which must follow the change.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/Platform_FileSystem.h"
#include "support/Support_TempFolder.h"
#include "platform/Platform_Locations.h"

namespace {
// Points the save area at a temporary folder for the test (never the real home folder).
class Locations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root.empty());
    // The old values must be saved before the setenv calls below overwrite them.
    SaveEnv("XDG_DATA_HOME", &oldXdg, &hadXdg);
    SaveEnv("HOME", &oldHome, &hadHome);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    Locations_SetGameId("quorrin");
    Locations_SetGameDataPath(nullptr);
  }
  void TearDown() override {
    RestoreEnv("XDG_DATA_HOME", oldXdg, hadXdg);
    RestoreEnv("HOME", oldHome, hadHome);
    Locations_SetGameId("quorrin");
    Locations_SetGameDataPath(nullptr);
  }
  // Copies the text, since a later setenv may invalidate what getenv returned. The flag keeps an
  // unset variable apart from an empty one, so RestoreEnv can unset it again.
  static void SaveEnv(const char* name, std::string* value, bool* had) {
    const char* v = getenv(name);
    *had = v != nullptr;
    if (v) *value = v;
  }
  static void RestoreEnv(const char* name, const std::string& value, bool had) {
    if (had)
      setenv(name, value.c_str(), 1);
    else
      unsetenv(name);
  }
  static bool IsDir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  TempFolder folder{"loc"};
  const std::string root = folder.Path();
  std::string oldXdg, oldHome;
  bool hadXdg = false, hadHome = false;
};
}  // namespace

TEST_F(Locations, SaveDirectoryUnderTheDataHomeAndCreated) {
  EXPECT_EQ(std::string(GetSaveDirectoryM()), root + "/data/quorrin/");
  // The test makes neither "data" nor "quorrin" itself, so the calls above must have created both
  // levels.
  EXPECT_TRUE(IsDir(root + "/data/quorrin"));
  // A relative data home is ignored in favour of ~/.local/share.
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  ASSERT_TRUE(Locations_SetGameId("other.game"));
  EXPECT_EQ(std::string(GetSaveDirectoryM()), root + "/home/.local/share/other.game/");
  EXPECT_TRUE(IsDir(root + "/home/.local/share/other.game"));
  // Same folder as the save directory, but without the closing slash.
  EXPECT_EQ(GetApplicationSupportPathM(), root + "/home/.local/share/other.game");
}

TEST_F(Locations, GameIdsThatWouldLeaveTheDataHomeAreRefused) {
  for (const char* id : {"", ".", "..", "a/b", "../x"}) EXPECT_FALSE(Locations_SetGameId(id)) << id;
  EXPECT_FALSE(Locations_SetGameId(nullptr));
  // A refused id leaves the earlier one in force, so the path still ends in the id from SetUp.
  EXPECT_EQ(std::string(GetSaveDirectoryM()), root + "/data/quorrin/");
}

TEST_F(Locations, GameDirectoryIsTheFolderOfTheGameData) {
  // Nothing here creates this file; the folder is expected to be the text up to and including the
  // last slash.
  Locations_SetGameDataPath("/Games/X/Resources/game.ios");
  EXPECT_STREQ(GetGameFileDirectoryM(), "/Games/X/Resources/");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A relative name is taken from the current directory, so a bare name lies there.
  Locations_SetGameDataPath("game.ios");
  EXPECT_EQ(std::string(GetGameFileDirectoryM()), std::string(cwd) + "/");
  Locations_SetGameDataPath("sub/game.ios");
  EXPECT_EQ(std::string(GetGameFileDirectoryM()), std::string(cwd) + "/sub/");
  // Without a game-data file: the executable's folder.
  Locations_SetGameDataPath(nullptr);
  std::string exe = GetExecutablePathM();
  ASSERT_FALSE(exe.empty());
  // Adding 1 to the slash's position keeps the slash: "/x/test_core" gives "/x/".
  EXPECT_EQ(std::string(GetGameFileDirectoryM()), exe.substr(0, exe.rfind('/') + 1));
  // Ties the test to its runner: the executable's path has to contain "test_core", so renaming the
  // binary breaks this check.
  EXPECT_NE(exe.find("test_core"), std::string::npos);
}
