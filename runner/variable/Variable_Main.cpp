// Variables by id on instances, on the global object and through targets, the names of targets and
// the object model's scope chain.
#include "variable/Variable_Main.h"

#include <cstring>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "platform/MemoryManager.h"
#include "base/Base_Flags.h"
#include "variable/Variable_BuiltIn.h"
#include "object/Object_VariableList.h"

namespace {
// Head of a list linked through m_scopeNext, innermost object first. When it is null, reads can
// still resolve to builtin functions, while writes fail.
KxObjectBase* g_scopeChainHead = nullptr;
}
// A reference to a const pointer: other code sees every change of the head but has to go through
// the setter to replace it.
KxObjectBase* const& Variable_ScopeChainHead = g_scopeChainHead;
void Variable_SetScopeChainHead(KxObjectBase* head) { g_scopeChainHead = head; }
// While this is null, an accessor object found on the chain is returned as an ordinary value.
// Likewise, without the setter below, a write replaces the accessor object itself.
JSAccessorCallFn Variable_AccessorGetter = nullptr;
JSAccessorCallFn Variable_AccessorSetter = nullptr;

namespace {

constexpr const char* kUnknownObject = "<unknown_object>";

// Overwrites the fields without releasing what they held, so the value must be freshly declared or
// already released.
void MakeUnset(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = KIND_UNSET;
}

// The slot value of a user id on an object (created on demand); a scratch value for bad ids.
RValue* SlotValue(KxObjectBase* o, int32_t id) { return o->GetSlot(id - VARIABLE_USER_BASE); }

// Whether an instance belongs to the object or one of its descendants.
bool InstanceOfObject(const CInstance* inst, int32_t objectIndex) {
  // The exact match needs no object pointer. An instance whose m_object is null can match in this
  // way only.
  if (inst->i_objindex == objectIndex) return true;
  return inst->m_object && inst->m_object->IsDescendantOf(objectIndex);
}

// Calls fn(instance) for every eligible instance of a room list, in list order (the next instance
// is read first).
template <typename Fn>
void ForEachEligibleIn(const InstanceList& list, Fn&& fn) {
  for (CInstance* i = list.first; i;) {
    CInstance* next = i->m_next;
    if (i->IsEligible()) fn(i);
    i = next;
  }
}

template <typename Fn>
void ForEachEligibleInRoom(Fn&& fn) {
  // With no current room the callback never runs, so a caller that must know whether anything was
  // visited has to record it in the callback.
  if (Run_Room) ForEachEligibleIn(Run_Room->active, fn);
}

CInstance* FirstEligibleInRoom() {
  if (!Run_Room) return nullptr;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next)
    if (i->IsEligible()) return i;
  return nullptr;
}

// The eligible instances of an object's own-and-descendants list.
template <typename Fn>
void ForEachEligibleOfObject(int32_t objectIndex, Fn&& fn) {
  CObjectTL* obj = Object_Data(objectIndex);
  if (!obj) return;
  // A node without an instance ends the walk; it is not skipped.
  for (ObjectInstanceNode* n = obj->m_allInstances.first; n && n->instance;) {
    ObjectInstanceNode* next = n->next;
    if (n->instance->IsEligible()) fn(n->instance);
    n = next;
  }
}

// The first eligible instance of an object's own-and-descendants list (null: none).
CInstance* FirstEligibleOfObject(int32_t objectIndex) {
  CObjectTL* obj = Object_Data(objectIndex);
  if (!obj) return nullptr;
  for (ObjectInstanceNode* n = obj->m_allInstances.first; n && n->instance; n = n->next)
    if (n->instance->IsEligible()) return n->instance;
  return nullptr;
}

// The object-change pending list (instances whose object changed in this step).
template <typename Fn>
void ForEachPendingChange(Fn&& fn) {
  // The count and the items are read again on each pass, so entries appended by the callback are
  // visited too. Null entries are skipped.
  for (int32_t k = 0; k < Run_RelinkList.count; ++k) {
    CInstance* i = Run_RelinkList.items[k];
    if (i && i->IsEligible()) fn(i);
  }
}

// The activation pending list: instances activated in this step, still in the deactivated list.
template <typename Fn>
void ForEachPendingActivation(Fn&& fn) {
  if (Run_Room) ForEachEligibleIn(Run_Room->deactivated, fn);
}

// The instance of an instance id when it exists and is not marked for destruction.
CInstance* LiveInstance(int32_t id) {
  CInstance* i = Instance_Find(id);
  // Only the destruction mark is tested here, not IsEligible as in the list walks.
  return (i && !i->i_marked) ? i : nullptr;
}

}  // namespace

const char* Variable_TargetName(int32_t target) {
  // This has to come before the range tests, which together cover every integer and would
  // otherwise claim TARGET_ALL.
  if (target == TARGET_ALL) {
    CInstance* i = FirstEligibleInRoom();
    if (!i) {
      // Of the paths that give the placeholder name, only this one raises the not-found flag. The
      // function never clears it.
      Variable_SetNotFound(true);
      return kUnknownObject;
    }
    return Object_GetName(i->i_objindex);
  }
  if (target < 0) return kUnknownObject;
  if (target < TARGET_FIRST_INSTANCE_ID) return Object_GetName(target);
  CInstance* i = LiveInstance(target);
  return i ? Object_GetName(i->i_objindex) : kUnknownObject;
}

// ---- Reading and writing by id ----

bool Variable_GetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* out) {
  if (id < 0) return false;
  // Built-in ids are dispatched before the null check, so the built-in getter also receives calls
  // that have no instance.
  if (id <= VARIABLE_BUILTIN_LIMIT) return Variable_BuiltIn_Get(instance, id, arrayIndex, out);
  if (!instance) return false;
  // An object with no slots but with a list keeps its variables in the list, keyed by the full id.
  // Otherwise the slot index is the id less VARIABLE_USER_BASE, so the id VARIABLE_USER_BASE + 3
  // reads slot 3.
  if (instance->m_slotCount == 0 && instance->m_varList) return instance->m_varList->GetById(id, arrayIndex, out);
  return RValue_GetArrayElement(out, SlotValue(instance, id), arrayIndex);
}

bool Variable_SetValue(CInstance* instance, int32_t id, int32_t arrayIndex, const RValue* value) {
  if (id < 0) return false;
  if (id <= VARIABLE_BUILTIN_LIMIT) return Variable_BuiltIn_Set(instance, id, arrayIndex, value);
  if (!instance) return false;
  if (instance->m_slotCount == 0 && instance->m_varList) {
    // The outcome of the list or slot store is not examined; past the null check this function
    // reports true.
    instance->m_varList->SetById(id, arrayIndex, value);
    return true;
  }
  RValue_SetIndexed(SlotValue(instance, id), value, arrayIndex);
  return true;
}

bool Variable_SetGlobal(int32_t id, int32_t arrayIndex, const RValue* value) {
  KxObjectBase* g = Run_GlobalObject;
  // Built-in ids are refused here, unlike in Variable_SetValue, because the global object is
  // reached only through user ids.
  if (!g || id < VARIABLE_USER_BASE) return false;
  if (g->m_slotCount == 0 && g->m_varList) {
    g->m_varList->SetById(id, arrayIndex, value);
    return true;
  }
  RValue* slot = SlotValue(g, id);
  // Flags and kind are read before the store because both may change in it. A set slot with flags
  // 5 ends with 5 again; an unset slot ends with 7 whatever its flags were.
  const uint32_t flags = slot->flags;
  const bool wasUnset = slot->Kind() == KIND_UNSET;
  RValue_SetIndexed(slot, value, arrayIndex);
  // A variable keeps its property attributes across assignments; a first one gets all three.
  slot->flags = wasUnset ? 7u : flags;
  return true;
}

namespace {
// A new script object whose "[[Call_Cpp]]" holds the builtin's function.
void MakeCallableObject(RValue* out, int32_t callableId) {
  // The old content is released first, then the value is reset to a plain undefined before the new
  // object is put into it.
  RValue_Release(out);
  out->v64 = 0;
  out->flags = 0;
  out->kind = KIND_UNDEFINED;
  RValue_SetNewObject(out);
  BuiltinFn fn = nullptr;
  const char* name = nullptr;
  int32_t argc = 0, flag = 0;
  Builtin_GetInfo(callableId, &name, &fn, &argc, &flag);
  // The property is added only when the value really became an object, so a failed creation leaves
  // the value without it.
  if (out->Kind() == KIND_OBJECT && out->obj) out->obj->AddPtrProperty("[[Call_Cpp]]", reinterpret_cast<void*>(fn), 0);
}
}  // namespace

bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* out) {
  KxObjectBase* g = Run_GlobalObject;
  if (!g || id < VARIABLE_USER_BASE) return false;
  if (g->m_slotCount == 0 && g->m_varList) return g->m_varList->GetById(id, arrayIndex, out);
  const bool result = RValue_GetArrayElement(out, SlotValue(g, id), arrayIndex);
  // An unset slot is not yet a miss: the variable may be in the list under its name, or the name
  // may be that of a builtin function. A global object without a list skips both lookups.
  if (g->m_varList && out->Kind() == KIND_UNSET) {
    const char* name = Variable_NameOfId(nullptr, TARGET_GLOBAL, id);
    if (VariableNode* node = g->m_varList->FindByName(name)) {
      RValue_Assign(out, &node->value);
      return true;
    }
    int32_t callable = -1;
    if (Builtin_FindId(name, &callable)) {
      // The object is built for this read and not stored in the slot, so two reads of the same
      // builtin name give two separate objects.
      MakeCallableObject(out, callable);
      return true;
    }
  }
  return result;
}

// ---- Targets ----

CInstance* Variable_InstanceToRead(int32_t target) {
  // Cleared on entry, so after the call the flag describes this lookup and not an earlier one.
  Variable_SetNotFound(false);
  CInstance* inst = nullptr;
  if (target == TARGET_ALL) {
    inst = FirstEligibleInRoom();
  } else if (target < 0) {
    inst = nullptr;
  } else if (target < TARGET_FIRST_INSTANCE_ID) {
    // Three places are searched in order: the object's own list, the instances whose object
    // changed, then those being activated. The first match wins.
    inst = FirstEligibleOfObject(target);
    auto match = [&](CInstance* i) {
      // The walks cannot be stopped from the callback, so the test on inst keeps the first match
      // and ignores later ones.
      if (!inst && InstanceOfObject(i, target)) inst = i;
    };
    if (!inst) ForEachPendingChange(match);
    if (!inst) ForEachPendingActivation(match);
  } else {
    inst = LiveInstance(target);
  }
  if (!inst) Variable_SetNotFound(true);
  return inst;
}

bool Variable_GetValueOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* out) {
  CInstance* inst = Variable_InstanceToRead(target);
  // A false result can mean no instance or a failed read; the not-found flag tells the two apart.
  return inst ? Variable_GetValue(inst, id, arrayIndex, out) : false;
}

bool Variable_SetValueOnTarget(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value) {
  bool result = false;
  // Kept apart from result, because a store that returns false still means an instance was found,
  // and only a target with no instance raises the error.
  bool any = false;
  auto store = [&](CInstance* i) {
    any = true;
    result = Variable_SetValue(i, id, arrayIndex, value);
  };
  if (target == TARGET_ALL) {
    ForEachEligibleInRoom(store);
    if (!any) {
      VM_RuntimeError("Unable to find any instance for object index '%d'", target);
      return false;
    }
    return result;
  }
  // Other negative targets fail quietly, without a runtime error.
  if (target < 0) return false;
  if (target >= TARGET_FIRST_INSTANCE_ID) {
    CInstance* i = LiveInstance(target);
    if (!i) {
      VM_RuntimeError("Unable to find any instance for object index '%d'", target);
      return false;
    }
    return Variable_SetValue(i, id, arrayIndex, value);
  }
  ForEachEligibleOfObject(target, store);
  // The pending lists mix instances of different objects, so each one is checked here; the
  // object's own list needs no such filter.
  auto storeMatching = [&](CInstance* i) {
    if (InstanceOfObject(i, target)) store(i);
  };
  ForEachPendingChange(storeMatching);
  ForEachPendingActivation(storeMatching);
  if (!any) {
    VM_RuntimeError("Unable to find any instance for object index '%d' name '%s'", target, Object_GetName(target));
    return false;
  }
  // With several instances this is the result of the last store: true, true, false gives false.
  return result;
}

// Takes a slot index, not a variable id, so VARIABLE_USER_BASE is not subtracted and built-ins are
// out of reach. The not-found flag is left alone.
bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* out) {
  CInstance* inst = nullptr;
  if (target == TARGET_ALL) {
    inst = FirstEligibleInRoom();
  } else if (target < 0) {
    return false;
  } else if (target < TARGET_FIRST_INSTANCE_ID) {
    inst = FirstEligibleOfObject(target);
    auto exact = [&](CInstance* i) {
      // In the pending lists only the exact object matches here; descendants do not, in contrast
      // to Variable_InstanceToRead.
      if (!inst && i->i_objindex == target) inst = i;
    };
    if (!inst) ForEachPendingChange(exact);
    if (!inst) ForEachPendingActivation(exact);
  } else {
    inst = LiveInstance(target);
  }
  if (!inst) return false;
  return RValue_GetArrayElement(out, inst->GetSlot(slot), arrayIndex);
}

bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, const RValue* value) {
  // The outcome is not recorded: the function returns true even when no instance matched, and
  // raises no error.
  auto store = [&](CInstance* i) { RValue_SetIndexed(i->GetSlot(slot), value, arrayIndex); };
  if (target == TARGET_ALL) {
    ForEachEligibleInRoom(store);
    return true;
  }
  if (target < 0) return false;
  if (target >= TARGET_FIRST_INSTANCE_ID) {
    if (CInstance* i = LiveInstance(target)) store(i);
    return true;
  }
  ForEachEligibleOfObject(target, store);
  ForEachPendingChange([&](CInstance* i) {
    if (i->i_objindex == target) store(i);
  });
  return true;
}

// ---- Scope chain of the script object model ----

namespace {
// The object of the chain that has the variable set (slot or list), with its value.
KxObjectBase* FindSetOnChain(int32_t id, RValue** value, VariableNode** node) {
  // Resolved at the first object that has a list and reused for the rest of the walk, so a hit in
  // a slot before that needs no name lookup.
  const char* name = nullptr;
  for (KxObjectBase* o = g_scopeChainHead; o; o = o->m_scopeNext) {
    if (o->m_slotCount > 0) {
      RValue* v = o->PeekSlot(id - VARIABLE_USER_BASE);
      // A missing slot and an unset one both count as not set, and the search goes on to this
      // object's list and then outward.
      if (v && v->Kind() != KIND_UNSET) {
        *value = v;
        *node = nullptr;
        // The null node tells the caller that the value lives in a slot. A non-null node means a
        // list entry, which deletion must remove from the list.
        return o;
      }
    }
    if (o->m_varList) {
      if (!name) name = Variable_NameOfId(nullptr, TARGET_SCOPE_CHAIN, id);
      if (VariableNode* n = o->m_varList->FindByName(name)) {
        *value = &n->value;
        *node = n;
        return o;
      }
    }
  }
  return nullptr;
}

bool IsAccessorObject(const RValue* v) {
  return v->Kind() == KIND_OBJECT && v->obj && v->obj->m_objectTag == OBJECT_TAG_ACCESSOR;
}
}  // namespace

bool Variable_GetOnScopeChain(int32_t id, int32_t arrayIndex, RValue* out) {
  RValue_Release(out);
  // The output starts as unset because the loop uses that kind as its sign that nothing has been
  // found yet.
  MakeUnset(out);
  if (id < VARIABLE_USER_BASE) return false;
  bool result = false;
  const char* name = nullptr;
  for (KxObjectBase* o = g_scopeChainHead; o; o = o->m_scopeNext) {
    // An object with slots is read at the variable's slot, made on demand as the write makes it,
    // so a value stored beyond the object's slot count reads back.
    if (o->m_slotCount > 0) result = RValue_GetArrayElement(out, o->GetSlot(id - VARIABLE_USER_BASE), arrayIndex);
    if ((o->m_slotCount == 0 || out->Kind() == KIND_UNSET) && o->m_varList) {
      if (!name) name = Variable_NameOfId(nullptr, TARGET_SCOPE_CHAIN, id);
      if (VariableNode* n = o->m_varList->FindByName(name)) RValue_Assign(out, &n->value);
    }
    if (out->Kind() == KIND_UNSET) continue;
    if (IsAccessorObject(out) && Variable_AccessorGetter) {
      // Taken before the release, since out is then wiped and reused to receive the getter's
      // result.
      KxObjectBase* accessor = out->obj;
      RValue_Release(out);
      MakeUnset(out);
      Variable_AccessorGetter(accessor, out);
      if (out->Kind() != KIND_UNSET) return true;
      // A getter that yields nothing ends the walk: objects further out are not consulted, and
      // only the builtin function lookup remains.
      break;
    }
    return true;
  }
  // Still null when the chain is empty or no visited object needed its list.
  if (!name) name = Variable_NameOfId(nullptr, TARGET_SCOPE_CHAIN, id);
  int32_t callable = -1;
  if (Builtin_FindId(name, &callable)) {
    MakeCallableObject(out, callable);
    return true;
  }
  return result;
}

bool Variable_SetOnScopeChain(int32_t id, int32_t arrayIndex, const RValue* value) {
  if (id < VARIABLE_USER_BASE) return false;
  RValue* target = nullptr;
  VariableNode* node = nullptr;
  // The nearest object that already has the variable receives the write. With a chain A then B and
  // the variable set only on B, B is changed; if neither has it, it is created on A, the head.
  KxObjectBase* o = FindSetOnChain(id, &target, &node);
  if (!o) {
    o = g_scopeChainHead;
    if (!o) return false;
    if (o->m_slotCount > 0) {
      // The slot then takes the common path below, where its unset kind gives it the flags of a
      // first assignment.
      target = o->GetSlot(id - VARIABLE_USER_BASE);
    } else if (o->m_varList) {
      o->m_varList->SetById(id, arrayIndex, value);
      return true;
    } else {
      return false;
    }
  }
  if (IsAccessorObject(target) && Variable_AccessorSetter) {
    // The setter works on a local copy because value is const; the release afterwards balances
    // that copy. The accessor object stays in place as the variable's value.
    RValue copy;
    copy.kind = KIND_UNDEFINED;
    RValue_Copy(&copy, value);
    Variable_AccessorSetter(target->obj, &copy);
    RValue_Release(&copy);
    return true;
  }
  const bool wasUnset = target->Kind() == KIND_UNSET;
  const uint32_t flags = target->flags;
  RValue_SetIndexed(target, value, arrayIndex);
  target->flags = wasUnset ? 7u : flags;
  return true;
}

// Returns true also when there is nothing to delete; false means the variable exists but may not
// be deleted. Only the nearest holder is touched, so a variable of the same name further out
// remains.
bool Variable_DeleteOnScopeChain(int32_t id, int32_t arrayIndex) {
  if (id < VARIABLE_USER_BASE) return true;
  RValue* target = nullptr;
  VariableNode* node = nullptr;
  KxObjectBase* o = FindSetOnChain(id, &target, &node);
  if (!o) return true;
  // Bit 2 permits deletion. Flags 7 & 2 gives 2 and goes on, while flags 5 & 2 gives 0 and is
  // refused. Variables first assigned through this chain get 7 and so can be deleted.
  if ((target->flags & 2u) == 0) return false;
  if (node) {
    // A list entry can be taken out whole, whereas a slot stays part of its object and has an
    // unset value stored through it instead.
    o->m_varList->Remove(node);
  } else {
    RValue unset;
    MakeUnset(&unset);
    RValue_SetIndexed(target, &unset, arrayIndex);
  }
  return true;
}
