// The remaining blobs (the second body's two slower blobs, the hard body's blob, the art blobs),
// the body animations beside their pickups, the rescue pickup, the fence contact scripts and the
// ending scene's keyboard movement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameRoom.h"
#include "SecondBodyRoom.h"
#include "content/Game_Code.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

constexpr int32_t kShoulderLB = 32775, kFace2 = 32770;
constexpr int32_t kKeyUp = 38, kKeyD = 68, kKeyW = 87;

// ---- The second body's slower blobs (placed by rooms) ----

using SlowBlob = SecondBodyRoom;

TEST_F(SlowBlob, TheThrowingBlobGoesAtItsThirtySeventhStepThePaintingOneWaitsOffScreen) {
  CInstance* thrown = Make("obj_body22_empty", 100, 100);
  CInstance* painting = Make("obj_body2_empty", 200, 100);
  ASSERT_EQ(game_.Real(painting, "room_speed"), 60);
  // Both grow by 0.5 a step up to 12 at step 16, then lose 0.6 a step, and are gone at step 37. At
  // a room speed of 60 the painting blob repeats its step (two a frame); the throwing one steps once
  // a frame.
  game_.Run(8);
  EXPECT_NEAR(game_.Real(painting, "charge"), 12, 1e-9);
  game_.Run(8);
  EXPECT_NEAR(game_.Real(thrown, "charge"), 12, 1e-9);
  game_.Run(2);
  EXPECT_EQ(game_.Real(painting, "active"), 1);
  game_.Run(1);  // the painting blob's steps 37 and 38
  ASSERT_EQ(game_.Count("obj_body2_empty"), 1);
  EXPECT_EQ(game_.Real(painting, "active"), 0);
  // Parked at (-200, -200) this frame; a blob that was drifting keeps its speed, which has moved it
  // once since.
  EXPECT_NEAR(game_.Real(painting, "x") - game_.Real(painting, "hspeed"), -200, 1e-3);
  EXPECT_NEAR(game_.Real(painting, "y") - game_.Real(painting, "vspeed"), -200, 1e-3);
  game_.Run(17);
  EXPECT_EQ(game_.Count("obj_body22_empty"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_body22_empty"), 0);
  ExpectNoErrors();
}

TEST_F(SlowBlob, ASecondBodyStunThrowsEachBlobOnce) {
  game_.Call("random_set_seed", {7});
  MakePair();
  CInstance* thrown = Make("obj_body22_empty", 100, 100);
  CInstance* painting = Make("obj_body2_empty", 200, 100);
  game_.Run(2);
  // A hit on the second body, as a hazard's hit script makes it.
  RunScript(code::pvl_Script_player2_collision_projectiles, second_);
  ASSERT_EQ(game_.Real(second_, "stun"), 1);
  const double before = game_.Real(painting, "charge");
  game_.Run(1);
  // The stun lasts a second: room_speed frames of alarm 4 (60, as the global controller sets it).
  // The painting blob repeats its step from the Begin Step, where it is thrown before the frame's
  // alarms count down once; the other is thrown in the Step, after them.
  const double second = game_.Real(thrown, "room_speed");
  ASSERT_EQ(second, 60);
  EXPECT_EQ(game_.Real(thrown, "alarm", 4), second);
  EXPECT_EQ(game_.Real(painting, "alarm", 4), second - 1);
  for (CInstance* blob : {thrown, painting}) {
    EXPECT_EQ(game_.Real(blob, "stun"), 1);
    EXPECT_LE(std::fabs(game_.Real(blob, "hspeed")), 10);
    EXPECT_LE(std::fabs(game_.Real(blob, "vspeed")), 10);
  }
  // The throw step grows as before; from the next step (the frame's second) the thrown painting
  // blob grows 0.2 more.
  EXPECT_NEAR(game_.Real(painting, "charge") - before, 0.5 + 0.7, 1e-9);
  const double thrownFrame = game_.Real(painting, "charge");
  game_.Run(1);
  EXPECT_NEAR(game_.Real(painting, "charge") - thrownFrame, 2 * 0.7, 1e-9);
  // Not thrown again while the stun lasts: the alarm runs down.
  EXPECT_EQ(game_.Real(thrown, "alarm", 4), second - 1);
  EXPECT_EQ(game_.Real(painting, "alarm", 4), second - 2);
  // The painting blob paints the active collider-point blobs; the body trails' own colliders are
  // none, and are passed over.
  EXPECT_GT(game_.Count("obj_body2"), 0);
  ExpectNoErrors();
}

// ---- The hard body's blobs (placed by rooms) ----

class HardBodyBlob : public GameRoom {};

TEST_F(HardBodyBlob, APopThrowsEveryBlobOnceAndALostGameSlowsItsShrinking) {
  EnterLevel("room_hardmode_ngp");
  game_.Call("random_set_seed", {9});
  std::vector<CInstance*> blobs;
  for (double x : {300.0, 900.0}) blobs.push_back(Make("obj_quorrin2_body", x, 600));
  // The blobs repeat their step at the room's speed of 60, two steps a frame: twenty steps in, they
  // are shrinking by 0.6 a step (a blob shrinks away in its 35th step).
  game_.Run(10);
  ASSERT_EQ(game_.Count("obj_quorrin2_body"), 2);
  for (CInstance* blob : blobs) EXPECT_EQ(game_.Real(blob, "stun_lock"), 0);
  game_.RunScript(code::pvl_Script_hardbody_popcollision, game_.First("obj_level_controller"));
  game_.Run(1);
  for (CInstance* blob : blobs) {
    EXPECT_EQ(game_.Real(blob, "stun"), 1);
    EXPECT_EQ(game_.Real(blob, "stun_lock"), 1);
    EXPECT_LE(std::fabs(game_.Real(blob, "hspeed")), 10);
  }
  // The pop's frame after: the game is lost; from the frame after that the blobs shrink by 0.1 a
  // step, two steps a frame.
  game_.Run(1);
  ASSERT_EQ(game_.GlobalText("gameState"), "dead");
  const double charge = game_.Real(blobs[0], "charge");
  game_.Run(1);
  EXPECT_NEAR(game_.Real(blobs[0], "charge") - charge, -0.2, 1e-9);
  ExpectNoErrors();
}

TEST_F(HardBodyBlob, WithoutAFirstBodyItIsDrawnOpaque) {
  EnterRoom("room_player_test");
  game_.SetBuiltIn("background_colour", 0);
  Make("obj_quorrin2_body", 400, 300);
  game_.Call("draw_set_alpha", {0.25});
  game_.Run(3);
  EXPECT_EQ(game_.Pixel(400, 300), 0x0000FFFFu) << "the hard body's colour (blue), opaque";
  ExpectNoErrors();
}

// ---- The art blobs (obj_body2_art placed by rooms) ----

class ArtBlob : public GameRoom {};

TEST_F(ArtBlob, ThePadThrowsLivingBlobsAlongAndAgainstTheLeftStick) {
  const struct {
    const char* name;
    int32_t button;
    bool onRelease;
    double low, high;  // hspeed range
  } cases[] = {
      {"the left trigger button released throws along the stick", kShoulderLB, true, 0, 10},
      {"the second face button pressed throws against it", kFace2, false, -10, 0},
  };
  for (const auto& c : cases) {
    EnterRoom("room_player_test");
    game_.Call("random_set_seed", {4});
    std::vector<CInstance*> blobs;
    for (double x : {300.0, 500.0, 700.0}) blobs.push_back(Make("obj_body2_art", x, 300));
    Input held = Stick(1, 0);
    held.padButtons = {c.button};
    game_.Run(1, c.onRelease ? held : Stick(1, 0));
    game_.Run(1, c.onRelease ? Stick(1, 0) : held);
    for (CInstance* blob : blobs) {
      EXPECT_GE(game_.Real(blob, "hspeed"), c.low) << c.name;
      EXPECT_LE(game_.Real(blob, "hspeed"), c.high) << c.name;
      EXPECT_NE(game_.Real(blob, "hspeed"), 0) << c.name;
      EXPECT_EQ(game_.Real(blob, "vspeed"), 0) << c.name;
    }
    ExpectNoErrors();
  }
}

// ---- The body animations ----

class BodyAnimation : public GameRoom {};

TEST_F(BodyAnimation, TheRescueAnimationTravelsItsPathDroppingOneArtBlobAStep) {
  // A level in play outside the hard and co-op modes, and a rescue placed in it: the rescue shows the
  // animation while it waits.
  EnterLevel("room_totheleft_easier_ngp");
  CInstance* rescue = game_.Find(game_.Call("instance_create", {640, 360, double(game_.Object("obj_quorrin_rescue"))}));
  ASSERT_NE(rescue, nullptr);
  CInstance* animation = game_.Find(game_.Real(rescue, "quorrin"));
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(game_.Real(animation, "path_index"), 3);
  EXPECT_EQ(game_.Real(animation, "path_speed"), 6);
  const int32_t blobs = game_.Count("obj_body_art");
  const double x = game_.Real(animation, "x"), y = game_.Real(animation, "y");
  game_.Run(5);
  EXPECT_EQ(game_.Count("obj_body_art"), blobs + 5);
  EXPECT_NEAR(std::hypot(game_.Real(animation, "x") - x, game_.Real(animation, "y") - y), 30, 1);
  // A lost game ends it; the body it carried stays.
  const double body = game_.Real(animation, "body");
  game_.SetGlobal("gameState", "dead");
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_quorrin_animation"), 0);
  EXPECT_NE(game_.Find(body), nullptr);
  ExpectNoErrors();
}

// ---- The rescue (placed by rooms) ----

class Rescue : public SecondBodyRoom {
 protected:
  static constexpr int32_t kSpeed = 12;
  // The first body, with its second body docked when `powerup`, and a rescue on it naming it as
  // the body to bring back. The room runs at 12 steps a second, so that the rescue's ten seconds
  // pass in 120 steps.
  CInstance* PlaceOnFirstBody(bool powerup) {
    game_.SetBuiltIn("room_speed", kSpeed);
    if (powerup)
      MakePair();
    else
      first_ = MakePlayer();
    CInstance* rescue = Make("obj_quorrin_rescue", game_.Real(first_, "x"), game_.Real(first_, "y"));
    game_.Set(rescue, "ID", game_.Real(first_, "id"));
    return rescue;
  }
};

TEST_F(Rescue, ItRevivesOnceAfterTenSeconds) {
  const struct {
    const char* name;
    bool powerup;  // the touching body has the second-body power-up
  } cases[] = {{"without the second body", false}, {"with the second body, which comes back docked", true}};
  for (const auto& c : cases) {
    Restart();
    CInstance* rescue = PlaceOnFirstBody(c.powerup);
    if (c.powerup) {
      // The second body was lost, free and away from the first.
      game_.Set(second_, "x", 100);
      game_.SetText(second_, "state", "free");
    }
    const double life = game_.Real(first_, "life");
    // Touched all the while: nothing for ten seconds, its countdown drawn meanwhile.
    game_.Run(10 * kSpeed - 1);
    EXPECT_EQ(game_.Real(first_, "life"), life) << c.name;
    EXPECT_EQ(game_.Real(rescue, "time_until_spawn"), 1) << c.name;
    EXPECT_EQ(game_.Count("obj_quorrin_animation"), 1) << c.name;
    game_.Run(2);
    EXPECT_EQ(game_.Real(first_, "life"), life + 1) << c.name;
    EXPECT_EQ(game_.Real(first_, "invulnerability"), 1) << c.name;
    EXPECT_EQ(game_.Real(rescue, "grabbed"), 1) << c.name;
    EXPECT_EQ(game_.Count("obj_quorrin_animation"), 0) << c.name;
    game_.Run(3);
    EXPECT_EQ(game_.Real(first_, "life"), life + 1) << c.name << ": revived once";
    if (c.powerup) {
      // Docked again on the revived body, two steps after the grab.
      EXPECT_EQ(State(), "touchingPlayer") << c.name;
      EXPECT_NEAR(X(), game_.Real(first_, "x"), 1) << c.name;
    }
    // The pickup goes a second after it was grabbed.
    game_.Run(kSpeed);
    EXPECT_EQ(game_.Count("obj_quorrin_rescue"), 0) << c.name;
    ExpectNoErrors();
  }
}

TEST_F(Rescue, ItsRisingToneStaysWhereItWasWhenTheFirstBodyIsGone) {
  PlaceOnFirstBody(false);
  game_.Run(10 * kSpeed + 1);
  ASSERT_EQ(game_.Real(game_.First("obj_quorrin_rescue"), "grabbed"), 1);
  Command_InstanceDestroy(first_);
  game_.Run(5);
  EXPECT_GT(game_.Real(game_.First("obj_quorrin_rescue"), "pitch"), 1);
  ExpectNoErrors();
}

// ---- The fence contact scripts (the fences are placed by the level) ----

class FenceContact : public GameRoom {
 protected:
  CInstance* Fence(const char* object) {
    CInstance* fence = Make(object, 600, 300);
    game_.SetText(fence, "state", "active");
    return fence;
  }
};

TEST_F(FenceContact, ATouchWarmsAnIdleFenceOnceAndCanEngageThemAll) {
  EnterRoom("room_player_test");
  CInstance* circle = Fence("obj_electricfence_circle");
  CInstance* line = Fence("obj_electricfence_horiz");
  CInstance* firing = Fence("obj_electricfence_circle_big");
  game_.SetText(firing, "state", "firing");
  game_.RunScript(code::pvl_Script_electricfence_playercollision, circle);
  game_.RunScript(code::pvl_Script_electricfence_halfsec_playercollision, line);
  game_.RunScript(code::pvl_Script_electricfence_playercollision, firing);
  // The warm-up is counted in frames of the room: a second is room_speed of them (60, as the
  // global controller sets it), whatever the game's logic steps per frame.
  const double second = game_.Real(circle, "room_speed");
  ASSERT_EQ(second, 60);
  EXPECT_EQ(game_.Text(circle, "state"), "warmup");
  EXPECT_EQ(game_.Real(circle, "alarm", 0), second);
  EXPECT_EQ(game_.Real(line, "alarm", 0), second / 2);
  EXPECT_EQ(game_.Text(firing, "state"), "firing");
  // A body staying near it touches it again: the warm-up goes on as it was.
  game_.Set(circle, "alarm", 50, 0);
  game_.RunScript(code::pvl_Script_electricfence_playercollision, circle);
  EXPECT_EQ(game_.Text(circle, "state"), "warmup");
  EXPECT_EQ(game_.Real(circle, "alarm", 0), 50);
  // Every fence engaged: touching an idle one warms them all up for a second, the firing one too.
  game_.SetGlobal("engage_all_electric_objects", 1);
  CInstance* idle = Fence("obj_electricfence_vert");
  game_.RunScript(code::pvl_Script_electricfence_halfsec_playercollision, idle);
  for (CInstance* fence : {circle, line, firing, idle}) {
    EXPECT_EQ(game_.Text(fence, "state"), "warmup");
    EXPECT_EQ(game_.Real(fence, "alarm", 0), second);
  }
  game_.SetGlobal("engage_all_electric_objects", 0);
  ExpectNoErrors();
}

// ---- The ending scene's keys (the scene is made by its room) ----

class EndingKeys : public GameRoom {};

TEST_F(EndingKeys, EachPointAnswersToItsOwnKeys) {
  EnterRoom("room_ending");
  const struct {
    const char* name;
    Input keys;
    double x1, y1, x2, y2;  // moves of the four coordinates of each pair
  } cases[] = {
      {"D moves the first point right", KeysHeld({kKeyD}), 2, 0, 0, 0},
      {"D and W move it diagonally", KeysHeld({kKeyD, kKeyW}), 2 * 0.7096, -2 * 0.7096, 0, 0},
      {"up moves the second point up", KeysHeld({kKeyUp}), 0, 0, 0, -2},
      {"D and up move both", KeysHeld({kKeyD, kKeyUp}), 2, 0, 0, -2},
  };
  // The scripts run on a scene made after the frame that reads the keys, so that its own Step
  // (which runs the same scripts) has not moved it yet.
  CInstance* scene = nullptr;
  for (const auto& c : cases) {
    game_.Run(1, c.keys);
    if (scene) Command_InstanceDestroy(scene);
    scene = Make("obj_ending1", 0, 0);
    const double x = game_.Real(scene, "x");
    for (const char* v : {"x1", "y1", "x2", "y2"}) game_.Set(scene, v, 100);
    for (const char* v : {"xx1", "yy1", "xx2", "yy2"})
      for (int32_t i = 0; i < 2; ++i) game_.Set(scene, v, 100, i);
    game_.RunScript(code::pvl_Script_keyboard_controls_movement_ending1, scene, {0, 0, 2, 1, 0});
    game_.RunScript(code::pvl_Script_keyboard_controls_movement_ending2, scene, {0, 0, 2, 0, 1});
    game_.RunScript(code::pvl_Script_keyboard_controls_movement_ending1_1, scene, {0, 0, 2, 1, 0});
    game_.RunScript(code::pvl_Script_keyboard_controls_movement_ending2_2, scene, {0, 0, 2, 0, 1});
    const double want[] = {c.x1, c.y1, c.x2, c.y2};
    const char* plain[] = {"x1", "y1", "x2", "y2"};
    const char* arrays[] = {"xx1", "yy1", "xx2", "yy2"};
    for (int32_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(game_.Real(scene, plain[k]) - 100, want[k], 1e-9) << c.name << " " << plain[k];
      EXPECT_NEAR(game_.Real(scene, arrays[k], 0) - 100, want[k], 1e-9) << c.name << " " << arrays[k];
      EXPECT_EQ(game_.Real(scene, arrays[k], 1), 100) << c.name << " " << arrays[k];
    }
    EXPECT_EQ(game_.Real(scene, "x"), x) << c.name;
  }
  // Neither key set: nothing moves, the working values are reset.
  game_.Set(scene, "_adj", 5);
  game_.RunScript(code::pvl_Script_keyboard_controls_movement_ending1, scene, {0, 0, 2, 0, 0});
  EXPECT_EQ(game_.Real(scene, "_adj"), 1);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
