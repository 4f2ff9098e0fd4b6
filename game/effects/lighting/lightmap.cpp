// The light map of the lit rooms: one surface holding, for every pixel of view 0, an even ambient grey
// plus every light's surface added at the light's alpha; its Draw event multiplies it onto the frame
// drawn before it. The scripts run in the light-map instance.
#include "effects/lighting.h"

namespace {
namespace iv = slot::self;

constexpr int32_t kWormRoom = 126;
constexpr double kAmbient = 0.2;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBmNormal = 0, kBmAdd = 1, kBmZero = 1, kBmDestColour = 9;

void InitAtViewSize(pvl::Ctx& c) {
  c.script(code::pvl_Script_lightmap_init, {c.at(bv::view_wview, 0), c.at(bv::view_hview, 0), kAmbient});
}

void EnsureSurface(pvl::Ctx& c) {
  if (!c.call(fn::surface_exists, {c[iv::lightmap]})) InitAtViewSize(c);
}

// The instance owns its surface and frees it once, at its end or its room's.
void FreeSurface(pvl::Ctx& c) {
  if (c.call(fn::surface_exists, {c[iv::lightmap]})) c.call(fn::surface_free, {c[iv::lightmap]});
}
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
  c.call(fn::draw_clear, {0});
  c.call(fn::draw_set_alpha, {c[iv::brightness]});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_rectangle, {0, 0, c[bv::room_width], c[bv::room_height], false});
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
