// Small helpers the story scenes share.
#pragma once
#include <cmath>

#include "facade/Game_Facade.h"

namespace scene {

// `value mod step` is 0 within the runtime's epsilon.
inline bool MultipleOf(double value, double step) { return std::fabs(std::fmod(value, step)) <= pvl::Epsilon(); }

// The two coordinates of a trail follow its head: from point 1 up to n, each point covers `keep` of
// the way from its predecessor's new place to its own (a[i] = a[i - 1] + (a[i] - a[i - 1]) x keep).
// The views are copies and the predecessors are carried along rather than read back, so the two
// independent chains overlap and nothing is reloaded after each store.
inline void FollowTrail(pvl::Reals xs, pvl::Reals ys, int32_t n, double keep) {
  if (n < 1) return;
  double aheadX = xs.Get(0), aheadY = ys.Get(0);
  for (int32_t i = 1; i < n; ++i) {
    aheadX = aheadX + (xs.Get(i) - aheadX) * keep;
    aheadY = aheadY + (ys.Get(i) - aheadY) * keep;
    xs.Set(i, aheadX);
    ys.Set(i, aheadY);
  }
}

}  // namespace scene
