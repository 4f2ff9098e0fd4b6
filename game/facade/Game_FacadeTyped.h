// Typed helpers for loops that place many instances a step: a direction turned once for many
// lengthdir_x / lengthdir_y along it, and image_angle set through the instance's own setter.
#pragma once
#include <cstdint>

#include "facade/Game_Facade.h"
#include "function/Function_Math.h"

namespace pvl {

// A direction in degrees whose unit factors are computed once: X(length) and Y(length) answer what
// LengthdirX(length, direction) and LengthdirY(length, direction) do, bit for bit.
class Direction {
 public:
  explicit Direction(double degrees) : x_(F_LengthdirUnitX(float(degrees))), y_(F_LengthdirUnitY(float(degrees))) {}
  double X(double length) const { return F_LengthdirPart(x_, float(length)); }
  double Y(double length) const { return F_LengthdirPart(y_, float(length)); }

 private:
  float x_, y_;
};

// Assigns image_angle of the instance: what SetBuiltInReal(self, bv::image_angle, angle) does (the
// angle stored in single precision, the bounding box marked stale when it changes; nothing for a
// self that is no instance), without the built-in variable table.
inline void SetImageAngle(CInstance* self, double angle) {
  if (self && self->m_objectKind == OBJECT_KIND_INSTANCE) self->SetImageAngle(float(angle));
}

}  // namespace pvl
