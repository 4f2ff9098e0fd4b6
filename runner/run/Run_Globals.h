// Process-wide flags of the application shell that the game-data loader reads or sets.
#pragma once
#include <cstdint>

// The game-data file's path ("-game", or chosen by the loader); null until known. Owned (malloc).
extern char* GamePath;
// This game was started by another game through a game change and returns to it.
extern bool ChildGame;
// The general-information major version is above 1.
extern bool SecondGeneration;
// General-information flags bit 15: script objects keep their variables by name.
extern bool ScriptObjectMode;
// External calls are switched off (flags bit 12, "-steam", or a child game).
extern bool ExternalCallsDisabled;

// Command-line settings the loader reads: "-inawindow" and "-headless".
extern bool CommandLine_InAWindow;
extern bool CommandLine_Headless;

// Debug mode and debug bits ("-debug" or the "Debug" key of options.ini) and the interpreter's
// trace flag ("-trace" or the "Trace" key).
extern bool DebugMode;
extern int32_t DebugBits;
extern bool TraceEnabled;

// Replaces GamePath with a copy of the text (null clears it).
void Run_SetGamePath(const char* path);
