// Background drawing: each operation hands the image to the page-entry form of the texture drawing
// when the background has a page entry, else to the texture form with its own texture.
#include <cmath>

#include "background/Background_Class.h"
#include "base/Base_Truncate.h"
#include "graphics/Graphics_TPage.h"

namespace {
// Drawing chooses its source from pageEntry at the time of the call and passes the same geometry,
// colours and alpha to either form. The methods change nothing in the background. Angles arrive in
// degrees and are turned into radians here, so 90 becomes about 1.5708.
constexpr float kToRadians = 0.017453292f;
// The cast only fits the pointer to the page functions' non-const parameter; the entry belongs to
// the game data, not to the background.
KxTPageEntry* Entry(const CBackground* b) { return const_cast<KxTPageEntry*>(b->pageEntry); }
}  // namespace

void CBackground::DrawSimple(float x, float y) {
  if (pageEntry)
    GR_TPage_Draw_Simple(Entry(this), x, y);
  else
    GR_Texture_Draw_Simple(texture, x, y);
}

void CBackground::Draw(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  const float a = angle * kToRadians;
  if (pageEntry)
    GR_TPage_Draw(Entry(this), 0, 0, x, y, xscale, yscale, a, colour, alpha);
  else
    GR_Texture_Draw(texture, 0, 0, x, y, xscale, yscale, a, colour, alpha);
}

void CBackground::DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha) {
  // An empty or negative target draws nothing, and the test of the image's own size keeps the
  // divisions below from dividing by zero.
  if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
  // The target size becomes a scale: a 64-pixel-wide image stretched to 160 gets xs = 2.5.
  const float xs = w / float(width), ys = h / float(height);
  if (pageEntry)
    GR_TPage_Draw(Entry(this), 0, 0, x, y, xs, ys, 0, colour, alpha);
  else
    GR_Texture_Draw(texture, 0, 0, x, y, xs, ys, 0, colour, alpha);
}

// Parts are never rotated here: the 0 after the scales is the angle. DrawGeneral is the form that
// takes one.
void CBackground::DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                           uint32_t colour, float alpha) {
  if (pageEntry)
    GR_TPage_Draw_Part(Entry(this), left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
  else
    GR_Texture_Draw_Part(texture, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
}

void CBackground::DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                              float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  const float a = angle * kToRadians;
  if (pageEntry)
    GR_TPage_Draw_General(Entry(this), left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
  else
    GR_Texture_Draw_General(texture, left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaX,
                            float areaY, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  // The area goes on in whole pixels, its corner rounded down and its size rounded up: a left edge
  // of 10.6 becomes 10, −0.5 becomes −1, and a width of 20.2 becomes 21. The image position x, y
  // keeps its fraction.
  const int32_t ax = Double_ToInt32(std::floor(double(areaX))), ay = Double_ToInt32(std::floor(double(areaY)));
  const int32_t aw = Double_ToInt32(std::ceil(double(areaWidth))), ah = Double_ToInt32(std::ceil(double(areaHeight)));
  if (pageEntry)
    GR_TPage_Draw_Tiled(Entry(this), 0, 0, x, y, xscale, yscale, htiled, vtiled, ax, ay, aw, ah, colour, alpha);
  else
    GR_Texture_Draw_Tiled(texture, 0, 0, x, y, xscale, yscale, htiled, vtiled, ax, ay, aw, ah, colour, alpha);
}
