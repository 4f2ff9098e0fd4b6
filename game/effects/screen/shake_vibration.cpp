// Screen shake and gamepad rumble. obj_screenShake jitters the size of view 0 for its life and then
// puts back the game's base view size; obj_vibration runs both motors of gamepad 0 at `vib` from the
// step after its creation until its Alarm 1, and any way it ends leaves the motors still.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kPad = 0;

// One of a draw up to the amplitude and a draw down to minus it, either with equal chance.
pvl::Value Jitter(pvl::Ctx& c) {
  const pvl::Value up = c.call(fn::random, {c[iv::shakeAmt]});
  const pvl::Value down = c.call(fn::random, {-c[iv::shakeAmt].Get()});
  return c.call(fn::choose, {up, down});
}

void StopMotors(pvl::Ctx& c) { c.call(fn::gamepad_set_vibration, {kPad, 0, 0}); }
}  // namespace

void code::pvl_Object_obj_screenShake_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1 / 12;
  c[iv::shakeAmt] = 5;
  c[iv::screen_width] = c[gv::view_width];
  c[iv::screen_height] = c[gv::view_height];
}

void code::pvl_Object_obj_screenShake_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::view_wview, 0) = c[iv::screen_width] + Jitter(c);
  c.at(bv::view_hview, 0) = c[iv::screen_height] + Jitter(c);
}

void code::pvl_Object_obj_screenShake_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_screenShake_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::view_wview, 0) = c[gv::view_width];
  c.at(bv::view_hview, 0) = c[gv::view_height];
}

void code::pvl_Object_obj_vibration_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::vib] = 0.5;
  c.at(bv::alarm, 0) = 1;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 0.25;
}

void code::pvl_Object_obj_vibration_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::gamepad_set_vibration, {kPad, c[iv::vib], c[iv::vib]});
}

void code::pvl_Object_obj_vibration_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StopMotors(c);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_vibration_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StopMotors(c);
}

void code::pvl_Object_obj_vibration_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StopMotors(c);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_vibration_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StopMotors(c);
  c.call(fn::instance_destroy);
}
