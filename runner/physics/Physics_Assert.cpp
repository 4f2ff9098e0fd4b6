// The assertion handler and the checks before library calls (see Physics_Assert.h).
#include "physics/Physics_Assert.h"

#include <utility>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Base_Error.h"

namespace {

// Funnels failed conditions through Physics_Check, which hands the condition back and, while
// g_installed is set, passes the expression on for a report that ends with the shared context
// text. The polygon, chain and shape checks look at geometry before it is used, and the two mass
// checks redo the library's sums for the state after a change. A check stops at its first failure,
// so one refused call gives at most one report. Nothing here alters a body or a world.
bool g_installed = false;
char g_context[512] = "";

// The library's epsilon as its assertion texts spell it.
#define PHYSICS_EPSILON_TEXT L"1.19209289550781250000000000000000000e-7F"

// Twice the signed area of the triangle (a, b, c): positive when c lies to the left of a -> b.
float Cross(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) { return b2Cross(b - a, c - a); }

}  // namespace

void Physics_InstallErrorHandler() {
  g_installed = true;
  g_context[0] = '\0';
}

void Physics_RemoveErrorHandler() { g_installed = false; }

void Physics_AssertHandler(bool condition, const wchar_t* expression) {
  if (condition) return;
  char text[1024];
  // A text too long for the buffer is cut, not overrun. With an empty context the report still
  // ends in the blank.
  std::snprintf(text, sizeof text, "%ls %s", expression ? expression : L"", g_context);
  Error_Report(text, false);
}

void Physics_SetAssertContext(const char* text) {
  if (!g_installed) return;
  // A null text empties the context, so a later report does not carry the words of an earlier
  // call.
  std::snprintf(g_context, sizeof g_context, "%s", text ? text : "");
}

bool Physics_Check(bool condition, const wchar_t* expression) {
  if (!condition && g_installed) Physics_AssertHandler(false, expression);
  return condition;
}

// Physics_Sane is written as two comparisons that must both hold, so NaN fails here as infinities
// do.
bool Physics_CheckValue(float v, const wchar_t* expression) { return Physics_Check(Physics_Sane(v), expression); }

bool Physics_CheckValue(const b2Vec2& v, const wchar_t* expression) {
  return Physics_Check(Physics_Sane(v), expression);
}

bool Physics_CheckUnlocked(const b2World* world) {
  // A null world fails under the same expression as a locked one.
  return Physics_Check(world && !world->IsLocked(), L"m_world->IsLocked() == false");
}

bool Physics_CheckPolygon(const b2Vec2* points, int32_t count) {
  // This must come first: the arrays below are sized by b2_maxPolygonVertices and rely on count
  // staying within it.
  if (!Physics_Check(count >= 3 && count <= b2_maxPolygonVertices, L"3 <= count && count <= 8")) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!Physics_CheckValue(points[i], L"v.IsValid()")) return false;
  // Points closer than the library's weld distance become one (a little wider here, so that what
  // passes here passes there).
  const float weld = 0.5f * b2_linearSlop * 1.05f;
  b2Vec2 unique[b2_maxPolygonVertices];
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    bool keep = true;
    // A point is compared with the points already kept, not with its direct neighbour. The limit
    // is about 0.002625, so of the x values 0, 0.002 and 0.004 the second is dropped, and the
    // third stays because it is measured from 0.
    for (int32_t j = 0; j < n && keep; ++j) keep = b2DistanceSquared(points[i], unique[j]) >= weld * weld;
    if (keep) unique[n++] = points[i];
  }
  if (!Physics_Check(n >= 3, L"false")) return false;
  // The convex hull, counter-clockwise in the library's frame, collinear points dropped.
  for (int32_t i = 1; i < n; ++i)  // by x, then y (eight points at most: an insertion sort)
    for (int32_t j = i;
         j > 0 && (unique[j].x < unique[j - 1].x || (unique[j].x == unique[j - 1].x && unique[j].y < unique[j - 1].y));
         --j)
      std::swap(unique[j], unique[j - 1]);
  // The first pass leaves at most n - 1 points and the second adds at most n, so eight points need
  // 15 places at most.
  b2Vec2 hull[2 * b2_maxPolygonVertices];
  int32_t h = 0;
  for (int32_t pass = 0; pass < 2; ++pass) {
    // Marks where this half begins, so that the second pass cannot pop corners that the first one
    // settled.
    const int32_t start = h;
    for (int32_t k = 0; k < n; ++k) {
      // The first pass goes left to right and builds the lower half, the second returns along the
      // upper half. A middle point that makes no left turn is popped: for (0, 0), (1, 0), (2, 0)
      // the cross product is 0 and (1, 0) goes.
      const b2Vec2& p = unique[pass == 0 ? k : n - 1 - k];
      while (h >= start + 2 && Cross(hull[h - 2], hull[h - 1], p) <= 0) --h;
      hull[h++] = p;
    }
    --h;  // the last point of each half starts the other
  }
  if (!Physics_Check(h >= 3, L"false")) return false;
  float area = 0;
  for (int32_t i = 0; i < h; ++i) {
    const b2Vec2 edge = hull[(i + 1) % h] - hull[i];
    if (!Physics_Check(edge.LengthSquared() > 4 * FLT_EPSILON * FLT_EPSILON,
                       L"edge.LengthSquared() > " PHYSICS_EPSILON_TEXT L" * " PHYSICS_EPSILON_TEXT))
      return false;
    // Sums a fan of triangles from corner 0. The first and last rounds repeat that corner and add
    // 0, so a 2 by 1 rectangle gives 0 + 1 + 1 + 0 = 2.
    area += 0.5f * Cross(hull[0], hull[i], hull[(i + 1) % h]);
  }
  // The limit is four epsilons, about 4.8e-7, which leaves a margin over the single epsilon named
  // in the text.
  return Physics_Check(area > 4 * FLT_EPSILON, L"area > " PHYSICS_EPSILON_TEXT);
}

bool Physics_CheckChain(const b2Vec2* points, int32_t count, bool loop) {
  if (loop) {
    if (!Physics_Check(count >= 3, L"count >= 3")) return false;
  } else if (!Physics_Check(count >= 2, L"count >= 2")) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i)
    if (!Physics_CheckValue(points[i], L"v.IsValid()")) return false;
  const float slop = b2_linearSlop * 1.05f;
  for (int32_t i = 1; i <= count; ++i) {
    // The round at i == count pairs the last point with the first through the remainder below.
    // With four points an open chain tests 0-1, 1-2 and 2-3, and a loop also 3-0.
    if (i == count && !loop) break;
    const b2Vec2& v1 = points[i - 1];
    const b2Vec2& v2 = points[i % count];
    if (!Physics_Check(b2DistanceSquared(v1, v2) > slop * slop,
                       L"b2DistanceSquared(v1, v2) > (0.005f * 1.0f) * (0.005f * 1.0f)"))
      return false;
  }
  return true;
}

bool Physics_CheckShape(const b2Shape* shape) {
  // A null shape, like an unknown type further down, is refused without a report.
  if (!shape) return false;
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      return Physics_CheckValue(circle->m_p, L"m_p.IsValid()") &&
             Physics_Check(Physics_Sane(circle->m_radius) && circle->m_radius >= 0, L"m_radius >= 0.0f");
    }
    case b2Shape::e_edge: {
      const auto* edge = static_cast<const b2EdgeShape*>(shape);
      return Physics_CheckValue(edge->m_vertex1, L"m_vertex1.IsValid()") &&
             Physics_CheckValue(edge->m_vertex2, L"m_vertex2.IsValid()");
    }
    case b2Shape::e_polygon: {
      const auto* polygon = static_cast<const b2PolygonShape*>(shape);
      if (!Physics_Check(polygon->m_count >= 3, L"m_count >= 3")) return false;
      for (int32_t i = 0; i < polygon->m_count; ++i)
        if (!Physics_CheckValue(polygon->m_vertices[i], L"m_vertices[i].IsValid()")) return false;
      return true;
    }
    case b2Shape::e_chain: {
      const auto* chain = static_cast<const b2ChainShape*>(shape);
      return Physics_Check(chain->m_count >= 2, L"count >= 2");
    }
    default:
      return false;
  }
}

namespace {

// The mass data of a shape at a density, with the polygon's area tested first (the library asserts
// on a polygon without area, as a box of zero size is).
bool ShapeMass(const b2Shape* shape, float density, b2MassData* out) {
  if (shape->GetType() == b2Shape::e_polygon) {
    const auto* polygon = static_cast<const b2PolygonShape*>(shape);
    float area = 0;
    // The fan relies on counter-clockwise corners, as the library stores them; the opposite order
    // would give a negative area and fail. With fewer than three corners the loop does not run and
    // the count test refuses the shape.
    for (int32_t i = 1; i + 1 < polygon->m_count; ++i)
      area += 0.5f * Cross(polygon->m_vertices[0], polygon->m_vertices[i], polygon->m_vertices[i + 1]);
    if (!Physics_Check(polygon->m_count >= 3 && area > 4 * FLT_EPSILON, L"area > " PHYSICS_EPSILON_TEXT)) return false;
  }
  shape->ComputeMass(out, density);
  return true;
}

// A positive, finite quantity whose inverse is finite and within the limit.
bool Invertible(float v) { return std::isfinite(v) && v * kPhysicsLimit >= 1.0f && v <= FLT_MAX; }

}  // namespace

bool Physics_CheckMass(const b2Body* body, const PhysicsMassChange& change) {
  if (!body || body->GetType() != b2_dynamicBody) return true;
  float mass = 0, inertia = 0;
  b2Vec2 centre(0, 0);
  auto add = [&](const b2Shape* shape, float density) {
    // A fixture without density adds no mass, so its shape is not examined, not even for its area.
    if (density == 0.0f) return true;
    if (!Physics_CheckValue(density, L"b2IsValid(density) && density >= 0.0f") ||
        !Physics_Check(density >= 0.0f, L"b2IsValid(density) && density >= 0.0f"))
      return false;
    b2MassData data;
    if (!ShapeMass(shape, density, &data)) return false;
    mass += data.mass;
    // This is a sum weighted by mass until the division further down turns it into the real
    // centre.
    centre += data.mass * data.center;
    inertia += data.I;
    return true;
  };
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (f == change.removed) continue;
    if (!add(f->GetShape(), f == change.changed ? change.changedDensity : f->GetDensity())) return false;
  }
  if (change.added && !add(change.added, change.addedDensity)) return false;
  if (!Physics_Check(std::isfinite(mass) && std::isfinite(inertia), L"b2IsValid(m_mass) && b2IsValid(m_I)"))
    return false;
  // Without mass the centre stays at the origin, and the division that would fail is left out.
  if (mass > 0.0f) {
    if (!Physics_Check(Invertible(mass), L"b2IsValid(m_invMass)")) return false;
    centre *= 1.0f / mass;
  }
  // A negative switch means that the change leaves fixed rotation alone, so the body's present
  // setting decides.
  const bool fixed = change.fixedRotation >= 0 ? change.fixedRotation == 1 : body->IsFixedRotation();
  if (inertia > 0.0f && !fixed) {
    // Moves the inertia from the body's origin to its centre of mass. A mass of 2 centred at (3,
    // 0) with inertia 19 about the origin keeps 19 - 2 * 9 = 1. For a small shape far from the
    // origin, rounding can eat the whole remainder, which the next test catches.
    inertia -= mass * b2Dot(centre, centre);
    if (!Physics_Check(inertia > 0.0f, L"m_I > 0.0f")) return false;
    return Physics_Check(Invertible(inertia), L"b2IsValid(m_invI)");
  }
  return true;
}

bool Physics_CheckMassData(const b2Body* body, const b2MassData& data) {
  if (!body || body->GetType() != b2_dynamicBody) return true;
  if (!Physics_CheckValue(data.mass, L"b2IsValid(massData->mass)") ||
      !Physics_CheckValue(data.center, L"massData->center.IsValid()") ||
      !Physics_CheckValue(data.I, L"b2IsValid(massData->I)"))
    return false;
  // The library replaces a mass of zero or less by 1, so the same value is tested here.
  const float mass = data.mass <= 0.0f ? 1.0f : data.mass;
  if (!Physics_Check(Invertible(mass), L"b2IsValid(m_invMass)")) return false;
  if (data.I > 0.0f && !body->IsFixedRotation()) {
    // The given inertia counts about the body's origin: with mass 2 and centre (1, 0), 5 leaves 3
    // and passes, while 2 leaves 0 and is refused. An inertia of zero or less skips this part.
    const float inertia = data.I - mass * b2Dot(data.center, data.center);
    if (!Physics_Check(inertia > 0.0f, L"m_I > 0.0f")) return false;
    return Physics_Check(Invertible(inertia), L"b2IsValid(m_invI)");
  }
  return true;
}
