// obj_path_editor, the level editor's tool for enemy rails: one path of points on a 16-pixel grid
// for every layer and group, with its type and the group's subgroup settings. The left button adds
// the grid point under the mouse to the current group's path and the right button takes the last
// point away; P chooses the path type; F4 writes every path into the working level file, which the
// Create reads back. The tool owns two lists per record and frees them when the room ends.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "editor/editor_tools.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

using editor_tools::Grid;
using editor_tools::Holder;
using editor_tools::kKeyF3;
using editor_tools::kKeyF4;
using editor_tools::kMaxRecords;
using editor_tools::kMouseLeft;
using editor_tools::kMouseRight;
using editor_tools::kRowStride;
using editor_tools::kToolFont;
using editor_tools::kWhite;
using editor_tools::kWorkingFile;
using editor_tools::LayerGroup;
using editor_tools::Loops;
using editor_tools::Pressed;
using pvl::Value;

constexpr int32_t kKeyP = 80, kPathTypes = 4;

// The path tool's grid of 16-pixel cells.
Grid PathGrid(pvl::Ctx& c) { return Grid(c, iv::num_of_rect_wide, iv::num_of_rect_high); }

// Reads back every record's path and settings as the file holds them. A point count is held to the
// grid's cells, so that a damaged count neither loops without end nor fills the lists without bound.
void Load(pvl::Ctx& c, const Grid& grid) {
  c.call(fn::ini_open, {kWorkingFile});
  const double cells = double(grid.columns) * grid.rows;
  for (int32_t k = 0; k < grid.layers; ++k) {
    for (int32_t g = 0; g < grid.groups; ++g) {
      const std::string lg = LayerGroup(k, g);
      const Value holder = Holder(c, k, g);
      if (holder.IsUndefined()) continue;
      auto read = [&](const std::string& section, const Value& key) {
        return c.call(fn::ini_read_real, {section.c_str(), key, 0});
      };
      c.of(holder, iv::subgroup) = read("path subgroup " + lg, "0");
      c.of(holder, iv::subgroup_master) = read("path subgroup master " + lg, "0");
      c.of(holder, iv::path_type) = read("path type " + lg, "0");
      c[iv::max_path] = c.call(fn::ini_read_real, {"max path", ("max path " + lg).c_str(), 0});
      if (c[iv::max_path] > Value(0.0)) c.of(holder, iv::origin) = 1;
      const Value count = std::min(c[iv::max_path].Real(), cells);  // a count that is no number loads nothing
      pvl::List xs(c.of(holder, iv::path_point_x).Get()), ys(c.of(holder, iv::path_point_y).Get());
      for (int32_t i = 0; Value(i) < count; ++i) {
        const Value key = std::to_string(i).c_str();
        xs.Add(read("x path " + lg, key));
        ys.Add(read("y path " + lg, key));
      }
    }
  }
  c.call(fn::ini_close);
}

// F4: the path sections of the working level file, deleted and written again from the records.
void Save(pvl::Ctx& c, const Grid& grid) {
  c.call(fn::ini_open, {kWorkingFile});
  c.call(fn::ini_section_delete, {"max path"});
  for (int32_t k = 0; k < grid.layers; ++k) {
    for (int32_t g = 0; g < grid.groups; ++g) {
      const std::string lg = LayerGroup(k, g);
      for (const char* section : {"x path ", "y path ", "path subgroup ", "path subgroup master ", "path type "})
        c.call(fn::ini_section_delete, {(section + lg).c_str()});
    }
  }
  for (int32_t k = 0; k < grid.layers; ++k) {
    for (int32_t g = 0; g < grid.groups; ++g) {
      const Value holder = Holder(c, k, g);
      if (holder.IsUndefined() || !c.of(holder, iv::origin)) continue;
      const std::string lg = LayerGroup(k, g);
      const Value xSection = ("x path " + lg).c_str(), ySection = ("y path " + lg).c_str();
      const pvl::List xs(c.of(holder, iv::path_point_x).Get()), ys(c.of(holder, iv::path_point_y).Get());
      for (int32_t i = 0; i < xs.Size(); ++i) {
        const Value key = std::to_string(i).c_str();
        c.call(fn::ini_write_real, {xSection, key, xs.Get(i)});
        c.call(fn::ini_write_real, {ySection, key, ys.Get(i)});
      }
      c.call(fn::ini_write_real, {"max path", ("max path " + lg).c_str(), xs.Size()});
      c.call(fn::ini_write_real, {("path subgroup " + lg).c_str(), "0", c.of(holder, iv::subgroup).Get()});
      c.call(fn::ini_write_real,
             {("path subgroup master " + lg).c_str(), "0", c.of(holder, iv::subgroup_master).Get()});
      c.call(fn::ini_write_real, {("path type " + lg).c_str(), "0", c.of(holder, iv::path_type).Get()});
    }
  }
  c.call(fn::ini_close);
}

// Frees the lists of every record once: a record's handles are forgotten as they are freed, so the
// Destroy after a room's end frees nothing twice.
void FreeLists(pvl::Ctx& c) {
  const int32_t layers = Loops(c[iv::max_layers], kMaxRecords);
  for (int32_t k = 0; k < layers; ++k) {
    const Value layer = c[iv::layer].Get().At(k);
    if (!(layer.Real() > 0)) continue;
    c.with(layer, [&](pvl::Ctx& l) {
      const int32_t groups = Loops(l[gv::editor_maxgroups], kMaxRecords);
      for (int32_t g = 0; g < groups; ++g) {
        const Value group = l[iv::group].Get().At(g);
        if (!(group.Real() > 0)) continue;
        l.with(group, [&](pvl::Ctx& h) {
          for (InstanceSlot list : {iv::path_point_x, iv::path_point_y}) {
            const Value handle = h[list];
            if (handle.IsArray() || handle.IsString() || !(handle.Real() >= 0)) continue;
            if (h.call(fn::ds_exists, {handle, 2})) h.call(fn::ds_list_destroy, {handle});
            h[list] = -1;
          }
        });
      }
    });
  }
}

// The current group's record, searched by number as the mouse and P search it: none when the
// globals name no record of the tool.
Value SearchedHolder(pvl::Ctx& c, const Grid& grid) {
  const Value k = c[gv::editor_currentlayer], g = c[gv::editor_currentgroup];
  for (int32_t l = 0; l < grid.layers; ++l)
    if (Value(l) == k)
      for (int32_t n = 0; n < grid.groups; ++n)
        if (Value(n) == g) return Holder(c, l, n);
  return Value();
}

}  // namespace

void code::pvl_Object_obj_path_editor_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::side_length] = 16;
  c[iv::grid] = 1;
  c[iv::active] = 0;
  c[iv::max_layers] = c[gv::editor_maxlayers];
  c[iv::max_groups] = c[gv::editor_maxgroups];
  c[iv::current_subgroup_master] = c[gv::editor_current_subgroup];
  c[iv::max_subgroup_master] = c[gv::editor_max_subgroups];
  c[iv::num_of_rect_wide] = c[bv::room_width] / c[iv::side_length];
  c[iv::num_of_rect_high] = c[bv::room_height] / c[iv::side_length];
  c[iv::current_path] = 0;
  const char* names[kPathTypes] = {"normal", "heavy", "spitter", "tutorial"};
  for (int32_t n = 0; n < kPathTypes; ++n) c[iv::path_description][n] = names[n];
  const Grid grid = PathGrid(c);
  for (int32_t k = 0; k < grid.layers; ++k) {
    const Value layer = c.call(fn::instance_create, {0, 0, obj::obj_editor_layer});
    c[iv::layer][k] = layer;
    c.with(layer, [&](pvl::Ctx& l) {
      const int32_t groups = Loops(l[gv::editor_maxgroups], kMaxRecords);
      for (int32_t g = 0; g < groups; ++g) {
        const Value group = l.call(fn::instance_create, {0, 0, obj::obj_editor_group});
        l[iv::group][g] = group;
        l.with(group, [&](pvl::Ctx& h) {
          h[iv::path_point_x] = h.call(fn::ds_list_create);
          h[iv::path_point_y] = h.call(fn::ds_list_create);
          h[iv::origin] = 0;
          h[iv::path_type] = 0;
          h[iv::subgroup] = 0;
          h[iv::subgroup_master] = 0;
        });
      }
    });
  }
  const double side = c[iv::side_length].Real();
  for (int32_t r = 0; r < grid.rows; ++r) {
    for (int32_t col = 0; col < grid.columns; ++col) {
      c[iv::grid_point_x][col * kRowStride + r] = side * col;
      c[iv::grid_point_y][col * kRowStride + r] = side * r;
    }
  }
  if (c.call(fn::file_exists, {kWorkingFile})) Load(c, grid);
  const Value holder = editor_tools::CurrentHolder(c);
  if (!holder.IsUndefined()) c[iv::current_subgroup_master] = c.of(holder, iv::subgroup_master).Get();
}

void code::pvl_Object_obj_path_editor_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Grid grid = PathGrid(c);
  if (c[iv::active]) {
    const Value current = editor_tools::CurrentHolder(c);
    if (!current.IsUndefined()) editor_tools::SubgroupKeys(c, current);
    const Value holder = SearchedHolder(c, grid);
    if (Pressed(c, kKeyP)) {
      c[iv::current_path] += 1;
      if (c[iv::current_path] >= kPathTypes) c[iv::current_path] = 0;
      if (!holder.IsUndefined() && c.of(holder, iv::origin)) c.of(holder, iv::path_type) = c[iv::current_path];
    }
    // The cell under the mouse; a press off the grid adds nothing.
    const double mx = c[bv::mouse_x].Real(), my = c[bv::mouse_y].Real(), side = c[iv::side_length].Real();
    const double cx = std::floor(mx / side), cy = std::floor(my / side);
    const bool onGrid = cx >= 0 && cx < grid.columns && cy >= 0 && cy < grid.rows;
    if (c.call(fn::mouse_check_button_pressed, {kMouseLeft}) && onGrid && !holder.IsUndefined()) {
      const int32_t at = int32_t(cx) * kRowStride + int32_t(cy);
      pvl::List(c.of(holder, iv::path_point_x).Get()).Add(c[iv::grid_point_x].Get().At(at));
      pvl::List(c.of(holder, iv::path_point_y).Get()).Add(c[iv::grid_point_y].Get().At(at));
      if (!c.of(holder, iv::origin)) c.of(holder, iv::origin) = 1;
    }
    if (c.call(fn::mouse_check_button_pressed, {kMouseRight}) && !holder.IsUndefined()) {
      pvl::List xs(c.of(holder, iv::path_point_x).Get()), ys(c.of(holder, iv::path_point_y).Get());
      if (xs.Size() > 0) {
        xs.Delete(xs.Size() - 1);
        ys.Delete(ys.Size() - 1);
        if (xs.Empty()) c.of(holder, iv::origin) = 0;
      }
    }
  }
  if (Pressed(c, kKeyF3)) c[iv::grid] = c[iv::grid] ? 0 : 1;
  if (Pressed(c, kKeyF4)) Save(c, grid);
}

void code::pvl_Object_obj_path_editor_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Grid grid = PathGrid(c);
  const bool active = bool(c[iv::active]);
  const double side = c[iv::side_length].Real();
  if (active) {
    c.call(fn::draw_set_alpha, {1});
    pvl::DrawSetColour(c[gv::wallColor]);
    c.call(fn::draw_set_blend_mode, {0});
    if (c[iv::grid]) {
      const double width = c[bv::room_width].Real(), height = c[bv::room_height].Real();
      for (int32_t col = 0; col < grid.columns; ++col) pvl::DrawLine(col * side, 0, col * side, height);
      for (int32_t r = 0; r < grid.rows; ++r) pvl::DrawLine(0, r * side, width, r * side);
    }
    pvl::DrawSetColour(kWhite);
    pvl::DrawCircle(std::floor(c[bv::mouse_x].Real() / side) * 16, std::floor(c[bv::mouse_y].Real() / side) * 16, 4,
                    true);
  }
  const Value k = c[gv::editor_currentlayer];
  for (int32_t l = 0; l < grid.layers; ++l) {
    if (Value(l) != k) continue;
    for (int32_t g = 0; g < grid.groups; ++g) {
      const Value holder = Holder(c, l, g);
      if (holder.IsUndefined()) continue;
      const pvl::List xs(c.of(holder, iv::path_point_x).Get()), ys(c.of(holder, iv::path_point_y).Get());
      for (int32_t i = 1; i < xs.Size(); ++i) {
        pvl::DrawSetColour(kWhite);
        c.call(fn::draw_line_width, {xs.Real(i - 1), ys.Real(i - 1), xs.Real(i), ys.Real(i), 3});
        pvl::DrawCircle(xs.Real(i), ys.Real(i), 4, false);
      }
    }
  }
  if (active) {
    pvl::DrawSetColour(kWhite);
    c.call(fn::draw_set_font, {kToolFont});
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_text, {100, 100, c.call(fn::string, {c[iv::current_path]})});
    const Value holder = editor_tools::CurrentHolder(c);
    if (!holder.IsUndefined() && c.of(holder, iv::subgroup).Get() == 1) {
      c.call(fn::draw_text, {25, 40, "SUBGROUP ACTIVE"});
      c.call(fn::draw_text, {25, 55, Value("MASTER GROUP: ") + c.call(fn::string, {c[iv::current_subgroup_master]})});
    }
  }
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

void code::pvl_Object_obj_path_editor_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeLists(c);
}

// Leaving the editor room runs no Destroy: the lists are freed here.
void code::pvl_Object_obj_path_editor_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeLists(c);
}
