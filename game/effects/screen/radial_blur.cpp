// Radial blurs over the whole picture: view 0 is drawn into a window-sized surface, which Draw GUI
// draws back through the radial-blur shader. obj_radial_blur is a short pulse, obj_radial_blur_completion
// a steady blur after a menu choice that lasts until the room changes, obj_radial_blur_moving a slow
// blur whose centre sweeps across the view. Each frees the surface it made at its end or its room's.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kBlurShader = 3;
constexpr int32_t kWhite = 16777215, kBmNormal = 0;
constexpr int32_t kOsPs4 = 14;
constexpr int32_t kChapterChoiceRoom = 1, kFixedOffsetRoom = 49, kChapter3Room = 53;
constexpr int32_t kStart = 32778;
constexpr int32_t kChapter3Sound = 85;

// The uniform handles of the shader and the values first sent.
void Uniforms(pvl::Ctx& c) {
  c.call(fn::draw_set_colour, {kWhite});
  c[iv::uni_time] = c.call(fn::shader_get_uniform, {kBlurShader, "time"});
  c[iv::var_time_var] = 0;
  c[iv::uni_mouse_pos] = c.call(fn::shader_get_uniform, {kBlurShader, "mouse_pos"});
  c[iv::var_mouse_pos_x] = c.x();
  c[iv::var_mouse_pos_y] = c.y();
  c[iv::uni_resolution] = c.call(fn::shader_get_uniform, {kBlurShader, "resolution"});
  c[iv::var_resolution_x] = c[gv::game_window_width];
  c[iv::var_resolution_y] = c[gv::game_window_height];
  c[iv::uni_radial_blur_offset] = c.call(fn::shader_get_uniform, {kBlurShader, "radial_blur_offset"});
  c[iv::var_radial_blur_offset] = 0;
  c[iv::uni_radial_brightness] = c.call(fn::shader_get_uniform, {kBlurShader, "radial_brightness"});
  c[iv::var_radial_brightness] = 1;
  c[iv::uni_invert_strength] = c.call(fn::shader_get_uniform, {kBlurShader, "strength"});
  c[iv::var_invert_strength] = 0;
  // Nothing is known yet of the picture it draws (whether it covers the window).
  c[iv::covers_window] = 0;
  c[iv::app_surface_hidden] = 0;
}

// Full screen draws the surface unscaled; a windowed game reads the option as 0.
void FullScreenRule(pvl::Ctx& c) {
  if (c[gv::fullscreen_mode] > 0.5)
    c[iv::full_screen_effect] = 1;
  else
    c[gv::fullscreen_mode] = 0;
}

bool ChapterController(pvl::Ctx& c) {
  return bool(c.call(fn::instance_exists, {obj::obj_softmode_chapter_controller}));
}

void MakeOwnSurface(pvl::Ctx& c) {
  c[iv::surf] = c.call(fn::surface_create, {c[gv::game_window_width], c[gv::game_window_height]});
  c.at(bv::view_surface_id, 0) = c[iv::surf];
  c[iv::own_surface] = 1;
}

// The instance's own window-sized surface, made when it has none (or lost it); view 0 draws into it.
// A surface made here is the instance's own, which its end or its room's frees. A completion blur
// made while the chapter choice showed its surface has never set `surf`: it has none.
void OwnSurface(pvl::Ctx& c) {
  const pvl::Value surf = c[iv::surf];
  if (surf.IsUnset() || surf.IsUndefined() || !c.call(fn::surface_exists, {surf})) {
    MakeOwnSurface(c);
    return;
  }
  c.at(bv::view_surface_id, 0) = c[iv::surf];
}

// The surface this member shows: the chapter controller's while one exists (not on the console),
// otherwise its own.
pvl::Value SharedOrOwnSurface(pvl::Ctx& c, bool consoleOwnsSurface) {
  if (!consoleOwnsSurface && ChapterController(c)) {
    const pvl::Value shared = c.of(obj::obj_softmode_chapter_controller, iv::surf);
    c.at(bv::view_surface_id, 0) = shared;
    return shared;
  }
  OwnSurface(c);
  return c[iv::surf];
}

// A blur whose last picture covered the whole window opaque has the engine leave out the application
// surface's draw onto the window in this frame, which nothing would show: its Draw GUI draws over
// every pixel of it again, and gives the draw back.
void HideCoveredApplicationSurface(pvl::Ctx& c) {
  if (!c[iv::covers_window]) return;
  c.call(fn::application_surface_draw_enable, {false});
  c[iv::app_surface_hidden] = 1;
}

void GiveBackApplicationSurface(pvl::Ctx& c) {
  if (!c[iv::app_surface_hidden]) return;
  c.call(fn::application_surface_draw_enable, {true});
  c[iv::app_surface_hidden] = 0;
}

// At its end the instance gives back the application surface's draw and frees the surface it made;
// one that only shows the chapter controller's owns none.
void FreeOwnSurface(pvl::Ctx& c) {
  GiveBackApplicationSurface(c);
  if (!c[iv::own_surface]) return;
  c[iv::own_surface] = 0;
  if (c.call(fn::surface_exists, {c[iv::surf]})) c.call(fn::surface_free, {c[iv::surf]});
}

// The ramp of the blur amount: up while blurring, back down after.
void Ramp(pvl::Ctx& c, double up, double down) {
  if (c[iv::blurring])
    c[iv::var_radial_blur_offset] += c[iv::offset_per_frame] * up;
  else
    c[iv::var_radial_blur_offset] -= c[iv::offset_per_frame] * down;
}

// The source surface through the shader, with the six uniforms.
void DrawThroughShader(pvl::Ctx& c, const pvl::Value& source) {
  const bool shaded = bool(c[iv::shader_enabled]);
  if (shaded) {
    c.call(fn::shader_set, {kBlurShader});
    c.call(fn::shader_set_uniform_f, {c[iv::uni_time], c[iv::var_time_var]});
    c.call(fn::shader_set_uniform_f, {c[iv::uni_mouse_pos], c[iv::var_mouse_pos_x], c[iv::var_mouse_pos_y]});
    c.call(fn::shader_set_uniform_f, {c[iv::uni_resolution], c[iv::var_resolution_x], c[iv::var_resolution_y]});
    c.call(fn::shader_set_uniform_f, {c[iv::uni_radial_blur_offset], c[iv::var_radial_blur_offset]});
    c.call(fn::shader_set_uniform_f, {c[iv::uni_radial_brightness], c[iv::var_radial_brightness]});
    c.call(fn::shader_set_uniform_f, {c[iv::uni_invert_strength], c[iv::var_invert_strength]});
  }
  const bool unscaled = bool(c[iv::full_screen_effect]);
  if (unscaled)
    c.call(fn::draw_surface, {source, 0, 0});
  else
    c.call(fn::draw_surface_stretched, {source, 0, 0, c[gv::game_window_width], c[gv::game_window_height]});
  // The shader's fragments take the drawing alpha: at 1, over all of the GUI layer, the picture hides
  // whatever the window held. The application surface's draw, left out in a frame whose Step found
  // such a picture, is given back here for any frame in which this one does not draw.
  const pvl::Value width = unscaled ? c.call(fn::surface_get_width, {source}) : c[gv::game_window_width].Get();
  const pvl::Value height = unscaled ? c.call(fn::surface_get_height, {source}) : c[gv::game_window_height].Get();
  c[iv::covers_window] = c.call(fn::draw_get_alpha) >= pvl::Value(1) && shaded &&
                         width >= c.call(fn::display_get_gui_width) && height >= c.call(fn::display_get_gui_height);
  GiveBackApplicationSurface(c);
  c.call(fn::shader_reset);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

void StartDrawing(pvl::Ctx& c, bool followCentre) {
  c[iv::var_time_var] += 0.04;
  if (followCentre) {
    c[iv::var_mouse_pos_x] = c.x();
    c[iv::var_mouse_pos_y] = c.y();
  }
  c.call(fn::draw_set_blend_mode, {kBmNormal});
}

bool OnConsole(pvl::Ctx& c) { return c[bv::os_type] == kOsPs4; }
}  // namespace

// ---- obj_radial_blur: a pulse of 0.4 seconds ----

void code::pvl_Object_obj_radial_blur_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Uniforms(c);
  c[iv::shader_enabled] = 1;
  c[iv::full_screen_effect] = 0;
  FullScreenRule(c);
  MakeOwnSurface(c);
  c[iv::offset_per_frame] = 0.003;
  c[iv::blurring] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.1;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 0.4;
}

void code::pvl_Object_obj_radial_blur_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  HideCoveredApplicationSurface(c);
  Ramp(c, 3, 1);
}

void code::pvl_Object_obj_radial_blur_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::blurring] = 0;
}

void code::pvl_Object_obj_radial_blur_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

// While its surface exists the view is left pointing at it.
void code::pvl_Object_obj_radial_blur_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartDrawing(c, true);
  if (!c.call(fn::surface_exists, {c[iv::surf]})) MakeOwnSurface(c);
  DrawThroughShader(c, c[iv::surf]);
}

void code::pvl_Object_obj_radial_blur_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeOwnSurface(c);
}

// A room change runs no Destroy event, so the surface is freed at the room's end too.
void code::pvl_Object_obj_radial_blur_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeOwnSurface(c);
}

// ---- obj_radial_blur_completion: a steady blur after a menu choice, inverted on the new game
// plus choices ----

void code::pvl_Object_obj_radial_blur_completion_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Uniforms(c);
  if (c[bv::room] == kChapterChoiceRoom && ChapterController(c) &&
      c.of(obj::obj_title, iv::currentScreen) == "nothing" && c.of(obj::obj_softmode_chapter_controller, iv::ngp) > 0.5)
    c[iv::var_invert_strength] = 1;
  if (c[bv::room] == kChapter3Room && c.of(obj::obj_softgame_chapter3_select, iv::the_ngp) > 0.5)
    c[iv::var_invert_strength] = 1;
  c[iv::full_screen_effect] = 0;
  c[iv::shader_enabled] = 1;
  if (OnConsole(c))
    c[iv::full_screen_effect] = 1;
  else
    FullScreenRule(c);
  c[iv::own_surface] = 0;
  if (OnConsole(c) || !ChapterController(c))
    MakeOwnSurface(c);
  else
    c.at(bv::view_surface_id, 0) = c.of(obj::obj_softmode_chapter_controller, iv::surf);
  if (c[bv::room] == kFixedOffsetRoom)
    c[iv::offset_per_frame] = -0.002;
  else
    c[iv::offset_per_frame] = c.call(fn::random_range, {-0.004, -0.002});
  c[iv::blurring] = 1;
}

void code::pvl_Object_obj_radial_blur_completion_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  HideCoveredApplicationSurface(c);
  Ramp(c, 0.2, 1);
}

void code::pvl_Object_obj_radial_blur_completion_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::blurring] = 0;
}

void code::pvl_Object_obj_radial_blur_completion_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_radial_blur_completion_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

// A room change runs no Destroy event, so the surface is freed here.
void code::pvl_Object_obj_radial_blur_completion_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeOwnSurface(c);
}

void code::pvl_Object_obj_radial_blur_completion_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartDrawing(c, true);
  const pvl::Value source = SharedOrOwnSurface(c, OnConsole(c));
  DrawThroughShader(c, source);
}

void code::pvl_Object_obj_radial_blur_completion_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeOwnSurface(c);
}

// ---- obj_radial_blur_moving: a slow blur whose centre sweeps between the view's edges; start ends
// it early ----

void code::pvl_Object_obj_radial_blur_moving_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::completed] = 0;
  Uniforms(c);
  c[iv::full_screen_effect] = 1;
  c[iv::shader_enabled] = 1;
  FullScreenRule(c);
  c[iv::surf] = 0;
  c[iv::own_surface] = 0;
  if (ChapterController(c))
    c.at(bv::view_surface_id, 0) = c.of(obj::obj_softmode_chapter_controller, iv::surf);
  else
    MakeOwnSurface(c);
  c.at(bv::alarm, 0) = c[bv::room_speed] * 5.5;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 16.5;
  c[iv::offset_per_frame] = -0.003;
  c[iv::blurring] = 1;
  c[iv::moving_right] = 1;
}

void code::pvl_Object_obj_radial_blur_moving_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  HideCoveredApplicationSurface(c);
  if (c[iv::blurring] || !c[iv::completed]) Ramp(c, 0.2, 0.1);
  const pvl::Value left = c.at(bv::view_xview, 0);
  if (c[iv::moving_right]) {
    if (c[bv::x] < left + c.at(bv::view_wview, 0))
      c[bv::x] += 1;
    else
      c[iv::moving_right] = 0;
  } else if (c[bv::x] > left) {
    c[bv::x] -= 1;
  } else {
    c[iv::moving_right] = 1;
  }
  if (!c.call(fn::gamepad_button_check_pressed, {0, kStart})) return;
  c.call(fn::instance_destroy);
  if (c.call(fn::audio_is_playing, {kChapter3Sound})) c.call(fn::audio_stop_sound, {kChapter3Sound});
  c.of(obj::obj_softgame_chapter3_select, iv::hardgame_event) = 1;
  c.of(obj::obj_softgame_chapter3_select, iv::hardgame_text) = 0;
}

void code::pvl_Object_obj_radial_blur_moving_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::blurring] = 0;
}

void code::pvl_Object_obj_radial_blur_moving_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::var_radial_blur_offset] = 0;
  c.call(fn::audio_sound_gain, {c[gv::music_current_track], 1, 10000});
  c[iv::completed] = 1;
}

void code::pvl_Object_obj_radial_blur_moving_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

void code::pvl_Object_obj_radial_blur_moving_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeOwnSurface(c);
}

// The centre stays where it was when the blur stopped growing.
void code::pvl_Object_obj_radial_blur_moving_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartDrawing(c, bool(c[iv::blurring]));
  const pvl::Value source = SharedOrOwnSurface(c, false);
  DrawThroughShader(c, source);
}

void code::pvl_Object_obj_radial_blur_moving_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeOwnSurface(c);
}
