// What the debugger link needs of the bytecode interpreter, which stands above it: the interpreter
// installs these when it starts. Without them no code entry has bytecode (every code address is
// 0), no frame is ever paused, breakpoints are refused and watches answer "Unable to evaluate".
#pragma once
#include <cstdint>

#include "base/RValue.h"

class CCode;
class IBuffer;

struct DebugInterpreterHooks {
  // The bytecode words of a code entry and their size in bytes; null for compiled code.
  const uint8_t* (*codeWords)(const CCode* code, int32_t* size) = nullptr;
  // Whether an instruction of the entry's bytecode starts at the byte offset.
  bool (*instructionStart)(const CCode* code, int32_t offset) = nullptr;
  // The breakpoint table: an entry for the instruction word (a full table ignores it), its
  // removal, and every entry dropped. The link withdraws the breakpoint marks from the code while
  // it serves the debugger and plants them again afterwards.
  void (*addBreakpoint)(uint32_t* word) = nullptr;
  void (*removeBreakpoint)(uint32_t* word) = nullptr;
  void (*clearBreakpoints)() = nullptr;
  void (*withdrawBreakpoints)() = nullptr;
  void (*plantBreakpoints)() = nullptr;
  // The current frame's part of the game state (code address, pc, self and other, locals, the
  // self instance and the call stack, as the flags ask); false when no frame is current.
  bool (*writeFrame)(IBuffer* buffer, int32_t flags) = nullptr;
  // Where a step starts: the current frame's source line, source text and call depth; false when
  // no frame runs.
  bool (*stepOrigin)(int32_t* line, const char** source, int32_t* depth) = nullptr;
  // Checks watch code (as the interpreter checks any code before it runs it) and runs it under
  // the name "watch" in the paused frame, errors caught; false when it was refused or raised an
  // error. The strings are the code's string table while it runs.
  bool (*evaluate)(const uint8_t* code, int32_t size, const char* const* strings, int32_t stringCount,
                   RValue* result) = nullptr;
};
extern DebugInterpreterHooks g_DebugInterpreter;
