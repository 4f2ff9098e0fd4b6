// The graphics family: draw state and colours, shapes and primitives, text, sprite and background
// drawing (and, registered after them, surfaces, textures, display and window), and the typed cores
// the compiled game code calls directly.
#pragma once
#include <cstdint>

class CInstance;
class CSprite;

// ---- Typed cores ----
// red + green x 256 + blue x 65536 in 32-bit arithmetic (no clamping).
int32_t F_MakeColourRGB(int32_t red, int32_t green, int32_t blue);
void F_DrawSetBlendMode(int32_t mode);
void F_DrawSetFont(int32_t font);
void F_DrawSetHalign(int32_t align);
void F_DrawSetValign(int32_t align);
// The text drawing builtins with a plain text (zero-terminated UTF-8; null draws nothing), their
// other arguments in the builtin's order: each draws a copy of the text, -1 standing for the
// separation and width a form without them leaves out.
void F_DrawText(float x, float y, const char* text);
void F_DrawTextTransformed(float x, float y, const char* text, float xscale, float yscale, float angle);
void F_DrawTextColour(float x, float y, const char* text, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha);
void F_DrawTextExtColour(float x, float y, const char* text, int32_t separation, int32_t width, int32_t c1, int32_t c2,
                         int32_t c3, int32_t c4, float alpha);
void F_DrawTextTransformedColour(float x, float y, const char* text, float xscale, float yscale, float angle,
                                 int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha);
void F_DrawTextExtTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                                    float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                                    float alpha);
// The instance's sprite at frame floor(image_index) with its scales, angle, blend and alpha;
// "Trying to draw non-existing sprite." when it has none.
void F_DrawSelf(CInstance* instance);
// A negative subimage takes the instance's image_index truncated toward zero. The sprite is not
// checked: the compiled code passes existing sprites (a bad index draws nothing).
void F_DrawSprite(CInstance* instance, int32_t sprite, int32_t subimage, float x, float y);
void F_DrawSpriteExt(CInstance* instance, int32_t sprite, int32_t subimage, float x, float y, float xscale,
                     float yscale, float angle, int32_t colour, float alpha);
// draw_sprite_part with plain arguments: the part (left, top, width, height) of the frame at (x, y),
// unscaled, white, in the current alpha; the subimage rule of the cores above. A vector or skeleton
// sprite is refused with draw_sprite_part's message; a bad index draws nothing.
void F_DrawSpritePart(CInstance* instance, int32_t sprite, int32_t subimage, float left, float top, float width,
                      float height, float x, float y);
// The kind check of the builtins that take only bitmap sprites: false after "<builtin>: not
// supported for vector sprites" (or "skeleton based sprites").
bool F_CheckBitmapSprite(const CSprite* sprite, const char* builtin);

// ---- Registration ----
// Registers every name of the family in order: draw state and colours, shapes and primitives, text,
// sprites and backgrounds, then the rest of the family.
void Function_Graphics_Register();
// The family's later names: surfaces, textures and UVs, display and screen, window.
void Function_Graphics_Register_Rest();

// The parts of the registration, in the order Function_Graphics_Register calls them.
void Function_DrawState_Register();
void Function_Skeleton_Register();
void Function_DrawShape_Register();
void Function_TextDraw_Register();
void Function_SpriteDraw_Register();
