// The builtin-function registry: every builtin is registered by name into one growable table, and
// its position in the table is its builtin id. Calls go by id, without any search.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/RValue.h"

class CInstance;

// The one signature of every builtin. The result arrives released and KIND_UNDEFINED; the builtin
// writes its result there. The arguments are borrowed for the call and must not be released.
using BuiltinFn = void (*)(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args);

// The longest name a table entry holds, terminator included.
constexpr int BUILTIN_NAME_SIZE = 64;

// One table entry.
struct BuiltinFunction {
  char name[BUILTIN_NAME_SIZE];  // zero-terminated; empty for a name that did not fit
  BuiltinFn function;
  int32_t argCount;  // -1 for any number of arguments
  uint8_t flag;      // stored and handed out; nothing decides on it
  int32_t reserved;  // -1 at registration; not read
};

// The one id space of everything that script code can call by name.
constexpr int32_t CALLABLE_NOT_FOUND = -1;
constexpr int32_t CALLABLE_SCRIPT_BASE = 100000;     // script n is 100000 + n
constexpr int32_t CALLABLE_SCRIPT_EXECUTE = 499999;  // script_execute while the code is bytecode
constexpr int32_t CALLABLE_EXTENSION_BASE = 500000;  // extension function n is 500000 + n

// The callables besides the builtins, whose tables sit above the registry: scripts and extension
// functions. Start-up installs them; until then (and for a null member) no script or extension
// function is found, an extension id has no argument count (-100) and its call leaves the result undefined.
struct CallableLinks {
  int32_t (*findScript)(const char* name) = nullptr;     // the script's index, -1 when none
  int32_t (*findExtension)(const char* name) = nullptr;  // the extension function's index, -1 when none
  int32_t (*extensionArgCount)(int32_t index) = nullptr;
  bool (*callExtension)(int32_t index, int32_t argCount, RValue* args, RValue* result) = nullptr;
};
void Builtin_InstallCallables(const CallableLinks& links);

// The entry that VM_CallBuiltin is running; null outside such calls.
extern BuiltinFunction* g_CurrentBuiltin;

// Appends an entry; its id is the count before the call.
void Builtin_Register(const char* name, BuiltinFn function, int32_t argCount, uint8_t flag);

// When a registration table row is registered: always, or under a condition of the game being loaded.
enum class BuiltinWhen : uint8_t {
  Always,
  FirstGeneration,   // the game's major version is 1 or less
  SecondGeneration,  // the game's major version is above 1
  ExternalCalls,     // external calls are allowed
};

// One row of a family's registration table: the one place a builtin's name, function, argument
// count, flag and condition are written.
struct BuiltinTableEntry {
  const char* name;
  BuiltinFn function;
  int32_t argCount;  // -1 for any number of arguments
  uint8_t flag;
  BuiltinWhen when = BuiltinWhen::Always;
};

// Registers the rows in order whose condition holds now (one Builtin_Register per row).
void Builtin_RegisterTable(const BuiltinTableEntry* entries, size_t count);
template <size_t N>
inline void Builtin_RegisterTable(const BuiltinTableEntry (&entries)[N]) {
  Builtin_RegisterTable(entries, N);
}
// Whether a row with that condition is registered under the current game settings.
bool Builtin_ConditionHolds(BuiltinWhen when);

// Listing instead of registering: while a lister is set, every row that registration reaches (each
// table row whatever its condition, and each single Builtin_Register as an unconditional row) is
// handed to it, and the table is left alone. Null ends the listing.
using BuiltinLister = void (*)(const BuiltinTableEntry& row, void* context);
void Builtin_SetLister(BuiltinLister lister, void* context);
// Gives the first entry of exactly that name a new function; nothing when there is none.
void Builtin_Replace(const char* name, BuiltinFn function);
// The callable id of a name: a script first, then an extension function, then "script_execute" in
// bytecode mode, then the first table entry of that name. False with id -1 when none.
bool Builtin_FindId(const char* name, int32_t* id);
// The argument count of a callable id: -1 for scripts and any-count builtins, -100 for no such id.
int32_t Builtin_ArgCount(int32_t id);
// Fills the four outputs from entry [index]; leaves them unchanged for an index outside the table.
void Builtin_GetInfo(int32_t index, const char** name, BuiltinFn* function, int32_t* argCount, int32_t* flag);
// Frees the table (engine shutdown).
void Builtin_FreeTable();
int32_t Builtin_Count();

// Calls builtin [id] with the pointed argument values, copied bit for bit into one contiguous
// array; when the caller passes fewer than the registered fixed count, the array is filled up to
// that count with undefined values (the builtin still receives the caller's count). The result is released and made
// undefined before the call, and returned. An id outside the table is a runtime error that names it (an unbound name
// leaves -1); the result stays undefined.
RValue& VM_CallBuiltin(CInstance* self, CInstance* other, RValue& result, int32_t argCount, int32_t id, RValue** args);
// The same with the arguments as one array of values (the interpreter's stack), which the builtin
// reads in place when it reads no more values than it is given. The interpreter's calls start the
// result at real 0, so a builtin that writes no result gives 0 there.
enum class BuiltinResultStart : uint8_t { Undefined, RealZero };
RValue& VM_CallBuiltinValues(CInstance* self, CInstance* other, RValue& result, int32_t argCount, int32_t id,
                             RValue* args, BuiltinResultStart start = BuiltinResultStart::Undefined);
