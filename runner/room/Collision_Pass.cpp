// The collision tree's bookkeeping (dirty and moved lists, keys) and the collision pass.
#include "room/Collision_Pass.h"

#include <algorithm>
#include <vector>

#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"
#include "room/Collision_Tree.h"
#include "room/Room_Class.h"

namespace {

constexpr int32_t kTreeFirstCapacity = 1024;  // nodes

// A queue of instances in the order they were last linked, newest first, kept as an array of
// instances oldest first: linking again moves an instance to the front (its old entry is emptied),
// and emptied entries are dropped from the end as the queue is read and squeezed out when the array
// is full. Each instance notes its entry in one of its queue indices.
class InstanceQueue {
 public:
  explicit InstanceQueue(int32_t indexSlot) : slot_(indexSlot) {}

  CInstance* First() {
    while (count_ > 0 && !items_[count_ - 1]) --count_;
    return count_ > 0 ? items_[count_ - 1] : nullptr;
  }
  // Whether the instance is linked here at a place above `place` (the instance's own note of its
  // place is read first: only a place above is looked up in the array).
  bool IsNewerThan(const CInstance* i, int32_t place) const {
    const int32_t at = i->m_queueIndex[slot_];
    return at > place && at < count_ && items_[at] == i;
  }
  // The entry `ahead` places behind the front, or null (an emptied entry or none): for fetching
  // ahead only.
  CInstance* Peek(int32_t ahead) const {
    const int32_t k = count_ - 1 - ahead;
    return k >= 0 ? items_[k] : nullptr;
  }
  // The number of places (emptied entries included) and the entry at a place (null when emptied).
  int32_t Places() const { return count_; }
  CInstance* At(int32_t place) const { return items_[place]; }
  // Unlinks every instance, newest first, handing each (already unlinked) and its former place to
  // `fn`, which must not link into this queue.
  template <typename Fn>
  void Drain(Fn fn) {
    for (int32_t k = count_ - 1; k >= 0; --k) {
      if (k >= 6 && items_[k - 6]) Instance_Prefetch(items_[k - 6], kInstanceCollisionFields);
      CInstance* i = items_[k];
      if (!i) continue;
      items_[k] = nullptr;
      i->m_queueIndex[slot_] = -1;
      live_--;
      fn(i, k);
    }
    count_ = 0;
  }
  void Unlink(CInstance* i) {
    int32_t& at = i->m_queueIndex[slot_];
    if (at < 0 || at >= count_ || items_[at] != i) return;
    items_[at] = nullptr;
    at = -1;
    live_--;
  }
  // Links at the front, unlinking first when already here.
  void Link(CInstance* i) {
    const int32_t at = i->m_queueIndex[slot_];
    if (at >= 0 && at == count_ - 1 && items_[at] == i) return;
    Unlink(i);
    if (count_ == capacity_ && !MakeRoom()) return;
    items_[count_] = i;
    i->m_queueIndex[slot_] = count_++;
    live_++;
  }
  void Clear() {
    while (CInstance* i = First()) Unlink(i);
    count_ = 0;
  }
  void Release() {
    Clear();
    MemoryManager::Free(items_);
    items_ = nullptr;
    capacity_ = 0;
  }

 private:
  // Squeezes out emptied entries when at least a quarter are empty, else grows the array.
  bool MakeRoom() {
    constexpr int32_t kMostItems = 1 << 28;  // the array's bytes stay below 2^32
    if (live_ <= count_ - count_ / 4 - 1 || capacity_ >= kMostItems) {
      int32_t kept = 0;
      for (int32_t k = 0; k < count_; ++k) {
        if (CInstance* i = items_[k]) {
          items_[kept] = i;
          i->m_queueIndex[slot_] = kept++;
        }
      }
      count_ = kept;
      if (count_ < capacity_) return true;
    }
    if (capacity_ >= kMostItems) return false;
    const int32_t capacity = capacity_ < 64 ? 64 : 2 * capacity_;
    auto* grown = static_cast<CInstance**>(
        MemoryManager::ReAlloc(items_, uint32_t(sizeof(CInstance*) * size_t(capacity)), __FILE__, __LINE__));
    if (!grown) return false;
    items_ = grown;
    capacity_ = capacity;
    return true;
  }

  int32_t slot_;
  CInstance** items_ = nullptr;
  int32_t count_ = 0;  // entries in use, emptied ones included
  int32_t live_ = 0;   // entries holding an instance
  int32_t capacity_ = 0;
};

enum : int32_t { kDirtySlot = 0, kMovedSlot = 1, kRetestSlot = 2 };

InstanceQueue g_dirty(kDirtySlot);
InstanceQueue g_moved(kMovedSlot);
InstanceQueue g_retest(kRetestSlot);  // within a pass: the animated precise masks to test again
RTree* g_tree = nullptr;

// The pairs of the current pass: (tested instance, candidate), reused from pass to pass.
CInstance** g_pairs = nullptr;
int32_t g_pairCount = 0;
int32_t g_pairCapacity = 0;

// (Read from the copy of the two flags beside the other fields the pass reads.)
bool Active(const CInstance* i) { return !i->m_ineligible; }

// An active instance of an object whose collisions are enabled belongs in the tree.
bool BelongsInTree(const CInstance* i) {
  return Active(i) && i->m_object && (i->m_object->m_flags & OBJECT_FLAG_COLLISIONS_ENABLED) != 0;
}

RTree* NewTree() { return new RTree(kTreeFirstCapacity); }

RTree* TreeForWrite() {
  if (!g_tree) g_tree = NewTree();
  return g_tree;
}

void Key(CInstance* i) {
  i->m_treeEntry = TreeForWrite()->Insert(Collision_Key(i->i_bbox), i);
  i->m_inCollisionTree = true;
}

void Unkey(CInstance* i, const InstanceBBox& box) {
  if (g_tree && i->m_inCollisionTree) {
    // The entry's number saves the search (a number from another tree is refused).
    if (!g_tree->RemoveEntry(i->m_treeEntry, i)) g_tree->Remove(Collision_Key(box), i, true);
  }
  i->m_inCollisionTree = false;
}

// Asks for what the walk of the dirty queue reads a few instances ahead: the records, then the
// entries' places in the entry table, then the leaves the table names and the nodes above them, one
// level per step as the instance comes nearer (the removal of the entry goes up from its leaf, and
// the insertion after it comes down the same way). (Always inlined: GCC takes a call that only asks
// ahead for a call with no effect and drops it.)
inline __attribute__((always_inline)) void FetchAhead(const InstanceQueue& queue) {
  constexpr int32_t kAhead = 10;
  if (CInstance* later = queue.Peek(kAhead)) {
    Instance_Prefetch(later, kInstancePassFields);
    Instance_Prefetch(later, kInstanceMotionFields);
    Instance_Prefetch(later, kInstanceShapeFields);
    Instance_Prefetch(later, kInstanceCollisionFields);
  }
  if (!g_tree) return;
  if (CInstance* next = queue.Peek(kAhead - 2)) g_tree->PrefetchEntry(next->m_treeEntry);
  for (int32_t up = 0; up < 3; ++up)
    if (CInstance* next = queue.Peek(kAhead - 4 - 2 * up)) g_tree->PrefetchAbove(g_tree->LeafOf(next->m_treeEntry), up);
}

// ---- The services the instance setters call ----

void MarkDirty(CInstance* i) {
  if (!g_GameOptions.collisionTree) return;
  g_dirty.Link(i);
  g_moved.Link(i);
}

void UpdateInstance(CInstance* i, const InstanceBBox& before) {
  if (!g_GameOptions.collisionTree || !BelongsInTree(i)) return;
  Unkey(i, before);
  Key(i);
}

void RemoveInstance(CInstance* i) {
  Unkey(i, i->i_bbox);
  g_dirty.Unlink(i);
  g_moved.Unlink(i);
  g_retest.Unlink(i);
}

// ---- The pass ----

bool AppendPair(CInstance* a, CInstance* b) {
  if (g_pairCount >= g_pairCapacity) {
    const int32_t capacity = 2 * std::max(g_pairCapacity, 32);
    auto* grown = static_cast<CInstance**>(
        MemoryManager::ReAlloc(g_pairs, uint32_t(sizeof(CInstance*) * 2 * size_t(capacity)), __FILE__, __LINE__));
    if (!grown) return false;
    g_pairs = grown;
    g_pairCapacity = capacity;
  }
  g_pairs[2 * g_pairCount] = a;
  g_pairs[2 * g_pairCount + 1] = b;
  g_pairCount++;
  return true;
}

// An instance's object index; its object record holds it too, beside the other fields the pass
// reads.
int32_t ObjectIndex(const CInstance* i) { return i->m_object ? i->m_object->m_index : i->i_objindex; }

// Whether an instance of the object has a Collision event for instances of the object index.
bool HasCollisionEvent(const CObjectTL* object, int32_t otherIndex) {
  return object && object->GetEventRecursive(EVENT_COLLISION, otherIndex) != nullptr;
}

// The searches of a pass run before the pairs are put in order: each tested instance's candidates
// go to one array, in search order, and its range there is noted by its place in the moved queue
// (begin -1: not searched). The searches run in stages a few searches apart, each asking ahead for
// what the next one reads: a search notes the entry numbers it finds, a few searches later they are
// turned into instances, whose records are asked for, and a few after that the candidates are
// sifted.
struct FoundRange {
  int32_t begin, end;
};
std::vector<uint32_t> g_foundEntries;  // the entry numbers the searches found
std::vector<CInstance*> g_found;       // their instances (the same places)
int32_t g_foundCount = 0;              // places of both in use
std::vector<FoundRange> g_foundAt;     // by place in the moved queue (begin -1: not searched)
// The key, the instance, its object (record and index), its leaf and its place in the moved queue
// of each search: all that the search and the sifting after it need of the instance, so that they
// do not read its record. The planning notes them in queue order; the searches read them in search
// order, from a copy made in that order so that they are read one after another.
struct SearchTask {
  RTreeRect key;
  CInstance* self;
  const CObjectTL* object;
  int32_t objectIndex;
  uint32_t leaf;
  int32_t place;
};
struct SearchOrder {
  uint32_t code;  // the spread bits of the box centre
  int32_t task;   // the search's task in queue order
};
std::vector<SearchTask> g_tasks, g_sortedTasks;
std::vector<FoundRange> g_sortedFound;  // each search's range, in search order
std::vector<SearchOrder> g_order, g_orderScratch;
uint32_t g_planNumber = 0;  // the number of the pass being planned, in the notes it makes (from 1)

// Searches the tree for the key, noting the entries found after those of the searches before;
// returns their range.
FoundRange SearchEntries(const RTreeRect& key) {
  const int32_t begin = g_foundCount;
  int32_t end = begin;
  for (;;) {
    end = begin;
    const int32_t hits = g_tree->SearchEntries(key, g_foundEntries.data(), int32_t(g_foundEntries.size()), &end);
    if (end - begin == hits) break;
    const size_t size = std::max(2 * g_foundEntries.size(), size_t(begin) + size_t(hits) + 64);
    g_foundEntries.resize(size);
    g_found.resize(size);
  }
  g_foundCount = end;
  return FoundRange{begin, end};
}

// Turns the entries a search (by its number in search order) found into the instances other than
// the searching one (keeping their entry numbers beside them), asking for the records of those that
// the planning of this pass did not note.
void Resolve(int32_t search) {
  const CInstance* self = g_sortedTasks[size_t(search)].self;
  FoundRange& range = g_sortedFound[size_t(search)];
  int32_t kept = range.begin;
  for (int32_t k = range.begin; k < range.end; ++k) {
    const uint32_t entry = g_foundEntries[size_t(k)];
    const RTreeEntry& found = g_tree->EntryAt(entry);
    CInstance* candidate = found.instance;
    if (!candidate || candidate == self) continue;
    if (found.notePass != g_planNumber) Instance_Prefetch(candidate, kInstanceCollisionFields);
    g_foundEntries[size_t(kept)] = entry;
    g_found[size_t(kept++)] = candidate;
  }
  range.end = kept;
}

// Whether the pair of a search's instance and a candidate it found (with its entry) is collected.
// The moved queue is tested newest entry first, so a candidate at a higher place is tested before
// the instance and collects the pair itself. A candidate the planning noted is in the moved queue
// and takes part; its note says the rest.
bool Collects(const SearchTask& task, CInstance* candidate, uint32_t entry) {
  const RTreeEntry& found = g_tree->EntryAt(entry);
  if (found.notePass == g_planNumber) {
    const RTreeEntryNote& note = found.note;
    if (!HasCollisionEvent(task.object, note.objectIndex) && !HasCollisionEvent(note.object, task.objectIndex))
      return false;
    return note.place <= task.place;
  }
  if (!HasCollisionEvent(task.object, ObjectIndex(candidate)) &&
      !HasCollisionEvent(candidate->m_object, task.objectIndex))
    return false;
  if (g_moved.IsNewerThan(candidate, task.place)) return false;
  // An instance that is deactivated, marked or kept in a room that is not running takes no part.
  return Active(candidate) && Collision_IsLive(candidate);
}

// Keeps, in order, the candidates of a search that make a collected pair.
void Sift(int32_t search) {
  const SearchTask& task = g_sortedTasks[size_t(search)];
  FoundRange& range = g_sortedFound[size_t(search)];
  int32_t kept = range.begin;
  for (int32_t k = range.begin; k < range.end; ++k)
    if (Collects(task, g_found[size_t(k)], g_foundEntries[size_t(k)])) g_found[size_t(kept++)] = g_found[size_t(k)];
  range.end = kept;
}

// The searches of a pass in an order that keeps the tree nodes they pass through at hand: moved
// instances near each other in the room are searched one after another (by the interleaved bits of
// their box centres within the tree's cover), so a search finds most of its nodes where the one
// before left them. The order of the searches changes nothing else: each one's candidates keep their
// range, and the pairs are collected by place in the moved queue as before.

// Spreads the 16 bits of v to the even bits of the result.
uint32_t SpreadBits(uint32_t v) {
  v &= 0xFFFFu;
  v = (v | (v << 8)) & 0x00FF00FFu;
  v = (v | (v << 4)) & 0x0F0F0F0Fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}

// A coordinate placed on 16 bits within [low, low + span].
uint32_t Scale16(int64_t v, int64_t low, int64_t span) {
  if (v <= low) return 0;
  if (v >= low + span) return 0xFFFFu;
  return uint32_t(((v - low) << 16) / (span + 1));
}

// Sorts the order by code, keeping equal codes in queue order (four passes of eight bits).
void SortOrder() {
  const size_t n = g_order.size();
  g_orderScratch.resize(n);
  for (int32_t shift = 0; shift < 32; shift += 8) {
    size_t start[257] = {};
    for (const SearchOrder& o : g_order) ++start[((o.code >> shift) & 0xFFu) + 1];
    if (start[((g_order[0].code >> shift) & 0xFFu) + 1] == n) continue;  // every code shares these bits
    for (int32_t b = 0; b < 256; ++b) start[b + 1] += start[b];
    for (const SearchOrder& o : g_order) g_orderScratch[start[(o.code >> shift) & 0xFFu]++] = o;
    g_order.swap(g_orderScratch);
  }
}

// Notes the key of every moved instance that takes part (an instance kept in a room that is not
// running pairs with nothing), walking the queue oldest first and asking ahead for the records;
// then puts the searches in room order. (The walk goes the other way from the walk of the dirty
// queue just before it, so that it starts with the records that walk left in the cache.)
void PlanSearches() {
  if (++g_planNumber == 0) {
    // (After 2^32 passes: no old note may pass for a new one.)
    g_tree->ClearNotes();
    g_planNumber = 1;
  }
  const int32_t places = g_moved.Places();
  g_tasks.clear();
  g_order.clear();
  RTreeRect cover{0, 0, 0, 0};
  bool any = false;
  for (int32_t place = 0; place < places; ++place) {
    if (place + 16 < places) {
      if (CInstance* later = g_moved.At(place + 16)) Instance_Prefetch(later, kInstanceCollisionFields);
      if (CInstance* next = g_moved.At(place + 8)) g_tree->PrefetchEntry(next->m_treeEntry);
    }
    CInstance* i = g_moved.At(place);
    if (!i || !Active(i) || !Collision_IsLive(i)) continue;
    const RTreeRect key = Collision_Key(i->i_bbox);
    g_order.push_back(SearchOrder{0, int32_t(g_tasks.size())});
    const int32_t objectIndex = ObjectIndex(i);
    uint32_t leaf = kRTreeNone;
    if (i->m_inCollisionTree &&
        g_tree->SetNote(i->m_treeEntry, i, g_planNumber, RTreeEntryNote{i->m_object, place, objectIndex}))
      leaf = g_tree->LeafOf(i->m_treeEntry);
    g_tasks.push_back(SearchTask{key, i, i->m_object, objectIndex, leaf, place});
    cover = any ? RTree_Union(cover, key) : key;
    any = true;
  }
  if (g_order.size() >= 2) {
    const int64_t spanX = int64_t(cover.maxX) - cover.minX, spanY = int64_t(cover.maxY) - cover.minY;
    for (SearchOrder& o : g_order) {
      const RTreeRect& k = g_tasks[size_t(o.task)].key;
      const uint32_t x = Scale16((int64_t(k.minX) + k.maxX) / 2, cover.minX, spanX);
      const uint32_t y = Scale16((int64_t(k.minY) + k.maxY) / 2, cover.minY, spanY);
      o.code = SpreadBits(x) | (SpreadBits(y) << 1);
    }
    SortOrder();
  }
  // The copy in search order (the reads of the tasks do not wait on each other).
  const size_t count = g_order.size();
  g_sortedTasks.resize(count);
  for (size_t k = 0; k < count; ++k) {
    if (k + 16 < count) __builtin_prefetch(&g_tasks[size_t(g_order[k + 16].task)]);
    g_sortedTasks[k] = g_tasks[size_t(g_order[k].task)];
  }
}

// Searches the tree for every planned instance in room order, asking ahead for the leaf holding the
// instance's own entry and the nodes above it (which its search passes through); then notes each
// search's range by its place in the moved queue.
void SearchMoved() {
  PlanSearches();
  g_foundCount = 0;
  if (g_foundEntries.size() < 64) {
    g_foundEntries.resize(64);
    g_found.resize(64);
  }
  constexpr int32_t kResolveLag = 4, kSiftLag = 8;  // searches between a search and its stages
  const auto count = int32_t(g_sortedTasks.size());
  g_sortedFound.resize(size_t(count));
  for (int32_t k = 0; k < count; ++k) {
    for (int32_t up = 0; up < 3; ++up)
      if (k + 6 - 2 * up < count) g_tree->PrefetchAbove(g_sortedTasks[size_t(k + 6 - 2 * up)].leaf, up);
    g_sortedFound[size_t(k)] = SearchEntries(g_sortedTasks[size_t(k)].key);
    if (k >= kResolveLag) Resolve(k - kResolveLag);
    if (k >= kSiftLag) Sift(k - kSiftLag);
  }
  for (int32_t k = std::max(0, count - kSiftLag); k < count; ++k) {
    if (k >= count - kResolveLag) Resolve(k);
    Sift(k);
  }
  g_foundAt.assign(size_t(g_moved.Places()), FoundRange{-1, -1});
  for (int32_t k = 0; k < count; ++k) g_foundAt[size_t(g_sortedTasks[size_t(k)].place)] = g_sortedFound[size_t(k)];
}

void MoveBack(CInstance* i) {
  i->SetPosition(i->i_xprevious, i->i_yprevious);
  i->SetPathPosition(i->i_pathpositionprevious);
}

// Steps 2 to 5 of handling a colliding pair (a the tested instance, b the candidate).
void HandleTouchingPair(CInstance* a, CInstance* b, bool tree) {
  if (tree) g_moved.Link(b);
  if (a->i_solid || b->i_solid) {
    MoveBack(a);
    MoveBack(b);
  }
  PerformInstanceEvent(a, b, EVENT_COLLISION, ObjectIndex(b));
  PerformInstanceEvent(b, a, EVENT_COLLISION, ObjectIndex(a));
  if (a->i_solid || b->i_solid) {
    a->AdvancePath();
    b->AdvancePath();
    a->SetPosition(a->i_x + a->i_hspeed, a->i_y + a->i_vspeed);
    b->SetPosition(b->i_x + b->i_hspeed, b->i_y + b->i_vspeed);
    if (a->Collision_Instance(b, true)) {
      MoveBack(a);
      MoveBack(b);
    }
  }
}

// An animated precise mask is tested again in the next step even without movement. (The mask is
// looked up apart, so that an instance without a precise mask is judged by the line of its record
// that the pass reads anyway.)
__attribute__((noinline)) bool HasAnimatedMask(const CInstance* i) {
  SpriteInfo s{};
  return Sprite_Info(i->i_maskindex >= 0 ? i->i_maskindex : i->i_spriteindex, &s) && s.frameCount >= 2;
}
bool HasAnimatedPreciseMask(const CInstance* i) { return i->i_precise && HasAnimatedMask(i); }

void PassWithTree() {
  g_pairCount = 0;
  if (g_tree) {
    Collision_UpdateDirty();
    SearchMoved();
    // The moved queue, newest first: the pairs in that order.
    g_moved.Drain([](CInstance* i, int32_t place) {
      if (place >= 8 && g_foundAt[size_t(place - 8)].begin >= 0)
        __builtin_prefetch(g_found.data() + g_foundAt[size_t(place - 8)].begin);
      if (!Active(i)) return;
      const FoundRange found = g_foundAt[size_t(place)];
      for (int32_t k = found.begin; k < found.end; ++k) AppendPair(i, g_found[size_t(k)]);
      if (HasAnimatedPreciseMask(i)) g_retest.Link(i);
    });
    while (CInstance* i = g_retest.First()) {
      g_retest.Unlink(i);
      g_moved.Link(i);
    }
  }
  for (int32_t k = 0; k < g_pairCount; ++k) {
    if (k + 4 < g_pairCount) {
      // (The instance tests read the flags, the shape and the box.)
      for (CInstance* later : {g_pairs[2 * k + 8], g_pairs[2 * k + 9]}) {
        Instance_Prefetch(later, kInstancePassFields);
        Instance_Prefetch(later, kInstanceShapeFields);
        Instance_Prefetch(later, kInstanceCollisionFields);
      }
    }
    CInstance* a = g_pairs[2 * k];
    CInstance* b = g_pairs[2 * k + 1];
    if (a->Collision_Instance(b, true)) HandleTouchingPair(a, b, true);
  }
}

// Instances made after the pair's walk began (creation stamp above the noted pass) are skipped.
bool TakesPart(const CInstance* i, uint64_t noted) { return Active(i) && i->m_passStamp <= noted; }

void PassWithPairList() {
  for (int32_t k = 0; k < CollisionPairs.count; ++k) {
    const ObjectPair& pair = CollisionPairs.entries[k];
    if (!pair.enabled) continue;
    const CObjectTL* a = Object_Data(pair.object);
    const CObjectTL* b = Object_Data(pair.other);
    if (!a || a->m_allInstances.count == 0) continue;
    const uint64_t noted = Run_NextPassStamp();
    if (!b) continue;
    for (ObjectInstanceNode* na = a->m_allInstances.first; na; na = na->next) {
      CInstance* ia = na->instance;
      if (!TakesPart(ia, noted)) continue;
      for (ObjectInstanceNode* nb = b->m_allInstances.first; nb; nb = nb->next) {
        CInstance* ib = nb->instance;
        if (TakesPart(ib, noted) && ia->Collision_Instance(ib, true)) HandleTouchingPair(ia, ib, false);
      }
    }
  }
}

}  // namespace

RTreeRect Collision_Key(const InstanceBBox& b) {
  return RTreeRect{std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                   std::max(b.top, b.bottom)};
}

bool Collision_IsLive(CInstance* instance) {
  // The id map notes on the instance the id it is found under (-1 is never a key).
  return instance->m_findableAs == instance->i_id && instance->i_id != -1;
}

void Collision_Install() {
  g_CollisionHooks.markDirty = MarkDirty;
  g_CollisionHooks.updateInstance = UpdateInstance;
  g_CollisionHooks.removeInstance = RemoveInstance;
}

void Collision_Reset() {
  Collision_DestroyTree();
  g_dirty.Release();
  g_moved.Release();
  g_retest.Release();
  MemoryManager::Free(g_pairs);
  g_pairs = nullptr;
  std::vector<CInstance*>().swap(g_found);
  std::vector<FoundRange>().swap(g_foundAt);
  std::vector<SearchTask>().swap(g_tasks);
  std::vector<SearchTask>().swap(g_sortedTasks);
  std::vector<FoundRange>().swap(g_sortedFound);
  std::vector<uint32_t>().swap(g_foundEntries);
  g_foundCount = 0;
  std::vector<SearchOrder>().swap(g_order);
  std::vector<SearchOrder>().swap(g_orderScratch);
  g_pairCount = g_pairCapacity = 0;
  g_planNumber = 0;
}

bool Collision_TreeInUse() { return g_GameOptions.collisionTree; }
RTree* Collision_Tree() { return g_tree; }
int32_t Collision_RootCount() { return g_tree ? g_tree->RootCount() : 0; }

void Collision_AddInstance(CInstance* instance) {
  if (!g_GameOptions.collisionTree) return;
  TreeForWrite();
  instance->Compute_BoundingBox(true);
  g_moved.Link(instance);
}

void Collision_UpdateDirty() {
  while (CInstance* i = g_dirty.First()) {
    FetchAhead(g_dirty);
    g_dirty.Unlink(i);
    if (Active(i)) i->Compute_BoundingBox(true);
  }
}

void Collision_DestroyTree() {
  delete g_tree;
  g_tree = nullptr;
}

void Collision_RebuildTree() {
  // The tree before it is its caller's to free (the cleanup of marked instances frees it first).
  g_tree = NewTree();
  if (!Run_Room) return;
  for (CInstance* i = Run_Room->deactivated.first; i; i = i->m_next) i->m_inCollisionTree = false;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next) i->m_inCollisionTree = false;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next) {
    if (!BelongsInTree(i)) continue;
    if (i->m_bboxDirty)
      i->Compute_BoundingBox(true);
    else
      Key(i);
  }
}

bool Collision_SkipCandidate() { return false; }

void HandleCollision() {
  if (g_GameOptions.collisionTree)
    PassWithTree();
  else
    PassWithPairList();
}
