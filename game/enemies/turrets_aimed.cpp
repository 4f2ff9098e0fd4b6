// The aimed turrets: obj_aim_multi turns towards the nearest body and, once a body is closer than
// 400 pixels, charges a disc for 3.6 seconds, shows a warning 0.8 seconds before the shot and fires
// one trail bullet at it with a pitch that tells the distance and a short shake; obj_aimOrb does the
// same with a bouncing orb at the nearest first body, its sound following that body. Both fade in
// over a second of play and fade out once the level is complete.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr double kRange = 400, kBodyRadius = 32;
constexpr int32_t kShotSound = 18;
constexpr double kShotGain = 1.4, kShotPriority = 10;
constexpr double kOrbSpeed = 6;

bool Active(pvl::Ctx& c) { return c[gv::gameState] == "active"; }

// The position of the first instance the target names; false (and nothing read) when there is none.
bool TargetAt(pvl::Ctx& c, const Value& target, double* x, double* y) {
  const Value tx = c.of(target, bv::x);
  if (tx.IsUndefined()) return false;
  *x = tx.Real();
  *y = c.of(target, bv::y).Get().Real();
  return true;
}

// Both aimed turrets' Create, but the target.
void AimedCreate(pvl::Ctx& c) {
  c.call(fn::event_inherited);
  c[iv::growSize] = 0.13;
  c[iv::reloadTime] = c[bv::room_speed] * 3.6;
  c[iv::warningTime] = c[bv::room_speed] * 2.8;
  c[iv::warning] = 0;
  c[iv::charge_size] = 0;
  c[iv::charging] = 0;
  c[iv::sound_pitch] = 3.5;
  c.call(fn::audio_sound_pitch, {kShotSound, c[iv::sound_pitch]});
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c.call(fn::audio_emitter_position, {c[iv::s_emit], c.x(), c.y(), 0});
  c[iv::alpha2] = 0;
  c[iv::alpha_increment] = Value(1) / c[bv::room_speed];
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashCircle});
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_bulletCircle});
}

// Turns towards the target and arms when it is in range and the turret idle. A target with no
// instance keeps the last aim and arms nothing.
void AimAndArm(pvl::Ctx& c) {
  double tx, ty;
  if (!TargetAt(c, c[iv::aim_target], &tx, &ty)) return;
  const Value angle = c.call(fn::point_direction, {c.x(), c.y(), tx, ty});
  c[bv::image_angle] = angle;
  c[bv::direction] = angle;
  if (c.call(fn::point_distance, {c.x(), c.y(), tx, ty}) < kRange && !c[iv::charging]) {
    c[iv::charging] = 1;
    c.at(bv::alarm, 0) = c[iv::reloadTime];
    c.at(bv::alarm, 1) = c[iv::warningTime];
  }
}

// While charging the disc grows.
void GrowCharge(pvl::Ctx& c) {
  if (c[iv::charging]) c[iv::charge_size] += c[iv::growSize];
}
void FadeIn(pvl::Ctx& c) {
  if (c[iv::alpha2] < 1) c[iv::alpha2] += c[iv::alpha_increment];
}

// The shot's sound at a pitch of 2 + the distance / 1000 (the previous pitch when there is no body
// to measure), and a short shake. A shot that falls due outside play is lost: the turret stays
// charging, so it never arms again in this room.
bool ShotBegins(pvl::Ctx& c, const Value& measured) {
  if (!Active(c)) return false;
  c[iv::warning] = 0;
  double mx, my;
  if (TargetAt(c, measured, &mx, &my)) c[iv::sound_pitch] = c.call(fn::distance_to_point, {mx, my}) / 1000 + 2;
  c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::sound_pitch]});
  c.call(fn::audio_emitter_gain, {c[iv::s_emit], kShotGain});
  c.call(fn::audio_play_sound_on, {c[iv::s_emit], kShotSound, false, kShotPriority});
  const Value shake = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
  c.with(shake, [](pvl::Ctx& s) {
    s.at(bv::alarm, 0) = 6;
    s[iv::shakeAmt] = 2;
  });
  return true;
}

// The direction of the shot: at the target's current position, or the last aim without one.
Value ShotDirection(pvl::Ctx& c) {
  double tx, ty;
  if (TargetAt(c, c[iv::aim_target], &tx, &ty)) return c.call(fn::point_direction, {c.x(), c.y(), tx, ty});
  return c[bv::direction];
}

void ShotEnds(pvl::Ctx& c) {
  c[iv::charging] = 0;
  c[iv::charge_size] = 0;
}

void AimedDraw(pvl::Ctx& c) {
  const bool complete = c[gv::gameState] == "complete";
  if (complete) c[iv::alpha2] -= 0.02;
  const double x = c.x(), y = c.y();
  if (c[iv::draw]) {
    c.call(fn::draw_set_alpha, {c[iv::alpha2]});
    c.call(fn::draw_set_colour, {Value(c[gv::turretBaseColor]).Int()});
    c.call(fn::draw_ellipse, {x - kBodyRadius, y - kBodyRadius, x + kBodyRadius, y + kBodyRadius, false});
    const Value r = c[iv::charge_size];
    c.call(fn::draw_set_alpha, {c[iv::alpha2]});
    c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
    c.call(fn::draw_ellipse, {Value(x) - r, Value(y) - r, Value(x) + r, Value(y) + r, false});
  }
  double tx, ty;
  if (c[iv::charging] && TargetAt(c, c[iv::aim_target], &tx, &ty)) {
    if (c[iv::warning]) {
      c.call(fn::draw_set_alpha, {c[iv::alpha2]});
      c.call(fn::draw_line_width, {x, y, tx, ty, 3});
      c.call(fn::draw_arrow, {x, y, tx, ty, 30});
    } else {
      const Value distance = c.call(fn::point_distance, {x, y, tx, ty});
      // A body on the turret's centre gives the opaque arrow rather than a division by zero.
      c.call(fn::draw_set_alpha, {complete ? c[iv::alpha2].Get() : distance > 0 ? Value(100) / distance : Value(1)});
      c.call(fn::draw_set_colour, {Value(c[gv::bulletColor]).Int()});
      c.call(fn::draw_arrow, {x, y, tx, ty, 20});
    }
  }
  c.call(fn::draw_set_alpha, {1});
}

void Warning(pvl::Ctx& c) { c[iv::warning] = 1; }

void FreeEmitter(pvl::Ctx& c) { c.call(fn::audio_emitter_free, {c[iv::s_emit]}); }
}  // namespace

// ---- obj_aim_multi: a trail bullet at the nearest body ----

QUORRIN_EVENT(pvl_Object_obj_aim_multi_Create_0) {
  c[iv::aim_target] = 0;
  c[iv::shot_speed] = 8;
  AimedCreate(c);
}

QUORRIN_EVENT(pvl_Object_obj_aim_multi_Step_0) {
  if (Active(c)) {
    if (c.call(fn::instance_exists, {obj::obj_player})) {
      c.script(code::pvl_Script_nearest_player);
      c[iv::aim_target] = c[iv::player];
      AimAndArm(c);
    }
    GrowCharge(c);
    if (c.call(fn::audio_emitter_exists, {c[iv::s_emit]}) && c[iv::sound_pitch] > 1) {
      c[iv::sound_pitch] -= 0.002;
      c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::sound_pitch]});
    }
    FadeIn(c);
  }
  c.call(fn::event_inherited);
  double px, py;
  if (TargetAt(c, obj::obj_player, &px, &py)) c.call(fn::audio_emitter_position, {c[iv::s_emit], px, py, 0});
}

QUORRIN_EVENT(pvl_Object_obj_aim_multi_Alarm_1) { Warning(c); }

QUORRIN_EVENT(pvl_Object_obj_aim_multi_Alarm_0) {
  if (!ShotBegins(c, obj::obj_player)) return;
  c.script(code::pvl_Script_projectile_spawn_trail, {c.x(), c.y(), c[iv::shot_speed], ShotDirection(c), 8});
  ShotEnds(c);
}

QUORRIN_EVENT(pvl_Object_obj_aim_multi_Other_5) { FreeEmitter(c); }

QUORRIN_EVENT(pvl_Object_obj_aim_multi_Draw_0) { AimedDraw(c); }

// ---- obj_aimOrb: a bouncing orb at the nearest first body ----

QUORRIN_EVENT(pvl_Object_obj_aimOrb_Create_0) {
  c[iv::aim_target] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  AimedCreate(c);
}

QUORRIN_EVENT(pvl_Object_obj_aimOrb_Step_0) {
  if (Active(c)) {
    c.script(code::pvl_Script_nearest_player_softhard);
    // With no body the target stays the last one aimed at.
    if (c[iv::player] != Value(-4)) c[iv::aim_target] = c[iv::player];
    AimAndArm(c);
    GrowCharge(c);
    if (c.call(fn::audio_is_playing, {kShotSound})) {
      c[iv::sound_pitch] -= 0.002;
      c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c[iv::sound_pitch]});
    }
    FadeIn(c);
  }
  c.call(fn::event_inherited);
  double tx, ty;
  if (TargetAt(c, c[iv::aim_target], &tx, &ty)) c.call(fn::audio_emitter_position, {c[iv::s_emit], tx, ty, 0});
}

QUORRIN_EVENT(pvl_Object_obj_aimOrb_Alarm_1) { Warning(c); }

QUORRIN_EVENT(pvl_Object_obj_aimOrb_Alarm_0) {
  if (!ShotBegins(c, c[iv::aim_target])) return;
  const Value direction = ShotDirection(c);
  const Value orb = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_orb_projectile});
  c.with(orb, [&](pvl::Ctx& o) {
    o[iv::h_speed] = kOrbSpeed;
    o[iv::v_speed] = kOrbSpeed;
    o[iv::move_speed] = kOrbSpeed;
    o[bv::direction] = direction;
  });
  ShotEnds(c);
}

QUORRIN_EVENT(pvl_Object_obj_aimOrb_Other_5) { FreeEmitter(c); }

QUORRIN_EVENT(pvl_Object_obj_aimOrb_Draw_0) { AimedDraw(c); }
