// The wall records in play: which walls the controller lists near the bodies and which it paints, by
// shape; the bookkeeping of a paint and of an unpaint, with the groups it finishes and releases; the
// on-screen flag; and the controller's states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WallsFixture.h"
#include "content/Game_Code.h"
#include "function/Function_Game.h"

namespace {

using Walls = gametest::WallsRoom;
using Record = gametest::WallRecord;

// These are the codes a record carries as its type, and collision_type repeats them for each
// listed wall. A square's x and y give its top left corner, a circle's its centre and a triangle's
// its apex. The names of the two triangles tell which way the apex points.
constexpr double kSquare = 33, kSmallCircle = 1, kLargeCircle = 2, kTriUp = 3, kTriLeft = 5;

TEST_F(Walls, ListsNearWallsAndPaintsThoseTheFirstBodyTouches) {
  // The distances come in pairs on either side of a strict bound: a square is listed at 127 and
  // not at 128, a small circle at 95 and not at 96. A triangle is touched at a point 22 pixels
  // from its apex along its axis, so an apex at y 248 gives a point at y 270, 90 from the body at
  // y 360, and an apex at y 242 gives 96, which no longer paints.
  struct Case {
    const char* name;
    Record wall;
    // Being listed and being painted are separate results: a wall can be near enough to list and
    // still out of reach, and one that is already painted is listed again without new effects.
    double listed, painted;  // times listed; painted after the step
    int32_t fades, flashes, growFades;
  };
  // The first body stands at (640, 360).
  const Case cases[] = {
      {"square touched", {680, 344, kSquare}, 1, 1, 1, 0, 0},
      {"square corner 127 away, clear of the reach", {767, 360, kSquare}, 1, 0, 0, 0, 0},
      {"square corner 128 away", {768, 360, kSquare}, 0, 0, 0, 0, 0},
      {"square off screen", {680, 344, kSquare, 0, 0}, 0, 0, 0, 0, 0},
      {"square already painted", {680, 344, kSquare, 11, 1, 1}, 1, 1, 0, 0, 0},
      {"small circle 95 away", {735, 360, kSmallCircle}, 1, 1, 1, 1, 0},
      {"small circle 96 away", {736, 360, kSmallCircle}, 0, 0, 0, 0, 0},
      {"large circle 127 away", {640, 487, kLargeCircle}, 1, 1, 1, 1, 0},
      {"triangle whose touch point is 90 away", {640, 248, kTriUp}, 1, 1, 1, 0, 1},
      {"triangle whose touch point is 96 away", {640, 242, kTriUp}, 1, 0, 0, 0, 0},
      {"triangle pointing left, touch point beside the body", {580, 360, kTriLeft}, 1, 1, 1, 0, 1},
      {"an enemy, which is no wall", {650, 360, 107}, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CInstance* w = MakeWalls({c.wall});
    MakePlayer(640, 360);
    game_.Run(1);
    // Each case has a single record, so every entry must be index 0. The round brackets build a
    // vector of that many zeros, where braces would build one holding the count and a zero.
    EXPECT_EQ(Entries(w, "collision"), std::vector<double>(size_t(c.listed), 0)) << c.name;
    EXPECT_EQ(Entries(w, "collision_type"), std::vector<double>(size_t(c.listed), c.wall.type)) << c.name;
    EXPECT_EQ(Entry(w, "painted", 0), c.painted) << c.name;
    // The counts cover the whole room, so they hold only if no effect object of the previous case
    // is left.
    EXPECT_EQ(game_.Count("obj_wallFade"), c.fades) << c.name;
    EXPECT_EQ(game_.Count("obj_flashCircle"), c.flashes) << c.name;
    EXPECT_EQ(game_.Count("obj_wall_growfade"), c.growFades) << c.name;
    // Every wall here lies on screen, so the step leaves its flag set.
    EXPECT_EQ(Entry(w, "draw", 0), 1) << c.name;
  }
  ExpectNoErrors();
}

TEST_F(Walls, APaintCountsTheRecordAndShapesItsEffects) {
  struct Case {
    Record wall;
    // A flash size of -1 marks a shape that makes no flash circle, and the flash checks are then
    // skipped.
    double flashSize, flashGrowMax, fadeShape;
  };
  const Case cases[] = {{{735, 360, kSmallCircle}, 32, 7, kSmallCircle},
                        {{740, 360, kLargeCircle}, 64, 6, kLargeCircle},
                        {{640, 300, kTriUp}, -1, -1, kTriUp}};
  for (const Case& c : cases) {
    // The far square is never reached. It keeps group 0 unfinished after the paint, so both counts
    // go from 2 to 1 and the group stays in play.
    CInstance* w = MakeWalls({c.wall, {1000, 600, kSquare}});
    MakePlayer(640, 360);
    game_.Run(1);
    EXPECT_EQ(Entry(w, "outline", At(0)), 0);
    EXPECT_EQ(game_.Real(w, "active_walls"), 1);
    EXPECT_EQ(game_.Real(w, "group_num", 0), 1);
    EXPECT_NEAR(game_.Real(w, "group_alpha", 0), 0.01, 1e-12);
    EXPECT_EQ(game_.Real(w, "group_active", 0), 1);
    EXPECT_EQ(game_.Real(game_.First("obj_wallFade"), "shape"), c.fadeShape);
    if (c.flashSize > 0) {
      CInstance* flash = game_.First("obj_flashCircle");
      EXPECT_EQ(game_.Real(flash, "size"), c.flashSize);
      EXPECT_EQ(game_.Real(flash, "growRate"), 1);
      EXPECT_EQ(game_.Real(flash, "growMax"), c.flashGrowMax);
    }
  }
  ExpectNoErrors();
}

TEST_F(Walls, TheThirdBodyListsWallsButNeverPaints) {
  // Record 0, a small circle 100 from each body, is beyond the first body's reach and within the
  // third's; record 1, a square, is near both and touched by the first only.
  CInstance* w = MakeWalls({{640, 260, kSmallCircle}, {620, 270, kSquare}});
  MakePlayer(640, 360);
  CInstance* third = Make("obj_quorrin_2", 640, 160);
  game_.Set(w, "hardmode", 1);
  game_.Run(1);
  // The lists keep duplicates: record 1 is near both bodies and appears twice, while record 0
  // appears for the third body alone. The brackets around the vector keep the macro from splitting
  // its arguments at the commas.
  EXPECT_EQ(Entries(w, "collision"), (std::vector<double>{0, 1, 1}));
  EXPECT_EQ(Entries(w, "collision_type"), (std::vector<double>{kSmallCircle, kSquare, kSquare}));
  EXPECT_EQ(Entry(w, "painted", 0), 0);
  EXPECT_EQ(Entry(w, "painted", 1), 1);
  // The step follows the third body: once it is gone the controller ignores that body.
  EXPECT_EQ(game_.Real(w, "hardmode"), 1);
  F_InstanceDestroy(third);
  game_.Run(2);
  EXPECT_EQ(game_.Real(w, "hardmode"), 0);
  // Three steps have run by now and record 1 is listed just once, so the list is rebuilt on each
  // step and not added to. Being painted does not take the record off it.
  EXPECT_EQ(Entries(w, "collision"), (std::vector<double>{1}));
  ExpectNoErrors();
}

TEST_F(Walls, TheOnScreenFlagFollowsTheViewWidenedByItsMarginAndKeepsItOnTheBorder) {
  // Strictly inside the widened view sets the flag and strictly outside clears it, whatever it was
  // before. At exactly -32 or 1312 neither happens, which is why -32 is tried from both starting
  // values.
  struct Case {
    double x, draw, expected;
  };
  // View 0 spans x 0 to 1280; with the margin -32 to 1312.
  const Case cases[] = {{-32, 1, 1}, {-32, 0, 0}, {-33, 1, 0}, {-31, 0, 1}, {1312, 1, 1}, {1313, 1, 0}, {1311, 0, 1}};
  for (const Case& c : cases) {
    CInstance* w = MakeWalls({{c.x, 360, kSquare, 0, c.draw}});
    MakePlayer(640, 360);
    game_.Run(1);
    EXPECT_EQ(Entry(w, "draw", 0), c.expected) << c.x << " from " << c.draw;
  }
}

TEST_F(Walls, RecordsOfGroupsNotInPlayAreNeitherTestedNorFlagged) {
  CInstance* w = MakeWalls({{650, 350, kSquare, 1, 0}, {660, 350, kSquare, 0}});
  MakePlayer(640, 360);
  // Set takes the value before the array index, so this puts 0 into entry 1 and takes group 1 out
  // of play. Its record lies on screen and within reach, so only the group can keep it unpainted
  // and its flag at 0.
  game_.Set(w, "group_active", 0, 1);
  game_.Run(1);
  EXPECT_EQ(Entries(w, "collision"), (std::vector<double>{At(1)}));
  EXPECT_EQ(Entry(w, "painted", At(0)), 0);
  EXPECT_EQ(Entry(w, "draw", At(0)), 0);
}

TEST_F(Walls, FinishingAGroupReleasesItsSubgroupsAndRetiresIt) {
  for (double finished : {0.0, 11.0}) {
    CInstance* w =
        MakeWalls({{650, 350, kSquare, finished}, {100, 100, kSquare, 2, 1, 0, 0}, {140, 100, kSquare, 3, 1, 0, 0}});
    MakePlayer(640, 360);
    // Each group_sub entry holds the handle of a list, here the groups that wait for the finished
    // one. Groups 2 and 3 start out of play, and their records are too far away to be painted, so
    // only the release can turn them on.
    game_.Call("ds_list_add", {game_.Real(w, "group_sub", int32_t(finished)), 2});
    game_.Call("ds_list_add", {game_.Real(w, "group_sub", int32_t(finished)), 3});
    game_.Set(w, "group_active", 0, 2);
    game_.Set(w, "group_active", 0, 3);
    game_.Run(1);
    EXPECT_EQ(game_.Real(w, "group_num", int32_t(finished)), 0);
    EXPECT_EQ(game_.Real(w, "group_active", 2), 1);
    EXPECT_EQ(game_.Real(w, "group_active", 3), 1);
    // Groups from 11 on stay in play once finished.
    EXPECT_EQ(game_.Real(w, "group_active", int32_t(finished)), finished < 11 ? 0 : 1) << finished;
  }
  ExpectNoErrors();
}

TEST_F(Walls, ARecordPaintedBeforeItsSpawnIsFiledIntoItsGroup) {
  // Record 0 waits in group 4 (master 1); record 1 of group 0 has not been spawned.
  CInstance* w =
      MakeWalls({{650, 350, kSquare, 4, 1, 0, 0}, {610, 350, kSquare, 0, 1, 0, 0}, {2000, 2000, kSquare, 1}});
  MakePlayer(640, 360);
  game_.Set(w, "group_active", 1, 4);
  // Group 4 waits for group 1, whose own record lies far out of reach and stays unpainted. The
  // containers start empty, so whatever they hold after the step was filed during it.
  game_.Set(w, "group_master", 1, 4);
  game_.Set(w, "group_num", 1, 4);
  game_.Set(w, "group_container", List({}), 4);
  game_.Set(w, "group_num", 1, 0);
  game_.Set(w, "group_container", List({}), 0);
  game_.Run(1);
  EXPECT_EQ(Entries(game_.Real(w, "group_container", 4)), (std::vector<double>{At(0)}));
  EXPECT_EQ(Entries(game_.Real(w, "group_sub", 1)), (std::vector<double>{4}));
  // Group 4 only loses its painted record, from 1 to 0, and the record stays unspawned because its
  // group is still held back.
  EXPECT_EQ(game_.Real(w, "group_num", 4), 0);
  EXPECT_EQ(Entry(w, "spawned", At(0)), 0);
  // Group 0 counted its record back in: one paint down, one filed up, and the group in play again.
  EXPECT_EQ(Entries(game_.Real(w, "group_container", 0)), (std::vector<double>{At(1)}));
  EXPECT_EQ(game_.Real(w, "group_num", 0), 1);
  EXPECT_EQ(game_.Real(w, "group_active", 0), 1);
  EXPECT_EQ(Entry(w, "spawned", At(1)), 1);
  ExpectNoErrors();
}

TEST_F(Walls, UnpaintingGivesTheCountsBackAndHidesTheRecordUntilTheNextScreenTest) {
  CInstance* w = MakeWalls({{900, 500, kSquare, 3, 1, 1}});
  // The body stands far from the wall, so the step further down cannot paint it again.
  MakePlayer(100, 100);
  game_.Set(w, "group_num", 0, 3);
  RValue result{}, controller = RValue_MakeReal(game_.Real(w, "id")), record = RValue_MakeReal(0);
  RValue* args[] = {&controller, &record};
  // No calling instance is passed, so the script has to find the controller through the id in its
  // first argument. The second argument is the record's index.
  code::pvl_Script_wall_unpaint_control(nullptr, nullptr, result, 2, args);
  EXPECT_EQ(Entry(w, "painted", 0), 0);
  EXPECT_EQ(Entry(w, "outline", 0), 1);
  EXPECT_EQ(Entry(w, "draw", 0), 0);
  EXPECT_EQ(game_.Real(w, "active_walls"), 1);
  EXPECT_EQ(game_.Real(w, "group_num", 3), 1);
  game_.Run(1);
  EXPECT_EQ(Entry(w, "draw", 0), 1);
  ExpectNoErrors();
}

TEST_F(Walls, TheStepOnlyRunsForLayersInPlayAndEmptiesTheListsOnceComplete) {
  CInstance* queued = MakeWalls({{650, 350, kSquare}}, "queue");
  MakePlayer(640, 360);
  game_.Run(1);
  EXPECT_EQ(Entry(queued, "painted", 0), 0);
  // The flag was already 1 and proves little alone; the unpainted wall within reach and the empty
  // list show that a queued layer is skipped.
  EXPECT_EQ(Entry(queued, "draw", 0), 1);
  EXPECT_TRUE(Entries(queued, "collision").empty());

  CInstance* done = MakeWalls({{650, 350, kSquare, 0, 1, 1}}, "complete");
  MakePlayer(640, 360);
  // A leftover entry is planted so that the emptying can be seen.
  game_.Call("ds_list_add", {game_.Real(done, "collision"), 0});
  game_.Run(1);
  EXPECT_TRUE(Entries(done, "collision").empty());
  EXPECT_EQ(game_.Real(done, "cleared_collision"), 1);
  // With cleared_collision set, the next step leaves the list alone, so an entry added afterwards
  // stays.
  game_.Call("ds_list_add", {game_.Real(done, "collision"), 0});
  game_.Run(1);
  EXPECT_EQ(Entries(done, "collision").size(), 1u);
  ExpectNoErrors();
}

}  // namespace
