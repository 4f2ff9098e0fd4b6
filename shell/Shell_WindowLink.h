// The window layer's side of the engine's window settings (graphics/Graphics_Window.h) over SDL2:
// caption, cursor, position, centring, size and its limits, mouse warp, the displays and the display
// reset's full-screen switch and vertical sync. Headless runs install nothing: with no visible window the
// settings are only kept and the window queries answer 0.
#pragma once
#include <cstdint>

#include "Shell_Window.h"

struct SDL_Window;

// `measure` has the view measure the window after an update changed it.
void Shell_WindowLink_Install(SDL_Window* window, void (*measure)());
void Shell_WindowLink_Remove();
// After the user resized the window: its content size is brought to the game's aspect ratio when the
// game keeps it (info flag 0x10); the size limits are SDL's to keep.
// The content size of the window out of full screen, taken at the next window update (by a window
// in full screen when it leaves full screen).
void Shell_WindowLink_SetWindowedSize(int width, int height);
void Shell_WindowLink_UserResized(uint32_t infoFlags, int32_t gameWidth, int32_t gameHeight);
// The area the window's content may take on its display, in window points: the display's usable
// area (the desktop less its panels), less the window's minimum content height. False when SDL
// cannot tell.
bool Shell_WindowLink_AvailableArea(SDL_Window* window, ShellSize* area);
