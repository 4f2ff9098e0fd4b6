// The room of placed walls: its two owner instances start active with no walls counted, and the
// walls of the upper row (above y = 320) are linked to them as layer and group; the lower row stays
// linked to nothing.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
constexpr int32_t kLayer = 190110, kGroup = 190111;
constexpr double kUpperRow = 320;
}  // namespace

void code::pvl_Room_room_placed_walls_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  roomstep::OwnPlacedWalls(c, kLayer, kGroup, [](pvl::Ctx& wall) { return wall.y() < kUpperRow; });
}
