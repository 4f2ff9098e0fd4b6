// The second body hit and stunned: pooled bullets and mines near it, bullet instances and the lethal
// object touching it, the stun with its sound and screen shake, the flight back and the recovery a
// second after the hit, the end of the game in a co-op game or on the hard setting, and turrets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "SecondBodyRoom.h"
#include "content/Game_Code.h"

namespace {

class SecondHit : public gametest::SecondBodyRoom {
 protected:
  CInstance* MakePool(const std::vector<std::array<double, 3>>& slots) {
    return PlayerRoom::MakePool(slots, "projs_collision2_list");
  }
};

TEST_F(SecondHit, PooledBulletsAndMinesHitOrAreCleared) {
  struct Case {
    const char* name;
    double kind, gap;  // gap: from the second body's bounding box, to the right
    bool docked, hit, cleared;
  };
  // The bullets' size is 6: the second body is hit within 4 more.
  const Case cases[] = {
      {"bullet at 9 pixels", 0, 9, false, true, false},
      {"bullet at 10 pixels", 0, 10, false, false, false},
      {"mine for the second body at 9", 4, 9, false, true, false},
      {"mine for the first body at 33", 3, 33, false, false, true},
      {"mine for the first body at 34", 3, 34, false, false, false},
      {"bullet touching a docked body", 0, 0, true, false, false},
  };
  for (const Case& c : cases) {
    Restart();
    if (c.docked)
      MakePair();
    else
      MakeFreePair();
    const double right = c.docked ? 647 : 767;
    CInstance* pool = MakePool({{c.kind, right + c.gap, 360}});
    const double before = X();
    game_.Run(1, RightStick(0, 0));
    // The room runs at 60 steps a second and the body repeats its Step in the Begin Step: the hit
    // comes in that first run, before the frame's alarms, which count its second (room_speed steps)
    // and the shake's 20 steps down once in the same frame.
    EXPECT_EQ(game_.Real(second_, "stun"), c.hit) << c.name;
    EXPECT_EQ(game_.Real(second_, "alarm", 0), c.hit ? 60 - 1 : -1) << c.name;
    EXPECT_EQ(game_.Count("obj_screenShake"), c.hit ? 1 : 0) << c.name;
    if (c.hit) EXPECT_EQ(game_.Real(game_.First("obj_screenShake"), "alarm", 0), 20 - 1) << c.name;
    EXPECT_EQ(game_.Real(pool, "projs_active", 0), c.cleared ? 0 : 1) << c.name;
    EXPECT_EQ(game_.Count("obj_flashCircle"), c.cleared ? 1 : 0) << c.name;
    // The pool's own step, between the body's two runs, has listed the live bullets within 32 pixels of
    // the second body again, where it was before the stunned body's flight back.
    const bool listed = !c.cleared && std::abs(right + c.gap - before) < 32;
    EXPECT_EQ(game_.Call("ds_list_size", {game_.Real(pool, "projs_collision2_list")}), listed ? 1 : 0) << c.name;
    EXPECT_EQ(game_.Real(first_, "stun"), 0) << c.name;
    EXPECT_EQ(game_.GlobalText("gameState"), "active") << c.name;
  }
  ExpectNoErrors();
}

TEST_F(SecondHit, TwoMinesClearedInOnePassLeaveEveryOtherCandidateExaminedOnce) {
  MakeFreePair();
  CInstance* pool = MakePool({{3, 777, 360}, {3, 787, 360}, {0, 768, 360}});
  game_.Run(1, RightStick(0, 0));
  EXPECT_EQ(game_.Real(pool, "projs_active", 0), 0);
  EXPECT_EQ(game_.Real(pool, "projs_active", 1), 0);
  EXPECT_EQ(game_.Count("obj_flashCircle"), 2);
  EXPECT_EQ(game_.Real(second_, "stun"), 1);  // the bullet behind the two mines hit
  const double list = game_.Real(pool, "projs_collision2_list");
  EXPECT_EQ(game_.Call("ds_list_size", {list}), 1);
  EXPECT_EQ(game_.Call("ds_list_find_value", {list, 0}), 2);
  ExpectNoErrors();
}

TEST_F(SecondHit, TouchingABulletOrTheLethalObjectHits) {
  for (const char* hazard : {"obj_projectileParent", "obj_projectileSeeking", "obj_by_index_231"}) {
    for (bool docked : {false, true}) {
      Restart();
      if (docked)
        MakePair();
      else
        MakeFreePair();
      CInstance* thing = Make(hazard, docked ? 640 : 760, 370);
      game_.Set(thing, "sprite_index", game_.Real(first_, "sprite_index"));
      game_.Run(1, RightStick(0, 0));
      EXPECT_EQ(game_.Real(second_, "stun"), docked ? 0 : 1) << hazard << " " << docked;
    }
  }
  ExpectNoErrors();
}

TEST_F(SecondHit, AStunnedBodyFliesBackAndRecoversASecondAfterTheHit) {
  MakeFreePair();
  game_.Run(15, RightStick(0, 0));  // 30 steps: the collider ring places three colliders
  ASSERT_EQ(game_.Real(game_.Find(game_.Real(second_, "body_collider", 1)), "x"), 760);
  MakePool({{0, 768, 360}});  // the bullet, listed near the second body
  game_.Run(1, RightStick(0, 0));
  ASSERT_EQ(game_.Real(second_, "stun"), 1);
  // Stunned, it ignores the stick, flies back by the engine's motion at 16 pixels a frame (from the
  // hit's frame on) and parks its colliders.
  game_.Run(3, RightStick(1, 0));
  EXPECT_EQ(X(), 760 - 4 * 16);
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(game_.Real(game_.Find(game_.Real(second_, "body_collider", i)), "x"), -2000) << i;
  // Docked before the second is up, it rides on the first body still stunned: the hit's alarm of
  // room_speed steps goes off 60 frames after the hit's frame began.
  game_.Run(54, RightStick(1, 0));
  EXPECT_EQ(X(), 640);
  EXPECT_EQ(State(), "touchingPlayer");
  EXPECT_EQ(game_.Real(second_, "stun"), 1);
  game_.Run(1, RightStick(0, 0));
  EXPECT_EQ(game_.Real(second_, "stun"), 1);
  // A second after the hit: recovered at the next docking, with the chime.
  game_.Run(1, RightStick(0, 0));
  EXPECT_EQ(game_.Real(second_, "stun"), 0);
  EXPECT_EQ(game_.Real(second_, "stun_cooled_down"), 0);
  game_.Run(1, RightStick(1, 0));
  EXPECT_EQ(X(), 640 + 2 * 4);  // steered in both runs of its Step
  ExpectNoErrors();
}

TEST_F(SecondHit, AHitEndsTheGameInACoopGameOrOnTheHardSetting) {
  struct Case {
    const char* name;
    double coop;
    const char* difficulty;
    double powerup, stunBefore;
    double stunAfter;
    const char* gameState;
  };
  const Case cases[] = {
      {"normal: stunned", 0, "normal", 1, 0, 1, "active"},
      {"not in play: nothing", 0, "normal", 0, 0, 0, "active"},
      {"hard", 0, "hard", 1, 0, 1, "dead"},
      {"co-op", 1, "normal", 1, 0, 1, "dead"},
      {"co-op, already stunned", 1, "normal", 1, 1, 1, "dead"},
      {"co-op, not in play", 1, "normal", 0, 0, 0, "dead"},
  };
  for (const Case& c : cases) {
    Restart();
    game_.SetGlobal("coop_mode", c.coop);
    game_.SetGlobal("difficulty_mode", c.difficulty);
    MakePair();
    game_.Set(first_, "player2_powerup", c.powerup);
    game_.Set(second_, "stun", c.stunBefore);
    // As a hazard does, on a docked body.
    RunScript(code::pvl_Script_player2_collision_projectiles, second_);
    EXPECT_EQ(game_.Real(second_, "stun"), c.stunAfter) << c.name;
    EXPECT_EQ(game_.GlobalText("gameState"), c.gameState) << c.name;
    EXPECT_EQ(game_.Real(first_, "life"), 1) << c.name;  // the first body keeps its life
    EXPECT_EQ(game_.Call("ds_list_size", {game_.GlobalReal("coop_lives")}), 1) << c.name;
  }
  ExpectNoErrors();
}

TEST_F(SecondHit, NearTheFirstBodyTheStunNeverEndsBeforeOneSecond) {
  MakePair();
  RunScript(code::pvl_Script_player2_collision_projectiles, second_);
  // The hit's alarm: room_speed steps, 60 frames of the room at 60 steps a second.
  game_.Run(59, RightStick(1, 0));
  EXPECT_EQ(game_.Real(second_, "stun"), 1);
  EXPECT_EQ(X(), 640);
  game_.Run(1, RightStick(0, 0));
  EXPECT_EQ(game_.Real(second_, "stun"), 0);
}

TEST_F(SecondHit, TurretsPushItBackByItsMoveSpeed) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> turrets;
    double ex, ey;
  };
  const Case cases[] = {
      // Pushed in both runs of the body's Step in the frame.
      {"turret on the right", {{774, 360}}, 760 - 2 * 4, 360},
      {"turret on the left", {{746, 360}}, 760 + 2 * 4, 360},
      {"turret below", {{760, 374}}, 760, 360 - 2 * 4},
      {"turrets on both sides: pushed by both in turn", {{774, 360}, {746, 360}}, 760, 360},
      {"turret out of reach", {{780, 360}}, 760, 360},
  };
  for (const Case& c : cases) {
    Restart();
    MakeFreePair();
    for (const std::array<double, 2>& at : c.turrets) {
      CInstance* turret = Make("obj_turret_parent", at[0], at[1]);
      game_.Set(turret, "sprite_index", game_.Real(first_, "sprite_index"));
    }
    game_.Run(1, RightStick(0, 0));
    EXPECT_EQ(X(), c.ex) << c.name;
    EXPECT_EQ(Y(), c.ey) << c.name;
  }
}

}  // namespace
