// A fixture for the wall records: the player test room with a wall controller whose records, groups
// and collision grid the test gives, as the level reader and the controller's set-up leave them.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PlayerRoom.h"
#include "base/RValue.h"
#include "object/Object_Instance.h"
#include "variable/Variable_Main.h"

namespace gametest {

// One wall record: position, code, group, and its on-screen, painted and spawned flags.
struct WallRecord {
  double x, y, type;
  double group = 0;
  double draw = 1, painted = 0, spawned = 1;
};

class WallsRoom : public PlayerRoom {
 protected:
  using Record = WallRecord;

  static constexpr int32_t kGroups = 16;
  static constexpr int32_t kRowStride = 32000;

  // A wall controller holding the records, every group that has one released.
  CInstance* MakeWalls(const std::vector<Record>& records, const char* state = "active") {
    CInstance* w = Make("obj_wall_controller");
    const char* lists[] = {"elem_x", "elem_y",  "draw",          "painted",   "wall_type",     "outline",
                           "group",  "spawned", "subgroup_bool", "collision", "collision_type"};
    for (const char* name : lists) game_.Set(w, name, List({}));
    std::map<int32_t, std::vector<double>> filed;
    double active = 0;
    for (size_t r = 0; r < records.size(); ++r) {
      const Record& e = records[r];
      const double values[] = {e.x, e.y, e.draw, e.painted, e.type, 1 - e.painted, e.group, e.spawned, 0};
      for (size_t n = 0; n < 9; ++n) game_.Call("ds_list_add", {game_.Real(w, lists[n]), values[n]});
      if (e.type < 100) {
        filed[int32_t(e.group)].push_back(double(r));
        if (e.painted < 0.5) active += 1;
      }
    }
    game_.Set(w, "num", double(records.size()));
    game_.Set(w, "spawn_count", double(records.size()));
    game_.Set(w, "active_walls", active);
    game_.Set(w, "size", 32);
    game_.Set(w, "max_groups", kGroups);
    game_.Set(w, "fade_in_increment", 1.0 / 240);
    game_.Set(w, "hardmode", 0);
    game_.Set(w, "cleared_collision", 0);
    for (int32_t g = 0; g < kGroups; ++g) {
      const std::vector<double>& in = filed[g];
      double unpainted = 0;
      for (double r : in) unpainted += records[size_t(r)].painted < 0.5 ? 1 : 0;
      const double container = List({});
      for (double r : in) game_.Call("ds_list_add", {container, r});
      game_.Set(w, "group_num", unpainted, g);
      game_.Set(w, "group_container", container, g);
      game_.Set(w, "group_sub", List({}), g);
      game_.Set(w, "group_active", in.empty() ? 0 : 1, g);
      for (const char* field : {"group_master", "group_anim_type", "group_fade", "group_fade_trigger", "group_alpha",
                                "group_delay_time", "group_delay_sound", "group_leadup_time", "group_leadup_sound"})
        game_.Set(w, field, 0, g);
    }
    SetText(w, "state", state);
    return w;
  }

  // The collision grid of the controller: each record in the 5 x 5 cells around its own.
  void MakeGrid(CInstance* w, const std::vector<Record>& records, int32_t columns, int32_t rows) {
    game_.Set(w, "grid_size", 32);
    game_.Set(w, "grid_width", columns);
    game_.Set(w, "grid_height", rows);
    for (int32_t cx = 0; cx < columns; ++cx)
      for (int32_t cy = 0; cy < rows; ++cy) game_.Set(w, "grid_num", List({}), cx * kRowStride + cy);
    for (size_t r = 0; r < records.size(); ++r) {
      const int32_t gx = int32_t(std::nearbyint(records[r].x / 32)), gy = int32_t(std::nearbyint(records[r].y / 32));
      for (int32_t dx = -2; dx <= 2; ++dx)
        for (int32_t dy = -2; dy <= 2; ++dy)
          if (gx + dx >= 0 && gx + dx < columns && gy + dy >= 0 && gy + dy < rows)
            game_.Call("ds_list_add", {game_.Real(w, "grid_num", (gx + dx) * kRowStride + gy + dy), double(r)});
    }
  }

  // A level controller whose current layer is the wall controller.
  CInstance* MakeLevel(CInstance* w) {
    CInstance* level = Make("obj_level_controller");
    game_.Set(level, "current_wall", 0);
    game_.Set(level, "wall_controller", game_.Real(w, "id"), 0);
    game_.Set(level, "walls_complete", 0);
    return level;
  }

  void SetText(CInstance* instance, const char* name, const char* text) {
    RValue v{};
    RValue_SetString(&v, text);
    RValue_SetIndexed(instance->GetSlot(Variable_FindInstanceSlot(name)), &v, ARRAY_INDEX_NONE);
    RValue_Free(&v);
  }

  // The entries of a list variable of the instance.
  std::vector<double> Entries(CInstance* instance, const char* name) { return Entries(game_.Real(instance, name)); }
  std::vector<double> Entries(double list) {
    std::vector<double> out;
    const int32_t n = int32_t(game_.Call("ds_list_size", {list}));
    for (int32_t i = 0; i < n; ++i) out.push_back(game_.Call("ds_list_find_value", {list, double(i)}));
    return out;
  }
  double Entry(CInstance* instance, const char* name, int32_t i) {
    return game_.Call("ds_list_find_value", {game_.Real(instance, name), double(i)});
  }
};

}  // namespace gametest
