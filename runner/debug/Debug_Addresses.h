// The addresses the debugger may name: only those the runner itself sent. Array values keep a
// reference while remembered, so an array the debugger names is still there; objects are
// remembered only until the game runs on (a frame or a resumed interpreter may free them). Code
// addresses are checked against the live code entries (Debug_Interpreter.h).
#pragma once
#include <cstdint>

#include "base/RValue.h"

class KxObjectBase;

// Remembers an array or object value that is being sent (other kinds are ignored).
void DebugAddresses_Note(const RValue* value);
// The array or object sent under the address, or null.
ArrayRecord* DebugAddresses_Array(uint64_t address);
KxObjectBase* DebugAddresses_Object(uint64_t address);
// A new reply of the game state begins: arrays sent before the previous one are let go.
void DebugAddresses_NextGeneration();
// The game ran on: no object sent so far may be named any more.
void DebugAddresses_ForgetObjects();
// Lets everything go (the debugger left, the game ends).
void DebugAddresses_Clear();

// The start of the instruction word at a code address the debugger sent for a breakpoint: an
// instruction of a live code entry's bytecode, or null.
uint32_t* DebugAddresses_CodeWord(uint64_t address);
