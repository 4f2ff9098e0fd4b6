// Sprite drawing: frame selection, culling against the view's world-space rectangle, the dispatch
// by sprite kind, and the hand-over to the texture-page drawing of the graphics layer.
#include <cmath>

#include "base/Base_Truncate.h"
#include "code/Code_Profiler.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "platform/Platform_Console.h"
#include "base/Base_Flags.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_VectorSkeleton.h"

namespace {

// Turns a sprite, a frame number and a placement into a call of the graphics layer. Each method
// first returns when the sprite has no frames and wraps the frame number, because the look-ups
// below index arrays with it. Draw, DrawSimple and DrawGeneral then drop sprites wholly outside
// the culling rectangle. Bitmap frames go through their texture-page entry when the sprite has
// entries and through a texture id otherwise; DrawPos needs entries. A false answer from the
// graphics layer is printed to the console, and the caller learns nothing of it.
constexpr float kToRadians = 0.017453292f;

// Whether the circle of radius rx (left and right) and ry (top and bottom) around (x, y) lies
// wholly outside the culling rectangle; a perspective camera of a second-generation game sees it
// anyway.
bool Culled(float x, float y, float rx, float ry) {
  const GRRect c = GR_D3D_Get_Cull_Rect();
  // The comparisons are strict, so a circle that just touches the edge still counts as visible.
  // With top 0 and ry 32, y = -40 gives 40 > 32 and is outside, while y = -32 gives 32 > 32 and is
  // not.
  const bool outside =
      float(c.top) - y > ry || y - float(c.bottom) > ry || float(c.left) - x > rx || x - float(c.right) > rx;
  return outside && !(SecondGeneration && Camera_Active_Not_2D());
}

// A null name is replaced before printing, because %s with a null pointer is undefined behaviour.
void Failed(const CSprite* s) { DebugConsole->Output("Error attempting to draw sprite %s\n", s->name ? s->name : ""); }

}  // namespace

// The entry of a frame, or null when the frame draws through a texture id.
static KxTPageEntry* FrameEntry(const CSprite* s, int32_t f) {
  // The frame is not range-checked here, so it must already have gone through WrapFrame on a
  // sprite that has frames.
  return s->entries ? const_cast<KxTPageEntry*>(s->entries[f]) : nullptr;
}
// Answers -1 for a frame beyond the texture array, for example when no textures have been made
// yet. Only the upper end is checked, so f must not be negative.
static int32_t FrameTexture(const CSprite* s, int32_t f) { return f < s->textures.count ? s->textures.items[f] : -1; }

void CSprite::Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) {
  if (numFrames <= 0) return;
  // Placed after the early return, so a sprite without frames starts no sample.
  const ProfileSample sample(kProfileMarker, kMarkerSpriteDraw);
  const int32_t f = WrapFrame(frame);
  if (!GR_D3D_Get_Cull_Bypass() && !GR_3DMode_IsOn() && kind != SPRITE_KIND_SKELETON_DATA) {
    const float r = float(cullRadius);
    // One radius serves both axes because rotation can turn the longer side in any direction. With
    // cullRadius 20 and scales -3 and 1 it is 60; fabs keeps a mirrored sprite from getting a
    // negative radius.
    const float R = std::max(std::fabs(r * xscale), std::fabs(r * yscale));
    if (Culled(x, y, R, R)) return;
  }
  if (kind == SPRITE_KIND_SKELETON_DATA) {
    Sprite_DrawSkeleton(this, f, x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  if (kind == SPRITE_KIND_VECTOR) {
    Sprite_DrawVectorFrame(this, f, float(xOrigin), float(yOrigin), x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  // Only bitmaps need this conversion: the skeleton and vector routines above take the angle in
  // degrees. 90 degrees becomes about 1.5708.
  const float a = angle * kToRadians;
  const bool ok = entries ? GR_TPage_Draw(FrameEntry(this, f), float(xOrigin), float(yOrigin), x, y, xscale, yscale, a,
                                          colour, alpha)
                          : GR_Texture_Draw(FrameTexture(this, f), float(xOrigin), float(yOrigin), x, y, xscale, yscale,
                                            a, colour, alpha);
  if (!ok) Failed(this);
}

// Same path as Draw with scale 1, angle 0, white and full alpha, so the unscaled radius is enough
// for culling.
void CSprite::DrawSimple(int32_t frame, float x, float y) {
  if (numFrames <= 0) return;
  const ProfileSample sample(kProfileMarker, kMarkerSpriteDrawSimple);
  const int32_t f = WrapFrame(frame);
  if (!GR_D3D_Get_Cull_Bypass() && kind != SPRITE_KIND_SKELETON_DATA) {
    const float r = float(cullRadius);
    if (Culled(x, y, r, r)) return;
  }
  if (kind == SPRITE_KIND_SKELETON_DATA) {
    Sprite_DrawSkeleton(this, f, x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 1.0f);
    return;
  }
  if (kind == SPRITE_KIND_VECTOR) {
    Sprite_DrawVectorFrame(this, f, float(xOrigin), float(yOrigin), x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 1.0f);
    return;
  }
  // The simple drawing calls take no origin, so it is subtracted here: x = 100 with xOrigin 16
  // gives left = 84.
  const float left = x - float(xOrigin), top = y - float(yOrigin);
  const bool ok = entries ? GR_TPage_Draw_Simple(FrameEntry(this, f), left, top)
                          : GR_Texture_Draw_Simple(FrameTexture(this, f), left, top);
  if (!ok) Failed(this);
}

void CSprite::DrawStretched(int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha) {
  // The tests on width and height also protect the divisions below from a zero divisor. A zero or
  // negative target size draws nothing, so this method cannot mirror a sprite.
  if (numFrames <= 0 || w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
  const int32_t f = WrapFrame(frame);
  // The target size becomes a scale: a sprite 32 wide stretched to 128 gets xs = 4. The calls
  // below pass 0, 0 as the origin, so the sprite's own origin does not shift the result.
  const float xs = w / float(width), ys = h / float(height);
  if (kind == SPRITE_KIND_VECTOR) {
    Sprite_DrawVectorFrame(this, f, 0.0f, 0.0f, x, y, xs, ys, 0.0f, colour, alpha);
    return;
  }
  const bool ok = entries ? GR_TPage_Draw(FrameEntry(this, f), 0, 0, x, y, xs, ys, 0, colour, alpha)
                          : GR_Texture_Draw(FrameTexture(this, f), 0, 0, x, y, xs, ys, 0, colour, alpha);
  if (!ok) Failed(this);
}

void CSprite::DrawPart(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) {
  // Vector and skeleton sprites are skipped silently, with no console message.
  if (numFrames <= 0 || kind != SPRITE_KIND_BITMAP) return;
  const int32_t f = WrapFrame(frame);
  const bool ok =
      entries ? GR_TPage_Draw_Part(FrameEntry(this, f), left, top, w, h, x, y, xscale, yscale, 0, colour, alpha)
              : GR_Texture_Draw_Part(FrameTexture(this, f), left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
  if (!ok) Failed(this);
}

void CSprite::DrawGeneral(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  if (numFrames <= 0 || kind != SPRITE_KIND_BITMAP) return;
  const int32_t f = WrapFrame(frame);
  if (!GR_D3D_Get_Cull_Bypass()) {
    const float r = float(cullRadius);
    if (Culled(x, y, std::fabs(r * xscale), std::fabs(r * yscale))) return;
  }
  // The callers' angle is in degrees, as in Draw, and is converted once for both bitmap paths.
  const float a = angle * kToRadians;
  const bool ok = entries ? GR_TPage_Draw_General(FrameEntry(this, f), left, top, w, h, x, y, xscale, yscale, a, c1, c2,
                                                  c3, c4, alpha)
                          : GR_Texture_Draw_General(FrameTexture(this, f), left, top, w, h, x, y, xscale, yscale, a, c1,
                                                    c2, c3, c4, alpha);
  if (!ok) Failed(this);
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                        float areaX, float areaY, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  if (numFrames <= 0) return;
  const int32_t f = WrapFrame(frame);
  if (kind == SPRITE_KIND_VECTOR) {
    Sprite_DrawTiledVector(this, f, x, y, xscale, yscale, htiled, vtiled, areaX, areaY, areaWidth, areaHeight, colour,
                           alpha);
    return;
  }
  // The bitmap calls receive a whole-number area: the corner is rounded down and the size up, each
  // on its own. An areaX of -0.5 becomes -1 and an areaWidth of 100.2 becomes 101. The vector
  // routine above gets the unrounded values.
  const int32_t ax = Double_ToInt32(std::floor(double(areaX))), ay = Double_ToInt32(std::floor(double(areaY)));
  const int32_t aw = Double_ToInt32(std::ceil(double(areaWidth))), ah = Double_ToInt32(std::ceil(double(areaHeight)));
  const bool ok = entries ? GR_TPage_Draw_Tiled(FrameEntry(this, f), float(xOrigin), float(yOrigin), x, y, xscale,
                                                yscale, htiled, vtiled, ax, ay, aw, ah, colour, alpha)
                          : GR_Texture_Draw_Tiled(FrameTexture(this, f), float(xOrigin), float(yOrigin), x, y, xscale,
                                                  yscale, htiled, vtiled, ax, ay, aw, ah, colour, alpha);
  if (!ok) Failed(this);
}

void CSprite::DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) {
  // There is no texture-id path here, so a sprite without entries draws nothing and prints
  // nothing.
  if (numFrames <= 0 || !entries) return;
  if (!GR_TPage_Draw_Pos(FrameEntry(this, WrapFrame(frame)), x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha))
    Failed(this);
}
