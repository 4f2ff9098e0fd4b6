// Follow cameras: view 0 follows the player camera, centred on it, with a follow-speed limit that
// ramps from 1 to 8 pixels a step after the room starts (over about 350 steps, or 70 for the faster
// variant, which also snaps the player camera onto the first body). Destroying one lifts the limit.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

void SetUpFollowing(pvl::Ctx& c, double increment, double firstSpeed, bool snap) {
  c[iv::view_speed] = 1;
  c[iv::view_speed_end] = 8;
  c.at(bv::view_hborder, 0) = c.at(bv::view_wview, 0) / 2;
  c.at(bv::view_vborder, 0) = c.at(bv::view_hview, 0) / 2;
  c[iv::view_speed_increment] = increment;
  c[iv::camera_following] = 0;
  c[iv::active] = 1;
  c.at(bv::view_vspeed, 0) = firstSpeed;
  c.at(bv::view_hspeed, 0) = firstSpeed;
  c.at(bv::view_object, 0) = obj::obj_player_camera;
  // The player camera follows from now on (its `t`); the faster variant also puts it, finished
  // easing, on the first body when there is one.
  const bool body = bool(c.call(fn::instance_exists, {obj::obj_player}));
  const pvl::Value bodyX = body ? c.of(obj::obj_player, bv::x).Get() : pvl::Value(0);
  const pvl::Value bodyY = body ? c.of(obj::obj_player, bv::y).Get() : pvl::Value(0);
  c.with(obj::obj_player_camera, [&](pvl::Ctx& camera) {
    camera[iv::t] = 1;
    if (!snap) return;
    camera[iv::lerpAmt] = 1;
    if (!body) return;
    camera[bv::x] = bodyX;
    camera[bv::y] = bodyY;
    camera[iv::targetX] = bodyX;
    camera[iv::targetY] = bodyY;
  });
  c[iv::camera_following] = 1;
}

// The limit is applied before it grows, so the first step uses 1.
void RampSpeed(pvl::Ctx& c) {
  if (!c[iv::camera_following]) return;
  c.at(bv::view_vspeed, 0) = c[iv::view_speed];
  c.at(bv::view_hspeed, 0) = c[iv::view_speed];
  if (c[iv::view_speed] < c[iv::view_speed_end]) c[iv::view_speed] += c[iv::view_speed_increment];
}

void Unlimit(pvl::Ctx& c) {
  c.at(bv::view_hspeed, 0) = -1;
  c.at(bv::view_vspeed, 0) = -1;
}
}  // namespace

void code::pvl_Object_obj_camera_follow_multi_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SetUpFollowing(c, 0.02, 1, false);
}

void code::pvl_Object_obj_camera_follow_multi_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RampSpeed(c);
}

void code::pvl_Object_obj_camera_follow_multi_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Unlimit(c);
}

void code::pvl_Object_obj_camera_follow_multi_faster_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SetUpFollowing(c, 0.1, 8, true);
}

void code::pvl_Object_obj_camera_follow_multi_faster_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RampSpeed(c);
}

void code::pvl_Object_obj_camera_follow_multi_faster_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Unlimit(c);
}
