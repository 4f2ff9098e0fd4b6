// The ten tutorials as a new player meets them: from the title, the new game's first entry starts
// the first tutorial, and each one is played to its end by the keys alone (W/A/S/D steer the first
// body, the arrow keys the second, Enter leaves a completed level), the player heading for what the
// screen shows: a pick-up lying in the room, then the enemies, then the unpainted walls, around
// whatever stands in the way (a seeking bullet too). Where a tutorial teaches the second body, it is
// there to use: it comes with the pick-up and crushes the enemies it touches (the level is complete
// only once they are gone); the detach tutorial sends it off with the arrow keys and it comes back by
// itself. The tutorial of the second body leaves a new player the time to read its prompt before its
// enemy aims.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "PlayerFlow.h"

namespace {

using gametest::Input;
using gametest::KeysHeld;

constexpr int32_t kW = 87, kA = 65, kS = 83, kD = 68;
constexpr const char* kTutorials[] = {
    "room_paint_walls_tut", "room_ghost_push_tut", "room_turret_tut", "room_pop_tut",     "room_kill_enemies",
    "room_tut_halfway",     "room_detach_ghost",   "room_pop_things", "room_turtles_tut", "room_altogether"};

class PlayThroughTutorials : public gametest::PlayerFlow {
 protected:
  double List(CInstance* layer, const char* name, int32_t n) {
    return game_.Call("ds_list_find_value", {game_.Real(layer, name), double(n)});
  }
  CInstance* Level() { return game_.Count("obj_level_controller") ? game_.First("obj_level_controller") : nullptr; }
  CInstance* CurrentLayer() {
    CInstance* level = Level();
    return level ? game_.Find(game_.Real(level, "current_wall", int32_t(game_.Real(level, "wall_controller"))))
                 : nullptr;
  }
  CInstance* Body() { return game_.Count("obj_player") ? game_.First("obj_player") : nullptr; }
  bool SecondBodyInPlay() { return Body() && game_.Real(Body(), "player2_powerup") == 1; }
  double SecondBodyApart() {
    CInstance* body = Body();
    CInstance* second = game_.Find(game_.Real(body, "player2"));
    return std::hypot(game_.Real(second, "x") - game_.Real(body, "x"), game_.Real(second, "y") - game_.Real(body, "y"));
  }
  std::string SecondBodyState() { return game_.Text(game_.Find(game_.Real(Body(), "player2")), "state"); }

  // A shape on the screen as the player sees it: a square (half its side) or a disc (its radius)
  // about its middle.
  struct Shape {
    double x, y, r;
    bool square;
  };
  // A place to reach: the body within `within` pixels of the shape.
  struct Goal {
    Shape shape;
    double within;
  };
  // The distance from a point to the shape's outline (to the middle of a disc).
  static double Distance(const Shape& s, double x, double y) {
    if (!s.square) return std::hypot(x - s.x, y - s.y);
    return std::hypot(std::max(0.0, std::fabs(x - s.x) - s.r), std::max(0.0, std::fabs(y - s.y) - s.r));
  }
  static bool Blocks(const Shape& s, double x, double y) { return Distance(s, x, y) < (s.square ? 12 : s.r + 12); }
  // What stands in the way and what the body heads for: a pick-up lying in the room first, then the
  // enemies (an orange is crushed by touching it with the second body on; a turtle's shell is scored
  // piece by piece, then it is crushed the same way), then the unpainted walls of the current layer
  // (the body paints a wall from 64 pixels, a circle from 96 or 128, a triangle from 96 of its foot).
  void Scene(std::vector<Shape>& obstacles, std::vector<Goal>& goals) {
    for (CInstance* pickup : game_.Instances("obj_ghostbody_powerup"))
      if (game_.Real(pickup, "grabbed") < 0.5)
        goals.push_back({{game_.Real(pickup, "x"), game_.Real(pickup, "y"), 0, false}, 12});
    for (CInstance* turtle : game_.Instances("obj_turtle_multi")) {
      const double x = game_.Real(turtle, "x"), y = game_.Real(turtle, "y");
      if (game_.Real(turtle, "panic") > 0.5) {
        if (goals.empty()) goals.push_back({{x + 64, y + 64, 0, false}, 16});
        continue;
      }
      obstacles.push_back({x + 64, y + 64, 64, true});
      if (!goals.empty() || game_.Real(turtle, "grow") > 0) continue;
      for (int32_t i = 0; i < 4; ++i)
        if (game_.Real(turtle, "shellScored", i) < 0.5)
          goals.push_back({{x + 32 + 64 * (i % 2), y + 32 + 64 * (i / 2), 32, true}, 24});
    }
    // A seeking bullet is kept away from, as the bullets' tutorial taught.
    for (CInstance* seeker : game_.Instances("obj_projectileSeeking"))
      obstacles.push_back({game_.Real(seeker, "x"), game_.Real(seeker, "y"), 40, false});
    if (goals.empty())
      for (CInstance* orange : game_.Instances("obj_orange_multi"))
        goals.push_back({{game_.Real(orange, "x"), game_.Real(orange, "y"), 0, false}, 16});
    CInstance* layer = CurrentLayer();
    if (!layer) return;
    const bool walls = goals.empty();
    for (int32_t n = 0; n < int32_t(game_.Real(layer, "num")); ++n) {
      const int32_t code = int32_t(List(layer, "wall_type", n));
      if (List(layer, "spawned", n) < 0.5 || (code != 33 && (code < 1 || code > 6))) continue;
      double x = List(layer, "elem_x", n), y = List(layer, "elem_y", n), r = 24, reach = 96;
      if (code == 33) x += 16, y += 16, r = 16, reach = 64;
      if (code == 1) r = 32;
      if (code == 2) r = 64, reach = 128;
      if (code == 3) y += 22;
      if (code == 4) y -= 22;
      if (code == 5) x += 22;
      if (code == 6) x -= 22;
      obstacles.push_back({x, y, r, code == 33});
      const bool open = game_.Real(layer, "group_active", int32_t(List(layer, "group", n))) > 0.5;
      if (walls && open && List(layer, "painted", n) < 0.5)
        goals.push_back({{x, y, code == 33 ? 16.0 : 0.0, code == 33}, reach - 12});
    }
  }
  // The next point on the way to the nearest goal, found on a grid of 8-pixel cells around what
  // stands in the way; the goal's own middle once the body is there.
  bool Waypoint(CInstance* body, double& tx, double& ty) {
    std::vector<Shape> obstacles;
    std::vector<Goal> goals;
    Scene(obstacles, goals);
    if (goals.empty()) return false;
    const double bx = game_.Real(body, "x"), by = game_.Real(body, "y");
    constexpr int32_t kCell = 8;
    const int32_t w = int32_t(game_.Real(body, "room_width")) / kCell,
                  h = int32_t(game_.Real(body, "room_height")) / kCell;
    auto centre = [&](int32_t c) { return std::pair{(c % w) * kCell + kCell / 2.0, (c / w) * kCell + kCell / 2.0}; };
    auto reached = [&](double x, double y) -> const Goal* {
      for (const Goal& g : goals)
        if (Distance(g.shape, x, y) < g.within) return &g;
      return nullptr;
    };
    if (const Goal* g = reached(bx, by)) {
      tx = g->shape.x;
      ty = g->shape.y;
      return true;
    }
    const int32_t start = std::clamp(int32_t(by) / kCell, 0, h - 1) * w + std::clamp(int32_t(bx) / kCell, 0, w - 1);
    std::vector<int32_t> from(size_t(w * h), -1);
    std::vector<int32_t> queue{start};
    from[size_t(start)] = start;
    for (size_t q = 0; q < queue.size(); ++q) {
      const int32_t c = queue[q];
      const auto [x, y] = centre(c);
      if (c != start && reached(x, y)) {
        int32_t step = c;
        while (from[size_t(step)] != start) step = from[size_t(step)];
        std::tie(tx, ty) = centre(step);
        return true;
      }
      const int32_t cx = c % w, cy = c / w;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
        const int32_t nx = cx + dx, ny = cy + dy;
        if (nx < 1 || ny < 1 || nx >= w - 1 || ny >= h - 1) continue;
        const int32_t n = ny * w + nx;
        if (from[size_t(n)] >= 0) continue;
        from[size_t(n)] = c;
        const auto [px, py] = centre(n);
        bool free = true;
        for (const Shape& s : obstacles) free = free && !Blocks(s, px, py);
        if (free) queue.push_back(n);
      }
    }
    return false;
  }
  // The face of the nearest unpainted square wall of the layer in play that looks to the room's middle,
  // as the screen shows it: where a player touches it.
  bool NearestWall(double& tx, double& ty) {
    CInstance* layer = CurrentLayer();
    CInstance* body = Body();
    if (!layer || !body) return false;
    double best = -1;
    for (int32_t n = 0; n < int32_t(game_.Real(layer, "num")); ++n) {
      if (List(layer, "wall_type", n) != 33 || List(layer, "spawned", n) < 0.5 || List(layer, "painted", n) > 0.5)
        continue;
      const double x = List(layer, "elem_x", n) + 16, y = List(layer, "elem_y", n) + 16;
      const double d = std::hypot(x - game_.Real(body, "x"), y - game_.Real(body, "y"));
      const double mx = game_.Real(body, "room_width") / 2 - x, my = game_.Real(body, "room_height") / 2 - y;
      const double m = std::max(1.0, std::hypot(mx, my));
      if (best < 0 || d < best) best = d, tx = x + 26 * mx / m, ty = y + 26 * my / m;
    }
    return best >= 0;
  }
  // The W/A/S/D keys that take the first body towards the point.
  Input Toward(CInstance* body, double tx, double ty) {
    Input in;
    const double dx = tx - game_.Real(body, "x"), dy = ty - game_.Real(body, "y");
    if (dx > 2) in.keys.insert(kD);
    if (dx < -2) in.keys.insert(kA);
    if (dy > 2) in.keys.insert(kS);
    if (dy < -2) in.keys.insert(kW);
    return in;
  }

  // One frame of play: the keys towards the next point on the way, nothing when there is none.
  void Step() {
    CInstance* body = Body();
    double tx = 0, ty = 0;
    if (game_.GlobalText("gameState") == "active" && body && Waypoint(body, tx, ty))
      game_.Run(1, Toward(body, tx, ty));
    else
      game_.Run(1);
  }
  // Plays the tutorial room until its level is complete: after a death, Enter starts it again.
  // Answers the number of deaths.
  int32_t PlayToTheEnd(const std::string& room) {
    int32_t deaths = 0;
    for (int32_t f = 0; f < 120 * 180 && Room() == room; ++f) {
      const std::string state = game_.GlobalText("gameState");
      if (state == "complete") return deaths;
      if (state == "dead") {
        ++deaths;
        game_.Run(60);
        Press(kEnter, 0);
        EXPECT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") != "dead"; }, 240)) << room;
        continue;
      }
      Step();
    }
    ADD_FAILURE() << room << " was not completed; " << deaths << " deaths";
    return deaths;
  }
};

TEST_F(PlayThroughTutorials, EveryTutorialFromTheTitleIsPlayedToItsEndByTheKeys) {
  CInstance* menu = NewGameMenu(Title());
  ASSERT_EQ(game_.Real(menu, "current_pos"), 0);  // the tutorial
  Press(kEnter);
  for (const char* room : kTutorials) {
    ASSERT_TRUE(WaitFor([&] { return Room() == room; }, 600)) << "in " << Room() << ", not " << room;
    ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active" && Body(); }, 600)) << room;
    const std::string name = room;
    if (name == "room_kill_enemies" || name == "room_turtles_tut" || name == "room_detach_ghost") {
      // The second body lies above the first: up to it, and it comes on.
      ASSERT_EQ(game_.Count("obj_ghostbody_powerup"), 1) << room;
      ASSERT_TRUE(WaitFor(
          [&] {
            Step();
            return SecondBodyInPlay();
          },
          240))
          << room;
      EXPECT_EQ(SecondBodyState(), "touchingPlayer") << room;
      EXPECT_LT(SecondBodyApart(), 1) << room;
    }
    if (name == "room_kill_enemies") {
      // Locked on the first body here: the arrow keys leave it where it is.
      for (int32_t f = 0; f < 30; ++f) game_.Run(1, KeysHeld({kLeft}));
      EXPECT_EQ(SecondBodyState(), "touchingPlayer");
      EXPECT_LT(SecondBodyApart(), 1);
    }
    if (name == "room_detach_ghost") {
      // Free here: the arrow keys send it off on its own, and left alone it comes back.
      for (int32_t f = 0; f < 30; ++f) game_.Run(1, KeysHeld({kUp}));
      EXPECT_EQ(SecondBodyState(), "free");
      EXPECT_GT(SecondBodyApart(), 100);
      EXPECT_TRUE(WaitFor([&] { return SecondBodyState() == "touchingPlayer"; }, 120 * 4));
      EXPECT_LT(SecondBodyApart(), 1);
    }
    PlayToTheEnd(room);
    if (HasFailure()) return;
    EXPECT_EQ(game_.Real(Level(), "enemy_count"), 0) << room;
    // The completion screen, then Enter leads on.
    ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_pressA") == 1; }, 120)) << room;
    game_.Run(60);
    Press(kEnter, 0);
  }
  // The last tutorial leads on to the first chapter's first level.
  EXPECT_TRUE(WaitFor([&] { return Room() == "room_art"; }, 600)) << "in " << Room();
}

// The second body's tutorial as players meet it, by the keys, each reacting to what the screen shows
// as a person does (the keys chosen a sixth of a second at a time, towards where the enemy was a
// quarter of a second before): one goes straight up and at the enemy; one looks for two seconds,
// takes the second body lying above the first and stops for three seconds to read the prompt ("use
// the second body"), and is not hit meanwhile; two stop for a second or two when the enemy comes; one
// paints the walls of the enemy's layer before going for it. Each takes the second body, which stays
// locked on the first here, crushes the enemy with it and plays the level to its end without a death,
// whichever way the enemy's draws go.
TEST_F(PlayThroughTutorials, TheSecondBodysTutorialIsPlayedTheWayItsPromptNames) {
  struct Route {
    const char* player;
    double look, read, pause;  // seconds: before moving, after taking the second body, when the enemy comes
    bool wallsFirst;
  } routes[] = {{"goes straight at it", 0, 0, 0, false},
                {"looks, reads the prompt, then goes", 2, 3, 0, false},
                {"stops when the enemy comes", 0, 0, 1, false},
                {"stops for two seconds when the enemy comes", 0, 0, 2, false},
                {"paints the walls first", 0, 0, 0, true}};
  CInstance* menu = NewGameMenu(Title());
  ASSERT_EQ(game_.Real(menu, "current_pos"), 0);  // the tutorial
  Press(kEnter);
  ASSERT_TRUE(WaitFor([&] { return Room() == kTutorials[0]; }, 600)) << "in " << Room();
  for (const Route& route : routes)
    for (int32_t seed = 1; seed <= 4; ++seed) {
      ASSERT_TRUE(game_.Enter("room_kill_enemies"));
      game_.Call("random_set_seed", {double(seed)});
      ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active" && Body(); }, 600));
      const int32_t second = int32_t(game_.Real(Body(), "room_speed"));
      game_.Run(int32_t(route.look * second));
      // Up to the second body, lying straight above.
      ASSERT_TRUE(WaitFor(
          [&] {
            game_.Run(1, KeysHeld({kW}));
            return SecondBodyInPlay();
          },
          240))
          << route.player << ", seed " << seed;
      game_.Run(int32_t(route.read * second));
      EXPECT_EQ(game_.GlobalText("gameState"), "active") << route.player << ": hit while reading, seed " << seed;
      int32_t deaths = 0, seen = -1;
      std::vector<std::pair<double, double>> sight;  // where the enemy was, frame by frame
      Input keys;
      for (int32_t f = 0; f < 60 * second && game_.GlobalText("gameState") != "complete"; ++f) {
        if (game_.GlobalText("gameState") == "dead") {
          ++deaths;
          game_.Run(second);
          Press(kEnter, 0);
          ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active" && Body(); }, 600));
          seen = -1;
          sight.clear();
          continue;
        }
        CInstance* body = Body();
        double tx = 0, ty = 0;
        const bool orange = game_.Count("obj_orange_multi") > 0;
        if (orange) {
          CInstance* enemy = game_.First("obj_orange_multi");
          sight.emplace_back(game_.Real(enemy, "x"), game_.Real(enemy, "y"));
          if (seen < 0) seen = f;
        }
        Input in;
        if (!SecondBodyInPlay()) {
          in = KeysHeld({kW});
        } else if (orange && !(route.wallsFirst && NearestWall(tx, ty))) {
          if (f - seen >= route.pause * second) {
            const auto& [ex, ey] = sight[sight.size() > 15 ? sight.size() - 15 : 0];
            if ((f - seen) % 10 == 0) keys = Toward(body, ex, ey);
            in = keys;
          }
        } else if (NearestWall(tx, ty)) {
          in = Toward(body, tx, ty);
        }
        if (SecondBodyInPlay())
          ASSERT_EQ(SecondBodyState(), "touchingPlayer")
              << route.player << ": the second body left the first, seed " << seed;
        game_.Run(1, in);
      }
      EXPECT_EQ(game_.GlobalText("gameState"), "complete") << route.player << ", seed " << seed;
      EXPECT_EQ(deaths, 0) << route.player << ", seed " << seed;
      EXPECT_EQ(game_.Real(Level(), "enemy_count"), 0) << route.player << ", seed " << seed;
    }
}

}  // namespace
