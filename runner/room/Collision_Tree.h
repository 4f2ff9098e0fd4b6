// The spatial index of instance bounding boxes: an R-tree of at most 6 branches per node and a
// minimum fill of 2, with quadratic splits, whose nodes come from a pool of memory-manager blocks
// and are recycled through a free list, so inserts and removals stop allocating once the pool has
// grown.
#pragma once
#include <cstdint>

class CInstance;

// Inclusive integer rectangle; min <= max on each axis.
struct RTreeRect {
  int32_t minX, minY, maxX, maxY;
};

struct RTreeNode;

// A branch as it is handed around: its rectangle and its child (inner nodes) or instance (leaves).
struct RTreeBranch {
  RTreeRect rect;
  RTreeNode* child;
  CInstance* instance;
};

// A node keeps its branches' rectangles together, apart from their children, so that a search
// reads the rectangles of a node from two cache lines.
struct alignas(64) RTreeNode {
  int32_t count;  // 0 to 6
  int32_t level;  // 0 for leaves; the root is highest
  RTreeRect rect[6];
  union {
    RTreeNode* child;     // inner nodes
    CInstance* instance;  // leaves
  } slot[6];
  RTreeNode* nextReinsert;  // the removal's list of nodes to reinsert (and the pool's free list)
  RTreeNode* parent;        // null for the root and for nodes in the pool

  RTreeBranch Branch(int32_t i) const {
    return level > 0 ? RTreeBranch{rect[i], slot[i].child, nullptr} : RTreeBranch{rect[i], nullptr, slot[i].instance};
  }
  void SetBranch(int32_t i, const RTreeBranch& b) {
    rect[i] = b.rect;
    if (level > 0) {
      slot[i].child = b.child;
      b.child->parent = this;
    } else {
      slot[i].instance = b.instance;
    }
  }
};

// Hands out nodes from blocks of `blockSize` nodes; freed nodes are kept for reuse and blocks go
// back only when the pool is destroyed.
class RTreeNodePool {
 public:
  explicit RTreeNodePool(int32_t blockSize);
  ~RTreeNodePool();
  RTreeNodePool(const RTreeNodePool&) = delete;
  RTreeNodePool& operator=(const RTreeNodePool&) = delete;

  // A node with count 0 and level -1; null only when memory ran out.
  RTreeNode* Take();
  void Give(RTreeNode* node);
  // The address is one of this pool's nodes (nothing is read there).
  bool Owns(const RTreeNode* node) const;
  int32_t BlockCount() const { return blockCount_; }

 private:
  bool AddBlock();

  int32_t blockSize_;
  RTreeNode** blocks_ = nullptr;
  int32_t blockCount_ = 0;
  int32_t usedInNewest_ = 0;
  RTreeNode* free_ = nullptr;
};

// Called for each leaf entry found; false stops the search.
using RTreeCallback = bool (*)(CInstance* instance, void* context);

// Told the leaf that now holds an instance's entry whenever the entry is placed in a leaf, so its
// owner can remove it later without a search (RTree::RemoveFromLeaf).
using RTreeLeafHook = void (*)(CInstance* instance, RTreeNode* leaf);

class RTree {
 public:
  static constexpr int32_t kMaxBranches = 6;
  static constexpr int32_t kMinBranches = 2;

  explicit RTree(int32_t blockSize);
  virtual ~RTree();
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  void Insert(const RTreeRect& rect, CInstance* instance);
  // Removes the leaf entry of the instance, looking under the rectangle and, when it is not found
  // there and searchEverywhere is set, in the whole tree. False when it is not found.
  bool Remove(const RTreeRect& rect, CInstance* instance, bool searchEverywhere);
  // The same as Remove with search everywhere, for an entry the leaf hook placed in `leaf`: the
  // path up from the leaf is the one the search would find, so the tree ends up exactly as after
  // Remove. False (and nothing changed or read) when `leaf` is not a node of this tree, and false
  // when the node does not hold the entry, so the caller can fall back to Remove.
  bool RemoveFromLeaf(RTreeNode* leaf, CInstance* instance);
  void SetLeafHook(RTreeLeafHook hook) { leafHook_ = hook; }
  // Passes every leaf entry whose rectangle overlaps the query to the callback, depth first in
  // branch order, until the callback answers false. Returns the number of entries passed.
  int32_t Search(const RTreeRect& rect, RTreeCallback callback, void* context) const;
  // The same for a line segment: a node (or entry) is entered only when the segment, clipped to
  // its x range, overlaps its y range (the rectangle taken from min to max + 1).
  int32_t SearchLine(float x1, float y1, float x2, float y2, RTreeCallback callback, void* context) const;

  const RTreeNode* Root() const { return root_; }
  int32_t RootCount() const { return root_ ? root_->count : 0; }
  const RTreeNodePool& Pool() const { return pool_; }

 private:
  bool InsertAt(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode, int32_t level);
  void InsertBranch(const RTreeBranch& branch, int32_t level);
  bool AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode);
  void SplitNode(RTreeNode* node, const RTreeBranch& branch, RTreeNode** newNode);
  bool RemoveFrom(const RTreeRect& rect, CInstance* instance, RTreeNode* node, RTreeNode** reinsert);
  bool RemoveUnder(const RTreeRect& rect, CInstance* instance);
  void Reinsert(RTreeNode* reinsert);
  void PlacedInLeaf(CInstance* instance, RTreeNode* leaf) const {
    if (leafHook_) leafHook_(instance, leaf);
  }

  RTreeNodePool pool_;
  RTreeNode* root_ = nullptr;
  RTreeLeafHook leafHook_ = nullptr;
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
