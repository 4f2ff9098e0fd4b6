// The window and its OpenGL 2.1 context over SDL2. Tests and tools make a hidden window; with
// SDL_VIDEODRIVER=offscreen the context comes from EGL on llvmpipe without a display.
#pragma once
#include <string>

// Makes the window and the context current and fills the GL entry-point table. False with the reason in
// *error when the window, the context or an entry point cannot be had; nothing is left half made.
bool Shell_GL_CreateContext(int width, int height, bool hidden, std::string* error);
void Shell_GL_DestroyContext();
bool Shell_GL_HasContext();
void Shell_GL_Swap();
// Whether the view waits for the vertical blank: the context's swap interval becomes 1 or 0.
void SetVSyncM(bool waitForVBlank);
