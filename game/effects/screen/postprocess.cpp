// `postprocess` takes the presentation of each frame from the engine: while it exists the engine no
// longer draws the application surface to the window, and its Post-Draw sizes that surface to twice
// the window and draws it through the post-process shader; its Destroy event, or its room's end,
// gives the presentation back. The smoothing settings the arrow keys and space change are kept for a
// pass of that shader; no drawing reads them yet.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kRubyShader = 6, kPresentShader = 7;
}  // namespace

void code::pvl_Object_postprocess_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::application_surface_draw_enable, {false});
  c[iv::sha_rubyTextureSize] = c.call(fn::shader_get_uniform, {kRubyShader, "rubyTextureSize"});
  c[iv::fxaa_on] = 1;
  c[iv::fxaa_strength] = 4;
}

void code::pvl_Object_postprocess_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::application_surface_draw_enable, {true});
}

// Its room's end removes the instance without its Destroy event: the presentation goes back to the
// engine there too, or every later room would never reach the window.
void code::pvl_Object_postprocess_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::application_surface_draw_enable, {true});
}

// The present shader reads the surface only at texel centres, where the nearest texel is what the
// interpolated read gives, and its fragments are opaque: it is drawn with the cheaper read and
// without the blend, which leave the same pixels.
void code::pvl_Object_postprocess_Draw_77(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value surface = c[bv::application_surface];
  c.call(fn::surface_resize, {surface, c[gv::game_window_width] * 2, c[gv::game_window_height] * 2});
  pvl::ShaderDrawsOpaque(kPresentShader);
  const bool interpolated = pvl::TextureInterpolation();
  c.call(fn::texture_set_interpolation, {false});
  c.call(fn::shader_set, {kPresentShader});
  c.call(fn::draw_surface, {surface, 0, 0});
  c.call(fn::shader_reset);
  c.call(fn::texture_set_interpolation, {interpolated});
}

void code::pvl_Object_postprocess_Draw_64(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_postprocess_KeyPress_39(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fxaa_strength] = c.call(fn::min, {c[iv::fxaa_strength] + 1, 10});
}

void code::pvl_Object_postprocess_KeyPress_37(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fxaa_strength] = c.call(fn::max, {0, c[iv::fxaa_strength] - 1});
}

void code::pvl_Object_postprocess_KeyPress_32(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fxaa_on] = c[iv::fxaa_on] ? 0 : 1;
}
