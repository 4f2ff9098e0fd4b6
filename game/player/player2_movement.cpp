// The second body's movement: it stays inside the room, follows the right stick (or the arrow keys
// without a gamepad), flies back and docks on the first body after two seconds at rest, rides on
// the first body in a co-op game or under the ghost lock, and while stunned flies back and
// recovers at the first docking a second or more after the hit.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kAxisRightH = 32787, kAxisRightV = 32788;
constexpr int32_t kShoulderR = 32774, kShoulderRB = 32776;
constexpr int32_t kKeyShift = 16, kKeySpace = 32;
constexpr int32_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr double kDockReach = 32, kReturnGap = 4, kSnakeReturnGap = 2, kStunDockGap = 2;
constexpr double kReturnSpeedFactor = 4;
constexpr double kOffScreen = -2000;
constexpr int32_t kRoomSilentRecovery = 64;
constexpr int32_t kSoundRecovered = 150;

// Sits on the first body: docked, at rest, motion stopped.
void Dock(pvl::Ctx& c) {
  const pvl::Value first = c[iv::player];
  c[bv::x] = c.of(first, bv::x);
  c[bv::y] = c.of(first, bv::y);
  c[iv::state] = "touchingPlayer";
  c[iv::player_return_counter] = 0;
  c[bv::speed] = 0;
}

// Aims the engine motion at the first body, four times the steering speed.
void FlyBack(pvl::Ctx& c) {
  const pvl::Value first = c[iv::player];
  c.call(fn::move_towards_point, {c.of(first, bv::x), c.of(first, bv::y), c[iv::moveSpeed] * kReturnSpeedFactor});
}

// The return rules at rest: a free body near the first docks during its two seconds of rest, then
// flies back and docks on arrival; a docked one docks again, which is how it follows.
void ReturnToFirst(pvl::Ctx& c, bool keysHeld) {
  const pvl::Value first = c[iv::player];
  const pvl::Value gap = c.call(fn::distance_to_object, {first});
  const bool free = c[iv::state] == "free";
  if (c[iv::player_return_counter] < c[iv::player_return_time] && free) {
    c[iv::player_return_counter] += 1;
    if (gap < kDockReach && !keysHeld) Dock(c);
  } else if (c.of(first, iv::snake).Get() == 0) {
    if (gap > kReturnGap && free && !keysHeld)
      FlyBack(c);
    else
      Dock(c);
  } else if (gap > kSnakeReturnGap) {
    FlyBack(c);
  } else {
    Dock(c);
  }
}
}  // namespace

RValue& code::pvl_Script_player2_movement_boundaries(CInstance* self, CInstance* other, RValue& result,
                                                     int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c.call(fn::instance_exists, {obj::obj_screenwrap_controller})) return c.ret();
  const pvl::Value m = c[iv::moveSpeed];
  if (c[bv::x] < m) c[bv::x] = m;
  if (c[bv::x] > c[bv::room_width] - m) c[bv::x] = c[bv::room_width] - m;
  if (c[bv::y] < m) c[bv::y] = m;
  if (c[bv::y] > c[bv::room_height] - m) c[bv::y] = c[bv::room_height] - m;
  return c.ret();
}

RValue& code::pvl_Script_player2_movement(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                          RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[gv::coop_mode]) {
    const pvl::Value first = c[iv::player];
    c[bv::x] = c.of(first, bv::x);
    c[bv::y] = c.of(first, bv::y);
    c.script(code::pvl_Script_body2_collision_controller);
  } else if (c[iv::stun]) {
    c.script(code::pvl_Script_player2_movement_stunned);
  } else if (c[gv::ghost_lock]) {
    Dock(c);
    c.script(code::pvl_Script_body2_collision_controller);
  } else {
    if (c.call(fn::gamepad_is_connected, {0}))
      c.script(code::pvl_Script_player2_movement_stickcontrol);
    else
      c.script(code::pvl_Script_player2_keyboard_controls);
    c.script(code::pvl_Script_body2_collision_controller);
  }
  return c.ret();
}

RValue& code::pvl_Script_player2_movement_stickcontrol(CInstance* self, CInstance* other, RValue& result,
                                                       int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value pad = c[iv::controller_id];
  const pvl::Value h = c.call(fn::gamepad_axis_value, {pad, kAxisRightH});
  const pvl::Value v = c.call(fn::gamepad_axis_value, {pad, kAxisRightV});
  c[iv::stickInput] = c.call(fn::point_distance, {0, 0, c.call(fn::abs, {h}), c.call(fn::abs, {v})});
  if (c[iv::stickInput] > c[gv::right_stick_deadzone]) {
    // The right trigger slows by up to half the speed; the right bumper by one pixel a step.
    pvl::Value slow = c.call(fn::gamepad_button_value, {pad, kShoulderRB}) * c[iv::moveSpeed] * 0.5;
    if (c.call(fn::gamepad_button_check, {0, kShoulderR})) slow = 1;
    c[bv::x] += h * (c[iv::moveSpeed] - slow);
    c[bv::y] += v * (c[iv::moveSpeed] - slow);
    c[iv::state] = "free";
    c[bv::speed] = 0;
    c[iv::keyboard_use] = 0;
    c[iv::player_return_counter] = 0;
  } else {
    ReturnToFirst(c, false);
  }
  return c.ret();
}

RValue& code::pvl_Script_player2_keyboard_controls(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                   RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::keyboard_use] = 0;
  c[iv::player] = obj::obj_player;
  for (int32_t key : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}) {
    if (c.call(fn::keyboard_check, {key})) {
      c[iv::state] = "free";
      c[iv::keyboard_use] = 1;
      c[iv::player_return_counter] = 0;
    }
  }
  if (c[iv::keyboard_use] == 1) c[bv::speed] = 0;
  ReturnToFirst(c, bool(c[iv::keyboard_use]));
  c[iv::_ms] = c[iv::moveSpeed];
  if (c.call(fn::keyboard_check, {kKeyShift}) || c.call(fn::keyboard_check, {kKeySpace})) c[iv::_ms] = c[iv::_ms] * 0.5;
  c.script(code::pvl_Script_keyboard_controls_movement,
           {c.x(), c.y(), c[iv::_ms] * c[bv::room_speed] * c[gv::dt_steady], 0, 1});
  return c.ret();
}

// The newest point of the drawn body is wide while the body is free, thin while docked.
RValue& code::pvl_Script_player2_body_animation(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value body = c[iv::body];
  if (!c.call(fn::is_real, {body}) || !c.call(fn::instance_exists, {body})) return c.ret();  // none in co-op
  const pvl::Value radius = c[iv::state] == "free" ? 4 : 1;
  c.with(body, [&](pvl::Ctx& drawn) { drawn[iv::charge][drawn[iv::num]] = radius; });
  return c.ret();
}

RValue& code::pvl_Script_player2_movement_stunned(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c.call(fn::distance_to_object, {c[iv::player]}) > kStunDockGap) {
    FlyBack(c);
  } else {
    // The docking, the recovery test and only then the rest counter's restart.
    const pvl::Value first = c[iv::player];
    c[bv::x] = c.of(first, bv::x);
    c[bv::y] = c.of(first, bv::y);
    c[iv::state] = "touchingPlayer";
    c[bv::speed] = 0;
    c.script(code::pvl_Script_player2_unstun);
    c[iv::player_return_counter] = 0;
  }
  // The stunned body's colliders wait off screen, so that its trail touches nothing.
  for (c[iv::i] = 0; c[iv::i] < c[iv::body_collider_max]; c[iv::i] += 1) {
    const pvl::Value collider = c[iv::body_collider][c[iv::i]];
    c.of(collider, bv::x) = kOffScreen;
    c.of(collider, bv::y) = kOffScreen;
  }
  return c.ret();
}

// Recovery at a docking once the stun has cooled down, with a chime at half volume.
RValue& code::pvl_Script_player2_unstun(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (!c[iv::stun_cooled_down] || !(c[iv::life] > 0)) return c.ret();
  if (c[iv::state] == "touchingPlayer") {
    c[iv::stun] = 0;
    if (c[bv::room] != kRoomSilentRecovery) {
      c[iv::audio] = c.call(fn::audio_play_sound, {kSoundRecovered, 0, false});
      c.call(fn::audio_sound_gain, {c[iv::audio], 0.5, 0});
    }
  }
  c[iv::stun_cooled_down] = 0;
  return c.ret();
}
