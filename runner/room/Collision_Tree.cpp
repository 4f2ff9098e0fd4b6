// The R-tree of instance bounding boxes and its node pool.
#include "room/Collision_Tree.h"

#include <algorithm>

#include "platform/MemoryManager.h"

namespace {

RTreeRect NodeCover(const RTreeNode* node) {
  RTreeRect r = node->rect[0];
  for (int32_t i = 1; i < node->count; ++i) r = RTree_Union(r, node->rect[i]);
  return r;
}

void Disconnect(RTreeNode* node, int32_t i) {
  node->rect[i] = node->rect[node->count - 1];
  node->slot[i] = node->slot[node->count - 1];
  node->count--;
}

// Picks the branch that needs the least growth to take the rectangle in; ties go to the smaller
// branch, then to the earlier one.
// (The comparisons select rather than branch: which branch wins is as good as random.)
int32_t PickBranch(const RTreeRect& rect, const RTreeNode* node) {
  int32_t best = 0;
  float bestArea = RTree_Area(node->rect[0]);
  float bestGrowth = RTree_Area(RTree_Union(rect, node->rect[0])) - bestArea;
  for (int32_t i = 1; i < node->count; ++i) {
    const float area = RTree_Area(node->rect[i]);
    const float growth = RTree_Area(RTree_Union(rect, node->rect[i])) - area;
    const bool better = (growth < bestGrowth) | ((growth == bestGrowth) & (area < bestArea));
    best = better ? i : best;
    bestGrowth = better ? growth : bestGrowth;
    bestArea = better ? area : bestArea;
  }
  return best;
}

// The branches of the node whose rectangles overlap the query, one bit each in branch order.
uint32_t OverlapMask(const RTreeNode* node, const RTreeRect& q) {
  uint32_t mask = 0;
  for (int32_t i = 0; i < node->count; ++i) {
    const RTreeRect& r = node->rect[i];
    const bool hit = (q.minX <= r.maxX) & (r.minX <= q.maxX) & (q.minY <= r.maxY) & (r.minY <= q.maxY);
    mask |= uint32_t(hit) << i;
  }
  return mask;
}

bool SearchNode(const RTreeNode* node, const RTreeRect& rect, RTreeCallback callback, void* context,
                int32_t& hits) {
  uint32_t mask = OverlapMask(node, rect);
  if (node->level > 0) {
    for (; mask; mask &= mask - 1)
      if (!SearchNode(node->slot[__builtin_ctz(mask)].child, rect, callback, context, hits)) return false;
    return true;
  }
  for (; mask; mask &= mask - 1) {
    ++hits;
    if (!callback(node->slot[__builtin_ctz(mask)].instance, context)) return false;
  }
  return true;
}

struct Segment {
  double x1, y1, x2, y2;  // x1 <= x2
};

// The segment, clipped to the rectangle's x range, overlaps its y range (edges taken to max + 1).
bool SegmentTouches(const RTreeRect& r, const Segment& s) {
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

bool SearchNodeLine(const RTreeNode* node, const Segment& s, RTreeCallback callback, void* context, int32_t& hits) {
  for (int32_t i = 0; i < node->count; ++i) {
    if (!SegmentTouches(node->rect[i], s)) continue;
    if (node->level > 0) {
      if (!SearchNodeLine(node->slot[i].child, s, callback, context, hits)) return false;
    } else {
      ++hits;
      if (!callback(node->slot[i].instance, context)) return false;
    }
  }
  return true;
}

}  // namespace

// ---- Node pool ----

RTreeNodePool::RTreeNodePool(int32_t blockSize) : blockSize_(blockSize > 0 ? blockSize : 1) { AddBlock(); }

RTreeNodePool::~RTreeNodePool() {
  for (int32_t i = 0; i < blockCount_; ++i) MemoryManager::Free(blocks_[i]);
  MemoryManager::Free(blocks_);
}

bool RTreeNodePool::AddBlock() {
  const uint64_t bytes = uint64_t(blockSize_) * sizeof(RTreeNode);
  if (bytes > 0xFFFFFFF0u) return false;
  auto* block = static_cast<RTreeNode*>(
      MemoryManager::AllocAligned(uint32_t(bytes), alignof(RTreeNode), __FILE__, __LINE__, true));
  if (!block) return false;
  auto* grown = static_cast<RTreeNode**>(MemoryManager::ReAlloc(
      blocks_, uint32_t(sizeof(RTreeNode*) * size_t(blockCount_ + 1)), __FILE__, __LINE__));
  if (!grown) {
    MemoryManager::Free(block);
    return false;
  }
  blocks_ = grown;
  blocks_[blockCount_++] = block;
  usedInNewest_ = 0;
  return true;
}

bool RTreeNodePool::Owns(const RTreeNode* node) const {
  const auto at = reinterpret_cast<uintptr_t>(node);
  for (int32_t b = 0; b < blockCount_; ++b) {
    const auto first = reinterpret_cast<uintptr_t>(blocks_[b]);
    if (at >= first && at < first + uintptr_t(blockSize_) * sizeof(RTreeNode)) return true;
  }
  return false;
}

RTreeNode* RTreeNodePool::Take() {
  RTreeNode* node = free_;
  if (node) {
    free_ = node->nextReinsert;
  } else {
    if ((blockCount_ == 0 || usedInNewest_ >= blockSize_) && !AddBlock()) return nullptr;
    node = &blocks_[blockCount_ - 1][usedInNewest_++];
  }
  node->count = 0;
  node->level = -1;
  node->nextReinsert = nullptr;
  node->parent = nullptr;
  return node;
}

void RTreeNodePool::Give(RTreeNode* node) {
  // A node in the pool holds nothing, so a stale leaf pointer to it never matches an entry.
  node->count = 0;
  node->level = -1;
  node->parent = nullptr;
  node->nextReinsert = free_;
  free_ = node;
}

// ---- Tree ----

RTree::RTree(int32_t blockSize) : pool_(blockSize) {
  root_ = pool_.Take();
  if (root_) root_->level = 0;
}

RTree::~RTree() = default;

void RTree::Insert(const RTreeRect& rect, CInstance* instance) {
  if (!root_) return;
  InsertBranch(RTreeBranch{rect, nullptr, instance}, 0);
}

void RTree::InsertBranch(const RTreeBranch& branch, int32_t level) {
  RTreeNode* sibling = nullptr;
  if (!InsertAt(branch, root_, &sibling, level) || !sibling) return;
  RTreeNode* newRoot = pool_.Take();
  if (!newRoot) return;
  newRoot->level = root_->level + 1;
  newRoot->SetBranch(0, RTreeBranch{NodeCover(root_), root_, nullptr});
  newRoot->SetBranch(1, RTreeBranch{NodeCover(sibling), sibling, nullptr});
  newRoot->count = 2;
  newRoot->parent = nullptr;
  root_ = newRoot;
}

// Adds the branch at the level below the node; true when the node split (sibling in *newNode).
bool RTree::InsertAt(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode, int32_t level) {
  if (node->level > level) {
    const int32_t i = PickBranch(branch.rect, node);
    RTreeNode* other = nullptr;
    if (!InsertAt(branch, node->slot[i].child, &other, level) || !other) {
      node->rect[i] = RTree_Union(branch.rect, node->rect[i]);
      return false;
    }
    node->rect[i] = NodeCover(node->slot[i].child);
    return AddBranch(RTreeBranch{NodeCover(other), other, nullptr}, node, newNode);
  }
  return AddBranch(branch, node, newNode);
}

bool RTree::AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode) {
  if (node->count < kMaxBranches) {
    node->SetBranch(node->count++, branch);
    if (node->level == 0) PlacedInLeaf(branch.instance, node);
    return false;
  }
  SplitNode(node, branch, newNode);
  return true;
}

// Quadratic split of a full node and one more branch into the node and a new sibling.
void RTree::SplitNode(RTreeNode* node, const RTreeBranch& extra, RTreeNode** newNode) {
  constexpr int32_t kTotal = kMaxBranches + 1;
  constexpr int32_t kMostPerGroup = kTotal - kMinBranches;
  RTreeBranch all[kTotal];
  for (int32_t i = 0; i < kMaxBranches; ++i) all[i] = node->Branch(i);
  all[kMaxBranches] = extra;
  RTreeRect cover = all[0].rect;
  for (int32_t i = 1; i < kTotal; ++i) cover = RTree_Union(cover, all[i].rect);
  const float coverArea = RTree_Area(cover);

  RTreeNode* sibling = pool_.Take();
  if (!sibling) {
    // Out of memory: the extra branch cannot be kept; the node stays as it was.
    *newNode = nullptr;
    return;
  }
  sibling->level = node->level;
  node->count = 0;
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
    RTreeNode* target = group[i] == 0 ? node : sibling;
    target->SetBranch(target->count++, all[i]);
    // Entries that stay in the node keep their leaf.
    if (target->level == 0 && (target == sibling || i == kMaxBranches)) PlacedInLeaf(all[i].instance, target);
  }
}

bool RTree::Remove(const RTreeRect& rect, CInstance* instance, bool searchEverywhere) {
  if (!root_) return false;
  if (RemoveUnder(rect, instance)) return true;
  if (!searchEverywhere || root_->count == 0) return false;
  return RemoveUnder(NodeCover(root_), instance);
}

bool RTree::RemoveUnder(const RTreeRect& rect, CInstance* instance) {
  RTreeNode* reinsert = nullptr;
  if (!RemoveFrom(rect, instance, root_, &reinsert)) return false;
  Reinsert(reinsert);
  return true;
}

bool RTree::RemoveFromLeaf(RTreeNode* leaf, CInstance* instance) {
  // A node of this tree's pool is either in the tree or free, and a free node holds nothing.
  if (!root_ || !leaf || !pool_.Owns(leaf) || leaf->level != 0) return false;
  int32_t found = -1;
  for (int32_t i = 0; i < leaf->count; ++i)
    if (leaf->slot[i].instance == instance) found = i;
  if (found < 0) return false;

  // Going back up the path: the same repairs as the removal by search.
  Disconnect(leaf, found);
  RTreeNode* reinsert = nullptr;
  for (RTreeNode* child = leaf; child != root_;) {
    RTreeNode* node = child->parent;
    int32_t i = 0;
    while (i < node->count && node->slot[i].child != child) ++i;
    if (child->count >= kMinBranches) {
      const RTreeRect cover = NodeCover(child);
      // The node keeps its branches and their rectangles, so nothing above it changes.
      if (RTree_Same(cover, node->rect[i])) break;
      node->rect[i] = cover;
    } else {
      child->nextReinsert = reinsert;
      reinsert = child;
      Disconnect(node, i);
    }
    child = node;
  }
  Reinsert(reinsert);
  return true;
}

// Puts the branches of the removal's orphaned nodes back at their levels, then shortens a root
// left with a single child.
void RTree::Reinsert(RTreeNode* reinsert) {
  while (reinsert) {
    RTreeNode* node = reinsert;
    reinsert = node->nextReinsert;
    for (int32_t i = 0; i < node->count; ++i) InsertBranch(node->Branch(i), node->level);
    pool_.Give(node);
  }
  if (root_->count == 1 && root_->level > 0) {
    RTreeNode* old = root_;
    root_ = old->slot[0].child;
    root_->parent = nullptr;
    pool_.Give(old);
  }
}

bool RTree::RemoveFrom(const RTreeRect& rect, CInstance* instance, RTreeNode* node, RTreeNode** reinsert) {
  if (node->level > 0) {
    for (int32_t i = 0; i < node->count; ++i) {
      if (!RTree_Overlap(rect, node->rect[i])) continue;
      RTreeNode* child = node->slot[i].child;
      if (!RemoveFrom(rect, instance, child, reinsert)) continue;
      if (child->count >= kMinBranches) {
        node->rect[i] = NodeCover(child);
      } else {
        child->nextReinsert = *reinsert;
        *reinsert = child;
        Disconnect(node, i);
      }
      return true;
    }
    return false;
  }
  for (int32_t i = 0; i < node->count; ++i) {
    if (node->slot[i].instance == instance) {
      Disconnect(node, i);
      return true;
    }
  }
  return false;
}

int32_t RTree::Search(const RTreeRect& rect, RTreeCallback callback, void* context) const {
  int32_t hits = 0;
  if (root_) SearchNode(root_, rect, callback, context, hits);
  return hits;
}

int32_t RTree::SearchLine(float x1, float y1, float x2, float y2, RTreeCallback callback, void* context) const {
  int32_t hits = 0;
  if (!root_) return hits;
  Segment s = x1 <= x2 ? Segment{x1, y1, x2, y2} : Segment{x2, y2, x1, y1};
  SearchNodeLine(root_, s, callback, context, hits);
  return hits;
}
