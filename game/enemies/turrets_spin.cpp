// The spinning emitters. obj_spinburst_infinite and obj_spinburst_turret turn half a degree a step,
// fire an opening bullet two seconds in and then spray a spiral, a bullet every third step, from the
// fourth second on: the first for ever, the turret in a window of each 22-second cycle. obj_spin_test
// and its three fixed relatives turn without pause and fire a trail bullet every twelfth of a second
// (the dual one two opposite bullets every sixth). All fade in, fade out once the level is complete
// and fire only in play; a shot that falls due outside play is lost, and with it the chain of shots.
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
using turrets::ShotLost;

constexpr double kBarrel = 32, kBarrelWidth = 10, kTrailPoints = 3;
// The rooms where the spin turret turns slower, and the one where its bullets are slow and short-lived.
constexpr int32_t kSlowSpinRooms[] = {30, 46, 59};
constexpr int32_t kShortLifeRoom = 59;
// The room where the spin-burst turret starts pointing up and turns faster.
constexpr int32_t kUpwardBurstRoom = 58;

bool InRoom(pvl::Ctx& c, int32_t room) { return c[bv::room] == Value(room); }

// The point on the rim at the angle.
Value RimX(pvl::Ctx& c, const Value& angle) { return turrets::Along(c, kBarrel, angle, true); }
Value RimY(pvl::Ctx& c, const Value& angle) { return turrets::Along(c, kBarrel, angle, false); }

// The disc and the barrel, from the centre (or across the whole diameter) to the rim at the
// direction; nothing while out of view or once the level is complete.
void EmitterDraw(pvl::Ctx& c, bool diameter) {
  if (!(c[iv::draw] > 0.5) || Complete(c)) return;
  const Value d = c[bv::direction];
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {Value(c[gv::turretBaseColor]).Int()});
  c.call(fn::draw_circle, {c.x(), c.y(), kBarrel, false});
  c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
  const Value x0 = diameter ? RimX(c, d - 180) : Value(c.x()), y0 = diameter ? RimY(c, d - 180) : Value(c.y());
  c.call(fn::draw_line_width, {x0, y0, RimX(c, d), RimY(c, d), kBarrelWidth});
}

// ---- The spin-burst emitters ----

void BurstCreate(pvl::Ctx& c) {
  c.at(bv::alarm, 0) = c[bv::room_speed] * 2;
  c[iv::draw] = 1;
  c[iv::ang] = c.call(fn::random, {360});
  c[bv::direction] = c[iv::ang];
  c[bv::image_angle] = c[iv::ang] - 25;
  c[iv::alpha] = 0;
  c[bv::image_speed] = 0;
  c[iv::count] = 0;
  c[iv::burst] = 0;
}
void BurstArrival(pvl::Ctx& c) {
  c.call(fn::instance_create, {c.x(), c.y() + 16, obj::obj_flashCircle});
  c.call(fn::instance_create, {c.x(), c.y() + 16, obj::obj_bulletCircle});
}

void BurstBullet(pvl::Ctx& c) {
  const Value d = c[bv::direction];
  c.script(code::pvl_Script_projectile_spawn, {RimX(c, d), RimY(c, d), 0.75, d});
}

// The opening shot.
void BurstAlarm(pvl::Ctx& c) {
  if (!ShotLost(c)) BurstBullet(c);
}

// One step of a spin-burst emitter: `start` and `stop` are the counts past which it bursts and stops
// (a stop of 0 never stops).
void BurstStep(pvl::Ctx& c, const Value& spin, const Value& start, const Value& stop) {
  c[bv::direction] += spin;
  c[iv::count] += 1;
  if (c[iv::count] > start) c[iv::burst] = 1;
  if (stop > 0 && c[iv::count] > stop) c[iv::burst] = 0;
  if (c[iv::count] > c[bv::room_speed] * 22) c[iv::count] = 0;
  if (c[iv::alpha] < 1) c[iv::alpha] += 0.01;
  if (Complete(c)) c[iv::alpha] -= 0.02;
  if (Active(c) && std::trunc(Value(c[iv::burst]).Real()) > 0 &&
      Value(std::fmod(Value(c[iv::count]).Real(), 3)) == Value(0))
    BurstBullet(c);
  c.script(code::pvl_Script_draw_check_boundaries);
}

// ---- The spin turret and its relatives ----

void SpinCreate(pvl::Ctx& c) {
  c.at(bv::alarm, 0) = c[bv::room_speed] * 2;
  c[iv::ang] = c.call(fn::random, {360});
  c[bv::direction] = c[iv::ang];
}
void SpinAppear(pvl::Ctx& c) {
  c[iv::alpha] = 0;
  c[iv::draw] = 1;
  c.call(fn::event_inherited);
}

void SpinStep(pvl::Ctx& c, const Value& turn) {
  c.call(fn::event_inherited);
  const bool complete = Complete(c);
  c[bv::direction] += turn;
  if (c[iv::alpha] < 1) c[iv::alpha] += 0.02;
  if (complete) c[iv::alpha] -= 0.04;
}

// A trail bullet of speed `speed` from the rim at the angle; the pool's own life for it.
void TrailBullet(pvl::Ctx& c, const Value& angle, const Value& speed) {
  c.script(code::pvl_Script_projectile_spawn_trail, {RimX(c, angle), RimY(c, angle), speed, angle, kTrailPoints});
}

// The next shot, a twelfth (or sixth) of a second on.
void Rearm(pvl::Ctx& c, double perSecond) { c.at(bv::alarm, 0) = c[bv::room_speed] / perSecond; }
}  // namespace

// ---- obj_spinburst_infinite: bursts from the fourth second on, for ever ----

QUORRIN_EVENT(pvl_Object_obj_spinburst_infinite_Create_0) {
  BurstCreate(c);
  BurstArrival(c);
}

QUORRIN_EVENT(pvl_Object_obj_spinburst_infinite_Alarm_0) { BurstAlarm(c); }

QUORRIN_EVENT(pvl_Object_obj_spinburst_infinite_Step_1) { c.script(code::pvl_Script_repeat_step); }

QUORRIN_EVENT(pvl_Object_obj_spinburst_infinite_Step_0) { BurstStep(c, 0.5, c[bv::room_speed] * 4, 0); }

QUORRIN_EVENT(pvl_Object_obj_spinburst_infinite_Draw_0) { EmitterDraw(c, false); }

// ---- obj_spinburst_turret: bursts from the 4th to the 16th second of each 22-second cycle ----

QUORRIN_EVENT(pvl_Object_obj_spinburst_turret_Create_0) {
  BurstCreate(c);
  c[iv::count_var] = 2;
  c[iv::rot_speed] = 0.5;
  BurstArrival(c);
  if (InRoom(c, kUpwardBurstRoom)) {
    c.at(bv::alarm, 0) = c[bv::room_speed] * 0.75;
    c[iv::ang] = 90;
    c[bv::direction] = 90;
    c[bv::image_angle] = 65;
    c[iv::count_var] = 2;
    c[iv::rot_speed] = 0.6;
  }
}

QUORRIN_EVENT(pvl_Object_obj_spinburst_turret_Alarm_0) { BurstAlarm(c); }

QUORRIN_EVENT(pvl_Object_obj_spinburst_turret_Step_1) { c.script(code::pvl_Script_repeat_step); }

QUORRIN_EVENT(pvl_Object_obj_spinburst_turret_Step_0) {
  BurstStep(c, c[iv::rot_speed], c[bv::room_speed] * 2 * c[iv::count_var], c[bv::room_speed] * 16);
}

QUORRIN_EVENT(pvl_Object_obj_spinburst_turret_Draw_0) { EmitterDraw(c, false); }

// ---- obj_spin_test: the placed spin turret, slower in three rooms ----

QUORRIN_EVENT(pvl_Object_obj_spin_test_Create_0) {
  SpinCreate(c);
  SpinAppear(c);
  c[iv::spin_speed] = 1.6;
  for (int32_t room : kSlowSpinRooms)
    if (InRoom(c, room)) c[iv::spin_speed] = 1;
}

QUORRIN_EVENT(pvl_Object_obj_spin_test_Step_0) { SpinStep(c, c[iv::spin_speed]); }

// In the short-life room the bullets are slow and live six seconds; elsewhere `_life` is never
// assigned, and a bullet given that life is never ended for its age.
QUORRIN_EVENT(pvl_Object_obj_spin_test_Alarm_0) {
  if (ShotLost(c)) return;
  c[iv::_speed] = 0.75;
  if (InRoom(c, kShortLifeRoom)) {
    c[iv::_speed] = 0.4;
    c[iv::_life] = c[bv::room_speed] * 6;
  }
  const Value d = c[bv::direction];
  c.script(code::pvl_Script_projectile_spawn_trail_life,
           {RimX(c, d), RimY(c, d), c[iv::_speed], d, c[iv::_life], kTrailPoints});
  Rearm(c, 12);
}

QUORRIN_EVENT(pvl_Object_obj_spin_test_Draw_0) { EmitterDraw(c, false); }

// ---- obj_spin_multi: half-speed bullets, a turret block on itself ----

QUORRIN_EVENT(pvl_Object_obj_spin_multi_Create_0) {
  SpinCreate(c);
  c.call(fn::instance_create,
         {c.x() - c[bv::sprite_width] / 2, c.y() - c[bv::sprite_height] / 2, obj::obj_turretParent});
  SpinAppear(c);
}

QUORRIN_EVENT(pvl_Object_obj_spin_multi_Step_0) { SpinStep(c, 1.6); }

QUORRIN_EVENT(pvl_Object_obj_spin_multi_Alarm_0) {
  if (ShotLost(c)) return;
  TrailBullet(c, c[bv::direction], 0.375);
  Rearm(c, 12);
}

QUORRIN_EVENT(pvl_Object_obj_spin_multi_Draw_0) { EmitterDraw(c, false); }

// ---- obj_dual_spin: two opposite bullets ----

QUORRIN_EVENT(pvl_Object_obj_dual_spin_Create_0) {
  SpinCreate(c);
  SpinAppear(c);
}

QUORRIN_EVENT(pvl_Object_obj_dual_spin_Step_0) { SpinStep(c, 0.8); }

QUORRIN_EVENT(pvl_Object_obj_dual_spin_Alarm_0) {
  if (ShotLost(c)) return;
  const Value d = c[bv::direction];
  TrailBullet(c, d, 0.75);
  TrailBullet(c, d - 180, 0.75);
  Rearm(c, 6);
}

QUORRIN_EVENT(pvl_Object_obj_dual_spin_Draw_0) { EmitterDraw(c, true); }

// ---- obj_slowerspin: turns clockwise ----

QUORRIN_EVENT(pvl_Object_obj_slowerspin_Create_0) {
  SpinCreate(c);
  SpinAppear(c);
}

QUORRIN_EVENT(pvl_Object_obj_slowerspin_Step_0) { SpinStep(c, -1.6); }

QUORRIN_EVENT(pvl_Object_obj_slowerspin_Alarm_0) {
  if (ShotLost(c)) return;
  TrailBullet(c, c[bv::direction], 0.75);
  Rearm(c, 12);
}

QUORRIN_EVENT(pvl_Object_obj_slowerspin_Draw_0) { EmitterDraw(c, false); }
