// Sprite builtins: thin adapters over the sprite table and CSprite. A missing sprite answers -1 where
// the builtin has a result; vector and skeleton sprites are refused by the operations that need pixels.
#include "function/Function_Sprite.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "platform/Platform_Console.h"
#include "room/Room_Class.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

// A flag argument: an integer, on when it is above 0 (so 0.5 is off).
bool Flag(RValue* args, int i) { return Arg_GetInt32(args, i) > 0; }

// Null for a missing sprite, and each handler must test for it. Handlers that also need the number
// convert the argument again.
CSprite* SpriteAt(RValue* args, int i) { return Sprite_Data(Arg_GetInt32(args, i)); }

// Reads through s, so callers rule out null first. False means a vector or a skeleton sprite,
// which the error texts often both call vector.
bool IsBitmap(const CSprite* s) { return s->kind == SPRITE_KIND_BITMAP; }

// Every instance of the room that shows the sprite gets its box recomputed and its place in the
// collision tree updated.
void MarkInstancesOf(int32_t sprite) {
  // Without a current room there are no instance lists to walk, and the sprite change alone is
  // enough.
  if (!Run_Room) return;
  // Deactivated instances are included, or one that is activated later could come back with the
  // box of the old sprite settings.
  for (InstanceList* list : {&Run_Room->active, &Run_Room->deactivated}) {
    // The next pointer is read after MarkMoved, so MarkMoved must not take the instance out of
    // this list.
    for (CInstance* i = list->first; i; i = i->m_next) {
      if (i->i_spriteindex == sprite) i->MarkMoved();
    }
  }
}

// ---- Queries ----

using Getter = double (*)(const CSprite*);

// One handler for all simple properties. The getter is fixed at compile time, so a new property
// needs a one-line getter and a table row.
template <Getter get>
void Query(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CSprite* s = SpriteAt(args, 0);
  // -1 is also a possible value, for example an x offset set to -1; a script that must tell the
  // two apart has to ask sprite_exists.
  RValue_SetReal(&result, s ? get(s) : -1.0);
}

// Query calls these getters only with a sprite that exists, so they read it without a null test.
double Frames(const CSprite* s) { return s->numFrames; }
double Width(const CSprite* s) { return s->width; }
double Height(const CSprite* s) { return s->height; }
double XOffset(const CSprite* s) { return s->xOrigin; }
double YOffset(const CSprite* s) { return s->yOrigin; }
double BoxMode(const CSprite* s) { return s->bboxMode; }
double BoxLeft(const CSprite* s) { return s->bbox.left; }
double BoxRight(const CSprite* s) { return s->bbox.right; }
double BoxTop(const CSprite* s) { return s->bbox.top; }
double BoxBottom(const CSprite* s) { return s->bbox.bottom; }
double Transparent(const CSprite* s) { return s->transparent ? 1 : 0; }
double Smooth(const CSprite* s) { return s->smooth ? 1 : 0; }
double Preload(const CSprite* s) { return s->preload ? 1 : 0; }
double Precise(const CSprite* s) { return s->precise ? 1 : 0; }

void F_sprite_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Sprite_Exists(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_sprite_get_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // There is no test for a missing sprite here; what it is called is up to Sprite_Name.
  RValue_SetString(&result, Sprite_Name(Arg_GetInt32(args, 0)));
}

// ---- Properties ----

void F_sprite_set_offset(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CSprite* s = SpriteAt(args, 0);
  if (!s) return;
  // The origin is kept in whole pixels and not limited to the sprite's area, so it may be negative
  // or lie outside the image.
  s->xOrigin = Arg_GetInt32(args, 1);
  s->yOrigin = Arg_GetInt32(args, 2);
  // The culling radius follows the origin: with the old one a sprite inside the view could be culled.
  s->ComputeCullRadius();
  // Comes last, so the instances are marked once both the origin and the radius are new.
  MarkInstancesOf(Arg_GetInt32(args, 0));
}

void F_sprite_set_bbox_mode(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CSprite* s = SpriteAt(args, 0);
  if (!s) return;
  // The box settings belong to the sprite and are shared by all instances showing it, which is why
  // those are marked straight after.
  s->SetBoundingBoxMode(Arg_GetInt32(args, 1));
  MarkInstancesOf(Arg_GetInt32(args, 0));
}

void F_sprite_set_bbox(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CSprite* s = SpriteAt(args, 0);
  if (!s) return;
  // The four numbers are passed in script order and are not checked or sorted here.
  s->SetBoundingBox(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
  MarkInstancesOf(Arg_GetInt32(args, 0));
}

void F_sprite_set_precise(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CSprite* s = SpriteAt(args, 0);
  if (!s) return;
  // A vector or skeleton sprite is accepted once it has masks. The refusal comes before
  // SetPrecise, so the flag and the instances stay as they were.
  if (!IsBitmap(s) && s->masks.count == 0) {
    Error_Report("sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated",
                 false);
    return;
  }
  s->SetPrecise(Flag(args, 1));
  MarkInstancesOf(Arg_GetInt32(args, 0));
}

void F_sprite_collision_mask(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CSprite* s = SpriteAt(args, 0);
  // A missing sprite or one without frames is left alone, and a vector or skeleton sprite is refused
  // before anything of it changes: its precise flag is set only with the masks it gets.
  if (!s || s->numFrames <= 0) return;
  // Refused for every sprite that is not a bitmap, even one that already has masks, which
  // sprite_set_precise would accept.
  if (!IsBitmap(s)) {
    Error_Report("sprite_collision_mask: not supported for vector sprites", false);
    return;
  }
  // Set before the masks are asked for, so SetCollisionMask already finds a precise sprite.
  s->precise = true;
  tagKxRECT box;
  // The box is given as left, top, right, bottom in arguments 3 to 6, after the flag and the mode
  // in 1 and 2.
  box.left = Arg_GetInt32(args, 3);
  box.top = Arg_GetInt32(args, 4);
  box.right = Arg_GetInt32(args, 5);
  box.bottom = Arg_GetInt32(args, 6);
  // The last argument is read as unsigned, which leaves room for values up to 4294967295.
  s->SetCollisionMask(Flag(args, 1), Arg_GetInt32(args, 2), box, Arg_GetInt32(args, 7), Arg_GetUInt32(args, 8));
  MarkInstancesOf(Arg_GetInt32(args, 0));
}

// ---- Texture prefetch and flush ----

// Makes every frame's texture resident (prefetch) or lets it go (flush); -1, after the console line,
// for a sprite whose frames are no textures, 0 otherwise (also for a missing sprite).
template <bool kFlush>
int32_t TextureWork(const char* builtin, int32_t index) {
  const CSprite* s = Sprite_Data(index);
  if (!s) {
    DebugConsole->Output("%s: Sprite id %d not found\n", builtin, index);
    // 0 and not -1, because the array walk stops at -1: a sprite that is not found is noted and
    // the rest of the array is still worked through, while a vector or skeleton sprite ends it.
    return 0;
  }
  if (!IsBitmap(s)) {
    DebugConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", builtin, index);
    return -1;
  }
  // The flag is turned round: prefetch asks for true and flush for false. A sprite without frames
  // does nothing and still answers 0.
  for (int32_t f = 0; f < s->numFrames; ++f) GR_Texture_SetResident(s->TextureOfFrame(f), !kFlush);
  return 0;
}

template <bool kFlush>
void F_sprite_texture(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The builtin's name is passed along only for the console lines, so both directions can share
  // one function.
  RValue_SetReal(&result, TextureWork<kFlush>(kFlush ? "sprite_flush" : "sprite_prefetch", Arg_GetInt32(args, 0)));
}

template <bool kFlush>
void F_sprite_texture_multi(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // TextureWork has just the signature the array walk calls, and the same kFlush picks the name
  // and the work, so the two cannot disagree.
  Resource_ForEachOfArray(result, &args[0], kFlush ? "sprite_flush_multi" : "sprite_prefetch_multi",
                          TextureWork<kFlush>);
}

// ---- Loading ----

// sprite_add (fname, imgnumb, removeback, smooth, xorig, yorig) or the eight-argument form
// (fname, imgnumb, precise, transparent, smooth, preload, xorig, yorig).
void F_sprite_add(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const char* name = Arg_GetText(args, 0);
  const int32_t frames = Arg_GetInt32(args, 1);
  int32_t index;
  // The form is told by the count alone. With seven arguments the short form is used and the
  // seventh is not read.
  if (argc >= 8) {
    index = Sprite_Add(name, frames, Flag(args, 2), Flag(args, 3), Flag(args, 4), Flag(args, 5), Arg_GetInt32(args, 6),
                       Arg_GetInt32(args, 7));
  } else {
    // The short form has no precise or preload argument, so both are false here. Its origin is in
    // arguments 4 and 5, where the long form has smooth and preload.
    index = Sprite_Add(name, frames, false, Flag(args, 2), Flag(args, 3), false, Arg_GetInt32(args, 4),
                       Arg_GetInt32(args, 5));
  }
  // The index is passed on as it came from Sprite_Add, including whatever it gives for a failed
  // load.
  RValue_SetReal(&result, index);
}

// sprite_replace (ind, fname, imgnumb, removeback, smooth, xorig, yorig) or the nine-argument form.
void F_sprite_replace(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!Sprite_Exists(index)) {  // out of range, or a slot whose sprite was deleted
    // -1 means there is no such sprite, while 0 below means it exists but the replacement failed.
    // The file name and the rest are not read in this case.
    RValue_SetReal(&result, -1.0);
    return;
  }
  const char* name = Arg_GetText(args, 1);
  const int32_t frames = Arg_GetInt32(args, 2);
  bool done;
  if (argc >= 9) {
    done = Sprite_Replace(index, name, frames, Flag(args, 3), Flag(args, 4), Flag(args, 5), Flag(args, 6),
                          Arg_GetInt32(args, 7), Arg_GetInt32(args, 8));
  } else {
    // The short form passes true for precise and preload, where the short form of sprite_add
    // passes false for both. Keep this in mind before sharing code between them.
    done = Sprite_Replace(index, name, frames, true, Flag(args, 3), Flag(args, 4), true, Arg_GetInt32(args, 5),
                          Arg_GetInt32(args, 6));
  }
  RValue_SetReal(&result, done ? 1.0 : 0.0);
}

void F_sprite_add_alpha(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // There is only one form, so the argument count is not looked at; the origin is always in
  // arguments 4 and 5.
  RValue_SetReal(&result, Sprite_AddAlpha(Arg_GetText(args, 0), Arg_GetInt32(args, 1), Flag(args, 2), Flag(args, 3),
                                          Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

void F_sprite_replace_alpha(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // No test for the sprite here, unlike sprite_replace: the number goes straight to
  // Sprite_ReplaceAlpha, and the script gets 1 or 0, never -1.
  const bool done = Sprite_ReplaceAlpha(Arg_GetInt32(args, 0), Arg_GetText(args, 1), Arg_GetInt32(args, 2),
                                        Flag(args, 3), Flag(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
  RValue_SetReal(&result, done ? 1.0 : 0.0);
}

// ---- From the screen and from surfaces ----

// How a sprite is made from a captured bitmap: the short form's flags, or the long form's (a
// precise flag and a preload flag of its own, the background not kept).
struct CaptureFlags {
  // CaptureArgs fills these by position in braces, so a change in the order of the fields must be
  // made there too. The flags are all of one type and the compiler would not notice a swap.
  bool precise, transparent, smooth, preload, keepBackground;
  int32_t xOrigin, yOrigin;
};

// The flags of the arguments after the rectangle, from position `at`: (remove background, smooth,
// x origin, y origin), or with ten or eleven arguments (precise, transparent, smooth, preload, x
// origin, y origin).
CaptureFlags CaptureArgs(RValue* args, int32_t argc, int32_t at, int32_t longCount, bool shortPreload) {
  // The long form has six arguments after the rectangle, so longCount is at + 6: 4 and 10 for the
  // screen, 5 and 11 for a surface. Any smaller count is read as the short form.
  if (argc >= longCount)
    return {Flag(args, at), Flag(args, at + 1),         Flag(args, at + 2),        Flag(args, at + 3),
            false,          Arg_GetInt32(args, at + 4), Arg_GetInt32(args, at + 5)};
  // One argument decides two fields. With 1 the sprite is transparent and the background is not
  // kept; with 0 it is the other way round. The precise flag is true in either case.
  const bool removeBack = Flag(args, at);
  return {true,
          removeBack,
          Flag(args, at + 1),
          shortPreload,
          !removeBack,
          Arg_GetInt32(args, at + 2),
          Arg_GetInt32(args, at + 3)};
}

// A new sprite of a captured bitmap (owned here); it stays empty without one.
int32_t NewSpriteFrom(CBitmap32* captured, const CaptureFlags& f) {
  // Ownership is taken before anything else, so the bitmap is freed on each way out.
  std::unique_ptr<CBitmap32> bitmap(captured);
  // The sprite is added even when the capture gave nothing, so the script gets a valid index of an
  // empty sprite, not an error value.
  const int32_t index = Sprite_AddEmpty();
  if (bitmap)
    Sprite_Data(index)->CreateFromBitmap(bitmap.get(), f.precise, f.transparent, f.smooth, f.preload, f.xOrigin,
                                         f.yOrigin, f.keepBackground);
  return index;
}

// The sprite of argument 0 when a frame can be added to it; null (after the error for a vector or
// skeleton sprite) otherwise.
CSprite* SpriteToAddTo(const char* name, RValue* args) {
  // A missing sprite gives null without a word; only one of the wrong kind is reported. The
  // callers treat both the same and add nothing.
  CSprite* s = SpriteAt(args, 0);
  if (s && !IsBitmap(s)) {
    Error_Report((std::string(name) + ": not supported with vector sprites").c_str(), false);
    return nullptr;
  }
  return s;
}

// Appends a frame of a captured bitmap (owned here), stretched to the sprite's size.
void AddFrameFrom(CSprite* s, CBitmap32* captured, bool removeBack, bool smooth) {
  std::unique_ptr<CBitmap32> bitmap(captured);
  // With no bitmap the sprite keeps the frames it has. As in the short capture form, the last
  // argument, keeping the background, is the opposite of removing it.
  if (bitmap) s->AddFromBitmap(bitmap.get(), removeBack, smooth, !removeBack);
}

// sprite_create_from_screen (x, y, w, h, removeback, smooth, xorig, yorig), or the ten-argument form.
void F_sprite_create_from_screen(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // The caller owns the captured bitmap, which may be null; NewSpriteFrom takes it over and deals
  // with both cases.
  CBitmap32* bitmap = GR_Screen_Capture_Bitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                               Arg_GetInt32(args, 3));
  // The flags start at 4, after x, y, w and h. The closing true is the preload value of the short
  // form, which for a surface is false.
  RValue_SetReal(&result, NewSpriteFrom(bitmap, CaptureArgs(args, argc, 4, 10, true)));
}

// sprite_create_from_surface (surface, x, y, w, h, removeback, smooth, xorig, yorig), or the
// eleven-argument form, which like the screen's long form keeps no background: the converting copy.
void F_sprite_create_from_surface(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // The surface number comes first, so the rectangle is in arguments 1 to 4 and the flags begin at
  // 5.
  CBitmap32* bitmap = GR_Surface_Create_Bitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                               Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
  RValue_SetReal(&result, NewSpriteFrom(bitmap, CaptureArgs(args, argc, 5, 11, false)));
}

void F_sprite_add_from_screen(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The sprite is checked before the capture, so a refused call reads nothing back from the screen
  // and has no bitmap to free.
  if (CSprite* s = SpriteToAddTo("sprite_add_from_screen", args))
    AddFrameFrom(s,
                 GR_Screen_Capture_Bitmap(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                          Arg_GetInt32(args, 4)),
                 Flag(args, 5), Flag(args, 6));
}

void F_sprite_add_from_surface(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The sprite is argument 0 and the surface argument 1, so each later argument is one place
  // further on than in sprite_add_from_screen.
  if (CSprite* s = SpriteToAddTo("sprite_add_from_surface", args))
    AddFrameFrom(s,
                 GR_Surface_Create_Bitmap(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                          Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)),
                 Flag(args, 6), Flag(args, 7));
}

// ---- Copies, edits, deletion ----

void F_sprite_delete(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  // As in sprite_replace, a sprite that does not exist answers -1, and 0 is left for a deletion
  // that failed.
  if (!Sprite_Exists(index)) {
    RValue_SetReal(&result, -1.0);
    return;
  }
  RValue_SetReal(&result, Sprite_Delete(index) ? 1.0 : 0.0);
}

void F_sprite_duplicate(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CSprite* s = SpriteAt(args, 0);
  if (!s) {
    RValue_SetReal(&result, -1.0);
    return;
  }
  // The two refusals report an error and leave the result as the frame prepared it; only a missing
  // sprite answers -1.
  if (s->kind == SPRITE_KIND_SKELETON_DATA) {
    Error_Report("sprite_duplicate: not supported for skeleton based sprites", false);
    return;
  }
  if (s->kind == SPRITE_KIND_VECTOR) {
    Error_Report("sprite_duplicate: not supported for vector sprites", false);
    return;
  }
  // The answer is the number of the copy; the original is only read here.
  RValue_SetReal(&result, Sprite_Duplicate(Arg_GetInt32(args, 0)));
}

// The refusals that sprite_assign and sprite_merge share: both sprites must exist and be bitmaps.
bool PairAllowed(const char* builtin, const char* missing, const CSprite* to, const CSprite* from) {
  // Must come before the refusals below, which read the kind through both pointers.
  if (!to || !from) {
    Error_Report(missing, false);
    return false;
  }
  struct Refusal {
    const CSprite* sprite;
    int32_t kind;
    const char* text;
  };
  // The first row that fits gives the message, so the order matters: with a skeleton destination
  // and a vector source the second row is met first, and the text speaks of the source.
  const Refusal refusals[] = {
      {to, SPRITE_KIND_VECTOR, "not supported for vector sprites - destination sprite is a vector sprite"},
      {from, SPRITE_KIND_VECTOR, "not supported for vector sprites - source sprite is a vector sprite"},
      {to, SPRITE_KIND_SKELETON_DATA,
       "not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
      {from, SPRITE_KIND_SKELETON_DATA,
       "not supported for skeleton based sprites - source sprite is a skeleton sprite"},
  };
  for (const Refusal& r : refusals) {
    if (r.sprite->kind != r.kind) continue;
    // The longest text has 82 characters and sprite_assign with its colon and space adds 15, so 97
    // fit well. A longer text would be cut off by snprintf, not written past the end.
    char message[160];
    std::snprintf(message, sizeof message, "%s: %s", builtin, r.text);
    Error_Report(message, false);
    return false;
  }
  return true;
}

void F_sprite_assign(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!PairAllowed("sprite_assign", "Cannot assign to or from non-existing sprite", SpriteAt(args, 0),
                   SpriteAt(args, 1))) {
    return;
  }
  // The copy can still fail for two sprites that passed the checks. That is reported as an error,
  // since the builtin writes no result.
  if (!Sprite_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) Error_Report("Error assigning a sprite.", false);
}

void F_sprite_merge(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CSprite* to = SpriteAt(args, 0);
  const CSprite* from = SpriteAt(args, 1);
  // After this line both pointers are known to be set and both sprites to be bitmaps, so Merge can
  // be called without more tests.
  if (!PairAllowed("sprite_merge", "Cannot merge to or from non-existing sprite", to, from)) return;
  to->Merge(from);
}

void F_sprite_set_alpha_from_sprite(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CSprite* to = SpriteAt(args, 0);
  const CSprite* from = SpriteAt(args, 1);
  // A missing sprite is ignored silently here, while sprite_assign and sprite_merge report it.
  if (!to || !from) return;
  // The sprite to change is tested first, so when neither is a bitmap the message names that one.
  if (!IsBitmap(to)) {
    Error_Report(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite", false);
    return;
  }
  if (!IsBitmap(from)) {
    Error_Report(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
        "vector sprite",
        false);
    return;
  }
  to->SetAlphaFromSprite(from);
}

// ---- Saving ----

void F_sprite_save(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const CSprite* s = SpriteAt(args, 0);
  if (!s) return;
  if (!IsBitmap(s)) {
    Error_Report("sprite_save: not supported for vector sprites", false);
    return;
  }
  const CBitmap32* frame = s->GetFrameBitmap(Arg_GetInt32(args, 1));
  // The frame number is not checked before the lookup, so a null bitmap and one without data are
  // both caught here, before its size is read.
  if (!frame || !frame->Exists()) {
    DebugConsole->Output("sprite_save() failed - no bitmap data available\n");
    return;
  }
  // The sizes are widened before they are multiplied, so a large frame does not overflow 32 bits.
  // A frame of 64 by 32 needs 8192 bytes.
  std::vector<uint8_t> rgba(size_t(frame->GetWidth()) * size_t(frame->GetHeight()) * 4);
  // ToRGBA is given no length, so the buffer must be sized from this same frame.
  frame->ToRGBA(rgba.data());
  write_png_file(Arg_GetText(args, 2), rgba.data(), frame->GetWidth(), frame->GetHeight());
}

void F_sprite_save_strip(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const CSprite* s = SpriteAt(args, 0);
  const char* name = Arg_GetString(args, 1);
  // Null is ruled out here before the kind is read below. A missing sprite, no name or no frames
  // ends the call without a message and without a file.
  if (!s || !name || s->numFrames <= 0) return;
  if (!IsBitmap(s)) {
    Error_Report("sprite_save_strip: not supported for vector sprites", false);
    return;
  }
  // The frames stand side by side in one row: three frames of 16 by 8 make a strip 48 wide and 8
  // high, 1536 bytes, with a frame buffer of 512.
  const size_t w = size_t(s->width), h = size_t(s->height), stripWidth = w * size_t(s->numFrames);
  std::vector<uint8_t> strip(stripWidth * h * 4), frame(w * h * 4);
  for (int32_t k = 0; k < s->numFrames; ++k) {
    const CBitmap32* b = s->GetFrameBitmap(k);
    // Each frame must have just the sprite's size, because the one frame buffer is made for that
    // size and ToRGBA would write past it for a larger frame. One bad frame ends the whole save,
    // and as the file is written after the loop, none is left half done.
    if (!b || !b->Exists() || size_t(b->GetWidth()) != w || size_t(b->GetHeight()) != h) {
      DebugConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
      return;
    }
    b->ToRGBA(frame.data());
    // Copied row by row, since rows follow each other directly in a frame but are a whole strip
    // apart in the strip. With 16 by 8 frames and a strip 48 wide, row 2 of frame 1 is bytes 128
    // to 191 of the frame and goes to byte 448, which is (2 * 48 + 16) * 4.
    for (size_t y = 0; y < h; ++y) {
      std::copy(frame.begin() + long(y * w * 4), frame.begin() + long((y + 1) * w * 4),
                strip.begin() + long((y * stripWidth + size_t(k) * w) * 4));
    }
  }
  write_png_file(name, strip.data(), int32_t(stripWidth), int32_t(h));
}

// For the builtins with two forms the count is that of the short form, such as 6 for sprite_add,
// and the handler finds the long form from the count it is called with. The Builtin_Zero and
// F_ResourceUnsupported rows keep names known to scripts that have no work behind them here.
const BuiltinTableEntry kSpriteBuiltins[] = {
    {"sprite_exists", F_sprite_exists, 1, 0},
    {"sprite_get_name", F_sprite_get_name, 1, 0},
    {"sprite_name", F_sprite_get_name, 1, 0},
    {"sprite_get_number", Query<Frames>, 1, 0},
    {"sprite_get_width", Query<Width>, 1, 0},
    {"sprite_get_height", Query<Height>, 1, 0},
    {"sprite_get_xoffset", Query<XOffset>, 1, 0},
    {"sprite_get_yoffset", Query<YOffset>, 1, 0},
    {"sprite_get_bbox_mode", Query<BoxMode>, 1, 0},
    {"sprite_get_bbox_left", Query<BoxLeft>, 1, 0},
    {"sprite_get_bbox_right", Query<BoxRight>, 1, 0},
    {"sprite_get_bbox_top", Query<BoxTop>, 1, 0},
    {"sprite_get_bbox_bottom", Query<BoxBottom>, 1, 0},
    {"sprite_get_transparent", Query<Transparent>, 1, 0},
    {"sprite_get_smooth", Query<Smooth>, 1, 0},
    {"sprite_get_preload", Query<Preload>, 1, 0},
    {"sprite_get_precise", Query<Precise>, 1, 0},
    {"sprite_set_offset", F_sprite_set_offset, 3, 1},
    {"sprite_set_bbox_mode", F_sprite_set_bbox_mode, 2, 1},
    {"sprite_set_bbox", F_sprite_set_bbox, 5, 1},
    {"sprite_set_precise", F_sprite_set_precise, 2, 1},
    {"sprite_collision_mask", F_sprite_collision_mask, 9, 0},
    {"sprite_prefetch", F_sprite_texture<false>, 1, 1},
    {"sprite_prefetch_multi", F_sprite_texture_multi<false>, 1, 1},
    {"sprite_flush", F_sprite_texture<true>, 1, 1},
    {"sprite_flush_multi", F_sprite_texture_multi<true>, 1, 1},
    {"sprite_set_cache_size", Builtin_Zero, 2, 0},
    {"sprite_set_cache_size_ext", Builtin_Zero, 3, 0},
    {"sprite_get_tpe", Builtin_Zero, 2, 0},
    {"font_set_cache_size", Builtin_Zero, 2, 0},
    {"sprite_add", F_sprite_add, 6, 1},
    {"sprite_replace", F_sprite_replace, 7, 1},
    {"sprite_add_alpha", F_sprite_add_alpha, 6, 1},
    {"sprite_replace_alpha", F_sprite_replace_alpha, 7, 1},
    {"sprite_create_from_screen", F_sprite_create_from_screen, 8, 1},
    {"sprite_create_from_surface", F_sprite_create_from_surface, 9, 1},
    {"sprite_add_from_screen", F_sprite_add_from_screen, 7, 1},
    {"sprite_add_from_surface", F_sprite_add_from_surface, 8, 1},
    {"sprite_set_alpha_from_sprite", F_sprite_set_alpha_from_sprite, 2, 1},
    {"sprite_delete", F_sprite_delete, 1, 1},
    {"sprite_duplicate", F_sprite_duplicate, 1, 1},
    {"sprite_assign", F_sprite_assign, 2, 1},
    {"sprite_merge", F_sprite_merge, 2, 1},
    {"sprite_save", F_sprite_save, 3, 1},
    {"sprite_save_strip", F_sprite_save_strip, 2, 1},
    {"sprite_add_sprite", F_ResourceUnsupported, 1, 1},
    {"sprite_replace_sprite", F_ResourceUnsupported, 2, 1},
};

}  // namespace

// Outside the unnamed namespace, so tables elsewhere can use it as well. It writes -1 and a
// console line but raises no error, and the script goes on.
void F_ResourceUnsupported(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, -1.0);
  DebugConsole->Output("unsupported function\n");
}

void Function_Sprite_Register() { Builtin_RegisterTable(kSpriteBuiltins); }

void Resource_ForEachOfArray(RValue& result, RValue* array, const char* builtin,
                             int32_t (*each)(const char* builtin, int32_t index)) {
  // Failure is set first, so each early return below answers -1; only a walk that reaches the end
  // changes it to 0.
  RValue_SetReal(&result, -1.0);
  if (array->Kind() != KIND_ARRAY) {
    DebugConsole->Output("%s: parameter should be array of sprite indices\n", builtin);
    return;
  }
  const ArrayRecord* a = array->arr;
  // Only an array of exactly one row is taken; one with more rows is refused as a whole before any
  // element is worked on.
  if (!a || a->rowCount != 1 || !a->rows) {
    DebugConsole->Output("%s: array parameter invalid\n", builtin);
    return;
  }
  const ArrayRow& row = a->rows[0];
  // An empty row runs no step and ends with 0, the answer for success.
  for (int32_t i = 0; i < row.length; ++i) {
    RValue& element = row.items[i];
    if (element.kind != KIND_REAL) {
      DebugConsole->Output("%s: array entry %d has wrong type\n", builtin, i);
      // An element of the wrong kind is reported and skipped, and does not change the answer: with
      // 3, a text and 5, the sprites 3 and 5 are worked on and the result is 0.
      continue;
    }
    // Stops at the first -1 and leaves the result at -1. What was done for earlier elements is not
    // undone, and later ones are not reached.
    if (each(builtin, Double_ToInt32(element.val)) == -1) return;
  }
  RValue_SetReal(&result, 0.0);
}
