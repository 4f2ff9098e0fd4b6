// The with iteration of compiled code and the instance selection behind it: the instances of a
// target are gathered into one temporary list and turned into an array that the block walks
// backwards, so the body runs first for the last selected instance.
#include "variable/Variable_With.h"

#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "platform/MemoryManager.h"
#include "variable/Variable_Main.h"

namespace {

// The process-wide gathering list: a circular list through the instances' gathering links.
InstanceLink g_gatherHead = {&g_gatherHead, &g_gatherHead, nullptr, nullptr};
int32_t g_gatherCount = 0;

void Unlink(InstanceLink* link) {
  link->prev->next = link->next;
  link->next->prev = link->prev;
  link->Reset();
}

// Appends an eligible instance; one already in the list moves to the end.
void Append(CInstance* instance) {
  if (!instance->IsEligible()) return;
  InstanceLink* link = &instance->m_gatherLink;
  link->instance = instance;
  if (link->owner == &g_gatherHead) {
    Unlink(link);
    g_gatherCount--;
  }
  link->prev = g_gatherHead.prev;
  link->next = &g_gatherHead;
  g_gatherHead.prev->next = link;
  g_gatherHead.prev = link;
  link->owner = &g_gatherHead;
  g_gatherCount++;
}

void EmptyGathering() {
  while (g_gatherHead.next != &g_gatherHead) Unlink(g_gatherHead.next);
  g_gatherCount = 0;
}

// Builds the selection array from the gathered list: element 0 null, then every gathered instance
// but the last; the last is handed back directly. The list is emptied.
int32_t TakeSelection(CInstance** last, CInstance*** array) {
  const int32_t count = g_gatherCount;
  *last = nullptr;
  *array = nullptr;
  if (count == 0) return 0;
  auto* a = static_cast<CInstance**>(
      MemoryManager::Alloc(static_cast<uint32_t>(sizeof(CInstance*) * size_t(count)), __FILE__, __LINE__, true));
  a[0] = nullptr;
  int32_t k = 1;
  for (InstanceLink* l = g_gatherHead.next; l != &g_gatherHead; l = l->next) {
    if (l->next == &g_gatherHead)
      *last = l->instance;
    else
      a[k++] = l->instance;
  }
  *array = a;
  EmptyGathering();
  return count;
}

// The selection array of a block over one instance: the state's own slot, so that the most common
// with block takes no block from the memory manager.
CInstance** SingleSlotArray(WithState* state) {
  state->single[0] = nullptr;
  return state->single;
}

}  // namespace

void With_GatherObjectInstances(CObjectTL* object) {
  if (!object) return;
  for (ObjectInstanceNode* n = object->m_allInstances.first; n && n->instance; n = n->next) Append(n->instance);
}

void With_GatherPendingInstances(CObjectTL* object) {
  if (!object) return;
  for (int32_t k = 0; k < Run_RelinkList.count; ++k) {
    CInstance* i = Run_RelinkList.items[k];
    if (i && i->i_objindex == object->m_index) Append(i);
  }
}

void With_GatherPendingInstances2(CObjectTL* object) {
  if (!object || !Run_Room) return;
  for (CInstance* i = Run_Room->deactivated.first; i; i = i->m_next)
    if (i->i_objindex == object->m_index) Append(i);
}

void With_GatherAllInstances() {
  if (!Run_Room) return;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next) Append(i);
}

int32_t With_GatheredCount() { return g_gatherCount; }

int32_t With_TakeSelection(CInstance** last, CInstance*** array) { return TakeSelection(last, array); }

int32_t With_SelectObject(WithState* state, CInstance** first, CInstance*** arrayStart, int32_t objectIndex) {
  *first = nullptr;
  *arrayStart = nullptr;
  CObjectTL* object = Object_Data(objectIndex);
  if (!object) return 0;
  EmptyGathering();
  With_GatherObjectInstances(object);
  With_GatherPendingInstances(object);
  With_GatherPendingInstances2(object);
  const int32_t count = TakeSelection(first, arrayStart);
  if (state) state->array = *arrayStart;
  return count;
}

int32_t VM_WithBegin(WithState* state, CInstance** self, CInstance** other, int32_t target) {
  state->savedSelf = *self;
  state->savedOther = *other;
  state->array = nullptr;
  state->cursor = nullptr;
  if (target == TARGET_SELF || target == TARGET_BUILTIN || target == TARGET_OTHER) {
    state->array = SingleSlotArray(state);
    state->cursor = state->array + 1;
    if (target == TARGET_OTHER) *self = state->savedOther;
    *other = state->savedSelf;
    return 1;
  }
  if (target == TARGET_ALL) {
    EmptyGathering();
    With_GatherAllInstances();
    CInstance* last = nullptr;
    CInstance** array = nullptr;
    const int32_t count = TakeSelection(&last, &array);
    if (count == 0) return 0;
    state->array = array;
    state->cursor = array + count;
    *self = last;
    *other = state->savedSelf;
    return count;
  }
  if (target < 0) return -1;
  if (target < TARGET_FIRST_INSTANCE_ID) {
    CInstance* first = nullptr;
    CInstance** array = nullptr;
    const int32_t count = With_SelectObject(state, &first, &array, target);
    if (count == 0) return 0;
    state->array = array;
    state->cursor = array + count;
    *self = first;
    *other = state->savedSelf;
    return count;
  }
  CInstance* inst = With_InstanceOfId(target);
  if (!inst) return 0;
  state->array = SingleSlotArray(state);
  state->cursor = state->array + 1;
  *self = inst;
  *other = state->savedSelf;
  return 1;
}

bool VM_WithNext(WithState* state, CInstance** self) {
  if (!state->array) return false;
  --state->cursor;
  if (state->cursor < state->array || *state->cursor == nullptr) return false;
  *self = *state->cursor;
  return true;
}

void VM_WithEnd(WithState* state, CInstance** self, CInstance** other) {
  if (state->array && state->array != state->single) MemoryManager::Free(state->array);
  state->array = nullptr;
  state->cursor = nullptr;
  *self = state->savedSelf;
  *other = state->savedOther;
}
