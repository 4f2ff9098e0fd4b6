// Sprite and background drawing builtins: a frame of a sprite, or a background, whole, scaled and
// rotated, stretched, tiled, in part or with corner colours, through the drawing methods of the
// sprite and background classes. In second-generation games background indices name sprites.
#include <cmath>
#include <cstdio>

#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_Graphics.h"
#include "graphics/Graphics_Primitive.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "base/Base_Flags.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

// Turns script arguments into calls on the draw methods of a sprite or a background. A builtin
// resolves its resource index through CheckedSprite or CheckedBackground, stops there if nothing
// was found, then reads a run of float arguments into a local array and makes one draw call. Forms
// without colour arguments that still reach a method taking one pass white, and where they have no
// alpha argument either, the current draw alpha. The F_Draw functions near the end do similar work
// for callers that already hold typed values. The table ties script names to the builtins, and
// Function_SpriteDraw_Register hands it over.
constexpr uint32_t kWhite = 0xFFFFFF;

// The subimage argument: a negative one is the calling instance's frame, floor(image_index)
// (without a calling instance it is passed on, and the sprite wraps it).
int32_t Subimage(RValue* args, CInstance* self) {
  // Argument 1 holds the subimage in every sprite builtin that calls this, so argument 0 is left
  // for the sprite index.
  const int32_t sub = Arg_GetInt32(args, 1);
  if (sub >= 0 || !self) return sub;
  // floor and truncation part only below zero: an image_index of 2.7 gives 2 either way, but -0.5
  // gives -1 here and 0 in CoreSubimage. Merging the two helpers would change which frame is drawn
  // for such values.
  return Double_ToInt32(std::floor(double(self->i_imageindex)));
}

// The typed cores' rule: image_index truncated toward zero.
int32_t CoreSubimage(CInstance* self, int32_t sub) {
  // The test on self also guards the read below, since a negative subimage may arrive with no
  // instance to take a frame from.
  if (sub >= 0 || !self) return sub;
  return Double_ToInt32(double(self->i_imageindex));
}

// The sprite of an index, or null after the message.
CSprite* CheckedSprite(int32_t index) {
  // The message does not end the drawing call by itself: the null is still returned, so a caller
  // has to test it before using the sprite.
  CSprite* s = Sprite_Data(index);
  if (!s) Error_Report("Trying to draw non-existing sprite.", false);
  return s;
}

}  // namespace

// Answers true when the sprite may go on to the part, general and corner drawing, and reports the
// refusal itself, so callers just return on false. The sprite must not be null, which is why
// callers test the pointer first in the same condition. It stands between the two unnamed
// namespaces because it has external linkage, unlike the helpers around it.
bool F_CheckBitmapSprite(const CSprite* s, const char* builtin) {
  const char* what = s->kind == SPRITE_KIND_VECTOR          ? "vector sprites"
                     : s->kind == SPRITE_KIND_SKELETON_DATA ? "skeleton based sprites"
                                                            : nullptr;
  // A null text means that neither refused kind matched, so any other kind passes.
  if (!what) return true;
  // The longest text built from the names passed in these functions is 62 characters, for
  // draw_sprite_part_ext with a skeleton sprite. A longer name would be cut by snprintf, not
  // written past the end.
  char message[128];
  std::snprintf(message, sizeof message, "%s: not supported for %s", builtin, what);
  Error_Report(message, false);
  return false;
}

namespace {

// What a background index names: a sprite (second-generation games, frame 0) or a background; both
// null after the message.
struct BackgroundTarget {
  // At most one of the two pointers is set, and the draw helpers choose their branch by testing
  // the sprite pointer alone. The target only refers to the resource and does not own it.
  CSprite* sprite = nullptr;
  CBackground* background = nullptr;
  explicit operator bool() const { return sprite || background; }
};
// The generation flag decides which table is searched, and there is no second try in the other
// one. Index 3 is therefore sprite 3 in a second-generation game and background 3 otherwise, and a
// failed lookup is reported as a background in both cases.
BackgroundTarget CheckedBackground(int32_t index) {
  BackgroundTarget t;
  if (SecondGeneration)
    t.sprite = Sprite_Data(index);
  else
    t.background = Background_Data(index);
  if (!t) Error_Report("Trying to draw non-existing background.", false);
  return t;
}

// The tiled builtins hand the room's area to the class method (which does not use it).
void RoomArea(float* width, float* height) {
  // The zeros are what the caller gets if the room query leaves its outputs alone; a 640 by 480
  // room gives 640.0 and 480.0.
  int32_t w = 0, h = 0;
  Room_GetCurrentSize(&w, &h);
  *width = float(w);
  *height = float(h);
}

void F_draw_self(RValue&, CInstance* self, CInstance*, int32_t, RValue*) { F_DrawSelf(self); }

// The float arguments start at index 2, after sprite and subimage, so the two read here are the
// position. DrawSimple receives no colour or alpha, unlike the calls in the forms below.
void F_draw_sprite(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s) return;
  float p[2];
  Arg_GetFloats(args, 2, 2, p);
  s->DrawSimple(sub, p[0], p[1]);
}

// Arguments 2 to 6 are position, both scales and the angle; 7 is the colour and 8 the alpha, which
// makes the nine of the table.
void F_draw_sprite_ext(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s) return;
  float p[5];
  Arg_GetFloats(args, 2, 5, p);
  // The cast keeps the bit pattern, so a colour argument of -1 arrives as 0xFFFFFFFF.
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 7));
  s->Draw(sub, p[0], p[1], p[2], p[3], p[4], colour, Arg_GetFloat(args, 8));
}

// Arguments 2 to 5 give the position and the size to fill, so the last two are a width and a
// height, not scales.
void F_draw_sprite_stretched(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s) return;
  float p[4];
  Arg_GetFloats(args, 2, 4, p);
  s->DrawStretched(sub, p[0], p[1], p[2], p[3], kWhite, GR_Draw_Get_Alpha());
}

// Goes to the same method as the plain stretched form, with arguments 6 and 7 in place of white
// and the current alpha.
void F_draw_sprite_stretched_ext(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s) return;
  float p[4];
  Arg_GetFloats(args, 2, 4, p);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 6));
  s->DrawStretched(sub, p[0], p[1], p[2], p[3], colour, Arg_GetFloat(args, 7));
}

void F_draw_sprite_part(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  // The order of the tests matters: the kind check reads the sprite, so the null test has to come
  // first and short-circuit it.
  if (!s || !F_CheckBitmapSprite(s, "draw_sprite_part")) return;
  float p[6];
  Arg_GetFloats(args, 2, 6, p);
  // The two 1.0 values are the scales, which the plain form has no arguments for; the part is
  // drawn at its own size.
  s->DrawPart(sub, p[0], p[1], p[2], p[3], p[4], p[5], 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_sprite_part_ext(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s || !F_CheckBitmapSprite(s, "draw_sprite_part_ext")) return;
  float p[8];
  // Eight floats from index 2 end at index 9, so the colour follows at 10 and the alpha at 11.
  Arg_GetFloats(args, 2, 8, p);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 10));
  s->DrawPart(sub, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], colour, Arg_GetFloat(args, 11));
}

void F_draw_sprite_general(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s || !F_CheckBitmapSprite(s, "draw_sprite_general")) return;
  float p[9];
  Arg_GetFloats(args, 2, 9, p);
  uint32_t c[4];
  // The four corner colours sit at arguments 11 to 14, right after the nine floats at 2 to 10, and
  // are passed on in argument order. The alpha is the last argument, 15.
  for (int i = 0; i < 4; ++i) c[i] = uint32_t(Arg_GetInt32(args, 11 + i));
  s->DrawGeneral(sub, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2], c[3],
                 Arg_GetFloat(args, 15));
}

void F_draw_sprite_tiled(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s) return;
  float p[2], w, h;
  Arg_GetFloats(args, 2, 2, p);
  RoomArea(&w, &h);
  // Scales of 1.0 make this the unscaled case of the extended form. Vector and skeleton sprites
  // are not turned away here, as the tiled forms make no kind check.
  s->DrawTiled(sub, p[0], p[1], 1.0f, 1.0f, true, true, 0.0f, 0.0f, w, h, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_sprite_tiled_ext(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  const int32_t sub = Subimage(args, self);
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s) return;
  float p[4], w, h;
  Arg_GetFloats(args, 2, 4, p);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 6));
  const float alpha = Arg_GetFloat(args, 7);
  RoomArea(&w, &h);
  s->DrawTiled(sub, p[0], p[1], p[2], p[3], true, true, 0.0f, 0.0f, w, h, colour, alpha);
}

// The sprite is read first and checked, then the subimage (a negative one passed on unchanged).
void F_draw_sprite_pos(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Unlike the other sprite builtins this one takes no frame from the calling instance, which is
  // why Subimage is not used.
  CSprite* s = CheckedSprite(Arg_GetInt32(args, 0));
  if (!s || !F_CheckBitmapSprite(s, "draw_sprite_pos")) return;
  const int32_t sub = Arg_GetInt32(args, 1);
  float p[9];
  Arg_GetFloats(args, 2, 9, p);
  // The first eight floats are the four corner positions as x and y pairs, and the ninth, argument
  // 10, is the alpha. The colour is fixed to white, since there is no argument for it.
  s->DrawPos(sub, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], kWhite, p[8]);
}

// Background builtins have no subimage argument, so their floats start at index 1, one place
// earlier than in the sprite builtins. When the index names a sprite, frame 0 is drawn.
void F_draw_background(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  float p[2];
  Arg_GetFloats(args, 1, 2, p);
  if (t.sprite)
    t.sprite->DrawSimple(0, p[0], p[1]);
  else
    t.background->DrawSimple(p[0], p[1]);
}

void F_draw_background_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  float p[5];
  // Five floats from index 1 end at index 5, which puts the colour at 6 and the alpha at 7.
  Arg_GetFloats(args, 1, 5, p);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 6));
  const float alpha = Arg_GetFloat(args, 7);
  if (t.sprite)
    t.sprite->Draw(0, p[0], p[1], p[2], p[3], p[4], colour, alpha);
  else
    t.background->Draw(p[0], p[1], p[2], p[3], p[4], colour, alpha);
}

// Expects a target that has already tested true: with both pointers null the else branch would
// call through a null background. The array must hold at least four values.
void StretchedBackground(const BackgroundTarget& t, const float* p, uint32_t colour, float alpha) {
  if (t.sprite)
    t.sprite->DrawStretched(0, p[0], p[1], p[2], p[3], colour, alpha);
  else
    t.background->DrawStretched(p[0], p[1], p[2], p[3], colour, alpha);
}

void F_draw_background_stretched(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  float p[4];
  Arg_GetFloats(args, 1, 4, p);
  StretchedBackground(t, p, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_background_stretched_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  float p[4];
  Arg_GetFloats(args, 1, 4, p);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 5));
  StretchedBackground(t, p, colour, Arg_GetFloat(args, 6));
}

// p: left, top, width, height, x, y, x scale, y scale.
void PartBackground(const BackgroundTarget& t, const float* p, uint32_t colour, float alpha) {
  // The same precondition as in StretchedBackground holds: the caller has rejected an empty
  // target. All eight values are read, so a caller with fewer arguments must fill in the rest.
  if (t.sprite)
    t.sprite->DrawPart(0, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], colour, alpha);
  else
    t.background->DrawPart(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], colour, alpha);
}

void F_draw_background_part(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  // Only six values are overwritten below, so the two 1.0 entries at the end survive as the
  // scales.
  float p[8] = {0, 0, 0, 0, 0, 0, 1.0f, 1.0f};
  Arg_GetFloats(args, 1, 6, p);
  PartBackground(t, p, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_background_part_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  float p[8];
  Arg_GetFloats(args, 1, 8, p);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 9));
  PartBackground(t, p, colour, Arg_GetFloat(args, 10));
}

void F_draw_background_general(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  float p[9];
  Arg_GetFloats(args, 1, 9, p);
  uint32_t c[4];
  // Corner colours come from arguments 10 to 13, each one place earlier than in
  // draw_sprite_general, and the alpha from 14.
  for (int i = 0; i < 4; ++i) c[i] = uint32_t(Arg_GetInt32(args, 10 + i));
  const float alpha = Arg_GetFloat(args, 14);
  if (t.sprite)
    t.sprite->DrawGeneral(0, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2], c[3], alpha);
  else
    t.background->DrawGeneral(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2], c[3], alpha);
}

// p: x, y, x scale, y scale.
void TiledBackground(const BackgroundTarget& t, const float* p, uint32_t colour, float alpha) {
  float w, h;
  RoomArea(&w, &h);
  if (t.sprite)
    t.sprite->DrawTiled(0, p[0], p[1], p[2], p[3], true, true, 0.0f, 0.0f, w, h, colour, alpha);
  else
    t.background->DrawTiled(p[0], p[1], p[2], p[3], true, true, 0.0f, 0.0f, w, h, colour, alpha);
}

void F_draw_background_tiled(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  // The read below replaces only the position; the preset scales of 1.0 stay for TiledBackground,
  // which reads all four.
  float p[4] = {0, 0, 1.0f, 1.0f};
  Arg_GetFloats(args, 1, 2, p);
  TiledBackground(t, p, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_background_tiled_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const BackgroundTarget t = CheckedBackground(Arg_GetInt32(args, 0));
  if (!t) return;
  float p[4];
  Arg_GetFloats(args, 1, 4, p);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 5));
  TiledBackground(t, p, colour, Arg_GetFloat(args, 6));
}

// The number after each function is its argument count, one more than the highest index the
// function reads: draw_sprite_general reads up to 15 and is listed with 16. Change a function's
// argument reads and its row together.
const BuiltinTableEntry kSpriteDrawBuiltins[] = {
    {"draw_self", F_draw_self, 0, 0},
    {"draw_sprite", F_draw_sprite, 4, 0},
    {"draw_sprite_ext", F_draw_sprite_ext, 9, 1},
    {"draw_sprite_stretched", F_draw_sprite_stretched, 6, 0},
    {"draw_sprite_stretched_ext", F_draw_sprite_stretched_ext, 8, 1},
    {"draw_sprite_part", F_draw_sprite_part, 8, 0},
    {"draw_sprite_part_ext", F_draw_sprite_part_ext, 12, 1},
    {"draw_sprite_general", F_draw_sprite_general, 16, 1},
    {"draw_sprite_tiled", F_draw_sprite_tiled, 4, 0},
    {"draw_sprite_tiled_ext", F_draw_sprite_tiled_ext, 8, 1},
    {"draw_sprite_pos", F_draw_sprite_pos, 11, 0},
    {"draw_background", F_draw_background, 3, 0},
    {"draw_background_ext", F_draw_background_ext, 8, 1},
    {"draw_background_stretched", F_draw_background_stretched, 5, 0},
    {"draw_background_stretched_ext", F_draw_background_stretched_ext, 7, 1},
    {"draw_background_part", F_draw_background_part, 7, 0},
    {"draw_background_part_ext", F_draw_background_part_ext, 11, 1},
    {"draw_background_general", F_draw_background_general, 15, 1},
    {"draw_background_tiled", F_draw_background_tiled, 3, 0},
    {"draw_background_tiled_ext", F_draw_background_tiled_ext, 7, 1},
};

}  // namespace

// A null instance is ignored silently, but an instance whose sprite index names nothing gets the
// error message. The draw instance is set only once the sprite is known, so neither early return
// leaves it set.
void F_DrawSelf(CInstance* instance) {
  if (!instance) return;
  CSprite* s = CheckedSprite(instance->i_spriteindex);
  if (!s) return;
  Sprite_SetDrawInstance(instance);  // a skeleton sprite poses the instance being drawn
  // Uses floor, as Subimage does, and not the truncation of the typed functions below.
  s->Draw(Double_ToInt32(std::floor(double(instance->i_imageindex))), instance->i_x, instance->i_y,
          instance->i_imagescalex, instance->i_imagescaley, instance->i_imageangle, instance->i_imageblend,
          instance->i_imagealpha);
  // Clearing it ends the pose's scope, so that a sprite drawn afterwards does not still see this
  // instance.
  Sprite_SetDrawInstance(nullptr);
}

// A missing sprite is skipped without a message here, unlike in the draw_sprite builtin. The
// instance may be null; a negative subimage is then passed on as it is.
void F_DrawSprite(CInstance* instance, int32_t sprite, int32_t subimage, float x, float y) {
  if (CSprite* s = Sprite_Data(sprite)) s->DrawSimple(CoreSubimage(instance, subimage), x, y);
}

void F_DrawSpriteExt(CInstance* instance, int32_t sprite, int32_t subimage, float x, float y, float xscale,
                     float yscale, float angle, int32_t colour, float alpha) {
  if (CSprite* s = Sprite_Data(sprite))
    s->Draw(CoreSubimage(instance, subimage), x, y, xscale, yscale, angle, uint32_t(colour), alpha);
}

void F_DrawSpritePart(CInstance* instance, int32_t sprite, int32_t subimage, float left, float top, float width,
                      float height, float x, float y) {
  CSprite* s = Sprite_Data(sprite);
  // A missing sprite returns silently, while a vector or skeleton sprite is reported under the
  // script name draw_sprite_part, although the call came in typed.
  if (!s || !F_CheckBitmapSprite(s, "draw_sprite_part")) return;
  s->DrawPart(CoreSubimage(instance, subimage), left, top, width, height, x, y, 1.0f, 1.0f, kWhite,
              GR_Draw_Get_Alpha());
}

void Function_SpriteDraw_Register() { Builtin_RegisterTable(kSpriteDrawBuiltins); }
