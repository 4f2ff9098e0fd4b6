// The title room's card and its return to the level select, the one-time unlock notice, the credits
// room, the end-of-demo screens, the older save controller and the scripts of the border control and
// the debug overlays, played in the real rooms with scripted keys and gamepad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "buffer/Buffer_AsyncList.h"
#include "content/Game_Code.h"
#include "support/Support_Data_Structures_Tables.h"
#include "graphics/Graphics_Window.h"
#include "room/Room_Command.h"
#include "support/GLTestContext.h"

namespace {

using gametest::GameHarness;
using gametest::Input;

constexpr int32_t kEnter = 13, kEscape = 27;
constexpr int32_t kFace1 = 32769, kFace2 = 32770, kFace3 = 32771, kFace4 = 32772, kStart = 32778;
// The room speed the global controller's Room Start sets. The rooms' Create events run before it, at
// the speed of the room file; the title and credits rooms are made at this same speed, so the times an
// instance takes in its Create hold in seconds as well.
constexpr int32_t kSpeed = 60;
constexpr int32_t kTitleRoom = 1;

Input Key(int32_t key) { return gametest::KeysHeld({key}); }
Input Pad(int32_t button) { return gametest::PadHeld({button}); }

class TitleAndCredits : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }
  // A room entered afresh, the game's controllers and language holder living on from its start:
  // `before` runs in the menu test room, so that the room's own instances see what it set.
  void StartWithLanguages(
      const char* room, const std::function<void()>& before = [] {}) {
    ASSERT_TRUE(game_.Start("room_menus_test"));
    game_.SetGlobal("first_launch", 1);
    before();
    ASSERT_TRUE(game_.Enter(room));
  }

  GameHarness& game_ = GameHarness::Get();
};

// The card's image fades in over half a second; its black cover starts to lift 0.7 s and stops being
// drawn 1.2 s after the card was made; a fade-out set by a screen takes the image down again.
TEST_F(TitleAndCredits, TheTitleCardFadesInAndLiftsItsCover) {
  StartWithLanguages("room_intro", [&] { game_.SetGlobal("unlock_1_notice", 1); });
  CInstance* card = game_.First("obj_quorrin_title");
  EXPECT_EQ(game_.Real(card, "fade_from_black"), 1);
  EXPECT_EQ(game_.Real(card, "b_alpha"), 1);
  constexpr int32_t kLift = kSpeed * 7 / 10, kUncovered = kSpeed * 12 / 10;
  EXPECT_EQ(game_.Real(card, "alarm", 1), kLift);
  EXPECT_EQ(game_.Real(card, "alarm", 0), kUncovered);
  game_.Run(kSpeed / 2);
  EXPECT_NEAR(game_.Real(card, "alpha"), 1, 2.0 / kSpeed + 1e-9);
  EXPECT_EQ(game_.Real(card, "b_alpha"), 1);
  game_.Run(kLift - kSpeed / 2);
  EXPECT_EQ(game_.Real(card, "b_alpha_cue"), 1);
  game_.Run(kUncovered - kLift);
  EXPECT_EQ(game_.Real(card, "fade_from_black"), 0);
  EXPECT_LT(game_.Real(card, "b_alpha"), 0.05);
  game_.Set(card, "fade_out", 1);
  game_.Run(kSpeed / 4);
  EXPECT_NEAR(game_.Real(card, "alpha"), 0.5, 2.0 / kSpeed + 1e-9);
  game_.Set(card, "fade_out", 0);
  game_.Run(1);
  EXPECT_GT(game_.Real(card, "alpha"), 0.5);
}

// The pause menu's Level Select leaves the flag for the title room, whose return object walks the
// menus to the chapter last played: the map of a soft chapter with its marker on the level, kept
// within the map whatever the save file holds; the hard list for the hard modes; the new-game menu
// for the tutorial and anything else.
TEST_F(TitleAndCredits, TheReturnToTheLevelSelectReachesTheScreenOfTheLastChapter) {
  struct Case {
    double chapter, level, chapter2Complete;
    const char* screen;  // the title's screen
    const char* shown;   // the chapter map or list with the focus ("" for none)
    double marker;       // of that map
  };
  const Case cases[] = {
      {0, 3, 0, "new game", "", 0},
      {-1, 3, 0, "new game", "", 0},
      {7, 3, 0, "new game", "", 0},
      {1, 4, 0, "nothing", "obj_softgame_chapter1_select", 4},
      {1, 99, 0, "nothing", "obj_softgame_chapter1_select", 14},
      {1, -20, 0, "nothing", "obj_softgame_chapter1_select", 0},
      {2, 3, 5, "nothing", "obj_softgame_chapter2_select", 3},
      {2, 3, 3, "nothing", "obj_softgame_chapter2_select", 2},
      {2, 0, 0, "nothing", "obj_softgame_chapter2_select", 0},
      {2, -3, 0, "nothing", "obj_softgame_chapter2_select", 0},
      {2, 1e9, 11, "nothing", "obj_softgame_chapter2_select", 10},
      {3, 5, 0, "nothing", "obj_softgame_chapter3_select", 0},
      {4, 2, 0, "nothing2", "obj_hardgame_select", 0},
      {5, 2, 0, "nothing2", "obj_hardgame_select", 0},
  };
  for (const Case& k : cases) {
    StartWithLanguages("room_intro", [&] {
      game_.SetGlobal("unlock_1_notice", 1);
      game_.SetGlobal("goto_levelselect", 1);
      game_.SetGlobal("last_chapter", k.chapter);
      game_.SetGlobal("last_level", k.level);
      game_.SetGlobal("softgame_chapter2_levels_complete", k.chapter2Complete);
      game_.SetGlobal("ngp_active", 0);
    });
    game_.Run(5);
    const std::string name = std::to_string(k.chapter) + "/" + std::to_string(k.level);
    EXPECT_EQ(game_.GlobalReal("goto_levelselect"), 0) << name;
    EXPECT_EQ(game_.Text(game_.First("obj_title"), "currentScreen"), k.screen) << name;
    EXPECT_EQ(game_.Real(game_.First("obj_quorrin_title"), "fade_out"), 1) << name;
    CInstance* menu = game_.First("obj_newgame_select");
    const bool chosen = *k.shown != 0;
    EXPECT_EQ(game_.Real(menu, "active"), chosen ? 0 : 1) << name;
    if (!chosen) {
      EXPECT_EQ(game_.Count("obj_softmode_chapter_controller") + game_.Count("obj_hardgame_select"), 0) << name;
      continue;
    }
    EXPECT_EQ(game_.Real(menu, "chapter_active"), 1) << name;
    CInstance* screen = game_.First(k.shown);
    EXPECT_EQ(game_.Real(screen, "active"), 1) << name;
    if (k.chapter > 3) continue;
    CInstance* chapters = game_.First("obj_softmode_chapter_controller");
    EXPECT_EQ(game_.Real(chapters, "active"), 0) << name;
    EXPECT_EQ(game_.Real(chapters, "current_pos"), k.chapter - 1) << name;
    EXPECT_EQ(game_.Real(screen, "chapter"), 1) << name;
    if (k.chapter > 1) EXPECT_EQ(game_.Real(game_.First("obj_softgame_chapter1_select"), "chapter"), 0) << name;
    if (k.chapter < 3) EXPECT_EQ(game_.Real(screen, "current_marker_pos"), k.marker) << name;
    // The chapter-2 walk raises a level last played below 0 to 0; the first chapter's keeps it.
    EXPECT_EQ(game_.GlobalReal("last_level"), k.chapter == 2 && k.level < 0 ? 0 : k.level) << name;
  }
  // Without the flag the object removes itself and the title keeps its start.
  StartWithLanguages("room_intro", [&] {
    game_.SetGlobal("unlock_1_notice", 1);
    game_.SetGlobal("goto_levelselect", 0);
    game_.SetGlobal("last_chapter", 2);
  });
  game_.Run(5);
  EXPECT_EQ(game_.Count("obj_goto_levelselect"), 0);
  EXPECT_EQ(game_.Count("obj_softmode_chapter_controller"), 0);
}

// The unlock notice tells of the first chapter's plus mode when its last level unlocks it, and only
// then. A brand-new save's title shows no notice (nothing is unlocked yet). The first chapter's last
// level, its two snakes gone, leads on to the egg room, where the notice is visible after 30 steps,
// fades in within a quarter of a second in the wall colour across the middle of the window, starts to
// fade out three seconds after it was made (the room is made at the 60 steps a second it runs at) and
// is gone half a second later; the next visit removes it at once.
TEST_F(TitleAndCredits, TheUnlockNoticeTellsOfTheUnlockWhenItHappens) {
  constexpr int32_t kBossRoom = 36, kEggRoom = 37;
  auto waitFor = [&](const std::function<bool()>& done, int32_t frames) {
    for (int32_t i = 0; i < frames && !done(); ++i) game_.Run(1);
    return done();
  };
  // The pixels of the window's middle band in the wall colour, as the notice draws its text.
  auto inWallColour = [&] {
    const uint32_t wall = uint32_t(game_.GlobalReal("wallColor"));
    int32_t n = 0;
    for (int32_t y = 330; y < 390; ++y)
      for (int32_t x = 200; x < 1080; ++x) {
        const uint32_t p = game_.Pixel(x, y);
        const int32_t r = int32_t(p >> 24), g = int32_t((p >> 16) & 0xFF), b = int32_t((p >> 8) & 0xFF);
        n += std::abs(r - int32_t(wall & 0xFF)) + std::abs(g - int32_t((wall >> 8) & 0xFF)) +
                 std::abs(b - int32_t((wall >> 16) & 0xFF)) <
             30;
      }
    return n;
  };
  game_.ForgetTheSavedGame();
  ASSERT_TRUE(game_.Boot());
  ASSERT_TRUE(waitFor([&] { return game_.Room() == kTitleRoom; }, 1200));
  ASSERT_EQ(game_.GlobalReal("chapter2_unlocked"), 0);
  int32_t most = 0;
  for (int32_t f = 0; f < 4 * kSpeed; ++f) {
    game_.Run(1);
    ASSERT_EQ(game_.Count("obj_unlock_1"), 0) << f << " steps into the title";
    most = std::max(most, inWallColour());
  }
  EXPECT_EQ(game_.GlobalReal("unlock_1_notice"), 0);
  EXPECT_LT(most, 50) << "a text in the wall colour across the title's middle";

  game_.SetGlobal("time_mode", 0);
  ASSERT_TRUE(game_.Enter("room_shmupsnake"));
  ASSERT_EQ(game_.Room(), kBossRoom);
  CInstance* boss = game_.First("obj_big_shmupsnake_controller");
  ASSERT_TRUE(waitFor([&] { return game_.Real(boss, "snakes_spawned") == 1; }, 120));
  for (CInstance* snake : game_.Instances("obj_shmupsnake")) Command_InstanceDestroy(snake);
  ASSERT_TRUE(waitFor([&] { return game_.Room() == kEggRoom; }, 120 * 20));
  EXPECT_EQ(game_.GlobalReal("chapter2_unlocked"), 1);
  ASSERT_EQ(game_.Count("obj_unlock_1"), 1);
  CInstance* notice = game_.First("obj_unlock_1");
  EXPECT_EQ(game_.GlobalReal("unlock_1_notice"), 1);
  EXPECT_EQ(game_.Text(notice, "text"), "Chapter 1 Plus unlocked");
  EXPECT_EQ(game_.Real(notice, "active"), 0);
  game_.Run(29);
  EXPECT_EQ(game_.Real(notice, "active"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(notice, "active"), 1);
  game_.Run(kSpeed / 4 + 1);
  EXPECT_GT(game_.Real(notice, "alpha"), 1 - 1e-9);
  EXPECT_GT(inWallColour(), 200) << "the notice's text across the middle of the window";
  game_.Run(3 * kSpeed - kSpeed / 4 - 32);
  EXPECT_EQ(game_.Real(notice, "fade"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(notice, "fade"), 1);
  game_.Run(kSpeed / 2 + 3);
  EXPECT_EQ(game_.Count("obj_unlock_1"), 0);

  ASSERT_TRUE(game_.Enter("room_egg_large"));
  EXPECT_EQ(game_.Count("obj_unlock_1"), 0);
  // The next start of the program in this process is a first start again.
  game_.ForgetTheSavedGame();
  ASSERT_TRUE(game_.Boot());
}

// The credits room: the credits scroll from eight seconds, their end is reached when the measured
// bottom passes the middle of the view and the pictures fade out; the credits music's alarms fire even
// for a track shorter than a second; the history part starts at its alarm and any skip input returns
// to the title room.
TEST_F(TitleAndCredits, TheMenuCreditsRollToTheirEndAndTheHistory) {
  StartWithLanguages("room_menu_credits");
  CInstance* credits = game_.First("obj_menu_credits");
  EXPECT_EQ(game_.Real(credits, "alarm", 2), 193 * kSpeed);
  EXPECT_EQ(game_.Real(credits, "alarm", 3), 356 * kSpeed);
  EXPECT_EQ(game_.Text(credits, "state"), "credits");
  EXPECT_EQ(game_.Real(credits, "y"), 1080 * 0.6);
  // 90 lines of credits, 149 of the dotted tail.
  const std::string text = game_.Text(credits, "text"), tail = game_.Text(credits, "text_fill");
  auto lines = [](const std::string& s) {
    int32_t n = 1;
    for (size_t at = 0; (at = s.find("\r\n", at)) != std::string::npos; at += 2) ++n;
    return n;
  };
  EXPECT_EQ(lines(text), 90);
  EXPECT_EQ(lines(tail), 149);
  game_.Run(8 * kSpeed);
  EXPECT_EQ(game_.Real(credits, "speed"), 0.75);
  const double bottom = game_.Real(credits, "view_yview", 0) + game_.Real(credits, "view_hview", 0) * 0.5;
  const double height = game_.Real(credits, "text_height");
  ASSERT_GT(height, 100);
  // The end: the step in which y + text_height passes the middle (the scroll is let run from a few
  // steps before it).
  game_.Set(credits, "y", bottom - height + 2);
  game_.Run(2);
  EXPECT_EQ(game_.Real(credits, "alpha_fade"), 0);
  game_.Run(2);
  EXPECT_EQ(game_.Real(credits, "alpha_fade"), 1);
  // Alarm 1 (30 seconds) with credits tracks of under a second: the text and dots still fade, a step
  // later.
  for (int32_t entry : {23, 26, 27}) game_.SetGlobalElement("music_track", entry, 0);
  game_.Set(credits, "alarm", 1, 1);
  game_.Run(1);
  ASSERT_LT(game_.Real(credits, "_len"), 1);
  game_.Run(2);
  EXPECT_EQ(game_.Real(credits, "fade_dots"), 1);
  // The history part at its alarm.
  game_.Set(credits, "alarm", 1, 2);
  game_.Run(1);
  EXPECT_EQ(game_.Text(credits, "state"), "history");
  EXPECT_EQ(game_.Real(credits, "y"), game_.Real(credits, "view_hview", 0) + 25 - 0.375);
  EXPECT_EQ(game_.Real(credits, "speed"), 0.375);
  EXPECT_EQ(game_.Room(), 128);
  game_.Run(1, Key(kEscape));
  EXPECT_EQ(game_.Room(), kTitleRoom);
}

// The credits as a player reaches them: at the end of the touching scene, and from the title through
// Options -> Credits in a language of each other font set the options offer. They roll their text and
// then its dotted tail up the screen while the credits music plays, and the history follows 193
// seconds after the screen began, with each track alarm 1 may pick at 30 seconds: the usual one, or
// now and then one of the two others, whose end starts the history. From the scroll's start to the
// history the screen is never black for more than a few seconds (the tail's last dot leaves the top a
// second or two before the history); the text and its dots begin to fade only in the last second of
// the music, one second before the history.
TEST_F(TitleAndCredits, TheMenuCreditsFillTheScreenUntilTheirMusicEnds) {
  constexpr int32_t kLeft = 37, kDown = 40, kTouchRoom = 127, kCreditsRoom = 128;
  // The entries of the music table alarm 1 picks from: the usual track, and the two others.
  constexpr int32_t kUsual = 23, kOther = 26, kAnother = 27;
  // The arrow keys wait between two moves of the menus.
  auto press = [&](int32_t key) {
    game_.Run(1, Key(key));
    game_.Run(30);
  };
  auto waitFor = [&](const std::function<bool()>& done, int32_t frames) {
    for (int32_t i = 0; i < frames && !done(); ++i) game_.Run(1);
    return done();
  };
  // The white of the text, its dots and the pictures, over the room's black.
  auto lit = [] {
    const std::vector<uint8_t> window = gltest::ReadPixels(0, 0, GameHarness::kScreenWidth, GameHarness::kScreenHeight);
    for (size_t i = 0; i < window.size(); i += 4)
      if (window[i] > 128 || window[i + 1] > 128 || window[i + 2] > 128) return true;
    return false;
  };
  struct Case {
    const char* language;
    bool afterTheTouchingScene;  // else through the options
    int32_t track;               // the entry of the music table that plays
  };
  for (const Case& k :
       {Case{"english", true, kUsual}, Case{"russian", false, kAnother}, Case{"polish", false, kOther}}) {
    ASSERT_TRUE(game_.Boot());
    // Alarm 1 draws which track plays: here the entries it picks from all hold the case's track, so
    // that whichever it draws, that track plays (after the usual one's 20-second fade-in, or at once).
    const double track = game_.GlobalElement("music_track", k.track);
    for (int32_t entry : {kUsual, kOther, kAnother}) game_.SetGlobalElement("music_track", entry, track);
    const std::string name = std::string(k.language) + ", sound " + std::to_string(int32_t(track));
    ASSERT_TRUE(waitFor([&] { return game_.Room() == kTitleRoom; }, 1200));
    CInstance* title = game_.First("obj_title");
    ASSERT_TRUE(waitFor([&] { return game_.Text(title, "currentScreen") == "title"; }, 240));
    if (k.afterTheTouchingScene) {
      // The worms meet a minute in, whatever the steering.
      ASSERT_TRUE(game_.Enter("room_hardgame_touch"));
      ASSERT_TRUE(waitFor([&] { return game_.Room() != kTouchRoom; }, 3700));
    } else {
      press(kDown);
      ASSERT_EQ(game_.Text(title, "currentPosition"), "options");
      press(kEnter);
      CInstance* options = game_.First("obj_options_select");
      ASSERT_TRUE(
          waitFor([&] { return game_.Real(options, "active") == 1 && game_.Real(options, "controls") == 1; }, 120));
      auto item = [&] { return game_.Text(options, "pos", int32_t(game_.Real(options, "current_pos"))); };
      for (int32_t n = 0; n < 12 && item() != "language"; ++n) press(kDown);
      for (int32_t n = 0; n < 9 && game_.GlobalText("language") != k.language; ++n) press(kLeft);
      for (int32_t n = 0; n < 12 && item() != "credits"; ++n) press(kDown);
      ASSERT_EQ(item(), "credits");
      press(kEnter);
      ASSERT_TRUE(waitFor([&] { return game_.Room() == kCreditsRoom; }, 240)) << name;
    }
    ASSERT_EQ(game_.Room(), kCreditsRoom) << name;
    ASSERT_EQ(game_.GlobalText("language"), k.language);
    CInstance* credits = game_.First("obj_menu_credits");
    ASSERT_EQ(game_.Real(credits, "skip_secret"), 0) << name;

    // Looked at twice a second from the scroll's start to the history.
    constexpr int32_t kLook = kSpeed / 2, kScroll = 8 * kSpeed, kLastSecond = 192 * kSpeed, kHistory = 193 * kSpeed;
    game_.Run(kScroll);
    int32_t longestDark = 0, dark = 0, frame = kScroll, darkUntil = 0;
    for (; frame < kHistory && game_.Text(credits, "state") == "credits"; frame += kLook) {
      dark = lit() ? 0 : dark + kLook;
      if (dark > longestDark) longestDark = dark, darkUntil = frame;
      if (frame < kLastSecond)
        ASSERT_EQ(game_.Real(credits, "fade_dots"), 0) << name << ": the text fades " << frame / kSpeed << " s in";
      game_.Run(kLook);
    }
    EXPECT_EQ(game_.Real(credits, "track"), track) << name;
    EXPECT_LE(longestDark, 3 * kSpeed) << name << ": the screen was black for " << double(longestDark) / kSpeed
                                       << " s until " << double(darkUntil) / kSpeed << " s";
    EXPECT_EQ(game_.Real(credits, "fade_dots"), 1) << name << ": the text fades in the music's last second";
    EXPECT_EQ(frame, kHistory) << name << ": the history came " << double(frame) / kSpeed << " s in";
    EXPECT_EQ(game_.Text(credits, "state"), "history") << name;
  }
  // The next start of the program in this process is a first start again, in English.
  game_.ForgetTheSavedGame();
  ASSERT_TRUE(game_.Boot());
}

TEST_F(TitleAndCredits, TheMenuCreditsAreSkippedByEachSkipInput) {
  for (const Input& skip : {Key(kEscape), Pad(kFace1), Pad(kStart)}) {
    StartWithLanguages("room_menu_credits");
    game_.Run(1, skip);
    EXPECT_EQ(game_.Room(), kTitleRoom);
  }
  // Other buttons do nothing.
  StartWithLanguages("room_menu_credits");
  game_.Run(1, Pad(kFace2));
  game_.Run(1, Key(kEnter));
  EXPECT_EQ(game_.Room(), 128);
}

// The end-of-demo screens: invisible for the first second, opaque at three, the sound at one
// second; a new key press or face button 1 or 3 returns to the title room, buttons 2 and 4 do not.
TEST_F(TitleAndCredits, TheEndOfDemoScreensDrawTheirMessageAndReturnOnAPress) {
  struct Case {
    Input press;
    bool leaves;
  };
  const Case cases[] = {{Pad(kFace1), true}, {Pad(kFace3), true}, {Pad(kFace2), false}, {Pad(kFace4), false}};
  for (const char* room : {"room_incomplete_game_hardmode", "room_incomplete_game_hardmodeplus"}) {
    StartWithLanguages(room);
    CInstance* screen = game_.First("obj_incomplete_game_message");
    EXPECT_FALSE(game_.Text(screen, "text").empty()) << room;
    game_.Run(kSpeed - 1);
    EXPECT_LE(game_.Real(screen, "image_alpha"), 0) << room;
    game_.Run(2 * kSpeed);
    EXPECT_GT(game_.Real(screen, "image_alpha"), 0.99) << room;
    // The message is drawn: lit pixels around the middle of the screen.
    int32_t lit = 0;
    for (int32_t y = 100; y < 620; y += 4)
      for (int32_t x = 300; x < 980; x += 4) lit += (game_.Pixel(x, y) & 0xFFFFFFu) != 0;
    EXPECT_GT(lit, 50) << room;
    // All of it fits on the screen: the band round the picture's frame keeps the ground's colour.
    const uint32_t ground = game_.Pixel(2, 2);
    int32_t outside = 0;
    for (int32_t y = 2; y < 720; y += 4)
      for (int32_t x = 2; x < 1280; x += 4)
        if (x < 220 || x >= 1060 || y < 40 || y >= 680) outside += game_.Pixel(x, y) != ground;
    EXPECT_EQ(outside, 0) << room << ": the message runs off the screen";
    game_.Run(1, Key('A'));
    EXPECT_EQ(game_.Room(), kTitleRoom) << room;
  }
  for (const Case& k : cases) {
    StartWithLanguages("room_incomplete_game_hardmode");
    game_.Run(1, k.press);
    EXPECT_EQ(game_.Room() == kTitleRoom, k.leaves);
  }
}

// The older save controller saves its four keys into the game's save file, and the game's save
// controller reads that file at the next start: the unlock flags come as the two chapters'
// completed-level counts, every other key takes its default. A reload reads the four keys back; a
// request that ends well deletes its buffer, a failed one (status -1) clears the request and keeps
// the buffer. No room of the game places the controller; the test room that places it is entered
// as any room is.
TEST_F(TitleAndCredits, TheOlderSaveControllerKeepsItsFourKeysInTheGamesSaveFile) {
  ASSERT_TRUE(game_.Start("room_menus_test"));
  const std::string file = game_.SaveArea() + "/quorrin/asyncsavegroup/quorrinsave.sav";
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string real = read(file);
  game_.SetGlobal("language", "english");
  ASSERT_TRUE(game_.Enter("room_older_save_test"));
  CInstance* older = game_.First("obj_load_save_old");
  ASSERT_TRUE(older);
  const double firstLoad = game_.Real(older, "loadbuff");
  EXPECT_EQ(game_.Real(older, "loading"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(older, "loading"), 0);
  EXPECT_EQ(game_.Call("buffer_exists", {firstLoad}), 0);

  // Key 1 draws a test number; key 2 saves it with the language and the two unlock flags.
  game_.Run(1, Key('1'));
  game_.Run(1);
  const double value = game_.Real(older, "value");
  game_.SetGlobal("chapter1_unlocked", 1);
  game_.SetGlobal("chapter2_unlocked", 0);
  game_.SetGlobal("language", "french");
  game_.Run(1, Key('2'));
  game_.Run(1);
  const double saved = game_.Real(older, "savebuff");
  game_.Run(1);
  EXPECT_EQ(game_.Real(older, "saving"), 0);
  EXPECT_EQ(game_.Call("buffer_exists", {saved}), 0);
  const std::string text = read(file);
  EXPECT_EQ(text.substr(0, text.find('\0')),
            "[chapter2]\r\ncomplete=\"0.000000\"\r\n[chapter1]\r\ncomplete=\"1.000000\"\r\n"
            "[options]\r\nlanguage=\"french\"\r\n[my_save_data]\r\nvalue=\"" +
                std::to_string(int32_t(value)) + ".000000\"\r\n");

  // Key 3 reads them back.
  game_.SetGlobal("chapter1_unlocked", 0);
  game_.SetGlobal("language", "english");
  game_.Set(older, "value", -1);
  game_.Run(1, Key('3'));
  game_.Run(2);
  EXPECT_EQ(game_.Real(older, "loading"), 0);
  EXPECT_EQ(game_.GlobalReal("chapter1_unlocked"), 1);
  EXPECT_EQ(game_.GlobalText("language"), "french");
  EXPECT_EQ(game_.Real(older, "value"), value);
  EXPECT_EQ(game_.Call("buffer_exists", {game_.Real(older, "loadbuff")}), 0);

  // A failure (status -1, as a platform's service may answer) while a save and a load are in
  // progress: both requests end, both buffers stay.
  const double saveBuffer = game_.Call("buffer_create", {1, 1, 1});
  const double loadBuffer = game_.Call("buffer_create", {1, 1, 1});
  game_.Set(older, "savebuff", saveBuffer);
  game_.Set(older, "loadbuff", loadBuffer);
  game_.Set(older, "saving", 1);
  game_.Set(older, "loading", 1);
  const DSMapPair failure[] = {{"id", -1, nullptr}, {"status", -1, nullptr}, {"error", 1002, nullptr}};
  CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(3, failure), 72);
  game_.Run(1);
  EXPECT_EQ(game_.Real(older, "saving"), 0);
  EXPECT_EQ(game_.Real(older, "loading"), 0);
  for (double buffer : {saveBuffer, loadBuffer}) {
    EXPECT_EQ(game_.Call("buffer_exists", {buffer}), 1);
    game_.Call("buffer_delete", {buffer});
  }

  // The next start reads the file with the game's save controller.
  ASSERT_TRUE(game_.Boot());
  EXPECT_EQ(game_.GlobalText("language"), "french");
  EXPECT_EQ(game_.GlobalReal("softgame_chapter1_levels_complete"), 1);
  EXPECT_EQ(game_.GlobalReal("softgame_chapter2_levels_complete"), 0);
  EXPECT_EQ(game_.GlobalReal("chapter1_unlocked"), 0);
  EXPECT_EQ(game_.GlobalReal("last_chapter"), -1);
  EXPECT_EQ(game_.GlobalReal("music_volume"), 1);

  // The game's own save file back, and a start on it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << real;
  ASSERT_TRUE(game_.Boot());
  game_.SetGlobal("language", "english");
}

// The border scripts keep `window_has_border` and the window's own border together; the frame-rate
// overlay draws its lines.
TEST_F(TitleAndCredits, TheBorderScriptsFlipTheFlagAndTheWindowsBorder) {
  StartWithLanguages("room_menus_test");
  CInstance* self = game_.First("obj_languages");
  game_.RunScriptByName(self, "InitBC", {});
  EXPECT_EQ(game_.GlobalReal("window_has_border"), 1);
  EXPECT_TRUE(GR_Window_Get_Bordered());
  game_.RunScriptByName(self, "RemoveBorderBC", {});
  EXPECT_EQ(game_.GlobalReal("window_has_border"), 0);
  EXPECT_FALSE(GR_Window_Get_Bordered());
  game_.RunScriptByName(self, "RestoreBorderBC", {});
  EXPECT_EQ(game_.GlobalReal("window_has_border"), 1);
  EXPECT_TRUE(GR_Window_Get_Bordered());
}

// The frame-rate overlay's best-time line reads the cell of the chapter and level being played, each
// truncated toward zero: level -0.5 (above -1) is level 0, and chapter 1.75 chapter 1.
TEST_F(TitleAndCredits, TheFrameRateOverlayShowsTheBestTimeOfTheLevelBeingPlayed) {
  StartWithLanguages("room_menus_test");
  CInstance* self = game_.First("obj_languages");
  constexpr double kWidth = 400, kHeight = 260, kLine = 150;
  game_.SetGlobalElement("best_time", 1 * 32000 + 0, 12.5);
  const double surface = game_.Call("surface_create", {kWidth, kHeight});
  // The overlay draws its lines 25 pixels apart.
  const int32_t lineHeight = 25;
  // The lit pixels of the best-time line with the chapter and level given.
  auto bestTimeLine = [&](double chapter, double level) {
    game_.SetGlobal("current_chapter", chapter);
    game_.SetGlobal("current_level", level);
    game_.Call("surface_set_target", {surface});
    game_.Call("draw_clear_alpha", {0, 1});
    game_.Call("draw_set_halign", {0});
    game_.Call("draw_set_valign", {0});
    game_.RunScriptByName(self, "draw_fps", {});
    game_.Call("surface_reset_target", {});
    std::vector<double> pixels;
    for (int32_t y = int32_t(kLine); y < int32_t(kLine) + lineHeight; ++y)
      for (int32_t x = 0; x < int32_t(kWidth); ++x)
        pixels.push_back(game_.Call("surface_getpixel", {surface, double(x), double(y)}));
    return pixels;
  };
  const std::vector<double> level0 = bestTimeLine(1, 0), none = bestTimeLine(-1, -1);
  EXPECT_NE(level0, none);
  EXPECT_EQ(bestTimeLine(1, -0.5), level0);
  EXPECT_EQ(bestTimeLine(1.75, 0.5), level0);
  game_.Call("surface_free", {surface});
  game_.SetGlobal("current_chapter", -1);
  game_.SetGlobal("current_level", -1);
  game_.SetGlobalElement("best_time", 1 * 32000 + 0, 0);
}

}  // namespace
