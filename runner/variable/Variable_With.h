// Instance selection for with blocks: the gathering of a target's instances into one temporary
// list and the selection array that a block walks (element 0 null, then every gathered instance but
// the last, which is handed to the caller directly and runs first).
#pragma once
#include <cstdint>

#include "object/Object_Instance.h"
#include "variable/Variable_Main.h"

class CObjectTL;

// Append every eligible instance of the object's list (own and descendants), in list order.
void With_GatherObjectInstances(CObjectTL* object);
// Append every eligible instance, whose object index equals the object's, of the instances whose
// object changed in this step (first) and of those activated in this step (second).
void With_GatherPendingInstances(CObjectTL* object);
void With_GatherPendingInstances2(CObjectTL* object);
// Append every eligible instance of the current room's active list.
void With_GatherAllInstances();
int32_t With_GatheredCount();
// Turns the gathered list into a selection: the count, the last gathered instance and the array
// (a memory-manager block the caller frees); the list is emptied.
int32_t With_TakeSelection(CInstance** last, CInstance*** array);
// The instance a with block over one instance id runs its body for: the instance of the id when it
// exists and is eligible, else null.
inline CInstance* With_InstanceOfId(int32_t id) {
  CInstance* inst = Instance_Find(id);
  return inst && inst->IsEligible() ? inst : nullptr;
}
// The whole selection of an object index for VM_WithBegin; the with state keeps the array.
int32_t With_SelectObject(WithState* state, CInstance** first, CInstance*** arrayStart, int32_t objectIndex);
