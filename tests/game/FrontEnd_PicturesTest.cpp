// What the window shows a player on the front end's screens and over the levels, played from the
// start of the program with the keyboard: the chapter maps after a level's Level Select hold nothing
// of the title list, the chapter choice nothing of the title card once it has faded nor of the map it
// moved from, the new-game menu comes back in the front end's colours from the chapter-3 map, the
// completion prompt of the first hard-plus level and the death screen of the white last hard level
// stand out from their grounds, the last hard level's fade to black opens the hard ending on black,
// the triangle prince's arena keeps the body in sight, and the merge tutorial shows the second body
// to merge with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "TitleFlow.h"
#include "room/Room_Command.h"
#include "support/GLTestContext.h"

namespace {

using gametest::GameHarness;
using gametest::KeysHeld;

constexpr int32_t kW = 87, kD = 68, kSpace = 32;
constexpr int32_t kFirstTutorial = 11, kMergeTutorial = 12, kFirstChapterOneLevel = 21, kFirstChapterTwoLevel = 39,
                  kTrianglePrince = 49;
constexpr int32_t kFirstHardPlusLevel = 93, kHardEnding = 125;
constexpr int32_t kWidth = GameHarness::kScreenWidth, kHeight = GameHarness::kScreenHeight;

struct Rgb {
  int32_t r, g, b;
};

class FrontEndPictures : public gametest::TitleFlow {
 protected:
  Rgb At(int32_t x, int32_t y) const {
    const uint32_t p = game_.Pixel(x, y);
    return {int32_t(p >> 24), int32_t((p >> 16) & 0xFF), int32_t((p >> 8) & 0xFF)};
  }
  static int32_t Distance(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }
  static Rgb Colour(double packed) {
    const uint32_t c = uint32_t(packed);
    return {int32_t(c & 0xFF), int32_t((c >> 8) & 0xFF), int32_t((c >> 16) & 0xFF)};
  }
  // The pixels of the window rectangle (x0, y0)-(x1, y1) for which `counts` holds.
  int32_t Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::function<bool(const Rgb&)>& counts) const {
    int32_t n = 0;
    for (int32_t y = std::max(0, y0); y <= std::min(y1, kHeight - 1); ++y)
      for (int32_t x = std::max(0, x0); x <= std::min(x1, kWidth - 1); ++x)
        if (counts(At(x, y))) ++n;
    return n;
  }
  // A room point of the 1920 x 1080 title room, as the window shows it.
  static int32_t Wx(double x) { return int32_t(x * kWidth / 1920); }
  static int32_t Wy(double y) { return int32_t(y * kHeight / 1080); }

  // From the new-game menu's soft mode to the chapter choice, its cursor moved to the chapter.
  CInstance* ChapterChoice(int32_t chapter) {
    OpenMode(1);
    EXPECT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
    CInstance* chapters = game_.First("obj_softmode_chapter_controller");
    game_.Run(20);
    for (int32_t i = 0; i < 3 && game_.Real(chapters, "current_pos") < chapter - 1; ++i) Press(kRight, 20);
    for (int32_t i = 0; i < 3 && game_.Real(chapters, "current_pos") > chapter - 1; ++i) Press(kLeft, 20);
    EXPECT_EQ(game_.Real(chapters, "current_pos"), chapter - 1);
    return chapters;
  }
};

// Level Select from a paused level of chapter 1 and of chapter 2: the title room walks its menus back
// to the chapter's map, whose view the chapter choice shows over the whole window. The title list
// (New Game, Options, Exit, under the room's middle) drew itself in the room's first frames; none of
// it shows where the map leaves its ground plain: on the chapter-1 map the lower half of the row of
// "New Game" (left and right of the middle, below the last row of markers, over the map's dark
// grid), on the chapter-2 map the row of "Exit", below the map's triangle and its texts. The
// chapter-1 map pictures the level under its cursor in cells of its grid, none outside it.
TEST_F(FrontEndPictures, LevelSelectAfterALevelShowsTheChapterMapsWithoutTheTitleList) {
  struct Region {
    double x0, x1;
  };
  struct Case {
    int32_t chapter, level;
    const char* map;
    double y0, y1;  // the rows and columns of the title room
    Region columns[2];
    // How far from the ground a pixel of the list stands at least: the chapter-1 grid's lines stand
    // 65 from its ground.
    int32_t apart;
  };
  const Case cases[] = {
      {1, kFirstChapterOneLevel, "obj_softgame_chapter1_select", 540 + 115, 540 + 150, {{800, 900}, {1020, 1120}}, 120},
      {2, kFirstChapterTwoLevel, "obj_softgame_chapter2_select", 540 + 290, 540 + 335, {{910, 960}, {960, 1010}}, 50},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.chapter);
    if (&k != cases) ASSERT_TRUE(game_.Boot());
    game_.Run(2);
    Progress(k.chapter, 0);
    ChapterChoice(k.chapter);
    game_.Run(1, KeysHeld({kEnter}));
    game_.Run(23);
    game_.Run(1, KeysHeld({kEnter}));
    ASSERT_TRUE(WaitFor([&] { return game_.Room() == k.level; }, 200)) << "in " << Room();
    game_.Run(60);
    PauseToLevelSelect();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return game_.Count(k.map) == 1 && game_.Real(game_.First(k.map), "active") == 1; }, 30));
    game_.Run(240);  // the fade from black into the title room and the palette's blend are over
    const Rgb ground = At(kWidth - 2, kHeight / 2);
    int32_t listed = 0;
    for (const Region& r : k.columns)
      listed +=
          Count(Wx(r.x0), Wy(k.y0), Wx(r.x1), Wy(k.y1), [&](const Rgb& c) { return Distance(c, ground) > k.apart; });
    EXPECT_EQ(listed, 0) << "pixels of the title list over the chapter " << k.chapter << " map";
    // The cells that picture the level under the cursor lie inside the grid, none in the corner
    // above and left of it.
    if (k.chapter == 1)
      EXPECT_EQ(Count(0, 0, Wx(140), Wy(140), [&](const Rgb& c) { return Distance(c, ground) > 40; }), 0)
          << "cells at the top left of the chapter-1 map";
  }
}

// New Game, Soft Mode: the chapter choice opens on chapter 1 while the title card fades out. Once it
// has faded, nothing of its rings shows: its centre dot, over the title room's middle line above the
// map, holds the ground. On chapter 2 the map's markers stand out from its light ground, and where
// the chapter-1 map's first markers stood, that ground shows plain.
TEST_F(FrontEndPictures, ChapterChoiceShowsNoRingsOfTheFadedTitleCardNorTheMapItLeft) {
  game_.Run(2);
  Progress(1, 0);
  CInstance* chapters = ChapterChoice(1);
  CInstance* card = game_.First("obj_quorrin_title");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(card, "alpha") < 1e-9; }, 120));
  game_.Run(60);
  const Rgb ground = At(kWidth - 2, kHeight / 2);
  const int32_t ring = Count(Wx(960) - 10, Wy(300) - 10, Wx(960) + 10, Wy(300) + 10,
                             [&](const Rgb& c) { return Distance(c, ground) > 150; });
  EXPECT_EQ(ring, 0) << "pixels of the title card's centre";

  Press(kRight, 60);
  ASSERT_EQ(game_.Real(chapters, "current_pos"), 1);
  const Rgb ground2 = At(kWidth - 2, kHeight / 2);
  // Markers 0 and 1 of chapter 1: cells (4, 9) and (7, 9) of the 48-pixel grid that starts at 144.
  int32_t markers = 0;
  for (double column : {4, 7}) {
    const double x = 144 + 48 * column, y = 144 + 48 * 9;
    markers +=
        Count(Wx(x) - 20, Wy(y) - 20, Wx(x) + 20, Wy(y) + 20, [&](const Rgb& c) { return Distance(c, ground2) > 60; });
  }
  EXPECT_EQ(markers, 0) << "pixels of the chapter-1 markers over the chapter-2 map";
  // Markers 0 and 10 of chapter 2, at the corners (10, 8) and (-10, 10) of the map's triangle lattice.
  for (const auto& [u, v] : {std::pair{10, 8}, std::pair{-10, 10}}) {
    const double x = 960 - 17.9 * u, y = 1080 * 0.7 - 35.7787 * v;
    EXPECT_GT(
        Count(Wx(x) - 14, Wy(y) - 14, Wx(x) + 14, Wy(y) + 14, [&](const Rgb& c) { return Distance(c, ground2) > 150; }),
        40)
        << "the chapter-2 marker at " << u << ", " << v;
  }
}

// The chapter-3 map, left with Escape for the chapter choice and again for the new-game menu: the
// menu stands on the front end's ground, the title palette's dark purple, in its own colours.
TEST_F(FrontEndPictures, BackFromTheChapterThreeMapTheNewGameMenuIsInTheFrontEndsColours) {
  game_.Run(2);
  Progress(3, 0);
  game_.SetGlobal("unlock_hardgame", 1);  // the diamond's reveal is over
  ChapterChoice(3);
  Press(kEnter, 60);
  ASSERT_EQ(game_.Real(game_.First("obj_softgame_chapter3_select"), "active"), 1);
  Press(kEscape, 30);
  Press(kEscape, 0);
  CInstance* menu = game_.First("obj_newgame_select");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(menu, "active") == 1; }, 30));
  game_.Run(120);  // the title palette has blended in
  const Rgb purple{28, 1, 53};
  ASSERT_EQ(game_.GlobalReal("bgColor"), 28 + 1 * 256 + 53 * 65536);
  for (const auto& [x, y] : {std::pair{4, 4}, std::pair{kWidth - 4, kHeight - 4}})
    EXPECT_LE(Distance(At(x, y), purple), 6) << "at " << x << ", " << y;
}

// The first hard-plus level, chosen from the hard-plus list, played to its end: its prompt ("Level
// complete" over "Press Enter to continue") stands out from the level's black ground.
TEST_F(FrontEndPictures, TheFirstHardPlusLevelShowsItsCompletionPrompt) {
  game_.Run(2);
  Progress(0, 0);
  game_.SetGlobal("time_mode", 0);
  OpenMode(2);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_hardgame_select") == 1; }, 60));
  game_.Run(30);
  Press(kSpace, 30);
  ASSERT_EQ(game_.Real(game_.First("obj_hardgame_select"), "ngp"), 1);
  ChooseFromTheHardList(kFirstHardPlusLevel);
  ASSERT_NO_FATAL_FAILURE(PaintTheLevel());
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_pressA") == 1; }, 60));
  CInstance* prompt = game_.First("obj_pressA");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(prompt, "continue_alpha") >= 1; }, 600));
  game_.Run(1);
  const Rgb ground = At(2, 2);
  EXPECT_LT(Distance(ground, Rgb{0, 0, 0}), 30) << "the level's ground is black";
  for (const auto& [y, part] : {std::pair{kHeight / 4, "the headline"}, std::pair{kHeight * 3 / 4, "the prompt"}})
    EXPECT_GT(Count(0, y - 40, kWidth - 1, y + 40, [&](const Rgb& c) { return Distance(c, ground) > 150; }), 500)
        << part;
}

// The last hard level, white ground with black walls: at the body's death the death screen says so
// across the middle of the window, in pixels that stand out from the white.
TEST_F(FrontEndPictures, TheLastHardLevelShowsItsDeathScreenOnItsWhiteGround) {
  game_.Run(2);
  ASSERT_NO_FATAL_FAILURE(EnterTheLastHardLevel());
  game_.Run(120);  // the level's palette has blended in
  const Rgb ground = At(2, 2);
  EXPECT_LT(Distance(ground, Rgb{255, 255, 255}), 30) << "the level's ground is white";
  auto dark = [&](const Rgb& c) { return Distance(c, ground) > 300; };
  const int32_t before = Count(kWidth / 4, kHeight / 2 - 100, kWidth * 3 / 4, kHeight / 2 + 100, dark);
  CInstance* body = game_.First("obj_player");
  game_.Set(body, "life", 0);
  game_.Set(body, "stun", 1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_youDied") == 1; }, 10));
  ASSERT_TRUE(WaitFor([&] { return game_.Real(game_.First("obj_youDied"), "alpha") >= 1; }, 200));
  game_.Run(1);
  const int32_t after = Count(kWidth / 4, kHeight / 2 - 100, kWidth * 3 / 4, kHeight / 2 + 100, dark);
  EXPECT_GT(after - before, 1000) << "the death screen's text: " << before << " dark pixels before, " << after
                                  << " after";
}

// The death screen as a player meets it in a level of each kind: 4-25 from the hard list (white
// ground, the picture taken off it), 1-1 from the chapter choice (black ground, the picture added to
// it) and the secret chapter's first level from the hidden code (its own picture). In each the
// picture stands in the middle of the window, and it is as wide in all of them: the columns of the
// middle half of the window whose pixels it changes, between the frame before the body dies (the
// level settled) and the frame after the picture has become opaque.
TEST_F(FrontEndPictures, TheDeathScreenStandsInTheMiddleOfTheWindowInEveryKindOfLevel) {
  struct Case {
    const char* level;
    std::function<void()> enter;
  };
  const Case cases[] = {
      {"4-25", [&] { EnterTheLastHardLevel(); }},
      {"1-1",
       [&] {
         Progress(1, 0);
         ChapterChoice(1);
         game_.Run(1, KeysHeld({kEnter}));
         game_.Run(23);
         game_.Run(1, KeysHeld({kEnter}));
         ASSERT_TRUE(WaitFor([&] { return game_.Room() == kFirstChapterOneLevel; }, 200)) << "in " << Room();
       }},
      {"the secret chapter's first level", [&] { EnterTheSecretChapter(); }},
  };
  std::vector<std::pair<int32_t, int32_t>> spans;  // the picture's first and last column
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    if (&k != cases) ASSERT_TRUE(game_.Boot());
    game_.Run(2);
    ASSERT_NO_FATAL_FAILURE(k.enter());
    ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 1200));
    // The level's title has faded, its palette has blended in and its first walls stand.
    CInstance* globals = game_.First("obj_globalvars");
    ASSERT_TRUE(WaitFor([&] { return game_.Real(globals, "draw_level_title") == 0; }, 1200));
    game_.Run(240);
    const std::vector<uint8_t> before = gltest::ReadPixels(0, 0, kWidth, kHeight);
    CInstance* body = game_.First("obj_player");
    game_.Set(body, "life", 0);
    game_.Set(body, "stun", 1);
    ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_youDied") == 1; }, 10));
    CInstance* died = game_.First("obj_youDied");
    ASSERT_TRUE(WaitFor([&] { return game_.Real(died, "alpha") >= 1; }, 200));
    game_.Run(30);
    const std::vector<uint8_t> after = gltest::ReadPixels(0, 0, kWidth, kHeight);
    int32_t left = kWidth, right = -1;
    for (int32_t x = 0; x < kWidth; ++x) {
      int32_t changed = 0;
      for (int32_t y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
        const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
        changed +=
            Distance(Rgb{before[i], before[i + 1], before[i + 2]}, Rgb{after[i], after[i + 1], after[i + 2]}) > 200;
      }
      if (changed < 2) continue;
      left = std::min(left, x);
      right = x;
    }
    ASSERT_GE(right, 0) << "no picture";
    EXPECT_NEAR((left + right) / 2.0, kWidth / 2.0, 8) << "the picture stands from x " << left << " to " << right;
    spans.emplace_back(left, right);
  }
  ASSERT_EQ(spans.size(), 3u);
  for (size_t n = 1; n < spans.size(); ++n)
    EXPECT_NEAR(spans[n].second - spans[n].first, spans[0].second - spans[0].first, 8) << cases[n].level;
}

// The last hard level, chosen from the hard list and played to its end: the fade to black covers the
// window over five seconds and, on the draw after it is opaque, goes to the hard ending. The cover
// changes the room and nothing of the palette: the ending's palette blends in from the ground the
// palette holds for the covered level, which shows as the ending opens (the hard palette's ground is
// black; here the palette is made to hold another as the cover closes).
TEST_F(FrontEndPictures, TheLastHardLevelFadesToBlackAndTheEndingBlendsFromTheLevelsGround) {
  game_.Run(2);
  game_.SetGlobal("time_mode", 0);
  ASSERT_NO_FATAL_FAILURE(EnterTheLastHardLevel());
  // The level's title, shown as the level starts, has faded out before the level is painted.
  CInstance* globals = game_.First("obj_globalvars");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(globals, "draw_level_title") == 0; }, 600));
  ASSERT_NO_FATAL_FAILURE(PaintTheLevel());
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_hardgame_ending_fadeout") == 1; }, 10));
  CInstance* fade = game_.First("obj_hardgame_ending_fadeout");
  EXPECT_EQ(game_.Real(fade, "transition_time"), game_.Real(fade, "room_speed") * 5);
  ASSERT_TRUE(WaitFor([&] { return game_.Real(fade, "alpha") > 1 - 1e-9; }, 600));
  const double ground = 0x102030;
  for (const char* colour : {"m_bgColor", "c_bgColor"}) game_.Set(globals, colour, ground);
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kHardEnding; }, 5));
  // The global controller travels into the ending as a copy of itself.
  EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "c_bgColor"), ground) << "the blend starts from another colour";
  game_.Run(1);
  const std::vector<uint8_t> window = gltest::ReadPixels(0, 0, kWidth, kHeight);
  int32_t brightest = 0;
  for (size_t i = 0; i < window.size(); i += 4)
    brightest = std::max({brightest, int32_t(window[i]), int32_t(window[i + 1]), int32_t(window[i + 2])});
  EXPECT_GT(brightest, 8) << "the ending opens on black";
}

// 2-11, the triangle prince, from the chapter-2 map: the prince's circle collapses into a triangle
// and grows again over the middle of the arena, in the palette's dot-line ground colour. The body,
// walked up into that triangle, stays in sight over it.
TEST_F(FrontEndPictures, TheTrianglePrincesArenaKeepsTheBodyInSight) {
  game_.Run(2);
  Progress(2, 10);
  game_.SetGlobal("softgame_chapter2_levels_complete", 11);
  ChapterChoice(2);
  Press(kEnter, 30);
  CInstance* map = game_.First("obj_softgame_chapter2_select");
  ASSERT_EQ(game_.Real(map, "current_marker_pos"), 10);
  game_.Run(1, KeysHeld({kEnter}));
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kTrianglePrince; }, 200)) << "in " << Room();
  CInstance* circle = game_.First("obj_prince_circle");
  // The collapse, the lock and the regrowth to the full triangle.
  ASSERT_TRUE(WaitFor(
      [&] {
        for (CInstance* b : game_.Instances("obj_player")) game_.Set(b, "invulnerability", 1);
        return game_.Real(circle, "sides") >= 48 && game_.Real(circle, "triangle_lock") == 1;
      },
      1500));
  CInstance* body = game_.First("obj_player");
  const double cx = game_.Real(circle, "x"), cy = game_.Real(circle, "y");
  for (int32_t f = 0; f < 600 && game_.Real(body, "y") > cy + 60; ++f) {
    game_.Set(body, "invulnerability", 1);
    game_.Run(1, KeysHeld({kW}));
  }
  game_.Run(10);
  const double bx = game_.Real(body, "x"), by = game_.Real(body, "y");
  ASSERT_LT(std::hypot(bx - cx, by - cy), 150) << "the body is not inside the triangle";
  const Rgb fill = Colour(game_.GlobalReal("dots_lines_bgColor")), own = Colour(game_.GlobalReal("player1Color"));
  ASSERT_EQ(Distance(At(int32_t(cx) + 40, int32_t(cy)), fill), 0) << "the triangle's fill beside the body";
  const int32_t shown = Count(int32_t(bx) - 16, int32_t(by) - 16, int32_t(bx) + 16, int32_t(by) + 16,
                              [&](const Rgb& c) { return Distance(c, own) < 60; });
  EXPECT_GT(shown, 20) << "pixels of the body in its colour";
}

// The second tutorial, "Merge the two bodies", reached from the first one: beside the first body the
// second one waits to be picked up, drawn where it lies. Walked to, it merges with the first body.
TEST_F(FrontEndPictures, TheMergeTutorialShowsTheSecondBodyAndItMerges) {
  game_.Run(2);
  OpenMode(0);
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kFirstTutorial; }, 400)) << "in " << Room();
  ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 200));
  PaintTheFirstTutorial();
  if (HasFatalFailure()) return;
  game_.Run(240);
  game_.Run(1, KeysHeld({kEnter}));
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kMergeTutorial; }, 400)) << "in " << Room();
  ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 200));
  game_.Run(60);
  ASSERT_EQ(game_.Count("obj_ghostbody_powerup"), 1) << "no second body to merge with";
  CInstance* pickup = game_.First("obj_ghostbody_powerup");
  CInstance* body = game_.First("obj_player");
  const double px = game_.Real(pickup, "x"), py = game_.Real(pickup, "y");
  EXPECT_GT(std::hypot(px - game_.Real(body, "x"), py - game_.Real(body, "y")), 100);
  const Rgb ground = At(kWidth - 2, kHeight - 2);
  EXPECT_GT(Count(int32_t(px) - 30, int32_t(py) - 30, int32_t(px) + 30, int32_t(py) + 30,
                  [&](const Rgb& c) { return Distance(c, ground) > 150; }),
            40)
      << "the second body is not drawn where it lies";

  ASSERT_TRUE(WaitFor(
      [&] {
        game_.Run(1, KeysHeld({kD}));
        return game_.Real(body, "player2_powerup") == 1;
      },
      300))
      << "the bodies did not merge";
  // Merged, the second body sits on the first; in the first tutorials it stays locked there (the
  // arrow keys steer it from the detach tutorial on, whose prompt shows them).
  CInstance* second = game_.Find(game_.Real(body, "player2"));
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_ghostbody_powerup") == 0; }, 240));
  for (int32_t f = 0; f < 30; ++f) game_.Run(1, KeysHeld({kUp}));
  EXPECT_EQ(game_.GlobalReal("ghost_lock"), 1);
  EXPECT_EQ(game_.Text(second, "state"), "touchingPlayer");
  EXPECT_EQ(game_.Real(second, "x"), game_.Real(body, "x"));
  EXPECT_EQ(game_.Real(second, "y"), game_.Real(body, "y"));
}

}  // namespace
