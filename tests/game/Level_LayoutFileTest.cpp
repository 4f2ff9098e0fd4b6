// Damaged layout files where the runner's file lookup finds them first, in the save area: each
// kind of damage gives a console line that says what is wrong, and the level is built from what
// the file still holds.
#include <gtest/gtest.h>

#include <string>

#include "LevelRoom.h"
#include "support/Support_Console.h"

namespace gametest {
namespace {

class LayoutFile : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    SetLevelFlowGlobals();
  }
};

TEST_F(LayoutFile, EachDamagedFileSaysWhatIsWrong) {
  const struct {
    const char* name;
    std::string text;
    const char* line;
    double records;  // in layer 0, -1 for no layer 0 at all
  } cases[] = {
      {"an empty file", "", "is empty: the level has no walls or enemies", -1},
      {"a file cut inside its positions",
       "[max wall]\nmax wall 0,0=3\n[wall type 0,0]\n0=0\n1=0\n2=0\n[x wall 0,0]\n0=32\n1=64\n2=96\n[y wall "
       "0,0]\n0=32\n1=",
       "max wall 0,0 = 3, but 1 of them have no position", 3},
      {"a negative count", "[max wall]\nmax wall 0,0=-3\n", "max wall 0,0 = \"-3\" is below 0", 0},
      {"a count of 2147483647", "[max enemy]\nmax enemy 0,0=2147483647\n[x enemy 0,0]\n0=5\n[y enemy 0,0]\n0=5\n",
       "max enemy 0,0 = \"2147483647\" is more than any level holds", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console;
    CInstance* level = EnterLevel(c.text);
    ASSERT_NE(level, nullptr);
    game_.Run(3);
    EXPECT_TRUE(console.Has(c.line)) << console.Text();
    EXPECT_EQ(game_.Real(level, "wall_check", 0), c.records < 0 ? 0 : 1);
    // A layer without records takes itself away; one with records keeps them.
    if (c.records > 0) {
      CInstance* layer = Layer(level, 0);
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(game_.Real(layer, "num"), c.records);
    }
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
  }
}

}  // namespace
}  // namespace gametest
