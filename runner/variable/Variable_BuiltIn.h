// The built-in variables' getters and setters and the engine state behind the global ones. The table
// they are registered in is the object code's (Object_BuiltInVariables.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/RValue.h"
#include "object/Object_BuiltInVariables.h"

class CInstance;

// The ids of the built-in variables, from the two lists that registration reads too: the
// per-instance block from 0, then the global block. BuiltinVariableId::room_speed is room_speed's id.
enum class BuiltinVariableId : int32_t {
#define BUILTIN_VARIABLE(name, getter, setter) name,
#include "variable/Variable_BuiltIn_Instance.inc"
#include "variable/Variable_BuiltIn_Global.inc"
#undef BUILTIN_VARIABLE
  TableEnd
};
namespace builtin_variable_block {
enum class Instance : int32_t {
#define BUILTIN_VARIABLE(name, getter, setter) name,
#include "variable/Variable_BuiltIn_Instance.inc"
#undef BUILTIN_VARIABLE
  BlockEnd
};
}  // namespace builtin_variable_block

// The per-instance block is ids 0 to BUILTIN_INSTANCE_COUNT - 1, the global block the rest.
constexpr int32_t BUILTIN_INSTANCE_COUNT = int32_t(builtin_variable_block::Instance::BlockEnd);
constexpr int32_t BUILTIN_VARIABLE_COUNT = int32_t(BuiltinVariableId::TableEnd);
static_assert(BUILTIN_VARIABLE_COUNT <= BUILTIN_VARIABLE_MAX);
constexpr int32_t Variable_BuiltInId(BuiltinVariableId id) { return int32_t(id); }
// Empties the table, then registers the per-instance and then the global variables.
void Variable_BuiltIn_Init();
void Variable_BuiltIn_InitInstance();
void Variable_BuiltIn_InitGlobal();
// The last step of the global block: os_type, os_device, os_version, os_browser, browser_width and
// browser_height, read-only, in this order.
void PlatformServices_AddVariables();

// ---- State of the global built-in variables kept in this area ----

// The working directory text (made once by Variable_InitWorkingDirectory).
const char* Variable_WorkingDirectory();
// Computes the working directory from the game-data file's path (once).
void Variable_InitWorkingDirectory(const char* gamePath);
void Variable_FreeWorkingDirectory();

// The map id of the asynchronous event being handled (-1 otherwise).
extern const int32_t& Run_AsyncLoad;
void Variable_SetAsyncLoad(int32_t map);
// Microseconds between the starts of the last two frame steps.
extern const int64_t& Run_DeltaTime;
void Variable_SetDeltaTime(int64_t microseconds);
// Frames counted in the last second (main loop).
extern const int32_t& Run_Fps;
void Variable_SetFps(int32_t fps);

// ---- Typed reads, for code that reads them per bullet: what the table's getters answer ----

// room_speed, room_width and room_height.
double Variable_RoomSpeed();
double Variable_RoomWidth();
double Variable_RoomHeight();
// view_xview, view_yview, view_wview and view_hview of view `index` (a number outside 0 to 7 picks
// view 0); all 0 without a room.
struct ViewArea {
  float xview = 0, yview = 0, wview = 0, hview = 0;
};
ViewArea Variable_ViewArea(int32_t index);
