// The spatial index of instance bounding boxes: an R-tree of at most 6 branches per node and a
// minimum fill of 2, with quadratic splits, whose nodes come from a pool and are recycled through a
// free list, so inserts and removals stop allocating once the pool has grown.
//
// Nodes name each other, and leaves name their instances, by 32-bit numbers (a node's place in the
// pool, an entry's place in the tree's entry table), so that a node fills two cache lines: a search
// that enters a node reads nothing else of it.
#pragma once
#include <cstdint>

class CInstance;
struct RTreeSegment;

// Inclusive integer rectangle; min <= max on each axis.
struct RTreeRect {
  int32_t minX, minY, maxX, maxY;
};

// No node or entry.
constexpr uint32_t kRTreeNone = 0xFFFFFFFFu;

// A branch as it is handed around: its rectangle and its child node (inner nodes) or entry
// (leaves).
struct RTreeBranch {
  RTreeRect rect;
  uint32_t slot;
};

struct alignas(64) RTreeNode {
  RTreeRect rect[6];
  uint32_t slot[6];  // child node numbers (inner nodes) or entry numbers (leaves)
  // In the tree: the parent's number (kRTreeNone for the root). Out of it: the next node of the
  // pool's free list or of a removal's list of nodes to reinsert.
  uint32_t link;
  int16_t count;  // 0 to 6
  int16_t level;  // 0 for leaves; the root is highest; -1 in the pool
};
static_assert(sizeof(RTreeNode) == 128, "a node fills two cache lines");

// Hands out nodes from one array, numbered by their place in it, that starts with room for
// `capacity` nodes and doubles when full; freed nodes are kept for reuse and the array goes back only
// when the pool is destroyed. Taking a node may move the array, so no node reference is kept across
// a Take.
class RTreeNodePool {
 public:
  explicit RTreeNodePool(int32_t capacity);
  ~RTreeNodePool();
  RTreeNodePool(const RTreeNodePool&) = delete;
  RTreeNodePool& operator=(const RTreeNodePool&) = delete;

  // The number of a node with count 0 and level -1; kRTreeNone only when memory ran out.
  uint32_t Take();
  void Give(uint32_t node);
  // Whether the number was handed out by this pool (the node is in a tree or free).
  bool Holds(uint32_t node) const { return node < handedOut_; }
  RTreeNode& operator[](uint32_t node) { return nodes_[node]; }
  const RTreeNode& operator[](uint32_t node) const { return nodes_[node]; }
  uint32_t Capacity() const { return capacity_; }

 private:
  bool Grow();

  RTreeNode* nodes_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t handedOut_ = 0;
  uint32_t free_ = kRTreeNone;
};

// Called for each leaf entry found; false stops the search.
using RTreeCallback = bool (*)(CInstance* instance, void* context);

// Told the leaf and the entry number of an instance's entry whenever the entry is placed in a
// leaf (the tree keeps each entry's leaf itself too).
using RTreeLeafHook = void (*)(CInstance* instance, uint32_t leaf, uint32_t entry);

class CObjectTL;

// What the collision pass notes of an entry's instance as it plans a pass's searches, so that the
// sifting of the candidates found need not read their records: the instance's place in the queue
// of moved instances and its object. The tree keeps it beside the entry, with the number of the
// pass that made it (0: none yet; cleared when the entry is made), and reads nothing of it.
struct RTreeEntryNote {
  const CObjectTL* object;
  int32_t place;
  int32_t objectIndex;
};

// An entry of the tree: its instance, the leaf holding it (kRTreeNone while free) and the note. An
// entry fills half a cache line, and the entry table starts on one.
struct RTreeEntry {
  CInstance* instance;
  uint32_t leaf;
  uint32_t notePass;
  RTreeEntryNote note;
};
static_assert(sizeof(RTreeEntry) == 32, "two entries to a cache line");

class RTree {
 public:
  static constexpr int32_t kMaxBranches = 6;
  static constexpr int32_t kMinBranches = 2;

  // `capacity`: the nodes the pool has room for at first.
  explicit RTree(int32_t capacity);
  virtual ~RTree();
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  // Returns the entry's number (kRTreeNone when memory ran out), which stays the entry's until it
  // is removed.
  uint32_t Insert(const RTreeRect& rect, CInstance* instance);
  // Removes the leaf entry of the instance, looking under the rectangle and, when it is not found
  // there and searchEverywhere is set, in the whole tree. False when it is not found.
  bool Remove(const RTreeRect& rect, CInstance* instance, bool searchEverywhere);
  // The same as Remove with search everywhere, for the entry the leaf hook last reported for the
  // instance: the path up from the leaf is the one the search would find, so the tree ends up
  // exactly as after Remove. False, with nothing changed, when the leaf does not hold that entry of
  // the instance (a note from another tree, say), so the caller can fall back to Remove.
  bool RemoveFromLeaf(uint32_t leaf, uint32_t entry, CInstance* instance);
  // The same for the entry of that number, from the leaf the tree noted for it: false, with nothing
  // changed, when the number is not an entry of the instance.
  bool RemoveEntry(uint32_t entry, CInstance* instance);
  void SetLeafHook(RTreeLeafHook hook) { leafHook_ = hook; }
  // Passes every leaf entry whose rectangle overlaps the query to the callback, depth first in
  // branch order, until the callback answers false. Returns the number of entries passed.
  int32_t Search(const RTreeRect& rect, RTreeCallback callback, void* context) const;
  // The entry numbers of the same entries in the same order, appended to `out` (of room for
  // `capacity`, `count` used) while there is room; asks ahead for their places in the entry table.
  // Returns the number of entries found (those that did not fit included).
  int32_t SearchEntries(const RTreeRect& rect, uint32_t* out, int32_t capacity, int32_t* count) const;
  // The same for a line segment: a node (or entry) is entered only when the segment, clipped to
  // its x range, overlaps its y range (the rectangle taken from min to max + 1).
  int32_t SearchLine(float x1, float y1, float x2, float y2, RTreeCallback callback, void* context) const;
  // Asks the processor for a node ahead of its use, both its cache lines (a number not handed out
  // is ignored). (These are always inlined: GCC takes a call that only asks ahead for a call with no
  // effect and drops it.)
  __attribute__((always_inline)) void Prefetch(uint32_t node) const {
    if (!pool_.Holds(node)) return;
    __builtin_prefetch(&pool_[node]);
    __builtin_prefetch(reinterpret_cast<const char*>(&pool_[node]) + 64);
  }
  // The same for the node `up` levels above a node, reached through the parent numbers (reading
  // them: they should be at hand from earlier calls for the same node with a smaller `up`).
  __attribute__((always_inline)) void PrefetchAbove(uint32_t node, int32_t up) const {
    for (int32_t k = 0; k < up && pool_.Holds(node); ++k) node = pool_[node].link;
    Prefetch(node);
  }
  // The same for an entry's place in the entry table.
  __attribute__((always_inline)) void PrefetchEntry(uint32_t entry) const {
    if (entry < entryCount_) __builtin_prefetch(&entries_[entry]);
  }
  // The leaf holding an entry (kRTreeNone for a number that is no entry).
  uint32_t LeafOf(uint32_t entry) const { return entry < entryCount_ ? entries_[entry].leaf : kRTreeNone; }

  const RTreeNode* Root() const { return root_ == kRTreeNone ? nullptr : &pool_[root_]; }
  int32_t RootCount() const { return root_ == kRTreeNone ? 0 : pool_[root_].count; }
  const RTreeNode& Node(uint32_t node) const { return pool_[node]; }
  // The entry of that number: its instance (null while free), its leaf and its note.
  const RTreeEntry& EntryAt(uint32_t entry) const { return entries_[entry]; }
  // Keeps the note, made by that pass, beside the entry of that number when it is the instance's
  // entry; false (nothing kept) otherwise.
  bool SetNote(uint32_t entry, const CInstance* instance, uint32_t pass, const RTreeEntryNote& note) {
    if (entry >= entryCount_ || !instance || entries_[entry].instance != instance) return false;
    entries_[entry].notePass = pass;
    entries_[entry].note = note;
    return true;
  }
  // Forgets every entry's note.
  void ClearNotes();
  // The number of leaf entries.
  uint32_t EntryCount() const { return entryCount_ - freeEntryCount_; }
  const RTreeNodePool& Pool() const { return pool_; }

 private:
  RTreeNode& At(uint32_t node) { return pool_[node]; }
  RTreeBranch Branch(uint32_t node, int32_t i) const;
  void SetBranch(uint32_t node, int32_t i, const RTreeBranch& branch);
  bool InsertAt(const RTreeBranch& branch, uint32_t node, uint32_t* newNode, int32_t level);
  void InsertBranch(const RTreeBranch& branch, int32_t level);
  bool AddBranch(const RTreeBranch& branch, uint32_t node, uint32_t* newNode);
  void SplitNode(uint32_t node, const RTreeBranch& branch, uint32_t* newNode);
  bool RemoveFrom(const RTreeRect& rect, CInstance* instance, uint32_t node, uint32_t* reinsert);
  bool RemoveUnder(const RTreeRect& rect, CInstance* instance);
  void Reinsert(uint32_t reinsert);
  bool SearchNode(uint32_t node, const RTreeRect& rect, RTreeCallback callback, void* context, int32_t& hits) const;
  void SearchNodeEntries(uint32_t node, const RTreeRect& rect, uint32_t* out, int32_t capacity, int32_t* count,
                         int32_t& hits) const;
  bool SearchNodeLine(uint32_t node, const RTreeSegment& segment, RTreeCallback callback, void* context,
                      int32_t& hits) const;
  // The entry table: a number for an instance's entry, and back.
  uint32_t NewEntry(CInstance* instance);
  void FreeEntry(uint32_t entry);
  void PlacedInLeaf(uint32_t entry, uint32_t leaf) {
    entries_[entry].leaf = leaf;
    if (leafHook_) leafHook_(entries_[entry].instance, leaf, entry);
  }

  RTreeNodePool pool_;
  uint32_t root_ = kRTreeNone;
  RTreeLeafHook leafHook_ = nullptr;
  bool allNear_ = true;              // every entry inserted so far lies within +-2^30 (the branch choice is quicker)
  RTreeEntry* entries_ = nullptr;    // by entry number; a free entry holds null
  uint32_t* freeEntries_ = nullptr;  // a stack of the free entry numbers
  uint32_t entryCount_ = 0;          // entry numbers handed out
  uint32_t freeEntryCount_ = 0;
  uint32_t entryCapacity_ = 0;
};

// The union, the area (no +1: a one-pixel-wide rectangle has area 0) and the overlap (shared
// edges and corners count) of rectangles.
inline RTreeRect RTree_Union(const RTreeRect& a, const RTreeRect& b) {
  return RTreeRect{a.minX < b.minX ? a.minX : b.minX, a.minY < b.minY ? a.minY : b.minY,
                   a.maxX > b.maxX ? a.maxX : b.maxX, a.maxY > b.maxY ? a.maxY : b.maxY};
}
inline float RTree_Area(const RTreeRect& r) {
  return float(int64_t(r.maxX) - int64_t(r.minX)) * float(int64_t(r.maxY) - int64_t(r.minY));
}
inline bool RTree_Same(const RTreeRect& a, const RTreeRect& b) {
  return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}
inline bool RTree_Overlap(const RTreeRect& a, const RTreeRect& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}
