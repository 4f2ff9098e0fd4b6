// The colour palette: `color_palettes` sets the target colours of the current room type and starts a
// blend towards them; `color_palette_merge`, run by the global controller every step, blends the
// current colour globals from the previous colours to the targets over
// `room_type_transition_timer` steps.
#include <array>
#include <cstdint>
#include <span>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr double Rgb(int32_t r, int32_t g, int32_t b) { return r + g * 256.0 + b * 65536.0; }

// ColourPalette: the palette's colour globals that the drawing objects read, each with the target
// and the previous colour the blend runs between, in blending order. The wall style and the blend
// mode are globals beside them, set by WritePalette; the global room type selects the palette.
struct ColourPaletteColour {
  GlobalSlot current;
  InstanceSlot target;
  InstanceSlot previous;
};
const ColourPaletteColour kColourPalette[] = {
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

// ---- The palettes: the target colours of each room type ----

// A target colour of a palette: an RGB colour, or the colour a global shows on screen when the
// palette is set.
struct Paint {
  InstanceSlot target;
  double colour = 0;
  GlobalSlot shown{-1};  // the global, when its slot is 0 or more
};
constexpr Paint Shown(InstanceSlot target, GlobalSlot global) { return {target, 0, global}; }

// The alarm of the controller a palette sets.
enum class PaletteAlarm { kNone, kSevenNextStep, kEightInThreeSeconds };

// A palette: its layers of target colours, each laid over the ones before it; the blend mode, the
// wall outlines (-1: left as they are) and the alarm it sets.
struct Palette {
  int32_t type;
  std::array<std::span<const Paint>, 5> layers;
  int32_t blend;
  int32_t outline;
  PaletteAlarm alarm = PaletteAlarm::kNone;
};

constexpr double kBlack = Rgb(0, 0, 0), kWhite = Rgb(255, 255, 255), kRed = Rgb(255, 0, 0);

// The seekers most palettes share: red, then the rail, first-player and second-player colours on
// screen.
constexpr Paint kUsualSeekers[] = {{iv::m_seeker_color1, kRed},
                                   Shown(iv::m_seeker_color2, gv::railColor),
                                   Shown(iv::m_seeker_color3, gv::player1Color),
                                   Shown(iv::m_seeker_color4, gv::player2Color)};

// Room types 1 and 3: green walls, red-orange turrets.
constexpr Paint kGreen[] = {
    {iv::m_wallColor, Rgb(49, 217, 139)},      {iv::m_wallPaintedColor, Rgb(49, 217, 139)},
    {iv::m_railColor, Rgb(49, 217, 139)},      {iv::m_player1Color, Rgb(55, 218, 175)},
    {iv::m_turretBaseColor, Rgb(227, 89, 64)}, {iv::m_turretColor, Rgb(0, 28, 64)},
    {iv::m_player2Color, Rgb(64, 136, 114)},   {iv::m_bulletTrailColor, Rgb(227, 89, 64)},
    {iv::m_bulletColor, Rgb(227, 89, 64)},     {iv::m_dots_lines_color, Rgb(227, 89, 64)},
};
constexpr Paint kType1[] = {
    {iv::m_bgColor, Rgb(227, 254, 202)}, {iv::m_player3Color, Rgb(0, 167, 253)},
    {iv::m_bgObjectColor, kWhite},       {iv::m_dots_lines_bgColor, Rgb(227, 89, 64)},
    {iv::m_text_color, kBlack},
};
constexpr Paint kType3[] = {
    {iv::m_bgColor, Rgb(255, 240, 188)}, {iv::m_player3Color, Rgb(64, 136, 114)}, {iv::m_bgObjectColor, kBlack}};

constexpr Paint kType2[] = {
    {iv::m_wallColor, Rgb(200, 37, 80)},        {iv::m_wallPaintedColor, Rgb(200, 37, 80)},
    {iv::m_railColor, Rgb(200, 37, 80)},        {iv::m_player1Color, Rgb(200, 37, 80)},
    {iv::m_turretBaseColor, Rgb(0, 166, 174)},  {iv::m_turretColor, Rgb(255, 174, 1)},
    {iv::m_bgColor, Rgb(227, 254, 202)},        {iv::m_player2Color, Rgb(119, 174, 190)},
    {iv::m_player3Color, Rgb(55, 85, 255)},     {iv::m_bgObjectColor, kBlack},
    {iv::m_bulletTrailColor, kBlack},           {iv::m_bulletColor, kBlack},
    {iv::m_dots_lines_color, Rgb(0, 166, 174)}, {iv::m_dots_lines_bgColor, Rgb(0, 166, 174)},
};
constexpr Paint kType4[] = {
    {iv::m_wallColor, Rgb(0, 202, 245)},
    {iv::m_wallPaintedColor, Rgb(0, 202, 245)},
    {iv::m_railColor, Rgb(0, 202, 245)},
    {iv::m_player1Color, Rgb(0, 202, 245)},
    {iv::m_player3Color, Rgb(200, 37, 80)},
    {iv::m_turretBaseColor, Rgb(255, 24, 148)},
    {iv::m_turretColor, Rgb(253, 253, 143)},
    {iv::m_bgColor, Rgb(227, 254, 202)},
    {iv::m_player2Color, Rgb(134, 0, 75)},
    {iv::m_bgObjectColor, kBlack},
    {iv::m_bulletTrailColor, kBlack},
    {iv::m_bulletColor, kBlack},
    {iv::m_dots_lines_color, Rgb(255, 24, 148)},
};
constexpr Paint kType5[] = {
    {iv::m_wallColor, Rgb(194, 54, 42)},
    {iv::m_wallPaintedColor, Rgb(194, 54, 42)},
    {iv::m_railColor, Rgb(194, 54, 42)},
    {iv::m_player1Color, Rgb(194, 54, 42)},
    {iv::m_turretBaseColor, Rgb(103, 164, 128)},
    {iv::m_turretColor, Rgb(138, 233, 228)},
    {iv::m_bgColor, Rgb(13, 207, 193)},
    {iv::m_player2Color, Rgb(121, 255, 180)},
    {iv::m_player3Color, Rgb(55, 85, 255)},
    {iv::m_bgObjectColor, kWhite},
    {iv::m_bulletTrailColor, Rgb(208, 255, 30)},
    {iv::m_bulletColor, Rgb(208, 255, 30)},
    {iv::m_dots_lines_color, kWhite},
    {iv::m_dots_lines_bgColor, Rgb(14, 181, 182)},
};

// Room types 6 and 7: pink walls on yellow, blue turrets; the dots' ground is their own.
constexpr Paint kPink[] = {
    {iv::m_wallColor, Rgb(241, 0, 105)},        {iv::m_wallPaintedColor, Rgb(241, 0, 105)},
    {iv::m_railColor, Rgb(38, 38, 38)},         {iv::m_player1Color, Rgb(241, 0, 105)},
    {iv::m_turretBaseColor, Rgb(235, 95, 0)},   {iv::m_turretColor, Rgb(46, 22, 255)},
    {iv::m_bgColor, Rgb(255, 236, 57)},         {iv::m_player2Color, Rgb(46, 22, 255)},
    {iv::m_player3Color, Rgb(46, 22, 255)},     {iv::m_bgObjectColor, Rgb(255, 39, 143)},
    {iv::m_bulletTrailColor, Rgb(46, 22, 255)}, {iv::m_bulletColor, Rgb(46, 22, 255)},
    {iv::m_dots_lines_color, Rgb(46, 22, 255)},
};
constexpr Paint kType6[] = {{iv::m_dots_lines_bgColor, kBlack}};
constexpr Paint kType7[] = {{iv::m_dots_lines_bgColor, Rgb(92, 245, 255)}};

// Room types 8 and 30: white on black, with black (8) or white (30) background objects; type 9:
// black on white.
constexpr Paint kWhiteOnBlack[] = {
    {iv::m_wallColor, kWhite},
    {iv::m_wallPaintedColor, kWhite},
    {iv::m_turretBaseColor, Rgb(48, 48, 48)},
    {iv::m_turretColor, Rgb(170, 170, 170)},
    {iv::m_bgColor, kBlack},
    {iv::m_dots_lines_color, kWhite},
    {iv::m_dots_lines_bgColor, kBlack},
    {iv::m_bulletColor, kWhite},
    {iv::m_railColor, Rgb(80, 80, 80)},
    {iv::m_player1Color, kWhite},
    {iv::m_player2Color, kWhite},
    {iv::m_player3Color, kWhite},
    {iv::m_seeker_color1, kWhite},
    {iv::m_seeker_color2, Rgb(17, 17, 17)},
    {iv::m_seeker_color3, kWhite},
    {iv::m_seeker_color4, Rgb(128, 128, 128)},
};
constexpr Paint kType8[] = {{iv::m_bgObjectColor, kBlack}};
constexpr Paint kType30[] = {{iv::m_bgObjectColor, kWhite}};
constexpr Paint kType9[] = {
    {iv::m_wallColor, kBlack},
    {iv::m_wallPaintedColor, kBlack},
    {iv::m_turretBaseColor, Rgb(207, 207, 207)},
    {iv::m_turretColor, Rgb(85, 85, 85)},
    {iv::m_bgColor, kWhite},
    {iv::m_dots_lines_color, kBlack},
    {iv::m_dots_lines_bgColor, kWhite},
    {iv::m_bulletColor, kBlack},
    {iv::m_railColor, Rgb(40, 40, 40)},
    {iv::m_player1Color, kBlack},
    {iv::m_player2Color, kBlack},
    {iv::m_player3Color, kBlack},
    {iv::m_bgObjectColor, kWhite},
    {iv::m_seeker_color1, kBlack},
    {iv::m_seeker_color2, Rgb(238, 238, 238)},
    {iv::m_seeker_color3, kBlack},
    {iv::m_seeker_color4, Rgb(128, 128, 128)},
};

// Room type 10: red on black.
constexpr Paint kType10[] = {
    {iv::m_wallColor, kRed},
    {iv::m_wallPaintedColor, kRed},
    {iv::m_bgColor, kBlack},
    {iv::m_dots_lines_color, kRed},
    {iv::m_dots_lines_bgColor, kBlack},
    {iv::m_bulletColor, kRed},
    {iv::m_railColor, Rgb(160, 0, 0)},
    {iv::m_player1Color, kRed},
    {iv::m_player2Color, kRed},
    {iv::m_player3Color, kRed},
    {iv::m_bgObjectColor, kBlack},
    {iv::m_seeker_color1, kRed},
    {iv::m_seeker_color2, Rgb(34, 34, 34)},
    {iv::m_seeker_color3, kBlack},
    {iv::m_seeker_color4, kRed},
};
constexpr Paint kType40[] = {{iv::m_bulletColor, kWhite},
                             {iv::m_bgColor, kRed},
                             {iv::m_bgObjectColor, kRed},
                             {iv::m_wallColor, Rgb(255, 43, 43)},
                             {iv::m_wallPaintedColor, kWhite}};
constexpr Paint kType49[] = {
    {iv::m_dots_lines_color, kBlack}, {iv::m_player1Color, kBlack}, {iv::m_bgColor, kBlack}, {iv::m_wallColor, kBlack}};

// Room types 50 to 54: the first player and the ground of one colour, the walls red (yellow for 51).
constexpr Paint kType50[] = {{iv::m_player1Color, kBlack}, {iv::m_bgColor, kBlack}, {iv::m_wallColor, kRed}};
constexpr Paint kType51[] = {{iv::m_player1Color, kRed}, {iv::m_bgColor, kRed}, {iv::m_wallColor, Rgb(240, 255, 0)}};
constexpr Paint kType52[] = {
    {iv::m_player1Color, Rgb(240, 255, 0)}, {iv::m_bgColor, Rgb(240, 255, 0)}, {iv::m_wallColor, kRed}};
constexpr Paint kType53[] = {
    {iv::m_player1Color, Rgb(0, 125, 197)}, {iv::m_bgColor, Rgb(0, 125, 197)}, {iv::m_wallColor, kRed}};

// Room types 92 to 98: the ground and the background objects, a few with the bodies or bullets.
constexpr Paint kType92[] = {{iv::m_bgColor, Rgb(0, 127, 127)}, {iv::m_bgObjectColor, kWhite}};
constexpr Paint kType93[] = {
    {iv::m_bgColor, kWhite}, {iv::m_bgObjectColor, kWhite}, {iv::m_player1Color, kBlack}, {iv::m_bulletColor, kWhite}};
constexpr Paint kType94[] = {{iv::m_bgColor, Rgb(127, 0, 0)}, {iv::m_bgObjectColor, kBlack}};
constexpr Paint kType96[] = {{iv::m_bgColor, Rgb(0, 15, 67)}, {iv::m_bgObjectColor, Rgb(211, 211, 211)}};
constexpr Paint kType97[] = {{iv::m_bgColor, Rgb(95, 95, 95)}, {iv::m_bgObjectColor, kBlack}};
constexpr Paint kType98[] = {
    {iv::m_bgColor, kBlack}, {iv::m_player1Color, kWhite}, {iv::m_player2Color, kWhite}, {iv::m_bgObjectColor, kBlack}};

// The full palette: every element, for room types 0 and 95 and every unlisted type.
constexpr Paint kFull[] = {
    {iv::m_player1Color, Rgb(255, 234, 98)},
    {iv::m_player3Color, Rgb(0, 167, 253)},
    {iv::m_player2Color, Rgb(255, 0, 100)},
    {iv::m_player2Color_sub, Rgb(181, 154, 206)},
    {iv::m_wallColor, Rgb(158, 0, 109)},
    {iv::m_wallPaintedColor, Rgb(234, 233, 45)},
    {iv::m_turtleShellColor, Rgb(158, 0, 109)},
    {iv::m_turretColor, Rgb(197, 60, 61)},
    {iv::m_bgObjectColor, Rgb(160, 0, 119)},
    {iv::m_railColor, Rgb(160, 0, 119)},
    {iv::m_shadowColor, Rgb(128, 0, 0)},
    {iv::m_bulletColor, Rgb(255, 127, 255)},
    {iv::m_bgColor, Rgb(255, 236, 57)},
    {iv::m_enemyColor, Rgb(234, 233, 45)},
    {iv::m_bulletTrailColor, Rgb(0, 0, 255)},
    {iv::m_ropeColor, Rgb(255, 139, 0)},
    {iv::m_safeWorldBg, Rgb(255, 180, 0)},
    {iv::m_safeWorldObj, Rgb(255, 239, 0)},
    {iv::m_turretBaseColor, Rgb(68, 1, 56)},
    {iv::m_bullet_merge_color_1, Rgb(0, 0, 255)},
    {iv::m_bullet_merge_color_2, Rgb(255, 127, 255)},
    {iv::m_circle_burst_color, Rgb(222, 0, 85)},
    {iv::m_dots_lines_color, kWhite},
    {iv::m_dots_lines_bgColor, kBlack},
};
// The first player's second colour, which room type 95 keeps as it is.
constexpr Paint kFullSub[] = {{iv::m_player1Color_sub, Rgb(55, 28, 80)}};
// Room types 0 and 95: white text and their own seekers.
constexpr Paint kFullSeekers[] = {
    {iv::m_text_color, kWhite},
    {iv::m_seeker_color1, kRed},
    Shown(iv::m_seeker_color2, gv::railColor),
    Shown(iv::m_seeker_color3, gv::player1Color),
    {iv::m_seeker_color4, Rgb(0, 128, 128)},
};
constexpr Paint kType0[] = {{iv::m_bgColor, Rgb(28, 1, 53)}};
constexpr Paint kType95[] = {{iv::m_player3Color, Rgb(64, 136, 114)}, {iv::m_bgColor, kRed}};
// Room type 0 on the handheld: its own walls, turrets and rail.
constexpr Paint kHandheldType0[] = {
    {iv::m_wallColor, Rgb(186, 1, 162)},      {iv::m_wallPaintedColor, Rgb(255, 234, 98)},
    {iv::m_turretColor, Rgb(255, 67, 175)},   {iv::m_railColor, Rgb(102, 1, 104)},
    {iv::m_turretBaseColor, Rgb(96, 2, 109)},
};

constexpr int32_t kHandheld = 12;  // os_type of the handheld

constexpr Palette kPalettes[] = {
    {0, {kFull, kFullSub, kFullSeekers, kType0}, 1, 0},
    {1, {kGreen, kType1, kUsualSeekers}, 0, 1},
    {2, {kType2, kUsualSeekers}, 0, 1},
    {3, {kGreen, kType3, kUsualSeekers}, 0, 1, PaletteAlarm::kSevenNextStep},
    {4, {kType4}, 0, 1},
    {5, {kType5, kUsualSeekers}, 0, 1},
    {6, {kPink, kType6, kUsualSeekers}, 0, 1},
    {7, {kPink, kType7, kUsualSeekers}, 0, 1},
    {8, {kWhiteOnBlack, kType8}, 0, 1},
    {9, {kType9}, 0, 1},
    {10, {kType10}, 0, 0},
    {30, {kWhiteOnBlack, kType30}, 0, 1},
    {40, {kType40}, 0, 1},
    {49, {kType49}, 0, 0, PaletteAlarm::kEightInThreeSeconds},
    {50, {kType50}, 0, 0, PaletteAlarm::kEightInThreeSeconds},
    {51, {kType51}, 0, 0, PaletteAlarm::kEightInThreeSeconds},
    {52, {kType52}, 0, 0, PaletteAlarm::kEightInThreeSeconds},
    {53, {kType53}, 0, 0, PaletteAlarm::kEightInThreeSeconds},
    {54, {kType50}, 0, 0, PaletteAlarm::kEightInThreeSeconds},
    {92, {kType92}, 0, 1},
    {93, {kType93}, 0, 1},
    {94, {kType94}, 0, 1},
    {95, {kFull, kFullSeekers, kType95}, 3, 1, PaletteAlarm::kSevenNextStep},
    {96, {kType96}, 1, -1},
    {97, {kType97}, 0, 1},
    {98, {kType98}, 0, -1},
};
constexpr Palette kHandheldPalette0 = {0, {kFull, kFullSub, kFullSeekers, kType0, kHandheldType0}, 0, 0};
constexpr Palette kUnlistedPalette = {-1, {kFull, kFullSub}, 1, 0};

// The palette of a room type.
const Palette& PaletteOf(pvl::Ctx& c, int32_t type) {
  if (type == 0 && c[bv::os_type] == pvl::Value(kHandheld)) return kHandheldPalette0;
  for (const Palette& p : kPalettes)
    if (p.type == type) return p;
  return kUnlistedPalette;
}

// Sets the targets and flags of one room type.
void WritePalette(pvl::Ctx& c, int32_t type) {
  const Palette& palette = PaletteOf(c, type);
  for (std::span<const Paint> layer : palette.layers)
    for (const Paint& paint : layer) {
      if (paint.shown.value >= 0)
        c[paint.target] = c[paint.shown];
      else
        c[paint.target] = paint.colour;
    }
  c[gv::global_blend_mode] = palette.blend;
  if (palette.outline >= 0) c[gv::outline_walls] = palette.outline;
  if (palette.alarm == PaletteAlarm::kSevenNextStep) c.at(bv::alarm, 7) = 1;
  if (palette.alarm == PaletteAlarm::kEightInThreeSeconds) c.at(bv::alarm, 8) = c[bv::room_speed] * 3;
}

// A changed room type retunes the background circles and the outlines of the unpainted walls.
void ApplyRoomTypeChange(pvl::Ctx& c) {
  const pvl::Value type = c[iv::room_type];
  const bool strong = type == pvl::Value(5) || type == pvl::Value(6) || type == pvl::Value(7);
  const pvl::Value circles = obj::obj_bgCircles;
  // The first circle's alpha; with no circle in the room the read is undefined, which is not 0.
  const pvl::Value firstAlpha = c.of(circles, iv::alpha).Get();
  // The circles' alpha and depth are written in a `with`, which reaches the same instances as a
  // write through the object but stays silent in a room without circles, where the runner's
  // "no instance" error would end the game.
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
    for (const ColourPaletteColour& e : kColourPalette)
      c[e.current] = c.call(fn::merge_colour, {c[e.previous], c[e.target], c[iv::merge_color_value]});
    c[bv::background_colour] = c[gv::bgColor];
  } else {
    for (const ColourPaletteColour& e : kColourPalette) c[e.previous] = c[e.target];
  }
  return c.ret();
}
