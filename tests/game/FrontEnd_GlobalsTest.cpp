// The global controller, the save controller, the language holder and the colour palette played in
// the real game: the globals after start-up, the save file written and read back, damaged save files,
// the language switch, the palette blend and the blackout.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "PlatformCalls.h"
#include "base/RValue.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Function.h"
#include "content/Game_Code.h"
#include "object/Object_Class.h"
#include "object/Object_Base.h"
#include "object/Object_BuiltInVariables.h"
#include "object/Object_Instance.h"
#include "support/Support_Console.h"
#include "room/Room_Command.h"
#include "variable/Variable_Main.h"

namespace {

using gametest::g_platformCalls;
using gametest::GameHarness;
using gametest::PlatformCode;
using gametest::RecordGet;
using gametest::RecordSet;
using gametest::RecordTrophy;
using gametest::ReplacedBuiltin;
using gametest::ServiceUp;

constexpr int32_t kRow = ARRAY_ROW_STRIDE;

double Rgb(int r, int g, int b) { return r + g * 256.0 + b * 65536.0; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class FrontEnd : public ::testing::Test {
 protected:
  // The game as a player starts it the first time after choosing the window in the options: the save
  // holds only the window's width and fullscreen off (the harness's start writes it when there is none).
  void SetUp() override {
    Boot();
    if (std::remove(SavePath().c_str()) == 0) Boot();  // one an earlier test of this process left
  }
  // The program closed and started again on the save the harness writes for a start without one: the
  // save this test's game wrote, or the files it loaded, would give every later start of the process
  // this test's progress and options (its difficulty, its window).
  void TearDown() override {
    game_.Call("draw_set_blend_mode", {0});
    game_.SetBuiltIn("background_colour", 0);
    if (saveDir_.empty()) return;
    game_.ForgetTheSavedGame();  // with a save file the game could not read and kept beside it
    ASSERT_TRUE(game_.Boot());
  }

  // Starts the game afresh (the program closed and started again), on the same save area: the first
  // room's save controller and global controller, made by the room, the save file read in the first
  // frame.
  void Boot() {
    ASSERT_TRUE(game_.Boot());
    saveDir_ = LoadSave_SaveDirectory();
    mkdir((saveDir_ + "asyncsavegroup").c_str(), 0755);
    controller_ = game_.First("obj_load_save");
    globals_ = game_.First("obj_globalvars");
    ASSERT_TRUE(controller_ && globals_);
  }
  // A save file of these bytes, read by a fresh start of the game.
  void BootOn(const std::string& bytes) {
    WriteFile(SavePath(), bytes);
    Boot();
  }

  std::string SavePath() const { return saveDir_ + "asyncsavegroup/quorrinsave.sav"; }

  double GlobalCell(const char* name, int32_t row, int32_t column) {
    RValue out{};
    out.kind = KIND_UNDEFINED;
    RValue_GetArrayElement(&out, Run_GlobalObject->GetSlot(Variable_FindGlobalSlot(name)), row * kRow + column);
    const double d = RValue_ToReal(&out);
    RValue_Free(&out);
    return d;
  }
  void SetGlobalCell(const char* name, int32_t row, int32_t column, double value) {
    RValue v = RValue_MakeReal(value);
    Variable_SetGlobal(VARIABLE_USER_BASE + Variable_FindGlobalSlot(name), row * kRow + column, &v);
  }
  std::string Cell(CInstance* i, const char* name, int32_t row, int32_t column) {
    RValue out{};
    out.kind = KIND_UNDEFINED;
    RValue_GetArrayElement(&out, i->GetSlot(Variable_FindInstanceSlot(name)), row * kRow + column);
    std::string text = out.Kind() == KIND_STRING ? RValue_StringText(&out) : "<not a string>";
    RValue_Free(&out);
    return text;
  }

  // Runs a script of the game with an instance as self.
  void RunScript(RValue& (*f)(CInstance*, CInstance*, RValue&, int32_t, RValue**), CInstance* self) {
    RValue result{};
    result.kind = KIND_UNDEFINED;
    f(self, self, result, 0, nullptr);
    RValue_Free(&result);
  }

  void ExpectNoErrors() { EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().reports.front(); }

  GameHarness& game_ = GameHarness::Get();
  std::string saveDir_;
  CInstance* controller_ = nullptr;
  CInstance* globals_ = nullptr;
};

TEST_F(FrontEnd, StartUpGivesEveryGlobalItsFirstValue) {
  // After the first frame: the Create events, the room start and the load of no save file.
  const std::pair<const char*, double> reals[] = {
      {"first_launch", 0},
      {"dmg", -1},
      {"difficulty", 1},
      {"hard_mode", 0},
      {"coop_mode", 0},
      {"ghost_lock", 0},
      {"current_level", 0},
      {"g_room_type", 0},
      {"room_type_transition_timer", 30},  // half a second of the first room, made at 60
      {"max_color_palettes", 9},
      {"global_blend_mode", 1},
      {"outline_walls", 0},
      {"grow2", 1},
      {"next_room", game_.Call("room_next", {0})},
      {"x1_bound", 0},
      {"y1_bound", 0},
      {"x2_bound", 1920},  // the first room's size
      {"y2_bound", 1080},
      {"global_repeat_per_step", 2},
      {"numParticlePaint", 10},
      {"editor_maxlayers", 16},
      {"editor_room_width", 1280},
      {"delay_sound_max", 67},
      {"player1Color", Rgb(255, 234, 98)},
      {"bulletTrailColor", 16711680},
      {"seeker_color4", 8421376},
      {"button_layout", 2},
      {"fullscreen_mode", 0},         // the save's choice, read back
      {"right_stick_deadzone", 0.2},  // the load's default, not the start-up value 0.3
      {"music_current_track", 139},
      {"total_levels_complete", 70},
      {"chap2_max_levels", 11},
      {"chap5_max_levels", 25},
      {"last_chapter", -1},
  };
  for (auto& [name, value] : reals) EXPECT_EQ(game_.GlobalReal(name), value) << name;
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  EXPECT_EQ(game_.GlobalText("difficulty_mode"), "normal");
  EXPECT_EQ(game_.GlobalText("language"), "english");
  EXPECT_EQ(game_.GlobalReal("seeker_color2"), game_.GlobalReal("railColor"));
  EXPECT_EQ(game_.Real(globals_, "m_seeker_color3"), game_.GlobalReal("player1Color"));
  EXPECT_EQ(game_.Real(globals_, "c_bgColor"), Rgb(28, 1, 53));
  EXPECT_EQ(game_.Real(globals_, "draw_level_title"), 1);
  // The music table: track 3 is the starting track, track 29 the last.
  EXPECT_EQ(game_.GlobalReal("stop_sound"), 139);
  RValue track{};
  track.kind = KIND_UNDEFINED;
  RValue_GetArrayElement(&track, Run_GlobalObject->GetSlot(Variable_FindGlobalSlot("music_track")), 29);
  EXPECT_EQ(RValue_ToReal(&track), 166);
  RValue_Free(&track);

  // The tables: level names, row 5 repeating row 4, and the delay sounds.
  const std::tuple<int32_t, int32_t, const char*> names[] = {
      {1, 0, "Art"},      {1, 14, "Big / Two Snakes"}, {2, 10, "Triangle Prince"},
      {3, 10, "Rooster"}, {4, 22, "Dorvel's Hermits"}, {5, 22, "Dorvel's Hermits"},
      {5, 0, "Hard Game"}};
  for (auto& [row, column, name] : names) EXPECT_EQ(Cell(globals_, "level_description", row, column), name);
  const std::pair<int32_t, double> sounds[] = {{0, 0}, {7, 0}, {12, 151}, {21, 41}, {44, 32}, {66, 89}};
  for (auto& [k, sound] : sounds) EXPECT_EQ(GlobalCell("delay_sound", 0, k), sound) << k;

  // The chapter-1 map text is held whole; the language holder and the background circles exist.
  EXPECT_NE(game_.Text(globals_, "chap1_temp_ini").find("[max wall]"), std::string::npos);
  EXPECT_EQ(game_.Count("obj_languages"), 1);
  EXPECT_EQ(game_.Count("obj_bgCircles"), 100);
  EXPECT_EQ(game_.Text(game_.First("obj_languages"), "pause_text_3"), "Exit to Menu");
  // The button-marker table is built.
  EXPECT_EQ(game_.Call("ds_map_size", {game_.GlobalReal("im_map")}), 153);
  ExpectNoErrors();
}

TEST_F(FrontEnd, RoomStartSetsTheRoomUpAndAlarmNineLocalisesTheLevelNames) {
  CInstance* languages = game_.First("obj_languages");
  game_.Set(languages, "chapter1_level_0", 7);
  game_.Set(languages, "hardgame_level_24", 9);
  game_.Set(globals_, "blackout", 1);
  game_.SetGlobal("hard_mode", 0);
  ASSERT_TRUE(game_.Enter("room_menus_test"));
  globals_ = game_.First("obj_globalvars");  // a persistent instance moves into the new room
  EXPECT_EQ(game_.Real(globals_, "room_speed"), 60);
  EXPECT_EQ(game_.GlobalReal("view_width"), game_.Real(globals_, "view_wview", 0));
  // A tenth of the room's own speed of 120 steps, then the names follow the language holder.
  game_.Run(12);
  EXPECT_EQ(game_.Real(globals_, "blackout"), 0);
  EXPECT_EQ(game_.Real(globals_, "level_description", 1 * kRow + 0), 7);
  EXPECT_EQ(game_.Real(globals_, "level_description", 4 * kRow + 24), 9);
  EXPECT_EQ(game_.Real(globals_, "level_description", 5 * kRow + 24), 9);
  EXPECT_EQ(Cell(globals_, "level_description", 5, 3), Cell(globals_, "level_description", 4, 3));
  EXPECT_EQ(Cell(globals_, "level_description", 3, 8), "Cross Sadness");  // read from the next key
  EXPECT_EQ(Cell(globals_, "level_description", 3, 10), "Rooster");       // never localised
  EXPECT_EQ(Cell(globals_, "level_description", 3, 100), "Secret");
  ExpectNoErrors();
}

TEST_F(FrontEnd, TheMiddleSpiritPieceFadesOutAtEveryRoomStartButTheFinales) {
  constexpr double kPiece = 116;
  // The prince's room starts its level, whose bullet pool reads the smoothed frame time the intro
  // room's object keeps.
  game_.SetGlobal("dt_steady", 1.0 / 60);
  // The music is audio group 1, which the save controller loads in the background at start-up.
  for (int32_t i = 0; i < 600 && !game_.Call("audio_group_is_loaded", {1}); ++i) game_.Run(1);
  ASSERT_TRUE(game_.Call("audio_group_is_loaded", {1}));
  for (auto [room, gain] : {std::pair{"room_menus_test", 0.0}, {"room_triangleprince", 1.0}}) {
    if (!game_.Call("audio_is_playing", {kPiece})) game_.Call("audio_play_sound", {kPiece, 25, 0});
    game_.Call("audio_sound_gain", {kPiece, 1, 0});
    ASSERT_TRUE(game_.Enter(room));
    for (int32_t i = 0; i < 240 && game_.Call("audio_sound_get_gain", {kPiece}) > 0; ++i) game_.Run(1);
    EXPECT_EQ(game_.Call("audio_sound_get_gain", {kPiece}), gain) << room;
    EXPECT_EQ(game_.Call("audio_is_playing", {kPiece}), 1) << room;  // faded, not stopped
  }
  ExpectNoErrors();
}

TEST_F(FrontEnd, ALanguageSwitchRefreshesTheTextsAndFonts) {
  CInstance* languages = game_.First("obj_languages");
  struct Case {
    const char* language;
    const char* title;
    const char* pause;
    double font16, font42, font2_108;
  };
  const Case cases[] = {
      {"english", "New Game", "Resume", 11, 15, 17},    {"polish", "Nowa gra", "Wznów", 22, 25, 29},
      {"russian", "Новая игра", "Продолжить", 0, 4, 6}, {"french", "Nouvelle partie", "Reprendre", 11, 15, 17},
      {"klingon", "ERROR", "ERROR", 11, 15, 17},  // no sections for it
      {"Polish", "ERROR", "ERROR", 11, 15, 17},   // names match exactly
      {"english", "New Game", "Resume", 11, 15, 17},
  };
  for (const Case& k : cases) {
    game_.SetGlobal("language", k.language);
    RunScript(code::pvl_Script_language_refresh, languages);
    EXPECT_EQ(game_.Text(languages, "current_language"), k.language);
    EXPECT_EQ(game_.Text(languages, "title_text_0"), k.title) << k.language;
    EXPECT_EQ(game_.Text(languages, "pause_text_0"), k.pause) << k.language;
    EXPECT_EQ(game_.Real(languages, "font_16"), k.font16) << k.language;
    EXPECT_EQ(game_.Real(languages, "font_42"), k.font42) << k.language;
    EXPECT_EQ(game_.Real(languages, "font2_108"), k.font2_108) << k.language;
  }
  EXPECT_EQ(game_.Text(languages, "chapter3_level_8"), "Cross Sadness");
  EXPECT_EQ(game_.Text(languages, "hardgame_level_22"), "Dorvel's Hermits");
  ExpectNoErrors();
}

TEST_F(FrontEnd, ASaveIsReadBackWithProgressAndOptions) {
  // No file yet: the load gave every key its default.
  const std::pair<const char*, double> stored[] = {
      {"chapter2_unlocked", 1},    {"last_chapter", 2},    {"last_level", 5},
      {"ngp_active", 1},           {"fullscreen_mode", 0}, {"left_stick_deadzone", 0.35},
      {"game_window_width", 1280}, {"anti_aliasing", 8},   {"vertical_sync", 0},
      {"difficulty", 3},           {"music_volume", 0.5},  {"effects_volume", 0.25},
      {"unlock_hardgame", 1},      {"no_trophy", 1},       {"rooster_return", 1},
  };
  for (auto& [name, value] : stored) game_.SetGlobal(name, value);
  game_.SetGlobal("language", "german");
  SetGlobalCell("chap_room", 2, 3, 1);
  SetGlobalCell("chap_room", 2, 10, 1);
  SetGlobalCell("chap_room", 4, 24, 1);
  SetGlobalCell("best_time", 1, 0, 12.3456789);
  SetGlobalCell("best_time_ngp", 3, 9, 4);
  game_.Set(controller_, "value", 5);
  game_.Set(controller_, "game_saving", 1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(controller_, "game_saving"), 0);
  EXPECT_EQ(game_.Real(controller_, "saving"), 0);

  // INI text, newest section first, zero-terminated and padded to a power of two.
  const std::string file = ReadFile(SavePath());
  const size_t end = file.find('\0');
  ASSERT_NE(end, std::string::npos);
  const std::string text = file.substr(0, end);
  EXPECT_EQ(file.size() & (file.size() - 1), 0u);
  EXPECT_LT(file.size() / 2, text.size() + 1);
  EXPECT_EQ(file.find_first_not_of('\0', end), std::string::npos);
  EXPECT_EQ(text.rfind("[chapter5]\r\n", 0), 0u);
  EXPECT_NE(text.find("[my_save_data]\r\nvalue=\"5.000000\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("language=\"german\""), std::string::npos);

  // The game started again reads the file.
  Boot();
  for (auto& [name, value] : stored) EXPECT_EQ(game_.GlobalReal(name), value) << name;
  EXPECT_EQ(game_.GlobalText("language"), "german");
  EXPECT_EQ(game_.GlobalReal("game_window_height"), 720);
  EXPECT_EQ(game_.Real(controller_, "value"), 5);
  EXPECT_EQ(GlobalCell("chap_room", 2, 3), 1);
  EXPECT_EQ(GlobalCell("chap_room", 4, 24), 1);
  EXPECT_EQ(GlobalCell("chap_room", 1, 0), 0);
  EXPECT_DOUBLE_EQ(GlobalCell("best_time", 1, 0), 12.345679);
  EXPECT_EQ(GlobalCell("best_time_ngp", 3, 9), 4);
  EXPECT_EQ(game_.GlobalReal("softgame_chapter2_levels_complete"), 2);  // recounted when saved
  EXPECT_EQ(game_.GlobalReal("chap4_levels_complete"), 1);
  ExpectNoErrors();
}

// A save file that is not text gives the defaults (one that ended early is the save controller's
// suite's); a language the game does not have is taken as it is.
TEST_F(FrontEnd, ASaveFileOfNoTextGivesTheDefaultsAndAnUnknownLanguageIsTakenAsItIs) {
  BootOn(std::string("\x01\x02\xff\xfe[options]\x00garbage", 22));
  EXPECT_EQ(game_.Real(controller_, "loading"), 0);
  EXPECT_EQ(game_.GlobalText("language"), "english");
  EXPECT_EQ(game_.GlobalReal("chapter1_unlocked"), 0);
  EXPECT_EQ(game_.GlobalReal("right_stick_deadzone"), 0.2);
  // A language the game does not have is taken as it is.
  BootOn("[options]\r\nlanguage=\"klingon\"\r\nright deadzone=\"0.3\"\r\n" + std::string(1, '\0'));
  EXPECT_EQ(game_.GlobalText("language"), "klingon");
  EXPECT_EQ(game_.GlobalReal("right_stick_deadzone"), 0.3);
  ExpectNoErrors();
}

TEST_F(FrontEnd, APaletteChangeBlendsOverTheTransitionTimer) {
  game_.SetGlobal("room_type_transition_timer", 15);
  game_.Run(20);  // the start-up blend settles
  const double from = game_.GlobalReal("player1Color");
  ASSERT_EQ(from, Rgb(255, 234, 98));
  game_.SetGlobal("g_room_type", 1);
  RunScript(code::pvl_Script_color_palettes, globals_);
  const double to = Rgb(55, 218, 175);
  EXPECT_EQ(game_.Real(globals_, "m_player1Color"), to);
  EXPECT_EQ(game_.Real(globals_, "m_player1Color_sub"), Rgb(55, 28, 80));  // not part of this palette
  EXPECT_EQ(game_.GlobalReal("global_blend_mode"), 0);
  EXPECT_EQ(game_.GlobalReal("outline_walls"), 1);

  auto channel = [](double colour, int shift) { return (int64_t(colour) >> shift) & 255; };
  double amount = 0;
  int32_t ran = 0;
  for (int32_t steps : {1, 7, 14, 15}) {
    game_.Run(steps - ran);
    for (; ran < steps; ++ran) amount += 1.0 / 15;
    const double now = game_.GlobalReal("player1Color");
    for (int shift : {0, 8, 16}) {
      const double expected = channel(from, shift) * (1 - amount) + channel(to, shift) * amount;
      EXPECT_NEAR(channel(now, shift), expected, 0.5 + 1e-9) << "step " << steps << " shift " << shift;
    }
  }
  EXPECT_EQ(game_.GlobalReal("player1Color"), to);
  EXPECT_EQ(game_.Real(globals_, "c_player1Color"), from);
  game_.Run(1);  // the blend is complete: the targets become the starting point
  EXPECT_EQ(game_.Real(globals_, "c_player1Color"), to);
  EXPECT_EQ(game_.GlobalReal("player1Color"), to);
  ExpectNoErrors();
}

TEST_F(FrontEnd, ARoomStartedWhenTheWaitForThePaletteEndsBlendsFromThatPalette) {
  // The game settles in the red palette, then the harness waits for the front end's to blend in; the
  // palette call of the next room's start blends from the front end's palette to itself, so its first
  // step shows it unchanged (a blend from the red one would show the red first).
  const int32_t blendSteps = int32_t(game_.GlobalReal("room_type_transition_timer"));
  ASSERT_GT(blendSteps, 0);
  game_.SetGlobal("g_room_type", 10);
  RunScript(code::pvl_Script_color_palettes, globals_);
  game_.Run(blendSteps + 1);
  ASSERT_EQ(game_.Real(globals_, "c_wallColor"), Rgb(255, 0, 0));
  game_.SetGlobal("g_room_type", 0);
  RunScript(code::pvl_Script_color_palettes, globals_);
  ASSERT_TRUE(game_.RunUntilThePaletteIsBlended());
  RunScript(code::pvl_Script_color_palettes, globals_);
  game_.Run(1);
  for (const char* colour : {"wallColor", "wallPaintedColor", "bgColor", "player1Color"})
    EXPECT_EQ(game_.GlobalReal(colour), game_.Real(globals_, std::string("m_") + colour)) << colour;
  EXPECT_EQ(game_.GlobalReal("wallColor"), Rgb(158, 0, 109));
  ExpectNoErrors();
}

// In a room without background circles a change of room type still draws the one alpha for all of
// them, except for room types 5 to 7, which draw none: the first circle's alpha reads as no value,
// which is not 0. The draw shows as the generator's next value. The circles travel to every room,
// so they are removed here; the next test's start of the game makes them again.
TEST_F(FrontEnd, APaletteChangeInARoomWithoutBackgroundCirclesDrawsTheirAlphaAllTheSame) {
  ASSERT_TRUE(game_.Start("room_player_test"));
  for (CInstance* circle : game_.Instances("obj_bgCircles")) Command_InstanceDestroy(circle);
  ASSERT_EQ(game_.Count("obj_bgCircles"), 0);
  CInstance* globals = game_.First("obj_globalvars");
  const struct {
    double type;
    int32_t draws;
  } cases[] = {{1, 1}, {10, 1}, {95, 1}, {5, 0}, {6, 0}};
  for (const auto& k : cases) {
    game_.Set(globals, "current_room_type", 2);
    game_.SetGlobal("g_room_type", k.type);
    game_.Call("random_set_seed", {7});
    RunScript(code::pvl_Script_color_palettes, globals);
    const double next = game_.Call("random", {1});
    game_.Call("random_set_seed", {7});
    for (int32_t d = 0; d < k.draws; ++d) game_.Call("random", {1});
    EXPECT_EQ(next, game_.Call("random", {1})) << "room type " << k.type;
  }
  ExpectNoErrors();
}

TEST_F(FrontEnd, TheBlackoutFadesInFourFramesAndTimedSoundsExpire) {
  game_.Set(globals_, "blackout", 1);
  for (double alpha : {0.3, 0.6, 0.9, 1.0}) {
    game_.Run(1);
    EXPECT_NEAR(game_.Real(globals_, "bo_alpha"), alpha, 1e-9);
  }
  game_.Set(globals_, "blackout", 0);
  for (double alpha : {0.7, 0.4, 0.1, 0.0}) {
    game_.Run(1);
    EXPECT_NEAR(game_.Real(globals_, "bo_alpha"), alpha, 1e-9);
  }

  // Sounds with limits 0, 4.5 and 30 steps leave the lists in the 1st, 6th and 31st step.
  const double sounds = game_.Real(globals_, "sound_list"), timers = game_.Real(globals_, "sound_list_timer"),
               counts = game_.Real(globals_, "sound_list_count");
  for (auto [sound, limit] : {std::pair{10.0, 0.0}, {11.0, 4.5}, {12.0, 30.0}}) {
    game_.Call("ds_list_add", {sounds, sound});
    game_.Call("ds_list_add", {timers, limit});
    game_.Call("ds_list_add", {counts, 0});
  }
  struct After {
    int32_t steps;
    double first, count;  // the first entry left and its count (-1: none left)
  };
  int32_t ran = 0;
  for (const After& a : {After{1, 11, 1}, After{5, 11, 5}, After{6, 12, 6}, After{30, 12, 30}, After{31, -1, 0}}) {
    game_.Run(a.steps - ran);
    ran = a.steps;
    const double left = game_.Call("ds_list_size", {sounds});
    EXPECT_EQ(game_.Call("ds_list_size", {timers}), left);
    EXPECT_EQ(game_.Call("ds_list_size", {counts}), left);
    if (a.first < 0) {
      EXPECT_EQ(left, 0) << a.steps;
      continue;
    }
    EXPECT_EQ(game_.Call("ds_list_find_value", {sounds, 0}), a.first) << a.steps;
    EXPECT_EQ(game_.Call("ds_list_find_value", {counts, 0}), a.count) << a.steps;
  }
  ExpectNoErrors();
}

// ---- The hard-mode achievement ----

// Alarm 10, armed for 5 steps as the level's completion arms it after the 25th hard level (counted in
// the controller's alarm steps, whatever the room speed): nothing while the game was unlocked by
// hand; else the achievement "HG15" on the desktop platforms, and on the consoles their trophy 3 (the
// achievement script asks no service there).
TEST_F(FrontEnd, AlarmTenAwardsTheHardModeAchievementAndOnConsolesTheTrophyFirst) {
  ASSERT_NE(Variable_BuiltIn_Entry(Variable_BuiltIn_Find("os_type")), nullptr);
  struct Case {
    double os, noTrophy;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> achievement = {"steam_get_achievement HG15", "steam_set_achievement HG15"};
  const Case cases[] = {
      {1, 0, achievement},                 // this platform (macOS's code)
      {0, 0, achievement},                 // Windows
      {14, 0, {"psn_unlock_trophy 0 3"}},  // PS4
      {12, 0, {"psn_unlock_trophy 0 3"}},  // PS Vita
      {14, 1, {}},                         // unlocked by hand: nothing
      {1, 1, {}},
  };
  const double noTrophy = game_.GlobalReal("no_trophy");
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "os_type " << k.os << ", no_trophy " << k.noTrophy);
    ReplacedBuiltin trophy("psn_unlock_trophy", RecordTrophy), up("steam_initialised", ServiceUp),
        stats("steam_stats_ready", ServiceUp), get("steam_get_achievement", RecordGet),
        set("steam_set_achievement", RecordSet);
    PlatformCode os(k.os);
    game_.SetGlobal("no_trophy", k.noTrophy);
    g_platformCalls.clear();
    game_.Set(globals_, "alarm", 5, 10);
    game_.Run(4);
    EXPECT_TRUE(g_platformCalls.empty());
    game_.Run(1);
    EXPECT_EQ(g_platformCalls, k.calls);
  }
  game_.SetGlobal("no_trophy", noTrophy);
  ExpectNoErrors();
}

// What a room type's palette writes, as "name=value;" for every target colour, the blend mode, the
// wall outlines and alarms 7 and 8 that the call set (each held at -7 before it); and its FNV-1a hash.
struct PaletteWrites {
  std::string text;
  uint64_t hash = 14695981039346656037ull;
};

// Each room type's palette, and type 0 and 95 on the handheld whose type-0 palette is its own, against
// the hashes of what they wrote when the palettes were first laid down; the unlisted types share the
// full palette.
TEST_F(FrontEnd, EveryRoomTypeWritesItsOwnPalette) {
  // The target colours a palette sets.
  std::vector<std::string> targets;
  std::istringstream names(
      "m_player1Color m_player3Color m_player2Color m_player1Color_sub m_player2Color_sub m_wallColor "
      "m_wallPaintedColor m_turtleShellColor m_turretColor m_bgObjectColor m_railColor m_shadowColor "
      "m_bulletColor m_bgColor m_enemyColor m_bulletTrailColor m_ropeColor m_safeWorldBg "
      "m_safeWorldObj m_turretBaseColor m_bullet_merge_color_1 m_bullet_merge_color_2 "
      "m_circle_burst_color m_dots_lines_color m_dots_lines_bgColor m_text_color m_seeker_color1 "
      "m_seeker_color2 m_seeker_color3 m_seeker_color4");
  for (std::string name; names >> name;) targets.push_back(name);
  constexpr double kUnset = -7;
  auto writes = [&](double type, double os) {
    PlatformCode platform(os);
    for (const std::string& t : targets) game_.Set(globals_, t, kUnset);
    for (int32_t alarm : {7, 8}) game_.Set(globals_, "alarm", kUnset, alarm);
    game_.SetGlobal("global_blend_mode", kUnset);
    game_.SetGlobal("outline_walls", kUnset);
    game_.SetGlobal("g_room_type", type);
    RunScript(code::pvl_Script_color_palettes, globals_);
    PaletteWrites w;
    auto add = [&](const std::string& name, double value) {
      if (value == kUnset) return;
      char line[96];
      std::snprintf(line, sizeof line, "%s=%.17g;", name.c_str(), value);
      w.text += line;
    };
    for (const std::string& t : targets) add(t, game_.Real(globals_, t));
    for (int32_t alarm : {7, 8}) add("alarm" + std::to_string(alarm), game_.Real(globals_, "alarm", alarm));
    add("global_blend_mode", game_.GlobalReal("global_blend_mode"));
    add("outline_walls", game_.GlobalReal("outline_walls"));
    for (unsigned char ch : w.text) w.hash = (w.hash ^ ch) * 1099511628211ull;
    return w;
  };
  constexpr double kDesktop = 1, kHandheld = 12;
  const struct {
    double type, os;
    uint64_t hash;
  } cases[] = {
      {-1, kDesktop, 0xcfcff21a02a991c4ull}, {0, kDesktop, 0x66e860c8f7f7ae8full},
      {1, kDesktop, 0xb2f42d827a77c90cull},  {2, kDesktop, 0x83e075e3cfea0295ull},
      {3, kDesktop, 0xbd29d231d7b9309eull},  {4, kDesktop, 0x37b91d249d36db6bull},
      {5, kDesktop, 0x1b581ba461408eb5ull},  {6, kDesktop, 0x33008a841f991b99ull},
      {7, kDesktop, 0x7b6d97754e151e8bull},  {8, kDesktop, 0xb92f1f3babfbc75aull},
      {9, kDesktop, 0xfb264e52cdb5567eull},  {10, kDesktop, 0x569d2eb192049986ull},
      {11, kDesktop, 0xcfcff21a02a991c4ull}, {29, kDesktop, 0xcfcff21a02a991c4ull},
      {30, kDesktop, 0xac97ee5412907d8aull}, {40, kDesktop, 0xf53fe7ba73536ae6ull},
      {49, kDesktop, 0x0e7a843341336ea2ull}, {50, kDesktop, 0x63a8f7dc02089292ull},
      {51, kDesktop, 0xcbbb91167ea2d198ull}, {52, kDesktop, 0x1998084d9ef8ea76ull},
      {53, kDesktop, 0x9506208c3ef17a24ull}, {54, kDesktop, 0x63a8f7dc02089292ull},
      {55, kDesktop, 0xcfcff21a02a991c4ull}, {92, kDesktop, 0xc169c4d0b1b0982cull},
      {93, kDesktop, 0xf0b3383ac2d4c596ull}, {94, kDesktop, 0xe4cd0179d028ac2aull},
      {95, kDesktop, 0x3c6bf75014fd4532ull}, {96, kDesktop, 0xf24905a9fb489db8ull},
      {97, kDesktop, 0x9576e45260cf5b4cull}, {98, kDesktop, 0x59042cff291b1e66ull},
      {99, kDesktop, 0xcfcff21a02a991c4ull}, {100, kDesktop, 0xcfcff21a02a991c4ull},
      {0, kHandheld, 0xe61ed6cf1f6ce870ull}, {95, kHandheld, 0x3c6bf75014fd4532ull},
  };
  for (const auto& k : cases) {
    const PaletteWrites w = writes(k.type, k.os);
    EXPECT_EQ(w.hash, k.hash) << "room type " << k.type << ", os_type " << k.os << ": " << w.text;
  }
  ExpectNoErrors();
}

}  // namespace

namespace {

TEST_F(FrontEnd, TheSettingsFileIsReadBackAndOneCutShortGivesTheKeysItHolds) {
  const std::string path = saveDir_ + "save_game.ini";
  std::remove(path.c_str());
  const std::pair<const char*, double> stored[] = {{"difficulty", 2},
                                                   {"game_window_width", 1600},
                                                   {"last_level", 4},
                                                   {"unlock_timetrail", 1},
                                                   {"chapter3_unlocked", 1}};
  for (auto& [name, value] : stored) game_.SetGlobal(name, value);
  game_.SetGlobal("language", "dutch");
  SetGlobalCell("chap_room", 1, 2, 1);
  RunScript(code::pvl_Script_saving_game, controller_);
  EXPECT_NE(ReadFile(path).find("timetrial"), std::string::npos);

  for (auto& [name, value] : stored) game_.SetGlobal(name, 0);
  game_.SetGlobal("language", "english");
  SetGlobalCell("chap_room", 1, 2, 0);
  RunScript(code::pvl_Script_save_game_load, controller_);
  for (auto& [name, value] : stored) EXPECT_EQ(game_.GlobalReal(name), value) << name;
  EXPECT_EQ(game_.GlobalText("language"), "dutch");
  EXPECT_EQ(game_.GlobalReal("game_window_height"), 900);
  EXPECT_EQ(GlobalCell("chap_room", 1, 2), 1);
  EXPECT_EQ(game_.GlobalReal("softgame_chapter1_levels_complete"), 1);

  // A file cut short gives the keys it holds; the lost ones take their defaults.
  WriteFile(path, "[last played]\r\nlevel=\"9.000000\"\r\n[options]\r\ndiffic");
  RunScript(code::pvl_Script_save_game_load, controller_);
  EXPECT_EQ(game_.GlobalReal("last_level"), 9);
  EXPECT_EQ(game_.GlobalReal("difficulty"), 1);
  EXPECT_EQ(game_.GlobalReal("chapter3_unlocked"), 0);
  // Values are taken as they are read: a language the game does not have, a window narrower or
  // wider than the options offer. A width no window can have takes the display's width.
  WriteFile(path, "[options]\r\nwindow width=\"3000\"\r\nlanguage=\"klingon\"\r\n");
  RunScript(code::pvl_Script_save_game_load, controller_);
  EXPECT_EQ(game_.GlobalText("language"), "klingon");
  EXPECT_EQ(game_.GlobalReal("game_window_width"), 3000);
  for (const char* width : {"200", "99999", "0"}) {
    WriteFile(path, std::string("[options]\r\nwindow width=\"") + width + "\"\r\n");
    RunScript(code::pvl_Script_save_game_load, controller_);
    const double expected = std::string(width) == "200" ? 200 : game_.Call("display_get_width", {});
    EXPECT_EQ(game_.GlobalReal("game_window_width"), expected) << width;
    EXPECT_EQ(game_.GlobalReal("game_window_height"), expected * 9 / 16) << width;
    game_.Run(1);
  }
  ExpectNoErrors();
}

}  // namespace
