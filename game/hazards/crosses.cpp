// The crosses. The chasing cross is a mover that crawls towards the first body and carries a large
// turning cross of two lines with it (the pair harms no body). The level crosses stand where the
// level file puts them, wait seven seconds, then turn at 0.3 degrees a step; they come into view
// over 40 seconds of play, hit the second body and pop the hard body, and let the first body pass.
#include "hazards/hazard_common.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace hazard;

// Two lines 4 pixels wide crossing at right angles at the centre.
void DrawCross(pvl::Ctx& c, double quarter) {
  LineColours(c);
  DrawThrough(c, c[bv::direction], 4);
  DrawThrough(c, c[bv::direction] + quarter, 4);
}

// ---- The chasing cross ----

void MoverCreate(pvl::Ctx& c) {
  c[iv::move_speed] = 1;
  c[bv::direction] = 45;
  c[iv::player] = kFirstBody;
  c[iv::cross1] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_lethal_cross2});
  c.of(c[iv::cross1], bv::direction) = 0;
  c.of(c[iv::cross1], bv::image_angle) = 0;
  c.of(c[iv::cross1], iv::ID) = c.id();
}

// With no body to head for the mover stands still.
void MoverStep(pvl::Ctx& c) {
  const Value body = c[iv::player];
  if (!c.call(fn::instance_exists, {body})) {
    c[bv::speed] = 0;
    return;
  }
  c.call(fn::move_towards_point, {c.of(body, bv::x), c.of(body, bv::y), c[iv::move_speed]});
}

void CarriedCreate(pvl::Ctx& c) {
  c[iv::rot] = -0.25;
  c[iv::ID] = 0;
  c[iv::length] = 540;
  c[iv::alpha] = 0;
}

// The cross takes the mover's place; without a mover it stands at the room's origin.
void CarriedStep(pvl::Ctx& c) {
  c[bv::direction] += c[iv::rot];
  c[bv::image_angle] = c[bv::direction];
  FadeLine(c);
  const Value mover = c[iv::ID];
  const bool there = c.call(fn::instance_exists, {mover}) && mover != 0;
  c[bv::x] = there ? c.of(mover, bv::x).Get() : Value(0);
  c[bv::y] = there ? c.of(mover, bv::y).Get() : Value(0);
}

// ---- The level crosses ----

void LevelCrossCreate(pvl::Ctx& c, double rot) {
  c[iv::rot] = rot;
  c[bv::direction] = 90;
  c[iv::length] = 270;
  c[iv::alpha] = 0;
  c[iv::active] = 0;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 7;
}

// Turning once the wait is over; in over 40 seconds of play (past full), out once complete.
void LevelCrossStep(pvl::Ctx& c) {
  if (c[iv::active]) {
    c[bv::direction] -= c[iv::rot];
    c[bv::image_angle] = c[bv::direction];
  }
  if (InPlay(c)) c[iv::alpha] += Value(1) / (c[bv::room_speed] * 40);
  if (LevelComplete(c) && c[iv::alpha] > 0) c[iv::alpha] -= 0.01;
}

}  // namespace

// ---- obj_lethal_cross1 and obj_lethal_cross2 ----

QUORRIN_HAZARD_EVENT(obj_lethal_cross1, Create_0, MoverCreate(c))
QUORRIN_HAZARD_EVENT(obj_lethal_cross1, Step_0, MoverStep(c))

QUORRIN_HAZARD_EVENT(obj_lethal_cross2, Create_0, CarriedCreate(c))
QUORRIN_HAZARD_EVENT(obj_lethal_cross2, Step_0, CarriedStep(c))
QUORRIN_HAZARD_EVENT(obj_lethal_cross2, Draw_0, DrawCross(c, -90))

// ---- obj_obst_cross_540 and obj_obst_cross_540_clockwise ----

#define QUORRIN_LEVEL_CROSS(object, rot)                                    \
  QUORRIN_HAZARD_EVENT(object, Create_0, LevelCrossCreate(c, rot))          \
  QUORRIN_HAZARD_EVENT(object, Alarm_1, c[iv::active] = 1)                  \
  QUORRIN_HAZARD_EVENT(object, Step_0, LevelCrossStep(c))                   \
  QUORRIN_HAZARD_EVENT(object, Draw_0, DrawCross(c, 90))                    \
  void code::pvl_Object_##object##_Collision_161(CInstance*, CInstance*) {} \
  QUORRIN_HAZARD_EVENT(object, Collision_162, HitSecondBody(c))             \
  QUORRIN_HAZARD_EVENT(object, Collision_163, PopHardBody(c))

QUORRIN_LEVEL_CROSS(obj_obst_cross_540, -0.3)
QUORRIN_LEVEL_CROSS(obj_obst_cross_540_clockwise, 0.3)
