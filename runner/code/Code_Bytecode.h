// Bytecode buffers of code entries and their debug information: the buffer record with its prepared
// dispatch tables, the instruction length rule, the three debug-information lookups, and the hooks
// through which code entries get their bytecode from the game data and run it.
#pragma once
#include <cstdint>

#include "base/RValue.h"

class CCode;
class CInstance;
class KxObjectBase;
struct VMFrame;

// The handler of one instruction: (word, stack position, operand, frame) -> new stack position.
using VMHandler = RValue* (*)(uint32_t word, RValue* sp, const uint8_t* operand, VMFrame* frame);

// Bytes of the operand that follows a word with bit 30 set, by its first type (bits 16-19), as the
// loader walks the code chunk: type 7 (debugger text) counts none there.
int32_t VM_OperandSize(int32_t type);
// Bytes of one instruction as the interpreter and the preparation step over it: the word, plus the
// operand when bit 30 is set (type 7 takes 4 bytes here).
inline uint32_t VM_InstructionLength(uint32_t word) {
  static constexpr uint8_t kOperand[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  return 4u + ((word & 0x40000000u) ? kOperand[(word >> 16) & 0xF] : 0u);
}

// The code words of a code entry, or its debug table (pairs {code offset, source position}).
class VMBuffer {
 public:
  VMBuffer() = default;
  // A buffer over words it does not own (the loaded game data, or a caller's block).
  VMBuffer(const uint8_t* words, int32_t size, int32_t locals, int32_t arguments);
  virtual ~VMBuffer();
  VMBuffer(const VMBuffer&) = delete;
  VMBuffer& operator=(const VMBuffer&) = delete;

  int32_t m_size = 0;  // bytes of code words
  int32_t m_localsCount = 0;
  int32_t m_argsCount = 0;
  uint8_t* m_buffer = nullptr;      // the words (4-byte little-endian)
  VMHandler* m_handlers = nullptr;  // one per instruction plus a spare; null until prepared
  int32_t* m_indexMap = nullptr;    // word offset / 4 -> instruction index; null until prepared
  int32_t m_instructionCount = 0;   // counted by the preparation
  int32_t m_maxStackDepth = 0;      // stack items one activation needs at most
  int32_t m_startOffset = 0;        // where the code entry starts (there and at 0 the stack is empty)
  bool m_verified = false;          // the preparation checked the code and found it sound
  bool m_refused = false;           // the preparation found it damaged (nothing of it runs)
  bool m_ownsWords = false;         // the destructor frees m_buffer (memory manager)
};

// A copy of `size` bytes of words owned by the buffer.
VMBuffer* VMBuffer_Copy(const uint8_t* words, int32_t size, int32_t locals, int32_t arguments);

// ---- Debug information ----

// One pair of a debug table.
struct VMDebugPair {
  int32_t offset;    // byte offset into the code words
  int32_t position;  // position in the generated source text
};
// The last pair whose offset is not above the given one; null for no table, no whole pair, or a
// first pair already above the offset.
const VMDebugPair* VMDebugInfo_Find(const VMBuffer* table, int32_t offset);
// The source line of the pair's position (a byte offset) in the text, counted from the last "#line"
// directive before it; -1 for a null pair. With name out, a directive's NAME is handed back as a new
// malloc'd text (null when there is no directive).
int32_t VMDebugInfo_SourceLine(const VMDebugPair* pair, const char* text, char** nameOut);
// The text of the line holding the pair's position (counted in UTF-8 characters) up to its carriage
// return, in one static buffer the next call overwrites; "<unknown source line>" for a null pair.
const char* VMDebugInfo_SourceText(const VMDebugPair* pair, const char* text);

// ---- What code entries need of the game data and of the interpreter ----

// The bytecode of code entry [index] as the code chunk holds it.
struct CodeBytecode {
  const char* name = nullptr;
  const uint8_t* words = nullptr;
  int32_t size = 0;
  int32_t startOffset = 0;
  int32_t locals = 0;
  int32_t arguments = 0;
  const uint8_t* debugWords = nullptr;  // the debug table's words, or null
  int32_t debugSize = 0;
  const char* sourceText = nullptr;  // the generated source text, or null
};

struct BytecodeHooks {
  // Fills the bytecode of a code index; false when the game data holds none for it.
  bool (*source)(int32_t index, CodeBytecode* out) = nullptr;
  // Checks and prepares a buffer made from the game data; false (after a load error naming the
  // entry) when the code is damaged, and the entry then runs nothing.
  bool (*prepare)(VMBuffer* buffer, const char* name) = nullptr;
  // Runs a code entry's bytecode (VM_ExecuteCode): without arguments, or for a script call with the
  // argument set that the call installed.
  void (*execute)(CCode* code, CInstance* self, CInstance* other, RValue* result, bool scriptCall) = nullptr;
  // Text [index] of the program's string table; false for an index outside it.
  bool (*string)(int32_t index, const char** text, uint32_t* length) = nullptr;
};
extern BytecodeHooks g_BytecodeHooks;
