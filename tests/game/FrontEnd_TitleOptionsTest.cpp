// The title menu and the options screen played in the real title room with scripted keys and
// gamepad: the list's navigation, the opening of the two screens and the way back, the fades, the
// options' cursor and repeat rules, each option applied to its global and the save on leaving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "buffer/Buffer_SaveArea.h"

namespace {

using gametest::GameHarness;
using gametest::Input;

constexpr int32_t kEnter = 13, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int32_t kFace1 = 32769, kFace2 = 32770, kPadUp = 32781, kPadDown = 32782, kPadRight = 32784;
constexpr int32_t kSpeed = 60;  // the room speed the global controller sets; the title takes one step a frame

using gametest::Stick;
Input Key(int32_t key) { return gametest::KeysHeld({key}); }
Input Pad(int32_t button) { return gametest::PadHeld({button}); }

class TitleRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    // A later visit (the game's first start has run): the list opens one step after the room starts.
    ASSERT_TRUE(game_.Start("room_intro"));
    game_.SetGlobal("first_launch", 1);
    StartTitle();
    title_ = game_.First("obj_title");
    options_ = game_.First("obj_options_select");
    newgame_ = game_.First("obj_newgame_select");
    ASSERT_TRUE(title_ && options_ && newgame_);
    game_.Run(1);
    ASSERT_EQ(game_.Text(title_, "currentScreen"), "title");
  }
  void TearDown() override { ExpectNoErrors(); }

  // The title room afresh, the game's controllers and language holder living on from its start.
  void StartTitle() { ASSERT_TRUE(game_.Start("room_intro")); }

  // One frame with the input, then the input released; `rest` frames more let the repeat counters
  // pass their thresholds.
  void Press(const Input& in, int32_t rest = 30) {
    game_.Run(1, in);
    game_.Run(rest);
  }
  // The options screen opened from the title list, the cursor on the item of that index.
  void OpenOptions(int32_t item) {
    game_.Run(30);
    Press(Key(kDown));
    Press(Key(kEnter), kSpeed);
    ASSERT_EQ(game_.Real(options_, "active"), 1);
    for (int32_t k = 0; k < item; ++k) Press(Pad(kPadDown), 1);
    game_.Run(30);
  }
  std::string Item() { return ItemAt(int32_t(game_.Real(options_, "current_pos"))); }
  std::string ItemAt(int32_t k) {
    // The desktop list, in its order.
    static const char* const items[] = {"res",     "fullscreen", "aa",    "left_dz",  "right_dz", "music",
                                        "effects", "difficulty", "timer", "language", "unlock",   "credits"};
    return k >= 0 && k < 12 ? items[k] : "?";
  }
  void ExpectNoErrors() {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }

  GameHarness& game_ = GameHarness::Get();
  CInstance* title_ = nullptr;
  CInstance* options_ = nullptr;
  CInstance* newgame_ = nullptr;
};

TEST_F(TitleRoom, TheListMovesWrapsAndLightsOneItemByKeysAndPad) {
  struct Case {
    Input input;
    const char* item;
    int32_t posNum;
  };
  const Case cases[] = {
      {Key(kDown), "options", 1},      {Key(kDown), "quit", 2},      {Key(kDown), "new game", 0},
      {Key(kUp), "quit", 2},           {Pad(kPadUp), "options", 1},  {Pad(kPadDown), "quit", 2},
      {Stick(0, 0.8f), "new game", 0}, {Stick(0, -0.8f), "quit", 2}, {Stick(0, 0.5f), "quit", 2},
  };
  game_.Run(30);
  for (const Case& c : cases) {
    Press(c.input);
    EXPECT_EQ(game_.Text(title_, "currentPosition"), c.item);
    EXPECT_EQ(game_.Real(title_, "posNum"), c.posNum);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(game_.Real(title_, "selection", k), k == c.posNum ? 1 : 0) << c.item;
  }
  // A press within the repeat threshold of the last move is lost; a held stick moves again once the
  // threshold of a fifth of a second (12 steps, the room being made at 60) has passed: every 13 steps.
  Press(Key(kDown), 3);
  Press(Key(kDown), 0);
  EXPECT_EQ(game_.Text(title_, "currentPosition"), "new game");
  game_.Run(30);
  game_.Run(1, Stick(0, 1));
  EXPECT_EQ(game_.Text(title_, "currentPosition"), "options");
  game_.Run(kSpeed / 5, Stick(0, 1));
  EXPECT_EQ(game_.Text(title_, "currentPosition"), "options");
  game_.Run(1, Stick(0, 1));
  EXPECT_EQ(game_.Text(title_, "currentPosition"), "quit");
}

TEST_F(TitleRoom, ConfirmOpensAScreenHalfASecondLaterAndBackReturnsToTheList) {
  game_.Run(30);
  game_.Set(newgame_, "active", 0);
  Press(Pad(kFace1), 0);
  EXPECT_EQ(game_.Text(title_, "currentScreen"), "new game");
  EXPECT_EQ(game_.Real(title_, "screenPos"), 1);
  EXPECT_EQ(game_.Real(title_, "wait"), 1);
  // Back is ignored until the half second is over; the list fades out in a quarter of a second.
  Press(Key(kEscape), 0);
  EXPECT_EQ(game_.Text(title_, "currentScreen"), "new game");
  game_.Run(kSpeed / 2 - 2);
  EXPECT_EQ(game_.Real(newgame_, "active"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(newgame_, "active"), 1);
  EXPECT_EQ(game_.Real(title_, "wait"), 0);
  EXPECT_NEAR(game_.Real(title_, "alpha"), -1.25, 1e-9);
  // The menu's first shown step calls the notices; with none due they leave it at full alpha.
  EXPECT_EQ(game_.Count("obj_notification_controller"), 1);
  EXPECT_NEAR(game_.Real(newgame_, "alpha"), 1, 1e-9);
  Press(Pad(kFace2), 0);
  EXPECT_EQ(game_.Text(title_, "currentScreen"), "title");
  EXPECT_EQ(game_.Real(title_, "screenPos"), 0);
  EXPECT_EQ(game_.Real(newgame_, "active"), 0);
  EXPECT_EQ(game_.Text(title_, "currentPosition"), "new game");
  EXPECT_EQ(game_.Real(title_, "count"), 0);
  game_.Run(30);
  EXPECT_NEAR(game_.Real(title_, "alpha"), 0, 1e-9);

  // While the level is complete the confirm does nothing; quit is the one item that still acts.
  game_.SetGlobal("gameState", "complete");
  Press(Key(kEnter), 0);
  EXPECT_EQ(game_.Text(title_, "currentScreen"), "title");
  game_.SetGlobal("gameState", "pause");
  // While the controls are taken the list does not move.
  game_.Set(title_, "controls", 0);
  Press(Key(kDown));
  EXPECT_EQ(game_.Text(title_, "currentPosition"), "new game");
}

TEST_F(TitleRoom, TheFirstTitleOpensAfterTwentyStepsWithTheSpriteClimbing) {
  game_.SetGlobal("first_launch", 0);
  StartTitle();
  title_ = game_.First("obj_title");
  EXPECT_EQ(game_.Real(title_, "anim_pos"), 5);
  game_.Run(19);
  EXPECT_EQ(game_.Text(title_, "currentScreen"), "nothing");
  EXPECT_EQ(game_.Real(title_, "anim_pos"), 9);
  game_.Run(1);
  EXPECT_EQ(game_.Text(title_, "currentScreen"), "title");
  EXPECT_EQ(game_.GlobalReal("first_launch"), 1);
  game_.Run(20);
  EXPECT_EQ(game_.Real(title_, "anim_pos"), 0);
}

TEST_F(TitleRoom, TheOptionsCursorMovesWrapsAndRepeats) {
  OpenOptions(0);
  EXPECT_EQ(game_.Real(options_, "max_pos"), 12);
  struct Case {
    Input input;
    int32_t rest;
    const char* item;
  };
  const Case cases[] = {
      {Key(kUp), 30, "credits"},   {Key(kDown), 0, "res"},             // wraps both ways
      {Key(kDown), 0, "res"},      {Pad(kPadDown), 30, "fullscreen"},  // the arrow key waits, the d-pad not
      {Stick(0, -0.9f), 0, "res"}, {Stick(0, -0.9f), 30, "res"},       // the stick waits too
  };
  for (const Case& c : cases) {
    Press(c.input, c.rest);
    EXPECT_EQ(Item(), c.item);
  }
  // The stick and the d-pad in the same step move two places.
  Input both = Stick(0, 0.9f);
  both.padButtons = {kPadDown};
  Press(both);
  EXPECT_EQ(Item(), "aa");
}

TEST_F(TitleRoom, EachOptionChangesItsGlobalByItsDiscipline) {
  game_.SetGlobal("difficulty", 3);
  game_.SetGlobal("music_volume", 0.05);
  game_.SetGlobal("effects_volume", 0.95);
  game_.SetGlobal("left_stick_deadzone", 0);
  game_.SetGlobal("anti_aliasing", 8);
  game_.SetGlobal("game_window_width", 2560);
  game_.SetGlobal("time_mode", 1);
  game_.Call("window_set_fullscreen", {0});
  // The screen takes the globals again forty steps after it was made.
  StartTitle();
  title_ = game_.First("obj_title");
  options_ = game_.First("obj_options_select");
  game_.Run(41);
  EXPECT_EQ(game_.Real(options_, "res_w"), 10);
  EXPECT_EQ(game_.Real(options_, "aa"), 3);

  struct Case {
    int32_t item;  // index in the desktop list
    Input input;
    const char* global;
    double value;
  };
  const Case cases[] = {
      {7, Key(kRight), "difficulty", 1},
      {7, Key(kLeft), "difficulty", 3},
      {5, Key(kLeft), "music_volume", 0},
      {5, Key(kLeft), "music_volume", 0},
      {6, Pad(kPadRight), "effects_volume", 1},
      {3, Key(kLeft), "left_stick_deadzone", 0},
      {3, Stick(0.9f, 0), "left_stick_deadzone", 0.01},
      {2, Key(kRight), "anti_aliasing", 0},
      {2, Key(kEnter), "anti_aliasing", 2},
      {0, Key(kRight), "game_window_width", 320},
      {0, Key(kLeft), "game_window_width", 2560},
      {1, Key(kEnter), "fullscreen_mode", 1},
      {8, Key(kLeft), "time_mode", 0},
  };
  OpenOptions(0);
  int32_t at = 0;
  for (const Case& c : cases) {
    for (; at < c.item; ++at) Press(Pad(kPadDown), 1);
    for (; at > c.item; --at) Press(Pad(kPadUp), 1);
    game_.Run(30);
    ASSERT_EQ(Item(), ItemAt(c.item));
    Press(c.input);
    EXPECT_NEAR(game_.GlobalReal(c.global), c.value, 1e-9) << c.global;
  }
  EXPECT_EQ(game_.GlobalReal("game_window_height"), 1440);
  EXPECT_EQ(game_.GlobalReal("anti_aliasing"), 4);  // the timer turned off
  EXPECT_EQ(game_.Real(options_, "resolution_changed"), 1);
}

// Left and right pressed in one step: the resolution takes the step back, the anti-aliasing, the
// difficulty and the language the step forward.
TEST_F(TitleRoom, BackAndForwardInOneStepTakeEachItemsOwnDirection) {
  game_.SetGlobal("game_window_width", 1280);
  game_.SetGlobal("anti_aliasing", 2);
  game_.SetGlobal("difficulty", 2);
  game_.SetGlobal("language", "english");
  StartTitle();
  title_ = game_.First("obj_title");
  options_ = game_.First("obj_options_select");
  game_.Run(41);
  ASSERT_EQ(game_.Real(options_, "res_w"), 4);
  struct Case {
    int32_t item;  // index in the desktop list
    const char* global;
    double value;
    const char* text;  // the global's text, for the language
  };
  const Case cases[] = {{0, "game_window_width", 960, nullptr},
                        {2, "anti_aliasing", 4, nullptr},
                        {7, "difficulty", 3, nullptr},
                        {9, "language", 0, "spanish"}};
  OpenOptions(0);
  int32_t at = 0;
  for (const Case& c : cases) {
    for (; at < c.item; ++at) Press(Pad(kPadDown), 1);
    game_.Run(30);
    ASSERT_EQ(Item(), ItemAt(c.item));
    Press(gametest::KeysHeld({kLeft, kRight}));
    if (c.text)
      EXPECT_EQ(game_.GlobalText(c.global), c.text);
    else
      EXPECT_EQ(game_.GlobalReal(c.global), c.value) << c.global;
  }
  Press(Key(kLeft));
  EXPECT_EQ(game_.GlobalText("language"), "english");
}

// The repeat interval is a sixth of the room speed, taken when the screen takes the globals again
// (forty steps after it is made, in the global controller's 60): a repeating item changes on the
// first step after it, every eleventh step.
TEST_F(TitleRoom, AHeldStickChangesASingleStepItemOnceAndARepeatingItemEverySixthOfASecond) {
  constexpr int32_t kRepeat = kSpeed / 6 + 1;
  game_.SetGlobal("difficulty", 1);
  game_.SetGlobal("music_volume", 0);
  OpenOptions(7);
  game_.Run(60, Stick(0.9f, 0));
  EXPECT_EQ(game_.GlobalReal("difficulty"), 2);
  game_.Run(30);
  Press(Pad(kPadUp), 1);
  Press(Pad(kPadUp), 30);
  ASSERT_EQ(Item(), "music");
  game_.Run(1, Stick(0.9f, 0));
  EXPECT_NEAR(game_.GlobalReal("music_volume"), 0.05, 1e-9);
  game_.Run(kRepeat - 1, Stick(0.9f, 0));
  EXPECT_NEAR(game_.GlobalReal("music_volume"), 0.05, 1e-9);
  game_.Run(1, Stick(0.9f, 0));
  EXPECT_NEAR(game_.GlobalReal("music_volume"), 0.10, 1e-9);
  game_.Run(kRepeat * 30, Stick(0.9f, 0));
  EXPECT_EQ(game_.GlobalReal("music_volume"), 1);
}

TEST_F(TitleRoom, ALanguageChangeRefreshesTheTexts) {
  game_.SetGlobal("language", "russian");
  StartTitle();
  options_ = game_.First("obj_options_select");
  CInstance* texts = game_.First("obj_languages");
  ASSERT_NE(texts, nullptr);
  game_.Run(41);
  EXPECT_EQ(game_.Real(options_, "current_language"), 8);
  const std::string russian = game_.Text(texts, "title_text_0");
  OpenOptions(9);
  Press(Key(kRight));
  EXPECT_EQ(game_.GlobalText("language"), "english");
  EXPECT_EQ(game_.Text(texts, "title_text_0"), "New Game");
  EXPECT_NE(russian, "New Game");
  Press(Key(kLeft));
  EXPECT_EQ(game_.GlobalText("language"), "russian");
  // Back to English as a player goes back, the texts with it.
  Press(Key(kRight));
  EXPECT_EQ(game_.Text(texts, "title_text_0"), "New Game");
}

// The screens the title room draws stand inside its view: the options rows go down to 460 pixels
// and the new-game menu's last line to 448 - 30 pixels below the middle of the room, where the menus
// stand.
// The unlock prompt: it grows for half a second, takes the answer, and a quarter of a second after
// it the menus have their input back. The right-hand answer completes every level of every chapter
// and unlocks the chapters; the left-hand one and a cancel change nothing.
TEST_F(TitleRoom, TheUnlockPromptUnlocksEveryRowOnlyOnTheRightAnswer) {
  struct Case {
    const char* name;
    std::vector<Input> keys;  // pressed in turn once the prompt is active
    bool unlocks;
  };
  const Case cases[] = {
      {"right answer", {Key(kRight), Key(kEnter)}, true},
      {"right answer by the pad", {Pad(kPadRight), Pad(kFace1)}, true},
      {"left answer", {Key(kEnter)}, false},
      {"right then left", {Key(kRight), Key(kLeft), Key(kEnter)}, false},
      {"cancel on the right answer", {Key(kRight), Key(kEscape)}, false},
      {"cancel by the pad", {Pad(kPadRight), Pad(kFace2)}, false},
  };
  const int32_t rows[] = {15, 11, 10, 25, 25};
  for (const Case& k : cases) {
    StartTitle();
    game_.SetGlobal("first_launch", 1);
    title_ = game_.First("obj_title");
    options_ = game_.First("obj_options_select");
    game_.Run(2);
    for (const char* flag : {"chapter1_unlocked", "chapter2_unlocked", "chapter3_unlocked", "no_trophy",
                             "unlock_1_notice", "softgame_chapter1_levels_complete", "chap5_levels_complete"})
      game_.SetGlobal(flag, 0);
    for (int32_t r = 1; r <= 5; ++r)
      for (int32_t i = 0; i < rows[r - 1]; ++i) game_.SetGlobalElement("chap_room", r * 32000 + i, 0);
    OpenOptions(10);
    ASSERT_EQ(Item(), "unlock") << k.name;
    game_.Run(1, Key(kEnter));
    ASSERT_EQ(game_.Count("obj_unlock_everything"), 1) << k.name;
    EXPECT_EQ(game_.Real(options_, "controls"), 0) << k.name;
    EXPECT_EQ(game_.Real(title_, "controls"), 0) << k.name;
    // Confirming while it grows does nothing.
    Press(Key(kEnter), 1);
    EXPECT_EQ(game_.Text(game_.First("obj_unlock_everything"), "state"), "growing") << k.name;
    game_.Run(kSpeed / 2);
    ASSERT_EQ(game_.Text(game_.First("obj_unlock_everything"), "state"), "active") << k.name;
    for (const Input& in : k.keys) Press(in, 1);
    game_.Run(kSpeed / 4 + 2);
    EXPECT_EQ(game_.Count("obj_unlock_everything"), 0) << k.name;
    EXPECT_EQ(game_.Real(options_, "controls"), 1) << k.name;
    EXPECT_EQ(game_.Real(title_, "controls"), 1) << k.name;
    EXPECT_EQ(game_.Real(options_, "alpha"), 1) << k.name;
    const double v = k.unlocks ? 1 : 0;
    for (const char* flag :
         {"chapter1_unlocked", "chapter2_unlocked", "chapter3_unlocked", "no_trophy", "unlock_1_notice"})
      EXPECT_EQ(game_.GlobalReal(flag), v) << k.name << ": " << flag;
    EXPECT_EQ(game_.GlobalReal("softgame_chapter1_levels_complete"), k.unlocks ? 15 : 0) << k.name;
    EXPECT_EQ(game_.GlobalReal("chap5_levels_complete"), k.unlocks ? 25 : 0) << k.name;
    int32_t wrong = 0;
    for (int32_t r = 1; r <= 5; ++r)
      for (int32_t i = 0; i < rows[r - 1]; ++i) wrong += game_.GlobalElement("chap_room", r * 32000 + i) != v;
    EXPECT_EQ(wrong, 0) << k.name << ": cells of the completion table not " << v;
    Press(Key(kDown));
    EXPECT_EQ(Item(), "credits") << k.name << ": the options screen takes input again";
  }
}

TEST_F(TitleRoom, TheOptionsRowsAndTheNewGameItemsLieInsideTheView) {
  const double bottom = game_.Real(title_, "view_yview", 0) + game_.Real(title_, "view_hview", 0);
  EXPECT_EQ(game_.Real(title_, "view_wview", 0), game_.Real(title_, "room_width"));
  EXPECT_EQ(bottom, game_.Real(title_, "room_height"));
  constexpr double kLineHeight = 40;  // the tallest of the fonts the rows use
  EXPECT_LE(game_.Real(options_, "y") + 460 + kLineHeight, bottom);
  EXPECT_LE(game_.Real(newgame_, "y") + 448 - 30 + kLineHeight, bottom);
}

TEST_F(TitleRoom, LeavingTheOptionsSavesAndAppliesAWindowChange) {
  // The game started as a player starts it, on a save file of a windowed 1280 x 720 game (a smaller
  // window would shrink the headless screen for the tests that follow); its first room leads to the
  // title.
  const std::string path = LoadSave_SaveDirectory() + "asyncsavegroup/quorrinsave.sav";
  mkdir((LoadSave_SaveDirectory() + "asyncsavegroup").c_str(), 0755);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << "[options]\r\nwindow width=\"1280.000000\"\r\nfullscreen=\"0.000000\"\r\ndifficulty=\"1.000000\"\r\n"
      << std::string(1, '\0');
  ASSERT_TRUE(game_.Boot());
  for (int32_t i = 0; i < 1200 && game_.Room() != 1; ++i) game_.Run(1);
  ASSERT_EQ(game_.Room(), 1);
  title_ = game_.First("obj_title");
  options_ = game_.First("obj_options_select");
  CInstance* saver = game_.First("obj_load_save");
  game_.Run(60);  // the title list shows, the options screen took the loaded globals
  ASSERT_EQ(game_.Text(title_, "currentScreen"), "title");

  OpenOptions(0);
  Press(Key(kRight));  // 1376 x 774
  Press(Pad(kPadDown), 30);
  for (int32_t k = 0; k < 6; ++k) Press(Pad(kPadDown), 1);
  game_.Run(30);
  ASSERT_EQ(Item(), "difficulty");
  Press(Key(kRight));
  game_.Run(1, Key(kEscape));
  EXPECT_EQ(game_.Text(title_, "currentScreen"), "title");
  EXPECT_EQ(game_.Real(options_, "active"), 0);
  // The window is applied in windowed mode at the new size (the headless window keeps its own size;
  // the surface the game draws into follows).
  const double surface = game_.Real(title_, "application_surface");
  EXPECT_EQ(game_.Call("surface_get_width", {surface}), 1376);
  EXPECT_EQ(game_.Call("display_get_gui_width", {}), 1376);  // the GUI keeps in step with the window
  EXPECT_EQ(game_.Call("display_get_gui_height", {}), 774);
  EXPECT_EQ(game_.Call("window_get_fullscreen", {}), 0);
  game_.Run(2);
  EXPECT_EQ(game_.Real(options_, "resolution_changed"), 0);
  EXPECT_EQ(game_.Call("window_get_fullscreen", {}), 0);
  EXPECT_EQ(game_.Real(saver, "game_saving"), 0);

  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("difficulty=\"2.000000\""), std::string::npos) << text.str().substr(0, 400);
  EXPECT_NE(text.str().find("window width=\"1376.000000\""), std::string::npos);
  game_.Call("window_set_size", {1280, 720});
  game_.Call("window_set_fullscreen", {0});
  game_.Call("surface_resize", {surface, 1280, 720});
  game_.Call("display_set_gui_size", {1280, 720});
  std::remove(path.c_str());  // a later start of the game would load the window size from it
  // The program closed and started again, on the save the harness writes for a start without one:
  // the globals the options changed are the save's again.
  ASSERT_TRUE(game_.Boot());
}

}  // namespace

namespace {

// The game as it starts: the first room's controllers load the save and lead on to the title room,
// where the first title opens and takes the player to the new-game menu.
TEST(GameStart, TheFirstRoomLeadsToTheTitleAndItsList) {
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Boot());
  CInstance* globals = game.First("obj_globalvars");
  ASSERT_NE(globals, nullptr);
  EXPECT_EQ(game.Count("obj_load_save"), 1);
  EXPECT_EQ(game.Real(globals, "room_speed"), 60);
  // Six seconds after the save file was read, the title room.
  game.Run(6 * 60 - 1);
  EXPECT_EQ(game.Real(globals, "room"), 0);
  game.Run(2);
  ASSERT_EQ(game.Real(globals, "room"), 1);
  CInstance* title = game.First("obj_title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(game.Real(globals, "room_speed"), 60);
  EXPECT_EQ(game.Real(title, "count_timer"), 12);  // a fifth of a second at the room's own speed of 60
  game.Run(20);
  EXPECT_EQ(game.Text(title, "currentScreen"), "title");
  EXPECT_EQ(game.Count("obj_languages"), 1);
  game.Run(1, gametest::KeysHeld({kEnter}));
  game.Run(1);
  EXPECT_EQ(game.Text(title, "currentScreen"), "new game");
  EXPECT_TRUE(game.Errors().messages.empty()) << game.Errors().messages.front() << "\n"
                                              << game.Errors().reports.front();

  const double surface = game.Real(globals, "application_surface");
  game.Call("window_set_size", {1280, 720});
  game.Call("surface_resize", {surface, 1280, 720});
}

}  // namespace

namespace {

// The title's room keys: R starts the title room again, N goes to the next room of the room order.
// B would go to the room before it, the first room, which leads on only while the program starts:
// the title stays, and its list still answers.
TEST_F(TitleRoom, TheRoomKeysRestartAndGoOnButNeverBackToTheFirstRoom) {
  constexpr int32_t kKeyB = 66, kKeyN = 78, kKeyR = 82;
  game_.Run(30);
  Press(Key(kDown));
  ASSERT_EQ(game_.Text(title_, "currentPosition"), "options");
  Press(Key(kKeyB), 8 * kSpeed);
  ASSERT_EQ(game_.Room(), 1);
  CInstance* title = game_.First("obj_title");
  EXPECT_EQ(game_.Text(title, "currentPosition"), "options") << "the title room was not started again";
  Press(Key(kDown));
  EXPECT_EQ(game_.Text(title, "currentPosition"), "quit");

  Press(Key(kKeyR), 2);
  EXPECT_EQ(game_.Room(), 1);
  EXPECT_EQ(game_.Text(game_.First("obj_title"), "currentPosition"), "new game") << "R starts the title again";
  Press(Key(kKeyN), 2);
  EXPECT_EQ(game_.Room(), 2);
}

// The title's step count after the step in which it is a multiple of 60: the digits typed in the
// next fifty steps are not shortened on the way.
void AfterAForgettingStep(GameHarness& game, CInstance* title) {
  for (int32_t f = 0; f < 60 && std::fmod(game.Real(title, "count"), 60) != 1; ++f) game.Run(1);
}

// The hidden code, typed from its last digit to its first, freezes the title and leads to the
// secret chapter's first room five seconds later; typed in its own order it is not accepted, and
// typed after a stray digit it is accepted once the stray digit is forgotten.
TEST_F(TitleRoom, HiddenCodeOpensTheSecretChapter) {
  struct Case {
    const char* keys;
    bool accepted, atOnce;
  };
  const Case cases[] = {{"319", true, true}, {"913", false, false}, {"9319", true, false}, {"1", false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    StartTitle();
    game_.SetGlobal("new_age", 0);
    game_.Run(2);
    CInstance* title = game_.First("obj_title");
    AfterAForgettingStep(game_, title);
    for (const char* key = k.keys; *key; ++key) Press(Key(*key), 2);
    EXPECT_EQ(game_.Real(title, "spooky_secret"), k.atOnce ? 1 : 0);
    if (!k.atOnce) {
      // Up to the step after the next two forgetting steps.
      for (int32_t f = 0; f < 121 && !game_.Real(title, "spooky_secret"); ++f) game_.Run(1);
      if (k.accepted) EXPECT_EQ(std::fmod(game_.Real(title, "count"), 60), 1) << "one step after a forgetting step";
    }
    EXPECT_EQ(game_.Real(title, "spooky_secret"), k.accepted ? 1 : 0);
    EXPECT_EQ(game_.GlobalReal("new_age"), k.accepted ? 1 : 0);
    if (!k.accepted) continue;
    EXPECT_EQ(game_.Real(title, "controls"), 0);
    const int32_t left = int32_t(game_.Real(title, "alarm", 5));
    if (k.atOnce) EXPECT_EQ(left, 5 * kSpeed - 2) << "five seconds after the last digit";
    game_.Run(left - 1);
    EXPECT_EQ(game_.Room(), 1);
    game_.Run(1);
    EXPECT_EQ(game_.Room(), 120);
  }
}

// The typed digits lose their oldest one in every step in which the title's step count is a
// multiple of 60, and only then, down to a single digit.
TEST_F(TitleRoom, TheTypedDigitsLoseTheOldestEverySixtyStepsDownToOne) {
  AfterAForgettingStep(game_, title_);
  for (char key : {'1', '3', '3', '9'}) Press(Key(key), 2);
  EXPECT_EQ(game_.Text(title_, "keyboard_inputs"), "9331");
  const char* const after[] = {"933", "93", "9", "9"};
  for (const char* text : after) {
    const std::string before = game_.Text(title_, "keyboard_inputs");
    for (int32_t f = 0; f < 60 && std::fmod(game_.Real(title_, "count"), 60) != 59; ++f) {
      game_.Run(1);
      ASSERT_NE(std::fmod(game_.Real(title_, "count"), 60), 0) << "a forgetting step passed unseen";
      ASSERT_EQ(game_.Text(title_, "keyboard_inputs"), before) << "shortened between the forgetting steps";
    }
    game_.Run(1);
    ASSERT_EQ(std::fmod(game_.Real(title_, "count"), 60), 0);
    EXPECT_EQ(game_.Text(title_, "keyboard_inputs"), text) << "from " << before;
  }
}

}  // namespace
