// Stand-ins for the effects and screens that the front end and the levels create before their own
// code is written. Each does the least that keeps the game playable: short-lived effects end
// themselves instead of piling up, and screens that would take the input away give it back.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;

// The unlock prompt closes in its first step without changing anything.
void code::pvl_Object_obj_unlock_everything_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::show_debug_message, {"The unlock-everything prompt is not in this build; nothing was unlocked."});
  c.at(bv::alarm, 1) = 1;
}

void code::pvl_Object_obj_unlock_everything_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

// Closing the prompt gives the options screen and the title menu their input back at full opacity.
void code::pvl_Object_obj_unlock_everything_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(obj::obj_options_select, [](pvl::Ctx& options) {
    options[iv::controls] = 1;
    options[iv::alpha] = 1;
  });
  c.with(obj::obj_title, [](pvl::Ctx& title) { title[iv::controls] = 1; });
  c.with(obj::obj_quorrin_title, [](pvl::Ctx& card) { card[iv::alpha] = 1; });
}
