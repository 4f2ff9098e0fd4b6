// The charging turrets with a dotted range ring. obj_charge_spread charges 3.6 seconds for a body
// within 400 pixels, turning after it, and fires a fan of accelerating bullets (a narrower one in
// one room); obj_spread_ring spins idly, charges 0.3 seconds for a body within 200 and fires a short
// fan with two wing flashes; obj_fullcircle_multi charges 3.4 seconds and bursts fifty bullets round
// its whole body with a sound of its own and a shake, and obj_fullcircle_unpaint_multi bursts
// twenty-five bullet instances from its centre. A shot that falls due outside play is lost and the
// turret stays charging for the rest of the room; a target with no instance keeps the last aim and
// starts no charge.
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
using turrets::TargetAt;

constexpr int32_t kChargeSound = 155, kShotSound = 156, kAimedShotSound = 18;
constexpr double kRad = 32;
// The room whose charge-spread fan is six bullets over 30 degrees.
constexpr int32_t kNarrowFanRoom = 30;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBurstSounds[] = {63, 64, 65, 66, 67};

// A dotted ring of the radius and dots at the turret, made visible when asked.
Value RangeRing(pvl::Ctx& c, const Value& radius, const Value& dots, bool visible) {
  const Value ring = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_dots_range});
  c.with(ring, [&](pvl::Ctx& r) {
    r[iv::len] = radius;
    r[iv::num] = dots;
    if (visible) r[bv::visible] = true;
  });
  return ring;
}
void RingAlpha(pvl::Ctx& c, double alpha) { c.of(c[iv::range_ring], iv::alpha) = alpha; }

// A sound at the pitch, at gain 0.5 when asked.
void PlayPitched(pvl::Ctx& c, int32_t sound, const Value& pitch, bool halfGain) {
  const Value s = c.call(fn::audio_play_sound, {sound, 5, false});
  c.call(fn::audio_sound_pitch, {s, pitch});
  if (halfGain) c.call(fn::audio_sound_gain, {s, 0.5, 0});
}

void Disc(pvl::Ctx& c, const Value& r) {
  c.call(fn::draw_ellipse, {Value(c.x()) - r, Value(c.y()) - r, Value(c.x()) + r, Value(c.y()) + r, false});
}

// The charge-spread and spread-ring Create: the charge cycle of the reload time and range.
void SpreadCreate(pvl::Ctx& c, double reloadSeconds, double range) {
  c[iv::aim_target] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::rad] = kRad;
  c[iv::reloadTime] = c[bv::room_speed] * reloadSeconds;
  c[iv::growSize] = Value(1) / c[iv::reloadTime] * kRad;
  c[iv::charge_size] = 0;
  c[iv::charging] = 0;
  c[iv::range] = range;
  c[iv::sound_pitch] = 1;
}

// The charge start for a target within range: the alarm, a new pitch, the charge sound, a lit ring.
// Answers the target's position, or false when the target has no instance.
bool SpreadArm(pvl::Ctx& c, bool halfGain, Value* tx, Value* ty) {
  if (!TargetAt(c, c[iv::aim_target], tx, ty)) return false;
  if (c.call(fn::point_distance, {c.x(), c.y(), *tx, *ty}) < c[iv::range] && !(c[iv::charging] > 0.5)) {
    c[iv::charging] = 1;
    c.at(bv::alarm, 0) = c[iv::reloadTime];
    c[iv::sound_pitch] = c.call(fn::random_range, {0.75, 1.5});
    PlayPitched(c, kChargeSound, c[iv::sound_pitch], halfGain);
    RingAlpha(c, 1);
  }
  return true;
}

// The pitch sinks while an aimed turret's shot plays.
void PitchDrift(pvl::Ctx& c) {
  if (c.call(fn::audio_is_playing, {kAimedShotSound})) c[iv::sound_pitch] -= 0.002;
}

// The shot's sound and the dimmed ring; answers the muzzle point.
void SpreadShot(pvl::Ctx& c, bool halfGain, Value* mx, Value* my) {
  PlayPitched(c, kShotSound, c[iv::sound_pitch], halfGain);
  RingAlpha(c, 0.17);
  *mx = c.x() + c.call(fn::lengthdir_x, {kRad, c[bv::direction]});
  *my = c.y() + c.call(fn::lengthdir_y, {kRad, c[bv::direction]});
}
void ChargeEnds(pvl::Ctx& c) {
  c[iv::charging] = 0;
  c[iv::charge_size] = 0;
}

// The fading alpha of the drawing: set, then lowered while the level is complete.
void FadeAlpha(pvl::Ctx& c) {
  c.call(fn::draw_set_alpha, {c[iv::alpha2]});
  if (Complete(c)) c[iv::alpha2] -= 0.02;
}
void ChargeCue(pvl::Ctx& c) {
  if (!(c[iv::charging] > 0.5)) return;
  c.call(fn::draw_set_alpha, {c[iv::alpha2]});
  c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
  Disc(c, c[iv::charge_size]);
}

// A wing of the spread ring from the point one pixel out at direction + side × 45: along the
// direction for rad − 4 and at direction + side × 70 for rad / 2. Answers the three corners.
struct Wing {
  Value ax, ay, bx, by, cx, cy, d3;
};
Wing WingAt(pvl::Ctx& c, double side) {
  const Value d = c[bv::direction];
  Wing w;
  w.ax = c.x() + c.call(fn::lengthdir_x, {1, d + side * 45});
  w.ay = c.y() + c.call(fn::lengthdir_y, {1, d + side * 45});
  w.bx = w.ax + c.call(fn::lengthdir_x, {c[iv::rad] - 4, d});
  w.by = w.ay + c.call(fn::lengthdir_y, {c[iv::rad] - 4, d});
  w.d3 = d + side * 70;
  w.cx = w.ax + c.call(fn::lengthdir_x, {c[iv::rad] / 2, w.d3});
  w.cy = w.ay + c.call(fn::lengthdir_y, {c[iv::rad] / 2, w.d3});
  return w;
}

// ---- The full-circle bursts ----

void FullCircleCreate(pvl::Ctx& c, double growSize, double reloadSeconds) {
  c[iv::growSize] = growSize;
  c[iv::reloadTime] = c[bv::room_speed] * reloadSeconds;
  c[iv::sound_trigger_time] = c[iv::reloadTime];
  c[gv::audio_pitch] = c.call(fn::random_range, {0.25, 0.6});
  c.at(bv::alarm, 3) = c[bv::room_speed] * c.call(fn::random_range, {9, 15});
  c[iv::charge_size] = 0;
  c[iv::charging] = 0;
  c[iv::spawn_count] = c.call(fn::instance_number, {obj::obj_fullcircle_multi});
  c[iv::sound_pitch] = 0.5;
}
void FullCircleRings(pvl::Ctx& c, bool visible) {
  c[iv::alpha2] = 1;
  c[iv::range_ring] = RangeRing(c, c[iv::range], c[iv::range] / 5, visible);
  c[iv::center_circle] = RangeRing(c, 10, 6, visible);
  c.of(c[iv::center_circle], iv::rotate_replacement) = 0;
  for (int32_t k = 4; k >= 0; --k) c[iv::sound][k] = kBurstSounds[k];
  c[iv::sound_num] = 0;
  c[iv::sound_max] = 5;
}

// The charge start within range: alarms 0 and 2, the lit ring and the charge sound at the shared
// pitch base; with `flash`, a white ring flashes just inside the range.
void FullCircleArm(pvl::Ctx& c, const Value& tx, const Value& ty, bool flash) {
  if (!(c.call(fn::point_distance, {c.x(), c.y(), tx, ty}) < c[iv::range]) || c[iv::charging] > 0.5) return;
  c[iv::charging] = 1;
  c.at(bv::alarm, 0) = c[iv::reloadTime];
  c.at(bv::alarm, 2) = c[iv::sound_trigger_time];
  RingAlpha(c, 1);
  const Value base = c[gv::audio_pitch];
  PlayPitched(c, kShotSound, c.call(fn::random_range, {base, base + 0.1}), true);
  if (!flash) return;
  const Value ring = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashCircle});
  const Value size = c[iv::range] - 30;
  c.with(ring, [&](pvl::Ctx& f) {
    f[iv::color] = kWhite;
    f[iv::size] = size;
    f[iv::outline] = 1;
    f[iv::growRate] = 4;
    f[iv::growMax] = 35;
  });
}
void FullCircleGrowAndGlide(pvl::Ctx& c) {
  if (c[iv::charging] > 0.5) c[iv::charge_size] += c[iv::growSize];
  if (c.call(fn::audio_is_playing, {c[iv::sound][Value(c[iv::sound_num]).Int()].Get()})) {
    c[iv::sound_pitch] -= 0.002;
    c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::sound_pitch]});
  }
}
// The burst's ring and centre spin, then the shake and the end of the charge around `bullets`.
template <typename Bullets>
void FullCircleBurst(pvl::Ctx& c, Bullets bullets) {
  RingAlpha(c, 0.17);
  c.of(c[iv::center_circle], iv::rot_number) = -c.of(c[iv::center_circle], iv::rot_number).Get();
  bullets();
  const Value shake = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
  c.with(shake, [](pvl::Ctx& s) {
    s.at(bv::alarm, 0) = 6;
    s[iv::shakeAmt] = 2;
  });
  ChargeEnds(c);
}
void FullCircleSound(pvl::Ctx& c, double gain) {
  c[iv::sound_pitch] = c.call(fn::random_range, {0.5, 1});
  c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::sound_pitch]});
  c.call(fn::audio_emitter_gain, {c[iv::s_emit], gain});
  c[iv::sound_num] = c.call(fn::random, {c[iv::sound_max]});
  c.call(fn::audio_play_sound_on, {c[iv::s_emit], c[iv::sound][Value(c[iv::sound_num]).Int()].Get(), false, 10});
}
// The newest full-circle turret renews the shared pitch base while the count of them is unchanged.
void FullCirclePitchBase(pvl::Ctx& c) {
  if (c[iv::spawn_count] != c.call(fn::instance_number, {obj::obj_fullcircle_multi})) return;
  c[gv::audio_pitch] = c.call(fn::random_range, {0.2, 0.5});
  c.at(bv::alarm, 3) = c[bv::room_speed] * c.call(fn::random_range, {9, 15});
}
void FullCircleCharge(pvl::Ctx& c, double scale) {
  if (!(c[iv::charging] > 0.5)) return;
  c.call(fn::draw_set_alpha, {c[iv::alpha2]});
  c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
  Disc(c, c[iv::charge_size] * scale);
}
}  // namespace

// ---- obj_charge_spread ----

QUORRIN_EVENT(pvl_Object_obj_charge_spread_Create_0) {
  SpreadCreate(c, 3.6, 400);
  c.call(fn::audio_sound_pitch, {kAimedShotSound, c[iv::sound_pitch]});
  c[iv::alpha2] = 1;
  c[iv::range_ring] = RangeRing(c, 400, 40, true);
}

// The nearer of the first and second bodies; the barrel turns after it while charging.
QUORRIN_EVENT(pvl_Object_obj_charge_spread_Step_0) {
  if (!Active(c)) return;
  c[iv::aim_target] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (c.call(fn::distance_to_object, {c[iv::aim_target]}) > c.call(fn::distance_to_object, {obj::obj_player2}))
    c[iv::aim_target] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player2});
  Value tx, ty;
  const bool seen = SpreadArm(c, false, &tx, &ty);
  if (c[iv::charging] > 0.5) {
    c[iv::charge_size] += c[iv::growSize];
    if (seen) {
      const Value angle = c.call(fn::point_direction, {c.x(), c.y(), tx, ty});
      c[bv::image_angle] = angle;
      c.script(code::pvl_Script_turn_towards_direction, {angle, 4});
    }
  }
  PitchDrift(c);
}

// A fan of accelerating bullets from the muzzle: ten over 90 degrees, six over 30 in one room.
QUORRIN_EVENT(pvl_Object_obj_charge_spread_Alarm_0) {
  if (ShotLost(c)) return;
  Value mx, my;
  SpreadShot(c, false, &mx, &my);
  const bool narrow = c[bv::room] == Value(kNarrowFanRoom);
  const double n = narrow ? 6 : 10, spread = narrow ? 30 : 90;
  for (c[iv::i] = 0; c[iv::i] < n; c[iv::i] += 1)
    c.script(code::pvl_Script_projectile_spawn_speedup,
             {mx, my, 0.1, 1.0, c[bv::direction] - c[iv::i] * spread / n + spread / 2});
  ChargeEnds(c);
}

QUORRIN_EVENT(pvl_Object_obj_charge_spread_Draw_0) {
  FadeAlpha(c);
  c.call(fn::draw_set_colour, {Value(c[gv::turretBaseColor]).Int()});
  Disc(c, c[iv::rad]);
  c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
  const Value d = c[bv::direction];
  c.call(fn::draw_line_width, {c.x(), c.y(), c.x() + c.call(fn::lengthdir_x, {c[iv::rad], d}),
                               c.y() + c.call(fn::lengthdir_y, {c[iv::rad], d}), 10});
  ChargeCue(c);
  c.call(fn::draw_set_alpha, {1});
}

// ---- obj_spread_ring ----

QUORRIN_EVENT(pvl_Object_obj_spread_ring_Create_0) {
  SpreadCreate(c, 0.3, 200);
  c[iv::alpha2] = 1;
  c[bv::direction] = c.call(fn::random, {360});
  c[iv::idle_spin_speed] = c.call(fn::random_range, {0.01, 0.05});
  c.call(fn::audio_sound_pitch, {kAimedShotSound, c[iv::sound_pitch]});
  c[iv::range_ring] = RangeRing(c, c[iv::range], c[iv::range] / 5, true);
}

// Snaps onto the nearest body while charging; spins slowly while idle, in every state.
QUORRIN_EVENT(pvl_Object_obj_spread_ring_Step_0) {
  if (Active(c)) {
    c.script(code::pvl_Script_nearest_player);
    c[iv::aim_target] = c[iv::player];
    Value tx, ty;
    const bool seen = SpreadArm(c, true, &tx, &ty);
    if (c[iv::charging] > 0.5) {
      c[iv::charge_size] += c[iv::growSize];
      if (seen) {
        c[bv::image_angle] = c.call(fn::point_direction, {c.x(), c.y(), tx, ty});
        c[bv::direction] = c[bv::image_angle];
      }
    }
    PitchDrift(c);
  }
  if (!(c[iv::charging] > 0.5)) {
    c[bv::image_angle] += c[iv::idle_spin_speed];
    c[bv::direction] += c[iv::idle_spin_speed];
  }
}

// Six bullets 10 degrees apart from +30, and the two wings thrown as outline flashes.
QUORRIN_EVENT(pvl_Object_obj_spread_ring_Alarm_0) {
  if (ShotLost(c)) return;
  Value mx, my;
  SpreadShot(c, true, &mx, &my);
  for (c[iv::i] = 0; c[iv::i] < 6; c[iv::i] += 1)
    c.script(code::pvl_Script_projectile_spawn, {mx, my, 0.5, c[bv::direction] - c[iv::i] * 60 / 6 + 30});
  for (double side : {-1.0, 1.0}) {
    const Wing w = WingAt(c, side);
    const Value flash = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_triangle_outline});
    c[side < 0 ? iv::o1 : iv::o2] = flash;
    const Value d = c[bv::direction], rad = c[iv::rad];
    c.with(flash, [&](pvl::Ctx& o) {
      o[iv::x_1] = w.ax;
      o[iv::x_2] = w.ax;
      o[iv::x_3] = w.ax;
      o[iv::y_1] = w.ay;
      o[iv::y_2] = w.ay;
      o[iv::y_3] = w.ay;
      o[iv::length_2] = rad - 4;
      o[iv::dir_2] = d;
      o[iv::dir_3] = w.d3;
      o[iv::length_3] = rad / 2;
    });
  }
  ChargeEnds(c);
}

QUORRIN_EVENT(pvl_Object_obj_spread_ring_Draw_0) {
  FadeAlpha(c);
  c.call(fn::draw_set_colour, {Value(c[gv::bulletColor]).Int()});
  for (double side : {-1.0, 1.0}) {
    const Wing w = WingAt(c, side);
    c.call(fn::draw_primitive_begin, {5});
    c.call(fn::draw_vertex, {w.ax, w.ay});
    c.call(fn::draw_vertex, {w.bx, w.by});
    c.call(fn::draw_vertex, {w.cx, w.cy});
    c.call(fn::draw_primitive_end);
  }
  c.call(fn::draw_set_alpha, {c[iv::alpha2]});
  c.call(fn::draw_set_colour, {Value(c[gv::bulletColor]).Int()});
  Disc(c, c[iv::rad]);
  ChargeCue(c);
  c.call(fn::draw_set_alpha, {1});
}

// ---- obj_fullcircle_multi ----

QUORRIN_EVENT(pvl_Object_obj_fullcircle_multi_Create_0) {
  FullCircleCreate(c, 0.26, 3.4);
  c[iv::aim_target] = obj::obj_player;
  c[iv::range] = 400;
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  Value px = c.x(), py = c.y();
  TargetAt(c, obj::obj_player, &px, &py);
  c.call(fn::audio_emitter_position, {c[iv::s_emit], px, py, 0});
  FullCircleRings(c, true);
}

// Targets the nearest first body (or a nearer third); its emitter sits on the target.
QUORRIN_EVENT(pvl_Object_obj_fullcircle_multi_Step_0) {
  Value tx, ty;
  if (Active(c)) {
    c.script(code::pvl_Script_nearest_player_softhard);
    if (c[iv::player] != Value(-4)) c[iv::aim_target] = c[iv::player];
    if (TargetAt(c, c[iv::aim_target], &tx, &ty)) {
      FullCircleArm(c, tx, ty, true);
    }
    FullCircleGrowAndGlide(c);
  }
  if (TargetAt(c, c[iv::aim_target], &tx, &ty)) c.call(fn::audio_emitter_position, {c[iv::s_emit], tx, ty, 0});
}

// Fifty bullets 7.2 degrees apart, each from the far side of the body.
QUORRIN_EVENT(pvl_Object_obj_fullcircle_multi_Alarm_0) {
  if (ShotLost(c)) return;
  FullCircleBurst(c, [&] {
    for (c[iv::i] = 0; c[iv::i] < 50; c[iv::i] += 1) {
      const Value a = c[iv::i] / 50 * 360;
      c.script(code::pvl_Script_projectile_spawn_life,
               {c.x() + c.call(fn::lengthdir_x, {kRad, a + 180}), c.y() + c.call(fn::lengthdir_y, {kRad, a + 180}), 0.3,
                a, c[bv::room_speed] * 15});
    }
  });
}

QUORRIN_EVENT(pvl_Object_obj_fullcircle_multi_Alarm_2) { FullCircleSound(c, 1); }

QUORRIN_EVENT(pvl_Object_obj_fullcircle_multi_Alarm_3) { FullCirclePitchBase(c); }

QUORRIN_EVENT(pvl_Object_obj_fullcircle_multi_Other_5) { c.call(fn::audio_emitter_free, {c[iv::s_emit]}); }

// The body does not fade; the charge disc does.
QUORRIN_EVENT(pvl_Object_obj_fullcircle_multi_Draw_0) {
  c.call(fn::draw_set_colour, {Value(c[gv::bulletColor]).Int()});
  if (Complete(c)) c[iv::alpha2] -= 0.02;
  c.call(fn::draw_circle, {c.x(), c.y(), kRad, false});
  FullCircleCharge(c, 0.5);
  c.call(fn::draw_set_alpha, {1});
}

// ---- obj_fullcircle_unpaint_multi ----

QUORRIN_EVENT(pvl_Object_obj_fullcircle_unpaint_multi_Create_0) {
  FullCircleCreate(c, 0.13, 3.6);
  c[iv::range] = 400;
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c.call(fn::audio_emitter_position, {c[iv::s_emit], c.x(), c.y(), 0});
  FullCircleRings(c, false);
  c[iv::layer_controller] = 0;
}

// Hidden or held back by its layer's state when tied to one; faces and measures the first body.
QUORRIN_EVENT(pvl_Object_obj_fullcircle_unpaint_multi_Step_0) {
  if (c[iv::layer_controller] != Value(0)) {
    const Value state = c.of(c[iv::layer_controller], iv::state);
    if (state == "queue" && c[gv::gameState] != "dead") c.call(fn::instance_deactivate_object, {c.id()});
    c[bv::visible] = state == "complete" || state == "active";
  }
  Value px, py;
  if (Active(c)) {
    if (TargetAt(c, obj::obj_player, &px, &py)) {
      c[bv::image_angle] = c.call(fn::point_direction, {c.x(), c.y(), px, py});
      c[bv::direction] = c[bv::image_angle];
      FullCircleArm(c, px, py, false);
    }
    FullCircleGrowAndGlide(c);
  }
  c.call(fn::audio_emitter_position, {c[iv::s_emit], c.x(), c.y(), 0});
}

// Twenty-five slow bullet instances from the centre, 14.4 degrees apart.
QUORRIN_EVENT(pvl_Object_obj_fullcircle_unpaint_multi_Alarm_0) {
  if (ShotLost(c)) return;
  FullCircleBurst(c, [&] {
    for (c[iv::i] = 0; c[iv::i] < 25; c[iv::i] += 1) {
      const Value bullet = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_projectile});
      const Value a = c[iv::i] / 25 * 360, life = c[bv::room_speed] * 15;
      c.with(bullet, [&](pvl::Ctx& b) {
        b[bv::direction] = a;
        b[bv::speed] = 0.3;
        b[iv::trail_length] = 1;
        b.at(bv::alarm, 0) = life;
      });
    }
  });
}

QUORRIN_EVENT(pvl_Object_obj_fullcircle_unpaint_multi_Alarm_2) { FullCircleSound(c, 1.4); }

QUORRIN_EVENT(pvl_Object_obj_fullcircle_unpaint_multi_Alarm_3) { FullCirclePitchBase(c); }

QUORRIN_EVENT(pvl_Object_obj_fullcircle_unpaint_multi_Other_5) { c.call(fn::audio_emitter_free, {c[iv::s_emit]}); }

// Pushes every first body out of the full-circle turrets by its own movement step.
QUORRIN_EVENT(pvl_Object_obj_fullcircle_unpaint_multi_Collision_161) {
  c.with(obj::obj_player, [](pvl::Ctx& b) {
    const Value m = b[iv::moveSpeed];
    auto meets = [&](const Value& px, const Value& py) {
      return bool(b.call(fn::place_meeting, {px, py, obj::obj_fullcircle_multi}));
    };
    if (meets(b.x() + m, b.y())) b[bv::x] -= m;
    if (meets(b.x() - m, b.y())) b[bv::x] += m;
    if (meets(b.x(), b.y() + m)) b[bv::y] -= m;
    if (meets(b.x(), b.y() - m)) b[bv::y] += m;
  });
}

// The whole drawing fades once the level is complete.
QUORRIN_EVENT(pvl_Object_obj_fullcircle_unpaint_multi_Draw_0) {
  c.call(fn::draw_set_alpha, {c[iv::alpha2]});
  c.call(fn::draw_set_colour, {Value(c[gv::bulletColor]).Int()});
  if (Complete(c)) c[iv::alpha2] -= 0.02;
  const Value x = c.x(), y = c.y();
  c.call(fn::action_draw_ellipse, {x - kRad, y - kRad, x + kRad, y + kRad, false});
  if (c.call(fn::action_if_variable, {c[iv::charging], 1, 0})) {
    const Value r = c[iv::charge_size] / 2;
    c.call(fn::draw_set_alpha, {c[iv::alpha2]});
    c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
    c.call(fn::action_draw_ellipse, {x - r, y - r, x + r, y + r, false});
  }
  c.call(fn::draw_set_alpha, {1});
}
