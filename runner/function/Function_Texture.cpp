// Texture and UV builtins: the textures behind sprites, backgrounds and fonts as texture values,
// where an image lies on its texture page, and the sampler state of the eight texture stages.
//
// A texture value is a pointer-kind value holding a texture id (up to 16383, or -1) or the handle
// of a texture-page entry (graphics/Graphics_TPage.h). A handle that names no live entry is the
// runtime error "Illegal texture supplied.", never a read through it.
#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/RValue_ArrayInternal.h"
#include "code/Code_Error.h"
#include "font/Font_Class.h"
#include "font/Font_Main.h"
#include "function/Function_Frame.h"
#include "function/Function_Graphics.h"
#include "function/Function_GraphicsRest.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "object/Object_Instance.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

#include <cmath>

namespace {

// What a texture argument names: a texture id (entry null) or a page entry.
struct TextureArg {
  int64_t id = -1;
  const KxTPageEntry* entry = nullptr;
};

// Reads texture argument i; false after the runtime error for a handle that names no entry.
bool ReadTexture(RValue* args, int i, TextureArg* out) {
  const int64_t raw = Arg_GetPtrOrInt(args, i);
  out->id = raw;
  out->entry = nullptr;
  if (raw <= kTextureValueEntryThreshold) return true;
  out->entry = TPageEntry_FromHandle(raw);
  if (out->entry) return true;
  VM_RuntimeError("Illegal texture supplied.");
  return false;
}

// The texture id the value uses: the entry's page, or the id itself (-1 when it is no id).
int32_t TextureId(const TextureArg& t) {
  if (t.entry) return t.entry->texturePage;
  return t.id >= 0 && t.id < kTextureIdLimit ? int32_t(t.id) : -1;
}

// The UVs of an image on its page: left, top, right, bottom, then for `count` 8 the offsets of the
// cropped image in its frame and the size ratios. Without an entry (or a page of no size) the
// defaults 0, 0, 1, 1, 0, 0, 1, 1.
void SetUVs(RValue& result, const KxTPageEntry* entry, int32_t count) {
  double v[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  const TextureRecord* record = entry ? GR_Texture_Get_Record(entry->texturePage) : nullptr;
  if (record && record->Width() > 0 && record->Height() > 0) {
    const float u = 1.0f / float(record->Width()), w = 1.0f / float(record->Height());
    v[0] = float(entry->x) * u;
    v[1] = float(entry->y) * w;
    v[2] = float(entry->x + entry->cropWidth) * u;
    v[3] = float(entry->y + entry->cropHeight) * w;
    v[4] = entry->xOffset;
    v[5] = entry->yOffset;
    // A damaged entry with a frame of no size keeps the ratio 1.
    if (entry->frameWidth != 0) v[6] = double(entry->width) / double(entry->frameWidth);
    if (entry->frameHeight != 0) v[7] = double(entry->height) / double(entry->frameHeight);
  }
  CreateRealArray(&result, count, v);
}

// The sprite and frame of sprite_get_texture and sprite_get_uvs; null after the report. A negative
// subimage takes the calling instance's image index.
CSprite* SpriteArg(RValue* args, CInstance* self, int32_t* frame) {
  const int32_t index = Arg_GetInt32(args, 0);
  *frame = Arg_GetInt32(args, 1);
  if (*frame < 0) *frame = self ? int32_t(std::floor(self->i_imageindex)) : 0;
  if (!Sprite_Exists(index)) {
    Error_Report("Trying to get texture from non-existing sprite.", false);
    return nullptr;
  }
  return Sprite_Data(index);
}

void F_sprite_get_texture(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t frame;
  CSprite* sprite = SpriteArg(args, self, &frame);
  if (!sprite) return;
  if (!F_CheckBitmapSprite(sprite, "sprite_get_texture")) {
    RValue_SetReal(&result, -1.0);
    return;
  }
  SetTextureValue(result, sprite->GetEntry(frame), sprite->GetTextureId(frame));
}

void F_sprite_get_uvs(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t frame;
  CSprite* sprite = SpriteArg(args, self, &frame);
  if (!sprite) return;
  if (sprite->kind != SPRITE_KIND_BITMAP) {
    Error_Report("sprite_get_uvs: not supported for vector sprites", false);
    return;
  }
  SetUVs(result, sprite->GetEntry(frame), 8);
}

CBackground* BackgroundArg(RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (Background_Exists(index)) return Background_Data(index);
  Error_Report("Trying to get texture from non-existing background.", false);
  return nullptr;
}

void F_background_get_texture(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CBackground* b = BackgroundArg(args)) SetTextureValue(result, b->GetEntry(), b->GetTextureId());
}

void F_background_get_uvs(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CBackground* b = BackgroundArg(args)) SetUVs(result, b->GetEntry(), 4);
}

CFontTL* FontArg(RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (Font_Exists(index)) return Font_Data(index);
  Error_Report("trying to get texture from non-existing font", false);
  return nullptr;
}

void F_font_get_texture(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CFontTL* f = FontArg(args)) SetTextureValue(result, f->GetEntry(), f->GetTextureId());
}

void F_font_get_uvs(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CFontTL* f = FontArg(args)) SetUVs(result, f->GetEntry(), 4);
}

void F_texture_get_uvs(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  TextureArg t;
  if (ReadTexture(args, 0, &t)) SetUVs(result, t.entry, 8);
}

// The value taken as a texture id: an entry handle names no page.
void F_texture_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int64_t raw = Arg_GetPtrOrInt(args, 0);
  RValue_SetReal(&result, raw >= 0 && raw < kTextureIdLimit && GR_Texture_Exists(int32_t(raw)) ? 1.0 : 0.0);
}

void F_texture_get_width(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  TextureArg t;
  if (ReadTexture(args, 0, &t)) RValue_SetReal(&result, GR_Texture_Get_UV_Width(TextureId(t)));
}

void F_texture_get_height(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  TextureArg t;
  if (ReadTexture(args, 0, &t)) RValue_SetReal(&result, GR_Texture_Get_UV_Height(TextureId(t)));
}

void F_texture_set_interpolation(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Texture_Set_Interpolation(Arg_GetBool(args, 0));
}

void F_texture_set_interpolation_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t stage = Arg_GetInt32(args, 0);
  GR_Texture_Set_Interpolation_Ext(stage, Arg_GetBool(args, 1));
}

void F_texture_set_repeat(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Texture_Set_Repeat(Arg_GetBool(args, 0));
}

void F_texture_set_repeat_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t stage = Arg_GetInt32(args, 0);
  GR_Texture_Set_Repeat_Ext(stage, Arg_GetBool(args, 1));
}

void F_texture_set_blending(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Texture_Set_Blending(Arg_GetBool(args, 0));
}

void F_texture_preload(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  TextureArg t;
  if (ReadTexture(args, 0, &t)) GR_Texture_Preload(TextureId(t));
}

void F_texture_set_priority(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  TextureArg t;
  if (!ReadTexture(args, 0, &t)) return;
  GR_Texture_Set_Priority(TextureId(t), Arg_GetInt32(args, 1));
}

void F_texture_global_scale(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t scale = Arg_GetInt32(args, 0);
  if (scale > 0 && (scale & (scale - 1)) == 0) {
    GR_Texture_SetGlobalScale(scale);
    return;
  }
  VM_RuntimeError("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
}

// The stage builtins of the shader family: bind a texture value to a texture stage, and the size of
// one texel of it.
void F_texture_set_stage(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t stage = Arg_GetInt32(args, 0);
  TextureArg t;
  if (!ReadTexture(args, 1, &t)) return;
  GR_Batch_Flush();
  TextureRecord* record = GR_Texture_Get_Record(TextureId(t));
  if (t.entry && !record) return;  // a page entry whose page is gone binds nothing
  Texture_Bind(stage, record);
}

template <bool Width>
void F_texture_get_texel(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  TextureArg t;
  if (!ReadTexture(args, 0, &t)) return;
  const TextureRecord* record = GR_Texture_Get_Record(TextureId(t));
  const int size = record ? (Width ? record->Width() : record->Height()) : 0;
  RValue_SetReal(&result, size > 0 ? 1.0 / double(size) : 1.0);
}

const BuiltinTableEntry kTextureStageBuiltins[] = {
    {"texture_set_stage", F_texture_set_stage, 2, 1},
    {"texture_get_texel_width", F_texture_get_texel<true>, 1, 1},
    {"texture_get_texel_height", F_texture_get_texel<false>, 1, 1},
};

const BuiltinTableEntry kTextureBuiltins[] = {
    {"sprite_get_texture", F_sprite_get_texture, 2, 1},
    {"sprite_get_uvs", F_sprite_get_uvs, 2, 1},
    {"background_get_texture", F_background_get_texture, 1, 1},
    {"background_get_uvs", F_background_get_uvs, 2, 1},
    {"font_get_texture", F_font_get_texture, 1, 1},
    {"font_get_uvs", F_font_get_uvs, 2, 1},
    {"texture_get_uvs", F_texture_get_uvs, 1, 1},
    {"texture_exists", F_texture_exists, 1, 1},
    {"texture_get_width", F_texture_get_width, 1, 1},
    {"texture_get_height", F_texture_get_height, 1, 1},
    {"texture_set_interpolation", F_texture_set_interpolation, 1, 1},
    {"texture_set_interpolation_ext", F_texture_set_interpolation_ext, 2, 1},
    {"texture_set_repeat", F_texture_set_repeat, 1, 1},
    {"texture_set_repeat_ext", F_texture_set_repeat_ext, 2, 1},
    {"texture_set_blending", F_texture_set_blending, 1, 1},
    {"texture_preload", F_texture_preload, 1, 1},
    {"texture_set_priority", F_texture_set_priority, 2, 1},
    {"texture_global_scale", F_texture_global_scale, 1, 1},
};

}  // namespace

void SetTextureValue(RValue& result, const KxTPageEntry* entry, int32_t textureId) {
  RValue_Free(&result);
  result.v64 = entry ? TPageEntry_Handle(entry) : textureId;
  result.kind = KIND_PTR;
}

void CreateRealArray(RValue* result, int32_t count, const double* values) {
  RValue_Free(result);
  result->kind = KIND_ARRAY;
  result->arr = ArrayRecord_Create(result);
  if (count < 1 || !ArrayRecord_GrowRows(result->arr, 1) || !ArrayRow_Grow(&result->arr->rows[0], count)) return;
  for (int32_t i = 0; i < count; ++i) RValue_SetReal(&result->arr->rows[0].items[i], values[i]);
}

void Function_Texture_Register() { Builtin_RegisterTable(kTextureBuiltins); }

void Function_TextureStage_Register() { Builtin_RegisterTable(kTextureStageBuiltins); }
