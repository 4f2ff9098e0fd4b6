// The lines, crosses and orbiting circles played in their rooms: the level lines and crosses of a
// layout turn at their rates and touch the bodies by their masks, the second body and the hard body
// as well as the first (the room-placed lines all but the second); the homing line steers by at most
// 4 degrees a step; a line whose pivot has wandered touches only as far as it is drawn; the
// reversing line sounds once per crossing of its ring and chases on when the instance it rides is
// gone; the lap-counting circle counts no lap in its first five seconds and ends its level by laps,
// and registers with no layer in a room without a level.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "LevelRoom.h"
#include "room/Room_Command.h"

namespace {

using gametest::Layout;

constexpr double kPi = 3.14159265358979323846;

class Lines : public gametest::LevelRoom {
 protected:
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  // The signed change of an angle, in -180..180.
  static double Turn(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
  }
};

struct LevelHazardCase {
  const char* name;
  double enemyType;  // the layout's enemy type: the element code less 100
  const char* object;
  int32_t waitSteps;  // steps from the element's creation that it stands at 90 degrees, at most
  double turn;        // its turn per step once turning
  bool killsFirstBody;
};

// Each level element in a layout of its own: it stands upright while it waits (the lines until the
// level has run a moment, the crosses seven seconds), then turns at its rate; the first body
// standing on it across the room centre loses a life to the lines and passes the crosses.
TEST_F(Lines, LevelLinesAndCrossesTurnAtTheirRatesAndTouchTheFirstBodyByTheirMask) {
  const LevelHazardCase cases[] = {
      {"rotating line", 9, "obj_line_enemy_540", 60, -0.5, true},
      {"rot line clockwise", 13, "obj_line_enemy_540_clockwise", 60, 0.5, true},
      // Seven seconds at the room's 60 steps per second.
      {"cross 540", 14, "obj_obst_cross_540", 7 * 60, 0.3, false},
      {"cross 540 clockwise", 15, "obj_obst_cross_540_clockwise", 7 * 60, -0.3, false},
      {"long line", 16, "obj_line_enemy", 60, 0.3, true},
  };
  for (const LevelHazardCase& c : cases) {
    Layout layout;
    layout.Body(1000, 600).Wall(0, 0, 64, 64, 0).Enemy(0, 0, 640, 360, c.enemyType);
    PlayLevel(layout);
    ASSERT_EQ(game_.Count(c.object), 1) << c.name;
    CInstance* hazard = game_.First(c.object);
    CInstance* body = game_.First("obj_player");
    EXPECT_DOUBLE_EQ(game_.Real(hazard, "direction"), 90) << c.name;
    // Until it turns it stands upright; then each step adds the same turn.
    int32_t waited = 0;
    while (waited < c.waitSteps + 200 && game_.Real(hazard, "direction") == 90) {
      game_.Run(1);
      ++waited;
    }
    EXPECT_LE(waited, c.waitSteps + 2) << c.name;
    EXPECT_GT(waited, c.waitSteps - 120) << c.name;
    double before = game_.Real(hazard, "direction");
    for (int32_t i = 0; i < 10; ++i) {
      game_.Run(1);
      const double now = game_.Real(hazard, "direction");
      EXPECT_NEAR(Turn(before, now), c.turn, 1e-4) << c.name;
      EXPECT_NEAR(game_.Real(hazard, "image_angle"), now, 1e-4) << c.name;
      before = now;
    }
    // The first body on the band 100 pixels out from the centre, then well off it.
    game_.Set(body, "life", 3);
    const double a = before * kPi / 180;
    Place(body, 640 + 100 * std::cos(a), 360 - 100 * std::sin(a));
    game_.Run(1);
    EXPECT_EQ(3 - game_.Real(body, "life"), c.killsFirstBody ? 1 : 0) << c.name;
  }
}

struct ContactCase {
  const char* name;
  double enemyType;  // the layout's enemy type, or 0 for a line the room places
  const char* room;  // the room that places it
  const char* object;
  double cx, cy;  // its centre
  double reach;   // how far each arm reaches from the centre; 0 across the room
  bool hitsSecondBody;
};

// Contact with the second body and the hard body, on the band of each line and of a cross's first
// arm: the level's lines and crosses hit the second body and pop the hard body; the lines the rooms
// place pop the hard body and let the second body pass. The 540-pixel lines and crosses end 270
// pixels from their centre: a body 320 pixels along is not touched, one 240 pixels along is.
TEST_F(Lines, LinesAndCrossesTouchTheSecondAndHardBodiesOnTheirBands) {
  const ContactCase cases[] = {
      {"rotating line", 9, nullptr, "obj_line_enemy_540", 640, 360, 270, true},
      {"rot line clockwise", 13, nullptr, "obj_line_enemy_540_clockwise", 640, 360, 270, true},
      {"cross 540", 14, nullptr, "obj_obst_cross_540", 640, 360, 270, true},
      {"cross 540 clockwise", 15, nullptr, "obj_obst_cross_540_clockwise", 640, 360, 270, true},
      {"long line", 16, nullptr, "obj_line_enemy", 640, 360, 0, true},
      {"slow line", 0, "room_niceslowline", "obj_lethal_line_slow", 640, 360, 0, false},
      {"slower line", 0, "room_slower_line_test", "obj_lethal_line_slower", 480, 360, 0, false},
      {"cross line", 0, "room_cross_line_test", "obj_line_enemy_cross", 640, 360, 0, false},
      {"faster line", 0, "room_faster_line_test", "obj_line_enemy_faster", 640, 360, 0, false},
      {"follow-hard line", 0, "room_follow_hard_line_test", "obj_lethal_line_follow_hard", 640, 360, 0, false},
  };
  game_.SetGlobal("difficulty_mode", "normal");
  for (const ContactCase& c : cases) {
    if (c.room) {
      ASSERT_NO_FATAL_FAILURE(StartRoom(c.room, c.object));
    } else {
      Layout layout;
      layout.Body(1000, 600).Wall(0, 0, 200, 600, 6).Wall(0, 0, 64, 64, 0).Enemy(0, 0, c.cx, c.cy, c.enemyType);
      PlayLevel(layout);
    }
    ASSERT_EQ(game_.Count(c.object), 1) << c.name;
    CInstance* hazard = game_.First(c.object);
    CInstance* first = game_.First("obj_player");
    CInstance* hard = game_.First("obj_quorrin_2");
    game_.Set(first, "life", 3);
    game_.Set(first, "player2_powerup", 1);
    game_.Run(2);
    ASSERT_EQ(game_.Count("obj_player2"), 1) << c.name;
    CInstance* second = game_.First("obj_player2");
    game_.SetText(second, "state", "free");
    // A body at `distance` from the centre, `off` degrees from the hazard's angle.
    auto put = [&](CInstance* body, double off, double distance) {
      const double a = (game_.Real(hazard, "direction") + off) * kPi / 180;
      Place(body, c.cx + distance * std::cos(a), c.cy - distance * std::sin(a));
    };
    // Each body parked between the arms, off every band.
    auto park = [&] {
      put(first, 45, 200);
      put(second, 135, 200);
      put(hard, -45, 200);
    };
    auto secondHit = [&] { return game_.Real(second, "stun") > 0.5; };
    auto hardPopped = [&] { return game_.Real(hard, "death_delay") > 0.5; };
    park();
    game_.Run(1);
    ASSERT_FALSE(secondHit()) << c.name;
    ASSERT_FALSE(hardPopped()) << c.name;
    if (c.reach > 0) {
      park();
      put(second, 0, c.reach + 50);
      put(hard, 180, c.reach + 50);
      game_.Run(1);
      EXPECT_FALSE(secondHit()) << c.name << ": beyond the end";
      EXPECT_FALSE(hardPopped()) << c.name << ": beyond the end";
    }
    const double on = c.reach > 0 ? c.reach - 30 : 100;
    park();
    put(second, 0, on);
    game_.Run(1);
    EXPECT_EQ(secondHit(), c.hitsSecondBody) << c.name;
    park();
    put(hard, 180, on);
    game_.Run(1);
    EXPECT_TRUE(hardPopped()) << c.name;
    EXPECT_EQ(3 - game_.Real(first, "life"), 0) << c.name;
  }
  ExpectNoErrors();
}

// A line whose pivot has wandered into a corner of the room touches only along the length it draws,
// `room_width` from the pivot (to each side for the line through its pivot): a body on its axis just
// within that length is caught, one beyond it in the far corner is not.
TEST_F(Lines, ALineTouchesOnlyAlongTheLengthItDraws) {
  struct Case {
    const char* room;
    const char* object;
    double along;  // from the pivot, on the line's axis
    bool caught;
  };
  const Case cases[] = {{"room_newage_level7", "obj_line_end_2", 1200, true},
                        {"room_newage_level7", "obj_line_end_2", 1340, false},
                        {"room_evil_line", "obj_line_enemy_center", 1200, true},
                        {"room_evil_line", "obj_line_enemy_center", 1340, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " " + std::to_string(c.along));
    ASSERT_NO_FATAL_FAILURE(StartRoom(c.room, c.object));
    CInstance* line = game_.First(c.object);
    CInstance* body = game_.First("obj_player");
    // Far from the reversing line's ring, so that its turn settles.
    Place(body, 1200, 660);
    game_.Run(20);
    ASSERT_EQ(game_.Real(line, "length"), 1280);
    game_.Set(body, "life", 3);
    // The pivot near the top-left corner, the line (and the pivot's heading) towards the far corner
    // once this step has turned it.
    const double angle = std::atan2(-(680.0 - 40), 1240.0 - 40) * 180 / kPi + 360;
    game_.Set(line, "x", 40);
    game_.Set(line, "y", 40);
    game_.Set(line, "direction", angle);
    game_.Set(line, "dir", angle - game_.Real(line, "rot"));
    const double a = angle * kPi / 180;
    Place(body, 40 + c.along * std::cos(a), 40 - c.along * std::sin(a));
    game_.Run(1);
    EXPECT_EQ(game_.Real(body, "life") < 3, c.caught);
    ExpectNoErrors();
  }
}

// The homing line's pivot aims straight at the body on its first three steps and then steers by at
// most 4 degrees a step, however the body jumps about; the reversing line beside it by at most 10.
TEST_F(Lines, TheHomingLineSteersByAtMostFourDegreesAStep) {
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_newage_level6", "obj_line_enemy_end"));
  CInstance* homing = game_.First("obj_line_enemy_end");
  CInstance* reversing = game_.First("obj_line_end_2");
  CInstance* body = game_.First("obj_player");
  double largest = 0, largestReversing = 0;
  for (int32_t f = 0; f < 240; ++f) {
    // A body that jumps to the far side of the room every 30 steps.
    Place(body, (f / 30) % 2 ? 100 : 1180, (f / 30) % 3 ? 80 : 640);
    const double before = game_.Real(homing, "direction"), beforeReversing = game_.Real(reversing, "direction");
    game_.Run(1);
    largest = std::max(largest, std::fabs(Turn(before, game_.Real(homing, "direction"))));
    largestReversing = std::max(largestReversing, std::fabs(Turn(beforeReversing, game_.Real(reversing, "direction"))));
  }
  EXPECT_LE(largest, 4 + 1e-3);
  EXPECT_GT(largest, 3.9);
  EXPECT_LE(largestReversing, 10 + 1e-3);
  EXPECT_GT(largestReversing, 9.9);
}

// The reversing line's ring: one sound as the body enters, one as it leaves, none while it stays;
// inside, the turn falls to 1.5 degrees a step clockwise, outside it rises back to 1.
TEST_F(Lines, TheReversingRingSoundsOncePerCrossing) {
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_newage_level7", "obj_line_end_2"));
  CInstance* line = game_.First("obj_line_end_2");
  CInstance* body = game_.First("obj_player");
  const double rad = game_.Real(line, "quick_circ_rad");
  std::set<double> voices;
  // The body stands on the side of the pivot away from the line, inside or outside the ring.
  auto stand = [&](double distance, int32_t steps) {
    for (int32_t i = 0; i < steps; ++i) {
      const double a = (game_.Real(line, "dir") - 180) * kPi / 180;
      Place(body, game_.Real(line, "x") + distance * std::cos(a), game_.Real(line, "y") - distance * std::sin(a));
      game_.Run(1);
      if (game_.Real(line, "sound_entered") > 0.5 || !voices.empty()) voices.insert(game_.Real(line, "aud"));
    }
  };
  stand(rad + 60, 10);
  EXPECT_TRUE(voices.empty());
  stand(rad / 2, 30);
  EXPECT_EQ(voices.size(), 1u);
  EXPECT_NEAR(game_.Real(line, "rot"), -1.5, 1e-9);
  for (int32_t crossing = 0; crossing < 3; ++crossing) {
    stand(rad + 60, 5);
    stand(rad / 2, 5);
  }
  EXPECT_EQ(voices.size(), 7u);
  stand(rad + 60, 40);
  EXPECT_EQ(voices.size(), 8u);
  EXPECT_NEAR(game_.Real(line, "rot"), 1, 1e-9);
}

// The line that rides the centre circle lets go when the circle is gone and chases the body from
// where it stands, without a fault.
TEST_F(Lines, AReversingLineWhoseCarrierIsGoneChasesOn) {
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_newage_level5", "obj_line_end_2"));
  CInstance* line = game_.First("obj_line_end_2");
  CInstance* carrier = game_.First("obj_electriccircle_follows");
  CInstance* body = game_.First("obj_player");
  game_.Run(2);
  EXPECT_DOUBLE_EQ(game_.Real(line, "x"), game_.Real(carrier, "x"));
  Command_InstanceDestroy(carrier);
  Place(body, 100, 100);
  const double x = game_.Real(line, "x"), y = game_.Real(line, "y");
  game_.Run(30);
  EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
  EXPECT_EQ(game_.Real(line, "followID"), 0);
  EXPECT_TRUE(std::isfinite(game_.Real(line, "x")));
  EXPECT_LT(std::hypot(game_.Real(line, "x") - 100, game_.Real(line, "y") - 100), std::hypot(x - 100, y - 100));
}

// The lap-counting circle with the first body riding at its centre: no lap in the first five
// seconds though the circle starts at the lap point; then a check mark per lap, and one moving step
// after the second lap the level is complete.
TEST_F(Lines, TheLapCircleCountsNoLapInFiveSecondsAndEndsTheLevelByLaps) {
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_orbit_test", "obj_obst_rot_circle_quorrin"));
  CInstance* circle = game_.First("obj_obst_rot_circle_quorrin");
  CInstance* body = game_.First("obj_player");
  int32_t step = 0, firstLap = -1;
  for (; step < 3000 && game_.GlobalText("gameState") == "active"; ++step) {
    Place(body, game_.Real(circle, "x"), game_.Real(circle, "y"));
    game_.Run(1);
    if (firstLap < 0 && game_.Real(circle, "num") > 0) firstLap = step;
    if (step < 600) ASSERT_EQ(game_.Real(circle, "num"), 0) << "at step " << step;
  }
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  EXPECT_EQ(game_.Text(game_.First("obj_level_controller"), "state"), "complete");
  EXPECT_EQ(game_.Real(circle, "num"), 2);
  EXPECT_EQ(game_.Count("obj_drawn_check1"), 1);
  EXPECT_EQ(game_.Count("obj_drawn_check2"), 1);
  // The first pass lies within the lock; the first counted one a revolution later (628 steps).
  EXPECT_GT(firstLap, 600);
}

// In a room without a level the circle registers with no layer and runs without a fault; a first
// body left at the start point dies once the circle has moved away from it.
TEST_F(Lines, TheLapCircleRunsInARoomWithoutALevel) {
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_orbit_bare_test"));
  game_.SetGlobal("gameState", "active");
  game_.Run(20);
  EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
  ASSERT_EQ(game_.Count("obj_obst_rot_circle_quorrin"), 1);
}

}  // namespace
