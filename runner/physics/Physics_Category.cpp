// The 32 collision categories of a world: an object with collision events gets a category (shared
// with an ancestor when all its collision relations come through that ancestor), and the masks of
// categories whose objects have collision events between them are widened so that their fixtures
// meet in the library and nothing else does.
#include <cstdio>

#include "base/Base_Error.h"
#include "object/Object_Class.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_World.h"

namespace {

// The number of collision pairs that name the object (a pair naming it on both sides counts once).
int32_t PairsNaming(int32_t object) {
  int32_t count = 0;
  const ObjectPair* pairs = CollisionPairs.entries;
  for (int32_t k = 0; k < CollisionPairs.count; ++k)
    if (pairs[k].object == object || pairs[k].other == object) ++count;
  return count;
}

}  // namespace

// The object whose category an object uses: up the parent chain while each parent is named by as
// many collision pairs as the object has partners.
int32_t Physics_CategoryOwner(int32_t object, int32_t partnerCount) {
  int32_t current = object;
  for (int32_t guard = Object_Count(); guard >= 0; --guard) {
    const CObjectTL* o = Object_Data(current);
    if (!o) break;
    const int32_t parent = o->m_parentIndex;
    if (parent < 0 || !Object_Exists(parent) || PairsNaming(parent) != partnerCount) break;
    current = parent;
  }
  return current;
}

int32_t CPhysicsWorld::FindCategory(int32_t object) const {
  for (int32_t k = 0; k < kPhysicsCategories; ++k)
    if (categories[k].owner == object) return k;
  return -1;
}

int32_t CPhysicsWorld::AllocateCategory(int32_t object) {
  const int32_t found = FindCategory(object);
  if (found >= 0) return found;
  for (int32_t k = 0; k < kPhysicsCategories; ++k) {
    if (categories[k].owner != -1) continue;
    categories[k] = PhysicsCategory{object, 1u << k, 0};
    m_filtersStale = true;
    return k;
  }
  char text[512];
  const char* name = Object_GetName(object);
  std::snprintf(text, sizeof text,
                "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
                "overheads where possible.",
                name ? name : "");
  Error_Report(text, false);
  return -1;
}

int32_t CPhysicsWorld::AssignCollisionCategory(int32_t object) {
  std::vector<int32_t>& partners = m_partnerScratch;
  partners.clear();
  const ObjectPair* pairs = CollisionPairs.entries;
  for (int32_t k = 0; k < CollisionPairs.count; ++k) {
    if (pairs[k].other == object)
      partners.push_back(pairs[k].object);
    else if (pairs[k].object == object)
      partners.push_back(pairs[k].other);
  }
  if (partners.empty()) return -1;
  const int32_t c = AllocateCategory(Physics_CategoryOwner(object, int32_t(partners.size())));
  if (c < 0) return -1;
  for (int32_t partner : partners) {
    for (int32_t k = 0; k < kPhysicsCategories; ++k) {
      if (categories[k].owner != partner) continue;
      const uint32_t maskC = categories[c].maskBits | categories[k].categoryBits;
      const uint32_t maskK = categories[k].maskBits | categories[c].categoryBits;
      if (maskC != categories[c].maskBits || maskK != categories[k].maskBits) m_filtersStale = true;
      categories[c].maskBits = maskC;
      categories[k].maskBits = maskK;
    }
  }
  return c;
}

void CPhysicsWorld::RefreshFilters() {
  m_filtersStale = false;
  for (CPhysicsBody* body = m_firstBody; body; body = body->next) {
    if (!body->Body() || body->category < 0) continue;
    const PhysicsCategory& entry = categories[body->category];
    const PhysicsFilterBits bits{entry.categoryBits, entry.maskBits};
    for (b2Fixture* f = body->Body()->GetFixtureList(); f; f = f->GetNext()) {
      const PhysicsFilterBits old = Physics_FixtureBits(f);
      if (old.category == bits.category && old.mask == bits.mask) continue;
      Physics_SetFixtureBits(f, bits);
      f->Refilter();
    }
  }
}
