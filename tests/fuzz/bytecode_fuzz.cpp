// Fuzz target: bytecode words (mutated assembled programs) go through the preparation's checks and,
// when they pass, run in the interpreter with a step budget. Calls are allowed only to a few builtins
// without effects outside the run; any other call keeps the program from running.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "code/Code_ChunkState.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "object/Object_Instance.h"
#include "object/Object_VariableNames.h"
#include "platform/Platform_Console.h"
#include "scriptobject/VM_Exec.h"
#include "variable/Variable_BuiltIn.h"

namespace {

class QuietConsole : public tagIConsole {
 public:
  bool Query() override { return true; }
  void Output(const char*, ...) override {}
};

const char* const kAllowed[] = {"abs",         "sqrt",           "max",  "min",    "string_length", "string_upper",
                                "string_copy", "string_char_at", "real", "string", "floor",         "round",
                                "sign",        "string_repeat",  "ord"};

std::set<int32_t>& AllowedIds() {
  static std::set<int32_t> ids;
  return ids;
}

bool g_ready = false;
CInstance* g_self = nullptr;

void Setup() {
  static QuietConsole quiet;
  Console_SetDebug(&quiet);
  Console_SetMessage(&quiet);
  VM_SetRuntimeErrorHook([](const char*) {});
  Builtin_RegisterAll();
  Variable_BuiltIn_Init();
  Variable_InitSlotNames(4, 4);
  Variable_CreateGlobalObject(4);
  g_CodeChunk.localCount = 4;
  for (const char* name : kAllowed) {
    int32_t id = -1;
    if (Builtin_FindId(name, &id)) AllowedIds().insert(id);
  }
  g_self = new CInstance(0, 0, 100001, -1, false);
  g_ready = true;
}

// True when every call of the prepared code names an allowed builtin and no instruction reaches a
// built-in variable (their setters act on the engine beyond the run).
bool StaysInTheRun(const VMBuffer& buffer) {
  for (int32_t pc = 0; pc < buffer.m_size;) {
    uint32_t word;
    std::memcpy(&word, buffer.m_buffer + pc, 4);
    const bool hasOperand = VM_InstructionLength(word) >= 8;
    uint32_t operand = 0;
    if (hasOperand) std::memcpy(&operand, buffer.m_buffer + pc + 4, 4);
    if ((word >> 24) != 0xFF) {
      const uint32_t op = VM_Opcode(word);
      if (op == OP_CALL && (VM_Type1(word) != VT_INT || !AllowedIds().count(int32_t(operand)))) return false;
      if (op == OP_PUSH_BUILTIN) return false;
      const bool reference = (op == OP_PUSH && VM_Type1(word) == VT_VARIABLE) || op == OP_POP;
      if (reference && hasOperand && (operand & 0x0FFFFFFF) < uint32_t(VARIABLE_USER_BASE)) return false;
    }
    pc += int32_t(VM_InstructionLength(word));
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_ready) Setup();
  if (size > 1 << 16) return 0;
  std::vector<uint8_t> words(data, data + (size & ~size_t(3)));
  CCode code(-1, 0);
  code.m_name = "fuzz";
  VMBuffer* buffer = new VMBuffer(words.data(), int32_t(words.size()), 4, 0);
  code.m_code = buffer;
  const char* reason = nullptr;
  if (VM_PrepareBuffer(buffer, &reason) && StaysInTheRun(*buffer)) {
    VM_SetStepBudget(20000);
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
    VM_ExecuteCode(&code, g_self, g_self, &result, nullptr, 0, nullptr, nullptr);
    RValue_Free(&result);
    VM_SetStepBudget(0);
  }
  code.m_code = nullptr;
  delete buffer;
  return 0;
}
