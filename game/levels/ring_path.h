// The outline shared by the background circles and the circle enemies: a path of twelve points,
// one a tenth of the radius left of the centre, then ten around the ring 36 degrees apart and the
// first of those again to close it, each at speed 100.
#pragma once

#include <cstdint>

#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace ring {

inline void AddPoints(pvl::Ctx& c, const pvl::Value& path, double len) {
  constexpr int32_t kPoints = 10;
  const double x = c.x(), y = c.y();
  c.call(fn::path_add_point, {path, x - pvl::LengthdirX(len / 10, 0), y - pvl::LengthdirY(len / 10, 0), 100});
  for (int32_t k = 0; k <= kPoints; ++k) {
    const double a = (k % kPoints) * 36.0;
    c.call(fn::path_add_point, {path, x + pvl::LengthdirX(len, a), y + pvl::LengthdirY(len, a), 100});
  }
}

}  // namespace ring
