// Two circle effects. obj_bombCircle is an exploding enemy's blast: a white ring widening by 20
// pixels a step for a second, two blast sounds, a sixth of a second of rumble, a radial blur, a dot
// drawing left at the spot and, one step after the blast, the end of every projectile in the room.
// obj_bulletCircle is a bullet's hit: a disc in the bullet colour that swells for a few drawn frames.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kPad = 0;
constexpr int32_t kBlastLow = 77, kBlastHigh = 76;
constexpr int32_t kHandheld = 12;
constexpr int32_t kWhite = 16777215;

bool Handheld(pvl::Ctx& c) { return c[bv::os_type].Get() == kHandheld; }
void StopRumble(pvl::Ctx& c) { c.call(fn::gamepad_set_vibration, {kPad, 0, 0}); }
}  // namespace

// ---- obj_bombCircle ----

void code::pvl_Object_obj_bombCircle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::radius] = 0;
  c[iv::growAmt] = 20;
  c.call(fn::gamepad_set_vibration, {kPad, 0.7, 0.7});
  c[iv::clear] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed];
  c.at(bv::alarm, 1) = c[bv::room_speed] / 6;
  c.at(bv::alarm, 2) = 1;
  c.call(fn::audio_play_sound, {kBlastLow, 20, false});
  c.call(fn::audio_play_sound, {kBlastHigh, 20, false});
  if (!Handheld(c) && !c.call(fn::instance_exists, {obj::obj_radial_blur})) {
    c[iv::blur] = c.call(fn::instance_create, {c[bv::xstart], c[bv::ystart], obj::obj_radial_blur});
    c.with(c[iv::blur], [](pvl::Ctx& blur) { blur[iv::offset_per_frame] = 0.003; });
  }
  c[iv::fade] = 0;
}

void code::pvl_Object_obj_bombCircle_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_bombCircle_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StopRumble(c);
}

void code::pvl_Object_obj_bombCircle_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!Handheld(c)) {
    c[iv::dots] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_dots_drawing});
    if (c[iv::fade]) c.of(c[iv::dots], iv::fade_out) = 1;
  }
  if (c[iv::clear]) c.with(obj::obj_projectileParent, [](pvl::Ctx& shot) { shot.call(fn::instance_destroy); });
}

void code::pvl_Object_obj_bombCircle_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::radius] += c[iv::growAmt];
}

void code::pvl_Object_obj_bombCircle_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::radius], true});
}

// A room that ends while the blast still rumbles leaves the motors still.
void code::pvl_Object_obj_bombCircle_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.at(bv::alarm, 1).Real() > 0) StopRumble(c);
}

// ---- obj_bulletCircle ----

void code::pvl_Object_obj_bulletCircle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::size] = 32;
  c[iv::grow] = 0;
  c[iv::growRate] = 0.5;
  c[iv::growMax] = 2;
  c[iv::color] = c[gv::bulletColor];
}

void code::pvl_Object_obj_bulletCircle_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::size].Real() + c[iv::grow].Real(), false});
  c[iv::grow] += c[iv::growRate];
  if (c[iv::grow].Get() > c[iv::growMax].Get()) c.call(fn::instance_destroy);
}
