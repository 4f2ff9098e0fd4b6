// The lethal lines. Every line fades in over 100 steps, fades out once the level is complete, and
// is touched through its mask, a band 5 pixels wide that turns with `image_angle`:
// - the long line across the room, turning once the level has run for a moment;
// - the homing lines, whose pivot chases the first body while the line turns about it, faster
//   inside the pivot's ring in ring mode;
// - the reversing end line, whose ring reverses its turn while the first body is inside, with a
//   sound per crossing; it may wait for the body or ride another instance;
// - the room-placed lines that turn at a fixed rate (one also keeps the first body within reach);
// - the 540-pixel lines the level files place, turning either way.
#include "hazards/hazard_common.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace hazard;

constexpr double kLevelRunning = 60;
constexpr int32_t kRingSound = 0;

void DrawFromPivot(pvl::Ctx& c, const Value& angle, double width) {
  const double x = c.x(), y = c.y(), length = c[iv::length].Real(), a = angle.Real();
  c.call(fn::draw_line_width, {x + pvl::LengthdirX(length, a), y + pvl::LengthdirY(length, a), x, y, width});
}
void ActivateOnceRunning(pvl::Ctx& c) {
  if (LevelTimer(c) > kLevelRunning) c[iv::active] = 1;
}

// The second body is hit, every instance of it, unless it is touching the first body.
void HitSecondBodyUnlessTouching(pvl::Ctx& c) {
  c.with(obj::obj_player2, [](pvl::Ctx& body) {
    if (!(body[iv::state] == "touchingPlayer")) body.script(code::pvl_Script_player2_collision_projectiles);
  });
}

Value TowardsFirstBody(pvl::Ctx& c) {
  return c.call(fn::point_direction, {c.x(), c.y(), c.of(obj::obj_player, bv::x), c.of(obj::obj_player, bv::y)});
}
bool FirstBodyWithin(pvl::Ctx& c, const Value& rad) { return Value(DistanceTo(c, obj::obj_player)) < rad; }

// ---- obj_line_enemy ----

void LongCreate(pvl::Ctx& c) {
  c[iv::active] = 0;
  c[iv::rot] = 0.3;
  c[bv::direction] = 90;
  c[bv::image_angle] = c[bv::direction];
  c[bv::x] = c[bv::room_width] / 2;
  c[bv::y] = c[bv::room_height] / 2;
  c[iv::length] = c[bv::room_width];
  c[iv::alpha] = 0;
  c[iv::player] = kFirstBody;
}

void LongStep(pvl::Ctx& c) {
  if (c[iv::active]) {
    c[bv::direction] += c[iv::rot];
    c[bv::image_angle] = c[bv::direction];
  } else {
    ActivateOnceRunning(c);
  }
  FadeLine(c);
}

// ---- The homing lines and the reversing end line ----

enum class Pivot { kEnd, kCentre, kReversing };

void ChaserCreate(pvl::Ctx& c, Pivot kind) {
  const bool reversing = kind == Pivot::kReversing;
  c[iv::count] = 0;
  c[iv::active] = 1;
  c[iv::rot] = 0.3;
  // The reversing line aims from where it was made, before it moves to the room centre.
  if (reversing && Exists(c, obj::obj_player)) c[bv::direction] = TowardsFirstBody(c);
  c[iv::dir] = reversing ? 270 : 90;
  c[bv::image_angle] = c[bv::direction];
  c[bv::x] = c[bv::room_width] / 2;
  c[bv::y] = c[bv::room_height] / 2;
  c[iv::length] = c[bv::room_width];
  c[iv::alpha] = 0;
  c[iv::player] = kFirstBody;
  if (!reversing) c[iv::move_speed] = 1.1;
  c[iv::rot_hasten_circ] = 0;
  c[iv::quick_circ_rad] = 128;
  c[iv::rot_max] = reversing ? -1.5 : 2;
  c[iv::rot_min] = reversing ? 1 : 0.5;
  c[iv::hasten_active] = 0;
  if (!reversing) return;
  c[iv::move_speed] = 0.5;
  c[iv::circ_width] = 1.5;
  c[iv::sound_entered] = 0;
  c[iv::followID] = 0;
  c[iv::follows] = 0;
}

// The homing ring: inside, the turn grows by 0.4 to rot_max; outside it falls by 0.2 to rot_min.
void HomingRing(pvl::Ctx& c) {
  if (FirstBodyWithin(c, c[iv::quick_circ_rad])) {
    c[iv::hasten_active] = 1;
    if (c[iv::rot] < c[iv::rot_max])
      c[iv::rot] += 0.4;
    else
      c[iv::rot] = c[iv::rot_max];
  } else {
    c[iv::hasten_active] = 0;
    if (!(c[iv::rot] > c[iv::rot_min]))
      c[iv::rot] = c[iv::rot_min];
    else
      c[iv::rot] -= 0.2;
  }
}

void RingSound(pvl::Ctx& c, double pitch) {
  c[iv::aud] = c.call(fn::audio_play_sound, {kRingSound, 0, false});
  c.call(fn::audio_sound_pitch, {c[iv::aud], pitch});
}

// The reversing ring: inside, the line stops waiting and its turn falls by 0.1 to rot_max (a
// clockwise turn); outside it rises by 0.1 to rot_min. One sound per crossing.
void ReversingRing(pvl::Ctx& c) {
  if (FirstBodyWithin(c, c[iv::quick_circ_rad])) {
    c[iv::follows] = 0;
    c[iv::hasten_active] = 1;
    c[iv::circ_width] = 3;
    if (!c[iv::sound_entered]) {
      RingSound(c, 4);
      c[iv::sound_entered] = 1;
    }
    if (c[iv::rot] > c[iv::rot_max])
      c[iv::rot] -= 0.1;
    else
      c[iv::rot] = c[iv::rot_max];
  } else {
    c[iv::hasten_active] = 0;
    c[iv::circ_width] = 1.5;
    if (c[iv::sound_entered]) {
      RingSound(c, 3);
      c[iv::sound_entered] = 0;
    }
    if (c[iv::rot] < c[iv::rot_min])
      c[iv::rot] += 0.1;
    else
      c[iv::rot] = c[iv::rot_min];
  }
}

void ChaserStep(pvl::Ctx& c, Pivot kind) {
  const bool reversing = kind == Pivot::kReversing;
  if (c[iv::count] < 3) {
    c[iv::count] += 1;
    if (Exists(c, obj::obj_player)) c[bv::direction] = TowardsFirstBody(c);
  }
  if (c[iv::active]) {
    if (c[iv::rot_hasten_circ] && Exists(c, obj::obj_player)) {
      if (reversing)
        ReversingRing(c);
      else
        HomingRing(c);
    }
    c[iv::dir] += c[iv::rot];
    c[bv::image_angle] = c[iv::dir];
    if (c[iv::dir] > 360) c[iv::dir] -= 360;
    if (c[iv::dir] < -360) c[iv::dir] += 360;
  } else {
    ActivateOnceRunning(c);
  }
  FadeLine(c);
  // A ridden instance that is gone lets the pivot go: it chases from where it stands.
  if (reversing && c[iv::followID] != 0 && !c.call(fn::instance_exists, {c[iv::followID]})) c[iv::followID] = 0;
  if (reversing && c[iv::followID] != 0) {
    c[bv::x] = c.of(c[iv::followID], bv::x);
    c[bv::y] = c.of(c[iv::followID], bv::y);
    return;
  }
  c[bv::speed] = reversing && c[iv::follows] ? Value(0) : c[iv::move_speed].Get();
  if (Exists(c, obj::obj_player))
    c.script(code::pvl_Script_turn_towards_direction, {TowardsFirstBody(c), reversing ? 10 : 4});
}

// The tick across a ring of radius `rad`, 8 pixels long, on the side away from the line.
void Tick(pvl::Ctx& c, double rad) {
  const double x = c.x(), y = c.y(), away = c[iv::dir].Real() - 180;
  pvl::DrawLine(x + pvl::LengthdirX(rad + 4, away), y + pvl::LengthdirY(rad + 4, away),
                x + pvl::LengthdirX(rad - 4, away), y + pvl::LengthdirY(rad - 4, away));
}

void ChaserDraw(pvl::Ctx& c, Pivot kind) {
  LineColours(c);
  if (kind == Pivot::kCentre)
    DrawThrough(c, c[iv::dir], 5);
  else
    DrawFromPivot(c, c[iv::dir], 5);
  if (!c[iv::rot_hasten_circ]) {
    CircleOutline(c, c.x(), c.y(), 20, 3, 64);
    Tick(c, 20);
    return;
  }
  const double rad = c[iv::quick_circ_rad].Real();
  if (kind == Pivot::kReversing) {
    pvl::DrawSetAlpha(c[iv::hasten_active] ? c[iv::alpha].Real() : c[iv::alpha].Real() * 0.2);
    CircleOutline(c, c.x(), c.y(), rad, c[iv::circ_width].Real(), 64);
  } else {
    pvl::DrawSetAlpha(c[iv::hasten_active] ? 1 : 0.2);
    pvl::DrawCircle(c.x(), c.y(), rad, true);
  }
  Tick(c, rad);
}

// ---- The room-placed lines that turn at a fixed rate ----

struct Turning {
  double direction, rot;
  bool centred, followHard;
};
constexpr Turning kSlow{90, 0.28, true, false};
constexpr Turning kSlower{90, -0.2, false, false};
constexpr Turning kCrossLine{180, 0.3, true, false};
constexpr Turning kFaster{90, 0.5, true, false};
constexpr Turning kFollowHard{90, -0.5, true, true};

void TurningCreate(pvl::Ctx& c, const Turning& k) {
  c[iv::rot] = k.rot;
  c[bv::direction] = k.direction;
  if (k.centred) {
    c[bv::x] = c[bv::room_width] / 2;
    c[bv::y] = c[bv::room_height] / 2;
  }
  c[iv::length] = k.followHard ? Value(270) : c[bv::room_width].Get();
  c[iv::alpha] = 0;
  c[iv::player] = kFirstBody;
}

void TurningStep(pvl::Ctx& c, const Turning& k) {
  c[bv::direction] += c[iv::rot];
  c[bv::image_angle] = c[bv::direction];
  FadeLine(c);
  // Beyond reach: the gap between the bounding boxes is more than the line's half length.
  if (k.followHard && c.call(fn::distance_to_object, {obj::obj_player}) > c[iv::length]) KillFirstBody(c);
}

void TurningDraw(pvl::Ctx& c, const Turning& k) {
  LineColours(c);
  if (!k.followHard) {
    DrawThrough(c, c[bv::direction], 4);
    return;
  }
  CircleOutline(c, c.x(), c.y(), c[iv::length], 3, 120);
  c.call(fn::draw_self);
}

// ---- The 540-pixel lines of the level files ----

void ShortCreate(pvl::Ctx& c) {
  c[iv::rot] = -0.5;
  c[bv::direction] = 90;
  c[bv::image_angle] = c[bv::direction];
  c[iv::length] = 270;
  c[iv::alpha] = 0;
  c[iv::player] = kFirstBody;
  c[iv::active] = 0;
}

// `sense` is +1 for the line that adds its turn (clockwise on screen), -1 for its twin.
void ShortStep(pvl::Ctx& c, double sense) {
  if (c[iv::active]) {
    c[bv::direction] += c[iv::rot] * sense;
    c[bv::image_angle] = c[bv::direction];
  } else {
    ActivateOnceRunning(c);
  }
  FadeLine(c);
}

void ShortDraw(pvl::Ctx& c) {
  LineColours(c);
  DrawThrough(c, c[bv::direction], 4);
}

}  // namespace

// ---- obj_line_enemy ----

QUORRIN_HAZARD_EVENT(obj_line_enemy, Create_0, LongCreate(c))
QUORRIN_HAZARD_EVENT(obj_line_enemy, Step_0, LongStep(c))
QUORRIN_HAZARD_EVENT(obj_line_enemy, Draw_0, LineColours(c); DrawThrough(c, c[bv::direction], 5))
QUORRIN_HAZARD_EVENT(obj_line_enemy, Collision_161, KillFirstBody(c))
QUORRIN_HAZARD_EVENT(obj_line_enemy, Collision_162, HitSecondBodyUnlessTouching(c))
QUORRIN_HAZARD_EVENT(obj_line_enemy, Collision_163, PopHardBody(c))

// ---- obj_line_enemy_end, obj_line_enemy_center and obj_line_end_2 ----

#define QUORRIN_CHASING_LINE(object, kind)                                    \
  QUORRIN_HAZARD_EVENT(object, Create_0, ChaserCreate(c, kind))               \
  QUORRIN_HAZARD_EVENT(object, Step_0, ChaserStep(c, kind))                   \
  QUORRIN_HAZARD_EVENT(object, Draw_0, ChaserDraw(c, kind))                   \
  QUORRIN_HAZARD_EVENT(object, Collision_161, KillFirstBody(c))               \
  QUORRIN_HAZARD_EVENT(object, Collision_162, HitSecondBodyUnlessTouching(c)) \
  QUORRIN_HAZARD_EVENT(object, Collision_163, PopHardBody(c))

QUORRIN_CHASING_LINE(obj_line_enemy_end, Pivot::kEnd)
QUORRIN_CHASING_LINE(obj_line_enemy_center, Pivot::kCentre)
QUORRIN_CHASING_LINE(obj_line_end_2, Pivot::kReversing)

// ---- obj_lethal_line_slow, _slower, obj_line_enemy_cross, obj_line_enemy_faster and
// obj_lethal_line_follow_hard ----

#define QUORRIN_TURNING_LINE(object, kind)                       \
  QUORRIN_HAZARD_EVENT(object, Create_0, TurningCreate(c, kind)) \
  QUORRIN_HAZARD_EVENT(object, Step_0, TurningStep(c, kind))     \
  QUORRIN_HAZARD_EVENT(object, Draw_0, TurningDraw(c, kind))     \
  QUORRIN_HAZARD_EVENT(object, Collision_161, KillFirstBody(c))  \
  QUORRIN_HAZARD_EVENT(object, Collision_163, PopHardBody(c))

QUORRIN_TURNING_LINE(obj_lethal_line_slow, kSlow)
QUORRIN_TURNING_LINE(obj_lethal_line_slower, kSlower)
QUORRIN_TURNING_LINE(obj_line_enemy_cross, kCrossLine)
QUORRIN_TURNING_LINE(obj_line_enemy_faster, kFaster)
QUORRIN_TURNING_LINE(obj_lethal_line_follow_hard, kFollowHard)

// ---- obj_line_enemy_540 and obj_line_enemy_540_clockwise ----

#define QUORRIN_LEVEL_LINE(object, sense)                       \
  QUORRIN_HAZARD_EVENT(object, Create_0, ShortCreate(c))        \
  QUORRIN_HAZARD_EVENT(object, Step_0, ShortStep(c, sense))     \
  QUORRIN_HAZARD_EVENT(object, Draw_0, ShortDraw(c))            \
  QUORRIN_HAZARD_EVENT(object, Collision_161, KillFirstBody(c)) \
  QUORRIN_HAZARD_EVENT(object, Collision_162, HitSecondBody(c)) \
  QUORRIN_HAZARD_EVENT(object, Collision_163, PopHardBody(c))

QUORRIN_LEVEL_LINE(obj_line_enemy_540, 1)
QUORRIN_LEVEL_LINE(obj_line_enemy_540_clockwise, -1)
