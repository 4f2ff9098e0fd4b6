// The drawn-text family's parents (the fade model, the appearance and fade-out sounds, the caption
// and title drawing) and the ripple controller that gives each of them its wave.
#include "text/drawn_text.h"

#include "content/Game_Code.h"
#include "content/Game_Objects.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {
constexpr int32_t kFadeOutSound = 30;
constexpr double kInstanceIdBase = 100000;
}  // namespace

namespace drawn {

bool English(pvl::Ctx& c) { return pvl::IsText(c[gv::language], "english"); }

void SetWave(pvl::Ctx& c, const pvl::Value& con, const pvl::Value& opacity, bool mousePos) {
  // The wave's strength is never set, so it stays 0: each row keeps its place, and the fragment is
  // the vertex colour times the texel under its coordinate, its alpha times `alpha`. A texel of
  // alpha 0 gives a fragment of alpha 0.
  pvl::ShaderKeepsClearTexelsClear(kWaveShader);
  c.call(fn::shader_set, {kWaveShader});
  c.call(fn::shader_set_uniform_f, {c.of(con, iv::uni_time), c.of(con, iv::var_time_var)});
  if (mousePos)
    c.call(fn::shader_set_uniform_f,
           {c.of(con, iv::uni_mouse_pos), c.of(con, iv::var_mouse_pos_x), c.of(con, iv::var_mouse_pos_y)});
  c.call(fn::shader_set_uniform_f,
         {c.of(con, iv::uni_resolution), c[gv::game_window_width], c[gv::game_window_height]});
  c.call(fn::shader_set_uniform_f, {c.of(con, iv::uni_wave_amount), c.of(con, iv::var_wave_amount)});
  c.call(fn::shader_set_uniform_f, {c.of(con, iv::uni_wave_distortion), c.of(con, iv::var_wave_distortion)});
  c.call(fn::shader_set_uniform_f, {c.of(con, iv::uni_wave_speed), c.of(con, iv::var_wave_speed)});
  c.call(fn::shader_set_uniform_f, {c.of(con, iv::uni_alpha), opacity});
}

void DrawCaptionSprite(pvl::Ctx& c) {
  const pvl::Value alpha = c[iv::alpha];
  SetWave(c, c[iv::con], alpha);
  c.call(fn::draw_sprite_ext, {c[bv::sprite_index], 0, c.x(), c.y(), c.at(bv::view_wview, 0) * 0.66 / 1920,
                               c.at(bv::view_hview, 0) * 0.66 / 1080, 0, kWhite, alpha});
  c.call(fn::shader_reset);
}

void DrawCaption(pvl::Ctx& c) {
  if (!c[iv::text_active]) {
    DrawCaptionSprite(c);
    return;
  }
  c.call(fn::draw_set_blend_mode, {kBlendAdd});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_42)});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c.call(fn::draw_set_colour, {c[gv::player2Color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_text_transformed, {c[bv::room_width] * 0.5, c.y(), c[iv::text], c.at(bv::view_wview, 0) / 1920,
                                     c.at(bv::view_hview, 0) / 1080, 0});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

void DrawKeyHint(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& text) {
  c.call(fn::draw_set_blend_mode, {kBlendAdd});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_36)});
  c.call(fn::draw_set_halign, {kAlignLeft});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c.call(fn::draw_set_colour, {c[gv::player2Color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c[bv::image_alpha] = c[iv::alpha];
  c[iv::_text] = text;
  c.script(code::pvl_Script_draw_im_text, {x, y, c[iv::_text]});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

void DestroyController(pvl::Ctx& c) {
  // Only an instance id: an object index here would take every instance of that object along.
  const pvl::Value con = c[iv::con];
  if (con.Real() >= kInstanceIdBase) c.with(con, [](pvl::Ctx& o) { o.call(fn::instance_destroy); });
}

}  // namespace drawn

// The ripple controller: the wave shader's handles, the owner's wave values and the shader time.
void code::pvl_Object_obj_controller_ripple_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {drawn::kWhite});
  c[iv::uni_time] = c.call(fn::shader_get_uniform, {drawn::kWaveShader, "time"});
  c[iv::var_time_var] = 0;
  c[iv::uni_mouse_pos] = c.call(fn::shader_get_uniform, {drawn::kWaveShader, "mouse_pos"});
  c[iv::var_mouse_pos_x] = c.x();
  c[iv::var_mouse_pos_y] = c.y();
  c[iv::uni_resolution] = c.call(fn::shader_get_uniform, {drawn::kWaveShader, "resolution"});
  c[iv::uni_wave_amount] = c.call(fn::shader_get_uniform, {drawn::kWaveShader, "wave_amount"});
  c[iv::var_wave_amount] = c.call(fn::random_range, {32, 45});
  c[iv::uni_wave_distortion] = c.call(fn::shader_get_uniform, {drawn::kWaveShader, "wave_distortion"});
  c[iv::var_wave_distortion] = c.call(fn::random_range, {200, 240});
  c[iv::uni_wave_speed] = c.call(fn::shader_get_uniform, {drawn::kWaveShader, "wave_speed"});
  const pvl::Value backward = c.call(fn::random_range, {-3, -2});
  const pvl::Value forward = c.call(fn::random_range, {2, 3});
  c[iv::var_wave_speed] = c.call(fn::choose, {backward, forward});
  c[iv::uni_alpha] = c.call(fn::shader_get_uniform, {drawn::kWaveShader, "alpha"});
  c[iv::shader_enabled] = 1;
}

// The shader time runs on once per frame; the point the title drawer passes becomes the window centre.
void code::pvl_Object_obj_controller_ripple_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::var_time_var] += 0.04;
  c[iv::var_mouse_pos_x] = c[gv::game_window_width] * 0.5;
  c[iv::var_mouse_pos_y] = c[gv::game_window_height] * 0.5;
}

// A ripple object that nothing uses: it does nothing and draws nothing.
void code::pvl_Object_obj_player_ripple_Create_0(CInstance*, CInstance*) {}
void code::pvl_Object_obj_player_ripple_Draw_0(CInstance*, CInstance*) {}

// The drawn-text parent: invisible for half a second, then fading in over three seconds while play
// runs, away while it does not, and out for good once `fade_out` is set.
void code::pvl_Object_obj_drawnText_parent_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 0;
  c[iv::alpha] = 0;
  c[iv::alpha_grow] = pvl::Value(1) / (c[bv::room_speed] * 3);
  c[iv::alpha_goal] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
  c[iv::fade_out] = 0;
  c[iv::fade_out_increment] = pvl::Value(1) / (c[bv::room_speed] * 0.5);
  c[iv::sound] = 1;
  c[iv::text_active] = 0;
  c[iv::text] = "blah";
  c[iv::con] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_controller_ripple});
  const pvl::Value con = c[iv::con];
  c.of(con, iv::var_wave_amount) = c.call(fn::random_range, {29, 45});
  c.of(con, iv::var_wave_distortion) = 400;
  const pvl::Value backward = c.call(fn::random_range, {-2.2, -1.3});
  const pvl::Value forward = c.call(fn::random_range, {1.3, 2.2});
  c.of(con, iv::var_wave_speed) = c.call(fn::choose, {backward, forward});
}

void code::pvl_Object_obj_drawnText_parent_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::sound])
    c[iv::audio] = c.call(fn::audio_play_sound, {c.call(fn::choose, {25, 26, 27, 28, 29, 30, 31}), 100, false});
  c[iv::active] = 1;
}

void code::pvl_Object_obj_drawnText_parent_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (pvl::IsText(c[gv::gameState], "active")) {
    if (c[iv::active].Get().Int() > 0 && c[iv::alpha] < c[iv::alpha_goal]) c[iv::alpha] += c[iv::alpha_grow];
  } else if (c[iv::alpha] > pvl::Value(0)) {
    c[iv::alpha] -= c[iv::fade_out_increment];
  }
  if (!c[iv::fade_out]) return;
  if (c[iv::alpha] > pvl::Value(0)) {
    c[iv::alpha] -= c[iv::fade_out_increment];
    return;
  }
  drawn::DestroyController(c);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_drawnText_parent_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  drawn::DrawCaption(c);
}

// The fade-out parent: a fixed life of three and a half seconds before the fade-out.
void code::pvl_Object_obj_drawnText_fadeOut_parent_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c.at(bv::alarm, 1) = c[bv::room_speed] * 3.5;
  c[iv::text_active] = 0;
}

void code::pvl_Object_obj_drawnText_fadeOut_parent_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_out] = 1;
  if (c[iv::sound]) c[iv::audio] = c.call(fn::audio_play_sound, {kFadeOutSound, 100, false});
}

void code::pvl_Object_obj_drawnText_fadeOut_parent_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

// The title parent: silent, and drawn rippled at the top centre of the view over the room.
void code::pvl_Object_obj_drawnTitle_fadeOut_parent_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c[iv::sound] = 0;
}

void code::pvl_Object_obj_drawnTitle_fadeOut_parent_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value alpha = c[iv::alpha];
  drawn::SetWave(c, c[iv::con], alpha, true);
  const pvl::Value vw = c.at(bv::view_wview, 0), vh = c.at(bv::view_hview, 0);
  c.call(fn::draw_sprite_ext, {c[bv::sprite_index], 0, c.at(bv::view_xview, 0) + vw / 2, c.at(bv::view_yview, 0) + 150,
                               vw * 0.66 / 1920, vh * 0.66 / 1080, 0, drawn::kWhite, alpha});
  c.call(fn::shader_reset);
}
