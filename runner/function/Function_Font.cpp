// Font builtins of the resource family: queries, fonts from font files and from sprites, replacing and
// deleting them. Thin adapters over the font table.
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "font/Font_Class.h"
#include "font/Font_Main.h"
#include "function/Function_Frame.h"
#include "function/Function_Sprite.h"
#include "sprite/Sprite_Main.h"

namespace {

CFontTL* FontAt(RValue* args, int i) { return Font_Data(Arg_GetInt32(args, i)); }

void F_font_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Font_Exists(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_font_get_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetString(&result, Font_Name(Arg_GetInt32(args, 0)));
}

void F_font_get_fontname(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CFontTL* f = FontAt(args, 0);
  RValue_SetString(&result, f && f->GetName() ? f->GetName() : "");
}

using Getter = double (*)(const CFontTL*);

// A query with the value of a missing font.
template <Getter get, int missing>
void Query(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CFontTL* f = FontAt(args, 0);
  RValue_SetReal(&result, f ? get(f) : double(missing));
}

double Size(const CFontTL* f) { return f->GetSize(); }
double Bold(const CFontTL* f) { return f->GetBold() ? 1 : 0; }
double Italic(const CFontTL* f) { return f->GetItalic() ? 1 : 0; }
double First(const CFontTL* f) { return f->GetFirst(); }
double Last(const CFontTL* f) { return f->GetLast(); }

void F_font_add(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Font_Add(Arg_GetText(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2),
                                   Arg_GetBool(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

// The sprite of font_add_sprite and its variants; -1 after the report when it is missing.
bool SpriteGiven(RValue* args, int i, const char* message) {
  if (Sprite_Exists(Arg_GetInt32(args, i))) return true;
  Error_Report(message, false);
  return false;
}

void F_font_add_sprite(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!SpriteGiven(args, 0, "Trying to create font from non-existing sprite.")) {
    RValue_SetReal(&result, -1.0);
    return;
  }
  RValue_SetReal(&result, Font_AddSprite(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2),
                                         Arg_GetInt32(args, 3)));
}

void F_font_add_sprite_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!SpriteGiven(args, 0, "Trying to create font from non-existing sprite.")) {
    RValue_SetReal(&result, -1.0);
    return;
  }
  RValue_SetReal(&result, Font_AddSpriteExt(Arg_GetInt32(args, 0), Arg_GetText(args, 1), Arg_GetBool(args, 2),
                                            Arg_GetInt32(args, 3)));
}

// The font of the replace builtins; 0 after the report when it is missing.
bool FontGiven(RValue& result, RValue* args) {
  if (FontAt(args, 0)) return true;
  Error_Report("Trying to replace non-existing font.", false);
  RValue_SetReal(&result, 0.0);
  return false;
}

void F_font_replace(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!FontGiven(result, args)) return;
  const bool done =
      Font_Replace(Arg_GetInt32(args, 0), Arg_GetText(args, 1), Arg_GetInt32(args, 2), Arg_GetBool(args, 3),
                   Arg_GetBool(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
  RValue_SetReal(&result, done ? 1.0 : 0.0);
}

void F_font_replace_sprite(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!FontGiven(result, args)) return;
  if (!SpriteGiven(args, 1, "Trying to replace font from non-existing sprite.")) {
    RValue_SetReal(&result, 0.0);
    return;
  }
  const bool done = Font_ReplaceSprite(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                       Arg_GetBool(args, 3), Arg_GetInt32(args, 4));
  RValue_SetReal(&result, done ? 1.0 : 0.0);
}

void F_font_replace_sprite_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!FontGiven(result, args)) return;
  if (!SpriteGiven(args, 1, "Trying to replace font from non-existing sprite.")) {
    RValue_SetReal(&result, 0.0);
    return;
  }
  const bool done = Font_ReplaceSpriteExt(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetText(args, 2),
                                          Arg_GetBool(args, 3), Arg_GetInt32(args, 4));
  RValue_SetReal(&result, done ? 1.0 : 0.0);
}

void F_font_delete(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!Font_Exists(index)) {
    Error_Report("Trying to delete non-existing font.", false);
    RValue_SetReal(&result, 0.0);
    return;
  }
  RValue_SetReal(&result, Font_Delete(index) ? 1.0 : 0.0);
}

const BuiltinTableEntry kFontBuiltins[] = {
    {"font_exists", F_font_exists, 1, 0},
    {"font_get_name", F_font_get_name, 1, 0},
    {"font_name", F_font_get_name, 1, 0},
    {"font_get_fontname", F_font_get_fontname, 1, 0},
    {"font_get_size", Query<Size, 0>, 1, 0},
    {"font_get_bold", Query<Bold, 0>, 1, 0},
    {"font_get_italic", Query<Italic, 0>, 1, 0},
    {"font_get_first", Query<First, -1>, 1, 0},
    {"font_get_last", Query<Last, -1>, 1, 0},
    {"font_add", F_font_add, 6, 1},
    {"font_add_sprite", F_font_add_sprite, 4, 1},
    {"font_add_sprite_ext", F_font_add_sprite_ext, 4, 1},
    {"font_replace", F_font_replace, 7, 1},
    {"font_replace_sprite", F_font_replace_sprite, 5, 1},
    {"font_replace_sprite_ext", F_font_replace_sprite_ext, 5, 1},
    {"font_delete", F_font_delete, 1, 1},
};

}  // namespace

void Function_Font_Register() { Builtin_RegisterTable(kFontBuiltins); }
