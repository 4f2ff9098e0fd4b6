// Reading the game-data file from disk, the debug side file, the hand-over record, and restarts
// that read the file afresh instead of walking an image that an earlier walk patched.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Iospack_DebugFile.h"
#include "Iospack_Game.h"
#include "run/Run_Code.h"
#include "run/Run_DebugFile.h"
#include "run/Run_Form.h"
#include "run/Run_General.h"
#include "object/Object_Base.h"
#include "option/Option_Ini.h"
#include "platform/Platform_Locations.h"
#include "script/Script_Main.h"
#include "base/Base_GamePath.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"
#include "variable/Variable_BuiltIn.h"

using testsupport::LoaderScope;
using testsupport::MinimalGame;

namespace {

// A folder for the game files, removed afterwards; GamePath is restored. Each test loads as a new
// process does, before any working directory is recorded: the loader records it once, from the
// first game path, and an earlier test's folder would stand for this one's.
class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    Run_SetGamePath(nullptr);
    Variable_FreeWorkingDirectory();
  }
  void TearDown() override {
    Run_SetCompiledCodeProvider(nullptr);
    Run_SetGamePath(nullptr);
    Variable_FreeWorkingDirectory();
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + "/" + name;
    iospack::WriteFile(path, bytes);
    return path;
  }
  TempFolder folder_{"quorrin-run-"};
  const std::string dir_ = folder_.Path();
};

// Old-format code: the walk converts the instructions in place.
iospack::Game OldCodeGame() {
  iospack::Game game = MinimalGame(14);
  game.code.entries = {{"pvl_Script_a", {0x13000000, 0x1F000000}}, {"pvl_Script_b", {0x01000000}}};
  return game;
}

uint32_t FirstWord(int entry) {
  CodeEntryView v;
  EXPECT_TRUE(Code_GetEntry(entry, &v));
  uint32_t w = 0;
  if (v.instructions) std::memcpy(&w, v.instructions, 4);
  return w;
}

TEST_F(GameFolder, LoadsTheFileAndWalksIt) {
  std::string path = Write("game.ios", iospack::BuildGame(OldCodeGame()));
  Run_SetGamePath(path.c_str());
  LoaderScope scope;
  ASSERT_TRUE(Run_LoadGameFile());
  EXPECT_TRUE(scope.Logged("RunnerLoadGame: " + path + "\n"));
  EXPECT_TRUE(scope.Logged("Loaded File " + path + "("));
  EXPECT_TRUE(scope.Logged("IFF wad found\n"));
  EXPECT_TRUE(scope.Logged("Checking if INIFile " + dir_ + "/options.ini Exists\n"));
  EXPECT_TRUE(scope.Logged("!!!!No INI File " + dir_ + "/options.ini\n"));
  ASSERT_NE(Runner_FirstGamePath(), nullptr);
  const GameImage& image = Run_Image();
  ASSERT_TRUE(Code_Load(image.data, image.length));
  ASSERT_TRUE(LoadGameData());
  EXPECT_TRUE(scope.Logged("LoadGameData()\n"));
  EXPECT_EQ(FirstWord(0), 0x15000300u);
}

TEST_F(GameFolder, RestartReadsTheFileAgain) {
  std::string path = Write("game.ios", iospack::BuildGame(OldCodeGame()));
  Run_SetGamePath(path.c_str());
  LoaderScope scope;
  ASSERT_TRUE(Run_LoadGameFile());
  ASSERT_TRUE(Code_Load(Run_Image().data, Run_Image().length));
  for (int walk = 0; walk < 3; ++walk) {
    ASSERT_TRUE(LoadGameData()) << walk;
    // Converted once per walk, never twice.
    EXPECT_EQ(FirstWord(0), 0x15000300u) << walk;
    EXPECT_EQ(FirstWord(1), 0x05000000u) << walk;
  }
}

// The game path is read from the program's folder (the game file's) when it names a file there, as
// given or under its packaged lower-case name, and from the save area otherwise.
TEST_F(GameFolder, TheGamePathIsReadFromTheProgramsFolderElseFromTheSaveArea) {
  const std::string save = dir_ + "/data", empty = dir_ + "/empty";
  ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
  const char* xdg = getenv("XDG_DATA_HOME");
  const std::string xdgBefore = xdg ? xdg : "";
  setenv("XDG_DATA_HOME", save.c_str(), 1);
  char cwdBefore[4096];
  ASSERT_NE(getcwd(cwdBefore, sizeof cwdBefore), nullptr);
  ASSERT_EQ(chdir(empty.c_str()), 0);  // a relative name names nothing from here
  const std::vector<uint8_t> bytes = iospack::BuildGame(MinimalGame());
  const struct {
    std::string given, written;
  } cases[] = {
      {dir_ + "/Game.ios", dir_ + "/Game.ios"},                // as given: capitals kept
      {dir_ + "/My Game.ios", dir_ + "/my_game.ios"},          // the packaged name
      {"levels/game.ios", save + "/quorrin/levels/game.ios"},  // neither: the save area
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    std::filesystem::create_directories(std::filesystem::path(c.written).parent_path());
    iospack::WriteFile(c.written, bytes);
    Run_SetGamePath(c.given.c_str());
    LoaderScope scope;
    EXPECT_TRUE(Run_LoadGameFile());
    EXPECT_TRUE(scope.Logged("RunnerLoadGame() - " + c.written + "\n")) << scope.Log();
    EXPECT_TRUE(scope.Logged("Loaded File " + c.written + "(")) << scope.Log();
    std::remove(c.written.c_str());
  }
  EXPECT_EQ(chdir(cwdBefore), 0);
  if (xdg)
    setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  Locations_SetGameDataPath(nullptr);
}

// Every walk of the game data keeps the global-variables object the first one made, with its values.
TEST_F(GameFolder, TheGlobalVariablesObjectIsMadeOnceAndKeptByLaterWalks) {
  std::string path = Write("game.ios", iospack::BuildGame(OldCodeGame()));
  Run_SetGamePath(path.c_str());
  LoaderScope scope;
  ASSERT_TRUE(Run_LoadGameFile());
  ASSERT_TRUE(Code_Load(Run_Image().data, Run_Image().length));
  ASSERT_TRUE(LoadGameData());
  KxObjectBase* globals = Run_GlobalObject;
  ASSERT_NE(globals, nullptr);
  RValue* slot = globals->GetSlot(0);
  ASSERT_NE(slot, nullptr);
  RValue_Release(slot);
  slot->kind = KIND_REAL;
  slot->val = 42;
  ASSERT_TRUE(LoadGameData());
  ASSERT_EQ(Run_GlobalObject, globals);
  ASSERT_EQ(Run_GlobalObject->GetSlot(0)->Kind(), KIND_REAL);
  EXPECT_EQ(Run_GlobalObject->GetSlot(0)->val, 42);
}

TEST_F(GameFolder, GameChangeLoadsTheNewGame) {
  iospack::Game second = OldCodeGame();
  second.general.roomOrder = {7};
  std::string first = Write("first.ios", iospack::BuildGame(OldCodeGame()));
  std::string next = Write("second.ios", iospack::BuildGame(second));
  Run_SetGamePath(first.c_str());
  LoaderScope scope;
  ASSERT_TRUE(Run_LoadGameFile());
  ASSERT_TRUE(Code_Load(Run_Image().data, Run_Image().length));
  ASSERT_TRUE(LoadGameData());
  EXPECT_TRUE(g_General.roomOrder.empty());
  Run_SetGamePath(next.c_str());
  ASSERT_TRUE(LoadGameData());
  EXPECT_EQ(g_General.roomOrder, std::vector<int32_t>{7});
  EXPECT_STRNE(Runner_FirstGamePath(), next.c_str()) << "the first game path is never replaced";
}

// A game file found nowhere is looked for last in the save area, which the report names.
TEST_F(GameFolder, MissingFileIsReported) {
  std::string path = dir_ + "/absent.ios";
  Run_SetGamePath(path.c_str());
  LoaderScope scope;
  EXPECT_FALSE(Run_LoadGameFile());
  const std::string inSave = std::string(GetSaveDirectoryM()) + "absent.ios";
  EXPECT_TRUE(scope.Logged("FAILED to load File " + inSave + "\n")) << scope.Log();
  ASSERT_EQ(scope.Windows().size(), 1u);
  EXPECT_EQ(scope.Windows()[0], "Unable to find game!!: " + inSave);
}

TEST_F(GameFolder, MissingFileEndsTheProcessWithStatus1) {
  std::string path = dir_ + "/absent.ios";
  Run_SetGamePath(path.c_str());
  EXPECT_EXIT(RunnerLoadGame(), ::testing::ExitedWithCode(1), "");
}

TEST_F(GameFolder, OptionsIniSectionMac) {
  std::string path = Write("game.ios", iospack::BuildGame(MinimalGame()));
  const std::string ini =
      "[Other]\nDisplayName=wrong\n[Mac]\nDisplayName=Quorrin\nCopyright=(c) us\nMajorVersion=3\n"
      "MinorVersion=x\nOrientPortrait=0\nOrientLandscape=7\nDebug=1\nTrace=0\n";
  Write("options.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
  Run_SetGamePath(path.c_str());
  g_MacOptions = MacOptions{};
  g_MacOptions.orientLandscapeFlipped = false;
  Flags_SetDebugMode(false);
  Flags_SetDebugBits(0);
  Flags_SetTraceEnabled(true);
  LoaderScope scope;
  ASSERT_TRUE(Run_LoadGameFile());
  EXPECT_FALSE(scope.Logged("!!!!No INI File"));
  ASSERT_NE(Option_IniFile(), nullptr);
  EXPECT_EQ(g_MacOptions.displayName, "Quorrin");
  EXPECT_EQ(g_MacOptions.copyright, "(c) us");
  EXPECT_EQ(g_MacOptions.majorVersion, 3);
  EXPECT_EQ(g_MacOptions.minorVersion, 0);
  EXPECT_EQ(g_MacOptions.buildVersion, 0) << "absent: unchanged";
  EXPECT_TRUE(g_MacOptions.orientLandscape);
  EXPECT_TRUE(g_MacOptions.orientLandscapeFlipped) << "absent orientations are allowed";
  EXPECT_FALSE(g_MacOptions.orientPortrait);
  EXPECT_TRUE(DebugMode);
  EXPECT_EQ(DebugBits, 2);
  EXPECT_FALSE(TraceEnabled);
  Flags_SetDebugMode(false);
  Flags_SetDebugBits(0);
}

// A huge options.ini (sparse, so the test writes nothing) is refused with a console line and never
// read; the game loads without its settings.
TEST_F(GameFolder, AnOversizedOptionsIniIsRefusedUnread) {
  std::string path = Write("game.ios", iospack::BuildGame(MinimalGame()));
  const std::string ini = path.substr(0, path.rfind('/')) + "/options.ini";
  Write("options.ini", std::vector<uint8_t>{'[', 'M', 'a', 'c', ']', '\n'});
  ASSERT_EQ(truncate(ini.c_str(), off_t(3) << 30), 0);
  Run_SetGamePath(path.c_str());
  LoaderScope scope;
  ASSERT_TRUE(Run_LoadGameFile());
  EXPECT_TRUE(scope.Logged("options.ini is too large"));
  EXPECT_EQ(Option_IniFile(), nullptr);
}

TEST_F(GameFolder, NoGamePathFails) {
  LoaderScope scope;
  EXPECT_FALSE(Run_LoadGameFile());
}

TEST_F(GameFolder, DebugSideFileIsKeptWhenItsFrameIsRight) {
  iospack::DebugFile debug;
  debug.debugInfoCount = 2;
  debug.debugInfo = {1, 2, 3, 4, 5, 6, 7, 8};
  debug.instanceNameCount = 3;
  debug.instanceNames = {9, 9, 9, 9};
  debug.scriptCount = 1;
  debug.scripts = {7, 7, 7, 7};
  std::string path = Write("game.ios", iospack::BuildGame(MinimalGame()));
  std::vector<uint8_t> side = iospack::BuildDebugFile(debug);
  Write("game.kxdebug", side);
  Run_SetGamePath(path.c_str());
  {
    LoaderScope scope;
    ASSERT_TRUE(Run_LoadGameFile());
    EXPECT_TRUE(scope.Logged("Process Chunk: DBGI   12\n"));
    EXPECT_EQ(g_DebugFile.debugInfo.count, 2u);
    ASSERT_NE(g_DebugFile.debugInfo.records, nullptr);
    EXPECT_EQ(g_DebugFile.debugInfo.records[0], 1);
    EXPECT_EQ(g_DebugFile.debugInfo.bytes, 8u);
    EXPECT_EQ(g_DebugFile.Debug_InstanceCodeNames.count, 3u);
    EXPECT_EQ(g_DebugFile.scripts.records[3], 7);
  }
  EXPECT_EQ(g_DebugFile.debugInfo.records, nullptr) << "released with the game data";

  // A size field that does not match: the chunks are ignored.
  uint32_t wrong = uint32_t(side.size());
  std::memcpy(&side[4], &wrong, 4);
  Write("game.kxdebug", side);
  LoaderScope scope;
  ASSERT_TRUE(Run_LoadGameFile());
  EXPECT_EQ(g_DebugFile.debugInfo.records, nullptr);
  EXPECT_EQ(g_DebugFile.Debug_InstanceCodeNames.count, 0u);
}

// A compiled code table that matches OldCodeGame, and one that does not.
void DoNothing(CInstance*, CInstance*) {}
const CodeTableEntry kMatching[] = {{"pvl_Script_a", DoNothing}, {"pvl_Script_b", DoNothing}};
const CodeTableEntry kSwapped[] = {{"pvl_Script_b", DoNothing}, {"pvl_Script_a", DoNothing}};
void FillMatching(CompiledCodeInfo* info) {
  info->codeTable = kMatching;
  info->codeCount = 2;
  info->globalSlotCount = 5;
}
void FillSwapped(CompiledCodeInfo* info) {
  info->codeTable = kSwapped;
  info->codeCount = 2;
}
void FillShort(CompiledCodeInfo* info) {
  info->codeTable = kMatching;
  info->codeCount = 1;
}

TEST_F(GameFolder, CompiledCodeTableMustMatchTheCodeEntries) {
  std::string path = Write("game.ios", iospack::BuildGame(OldCodeGame()));
  const std::pair<FillCompiledCodeInfoFn, bool> cases[] = {
      {FillMatching, true}, {FillSwapped, false}, {FillShort, false}};
  for (auto [fill, matches] : cases) {
    Run_SetGamePath(path.c_str());
    Run_SetCompiledCodeProvider(fill);
    LoaderScope scope;
    ASSERT_TRUE(Run_LoadGameFile());
    ASSERT_NE(Run_CompiledCode(), nullptr);
    EXPECT_EQ(Code_Load(Run_Image().data, Run_Image().length), matches);
    EXPECT_EQ(scope.Errors().empty(), matches);
  }
}

// The record may carry the image itself; the loader copies it into writable memory.
std::vector<uint8_t> g_carried;
void FillCarried(CompiledCodeInfo* info) {
  info->image = g_carried.data();
  info->imageLength = g_carried.size();
}

TEST_F(GameFolder, CarriedImageIsCopiedAndNeverPatched) {
  g_carried = iospack::BuildGame(OldCodeGame());
  const std::vector<uint8_t> original = g_carried;
  Run_SetCompiledCodeProvider(FillCarried);
  LoaderScope scope;
  ASSERT_TRUE(Run_LoadGameFile());
  EXPECT_NE(Run_Image().data, g_carried.data());
  ASSERT_TRUE(Code_Load(Run_Image().data, Run_Image().length));
  ASSERT_TRUE(LoadGameData());
  ASSERT_TRUE(LoadGameData());
  EXPECT_EQ(FirstWord(0), 0x15000300u);
  EXPECT_EQ(g_carried, original);
}

}  // namespace
