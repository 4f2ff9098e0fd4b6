// The level selects played from the title with the keyboard, as a player reaches them: the new-game
// menu opens the hard list or the chapter choice, the cursor moves over the unlocked levels with a
// rising blip, and a choice starts the level room with the chapter and level it belongs to.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "GameHarness.h"
#include "TitleFlow.h"
#include "room/Room_Main.h"

namespace {

using gametest::GameHarness;
using gametest::Input;
using gametest::KeysHeld;

constexpr int32_t kEnter = 13, kSpace = 32, kLeft = 37, kRight = 39, kDown = 40;
constexpr int32_t kTitleRoom = 1;

class LevelSelect : public gametest::TitleFlow {
 protected:
  // The pitch of the blip the screen played last.
  double BlipPitch(CInstance* screen) { return game_.Call("audio_sound_get_pitch", {game_.Real(screen, "audio")}); }

  // Chooses with Enter and waits for the level room; answers whether it was entered in 1.5 s.
  bool ChooseAndArrive(int32_t room) {
    game_.Run(1, KeysHeld({kEnter}));
    for (int32_t i = 0; i < 200 && game_.Room() == kTitleRoom; ++i) game_.Run(1);
    return game_.Room() == room;
  }
};

TEST_F(LevelSelect, HardListStartsOnTheLastLevelWithinTheListMovesAndStartsHardOrHardPlusRooms) {
  struct Case {
    double lastChapter, lastLevel;  // as the save file has them
    double startPos, startNgp;
    int32_t rightSteps;  // right held for this many steps
    bool swap;
    double endPos;
    int32_t room, chapter;
    double hardMode;
  };
  const Case cases[] = {
      {4, 30, 24, 0, 0, false, 24, 67 + 24, 4, 0},  // a level beyond the list: the last one
      {5, -2, 0, 1, 0, false, 0, 93, 5, 1},         // below the list: the first, in the hard-plus list
      {0, 7, 0, 0, 23, true, 3, 93 + 3, 5, 1},      // another chapter: level 0; three moves, then hard-plus
      {4, 3, 3, 0, 11, false, 4, 67 + 4, 4, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lastLevel);
    if (&k != cases) ASSERT_TRUE(game_.Boot());
    game_.Run(2);
    Progress(k.lastChapter, k.lastLevel);
    OpenMode(2);
    ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_hardgame_select") == 1; }, 60));
    CInstance* list = game_.First("obj_hardgame_select");
    EXPECT_EQ(game_.Real(list, "current_pos"), k.startPos);
    EXPECT_EQ(game_.Real(list, "ngp"), k.startNgp);
    EXPECT_EQ(game_.GlobalReal("g_room_type"), k.startNgp ? 9 : 8);
    game_.Run(12);
    for (int32_t s = 1; s <= k.rightSteps; ++s) {
      const double before = game_.Real(list, "current_pos");
      game_.Run(1, KeysHeld({kRight}));
      // Idle past the repeat delay, the held key moves at once and then every 11 steps, each move
      // one blip pitched by the new position.
      const double moved = game_.Real(list, "current_pos") - before;
      EXPECT_EQ(moved, (s - 1) % 11 == 0 ? 1 : 0) << "step " << s;
      if (moved) EXPECT_NEAR(BlipPitch(list), 2.0 * (before + 2) / 25, 1e-6);
    }
    if (k.swap) {
      Press(kSpace, 1);
      EXPECT_EQ(game_.GlobalReal("g_room_type"), 9);
    }
    EXPECT_EQ(game_.Real(list, "current_pos"), k.endPos);
    ASSERT_TRUE(ChooseAndArrive(k.room)) << "in " << Room();
    EXPECT_EQ(game_.GlobalReal("current_chapter"), k.chapter);
    EXPECT_EQ(game_.GlobalReal("last_chapter"), k.chapter);
    EXPECT_EQ(game_.GlobalReal("current_level"), k.endPos);
    EXPECT_EQ(game_.GlobalReal("last_level"), k.endPos);
    EXPECT_EQ(game_.GlobalReal("hard_mode"), k.hardMode);
    EXPECT_EQ(game_.GlobalReal("ngp_active"), k.hardMode);
  }
}

TEST_F(LevelSelect, HardListEndsHoldLeftAndRightAndBackReturnsToTheMenu) {
  game_.Run(2);
  Progress(4, 24);
  OpenMode(2);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_hardgame_select") == 1; }, 60));
  CInstance* list = game_.First("obj_hardgame_select");
  game_.Run(12);
  game_.Run(30, KeysHeld({kRight}));  // the last level: right does nothing
  EXPECT_EQ(game_.Real(list, "current_pos"), 24);
  game_.Run(1, KeysHeld({kLeft}));
  EXPECT_EQ(game_.Real(list, "current_pos"), 23);
  EXPECT_NEAR(BlipPitch(list), 2.0 * 24 / 25, 1e-6);
  for (int32_t i = 0; i < 23 * 11; ++i) game_.Run(1, KeysHeld({kLeft}));
  EXPECT_EQ(game_.Real(list, "current_pos"), 0);
  EXPECT_NEAR(BlipPitch(list), 0.08, 1e-6);
  Press(kEscape, 1);
  EXPECT_EQ(game_.Real(list, "active"), 0);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 0);
  CInstance* title = game_.First("obj_title");
  EXPECT_EQ(game_.Text(title, "currentScreen"), "new game");
  CInstance* menu = game_.First("obj_newgame_select");
  EXPECT_EQ(game_.Real(menu, "active"), 1);
  // The menu opens the same list again, on the same level.
  game_.Run(30);
  Press(kEnter, 30);
  EXPECT_EQ(game_.Count("obj_hardgame_select"), 1);
  EXPECT_EQ(game_.Real(list, "active"), 1);
  EXPECT_EQ(game_.Real(list, "current_pos"), 0);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 8) << "the hard list opened again in the title's palette";
  EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "room_type"), 8);
}

// The chapter choice starts on the chapter last played only when the save holds 1, 2 or 3 as it
// stands; a chapter with a fraction leaves chapter 1 current.
TEST_F(LevelSelect, TheChoiceStartsOnTheLastChapterOnlyWhenItIsWhole) {
  const struct { double lastChapter, pos; } cases[] = {{2.5, 0}, {1.5, 0}, {2, 1}, {3, 2}};
  const char* const maps[] = {"obj_softgame_chapter1_select", "obj_softgame_chapter2_select",
                              "obj_softgame_chapter3_select"};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.lastChapter);
    if (&k != cases) ASSERT_TRUE(game_.Boot());
    game_.Run(2);
    Progress(k.lastChapter, 4);
    game_.SetGlobal("ngp_active", 0);
    OpenMode(1);
    ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
    EXPECT_EQ(game_.Real(game_.First("obj_softmode_chapter_controller"), "current_pos"), k.pos);
    for (int32_t m = 0; m < 3; ++m) EXPECT_EQ(game_.Real(game_.First(maps[m]), "chapter"), m == k.pos ? 1 : 0) << m;
    EXPECT_EQ(game_.GlobalReal("g_room_type"), k.pos == 0 ? 0 : k.pos == 1 ? 1 : 40);
  }
}

// Backing out of the chapter choice gives the title's palette back; choosing the soft mode again
// opens the choice on the chapter it was left on, in that chapter's palette at once.
TEST_F(LevelSelect, TheChapterChoiceOpenedAgainShowsItsChaptersPalette) {
  game_.Run(2);
  Progress(2, 4);
  game_.SetGlobal("ngp_active", 0);
  OpenMode(1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
  CInstance* chapters = game_.First("obj_softmode_chapter_controller");
  CInstance* globals = game_.First("obj_globalvars");
  EXPECT_EQ(game_.Real(chapters, "current_pos"), 1);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 1);
  game_.Run(20);
  Press(kEscape, 30);
  EXPECT_EQ(game_.Real(chapters, "active"), 0);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 0);
  EXPECT_EQ(game_.Real(globals, "room_type"), 0);
  Press(kEnter, 30);
  EXPECT_EQ(game_.Real(chapters, "active"), 1);
  EXPECT_EQ(game_.Real(chapters, "current_pos"), 1);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 1);
  EXPECT_EQ(game_.Real(globals, "room_type"), 1) << "the palette applied is the chapter's";
}

TEST_F(LevelSelect, ChapterChoiceCountsUnlockedChaptersAndItsMapsReachTheFirstLevelNotCompleted) {
  struct Case {
    double chapter2, chapter3;
    double maxPos;
  };
  game_.Run(2);
  Progress(1, 30);
  game_.SetGlobal("ngp_active", 0);  // a soft game, whatever the game before it was
  game_.SetGlobal("softgame_chapter1_levels_complete", 7);
  game_.SetGlobal("softgame_chapter2_levels_complete", 3);
  OpenMode(1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
  CInstance* chapters = game_.First("obj_softmode_chapter_controller");
  EXPECT_EQ(game_.Real(chapters, "max_pos"), 3);
  EXPECT_EQ(game_.Real(chapters, "current_pos"), 0);
  CInstance* map1 = game_.First("obj_softgame_chapter1_select");
  CInstance* map2 = game_.First("obj_softgame_chapter2_select");
  EXPECT_EQ(game_.Real(map1, "chapter"), 1);
  EXPECT_EQ(game_.Real(map1, "current_marker_pos"), 14);  // the level last played, kept within the map
  const double surface = game_.Real(chapters, "surf");
  EXPECT_EQ(game_.Call("surface_exists", {surface}), 1);

  // Chapter 2: one key press moves once; Enter hands the map the focus two steps later.
  game_.Run(20);
  Press(kRight, 20);
  EXPECT_EQ(game_.Real(chapters, "current_pos"), 1);
  EXPECT_EQ(game_.Real(map2, "chapter"), 1);
  EXPECT_EQ(game_.Real(map1, "chapter"), 0);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 1);
  game_.Run(1, KeysHeld({kEnter}));
  game_.Run(2);
  EXPECT_EQ(game_.Real(map2, "active"), 1);
  EXPECT_EQ(game_.Real(chapters, "active"), 0);
  game_.Run(200, KeysHeld({kRight}));
  EXPECT_EQ(game_.Real(map2, "current_marker_pos"), 3);  // min(completed, 10)
  EXPECT_NEAR(BlipPitch(map2), 2.0 * 4 / 11, 1e-6);
  // Back: the chapter choice has the focus again two steps later.
  game_.Run(1, KeysHeld({kEscape}));
  EXPECT_EQ(game_.Real(map2, "active"), 0);
  game_.Run(2);
  EXPECT_EQ(game_.Real(chapters, "active"), 1);

  // Chapter 1: the trail is lit up to the marker of the first level not completed; the cursor
  // reaches that level and no further, and Enter starts its room.
  game_.Run(20);
  Press(kLeft, 20);
  EXPECT_EQ(game_.Real(chapters, "current_pos"), 0);
  game_.Run(1, KeysHeld({kEnter}));
  game_.Run(3);
  EXPECT_EQ(game_.Real(map1, "active"), 1);
  EXPECT_EQ(game_.Real(map1, "completion_trail"), 13);
  game_.Run(200, KeysHeld({kLeft}));
  EXPECT_EQ(game_.Real(map1, "current_marker_pos"), 0);
  game_.Run(200, KeysHeld({kRight}));
  EXPECT_EQ(game_.Real(map1, "current_marker_pos"), 7);
  game_.Run(20);
  ASSERT_TRUE(ChooseAndArrive(21 + 7)) << "in " << Room();
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 1);
  EXPECT_EQ(game_.GlobalReal("current_level"), 7);
  EXPECT_EQ(game_.GlobalReal("hard_mode"), 0);
  // Leaving the title room frees the view surface of the chapter choice.
  EXPECT_EQ(game_.Call("surface_exists", {surface}), 0);
}

// Only the second chapter's map lifts a cursor below its first marker back to it at every step; the
// first chapter's leaves it as it is.
TEST_F(LevelSelect, OnlyTheSecondChaptersMapLiftsANegativeCursorAndBothKeepTheirDrawingsValues) {
  game_.Run(2);
  Progress(1, 30);
  OpenMode(1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
  CInstance* map1 = game_.First("obj_softgame_chapter1_select");
  CInstance* map2 = game_.First("obj_softgame_chapter2_select");
  game_.Set(map1, "current_marker_pos", -1);
  game_.Set(map2, "current_marker_pos", -1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(map1, "current_marker_pos"), -1);
  EXPECT_EQ(game_.Real(map2, "current_marker_pos"), 0);
  // Both maps draw their markers in every frame: the loop's counter and the last marker's image stay
  // in `i` and `sub_img`, the first map's last trail segment in x1, y1, x2, y2.
  for (CInstance* map : {map1, map2}) {
    const double markers = game_.Real(map, "max_marker");
    EXPECT_EQ(game_.Real(map, "i"), markers);
    EXPECT_EQ(game_.Real(map, "sub_img"), markers - 1 <= game_.Real(map, "levels_completed") ? 1 : 0);
  }
  const double last = game_.Real(map1, "max_pos") - 1;
  EXPECT_EQ(game_.Real(map1, "x2"), game_.Real(map1, "posx", int32_t(last)));
  EXPECT_EQ(game_.Real(map1, "y1"), game_.Real(map1, "posy", int32_t(last) - 1));
}

TEST_F(LevelSelect, ChapterChoiceReachesOnlyUnlockedChaptersAndStartsChapterTwoInNewGamePlus) {
  game_.Run(2);
  Progress(2, 4);
  game_.SetGlobal("chapter3_unlocked", 0);
  game_.SetGlobal("ngp_active", 1);
  game_.SetGlobal("softgame_chapter2_levels_complete", 4);
  OpenMode(1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
  CInstance* chapters = game_.First("obj_softmode_chapter_controller");
  EXPECT_EQ(game_.Real(chapters, "max_pos"), 2);
  EXPECT_EQ(game_.Real(chapters, "current_pos"), 1);
  EXPECT_EQ(game_.Real(chapters, "ngp"), 1);
  CInstance* map2 = game_.First("obj_softgame_chapter2_select");
  EXPECT_EQ(game_.Real(map2, "current_marker_pos"), 3);  // the last level played was not completed
  game_.Run(20);
  Press(kRight, 20);
  EXPECT_EQ(game_.Real(chapters, "current_pos"), 1);  // chapter 3 is locked
  game_.Run(1, KeysHeld({kEnter}));
  game_.Run(3);
  ASSERT_TRUE(ChooseAndArrive(39 + 3)) << "in " << Room();
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 2);
  EXPECT_EQ(game_.GlobalReal("hard_mode"), 1);
  EXPECT_EQ(game_.GlobalReal("ngp_active"), 1);
}

// A player leaves a chapter-2 level by the pause menu's Level Select: the title room walks its menus
// back to the chapter-2 map with the marker on that level, which takes the input again.
TEST_F(LevelSelect, LevelSelectFromAChapterTwoLevelReturnsToItsMapMarker) {
  game_.Run(2);
  Progress(2, 4);
  game_.SetGlobal("ngp_active", 0);
  game_.SetGlobal("softgame_chapter2_levels_complete", 6);
  for (int32_t level = 0; level < 6; ++level) game_.SetGlobalElement("chap_room", 2 * 32000 + level, 1);
  OpenMode(1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
  game_.Run(20);
  game_.Run(1, KeysHeld({kEnter}));
  game_.Run(3);
  CInstance* map2 = game_.First("obj_softgame_chapter2_select");
  ASSERT_EQ(game_.Real(map2, "current_marker_pos"), 4);
  game_.Run(20);
  ASSERT_TRUE(ChooseAndArrive(39 + 4)) << "in " << Room();
  game_.Run(30);
  PauseToLevelSelect();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softgame_chapter2_select") == 1; }, 30));
  game_.Run(5);
  EXPECT_EQ(game_.GlobalReal("goto_levelselect"), 0);
  CInstance* chapters = game_.First("obj_softmode_chapter_controller");
  map2 = game_.First("obj_softgame_chapter2_select");
  EXPECT_EQ(game_.Real(chapters, "current_pos"), 1);
  EXPECT_EQ(game_.Real(map2, "chapter"), 1);
  EXPECT_EQ(game_.Real(map2, "active"), 1);
  EXPECT_EQ(game_.Real(map2, "current_marker_pos"), 4);
  EXPECT_EQ(game_.Text(game_.First("obj_title"), "currentScreen"), "nothing");
  // The map has the input: Enter starts the same level again.
  game_.Run(30);
  EXPECT_TRUE(ChooseAndArrive(39 + 4)) << "in " << Room();
}

// A player's road through one start of the program: the first tutorial left by the pause menu's exit,
// the first chapter's first level entered from its map and left by Level Select twice, then six
// seconds on the map, a tap of Right, D held half a second and Right held for the third level, and
// Enter. The game goes on in that level from the same start: the first room is not entered again,
// the global controller and the language holder of the start are the ones there, and the title's
// entries keep their texts on the way.
TEST_F(LevelSelect, TwoLevelSelectsAndAMoveOnTheMapLeadToTheChosenLevelFromTheSameStart) {
  CInstance* title = Title();
  Progress(0, 0);
  game_.SetGlobal("softgame_chapter1_levels_complete", 2);
  for (int32_t level = 0; level < 2; ++level) game_.SetGlobalElement("chap_room", 1 * 32000 + level, 1);
  const double globals = game_.Real(game_.First("obj_globalvars"), "id");
  const double languages = game_.Real(game_.First("obj_languages"), "id");
  auto sameStart = [&](const char* where) {
    EXPECT_NE(game_.Room(), 0) << where;
    EXPECT_EQ(game_.Count("obj_globalvars"), 1) << where;
    EXPECT_EQ(game_.Count("obj_load_save"), 1) << where;
    ASSERT_EQ(game_.Count("obj_languages"), 1) << where;
    EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "id"), globals) << where;
    EXPECT_EQ(game_.Real(game_.First("obj_languages"), "id"), languages) << where;
    EXPECT_NE(game_.Text(game_.First("obj_languages"), "title_text_0"), "ERROR") << where;
  };
  auto pauseAndLeave = [&] {
    Press(kFlowEscape, 10);
    Press(kDown, 10);
    Press(kDown, 10);
    game_.Run(1, KeysHeld({kEnter}));
    ASSERT_TRUE(WaitFor([&] { return game_.Room() == kTitleRoom; }, 240)) << "in " << Room();
  };
  auto inPlay = [&] { return WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 600); };
  ASSERT_EQ(game_.Text(title, "currentScreen"), "title");
  OpenMode(0);
  ASSERT_TRUE(WaitFor([&] { return Room() == "room_paint_walls_tut"; }, 600)) << "in " << Room();
  ASSERT_TRUE(inPlay());
  pauseAndLeave();  // Resume, Restart, Exit to Menu
  sameStart("back on the title");
  OpenMode(1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
  game_.Run(30);
  game_.Run(1, KeysHeld({kEnter}));
  game_.Run(30);
  ASSERT_EQ(game_.Real(game_.First("obj_softgame_chapter1_select"), "active"), 1);
  ASSERT_TRUE(ChooseAndArrive(21)) << "in " << Room();
  for (int32_t visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(inPlay());
    game_.Run(60);
    PauseToLevelSelect();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softgame_chapter1_select") == 1; }, 30));
    CInstance* map = game_.First("obj_softgame_chapter1_select");
    ASSERT_TRUE(WaitFor([&] { return game_.Real(map, "active") == 1; }, 60));
    sameStart("on the map");
    if (visit == 0) ASSERT_TRUE(ChooseAndArrive(21)) << "in " << Room();
  }
  CInstance* map = game_.First("obj_softgame_chapter1_select");
  game_.Run(6 * 60);
  Press(kRight, 15);
  for (int32_t f = 0; f < 30; ++f) game_.Run(1, KeysHeld({'D'}));
  for (int32_t f = 0; f < 18; ++f) game_.Run(1, KeysHeld({kRight}));
  EXPECT_EQ(game_.Real(map, "current_marker_pos"), 2);  // "Fader", 1 - 3
  game_.Run(1, KeysHeld({kEnter}));
  for (int32_t f = 0; f < 200 && game_.Room() == kTitleRoom; ++f) {
    game_.Run(1);
    if (game_.Room() != kTitleRoom) break;
    sameStart("on the way");
  }
  EXPECT_EQ(Room(), "room_fader");
  sameStart("in the level");
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 1);
  EXPECT_EQ(game_.GlobalReal("current_level"), 2);
}

// The hidden code typed on the title from its last digit to its first leads to the secret chapter's
// first room five seconds later.
TEST_F(LevelSelect, TheHiddenCodeOnTheTitleLeadsToTheSecretChapter) {
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kTitleRoom; }, 1200)) << "still in " << Room();
  game_.Run(60);
  // Typed after a step that forgets a digit, so that none of the three is forgotten on the way.
  CInstance* title = game_.First("obj_title");
  for (int32_t f = 0; f < 60 && std::fmod(game_.Real(title, "count"), 60) != 1; ++f) game_.Run(1);
  for (int32_t key : {'3', '1', '9'}) Press(key, 5);
  EXPECT_EQ(game_.GlobalReal("new_age"), 1);
  ASSERT_TRUE(WaitFor([&] { return game_.Room() != kTitleRoom; }, 5 * 120 + 30));
  EXPECT_EQ(Room(), "room_newage");
}

}  // namespace

namespace {

// The chapter 3 map as its room starts it: live and shown at once, the body walked with the keys.
class ChapterThreeMap : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }
  CInstance* Open(double hardUnlocked, double levelsDone = 2) {
    EXPECT_TRUE(game_.Boot());
    for (int32_t i = 0; i < 1200 && game_.Room() != kTitleRoom; ++i) game_.Run(1);
    game_.SetGlobal("unlock_hardgame", hardUnlocked);
    game_.SetGlobal("softgame_chapter3_levels_complete", levelsDone);
    game_.SetGlobal("dmg", 1);  // a player hurt before: every marker reacts
    EXPECT_TRUE(game_.Enter("room_softgame_chapter3"));
    CInstance* map = game_.First("obj_softgame_chapter3_select");
    EXPECT_EQ(game_.Real(map, "active"), 1);
    EXPECT_EQ(game_.Real(map, "chapter"), 1);
    return map;
  }
  void Walk(int32_t key, int32_t steps) {
    for (int32_t i = 0; i < steps; ++i) game_.Run(1, KeysHeld({key}));
  }
  GameHarness& game_ = GameHarness::Get();
};

constexpr int32_t kUp = 38;

// The map's grid: 7 x 7 cells 58 pixels apart around the centre (960, 498) of the room of 1920 x 1080,
// with walls on the lines 29 pixels either side of the cells' middles and a door of 15 pixels in the
// middle of every wall (rows 382 and 440, columns 786, 844 and 960 among them); the centre cell is
// closed until seven levels are done. The body starts outside the grid, above its top-left corner.
TEST_F(ChapterThreeMap, WallsStopTheBodyAndAMarkerTouchedAndChosenStartsItsLevel) {
  CInstance* map = Open(1);
  EXPECT_EQ(game_.Count("obj_softgame_chapter3_gridcollision"), 1);  // the closed grid
  EXPECT_EQ(game_.Real(map, "room_width"), 1920);
  EXPECT_EQ(game_.Real(map, "x"), 745);
  EXPECT_EQ(game_.Real(map, "y"), 280);
  // The top wall beside a door stops the body; through the door of column 786 the wall to the right
  // of the first cell pushes it back.
  Walk(kRight, 55);
  Walk(kDown, 20);
  EXPECT_EQ(game_.Real(map, "y"), 292);
  Walk(kLeft, 14);
  Walk(kDown, 45);
  EXPECT_EQ(game_.Real(map, "y"), 337);
  Walk(kRight, 40);
  EXPECT_EQ(game_.Real(map, "x"), 812);
  // Down column 786 to row 382, through the door of column 815 to column 844 and down to marker 0:
  // within 9 pixels it is touched; Enter starts its level.
  Walk(kLeft, 26);
  Walk(kDown, 45);
  Walk(kRight, 58);
  Walk(kDown, 16);
  EXPECT_LT(std::fabs(game_.Real(map, "x") - 844) + std::fabs(game_.Real(map, "y") - 398), 9);
  EXPECT_EQ(game_.Real(map, "collision"), 1);
  EXPECT_EQ(game_.Real(map, "current_marker_pos"), 0);
  game_.Run(1, KeysHeld({kEnter}));
  game_.Run(1, KeysHeld({kEnter}));  // a second press finds the choice made
  EXPECT_EQ(game_.Real(map, "controls"), 0);
  EXPECT_EQ(game_.Count("obj_radial_blur_completion"), 1);
  game_.Run(180);
  EXPECT_EQ(game_.Room(), 54);
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 3);
  EXPECT_EQ(game_.GlobalReal("current_level"), 0);
  EXPECT_EQ(game_.GlobalReal("last_chapter"), 3);
}

// The centre cell's walls stop the body until seven levels are done; then its door lets the body
// in to marker 9, which starts the rooster level.
TEST_F(ChapterThreeMap, TheCentreOpensAfterSevenLevelsAndItsMarkerStartsTheRoosterLevel) {
  for (double done : {2, 7}) {
    SCOPED_TRACE(done);
    CInstance* map = Open(1, done);
    EXPECT_EQ(game_.Count("obj_softgame_chapter3_gridcollision_rooster"), done == 7 ? 1 : 0);
    Walk(kRight, 41);
    Walk(kDown, 160);
    Walk(kRight, 174);
    Walk(kDown, 58);
    // The markers' images: the closed grid's first two, the open grid's last two (kept in sub_img).
    EXPECT_EQ(game_.Real(map, "sub_img"), done == 7 ? 2 : 0);
    EXPECT_EQ(game_.Real(map, "x"), 960);
    if (done < 7) {
      EXPECT_EQ(game_.Real(map, "y"), 466) << "the closed centre let the body in";
      continue;
    }
    EXPECT_EQ(game_.Real(map, "y"), 498);
    EXPECT_EQ(game_.Real(map, "current_marker_pos"), 9);
    game_.Run(1, KeysHeld({kEnter}));
    game_.Run(180);
    EXPECT_EQ(game_.Room(), 64);
    EXPECT_EQ(game_.GlobalReal("current_level"), 9);
    EXPECT_EQ(game_.GlobalReal("rooster100"), 0);
  }
}

TEST_F(ChapterThreeMap, TheDiamondUnlocksHardModeOnceAndTheEdgeLeadsToTheSecretRoom) {
  CInstance* map = Open(0);
  // The body starts outside the diamond: coming back to the map does not find it.
  game_.Run(60);
  EXPECT_EQ(game_.GlobalReal("unlock_hardgame"), 0);
  EXPECT_EQ(game_.Real(map, "hardgame_text"), 0);
  EXPECT_EQ(game_.Count("obj_radial_blur_moving"), 0);
  // Into the grid down column 786: the diamond's edge lies 264 pixels from the centre.
  Walk(kRight, 41);
  Walk(kDown, 126);
  EXPECT_EQ(game_.GlobalReal("unlock_hardgame"), 0);
  Walk(kDown, 4);
  EXPECT_EQ(game_.GlobalReal("unlock_hardgame"), 1);
  EXPECT_EQ(game_.Real(map, "hardgame_text"), 1);
  EXPECT_EQ(game_.Count("obj_flash_diamond"), 1);
  EXPECT_EQ(game_.Real(game_.First("obj_flash_diamond"), "i"), 4) << "the diamond's vertex loop ends at 4";
  Walk(kDown, 12);
  EXPECT_EQ(game_.Count("obj_radial_blur_moving"), 1);  // no second find
  // Up through the doors of column 786 and off the top edge: the cover rises for five seconds,
  // then the secret room.
  Walk(kUp, 432);
  ASSERT_LT(game_.Real(map, "y"), 0);
  // Five seconds at the room's speed, counted from the first step outside.
  const int32_t fiveSeconds = int32_t(game_.Real(map, "room_speed")) * 5;
  game_.Run(fiveSeconds - 20, KeysHeld({kUp}));
  ASSERT_EQ(game_.Room(), 53);
  EXPECT_GT(game_.Real(map, "secret_alpha"), 0.9);
  game_.Run(30, KeysHeld({kUp}));
  EXPECT_EQ(game_.Room(), 124);
}

}  // namespace
