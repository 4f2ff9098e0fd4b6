// The Call instruction (builtins, scripts, script_execute, extension functions) and the with-block
// instructions EnterWith and LeaveWith.
#include <cstring>
#include <vector>

#include "base/Base_Truncate.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_VariableNames.h"
#include "platform/MemoryManager.h"
#include "scriptobject/VM_Exec.h"
#include "scriptobject/VM_Main.h"
#include "variable/Variable_With.h"

VMCallValueFn g_VMCallValue = nullptr;

namespace {

// A builtin or extension call: the n arguments (argument 0 on top) are replaced by the result.
RValue* CallNative(int32_t id, int32_t n, RValue* sp, VMFrame* f) {
  RValue result;
  VM_PutReal(&result, 0);
  const char* name = "";
  BuiltinFn fn = nullptr;
  int32_t count = 0, flag = 0;
  if (id >= 0 && id < Builtin_Count()) Builtin_GetInfo(id, &name, &fn, &count, &flag);
  StackTraceFrame** head = StackTrace_HeadAddress();
  StackTraceFrame trace{*head, name, -1};
  *head = &trace;
  VM_CallBuiltinValues(f->self, f->other, result, n, id, sp, BuiltinResultStart::RealZero);
  *head = trace.previous;
  g_VMCurrentFrame = f;
  if (VM_ExceptionPending()) {
    RValue_Free(&result);
    return sp;
  }
  for (int32_t i = 0; i < n; ++i) RValue_Free(&sp[i]);
  sp += n;
  --sp;
  *sp = result;
  return sp;
}

}  // namespace

RValue* VM_DoCallBuiltinFast(uint32_t word, RValue* sp, const uint8_t* operand, VMFrame* f) {
  int32_t id;
  std::memcpy(&id, operand, 4);
  return CallNative(id, int32_t(word & 0xFFFF), sp, f);
}

RValue* VM_DoCallScriptFast(uint32_t word, RValue* sp, const uint8_t* operand, VMFrame* f) {
  int32_t id;
  std::memcpy(&id, operand, 4);
  return VM_EnterScript(id - CALLABLE_SCRIPT_BASE, int32_t(word & 0xFFFF), sp, f, nullptr, nullptr);
}

RValue* VM_DoCall(uint32_t word, RValue* sp, const uint8_t* operand, VMFrame* f) {
  const int32_t n = int32_t(word & 0xFFFF);
  const uint32_t type = VM_Type1(word);
  if (type == VT_VARIABLE) {
    if (g_VMCallValue) return g_VMCallValue(n, sp, f);
    VM_Error(f, "Invalid callv target");
    return sp;
  }
  if (type != VT_INT) {
    VM_Error(f, "DoCall :: Execution Engine type error");
    return sp;
  }
  int32_t id;
  std::memcpy(&id, operand, 4);
  if (id == CALLABLE_SCRIPT_EXECUTE) {
    if (n < 1) {
      VM_Error(f, "script_execute: wrong number of arguments");
      return sp;
    }
    const int32_t index = Arg_GetInt32(sp, 0);
    RValue_Free(sp);
    return VM_EnterScript(index, n - 1, sp + 1, f, nullptr, nullptr);
  }
  if (id >= CALLABLE_SCRIPT_BASE && id <= CALLABLE_EXTENSION_BASE)
    return VM_EnterScript(id - CALLABLE_SCRIPT_BASE, n, sp, f, nullptr, nullptr);
  return CallNative(id, n, sp, f);
}

// ---- With blocks ----
//
// A with block keeps its record (the selection, the saved self and other, the instance still to
// run) on a process-wide with-stack; the value stack holds one marker item naming the record, which
// LeaveWith checks, so that code cannot forge, copy or move a record by moving items.

namespace {

enum : int32_t { kWithEnds = 0, kWithSecondPending = 1, kWithList = 2 };

struct WithRecord {
  CInstance** array = nullptr;  // the selection (memory-manager block), or null
  CInstance* savedSelf = nullptr;
  CInstance* savedOther = nullptr;
  CInstance* second = nullptr;  // the instance still to run when two were selected
  int32_t state = kWithEnds;
  int32_t cursor = 0;  // the next element of the selection, counted down to its null start
  VMFrame* frame = nullptr;
  int32_t depth = 0;  // the activation of the frame that entered the block
};

std::vector<WithRecord> g_withStack;

void FreeRecord(WithRecord& r) {
  if (r.array) MemoryManager::Free(r.array);
  r.array = nullptr;
}

RValue* EndWith(RValue* sp, VMFrame* f) {
  WithRecord& r = g_withStack.back();
  FreeRecord(r);
  f->self = r.savedSelf;
  f->other = r.savedOther;
  g_withStack.pop_back();
  VM_PutUndefined(sp);
  return sp + 1;
}

RValue* PushMarker(RValue* sp, const WithRecord& r) {
  g_withStack.push_back(r);
  --sp;
  sp->v64 = int64_t(g_withStack.size() - 1);
  sp->flags = 0;
  sp->kind = kWithMarkerKind;
  return sp;
}

}  // namespace

void VM_DropWithRecords(VMFrame* frame, int32_t depth) {
  while (!g_withStack.empty() && g_withStack.back().frame == frame && g_withStack.back().depth >= depth) {
    FreeRecord(g_withStack.back());
    g_withStack.pop_back();
  }
}

RValue* VM_DoEnterWith(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  WithRecord r;
  r.savedSelf = f->self;
  r.savedOther = f->other;
  r.frame = f;
  r.depth = f->depth;
  CInstance* first = nullptr;
  if (word & 0x00800000u) {
    // An object value becomes self; the old self becomes other.
    RValue value = *sp;
    ++sp;
    if (value.Kind() != KIND_OBJECT || !value.obj) {
      RValue_Free(&value);
      VM_Error(f, "FOo");
      return sp;
    }
    sp = PushMarker(sp, r);
    f->self = reinterpret_cast<CInstance*>(value.obj);
    f->other = r.savedSelf;
    return sp;
  }
  const int32_t target = VM_PopInt(sp);
  ++sp;
  int32_t count = 0;
  CInstance** array = nullptr;
  if (target == TARGET_SELF || target == TARGET_BUILTIN) {
    first = f->self;
    count = 1;
  } else if (target == TARGET_OTHER) {
    first = f->other;
    count = 1;
  } else if (target == TARGET_GLOBAL) {
    VM_Error(f, "Cannot use global in with statement");
    return sp;
  } else if (target == TARGET_LOCAL) {
    VM_Error(f, "Cannot use local in with statement");
    return sp;
  } else if (target == TARGET_ALL) {
    With_GatherAllInstances();
    count = With_TakeSelection(&first, &array);
  } else if (target >= 0 && target < TARGET_FIRST_INSTANCE_ID) {
    count = With_SelectObject(nullptr, &first, &array, target);
  } else if (target >= TARGET_FIRST_INSTANCE_ID) {
    CInstance* instance = Instance_Find(target);
    if (instance && instance->IsEligible()) {
      first = instance;
      count = 1;
    }
  }
  if (count == 0 || !first) {
    if (array) MemoryManager::Free(array);
    sp = PushMarker(sp, r);
    VM_Jump(f, f->currentOffset + VM_BranchWords(word) * 4);
    return sp;
  }
  if (target == TARGET_OTHER) {
    f->self = r.savedOther;
    f->other = r.savedSelf;
  } else {
    // The selection runs the first gathered of two first, and the last of three or more first.
    CInstance* runFirst = first;
    if (count == 2) {
      runFirst = array[1];
      r.second = first;
      r.state = kWithSecondPending;
      MemoryManager::Free(array);
      array = nullptr;
    } else if (count > 2) {
      r.array = array;
      r.cursor = count;
      r.state = kWithList;
    } else if (array) {
      MemoryManager::Free(array);
    }
    f->self = runFirst;
    f->other = r.savedSelf;
  }
  return PushMarker(sp, r);
}

RValue* VM_DoLeaveWith(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  if (sp->Kind() != kWithMarkerKind || g_withStack.empty() || sp->v64 != int64_t(g_withStack.size() - 1) ||
      g_withStack.back().frame != f || g_withStack.back().depth != f->depth) {
    VM_Error(f, "LeaveWith :: Execution Error - no with block to leave");
    return sp;
  }
  WithRecord& r = g_withStack.back();
  if (((word >> 16) & 0xFF) == 0xF0 || r.state == kWithEnds) return EndWith(sp, f);
  CInstance* next = nullptr;
  if (r.state == kWithSecondPending) {
    next = r.second;
    r.state = kWithEnds;
  } else {
    // The next element towards the start; the null first element ends the block.
    if (r.cursor > 0) next = r.array[--r.cursor];
    if (!next) return EndWith(sp, f);
  }
  f->self = next;
  VM_Jump(f, f->currentOffset + VM_BranchWords(word) * 4);
  return sp;
}
