// The physics body of an instance (CPhysicsBody): the library body in the room's world whose user data
// is the instance, the offset it was bound with, its previous position, its collision category and
// its bindings (binding id -> the library fixture the binding made; ids count up from 0 and are never
// reused). Units are metres and radians unless a name says otherwise.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>

#include "support/Support_Data_Structures_Hash.h"

class CInstance;
class CPhysicsWorld;

class CPhysicsBody {
 public:
  CPhysicsBody(CPhysicsWorld* world, CInstance* instance, b2Body* body, b2Vec2 offset, int32_t category);
  // Leaves the library alone: CPhysicsWorld::DestroyBody destroys the library body first.
  ~CPhysicsBody();
  CPhysicsBody(const CPhysicsBody&) = delete;
  CPhysicsBody& operator=(const CPhysicsBody&) = delete;

  // The library body; null once its world is gone.
  b2Body* Body() const { return m_body; }
  CPhysicsWorld* World() const { return m_world; }
  CInstance* Instance() const { return m_instance; }

  int32_t AddFixture(b2Fixture* fixture);
  bool RemoveFixture(int32_t binding);
  // The library fixture of a binding, or null.
  b2Fixture* Binding(int32_t binding) const;
  const BucketHash& Bindings() const { return m_bindings; }

  float GetFriction(int32_t binding) const;
  float GetDensity(int32_t binding) const;
  float GetRestitution(int32_t binding) const;
  void SetFriction(int32_t binding, float value);
  void SetDensity(int32_t binding, float value);
  void SetRestitution(int32_t binding, float value);
  void SetMassProperties(float mass, float centreX, float centreY, float inertia);

  void SetPosition(float x, float y);
  void SetRotation(float degrees);
  void SetLinearVelocity(float vx, float vy);
  void SetAngularVelocity(float degreesPerSecond);
  void ApplyForce(float px, float py, float fx, float fy);
  void ApplyImpulse(float px, float py, float ix, float iy);
  void ApplyLocalForce(float px, float py, float fx, float fy);
  void ApplyLocalImpulse(float px, float py, float ix, float iy);
  void ApplyTorque(float torque);
  void ApplyAngularImpulse(float impulse);

  // The body's fixtures and joints drawn in the current colour, k pixels a metre.
  void DrawDebug(float k) const;

  b2Vec2 offset;    // pixels, given at the first binding
  b2Vec2 previous;  // metres, before the last update
  int32_t category;
  CPhysicsBody* next = nullptr;  // in the world's list
  CPhysicsBody* prev = nullptr;

 private:
  friend class CPhysicsWorld;
  // A dynamic body that may take a change now (woken first), or null.
  b2Body* Dynamic() const;
  bool Writable() const;

  CPhysicsWorld* m_world;
  CInstance* m_instance;
  b2Body* m_body;
  int32_t m_nextBinding = 0;
  // Binding id -> the library fixture (hash = the id), 16 buckets; a removed binding's node goes.
  BucketHash m_bindings{16};
};

// The record an instance holds, or null.
CPhysicsBody* Physics_InstanceBody(const CInstance* instance);
// Frees the instance's body record (its library body too while its world lives).
void Physics_FreeInstanceBody(CInstance* instance);
