// The built-in variable table: registration, look-up by name and id, and reads and writes by id.
#include "object/Object_BuiltInVariables.h"

#include <cstring>

#include "code/Code_Error.h"
#include "platform/MemoryManager.h"

namespace {
BuiltinVariable g_table[BUILTIN_VARIABLE_MAX];
int32_t g_count = 0;
}  // namespace

void Variable_RegisterBuiltIn(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
  if (g_count >= BUILTIN_VARIABLE_MAX) {
    Error_ShowWindow("INTERNAL ERROR: Adding too many variables");
    return;
  }
  BuiltinVariable& e = g_table[g_count];
  if (e.name) MemoryManager::Free(e.name);
  e.name = String_Dup(name);
  e.getter = getter;
  e.setter = setter;
  e.settable = setter != nullptr;
  g_count++;
}

void Variable_RegisterBuiltInTable(const BuiltinVariableEntry* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) Variable_RegisterBuiltIn(rows[i].name, rows[i].getter, rows[i].setter);
}

int32_t Variable_BuiltIn_Find(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < g_count; ++i)
    if (g_table[i].name && std::strcmp(g_table[i].name, name) == 0) return i;
  return -1;
}

const char* Variable_BuiltIn_Name(int32_t id) {
  if (id < 0 || id >= g_count || !g_table[id].name) return "<unknown built-in variable>";
  return g_table[id].name;
}

int32_t Variable_BuiltIn_Count() { return g_count; }

const BuiltinVariable* Variable_BuiltIn_Entry(int32_t id) { return (id >= 0 && id < g_count) ? &g_table[id] : nullptr; }

bool Variable_BuiltIn_Get(CInstance* self, int32_t id, int32_t arrayIndex, RValue* out) {
  const BuiltinVariable* e = Variable_BuiltIn_Entry(id);
  if (!e || !e->getter) return false;
  return e->getter(self, arrayIndex, out);
}

bool Variable_BuiltIn_Set(CInstance* self, int32_t id, int32_t arrayIndex, const RValue* value) {
  const BuiltinVariable* e = Variable_BuiltIn_Entry(id);
  if (!e || !e->settable) return false;
  return e->setter(self, arrayIndex, const_cast<RValue*>(value));
}

void Variable_BuiltIn_Free() {
  for (int32_t i = 0; i < BUILTIN_VARIABLE_MAX; ++i) {
    MemoryManager::Free(g_table[i].name);
    g_table[i] = BuiltinVariable{};
  }
  g_count = 0;
}
