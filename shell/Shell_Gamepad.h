// The gamepad back end over SDL's game-controller API: it enumerates the controllers at start,
// follows hot plug, polls the controllers once per frame into the engine's gamepad table
// (io/IO_Gamepad.h) and plays the vibration levels the scripts set.
//
// Every pad has the same layout. Buttons, in the order of the gp_* constants from gp_face1
// (32769): 0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 left trigger, 7 right
// trigger (the triggers as values 0 to 1), 8 back, 9 start, 10 left stick, 11 right stick,
// 12 d-pad up, 13 down, 14 left, 15 right. Axes, from gp_axislh (32785): 0 left x, 1 left y,
// 2 right x, 3 right y, each -1 to 1 (y grows downwards). A button constant read as an axis gives
// the button's value; an axis constant read as a button gives its positive side.
#pragma once
#include <cstdint>

union SDL_Event;

// Installs the back end into the gamepad layer (which starts it with its builtins).
void Shell_Gamepad_Install();
// Controller added (a joystick device index) or removed (an instance id).
void Shell_Gamepad_HandleEvent(const SDL_Event& event);
// Stops the gamepad layer and SDL's game-controller subsystem.
void Shell_Gamepad_Shutdown();

constexpr int32_t SHELL_GAMEPAD_BUTTONS = 16;
constexpr int32_t SHELL_GAMEPAD_AXES = 4;
// The device references of the constants (-1 for a value that names no control).
int32_t Shell_Gamepad_TranslateButton(int32_t pad, int32_t constant);
int32_t Shell_Gamepad_TranslateAxis(int32_t pad, int32_t constant);
