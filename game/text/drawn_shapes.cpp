// Faint rippling shapes that fade in over a level at a set moment (a layer reached, a delay) and
// away again, and the two check marks that sound when they appear.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "text/drawn_text.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kLevelController = 185;
constexpr int32_t kCheckSound = 155, kFirstCheckSound = 156;

// Shown when the level reaches layer `layer`, fading out `fadeAfter` seconds later.
void ShowAtLayer(pvl::Ctx& c, int32_t layer, double fadeAfter) {
  if (c.of(kLevelController, iv::wall_controller) == pvl::Value(layer) && !c[iv::active]) {
    c[iv::active] = 1;
    c.at(bv::alarm, 1) = c[bv::room_speed] * fadeAfter;
  }
  c.call(fn::event_inherited);
}

// The owner's sprite rippled at its own position at the scale given.
void DrawRippled(pvl::Ctx& c, const pvl::Value& xscale, const pvl::Value& yscale) {
  const pvl::Value alpha = c[iv::alpha];
  drawn::SetWave(c, c[iv::con], alpha);
  c.call(fn::draw_sprite_ext, {c[bv::sprite_index], 0, c.x(), c.y(), xscale, yscale, 0, drawn::kWhite, alpha});
  c.call(fn::shader_reset);
}

}  // namespace

// The square: a slower wave of its own, shown at the second layer.
void code::pvl_Object_obj_drawn_square_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c[iv::alpha_goal] = 0.15;
  c.at(bv::alarm, 0) = -1;
  c.at(bv::alarm, 1) = -1;
  c[iv::fade_out_increment] = pvl::Value(1) / (c[bv::room_speed] * 2);
  // The square takes a controller of its own; the parent's one runs on unreferenced until the room
  // ends, and only the square's own goes with the square.
  c[iv::con] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_controller_ripple});
  const pvl::Value con = c[iv::con];
  c.of(con, iv::var_wave_amount) = c.call(fn::random_range, {29, 45});
  c.of(con, iv::var_wave_distortion) = c.call(fn::random_range, {200, 240});
  const pvl::Value backward = c.call(fn::random_range, {-1.2, -0.9});
  const pvl::Value forward = c.call(fn::random_range, {0.9, 1.2});
  c.of(con, iv::var_wave_speed) = c.call(fn::choose, {backward, forward});
}

void code::pvl_Object_obj_drawn_square_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ShowAtLayer(c, 1, 2.5);
}

void code::pvl_Object_obj_drawn_square_Draw_0(CInstance*, CInstance*) {}

void code::pvl_Object_obj_drawn_square_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawRippled(c, 1, 1);
}

// The triangle: a strong wave, shown at the third layer.
void code::pvl_Object_obj_drawn_triangle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c[iv::alpha_goal] = 0.7;
  c.at(bv::alarm, 0) = -1;
  c.at(bv::alarm, 1) = -1;
  c[iv::fade_out_increment] = pvl::Value(1) / (c[bv::room_speed] * 2);
  const pvl::Value con = c[iv::con];
  c.of(con, iv::var_wave_amount) = c.call(fn::random_range, {120, 200});
  c.of(con, iv::var_wave_distortion) = c.call(fn::random_range, {200, 240});
  c.of(con, iv::var_wave_speed) = c.call(fn::choose, {-2, 2});
}

void code::pvl_Object_obj_drawn_triangle_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ShowAtLayer(c, 2, 3.5);
}

void code::pvl_Object_obj_drawn_triangle_Draw_0(CInstance*, CInstance*) {}

void code::pvl_Object_obj_drawn_triangle_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_blend_mode, {drawn::kBlendAdd});
  DrawRippled(c, c.at(bv::view_wview, 0) * 0.66 / 1920, c.at(bv::view_hview, 0) * 0.66 / 1080);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// The checkboxes: at the room centre, half opaque, for the whole room.
void code::pvl_Object_obj_drawn_checkboxes_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c[iv::alpha_goal] = 0.5;
  c.at(bv::alarm, 1) = -1;
  c[bv::x] = c[bv::room_width] * 0.5;
  c[bv::y] = c[bv::room_height] * 0.5;
}

void code::pvl_Object_obj_drawn_checkboxes_Draw_0(CInstance*, CInstance*) {}

void code::pvl_Object_obj_drawn_checkboxes_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_blend_mode, {drawn::kBlendAdd});
  DrawRippled(c, c.at(bv::view_wview, 0) / 1920, c.at(bv::view_hview, 0) / 1080);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// The hard-mode title: silent, in from eight seconds, out from eleven and a half.
void code::pvl_Object_obj_drawn_hardmode_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c.at(bv::alarm, 0) = c[bv::room_speed] * 8;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 11.5;
  c[bv::visible] = 1;
  c[iv::sound] = 0;
}

void code::pvl_Object_obj_drawn_hardmode_Draw_0(CInstance*, CInstance*) {}

// The check marks: the first an octave up when another is already there.
void code::pvl_Object_obj_drawn_check1_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::instance_number, {obj::obj_drawn_check1}) > pvl::Value(1)) {
    c[iv::audio] = c.call(fn::audio_play_sound, {kCheckSound, 10, false});
    c.call(fn::audio_sound_pitch, {c[iv::audio], 2});
  } else {
    c[iv::audio] = c.call(fn::audio_play_sound, {kFirstCheckSound, 10, false});
  }
}

void code::pvl_Object_obj_drawn_check2_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::audio] = c.call(fn::audio_play_sound, {kCheckSound, 10, false});
}

namespace {
void DrawCheck(pvl::Ctx& c) {
  c.call(fn::draw_set_alpha, {0.2});
  c.call(fn::draw_self);
}
}  // namespace

void code::pvl_Object_obj_drawn_check1_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawCheck(c);
}

void code::pvl_Object_obj_drawn_check2_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawCheck(c);
}
