// How a placed wall reaches the two instances that own it (its layer and its group): a link that
// names no instance, or one whose count or state is not of the right kind, is skipped.
#pragma once

#include <cstdint>

#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace walls {

inline bool IsNumber(const pvl::Value& v) {
  const uint32_t kind = v.Raw().Kind();
  return kind == KIND_REAL || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL;
}

// A link's count of unpainted walls (totalObjects of the instances the link names) changed by
// delta. A link that reaches no instance, or whose count is not a number, is left alone.
inline void ChangeLinkCount(pvl::Ctx& c, const pvl::Value& link, double delta) {
  const pvl::Value count = c.of(link, slot::self::totalObjects);
  if (IsNumber(count)) c.of(link, slot::self::totalObjects) = count + delta;
}

// The wall's layer is in play: its layer instance's state reads "active". A layer that is no
// instance, or whose state is no text, is not active.
inline bool LayerActive(pvl::Ctx& c) {
  const pvl::Value state = c.of(c[slot::self::layerID], slot::self::state);
  return state.IsString() && state == "active";
}

// The paint, appearance and destruction bursts: numParticlePaint dots at (x, y), the count taken
// as a whole number (a fraction is dropped).
inline void Particles(pvl::Ctx& c, double x, double y) {
  const int32_t n = pvl::Value(c[slot::global::numParticlePaint]).Int();
  for (int32_t k = 0; k < n; ++k) c.call(fn::instance_create, {x, y, obj::obj_wallParticles});
}

}  // namespace walls
