// Variables by id and by slot: name tables, reads and writes on instances, on the global object and
// through targets, declared globals, the saved globals and the object model's scope chain.
#include "variable/Variable_Main.h"

#include <cstring>

#include "buffer/Buffer_IBuffer.h"
#include "bytes/Bytes_Reader.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"
#include "code/Code_General.h"
#include "base/Base_Flags.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_List.h"

bool Variable_NotFound = false;
KxObjectBase* Variable_ScopeChainHead = nullptr;
JSAccessorCallFn JS_CallGetter = nullptr;
JSAccessorCallFn JS_CallSetter = nullptr;

namespace {

constexpr const char* kUnknownVariable = "<unknown variable>";
constexpr const char* kUnknownObject = "<unknown_object>";
// More slots than this in a data file are refused (each one costs memory in every instance).
constexpr int32_t kMaxSlots = 0x100000;

// User-variable name list (old code format): id = 100000 + position.
char** g_userNames = nullptr;
int32_t g_userCount = 0;

// Slot names of the new code format.
char** g_globalSlotNames = nullptr;
int32_t g_globalSlotCount = 0;
char** g_instanceSlotNames = nullptr;
int32_t g_instanceSlotCount = 0;

// Local names per code entry.
struct LocalNames {
  char* codeName;
  int32_t count;
  char** names;
};
LocalNames* g_locals = nullptr;
int32_t g_localsCount = 0;

// Declared-global flags, one byte per user id.
uint8_t* g_declared = nullptr;
int32_t g_declaredLength = 0;

void FreeNameArray(char**& names, int32_t& count) {
  for (int32_t i = 0; i < count; ++i) MemoryManager::Free(names[i]);
  MemoryManager::Free(names);
  names = nullptr;
  count = 0;
}

void FreeLocals() {
  for (int32_t i = 0; i < g_localsCount; ++i) {
    MemoryManager::Free(g_locals[i].codeName);
    for (int32_t j = 0; j < g_locals[i].count; ++j) MemoryManager::Free(g_locals[i].names[j]);
    MemoryManager::Free(g_locals[i].names);
  }
  MemoryManager::Free(g_locals);
  g_locals = nullptr;
  g_localsCount = 0;
}

// The slot number of a user id, or -1 for ids that are not user ids.
inline int32_t SlotOf(int32_t id) { return id >= VARIABLE_USER_BASE ? id - VARIABLE_USER_BASE : -1; }

void MakeUnset(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = KIND_UNSET;
}

// The slot value of a user id on an object (created on demand); a scratch value for bad ids.
RValue* SlotValue(KxObjectBase* o, int32_t id) { return o->GetSlot(id - VARIABLE_USER_BASE); }

// Whether an instance belongs to the object or one of its descendants.
bool InstanceOfObject(const CInstance* inst, int32_t objectIndex) {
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
  for (ObjectInstanceNode* n = obj->m_allInstances.first; n && n->instance;) {
    ObjectInstanceNode* next = n->next;
    if (n->instance->IsEligible()) fn(n->instance);
    n = next;
  }
}

// The object-change pending list (instances whose object changed in this step).
template <typename Fn>
void ForEachPendingChange(Fn&& fn) {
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
  return (i && !i->i_marked) ? i : nullptr;
}

}  // namespace

// ---- Settings ----

bool Variable_ScriptObjectMode() { return ScriptObjectMode; }
bool Variable_NewCodeFormat() { return g_General.newCodeFormat; }
bool Variable_UnsetIsError() { return g_GameOptions.unsetVariableError; }

KxObjectBase* Variable_CreateGlobalObject(int32_t slotCount) {
  if (Run_GlobalObject) KxObjectBase::Free(Run_GlobalObject);
  Run_GlobalObject = KxObjectBase::Alloc(slotCount > 0 ? slotCount : 1, KIND_UNSET, false);
  return Run_GlobalObject;
}

// ---- Names and ids ----

int32_t Variable_FindUserId(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < g_userCount; ++i)
    if (std::strcmp(g_userNames[i], name) == 0) return VARIABLE_USER_BASE + i;
  return -1;
}

int32_t Variable_UserId(const char* name) {
  if (!name) return -1;
  const int32_t found = Variable_FindUserId(name);
  if (found >= 0) return found;
  if (g_userCount >= 0x7FFFFFFF - VARIABLE_USER_BASE) return -1;
  g_userNames = static_cast<char**>(MemoryManager::ReAlloc(
      g_userNames, static_cast<uint32_t>(sizeof(char*) * size_t(g_userCount + 1)), __FILE__, __LINE__));
  g_userNames[g_userCount] = String_Dup(name);
  return VARIABLE_USER_BASE + g_userCount++;
}

const char* Variable_UserName(int32_t id) {
  const int32_t n = SlotOf(id);
  if (n < 0 || n >= g_userCount) return kUnknownVariable;
  return g_userNames[n];
}

int32_t Variable_IdForName(const char* name) {
  const int32_t builtin = Variable_BuiltIn_Find(name);
  return builtin >= 0 ? builtin : Variable_UserId(name);
}

void Variable_InitSlotNames(int32_t globalCount, int32_t instanceCount) {
  FreeNameArray(g_globalSlotNames, g_globalSlotCount);
  FreeNameArray(g_instanceSlotNames, g_instanceSlotCount);
  if (globalCount < 0 || globalCount > kMaxSlots) globalCount = 0;
  if (instanceCount < 0 || instanceCount > kMaxSlots) instanceCount = 0;
  if (globalCount > 0)
    g_globalSlotNames = static_cast<char**>(
        MemoryManager::Alloc(static_cast<uint32_t>(sizeof(char*) * size_t(globalCount)), __FILE__, __LINE__, true));
  if (instanceCount > 0)
    g_instanceSlotNames = static_cast<char**>(
        MemoryManager::Alloc(static_cast<uint32_t>(sizeof(char*) * size_t(instanceCount)), __FILE__, __LINE__, true));
  g_globalSlotCount = globalCount;
  g_instanceSlotCount = instanceCount;
}

int32_t Variable_SetSlotName(const char* name, int32_t scope, int32_t slot) {
  if (scope == TARGET_BUILTIN) return Variable_BuiltIn_Find(name);
  char** names = nullptr;
  int32_t count = 0;
  if (scope == TARGET_SELF) {
    names = g_instanceSlotNames;
    count = g_instanceSlotCount;
  } else if (scope == TARGET_GLOBAL) {
    names = g_globalSlotNames;
    count = g_globalSlotCount;
  }
  // A slot outside the table sized by Variable_InitSlotNames names nothing that can be stored.
  if (names && slot >= 0 && slot < count && name) {
    MemoryManager::Free(names[slot]);
    names[slot] = String_Dup(name);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(slot) + uint32_t(VARIABLE_USER_BASE));
}

namespace {
int32_t FindInNames(char** names, int32_t count, const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (names[i] && std::strcmp(names[i], name) == 0) return i;
  return -1;
}
}  // namespace

int32_t Variable_FindGlobalSlot(const char* name) { return FindInNames(g_globalSlotNames, g_globalSlotCount, name); }
int32_t Variable_FindInstanceSlot(const char* name) {
  return FindInNames(g_instanceSlotNames, g_instanceSlotCount, name);
}

int32_t Variable_FindSlot(KxObjectBase* object, const char* name) {
  if (object && object == Run_GlobalObject && !ScriptObjectMode) return Variable_FindGlobalSlot(name);
  return Variable_FindInstanceSlot(name);
}

int32_t Variable_GlobalSlotCount() { return g_globalSlotCount; }
int32_t Variable_InstanceSlotCount() { return g_instanceSlotCount; }

bool Variable_LoadLocalNames(const uint8_t* part, const uint8_t* image, uint64_t length) {
  FreeLocals();
  if (!part || !image || part < image || part > image + length) return false;
  GameImage img{const_cast<uint8_t*>(image), static_cast<size_t>(length)};
  ChunkReader r(img, static_cast<uint64_t>(part - image), length);
  const uint32_t entries = r.Count(8);
  if (!r.Ok()) return false;
  if (entries == 0) return true;
  g_locals = static_cast<LocalNames*>(
      MemoryManager::Alloc(static_cast<uint32_t>(sizeof(LocalNames) * entries), __FILE__, __LINE__, true));
  for (uint32_t e = 0; e < entries; ++e) {
    const uint32_t n = r.U32();
    const char* codeName = r.Text();
    if (!r.Ok() || n > r.Remaining() / 8) {
      FreeLocals();
      return false;
    }
    LocalNames& entry = g_locals[g_localsCount++];
    entry.codeName = String_Dup(codeName);
    entry.count = 0;
    entry.names = n ? static_cast<char**>(
                          MemoryManager::Alloc(static_cast<uint32_t>(sizeof(char*) * n), __FILE__, __LINE__, true))
                    : nullptr;
    for (uint32_t j = 0; j < n; ++j) {
      r.U32();
      const char* local = r.Text();
      if (!r.Ok()) {
        FreeLocals();
        return false;
      }
      entry.names[entry.count++] = String_Dup(local);
    }
  }
  return true;
}

const char* Variable_NameOfId(const char* codeName, int32_t scope, int32_t id) {
  if (id < VARIABLE_USER_BASE) return Variable_BuiltIn_Name(id);
  if (!Variable_NewCodeFormat()) return Variable_UserName(id);
  const int32_t n = id - VARIABLE_USER_BASE;
  const char* name = nullptr;
  if (scope == TARGET_LOCAL || scope == -12) {
    for (int32_t i = 0; i < g_localsCount && codeName; ++i) {
      const LocalNames& e = g_locals[i];
      if (e.codeName && std::strcmp(e.codeName, codeName) == 0) {
        if (n < e.count) name = e.names[n];
        break;
      }
    }
  } else if (scope == TARGET_GLOBAL) {
    if (n < g_globalSlotCount) name = g_globalSlotNames[n];
  } else if (scope > TARGET_FIRST_INSTANCE_ID || scope == TARGET_SCOPE_CHAIN || scope == TARGET_SELF || scope == -9) {
    if (n < g_instanceSlotCount) name = g_instanceSlotNames[n];
  }
  return name ? name : kUnknownVariable;
}

const char* Variable_TargetName(int32_t target) {
  if (target == TARGET_ALL) {
    CInstance* i = FirstEligibleInRoom();
    if (!i) {
      Variable_NotFound = true;
      return kUnknownObject;
    }
    return Object_GetName(i->i_objindex);
  }
  if (target < 0) return kUnknownObject;
  if (target < TARGET_FIRST_INSTANCE_ID) return Object_GetName(target);
  CInstance* i = LiveInstance(target);
  return i ? Object_GetName(i->i_objindex) : kUnknownObject;
}

int32_t Variable_UserIdForSavedName(const char* name) {
  if (!Variable_NewCodeFormat()) return Variable_FindUserId(name);
  const int32_t slot = Variable_FindInstanceSlot(name);
  return slot >= 0 ? VARIABLE_USER_BASE + slot : -1;
}

// ---- Declared globals ----

void Variable_InitGlobalDeclared() {
  MemoryManager::Free(g_declared);
  g_declaredLength = 10000;
  g_declared = static_cast<uint8_t*>(MemoryManager::Alloc(10000, __FILE__, __LINE__, true));
}

void Variable_DeclareGlobal(int32_t id) {
  if (id < VARIABLE_USER_BASE) return;
  const int32_t n = id - VARIABLE_USER_BASE;
  if (n >= g_declaredLength) {
    int64_t length = g_declaredLength;
    while (length <= n) length += 1000;
    auto* grown = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(length), __FILE__, __LINE__, true));
    if (g_declared) std::memcpy(grown, g_declared, static_cast<size_t>(g_declaredLength));
    MemoryManager::Free(g_declared);
    g_declared = grown;
    g_declaredLength = static_cast<int32_t>(length);
  }
  g_declared[n] = 1;
}

bool Variable_IsDeclaredGlobal(int32_t id) {
  if (id < VARIABLE_USER_BASE) return false;
  const int32_t n = id - VARIABLE_USER_BASE;
  return n < g_declaredLength && g_declared[n] != 0;
}

int32_t Variable_GlobalDeclaredLength() { return g_declaredLength; }

// ---- Reading and writing by id ----

bool Variable_GetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* out) {
  if (id < 0) return false;
  if (id <= VARIABLE_BUILTIN_LIMIT) return Variable_BuiltIn_Get(instance, id, arrayIndex, out);
  if (!instance) return false;
  if (instance->m_slotCount == 0 && instance->m_varList) return instance->m_varList->GetById(id, arrayIndex, out);
  return RValue_GetArrayElement(out, SlotValue(instance, id), arrayIndex);
}

bool Variable_SetValue(CInstance* instance, int32_t id, int32_t arrayIndex, const RValue* value) {
  if (id < 0) return false;
  if (id <= VARIABLE_BUILTIN_LIMIT) return Variable_BuiltIn_Set(instance, id, arrayIndex, value);
  if (!instance) return false;
  if (instance->m_slotCount == 0 && instance->m_varList) {
    instance->m_varList->SetById(id, arrayIndex, value);
    return true;
  }
  RValue_SetIndexed(SlotValue(instance, id), value, arrayIndex);
  return true;
}

bool Variable_SetGlobal(int32_t id, int32_t arrayIndex, const RValue* value) {
  KxObjectBase* g = Run_GlobalObject;
  if (!g || id < VARIABLE_USER_BASE) return false;
  if (g->m_slotCount == 0 && g->m_varList) {
    g->m_varList->SetById(id, arrayIndex, value);
    return true;
  }
  RValue* slot = SlotValue(g, id);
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
  RValue_Release(out);
  out->v64 = 0;
  out->flags = 0;
  out->kind = KIND_UNDEFINED;
  RValue_SetNewObject(out);
  BuiltinFn fn = nullptr;
  const char* name = nullptr;
  int32_t argc = 0, flag = 0;
  Builtin_GetInfo(callableId, &name, &fn, &argc, &flag);
  if (out->Kind() == KIND_OBJECT && out->obj) out->obj->AddPtrProperty("[[Call_Cpp]]", reinterpret_cast<void*>(fn), 0);
}
}  // namespace

bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* out) {
  KxObjectBase* g = Run_GlobalObject;
  if (!g || id < VARIABLE_USER_BASE) return false;
  if (g->m_slotCount == 0 && g->m_varList) return g->m_varList->GetById(id, arrayIndex, out);
  const bool result = RValue_GetArrayElement(out, SlotValue(g, id), arrayIndex);
  if (g->m_varList && out->Kind() == KIND_UNSET) {
    const char* name = Variable_NameOfId(nullptr, TARGET_GLOBAL, id);
    if (VariableNode* node = g->m_varList->FindByName(name)) {
      RValue_Assign(out, &node->value);
      return true;
    }
    int32_t callable = -1;
    if (Builtin_FindId(name, &callable)) {
      MakeCallableObject(out, callable);
      return true;
    }
  }
  return result;
}

// ---- Targets ----

bool Variable_GetValueOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* out) {
  Variable_NotFound = false;
  CInstance* inst = nullptr;
  if (target == TARGET_ALL) {
    inst = FirstEligibleInRoom();
  } else if (target < 0) {
    inst = nullptr;
  } else if (target < TARGET_FIRST_INSTANCE_ID) {
    ForEachEligibleOfObject(target, [&](CInstance* i) {
      if (!inst) inst = i;
    });
    auto match = [&](CInstance* i) {
      if (!inst && InstanceOfObject(i, target)) inst = i;
    };
    if (!inst) ForEachPendingChange(match);
    if (!inst) ForEachPendingActivation(match);
  } else {
    inst = LiveInstance(target);
  }
  if (!inst) {
    Variable_NotFound = true;
    return false;
  }
  return Variable_GetValue(inst, id, arrayIndex, out);
}

bool Variable_SetValueOnTarget(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value) {
  bool result = false;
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
  auto storeMatching = [&](CInstance* i) {
    if (InstanceOfObject(i, target)) store(i);
  };
  ForEachPendingChange(storeMatching);
  ForEachPendingActivation(storeMatching);
  if (!any) {
    VM_RuntimeError("Unable to find any instance for object index '%d' name '%s'", target, Object_GetName(target));
    return false;
  }
  return result;
}

bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* out) {
  CInstance* inst = nullptr;
  if (target == TARGET_ALL) {
    inst = FirstEligibleInRoom();
  } else if (target < 0) {
    return false;
  } else if (target < TARGET_FIRST_INSTANCE_ID) {
    ForEachEligibleOfObject(target, [&](CInstance* i) {
      if (!inst) inst = i;
    });
    auto exact = [&](CInstance* i) {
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
  const char* name = nullptr;
  for (KxObjectBase* o = Variable_ScopeChainHead; o; o = o->m_scopeNext) {
    if (o->m_slotCount > 0) {
      RValue* v = o->PeekSlot(id - VARIABLE_USER_BASE);
      if (v && v->Kind() != KIND_UNSET) {
        *value = v;
        *node = nullptr;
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
  return v->Kind() == KIND_OBJECT && v->obj && v->obj->m_objectKind == OBJECT_KIND_ACCESSOR;
}
}  // namespace

bool Variable_GetOnScopeChain(int32_t id, int32_t arrayIndex, RValue* out) {
  RValue_Release(out);
  MakeUnset(out);
  if (id < VARIABLE_USER_BASE) return false;
  bool result = false;
  const char* name = nullptr;
  for (KxObjectBase* o = Variable_ScopeChainHead; o; o = o->m_scopeNext) {
    if (o->m_slotCount > 0) result = RValue_GetArrayElement(out, o->GetSlot(id - VARIABLE_USER_BASE), arrayIndex);
    if ((o->m_slotCount == 0 || out->Kind() == KIND_UNSET) && o->m_varList) {
      if (!name) name = Variable_NameOfId(nullptr, TARGET_SCOPE_CHAIN, id);
      if (VariableNode* n = o->m_varList->FindByName(name)) RValue_Assign(out, &n->value);
    }
    if (out->Kind() == KIND_UNSET) continue;
    if (IsAccessorObject(out) && JS_CallGetter) {
      KxObjectBase* accessor = out->obj;
      RValue_Release(out);
      MakeUnset(out);
      JS_CallGetter(accessor, out);
      if (out->Kind() != KIND_UNSET) return true;
      break;
    }
    return true;
  }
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
  KxObjectBase* o = FindSetOnChain(id, &target, &node);
  if (!o) {
    o = Variable_ScopeChainHead;
    if (!o) return false;
    if (o->m_slotCount > 0) {
      target = o->GetSlot(id - VARIABLE_USER_BASE);
    } else if (o->m_varList) {
      o->m_varList->SetById(id, arrayIndex, value);
      return true;
    } else {
      return false;
    }
  }
  if (IsAccessorObject(target) && JS_CallSetter) {
    RValue copy;
    copy.kind = KIND_UNDEFINED;
    RValue_Copy(&copy, value);
    JS_CallSetter(target->obj, &copy);
    RValue_Release(&copy);
    return true;
  }
  const bool wasUnset = target->Kind() == KIND_UNSET;
  const uint32_t flags = target->flags;
  RValue_SetIndexed(target, value, arrayIndex);
  target->flags = wasUnset ? 7u : flags;
  return true;
}

bool Variable_DeleteOnScopeChain(int32_t id, int32_t arrayIndex) {
  if (id < VARIABLE_USER_BASE) return true;
  RValue* target = nullptr;
  VariableNode* node = nullptr;
  KxObjectBase* o = FindSetOnChain(id, &target, &node);
  if (!o) return true;
  if ((target->flags & 2u) == 0) return false;
  if (node) {
    o->m_varList->Remove(node);
  } else {
    RValue unset;
    MakeUnset(&unset);
    RValue_SetIndexed(target, &unset, arrayIndex);
  }
  return true;
}

// ---- Saved globals ----

bool Variable_SaveGlobals(IBuffer* buffer) {
  buffer->WriteInt(buffer_s32, g_globalSlotCount);
  for (int32_t i = 0; i < g_globalSlotCount; ++i) {
    if (Run_GlobalObject) {
      RValue_WriteToBuffer(Run_GlobalObject->GetSlot(i), buffer);
    } else {
      RValue unset;
      MakeUnset(&unset);
      RValue_WriteToBuffer(&unset, buffer);
    }
  }
  buffer->WriteInt(buffer_s32, g_declaredLength);
  for (int32_t i = 0; i < g_declaredLength; ++i) buffer->WriteInt(buffer_s32, g_declared[i] ? 1 : 0);
  return true;
}

bool Variable_LoadGlobals(IBuffer* buffer) {
  double d = 0;
  buffer->ReadReal(buffer_s32, d);
  const int32_t count = static_cast<int32_t>(d);
  if (count != g_globalSlotCount) VM_RuntimeError("Save game format has changed");
  // Go on with the game's count: reading the saved count would put values into the wrong slots.
  for (int32_t i = 0; i < g_globalSlotCount; ++i) {
    if (Run_GlobalObject) {
      RValue_ReadFromBuffer(Run_GlobalObject->GetSlot(i), buffer);
    } else {
      RValue skip;
      skip.v64 = 0;
      skip.flags = 0;
      skip.kind = KIND_UNDEFINED;
      RValue_ReadFromBuffer(&skip, buffer);
      RValue_Free(&skip);
    }
  }
  buffer->ReadReal(buffer_s32, d);
  // The table cannot be longer than the bytes that remain (one s32 per entry).
  const int64_t remaining = (int64_t(buffer->Size()) - buffer->Position()) / 4;
  int64_t length = d >= 0 && d < 2147483647.0 ? static_cast<int64_t>(d) : 0;
  if (length > remaining) length = remaining < 0 ? 0 : remaining;
  if (length == 0) {
    MemoryManager::Free(g_declared);
    g_declared = nullptr;
    g_declaredLength = 0;
    return true;
  }
  auto* table = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(length), __FILE__, __LINE__, true));
  for (int64_t i = 0; i < length; ++i) {
    double b = 0;
    buffer->ReadReal(buffer_s32, b);
    table[i] = b != 0.0 ? 1 : 0;
  }
  MemoryManager::Free(g_declared);
  g_declared = table;
  g_declaredLength = static_cast<int32_t>(length);
  return true;
}

// ---- Shutdown ----

void Variable_FreeBuiltIns() {
  Variable_BuiltIn_Free();
  MemoryManager::Free(g_declared);
  g_declared = nullptr;
  g_declaredLength = 0;
}

void Variable_FreeNames() {
  FreeNameArray(g_userNames, g_userCount);
  FreeNameArray(g_globalSlotNames, g_globalSlotCount);
  FreeNameArray(g_instanceSlotNames, g_instanceSlotCount);
  FreeLocals();
}
