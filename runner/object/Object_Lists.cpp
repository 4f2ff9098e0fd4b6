// The dispatch lists (which objects have or inherit a handler of each event) and the collision
// pairs, built when a game starts.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "object/Object_Class.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"

CollisionPairList object_detail::collisionPairs;

namespace {

constexpr int32_t kSubNumbers = 256;
EventObjectList g_lists[EVENT_TYPE_COUNT][kSubNumbers];
const EventObjectList g_emptyList;

CollisionPairList& g_pairs = object_detail::collisionPairs;

// The next capacity of a full array: 5 entries more, within what a 32-bit byte count can hold (the
// same capacity when it cannot grow).
int32_t Grown(int32_t capacity, size_t element) {
  const int64_t limit = std::min<int64_t>(INT32_MAX, int64_t(UINT32_MAX / element));
  return int32_t(std::min<int64_t>(int64_t(capacity) + 5, limit));
}

// Appends to a growable array of count, capacity and items (unchanged when it cannot grow).
template <class T>
void AppendTo(int32_t& count, int32_t& capacity, T*& items, const T& value) {
  if (count >= capacity) {
    if (Grown(capacity, sizeof(T)) == capacity) return;
    capacity = Grown(capacity, sizeof(T));
    items = static_cast<T*>(
        MemoryManager::ReAlloc(items, static_cast<uint32_t>(sizeof(T) * size_t(capacity)), __FILE__, __LINE__));
  }
  items[count++] = value;
}

void Append(EventObjectList& list, int32_t object) { AppendTo(list.count, list.capacity, list.objects, object); }

void AppendPair(const ObjectPair& pair) { AppendTo(g_pairs.count, g_pairs.capacity, g_pairs.entries, pair); }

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

namespace {

// The parent links turned round: for each object, the objects whose parent it is (both must exist,
// as the chain walks of the event lookups require). Walking down from an object that has a handler
// finds every object that inherits it, each once, whatever the shape of the links (cycles included).
struct ChildLinks {
  std::vector<int32_t> first;  // per object: start of its children in `children` (count + 1)
  std::vector<int32_t> children;
  std::vector<uint32_t> seen;  // per object: the walk that last reached it
  uint32_t walk = 0;
  std::vector<int32_t> stack;

  explicit ChildLinks(int32_t count) : first(size_t(count) + 1, 0), seen(size_t(count), 0) {
    auto parentOf = [](int32_t i) {
      const CObjectTL* o = Object_Data(i);
      const int32_t p = o ? int32_t(o->m_parentIndex) : -1;
      return p >= 0 && Object_Data(p) ? p : -1;
    };
    for (int32_t i = 0; i < count; ++i) {
      const int32_t p = parentOf(i);
      if (p >= 0 && p < count) ++first[size_t(p) + 1];
    }
    for (size_t i = 0; i < size_t(count); ++i) first[i + 1] += first[i];
    children.resize(size_t(first[size_t(count)]));
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t p = parentOf(i);
      if (p >= 0 && p < count) children[size_t(fill[size_t(p)]++)] = i;
    }
  }

  void NewWalk() {
    if (++walk == 0) {
      std::fill(seen.begin(), seen.end(), 0u);
      walk = 1;
    }
  }
  // Adds to `out` the object and every object below it not yet reached in this walk.
  void Descend(int32_t root, std::vector<int32_t>& out) {
    if (root < 0 || size_t(root) >= seen.size() || seen[size_t(root)] == walk) return;
    seen[size_t(root)] = walk;
    stack.push_back(root);
    while (!stack.empty()) {
      const int32_t x = stack.back();
      stack.pop_back();
      out.push_back(x);
      for (int32_t k = first[size_t(x)]; k < first[size_t(x) + 1]; ++k) {
        const int32_t c = children[size_t(k)];
        if (seen[size_t(c)] != walk) {
          seen[size_t(c)] = walk;
          stack.push_back(c);
        }
      }
    }
  }
};

// The own defined handler sub-numbers of one event type, below `limit`.
template <class Visit>
void ForEachOwnEvent(const CObjectTL* o, int32_t type, int32_t limit, Visit visit) {
  const CObjectTL::EventArray& a = o->m_events[type];
  const int32_t n = std::min(a.count, limit);
  for (int32_t s = 0; s < n; ++s) {
    const CEvent* e = a.events[s];
    if (e && e->m_defined) visit(s);
  }
}

}  // namespace

// An object is on the list of (type, s) when it or an ancestor has that handler: the lists are the
// objects below each owner of a handler. The work grows with the objects and the handlers, not
// with the length of the parent chains.
void Object_BuildEventLists() {
  const int32_t count = std::max(Object_Count(), 0);
  ChildLinks links(count);
  std::vector<int32_t> found;
  for (int32_t t = 0; t < EVENT_TYPE_COUNT; ++t) {
    for (int32_t s = 0; s < kSubNumbers; ++s) g_lists[t][s].count = 0;
    const int32_t last = LastSubNumber(t);
    if (last < 0) continue;
    std::vector<std::vector<int32_t>> owners(size_t(last) + 1);
    for (int32_t i = 0; i < count; ++i) {
      if (const CObjectTL* o = Object_Data(i))
        ForEachOwnEvent(o, t, last + 1, [&](int32_t s) { owners[size_t(s)].push_back(i); });
    }
    for (int32_t s = 0; s <= last; ++s) {
      if (owners[size_t(s)].empty()) continue;
      found.clear();
      links.NewWalk();
      for (int32_t owner : owners[size_t(s)]) links.Descend(owner, found);
      std::sort(found.begin(), found.end());
      for (int32_t i : found) Append(g_lists[t][s], i);
    }
  }

  // Collision pairs: with the collision tree (and not every object using physics) only the flags.
  // Object i meets object p when i's chain has a collision handler for p or for an ancestor of p.
  g_pairs.count = 0;
  bool allPhysics = true;
  for (int32_t i = 0; i < count; ++i) {
    const CObjectTL* o = Object_Data(i);
    if (o && !o->m_usesPhysics) allPhysics = false;
  }
  const bool recordPairs = allPhysics || !g_GameOptions.collisionTree;
  // Each object's own collision handler sub-numbers (below the object count), read once.
  std::vector<int32_t> ownFirst(size_t(count) + 1, 0), ownSubs;
  for (int32_t i = 0; i < count; ++i) {
    if (const CObjectTL* o = Object_Data(i))
      ForEachOwnEvent(o, EVENT_COLLISION, count, [&](int32_t s) { ownSubs.push_back(s); });
    ownFirst[size_t(i) + 1] = int32_t(ownSubs.size());
  }
  // Adds the objects a handler of the owner meets: its sub-number, and the objects below it.
  auto targetsOf = [&](int32_t owner, std::vector<int32_t>& out) {
    for (int32_t k = ownFirst[size_t(owner)]; k < ownFirst[size_t(owner) + 1]; ++k) {
      const int32_t s = ownSubs[size_t(k)];
      // The handler's own sub-number counts whether or not an object has it.
      if (links.seen[size_t(s)] != links.walk && !Object_Data(s)) {
        links.seen[size_t(s)] = links.walk;
        out.push_back(s);
      } else {
        links.Descend(s, out);
      }
    }
  };
  // The objects that have or inherit a collision handler: every object below a handler's owner.
  // Each notes the nearest owner on its chain (itself when it owns one), so that a chain walk
  // steps from owner to owner.
  std::vector<int32_t> handlers, nearestOwner(size_t(count), -1);
  links.NewWalk();
  for (int32_t i = 0; i < count; ++i)
    if (ownFirst[size_t(i) + 1] > ownFirst[size_t(i)]) nearestOwner[size_t(i)] = i;
  for (int32_t i = 0; i < count; ++i) {
    if (nearestOwner[size_t(i)] != i) continue;
    links.Descend(i, handlers);
    // Below an owner down to the next owners, the objects' nearest owner is this one.
    links.stack.assign(1, i);
    while (!links.stack.empty()) {
      const int32_t x = links.stack.back();
      links.stack.pop_back();
      for (int32_t k = links.first[size_t(x)]; k < links.first[size_t(x) + 1]; ++k) {
        const int32_t c = links.children[size_t(k)];
        if (nearestOwner[size_t(c)] >= 0) continue;  // an owner, or reached already
        nearestOwner[size_t(c)] = i;
        links.stack.push_back(c);
      }
    }
  }
  if (!recordPairs) {
    // Flags only: the objects with handlers, and every target of a handler.
    std::vector<int32_t> targets;
    for (int32_t i : handlers) Object_Data(i)->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
    links.NewWalk();
    for (int32_t i = 0; i < count; ++i) targetsOf(i, targets);
    for (int32_t p : targets)
      if (CObjectTL* b = Object_Data(p)) b->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
    return;
  }

  std::sort(handlers.begin(), handlers.end());
  std::vector<uint32_t> chainSeen(size_t(count), 0);
  std::unordered_set<uint64_t> recorded;
  std::vector<int32_t> targets;
  for (int32_t i : handlers) {
    CObjectTL* a = Object_Data(i);
    // Every target of the handlers on i's chain, each chain level once.
    targets.clear();
    links.NewWalk();
    for (int32_t x = nearestOwner[size_t(i)]; x >= 0 && chainSeen[size_t(x)] != uint32_t(i) + 1;) {
      chainSeen[size_t(x)] = uint32_t(i) + 1;
      targetsOf(x, targets);
      const int32_t p = Object_Data(x)->m_parentIndex;
      x = p >= 0 && p < count && Object_Data(p) ? nearestOwner[size_t(p)] : -1;
    }
    if (targets.empty()) continue;
    std::sort(targets.begin(), targets.end());
    for (int32_t p : targets) {
      CObjectTL* b = Object_Data(p);
      const uint64_t key = (uint64_t(uint32_t(std::min(i, p))) << 32) | uint32_t(std::max(i, p));
      if (recorded.insert(key).second) AppendPair(ObjectPair{i, p, a, b, 1});
      a->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
      if (b) b->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
    }
  }
}

// A deleted object leaves no pair behind that points at its record.
void Object_ForgetPairs(int32_t index) {
  int32_t kept = 0;
  for (int32_t k = 0; k < g_pairs.count; ++k)
    if (g_pairs.entries[k].object != index && g_pairs.entries[k].other != index)
      g_pairs.entries[kept++] = g_pairs.entries[k];
  g_pairs.count = kept;
}

void Object_FreeEventLists() {
  for (auto& row : g_lists) {
    for (EventObjectList& list : row) {
      MemoryManager::Free(list.objects);
      list = EventObjectList{};
    }
  }
  MemoryManager::Free(g_pairs.entries);
  g_pairs = CollisionPairList{};
}
