// The creation code of the special levels' own rooms: no level controller; the who-am-I arena, the
// secret chapter's last room, plays as the chapter's levels do (their room type, chapter 0, level 0,
// the body's new-age form), the paint-all room under the palette of the plain room type.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace gv = slot::global;

constexpr int32_t kPlainRoomType = 0, kNewAgeRoomType = 8;

void Arena(pvl::Ctx& c, int32_t roomType) {
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::g_room_type] = roomType;
  roomstep::Palette(c);
}

}  // namespace

void code::pvl_Room_room_whoami_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::current_chapter] = 0;
  c[gv::current_level] = 0;
  c[gv::new_age] = 1;
  Arena(c, kNewAgeRoomType);
}

void code::pvl_Room_room_paint_all_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Arena(c, kPlainRoomType);
}
