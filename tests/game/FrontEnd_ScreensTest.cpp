// What a player reads on the front end's screens, played from the start of the program with the
// keyboard only: the key caps of the first tutorial's movement hint, the death screen and the
// level-complete screen over that tutorial, the title list gone from a chapter map reached through
// the pause menu's Level Select, and the unlock-everything prompt of the options screen. The texts
// come from the language file; one table gives every text the screens read, by its role.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "TitleFlow.h"
#include "ValueCalls.h"
#include "content/Game_Code.h"
#include "room/Room_Main.h"
#include "room/Room_RunState.h"

namespace {

using gametest::GameHarness;
using gametest::KeysHeld;

constexpr int32_t kFirstTutorial = 11, kFirstChapterTwoLevel = 39;

// The texts of the front end by the role the screens give them, in English: the variable of the
// language holder and its text.
struct Role {
  const char* variable;
  const char* text;
};
const Role kRoles[] = {
    {"title_text_0", "New Game"},
    {"title_text_1", "Options"},
    {"title_text_2", "Exit"},
    {"newgame_text_0", "Tutorial"},
    {"newgame_text_1", "Soft Mode"},
    {"newgame_text_2", "Hard Mode"},
    {"newgame_text_3", "Learn to paint the walls"},
    {"newgame_text_4", "Three chapters at your own pace"},
    {"newgame_text_5", "One life for every level"},
    // The chapter choice: the new-game-plus banner, the top caption (chapter 2 open, or not) and the
    // bottom caption, each led by its key pictures.
    {"softgame_chapter_text_0", "New Game Plus"},
    {"softgame_chapter_text_1", "[[VK_LEFT]] [[VK_RIGHT]] Choose a chapter"},
    {"softgame_chapter_text_2", "[[VK_ENTER]] Start the chapter"},
    {"softgame_chapter_text_3", "[[VK_ENTER]][[VK_ESC]][[VK_SPACE]] Play / Back / New Game Plus"},
    // Each map: the best-time caption, and its name in the chapter choice's centre.
    {"chapter1_text_0", "Best time"},
    {"chapter1_text_1", "Chapter 1"},
    {"chapter2_text_0", "Best time"},
    {"chapter2_text_1", "Chapter 2"},
    {"chapter3_text_0", "Best time"},
    {"chapter3_text_1", "Chapter 3"},
    {"chapter3_text_2", "Hard mode unlocked"},
    // The hard list: the plus list's header, the list's header led by the switch's key, the best time.
    {"hardgame_text_0", "Hard Mode Plus"},
    {"hardgame_text_1", "[[PS4_TRIANGLE]] Hard Mode Plus"},
    {"hardgame_text_2", "Best time"},
    {"options_text_0", "Resolution"},
    {"options_text_1", "Fullscreen"},
    {"options_text_2", "On"},
    {"options_text_3", "Off"},
    {"options_text_4", "Anti-aliasing"},
    {"options_text_5", "Left Deadzone"},
    {"options_text_6", "Right Deadzone"},
    {"options_text_7", "Difficulty"},
    {"options_text_8", "Timer"},
    {"options_text_9", "Unlock Everything"},
    {"options_text_10", "Vertical Sync"},
    {"options_text_11", "Language"},
    {"options_text_12", "English"},
    {"options_text_13", "Back"},
    {"options_text_14", "Music Volume"},
    {"options_text_15", "Effects Volume"},
    // The tutorial prompts in the languages that draw them as text.
    {"tutorial_text_0", "Paint every wall"},
    {"tutorial_text_1", "Merge the two bodies"},
    {"tutorial_text_2", "Avoid the bullets"},
    {"tutorial_text_3", "Pop the layers"},
    {"tutorial_text_4", "Hold [[PS4_R2]] to move slower"},
    {"tutorial_text_5", "Detach the bodies"},
    // The unlock-everything prompt (question, its second line, the answers No and Yes), the first
    // notice's title and body, and the skip prompt of the secret chapter's scenes.
    {"notification_text_0", "Unlock everything?"},
    {"notification_text_1", "No"},
    {"notification_text_2", "Yes"},
    {"notification_text_3", "Chapter 1 Plus unlocked"},
    {"notification_text_4", "Hard mode unlocked"},
    {"notification_text_5", "Every level of every chapter will be marked complete."},
    {"notification_text_6", "[[XBOX360_X]] Skip"},
    {"notification_text_7", "Switch it on with Space on the chapter screen"},
    {"chapter_title_text_0", "Chapter 1"},
    {"chapter_title_text_1", "Chapter 2"},
    {"chapter_title_text_2", "Chapter 3"},
    {"chapter_title_text_3", "Soft Game Plus"},
    {"chapter_title_text_6", "The Brain"},
    {"pause_text_0", "Resume"},
    {"pause_text_1", "Restart"},
    {"pause_text_2", "Level Select"},
    {"pause_text_3", "Exit to Menu"},
};

// Texts whose leading part the screens leave out when they centre the rest: the part is key
// pictures (and blanks), so the words that follow stand centred.
struct Leading {
  const char* variable;
  int32_t length;
};
const Leading kLeading[] = {{"softgame_chapter_text_1", 24},
                            {"softgame_chapter_text_2", 12},
                            {"softgame_chapter_text_3", 34},
                            {"hardgame_text_1", 16}};

class FrontEndScreens : public gametest::TitleFlow {
 protected:
  CInstance* Languages() { return game_.First("obj_languages"); }
  pvl::Value Builtin(const char* name, std::vector<pvl::Value> args) {
    return gametest::CallBuiltin(Languages(), name, std::move(args));
  }

  // The screen's pixel as red, green and blue.
  uint32_t Rgb(int32_t x, int32_t y) const { return game_.Pixel(x, y) >> 8; }
  // Whether the pixel stands out from the backdrop: its channels differ from those of the window's
  // right edge in its middle row by more than `threshold` in all.
  bool Stands(int32_t x, int32_t y, int32_t threshold) const {
    const uint32_t c = Rgb(x, y), back = Rgb(GameHarness::kScreenWidth - 2, GameHarness::kScreenHeight / 2);
    int32_t difference = 0;
    for (int32_t shift : {0, 8, 16})
      difference += std::abs(int32_t((c >> shift) & 0xFF) - int32_t((back >> shift) & 0xFF));
    return difference > threshold;
  }
  bool Bright(int32_t x, int32_t y) const { return Stands(x, y, 96); }
  // The columns of the window with a bright pixel in rows y0..y1: how far apart the first and the
  // last stand.
  int32_t BrightSpan(int32_t y0, int32_t y1) const {
    int32_t first = -1, last = -1;
    for (int32_t y = std::max(0, y0); y <= std::min(y1, GameHarness::kScreenHeight - 1); ++y)
      for (int32_t x = 0; x < GameHarness::kScreenWidth; ++x)
        if (Bright(x, y)) {
          if (first < 0 || x < first) first = x;
          last = std::max(last, x);
        }
    return first < 0 ? 0 : last - first + 1;
  }
  // The rows y0..y1 with a bright pixel between the columns x0 and x1.
  std::vector<int32_t> BrightRows(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const {
    std::vector<int32_t> rows;
    for (int32_t y = std::max(0, y0); y <= std::min(y1, GameHarness::kScreenHeight - 1); ++y)
      for (int32_t x = std::max(0, x0); x <= std::min(x1, GameHarness::kScreenWidth - 1); ++x)
        if (Bright(x, y)) {
          rows.push_back(y);
          break;
        }
    return rows;
  }
};

// The first tutorial, as a new player meets it: the movement hint shows the keys W, A, S and D as
// four key caps, each with its letter in it; the death screen says what happened and that Enter
// tries again, in two lines across the middle of the window; the completed level shows its headline
// in the upper quarter and its prompt in the lower quarter.
TEST_F(FrontEndScreens, FirstTutorialShowsItsKeysTheDeathScreenAndTheCompleteScreen) {
  OpenMode(0);
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kFirstTutorial; }, 400)) << "in " << Room();
  ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 200));
  CInstance* prompt = game_.First("obj_tut_paints");
  ASSERT_NE(prompt, nullptr);
  game_.Run(300);  // the prompt has faded in
  const std::string hint = "[[VK_W]][[VK_A]][[VK_S]][[VK_D]]";
  ASSERT_EQ(game_.Text(prompt, "_text"), hint);

  // The caps as the hint lays them out: from x, centred on y, scaled to the height of a marker's
  // text in the hint's font; each cap is its letter inside a frame.
  game_.Call("draw_set_font", {game_.Real(Languages(), "font_36")});
  const double scale = Builtin("string_height", {"[[VK_W]]"}).Real() / 50 * 0.5;
  const double sprite = gametest::CallScript(code::pvl_Script_get_im_sprite, Languages(), {"[[VK_W]]"}).Real();
  const double capWidth = game_.Call("sprite_get_width", {sprite}) * scale,
               capHeight = game_.Call("sprite_get_height", {sprite}) * scale;
  const double left = game_.Real(prompt, "room_width") * 0.5 - 130 - game_.Real(prompt, "view_xview", 0);
  const double middle = game_.Real(prompt, "y") + 75 - game_.Real(prompt, "view_yview", 0);
  std::vector<std::vector<bool>> letters;
  for (int32_t k = 0; k < 4; ++k) {
    // Inside the frame, clear of it by a fifth of the cap.
    const int32_t x0 = int32_t(left + k * capWidth + capWidth * 0.2),
                  x1 = int32_t(left + (k + 1) * capWidth - capWidth * 0.2);
    const int32_t y0 = int32_t(middle - capHeight * 0.3), y1 = int32_t(middle + capHeight * 0.3);
    std::vector<bool> lit;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) lit.push_back(Bright(x, y));
    EXPECT_GE(std::count(lit.begin(), lit.end(), true), 10) << "cap " << k << " shows no letter";
    letters.push_back(lit);
  }
  for (int32_t a = 0; a < 4; ++a)
    for (int32_t b = a + 1; b < 4; ++b) EXPECT_NE(letters[a], letters[b]) << "caps " << a << " and " << b;

  // The body dies: the death picture fades in over the level.
  CInstance* player = game_.First("obj_player");
  game_.Set(player, "life", 0);
  game_.Set(player, "stun", 1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_youDied") == 1; }, 10));
  ASSERT_TRUE(WaitFor([&] { return game_.Real(game_.First("obj_youDied"), "alpha") >= 1; }, 200));
  game_.Run(1);
  const int32_t width = GameHarness::kScreenWidth, height = GameHarness::kScreenHeight;
  EXPECT_GT(BrightSpan(height / 2 - 100, height / 2 + 100), width / 3) << "the death screen's text";
  const std::vector<int32_t> rows = BrightRows(width / 4, width * 3 / 4, height / 2 - 120, height / 2 + 120);
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](int32_t y) { return y < height / 2 - 10; })) << "no first line";
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](int32_t y) { return y > height / 2 + 10; }))
      << "no second line";

  // Enter tries again; up to the row of walls, the level is complete.
  game_.Run(1, KeysHeld({kEnter}));
  ASSERT_TRUE(
      WaitFor([&] { return game_.Count("obj_youDied") == 0 && game_.GlobalText("gameState") == "active"; }, 300));
  PaintTheFirstTutorial();
  if (HasFatalFailure()) return;
  CInstance* complete = game_.First("obj_pressA");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(complete, "continue_alpha") >= 1; }, 600));
  game_.Run(1);
  EXPECT_GT(BrightSpan(height / 4 - 40, height / 4 + 40), width / 4) << "the headline";
  EXPECT_GT(BrightSpan(height * 3 / 4 - 30, height * 3 / 4 + 30), width / 4) << "the prompt";
}

// Pause, Level Select from a chapter-2 level: the title room walks its menus back to the chapter-2
// map, and the title's list (New Game, Options, Exit) is gone from the screen within half a second.
// The blur that the tutorial's confirm starts, every mode unlocked (the menu then leaves the drawing
// alpha at 1): drawn opaque over the whole window, it has the frames under it leave out the
// application surface's draw, and those frames still show the title through it (the logo's dot where
// it stands) until the next room, whose frames reach the window.
TEST_F(FrontEndScreens, TheConfirmsBlurCoversTheWindowAndShowsTheTitleToTheNextRoom) {
  Progress(0, 0);
  OpenMode(0);
  game_.Run(2);
  ASSERT_EQ(game_.Count("obj_radial_blur_completion"), 1);
  EXPECT_EQ(game_.Real(game_.First("obj_radial_blur_completion"), "covers_window"), 1);
  for (int32_t f = 0; f < 20; ++f) {
    game_.Run(1);
    ASSERT_TRUE(Bright(GameHarness::kScreenWidth / 2, 199)) << "frame " << f << " of the blur";
  }
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kFirstTutorial; }, 200)) << "in " << Room();
  EXPECT_TRUE(RunState_DrawAppSurface) << "the tutorial never reaches the window";
}

TEST_F(FrontEndScreens, LevelSelectFromAPausedLevelShowsTheMapWithoutTheTitleList) {
  game_.Run(2);
  Progress(2, 0);
  OpenMode(1);
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
  game_.Run(20);
  game_.Run(1, KeysHeld({kEnter}));
  game_.Run(23);
  game_.Run(1, KeysHeld({kEnter}));
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kFirstChapterTwoLevel; }, 200)) << "in " << Room();
  game_.Run(30);
  PauseToLevelSelect();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softgame_chapter2_select") == 1; }, 30));
  game_.Run(240);  // the fade from black into the title room is over
  CInstance* title = game_.First("obj_title");
  EXPECT_EQ(game_.Text(title, "currentScreen"), "nothing");
  // The list is drawn at its alpha + 1.25: nothing of it shows.
  EXPECT_LT(game_.Real(title, "alpha") + 1.25, 1e-9);
  // Its three lines stand in the painted or unpainted wall colour under the room's middle; the
  // rows looked at start below the lowest corner of the map's triangle, which is drawn in the wall
  // colour too.
  const uint32_t wall = uint32_t(game_.GlobalReal("wallColor")),
                 painted = uint32_t(game_.GlobalReal("wallPaintedColor"));
  auto bgr = [](uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16); };
  int32_t listPixels = 0;
  for (int32_t y = 360 + 150; y < 360 + 360 && y < GameHarness::kScreenHeight; ++y)
    for (int32_t x = 440; x < 840; ++x) {
      const uint32_t c = Rgb(x, y);
      if (c == bgr(wall) || c == bgr(painted)) ++listPixels;
    }
  EXPECT_EQ(listPixels, 0);
}

// The options screen's last-but-one item opens the unlock-everything prompt: it asks its question
// (two lines) over the answers No on the left and Yes on the right; Yes unlocks every chapter.
TEST_F(FrontEndScreens, UnlockEverythingAsksItsQuestionAndYesUnlocks) {
  CInstance* title = TitleChoose("options");
  CInstance* options = game_.First("obj_options_select");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(options, "active") == 1 && game_.Real(options, "controls") == 1; }, 120));
  auto current = [&] { return game_.Text(options, "pos", int32_t(game_.Real(options, "current_pos"))); };
  for (int32_t i = 0; i < 14 && current() != "unlock"; ++i) Press(kDown);
  ASSERT_EQ(current(), "unlock");
  Press(kEnter, 0);
  ASSERT_EQ(game_.Count("obj_unlock_everything"), 1);
  CInstance* prompt = game_.First("obj_unlock_everything");
  ASSERT_TRUE(WaitFor([&] { return game_.Text(prompt, "state") == "active"; }, 120));
  game_.Run(30);
  // What the prompt draws: its question, the line under it and the two answers.
  CInstance* texts = Languages();
  EXPECT_EQ(game_.Text(prompt, "text", 0), "Unlock everything?");
  EXPECT_EQ(game_.Text(texts, "notification_text_5"), "Every level of every chapter will be marked complete.");
  EXPECT_EQ(game_.Text(texts, "notification_text_1"), "No");
  EXPECT_EQ(game_.Text(texts, "notification_text_2"), "Yes");
  // The question stands above the middle of the screen, the answers below it, left and right.
  const int32_t width = GameHarness::kScreenWidth, height = GameHarness::kScreenHeight;
  const double hAdjust = game_.Real(prompt, "height") / 1080;
  const int32_t question = int32_t(height / 2 - 86 * hAdjust), answers = int32_t(height / 2 + 97 * hAdjust);
  auto litIn = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    int32_t n = 0;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) n += Rgb(x, y) != 0;
    return n;
  };
  EXPECT_GT(litIn(width / 2 - 60, width / 2 + 60, question - 8, question + 8), 0) << "no question";
  EXPECT_GT(litIn(width / 2 - 120, width / 2 - 1, answers - 10, answers + 10), 0) << "no left answer";
  EXPECT_GT(litIn(width / 2 + 1, width / 2 + 160, answers - 10, answers + 10), 0) << "no right answer";

  // Right to Yes, Enter: everything is unlocked and the prompt closes.
  Press(kRight);
  EXPECT_EQ(game_.Real(prompt, "current_pos"), 1);
  Press(kEnter);
  EXPECT_EQ(game_.GlobalReal("chapter3_unlocked"), 1);
  EXPECT_EQ(game_.GlobalReal("total_levels_complete"), 70);
  EXPECT_TRUE(WaitFor([&] { return game_.Count("obj_unlock_everything") == 0; }, 60));
  EXPECT_EQ(game_.Real(title, "controls"), 1);
  // The next start of the program in this process is a first start again.
  game_.Run(5);
  game_.ForgetTheSavedGame();
}

// Every text the screens read holds the text of its role, and in every language the key pictures
// that lead the centred captions are exactly the part the screens leave out; no text is missing.
TEST_F(FrontEndScreens, EveryScreenTextHoldsItsRoleInEveryLanguage) {
  ASSERT_TRUE(WaitFor([&] { return Languages() != nullptr; }, 10));
  CInstance* texts = Languages();
  for (const Role& role : kRoles) EXPECT_EQ(game_.Text(texts, role.variable), role.text) << role.variable;

  const std::string english = game_.GlobalText("language");
  for (const char* language :
       {"english", "spanish", "italian", "french", "german", "dutch", "brazport", "polish", "russian"}) {
    game_.SetGlobal("language", language);
    gametest::CallScript(code::pvl_Script_language_refresh, texts, {});
    for (const Role& role : kRoles)
      EXPECT_NE(game_.Text(texts, role.variable), "ERROR") << language << " " << role.variable;
    for (const Leading& lead : kLeading) {
      const std::string text = game_.Text(texts, lead.variable);
      ASSERT_GT(text.size(), size_t(lead.length)) << language << " " << lead.variable;
      // The leading part: whole markers and blanks only, and the words start right after it.
      std::string part = text.substr(0, size_t(lead.length));
      for (size_t open; (open = part.find("[[")) != std::string::npos;) {
        const size_t close = part.find("]]", open);
        ASSERT_NE(close, std::string::npos) << language << " " << lead.variable << ": a marker is cut";
        const std::string marker = part.substr(open, close + 2 - open);
        EXPECT_EQ(gametest::CallScript(code::pvl_Script_is_im_string, texts, {marker.c_str()}).Real(), 1)
            << language << " " << marker;
        part.erase(open, close + 2 - open);
      }
      EXPECT_EQ(part.find_first_not_of(' '), std::string::npos) << language << " " << lead.variable;
    }
  }
  game_.SetGlobal("language", english);
  gametest::CallScript(code::pvl_Script_language_refresh, texts, {});
}

// The new-game menu of a game without progress: soft and hard mode are locked, each shown with the lock sign to the
// left of its title, a padlock whose body is solid.
TEST_F(FrontEndScreens, LockedModesShowTheLockSign) {
  game_.Run(2);  // the save file is read: a game played earlier in this process may have unlocked them
  game_.SetGlobal("chapter1_unlocked", 0);
  game_.SetGlobal("chapter3_unlocked", 0);
  TitleChoose("new game");
  CInstance* menu = game_.First("obj_newgame_select");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(menu, "active") == 1 && game_.Real(menu, "controls") == 1; }, 120));
  game_.Run(120);  // the menu has faded in
  ASSERT_EQ(game_.Real(menu, "max_pos"), 1);
  // Left of the soft mode's title, level with it: the lock's pixels stand out from the backdrop.
  int32_t lock = 0;
  for (int32_t y = 440; y < 540; ++y)
    for (int32_t x = 400; x < 530; ++x) lock += Stands(x, y, 48);
  EXPECT_GT(lock, 500);
}

}  // namespace
