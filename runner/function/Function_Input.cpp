// Keyboard, mouse, joystick and io builtins: thin adapters over the input layer (io/IO_Main.h).
// Joysticks, GPIO pins, numlock and the browser input capture are not available on this platform:
// their builtins do nothing and leave the result undefined.
#include "function/Function_Input.h"

#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "io/IO_Main.h"
#include "io/IO_View.h"
#include "function/Function_Result.h"

// Each check builtin comes down to one question for the input layer: is this key or button held,
// pressed or released. Keyboard checks go through Input_KeyCheck and mouse checks through
// MouseCheck, which settle the special codes for "none" and "any" before KeyState or ButtonState
// picks the matching query. The typed functions outside the unnamed namespace use the same two
// paths, so direct callers and builtins get the same answers. The other builtins pass their
// arguments on to the input layer or do nothing, and the double-click switch is the only state
// kept here.
bool Input_DoubleClickEnabled = false;

namespace {

// Does no range check on the key: Input_KeyCheck calls it only with codes from 0 to IO_KEY_COUNT -
// 1. The switch has no default, so a compiler can warn when InputCheck gains a value that is not
// handled here.
bool KeyState(int32_t key, InputCheck kind) {
  switch (kind) {
    case InputCheck::Held:
      return IO_KeyDown(key);
    case InputCheck::Pressed:
      return IO_KeyPressed(key);
    case InputCheck::Released:
      return IO_KeyReleased(key);
  }
  return false;
}

// The button must already be in 1..IO_MOUSE_BUTTONS, which MouseCheck ensures; the device number
// is passed on unchecked.
bool ButtonState(int32_t button, int32_t device, InputCheck kind) {
  switch (kind) {
    case InputCheck::Held:
      return IO_ButtonDown(button, device);
    case InputCheck::Pressed:
      return IO_ButtonPressed(button, device);
    case InputCheck::Released:
      return IO_ButtonReleased(button, device);
  }
  return false;
}

// The kind is a template parameter because a table entry holds a plain function pointer: each
// instantiation gives one builtin its own function.
template <InputCheck kind>
void F_keyboard_check(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetTruth(result, Input_KeyCheck(Arg_GetInt32(args, 0), kind));
}

// The three mouse check builtins differ from their typed cores only in fixing the device to 0.
void F_mouse_check_button(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  Mouse_CheckButton(result, self, other, Arg_GetInt32(args, 0), 0);
}
void F_mouse_check_button_pressed(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  Mouse_CheckButtonPressed(result, self, other, Arg_GetInt32(args, 0), 0);
}
void F_mouse_check_button_released(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  Mouse_CheckButtonReleased(result, self, other, Arg_GetInt32(args, 0), 0);
}

void F_keyboard_key_press(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  FakeKeyDownM(Arg_GetInt32(args, 0));
}

void F_keyboard_key_release(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  FakeKeyUpM(Arg_GetInt32(args, 0));
}

void F_keyboard_set_map(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  IO_KeyMap_Set(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_keyboard_get_map(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, IO_KeyMap_Get(Arg_GetInt32(args, 0)));
}

void F_keyboard_unset_map(RValue&, CInstance*, CInstance*, int32_t, RValue*) { IO_KeyMap_Reset(); }

// keyboard_clear, mouse_clear, io_clear and io_handle pump the platform's messages first, which
// is nothing here: events reach the view between frames.
void F_keyboard_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { IO_KeyClear(Arg_GetInt32(args, 0)); }

// One body serves both wheel directions, chosen at compile time, and reads device 0 like the mouse
// button builtins.
template <bool up>
void F_mouse_wheel(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetTruth(result, up ? IO_WheelUp(0) : IO_WheelDown(0));
}

// Here -1 means every button, as in MouseCheck, but 0 has no special meaning and is passed on as a
// button number.
void F_mouse_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t button = Arg_GetInt32(args, 0);
  if (button == -1) {
    // Buttons count from 1, so the loop includes IO_MOUSE_BUTTONS itself.
    for (int32_t b = 1; b <= IO_MOUSE_BUTTONS; ++b) IO_ButtonClear(b, 0);
  } else {
    IO_ButtonClear(button, 0);
  }
}

void F_io_clear(RValue&, CInstance*, CInstance*, int32_t, RValue*) { IO_Clear(); }

void F_device_mouse_dbclick_enable(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Input_DoubleClickEnabled = Arg_GetBool(args, 0);
}

// The number after each function is its argument count. The functions ignore the count they are
// called with and read args directly, so this number must cover the highest index they read.
const BuiltinTableEntry kInputBuiltins[] = {
    {"keyboard_check", F_keyboard_check<InputCheck::Held>, 1, 0},
    {"keyboard_check_pressed", F_keyboard_check<InputCheck::Pressed>, 1, 0},
    {"keyboard_check_released", F_keyboard_check<InputCheck::Released>, 1, 0},
    {"keyboard_check_direct", Builtin_Nothing, 1, 0},
    {"keyboard_key_press", F_keyboard_key_press, 1, 0},
    {"keyboard_key_release", F_keyboard_key_release, 1, 0},
    {"keyboard_set_map", F_keyboard_set_map, 2, 0},
    {"keyboard_get_map", F_keyboard_get_map, 1, 0},
    {"keyboard_unset_map", F_keyboard_unset_map, 0, 0},
    {"keyboard_clear", F_keyboard_clear, 1, 0},
    {"keyboard_get_numlock", Builtin_Nothing, 0, 0},
    {"keyboard_set_numlock", Builtin_Nothing, 1, 0},
    {"keyboard_wait", Builtin_Nothing, 0, 0},
    {"mouse_check_button", F_mouse_check_button, 1, 0},
    {"mouse_check_button_pressed", F_mouse_check_button_pressed, 1, 0},
    {"mouse_check_button_released", F_mouse_check_button_released, 1, 0},
    {"mouse_wheel_up", F_mouse_wheel<true>, 0, 0},
    {"mouse_wheel_down", F_mouse_wheel<false>, 0, 0},
    {"mouse_clear", F_mouse_clear, 1, 0},
    {"mouse_wait", Builtin_Nothing, 0, 0},
    {"io_clear", F_io_clear, 0, 0},
    {"io_handle", Builtin_Nothing, 0, 0},
    {"device_mouse_dbclick_enable", F_device_mouse_dbclick_enable, 1, 0},
    {"browser_input_capture", Builtin_Nothing, 1, 0},
    {"joystick_exists", Builtin_Nothing, 1, 0},
    {"joystick_direction", Builtin_Nothing, 1, 0},
    {"joystick_name", Builtin_Nothing, 1, 0},
    {"joystick_axes", Builtin_Nothing, 1, 0},
    {"joystick_buttons", Builtin_Nothing, 1, 0},
    {"joystick_has_pov", Builtin_Nothing, 1, 0},
    {"joystick_xpos", Builtin_Nothing, 1, 0},
    {"joystick_ypos", Builtin_Nothing, 1, 0},
    {"joystick_zpos", Builtin_Nothing, 1, 0},
    {"joystick_rpos", Builtin_Nothing, 1, 0},
    {"joystick_upos", Builtin_Nothing, 1, 0},
    {"joystick_vpos", Builtin_Nothing, 1, 0},
    {"joystick_pov", Builtin_Nothing, 1, 0},
    {"joystick_check_button", Builtin_Nothing, 2, 0},
    {"gpio_set", Builtin_Nothing, 2, 0},
    {"gpio_set_mode", Builtin_Nothing, 2, 0},
    {"F_GPIO_Set_Function", Builtin_Nothing, 2, 0},
    {"gpio_clear", Builtin_Nothing, 1, 0},
    {"gpio_get", Builtin_Nothing, 1, 0},
};

}  // namespace

bool Input_KeyCheck(int32_t key, InputCheck kind) {
  // As unsigned, a negative code becomes huge (-1 is 4294967295), so the single comparison below
  // rejects both ends of the range.
  const uint32_t k = uint32_t(key);
  if (k >= uint32_t(IO_KEY_COUNT)) return false;
  // From here on k is 0 or 1, which is why each return below needs just one comparison.
  if (k > 1) return KeyState(key, kind);
  // Key 0 is "no key": true until some key is found; key 1 is "any key".
  for (int32_t i = 0; i < IO_KEY_COUNT; ++i)
    if (KeyState(i, kind)) return k == 1;
  // No key was in the state. With key 65 held, code 1 has already answered true and code 0 false;
  // with nothing held, this line gives the opposite answers.
  return k == 0;
}

bool F_KeyboardCheck(int32_t key) { return Input_KeyCheck(key, InputCheck::Held); }

namespace {

// Follows the rule of Input_KeyCheck with other special codes: "any" is -1 here, because 1 is a
// real button, and "none" is 0.
bool MouseCheck(int32_t button, int32_t device, InputCheck kind) {
  if (button >= 1 && button <= IO_MOUSE_BUTTONS) return ButtonState(button, device, kind);
  // Values such as 4 or -2, when they name no button, stop here, so the loop runs for 0 and -1
  // only.
  if (button != 0 && button != -1) return false;
  for (int32_t b = 1; b <= IO_MOUSE_BUTTONS; ++b)
    if (ButtonState(b, device, kind)) return button == -1;
  // Reached when no button is in the state. With button 2 held, the loop has already answered true
  // for -1 and false for 0.
  return button == 0;
}

}  // namespace

// The two instances are unused; the result depends on the button, the device and the state asked
// for.
void Mouse_CheckButton(RValue& result, CInstance*, CInstance*, int32_t button, int32_t device) {
  SetTruth(result, MouseCheck(button, device, InputCheck::Held));
}
void Mouse_CheckButtonPressed(RValue& result, CInstance*, CInstance*, int32_t button, int32_t device) {
  SetTruth(result, MouseCheck(button, device, InputCheck::Pressed));
}
void Mouse_CheckButtonReleased(RValue& result, CInstance*, CInstance*, int32_t button, int32_t device) {
  SetTruth(result, MouseCheck(button, device, InputCheck::Released));
}

void Function_Input_Register() { Builtin_RegisterTable(kInputBuiltins); }
