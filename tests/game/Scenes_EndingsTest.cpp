// The story scenes and endings played in the real game, each entered as the game enters it: the soft
// ending steered to the merge and on to hard mode; the fade to black after the last hard level, the
// hard ending and its sound carried into the credits; the touching scene; the egg; the secret
// chapter's introduction, count-in, completion and descents; and the thunder scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "PlayerRoom.h"
#include "content/Game_Code.h"
#include "front_end/options_values.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics/Graphics_Window.h"
#include "object/Object_Instance.h"
#include "platform/MemoryManager.h"
#include "room/Room_Command.h"
#include "room/Room_RunState.h"
#include "support/GLTestContext.h"

namespace {

constexpr int32_t kKeyW = 87, kKeyUp = 38;
constexpr int32_t kFirstFaceButton = 32769;
constexpr int32_t kTitleRoom = 1, kEndingRoom = 65, kHardStart = 66, kHardOpening = 67;
constexpr int32_t kHardEndingRoom = 125, kAfterHardEnding = 126, kCredits = 128;
constexpr int32_t kTouchRoom = 127, kChapterMap = 53, kNewAgeFirst = 4, kNewAgeIntro = 120;

class PlayThroughScenes : public gametest::PlayerRoom {
 protected:
  // A real start up to the title room; the global controller and the circles travel on from there.
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    for (int32_t f = 0; f < 2400 && game_.Room() != kTitleRoom; ++f) game_.Run(1);
    ASSERT_EQ(game_.Room(), kTitleRoom);
    game_.SetGlobal("hard_mode", 0);
  }
  // Runs frames with the input until the game leaves `room`; answers the frames run, or -1.
  int32_t RunWhileIn(int32_t room, int32_t budget, const gametest::Input& in = {}) {
    for (int32_t f = 1; f <= budget; ++f) {
      game_.Run(1, in);
      if (game_.Room() != room) return f;
    }
    return -1;
  }
  // Frames a second: the global controller sets the speed of every room it starts.
  double Speed() { return game_.Real(game_.First("obj_globalvars"), "room_speed"); }
  double Of(const char* object, const char* name, int32_t index = -1) {
    return game_.Real(game_.First(object), name, index);
  }
  // Completes the level of the room as its level controller does when the last wall is painted.
  void CompleteTheLevel() {
    CInstance* level = game_.First("obj_level_controller");
    game_.RunScript(code::pvl_Script_level_controller_complete_controller, level);
  }
  void EnterLevel(const std::string& room) {
    ASSERT_TRUE(game_.Enter(room));
    for (int32_t f = 0; f < 240 && game_.GlobalText("gameState") != "active"; ++f) game_.Run(1);
    ASSERT_EQ(game_.GlobalText("gameState"), "active") << room;
  }
};

double Distance(gametest::GameHarness& game, CInstance* scene) {
  return std::hypot(game.Real(scene, "x2") - game.Real(scene, "x1"), game.Real(scene, "y2") - game.Real(scene, "y1"));
}

// Body 2 alone climbs to the ring's rim and is held just inside it; both together climb until the
// disc fills the ring; then the scene runs on its own through the white-out and the 78-second fade,
// and the game is in hard mode's first room.
TEST_F(PlayThroughScenes, TheSoftEndingIsSteeredToTheMergeAndHandsOverToHardMode) {
  ASSERT_TRUE(game_.Enter("room_ending"));
  ASSERT_EQ(game_.Room(), kEndingRoom);
  CInstance* scene = game_.First("obj_ending1");
  EXPECT_GT(game_.Real(scene, "y2_dist_to_goal"), 0) << "the view starts below the room's top";
  // The scene arms its opening and its pulse when the room makes it, before the global controller's
  // room start: the room's own speed is the game's, so the view stays black for two seconds and
  // body 2 pulses every four and a half.
  EXPECT_EQ(game_.Real(scene, "heart_alarm"), 4.5 * Speed());
  double closest = 1e9;
  int32_t fadeIn = -1;
  for (int32_t f = 1; f <= 3 * Speed(); ++f) {
    game_.Run(1, gametest::KeysHeld({kKeyUp}));
    const double gap = game_.Real(scene, "coll_dist") - Distance(game_, scene);
    EXPECT_GE(gap, -1e-6) << "body 2 left the ring at frame " << f;
    closest = std::min(closest, gap);
    if (fadeIn < 0 && game_.Real(scene, "fade_in") == 1) fadeIn = f;
  }
  EXPECT_NEAR(closest, 0.1, 0.05) << "body 2 is held 0.1 inside the rim";
  EXPECT_NEAR(fadeIn, 2 * Speed(), 2) << "the opening's black holds two seconds";

  int32_t frames = 0;
  double before = 0;
  for (; frames < 3000 && game_.Real(scene, "controls") == 1; ++frames) {
    before = game_.Real(scene, "rad_2");
    game_.Run(1, gametest::KeysHeld({kKeyW, kKeyUp}));
  }
  ASSERT_EQ(game_.Real(scene, "controls"), 0) << "no merge after " << frames << " frames";
  EXPECT_LT(before + 0.15, 120) << "the merge waits for the disc to fill the ring";
  EXPECT_EQ(game_.Real(scene, "rad_2"), 120);
  EXPECT_EQ(game_.Real(scene, "rad_1"), 0);

  int32_t fadeStart = -1, f = 0;
  for (; f < 16000 && game_.Room() == kEndingRoom; ++f) {
    game_.Run(1);
    if (fadeStart < 0 && game_.Room() == kEndingRoom && game_.Real(scene, "fading_out") == 1) fadeStart = f;
  }
  ASSERT_EQ(game_.Room(), kHardStart);
  ASSERT_GE(fadeStart, 0);
  EXPECT_NEAR((f - fadeStart) / Speed(), 78, 0.5) << "the closing fade lasts about 78 seconds";
  EXPECT_EQ(game_.GlobalReal("hard_mode"), 1);
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 4);
  EXPECT_EQ(game_.GlobalReal("current_level"), 0);
  ExpectNoErrors();
}

// A room whose view starts at the top leaves body 2 no climb: the climb counts as done and the
// bodies merge, instead of a radius divided by zero that never lets them.
TEST_F(PlayThroughScenes, TheSoftEndingWithoutAClimbMerges) {
  ASSERT_TRUE(game_.Enter("room_ending"));
  CInstance* scene = game_.First("obj_ending1");
  game_.Set(scene, "y2_dist_to_goal", 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(scene, "controls"), 0);
  EXPECT_EQ(game_.Real(scene, "rad_2"), 120);
  ExpectNoErrors();
}

// After the soft ending has been played through hard mode with its opening seen, the ending goes
// to the hard game's opening room and leaves the music to it.
TEST_F(PlayThroughScenes, TheSoftEndingAfterTheHardOpeningGoesToItsRoom) {
  game_.SetGlobal("hard_mode", 1);
  game_.SetGlobal("hard_game_opening", 1);
  ASSERT_TRUE(game_.Enter("room_ending"));
  CInstance* scene = game_.First("obj_ending1");
  game_.Set(scene, "fading_out", 1);
  game_.Set(scene, "fading_out_alpha", 1.04);
  game_.Run(1);
  EXPECT_EQ(game_.Room(), kHardOpening);
  EXPECT_EQ(game_.GlobalReal("hard_mode"), 1);
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 4);
  ExpectNoErrors();
}

// The last hard level, completed outside time mode, fades to black over five seconds into the hard
// ending; the ending plays to the next room, its sound carried along, and the sound fades out over
// 25 seconds in the credits.
TEST_F(PlayThroughScenes, TheHardEndingFollowsTheLastLevelAndItsSoundFadesInTheCredits) {
  game_.SetGlobal("hard_mode", 1);
  game_.SetGlobal("time_mode", 0);
  ASSERT_NO_FATAL_FAILURE(EnterLevel("room_electricfence"));
  CompleteTheLevel();
  ASSERT_EQ(game_.Count("obj_hardgame_ending_fadeout"), 1);
  const int32_t fade = RunWhileIn(game_.Room(), 1000);
  EXPECT_NEAR(fade, 5 * Speed(), 3) << "the fade to black lasts five seconds";
  ASSERT_EQ(game_.Room(), kHardEndingRoom);
  ASSERT_EQ(game_.Count("obj_hardgame_ending"), 1);
  ASSERT_EQ(game_.Count("obj_hardgame_ending_emitter"), 1);

  // 5 s before the outline shrinks (the scene and its sound set that alarm when the room makes them,
  // before the global controller's room start, so in the room's own speed, the game's), 2100 frames
  // of shrinking, 30 s turned, and the fade of about 44 s.
  const double speed = Speed();
  const int32_t frames = RunWhileIn(kHardEndingRoom, 14000);
  ASSERT_EQ(game_.Room(), kAfterHardEnding) << frames;
  EXPECT_NEAR(frames, 5 * speed + 2100 + 30 * speed + 1.1 * 40 * speed, 60);
  ASSERT_EQ(game_.Count("obj_hardgame_ending_emitter"), 1) << "the sound lives on";
  EXPECT_EQ(Of("obj_hardgame_ending_emitter", "change_track"), 1);
  EXPECT_EQ(Of("obj_hardgame_ending_emitter", "destroying"), 0);
  EXPECT_EQ(game_.Count("obj_hardgame_ending"), 0);

  ASSERT_TRUE(game_.Enter("room_menu_credits"));
  ASSERT_EQ(game_.Room(), kCredits);
  game_.Run(int32_t(24 * Speed()));
  ASSERT_EQ(game_.Count("obj_hardgame_ending_emitter"), 1);
  EXPECT_NEAR(Of("obj_hardgame_ending_emitter", "gain_out"), 1.0 / 25, 0.01);
  game_.Run(int32_t(Speed()) + 1);
  EXPECT_EQ(game_.Count("obj_hardgame_ending_emitter"), 0);
  ExpectNoErrors();
}

// The two worms meet after 3601 frames in a room 1280 wide, whatever the steering; the credits follow.
// The walls close in from 30 seconds on and the picture is black by then, 60 seconds in: the scene
// sets its alarm when the room makes it, in the room's own speed, the game's 60.
TEST_F(PlayThroughScenes, TheTouchingSceneEndsWhenTheWormsMeet) {
  ASSERT_TRUE(game_.Enter("room_hardgame_touch"));
  ASSERT_EQ(game_.Count("obj_hardgame_touching"), 1);
  CInstance* scene = game_.First("obj_hardgame_touching");
  game_.Run(int32_t(30 * Speed()) - 3, gametest::KeysHeld({kKeyW}));
  EXPECT_EQ(game_.Real(scene, "rect_active"), 0);
  game_.Run(3, gametest::KeysHeld({kKeyW}));
  EXPECT_EQ(game_.Real(scene, "rect_active"), 1) << "the walls start at 30 seconds";
  EXPECT_LT(game_.Real(scene, "worm_left_y", 0), 360 - 300) << "the left worm is steered up";
  EXPECT_EQ(game_.Real(scene, "worm_right_y", 0), 360);
  double cover = 0;
  int32_t frames = 1800;
  for (; frames < 3800 && game_.Room() == kTouchRoom; ++frames) {
    cover = game_.Real(scene, "fade_alpha");
    game_.Run(1);
  }
  EXPECT_NEAR(frames, 3601, 1);
  EXPECT_EQ(game_.Room(), kCredits);
  EXPECT_GE(cover, 1 - 2 / Speed()) << "the picture is black when the worms meet";
  ExpectNoErrors();
}

// The body leaves the four circles one after another; each fires once; after the outermost the
// background brightens to white and darkens back, and the next room follows.
TEST_F(PlayThroughScenes, TheEggHatchesCircleByCircleAndLeadsOn) {
  ASSERT_TRUE(game_.Enter("room_egg_large"));
  ASSERT_EQ(game_.Count("obj_egg_large"), 1);
  CInstance* egg = game_.First("obj_egg_large");
  EXPECT_EQ(game_.Real(egg, "x"), 2560);
  EXPECT_EQ(game_.Real(egg, "y"), 1440);
  const char* flags[] = {"init_que", "que_1", "que_2", "que_3"};
  const double radii[] = {253, 1600, 4800, 9600};
  CInstance* body = game_.First("obj_player");
  game_.Run(70);  // the innermost circle is armed after half a second
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(game_.Real(egg, flags[k]), 1) << flags[k];
    const int32_t flashes = game_.Count("obj_flashCircle");
    // The body walks out to just past the circle.
    game_.Set(body, "x", 2560 + radii[k] + 40);
    game_.Set(body, "y", 1440);
    game_.Run(1);
    EXPECT_EQ(game_.Real(egg, flags[k]), 0) << flags[k];
    EXPECT_EQ(game_.Count("obj_flashCircle"), flashes + 1) << flags[k];
    for (int32_t j = k + 1; j < 4; ++j) EXPECT_EQ(game_.Real(egg, flags[j]), 1) << flags[j] << " after " << flags[k];
  }
  EXPECT_EQ(game_.Count("obj_camera_zoomout_egg"), 1);
  double peak = 0;
  int32_t f = 0;
  for (; f < 2400 && game_.Room() == 37; ++f) {
    game_.Run(1);
    if (game_.Room() == 37) peak = std::max(peak, game_.Real(egg, "r"));
  }
  EXPECT_EQ(peak, 254) << "the background falls back in the step it reaches white";
  EXPECT_EQ(game_.Room(), 38);
  // 1020 steps up and 1016 down, twice a frame at a room speed other than 120.
  EXPECT_NEAR(f, 2036 / (Speed() == 120 ? 1 : 2), 10);
  ExpectNoErrors();
}

// The introduction shows its texts and title, and its black cover leads to the chapter's first
// level; two presses of a face button skip it.
TEST_F(PlayThroughScenes, TheNewAgeIntroductionLeadsToTheChapterOrIsSkipped) {
  ASSERT_TRUE(game_.Enter("room_newage"));
  ASSERT_EQ(game_.Count("obj_spooky_control"), 1);
  const int32_t frames = RunWhileIn(game_.Room(), 9000);
  EXPECT_EQ(game_.Room(), kNewAgeFirst);
  // 61.5 s until the picture is in, five more for the cover. The first three seconds are the
  // introduction's alarm, set when the room makes it, before the global controller's room start: in
  // the room's own speed, the game's.
  EXPECT_NEAR(frames, 66.5 * Speed(), 0.5 * Speed());

  ASSERT_TRUE(game_.Enter("room_newage"));
  game_.Run(2, gametest::PadHeld({kFirstFaceButton}));
  game_.Run(60, gametest::Input{});
  EXPECT_EQ(Of("obj_spooky_control", "warning"), 1);
  game_.Run(1, gametest::PadHeld({kFirstFaceButton}));
  game_.Run(1);
  EXPECT_EQ(game_.Room(), kNewAgeFirst);
  ExpectNoErrors();
}

// The introduction centres its texts on the room: the first text shows whole in the middle of the
// screen, a quarter of the way down.
TEST_F(PlayThroughScenes, TheNewAgeIntroductionCentresItsTextsOnTheScreen) {
  ASSERT_TRUE(game_.Enter("room_newage"));
  CInstance* intro = game_.First("obj_spooky_control");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(game_.Real(intro, "x"), 640);
  for (int32_t f = 0; f < 60 * Speed() && game_.Real(intro, "alpha2") < 0.8; ++f) game_.Run(1);
  ASSERT_GE(game_.Real(intro, "alpha2"), 0.8);
  const int32_t w = GR_Window_Get_Width(), h = GR_Window_Get_Height();
  const std::vector<uint8_t> window = gltest::ReadPixels(0, 0, w, h);
  int32_t left = w, right = -1;
  for (int32_t y = h / 4 - h / 20; y <= h / 4 + h / 20; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (window[(size_t(h - 1 - y) * w + x) * 4] > 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "the first text is on the screen";
  EXPECT_GT(left, w / 20) << "the text is cut off at the screen's left";
  EXPECT_LT(right, w - w / 20);
  EXPECT_NEAR((left + right) / 2.0, w / 2.0, w / 40.0);
  ExpectNoErrors();
}

// The introduction as a player meets it, from the hidden code typed on the title list: the whole room
// is on the screen from the first frame, nothing covers it, and the texts come in at their seconds:
// the first from 3 s, the second from 9 s, the third from 15 s, the frame from 21 s. Twelve seconds
// in, the first text shows at a third of its strength a quarter of the way down the screen and the
// second, fainter, in the middle.
TEST_F(PlayThroughScenes, TheNewAgeIntroductionsTextsComeInAtTheirSecondsOnTheWholeRoom) {
  CInstance* title = game_.First("obj_title");
  for (int32_t f = 0; f < 1200 && game_.Text(title, "currentScreen") != "title"; ++f) game_.Run(1);
  ASSERT_EQ(game_.Text(title, "currentScreen"), "title");
  // After a step in which the title forgets a digit, so that none of the three is forgotten.
  for (int32_t f = 0; f < 60 && std::fmod(game_.Real(title, "count"), 60) != 1; ++f) game_.Run(1);
  for (int32_t key : {'3', '1', '9'}) {
    game_.Run(1, gametest::KeysHeld({key}));
    game_.Run(5);
  }
  for (int32_t f = 0; f < 400 && game_.Room() != kNewAgeIntro; ++f) game_.Run(1);
  ASSERT_EQ(game_.Room(), kNewAgeIntro);
  CInstance* intro = game_.First("obj_spooky_control");
  const double second = Speed();
  struct Cue {
    const char* alpha;
    double seconds;
    int32_t frame = -1;  // the first frame in which the alpha is above 0
  } cues[] = {{"alpha2", 3}, {"alpha3", 9}, {"alpha4", 15}, {"alpha5", 21}};
  int32_t moved = -1;
  for (int32_t f = 0; f < int32_t(22 * second); ++f) {
    if (moved < 0 && (game_.Real(intro, "view_xview", 0) != 0 || game_.Real(intro, "view_yview", 0) != 0 ||
                      game_.Real(intro, "view_wview", 0) != 1280 || game_.Real(intro, "view_hview", 0) != 720))
      moved = f;
    for (Cue& cue : cues)
      if (cue.frame < 0 && game_.Real(intro, cue.alpha) > 1e-9) cue.frame = f;
    if (f == int32_t(12 * second)) {
      const int32_t w = GR_Window_Get_Width(), h = GR_Window_Get_Height();
      const std::vector<uint8_t> window = gltest::ReadPixels(0, 0, w, h);
      // The brightest pixel of a band of rows about a height of the screen, and the middle of the
      // pixels lit in it.
      auto band = [&](double at, double& middle) {
        int32_t brightest = 0, left = w, right = -1;
        for (int32_t y = int32_t(h * at) - h / 20; y <= int32_t(h * at) + h / 20; ++y)
          for (int32_t x = 0; x < w; ++x) {
            const int32_t v = window[(size_t(h - 1 - y) * w + x) * 4];
            brightest = std::max(brightest, v);
            if (v > 8) left = std::min(left, x), right = std::max(right, x);
          }
        middle = (left + right) / 2.0;
        return brightest;
      };
      double middle1 = 0, middle2 = 0;
      EXPECT_NEAR(band(0.25, middle1), 0.3 * 255, 12) << "the first text at 12 s";
      EXPECT_NEAR(band(0.5, middle2), 0.1 * 255, 12) << "the second text at 12 s";
      EXPECT_NEAR(middle1, w / 2.0, w / 40.0);
      EXPECT_NEAR(middle2, w / 2.0, w / 40.0);
    }
    game_.Run(1);
  }
  EXPECT_EQ(moved, -1) << "view 0 left the whole room at frame " << moved;
  for (const Cue& cue : cues) EXPECT_NEAR(cue.frame, cue.seconds * second, 2) << cue.alpha;
  ExpectNoErrors();
}

// The chapter's picture fills the place each scene gives it: behind the introduction's title it
// covers the room from its origin, at a third of its strength once it has faded in; over the
// completion's captions it covers the window. Its violet ground shows in the window's corners and at
// its left edge, outside the introduction's white frame and away from the captions.
TEST_F(PlayThroughScenes, TheNewAgePictureFillsTheIntroductionsRoomAndTheCompletionsWindow) {
  auto violet = [](const char* when) {
    const int32_t w = GR_Window_Get_Width(), h = GR_Window_Get_Height();
    const std::vector<uint8_t> window = gltest::ReadPixels(0, 0, w, h);
    for (const auto& [fx, fy] : {std::pair{0.02, 0.03}, std::pair{0.98, 0.03}, std::pair{0.02, 0.97},
                                 std::pair{0.98, 0.97}, std::pair{0.02, 0.5}}) {
      const int32_t x = int32_t(fx * w), y = h - 1 - int32_t(fy * h);
      const uint8_t* p = &window[(size_t(y) * w + x) * 4];
      EXPECT_GE(p[2], 12) << when << ": no picture at " << fx << ", " << fy;
      EXPECT_GT(p[2], p[1]) << when << ": no violet at " << fx << ", " << fy;
    }
  };
  ASSERT_TRUE(game_.Enter("room_newage"));
  CInstance* intro = game_.First("obj_spooky_control");
  // Its alpha climbs in steps of 1 / (30 x the room speed): the game takes it for 1 within its
  // comparison's tolerance.
  for (int32_t f = 0; f < 80 * Speed() && game_.Real(intro, "alpha6") < 1 - 1e-9; ++f) game_.Run(1);
  ASSERT_GT(game_.Real(intro, "alpha6"), 1 - 1e-9);
  violet("the introduction");

  ASSERT_TRUE(game_.Enter("room_whoami"));
  game_.SetGlobal("gameState", "complete");
  CInstance* completion = game_.First("obj_newage_complete");
  // The picture at 0.6 under a cover at 0.5, 23 seconds after the completion.
  for (int32_t f = 0; f < 40 * 120 && game_.Real(completion, "alpha4") < 0.6; ++f) game_.Run(1);
  ASSERT_GE(game_.Real(completion, "alpha4"), 0.6);
  violet("the completion");
  ExpectNoErrors();
}

// Where the cover finds no introduction, it counts in: five figures a sixth of a minute apart, and
// the chapter's first level when the last would show, 38 seconds after the cover began.
TEST_F(PlayThroughScenes, TheCountInReachesTheChapterAt38Seconds) {
  ASSERT_TRUE(game_.Enter("room_newage"));
  for (int32_t f = 0; f < 9000 && game_.Count("obj_spooky_control_2") == 0; ++f) game_.Run(1);
  ASSERT_EQ(game_.Count("obj_spooky_control_2"), 1);
  // The introduction gone, the cover carries on by itself.
  Command_InstanceDestroy(game_.First("obj_spooky_control"));
  const int32_t frames = RunWhileIn(game_.Room(), 6000);
  EXPECT_EQ(game_.Room(), kNewAgeFirst);
  EXPECT_NEAR(frames / Speed(), 38, 0.1);
  ExpectNoErrors();
}

// The chapter's last room, the who-am-I arena, once complete, shows its captions and fades to the
// title in 30 seconds.
TEST_F(PlayThroughScenes, TheNewAgeCompletionShowsItsCaptionsAndGoesToTheTitle) {
  ASSERT_TRUE(game_.Enter("room_whoami"));
  ASSERT_EQ(game_.Count("obj_newage_complete"), 1);
  game_.SetGlobal("gameState", "complete");
  const int32_t frames = RunWhileIn(game_.Room(), 5000);
  EXPECT_EQ(game_.Room(), kTitleRoom);
  // Thirty seconds: the captions' step is set at the room's own speed, the 60 it runs at.
  EXPECT_NEAR(frames, 30 * 60, 2);
  ExpectNoErrors();
}

// The descents darken with the body's depth and lead on at y 4500: the line room to the first brain
// room, the third art room to the second.
TEST_F(PlayThroughScenes, TheDescentsDarkenAndLeadOn) {
  struct Case {
    const char* room;
    int32_t next;
  };
  for (const Case& c : {Case{"room_lineplay", 121}, Case{"room_art3", 122}}) {
    ASSERT_TRUE(game_.Enter(c.room));
    game_.Run(30);
    ASSERT_EQ(game_.Count("obj_secret_gradient_controller"), 1) << c.room;
    // The body goes down a hundred pixels a frame, the view following it.
    CInstance* body = game_.First("obj_player");
    bool halfway = false;
    for (int32_t f = 0; f < 120 && game_.Room() != c.next; ++f) {
      const double y = game_.Real(body, "y");
      if (!halfway && y >= 2250) {
        halfway = true;
        EXPECT_NEAR(Of("obj_secret_gradient_controller", "alpha"), y / 4500, 0.03) << c.room;
      }
      game_.Set(body, "y", std::min(y + 100, 4510.0));
      game_.Run(1);
    }
    EXPECT_TRUE(halfway) << c.room;
    EXPECT_EQ(game_.Room(), c.next) << c.room;
  }
  ExpectNoErrors();
}

// The thunder scene ends when the line falls out of the room: to the title when it was reached from
// there, else to the third chapter's map. Leaving it another way keeps that way.
TEST_F(PlayThroughScenes, TheThunderSceneLeadsOnByItsFlag) {
  for (double fromTitle : {0.0, 1.0}) {
    game_.Set(game_.First("obj_globalvars"), "from_title_to_rain_room", fromTitle);
    ASSERT_TRUE(game_.Enter("room_thunder"));
    const int32_t frames = RunWhileIn(game_.Room(), 6000);
    // The first second at the room's own speed of 60, the speed it runs at, then the fall.
    EXPECT_NEAR(frames, 60 + 5 * (720 + 72), 5);
    EXPECT_EQ(game_.Room(), fromTitle ? kTitleRoom : kChapterMap);
    EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "from_title_to_rain_room"), 0);
    // The thunder room's post-process presenter went with its room: the engine presents again.
    EXPECT_TRUE(RunState_DrawAppSurface) << "the room after the thunder never reaches the window";
  }
  game_.Set(game_.First("obj_globalvars"), "from_title_to_rain_room", 1);
  ASSERT_TRUE(game_.Enter("room_thunder"));
  game_.Run(10);
  ASSERT_TRUE(game_.Enter("room_menu_credits"));
  game_.Run(2);
  EXPECT_EQ(game_.Room(), kCredits) << "a room left another way is not redirected";
  EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "from_title_to_rain_room"), 0);
  ExpectNoErrors();
}

// The scene's presenter draws with the nearest texel and without the blend, and leaves the pixels
// the interpolated, blended draw leaves, at every window width the options offer: its reads fall on
// texel centres and its fragments are opaque. A picture of noise over a target of noise shows any
// read that takes in a neighbour texel and any blend that lets the target through.
TEST_F(PlayThroughScenes, TheThunderPresenterLeavesThePixelsOfTheInterpolatedBlendedDraw) {
  ASSERT_TRUE(game_.Enter("room_thunder"));
  game_.Run(1);
  constexpr int32_t kPresentShader = 7;
  std::mt19937 noise(1);
  for (const int32_t w : options::kResWidths) {
    const int32_t h = w * 9 / 16;
    const double picture = game_.Call("surface_create", {2.0 * w, 2.0 * h});
    const double target = game_.Call("surface_create", {double(w), double(h)});
    std::vector<uint8_t> texels(size_t(w) * h * 16), under(size_t(w) * h * 4);
    for (uint8_t& t : texels) t = uint8_t(noise());
    for (uint8_t& t : under) t = uint8_t(noise());
    ASSERT_TRUE(gltest::UploadPixels(GR_Texture_Get_Record(GR_Surface_Get_Texture(int32_t(picture))), texels.data(),
                                     2 * w, 2 * h));
    auto present = [&](bool interpolated, bool opaque) {
      EXPECT_TRUE(
          gltest::UploadPixels(GR_Texture_Get_Record(GR_Surface_Get_Texture(int32_t(target))), under.data(), w, h));
      Shader_SetOpaqueFragments(kPresentShader, opaque);
      game_.Call("texture_set_interpolation", {interpolated ? 1.0 : 0.0});
      game_.Call("surface_set_target", {target});
      game_.Call("shader_set", {double(kPresentShader)});
      game_.Call("draw_surface", {picture, 0, 0});
      game_.Call("shader_reset", {});
      game_.Call("surface_reset_target", {});
      int32_t x = 0, y = 0, rw = w, rh = h;
      uint8_t* read = GR_Surface_Read_Pixels(int32_t(target), &x, &y, &rw, &rh);
      std::vector<uint8_t> pixels;
      if (read) pixels.assign(read, read + size_t(w) * h * 4);
      MemoryManager::Free(read);
      return pixels;
    };
    const std::vector<uint8_t> before = present(true, false), after = present(false, true);
    ASSERT_EQ(before.size(), under.size()) << w;
    ASSERT_EQ(after.size(), under.size()) << w;
    size_t differ = 0, drawn = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      differ += before[i] != after[i];
      drawn += before[i] != under[i];
    }
    EXPECT_EQ(differ, 0u) << "bytes that differ at " << w << " x " << h;
    EXPECT_GT(drawn, before.size() / 2) << "the presenter drew over the target at " << w;
    game_.Call("surface_free", {picture});
    game_.Call("surface_free", {target});
  }
  game_.Call("texture_set_interpolation", {1});
  Shader_SetOpaqueFragments(kPresentShader, true);
  ExpectNoErrors();
}

// The scene's presenter lays the whole double-size application surface over the window, each window
// pixel the mean of the two by two surface pixels it covers, and opaque whatever alpha the scene's
// own fade left drawing at: once the fade is over, the line that falls from the middle of the room's
// top shows in the middle of the window, from the top down to its head, at about half the white of a
// line one surface pixel wide.
TEST_F(PlayThroughScenes, TheThunderSceneShowsItsWholeRoomOnTheWindow) {
  ASSERT_TRUE(game_.Enter("room_thunder"));
  CInstance* scene = game_.First("obj_room_thunder");
  ASSERT_NE(scene, nullptr);
  for (int32_t f = 0; f < 2000 && game_.Real(scene, "yy", 0) < 100; ++f) game_.Run(1);
  ASSERT_LT(game_.Real(scene, "fade_alpha"), 1e-6) << "the fade is over";
  const double scale = GR_Window_Get_Width() / game_.Real(scene, "room_width");
  const int32_t w = GR_Window_Get_Width(), h = GR_Window_Get_Height();
  const double headX = game_.Real(scene, "xx", 0) * scale, headY = game_.Real(scene, "yy", 0) * scale;
  const std::vector<uint8_t> window = gltest::ReadPixels(0, 0, w, h);
  int32_t lit = 0, brightest = 0, lowest = -1;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = &window[(size_t(h - 1 - y) * w + x) * 4];
      if (p[0] < 32) continue;
      ++lit;
      brightest = std::max<int32_t>(brightest, p[0]);
      lowest = std::max(lowest, y);
      EXPECT_NEAR(x, headX, 2) << "a lit pixel away from the line at row " << y;
      EXPECT_EQ(p[3], 255) << "the window shows the frame opaque";
    }
  EXPECT_GE(lit, int32_t(headY) - 2) << "the line runs from the window's top to its head";
  EXPECT_NEAR(lowest, headY, 2);
  EXPECT_GE(brightest, 96);
  EXPECT_LE(brightest, 160) << "a one-pixel line of the surface is half of a window pixel";
  ExpectNoErrors();
}

}  // namespace
