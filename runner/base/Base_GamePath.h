// The game-data file's path, which the loader and the game change read and set. The flags every
// area reads are in base/Base_Flags.h.
#pragma once

#include "base/Base_Flags.h"

// The game-data file's path ("-game", or chosen by the loader); null until known. Owned (malloc).
extern char* GamePath;
// Replaces GamePath with a copy of the text (null clears it).
void Run_SetGamePath(const char* path);
