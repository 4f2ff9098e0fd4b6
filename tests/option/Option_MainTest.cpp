// The game options: defaults and the options chunk in both layouts, read from written files.
#include <gtest/gtest.h>

#include <cstring>

#include "Iospack_Game.h"
#include "option/Option_Main.h"
#include "base/Base_GamePath.h"
#include "support/Support_GameData.h"

using testsupport::LoaderScope;
using testsupport::LoadGameBytes;
using testsupport::MinimalGame;

namespace {

std::vector<uint32_t> g_colours;
void RecordColour(uint32_t colour) { g_colours.push_back(colour); }

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    g_colours.clear();
    Option_SetWindowColourHandler(RecordColour);
  }
  void TearDown() override {
    Option_SetWindowColourHandler(nullptr);
    CommandLine_SetInAWindow(false);
  }
  bool Load(const iospack::Options& options, uint8_t version = 14) {
    iospack::Game game = MinimalGame(version);
    game.options = options;
    return LoadGameBytes(iospack::BuildGame(game));
  }
};

iospack::Options Everything(bool flagLayout) {
  iospack::Options o;
  o.flagLayout = flagLayout;
  o.fullScreen = true;
  o.newAudio = true;
  o.showCursor = false;
  o.windowColour = 0x123456;
  o.setDisplayMode = true;
  o.errorsFatal = true;
  o.unsetVariableError = true;
  o.collisionTree = true;
  for (int i = 1; i <= 18; ++i) o.flag[i] = (i % 3) == 0;
  o.flag[19] = true;
  for (int i = 1; i <= 6; ++i) o.integer[i] = 10 * i + 1;
  o.text1 = "some text";
  o.constants = {{"VersionMajor", "2"}, {"VersionMinor", "15"}, {"Gravity", "0.5"}};
  return o;
}

TEST_F(Options, DefaultsWithoutAnOptionsChunk) {
  g_GameOptions.errorsFatal = true;
  iospack::DataFile file;
  iospack::WriteGeneral(file, MinimalGame().general);
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(file.Build()));
  const GameOptions& o = g_GameOptions;
  EXPECT_FALSE(o.fullScreen);
  EXPECT_TRUE(o.showCursor);
  EXPECT_EQ(o.windowColour, 0xFFFFFFu);
  EXPECT_FALSE(o.errorsFatal);
  EXPECT_FALSE(o.unsetVariableError);
  EXPECT_EQ(o.integer[1], 100);
  EXPECT_EQ(o.flag[15], 255);
  for (int i : {6, 7, 8, 9, 10, 11, 13, 16}) EXPECT_EQ(o.flag[i], 1) << i;
  EXPECT_EQ(o.constantCount, 0);
  EXPECT_TRUE(g_colours.empty()) << "the colour is handed over only when a chunk is read";
}

TEST_F(Options, BothLayoutsRoundTrip) {
  for (bool flagLayout : {true, false}) {
    SCOPED_TRACE(flagLayout ? "flag-word layout" : "word-per-option layout");
    g_colours.clear();
    g_GameOptions.collisionTree = false;  // not reset by the defaults
    LoaderScope scope;
    ASSERT_TRUE(Load(Everything(flagLayout)));
    const GameOptions& o = g_GameOptions;
    EXPECT_TRUE(o.fullScreen);
    EXPECT_TRUE(o.newAudio);
    EXPECT_FALSE(o.showCursor);
    EXPECT_EQ(o.windowColour, 0x123456u);
    EXPECT_EQ(g_colours, (std::vector<uint32_t>{0x123456}));
    EXPECT_TRUE(o.setDisplayMode);
    EXPECT_TRUE(o.errorsFatal);
    EXPECT_TRUE(o.unsetVariableError);
    ASSERT_NE(o.text1, nullptr);
    EXPECT_STREQ(o.text1, "some text");
    EXPECT_EQ(o.flag[15], 1);
    for (int i = 1; i <= 18; ++i) {
      if (i != 15) {
        EXPECT_EQ(o.flag[i] != 0, i % 3 == 0) << "flag " << i;
      }
    }
    // Flags 19 and 20 and the collision tree exist only in the flag-word layout.
    EXPECT_EQ(o.flag[19] != 0, flagLayout);
    EXPECT_EQ(o.flag[20], 0);
    EXPECT_EQ(o.collisionTree, flagLayout);
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(o.integer[i], 10 * i + 1) << "integer " << i;
    EXPECT_EQ(o.integer[1], 11);
    ASSERT_EQ(o.constantCount, 3);
    EXPECT_STREQ(o.constantNames[2], "Gravity");
    EXPECT_STREQ(o.constantValues[2], "0.5");
    EXPECT_EQ(o.versionMajor, 2);
    EXPECT_EQ(o.versionMinor, 15);
  }
}

TEST_F(Options, FullScreenFollowsTheFirstWordAndTheCommandLine) {
  for (bool inAWindow : {false, true})
    for (bool full : {false, true}) {
      CommandLine_SetInAWindow(inAWindow);
      iospack::Options o;
      o.flagLayout = false;
      o.fullScreen = full;
      LoaderScope scope;
      ASSERT_TRUE(Load(o));
      EXPECT_EQ(g_GameOptions.fullScreen, full && !inAWindow);
    }
}

TEST_F(Options, OtherFlagLayoutVersionsAreIgnored) {
  iospack::Options o = Everything(true);
  o.layoutVersion = 3;
  LoaderScope scope;
  EXPECT_TRUE(Load(o)) << "the walk goes on";
  EXPECT_TRUE(g_GameOptions.showCursor);
  EXPECT_FALSE(g_GameOptions.errorsFatal);
  EXPECT_EQ(g_GameOptions.constantCount, 0);
  EXPECT_TRUE(g_colours.empty());
}

TEST_F(Options, Flag18NeedsFormatVersion5) {
  for (uint8_t version : {4, 5}) {
    for (bool flagLayout : {true, false}) {
      iospack::Options o;
      o.flagLayout = flagLayout;
      o.flag[18] = true;
      g_GameOptions.flag[18] = 0;
      LoaderScope scope;
      ASSERT_TRUE(Load(o, version));
      EXPECT_EQ(g_GameOptions.flag[18], version >= 5 ? 1 : 0);
    }
  }
}

TEST_F(Options, VersionConstants) {
  const std::tuple<const char*, const char*, int, int> table[] = {
      {"2", "15", 2, 15}, {"x", "7y", 0, 7}, {"", "-3", 0, -3}};
  for (auto [major, minor, wantMajor, wantMinor] : table) {
    iospack::Options o;
    o.constants = {{"VersionMajor", major}, {"VersionMinor", minor}};
    LoaderScope scope;
    ASSERT_TRUE(Load(o));
    EXPECT_EQ(g_GameOptions.versionMajor, wantMajor);
    EXPECT_EQ(g_GameOptions.versionMinor, wantMinor);
  }
  // No constants: the game version stays.
  LoaderScope scope;
  ASSERT_TRUE(Load(iospack::Options{}));
  EXPECT_EQ(g_GameOptions.constantCount, 0);
  EXPECT_EQ(g_GameOptions.constantNames, nullptr);
  EXPECT_EQ(g_GameOptions.versionMinor, -3);
}

TEST_F(Options, DamagedChunksFailTheLoad) {
  for (bool flagLayout : {true, false}) {
    iospack::Game game = MinimalGame();
    game.options = Everything(flagLayout);
    std::vector<uint8_t> good = iospack::BuildGame(game);
    const size_t optn = iospack::FindChunkOffset(good, "OPTN") + 8;
    const size_t count = optn + (flagLayout ? 0x3C : 0x8C);
    auto put = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
      std::memcpy(&b[at], &v, 4);
      return b;
    };
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"lying constant count", put(good, count, 0x01000000)},
        {"constant name offset past the end", put(good, count + 4, uint32_t(good.size() + 8))},
        {"constant without a name", put(good, count + 4, 0)},
        {"text offset past the end", put(good, optn + (flagLayout ? 0x34 : 0x68), 0xFFFFFF00u)},
    };
    for (auto& [what, bytes] : cases) {
      LoaderScope scope;
      EXPECT_FALSE(LoadGameBytes(bytes)) << what << (flagLayout ? " (flag words)" : " (word per option)");
    }
  }
  // A chunk cut short inside its fixed fields.
  iospack::DataFile file;
  iospack::WriteGeneral(file, MinimalGame().general);
  file.AddChunk("OPTN").Zeros(0x40);
  LoaderScope scope;
  EXPECT_FALSE(LoadGameBytes(file.Build()));
}

}  // namespace
