// Three tiny objects that trigger one effect in a room: obj_destroy_obstacles makes every obstacle
// vanish, obj_wall_fadein_timer starts the fade-in of one wall group after its delay, and
// obj_art3_control keeps its room silent.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
}  // namespace

// Every obstacle shrinks away; the controller lives for this one event.
void code::pvl_Object_obj_destroy_obstacles_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(obj::obj_obstacle_parent, [](pvl::Ctx& obstacle) { obstacle[iv::state] = "destroy"; });
  c.call(fn::instance_destroy);
}

// The wall controller that schedules a group sets `ID` to itself and `_spawned` to the group
// right after creating the timer; -1 means no group.
void code::pvl_Object_obj_wall_fadein_timer_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::ID] = 0;
  c[iv::_spawned] = -1;
}

// The delay is over: the group starts fading in. The timer stays, idle, until the room ends.
void code::pvl_Object_obj_wall_fadein_timer_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::_spawned] == -1) return;
  const pvl::Value group = c[iv::_spawned];
  c.with(c[iv::ID], [&](pvl::Ctx& controller) { controller[iv::group_fade][group] = 1; });
}

void code::pvl_Object_obj_art3_control_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_stop_all);
}
