// Gamepad builtins: thin adapters over the gamepad table (io/IO_Gamepad.h). Every builtin answers
// real 0 (gamepad_get_description an empty text) for a pad number that names no record.
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "io/IO_Gamepad.h"
#include "platform/Platform_Console.h"
#include "function/Function_Result.h"

namespace {

// The result starts as real 0; the pad's record, or null when the number names none.
GamepadDevice* Pad(RValue& result, RValue* args) {
  // The 0 is written before the lookup, so a builtin that gets null can return at once with its
  // answer already in place; one that gets a record overwrites it or leaves it.
  RValue_SetReal(&result, 0.0);
  return Gamepad_Get(Arg_GetInt32(args, 0));
}

// The check of the builtins that work only where gamepads are supported.
bool Supported() {
  // On failure the builtin returns without touching the result, so the 0 that Pad wrote stays as
  // the answer.
  if (Gamepad_IsSupported()) return true;
  Gamepad_NotSupported();
  return false;
}

void F_gamepad_is_supported(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetTruth(result, Gamepad_IsSupported());
}

void F_gamepad_get_device_count(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Gamepad_DeviceCount());
}

void F_gamepad_is_connected(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (GamepadDevice* d = Pad(result, args)) SetTruth(result, d->connected);
}

void F_gamepad_get_description(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Pad is not used here because it would first make the result a real 0, and this builtin answers
  // with a text in both cases. The record is tested before its description is read.
  GamepadDevice* d = Gamepad_Get(Arg_GetInt32(args, 0));
  RValue_SetString(&result, d ? d->description.c_str() : "");
}

void F_gamepad_get_button_threshold(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The threshold and dead zone builtins skip Supported(): they read or write a field of the
  // record, so they work for any pad that has one.
  if (GamepadDevice* d = Pad(result, args)) RValue_SetReal(&result, d->buttonThreshold);
}

// A threshold or dead zone: accepted from 0 to 1 (NaN is not); otherwise the message is shown and
// the old value kept.
void SetUnitValue(RValue& result, RValue* args, float GamepadDevice::*field, const char* message) {
  // Pad leaves 0 in the result and nothing here changes it, so a script gets the same 0 whether
  // the value was stored or refused.
  GamepadDevice* d = Pad(result, args);
  if (!d) return;
  // The value is tested after it became a float, so a number a hair above 1, such as 1.00000001,
  // has already rounded to 1 and is accepted.
  const float v = Arg_GetFloat(args, 1);
  // Comparisons with NaN are false, so NaN fails this test and ends in the message. Turned round
  // into a test for v < 0 or v > 1, the condition would let it through to the field. Both ends, 0
  // and 1, are stored.
  if (v >= 0.0f && v <= 1.0f)
    d->*field = v;
  else
    Error_Show(message, false);
}

void F_gamepad_set_button_threshold(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The member pointer picks the field that is written, so both setters share one range rule and
  // differ only in field and message.
  SetUnitValue(result, args, &GamepadDevice::buttonThreshold, "Button threshold is outside the accepted range");
}

void F_gamepad_get_axis_deadzone(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (GamepadDevice* d = Pad(result, args)) RValue_SetReal(&result, d->axisDeadZone);
}

void F_gamepad_set_axis_deadzone(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetUnitValue(result, args, &GamepadDevice::axisDeadZone, "Axis dead zone is outside the accepted range");
}

void F_gamepad_button_count(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (GamepadDevice* d = Pad(result, args)) RValue_SetReal(&result, d->ButtonCount());
}

void F_gamepad_axis_count(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (GamepadDevice* d = Pad(result, args)) RValue_SetReal(&result, d->AxisCount());
}

// The button builtins: the record and the translated reference of the button argument.
template <typename Read>
void WithButton(RValue& result, RValue* args, Read read) {
  GamepadDevice* d = Pad(result, args);
  // The record is tested first: an unknown pad number returns quietly, and Gamepad_NotSupported
  // runs only for a pad that has a record.
  if (!d || !Supported()) return;
  // The pad number is read a second time because Pad hands back only the record, while the
  // translation needs the number.
  const int32_t pad = Arg_GetInt32(args, 0);
  read(d, Gamepad_TranslateButton(pad, Arg_GetInt32(args, 1)));
}

void F_gamepad_button_check(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The lambda holds the result by reference, which is sound because WithButton runs it before
  // returning and does not keep it. It runs only after both checks, so d is not null.
  WithButton(result, args, [&](GamepadDevice* d, int32_t ref) { SetTruth(result, d->ButtonCheck(ref)); });
}

void F_gamepad_button_check_pressed(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  WithButton(result, args, [&](GamepadDevice* d, int32_t ref) { SetTruth(result, d->ButtonPressed(ref)); });
}

void F_gamepad_button_check_released(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  WithButton(result, args, [&](GamepadDevice* d, int32_t ref) { SetTruth(result, d->ButtonReleased(ref)); });
}

void F_gamepad_button_value(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // This one stores the number itself instead of a truth value, so a reading between 0 and 1 is
  // not flattened.
  WithButton(result, args, [&](GamepadDevice* d, int32_t ref) { RValue_SetReal(&result, d->ButtonValue(ref)); });
}

void F_gamepad_axis_value(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  GamepadDevice* d = Pad(result, args);
  if (!d || !Supported()) return;
  const int32_t pad = Arg_GetInt32(args, 0);
  // The same order of checks as WithButton, written out because the second argument goes through
  // the axis translation and not the button one.
  RValue_SetReal(&result, d->AxisValue(Gamepad_TranslateAxis(pad, Arg_GetInt32(args, 1))));
}

void F_gamepad_set_vibration(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  GamepadDevice* d = Pad(result, args);
  if (!d || !Supported()) return;
  // Both values are passed on as given, with no range test here, and the result stays 0 after a
  // successful call too.
  d->SetVibration(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

void F_gamepad_set_colour(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  GamepadDevice* d = Pad(result, args);
  if (!d || !Supported()) return;
  // Keeps the low 24 bits and then sets bit 24: 0xFF8040 becomes 0x1FF8040, and -1 becomes
  // 0x1FFFFFF. A colour of 0 therefore arrives as 0x1000000, never as plain 0.
  const uint32_t colour = (uint32_t(Arg_GetInt32(args, 1)) & 0xFFFFFFu) | 0x1000000u;
  if (DebugConsole) DebugConsole->Output("setting pad color to 0x%x\n", colour);
  // SetColour is called on the class and takes the pad number, so the record found above serves
  // only to prove that the number names one.
  GamepadDevice::SetColour(Arg_GetInt32(args, 0), int32_t(colour));
}

// The third number in each row is how many arguments the function reads; they index args without
// looking at the count they are passed, so the two must be changed together. Both spellings of the
// colour name lead to one function.
const BuiltinTableEntry kGamepadBuiltins[] = {
    {"gamepad_is_supported", F_gamepad_is_supported, 0, 1},
    {"gamepad_get_device_count", F_gamepad_get_device_count, 0, 1},
    {"gamepad_is_connected", F_gamepad_is_connected, 1, 1},
    {"gamepad_get_description", F_gamepad_get_description, 1, 1},
    {"gamepad_get_button_threshold", F_gamepad_get_button_threshold, 1, 1},
    {"gamepad_set_button_threshold", F_gamepad_set_button_threshold, 2, 1},
    {"gamepad_get_axis_deadzone", F_gamepad_get_axis_deadzone, 1, 1},
    {"gamepad_set_axis_deadzone", F_gamepad_set_axis_deadzone, 2, 1},
    {"gamepad_button_count", F_gamepad_button_count, 1, 1},
    {"gamepad_axis_count", F_gamepad_axis_count, 1, 1},
    {"gamepad_button_check", F_gamepad_button_check, 2, 1},
    {"gamepad_button_check_pressed", F_gamepad_button_check_pressed, 2, 1},
    {"gamepad_button_check_released", F_gamepad_button_check_released, 2, 1},
    {"gamepad_button_value", F_gamepad_button_value, 2, 1},
    {"gamepad_axis_value", F_gamepad_axis_value, 2, 1},
    {"gamepad_set_vibration", F_gamepad_set_vibration, 3, 1},
    {"gamepad_set_colour", F_gamepad_set_colour, 2, 1},
    {"gamepad_set_color", F_gamepad_set_colour, 2, 1},
};

}  // namespace

// The "Gamepad.." family: its names, then the gamepad layer starts.
void Function_Gamepad_Register() {
  Builtin_RegisterTable(kGamepadBuiltins);
  Gamepad_Init();
}
