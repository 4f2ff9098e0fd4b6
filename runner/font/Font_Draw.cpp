// Measuring and drawing one line of text with a font: glyph quads straight into the vertex batch
// for bitmap, file and built-in fonts, sprite frames for sprite fonts. Text arrives as
// zero-terminated UTF-16.
#include <algorithm>
#include <cmath>

#include "font/Font_Class.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

constexpr float kToRadians = 0.017453292f;

// The page the glyph quads of a font use (its page entry's page, else its own texture), or null.
const TexturePage* FontPage(const CFontTL& f) {
  const int32_t id = f.pageEntry ? f.pageEntry->texturePage : f.texture;
  const TexturePage* page = GR_Texture_Get_Page(id);
  if (!page || !page->texture) return nullptr;
  return page;
}

uint32_t ColourWord(uint32_t colour, float alpha) { return (colour & 0xFFFFFFu) | GR_Alpha_To_Byte(alpha) << 24; }

// The colour of a corner, with the corner number in the low bits of red and blue while corner ids
// are on: 0 top-left, 1 top-right (red), 2 bottom-right (blue), 3 bottom-left (both).
uint32_t Corner(uint32_t word, int corner) {
  if (!CornerIdEnabled) return word;
  word &= ~0x010001u;
  if (corner == 1 || corner == 3) word |= 0x000001u;
  if (corner == 2 || corner == 3) word |= 0x010000u;
  return word;
}

struct Point {
  float x, y;
};

// Writes one glyph quad at v: corners top-left, top-right, bottom-right, bottom-left with the
// texture rectangle (u0, v0)–(u1, v1).
void GlyphQuad(Vertex24* v, const Point (&p)[4], float u0, float v0, float u1, float v1, uint32_t word, float z) {
  const Vertex24 tl{p[0].x, p[0].y, z, Corner(word, 0), u0, v0}, tr{p[1].x, p[1].y, z, Corner(word, 1), u1, v0},
      br{p[2].x, p[2].y, z, Corner(word, 2), u1, v1}, bl{p[3].x, p[3].y, z, Corner(word, 3), u0, v1};
  v[0] = tl;
  v[1] = tr;
  v[2] = br;
  v[3] = br;
  v[4] = bl;
  v[5] = tl;
}

// Room for the quads of a line. Fonts without a glyph cache reserve up to kChunk quads at a time
// and give back what they did not use; a file font asks for each quad on its own, since making a
// glyph resident may flush the batch.
class QuadWriter {
 public:
  QuadWriter(const TexturePage* page, const uint16_t* text, bool oneByOne) : page_(page), oneByOne_(oneByOne) {
    for (const uint16_t* p = text; *p; ++p) ++left_;
  }
  ~QuadWriter() { Release(); }
  // The next quad's six vertices, or null when the batch has no room (the rest is dropped).
  Vertex24* Next() {
    if (used_ == reserved_) {
      Release();
      const int32_t want = oneByOne_ ? 1 : std::min(left_, kChunk);
      if (want <= 0) return nullptr;
      base_ = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, page_->texture, 24, 6 * want));
      if (!base_) return nullptr;
      reserved_ = want;
      used_ = 0;
    }
    --left_;
    return base_ + 6 * used_++;
  }

 private:
  static constexpr int32_t kChunk = 512;
  void Release() {
    if (base_ && used_ < reserved_) GR_Batch_Return(6 * (reserved_ - used_));
    base_ = nullptr;
    reserved_ = used_ = 0;
  }
  const TexturePage* page_;
  bool oneByOne_;
  int32_t left_ = 0, reserved_ = 0, used_ = 0;
  Vertex24* base_ = nullptr;
};

// The texture rectangle of a glyph, widened by the edge margin with a page entry.
void GlyphUV(const CFontTL& f, const TexturePage* page, const FontGlyph* g, float* u0, float* v0, float* u1,
             float* v1) {
  const float m = f.edgeMargin;
  if (f.pageEntry) {
    const float px = f.pageEntry->x, py = f.pageEntry->y;
    *u0 = (px + g->x - m) * page->texelWidth;
    *u1 = (px + g->x + g->w + m) * page->texelWidth;
    *v0 = (py + g->y - m) * page->texelHeight;
    *v1 = (py + g->y + g->h + m) * page->texelHeight;
  } else {
    *u0 = float(g->x) * page->texelWidth;
    *u1 = float(g->x + g->w) * page->texelWidth;
    *v0 = float(g->y) * page->texelHeight;
    *v1 = float(g->y + g->h) * page->texelHeight;
  }
}

// Merges two colours per channel at t (0 at a, 1 at b), rounded.
uint32_t Merge(uint32_t a, uint32_t b, float t) { return GR_Colour_Blend(a, b, t); }

}  // namespace

int32_t CFontTL::TextWidth(const uint16_t* text) {
  int32_t width = 0;
  for (const uint16_t* p = text; p && *p; ++p)
    if (const FontGlyph* g = GetGlyph(*p)) width += g->shift;
  return width;
}

void CFontTL::DrawLine(float x, float y, const uint16_t* text, uint32_t colour, float alpha) {
  DrawLineTransformed(x, y, text, xScale, yScale, 0.0f, colour, alpha);
}

void CFontTL::DrawLineTransformed(float x, float y, const uint16_t* text, float xs, float ys, float angle,
                                  uint32_t colour, float alpha) {
  if (!text) return;
  const bool straight = std::fabs(angle) < 0.001f;
  const float s = straight ? 0.0f : std::sin(angle * kToRadians), c = straight ? 1.0f : std::cos(angle * kToRadians);
  Point pen{x, y};
  if (IsSpriteFont()) {
    CSprite* sp = Sprite_Data(sprite);
    if (!sp) return;
    for (const uint16_t* p = text; *p; ++p) {
      const FontGlyph* g = GetGlyph(*p);
      if (!g) continue;
      if (g->ch != 32)
        sp->Draw(g->w, pen.x + g->offset * xs * c, pen.y - g->offset * xs * s, xs, ys, straight ? 0.0f : angle, colour,
                 alpha);
      pen.x += g->shift * xs * c;
      pen.y -= g->shift * xs * s;
    }
    return;
  }
  const TexturePage* page = FontPage(*this);
  if (!page) return;
  const float m = edgeMargin;
  const uint32_t word = ColourWord(colour, alpha);
  const float z = GR_D3D_Get_Depth();
  QuadWriter quads(page, text, cacheCells != nullptr);
  for (const uint16_t* p = text; *p; ++p) {
    const FontGlyph* g = GetGlyph(*p);
    if (!g) continue;
    float u0, v0, u1, v1;
    GlyphUV(*this, page, g, &u0, &v0, &u1, &v1);
    Point q[4];
    const float raise = float(glyphRaise) * ys;
    if (straight) {
      const float left = pen.x + g->offset * xs, top = y - raise;
      q[0] = {left - m, top - m};
      q[1] = {left + g->w * xs + m, top - m};
      q[2] = {left + g->w * xs + m, top + g->h * ys + m};
      q[3] = {left - m, top + g->h * ys + m};
    } else {
      const Point o{pen.x + g->offset * xs * c - raise * s, pen.y - g->offset * xs * s - raise * c};
      const Point tr{o.x + g->w * xs * c, o.y - g->w * xs * s};
      const Point down{g->h * ys * s, g->h * ys * c};
      q[0] = {o.x - m, o.y - m};
      q[1] = {tr.x - m, tr.y - m};
      q[2] = {tr.x + down.x + m, tr.y + down.y + m};
      q[3] = {o.x + down.x + m, o.y + down.y + m};
    }
    Vertex24* v = quads.Next();
    if (!v) return;
    GlyphQuad(v, q, u0, v0, u1, v1, word, z);
    pen.x += g->shift * xs * c;
    pen.y -= g->shift * xs * s;
  }
}

void CFontTL::DrawLineColour(float x, float y, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                             float alpha) {
  if (!text) return;
  const float total = float(TextWidth(text));
  float done = 0, pen = x;
  auto t = [&](float d) { return total > 0 ? d / total : 0.0f; };
  CSprite* sp = IsSpriteFont() ? Sprite_Data(sprite) : nullptr;
  if (IsSpriteFont() && !sp) return;
  const TexturePage* page = IsSpriteFont() ? nullptr : FontPage(*this);
  if (!IsSpriteFont() && !page) return;
  for (const uint16_t* p = text; *p; ++p) {
    const FontGlyph* g = GetGlyph(*p);
    if (!g) continue;
    const uint32_t tl = Merge(c1, c2, t(done)), tr = Merge(c1, c2, t(done + g->shift));
    const uint32_t br = Merge(c4, c3, t(done + g->shift)), bl = Merge(c4, c3, t(done));
    if (sp) {
      if (g->ch != 32)
        sp->DrawGeneral(g->w, 0, 0, float(sp->width), float(sp->height), pen + g->offset * xScale, y, xScale, yScale, 0,
                        tl, tr, br, bl, alpha);
      pen += g->shift * xScale;
    } else {
      // Glyphs drawn with the font's scale advance by the unscaled shift (fonts of scale 1 agree).
      if (pageEntry)
        GR_TPage_Draw_General(const_cast<KxTPageEntry*>(pageEntry), g->x, g->y, g->w, g->h, pen + g->offset, y, xScale,
                              yScale, 0, tl, tr, br, bl, alpha);
      else
        GR_Texture_Draw_General(texture, g->x, g->y, g->w, g->h, pen + g->offset, y - float(glyphRaise), 1, 1, 0, tl,
                                tr, br, bl, alpha);
      pen += g->shift;
    }
    done += g->shift;
  }
}

void CFontTL::DrawLineTransformedColour(float x, float y, const uint16_t* text, float xs, float ys, float angle,
                                        uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  if (!text) return;
  const float total = float(TextWidth(text));
  auto t = [&](float d) { return total > 0 ? d / total : 0.0f; };
  const float s = std::sin(angle * kToRadians), c = std::cos(angle * kToRadians);
  CSprite* sp = IsSpriteFont() ? Sprite_Data(sprite) : nullptr;
  if (IsSpriteFont() && !sp) return;
  if (!IsSpriteFont() && !FontPage(*this)) return;
  Point pen{x, y};
  float done = 0;
  for (const uint16_t* p = text; *p; ++p) {
    const FontGlyph* g = GetGlyph(*p);
    if (!g) continue;
    const uint32_t tl = Merge(c1, c2, t(done)), tr = Merge(c1, c2, t(done + g->shift));
    const uint32_t br = Merge(c4, c3, t(done + g->shift)), bl = Merge(c4, c3, t(done));
    const float raise = sp ? 0.0f : float(glyphRaise) * ys;
    const Point o{pen.x + g->offset * xs * c - raise * s, pen.y - g->offset * xs * s - raise * c};
    if (sp) {
      if (g->ch != 32)
        sp->DrawGeneral(g->w, 0, 0, float(sp->width), float(sp->height), o.x, o.y, xs, ys, angle, tl, tr, br, bl,
                        alpha);
    } else if (pageEntry) {
      GR_TPage_Draw_General(const_cast<KxTPageEntry*>(pageEntry), g->x, g->y, g->w, g->h, o.x, o.y, xs, ys,
                            angle * kToRadians, tl, tr, br, bl, alpha);
    } else {
      GR_Texture_Draw_General(texture, g->x, g->y, g->w, g->h, o.x, o.y, xs, ys, angle * kToRadians, tl, tr, br, bl,
                              alpha);
    }
    pen.x += g->shift * xs * c;
    pen.y -= g->shift * xs * s;
    done += g->shift;
  }
}
