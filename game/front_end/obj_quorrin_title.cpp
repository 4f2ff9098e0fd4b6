// The title card: the title image fades in when the title room opens and out while a mode screen
// covers it; a black cover over the window hides the first moments and lifts from 0.7 to 1.2
// seconds. The menus and overlays steer it through its variables.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kTitleImage = 105;
constexpr int32_t kWhite = 16777215, kBlack = 0, kBlendNormal = 0;

}  // namespace

void code::pvl_Object_obj_quorrin_title_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 0;
  c[iv::b_alpha] = 1;
  c[iv::b_alpha_cue] = 0;
  c[iv::fade_out] = 0;
  c[iv::fade_from_black] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1.2;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 0.7;
}

void code::pvl_Object_obj_quorrin_title_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_from_black] = 0;
}

void code::pvl_Object_obj_quorrin_title_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::b_alpha_cue] = 1;
}

// A full fade takes half a second; the last step may pass 0 or 1 by less than one step's amount.
void code::pvl_Object_obj_quorrin_title_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value d = pvl::Value(1) / (c[bv::room_speed] * 0.5);
  if (c[iv::fade_out]) {
    if (c[iv::alpha] > pvl::Value(0)) c[iv::alpha] -= d;
  } else if (c[iv::alpha] < pvl::Value(1)) {
    c[iv::alpha] += d;
  }
  if (c[iv::b_alpha_cue] && c[iv::b_alpha] > pvl::Value(0)) c[iv::b_alpha] -= d;
}

void code::pvl_Object_obj_quorrin_title_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_sprite_ext, {kTitleImage, 0, 0, 0, 1, 1, 0, kWhite, c[iv::alpha]});
}

// The black cover over the whole window, in window coordinates.
void code::pvl_Object_obj_quorrin_title_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::fade_from_black]) return;
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_colour, {kBlack});
  c.call(fn::draw_set_alpha, {c[iv::b_alpha]});
  c.call(fn::draw_rectangle, {0, 0, c[gv::game_window_width], c[gv::game_window_height], false});
}
