// Script variables by id and by slot: reads and writes by id on an instance, on the global object
// and through instance targets, the script object model's scope chain and the with iteration of
// compiled code. The names, ids and slots they use are the object code's (Object_VariableNames.h).
#pragma once
#include <cstdint>

#include "base/RValue.h"
#include "object/Object_VariableNames.h"

class CInstance;
class KxObjectBase;
class IBuffer;

// ---- Names of targets ----

// The object name of a target (an object index, an instance id or all), or "<unknown_object>".
const char* Variable_TargetName(int32_t target);

// ---- Reading and writing ----

bool Variable_GetValue(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* out);
bool Variable_SetValue(CInstance* instance, int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* out);
bool Variable_SetGlobal(int32_t id, int32_t arrayIndex, const RValue* value);
// The instance whose variables a read of a target's variable takes: the first eligible instance of
// all, of an object (with its descendants, then those changing object or being activated in this
// step) or the live instance of an id; null (and Variable_NotFound set) when none is.
CInstance* Variable_InstanceToRead(int32_t target);
bool Variable_GetValueOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* out);
bool Variable_SetValueOnTarget(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* out);
bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, const RValue* value);
bool Variable_GetOnScopeChain(int32_t id, int32_t arrayIndex, RValue* out);
bool Variable_SetOnScopeChain(int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_DeleteOnScopeChain(int32_t id, int32_t arrayIndex);

// The script object model's global scope chain (objects linked through m_scopeNext) and its
// accessor calls; the object model installs them.
extern KxObjectBase* const& Variable_ScopeChainHead;
void Variable_SetScopeChainHead(KxObjectBase* head);
using JSAccessorCallFn = void (*)(KxObjectBase* accessor, RValue* value);
extern JSAccessorCallFn Variable_AccessorGetter;  // value: the result
extern JSAccessorCallFn Variable_AccessorSetter;  // value: the new value

// ---- With iteration of the compiled code ----

struct WithState {
  CInstance* savedSelf;
  CInstance* savedOther;
  CInstance** array;     // selection array (memory-manager block, or `single`) or null
  CInstance** cursor;    // points into the array
  CInstance* single[1];  // the selection array of a block over one instance, kept here
};
int32_t VM_WithBegin(WithState* state, CInstance** self, CInstance** other, int32_t target);
bool VM_WithNext(WithState* state, CInstance** self);
void VM_WithEnd(WithState* state, CInstance** self, CInstance** other);
