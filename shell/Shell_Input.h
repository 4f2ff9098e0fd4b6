// The view's input events over SDL2: key, text, mouse, wheel and pointer enter/leave events become
// the engine's input calls (io/IO_View.h), and game-controller hot plug reaches the gamepad layer
// (Shell_Gamepad.h).
#pragma once
#include <cstdint>

union SDL_Event;

// Installs the per-frame input update (the shell's updateEvents) and the gamepad back end.
void Shell_Input_Install();
// Translates one event; events of other kinds are left alone.
void Shell_Input_HandleEvent(const SDL_Event& event);
// Stops the gamepad layer (process end).
void Shell_Input_Shutdown();

// The shell's own keys, which the game does not see: Ctrl+F1 the about window, Ctrl+F12 the debug
// window (a key-down that is no repeat). None for every other event.
enum class ShellKeyCommand { None, AboutWindow, DebugWindow };
ShellKeyCommand Shell_Input_ShellCommand(const SDL_Event& event);

// The engine key code of an SDL scancode; 0 for a key the engine has no code for
// (Shell_InputKeys.cpp lists the table).
int32_t Shell_Input_KeyCode(int32_t scancode);

// The system cursor over the view. Hiding and showing are balanced (a second hide does nothing).
void HideMouseCursorM();
void ShowMouseCursorM();
// The cursor the game asked for (window_set_cursor): -1 (cr_none) hides the system cursor over the
// view, any other value shows it.
void Shell_Input_SetCursor(int32_t cursor);
bool Shell_Input_CursorHidden();
