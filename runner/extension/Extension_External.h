// Calls into native libraries: a function is defined once by library, symbol, argument count and
// kinds, gets a small id, and is then called by id with script values turned into native
// arguments. Libraries load only from the executable's folder, by a plain file name.
#pragma once
#include <cstdint>

#include "base/RValue.h"

constexpr int32_t EXTERNAL_MAX_ARGS = 16;
// Argument and result kinds (the constants ty_real and ty_string) and the call types (dll_cdecl,
// dll_stdcall; both use the platform's one C calling convention).
constexpr int32_t EXTERNAL_TY_REAL = 0;
constexpr int32_t EXTERNAL_TY_STRING = 1;

// Defines a function; argTypes and resultIsString hold 1 for a text and 0 for a number. The id,
// or -1 when the library or the symbol cannot be had, for more than 16 arguments, or for a text
// argument among more than 4.
int32_t External_Define(const char* library, const char* function, int32_t callType, int32_t argCount,
                        const int32_t* argTypes, int32_t resultIsString);
// Calls a definition: the result is real 0 for an id that names none, an argument count other than
// the defined one, or a freed library; otherwise the function's result as a real or a string.
void External_Call(int32_t id, int32_t argCount, RValue* args, RValue* result);
// Closes the library of that name (as given to External_Define, or its resolved path) and disables
// every function defined from it; a later definition loads it again.
void External_Free(const char* library);
// The callable ids of the extension range (500000 and above).
bool External_CallExtension(int32_t id, int32_t argCount, RValue* args, RValue* result);
