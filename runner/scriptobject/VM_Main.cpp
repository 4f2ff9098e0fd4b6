// The interpreter's frames: VM_ExecuteCode, the run loop, activations of script calls, the
// instructions that end or redirect them (Return, Exit, branches, PopNull, Break), and VM_Error.
#include "scriptobject/VM_Main.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "code/Code_ChunkState.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "code/Code_Profiler.h"
#include "debug/Debug_Link.h"
#include "object/Object_Base.h"
#include "object/Object_VariableNames.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Debug.h"
#include "scriptobject/VM_Exec.h"

// Runs bytecode on a value stack that grows downward. Entry from native code goes through
// VM_ExecuteCode, which makes a VMFrame with its own stack block, copies the arguments in and
// starts a run loop; a script call made by bytecode instead adds an activation to the same frame
// through VM_EnterScript, and VM_LeaveScript takes it off again. Handlers receive the stack
// position and return the new one, and redirect control by changing the frame's pc and index.
// Errors and thrown values are only flagged by the handler: the loop looks at the flags after each
// instruction and then unwinds or jumps to the catching handler. The argument globals and
// g_VMCurrentFrame are shared by nested frames, so each entry saves them and puts them back.
VMFrame* g_VMCurrentFrame = nullptr;
bool VM_Trace = false;
namespace {
int64_t g_stepBudget = 0;
}
// A read-only view bound to g_stepBudget, so readers see a new budget at once while changes go
// through the setter.
const int64_t& VM_StepBudget = g_stepBudget;
void VM_SetStepBudget(int64_t steps) { g_stepBudget = steps; }
bool VM_StepBudgetSpent = false;

namespace {

// With 16-byte values this is 1024 items; stack sizes are multiples of it.
constexpr int32_t kStackGrowItems = 16384 / int32_t(sizeof(RValue));  // 16,384 bytes
constexpr int32_t kCallReserveItems = 1024 / int32_t(sizeof(RValue));
// Counts the VM_ExecuteCode calls in progress; each also uses native stack, which is why it has a
// limit apart from the script depth.
int32_t g_nestedFrames = 0;

// Stack blocks of the first size are kept for the next frame, so a steady state allocates none.
std::vector<RValue*> g_spareStacks;

// A reused block still holds the bytes of its last frame, so an item below the stack position must
// be written before it is read.
RValue* NewStack(int32_t items) {
  if (items == kStackGrowItems && !g_spareStacks.empty()) {
    RValue* block = g_spareStacks.back();
    g_spareStacks.pop_back();
    return block;
  }
  return static_cast<RValue*>(MEM_ALLOC(uint32_t(items) * uint32_t(sizeof(RValue)), true));
}

// Releases the memory alone: the values in the block must have been released, or moved elsewhere,
// beforehand. At most 16 blocks are kept, which is 256 KB; larger blocks go straight back to the
// allocator.
void FreeStack(RValue* block, int32_t items) {
  if (items == kStackGrowItems && g_spareStacks.size() < 16) {
    g_spareStacks.push_back(block);
    return;
  }
  MEM_FREE(block);
}

void TraceLine(bool call, const char* name) {
  if (!DebugConsole) return;
  if (call)
    DebugConsole->Output("script call = %s\n", name ? name : "");
  else
    DebugConsole->Output("script = %s\n", name ? name : "");
}

// The larger of the program-wide count and the buffer's own, so a slot index valid under either
// one fits. A null buffer gets the program-wide count.
int32_t LocalsFor(const VMBuffer* buffer) {
  const int32_t wide = VM_LocalSlotCount();
  return buffer && buffer->m_localsCount > wide ? buffer->m_localsCount : wide;
}

// The locals of an activation, made for it or given: slot 0 refers to the given object (the
// arguments object of a function call) when script objects keep their variables by name.
KxObjectBase* UseLocals(KxObjectBase* locals, const VMBuffer* buffer, KxObjectBase* slot0) {
  // The caller must have set the frame's localsGiven from the original pointer, because after this
  // line a made object looks the same as a given one.
  if (!locals) locals = VM_CreateObject(LocalsFor(buffer));
  if (Variable_ScriptObjectMode() && locals->m_slotCount > 0 && locals->m_flatSlots && slot0) {
    RValue* s = &locals->m_flatSlots[0];
    // The slot's fields are overwritten directly below, so what it held has to be released first.
    RValue_Release(s);
    s->obj = slot0;
    s->flags = 5;
    s->kind = KIND_OBJECT;
  }
  return locals;
}

// Releases the items from `sp` up to (not including) `end`.
void ReleaseItems(RValue* sp, RValue* end) {
  // Does nothing when sp is already at the end, the case of an empty stack.
  for (; sp < end; ++sp) RValue_Free(sp);
}

// Unwinds every activation of a stopped frame; the items are released.
RValue* Unwind(VMFrame* f, RValue* sp) {
  // Each pass clears the items of the innermost activation down to its call record, then leaves
  // it, which makes the caller's bottom current for the next pass. Items of the first activation
  // stay for FinishRun.
  while (f->depth > 0) {
    ReleaseItems(sp, f->bottom);
    sp = VM_LeaveScript(f);
  }
  return sp;
}

// Gives a stack more room: a larger block whose contents keep their distances from its end.
bool GrowStack(VMFrame* f, RValue** sp, RValue** args, int32_t needItems) {
  // Grows in whole steps: a need of 1500 items adds 2048. The old size is not counted towards the
  // need, so the free room afterwards covers it in any case.
  int32_t grow = kStackGrowItems;
  while (grow < needItems) grow += kStackGrowItems;
  if (int64_t(f->stackItems) + grow > kVMMaxStackItems) return false;
  const int32_t items = f->stackItems + grow;
  auto* block = static_cast<RValue*>(MEM_ALLOC(uint32_t(items) * uint32_t(sizeof(RValue)), true));
  // The values move as raw bytes to the high end, and the old block is then freed without
  // releasing them, so each value keeps one owner. Growing 1024 items by 1024 takes index 1000 to
  // 2024, still 24 from the end.
  std::memcpy(block + grow, f->stack, size_t(f->stackItems) * sizeof(RValue));
  const ptrdiff_t move = (block + grow) - f->stack;
  *sp += move;
  if (args && *args) *args += move;
  f->bottom += move;
  // The current arguments may lie in another frame's block, which does not move, so they are
  // shifted only when they are inside this one.
  if (g_ArgumentValues >= f->stack && g_ArgumentValues < f->stack + f->stackItems)
    Script_SetArguments(g_ArgumentValues + move, g_ArgumentCount);
  // Records hold distances from the end of the block, which stay.
  FreeStack(f->stack, f->stackItems);
  f->stack = block;
  f->stackItems = items;
  return true;
}

}  // namespace

namespace {
// A code entry starts at offset 0 or at another instruction start of its prepared buffer.
bool ValidStart(const VMBuffer* b, int32_t start) {
  // The bounds and alignment tests must come before the map is read. Index 0 belongs to offset 0,
  // so a zero in the map at a later offset means that no instruction starts there. For example, 6
  // fails the alignment test, and 8 is looked up as map entry 2.
  return start == 0 || (start > 0 && start < b->m_size && (start & 3) == 0 && b->m_indexMap[start >> 2] != 0);
}
}  // namespace

int32_t VM_LocalSlotCount() { return g_CodeChunk.localCount > 0 ? g_CodeChunk.localCount : 0; }

KxObjectBase* VM_CreateObject(int32_t slots) {
  KxObjectBase* o = KxObjectBase::Alloc(slots, KIND_UNSET, true);
  o->m_scopeNext = nullptr;
  return o;
}

StringRecord* VM_NewString(const char* text, size_t length) {
  auto* record = new StringRecord;
  record->text = static_cast<char*>(MEM_ALLOC(uint32_t(length) + 1, false));
  // The length test allows a null text with length 0, which gives an empty record.
  if (length) std::memcpy(record->text, text, length);
  record->text[length] = '\0';
  record->refCount = 1;
  record->length = int32_t(length);
  return record;
}

StringRecord* VM_NewStringOfLength(size_t length) {
  auto* record = new StringRecord;
  record->text = static_cast<char*>(MEM_ALLOC(uint32_t(length) + 1, false));
  record->text[length] = '\0';
  record->refCount = 1;
  record->length = int32_t(length);
  return record;
}

StringRecord* VM_ValueText(RValue* value) {
  int32_t capacity = 64;
  char* start = static_cast<char*>(MEM_ALLOC(uint32_t(capacity), false));
  char* pos = start;
  *pos = '\0';
  // The buffer, its capacity and the write position are passed by address because the conversion
  // may replace the buffer when the text outgrows 64 bytes. The length is then taken from the
  // position, which ends behind the text.
  RValue_ToText(&pos, &start, &capacity, value);
  StringRecord* record = VM_NewString(start, size_t(pos - start));
  MEM_FREE(start);
  return record;
}

// With the script object model set up these are exceptions a script can catch; without it, runtime
// errors.
void VM_ThrowReferenceError(VMFrame* frame, const char* message) {
  if (g_JSPrototypes.object)
    JS_ThrowReferenceError(message);
  else
    VM_Error(frame, "%s", message);
}
void VM_ThrowRangeError(VMFrame* frame, const char* message) {
  if (g_JSPrototypes.object)
    JS_ThrowRangeError(message);
  else
    VM_Error(frame, "%s", message);
}

// The buffer must be prepared already: its handler array and index map are copied here, and
// VM_Jump reads the map to match the instruction index to the pc.
void VM_SetCode(VMFrame* f, VMBuffer* buffer, int32_t pc) {
  f->buffer = buffer;
  f->code = buffer->m_buffer;
  f->codeSize = buffer->m_size;
  f->handlers = buffer->m_handlers;
  f->indexMap = buffer->m_indexMap;
  VM_Jump(f, pc);
}

void VM_Error(VMFrame* frame, const char* fmt, ...) {
  // Set before anything is reported, so that the run loop unwinds the frame if control comes back
  // to it. The frame may be null when native code starts an entry with no frame running.
  if (frame) frame->stopped = true;
  if (Error_Catching) {
    VM_SetErrorFlag(true);
    return;
  }
  char message[1024];
  va_list args;
  va_start(args, fmt);
  // A message longer than 1023 characters is cut to fit, with its terminator.
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);
  Error_RaiseFatal(message, 255);
}

// ---- Activations ----

RValue* VM_EnterScript(int32_t scriptIndex, int32_t argCount, RValue* args, VMFrame* f, KxObjectBase* locals,
                       KxObjectBase* slot0) {
  // Pushes an activation onto the running frame and returns its empty stack position; the run loop
  // then simply continues in the callee's code. On an error the arguments are left where they are
  // and args is returned, so the unwinding of the stopped frame releases them.
  CScript* script = Script_Data(scriptIndex);
  CCode* entry = script ? script->m_code.get() : nullptr;
  if (!script) {
    VM_Error(f, "call to non-existent script\n");
    return args;
  }
  if (!entry || !entry->m_code || entry->m_code->m_size <= 0) {
    // No bytecode: the call answers real 0 in place of its arguments, as every call does.
    for (int32_t i = 0; i < argCount; ++i) RValue_Free(&args[i]);
    // The answer takes the place of the last argument: with 2 arguments it lands in args[1]. With
    // none it goes one item below args, which is a push.
    RValue* sp = args + argCount - 1;
    VM_PutReal(sp, 0);
    return sp;
  }
  VMBuffer* buffer = entry->m_code;
  const char* reason = nullptr;
  if (!VM_PrepareBuffer(buffer, &reason)) {
    VM_Error(f, "Damaged code in script %s: %s", entry->m_name ? entry->m_name : "", reason);
    return args;
  }
  if (!ValidStart(buffer, entry->m_startOffset)) {
    VM_Error(f, "Damaged code in script %s: its start is no instruction", entry->m_name ? entry->m_name : "");
    return args;
  }
  if (f->depth >= kVMMaxDepth) {
    VM_Error(f, "Script call depth limit of %d exceeded in %s", kVMMaxDepth, entry->m_name ? entry->m_name : "");
    return args;
  }
  if (VM_Trace) TraceLine(true, entry->m_name);
  // Room for the record and the callee's deepest stack, with the usual margin.
  const int32_t need = kCallRecordItems + buffer->m_maxStackDepth + kCallReserveItems;
  // The free room is what lies between the start of the block and the arguments, as the stack
  // grows down. With 8-byte pointers a record takes 7 items, so a callee 20 items deep needs 7 +
  // 20 + 64 = 91. Growing moves the block, so args is updated through its address.
  if (args - f->stack < need) {
    RValue* sp = args;
    if (!GrowStack(f, &sp, &args, need)) {
      VM_Error(f, "Script stack overflow in %s", entry->m_name ? entry->m_name : "");
      return args;
    }
  }
  RValue* end = f->stack + f->stackItems;
  VMCallRecord record{};
  // The run loop has already moved the pc past the call, so this is the instruction that follows
  // it.
  record.returnPc = f->pc;
  record.argCount = g_ArgumentCount;
  // Kept as a distance from the end because GrowStack may move the block during the call, while
  // that distance stays the same.
  record.bottomDistance = f->bottom ? int64_t(end - f->bottom) : -1;
  record.self = f->self;
  record.other = f->other;
  record.slot0 = slot0;
  record.buffer = f->buffer;
  record.entry = f->entry;
  record.debugTable = f->debugTable;
  record.sourceText = f->sourceText;
  record.codeName = f->codeName;
  record.handlerBlock = nullptr;
  record.localsGiven = f->localsGiven ? 1 : 0;
  record.locals = f->locals;
  record.argsDistance =
      g_ArgumentValues >= f->stack && g_ArgumentValues < end ? int64_t(g_ArgumentValues - f->stack) : -1;
  RValue* sp = args - kCallRecordItems;
  std::memcpy(static_cast<void*>(sp), &record, sizeof record);
  // The record must be complete before this point, since the lines from here on replace the
  // caller's state in the frame.
  f->bottom = sp;
  f->entry = entry;
  f->debugTable = entry->m_debugTable;
  f->sourceText = entry->m_sourceText;
  f->codeName = entry->m_name ? entry->m_name : "";
  VM_SetCode(f, buffer, entry->m_startOffset);
  Script_SetArguments(args, argCount);
  // Remembers who owns the locals: VM_LeaveScript frees those made here and leaves given ones to
  // their owner.
  f->localsGiven = locals != nullptr;
  f->locals = UseLocals(locals, buffer, slot0);
  ++f->depth;
  if (Profiler_Sampling) Profiler::Push(kProfileCode, entry->m_index);
  return sp;
}

RValue* VM_LeaveScript(VMFrame* f) {
  // Must run while depth still names the ending activation, as with blocks are dropped by depth.
  VM_DropWithRecords(f, f->depth);
  --f->depth;
  if (Profiler_Sampling) Profiler::Pop();
  VMCallRecord record;
  // Copied out of the stack first, because the caller of this function writes its result into an
  // item that can overlap the record.
  std::memcpy(&record, static_cast<const void*>(f->bottom), sizeof record);
  RValue* above = f->bottom + kCallRecordItems;
  // The first activation's record has no buffer: there is no caller to go back to.
  if (!record.buffer) return above;
  RValue* end = f->stack + f->stackItems;
  f->self = record.self;
  f->other = record.other;
  f->entry = record.entry;
  f->debugTable = record.debugTable;
  f->sourceText = record.sourceText;
  f->codeName = record.codeName;
  f->bottom = record.bottomDistance < 0 ? nullptr : end - record.bottomDistance;
  // Tests the callee's ownership flag, so it has to come before the caller's locals and flag are
  // put back.
  if (!f->localsGiven && f->locals) KxObjectBase::Free(f->locals);
  f->locals = record.locals;
  f->localsGiven = record.localsGiven != 0;
  VM_SetCode(f, record.buffer, record.returnPc);
  VM_DeleteHandlerBlock(record.handlerBlock);
  // The callee's arguments lie directly above its record.
  const int32_t count = g_ArgumentCount;
  // g_ArgumentCount is still the callee's here, and is replaced by the caller's only after the
  // arguments are released.
  for (int32_t i = 0; i < count; ++i) RValue_Free(&above[i]);
  Script_SetArguments(record.argsDistance < 0 ? nullptr : f->stack + record.argsDistance, record.argCount);
  // The position just above the popped arguments. Callers that answer a value step one item down
  // from it and write there, so a call replaces its n arguments by one result.
  return above + count;
}

// ---- VM_ExecuteCode and the run loop ----

namespace {

// A pending exception: the catching frame unwinds to the catching activation and continues at its
// handler with the thrown value on top; any other frame leaves all its activations (false).
bool Deliver(VMFrame* f, RValue** sp) {
  JSExceptionState& e = g_JSException;
  // The exception stays pending when another frame is to catch it: this frame ends, and the outer
  // run loop finds the flag after the handler that led here returns.
  if (e.catchFrame != f) {
    *sp = Unwind(f, *sp);
    return false;
  }
  while (f->depth > e.catchDepth) {
    ReleaseItems(*sp, f->bottom);
    *sp = VM_LeaveScript(f);
  }
  // The catching activation drops its unfinished items too, so its handler starts with exactly one
  // item, the thrown value.
  ReleaseItems(*sp, f->bottom);
  *sp = f->bottom - 1;
  RValue_Copy(*sp, &e.value);
  e.pending = false;
  VM_Jump(f, e.catchPos);
  return true;
}

// The instruction loop of both run loops, from the frame's first activation until it ends. With
// kDebug the handlers are taken by opcode, so that a breakpoint word is seen as one, and the
// debugger's step request is checked before each instruction.
template <bool kDebug>
RValue* RunInstructions(VMFrame* f, RValue* sp) {
  for (;;) {
    while (f->pc < f->codeSize) {
      f->currentOffset = f->pc;
      uint32_t word;
      std::memcpy(&word, f->code + f->pc, 4);
      const uint8_t* operand = f->code + f->pc + 4;
      // The pc moves on before the handler runs, so a branch or call can overwrite it and a call
      // record gets the right return point. currentOffset keeps the start of the instruction for
      // branches and error positions.
      f->pc += int32_t(VM_InstructionLength(word));
      VMHandler handler;
      if constexpr (kDebug) {
        ++f->index;
        g_VMCurrentFrame = f;
        handler = VM_DebugHandler(f, &word);
      } else {
        // The index must advance before the call as well, because a handler that jumps sets it
        // anew.
        handler = f->handlers[f->index++];
      }
      sp = handler(word, sp, operand, f);
      if constexpr (kDebug) g_VMCurrentFrame = f;
      // A stopped frame skips delivery, so an error wins over a pending exception and the frame
      // unwinds in the next line.
      if (__builtin_expect(g_JSException.pending, 0) && !f->stopped && !Deliver(f, &sp)) return sp;
      if (f->stopped) return Unwind(f, sp);
      // Counting happens only with a budget set. Each frame has its own count, so a nested entry
      // starts from zero. Running out stops the frame without an error message.
      if (__builtin_expect(g_stepBudget > 0, 0) && ++f->steps > g_stepBudget) {
        f->stopped = true;
        VM_StepBudgetSpent = true;
        return Unwind(f, sp);
      }
    }
    // Return and Exit in the first activation also arrive here, by moving the pc to the end of the
    // code.
    if (f->depth == 0) return sp;
    // The end of a called script's code: its caller gets real 0.
    ReleaseItems(sp, f->bottom);
    sp = VM_LeaveScript(f) - 1;
    VM_PutReal(sp, 0);
  }
}

// The end of a run: the result (when given) takes the item left on top, the items and the with
// records still on the stack are released, and so is the handler block of the first activation.
void FinishRun(VMFrame* f, RValue* sp, RValue* result) {
  RValue* bottom = f->bottom;
  // With an empty stack, a stopped frame or a pending exception the result keeps the value it had.
  if (result && sp < bottom && !f->stopped && !g_JSException.pending) {
    RValue_Release(result);
    *result = *sp;  // the item moves into the result
    // The value now belongs to the result; without this the release below would free it a second
    // time.
    VM_PutUndefined(sp);
  }
  ReleaseItems(sp, bottom);
  VM_DropWithRecords(f, 0);
  VMCallRecord last;
  // The handler block is read from the record on the stack, since it can be filled in while the
  // code runs; it was null when the frame was laid out.
  std::memcpy(&last, static_cast<const void*>(bottom), sizeof last);
  VM_DeleteHandlerBlock(last.handlerBlock);
}

}  // namespace

// The stack starts out empty, with its position at the first call record, and grows down from
// there.
void VM_RunFrame(VMFrame* f, RValue* result) { FinishRun(f, RunInstructions<false>(f, f->bottom), result); }

void VM_RunFrameDebug(VMFrame* f, RValue* result) { FinishRun(f, RunInstructions<true>(f, f->bottom), result); }

void VM_ExecuteCode(CCode* code, CInstance* self, CInstance* other, RValue* result, KxObjectBase* locals,
                    int32_t argCount, RValue* args, KxObjectBase* slot0) {
  // The early exits below leave result untouched and come before any shared state is changed, so
  // they have nothing to undo. Errors raised here stop the calling frame, as the new one does not
  // exist yet.
  if (!code || !code->m_code) return;
  VMBuffer* buffer = code->m_code;
  if (buffer->m_refused) return;
  if (!buffer->m_handlers && !VM_PrepareLoadedBuffer(buffer, code->m_name)) return;
  if (!ValidStart(buffer, code->m_startOffset)) {
    VM_Error(g_VMCurrentFrame, "Damaged code in %s: its start is no instruction", code->m_name ? code->m_name : "");
    return;
  }
  if (g_nestedFrames >= kVMMaxNestedFrames) {
    VM_ThrowRangeError(g_VMCurrentFrame, "Maximum call stack size exceeded");
    return;
  }
  if (VM_Trace) TraceLine(false, code->m_name);
  if (argCount < 0 || !args) argCount = 0;

  VMFrame frame;
  frame.stackItems = kStackGrowItems;
  // The extra 1 keeps argv inside the block even with no arguments, where it is end - 1. Two
  // arguments and a depth of 20 need 2 + 1 + 7 + 20 + 64 = 94 items, which fits the smallest
  // block, the reusable size.
  const int64_t need = int64_t(argCount) + 1 + kCallRecordItems + buffer->m_maxStackDepth + kCallReserveItems;
  while (frame.stackItems < need) frame.stackItems += kStackGrowItems;
  if (frame.stackItems > kVMMaxStackItems) {
    VM_Error(g_VMCurrentFrame, "Script stack overflow in %s", code->m_name ? code->m_name : "");
    return;
  }
  frame.stack = NewStack(frame.stackItems);
  RValue* end = frame.stack + frame.stackItems;
  RValue* argv = end - 1 - argCount;
  for (int32_t i = 0; i < argCount; ++i) RValue_Copy(&argv[i], &args[i]);
  RValue* const savedArgs = g_ArgumentValues;
  const int32_t savedCount = g_ArgumentCount;
  Script_SetArguments(argv, argCount);

  RValue* sp = argv - kCallRecordItems;
  // Zero-filled, so its buffer is null and it restores nothing; it gives the first activation the
  // same layout as a called script.
  VMCallRecord base{};
  base.bottomDistance = -1;
  base.argsDistance = -1;
  std::memcpy(static_cast<void*>(sp), &base, sizeof base);
  frame.bottom = sp;
  frame.self = self;
  frame.other = other;
  frame.entry = code;
  frame.debugTable = code->m_debugTable;
  frame.sourceText = code->m_sourceText;
  frame.codeName = code->m_name ? code->m_name : "";
  // The frame lives on the native stack, so it is linked into the chain only for the length of
  // this call.
  frame.previous = g_VMCurrentFrame;
  if (g_VMCurrentFrame) g_VMCurrentFrame->next = &frame;
  g_VMCurrentFrame = &frame;
  ++g_nestedFrames;
  VM_SetCode(&frame, buffer, code->m_startOffset);
  frame.localsGiven = locals != nullptr;
  frame.locals = UseLocals(locals, buffer, slot0);

  if (Debug_ServerExists())
    VM_RunFrameDebug(&frame, result);
  else
    VM_RunFrame(&frame, result);

  for (int32_t i = 0; i < argCount; ++i) RValue_Free(&argv[i]);
  if (!frame.localsGiven && frame.locals) KxObjectBase::Free(frame.locals);
  --g_nestedFrames;
  g_VMCurrentFrame = frame.previous;
  if (g_VMCurrentFrame) g_VMCurrentFrame->next = nullptr;
  Script_SetArguments(savedArgs, savedCount);
  FreeStack(frame.stack, frame.stackItems);
}

void VM_RunCodeEntry(CCode* code, CInstance* self, CInstance* other, RValue* result, bool scriptCall) {
  // A script call passes on the current arguments, which VM_ExecuteCode copies before it replaces
  // the globals; other entries run with none.
  if (scriptCall)
    VM_ExecuteCode(code, self, other, result, nullptr, g_ArgumentCount, g_ArgumentValues, nullptr);
  else
    VM_ExecuteCode(code, self, other, result, nullptr, 0, nullptr, nullptr);
}

// ---- Return, Exit, branches, PopNull, Break ----

namespace {

RValue* DoReturn(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  // All 8 type bits are compared, so a word with a second type set exceeds VT_STRING and answers
  // undefined, unless the first test matches.
  const uint32_t type = (word >> 16) & 0xFF;
  if (f->depth == 0) {
    // In the first activation the value stays on top, where FinishRun picks it up once the loop
    // ends.
    f->pc = f->codeSize;
    return sp;
  }
  RValue item;
  if (type == VT_SHORT) {
    VM_PutUndefined(&item);
  } else if (VM_TypeItems(type & 0xF) && type <= VT_STRING) {
    // Taken off the stack before the rest is released, so the value survives and passes to the
    // caller.
    item = *sp;
    ++sp;
  } else {
    VM_PutUndefined(&item);
  }
  ReleaseItems(sp, f->bottom);
  sp = VM_LeaveScript(f) - 1;
  *sp = item;
  return sp;
}

RValue* DoExit(uint32_t, RValue* sp, const uint8_t*, VMFrame* f) {
  if (f->depth == 0) {
    f->pc = f->codeSize;
    return sp;
  }
  ReleaseItems(sp, f->bottom);
  sp = VM_LeaveScript(f) - 1;
  VM_PutReal(sp, 0);
  return sp;
}

RValue* DoBranch(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  // The distance counts 4-byte words from the branch itself, not from the instruction after it.
  // Low bits 0x7FFFFE are -2 as a signed 23-bit number, so a branch at offset 40 goes to 32.
  VM_Jump(f, f->currentOffset + VM_BranchWords(word) * 4);
  return sp;
}

RValue* DoBranchTrue(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  // The condition is read as a 32-bit integer, so the item has to be an integer or bool by the
  // time it gets here; it is popped whether or not the branch is taken.
  const int32_t condition = VM_PopInt(sp);
  if (condition != 0) VM_Jump(f, f->currentOffset + VM_BranchWords(word) * 4);
  return sp + 1;
}

RValue* DoBranchFalse(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  const int32_t condition = VM_PopInt(sp);
  if (condition == 0) VM_Jump(f, f->currentOffset + VM_BranchWords(word) * 4);
  return sp + 1;
}

RValue* DoPopNull(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  // Opcodes 30 and 31 share this handler; a top byte of 0xFF marks the break forms, chosen by
  // their signed 16-bit immediate.
  if (VM_IsBreak(word)) {
    switch (VM_Immediate(word)) {
      case -1: {
        // Checks the index on top without popping it, as the access that follows still needs it: 0
        // to 31999 pass, while -1 and 32000 are errors.
        const int32_t index = sp->v32;
        if (index < 0)
          VM_Error(f, "Array index must be +'ve");
        else if (index > 31999)
          VM_Error(f, "Array index must be < %d", 32000);
        return sp;
      }
      case 0:
        return VM_DebugBreak(f, sp);
      default:
        return sp;
    }
  }
  const uint32_t type = VM_Type1(word);
  // Discarding the value of an expression still counts as reading it, so an unset variable is an
  // error even though nobody uses the result.
  if (type == VT_VARIABLE && sp->Kind() == KIND_UNSET) {
    VM_ThrowReferenceError(f, "DoPopNull : Could not find variable");
    return sp + 1;
  }
  if (!VM_TypeItems(type)) return sp;
  RValue_Free(sp);
  return sp + 1;
}

}  // namespace

// Indexed by the 5-bit opcode, so the order must match VMOpcode and all 32 entries must be filled.
VMHandler g_VMHandlers[32] = {
    VM_DoPush, VM_DoPushLocal, VM_DoPushGlobal, VM_DoPushBuiltin, VM_DoPushImmediate, VM_DoPop,       VM_DoDup,
    VM_DoConv, VM_DoMul,       VM_DoDiv,        VM_DoRem,         VM_DoMod,           VM_DoAdd,       VM_DoSub,
    VM_DoAnd,  VM_DoOr,        VM_DoXor,        VM_DoNeg,         VM_DoNot,           VM_DoShl,       VM_DoShr,
    VM_DoSet,  DoBranch,       DoBranchTrue,    DoBranchFalse,    VM_DoCall,          VM_DoEnterWith, VM_DoLeaveWith,
    DoReturn,  DoExit,         DoPopNull,       DoPopNull,
};

// ---- Start-up, error positions ----

namespace {
// Answers false when no frame is running. Without a debug table only the code name and the missing
// table are reported, and the line and text fields are left alone.
bool CurrentPosition(BytecodePosition* position) {
  VMFrame* f = g_VMCurrentFrame;
  if (!f) return false;
  position->codeName = f->codeName;
  position->hasDebugTable = f->debugTable != nullptr;
  if (!position->hasDebugTable) return true;
  const VMDebugPair* pair = VMDebugInfo_Find(f->debugTable, f->currentOffset);
  static char* directive = nullptr;
  // The directive text from the last call is freed here, so a caller may use directiveName only
  // until the next position is asked for.
  std::free(directive);
  directive = nullptr;
  const char* text = f->sourceText ? f->sourceText : "";
  position->line = VMDebugInfo_SourceLine(pair, text, &directive);
  position->directiveName = directive;
  position->sourceText = VMDebugInfo_SourceText(pair, text);
  return true;
}
}  // namespace

// Connects the interpreter to code entries and error reports through hooks; entries cannot be
// prepared or run through g_BytecodeHooks until this has been called.
void VM_InstallHooks() {
  VM_InstallDebugHooks();
  Error_SetBytecodePositionSource(CurrentPosition);
  g_BytecodeHooks.prepare = VM_PrepareLoadedBuffer;
  g_BytecodeHooks.execute = VM_RunCodeEntry;
}

void VM_Init() {
  // The table is emptied before the debugger hooks are installed, so the link starts from a table
  // without entries.
  VM_ClearBreakpoints();
  VM_InstallHooks();
}
