// A fixture for the wall records: the records a test gives, written as one layer of a layout file
// and loaded by the level controller of the level test room, which builds the layer's wall
// controller, its records, groups and collision grid; once the layer is in play with every record
// spawned, the level controller leaves the layer to the test and the records take the flags the test
// gives them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "base/RValue.h"

namespace gametest {

// One wall record: position, code, group, and its on-screen, painted and spawned flags.
struct WallRecord {
  double x, y, type;
  double group = 0;
  double draw = 1, painted = 0, spawned = 1;
};

class WallsRoom : public LevelRoom {
 protected:
  using Record = WallRecord;

  // The layer of the records, in the given state; the effects of their spawning are gone.
  CInstance* MakeWalls(const std::vector<Record>& records, const char* state = "active") {
    Layout layout;
    for (const Record& r : records) {
      const int32_t g = int32_t(r.group);
      if (r.type == kSquareCode)
        layout.Wall(0, g, r.x, r.y, 0);
      else if (r.type < 3)
        layout.Wall(0, g, r.x, r.y, r.type);
      else if (r.type <= 6)
        layout.Triangle(0, g, kDirections[int32_t(r.type) - 3], r.x, r.y);
      else
        layout.Enemy(0, g, r.x, r.y, r.type - 100);
    }
    CInstance* w = PlayLevel(layout);
    level_ = game_.First("obj_level_controller");
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    game_.Set(level_, "active", 0);  // the layer is the test's from here on
    FilingOrder(records);
    for (size_t i = 0; i < records.size(); ++i) {
      const Record& r = records[i];
      const double k = At(int32_t(i));
      Replace(w, "draw", k, r.draw);
      Replace(w, "spawned", k, r.spawned);
      if (r.type < 100 && r.painted > 0.5) {
        Replace(w, "painted", k, 1);
        Replace(w, "outline", k, 0);
        game_.Set(w, "group_num", game_.Real(w, "group_num", int32_t(r.group)) - 1, int32_t(r.group));
        game_.Set(w, "active_walls", game_.Real(w, "active_walls") - 1);
      }
    }
    game_.SetText(w, "state", state);
    for (const char* effect :
         {"obj_flashCircle", "obj_bulletCircle", "obj_wallFade", "obj_wall_growfade", "obj_wallParticles"})
      for (CInstance* i : game_.Instances(effect)) Command_InstanceDestroy(i);
    return w;
  }

  // The index in the layer's lists of the test's record i: the layout reader files a layer's records
  // group by group, each group's walls, enemies and triangles up, down, left and right in turn.
  double At(int32_t i) const { return double(order_[size_t(i)]); }

  // The entries of a list variable of the instance.
  std::vector<double> Entries(CInstance* instance, const char* name) { return Entries(game_.Real(instance, name)); }
  std::vector<double> Entries(double list) {
    std::vector<double> out;
    const int32_t n = int32_t(game_.Call("ds_list_size", {list}));
    for (int32_t i = 0; i < n; ++i) out.push_back(game_.Call("ds_list_find_value", {list, double(i)}));
    return out;
  }
  double Entry(CInstance* instance, const char* name, double i) {
    return game_.Call("ds_list_find_value", {game_.Real(instance, name), i});
  }

  CInstance* level_ = nullptr;

 private:
  static constexpr double kSquareCode = 33;
  static constexpr const char* kDirections[] = {"up", "down", "left", "right"};

  void Replace(CInstance* w, const char* list, double index, double value) {
    game_.Call("ds_list_replace", {game_.Real(w, list), index, value});
  }
  static int32_t KindRank(double type) {
    if (type == kSquareCode || type < 3) return 0;
    if (type >= 100) return 1;
    return int32_t(type) - 1;  // triangles 3 to 6
  }
  void FilingOrder(const std::vector<Record>& records) {
    std::vector<size_t> filed(records.size());
    std::iota(filed.begin(), filed.end(), size_t(0));
    std::stable_sort(filed.begin(), filed.end(), [&](size_t a, size_t b) {
      if (records[a].group != records[b].group) return records[a].group < records[b].group;
      return KindRank(records[a].type) < KindRank(records[b].type);
    });
    order_.assign(records.size(), 0);
    for (size_t k = 0; k < filed.size(); ++k) order_[filed[k]] = int32_t(k);
  }

  std::vector<int32_t> order_;
};

}  // namespace gametest
