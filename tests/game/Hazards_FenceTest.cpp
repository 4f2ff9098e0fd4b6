// The electric fences and the lethal circles played in their levels: a touched fence warms up, fires
// for an eighth of a second and catches the bodies in its lethal area, by its shape; the fence level's
// straight fence takes a life of the first body standing in its band; the new-age circles hunt the
// body; the lethal circle of the layout rides the first body, holds it inside and pops the hard body;
// the lethal circles turn on without the first body, and the seeker's ray points at the room's
// origin without the hard body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "LevelRoom.h"
#include "room/Room_Command.h"

namespace {

using gametest::Layout;

class Hazards : public gametest::LevelRoom {
 protected:
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  double Distance(CInstance* a, CInstance* b) {
    return std::hypot(game_.Real(a, "x") - game_.Real(b, "x"), game_.Real(a, "y") - game_.Real(b, "y"));
  }
};

// What one fence did after a touch: the frames from the touch to its first firing frame, the number
// of firing frames, and the first body's lives lost.
struct Cycle {
  int32_t toFiring = -1, firing = 0;
  double livesLost = 0;
};

struct FenceCase {
  const char* name;
  double enemyType;  // the layout's enemy type: the element code less 100
  const char* object;
  double touchX, touchY;  // where the first body touches the fence (centre at 640, 360)
  double holdX, holdY;    // where it then stands during the warm-up and the firing
  int32_t toFiring;
  bool caught;
};

// Each fence of the layout: touched, it warms up (a second for the circle, half a second for the
// straight fences: 60 and 30 frames at the room's 60 steps per second), fires for an eighth of a
// second (7.5 steps of its alarm: seven frames) and catches the first body only inside its lethal area:
// the circle's radius (a body between the rim and the reach of 8 pixels only touches), the band of a
// straight fence wherever along the room the body stands.
TEST_F(Hazards, ATouchedFenceWarmsUpFiresAnEighthOfASecondAndCatchesInsideItsArea) {
  const FenceCase cases[] = {
      {"circle, body at 165: touched, spared", 19, "obj_electricfence_circle", 805, 360, 805, 360, 60, false},
      {"circle, body at 159: caught", 19, "obj_electricfence_circle", 799, 360, 799, 360, 60, true},
      {"across, body in the band far along", 17, "obj_electricfence_horiz", 640, 360, 100, 365, 30, true},
      {"across, body beside the band", 17, "obj_electricfence_horiz", 640, 360, 100, 400, 30, false},
      {"down, body in the band far along", 18, "obj_electricfence_vert", 640, 360, 630, 80, 30, true},
      {"down, body beside the band", 18, "obj_electricfence_vert", 640, 360, 680, 80, 30, false},
  };
  for (const FenceCase& c : cases) {
    Layout layout;
    layout.Body(100, 600).Wall(0, 0, 1100, 600, 0).Enemy(0, 0, 640, 360, c.enemyType);
    PlayLevel(layout);
    ASSERT_EQ(game_.Count(c.object), 1) << c.name;
    CInstance* fence = game_.First(c.object);
    CInstance* body = game_.First("obj_player");
    EXPECT_EQ(game_.Text(fence, "state"), "active") << c.name;
    // Lives to spare, so that a catch does not end the game.
    game_.Set(body, "life", 3);
    const double lives = game_.Real(body, "life");
    Place(body, c.touchX, c.touchY);
    game_.Run(1);
    ASSERT_EQ(game_.Text(fence, "state"), "warmup") << c.name;
    Cycle cycle;
    for (int32_t step = 1; step < 200; ++step) {
      Place(body, c.holdX, c.holdY);
      game_.Run(1);
      const bool firing = game_.Text(fence, "state") == "firing";
      if (firing && cycle.toFiring < 0) cycle.toFiring = step;
      cycle.firing += firing;
      if (!firing && cycle.toFiring >= 0) break;
    }
    cycle.livesLost = lives - game_.Real(body, "life");
    EXPECT_EQ(cycle.toFiring, c.toFiring) << c.name;
    EXPECT_EQ(cycle.firing, 7) << c.name;
    // One life, however many firing frames the body stood in: the hit makes it invulnerable.
    EXPECT_EQ(cycle.livesLost, c.caught ? 1 : 0) << c.name;
    ExpectNoErrors();
  }
}

// The circle's two distance tests compare as the game's scripts do, within the runtime's tolerance:
// raised to half a pixel, a body a quarter of a pixel inside the reach of 168 does not touch the
// fence, three quarters inside it does, and a body a quarter inside the radius of 160 is not caught.
TEST_F(Hazards, TheCirclesDistancesCompareWithinTheRuntimesTolerance) {
  Layout layout;
  layout.Body(100, 600).Wall(0, 0, 1100, 600, 0).Enemy(0, 0, 640, 360, 19);
  PlayLevel(layout);
  CInstance* fence = game_.First("obj_electricfence_circle");
  CInstance* body = game_.First("obj_player");
  game_.Set(body, "life", 3);
  struct Tolerance {
    gametest::GameHarness& game;
    double was;
    ~Tolerance() { game.Call("math_set_epsilon", {was}); }
  } tolerance{game_, game_.Call("math_get_epsilon", {})};
  game_.Call("math_set_epsilon", {0.5});
  Place(body, 640 + 168 - 0.25, 360);
  game_.Run(1);
  EXPECT_EQ(game_.Text(fence, "state"), "active");
  Place(body, 640 + 168 - 0.75, 360);
  game_.Run(1);
  ASSERT_EQ(game_.Text(fence, "state"), "warmup");
  int32_t firing = 0;
  for (int32_t step = 0; step < 200 && (firing == 0 || game_.Text(fence, "state") == "firing"); ++step) {
    Place(body, 640 + 160 - 0.25, 360);
    game_.Run(1);
    firing += game_.Text(fence, "state") == "firing";
  }
  EXPECT_EQ(firing, 7);
  EXPECT_EQ(game_.Real(body, "life"), 3);
  ExpectNoErrors();
}

// The fence level: the first body touches the fence strung across the room, steps back along its
// band and loses its life when the fence fires; the hard body, outside the band, is not popped.
TEST_F(Hazards, TheFenceLevelsTouchedFenceTakesTheLifeOfTheBodyInItsBand) {
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_electricfence", "obj_electricfence_horiz"));
  CInstance* fence = nullptr;
  for (CInstance* f : game_.Instances("obj_electricfence_horiz"))
    if (game_.Real(f, "y") == 224) fence = f;
  ASSERT_NE(fence, nullptr);
  CInstance* body = game_.First("obj_player");
  CInstance* hard = game_.First("obj_quorrin_2");
  const double lives = game_.Real(body, "life");
  Place(body, 640, 224);
  game_.Run(1);
  ASSERT_EQ(game_.Text(fence, "state"), "warmup");
  int32_t steps = 0;
  for (; steps < 100 && game_.Text(fence, "state") != "firing"; ++steps) {
    Place(body, 160, 230);
    game_.Run(1);
  }
  EXPECT_EQ(steps, 30);  // the straight fence's half-second warm-up at 60 steps per second
  EXPECT_LT(game_.Real(body, "life"), lives);
  EXPECT_EQ(game_.Real(hard, "death_delay"), 0);
  ExpectNoErrors();
}

// The new-age level of two stick-driven circles: the first made is the large one, the second the
// small fast one; both close in on the first body.
TEST_F(Hazards, TheNewAgeCirclesAreSizedByCountAndHuntTheBody) {
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_newage_level2", "obj_electriccircle_follows"));
  ASSERT_EQ(game_.Count("obj_electriccircle_follows"), 2);
  CInstance* large = game_.Instances("obj_electriccircle_follows")[0];
  CInstance* small = game_.Instances("obj_electriccircle_follows")[1];
  EXPECT_EQ(game_.Real(large, "rad"), 160);
  EXPECT_EQ(game_.Real(large, "max_lines"), 80);
  EXPECT_EQ(game_.Real(small, "rad"), 96);
  EXPECT_EQ(game_.Real(small, "move_speed_max"), 3.5);
  for (CInstance* circle : {large, small}) EXPECT_EQ(game_.Real(circle, "player_speed"), 1);
  CInstance* body = game_.First("obj_player");
  Place(body, 200, 360);
  const double before[] = {Distance(large, body), Distance(small, body)};
  for (int32_t i = 0; i < 120; ++i) {
    Place(body, 200, 360);
    game_.Run(1);
  }
  EXPECT_LT(Distance(large, body), before[0] - 100);
  EXPECT_LT(Distance(small, body), before[1] - 100);
  ExpectNoErrors();
}

// The lethal-circle level: the layout's circle grows around the first body to 192 pixels and rides
// it; a body in the room's corner is held 0.1 pixel inside the circle, whose centre stays a radius
// inside the room; the hard body inside the disc is popped.
TEST_F(Hazards, TheLethalCircleRidesHoldsTheFirstBodyAndPopsTheHardBody) {
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_lethal_circle", "obj_lethal_circle"));
  EXPECT_EQ(game_.Count("obj_lethal_circle"), 1);
  CInstance* circle = game_.First("obj_lethal_circle");
  CInstance* body = game_.First("obj_player");
  for (int32_t i = 0; i < 80; ++i) {
    Place(body, 640, 360);
    game_.Run(1);
  }
  EXPECT_EQ(game_.Real(circle, "rad"), 192);
  EXPECT_EQ(game_.Real(circle, "active"), 1);
  EXPECT_EQ(game_.Real(circle, "x"), 640);
  // In the room's corner the body lies beyond the circle, whose centre stays a radius from the edges.
  Place(body, 0, 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(circle, "x"), 192);
  EXPECT_EQ(game_.Real(circle, "y"), 192);
  EXPECT_NEAR(Distance(circle, body), 192 - 0.1, 0.01);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  CInstance* hard = game_.First("obj_quorrin_2");
  EXPECT_EQ(game_.Real(hard, "death_delay"), 0);
  Place(hard, 300, 360);
  game_.Run(1);
  EXPECT_EQ(game_.Real(hard, "death_delay"), 1);
  ExpectNoErrors();
}

// A lethal circle whose first body is gone rides on where it stands (the level is lost then): its
// spokes keep turning by 0.1 degree a step.
TEST_F(Hazards, TheLethalCirclesTurnOnWithoutTheFirstBody) {
  for (const auto& [room, object] : {std::pair{"room_lethal_circle", "obj_lethal_circle"},
                                     std::pair{"room_goodlovin_ngp", "obj_lethal_circle_avg"}}) {
    SCOPED_TRACE(room);
    ASSERT_NO_FATAL_FAILURE(StartRoom(room, object));
    CInstance* circle = game_.First(object);
    game_.Run(80);
    ASSERT_EQ(game_.Real(circle, "active"), 1);
    for (CInstance* body : game_.Instances("obj_player")) Command_InstanceDestroy(body);
    game_.Run(1);
    ASSERT_EQ(game_.Count("obj_player"), 0);
    const double rot = game_.Real(circle, "rot");
    game_.Run(3);
    EXPECT_NEAR(game_.Real(circle, "rot"), rot + 0.3, 1e-9);
    ExpectNoErrors();
  }
}

// Without the hard body the seeker's ray points at the room's origin, where the hard body's position
// then reads.
TEST_F(Hazards, TheSeekersRayPointsAtTheOriginWithoutTheHardBody) {
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_lethal_circle_ngp", "obj_lethal_circle_seeker_line"));
  CInstance* seeker = game_.First("obj_lethal_circle_seeker_line");
  for (CInstance* hard : game_.Instances("obj_quorrin_2")) Command_InstanceDestroy(hard);
  game_.Run(2);
  ASSERT_EQ(game_.Count("obj_quorrin_2"), 0);
  const double x = game_.Real(seeker, "x"), y = game_.Real(seeker, "y");
  double towardsOrigin = std::atan2(y, -x) * 180 / M_PI;
  if (towardsOrigin < 0) towardsOrigin += 360;
  EXPECT_NEAR(game_.Real(seeker, "dir"), towardsOrigin, 1e-3);
  ExpectNoErrors();
}

}  // namespace

namespace {

// The following circles stand in no room of the game; the level places the clear signal. A circle
// made beside the level follows the first body with its inner circle, kills the first body inside
// its outer circle, and clears when the level's second layer brings the signal in: it stops hitting,
// shrinks away in three seconds and is gone.
TEST_F(Hazards, AFollowingCircleHitsUntilTheLevelClearsItAndThenShrinksAway) {
  Layout layout;
  layout.Body(100, 600).Wall(0, 0, 1100, 100, 0).Wall(1, 0, 1100, 600, 0).Wall(1, 0, 600, 100, 16);
  PlayLevel(layout);
  CInstance* circle =
      game_.Find(game_.Call("instance_create", {640, 360, double(game_.Object("obj_circ_follows_soft"))}));
  ASSERT_NE(circle, nullptr);
  CInstance* body = game_.First("obj_player");
  game_.Set(body, "life", 3);
  game_.Run(1);
  EXPECT_EQ(game_.Text(circle, "state"), "active");
  EXPECT_EQ(game_.Real(circle, "rad"), 192);
  EXPECT_NEAR(game_.Real(circle, "dir"), std::atan2(-240.0, -540.0) * 180 / M_PI + 360, 0.01);
  EXPECT_EQ(game_.Real(body, "life"), 3);  // far outside the outer circle
  Place(body, 900, 360);                   // 260 pixels from the centre: inside the outer circle
  game_.Run(1);
  EXPECT_EQ(game_.Real(body, "life"), 2);
  game_.Set(body, "invulnerability", 1);
  for (int32_t i = 0; i < 600 && game_.Text(circle, "state") != "destroy"; ++i) {
    Place(body, 1116, 116);  // paints the first layer's wall
    game_.Run(1);
  }
  ASSERT_EQ(game_.Text(circle, "state"), "destroy");
  EXPECT_EQ(game_.Count("obj_destroy_obstacles"), 0);
  int32_t steps = 0;
  for (; steps < 400 && game_.Count("obj_circ_follows_soft") > 0; ++steps) game_.Run(1);
  EXPECT_NEAR(steps, 180, 2);  // three seconds at the room's 60 steps per second
  ExpectNoErrors();
}

}  // namespace
