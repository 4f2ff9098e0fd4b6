// The level rooms of the first and second chapters played through the harness: each room is entered
// as the game enters it, its creation code starts the level of its own file, and the first body is
// moved onto every wall (and every point of a painting path) of the layer in play until the level is
// complete. The rooms' palette room type and their ghost flag are checked on entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlayerRoom.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

struct LevelCase {
  const char* room;
  int32_t layers;    // layers the file holds
  double roomType;   // the palette's room type the room sets, kKept when it keeps the one before
  double ghostSwap;  // 1 when the room keeps its ghost element from making a third body
};
constexpr double kKept = 7;

const LevelCase kLevels[] = {
    {"room_circlesblocks", 4, 0, 0},
    {"room_turret_tower", 4, 0, 0},
    {"room_parallels", 3, 0, 0},
    {"room_nothingness", 3, 0, 1},
    {"room_glidearoundtheroom", 3, 0, 0},
    {"room_easydecisions", 3, 0, 1},
    {"room_knowledgeispower", 3, 0, 1},
    {"room_pingding", 3, 0, 0},
    {"room_spin_turret_wtf", 4, 0, 0},
    {"room_turtle2", 4, 0, 1},
    {"room_big", 3, 0, 0},
    {"room_8layer_easier", 8, 8, 1},
    {"room_thinkingaboutmoneyproblems", 3, 8, 0},
    {"room_trianglegoons", 3, 8, 0},
    {"room_thinkingofyou", 4, kKept, 0},
    {"room_longg", 4, kKept, 1},
    {"room_meditation_multi", 4, 3, 0},
    {"room_badmemory", 4, 6, 1},
    {"room_youretrapped", 3, 2, 1},
    {"room_middlespirit", 3, 2, 1},
    {"room_triangleprince", 3, 2, 0},
};

// Record codes the first body paints by touch, and where it stands to touch one: below a square,
// beside a circle, on a triangle's touch point.
constexpr int32_t kSmallCircle = 1, kLargeCircle = 2, kTriangleUp = 3, kTriangleRight = 6, kSquare = 33;
bool Paintable(int32_t code) {
  return code == kSquare || code == kSmallCircle || code == kLargeCircle ||
         (code >= kTriangleUp && code <= kTriangleRight);
}
void TouchSpot(int32_t code, double x, double y, double* bx, double* by) {
  constexpr double kTouch = 22;
  *bx = x;
  *by = y;
  if (code == kSquare) {
    *bx = x + 16;
    *by = y + 56;
  } else if (code == kSmallCircle) {
    *by = y + 60;
  } else if (code == kLargeCircle) {
    *by = y + 92;
  } else {
    const double offsets[4][2] = {{0, kTouch}, {0, -kTouch}, {kTouch, 0}, {-kTouch, 0}};
    *bx = x + offsets[code - kTriangleUp][0];
    *by = y + offsets[code - kTriangleUp][1];
  }
}

class ChapterLevels : public PlayerRoom, public ::testing::WithParamInterface<LevelCase> {
 protected:
  double Entry(double list, int32_t i) { return game_.Call("ds_list_find_value", {list, double(i)}); }
  CInstance* CurrentLayer(CInstance* level) {
    return game_.Find(game_.Real(level, "current_wall", int32_t(game_.Real(level, "wall_controller"))));
  }
  // Moves the first body to the first unpainted wall of the layer in play, once every record of
  // the layer has come into play, that is spawned and on screen; answers false when there is none.
  bool TouchNextWall(CInstance* layer) {
    CInstance* body = game_.First("obj_player");
    if (!layer || !body || game_.Real(layer, "spawn_cycle_complete") != 1) return false;
    // A painting path's points are painted last to first.
    for (CInstance* paint : game_.Instances("obj_paintpath")) {
      const int32_t left = int32_t(game_.Real(paint, "active_num"));
      if (left <= 0 || game_.Real(paint, "coll_active") < 0.5) continue;
      game_.Set(body, "x", game_.Real(paint, "pointX", left - 1));
      game_.Set(body, "y", game_.Real(paint, "pointY", left - 1));
      return true;
    }
    const int32_t n = int32_t(game_.Real(layer, "num"));
    for (int32_t i = 0; i < n; ++i) {
      const int32_t code = int32_t(Entry(game_.Real(layer, "wall_type"), i));
      if (!Paintable(code) || Entry(game_.Real(layer, "painted"), i) > 0.5) continue;
      if (Entry(game_.Real(layer, "spawned"), i) < 0.5 || Entry(game_.Real(layer, "draw"), i) < 0.5) continue;
      double bx, by;
      TouchSpot(code, Entry(game_.Real(layer, "elem_x"), i), Entry(game_.Real(layer, "elem_y"), i), &bx, &by);
      game_.Set(body, "x", bx);
      game_.Set(body, "y", by);
      return true;
    }
    return false;
  }
};

TEST_P(ChapterLevels, EntersItsLevelAndCompletesWhenEveryWallIsPainted) {
  const LevelCase& c = GetParam();
  ASSERT_TRUE(game_.Boot());
  SetBodyGlobals();
  // What the title's menus set before a level is played.
  for (const char* flag : {"time_mode", "outline_walls", "ghost_spawn_swap", "opera_secret", "no_trophy",
                           "last_chapter", "last_level", "path_type", "ngp_active", "rooster100", "room_type"})
    game_.SetGlobal(flag, 0);
  game_.SetGlobal("gameState", "pause");
  game_.SetGlobal("g_room_type", kKept);
  ASSERT_TRUE(game_.Enter(c.room));
  EXPECT_EQ(game_.GlobalReal("g_room_type"), c.roomType);
  EXPECT_EQ(game_.GlobalReal("ghost_spawn_swap"), c.ghostSwap);
  CInstance* level = game_.First("obj_level_controller");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(game_.Text(level, "file"), std::string(c.room) + ".ini");
  game_.Run(2);  // the layout is read into one wall controller per layer
  EXPECT_EQ(int32_t(game_.Call("ds_list_size", {game_.Real(level, "wall_list")})), c.layers);
  CInstance* first = CurrentLayer(level);
  ASSERT_NE(first, nullptr);
  const int32_t records = int32_t(game_.Real(first, "num"));
  EXPECT_GT(records, 0);
  EXPECT_EQ(game_.Count("obj_player"), 1);

  int32_t frame = 0;
  constexpr int32_t kBudget = 3000;
  // The level is complete when every layer is done (the chapter's last rooms then go on to their
  // finales instead of the completion screen).
  auto complete = [&] { return game_.Text(level, "state") == "complete"; };
  for (; frame < kBudget && !complete(); ++frame) {
    ASSERT_NE(game_.GlobalText("gameState"), "dead") << "layer " << game_.Real(level, "wall_controller");
    // A room that opens with a zoom ends its first layer, which no body is meant to paint, when the
    // zoom ends; the body waits for it.
    const bool opening = game_.Count("obj_camera_zoomout") > 0;
    TouchNextWall(game_.GlobalText("gameState") == "active" && !opening ? CurrentLayer(level) : nullptr);
    // The hunting enemies and rail riders of these rooms, and the enemies that stand as walls or hold a
    // layer open (a rail wall among them, which no rider is left to break), die their own deaths as
    // soon as they are there.
    for (const char* enemy : {"obj_turtle_multi",
                              "obj_orange_multi",
                              "obj_orb64_multi",
                              "obj_orb128_multi",
                              "obj_straightshot_multi",
                              "obj_triangle_goon_multi",
                              "obj_triangle_prince_multi",
                              "obj_path_multi",
                              "obj_rail_wall",
                              "obj_pathEnemy_multi",
                              "obj_pathEnemy_30deg_multi",
                              "obj_bigTurtle_multi",
                              "obj_circleBurst_multi",
                              "obj_motionless_circleBurst",
                              "obj_tracker",
                              "obj_tracker_enemy",
                              "obj_3sec_simul_multi",
                              "obj_spread_ring",
                              "obj_fullcircle_multi",
                              "obj_turret_evenshot_mult",
                              "obj_turret_4way_multi",
                              "obj_turret_evenshot_quicker"})
      for (CInstance* i : game_.Instances(enemy)) Command_InstanceDestroy(i);
    game_.Run(1);
  }
  EXPECT_TRUE(complete()) << "layer " << game_.Real(level, "wall_controller");
  std::printf("%s: %d records in the first layer, complete at frame %d\n", c.room, records, frame);
  ExpectNoErrors();
}

INSTANTIATE_TEST_SUITE_P(PlayThroughChapters, ChapterLevels, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.room); });

}  // namespace
}  // namespace gametest
