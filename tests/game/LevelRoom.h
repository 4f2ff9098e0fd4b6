// Levels played as the game plays them: a test writes a layout file in the level reader's format as
// the layout of the level test room, in the save area, and enters that room; the room's creation
// code starts the level controller, which reads the file and two steps later builds a wall
// controller per layer; play starts a quarter second after the room starts. The room also holds the
// pause menu, as every level room does.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "PlayerRoom.h"
#include "base/RValue.h"
#include "buffer/Buffer_SaveArea.h"
#include "object/Object_Instance.h"
#include "object/Object_VariableNames.h"

namespace gametest {

// The text of a layout file, element by element.
class Layout {
 public:
  // A wall element of layer k, group g, with its type as the file holds it (0 square, 1 and 2
  // circles, 5 the first body, ...).
  Layout& Wall(int32_t k, int32_t g, double x, double y, double type) { return Element("wall", k, g, x, y, &type); }
  Layout& Enemy(int32_t k, int32_t g, double x, double y, double type) { return Element("enemy", k, g, x, y, &type); }
  // A triangle wall pointing "up", "down", "left" or "right".
  Layout& Triangle(int32_t k, int32_t g, const std::string& direction, double x, double y) {
    return Element("tri " + direction, k, g, x, y, nullptr);
  }
  // The path of layer k, group g (one a group): its points and its type (0 to 7 a rail rider, 8 a
  // painted path).
  Layout& Path(int32_t k, int32_t g, const std::vector<std::pair<double, double>>& points, double type) {
    const std::string lg = Pair(k, g);
    for (size_t n = 0; n < points.size(); ++n) {
      Set("x path " + lg, std::to_string(n), points[n].first);
      Set("y path " + lg, std::to_string(n), points[n].second);
    }
    Set("max path", "max path " + lg, double(points.size()));
    Set("path type " + lg, "0", type);
    return *this;
  }
  // The first body, as the layout places it.
  Layout& Body(double x, double y) { return Wall(0, 0, x, y, 5); }
  // A per-group value ("subgroup", "subgroup master", "wall delay", ...) or the layer's room type.
  Layout& Group(const std::string& name, int32_t k, int32_t g, double value) {
    Set(name + " " + Pair(k, g), "0", value);
    return *this;
  }
  Layout& RoomType(int32_t k, double value) {
    Set("room type " + std::to_string(k), "0", value);
    return *this;
  }

  std::string Text() const {
    std::ostringstream out;
    out << "; a level made by a test\n";
    for (const auto& [section, keys] : sections_) {
      out << "[" << section << "]\n";
      for (const auto& [key, value] : keys) out << key << "=" << value << "\n";
    }
    return out.str();
  }

 private:
  static std::string Pair(int32_t k, int32_t g) { return std::to_string(k) + "," + std::to_string(g); }
  static std::string CountSection(const std::string& kind) {
    if (kind == "wall" || kind == "enemy") return "max " + kind;
    return kind == "tri up" || kind == "tri down" ? "max triangle vert" : "max triangle hor";
  }
  Layout& Element(const std::string& kind, int32_t k, int32_t g, double x, double y, const double* type) {
    const std::string lg = Pair(k, g);
    int32_t& n = counts_[kind + " " + lg];
    Set("x " + kind + " " + lg, std::to_string(n), x);
    Set("y " + kind + " " + lg, std::to_string(n), y);
    if (type) Set(kind + " type " + lg, std::to_string(n), *type);
    ++n;
    Set(CountSection(kind), "max " + kind + " " + lg, n);
    return *this;
  }
  void Set(const std::string& section, const std::string& key, double value) {
    std::ostringstream v;
    v.precision(17);
    v << value;
    sections_[section][key] = v.str();
  }

  std::map<std::string, std::map<std::string, std::string>> sections_;
  std::map<std::string, int32_t> counts_;
};

class LevelRoom : public PlayerRoom {
 protected:
  static constexpr const char* kRoom = "room_level_test";

  // The globals a level's flow reads that the front end would have set: no time trial, chapter or
  // secret in progress, the window's size and the music at full volume.
  void SetLevelFlowGlobals() {
    for (const char* flag :
         {"time_mode", "ghost_spawn_swap", "opera_secret", "no_trophy", "current_chapter", "current_level",
          "last_chapter", "last_level", "path_type", "ngp_active", "room_type", "rooster100", "outline_walls"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("game_window_width", 1280);
    game_.SetGlobal("game_window_height", 720);
    game_.SetGlobal("music_volume", 1);
  }

  // Writes the layout text as the test room's layout file and enters the room afresh, without the
  // level of an earlier test; the frame that enters the room has run. Answers the level controller.
  CInstance* EnterLevel(const std::string& layout) {
    std::ofstream(LoadSave_SaveDirectory() + kRoom + ".ini", std::ios::binary | std::ios::trunc) << layout;
    game_.RemoveLevelLeftovers();
    EXPECT_TRUE(game_.Start(kRoom));
    return game_.First("obj_level_controller");
  }
  CInstance* EnterLevel(const Layout& layout) { return EnterLevel(layout.Text()); }
  // Enters the level and plays until it is in play, its first layer current and every record of
  // that layer spawned. Answers the layer's wall controller.
  CInstance* PlayLevel(const Layout& layout) {
    CInstance* level = EnterLevel(layout);
    for (int32_t i = 0; i < 120 && !InPlay(level); ++i) game_.Run(1);
    EXPECT_TRUE(InPlay(level)) << "the level did not start";
    return CurrentLayer(level);
  }
  // Starts a level room of the game afresh and plays until the level is in play with `object` present.
  void StartRoom(const char* room, const char* object) {
    game_.SetGlobal("room_type", 0);
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start(room));
    for (int32_t i = 0; i < 900 && (game_.GlobalText("gameState") != "active" || game_.Count(object) == 0); ++i)
      game_.Run(1);
    ASSERT_EQ(game_.GlobalText("gameState"), "active") << room;
    ASSERT_GT(game_.Count(object), 0) << room;
  }
  void Place(CInstance* body, double x, double y) {
    game_.Set(body, "x", x);
    game_.Set(body, "y", y);
  }
  // The first body's second body named by its id held as a 64-bit whole number (as an id read back
  // from a buffer is) instead of a real.
  void SecondBodyByWholeNumber(CInstance* first) {
    RValue id = {};
    id.v64 = int64_t(game_.Real(first, "player2"));
    id.kind = KIND_INT64;
    RValue_SetIndexed(first->GetSlot(Variable_FindInstanceSlot("player2")), &id, ARRAY_INDEX_NONE);
  }
  // The wall controller of layer k, or of the current layer.
  CInstance* Layer(CInstance* level, int32_t k) { return game_.Find(game_.Real(level, "current_wall", k)); }
  CInstance* CurrentLayer(CInstance* level) { return Layer(level, int32_t(game_.Real(level, "wall_controller"))); }

 private:
  bool InPlay(CInstance* level) {
    if (game_.GlobalText("gameState") != "active") return false;
    CInstance* layer = CurrentLayer(level);
    return layer && game_.Real(layer, "spawn_cycle_complete") == 1;
  }
};

}  // namespace gametest
