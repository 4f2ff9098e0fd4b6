// Text drawing builtins: font and alignment, measuring, and drawing plain, wrapped, transformed and
// with corner colours. The drawing builtins take their text argument as a value of any kind.
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Graphics.h"
#include "function/Function_ValueText.h"
#include "font/Font_Text.h"
#include "platform/MemoryManager.h"

namespace {

// The four corner colours from argument `first` on, then the alpha after them.
struct CornerColours {
  // The order is the argument order, and the drawing builtins pass `c[0]` to `c[3]` on in that
  // same order, so swapping entries here would move colours between corners.
  uint32_t c[4];
  float alpha;
};
// Takes five arguments in a row and relies on the caller for where they start. With `first` 3, as
// in draw_text_colour, the colours are arguments 3 to 6 and alpha is argument 7.
CornerColours Corners(RValue* args, int first) {
  CornerColours k{};
  // The getter gives a signed number. The cast keeps its 32 bits, so -1 becomes 0xFFFFFFFF instead
  // of being clamped.
  for (int i = 0; i < 4; ++i) k.c[i] = uint32_t(Arg_GetInt32(args, first + i));
  k.alpha = Arg_GetFloat(args, first + 4);
  return k;
}

// The script setters go through the same functions that native callers use, so a change to
// `F_DrawSetFont` reaches both.
void F_draw_set_font(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { F_DrawSetFont(Arg_GetInt32(args, 0)); }

void F_draw_set_halign(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  F_DrawSetHalign(Arg_GetInt32(args, 0));
}

void F_draw_set_valign(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  F_DrawSetValign(Arg_GetInt32(args, 0));
}

// The measuring builtins: a string argument (anything else is reported by the getter and measured
// as no text), separation and width -1 unless given.
template <int32_t (*Measure)(const char*, int32_t, int32_t), bool kExt>
void F_string_measure(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* text = Arg_GetString(args, 0);
  // The plain drawing builtins pass the same -1 pair, so a plain measure and a plain draw ask for
  // the same layout.
  int32_t separation = -1, width = -1;
  // `kExt` is fixed at compile time. The plain variants are registered with one argument, so they
  // must not touch arguments 1 and 2.
  if (kExt) {
    separation = Arg_GetInt32(args, 1);
    width = Arg_GetInt32(args, 2);
  }
  // The null test keeps a missing text away from `Measure` and still sets a result, 0.
  RValue_SetReal(&result, text ? Measure(text, separation, width) : 0);
}

// The text object is a local, so it lives until the function returns and the pointer from `Text()`
// stays usable for the whole draw. Passing a pointer taken from a temporary in an earlier
// statement would break that.
void F_draw_text(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const ValueText text(&args[2]);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  GR_Text_Draw(x, y, text.Text(), -1, -1);
}

void F_draw_text_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const ValueText text(&args[2]);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  const int32_t separation = Arg_GetInt32(args, 3), width = Arg_GetInt32(args, 4);
  GR_Text_Draw(x, y, text.Text(), separation, width);
}

// With no separation or width in the script call, the scales and angle follow the text directly as
// arguments 3 to 5. In the ext form they move up by two.
void F_draw_text_transformed(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const ValueText text(&args[2]);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  const float xscale = Arg_GetFloat(args, 3), yscale = Arg_GetFloat(args, 4), angle = Arg_GetFloat(args, 5);
  GR_Text_Draw_Transformed(x, y, text.Text(), -1, -1, xscale, yscale, angle);
}

void F_draw_text_ext_transformed(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const ValueText text(&args[2]);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  const int32_t separation = Arg_GetInt32(args, 3), width = Arg_GetInt32(args, 4);
  const float xscale = Arg_GetFloat(args, 5), yscale = Arg_GetFloat(args, 6), angle = Arg_GetFloat(args, 7);
  GR_Text_Draw_Transformed(x, y, text.Text(), separation, width, xscale, yscale, angle);
}

void F_draw_text_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const ValueText text(&args[2]);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  const CornerColours k = Corners(args, 3);
  GR_Text_Draw_Colour(x, y, text.Text(), -1, -1, k.c[0], k.c[1], k.c[2], k.c[3], k.alpha);
}

// Separation and width take arguments 3 and 4, so the colours start at 5 and alpha is argument 9,
// ten in all.
void F_draw_text_ext_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const ValueText text(&args[2]);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  const int32_t separation = Arg_GetInt32(args, 3), width = Arg_GetInt32(args, 4);
  const CornerColours k = Corners(args, 5);
  GR_Text_Draw_Colour(x, y, text.Text(), separation, width, k.c[0], k.c[1], k.c[2], k.c[3], k.alpha);
}

// Here the scales and angle push the colours to arguments 6 to 9, with alpha at 10.
void F_draw_text_transformed_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const ValueText text(&args[2]);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  const float xscale = Arg_GetFloat(args, 3), yscale = Arg_GetFloat(args, 4), angle = Arg_GetFloat(args, 5);
  const CornerColours k = Corners(args, 6);
  GR_Text_Draw_Transformed_Colour(x, y, text.Text(), -1, -1, xscale, yscale, angle, k.c[0], k.c[1], k.c[2], k.c[3],
                                  k.alpha);
}

// The longest form: layout at 3 and 4, scales and angle at 5 to 7, colours at 8 to 11 and alpha at
// 12.
void F_draw_text_ext_transformed_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const ValueText text(&args[2]);
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  const int32_t separation = Arg_GetInt32(args, 3), width = Arg_GetInt32(args, 4);
  const float xscale = Arg_GetFloat(args, 5), yscale = Arg_GetFloat(args, 6), angle = Arg_GetFloat(args, 7);
  const CornerColours k = Corners(args, 8);
  GR_Text_Draw_Transformed_Colour(x, y, text.Text(), separation, width, xscale, yscale, angle, k.c[0], k.c[1], k.c[2],
                                  k.c[3], k.alpha);
}

// The number after each function is its argument count. The functions ignore the count they are
// called with and index `args` directly, so it has to stay one above the highest index read: 13
// for draw_text_ext_transformed_colour, which reads up to argument 12. Both spellings of colour
// share one function.
const BuiltinTableEntry kTextDrawBuiltins[] = {
    {"draw_set_font", F_draw_set_font, 1, 0},
    {"draw_set_halign", F_draw_set_halign, 1, 0},
    {"draw_set_valign", F_draw_set_valign, 1, 0},
    {"string_width", F_string_measure<GR_Text_Width, false>, 1, 0},
    {"string_height", F_string_measure<GR_Text_Height, false>, 1, 0},
    {"string_width_ext", F_string_measure<GR_Text_Width, true>, 3, 0},
    {"string_height_ext", F_string_measure<GR_Text_Height, true>, 3, 0},
    {"draw_text", F_draw_text, 3, 0},
    {"draw_text_ext", F_draw_text_ext, 5, 0},
    {"draw_text_transformed", F_draw_text_transformed, 6, 1},
    {"draw_text_ext_transformed", F_draw_text_ext_transformed, 8, 1},
    {"draw_text_colour", F_draw_text_colour, 8, 1},
    {"draw_text_color", F_draw_text_colour, 8, 1},
    {"draw_text_ext_colour", F_draw_text_ext_colour, 10, 1},
    {"draw_text_ext_color", F_draw_text_ext_colour, 10, 1},
    {"draw_text_transformed_colour", F_draw_text_transformed_colour, 11, 1},
    {"draw_text_transformed_color", F_draw_text_transformed_colour, 11, 1},
    {"draw_text_ext_transformed_colour", F_draw_text_ext_transformed_colour, 13, 1},
    {"draw_text_ext_transformed_color", F_draw_text_ext_transformed_colour, 13, 1},
};

}  // namespace

// The drawing and measuring calls carry no font or alignment of their own, so these have to be set
// before the call they are meant for.
void F_DrawSetFont(int32_t font) { GR_Text_Set_Font(font); }
void F_DrawSetHalign(int32_t align) { GR_Text_Set_HAlign(align); }
void F_DrawSetValign(int32_t align) { GR_Text_Set_VAlign(align); }

namespace {

// A copy of a plain text for one draw, freed after it (null for no text).
class TextCopy {
 public:
  // The copy belongs to this object alone, and the destructor hands it to `MEM_FREE`, so it must
  // keep coming from `String_Dup`.
  explicit TextCopy(const char* text) : copy_(String_Dup(text)) {}
  ~TextCopy() { MEM_FREE(copy_); }
  // Copying is forbidden because two objects holding one pointer would free it twice.
  TextCopy(const TextCopy&) = delete;
  TextCopy& operator=(const TextCopy&) = delete;
  const char* Text() const { return copy_; }

 private:
  char* copy_;
};

}  // namespace

// The entry for native callers, who pass a C string instead of a script value. A null text draws
// nothing.
void F_DrawText(float x, float y, const char* text) {
  const TextCopy copy(text);
  if (copy.Text()) GR_Text_Draw(x, y, copy.Text(), -1, -1);
}

void F_DrawTextTransformed(float x, float y, const char* text, float xscale, float yscale, float angle) {
  const TextCopy copy(text);
  if (copy.Text()) GR_Text_Draw_Transformed(x, y, copy.Text(), -1, -1, xscale, yscale, angle);
}

// Makes no copy itself, since the ext version it calls already does. The -1 pair selects the plain
// layout.
void F_DrawTextColour(float x, float y, const char* text, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha) {
  F_DrawTextExtColour(x, y, text, -1, -1, c1, c2, c3, c4, alpha);
}

void F_DrawTextExtColour(float x, float y, const char* text, int32_t separation, int32_t width, int32_t c1, int32_t c2,
                         int32_t c3, int32_t c4, float alpha) {
  const TextCopy copy(text);
  // Colours arrive signed here and are cast to the unsigned form the graphics call takes, with
  // their bits unchanged, as in `Corners`.
  if (copy.Text())
    GR_Text_Draw_Colour(x, y, copy.Text(), separation, width, uint32_t(c1), uint32_t(c2), uint32_t(c3), uint32_t(c4),
                        alpha);
}

void F_DrawTextTransformedColour(float x, float y, const char* text, float xscale, float yscale, float angle,
                                 int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha) {
  F_DrawTextExtTransformedColour(x, y, text, -1, -1, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

void F_DrawTextExtTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                                    float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                                    float alpha) {
  const TextCopy copy(text);
  if (copy.Text())
    GR_Text_Draw_Transformed_Colour(x, y, copy.Text(), separation, width, xscale, yscale, angle, uint32_t(c1),
                                    uint32_t(c2), uint32_t(c3), uint32_t(c4), alpha);
}

void Function_TextDraw_Register() { Builtin_RegisterTable(kTextDrawBuiltins); }
