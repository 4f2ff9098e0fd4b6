// Physics joints: the creators, removal (gears first), motors and the value codes (see Physics_Joint.h).
#include "physics/Physics_Joint.h"

#include <cfloat>
#include <unordered_map>
#include <vector>

#include "physics/Physics_Assert.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_World.h"

namespace {

// Creates, reads, changes and removes joints between the bodies of a physics world. A creator
// checks the bodies with Ready, tests the values, fills a library definition and hands it to
// CPhysicsJoint::Create, whose record it returns as an id, or -1 on refusal. Record and library
// joint refer to each other: Table leads from id to record, the joint's user data leads back, and
// RemoveJoint drops both together. Springs are applied once the joint exists, because stiffness is
// worked out from the masses or inertias of its bodies.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
// The longest length the library keeps for a joint (what it takes for no limit).
constexpr float kUnlimited = 100000.0f;

// The map is built on first use, so it does not depend on the order in which static objects are
// initialised. It owns the records through plain pointers: whoever takes an entry out must also
// delete the record.
std::unordered_map<int32_t, CPhysicsJoint*>& Table() {
  static std::unordered_map<int32_t, CPhysicsJoint*> table(512);
  return table;
}
// Raised only when Create gets past its checks, so a refused joint uses up no id.
// PhysicsJoint_DeleteAll leaves the counter as it is.
int32_t g_lastId = 0;

// The two bodies of a new joint: live bodies of the world, woken.
bool Ready(CPhysicsWorld* world, CPhysicsBody* a, CPhysicsBody* b) {
  // Both bodies must belong to this very world, since a library joint cannot span two. The wrapper
  // may exist without a library body, hence the last two tests.
  if (!world || !a || !b || a->World() != world || b->World() != world || !a->Body() || !b->Body()) return false;
  a->Body()->SetAwake(true);
  b->Body()->SetAwake(true);
  return true;
}

// The id of a new record, or -1 when none was made.
int32_t IdOf(const CPhysicsJoint* record) { return record ? record->id : -1; }

// The damping ratio is not looked at once the frequency has failed, so one call reports at most
// one of them.
bool SaneSpring(float frequency, float dampingRatio) {
  return Physics_CheckValue(frequency, L"b2IsValid(frequencyHz)") &&
         Physics_CheckValue(dampingRatio, L"b2IsValid(dampingRatio)");
}

// Works on its own copy, because Normalize changes the vector in place and returns its length
// instead of the result. (3, 4) becomes (0.6, 0.8); an axis of practically zero length comes back
// unchanged.
b2Vec2 Unit(b2Vec2 axis) {
  axis.Normalize();
  return axis;
}

}  // namespace

int32_t CPhysicsWorld::CreateDistanceJoint(CPhysicsBody* a, CPhysicsBody* b, float ax, float ay, float bx, float by,
                                           bool collide) {
  if (!Ready(this, a, b)) return -1;
  // Anchors come in room units and the library wants metres: with a scale of 0.1, x = 50 becomes
  // 5.
  const float s = Scale();
  const b2Vec2 anchorA(ax * s, ay * s), anchorB(bx * s, by * s);
  if (!Physics_CheckValue(anchorA, L"anchorA.IsValid()") || !Physics_CheckValue(anchorB, L"anchorB.IsValid()"))
    return -1;
  b2DistanceJointDef def;
  // Initialize takes the present distance between the anchors as the length and as both limits,
  // which makes the joint a rigid rod until a spring is set through SetValue.
  def.Initialize(a->Body(), b->Body(), anchorA, anchorB);
  def.stiffness = def.damping = 0;
  def.collideConnected = collide;
  return IdOf(CPhysicsJoint::Create(this, def, kJointDistance));
}

int32_t CPhysicsWorld::CreateRopeJoint(CPhysicsBody* a, CPhysicsBody* b, float ax, float ay, float bx, float by,
                                       float maxLength, bool collide) {
  if (!Ready(this, a, b)) return -1;
  const float s = Scale();
  const b2Vec2 anchorA(ax * s, ay * s), anchorB(bx * s, by * s);
  if (!Physics_CheckValue(anchorA, L"anchorA.IsValid()") || !Physics_CheckValue(anchorB, L"anchorB.IsValid()") ||
      !Physics_CheckValue(maxLength * s, L"b2IsValid(maxLength)"))
    return -1;
  // A distance joint that only holds its bodies from going further apart than the length.
  b2DistanceJointDef def;
  // The fields are filled by hand, because Initialize would fix both limits at the present
  // distance. The anchors therefore have to be turned into each body's own frame here.
  def.bodyA = a->Body();
  def.bodyB = b->Body();
  def.localAnchorA = a->Body()->GetLocalPoint(anchorA);
  def.localAnchorB = b->Body()->GetLocalPoint(anchorB);
  // The library's slop is the shortest length it works with, so a rope of length 0 gets that
  // instead. With a scale of 0.1, a length of 100 gives 10 metres.
  def.maxLength = std::max(maxLength * s, b2_linearSlop);
  def.minLength = 0;
  def.length = def.maxLength;
  // Without stiffness no spring pulls towards the length, so the bodies move freely until the rope
  // is taut.
  def.stiffness = def.damping = 0;
  def.collideConnected = collide;
  return IdOf(CPhysicsJoint::Create(this, def, kJointRope));
}

int32_t CPhysicsWorld::CreateRevoluteJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float lower, float upper,
                                           bool limit, float maxTorque, float speed, bool motor, bool collide) {
  if (!Ready(this, a, b)) return -1;
  const b2Vec2 anchor(x * Scale(), y * Scale());
  // Everything is tested before the definition is filled, so a refusal leaves no joint behind. The
  // bodies have already been woken by Ready, though.
  if (!Physics_CheckValue(anchor, L"anchor.IsValid()") || !Physics_CheckValue(lower, L"b2IsValid(lowerAngle)") ||
      !Physics_CheckValue(upper, L"b2IsValid(upperAngle)") ||
      !Physics_CheckValue(maxTorque, L"b2IsValid(maxMotorTorque)") ||
      !Physics_CheckValue(speed, L"b2IsValid(motorSpeed)"))
    return -1;
  b2RevoluteJointDef def;
  // Initialize stores the present angle between the bodies as the reference, so the limits count
  // from the pose at creation. They reach the library unscaled, as radians.
  def.Initialize(a->Body(), b->Body(), anchor);
  def.lowerAngle = lower;
  def.upperAngle = upper;
  def.enableLimit = limit;
  def.maxMotorTorque = maxTorque;
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return IdOf(CPhysicsJoint::Create(this, def, kJointRevolute));
}

int32_t CPhysicsWorld::CreatePrismaticJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float axisX,
                                            float axisY, float lower, float upper, bool limit, float maxForce,
                                            float speed, bool motor, bool collide) {
  if (!Ready(this, a, b)) return -1;
  const float s = Scale();
  const b2Vec2 anchor(x * s, y * s), axis(axisX, axisY);
  // The axis is only a direction and takes no scale, but the limits are distances and do: -50 to
  // 100 at a scale of 0.1 becomes -5 to 10 metres. Their order is tested as well, because the
  // library asserts it when it builds a prismatic joint.
  if (!Physics_CheckValue(anchor, L"anchor.IsValid()") || !Physics_CheckValue(axis, L"axis.IsValid()") ||
      !Physics_CheckValue(lower * s, L"b2IsValid(lowerTranslation)") ||
      !Physics_CheckValue(upper * s, L"b2IsValid(upperTranslation)") ||
      !Physics_CheckValue(maxForce, L"b2IsValid(maxMotorForce)") ||
      !Physics_CheckValue(speed, L"b2IsValid(motorSpeed)") ||
      !Physics_Check(lower * s <= upper * s, L"m_lowerTranslation <= m_upperTranslation"))
    return -1;
  b2PrismaticJointDef def;
  def.Initialize(a->Body(), b->Body(), anchor, Unit(axis));
  def.lowerTranslation = lower * s;
  def.upperTranslation = upper * s;
  def.enableLimit = limit;
  def.maxMotorForce = maxForce;
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return IdOf(CPhysicsJoint::Create(this, def, kJointPrismatic));
}

int32_t CPhysicsWorld::CreatePulleyJoint(CPhysicsBody* a, CPhysicsBody* b, float gax, float gay, float gbx, float gby,
                                         float lax, float lay, float lbx, float lby, float ratio, bool collide) {
  if (!Ready(this, a, b)) return -1;
  const float s = Scale();
  const b2Vec2 groundA(gax * s, gay * s), groundB(gbx * s, gby * s);
  const b2Vec2 localA(lax, lay), localB(lbx, lby);
  // The ratio has to be clearly above zero before Initialize runs, as the library asserts this
  // there.
  if (!Physics_CheckValue(groundA, L"groundAnchorA.IsValid()") ||
      !Physics_CheckValue(groundB, L"groundAnchorB.IsValid()") || !Physics_CheckValue(localA, L"anchorA.IsValid()") ||
      !Physics_CheckValue(localB, L"anchorB.IsValid()") ||
      !Physics_Check(Physics_Sane(ratio) && ratio > FLT_EPSILON, L"ratio > 1.19209289550781250000000000000000000e-7F"))
    return -1;
  b2PulleyJointDef def;
  // Initialize expects world anchors, so the local points are carried through each body's
  // transform first. The rope lengths are taken from the present pose, and the joint then keeps
  // length A plus ratio times length B constant: with ratio 2 and lengths 3 and 2 the sum is 7, so
  // if B shortens to 1, A may grow to 5.
  def.Initialize(a->Body(), b->Body(), groundA, groundB, a->Body()->GetWorldPoint(localA),
                 b->Body()->GetWorldPoint(localB), ratio);
  def.collideConnected = collide;
  return IdOf(CPhysicsJoint::Create(this, def, kJointPulley));
}

int32_t CPhysicsWorld::CreateWheelJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float axisX, float axisY,
                                        bool motor, float maxTorque, float speed, float frequency, float dampingRatio,
                                        bool collide) {
  if (!Ready(this, a, b)) return -1;
  const b2Vec2 anchor(x * Scale(), y * Scale()), axis(axisX, axisY);
  if (!Physics_CheckValue(anchor, L"anchor.IsValid()") || !Physics_CheckValue(axis, L"axis.IsValid()") ||
      !Physics_CheckValue(maxTorque, L"b2IsValid(maxMotorTorque)") ||
      !Physics_CheckValue(speed, L"b2IsValid(motorSpeed)") || !SaneSpring(frequency, dampingRatio))
    return -1;
  b2WheelJointDef def;
  def.Initialize(a->Body(), b->Body(), anchor, Unit(axis));
  def.enableMotor = motor;
  def.maxMotorTorque = maxTorque;
  def.motorSpeed = speed;
  def.collideConnected = collide;
  // The spring starts at zero and is filled in by Create from the frequency and damping ratio. If
  // both are 0 it stays off, and the wheel slides freely along the axis.
  def.stiffness = def.damping = 0;
  return IdOf(CPhysicsJoint::Create(this, def, kJointWheel, frequency, dampingRatio));
}

int32_t CPhysicsWorld::CreateWeldJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float referenceDegrees,
                                       float frequency, float dampingRatio, bool collide) {
  if (!Ready(this, a, b)) return -1;
  const b2Vec2 anchor(x * Scale(), y * Scale());
  // The sign is turned as well as the unit: 90 degrees becomes about -1.5708 radians.
  const float reference = referenceDegrees * -kDegToRad;
  if (!Physics_CheckValue(anchor, L"anchor.IsValid()") ||
      !Physics_CheckValue(reference, L"b2IsValid(referenceAngle)") || !SaneSpring(frequency, dampingRatio))
    return -1;
  b2WeldJointDef def;
  def.Initialize(a->Body(), b->Body(), anchor);
  // This must follow Initialize, which writes the bodies' present relative angle into the same
  // field.
  def.referenceAngle = reference;
  def.stiffness = def.damping = 0;
  def.collideConnected = collide;
  return IdOf(CPhysicsJoint::Create(this, def, kJointWeld, frequency, dampingRatio));
}

int32_t CPhysicsWorld::CreateFrictionJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float maxForce,
                                           float maxTorque, bool collide) {
  if (!Ready(this, a, b)) return -1;
  const b2Vec2 anchor(x * Scale(), y * Scale());
  // Zero is allowed and gives no friction of that kind. Negative limits are refused because the
  // library asserts against them.
  if (!Physics_CheckValue(anchor, L"anchor.IsValid()") ||
      !Physics_Check(Physics_Sane(maxForce) && maxForce >= 0, L"b2IsValid(force) && force >= 0.0f") ||
      !Physics_Check(Physics_Sane(maxTorque) && maxTorque >= 0, L"b2IsValid(torque) && torque >= 0.0f"))
    return -1;
  b2FrictionJointDef def;
  def.Initialize(a->Body(), b->Body(), anchor);
  def.maxForce = maxForce;
  def.maxTorque = maxTorque;
  def.collideConnected = collide;
  return IdOf(CPhysicsJoint::Create(this, def, kJointFriction));
}

int32_t CPhysicsWorld::CreateGearJoint(CPhysicsBody* a, CPhysicsBody* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2,
                                       float ratio) {
  // A gear can only couple joints that turn or slide, so other kinds are turned away. Null is
  // covered too, which lets the next test read the joints' worlds.
  auto qualifies = [](const CPhysicsJoint* j) {
    return j && (j->joint->GetType() == e_revoluteJoint || j->joint->GetType() == e_prismaticJoint);
  };
  if (!qualifies(joint1) || !qualifies(joint2) || joint1->world != this || joint2->world != this) return -1;
  if (!Ready(this, a, b)) return -1;
  // The library drives the second body of each joint and needs both to be dynamic.
  if (!Physics_Check(joint1->joint->GetBodyB()->GetType() == b2_dynamicBody, L"m_bodyA->m_type == b2_dynamicBody") ||
      !Physics_Check(joint2->joint->GetBodyB()->GetType() == b2_dynamicBody, L"m_bodyB->m_type == b2_dynamicBody") ||
      !Physics_CheckValue(ratio, L"b2IsValid(ratio)"))
    return -1;
  b2GearJointDef def;
  def.bodyA = a->Body();
  def.bodyB = b->Body();
  // The definition borrows both joints: they must outlive the gear, a rule that RemoveJoint keeps.
  def.joint1 = joint1->joint;
  def.joint2 = joint2->joint;
  def.ratio = ratio;
  def.collideConnected = false;
  return IdOf(CPhysicsJoint::Create(this, def, kJointGear));
}

// ---- Records ----

CPhysicsJoint* CPhysicsJoint::Create(CPhysicsWorld* world, const b2JointDef& def, int32_t type, float frequency,
                                     float dampingRatio) {
  // The library cannot create a joint during a step, nor one that ties a body to itself. Both are
  // settled before anything is allocated or numbered.
  if (!Physics_CheckUnlocked(world->World()) || !Physics_Check(def.bodyA != def.bodyB, L"def->bodyA != def->bodyB"))
    return nullptr;
  auto* record = new CPhysicsJoint{world, world->World()->CreateJoint(&def), ++g_lastId, type, frequency, dampingRatio};
  // This back link lets PhysicsJoint_FindByLibraryJoint go from a library joint to its record, as
  // RemoveJoint does for gears.
  record->joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(record);
  Table()[record->id] = record;
  // With both values 0 the definition already describes the joint fully. Applying a spring comes
  // last, as it reads the record's joint and its bodies.
  if (frequency != 0 || dampingRatio != 0) record->ApplySpring();
  return record;
}

CPhysicsJoint* PhysicsJoint_Find(int32_t id) {
  const auto it = Table().find(id);
  return it == Table().end() ? nullptr : it->second;
}

// The user pointer is the one Create stored. Null comes back for a null joint and for one whose
// user pointer is unset.
CPhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint) {
  return joint ? reinterpret_cast<CPhysicsJoint*>(const_cast<b2Joint*>(joint)->GetUserData().pointer) : nullptr;
}

void PhysicsJoint_DeleteAll() {
  // Only the records are freed, and the map is cleared afterwards so that no entry keeps a dead
  // pointer.
  for (auto& [id, record] : Table()) delete record;
  Table().clear();
}

int32_t CPhysicsWorld::RemoveJoint(int32_t id) {
  CPhysicsJoint* record = PhysicsJoint_Find(id);
  // A joint of another world counts as not found, and nothing can be removed during a step. The
  // result is 0 in each case.
  if (!record || record->world != this || !Physics_CheckUnlocked(m_world.get())) return 0;
  // A gear keeps using the joints it gears: it goes first.
  if (record->type == kJointRevolute || record->type == kJointPrismatic) {
    for (b2Joint* j = m_world->GetJointList(); j;) {
      // The successor is read before any removal, since removing the gear destroys j.
      b2Joint* next = j->GetNext();
      if (j->GetType() == e_gearJoint) {
        auto* gear = static_cast<b2GearJoint*>(j);
        const CPhysicsJoint* g = PhysicsJoint_FindByLibraryJoint(j);
        // The gear is removed through this same method so that its record and table entry go too.
        // It is neither revolute nor prismatic, so the call does not search again. After a success
        // the scan restarts at the head of the changed list.
        if (g && (gear->GetJoint1() == record->joint || gear->GetJoint2() == record->joint) && RemoveJoint(g->id))
          next = m_world->GetJointList();
      }
      j = next;
    }
  }
  // The entry goes first, then the library joint, and the record last, because the record still
  // supplies the joint pointer.
  Table().erase(id);
  m_world->DestroyJoint(record->joint);
  delete record;
  return 1;
}

void CPhysicsWorld::RemoveAllJoints() {
  // The ids are collected beforehand, because RemoveJoint erases from the table and may erase a
  // gear's entry as well, which would upset a loop running over it.
  std::vector<int32_t> ids;
  for (const auto& [id, record] : Table())
    if (record->world == this) ids.push_back(id);
  for (int32_t id : ids) RemoveJoint(id);  // a gear may be gone already with the joint it gears
}

// ---- Motors and values ----

void CPhysicsJoint::EnableMotor(bool enabled) {
  // A sleeping pair is not simulated, so a motor switched on would have no effect until something
  // else woke it.
  auto wake = [this] {
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
  };
  switch (type) {
    case kJointRevolute:
      wake();
      static_cast<b2RevoluteJoint*>(joint)->EnableMotor(enabled);
      break;
    case kJointPrismatic:
      wake();
      static_cast<b2PrismaticJoint*>(joint)->EnableMotor(enabled);
      break;
    case kJointWheel:
      wake();
      static_cast<b2WheelJoint*>(joint)->EnableMotor(enabled);
      break;
    // Kinds without a motor are left alone, and their bodies are not woken.
    default:
      break;
  }
}

// Works out stiffness and damping anew from the record and the bodies' present masses, so it has
// to run after each change of frequency or damping ratio. A frequency of 0 gives 0 for both,
// whatever the damping ratio.
void CPhysicsJoint::ApplySpring() {
  float stiffness = 0, damping = 0;
  switch (type) {
    case kJointDistance: {
      auto* d = static_cast<b2DistanceJoint*>(joint);
      // For two bodies of mass 2 the effective mass is 1. A frequency of 1 then gives a stiffness
      // of about 39.5, and a damping ratio of 0.5 a damping of about 6.28.
      b2LinearStiffness(stiffness, damping, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
      d->SetStiffness(stiffness);
      d->SetDamping(damping);
      // A spring acts between the limits; without one the joint is a rod of its length.
      d->SetMaxLength(kUnlimited);
      // The maximum was opened up first because the library clamps a new minimum to it: a rod
      // going from 2 to 5 metres would otherwise keep a minimum of 2. The final maximum comes
      // after the minimum for the same reason, as it may not fall below it.
      d->SetMinLength(stiffness > 0 ? 0 : d->GetLength());
      d->SetMaxLength(stiffness > 0 ? kUnlimited : d->GetLength());
      break;
    }
    case kJointWheel:
      b2LinearStiffness(stiffness, damping, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
      static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
      break;
    case kJointWeld:
      // A weld's spring resists turning, so this uses the rotational inertias instead of the
      // masses.
      b2AngularStiffness(stiffness, damping, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
      static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
      break;
    default:
      break;
  }
}

float CPhysicsJoint::GetValue(int32_t code) const {
  const CPhysicsWorld* current = Physics_CurrentWorld();
  // Lengths are turned back with the scale of the current world, and with the joint's own world
  // only when none is current. Codes 4 to 6 follow the same choice, while the motor readings
  // further down use the joint's own world.
  const float inverse = current ? current->InverseScale() : world->InverseScale();
  const float currentStep = 1.0f / float(current ? current->updateSpeed : world->updateSpeed);
  const float ownStep = 1.0f / float(world->updateSpeed);
  // Codes 0 to 6 mean the same for every kind and are answered first. The rest depend on the kind,
  // and a code that the kind does not know falls through to 0.
  switch (code) {
    case 0:
      return joint->GetAnchorA().x * inverse;
    case 1:
      return joint->GetAnchorA().y * inverse;
    case 2:
      return joint->GetAnchorB().x * inverse;
    case 3:
      return joint->GetAnchorB().y * inverse;
    case 4:
      return joint->GetReactionForce(currentStep).x;
    case 5:
      return joint->GetReactionForce(currentStep).y;
    case 6:
      return joint->GetReactionTorque(currentStep);
    default:
      break;
  }
  switch (type) {
    case kJointRevolute: {
      const auto* j = static_cast<const b2RevoluteJoint*>(joint);
      switch (code) {
        case 7:
          return j->GetMotorSpeed();
        case 8:
          // This angle stays in radians, whereas the limits under codes 19 and 20 are read and
          // written in degrees.
          return j->GetJointAngle();
        case 9:
          return j->GetMotorTorque(ownStep);
        case 10:
          return j->GetMaxMotorTorque();
        case 19:
          return j->GetLowerLimit() * kRadToDeg;
        case 20:
          return j->GetUpperLimit() * kRadToDeg;
        case 21:
          return j->IsLimitEnabled() ? 1 : 0;
      }
      break;
    }
    case kJointPrismatic: {
      const auto* j = static_cast<const b2PrismaticJoint*>(joint);
      switch (code) {
        case 7:
          return j->GetMotorSpeed();
        case 11:
          return j->GetJointTranslation() * inverse;
        case 12:
          return j->GetJointSpeed();
        case 13:
          return j->GetMotorForce(ownStep);
        case 14:
          return j->GetMaxMotorForce();
      }
      break;
    }
    case kJointWheel: {
      const auto* j = static_cast<const b2WheelJoint*>(joint);
      switch (code) {
        case 7:
          return j->GetMotorSpeed();
        case 9:
          return j->GetMotorTorque(ownStep);
        case 10:
          return j->GetMaxMotorTorque();
        case 11:
          return j->GetJointTranslation() * inverse;
        case 12:
          return j->GetJointLinearSpeed();
        case 17:
          // Both spring values come from the record, since the library joint holds only the
          // stiffness and damping derived from them.
          return dampingRatio;
        case 18:
          return frequency;
      }
      break;
    }
    case kJointDistance:
      // The length set for the joint, not the distance its anchors have at the moment.
      if (code == 15) return static_cast<const b2DistanceJoint*>(joint)->GetLength() * inverse;
      if (code == 17) return dampingRatio;
      if (code == 18) return frequency;
      break;
    case kJointWeld:
      if (code == 8) return static_cast<const b2WeldJoint*>(joint)->GetReferenceAngle();
      if (code == 17) return dampingRatio;
      if (code == 18) return frequency;
      break;
    case kJointPulley:
      if (code == 15) return static_cast<const b2PulleyJoint*>(joint)->GetLengthA() * inverse;
      if (code == 16) return static_cast<const b2PulleyJoint*>(joint)->GetLengthB() * inverse;
      break;
    case kJointRope:
      if (code == 22) return static_cast<const b2DistanceJoint*>(joint)->GetMaxLength() * inverse;
      break;
    case kJointFriction:
      if (code == 23) return static_cast<const b2FrictionJoint*>(joint)->GetMaxTorque();
      if (code == 24) return static_cast<const b2FrictionJoint*>(joint)->GetMaxForce();
      break;
    default:
      break;
  }
  return 0;
}

void CPhysicsJoint::SetValue(int32_t code, float value) {
  // An unsound number is stopped here for all kinds, so the branches below test only ranges and
  // order.
  if (!Physics_CheckValue(value, L"b2IsValid(value)")) return;
  auto wake = [this] {
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
  };
  switch (type) {
    case kJointRevolute: {
      auto* j = static_cast<b2RevoluteJoint*>(joint);
      if (code == 7) {
        wake();
        j->SetMotorSpeed(value);
      } else if (code == 10) {
        j->SetMaxMotorTorque(value);
      } else if (code == 19 || code == 20) {
        // The library sets both limits in one call, so the one not being written is read back.
        // With limits of -45 and 45 degrees, writing 60 as the lower one gives 1.047 against 0.785
        // radians: the check fails and both stay as they were.
        const float lower = code == 19 ? value * kDegToRad : j->GetLowerLimit();
        const float upper = code == 20 ? value * kDegToRad : j->GetUpperLimit();
        if (Physics_Check(lower <= upper, L"lower <= upper")) j->SetLimits(lower, upper);
      } else if (code == 21) {
        // A switch passed as a number: 1 turns the limits on, 0 turns them off, and exactly 0.5
        // counts as off.
        j->EnableLimit(value > 0.5f);
      }
      break;
    }
    case kJointPrismatic: {
      auto* j = static_cast<b2PrismaticJoint*>(joint);
      if (code == 7) {
        wake();
        j->SetMotorSpeed(value);
      } else if (code == 14) {
        j->SetMaxMotorForce(value);
      }
      break;
    }
    case kJointWheel: {
      auto* j = static_cast<b2WheelJoint*>(joint);
      if (code == 7) {
        wake();
        j->SetMotorSpeed(value);
      } else if (code == 10) {
        j->SetMaxMotorTorque(value);
      } else if (code == 17 || code == 18) {
        (code == 17 ? dampingRatio : frequency) = value;
        // The record was changed first, as ApplySpring reads both values from it.
        ApplySpring();
      }
      break;
    }
    case kJointDistance:
      if (code == 15) {
        static_cast<b2DistanceJoint*>(joint)->SetLength(value);
        // Without a spring the joint is held by its two limits, not by its length, so they have to
        // be moved to the new length.
        ApplySpring();
      } else if (code == 17 || code == 18) {
        (code == 17 ? dampingRatio : frequency) = value;
        ApplySpring();
      }
      break;
    case kJointWeld:
      if (code == 17 || code == 18) {
        (code == 17 ? dampingRatio : frequency) = value;
        ApplySpring();
      }
      break;
    case kJointRope:
      if (code == 22) static_cast<b2DistanceJoint*>(joint)->SetMaxLength(value);
      break;
    case kJointFriction:
      // The library asserts that neither friction limit is negative, so such a value is refused
      // and the old one stays.
      if (code == 23 && Physics_Check(value >= 0, L"b2IsValid(torque) && torque >= 0.0f"))
        static_cast<b2FrictionJoint*>(joint)->SetMaxTorque(value);
      if (code == 24 && Physics_Check(value >= 0, L"b2IsValid(force) && force >= 0.0f"))
        static_cast<b2FrictionJoint*>(joint)->SetMaxForce(value);
      break;
    default:
      break;
  }
}
