// The rooms' speeds against the seconds a player sees. The global controller runs every room at 60
// frames a second from its room start on but the second brain room, which keeps the speed its data
// gives it; what the room's instances and creation code arm before that room start (alarms, fades,
// delays) is counted in the room's own speed. Each room is made at the speed it runs, so those
// times come out in seconds: every scene below, entered as the game enters rooms, reaches its moment
// after that many seconds' worth of frames at the speed the room runs (the second brain room's close
// is counted at its 25 frames a second by the play-through of that room).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "GameHarness.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

namespace {

using gametest::GameHarness;

constexpr int32_t kTitleRoom = 1, kSecondBrainRoom = 122;
constexpr int32_t kSoundIncomplete = 159;

class RoomSpeeds : public ::testing::Test {
 protected:
  // A real start up to the title list; the global controller travels on from there.
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    for (int32_t f = 0; f < 1200 && game_.Room() != kTitleRoom; ++f) game_.Run(1);
    ASSERT_EQ(game_.Room(), kTitleRoom);
    CInstance* title = game_.First("obj_title");
    for (int32_t f = 0; f < 1200 && game_.Text(title, "currentScreen") != "title"; ++f) game_.Run(1);
    ASSERT_EQ(game_.Text(title, "currentScreen"), "title");
  }
  void TearDown() override {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
    game_.SetGlobal("hard_mode", 0);
  }
  // The speed the room runs at, which the global controller set at its room start.
  double Speed() const { return game_.Real(game_.First("obj_globalvars"), "room_speed"); }
  double Of(const char* object, const char* name, int32_t index = -1) const {
    return game_.Count(object) ? game_.Real(game_.First(object), name, index) : -1;
  }
  GameHarness& game_ = GameHarness::Get();
};

// Every room of the order is made at 60 frames a second, the speed it runs at, but the second brain
// room, whose close sets 25 frames a second in its own Create: it is made at that speed.
TEST_F(RoomSpeeds, EveryRoomIsMadeAtTheSpeedItRuns) {
  for (int32_t room = Room_First();; room = Room_Next(room)) {
    const CRoom* data = Room_Data(room);
    ASSERT_NE(data, nullptr) << room;
    ASSERT_NE(data->roomTemplate, nullptr) << room;
    EXPECT_EQ(data->roomTemplate->speed, room == kSecondBrainRoom ? 25 : 60) << Room_GetName(room);
    if (room == Room_Last()) break;
  }
}

struct Moment {
  const char* room;
  const char* what;
  double seconds;  // after the room is entered
  std::function<bool(GameHarness&)> reached;
  bool hardMode = false;
};

TEST_F(RoomSpeeds, EachSceneReachesItsMomentInSeconds) {
  auto real = [](const char* object, const char* name, int32_t index = -1) {
    return [=](GameHarness& g) { return g.Count(object) > 0 && g.Real(g.First(object), name, index) > 0.5; };
  };
  auto gone = [](const char* object) { return [=](GameHarness& g) { return g.Count(object) == 0; }; };
  auto active = [](GameHarness& g) { return g.GlobalText("gameState") == "active"; };
  auto left = [](int32_t room) { return [=](GameHarness& g) { return g.Room() != room; }; };
  const Moment moments[] = {
      // The hard mode's opening: the shake grows five times faster, the white wash, the next room.
      {"room_vibrating_square", "the faster shake", 17.5,
       [](GameHarness& g) {
         return g.Count("obj_drawn_vibrating_square") &&
                std::fabs(g.Real(g.First("obj_drawn_vibrating_square"), "vib_increment")) > 0.05;
       }},
      {"room_vibrating_square", "the white wash", 19, real("obj_drawn_vibrating_square", "alpha_active")},
      {"room_vibrating_square", "the next room", 24, left(66)},
      // The rooster level: a second's pause, then a circle woken every second from five seconds on.
      {"rooster", "play", 1, active},
      {"rooster", "the first circle woken", 5, real("obj_control_rooster", "enemyCount")},
      // The incomplete-game messages sound a second in.
      {"room_incomplete_game_hardmode", "the message's sound", 1,
       [](GameHarness& g) { return g.Call("audio_is_playing", {double(kSoundIncomplete)}) > 0.5; }},
      {"room_incomplete_game_hardmodeplus", "the message's sound", 1,
       [](GameHarness& g) { return g.Call("audio_is_playing", {double(kSoundIncomplete)}) > 0.5; }},
      // The egg arms its innermost circle half a second in.
      {"room_egg_large", "the innermost circle armed", 0.5, real("obj_egg_large", "init_active")},
      // A level comes into play a quarter second in; its placed captions show half a second in.
      {"room_art", "the level in play", 0.25, active},
      {"room_paint_walls_tut", "the tutorial prompt", 0.5, real("obj_tut_paints", "active")},
      // The first level's chapter title: visible from half a second, full at 3.5 s, gone at about 4.1 s.
      {"room_art", "the chapter title visible", 0.5,
       [](GameHarness& g) {
         return g.Count("obj_title_chapter1") && g.Real(g.First("obj_title_chapter1"), "alpha") > 0;
       }},
      {"room_art", "the chapter title full", 3.5,
       [](GameHarness& g) {
         return g.Count("obj_title_chapter1") && g.Real(g.First("obj_title_chapter1"), "alpha") >= 1 - 1e-9;
       }},
      {"room_art", "the chapter title gone", 4.1, gone("obj_title_chapter1")},
      // The hard mode's title fades in 8 s in and out from 11.5 s; the soft-game-plus banner's 5 s.
      {"room_hardmode", "the hard mode's title", 8, real("obj_drawn_hardmode", "active")},
      {"room_hardmode", "the hard mode's title fading", 11.5, real("obj_drawn_hardmode", "fade_out")},
      {"room_totheleft_easier_ngp", "the soft-game-plus banner fading", 5, real("obj_title_softgameplus", "fade_out"),
       true},
      // The placed cameras wait half a second.
      {"room_lineplay", "the zoom camera's delay", 0.5,
       [](GameHarness& g) {
         return g.Count("obj_camera_pressA_zoomsout") && g.Real(g.First("obj_camera_pressA_zoomsout"), "alarm", 0) < 0;
       }},
      {"room_trianglegoons", "the zoom camera counting on its layer", 0.5, real("obj_cameraZoomout_pressA", "active")},
      // The thunder scene's line starts falling after a second.
      {"room_thunder", "the line falling", 1, real("obj_room_thunder", "fade_in")},
  };
  for (const Moment& m : moments) {
    // From the title, which ends what a level left running, as a player comes to each room, with no
    // sound of the room before left playing.
    ASSERT_TRUE(game_.Enter("room_intro"));
    game_.Call("audio_stop_all", {});
    game_.SetGlobal("hard_mode", m.hardMode ? 1 : 0);
    ASSERT_TRUE(game_.Enter(m.room)) << m.room;
    const double speed = Speed();
    EXPECT_EQ(speed, 60) << m.room;
    const int32_t budget = int32_t(std::ceil((m.seconds + 2) * speed));
    int32_t frames = 0;
    while (frames < budget && !m.reached(game_)) {
      game_.Run(1);
      ++frames;
    }
    EXPECT_NEAR(frames / speed, m.seconds, 3.5 / speed) << m.room << ": " << m.what << " after " << frames << " frames";
  }
}

}  // namespace
