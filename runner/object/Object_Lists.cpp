// The dispatch lists (which objects have or inherit a handler of each event) and the collision
// pairs, built when a game starts.
#include <algorithm>

#include "object/Object_Class.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"

namespace {

constexpr int32_t kSubNumbers = 256;
EventObjectList g_lists[EVENT_TYPE_COUNT][kSubNumbers];
const EventObjectList g_emptyList;

ObjectPair* g_pairs = nullptr;
int32_t g_pairCount = 0;
int32_t g_pairCapacity = 0;

void Append(EventObjectList& list, int32_t object) {
  if (list.count >= list.capacity) {
    list.capacity += 5;
    list.objects = static_cast<int32_t*>(MemoryManager::ReAlloc(
        list.objects, static_cast<uint32_t>(sizeof(int32_t) * size_t(list.capacity)), __FILE__, __LINE__));
  }
  list.objects[list.count++] = object;
}

void AppendPair(const ObjectPair& pair) {
  if (g_pairCount >= g_pairCapacity) {
    g_pairCapacity += 5;
    g_pairs = static_cast<ObjectPair*>(MemoryManager::ReAlloc(
        g_pairs, static_cast<uint32_t>(sizeof(ObjectPair) * size_t(g_pairCapacity)), __FILE__, __LINE__));
  }
  g_pairs[g_pairCount++] = pair;
}

// The highest sub-number each event type gets a list for (-1: none).
int32_t LastSubNumber(int32_t type) {
  switch (type) {
    case EVENT_CREATE:
    case EVENT_DESTROY:
    case EVENT_DRAW:
      return 0;
    case EVENT_ALARM:
      return 12;
    case EVENT_STEP:
      return 16;
    case EVENT_KEYBOARD:
    case EVENT_MOUSE:
    case EVENT_OTHER:
    case EVENT_KEYPRESS:
    case EVENT_KEYRELEASE:
      return 128;
    default:
      return -1;
  }
}

}  // namespace

const EventObjectList& Object_EventList(int32_t type, int32_t s) {
  if (type < 0 || type >= EVENT_TYPE_COUNT || s < 0 || s >= kSubNumbers) return g_emptyList;
  return g_lists[type][s];
}

int32_t Object_PairCount() { return g_pairCount; }
const ObjectPair* Object_Pairs() { return g_pairs; }

void Object_BuildEventLists() {
  const int32_t count = Object_Count();
  for (int32_t t = 0; t < EVENT_TYPE_COUNT; ++t) {
    for (int32_t s = 0; s < kSubNumbers; ++s) g_lists[t][s].count = 0;
    const int32_t last = LastSubNumber(t);
    for (int32_t s = 0; s <= last; ++s) {
      for (int32_t i = 0; i < count; ++i) {
        const CObjectTL* o = Object_Data(i);
        if (o && o->GetEventRecursive(t, s)) Append(g_lists[t][s], i);
      }
    }
  }

  // Collision pairs: with the collision tree (and not every object using physics) only the flags.
  g_pairCount = 0;
  bool allPhysics = true;
  for (int32_t i = 0; i < count; ++i) {
    const CObjectTL* o = Object_Data(i);
    if (o && !o->m_usesPhysics) allPhysics = false;
  }
  const bool recordPairs = allPhysics || !g_GameOptions.collisionTree;
  for (int32_t i = 0; i < count; ++i) {
    CObjectTL* a = Object_Data(i);
    if (!a) continue;
    for (int32_t p = 0; p < count; ++p) {
      if (!a->GetEventRecursive(EVENT_COLLISION, p)) continue;
      CObjectTL* b = Object_Data(p);
      if (recordPairs) {
        const int32_t lo = std::min(i, p), hi = std::max(i, p);
        bool known = false;
        for (int32_t k = 0; k < g_pairCount && !known; ++k)
          known = g_pairs[k].object == lo && g_pairs[k].other == hi;
        if (known) continue;
        AppendPair(ObjectPair{i, p, a, b, 1});
      }
      a->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
      if (b) b->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
    }
  }
}

// A deleted object leaves no pair behind that points at its record.
void Object_ForgetPairs(int32_t index) {
  int32_t kept = 0;
  for (int32_t k = 0; k < g_pairCount; ++k)
    if (g_pairs[k].object != index && g_pairs[k].other != index) g_pairs[kept++] = g_pairs[k];
  g_pairCount = kept;
}

void Object_FreeEventLists() {
  for (auto& row : g_lists) {
    for (EventObjectList& list : row) {
      MemoryManager::Free(list.objects);
      list = EventObjectList{};
    }
  }
  MemoryManager::Free(g_pairs);
  g_pairs = nullptr;
  g_pairCount = g_pairCapacity = 0;
}
