// The room-facing state of the object code: the current room's lists, the process-wide run state
// and the pending-instance lists.
#include "object/Object_Room.h"

#include <cstdio>

#include "code/Code_Error.h"
#include "object/Object_Instance.h"
#include "object/Object_Neighbours.h"
#include "platform/MemoryManager.h"

CRoom* Run_Room = nullptr;
int32_t Run_RoomIndex = -1;
int32_t Run_TransitionKind = 0;
uint64_t Run_PassCounter = 0;
InstancePtrList Run_RelinkList;
InstancePtrList Run_DepthChangeList;
RoomTableHooks g_RoomTable;

CRoom::~CRoom() { MemoryManager::Free(caption); }

void CRoom::InsertActive(CInstance* instance) {
  active.count++;
  instance->m_next = instance->m_prev = nullptr;
  CInstance* after = active.last;
  while (after && after->m_listDepth > instance->i_depth) after = after->m_prev;
  if (!after) {
    instance->m_next = active.first;
    if (active.first) active.first->m_prev = instance;
    active.first = instance;
    if (!active.last) active.last = instance;
  } else {
    instance->m_prev = after;
    instance->m_next = after->m_next;
    if (after->m_next) after->m_next->m_prev = instance;
    else active.last = instance;
    after->m_next = instance;
  }
  instance->m_listDepth = instance->i_depth;
}

namespace {
void UnlinkFrom(InstanceList& list, CInstance* instance) {
  if (instance->m_prev) instance->m_prev->m_next = instance->m_next;
  else if (list.first == instance) list.first = instance->m_next;
  else return;  // not in this list
  if (instance->m_next) instance->m_next->m_prev = instance->m_prev;
  else list.last = instance->m_prev;
  instance->m_next = instance->m_prev = nullptr;
  list.count--;
}
}  // namespace

void CRoom::Unlink(CInstance* instance) { UnlinkFrom(instance->i_deactivated ? deactivated : active, instance); }

void CRoom::AppendDeactivated(CInstance* instance) {
  instance->m_next = nullptr;
  instance->m_prev = deactivated.last;
  if (deactivated.last) deactivated.last->m_next = instance;
  else deactivated.first = instance;
  deactivated.last = instance;
  deactivated.count++;
}

bool InstancePtrList::Contains(const CInstance* instance) const {
  for (int32_t i = 0; i < count; ++i)
    if (items[i] == instance) return true;
  return false;
}

void InstancePtrList::AddOnce(CInstance* instance) {
  if (Contains(instance)) return;
  if (count >= capacity) {
    const int32_t grown = capacity ? capacity * 2 : 32;
    items = static_cast<CInstance**>(MemoryManager::ReAlloc(
        items, static_cast<uint32_t>(sizeof(CInstance*) * size_t(grown)), __FILE__, __LINE__));
    capacity = grown;
  }
  items[count++] = instance;
}

void InstancePtrList::Remove(const CInstance* instance) {
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] == instance) {
      for (int32_t j = i + 1; j < count; ++j) items[j - 1] = items[j];
      count--;
      return;
    }
  }
}

void InstancePtrList::Free() {
  MemoryManager::Free(items);
  items = nullptr;
  count = capacity = 0;
}

bool Room_Exists(int32_t index) { return g_RoomTable.exists && g_RoomTable.exists(index); }
int32_t Room_First() { return g_RoomTable.first ? g_RoomTable.first() : -1; }
int32_t Room_Last() { return g_RoomTable.last ? g_RoomTable.last() : -1; }

void Command_RoomGoto(int32_t index) {
  NewRoom = index;
  Run_TransitionKind = 0;
  if (!Room_Exists(index)) {
    char message[64];
    std::snprintf(message, sizeof message, "Unexisting room number: %d", index);
    Error_Report(message, true);
    NewRoom = -400;
  }
}
