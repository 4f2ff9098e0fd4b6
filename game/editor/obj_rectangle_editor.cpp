// The level editor's rectangle wall tool: a grid of 32-pixel cells over the editor room, one set of
// cells per group of every layer, painted and cleared with the mouse; the group's timing, sounds,
// subgroup and animation set with keys and the layer's room type with 5; F4 writes the walls into
// the working level file, which the tool reads back when it is made. It makes and owns the enemy
// tool, which J switches while this tool is on.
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

constexpr int32_t kH = 72, kDelete = 46, kFive = 53, kD = 68, kF = 70, kC = 67, kV = 86;
constexpr int32_t kHome = 36, kPageUp = 33, kEnd = 35, kPageDown = 34, kPadStar = 106, kPadMinus = 109;
constexpr int32_t kO = 79, kP = 80, kJ = 74;
constexpr int32_t kWallTypes = 19;
// The sprite of each wall type.
constexpr int32_t kWallImage[kWallTypes] = {108, 88, 87,  92, 36, 28, 32, 29, 31, 106,
                                            30,  35, 107, 9,  39, 40, 90, 33, 102};
// The twelve sections of a group, as F4 deletes them; the first five hold its walls.
constexpr const char* kGroupSections[12] = {"x wall ",
                                            "y wall ",
                                            "width wall ",
                                            "height wall ",
                                            "wall type ",
                                            "wall delay ",
                                            "wall delay sound ",
                                            "wall delay leadup ",
                                            "wall delay leadup sound ",
                                            "wall animation type ",
                                            "subgroup ",
                                            "subgroup master "};
constexpr const char* kActive = " active";

// The tool's grid, as its loops run it.
struct Grid {
  int32_t layers, groups, columns, rows;
};
Grid GridOf(pvl::Ctx& c) {
  return {Indices(c[iv::max_layers]), Indices(c[iv::max_groups]), Indices(c[iv::num_of_rect_wide]),
          Indices(c[iv::num_of_rect_high])};
}

Value ReadReal(pvl::Ctx& c, const std::string& section, const std::string& key) {
  return c.call(fn::ini_read_real, {section.c_str(), key.c_str(), 0});
}
void WriteReal(pvl::Ctx& c, const std::string& section, const Value& key, const Value& v) {
  c.call(fn::ini_write_real, {section.c_str(), key, v});
}

// A group setting read back: a sound an index of the sound table, a master one of the masters; a
// delay as the keys left it, below 0 too; anything else that is no number the level reader takes
// reads 0.
void LoadSettings(pvl::Ctx& c, const Value& group, const std::string& kg) {
  const double sounds = pvl::Value(c[gv::delay_sound_max]).Real() - 1;
  const double masters = c[iv::max_subgroup_master].Real() - 1;
  auto sound = [&](double v) { return WholeIn(v, 0, sounds) ? v : 0; };
  c.of(group, iv::subgroup) = Sane(ReadReal(c, "subgroup " + kg, "0"));
  const double master = Sane(ReadReal(c, "subgroup master " + kg, "0"));
  c.of(group, iv::subgroup_master) = WholeIn(master, 0, masters) ? master : 0;
  c.of(group, iv::delay) = Sane(ReadReal(c, "wall delay " + kg, "0"));
  c.of(group, iv::delay_sound) = sound(Sane(ReadReal(c, "wall delay sound " + kg, "0")));
  c.of(group, iv::delay_leadup) = Sane(ReadReal(c, "wall delay leadup " + kg, "0"));
  c.of(group, iv::delay_leadup_sound) = sound(Sane(ReadReal(c, "wall delay leadup sound " + kg, "0")));
  c.of(group, iv::animation_type) = Sane(ReadReal(c, "wall animation type " + kg, "0"));
}

// Reads the walls of the working level file back into the records. A count is held to the cells
// of the grid, and an entry whose cell lies outside the grid or whose wall type is none of the
// tool's is skipped, so a damaged file can neither run long nor mark cells the grid lacks.
void Load(pvl::Ctx& c, const Grid& grid) {
  c.call(fn::ini_open, {kWorkingFile});
  const int32_t cells = grid.columns * grid.rows;
  for (int32_t k = 0; k < grid.layers; ++k) {
    c[iv::k] = k;
    const Value layer = c[iv::layer].Get().At(k);
    c.of(layer, iv::room_type) = Sane(ReadReal(c, "room type " + std::to_string(k), "0"));
    for (int32_t g = 0; g < grid.groups; ++g) {
      c[iv::g] = g;
      const std::string kg = LayerGroup(k, g);
      const Value group = c.of(layer, iv::group).Get().At(g);
      LoadSettings(c, group, kg);
      const int32_t count = HeldCount(ReadReal(c, "max wall", "max wall " + kg), cells);
      if (count == 0) continue;
      const Value columns(("width wall " + kg + kActive).c_str()), rows(("height wall " + kg + kActive).c_str());
      const Value types(("wall type " + kg).c_str());
      c.with(group, [&](pvl::Ctx& gr) {
        for (int32_t n = 0; n < count; ++n) {
          const Value key(std::to_string(n).c_str());
          const double a = gr.call(fn::ini_read_real, {columns, key, 0}).Real();
          const double b = gr.call(fn::ini_read_real, {rows, key, 0}).Real();
          const double type = gr.call(fn::ini_read_real, {types, key, 0}).Real();
          int32_t j, i;
          if (!InGrid(a, b, grid.columns, grid.rows, &j, &i) || !WholeIn(type, 0, kWallTypes - 1)) continue;
          gr[iv::rect_active][Cell(j, i)] = 1;
          gr[iv::type][Cell(j, i)] = type;
        }
      });
    }
  }
  c.call(fn::ini_close);
}

// The tool's current values from the current group and layer, and the two sounds they name.
void TakeCurrentGroup(pvl::Ctx& c) {
  const Value layer = c[iv::layer].Get().At(Value(c[gv::editor_currentlayer]).Int());
  const Value group = c.of(layer, iv::group).Get().At(Value(c[gv::editor_currentgroup]).Int());
  const Value sounds = c[gv::delay_sound];
  c[iv::current_room_type] = c.of(layer, iv::room_type);
  c[iv::current_animation_type] = c.of(group, iv::animation_type);
  c[iv::current_delay] = c.of(group, iv::delay);
  c[iv::current_delay_sound] = c.of(group, iv::delay_sound);
  c[iv::audio_delay] = sounds.At(c.of(group, iv::delay_sound).Get().Int());
  c[iv::current_leadup] = c.of(group, iv::delay_leadup);
  c[iv::current_leadup_sound] = c.of(group, iv::delay_leadup_sound);
  c[iv::audio_leadup] = sounds.At(c.of(group, iv::delay_leadup_sound).Get().Int());
  c[iv::current_subgroup_master] = c.of(group, iv::subgroup_master);
}

// The cells of a wall group record besides its marks.
struct WallCells {
  Cells type, x, y;
  WallCells(pvl::Ctx& group, int32_t columns, int32_t rows)
      : type(group, iv::type, columns, rows), x(group, iv::pos_x, columns, rows), y(group, iv::pos_y, columns, rows) {}
};

// Whether the current layer and group name records of the tool.
bool CurrentIsValid(pvl::Ctx& c, const Grid& grid) {
  const double layer = Value(c[gv::editor_currentlayer]).Real(), group = Value(c[gv::editor_currentgroup]).Real();
  return WholeIn(layer, 0, grid.layers - 1) && WholeIn(group, 0, grid.groups - 1);
}

// A sound index one step on, wrapping through the sound table; then stored, and the sound played
// in place of the last preview.
void StepSound(pvl::Ctx& c, InstanceSlot current, InstanceSlot audio, InstanceSlot field, const Value& group,
               double step) {
  c[current] += step;
  if (c[current] < Value(0)) c[current] = Value(c[gv::delay_sound_max]) - Value(1);
  if (c[current] >= c[gv::delay_sound_max]) c[current] = 0;
  c.of(group, field) = c[current];
  c.call(fn::audio_stop_sound, {c[audio]});
  c[audio] = c.call(fn::audio_play_sound, {Value(c[gv::delay_sound]).At(Value(c[current]).Int()), 0, false});
}
void Replay(pvl::Ctx& c, InstanceSlot current, InstanceSlot audio) {
  c.call(fn::audio_stop_sound, {c[audio]});
  c[audio] = c.call(fn::audio_play_sound, {Value(c[gv::delay_sound]).At(Value(c[current]).Int()), 0, false});
}

// A delay one step of the increment on, stored into the group. It has no bounds: below 0 it goes
// on negative, and is written so.
void StepDelay(pvl::Ctx& c, InstanceSlot current, InstanceSlot field, const Value& group, double sign) {
  c[current] = c[current] + Value(sign) * c[iv::delay_ms_increment];
  c.of(group, field) = c[current];
}

// The keys and buttons of the tool while it is on.
void Edit(pvl::Ctx& c, const Grid& grid) {
  const bool valid = CurrentIsValid(c, grid);
  const int32_t current = valid ? Value(c[gv::editor_currentlayer]).Int() : 0;
  const Value layer = c[iv::layer].Get().At(current);
  const Value group = valid ? c.of(layer, iv::group).Get().At(Value(c[gv::editor_currentgroup]).Int()) : Value();
  if (valid) {
    if (Pressed(c, kH) &&
        (c[gv::editor_currentgroup] > Value(0.5) || Value(c[gv::editor_maxgroups]) - Value(1) > Value(0.5)))
      c.of(group, iv::subgroup) = c.of(group, iv::subgroup).Get() == Value(0) ? 1 : 0;
    c[iv::current_subgroup_master] = c.of(group, iv::subgroup_master);
    c[gv::editor_current_subgroup] = c[iv::current_subgroup_master];
    if (c.of(group, iv::subgroup).Get() == Value(1)) {
      if (Pressed(c, kF9)) {
        c[iv::current_subgroup_master] -= 1;
        c.of(group, iv::subgroup_master) = c[iv::current_subgroup_master];
        if (c[iv::current_subgroup_master] < Value(0)) {
          c[iv::current_subgroup_master] = 0;
          c.of(group, iv::subgroup_master) = 0;
        }
      }
      if (Pressed(c, kF10)) {
        c[iv::current_subgroup_master] += 1;
        c.of(group, iv::subgroup_master) = c[iv::current_subgroup_master];
        if (c[iv::current_subgroup_master] >= c[iv::max_subgroup_master]) {
          c[iv::current_subgroup_master] = Value(c[iv::max_subgroup_master]) - Value(1);
          c.of(group, iv::subgroup_master) = c[iv::current_subgroup_master];
        }
      }
    }
    if (Pressed(c, kDelete)) {
      c[iv::current_animation_type] += 1;
      if (c[iv::current_animation_type] >= c[iv::max_animation_type]) c[iv::current_animation_type] = 0;
      c.of(group, iv::animation_type) = c[iv::current_animation_type];
    }
    if (Pressed(c, kFive)) {
      c[iv::current_room_type] += 1;
      if (c[iv::current_room_type] > c[iv::max_room_type]) c[iv::current_room_type] = 0;
      c.of(layer, iv::room_type) = c[iv::current_room_type];
    }
    const Value roomType = c.of(layer, iv::room_type);
    if (Value(c[gv::g_room_type]) != roomType) {
      c[gv::g_room_type] = roomType;
      c.with(obj::obj_globalvars, [](pvl::Ctx& globals) { globals.script(code::pvl_Script_color_palettes); });
    }
    if (Pressed(c, kD)) StepDelay(c, iv::current_delay, iv::delay, group, -1);
    if (Pressed(c, kF)) StepDelay(c, iv::current_delay, iv::delay, group, 1);
    if (Pressed(c, kC)) StepDelay(c, iv::current_leadup, iv::delay_leadup, group, -1);
    if (Pressed(c, kV)) StepDelay(c, iv::current_leadup, iv::delay_leadup, group, 1);
    if (Pressed(c, kHome)) StepSound(c, iv::current_delay_sound, iv::audio_delay, iv::delay_sound, group, -1);
    if (Pressed(c, kPageUp)) StepSound(c, iv::current_delay_sound, iv::audio_delay, iv::delay_sound, group, 1);
    if (Pressed(c, kEnd)) StepSound(c, iv::current_leadup_sound, iv::audio_leadup, iv::delay_leadup_sound, group, -1);
    if (Pressed(c, kPageDown))
      StepSound(c, iv::current_leadup_sound, iv::audio_leadup, iv::delay_leadup_sound, group, 1);
    if (Pressed(c, kPadStar)) Replay(c, iv::current_delay_sound, iv::audio_delay);
    if (Pressed(c, kPadMinus)) Replay(c, iv::current_leadup_sound, iv::audio_leadup);
  }
  if (Pressed(c, kO)) {
    c[iv::current_id] += 1;
    if (c[iv::current_id] >= c[iv::max_id]) c[iv::current_id] = 0;
  }
  if (Pressed(c, kP)) {
    c[iv::current_id] -= 1;
    if (c[iv::current_id] < Value(0)) c[iv::current_id] = Value(c[iv::max_id]) - Value(1);
  }
  // The mouse paints the current group's cells; a click outside the grid changes nothing.
  if (valid && !bool(c.of(c[iv::enemy_editor], iv::active))) {
    c[iv::k] = grid.layers;
    c[iv::g] = grid.groups;
    const Value side = c[iv::side_length];
    const Value id = c[iv::current_id];
    c.with(group, [&](pvl::Ctx& gr) {
      int32_t j, i;
      if (Held(gr, kLeftButton) && CellUnderMouse(gr, side, grid.columns, grid.rows, &j, &i)) {
        gr[iv::rect_active][Cell(j, i)] = 1;
        gr[iv::type][Cell(j, i)] = id;
      }
      if (Held(gr, kRightButton) && CellUnderMouse(gr, side, grid.columns, grid.rows, &j, &i)) {
        gr[iv::rect_active][Cell(j, i)] = 0;
        gr[iv::type][Cell(j, i)] = 0;
      }
    });
  }
  if (Pressed(c, kF3)) c[iv::grid] = bool(c[iv::grid]) ? 0 : 1;
  if (Pressed(c, kJ)) {
    const Value enemies = c[iv::enemy_editor];
    c.of(enemies, iv::active) = bool(c.of(enemies, iv::active)) ? 0 : 1;
  }
}

// F4: the wall part of the working level file, rewritten from the records. Each group's settings
// and count are written with its first wall and the count again after its last, which leaves the
// same text as rewriting them with every wall.
void Write(pvl::Ctx& c, const Grid& grid) {
  c.call(fn::ini_open, {kWorkingFile});
  c.call(fn::ini_section_delete, {"max wall"});
  for (int32_t k = 0; k < grid.layers; ++k) {
    c.call(fn::ini_section_delete, {("room type " + std::to_string(k)).c_str()});
    for (int32_t g = 0; g < grid.groups; ++g) {
      const std::string kg = LayerGroup(k, g);
      for (int32_t s = 0; s < 12; ++s) {
        const bool cells = s == 2 || s == 3;
        c.call(fn::ini_section_delete, {(kGroupSections[s] + kg + (cells ? kActive : "")).c_str()});
      }
    }
  }
  const Value zero("0");
  const Value clear = c[iv::cells_clear];
  for (int32_t k = 0; k < grid.layers; ++k) {
    c[iv::k] = k;
    const Value layer = c[iv::layer].Get().At(k);
    const Value roomType = c.of(layer, iv::room_type);
    const std::string roomSection = "room type " + std::to_string(k);
    WriteReal(c, roomSection, zero, roomType);
    for (int32_t g = 0; g < grid.groups; ++g) {
      c[iv::g] = g;
      const std::string kg = LayerGroup(k, g);
      const Value group = c.of(layer, iv::group).Get().At(g);
      const Value columns(("width wall " + kg + kActive).c_str()), rows(("height wall " + kg + kActive).c_str());
      const Value xs(("x wall " + kg).c_str()), ys(("y wall " + kg).c_str()), types(("wall type " + kg).c_str());
      const Value countKey(("max wall " + kg).c_str());
      int32_t n = 0;
      c.with(group, [&](pvl::Ctx& gr) {
        ForEachMarked<WallCells>(gr, iv::rect_active, clear, grid.columns, grid.rows,
                                 [&](const WallCells& cells, int32_t j, int32_t i) {
                                   const Value key(std::to_string(n).c_str());
                                   gr.call(fn::ini_write_real, {columns, key, j});
                                   gr.call(fn::ini_write_real, {rows, key, i});
                                   gr.call(fn::ini_write_real, {xs, key, cells.x.Get(j, i)});
                                   gr.call(fn::ini_write_real, {ys, key, cells.y.Get(j, i)});
                                   gr.call(fn::ini_write_real, {types, key, cells.type.Get(j, i)});
                                   ++n;
                                   if (n > 1) return;
                                   gr.call(fn::ini_write_real, {"max wall", countKey, n});
                                   const std::pair<const char*, InstanceSlot> settings[] = {
                                       {"subgroup ", iv::subgroup},
                                       {"subgroup master ", iv::subgroup_master},
                                       {"wall delay ", iv::delay},
                                       {"wall delay sound ", iv::delay_sound},
                                       {"wall delay leadup ", iv::delay_leadup},
                                       {"wall delay leadup sound ", iv::delay_leadup_sound},
                                       {"wall animation type ", iv::animation_type}};
                                   for (const auto& [section, field] : settings)
                                     gr.call(fn::ini_write_real, {(section + kg).c_str(), zero, gr[field]});
                                   gr.call(fn::ini_write_real, {roomSection.c_str(), zero, roomType});
                                 });
      });
      if (n > 1) c.call(fn::ini_write_real, {"max wall", countKey, n});
    }
  }
  c.call(fn::ini_close);
}

}  // namespace

void code::pvl_Object_obj_rectangle_editor_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::side_length] = 32;
  c[iv::grid] = 1;
  c[iv::active] = 0;
  for (InstanceSlot s : {iv::current_delay, iv::current_leadup, iv::current_delay_sound, iv::current_leadup_sound})
    c[s] = 0;
  c[iv::delay_ms_increment] = 100;
  for (InstanceSlot s : {iv::audio_delay, iv::audio_leadup, iv::current_animation_type}) c[s] = 0;
  c[iv::max_animation_type] = 2;
  c[iv::current_room_type] = 0;
  c[iv::max_room_type] = c[gv::max_color_palettes];
  c[iv::max_layers] = c[gv::editor_maxlayers];
  c[iv::max_groups] = c[gv::editor_maxgroups];
  c[iv::current_subgroup_master] = c[gv::editor_current_subgroup];
  c[iv::max_subgroup_master] = c[gv::editor_max_subgroups];
  c[iv::num_of_rect_wide] = c[bv::room_width] / c[iv::side_length];
  c[iv::num_of_rect_high] = c[bv::room_height] / c[iv::side_length];

  const Grid grid = GridOf(c);
  MakeRecords(c, grid.layers, Indices(c[gv::editor_maxgroups]));
  MakeCellTemplates(c, grid.columns, grid.rows, c[iv::side_length].Real());
  static constexpr InstanceSlot kFlags[] = {iv::rect_active, iv::type};
  for (int32_t k = 0; k < grid.layers; ++k) {
    const Value layer = c[iv::layer].Get().At(k);
    c.of(layer, iv::room_type) = 99;
    for (int32_t g = 0; g < grid.groups; ++g) {
      c.with(c.of(layer, iv::group).Get().At(g), [&](pvl::Ctx& gr) {
        for (InstanceSlot s : {iv::subgroup, iv::subgroup_master, iv::delay, iv::delay_sound, iv::delay_leadup,
                               iv::delay_leadup_sound, iv::animation_type})
          gr[s] = 0;
        ShareCells(c, gr, kFlags);
      });
    }
  }
  c[iv::k] = grid.layers;
  c[iv::g] = grid.groups;
  c[iv::i] = grid.rows;
  c[iv::j] = grid.columns;

  c[iv::current_id] = 0;
  c[iv::max_id] = kWallTypes;
  for (int32_t t = 0; t < kWallTypes; ++t) c[iv::wall_image][t] = kWallImage[t];
  c[iv::enemy_editor] = c.call(fn::instance_create, {-200, -200, obj::obj_enemy_editor_grid});
  if (c.call(fn::file_exists, {kWorkingFile})) Load(c, grid);
  if (CurrentIsValid(c, grid)) TakeCurrentGroup(c);
}

void code::pvl_Object_obj_rectangle_editor_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Grid grid = GridOf(c);
  if (c[iv::active]) {
    Edit(c, grid);
  } else {
    // The enemy tool is on only while this tool is.
    const Value enemies = c[iv::enemy_editor];
    if (bool(c.of(enemies, iv::active))) c.of(enemies, iv::active) = 0;
  }
  if (Pressed(c, kF4)) Write(c, grid);
}

// The row and column counters `i` and `j` where a pass over the cells, row by row, leaves them: a
// pass with no rows leaves `j` as it was.
static void LeaveCellCounters(pvl::Ctx& c, const Grid& grid) {
  c[iv::i] = grid.rows;
  if (grid.rows > 0) c[iv::j] = grid.columns;
}

void code::pvl_Object_obj_rectangle_editor_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Grid grid = GridOf(c);
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[gv::wallColor]});
  const bool valid = CurrentIsValid(c, grid);
  const Value images = c[iv::wall_image], clear = c[iv::cells_clear];
  if (valid) {
    const Value layer = c[iv::layer].Get().At(Value(c[gv::editor_currentlayer]).Int());
    for (int32_t g = 0; g < grid.groups; ++g) {
      const Value label(std::to_string(g).c_str());
      c.with(c.of(layer, iv::group).Get().At(g), [&](pvl::Ctx& gr) {
        ForEachMarked<WallCells>(gr, iv::rect_active, clear, grid.columns, grid.rows,
                                 [&](const WallCells& cells, int32_t j, int32_t i) {
                                   const Value x = cells.x.Get(j, i), y = cells.y.Get(j, i);
                                   gr.call(fn::draw_sprite, {images.At(int32_t(cells.type.Get(j, i))), 0, x, y});
                                   gr.call(fn::draw_set_font, {kLabelFont});
                                   gr.call(fn::draw_set_colour, {kWhite});
                                   gr.call(fn::draw_text, {x, y, label});
                                 });
      });
    }
    if (grid.groups > 0) LeaveCellCounters(c, grid);
    c[iv::g] = grid.groups;
  }
  c[iv::k] = grid.layers;
  if (!c[iv::active]) return;
  const double side = c[iv::side_length].Real();
  if (c[iv::grid]) {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    const double width = Value(c[bv::room_width]).Real(), height = Value(c[bv::room_height]).Real();
    // Each column's left edge is drawn once per row, as the rows' top edges are drawn.
    for (int32_t i = 0; i < grid.rows; ++i) {
      for (int32_t j = 0; j < grid.columns; ++j) pvl::DrawLine(j * side, 0, j * side, height);
      pvl::DrawLine(0, i * side, width, i * side);
    }
    LeaveCellCounters(c, grid);
  }
  if (!valid) return;
  const Value layer = c[iv::layer].Get().At(Value(c[gv::editor_currentlayer]).Int());
  const Value group = c.of(layer, iv::group).Get().At(Value(c[gv::editor_currentgroup]).Int());
  const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
  const Value tx = vx + Value(25);
  auto text = [&](double dy, const Value& line) { c.call(fn::draw_text, {tx, vy + Value(dy), line}); };
  auto number = [&](const Value& v) { return c.call(fn::string, {v}); };
  if (c.of(group, iv::subgroup).Get() == Value(1)) {
    c.call(fn::draw_set_colour, {kWhite});
    text(40, "SUBGROUP ACTIVE");
    text(55, Value("MASTER GROUP: ") + number(c[iv::current_subgroup_master]));
  }
  const Value sounds = c[gv::delay_sound];
  auto soundName = [&](InstanceSlot field) {
    return c.call(fn::audio_get_name, {sounds.At(c.of(group, field).Get().Int())});
  };
  text(70, Value("DELAY: ") + number(c.of(group, iv::delay)));
  text(85, Value("DELAY SOUND: ") + soundName(iv::delay_sound));
  text(100, Value("LEAD UP: ") + number(c.of(group, iv::delay_leadup)));
  text(115, Value("LEAD UP SOUND: ") + soundName(iv::delay_leadup_sound));
  text(130, Value("ANIM TYPE: ") + number(c.of(group, iv::animation_type)));
  text(145, Value("ROOM TYPE: ") + number(c.of(layer, iv::room_type)));
  if (bool(c.of(c[iv::enemy_editor], iv::active))) {
    c.call(fn::draw_set_colour, {kWhite});
    c.call(fn::draw_set_font, {kShellFont});
    text(25, "enemy editor active");
  }
}
