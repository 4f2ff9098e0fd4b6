// The multi-layer turtle played in levels that place it: its shrink-in, the hunt's modes by the
// body's distance, the charge and panic rings, the shell painted piece by piece with rising pitch,
// the panic that follows, the kill rules, the crush by the second body, its emitter at room end, its
// pixels, the turtle tutorial played to its end, and the path-enemy mask the turtle room places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LevelRoom.h"
#include "base/RValue.h"
#include "object/Object_Instance.h"
#include "room/Room_Command.h"
#include "variable/Variable_Main.h"

namespace gametest {
namespace {

constexpr int32_t kOrange = 0, kTurtle = 1;  // the layout's enemy types
constexpr double kSmallBullet = 2;
constexpr double kTiny = 1e-9;  // `grow` ends its shrink within the runtime's tolerance of 0

class TurtleEnemy : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    // No voice left sounding by earlier tests takes the place of the turtle's sounds.
    game_.Call("audio_stop_all", {});
    game_.SetGlobal("numParticlePaint", 10);
    game_.SetGlobal("seeker_color1", 0x0000FF);
    game_.SetGlobal("seeker_color2", 0xFF0000);
    game_.SetGlobal("seeker_color3", 0x00FF00);
    game_.SetGlobal("seeker_color4", 0xFFFF00);
    SetLevelFlowGlobals();
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  // A level with the first body at (bx, by) and one turtle at (x, y), in play; answers the turtle.
  CInstance* TurtleLevel(double x, double y, double bx = 1200, double by = 680) {
    game_.Call("random_set_seed", {1});
    PlayLevel(Layout().Body(bx, by).Enemy(0, 0, x, y, kTurtle));
    CInstance* turtle = game_.First("obj_turtle_multi");
    EXPECT_NE(turtle, nullptr);
    return turtle;
  }
  // Runs until the shrink-in is over (the first step with `grow` at or below 0 has run).
  void ShrinkIn(CInstance* turtle) {
    for (int32_t f = 0; f < 100 && game_.Real(turtle, "grow") > kTiny; ++f) game_.Run(1);
  }
  // The first body on the outer corner of piece i of the turtle (within the touch radius of that
  // piece only, and outside the kill area around the centre).
  void OnPiece(CInstance* turtle, int32_t i) {
    CInstance* body = game_.First("obj_player");
    const double x = game_.Real(turtle, "x"), y = game_.Real(turtle, "y");
    game_.Set(body, "x", x + (i % 2 ? 124 : 4));
    game_.Set(body, "y", y + (i / 2 ? 124 : 4));
  }
  void Away(const char* object) {
    for (CInstance* body : game_.Instances(object)) {
      game_.Set(body, "x", 1200);
      game_.Set(body, "y", 680);
    }
  }
  // The small pool bullets in flight, by heading.
  std::multiset<double> Ring() {
    std::multiset<double> headings;
    CInstance* pool = game_.First("obj_projectile_controller");
    if (!pool) return headings;
    for (int32_t s = 0; s < int32_t(game_.Real(pool, "projs_max")); ++s)
      if (game_.Real(pool, "projs_active", s) == 1 && game_.Real(pool, "projs_type", s) == kSmallBullet)
        headings.insert(game_.Real(pool, "projs_dir", s));
    return headings;
  }
  static std::multiset<double> SixHeadings() { return {0, 60, 120, 180, 240, 300}; }
};

// ---- Shrink-in and painting ----

// Nothing is painted during the 79 steps of the shrink-in; from the 80th the first body paints the
// pieces it touches, each a note a pitch step higher; a piece is counted one step after it is
// painted, and the shell completes (panic, stunned, the completion sound at 2.7) one step after the
// fourth piece; a second and a half later (90 steps of the room's 60) the turtle roams, at twice its
// move speed as at every room speed but 120.
TEST_F(TurtleEnemy, PiecesArePaintedOneByOneAndTheCompleteShellPanics) {
  CInstance* turtle = TurtleLevel(600, 296);
  ASSERT_NE(turtle, nullptr);
  // Sound 43's own pitch, as earlier plays of it (the triangle prince's wake-up) left it.
  const double soundPitch = game_.Call("audio_sound_get_pitch", {43});
  const double pitch = game_.Real(turtle, "pitch"), step = game_.Real(turtle, "pitchStep");
  EXPECT_GE(pitch, 0.7);
  EXPECT_LE(pitch, 1);
  EXPECT_GE(step, 0.4);
  EXPECT_LE(step, 0.75);
  int32_t shrinkSteps = 0;
  while (game_.Real(turtle, "grow") > kTiny && shrinkSteps < 100) {
    OnPiece(turtle, 0);
    EXPECT_EQ(game_.Real(turtle, "shellScored", 0), 0) << "step " << shrinkSteps;
    game_.Run(1);
    ++shrinkSteps;
  }
  EXPECT_EQ(game_.Real(turtle, "shellScored", 0), 1);
  EXPECT_EQ(game_.Real(turtle, "wallsDestroyed"), 0);
  EXPECT_NEAR(game_.Real(turtle, "pitch"), pitch + step, 1e-9);
  for (int32_t i = 1; i < 4; ++i) {
    OnPiece(turtle, i);
    game_.Run(1);
    EXPECT_EQ(game_.Real(turtle, "shellScored", i), 1) << i;
    EXPECT_EQ(game_.Real(turtle, "wallsDestroyed"), i) << i;
    EXPECT_NEAR(game_.Real(turtle, "pitch"), pitch + (i + 1) * step, 1e-9) << i;
    EXPECT_EQ(game_.Real(turtle, "panic"), 0) << i;
  }
  Away("obj_player");
  game_.Run(1);
  EXPECT_EQ(game_.Real(turtle, "wallsDestroyed"), 4);
  EXPECT_EQ(game_.Real(turtle, "panic"), 1);
  EXPECT_EQ(game_.Real(turtle, "mode"), 5);
  ASSERT_EQ(game_.Real(turtle, "room_speed"), 60);
  EXPECT_EQ(game_.Real(turtle, "alarm", 0), 90);
  EXPECT_EQ(game_.Real(turtle, "speed"), 0);
  // The completion sound is heard at its raised pitch; the sound itself keeps its own.
  EXPECT_NEAR(game_.Call("audio_sound_get_pitch", {game_.Real(turtle, "audio")}), 2.7, 1e-6);
  EXPECT_NEAR(game_.Call("audio_sound_get_pitch", {43}), soundPitch, 1e-6);
  game_.Run(90);
  EXPECT_EQ(game_.Real(turtle, "mode"), 2);
  game_.Run(1);
  EXPECT_EQ(game_.Real(turtle, "speed"), 2);
  ExpectNoErrors();
}

// Only the first body paints: the second passes over the pieces without a mark.
TEST_F(TurtleEnemy, OnlyTheFirstBodyPaints) {
  CInstance* turtle = TurtleLevel(600, 296);
  ASSERT_NE(turtle, nullptr);
  ShrinkIn(turtle);
  CInstance* second = game_.First("obj_player2");
  ASSERT_NE(second, nullptr);
  for (int32_t f = 0; f < 10; ++f) {
    game_.Set(second, "x", game_.Real(turtle, "x") + 4);
    game_.Set(second, "y", game_.Real(turtle, "y") + 4);
    game_.Run(1);
  }
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(game_.Real(turtle, "shellScored", i), 0) << i;
  ExpectNoErrors();
}

// ---- The hunt ----

struct ModeCase {
  const char* name;
  double x;              // the turtle's x (it starts at 40)
  double mode, counter;  // set before the step
  double gap;            // from the shell's right side to the body's origin
  double toMode, toMoveSpeed, toCounter;
};

// The hunt by the body's distance: back off within 200, charge from 200 to 550, approach from 700
// to 1000, walk back beyond 1000; a turned-away turtle hunts again after three seconds. Its counter
// counts the room's steps, 60 a second: backing off and approaching wait past two seconds (120), the
// charge past 1.8 (108).
TEST_F(TurtleEnemy, TheHuntFollowsTheBodysDistance) {
  const ModeCase cases[] = {
      {"near: backs off", 40, 0, 121, 100, 0, -0.4, 0},
      {"near, too soon to back off", 40, 0, 100, 100, 0, 0, 101},
      {"middle: charges", 40, 0, 109, 350, 1, 0, 0},
      {"far: approaches on an axis", 40, 0, 121, 820, 0, 0.2, 0},
      {"strayed beyond 650 from its start: walks back", 720, 0, 10, 100, 4, 0, 11},
      {"turned away for three seconds: hunts again", 40, 3, 180, 620, 0, 0, 181},
      {"turned away for less: keeps on", 40, 3, 150, 620, 3, 0, 151},
  };
  CInstance* turtle = TurtleLevel(40, 296);
  ASSERT_NE(turtle, nullptr);
  ShrinkIn(turtle);
  CInstance* body = game_.First("obj_player");
  for (const ModeCase& k : cases) {
    game_.Set(turtle, "x", k.x);
    game_.Set(turtle, "y", 296);
    game_.Set(turtle, "direction", 90);
    game_.Set(turtle, "moveSpeed", 0);
    game_.Set(turtle, "mode", k.mode);
    game_.Set(turtle, "counter", k.counter);
    game_.Set(body, "x", k.x + 128 + k.gap);
    game_.Set(body, "y", 360);
    game_.Run(1);
    EXPECT_EQ(game_.Real(turtle, "mode"), k.toMode) << k.name;
    EXPECT_NEAR(game_.Real(turtle, "moveSpeed"), k.toMoveSpeed, 1e-9) << k.name;
    // (the charge's second increment shows as one more)
    EXPECT_EQ(game_.Real(turtle, "counter"), k.toCounter + (k.toMode == 1 ? 1 : 0)) << k.name;
    if (k.toMode == 4) {
      EXPECT_NEAR(game_.Real(turtle, "x_goal"), (k.x + game_.Real(turtle, "xstart")) / 2, 1e-3) << k.name;
      EXPECT_NEAR(game_.Real(turtle, "y_goal"), (296 + game_.Real(turtle, "ystart")) / 2, 1e-3) << k.name;
    }
  }
  ExpectNoErrors();
}

// The charge swells the centre step by step up to a limit of 16. At 60 steps per second it fires
// its ring of six (0 to 300 degrees) on its 61st step, short of that limit; the shot takes 8 off
// the swell, and once the charge is over the swell goes down by 2 a step until it is gone. At 120
// the swell reaches its limit first: the charge stands, the swell held there.
TEST_F(TurtleEnemy, TheChargeRingFiresAtSixtyAndStandsAtOneTwenty) {
  constexpr double kLimit = 16, kShot = 8, kRelease = 2;
  for (double speed : {60.0, 120.0}) {
    SCOPED_TRACE(speed);
    CInstance* turtle = TurtleLevel(40, 296);
    ASSERT_NE(turtle, nullptr);
    ShrinkIn(turtle);
    const double played = game_.Real(turtle, "room_speed");
    game_.SetBuiltIn("room_speed", speed);
    CInstance* body = game_.First("obj_player");
    game_.Set(turtle, "mode", 1);
    game_.Set(turtle, "counter", 0);
    game_.Set(turtle, "growth", 0);
    const size_t before = Ring().size();
    double swell = 0;
    for (int32_t f = 0; f < 60; ++f) {
      game_.Set(body, "x", 600);
      game_.Set(body, "y", 360);
      game_.Run(1);
      EXPECT_GT(game_.Real(turtle, "growth"), swell) << "step " << f;
      swell = game_.Real(turtle, "growth");
    }
    EXPECT_LT(swell, kLimit);
    EXPECT_EQ(Ring().size(), before);
    EXPECT_EQ(game_.Real(turtle, "mode"), 1);
    game_.Run(1);
    if (speed == 60) {
      EXPECT_EQ(Ring(), SixHeadings());
      EXPECT_EQ(game_.Real(turtle, "mode"), 0);
      swell = game_.Real(turtle, "growth");
      EXPECT_LE(swell, kLimit - kShot);
      for (int32_t f = 0; f < 8; ++f) {
        game_.Run(1);
        EXPECT_NEAR(game_.Real(turtle, "growth"), swell > 0 ? swell - kRelease : swell, 1e-9) << "step " << f;
        swell = game_.Real(turtle, "growth");
      }
      EXPECT_LE(swell, 0);
      EXPECT_EQ(Ring().size(), 6 + before);
    } else {
      swell = game_.Real(turtle, "growth");
      EXPECT_GE(swell, kLimit);
      game_.Run(200);
      EXPECT_EQ(Ring().size(), before);
      EXPECT_EQ(game_.Real(turtle, "mode"), 1);
      EXPECT_EQ(game_.Real(turtle, "growth"), swell);
      EXPECT_EQ(game_.Real(turtle, "speed"), 0);
    }
    game_.SetBuiltIn("room_speed", played);
  }
  ExpectNoErrors();
}

// The panic fires a ring of six slow bullets every second (past 60 steps of the room's 60).
TEST_F(TurtleEnemy, APanickedTurtleFiresARingEverySecond) {
  CInstance* turtle = TurtleLevel(500, 296);
  ASSERT_NE(turtle, nullptr);
  ShrinkIn(turtle);
  for (int32_t i = 0; i < 4; ++i) game_.Set(turtle, "shellScored", 1, i);
  game_.Run(2);
  ASSERT_EQ(game_.Real(turtle, "mode"), 5);
  game_.Run(90);
  ASSERT_EQ(game_.Real(turtle, "mode"), 2);
  game_.Run(60);
  EXPECT_EQ(Ring(), SixHeadings());
  ExpectNoErrors();
}

// ---- Contacts ----

struct KillCase {
  const char* name;
  double stun, powerup;
  const char* secondState;
  bool dies;
  bool wholeNumberId = false;  // the second body named by an id held as a 64-bit whole number
};

// The first body dies in the centre by rule A (its second body free, whatever kind of number names
// it) or B (no power-up), never when stunned; outside the centre it is pushed out of the unfinished
// shell.
TEST_F(TurtleEnemy, TheFirstBodyDiesInTheCentreByEitherKillRule) {
  const KillCase cases[] = {
      {"rule A: second body free", 0, 1, "free", true},
      {"rule A: second body free, named by a whole number", 0, 1, "free", true, true},
      {"rule B: no power-up", 0, 0, "attached", true},
      {"neither rule", 0, 1, "attached", false},
      {"stunned", 1, 0, "free", false},
  };
  for (const KillCase& k : cases) {
    CInstance* turtle = TurtleLevel(500, 296);
    ASSERT_NE(turtle, nullptr);
    ShrinkIn(turtle);
    CInstance* body = game_.First("obj_player");
    game_.Set(turtle, "moveSpeed", 0);
    game_.Set(turtle, "speed", 0);
    game_.Set(body, "stun", k.stun);
    game_.Set(body, "player2_powerup", k.powerup);
    game_.SetText(game_.Find(game_.Real(body, "player2")), "state", k.secondState);
    if (k.wholeNumberId) SecondBodyByWholeNumber(body);
    const double life = game_.Real(body, "life");
    game_.Set(body, "x", game_.Real(turtle, "x") + 64);
    game_.Set(body, "y", game_.Real(turtle, "y") + 64);
    game_.Run(1);
    EXPECT_EQ(game_.Real(body, "life"), k.dies ? life - 1 : life) << k.name;
    EXPECT_EQ(game_.Real(turtle, "player"), game_.Object("obj_player")) << k.name;
  }
  ExpectNoErrors();
}

// The second body crushes only a complete shell (with a crush sound); an unfinished one pushes both
// bodies out.
TEST_F(TurtleEnemy, TheSecondBodyCrushesOnlyACompleteShell) {
  for (int32_t painted : {3, 4}) {
    CInstance* turtle = TurtleLevel(500, 296);
    ASSERT_NE(turtle, nullptr);
    ShrinkIn(turtle);
    for (int32_t i = 0; i < painted; ++i) game_.Set(turtle, "shellScored", 1, i);
    game_.Run(2);
    CInstance* level = game_.First("obj_level_controller");
    const double enemies = game_.Real(level, "enemy_count");
    // The second body set free of the first, so that it stays where it is put.
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "player2_powerup", 1);
    CInstance* second = game_.Find(game_.Real(first, "player2"));
    ASSERT_NE(second, nullptr);
    game_.SetText(second, "state", "free");
    const double cx = game_.Real(turtle, "x") + 64, cy = game_.Real(turtle, "y") + 64;
    game_.Set(second, "x", cx);
    game_.Set(second, "y", cy);
    game_.Run(1);
    if (painted == 3) {
      ASSERT_EQ(game_.Count("obj_turtle_multi"), 1);
      // A body overlapping the shell's left side by a pixel is pushed out by twice its speed.
      const double reach = game_.Real(second, "bbox_right") - game_.Real(second, "x");
      const double step = 2 * game_.Real(second, "moveSpeed");
      ASSERT_GT(step, 1);
      const double at = game_.Real(turtle, "x") - reach;
      game_.Set(second, "x", at);
      game_.Set(second, "y", cy);
      game_.Run(1);
      EXPECT_NEAR(game_.Real(second, "x"), at - step, 1e-3);
      EXPECT_EQ(game_.Count("obj_turtle_multi"), 1);
    } else {
      EXPECT_EQ(game_.Count("obj_turtle_multi"), 0);
      EXPECT_EQ(game_.Real(level, "enemy_count"), enemies - 1);
    }
  }
  ExpectNoErrors();
}

// ---- Room end and drawing ----

// The turtle has no Room End event: one alive when its room ends runs nothing then, and its emitter
// stays as it is.
TEST_F(TurtleEnemy, TheRoomEndLeavesTheEmitter) {
  CInstance* turtle = TurtleLevel(500, 296);
  ASSERT_NE(turtle, nullptr);
  const double emitter = game_.Real(turtle, "s_emit");
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 1);
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_player_test"));
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 1);
  game_.Call("audio_emitter_free", {emitter});
  ExpectNoErrors();
}

// The path-enemy mask the turtle room places, which the turtles turn away from, holds one variable:
// its id slot `ID`, 0 from its Create.
TEST_F(TurtleEnemy, ThePlacedPathEnemyMaskHoldsItsIdAtZero) {
  ASSERT_TRUE(game_.Start("room_turtle2"));
  CInstance* mask = game_.First("obj_pathEnemy_mask");
  ASSERT_NE(mask, nullptr);
  auto kind = [&](const char* name) {
    const int32_t slot = Variable_FindInstanceSlot(name);
    EXPECT_GE(slot, 0) << name;
    return slot < 0 ? -1 : int32_t(mask->GetSlot(slot)->Kind());
  };
  EXPECT_EQ(kind("ID"), KIND_REAL);
  EXPECT_EQ(game_.Real(mask, "ID"), 0);
  EXPECT_EQ(kind("ownerID"), KIND_UNSET);
  ExpectNoErrors();
}

// Unpainted pieces are filled in the wall colour, painted ones outlined; the centre darkens what
// lies under it until the panic, when it shows the seeker colours with the diamond. (The palette's
// blend mode is the plain one here, as some palettes choose, so that the wall colour shows as it is.)
TEST_F(TurtleEnemy, PiecesAreFilledThenOutlinedAndThePanicLightsTheCentre) {
  CInstance* turtle = TurtleLevel(500, 296);
  ASSERT_NE(turtle, nullptr);
  ShrinkIn(turtle);
  game_.SetGlobal("global_blend_mode", 0);
  const uint32_t bgr = uint32_t(game_.GlobalReal("wallColor"));
  const uint32_t wall = (bgr & 0xFFu) << 16 | (bgr & 0xFF00u) | (bgr >> 16 & 0xFFu);
  game_.Set(turtle, "moveSpeed", 0);
  game_.Set(turtle, "mode", 3);
  // The paint's own effects (fades, flashes, particles) would cover the shell: they are ended before
  // each frame read here.
  auto endEffects = [&] {
    for (const char* effect : {"obj_wallFade", "obj_wall_growfade", "obj_flashWall", "obj_flashCircle",
                               "obj_wallParticles", "obj_bulletWall"})
      for (CInstance* i : game_.Instances(effect)) Command_InstanceDestroy(i);
  };
  OnPiece(turtle, 0);
  game_.Run(1);
  Away("obj_player");
  game_.Set(turtle, "speed", 0);
  endEffects();
  game_.Run(1);
  const int32_t x = int32_t(std::lround(game_.Real(turtle, "x"))), y = int32_t(std::lround(game_.Real(turtle, "y")));
  auto rgb = [&](int32_t px, int32_t py) { return game_.Pixel(px, py) >> 8; };
  const uint32_t floor = rgb(x - 24, y + 58);
  EXPECT_EQ(rgb(x + 64 + 16, y + 16), wall) << "an unpainted piece is filled";
  EXPECT_EQ(rgb(x + 6, y + 58), floor) << "a painted piece is hollow";
  EXPECT_EQ(rgb(x, y + 32), wall) << "and outlined";
  const uint32_t centre = rgb(x + 34, y + 34);
  for (int32_t shift : {0, 8, 16})
    EXPECT_LE((centre >> shift) & 0xFF, (floor >> shift) & 0xFF) << "the centre only darkens what lies under it";
  for (int32_t i = 1; i < 4; ++i) game_.Set(turtle, "shellScored", 1, i);
  game_.Run(2);
  endEffects();
  game_.Run(1);
  EXPECT_EQ(game_.Real(turtle, "panic"), 1);
  const int32_t nx = int32_t(std::lround(game_.Real(turtle, "x"))), ny = int32_t(std::lround(game_.Real(turtle, "y")));
  EXPECT_EQ(rgb(nx + 6, ny + 58), rgb(nx - 24, ny + 58)) << "the complete shell shows no pieces";
  EXPECT_NE(rgb(nx + 64 + 16, ny + 16), wall);
  EXPECT_NE(rgb(nx + 34, ny + 34), centre) << "the panicked centre shows the seeker colours";
  ExpectNoErrors();
}

// ---- The orange ----

// The orange stands for its 75-step spawn; a body 250 to 500 pixels away then starts the cue at once
// (its counter starts at two seconds): the cue shows 0.9 seconds later (54 steps of the room's 60),
// the seeking bullet leaves past a second (61 steps later), and the swell has grown by 62 steps of 0.2. The chase point
// lies 500 pixels off the body across both axes, on one side or the other.
TEST_F(TurtleEnemy, TheOrangeCuesThenFiresOneSeekingBullet) {
  game_.Call("random_set_seed", {1});
  PlayLevel(Layout().Body(640, 620).Enemy(0, 0, 640, 200, kOrange));
  CInstance* orange = game_.First("obj_orange_multi");
  ASSERT_NE(orange, nullptr);
  const double thing = game_.Real(orange, "thing"), xpos = game_.Real(orange, "xpos");
  EXPECT_EQ(std::abs(thing), 1);
  EXPECT_GE(xpos * thing, 0);
  EXPECT_LT(std::abs(xpos), 500);
  EXPECT_NEAR(game_.Real(orange, "ypos"), (500 - xpos) * thing, 1e-9);
  int32_t steps = 0;
  while (game_.Real(orange, "mode") != 1 && steps < 200) {
    EXPECT_EQ(game_.Real(orange, "speed"), 0);
    game_.Run(1);
    ++steps;
  }
  ASSERT_EQ(game_.Real(orange, "mode"), 1);
  EXPECT_NEAR(game_.Real(orange, "spawnGrow"), 0, 1e-9);
  const int32_t cues = game_.Count("obj_wall_growfade");
  ASSERT_EQ(game_.Real(orange, "room_speed"), 60);
  game_.Run(53);
  EXPECT_EQ(game_.Count("obj_wall_growfade"), cues);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_wall_growfade"), cues + 1);
  game_.Run(6);
  EXPECT_EQ(game_.Count("obj_projectileSeeking"), 0);
  EXPECT_EQ(game_.Real(orange, "mode"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_projectileSeeking"), 1);
  EXPECT_EQ(game_.Real(orange, "mode"), 0);
  EXPECT_NEAR(game_.Real(orange, "grow"), 62 * 0.2, 1e-9);
  ExpectNoErrors();
}

// With both bodies gone while the level plays on, the target is no instance: its distance is
// distance_to_object's 1000000, beyond 800, so the orange takes speed 2 and turns every step toward
// its chase point beside the target's position, which reads as the origin. It fires nothing.
TEST_F(TurtleEnemy, WithoutABodyTheOrangeHeadsForTheChasePointBesideTheOrigin) {
  game_.Call("random_set_seed", {1});
  PlayLevel(Layout().Body(1100, 620).Enemy(0, 0, 400, 300, kOrange));
  CInstance* orange = game_.First("obj_orange_multi");
  ASSERT_NE(orange, nullptr);
  game_.Run(80);  // past the spawn
  for (const char* body : {"obj_player", "obj_player2"})
    for (CInstance* i : game_.Instances(body)) Command_InstanceDestroy(i);
  game_.Set(orange, "direction", 90);
  game_.Set(orange, "moveSpeed", 1);
  const double xpos = game_.Real(orange, "xpos"), ypos = game_.Real(orange, "ypos");
  for (int32_t step = 0; step < 30; ++step) {
    game_.SetGlobal("gameState", "active");  // with both bodies gone the level would be over
    const double toward = game_.Call("point_direction", {game_.Real(orange, "x"), game_.Real(orange, "y"), xpos, ypos});
    game_.Run(1);
    ASSERT_EQ(game_.Real(orange, "mode"), 0) << step;
    EXPECT_EQ(game_.Real(orange, "moveSpeed"), 2) << step;
    EXPECT_NEAR(game_.Real(orange, "direction"), toward, 1) << step;
  }
  EXPECT_EQ(game_.Real(orange, "speed"), 4);  // twice moveSpeed at the room's 60 steps a second
  EXPECT_EQ(game_.Count("obj_projectileSeeking"), 0);
  ExpectNoErrors();
}

// The second body destroys the orange on contact, also during its spawn; the first body dies in its
// square unless stunned.
TEST_F(TurtleEnemy, TheOrangeIsCrushedByTheSecondBodyAndKillsTheFirst) {
  for (bool spawning : {true, false}) {
    game_.Call("random_set_seed", {1});
    PlayLevel(Layout().Body(1100, 620).Enemy(0, 0, 400, 300, kOrange));
    CInstance* orange = game_.First("obj_orange_multi");
    ASSERT_NE(orange, nullptr);
    if (!spawning) game_.Run(80);
    CInstance* level = game_.First("obj_level_controller");
    const double enemies = game_.Real(level, "enemy_count");
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "player2_powerup", 1);
    CInstance* second = game_.Find(game_.Real(first, "player2"));
    ASSERT_NE(second, nullptr);
    game_.SetText(second, "state", "free");
    game_.Set(second, "x", game_.Real(orange, "x"));
    game_.Set(second, "y", game_.Real(orange, "y"));
    game_.Run(1);
    EXPECT_EQ(game_.Count("obj_orange_multi"), 0) << spawning;
    EXPECT_EQ(game_.Real(level, "enemy_count"), enemies - 1) << spawning;
  }
  for (double stun : {0.0, 1.0}) {
    game_.Call("random_set_seed", {1});
    PlayLevel(Layout().Body(1100, 620).Enemy(0, 0, 400, 300, kOrange));
    CInstance* orange = game_.First("obj_orange_multi");
    game_.Run(80);
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "stun", stun);
    const double life = game_.Real(first, "life");
    game_.Set(first, "x", game_.Real(orange, "x") + 20);
    game_.Set(first, "y", game_.Real(orange, "y"));
    game_.Run(1);
    EXPECT_EQ(game_.Real(first, "life"), stun ? life : life - 1) << stun;
    EXPECT_EQ(game_.Count("obj_orange_multi"), 1) << stun;
  }
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
