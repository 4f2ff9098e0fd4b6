// The contacts of a physics world that become collision events: the listener that records them during
// the library's steps, the stack that holds them until the world's update performs their events, the
// filter that decides from the 32-bit collision categories which fixtures meet at all, and the
// queries the collision variables make of the entry whose events are running.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

class CInstance;
class CPhysicsWorld;

constexpr int32_t kPhysicsContactManifolds = 8;

// A world manifold as the entry keeps it: the normal and the two points, in metres.
struct PhysicsWorldManifold {
  b2Vec2 normal;
  b2Vec2 points[b2_maxManifoldPoints];
};

// The contacts of one fixture pair in one update: one manifold per library step that recorded it.
struct PhysicsContactEntry {
  int32_t manifoldCount = 0;
  b2Fixture* fixtureA = nullptr;  // null once the fixture was removed
  b2Fixture* fixtureB = nullptr;
  b2Manifold manifolds[kPhysicsContactManifolds];
  PhysicsWorldManifold worldManifolds[kPhysicsContactManifolds];
};

// The entries of the current update, last recorded on top. Entries are found by a hash of their
// fixture pair; the arrays keep their capacity, so a steady scene allocates nothing per frame.
class PhysicsContactStack {
 public:
  PhysicsContactStack();
  // Adds the contact's manifold to the entry of its fixture pair, or starts an entry. A pair that
  // already holds eight manifolds prints the console warning and drops the manifold.
  void Push(b2Contact* contact);
  // The last entry, removed from the stack (valid until the next Push), or null when empty.
  PhysicsContactEntry* Pop();
  // Every reference to the fixture in the entries (and in `current`) becomes null.
  void RemoveFixture(const b2Fixture* fixture, PhysicsContactEntry* current);
  int32_t Count() const { return m_count; }
  int32_t Capacity() const { return int32_t(m_entries.size()); }
  PhysicsContactEntry& At(int32_t index) { return m_entries[size_t(index)]; }
  void Clear();

 private:
  int32_t Find(const b2Fixture* a, const b2Fixture* b) const;
  void Insert(int32_t entry);
  void GrowTable();

  std::vector<PhysicsContactEntry> m_entries;
  int32_t m_count = 0;
  // Open addressing over entry indices; a slot is used in the current generation only.
  struct Slot {
    uint32_t generation;
    int32_t entry;
  };
  std::vector<Slot> m_table;
  uint32_t m_generation = 1;
};

// Records library contacts on its world's stack: a sensor pair when it begins touching, every other
// touching pair after each solve.
class CRunnerContactListener : public b2ContactListener {
 public:
  explicit CRunnerContactListener(CPhysicsWorld* world) : m_world(world) {}
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact*) override {}
  void PreSolve(b2Contact*, const b2Manifold*) override {}
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

 private:
  CPhysicsWorld* m_world;
};

// The 32-bit category and mask of a fixture, kept in its user data.
struct PhysicsFilterBits {
  uint32_t category = 0;
  uint32_t mask = 0;
};
PhysicsFilterBits Physics_FixtureBits(const b2Fixture* fixture);
void Physics_SetFixtureBits(b2Fixture* fixture, PhysicsFilterBits bits);
// The user data value that carries the bits, for a fixture definition.
uintptr_t Physics_PackBits(PhysicsFilterBits bits);

// Two fixtures of the same non-zero group meet when the group is positive and never when it is
// negative; otherwise each one's category must meet the other's mask.
class CPhysicsContactFilter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// The instance a library body carries, or null.
inline CInstance* Physics_BodyInstance(const b2Body* body) {
  return body ? reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}
