// The bang at a level's end and its sparks. obj_banging_end waits for the game state "complete",
// launches a ring of 36 fireworks from the centre of view 0 and, a tenth of a second later, ends with
// a rumble, a screen shake and four circle flashes. obj_fireworks is one spark: it flies straight out
// for half a second, trailing eleven fading strokes that first close up on it and then spread apart.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kSparks = 36;

// The bang's four flashes: three widening rings and one disc.
struct BangFlash {
  InstanceSlot holder;
  double size, growRate, growMax, bullet, outline;
};
}  // namespace

// ---- obj_banging_end ----

void code::pvl_Object_obj_banging_end_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::trigger] = 0;
}

void code::pvl_Object_obj_banging_end_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::trigger] || c[gv::gameState].Get() != pvl::Value("complete")) return;
  c[bv::x] = c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0) / 2;
  c[bv::y] = c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0) / 2;
  for (int32_t i = 0; i < kSparks; ++i) c[iv::a][i] = 0;
  for (int32_t i = 0; i < kSparks; ++i) {
    const pvl::Value spark = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_fireworks});
    c[iv::a][i] = spark;
    c.of(spark, bv::direction) = i * 10;
    c.of(spark, bv::speed) = 10;
  }
  c.at(bv::alarm, 1) = c[bv::room_speed] * 0.1;
  c[iv::trigger] = 1;
}

void code::pvl_Object_obj_banging_end_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_banging_end_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const double x = c.x(), y = c.y();
  c[iv::i] = c.call(fn::instance_create, {x, y, obj::obj_vibration});
  c.with(c[iv::i], [](pvl::Ctx& rumble) {
    rumble.at(bv::alarm, 1) = 40;
    rumble[iv::vib] = 0.8;
  });
  c[iv::f] = c.call(fn::instance_create, {x, y, obj::obj_screenShake});
  c.with(c[iv::f], [](pvl::Ctx& shake) { shake.at(bv::alarm, 0) = 20; });
  const BangFlash flashes[] = {
      {iv::a, 32, 1, 7, 0, 1}, {iv::b, 64, 2, 12, 0, 1}, {iv::c, 90, 3, 6, 1, 0}, {iv::d, 200, 3, 12, 0, 1}};
  for (const BangFlash& flash : flashes) {
    c[flash.holder] = c.call(fn::instance_create, {x, y, obj::obj_flashCircle});
    const pvl::Value colour = c[gv::dots_lines_color];
    c.with(c[flash.holder], [&](pvl::Ctx& circle) {
      circle[iv::color] = colour;
      circle[iv::size] = flash.size;
      circle[iv::growRate] = flash.growRate;
      circle[iv::growMax] = flash.growMax;
      circle[iv::bullet] = flash.bullet;
      circle[iv::outline] = flash.outline;
    });
  }
}

// ---- obj_fireworks ----

void code::pvl_Object_obj_fireworks_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::lifeTimer] = c[bv::room_speed] * 0.5;
  c.at(bv::alarm, 0) = c[iv::lifeTimer];
  c[bv::speed] = 2;
  c[bv::image_speed] = 0;
  c[iv::bulletTrail] = 1;
  c[iv::lerpAmt] = 0.25;
  c[iv::partMax] = 12;
  int32_t i = 0;
  for (; pvl::Value(i) < c[iv::partMax]; ++i) {
    c[iv::xx][i] = c.x();
    c[iv::ycoords][i] = c.y();
  }
  c[iv::i] = i;  // the loop's count stays in `i`, where the loop ends
}

void code::pvl_Object_obj_fireworks_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_fireworks_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const int32_t points = c[iv::partMax].Get().Int();
  pvl::Reals xs(self, iv::xx, points > 0 ? points : 0);
  xs.Set(0, c.x());
  pvl::Reals ys(self, iv::ycoords, points > 0 ? points : 0);
  ys.Set(0, c.y());
  if (!c[iv::bulletTrail]) {
    c[bv::image_alpha] = 1;
    return;
  }
  double fade = 0, shorten = 0;
  const double jitter = c.call(fn::random, {1.5}).Real();
  c[iv::lerpAmt] -= 0.05;
  const double amount = c[iv::lerpAmt].Real();
  const double halfW = c[bv::sprite_width].Real() / 2, halfH = c[bv::sprite_height].Real() / 2;
  const pvl::Value first = c[gv::bullet_merge_color_1], second = c[gv::bullet_merge_color_2];
  int32_t i = 1;
  for (; i < points; ++i) {
    fade += 0.05;
    const double a = 1 - fade;
    shorten += 1;
    const double px = xs.Get(i) + (xs.Get(i - 1) - xs.Get(i)) * amount;
    const double py = ys.Get(i) + (ys.Get(i - 1) - ys.Get(i)) * amount;
    xs.Set(i, px);
    ys.Set(i, py);
    c[iv::col] = c.call(fn::merge_color, {first, second, a});
    c.call(fn::draw_set_colour, {c[iv::col]});
    c.call(fn::draw_set_alpha, {a});
    const double pull = shorten - jitter;
    c.call(fn::draw_line_width, {px - halfW + pull, py - halfH + pull, px + halfW - pull, py + halfH - pull, 3});
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_set_colour, {c[gv::railColor]});
    c.call(fn::draw_line_width, {c[bv::xprevious], c[bv::yprevious], c.x(), c.y(), 1});
  }
  c[iv::i] = i;  // the loop's count stays in `i`, where the loop ends
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {second});
}
