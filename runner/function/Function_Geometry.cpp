// Geometry and angle builtins: distances, directions, vector components and products, angle
// differences and degree-radian conversion. Most compute in single precision.
#include <cmath>

#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Math.h"

namespace {

// Kept as floats so that the angle code below stays in single precision throughout; F_DegToRad and
// F_RadToDeg have double constants of their own.
constexpr float kDegToRad = 0.01745329238474369f;
constexpr float kRadToDeg = 57.2957763671875f;

// Single-precision root of a sum of squares; 0 for a zero sum.
inline float Root(float s) { return s == 0.0f ? 0.0f : std::sqrt(s); }
// Single-precision reciprocal length (infinite for a zero vector).
inline float ReciprocalLength(float s) { return 1.0f / std::sqrt(s); }

// Widening adds no digits back: a float 0.1 reaches the script as 0.10000000149.
inline void SetFloat(RValue& result, float f) { RValue_SetReal(&result, double(f)); }

void F_point_distance(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Each coordinate is rounded to float before the subtraction, so whole numbers above 16777216
  // can lose their last unit: 16777217 is read as 16777216. For (0, 0) and (3, 4) the sum is 25
  // and the distance 5.
  float dx = Arg_GetFloat(args, 2) - Arg_GetFloat(args, 0);
  float dy = Arg_GetFloat(args, 3) - Arg_GetFloat(args, 1);
  SetFloat(result, Root(dx * dx + dy * dy));
}

void F_point_distance_3d(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The first point fills arguments 0 to 2 and the second 3 to 5, so matching coordinates lie
  // three apart.
  float dx = Arg_GetFloat(args, 3) - Arg_GetFloat(args, 0);
  float dy = Arg_GetFloat(args, 4) - Arg_GetFloat(args, 1);
  float dz = Arg_GetFloat(args, 5) - Arg_GetFloat(args, 2);
  SetFloat(result, Root(dx * dx + dy * dy + dz * dz));
}

void F_point_direction(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetFloat(result, F_PointDirection(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                    Arg_GetFloat(args, 3)));
}

void F_lengthdir_x(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetFloat(result, F_LengthdirX(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}

void F_lengthdir_y(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetFloat(result, F_LengthdirY(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}

void F_dot_product(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Computed in double, unlike the normalised forms: (1, 2) and (3, 4) give 3 + 8 = 11.
  RValue_SetReal(&result, Arg_GetReal(args, 0) * Arg_GetReal(args, 2) + Arg_GetReal(args, 1) * Arg_GetReal(args, 3));
}

void F_dot_product_3d(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1), z1 = Arg_GetReal(args, 2);
  double x2 = Arg_GetReal(args, 3), y2 = Arg_GetReal(args, 4), z2 = Arg_GetReal(args, 5);
  RValue_SetReal(&result, (x1 * x2 + y1 * y2) + z1 * z2);
}

void F_dot_product_normalised(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
  float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
  // For (3, 4) and (4, 3) both factors are 0.2 and the product is 24, so the result is 0.96, the
  // cosine of the angle between them. With a zero vector the product is 0 and its factor infinite,
  // which yields NaN.
  float r1 = ReciprocalLength(x1 * x1 + y1 * y1);
  float r2 = ReciprocalLength(x2 * x2 + y2 * y2);
  SetFloat(result, (x1 * x2 + y1 * y2) * r1 * r2);
}

void F_dot_product_3d_normalised(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), z1 = Arg_GetFloat(args, 2);
  float x2 = Arg_GetFloat(args, 3), y2 = Arg_GetFloat(args, 4), z2 = Arg_GetFloat(args, 5);
  float r1 = ReciprocalLength(x1 * x1 + y1 * y1 + z1 * z1);
  float r2 = ReciprocalLength(x2 * x2 + y2 * y2 + z2 * z2);
  SetFloat(result, (x1 * x2 + y1 * y2 + z1 * z2) * r1 * r2);
}

void F_angle_difference(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // fmod keeps the sign of its first operand, so r1 lies between -360 and 360, both excluded.
  float r1 = std::fmod(Arg_GetFloat(args, 0) - Arg_GetFloat(args, 1), 360.0f);
  // Adding 540 (360 + 180) makes the value positive before the second fmod, and taking 180 off
  // afterwards gives a result from -180 up to but not including 180. For 350 and 10: 340, then
  // 880, then 160, then -20. Angles exactly half a turn apart give -180 in either order.
  float r2 = std::fmod(r1 + 540.0f, 360.0f);
  SetFloat(result, r2 - 180.0f);
}

void F_degtorad(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, F_DegToRad(Arg_GetReal(args, 0)));
}

void F_radtodeg(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, F_RadToDeg(Arg_GetReal(args, 0)));
}

const BuiltinTableEntry kGeometryBuiltins[] = {
    {"point_distance", F_point_distance, 4, 0},
    {"point_distance_3d", F_point_distance_3d, 6, 0},
    {"point_direction", F_point_direction, 4, 0},
    {"lengthdir_x", F_lengthdir_x, 2, 0},
    {"lengthdir_y", F_lengthdir_y, 2, 0},
    {"dot_product", F_dot_product, 4, 0},
    {"dot_product_3d", F_dot_product_3d, 6, 0},
    {"dot_product_normalised", F_dot_product_normalised, 4, 0},
    {"dot_product_3d_normalised", F_dot_product_3d_normalised, 6, 0},
    {"angle_difference", F_angle_difference, 2, 0},
    {"degtorad", F_degtorad, 1, 0},
    {"radtodeg", F_radtodeg, 1, 0},
};

}  // namespace

float F_PointDirection(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1;
  float dy = y2 - y1;
  // Straight up or down is answered without atan2: a positive dy gives 270, a negative one 90, and
  // coinciding points 0. A NaN dx, the only value unequal to itself, also takes this branch.
  if (dx == 0.0f || dx != dx) return dy > 0.0f ? 270.0f : (dy < 0.0f ? 90.0f : 0.0f);
  float d = std::atan2(dy, dx) * kRadToDeg;
  // Directions run from 0 to 360 with y growing downwards, so the sign of atan2 is turned round.
  // From (0, 0) to (1, 1) d is 45 and the result 315; to (1, -1) d is -45 and the result 45. A
  // very small positive d can round to 360 itself.
  return d > 0.0f ? 360.0f - d : -d;
}

float F_LengthdirUnitX(float direction) { return std::cos(direction * kDegToRad); }

// The angle is negated because y grows downwards: direction 90 gives -1, which is up. The cosine
// above needs no such sign, being the same for an angle and its negative.
float F_LengthdirUnitY(float direction) { return std::sin(direction * -kDegToRad); }

// The sine and cosine of a finite angle taken together are the ones taken apart, and the sine of
// the negated angle is the negated sine (checked over every finite float); other angles are taken
// apart.
void F_LengthdirUnits(float direction, float* x, float* y) {
  const float angle = direction * kDegToRad;
  if (!std::isfinite(angle)) {
    *x = F_LengthdirUnitX(direction);
    *y = F_LengthdirUnitY(direction);
    return;
  }
  float sine, cosine;
  // sincosf is a C library extension, not standard C++. It gets the angle without the minus sign
  // of F_LengthdirUnitY, so the sine is negated when stored; direction 90 gives about 0 and -1.
  sincosf(angle, &sine, &cosine);
  *x = cosine;
  *y = -sine;
}

float F_LengthdirX(float length, float direction) { return F_LengthdirPart(F_LengthdirUnitX(direction), length); }

float F_LengthdirY(float length, float direction) { return F_LengthdirPart(F_LengthdirUnitY(direction), length); }

// Both factors rest on pi rounded to single precision, so 180 degrees give 3.14159274101 and that
// value converts back to 180. More exact factors would change the results scripts see.
double F_DegToRad(double x) { return x * 0.017453293005625408; }
double F_RadToDeg(double x) { return x * 57.29577791868205; }

void Function_Geometry_Register() { Builtin_RegisterTable(kGeometryBuiltins); }
