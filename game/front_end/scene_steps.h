// Small helpers the story scenes share.
#pragma once
#include <cmath>

#include "facade/Game_Facade.h"

namespace scene {

// `value mod step` is 0 within the runtime's epsilon.
inline bool MultipleOf(double value, double step) { return std::fabs(std::fmod(value, step)) <= pvl::Epsilon(); }

}  // namespace scene
