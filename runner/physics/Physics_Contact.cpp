// Contact recording, the contact stack and the category filter (see Physics_Contact.h).
#include "physics/Physics_Contact.h"

#include <algorithm>

#include "physics/Physics_World.h"
#include "platform/Platform_Console.h"

namespace {

// Collects touching fixture pairs during the library's steps and gives them back last in, first
// out. The listener hands contacts to the world's AddContact; Push merges repeated contacts of one
// pair into one entry, which Find locates through a hash table of entry indices stamped with a
// generation. Pop only lowers the count, so the first Push on an empty stack starts a new
// generation. The filter works apart from the stack, on two 32-bit values packed into each
// fixture's user data.
uint32_t PairHash(const b2Fixture* a, const b2Fixture* b) {
  uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  // Ordering the two addresses gives (a, b) and (b, a) the same hash, as SamePair accepts a pair
  // either way round.
  if (x > y) std::swap(x, y);
  uint64_t h = (uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(y) + 0x632BE59BD9B4E019ull + (uint64_t(x) >> 7));
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return uint32_t(h);
}

bool SamePair(const PhysicsContactEntry& e, const b2Fixture* a, const b2Fixture* b) {
  return (e.fixtureA == a && e.fixtureB == b) || (e.fixtureA == b && e.fixtureB == a);
}

void Store(PhysicsContactEntry& entry, const b2Manifold& manifold, const b2WorldManifold& world) {
  const int32_t k = entry.manifoldCount++;
  entry.manifolds[k] = manifold;
  PhysicsWorldManifold& w = entry.worldManifolds[k];
  w.normal = world.normal;
  for (int32_t p = 0; p < b2_maxManifoldPoints; ++p) w.points[p] = world.points[p];
}

}  // namespace

PhysicsContactStack::PhysicsContactStack() : m_entries(10), m_table(32, Slot{0, 0}) {}

int32_t PhysicsContactStack::Find(const b2Fixture* a, const b2Fixture* b) const {
  const uint32_t mask = uint32_t(m_table.size()) - 1;
  for (uint32_t i = PairHash(a, b) & mask;; i = (i + 1) & mask) {
    const Slot& s = m_table[i];
    if (s.generation != m_generation) return -1;
    // Pop leaves its slots in the table, so an index at or past m_count belongs to a popped entry
    // and the probe goes on.
    if (s.entry < m_count && SamePair(m_entries[size_t(s.entry)], a, b)) return s.entry;
  }
}

void PhysicsContactStack::Insert(int32_t entry) {
  // m_count already includes the new entry: with 32 slots the 17th entry (34 > 32) doubles the
  // table to 64. Free slots must remain, because a probe for an absent pair ends only at one.
  if (size_t(m_count) * 2 > m_table.size()) {
    GrowTable();
    return;  // the new table holds every entry, this one included
  }
  const PhysicsContactEntry& e = m_entries[size_t(entry)];
  const uint32_t mask = uint32_t(m_table.size()) - 1;
  uint32_t i = PairHash(e.fixtureA, e.fixtureB) & mask;
  while (m_table[i].generation == m_generation) i = (i + 1) & mask;
  m_table[i] = Slot{m_generation, entry};
}

void PhysicsContactStack::GrowTable() {
  m_table.assign(m_table.size() * 2, Slot{0, 0});
  m_generation = 1;
  const uint32_t mask = uint32_t(m_table.size()) - 1;
  for (int32_t k = 0; k < m_count; ++k) {
    const PhysicsContactEntry& e = m_entries[size_t(k)];
    if (!e.fixtureA || !e.fixtureB) continue;  // a removed fixture is never looked for again
    uint32_t i = PairHash(e.fixtureA, e.fixtureB) & mask;
    while (m_table[i].generation == m_generation) i = (i + 1) & mask;
    m_table[i] = Slot{m_generation, k};
  }
}

void PhysicsContactStack::Clear() {
  m_count = 0;
  // A new generation empties the table without touching it; at the wrap every slot is reset.
  if (++m_generation == 0) {
    std::fill(m_table.begin(), m_table.end(), Slot{0, 0});
    m_generation = 1;
  }
}

void PhysicsContactStack::Push(b2Contact* contact) {
  if (m_count == 0) Clear();  // a new update: the table forgets the last one's entries
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  const int32_t found = Find(a, b);
  if (found >= 0) {
    PhysicsContactEntry& e = m_entries[size_t(found)];
    if (e.manifoldCount >= kPhysicsContactManifolds) {
      DebugConsole->Output("WARNING: Too many manifolds in collision\n");
      return;
    }
    Store(e, *contact->GetManifold(), world);
    return;
  }
  if (size_t(m_count) == m_entries.size())
    m_entries.resize(m_entries.size() + std::max<size_t>(10, m_entries.size() / 2));
  const int32_t index = m_count++;
  PhysicsContactEntry& e = m_entries[size_t(index)];
  // Array elements are reused without being cleared, so the old manifold count has to go before
  // Store uses it as an index.
  e.manifoldCount = 0;
  e.fixtureA = a;
  e.fixtureB = b;
  Store(e, *contact->GetManifold(), world);
  Insert(index);
}

PhysicsContactEntry* PhysicsContactStack::Pop() {
  if (m_count <= 0) return nullptr;
  return &m_entries[size_t(--m_count)];
}

// A nulled side stops Find from matching the entry but keeps its place in the stack. The current
// entry is passed separately because a popped one lies beyond m_count, out of the loop's reach.
void PhysicsContactStack::RemoveFixture(const b2Fixture* fixture, PhysicsContactEntry* current) {
  auto forget = [fixture](PhysicsContactEntry& e) {
    if (e.fixtureA == fixture) e.fixtureA = nullptr;
    if (e.fixtureB == fixture) e.fixtureB = nullptr;
  };
  for (int32_t k = 0; k < m_count; ++k) forget(m_entries[size_t(k)]);
  if (current) forget(*current);
}

// Sensor contacts are recorded here because the library does not solve them and so sends no
// PostSolve for them.
void CRunnerContactListener::BeginContact(b2Contact* contact) {
  if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) m_world->AddContact(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) { m_world->AddContact(contact); }

// The category takes the high half and the mask the low: category 2 with mask 5 packs to
// 0x200000005. This needs a 64-bit uintptr_t.
uintptr_t Physics_PackBits(PhysicsFilterBits bits) { return (uintptr_t(bits.category) << 32) | uintptr_t(bits.mask); }

PhysicsFilterBits Physics_FixtureBits(const b2Fixture* fixture) {
  const uintptr_t v = const_cast<b2Fixture*>(fixture)->GetUserData().pointer;
  return PhysicsFilterBits{uint32_t(v >> 32), uint32_t(v)};
}

void Physics_SetFixtureBits(b2Fixture* fixture, PhysicsFilterBits bits) {
  fixture->GetUserData().pointer = Physics_PackBits(bits);
}

bool CPhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const int16_t ga = a->GetFilterData().groupIndex, gb = b->GetFilterData().groupIndex;
  if (ga == gb && ga != 0) return ga > 0;
  const PhysicsFilterBits x = Physics_FixtureBits(a), y = Physics_FixtureBits(b);
  // Both directions must agree: category 1 with mask 2 meets category 2 with mask 1, but not
  // category 2 with mask 4.
  return (x.mask & y.category) != 0 && (x.category & y.mask) != 0;
}
