// Process-wide flags.
#include "base/Base_Flags.h"

namespace {
// Each flag lives in a variable private to this file; other files read it through the const
// reference bound to it below and change it through its setter, so a write shows at once to every
// reader.
bool g_childGame = false;
bool g_secondGeneration = false;
bool g_scriptObjectMode = false;
bool g_externalCallsDisabled = false;
bool g_inAWindow = false;
bool g_headless = false;
bool g_debugMode = false;
int32_t g_debugBits = 0;
bool g_traceEnabled = false;
// The one flag that starts on, so code that runs before the options are applied finds it set.
bool g_showErrors = true;
}  // namespace
const bool& ChildGame = g_childGame;
const bool& SecondGeneration = g_secondGeneration;
const bool& ScriptObjectMode = g_scriptObjectMode;
const bool& ExternalCallsDisabled = g_externalCallsDisabled;
const bool& CommandLine_InAWindow = g_inAWindow;
const bool& CommandLine_Headless = g_headless;
const bool& DebugMode = g_debugMode;
const int32_t& DebugBits = g_debugBits;
const bool& TraceEnabled = g_traceEnabled;
const bool& Error_ShowErrors = g_showErrors;

void Flags_SetChildGame(bool child) { g_childGame = child; }
void Flags_SetSecondGeneration(bool second) { g_secondGeneration = second; }
void Flags_SetScriptObjectMode(bool on) { g_scriptObjectMode = on; }
void Flags_SetExternalCallsDisabled(bool disabled) { g_externalCallsDisabled = disabled; }
void CommandLine_SetInAWindow(bool on) { g_inAWindow = on; }
void CommandLine_SetHeadless(bool on) { g_headless = on; }
void Flags_SetDebugMode(bool on) { g_debugMode = on; }
// Replaces the whole set: to add kOverlayAudio (16) to kOverlayFps (2) a caller passes 18, since
// 16 alone clears bit 1.
void Flags_SetDebugBits(int32_t bits) { g_debugBits = bits; }
void Flags_SetTraceEnabled(bool on) { g_traceEnabled = on; }
void Error_SetShowErrors(bool show) { g_showErrors = show; }
