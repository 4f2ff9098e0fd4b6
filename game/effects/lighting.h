// What the light map and the lights share: the instances of an object gathered once into a list that
// keeps its room, so that a lit frame takes no selection block per light, and one light's redraw
// over a list of casters.
#pragma once
#include <vector>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace lighting {

// The instances of the object and its descendants, in the order a with block over it visits them,
// into `out` (emptied first; its room is kept for the next frame).
void Gather(pvl::Ctx& c, ObjectIndex object, std::vector<CInstance*>& out);

// What light_update does, with the casters already gathered: the light (self of `c`) redraws its
// surface with the shadow of every caster.
void UpdateLight(pvl::Ctx& c, const std::vector<CInstance*>& casters);

}  // namespace lighting
