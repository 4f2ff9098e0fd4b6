// The walls and lines that rooms place, played in the rooms that place them: the first body paints
// each placed wall once and lowers its layer's and group's counts once, an unpainting bullet gives
// the count back and the body paints the wall again; a wall linked to no owner is left alone; the
// shapes on the screen; the divider's quarter turns; the rail wall of a level armed after 5 seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "WallRoom.h"
#include "content/Game_Code.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

constexpr int32_t kFaceButton4 = 32772;

class PlacedWalls : public WallRoom {
 protected:
  void SetUp() override {
    WallRoom::SetUp();
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_placed_walls"));
    game_.Run(1);  // the walls register on their owners
  }
  CInstance* Layer() { return game_.Find(190110); }
  CInstance* Group() { return game_.Find(190111); }
  CInstance* Player() { return game_.First("obj_player"); }
  // The first player (and with it its collision body) moved to (x, y) for a frame.
  void Touch(double x, double y) {
    game_.Set(Player(), "x", x);
    game_.Set(Player(), "y", y);
    game_.Run(1);
  }
  void Away() { Touch(1200, 660); }
};

struct PlacedCase {
  const char* name;
  double id;       // the placed wall
  double tx, ty;   // a point inside it
  bool unpainted;  // an unpainting bullet reaches it (the large round wall destroys bullets first)
};

const PlacedCase kLinked[] = {
    {"the down triangle", 190101, 120, 180},    {"the up triangle", 190102, 240, 185},
    {"the left triangle", 190103, 360, 180},    {"the right triangle", 190104, 480, 180},
    {"the small round wall", 190105, 720, 180}, {"the large round wall", 190106, 900, 180},
    {"the diamond", 190107, 1096, 180},
};

TEST_F(PlacedWalls, TheFirstBodyPaintsEachPlacedWallOnceAndAnUnpaintedOneAgain) {
  const double walls = sizeof kLinked / sizeof kLinked[0];
  EXPECT_EQ(game_.Real(Layer(), "totalObjects"), walls);  // each linked wall registered once
  EXPECT_EQ(game_.Real(Group(), "totalObjects"), walls);
  double left = walls;
  for (const PlacedCase& k : kLinked) {
    SCOPED_TRACE(k.name);
    CInstance* wall = game_.Find(k.id);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(game_.Real(wall, "painted"), 0);
    // The small round wall and the diamond are shown by the body's touch first, then painted. The
    // large round wall has no mask for the touch: it is shown as its group's delayed appearance shows
    // it.
    if (k.id == 190106) game_.Set(wall, "alarm", 1, 9);
    for (int32_t i = 0; i < 3 && game_.Real(wall, "painted") == 0; ++i) Touch(k.tx, k.ty);
    EXPECT_EQ(game_.Real(wall, "painted"), 1);
    EXPECT_EQ(game_.Real(wall, "visible"), 1);
    left -= 1;
    EXPECT_EQ(game_.Real(Layer(), "totalObjects"), left);
    EXPECT_EQ(game_.Real(Group(), "totalObjects"), left);
    Touch(k.tx, k.ty);  // resting on it lowers nothing more
    EXPECT_EQ(game_.Real(Layer(), "totalObjects"), left);
    EXPECT_EQ(game_.Real(Group(), "totalObjects"), left);
    Away();
    if (!k.unpainted) continue;

    // An unpainting bullet gives the wall back to both counts; the body paints it again.
    Toucher("obj_projectile_unpaint", k.tx, k.ty);
    game_.Run(1);
    EXPECT_EQ(game_.Real(wall, "painted"), 0);
    EXPECT_EQ(game_.Real(Layer(), "totalObjects"), left + 1);
    EXPECT_EQ(game_.Real(Group(), "totalObjects"), left + 1);
    for (int32_t i = 0; i < 3 && game_.Real(wall, "painted") == 0; ++i) Touch(k.tx, k.ty);
    EXPECT_EQ(game_.Real(wall, "painted"), 1);
    EXPECT_EQ(game_.Real(Layer(), "totalObjects"), left);
    EXPECT_EQ(game_.Real(Group(), "totalObjects"), left);
    Away();
  }
  ExpectNoErrors();
}

// A wall linked to no owner has no active layer: the body neither shows nor paints it. The
// triangle tests its layer owner's state with action_if_variable, and the state of no instance is
// undefined, which that builtin reports as "Cannot compare arguments." at each touch; the round
// wall's test leaves it alone without a fault.
TEST_F(PlacedWalls, AWallLinkedToNoOwnerIsNotPainted) {
  struct Case {
    PlacedCase wall;
    bool reported;
  };
  const double layer = game_.Real(Layer(), "totalObjects");
  for (const Case& k : {Case{{"an unlinked triangle", 190108, 240, 485}, true},
                        Case{{"an unlinked round wall", 190109, 720, 480}, false}}) {
    SCOPED_TRACE(k.wall.name);
    CInstance* wall = game_.Find(k.wall.id);
    EXPECT_EQ(game_.Real(wall, "layerID"), 0);
    const size_t before = game_.Errors().reports.size();
    Touch(k.wall.tx, k.wall.ty);
    Touch(k.wall.tx, k.wall.ty);
    EXPECT_EQ(game_.Real(wall, "painted"), 0);
    EXPECT_EQ(game_.Real(wall, "visible"), 0);
    const std::vector<std::string>& reports = game_.Errors().reports;
    if (k.reported) {
      EXPECT_GE(reports.size(), before + 2);  // a report in each step of the touch
      for (size_t r = before; r < reports.size(); ++r)
        EXPECT_NE(reports[r].find("Cannot compare arguments."), std::string::npos) << reports[r];
    } else {
      EXPECT_EQ(reports.size(), before);
    }
    // Shown and touched once more (the round wall is then painted, with no owner's count to lower)
    // and met by an unpainting bullet: the owners' counts stay as they were.
    game_.Set(wall, "visible", 1);
    Touch(k.wall.tx, k.wall.ty);
    Away();
    Toucher("obj_projectile_unpaint", k.wall.tx, k.wall.ty);
    game_.Run(1);
  }
  EXPECT_EQ(game_.Real(Layer(), "totalObjects"), layer);
  EXPECT_EQ(game_.Real(Group(), "totalObjects"), layer);
  // The builtin reports and plays on: nothing ended the game.
  EXPECT_TRUE(game_.Errors().messages.empty());
  EXPECT_EQ(game_.Errors().pendingRoom, -1);
}

// The small round wall picks its paint and appearance sounds with choose(19, 20, 22, 23, 24, 21):
// one draw of the generator names the sound at that place of the list.
TEST_F(PlacedWalls, TheSmallRoundWallsSoundIsChosenFromItsOwnList) {
  CInstance* wall = game_.Find(190105);
  ASSERT_NE(wall, nullptr);
  Away();
  game_.Set(wall, "visible", 1);
  const auto chosen = [&](double seed, bool afterRoll) {
    game_.Call("random_set_seed", {seed});
    if (afterRoll && game_.Call("irandom", {1000}) > 500) return -1.0;
    return game_.Call("choose", {19, 20, 22, 23, 24, 21});
  };
  // The one sound of 19 to 24 that sounds (-1 for none, -2 for more than one).
  const auto sounding = [&] {
    double sound = -1;
    for (double s = 19; s <= 24; ++s)
      if (Playing(s)) sound = sound < 0 ? s : -2;
    return sound;
  };
  // Silence, and the wall painted and shown, so that the frame makes no sound of its own.
  const auto quiet = [&] {
    game_.Set(wall, "painted", 1);
    game_.Set(wall, "drawn", 1);
    game_.Set(wall, "draw", 1);
    game_.Call("audio_stop_all", {});
    game_.Run(1);
    ASSERT_EQ(sounding(), -1);
  };
  int32_t reordered = 0;
  for (double seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    // The paint on a body's touch.
    quiet();
    game_.Set(wall, "painted", 0);
    const double paint = chosen(seed, false);
    game_.Call("random_set_seed", {seed});
    code::pvl_Object_obj_circWall64_multi_new_Collision_152(wall, Player());
    EXPECT_EQ(sounding(), paint);
    if (paint != 19 && paint != 20) ++reordered;
    // The appearance on the first Draw (not drawn, so no burst draws the generator first).
    quiet();
    game_.Set(wall, "drawn", 0);
    game_.Set(wall, "draw", 0);
    const double appearance = chosen(seed, true);
    game_.Call("random_set_seed", {seed});
    code::pvl_Object_obj_circWall64_multi_new_Draw_0(wall, wall);
    EXPECT_EQ(sounding(), appearance);
  }
  EXPECT_GT(reordered, 0);  // draws at which the list's order names another sound than 19 to 24 in turn
  quiet();
  ExpectNoErrors();
}

TEST_F(PlacedWalls, TheTrianglesPopOnceWhenPaintedAndSwellAwayWhenDestroyed) {
  CInstance* down = game_.Find(190101);
  CInstance* left = game_.Find(190103);
  // The down triangle grows by the lerp rule and pops in six drawn frames, the first in the frame of
  // the paint.
  Touch(120, 180);
  EXPECT_NEAR(game_.Real(down, "grow"), 0.8, 1e-9);
  game_.Run(4);
  EXPECT_EQ(game_.Real(down, "grow_done"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(down, "grow_done"), 1);
  EXPECT_EQ(game_.Real(down, "grow"), 0);
  // The left one grows by 5 a frame and pops in nine.
  Touch(360, 180);
  Away();
  game_.Run(6);
  EXPECT_EQ(game_.Real(left, "grow"), 40);
  EXPECT_EQ(game_.Real(left, "grow_done"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(left, "grow_done"), 1);
  // Unpainted and painted again, it does not pop a second time.
  game_.Set(left, "painted", 0);
  Touch(360, 180);
  EXPECT_EQ(game_.Real(left, "painted"), 1);
  EXPECT_EQ(game_.Real(left, "grow"), 0);
  Away();
  // The destroy animation ends the wall in its sixth drawn frame, with its burst.
  const int32_t particles = game_.Count("obj_wallParticles");
  game_.Set(down, "destroy_anim", 1);
  game_.Run(5);
  ASSERT_EQ(game_.Count("obj_tri_down_multi"), 1);
  EXPECT_EQ(game_.Count("obj_wallParticles"), particles);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_tri_down_multi"), 0);
  EXPECT_GT(game_.Count("obj_wallParticles"), particles);
  ExpectNoErrors();
}

// A triangle's paint bursts into numParticlePaint dots, the count taken as a whole number.
TEST_F(PlacedWalls, ATrianglesPaintBurstsIntoTheWholeNumberOfItsParticleCount) {
  const double count = game_.GlobalReal("numParticlePaint");
  for (const auto& [setting, dots] : {std::pair{2.5, 2}, std::pair{3.0, 3}, std::pair{-1.0, 0}}) {
    SCOPED_TRACE(testing::Message() << "numParticlePaint " << setting);
    game_.SetGlobal("numParticlePaint", setting);
    CInstance* up = game_.Find(190102);
    ASSERT_NE(up, nullptr);
    game_.Set(up, "painted", 0);
    for (CInstance* dot : game_.Instances("obj_wallParticles")) Command_InstanceDestroy(dot);
    Touch(240, 185);
    EXPECT_EQ(game_.Real(up, "painted"), 1);
    EXPECT_EQ(game_.Count("obj_wallParticles"), dots);
    Away();
  }
  game_.SetGlobal("numParticlePaint", count);
  ExpectNoErrors();
}

TEST_F(PlacedWalls, ThePlacedShapesAreDrawnOnTheScreen) {
  game_.SetGlobal("outline_walls", 0);
  for (double id : {190101.0, 190102.0, 190103.0, 190104.0, 190105.0}) game_.Set(game_.Find(id), "drawn", 1);
  for (double id : {190101.0, 190102.0, 190103.0, 190104.0, 190105.0}) game_.Set(game_.Find(id), "visible", 1);
  game_.Set(game_.Find(190104), "painted", 1);
  game_.Set(game_.Find(190104), "grow_done", 1);
  game_.Run(2);
  // The room's palette draws the walls adding their colours to the background's.
  ASSERT_EQ(game_.GlobalReal("global_blend_mode"), 1);
  const uint32_t wall = OnScreenAdded("wallColor"), painted = OnScreenAdded("wallPaintedColor");
  struct Pixel {
    const char* name;
    int32_t x, y;
    uint32_t colour;
    bool inside;
  };
  const Pixel pixels[] = {
      {"down: above its apex", 120, 175, wall, true},       {"down: beside its apex", 135, 195, wall, false},
      {"up: below its apex", 240, 190, wall, true},         {"up: beside its apex", 255, 165, wall, false},
      {"left: right of its apex", 370, 180, wall, true},    {"left: above its apex", 345, 165, wall, false},
      {"right: left of its apex", 475, 180, painted, true}, {"right: above its apex", 495, 165, painted, false},
      {"small round: its centre", 720, 180, wall, true},    {"small round: outside", 720 + 30, 180 + 30, wall, false},
  };
  for (const Pixel& p : pixels) {
    if (p.inside)
      EXPECT_EQ(game_.Pixel(p.x, p.y), p.colour) << p.name;
    else
      EXPECT_NE(game_.Pixel(p.x, p.y), p.colour) << p.name;
  }
  ExpectNoErrors();
}

class PlacedLines : public WallRoom {
 protected:
  void SetUp() override {
    WallRoom::SetUp();
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_placed_lines"));
  }
};

TEST_F(PlacedLines, TheDividerTurnsAQuarterTurnPerPressAndSnapsToItsGoal) {
  CInstance* divider = game_.First("obj_divider");
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(game_.Real(divider, "x"), 640);  // it centres itself
  EXPECT_EQ(game_.Real(divider, "y"), 360);
  EXPECT_EQ(game_.Real(divider, "rotating"), 0);
  game_.Run(10);
  EXPECT_EQ(game_.Real(divider, "direction"), 90);  // at rest until a press
  const double goals[] = {180, 270, 0, 90};
  for (double goal : goals) {
    SCOPED_TRACE(goal);
    game_.Run(1, PadHeld({kFaceButton4}));
    EXPECT_EQ(game_.Real(divider, "rotating"), 1);
    // A press while it turns is not queued.
    game_.Run(1);
    game_.Run(1, PadHeld({kFaceButton4}));
    game_.Run(240);  // the turn takes two seconds
    EXPECT_EQ(game_.Real(divider, "rotating"), 0);
    EXPECT_EQ(game_.Real(divider, "direction"), goal);
  }
  EXPECT_EQ(game_.Real(divider, "num"), 0);
  // Keys do nothing to it.
  game_.Run(1, KeysHeld({'A', 'Z', 32}));
  EXPECT_EQ(game_.Real(divider, "rotating"), 0);
  EXPECT_NEAR(game_.Real(divider, "alpha"), 1, 1e-6);  // faded in
  game_.SetGlobal("gameState", "complete");
  game_.Run(50);
  EXPECT_NEAR(game_.Real(divider, "alpha"), 0.5, 1e-6);
  ExpectNoErrors();
}

TEST_F(PlacedLines, TheQuadrantLinesCrossTheRoom) {
  game_.Run(120);  // the divider has faded in
  // The lines in the palette's turret-base colour over the room's background.
  const uint32_t line = OnScreen("turretBaseColor");
  EXPECT_EQ(game_.Pixel(100, 360 + 6), line);  // the horizontal line, 16 wide
  EXPECT_EQ(game_.Pixel(640 - 6, 700), line);  // the vertical line
  EXPECT_EQ(game_.Pixel(100, 360 + 10), OnScreen("bgColor"));
  ExpectNoErrors();
}

class RailWalls : public LevelRoom {
 protected:
  void TearDown() override { game_.RemoveLevelLeftovers(); }
};

TEST_F(RailWalls, ARailWallOfALevelIsArmedAfterFiveSeconds) {
  Layout layout;
  layout.Body(100, 600).Wall(0, 0, 320, 320, 0).Wall(0, 0, 640, 320, 14);
  PlayLevel(layout);
  CInstance* wall = game_.First("obj_rail_wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(game_.Real(wall, "armed"), 0);
  EXPECT_EQ(game_.Real(wall, "spawn_spot"), 1);
  const double left = game_.Real(wall, "alarm", 0);
  game_.Run(int32_t(left) - 1);
  EXPECT_EQ(game_.Real(wall, "armed"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(wall, "armed"), 1);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
