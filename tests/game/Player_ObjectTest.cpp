// The first player body played in the real game: its Create makes the companions and sets the
// body's state from the game's settings; its Step moves it by the keyboard or the left stick while
// the game is active and turns a hit into a recovery or the end of the game.
#include <gtest/gtest.h>

#include "GameRoom.h"
#include "PlayerRoom.h"
#include "content/Game_Code.h"
#include "function/Function_Game.h"
#include "sound/Audio_Main.h"

namespace {

using gametest::GameHarness;
using gametest::Input;

constexpr int32_t kKeyW = 87, kKeyD = 68, kKeyS = 83, kKeyShift = 16, kKeyUp = 38, kKeyRight = 39;

using PlayerObject = gametest::PlayerRoom;

TEST_F(PlayerObject, CreateMakesTheCompanionsAndSetsTheBody) {
  CInstance* player = MakePlayer(640, 360);
  ASSERT_NE(player, nullptr);
  for (const char* companion : {"obj_player_camera", "obj_body", "obj_player2"})
    EXPECT_EQ(game_.Count(companion), 1) << companion;
  EXPECT_EQ(game_.Count("obj_body_emptiness"), 2);  // the first body's and the second body's
  EXPECT_EQ(game_.Count("obj_body2"), 6);           // the second body's ring; the first's only in "new age" rooms
  CInstance* body = game_.Find(game_.Real(player, "body"));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(game_.Real(body, "ID"), game_.Real(player, "id"));
  EXPECT_EQ(game_.Real(game_.Find(game_.Real(player, "camera")), "x"), 640);
  EXPECT_EQ(game_.Real(player, "moveSpeed"), 4);
  EXPECT_EQ(game_.Text(player, "moveState"), "default");
  EXPECT_EQ(game_.Real(player, "grid_width"), 80);   // ceil(1280 / 16)
  EXPECT_EQ(game_.Real(player, "grid_height"), 45);  // ceil(720 / 16)
  EXPECT_EQ(game_.Real(player, "movement_randomness"), 0);
  EXPECT_EQ(game_.Call("ds_list_size", {game_.GlobalReal("coop_lives")}), 1);
  // A second body does not follow the stick.
  EXPECT_EQ(game_.Real(MakePlayer(), "movement_randomness"), 1);
  EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                               << game_.Errors().reports.front();
}

TEST_F(PlayerObject, LivesFollowTheDifficultyUnlessHardMode) {
  struct Case {
    double difficulty, hardMode, lives;
  };
  // A difficulty whose whole part is 1, 2 or 3 is the number of lives, fraction and all.
  const Case cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {2.7, 0, 2.7}, {3.9, 0, 3.9}, {0.5, 0, 1},
                        {0, 0, 1}, {4, 0, 1}, {3, 1, 1}, {2, 0.4, 2},   {2.7, 1, 1}};
  for (const Case& c : cases) {
    game_.SetGlobal("difficulty", c.difficulty);
    game_.SetGlobal("hard_mode", c.hardMode);
    EXPECT_EQ(game_.Real(MakePlayer(), "life"), c.lives) << c.difficulty << " " << c.hardMode;
  }
}

TEST_F(PlayerObject, NewAgeRoomsGetTheColliderRing) {
  game_.SetGlobal("new_age", 1);
  CInstance* player = MakePlayer();
  EXPECT_EQ(game_.Count("obj_body2"), 12);  // the first body's ring and the second body's
  EXPECT_EQ(game_.Real(player, "_new_age"), 1);
  EXPECT_EQ(game_.Real(player, "body_collider_count_timer"), 8);
  for (int32_t i = 0; i < 6; ++i) {
    CInstance* collider = game_.Find(game_.Real(player, "body_collider", i));
    ASSERT_NE(collider, nullptr) << i;
    EXPECT_EQ(game_.Real(collider, "x"), -2000);
  }
}

TEST_F(PlayerObject, StepMovesTheBodyByKeysOrStickWhileActive) {
  struct Case {
    const char* name;
    Input input;
    const char* state;
    double dx, dy;  // after 10 frames: 20 steps, the room at 60 steps a second repeating the body's Step
  };
  Input arrows, w, wd, ws, shiftW, stick, stickTrigger, deadZone, pastDeadZone, stickShoulder;
  w.keys = {kKeyW};
  arrows.keys = {kKeyUp, kKeyRight};
  wd.keys = {kKeyW, kKeyD};
  ws.keys = {kKeyW, kKeyS};
  shiftW.keys = {kKeyW, kKeyShift};
  stick.padConnected = true;
  stick.leftX = 1;
  stickTrigger = stick;
  stickTrigger.rightTrigger = 1;
  stickShoulder = stick;
  stickShoulder.padButtons = {32774};  // gp_shoulderr
  deadZone.padConnected = true;
  deadZone.leftX = 0.15f;
  deadZone.leftY = -0.1f;  // 0.18 from the centre
  pastDeadZone = deadZone;
  pastDeadZone.leftX = 0.25f;  // not rescaled: a quarter of the speed
  const Case cases[] = {
      {"W", w, "active", 0, -80},
      {"W and D", wd, "active", 4 * 0.7096 * 20, -4 * 0.7096 * 20},
      {"W and S cancel", ws, "active", 0, 0},
      {"the arrow keys belong to the second body", arrows, "active", 0, 0},
      {"shift halves", shiftW, "active", 0, -40},
      {"stick right", stick, "active", 80, 0},
      {"stick with the trigger pulled", stickTrigger, "active", 40, 0},
      {"stick with the shoulder held", stickShoulder, "active", 40, 0},
      {"stick inside the dead zone", deadZone, "active", 0, 0},
      {"stick just past the dead zone", pastDeadZone, "active", 20, -8},
      {"game over", w, "dead", 0, 0},
  };
  for (const Case& c : cases) {
    Restart();
    game_.SetGlobal("gameState", c.state);
    CInstance* player = MakePlayer(640, 360);
    game_.Run(10, c.input);
    EXPECT_NEAR(game_.Real(player, "x") - 640, c.dx, 1e-3) << c.name;
    EXPECT_NEAR(game_.Real(player, "y") - 360, c.dy, 1e-3) << c.name;
    // The collision proxy follows the body while the game runs.
    if (std::string(c.state) == "active")
      EXPECT_EQ(game_.Real(game_.Find(game_.Real(player, "body_collision")), "x"), game_.Real(player, "x")) << c.name;
  }
}

TEST_F(PlayerObject, AReplayOfKeysAndStickSteersTheBody) {
  CInstance* player = MakePlayer(640, 360);
  Input up, right, stickLeft, rest;
  up.keys = {kKeyW};
  right.keys = {kKeyD};
  stickLeft.padConnected = true;
  stickLeft.leftX = -0.5f;
  rest.padConnected = true;
  game_.Play({{5, up}, {3, right}, {4, stickLeft}, {2, rest}});
  // Two steps a frame (the room at 60 steps a second repeats the body's Step): 10 x 4 up, 6 x 4 right,
  // then 8 x 2 left by the half-deflected stick; at rest nothing.
  EXPECT_NEAR(game_.Real(player, "x"), 640 + 24 - 16, 1e-3);
  EXPECT_NEAR(game_.Real(player, "y"), 360 - 40, 1e-3);
  EXPECT_EQ(game_.Real(player, "stickInput"), 0);
}

TEST_F(PlayerObject, AHitWithLivesLeftRecoversAfterAFifthOfASecond) {
  CInstance* player = MakePlayer();
  game_.Set(player, "life", 1);
  game_.Set(player, "stun", 1);
  game_.Set(player, "invulnerability", 1);
  game_.Set(player, "moveSpeed", 2.5);
  game_.Run(1);
  EXPECT_EQ(game_.Real(player, "death_delay"), 1);
  // room_speed x 0.2 = 12 frames at 60 steps a second: armed by the Step the Begin Step repeats, it
  // is counted down in the same frame.
  EXPECT_EQ(game_.Real(player, "alarm", 5), 11);
  game_.Run(10);
  EXPECT_EQ(game_.Real(player, "stun"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(player, "stun"), 0);
  EXPECT_EQ(game_.Real(player, "invulnerability"), 0);
  EXPECT_EQ(game_.Real(player, "death_delay"), 0);
  EXPECT_EQ(game_.Real(player, "moveSpeed"), 4);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
}

TEST_F(PlayerObject, AHitWithoutLivesEndsTheGame) {
  struct Case {
    const char* name;
    bool thirdBody;
    double blendBefore, blendAfter;
    int32_t framesToEnd;
  };
  const Case cases[] = {
      {"at once, additive blend turns subtractive", false, 1, 3, 1},
      {"at once, other blend modes stay", false, 2, 2, 1},
      // The third body's alarm of one step, armed by the Step the Begin Step repeats, goes off in the
      // same frame.
      {"by an alarm with the third body", true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Restart();
    game_.SetGlobal("global_blend_mode", c.blendBefore);
    if (c.thirdBody) game_.Call("instance_create", {0, 0, double(game_.Object("obj_quorrin_2"))});
    CInstance* player = MakePlayer();
    game_.Set(player, "life", 0);
    game_.Set(player, "stun", 1);
    game_.Run(c.framesToEnd - 1);
    EXPECT_EQ(game_.GlobalText("gameState"), "active") << c.name;
    game_.Run(1);
    EXPECT_EQ(game_.GlobalText("gameState"), "dead") << c.name;
    EXPECT_EQ(game_.GlobalReal("global_blend_mode"), c.blendAfter) << c.name;
  }
}

TEST_F(PlayerObject, TheAudioListenerFollowsTheBodyAndItsEndSoundsAHit) {
  game_.Call("audio_stop_all", {});
  CInstance* player = MakePlayer(300, 200);
  ASSERT_NE(g_Audio.listener, nullptr);
  EXPECT_EQ(g_Audio.listener->x, 300);
  EXPECT_EQ(g_Audio.listener->y, 200);
  Input right;
  right.keys = {kKeyD};
  game_.Run(5, right);
  game_.Run(1);  // the listener takes the body's place at the start of its step
  EXPECT_GT(game_.Real(player, "x"), 300);
  EXPECT_EQ(g_Audio.listener->x, float(game_.Real(player, "x")));
  // Destroying the body sounds one of the two hit sounds and ends the level as a death does.
  F_InstanceDestroy(player);
  EXPECT_EQ(game_.Call("audio_is_playing", {12}) + game_.Call("audio_is_playing", {13}), 1);
  EXPECT_EQ(game_.GlobalText("gameState"), "dead");
  ExpectNoErrors();
}

TEST_F(PlayerObject, HitsAndClearedMinesAreHeardExceptHitsInTheRoosterRoom) {
  struct Case {
    const char* room;
    bool mine;
    std::vector<double> heard, silent;
  };
  const Case cases[] = {
      {"room_player_test", false, {149}, {0}},
      {"rooster", false, {}, {12, 13, 149}},
      {"room_player_test", true, {0}, {12, 13, 149}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(game_.Start(c.room));
    game_.SetGlobal("gameState", "active");
    game_.Call("audio_stop_all", {});
    game_.Run(1);  // the stop is carried out in the frame's audio update
    CInstance* player = MakePlayer();
    if (c.mine) {
      MakePool({{3, 600, 360}});
      game_.RunScript(code::pvl_Script_player_mine_collision_animation, player, {0, kPlayer1Colour});
    } else {
      game_.Set(player, "player", game_.Real(player, "id"));
      game_.RunScript(code::pvl_Script_player_death, player);
      EXPECT_EQ(game_.Real(player, "stun"), 1) << c.room;
      EXPECT_EQ(game_.Call("audio_is_playing", {12}) + game_.Call("audio_is_playing", {13}),
                std::string(c.room) == "rooster" ? 0 : 1)
          << c.room;
    }
    for (double sound : c.heard) EXPECT_EQ(game_.Call("audio_is_playing", {sound}), 1) << c.room << " " << sound;
    for (double sound : c.silent) EXPECT_EQ(game_.Call("audio_is_playing", {sound}), 0) << c.room << " " << sound;
  }
  ExpectNoErrors();
}

// A hit marks the damage before it looks at the game state and the stun: outside play, or on a body
// stunned already, only the damage flag is set; an invulnerable body or a target that names no body
// leaves even that; 161 names every first body.
TEST_F(PlayerObject, AHitOutsidePlayOrOnAStunnedBodyOnlyMarksTheDamage) {
  struct Case {
    const char* name;
    const char* gameState;
    double stun, invulnerability;
    bool targetMissing;
    double damage, lifeAfter;
  };
  const Case cases[] = {
      {"in play", "active", 0, 0, false, 1, 2},         {"paused", "pause", 0, 0, false, 1, 3},
      {"stunned already", "active", 1, 0, false, 1, 3}, {"invulnerable", "active", 0, 1, false, 0, 3},
      {"no body named", "active", 0, 0, true, 0, 3},
  };
  for (const Case& c : cases) {
    Restart();
    game_.SetGlobal("difficulty", 3);
    CInstance* player = MakePlayer();
    game_.SetGlobal("gameState", c.gameState);
    game_.SetGlobal("dmg", 0);
    game_.Set(player, "stun", c.stun);
    game_.Set(player, "invulnerability", c.invulnerability);
    game_.Set(player, "player", c.targetMissing ? 999999 : game_.Real(player, "id"));
    game_.RunScript(code::pvl_Script_player_death, player);
    EXPECT_EQ(game_.GlobalReal("dmg"), c.damage) << c.name;
    EXPECT_EQ(game_.Real(player, "life"), c.lifeAfter) << c.name;
    EXPECT_EQ(game_.Real(player, "stun"), c.lifeAfter < 3 ? 1 : c.stun) << c.name;
  }
  // A caller whose target is the object hits every first body.
  Restart();
  game_.SetGlobal("difficulty", 3);
  CInstance* one = MakePlayer(400, 360);
  CInstance* two = MakePlayer(800, 360);
  game_.Set(one, "player", game_.Object("obj_player"));
  game_.RunScript(code::pvl_Script_player_death, one);
  EXPECT_EQ(game_.Real(one, "life"), 2);
  EXPECT_EQ(game_.Real(two, "life"), 2);
  ExpectNoErrors();
}

TEST_F(PlayerObject, TheDirectionalStepFollowsTheDirectionCounterClockwiseOnAScreenWithYDown) {
  struct Case {
    double direction, dx, dy;
  };
  for (const Case& c : {Case{0, 5, 0}, Case{90, 0, -5}, Case{180, -5, 0}, Case{270, 0, 5}}) {
    CInstance* mover = Make("obj_editor_group", 100, 100);
    game_.Set(mover, "direction", c.direction);
    game_.Set(mover, "move_speed", 5);
    game_.RunScript(code::pvl_Script_directional_movement, mover);
    EXPECT_NEAR(game_.Real(mover, "x"), 100 + c.dx, 1e-9) << c.direction;
    EXPECT_NEAR(game_.Real(mover, "y"), 100 + c.dy, 1e-9) << c.direction;
  }
  ExpectNoErrors();
}

}  // namespace
namespace {

using FirstBodyInALevel = gametest::GameRoom;

// The first body has no Draw event: what the player sees of it is its drawn body. With every drawn
// body hidden, the screen where the first body stands is the ground beside it.
TEST_F(FirstBodyInALevel, NothingOfTheBodyItselfIsDrawn) {
  EnterLevel("room_slow_tide");
  CInstance* first = game_.First("obj_player");
  game_.Run(3);
  const int32_t x = int32_t(game_.Real(first, "x")), y = int32_t(game_.Real(first, "y"));
  const uint32_t ground = game_.Pixel(x + 40, y);
  EXPECT_NE(game_.Pixel(x, y), ground) << "the drawn body shows at the first body";
  for (CInstance* drawn : game_.Instances("obj_body_emptiness")) game_.Set(drawn, "visible", 0);
  game_.Run(1);
  // The ground is the room's background with its slow circles and shading: 40 px away it may
  // differ by a few levels, while a drawn body differs by far more.
  const uint32_t at = game_.Pixel(x, y);
  for (int shift = 8; shift < 32; shift += 8)
    EXPECT_NEAR(double((at >> shift) & 0xFF), double((ground >> shift) & 0xFF), 12) << std::hex << at << " " << ground;
  EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
}

}  // namespace
