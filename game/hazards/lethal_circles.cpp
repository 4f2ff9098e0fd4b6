// The lethal circles. The riding circle (and its wide twin) follows the first body from its second
// step on, grows to its full radius and stays inside the view; the hard body is popped when its mask
// meets the disc, while the first body is held inside the circle (the wide twin kills it instead).
// The middle circle stands between the first body and the hard body and grows with their distance.
// The seekers grow where they are placed, then hunt the hard body while the first body must stay
// inside them; one carries a ray towards the hard body instead of spokes. All fade away once the
// level is complete.
#include "hazards/hazard_common.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace hazard;

constexpr int32_t kAppearSound = 82;
constexpr double kRidingRadius = 192, kWideRadius = 304, kGrowStep = 3, kSeekerGrowStep = 1.5;
constexpr double kSeekerTopSpeed = 3, kSlowSeekerTopSpeed = 1.5;
constexpr double kSpokes = 30, kSpokeTurn = 0.1;

enum class Rider { kHolds, kKills, kMiddle };
enum class Seeker { kMain, kSlow, kRay };

// The disc's centre kept at least the radius from the room's left and top edges and from the right
// and bottom edges of view 0.
void KeepInView(pvl::Ctx& c) {
  const Value rad = c[iv::rad];
  const Value right = c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0) - rad;
  const Value bottom = c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0) - rad;
  if (Value(c.x()) < rad) c[bv::x] = rad;
  if (Value(c.x()) > right) c[bv::x] = right;
  if (Value(c.y()) > bottom) c[bv::y] = bottom;
  if (Value(c.y()) < rad) c[bv::y] = rad;
}

void TurnSpokes(pvl::Ctx& c) {
  c[iv::rot] += c[iv::rot_grow];
  if (c[iv::rot] > 360) c[iv::rot] -= 360;
}

// The hard body is popped when its mask meets the disc of the current radius.
void PopIfTouchingDisc(pvl::Ctx& c) {
  if (!Exists(c, obj::obj_quorrin_2)) return;
  if (c.call(fn::collision_circle, {c.x(), c.y(), c[iv::rad], obj::obj_quorrin_2, true, true}) != Value(-4))
    PopHardBody(c);
}

// The outline and the spokes across the rim.
void DrawSpokedCircle(pvl::Ctx& c, const Value& outlineRadius) {
  CircleOutline(c, c.x(), c.y(), outlineRadius, 3, 120);
  const int32_t n = Value(c[iv::max_lines]).Int();
  const double x = c.x(), y = c.y(), from = c[iv::length_start].Real(), to = c[iv::length_end].Real();
  for (int32_t i = 0; i < n; ++i) {
    c[iv::i] = i;
    const double a = double(i) / n * 360 + c[iv::rot].Real();
    c.call(fn::draw_line_width, {x + pvl::LengthdirX(from, a), y + pvl::LengthdirY(from, a), x + pvl::LengthdirX(to, a),
                                 y + pvl::LengthdirY(to, a), 2});
  }
}

// ---- The riding circles ----

void RiderCreate(pvl::Ctx& c, Rider kind) {
  c[iv::rad] = 0;
  c[iv::rad_max] = kind == Rider::kKills ? kWideRadius : kRidingRadius;
  if (kind != Rider::kMiddle) c[iv::ID] = 0;
  c[iv::rad_shrink] = c[iv::rad_max] / (c[bv::room_speed] * 4);
  c.at(bv::alarm, 0) = 1;
  c.call(fn::audio_play_sound, {kAppearSound, 10, false});
  if (kind == Rider::kHolds) c[iv::dist] = 0;
  c[iv::max_lines] = kSpokes;
  c[iv::rot] = 0;
  c[iv::rot_grow] = kSpokeTurn;
  // Until its first step the other members count as not yet active.
  c[iv::active] = 0;
  c[iv::length_start] = c[iv::rad] - 4;
  c[iv::length_end] = c[iv::rad] + 8;
  if (kind == Rider::kMiddle) c[iv::grow] = 0;
}

void RiderAlarm(pvl::Ctx& c) {
  c[iv::ID] = obj::obj_player;
  if (Exists(c, obj::obj_player)) {
    c[bv::x] = c.of(obj::obj_player, bv::x);
    c[bv::y] = c.of(obj::obj_player, bv::y);
  }
  c[iv::active] = 1;
}

// The first body beyond the tether is put back on the line through the centre, just inside it.
void HoldFirstBody(pvl::Ctx& c) {
  const Value bx = c.of(obj::obj_player, bv::x), by = c.of(obj::obj_player, bv::y);
  c[iv::dist] = c.call(fn::point_distance, {c.x(), c.y(), bx, by});
  const Value back = c[iv::dist] - c[iv::rad_max] + 0.1;
  const Value d = c.call(fn::point_direction, {c.x(), c.y(), bx, by});
  c.of(obj::obj_player, bv::x) = bx - c.call(fn::lengthdir_x, {back, d});
  c.of(obj::obj_player, bv::y) = by - c.call(fn::lengthdir_y, {back, d});
}

// Growing to the full radius in play, shrinking away once the level is complete.
void RiderSize(pvl::Ctx& c, const Value& full) {
  if (LevelComplete(c)) {
    c[iv::rad] -= c[iv::rad_shrink];
    if (c[iv::rad] < 0) c.call(fn::instance_destroy);
    return;
  }
  if (c[iv::rad] < c[iv::rad_max])
    c[iv::rad] += kGrowStep;
  else
    c[iv::rad] = full;
  c[iv::length_start] = c[iv::rad] - 8;
  c[iv::length_end] = c[iv::rad] + 4;
}

void RiderStep(pvl::Ctx& c, Rider kind) {
  const Value carrier = c[iv::ID];
  if (carrier != 0) {
    // A carrier with no instance leaves the circle where it is; the rest of the ride goes on.
    if (c.call(fn::instance_exists, {carrier})) {
      c[bv::x] = c.of(carrier, bv::x);
      c[bv::y] = c.of(carrier, bv::y);
    }
    KeepInView(c);
    TurnSpokes(c);
    PopIfTouchingDisc(c);
    if (Exists(c, obj::obj_player) && Value(DistanceTo(c, obj::obj_player)) > c[iv::rad_max]) {
      if (kind == Rider::kHolds)
        HoldFirstBody(c);
      else
        KillFirstBody(c);
    }
  }
  RiderSize(c, c[iv::rad_max]);
}

// The middle circle: each body must stay within the full radius plus the growth of the midpoint.
void MiddleStep(pvl::Ctx& c) {
  if (Exists(c, obj::obj_quorrin_2)) {
    // Without the first body there is no midpoint: the centre stays where it is.
    if (Exists(c, obj::obj_player)) {
      c[bv::x] = (c.of(obj::obj_player, bv::x) + c.of(obj::obj_quorrin_2, bv::x)) / 2;
      c[bv::y] = (c.of(obj::obj_player, bv::y) + c.of(obj::obj_quorrin_2, bv::y)) / 2;
    }
    KeepInView(c);
    TurnSpokes(c);
    const Value reach = c[iv::rad_max] + c[iv::grow];
    if (Exists(c, obj::obj_player) && Value(DistanceTo(c, obj::obj_player)) > reach) KillFirstBody(c);
    if (Value(DistanceTo(c, obj::obj_quorrin_2)) > reach) PopHardBody(c);
  }
  RiderSize(c, kRidingRadius);
  c[iv::dist] = c.call(fn::distance_to_object, {obj::obj_player});
  c[iv::grow] = c[iv::dist] / 6.4 - 30;
}

void RiderDraw(pvl::Ctx& c, bool middle) {
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  if (!c[iv::active]) return;
  pvl::DrawSetAlpha(1);
  pvl::DrawSetColour(Value(c[gv::bulletColor]).Int());
  DrawSpokedCircle(c, middle ? c[iv::rad] + c[iv::grow] : c[iv::rad].Get());
}

// ---- The seekers ----

void SeekerCreate(pvl::Ctx& c, Seeker kind) {
  c[iv::rad] = 64;
  c[iv::rad_max] = kRidingRadius;
  c[iv::rad_shrink] = c[iv::rad_max] / (c[bv::room_speed] * 4);
  c.call(fn::audio_play_sound, {kAppearSound, 10, false});
  c[iv::active] = 0;
  c[iv::move_speed] = 1;
  if (kind == Seeker::kSlow) c[iv::max_speed] = kSlowSeekerTopSpeed;
  c[iv::alpha] = 1;
  if (kind == Seeker::kRay) {
    // The ray points right until the hard body is first seen.
    c[iv::dir] = 0;
    return;
  }
  c[iv::rot] = 0;
  c[iv::rot_grow] = kSpokeTurn;
  c[iv::max_lines] = kSpokes;
  c[iv::length_start] = c[iv::rad_max] - 6;
  c[iv::length_end] = c[iv::rad_max] + 3;
}

// The ray from the centre towards the hard body, twice the radius long.
void SeekerRay(pvl::Ctx& c) {
  if (Exists(c, obj::obj_quorrin_2))
    c[iv::dir] =
        c.call(fn::point_direction, {c.x(), c.y(), c.of(obj::obj_quorrin_2, bv::x), c.of(obj::obj_quorrin_2, bv::y)});
  const Value ex = c.x() + c.call(fn::lengthdir_x, {c[iv::rad] * 2, c[iv::dir]});
  const Value ey = c.y() + c.call(fn::lengthdir_y, {c[iv::rad] * 2, c[iv::dir]});
  auto touches = [&](ObjectIndex body) {
    return Exists(c, body) && c.call(fn::collision_line, {c.x(), c.y(), ex, ey, body, true, true}) != Value(-4);
  };
  if (touches(obj::obj_player)) KillFirstBody(c);
  if (touches(obj::obj_quorrin_2)) PopHardBody(c);
}

void SeekerStep(pvl::Ctx& c, Seeker kind) {
  if (c[iv::active]) {
    const Value top = kind == Seeker::kSlow ? c[iv::max_speed].Get() : Value(kSeekerTopSpeed);
    if (c[iv::move_speed] < top)
      c[iv::move_speed] += Value(1) / c[bv::room_speed];
    else
      c[iv::move_speed] = top;
    // With no hard body there is nothing to chase: the seeker stands.
    if (Exists(c, obj::obj_quorrin_2))
      c.call(fn::move_towards_point,
             {c.of(obj::obj_quorrin_2, bv::x), c.of(obj::obj_quorrin_2, bv::y), c[iv::move_speed]});
    else
      c[bv::speed] = 0;
    KeepInView(c);
    PopIfTouchingDisc(c);
    if (kind != Seeker::kRay) TurnSpokes(c);
  }
  if (Exists(c, obj::obj_player)) {
    c[iv::player] = obj::obj_player;
    if (Value(DistanceTo(c, obj::obj_player)) > c[iv::rad]) KillFirstBody(c);
  }
  if (LevelComplete(c)) {
    c[iv::rad] -= c[iv::rad_shrink];
    c[iv::move_speed] = 0;
    if (kind == Seeker::kSlow) {
      if (c[iv::rad] <= 0) c[iv::rad] = 0;
    } else if (c[iv::rad] < 0) {
      c.call(fn::instance_destroy);
    }
  } else if (c[iv::rad] < c[iv::rad_max]) {
    c[iv::rad] += kSeekerGrowStep;
  } else {
    c[iv::rad] = kRidingRadius;
    c[iv::active] = 1;
  }
  if (kind == Seeker::kRay) SeekerRay(c);
}

void SeekerDraw(pvl::Ctx& c, Seeker kind) {
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  pvl::DrawSetColour(Value(c[gv::bulletColor]).Int());
  if (kind != Seeker::kRay) {
    DrawSpokedCircle(c, c[iv::rad]);
    return;
  }
  CircleOutline(c, c.x(), c.y(), c[iv::rad], 3, 120);
  // The ray is drawn towards the hard body; without one its position reads as the room's origin.
  const bool hard = Exists(c, obj::obj_quorrin_2);
  c[iv::dir] = c.call(fn::point_direction, {c.x(), c.y(), hard ? c.of(obj::obj_quorrin_2, bv::x).Get() : Value(0),
                                            hard ? c.of(obj::obj_quorrin_2, bv::y).Get() : Value(0)});
  const Value length = c[iv::rad] * 2;
  c.call(fn::draw_line_width, {c.x(), c.y(), c.x() + c.call(fn::lengthdir_x, {length, c[iv::dir]}),
                               c.y() + c.call(fn::lengthdir_y, {length, c[iv::dir]}), 3});
}

}  // namespace

// ---- obj_lethal_circle ----

void code::pvl_Object_obj_lethal_circle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderCreate(c, Rider::kHolds);
}
void code::pvl_Object_obj_lethal_circle_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderAlarm(c);
}
void code::pvl_Object_obj_lethal_circle_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderStep(c, Rider::kHolds);
}
void code::pvl_Object_obj_lethal_circle_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderDraw(c, false);
}

// ---- obj_lethal_circle_304 ----

void code::pvl_Object_obj_lethal_circle_304_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderCreate(c, Rider::kKills);
}
void code::pvl_Object_obj_lethal_circle_304_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderAlarm(c);
}
void code::pvl_Object_obj_lethal_circle_304_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderStep(c, Rider::kKills);
}
void code::pvl_Object_obj_lethal_circle_304_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderDraw(c, false);
}

// ---- obj_lethal_circle_avg ----

void code::pvl_Object_obj_lethal_circle_avg_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderCreate(c, Rider::kMiddle);
}
void code::pvl_Object_obj_lethal_circle_avg_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderAlarm(c);
}
void code::pvl_Object_obj_lethal_circle_avg_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  MiddleStep(c);
}
void code::pvl_Object_obj_lethal_circle_avg_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RiderDraw(c, true);
}

// ---- obj_lethal_circle_seeker, obj_lethal_seeker_slow, obj_lethal_circle_seeker_line ----

void code::pvl_Object_obj_lethal_circle_seeker_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerCreate(c, Seeker::kMain);
}
void code::pvl_Object_obj_lethal_circle_seeker_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerStep(c, Seeker::kMain);
}
void code::pvl_Object_obj_lethal_circle_seeker_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerDraw(c, Seeker::kMain);
}
void code::pvl_Object_obj_lethal_seeker_slow_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerCreate(c, Seeker::kSlow);
}
void code::pvl_Object_obj_lethal_seeker_slow_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerStep(c, Seeker::kSlow);
}
void code::pvl_Object_obj_lethal_seeker_slow_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerDraw(c, Seeker::kSlow);
}
void code::pvl_Object_obj_lethal_circle_seeker_line_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerCreate(c, Seeker::kRay);
}
void code::pvl_Object_obj_lethal_circle_seeker_line_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerStep(c, Seeker::kRay);
}
void code::pvl_Object_obj_lethal_circle_seeker_line_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SeekerDraw(c, Seeker::kRay);
}
