// The hazards that rooms place, played in the rooms that hold them: the small and large lethal
// circles and the patrolling circle catch a body on the wrong side of their rim and spare one on it,
// and move as they should; the large circle ends its level by laps; the turning lines turn at their
// rates about their centres, and one keeps the first body within reach; the stick-turned bars follow
// their sticks; the growing square rolls along its diagonal; the chasing cross crawls after the first
// body and harms nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "LevelRoom.h"

namespace gametest {
namespace {

constexpr double kPi = 3.14159265358979323846;

class Placed : public LevelRoom {
 protected:
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  // The room's level in play with its hazard; a pop kills the hard body and the first body has lives
  // to spare.
  void Enter(const char* room, const char* object) {
    game_.SetGlobal("difficulty_mode", "normal");
    ASSERT_NO_FATAL_FAILURE(StartRoom(room, object));
    game_.Set(game_.First("obj_player"), "life", 3);
  }
  double LivesLost() { return 3 - game_.Real(game_.First("obj_player"), "life"); }
  bool Popped() { return game_.Real(game_.First("obj_quorrin_2"), "death_delay") > 0.5; }

  // The signed change of an angle, in -180..180.
  static double Turn(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
  }
};

struct RimCase {
  const char* name;
  const char* room;
  const char* object;
  const char* body;  // the body placed
  double x, y;       // where, while the circle rests
  bool caught;
};

// While each circle rests where it starts (the small circle above the room centre with its rim
// through the centre, the large one above the room, the patrolling one at the centre), a body on the
// wrong side of the rim is caught at once and one exactly on it is spared.
TEST_F(Placed, ABodyOnTheWrongSideOfACircleIsCaughtAndOneOnItsRimIsSpared) {
  const char* small = "room_small_lethal_circ_test";
  const char* smallNgp = "room_small_lethal_circ_ngp_test";
  const char* large = "room_large_lethal_circ_test";
  const char* largeNgp = "room_large_lethal_circ_ngp_test";
  const char* patrol = "room_patrol_circle_test";
  const RimCase cases[] = {
      // The small circle rests at (640, 225), radius 135: the first body dies inside, the hard body
      // pops outside; the harder twin's inner circle, at (640, 157.5) with radius 67.5, must hold the
      // hard body too.
      {"small: first body inside", small, "obj_small_lethal_circ", "obj_player", 640, 325, true},
      {"small: first body on the rim", small, "obj_small_lethal_circ", "obj_player", 640, 360, false},
      {"small: first body outside", small, "obj_small_lethal_circ", "obj_player", 640, 400, false},
      {"small: hard body outside", small, "obj_small_lethal_circ", "obj_quorrin_2", 640, 400, true},
      {"small: hard body on the rim", small, "obj_small_lethal_circ", "obj_quorrin_2", 640, 360, false},
      {"small: hard body inside", small, "obj_small_lethal_circ", "obj_quorrin_2", 640, 280, false},
      {"small twin: first body inside", smallNgp, "obj_small_lethal_circ_ngp", "obj_player", 640, 325, true},
      {"small twin: hard body outside the inner circle", smallNgp, "obj_small_lethal_circ_ngp", "obj_quorrin_2", 640,
       280, true},
      {"small twin: hard body inside both", smallNgp, "obj_small_lethal_circ_ngp", "obj_quorrin_2", 640, 160, false},
      // The large circle rests at (640, -45), radius 135: a refuge for the first body, a barrier for
      // the hard body.
      {"large: first body inside", large, "obj_large_lethal_circ", "obj_player", 640, 20, false},
      {"large: first body on the rim", large, "obj_large_lethal_circ", "obj_player", 640, 90, false},
      {"large: first body outside", large, "obj_large_lethal_circ", "obj_player", 640, 100, true},
      {"large: hard body inside", large, "obj_large_lethal_circ", "obj_quorrin_2", 640, 20, true},
      {"large: hard body on the rim", large, "obj_large_lethal_circ", "obj_quorrin_2", 640, 90, false},
      {"large twin: first body outside", largeNgp, "obj_large_lethal_circ_ngp", "obj_player", 640, 100, true},
      {"large twin: hard body inside", largeNgp, "obj_large_lethal_circ_ngp", "obj_quorrin_2", 640, 20, true},
      // The patrolling circle rests at the room centre, radius 135: the hard body must stay inside it,
      // the first body out of it.
      {"patrol: first body inside", patrol, "obj_obst_circ_straight", "obj_player", 740, 360, true},
      {"patrol: first body on the rim", patrol, "obj_obst_circ_straight", "obj_player", 775, 360, false},
      {"patrol: hard body outside", patrol, "obj_obst_circ_straight", "obj_quorrin_2", 840, 360, true},
      {"patrol: hard body on the rim", patrol, "obj_obst_circ_straight", "obj_quorrin_2", 775, 360, false},
      {"patrol: hard body inside", patrol, "obj_obst_circ_straight", "obj_quorrin_2", 700, 360, false},
  };
  for (const RimCase& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Enter(c.room, c.object));
    CInstance* circle = game_.First(c.object);
    ASSERT_EQ(game_.Real(circle, "active"), 0) << c.name << ": the circle should still rest";
    EXPECT_FALSE(Popped()) << c.name;
    Place(game_.First(c.body), c.x, c.y);
    game_.Run(1);
    // A caught first body loses its lives (all of them in a hard level).
    const bool caught = std::string(c.body) == "obj_player" ? LivesLost() > 0 : Popped();
    EXPECT_EQ(caught, c.caught) << c.name;
  }
  ExpectNoErrors();
}

struct OrbitCase {
  const char* room;
  const char* object;
  double dist;   // from the room centre
  double chord;  // pixels a step
  double sense;  // +1 counter-clockwise on screen, -1 clockwise
};

// A second after it comes the circle starts to turn about the room centre at its distance: the small
// one clockwise at 2.7 pixels a step, the large one counter-clockwise at 2.43. Its second is the
// room's own speed in steps, 120, read at its creation, before the global controller's Room Start
// sets the room to 60 steps per second: two seconds of play, of which the quarter second before the
// level is in play (15 steps) has passed when the test looks.
TEST_F(Placed, TheLethalCirclesRestASecondThenOrbitTheRoomCentre) {
  const OrbitCase cases[] = {
      {"room_small_lethal_circ_test", "obj_small_lethal_circ", 135, 2.7, -1},
      {"room_small_lethal_circ_ngp_test", "obj_small_lethal_circ_ngp", 135, 2.7, -1},
      {"room_large_lethal_circ_test", "obj_large_lethal_circ", 405, 2.43, 1},
      {"room_large_lethal_circ_ngp_test", "obj_large_lethal_circ_ngp", 405, 2.43, 1},
  };
  for (const OrbitCase& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Enter(c.room, c.object));
    CInstance* circle = game_.First(c.object);
    // Bodies out of the way: they play no part here.
    for (CInstance* body : game_.Instances("obj_player")) game_.Set(body, "invulnerability", 1);
    int32_t rested = 0;
    while (rested < 200 && game_.Real(circle, "x") == 640) {
      game_.Run(1);
      ++rested;
    }
    EXPECT_NEAR(rested, 120 - 15, 1) << c.object;
    double angle = std::atan2(360 - game_.Real(circle, "y"), game_.Real(circle, "x") - 640);
    for (int32_t i = 0; i < 20; ++i) {
      const double x = game_.Real(circle, "x"), y = game_.Real(circle, "y");
      game_.Run(1);
      const double nx = game_.Real(circle, "x"), ny = game_.Real(circle, "y");
      EXPECT_NEAR(std::hypot(nx - x, ny - y), c.chord, 0.01) << c.object;
      EXPECT_NEAR(std::hypot(nx - 640, ny - 360), c.dist, 1e-3) << c.object;
      const double now = std::atan2(360 - ny, nx - 640);
      EXPECT_GT((now - angle) * c.sense, 0) << c.object;
      angle = now;
    }
  }
  ExpectNoErrors();
}

// The large circle's level played to its end (two laps, about twenty seconds of play).
class PlayThroughPlaced : public Placed {};

// The large circle with the first body riding at its centre: no pass counts in its first five
// seconds, then a check mark per lap, and one step after the second the level is complete; the hard
// body, at the room centre, is never inside it.
TEST_F(PlayThroughPlaced, TheLargeCircleEndsItsLevelAfterTwoLaps) {
  ASSERT_NO_FATAL_FAILURE(Enter("room_large_lethal_circ_test", "obj_large_lethal_circ"));
  CInstance* circle = game_.First("obj_large_lethal_circ");
  CInstance* body = game_.First("obj_player");
  int32_t step = 0, firstLap = -1;
  for (; step < 3200 && game_.GlobalText("gameState") == "active"; ++step) {
    // At the centre, or as near it as the room allows (the orbit passes beyond the room's edges).
    Place(body, game_.Real(circle, "x"), std::clamp(game_.Real(circle, "y"), 8.0, 712.0));
    game_.Run(1);
    if (firstLap < 0 && game_.Real(circle, "num") > 0) firstLap = step;
  }
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  EXPECT_EQ(game_.Text(game_.First("obj_level_controller"), "state"), "complete");
  EXPECT_EQ(game_.Real(circle, "num"), 2);
  EXPECT_EQ(game_.Count("obj_drawn_check1"), 1);
  EXPECT_EQ(game_.Count("obj_drawn_check2"), 1);
  // The first pass at the left-most point falls within the lock; the first counted one a turn
  // (1047 steps) later.
  EXPECT_GT(firstLap, 1047);
  EXPECT_EQ(LivesLost(), 0);
  EXPECT_FALSE(Popped());
  ExpectNoErrors();
}

// The patrolling circle waits a second at the room centre, goes up at 2 pixels a step to its top
// stop, a radius below the room's top, pauses a fifth of a second there and comes down to its bottom
// stop; the hard body riding at its centre is never popped.
TEST_F(Placed, ThePatrollingCircleTravelsToItsStopsAndPausesThere) {
  ASSERT_NO_FATAL_FAILURE(Enter("room_patrol_circle_test", "obj_obst_circ_straight"));
  CInstance* circle = game_.First("obj_obst_circ_straight");
  CInstance* hard = game_.First("obj_quorrin_2");
  int32_t atTop = -1, leftTop = -1, atBottom = -1;
  double previous = game_.Real(circle, "y");
  for (int32_t step = 0; step < 800 && atBottom < 0; ++step) {
    Place(hard, game_.Real(circle, "x"), game_.Real(circle, "y"));
    game_.Run(1);
    const double y = game_.Real(circle, "y");
    EXPECT_EQ(game_.Real(circle, "x"), 640);
    // Two pixels a step, less on the step that reaches a stop.
    EXPECT_LE(std::fabs(y - previous), 2) << "at step " << step;
    if (atTop < 0 && y == 135) atTop = step;
    if (atTop >= 0 && leftTop < 0 && y > 135) leftTop = step;
    if (y == 720 - 135) atBottom = step;
    previous = y;
  }
  ASSERT_GE(atTop, 0);
  ASSERT_GE(atBottom, 0);
  EXPECT_EQ(leftTop - atTop, 24);
  EXPECT_EQ(atBottom - leftTop, (720 - 270) / 2 - 1);
  // It lands exactly on the bottom stop; the next step would pass it, so it stops there.
  Place(hard, 640, 585);
  game_.Run(1);
  EXPECT_EQ(game_.Real(circle, "y"), 585);
  EXPECT_EQ(game_.Text(circle, "state"), "pause");
  EXPECT_FALSE(Popped());
  ExpectNoErrors();
}

struct TurningCase {
  const char* room;
  const char* object;
  double x, y;       // the centre it turns about
  double direction;  // where it starts
  double turn;       // degrees a step
};

// The lines the rooms place turn from their first step at their own rates about their centres: the
// room centre, or for the slower line the point its room gives it.
TEST_F(Placed, TheRoomsTurningLinesTurnAtTheirRatesAboutTheirCentres) {
  const TurningCase cases[] = {
      {"room_niceslowline", "obj_lethal_line_slow", 640, 360, 90, 0.28},
      {"room_slower_line_test", "obj_lethal_line_slower", 480, 360, 90, -0.2},
      {"room_cross_line_test", "obj_line_enemy_cross", 640, 360, 180, 0.3},
      {"room_faster_line_test", "obj_line_enemy_faster", 640, 360, 90, 0.5},
      {"room_follow_hard_line_test", "obj_lethal_line_follow_hard", 640, 360, 90, -0.5},
  };
  for (const TurningCase& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Enter(c.room, c.object));
    CInstance* line = game_.First(c.object);
    EXPECT_EQ(game_.Real(line, "x"), c.x) << c.object;
    EXPECT_EQ(game_.Real(line, "y"), c.y) << c.object;
    // It has turned on every step since the room began.
    const double steps = Turn(c.direction, game_.Real(line, "direction")) / c.turn;
    EXPECT_NEAR(steps, std::round(steps), 1e-2) << c.object;
    EXPECT_GT(steps, 10) << c.object;
    double before = game_.Real(line, "direction");
    for (int32_t i = 0; i < 10; ++i) {
      game_.Run(1);
      const double now = game_.Real(line, "direction");
      EXPECT_NEAR(Turn(before, now), c.turn, 1e-4) << c.object;
      EXPECT_NEAR(game_.Real(line, "image_angle"), now, 1e-4) << c.object;
      before = now;
    }
  }
  ExpectNoErrors();
}

// The line that keeps the first body within reach: a body a hundred pixels beside it lives on, one
// six hundred pixels away, whose bounding box lies more than 270 pixels from the line's, dies.
TEST_F(Placed, TheFollowHardLineKillsAFirstBodyBeyondItsReach) {
  for (const double away : {100.0, 600.0}) {
    ASSERT_NO_FATAL_FAILURE(Enter("room_follow_hard_line_test", "obj_lethal_line_follow_hard"));
    CInstance* line = game_.First("obj_lethal_line_follow_hard");
    const double a = (game_.Real(line, "direction") - 90) * kPi / 180;
    Place(game_.First("obj_player"), 640 + away * std::cos(a), 360 - away * std::sin(a));
    game_.Run(1);
    EXPECT_EQ(LivesLost() > 0, away > 300) << away;
  }
  ExpectNoErrors();
}

struct RotaterCase {
  const char* room;
  const char* object;
  bool rightStick;
};

// Each bar through the room centre turns with its stick's sideways push, half a degree a step at full
// deflection (its turn is scaled by the room's speed times the steady step, 60 / 60), right turning
// it clockwise, and not at all for a push inside the dead zone.
TEST_F(Placed, TheRotatersTurnWithTheirSticks) {
  const RotaterCase cases[] = {
      {"room_turnthecrystal_ngp", "obj_obst_hard_rotater", true},
      {"room_turnthecrystal_easy", "obj_obst_soft_rotater", false},
  };
  for (const RotaterCase& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Enter(c.room, c.object));
    for (CInstance* body : game_.Instances("obj_player")) game_.Set(body, "invulnerability", 1);
    CInstance* bar = game_.First(c.object);
    EXPECT_EQ(game_.Real(bar, "x"), 640);
    EXPECT_EQ(game_.Real(bar, "y"), 360);
    EXPECT_EQ(game_.Real(bar, "length"), 540);
    auto push = [&](float sideways) { return c.rightStick ? RightStick(sideways, 0) : Stick(sideways, 0); };
    const struct {
      float sideways;
      double turn;
    } pushes[] = {{1, -0.5}, {-1, 0.5}, {0.1f, 0}, {0, 0}};
    for (const auto& p : pushes) {
      game_.Run(2, push(p.sideways));
      const double before = game_.Real(bar, "direction");
      game_.Run(10, push(p.sideways));
      EXPECT_NEAR(Turn(before, game_.Real(bar, "direction")), 10 * p.turn, 0.01) << c.object << " " << p.sideways;
    }
  }
  ExpectNoErrors();
}

// The growing square's two squares trade their size along the diagonal from its place: a second to
// roll from the top-left square to the bottom-right one, a frame at each end, a second back.
TEST_F(Placed, TheGrowingSquareRollsAlongItsDiagonal) {
  ASSERT_NO_FATAL_FAILURE(Enter("room_checkboxes", "obj_grow_square_topleft"));
  CInstance* square = game_.First("obj_grow_square_topleft");
  EXPECT_EQ(game_.Real(square, "rect_x2"), game_.Real(square, "x") + 256);
  EXPECT_EQ(game_.Real(square, "rect_y2"), game_.Real(square, "y") + 256);
  // From the bottom of the cycle to the top and back.
  // The size moves by 256 / 60 a frame, so its ends are met within the game's comparison tolerance.
  auto at = [](double grow, double end) { return std::fabs(grow - end) < 1e-9; };
  for (int32_t i = 0; i < 300 && !(at(game_.Real(square, "grow"), 0) && game_.Real(square, "grow_switch") == 1); ++i)
    game_.Run(1);
  int32_t frames = 0;
  bool top = false;
  while (frames < 400) {
    game_.Run(1);
    ++frames;
    const double grow = game_.Real(square, "grow");
    EXPECT_GE(grow, -1e-9);
    EXPECT_LE(grow, 256 + 1e-9);
    if (at(grow, 256) && !top) {
      top = true;
      // The full second square lies beyond the shared corner.
      const double far = game_.Real(square, "rect_x2") + 240, low = game_.Real(square, "rect_y2") + 240;
      game_.Run(1);
      ++frames;
      EXPECT_NE(game_.Pixel(int32_t(far), int32_t(low)) & 0xFFFFFF00u, 0u);
    }
    if (top && at(grow, 0) && game_.Real(square, "grow_switch") == 1) break;
  }
  EXPECT_TRUE(top);
  EXPECT_EQ(frames, 2 * 60 + 2);  // a second each way at the 60 frames a second the room runs
  ExpectNoErrors();
}

// The chasing cross crawls towards the first body at a pixel a step, its drawn cross a step behind,
// turning a quarter degree a step clockwise while it fades in; it touches the first body without
// harm.
TEST_F(Placed, TheChasingCrossCrawlsAfterTheFirstBodyAndHarmsNobody) {
  ASSERT_NO_FATAL_FAILURE(Enter("room_cross_sadness", "obj_lethal_cross1"));
  ASSERT_EQ(game_.Count("obj_lethal_cross2"), 1);
  CInstance* mover = game_.First("obj_lethal_cross1");
  CInstance* cross = game_.First("obj_lethal_cross2");
  CInstance* body = game_.First("obj_player");
  Place(body, 200, 600);
  for (int32_t i = 0; i < 30; ++i) {
    const double x = game_.Real(mover, "x"), y = game_.Real(mover, "y");
    const double direction = game_.Real(cross, "direction"), alpha = game_.Real(cross, "alpha");
    const double before = std::hypot(200 - x, 600 - y);
    Place(body, 200, 600);
    game_.Run(1);
    const double nx = game_.Real(mover, "x"), ny = game_.Real(mover, "y");
    EXPECT_NEAR(std::hypot(nx - x, ny - y), 1, 1e-3);
    EXPECT_NEAR(std::hypot(200 - nx, 600 - ny), before - 1, 1e-3);
    EXPECT_NEAR(game_.Real(cross, "x"), x, 1e-3);
    EXPECT_NEAR(game_.Real(cross, "y"), y, 1e-3);
    EXPECT_NEAR(Turn(direction, game_.Real(cross, "direction")), -0.25, 1e-4);
    EXPECT_NEAR(game_.Real(cross, "alpha"), std::min(1.0, alpha + 0.01), 1e-9);
  }
  // The body at the cross's centre and on its arms: no life lost.
  const double a = game_.Real(cross, "direction") * kPi / 180;
  for (const double along : {0.0, 100.0, 300.0}) {
    Place(body, game_.Real(cross, "x") + along * std::cos(a), game_.Real(cross, "y") - along * std::sin(a));
    game_.Run(1);
  }
  EXPECT_EQ(LivesLost(), 0);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
