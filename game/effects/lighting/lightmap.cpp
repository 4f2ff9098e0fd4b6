// The light map of the lit rooms: one surface holding, for every pixel of view 0, an even ambient grey
// plus every light's surface added at the light's alpha; its Draw event multiplies it onto the frame
// drawn before it. The scripts run in the light-map instance.
#include <cmath>

#include "effects/lighting.h"

namespace {
namespace iv = slot::self;

constexpr int32_t kWormRoom = 126;
constexpr double kAmbient = 0.2;
constexpr int32_t kBlack = 0, kWhite = 16777215;
constexpr int32_t kBmNormal = 0, kBmAdd = 1, kBmZero = 1, kBmDestColour = 9;

void InitAtViewSize(pvl::Ctx& c) {
  c.script(code::pvl_Script_lightmap_init, {c.at(bv::view_wview, 0), c.at(bv::view_hview, 0), kAmbient});
}

void EnsureSurface(pvl::Ctx& c) {
  if (!c.call(fn::surface_exists, {c[iv::lightmap]})) InitAtViewSize(c);
}

// The map's ground: opaque black with a white rectangle over the room at the ambient alpha. Where
// the rectangle covers the whole map (the room is no smaller than the map) the ground is one colour,
// which the map is cleared to at once instead of blending the rectangle over every pixel again each
// frame: each channel takes the ambient alpha as a byte, and the alpha that byte's share of white
// over the black's full alpha, rounded as a byte blend rounds it.
void LayAmbient(pvl::Ctx& c) {
  const pvl::Value map = c[iv::lightmap], brightness = c[iv::brightness];
  c.call(fn::draw_set_colour, {kWhite});
  const bool covered = c[bv::room_width] >= c.call(fn::surface_get_width, {map}) &&
                       c[bv::room_height] >= c.call(fn::surface_get_height, {map});
  const double ambient = brightness.Real();
  if (!covered || !(ambient >= 0 && ambient <= 1)) {
    c.call(fn::draw_clear, {kBlack});
    c.call(fn::draw_set_alpha, {brightness});
    c.call(fn::draw_rectangle, {0, 0, c[bv::room_width], c[bv::room_height], false});
    return;
  }
  // The alpha as the draw colour's byte (its float scaled and cut), then the blend of white at that
  // byte over black at 255.
  const int32_t grey = int32_t(float(ambient) * 255.0f);
  const int32_t alpha = int32_t(std::lround(grey * grey / 255.0 + (255 - grey)));
  c.call(fn::draw_clear_alpha, {c.call(fn::make_colour_rgb, {grey, grey, grey}), (alpha + 0.5) / 255});
}

// The instance owns its surface and frees it, at its end or its room's; the free of a surface that
// is gone already does nothing.
void FreeSurface(pvl::Ctx& c) { c.call(fn::surface_free, {c[iv::lightmap]}); }
}  // namespace

// (width, height, brightness): a new light-map surface; an old one is not freed.
RValue& code::pvl_Script_lightmap_init(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::lightmap] = c.call(fn::surface_create, {c.arg(0), c.arg(1)});
  c[iv::brightness] = c.arg(2);
  return c.ret();
}

// Every light redraws its own surface; then the map is rebuilt: black, the ambient grey, and each
// light's surface added at its view-relative position.
RValue& code::pvl_Script_lightmap_update(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  EnsureSurface(c);
  // The lights and casters are gathered once for the whole rebuild, which creates and destroys
  // nothing; a with block over them would take a selection block per light.
  static std::vector<CInstance*> lights, casters;
  lighting::Gather(c, obj::obj_light, lights);
  lighting::Gather(c, obj::obj_shadowcaster, casters);
  for (CInstance* instance : lights) {
    pvl::Ctx light("lightmap_update", instance, c.self());
    lighting::UpdateLight(light, casters);
  }
  c.call(fn::surface_set_target, {c[iv::lightmap]});
  LayAmbient(c);
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_blend_mode, {kBmAdd});
  for (CInstance* instance : lights) {
    pvl::Ctx light("lightmap_update", instance, c.self());
    light.script(code::pvl_Script_light_draw, {0});
  }
  c.call(fn::draw_set_blend_mode, {kBmNormal});
  c.call(fn::surface_reset_target);
  return c.ret();
}

// The map multiplied onto the current target at the view's corner.
RValue& code::pvl_Script_lightmap_draw(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  EnsureSurface(c);
  c.call(fn::draw_set_blend_mode_ext, {kBmDestColour, kBmZero});
  c.call(fn::draw_surface_ext,
         {c[iv::lightmap], c.at(bv::view_xview, 0), c.at(bv::view_yview, 0), 1, 1, 0, kWhite, c[iv::alpha]});
  c.call(fn::draw_set_blend_mode, {kBmNormal});
  return c.ret();
}

// Room-sized in the worm room, view-sized elsewhere.
void code::pvl_Object_obj_lightmap_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::room] == kWormRoom)
    c.script(code::pvl_Script_lightmap_init, {c[bv::room_width], c[bv::room_height], kAmbient});
  else
    InitAtViewSize(c);
  c[iv::alpha] = 1;
}

void code::pvl_Object_obj_lightmap_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  EnsureSurface(c);
  c.script(code::pvl_Script_lightmap_update);
  c.script(code::pvl_Script_lightmap_draw);
}

void code::pvl_Object_obj_lightmap_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}

void code::pvl_Object_obj_lightmap_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}
