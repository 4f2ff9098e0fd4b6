// The level editor's shell: creates the four switched tools and the colour tool, switches the
// tools with F1 and F2, steps the current layer, group and subgroup, zooms and centres the view,
// grows and shrinks the room, keeps the game playing and shows the current numbers.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "editor/editor_common.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

using editor::kF10;
using editor::kF9;
using editor::kShellFont;
using editor::kWhite;
using editor::Pressed;

constexpr int32_t kF1 = 112, kF2 = 113, kF5 = 116, kF6 = 117, kF7 = 118, kF8 = 119;
constexpr int32_t kZ = 90, kC = 67, kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kSpace = 32;

// One step of a number that cycles through 0 to count - 1.
Value Cycle(const Value& v, double step, const Value& count) {
  const Value next = v + Value(step);
  if (next < Value(0.0)) return count - Value(1.0);
  if (next > count - Value(1.0)) return Value(0.0);
  return next;
}

}  // namespace

void code::pvl_Object_obj_editor_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Value tools[] = {obj::obj_rectangle_editor, obj::obj_triangle_editor, obj::obj_triangle_editor_90rotate,
                         obj::obj_path_editor};
  for (int32_t t = 0; t < 4; ++t) c[iv::editor][t] = c.call(fn::instance_create, {c.x(), c.y(), tools[t]});
  c[iv::editor_max] = 4;
  c[iv::editor_num] = 0;
  const Value colour = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_color_editor});
  c.of(colour, bv::visible) = 0;
  c[iv::center_screen] = 1;
  c[iv::screen_view][0] = 1280;
  c[iv::screen_view][1] = 1920;
  c[iv::screen_view][2] = c[bv::room_width];
  c[iv::screen_num] = 0;
  for (c[iv::i] = 0; c[iv::i] < c[iv::editor_max]; c[iv::i] += 1) c.of(c[iv::editor][c[iv::i]], iv::active) = 0;
}

void code::pvl_Object_obj_editor_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (Pressed(c, kF1)) {
    const Value tool = c[iv::editor][c[iv::editor_num]];
    c.of(tool, iv::active) = bool(c.of(tool, iv::active)) ? 0 : 1;
  }
  if (Pressed(c, kF2)) {
    c[iv::editor_num] += 1;
    if (c[iv::editor_num] == c[iv::editor_max]) c[iv::editor_num] = 0;
    for (c[iv::i] = 0; c[iv::i] < c[iv::editor_max]; c[iv::i] += 1)
      c.of(c[iv::editor][c[iv::i]], iv::active) = c[iv::i] == c[iv::editor_num] ? 1 : 0;
  }
  if (Pressed(c, kF5)) c[gv::editor_currentlayer] = Cycle(c[gv::editor_currentlayer], -1, c[gv::editor_maxlayers]);
  if (Pressed(c, kF6)) c[gv::editor_currentlayer] = Cycle(c[gv::editor_currentlayer], 1, c[gv::editor_maxlayers]);
  if (Pressed(c, kF7)) c[gv::editor_currentgroup] = Cycle(c[gv::editor_currentgroup], -1, c[gv::editor_maxgroups]);
  if (Pressed(c, kF8)) c[gv::editor_currentgroup] = Cycle(c[gv::editor_currentgroup], 1, c[gv::editor_maxgroups]);
  if (Pressed(c, kF9)) {
    c[gv::editor_current_subgroup] -= 1;
    if (c[gv::editor_current_subgroup] < Value(0.0)) c[gv::editor_current_subgroup] = 0;
  }
  if (Pressed(c, kF10)) {
    c[gv::editor_current_subgroup] += 1;
    if (c[gv::editor_current_subgroup] >= c[gv::editor_max_subgroups])
      c[gv::editor_current_subgroup] = c[gv::editor_max_subgroups] - Value(1.0);
  }
  if (Pressed(c, kZ)) {
    if (c[iv::screen_num] < Value(2.0))
      c[iv::screen_num] += 1;
    else
      c[iv::screen_num] = 0;
    const Value width = c[iv::screen_view][c[iv::screen_num]];
    c.at(bv::view_wview, 0) = width;
    c.at(bv::view_hview, 0) = width * Value(9.0) / Value(16.0);
  }
  if (Pressed(c, kC)) c[iv::center_screen] = bool(c[iv::center_screen]) ? 0 : 1;
  if (Pressed(c, kUp)) c[bv::room_height] -= 32;
  if (Pressed(c, kDown)) c[bv::room_height] += 32;
  if (Pressed(c, kLeft)) c[bv::room_width] -= 32;
  if (Pressed(c, kRight)) c[bv::room_width] += 32;
  if (Pressed(c, kSpace)) {
    // Without a body the view is still centred.
    const Value cx = c[bv::room_width] / Value(2.0), cy = c[bv::room_height] / Value(2.0);
    c.with(obj::obj_player, [&](pvl::Ctx& body) {
      body[bv::x] = cx;
      body[bv::y] = cy;
    });
    c.at(bv::view_xview, 0) = cx - c.at(bv::view_wview, 0).Get() / Value(2.0);
    c.at(bv::view_yview, 0) = cy - c.at(bv::view_hview, 0).Get() / Value(2.0);
  }
  // The shell's Step runs after the paint-all controller's and before the body's (the objects'
  // order), so the state it writes here is the one the body and the drawing see.
  c[gv::gameState] = "active";
  // A level completed in the editor room does not end the editing.
  if (c.call(fn::instance_exists, {obj::obj_circle_ender}))
    c.with(obj::obj_circle_ender, [](pvl::Ctx& instance) { instance.call(fn::instance_destroy); });
}

void code::pvl_Object_obj_editor_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::depth] = -1000;
  c.call(fn::draw_set_alpha, {0.25});
  c.call(fn::draw_set_font, {kShellFont});
  c.call(fn::draw_set_colour, {kWhite});
  const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
  const Value tx = vx + Value(1000.0);
  c.call(fn::draw_text, {tx, vy + Value(600.0), Value("LAYER: ") + c.call(fn::string, {c[gv::editor_currentlayer]})});
  c.call(fn::draw_text, {tx, vy + Value(630.0), Value("GROUP: ") + c.call(fn::string, {c[gv::editor_currentgroup]})});
  c.call(fn::draw_text,
         {tx, vy + Value(660.0), Value("SUBGROUP: ") + c.call(fn::string, {c[gv::editor_current_subgroup]})});
  if (c[iv::center_screen]) {
    c.call(fn::draw_set_alpha, {0.1});
    const Value cx = c[bv::room_width] / Value(2.0), cy = c[bv::room_height] / Value(2.0);
    const Value hw = c.at(bv::view_wview, 0).Get() / Value(2.0), hh = c.at(bv::view_hview, 0).Get() / Value(2.0);
    c.call(fn::draw_rectangle, {cx - hw, cy - hh, cx + hw, cy + hh, true});
  }
  c.call(fn::draw_text, {tx, vy + Value(690.0), c[bv::keyboard_string]});
}
