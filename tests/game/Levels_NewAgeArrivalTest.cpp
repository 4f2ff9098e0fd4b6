// The secret chapter as a player plays it: the hidden code typed on the title and the introduction
// skipped with gamepad 0 (two presses of face 1) lead to its first level, the trapped level, whose
// own creation code loads its layout file and whose body answers W/A/S/D from the start of play.
// Played through, the chapter goes from level to level by the levels' own completions: the trapped
// level, the seven new-age levels, then its last room, the who-am-I arena, whose count-down holds
// play for 17 seconds, whose death screen restarts it, and whose completion gives way to the
// chapter's captions and the title.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "PlayerFlow.h"
#include "SpecialLevel.h"
#include "room/Room_Command.h"

namespace {

using gametest::KeysHeld;

constexpr const char* kChapter[] = {"room_trapped1",      "room_newage_level1", "room_newage_level2",
                                    "room_newage_level3", "room_newage_level4", "room_newage_level5",
                                    "room_newage_level6", "room_newage_level7", "room_whoami"};

class NewAgeArrival : public gametest::PlayerFlow {
 protected:
  // The hidden code on the title, the introduction skipped: the frame that enters the first level has run.
  void Arrive() { EnterTheSecretChapter(); }
  bool StateIs(const char* state) { return game_.GlobalText("gameState") == state; }
};

TEST_F(NewAgeArrival, TheTrappedLevelLoadsItsFileAndTheBodyAnswersTheKeysFromTheStart) {
  ASSERT_NO_FATAL_FAILURE(Arrive());
  EXPECT_EQ(Room(), "room_trapped1");
  CInstance* level = game_.First("obj_level_controller");
  EXPECT_EQ(game_.Text(level, "file"), "room_trapped1.ini");
  EXPECT_NE(game_.Text(level, "temp_ini").find("[max wall]"), std::string::npos) << "its layout file is not read";
  EXPECT_EQ(game_.GlobalReal("new_age"), 1);
  ASSERT_TRUE(WaitFor([&] { return StateIs("active") && game_.Count("obj_player") == 1; }, 60))
      << game_.GlobalText("gameState");
  CInstance* body = game_.First("obj_player");
  // Each key moves the body within a few steps, every step it is held. The arrow keys are the
  // second body's: the first stands still while they are held.
  const struct {
    int32_t key;
    double dx, dy;  // the sign of the move; 0, 0: no move
  } keys[] = {{'D', 1, 0}, {'S', 0, 1},  {kLeft, 0, 0},  {'A', -1, 0},
              {kUp, 0, 0}, {'W', 0, -1}, {kRight, 0, 0}, {kDown, 0, 0}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    ASSERT_TRUE(StateIs("active"));
    const double x = game_.Real(body, "x"), y = game_.Real(body, "y");
    game_.Run(8, KeysHeld({k.key}));
    const double dx = game_.Real(body, "x") - x, dy = game_.Real(body, "y") - y;
    if (k.dx == 0 && k.dy == 0)
      EXPECT_EQ(std::fabs(dx) + std::fabs(dy), 0) << "from (" << x << ", " << y << ")";
    else
      EXPECT_GT(dx * k.dx + dy * k.dy, 2) << "from (" << x << ", " << y << ")";
  }
}

class PlayThroughNewAgeChapter : public NewAgeArrival {
 protected:
  CInstance* CurrentLayer(CInstance* level) {
    return game_.Find(game_.Real(level, "current_wall", int32_t(game_.Real(level, "wall_controller"))));
  }
  // One frame of a level: the lines that chase the first body are taken away (a body moved from
  // wall to wall cannot dodge them), then the body goes onto the next unpainted wall of the layer in
  // play (a square at its middle, a circle at its centre).
  void PlayFrame(CInstance* level) {
    for (const char* object : {"obj_line_end_2", "obj_line_enemy_end"})
      for (CInstance* line : game_.Instances(object)) Command_InstanceDestroy(line);
    CInstance* layer = CurrentLayer(level);
    const std::vector<CInstance*> bodies = game_.Instances("obj_player");
    if (layer && !bodies.empty()) {
      auto entry = [&](const char* list, double i) {
        return game_.Call("ds_list_find_value", {game_.Real(layer, list), i});
      };
      for (double i = 0; i < game_.Real(layer, "num"); ++i) {
        const double type = entry("wall_type", i);
        if (!(type == 33 || (type >= 1 && type <= 6)) || entry("spawned", i) != 1 || entry("painted", i) != 0) continue;
        const double middle = type == 33 ? 16 : 0;
        game_.Set(bodies.front(), "x", entry("elem_x", i) + middle);
        game_.Set(bodies.front(), "y", entry("elem_y", i) + middle);
        break;
      }
    }
    game_.Run(1);
  }
  // The level of the room the game is in, played to its end; Enter then leads on to the next room.
  void PlayTheLevelAndGoOn() {
    const std::string room = Room();
    ASSERT_TRUE(WaitFor([&] { return StateIs("active"); }, 120)) << room << " did not start";
    CInstance* level = game_.First("obj_level_controller");
    ASSERT_EQ(game_.Text(level, "file"), room + ".ini");
    int32_t frame = 0;
    for (; frame < 3000 && !StateIs("complete"); ++frame) {
      ASSERT_FALSE(StateIs("dead")) << room << ", layer " << game_.Real(level, "wall_num");
      PlayFrame(level);
    }
    ASSERT_TRUE(StateIs("complete")) << room << ", layer " << game_.Real(level, "wall_num");
    std::printf("%s: %g layers, complete at frame %d\n", room.c_str(), game_.Real(level, "wall_num") + 1, frame);
    game_.Run(30);
    game_.Run(1, KeysHeld({kEnter}));
    ASSERT_TRUE(WaitFor([&] { return Room() != room; }, 120)) << room << " was not left";
  }
  // The who-am-I arena's count-down: play starts 17 seconds and a step after the room starts.
  void CountDown() {
    int32_t frames = 0;
    for (; frames < 20 * 120 && StateIs("pause"); ++frames) game_.Run(1);
    ASSERT_TRUE(StateIs("active"));
    EXPECT_NEAR(frames, 17 * game_.Real(game_.First("obj_whoami"), "room_speed"), 3);
  }
};

TEST_F(PlayThroughNewAgeChapter, FromTheTrappedLevelThroughTheWhoAmIRoomToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(Arrive());
  for (const char* room : kChapter) {
    SCOPED_TRACE(room);
    ASSERT_EQ(Room(), room);
    if (std::string(room) == "room_whoami") break;
    ASSERT_NO_FATAL_FAILURE(PlayTheLevelAndGoOn());
    // The level after the trapped one has its two hunting circles from the frame it starts.
    if (std::string(room) == "room_trapped1") EXPECT_EQ(game_.Count("obj_electriccircle_follows"), 2);
  }

  // The arena plays as a level of the chapter: its room type and the body in its new-age form.
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 8);
  EXPECT_EQ(game_.GlobalReal("new_age"), 1);
  EXPECT_EQ(game_.Count("obj_level_controller"), 0);
  ASSERT_NO_FATAL_FAILURE(CountDown());
  // A death: one death screen and a flash on each wall, round ones included; Enter plays again.
  ASSERT_TRUE(gametest::KillTheFirstBody(game_));
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_youDied"), 1);
  EXPECT_EQ(game_.Count("obj_flashWall"), game_.Count("obj_wall"));
  EXPECT_EQ(game_.Count("obj_flashCircle"), 2);
  game_.Run(1, KeysHeld({kEnter}));
  game_.Run(2);
  ASSERT_EQ(Room(), "room_whoami");
  ASSERT_TRUE(StateIs("pause")) << "the room did not start again";
  ASSERT_NO_FATAL_FAILURE(CountDown());

  // Every wall painted: complete; the chapter's captions take the completion prompt's place and the
  // title follows 30 seconds on.
  gametest::PaintTheArena(game_);
  ASSERT_TRUE(WaitFor([&] { return StateIs("complete"); }, 120)) << game_.GlobalReal("totalUnpaintedObjects");
  game_.Run(3);
  EXPECT_EQ(game_.Count("obj_pressA"), 0) << "the captions hold back the completion prompt";
  CInstance* captions = game_.First("obj_newage_complete");
  EXPECT_EQ(game_.Real(captions, "active"), 1);
  int32_t frames = 0;
  // Thirty seconds at the 60 frames a second the room runs at and is made at.
  for (; frames < 40 * 60 && Room() == "room_whoami"; ++frames) game_.Run(1);
  EXPECT_EQ(game_.Room(), kTitleRoom) << "in " << Room();
  EXPECT_NEAR(frames, 30 * 60, 10);
}

}  // namespace
