// The window system's answers to the platform hooks: the preferred locale, the display density and
// the desktop's link handler.
#pragma once

// Fills the platform hooks' host table with the window system's answers.
void Shell_Platform_Install();
