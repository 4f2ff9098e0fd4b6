// The highscore table: insertion order, ranks, the "hiscore.dat" layout, the round trip through
// the save area, damaged files, a file larger than the table (not read, kept aside), and a save that
// cannot write (skipped silently).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Log.h"
#include "run/Run_HighScore.h"
#include "support/DebugConsoleCapture.h"
#include "support/Support_TempFolder.h"

namespace {

struct Row {
  std::string name;
  int32_t score;
};

std::vector<Row> Table() {
  std::vector<Row> rows;
  for (int32_t rank = 1; rank <= kHighScorePlaces; ++rank)
    rows.push_back({HighScore_Name(rank), HighScore_Value(rank)});
  return rows;
}

std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

class HighScores : public ::testing::Test {
 protected:
  void SetUp() override {
    HighScore_SetSettings(HighScoreSettings{});
    LoadSave_SetRoots((folder_.Path() + "/save").c_str(), folder_.Path().c_str(), "");
    HighScore_Clear();
    HighScore_LoadBytes(nullptr, 0);  // clears the changed flag
  }
  void TearDown() override { LoadSave_SetRoots(nullptr, nullptr, nullptr); }
  TempFolder folder_{"highscore"};
};

TEST_F(HighScores, AddKeepsTheOrderAndTiesGoBelow) {
  HighScore_Add("A", 100);
  HighScore_Add("B", 5);
  HighScore_Add("C", 5);
  HighScore_Add("D", 0);  // no entry has a lower score than 0
  HighScore_Add("E", 200);
  const std::vector<Row> t = Table();
  EXPECT_EQ(t[0].name, "E");
  EXPECT_EQ(t[1].name, "A");
  EXPECT_EQ(t[2].name, "B");
  EXPECT_EQ(t[3].name, "C");
  EXPECT_EQ(t[4].name, "<nobody>");
  EXPECT_EQ(t[9].score, 0);
  EXPECT_EQ(HighScore_LastAdded(), 1);
  EXPECT_TRUE(HighScore_Changed());

  const struct {
    int32_t rank;
    int32_t score;
    const char* name;
  } ranks[] = {{1, 200, "E"}, {4, 5, "C"}, {10, 0, "<nobody>"}, {0, 0, ""}, {11, 0, ""}, {-5, 0, ""}};
  for (const auto& r : ranks) {
    EXPECT_EQ(HighScore_Value(r.rank), r.score) << r.rank;
    EXPECT_STREQ(HighScore_Name(r.rank), r.name) << r.rank;
  }
}

TEST_F(HighScores, AFullTableDropsItsLastEntry) {
  for (int32_t i = 1; i <= 11; ++i) HighScore_Add(std::string("P").append(std::to_string(i)).c_str(), i * 10);
  EXPECT_EQ(HighScore_Value(1), 110);
  EXPECT_EQ(HighScore_Value(10), 20);
  HighScore_Add("low", 20);  // equal to the tenth: not entered
  EXPECT_STREQ(HighScore_Name(10), "P2");
}

TEST_F(HighScores, TheFileLayoutPadsNamesAndSavesRoundTrip) {
  HighScoreSettings unnamed;
  unnamed.nobody = "";
  HighScore_SetSettings(unnamed);
  HighScore_Clear();
  const std::string cleared = HighScore_Bytes();
  EXPECT_EQ(cleared.size(), 8u + 10u * 8u);

  HighScore_SetSettings(HighScoreSettings{});  // nobody is "<nobody>" again
  HighScore_Clear();
  EXPECT_EQ(HighScore_Bytes().size(), 168u);
  HighScore_Add("Alice", 1000);  // 5 bytes: 3 padding bytes of 0xF0
  const std::string bytes = HighScore_Bytes();
  EXPECT_EQ(bytes.substr(0, 4), "HISC");
  EXPECT_EQ(bytes.substr(4, 4), U32(uint32_t(bytes.size())));
  EXPECT_EQ(bytes.substr(8, 16), U32(5) + "Alice\xF0\xF0\xF0" + U32(1000));

  HighScore_Save();
  EXPECT_FALSE(HighScore_Changed());
  HighScore_Clear();
  HighScore_Load();
  EXPECT_STREQ(HighScore_Name(1), "Alice");
  EXPECT_EQ(HighScore_Value(1), 1000);
  EXPECT_STREQ(HighScore_Name(2), "<nobody>");
  EXPECT_FALSE(HighScore_Changed());
}

// The file holds at most its header and ten entries of the longest name a read takes: a table of
// longer names saves them cut to that length, and reads back; a larger file, whatever it holds, is not
// read (one line, the table as it was) and is kept aside, so that the next save does not replace it.
TEST_F(HighScores, TheFileHoldsTenEntriesOfTheLongestNameAndALargerOneIsNotRead) {
  const std::string longest(kHighScoreMaxName, 'n');
  for (int32_t k = 0; k < kHighScorePlaces; ++k) HighScore_Add((longest + "and more").c_str(), 100 + k);
  const std::string full = HighScore_Bytes();
  EXPECT_EQ(int64_t(full.size()), kHighScoreMaxBytes);
  HighScore_Save();
  HighScore_Clear();
  HighScore_Load();
  EXPECT_EQ(HighScore_Name(1), longest);
  EXPECT_EQ(HighScore_Value(10), 100);

  // A readable table, and one byte more than any table.
  const std::string path = folder_.Path() + "/save/hiscore.dat";
  std::string larger = full + "x";
  larger.replace(4, 4, U32(uint32_t(larger.size())));
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(larger.data(), 1, larger.size(), f);
  std::fclose(f);
  DebugConsoleCapture console;
  HighScore_Clear();
  HighScore_Load();
  EXPECT_STREQ(HighScore_Name(1), "<nobody>");
  EXPECT_EQ(console.Text(), "file \"hiscore.dat\" is larger than the " + std::to_string(kHighScoreMaxBytes) +
                                " bytes it can hold (" + std::to_string(larger.size()) +
                                " bytes): not read; it is kept as \"hiscore.dat.unread\"\n");
  struct stat st {};
  EXPECT_EQ(stat((path + ".unread").c_str(), &st), 0);
  EXPECT_EQ(size_t(st.st_size), larger.size());
  EXPECT_NE(stat(path.c_str(), &st), 0);
}

TEST_F(HighScores, DamagedFilesReadNothingOutsideTheFile) {
  HighScore_Add("Alice", 50);
  const std::string good = HighScore_Bytes();
  std::string longName = good;
  longName.replace(8, 4, U32(257));
  std::string lyingName = "HISC" + U32(20) + U32(200) + "abcdefgh";  // the name runs past the end
  std::string shortLength = good;
  shortLength.replace(4, 4, U32(uint32_t(good.size() + 1)));
  const struct {
    const char* what;
    std::string bytes;
    bool used;
    const char* first;
  } cases[] = {
      {"wrong magic", "HISX" + good.substr(4), false, "kept"},
      {"shorter than its length word", shortLength, false, "kept"},
      {"header only", good.substr(0, 6), false, "kept"},
      {"a name above 256 bytes ends the reading", longName, true, "kept"},
      {"a name past the end ends the reading", lyingName, true, "kept"},
      {"good", good, true, "Alice"},
  };
  for (const auto& c : cases) {
    HighScore_Clear();
    HighScore_Add("kept", 7);
    EXPECT_EQ(HighScore_LoadBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.used) << c.what;
    EXPECT_STREQ(HighScore_Name(1), c.first) << c.what;
    EXPECT_FALSE(HighScore_Changed()) << c.what;
  }
}

// A save that cannot write its file is skipped without a message, and the table counts as saved.
TEST_F(HighScores, ASaveThatCannotWriteIsSkippedSilently) {
  // The save area's place is taken by a plain file, so no folder can be made there.
  const std::string blocker = folder_.Path() + "/file";
  FILE* f = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  LoadSave_SetRoots((blocker + "/save").c_str(), folder_.Path().c_str(), "");
  static std::string logged;
  logged.clear();
  Run_SetLogSink([](const char* text) { logged += text; });
  HighScore_Add("Bob", 3);
  HighScore_Save();
  Run_SetLogSink(nullptr);
  EXPECT_FALSE(HighScore_Changed());
  EXPECT_EQ(logged, "");

  LoadSave_SetRoots((folder_.Path() + "/save").c_str(), folder_.Path().c_str(), "");
  HighScore_Save();  // nothing changed since: nothing is written
  HighScore_Clear();
  HighScore_Load();
  EXPECT_STRNE(HighScore_Name(1), "Bob");
}

}  // namespace
