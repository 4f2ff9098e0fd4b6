// The names, ids and slots of script variables, the object that holds the game's globals, the
// declared-global flags and the saved form of the globals: what instances and rooms need of the
// variables, below the reads and writes on instances and targets.
//
// Variable ids: 0 to 9999 name built-in variables (their index in the built-in variable table);
// 100000 + n names user variable n (its position in the user-variable name list in the old code
// format, its slot number in the new one).
#pragma once
#include <cstdint>

#include "base/RValue.h"
#include "bytes/Bytes_ChunkFormat.h"  // TARGET_SELF ...
#include "script/Script_Main.h"       // Run_GlobalObject

class KxObjectBase;
class IBuffer;

constexpr int32_t VARIABLE_USER_BASE = 100000;
constexpr int32_t VARIABLE_BUILTIN_LIMIT = 9999;

// The instance targets and further scopes of a compiled variable reference (TARGET_SELF ...) are
// those of bytes/Bytes_ChunkFormat.h, which the authoring tool writes too.
// Object indices are below this; instance ids start at it.
constexpr int32_t TARGET_FIRST_INSTANCE_ID = 100000;

// ---- Settings of the loaded game that these routines read (the loader sets them) ----

// Script objects keep their variables by name (general-information flags bit 15).
bool Variable_ScriptObjectMode();
// The compiled code uses the new format (game-data format version above 14): user variable ids
// carry slot numbers.
bool Variable_NewCodeFormat();
// Reading a variable that was never set is an error (game option).
bool Variable_UnsetIsError();

// The object that holds the game's global variables is Run_GlobalObject (script/Script_Main.h).
// Makes the global object (game-data load) with that many slots, freeing an earlier one.
KxObjectBase* Variable_CreateGlobalObject(int32_t slotCount);

// Set by the target reads when they find no instance; the interpreter reads it (inline: every
// instance variable the interpreter reads clears it).
namespace object_detail {
extern bool variableNotFound;
}
inline const bool& Variable_NotFound = object_detail::variableNotFound;
inline void Variable_SetNotFound(bool notFound) { object_detail::variableNotFound = notFound; }

// ---- Names and ids ----

int32_t Variable_UserId(const char* name);
int32_t Variable_FindUserId(const char* name);
const char* Variable_UserName(int32_t id);
int32_t Variable_IdForName(const char* name);
void Variable_InitSlotNames(int32_t globalCount, int32_t instanceCount);
int32_t Variable_SetSlotName(const char* name, int32_t scope, int32_t slot);
int32_t Variable_FindGlobalSlot(const char* name);
int32_t Variable_FindInstanceSlot(const char* name);
int32_t Variable_FindSlot(KxObjectBase* object, const char* name);
int32_t Variable_GlobalSlotCount();
int32_t Game_InstanceSlotCount();
// The name of a global or instance slot; null outside the table or for a slot without one.
const char* Variable_GlobalSlotName(int32_t slot);
const char* Variable_InstanceSlotName(int32_t slot);
// The local-variable lists of the function chunk: how many there are, and of list [list] the
// code it belongs to, its length and local [n]'s name (null outside).
int32_t Variable_LocalListCount();
const char* Variable_LocalListCode(int32_t list);
int32_t Variable_LocalListLength(int32_t list);
const char* Variable_LocalName(int32_t list, int32_t n);
// The locals part of the function chunk: a count of entries, each {local count n, code-name
// offset} followed by n records {word, name offset}. Offsets are into the image of `length` bytes.
// False (and an empty table) when the part does not fit the image.
bool Variable_LoadLocalNames(const uint8_t* part, const uint8_t* image, uint64_t length);
const char* Variable_NameOfId(const char* codeName, int32_t scope, int32_t id);
// The id under which a saved variable list's entry loads: its user id in the old code format, the
// instance slot of its name in the new one; -1 when the game has no such variable.
int32_t Variable_UserIdForSavedName(const char* name);

// ---- Declared globals ----

void Variable_InitGlobalDeclared();
void Variable_DeclareGlobal(int32_t id);
bool Variable_IsDeclaredGlobal(int32_t id);
int32_t Variable_GlobalDeclaredLength();

// ---- Saved globals ----

bool Variable_SaveGlobals(IBuffer* buffer);
bool Variable_LoadGlobals(IBuffer* buffer);

// ---- Shutdown ----

// Frees the built-in variable names and the declared-global table.
void Variable_FreeBuiltIns();
// Frees the name tables (user names, slot names, local names).
void Variable_FreeNames();
