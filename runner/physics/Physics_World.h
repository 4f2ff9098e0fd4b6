// The physics world of a room (CPhysicsWorld): a library world stepped at its own update speed, the
// pixel-to-metre scale of every coordinate that passes between the room and the library, the
// write-back of simulated positions and angles to the instances that own bodies, the collision
// events made from recorded contacts, the 32 collision categories, the particle system with its
// group slots, and the debug drawer.
//
// Units: room pixels × scale = metres, y down in both; a body's angle is −(image angle) in radians.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/Physics_Contact.h"
#include "physics/Physics_ParticleSystem.h"

class CInstance;
class CPhysicsBody;
class CPhysicsDebugRender;
class CPhysicsJoint;
class IBuffer;

constexpr int32_t kPhysicsCategories = 32;
// The most library steps one frame makes, whatever the update speed.
constexpr int32_t kPhysicsMaxSubSteps = 100;

struct PhysicsCategory {
  int32_t owner = -1;  // object index; -1 for a free entry
  uint32_t categoryBits = 0;
  uint32_t maskBits = 0;
};

// The particle group under construction: what physics_particle_group_begin and the shape calls set.
struct PhysicsGroupDefinition {
  uint32_t flags = 0, groupFlags = 0;
  b2Vec2 position{0, 0};
  float angle = 0;
  b2Vec2 linearVelocity{0, 0};
  float angularVelocity = 0;
  uint32_t colour = 0;  // red | green << 8 | blue << 16 | alpha << 24
  float strength = 1;
  bool destroyAutomatically = true;
  int32_t userData = 0;
  // The shape, owned: none, a circle, or a polygon (a box, or the points added to an empty polygon).
  std::unique_ptr<b2Shape> shape;
};

class CPhysicsWorld {
 public:
  CPhysicsWorld(float scale, int32_t updateSpeed);
  // A world without bodies with the other's update speed, iterations, scale and gravity.
  explicit CPhysicsWorld(const CPhysicsWorld& other);
  ~CPhysicsWorld();
  CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

  float Scale() const { return m_scale; }
  float InverseScale() const { return 1.0f / m_scale; }
  // Refused (false) for a scale that is not above 0 or not finite.
  bool SetScale(float scale);

  // Gravity in metres per second squared; a non-zero gravity wakes every sleeping dynamic body.
  void SetGravity(float x, float y);

  // One frame of the world (see the definition for the order of its parts).
  void Update(int32_t roomSpeed, bool anyPath);
  // The parts of an update, each alone.
  void UpdatePaths();
  void RecordPreviousPositions();
  void UpdateInstances();
  void DispatchCollisions();
  // The library steps the last update made.
  int32_t SubSteps() const { return m_subSteps; }

  // ---- Bodies (Physics_Body.cpp) ----
  // Binds the fixture to the instance (making its body when it has none): the binding id or -1.
  int32_t BindFixture(class CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY);
  // Destroys an instance's body record and its library body (with its fixtures and joints).
  void DestroyBody(CPhysicsBody* body);
  bool TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle);
  void RefreshFilters();
  // Destroys every instance body of this world (DestroyBody of each), so that no instance keeps a
  // body here: the first step of the world's destruction, or alone.
  void DestroyInstanceBodies();

  // ---- Categories (Physics_Category.cpp) ----
  int32_t AssignCollisionCategory(int32_t object);
  int32_t FindCategory(int32_t object) const;
  int32_t AllocateCategory(int32_t object);

  // ---- Contacts (Physics_World.cpp) ----
  void AddContact(b2Contact* contact) { m_contacts.Push(contact); }
  void RemoveContactsOfFixture(const b2Fixture* fixture) { m_contacts.RemoveFixture(fixture, m_currentCollision); }
  const PhysicsContactEntry* GetCurrentCollision(const CInstance* instance) const;
  int32_t GetCollisionPointCount(const CInstance* instance) const;
  bool GetCollisionPoint(const CInstance* instance, int32_t n, float* x, float* y) const;
  bool GetCollisionNormal(const CInstance* instance, int32_t n, float* x, float* y) const;
  PhysicsContactStack& Contacts() { return m_contacts; }

  // ---- Joints (Physics_Joint.cpp) ----
  // The creators: bodies A and B from the first and the second instance; pixel arguments are scaled
  // by the world. Each gives the new joint's id, or -1 when none was made.
  int32_t CreateDistanceJoint(CPhysicsBody* a, CPhysicsBody* b, float ax, float ay, float bx, float by, bool collide);
  int32_t CreateRopeJoint(CPhysicsBody* a, CPhysicsBody* b, float ax, float ay, float bx, float by, float maxLength,
                          bool collide);
  int32_t CreateRevoluteJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float lower, float upper, bool limit,
                              float maxTorque, float speed, bool motor, bool collide);
  int32_t CreatePrismaticJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float axisX, float axisY,
                               float lower, float upper, bool limit, float maxForce, float speed, bool motor,
                               bool collide);
  int32_t CreatePulleyJoint(CPhysicsBody* a, CPhysicsBody* b, float gax, float gay, float gbx, float gby, float lax,
                            float lay, float lbx, float lby, float ratio, bool collide);
  int32_t CreateWheelJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float axisX, float axisY, bool motor,
                           float maxTorque, float speed, float frequency, float dampingRatio, bool collide);
  int32_t CreateWeldJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float referenceDegrees, float frequency,
                          float dampingRatio, bool collide);
  int32_t CreateFrictionJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float maxForce, float maxTorque,
                              bool collide);
  // -1 unless both joints are revolute or prismatic.
  int32_t CreateGearJoint(CPhysicsBody* a, CPhysicsBody* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2, float ratio);
  // Removes the joint record and its library joint (gears over it first): 1, or 0 without record.
  int32_t RemoveJoint(int32_t id);
  // Removes every joint record of this world.
  void RemoveAllJoints();

  // ---- Debug drawing (Physics_Debug.cpp) ----
  void DrawDebug(uint32_t engineFlags);

  // ---- Particles (Physics_Particles.cpp) ----
  int32_t CreateParticle(uint32_t flags, float x, float y, float vx, float vy, int32_t colour, float alpha,
                         int32_t category);
  void DeleteParticle(int32_t index);
  int32_t DeleteParticlesInCircle(float x, float y, float radius);
  int32_t DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
  int32_t DeleteParticlesInPolygon(const float* points, int32_t count);
  void SetParticleFlags(int32_t index, uint32_t flags);
  void SetParticleCategoryFlags(int32_t category, uint32_t flags);
  // A free or out-of-range slot: nothing is set, and its flags read 0.
  void SetParticleGroupFlags(int32_t slot, uint32_t flags);
  uint32_t GetParticleGroupFlags(int32_t slot) const;
  void ParticleGroupBegin(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx, float vy,
                          float angularVelocity, int32_t colour, float alpha, float strength, int32_t category);
  void ParticleGroupCircle(float radius);
  void ParticleGroupBox(float halfWidth, float halfHeight);
  void ParticleGroupPolygon();
  void ParticleGroupAddPoint(float x, float y);
  // The slot of the new group, or -1 when none could be made.
  int32_t ParticleGroupEnd();
  void ParticleGroupJoin(int32_t a, int32_t b);
  void DeleteParticleGroup(int32_t slot);
  b2ParticleGroup* GetParticleGroup(int32_t slot) const;
  int32_t FindFreeGroupSlot();
  int32_t GroupSlotCount() const { return int32_t(m_groupSlots.size()); }
  // A group's particle count and its motion in library units; 0 (or a zero vector) for a free or
  // out-of-range slot. The angle is in radians, as the group's rotation gives it.
  int32_t GetParticleGroupCount(int32_t slot) const;
  float GetParticleGroupMass(int32_t slot) const;
  float GetParticleGroupInertia(int32_t slot) const;
  b2Vec2 GetParticleGroupCentre(int32_t slot) const;
  b2Vec2 GetParticleGroupVelocity(int32_t slot) const;
  float GetParticleGroupAngularVelocity(int32_t slot) const;
  b2Vec2 GetParticleGroupPosition(int32_t slot) const;
  float GetParticleGroupAngle(int32_t slot) const;
  // The records of every particle, of one particle, or of a group's particles written into the
  // buffer by data flags, its position kept (a bad particle index or slot writes nothing).
  void GetParticleData(IBuffer* buffer, uint32_t dataFlags);
  void GetParticleDataParticle(int32_t index, IBuffer* buffer, uint32_t dataFlags);
  void GetParticleGroupData(int32_t slot, IBuffer* buffer, uint32_t dataFlags);
  void DrawParticles(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame);
  void DrawParticlesExt(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame, float xScale, float yScale,
                        float angle, int32_t colour, float alpha);
  b2ParticleSystem& Particles() { return m_particles; }
  const PhysicsGroupDefinition& GroupDefinition() const { return m_groupDef; }

  b2World* World() { return m_world.get(); }
  int32_t updateSpeed;
  int32_t iterations = 10;
  bool paused = false;
  PhysicsCategory categories[kPhysicsCategories];

  // A world destroyed while its collision events run is deleted when they end.
  bool Dispatching() const { return m_dispatching > 0; }
  void DestroyAfterDispatch() { m_destroyPending = true; }

 private:
  void Init();
  void StepParticles(float dt);
  // Writes the records of particles [first, end) into the buffer, its position kept.
  void WriteParticleData(IBuffer* buffer, uint32_t dataFlags, int32_t first, int32_t end);
  void DrawParticleQuads(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame, bool extended,
                         float xScale, float yScale, float angle, uint32_t colour);

  float m_scale;
  PhysicsContactStack m_contacts;
  PhysicsContactEntry* m_currentCollision = nullptr;
  std::unique_ptr<b2World> m_world;
  PhysicsGroupDefinition m_groupDef;
  std::vector<b2ParticleGroup*> m_groupSlots;
  b2ParticleSystem m_particles;
  std::unique_ptr<CRunnerContactListener> m_listener;
  std::unique_ptr<CPhysicsContactFilter> m_filter;
  std::unique_ptr<CPhysicsDebugRender> m_debugDraw;
  CPhysicsBody* m_firstBody = nullptr;  // the instance bodies of this world
  std::vector<int32_t> m_partnerScratch;
  bool m_filtersStale = false;  // a category's bits changed since the last refresh
  int32_t m_subSteps = 0;
  int32_t m_dispatching = 0;
  bool m_destroyPending = false;
  friend class CPhysicsBody;
};

// The frame's physics update of a world (the movement pass calls it when the room has a world).
void PhysicsWorldUpdate(CPhysicsWorld* world, int32_t roomSpeed, bool anyPath);

// The object whose collision category an object uses (itself or an ancestor, see the definition).
int32_t Physics_CategoryOwner(int32_t object, int32_t partnerCount);

// The rotation of a vector by an angle in radians ((0, 0) stays as it is).
b2Vec2 Physics_RotateVector(const b2Vec2& v, float angle);

// The current room's world, or null.
CPhysicsWorld* Physics_CurrentWorld();

// What the room and frame code call through their hooks (a world is a CPhysicsWorld).
void* PhysicsWorld_Create(float pixelsToMetres, float updateSpeed);  // null for a scale not above 0
void* PhysicsWorld_Copy(void* source);
void PhysicsWorld_SetGravity(void* world, float x, float y);
void PhysicsWorld_Destroy(void* world);
void Physics_StepWorld(void* world, int32_t rate, bool anyPath);
// Installs the physics operations that instances and built-in variables use.
void Physics_InstallHooks();
// Frees the fixture and joint tables (game end).
void Physics_FreeAll();
