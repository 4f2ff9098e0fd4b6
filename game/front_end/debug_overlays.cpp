// Two debugging overlays (the frame rate with the chapter and level being played, and the mouse with
// the room's size and type) and the window-border control through the borderless-window library.
#include <cmath>
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace gv = slot::global;

namespace {

// White is 0xFFFFFF, 255 in each of the three channels, so it reads the same whether red or blue
// is the low byte.
constexpr int32_t kOverlayFont = 9, kWhite = 16777215, kBlendNormal = 0;
constexpr const char* kBorderLibrary = "RemoveBorder.dll";
// Both are 0 but fill different argument positions of external_define: the calling convention, and
// the type of a result or parameter.
constexpr int32_t kCdecl = 0, kReal = 0;

void OverlayText(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& text) {
  c.call(fn::draw_text, {x, y, text});
}

// GML does not add a number to a string, so each number passes through here before it is joined to
// a label.
pvl::Value Text(pvl::Ctx& c, const pvl::Value& v) { return c.call(fn::string, {v}); }

// The best time's cell of the chapter and level being played (both whole, truncated).
pvl::Value BestTimeCell(pvl::Ctx& c) {
  // Flattens a two-dimensional position into one index: chapter 2, level 3 gives 2 *
  // ARRAY_ROW_STRIDE + 3. Truncation drops any fraction, so the index is whole.
  const double row = std::trunc(c[gv::current_chapter].Real());
  const double column = std::trunc(c[gv::current_level].Real());
  return pvl::Value(row * double(ARRAY_ROW_STRIDE) + column);
}

}  // namespace

RValue& code::pvl_Script_draw_fps(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  // Draw state outlives the script that sets it, so what the text depends on is set first. None of
  // it is put back afterwards.
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_font, {kOverlayFont});
  // fps_real is the rate the machine could reach without the frame cap; fps is the rate actually
  // shown.
  OverlayText(c, 75, 75, pvl::Value("fps: ") + Text(c, c[bv::fps_real]));
  OverlayText(c, 75, 100, pvl::Value("fps: ") + Text(c, c[bv::fps]));
  OverlayText(c, 75, 125, pvl::Value("aa: ") + Text(c, c[gv::anti_aliasing]));
  // Chapter 0 and negative levels have no best time to look up, while level 0 does. When the test
  // fails the row at 150 stays empty and the rows below keep their places.
  if (c[gv::current_chapter] > pvl::Value(0) && c[gv::current_level] > pvl::Value(-1))
    OverlayText(c, 75, 150, Text(c, c[gv::best_time][BestTimeCell(c)].Get()));
  OverlayText(c, 75, 175, Text(c, c[gv::current_chapter]) + ", " + Text(c, c[gv::current_level]));
  OverlayText(c, 75, 200, Text(c, c[gv::last_chapter]) + ", " + Text(c, c[gv::last_level]));
  return c.ret();
}

RValue& code::pvl_Script_draw_mouse_xy_pos(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                           RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (!c.call(fn::instance_exists, {obj::obj_player})) return c.ret();
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_font, {kOverlayFont});
  // Offsetting by the view's corner keeps the text still on screen while the view scrolls: a view
  // at (400, 300) puts the first row at (475, 400).
  const pvl::Value x = c.at(bv::view_xview, 0) + 75, top = c.at(bv::view_yview, 0);
  OverlayText(c, x, top + 100, pvl::Value("x: ") + Text(c, c[bv::mouse_x]) + " y: " + Text(c, c[bv::mouse_y]));
  OverlayText(c, x, top + 125, pvl::Value("w: ") + Text(c, c[bv::room_width]) + " h: " + Text(c, c[bv::room_height]));
  OverlayText(c, x, top + 150, pvl::Value("room type: ") + Text(c, c[gv::g_room_type]));
  return c.ret();
}

// Must run before the other two border scripts, because they call through the handles it stores in
// globals. Returns the library's answer to the initial call.
RValue& code::pvl_Script_InitBC(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[gv::window_has_border] = 1;
  c[gv::_RemoveBorder] = c.call(fn::external_define, {kBorderLibrary, "RemoveBorder", kCdecl, kReal, 0});
  c[gv::_RestoreBorder] = c.call(fn::external_define, {kBorderLibrary, "RestoreBorder", kCdecl, kReal, 0});
  // This handle stays local because it is used only once, just below. The function takes one
  // numeric argument, the window's handle.
  const pvl::Value init = c.call(fn::external_define, {kBorderLibrary, "InitBorderControl", kCdecl, kReal, 1, kReal});
  return c.ret(c.call(fn::external_call, {init, c.call(fn::window_handle)}));
}

RValue& code::pvl_Script_RemoveBorderBC(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  // The flag is set before the call and does not depend on its result, so it records what was
  // asked for.
  c[gv::window_has_border] = 0;
  return c.ret(c.call(fn::external_call, {c[gv::_RemoveBorder]}));
}

RValue& code::pvl_Script_RestoreBorderBC(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[gv::window_has_border] = 1;
  return c.ret(c.call(fn::external_call, {c[gv::_RestoreBorder]}));
}
