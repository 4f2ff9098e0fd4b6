// The colour palette: `color_palettes` sets the target colours of the current room type and starts a
// blend towards them; `color_palette_merge`, run by the global controller every step, blends the
// current colour globals from the previous colours to the targets over
// `room_type_transition_timer` steps.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr double Rgb(int32_t r, int32_t g, int32_t b) { return r + g * 256.0 + b * 65536.0; }

// The blended elements: current global, target and previous colour, in blending order.
struct Blended {
  GlobalSlot current;
  InstanceSlot target;
  InstanceSlot previous;
};
const Blended kBlended[] = {
    {gv::player1Color, iv::m_player1Color, iv::c_player1Color},
    {gv::player3Color, iv::m_player3Color, iv::c_player3Color},
    {gv::player2Color, iv::m_player2Color, iv::c_player2Color},
    {gv::wallColor, iv::m_wallColor, iv::c_wallColor},
    {gv::wallPaintedColor, iv::m_wallPaintedColor, iv::c_wallPaintedColor},
    {gv::turtleShellColor, iv::m_turtleShellColor, iv::c_turtleShellColor},
    {gv::turretColor, iv::m_turretColor, iv::c_turretColor},
    {gv::bgObjectColor, iv::m_bgObjectColor, iv::c_bgObjectColor},
    {gv::railColor, iv::m_railColor, iv::c_railColor},
    {gv::shadowColor, iv::m_shadowColor, iv::c_shadowColor},
    {gv::bulletColor, iv::m_bulletColor, iv::c_bulletColor},
    {gv::bgColor, iv::m_bgColor, iv::c_bgColor},
    {gv::enemyColor, iv::m_enemyColor, iv::c_enemyColor},
    {gv::bulletTrailColor, iv::m_bulletTrailColor, iv::c_bulletTrailColor},
    {gv::ropeColor, iv::m_ropeColor, iv::c_ropeColor},
    {gv::turretBaseColor, iv::m_turretBaseColor, iv::c_turretBaseColor},
    {gv::bullet_merge_color_1, iv::m_bullet_merge_color_1, iv::c_bullet_merge_color_1},
    {gv::bullet_merge_color_2, iv::m_bullet_merge_color_2, iv::c_bullet_merge_color_2},
    {gv::circle_burst_color, iv::m_circle_burst_color, iv::c_circle_burst_color},
    {gv::dots_lines_color, iv::m_dots_lines_color, iv::c_dots_lines_color},
    {gv::dots_lines_bgColor, iv::m_dots_lines_bgColor, iv::c_dots_lines_bgColor},
    {gv::seeker_color1, iv::m_seeker_color1, iv::c_seeker_color1},
    {gv::seeker_color2, iv::m_seeker_color2, iv::c_seeker_color2},
    {gv::seeker_color3, iv::m_seeker_color3, iv::c_seeker_color3},
    {gv::seeker_color4, iv::m_seeker_color4, iv::c_seeker_color4},
};

// The seeker targets most palettes share: red, then the rail, first-player and second-player
// colours on screen at the time of the call.
void UsualSeekers(pvl::Ctx& c) {
  c[iv::m_seeker_color1] = Rgb(255, 0, 0);
  c[iv::m_seeker_color2] = c[gv::railColor];
  c[iv::m_seeker_color3] = c[gv::player1Color];
  c[iv::m_seeker_color4] = c[gv::player2Color];
}

// The full palette of room type 0 (by platform), room type 95 and every unlisted type.
void FullPalette(pvl::Ctx& c, int32_t type) {
  const bool vita = type == 0 && c[bv::os_type] == pvl::Value(12);
  const bool red = type == 95;
  c[iv::m_player1Color] = Rgb(255, 234, 98);
  c[iv::m_player3Color] = red ? Rgb(64, 136, 114) : Rgb(0, 167, 253);
  c[iv::m_player2Color] = Rgb(255, 0, 100);
  if (!red) c[iv::m_player1Color_sub] = Rgb(55, 28, 80);
  c[iv::m_player2Color_sub] = Rgb(181, 154, 206);
  c[iv::m_wallColor] = vita ? Rgb(186, 1, 162) : Rgb(158, 0, 109);
  c[iv::m_wallPaintedColor] = vita ? Rgb(255, 234, 98) : Rgb(234, 233, 45);
  c[iv::m_turtleShellColor] = Rgb(158, 0, 109);
  c[iv::m_turretColor] = vita ? Rgb(255, 67, 175) : Rgb(197, 60, 61);
  c[iv::m_bgObjectColor] = Rgb(160, 0, 119);
  c[iv::m_railColor] = vita ? Rgb(102, 1, 104) : Rgb(160, 0, 119);
  c[iv::m_shadowColor] = Rgb(128, 0, 0);
  c[iv::m_bulletColor] = Rgb(255, 127, 255);
  c[iv::m_bgColor] = red ? Rgb(255, 0, 0) : type == 0 ? Rgb(28, 1, 53) : Rgb(255, 236, 57);
  c[iv::m_enemyColor] = Rgb(234, 233, 45);
  c[iv::m_bulletTrailColor] = Rgb(0, 0, 255);
  c[iv::m_ropeColor] = Rgb(255, 139, 0);
  c[iv::m_safeWorldBg] = Rgb(255, 180, 0);
  c[iv::m_safeWorldObj] = Rgb(255, 239, 0);
  c[iv::m_turretBaseColor] = vita ? Rgb(96, 2, 109) : Rgb(68, 1, 56);
  c[iv::m_bullet_merge_color_1] = Rgb(0, 0, 255);
  c[iv::m_bullet_merge_color_2] = Rgb(255, 127, 255);
  c[iv::m_circle_burst_color] = Rgb(222, 0, 85);
  c[iv::m_dots_lines_color] = Rgb(255, 255, 255);
  c[iv::m_dots_lines_bgColor] = Rgb(0, 0, 0);
  if (type == 0 || red) {
    c[iv::m_text_color] = Rgb(255, 255, 255);
    c[iv::m_seeker_color1] = Rgb(255, 0, 0);
    c[iv::m_seeker_color2] = c[gv::railColor];
    c[iv::m_seeker_color3] = c[gv::player1Color];
    c[iv::m_seeker_color4] = Rgb(0, 128, 128);
  }
  c[gv::global_blend_mode] = vita ? 0 : red ? 3 : 1;
  c[gv::outline_walls] = red ? 1 : 0;
  if (red) c.at(bv::alarm, 7) = 1;
}

// The monochrome looks of room types 8, 9 and 30.
void Monochrome(pvl::Ctx& c, bool inverse, bool whiteObjects) {
  const double ink = inverse ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
  const double paper = inverse ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
  c[iv::m_wallColor] = ink;
  c[iv::m_wallPaintedColor] = ink;
  c[iv::m_turretBaseColor] = inverse ? Rgb(207, 207, 207) : Rgb(48, 48, 48);
  c[iv::m_turretColor] = inverse ? Rgb(85, 85, 85) : Rgb(170, 170, 170);
  c[iv::m_bgColor] = paper;
  c[iv::m_dots_lines_color] = ink;
  c[iv::m_dots_lines_bgColor] = paper;
  c[iv::m_bulletColor] = ink;
  c[iv::m_railColor] = inverse ? Rgb(40, 40, 40) : Rgb(80, 80, 80);
  c[iv::m_player1Color] = ink;
  c[iv::m_player2Color] = ink;
  c[iv::m_player3Color] = ink;
  c[iv::m_bgObjectColor] = whiteObjects ? Rgb(255, 255, 255) : paper;
  c[iv::m_seeker_color1] = ink;
  c[iv::m_seeker_color2] = inverse ? Rgb(238, 238, 238) : Rgb(17, 17, 17);
  c[iv::m_seeker_color3] = ink;
  c[iv::m_seeker_color4] = Rgb(128, 128, 128);
}

// Sets the targets and flags of one room type.
void WritePalette(pvl::Ctx& c, int32_t type) {
  auto flags = [&](int32_t blend, int32_t outline) {
    c[gv::global_blend_mode] = blend;
    if (outline >= 0) c[gv::outline_walls] = outline;
  };
  switch (type) {
    case 1:
    case 3:
      c[iv::m_wallColor] = Rgb(49, 217, 139);
      c[iv::m_wallPaintedColor] = c[iv::m_wallColor];
      c[iv::m_railColor] = c[iv::m_wallColor];
      c[iv::m_player1Color] = Rgb(55, 218, 175);
      c[iv::m_turretBaseColor] = Rgb(227, 89, 64);
      c[iv::m_turretColor] = Rgb(0, 28, 64);
      c[iv::m_bgColor] = type == 1 ? Rgb(227, 254, 202) : Rgb(255, 240, 188);
      c[iv::m_player2Color] = Rgb(64, 136, 114);
      c[iv::m_player3Color] = type == 1 ? Rgb(0, 167, 253) : Rgb(64, 136, 114);
      c[iv::m_bgObjectColor] = type == 1 ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
      c[iv::m_bulletTrailColor] = c[iv::m_turretBaseColor];
      c[iv::m_bulletColor] = c[iv::m_turretBaseColor];
      c[iv::m_dots_lines_color] = c[iv::m_turretBaseColor];
      if (type == 1) {
        c[iv::m_dots_lines_bgColor] = c[iv::m_turretBaseColor];
        c[iv::m_text_color] = Rgb(0, 0, 0);
      }
      UsualSeekers(c);
      if (type == 3) c.at(bv::alarm, 7) = 1;
      return flags(0, 1);
    case 2:
    case 4:
      c[iv::m_wallColor] = type == 2 ? Rgb(200, 37, 80) : Rgb(0, 202, 245);
      c[iv::m_wallPaintedColor] = c[iv::m_wallColor];
      c[iv::m_railColor] = c[iv::m_wallColor];
      c[iv::m_player1Color] = c[iv::m_wallColor];
      if (type == 4) c[iv::m_player3Color] = Rgb(200, 37, 80);
      c[iv::m_turretBaseColor] = type == 2 ? Rgb(0, 166, 174) : Rgb(255, 24, 148);
      c[iv::m_turretColor] = type == 2 ? Rgb(255, 174, 1) : Rgb(253, 253, 143);
      c[iv::m_bgColor] = Rgb(227, 254, 202);
      c[iv::m_player2Color] = type == 2 ? Rgb(119, 174, 190) : Rgb(134, 0, 75);
      if (type == 2) c[iv::m_player3Color] = Rgb(55, 85, 255);
      c[iv::m_bgObjectColor] = Rgb(0, 0, 0);
      c[iv::m_bulletTrailColor] = c[iv::m_bgObjectColor];
      c[iv::m_bulletColor] = c[iv::m_bgObjectColor];
      c[iv::m_dots_lines_color] = c[iv::m_turretBaseColor];
      if (type == 2) {
        c[iv::m_dots_lines_bgColor] = c[iv::m_turretBaseColor];
        UsualSeekers(c);
      }
      return flags(0, 1);
    case 5:
      c[iv::m_wallColor] = Rgb(194, 54, 42);
      c[iv::m_wallPaintedColor] = c[iv::m_wallColor];
      c[iv::m_railColor] = c[iv::m_wallColor];
      c[iv::m_player1Color] = c[iv::m_wallColor];
      c[iv::m_turretBaseColor] = Rgb(103, 164, 128);
      c[iv::m_turretColor] = Rgb(138, 233, 228);
      c[iv::m_bgColor] = Rgb(13, 207, 193);
      c[iv::m_player2Color] = Rgb(121, 255, 180);
      c[iv::m_player3Color] = Rgb(55, 85, 255);
      c[iv::m_bgObjectColor] = Rgb(255, 255, 255);
      c[iv::m_bulletTrailColor] = Rgb(208, 255, 30);
      c[iv::m_bulletColor] = c[iv::m_bulletTrailColor];
      c[iv::m_dots_lines_color] = Rgb(255, 255, 255);
      c[iv::m_dots_lines_bgColor] = Rgb(14, 181, 182);
      UsualSeekers(c);
      return flags(0, 1);
    case 6:
    case 7:
      c[iv::m_wallColor] = Rgb(241, 0, 105);
      c[iv::m_wallPaintedColor] = c[iv::m_wallColor];
      c[iv::m_railColor] = Rgb(38, 38, 38);
      c[iv::m_player1Color] = c[iv::m_wallColor];
      c[iv::m_turretBaseColor] = Rgb(235, 95, 0);
      c[iv::m_turretColor] = Rgb(46, 22, 255);
      c[iv::m_bgColor] = Rgb(255, 236, 57);
      c[iv::m_player2Color] = c[iv::m_turretColor];
      c[iv::m_player3Color] = c[iv::m_turretColor];
      c[iv::m_bgObjectColor] = Rgb(255, 39, 143);
      c[iv::m_bulletTrailColor] = c[iv::m_turretColor];
      c[iv::m_bulletColor] = c[iv::m_turretColor];
      c[iv::m_dots_lines_color] = c[iv::m_turretColor];
      c[iv::m_dots_lines_bgColor] = type == 6 ? Rgb(0, 0, 0) : Rgb(92, 245, 255);
      UsualSeekers(c);
      return flags(0, 1);
    case 8:
    case 9:
    case 30:
      Monochrome(c, type == 9, type == 30);
      return flags(0, 1);
    case 10:
      c[iv::m_wallColor] = Rgb(255, 0, 0);
      c[iv::m_wallPaintedColor] = Rgb(255, 0, 0);
      c[iv::m_bgColor] = Rgb(0, 0, 0);
      c[iv::m_dots_lines_color] = Rgb(255, 0, 0);
      c[iv::m_dots_lines_bgColor] = Rgb(0, 0, 0);
      c[iv::m_bulletColor] = Rgb(255, 0, 0);
      c[iv::m_railColor] = Rgb(160, 0, 0);
      c[iv::m_player1Color] = Rgb(255, 0, 0);
      c[iv::m_player2Color] = Rgb(255, 0, 0);
      c[iv::m_player3Color] = Rgb(255, 0, 0);
      c[iv::m_bgObjectColor] = Rgb(0, 0, 0);
      c[iv::m_seeker_color1] = Rgb(255, 0, 0);
      c[iv::m_seeker_color2] = Rgb(34, 34, 34);
      c[iv::m_seeker_color3] = Rgb(0, 0, 0);
      c[iv::m_seeker_color4] = Rgb(255, 0, 0);
      return flags(0, 0);
    case 40:
      c[iv::m_bulletColor] = Rgb(255, 255, 255);
      c[iv::m_bgColor] = Rgb(255, 0, 0);
      c[iv::m_bgObjectColor] = Rgb(255, 0, 0);
      c[iv::m_wallColor] = Rgb(255, 43, 43);
      c[iv::m_wallPaintedColor] = Rgb(255, 255, 255);
      return flags(0, 1);
    case 49:
      c[iv::m_dots_lines_color] = Rgb(0, 0, 0);
      c[iv::m_player1Color] = Rgb(0, 0, 0);
      c[iv::m_bgColor] = Rgb(0, 0, 0);
      c[iv::m_wallColor] = Rgb(0, 0, 0);
      c.at(bv::alarm, 8) = c[bv::room_speed] * 3;
      return flags(0, 0);
    case 50:
    case 51:
    case 52:
    case 53:
    case 54: {
      const double player[] = {Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(240, 255, 0), Rgb(0, 125, 197), Rgb(0, 0, 0)};
      c[iv::m_player1Color] = player[type - 50];
      c[iv::m_bgColor] = c[iv::m_player1Color];
      c[iv::m_wallColor] = type == 51 ? Rgb(240, 255, 0) : Rgb(255, 0, 0);
      c.at(bv::alarm, 8) = c[bv::room_speed] * 3;
      return flags(0, 0);
    }
    case 92:
      c[iv::m_bgColor] = Rgb(0, 127, 127);
      c[iv::m_bgObjectColor] = Rgb(255, 255, 255);
      return flags(0, 1);
    case 93:
      c[iv::m_bgColor] = Rgb(255, 255, 255);
      c[iv::m_bgObjectColor] = Rgb(255, 255, 255);
      c[iv::m_player1Color] = Rgb(0, 0, 0);
      c[iv::m_bulletColor] = Rgb(255, 255, 255);
      return flags(0, 1);
    case 94:
      c[iv::m_bgColor] = Rgb(127, 0, 0);
      c[iv::m_bgObjectColor] = Rgb(0, 0, 0);
      return flags(0, 1);
    case 96:
      c[iv::m_bgColor] = Rgb(0, 15, 67);
      c[iv::m_bgObjectColor] = Rgb(211, 211, 211);
      return flags(1, -1);
    case 97:
      c[iv::m_bgColor] = Rgb(95, 95, 95);
      c[iv::m_bgObjectColor] = Rgb(0, 0, 0);
      return flags(0, 1);
    case 98:
      c[iv::m_bgColor] = Rgb(0, 0, 0);
      c[iv::m_player1Color] = Rgb(255, 255, 255);
      c[iv::m_player2Color] = Rgb(255, 255, 255);
      c[iv::m_bgObjectColor] = Rgb(0, 0, 0);
      return flags(0, -1);
    default:
      return FullPalette(c, type == 0 || type == 95 ? type : -1);
  }
}

// A changed room type retunes the background circles and the outlines of the unpainted walls.
void ApplyRoomTypeChange(pvl::Ctx& c) {
  const pvl::Value type = c[iv::room_type];
  const bool strong = type == pvl::Value(5) || type == pvl::Value(6) || type == pvl::Value(7);
  const pvl::Value circles = obj::obj_bgCircles;
  const bool anyCircle = bool(c.call(fn::instance_exists, {circles}));
  const pvl::Value firstAlpha = anyCircle ? c.of(circles, iv::alpha).Get() : pvl::Value(0);
  if (!strong) {
    if (!(firstAlpha == pvl::Value(0) && c[gv::outline_walls])) {
      const pvl::Value alpha = c.call(fn::random_range, {0.05, 0.3});
      c.with(circles, [&](pvl::Ctx& b) {
        b[iv::alpha] = alpha;
        b[bv::depth] = 1;
      });
    }
  } else if (firstAlpha != pvl::Value(0)) {
    c.with(circles, [](pvl::Ctx& b) {
      b[iv::alpha] = 1;
      b[bv::depth] = 1;
    });
  }
  if (c[gv::outline_walls]) {
    if (!c[iv::outline]) {
      c[iv::outline] = 1;
      c.with(circles, [](pvl::Ctx& b) {
        b[iv::alpha] = b.call(fn::random_range, {0, 1});
        b[iv::alpha] = b[iv::alpha] < pvl::Value(0.75) ? 0 : 1;
      });
    }
    const int32_t t = type.Int();
    const bool hidden = t == 3 || t == 8 || t == 9 || t == 93 || t == 95 || t == 98;
    c.with(circles, [&](pvl::Ctx& b) { b[bv::visible] = hidden ? 0 : 1; });
  } else {
    c[iv::outline] = 0;
    c.with(circles, [](pvl::Ctx& b) {
      b[bv::visible] = 1;
      b[iv::alpha] = b.call(fn::random_range, {0.05, 0.3});
    });
  }
  const pvl::Value outlineWalls = c[gv::outline_walls];
  c.with(obj::obj_wallParent_multi, [&](pvl::Ctx& w) {
    if (!w[iv::painted]) w[iv::outline] = outlineWalls;
  });
  c.with(obj::obj_wall_controller, [&](pvl::Ctx& w) {
    for (int32_t k = 0; pvl::Value(k) < w[iv::num]; ++k)
      if (!w.call(fn::ds_list_find_value, {w[iv::painted], k}))
        w.call(fn::ds_list_replace, {w[iv::outline], k, outlineWalls});
  });
}

}  // namespace

RValue& code::pvl_Script_color_palettes(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::merge_color_value] = 0;
  c[iv::room_type] = c[gv::g_room_type];
  c[iv::outline] = c[gv::outline];
  WritePalette(c, c[iv::room_type].Get().Int());
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  if (c[iv::room_type].Get() != c[iv::current_room_type].Get()) ApplyRoomTypeChange(c);
  c[iv::current_room_type] = c[iv::room_type];
  return c.ret();
}

RValue& code::pvl_Script_color_palette_merge(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                             RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[iv::merge_color_value] < pvl::Value(1)) {
    c[iv::merge_color_value] += pvl::Value(1) / c[gv::room_type_transition_timer];
    for (const Blended& e : kBlended)
      c[e.current] = c.call(fn::merge_colour, {c[e.previous], c[e.target], c[iv::merge_color_value]});
    c[bv::background_colour] = c[gv::bgColor];
  } else {
    for (const Blended& e : kBlended) c[e.previous] = c[e.target];
  }
  return c.ret();
}
