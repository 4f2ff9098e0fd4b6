// The physics world of a room: construction, stepping, write-back, collision events and the
// collision queries (see Physics_World.h).
#include "physics/Physics_World.h"

#include <cmath>

#include "base/Base_Truncate.h"
#include "code/Code_Events.h"
#include "code/Code_Profiler.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "physics/Physics_Assert.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_Debug.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "room/Room_Class.h"

// ---- Construction and destruction ----

CPhysicsWorld::CPhysicsWorld(float scale, int32_t speed) : updateSpeed(speed), m_scale(scale) {
  // Gravity starts at 10 along positive y, and SetGravity can replace it later.
  m_world = std::make_unique<b2World>(b2Vec2(0, 10));
  Init();
}

// Copies the settings and the gravity only. Bodies, joints and particles stay with the other
// world, and Init gives the copy default categories.
CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& other)
    : updateSpeed(other.updateSpeed), iterations(other.iterations), m_scale(other.m_scale) {
  m_world = std::make_unique<b2World>(other.m_world->GetGravity());
  Init();
}

void CPhysicsWorld::Init() {
  m_listener = std::make_unique<CRunnerContactListener>(this);
  m_filter = std::make_unique<CPhysicsContactFilter>();
  m_debugDraw = std::make_unique<CPhysicsDebugRender>(this);
  // The library world keeps raw pointers to these objects, which the members above own. They must
  // outlive every use the library world makes of them.
  m_world->SetContactListener(m_listener.get());
  m_world->SetContactFilter(m_filter.get());
  m_world->SetDebugDraw(m_debugDraw.get());
  for (PhysicsCategory& c : categories) c = PhysicsCategory{};
}

CPhysicsWorld::~CPhysicsWorld() {
  for (b2ParticleGroup*& g : m_groupSlots) g = nullptr;  // the system frees its groups
  // Destroying a body ends its contacts, which the library reports to the listener. Without this
  // line those reports would reach a world that is half torn down.
  m_world->SetContactListener(nullptr);
  // Instance bodies (with the joints on them) and then the other joint records of this world go with
  // it, whether or not it is the current room's: nothing may keep pointing into the library world.
  DestroyInstanceBodies();
  RemoveAllJoints();
  // The library world is freed here by hand, after everything that points into it, instead of
  // leaving the moment to the order of the members.
  m_world.reset();
}

bool CPhysicsWorld::SetScale(float scale) {
  // Written as a negation so that NaN is refused too, since every comparison with NaN is false.
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  m_scale = scale;
  return true;
}

void CPhysicsWorld::SetGravity(float x, float y) {
  if (!Physics_CheckValue(b2Vec2(x, y), L"gravity.IsValid()")) return;
  m_world->SetGravity(b2Vec2(x, y));
  if (x == 0 && y == 0) return;
  // The library does not apply gravity to sleeping bodies, so a body at rest would ignore the new
  // direction until something touched it. Zero gravity has nothing to set in motion and returns
  // above.
  for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
}

// ---- The update ----

void PhysicsWorldUpdate(CPhysicsWorld* world, int32_t roomSpeed, bool anyPath) {
  if (!world) return;
  // The flag is read once, so Push and Pop stay paired even if sampling is switched during the
  // update.
  const bool profiled = Profiler_Sampling;
  if (profiled) Profiler::Push(kProfileMarker, kMarkerPhysicsWorldUpdate);
  world->Update(roomSpeed, anyPath);
  if (profiled) Profiler::Pop();
}

// Paths advance even while the world is paused; the rest of the update does not run. Positions are
// recorded before the steps and written back after them. DispatchCollisions must stay the last
// call, because it may delete this world.
void CPhysicsWorld::Update(int32_t roomSpeed, bool anyPath) {
  if (roomSpeed <= 0) return;
  if (anyPath) UpdatePaths();
  if (paused) return;
  RecordPreviousPositions();
  // The steps of a frame add up to 1 / room speed seconds, at most kPhysicsMaxSubSteps of them (an
  // update speed far above the room speed would otherwise hold the frame for millions of steps).
  const float speed = float(updateSpeed);
  float d = speed / float(roomSpeed);
  m_subSteps = 0;
  for (; d > 0 && m_subSteps < kPhysicsMaxSubSteps; ++m_subSteps, d -= 1) {
    // Full steps are 1 / speed long and the last one takes the remainder. Update speed 60 in a
    // room at 40 gives d = 1.5: one step of 1/60 and one of 0.5/60, together 1/40. An update speed
    // of zero or less gives no steps.
    const float dt = d > 1 ? 1.0f / speed : d * (1.0f / speed);
    m_world->Step(dt, iterations, iterations);
    // The particles follow the bodies with the same dt, so they meet the fixtures where this step
    // has left them.
    StepParticles(dt);
  }
  m_world->ClearForces();
  UpdateInstances();
  DispatchCollisions();
}

void CPhysicsWorld::StepParticles(float dt) {
  m_particles.Step(m_world.get(), dt);
  // The callback runs just before each group is deleted and clears the slot that points to it, so
  // a later lookup finds null instead of freed memory.
  m_particles.DestroyEmptyGroups([this](b2ParticleGroup* g) {
    for (b2ParticleGroup*& slot : m_groupSlots)
      if (slot == g) slot = nullptr;
  });
}

void CPhysicsWorld::UpdatePaths() {
  if (!Run_Room) return;
  const uint64_t stamp = Run_NextPassStamp();
  for (CInstance* i = Run_Room->active.first; i;) {
    // The next instance is read first, because the event run below may change the list.
    CInstance* next = i->m_next;
    if (i->IsEligible() && i->m_passStamp <= stamp && i->i_pathindex >= 0) {
      if (i->AdvancePath()) PerformInstanceEvent(i, i, EVENT_OTHER, 8);
      // The body is fetched after this event, not before, since the event's code may have replaced
      // or removed it.
      auto* body = static_cast<CPhysicsBody*>(i->m_physicsBody);
      // Only a body of this world that is not dynamic is put on the path position. Dynamic bodies
      // are left to the solver.
      if (body && body->World() == this && body->Body() && body->Body()->GetType() != b2_dynamicBody)
        body->SetPosition(i->i_x * m_scale, i->i_y * m_scale);
    }
    i = next;
  }
}

void CPhysicsWorld::RecordPreviousPositions() {
  for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
    CInstance* instance = Physics_BodyInstance(b);
    if (auto* body = instance ? static_cast<CPhysicsBody*>(instance->m_physicsBody) : nullptr)
      body->previous = b->GetPosition();
  }
}

b2Vec2 Physics_RotateVector(const b2Vec2& v, float angle) {
  if (v.x == 0 && v.y == 0) return v;
  const float c = std::cos(angle), s = std::sin(angle);
  // A turn from the x axis towards the y axis: (1, 0) by pi / 2 becomes (0, 1).
  return b2Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

void CPhysicsWorld::UpdateInstances() {
  const float inverse = InverseScale();
  for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
    CInstance* instance = Physics_BodyInstance(b);
    auto* body = instance ? static_cast<CPhysicsBody*>(instance->m_physicsBody) : nullptr;
    if (!body) continue;
    const float a = b->GetAngle();
    // The offset turns with the body and is added after the conversion by inverse, so it counts in
    // room units.
    const b2Vec2 offset = Physics_RotateVector(body->offset, a);
    instance->i_x = b->GetPosition().x * inverse + offset.x;
    instance->i_y = b->GetPosition().y * inverse + offset.y;
    // Radians become degrees with the sign turned round: a body at pi / 2 gives an image angle of
    // about -90.
    instance->SetImageAngle(a * -57.295776f);
    instance->MarkMoved();
  }
}

void CPhysicsWorld::DispatchCollisions() {
  // A count rather than a flag, so that a nested dispatch does not look finished too early. While
  // it is above zero, PhysicsWorld_Destroy puts the deletion off.
  ++m_dispatching;
  while (PhysicsContactEntry* entry = m_contacts.Pop()) {
    if (!entry->fixtureA || !entry->fixtureB) continue;
    CInstance* a = Physics_BodyInstance(entry->fixtureA->GetBody());
    CInstance* b = Physics_BodyInstance(entry->fixtureB->GetBody());
    if (!a || !b) continue;
    // The instances stay alive through their events (destruction waits for the end of the pass);
    // a body destroyed by the first event only clears its fixtures from this entry.
    m_currentCollision = entry;
    PerformInstanceEvent(a, b, EVENT_COLLISION, b->i_objindex);
    // The first event may have destroyed a body or asked for the end of this world, so both are
    // tested again before the other instance gets its event.
    if (!m_destroyPending && entry->fixtureA && entry->fixtureB)
      PerformInstanceEvent(b, a, EVENT_COLLISION, a->i_objindex);
    m_currentCollision = nullptr;
    if (m_destroyPending) break;
  }
  --m_dispatching;
  // Only the outermost dispatch deletes the world. No member may be touched after this line, here
  // or in Update.
  if (m_destroyPending && m_dispatching == 0) delete this;
}

// ---- Collision queries ----

const PhysicsContactEntry* CPhysicsWorld::GetCurrentCollision(const CInstance* instance) const {
  // The entry is set only while collision events run, so outside them every collision query finds
  // nothing.
  const PhysicsContactEntry* e = m_currentCollision;
  if (!e || !instance) return nullptr;
  if ((e->fixtureA && Physics_BodyInstance(e->fixtureA->GetBody()) == instance) ||
      (e->fixtureB && Physics_BodyInstance(e->fixtureB->GetBody()) == instance))
    return e;
  return nullptr;
}

int32_t CPhysicsWorld::GetCollisionPointCount(const CInstance* instance) const {
  const PhysicsContactEntry* e = GetCurrentCollision(instance);
  int32_t count = 0;
  if (e)
    for (int32_t k = 0; k < e->manifoldCount; ++k) count += e->manifolds[k].pointCount;
  return count;
}

namespace {

// The manifold that holds point n of the entry, and the point's place in it; false past the end.
bool FindPoint(const PhysicsContactEntry* e, int32_t n, int32_t* manifold, int32_t* point) {
  if (!e || n < 0) return false;
  // Points are numbered through all manifolds in turn. With manifolds of 2 and 1 points, n = 2
  // passes the first, becomes 0 and gives manifold 1, point 0.
  for (int32_t k = 0; k < e->manifoldCount; ++k) {
    const int32_t count = e->manifolds[k].pointCount;
    if (n < count) {
      *manifold = k;
      *point = n;
      return true;
    }
    n -= count;
  }
  return false;
}

}  // namespace

bool CPhysicsWorld::GetCollisionPoint(const CInstance* instance, int32_t n, float* x, float* y) const {
  int32_t k, p;
  const PhysicsContactEntry* e = GetCurrentCollision(instance);
  // FindPoint also handles a null entry. On false, k and p are unset and the caller's x and y are
  // left alone.
  if (!FindPoint(e, n, &k, &p)) return false;
  *x = e->worldManifolds[k].points[p].x * InverseScale();
  *y = e->worldManifolds[k].points[p].y * InverseScale();
  return true;
}

bool CPhysicsWorld::GetCollisionNormal(const CInstance* instance, int32_t n, float* x, float* y) const {
  int32_t k, p;
  const PhysicsContactEntry* e = GetCurrentCollision(instance);
  // The normal belongs to the manifold, so all points of one manifold return the same one. It is a
  // direction and is not scaled.
  if (!FindPoint(e, n, &k, &p)) return false;
  *x = e->worldManifolds[k].normal.x;
  *y = e->worldManifolds[k].normal.y;
  return true;
}

// ---- What the room, frame, instance and variable code call ----

CPhysicsWorld* Physics_CurrentWorld() {
  return Run_Room ? static_cast<CPhysicsWorld*>(Run_Room->physicsWorld) : nullptr;
}

void* PhysicsWorld_Create(float pixelsToMetres, float updateSpeed) {
  if (!(pixelsToMetres > 0) || !std::isfinite(pixelsToMetres)) return nullptr;
  // The update speed loses its fraction, so 59.9 becomes 59. The caller owns the world and gives
  // it back through PhysicsWorld_Destroy.
  return new CPhysicsWorld(pixelsToMetres, Double_ToInt32(updateSpeed));
}

void* PhysicsWorld_Copy(void* source) {
  return source ? new CPhysicsWorld(*static_cast<CPhysicsWorld*>(source)) : nullptr;
}

void PhysicsWorld_SetGravity(void* world, float x, float y) {
  if (world) static_cast<CPhysicsWorld*>(world)->SetGravity(x, y);
}

void PhysicsWorld_Destroy(void* world) {
  auto* w = static_cast<CPhysicsWorld*>(world);
  if (!w) return;
  // A collision event may destroy the very world that is running it. Deleting it at once would
  // pull the contact loop's members away, so DispatchCollisions does it when the loop ends.
  if (w->Dispatching())
    w->DestroyAfterDispatch();
  else
    delete w;
}

void Physics_StepWorld(void* world, int32_t rate, bool anyPath) {
  PhysicsWorldUpdate(static_cast<CPhysicsWorld*>(world), rate, anyPath);
}

void Physics_FreeAll() {
  PhysicsJoint_DeleteAll();
  PhysicsFixture_DeleteAll();
}
