// Process-wide flags that every area may read: set from the command line, the options and the
// game-data file's general information while the runner starts.
#pragma once
#include <cstdint>

// This game was started by another game through a game change and returns to it.
extern const bool& ChildGame;
void Flags_SetChildGame(bool child);
// The general-information major version is above 1.
extern const bool& SecondGeneration;
void Flags_SetSecondGeneration(bool second);
// General-information flags bit 15: script objects keep their variables by name.
extern const bool& ScriptObjectMode;
void Flags_SetScriptObjectMode(bool on);
// External calls are switched off (flags bit 12, "-steam", or a child game).
extern const bool& ExternalCallsDisabled;
void Flags_SetExternalCallsDisabled(bool disabled);

// Command-line settings the loader reads: "-inawindow" and "-headless".
extern const bool& CommandLine_InAWindow;
void CommandLine_SetInAWindow(bool on);
extern const bool& CommandLine_Headless;
void CommandLine_SetHeadless(bool on);

// Debug mode and debug bits ("-debug" or the "Debug" key of options.ini) and the interpreter's
// trace flag ("-trace" or the "Trace" key).
extern const bool& DebugMode;
void Flags_SetDebugMode(bool on);
extern const int32_t& DebugBits;
void Flags_SetDebugBits(int32_t bits);
extern const bool& TraceEnabled;
void Flags_SetTraceEnabled(bool on);

// The debug bits, which the debug overlay draws: bit 0 banner, bit 1 frames-per-second line and
// timing bars (what debug mode sets), bit 3 menu expanded, bit 4 audio sources ("-audiodebug"),
// bit 5 audio sync groups.
constexpr uint32_t kOverlayBanner = 1u << 0;
constexpr uint32_t kOverlayFps = 1u << 1;
constexpr uint32_t kOverlayMenu = 1u << 3;
constexpr uint32_t kOverlayAudio = 1u << 4;
constexpr uint32_t kOverlaySyncGroups = 1u << 5;

// Runtime errors are shown in the error window: on by default; "-noerrors" clears it, the option
// defaults set it.
extern const bool& Error_ShowErrors;
void Error_SetShowErrors(bool show);
