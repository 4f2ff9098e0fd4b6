// The electric fences: harmless until a body touches them, then a warm-up with a buzz (started by
// the fence-contact scripts), a firing phase of an eighth of a second in which every body in the
// fence's lethal area is handed to its script, and back to rest. The ring fences (the fixed circle,
// the big circle, the one-shot rectangle and the circle that hunts the first body) stand as a ring
// of spikes around a centre; the straight fences are bands across the whole room.
#include <cmath>

#include "hazards/hazard_common.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace hazard;

constexpr double kSpikeLength = 6, kSpikeSpacing = 2, kContactReach = 8;
constexpr double kFixedRadius = 160, kBigRadius = 256;
constexpr double kBandHalfWidth = 16, kMarkSpacing = 5, kMarkHalfLength = 4;
constexpr double kIdleAlpha = 0.3, kIdleBandAlpha = 0.4;

// ---- The cycle every fence shares ----

// Alarm 0 ends the warm-up: the fence fires, with one of the nine firing sounds.
void Fire(pvl::Ctx& c) {
  c.at(bv::alarm, 1) = c[iv::firing_active_timer];
  c[iv::state] = "firing";
  c[iv::audio] = c.call(fn::audio_play_sound, {c.call(fn::choose, {33, 34, 35, 36, 37, 38, 39, 40, 41}), 10, false});
}
// The flash ring of a ring fence.
void FireRing(pvl::Ctx& c) {
  Fire(c);
  c[iv::circ] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashCircle});
  c.of(c[iv::circ], iv::size) = c[iv::rad] + 2;
}
// Alarm 1 ends the firing phase.
void Rearm(pvl::Ctx& c) { c[iv::state] = "active"; }

bool Firing(pvl::Ctx& c) { return StateIs(c, "firing"); }

// ---- The spike ring ----

// The spike ends around the current centre: spike i at `rotation` + 360 i / max_lines degrees, from
// the circle of radius `rad` outwards by the spike length.
void SpikeRing(pvl::Ctx& c, double rotation) {
  const int32_t n = Value(c[iv::max_lines]).Int();
  const double x = c.x(), y = c.y(), rad = c[iv::rad].Real(), length = c[iv::line_length].Real();
  pvl::Reals xx1(c.self(), iv::xx1, n), yy1(c.self(), iv::yy1, n), xx2(c.self(), iv::xx2, n), yy2(c.self(), iv::yy2, n);
  double dir = rotation;
  for (int32_t i = 0; i < n; ++i) {
    dir = rotation + 360.0 * i / n;
    const double x1 = x + pvl::LengthdirX(rad, dir), y1 = y + pvl::LengthdirY(rad, dir);
    xx1.Set(i, x1);
    yy1.Set(i, y1);
    xx2.Set(i, x1 + pvl::LengthdirX(length, dir));
    yy2.Set(i, y1 + pvl::LengthdirY(length, dir));
  }
  c[iv::dir] = dir;
}

// The shape every ring fence starts with: radius, spikes, the ring around the centre.
void RingShape(pvl::Ctx& c, double rad) {
  c[iv::line_length] = kSpikeLength;
  c[iv::rad] = rad;
  c[iv::line_spacing] = kSpikeSpacing;
  c[iv::max_lines] = c.call(fn::floor, {c[iv::rad] / c[iv::line_spacing]});
  c[bv::direction] = 0;
  c[iv::dir] = 0;
  SpikeRing(c, 0);
}
void RingTimers(pvl::Ctx& c) {
  c[iv::firing_active_timer] = c[bv::room_speed] / 8;
  c[iv::alpha] = kIdleAlpha;
}
void RingCreate(pvl::Ctx& c, double rad) {
  c[iv::state] = "active";
  RingShape(c, rad);
  RingTimers(c);
}

// A body within reach of the rim starts the warm-up of a resting fence. Both distance tests compare
// as the script language does, within the runtime's comparison tolerance.
bool Near(pvl::Ctx& c, ObjectIndex body) { return Value(DistanceTo(c, body)) < c[iv::rad] + kContactReach; }
void TouchIfNear(pvl::Ctx& c, ObjectIndex body) {
  if (Exists(c, body) && Near(c, body) && c[iv::state] == "active")
    c.script(code::pvl_Script_electricfence_playercollision);
}
// While firing, a body whose centre lies inside the circle is caught.
void CatchInsideCircle(pvl::Ctx& c) {
  CatchBodies(c, [&](ObjectIndex body) { return Value(DistanceTo(c, body)) < c[iv::rad]; });
}

// The ring fences' drawing: the outline while firing (at the alpha in force before), the spikes at
// full alpha while warming up or firing and faint at rest.
template <class Outline>
void RingDraw(pvl::Ctx& c, Outline&& outline) {
  pvl::DrawSetColour(Value(c[gv::dots_lines_color]).Int());
  if (Firing(c)) {
    c[iv::alpha] = 1;
    outline();
  } else if (StateIs(c, "warmup")) {
    c[iv::alpha] = 1;
  } else {
    c[iv::alpha] = kIdleAlpha;
  }
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  const int32_t n = Value(c[iv::max_lines]).Int();
  pvl::Reals xx1(c.self(), iv::xx1, n), yy1(c.self(), iv::yy1, n), xx2(c.self(), iv::xx2, n), yy2(c.self(), iv::yy2, n);
  for (int32_t i = 0; i < n; ++i) pvl::DrawLine(xx1.Get(i), yy1.Get(i), xx2.Get(i), yy2.Get(i));
}
void CircleDraw(pvl::Ctx& c) {
  RingDraw(c, [&] { pvl::DrawCircle(c.x(), c.y(), c[iv::rad].Real(), true); });
}

// The fixed circles: every body may touch the circle, or only the first two (the big one).
void FixedCircleStep(pvl::Ctx& c, bool hardBodyTouches) {
  if (!InPlay(c)) return;
  TouchIfNear(c, obj::obj_player);
  TouchIfNear(c, obj::obj_player2);
  if (hardBodyTouches) TouchIfNear(c, obj::obj_quorrin_2);
  if (Firing(c)) CatchInsideCircle(c);
}

// ---- The straight fences ----

struct Band {
  Value left, top, right, bottom;
};
Band BandOf(pvl::Ctx& c, bool vertical) {
  const Value w = c[iv::width];
  if (vertical) return {c.x() - w, 0, c.x() + w, c[bv::room_height]};
  return {0, c.y() - w, c[bv::room_width], c.y() + w};
}

void StraightCreate(pvl::Ctx& c, bool vertical) {
  c[iv::state] = "active";
  c[iv::width] = kBandHalfWidth;
  if (vertical) c[bv::image_angle] = 90;
  c[iv::line_spacing] = kMarkSpacing;
  c[iv::max_lines] = c.call(fn::ceil, {(vertical ? c[bv::room_height] : c[bv::room_width]) / c[iv::line_spacing]});
  c[iv::firing_active_timer] = c[bv::room_speed] / 8;
  c[iv::alpha] = kIdleAlpha;
  const int32_t n = Value(c[iv::max_lines]).Int();
  pvl::Reals marks(c.self(), vertical ? iv::line_yy : iv::line_xx, n);
  const double spacing = c[iv::line_spacing].Real();
  for (int32_t i = 0; i < n; ++i) marks.Set(i, i * spacing);
}

void StraightFire(pvl::Ctx& c, bool vertical) {
  Fire(c);
  c[iv::flash] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flash_rect});
  const Band band = BandOf(c, vertical);
  const Value flash = c[iv::flash];
  c.of(flash, iv::x1) = band.left;
  c.of(flash, iv::y1) = band.top;
  c.of(flash, iv::x2) = band.right;
  c.of(flash, iv::y2) = band.bottom;
}

// While firing, a body whose bounding box meets the band is caught, wherever it is along the room.
void StraightStep(pvl::Ctx& c, bool vertical) {
  if (!InPlay(c) || !Firing(c)) return;
  const Band band = BandOf(c, vertical);
  CatchBodies(c, [&](ObjectIndex body) {
    return c.call(fn::collision_rectangle, {band.left, band.top, band.right, band.bottom, body, false, true}) !=
           Value(-4);
  });
}

void StraightDraw(pvl::Ctx& c, bool vertical) {
  pvl::DrawSetColour(Value(c[gv::bulletColor]).Int());
  const bool firing = Firing(c), warm = c[iv::state] == "warmup";
  c[iv::alpha] = firing || warm ? 1 : kIdleBandAlpha;
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  const int32_t n = Value(c[iv::max_lines]).Int();
  pvl::Reals marks(c.self(), vertical ? iv::line_yy : iv::line_xx, n);
  const double across = vertical ? c.x() : c.y();
  for (int32_t i = 0; i < n; ++i) {
    const double along = marks.Get(i);
    const double x1 = vertical ? across - kMarkHalfLength : along, y1 = vertical ? along : across - kMarkHalfLength;
    const double x2 = vertical ? across + kMarkHalfLength : along, y2 = vertical ? along : across + kMarkHalfLength;
    if (warm)
      c.call(fn::draw_line_width, {x1, y1, x2, y2, 3});
    else
      pvl::DrawLine(x1, y1, x2, y2);
  }
  if (!firing) return;
  const Band band = BandOf(c, vertical);
  c.call(fn::draw_rectangle, {band.left, band.top, band.right, band.bottom, true});
}

void TouchStraight(pvl::Ctx& c) { c.script(code::pvl_Script_electricfence_halfsec_playercollision); }

// ---- The hunting circle: size, top speed and turning rate by how many there are ----

struct HunterKind {
  double rad, topSpeed, turnRate;
};
HunterKind HunterOf(int32_t count) {
  if (count == 2) return {96, 3.5, 2};
  if (count == 3) return {128, 3, 2};
  return {160, 2, 5};
}

void HunterTouch(pvl::Ctx& c, ObjectIndex body, bool wakeFirst) {
  if (!Exists(c, body) || !Near(c, body) || c[iv::state] != "active") return;
  if (wakeFirst) c[iv::follows] = 1;
  c.script(code::pvl_Script_electricfence_playercollision);
  if (!wakeFirst) c[iv::follows] = 1;
}

}  // namespace

// ---- obj_electricfence_circle ----

void code::pvl_Object_obj_electricfence_circle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RingCreate(c, kFixedRadius);
}
void code::pvl_Object_obj_electricfence_circle_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FixedCircleStep(c, true);
}
void code::pvl_Object_obj_electricfence_circle_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FireRing(c);
}
void code::pvl_Object_obj_electricfence_circle_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Rearm(c);
}
void code::pvl_Object_obj_electricfence_circle_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CircleDraw(c);
}

// ---- obj_electricfence_circle_big: the hard body does not start it ----

void code::pvl_Object_obj_electricfence_circle_big_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RingCreate(c, kBigRadius);
}
void code::pvl_Object_obj_electricfence_circle_big_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FixedCircleStep(c, false);
}
void code::pvl_Object_obj_electricfence_circle_big_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FireRing(c);
}
void code::pvl_Object_obj_electricfence_circle_big_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Rearm(c);
}
void code::pvl_Object_obj_electricfence_circle_big_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CircleDraw(c);
}

// ---- obj_electric_rectangle: warms up at once, fires once over its square and ends ----

void code::pvl_Object_obj_electric_rectangle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RingShape(c, kFixedRadius);
  c[iv::firing_timer] = c[bv::room_speed] * 1;
  RingTimers(c);
  c[iv::state] = "warmup";
  c.at(bv::alarm, 0) = c[iv::firing_timer];
  c[iv::audio] = c.call(fn::audio_play_sound, {c.call(fn::choose, {44, 45}), 10, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], c.call(fn::random_range, {0.6, 1.6})});
}
void code::pvl_Object_obj_electric_rectangle_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!InPlay(c) || !Firing(c)) return;
  const Value r = c[iv::rad];
  CatchBodies(c, [&](ObjectIndex body) {
    return bool(c.call(fn::point_in_rectangle,
                       {c.of(body, bv::x), c.of(body, bv::y), c.x() - r, c.y() - r, c.x() + r, c.y() + r}));
  });
}
void code::pvl_Object_obj_electric_rectangle_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FireRing(c);
}
void code::pvl_Object_obj_electric_rectangle_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Rearm(c);
}
void code::pvl_Object_obj_electric_rectangle_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RingDraw(c, [&] {
    const Value r = c[iv::rad];
    c.call(fn::draw_rectangle, {c.x() - r, c.y() - r, c.x() + r, c.y() + r, true});
    c.call(fn::instance_destroy);
  });
}

// ---- obj_electriccircle_follows: hunts the first body ----

void code::pvl_Object_obj_electriccircle_follows_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::move_speed] = 0;
  c[iv::move_speed_max] = 1.5;
  c[iv::turn_speed] = 5;
  c[iv::rad] = kFixedRadius;
  c[iv::player_speed] = 0;
  c[iv::follows] = 1;
  c[iv::num] = c.call(fn::instance_number, {obj::obj_electriccircle_follows});
  const HunterKind kind = HunterOf(Value(c[iv::num]).Int());
  c[iv::move_speed_max] = kind.topSpeed;
  c[iv::turn_speed] = kind.turnRate;
  c[iv::state] = "active";
  c[iv::line_length] = kSpikeLength;
  c[iv::rad] = kind.rad;
  c[iv::line_spacing] = kSpikeSpacing;
  c[iv::max_lines] = c.call(fn::floor, {c[iv::rad] / c[iv::line_spacing]});
  c[bv::direction] = c.call(fn::random, {360});
  c[iv::dir] = 0;
  c[iv::dir_rot] = 0;
  SpikeRing(c, 0);
  RingTimers(c);
}

void code::pvl_Object_obj_electriccircle_follows_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!Exists(c, obj::obj_player)) {
    c[bv::speed] = 0;
    return;
  }
  if (InPlay(c)) {
    if (c[iv::follows]) {
      if (c[iv::move_speed] < c[iv::move_speed_max])
        c[iv::move_speed] += Value(1) / c[bv::room_speed];
      else
        c[iv::move_speed] = c[iv::move_speed_max];
    }
    const Value towards =
        c.call(fn::point_direction, {c.x(), c.y(), c.of(obj::obj_player, bv::x), c.of(obj::obj_player, bv::y)});
    c.script(code::pvl_Script_turn_towards_direction, {towards, c[iv::turn_speed]});
    if (c[iv::player_speed]) {
      const Value h = c.call(fn::abs, {c.call(fn::gamepad_axis_value, {0, 32785})});
      const Value v = c.call(fn::abs, {c.call(fn::gamepad_axis_value, {0, 32786})});
      c[iv::stickInput] = c.call(fn::point_distance, {0, 0, h, v});
      c[bv::speed] =
          c.call(fn::lerp, {c[bv::speed], c[iv::stickInput] * c[iv::move_speed_max] + c[iv::move_speed_max], 0.1});
      if (Value(c[bv::speed]) > c[iv::move_speed_max]) c[bv::speed] = c[iv::move_speed_max];
    } else {
      c[bv::speed] = c[iv::follows] == 1 ? c[iv::move_speed].Get() : Value(0);
    }
    HunterTouch(c, obj::obj_player, true);
    HunterTouch(c, obj::obj_player2, true);
    HunterTouch(c, obj::obj_quorrin_2, false);
    if (Firing(c)) CatchInsideCircle(c);
  }
  c[iv::dir_rot] += Value(0.25) * c[bv::speed] / c[iv::move_speed_max];
  SpikeRing(c, c[iv::dir_rot].Real());
  if (c[iv::dir_rot] > 360) c[iv::dir_rot] -= 360;
}

void code::pvl_Object_obj_electriccircle_follows_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FireRing(c);
}
void code::pvl_Object_obj_electriccircle_follows_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Rearm(c);
}
void code::pvl_Object_obj_electriccircle_follows_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CircleDraw(c);
}

// ---- obj_electricfence_horiz and obj_electricfence_vert ----

void code::pvl_Object_obj_electricfence_horiz_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StraightCreate(c, false);
}
void code::pvl_Object_obj_electricfence_horiz_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StraightStep(c, false);
}
void code::pvl_Object_obj_electricfence_horiz_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StraightFire(c, false);
}
void code::pvl_Object_obj_electricfence_horiz_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Rearm(c);
}
void code::pvl_Object_obj_electricfence_horiz_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StraightDraw(c, false);
}
void code::pvl_Object_obj_electricfence_horiz_Collision_161(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  TouchStraight(c);
}
void code::pvl_Object_obj_electricfence_horiz_Collision_162(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  TouchStraight(c);
}

void code::pvl_Object_obj_electricfence_vert_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StraightCreate(c, true);
}
void code::pvl_Object_obj_electricfence_vert_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StraightStep(c, true);
}
void code::pvl_Object_obj_electricfence_vert_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StraightFire(c, true);
}
void code::pvl_Object_obj_electricfence_vert_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Rearm(c);
}
void code::pvl_Object_obj_electricfence_vert_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StraightDraw(c, true);
}
void code::pvl_Object_obj_electricfence_vert_Collision_161(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  TouchStraight(c);
}
void code::pvl_Object_obj_electricfence_vert_Collision_162(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  TouchStraight(c);
}
