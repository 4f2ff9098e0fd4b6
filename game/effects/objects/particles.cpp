// Particles made of single instances: obj_particle, a faint square mote that rises slowly and comes
// back at the bottom (or the right) when it leaves the room at the top (or the left), and
// obj_wallParticles, a dot thrown out of a wall or a projectile that flies off, waits five steps at
// full alpha and then fades away.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kWhite = 16777215;
constexpr double kTunedSpeed = 120;
}  // namespace

// ---- obj_particle ----

void code::pvl_Object_obj_particle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::vspeed] = c.call(fn::random_range, {-0.5, -0.1});
  c[bv::hspeed] = c.call(fn::random_range, {-0.2, 0.2});
  c[iv::color] = c[gv::bgObjectColor];
  c[iv::size] = c.call(fn::choose, {3, 4});
  c[iv::alpha] = c.call(fn::random_range, {0.05, 0.4});
}

void code::pvl_Object_obj_particle_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (pvl::Value(c.y()) < 0) c[bv::y] = c[bv::room_height];
  if (pvl::Value(c.x()) < 0) c[bv::x] = c[bv::room_width];
}

void code::pvl_Object_obj_particle_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  const double x = c.x(), y = c.y(), size = c[iv::size].Real();
  c.call(fn::draw_rectangle, {x, y, x + size, y + size, false});
  c.call(fn::draw_set_alpha, {1});
}

// ---- obj_wallParticles ----

void code::pvl_Object_obj_wallParticles_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 1;
  c[iv::color] = c[gv::player1Color];
  c[iv::size] = c.call(fn::random_range, {1, 5});
  c[iv::lowRange] = -3;
  c[iv::highRange] = 3;
  c[bv::speed] = c.call(fn::random_range, {c[iv::lowRange], c[iv::highRange]});
  c[bv::direction] = c.call(fn::random, {360});
  if (c[bv::room_speed].Get() != kTunedSpeed) c[bv::speed] = c[bv::speed] * 2;
  c[iv::fade] = 0;
  c[iv::alphaDecrease] = c.call(fn::random_range, {-0.05, -0.025});
  c.at(bv::alarm, 0) = 5;
  if (pvl::Dice(5)) c[iv::alphaDecrease] = c.call(fn::random_range, {-0.02, -0.01});
  if (pvl::Dice(20)) c[iv::alphaDecrease] = c.call(fn::random_range, {-0.005, -0.01});
  if (pvl::Dice(8)) c[iv::color] = kWhite;
}

void code::pvl_Object_obj_wallParticles_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade] = 1;
}

void code::pvl_Object_obj_wallParticles_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::fade]) c[iv::alpha] = c[iv::alpha].Real() + c[iv::alphaDecrease].Real();
}

void code::pvl_Object_obj_wallParticles_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const double alpha = c[iv::alpha].Real();
  pvl::DrawSetColour(c[iv::color]);
  pvl::DrawSetAlpha(alpha);
  pvl::DrawCircle(c.x(), c.y(), c[iv::size].Real() / 2, false);
  if (alpha < -pvl::Epsilon()) c.call(fn::instance_destroy);
}
