// The collision tree's bookkeeping (dirty and moved lists, keys) and the collision pass.
#include "room/Collision_Pass.h"

#include <algorithm>

#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"
#include "room/Collision_Tree.h"

namespace {

constexpr int32_t kTreeBlockSize = 1024;

// An intrusive list of instances through one of their queue links: a circular list around a
// head link. A link in no list points to itself and has no owner.
struct InstanceQueue {
  InstanceLink head;
  int32_t slot;  // which of the instance's queue links this list uses

  explicit InstanceQueue(int32_t linkSlot) : slot(linkSlot) {
    head.Reset();
    head.instance = nullptr;
  }
  bool Empty() const { return head.next == &head; }
  CInstance* First() const { return Empty() ? nullptr : head.next->instance; }
  void Unlink(CInstance* i) {
    InstanceLink& l = i->m_queueLinks[slot];
    if (l.owner != this) return;
    l.prev->next = l.next;
    l.next->prev = l.prev;
    l.Reset();
  }
  // Links at the head, unlinking first when already here.
  void Link(CInstance* i) {
    Unlink(i);
    InstanceLink& l = i->m_queueLinks[slot];
    l.next = head.next;
    l.prev = &head;
    head.next->prev = &l;
    head.next = &l;
    l.owner = this;
  }
  void Clear() {
    while (CInstance* i = First()) Unlink(i);
  }
};

enum : int32_t { kDirtySlot = 0, kMovedSlot = 1, kLocalSlot = 2 };

InstanceQueue g_dirty(kDirtySlot);
InstanceQueue g_moved(kMovedSlot);
RTree* g_tree = nullptr;

// The pairs of the current pass: (tested instance, candidate), reused from pass to pass.
CInstance** g_pairs = nullptr;
int32_t g_pairCount = 0;
int32_t g_pairCapacity = 0;
int32_t g_passNumber = 0;

bool Active(const CInstance* i) { return !i->i_marked && !i->i_deactivated; }

// An active instance of an object whose collisions are enabled belongs in the tree.
bool BelongsInTree(const CInstance* i) {
  return Active(i) && i->m_object && (i->m_object->m_flags & OBJECT_FLAG_COLLISIONS_ENABLED) != 0;
}

void NoteLeaf(const RTree* tree, CInstance* instance, RTreeNode* leaf) {
  instance->m_treeLeaf = leaf;
  instance->m_treeSerial = tree->Serial();
}

RTree* NewTree() {
  auto* tree = new RTree(kTreeBlockSize);
  tree->SetLeafHook(NoteLeaf);
  return tree;
}

RTree* TreeForWrite() {
  if (!g_tree) g_tree = NewTree();
  return g_tree;
}

void Key(CInstance* i) {
  TreeForWrite()->Insert(Collision_Key(i->i_bbox), i);
  i->m_inCollisionTree = true;
}

void Unkey(CInstance* i, const InstanceBBox& box) {
  if (g_tree && i->m_inCollisionTree) {
    // The leaf noted at insertion saves the search; a note from another tree is not looked at.
    const bool direct = i->m_treeSerial == g_tree->Serial() && g_tree->RemoveFromLeaf(i->m_treeLeaf, i);
    if (!direct) g_tree->Remove(Collision_Key(box), i, true);
  }
  i->m_inCollisionTree = false;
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
  i->m_queueLinks[kLocalSlot].Reset();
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

bool HasCollisionEvent(const CInstance* a, const CInstance* b) {
  return a->m_object && a->m_object->GetEventRecursive(EVENT_COLLISION, b->i_objindex) != nullptr;
}

// The search callback: collects (instance, candidate) once per unordered pair and pass.
bool CollectPair(CInstance* candidate, void* context) {
  auto* self = static_cast<CInstance*>(context);
  if (candidate == self || candidate->m_collisionStamp == g_passNumber) return true;
  if (!HasCollisionEvent(self, candidate) && !HasCollisionEvent(candidate, self)) return true;
  // An instance that is deactivated, marked or kept in a room that is not running takes no part.
  if (!Active(candidate) || !Collision_IsLive(candidate)) return true;
  AppendPair(self, candidate);
  return true;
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
  PerformInstanceEvent(a, b, EVENT_COLLISION, b->i_objindex);
  PerformInstanceEvent(b, a, EVENT_COLLISION, a->i_objindex);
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

// An animated precise mask is tested again in the next step even without movement.
bool HasAnimatedPreciseMask(const CInstance* i) {
  if (!i->i_precise) return false;
  SpriteInfo s{};
  return Sprite_Info(i->i_maskindex >= 0 ? i->i_maskindex : i->i_spriteindex, &s) && s.frameCount >= 2;
}

void PassWithTree() {
  g_pairCount = 0;
  if (g_tree) {
    Collision_UpdateDirty();
    InstanceQueue retest(kLocalSlot);
    while (CInstance* i = g_moved.First()) {
      if (!Active(i)) {
        g_moved.Unlink(i);
        continue;
      }
      // An instance kept in a room that is not running pairs with nothing.
      if (Collision_IsLive(i)) g_tree->Search(Collision_Key(i->i_bbox), CollectPair, i);
      g_moved.Unlink(i);
      if (HasAnimatedPreciseMask(i)) retest.Link(i);
      i->m_collisionStamp = g_passNumber;
    }
    g_passNumber++;
    while (CInstance* i = retest.First()) {
      retest.Unlink(i);
      g_moved.Link(i);
    }
  }
  for (int32_t k = 0; k < g_pairCount; ++k) {
    CInstance* a = g_pairs[2 * k];
    CInstance* b = g_pairs[2 * k + 1];
    if (a->Collision_Instance(b, true)) HandleTouchingPair(a, b, true);
  }
}

// Instances made after the pair's walk began (creation stamp above the noted pass) are skipped.
bool TakesPart(const CInstance* i, uint64_t noted) { return Active(i) && i->m_passStamp <= noted; }

void PassWithPairList() {
  for (int32_t k = 0; k < Object_PairCount(); ++k) {
    const ObjectPair& pair = Object_Pairs()[k];
    if (!pair.enabled) continue;
    const CObjectTL* a = Object_Data(pair.object);
    const CObjectTL* b = Object_Data(pair.other);
    if (!a || a->m_allInstances.count == 0) continue;
    const uint64_t noted = Run_PassCounter++;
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

bool Collision_IsLive(CInstance* instance) { return Instance_Find(instance->i_id) == instance; }

void Collision_Install() {
  g_CollisionHooks.markDirty = MarkDirty;
  g_CollisionHooks.updateInstance = UpdateInstance;
  g_CollisionHooks.removeInstance = RemoveInstance;
}

void Collision_Reset() {
  Collision_DestroyTree();
  g_dirty.Clear();
  g_moved.Clear();
  MemoryManager::Free(g_pairs);
  g_pairs = nullptr;
  g_pairCount = g_pairCapacity = 0;
  g_passNumber = 0;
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
    g_dirty.Unlink(i);
    if (Active(i)) i->Compute_BoundingBox(true);
  }
}

void Collision_DestroyTree() {
  delete g_tree;
  g_tree = nullptr;
}

void Collision_RebuildTree() {
  Collision_DestroyTree();
  g_tree = NewTree();
  if (!Run_Room) return;
  for (CInstance* i = Run_Room->deactivated.first; i; i = i->m_next) i->m_inCollisionTree = false;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next) i->m_inCollisionTree = false;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next) {
    if (!BelongsInTree(i)) continue;
    if (i->m_bboxDirty) i->Compute_BoundingBox(true);
    else Key(i);
  }
}

bool Collision_SkipCandidate() { return false; }

void HandleCollision() {
  if (g_GameOptions.collisionTree) PassWithTree();
  else PassWithPairList();
}
