// The notice of the first unlock: one line of language text centred in the window that fades in,
// holds about three seconds and fades out, then removes itself. It shares its shown-flag with the
// notification queue's notice of the same unlock, so whichever shows it first, it shows once.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kAlignCentre = 1, kAlignMiddle = 1;

}  // namespace

void code::pvl_Object_obj_unlock_1_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[gv::unlock_1_notice] != pvl::Value(0)) {
    c.call(fn::instance_destroy);
    return;
  }
  c[iv::text] = c.of(obj::obj_languages, iv::notification_text_3);
  c[iv::alpha] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 3;
  c.at(bv::alarm, 1) = 30;
  c[iv::fade] = 0;
  c[iv::active] = 0;
  c[iv::width] = c[gv::game_window_width];
  c[iv::height] = c[gv::game_window_height];
  c[gv::unlock_1_notice] = 1;
}

void code::pvl_Object_obj_unlock_1_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade] = 1;
}

void code::pvl_Object_obj_unlock_1_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_unlock_1_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active] == pvl::Value(0)) return;
  if (c[iv::fade] == pvl::Value(1)) {
    if (c[iv::alpha] > pvl::Value(0))
      c[iv::alpha] -= pvl::Value(1) / (c[bv::room_speed] * 0.5);
    else
      c.call(fn::instance_destroy);
  }
  if (c[iv::fade] == pvl::Value(0) && c[iv::alpha] < pvl::Value(1))
    c[iv::alpha] += pvl::Value(1) / (c[bv::room_speed] * 0.25);
}

void code::pvl_Object_obj_unlock_1_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active] != pvl::Value(1)) return;
  c.call(fn::draw_set_colour, {c[gv::wallColor]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_36)});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c.call(fn::draw_text_transformed, {c[bv::x] + c[iv::width] * 0.5, c[bv::y] + c[iv::height] * 0.5, c[iv::text],
                                     c[iv::width] / 1920, c[iv::height] / 1080, 0});
}
