// The surface, texture, display and window builtins of the "Graphic.." family, the typed core of
// surface_set_target that the compiled code calls, and the short real arrays some builtins return.
#pragma once
#include <cstdint>

#include "base/RValue.h"

// Registers the surface, texture and UV, display and screen, and window builtins, in that order
// (the rest of the "Graphic.." family after the drawing builtins).
void Function_Graphics_Register_Rest();
void Function_Surface_Register();
void Function_Texture_Register();
void Function_Display_Register();
void Function_Window_Register();
// texture_set_stage and the texel sizes, registered with the shader builtins.
void Function_TextureStage_Register();

// surface_set_target for the compiled code: drawing goes into the surface (slot 0); false when the
// surface does not exist or the target stack is full.
bool F_SurfaceSetTarget(int32_t id);

// window_set_caption with a plain zero-terminated caption (null counts as the empty caption): taken
// only in the window modes 2 and 3.
void F_WindowSetCaption(const char* caption);

// Makes the result a texture value: the handle of the page entry, or the texture id without one.
struct KxTPageEntry;
void SetTextureValue(RValue& result, const KxTPageEntry* entry, int32_t textureId);

// Makes the result a new one-row array of `count` reals (count >= 1), owned by the result.
void CreateRealArray(RValue* result, int32_t count, const double* values);
