// The circles whose centre orbits the room centre: the four rotating circle obstacles (two count the
// level's laps and place a check mark per lap, two only hold the hard body inside), the small
// lethal circle that sweeps the room centre (with a turning inner circle in its harder twin) and
// the large lethal circle that counts laps around the outer ring. All rest for a second, then turn;
// all test the bodies on every step and fade out once the level is complete. The growing square,
// the other shape of this family that draws itself without a body test, closes the file.
#include "hazards/hazard_common.h"
#include "walls/wall_grid.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace hazard;

constexpr double kLapTolerance = 2;
constexpr int32_t kNoLapRoom = 110;

// The centre on its orbit: the sine goes to x and the cosine to y.
void PlaceOnOrbit(pvl::Ctx& c, const Value& rot, const Value& dist) {
  c[bv::x] = c[bv::room_width] * 0.5 + c.call(fn::dsin, {rot}) * dist;
  c[bv::y] = c[bv::room_height] * 0.5 + c.call(fn::dcos, {rot}) * dist;
}
void PlaceOnOrbit(pvl::Ctx& c) { PlaceOnOrbit(c, c[iv::rot], c[iv::dist_from_center]); }

bool Outside(pvl::Ctx& c, ObjectIndex body, const Value& rad) {
  return Exists(c, body) && Value(DistanceTo(c, body)) > rad;
}
bool Inside(pvl::Ctx& c, ObjectIndex body, const Value& rad) {
  return Exists(c, body) && Value(DistanceTo(c, body)) < rad;
}

// The circle's outline, and its fade by a second of frames once the level is complete.
void DrawFadingCircle(pvl::Ctx& c, const Value& x, const Value& y, const Value& rad, double width) {
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  pvl::DrawSetColour(Value(c[gv::bulletColor]).Int());
  CircleOutline(c, x, y, rad, width, 120);
}
void FadeWhenComplete(pvl::Ctx& c) {
  if (LevelComplete(c) && c[iv::alpha] > 0) c[iv::alpha] -= Value(1) / c[bv::room_speed];
}

// ---- Laps ----

struct CheckMark {
  double x, y;
  ObjectIndex object;
};

void LapMarks(pvl::Ctx& c, std::initializer_list<CheckMark> marks) {
  int32_t n = 0;
  for (const CheckMark& m : marks) {
    c[iv::xx][n] = m.x;
    c[iv::yy][n] = m.y;
    c[iv::inst][n] = m.object;
    ++n;
  }
  c[iv::num] = 0;
  c[iv::num_max] = n;
}

// The lap lock: five seconds from creation and after every counted lap.
void LapLock(pvl::Ctx& c) {
  c[iv::cool_down] = 1;
  c[iv::cool_down_timer] = c[bv::room_speed] * 5;
  c.at(bv::alarm, 1) = c[iv::cool_down_timer];
}

// The circle counts as a live element of the level's current layer. Without a level (no level
// controller, or no live wall controller for the layer) there is nothing to register with.
void RegisterWithLayer(pvl::Ctx& c) {
  const Value layer = walls::CurrentWalls(c);
  if (layer != 0) c.of(layer, iv::active_walls) = c.of(layer, iv::active_walls).Get() + Value(1);
}

// The centre is back within two pixels of the left-most point of the orbit.
bool AtLapPoint(pvl::Ctx& c) {
  const Value d = c.call(fn::point_distance,
                         {c.x(), c.y(), c[bv::room_width] * 0.5 - c[iv::dist_from_center], c[bv::room_height] * 0.5});
  return d < kLapTolerance;
}

// One lap: the score, the lock again, this lap's check mark; the unit the circle registered is
// taken off the layer once per lap when `unregisters`.
void CountLap(pvl::Ctx& c, bool unregisters) {
  c[bv::score] = c[bv::score].Get() + Value(1);
  c.at(bv::alarm, 1) = c[iv::cool_down_timer];
  c[iv::cool_down] = 1;
  const int32_t n = Value(c[iv::num]).Int();
  c.call(fn::instance_create, {c[iv::xx][n].Get(), c[iv::yy][n].Get(), c[iv::inst][n].Get()});
  c[iv::num] += 1;
  if (!unregisters || !Exists(c, obj::obj_wall_controller)) return;
  const Value layer = walls::CurrentWalls(c);
  if (layer != 0) c.of(layer, iv::active_walls) = c.of(layer, iv::active_walls).Get() - Value(1);
}

void CompleteLevel(pvl::Ctx& c) {
  c.of(obj::obj_level_controller, iv::state) = "complete";
  c[gv::gameState] = "complete";
}

// ---- The rotating circle obstacles ----

enum class Tests { kPlayerOutside, kHardInsidePlayerOutside, kHardOutsidePlayerInside, kHardOutside };

struct Rotating {
  double rad, rampSeconds, startRot;
  bool laps, everyRoom;
  Tests tests;
};
constexpr Rotating kRotCircle{135, 1, 270, true, false, Tests::kPlayerOutside};
constexpr Rotating kRotCircleHard{135, 1, 90, false, false, Tests::kHardOutsidePlayerInside};
constexpr Rotating kSlowCircle{270, 2, 270, true, true, Tests::kHardInsidePlayerOutside};
constexpr Rotating kSlowCircleHard{270, 2, 90, false, false, Tests::kHardOutside};

void RotatingCreate(pvl::Ctx& c, const Rotating& k, std::initializer_list<CheckMark> marks) {
  c[iv::rad] = k.rad;
  c[iv::dist_from_center] = 270;
  c[iv::rot_increment] = 0;
  c[iv::rot_increment_max] = c.call(fn::radtodeg, {0.01});
  c[iv::rot_increment_increment] = c[iv::rot_increment_max] / (c[bv::room_speed] * k.rampSeconds);
  c[iv::rot] = k.startRot;
  PlaceOnOrbit(c);
  c[iv::active] = 0;
  if (k.laps) c[bv::score] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed];
  c[iv::alpha] = 1;
  if (!k.laps) return;
  LapLock(c);
  LapMarks(c, marks);
  c.at(bv::alarm, 2) = 5;
}

void RotatingStep(pvl::Ctx& c, const Rotating& k) {
  if (c[iv::active]) {
    if (c[iv::rot_increment] < c[iv::rot_increment_max])
      c[iv::rot_increment] += c[iv::rot_increment_increment];
    else
      c[iv::rot_increment] = c[iv::rot_increment_max];
    c[iv::rot] += c[iv::rot_increment];
    PlaceOnOrbit(c);
    if (k.laps && InPlay(c)) {
      if (c[iv::num] >= c[iv::num_max]) {
        CompleteLevel(c);
      } else if (!c[iv::cool_down] && (k.everyRoom || c[bv::room] != kNoLapRoom) && AtLapPoint(c)) {
        CountLap(c, true);
      }
    }
  }
  const Value rad = c[iv::rad];
  switch (k.tests) {
    case Tests::kPlayerOutside:
      break;
    case Tests::kHardInsidePlayerOutside:
      if (Inside(c, obj::obj_quorrin_2, rad)) PopHardBody(c);
      break;
    case Tests::kHardOutsidePlayerInside:
      if (Outside(c, obj::obj_quorrin_2, rad)) PopHardBody(c);
      if (Inside(c, obj::obj_player, rad)) KillFirstBody(c);
      return;
    case Tests::kHardOutside:
      if (Outside(c, obj::obj_quorrin_2, rad)) PopHardBody(c);
      return;
  }
  if (Outside(c, obj::obj_player, rad)) KillFirstBody(c);
}

void RotatingDraw(pvl::Ctx& c) {
  DrawFadingCircle(c, c.x(), c.y(), c[iv::rad], 3);
  FadeWhenComplete(c);
}

void Activate(pvl::Ctx& c) { c[iv::active] = 1; }
void Unlock(pvl::Ctx& c) { c[iv::cool_down] = 0; }

// ---- The small lethal circle: its rim passes through the room centre ----

void SmallCreate(pvl::Ctx& c, bool inner) {
  c[iv::rad] = 135;
  c[iv::dist_from_center] = 135;
  c[iv::rot_increment] = -c.call(fn::radtodeg, {0.02});
  c[iv::rot] = 180;
  PlaceOnOrbit(c);
  if (inner) {
    c[iv::rot_2] = 180;
    c[iv::dist_from_center_2] = c[iv::rad] / 2;
    c[iv::rad_2] = c[iv::rad] / 2;
    c[iv::xx] = c.x() + c.call(fn::dsin, {c[iv::rot]}) * c[iv::dist_from_center_2];
    c[iv::yy] = c.y() + c.call(fn::dcos, {c[iv::rot]}) * c[iv::dist_from_center_2];
  }
  c[iv::active] = 0;
  c[iv::alpha] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed];
}

void SmallStep(pvl::Ctx& c, bool inner) {
  if (c[iv::active]) {
    c[iv::rot] += c[iv::rot_increment];
    if (inner) c[iv::rot_2] += c[iv::rot_increment] / 4;
    PlaceOnOrbit(c);
    if (inner) {
      c[iv::xx] = c.x() + c.call(fn::dsin, {c[iv::rot_2]}) * c[iv::dist_from_center_2];
      c[iv::yy] = c.y() + c.call(fn::dcos, {c[iv::rot_2]}) * c[iv::dist_from_center_2];
    }
  }
  const Value rad = c[iv::rad];
  if (Outside(c, obj::obj_quorrin_2, rad)) PopHardBody(c);
  if (Inside(c, obj::obj_player, rad)) KillFirstBody(c);
  if (inner && Exists(c, obj::obj_quorrin_2)) {
    const Value d = c.call(fn::point_distance,
                           {c[iv::xx], c[iv::yy], c.of(obj::obj_quorrin_2, bv::x), c.of(obj::obj_quorrin_2, bv::y)});
    if (d > c[iv::rad_2]) PopHardBody(c);
  }
}

void SmallDraw(pvl::Ctx& c, bool inner) {
  DrawFadingCircle(c, c.x(), c.y(), c[iv::rad], 3);
  if (inner) CircleOutline(c, c[iv::xx], c[iv::yy], c[iv::rad_2], 6, 120);
  CircleOutline(c, c[bv::room_width] / 2, c[bv::room_height] / 2, 270, 2, 120);
  FadeWhenComplete(c);
}

// ---- The large lethal circle: a refuge for the first body on the outer ring, counting laps ----

void LargeCreate(pvl::Ctx& c, bool twin) {
  c[iv::rad] = 135;
  c[iv::dist_from_center] = 405;
  c[iv::rot_increment] = c.call(fn::radtodeg, {0.006});
  c[iv::rot] = 180;
  PlaceOnOrbit(c);
  c[iv::active] = 0;
  c[bv::score] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed];
  LapLock(c);
  c[iv::alpha] = 1;
  LapMarks(c, {{640, 704, obj::obj_drawn_check1}, {1612, 704, obj::obj_drawn_check2}});
  c.at(bv::alarm, 2) = 5;
  if (!twin) return;
  // The twin's second circle turns against the first one and has no effect.
  c[iv::rad_2] = 67.5;
  c[iv::dist_from_center_2] = 337.5;
  c[iv::rot_2] = 0;
  c[iv::rot_increment_2] = -c.call(fn::radtodeg, {0.02});
  c[iv::circ2_x] = c[bv::room_width] * 0.5 + c.call(fn::dsin, {c[iv::rot_2]}) * c[iv::dist_from_center_2];
  c[iv::circ2_y] = c[bv::room_height] * 0.5 + c.call(fn::dcos, {c[iv::rot_2]}) * c[iv::dist_from_center_2];
}

void LargeStep(pvl::Ctx& c, bool twin) {
  if (c[iv::active]) {
    c[iv::rot] += c[iv::rot_increment];
    PlaceOnOrbit(c);
    if (twin) {
      c[iv::rot_2] += c[iv::rot_increment_2];
      c[iv::circ2_x] = c[bv::room_width] * 0.5 + c.call(fn::dsin, {c[iv::rot_2]}) * c[iv::dist_from_center_2];
      c[iv::circ2_y] = c[bv::room_height] * 0.5 + c.call(fn::dcos, {c[iv::rot_2]}) * c[iv::dist_from_center_2];
    }
    if (InPlay(c)) {
      if (c[iv::num] < c[iv::num_max]) {
        if (!c[iv::cool_down] && AtLapPoint(c)) CountLap(c, false);
      } else {
        c[gv::gameState] = "complete";
        c.of(obj::obj_level_controller, iv::state) = "complete";
      }
    }
  }
  const Value rad = c[iv::rad];
  if (Inside(c, obj::obj_quorrin_2, rad)) PopHardBody(c);
  if (Outside(c, obj::obj_player, rad)) KillFirstBody(c);
}

// ---- The growing square: two squares trade their size along the diagonal ----

void SquareCreate(pvl::Ctx& c) {
  c[iv::grow_max] = 256;
  c[iv::grow] = 0;
  c[iv::rect_x2] = c.x() + c[iv::grow_max];
  c[iv::rect_y2] = c.y() + c[iv::grow_max];
  c[iv::grow_switch] = 1;
  c[iv::grow_increment] = c[iv::grow_max] / c[bv::room_speed];
}

void SquareDraw(pvl::Ctx& c) {
  pvl::DrawSetColour(Value(c[gv::bulletColor]).Int());
  pvl::DrawSetAlpha(1);
  const Value grow = c[iv::grow], x2 = c[iv::rect_x2], y2 = c[iv::rect_y2];
  c.call(fn::draw_rectangle, {c.x() + grow, c.y() + grow, x2, y2, false});
  c.call(fn::draw_rectangle, {x2, y2, x2 + grow, y2 + grow, false});
  if (c[iv::grow_switch]) {
    if (c[iv::grow] >= c[iv::grow_max]) {
      c[iv::grow] = c[iv::grow_max];
      c[iv::grow_switch] = 0;
    } else {
      c[iv::grow] += c[iv::grow_increment];
    }
  } else if (c[iv::grow] > 0) {
    c[iv::grow] -= c[iv::grow_increment];
  } else {
    c[iv::grow] = 0;
    c[iv::grow_switch] = 1;
  }
}

}  // namespace

// ---- obj_obst_rot_circle_quorrin: two laps, none in the one room that skips them ----

QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_quorrin, Create_0,
                     RotatingCreate(c, kRotCircle,
                                    {{640, 544, obj::obj_drawn_check1}, {1504, 544, obj::obj_drawn_check2}}))
QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_quorrin, Alarm_0, Activate(c))
QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_quorrin, Alarm_1, Unlock(c))
QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_quorrin, Alarm_2, RegisterWithLayer(c))
QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_quorrin, Step_0, RotatingStep(c, kRotCircle))
QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_quorrin, Draw_0, RotatingDraw(c))

// ---- obj_obst_rotcirc_slow_quorrin: three laps in every room ----

QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_quorrin, Create_0,
                     RotatingCreate(c, kSlowCircle,
                                    {{640, 544, obj::obj_drawn_check1},
                                     {1000, 544, obj::obj_drawn_check2},
                                     {1504, 544, obj::obj_drawn_check1}}))
QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_quorrin, Alarm_0, Activate(c))
QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_quorrin, Alarm_1, Unlock(c))
QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_quorrin, Alarm_2, RegisterWithLayer(c))
QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_quorrin, Step_0, RotatingStep(c, kSlowCircle))
QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_quorrin, Draw_0, RotatingDraw(c))

// ---- obj_obst_rot_circle_hardbody and obj_obst_rotcirc_slow_hardbody ----

QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_hardbody, Create_0, RotatingCreate(c, kRotCircleHard, {}))
QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_hardbody, Alarm_0, Activate(c))
QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_hardbody, Step_0, RotatingStep(c, kRotCircleHard))
QUORRIN_HAZARD_EVENT(obj_obst_rot_circle_hardbody, Draw_0, RotatingDraw(c))

QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_hardbody, Create_0, RotatingCreate(c, kSlowCircleHard, {}))
QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_hardbody, Alarm_0, Activate(c))
QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_hardbody, Step_0, RotatingStep(c, kSlowCircleHard))
QUORRIN_HAZARD_EVENT(obj_obst_rotcirc_slow_hardbody, Draw_0, RotatingDraw(c))

// ---- obj_small_lethal_circ and obj_small_lethal_circ_ngp ----

QUORRIN_HAZARD_EVENT(obj_small_lethal_circ, Create_0, SmallCreate(c, false))
QUORRIN_HAZARD_EVENT(obj_small_lethal_circ, Alarm_0, Activate(c))
QUORRIN_HAZARD_EVENT(obj_small_lethal_circ, Step_0, SmallStep(c, false))
QUORRIN_HAZARD_EVENT(obj_small_lethal_circ, Draw_0, SmallDraw(c, false))

QUORRIN_HAZARD_EVENT(obj_small_lethal_circ_ngp, Create_0, SmallCreate(c, true))
QUORRIN_HAZARD_EVENT(obj_small_lethal_circ_ngp, Alarm_0, Activate(c))
QUORRIN_HAZARD_EVENT(obj_small_lethal_circ_ngp, Step_0, SmallStep(c, true))
QUORRIN_HAZARD_EVENT(obj_small_lethal_circ_ngp, Draw_0, SmallDraw(c, true))

// ---- obj_large_lethal_circ and obj_large_lethal_circ_ngp ----

QUORRIN_HAZARD_EVENT(obj_large_lethal_circ, Create_0, LargeCreate(c, false))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ, Alarm_0, Activate(c))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ, Alarm_1, Unlock(c))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ, Alarm_2, RegisterWithLayer(c))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ, Step_0, LargeStep(c, false))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ, Draw_0, RotatingDraw(c))

QUORRIN_HAZARD_EVENT(obj_large_lethal_circ_ngp, Create_0, LargeCreate(c, true))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ_ngp, Alarm_0, Activate(c))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ_ngp, Alarm_1, Unlock(c))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ_ngp, Alarm_2, RegisterWithLayer(c))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ_ngp, Step_0, LargeStep(c, true))
QUORRIN_HAZARD_EVENT(obj_large_lethal_circ_ngp, Draw_0, RotatingDraw(c))

// ---- obj_grow_square_topleft ----

QUORRIN_HAZARD_EVENT(obj_grow_square_topleft, Create_0, SquareCreate(c))
QUORRIN_HAZARD_EVENT(obj_grow_square_topleft, Draw_0, SquareDraw(c))
