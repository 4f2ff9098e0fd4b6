// Services of other areas that the registry, the error path, code entries, constants, scripts and
// timelines call. The code area sits below their owners, so each is declared here with the name and
// signature its owner defines; the owner's definition includes this header, so a definition that
// differs from its declaration does not build.
#pragma once
#include <cstdint>

#include "base/Base_Flags.h"

class CInstance;

// ---- Application shell, start-up and main loop ----
// (ChildGame, ExternalCallsDisabled, ScriptObjectMode and CommandLine_Headless: base/Base_Flags.h.)
extern int32_t NewRoom;                      // pending room change: -1 none, -100 end, -400 end after an error
void ShowErrorWindowM(const char* message);  // the error window; blocks until it is closed
// The error window of an error report: "Abort", and "Ignore" when abortAllowed; true for "Abort".
bool ErrorWindow_Ask(const char* message, bool abortAllowed);
void IO_Clear();  // clears the input state

// ---- Builtin library ----
void F_GameEnd();  // requests the end of the game (pending room change -100)

// ---- Objects and events ----
const char* Event_GetName(int32_t type, int32_t subNumber);
const char* Object_GetName(int32_t objectIndex);
int32_t Object_Find(const char* name);

// ---- Resource finders (first match, exact name; -1 when none) ----
int32_t Sprite_Find(const char* name);
int32_t Sound_Find(const char* name);
int32_t Audio_Find(const char* name);
int32_t Background_Find(const char* name);
int32_t Path_Find(const char* name);
int32_t Font_Find(const char* name);
int32_t Room_Find(const char* name);

// ---- Platform services and the debugger link ----
bool Debug_IsConnected();
void Debug_StartServiceThread();
void Debug_StopServiceThread();

// ---- Variables ----
// The global-variables object, as the self and other of global code; null before it exists.
CInstance* Variable_GlobalObject();
