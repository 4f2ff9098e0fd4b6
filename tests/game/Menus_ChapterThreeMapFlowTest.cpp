// The chapter 3 map as a player reaches it from the title: the new-game menu's soft mode, the
// chapter choice moved to chapter 3 and confirmed. The body's trail stands out from the map's
// background in the chapter's palette, and a marker reached through the grid's doors starts its
// level, once the reveal of the hidden diamond that the first walk to the centre finds is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "PlayerFlow.h"

namespace {

using gametest::GameHarness;
using gametest::KeysHeld;

constexpr int32_t kFirstChapterThreeLevel = 54;

class ChapterThreeFromTheTitle : public gametest::PlayerFlow {
 protected:
  // The sum of a pixel's three colour channels (the screen's pixel is red, green, blue and alpha from
  // the highest byte down).
  int32_t Light(int32_t x, int32_t y) const {
    const uint32_t p = game_.Pixel(x, y);
    return int32_t(p >> 24) + int32_t((p >> 16) & 255) + int32_t((p >> 8) & 255);
  }
};

TEST_F(ChapterThreeFromTheTitle, TheBodyShowsAndAMarkerItReachesStartsItsLevel) {
  game_.Run(2);
  for (const char* flag : {"chapter1_unlocked", "chapter2_unlocked", "chapter3_unlocked", "hard_game_opening",
                           "unlock_1_notice", "unlock_2_notice", "unlock_3_notice"})
    game_.SetGlobal(flag, 1);
  // A player who has not yet found the hidden diamond (an earlier game may have).
  game_.SetGlobal("unlock_hardgame", 0);
  CInstance* map = OpenTheThirdChaptersMap();
  ASSERT_FALSE(HasFailure());
  const double width = game_.Real(map, "room_width");
  ASSERT_EQ(width, 1920);  // the title room, shown at two thirds in the window

  // A few steps right: the trail behind the body is drawn dark on the map's background.
  const double startX = game_.Real(map, "x"), y = game_.Real(map, "y");
  Hold(kRight, 12);
  const double scale = GameHarness::kScreenWidth / width;
  const int32_t wy = int32_t(y * scale), background = Light(int32_t(startX * scale), wy - 30);
  int32_t darkest = background;
  for (int32_t wx = int32_t(startX * scale); wx <= int32_t(game_.Real(map, "x") * scale); ++wx)
    for (int32_t dy = -2; dy <= 2; ++dy) darkest = std::min(darkest, Light(wx, wy + dy));
  EXPECT_GT(background - darkest, 60) << "the body's trail does not stand out: " << darkest << " on " << background;

  // To marker 0 through the doors of the grid's top wall. The first walk into the centre finds the
  // hidden diamond: its reveal holds the markers for 16.5 seconds.
  Hold(kRight, 844 - int32_t(game_.Real(map, "x")));
  Hold(kDown, 398 - int32_t(y));
  EXPECT_EQ(game_.Real(map, "x"), 844);
  EXPECT_EQ(game_.Real(map, "y"), 398);
  EXPECT_EQ(game_.Real(map, "hardgame_text"), 1);
  EXPECT_EQ(game_.GlobalReal("unlock_hardgame"), 1);
  EXPECT_EQ(game_.Real(map, "collision"), 0);
  ASSERT_TRUE(WaitFor([&] { return game_.Real(map, "hardgame_text") == 0; }, int32_t(60 * 16.5) + 10));
  Hold(kUp, 20);
  Hold(kDown, 20);
  EXPECT_EQ(game_.Real(map, "collision"), 1);
  EXPECT_EQ(game_.Real(map, "current_marker_pos"), 0);
  game_.Run(1, KeysHeld({kEnter}));
  ASSERT_TRUE(WaitFor([&] { return game_.Room() != kTitleRoom; }, 200));
  EXPECT_EQ(game_.Room(), kFirstChapterThreeLevel) << Room();
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 3);
  EXPECT_EQ(game_.GlobalReal("current_level"), 0);
}

}  // namespace
