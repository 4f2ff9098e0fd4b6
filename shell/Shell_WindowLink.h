// The window layer's side of the engine's window settings (graphics/Graphics_Window.h) over SDL2:
// caption, cursor, position, centring, size and its limits, mouse warp, the displays and the display
// reset's full-screen switch and vertical sync. Headless runs install nothing: with no visible window the
// settings are only kept and the window queries answer 0.
#pragma once
#include <cstdint>

struct SDL_Window;

void Shell_WindowLink_Install(SDL_Window* window);
void Shell_WindowLink_Remove();
// After the user resized the window: its content size is brought to the game's aspect ratio when the
// game keeps it (info flag 0x10); the size limits are SDL's to keep.
// Puts the window in full screen on its display (at the display's desktop size) or back into a
// window, centred on the display; nothing when it already is so.
void Shell_WindowLink_SetFullScreen(bool on);
// The content size of the window out of full screen: taken at once by a window, and on leaving
// full screen by a window in full screen.
void Shell_WindowLink_SetWindowedSize(int width, int height);
void Shell_WindowLink_UserResized(uint32_t infoFlags, int32_t gameWidth, int32_t gameHeight);
