// The interpreter's side of the remote debugger: the breakpoint table and its words in the code,
// the run loop used while a debugger server exists (handlers by opcode, so a planted word is seen,
// and the debugger's step requests), and the stop at a breakpoint.
#include <cstdlib>
#include <cstring>

#include "code/Code_Entry.h"
#include "code/Code_Profiler.h"
#include "debug/Debug_Interpreter.h"
#include "debug/Debug_Link.h"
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

void AddBreakpoint(uint32_t* word) {
  for (int32_t n = 0; n < kUsableEntries; ++n)
    if (g_table[n].address == word) return;
  for (int32_t n = 0; n < kUsableEntries; ++n) {
    if (g_table[n].address) continue;
    g_table[n] = Breakpoint{ReadWord(word), word};
    return;
  }
}

void RemoveBreakpoint(uint32_t* word) {
  for (int32_t n = 0; n < kUsableEntries; ++n) {
    if (g_table[n].address != word) continue;
    g_table[n] = Breakpoint{};
    return;
  }
}

void WithdrawBreakpoints() {
  for (const Breakpoint& b : g_table)
    if (b.address) WriteWord(b.address, b.saved);
  g_planted = false;
}

void PlantBreakpoints() {
  for (const Breakpoint& b : g_table)
    if (b.address) WriteWord(b.address, kBreakpointWord);
  g_planted = true;
}

void ClearBreakpoints() {
  WithdrawBreakpoints();
  for (Breakpoint& b : g_table) b = Breakpoint{};
}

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

}  // namespace

VMBreakpointsWithdrawn::VMBreakpointsWithdrawn() : m_planted(g_planted) {
  if (m_planted) WithdrawBreakpoints();
}

VMBreakpointsWithdrawn::~VMBreakpointsWithdrawn() {
  if (m_planted) PlantBreakpoints();
}

void VM_InstallDebugHooks() {
  DebugInterpreterHooks& h = g_DebugInterpreter;
  h.codeWords = CodeWords;
  h.instructionStart = InstructionStart;
  h.addBreakpoint = AddBreakpoint;
  h.removeBreakpoint = RemoveBreakpoint;
  h.clearBreakpoints = ClearBreakpoints;
  h.withdrawBreakpoints = WithdrawBreakpoints;
  h.plantBreakpoints = PlantBreakpoints;
  h.stepOrigin = StepOrigin;
}

RValue* VM_DebugBreak(VMFrame* f, RValue* sp) {
  Profiler::SetPaused(true);
  f->pc = f->currentOffset;
  WithdrawBreakpoints();
  if (Debug_ServerExists()) Debug_WaitWhilePaused();
  // The debugger may have changed the table meanwhile: the instruction's own word runs.
  WithdrawBreakpoints();
  Profiler::SetPaused(false);
  uint32_t word = 0;
  std::memcpy(&word, f->code + f->pc, 4);
  const uint8_t* operand = f->code + f->pc + 4;
  f->pc += int32_t(VM_InstructionLength(word));
  // A break word the code itself holds (no breakpoint was planted over it) has nothing under it:
  // the pause was all it asked for, and running it again would break again without end.
  if (!(VM_IsBreak(word) && VM_Immediate(word) == 0)) sp = g_VMHandlers[VM_Opcode(word)](word, sp, operand, f);
  PlantBreakpoints();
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
