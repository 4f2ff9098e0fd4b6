// The creation code of the special levels' own rooms (the who-am-I arena and the paint-all room):
// no level controller, the palette of the plain room type.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace gv = slot::global;

void PlainArena(pvl::Ctx& c) {
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::g_room_type] = 0;
  roomstep::Palette(c);
}

}  // namespace

void code::pvl_Room_room_whoami_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlainArena(c);
}

void code::pvl_Room_room_paint_all_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlainArena(c);
}
