// The window system's answers to the platform hooks: the preferred locale, the display density and
// the desktop's link handler.
#pragma once

// Fills the platform hooks' host table with the window system's answers.
void Shell_Platform_Install();

// The screens as the usage report's "mon" entry gives them: each display's bounds as
// "WIDTHxHEIGHT+X+Y", separated by ";", in a new text the caller frees (std::free); null when no
// display can be asked.
char* Display_GetScreensDescription();
