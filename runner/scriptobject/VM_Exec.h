// The bytecode interpreter: frames, the value stack, activations and the run loop.
//
// Every item of the value stack is one 16-byte value, whatever its type: a plain item (double,
// float, integer, bool, text) holds a value of the matching kind (real, 32- or 64-bit integer,
// string) that the handlers read by the type the instruction names; a variable item is the value
// itself. Call records and with-records take whole items too. The stack grows downward from the end
// of its block. Every code buffer is checked before it runs (code bounds, branch targets, ids, the
// stack depth at every instruction), so the handlers can rely on what they pop being there.
#pragma once
#include <cstdint>

#include "base/RValue.h"
#include "code/Code_Bytecode.h"

class CCode;
class CInstance;
class KxObjectBase;

enum VMType : uint32_t {
  VT_DOUBLE = 0,
  VT_FLOAT = 1,
  VT_INT = 2,
  VT_LONG = 3,
  VT_BOOL = 4,
  VT_VARIABLE = 5,
  VT_STRING = 6,
  VT_DEBUGSTRING = 7,
  VT_DELETE = 8,
  VT_UNDEFINED = 9,
  VT_SHORT = 15,
};

enum VMOpcode : uint32_t {
  OP_PUSH = 0,
  OP_PUSH_LOCAL = 1,
  OP_PUSH_GLOBAL = 2,
  OP_PUSH_BUILTIN = 3,
  OP_PUSH_IMMEDIATE = 4,
  OP_POP = 5,
  OP_DUP = 6,
  OP_CONV = 7,
  OP_MUL = 8,
  OP_DIV = 9,
  OP_REM = 10,
  OP_MOD = 11,
  OP_ADD = 12,
  OP_SUB = 13,
  OP_AND = 14,
  OP_OR = 15,
  OP_XOR = 16,
  OP_NEG = 17,
  OP_NOT = 18,
  OP_SHL = 19,
  OP_SHR = 20,
  OP_SET = 21,
  OP_BRANCH = 22,
  OP_BRANCH_TRUE = 23,
  OP_BRANCH_FALSE = 24,
  OP_CALL = 25,
  OP_ENTER_WITH = 26,
  OP_LEAVE_WITH = 27,
  OP_RETURN = 28,
  OP_EXIT = 29,
  OP_POP_NULL = 30,
  OP_BREAK = 31,
};

// ---- Instruction word fields ----
inline uint32_t VM_Opcode(uint32_t word) { return (word >> 24) & 0x1F; }
inline bool VM_IsBreak(uint32_t word) { return (word >> 24) == 0xFF; }
inline uint32_t VM_Type1(uint32_t word) { return (word >> 16) & 0xF; }
inline uint32_t VM_Type2(uint32_t word) { return (word >> 20) & 0xF; }
inline uint32_t VM_Mode(uint32_t word) { return (word >> 8) & 0xFF; }
inline int32_t VM_Immediate(uint32_t word) { return int16_t(word & 0xFFFF); }
inline int32_t VM_BranchWords(uint32_t word) { return int32_t(word << 9) >> 9; }

// Stack items of one instruction type: 1 for the types that push an item, 0 for the rest.
inline int32_t VM_TypeItems(uint32_t type) { return type <= VT_STRING ? 1 : 0; }

// The bytes an item of the type takes in the instruction set's own stack (where items are packed by
// their size); each item takes one value slot here.
inline int32_t VM_TypeBytes(uint32_t type) {
  switch (type) {
    case VT_DOUBLE:
    case VT_LONG:
      return 8;
    case VT_VARIABLE:
      return 16;
    case VT_FLOAT:
    case VT_INT:
    case VT_BOOL:
    case VT_STRING:
    case VT_DEBUGSTRING:
    case VT_SHORT:
      return 4;
    default:
      return 0;
  }
}

// The exchange form of Pop (first type VT_SHORT) counts in 4-byte units: the top item, of the
// second type, and the (low byte) x 4 bytes below it change places, then the stack position moves by
// the (second byte) x 4 bytes. In items of the second type's size: `below` items under the top one
// and `move` items popped (pushed when negative). False when a count is no whole number of such
// items: an exchange the instruction set defines has the top item's size equal to the bytes below.
inline bool VM_ExchangeItems(uint32_t word, int32_t* below, int32_t* move) {
  const int32_t size = VM_TypeBytes(VM_Type2(word));
  const int32_t belowBytes = int8_t(word & 0xFF) * 4, moveBytes = int8_t((word >> 8) & 0xFF) * 4;
  if (size == 0 || belowBytes < 0 || belowBytes % size != 0 || moveBytes % size != 0) return false;
  *below = belowBytes / size;
  *move = moveBytes / size;
  return true;
}

// A variable reference (the operand of Push, Pop and the fast local store).
struct VMVarRef {
  int32_t id;           // bits 0-27
  bool clearAttribute;  // bit 28
  bool immediateScope;  // bit 29
  bool instanceScope;   // bit 30: the scope is an instance number
  bool noIndex;         // bit 31
};
inline VMVarRef VM_DecodeRef(uint32_t operand) {
  return VMVarRef{int32_t(operand & 0x0FFFFFFF), (operand & 0x10000000u) != 0, (operand & 0x20000000u) != 0,
                  (operand & 0x40000000u) != 0, (operand & 0x80000000u) != 0};
}

// ---- Frames ----

struct VMFrame {
  VMFrame* next = nullptr;
  VMFrame* previous = nullptr;
  RValue* stack = nullptr;  // the block
  int32_t stackItems = 0;   // its size in items
  bool localsGiven = false;
  KxObjectBase* locals = nullptr;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  const uint8_t* code = nullptr;
  RValue* bottom = nullptr;  // the current activation's call record
  VMBuffer* buffer = nullptr;
  CCode* entry = nullptr;  // the current code entry
  const char* codeName = "";
  VMBuffer* debugTable = nullptr;
  const char* sourceText = nullptr;
  int32_t pc = 0;
  int32_t index = 0;
  int32_t depth = 0;
  int32_t codeSize = 0;
  int32_t currentOffset = 0;
  VMHandler* handlers = nullptr;
  int32_t* indexMap = nullptr;
  bool stopped = false;  // an error stopped the frame: its activations are unwound
  int64_t steps = 0;     // instructions run (the step budget compares against it)
};

// A call record: whole items directly below a script call's arguments.
struct VMCallRecord {
  int32_t returnPc;
  int32_t argCount;        // the caller's current argument count
  int64_t bottomDistance;  // the caller's bottom in items from the end of the block, -1: none
  CInstance* self;
  CInstance* other;
  KxObjectBase* slot0;
  VMBuffer* buffer;  // null: a record that restores nothing
  CCode* entry;
  VMBuffer* debugTable;
  const char* sourceText;
  const char* codeName;
  void* handlerBlock;  // the exception handlers of the activation (script objects), or null
  int32_t localsGiven;
  int32_t reserved;
  KxObjectBase* locals;
  int64_t argsDistance;  // the caller's argument array in items from the start of the block, -1: none
};
constexpr int32_t kCallRecordItems = int32_t((sizeof(VMCallRecord) + sizeof(RValue) - 1) / sizeof(RValue));

// The interpreter's process-wide state.
extern VMFrame* g_VMCurrentFrame;
extern bool VM_Trace;  // log "script = %s" and "script call = %s"
// Limits: script activations of one frame, nested frames (native re-entry), and the value stack.
constexpr int32_t kVMMaxDepth = 4096;
constexpr int32_t kVMMaxNestedFrames = 200;
constexpr int32_t kVMMaxStackItems = 1 << 21;  // 32 MB
// Instructions one frame may run before it is stopped (0: no limit); tests and fuzzing set it.
extern const int64_t& VM_StepBudget;
void VM_SetStepBudget(int64_t steps);
// Set when a frame was stopped for running out of its budget.
extern bool VM_StepBudgetSpent;

// ---- Entry points ----

// Runs a code entry's bytecode (see the header comment of the file).
void VM_ExecuteCode(CCode* code, CInstance* self, CInstance* other, RValue* result, KxObjectBase* locals,
                    int32_t argCount, RValue* args, KxObjectBase* slot0);
// The run loops of a frame that VM_ExecuteCode has laid out: from its first activation until that
// ends, the result (when given) taking the item left on top. VM_RunFrame takes each handler from
// the buffer's prepared array; VM_RunFrameDebug, used while a debugger server exists, by the
// opcode (so a breakpoint word is seen), and ends the debugger's pending step. Neither frees the
// locals object: VM_ExecuteCode frees the one it made, and a watch runs on the paused frame's own.
void VM_RunFrame(VMFrame* frame, RValue* result);
void VM_RunFrameDebug(VMFrame* frame, RValue* result);
// The hook code entries run their bytecode through.
void VM_RunCodeEntry(CCode* code, CInstance* self, CInstance* other, RValue* result, bool scriptCall);
// The runtime error of the handlers: reports it (fatal), and stops the frame; while errors are
// caught only the caught flag is raised. Outside a caught error and a child game the process ends.
void VM_Error(VMFrame* frame, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Activations.
RValue* VM_EnterScript(int32_t scriptIndex, int32_t argCount, RValue* args, VMFrame* frame, KxObjectBase* locals,
                       KxObjectBase* slot0);
RValue* VM_LeaveScript(VMFrame* frame);

// Switches the frame to a buffer at a byte offset (dispatch tables and instruction index).
void VM_SetCode(VMFrame* frame, VMBuffer* buffer, int32_t pc);
// Moves the pc to a byte offset of the current code.
inline void VM_Jump(VMFrame* frame, int32_t target) {
  frame->pc = target;
  frame->index = target < frame->codeSize ? frame->indexMap[target >> 2] : 0;
}

// A new plain object with that many flat slots (scopes and locals).
KxObjectBase* VM_CreateObject(int32_t slots);

// The program-wide local slot count (the variable chunk's local count).
int32_t VM_LocalSlotCount();

// ---- With-records and calls of function values ----

// The item that stands for a with block on the value stack (its record is on the with-stack).
constexpr uint32_t kWithMarkerKind = 0x00FFFFF0;
constexpr int32_t kWithRecordItems = 1;
// Discards the with blocks of a frame's activations from `depth` up (an activation or the frame
// ending): their selections are freed.
void VM_DropWithRecords(VMFrame* frame, int32_t depth);

// The call of a function value (Call with first type VT_VARIABLE): n arguments below the function
// value and `this`; the script object model installs it.
using VMCallValueFn = RValue* (*)(int32_t n, RValue* sp, VMFrame* frame);
extern VMCallValueFn g_VMCallValue;

// Object members, scopes TARGET_MEMBER and TARGET_MEMBER_BY_KEY (the script object model installs
// them): a read of the member named by the variable id (TARGET_MEMBER) or by the key value
// (TARGET_MEMBER_BY_KEY, key non-null) of the object value into out (an unset result reads as
// undefined); a write of the value, or a delete with a null value, which answers whether the member
// was deleted.
using VMMemberLoadFn = void (*)(VMFrame* frame, int32_t id, RValue* object, RValue* key, RValue* out);
using VMMemberStoreFn = bool (*)(VMFrame* frame, int32_t id, RValue* object, RValue* key, RValue* value);
extern VMMemberLoadFn g_VMMemberLoad;
extern VMMemberStoreFn g_VMMemberStore;

// The script object model's pending exception (a thrown value not yet caught).
bool VM_ExceptionPending();
// Frees an activation's exception-handler block (null does nothing).
void VM_DeleteHandlerBlock(void* block);

// ---- Preparation (VM_Verify.cpp) ----

// Checks a buffer and builds its dispatch tables once; false with a reason for damaged code.
bool VM_PrepareBuffer(VMBuffer* buffer, const char** reason);
// The hook for code entries made from the game data: prepares, or reports a load error.
bool VM_PrepareLoadedBuffer(VMBuffer* buffer, const char* name);

// ---- Handler tables (VM_Handlers.cpp and the instruction files) ----

extern VMHandler g_VMHandlers[32];
VMHandler VM_PreparedHandler(uint32_t word, const uint8_t* operand);

// Each family of instructions.
RValue* VM_DoPush(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoPushLocal(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoPushGlobal(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoPushBuiltin(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoPushImmediate(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoPop(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoPopLocalFast(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoDup(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoConv(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoConvIntFast(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoMul(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoDiv(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoRem(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoMod(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoAdd(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoSub(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoAnd(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoOr(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoXor(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoNeg(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoNot(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoShl(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoShr(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoSet(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoCall(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoCallBuiltinFast(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoCallScriptFast(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoEnterWith(uint32_t, RValue*, const uint8_t*, VMFrame*);
RValue* VM_DoLeaveWith(uint32_t, RValue*, const uint8_t*, VMFrame*);

// ---- Stack item helpers ----

inline void VM_PutReal(RValue* item, double d) {
  item->val = d;
  item->flags = 0;
  item->kind = KIND_REAL;
}
inline void VM_PutInt(RValue* item, int32_t i) {
  item->v64 = 0;
  item->v32 = i;
  item->flags = 0;
  item->kind = KIND_INT32;
}
inline void VM_PutLong(RValue* item, int64_t l) {
  item->v64 = l;
  item->flags = 0;
  item->kind = KIND_INT64;
}
// A plain text item taking over a record (null allowed).
inline void VM_PutString(RValue* item, StringRecord* record) {
  item->str = record;
  item->flags = 0;
  item->kind = KIND_STRING;
}
inline void VM_PutUndefined(RValue* item) {
  item->v64 = 0;
  item->flags = 0;
  item->kind = KIND_UNDEFINED;
}
inline void VM_PutUnset(RValue* item) {
  item->v64 = 0;
  item->flags = 0;
  item->kind = KIND_UNSET;
}
// The record of an item that the instruction takes as a text. Code from outside may name the wrong
// type for an item: anything but a string value reads as the null text.
inline StringRecord* VM_ItemString(const RValue* item) { return item->Kind() == KIND_STRING ? item->str : nullptr; }

// The 32-bit integer of an item being popped; whatever the item holds is released.
inline int32_t VM_PopInt(RValue* item) {
  const int32_t v = item->v32;
  RValue_Free(item);
  return v;
}

// What an operand item holds, read by the instruction's type: plain items by that type, a variable
// item by its value's kind (arrays, pointers, objects, undefined, unset and other kinds are left for
// the instruction to judge).
enum class VMClass : uint8_t { Double, Int, Long, Bool, String, Array, Pointer, Object, Undefined, Unset, Other, None };
struct VMOperand {
  VMClass cls = VMClass::None;
  double d = 0;
  int64_t l = 0;  // Int and Bool keep their value here too; Array, Pointer and Object their reference
  StringRecord* s = nullptr;
};
inline VMOperand VM_ReadOperand(const RValue* item, uint32_t type) {
  VMOperand o;
  switch (type) {
    case VT_DOUBLE:
    case VT_FLOAT:
      o.cls = VMClass::Double;
      o.d = item->val;
      return o;
    case VT_INT:
      o.cls = VMClass::Int;
      o.l = item->v32;
      return o;
    case VT_LONG:
      o.cls = VMClass::Long;
      o.l = item->v64;
      return o;
    case VT_BOOL:
      o.cls = VMClass::Bool;
      o.l = item->v32;
      return o;
    case VT_STRING:
      o.cls = VMClass::String;
      o.s = VM_ItemString(item);
      return o;
    case VT_VARIABLE:
      break;
    default:
      return o;
  }
  switch (item->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      o.cls = VMClass::Double;
      o.d = item->val;
      break;
    case KIND_STRING:
      o.cls = VMClass::String;
      o.s = item->str;
      break;
    case KIND_INT32:
      o.cls = VMClass::Int;
      o.l = item->v32;
      break;
    case KIND_INT64:
      o.cls = VMClass::Long;
      o.l = item->v64;
      break;
    case KIND_ARRAY:
      o.cls = VMClass::Array;
      o.l = item->v64;
      break;
    case KIND_PTR:
      o.cls = VMClass::Pointer;
      o.l = item->v64;
      break;
    case KIND_OBJECT:
      o.cls = VMClass::Object;
      o.l = item->v64;
      break;
    case KIND_UNDEFINED:
      o.cls = VMClass::Undefined;
      break;
    case KIND_UNSET:
      o.cls = VMClass::Unset;
      break;
    default:
      o.cls = VMClass::Other;
      break;
  }
  return o;
}

// A new string record holding a copy of the text (count 1).
StringRecord* VM_NewString(const char* text, size_t length);
// A new string record of that many bytes (filled by the caller) and its terminator.
StringRecord* VM_NewStringOfLength(size_t length);
// A new string record of a value's text (RValue_ToText).
StringRecord* VM_ValueText(RValue* value);

// The errors the script object model raises as exceptions; until it runs, runtime errors.
void VM_ThrowReferenceError(VMFrame* frame, const char* message);
void VM_ThrowRangeError(VMFrame* frame, const char* message);

// Modes 1 and 2 of the operators, Conv's bits 8 and 9 and the object-model comparisons: the script
// object model installs the routine.
using VMModelOperatorFn = RValue* (*)(uint32_t word, RValue* sp, VMFrame* frame);
extern VMModelOperatorFn g_VMModelOperator;
