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
// Defines the names of the option chunk's constant list in order; false at the first failure.
bool Code_Constant_Prepare();
// The same over a given list of names.
bool Code_Constant_DefineAll(const char* const* names, int32_t count);
// The value of the newest entry whose name matches without regard to ASCII case; null when none.
RValue* Code_Constant_Find(const char* name);
// The value of the newest entry of exactly that name (case-sensitive), assigned to result; false
// (result untouched) when none.
bool Code_Constant_FindExact(const char* name, RValue* result);
// The lookup behind asset_get_index: resources first (exact name), then constants (exact name,
// newest first). The result is real -1 and the answer false when nothing matches.
bool Code_Constant_Resolve(const char* name, RValue* result);
// Adds the built-in constants, then the platform's (start-up, once).
void Code_Constant_AddBuiltins();

// What the lookups ask of the resource areas and the platform, which sit above the constants. The
// start-up step installs them; a null finder is skipped, and without the platform's constants
// none are added.
struct ConstantHooks {
  // Code_Constant_Resolve asks them in this order: sprites, sounds, objects, audio, backgrounds,
  // paths, fonts, timelines, scripts, rooms, shaders (first match, exact name; -1 when none).
  int32_t (*finders[11])(const char* name) = {};
  void (*platformConstants)() = nullptr;
};
extern ConstantHooks g_ConstantHooks;

int32_t Code_Constant_Count();
// Releases every entry and empties the table (process end, tests).
void Code_Constant_Free();
