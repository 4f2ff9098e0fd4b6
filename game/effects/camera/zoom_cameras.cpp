// Zoom cameras: after a delay each writes a size and position into view 0 every step and grows them
// by a 16:9 step that itself speeds up in regular jumps, so the zoom starts slowly and accelerates;
// at its goal it snaps the view to exact values and performs its end actions. The timed members run
// by themselves; obj_cameraZoomout_pressA zooms while A is held and obj_camera_pressA_zoomsout zooms
// without end after Y; obj_camera_positionalzoom sizes the view to keep both bodies in sight.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kBlack = 0;
constexpr int32_t kFace1 = 32769, kFace3 = 32771, kFace4 = 32772;
constexpr int32_t kTitleRoom = 1;

enum class Zoom { Out, In };
enum class Writes { SizeAndPosition, SizeOnly };

// The start values every member shares; `wv` ... `yv` are the member's own.
void StartValues(pvl::Ctx& c, double wv, double hv, const pvl::Value& xv, const pvl::Value& yv) {
  c[iv::count] = 0;
  c[iv::zoom_multiplier] = 1;
  c[iv::width_growth] = 0.08;
  c[iv::height_growth] = 0.045;
  c[iv::wv] = wv;
  c[iv::hv] = hv;
  c[iv::xv] = xv;
  c[iv::yv] = yv;
}

void Delay(pvl::Ctx& c, const pvl::Value& steps) {
  c[iv::zoom_delay_time] = steps;
  c.at(bv::alarm, 0) = c[iv::zoom_delay_time];
}

// The step counter; from room_speed x 15 it wraps to room_speed x 4, which keeps the rhythm of
// the multiplier's jumps.
void Count(pvl::Ctx& c) {
  c[iv::count] += 1;
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
}

// One zoom step: the view shows the values computed a step earlier, then they grow (or shrink)
// around the view's centre.
void ZoomStep(pvl::Ctx& c, const pvl::Value& period, double increment, Zoom zoom,
              Writes writes = Writes::SizeAndPosition) {
  c[iv::width_growth] = c[iv::zoom_multiplier] * 0.08;
  c[iv::height_growth] = c[iv::zoom_multiplier] * 0.045;
  if (std::fabs(std::fmod(c[iv::count].Real(), period.Real())) <= pvl::Epsilon()) c[iv::zoom_multiplier] += increment;
  c.at(bv::view_wview, 0) = c[iv::wv];
  c.at(bv::view_hview, 0) = c[iv::hv];
  if (writes == Writes::SizeAndPosition) {
    c.at(bv::view_xview, 0) = c[iv::xv];
    c.at(bv::view_yview, 0) = c[iv::yv];
  }
  const double sign = zoom == Zoom::Out ? 1 : -1;
  const pvl::Value w = c[iv::width_growth].Get() * sign, h = c[iv::height_growth].Get() * sign;
  c[iv::wv] += w;
  c[iv::hv] += h;
  c[iv::xv] -= w / 2;
  c[iv::yv] -= h / 2;
}

pvl::Value Quarter(pvl::Ctx& c) { return c[bv::room_speed] / 4; }

void SetView(pvl::Ctx& c, double w, double h) {
  c.at(bv::view_wview, 0) = w;
  c.at(bv::view_hview, 0) = h;
}

void StoreBaseView(pvl::Ctx& c, double w, double h) {
  c[gv::view_width] = w;
  c[gv::view_height] = h;
}

// The wall controller of the level's current layer, or 0 without a level.
pvl::Value CurrentWallController(pvl::Ctx& c) {
  if (!c.call(fn::instance_exists, {obj::obj_level_controller})) return 0;
  const pvl::Value layer = c.of(obj::obj_level_controller, iv::wall_controller);
  const pvl::Value wall = c.of(obj::obj_level_controller, iv::current_wall).Get().At(layer.Int());
  if (wall == 0 || !c.call(fn::instance_exists, {wall})) return 0;
  return wall;
}

void ActiveOn(pvl::Ctx& c) { c[iv::active] = 1; }
}  // namespace

// ---- obj_camera_zoomout: from 64 x 36 at the room's centre out to 1280 x 720 under a black
// overlay that fades by a thirtieth a second; at the goal it ends the current wall group ----

void code::pvl_Object_obj_camera_zoomout_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 1.05;
  c[iv::wview_goal] = 1280;
  c[iv::hview_goal] = 720;
  StartValues(c, 64, 36, c[iv::wview_goal] * 0.5 - 32, c[iv::hview_goal] * 0.5 - 18);
  c[iv::active] = 1;
  Delay(c, c[bv::room_speed]);
  SetView(c, 64, 36);
}

void code::pvl_Object_obj_camera_zoomout_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ActiveOn(c);
}

void code::pvl_Object_obj_camera_zoomout_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Count(c);
  if (c.at(bv::view_wview, 0) < c[iv::wview_goal]) {
    if (!c[iv::active]) return;
    c[iv::alpha] -= pvl::Value(1) / (c[bv::room_speed] * 30);
    ZoomStep(c, Quarter(c), 0.25, Zoom::Out);
    return;
  }
  c.at(bv::view_wview, 0) = c[iv::wview_goal];
  c.at(bv::view_hview, 0) = c[iv::hview_goal];
  c.at(bv::view_xview, 0) = 0;
  c.at(bv::view_yview, 0) = 0;
  // The base view size the shake restores is the size the zoom ends at.
  StoreBaseView(c, 1280, 720);
  c.call(fn::instance_destroy);
  const pvl::Value wall = CurrentWallController(c);
  if (wall == 0) return;
  c.of(wall, iv::active_walls) = 0;
  c.of(wall, iv::state) = "destroy";
}

void code::pvl_Object_obj_camera_zoomout_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {kBlack});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_rectangle, {0, 0, c[gv::game_window_width], c[gv::game_window_height], false});
}

// ---- obj_camera_zoomout_egg: from 1280 x 720 at (1920, 1080) outwards, faster every second, until
// the view is more than 96000 wide ----

void code::pvl_Object_obj_camera_zoomout_egg_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartValues(c, 1280, 720, 1920, 1080);
  c[iv::active] = 0;
  Delay(c, c[bv::room_speed]);
}

void code::pvl_Object_obj_camera_zoomout_egg_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ActiveOn(c);
}

void code::pvl_Object_obj_camera_zoomout_egg_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Count(c);
  if (c[iv::active]) ZoomStep(c, c[bv::room_speed], 4.5, Zoom::Out);
  if (c.at(bv::view_wview, 0) > 96000) c.call(fn::instance_destroy);
}

// ---- obj_camera_zoomin_town: from 19200 x 10800 in to 2560 x 1440, where it stays ----

void code::pvl_Object_obj_camera_zoomin_town_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartValues(c, 19200, 10800, -6960, -3960);
  c[iv::zoom_multiplier] = 8;
  c[iv::active] = 0;
  Delay(c, 1);
  SetView(c, 19200, 10800);
  c.at(bv::view_xview, 0) = -6960;
  c.at(bv::view_yview, 0) = -3960;
}

void code::pvl_Object_obj_camera_zoomin_town_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ActiveOn(c);
}

void code::pvl_Object_obj_camera_zoomin_town_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Count(c);
  if (c[iv::active]) ZoomStep(c, c[bv::room_speed] * 0.4, 4, Zoom::In);
  if (c.at(bv::view_wview, 0) < 2560) {
    SetView(c, 2560, 1440);
    c[iv::active] = 0;
  }
}

// ---- obj_camera_1280_1920: from 1280 x 720 at (320, 180) out to 1920 x 1080 ----

void code::pvl_Object_obj_camera_1280_1920_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartValues(c, 1280, 720, 320, 180);
  c[iv::active] = 1;
  Delay(c, c[bv::room_speed] * 0.5);
  SetView(c, 1280, 720);
}

void code::pvl_Object_obj_camera_1280_1920_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ActiveOn(c);
}

void code::pvl_Object_obj_camera_1280_1920_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Count(c);
  if (c.at(bv::view_wview, 0) < 1920) {
    if (c[iv::active]) ZoomStep(c, Quarter(c), 1.5, Zoom::Out);
    return;
  }
  SetView(c, 1920, 1080);
  c.call(fn::instance_destroy);
}

// ---- obj_camera_1280to1920_multi: zooms only while the current wall group has exactly one wall
// left, and on reaching 1920 x 1080 takes that last count away itself ----

void code::pvl_Object_obj_camera_1280to1920_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartValues(c, 1280, 720, c.at(bv::view_xview, 0), c.at(bv::view_yview, 0));
  c[iv::active] = 0;
  Delay(c, c[bv::room_speed] * 0.5);
}

void code::pvl_Object_obj_camera_1280to1920_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ActiveOn(c);
}

void code::pvl_Object_obj_camera_1280to1920_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value wall = CurrentWallController(c);
  if (wall != 0 && c.of(wall, iv::active_walls) == 1) {
    if (!c[iv::active]) {
      StoreBaseView(c, 1280, 720);
      c[iv::xv] = c.at(bv::view_xview, 0);
      c[iv::yv] = c.at(bv::view_yview, 0);
      c.at(bv::view_wview, 0) = c[iv::wv];
      c.at(bv::view_hview, 0) = c[iv::hv];
    }
    c[iv::active] = 1;
  } else {
    c[iv::active] = 0;
  }
  Count(c);
  if (c.at(bv::view_wview, 0) < 1920) {
    if (c[iv::active]) ZoomStep(c, Quarter(c), 4.5, Zoom::Out);
    return;
  }
  SetView(c, 1920, 1080);
  StoreBaseView(c, 1920, 1080);
  c.call(fn::instance_destroy);
  if (wall != 0) c.of(wall, iv::active_walls) = c.of(wall, iv::active_walls).Get() - pvl::Value(1);
}

// ---- obj_camera_1280to1920_corner_multi: grows to the right and down from the view's corner ----

void code::pvl_Object_obj_camera_1280to1920_corner_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartValues(c, 1280, 720, c.at(bv::view_xview, 0), c.at(bv::view_yview, 0));
  c[iv::active] = 0;
  Delay(c, c[bv::room_speed] * 0.5);
  SetView(c, 1280, 720);
  StoreBaseView(c, 1280, 720);
}

void code::pvl_Object_obj_camera_1280to1920_corner_multi_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ActiveOn(c);
}

void code::pvl_Object_obj_camera_1280to1920_corner_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Count(c);
  if (c.at(bv::view_wview, 0) < 1920) {
    if (c[iv::active]) ZoomStep(c, Quarter(c), 1.5, Zoom::Out, Writes::SizeOnly);
    return;
  }
  SetView(c, 1920, 1080);
  StoreBaseView(c, 1920, 1080);
  c.call(fn::instance_destroy);
}

// ---- obj_camera_rooster_1280to1920: the rooster level's closing zoom; its end starts the credits ----

void code::pvl_Object_obj_camera_rooster_1280to1920_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartValues(c, 1280, 720, c.at(bv::view_xview, 0), c.at(bv::view_yview, 0));
  c[iv::active] = 0;
  Delay(c, c[bv::room_speed] * 2);
}

void code::pvl_Object_obj_camera_rooster_1280to1920_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ActiveOn(c);
}

void code::pvl_Object_obj_camera_rooster_1280to1920_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.at(bv::view_wview, 0) < 1920) {
    if (c[iv::active]) {
      c[iv::count] += 1;
      ZoomStep(c, Quarter(c), 4.5, Zoom::Out);
    }
  } else {
    SetView(c, 1920, 1080);
    StoreBaseView(c, 1920, 1080);
    c.call(fn::instance_destroy);
  }
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
}

void code::pvl_Object_obj_camera_rooster_1280to1920_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {0, 0, obj::obj_credits_control});
}

// ---- obj_cameraZoomout_pressA: zooms from 640 x 360 while A is held; at 1920 x 1080 it reports
// its layer's object done, once ----

namespace {
bool LayerCounterExists(pvl::Ctx& c) {
  return c[iv::layerID] != 0 && bool(c.call(fn::instance_exists, {c[iv::layerID]}));
}
}  // namespace

void code::pvl_Object_obj_cameraZoomout_pressA_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::layerID] = 0;
  StartValues(c, 640, 360, c.at(bv::view_xview, 0), c.at(bv::view_yview, 0));
  c[iv::active] = 0;
  c[iv::zoom_reported] = 0;
  Delay(c, c[bv::room_speed] * 0.5);
}

// The layer cannot complete before this camera has finished.
void code::pvl_Object_obj_cameraZoomout_pressA_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
  if (LayerCounterExists(c)) c.of(c[iv::layerID], iv::totalObjects) = c.of(c[iv::layerID], iv::totalObjects).Get() + 1;
}

void code::pvl_Object_obj_cameraZoomout_pressA_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c.call(fn::gamepad_button_check, {0, kFace1})) return;
  if (!c[iv::active]) {
    StoreBaseView(c, 640, 360);
    c[iv::xv] = c.at(bv::view_xview, 0);
    c[iv::yv] = c.at(bv::view_yview, 0);
    c.at(bv::view_wview, 0) = c[iv::wv];
    c.at(bv::view_hview, 0) = c[iv::hv];
  }
  c[iv::active] = 1;
  Count(c);
  if (c.at(bv::view_wview, 0) < 1920) {
    ZoomStep(c, Quarter(c), 0.2, Zoom::Out);
    return;
  }
  SetView(c, 1920, 1080);
  StoreBaseView(c, 1920, 1080);
  // The finished zoom takes its count away once, however long A stays held.
  if (c[iv::zoom_reported] || !LayerCounterExists(c)) return;
  c[iv::zoom_reported] = 1;
  c.of(c[iv::layerID], iv::totalObjects) = c.of(c[iv::layerID], iv::totalObjects).Get() - 1;
}

// ---- obj_camera_pressA_zoomsout: Y starts an endless zoom-out, X hands the view to the player
// camera; every room start resets it ----

void code::pvl_Object_obj_camera_pressA_zoomsout_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StoreBaseView(c, 1280, 720);
  StartValues(c, 1280, 720, c.at(bv::view_xview, 0), c.at(bv::view_yview, 0));
  c[iv::active] = 0;
  Delay(c, c[bv::room_speed] * 0.5);
  SetView(c, 1280, 720);
}

void code::pvl_Object_obj_camera_pressA_zoomsout_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

void code::pvl_Object_obj_camera_pressA_zoomsout_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::gamepad_button_check_pressed, {0, kFace4})) c[iv::active] = 1;
  if (c.call(fn::gamepad_button_check_pressed, {0, kFace3})) c.at(bv::view_object, 0) = obj::obj_player_camera;
  c[iv::count] += 1;
  if (c[iv::active]) ZoomStep(c, Quarter(c), 0.8, Zoom::Out);
}

void code::pvl_Object_obj_camera_pressA_zoomsout_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_perform, {0, 0});
  if (c[bv::room] != kTitleRoom) return;
  c.at(bv::view_xview, 0) = 0;
  c.at(bv::view_yview, 0) = 0;
  SetView(c, 1920, 1080);
}

// ---- obj_camera_positionalzoom: view 0 sized so both bodies fit with a margin, in 16:9 ----

void code::pvl_Object_obj_camera_positionalzoom_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::x_space] = 960;
  c[iv::y_space] = 540;
  c[iv::x_dist] = 0;
  c[iv::y_dist] = 0;
}

// Without both bodies the view keeps its size.
void code::pvl_Object_obj_camera_positionalzoom_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const ObjectIndex second = c[gv::hard_mode] > 0.5 ? obj::obj_quorrin_2 : obj::obj_player2;
  if (!c.call(fn::instance_exists, {obj::obj_player}) || !c.call(fn::instance_exists, {second})) return;
  c[iv::x_dist] = c.call(fn::abs, {c.of(obj::obj_player, bv::x).Get() - c.of(second, bv::x).Get()});
  c[iv::y_dist] = c.call(fn::abs, {c.of(obj::obj_player, bv::y).Get() - c.of(second, bv::y).Get()});
  if (c[iv::x_dist] * 9 < c[iv::y_dist] * 16) {
    c.at(bv::view_wview, 0) = (c[iv::y_dist] + c[iv::y_space]) * 1.777777;
    c.at(bv::view_hview, 0) = c[iv::y_dist] + c[iv::y_space];
  } else {
    c.at(bv::view_wview, 0) = c[iv::x_dist] + c[iv::x_space];
    c.at(bv::view_hview, 0) = (c[iv::x_dist] + c[iv::x_space]) * 0.5625;
  }
}
