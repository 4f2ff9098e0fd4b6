// The end-of-demo screen: the picture and the message that the room's code gives the screen fade
// in over three seconds (invisible for the first), a sound plays after one second, and a new key
// press or face button 1 or 3 of gamepad 0 returns to the title room.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;

namespace {

constexpr int32_t kTitleRoom = 1, kSound = 159;
constexpr int32_t kAnyKey = 1, kGpFace1 = 32769, kGpFace3 = 32771;
constexpr int32_t kWhite = 16777215, kAlignCentre = 1, kAlignMiddle = 1;

}  // namespace

void code::pvl_Object_obj_incomplete_game_message_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1;
  c[iv::alpha] = -0.5;
}

void code::pvl_Object_obj_incomplete_game_message_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {kSound, 0, false});
}

void code::pvl_Object_obj_incomplete_game_message_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::keyboard_check_pressed, {kAnyKey}) || c.call(fn::gamepad_button_check_pressed, {0, kGpFace1}) ||
      c.call(fn::gamepad_button_check_pressed, {0, kGpFace3}))
    c.call(fn::room_goto, {kTitleRoom});
}

// The picture, then the message over it, both at the picture's opacity.
void code::pvl_Object_obj_incomplete_game_message_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] += pvl::Value(1) / (c[bv::room_speed] * 2);
  c[bv::image_alpha] = c[iv::alpha];
  c.call(fn::draw_self);
  // The picture of the message is the text the room's creation code gives the placed screen.
  const pvl::Value text = c[iv::text];
  if (text.IsUnset() || text.IsUndefined()) return;
  // The message's twenty lines at the languages' 22-point font, which the room's height holds.
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_22)});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_alpha, {c.call(fn::clamp, {c[iv::alpha], 0, 1})});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c.call(fn::draw_text, {c[bv::x], c[bv::y], c.call(fn::string, {text})});
  c.call(fn::draw_set_alpha, {1});
}
