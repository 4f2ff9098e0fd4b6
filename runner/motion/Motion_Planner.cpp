// The straight-line and potential-field planners and the potential settings.
#include "motion/Motion_Planner.h"

#include <cmath>
#include <vector>

#include "object/Object_Instance.h"
#include "path/Path_Class.h"
#include "room/Room_Command.h"

namespace {

// Moves an instance toward a goal one step at a time, testing each new place with Motion_IsFree
// before taking it. The path operations run the same step functions on the real instance, record
// where it goes in a Route, let SavedPlace put it back, and then write the route to the path. The
// potential steps read one set of settings shared by all instances, so a change affects every
// later step and path.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.2957763671875f;

PotentialSettings g_settings;

// The points of a route being recorded, with the length the path will have (the straight
// polyline's, summed in the same order and precision as the path sums it).
struct Route {
  std::vector<PathPoint> points;
  float length = 0;

  // False once the route holds as many points as a route may.
  bool Add(float x, float y) {
    // Caps the work of the planning loops, which end when a point is refused.
    if (points.size() >= size_t(kMaxRoutePoints)) return false;
    if (!points.empty()) {
      const float dx = x - points.back().x, dy = y - points.back().y;
      length += std::sqrt(dx * dx + dy * dy);
    }
    points.push_back({x, y, 100});
    return true;
  }
  // The path becomes the route: straight, open.
  void WriteTo(CPath* path) const {
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->ReplacePoints(points.data(), int32_t(points.size()));
  }
};

// Puts the instance back where a path operation found it.
struct SavedPlace {
  explicit SavedPlace(CInstance* i) : instance(i), x(i->i_x), y(i->i_y), direction(i->i_direction) {}
  // Runs on leaving the inner block, by whichever break, so the instance is back in place before
  // the path is written.
  ~SavedPlace() {
    instance->SetPosition(x, y);
    instance->SetDirection(direction);
  }
  CInstance* instance;
  float x, y, direction;
};

float DistanceTo(const CInstance* instance, float x, float y) {
  const float dx = x - instance->i_x, dy = y - instance->i_y;
  return std::sqrt(dx * dx + dy * dy);
}

// Brings an angle into 0 <= a < 360.
float Wrap360(float a) {
  // fmod keeps the sign, so −30 stays −30 and becomes 330.
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in float; it is returned as 0 to keep
  // the range half-open.
  return a >= 360.0f ? 0.0f : a;
}

// At least 1; NaN counts as below.
float AtLeastOne(float v) { return v >= 1 ? v : 1; }

}  // namespace

bool Motion_IsFree(CInstance* instance, float x, float y, int32_t object, bool all) {
  // The all flag matters only for −3; other values go to the meeting test, whose answer is
  // reversed.
  if (object == -3) return all ? Command_PlaceEmpty(instance, x, y) : Command_PlaceFree(instance, x, y);
  return !Command_PlaceMeeting(instance, object, x, y);
}

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
  const float a = std::atan2(dy, dx) * kRadToDeg;
  // With y pointing down, atan2 is positive below the start. From (0, 0) to (10, 10) it gives 45,
  // returned as 315; to (10, −10) it gives −45, returned as 45.
  return a > 0 ? 360.0f - a : -a;
}

float Motion_AngleDifference(float a, float b) {
  const float d = std::fabs(Wrap360(a) - Wrap360(b));
  // For 350 and 10 the plain difference is 340, folded to 20, the shorter way round.
  return d > 180.0f ? 360.0f - d : d;
}

// ---- Straight line ----

bool Motion_LinearStep(CInstance* instance, float x, float y, float stepSize, int32_t object, bool all) {
  const float ix = instance->i_x, iy = instance->i_y;
  if (ix == x && iy == y) return true;
  const float d = DistanceTo(instance, x, y);
  float tx = x, ty = y;
  bool reached = true;
  if (d > stepSize) {
    // Scales the offset to the step length: from (0, 0) to (30, 40) the distance is 50, so a step
    // of 10 lands on (6, 8).
    tx = ix + stepSize * (x - ix) * (1.0f / d);
    ty = iy + stepSize * (y - iy) * (1.0f / d);
    reached = false;
  }
  // A blocked step changes neither place nor direction; Motion_LinearPath relies on this to notice
  // it.
  if (!Motion_IsFree(instance, tx, ty, object, all)) return reached;
  instance->SetDirection(Motion_PointDirection(ix, iy, tx, ty));
  instance->SetPosition(tx, ty);
  return reached;
}

bool Motion_LinearPath(CInstance* instance, CPath* path, float x, float y, float stepSize, int32_t object, bool all) {
  // Written as a negation so that a NaN step size is refused as well.
  if (!path || !(stepSize > 0)) return false;
  bool reached = false;
  Route route;
  {
    SavedPlace saved(instance);
    route.Add(instance->i_x, instance->i_y);
    for (;;) {
      const float ox = instance->i_x, oy = instance->i_y;
      if (Motion_LinearStep(instance, x, y, stepSize, object, all)) {
        reached = route.Add(x, y);
        break;
      }
      // No movement means a blocked step, or one too small to change the coordinates; repeating it
      // would change nothing.
      if (instance->i_x == ox && instance->i_y == oy) break;
      if (!route.Add(instance->i_x, instance->i_y)) break;
    }
  }
  // A route that fell short is written too, up to the last place reached.
  route.WriteTo(path);
  return reached;
}

// ---- Potential field ----

void Motion_PotentialSettings(float maxRotation, float rotationStep, float lookAhead, bool onSpot) {
  g_settings.maxRotation = AtLeastOne(maxRotation);
  g_settings.rotationStep = AtLeastOne(rotationStep);
  g_settings.lookAhead = AtLeastOne(lookAhead);
  g_settings.onSpot = onSpot;
}

const PotentialSettings& Motion_GetPotentialSettings() { return g_settings; }

bool Motion_PotentialTryDirection(float direction, CInstance* instance, float stepSize, int32_t object, bool all) {
  // Tested first, as it needs no collision check. The direction may lie outside 0..360 here, since
  // the difference wraps both angles.
  if (Motion_AngleDifference(direction, instance->i_direction) > g_settings.maxRotation) return false;
  const float a = direction * kDegToRad;
  const float ix = instance->i_x, iy = instance->i_y;
  const float ahead = g_settings.lookAhead * stepSize;
  // With look-ahead 3 and step 4, the place 12 units ahead must be free before the one 4 units
  // ahead is tried. The sine is subtracted because y points down.
  if (!Motion_IsFree(instance, ix + ahead * std::cos(a), iy - ahead * std::sin(a), object, all)) return false;
  const double ca = std::cos(double(a)), sa = std::sin(double(a));
  const float sx = float(double(ix) + ca * stepSize), sy = float(double(iy) - double(stepSize) * sa);
  if (!Motion_IsFree(instance, sx, sy, object, all)) return false;
  instance->SetDirection(direction);
  instance->SetPosition(sx, sy);
  return true;
}

bool Motion_PotentialStep(CInstance* instance, float x, float y, float stepSize, int32_t object, bool all) {
  const float ix = instance->i_x, iy = instance->i_y;
  if (ix == x && iy == y) return true;
  // The last step goes straight to the goal, without regard to the rotation limit.
  if (DistanceTo(instance, x, y) <= stepSize) {
    if (!Motion_IsFree(instance, x, y, object, all)) return true;
    instance->SetDirection(Motion_PointDirection(ix, iy, x, y));
    instance->SetPosition(x, y);
    return true;
  }
  const float goal = Motion_PointDirection(ix, iy, x, y);
  // With goal direction 90 and rotation step 10, the tries run 90, 80, 100, 70, 110 and so on, the
  // first free one winning. The step is kept at least 1, so the loop ends.
  for (float offset = 0; offset < 180.0f; offset += g_settings.rotationStep) {
    if (Motion_PotentialTryDirection(goal - offset, instance, stepSize, object, all)) return false;
    if (Motion_PotentialTryDirection(goal + offset, instance, stepSize, object, all)) return false;
  }
  // Nothing was free within the allowed turn. Turning in place brings other directions within
  // reach of the next call.
  if (g_settings.onSpot) instance->SetDirection(instance->i_direction + g_settings.maxRotation);
  return false;
}

bool Motion_PotentialPath(CInstance* instance, CPath* path, float x, float y, float stepSize, float factor,
                          int32_t object, bool all) {
  if (!(stepSize > 0) || !path || !(factor >= 1)) return false;
  bool reached = false;
  Route route;
  {
    SavedPlace saved(instance);
    route.Add(instance->i_x, instance->i_y);
    if (Motion_PotentialStep(instance, x, y, stepSize, object, all)) {
      reached = route.Add(x, y);
    } else {
      // Measured from the saved start, because the first step may already have moved the instance.
      const float dx = x - saved.x, dy = y - saved.y;
      const float limit = factor * std::sqrt(dx * dx + dy * dy);
      int32_t stalls = 0;
      float previous = 0;
      while (route.Add(instance->i_x, instance->i_y)) {
        const float length = route.length;
        if (length > limit) break;
        // Turning on the spot adds a point but no length. At 30 degrees a call, a full turn takes
        // 12 rounds, so standing still for a while must not end the search.
        if (length == previous) {
          if (stalls > 99) break;
          ++stalls;
        } else {
          stalls = 0;
        }
        previous = length;
        if (Motion_PotentialStep(instance, x, y, stepSize, object, all)) {
          reached = route.Add(x, y);
          break;
        }
      }
    }
  }
  route.WriteTo(path);
  return reached;
}
