// The options screen's rows: a localised label right-aligned left of the centre and its value from
// the centre, the row under the menu's cursor in the painted wall colour and the others in the wall
// colour; the desktop list with its two volume sliders, and the shorter console list.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;
constexpr double kLabelGap = 50, kCentredShift = 30;

pvl::Value Localised(pvl::Ctx& c, InstanceSlot text) { return c.of(obj::obj_languages, text); }
pvl::Value NumberText(pvl::Ctx& c, const pvl::Value& v) { return c.call(fn::string, {v}); }
pvl::Value OnOff(pvl::Ctx& c, const pvl::Value& flag) {
  return Localised(c, flag ? iv::options_text_2 : iv::options_text_3);
}

// The row's colour: the painted wall colour when the cursor's entry is the row's key.
void Highlight(pvl::Ctx& c, const char* key) {
  const pvl::Value underCursor = c[iv::pos][c[iv::current_pos]];
  const pvl::Value colour = underCursor == pvl::Value(key) ? c[gv::wallPaintedColor] : c[gv::wallColor];
  c.call(fn::draw_set_colour, {colour.Int()});
}

struct Screen {
  pvl::Value cx;
  pvl::Value y0;
};

Screen ScreenOf(pvl::Ctx& c) { return {c[bv::room_width] / pvl::Value(2), c[bv::y]}; }

// The label right-aligned ending 50 pixels left of the centre, in the row's colour.
void Label(pvl::Ctx& c, const Screen& s, const char* key, double dy, const pvl::Value& label) {
  Highlight(c, key);
  c.call(fn::draw_set_halign, {kAlignRight});
  c.call(fn::draw_text, {s.cx - pvl::Value(kLabelGap), s.y0 + pvl::Value(dy), label});
}

void Row(pvl::Ctx& c, const Screen& s, const char* key, double dy, const pvl::Value& label, const pvl::Value& value) {
  Label(c, s, key, dy, label);
  c.call(fn::draw_set_halign, {kAlignLeft});
  c.call(fn::draw_text, {s.cx, s.y0 + pvl::Value(dy), value});
}

// A row of one text centred 30 pixels left of the centre.
void CentredRow(pvl::Ctx& c, const Screen& s, const char* key, double dy, const pvl::Value& text) {
  Highlight(c, key);
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_text, {s.cx - pvl::Value(kCentredShift), s.y0 + pvl::Value(dy), text});
}

// A volume: a 100-pixel track from the centre in the wall colour and a 2 x 10 knob at the volume's
// share of it in the painted colour. Only the music row sets the track's drop below the row.
void SliderRow(pvl::Ctx& c, const Screen& s, const char* key, double dy, const pvl::Value& label,
               const pvl::Value& volume, bool setsAdjust) {
  Label(c, s, key, dy, label);
  c.call(fn::draw_set_halign, {kAlignLeft});
  c.call(fn::draw_set_colour, {pvl::Value(c[gv::wallColor]).Int()});
  c[iv::_lineheight] = 5;
  c[iv::_linewidth] = 2;
  c[iv::_linetotal] = 100;
  if (setsAdjust) c[iv::_line_adjust] = 12.5;
  const pvl::Value left = c[bv::room_width] * pvl::Value(0.5);
  const pvl::Value trackY = s.y0 + pvl::Value(dy) + c[iv::_line_adjust];
  c.call(fn::draw_line, {left, trackY, left + c[iv::_linetotal], trackY});
  c.call(fn::draw_set_colour, {pvl::Value(c[gv::wallPaintedColor]).Int()});
  const pvl::Value knobX = left + c[iv::_linetotal] * volume;
  c.call(fn::draw_line_width, {knobX, trackY - c[iv::_lineheight], knobX,
                               s.y0 + pvl::Value(dy) + c[iv::_lineheight] + c[iv::_line_adjust], c[iv::_linewidth]});
}

// The rows both screens share: difficulty, timer and language, each `step` pixels below the last.
void GameRows(pvl::Ctx& c, const Screen& s, double dy, double step) {
  Row(c, s, "difficulty", dy, Localised(c, iv::options_text_7), NumberText(c, c[gv::difficulty]));
  Row(c, s, "timer", dy + step, Localised(c, iv::options_text_8), OnOff(c, c[gv::time_mode]));
  Row(c, s, "language", dy + 2 * step, Localised(c, iv::options_text_11), Localised(c, iv::options_text_12));
}

}  // namespace

RValue& code::pvl_Script_options_draw_pc(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const Screen s = ScreenOf(c);
  // The menu keeps the offered widths in current_res and heights in res_h, the chosen one's index in
  // res_w; the offered anti-aliasing levels in aa_current, the chosen one's index in aa.
  const pvl::Value res = c[iv::res_w];
  Row(c, s, "res", 60, Localised(c, iv::options_text_0),
      NumberText(c, c[iv::current_res][res]) + pvl::Value(" x ") + NumberText(c, c[iv::res_h][res]));
  Row(c, s, "fullscreen", 85, Localised(c, iv::options_text_1), OnOff(c, c[iv::fullscreen]));
  Row(c, s, "aa", 110, Localised(c, iv::options_text_4), NumberText(c, c[iv::aa_current][c[iv::aa]]) + pvl::Value("x"));
  Row(c, s, "left_dz", 160, Localised(c, iv::options_text_5), NumberText(c, c[iv::deadzone_left_current]));
  Row(c, s, "right_dz", 185, Localised(c, iv::options_text_6), NumberText(c, c[iv::deadzone_right_current]));
  SliderRow(c, s, "music", 235, Localised(c, iv::options_text_14), c[gv::music_volume], true);
  SliderRow(c, s, "effects", 260, Localised(c, iv::options_text_15), c[gv::effects_volume], false);
  GameRows(c, s, 310, 25);
  CentredRow(c, s, "unlock", 410, Localised(c, iv::options_text_9));
  CentredRow(c, s, "credits", 460, "Credits");
  return c.ret();
}

RValue& code::pvl_Script_options_draw_console(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::draw_set_font, {Localised(c, iv::font_22)});
  const Screen s = ScreenOf(c);
  GameRows(c, s, 80, 40);
  CentredRow(c, s, "credits", 240, "Credits");
  return c.ret();
}
