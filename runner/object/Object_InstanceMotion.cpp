// Instance motion and paths: direction and speed kept in step with the two speed components,
// snapping near whole numbers, friction and gravity, and following a path with its end actions.
// All arithmetic is single precision.
#include <cmath>

#include "object/Object_Instance.h"
#include "object/Object_Services.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

// A value within 0.0001 of an integer becomes that integer (to nearest, ties to even).
inline float Snap(float v) {
  const float n = std::nearbyint(v);
  // Direction 90 at speed 5 gives a horizontal part of about -2e-7; this makes it 0, so the exact
  // tests against 0 further down see a purely vertical motion.
  return std::fabs(v - n) < 0.0001f ? n : v;
}

// Wraps degrees into 0 to below 360.
inline float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in single precision, so a
  // second remainder is needed to bring it to 0.
  return std::fmod(d, 360.0f);
}

// Without a position hook it returns false and leaves the outputs untouched; a null speed means
// the caller does not want the speed factor.
bool PathAt(int32_t path, float t, float* x, float* y, float* speed) {
  if (!g_PathHooks.position) return false;
  float s = 100;
  g_PathHooks.position(path, t, x, y, speed ? speed : &s);
  return true;
}

// The -1 for a missing hook fails the callers' "greater than 0" test, so they treat it as no
// usable path.
float PathLength(int32_t path) { return g_PathHooks.length ? g_PathHooks.length(path) : -1.0f; }

}  // namespace

// Screen y grows downward, hence the minus: direction 90 at speed 4 gives hspeed 0 and vspeed -4.
// A negative speed keeps its sign here, while RecomputeDirectionSpeed yields a speed of 0 or more.
void CInstance::ComponentsFromDirection() {
  const float r = i_direction * kDegToRad;
  i_hspeed = Snap(std::cos(r) * i_speed);
  i_vspeed = Snap(-(i_speed * std::sin(r)));
  MarkMoved();
}

void CInstance::SetDirection(float d) {
  i_direction = WrapDegrees(d);
  ComponentsFromDirection();
}

void CInstance::SetSpeed(float s) {
  if (s == i_speed) return;
  i_speed = s;
  ComponentsFromDirection();
}

void CInstance::SetHSpeed(float v) {
  // Writing the value already held must not recompute: with both components at 0 that would reset
  // the direction to 0.
  if (v == i_hspeed) return;
  i_hspeed = v;
  RecomputeDirectionSpeed();
}

void CInstance::SetVSpeed(float v) {
  if (v == i_vspeed) return;
  i_vspeed = v;
  RecomputeDirectionSpeed();
}

// Adds as vectors: moving right at 3, plus 4 in direction 90, gives components 3 and -4, so speed
// 5 and direction about 53.13.
void CInstance::AddMotion(float direction, float speed) {
  const float r = direction * kDegToRad;
  i_hspeed += std::cos(r) * speed;
  i_vspeed -= std::sin(r) * speed;
  RecomputeDirectionSpeed();
}

void CInstance::RecomputeDirectionSpeed() {
  float direction;
  if (i_hspeed == 0) {
    direction = i_vspeed > 0 ? 270.0f : (i_vspeed == 0 ? 0.0f : 90.0f);
  } else {
    const float a = std::atan2(i_vspeed, i_hspeed) * kRadToDeg;
    // atan2 measures with y downward, so the angle is mirrored: components 1 and 1 give 45, which
    // becomes 315.
    direction = a > 0 ? 360.0f - a : -a;
  }
  // Snapping can turn 359.99995 into 360, so the remainder comes after it.
  i_direction = std::fmod(Snap(direction), 360.0f);
  i_speed = Snap(std::sqrt(i_hspeed * i_hspeed + i_vspeed * i_vspeed));
  MarkMoved();
}

void CInstance::ApplyFrictionAndGravity() {
  if (i_friction != 0 && i_speed != 0) {
    const float next = i_speed > 0 ? i_speed - i_friction : i_speed + i_friction;
    // Friction may stop an instance but not reverse it: speed 0.3 with friction 0.5 would give
    // -0.2, so everything becomes 0 and the direction stays.
    const bool crosses = (i_speed > 0 && next < 0) || (i_speed < 0 && next > 0);
    if (crosses) {
      i_speed = i_hspeed = i_vspeed = 0;
      MarkMoved();
    } else {
      SetSpeed(next);
    }
  }
  // Gravity works on the components after friction, also for an instance at rest, so direction and
  // speed are derived again from the sum.
  if (i_gravity != 0) {
    const float g = i_gravitydir * kDegToRad;
    i_hspeed += std::cos(g) * i_gravity;
    i_vspeed -= std::sin(g) * i_gravity;
    RecomputeDirectionSpeed();
  }
}

void CInstance::SetPathPosition(float v) { i_pathposition = v < 0 ? 0 : (v > 1 ? 1 : v); }
void CInstance::SetPathPositionPrevious(float v) { i_pathpositionprevious = v < 0 ? 0 : (v > 1 ? 1 : v); }

void CInstance::StartPath(int32_t path, float speed, float scale, float orientation, bool relative, int32_t end) {
  i_pathindex = path;
  if (path < 0) return;
  // Written as a negated test so that a NaN length is refused too.
  if (!(PathLength(path) > 0)) {
    i_pathindex = -1;
    return;
  }
  i_pathspeed = speed;
  i_pathposition = i_pathpositionprevious = speed < 0 ? 1.0f : 0.0f;
  i_pathscale = scale;
  if (scale < 0) {
    i_pathindex = -1;
    return;
  }
  i_pathorientation = orientation;
  i_pathend = end;
  // A relative path starts where the instance stands, so nothing jumps and its position becomes
  // the path's origin.
  if (relative) {
    i_pathxstart = i_x;
    i_pathystart = i_y;
    return;
  }
  float x = 0, y = 0;
  PathAt(path, speed < 0 ? 1.0f : 0.0f, &x, &y, nullptr);
  if (x != i_x || y != i_y) {
    i_x = x;
    i_y = y;
    MarkMoved();
  }
  // The origin is the point at position 0 even when travelling backwards from 1, because
  // AdvancePath measures its offsets from there.
  PathAt(path, 0.0f, &i_pathxstart, &i_pathystart, nullptr);
}

// Makes one step along the path and returns true when a path with nonzero speed reached or passed
// an end.
bool CInstance::AdvancePath() {
  const int32_t path = i_pathindex;
  if (path < 0) return false;
  const float length = PathLength(path);
  if (!(length > 0)) return false;
  const float theta = i_pathorientation * kDegToRad;
  const float c = std::cos(theta), s = std::sin(theta);
  float px, py, factor = 100;
  PathAt(path, i_pathposition, &px, &py, &factor);
  // The factor is a percentage and the step is a fraction of the length: factor 100, scale 2,
  // speed 4 and length 200 advance the position by 0.01.
  float p = i_pathposition + (factor / (i_pathscale * 100.0f)) * i_pathspeed / length;
  bool result = false;
  i_pathposition = p;
  if (p >= 1 || !(p > 0)) {
    result = i_pathspeed != 0;
    switch (i_pathend) {
      case 0:
        if (i_pathspeed != 0) {
          i_pathposition = 1;
          i_pathindex = -1;
        }
        break;
      case 1:
        // The overshoot carries into the next lap: 1.03 becomes 0.03, and -0.03 becomes 0.97.
        i_pathposition = p >= 0 ? p - 1 : p + 1;
        break;
      case 2: {
        float x0, y0, x1, y1;
        PathAt(path, 0.0f, &x0, &y0, nullptr);
        PathAt(path, 1.0f, &x1, &y1, nullptr);
        const float dx = x1 - x0, dy = y1 - y0;
        // The scaled and turned vector from path start to path end; shifting the origin by it lets
        // the next lap begin where this one ended.
        const float ex = (s * dy + c * dx) * i_pathscale, ey = (dy * c - s * dx) * i_pathscale;
        if (p >= 0) {
          i_pathxstart += ex;
          i_pathystart += ey;
          i_pathposition = p - 1;
        } else {
          i_pathxstart -= ex;
          i_pathystart -= ey;
          i_pathposition = p + 1;
        }
        break;
      }
      case 3:
        if (p >= 0) {
          // Reflects at the end: 1.03 becomes 0.97 and the speed turns negative; below 0 the
          // mirror case makes it positive.
          i_pathposition = 2 - p;
          i_pathspeed = -std::fabs(i_pathspeed);
        } else {
          i_pathposition = -p;
          i_pathspeed = std::fabs(i_pathspeed);
        }
        break;
      default:
        i_pathposition = 1;
        i_pathindex = -1;
        break;
    }
  }
  float x0, y0;
  // Uses the local index, since an end action may have set i_pathindex to -1 and the final point
  // must still be placed.
  PathAt(path, 0.0f, &x0, &y0, nullptr);
  PathAt(path, i_pathposition, &px, &py, nullptr);
  const float dx = px - x0, dy = py - y0;
  const float X = (s * dy + c * dx) * i_pathscale + i_pathxstart;
  const float Y = (dy * c - s * dx) * i_pathscale + i_pathystart;
  // The move is put into the components first so that the direction follows the path.
  if (X - i_x != i_hspeed) {
    i_hspeed = X - i_x;
    RecomputeDirectionSpeed();
  }
  if (Y - i_y != i_vspeed) {
    i_vspeed = Y - i_y;
    RecomputeDirectionSpeed();
  }
  // The components have served their purpose; zeroing them directly keeps the direction just
  // found, and the position is set below.
  if (i_speed != 0) {
    i_speed = i_hspeed = i_vspeed = 0;
    MarkMoved();
  }
  if (X != i_x || Y != i_y) {
    i_x = X;
    i_y = Y;
    MarkMoved();
  }
  return result;
}
