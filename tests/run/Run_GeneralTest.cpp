// The general-information chunk: every format version's layout, read back from written files.
#include <gtest/gtest.h>

#include "Iospack_Game.h"
#include "bytes/Bytes_Reader.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "run/Run_General.h"
#include "base/Base_GamePath.h"
#include "support/Support_FrameClock.h"
#include "support/Support_GameData.h"

using testsupport::LoaderScope;
using testsupport::LoadGameBytes;
using testsupport::MinimalGame;

namespace {

// Each value set here differs from what the version test expects when a version lacks the field,
// such as width 1280 against 800 or port 7000 against 6502. A field read under the wrong version
// therefore shows up as a mismatch.
iospack::General FullHeader(uint8_t version) {
  iospack::General g = MinimalGame(version).general;
  g.flagsByte = 1;
  g.configName = "Release";
  g.projectName = "Quorrin";
  g.displayName = "Quorrin Deluxe";
  g.lastInstanceId = 123456;
  g.lastTileId = 10000042;
  g.gameId = 987;
  g.roomWords[0] = 11;
  g.roomWords[1] = 12;
  g.roomWords[2] = 13;
  g.roomWords[3] = 14;
  g.windowWidth = 1280;
  g.windowHeight = 720;
  g.infoFlags = 0x1 | 0x40;
  // Read as a signed 32-bit word, the low half 0xFFFFFFF0 is -16. Sign extension fills the upper
  // half with ones, so OR-ing in the high word 5 changes nothing and the expected result is -16.
  // value70 has the positive low word 8 and so comes back whole.
  g.value68 = int64_t(0x00000005FFFFFFF0ll);  // low word negative
  g.value70 = 0x0000000700000008ll;
  g.storeAppId = 4242;
  g.debuggerPort = 7000;
  g.roomOrder = {3, 1, 2};
  return g;
}

// Sets a process-wide flag for one test and puts the old value back on scope exit, even when an
// ASSERT returns early. The caller passes the flag's current value, which is copied into saved
// before set runs.
struct ScopedFlag {
  void (*set)(bool);
  bool saved;
  ScopedFlag(void (*s)(bool), bool f, bool v) : set(s), saved(f) { set(v); }
  ~ScopedFlag() { set(saved); }
};

TEST(General, EveryVersionReadsItsFieldsAndRoomOrder) {
  for (uint8_t v : {7, 8, 9, 10, 11, 12, 13, 14, 15}) {
    // The cast makes the trace print a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(int(v));
    iospack::Game game = MinimalGame(v);
    game.general = FullHeader(v);
    LoaderScope scope;
    ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
    EXPECT_EQ(g_General.formatVersion, v);
    EXPECT_EQ(g_General.versionValue, 800);
    EXPECT_EQ(g_General.Game_ConfigName, "Release");
    EXPECT_EQ(g_General.gameId, 987);
    EXPECT_EQ(g_General.lastInstanceId, 123456);
    EXPECT_EQ(g_General.lastTileId, 10000042);
    EXPECT_EQ(g_General.roomOrder, (std::vector<int32_t>{3, 1, 2}));
    // Of the versions in this loop, only 15 gives true.
    EXPECT_EQ(g_General.newCodeFormat, v > 14);
    EXPECT_TRUE(g_General.read);
    if (v >= 8) {
      EXPECT_EQ(g_General.projectName, "Quorrin");
      EXPECT_EQ(g_General.windowWidth, 1280);
      EXPECT_EQ(g_General.windowHeight, 720);
      EXPECT_EQ(g_General.infoFlags, 0x41u);
      EXPECT_EQ(g_General.roomWords[3], 14u);
    } else {
      EXPECT_EQ(g_General.windowWidth, 800);
      EXPECT_EQ(g_General.infoFlags, 2u);
    }
    EXPECT_EQ(g_General.displayName, v >= 10 ? "Quorrin Deluxe" : "Made with Tessaloom");
    // The low word is sign-extended before the high word is OR-ed in.
    EXPECT_EQ(g_General.value68, v >= 11 ? int64_t(-16) : 0);
    EXPECT_EQ(g_General.value70, v >= 12 ? 0x0000000700000008ll : -1);
    EXPECT_EQ(g_General.storeAppId, v >= 13 ? 4242u : 0u);
    EXPECT_EQ(g_General.debuggerPort, v >= 14 ? 7000u : 6502u);
  }
}

TEST(General, RoomOrderOffsetFollowsTheVersion) {
  // The steps between offsets match the fields that each version adds: 4 bytes for the display
  // name at 10, 8 each for value68 at 11 and value70 at 12, then 4 each for the store id at 13 and
  // the port at 14. So 0x64 + 28 = 0x80, and 16 adds nothing more.
  const std::pair<uint8_t, uint32_t> table[] = {{7, 0x24},  {9, 0x64},  {10, 0x68}, {11, 0x70},
                                                {12, 0x78}, {13, 0x7C}, {14, 0x80}, {16, 0x80}};
  for (auto [v, r] : table) {
    // Loader and writer are each held to the literal offsets, because a mistake they shared would
    // still survive a round trip.
    EXPECT_EQ(General_RoomOrderOffset(v), r);
    EXPECT_EQ(iospack::RoomOrderOffset(v), r);
  }
}

TEST(General, OldTagsReadTheSameLayoutWithVersionValue700) {
  for (const char* tag : {"GEN7", "GENL"}) {
    iospack::Game game = MinimalGame(9);
    game.general = FullHeader(9);
    game.general.tag = tag;
    LoaderScope scope;
    ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game))) << tag;
    EXPECT_EQ(g_General.versionValue, 700) << tag;
    EXPECT_EQ(g_General.roomOrder, (std::vector<int32_t>{3, 1, 2})) << tag;
  }
}

TEST(General, FlagsSetTheProcessSwitches) {
  // These guards are declared before the LoaderScope, so they are destroyed after it and the flags
  // are restored last. The three switches start false, which shows that the load itself turned
  // them on.
  ScopedFlag inAWindow(CommandLine_SetInAWindow, CommandLine_InAWindow, true);
  ScopedFlag scripts(Flags_SetScriptObjectMode, ScriptObjectMode, false);
  ScopedFlag external(Flags_SetExternalCallsDisabled, ExternalCallsDisabled, false);
  ScopedFlag second(Flags_SetSecondGeneration, SecondGeneration, false);
  iospack::Game game = MinimalGame(14);
  game.general.infoFlags = kInfoFullScreen | kInfoExternalCallsOff | kInfoScriptObjects;
  game.general.majorVersion = 2;
  game.general.gameSpeed = 120.0f;
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
  EXPECT_EQ(g_General.infoFlags, kInfoExternalCallsOff | kInfoScriptObjects) << "-inawindow clears the full-screen bit";
  EXPECT_TRUE(ScriptObjectMode);
  EXPECT_TRUE(ExternalCallsDisabled);
  EXPECT_TRUE(SecondGeneration);
  EXPECT_DOUBLE_EQ(g_General.gameSpeed, 120.0);
  EXPECT_DOUBLE_EQ(GameClock.fps, 120.0) << "the game clock runs at the game speed";
}

TEST(General, GameSpeedIsReadOnlyForTheSecondGeneration) {
  ScopedFlag second(Flags_SetSecondGeneration, SecondGeneration, false);
  iospack::Game game = MinimalGame(14);
  game.general.majorVersion = 1;
  // A nonzero speed is needed here, so that the 0.0 expected below shows it was ignored.
  game.general.gameSpeed = 30.0f;
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
  EXPECT_FALSE(SecondGeneration);
  EXPECT_EQ(g_General.gameSpeed, 0.0);
}

TEST(General, DamagedChunksFailTheLoad) {
  iospack::Game game = MinimalGame(14);
  game.general.roomOrder = {0, 1};
  std::vector<uint8_t> good = iospack::BuildGame(game);
  const size_t gen = iospack::FindChunkOffset(good, "GEN8");
  ASSERT_NE(gen, SIZE_MAX);
  // The chunk's tag and length take 8 bytes, and 0x80 is the room order offset for version 14, so
  // this is the position of the room count.
  const size_t roomCount = gen + 8 + 0x80;

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    auto b = good;
    // At 4 bytes a room this count needs 0x100000000 bytes, which wraps to 0 in 32-bit arithmetic.
    uint32_t lying = 0x40000000;
    std::memcpy(&b[roomCount], &lying, 4);
    cases.push_back({"lying room count", b});
  }
  {
    auto b = good;
    uint32_t past = uint32_t(b.size() + 100);
    std::memcpy(&b[gen + 8 + 0x08], &past, 4);
    cases.push_back({"name offset past the end", b});
  }
  {
    // A chunk shorter than its version's header.
    iospack::DataFile file;
    iospack::Blob& chunk = file.AddChunk("GEN8");
    chunk.U8(0);
    chunk.U8(14);
    // The chunk ends after 1 + 1 + 64 = 66 bytes, well before the room order of version 14 at byte
    // 128.
    chunk.Zeros(0x40);
    cases.push_back({"short chunk", file.Build()});
  }
  for (auto& c : cases) {
    LoaderScope scope;
    EXPECT_FALSE(LoadGameBytes(c.bytes)) << c.what;
  }
}

}  // namespace
