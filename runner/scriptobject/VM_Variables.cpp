// Variable access, duplication and comparison: Push, PushLocal, PushGlobal, PushBuiltin,
// PushImmediate, Pop (stores, deletes, the exchange form and the fast local store), Dup and Set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "code/Code_Error.h"
#include "object/Object_Base.h"
#include "object/Object_BuiltInVariables.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"
#include "variable/Variable_Main.h"

// Moves values between the variable scopes and a downward-growing stack, and copies, reorders and
// compares stack items. Push and Pop decode their target with TakeReference, then ReadScoped,
// StoreScoped or DeleteScoped picks the storage by scope; object members go through the two hooks
// declared here. Pushing is --sp and popping is sp++, and the returned pointer is the new top.
// Failures of an access are described by the shared g_ArrayBoundsError and Variable_NotFound, so
// flags are cleared before an access and read right after it. Comparisons classify both items,
// order them and push an Int of 0 or 1.
VMMemberLoadFn g_VMMemberLoad = nullptr;
// Called for member stores and deletes. VM_DoPop passes a null value to ask for a delete and a
// null key when the member is named by id; the returned bool becomes the result of a delete.
VMMemberStoreFn g_VMMemberStore = nullptr;

namespace {

// Serves the error messages; the fallback text means that the result can go straight to a %s.
const char* NameOf(VMFrame* f, int32_t scope, int32_t id) {
  const char* name = Variable_NameOfId(f->codeName, scope, id);
  return name ? name : "<unknown variable>";
}

// The slot of an object (a locals object, the global object) for a user id, or null outside its slots.
RValue* LocalSlot(KxObjectBase* locals, int32_t id) {
  // With the base of 100000, id 100003 is slot 3 and needs an object with at least 4 slots. Ids
  // below the base give a negative slot and null.
  const int32_t slot = id - VARIABLE_USER_BASE;
  if (!locals || slot < 0 || slot >= locals->m_slotCount) return nullptr;
  return locals->GetSlot(slot);
}

// The enclosing scope of a locals object (kept in its scope link).
KxObjectBase* Enclosing(KxObjectBase* o) { return o ? o->m_scopeNext : nullptr; }

// The captured-variable cell of TARGET_CAPTURED, or null (with the level count walked) when the walk
// or a slot is missing.
RValue* CapturedCell(VMFrame* f, int32_t id) {
  KxObjectBase* o = f->locals;
  // The id packs two numbers: bits 8 to 15 are the levels to walk outwards and bits 0 to 7 the
  // slot. Id 0x0203 walks 2 levels and reads slot 3.
  const int32_t levels = (id >> 8) & 0xFF;
  for (int32_t i = 0; i < levels && o; ++i) o = Enclosing(o);
  if (!o || o->m_slotCount < 1) return nullptr;
  // Two steps lead to the cells: slot 0 of the locals object reached holds an object, and slot 1
  // of that one holds the object with the captured variables. Each step checks kind, pointer and
  // slot count before following.
  RValue* holder = o->GetSlot(0);
  if (holder->Kind() != KIND_OBJECT || !holder->obj || holder->obj->m_slotCount < 2) return nullptr;
  RValue* captured = holder->obj->GetSlot(1);
  if (captured->Kind() != KIND_OBJECT || !captured->obj) return nullptr;
  const int32_t slot = id & 0xFF;
  if (slot >= captured->obj->m_slotCount) return nullptr;
  return captured->obj->GetSlot(slot);
}

// The first locals object of the chain that has the variable (a set slot or a list entry).
KxObjectBase* ChainHolder(VMFrame* f, int32_t id, RValue** cell) {
  for (KxObjectBase* o = f->locals; o; o = Enclosing(o)) {
    RValue* slot = LocalSlot(o, id);
    // An unset slot does not end the search, so an outer scope can still supply the variable. An
    // entry in the variable list counts whatever its value is.
    if (slot && slot->Kind() != KIND_UNSET) {
      *cell = slot;
      return o;
    }
    if (o->m_varList) {
      if (VariableNode* node = o->m_varList->FindById(id)) {
        *cell = &node->value;
        return o;
      }
    }
  }
  *cell = nullptr;
  // The cell is nulled together with the null holder, so a caller may test either one.
  return nullptr;
}

// A decoded target, with index and scope already taken off the stack. The index is
// ARRAY_INDEX_NONE when the instruction gives none.
struct Reference {
  VMVarRef ref;
  int32_t scope;
  int32_t index;
};

// Decodes the reference of a Push or Pop and takes its index and scope from the stack.
RValue* TakeReference(uint32_t word, RValue* sp, const uint8_t* operand, Reference* r) {
  // Bit 30 of the instruction says that a 4-byte reference follows it. The reference is copied
  // with memcpy, which makes no demand on the alignment of the operand.
  if (word & 0x40000000u) {
    uint32_t raw;
    std::memcpy(&raw, operand, 4);
    r->ref = VM_DecodeRef(raw);
  } else {
    r->ref = VMVarRef{-1, false, true, false, true};
  }
  r->index = ARRAY_INDEX_NONE;
  // The index lies above the scope, so it has to be popped first. Each is on the stack only when
  // the reference says so, and swapping these steps would mix the two up.
  if (!r->ref.noIndex) r->index = VM_PopInt(sp++);
  r->scope = r->ref.immediateScope ? VM_Immediate(word) : VM_PopInt(sp++);
  // Instance references are shifted by the first instance id, so that ReadScoped and StoreScoped
  // see them as ordinary target numbers.
  if (r->ref.instanceScope) r->scope += TARGET_FIRST_INSTANCE_ID;
  return sp;
}

// Names self for the "not set" message; the tag is checked first because i_objindex is read from
// instances alone.
const char* SelfObjectName(VMFrame* f) {
  if (!f->self || f->self->m_objectTag != OBJECT_TAG_INSTANCE) return "<unknown_object>";
  return Object_GetName(f->self->i_objindex);
}

bool ReadLocal(KxObjectBase* locals, int32_t id, int32_t index, RValue* out) {
  if (!locals) return false;
  // A locals object without slots keeps its variables in the list; one with slots is read by slot
  // number. StoreLocal makes the same choice, and the two must agree.
  if (locals->m_slotCount == 0 && locals->m_varList) return locals->m_varList->GetById(id, index, out);
  RValue* slot = LocalSlot(locals, id);
  // A missing slot is a failed read, which lets TARGET_LOCAL_OR_SELF go on to self.
  if (!slot) return false;
  return RValue_GetArrayElement(out, slot, index);
}

// Reads a variable of a scope into out (which starts unset); false when the read failed.
bool ReadScoped(VMFrame* f, int32_t scope, int32_t id, int32_t index, RValue* out) {
  switch (scope) {
    case TARGET_UNSET:
      // True with out still unset means that nothing was found but the access itself did not fail.
      // VM_DoPush decides from the scope and the mode whether that is an error.
      return true;
    case TARGET_CAPTURED: {
      RValue* cell = CapturedCell(f, id);
      if (!cell) return false;
      // A captured cell is copied whole; the index plays no part in this scope.
      RValue_Copy(out, cell);
      return true;
    }
    case TARGET_ENCLOSING_LOCALS: {
      RValue* cell = nullptr;
      if (!ChainHolder(f, id, &cell)) return true;
      return RValue_GetArrayElement(out, cell, index);
    }
    case TARGET_SCOPE_CHAIN:
      return Variable_GetOnScopeChain(id, index, out);
    case TARGET_LOCAL_OR_SELF:
      // Locals are tried first, and for user ids alone, since lower ids have no slot. When the
      // read of the locals fails, self is asked.
      if (f->locals && id >= VARIABLE_USER_BASE && ReadLocal(f->locals, id, index, out)) return true;
      return Variable_GetValue(f->self, id, index, out);
    case TARGET_LOCAL:
      return ReadLocal(f->locals, id, index, out);
    case TARGET_BUILTIN:
      // An id declared as a global wins over a variable of self.
      if (Variable_IsDeclaredGlobal(id)) return Variable_GetGlobal(id, index, out);
      return Variable_GetValue(f->self, id, index, out);
    case TARGET_GLOBAL:
      return Variable_GetGlobal(id, index, out);
    case TARGET_SELF:
      return Variable_GetValue(f->self, id, index, out);
    case TARGET_OTHER:
      return Variable_GetValue(f->other, id, index, out);
    case TARGET_NOONE:
      // Setting the flag makes VM_DoPush choose its message about a missing instance over the
      // general one.
      Variable_SetNotFound(true);
      return false;
    default:
      // Non-negative scopes and TARGET_ALL are resolved as targets; a negative scope not handled
      // above fails.
      if (scope >= 0 || scope == TARGET_ALL) return Variable_GetValueOnTarget(scope, id, index, out);
      return false;
  }
}

}  // namespace

// ---- Push ----

RValue* VM_DoPushImmediate(uint32_t word, RValue* sp, const uint8_t*, VMFrame*) {
  --sp;
  VM_PutInt(sp, VM_Immediate(word));
  return sp;
}

RValue* VM_DoPush(uint32_t word, RValue* sp, const uint8_t* operand, VMFrame* f) {
  // Constants come from the operand bytes or the instruction word and return at once. A variable
  // leaves the switch and is handled below.
  switch (VM_Type1(word)) {
    case VT_DOUBLE: {
      double d;
      std::memcpy(&d, operand, 8);
      VM_PutReal(--sp, d);
      return sp;
    }
    case VT_FLOAT: {
      float x;
      std::memcpy(&x, operand, 4);
      // Floats are widened, so the stack holds reals in one format.
      VM_PutReal(--sp, double(x));
      return sp;
    }
    case VT_INT:
    case VT_BOOL: {
      int32_t i;
      std::memcpy(&i, operand, 4);
      // A bool constant goes on the stack as an Int, the same form in which comparisons leave
      // their result.
      VM_PutInt(--sp, i);
      return sp;
    }
    case VT_LONG: {
      int64_t l;
      std::memcpy(&l, operand, 8);
      VM_PutLong(--sp, l);
      return sp;
    }
    case VT_SHORT:
      VM_PutInt(--sp, VM_Immediate(word));
      return sp;
    case VT_STRING: {
      int32_t index;
      std::memcpy(&index, operand, 4);
      const char* text = nullptr;
      uint32_t length = 0;
      // The string hook may be absent or refuse the index; both are reported and nothing is
      // pushed.
      if (!g_BytecodeHooks.string || !g_BytecodeHooks.string(index, &text, &length)) {
        VM_Error(f, "Push :: Execution Error - string %d is outside the string table", index);
        return sp;
      }
      VM_PutString(--sp, VM_NewString(text, length));
      return sp;
    }
    case VT_DEBUGSTRING:
      VM_PutString(--sp, nullptr);
      return sp;
    case VT_VARIABLE:
      break;
    default:
      return sp;
  }
  Reference r;
  sp = TakeReference(word, sp, operand, &r);
  if ((r.scope == TARGET_MEMBER || r.scope == TARGET_MEMBER_BY_KEY) && !r.ref.immediateScope) {
    VM_Error(f, "Push :: Execution Error - an object member whose scope is not in the instruction");
    return sp;
  }
  if (r.scope == TARGET_MEMBER || r.scope == TARGET_MEMBER_BY_KEY) {
    // The object on top, and for TARGET_MEMBER_BY_KEY the key below it; the member replaces them.
    RValue* key = r.scope == TARGET_MEMBER_BY_KEY ? sp + 1 : nullptr;
    // The result is kept apart because the hook still reads the object and key from the stack,
    // where the result will end up.
    RValue out;
    VM_PutUndefined(&out);
    if (g_VMMemberLoad)
      g_VMMemberLoad(f, r.ref.id, sp, key, &out);
    else
      VM_Error(f, "Push :: Execution Error - object members need the script object model");
    RValue_Free(sp);
    if (key) RValue_Free(key);
    // The result replaces the deepest item used: one item becomes one for TARGET_MEMBER, and two
    // become one for TARGET_MEMBER_BY_KEY.
    sp += key ? 1 : 0;
    // A member that was not found reads as undefined, so no unset item is left on the stack.
    if (out.Kind() == KIND_UNSET) VM_PutUndefined(&out);
    *sp = out;
    return sp;
  }
  RValue* out = --sp;
  VM_PutUnset(out);
  // Both flags are cleared first because the failure branch below reads them, and a leftover from
  // an earlier access would select the wrong message.
  Variable_SetNotFound(false);
  g_ArrayBoundsError.flag = false;
  const bool ok = ReadScoped(f, r.scope, r.ref.id, r.index, out);
  // An unset result is an error unless the scope is TARGET_UNSET, which asks for one, or script
  // object mode is on, where it stays on the stack.
  if (ok && out->Kind() == KIND_UNSET && r.scope != TARGET_UNSET && !Variable_ScriptObjectMode()) {
    const char* target = r.scope == TARGET_SELF ? SelfObjectName(f) : Variable_TargetName(r.scope);
    VM_Error(f, "Variable %s.%s(%d, %d) not set before reading it.", target, NameOf(f, r.scope, r.ref.id), r.ref.id,
             r.index);
    return sp + 1;
  }
  if (!ok) {
    // The most specific cause is reported first: an index outside the array, then a missing
    // instance, then a general failed read.
    const ArrayBoundsError& e = g_ArrayBoundsError;
    if (e.flag)
      VM_Error(f, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)", e.row,
               e.column, e.rowCount, e.rowLength, r.scope, NameOf(f, r.scope, r.ref.id), r.ref.id, r.index);
    else if (Variable_NotFound)
      VM_Error(f, "Unable to find any instance for object index '%d' name '%s'", r.scope, Object_GetName(r.scope));
    else
      VM_Error(f, "Push :: Execution Error - Variable Get %d.%s(%d, %d)",
               r.scope == TARGET_SELF && f->self && f->self->m_objectTag == OBJECT_TAG_INSTANCE ? f->self->i_objindex
                                                                                                : r.scope,
               NameOf(f, r.scope, r.ref.id), r.ref.id, r.index);
    // A failed read may have left something in the reserved item, so it is released before the
    // stack goes back to its earlier position.
    RValue_Free(out);
    return sp + 1;
  }
  return sp;
}

namespace {
// PushLocal and PushGlobal: a copy of slot id - 100000 of the object; an unset or missing slot is
// an error naming the kind of variable.
RValue* PushSlot(RValue* sp, const uint8_t* operand, VMFrame* f, KxObjectBase* object, int32_t scope) {
  uint32_t raw;
  std::memcpy(&raw, operand, 4);
  // The low 28 bits are the id; the upper four are masked off and not used here.
  const int32_t id = int32_t(raw & 0x0FFFFFFF);
  RValue* cell = LocalSlot(object, id);
  if (!cell || cell->Kind() == KIND_UNSET) {
    VM_Error(f, "%s variable %s(%d, %d) not set before reading it.", scope == TARGET_LOCAL ? "local" : "global",
             NameOf(f, scope, id), id, INT32_MIN);
    return sp;
  }
  // sp moves down only after the checks, so a failed push leaves the stack as it was. The slot
  // keeps its value and the stack receives a copy.
  RValue_Copy(--sp, cell);
  return sp;
}
}  // namespace

RValue* VM_DoPushLocal(uint32_t, RValue* sp, const uint8_t* operand, VMFrame* f) {
  return PushSlot(sp, operand, f, f->locals, TARGET_LOCAL);
}

RValue* VM_DoPushGlobal(uint32_t, RValue* sp, const uint8_t* operand, VMFrame* f) {
  return PushSlot(sp, operand, f, Run_GlobalObject, TARGET_GLOBAL);
}

RValue* VM_DoPushBuiltin(uint32_t, RValue* sp, const uint8_t* operand, VMFrame* f) {
  uint32_t raw;
  std::memcpy(&raw, operand, 4);
  // Masking to 28 bits also rules out a negative id, so a check against the upper bound is enough.
  const int32_t id = int32_t(raw & 0x0FFFFFFF);
  if (id >= Variable_BuiltIn_Count()) {
    VM_Error(f, "DoPushBuiltin :: variable index is out of range %d max is %d", id, Variable_BuiltIn_Count());
    return sp;
  }
  RValue* out = --sp;
  // The item holds a valid undefined value before the getter runs. The getter is called without an
  // instance and without an array index.
  VM_PutUndefined(out);
  Variable_BuiltIn_Get(nullptr, id, ARRAY_INDEX_NONE, out);
  return sp;
}

// ---- Pop ----

namespace {

// The value a Pop stores, made from the item by the second type (the item is consumed).
bool TakeValue(uint32_t type, bool intForm, RValue* item, RValue* value) {
  // A shallow copy for reading the payload; the item keeps ownership until it is released or moved
  // below.
  const RValue plain = *item;
  switch (type) {
    case VT_DOUBLE:
    case VT_FLOAT:
      VM_PutReal(value, plain.val);
      break;
    case VT_INT:
      // Integers are stored as reals, so a variable set from an Int reads back as a double.
      VM_PutReal(value, double(plain.v32));
      break;
    case VT_LONG:
      // A Long keeps its 64-bit kind when the value lies below the reference, and becomes a real
      // in the VT_INT form of Pop.
      if (intForm)
        VM_PutReal(value, double(plain.v64));
      else
        VM_PutLong(value, plain.v64);
      break;
    case VT_BOOL:
      VM_PutReal(value, plain.v32 != 0 ? 1.0 : 0.0);
      value->kind = KIND_BOOL;
      break;
    case VT_VARIABLE:
    case VT_STRING:
      *value = *item;
      // Variables and strings are moved whole, reference included, so this path skips the release
      // below; doing both would give up the same reference twice.
      return true;
    default:
      // The item is left untouched for a type that cannot be stored.
      return false;
  }
  RValue_Free(item);
  return true;
}

bool StoreLocal(KxObjectBase* locals, int32_t id, int32_t index, const RValue* value) {
  if (!locals) return true;  // nothing is stored
  if (locals->m_slotCount == 0 && locals->m_varList) {
    locals->m_varList->SetById(id, index, value);
    return true;
  }
  RValue* slot = LocalSlot(locals, id);
  if (!slot) return false;
  // RValue_SetIndexed reports through the shared flag, so it is cleared just before the call and
  // read just after.
  g_ArrayBoundsError.flag = false;
  RValue_SetIndexed(slot, value, index);
  return !g_ArrayBoundsError.flag;
}

// Stores into a scope; false when the store failed.
bool StoreScoped(VMFrame* f, int32_t scope, int32_t id, int32_t index, const RValue* value) {
  switch (scope) {
    case TARGET_CAPTURED: {
      RValue* cell = CapturedCell(f, id);
      if (!cell) {
        VM_Error(f, "Unable to find any instance for argument scope '%d / %d'", id & 0xFF, (id >> 8) & 0xFF);
        // The error has been reported, and returning true keeps the caller from adding its own
        // message. The default case does the same.
        return true;
      }
      RValue_Assign(cell, value);
      return true;
    }
    case TARGET_ENCLOSING_LOCALS: {
      RValue* cell = nullptr;
      // A variable found nowhere in the chain is not created; the store fails.
      if (!ChainHolder(f, id, &cell)) return false;
      RValue_SetIndexed(cell, value, index);
      return true;
    }
    case TARGET_SCOPE_CHAIN:
      return Variable_SetOnScopeChain(id, index, value);
    case TARGET_LOCAL_OR_SELF:
    case TARGET_BUILTIN:
      // A declared global takes the store before self does.
      if (Variable_IsDeclaredGlobal(id)) return Variable_SetGlobal(id, index, value);
      return Variable_SetValue(f->self, id, index, value);
    case TARGET_LOCAL:
      return StoreLocal(f->locals, id, index, value);
    case TARGET_GLOBAL:
      return Variable_SetGlobal(id, index, value);
    case TARGET_SELF:
      return Variable_SetValue(f->self, id, index, value);
    case TARGET_OTHER:
      return Variable_SetValue(f->other, id, index, value);
    default:
      if (scope >= 0) return Variable_SetValueOnTarget(scope, id, index, value);
      VM_Error(f, "Pop :: Execution Error - Variable references invalid object (%d).%s", scope, NameOf(f, scope, id));
      return true;
  }
}

// The bool a delete pushes.
bool DeleteScoped(VMFrame* f, int32_t scope, int32_t id, int32_t index) {
  switch (scope) {
    case TARGET_ENCLOSING_LOCALS: {
      RValue* cell = nullptr;
      KxObjectBase* holder = ChainHolder(f, id, &cell);
      if (!holder) return false;
      RValue* slot = LocalSlot(holder, id);
      // Tells whether ChainHolder found the variable in a slot or in the list. A slot is deletable
      // when flag bit 2 is set, the bit that VM_DoPopLocalFast clears for a reference with
      // clearAttribute.
      if (slot == cell) {
        if (!(slot->flags & 2)) return false;
        RValue_Free(slot);
        return true;
      }
      // A list entry is not removed here; the answer is true when it already holds undefined.
      return cell->Kind() == KIND_UNDEFINED;
    }
    case TARGET_SCOPE_CHAIN:
      return Variable_DeleteOnScopeChain(id, index);
    case TARGET_LOCAL: {
      RValue* slot = LocalSlot(f->locals, id);
      // Nothing is deleted from the locals; the result says whether the slot already reads as
      // undefined.
      return slot && slot->Kind() == KIND_UNDEFINED;
    }
    default:
      return false;
  }
}

// A store of an unset value while script objects keep their variables by name: a ReferenceError.
void InvalidValue(const char* name) {
  char message[320];
  // snprintf cuts the message to the buffer, so a very long variable name is shortened.
  std::snprintf(message, sizeof message, "Attempting to set variable %s to an invalid value", name);
  JS_ThrowReferenceError(message);
}

void StoreFailed(VMFrame* f, int32_t scope, int32_t id, int32_t index) {
  // Reads the bounds record of the store that has just failed, so no other variable access may
  // come between the two.
  const ArrayBoundsError& e = g_ArrayBoundsError;
  if (e.flag)
    VM_Error(f, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)", e.row, e.column,
             e.rowCount, e.rowLength, scope, NameOf(f, scope, id), id, index);
  else
    VM_Error(f, "Pop :: Execution Error - Variable set failed %s - read only variable?", NameOf(f, scope, id));
}

RValue* Exchange(uint32_t word, RValue* sp, VMFrame* f) {
  // The top item and the items below it change places, then the position moves.
  int32_t n = 0, move = 0;
  if (!VM_ExchangeItems(word, &n, &move)) {
    VM_Error(f, "Pop :: Execution Error - Instruction malformed");
    return sp;
  }
  // A left rotation by one puts the top item below the next n: with n = 2 the order A, B, C from
  // the top becomes B, C, A.
  if (n > 0) std::rotate(sp, sp + 1, sp + 1 + n);
  // A positive move drops items and releases them. A negative one opens new items, which are set
  // to undefined so that the stack holds no leftover contents: -1 fills sp[-1] and returns sp - 1.
  for (int32_t i = 0; i < move; ++i) RValue_Free(&sp[i]);
  for (int32_t i = move; i < 0; ++i) VM_PutUndefined(&sp[i]);
  return sp + move;
}

}  // namespace

RValue* VM_DoPop(uint32_t word, RValue* sp, const uint8_t* operand, VMFrame* f) {
  const uint32_t form = VM_Type1(word);
  const uint32_t type = VM_Type2(word);
  if (form == VT_SHORT) return Exchange(word, sp, f);
  if ((form != VT_INT && form != VT_VARIABLE) || !(word & 0x40000000u)) {
    VM_Error(f, "Pop :: Execution Error - Instruction malformed");
    return sp;
  }
  RValue value;
  VM_PutUnset(&value);
  bool remove = false;
  // The first type gives the stack order. With VT_INT the value is on top and the reference parts
  // lie below it; with VT_VARIABLE the reference parts come first and the value is last.
  const bool intForm = form == VT_INT;
  if (intForm) {
    if (!TakeValue(type, true, sp, &value)) {
      VM_Error(f, "Pop :: Execution Engine");
      return sp;
    }
    // TakeValue has already released or moved the item, so the position simply moves on.
    ++sp;
  }
  Reference r;
  sp = TakeReference(word, sp, operand, &r);
  if ((r.scope == TARGET_MEMBER || r.scope == TARGET_MEMBER_BY_KEY) && !r.ref.immediateScope) {
    // In the VT_INT form the value has already left the stack, so this exit has to release it.
    RValue_Free(&value);
    VM_Error(f, "Pop :: Execution Error - an object member whose scope is not in the instruction");
    return sp;
  }
  if (r.scope == TARGET_MEMBER || r.scope == TARGET_MEMBER_BY_KEY) {
    // The object on top, the key below it (TARGET_MEMBER_BY_KEY), then the value (unless it came first).
    RValue object = *sp++;
    RValue key;
    VM_PutUndefined(&key);
    if (r.scope == TARGET_MEMBER_BY_KEY) key = *sp++;
    const bool remove = !intForm && type == VT_DELETE;
    if (!intForm && !remove) {
      // VT_UNDEFINED and VT_DELETE have no value on the stack, so nothing is taken from it for
      // them.
      if (type == VT_UNDEFINED) {
        VM_PutUnset(&value);
      } else if (!TakeValue(type, false, sp, &value)) {
        VM_Error(f, "Pop :: Execution Engine");
      } else {
        ++sp;
      }
    }
    bool removed = false;
    // A value type that could not be taken may have stopped the frame; the store is then skipped
    // while the releases below still run.
    if (!f->stopped) {
      if (g_VMMemberStore)
        removed = g_VMMemberStore(f, r.ref.id, &object, r.scope == TARGET_MEMBER_BY_KEY ? &key : nullptr,
                                  remove ? nullptr : &value);
      else
        VM_Error(f, "Pop :: Execution Error - object members need the script object model");
    }
    RValue_Free(&object);
    RValue_Free(&key);
    RValue_Free(&value);
    // A delete is an expression with a result, so 0 or 1 is pushed; a plain store leaves nothing.
    if (remove && !f->stopped) VM_PutInt(--sp, removed ? 1 : 0);
    return sp;
  }
  if (!intForm) {
    if (type == VT_DELETE) {
      remove = true;
    } else if (type == VT_UNDEFINED) {
      VM_PutUnset(&value);
    } else if (TakeValue(type, false, sp, &value)) {
      ++sp;
    } else {
      VM_Error(f, "Pop :: Execution Engine");
      return sp;
    }
  }
  if (remove) {
    const bool removed = DeleteScoped(f, r.scope, r.ref.id, r.index);
    VM_PutInt(--sp, removed ? 1 : 0);
    return sp;
  }
  if (type == VT_UNDEFINED && !intForm && r.scope == TARGET_ENCLOSING_LOCALS) {
    RValue* slot = LocalSlot(f->locals, r.ref.id);
    // This form releases the slot in the frame's own locals without searching the chain. Slot 0 is
    // left alone; it is where CapturedCell looks for the object that leads to the captured
    // variables.
    if (slot && r.ref.id != VARIABLE_USER_BASE) RValue_Free(slot);
    return sp;
  }
  // In script object mode an unset value may not be stored. It owns nothing, so leaving without a
  // release is fine.
  if (Variable_ScriptObjectMode() && value.Kind() == KIND_UNSET) {
    InvalidValue(NameOf(f, r.scope, r.ref.id));
    return sp;
  }
  if (r.ref.clearAttribute) value.flags &= ~2u;
  g_ArrayBoundsError.flag = false;
  // Some failures are reported inside StoreScoped; the test of f->stopped avoids a second message.
  // The store gets a const pointer, so the value is still owned here and released afterwards.
  if (!StoreScoped(f, r.scope, r.ref.id, r.index, &value) && !f->stopped) StoreFailed(f, r.scope, r.ref.id, r.index);
  RValue_Free(&value);
  return sp;
}

// The prepared local store (scope -7, a variable below the reference): the value goes into the
// locals object's slot; without bit 29 a 4-byte word between the index and the value goes too.
RValue* VM_DoPopLocalFast(uint32_t word, RValue* sp, const uint8_t* operand, VMFrame* f) {
  uint32_t raw;
  std::memcpy(&raw, operand, 4);
  const VMVarRef ref = VM_DecodeRef(raw);
  int32_t index = ARRAY_INDEX_NONE;
  if (!ref.noIndex) index = VM_PopInt(sp++);
  // The scope is taken off the stack to reach the value and then ignored, because this instruction
  // always addresses the locals.
  if (!ref.immediateScope) VM_PopInt(sp++);
  RValue* slot = LocalSlot(f->locals, ref.id);
  // The direct move overwrites the slot without a release, so the old content must own nothing. An
  // index, a missing slot or script object mode takes the general path below.
  if (slot && index == ARRAY_INDEX_NONE && !RValue_NeedsRelease(slot) && !Variable_ScriptObjectMode()) {
    *slot = *sp;  // the value moves into the slot
    if (ref.clearAttribute) slot->flags &= ~2u;
    return sp + 1;
  }
  (void)word;
  RValue value = *sp;
  ++sp;
  if (Variable_ScriptObjectMode() && value.Kind() == KIND_UNSET) {
    InvalidValue(NameOf(f, TARGET_LOCAL, ref.id));
    return sp;
  }
  if (ref.clearAttribute) value.flags &= ~2u;
  if (!StoreLocal(f->locals, ref.id, index, &value)) StoreFailed(f, TARGET_LOCAL, ref.id, index);
  RValue_Free(&value);
  return sp;
}

// ---- Dup ----

RValue* VM_DoDup(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  // Bits 16 to 23 hold the type and bits 8 to 14 the mode; bit 15 selects a copy from a given
  // depth.
  const uint32_t type = (word >> 16) & 0xFF;
  const uint32_t mode = (word >> 8) & 0x7F;
  if (mode != 0) {
    if (type != VT_VARIABLE) {
      if (type < 5 || type == 6) VM_RuntimeError("Argument type %d currently unhandled by DoDup swap mode", int(type));
      // VM_RuntimeError is not given the frame, so the frame is stopped by hand.
      if (type < 5 || type == 6) f->stopped = true;
      return sp;
    }
    // Two group sizes of 0 to 15 items each. With a low byte of 0x12, the top item goes below the
    // next two: A, B, C from the top becomes B, C, A.
    const int32_t top = int32_t((word >> 4) & 0xF), below = int32_t(word & 0xF);
    // Both groups must lie inside the stack, since the rotation touches all of their items.
    if (sp + top + below > f->bottom) {
      VM_Error(f, "DoDup :: Execution Error - the stack holds fewer values than the exchange needs");
      return sp;
    }
    std::rotate(sp, sp + top, sp + top + below);
    return sp;
  }
  if (type >= 7) return sp;
  if (word & 0x8000) {
    const int32_t depth = int32_t(word & 0xFF);
    // Depth 0 is the top item. The comparison is >= because the item at that depth must itself
    // exist, while the count check further down may reach the bottom exactly.
    if (sp + depth >= f->bottom) {
      VM_Error(f, "DoDup :: Execution Error - no value at depth %d", depth);
      return sp;
    }
    RValue_Copy(sp - 1, sp + depth);
    return sp - 1;
  }
  // The low byte holds the count minus one, so 0 copies one item and 1 copies two.
  const int32_t count = int32_t(word & 0xFF) + 1;
  if (sp + count > f->bottom) {
    VM_Error(f, "DoDup :: Execution Error - the stack holds fewer than %d values", count);
    return sp;
  }
  // The copies go directly below the originals in the same order: A, B becomes A, B, A, B. Source
  // and target never overlap, so the loop may run upwards.
  for (int32_t i = 0; i < count; ++i) RValue_Copy(sp - count + i, sp + i);
  return sp - count;
}

// ---- Set ----

namespace {

// The comparison's operand: arrays, pointers and objects compare by their reference as integers.
VMOperand Classify(const RValue* item, uint32_t type, VMFrame* f, int side) {
  // Read errors become class None, which Order treats as a pair that does not compare. Side 2 is
  // the left operand, the one named "before comparison".
  VMOperand c = VM_ReadOperand(item, type);
  switch (c.cls) {
    case VMClass::Array:
    case VMClass::Pointer:
    case VMClass::Object:
      c.cls = VMClass::Int;
      break;
    case VMClass::Unset:
      VM_ThrowReferenceError(
          f, side == 2 ? "could not find variable before comparison" : "could not find variable after comparison");
      c.cls = VMClass::None;
      break;
    case VMClass::Other:
      VM_Error(f, "DoSet :%d: Malformed variable", side);
      c.cls = VMClass::None;
      break;
    default:
      break;
  }
  return c;
}

// -1, 0 or 1; 2 for a pair that does not compare (only "not equal" is true then); 3 for a NaN
// difference, for which every relation is false.
int32_t Order(const VMOperand& a, const VMOperand& b) {
  auto numeric = [](VMClass c) {
    return c == VMClass::Double || c == VMClass::Int || c == VMClass::Long || c == VMClass::Bool;
  };
  // Long is left out on purpose of the exact pairs: a pair with a Long is compared as doubles with
  // the epsilon, like a pair with a Double.
  auto exact = [](VMClass c) { return c == VMClass::Int || c == VMClass::Bool; };
  // Keeps a missing text distinct from an empty one, which matters in the string cases below.
  auto text = [](const VMOperand& o) { return o.s ? o.s->text : nullptr; };
  if (exact(a.cls) && exact(b.cls)) return a.l < b.l ? -1 : a.l > b.l ? 1 : 0;
  if (numeric(a.cls) && numeric(b.cls)) {
    const double x = a.cls == VMClass::Double ? a.d : double(a.l);
    const double y = b.cls == VMClass::Double ? b.d : double(b.l);
    const double d = x - y, e = Math_Epsilon;
    // Infinity minus infinity is NaN as well, so two equal infinities also end here.
    if (std::isnan(d)) return 3;
    if (d < -e) return -1;
    if (d > e) return 1;
    return 0;
  }
  if (a.cls == VMClass::String && b.cls == VMClass::String) {
    const char* x = text(a);
    const char* y = text(b);
    // A missing text sorts before each present one, even an empty one, and two missing texts are
    // equal.
    if (!x || !y) return !x && !y ? 0 : (!x ? -1 : 1);
    const int c = std::strcmp(x, y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if ((a.cls == VMClass::Bool && b.cls == VMClass::String) || (a.cls == VMClass::String && b.cls == VMClass::Bool)) {
    // Against a bool, a string counts as 1 when it has a text and 0 when it has none; what the
    // text says does not matter, so true equals "false" here.
    const int64_t x = a.cls == VMClass::Bool ? a.l : (text(a) ? 1 : 0);
    const int64_t y = b.cls == VMClass::Bool ? b.l : (text(b) ? 1 : 0);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (a.cls == VMClass::Undefined && b.cls == VMClass::Undefined) return 0;
  return 2;
}

}  // namespace

RValue* VM_DoSet(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  // Kinds 1 to 6 are less, less or equal, equal, not equal, greater or equal, and greater, with
  // the left operand first.
  const uint32_t kind = (word >> 8) & 0xF;
  const uint32_t rt0 = VM_Type1(word), lt0 = VM_Type2(word);
  if (kind >= 1 && kind <= 6 && (rt0 == VT_DOUBLE || rt0 == VT_VARIABLE) && (lt0 == VT_DOUBLE || lt0 == VT_VARIABLE) &&
      sp[0].Kind() == KIND_REAL && sp[1].Kind() == KIND_REAL) {
    // Two reals: the epsilon rules without classifying.
    const double d = sp[1].val - sp[0].val, e = Math_Epsilon;
    bool r = false;
    switch (kind) {
      case 1:
        r = d < -e;
        break;
      case 2:
        r = d <= e;
        break;
      case 3:
        r = std::fabs(d) <= e;
        break;
      case 4:
        r = std::fabs(d) > e;
        break;
      case 5:
        r = d >= -e;
        break;
      default:
        r = d > e;
        break;
    }
    // Reals own no memory, so the left item is overwritten and the right one dropped without a
    // release.
    VM_PutInt(sp + 1, r ? 1 : 0);
    return sp + 1;
  }
  if (kind >= 7 || kind == 0) {
    // Kinds from 7 up belong to the script object model; kind 0 is an error even when the model is
    // present.
    if (g_VMModelOperator && kind != 0) return g_VMModelOperator(word, sp, f);
    VM_Error(f, "DoSet :: Execution Error - comparison kind %u", kind);
    return sp;
  }
  const uint32_t rt = VM_Type1(word), lt = VM_Type2(word);
  const int32_t rightItems = VM_TypeItems(rt), leftItems = VM_TypeItems(lt);
  const VMOperand b = Classify(sp, rt, f, 1);
  // The left operand is not read once the right one has stopped the frame, so one instruction
  // gives one report.
  const VMOperand a = f->stopped ? VMOperand{} : Classify(sp + rightItems, lt, f, 2);
  const int32_t order = Order(a, b);
  bool result = false;
  switch (kind) {
    case 1:
      result = order == -1;
      break;
    case 2:
      result = order == -1 || order == 0;
      break;
    case 3:
      result = order == 0;
      break;
    case 4:
      // Code 2, a pair that does not compare, counts as not equal; the NaN code 3 is excluded.
      result = order != 0 && order != 3;
      break;
    case 5:
      result = order == 1 || order == 0;
      break;
    case 6:
      result = order == 1;
      break;
    default:
      break;
  }
  // The operands are released after Order, which reads their string texts, and before the position
  // moves past them.
  if (rightItems) RValue_Free(sp);
  if (leftItems) RValue_Free(sp + rightItems);
  sp += rightItems + leftItems;
  // A stopped frame has lost both operands and gets no result.
  if (f->stopped) return sp;
  VM_PutInt(--sp, result ? 1 : 0);
  return sp;
}
