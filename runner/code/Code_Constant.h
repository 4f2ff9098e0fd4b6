// The constant table: names mapped to script values. Filled at start-up with the engine's built-in
// constants and, while the game is prepared, with the names of the option chunk's constant list.
// Entries are never removed or replaced; lookups search from the newest entry down.
#pragma once
#include <cstdint>

#include "base/RValue.h"

// Appends an entry with a copy of the name and a copy of the value (no checks).
void Code_Constant_Add(const char* name, const RValue* value);
void Code_Constant_AddReal(const char* name, double value);
void Code_Constant_AddString(const char* name, const char* text);
// True when the text is an identifier: a letter or "_", then letters, digits or "_".
bool Code_Constant_IsValidName(const char* text);
// Defines the trimmed text as a constant holding real 0; an invalid name shows
// "Constant name %s  is not valid." in the error window and gives false.
bool Code_Constant_Define(const char* text);
// Defines the names in order (the option chunk's constant list); false at the first failure.
bool Code_Constant_DefineAll(const char* const* names, int32_t count);
// The value of the newest entry whose name matches without regard to ASCII case; null when none.
RValue* Code_Constant_Find(const char* name);
// The value of the newest entry of exactly that name (case-sensitive), assigned to result; false
// (result untouched) when none.
bool Code_Constant_FindExact(const char* name, RValue* result);
// Adds the built-in constants (start-up, once), then hands over to the platform constants.
void Code_Constant_AddBuiltins();
// Where Code_Constant_AddBuiltins hands over: the platform services' constant sets, which sit above
// the code and are installed by the services step (null: none).
void Code_Constant_SetPlatformConstants(void (*addPlatformConstants)());

int32_t Code_Constant_Count();
// The name and value of the entry at the index (oldest first); null for an index out of range.
const char* Code_Constant_NameAt(int32_t index);
const RValue* Code_Constant_ValueAt(int32_t index);
// Releases every entry and empties the table (process end, tests).
void Code_Constant_Free();
