// The built-in variable table: engine-defined variables (per-instance state such as `x` or
// `alarm`, global engine state such as `room` or `score`), each a named entry with a getter and,
// when writable, a setter. A built-in variable's id is its index in the table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/RValue.h"

class CInstance;

using BuiltinVariableGetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* out);
using BuiltinVariableSetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* value);

struct BuiltinVariable {
  char* name;  // owned copy; null in an empty entry
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;  // null for a read-only variable
  uint8_t settable;              // setter != null
};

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

constexpr int32_t BUILTIN_VARIABLE_MAX = 500;
// The per-instance block is ids 0 to BUILTIN_INSTANCE_COUNT - 1, the global block the rest.
constexpr int32_t BUILTIN_INSTANCE_COUNT = int32_t(builtin_variable_block::Instance::BlockEnd);
constexpr int32_t BUILTIN_VARIABLE_COUNT = int32_t(BuiltinVariableId::TableEnd);
constexpr int32_t Variable_BuiltInId(BuiltinVariableId id) { return int32_t(id); }

// One row of a block's list.
struct BuiltinVariableEntry {
  const char* name;
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;  // null for a read-only variable
};

void Variable_RegisterBuiltIn(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
// Registers the rows in order.
void Variable_RegisterBuiltInTable(const BuiltinVariableEntry* rows, size_t count);
template <size_t N>
inline void Variable_RegisterBuiltInTable(const BuiltinVariableEntry (&rows)[N]) {
  Variable_RegisterBuiltInTable(rows, N);
}
// Empties the table, then registers the per-instance and then the global variables.
void Variable_BuiltIn_Init();
void Variable_BuiltIn_InitInstance();
void Variable_BuiltIn_InitGlobal();
int32_t Variable_BuiltIn_Find(const char* name);
const char* Variable_BuiltIn_Name(int32_t id);
int32_t Variable_BuiltIn_Count();
const BuiltinVariable* Variable_BuiltIn_Entry(int32_t id);
// Reads and writes by id (false for an id without an entry, and for writing a read-only one).
bool Variable_BuiltIn_Get(CInstance* self, int32_t id, int32_t arrayIndex, RValue* out);
bool Variable_BuiltIn_Set(CInstance* self, int32_t id, int32_t arrayIndex, const RValue* value);
// Frees every name and empties the table.
void Variable_BuiltIn_Free();

// ---- State of the global built-in variables kept in this area ----

// The working directory text (made once by Variable_InitWorkingDirectory).
const char* Variable_WorkingDirectory();
// Computes the working directory from the game-data file's path (once).
void Variable_InitWorkingDirectory(const char* gamePath);
void Variable_FreeWorkingDirectory();

// The map id of the asynchronous event being handled (-1 otherwise).
extern int32_t Run_AsyncLoad;
// Microseconds between the starts of the last two frame steps.
extern int64_t Run_DeltaTime;
// Frames counted in the last second (main loop).
extern int32_t Run_Fps;

// Score, lives, health and their display flags and captions.
struct ScoreState {
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100.0;
  bool showScore = true, showLives = false, showHealth = false;
  bool scoreSetByGame = false;
  StringRecord* captionScore = nullptr;
  StringRecord* captionLives = nullptr;
  StringRecord* captionHealth = nullptr;
};
extern ScoreState g_Score;
// The cursor sprite index.
extern int32_t g_CursorSprite;

// The depth-change list that the `depth` setter appends to (each instance once).
void Variable_DepthChanged(CInstance* instance);
