// The level editor's enemy tool: the rectangle tool's grid of cells, one set per group of every
// layer, into which the mouse puts enemies of the chosen kind and type (K switches between mobile
// enemies and turrets, O and P step through the types) and out of which it takes them; F4 writes
// them into the working level file, which the tool reads back when it is made.
#include <cmath>
#include <cstdint>
#include <string>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "editor/editor_common.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace editor;

constexpr int32_t kK = 75, kO = 79, kP = 80;
constexpr int32_t kMobiles = 21, kFirstTurret = 100, kTurrets = 16;

struct EnemyType {
  const char* name;
  int32_t image;
};
const EnemyType kMobileTypes[kMobiles] = {{"orange", 91},           {"turtle", 107},
                                          {"bigTurtle", 83},        {"circleBurst", 35},
                                          {"triangle prince", 106}, {"ord 64", 88},
                                          {"ord 128", 87},          {"straight shot", 91},
                                          {"triangle goon", 88},    {"rotating line", 18},
                                          {"tracks player1", 94},   {"tracks player2", 94},
                                          {"tracks anything", 94},  {"rot line clockwise", 24},
                                          {"cross 540", 22},        {"cross 540 clockwise", 23},
                                          {"long line", 17},        {"elec fence horiz", 18},
                                          {"elec fence vert", 21},  {"elec circle", 41},
                                          {"shmup snake", 94}};
const EnemyType kTurretTypes[kTurrets] = {
    {"aimed turret", 88},        {"spin turret", 37}, {"3sec simul spread", 37}, {"path enemy", 9},
    {"charge simul spread", 37}, {"spread ring", 37}, {"full circle", 37},       {"path enemy 30 deg", 10},
    {"even shot", 37},           {"4way", 38},        {"big shell", 37},         {"sea shell", 37},
    {"spin burst", 37},          {"aim orb", 37},     {"even shot quicker", 37}, {"spin burst infinite", 37}};

// Whether (kind, id) is a type of the table: kind 0 ids 0 to 20, kind 1 ids 100 to 115.
bool KnownType(double kind, double id) {
  if (kind == 0) return WholeIn(id, 0, kMobiles - 1);
  if (kind == 1) return WholeIn(id, kFirstTurret, kFirstTurret + kTurrets - 1);
  return false;
}

struct Grid {
  int32_t layers, groups, columns, rows;
};
Grid GridOf(pvl::Ctx& c) {
  return {Indices(c[iv::max_layers]), Indices(c[iv::max_groups]), Indices(c[iv::grid_w]), Indices(c[iv::grid_h])};
}

// Reads the enemies of the working level file back into the records. A count is held to the cells
// of the grid, and an entry whose cell lies outside the grid or whose kind and type are not in the
// table is skipped.
void Load(pvl::Ctx& c, const Grid& grid) {
  c.call(fn::ini_open, {kWorkingFile});
  const int32_t cells = grid.columns * grid.rows;
  for (int32_t k = 0; k < grid.layers; ++k) {
    c[iv::k] = k;
    for (int32_t g = 0; g < grid.groups; ++g) {
      c[iv::g] = g;
      const std::string kg = LayerGroup(k, g);
      c[iv::max_enemy] = c.call(fn::ini_read_real, {"max enemy", ("max enemy " + kg).c_str(), 0});
      const int32_t count = HeldCount(c[iv::max_enemy], cells);
      c[iv::i] = count;  // where the entry loop ends
      if (count == 0) continue;
      const Value columns(("width enemy " + kg + " active").c_str()), rows(("height enemy " + kg + " active").c_str());
      const Value types(("enemy type " + kg).c_str()), kinds(("enemy draw image " + kg).c_str());
      c.with(GroupRecord(c, k, g), [&](pvl::Ctx& gr) {
        for (int32_t n = 0; n < count; ++n) {
          const Value key(std::to_string(n).c_str());
          c[iv::a] = gr.call(fn::ini_read_real, {columns, key, 0});
          c[iv::b] = gr.call(fn::ini_read_real, {rows, key, 0});
          const double a = c[iv::a].Real(), b = c[iv::b].Real();
          const double type = gr.call(fn::ini_read_real, {types, key, 0}).Real();
          const double kind = gr.call(fn::ini_read_real, {kinds, key, 0}).Real();
          int32_t j, i;
          if (!InGrid(a, b, grid.columns, grid.rows, &j, &i) || !KnownType(kind, type)) continue;
          gr[iv::enemy_active][Cell(j, i)] = 1;
          gr[iv::enemy_type][Cell(j, i)] = type;
          gr[iv::enemy_draw_image][Cell(j, i)] = kind;
        }
      });
    }
  }
  c.call(fn::ini_close);
}

// The cells of an enemy group record besides its marks.
struct EnemyCells {
  Cells type, kind, x, y;
  EnemyCells(pvl::Ctx& group, int32_t columns, int32_t rows)
      : type(group, iv::enemy_type, columns, rows),
        kind(group, iv::enemy_draw_image, columns, rows),
        x(group, iv::pos_x, columns, rows),
        y(group, iv::pos_y, columns, rows) {}
};

// Whether the current layer and group name records of the tool.
bool CurrentIsValid(pvl::Ctx& c, const Grid& grid) {
  const double layer = Value(c[gv::editor_currentlayer]).Real(), group = Value(c[gv::editor_currentgroup]).Real();
  return WholeIn(layer, 0, grid.layers - 1) && WholeIn(group, 0, grid.groups - 1);
}

// K, O, P and the mouse while the tool is on.
void Edit(pvl::Ctx& c, const Grid& grid) {
  if (Pressed(c, kK)) {
    const bool mobile = std::fabs(Value(c[iv::turret_mobile_selector]).Real()) <= pvl::Epsilon();
    c[iv::turret_mobile_selector] = mobile ? 1 : 0;
    c[iv::current_id] = mobile ? kFirstTurret : 0;
    c[iv::current_max_id] = c[mobile ? iv::max_id_turret : iv::max_id_mobile];
    c[iv::current_min_id] = c[mobile ? iv::min_id_turret : iv::min_id_mobile];
  }
  if (Pressed(c, kO)) {
    c[iv::current_id] += 1;
    if (c[iv::current_id] >= c[iv::current_max_id]) c[iv::current_id] = c[iv::current_min_id];
  }
  if (Pressed(c, kP)) {
    c[iv::current_id] -= 1;
    if (c[iv::current_id] < c[iv::current_min_id]) c[iv::current_id] = Value(c[iv::current_max_id]) - Value(1);
  }
  // The mouse places into the current group's cells; a click outside the grid changes nothing.
  if (!CurrentIsValid(c, grid)) return;
  c[iv::k] = grid.layers;
  c[iv::g] = grid.groups;
  const Value side = c[iv::side_length], kind = c[iv::turret_mobile_selector];
  const Value type = Value(c[iv::enemy_id]).At(Cell(kind.Int(), Value(c[iv::current_id]).Int()));
  const Value group = GroupRecord(c, Value(c[gv::editor_currentlayer]).Int(), Value(c[gv::editor_currentgroup]).Int());
  c.with(group, [&](pvl::Ctx& gr) {
    int32_t j, i;
    if (Held(gr, kLeftButton) && CellUnderMouse(gr, side, grid.columns, grid.rows, &j, &i)) {
      gr[iv::enemy_active][Cell(j, i)] = 1;
      gr[iv::enemy_type][Cell(j, i)] = type;
      gr[iv::enemy_draw_image][Cell(j, i)] = kind;
    }
    if (Held(gr, kRightButton) && CellUnderMouse(gr, side, grid.columns, grid.rows, &j, &i)) {
      gr[iv::enemy_active][Cell(j, i)] = 0;
      gr[iv::enemy_type][Cell(j, i)] = 0;
    }
  });
}

// F4: the enemy part of the working level file, rewritten from the records. A group's count is
// written after its first enemy and again after its last, which leaves the same text as writing it
// after every enemy.
void Write(pvl::Ctx& c, const Grid& grid) {
  c[iv::num] = 0;
  c.call(fn::ini_open, {kWorkingFile});
  c.call(fn::ini_section_delete, {"max enemy"});
  const Value clear = c[iv::cells_clear];
  for (int32_t k = 0; k < grid.layers; ++k)
    for (int32_t g = 0; g < grid.groups; ++g) {
      const std::string kg = LayerGroup(k, g);
      for (const char* section :
           {"x enemy ", "y enemy ", "width enemy ", "height enemy ", "enemy draw image ", "enemy type "}) {
        const bool cells = section[0] == 'w' || section[0] == 'h';
        c.call(fn::ini_section_delete, {(section + kg + (cells ? " active" : "")).c_str()});
      }
    }
  for (int32_t k = 0; k < grid.layers; ++k) {
    c[iv::k] = k;
    for (int32_t g = 0; g < grid.groups; ++g) {
      c[iv::g] = g;
      const std::string kg = LayerGroup(k, g);
      const Value columns(("width enemy " + kg + " active").c_str()), rows(("height enemy " + kg + " active").c_str());
      const Value xs(("x enemy " + kg).c_str()), ys(("y enemy " + kg).c_str());
      const Value kinds(("enemy draw image " + kg).c_str()), types(("enemy type " + kg).c_str());
      const Value countKey(("max enemy " + kg).c_str());
      int32_t n = 0;
      c.with(GroupRecord(c, k, g), [&](pvl::Ctx& gr) {
        ForEachMarked<EnemyCells>(gr, iv::enemy_active, clear, grid.columns, grid.rows,
                                  [&](const EnemyCells& cells, int32_t j, int32_t i) {
                                    const Value key(std::to_string(n).c_str());
                                    gr.call(fn::ini_write_real, {columns, key, j});
                                    gr.call(fn::ini_write_real, {rows, key, i});
                                    gr.call(fn::ini_write_real, {xs, key, cells.x.Get(j, i)});
                                    gr.call(fn::ini_write_real, {ys, key, cells.y.Get(j, i)});
                                    gr.call(fn::ini_write_real, {kinds, key, cells.kind.Get(j, i)});
                                    gr.call(fn::ini_write_real, {types, key, cells.type.Get(j, i)});
                                    if (++n == 1) gr.call(fn::ini_write_real, {"max enemy", countKey, n});
                                  });
      });
      if (n > 1) c.call(fn::ini_write_real, {"max enemy", countKey, n});
      c[iv::num] = n;
    }
  }
  c.call(fn::ini_close);
}

// Draws the enemies of the cells that pass the test, at each cell's corner, with their group
// number when `labels` is set.
template <typename Wanted>
void DrawEnemies(pvl::Ctx& c, const Grid& grid, int32_t k, bool labels, Wanted wanted) {
  const Value images = c[iv::enemy_image], clear = c[iv::cells_clear];
  for (int32_t g = 0; g < grid.groups; ++g) {
    const Value label(std::to_string(g).c_str());
    c.with(GroupRecord(c, k, g), [&](pvl::Ctx& gr) {
      ForEachMarked<EnemyCells>(gr, iv::enemy_active, clear, grid.columns, grid.rows,
                                [&](const EnemyCells& cells, int32_t j, int32_t i) {
                                  const double kind = cells.kind.Get(j, i);
                                  if (!wanted(kind)) return;
                                  const double x = cells.x.Get(j, i), y = cells.y.Get(j, i);
                                  const int32_t image = Cell(int32_t(kind), int32_t(cells.type.Get(j, i)));
                                  gr.call(fn::draw_sprite, {images.At(image), 0, x, y});
                                  if (labels) gr.call(fn::draw_text, {x, y, label});
                                });
    });
  }
}

}  // namespace

void code::pvl_Object_obj_enemy_editor_grid_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::grid_w] = c.of(obj::obj_rectangle_editor, iv::num_of_rect_wide);
  c[iv::grid_h] = c.of(obj::obj_rectangle_editor, iv::num_of_rect_high);
  c[iv::side_length] = c.of(obj::obj_rectangle_editor, iv::side_length);
  c[iv::max_layers] = c[gv::editor_maxlayers];
  c[iv::max_groups] = c[gv::editor_maxgroups];
  const Grid grid = GridOf(c);
  MakeRecords(c, grid.layers, Indices(c[gv::editor_maxgroups]));
  c[iv::i] = grid.layers;
  MakeCellTemplates(c, grid.columns, grid.rows, c[iv::side_length].Real());
  static constexpr InstanceSlot kFlags[] = {iv::enemy_active, iv::enemy_type, iv::enemy_draw_image};
  for (int32_t k = 0; k < grid.layers; ++k)
    for (int32_t g = 0; g < grid.groups; ++g)
      c.with(GroupRecord(c, k, g), [&](pvl::Ctx& gr) { ShareCells(c, gr, kFlags); });
  // The loop counters as the empty grid's loops leave them.
  c[iv::k] = grid.layers;
  if (grid.layers > 0) c[iv::g] = grid.groups;
  if (grid.layers > 0 && grid.groups > 0) c[iv::i] = grid.rows;
  if (grid.layers > 0 && grid.groups > 0 && grid.rows > 0) c[iv::j] = grid.columns;

  for (int32_t n = 0; n < kMobiles; ++n) {
    c[iv::enemy_id][Cell(0, n)] = n;
    c[iv::enemy_name][Cell(0, n)] = kMobileTypes[n].name;
  }
  for (int32_t n = 0; n < kTurrets; ++n) {
    c[iv::enemy_id][Cell(1, kFirstTurret + n)] = kFirstTurret + n;
    c[iv::enemy_name][Cell(1, kFirstTurret + n)] = kTurretTypes[n].name;
  }
  c[iv::current_id] = 0;
  c[iv::current_min_id] = 0;
  c[iv::current_max_id] = kMobiles;
  c[iv::min_id_mobile] = 0;
  c[iv::max_id_mobile] = kMobiles;
  c[iv::min_id_turret] = kFirstTurret;
  c[iv::max_id_turret] = kFirstTurret + kTurrets;
  c[iv::turret_mobile_selector] = 0;
  c[iv::active] = 0;
  for (int32_t n = 0; n < kMobiles; ++n) c[iv::enemy_image][Cell(0, n)] = kMobileTypes[n].image;
  for (int32_t n = 0; n < kTurrets; ++n) c[iv::enemy_image][Cell(1, kFirstTurret + n)] = kTurretTypes[n].image;
  if (c.call(fn::file_exists, {kWorkingFile})) Load(c, grid);
}

void code::pvl_Object_obj_enemy_editor_grid_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Grid grid = GridOf(c);
  if (c[iv::active]) Edit(c, grid);
  if (Pressed(c, kF4)) Write(c, grid);
}

void code::pvl_Object_obj_enemy_editor_grid_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Grid grid = GridOf(c);
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_font, {kLabelFont});
  c.call(fn::draw_set_colour, {kWhite});
  const bool on = bool(c[iv::active]);
  const double current = Value(c[gv::editor_currentlayer]).Real();
  if (on && CurrentIsValid(c, grid)) DrawEnemies(c, grid, int32_t(current), true, [](double) { return true; });
  // The turrets of the layers up to the current one, whether the tool is on or not.
  for (int32_t k = 0; k < grid.layers && !(Value(k) > Value(current)); ++k)
    DrawEnemies(c, grid, k, false, [](double kind) { return std::fabs(kind - 1) <= pvl::Epsilon(); });
  if (!on) return;
  c.call(fn::draw_set_font, {kLabelFont});
  const Value name =
      Value(c[iv::enemy_name]).At(Cell(Value(c[iv::turret_mobile_selector]).Int(), Value(c[iv::current_id]).Int()));
  c.call(fn::draw_text, {c[bv::mouse_x] + Value(20), c[bv::mouse_y], c.call(fn::string, {name})});
}
