// obj_player_camera, the point the view follows: pinned on the first body until following starts
// (`t`), then easing to the goal the first body's camera script gives it, with a factor that grows
// to 1 in four seconds, after which it sits on the goal.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
}  // namespace

void code::pvl_Object_obj_player_camera_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::targetX] = c.x();
  c[iv::targetY] = c.y();
  c[iv::t] = 0;
  c[iv::lerp_increment] = pvl::Value(1) / (c[bv::room_speed] * 4);
  c[iv::lerpAmt] = c[iv::lerp_increment];
}

void code::pvl_Object_obj_player_camera_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::t]) {
    c[iv::targetX] = c.of(obj::obj_player, bv::x);
    c[iv::targetY] = c.of(obj::obj_player, bv::y);
    c[bv::x] = c[iv::targetX];
    c[bv::y] = c[iv::targetY];
    return;
  }
  if (c[iv::lerpAmt] < 1) {
    c[bv::x] = c.call(fn::lerp, {c.x(), c[iv::targetX], c[iv::lerpAmt]});
    c[bv::y] = c.call(fn::lerp, {c.y(), c[iv::targetY], c[iv::lerpAmt]});
    c[iv::lerpAmt] += c[iv::lerp_increment];
  } else {
    c[bv::x] = c[iv::targetX];
    c[bv::y] = c[iv::targetY];
  }
}

// Nothing of the camera is drawn.
void code::pvl_Object_obj_player_camera_Draw_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }
