// The opera scene and the secret that leads to it, the path line animation and the last brain room,
// played in the real game: the secret's offer and refusal after a hard level's restarts, the offered
// attempt won leading into the opera scene, the scene's decor and its hand-over after 90 seconds
// (to the title when no room follows) with sounds that last until it and stay below full scale where
// all three play, the line drawn in and kept, invisible, once faded, and the last brain room's fade
// into the colour scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "DiskAudio.h"
#include "GameRoom.h"
#include "base/RValue.h"
#include "content/Game_Code.h"
#include "sound/Audio_Main.h"

namespace gametest {
namespace {

constexpr int32_t kKeyEnter = 13;
constexpr int32_t kTitleRoom = 1, kOperaRoom = 123, kColourScene = 52;
constexpr int32_t kHardLevelRoom = 71;  // room_four_humors
constexpr double kSecretRestarts = 35;
// Frames a second of the rooms, the global controller's 60; the rooms are made at the same speed, so
// what their scenes arm when they are made counts in the same seconds.
constexpr int32_t kFps = 60;
// The soft ending after the merge, in seconds at 60 frames a second: a second's pause, four of slow
// growth, the white-out's 927 frames, a second, and the 78-second fade.
constexpr double kSoftEndingAfterMerge = 1 + 4 + 927 / 60.0 + 1 + 78;

uint32_t Red(uint32_t pixel) { return pixel >> 24; }
uint32_t Green(uint32_t pixel) { return (pixel >> 16) & 0xFF; }
uint32_t Blue(uint32_t pixel) { return (pixel >> 8) & 0xFF; }

class Scenes : public GameRoom {
 protected:
  // A hard run in its fourth chapter, past its eighth level, outside time mode.
  void EnterHardLevel() {
    EnterLevel("room_four_humors", [&] {
      game_.SetGlobal("hard_mode", 1);
      game_.SetGlobal("current_chapter", 4);
      game_.SetGlobal("current_level", 9);
    });
  }
  CInstance* Level() { return game_.First("obj_level_controller"); }
  // The body dies and Enter restarts the room; the room start of the restarted room has run.
  void DieAndRestart() {
    game_.SetGlobal("gameState", "dead");
    game_.Run(20);
    game_.Run(1, KeysHeld({kKeyEnter}));
    game_.Run(1);
  }
  // The hard level restarted for the 35th time, and the attempt the secret is then offered for won.
  void WinTheOfferedAttempt() {
    ASSERT_NO_FATAL_FAILURE(EnterHardLevel());
    game_.Set(Level(), "num_of_restarts", kSecretRestarts - 1);
    DieAndRestart();
    for (int32_t f = 0; f < 240 && game_.GlobalText("gameState") != "active"; ++f) game_.Run(1);
    ASSERT_EQ(game_.GlobalText("gameState"), "active");
    game_.RunScript(code::pvl_Script_level_controller_complete_controller, Level());
  }
  // Runs frames until the game leaves `room`; answers the frames run, or -1.
  int32_t RunWhileIn(int32_t room, int32_t budget) {
    for (int32_t f = 1; f <= budget; ++f) {
      game_.Run(1);
      if (game_.Room() != room) return f;
    }
    return -1;
  }
  // Pixels of the screen's rectangle whose colour is near `rgb` (0xRRGGBB).
  int32_t PixelsOf(uint32_t rgb, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t n = 0;
    for (int32_t x = x0; x < x1; x += 2)
      for (int32_t y = y0; y < y1; ++y) {
        const uint32_t p = game_.Pixel(x, y);
        if (std::abs(int32_t(Red(p)) - int32_t(rgb >> 16)) < 24 &&
            std::abs(int32_t(Green(p)) - int32_t((rgb >> 8) & 0xFF)) < 24 &&
            std::abs(int32_t(Blue(p)) - int32_t(rgb & 0xFF)) < 24)
          ++n;
      }
    return n;
  }
};

// Whole scenes played to their end: with the release build's other play-throughs.
class PlayThroughOperaBrain : public Scenes {};

// ---- The opera secret ----

// The 35th restart in a row of one hard level offers the secret, the 36th refuses it for good; the
// caption fades in, holds and leaves by itself in about five seconds. A 37th restart shows nothing.
TEST_F(Scenes, TheSecretIsOfferedOnThe35thRestartAndRefusedOnThe36th) {
  ASSERT_NO_FATAL_FAILURE(EnterHardLevel());
  game_.SetGlobal("player3Color", 0xFF00FF);
  game_.SetGlobal("language", "english");
  game_.Set(Level(), "num_of_restarts", kSecretRestarts - 1);
  struct Case {
    double sorry, secretAfter;
  };
  for (const Case& k : {Case{0, 0}, Case{1, 1}}) {
    DieAndRestart();
    ASSERT_EQ(game_.Real(Level(), "num_of_restarts"), kSecretRestarts + k.sorry);
    ASSERT_EQ(game_.Count("obj_opera_secret"), 1) << k.sorry;
    CInstance* caption = game_.First("obj_opera_secret");
    EXPECT_EQ(game_.Real(caption, "sorry"), k.sorry);
    EXPECT_EQ(game_.GlobalReal("opera_secret"), k.secretAfter);
    game_.Run(kFps / 3);
    EXPECT_GT(game_.Real(caption, "alpha"), 1 - 1e-9) << k.sorry;
    // The caption's text in the middle of the view in the third player's colour: two lines of the
    // offer above and below the centre, the refusal on it.
    // The palette gives the third player's colour (blue, green, red) again in each step.
    const uint32_t bgr = uint32_t(game_.GlobalReal("player3Color"));
    const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    const int32_t drawn = k.sorry == 0 ? PixelsOf(rgb, 340, 300, 940, 420) : PixelsOf(rgb, 540, 340, 740, 380);
    EXPECT_GT(drawn, 100) << k.sorry;
    if (k.sorry == 1) continue;  // the refusal goes as the offer does
    int32_t frames = kFps / 3 + 1;
    for (; frames < 10 * kFps && game_.Count("obj_opera_secret") > 0; ++frames) game_.Run(1);
    EXPECT_NEAR(frames, 5 * kFps, 3) << k.sorry;
  }
  DieAndRestart();
  EXPECT_EQ(game_.Count("obj_opera_secret"), 0);
  ExpectNoErrors();
}

// The count is for one level in a row of restarts, in hard mode past the chapter's eighth level.
TEST_F(Scenes, NoSecretOutsideAHardRunsLaterLevels) {
  struct Case {
    const char* name;
    double hardMode, chapter, level, timeMode;
  };
  for (const Case& k : {Case{"soft", 0, 4, 9, 0}, Case{"third chapter", 1, 3, 9, 0}, Case{"eighth level", 1, 4, 8, 0},
                        Case{"time mode", 1, 4, 9, 1}}) {
    ASSERT_NO_FATAL_FAILURE(EnterHardLevel());
    game_.SetGlobal("hard_mode", k.hardMode);
    game_.SetGlobal("current_chapter", k.chapter);
    game_.SetGlobal("current_level", k.level);
    game_.SetGlobal("time_mode", k.timeMode);
    game_.Set(Level(), "num_of_restarts", kSecretRestarts - 1);
    DieAndRestart();
    EXPECT_EQ(game_.Count("obj_opera_secret"), 0) << k.name;
    EXPECT_EQ(game_.GlobalReal("opera_secret"), 0) << k.name;
  }
  ExpectNoErrors();
}

// ---- The opera scene ----

// The offered attempt won: the level fades to black into the opera scene, whose decor comes in one
// piece after the other; its second half turns dark, and after 90 seconds the scene hands over to
// the room after the level that led to it.
TEST_F(PlayThroughOperaBrain, TheWonSecretLeadsThroughTheOperaToTheNextRoom) {
  ASSERT_NO_FATAL_FAILURE(WinTheOfferedAttempt());
  EXPECT_EQ(game_.GlobalReal("opera_secret"), 1);
  ASSERT_GT(RunWhileIn(kHardLevelRoom, 1000), 0);
  ASSERT_EQ(game_.Room(), kOperaRoom);
  ASSERT_EQ(game_.Count("obj_opera_scene1"), 1);
  ASSERT_EQ(game_.Count("obj_woman"), 1);
  EXPECT_EQ(game_.GlobalReal("next_room"), kHardLevelRoom + 1);

  // Frame by frame: when each piece comes in, and when the background turns black.
  const char* decor[] = {"obj_blackhole_new", "obj_stars", "obj_tri", "obj_chand", "obj_houses"};
  const double due[] = {10, 20, 20, 60, 60};
  std::vector<int32_t> came(5, -1);
  int32_t dark = -1, frames = 0;
  CInstance* scene = game_.First("obj_opera_scene1");
  for (; frames < 100 * kFps && game_.Room() == kOperaRoom; ++frames) {
    game_.Run(1);
    if (game_.Room() != kOperaRoom) break;
    for (size_t k = 0; k < 5; ++k)
      if (came[k] < 0 && game_.Count(decor[k]) > 0) came[k] = frames + 1;
    if (dark < 0 && game_.Real(scene, "fade_out") == 1) {
      dark = frames + 1;
      for (const char* fading : {"obj_blackhole_new", "obj_tri"})
        EXPECT_EQ(game_.Real(game_.First(fading), "fade_out"), 1) << fading;
    }
    if (frames + 1 == 89 * kFps) {
      EXPECT_NEAR(game_.Real(game_.First("obj_stars"), "image_alpha"), 0.15, 1e-3);
      EXPECT_NEAR(game_.Real(game_.First("obj_houses"), "image_alpha"), 29.0 / 50, 0.01);
      EXPECT_NEAR(game_.Real(game_.First("obj_chand"), "image_alpha"), 28.0 / 60, 0.01);
      EXPECT_GT(game_.Real(game_.First("obj_woman"), "image_alpha"), 1);
      EXPECT_LT(game_.Real(game_.First("obj_blackhole_new"), "image_alpha"), 0);
      EXPECT_LT(game_.Real(game_.First("obj_tri"), "image_alpha"), 0);
    }
  }
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(came[k], due[k] * kFps, 2) << decor[k];
  // One second until the clock runs, then a minute up to 1 (a clock of single precision).
  EXPECT_NEAR(dark, 61 * kFps, 10);
  EXPECT_EQ(frames + 1, 90 * kFps);
  EXPECT_EQ(game_.Room(), kHardLevelRoom + 1);
  ExpectNoErrors();
}

// The scene's three tones, heard as SDL's output gives them (its "disk" output), all three playing
// at their full level from 55 s on: the output never reaches full scale.
class OperaHeard : public Scenes {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", AudioFile().c_str(), 1);
    game_.UseSdlAudio();
  }
  std::string AudioFile() const { return game_.SaveArea() + "/opera.raw"; }
  // Runs the scene's frames up to `seconds` into it, as fast as they go.
  void RunTo(double seconds) {
    while (game_.Room() == kOperaRoom && frames_ < int32_t(seconds * kFps)) {
      game_.Run(1);
      ++frames_;
    }
  }
  int32_t frames_ = 0;
};

TEST_F(OperaHeard, TheScenesThreeTonesTogetherStayBelowFullScale) {
  ASSERT_NO_FATAL_FAILURE(WinTheOfferedAttempt());
  ASSERT_GT(RunWhileIn(kHardLevelRoom, 1000), 0);
  ASSERT_EQ(game_.Room(), kOperaRoom);
  // The first tone from 5 s, the others from 50 s and 55 s: each is given the time its fade-in takes
  // on the output's clock (a twentieth of its length) before the frames go on.
  RunTo(6);
  gametest::Listen(4.5);
  RunTo(56);
  gametest::Listen(2.5);
  ASSERT_EQ(game_.Room(), kOperaRoom);
  for (int32_t sound : {119, 120, 121}) ASSERT_TRUE(game_.Call("audio_is_playing", {double(sound)})) << sound;
  const size_t from = gametest::Samples(AudioFile()).size();
  gametest::Listen(4);
  const std::vector<float> heard = gametest::Samples(AudioFile(), from);
  EXPECT_GT(heard.size(), 44100u * 2 * 3) << "three seconds of the output";
  EXPECT_GT(gametest::Loudest(heard), 0.3f) << "the tones are heard";
  EXPECT_EQ(gametest::AtFullScale(heard), 0u) << "loudest " << gametest::Loudest(heard);
  EXPECT_LT(gametest::Loudest(heard), 0.95f);
}

// The black cover clears in the first seconds and lets the woman show; the hand-over goes to the room
// recorded, or to the title when what was recorded names no room, instead of a fatal request.
TEST_F(Scenes, TheOperaCoverClearsAndTheSceneHandsOverSafely) {
  EnterRoom("opera_scene1", [&] { game_.SetGlobal("current_chapter", 4); });
  CInstance* scene = game_.First("obj_opera_scene1");
  CInstance* woman = game_.First("obj_woman");
  // The woman fades in from the start, a sixtieth a second, white on black where she stands.
  game_.Run(2 * kFps);
  EXPECT_GT(game_.Real(woman, "image_alpha"), 0.03);
  EXPECT_EQ(Red(game_.Pixel(640, 420)), 0u) << "the cover is opaque while its alpha is above 1";
  game_.Run(6 * kFps);
  EXPECT_LE(game_.Real(scene, "fade_alpha"), 0);
  EXPECT_NEAR(Red(game_.Pixel(640, 420)), 255 * game_.Real(woman, "image_alpha"), 4) << "nothing covers her";

  // Inside the third chapter the chapter's own choice of its next level decides (here its first level,
  // none being beaten); outside it the room recorded, when it is one.
  struct Case {
    const char* name;
    double chapter, next;
    const char* text;
    int32_t room;
  };
  const Case cases[] = {{"a room", 4, 52, nullptr, 52},
                        {"the third chapter", 3, 52, nullptr, 54},
                        {"none after the last room", 4, -1, nullptr, kTitleRoom},
                        {"past the last room", 4, 100000, nullptr, kTitleRoom},
                        {"not a number", 4, 0, "room_ending", kTitleRoom}};
  for (const Case& k : cases) {
    EnterRoom("opera_scene1", [&] {
      game_.SetGlobal("current_chapter", k.chapter);
      game_.SetGlobal("current_level", 0);
      // No level of the third chapter beaten, whatever earlier games of the process beat.
      game_.SetGlobal("softgame_chapter3_levels_complete", 0);
      for (int32_t level = 0; level < 10; ++level) game_.SetGlobalElement("chap_room", 3 * ARRAY_ROW_STRIDE + level, 0);
    });
    if (k.text)
      game_.SetGlobal("next_room", k.text);
    else
      game_.SetGlobal("next_room", k.next);
    // The scene's last alarm, brought forward.
    game_.Set(game_.First("obj_opera_scene1"), "alarm", 1, 7);
    game_.Run(2);
    EXPECT_EQ(game_.Room(), k.room) << k.name;
  }
  ExpectNoErrors();
}

// Each scene's placeholder sounds last as long as the scene plays them, read from the packed game
// data, where they are kept compressed and so cost nothing at start-up. Times are seconds of the
// game's speed, 60 frames a second.
TEST_F(Scenes, TheScenesSoundsLastAsLongAsTheirScenes) {
  EnterRoom("opera_scene1", [&] { game_.SetGlobal("current_chapter", 4); });
  constexpr double kGameSpeed = 60;
  const struct {
    int32_t sound;
    double needed;
    const char* use;
  } sounds[] = {
      {119, 90 - 5, "opera: from 5 s to the hand-over at 90 s"},
      {120, 90 - 50, "opera: from 50 s"},
      {121, 90 - 55, "opera: from 55 s"},
      {154, (kGameSpeed + 5 * (720 + 72) - 6 * kGameSpeed) / kGameSpeed,
       "thunder: the rain from 6 s until the line falls out of the 720-high room"},
      {123, 2100 / kGameSpeed, "hard ending: the outline's 2100 frames of shrinking"},
      {141, 30 + 1.1 * 40, "hard ending: the rising tone, 30 s turned and the closing fade"},
      {164, 69.5 + 10 - 0.4,
       "new age: the music from its start until it has faded, 10 s after the cover is full at 69.5 s"},
      {106, 38 - 5 + 5,
       "new age: the heart from the full cover to the chapter, 38 s after the cover began, and its fade"},
      {83, 20 + kSoftEndingAfterMerge, "soft ending: the ambience through 20 s of steering and the rest of the scene"},
      {84, 20 + kSoftEndingAfterMerge, "soft ending: the hum, as long"},
  };
  for (const auto& s : sounds) {
    const double length = game_.Call("audio_sound_length", {double(s.sound)});
    EXPECT_GE(length, s.needed) << s.sound << " " << s.use;
    EXPECT_LT(length, s.needed + 1) << s.sound << " " << s.use;
    const AudioAsset* asset = Audio_GetAsset(s.sound);
    ASSERT_NE(asset, nullptr) << s.sound;
    EXPECT_TRUE(asset->compressed) << s.sound;
    EXPECT_FALSE(asset->decodeAtLoad) << s.sound;
  }
  ExpectNoErrors();
}

// ---- The path line animation ----

class PathLine : public Scenes {
 protected:
  void SetUp() override {
    EnterRoom("room_player_test");
    caller_ = MakePlayer();
  }
  // The game's script makes the line at (0, 0) for the path with the pull factor.
  CInstance* MakeLine(double path, double pull) {
    game_.RunScript(code::pvl_Script_path_lerp_animation, caller_, {0, 0, path, pull});
    return game_.Find(game_.Real(caller_, "a"));
  }
  // Pixels in the first player's colour (the palette's) on the first stretch of the loop path's line,
  // from its first point to the right.
  int32_t ShownAtLoopStart() {
    const uint32_t shown = OnScreen("player1Color");
    int32_t count = 0;
    for (int32_t px = 642; px < 650; ++px)
      for (int32_t py = 262; py < 270; ++py) {
        const uint32_t p = game_.Pixel(px, py);
        bool near = true;
        for (int32_t shift : {8, 16, 24})
          near = near && std::abs(int32_t(p >> shift & 0xFFu) - int32_t(shown >> shift & 0xFFu)) < 24;
        count += near;
      }
    return count;
  }
  CInstance* caller_ = nullptr;
};

// The loop path (eight points in room coordinates) gives seven segments of eight points each, each
// at an eighth of its segment; every frame each point moves a share of the way towards the one
// before it as already moved; the line shows in the first player's colour, the palette's.
TEST_F(PathLine, TheLineIsBuiltFromThePathAndPullsTowardsItsFirstPoint) {
  constexpr double kPath = 3, kPull = 0.25;
  CInstance* line = MakeLine(kPath, kPull);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(game_.Real(line, "active"), 0);
  game_.Run(1);
  ASSERT_EQ(game_.Real(line, "rot"), 56);
  // The points as built, then the frame's pull, which already ran in the frame that built them.
  std::vector<double> x(56), y(56);
  for (int32_t s = 0; s < 7; ++s) {
    const double x1 = game_.Call("path_get_point_x", {kPath, double(s)}),
                 y1 = game_.Call("path_get_point_y", {kPath, double(s)});
    const double x2 = game_.Call("path_get_point_x", {kPath, double(s + 1)}),
                 y2 = game_.Call("path_get_point_y", {kPath, double(s + 1)});
    for (int32_t m = 0; m < 8; ++m) {
      x[8 * s + m] = x1 + (x2 - x1) * m / 8;
      y[8 * s + m] = y1 + (y2 - y1) * m / 8;
    }
  }
  auto pull = [&] {
    for (size_t k = 1; k < x.size(); ++k) {
      x[k] += (x[k - 1] - x[k]) * kPull;
      y[k] += (y[k - 1] - y[k]) * kPull;
    }
  };
  pull();
  for (int32_t frame = 0; frame < 3; ++frame) {
    for (int32_t k = 0; k < 56; ++k) {
      EXPECT_NEAR(game_.Real(line, "xx", k), x[k], 1e-3) << k << " at frame " << frame;
      EXPECT_NEAR(game_.Real(line, "yy", k), y[k], 1e-3) << k << " at frame " << frame;
    }
    pull();
    game_.Run(1);
  }
  EXPECT_EQ(game_.Real(line, "xx", 0), 640);
  EXPECT_EQ(game_.Real(line, "yy", 0), 264);
  EXPECT_GT(ShownAtLoopStart(), 2);
  ExpectNoErrors();
}

// The line fades out within a second of being built (its time_to_destroy, counted in its own steps,
// one a frame) and then stays, invisible, its alpha falling on below 0, until the room ends:
// whatever its path; a path without points draws nothing, a pull of 1 folds the line onto its first
// point at once.
TEST_F(PathLine, TheLineFadesOutAndStaysInvisibleUntilTheRoomEnds) {
  struct Case {
    const char* name;
    double path, pull, rot;
  };
  std::vector<double> ids;
  // A pull of 0 keeps the loop path's line as built, where the check below looks for it.
  for (const Case& k : {Case{"a path", 3, 0, 56}, Case{"no such path", 100000, 0.25, 0}, Case{"full pull", 0, 1, 32}}) {
    CInstance* line = MakeLine(k.path, k.pull);
    ASSERT_NE(line, nullptr) << k.name;
    const double id = game_.Real(line, "id");
    const int32_t fade = int32_t(game_.Real(line, "time_to_destroy"));
    const double share = game_.Real(line, "alpha_subtract");
    EXPECT_DOUBLE_EQ(share * fade, 1) << k.name;
    game_.Run(1);  // built, and pulled and faded once
    EXPECT_EQ(game_.Real(line, "rot"), k.rot) << k.name;
    if (k.pull == 1)
      for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(game_.Real(line, "xx", i), 0) << i;
    game_.Run(fade - 2);
    EXPECT_GT(game_.Real(line, "alpha"), 0) << k.name << ": still showing";
    game_.Run(2 + 30);
    ASSERT_EQ(game_.Find(id), line) << k.name << ": kept once faded out";
    EXPECT_NEAR(game_.Real(line, "alpha"), -31 * share, 1e-9) << k.name;  // faded fade + 31 times
    ids.push_back(id);
  }
  EXPECT_EQ(ShownAtLoopStart(), 0);  // nothing of the faded lines shows
  // The room ends: the lines go with it.
  ASSERT_TRUE(game_.Enter("room_menus_test"));
  for (double id : ids) EXPECT_EQ(game_.Find(id), nullptr);
  ExpectNoErrors();
}

// ---- The second brain room, where the third art room's descent leads ----

// The brain's close sets the room to 25 frames a second, the speed the room is made at, and the
// global controller's room start leaves it so (this is the room that keeps its own speed). So the
// lights dim after 750 frames, 30 seconds, and the fade, a twenty-fifth of the speed a step, takes
// 25 seconds (625 steps) before the game goes on to the colour scene, with track 14 playing.
TEST_F(PlayThroughOperaBrain, TheBrainsCloseFadesIntoTheColourSceneAfterFiftyFiveSeconds) {
  EnterRoom("room_brain_exploration_2");
  CInstance* brain = game_.First("obj_brain2");
  constexpr int32_t kRoomSpeed = 25, kFadeSteps = 25 * kRoomSpeed;
  EXPECT_EQ(game_.Real(brain, "room_speed"), kRoomSpeed);
  EXPECT_EQ(game_.GlobalReal("music_current_track"), game_.GlobalElement("music_track", 13));
  int32_t frames = 1;  // the frame that entered the room
  std::vector<double> before;
  for (; frames < 800 && game_.Real(brain, "fadeout") == 0; ++frames) {
    before.clear();
    for (CInstance* light : game_.Instances("obj_light")) before.push_back(game_.Real(light, "alpha"));
    game_.Run(1);
  }
  ASSERT_EQ(game_.Real(brain, "fadeout"), 1);
  EXPECT_EQ(frames, 30 * 25 + 1);
  EXPECT_NEAR(game_.Real(brain, "blackalpha"), 1.0 / kFadeSteps, 1e-9)
      << "the fade's first step runs in the same frame";
  int32_t steps = 1;
  std::vector<double> last;
  while (steps < kFadeSteps + 100 && game_.Room() != kColourScene) {
    last.clear();
    for (CInstance* light : game_.Instances("obj_light")) last.push_back(game_.Real(light, "alpha"));
    game_.Run(1);
    ++steps;
  }
  // The sum of the sixtieths reaches 1 on the fade's last step or the one after; the room change
  // follows on the next.
  EXPECT_NEAR(steps, kFadeSteps + 1, 1);
  EXPECT_EQ(game_.Room(), kColourScene);
  ASSERT_EQ(last.size(), before.size());
  // The lights lose a minute's sixtieth of the speed a step: 25 of 60 seconds' worth by the end.
  for (size_t k = 0; k < last.size(); ++k)
    if (before[k] > 0.5) EXPECT_NEAR(before[k] - last[k], 25.0 / 60, 2.0 / (60 * kRoomSpeed)) << "light " << k;
  EXPECT_EQ(game_.GlobalReal("music_current_track"), game_.GlobalElement("music_track", 14));
  ExpectNoErrors();
}

// The room's caption of the brain's progress: one of the seven texts, in within 13 frames at 1.04,
// held until two seconds after it came, then out in 52 frames and gone.
TEST_F(Scenes, TheBrainsCaptionFadesInHoldsAndGoes) {
  EnterRoom("room_brain_exploration_2");
  ASSERT_EQ(game_.Count("obj_brain_message"), 1);
  CInstance* caption = game_.First("obj_brain_message");
  const std::string text = game_.Text(caption, "text");
  const std::vector<std::string> texts = {"Uncovering Motivations", "Gathering Knowledge", "Learning Deepest Secrets",
                                          "Assimilating With Body", "Possessing Mind",     "Occupying Body",
                                          "Absorbing Feelings"};
  EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  game_.Run(12);
  EXPECT_LT(game_.Real(caption, "alpha"), 1);
  game_.Run(1);
  EXPECT_NEAR(game_.Real(caption, "alpha"), 1.04, 1e-9);
  // Two seconds at the room's 25 frames a second, the speed it is made and runs at.
  int32_t frames = 14;
  for (; frames < 400 && game_.Count("obj_brain_message") > 0; ++frames) game_.Run(1);
  EXPECT_NEAR(frames, 2 * 25 + 52 + 1, 2);
  ExpectNoErrors();
}

// In hard mode the colour scene draws its view into a surface of its own and shows it over the
// room's picture; that picture is cleared before the view each frame, so nothing of the brain room
// before it shows through. The scene's first half second is black: its squares are still below the
// room and its middle ones not yet faded in. The brain's close is let end at once, while its room
// is still lit, so that a picture left from it would be plain to see.
TEST_F(Scenes, InHardModeTheColourSceneShowsNothingOfTheBrainRoomBeforeIt) {
  EnterRoom("room_brain_exploration_2", [&] { game_.SetGlobal("hard_mode", 1); });
  game_.Run(10);
  CInstance* brain = game_.First("obj_brain2");
  game_.Set(brain, "fadeout", 1);
  game_.Set(brain, "blackalpha", 1);
  ASSERT_GT(RunWhileIn(122, 10), 0);
  ASSERT_EQ(game_.Room(), kColourScene);
  ASSERT_GE(game_.Real(game_.First("obj_color_changer_control"), "view_surface_id", 0), 0) << "no view surface";
  for (int32_t f = 0; f < 30; ++f) {
    game_.Run(1);
    int32_t lit = 0;
    for (int32_t y = 0; y < GameHarness::kScreenHeight; y += 4)
      for (int32_t x = 0; x < GameHarness::kScreenWidth; x += 4) lit += (game_.Pixel(x, y) >> 8) != 0;
    EXPECT_EQ(lit, 0) << "frame " << f << " of the colour scene";
  }
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
