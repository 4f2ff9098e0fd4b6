// The query cores: region and point queries, counting, nearest and furthest search, and the place
// tests. Small targets walk the instance lists; large ones ask the collision tree.
#include <cmath>

#include "base/Base_Truncate.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Collision_Pass.h"
#include "room/Collision_Tree.h"
#include "room/Room_Command.h"
#include "object/Object_VariableNames.h"

namespace {

// Walks a target in list order and returns the first candidate that passes the test.
template <typename Test>
CInstance* FindInTarget(CInstance* self, int32_t target, bool notMe, Test test) {
  // For -3 the room's active list gives the order, so the first match in that list is the answer.
  if (target == TARGET_ALL) {
    if (!Run_Room) return nullptr;
    for (CInstance* i = Run_Room->active.first; i; i = i->m_next) {
      if (!i->IsEligible() || (notMe && i == self)) continue;
      if (test(i)) return i;
    }
    return nullptr;
  }
  // An id names one instance, so no walk is needed. With notMe, a caller asking for its own id
  // gets null before any lookup.
  if (target >= TARGET_FIRST_INSTANCE_ID) {
    if (notMe && self && self->i_id == target) return nullptr;
    CInstance* i = Instance_Find(target);
    return (i && i->IsEligible() && test(i)) ? i : nullptr;
  }
  // Negative targets other than -3 name no object and find nothing. The object's list already
  // holds the instances of its descendants, so no parent test is needed.
  const CObjectTL* object = target >= 0 ? Object_Data(target) : nullptr;
  if (!object) return nullptr;
  for (ObjectInstanceNode* n = object->m_allInstances.first; n; n = n->next) {
    CInstance* i = n->instance;
    if (!i->IsEligible() || (notMe && i == self)) continue;
    if (test(i)) return i;
  }
  return nullptr;
}

// Whether a query on the target goes to the collision tree: an object whose instances (its own and
// its descendants') are at least as many as the entries of the tree's root node.
bool AskTree(int32_t target) {
  if (!Collision_TreeInUse() || target < 0 || target >= TARGET_FIRST_INSTANCE_ID) return false;
  const CObjectTL* object = Object_Data(target);
  // A missing object also answers true; AskTreeFor then returns null for it. With 6 root entries,
  // an object with 5 instances is walked and one with 6 goes to the tree.
  return !object || object->m_allInstances.count >= Collision_RootCount();
}

enum class Shape { Rectangle, Line, Place, Point };

// The query and its answer, handed through the search as the callback's context. Shape decides
// which fields count: Point reads only x1 and y1 in its hit test, and Place works from self, which
// must then not be null. found stays null until a hit.
struct TreeQuery {
  Shape shape;
  float x1, y1, x2, y2;
  bool precise;
  CInstance* self;
  int32_t target;
  bool notMe;
  CInstance* found;
};

// Tree candidates can be of any object, so the target is checked per instance. One without an
// object never matches.
bool MatchesTarget(const CInstance* i, int32_t target) {
  return i->m_object && (i->i_objindex == target || i->m_object->IsDescendantOf(target));
}

// The search callback: true asks for the next candidate, false ends the search. The tree only
// narrows the candidates down; the exact shape test is made here, and the first hit is kept.
bool TreeCandidate(CInstance* candidate, void* context) {
  auto& q = *static_cast<TreeQuery*>(context);
  // Liveness is asked first, before any member of the candidate is used.
  if (!Collision_IsLive(candidate) || !candidate->IsEligible()) return true;
  // Not me holds on the tree's road too: a query that leaves its caller out never answers with it.
  if (q.notMe && candidate == q.self) return true;
  if (Collision_SkipCandidate() || !MatchesTarget(candidate, q.target)) return true;
  bool hit = false;
  switch (q.shape) {
    case Shape::Rectangle:
      hit = candidate->Collision_Rectangle(q.x1, q.y1, q.x2, q.y2, q.precise);
      break;
    case Shape::Line:
      hit = candidate->Collision_Line(q.x1, q.y1, q.x2, q.y2, q.precise);
      break;
    case Shape::Place:
      // Self already stands at the trial position here, because Command_InstancePlace moves it
      // before the query.
      hit = candidate->Collision_Instance(q.self, true);
      break;
    case Shape::Point:
      hit = candidate->Collision_Point(q.x1, q.y1, q.precise);
      break;
  }
  if (!hit) return true;
  q.found = candidate;
  return false;
}

// Runs a tree query; the tree is brought up to date first.
CInstance* AskTreeFor(TreeQuery q) {
  // This is where the missing object that AskTree lets through turns into null.
  if (!Object_Data(q.target)) return nullptr;
  Collision_UpdateDirty();
  RTree* tree = Collision_Tree();
  if (!tree) return nullptr;
  if (q.shape == Shape::Line) {
    tree->SearchLine(q.x1, q.y1, q.x2, q.y2, TreeCandidate, &q);
  } else {
    // The corners may come in any order: (50, 10) and (20, 40) search from (20, 10) to (50, 40). A
    // Place query takes the bounding box of self instead and ignores the coordinates.
    const RTreeRect rect =
        q.shape == Shape::Place
            ? Collision_Key(q.self->i_bbox)
            : RTreeRect{Double_ToInt32(std::fmin(q.x1, q.x2)), Double_ToInt32(std::fmin(q.y1, q.y2)),
                        Double_ToInt32(std::fmax(q.x1, q.x2)), Double_ToInt32(std::fmax(q.y1, q.y2))};
    tree->Search(rect, TreeCandidate, &q);
  }
  return q.found;
}

// The context of a place test. free starts true and the first blocking instance clears it; self
// must not be null, since the callback reads its id.
struct FreeQuery {
  CInstance* self;
  bool solidOnly;
  bool free;
};

bool FreeCandidate(CInstance* candidate, void* context) {
  auto& q = *static_cast<FreeQuery*>(context);
  // Self can turn up among the candidates of its own search and must not block itself, so it is
  // left out by id.
  if (!Collision_IsLive(candidate) || !candidate->IsEligible() || candidate->i_id == q.self->i_id) return true;
  if ((q.solidOnly && !candidate->i_solid) || Collision_SkipCandidate()) return true;
  if (!q.self->Collision_Instance(candidate, true)) return true;
  q.free = false;
  // One blocking instance settles the answer, so the search stops.
  return false;
}

// The place test of place_empty (every instance) and place_free (solid instances only).
bool PlaceClear(CInstance* self, float x, float y, bool solidOnly) {
  // No instance means nothing can be in the way, so the answer is true. With neither a tree nor a
  // room the place also counts as clear.
  if (!self) return true;
  const float oldX = self->i_x, oldY = self->i_y;
  FreeQuery q{self, solidOnly, true};
  if (Collision_TreeInUse()) {
    // Updating comes before the temporary move, so this update does not work with the trial
    // position.
    Collision_UpdateDirty();
    self->SetPosition(x, y);
    // The search key is read straight from i_bbox, so the box must be recomputed for the trial
    // position first.
    self->EnsureBoundingBox();
    if (RTree* tree = Collision_Tree()) tree->Search(Collision_Key(self->i_bbox), FreeCandidate, &q);
  } else if (Run_Room) {
    self->SetPosition(x, y);
    for (CInstance* i = Run_Room->active.first; i; i = i->m_next) {
      if (!i->IsEligible() || (solidOnly && !i->i_solid)) continue;
      if (self->Collision_Instance(i, true)) {
        q.free = false;
        break;
      }
    }
  }
  // Both ways meet here, so self is back in its old place before the caller sees the answer. The
  // movement functions rely on this: they read i_x and i_y again after each test.
  self->SetPosition(oldX, oldY);
  return q.free;
}

// The squared distance in single precision, so that instances whose distances round to the same
// float are equals (the first of them wins).
float Distance2(const CInstance* i, float x, float y) {
  // The square root is left out because it would not change which distance is smaller.
  const float dx = i->i_x - x, dy = i->i_y - y;
  return dx * dx + dy * dy;
}

// Calls visit for every qualifying instance of -3 or of an object (with descendants).
template <typename Visit>
void ForEachOf(int32_t target, Visit visit) {
  if (target == TARGET_ALL) {
    if (!Run_Room) return;
    for (CInstance* i = Run_Room->active.first; i; i = i->m_next)
      if (i->IsEligible()) visit(i);
    return;
  }
  // Instance ids visit nothing here, which is why Command_InstanceNumber deals with them
  // beforehand.
  const CObjectTL* object = (target >= 0 && target < TARGET_FIRST_INSTANCE_ID) ? Object_Data(target) : nullptr;
  if (!object) return;
  for (ObjectInstanceNode* n = object->m_allInstances.first; n; n = n->next)
    if (n->instance->IsEligible()) visit(n->instance);
}

}  // namespace

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notMe) {
  // Walks the lists however many instances there are; Command_TreeInstanceAtPoint is the separate
  // way to the tree for points.
  return FindInTarget(self, target, notMe, [&](CInstance* i) { return i->Collision_Point(x, y, precise); });
}

CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notMe) {
  // Both ways use the same shape test, but the tree need not visit instances in list order, so
  // with several hits the one returned can differ.
  if (AskTree(target))
    return AskTreeFor(TreeQuery{Shape::Rectangle, x1, y1, x2, y2, precise, self, target, notMe, nullptr});
  return FindInTarget(self, target, notMe,
                      [&](CInstance* i) { return i->Collision_Rectangle(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notMe) {
  // There is no ellipse among the tree's shapes, so this query walks the lists for every target.
  return FindInTarget(self, target, notMe, [&](CInstance* i) { return i->Collision_Ellipse(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                                 bool notMe) {
  if (AskTree(target)) return AskTreeFor(TreeQuery{Shape::Line, x1, y1, x2, y2, precise, self, target, notMe, nullptr});
  return FindInTarget(self, target, notMe, [&](CInstance* i) { return i->Collision_Line(x1, y1, x2, y2, precise); });
}

int32_t Command_CollisionQueryMode(int32_t target) {
  // The same choice as AskTree, except that a missing object gets its own answer, -1, where
  // AskTree would say true.
  if (!Collision_TreeInUse() || target < 0 || target >= TARGET_FIRST_INSTANCE_ID) return 2;
  const CObjectTL* object = Object_Data(target);
  if (!object) return -1;
  return object->m_allInstances.count >= Collision_RootCount() ? 1 : 2;
}

int32_t Command_InstanceNumber(int32_t target) {
  if (target >= TARGET_FIRST_INSTANCE_ID) {
    const CInstance* i = Instance_Find(target);
    return (i && i->IsEligible()) ? 1 : 0;
  }
  int32_t count = 0;
  ForEachOf(target, [&](CInstance*) { ++count; });
  // Only an exact object match is added from the relink list. A target of -3 is left out because
  // its count comes from the room's active list, not from object lists.
  if (target >= 0 && Object_Data(target)) {
    // An instance changed into the object during this step is not in its lists yet.
    for (int32_t k = 0; k < Run_RelinkList.count; ++k) {
      const CInstance* i = Run_RelinkList.items[k];
      if (i->i_objindex == target && i->IsEligible()) ++count;
    }
  }
  return count;
}

CInstance* Command_InstancePosition(float x, float y, int32_t target) {
  // There is no caller to leave out, so an instance running this can find itself.
  return FindInTarget(nullptr, target, false, [&](CInstance* i) { return i->Collision_Point(x, y, true); });
}

bool Command_PositionOccupied(float x, float y, int32_t target) {
  return Command_InstancePosition(x, y, target) != nullptr;
}

CInstance* Command_TreeInstanceAtPoint(int32_t x, int32_t y, int32_t target) {
  const float fx = float(x), fy = float(y);
  // Goes to the tree without the count test of AskTree, as a rectangle of zero size. The answer is
  // null when the object or the tree is missing.
  return AskTreeFor(TreeQuery{Shape::Point, fx, fy, fx, fy, true, nullptr, target, false, nullptr});
}

CInstance* Command_InstanceNearest(float x, float y, int32_t target) {
  CInstance* best = nullptr;
  float bestDistance = 0;
  ForEachOf(target, [&](CInstance* i) {
    const float d = Distance2(i, x, y);
    // The first instance is taken whatever its distance; after that only a strictly smaller one
    // replaces it, so the first visited wins a tie.
    if (!best || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  });
  return best;
}

CInstance* Command_InstanceFurthest(float x, float y, int32_t target) {
  CInstance* best = nullptr;
  // Below every squared distance, so an instance exactly on the point (distance 0) can still be
  // the answer. Ties again go to the first visited.
  float bestDistance = -1;
  ForEachOf(target, [&](CInstance* i) {
    const float d = Distance2(i, x, y);
    if (d > bestDistance) {
      best = i;
      bestDistance = d;
    }
  });
  return best;
}

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t target) {
  if (!self) return nullptr;
  const float oldX = self->i_x, oldY = self->i_y;
  // Self is really moved for the test, since the collision functions read its own position, and it
  // is put back before returning.
  self->SetPosition(x, y);
  CInstance* found = nullptr;
  if (AskTree(target)) {
    // AskTreeFor takes the search rectangle from i_bbox, so the box has to match the new position
    // before the query.
    self->EnsureBoundingBox();
    found = AskTreeFor(TreeQuery{Shape::Place, x, y, x, y, true, self, target, true, nullptr});
  } else {
    found = FindInTarget(self, target, false, [&](CInstance* i) { return i->Collision_Instance(self, true); });
  }
  self->SetPosition(oldX, oldY);
  return found;
}

bool Command_PlaceMeeting(CInstance* self, int32_t target, float x, float y) {
  return Command_InstancePlace(self, x, y, target) != nullptr;
}

// This test and Command_PlaceFree share one signature so that TestFor can return either of them.
bool Command_PlaceEmpty(CInstance* self, float x, float y) { return PlaceClear(self, x, y, false); }

bool Command_PlaceFree(CInstance* self, float x, float y) { return PlaceClear(self, x, y, true); }
