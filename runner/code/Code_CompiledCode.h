// The hand-over between the compiled game code and the runner.
//
// The game's scripts and events are native functions in the same executable. At load the game
// fills one CompiledCodeInfo record: its code table (entry i serves code entry i of the game
// data), the lists of builtin and built-in variable names whose ids the runner fills in, the
// variable slot counts and the address of the head of its stack-trace chain.
#pragma once
#include <cstddef>
#include <cstdint>

class CInstance;
struct StackTraceFrame;

// A compiled script or event: called with the self and the other instance.
using PFUNC_PVL = void (*)(CInstance* self, CInstance* other);

// One entry of the compiled code table.
struct CodeTableEntry {
  const char* name;
  PFUNC_PVL function;
};

// A builtin the compiled code calls by index; the runner fills the id at load.
struct FunctionRef {
  const char* name;
  int32_t id;
};

// A built-in variable the compiled code reads or writes by id; the runner fills the id at load.
struct VariableRef {
  const char* name;
  int32_t id;
};

// The record the compiled code fills. The fields that held addresses are pointer-sized.
struct CompiledCodeInfo {
  const uint8_t* image = nullptr;              // a game-data image carried by the executable, or null
  size_t imageLength = 0;                      // its length
  int32_t globalSlotCount = 0;                 // global variable slots
  int32_t instanceSlotCount = 0;               // instance variable slots
  int32_t codeCount = 0;                       // entries of the code table
  VariableRef* const* variableRefs = nullptr;  // null-terminated
  FunctionRef* const* functionRefs = nullptr;  // null-terminated
  const CodeTableEntry* codeTable = nullptr;
  StackTraceFrame** stackTraceHead = nullptr;  // the variable holding the head of the chain
};

// The compiled code's entry point that fills the record. The game's is generated from the manifest
// in content/ (Game_CodeTable.cpp) and handed to the loader with Run_SetCompiledCodeProvider.
using FillCompiledCodeInfoFn = void (*)(CompiledCodeInfo* info);
void FillCompiledCodeInfo(CompiledCodeInfo* info);
