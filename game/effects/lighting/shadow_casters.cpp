// Shadow casters: instances with a four-point outline given as offsets from their position. Every
// light draws one dark band per outline edge of every caster (the lights reach the family through
// obj_shadowcaster, the parent of all); each caster draws its outline as a solid dark shape itself.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr int32_t kTriangleStrip = 5, kTriangleFan = 6;
constexpr double kBurstDistance = 80;

void SetPoint(pvl::Ctx& c, int32_t k, const pvl::Value& x, const pvl::Value& y) {
  c[iv::cast_x][k] = x;
  c[iv::cast_y][k] = y;
}

// The outline as a filled fan in the caster's colour and alpha.
void FillOutline(pvl::Ctx& c) {
  pvl::DrawPrimitiveBegin(kTriangleFan);
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  for (c[iv::i] = 0; c[iv::i] < c[iv::cast_points]; c[iv::i] += 1) {
    const int32_t k = c[iv::i].Get().Int();
    pvl::DrawVertex(c.x() + c[iv::cast_x][k].Get().Real(), c.y() + c[iv::cast_y][k].Get().Real());
  }
  pvl::DrawPrimitiveEnd();
}

// The lit-room controller counts the walls not yet burst. A wall made while there is no controller
// (a room that makes its walls before it) counts on nothing: the write goes nowhere.
void CountWall(pvl::Ctx& c, double change) {
  if (!c.call(fn::instance_exists, {obj::obj_light_control})) return;
  c.of(obj::obj_light_control, iv::painted) = c.of(obj::obj_light_control, iv::painted).Get() + pvl::Value(change);
}

// The shadow wall's tile: a border until it has burst, filled after.
void DrawWallTile(pvl::Ctx& c) {
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_rectangle, {c.x(), c.y(), c.x() + 32, c.y() + 32, !c[iv::painted]});
}
}  // namespace

// (side): a square hanging right and down from the caster's position.
RValue& code::pvl_Script_caster_init(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value side = c.arg(0);
  c[iv::side_length] = side;
  c[iv::cast_points] = 4;
  c[iv::rot] = 0;
  c[iv::alpha] = 1;
  c[iv::color] = c.call(fn::make_colour_rgb, {15, 15, 15});
  c[iv::player] = 0;
  SetPoint(c, 0, 0, 0);
  SetPoint(c, 1, side, 0);
  SetPoint(c, 2, side, side);
  SetPoint(c, 3, 0, side);
  return c.ret();
}

// (width, length): a slat whose long side, once turned, runs towards the room's centre.
RValue& code::pvl_Script_caster_init_slant(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                           RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value width = c.arg(0), length = c.arg(1);
  c[iv::side_length_1] = width;
  c[iv::side_length_2] = length;
  c[iv::cast_points] = 4;
  c[iv::rot] = 0;
  c[iv::color] = c.call(fn::make_colour_rgb, {120, 120, 120});
  c[iv::player] = 0;
  c[iv::dirre] =
      c.call(fn::point_direction, {c.x(), c.y(), c[bv::room_width] / 2, c[bv::room_height] / 2}) + pvl::Value(90);
  c[iv::alpha] = 2;
  SetPoint(c, 0, 0, 0);
  SetPoint(c, 1, width, 0);
  SetPoint(c, 2, width, length);
  SetPoint(c, 3, 0, length);
  for (int32_t k = 0; k < 4; ++k) {
    const pvl::Value px = c[iv::cast_x][k], py = c[iv::cast_y][k];
    c[iv::length][k] = c.call(fn::point_distance, {0, 0, px, py});
    c[iv::dirr][k] = c.call(fn::point_direction, {0, 0, px, py});
  }
  return c.ret();
}

RValue& code::pvl_Script_caster_draw(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  FillOutline(c);
  return c.ret();
}

RValue& code::pvl_Script_caster_draw_wall(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                          RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  DrawWallTile(c);
  return c.ret();
}

// Opaque for ten seconds of draws (the draw alpha is capped at 1), then fading over ten more; the
// outline is turned from the first draw on.
RValue& code::pvl_Script_caster_draw_slant(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                           RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  pvl::DrawPrimitiveBegin(kTriangleFan);
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c[iv::alpha] -= pvl::Value(1) / (c[bv::room_speed] * 10);
  for (c[iv::i] = 0; c[iv::i] < c[iv::cast_points]; c[iv::i] += 1) {
    const int32_t k = c[iv::i].Get().Int();
    const double length = c[iv::length][k].Get().Real();
    const double dir = c[iv::dirr][k].Get().Real() + c[iv::dirre].Real();
    c[iv::cast_x][k] = pvl::LengthdirX(length, dir);
    c[iv::cast_y][k] = pvl::LengthdirY(length, dir);
    pvl::DrawVertex(c.x() + c[iv::cast_x][k].Get().Real(), c.y() + c[iv::cast_y][k].Get().Real());
  }
  pvl::DrawPrimitiveEnd();
  return c.ret();
}

RValue& code::pvl_Script_caster_draw_snakeBody(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                               RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_set_alpha, {1});
  for (c[iv::i] = 1; c[iv::i] < c[iv::max_points]; c[iv::i] += 1) {
    const int32_t k = c[iv::i].Get().Int();
    c.call(fn::draw_line, {c[iv::xx][k - 1], c[iv::ycoords][k - 1], c[iv::xx][k], c[iv::ycoords][k]});
  }
  return c.ret();
}

// A diamond of radius 8 turning a degree a draw.
RValue& code::pvl_Script_music_piece_draw(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                          RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::rot] += 1;
  if (c[iv::rot] > 360) c[iv::rot] -= 360;
  pvl::DrawPrimitiveBegin(kTriangleStrip);
  c.call(fn::draw_set_colour, {c.call(fn::make_colour_rgb, {70, 70, 70})});
  c.call(fn::draw_set_alpha, {1});
  for (c[iv::i] = 0; c[iv::i] < c[iv::cast_points]; c[iv::i] += 1) {
    const int32_t k = c[iv::i].Get().Int();
    const double dir = k * 90 + c[iv::rot].Real();
    c[iv::cast_x][k] = pvl::LengthdirX(8, dir);
    c[iv::cast_y][k] = pvl::LengthdirY(8, dir);
    pvl::DrawVertex(c.x() + c[iv::cast_x][k].Get().Real(), c.y() + c[iv::cast_y][k].Get().Real());
  }
  pvl::DrawVertex(c.x() + c[iv::cast_x][0].Get().Real(), c.y() + c[iv::cast_y][0].Get().Real());
  pvl::DrawPrimitiveEnd();
  return c.ret();
}

#define QUORRIN_CASTER(object, create, draw)                                     \
  void code::pvl_Object_##object##_Create_0(CInstance* self, CInstance* other) { \
    pvl::Ctx c(__func__, self, other);                                           \
    create;                                                                      \
  }                                                                              \
  void code::pvl_Object_##object##_Draw_0(CInstance* self, CInstance* other) {   \
    pvl::Ctx c(__func__, self, other);                                           \
    c.script(code::draw);                                                        \
  }

QUORRIN_CASTER(obj_shadowcaster, c.script(code::pvl_Script_caster_init, {64}), pvl_Script_caster_draw)
QUORRIN_CASTER(obj_shadowcaster_16, c.script(code::pvl_Script_caster_init, {16}), pvl_Script_caster_draw)
QUORRIN_CASTER(obj_shadowcaster_8, c.script(code::pvl_Script_caster_init, {8}), pvl_Script_caster_draw)
QUORRIN_CASTER(obj_shadowcaster_rectSlant,
               c.script(code::pvl_Script_caster_init_slant,
                        {c.call(fn::random_range, {2, 5}), c.call(fn::random_range, {150, 300})}),
               pvl_Script_caster_draw_slant)
QUORRIN_CASTER(obj_music_piece, c.script(code::pvl_Script_caster_init, {8}), pvl_Script_music_piece_draw)

#undef QUORRIN_CASTER

// A chain of 100 points that trails the instance `ID`; its shadow is the unturned slat at its own
// position.
void code::pvl_Object_obj_shadowcaster_snakeBody_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_caster_init_slant,
           {c.call(fn::random_range, {2, 5}), c.call(fn::random_range, {150, 700})});
  c[iv::max_points] = 100;
  for (int32_t k = 0; k < 100; ++k) {
    c[iv::xx][k] = c.x();
    c[iv::ycoords][k] = c.y();
  }
  c[iv::lerpAmt] = pvl::Value(10) / c[bv::room_speed];
  c[iv::ID] = 0;
}

void code::pvl_Object_obj_shadowcaster_snakeBody_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::ID] == 0 || !c.call(fn::instance_exists, {c[iv::ID]})) return;
  c[iv::xx][0] = c.of(c[iv::ID], bv::x);
  c[iv::ycoords][0] = c.of(c[iv::ID], bv::y);
  for (c[iv::i] = 1; c[iv::i] < c[iv::max_points]; c[iv::i] += 1) {
    const int32_t k = c[iv::i].Get().Int();
    c[iv::xx][k] = c.call(fn::lerp, {c[iv::xx][k], c[iv::xx][k - 1], c[iv::lerpAmt]});
    c[iv::ycoords][k] = c.call(fn::lerp, {c[iv::ycoords][k], c[iv::ycoords][k - 1], c[iv::lerpAmt]});
  }
}

void code::pvl_Object_obj_shadowcaster_snakeBody_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_caster_draw_snakeBody);
}

// The shadow wall: counted by the lit-room controller until the worm comes near and bursts it.
void code::pvl_Object_obj_shadow_wall_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_caster_init, {32});
  c[iv::painted] = 0;
  CountWall(c, 1);
}

void code::pvl_Object_obj_shadow_wall_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::painted]) return;
  const pvl::Value cx = c.x() + 16, cy = c.y() + 16;
  if (!c.call(fn::instance_exists, {obj::obj_player_worm})) return;
  const pvl::Value wormX = c.of(obj::obj_player_worm, bv::x), wormY = c.of(obj::obj_player_worm, bv::y);
  if (!(c.call(fn::point_distance, {cx, cy, wormX, wormY}) < kBurstDistance)) return;
  c.script(code::pvl_Script_particle_burst, {cx, cy, 16, 8, 0});
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_wallFade});
  c.script(code::pvl_Script_particle_burst_square, {cx, cy, 0.35, 0});
  c[iv::painted] = 1;
  CountWall(c, -1);
}

void code::pvl_Object_obj_shadow_wall_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawWallTile(c);
}
