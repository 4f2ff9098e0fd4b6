// The current layer's wall records as the roaming enemies' own wall tests read them.
#pragma once

#include <cstdint>

#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace walls {

// Element index of [column, row] in a two-index array.
constexpr int32_t kRowStride = 32000;

// The current layer's wall controller, or 0 when the room has no level or the layer no live
// controller: then there are no walls to meet.
inline pvl::Value CurrentWalls(pvl::Ctx& c) {
  namespace iv = slot::self;
  if (!c.call(fn::instance_exists, {obj::obj_level_controller})) return 0;
  const pvl::Value layer = c.of(obj::obj_level_controller, iv::wall_controller);
  const pvl::Value w = c.of(obj::obj_level_controller, iv::current_wall).Get().At(layer.Int());
  if (w.Raw().Kind() != KIND_REAL || !(w > pvl::Value(0)) || !c.call(fn::instance_exists, {w})) return 0;
  return w;
}

}  // namespace walls
