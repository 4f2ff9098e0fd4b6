// The movement cores: grid snapping, wrapping, moving towards a point, contact and outside moves,
// and bouncing.
#include <algorithm>
#include <cmath>

#include "base/Base_Truncate.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "object/Object_Services.h"
#include "room/Room_Command.h"

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

using PlaceTest = bool (*)(CInstance*, float, float);

// With all set, any instance in the way blocks the move; otherwise only solid ones do.
PlaceTest TestFor(bool all) { return all ? Command_PlaceEmpty : Command_PlaceFree; }

// Halves to even, as the script language rounds.
double RoundEven(double v) { return std::nearbyint(v); }

// The number of unit steps of a contact or outside move (never more than kMaxContactSteps).
int32_t StepCount(float maxDistance) {
  // The rounding decides short moves: 0.4 becomes 0 steps, 2.5 becomes 2 and 3.5 becomes 4, while
  // 0 itself selects the default of 1000.
  return maxDistance <= 0 ? 1000 : std::min(Double_ToInt32(RoundEven(double(maxDistance))), kMaxContactSteps);
}

}  // namespace

void Command_MoveSnap(CInstance* self, float hsnap, float vsnap) {
  if (!self) return;
  double x = self->i_x, y = self->i_y;
  // A grid size of 0 or less leaves its axis alone, which also avoids dividing by zero. With a
  // grid of 16, x = 24 gives 1.5, rounded to 2, so 32; x = 40 gives 2.5, also rounded to 2, so 32
  // again.
  if (hsnap > 0) x = RoundEven(x / hsnap) * hsnap;
  if (vsnap > 0) y = RoundEven(y / vsnap) * vsnap;
  self->SetPosition(float(x), float(y));
}

void Command_MoveWrap(CInstance* self, bool horizontal, bool vertical) {
  if (!self || !Run_Room) return;
  SpriteInfo sprite{};
  const bool exists = Sprite_Info(self->i_spriteindex, &sprite);
  const float w = exists ? float(sprite.width) * self->i_imagescalex : 0;
  const float h = exists ? float(sprite.height) * self->i_imagescaley : 0;
  const float roomW = float(Run_Room->width), roomH = float(Run_Room->height);
  float x = self->i_x, y = self->i_y;
  if (horizontal) {
    // Only an instance moving outwards wraps, so one that has just been placed beyond the far edge
    // is not sent straight back. In a room 640 wide with a sprite 32 wide, x = -5 moving left
    // becomes 667, and 667 moving right becomes -5.
    if (self->i_hspeed < 0 && x < 0)
      x = x + w + roomW;
    else if (self->i_hspeed > 0 && x >= roomW)
      x = x - w - roomW;
  }
  if (vertical) {
    if (self->i_vspeed < 0 && y < 0)
      y = y + h + roomH;
    else if (self->i_vspeed > 0 && y >= roomH)
      y = y - h - roomH;
  }
  self->SetPosition(x, y);
}

void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed) {
  if (!self) return;
  // The offset to the target serves as a temporary velocity that gives the direction, and SetSpeed
  // then replaces its length, so it must come last. A target 30 right and 40 down with speed 5
  // ends as 3 and 4.
  self->SetHSpeed(x - self->i_x);
  self->SetVSpeed(y - self->i_y);
  self->SetSpeed(speed);
}

void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all) {
  if (!self) return;
  const PlaceTest test = TestFor(all);
  const int32_t steps = StepCount(maxDistance);
  // Room y grows downwards, hence the minus sign: direction 90 gives dy = -1, one pixel up.
  const double dx = std::cos(direction * kDegreesToRadians), dy = -std::sin(direction * kDegreesToRadians);
  // An instance that is already blocked where it stands does not move at all.
  if (!test(self, self->i_x, self->i_y)) return;
  // Each position is tested before it is taken, so the instance ends on the last clear one.
  for (int32_t k = 0; k < steps; ++k) {
    const float nx = float(self->i_x + dx), ny = float(self->i_y + dy);
    // A step that leaves the instance where it is (far from the origin, in single precision)
    // would be followed by the same step: the move ends there.
    if ((nx == self->i_x && ny == self->i_y) || !test(self, nx, ny)) break;
    self->SetPosition(nx, ny);
  }
}

void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all) {
  if (!self) return;
  const PlaceTest test = TestFor(all);
  const int32_t steps = StepCount(maxDistance);
  const double dx = std::cos(direction * kDegreesToRadians), dy = -std::sin(direction * kDegreesToRadians);
  // The reverse of a contact move: the current position is tested and the steps go on while it is
  // blocked. A clear start means no movement, and running out of steps can leave the instance
  // still blocked.
  for (int32_t k = 0; k < steps && !test(self, self->i_x, self->i_y); ++k) {
    const float nx = float(self->i_x + dx), ny = float(self->i_y + dy);
    if (nx == self->i_x && ny == self->i_y) break;  // every further step would stay here too
    self->SetPosition(nx, ny);
  }
}

void Command_MoveBounce(CInstance* self, bool advanced, bool all) {
  if (!self) return;
  const PlaceTest test = TestFor(all);
  const bool wasFree = test(self, self->i_x, self->i_y);
  // A blocked start goes back to the previous position. The probes below start from there, and the
  // instance stays there even if its direction does not change.
  if (!wasFree) self->SetPosition(self->i_xprevious, self->i_yprevious);
  const float x = self->i_x, y = self->i_y;

  if (advanced) {
    // Rounded to tens, halves to even: 47 becomes 50, but 45 becomes 40.
    const double d = RoundEven(double(self->i_direction) / 10) * 10;
    const double speed = self->i_speed;
    // Probes the place one step of the current speed away at the given angle.
    auto passes = [&](double angle) {
      const double a = angle * kDegreesToRadians;
      return test(self, float(x + speed * std::cos(a)), float(y - speed * std::sin(a)));
    };
    // The first free direction clockwise and counter-clockwise, in steps of 10 degrees.
    double g = d - 350, h = d + 350;
    bool firstClockwise = false, firstCounter = false;
    for (int32_t k = 1; k <= 35; ++k) {
      if (passes(d - 10.0 * k)) {
        g = d - 10.0 * k;
        firstClockwise = k == 1;
        break;
      }
    }
    for (int32_t k = 1; k <= 35; ++k) {
      if (passes(d + 10.0 * k)) {
        h = d + 10.0 * k;
        firstCounter = k == 1;
        break;
      }
    }
    // The start and both neighbouring directions are clear, so there is nothing to bounce off.
    if (wasFree && firstClockwise && firstCounter) return;
    // Mirrors the direction in the surface between the two free directions. Moving at 320 onto a
    // flat floor with g = 180 and h = 360 gives 180 - 320 + 180 + 360 = 400, which is 40 degrees.
    self->SetDirection(float(180 - d + g + h));
    return;
  }

  const float hs = self->i_hspeed, vs = self->i_vspeed;
  const bool hFree = test(self, x + hs, y);
  const bool vFree = test(self, x, y + vs);
  const bool dFree = test(self, x + hs, y + vs);
  bool reverseH = false, reverseV = false;
  // An axis that is blocked when moved alone is reversed. If each is free alone but the diagonal
  // is blocked, as at an outer corner, both reverse. With speeds 4 and 3 above a floor, only the
  // vertical one is blocked, giving 4 and -3.
  if (!hFree && !vFree)
    reverseH = reverseV = true;
  else if (hFree && !vFree)
    reverseV = true;
  else if (!hFree && vFree)
    reverseH = true;
  else if (!dFree)
    reverseH = reverseV = true;
  if (reverseH) self->SetHSpeed(-hs);
  if (reverseV) self->SetVSpeed(-vs);
}
