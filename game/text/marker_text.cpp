// Texts with inline button markers: cutting a text at a delimiter, finding and counting its markers,
// splitting it into alternating text runs and markers, and drawing the runs on one line with each
// marker drawn as its button's picture, scaled to the height of the text.
#include <cstdint>
#include <functional>

#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace gv = slot::global;

namespace {

constexpr int32_t kWhite = 16777215;

// Writes element i of an array held in a local value (growing it into an array).
void SetElement(pvl::Value& array, int32_t i, const pvl::Value& v) { pvl::Var(&array.Raw(), false, -1)[i] = v; }

// How a line's marker pictures are drawn: the scale per pixel of the marker text's height, how far
// above y the picture's origin stands (a share of its scaled height), its frame and alpha.
struct MarkerLook {
  double scalePerHeight;
  double lift;
  pvl::Value frame;
  pvl::Value alpha;
};

// Lays out the parts of a text from x to the right on the line at y: runs through drawRun, markers as
// their pictures; each element advances by its width.
void DrawMarkedLine(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& text,
                    const MarkerLook& look, const std::function<void(const pvl::Value&, const pvl::Value&)>& drawRun) {
  const pvl::Value parts = c.script(code::pvl_Script_string_explode_im, {text});
  pvl::Value advance = 0;
  for (int32_t i = 0; i < c.call(fn::array_length_1d, {parts}).Int(); ++i) {
    const pvl::Value part = parts.At(i);
    if (i % 2 == 0) {
      drawRun(x + advance, part);
      advance = advance + c.call(fn::string_width, {part});
      continue;
    }
    const pvl::Value scale = c.call(fn::string_height, {part}) / pvl::Value(50) * pvl::Value(look.scalePerHeight);
    const pvl::Value sprite = c.script(code::pvl_Script_get_im_sprite, {part});
    const pvl::Value top = y - pvl::Value(look.lift) * c.call(fn::sprite_get_height, {sprite}) * scale;
    c.call(fn::draw_sprite_ext, {sprite, look.frame, x + advance, top, scale, scale, 0, kWhite, look.alpha});
    advance = advance + c.call(fn::sprite_get_width, {sprite}) * scale;
  }
}

}  // namespace

// The pieces of a text and the delimiter between each two: piece, delimiter, piece, ..., piece.
RValue& code::pvl_Script_string_explode(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  pvl::Value text = c.arg(0);
  const pvl::Value delimiter = c.arg(1);
  const pvl::Value tail = c.call(fn::string_length, {delimiter}) - pvl::Value(1);
  const pvl::Value count = c.call(fn::string_count, {delimiter, text});
  pvl::Value pieces;
  for (pvl::Value i = 0; i <= pvl::Value(2) * count; i = i + pvl::Value(2)) {
    const pvl::Value at = c.call(fn::string_pos, {delimiter, text});
    if (at > pvl::Value(0)) {
      SetElement(pieces, i.Int(), c.call(fn::string_copy, {text, 1, at - pvl::Value(1)}));
      SetElement(pieces, i.Int() + 1, delimiter);
      text = c.call(fn::string_delete, {text, 1, at + tail});
    } else {
      SetElement(pieces, i.Int(), text);
    }
  }
  return c.ret(pieces);
}

// The text from the first "[[" through the first "]]", or "" when there is no such stretch.
RValue& code::pvl_Script_find_im_next(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value text = c.call(fn::string, {c.arg(0)});
  const pvl::Value open = c.call(fn::string_pos, {"[[", text});
  const pvl::Value close = c.call(fn::string_pos, {"]]", text});
  if (open == pvl::Value(0) || close < open) return c.ret("");
  return c.ret(c.call(fn::string_copy, {text, open, close - open + pvl::Value(2)}));
}

// How many of the known markers occur in the text (each counted once).
RValue& code::pvl_Script_string_count_im(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value markers = c[gv::im_string];
  const int32_t n = c.call(fn::array_length_1d, {markers}).Int();
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i)
    if (c.call(fn::string_pos, {markers.At(i), c.arg(0)}) > pvl::Value(0)) ++count;
  return c.ret(count);
}

// Text runs and markers alternately: run, marker, run, ..., run. At most as many passes as the text
// holds known markers (string_count_im), each splitting off the first bracketed marker that
// find_im_next finds, at the delimiter string_explode cuts at: the run before it, the marker and the
// text after its first occurrence, which the next pass splits again. A text that is not a string
// reaches string_pos in string_count_im, which stops the game with its argument-type error. A text
// in which no pass splits a marker (none known in it, the empty text, a "]]" before the first "[[")
// is one run, the text itself, so that a prompt without markers is drawn as its words.
RValue& code::pvl_Script_string_explode_im(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                           RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value text = c.arg(0);
  const pvl::Value limit = c.script(code::pvl_Script_string_count_im, {text});
  pvl::Value rest = text, parts;
  int32_t w = 0;
  for (int32_t pass = 0; pvl::Value(pass) < limit; ++pass) {
    const pvl::Value marker = c.script(code::pvl_Script_find_im_next, {rest});
    if (marker == pvl::Value("")) break;
    const pvl::Value pieces = c.script(code::pvl_Script_string_explode, {rest, marker});
    for (int32_t k = 0; k < 3; ++k) SetElement(parts, w + k, pieces.At(k));
    w += 2;
    rest = pieces.At(2);
  }
  if (w == 0) SetElement(parts, 0, text);
  return c.ret(parts);
}

// The line in the current draw settings; the markers' pictures at half the text's height per 50
// pixels, centred on y, in the frame of the button layout, at the caller's image alpha.
RValue& code::pvl_Script_draw_im_text(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const MarkerLook look{0.5, 0.5, pvl::Value(pvl::Value(c[gv::button_layout]).Int()), c[bv::image_alpha]};
  DrawMarkedLine(c, c.arg(0), c.arg(1), c.arg(2), look, [&](const pvl::Value& x, const pvl::Value& run) {
    c.call(fn::draw_text, {x, c.arg(1), run});
  });
  return c.ret();
}

// The line in four corner colours and an alpha of its own; the pictures twice as large, a quarter of
// their height above y, in frame 0.
RValue& code::pvl_Script_draw_iml_text_colour(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const MarkerLook look{1, 0.25, 0, c.arg(7)};
  DrawMarkedLine(c, c.arg(0), c.arg(1), c.arg(2), look, [&](const pvl::Value& x, const pvl::Value& run) {
    c.call(fn::draw_text_colour, {x, c.arg(1), run, c.arg(3), c.arg(4), c.arg(5), c.arg(6), c.arg(7)});
  });
  return c.ret();
}
