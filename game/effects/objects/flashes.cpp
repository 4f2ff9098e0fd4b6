// The flashes that mark a hit, a paint stroke, a removal or a death: a filled square (obj_flashWall),
// a diamond outline (obj_flash_diamond), a fading outline around a rectangle (obj_flash_rect), a
// filled triangle that doubles its growth each frame (obj_triangle_flash) and a disc with a widening
// ring (obj_flashCircle). Each grows from its start size and ends itself.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "effects/effect_shapes.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

// Colours hold red in the lowest byte, then green, then blue, so 65535 is 255 + 255 * 256: full
// red and green without blue.
constexpr int32_t kWhite = 16777215, kYellow = 65535;
constexpr int32_t kTriangleStrip = 5;

// The square flash's start: its size and growth, and a drift of up to a pixel a step on each axis.
void SquareFlashDefaults(pvl::Ctx& c, double growRate, double growMax) {
  c[iv::size] = 16;
  c[iv::grow] = 0;
  c[iv::growRate] = growRate;
  c[iv::growMax] = growMax;
  c[iv::lowRange] = -1;
  c[iv::highRange] = 1;
  // Both bounds are read back from the instance, so they have to be stored before these two calls.
  // The built-in hspeed and vspeed then move the instance with no code in its Step event.
  c[bv::hspeed] = c.call(fn::random_range, {c[iv::lowRange], c[iv::highRange]});
  c[bv::vspeed] = c.call(fn::random_range, {c[iv::lowRange], c[iv::highRange]});
  c[iv::alpha] = 1;
}

// One growth step: a negative alpha ends the flash, then growth past its bound does.
void GrowOrEnd(pvl::Ctx& c) {
  // The return keeps a flash that has just ended from growing on and being destroyed a second time
  // in the same step.
  if (c[iv::alpha].Get() < 0) {
    c.call(fn::instance_destroy);
    return;
  }
  c[iv::grow] += c[iv::growRate];
  // Growth equal to the bound still passes: with rate 1 and bound 4 it runs 1, 2, 3, 4, and the
  // fifth step, at 5, ends the flash.
  if (c[iv::grow].Get() > c[iv::growMax].Get()) c.call(fn::instance_destroy);
}
}  // namespace

// h is half the side, measured from the instance's position: a size of 16 with a growth of 4 spans
// x - 20 to x + 20.
void effects::DrawSquare(pvl::Ctx& c, double h, bool outline) {
  const double x = c.x(), y = c.y();
  c.call(fn::draw_rectangle, {x - h, y - h, x + h, y + h, outline});
}

// ---- obj_flashWall ----

void code::pvl_Object_obj_flashWall_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SquareFlashDefaults(c, 1, 4);
}

void code::pvl_Object_obj_flashWall_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  GrowOrEnd(c);
}

void code::pvl_Object_obj_flashWall_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The global is read at every draw, so a flash in flight follows a change of player1Color,
  // whereas obj_flashCircle copies the colour once in Create.
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  effects::DrawSquare(c, c[iv::size].Real() + c[iv::grow].Real(), false);
}

// ---- obj_flash_diamond ----

void code::pvl_Object_obj_flash_diamond_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SquareFlashDefaults(c, 2, 24);
  // Draw centres the outline on this stored point and not on the instance's position, so the drift
  // set by SquareFlashDefaults does not carry the diamond along.
  c[iv::xx] = c.x();
  c[iv::ycoords] = c.y();
}

void code::pvl_Object_obj_flash_diamond_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  GrowOrEnd(c);
}

void code::pvl_Object_obj_flash_diamond_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  pvl::DrawPrimitiveBegin(effects::kLineStrip);
  effects::DiamondVertices(c[iv::xx].Real(), c[iv::ycoords].Real(), c[iv::size].Real() + c[iv::grow].Real());
  pvl::DrawPrimitiveEnd();
  c[iv::i] = 4;  // the vertex loop's counter, from 0 to 3, stays in `i` where the loop ends
}

// ---- obj_flash_rect ----

void code::pvl_Object_obj_flash_rect_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::size] = 8;
  c[iv::grow] = 0;
  c[iv::growRate] = 0.5;
  c[iv::growMax] = 6;
  c[iv::alpha] = 1;
  // This ties the fade to the growth: 6 / 0.5 gives twelve steps to the bound, and twelve
  // decreases of 0.5 / 6 take the alpha from 1 to about 0. It is worked out once, so a later
  // change of growRate or growMax would not reach it.
  c[iv::alphaDecrease] = c[iv::growRate] / c[iv::growMax];
  // The corners already stand 8 out from the centre and Draw adds the size again, so with these
  // values the outline starts 16 out and reaches 22 at full growth.
  c[iv::x1] = c.x() - c[iv::size].Real();
  c[iv::y1] = c.y() - c[iv::size].Real();
  c[iv::x2] = c.x() + c[iv::size].Real();
  c[iv::y2] = c.y() + c[iv::size].Real();
}

void code::pvl_Object_obj_flash_rect_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::grow] += c[iv::growRate];
  if (c[iv::grow].Get() > c[iv::growMax].Get()) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_flash_rect_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {c[gv::dots_lines_color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  // Lowered after it was used, so the first draw has full alpha. The fade counts draws while the
  // growth counts steps; they keep pace at one draw per step.
  c[iv::alpha] -= c[iv::alphaDecrease];
  const double m = c[iv::size].Real() + c[iv::grow].Real();
  c.call(fn::draw_rectangle,
         {c[iv::x1].Real() - m, c[iv::y1].Real() - m, c[iv::x2].Real() + m, c[iv::y2].Real() + m, true});
}

// ---- obj_triangle_flash ----

void code::pvl_Object_obj_triangle_flash_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::side_length] = 45;
  // Equal angles put both far corners on one point, so the triangle has no area until the two
  // differ.
  c[iv::angle_1] = 0;
  c[iv::angle_2] = 0;
  c[iv::grow] = 0;
  c[iv::grow_max] = 40;
  c[iv::grow_done] = 0;
  c[iv::lerp_amt] = 0.02;
  c[iv::alpha] = 1;
  c[iv::color] = kYellow;
}

void code::pvl_Object_obj_triangle_flash_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  if (c[iv::grow_done]) return;
  const double x = c.x(), y = c.y(), grow = c[iv::grow].Real(), side = c[iv::side_length].Real() + grow;
  const double a1 = c[iv::angle_1].Real(), a2 = c[iv::angle_2].Real();
  pvl::DrawPrimitiveBegin(kTriangleStrip);
  pvl::DrawVertex(x, y - grow / 3);
  pvl::DrawVertex(x + pvl::LengthdirX(side, a1), y + pvl::LengthdirY(side, a1));
  pvl::DrawVertex(x + pvl::LengthdirX(side, a2), y + pvl::LengthdirY(side, a2));
  pvl::DrawPrimitiveEnd();
  // The lerp result is added to grow instead of replacing it, so each draw gives 1.98 * grow +
  // 0.8: 0.8, 2.38, 5.52, 11.73, 24.03, then 48.37, which passes 40 and ends the flash on its
  // sixth draw.
  c[iv::grow] += c.call(fn::lerp, {c[iv::grow], c[iv::grow_max], c[iv::lerp_amt]});
  if (c[iv::grow].Get() > c[iv::grow_max].Get()) {
    c[iv::grow_done] = 1;
    c[iv::grow] = 0;
    c.call(fn::instance_destroy);
  }
}

// ---- obj_flashCircle ----

void code::pvl_Object_obj_flashCircle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 1;
  c[iv::size] = 32;
  c[iv::grow] = 0;
  c[iv::grow2] = 0;
  c[iv::growRate] = 0.5;
  c[iv::grow2Rate] = 0.7;
  c[iv::growMax] = 2;
  c[iv::grow2Max] = 6;
  c[iv::outline] = 0;
  c[iv::bullet] = 0;
  c[iv::color] = c[gv::player1Color];
}

void code::pvl_Object_obj_flashCircle_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetColour(c[iv::color]);
  const double x = c.x(), y = c.y(), size = c[iv::size].Real(), eps = pvl::Epsilon();
  const double grow = c[iv::grow].Real(), grow2 = c[iv::grow2].Real(), growMax = c[iv::growMax].Real();
  const bool bullet = bool(c[iv::bullet]);
  // The disc shows while grow is clearly below growMax: at 0, 0.5, 1 and 1.5, so for four draws.
  // The epsilon makes values that differ by rounding alone count as equal.
  if (!c[iv::outline] && grow - growMax < -eps) {
    pvl::DrawSetAlpha(1);
    pvl::DrawCircle(x, y, size + grow, false);
  }
  if (!bullet) {
    pvl::DrawSetAlpha(c[iv::alpha].Real());
    pvl::DrawCircle(x, y, size + grow2, true);
  }
  // This object advances in Draw, after drawing, so the first frame shows the start size.
  const double grown2 = grow2 + c[iv::grow2Rate].Real(), grown = grow + c[iv::growRate].Real();
  c[iv::grow2] = grown2;
  c[iv::grow] = grown;
  // At 0.7 a draw the ring's growth reaches 6.3 on the ninth draw and ends the flash; the return
  // avoids a second destroy below.
  if (grown2 - c[iv::grow2Max].Real() > eps) {
    c.call(fn::instance_destroy);
    return;
  }
  // A bullet flash has no ring to wait for, so the disc's growth ends it sooner: 2.5 passes 2 on
  // the fifth draw.
  if (bullet && grown - growMax > eps) c.call(fn::instance_destroy);
}
