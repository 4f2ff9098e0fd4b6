// The first body's movement: the left stick of its gamepad with the game's own radial dead zone,
// or W/A/S/D when that gamepad is not connected; the keyboard movement that several bodies share,
// with a fixed factor on diagonals, with its variants that steer the ending scene's points; and a
// step along the caller's own direction.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

// Gamepad controls and key codes.
constexpr int32_t kAxisLeftH = 32785, kAxisLeftV = 32786;
constexpr int32_t kShoulderR = 32774, kShoulderRB = 32776;
constexpr int32_t kKeyShift = 16, kKeySpace = 32;
constexpr int32_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int32_t kKeyA = 65, kKeyD = 68, kKeyS = 83, kKeyW = 87;
}  // namespace

RValue& code::pvl_Script_player_movement(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value pad = c[iv::controller_id];
  c[iv::stickInput] =
      c.call(fn::point_distance, {0, 0, c.call(fn::abs, {c.call(fn::gamepad_axis_value, {pad, kAxisLeftH})}),
                                  c.call(fn::abs, {c.call(fn::gamepad_axis_value, {pad, kAxisLeftV})})});
  if (c[iv::moveState] == "default") {
    // Keyboard fallback; the stick steps below run as well, on what the unconnected pad reports.
    if (!c.call(fn::gamepad_is_connected, {pad})) {
      pvl::Value speed = c[iv::moveSpeed];
      if (c.call(fn::keyboard_check, {kKeySpace}) || c.call(fn::keyboard_check, {kKeyShift})) speed = speed * 0.5;
      c.script(code::pvl_Script_keyboard_controls_movement, {c.x(), c.y(), speed, 1, 0});
    }
    // The right trigger slows down to half speed; the right shoulder of gamepad 0 does fully.
    pvl::Value slow = c.call(fn::gamepad_button_value, {pad, kShoulderRB});
    if (c.call(fn::gamepad_button_check, {0, kShoulderR})) slow = 1;
    const pvl::Value step = c[iv::moveSpeed] - slow * c[iv::moveSpeed] * 0.5;
    c[iv::x_controller_input] = c.call(fn::gamepad_axis_value, {pad, kAxisLeftH}) * step;
    c[iv::y_controller_input] = c.call(fn::gamepad_axis_value, {pad, kAxisLeftV}) * step;
    if (c[iv::stickInput] > c[gv::left_stick_deadzone]) {
      if (!c[iv::movement_randomness]) {
        c[bv::x] += c[iv::x_controller_input];
        c[bv::y] += c[iv::y_controller_input];
      }
    } else if (c[iv::movement_randomness]) {
      c[bv::speed] = 0;
    }
  }
  // The collision proxy follows the body.
  c.of(c[iv::body_collision], bv::x) = c.x();
  c.of(c[iv::body_collision], bv::y) = c.y();
  return c.ret();
}

namespace {
// The keyboard movement of the caller: with the arrow keys (arrows) and W/A/S/D (wasd), a held key
// moves one way unless its opposite is held too, by the step times 0.7096 on an axis while exactly
// one key of the other axis is held. `moveX` and `moveY` apply a signed move to what the variant
// moves. The working values are the caller's instance variables.
template <typename MoveX, typename MoveY>
void KeyboardMove(pvl::ScriptCtx& c, MoveX&& moveX, MoveY&& moveY) {
  c[iv::_move_speed] = c.arg(2);
  c[iv::_up] = 0;
  c[iv::_down] = 0;
  c[iv::_left] = 0;
  c[iv::_right] = 0;
  c[iv::_adj] = 1;
  c[iv::_adjvar] = 0.7096;
  auto held = [&](int32_t key) { return bool(c.call(fn::keyboard_check, {key})); };
  if (c.arg(4)) {
    if (held(kKeyLeft)) c[iv::_left] = 1;
    if (held(kKeyRight)) c[iv::_right] = 1;
    if (held(kKeyUp)) c[iv::_up] = 1;
    if (held(kKeyDown)) c[iv::_down] = 1;
  }
  if (c.arg(3)) {
    if (held(kKeyA)) c[iv::_left] = 1;
    if (held(kKeyD)) c[iv::_right] = 1;
    if (held(kKeyW)) c[iv::_up] = 1;
    if (held(kKeyS)) c[iv::_down] = 1;
  }
  const bool up = bool(c[iv::_up]), down = bool(c[iv::_down]), left = bool(c[iv::_left]), right = bool(c[iv::_right]);
  if (left && !right) {
    if ((up && !down) || (down && !up)) c[iv::_adj] = c[iv::_adjvar];
    moveX(-(c[iv::_move_speed] * c[iv::_adj]));
  }
  if (right && !left) {
    if ((up && !down) || (down && !up)) c[iv::_adj] = c[iv::_adjvar];
    moveX(c[iv::_move_speed] * c[iv::_adj]);
  }
  if (up && !down) {
    if ((left && !right) || (right && !left)) c[iv::_adj] = c[iv::_adjvar];
    moveY(-(c[iv::_move_speed] * c[iv::_adj]));
  }
  if (down && !up) {
    if ((left && !right) || (right && !left)) c[iv::_adj] = c[iv::_adjvar];
    moveY(c[iv::_move_speed] * c[iv::_adj]);
  }
}

// The moves of the ending scene's variants: a plain coordinate variable, or element 0 of an array.
auto Plain(pvl::ScriptCtx& c, InstanceSlot v) {
  return [&c, v](const pvl::Value& by) { c[v] += by; };
}
auto FirstElement(pvl::ScriptCtx& c, InstanceSlot v) {
  return [&c, v](const pvl::Value& by) { c[v][0] = c[v][0].Get() + by; };
}
}  // namespace

// keyboard_controls_movement(x, y, step, wasd, arrows): the first two arguments are not used.
RValue& code::pvl_Script_keyboard_controls_movement(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  KeyboardMove(
      c, [&](const pvl::Value& by) { c[bv::x] += by; }, [&](const pvl::Value& by) { c[bv::y] += by; });
  return c.ret();
}

// The ending scene steers two points that are coordinates of the scene object itself: the same
// movement on x1/y1 or x2/y2, or on element 0 of the scene's first or second pair of arrays.
RValue& code::pvl_Script_keyboard_controls_movement_ending1(CInstance* self, CInstance* other, RValue& result,
                                                            int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  KeyboardMove(c, Plain(c, iv::x1), Plain(c, iv::y1));
  return c.ret();
}

RValue& code::pvl_Script_keyboard_controls_movement_ending2(CInstance* self, CInstance* other, RValue& result,
                                                            int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  KeyboardMove(c, Plain(c, iv::x2), Plain(c, iv::y2));
  return c.ret();
}

RValue& code::pvl_Script_keyboard_controls_movement_ending1_1(CInstance* self, CInstance* other, RValue& result,
                                                              int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  KeyboardMove(c, FirstElement(c, iv::xx1), FirstElement(c, iv::yy1));
  return c.ret();
}

RValue& code::pvl_Script_keyboard_controls_movement_ending2_2(CInstance* self, CInstance* other, RValue& result,
                                                              int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  KeyboardMove(c, FirstElement(c, iv::xx2), FirstElement(c, iv::yy2));
  return c.ret();
}

// One step of `move_speed` pixels along `direction` (counter-clockwise, on a screen whose y axis
// points down).
RValue& code::pvl_Script_directional_movement(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[bv::x] += c.call(fn::dcos, {c[bv::direction]}) * c[iv::move_speed];
  c[bv::y] += c.call(fn::dsin, {c[bv::direction]}) * c[iv::move_speed] * -1;
  return c.ret();
}
