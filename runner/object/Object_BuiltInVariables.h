// The built-in variable table: engine-defined variables (per-instance state such as `x` or
// `alarm`, global engine state such as `room` or `score`), each a named entry with a getter and,
// when writable, a setter. A built-in variable's id is its index in the table. The variable code
// registers the entries (Variable_BuiltIn_Init).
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

constexpr int32_t BUILTIN_VARIABLE_MAX = 500;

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
int32_t Variable_BuiltIn_Find(const char* name);
const char* Variable_BuiltIn_Name(int32_t id);
int32_t Variable_BuiltIn_Count();
const BuiltinVariable* Variable_BuiltIn_Entry(int32_t id);
// Reads and writes by id (false for an id without an entry, and for writing a read-only one).
bool Variable_BuiltIn_Get(CInstance* self, int32_t id, int32_t arrayIndex, RValue* out);
bool Variable_BuiltIn_Set(CInstance* self, int32_t id, int32_t arrayIndex, const RValue* value);
// Frees every name and empties the table.
void Variable_BuiltIn_Free();
