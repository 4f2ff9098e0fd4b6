// The shells: stationary shooters that turn their points towards a body within 500 pixels, mark the
// points one by one over a two-second charge and then fire from them all at once. The sea shell's 30
// points lie on a spiral and 29 of them fire at speed 1; the big shell waits half a second, keeps a
// ring of 120 ticks (60 places, two turns), spins its cross through the charge and fires 120 bullets
// ever faster round the ring.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/turret_shared.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kWhite = 0xFFFFFF, kRed = 255, kLineStrip = 3;

bool EveryNth(pvl::Ctx& c, const Value& n) {
  return Value(std::fmod(Value(c[iv::step_count]).Real(), n.Real())) == Value(0);
}

// Aims at the nearest body; answers whether it is within range and the shell idle, with its position.
bool Acquires(pvl::Ctx& c, Value* tx, Value* ty) {
  c.script(code::pvl_Script_nearest_player);
  c[iv::aim_target] = c[iv::player];
  if (!(c.call(fn::distance_to_object, {c[iv::aim_target]}) < c[iv::range]) || c[iv::fire] != Value(0)) return false;
  return turrets::TargetAt(c, c[iv::aim_target], tx, ty);
}

// The charge's start: the shot after reload_timer, the empty warning alarm.
void ChargeStarts(pvl::Ctx& c, const Value& tx, const Value& ty) {
  c[iv::fire] = 1;
  c.at(bv::alarm, 1) = c[iv::warning_timer];
  c.at(bv::alarm, 2) = c[iv::reload_timer];
  c[bv::direction] = c.call(fn::point_direction, {c.x(), c.y(), tx, ty});
}

// The shot's reset of the marking.
void ShotResets(pvl::Ctx& c) {
  c[iv::step_count] = 0;
  c[iv::sound_pitch] = c.call(fn::random_range, {c[iv::base_pitch] - 0.25, c[iv::base_pitch] + 0.5});
  c[iv::num] = 0;
  c[iv::time_between_draw] = c[iv::time_between_draw_start];
  c[iv::fire] = 0;
}

// A bullet from point k straight away from the shell.
void PointBullet(pvl::Ctx& c, int32_t k, const Value& speed) {
  const Value px = c[iv::point_x][k].Get(), py = c[iv::point_y][k].Get();
  c.script(code::pvl_Script_projectile_spawn, {px, py, speed, c.call(fn::point_direction, {c.x(), c.y(), px, py})});
}

// ---- Sea shell ----

// The spiral: 12 degrees apart from the direction, the radius falling from the outer one.
void Spiral(pvl::Ctx& c) {
  const int32_t n = Value(c[iv::max_projectile]).Int();
  Value r = c[iv::outer_radius];
  for (int32_t k = 0; k < n; ++k) {
    const Value a = c[bv::direction] + Value(360) * k / n;
    c[iv::point_x][k] = c.x() + c.call(fn::lengthdir_x, {r, a});
    c[iv::point_y][k] = c.y() + c.call(fn::lengthdir_y, {r, a});
    if (k >= 1) r = c[iv::outer_radius] * (n - k) / n;
  }
}

// ---- Big shell ----

// The ring: tick k at 6 degrees clockwise per tick from the direction, outer and inner ends.
void Ring(pvl::Ctx& c) {
  const int32_t n = Value(c[iv::max_projectile]).Int();
  for (int32_t k = 0; k < n; ++k) {
    const Value a = c[bv::direction] - c[iv::rotation_degrees] * k / n;
    c[iv::point_x][k] = c.x() + c.call(fn::lengthdir_x, {c[iv::outer_radius], a});
    c[iv::point_y][k] = c.y() + c.call(fn::lengthdir_y, {c[iv::outer_radius], a});
    c[iv::inner_x][k] = c.x() + c.call(fn::lengthdir_x, {c[iv::length2], a});
    c[iv::inner_y][k] = c.y() + c.call(fn::lengthdir_y, {c[iv::length2], a});
  }
}
void TickLine(pvl::Ctx& c, int32_t k) {
  c.call(fn::draw_line,
         {c[iv::inner_x][k].Get(), c[iv::inner_y][k].Get(), c[iv::point_x][k].Get(), c[iv::point_y][k].Get()});
}
}  // namespace

// ---- obj_seashell ----

QUORRIN_EVENT(pvl_Object_obj_seashell_Create_0) {
  c[iv::max_projectile] = 30;
  c[iv::num] = 0;
  c[iv::outer_radius] = 500;
  c[iv::aim_target] = obj::obj_player;
  c[iv::range] = 500;
  c[iv::fire] = 0;
  c[iv::reload_timer] = c[bv::room_speed] * 2;
  c[iv::warning_timer] = c[bv::room_speed] * 2.4;
  c[iv::time_between_draw_start] = 4;
  c[iv::time_between_draw] = 4;
  c[iv::step_count] = 0;
  c[iv::base_pitch] = 0.6;
  c[iv::sound_pitch] = 0.6;
  c[iv::sound_file] = 56;
  c[iv::fire_alpha] = 0.05;
  c[iv::alpha] = 1;
  c[iv::rad] = 32;
  c[iv::square_length] = c.call(fn::sqrt, {c.call(fn::sqr, {c[iv::rad] / 2}) * 2});
  c[iv::square_angle] = 0;
  c[iv::active] = 0;
  c[bv::direction] = c.call(fn::random, {360});
  Spiral(c);
  for (int32_t k = 29; k >= 0; --k) c[iv::drawn][k] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
}

QUORRIN_EVENT(pvl_Object_obj_seashell_Alarm_0) { c[iv::active] = 1; }

QUORRIN_EVENT(pvl_Object_obj_seashell_Alarm_1) { (void)c; }

// Acquires a body within range and turns the spiral to it; marks a point every fourth step while
// charging, each with a blip a little lower.
QUORRIN_EVENT(pvl_Object_obj_seashell_Step_0) {
  c[iv::step_count] += 1;
  if (c[iv::step_count] == c[bv::room_speed] * 5) c[iv::step_count] = 0;
  Value tx, ty;
  if (Acquires(c, &tx, &ty)) {
    ChargeStarts(c, tx, ty);
    Spiral(c);
  }
  if (c[iv::fire] == Value(1)) {
    c[iv::fire_alpha] += Value(0.5) / c[iv::reload_timer];
    if (EveryNth(c, c[iv::time_between_draw]) && c[iv::num] < c[iv::max_projectile]) {
      c[iv::drawn][Value(c[iv::num]).Int()] = 1;
      c[iv::sound_pitch] -= c.call(fn::random_range, {0.2, 0.3}) / c[iv::max_projectile];
      c[iv::sound_id] = c.call(fn::audio_play_sound, {c[iv::sound_file], 3, false});
      c.call(fn::audio_sound_gain, {c[iv::sound_id], 0.3, 1});
      c.call(fn::audio_sound_pitch, {c[iv::sound_id], c[iv::sound_pitch]});
      c[iv::num] += 1;
    }
  }
}

// Every point but the outer end fires.
QUORRIN_EVENT(pvl_Object_obj_seashell_Alarm_2) {
  ShotResets(c);
  c[iv::fire_alpha] = 0.05;
  c[iv::drawn][0] = 0;
  for (int32_t k = 1; k < 30; ++k) {
    c[iv::drawn][k] = 0;
    PointBullet(c, k, 1);
  }
}

QUORRIN_EVENT(pvl_Object_obj_seashell_Draw_0) {
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_primitive_begin, {kLineStrip});
  for (int32_t corner : {0, 1, 2, 3, 1}) {
    const Value a = c[iv::square_angle] + 90 * corner;
    c.call(fn::draw_vertex, {c.x() + c.call(fn::lengthdir_x, {c[iv::square_length], a}),
                             c.y() + c.call(fn::lengthdir_y, {c[iv::square_length], a})});
  }
  c[iv::square_angle] += 0.1;
  if (c[iv::square_angle] >= 360) c[iv::square_angle] -= 360;
  if (c[iv::square_angle] <= -360) c[iv::square_angle] += 360;
  c.call(fn::draw_primitive_end);
  c.call(fn::draw_set_alpha, {c[iv::fire_alpha]});
  c.call(fn::draw_set_circle_precision, {4});
  for (int32_t k = 0; k < 30; ++k) {
    if (c[iv::drawn][k].Get() != Value(1)) continue;
    const Value px = c[iv::point_x][k].Get(), py = c[iv::point_y][k].Get();
    c.call(fn::draw_line, {c.x(), c.y(), px, py});
    c.call(fn::draw_circle, {px, py, 4, true});
  }
  c.call(fn::draw_set_alpha, {0.3});
  if (c[iv::fire] == Value(0))
    for (int32_t k = 0; k < 30; ++k)
      c.call(fn::draw_circle, {c[iv::point_x][k].Get(), c[iv::point_y][k].Get(), 4, true});
  c.call(fn::draw_set_circle_precision, {64});
}

// ---- obj_bigshell ----

QUORRIN_EVENT(pvl_Object_obj_bigshell_Create_0) {
  c[iv::max_projectile] = 120;
  c[iv::rotation_degrees] = c[iv::max_projectile] * 6;
  for (int32_t k = 119; k >= 0; --k) {
    c[iv::point_x][k] = c.x();
    c[iv::point_y][k] = c.y();
    c[iv::inner_x][k] = c.x();
    c[iv::inner_y][k] = c.y();
    c[iv::drawn][k] = 0;
  }
  c[iv::num] = 0;
  c[iv::outer_radius] = 500;
  c[iv::length2] = 490;
  c[iv::rad] = 32;
  c[iv::color_1] = kWhite;
  c[iv::alpha] = 1;
  c[iv::aim_target] = obj::obj_player;
  c[iv::range] = 500;
  c[iv::fire] = 0;
  c[iv::active] = 0;
  c[iv::reload_timer] = c[bv::room_speed] * 2;
  c[iv::warning_timer] = c[bv::room_speed] * 1.2;
  c[iv::time_between_draw_start] = c[iv::rotation_degrees] / 360 * 2;
  c[iv::time_between_draw] = c[iv::time_between_draw_start];
  c[iv::step_count] = 0;
  c[iv::base_pitch] = 1;
  c[iv::sound_pitch] = 1;
  c[iv::sound_file] = 51;
  c[iv::sound_id] = 0;
  c[iv::fire_alpha_start] = 0.2;
  c[iv::fire_alpha] = 0.2;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
}

QUORRIN_EVENT(pvl_Object_obj_bigshell_Alarm_0) { c[iv::active] = 1; }

QUORRIN_EVENT(pvl_Object_obj_bigshell_Alarm_1) { (void)c; }

QUORRIN_EVENT(pvl_Object_obj_bigshell_Alarm_3) {
  c[iv::rotation_degrees] = c[iv::max_projectile] * 6;
  c[iv::time_between_draw_start] = c[iv::rotation_degrees] / 360 * 2;
  c[iv::time_between_draw] = c[iv::time_between_draw_start];
}

// From half a second on: acquires a body within range with a flash ring and the charge sound, then
// spins the cross two turns, brightens the ring and lowers the sound while it marks one tick every
// fourth step.
QUORRIN_EVENT(pvl_Object_obj_bigshell_Step_0) {
  if (c[iv::active] != Value(1)) return;
  c[iv::step_count] += 1;
  if (c[iv::step_count] >= c[bv::room_speed] * 15) c[iv::step_count] = c[bv::room_speed] * 5;
  Value tx, ty;
  if (Acquires(c, &tx, &ty)) {
    ChargeStarts(c, tx, ty);
    const Value flash = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashCircle});
    const Value colour = c[iv::color_1], size = c[iv::range];
    c.with(flash, [&](pvl::Ctx& f) {
      f[iv::color] = colour;
      f[iv::size] = size;
      f[iv::outline] = 1;
    });
    Ring(c);
    c[iv::sound_id] = c.call(fn::audio_play_sound, {c[iv::sound_file], 3, false});
    c.call(fn::audio_sound_gain, {c[iv::sound_id], 0.5, 1});
  }
  if (c[iv::fire] == Value(1)) {
    c[bv::direction] -= c[iv::rotation_degrees] / c[iv::reload_timer];
    c[iv::fire_alpha] += Value(0.1) / c[iv::reload_timer];
    c[iv::sound_pitch] -= Value(0.5) / c[iv::reload_timer];
    c.call(fn::audio_sound_pitch, {c[iv::sound_id], c[iv::sound_pitch]});
    if (EveryNth(c, c[iv::time_between_draw]) && c[iv::num] < c[iv::max_projectile]) {
      c[iv::drawn][Value(c[iv::num]).Int()] = 1;
      c[iv::num] += 1;
    }
  }
}

// All 120 ticks fire, faster and faster round the ring.
QUORRIN_EVENT(pvl_Object_obj_bigshell_Alarm_2) {
  ShotResets(c);
  c[iv::fire_alpha] = c[iv::fire_alpha_start];
  for (int32_t k = 0; k < 120; ++k) {
    c[iv::drawn][k] = 0;
    PointBullet(c, k, 1 + 2.5 * k / 120.0);
  }
}

QUORRIN_EVENT(pvl_Object_obj_bigshell_Draw_0) {
  c.call(fn::draw_set_colour, {Value(c[iv::color_1]).Int()});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::rad], true});
  const Value d = c[bv::direction], arm = c[iv::rad] * 1.5;
  for (double turn : {0.0, 90.0}) {
    const Value a = d + turn, b = d + turn + 180;
    c.call(fn::draw_line, {c.x() + c.call(fn::lengthdir_x, {arm, a}), c.y() + c.call(fn::lengthdir_y, {arm, a}),
                           c.x() + c.call(fn::lengthdir_x, {arm, b}), c.y() + c.call(fn::lengthdir_y, {arm, b})});
  }
  c.call(fn::draw_set_alpha, {c[iv::fire_alpha]});
  for (int32_t k = 0; k < 60; ++k) TickLine(c, k);
  c.call(fn::draw_set_alpha, {1});
  for (int32_t k = 0; k < 60; ++k)
    if (c[iv::drawn][k].Get() == Value(1)) TickLine(c, k);
  c.call(fn::draw_set_colour, {kRed});
  if (c[iv::num] < 60) {
    const int32_t n = Value(c[iv::num]).Int();
    c.call(fn::draw_line_width,
           {c[iv::inner_x][n].Get(), c[iv::inner_y][n].Get(), c[iv::point_x][n].Get(), c[iv::point_y][n].Get(), 5});
  }
}
