// The blobs that draw the bodies: the life of a body blob (growth, shrink, removal, its counter
// wrap), its throw after a death and its trembling while the owner is stunned; the collision body
// that shows hidden multi walls; the points of the second body's drawn trail after a steered run,
// compared with their life computed step by step, and the jitter of those points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SecondBodyRoom.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {

class Blob : public gametest::SecondBodyRoom {
 protected:
  // The room started again under the first room type, whose palette the global controller blends
  // in at the room's start (an earlier room may have left another type in force); the colours have
  // settled when this returns.
  void StartWithTheFirstPalette() {
    game_.SetGlobal("g_room_type", 0);
    Restart();
    RunUntilPaletteSettled();
  }
};

TEST_F(Blob, GrowsForNineStepsThenShrinksAwayAndGoes) {
  CInstance* blob = Make("obj_body_empty", 100, 100);
  struct Row {
    int32_t steps;
    double charge, shrink;
  };
  // Grows by 1 a step, shrinks by 1.2 a step from step 10, is drawn with -0.2 after step 20.
  const Row rows[] = {{1, 5, 0}, {8, 12, 0}, {9, 13, 1}, {10, 11.8, 1}, {20, -0.2, 1}};
  int32_t done = 0;
  for (const Row& r : rows) {
    game_.Run(r.steps - done);
    done = r.steps;
    EXPECT_NEAR(game_.Real(blob, "charge"), r.charge, 1e-9) << r.steps;
    EXPECT_EQ(game_.Real(blob, "count"), r.steps);
    EXPECT_EQ(game_.Real(blob, "shrink"), r.shrink) << r.steps;
    EXPECT_EQ(game_.Real(blob, "alarm0"), 9);
  }
  EXPECT_EQ(game_.Count("obj_body_empty"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_body_empty"), 0);
  ExpectNoErrors();
}

// The bodies are drawn in the palette's colours, which the global controller sets.
TEST_F(Blob, DrawsAFilledDiscOfItsRadiusInTheFirstPlayersColour) {
  StartWithTheFirstPalette();
  game_.SetBuiltIn("background_colour", 0);
  Make("obj_body_empty", 300, 300);
  game_.Run(3);  // radius 7
  const uint32_t colour = ScreenColour(game_.GlobalReal("player1Color"));
  constexpr uint32_t kBlack = 0x000000FFu;
  ASSERT_NE(colour, kBlack);
  EXPECT_EQ(game_.Pixel(300, 300), colour);
  EXPECT_EQ(game_.Pixel(305, 300), colour);
  EXPECT_EQ(game_.Pixel(300, 309), kBlack);
  EXPECT_EQ(game_.Pixel(310, 300), kBlack);
}

TEST_F(Blob, TheSecondBodysTrailShowsInItsColour) {
  StartWithTheFirstPalette();
  game_.SetBuiltIn("background_colour", 0);
  MakePair();
  game_.Run(10, RightStick(1, 0));
  const uint32_t colour = ScreenColour(game_.GlobalReal("player2Color"));
  ASSERT_NE(colour, ScreenColour(game_.GlobalReal("player1Color")));
  EXPECT_EQ(game_.Pixel(676, 360), colour);
  EXPECT_EQ(game_.Pixel(676, 340), 0x000000FFu);
}

TEST_F(Blob, ItsCounterWrapsAfter1000) {
  CInstance* blob = Make("obj_body_empty", 100, 100);
  game_.Set(blob, "chargeAmount", 0);
  game_.Set(blob, "alarm2", -1);
  game_.Set(blob, "count", 1001);
  game_.Run(1);
  EXPECT_EQ(game_.Real(blob, "count"), 101);
  // alarm3 restarts the blob's life where it is.
  game_.Set(blob, "alarm3", 102);
  game_.Set(blob, "charge", 30);
  game_.Run(1);
  EXPECT_EQ(game_.Real(blob, "count"), 0);
  EXPECT_EQ(game_.Real(blob, "charge"), 4);
  EXPECT_EQ(game_.Real(blob, "chargeAmount"), 1);
}

TEST_F(Blob, IsThrownOnceAfterADeathAndTremblesWhileItsOwnerIsStunned) {
  struct Case {
    const char* name;
    const char* gameState;
    double stun, life;
    double reach, playerDead;
    bool newSpeedsEveryStep;
  };
  const Case cases[] = {
      {"owner stunned with lives left", "active", 1, 2, 2, 0, true},
      {"owner stunned without lives", "active", 1, 0, 10, 1, false},
      {"death", "dead", 0, 1, 10, 1, false},
  };
  for (const Case& c : cases) {
    Restart();
    game_.Call("random_set_seed", {11});
    game_.SetGlobal("gameState", c.gameState);
    CInstance* owner = Make("obj_body2");
    game_.Set(owner, "stun", c.stun);
    game_.Set(owner, "life", c.life);
    double widest = 0;
    int32_t changed = 0;
    for (int32_t n = 0; n < 20; ++n) {
      CInstance* blob = Make("obj_body_empty", 300, 300);
      game_.Set(blob, "ID", game_.Real(owner, "id"));
      game_.Run(1);
      const double h = game_.Real(blob, "hspeed"), v = game_.Real(blob, "vspeed");
      game_.Run(1);
      if (game_.Real(blob, "randomDir") == 0)
        changed += h != game_.Real(blob, "hspeed") || v != game_.Real(blob, "vspeed");
      widest = std::fmax(widest, std::fmax(std::fabs(h), std::fabs(v)));
      EXPECT_EQ(game_.Real(blob, "player_dead"), c.playerDead) << c.name;
    }
    EXPECT_LE(widest, c.reach) << c.name;
    EXPECT_GT(widest, c.reach * 0.6) << c.name;
    EXPECT_EQ(changed > 0, c.newSpeedsEveryStep) << c.name;
  }
  ExpectNoErrors();
}

TEST_F(Blob, TheCollisionBodyShowsAHiddenMultiWallOfAnActiveLayer) {
  struct Case {
    const char* name;
    bool layer;
    const char* layerState;
    double active;
    bool subgroup;
    const char* subgroupState;
    double visible;
  };
  const Case cases[] = {
      {"active layer, no subgroup", true, "active", 1, false, "", 1},
      {"active layer, subgroup complete", true, "active", 1, true, "complete", 1},
      {"active layer, subgroup unfinished", true, "active", 1, true, "active", 0},
      {"no layer", false, "", 1, false, "", 0},
      {"layer not active", true, "complete", 1, false, "", 0},
      {"wall active below 1", true, "active", 0.9, false, "", 0},
  };
  for (const Case& c : cases) {
    Restart();
    CInstance* body = Make("obj_body", 500, 500);
    CInstance* wall = Make("obj_wallParent_multi", 505, 500);
    game_.Set(wall, "sprite_index", game_.Real(body, "mask_index"));
    game_.Set(wall, "visible", 0);
    game_.Set(wall, "active", c.active);
    game_.Set(wall, "alarm", -1, 0);  // not registered on its layer yet: keeps the case's `active`
    game_.Set(wall, "layerID", 0);
    game_.Set(wall, "subgroupID", 0);
    // The layer and subgroup controllers: any instances with a state.
    auto controller = [&](const char* state) {
      CInstance* i = Make("obj_body2");
      pvl::Ctx ctx("test", i, i);
      ctx[slot::self::state] = state;
      return game_.Real(i, "id");
    };
    if (c.layer) game_.Set(wall, "layerID", controller(c.layerState));
    if (c.subgroup) game_.Set(wall, "subgroupID", controller(c.subgroupState));
    game_.Run(1);
    EXPECT_EQ(game_.Real(wall, "visible"), c.visible) << c.name;
  }
  ExpectNoErrors();
}

// The second body's drawn trail computed step by step from its rates: a point starts at radius 4,
// grows by 0.5 a step, starts shrinking by 1.1 more a step once its alarm 15 steps after its first
// step is reached, and goes out below 0.1, taking the oldest entry of the draw list with it. The
// drawn body steps twice a frame, and so does the second body at the room's speed of 60 (it repeats
// its step): each step of the drawn body lays a point where the second body is, and the second
// body's step after it gives that newest point the radius of the body's state.
struct TrailModel {
  struct Point {
    double charge = 4, count = 0, alarm0 = -1;
    bool active = false, shrink = false, trigger = false;
    int32_t frame = -1, sub = 0;  // laid in that frame's first or second step
  };
  std::vector<Point> points = std::vector<Point>(60);
  std::vector<int32_t> drawList;
  int32_t num = 0;

  void Step(int32_t frame, int32_t sub) {
    num = num < 59 ? num + 1 : 0;
    points[num] = Point{};
    points[num].active = true;
    points[num].frame = frame;
    points[num].sub = sub;
    drawList.push_back(num);
    for (Point& p : points) {
      if (!p.active) continue;
      p.count += 1;
      if (p.shrink) p.charge += -1.1;
      p.charge += 0.5;
      if (!p.trigger) {
        p.alarm0 = 15 + p.count;
        p.trigger = true;
      }
      if (p.charge < 0.1 - 1e-10) {
        p.active = false;
        drawList.erase(drawList.begin());
      }
    }
    for (Point& p : points)
      if (p.active && !(p.alarm0 > p.count + 1e-10)) p.shrink = true;
  }
  void Frame(int32_t frame, double headRadius) {
    for (int32_t sub : {0, 1}) {
      Step(frame, sub);
      points[num].charge = headRadius;
    }
  }
};

TEST_F(Blob, TheSecondBodysTrailPointsFollowTheirComputedLife) {
  // Free: steered right. Docked: riding on the first body, which D moves right as fast; its thin
  // head points go out before the older points of their frames, so the list drops living points.
  for (bool free : {true, false}) {
    Restart();
    game_.Call("random_set_seed", {3});
    MakePair();
    CInstance* body = game_.Find(game_.Real(second_, "body"));
    const int32_t frames = 30;
    game_.Run(frames, free ? RightStick(1, 0) : Keys({68}));
    // Two steps of 4 pixels a frame: the second body repeats its step at the room's speed of 60.
    ASSERT_EQ(X(), 640 + 8 * frames);
    TrailModel model;
    for (int32_t f = 0; f < frames; ++f) model.Frame(f, free ? 4 : 1);

    const double list = game_.Real(body, "draw_list");
    std::vector<int32_t> listed;
    for (int32_t i = 0; i < game_.Call("ds_list_size", {list}); ++i)
      listed.push_back(int32_t(game_.Call("ds_list_find_value", {list, double(i)})));
    EXPECT_EQ(listed, model.drawList) << free;
    for (int32_t k = 0; k < 60; ++k) {
      const TrailModel::Point& p = model.points[size_t(k)];
      EXPECT_EQ(game_.Real(body, "active", k), p.active ? 1 : 0) << free << " point " << k;
      EXPECT_EQ(game_.Real(body, "count", k), p.count) << free << " point " << k;
      EXPECT_NEAR(game_.Real(body, "charge", k), p.charge, 1e-9) << free << " point " << k;
      // Laid where the second body was at that step, 4 pixels on from the frame's start after its
      // first step; drifting points wander.
      const double drift = game_.Real(body, "randomDir", k) > 0.5 ? 0.5 * p.count : 0;
      const double laidX = p.active ? 640 + 8 * p.frame + 4 * p.sub : -200, laidY = p.active ? 360 : -200;
      EXPECT_NEAR(game_.Real(body, "body_x", k), laidX, drift + 1e-9) << free << " point " << k;
      EXPECT_NEAR(game_.Real(body, "body_y", k), laidY, drift + 1e-9) << free << " point " << k;
    }
  }
  ExpectNoErrors();
}

TEST_F(Blob, TheSecondBodysPointsJitterWhenAPathEnemyMeetsTheTrail) {
  game_.Call("random_set_seed", {5});
  MakePair();
  game_.Run(10, RightStick(1, 0));
  CInstance* first = game_.Find(game_.Real(first_, "body"));
  CInstance* second = game_.Find(game_.Real(second_, "body"));
  // Once no point drifts of itself, so that only the scripts move them.
  for (CInstance* b : {first, second})
    for (int32_t k = 0; k < 60; ++k) game_.Set(b, "randomDir", 0, k);
  auto positions = [&](CInstance* b) {
    std::map<int32_t, std::pair<double, double>> at;
    for (int32_t k = 0; k < 60; ++k) at[k] = {game_.Real(b, "body_x", k), game_.Real(b, "body_y", k)};
    return at;
  };
  const auto firstBefore = positions(first), secondBefore = positions(second);
  RunScript(code::pvl_Script_body2_vibrate, first_);
  int32_t moved = 0;
  for (int32_t k = 0; k < 60; ++k) {
    const double dx = game_.Real(second, "body_x", k) - secondBefore.at(k).first;
    const double dy = game_.Real(second, "body_y", k) - secondBefore.at(k).second;
    if (game_.Real(second, "active", k) > 0.5) {
      EXPECT_LE(std::fabs(dx), 0.5) << k;
      EXPECT_LE(std::fabs(dy), 0.5) << k;
      moved += dx != 0 || dy != 0;
    } else {
      EXPECT_EQ(dx, 0) << k;
      EXPECT_EQ(dy, 0) << k;
    }
  }
  EXPECT_GT(moved, 10);
  EXPECT_EQ(positions(first), firstBefore);
  // The chance form moves about one point in eleven and marks it drifting.
  const auto beforeChance = positions(second);
  for (int32_t round = 0; round < 5; ++round) RunScript(code::pvl_Script_body_emptiness_vibrate, first_);
  int32_t drifting = 0;
  for (int32_t k = 0; k < 60; ++k) {
    const bool marked = game_.Real(second, "randomDir", k) > 0.5;
    drifting += marked;
    if (!marked) EXPECT_EQ(positions(second).at(k), beforeChance.at(k)) << k;
  }
  EXPECT_GT(drifting, 0);
  EXPECT_LT(drifting, 15);
  EXPECT_EQ(positions(first), firstBefore);
  ExpectNoErrors();
}

}  // namespace
