// The builtin-function registry and the call by index.
#include "code/Code_Function.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Base_Flags.h"
#include "code/Code_Error.h"
#include "base/Base_Flags.h"
#include "platform/MemoryManager.h"
#include "code/Code_Entry.h"
#include "code/Code_Profiler.h"

BuiltinFunction* g_CurrentBuiltin = nullptr;

namespace {

constexpr int32_t kGrowBy = 500;

BuiltinFunction* g_table = nullptr;
int32_t g_count = 0;
int32_t g_capacity = 0;

BuiltinLister g_lister = nullptr;
void* g_listerContext = nullptr;
CallableLinks g_callables;

// Argument arrays up to this size live on the caller's stack; longer ones (never made by the
// compiled code) take a heap block for the call.
constexpr int32_t kStackArgs = 16;
// A bound on the arguments of one call, so that a wild count cannot ask for an unbounded block.
constexpr int32_t kMaxArgs = 1 << 16;

}  // namespace

void Builtin_InstallCallables(const CallableLinks& links) { g_callables = links; }

void Builtin_Register(const char* name, BuiltinFn function, int32_t argCount, uint8_t flag) {
  if (g_lister) [[unlikely]] {
    g_lister(BuiltinTableEntry{name, function, argCount, flag}, g_listerContext);
    return;
  }
  if (g_count >= g_capacity) {
    g_capacity += kGrowBy;
    g_table = static_cast<BuiltinFunction*>(
        MEM_REALLOC(g_table, static_cast<uint32_t>(g_capacity * sizeof(BuiltinFunction))));
  }
  BuiltinFunction& entry = g_table[g_count++];
  std::memset(&entry, 0, sizeof entry);
  size_t length = name ? std::strlen(name) : 0;
  if (length < sizeof entry.name) {
    if (length) std::memcpy(entry.name, name, length + 1);
  } else {
    // The id stays taken so later ids do not move; no lookup finds an empty name.
    std::printf("Builtin_Register: the name \"%s\" is too long and cannot be found by name\n", name);
  }
  entry.function = function;
  entry.argCount = argCount;
  entry.flag = flag;
  entry.reserved = -1;
}

bool Builtin_ConditionHolds(BuiltinWhen when) {
  switch (when) {
    case BuiltinWhen::Always:
      return true;
    case BuiltinWhen::FirstGeneration:
      return !SecondGeneration;
    case BuiltinWhen::SecondGeneration:
      return SecondGeneration;
    case BuiltinWhen::ExternalCalls:
      return !ExternalCallsDisabled;
  }
  return false;
}

void Builtin_RegisterTable(const BuiltinTableEntry* entries, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const BuiltinTableEntry& row = entries[i];
    if (g_lister)
      g_lister(row, g_listerContext);
    else if (Builtin_ConditionHolds(row.when))
      Builtin_Register(row.name, row.function, row.argCount, row.flag);
  }
}

void Builtin_SetLister(BuiltinLister lister, void* context) {
  g_lister = lister;
  g_listerContext = context;
}

void Builtin_Replace(const char* name, BuiltinFn function) {
  if (!name || !*name) return;
  for (int32_t i = 0; i < g_count; ++i) {
    if (std::strcmp(g_table[i].name, name) == 0) {
      g_table[i].function = function;
      return;
    }
  }
}

bool Builtin_FindId(const char* name, int32_t* id) {
  *id = CALLABLE_NOT_FOUND;
  if (!name || !*name) return false;
  int32_t script = g_callables.findScript ? g_callables.findScript(name) : -1;
  if (script >= 0) {
    *id = CALLABLE_SCRIPT_BASE + script;
    return true;
  }
  int32_t extension = g_callables.findExtension ? g_callables.findExtension(name) : -1;
  if (extension >= 0) {
    *id = CALLABLE_EXTENSION_BASE + extension;
    return true;
  }
  if (!g_CompiledCodeMode && std::strcmp(name, "script_execute") == 0) {
    *id = CALLABLE_SCRIPT_EXECUTE;
    return true;
  }
  for (int32_t i = 0; i < g_count; ++i) {
    if (std::strcmp(g_table[i].name, name) == 0) {
      *id = i;
      return true;
    }
  }
  return false;
}

int32_t Builtin_ArgCount(int32_t id) {
  if (id >= CALLABLE_EXTENSION_BASE)
    return g_callables.extensionArgCount ? g_callables.extensionArgCount(id - CALLABLE_EXTENSION_BASE) : -100;
  if (id >= CALLABLE_SCRIPT_BASE) return -1;
  if (id >= 0 && id < g_count) return g_table[id].argCount;
  return -100;
}

void Builtin_GetInfo(int32_t index, const char** name, BuiltinFn* function, int32_t* argCount, int32_t* flag) {
  if (index < 0 || index >= g_count) return;
  const BuiltinFunction& entry = g_table[index];
  *name = entry.name;
  *function = entry.function;
  *argCount = entry.argCount;
  *flag = entry.flag;
}

void Builtin_FreeTable() {
  MEM_FREE(g_table);
  g_table = nullptr;
  g_count = 0;
  g_capacity = 0;
}

int32_t Builtin_Count() { return g_count; }

const char* VM_CurrentBuiltinName() { return g_CurrentBuiltin ? g_CurrentBuiltin->name : "<no builtin>"; }

namespace {

// The refused calls, kept out of the call path.
[[gnu::noinline, gnu::cold]] void RefuseCall(int32_t id, int32_t argCount) {
  if (id == CALLABLE_NOT_FOUND)
    VM_RuntimeError("Call of an unknown function: its name was not found when the game was loaded (id -1)");
  else if (id < 0 || id >= g_count)
    VM_RuntimeError("Call of function id %d, which is not a builtin (the table holds %d)", id, g_count);
  else if (!g_table[id].function)
    VM_RuntimeError("Call of builtin %s, which has no function", g_table[id].name);
  else
    VM_RuntimeError("%s: too many arguments (%d)", g_table[id].name, argCount);
}

// A call of an extension function by its callable id (500000 + index): the values go to the
// extension registry, which calls nothing for an index outside its tables. More arguments than any
// native function takes give real 0 without being copied.
[[gnu::noinline]] void CallExtension(int32_t id, int32_t argCount, RValue** args, RValue& result) {
  constexpr int32_t kNativeArgs = 16;
  if (argCount > kNativeArgs) {
    RValue_SetReal(&result, 0);
    return;
  }
  if (!g_callables.callExtension) return;
  RValue values[kNativeArgs];
  for (int32_t i = 0; i < argCount; ++i) values[i] = *args[i];  // borrowed, bit for bit
  g_callables.callExtension(id - CALLABLE_EXTENSION_BASE, argCount, values, &result);
}

// Copies the pointed arguments into the call's array of `slots` values; the slots past the
// caller's arguments (a caller that passed fewer than the registered count) are undefined, so a
// builtin never reads past what it was given.
inline void FillArguments(RValue* copies, int32_t slots, int32_t argCount, RValue** args) {
  for (int32_t i = 0; i < argCount; ++i) std::memcpy(&copies[i], args[i], sizeof(RValue));
  for (int32_t i = argCount; i < slots; ++i) {
    copies[i].v64 = 0;
    copies[i].flags = 0;
    copies[i].kind = KIND_UNDEFINED;
  }
}

// A call with more argument slots than the stack array holds.
[[gnu::noinline]] void CallWithHeapArguments(BuiltinFunction* entry, RValue& result, CInstance* self, CInstance* other,
                                             int32_t argCount, int32_t slots, RValue** args) {
  auto* copies = static_cast<RValue*>(MEM_ALLOC(static_cast<uint32_t>(slots * sizeof(RValue)), false));
  FillArguments(copies, slots, argCount, args);
  entry->function(result, self, other, argCount, copies);
  MEM_FREE(copies);
}

// The result a builtin starts from: undefined for the compiled code's calls, real 0 for the
// interpreter's.
inline void StartResult(RValue& result, BuiltinResultStart start) {
  if (start == BuiltinResultStart::RealZero)
    RValue_SetReal(&result, 0);
  else
    RValue_Free(&result);
}

RValue& CallBuiltin(CInstance* self, CInstance* other, RValue& result, int32_t argCount, int32_t id, RValue** args,
                    BuiltinResultStart start) {
  StartResult(result, start);
  if (argCount < 0) argCount = 0;
  if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(g_count) || !g_table[id].function || argCount > kMaxArgs)
      [[unlikely]] {
    if (id >= CALLABLE_EXTENSION_BASE)
      CallExtension(id, argCount, args, result);
    else
      RefuseCall(id, argCount);
    return result;
  }
  BuiltinFunction* entry = &g_table[id];
  const bool profiled = Profiler_Sampling;
  if (profiled) [[unlikely]]
    Profiler::Push(kProfileBuiltin, uint32_t(id));
  BuiltinFunction* saved = g_CurrentBuiltin;
  g_CurrentBuiltin = entry;
  // The builtin is told the caller's count but may read up to its registered count.
  int32_t slots = argCount;
  if (entry->argCount > slots && entry->argCount <= kMaxArgs) [[unlikely]]
    slots = entry->argCount;
  if (slots <= kStackArgs) [[likely]] {
    alignas(RValue) unsigned char local[kStackArgs * sizeof(RValue)];
    RValue* copies = reinterpret_cast<RValue*>(local);
    FillArguments(copies, slots, argCount, args);
    entry->function(result, self, other, argCount, copies);
  } else {
    CallWithHeapArguments(entry, result, self, other, argCount, slots, args);
  }
  g_CurrentBuiltin = saved;
  if (profiled) [[unlikely]]
    Profiler::Pop();
  return result;
}

}  // namespace

RValue& VM_CallBuiltin(CInstance* self, CInstance* other, RValue& result, int32_t argCount, int32_t id, RValue** args) {
  return CallBuiltin(self, other, result, argCount, id, args, BuiltinResultStart::Undefined);
}

RValue& VM_CallBuiltinValues(CInstance* self, CInstance* other, RValue& result, int32_t argCount, int32_t id,
                             RValue* args, BuiltinResultStart start) {
  if (argCount < 0) argCount = 0;
  const bool direct = static_cast<uint32_t>(id) < static_cast<uint32_t>(g_count) && g_table[id].function &&
                      argCount <= kMaxArgs && g_table[id].argCount <= argCount;
  if (!direct) [[unlikely]] {
    // Fewer values than the builtin reads, a refused id or an extension: the general call.
    RValue* local[kStackArgs];
    std::vector<RValue*> heap;
    RValue** pointers = local;
    if (argCount > kStackArgs) {
      heap.resize(size_t(argCount));
      pointers = heap.data();
    }
    for (int32_t i = 0; i < argCount; ++i) pointers[i] = &args[i];
    return CallBuiltin(self, other, result, argCount, id, pointers, start);
  }
  // The builtin gets the caller's values themselves, sampled or not: an operator that releases its
  // operand and leaves it undefined (the delete operator) does so in the caller's place.
  StartResult(result, start);
  const bool profiled = Profiler_Sampling;
  if (profiled) [[unlikely]]
    Profiler::Push(kProfileBuiltin, uint32_t(id));
  BuiltinFunction* saved = g_CurrentBuiltin;
  g_CurrentBuiltin = &g_table[id];
  g_table[id].function(result, self, other, argCount, args);
  g_CurrentBuiltin = saved;
  if (profiled) [[unlikely]]
    Profiler::Pop();
  return result;
}
