// The creation code of the rooms the tests play in: no level runs there, so nothing of an earlier
// level (controller, walls, bullet pool, trails) lives on into them.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

void code::pvl_Room_room_player_test_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_destroy);
}
