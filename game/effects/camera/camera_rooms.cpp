// The room for trying the positional camera: it starts the level its layout file, named after the
// room, gives, around the camera the room holds.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

void code::pvl_Room_room_positional_zoom_test_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_spawn);
  c[slot::global::g_room_type] = 0;
}
