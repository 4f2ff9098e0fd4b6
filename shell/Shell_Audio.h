// The audio output and capture of the application layer: SDL2 audio devices behind the device
// layer's platform table (sound/Sound_AL.h).
#pragma once

// Installs the SDL2 audio table; the devices open when the game's audio starts.
void Shell_Audio_Install();
// Closes whatever is still open and removes the table.
void Shell_Audio_Shutdown();
