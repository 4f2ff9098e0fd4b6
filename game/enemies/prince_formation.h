// The triangle prince's placement of its 22 pawns in every step: the anchors of the formation at the
// figure's turn, each pawn's side directions and place along its edge, and the turn itself.
#pragma once
#include "facade/Game_Facade.h"

namespace prince {
void PlacePawns(pvl::Ctx& c);
}  // namespace prince
