// What instances and the built-in variables reach of the physics code through their hooks: the body
// operations behind the phy_ variables, the world's scale and collision queries, the freeing of an
// instance's body, and the body an object's physics settings give an instance.
#include "object/Object_Services.h"
#include "physics/Physics_Assert.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_World.h"

namespace {

// Adapts the physics classes to the plain function tables that instances and built-in variables
// call through. Bodies and worlds arrive as untyped pointers, which B, L and W cast back before
// the call goes on to the wrapper or straight to the library body. Physics_InstallHooks publishes
// the two tables and BindObjectFixture, so it has to run before anything uses those hooks. Apart
// from Live, the body operations test no pointer: a caller asks Live first.
CPhysicsBody* B(void* body) { return static_cast<CPhysicsBody*>(body); }
// The wrapper is dereferenced here, so a null pointer may not reach this point.
b2Body* L(void* body) { return B(body)->Body(); }

// The order matters: L dereferences the pointer, so the null test comes first. False also covers a
// wrapper that holds no library body.
bool Live(void* body) { return body && L(body); }
// The library's angle is in radians, whereas SetRotation below hands on degrees.
float Angle(void* body) { return L(body)->GetAngle(); }
void SetRotation(void* body, float degrees) { B(body)->SetRotation(degrees); }
// This is the body's origin in metres, not its centre of mass, which WorldCentre gives. No scale
// is applied here.
void Position(void* body, float* x, float* y) {
  *x = L(body)->GetPosition().x;
  *y = L(body)->GetPosition().y;
}
void SetPosition(void* body, float x, float y) { B(body)->SetPosition(x, y); }
float AngularVelocity(void* body) { return L(body)->GetAngularVelocity(); }
void SetAngularVelocity(void* body, float degrees) { B(body)->SetAngularVelocity(degrees); }
void LinearVelocity(void* body, float* x, float* y) {
  *x = L(body)->GetLinearVelocity().x;
  *y = L(body)->GetLinearVelocity().y;
}
void SetLinearVelocity(void* body, float x, float y) { B(body)->SetLinearVelocity(x, y); }
float AngularDamping(void* body) { return L(body)->GetAngularDamping(); }
// A negative or unsound value, such as -0.5, fails the check and leaves the old damping in place.
void SetAngularDamping(void* body, float v) {
  if (Physics_Check(Physics_Sane(v) && v >= 0, L"b2IsValid(angularDamping) && angularDamping >= 0.0f"))
    L(body)->SetAngularDamping(v);
}
float LinearDamping(void* body) { return L(body)->GetLinearDamping(); }
void SetLinearDamping(void* body, float v) {
  if (Physics_Check(Physics_Sane(v) && v >= 0, L"b2IsValid(linearDamping) && linearDamping >= 0.0f"))
    L(body)->SetLinearDamping(v);
}
bool Bullet(void* body) { return L(body)->IsBullet(); }
void SetBullet(void* body, bool v) { L(body)->SetBullet(v); }
bool FixedRotation(void* body) { return L(body)->IsFixedRotation(); }
// Setting the flag it already has ends early, before any check is made. A real change makes the
// library work out the body's mass data again, so the outcome is tested with the planned flag
// first.
void SetFixedRotation(void* body, bool v) {
  b2Body* b = L(body);
  if (b->IsFixedRotation() == v || !Physics_CheckUnlocked(b->GetWorld())) return;
  PhysicsMassChange change;
  change.fixedRotation = v ? 1 : 0;
  if (Physics_CheckMass(b, change)) b->SetFixedRotation(v);
}
bool Active(void* body) { return L(body)->IsEnabled(); }
// Enabling or disabling a body adds or removes its collision proxies, which the library forbids
// while the world is stepping.
void SetActive(void* body, bool v) {
  if (Physics_CheckUnlocked(L(body)->GetWorld())) L(body)->SetEnabled(v);
}
float Mass(void* body) { return L(body)->GetMass(); }
float Inertia(void* body) { return L(body)->GetInertia(); }
void WorldCentre(void* body, float* x, float* y) {
  *x = L(body)->GetWorldCenter().x;
  *y = L(body)->GetWorldCenter().y;
}
// The library's numbers pass through: 0 static, 1 kinematic, 2 dynamic.
int32_t Type(void* body) { return int32_t(L(body)->GetType()); }
bool Awake(void* body) { return L(body)->IsAwake(); }
void Previous(void* body, float* x, float* y) {
  *x = B(body)->previous.x;
  *y = B(body)->previous.y;
}

// Entries are matched by position alone. Many share a signature, so swapping, say, AngularDamping
// and LinearDamping would still compile and silently exchange the two variables.
const PhysicsBodyOps kBodyOps = {
    Live,
    Angle,
    SetRotation,
    Position,
    SetPosition,
    AngularVelocity,
    SetAngularVelocity,
    LinearVelocity,
    SetLinearVelocity,
    AngularDamping,
    SetAngularDamping,
    LinearDamping,
    SetLinearDamping,
    Bullet,
    SetBullet,
    FixedRotation,
    SetFixedRotation,
    Active,
    SetActive,
    Mass,
    Inertia,
    WorldCentre,
    Type,
    Awake,
    Previous,
};

CPhysicsWorld* W(void* world) { return static_cast<CPhysicsWorld*>(world); }

float PixelToMetre(void* world) { return W(world)->Scale(); }
int32_t PointCount(void* world, CInstance* instance) { return W(world)->GetCollisionPointCount(instance); }
bool Point(void* world, CInstance* instance, int32_t n, float* x, float* y) {
  return W(world)->GetCollisionPoint(instance, n, x, y);
}
bool Normal(void* world, CInstance* instance, int32_t n, float* x, float* y) {
  return W(world)->GetCollisionNormal(instance, n, x, y);
}
// The world argument is not needed, as the body is found from the instance.
void DestroyBody(void*, CInstance* instance) { Physics_FreeInstanceBody(instance); }

const PhysicsWorldOps kWorldOps = {PixelToMetre, PointCount, Point, Normal, DestroyBody};

// The body an object's settings give an instance: a fixture of the object's shape, bound and then
// deleted again.
void BindObjectFixture(void* world, CInstance* instance, const PhysicsFixtureDesc& d) {
  CPhysicsFixture* f = PhysicsFixture_Create();
  if (d.shape == 0) {
    f->SetCircleShape(d.radius);
  } else {
    f->SetPolygonShape();
    // Coordinates lie in x, y pairs: point 2 is read from elements 4 and 5, so the array must hold
    // twice pointCount floats.
    for (int32_t k = 0; k < d.pointCount; ++k) f->AddPoint(d.points[2 * k], d.points[2 * k + 1]);
  }
  f->linearDamping = d.linearDamping;
  f->angularDamping = d.angularDamping;
  f->awake = d.awake;
  f->kinematic = d.kinematic;
  f->definition.isSensor = d.sensor;
  // The library keeps 16 bits for the group. Fixtures sharing a positive group always collide,
  // those sharing a negative one never do.
  f->definition.filter.groupIndex = int16_t(d.group);
  f->definition.density = d.density;
  f->definition.restitution = d.restitution;
  f->definition.friction = d.friction;
  // Binding copies the template, so every setting above must be in place by now. Only a circle
  // takes the offset; a polygon is bound at 0, 0.
  W(world)->BindFixture(f, instance, d.shape == 0 ? d.offsetX : 0, d.shape == 0 ? d.offsetY : 0);
  // The template was needed for this one binding. Its id is used up, and f is invalid from here
  // on.
  PhysicsFixture_Delete(f->Id());
}

}  // namespace

void Physics_InstallHooks() {
  g_PhysicsHooks.body = &kBodyOps;
  g_PhysicsHooks.world = &kWorldOps;
  g_PhysicsHooks.bindFixture = BindObjectFixture;
}
