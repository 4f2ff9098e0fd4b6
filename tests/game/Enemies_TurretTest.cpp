// Turrets played in levels: the aimed turret arms when a body comes within 400 pixels, warns and
// fires a trail bullet with a pitch that tells the distance; a shot that falls due outside play
// fires once play goes on; the aim orb without a body waits; the turret tutorial is played through,
// its turret's bullet taking a life before the walls are painted; the aimed-turret level is played
// through; the spin-burst emitters keep their cycle and the spin turret its ten-step rhythm, a shot
// due in a pause firing after it; the tracker turret's trail stays within its bound; the charging
// turrets arm by range and fire their fans, the full-circle burst its fifty bullets, a shot due in a
// pause after it; the volley turrets keep their clocks and fade with the level; the shells fire from
// their points; the trackers hunt and lay mines, and a tracker circle lays its ring; the rooms with
// rules of their own are played: the narrow fan, and the slower tracker of the hard body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "variable/Variable_Main.h"

namespace {

using gametest::Input;
using gametest::Layout;

constexpr double kTurretX = 640, kTurretY = 360;
// The layout file holds an element's code less 100.
constexpr double kAimedTurret = 100, kAimOrb = 113;

class Turrets : public gametest::LevelRoom {
 protected:
  // A level with the first body at (x, y) and one element of the code at the turret's place; plays
  // until the element is there and answers it.
  CInstance* TurretLevel(double code, const char* object, double bodyX, double bodyY, bool body = true) {
    Layout layout;
    if (body) layout.Body(bodyX, bodyY);
    layout.Wall(0, 0, 64, 64, 0).Enemy(0, 0, kTurretX, kTurretY, code);
    EnterLevel(layout);
    for (int32_t i = 0; i < 120 && game_.Count(object) == 0; ++i) game_.Run(1);
    return game_.Count(object) ? game_.First(object) : nullptr;
  }
  // Keeps the first body still at (x, y) for the frames.
  void HoldBody(double x, double y, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
      if (CInstance* body = game_.Count("obj_player") ? game_.First("obj_player") : nullptr) {
        game_.Set(body, "x", x);
        game_.Set(body, "y", y);
        game_.Set(body, "invulnerability", 1);
      }
      game_.Run(1);
    }
  }
  // The bullets in the pool that are live.
  int32_t LiveBullets() {
    CInstance* pool = game_.First("obj_projectile_controller");
    int32_t n = 0;
    for (int32_t s = 0; s < 1000; ++s) n += game_.Real(pool, "projs_active", s) > 0.5;
    return n;
  }
  // Steers the first body with the left stick towards (x, y) until the condition holds; answers
  // whether it did within the frames.
  template <typename Done>
  bool Steer(double x, double y, Done done, int32_t limit = 2000) {
    for (int32_t i = 0; i < limit; ++i) {
      if (done()) return true;
      if (game_.Count("obj_player") == 0) return false;
      CInstance* body = game_.First("obj_player");
      const double dx = x - game_.Real(body, "x"), dy = y - game_.Real(body, "y");
      const double length = std::hypot(dx, dy);
      Input in = gametest::Stick(0, 0);
      if (length > 4) {
        in.leftX = float(dx / length);
        in.leftY = float(dy / length);
      }
      game_.Run(1, in);
    }
    return done();
  }
};

// The aimed turret arms only for a body closer than 400 pixels, measured centre to centre.
TEST_F(Turrets, TheAimedTurretArmsForABodyCloserThan400Pixels) {
  for (double distance : {400.0, 399.9}) {
    CInstance* turret = TurretLevel(kAimedTurret, "obj_aim_multi", 200, 600);
    ASSERT_NE(turret, nullptr);
    HoldBody(kTurretX + distance, kTurretY, 2);
    EXPECT_EQ(game_.Real(turret, "charging"), distance < 400 ? 1 : 0) << distance;
    EXPECT_NEAR(game_.Real(turret, "image_angle"), 0, 1e-9);
  }
  ExpectNoErrors();
}

// Armed, it warns 2.8 seconds later and fires 3.6 seconds later: one trail bullet, a pitch of 2 + the
// distance from its disc's edge / 1000, the charge disc back to empty; a body still in range arms it
// again in the frame of the shot. Its alarms count the room's speed, 60 steps a second in play (168
// and 216 steps), and the turret takes one step a frame, so its disc grows 0.13 a frame.
TEST_F(Turrets, TheAimedTurretWarnsAndFiresATrailBulletPitchedByDistance) {
  CInstance* turret = TurretLevel(kAimedTurret, "obj_aim_multi", 200, 600);
  ASSERT_NE(turret, nullptr);
  ASSERT_EQ(game_.Real(turret, "room_speed"), 60);
  const double edge = kTurretX + 32;  // the right edge of the turret's 64-pixel disc
  HoldBody(edge + 300, kTurretY, 1);
  ASSERT_EQ(game_.Real(turret, "charging"), 1);
  EXPECT_EQ(game_.Real(turret, "reloadTime"), 216);
  EXPECT_EQ(game_.Real(turret, "warningTime"), 168);
  HoldBody(edge + 300, kTurretY, 167);
  EXPECT_EQ(game_.Real(turret, "warning"), 0);
  HoldBody(edge + 300, kTurretY, 1);
  EXPECT_EQ(game_.Real(turret, "warning"), 1);
  EXPECT_NEAR(game_.Real(turret, "charge_size"), 0.13 * 169, 1e-6);  // from the step that armed it
  const int32_t before = LiveBullets();
  HoldBody(edge + 300, kTurretY, 48);
  EXPECT_EQ(LiveBullets(), before + 1);
  EXPECT_EQ(game_.Real(turret, "warning"), 0);
  EXPECT_NEAR(game_.Real(turret, "sound_pitch"), 2.3, 0.0015);  // within a pixel of the bounding box
  EXPECT_EQ(game_.Real(turret, "charging"), 1);                 // armed again at once
  EXPECT_NEAR(game_.Real(turret, "charge_size"), 0.13, 1e-9);
  EXPECT_EQ(game_.Count("obj_screenShake"), 1);
  ExpectNoErrors();
}

// A shot that falls due while the game is paused is not lost: it fires on the first step of play
// after the pause, and the turret goes on arming and firing.
TEST_F(Turrets, AShotDueDuringAPauseFiresAfterIt) {
  CInstance* turret = TurretLevel(kAimedTurret, "obj_aim_multi", 200, 600);
  ASSERT_NE(turret, nullptr);
  HoldBody(kTurretX + 200, kTurretY, 1);
  ASSERT_EQ(game_.Real(turret, "charging"), 1);
  HoldBody(kTurretX + 200, kTurretY, 204);  // the shot falls due 216 steps after arming, in the pause
  game_.SetGlobal("gameState", "pause");
  const int32_t before = LiveBullets();
  HoldBody(kTurretX + 200, kTurretY, 60);
  EXPECT_EQ(LiveBullets(), before);
  EXPECT_EQ(game_.Real(turret, "charging"), 1);
  game_.SetGlobal("gameState", "active");
  HoldBody(kTurretX + 200, kTurretY, 1);
  EXPECT_EQ(LiveBullets(), before + 1);
  EXPECT_NEAR(game_.Real(turret, "charge_size"), 0.13, 1e-9);  // armed again
  ExpectNoErrors();
}

// The aim orb in a level without a body aims at nothing: it keeps its aim, starts no charge and
// reports no error; once a body comes it arms.
TEST_F(Turrets, TheAimOrbWithoutABodyWaits) {
  CInstance* orb = TurretLevel(kAimOrb, "obj_aimOrb", 0, 0, false);
  ASSERT_NE(orb, nullptr);
  game_.Run(600);
  EXPECT_EQ(game_.Real(orb, "charging"), 0);
  EXPECT_EQ(game_.Real(orb, "image_angle"), 0);  // not turned towards the room's corner
  EXPECT_EQ(game_.Count("obj_orb_projectile"), 0);
  ExpectNoErrors();
}

// The aim orb fires a bouncing orb of speed 6 at its target 3.6 seconds (216 steps at the room's 60)
// after it armed.
TEST_F(Turrets, TheAimOrbFiresAnOrbAtItsTarget) {
  CInstance* orb = TurretLevel(kAimOrb, "obj_aimOrb", 200, 600);
  ASSERT_NE(orb, nullptr);
  HoldBody(kTurretX, kTurretY + 300, 1);
  ASSERT_EQ(game_.Real(orb, "charging"), 1);
  HoldBody(kTurretX, kTurretY + 300, 215);
  EXPECT_EQ(game_.Count("obj_orb_projectile"), 0);
  HoldBody(kTurretX, kTurretY + 300, 1);
  ASSERT_EQ(game_.Count("obj_orb_projectile"), 1);
  CInstance* shot = game_.First("obj_orb_projectile");
  EXPECT_NEAR(game_.Real(shot, "direction"), 270, 1e-6);
  for (const char* speed : {"h_speed", "v_speed", "move_speed"}) EXPECT_EQ(game_.Real(shot, speed), 6) << speed;
  ExpectNoErrors();
}

// The turret tutorial played through: the body paints the first layer's walls; the
// second layer brings the aimed turret and a row of walls out of its range; the body, standing in
// the turret's range, loses its one life to the trail bullet; the retry plays the room again, and
// this time the body paints the walls without coming into range and the level is complete.
TEST_F(Turrets, TheTurretTutorialIsPlayedThrough) {
  game_.SetGlobal("room_type", 0);  // the palette's room type, which the death screen reads
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_turret_tut"));
  auto active = [&] { return game_.Count("obj_player") == 1 && game_.GlobalText("gameState") == "active"; };
  auto turret = [&] { return game_.Count("obj_aim_multi") > 0; };
  auto complete = [&] { return game_.GlobalText("gameState") == "complete"; };
  // The first layer: three squares in a row and a circle.
  auto firstLayer = [&] {
    for (int32_t i = 0; i < 600 && !active(); ++i) game_.Run(1);
    ASSERT_TRUE(active());
    EXPECT_FALSE(turret());
    for (double x : {336.0, 368.0, 400.0}) Steer(x, 336, turret, 400);
    ASSERT_TRUE(Steer(640, 528, turret, 600));
  };
  firstLayer();
  CInstance* body = game_.First("obj_player");
  const double lives = game_.Real(body, "life");
  ASSERT_TRUE(Steer(
      1000, 600, [&] { return game_.Count("obj_player") == 0 || game_.Real(body, "life") < lives; }, 900));
  EXPECT_EQ(game_.Real(body, "life"), lives - 1);
  ASSERT_TRUE(Steer(
      0, 0, [&] { return game_.Count("obj_youDied") == 1; }, 200));
  EXPECT_EQ(game_.GlobalText("gameState"), "dead");
  // Retry: the room afresh, played without coming into the turret's range.
  game_.Run(1, gametest::KeysHeld({13}));
  game_.Run(1);
  firstLayer();
  for (double x : {176.0, 208.0, 240.0}) Steer(x, 656, complete, 600);
  EXPECT_TRUE(Steer(208, 656, complete, 600));
  ExpectNoErrors();
}

// The aimed-turret level played through: a row of eight walls under one turret, then two columns of
// four walls, each end guarded by a turret below it. The turrets arm while the body paints near them
// and fire at it (the body is kept from harm here), and painting the last wall completes the level.
TEST_F(Turrets, TheAimedTurretLevelIsPlayedThrough) {
  game_.SetGlobal("room_type", 0);
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_aim_multi"));
  // Whether a layer holds the wall at (x, y), painted.
  auto painted = [&](double x, double y) {
    for (CInstance* layer : game_.Instances("obj_wall_controller")) {
      auto at = [&](const char* list, int32_t i) {
        return game_.Call("ds_list_find_value", {game_.Real(layer, list), double(i)});
      };
      for (int32_t i = 0; i < int32_t(game_.Call("ds_list_size", {game_.Real(layer, "elem_x")})); ++i)
        if (at("elem_x", i) == x && at("elem_y", i) == y && at("wall_type", i) < 100) return at("painted", i) == 1;
    }
    return false;
  };
  int32_t armed = 0;
  // Steers the body into the wall at (x, y) until it is painted, the body unharmed, counting the
  // steps with a turret armed.
  auto paint = [&](double x, double y) {
    return Steer(
        x + 16, y + 16,
        [&] {
          if (game_.Count("obj_player") == 0) return false;
          game_.Set(game_.First("obj_player"), "invulnerability", 1);
          for (CInstance* turret : game_.Instances("obj_aim_multi")) armed += game_.Real(turret, "charging") == 1;
          return painted(x, y);
        },
        900);
  };
  for (int32_t i = 0; i < 600 && game_.Count("obj_aim_multi") == 0; ++i) game_.Run(1);
  EXPECT_EQ(game_.Count("obj_aim_multi"), 1);
  for (double x = 512; x <= 736; x += 32) ASSERT_TRUE(paint(x, 192)) << x;
  EXPECT_GT(armed, 0);  // the row lies in the first turret's range
  armed = 0;
  for (int32_t i = 0; i < 600 && game_.Count("obj_aim_multi") < 3; ++i) game_.Run(1);
  EXPECT_EQ(game_.Count("obj_aim_multi"), 3);  // the second layer's turrets beside the first
  for (double x : {128.0, 1120.0})
    for (double y = 256; y <= 352; y += 32) ASSERT_TRUE(paint(x, y)) << x << "," << y;
  EXPECT_GT(armed, 0);  // the lower walls of each column lie in a turret's range
  for (int32_t i = 0; i < 600 && game_.GlobalText("gameState") != "complete"; ++i) game_.Run(1);
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  ExpectNoErrors();
}

// ---- The spinning emitters ----

class SpinEmitters : public Turrets {
 protected:
  // A bullet the pool took this step: where it starts, its heading, speed and life.
  struct Spawned {
    double x, y, dir, speed, life;
    bool trail;
  };
  // Plays a step, the body kept from harm, and answers the bullets spawned in it.
  std::vector<Spawned> Step() {
    CInstance* pool = game_.First("obj_projectile_controller");
    const int32_t size = int32_t(game_.Real(pool, "projs_max"));
    const int32_t before = int32_t(game_.Real(pool, "num"));
    if (game_.Count("obj_player")) game_.Set(game_.First("obj_player"), "invulnerability", 1);
    game_.Run(1);
    std::vector<Spawned> out;
    for (int32_t s = before; s != int32_t(game_.Real(pool, "num"));) {
      s = s < size - 1 ? s + 1 : 0;
      out.push_back({game_.Real(pool, "projs_x", s), game_.Real(pool, "projs_y", s), game_.Real(pool, "projs_dir", s),
                     game_.Real(pool, "projs_speed", s), game_.Real(pool, "projs_life", s),
                     game_.Real(pool, "projs_trail_active", s) == 1});
    }
    return out;
  }
  // A level with an emitter of the code on the left and the endless spin burst on the right, played
  // until both are there; answers them in that order.
  std::vector<CInstance*> Emitters(double code, const char* object) {
    Layout layout;
    layout.Body(640, 660).Wall(0, 0, 64, 64, 0).Enemy(0, 0, 320, 300, code).Enemy(0, 0, 960, 300, 115);
    EnterLevel(layout);
    for (int32_t i = 0; i < 120 && game_.Count("obj_spinburst_infinite") == 0; ++i) game_.Run(1);
    if (game_.Count(object) != 1 || game_.Count("obj_spinburst_infinite") != 1) return {};
    return {game_.First(object), game_.First("obj_spinburst_infinite")};
  }
  double Near(const Spawned& b, CInstance* emitter) {
    return std::hypot(b.x - game_.Real(emitter, "x"), b.y - game_.Real(emitter, "y"));
  }
};

// Both spin-burst emitters by the count of their cycle. Their Step runs twice a frame at the room's
// 60 steps a second, while the thresholds are counts of the room's speed: the opening shot two
// seconds in (its alarm between a frame's two Steps, at count 240); a bullet every third Step from
// count 243 on, 1.5 degrees apart; the turret stops after count 960, while the endless one goes on
// and fires at 1320 and again at once at the wrap to 0.
TEST_F(SpinEmitters, TheSpinBurstEmittersKeepTheirCycle) {
  const std::vector<CInstance*> emitters = Emitters(112, "obj_spinburst_turret");
  ASSERT_EQ(emitters.size(), 2u);
  ASSERT_EQ(game_.Real(emitters[0], "room_speed"), 60);
  constexpr double kWrap = 60 * 22;
  // The emitter's count at every bullet, and the bullets' headings, per emitter. A frame runs the
  // Steps that reach its last count and the one before (the wrap's 0 follows kWrap); a bullet came
  // from the first of them that fires, a burst shot at a multiple of 3.
  std::vector<double> counts[2], dirs[2];
  auto play = [&](int32_t frames) {
    for (int32_t frame = 0; frame < frames; ++frame) {
      int32_t fired[2] = {0, 0};
      for (const Spawned& b : Step())
        for (int32_t e = 0; e < 2; ++e)
          if (Near(b, emitters[e]) < 36) {  // from the rim; a shot fired before the pool's step moves in it
            EXPECT_EQ(b.speed, 0.75);
            const double last = game_.Real(emitters[e], "count");
            const double first = last == 0 ? kWrap : last - 1;
            std::vector<double> firing;
            for (double n : {first, last})
              if (std::fmod(n, 3) == 0) firing.push_back(n);
            counts[e].push_back(size_t(fired[e]) < firing.size() ? firing[size_t(fired[e])] : -1);
            ++fired[e];
            dirs[e].push_back(b.dir);
          }
    }
  };
  auto jump = [&](double count) {
    for (CInstance* e : emitters) game_.Set(e, "count", count);
  };
  play(250);  // to counts 502 and 500
  jump(950);
  play(10);  // counts 951 to 970
  jump(1310);
  play(8);  // counts 1311 to 1320, then 0 to 5
  struct Case {
    std::vector<double> counts;
  } expected[2];
  for (Case& e : expected) {
    e.counts.push_back(240);
    for (double n = 243; n <= 498; n += 3) e.counts.push_back(n);
  }
  expected[0].counts.push_back(501);  // the turret was placed a frame earlier
  for (double n = 951; n <= 960; n += 3) expected[0].counts.push_back(n);
  for (double n : {951, 954, 957, 960, 963, 966, 969, 1311, 1314, 1317, 1320, 0, 3}) expected[1].counts.push_back(n);
  for (int32_t e = 0; e < 2; ++e) {
    EXPECT_EQ(counts[e], expected[e].counts) << e;
    // A heading is held in single precision: two of them near 360 differ by up to a unit in the
    // last place of such a float (2^-15) from what their exact values differ by.
    for (size_t i = 2; i < 7 && i < dirs[e].size(); ++i)
      EXPECT_NEAR(std::remainder(dirs[e][i] - dirs[e][i - 1], 360), 1.5, 1e-4) << e;
  }
  ExpectNoErrors();
}

// The layer's elements make the spin-burst turret (code 212) and the endless spin burst beside it
// (code 215); the wall spawner sets nothing on them and keeps nothing of them.
TEST_F(SpinEmitters, TheLayerMakesTheSpinBurstTurretsAndKeepsNothingOfThem) {
  const std::vector<CInstance*> emitters = Emitters(112, "obj_spinburst_turret");
  ASSERT_EQ(emitters.size(), 2u);
  ASSERT_EQ(game_.Count("obj_wall_controller"), 1);
  EXPECT_LT(Variable_FindInstanceSlot("spinburst_id"), 0);
  ExpectNoErrors();
}

// The spin turret fires its first trail bullet two seconds in and then one every twelfth of a second
// (5 steps at the room's 60), 8 degrees on (1.6 a step), each living as long as the pool's trail
// bullets do (8 seconds). A shot that falls due in a pause fires on the first step of play after it,
// and the chain goes on; the endless spin burst's opening shot, due in the same pause, fires then too.
TEST_F(SpinEmitters, TheSpinTurretFiresEveryTwelfthOfASecondAndAShotDueInAPauseWaits) {
  const std::vector<CInstance*> emitters = Emitters(101, "obj_spin_test");
  ASSERT_EQ(emitters.size(), 2u);
  CInstance* turret = emitters[0];
  CInstance* burst = emitters[1];
  ASSERT_EQ(game_.Real(turret, "room_speed"), 60);
  EXPECT_EQ(game_.Real(turret, "spin_speed"), 1.6);
  std::vector<int32_t> shotSteps;
  std::vector<Spawned> shots;
  int32_t burstShot = -1;
  for (int32_t step = 1; step <= 180; ++step) {
    if (step == 100) game_.SetGlobal("gameState", "pause");  // over the first shots of both
    if (step == 160) game_.SetGlobal("gameState", "active");
    for (const Spawned& b : Step()) {
      if (Near(b, turret) < 36) {
        shotSteps.push_back(step);
        shots.push_back(b);
      } else if (Near(b, burst) < 36 && burstShot < 0) {
        burstShot = step;
      }
    }
  }
  const std::vector<int32_t> expected = {160, 165, 170, 175, 180};
  EXPECT_EQ(shotSteps, expected);
  EXPECT_EQ(burstShot, 160);
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(shots[i].speed, 0.75);
    EXPECT_EQ(shots[i].life, 60 * 8);  // the pool's own life for a trail bullet
    EXPECT_TRUE(shots[i].trail);
    if (i) EXPECT_NEAR(std::remainder(shots[i].dir - shots[i - 1].dir, 360), 8, 1e-3);
  }
  ExpectNoErrors();
}

// ---- The tracker turret ----

class TrackerTurret : public gametest::LevelRoom {
 protected:
  // No level places the tracker turret: the test puts one in a level with the first body.
  CInstance* Turret(double bodyX, double bodyY, double x = kTurretX, double y = kTurretY) {
    Layout layout;
    layout.Body(bodyX, bodyY).Wall(0, 0, 64, 64, 0);
    PlayLevel(layout);
    return game_.Find(game_.Call("instance_create", {x, y, double(game_.Object("obj_tracker_turret_parent"))}));
  }
  int32_t Points(CInstance* turret) { return int32_t(game_.Call("ds_list_size", {game_.Real(turret, "trail_x")})); }
  void AddPoints(CInstance* turret, int32_t n, double x, double y) {
    for (int32_t i = 0; i < n; ++i) {
      game_.Call("ds_list_add", {game_.Real(turret, "trail_x"), x});
      game_.Call("ds_list_add", {game_.Real(turret, "trail_y"), y});
    }
  }
};

// A body in range: three seconds of warm-up (180 steps at the room's 60), then the head flies along
// the barrel dropping a point a step and bursts 600 pixels out into two rings of points.
TEST_F(TrackerTurret, WarmsUpFiresAndBurstsIntoRings) {
  CInstance* turret = Turret(kTurretX + 300, kTurretY);
  ASSERT_NE(turret, nullptr);
  game_.Run(1);
  EXPECT_EQ(game_.Text(turret, "state"), "warmup");
  ASSERT_EQ(game_.Real(turret, "room_speed"), 60);
  EXPECT_EQ(game_.Real(turret, "alarm", 0), 180);
  game_.Run(180);
  EXPECT_EQ(game_.Text(turret, "state"), "firing");
  int32_t flight = 0;
  while (game_.Text(turret, "state") == "firing" && flight < 100) {
    game_.Set(game_.First("obj_player"), "invulnerability", 1);
    game_.Run(1);
    ++flight;
  }
  EXPECT_EQ(flight + 1, 38);  // from 32 pixels out, 15 a step, past 600 (the first in the alarm's frame)
  const int32_t rings = Points(turret) - 38;  // a point at every step of the flight
  EXPECT_GE(rings, 8 + 15);
  EXPECT_LE(rings, 15 + 30);
  ExpectNoErrors();
}

// A point of the head that makes the trail exactly 600 points long takes the oldest one off. A trail
// that a burst has lifted past 600 is not trimmed: every point of the head adds to it. (The warm-up is
// the turret's own alarm; the step that ends it drops the flight's first point.)
TEST_F(TrackerTurret, APointThatBringsTheTrailTo600TakesTheOldestOffAndALongerTrailGrowsOn) {
  struct Case {
    int32_t before;         // points of the trail when the flight starts
    int32_t first, second;  // points after the flight's first and second steps
  };
  for (const Case& k : {Case{599, 599, 599}, Case{640, 641, 642}}) {
    CInstance* turret = Turret(kTurretX + 300, kTurretY);
    ASSERT_NE(turret, nullptr);
    AddPoints(turret, 1, 10, 10);  // the oldest point
    AddPoints(turret, k.before - 1, 40, 40);
    game_.Run(1);  // the body in range: the warm-up starts
    ASSERT_EQ(game_.Text(turret, "state"), "warmup");
    game_.Run(int32_t(game_.Real(turret, "alarm", 0)));
    ASSERT_EQ(game_.Text(turret, "state"), "firing");
    EXPECT_EQ(Points(turret), k.first) << k.before;
    const double oldest = game_.Call("ds_list_find_value", {game_.Real(turret, "trail_x"), 0});
    EXPECT_EQ(oldest, k.before == 599 ? 40 : 10) << k.before;
    game_.Set(game_.First("obj_player"), "invulnerability", 1);
    game_.Run(1);
    EXPECT_EQ(Points(turret), k.second) << k.before;
  }
  ExpectNoErrors();
}

// The second body erases every dot it reaches (34 pixels); a dot the first body touches takes a life.
TEST_F(TrackerTurret, TheSecondBodyErasesDotsAndTheFirstIsKilledByThem) {
  CInstance* turret = Turret(100, 650, 1200, 100);  // out of the turret's range: it stays idle
  ASSERT_NE(turret, nullptr);
  // The second body comes into play as the game brings it, and flies off the first by the right stick.
  game_.Set(game_.First("obj_player"), "player2_powerup", 1);
  game_.Run(1);
  ASSERT_GT(game_.Count("obj_player2"), 0);
  game_.Run(30, gametest::RightStick(1, 0));
  CInstance* second = game_.First("obj_player2");
  const double sx = game_.Real(second, "x"), sy = game_.Real(second, "y");
  ASSERT_GT(sx, 200);
  AddPoints(turret, 3, sx, sy - 30);
  AddPoints(turret, 2, 700, 100);
  game_.Run(1, gametest::RightStick(0, 0));
  EXPECT_EQ(Points(turret), 2);
  EXPECT_EQ(game_.Count("obj_flashCircle") >= 3, true);
  CInstance* first = game_.First("obj_player");
  const double lives = game_.Real(first, "life");
  game_.Set(first, "invulnerability", 0);
  game_.Set(first, "x", 700);
  game_.Set(first, "y", 100);
  game_.Run(1, gametest::RightStick(0, 0));
  EXPECT_EQ(game_.Real(first, "life"), lives - 1);
  EXPECT_EQ(Points(turret), 2);  // the first body erases nothing
  ExpectNoErrors();
}

// ---- The charging turrets, the volley turrets, the shells and the trackers ----

class TurretFamilies : public SpinEmitters {
 protected:
  // Plays a level of the first body at (bodyX, bodyY) and the elements (code less 100, x, y) until
  // every object named is there; answers them in that order.
  struct Placed {
    double code, x, y;
    const char* object;
  };
  std::vector<CInstance*> Level(double bodyX, double bodyY, const std::vector<Placed>& placed) {
    Layout layout;
    layout.Body(bodyX, bodyY).Wall(0, 0, 64, 64, 0);
    for (const Placed& p : placed) layout.Enemy(0, 0, p.x, p.y, p.code);
    EnterLevel(layout);
    auto all = [&] {
      for (const Placed& p : placed)
        if (game_.Count(p.object) < std::count_if(placed.begin(), placed.end(),
                                                  [&](const Placed& q) { return std::string(q.object) == p.object; }))
          return false;
      return true;
    };
    for (int32_t i = 0; i < 120 && !all(); ++i) game_.Run(1);
    std::vector<CInstance*> out;
    if (!all()) return out;
    for (const Placed& p : placed) {  // the nearest of its kind not taken yet: trackers move at once
      CInstance* nearest = nullptr;
      double best = 0;
      for (CInstance* made : game_.Instances(p.object)) {
        const double d = std::hypot(game_.Real(made, "x") - p.x, game_.Real(made, "y") - p.y);
        if (std::find(out.begin(), out.end(), made) == out.end() && (!nearest || d < best)) nearest = made, best = d;
      }
      out.push_back(nearest);
    }
    return out;
  }
  // Keeps the body at (x, y) for the steps and answers the bullets they spawned.
  std::vector<Spawned> Hold(double x, double y, int32_t steps) {
    std::vector<Spawned> all;
    for (int32_t i = 0; i < steps; ++i) {
      if (game_.Count("obj_player")) {
        game_.Set(game_.First("obj_player"), "x", x);
        game_.Set(game_.First("obj_player"), "y", y);
      }
      for (const Spawned& b : Step()) all.push_back(b);
    }
    return all;
  }
  // Paints the layout's one wall with the first body, which completes the level, then plays on.
  void CompleteLevel(int32_t after) {
    game_.SetGlobal("room_type", 0);  // the palette's room type, which the completion screen reads
    ASSERT_TRUE(Steer(96, 96, [&] {
      if (game_.Count("obj_player")) game_.Set(game_.First("obj_player"), "invulnerability", 1);
      return game_.GlobalText("gameState") == "complete";
    }));
    game_.Run(after);
  }
  static std::vector<double> Headings(const std::vector<Spawned>& bullets) {
    std::vector<double> out;
    for (const Spawned& b : bullets) out.push_back(std::fmod(b.dir + 360, 360));
    return out;
  }
};

// The charge spread and the spread ring arm for a body closer than their range (not at it), charge
// for their reload time (3.6 and 0.3 seconds, counted in steps of the room's 60) and fire their fan
// from the barrel's tip: ten accelerating bullets over 90 degrees, or six over 60; a shot due while
// the game is paused fires once play goes on.
TEST_F(TurretFamilies, TheChargingTurretsArmByRangeAndFireTheirFans) {
  struct Case {
    double code;
    const char* object;
    double range, reload, bullets, first, spacing, speed;
  } cases[] = {
      {104, "obj_charge_spread", 400, 216, 10, 45, 9, 0.1},
      {105, "obj_spread_ring", 200, 18, 6, 30, 10, 0.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.object);
    const std::vector<CInstance*> t = Level(200, 600, {{k.code, kTurretX, kTurretY, k.object}});
    ASSERT_EQ(t.size(), 1u);
    Hold(kTurretX + k.range, kTurretY, 2);
    EXPECT_EQ(game_.Real(t[0], "charging"), 0);
    Hold(kTurretX + k.range - 0.1, kTurretY, 1);
    ASSERT_EQ(game_.Real(t[0], "charging"), 1);
    EXPECT_EQ(game_.Real(t[0], "reloadTime"), k.reload);
    EXPECT_TRUE(Hold(kTurretX + 100, kTurretY, int32_t(k.reload) - 2).empty());
    game_.SetGlobal("gameState", "pause");
    EXPECT_TRUE(Hold(kTurretX + 100, kTurretY, 30).empty());
    game_.SetGlobal("gameState", "active");
    const std::vector<Spawned> fan = Hold(kTurretX + 100, kTurretY, 1);
    ASSERT_EQ(fan.size(), size_t(k.bullets));
    for (size_t i = 0; i < fan.size(); ++i) {
      EXPECT_NEAR(std::remainder(fan[i].dir - (k.first - k.spacing * double(i)), 360), 0, 1e-6) << i;
      EXPECT_NEAR(fan[i].speed, k.speed, 0.005);  // a bullet that speeds up has done so once
    }
    EXPECT_EQ(game_.Real(t[0], "charging"), 1);  // the body still in range arms it again at once
    EXPECT_NEAR(game_.Real(t[0], "charge_size"), game_.Real(t[0], "growSize"), 1e-9);
    EXPECT_NEAR(game_.Real(game_.Find(game_.Real(t[0], "range_ring")), "alpha"), 1, 1e-9);
  }
  ExpectNoErrors();
}

// The full-circle burst comes 3.4 seconds (204 steps of the room's 60) after its charge started:
// fifty bullets of speed 0.3 and a life of 15 seconds (900 steps), 7.2 degrees apart, each from the
// far side of the body; one due during a pause bursts after it, and the charge disc starts again
// from nothing rather than growing on.
TEST_F(TurretFamilies, TheFullCircleBurstsFiftyBulletsRoundItsBody) {
  const std::vector<CInstance*> t = Level(200, 600, {{106, kTurretX, kTurretY, "obj_fullcircle_multi"}});
  ASSERT_EQ(t.size(), 1u);
  Hold(kTurretX + 400, kTurretY, 2);
  EXPECT_EQ(game_.Real(t[0], "charging"), 0);
  Hold(kTurretX + 399.9, kTurretY, 1);
  ASSERT_EQ(game_.Real(t[0], "charging"), 1);
  EXPECT_TRUE(Hold(kTurretX + 300, kTurretY, 203).empty());
  const std::vector<Spawned> burst = Hold(kTurretX + 300, kTurretY, 1);
  ASSERT_EQ(burst.size(), 50u);
  for (size_t i = 0; i < burst.size(); ++i) {
    const double a = 7.2 * double(i);
    EXPECT_NEAR(std::remainder(burst[i].dir - a, 360), 0, 1e-6) << i;
    EXPECT_EQ(burst[i].speed, 0.3);
    EXPECT_EQ(burst[i].life, 900);
    // started 32 pixels behind its heading, then moved once along it
    const double back = std::hypot(burst[i].x - kTurretX, burst[i].y - kTurretY);
    EXPECT_NEAR(back, 32, 1.5) << i;
    EXPECT_LT(
        std::cos((burst[i].dir - std::atan2(kTurretY - burst[i].y, burst[i].x - kTurretX) * 180 / M_PI) * M_PI / 180),
        -0.99)
        << i;
  }
  EXPECT_EQ(game_.Count("obj_screenShake"), 1);
  // The next charge, its burst due in a pause.
  Hold(kTurretX + 300, kTurretY, 200);
  game_.SetGlobal("gameState", "pause");
  EXPECT_TRUE(Hold(kTurretX + 300, kTurretY, 30).empty());
  game_.SetGlobal("gameState", "active");
  EXPECT_EQ(Hold(kTurretX + 300, kTurretY, 1).size(), 50u);
  EXPECT_NEAR(game_.Real(t[0], "charge_size"), 0.26, 1e-9);
  ExpectNoErrors();
}

// The volley turrets by their own clocks, in seconds of the room's 60 steps: the four-way cross at
// 1.8 seconds and the diagonal one 1.8 later (its turn runs twice a frame); the even shot's sweep from
// 3.5 seconds, a bullet every tenth of its Steps, which run twice a frame (every 5 frames), 6 degrees
// apart crossing the body with the fifth; the three-second spread's ten bullets at once at 3.5
// seconds, 9 degrees apart from 45 left of the barrel. Once the level is complete they fade out.
TEST_F(TurretFamilies, TheVolleyTurretsFireOnTheirClocksAndFadeWithTheLevel) {
  const double bodyX = 640, bodyY = 660;
  const std::vector<CInstance*> t = Level(bodyX, bodyY,
                                          {{109, 960, 300, "obj_turret_4way_multi"},
                                           {108, 320, 200, "obj_turret_evenshot_mult"},
                                           {102, 640, 150, "obj_3sec_simul_multi"}});
  ASSERT_EQ(t.size(), 3u);
  std::vector<Spawned> by[3];
  std::vector<int32_t> at[3];
  for (int32_t step = 0; step < 270; ++step) {
    for (const Spawned& b : Hold(bodyX, bodyY, 1))
      for (int32_t e = 0; e < 3; ++e)
        if (Near(b, t[e]) < 36) {
          by[e].push_back(b);
          at[e].push_back(step);
        }
  }
  ASSERT_EQ(by[0].size(), 8u);
  EXPECT_EQ(Headings(std::vector<Spawned>(by[0].begin(), by[0].begin() + 4)), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(Headings(std::vector<Spawned>(by[0].begin() + 4, by[0].end())), (std::vector<double>{45, 135, 225, 315}));
  EXPECT_EQ(at[0][4] - at[0][0], 108);
  ASSERT_GE(by[1].size(), 10u);
  ASSERT_LE(by[1].size(), 11u);
  const double aim = std::atan2(-(bodyY - 200), bodyX - 320) * 180 / M_PI;
  EXPECT_NEAR(std::remainder(by[1][4].dir - aim, 360), 0, 1e-3);
  for (size_t i = 1; i < by[1].size(); ++i) {
    EXPECT_NEAR(std::abs(std::remainder(by[1][i].dir - by[1][i - 1].dir, 360)), 6, 1e-6) << i;
    EXPECT_EQ(at[1][i] - at[1][i - 1], 5);
  }
  ASSERT_EQ(by[2].size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(std::remainder(by[2][i].dir - (270 + 45 - 9 * double(i)), 360), 0, 1e-6) << i;
    EXPECT_EQ(at[2][i], at[2][0]);
  }
  CompleteLevel(100);
  for (CInstance* turret : t) EXPECT_LT(game_.Real(turret, "alpha"), 0.02);
  ExpectNoErrors();
}

// The shells two seconds after a body came within 500 pixels: the sea shell fires from 29 of its 30
// spiral points at speed 1, each straight away from it; the big shell, which waits half a second
// before it looks, fires its 120 ticks at speeds rising from 1 to 3.48.
TEST_F(TurretFamilies, TheShellsFireFromTheirPoints) {
  const std::vector<CInstance*> t = Level(640, 360, {{111, 320, 300, "obj_seashell"}, {110, 960, 300, "obj_bigshell"}});
  ASSERT_EQ(t.size(), 2u);
  std::vector<std::vector<Spawned>> shots;
  for (int32_t step = 0; step < 330 && shots.size() < 2; ++step) {
    const std::vector<Spawned> b = Hold(640, 360, 1);
    if (!b.empty()) shots.push_back(b);
  }
  ASSERT_EQ(shots.size(), 2u);
  ASSERT_EQ(shots[0].size(), 29u);
  for (const Spawned& b : shots[0]) {
    EXPECT_EQ(b.speed, 1);
    const double away = std::atan2(-(b.y - 300), b.x - 320) * 180 / M_PI;
    EXPECT_NEAR(std::remainder(b.dir - away, 360), 0, 0.2);
  }
  ASSERT_EQ(shots[1].size(), 120u);
  for (size_t k = 0; k < 120; ++k) EXPECT_NEAR(shots[1][k].speed, 1 + 2.5 * double(k) / 120, 1e-9) << k;
  EXPECT_NEAR(std::hypot(shots[1][0].x - 960, shots[1][0].y - 300), 500, 5);  // moved once
  ExpectNoErrors();
}

// The trackers of any body: the first one in a room is fast (6 pixels and 1.2 degrees a step), one
// more gets 3 and 1.5; each lays 24 mines for every body a second. The first body's tracker moves at
// 2.5 in a soft game and lays its mines against the first body; all end when the level is complete.
TEST_F(TurretFamilies, TheTrackersHuntAndLayMines) {
  game_.SetGlobal("hard_mode", 0);
  const std::vector<CInstance*> t =
      Level(640, 660,
            {{12, 200, 200, "obj_tracker_enemy"}, {12, 1000, 200, "obj_tracker_enemy"}, {10, 640, 100, "obj_tracker"}});
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(game_.Real(t[0], "track_speed"), 6);
  EXPECT_EQ(game_.Real(t[0], "turn_speed"), 1.2);
  EXPECT_EQ(game_.Real(t[1], "track_speed"), 3);
  EXPECT_EQ(game_.Real(t[1], "turn_speed"), 1.5);
  Hold(640, 660, 1);
  EXPECT_EQ(game_.Real(t[0], "speed"), 6);
  EXPECT_EQ(game_.Real(t[2], "speed"), 2.5);
  int32_t mines[6] = {0, 0, 0, 0, 0, 0};
  CInstance* pool = game_.First("obj_projectile_controller");
  const int32_t size = int32_t(game_.Real(pool, "projs_max"));
  for (int32_t step = 0; step < 120; ++step) {
    int32_t s = int32_t(game_.Real(pool, "num"));
    Hold(640, 660, 1);
    for (; s != int32_t(game_.Real(pool, "num"));) {
      s = s < size - 1 ? s + 1 : 0;
      EXPECT_EQ(game_.Real(pool, "projs_speed", s), 0);
      ++mines[int32_t(game_.Real(pool, "projs_type", s))];
    }
  }
  EXPECT_EQ(mines[5], 48);  // the two hunters of any body
  EXPECT_EQ(mines[3], 24);  // the first body's tracker
  CompleteLevel(1);
  EXPECT_EQ(game_.Count("obj_tracker_enemy"), 0);
  EXPECT_EQ(game_.Count("obj_tracker"), 0);
  ExpectNoErrors();
}

// A tracker circle lays its ring three steps after it is placed, whatever the game state: 120 still
// mines 256 pixels round the room's centre, about 13.4 pixels apart, against the first body.
TEST_F(TurretFamilies, ATrackerCircleLaysARingOfMinesRoundTheRoom) {
  Level(200, 600, {});
  game_.Run(120);  // into play, then a pause
  game_.SetGlobal("gameState", "pause");
  CInstance* pool = game_.First("obj_projectile_controller");
  const int32_t first = int32_t(game_.Real(pool, "num"));
  game_.Call("instance_create", {0, 0, double(game_.Object("obj_tracker1_circle"))});
  game_.Run(2);
  EXPECT_EQ(int32_t(game_.Real(pool, "num")), first);
  game_.Run(1);
  const int32_t size = int32_t(game_.Real(pool, "projs_max"));
  std::vector<std::pair<double, double>> ring;
  for (int32_t s = first; s != int32_t(game_.Real(pool, "num"));) {
    s = s < size - 1 ? s + 1 : 0;
    EXPECT_EQ(game_.Real(pool, "projs_type", s), 3);
    ring.push_back({game_.Real(pool, "projs_x", s), game_.Real(pool, "projs_y", s)});
  }
  ASSERT_EQ(ring.size(), 120u);
  EXPECT_NEAR(ring[0].first, 1280 / 2 + 256, 1e-6);  // the test room is 1280 by 720
  EXPECT_NEAR(ring[0].second, 720 / 2, 1e-6);
  for (size_t i = 1; i < ring.size(); ++i)
    EXPECT_NEAR(std::hypot(ring[i].first - ring[i - 1].first, ring[i].second - ring[i - 1].second), 13.4, 0.01);
  ExpectNoErrors();
}

// In its own room the hard body's tracker moves at 3.5 pixels a step instead of 4, towards the hard
// body, and lays its mines against that body.
TEST_F(TurretFamilies, TheHardBodysTrackerIsSlowerInItsRoom) {
  game_.SetGlobal("room_type", 0);
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_niceslowline_ngp"));
  for (int32_t i = 0; i < 600 && game_.Count("obj_tracker_2") == 0; ++i) game_.Run(1);
  ASSERT_EQ(game_.Count("obj_tracker_2"), 1);
  CInstance* tracker = game_.First("obj_tracker_2");
  EXPECT_EQ(game_.Real(tracker, "track_speed"), 3.5);
  for (int32_t i = 0; i < 240 && game_.GlobalText("gameState") != "active"; ++i) game_.Run(1);
  ASSERT_EQ(game_.Count("obj_quorrin_2"), 1);
  CInstance* body = game_.First("obj_quorrin_2");
  const double before =
      std::hypot(game_.Real(tracker, "x") - game_.Real(body, "x"), game_.Real(tracker, "y") - game_.Real(body, "y"));
  int32_t mines = 0;
  CInstance* pool = game_.First("obj_projectile_controller");
  const int32_t size = int32_t(game_.Real(pool, "projs_max"));
  for (int32_t step = 0; step < 60; ++step) {
    for (CInstance* b : game_.Instances("obj_player")) game_.Set(b, "invulnerability", 1);
    int32_t s = int32_t(game_.Real(pool, "num"));
    game_.Run(1);
    for (; s != int32_t(game_.Real(pool, "num"));) {
      s = s < size - 1 ? s + 1 : 0;
      mines += game_.Real(pool, "projs_type", s) == 4;
    }
  }
  EXPECT_EQ(game_.Real(tracker, "speed"), 3.5);
  EXPECT_EQ(mines, 12);
  const double after =
      std::hypot(game_.Real(tracker, "x") - game_.Real(body, "x"), game_.Real(tracker, "y") - game_.Real(body, "y"));
  EXPECT_LT(after, before);
  ExpectNoErrors();
}

// In the easy-decisions level the charge spread's fan is six bullets over 30 degrees.
TEST_F(TurretFamilies, TheChargeSpreadsFanIsNarrowInTheEasyDecisionsLevel) {
  game_.SetGlobal("room_type", 0);
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_easydecisions"));
  for (int32_t i = 0; i < 600 && game_.Count("obj_charge_spread") == 0; ++i) game_.Run(1);
  ASSERT_EQ(game_.Count("obj_charge_spread"), 1);
  CInstance* turret = game_.First("obj_charge_spread");
  for (int32_t i = 0; i < 240 && game_.GlobalText("gameState") != "active"; ++i) game_.Run(1);
  const double x = game_.Real(turret, "x"), y = game_.Real(turret, "y");
  std::vector<Spawned> fan;
  for (int32_t step = 0; step < 500 && fan.empty(); ++step) fan = Hold(x - 300, y, 1);
  ASSERT_EQ(fan.size(), 6u);
  for (size_t i = 0; i < fan.size(); ++i)
    EXPECT_NEAR(std::remainder(fan[i].dir - (180 + 15 - 5 * double(i)), 360), 0, 1e-6) << i;
  ExpectNoErrors();
}

}  // namespace
