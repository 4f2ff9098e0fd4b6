// The two screens drawn over a level through the wave shader of a ripple controller: the
// level-complete overlay (the run time, the best time and the prompt in time mode; rippling
// pictures otherwise) and the death screen (the death picture, faded out once the restart is asked
// for). Both draw in window pixels in the Draw GUI event; their Draw events are empty so that their
// sprites are not drawn in the room.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "text/drawn_text.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kAltogetherRoom = 20, kLonggRoom = 43, kTrianglePrinceRoom = 49, kRoosterRoom = 64,
                  kElectricFenceRoom = 91, kElectricFenceNgpRoom = 117;
constexpr int32_t kCompletionSound = 163;
constexpr int32_t kResultSprite = 53, kPromptSprite = 54, kNewAgeSprite = 61, kNewAgeDeathSprite = 59;
constexpr int32_t kGpFace1 = 32769, kGpFace3 = 32771;
constexpr int32_t kBlendNormal = 0, kBlendAdd = 1, kBlendSubtract = 3;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1, kAlignMiddle = 1;

bool RoomIs(pvl::Ctx& c, int32_t room) { return c[bv::room] == pvl::Value(room); }

// The room type of the palette the room is drawn in: the one the palette script applied last, which
// the rooms, the layers of a level and the front end's screens all hand it in g_room_type (the front
// end's own choice, room_type, is not touched by a level and still holds the type of the list a
// level was chosen from).
int32_t PaletteType(pvl::Ctx& c) { return c[gv::g_room_type].Get().Int(); }

// The blend mode of the palette for the rippling pictures: additive on the dark palettes,
// subtractive on the light ones, unchanged for any other value.
void PictureBlend(pvl::Ctx& c) {
  switch (PaletteType(c)) {
    case 0:
    case 5:
    case 8:
      c.call(fn::draw_set_blend_mode, {kBlendAdd});
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 9:
      c.call(fn::draw_set_blend_mode, {kBlendSubtract});
      break;
    default:
      break;
  }
}

// The wave shader set from the controller `con` names, at the owner's opacity.
void SetRipple(pvl::Ctx& c, const pvl::Value& opacity) { drawn::SetWave(c, c[iv::con], opacity); }

// A sprite frame drawn at (x, y) scaled by the window's size against the 1920 x 1080 reference
// times `scale`.
void DrawScaled(pvl::Ctx& c, const pvl::Value& sprite, int32_t frame, const pvl::Value& x, const pvl::Value& y,
                double scale, const pvl::Value& colour, const pvl::Value& opacity) {
  c.call(fn::draw_sprite_ext,
         {sprite, frame, x, y, c[iv::width] / 1920 * scale, c[iv::height] / 1080 * scale, 0, colour, opacity});
}

// The 2-D array element [row, column] of a global.
pvl::Value Cell(pvl::Ctx& c, GlobalSlot array, const pvl::Value& row, const pvl::Value& column) {
  return c[array][row * ARRAY_ROW_STRIDE + column].Get();
}

void PressATimeMode(pvl::Ctx& c) {
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_108)});
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c[iv::g_chapter] = c[gv::last_chapter];
  c[iv::g_level] = c[gv::last_level];
  const int32_t room = c[bv::room].Get().Int();
  if (room == kTrianglePrinceRoom) {
    c[iv::g_chapter] = 2;
    c[iv::g_level] = 10;
  } else if (room != kElectricFenceRoom && room != kElectricFenceNgpRoom) {
    c[iv::g_level] -= 1;
  }
  const bool hardPlusSoftChapter = c[gv::hard_mode].Get().Int() > 0 && c[gv::current_chapter] < pvl::Value(4);
  const pvl::Value best =
      Cell(c, hardPlusSoftChapter ? gv::best_time_ngp : gv::best_time, c[iv::g_chapter], c[iv::g_level]);
  const pvl::Value xscale = c[iv::width] / 1920, yscale = c[iv::height] / 1080;
  const pvl::Value x = c.x(), y = c.y();

  c.call(fn::draw_set_alpha, {c[iv::congrats_alpha]});
  const pvl::Value timer = room == kRoosterRoom ? c.of(obj::obj_control_rooster, iv::current_level_timer)
                                                : c.of(obj::obj_level_controller, iv::current_level_timer);
  c.call(fn::draw_text_transformed, {x, y + c[iv::height] * 0.35, c.call(fn::string, {timer / 60}), xscale, yscale, 0});

  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_42)});
  c.call(fn::draw_set_alpha, {c[iv::music_alpha]});
  const pvl::Value bestLine =
      pvl::Value(c.of(obj::obj_languages, iv::chapter1_text_0)) + pvl::Value(" ") + c.call(fn::string, {best});
  c.call(fn::draw_text_transformed, {x, y + c[iv::height] * 0.475, bestLine, xscale, yscale, 0});

  c.call(fn::draw_set_alpha, {c[iv::continue_alpha]});
  c[bv::image_alpha] = c[iv::continue_alpha];
  c.call(fn::draw_set_halign, {kAlignLeft});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_36)});
  c[iv::text] = pvl::Value("[[PS4_SQUARE]] ") + c.call(fn::string, {c.of(obj::obj_languages, iv::pause_text_1)});
  c[iv::text_w] = c[iv::text];
  c[iv::str_w] = c.call(fn::string_width, {c[iv::text_w]}) * 0.5;
  const double shift = c[gv::language] == pvl::Value("russian") ? 110 : 145;
  c.script(code::pvl_Script_draw_im_text, {x - c[iv::str_w] + shift, y + c[iv::height] * 0.565, c[iv::text]});
}

void PressAPictures(pvl::Ctx& c) {
  const pvl::Value x = c.x(), y = c.y();
  const pvl::Value enabled = c.of(c[iv::con], iv::shader_enabled);
  if (c[gv::new_age]) {
    if (enabled) {
      c.call(fn::draw_set_blend_mode, {kBlendAdd});
      SetRipple(c, c[iv::congrats_alpha]);
      DrawScaled(c, kNewAgeSprite, 1, x, y + c[iv::height] * 0.5, 0.75, kWhite, c[iv::continue_alpha]);
      c.call(fn::shader_reset);
    }
    c.call(fn::draw_set_blend_mode, {kBlendNormal});
    return;
  }
  if (!enabled) return;
  const pvl::Value colour = c[iv::color];
  const pvl::Value lower = y + c[iv::height] * 0.75;
  SetRipple(c, c[iv::congrats_alpha]);
  DrawScaled(c, kResultSprite, 0, x, y + c[iv::height] * 0.25, 0.75, colour, c[iv::congrats_alpha]);
  DrawScaled(c, kPromptSprite, 1, x, lower, 0.75, colour, c[iv::continue_alpha]);
  c.call(fn::shader_reset);
  DrawScaled(c, kPromptSprite, 2, x, lower, 0.75, colour, c[iv::congrats_alpha]);
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  DrawScaled(c, kPromptSprite, 3, x, lower, 0.75, colour, c[iv::congrats_alpha]);
}

}  // namespace

// ---- The level-complete overlay ----

void code::pvl_Object_obj_pressA_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::width] = c[gv::game_window_width];
  c[iv::height] = c[gv::game_window_height];
  c[bv::x] = c[iv::width] / 2;
  c[bv::y] = 0;
  c[iv::congrats_alpha] = -0.25;
  c[iv::continue_alpha] = -0.25;
  c[iv::music_alpha] = 0;
  c[bv::image_alpha] = 0;
  c[iv::congrats_trigger] = 1;
  c[iv::continue_trigger] = 0;
  c[iv::music_trigger] = 0;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 1.4;
  c[iv::color] = c[gv::text_color];
  c[iv::alpha_minus] = 0;

  c[iv::con] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_controller_ripple});
  c[iv::wave_amt_goal] = c.call(fn::random_range, {100, 145});
  c.call(fn::random_range, {200, 240});
  c[iv::wave_speed_goal] = c.call(fn::random_range, {-3, -2});
  auto setWaves = [&c](double amount0, double amount1, double distortion0, double distortion1, double speed0,
                       double speed1) {
    const pvl::Value con = c[iv::con];
    c.of(con, iv::var_wave_amount) = c.call(fn::random_range, {amount0, amount1});
    c.of(con, iv::var_wave_distortion) = c.call(fn::random_range, {distortion0, distortion1});
    c.of(con, iv::var_wave_speed) = c.call(fn::random_range, {speed0, speed1});
  };
  setWaves(80, 120, 300, 400, 50, 60);
  c[iv::lerp_amt] = 0.025;
  c[iv::text_active] = 0;
  c[iv::aud] = 0;
  c[iv::aud2] = 0;

  if (c[gv::time_mode].Get().Int() > 0 && c[gv::current_chapter] > pvl::Value(0) && !RoomIs(c, kAltogetherRoom)) {
    c[iv::text_active] = 1;
    setWaves(32, 45, 30, 50, 12, 20);
    c.call(fn::instance_create,
           {c[gv::game_window_width] * 0.5, c[gv::game_window_height] * 0.5, obj::obj_radial_blur_moving});
    c[iv::aud] = c.call(fn::audio_play_sound, {kCompletionSound, 0, false});
    c[iv::aud2] = c.call(fn::audio_play_sound, {kCompletionSound, 0, false});
    c.call(fn::audio_sound_pitch, {c[iv::aud2], 1.3333});
  }
}

void code::pvl_Object_obj_pressA_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::continue_trigger] = 1;
  c[iv::music_trigger] = 1;
}

void code::pvl_Object_obj_pressA_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.of(obj::obj_globalvars, iv::blackout)) {
    c[iv::continue_alpha] = 0;
    c[iv::music_alpha] -= 0.21;
    c[iv::congrats_alpha] = 0;
    return;
  }
  if (c[iv::congrats_trigger]) {
    if (c[iv::congrats_alpha] < pvl::Value(1)) c[iv::congrats_alpha] += 0.005;
    const pvl::Value con = c[iv::con];
    c.of(con, iv::var_wave_amount) =
        c.call(fn::lerp, {c.of(con, iv::var_wave_amount), c[iv::wave_amt_goal], c[iv::lerp_amt]});
    c.of(con, iv::var_wave_speed) =
        c.call(fn::lerp, {c.of(con, iv::var_wave_speed), c[iv::wave_speed_goal], c[iv::lerp_amt]});
  }
  if (c[iv::music_trigger] && c[iv::music_alpha] < pvl::Value(1)) c[iv::music_alpha] += 0.01;
  if (c[iv::continue_trigger] && c[iv::continue_alpha] < pvl::Value(1)) c[iv::continue_alpha] += 0.01;
  const bool face = c.call(fn::gamepad_button_check_pressed, {0, kGpFace1}) ||
                    c.call(fn::gamepad_button_check_pressed, {0, kGpFace3});
  if (face && RoomIs(c, kLonggRoom)) c[iv::alpha_minus] = 1;
  if (c[iv::alpha_minus] && c[iv::continue_alpha] > pvl::Value(-0.5)) {
    c[iv::continue_alpha] -= 0.04;
    c[iv::music_alpha] -= 0.04;
    c[iv::congrats_alpha] -= 0.04;
  }
}

// Room End: the completion sounds fade out over a second.
void code::pvl_Object_obj_pressA_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  for (InstanceSlot sound : {iv::aud, iv::aud2})
    if (c.call(fn::audio_is_playing, {c[sound]}) && c[iv::text_active].Get().Int() > 0)
      c.call(fn::audio_sound_gain, {c[sound], 0, 1000});
}

void code::pvl_Object_obj_pressA_Draw_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_pressA_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // From here on the controller is read through its object: the first one that exists.
  c[iv::con] = obj::obj_controller_ripple;
  const bool timeMode = bool(c[iv::text_active]);
  if (timeMode) {
    const int32_t palette = PaletteType(c);
    if (palette == 0)
      c.call(fn::draw_set_blend_mode, {kBlendAdd});
    else if (palette == 3 || palette == 95)
      c.call(fn::draw_set_blend_mode, {kBlendNormal});
    PressATimeMode(c);
  } else {
    PictureBlend(c);
    PressAPictures(c);
  }
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// ---- The death screen ----

void code::pvl_Object_obj_youDied_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::width] = c[gv::game_window_width];
  c[iv::height] = c[gv::game_window_height];
  c[bv::x] = c[iv::width] / 2;
  c[bv::y] = c[iv::height] / 2;
  c[iv::alpha] = -0.5;
  c[bv::image_alpha] = 0;
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_level_complete_controller});
  c[iv::con] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_controller_ripple});
}

void code::pvl_Object_obj_youDied_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.of(obj::obj_level_controller, iv::restarting))
    c[iv::alpha] -= 0.21;
  else if (c[iv::alpha] < pvl::Value(1))
    c[iv::alpha] += 0.016;
  c[bv::image_alpha] = c[iv::alpha];
  const int32_t view = c[bv::view_current] == pvl::Value(0) ? 0 : 1;
  c[bv::x] = c.at(bv::view_xview, view) + c.at(bv::view_wview, view) / 2;
  c[bv::y] = c.at(bv::view_yview, view) + c.at(bv::view_hview, view) / 2;
}

void code::pvl_Object_obj_youDied_Draw_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_youDied_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PictureBlend(c);
  const pvl::Value opacity = c[bv::image_alpha];
  const pvl::Value centreX = c[iv::width] / 2, centreY = c[iv::height] / 2;
  if (RoomIs(c, kRoosterRoom)) {
    c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
    c.call(fn::draw_set_halign, {kAlignCentre});
    c.call(fn::draw_text, {c.x(), c.y(), "tryagain"});
  } else if (c[gv::new_age]) {
    c.call(fn::draw_set_blend_mode, {kBlendAdd});
    SetRipple(c, opacity);
    c.call(fn::draw_sprite_ext, {kNewAgeDeathSprite, 0, centreX, centreY, c[iv::width] / 1920 * 0.5,
                                 pvl::Value(0.5) * c[iv::height] / 1080, 0, kWhite, opacity});
    c.call(fn::shader_reset);
    c.call(fn::draw_set_blend_mode, {kBlendNormal});
  } else {
    SetRipple(c, opacity);
    // 100 pixels right of the centre on the 1920-pixel reference screen.
    DrawScaled(c, c[bv::sprite_index], 0, centreX + pvl::Value(100) / (pvl::Value(1920) / c[iv::width]), centreY, 1,
               kWhite, opacity);
    c.call(fn::shader_reset);
  }
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}
