// The keyboard, mouse, joystick and io builtins of the interaction family, and the typed cores the
// compiled game code and the platform-service mouse builtins call.
#pragma once
#include <cstdint>

class CInstance;
struct RValue;

// Which per-frame state a check reads.
enum class InputCheck { Held, Pressed, Released };

// keyboard_check: key 0 when no key 0..255 is held, key 1 when any is, keys 2..255 that key, any
// other code false (codes compared as unsigned).
bool F_KeyboardCheck(int32_t key);
// The rule of keyboard_check over the held, pressed or released keys.
bool Input_KeyCheck(int32_t key, InputCheck kind);
// The cores of mouse_check_button, mouse_check_button_pressed and mouse_check_button_released for
// one pointer device: the result is 1 when button 1..3 is in that state, when button -1 is given and
// any is, or when button 0 is given and none is; 0 otherwise (also for any other button value).
void Mouse_CheckButton(RValue& result, CInstance* self, CInstance* other, int32_t button, int32_t device);
void Mouse_CheckButtonPressed(RValue& result, CInstance* self, CInstance* other, int32_t button, int32_t device);
void Mouse_CheckButtonReleased(RValue& result, CInstance* self, CInstance* other, int32_t button, int32_t device);

// The double-click switch of device_mouse_dbclick_enable (stored only).
extern bool Input_DoubleClickEnabled;

// Registers the input builtins of the "Interaction.." family.
void Function_Input_Register();
