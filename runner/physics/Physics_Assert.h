// The physics library's assertions, and the checks that stand before every library call that could
// fail one. The library is built with assertions that end the process, so each condition it would
// assert is tested here first: a failed check is reported the way the engine's assertion handler
// reports (the expression, a blank and the context text, as a runtime error that is not fatal) when
// debugging installed the handler, and passes silently otherwise; either way the caller leaves the
// library call out.
//
// Beyond the library's own assertions, values that would carry infinities or NaN into the world
// (where a later step would assert on them) are refused in the same way: every number given to the
// library must be finite and within kPhysicsLimit, and a dynamic body's mass and inertia must stay
// finite and positive where the library divides by them.
#pragma once
#include <box2d/box2d.h>

// The largest magnitude of a number the wrapper hands to the library (metres, newtons, radians ...).
constexpr float kPhysicsLimit = 1e9f;

// Makes Physics_AssertHandler the handler (start-up, when debugging is on) and empties the context.
void Physics_InstallErrorHandler();
// Puts the library's own handler back: failed checks pass silently.
void Physics_RemoveErrorHandler();
// Nothing when the condition holds; otherwise "%ls %s" with the expression and the context text
// is reported as a runtime error that is not fatal.
void Physics_AssertHandler(bool condition, const wchar_t* expression);
// Copies up to 511 characters of the text into the context, only while the handler is installed.
void Physics_SetAssertContext(const char* text);

// The check before a library call: true when the condition holds; otherwise the failure goes to the
// installed handler (or nowhere) and the result is false.
bool Physics_Check(bool condition, const wchar_t* expression);

// A finite number within kPhysicsLimit.
inline bool Physics_Sane(float v) { return v >= -kPhysicsLimit && v <= kPhysicsLimit; }
inline bool Physics_Sane(const b2Vec2& v) { return Physics_Sane(v.x) && Physics_Sane(v.y); }
// The check of a value given to the library, reported with the expression's text.
bool Physics_CheckValue(float v, const wchar_t* expression);
bool Physics_CheckValue(const b2Vec2& v, const wchar_t* expression);
// The world accepts changes (it is not inside a step).
bool Physics_CheckUnlocked(const b2World* world);

// A polygon the library can build from the points: 3 to 8 points whose convex hull, after points
// closer than the library's weld distance are merged, keeps at least three corners, edges of
// non-zero length and an area above the library's epsilon.
bool Physics_CheckPolygon(const b2Vec2* points, int32_t count);
// A chain of at least two points (three for a loop) whose neighbours lie further apart than the
// library's linear slop (for a loop also the last and the first).
bool Physics_CheckChain(const b2Vec2* points, int32_t count, bool loop);

// A shape whose numbers are all sane (a circle's radius not negative), before it goes into a body.
bool Physics_CheckShape(const b2Shape* shape);

// What a change does to a body's fixtures, for the mass check below.
struct PhysicsMassChange {
  const b2Fixture* removed = nullptr;  // a fixture about to be destroyed
  const b2Fixture* changed = nullptr;  // a fixture whose density is about to change ...
  float changedDensity = 0;            // ... to this
  const b2Shape* added = nullptr;      // a fixture about to be made with this shape ...
  float addedDensity = 0;              // ... and density
  int32_t fixedRotation = -1;          // 0 or 1 when the fixed-rotation switch is about to change
};
// The mass data the library will compute for a dynamic body after the change: its inertia about
// the centre stays positive where the library asserts so, and mass and inertia stay finite with
// finite inverses. Static and kinematic bodies pass.
bool Physics_CheckMass(const b2Body* body, const PhysicsMassChange& change);
// The same for mass data a script gives (mass, local centre, rotational inertia).
bool Physics_CheckMassData(const b2Body* body, const b2MassData& data);
