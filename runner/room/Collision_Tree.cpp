// The R-tree of instance bounding boxes, its node pool and its entry table.
#include "room/Collision_Tree.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/MemoryManager.h"

struct RTreeSegment {
  double x1, y1, x2, y2;  // x1 <= x2
};

namespace {

RTreeRect NodeCover(const RTreeNode& node) {
  RTreeRect r = node.rect[0];
  for (int32_t i = 1; i < node.count; ++i) r = RTree_Union(r, node.rect[i]);
  return r;
}

void Disconnect(RTreeNode& node, int32_t i) {
  node.rect[i] = node.rect[node.count - 1];
  node.slot[i] = node.slot[node.count - 1];
  node.count--;
}

// Picks the branch that needs the least growth to take the rectangle in; ties go to the smaller
// branch, then to the earlier one.
// (The comparisons select rather than branch: which branch wins is as good as random.)
int32_t PickBranch(const RTreeRect& rect, const RTreeNode& node) {
  int32_t best = 0;
  float bestArea = RTree_Area(node.rect[0]);
  float bestGrowth = RTree_Area(RTree_Union(rect, node.rect[0])) - bestArea;
  for (int32_t i = 1; i < node.count; ++i) {
    const float area = RTree_Area(node.rect[i]);
    const float growth = RTree_Area(RTree_Union(rect, node.rect[i])) - area;
    const bool better = (growth < bestGrowth) | ((growth == bestGrowth) & (area < bestArea));
    best = better ? i : best;
    bestGrowth = better ? growth : bestGrowth;
    bestArea = better ? area : bestArea;
  }
  return best;
}

// PickBranch for a node and rectangle whose coordinates lie strictly within +-2^30, so that every
// extent fits in 32 bits: four branches at a time, in floats converted straight from the 32-bit
// extents, which round as the conversion from 64 bits does. The growths and areas are never
// negative (a grown extent is never below the extent, and rounding keeps that order), so comparing
// their bits as integers orders them as numbers; a key of the growth above the area picks the same
// branch.
int32_t PickBranchNear(const RTreeRect& rect, const RTreeNode& node) {
  const __m128i qminX = _mm_set1_epi32(rect.minX), qminY = _mm_set1_epi32(rect.minY);
  const __m128i qmaxX = _mm_set1_epi32(rect.maxX), qmaxY = _mm_set1_epi32(rect.maxY);
  auto min32 = [](__m128i a, __m128i b) {
    const __m128i aAbove = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(aAbove, b), _mm_andnot_si128(aAbove, a));
  };
  auto max32 = [](__m128i a, __m128i b) {
    const __m128i aAbove = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(aAbove, a), _mm_andnot_si128(aAbove, b));
  };
  alignas(16) uint32_t growthBits[8], areaBits[8];
  for (int32_t first = 0; first < node.count; first += 4) {
    // Branches past the count repeat the last one; their results are not read.
    auto load = [&](int32_t i) {
      return _mm_castsi128_ps(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(&node.rect[std::min(i, node.count - 1)])));
    };
    __m128 r0 = load(first), r1 = load(first + 1), r2 = load(first + 2), r3 = load(first + 3);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const __m128i minX = _mm_castps_si128(r0), minY = _mm_castps_si128(r1);
    const __m128i maxX = _mm_castps_si128(r2), maxY = _mm_castps_si128(r3);
    const __m128 area =
        _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(maxX, minX)), _mm_cvtepi32_ps(_mm_sub_epi32(maxY, minY)));
    const __m128 grownWidth = _mm_cvtepi32_ps(_mm_sub_epi32(max32(maxX, qmaxX), min32(minX, qminX)));
    const __m128 grownHeight = _mm_cvtepi32_ps(_mm_sub_epi32(max32(maxY, qmaxY), min32(minY, qminY)));
    const __m128 growth = _mm_sub_ps(_mm_mul_ps(grownWidth, grownHeight), area);
    _mm_store_si128(reinterpret_cast<__m128i*>(&growthBits[first]), _mm_castps_si128(growth));
    _mm_store_si128(reinterpret_cast<__m128i*>(&areaBits[first]), _mm_castps_si128(area));
  }
  int32_t best = 0;
  uint64_t bestKey = uint64_t(growthBits[0]) << 32 | areaBits[0];
  for (int32_t i = 1; i < node.count; ++i) {
    const uint64_t key = uint64_t(growthBits[i]) << 32 | areaBits[i];
    best = key < bestKey ? i : best;
    bestKey = key < bestKey ? key : bestKey;
  }
  return best;
}

// Whether every coordinate of the rectangle (min <= max) lies strictly within +-2^30.
bool IsNear(const RTreeRect& r) {
  constexpr int32_t kLimit = 1 << 30;
  return r.minX > -kLimit && r.minY > -kLimit && r.maxX < kLimit && r.maxY < kLimit;
}

// The branches of the node whose rectangles overlap the query, one bit each in branch order: a
// branch misses when a minimum of it lies above the query's maximum or a maximum below its minimum.
uint32_t OverlapMask(const RTreeNode& node, const RTreeRect& q) {
  const __m128i above = _mm_setr_epi32(q.maxX, q.maxY, INT32_MAX, INT32_MAX);
  const __m128i below = _mm_setr_epi32(INT32_MIN, INT32_MIN, q.minX, q.minY);
  uint32_t mask = 0;
  for (int32_t i = 0; i < node.count; ++i) {
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&node.rect[i]));
    const __m128i miss = _mm_or_si128(_mm_cmpgt_epi32(r, above), _mm_cmpgt_epi32(below, r));
    mask |= uint32_t(_mm_movemask_epi8(miss) == 0) << i;
  }
  return mask;
}

// The segment, clipped to the rectangle's x range, overlaps its y range (edges taken to max + 1).
bool SegmentTouches(const RTreeRect& r, const RTreeSegment& s) {
  const double left = r.minX, right = double(r.maxX) + 1, top = r.minY, bottom = double(r.maxY) + 1;
  if (s.x2 < left || s.x1 > right) return false;
  double ya = s.y1, yb = s.y2;
  if (s.x2 > s.x1) {
    const double cx1 = std::max(s.x1, left), cx2 = std::min(s.x2, right);
    const double slope = (s.y2 - s.y1) / (s.x2 - s.x1);
    ya = s.y1 + slope * (cx1 - s.x1);
    yb = s.y1 + slope * (cx2 - s.x1);
  }
  return std::max(ya, yb) >= top && std::min(ya, yb) <= bottom;
}

// Grows a memory-manager array of `count` elements to hold `capacity`, starting on a cache line;
// false (array unchanged) when memory ran out or the size does not fit.
template <typename T>
bool GrowArray(T** array, uint32_t count, uint32_t capacity) {
  static_assert(alignof(T) <= 64, "the array starts on a cache line");
  const uint64_t bytes = uint64_t(capacity) * sizeof(T);
  if (bytes > 0xFFFFFFF0u) return false;
  auto* grown = static_cast<T*>(MemoryManager::AllocAligned(uint32_t(bytes), 64, __FILE__, __LINE__, false));
  if (!grown) return false;
  if (count > 0) std::memcpy(static_cast<void*>(grown), *array, sizeof(T) * count);
  MemoryManager::Free(*array);
  *array = grown;
  return true;
}

}  // namespace

// ---- Node pool ----

RTreeNodePool::RTreeNodePool(int32_t capacity) {
  nodes_ = static_cast<RTreeNode*>(MemoryManager::AllocAligned(
      uint32_t(sizeof(RTreeNode)) * uint32_t(std::max(capacity, 1)), alignof(RTreeNode), __FILE__, __LINE__, false));
  if (nodes_) capacity_ = uint32_t(std::max(capacity, 1));
}

RTreeNodePool::~RTreeNodePool() { MemoryManager::Free(nodes_); }

bool RTreeNodePool::Grow() {
  const uint64_t capacity = capacity_ < 16 ? 16 : uint64_t(capacity_) * 2;
  if (capacity * sizeof(RTreeNode) > 0x80000000u || !GrowArray(&nodes_, handedOut_, uint32_t(capacity))) return false;
  capacity_ = uint32_t(capacity);
  return true;
}

uint32_t RTreeNodePool::Take() {
  uint32_t node = free_;
  if (node != kRTreeNone) {
    free_ = (*this)[node].link;
  } else {
    if (handedOut_ == capacity_ && !Grow()) return kRTreeNone;
    node = handedOut_++;
  }
  RTreeNode& n = (*this)[node];
  n.count = 0;
  n.level = -1;
  n.link = kRTreeNone;
  return node;
}

void RTreeNodePool::Give(uint32_t node) {
  // A node in the pool holds nothing, so a stale leaf number naming it never matches an entry.
  RTreeNode& n = (*this)[node];
  n.count = 0;
  n.level = -1;
  n.link = free_;
  free_ = node;
}

// ---- Tree ----

RTree::RTree(int32_t capacity) : pool_(capacity) {
  root_ = pool_.Take();
  if (root_ != kRTreeNone) At(root_).level = 0;
}

RTree::~RTree() {
  MemoryManager::Free(entries_);
  MemoryManager::Free(freeEntries_);
}

uint32_t RTree::NewEntry(CInstance* instance) {
  uint32_t entry;
  if (freeEntryCount_ > 0) {
    entry = freeEntries_[--freeEntryCount_];
  } else {
    if (entryCount_ == entryCapacity_) {
      const uint32_t capacity = entryCapacity_ < 64 ? 64 : 2 * entryCapacity_;
      if (capacity >= kRTreeNone / 2 || !GrowArray(&entries_, entryCount_, capacity) ||
          !GrowArray(&freeEntries_, freeEntryCount_, capacity))
        return kRTreeNone;
      entryCapacity_ = capacity;
    }
    entry = entryCount_++;
  }
  entries_[entry] = RTreeEntry{instance, kRTreeNone, 0, {}};
  return entry;
}

void RTree::FreeEntry(uint32_t entry) {
  entries_[entry] = RTreeEntry{nullptr, kRTreeNone, 0, {}};
  freeEntries_[freeEntryCount_++] = entry;
}

void RTree::ClearNotes() {
  for (uint32_t entry = 0; entry < entryCount_; ++entry) entries_[entry].notePass = 0;
}

RTreeBranch RTree::Branch(uint32_t node, int32_t i) const {
  const RTreeNode& n = pool_[node];
  return RTreeBranch{n.rect[i], n.slot[i]};
}

void RTree::SetBranch(uint32_t node, int32_t i, const RTreeBranch& b) {
  RTreeNode& n = At(node);
  n.rect[i] = b.rect;
  n.slot[i] = b.slot;
  if (n.level > 0) At(b.slot).link = node;
}

uint32_t RTree::Insert(const RTreeRect& rect, CInstance* instance) {
  if (root_ == kRTreeNone) return kRTreeNone;
  const uint32_t entry = NewEntry(instance);
  if (entry == kRTreeNone) return kRTreeNone;
  // (Every rectangle in the tree lies within the cover of the entries ever inserted.)
  allNear_ = allNear_ && IsNear(rect);
  InsertBranch(RTreeBranch{rect, entry}, 0);
  if (entries_[entry].leaf != kRTreeNone) return entry;
  // Out of memory in a split: the entry was not kept.
  FreeEntry(entry);
  return kRTreeNone;
}

void RTree::InsertBranch(const RTreeBranch& branch, int32_t level) {
  uint32_t sibling = kRTreeNone;
  if (!InsertAt(branch, root_, &sibling, level) || sibling == kRTreeNone) return;
  const uint32_t newRoot = pool_.Take();
  if (newRoot == kRTreeNone) return;
  At(newRoot).level = int16_t(At(root_).level + 1);
  SetBranch(newRoot, 0, RTreeBranch{NodeCover(At(root_)), root_});
  SetBranch(newRoot, 1, RTreeBranch{NodeCover(At(sibling)), sibling});
  At(newRoot).count = 2;
  At(newRoot).link = kRTreeNone;
  root_ = newRoot;
}

// Adds the branch at the level below the node; true when the node split (sibling in *newNode).
bool RTree::InsertAt(const RTreeBranch& branch, uint32_t node, uint32_t* newNode, int32_t level) {
  if (At(node).level > level) {
    const int32_t i = allNear_ ? PickBranchNear(branch.rect, At(node)) : PickBranch(branch.rect, At(node));
    const uint32_t child = At(node).slot[i];
    uint32_t other = kRTreeNone;
    const bool split = InsertAt(branch, child, &other, level) && other != kRTreeNone;
    RTreeNode& n = At(node);  // (the insertion below may have moved the nodes)
    if (!split) {
      n.rect[i] = RTree_Union(branch.rect, n.rect[i]);
      return false;
    }
    n.rect[i] = NodeCover(At(child));
    return AddBranch(RTreeBranch{NodeCover(At(other)), other}, node, newNode);
  }
  return AddBranch(branch, node, newNode);
}

bool RTree::AddBranch(const RTreeBranch& branch, uint32_t node, uint32_t* newNode) {
  RTreeNode& n = At(node);
  if (n.count < kMaxBranches) {
    SetBranch(node, n.count++, branch);
    if (n.level == 0) PlacedInLeaf(branch.slot, node);
    return false;
  }
  SplitNode(node, branch, newNode);
  return true;
}

// Quadratic split of a full node and one more branch into the node and a new sibling.
void RTree::SplitNode(uint32_t node, const RTreeBranch& extra, uint32_t* newNode) {
  constexpr int32_t kTotal = kMaxBranches + 1;
  constexpr int32_t kMostPerGroup = kTotal - kMinBranches;
  RTreeBranch all[kTotal];
  for (int32_t i = 0; i < kMaxBranches; ++i) all[i] = Branch(node, i);
  all[kMaxBranches] = extra;
  RTreeRect cover = all[0].rect;
  for (int32_t i = 1; i < kTotal; ++i) cover = RTree_Union(cover, all[i].rect);
  const float coverArea = RTree_Area(cover);

  const uint32_t sibling = pool_.Take();
  if (sibling == kRTreeNone) {
    // Out of memory: the extra branch cannot be kept; the node stays as it was.
    *newNode = kRTreeNone;
    return;
  }
  const int16_t level = At(node).level;
  At(sibling).level = level;
  At(node).count = 0;
  *newNode = sibling;

  int32_t group[kTotal];
  float area[kTotal];
  for (int32_t i = 0; i < kTotal; ++i) {
    group[i] = -1;
    area[i] = RTree_Area(all[i].rect);
  }
  int32_t count[2] = {0, 0};
  RTreeRect groupCover[2] = {};
  float groupArea[2] = {0, 0};
  auto classify = [&](int32_t i, int32_t g) {
    group[i] = g;
    groupCover[g] = count[g] == 0 ? all[i].rect : RTree_Union(groupCover[g], all[i].rect);
    groupArea[g] = RTree_Area(groupCover[g]);
    count[g]++;
  };

  // Seeds: the pair that would waste the most area together.
  float worst = -coverArea - 1;
  int32_t seed0 = 0, seed1 = 1;
  for (int32_t i = 0; i < kTotal - 1; ++i) {
    for (int32_t j = i + 1; j < kTotal; ++j) {
      const float waste = RTree_Area(RTree_Union(all[i].rect, all[j].rect)) - area[i] - area[j];
      if (waste > worst) {
        worst = waste;
        seed0 = i;
        seed1 = j;
      }
    }
  }
  classify(seed0, 0);
  classify(seed1, 1);

  while (count[0] + count[1] < kTotal && count[0] < kMostPerGroup && count[1] < kMostPerGroup) {
    float biggest = -1;
    int32_t chosen = -1, chosenGroup = 0;
    for (int32_t i = 0; i < kTotal; ++i) {
      if (group[i] != -1) continue;
      const float growth0 = RTree_Area(RTree_Union(all[i].rect, groupCover[0])) - groupArea[0];
      const float growth1 = RTree_Area(RTree_Union(all[i].rect, groupCover[1])) - groupArea[1];
      float diff = growth1 - growth0;
      int32_t preferred = 0;
      if (!(diff >= 0)) {
        preferred = 1;
        diff = -diff;
      }
      if (diff > biggest || chosen < 0) {
        biggest = diff;
        chosen = i;
        chosenGroup = preferred;
      } else if (diff == biggest && count[preferred] < count[chosenGroup]) {
        chosen = i;
        chosenGroup = preferred;
      }
    }
    classify(chosen, chosenGroup);
  }
  if (count[0] + count[1] < kTotal) {
    const int32_t rest = count[0] >= kMostPerGroup ? 1 : 0;
    for (int32_t i = 0; i < kTotal; ++i)
      if (group[i] == -1) classify(i, rest);
  }
  for (int32_t i = 0; i < kTotal; ++i) {
    const uint32_t target = group[i] == 0 ? node : sibling;
    SetBranch(target, At(target).count++, all[i]);
    // Entries that stay in the node keep their leaf.
    if (level == 0 && (target == sibling || i == kMaxBranches)) PlacedInLeaf(all[i].slot, target);
  }
}

bool RTree::Remove(const RTreeRect& rect, CInstance* instance, bool searchEverywhere) {
  if (root_ == kRTreeNone) return false;
  if (RemoveUnder(rect, instance)) return true;
  if (!searchEverywhere || At(root_).count == 0) return false;
  return RemoveUnder(NodeCover(At(root_)), instance);
}

bool RTree::RemoveUnder(const RTreeRect& rect, CInstance* instance) {
  uint32_t reinsert = kRTreeNone;
  if (!RemoveFrom(rect, instance, root_, &reinsert)) return false;
  Reinsert(reinsert);
  return true;
}

bool RTree::RemoveFromLeaf(uint32_t leaf, uint32_t entry, CInstance* instance) {
  return leaf != kRTreeNone && LeafOf(entry) == leaf && RemoveEntry(entry, instance);
}

bool RTree::RemoveEntry(uint32_t entry, CInstance* instance) {
  // The entry is the instance's only entry; the tree notes its leaf whenever it is placed.
  if (root_ == kRTreeNone || entry >= entryCount_ || entries_[entry].instance != instance || !instance) return false;
  const uint32_t leaf = entries_[entry].leaf;
  if (!pool_.Holds(leaf)) return false;
  RTreeNode& n = At(leaf);
  if (n.level != 0) return false;
  int32_t found = -1;
  for (int32_t i = 0; i < n.count; ++i)
    if (n.slot[i] == entry) found = i;
  if (found < 0) return false;

  // Going back up the path: the same repairs as the removal by search.
  Disconnect(n, found);
  FreeEntry(entry);
  uint32_t reinsert = kRTreeNone;
  for (uint32_t child = leaf; child != root_;) {
    const uint32_t node = At(child).link;
    RTreeNode& parent = At(node);
    int32_t i = 0;
    while (i < parent.count && parent.slot[i] != child) ++i;
    RTreeNode& c = At(child);
    if (c.count >= kMinBranches) {
      const RTreeRect cover = NodeCover(c);
      // The parent keeps its branches and their rectangles, so nothing above it changes.
      if (RTree_Same(cover, parent.rect[i])) break;
      parent.rect[i] = cover;
    } else {
      c.link = reinsert;
      reinsert = child;
      Disconnect(parent, i);
    }
    child = node;
  }
  Reinsert(reinsert);
  return true;
}

// Puts the branches of the removal's orphaned nodes back at their levels, then shortens a root
// left with a single child.
void RTree::Reinsert(uint32_t reinsert) {
  while (reinsert != kRTreeNone) {
    const uint32_t node = reinsert;
    reinsert = At(node).link;
    for (int32_t i = 0; i < At(node).count; ++i) InsertBranch(Branch(node, i), At(node).level);
    pool_.Give(node);
  }
  RTreeNode& root = At(root_);
  if (root.count == 1 && root.level > 0) {
    const uint32_t old = root_;
    root_ = root.slot[0];
    At(root_).link = kRTreeNone;
    pool_.Give(old);
  }
}

bool RTree::RemoveFrom(const RTreeRect& rect, CInstance* instance, uint32_t node, uint32_t* reinsert) {
  RTreeNode& n = At(node);
  if (n.level > 0) {
    for (int32_t i = 0; i < n.count; ++i) {
      if (!RTree_Overlap(rect, n.rect[i])) continue;
      const uint32_t child = n.slot[i];
      if (!RemoveFrom(rect, instance, child, reinsert)) continue;
      RTreeNode& c = At(child);
      if (c.count >= kMinBranches) {
        n.rect[i] = NodeCover(c);
      } else {
        c.link = *reinsert;
        *reinsert = child;
        Disconnect(n, i);
      }
      return true;
    }
    return false;
  }
  for (int32_t i = 0; i < n.count; ++i) {
    if (entries_[n.slot[i]].instance == instance) {
      FreeEntry(n.slot[i]);
      Disconnect(n, i);
      return true;
    }
  }
  return false;
}

// A callback that changes the tree leaves the rest of the search to what the nodes hold then: the
// node is read again by its number after every call.
bool RTree::SearchNode(uint32_t node, const RTreeRect& rect, RTreeCallback callback, void* context,
                       int32_t& hits) const {
  uint32_t mask = OverlapMask(pool_[node], rect);
  if (pool_[node].level > 0) {
    for (; mask; mask &= mask - 1)
      if (!SearchNode(pool_[node].slot[__builtin_ctz(mask)], rect, callback, context, hits)) return false;
    return true;
  }
  for (; mask; mask &= mask - 1) {
    CInstance* instance = entries_[pool_[node].slot[__builtin_ctz(mask)]].instance;
    if (!instance) continue;
    ++hits;
    if (!callback(instance, context)) return false;
  }
  return true;
}

void RTree::SearchNodeEntries(uint32_t node, const RTreeRect& rect, uint32_t* out, int32_t capacity, int32_t* count,
                              int32_t& hits) const {
  const RTreeNode& n = pool_[node];
  uint32_t mask = OverlapMask(n, rect);
  if (n.level > 0) {
    for (; mask; mask &= mask - 1) SearchNodeEntries(n.slot[__builtin_ctz(mask)], rect, out, capacity, count, hits);
    return;
  }
  for (; mask; mask &= mask - 1) {
    const uint32_t entry = n.slot[__builtin_ctz(mask)];
    PrefetchEntry(entry);
    ++hits;
    if (*count < capacity) out[(*count)++] = entry;
  }
}

bool RTree::SearchNodeLine(uint32_t node, const RTreeSegment& s, RTreeCallback callback, void* context,
                           int32_t& hits) const {
  for (int32_t i = 0; i < pool_[node].count; ++i) {
    const RTreeNode& n = pool_[node];
    if (!SegmentTouches(n.rect[i], s)) continue;
    if (n.level > 0) {
      if (!SearchNodeLine(n.slot[i], s, callback, context, hits)) return false;
    } else if (CInstance* instance = entries_[n.slot[i]].instance) {
      ++hits;
      if (!callback(instance, context)) return false;
    }
  }
  return true;
}

int32_t RTree::Search(const RTreeRect& rect, RTreeCallback callback, void* context) const {
  int32_t hits = 0;
  if (root_ != kRTreeNone) SearchNode(root_, rect, callback, context, hits);
  return hits;
}

int32_t RTree::SearchEntries(const RTreeRect& rect, uint32_t* out, int32_t capacity, int32_t* count) const {
  int32_t hits = 0;
  if (root_ != kRTreeNone) SearchNodeEntries(root_, rect, out, capacity, count, hits);
  return hits;
}

int32_t RTree::SearchLine(float x1, float y1, float x2, float y2, RTreeCallback callback, void* context) const {
  int32_t hits = 0;
  if (root_ == kRTreeNone) return hits;
  const RTreeSegment s = x1 <= x2 ? RTreeSegment{x1, y1, x2, y2} : RTreeSegment{x2, y2, x1, y1};
  SearchNodeLine(root_, s, callback, context, hits);
  return hits;
}
