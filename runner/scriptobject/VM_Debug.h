// The interpreter's side of the remote debugger (see VM_Debug.cpp).
#pragma once
#include <cstdint>

#include "code/Code_Bytecode.h"

struct RValue;
struct VMFrame;

// Installs the breakpoint table, the code lookups and the step origin for the debugger link.
void VM_InstallDebugHooks();

// The breakpoint table: 256 entries {the instruction word saved, its address}, of which adding and
// removing use the first 255. Adding an address the table holds, or adding to a full table, does
// nothing; removing leaves the code word as it is.
void VM_AddBreakpoint(uint32_t* word);
void VM_RemoveBreakpoint(uint32_t* word);
// Every saved word back at its address / the breakpoint word (Break 0) at every address.
void VM_WithdrawBreakpoints();
void VM_PlantBreakpoints();
// Every entry empty: at start-up (no word planted yet), and for the debugger link, which takes
// the planted words out of the code first.
void VM_ClearBreakpoints();
void VM_DebugClearBreakpoints();
// A breakpoint word (Break 0) at the frame's current instruction: the game pauses for the
// debugger, then the instruction the word stands for runs.
RValue* VM_DebugBreak(VMFrame* f, RValue* sp);
// The handler of the instruction while a debugger server exists: by its opcode; the instruction
// becomes a breakpoint when it ends the debugger's pending step.
VMHandler VM_DebugHandler(VMFrame* f, uint32_t* word);
// While one exists the code holds its own words, not the breakpoint words (code being checked
// before it first runs must be read as it was made).
class VMBreakpointsWithdrawn {
 public:
  VMBreakpointsWithdrawn();
  ~VMBreakpointsWithdrawn();
  VMBreakpointsWithdrawn(const VMBreakpointsWithdrawn&) = delete;
  VMBreakpointsWithdrawn& operator=(const VMBreakpointsWithdrawn&) = delete;

 private:
  bool m_planted;
};
