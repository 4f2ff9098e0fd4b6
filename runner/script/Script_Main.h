// The script table: the game's scripts by index, read from the "SCPT" chunk, and the call of a
// script by index (script_execute, timeline moments, extension initialisation).
#pragma once
#include <cstdint>

#include "base/RValue.h"

class CInstance;
class CScript;
struct GameImage;

// The object that holds the game's global variables (the variable code makes it at the game-data
// load); null before it exists.
// Inline: every global variable a script reads or writes goes through it.
namespace script_detail {
extern KxObjectBase* globalObject;
}
inline KxObjectBase* const& Run_GlobalObject = script_detail::globalObject;
void Script_SetGlobalObject(KxObjectBase* global);
// Global code runs with the global object as its self and other; only its slots and its object
// kind (which tells it is no instance) may be used through this pointer.
inline CInstance* Script_GlobalObject() { return reinterpret_cast<CInstance*>(Run_GlobalObject); }

// The argument state that scripts see through argument, argument0..15 and argument_count; a script
// call sets it through Script_SetArguments (inline: every call sets it twice).
namespace script_detail {
extern RValue* argumentValues;
extern int32_t argumentCount;
}  // namespace script_detail
inline RValue* const& g_ArgumentValues = script_detail::argumentValues;
inline const int32_t& g_ArgumentCount = script_detail::argumentCount;
inline void Script_SetArguments(RValue* values, int32_t count) {
  script_detail::argumentValues = values;
  script_detail::argumentCount = count;
}

// The argument block of a script call: only the pointer is used, the count comes from the call.
struct ArgumentBlock {
  int32_t count;
  RValue* values;
};

// The "SCPT" handler: {count, count record offsets (0: empty slot)}; a record is {name offset,
// code index}. A damaged chunk gives false and leaves the table as it was.
bool Script_Load(uint8_t* data, uint32_t size, const GameImage& image);
// Empties the table (chunk walk reset); Script_Free does the same at shutdown.
void Script_Init();
void Script_Free();
// Binds every script to its code, runs the global initialisers and, for script objects by name,
// the scripts' top-level code. False (after a fatal report) when a script cannot be bound.
bool Script_Prepare();
// Runs the code entries of a global-initialiser list with the given self and other.
void Script_RunGlobalInitialisers(const int32_t* codeIndices, int32_t count, CInstance* global);

// Calls script [index]. The call consumes the argument values (each is released and left
// undefined); false, touching nothing, for a bad or empty index.
bool Script_Call(int32_t index, CInstance* self, CInstance* other, int32_t argCount, RValue* result,
                 ArgumentBlock* args);

// As Script_Call, except that a script whose code entry is bound to a compiled function runs that
// function with the arguments (Script_Call passes over such an entry without running anything).
bool Script_CallCompiledEntry(int32_t index, CInstance* self, CInstance* other, int32_t argCount, RValue* result,
                              ArgumentBlock* args);

int32_t Script_Count();
CScript* Script_Data(int32_t index);
bool Script_Exists(int32_t index);
// The name, or "<undefined>" for a bad or empty index.
const char* Script_GetName(int32_t index);
// The highest index holding a script of exactly that name; -1 when none.
int32_t Script_Find(const char* name);
