// Bodies of instances: binding fixtures, the body record's operations, the overlap test and the
// body's destruction (see Physics_Body.h).
#include "physics/Physics_Body.h"

#include <cstdio>

#include "code/Code_Error.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "physics/Physics_Assert.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_World.h"

namespace {

// Ties instances to bodies of the physics library. BindFixture puts a fixture on the instance's
// existing body or on a new one, and wraps a new body in a record that the instance points to and
// the world links into its list. The binding ids it returns are looked up in the record's table by
// the material and removal methods. Values and changes pass the Physics_Check functions before
// they reach the library. DestroyBody takes the structure down in order: joints, pending contacts,
// library body, instance pointer, record.
constexpr float kDegToRad = 0.017453292f;

}  // namespace

// The record enters the world's list at its head, so the newest body comes first. The previous
// position starts at the body's present one, so a new body shows no movement yet.
CPhysicsBody::CPhysicsBody(CPhysicsWorld* world, CInstance* instance, b2Body* body, b2Vec2 bindOffset,
                           int32_t bodyCategory)
    : offset(bindOffset),
      previous(body->GetPosition()),
      category(bodyCategory),
      m_world(world),
      m_instance(instance),
      m_body(body) {
  next = world->m_firstBody;
  if (next) next->prev = this;
  world->m_firstBody = this;
}

CPhysicsBody::~CPhysicsBody() {
  if (!m_world) return;
  // A record without a predecessor is the head, so the world's pointer must move on.
  // DestroyInstanceBodies depends on this to reach the end of its loop.
  if (prev)
    prev->next = next;
  else
    m_world->m_firstBody = next;
  if (next) next->prev = prev;
}

CPhysicsBody* Physics_InstanceBody(const CInstance* instance) {
  return instance ? static_cast<CPhysicsBody*>(instance->m_physicsBody) : nullptr;
}

// ---- Binding ----

namespace {

BucketHash::Node* BindingNode(const BucketHash& bindings, int32_t binding) {
  // Negative ids are refused before the cast, which would turn -1 into a large valid key.
  if (binding < 0) return nullptr;
  // Different ids can share a bucket, so the stored id must be compared as well.
  for (BucketHash::Node* n = bindings.BucketFirst(uint32_t(binding)); n; n = n->next)
    if (n->hash == uint32_t(binding)) return n;
  return nullptr;
}

}  // namespace

int32_t CPhysicsBody::AddFixture(b2Fixture* fixture) {
  // The id is used up whether or not the fixture is on the body; only one that is enters the table.
  const int32_t id = m_nextBinding++;
  bool found = false;
  // Looks for the fixture by its address on the body's own list. BindFixture therefore creates the
  // fixture first and calls this afterwards.
  for (b2Fixture* f = m_body ? m_body->GetFixtureList() : nullptr; f && !found; f = f->GetNext()) found = f == fixture;
  if (found) m_bindings.Insert(uint32_t(id), fixture);
  return id;
}

b2Fixture* CPhysicsBody::Binding(int32_t binding) const {
  // Once the body is gone the table is not consulted, so stale fixture pointers are not handed
  // out.
  const BucketHash::Node* n = m_body ? BindingNode(m_bindings, binding) : nullptr;
  return n ? static_cast<b2Fixture*>(n->element) : nullptr;
}

int32_t CPhysicsWorld::BindFixture(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY) {
  if (!fixture || !instance) return -1;
  // The points are applied before the shape is asked for, and a refusal up to here leaves the
  // instance's present body untouched.
  if (!fixture->ApplyPoints(instance)) return -1;
  if (!fixture->Shape()) {
    char text[1100];
    const char* name = Object_GetName(instance->i_objindex);
    std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", name ? name : "");
    Error_Show(text, true);
    return -1;
  }
  if (!Physics_CheckShape(fixture->Shape()) || !Physics_CheckUnlocked(m_world.get())) return -1;
  const int32_t c = AssignCollisionCategory(instance->i_objindex);
  // Works on a copy, so the shape and filter bits set below do not change the fixture's own
  // definition, which can be bound again.
  b2FixtureDef def = fixture->definition;
  def.shape = fixture->Shape();
  // The packed category and mask travel with the library fixture; without a category both are
  // zero.
  def.userData.pointer =
      c >= 0 ? Physics_PackBits({categories[c].categoryBits, categories[c].maskBits}) : Physics_PackBits({0, 0});

  CPhysicsBody* record = Physics_InstanceBody(instance);
  if (record && (record->World() != this || !record->Body())) {
    Physics_FreeInstanceBody(instance);  // a body of another (or a gone) world
    record = nullptr;
  }
  if (record) {
    // Into the existing body: its type, damping, awake state and offset stay.
    PhysicsMassChange change;
    change.added = def.shape;
    change.addedDensity = def.density;
    // The mass is tested with the fixture counted in but not yet made, so a refusal leaves the
    // body as it was.
    if (!Physics_CheckMass(record->Body(), change)) return -1;
    return record->AddFixture(record->Body()->CreateFixture(&def));
  }

  b2BodyDef bd;
  // Density outranks the kinematic flag: density 0.5 gives a dynamic body even with the flag set,
  // and density 0 gives a kinematic or static one.
  bd.type = def.density > 0 ? b2_dynamicBody : fixture->kinematic ? b2_kinematicBody : b2_staticBody;
  // Image angles turn counter-clockwise on a screen whose y axis points down, hence the minus
  // sign: 90 degrees become about -1.571 radians.
  const float a = instance->i_imageangle * -kDegToRad;
  const b2Vec2 rotated = Physics_RotateVector(b2Vec2(offsetX, offsetY), a);
  bd.angle = a;
  // The offset is turned with the instance and taken off before scaling to world units. At angle
  // 0, instance (100, 50), offset (10, 0) and scale 0.1 give (9, 5).
  bd.position = b2Vec2((instance->i_x - rotated.x) * m_scale, (instance->i_y - rotated.y) * m_scale);
  bd.linearDamping = fixture->linearDamping;
  bd.angularDamping = fixture->angularDamping;
  bd.allowSleep = true;
  bd.awake = fixture->awake;
  // The library body points back at its instance, so the body must go before the instance is
  // freed.
  bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
  if (!Physics_CheckValue(bd.position, L"bd->position.IsValid()") ||
      !Physics_CheckValue(bd.angle, L"b2IsValid(bd->angle)") ||
      !Physics_Check(Physics_Sane(bd.linearDamping) && bd.linearDamping >= 0,
                     L"b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f") ||
      !Physics_Check(Physics_Sane(bd.angularDamping) && bd.angularDamping >= 0,
                     L"b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f"))
    return -1;
  // The mass check needs a body to ask for its type and fixtures, so an empty one is made first
  // and destroyed again on failure; otherwise a bare body would stay in the world.
  b2Body* body = m_world->CreateBody(&bd);
  PhysicsMassChange change;
  change.added = def.shape;
  change.addedDensity = def.density;
  if (!Physics_CheckMass(body, change)) {
    m_world->DestroyBody(body);
    return -1;
  }
  b2Fixture* made = body->CreateFixture(&def);
  record = new CPhysicsBody(this, instance, body, b2Vec2(offsetX, offsetY), c);
  instance->m_physicsBody = record;
  const int32_t id = record->AddFixture(made);
  // Masks grow as objects receive categories: bodies bound earlier learn to meet the new one.
  if (m_filtersStale) RefreshFilters();
  return id;
}

bool CPhysicsBody::RemoveFixture(int32_t binding) {
  b2Fixture* f = Binding(binding);
  if (!f || !Physics_CheckUnlocked(m_world->World())) return false;
  PhysicsMassChange change;
  change.removed = f;
  if (!Physics_CheckMass(m_body, change)) return false;
  // Pending contacts must let go of the fixture before the library frees it. The table entry can
  // follow last, because BindingNode compares ids and does not touch the fixture.
  m_world->RemoveContactsOfFixture(f);
  m_body->DestroyFixture(f);
  m_bindings.DeleteNode(BindingNode(m_bindings, binding), BucketHash::kLeave);
  return true;
}

// ---- Destruction ----

void CPhysicsWorld::DestroyBody(CPhysicsBody* record) {
  if (!record) return;
  if (b2Body* body = record->m_body) {
    // Joints first (gears over them before them), then the fixtures leave the pending contacts.
    for (b2JointEdge* e = body->GetJointList(); e;) {
      // The next edge is read before the removal, which frees the edge in hand along with its
      // joint.
      b2JointEdge* next = e->next;
      // A joint without a record is passed over here; the library destroys it together with the
      // body.
      const CPhysicsJoint* j = PhysicsJoint_FindByLibraryJoint(e->joint);
      if (j && RemoveJoint(j->id)) next = body->GetJointList();  // a removal may take more than this joint
      e = next;
    }
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) RemoveContactsOfFixture(f);
    if (Physics_CheckUnlocked(m_world.get())) m_world->DestroyBody(body);
  }
  // The instance is cleared only if it still points to this record, so a different record attached
  // to it is kept.
  if (record->m_instance && record->m_instance->m_physicsBody == record) record->m_instance->m_physicsBody = nullptr;
  delete record;
}

// Takes the head again each time instead of stepping along the list, since deleting a record
// unlinks it.
void CPhysicsWorld::DestroyInstanceBodies() {
  while (CPhysicsBody* record = m_firstBody) DestroyBody(record);
}

void Physics_FreeInstanceBody(CInstance* instance) {
  CPhysicsBody* record = Physics_InstanceBody(instance);
  if (record) record->World()->DestroyBody(record);
}

// ---- Material of a binding ----

float CPhysicsBody::GetFriction(int32_t binding) const {
  const b2Fixture* f = Binding(binding);
  // An unknown binding reads as 0, here and in the two getters below, so 0 does not prove that the
  // fixture exists.
  return f ? f->GetFriction() : 0;
}

float CPhysicsBody::GetDensity(int32_t binding) const {
  const b2Fixture* f = Binding(binding);
  return f ? f->GetDensity() : 0;
}

float CPhysicsBody::GetRestitution(int32_t binding) const {
  const b2Fixture* f = Binding(binding);
  return f ? f->GetRestitution() : 0;
}

void CPhysicsBody::SetFriction(int32_t binding, float value) {
  // No lock test is needed, as the library just stores the number. Contacts that already exist
  // keep the friction they were made with.
  if (b2Fixture* f = Binding(binding); f && Physics_CheckValue(value, L"b2IsValid(friction)")) f->SetFriction(value);
}

void CPhysicsBody::SetRestitution(int32_t binding, float value) {
  if (b2Fixture* f = Binding(binding); f && Physics_CheckValue(value, L"b2IsValid(restitution)"))
    f->SetRestitution(value);
}

void CPhysicsBody::SetDensity(int32_t binding, float value) {
  b2Fixture* f = Binding(binding);
  if (!f || !Physics_Check(Physics_Sane(value) && value >= 0, L"b2IsValid(density) && density >= 0.0f") ||
      !Physics_CheckUnlocked(m_world->World()))
    return;
  PhysicsMassChange change;
  change.changed = f;
  change.changedDensity = value;
  if (!Physics_CheckMass(m_body, change)) return;
  // The library does not update the mass when a density changes, so ResetMassData must follow. It
  // also replaces mass data given earlier through SetMassProperties.
  f->SetDensity(value);
  m_body->ResetMassData();
}

void CPhysicsBody::SetMassProperties(float mass, float centreX, float centreY, float inertia) {
  if (!Writable()) return;
  b2MassData data;
  data.mass = mass;
  data.center = b2Vec2(centreX, centreY);
  data.I = inertia;
  // These values last until the library recomputes the mass from the fixtures, for example when a
  // fixture is removed or its density set.
  if (Physics_CheckMassData(m_body, data)) m_body->SetMassData(&data);
}

// ---- Placement and motion ----

bool CPhysicsBody::Writable() const { return m_body && Physics_CheckUnlocked(m_world->World()); }

void CPhysicsBody::SetPosition(float x, float y) {
  if (!Writable() || !Physics_CheckValue(b2Vec2(x, y), L"position.IsValid()")) return;
  // The position is in world units, with no scaling as in BindFixture, and the angle is passed
  // along because the library sets both together.
  m_body->SetTransform(b2Vec2(x, y), m_body->GetAngle());
  m_body->SetAwake(true);
}

void CPhysicsBody::SetRotation(float degrees) {
  // The sign is kept, unlike the image angle in BindFixture: 90 degrees become about 1.571
  // radians.
  const float angle = degrees * kDegToRad;
  if (!Writable() || !Physics_CheckValue(angle, L"b2IsValid(angle)")) return;
  m_body->SetTransform(m_body->GetPosition(), angle);
  m_body->SetAwake(true);
}

void CPhysicsBody::SetLinearVelocity(float vx, float vy) {
  if (!m_body || !Physics_CheckValue(b2Vec2(vx, vy), L"v.IsValid()")) return;
  // A static body cannot move, so a non-zero velocity first makes it kinematic. In a locked world
  // the type cannot change, and the velocity is then dropped by the next test. A zero velocity
  // leaves it static.
  if ((vx != 0 || vy != 0) && m_body->GetType() == b2_staticBody && Writable()) m_body->SetType(b2_kinematicBody);
  if (m_body->GetType() != b2_staticBody) m_body->SetLinearVelocity(b2Vec2(vx, vy));
  m_body->SetAwake(true);
}

void CPhysicsBody::SetAngularVelocity(float degreesPerSecond) {
  const float w = degreesPerSecond * kDegToRad;
  if (!m_body || !Physics_CheckValue(w, L"b2IsValid(w)")) return;
  // A static body is not converted here as it is for a linear velocity; the spin is ignored.
  if (m_body->GetType() != b2_staticBody) m_body->SetAngularVelocity(w);
  m_body->SetAwake(true);
}

// The force and impulse methods start from this, so they do nothing on static and kinematic bodies
// or when the body is gone.
b2Body* CPhysicsBody::Dynamic() const { return m_body && m_body->GetType() == b2_dynamicBody ? m_body : nullptr; }

void CPhysicsBody::ApplyForce(float px, float py, float fx, float fy) {
  b2Body* b = Dynamic();
  if (!b || !Physics_CheckValue(b2Vec2(px, py), L"point.IsValid()") ||
      !Physics_CheckValue(b2Vec2(fx, fy), L"force.IsValid()"))
    return;
  // The point is in world coordinates, and a force off the centre of mass also turns the body. The
  // last argument wakes a sleeping body.
  b->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsBody::ApplyImpulse(float px, float py, float ix, float iy) {
  b2Body* b = Dynamic();
  if (!b || !Physics_CheckValue(b2Vec2(px, py), L"point.IsValid()") ||
      !Physics_CheckValue(b2Vec2(ix, iy), L"impulse.IsValid()"))
    return;
  b->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void CPhysicsBody::ApplyLocalForce(float px, float py, float fx, float fy) {
  const b2Body* b = Dynamic();
  if (!b || !Physics_CheckValue(b2Vec2(px, py), L"point.IsValid()") ||
      !Physics_CheckValue(b2Vec2(fx, fy), L"force.IsValid()"))
    return;
  // The point is turned and moved, the force only turned. For a body at (5, 0) turned by 90
  // degrees, point (1, 0) becomes (5, 1) and force (1, 0) becomes (0, 1). ApplyForce then checks
  // the converted values again, since the move can take them past the limit.
  const b2Vec2 p = b->GetWorldPoint(b2Vec2(px, py)), f = b->GetWorldVector(b2Vec2(fx, fy));
  ApplyForce(p.x, p.y, f.x, f.y);
}

void CPhysicsBody::ApplyLocalImpulse(float px, float py, float ix, float iy) {
  const b2Body* b = Dynamic();
  if (!b || !Physics_CheckValue(b2Vec2(px, py), L"point.IsValid()") ||
      !Physics_CheckValue(b2Vec2(ix, iy), L"impulse.IsValid()"))
    return;
  const b2Vec2 p = b->GetWorldPoint(b2Vec2(px, py)), i = b->GetWorldVector(b2Vec2(ix, iy));
  ApplyImpulse(p.x, p.y, i.x, i.y);
}

void CPhysicsBody::ApplyTorque(float torque) {
  if (b2Body* b = Dynamic(); b && Physics_CheckValue(torque, L"b2IsValid(torque)")) b->ApplyTorque(torque, true);
}

void CPhysicsBody::ApplyAngularImpulse(float impulse) {
  if (b2Body* b = Dynamic(); b && Physics_CheckValue(impulse, L"b2IsValid(impulse)"))
    b->ApplyAngularImpulse(impulse, true);
}

// ---- The overlap test ----

bool CPhysicsWorld::TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle) {
  const CPhysicsBody* ra = Physics_InstanceBody(a);
  const CPhysicsBody* rb = Physics_InstanceBody(b);
  if (!ra || !rb || !ra->Body() || !rb->Body() || !ra->Body()->GetFixtureList()) return false;
  if (!Physics_CheckValue(b2Vec2(x, y), L"position.IsValid()") || !Physics_CheckValue(angle, L"b2IsValid(angle)"))
    return false;
  // Body a is tried at the given place without being moved, so the test works even while the world
  // is locked. The angle is in radians and the place in world units; body b stays where it is.
  const b2Transform at(b2Vec2(x, y), b2Rot(angle));
  const b2Transform& other = rb->Body()->GetTransform();
  for (const b2Fixture* fa = ra->Body()->GetFixtureList(); fa; fa = fa->GetNext())
    for (const b2Fixture* fb = rb->Body()->GetFixtureList(); fb; fb = fb->GetNext())
      if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, at, other)) return true;
  return false;
}
