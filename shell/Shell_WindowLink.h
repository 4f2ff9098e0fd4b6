// The window layer's side of the engine's window settings (graphics/Graphics_Window.h) over SDL2:
// caption, cursor, position, centring, size, mouse warp, the displays and the display reset's
// full-screen switch and vertical sync. Headless runs install nothing: with no visible window the
// settings are only kept and the window queries answer 0.
#pragma once

struct SDL_Window;

void Shell_WindowLink_Install(SDL_Window* window);
void Shell_WindowLink_Remove();
