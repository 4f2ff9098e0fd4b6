// A colour handed to a shader's four-component float uniform: the colour channels scaled from
// 0..255 to 0..1, the alpha as it is.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

// (uniform, colour, alpha): the colour is red + green x 256 + blue x 65536.
RValue& code::pvl_Script_shader_set_uniform_color(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value colour = c.arg(1);
  c.call(fn::shader_set_uniform_f,
         {c.arg(0), c.call(fn::color_get_red, {colour}) / 255, c.call(fn::color_get_green, {colour}) / 255,
          c.call(fn::color_get_blue, {colour}) / 255, c.arg(2)});
  return c.ret();
}

// (uniform, red, green, blue, alpha): the channels 0..255, unclamped.
RValue& code::pvl_Script_shader_set_uniform_rgba(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                 RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::shader_set_uniform_f, {c.arg(0), c.arg(1) / 255, c.arg(2) / 255, c.arg(3) / 255, c.arg(4)});
  return c.ret();
}
