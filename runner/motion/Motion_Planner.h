// The local planners: the straight-line planner walks the direct line to a goal and stops at the
// first blocked step; the potential-field planner tries directions ever further from the goal's,
// within how far the instance may turn in one step, and so steers round obstacles. The step
// operations move the instance; the path operations record the route the steps would take into a
// path and put the instance back where it was.
//
// Object argument: −3 tests against solid instances, or every instance when `all` is set; an
// object index or instance id tests against that target.
#pragma once
#include <cstdint>

class CInstance;
class CPath;

// Whether the instance placed at (x, y) is clear of the object argument's instances.
bool Motion_IsFree(CInstance* instance, float x, float y, int32_t object, bool all);
// Degrees from the first point to the second, counter-clockwise on the screen (y points down).
float Motion_PointDirection(float x1, float y1, float x2, float y2);
// |a − b| of two angles brought into 0..360, folded into 0..180.
float Motion_AngleDifference(float a, float b);

// True when the goal is reached or lies within one step (also when it is blocked: the instance
// then stays).
bool Motion_LinearStep(CInstance* instance, float x, float y, float stepSize, int32_t object, bool all);
// The most points a planner's route holds (the start and the places after its steps): a route that
// has not reached its goal by then ends there, not reaching it, so that a goal far beyond any room
// costs a bounded time.
constexpr int32_t kMaxRoutePoints = 1 << 16;

// True when the recorded route reaches the goal. False, path untouched, without a path or with a
// step size not above 0.
bool Motion_LinearPath(CInstance* instance, CPath* path, float x, float y, float stepSize, int32_t object, bool all);

// Maximum rotation, rotation step and look-ahead are each kept at least 1.
void Motion_PotentialSettings(float maxRotation, float rotationStep, float lookAhead, bool onSpot);
struct PotentialSettings {
  float maxRotation = 30, rotationStep = 10, lookAhead = 3;
  bool onSpot = true;
};
const PotentialSettings& Motion_GetPotentialSettings();
// Turns the instance to direction g and moves it one step when the turn is allowed and both the
// look-ahead position and the step position are free.
bool Motion_PotentialTryDirection(float direction, CInstance* instance, float stepSize, int32_t object, bool all);
bool Motion_PotentialStep(CInstance* instance, float x, float y, float stepSize, int32_t object, bool all);
// Gives up when the route grows longer than factor × the straight distance, or when the length
// stays the same through 101 rounds. False at once for a factor below 1 (or NaN).
bool Motion_PotentialPath(CInstance* instance, CPath* path, float x, float y, float stepSize, float factor,
                          int32_t object, bool all);
