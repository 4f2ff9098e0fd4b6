// Background builtins of the resource family: queries, backgrounds made from files, a colour or a
// gradient, copies, alpha, deletion and saving. Thin adapters over the background table.
#include <memory>
#include <vector>

#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_Sprite.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "platform/Platform_Console.h"

namespace {

// Converts argument i to an index and looks it up in the background table. The pointer may be
// null, so each caller in this group tests it before use.
CBackground* BackgroundAt(RValue* args, int i) { return Background_Data(Arg_GetInt32(args, i)); }

// The optional preload argument at position i (on when it is not given).
bool PreloadArg(RValue* args, int argc, int i) { return argc > i ? Arg_GetBool(args, i) : true; }

using Getter = double (*)(const CBackground*);

// The getter is a template argument rather than a runtime one, so every instantiation has the
// plain builtin signature and can stand in the table as a function pointer, as Query<Width> does.
template <Getter get>
void Query(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CBackground* b = BackgroundAt(args, 0);
  // A missing background gives -1 without a report. The flag getters below return 0 or 1, so a
  // script can tell "no" from "no such background".
  RValue_SetReal(&result, b ? get(b) : -1.0);
}

double Width(const CBackground* b) { return b->GetWidth(); }
double Height(const CBackground* b) { return b->GetHeight(); }
// This getter and the two below turn a flag into the real 1 or 0, since Query can only pass on a
// double.
double Transparent(const CBackground* b) { return b->GetTransparent() ? 1 : 0; }
double Smooth(const CBackground* b) { return b->GetSmooth() ? 1 : 0; }
double Preload(const CBackground* b) { return b->GetPreload() ? 1 : 0; }

// Unlike the queries through Query, a missing index here is a normal answer and gives 0, not -1.
void F_background_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Background_Exists(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

// Passes the index straight to Background_Name without testing that it exists. The table binds
// this function to two names, background_get_name and background_name.
void F_background_get_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetString(&result, Background_Name(Arg_GetInt32(args, 0)));
}

void F_background_set_alpha_from_background(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CBackground* to = BackgroundAt(args, 0);
  const CBackground* from = BackgroundAt(args, 1);
  // The first argument is the background that changes, the second the source of the alpha. If
  // either is missing the call does nothing and reports nothing.
  if (to && from) to->SetAlphaFromBackground(from);
}

void F_background_create_colour(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // The entry has to be added first: CreateColour is called on a background that is already in the
  // table, and the index found here is also the builtin's result.
  const int32_t index = Background_AddEmpty();
  Background_Data(index)->CreateColour(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetUInt32(args, 2),
                                       PreloadArg(args, argc, 3));
  RValue_SetReal(&result, index);
}

// A new background of a captured bitmap (owned here); it stays empty without one.
int32_t NewBackgroundFrom(CBitmap32* captured, bool removeBack, bool smooth, bool preload, bool keepBackground) {
  // Takes ownership at once, so the bitmap is freed on each way out. It is destroyed when this
  // function returns, so CreateFromBitmap must not keep the pointer it is given.
  std::unique_ptr<CBitmap32> bitmap(captured);
  const int32_t index = Background_AddEmpty();
  // Without a bitmap this step is skipped but the index is still returned, so the script gets a
  // valid index to an empty background and not -1.
  if (bitmap) Background_Data(index)->CreateFromBitmap(bitmap.get(), removeBack, smooth, preload, keepBackground);
  return index;
}

// background_create_from_screen (x, y, w, h, removeback, smooth), or with a seventh argument, the
// preload flag, which also gives up keeping the background.
void F_background_create_from_screen(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // The capture is taken before a table entry is added. It may be null, which NewBackgroundFrom
  // accepts, and ownership passes to that function below.
  CBitmap32* bitmap = GR_Screen_Capture_Bitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                               Arg_GetInt32(args, 3));
  // Here removeback and smooth count as set when their integer value is above 0, so -1 means off.
  // The surface variant reads them with Arg_GetBool instead.
  const bool removeBack = Arg_GetInt32(args, 4) > 0, longForm = argc >= 7;
  // With six arguments preload is off, and the background is kept unless removeback is set. With
  // seven, preload comes from argument 6 and keepBackground is false whatever removeback says. For
  // example, six arguments with removeback 0 give preload false and keep true; adding a seventh
  // argument of 1 gives preload true and keep false.
  RValue_SetReal(&result, NewBackgroundFrom(bitmap, removeBack, Arg_GetInt32(args, 5) > 0,
                                            longForm && Arg_GetBool(args, 6), !longForm && !removeBack));
}

// background_create_from_surface (surface, x, y, w, h, removeback, smooth[, preload]).
void F_background_create_from_surface(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // Argument 0 is the surface, so the rectangle sits one position later than in the screen
  // variant.
  CBitmap32* bitmap = GR_Surface_Create_Bitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                               Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
  // Keeping the background is simply the opposite of removeback here; the number of arguments has
  // no say in it. An omitted preload means on, whereas the screen variant takes it as off.
  const bool removeBack = Arg_GetBool(args, 5);
  RValue_SetReal(&result,
                 NewBackgroundFrom(bitmap, removeBack, Arg_GetBool(args, 6), PreloadArg(args, argc, 7), !removeBack));
}

// Follows the same steps as the colour builtin: add an entry, fill it, return its index. The two
// colours are read as unsigned 32-bit values, and preload is argument 5, on when omitted.
void F_background_create_gradient(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const int32_t index = Background_AddEmpty();
  Background_Data(index)->CreateGradient(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetUInt32(args, 2),
                                         Arg_GetUInt32(args, 3), Arg_GetInt32(args, 4), PreloadArg(args, argc, 5));
  RValue_SetReal(&result, index);
}

// ---- Texture prefetch and flush ----

template <bool kFlush>
int32_t TextureWork(const char* builtin, int32_t index) {
  // Shared by the single and the array builtins, so its parameters are just the builtin's name and
  // one index. Both outcomes return 0; a missing background shows up only as a console line that
  // carries the name and the index.
  const CBackground* b = Background_Data(index);
  if (!b) {
    DebugConsole->Output("%s: Background id %d not found\n", builtin, index);
    return 0;
  }
  // A background with an entry uses the texture of that entry's page, otherwise its own texture.
  // In the first case the call affects the whole page, including whatever else is drawn from it.
  // Prefetch (kFlush false) passes true and makes the texture resident; flush passes false.
  GR_Texture_SetResident(b->GetEntry() ? b->GetEntry()->texturePage : b->GetTextureId(), !kFlush);
  return 0;
}

// One body serves both builtins; kFlush picks the work as well as the name shown in the console
// message.
template <bool kFlush>
void F_background_texture(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result,
                 TextureWork<kFlush>(kFlush ? "background_flush" : "background_prefetch", Arg_GetInt32(args, 0)));
}

// Hands over the argument itself, not an integer read from it, because it holds an array of
// indices. TextureWork runs as the callback, so single and multi calls treat an index the same
// way.
template <bool kFlush>
void F_background_texture_multi(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Resource_ForEachOfArray(result, &args[0], kFlush ? "background_flush_multi" : "background_prefetch_multi",
                          TextureWork<kFlush>);
}

// The result is whatever Background_Add returns, with no report added here. The file name comes
// first, then two flags, then the optional preload.
void F_background_add(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, Background_Add(Arg_GetText(args, 0), Arg_GetBool(args, 1), Arg_GetBool(args, 2),
                                         PreloadArg(args, argc, 3)));
}

// There are no flag arguments in this variant, so the optional preload moves up to position 1.
void F_background_add_alpha(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, Background_AddAlpha(Arg_GetText(args, 0), PreloadArg(args, argc, 1)));
}

// The background a replace builtin names; false, with the report and the result 0, when there is none.
bool ReplaceTarget(RValue& result, int32_t index) {
  // On success the result is left untouched, so the caller must set it itself after the
  // replacement.
  if (Background_Exists(index)) return true;
  Error_Report("Trying to replace non-existing background.", false);
  RValue_SetReal(&result, 0.0);
  return false;
}

// The index is checked before the file name and flags are read, so a bad index is reported ahead
// of any problem with the file. A failed replacement also gives 0, but without a report from here.
void F_background_replace(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!ReplaceTarget(result, index)) return;
  const bool done = Background_Replace(index, Arg_GetText(args, 1), Arg_GetBool(args, 2), Arg_GetBool(args, 3),
                                       PreloadArg(args, argc, 4));
  RValue_SetReal(&result, done ? 1.0 : 0.0);
}

// Works like background_replace without the two flags, which puts the optional preload at position
// 2.
void F_background_replace_alpha(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!ReplaceTarget(result, index)) return;
  const bool done = Background_ReplaceAlpha(index, Arg_GetText(args, 1), PreloadArg(args, argc, 2));
  RValue_SetReal(&result, done ? 1.0 : 0.0);
}

// The existence test comes first so that a bad index gets its own report. The result 0 alone
// doesn't tell a missing background from a deletion that failed.
void F_background_delete(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!Background_Exists(index)) {
    Error_Report("Trying to delete non-existing background.", false);
    RValue_SetReal(&result, 0.0);
    return;
  }
  RValue_SetReal(&result, Background_Delete(index) ? 1.0 : 0.0);
}

void F_background_duplicate(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!Background_Exists(index)) {
    Error_Report("Trying to duplicate non-existing background.", false);
    // The failure value is -1 and not 0 as in background_delete, because a successful call returns
    // an index and not a yes or no.
    RValue_SetReal(&result, -1.0);
    return;
  }
  RValue_SetReal(&result, Background_Duplicate(index));
}

// Makes no existence test of its own: Background_Assign judges both indices and its false leads to
// one general report. The result is not set on either path.
void F_background_assign(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!Background_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) {
    Error_Report("Error assigning a background.", false);
  }
}

void F_background_save(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const CBackground* b = BackgroundAt(args, 0);
  const char* name = Arg_GetString(args, 1);
  // A name that comes back null is treated like a missing background and gets the same report.
  if (!b || !name) {
    Error_Report("Trying to save non-existing background bitmap.", false);
    return;
  }
  // A background can exist without pixels to write. That case goes to the console and not through
  // Error_Report.
  if (!b->bitmap || !b->bitmap->Exists()) {
    DebugConsole->Output("background_save() failed - no bitmap data available\n");
    return;
  }
  // ToRGBA gets a bare pointer with no size, so the vector must hold the full four bytes per
  // pixel. The casts come before the multiplication to keep it out of 32-bit int arithmetic. A 640
  // by 480 bitmap needs 1228800 bytes.
  std::vector<uint8_t> rgba(size_t(b->bitmap->GetWidth()) * size_t(b->bitmap->GetHeight()) * 4);
  b->bitmap->ToRGBA(rgba.data());
  write_png_file(name, rgba.data(), b->bitmap->GetWidth(), b->bitmap->GetHeight());
}

// Some functions appear under two names, such as the color and colour spellings. The last column
// is 0 for the plain queries and 1 for everything else. The two builtins that take another
// background as source are bound to F_ResourceUnsupported, so their names stay registered.
const BuiltinTableEntry kBackgroundBuiltins[] = {
    {"background_exists", F_background_exists, 1, 0},
    {"background_get_name", F_background_get_name, 1, 0},
    {"background_name", F_background_get_name, 1, 0},
    {"background_get_width", Query<Width>, 1, 0},
    {"background_get_height", Query<Height>, 1, 0},
    {"background_get_transparent", Query<Transparent>, 1, 0},
    {"background_get_smooth", Query<Smooth>, 1, 0},
    {"background_get_preload", Query<Preload>, 1, 0},
    {"background_set_alpha_from_background", F_background_set_alpha_from_background, 2, 1},
    {"background_create_color", F_background_create_colour, 3, 1},
    {"background_create_colour", F_background_create_colour, 3, 1},
    {"background_create_gradient", F_background_create_gradient, 5, 1},
    {"background_create_from_screen", F_background_create_from_screen, 6, 1},
    {"background_create_from_surface", F_background_create_from_surface, 7, 1},
    {"background_add", F_background_add, 3, 1},
    {"background_add_alpha", F_background_add_alpha, 2, 1},
    {"background_replace", F_background_replace, 4, 1},
    {"background_replace_alpha", F_background_replace_alpha, 3, 1},
    {"background_delete", F_background_delete, 1, 1},
    {"background_duplicate", F_background_duplicate, 1, 1},
    {"background_assign", F_background_assign, 2, 1},
    {"background_save", F_background_save, 2, 1},
    {"background_prefetch", F_background_texture<false>, 1, 1},
    {"background_prefetch_multi", F_background_texture_multi<false>, 1, 1},
    {"background_flush", F_background_texture<true>, 1, 1},
    {"background_flush_multi", F_background_texture_multi<true>, 1, 1},
    {"background_add_background", F_ResourceUnsupported, 1, 1},
    {"background_replace_background", F_ResourceUnsupported, 2, 1},
};

}  // namespace

// The one function here with external linkage; the builtins are reached through the table it
// registers.
void Function_Background_Register() { Builtin_RegisterTable(kBackgroundBuiltins); }
