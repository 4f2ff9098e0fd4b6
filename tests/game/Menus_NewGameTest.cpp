// The new-game menu played in the real game: the cursor starts on the mode last played, moves and
// wraps by keys, D-pad and stick over the unlocked modes, and a confirm leaves for the tutorial or
// the hard mode's opening, or hands over to the chapter choice or the hard list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "MenuRoom.h"
#include "room/Room_RunState.h"

namespace {

using gametest::Input;
using gametest::Keys;
using gametest::Pad;

constexpr int32_t kEnter = 13, kEscape = 27, kUp = 38, kDown = 40;
constexpr int32_t kGpFace1 = 32769, kGpFace2 = 32770, kGpStart = 32778, kGpPadU = 32781, kGpPadD = 32782;
// The global controller runs the title room, like every menu room, at 60 steps per second: the
// menu's delays, set from room_speed, keep their seconds (a sixth for the repeat, 0.2 for a
// sub-screen, 1.5 before a room-leaving confirm changes the room).
constexpr double kRoomSpeed = 60;

class NewGameMenu : public gametest::MenuRoom {
 protected:
  // The menu with what is unlocked and the chapter last played, shown; a notification controller
  // that is already there keeps the menu's input on.
  CInstance* MakeMenu(double chapter1, double chapter3, double lastChapter = 0, bool notices = true) {
    game_.SetGlobal("chapter1_unlocked", chapter1);
    game_.SetGlobal("chapter3_unlocked", chapter3);
    game_.SetGlobal("last_chapter", lastChapter);
    if (notices) Make("obj_notification_controller");
    CInstance* menu = Make("obj_newgame_select", 440, 360);
    game_.Set(menu, "active", 1);
    game_.Set(menu, "alpha", 1);
    return menu;
  }
  double Pos(CInstance* menu) { return game_.Real(menu, "current_pos"); }
};

TEST_F(NewGameMenu, CreateCountsTheUnlockedModesAndStartsOnTheLastPlayed) {
  struct Case {
    double chapter1, chapter3, last;
    double maxPos, pos;
  };
  const Case cases[] = {{0, 0, 0, 1, 0}, {1, 0, 0, 2, 0}, {1, 1, 0, 3, 0}, {0, 1, 0, 1, 0},
                        {1, 1, 3, 3, 1}, {0, 0, 2, 1, 1}, {1, 1, 4, 3, 2}, {1, 0, 5, 2, 2}};
  for (const Case& k : cases) {
    CInstance* menu = MakeMenu(k.chapter1, k.chapter3, k.last);
    EXPECT_EQ(game_.Real(menu, "max_pos"), k.maxPos) << k.chapter1 << k.chapter3 << k.last;
    EXPECT_EQ(Pos(menu), k.pos) << k.chapter1 << k.chapter3 << k.last;
  }
  CInstance* menu = MakeMenu(0, 0);
  EXPECT_DOUBLE_EQ(game_.Real(menu, "counter_time"), kRoomSpeed * 0.166666666666667);
  EXPECT_EQ(game_.Text(menu, "screen", 2), "nothing2");
  EXPECT_EQ(game_.Real(menu, "alarm_timer"), kRoomSpeed * 0.2);
  ExpectNoErrors();
}

TEST_F(NewGameMenu, CursorMovesAndWrapsByKeysPadAndStick) {
  CInstance* menu = MakeMenu(1, 1);
  struct Step {
    int32_t frames;
    Input input;
    double pos;
  };
  // Arrow keys wait for the repeat delay (more than 10 steps since the last move); D-pad presses
  // move at once; the stick moves once per delay, on its 11th step.
  const Step steps[] = {
      {25, Keys({}), 0},    {1, Keys({kDown}), 1},  {1, Keys({}), 1},     {1, Keys({kDown}), 1},
      {1, Pad({}), 1},      {1, Pad({kGpPadD}), 2}, {1, Pad({}), 2},      {1, Pad({kGpPadD}), 0},
      {1, Pad({}), 0},      {1, Pad({kGpPadU}), 2}, {25, Pad({}), 2},     {1, Keys({kUp}), 1},
      {10, Pad({}, -1), 1}, {1, Pad({}, -1), 0},    {10, Pad({}, -1), 0}, {1, Pad({}, -1), 2},
      {25, Keys({}), 2},    {1, Keys({kDown}), 0},
  };
  int32_t n = 0;
  for (const Step& s : steps) {
    game_.Run(s.frames, s.input);
    EXPECT_EQ(Pos(menu), s.pos) << "step " << n;
    ++n;
  }
  // With nothing unlocked every move lands on the tutorial.
  CInstance* locked = MakeMenu(0, 0, 2);
  EXPECT_EQ(Pos(locked), 1);
  game_.Run(1, Pad({kGpPadD}));
  EXPECT_EQ(Pos(locked), 0);
  ExpectNoErrors();
}

TEST_F(NewGameMenu, FirstShownStepCallsTheNoticesOnceAndStillTakesItsInput) {
  CInstance* menu = MakeMenu(1, 0, 0, false);
  game_.Run(1, Pad({kGpPadD}));
  EXPECT_EQ(game_.Count("obj_notification_controller"), 1);
  EXPECT_EQ(game_.Real(menu, "notice_spawn"), 1);
  EXPECT_EQ(game_.Real(menu, "controls"), 0);
  EXPECT_EQ(Pos(menu), 1);  // the rest of that step's input still ran
  game_.Run(1, Pad({}));
  EXPECT_EQ(game_.Count("obj_notification_controller"), 0);
  EXPECT_EQ(game_.Real(menu, "controls"), 1);  // none was due: control is back one step later
  game_.Run(1, Pad({kGpPadD}));
  EXPECT_EQ(Pos(menu), 0);  // two modes: down wraps
  EXPECT_EQ(game_.Real(menu, "notice_spawn"), 1);
  EXPECT_EQ(game_.Count("obj_notification_controller"), 0);  // called once per menu
  ExpectNoErrors();
}

TEST_F(NewGameMenu, TutorialAndFirstHardVisitLeaveTheTitleRoom) {
  struct Case {
    double chapter3, opening;
    int32_t downs;
    Input confirm;
    int32_t room;
    double hardMode, chapter;
  };
  const Case cases[] = {
      {0, 0, 0, Keys({kEnter}), 11, 0, 0}, {1, 0, 2, Pad({kGpFace1}), 66, 1, 4}, {1, 0, 2, Pad({kGpStart}), 66, 1, 4}};
  for (const Case& k : cases) {
    ASSERT_TRUE(game_.Start("room_menus_test"));
    game_.SetGlobal("hard_game_opening", k.opening);
    game_.SetGlobal("current_level", 7);
    game_.SetGlobal("hard_mode", 1 - k.hardMode);
    CInstance* title = Make("obj_title");
    game_.Set(title, "controls", 1);
    CInstance* menu = MakeMenu(1, k.chapter3);
    for (int32_t d = 0; d < k.downs; ++d) {
      game_.Run(1, Pad({kGpPadD}));
      game_.Run(1, Pad({}));
    }
    game_.Run(1, k.confirm);
    EXPECT_EQ(game_.Real(menu, "controls"), 0);
    EXPECT_EQ(game_.Real(title, "controls"), 0);
    EXPECT_EQ(game_.Real(menu, "active"), 1);  // stays drawn while the effect runs
    EXPECT_EQ(game_.Count("obj_radial_blur_completion"), 1);
    game_.Run(int32_t(kRoomSpeed * 1.5) - 2, Input{});  // two steps short of the 1.5 s
    EXPECT_NE(game_.Room(), k.room);
    game_.Run(2, Input{});
    EXPECT_EQ(game_.Room(), k.room);
    EXPECT_EQ(game_.GlobalReal("hard_mode"), k.hardMode);
    EXPECT_EQ(game_.GlobalReal("current_chapter"), k.chapter);
    EXPECT_EQ(game_.GlobalReal("current_level"), 0);
  }
  ExpectNoErrors();
}

TEST_F(NewGameMenu, LockedModesIgnoreTheConfirm) {
  CInstance* menu = MakeMenu(0, 0, 3);  // the cursor starts on the locked soft mode
  game_.Run(1, Keys({kEnter}));
  game_.Run(30, Keys({}));
  EXPECT_EQ(game_.Real(menu, "active"), 1);
  EXPECT_EQ(game_.Real(menu, "controls"), 1);
  EXPECT_EQ(game_.Count("obj_softmode_chapter_controller"), 0);
  CInstance* hard = MakeMenu(1, 0, 4);
  game_.Run(1, Keys({kEnter}));
  game_.Run(200, Keys({}));
  EXPECT_EQ(game_.Real(hard, "controls"), 1);
  EXPECT_EQ(game_.Count("obj_hardgame_select"), 0);
  EXPECT_EQ(game_.Count("obj_radial_blur_completion"), 0);
  ExpectNoErrors();
}

TEST_F(NewGameMenu, SoftModeAndLaterHardVisitsHandOverToTheirScreens) {
  // No chapter choice yet: one is created after the delay.
  CInstance* title = Make("obj_title");
  CInstance* card = Make("obj_quorrin_title");
  CInstance* menu = MakeMenu(1, 1, 1);
  game_.Run(1, Keys({kEnter}));
  EXPECT_EQ(game_.Real(menu, "active"), 0);
  EXPECT_EQ(game_.Text(title, "currentScreen"), "nothing");
  EXPECT_EQ(game_.Real(card, "fade_out"), 1);
  game_.Run(int32_t(kRoomSpeed * 0.2) - 1, Keys({}));
  EXPECT_EQ(game_.Count("obj_softmode_chapter_controller"), 0);
  game_.Run(1, Keys({}));
  EXPECT_EQ(game_.Count("obj_softmode_chapter_controller"), 1);
  EXPECT_EQ(game_.Real(menu, "chapter_active"), 1);

  // An existing chapter choice is woken on the map under its cursor, in that chapter's palette.
  CInstance* chapters = game_.First("obj_softmode_chapter_controller");
  CInstance* map = Make("obj_editor_group");
  game_.Set(chapters, "current_pos", 2);
  game_.Set(chapters, "drawing", game_.Real(map, "id"), 2);
  game_.Set(chapters, "chap_room_type", 6, 2);
  game_.Set(menu, "active", 1);
  game_.Run(1, Keys({}));
  game_.Run(1, Keys({kEnter}));
  game_.Run(int32_t(kRoomSpeed * 0.2), Keys({}));
  EXPECT_EQ(game_.Real(chapters, "active"), 1);
  EXPECT_EQ(game_.Real(map, "chapter"), 1);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 6);

  // The hard list after the opening has been seen: hard or hard-plus palette.
  game_.SetGlobal("hard_game_opening", 1);
  CInstance* list = Make("obj_hardgame_select");
  for (double ngp : {0.0, 1.0}) {
    game_.Set(list, "ngp", ngp);
    game_.Set(menu, "active", 1);
    game_.Set(menu, "current_pos", 2);
    game_.Run(1, Keys({}));
    game_.Run(1, Pad({kGpFace1}));
    EXPECT_EQ(game_.Text(title, "currentScreen"), "nothing2");
    game_.Run(int32_t(kRoomSpeed * 0.2), Pad({}));
    EXPECT_EQ(game_.Real(list, "active"), 1);
    EXPECT_EQ(game_.GlobalReal("g_room_type"), ngp ? 9 : 8);
  }
  // Backing out: alarm 4 hands the input back one step later.
  game_.Set(menu, "alarm", 1, 4);
  game_.Run(1);
  EXPECT_EQ(game_.Real(menu, "chapter_active"), 0);
  ExpectNoErrors();
}

TEST_F(NewGameMenu, UnlocksGainedWhileHiddenCountWhenShownAgain) {
  CInstance* menu = MakeMenu(0, 0);
  game_.Set(menu, "active", 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(menu, "check_unlocks"), 1);
  game_.SetGlobal("chapter1_unlocked", 1);
  game_.SetGlobal("chapter3_unlocked", 1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(menu, "max_pos"), 1);
  game_.Set(menu, "active", 1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(menu, "max_pos"), 3);
  EXPECT_EQ(game_.Real(menu, "check_unlocks"), 0);
  ExpectNoErrors();
}

TEST_F(NewGameMenu, DrawingCopiesTheLanguageAndMeasuresTheLockedTitle) {
  game_.SetGlobal("language", "german");
  CInstance* languages = game_.First("obj_languages");
  CInstance* menu = MakeMenu(0, 0);
  game_.Set(menu, "active", 0);
  game_.Run(1);
  EXPECT_EQ(game_.Text(menu, "_language"), "german");  // copied even while hidden
  EXPECT_EQ(game_.Real(menu, "big_font"), game_.Real(languages, "font_60"));
  EXPECT_EQ(game_.Real(menu, "small_font"), game_.Real(languages, "font_16"));
  // Shown with both modes locked: the last lock sign sits beside the hard title.
  game_.Set(menu, "active", 1);
  game_.Run(1);
  EXPECT_GT(game_.Real(menu, "t_width"), 0);
  ExpectNoErrors();
}

}  // namespace

namespace {

// The new-game menu's picture.
using NewGameMenuScreen = NewGameMenu;

// How many sampled pixels of a band of rows across the middle of the window show the colour (a
// 24-bit game colour, blue in the high byte), each channel within the tolerance.
int32_t CountColour(gametest::GameHarness& game, int32_t top, int32_t bottom, double colour, int32_t tolerance = 0) {
  const int32_t bgr = int32_t(colour);
  const int32_t want[3] = {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF};
  int32_t n = 0;
  for (int32_t y = top; y < bottom; y += 3)
    for (int32_t x = 400; x < 880; x += 2) {
      const uint32_t rgba = game.Pixel(x, y);
      bool match = true;
      for (int32_t k = 0; k < 3; ++k)
        match = match && std::abs(int32_t((rgba >> (24 - 8 * k)) & 0xFF) - want[k]) <= tolerance;
      n += match;
    }
  return n;
}

TEST_F(NewGameMenuScreen, HighlightedModeShowsInThePaintedWallColourAndLockedModesDimmed) {
  constexpr double kPainted = 0x00FF00, kWall = 0xFF0000;
  // The room's palette blend ends first: until then the global controller writes the colours.
  game_.Run(int32_t(game_.GlobalReal("room_type_transition_timer")) + 1);
  game_.SetGlobal("wallPaintedColor", kPainted);
  game_.SetGlobal("wallColor", kWall);
  game_.SetGlobal("global_blend_mode", 0);
  // The menu hangs below its y (360): the tutorial's title from 380, the soft mode's from 535.
  constexpr int32_t kTutorialTop = 380, kSoftTop = 535, kTitleHeight = 60;
  CInstance* menu = MakeMenu(1, 1);
  game_.Run(1);
  EXPECT_GT(CountColour(game_, kTutorialTop, kTutorialTop + kTitleHeight, kPainted), 20);
  EXPECT_EQ(CountColour(game_, kTutorialTop, kTutorialTop + kTitleHeight, kWall), 0);
  EXPECT_GT(CountColour(game_, kSoftTop, kSoftTop + kTitleHeight, kWall), 20);
  game_.Run(1, gametest::Pad({kGpPadD}));
  EXPECT_GT(CountColour(game_, kSoftTop, kSoftTop + kTitleHeight, kPainted), 20);
  EXPECT_GT(CountColour(game_, kTutorialTop, kTutorialTop + kTitleHeight, kWall), 20);
  // Locked: the soft mode at a fifth of the opacity, so never in the full colour.
  game_.Set(menu, "max_pos", 1);
  game_.Set(menu, "current_pos", 0);
  game_.Run(1, gametest::Pad({}));
  EXPECT_EQ(CountColour(game_, kSoftTop, kSoftTop + kTitleHeight, kWall), 0);
  // A fifth of the wall colour over the palette's background.
  const int32_t background = int32_t(game_.GlobalReal("bgColor"));
  double dimmed = 0;
  for (int32_t shift : {0, 8, 16})
    dimmed += std::lround(0.8 * ((background >> shift) & 0xFF) + 0.2 * ((int32_t(kWall) >> shift) & 0xFF)) << shift;
  EXPECT_GT(CountColour(game_, kSoftTop, kSoftTop + kTitleHeight, dimmed, 2), 20);
  // Hidden: nothing.
  game_.Set(menu, "active", 0);
  game_.Run(1, gametest::Pad({}));
  EXPECT_EQ(CountColour(game_, kTutorialTop, kTutorialTop + kTitleHeight, kPainted), 0);
  ExpectNoErrors();
}

// The chapter choice and the hard list are not built yet: each takes the back input and hands the
// menu back, so that the player is never stuck on an empty screen.
TEST_F(NewGameMenu, BackFromTheScreensNotBuiltYetReturnsToTheMenu) {
  for (const Input& back : {Keys({kEscape}), Pad({kGpFace2})}) {
    for (double pos : {1.0, 2.0}) {
      ASSERT_TRUE(game_.Start("room_menus_test"));
      CInstance* card = Make("obj_quorrin_title");
      game_.SetGlobal("hard_game_opening", 1);
      CInstance* menu = MakeMenu(1, 1);
      game_.Set(menu, "current_pos", pos);
      game_.Run(1, Keys({kEnter}));
      game_.Run(30, Keys({}));
      EXPECT_EQ(game_.Real(menu, "chapter_active"), 1) << pos;
      EXPECT_EQ(game_.Real(menu, "active"), 0) << pos;
      game_.Run(1, back);
      game_.Run(2, Keys({}));
      EXPECT_EQ(game_.Real(card, "fade_out"), 0) << pos;
      EXPECT_EQ(game_.Real(menu, "active"), 1) << pos;
      EXPECT_EQ(game_.Real(menu, "chapter_active"), 0) << pos;
    }
  }
  ExpectNoErrors();
}

// The blur that a confirm starts draws view 0 through the blur shader from a window-sized surface of
// its own (inverted when its strength is 1), and frees that surface when the room it leads from ends.
TEST_F(NewGameMenu, TheConfirmsBlurShowsTheViewAndFreesItsSurfaceWithTheRoom) {
  CInstance* title = Make("obj_title");
  game_.Set(title, "controls", 1);
  game_.Set(game_.First("obj_quorrin_title"), "fade_from_black", 0);  // the card's opening cover is past
  MakeMenu(1, 0);
  game_.Run(1, Keys({kEnter}));
  ASSERT_EQ(game_.Count("obj_radial_blur_completion"), 1);
  CInstance* blur = game_.First("obj_radial_blur_completion");
  const double surf = game_.Real(blur, "surf");
  EXPECT_EQ(game_.Call("surface_exists", {surf}), 1);
  EXPECT_EQ(game_.Call("surface_get_width", {surf}), 1280);
  EXPECT_EQ(game_.Real(blur, "view_surface_id", 0), surf);
  EXPECT_EQ(game_.Real(blur, "var_invert_strength"), 0);
  game_.Run(1, Input{});
  const uint32_t plain = game_.Pixel(4, 4);
  game_.Set(blur, "var_invert_strength", 1);
  game_.Run(1, Input{});
  const uint32_t inverted = game_.Pixel(4, 4);
  // The dark corner (the palette's night background) turns light (laid over the frame at the
  // drawing alpha the menus leave).
  for (int32_t shift : {24, 16, 8}) {
    const uint32_t before = (plain >> shift) & 0xFF, after = (inverted >> shift) & 0xFF;
    EXPECT_LT(before, 0x40u) << shift;
    EXPECT_GT(after, before + 0x10u) << shift << " " << before;
  }
  const int32_t room = game_.Room();
  for (int32_t i = 0; i < 400 && game_.Room() == room; ++i) game_.Run(1, Input{});
  ASSERT_NE(game_.Room(), room);
  EXPECT_EQ(game_.Call("surface_exists", {surf}), 0);
  EXPECT_TRUE(RunState_DrawAppSurface) << "the room after the blur's never reaches the window";
  ExpectNoErrors();
}

// A confirm's blur made while the chapter choice is there shows the choice's surface and owns none;
// once the choice is gone (here taken out of the room's active instances) it makes a surface of its
// own in its next draw, which is its own: the end of the room frees it.
TEST_F(NewGameMenu, TheSurfaceABlurMakesWhenItDrawsIsFreedWithTheRoom) {
  CInstance* title = Make("obj_title");
  game_.Set(title, "controls", 1);
  CInstance* chapters = Make("obj_softmode_chapter_controller");
  MakeMenu(1, 0);
  game_.Run(1, Keys({kEnter}));
  ASSERT_EQ(game_.Count("obj_radial_blur_completion"), 1);
  CInstance* blur = game_.First("obj_radial_blur_completion");
  EXPECT_EQ(game_.Real(blur, "view_surface_id", 0), game_.Real(chapters, "surf"));
  EXPECT_EQ(game_.Real(blur, "own_surface"), 0);
  game_.Call("instance_deactivate_object", {game_.Real(chapters, "id")});
  game_.Run(1, Input{});
  const double surf = game_.Real(blur, "surf");
  ASSERT_EQ(game_.Call("surface_exists", {surf}), 1);
  EXPECT_EQ(game_.Real(blur, "view_surface_id", 0), surf);
  const int32_t room = game_.Room();
  for (int32_t i = 0; i < 400 && game_.Room() == room; ++i) game_.Run(1, Input{});
  ASSERT_NE(game_.Room(), room);
  EXPECT_EQ(game_.Call("surface_exists", {surf}), 0);
  ExpectNoErrors();
}

}  // namespace
