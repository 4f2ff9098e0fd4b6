// obj_quorrin_2, the hard third body: steered by the right stick of gamepad 0, in a co-op game by
// the left stick of gamepad 1, without any gamepad by the arrow keys; it drags a ring of collider
// points, is pushed out of turrets and walls, kept inside the view and the drawn boundary, and is
// popped by bullets and hazards. A pop kills it (the game state becomes "dead" one step later), or
// on any setting but "normal" takes it off screen for a second.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kAxisLeftH = 32785, kAxisLeftV = 32786, kAxisRightH = 32787, kAxisRightV = 32788;
constexpr int32_t kShoulderR = 32774, kShoulderRB = 32776;
constexpr int32_t kKeyShift = 16, kKeySpace = 32;
constexpr int32_t kOsVita = 12;
constexpr double kOffScreen = -2000;
constexpr int32_t kColliders = 6, kColliderWait = 8;
constexpr int32_t kSoundHitA = 14, kSoundHitB = 15, kSoundHitC = 16;
constexpr int32_t kShakeSteps = 20;

// Keeps one coordinate between low + margin and high - margin, the low edge first.
void Clamp(pvl::Ctx& c, const VariableRef& axis, const pvl::Value& low, const pvl::Value& high) {
  const pvl::Value m = c[iv::moveSpeed];
  if (c[axis] < low + m) c[axis] = low + m;
  if (c[axis] > high - m) c[axis] = high - m;
}

// The steering of one step: the stick beyond its dead zone, or the arrow keys without a gamepad.
void Steer(pvl::Ctx& c) {
  const pvl::Value pad = c[iv::controller_id];
  auto axis = [&](InstanceSlot which) { return c.call(fn::gamepad_axis_value, {pad, c[which]}); };
  c[iv::stickInput] =
      c.call(fn::point_distance, {0, 0, c.call(fn::abs, {axis(iv::hor_axis)}), c.call(fn::abs, {axis(iv::vert_axis)})});
  // The right trigger of the body's own gamepad slows it by up to half its speed; the right bumper
  // of gamepad 0 slows every body by one pixel a step, in a co-op game too.
  pvl::Value slow = 0;
  if (c[bv::os_type] == kOsVita) {
    if (c.call(fn::gamepad_button_check, {pad, kShoulderR})) slow = c[iv::moveSpeed] * 0.5;
  } else {
    slow = c.call(fn::gamepad_button_value, {pad, kShoulderRB}) * c[iv::moveSpeed] * 0.5;
    if (c.call(fn::gamepad_button_check, {0, kShoulderR})) slow = 1;
  }
  const pvl::Value scale = c[bv::room_speed] * c[gv::dt_steady];
  if (c.call(fn::gamepad_is_connected, {0}) || c.call(fn::gamepad_is_connected, {1})) {
    const bool beyond = (pad == 1 && c[iv::stickInput] > c[gv::left_stick_deadzone]) ||
                        (pad == 0 && c[iv::stickInput] > c[gv::right_stick_deadzone]);
    if (beyond) {
      c[bv::x] += axis(iv::hor_axis) * (c[iv::moveSpeed] - slow) * scale;
      c[bv::y] += axis(iv::vert_axis) * (c[iv::moveSpeed] - slow) * scale;
    }
  } else {
    c[iv::_ms] = c[iv::moveSpeed];
    if (c.call(fn::keyboard_check, {kKeySpace}) || c.call(fn::keyboard_check, {kKeyShift}))
      c[iv::_ms] = c[iv::moveSpeed] * 0.5;
    c.script(code::pvl_Script_keyboard_controls_movement, {c.x(), c.y(), c[iv::_ms] * scale, 0, 1});
  }
  c.script(code::pvl_Script_body2_collision_controller);
}

// The sound and the screen shake of a pop.
void PopEffects(pvl::Ctx& c) {
  c[iv::sound][0] = kSoundHitA;
  c[iv::sound][1] = kSoundHitB;
  c[iv::sound][2] = kSoundHitC;
  if (!c.call(fn::instance_exists, {obj::obj_control_rooster}))
    c.call(fn::audio_play_sound, {c[iv::sound][1], 10, false});
  c[iv::f] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
  c.with(c[iv::f], [&](pvl::Ctx& shake) { shake.at(bv::alarm, 0) = kShakeSteps; });
}

// Every blob of the hard body is thrown once.
void StunBlobs(pvl::Ctx& c) {
  c.with(obj::obj_quorrin2_body, [](pvl::Ctx& blob) { blob[iv::stun] = 1; });
}
}  // namespace

void code::pvl_Object_obj_quorrin_2_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::moveSpeed] = 4;
  if (c[gv::coop_mode]) {
    c[iv::controller_id] = 1;
    c[iv::hor_axis] = kAxisLeftH;
    c[iv::vert_axis] = kAxisLeftV;
  } else {
    c[iv::controller_id] = 0;
    c[iv::hor_axis] = kAxisRightH;
    c[iv::vert_axis] = kAxisRightV;
  }
  c[iv::death_delay] = 0;
  c[iv::hardbody_dead] = 0;
  c[iv::stun_x] = 0;
  c[iv::stun_y] = 0;
  c[iv::body] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_body_emptiness});
  const pvl::Value id = c.id();
  c.with(c[iv::body], [&](pvl::Ctx& body) {
    body[iv::ID] = id;
    body[iv::color] = "player3";
  });
  c[iv::body_collider_max] = kColliders;
  c[iv::body_collider][kColliders - 1] = 0;  // sizes the array
  c[iv::body_collider_num] = 0;
  c[iv::body_collider_counter] = 0;
  c[iv::body_collider_count_timer] = kColliderWait;
  for (c[iv::i] = 0; c[iv::i] < kColliders; c[iv::i] += 1)
    c[iv::body_collider][c[iv::i]] = c.call(fn::instance_create, {kOffScreen, kOffScreen, obj::obj_body2});
}

// One step after a fatal pop the level is lost.
void code::pvl_Object_obj_quorrin_2_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::gameState] = "dead";
}

// A second after a stun the body is back where it was popped.
void code::pvl_Object_obj_quorrin_2_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::hardbody_dead] = 0;
  c[iv::death_delay] = 0;
  c[bv::x] = c[iv::stun_x];
  c[bv::y] = c[iv::stun_y];
}

// Begin Step: the Step event once more when the room does not run at 120 steps per second.
void code::pvl_Object_obj_quorrin_2_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_quorrin_2_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[gv::gameState] != "active") return;
  if (!c[iv::hardbody_dead]) Steer(c);
  c.script(code::pvl_Script_player2_turrets_collision);
  c.script(code::pvl_Script_hardbody_collision_projectiles);
  c.script(code::pvl_Script_hardbody_collision_walls);
  if (!c.call(fn::instance_exists, {obj::obj_screenwrap_controller})) {
    const pvl::Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
    Clamp(c, bv::x, vx, vx + c.at(bv::view_wview, 0));
    Clamp(c, bv::y, vy, vy + c.at(bv::view_hview, 0));
  }
  if (c[gv::drawn_bound]) {
    const pvl::Value x1 = c[gv::x1_bound], x2 = c[gv::x2_bound], y1 = c[gv::y1_bound], y2 = c[gv::y2_bound];
    Clamp(c, bv::x, x1, x2);
    Clamp(c, bv::y, y1, y2);
  }
}

void code::pvl_Object_obj_quorrin_2_Collision_178(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_hardbody_popcollision);
}

void code::pvl_Object_obj_quorrin_2_Collision_179(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_hardbody_popcollision);
}

void code::pvl_Object_obj_quorrin_2_Collision_231(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_hardbody_popcollision);
}

// Every hit on the hard body, from any caller: each hard body dies ("normal") or is stunned, and
// the damage flag is set.
RValue& code::pvl_Script_hardbody_popcollision(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                               RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.with(obj::obj_quorrin_2, [&](pvl::Ctx& body) {
    if (body[gv::difficulty_mode] == "normal")
      body.script(code::pvl_Script_hardbody_death);
    else
      body.script(code::pvl_Script_hardbody_stun);
    body[gv::dmg] = 1;
  });
  return c.ret();
}

RValue& code::pvl_Script_hardbody_death(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[gv::gameState] != "active" || c[iv::death_delay]) return c.ret();
  PopEffects(c);
  c[iv::death_delay] = 1;
  c.at(bv::alarm, 0) = 1;
  c[iv::hardbody_dead] = 1;
  StunBlobs(c);
  return c.ret();
}

RValue& code::pvl_Script_hardbody_stun(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[gv::gameState] != "active" || c[iv::death_delay]) return c.ret();
  PopEffects(c);
  c[iv::death_delay] = 1;
  c.at(bv::alarm, 1) = c[bv::room_speed];
  c[iv::hardbody_dead] = 1;
  c[iv::stun_x] = c.x();
  c[iv::stun_y] = c.y();
  c[bv::x] = kOffScreen;
  c[bv::y] = kOffScreen;
  StunBlobs(c);
  return c.ret();
}
