// Small objects that serve the whole game: the fixed step length, the repeated step and the reset of
// the room's wall and enemy counters.
#include <cstdint>

#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace gv = slot::global;

// The step length the movement code multiplies by: 1/60 as its 16-decimal text reads back.
void code::pvl_Object_obj_SteadyDeltaTime_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::dt_steady] = 0;
}

void code::pvl_Object_obj_SteadyDeltaTime_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::dt_steady] = 0.0166666666666667;
}

// Objects tuned to 120 steps per second run their normal step once more when the room is slower.
void code::pvl_Object_obj_repeat_step_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_control_reset_globals_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::totalUnpaintedObjects] = 0;
  c[gv::totalEnemies] = 0;
  c.call(fn::instance_destroy);
}
