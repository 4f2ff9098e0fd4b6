// The particle system of a physics world: liquid and soft-body particles that move with the world's
// steps. Particles live in flat arrays (flags, position, velocity, colour, user data, group), so a
// particle is named by its index, and the members of a group always stand together as one range of
// indices. Every step finds the neighbouring pairs through a grid whose cells are one particle
// diameter wide, then applies in turn gravity, the contacts with the world's fixtures (found by
// bounding-box queries, with impulses given back to dynamic bodies), pressure, damping, viscosity,
// powder repulsion, springs and elastic triads, colour mixing and the rigid motion of rigid groups,
// limits every speed to one diameter a step and moves the particles. Destroyed particles are removed
// at the start of the next step, when the arrays close up; the indices of the particles behind them
// then move down.
//
// The flag bits are those scripts pass: the particle flags below and the group flags. Flags that the
// solver does not simulate are kept and exported like the others.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <span>
#include <vector>

// Particle flags.
enum : uint32_t {
  kParticleWater = 0,
  kParticleZombie = 1u << 1,  // removed at the next step
  kParticleWall = 1u << 2,    // never moves
  kParticleSpring = 1u << 3,
  kParticleElastic = 1u << 4,
  kParticleViscous = 1u << 5,
  kParticlePowder = 1u << 6,
  kParticleTensile = 1u << 7,
  kParticleColourMixing = 1u << 8,
  kParticleDestructionListener = 1u << 9,
  kParticleBarrier = 1u << 10,
  kParticleStaticPressure = 1u << 11,
  kParticleReactive = 1u << 12,
  kParticleRepulsive = 1u << 13,
  kParticleFixtureContactListener = 1u << 14,
  kParticleParticleContactListener = 1u << 15,
  kParticleFixtureContactFilter = 1u << 16,
  kParticleParticleContactFilter = 1u << 17,
};
// Group flags.
enum : uint32_t {
  kParticleGroupSolid = 1u << 0,
  kParticleGroupRigid = 1u << 1,
  kParticleGroupCanBeEmpty = 1u << 2,
  kParticleGroupWillBeDestroyed = 1u << 3,
  kParticleGroupNeedsUpdateDepth = 1u << 4,
};

// The most particles a system holds, whatever maximum count a script sets.
constexpr int32_t kParticleHardLimit = 1 << 20;

struct b2ParticleDef {
  uint32_t flags = 0;
  b2Vec2 position{0, 0};
  b2Vec2 velocity{0, 0};
  uint32_t colour = 0;  // red | green << 8 | blue << 16 | alpha << 24
  int32_t userData = 0;
};

struct b2ParticleGroupDef {
  uint32_t flags = 0;
  uint32_t groupFlags = 0;
  b2Vec2 position{0, 0};
  float angle = 0;
  b2Vec2 linearVelocity{0, 0};
  float angularVelocity = 0;
  uint32_t colour = 0;
  float strength = 1;
  const b2Shape* shape = nullptr;  // filled with particles on a lattice of 0.75 diameters
  bool destroyAutomatically = true;
  int32_t userData = 0;
};

class b2ParticleSystem;

// A group: a range [first, last) of particle indices, its flags and transform. Its mass properties
// are computed from its particles when asked.
class b2ParticleGroup {
 public:
  int32_t First() const { return m_first; }
  int32_t Last() const { return m_last; }
  int32_t Count() const { return m_last - m_first; }
  uint32_t GroupFlags() const { return m_groupFlags; }
  void SetGroupFlags(uint32_t flags) { m_groupFlags = flags; }
  float Strength() const { return m_strength; }
  bool DestroyAutomatically() const { return m_destroyAutomatically; }
  const b2Transform& Transform() const { return m_transform; }
  float Mass() const;
  float Inertia() const;  // about the centre of mass
  b2Vec2 Centre() const;
  b2Vec2 LinearVelocity() const;
  float AngularVelocity() const;

 private:
  friend class b2ParticleSystem;
  explicit b2ParticleGroup(const b2ParticleSystem* system) : m_system(system) {}
  const b2ParticleSystem* m_system;
  int32_t m_first = 0, m_last = 0;
  uint32_t m_groupFlags = 0;
  float m_strength = 1;
  bool m_destroyAutomatically = true;
  bool m_destroyed = false;  // deleted or joined: gone at the next step
  b2Transform m_transform;
};

class b2ParticleSystem {
 public:
  b2ParticleSystem();
  ~b2ParticleSystem();
  b2ParticleSystem(const b2ParticleSystem&) = delete;
  b2ParticleSystem& operator=(const b2ParticleSystem&) = delete;

  // Settings. The radius must be positive; the maximum count 0 means no limit but the hard one.
  float Radius() const { return m_radius; }
  bool SetRadius(float radius);
  float Density() const { return m_density; }
  void SetDensity(float density) { m_density = density; }
  float Damping() const { return m_damping; }
  void SetDamping(float damping) { m_damping = damping; }
  float GravityScale() const { return m_gravityScale; }
  void SetGravityScale(float scale) { m_gravityScale = scale; }
  int32_t MaxCount() const { return m_maxCount; }
  void SetMaxCount(int32_t count) { m_maxCount = count < 0 ? 0 : count; }
  // The mass of one particle: density times the square of the lattice spacing.
  float ParticleMass() const;

  int32_t Count() const { return int32_t(m_flags.size()); }
  // A new particle after the last; its index, or -1 when the system is full.
  int32_t CreateParticle(const b2ParticleDef& def);
  // Marks the particle for removal at the next step (an index outside the particles does nothing).
  void DestroyParticle(int32_t index);
  // Marks every particle inside the shape (placed by the transform); the number marked.
  int32_t DestroyParticlesInShape(const b2Shape& shape, const b2Transform& transform);
  // A new group filled with particles; null when the shape is missing.
  b2ParticleGroup* CreateGroup(const b2ParticleGroupDef& def);
  // Moves b's particles into a (b is gone at the next step).
  void JoinGroups(b2ParticleGroup* a, b2ParticleGroup* b);
  // Marks the group's particles for removal; the group is gone at the next step.
  void DestroyGroup(b2ParticleGroup* group);
  // Destroys (now) the groups that lost all their particles and are destroyed automatically,
  // calling back for each before it goes.
  template <typename Fn>
  void DestroyEmptyGroups(Fn&& beforeDestroy);

  // One step of dt seconds in the world (gravity and fixtures from it; null: neither).
  void Step(b2World* world, float dt);

  // Per-particle data, by index.
  uint32_t& Flags(int32_t i) { return m_flags[size_t(i)]; }
  uint32_t Flags(int32_t i) const { return m_flags[size_t(i)]; }
  const b2Vec2& Position(int32_t i) const { return m_position[size_t(i)]; }
  const b2Vec2& Velocity(int32_t i) const { return m_velocity[size_t(i)]; }
  uint32_t Colour(int32_t i) const { return m_colour[size_t(i)]; }
  int32_t UserData(int32_t i) const { return m_userData[size_t(i)]; }
  b2ParticleGroup* Group(int32_t i) const { return m_group[size_t(i)]; }
  const std::vector<b2Vec2>& Positions() const { return m_position; }

  // The neighbouring pairs of the last step (a < b by index), for tests and benchmarks.
  struct Pair {
    int32_t a, b;
    float weight;   // 1 - distance / diameter
    b2Vec2 normal;  // from a towards b
  };
  std::span<const Pair> Pairs() const { return {m_pairs.data(), m_pairCount}; }
  // Finds the pairs of the current positions (the first part of a step).
  void FindPairs();

 private:
  struct Spring {
    int32_t a, b;
    float length, strength;
  };
  struct Triad {
    int32_t a, b, c;
    b2Vec2 pa, pb, pc;  // rest positions about the triad's centre
    float strength;
  };
  struct Contact {  // a particle near a fixture
    int32_t index;
    float weight;
    float distance;
    b2Vec2 normal;  // away from the fixture
    b2Body* body;
  };

  void RemoveZombies();
  void Reorder(const std::vector<int32_t>& order);  // new index k takes old index order[k]
  int32_t Capacity() const;
  void FindContacts(b2World* world);
  void Solve(float dt);
  void SolveRigid(float dt);

  float m_radius = 1.0f;
  float m_density = 1.0f;
  float m_damping = 1.0f;
  float m_gravityScale = 1.0f;
  int32_t m_maxCount = 0;

  std::vector<uint32_t> m_flags;
  std::vector<b2Vec2> m_position;
  std::vector<b2Vec2> m_velocity;
  std::vector<uint32_t> m_colour;
  std::vector<int32_t> m_userData;
  std::vector<b2ParticleGroup*> m_group;
  std::vector<b2ParticleGroup*> m_groups;  // every group, in index order of their ranges
  std::vector<Spring> m_springs;
  std::vector<Triad> m_triads;
  bool m_anyZombie = false;

  // Per-step scratch, kept between steps so that a steady system allocates nothing.
  std::vector<Pair> m_pairs;  // the first m_pairCount hold the pairs; the rest is room
  size_t m_pairCount = 0;
  std::vector<Contact> m_contacts;
  std::vector<float> m_weight;
  std::vector<b2Vec2> m_accumulation;
  std::vector<int32_t> m_cellStart;
  std::vector<int32_t> m_cellOf;
  std::vector<int32_t> m_sorted;
  std::vector<uint64_t> m_keys;
  std::vector<int32_t> m_remap;
  std::vector<b2Vec2> m_sortedPosition;
  std::vector<float> m_scratchDistance;
  std::vector<int32_t> m_scratchIndex;
  float m_originX = 0, m_originY = 0;  // the grid's lower corner
  int32_t m_gridW = 0, m_gridH = 0;    // cells of a dense grid
  bool m_dense = true;
};

template <typename Fn>
void b2ParticleSystem::DestroyEmptyGroups(Fn&& beforeDestroy) {
  size_t kept = 0;
  for (b2ParticleGroup* g : m_groups) {
    if (!g->m_destroyed && g->Count() == 0 && g->m_destroyAutomatically &&
        !(g->m_groupFlags & kParticleGroupCanBeEmpty)) {
      beforeDestroy(g);
      delete g;
      continue;
    }
    m_groups[kept++] = g;
  }
  m_groups.resize(kept);
}
