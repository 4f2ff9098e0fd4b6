// The turrets of timed volleys. The even-shot turrets aim at the nearest body and every 3.9 seconds
// sweep their barrel across it, a bullet every tenth step 6 degrees apart; the four-way turret fires
// a cross every 1.8 seconds and turns 45 degrees between crosses; the three-second spread keeps its
// barrel on the nearest body and fires ten bullets at once every 3.9 seconds. All fade in, fade out
// once the level is complete, and fire only in play; a cross that falls due outside play is lost with
// the rest of its chain, and a turn whose end falls due outside play goes on.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/turret_shared.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using turrets::Active;
using turrets::Complete;

constexpr double kRad = 32, kBarrelWidth = 10;

Value RimX(pvl::Ctx& c, const Value& angle) { return turrets::Along(c, kRad, angle, true); }
Value RimY(pvl::Ctx& c, const Value& angle) { return turrets::Along(c, kRad, angle, false); }

// Turns the barrel towards the target by at most the rate; a target with no instance is the room's
// origin.
void TurnTo(pvl::Ctx& c, double rate) {
  Value tx, ty;
  turrets::TargetOrOrigin(c, c[iv::aim_target], &tx, &ty);
  c.script(code::pvl_Script_turn_towards_direction, {c.call(fn::point_direction, {c.x(), c.y(), tx, ty}), rate});
}

// The nearest body: by instance when the third body is there, else by object.
void ChooseTarget(pvl::Ctx& c) {
  if (c.call(fn::instance_exists, {obj::obj_quorrin_2}))
    c.script(code::pvl_Script_nearest_player_softhard);
  else
    c.script(code::pvl_Script_nearest_player);
  c[iv::aim_target] = c[iv::player];
}

// Up by 0.01 a step to 1, down by 0.02 a step once the level is complete.
void Fade(pvl::Ctx& c) {
  if (c[iv::alpha] < 1) c[iv::alpha] += 0.01;
  if (Complete(c)) c[iv::alpha] -= 0.02;
}

// The body disc at the alpha, and the barrel from the centre at the direction.
void BodyAndBarrel(pvl::Ctx& c, const Value& alpha) {
  c.call(fn::draw_set_alpha, {alpha});
  c.call(fn::draw_set_colour, {Value(c[gv::turretBaseColor]).Int()});
  c.call(fn::draw_circle, {c.x(), c.y(), kRad, false});
  c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
  const Value d = c[bv::direction];
  c.call(fn::draw_line_width, {c.x(), c.y(), RimX(c, d), RimY(c, d), kBarrelWidth});
}

// ---- The even-shot turrets ----

void EvenCreate(pvl::Ctx& c) {
  c[bv::image_angle] = c.call(fn::random, {360});
  c[iv::fire] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
  c[iv::count] = 0;
  c[iv::alpha] = 0;
  c[iv::rotDir] = 3;
  c[bv::image_speed] = 0;
  c[iv::painted] = 0;
  c[iv::aim_target] = obj::obj_player;
  c.call(fn::event_inherited);
}

// `wrapAt` seconds of count go back to four; a bullet of the speed every tenth step of a volley.
void EvenStep(pvl::Ctx& c, double speed, double wrapAt) {
  c[iv::count] += 1;
  if (c[iv::count] >= c[bv::room_speed] * wrapAt) c[iv::count] = c[bv::room_speed] * 4;
  if (c[iv::fire] == Value(1) && Value(std::fmod(Value(c[iv::count]).Real(), 10)) == Value(0) && Active(c)) {
    c[bv::direction] += c[iv::rotDir];
    c[bv::image_angle] = c[bv::direction];
    const Value d = c[bv::direction];
    c.script(code::pvl_Script_projectile_spawn, {RimX(c, d), RimY(c, d), speed, d});
  }
  if (!(c[iv::fire] > 0.5)) {
    ChooseTarget(c);
    TurnTo(c, 4);
  }
  c[bv::image_alpha] = c[iv::alpha];
  Fade(c);
  c.call(fn::event_inherited);
}

// The volley starts 30 degrees to the side the sweep comes from.
void EvenVolleyStart(pvl::Ctx& c) {
  c[iv::fire] = 1;
  c[iv::rotDir] = c.call(fn::choose, {-6, 6});
  c.script(code::pvl_Script_nearest_player);
  c[iv::aim_target] = c[iv::player];
  Value tx, ty;
  turrets::TargetOrOrigin(c, c[iv::aim_target], &tx, &ty);
  const Value a = c.call(fn::point_direction, {c.x(), c.y(), tx, ty});
  c[bv::direction] = c[iv::rotDir] == Value(-6) ? a + 30 : a - 30;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.9;
}
void EvenVolleyEnd(pvl::Ctx& c) {
  c[iv::fire] = 0;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 3;
}
void EvenDraw(pvl::Ctx& c) {
  if (!(c[iv::draw] > 0.5) || Complete(c)) return;
  BodyAndBarrel(c, 1);
}
}  // namespace

// The events of an even-shot turret of the bullet speed whose count wraps at `wrap` seconds.
#define QUORRIN_EVEN_SHOT(object, speed, wrap)                                            \
  QUORRIN_EVENT(pvl_Object_##object##_Create_0) { EvenCreate(c); }                        \
  QUORRIN_EVENT(pvl_Object_##object##_Step_1) { c.script(code::pvl_Script_repeat_step); } \
  QUORRIN_EVENT(pvl_Object_##object##_Step_0) { EvenStep(c, speed, wrap); }               \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_0) { EvenVolleyEnd(c); }                      \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_1) { EvenVolleyStart(c); }                    \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_2) { c[iv::painted] = 0; }                    \
  QUORRIN_EVENT(pvl_Object_##object##_Draw_0) { EvenDraw(c); }

QUORRIN_EVEN_SHOT(obj_turret_evenshot_mult, 1, 35)
QUORRIN_EVEN_SHOT(obj_turret_evenshot_quicker, 2, 15)
#undef QUORRIN_EVEN_SHOT

// ---- obj_turret_4way_multi ----

QUORRIN_EVENT(pvl_Object_obj_turret_4way_multi_Create_0) {
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1.8;
  c[bv::direction] = 0;
  c[iv::rotate] = 0;
  c[iv::alpha] = 0;
  c[iv::painted] = 0;
  c.call(fn::event_inherited);
}

QUORRIN_EVENT(pvl_Object_obj_turret_4way_multi_Step_1) { c.script(code::pvl_Script_repeat_step); }

QUORRIN_EVENT(pvl_Object_obj_turret_4way_multi_Step_0) {
  if (c[iv::rotate] > 0.5) c[bv::direction] += 0.375;
  Fade(c);
  c.call(fn::event_inherited);
}

// Four bullets at right angles from 30 pixels out; the turn starts half a second later and stops a
// second after that.
QUORRIN_EVENT(pvl_Object_obj_turret_4way_multi_Alarm_0) {
  if (turrets::ShotLost(c)) return;
  for (int32_t k = 0; k < 4; ++k) {
    const Value a = c[bv::direction] + 90 * k;
    c.script(code::pvl_Script_projectile_spawn,
             {c.x() + c.call(fn::lengthdir_x, {30, a}), c.y() + c.call(fn::lengthdir_y, {30, a}), 0.8, a});
  }
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1.8;
  c.at(bv::alarm, 1) = c[bv::room_speed] / 2;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 1.5;
}

QUORRIN_EVENT(pvl_Object_obj_turret_4way_multi_Alarm_1) { c[iv::rotate] = 1; }

QUORRIN_EVENT(pvl_Object_obj_turret_4way_multi_Alarm_2) {
  if (!turrets::ShotLost(c)) c[iv::rotate] = 0;
}

// The body and a cross whose arms point along the four bullet directions.
QUORRIN_EVENT(pvl_Object_obj_turret_4way_multi_Draw_0) {
  if (!(c[iv::draw] > 0.5) || Complete(c)) return;
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {Value(c[gv::turretBaseColor]).Int()});
  c.call(fn::draw_circle, {c.x(), c.y(), kRad, false});
  c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
  const Value d = c[bv::direction];
  c.call(fn::draw_line_width, {RimX(c, d + 90), RimY(c, d + 90), RimX(c, d + 270), RimY(c, d + 270), kBarrelWidth});
  c.call(fn::draw_line_width, {RimX(c, d + 180), RimY(c, d + 180), RimX(c, d), RimY(c, d), kBarrelWidth});
}

// ---- obj_3sec_simul_multi ----

QUORRIN_EVENT(pvl_Object_obj_3sec_simul_multi_Create_0) {
  c.call(fn::event_inherited);
  c[iv::aim_target] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[bv::image_angle] = c.call(fn::random, {360});
  c[iv::fire] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
  c[iv::alpha] = 0;
  const Value flash = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.of(flash, iv::size) = 30;
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 32, 16, c[gv::player1Color]});
}

QUORRIN_EVENT(pvl_Object_obj_3sec_simul_multi_Alarm_1) {
  c[iv::fire] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.9;
}

QUORRIN_EVENT(pvl_Object_obj_3sec_simul_multi_Alarm_0) {
  c[iv::fire] = 0;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 3;
}

// Aims in every state; a loaded volley leaves at the first step in play, ten bullets over 81 degrees.
QUORRIN_EVENT(pvl_Object_obj_3sec_simul_multi_Step_0) {
  ChooseTarget(c);
  TurnTo(c, 5);
  if (std::trunc(Value(c[iv::fire]).Real()) > 0 && Active(c)) {
    const Value d = c[bv::direction];
    const Value mx = RimX(c, d), my = RimY(c, d);
    for (c[iv::i] = 0; c[iv::i] < 10; c[iv::i] += 1)
      c.script(code::pvl_Script_projectile_spawn, {mx, my, 1, d - c[iv::i] * 90 / 10 + 45});
    c[iv::fire] = 0;
  }
  Fade(c);
  c.call(fn::event_inherited);
}

QUORRIN_EVENT(pvl_Object_obj_3sec_simul_multi_Draw_0) {
  if (!(c[iv::draw] > 0.5)) return;
  BodyAndBarrel(c, c[iv::alpha]);
}
