// The egg, obj_egg_large: four circles around the room's centre that the body hatches out of. Each
// circle the body leaves sounds, fills and flashes; the innermost also starts the camera's zoom-out,
// and the outermost the closing fade (background to white and back to black) and the next room.
#include <initializer_list>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/scene_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr double kWhite = 16777215;
constexpr int32_t kSoundCrossing = 23;
constexpr int32_t kRoomAfterEgg = 38;

Value Rgb(pvl::Ctx& c, const Value& r, const Value& g, const Value& b) {
  return c.call(fn::make_colour_rgb, {r, g, b});
}

void Flash(pvl::Ctx& c, const Value& x, const Value& y, const Value& size, const Value& rate, const Value& max) {
  const Value flash = c.call(fn::instance_create, {x, y, obj::obj_flashCircle});
  c.of(flash, iv::size) = size;
  c.of(flash, iv::growRate) = rate;
  c.of(flash, iv::growMax) = max;
}

// One circle's crossing: the sound, the egg's flag cleared, the flash at the centre and the second
// colour.
void Cross(pvl::Ctx& egg, InstanceSlot flag, const Value& size, const Value& rate, const Value& max,
           const Value& colour) {
  egg.call(fn::audio_play_sound, {kSoundCrossing, 10, false});
  egg[flag] = 0;
  Flash(egg, egg.x(), egg.y(), size, rate, max);
  egg[gv::player2Color] = colour;
}

// Every fourth step the background brightens one level while the first colour darkens; from white
// on, both the background and the circles darken back to black, and the next room follows.
void ClosingFade(pvl::Ctx& c) {
  auto add = [&](std::initializer_list<InstanceSlot> slots, double by) {
    for (InstanceSlot s : slots) c[s] += by;
  };
  if (c[iv::r] < Value(255) && c[iv::switch_to_black] == Value(0)) {
    add({iv::r, iv::g, iv::b}, 1);
    add({iv::p_r, iv::p_g, iv::p_b}, -1);
  }
  if (c[iv::r] == Value(255)) c[iv::switch_to_black] = 1;
  if (c[iv::switch_to_black] == Value(1)) add({iv::r, iv::g, iv::b}, -1);
  if (c[iv::switch_to_black] >= Value(1) && c[iv::r] == Value(0)) c.call(fn::room_goto, {kRoomAfterEgg});
}

}  // namespace

void code::pvl_Object_obj_egg_large_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::init_size] = 256;
  c[iv::size] = 1600;
  c[iv::size_2] = c[iv::size] * 3;
  c[iv::size_3] = c[iv::size] * 6;
  for (InstanceSlot flag : {iv::init_que, iv::que_1, iv::que_2, iv::que_3}) c[flag] = 1;
  c[iv::init_timer] = c[bv::room_speed] * 0.5;
  c[iv::init_active] = 0;
  c[iv::alpha] = 1;
  for (InstanceSlot s : {iv::r, iv::g, iv::b}) c[s] = 0;
  for (InstanceSlot s : {iv::p_r, iv::p_g, iv::p_b}) c[s] = 255;
  c[iv::switch_to_black] = 0;
  c[iv::count] = 0;
  c[bv::x] = c[bv::room_width] / 2;
  c[bv::y] = c[bv::room_height] / 2;
  c.at(bv::alarm, 0) = c[iv::init_timer];
  c[bv::background_colour] = 0;
  c[gv::player1Color] = kWhite;
  c[gv::player2Color] = kWhite;
  c[gv::bgObjectColor] = 0;
  Flash(c, c.x(), c.y(), 256, 1, 7);
}

void code::pvl_Object_obj_egg_large_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::init_active] = 1;
}

void code::pvl_Object_obj_egg_large_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_egg_large_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::count] += 1;
  if (c[iv::count] >= Value(1002)) c[iv::count] = 102;
  const Value cx = c[bv::room_width] / 2, cy = c[bv::room_height] / 2;
  const Value grey = Rgb(c, 128, 128, 128);
  c.with(obj::obj_player, [&](pvl::Ctx& body) {
    const Value d = body.call(fn::distance_to_point, {cx, cy});
    const Value size = c[iv::size];
    if (d > c[iv::size_3] && c[iv::que_3] == Value(1)) Cross(c, iv::que_3, size * 6, 6, 30, kWhite);
    if (d > c[iv::size_2] && c[iv::que_2] == Value(1)) Cross(c, iv::que_2, size * 3, 3, 12, grey);
    if (d > size && c[iv::que_1] == Value(1)) Cross(c, iv::que_1, size, 1, 7, grey);
    if (c[iv::init_active] == Value(1) && d > c[iv::init_size] - 3 && c[iv::init_que] == Value(1)) {
      body.call(fn::instance_create, {body.x(), body.y(), obj::obj_camera_zoomout_egg});
      Cross(c, iv::init_que, 256, 1, 7, grey);
    }
  });
  if (c[iv::que_3] == Value(0) && scene::MultipleOf(c[iv::count].Real(), 4)) ClosingFade(c);
  c[iv::alpha] -= 0.00083;
  if (c[iv::init_que] == Value(0)) c[iv::alpha] = 1;
  if (c.call(fn::instance_exists, {obj::obj_snakeBody22}) && c.of(obj::obj_snakeBody22, bv::visible))
    c.with(obj::obj_snakeBody22, [](pvl::Ctx& b) { b[bv::visible] = 0; });
}

void code::pvl_Object_obj_egg_large_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetColour(c[gv::player2Color]);
  c.call(fn::draw_set_blend_mode, {0});
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  const double x = c.x(), y = c.y();
  pvl::DrawCircle(x, y, c[iv::init_size].Real(), bool(c[iv::init_que]));
  pvl::DrawSetAlpha(1);
  pvl::DrawCircle(x, y, c[iv::size].Real(), bool(c[iv::que_1]));
  pvl::DrawCircle(x, y, c[iv::size_2].Real(), bool(c[iv::que_2]));
  pvl::DrawCircle(x, y, c[iv::size_3].Real(), bool(c[iv::que_3]));
  if (c[iv::que_3] == Value(0)) {
    c[bv::background_colour] = Rgb(c, c[iv::r], c[iv::g], c[iv::b]);
    c[gv::player1Color] = Rgb(c, c[iv::p_r], c[iv::p_g], c[iv::p_b]);
  }
  if (c[iv::switch_to_black] == Value(1)) c[gv::player2Color] = Rgb(c, c[iv::r], c[iv::g], c[iv::b]);
  pvl::DrawSetAlpha(1);
}

// The colours the following rooms expect, the additive blend and the background circles shown.
void code::pvl_Object_obj_egg_large_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::bgObjectColor] = Rgb(c, 160, 0, 119);
  c[gv::player1Color] = Rgb(c, 234, 233, 45);
  c[gv::player2Color] = Rgb(c, 255, 0, 100);
  c[gv::bgColor] = Rgb(c, 28, 1, 53);
  c.call(fn::draw_set_blend_mode, {1});
  c.with(obj::obj_bgCircles, [](pvl::Ctx& circle) { circle[bv::visible] = 1; });
}
