// Surface builtins: thin adapters over the surface table and its drawing, reading and copying
// (graphics/Graphics_Surface.h). Every builtin that uses a surface checks that it exists first and
// reports "Trying to use non-existing surface." instead of touching anything.
#include <cstdint>

#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "platform/MemoryManager.h"
#include "room/Room_RunState.h"
#include "function/Function_Result.h"

namespace {

// Passed as the colour by the stretched, part and tiled draws whose script form has no colour
// argument; those same draws take their alpha from GR_Draw_Get_Alpha().
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr char kNoSurface[] = "Trying to use non-existing surface.";

// The surface check: true when the id names a surface, else the report.
bool Check(int32_t id) {
  // The report does not end the builtin by itself: control comes back here, so each caller has to
  // act on the false and skip its work.
  if (Surface_Exists(id)) return true;
  Error_Report(kNoSurface, false);
  return false;
}

// Goes from surface id to texture id to texture record. Both users, SaveRect and Copy, are reached
// with ids that Check has already accepted.
TextureRecord* SurfaceRecord(int32_t id) { return GR_Texture_Get_Record(GR_Surface_Get_Texture(id)); }

// A rectangle of a surface read through its frame buffer and written as a PNG file; nothing is
// written when the read gives no pixels.
void SaveRect(int32_t id, const char* fileName, int32_t x, int32_t y, int32_t width, int32_t height) {
  TextureRecord* record = SurfaceRecord(id);
  // A missing record or file name ends the save silently; only a missing surface is reported, and
  // that happens in the callers.
  if (!record || !fileName) return;
  // The rectangle goes to the read by address, and the PNG is written with the rectangle's own
  // width and height afterwards, not with the parameters. If the read adjusts it, the file size
  // follows the pixels that were really read.
  GRPixelRect rect{x, y, width, height};
  uint8_t* pixels = GR_RenderTarget_Get_Pixels(record, &rect);
  if (!pixels) return;
  write_png_file(fileName, pixels, rect.width, rect.height);
  // The pixel buffer belongs to this function once the read returns it, so it is released here
  // after writing. An early return added between the read and this line would have to free it too.
  MemoryManager::Free(pixels);
}

// The current view's area, over which the tiled draws repeat; false when it is empty or wider or
// taller than a 32-bit size holds (a box no tile draw can fill, given the draw's bound on tiles).
bool ViewArea(int32_t* left, int32_t* top, int32_t* width, int32_t* height) {
  const GRRect r = GR_D3D_Get_View_Bounds();
  // Widened before subtracting, since the difference of two 32-bit edges may not fit in 32 bits:
  // from -2000000000 to 2000000000 is 4000000000, which the next line rejects because it is above
  // 2147483647.
  const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
  // On false the four outputs are left untouched, so a caller must not use them then.
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  *left = r.left;
  *top = r.top;
  *width = int32_t(w);
  *height = int32_t(h);
  return true;
}

void F_surface_create(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, Surface_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), -1));
}

void F_surface_create_special(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The script's third argument goes in last, after the same fixed -1 that surface_create passes.
  SetReal(result, Surface_Create_Special(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), -1, Arg_GetInt32(args, 2)));
}

void F_surface_create_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // The three arguments are never read. A script that carries on after the report gets -1 as its
  // surface id.
  Error_Report("surface_create_ext() not supported", false);
  SetReal(result, -1.0);
}

void F_surface_resize(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0), width = Arg_GetInt32(args, 1), height = Arg_GetInt32(args, 2);
  // The size limits apply to the application surface as well, so they are tested before the two
  // cases split; both 1 and kSurfaceMaxSide are accepted. Only success writes 1.0, while the
  // failing paths return with result as it was passed in.
  if (width < 1 || width > kSurfaceMaxSide || height < 1 || height > kSurfaceMaxSide) {
    Error_Report("Invalid surface dimensions", false);
    return;
  }
  // This case comes before the existence test, so the request is recorded whether or not the
  // surface exists at this moment.
  if (id == RunState_ApplicationSurface) {
    // Room drawing resizes the application surface before the next frame.
    RunState_SetRequestedSize(width, height);
    RunState_SetPendingResize(true);
    // Here 1.0 means that the request was stored; the surface still has its old size when the
    // script continues.
    SetReal(result, 1.0);
    return;
  }
  if (!Surface_Exists(id)) {
    Error_Report("Surface does not exist", false);
    return;
  }
  // A refusal by the core is not reported; it shows only in the missing 1.0.
  if (GR_Surface_Resize(id, width, height)) SetReal(result, 1.0);
}

void F_surface_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, Surface_Exists(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_surface_free(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Surface_Free(Arg_GetInt32(args, 0), 0);
}

void F_surface_get_width(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Width and height are passed on as the core gives them, with no Check and no report from this
  // layer.
  SetReal(result, GR_Surface_Get_Width(Arg_GetInt32(args, 0)));
}

void F_surface_get_height(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, GR_Surface_Get_Height(Arg_GetInt32(args, 0)));
}

// A texture value holding the surface's texture id (-1 when there is no surface).
void F_surface_get_texture(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetTextureValue(result, nullptr, GR_Surface_Get_Texture(Arg_GetInt32(args, 0)));
}

void F_surface_set_target(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, F_SurfaceSetTarget(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_surface_set_target_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The slot is the first argument and the surface id the second, whereas surface_set_target takes
  // just the id and uses slot 0.
  const int32_t slot = Arg_GetInt32(args, 0);
  SetReal(result, GR_Surface_Set_Target(slot, Arg_GetInt32(args, 1)) ? 1.0 : 0.0);
}

void F_surface_reset_target(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Surface_Reset_Target() ? 1.0 : 0.0);
}

void F_draw_surface(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  // There is no separate Check: the draw's own false return is what triggers the report. The other
  // draws that test their return value work the same way.
  if (!GR_Surface_Draw(id, x, y)) Error_Report(kNoSurface, false);
}

void F_draw_surface_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  const float xScale = Arg_GetFloat(args, 3), yScale = Arg_GetFloat(args, 4), angle = Arg_GetFloat(args, 5);
  // The cast keeps the bit pattern of the script's integer, so a negative value becomes a large
  // unsigned one instead of being clamped.
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 6));
  const float alpha = Arg_GetFloat(args, 7);
  if (!GR_Surface_Draw_Ext(id, x, y, xScale, yScale, angle, colour, alpha)) Error_Report(kNoSurface, false);
}

void F_draw_surface_stretched(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  const float width = Arg_GetFloat(args, 3), height = Arg_GetFloat(args, 4);
  if (!GR_Surface_Draw_Stretched(id, x, y, width, height, kWhite, GR_Draw_Get_Alpha())) Error_Report(kNoSurface, false);
}

void F_draw_surface_stretched_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  const float width = Arg_GetFloat(args, 3), height = Arg_GetFloat(args, 4);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 5));
  const float alpha = Arg_GetFloat(args, 6);
  // The alpha argument is used in place of the current drawing alpha; the two are not multiplied
  // here.
  if (!GR_Surface_Draw_Stretched(id, x, y, width, height, colour, alpha)) Error_Report(kNoSurface, false);
}

// The part draws leave the check to the core, which reports a missing surface itself.
void F_draw_surface_part(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  float f[6];
  // Arguments 1 to 6 land in f[0] to f[5] and go on in script order; the two scales that the _ext
  // form takes from the script are fixed at 1.0.
  for (int i = 0; i < 6; ++i) f[i] = Arg_GetFloat(args, 1 + i);
  GR_Surface_Draw_Part(id, f[0], f[1], f[2], f[3], f[4], f[5], 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_surface_part_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  float f[8];
  // Arguments 1 to 8 fill f, which leaves the colour at index 9 and the alpha at 10, eleven in
  // all.
  for (int i = 0; i < 8; ++i) f[i] = Arg_GetFloat(args, 1 + i);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 9));
  const float alpha = Arg_GetFloat(args, 10);
  GR_Surface_Draw_Part(id, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], colour, alpha);
}

void F_draw_surface_general(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  float f[9];
  for (int i = 0; i < 9; ++i) f[i] = Arg_GetFloat(args, 1 + i);
  uint32_t c[4];
  // The four corner colours are arguments 10 to 13. They are read as integers, apart from the
  // float array, because a float holds whole numbers exactly only up to 16777216 and would lose
  // low bits of larger words.
  for (int i = 0; i < 4; ++i) c[i] = uint32_t(Arg_GetInt32(args, 10 + i));
  const float alpha = Arg_GetFloat(args, 14);
  if (!GR_Surface_Draw_General(id, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], c[0], c[1], c[2], c[3], alpha))
    Error_Report(kNoSurface, false);
}

// Shared end of both tiled builtins: the plain one supplies scale 1, white and the current alpha,
// and the area to cover is taken from the view at the time of the call.
void DrawTiled(int32_t id, float x, float y, float xScale, float yScale, uint32_t colour, float alpha) {
  int32_t left = 0, top = 0, width = 0, height = 0;
  if (!ViewArea(&left, &top, &width, &height)) {
    Check(id);  // nothing to draw, but a missing surface is still reported
    return;
  }
  if (!GR_Surface_Draw_Tiled(id, x, y, xScale, yScale, true, true, left, top, width, height, colour, alpha))
    Error_Report(kNoSurface, false);
}

void F_draw_surface_tiled(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  DrawTiled(id, x, y, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_surface_tiled_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  const float xScale = Arg_GetFloat(args, 3), yScale = Arg_GetFloat(args, 4);
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 5));
  const float alpha = Arg_GetFloat(args, 6);
  DrawTiled(id, x, y, xScale, yScale, colour, alpha);
}

void F_surface_save(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const char* fileName = Arg_GetText(args, 1);
  // The check runs first, so the size is asked only of a surface that exists; the rectangle then
  // covers it from (0, 0).
  if (Check(id)) SaveRect(id, fileName, 0, 0, GR_Surface_Get_Width(id), GR_Surface_Get_Height(id));
}

void F_surface_save_part(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const char* fileName = Arg_GetText(args, 1);
  const int32_t x = Arg_GetInt32(args, 2), y = Arg_GetInt32(args, 3);
  const int32_t width = Arg_GetInt32(args, 4), height = Arg_GetInt32(args, 5);
  // The script's rectangle is handed on unclipped; this layer does not compare it with the
  // surface's size.
  if (Check(id)) SaveRect(id, fileName, x, y, width, height);
}

// The pixel word at (x, y): red in bits 0-7 up to alpha in 24-31; 0 when it cannot be read. False
// (after the report) when there is no surface.
bool PixelWord(RValue* args, uint32_t* word) {
  const int32_t id = Arg_GetInt32(args, 0);
  int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
  // On this path the word is not written, so a caller must either test the return value or set the
  // word beforehand.
  if (!Check(id)) return false;
  *word = 0;
  // Position and size go to the read by address, so they have to be local variables that it may
  // change.
  int32_t width = 1, height = 1;
  // Four bytes are combined lowest first: 0x10, 0x20, 0x30, 0xFF give 0xFF302010. Each is widened
  // to unsigned before shifting, so a top byte of 0x80 or more does not run into a sign bit.
  if (uint8_t* p = GR_Surface_Read_Pixels(id, &x, &y, &width, &height)) {
    *word = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    MemoryManager::Free(p);
  }
  // Also true when the read gave no pixels; the word is then the 0 stored above.
  return true;
}

void F_surface_getpixel_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  uint32_t word;
  // The word is left uninitialised because it is read only after a true return. A double holds all
  // 32 bits exactly, so no alpha bits are lost.
  if (PixelWord(args, &word)) SetReal(result, double(word));
}

// The colour bits of the pixel; 0 when there is no surface.
void F_surface_getpixel(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The return value is ignored below, so this 0 is what a missing surface yields. Otherwise the
  // mask drops the alpha byte: 0xFF302010 becomes 0x302010, returned as 3153936.
  uint32_t word = 0;
  PixelWord(args, &word);
  SetReal(result, double(word & 0xFFFFFFu));
}

void Copy(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
          int32_t height) {
  // The destination is tested first, and the || stops there, so two missing surfaces produce one
  // report, not two.
  if (!Check(destination) || !Check(source)) return;
  GR_Surface_Copy(SurfaceRecord(destination), float(x), float(y), SurfaceRecord(source), float(sourceX), float(sourceY),
                  float(width), float(height));
}

void F_surface_copy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t destination = Arg_GetInt32(args, 0), x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
  const int32_t source = Arg_GetInt32(args, 3);
  // The source's size is asked for before anything has checked it. For a missing source the
  // numbers do not matter, since Copy returns before using them.
  Copy(destination, x, y, source, 0, 0, GR_Surface_Get_Width(source), GR_Surface_Get_Height(source));
}

void F_surface_copy_part(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t a[8];
  // All eight arguments are integers in the same order as Copy's parameters: destination and its
  // position, then source, its position and the size.
  for (int i = 0; i < 8; ++i) a[i] = Arg_GetInt32(args, i);
  Copy(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

// The third column matches the number of arguments each function reads, apart from
// surface_create_ext, which lists 3 and reads none. Keep the two in step when an argument index is
// added or removed.
const BuiltinTableEntry kSurfaceBuiltins[] = {
    {"surface_create", F_surface_create, 2, 1},
    {"surface_create_special", F_surface_create_special, 3, 1},
    {"surface_create_ext", F_surface_create_ext, 3, 1},
    {"surface_resize", F_surface_resize, 3, 1},
    {"surface_exists", F_surface_exists, 1, 1},
    {"surface_free", F_surface_free, 1, 1},
    {"surface_get_width", F_surface_get_width, 1, 1},
    {"surface_get_height", F_surface_get_height, 1, 1},
    {"surface_get_texture", F_surface_get_texture, 1, 1},
    {"surface_set_target", F_surface_set_target, 1, 1},
    {"surface_set_target_ext", F_surface_set_target_ext, 2, 1},
    {"surface_reset_target", F_surface_reset_target, 0, 1},
    {"draw_surface", F_draw_surface, 3, 1},
    {"draw_surface_ext", F_draw_surface_ext, 8, 1},
    {"draw_surface_stretched", F_draw_surface_stretched, 5, 1},
    {"draw_surface_stretched_ext", F_draw_surface_stretched_ext, 7, 1},
    {"draw_surface_part", F_draw_surface_part, 7, 1},
    {"draw_surface_part_ext", F_draw_surface_part_ext, 11, 1},
    {"draw_surface_general", F_draw_surface_general, 15, 1},
    {"draw_surface_tiled", F_draw_surface_tiled, 3, 1},
    {"draw_surface_tiled_ext", F_draw_surface_tiled_ext, 7, 1},
    {"surface_save", F_surface_save, 2, 1},
    {"surface_save_part", F_surface_save_part, 6, 1},
    {"surface_getpixel_ext", F_surface_getpixel_ext, 3, 1},
    {"surface_getpixel", F_surface_getpixel, 3, 1},
    {"surface_copy", F_surface_copy, 4, 1},
    {"surface_copy_part", F_surface_copy_part, 8, 1},
};

}  // namespace

// Fixes the slot at 0. It stands outside the unnamed namespace so that other source files can set
// the target by the same path as the surface_set_target builtin.
bool F_SurfaceSetTarget(int32_t id) { return GR_Surface_Set_Target(0, id); }

// The builtins have internal linkage, so the table passed here is the way the rest of the program
// reaches them.
void Function_Surface_Register() { Builtin_RegisterTable(kSurfaceBuiltins); }
