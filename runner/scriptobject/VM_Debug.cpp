// The interpreter's side of the remote debugger: the breakpoint table and its words in the code,
// the run loop used while a debugger server exists (handlers by opcode, so a planted word is seen,
// and the debugger's step requests), the stop at a breakpoint, the record of the paused frame with
// its call stack, and the evaluation of watches.
#include <cstdlib>
#include <cstring>

#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "code/Code_Profiler.h"
#include "debug/Debug_Interpreter.h"
#include "debug/Debug_Link.h"
#include "debug/Debug_State.h"
#include "object/Object_Base.h"
#include "object/Object_Instance.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Debug.h"
#include "scriptobject/VM_Exec.h"

namespace {

constexpr uint32_t kBreakpointWord = 0xFFFF0000u;
constexpr int32_t kTableEntries = 256;
constexpr int32_t kUsableEntries = 255;

struct Breakpoint {
  uint32_t saved = 0;
  uint32_t* address = nullptr;
};
Breakpoint g_table[kTableEntries];
bool g_planted = false;

uint32_t ReadWord(const uint32_t* at) {
  uint32_t w = 0;
  std::memcpy(&w, at, 4);
  return w;
}
void WriteWord(uint32_t* at, uint32_t w) { std::memcpy(at, &w, 4); }

const uint8_t* CodeWords(const CCode* code, int32_t* size) {
  if (!code || !code->m_code || !code->m_code->m_buffer) return nullptr;
  *size = code->m_code->m_size;
  return code->m_code->m_buffer;
}

bool InstructionStart(const CCode* code, int32_t offset) {
  VMBuffer* b = code ? code->m_code : nullptr;
  if (!b || b->m_refused) return false;
  // Code not run yet is prepared now: its instruction map tells where instructions start.
  if (!b->m_indexMap && !VM_PrepareLoadedBuffer(b, code->m_name)) return false;
  if (offset < 0 || offset >= b->m_size || (offset & 3) != 0) return false;
  return offset == 0 || b->m_indexMap[offset >> 2] != 0;
}

// The source line of the frame's current instruction, or -1 without debug information.
int32_t SourceLine(const VMFrame* f) {
  if (!f->debugTable) return -1;
  const VMDebugPair* pair = VMDebugInfo_Find(f->debugTable, f->currentOffset);
  if (!pair) return -1;
  char* directive = nullptr;
  const int32_t line = VMDebugInfo_SourceLine(pair, f->sourceText ? f->sourceText : "", &directive);
  std::free(directive);
  return line;
}

bool StepOrigin(int32_t* line, const char** source, int32_t* depth) {
  const VMFrame* f = g_VMCurrentFrame;
  if (!f) return false;
  *line = SourceLine(f);
  *source = f->sourceText;
  *depth = f->depth;
  return true;
}

// Whether the instruction the frame stands at ends the pending step.
bool StepEnds(const VMFrame* f, const DebugStepRequest& step) {
  if (!f->sourceText) return false;
  const int32_t line = SourceLine(f);
  const bool otherText = f->sourceText != step.source;
  if (!otherText && line == step.line) return false;
  if (step.mode == 0) return true;
  if (step.mode == 2) return otherText && f->depth <= step.depth;
  return f->depth <= step.depth;
}

// ---- The paused frame ----

constexpr int32_t kLocalIdBase = 200000;

uint32_t InstanceId(const CInstance* instance) { return instance ? uint32_t(instance->i_id) : 0; }

// {s32 id base + slot, value} over the set slots of a locals object; count 0 without one or when
// the flag is off.
void Debug_WriteLocals(IBuffer* buffer, KxObjectBase* locals, bool flag) {
  DebugCountBlock block(buffer);
  if (!flag || !locals) return;
  for (int32_t slot = 0; slot < locals->m_slotCount; ++slot) {
    const RValue* value = locals->PeekSlot(slot);
    if (!value || value->Kind() == KIND_UNSET) continue;
    Debug_PutS32(buffer, kLocalIdBase + slot);
    Debug_WriteValue(value, buffer);
    block.Add();
  }
}

void WriteArguments(IBuffer* buffer, const RValue* values, int32_t count) {
  if (!values) count = 0;
  Debug_PutU32(buffer, uint32_t(count));
  for (int32_t n = 0; n < count; ++n) Debug_WriteValue(&values[n], buffer);
}

// The current arguments, then one record per script call of the frame from the innermost out:
// where the caller's code returns to, its self and other and its arguments, and with each the
// locals of the current frame.
void Debug_WriteCallStack(IBuffer* buffer, const VMFrame* f, bool flag) {
  if (!flag) {
    Debug_PutU32(buffer, 0xFFFFFFFFu);
    return;
  }
  WriteArguments(buffer, g_ArgumentValues, g_ArgumentCount);
  DebugCountBlock block(buffer);
  const RValue* end = f->stack + f->stackItems;
  const RValue* at = f->bottom;
  for (int32_t n = 0; n < f->depth && at && at >= f->stack && at + kCallRecordItems <= end; ++n) {
    VMCallRecord record;
    std::memcpy(&record, static_cast<const void*>(at), sizeof record);
    if (!record.buffer) break;
    Debug_PutU64(buffer, uint64_t(reinterpret_cast<uintptr_t>(record.buffer->m_buffer)));
    Debug_PutU32(buffer, uint32_t(record.returnPc));
    Debug_PutU32(buffer, InstanceId(record.self));
    Debug_PutU32(buffer, InstanceId(record.other));
    const bool argsInside = record.argsDistance >= 0 && record.argsDistance + record.argCount <= f->stackItems;
    WriteArguments(buffer, argsInside ? f->stack + record.argsDistance : nullptr, record.argCount);
    Debug_WriteLocals(buffer, f->locals, true);
    block.Add();
    at = record.bottomDistance < 0 ? nullptr : end - record.bottomDistance;
  }
}

bool IsInstance(const CInstance* instance) { return instance && instance->m_objectTag == OBJECT_TAG_INSTANCE; }

// The paused frame: its code and pc, self and other, locals (flags bit 4), the self instance's
// record (bit 5) and the call stack (bit 6).
bool WriteFrame(IBuffer* buffer, int32_t flags) {
  const VMFrame* f = g_VMCurrentFrame;
  if (!f) return false;
  Debug_PutU64(buffer, uint64_t(reinterpret_cast<uintptr_t>(f->code)));
  Debug_PutU32(buffer, uint32_t(f->pc));
  Debug_PutU32(buffer, IsInstance(f->self) ? InstanceId(f->self) : 0);
  Debug_PutU32(buffer, IsInstance(f->other) ? InstanceId(f->other) : 0);
  Debug_WriteLocals(buffer, f->locals, (flags & 16) != 0);
  if ((flags & 32) && IsInstance(f->self)) {
    Debug_PutU32(buffer, 1);
    Debug_WriteInstance(buffer, f->self);
  } else {
    Debug_PutU32(buffer, 0);
  }
  Debug_WriteCallStack(buffer, f, (flags & 64) != 0);
  return true;
}

// ---- Watches ----

// Instructions one watch may run: the game stands still while it runs.
constexpr int64_t kWatchSteps = 1000000;

const char* const* g_watchStrings = nullptr;
int32_t g_watchStringCount = 0;

bool WatchString(int32_t index, const char** text, uint32_t* length) {
  if (index < 0 || index >= g_watchStringCount) return false;
  *text = g_watchStrings[index];
  *length = uint32_t(std::strlen(*text));
  return true;
}

// Runs watch code in the paused frame (self, other and locals), or without one on an instance of
// its own; checked first as any code is. False when refused, when it raised an error or threw, or
// when it ran out of steps.
bool VM_DebugExecute(const uint8_t* words, int32_t size, const char* const* strings, int32_t stringCount,
                     RValue* result) {
  if (!words || size <= 0) return false;
  // The watch's texts are the string table while it is checked and while it runs.
  const auto savedString = g_BytecodeHooks.string;
  const char* const* savedStrings = g_watchStrings;
  const int32_t savedCount = g_watchStringCount;
  g_BytecodeHooks.string = WatchString;
  g_watchStrings = strings;
  g_watchStringCount = stringCount;
  CCode code(-1, 0);
  code.m_name = "watch";
  code.m_code = VMBuffer_Copy(words, size, VM_LocalSlotCount(), 0);
  code.m_ownsBuffers = true;
  const char* reason = nullptr;
  bool ok = VM_PrepareBuffer(code.m_code, &reason);
  if (ok) {
    const VMBreakpointsWithdrawn withdrawn;
    const bool savedCatching = Error_Catching, savedCaught = VM_ErrorFlag;
    const int64_t savedBudget = VM_StepBudget;
    const bool savedSpent = VM_StepBudgetSpent;
    Error_SetCatching(true);
    VM_SetErrorFlag(false);
    VM_StepBudgetSpent = false;
    if (VM_StepBudget <= 0 || VM_StepBudget > kWatchSteps) VM_SetStepBudget(kWatchSteps);
    const VMFrame* paused = g_VMCurrentFrame;
    CInstance* own = paused ? nullptr : new CInstance(0, 0, 0, 0, false);
    CInstance* self = paused ? paused->self : own;
    CInstance* other = paused ? paused->other : own;
    VM_ExecuteCode(&code, self, other, result, paused ? paused->locals : nullptr, 0, nullptr, nullptr);
    delete own;
    ok = !VM_ErrorFlag && !VM_StepBudgetSpent && !g_JSException.pending;
    if (g_JSException.pending) {
      RValue_Release(&g_JSException.value);
      g_JSException = JSExceptionState{};
    }
    Error_SetCatching(savedCatching);
    VM_SetErrorFlag(savedCaught);
    VM_SetStepBudget(savedBudget);
    VM_StepBudgetSpent = savedSpent;
  }
  g_BytecodeHooks.string = savedString;
  g_watchStrings = savedStrings;
  g_watchStringCount = savedCount;
  return ok;
}

}  // namespace

void VM_AddBreakpoint(uint32_t* word) {
  for (int32_t n = 0; n < kUsableEntries; ++n)
    if (g_table[n].address == word) return;
  for (int32_t n = 0; n < kUsableEntries; ++n) {
    if (g_table[n].address) continue;
    g_table[n] = Breakpoint{ReadWord(word), word};
    return;
  }
}

void VM_RemoveBreakpoint(uint32_t* word) {
  for (int32_t n = 0; n < kUsableEntries; ++n) {
    if (g_table[n].address != word) continue;
    g_table[n] = Breakpoint{};
    return;
  }
}

void VM_WithdrawBreakpoints() {
  for (const Breakpoint& b : g_table)
    if (b.address) WriteWord(b.address, b.saved);
  g_planted = false;
}

void VM_PlantBreakpoints() {
  for (const Breakpoint& b : g_table)
    if (b.address) WriteWord(b.address, kBreakpointWord);
  g_planted = true;
}

void VM_ClearBreakpoints() {
  for (Breakpoint& b : g_table) b = Breakpoint{};
  g_planted = false;
}

void VM_DebugClearBreakpoints() {
  VM_WithdrawBreakpoints();
  for (Breakpoint& b : g_table) b = Breakpoint{};
}

VMBreakpointsWithdrawn::VMBreakpointsWithdrawn() : m_planted(g_planted) {
  if (m_planted) VM_WithdrawBreakpoints();
}

VMBreakpointsWithdrawn::~VMBreakpointsWithdrawn() {
  if (m_planted) VM_PlantBreakpoints();
}

void VM_InstallDebugHooks() {
  DebugInterpreterHooks& h = g_DebugInterpreter;
  h.codeWords = CodeWords;
  h.instructionStart = InstructionStart;
  h.addBreakpoint = VM_AddBreakpoint;
  h.removeBreakpoint = VM_RemoveBreakpoint;
  h.clearBreakpoints = VM_DebugClearBreakpoints;
  h.withdrawBreakpoints = VM_WithdrawBreakpoints;
  h.plantBreakpoints = VM_PlantBreakpoints;
  h.stepOrigin = StepOrigin;
  h.writeFrame = WriteFrame;
  h.evaluate = VM_DebugExecute;
}

RValue* VM_DebugBreak(VMFrame* f, RValue* sp) {
  Profiler::SetPaused(true);
  f->pc = f->currentOffset;
  VM_WithdrawBreakpoints();
  if (Debug_ServerExists()) Debug_WaitWhilePaused();
  // The debugger may have changed the table meanwhile: the instruction's own word runs.
  VM_WithdrawBreakpoints();
  Profiler::SetPaused(false);
  uint32_t word = 0;
  std::memcpy(&word, f->code + f->pc, 4);
  const uint8_t* operand = f->code + f->pc + 4;
  f->pc += int32_t(VM_InstructionLength(word));
  // A break word the code itself holds (no breakpoint was planted over it) has nothing under it:
  // the pause was all it asked for, and running it again would break again without end.
  if (!(VM_IsBreak(word) && VM_Immediate(word) == 0)) sp = g_VMHandlers[VM_Opcode(word)](word, sp, operand, f);
  VM_PlantBreakpoints();
  return sp;
}

VMHandler VM_DebugHandler(VMFrame* f, uint32_t* word) {
  const DebugStepRequest& step = Debug_StepRequest();
  if (step.mode >= 0 && StepEnds(f, step)) {
    Debug_ClearStepRequest();
    *word = kBreakpointWord;
  }
  return g_VMHandlers[VM_Opcode(*word)];
}
