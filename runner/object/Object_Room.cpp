// The room-facing state of the object code: the current room's lists, the process-wide run state
// and the pending-instance lists.
#include "object/Object_Room.h"

#include "object/Object_Instance.h"
#include "platform/MemoryManager.h"

RunningRoomHooks g_RunningRoomHooks;
CRoom* object_detail::runRoom = nullptr;
int32_t object_detail::runRoomIndex = -1;
namespace {
int32_t g_transitionKind = 0;
uint64_t g_passCounter = 0;
}  // namespace
// Other code reads these through const references; the values change only through the functions
// below.
const int32_t& Run_TransitionKind = g_transitionKind;
const uint64_t& Run_PassCounter = g_passCounter;

void Run_SetRoom(CRoom* room) { object_detail::runRoom = room; }
void Run_SetRoomIndex(int32_t index) { object_detail::runRoomIndex = index; }
void Run_SetTransitionKind(int32_t kind) { g_transitionKind = kind; }
// Returns the value before counting up: 0 first, then 1.
uint64_t Run_NextPassStamp() { return g_passCounter++; }
InstancePtrList Run_RelinkList;
InstancePtrList Run_DepthChangeList;
InstancePtrList PendingActivations;

bool InstancePtrList::Contains(const CInstance* instance) const {
  for (int32_t i = 0; i < count; ++i)
    if (items[i] == instance) return true;
  return false;
}

// Keeps insertion order and holds an instance at most once; the list stores pointers and does not
// own the instances.
void InstancePtrList::AddOnce(CInstance* instance) {
  if (Contains(instance)) return;
  if (count >= capacity) {
    // Capacity goes 0, 32, 64 and so on.
    const int32_t grown = capacity ? capacity * 2 : 32;
    items = static_cast<CInstance**>(
        MemoryManager::ReAlloc(items, static_cast<uint32_t>(sizeof(CInstance*) * size_t(grown)), __FILE__, __LINE__));
    capacity = grown;
  }
  items[count++] = instance;
}

// Closes the gap so the order stays; a loop running forward over the list would skip the entry
// that moves into the freed place.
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

// The counter holds the last id tried, so the search resumes after it.
int32_t Id_NextUnwrapped(int32_t* counter, int32_t first, bool (*inUse)(int32_t id)) {
  // 0x7FFFFFFF is left out: it is the one id the id maps cannot hold.
  for (int64_t tries = 0; tries < int64_t(0x7FFFFFFF); ++tries) {
    // After 0x7FFFFFFE the counter restarts, and the next id tried is first.
    if (*counter >= 0x7FFFFFFE || *counter < first - 1) *counter = first - 1;
    ++*counter;
    // Without an inUse test the first candidate is taken.
    if (!inUse || !inUse(*counter)) return *counter;
  }
  return -1;
}
