// Preparing a code buffer: every instruction must lie inside the code, every branch must land on an
// instruction start (or the end), every function, variable and text id must name something, and the
// stack depth must be the same on every path into an instruction and never go below the activation's
// start. The deepest stack is kept, so that an activation reserves it on entry. Then each instruction
// gets its handler and each word its instruction index.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "object/Object_BuiltInVariables.h"
#include "object/Object_VariableNames.h"
#include "platform/MemoryManager.h"
#include "script/Script_Main.h"
#include "scriptobject/VM_Debug.h"
#include "scriptobject/VM_Exec.h"

namespace {

// Extra items a handler may use beyond its net effect.
constexpr int32_t kDepthMargin = 4;

// Copies the bytes out rather than casting the pointer, so the code needs no particular alignment.
// There is no range check: the offset must leave four bytes inside the code, which holds for each
// start found by the scan in VM_PrepareBuffer.
uint32_t WordAt(const VMBuffer* b, int32_t offset) {
  uint32_t w;
  std::memcpy(&w, b->m_buffer + offset, 4);
  return w;
}

// Reads the word after the instruction word at offset, or gives 0 when that word would lie past
// the end.
uint32_t OperandAt(const VMBuffer* b, int32_t offset) {
  uint32_t w = 0;
  if (offset + 8 <= b->m_size) std::memcpy(&w, b->m_buffer + offset + 4, 4);
  return w;
}

int32_t LocalsFor(const VMBuffer* buffer) {
  const int32_t wide = VM_LocalSlotCount();
  return buffer->m_localsCount > wide ? buffer->m_localsCount : wide;
}

// Ids below VARIABLE_USER_BASE index the built-in table directly; the rest are slots counted from
// that base. The older format accepts a slot that has a name or fits the locals.
bool UserIdInRange(int32_t id, const VMBuffer* buffer) {
  if (id < VARIABLE_USER_BASE) return id >= 0 && id < Variable_BuiltIn_Count();
  const int32_t slot = id - VARIABLE_USER_BASE;
  if (!Variable_NewCodeFormat()) return Variable_UserName(id) != nullptr || slot < LocalsFor(buffer);
  // The scope is not known here, so the widest of the three tables is the limit. This bounds the
  // slot but does not prove that it exists in the scope the instruction uses.
  const int32_t limit = std::max({Variable_GlobalSlotCount(), Game_InstanceSlotCount(), LocalsFor(buffer)});
  return slot < limit;
}

// What one instruction does to the stack, and where it may go next.
struct Effect {
  int32_t needs = 0;      // items that must be on the stack before it
  int32_t delta = 0;      // net change in items
  int32_t peak = 0;       // deepest point above the depth before it, in items
  bool falls = true;      // continues with the next instruction
  bool branches = false;  // may continue at its branch target
  // Net change on the branch path, kept apart from delta because a LeaveWith changes the stack
  // only when it falls through.
  int32_t branchDelta = 0;
  // When set, the walk refuses the code before it looks at the other fields, so they need not be
  // meaningful then.
  const char* error = nullptr;
};

// Items a variable reference takes from the stack (index and scope), or -1 for a reference that
// the handlers refuse.
int32_t ReferenceItems(uint32_t word, uint32_t operand, bool hasOperand, int32_t* scope) {
  const VMVarRef ref = hasOperand ? VM_DecodeRef(operand) : VMVarRef{-1, false, true, false, true};
  // With index and scope both on the stack this gives 2. An immediate TARGET_MEMBER scope without
  // an index gives 0 + 0 + 1 = 1, and TARGET_MEMBER_BY_KEY in the same form gives 2.
  int32_t items = (ref.noIndex ? 0 : 1) + (ref.immediateScope ? 0 : 1);
  *scope = ref.immediateScope ? VM_Immediate(word) : 0;
  if (ref.immediateScope && (*scope == TARGET_MEMBER)) items += 1;
  if (ref.immediateScope && (*scope == TARGET_MEMBER_BY_KEY)) items += 2;
  return items;
}

// Judges one instruction from its words alone and knows nothing of the current depth;
// VM_PrepareBuffer compares the result with the depth it has tracked. A new or changed handler
// must keep its case here in step, or the depths of everything after it are wrong.
Effect EffectOf(const VMBuffer* b, int32_t offset, uint32_t w) {
  Effect e;
  const bool hasOperand = (w & 0x40000000u) != 0;
  const uint32_t operand = hasOperand ? OperandAt(b, offset) : 0;
  const uint32_t t1 = VM_Type1(w), t2 = VM_Type2(w);
  // Break words get the number 32 so that they land in the default case instead of being taken for
  // an ordinary opcode.
  const uint32_t op = VM_IsBreak(w) ? 32u : VM_Opcode(w);
  switch (op) {
    case OP_PUSH:
      if (t1 == VT_VARIABLE) {
        int32_t scope = 0;
        const int32_t items = ReferenceItems(w, operand, hasOperand, &scope);
        const VMVarRef ref = VM_DecodeRef(operand);
        if (hasOperand && scope != TARGET_MEMBER && scope != TARGET_MEMBER_BY_KEY && scope != TARGET_CAPTURED &&
            scope != TARGET_UNSET && !UserIdInRange(ref.id, b))
          e.error = "a variable id outside the variable tables";
        // The reference's own items are replaced by the value read: with index and scope on the
        // stack it needs 2 and the net change is -1, with neither it is +1.
        e.needs = items;
        e.delta = 1 - items;
      } else if (t1 == VT_STRING) {
        const char* text = nullptr;
        uint32_t length = 0;
        // The hook must be installed before code is prepared, since a missing hook refuses a text
        // push just as an unknown id does.
        if (!hasOperand || !g_BytecodeHooks.string || !g_BytecodeHooks.string(int32_t(operand), &text, &length))
          e.error = "a text id outside the string table";
        e.delta = 1;
      } else if (t1 <= VT_DEBUGSTRING || t1 == VT_SHORT) {
        if (t1 != VT_SHORT && !hasOperand) e.error = "a constant without its operand";
        e.delta = 1;
      }
      break;
    case OP_PUSH_LOCAL:
    case OP_PUSH_GLOBAL:
    case OP_PUSH_BUILTIN: {
      // The top four bits of the operand are not part of the id. Built-in pushes use the id as it
      // is, while local and global pushes take VARIABLE_USER_BASE off first.
      const int32_t id = int32_t(operand & 0x0FFFFFFF);
      const int32_t slot = id - VARIABLE_USER_BASE;
      if (!hasOperand)
        e.error = "a variable push without its reference";
      else if (op == OP_PUSH_LOCAL && (slot < 0 || slot >= LocalsFor(b)))
        e.error = "a local slot outside the locals";
      else if (op == OP_PUSH_GLOBAL && (slot < 0 || slot >= Variable_GlobalSlotCount()))
        e.error = "a global slot outside the globals";
      else if (op == OP_PUSH_BUILTIN && (id < 0 || id >= Variable_BuiltIn_Count()))
        e.error = "a built-in variable id outside the table";
      e.delta = 1;
      break;
    }
    case OP_PUSH_IMMEDIATE:
      e.delta = 1;
      break;
    case OP_POP:
      if (t1 == VT_SHORT) {
        int32_t n = 0, move = 0;
        if (!VM_ExchangeItems(w, &n, &move)) e.error = "an exchange whose counts are no whole items of its type";
        // Both the exchanged items and the moved ones must be present. With n = 2 and move = 1 it
        // needs max(3, 1) = 3 items and leaves one fewer.
        e.needs = std::max(1 + n, move);
        e.delta = -move;
      } else if ((t1 == VT_INT || t1 == VT_VARIABLE) && hasOperand) {
        int32_t scope = 0;
        const int32_t items = ReferenceItems(w, operand, true, &scope);
        const VMVarRef ref = VM_DecodeRef(operand);
        if (scope != TARGET_MEMBER && scope != TARGET_MEMBER_BY_KEY && scope != TARGET_CAPTURED &&
            !UserIdInRange(ref.id, b))
          e.error = "a variable id outside the variable tables";
        const bool special = t1 == VT_VARIABLE && (t2 == VT_DELETE || t2 == VT_UNDEFINED);
        if (!special && !VM_TypeItems(t2)) e.error = "a store of a type without a value";
        const int32_t value = special ? 0 : 1;
        e.needs = items + value;
        // A delete takes no value but leaves one item. With index and scope on the stack, a plain
        // store needs 3 and changes the depth by -3, a delete needs 2 and changes it by -1.
        e.delta = -(items + value) + (t2 == VT_DELETE && t1 == VT_VARIABLE ? 1 : 0);
      } else {
        e.error = "a malformed store";
      }
      break;
    case OP_DUP: {
      const uint32_t type = (w >> 16) & 0xFF;
      if (((w >> 8) & 0x7F) != 0) {
        // This form only rearranges items: the two four-bit counts must be covered by the stack,
        // and the depth stays the same.
        if (type == VT_VARIABLE) e.needs = int32_t((w >> 4) & 0xF) + int32_t(w & 0xF);
      } else if (type < 7) {
        // The low byte holds a count less one. With this bit set only one item is added however
        // large the count; otherwise the whole run is copied, so a low byte of 1 needs 2 items and
        // adds 2.
        if (w & 0x8000) {
          e.needs = int32_t(w & 0xFF) + 1;
          e.delta = 1;
        } else {
          e.needs = int32_t(w & 0xFF) + 1;
          e.delta = e.needs;
        }
      }
      break;
    }
    case OP_CONV:
    case OP_NEG:
    case OP_NOT:
      e.needs = VM_TypeItems(t1);
      e.delta = 1 - e.needs;
      if (!e.needs) e.error = "an operator without an operand";
      break;
    case OP_MUL:
    case OP_DIV:
    case OP_REM:
    case OP_MOD:
    case OP_ADD:
    case OP_SUB:
    case OP_AND:
    case OP_OR:
    case OP_XOR:
    case OP_SHL:
    case OP_SHR:
    case OP_SET:
      e.needs = VM_TypeItems(t1) + VM_TypeItems(t2);
      e.delta = 1 - e.needs;
      // Both types must stand for one item each, which gives a net change of -1 for two operands
      // and one result.
      if (e.needs != 2) e.error = "an operator without its operands";
      break;
    case OP_BRANCH:
      e.falls = false;
      e.branches = true;
      break;
    case OP_BRANCH_TRUE:
    case OP_BRANCH_FALSE:
      e.needs = 1;
      e.delta = -1;
      e.branches = true;
      // The condition is taken off whichever way the branch goes, so both paths carry the same
      // change.
      e.branchDelta = -1;
      break;
    case OP_CALL: {
      const int32_t n = int32_t(w & 0xFFFF);
      if (t1 == VT_VARIABLE) {
        // Besides the n arguments a call through a variable takes two more items and leaves one
        // result: n = 3 needs 5 and changes the depth by -4. A call by id with n = 3 needs 3 and
        // changes it by -2.
        e.needs = n + 2;
        e.delta = -(n + 1);
      } else if (t1 == VT_INT && hasOperand) {
        const int32_t id = int32_t(operand);
        e.needs = n;
        e.delta = 1 - n;
        // Tested first so that the sign and range tests below never judge this id; it only needs
        // the script among its arguments.
        if (id == CALLABLE_SCRIPT_EXECUTE) {
          if (n < 1) e.error = "script_execute without the script";
        } else if (id < 0) {
          e.error = "a call of an unknown function";
        } else if (id >= CALLABLE_SCRIPT_BASE && id <= CALLABLE_EXTENSION_BASE) {
          if (!Script_Data(id - CALLABLE_SCRIPT_BASE)) e.error = "a call of a script that does not exist";
        } else if (Builtin_ArgCount(id) == -100) {
          e.error = "a call of a function id that names nothing";
        }
      } else {
        e.error = "a malformed call";
      }
      break;
    }
    case OP_ENTER_WITH:
      e.needs = 1;
      e.delta = kWithRecordItems - 1;
      e.branches = true;
      // The record is counted on the branch path as well, so a LeaveWith at the target finds it
      // even when the body is skipped.
      e.branchDelta = kWithRecordItems - 1;
      break;
    case OP_LEAVE_WITH:
      e.needs = kWithRecordItems;
      e.delta = -kWithRecordItems;
      // Branching back keeps the record, so branchDelta stays 0 and the body is entered again at
      // the depth it had the first time. The 0xF0 form only drops the record and goes on.
      if (((w >> 16) & 0xFF) != 0xF0) e.branches = true;
      break;
    case OP_RETURN: {
      const uint32_t type = (w >> 16) & 0xFF;
      e.needs = type <= VT_STRING ? 1 : 0;
      e.falls = false;
      break;
    }
    case OP_EXIT:
      e.falls = false;
      break;
    case OP_POP_NULL:
    case OP_BREAK:
      e.needs = VM_TypeItems(t1);
      e.delta = -e.needs;
      break;
    default:  // a Break word
      e.needs = VM_Immediate(w) == -1 ? 1 : 0;
      break;
  }
  // Only net growth is counted here; what a handler uses for a moment on top of that must fit in
  // kDepthMargin.
  e.peak = std::max(0, e.delta);
  return e;
}

// Marks the buffer for good, so later attempts fail at once, and returns false so that a check can
// refuse in one statement.
bool Refuse(VMBuffer* b, const char** reason, const char* why) {
  b->m_refused = true;
  if (reason) *reason = why;
  return false;
}

}  // namespace

// Picks a narrower handler for a few exact word patterns and otherwise the table entry for the
// opcode. The operand pointer is read only when the word's operand flag is set, so it may point
// past the end for a final one-word instruction.
VMHandler VM_PreparedHandler(uint32_t w, const uint8_t* operand) {
  const uint32_t op = VM_Opcode(w);
  if (op == OP_POP && (w & 0x40000000u) && (w & 0x00FFFFFF) == 0x55FFF9) return VM_DoPopLocalFast;
  if (op == OP_CONV && (w & 0x00FF0F00) == 0x00520000) return VM_DoConvIntFast;
  if (op == OP_CALL && (w & 0x000F0000) == 0x00020000 && (w & 0x40000000u)) {
    int32_t id;
    std::memcpy(&id, operand, 4);
    if (id < CALLABLE_SCRIPT_BASE) return VM_DoCallBuiltinFast;
    if (id <= CALLABLE_EXTENSION_BASE && id != CALLABLE_SCRIPT_EXECUTE) return VM_DoCallScriptFast;
  }
  return g_VMHandlers[op];
}

// Works in three passes: find the instruction starts, walk the flow with stack depths, then
// allocate and fill the tables. Nothing is allocated until all checks have passed, so a refused
// buffer has no tables to release. A second call on a prepared buffer returns at once.
bool VM_PrepareBuffer(VMBuffer* b, const char** reason) {
  if (b->m_refused) {
    if (reason) *reason = "the code was refused before";
    return false;
  }
  if (b->m_handlers) return true;
  // Lives until the function returns, so it covers both the reading of the words and the choice of
  // handlers.
  const VMBreakpointsWithdrawn withdrawn;
  if (b->m_size < 0 || (b->m_size & 3) || (b->m_size > 0 && !b->m_buffer))
    return Refuse(b, reason, "the code's size is not a whole number of words");
  const int32_t words = b->m_size / 4;
  // The instruction starts.
  std::vector<int32_t> starts;
  // Words that stay at -1 are operands, which is how a branch into the middle of an instruction is
  // caught. The extra entry stands for the end of the code.
  std::vector<int32_t> indexOf(size_t(words) + 1, -1);
  for (int32_t pc = 0; pc < b->m_size;) {
    const uint32_t w = WordAt(b, pc);
    const int32_t length = int32_t(VM_InstructionLength(w));
    // Comparing with the bytes left avoids adding to pc first, and it guarantees that the later
    // passes can read each instruction whole.
    if (length > b->m_size - pc) return Refuse(b, reason, "an instruction runs past the end of the code");
    indexOf[size_t(pc / 4)] = int32_t(starts.size());
    starts.push_back(pc);
    pc += length;
  }
  const int32_t n = int32_t(starts.size());
  // Depths in items at each instruction, by flow from every entry.
  std::vector<int32_t> depth(size_t(n), -1);
  std::vector<int32_t> work;
  int32_t deepest = 0;
  // Records an arrival at offset with depth d. The first arrival sets the depth and queues the
  // instruction; later ones must agree, so each instruction is walked once and loops end. The end
  // of the code is accepted at whatever depth.
  auto reach = [&](int32_t offset, int32_t d, const char** why) {
    if (offset == b->m_size) return true;
    if (offset < 0 || offset > b->m_size || indexOf[size_t(offset / 4)] < 0) {
      *why = "a branch to a place that is no instruction";
      return false;
    }
    const int32_t i = indexOf[size_t(offset / 4)];
    if (depth[size_t(i)] < 0) {
      depth[size_t(i)] = d;
      work.push_back(i);
      return true;
    }
    if (depth[size_t(i)] != d) {
      *why = "paths meet with different stack depths";
      return false;
    }
    return true;
  };
  // The code is entered empty at its start (and at offset 0); an instruction no path reaches can
  // only be a try handler's catch or finally block, entered with the thrown value on the stack.
  std::vector<int32_t> seeds;
  if (b->m_startOffset > 0 && b->m_startOffset < b->m_size && indexOf[size_t(b->m_startOffset / 4)] >= 0)
    seeds.push_back(indexOf[size_t(b->m_startOffset / 4)]);
  for (int32_t i = 0; i < n; ++i) seeds.push_back(i);
  for (int32_t seed : seeds) {
    // Each seed is walked until no work is left before the next is tried, so a depth still
    // negative here means that no earlier entry leads to this instruction.
    if (depth[size_t(seed)] >= 0) continue;
    const bool entry = seed == 0 || starts[size_t(seed)] == b->m_startOffset;
    depth[size_t(seed)] = entry ? 0 : 1;
    work.push_back(seed);
    while (!work.empty()) {
      const int32_t i = work.back();
      work.pop_back();
      const int32_t pc = starts[size_t(i)];
      const uint32_t w = WordAt(b, pc);
      const Effect e = EffectOf(b, pc, w);
      if (e.error) return Refuse(b, reason, e.error);
      const int32_t d = depth[size_t(i)];
      if (d < e.needs) return Refuse(b, reason, "an instruction takes more values than the stack holds");
      // At depth 3, a Dup that adds 2 items raises this to 5, and the margin then makes the
      // reserved depth 9.
      deepest = std::max(deepest, d + e.peak);
      if (deepest > kVMMaxStackItems / 4) return Refuse(b, reason, "the code needs too deep a stack");
      const char* why = nullptr;
      if (e.falls && !reach(pc + int32_t(VM_InstructionLength(w)), d + e.delta, &why)) return Refuse(b, reason, why);
      // Branch distances count words from the branch instruction itself: -2 at offset 20 leads to
      // offset 12.
      if (e.branches && !reach(pc + VM_BranchWords(w) * 4, d + e.branchDelta, &why)) return Refuse(b, reason, why);
    }
  }
  b->m_maxStackDepth = deepest + kDepthMargin;
  b->m_instructionCount = n;
  // The extra slot keeps the allocation non-empty for empty code, so a non-null m_handlers can
  // serve as the sign that preparation is done.
  b->m_handlers = static_cast<VMHandler*>(MEM_ALLOC(uint32_t(n + 1) * uint32_t(sizeof(VMHandler)), true));
  b->m_indexMap = static_cast<int32_t*>(MEM_ALLOC(uint32_t(words + 1) * 4u, true));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t pc = starts[size_t(i)];
    b->m_indexMap[pc / 4] = i;
    b->m_handlers[i] = VM_PreparedHandler(WordAt(b, pc), b->m_buffer + pc + 4);
  }
  b->m_verified = true;
  return true;
}

// Turns a refusal into an error message that names the code. A long name is cut to fit the buffer,
// and the caller still gets false and must not run the code.
bool VM_PrepareLoadedBuffer(VMBuffer* buffer, const char* name) {
  const char* reason = nullptr;
  if (VM_PrepareBuffer(buffer, &reason)) return true;
  char message[1024];
  std::snprintf(message, sizeof message, "Error on load\nThe code of %s is damaged: %s\n", name ? name : "",
                reason ? reason : "");
  Error_Show(message, true);
  return false;
}
