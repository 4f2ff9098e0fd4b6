// What the turret, tracker and snake events share: the game-state tests, the loss of a shot that
// falls due outside play (and the wait of a rail enemy's death), the position of a target, and the
// pulse of a tracker's diamond.
#pragma once
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace turrets {

inline bool Active(pvl::Ctx& c) { return c[slot::global::gameState] == "active"; }
inline bool Complete(pvl::Ctx& c) { return c[slot::global::gameState] == "complete"; }

// An alarm due outside play is armed again for the next step; answers whether it waits.
inline bool ShotWaits(pvl::Ctx& c, int32_t alarm = 0) {
  if (Active(c)) return false;
  c.at(bv::alarm, alarm) = 1;
  return true;
}

// An alarm due outside play does nothing and is not armed again, so a chain that re-arms itself in
// play stops for good; answers whether the alarm is lost.
inline bool ShotLost(pvl::Ctx& c) { return !Active(c); }

// The position of the first instance the target names; false (and nothing read) when there is none.
inline bool TargetAt(pvl::Ctx& c, const pvl::Value& target, pvl::Value* x, pvl::Value* y) {
  const pvl::Value tx = c.of(target, bv::x);
  if (tx.IsUndefined()) return false;
  *x = tx;
  *y = c.of(target, bv::y);
  return true;
}

// The position of the first instance the target names; a target with no instance reads as (0, 0), as
// a number read through a target without instances does.
inline void TargetOrOrigin(pvl::Ctx& c, const pvl::Value& target, pvl::Value* x, pvl::Value* y) {
  const pvl::Value tx = c.of(target, bv::x), ty = c.of(target, bv::y);
  *x = tx.IsUndefined() ? pvl::Value(0) : tx;
  *y = ty.IsUndefined() ? pvl::Value(0) : ty;
}

// The x (or y) of the point `length` from the instance at the angle.
inline pvl::Value Along(pvl::Ctx& c, const pvl::Value& length, const pvl::Value& angle, bool x) {
  return x ? c.x() + c.call(fn::lengthdir_x, {length, angle}) : c.y() + c.call(fn::lengthdir_y, {length, angle});
}

// The pulse of a diamond: `pulse_size` runs up by `grow_increment` to `grow_max` and back to 0.
void Pulse(pvl::Ctx& c);

}  // namespace turrets
