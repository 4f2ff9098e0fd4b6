// Physics joints (CPhysicsJoint): the record of a library joint between the bodies of two instances,
// named by an id from a counter that starts at 0 and is raised before each use (the first joint is
// 1; ids are never reused). Scripts switch motors, read and write joint values by a value code and
// delete joints by id.
//
// The record keeps the kind scripts see (the joint type numbers below); a rope is a distance joint of
// the library with a maximum length, and the springs of distance, wheel and weld joints keep their
// frequency and damping ratio here, turned into the library's stiffness and damping.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>

class CPhysicsBody;
class CPhysicsWorld;

enum : int32_t {
  kJointRevolute = 1,
  kJointPrismatic = 2,
  kJointDistance = 3,
  kJointPulley = 4,
  kJointGear = 6,
  kJointWheel = 7,
  kJointWeld = 8,
  kJointFriction = 9,
  kJointRope = 10,
};

class CPhysicsJoint {
 public:
  CPhysicsWorld* world;
  b2Joint* joint;
  int32_t id;
  int32_t type;
  float frequency = 0;  // distance, wheel and weld springs
  float dampingRatio = 0;

  // Makes the library joint in the world and its record with the next id (none when the world is
  // stepping or both bodies are one).
  static CPhysicsJoint* Create(CPhysicsWorld* world, const b2JointDef& def, int32_t type, float frequency = 0,
                               float dampingRatio = 0);
  void EnableMotor(bool enabled);
  float GetValue(int32_t code) const;
  void SetValue(int32_t code, float value);
  // Puts frequency and damping ratio into the library joint.
  void ApplySpring();
};

CPhysicsJoint* PhysicsJoint_Find(int32_t id);
CPhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint);
// Forgets every record without touching the library (program end, when the worlds are gone).
void PhysicsJoint_DeleteAll();
