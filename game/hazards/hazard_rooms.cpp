// The rooms for trying the hazards that only rooms place: each starts the level its layout file,
// named after the room, gives, around the hazard the room holds.
#include "hazards/hazard_common.h"

namespace {
namespace gv = slot::global;

void StartRoomLevel(pvl::Ctx& c) {
  c.script(code::pvl_Script_level_controller_spawn);
  c[gv::g_room_type] = 0;
}

}  // namespace

#define QUORRIN_HAZARD_LEVEL_ROOM(room)                                    \
  void code::pvl_Room_##room##_Create(CInstance* self, CInstance* other) { \
    pvl::Ctx c(__func__, self, other);                                     \
    StartRoomLevel(c);                                                     \
  }

QUORRIN_HAZARD_LEVEL_ROOM(room_orbit_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_patrol_circle_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_small_lethal_circ_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_small_lethal_circ_ngp_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_large_lethal_circ_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_large_lethal_circ_ngp_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_slower_line_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_cross_line_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_faster_line_test)
QUORRIN_HAZARD_LEVEL_ROOM(room_follow_hard_line_test)
