// The patrolling circle, which travels from the room centre between stops near the room's edges
// with a short pause at each (the hard body must stay inside it, the first body outside), and the
// two bars through the room centre that the sticks turn (they only draw).
#include "hazards/hazard_common.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace hazard;

constexpr int32_t kLeftStickH = 32785, kLeftStickV = 32786, kRightStickH = 32787, kRightStickV = 32788;

void PatrolCreate(pvl::Ctx& c) {
  c[iv::rad] = 135;
  c[bv::x] = c[bv::room_width] * 0.5;
  c[bv::y] = c[bv::room_height] * 0.5;
  c[iv::move_speed] = -2;
  c[iv::active] = 0;
  c[iv::cool_down_timer] = c[bv::room_speed] * 5;
  c.at(bv::alarm, 0) = c[bv::room_speed];
  c.at(bv::alarm, 1) = c[iv::cool_down_timer];
  c[iv::alpha] = 1;
  c[iv::pause_timer] = c[bv::room_speed] * 0.2;
  c[iv::state] = "up";
  c[iv::x_left_coord] = c[iv::rad];
  c[iv::x_right_coord] = c[bv::room_width] - c[iv::rad];
  c[iv::y_up_coord] = c[iv::rad];
  c[iv::y_down_coord] = c[bv::room_height] - c[iv::rad];
}

void Stop(pvl::Ctx& c, const VariableRef& axis, const Value& at) {
  c[axis] = at;
  c[iv::state] = "pause";
  c.at(bv::alarm, 1) = c[iv::pause_timer];
}

void PatrolStep(pvl::Ctx& c) {
  if (c[iv::active]) {
    const Value rad = c[iv::rad];
    if (c[iv::state] == "left") {
      c[bv::x] += c[iv::move_speed];
      if (Value(c.x()) - rad < c[iv::x_left_coord] - rad) Stop(c, bv::x, c[iv::x_left_coord]);
    } else if (c[iv::state] == "right") {
      c[bv::x] += c[iv::move_speed];
      if (Value(c.x()) + rad > c[iv::x_right_coord] + rad) Stop(c, bv::x, c[iv::x_right_coord]);
    } else if (c[iv::state] == "up") {
      c[bv::y] += c[iv::move_speed];
      if (Value(c.y()) < c[iv::y_up_coord]) Stop(c, bv::y, c[iv::y_up_coord]);
    } else if (c[iv::state] == "down") {
      c[bv::y] += c[iv::move_speed];
      if (Value(c.y()) > c[iv::y_down_coord]) Stop(c, bv::y, c[iv::y_down_coord]);
    }
  }
  const Value rad = c[iv::rad];
  if (Exists(c, obj::obj_quorrin_2) && Value(DistanceTo(c, obj::obj_quorrin_2)) > rad) PopHardBody(c);
  if (Exists(c, obj::obj_player) && Value(DistanceTo(c, obj::obj_player)) < rad) KillFirstBody(c);
}

// The end of a pause: back the other way; a vertical stop decides over a horizontal one.
void PatrolTurn(pvl::Ctx& c) {
  c[iv::move_speed] = c[iv::move_speed] * -1;
  if (Value(c.x()) == c[iv::x_left_coord])
    c[iv::state] = "right";
  else if (Value(c.x()) == c[iv::x_right_coord])
    c[iv::state] = "left";
  if (Value(c.y()) == c[iv::y_up_coord])
    c[iv::state] = "down";
  else if (Value(c.y()) == c[iv::y_down_coord])
    c[iv::state] = "up";
}

void PatrolDraw(pvl::Ctx& c) {
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  pvl::DrawSetColour(Value(c[gv::bulletColor]).Int());
  pvl::DrawCircle(c.x(), c.y(), c[iv::rad].Real(), true);
  if (LevelComplete(c) && c[iv::alpha] > 0) c[iv::alpha] -= Value(1) / c[bv::room_speed];
}

// ---- The rotaters ----

void RotaterCreate(pvl::Ctx& c) {
  c[bv::direction] = 0;
  c[iv::length] = 540;
  c[bv::x] = c[bv::room_width] * 0.5;
  c[bv::y] = c[bv::room_height] * 0.5;
}

// A stick pushed beyond the dead zone turns the bar by half its sideways deflection per step at 60
// steps a second (pushing right turns it clockwise on screen).
void RotaterStep(pvl::Ctx& c, int32_t axisH, int32_t axisV) {
  const Value h = c.call(fn::gamepad_axis_value, {0, axisH});
  c[iv::stickInput] = c.call(
      fn::point_distance, {0, 0, c.call(fn::abs, {h}), c.call(fn::abs, {c.call(fn::gamepad_axis_value, {0, axisV})})});
  // Before the steady clock has run once its step length counts as 0.
  Value dt = c[gv::dt_steady];
  if (dt.IsUnset() || dt.IsUndefined()) dt = 0;
  const Value k = c[bv::room_speed] * dt;
  if (c[iv::stickInput] > c[gv::left_stick_deadzone]) c[bv::direction] -= Value(0.5) * h * k;
}

void RotaterDraw(pvl::Ctx& c, const Value& colour) {
  pvl::DrawSetColour(colour.Int());
  DrawThrough(c, c[bv::direction], 4);
}

}  // namespace

QUORRIN_HAZARD_EVENT(obj_obst_circ_straight, Create_0, PatrolCreate(c))
QUORRIN_HAZARD_EVENT(obj_obst_circ_straight, Alarm_0, c[iv::active] = 1)
QUORRIN_HAZARD_EVENT(obj_obst_circ_straight, Alarm_1, PatrolTurn(c))
QUORRIN_HAZARD_EVENT(obj_obst_circ_straight, Step_0, PatrolStep(c))
QUORRIN_HAZARD_EVENT(obj_obst_circ_straight, Draw_0, PatrolDraw(c))

QUORRIN_HAZARD_EVENT(obj_obst_hard_rotater, Create_0, RotaterCreate(c))
QUORRIN_HAZARD_EVENT(obj_obst_hard_rotater, Step_0, RotaterStep(c, kRightStickH, kRightStickV))
QUORRIN_HAZARD_EVENT(obj_obst_hard_rotater, Draw_0, RotaterDraw(c, c[gv::player3Color]))

QUORRIN_HAZARD_EVENT(obj_obst_soft_rotater, Create_0, RotaterCreate(c))
QUORRIN_HAZARD_EVENT(obj_obst_soft_rotater, Step_0, RotaterStep(c, kLeftStickH, kLeftStickV))
QUORRIN_HAZARD_EVENT(obj_obst_soft_rotater, Draw_0, RotaterDraw(c, c[gv::player1Color]))
