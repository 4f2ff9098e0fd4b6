// Lights: each light owns a square surface twice its radius on a side holding a soft disc of its
// colour, with a dark band laid over it for every outline edge of every shadow caster. The light
// map asks every light to redraw that surface (light_update) and to add it to the map (light_draw).
// obj_light is the drifting grey light of the lit rooms; in the worm room it bounces inside view 0.
#include <cmath>

#include "effects/lighting.h"

namespace {
namespace iv = slot::self;

constexpr int32_t kWormRoom = 126;
constexpr int32_t kBlack = 0, kWhite = 16777215;
constexpr int32_t kTriangleStrip = 5;
constexpr double kShadowAlpha = 0.1;

// A lost surface comes back with a new radius of 256 to 512 and the colour of `r`, `g`, `b`.
void EnsureSurface(pvl::Ctx& c) {
  if (c.call(fn::surface_exists, {c[iv::lightsurface]})) return;
  c.script(code::pvl_Script_light_init,
           {c.call(fn::random_range, {256, 512}), c.call(fn::make_colour_rgb, {c[iv::r], c[iv::g], c[iv::b]}), 0.5});
}

// The free of a surface that is gone already does nothing.
void FreeSurface(pvl::Ctx& c) { c.call(fn::surface_free, {c[iv::lightsurface]}); }

// The light whose shadows are being drawn, and how its shadow pass differs by script.
struct ShadowPass {
  double x, y, radius;
  double viewX, viewY;  // subtracted from the outline points (0 but in the player variant)
  bool skipPlayerCasters;
};

// One strip per caster: every outline point (closing back to point 0) and its projection eight
// radii further from the light's centre, so every edge sweeps a band away from the light. The points
// are worked out in locals; the caster's scratch variables `tempx`, `tempy`, `dir` and its loop
// counter `i` are left as the loop leaves them: point 0's values and the point count.
void DrawCasterShadow(pvl::Ctx& caster, const ShadowPass& light) {
  if (light.skipPlayerCasters && caster[iv::player]) return;
  const int32_t points = caster[iv::cast_points].Get().Int();
  pvl::DrawPrimitiveBegin(kTriangleStrip);
  if (points > 0) {
    pvl::Reals xs(caster.self(), iv::cast_x, points), ys(caster.self(), iv::cast_y, points);
    const double originX = caster.x() - light.x + light.radius - light.viewX;
    const double originY = caster.y() - light.y + light.radius - light.viewY;
    const double far = light.radius * 8;
    double tempx = 0, tempy = 0, dir = 0;
    for (int32_t k = 0; k <= points; ++k) {
      const int32_t p = k < points ? k : 0;
      tempx = originX + xs.Get(p);
      tempy = originY + ys.Get(p);
      dir = pvl::PointDirection(tempx, tempy, light.radius, light.radius) + 180;
      pvl::DrawVertex(tempx, tempy);
      pvl::DrawVertex(tempx + pvl::LengthdirX(far, dir), tempy + pvl::LengthdirY(far, dir));
    }
    caster[iv::tempx] = tempx;
    caster[iv::tempy] = tempy;
    caster[iv::dir] = dir;
  }
  caster[iv::i] = points;
  pvl::DrawPrimitiveEnd();
}

// Every light makes one switch for itself, which keeps it active only while it can be seen.
void MakeSwitch(pvl::Ctx& c) {
  c[iv::light_switch] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_light_switch});
  c.of(c[iv::light_switch], iv::radius) = c[iv::radius];
  c.of(c[iv::light_switch], iv::ID) = c.id();
}

ShadowPass PassOf(pvl::Ctx& c) { return ShadowPass{c.x(), c.y(), c[iv::radius].Real(), 0, 0, false}; }
}  // namespace

// (radius, colour, alpha): the light's values and a new surface; an old one is not freed.
RValue& code::pvl_Script_light_init(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::radius] = c.arg(0);
  c[iv::color] = c.arg(1);
  c[iv::alpha] = c.arg(2);
  c[iv::lightsurface] = c.call(fn::surface_create, {c[iv::radius] * 2, c[iv::radius] * 2});
  return c.ret();
}

// The disc at the light's alpha over last frame's picture, then the casters' shadows at 0.1, so
// shadows build up and fade over a few frames when things move.
RValue& code::pvl_Script_light_update(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  static std::vector<CInstance*> casters;
  lighting::Gather(c, obj::obj_shadowcaster, casters);
  lighting::UpdateLight(c, casters);
  return c.ret();
}

void lighting::UpdateLight(pvl::Ctx& c, const std::vector<CInstance*>& casters) {
  EnsureSurface(c);
  c.call(fn::surface_set_target, {c[iv::lightsurface]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_circle_color, {c[iv::radius], c[iv::radius], c[iv::radius], c[iv::color], kBlack, false});
  c.call(fn::draw_set_alpha, {kShadowAlpha});
  c.call(fn::draw_set_colour, {kBlack});
  const ShadowPass light = PassOf(c);
  for (CInstance* instance : casters) {
    pvl::Ctx caster("light_update", instance, c.self());
    DrawCasterShadow(caster, light);
  }
  c.call(fn::surface_reset_target);
}

// Gathered as the runner's with block would visit them (the last instance first), by position in
// the object's instances; nothing here creates or destroys instances meanwhile.
void lighting::Gather(pvl::Ctx& c, ObjectIndex object, std::vector<CInstance*>& out) {
  out.clear();
  const int32_t n = c.call(fn::instance_number, {object}).Int();
  for (int32_t k = n - 1; k >= 0; --k)
    c.with(c.call(fn::instance_find, {object, k}), [&](pvl::Ctx& i) { out.push_back(i.self()); });
}

// (room coordinates): the surface centred on the light, view-relative unless the flag is set.
RValue& code::pvl_Script_light_draw(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  EnsureSurface(c);
  pvl::Value x = c.x() - c[iv::radius];
  pvl::Value y = c.y() - c[iv::radius];
  if (!c.arg(0)) {
    x = x - c.at(bv::view_xview, 0);
    y = y - c.at(bv::view_yview, 0);
  }
  c.call(fn::draw_surface_ext, {c[iv::lightsurface], x, y, 1, 1, 0, kWhite, c[iv::alpha]});
  return c.ret();
}

// The variant in view coordinates with opaque shadows that leaves out the casters riding on the
// player bodies; it draws into whatever `lightsurface` names.
RValue& code::pvl_Script_light_update_player(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                             RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::surface_set_target, {c[iv::lightsurface]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_circle_color, {c[iv::radius], c[iv::radius], c[iv::radius], c[iv::color], kBlack, false});
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {kBlack});
  ShadowPass light = PassOf(c);
  light.viewX = c.at(bv::view_xview, 0).Real();
  light.viewY = c.at(bv::view_yview, 0).Real();
  light.skipPlayerCasters = true;
  static std::vector<CInstance*> casters;
  lighting::Gather(c, obj::obj_shadowcaster, casters);
  for (CInstance* instance : casters) {
    pvl::Ctx caster("light_update_player", instance, c.self());
    DrawCasterShadow(caster, light);
  }
  c.call(fn::surface_reset_target);
  return c.ret();
}

// (x1, y1, x2, y2, x3, y3, x4, y4, segment): where the second line crosses the first, as a fraction
// along the first; 0 for parallel lines or, for segments, when they do not meet.
RValue& code::pvl_Script_lines_intersect(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  double v[8];
  for (int32_t k = 0; k < 8; ++k) v[k] = c.arg(k).Real();
  const double x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], x3 = v[4], y3 = v[5], x4 = v[6], y4 = v[7];
  const double e = pvl::Epsilon();
  const double ud = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  double ua = 0;
  if (std::fabs(ud) > e) {
    ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / ud;
    if (c.arg(8)) {
      const double ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / ud;
      if (ua < -e || ua > 1 + e || ub < -e || ub > 1 + e) ua = 0;
    }
  }
  return c.ret(ua);
}

void code::pvl_Object_obj_light_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::r] = c.call(fn::random_range, {175, 256});
  c[iv::g] = c[iv::r];
  c[iv::b] = c[iv::r];
  c.script(code::pvl_Script_light_init,
           {c.call(fn::random_range, {384, 640}), c.call(fn::make_colour_rgb, {c[iv::r], c[iv::g], c[iv::b]}), 0.5});
  MakeSwitch(c);
  c[bv::vspeed] = c.call(fn::random_range, {-0.1, 0.1});
  c[bv::hspeed] = c.call(fn::random_range, {-0.1, 0.1});
}

// In the worm room a light that leaves view 0 turns back towards it.
void code::pvl_Object_obj_light_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::room] != kWormRoom) return;
  const pvl::Value left = c.at(bv::view_xview, 0), top = c.at(bv::view_yview, 0);
  if (c[bv::x] < left) c[bv::hspeed] = c.call(fn::abs, {c[bv::hspeed]});
  if (c[bv::x] > left + c.at(bv::view_wview, 0)) c[bv::hspeed] = -c[bv::hspeed].Get();
  if (c[bv::y] < top) c[bv::vspeed] = c.call(fn::abs, {c[bv::vspeed]});
  if (c[bv::y] > top + c.at(bv::view_hview, 0)) c[bv::vspeed] = -c[bv::vspeed].Get();
}

void code::pvl_Object_obj_light_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}

void code::pvl_Object_obj_light_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}

// ---- The light creature: a grey light that wanders along the room's axes, turns every 8 seconds
// with one of seven calls (never the same twice running) and wraps around the room's edges ----

namespace {
pvl::Value Call(pvl::Ctx& c) { return c.call(fn::choose, {25, 26, 27, 28, 29, 30, 31}); }
}  // namespace

void code::pvl_Object_obj_light_creature_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::r] = c.call(fn::random_range, {100, 256});
  c[iv::g] = c[iv::r];
  c[iv::b] = c[iv::r];
  c[iv::alpha_max] = c.call(fn::random_range, {0.3, 0.7});
  c.script(code::pvl_Script_light_init,
           {c.call(fn::random_range, {64, 192}), c.call(fn::make_colour_rgb, {c[iv::r], c[iv::g], c[iv::b]}), 0.5});
  MakeSwitch(c);
  c.at(bv::alarm, 0) = 1;
  c[iv::prev_choice] = Call(c);
  c[iv::choice] = c[iv::prev_choice];
}

void code::pvl_Object_obj_light_creature_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::speed] = 0.8;
  c[bv::direction] = c.call(fn::choose, {90, 180, 270, 0});
  c.at(bv::alarm, 0) = c[bv::room_speed] * 8;
  while (c[iv::choice] == c[iv::prev_choice]) c[iv::choice] = Call(c);
  c[iv::prev_choice] = c[iv::choice];
  c[iv::audio] = c.call(fn::audio_play_sound, {c[iv::choice], 10, false});
}

// Leaving through one edge it comes back just outside the opposite one, moving on into the room.
void code::pvl_Object_obj_light_creature_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value radius = c[iv::radius];
  if (c[bv::y] < -radius) c[bv::y] = c[bv::room_height] + radius;
  if (c[bv::y] > c[bv::room_height] + radius + 1) c[bv::y] = -radius;
  if (c[bv::x] < -radius) c[bv::x] = c[bv::room_width] + radius;
  if (c[bv::x] > c[bv::room_width] + radius + 1) c[bv::x] = -radius;
  if (c[iv::alpha] < c[iv::alpha_max]) c[iv::alpha] += c[iv::alpha_max] / c[bv::room_speed] * 5;
}

void code::pvl_Object_obj_light_creature_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}

void code::pvl_Object_obj_light_creature_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}

// ---- The light switch: deactivates its light while the light's square lies wholly outside view 0
// and reactivates it as soon as the square overlaps the view, edges included ----

void code::pvl_Object_obj_light_switch_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::ID] = 0;
  c[iv::radius] = 0;
  c[iv::on] = 1;
}

void code::pvl_Object_obj_light_switch_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::ID] == 0) return;
  // The switch sits on its light; a deactivated light does not move, so its last place stands.
  if (c[iv::on]) {
    if (!c.call(fn::instance_exists, {c[iv::ID]})) return;  // the light is gone
    c[bv::x] = c.of(c[iv::ID], bv::x);
    c[bv::y] = c.of(c[iv::ID], bv::y);
  }
  const pvl::Value x = c[bv::x], y = c[bv::y], radius = c[iv::radius];
  const pvl::Value left = c.at(bv::view_xview, 0), top = c.at(bv::view_yview, 0);
  const bool overlaps = x + radius >= left && y + radius >= top && x - radius <= left + c.at(bv::view_wview, 0) &&
                        y - radius <= top + c.at(bv::view_hview, 0);
  if (overlaps) {
    if (!c[iv::on]) {
      c.call(fn::instance_activate_object, {c[iv::ID]});
      c[iv::on] = 1;
    }
  } else if (c[iv::on]) {
    c.call(fn::instance_deactivate_object, {c[iv::ID]});
    c[iv::on] = 0;
  }
}

// No light stays deactivated when the room ends.
void code::pvl_Object_obj_light_switch_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_activate_object, {c[iv::ID]});
}
