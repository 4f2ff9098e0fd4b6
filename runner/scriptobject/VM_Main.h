// The interpreter's start-up and the collection of unreachable script objects.
#pragma once
#include <cstdint>

// Installs the interpreter's hooks (bytecode of code entries, error positions).
void VM_Init();
// The hooks alone: code entries run and prepare their bytecode here, errors read its position.
void VM_InstallHooks();
// Frees the script objects that can no longer be reached (only when script objects keep their
// variables by name); always false. Roots: null for the runner's own.
bool VM_CollectGarbage(void* roots);
