// The draw colour, the untextured shapes and the user primitives.
#include "graphics/Graphics_Primitive.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Error.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kPixelOffset = 0.01f;  // outlines, points and lines sit a hundredth of a pixel in
// The tables hold one entry more than the precision, so index n, the full turn, is still in range
// at the largest precision of 64.
constexpr int kMaxPrecision = 64;

// The top byte of the colour word repeats g_alphaByte. The setters below keep the two in step, so
// code that draws in the current colour can use g_colourWord as it is, without WithAlpha.
uint32_t g_colourWord = 0xFF000000u;
uint32_t g_alphaByte = 255;

// Zero means the tables have not been filled yet; EnsureTables tests for it.
int32_t g_precision = 0;
float g_cos[kMaxPrecision + 1];
float g_sin[kMaxPrecision + 1];

// The primitive under construction.
struct UserPrimitive {
  int32_t kind = 0;
  int32_t texture = -1;
  const KxTPageEntry* entry = nullptr;
  float textureWidth = 1.0f, textureHeight = 1.0f;
  int32_t count = 0;
  // Fixed storage that is used again for the next primitive; vertices past its end are dropped
  // rather than making it grow.
  Vertex24 vertices[kPrimitiveMaxVertices];
};
UserPrimitive g_primitive;

// Fills n + 1 entries, so the last one repeats the first and a loop over 0..n closes the circle
// without wrapping its index. With n = 24 the step is 15 degrees and entry 6 is a quarter turn. n
// must lie in 1..kMaxPrecision: zero would divide by zero and more would overrun the arrays.
void FillTables(int32_t n) {
  g_precision = n;
  for (int32_t i = 0; i <= n; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    g_cos[i] = std::cos(a);
    g_sin[i] = std::sin(a);
  }
}

// Fills the tables on first use. Code that reads g_precision, g_cos or g_sin has to call this
// first, or it may find a precision of 0 and an empty circle.
void EnsureTables() {
  if (g_precision == 0) FillTables(24);
}

// Replaces the top byte of the colour with the current alpha, so whatever a caller passes there is
// ignored: with alpha byte 0x80, 0xFF0000FF becomes 0x800000FF.
uint32_t WithAlpha(uint32_t colour) { return (colour & 0xFFFFFFu) | g_alphaByte << 24; }

TextureRecord* White() { return GR_White_Texture_Record(); }

// These return room in the batch for the caller to fill at once, or null, in which case the
// callers leave the shape out. The size given must match the vertex type: 16 bytes without texture
// coordinates, 24 with them.
Vertex16* Alloc16(int kind, int count) { return reinterpret_cast<Vertex16*>(GR_Batch_Alloc(kind, White(), 16, count)); }
Vertex24* Alloc24(int kind, int count) { return reinterpret_cast<Vertex24*>(GR_Batch_Alloc(kind, White(), 24, count)); }

Vertex16 V16(float x, float y, float z, uint32_t colour) { return Vertex16{x, y, z, colour}; }
Vertex24 V24(float x, float y, float z, uint32_t colour) { return Vertex24{x, y, z, colour, 0.0f, 0.0f}; }

// A filled axis-aligned rectangle reaching one pixel past its right and bottom edges.
void FillRectangle(float x1, float y1, float x2, float y2, uint32_t word) {
  // The corners may come in either order. For x from 10 to 19 the edges are 10 and 20, so the
  // column at 19 is filled too and the width is 10 pixels.
  const float left = std::min(x1, x2), right = std::max(x1, x2) + 1.0f;
  const float top = std::min(y1, y2), bottom = std::max(y1, y2) + 1.0f;
  Vertex24* v = Alloc24(pr_trianglelist, 6);
  if (!v) return;
  const float z = GR_D3D_Get_Depth();
  v[0] = V24(left, top, z, word);
  v[1] = V24(right, top, z, word);
  v[2] = V24(right, bottom, z, word);
  v[3] = v[2];
  v[4] = V24(left, bottom, z, word);
  v[5] = v[0];
}

// A thick line: a triangle fan of its four corners around the segment, each a hundredth of a pixel
// right and down.
void ThickLine(float x1, float y1, float x2, float y2, float width, uint32_t word1, uint32_t word2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A segment without length has no direction, and the division below would be by zero, so nothing
  // is drawn.
  if (length == 0.0f) return;
  // The normal to the segment, scaled to half the width. From (0, 0) to (10, 0) with width 4 it is
  // (0, 2), so the corners lie 2 above and 2 below the segment.
  const float nx = -dy * width / (2.0f * length), ny = dx * width / (2.0f * length);
  Vertex16* v = Alloc16(pr_trianglefan, 4);
  if (!v) return;
  const float z = GR_D3D_Get_Depth(), o = kPixelOffset;
  v[0] = V16(x1 + nx + o, y1 + ny + o, z, word1);
  v[1] = V16(x2 + nx + o, y2 + ny + o, z, word2);
  v[2] = V16(x2 - nx + o, y2 - ny + o, z, word2);
  v[3] = V16(x1 - nx + o, y1 - ny + o, z, word1);
}

// The rectangle of the colour form and of the health bar: outline as a line strip, fill as a fan.
void RectangleColourWords(float x1, float y1, float x2, float y2, uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4,
                          bool outline) {
  if (outline) {
    x1 += kPixelOffset, y1 += kPixelOffset, x2 += kPixelOffset, y2 += kPixelOffset;
  } else {
    // A fill takes in the last row and column, as FillRectangle does; an outline runs through the
    // given corners and needs no extra pixel.
    x2 += 1.0f, y2 += 1.0f;
  }
  const float left = std::min(x1, x2), top = std::min(y1, y2);
  float right = std::max(x1, x2), bottom = std::max(y1, y2);
  // A fill from 10 to 20 has its right edge at 21 by now, which is whole and becomes 21.01.
  // Outline edges given as whole numbers already carry the hundredth and normally stay as they
  // are.
  if (right == std::floor(right)) right += kPixelOffset;
  if (bottom == std::floor(bottom)) bottom += kPixelOffset;
  Vertex24* v = Alloc24(outline ? pr_linestrip : pr_trianglefan, 5);
  if (!v) return;
  const float z = GR_D3D_Get_Depth();
  v[0] = V24(left, top, z, w1);
  v[1] = V24(right, top, z, w2);
  v[2] = V24(right, bottom, z, w3);
  v[3] = V24(left, bottom, z, w4);
  // The fifth vertex repeats the first: it closes the outline, and in the fan it adds a triangle
  // without area.
  v[4] = v[0];
}

// Corners ordered, and a right or bottom edge on a whole number moved in by a hundredth.
void OrderRoundRect(float* x1, float* y1, float* x2, float* y2) {
  const float left = std::min(*x1, *x2), right = std::max(*x1, *x2);
  const float top = std::min(*y1, *y2), bottom = std::max(*y1, *y2);
  *x1 = left, *y1 = top;
  *x2 = right == std::floor(right) ? right + kPixelOffset : right;
  *y2 = bottom == std::floor(bottom) ? bottom + kPixelOffset : bottom;
}

// Texture coordinates given within the primitive's page entry, as coordinates on its page.
void OnEntry(float* u, float* v) {
  // Without a page entry the coordinates already refer to the whole texture and stay unchanged.
  // With one, 0..1 spans the cropped area: for cropWidth 64, x 128 and a page 256 wide, u = 0.5
  // becomes (32 + 128) / 256 = 0.625.
  if (!g_primitive.entry) return;
  const KxTPageEntry* e = g_primitive.entry;
  *u = (float(e->cropWidth) * *u + float(e->x)) / g_primitive.textureWidth;
  *v = (float(e->cropHeight) * *v + float(e->y)) / g_primitive.textureHeight;
}

void AppendVertex(float x, float y, uint32_t colour, float u, float v) {
  // Vertices past the limit are dropped without an error. The depth is read here, for each vertex,
  // so a change of depth between two calls shows within one primitive.
  if (g_primitive.count >= kPrimitiveMaxVertices) return;
  OnEntry(&u, &v);
  g_primitive.vertices[g_primitive.count++] = Vertex24{x, y, GR_D3D_Get_Depth(), colour, u, v};
}

}  // namespace

// ---- Colour state ----

void GR_Draw_Set_Colour(uint32_t colour) { g_colourWord = WithAlpha(colour); }

void GR_Draw_Set_Alpha(float alpha) {
  g_alphaByte = GR_Alpha_To_Byte(alpha);
  // The colour word carries its own copy of the alpha, so it is rebuilt with the new byte; the
  // colour bits stay.
  g_colourWord = WithAlpha(g_colourWord);
}

void GR_Draw_Set_Colour_RGBA(int32_t first, int32_t second, int32_t third, float alpha) {
  // The alpha byte is stored before the packing that reads it, and stays in force for colours set
  // later.
  g_alphaByte = GR_Alpha_To_Byte(alpha);
  g_colourWord = GR_Pack_Bytes(uint32_t(first), uint32_t(second), uint32_t(third), g_alphaByte);
}

void GR_Draw_Set_Colour_RGB(int32_t first, int32_t second, int32_t third) {
  g_colourWord = GR_Pack_Bytes(uint32_t(first), uint32_t(second), uint32_t(third), g_alphaByte);
}

uint32_t GR_Draw_Get_Colour() { return g_colourWord; }
uint32_t GR_Draw_Get_Colour_Word() { return g_colourWord; }
int32_t GR_Draw_Get_Red() { return int32_t(g_colourWord & 0xFF); }
int32_t GR_Draw_Get_Green() { return int32_t((g_colourWord >> 8) & 0xFF); }
int32_t GR_Draw_Get_Blue() { return int32_t((g_colourWord >> 16) & 0xFF); }
// The factor is 1/255. Alpha is kept as a byte, so the value read back can differ a little from
// the one set: byte 128 reads as about 0.502.
float GR_Draw_Get_Alpha() { return float(g_alphaByte) * 0.003921569f; }
uint32_t GR_Draw_Get_Alpha_Byte() { return g_alphaByte; }

void GR_Draw_Reset_Colour() {
  g_colourWord = 0xFF000000u;
  g_alphaByte = 255;
}

// ---- Circle precision ----

void GR_Draw_Set_Circle_Precision(int32_t n) {
  // The limits come first and the rounding last, so the result is a multiple of 4 from 4 to 64: 30
  // gives 28 and 3 gives 4. GR_Draw_RoundRect_Ext depends on this, as it splits the tables into
  // four equal quarters.
  if (n < 4) n = 4;
  if (n > kMaxPrecision) n = kMaxPrecision;
  FillTables(n & ~3);
}

int32_t GR_Draw_Get_Circle_Precision() {
  EnsureTables();
  return g_precision;
}
// The pointer is to the static table of precision + 1 entries; it stays valid, but the contents
// change when the precision is set again.
const float* GR_Draw_Circle_Cos() {
  EnsureTables();
  return g_cos;
}
const float* GR_Draw_Circle_Sin() {
  EnsureTables();
  return g_sin;
}

// ---- Shapes ----

void GR_Draw_Clear(uint32_t colourWord) {
  // Shapes waiting in the batch were asked for before the clear. Drawn after it, they would show
  // on top of the cleared target.
  GR_Batch_Flush();
  const int32_t id = GR_Surface_Get_Target(0);
  const GRViewport port = GR_D3D_Get_Viewport();
  const int32_t width = GR_Surface_Get_Width(id), height = GR_Surface_Get_Height(id);
  const TextureRecord* record = GR_Texture_Get_Record(GR_Surface_Get_Texture(id));
  // The wider clear is used when the viewport covers the whole surface and its texture has another
  // size. A 100 x 60 surface on a 128 x 64 texture is cleared through a 101 x 61 viewport, and the
  // old viewport is then put back. A smaller viewport set by the game is respected.
  if (id >= 0 && record && port.x == 0 && port.y == 0 && port.width == width && port.height == height &&
      (record->Width() != width || record->Height() != height)) {
    // A padded texture: the clear also covers the row and column of texels next to the surface.
    GR_D3D_Set_Viewport(0, 0, std::min(record->Width(), width + 1), std::min(record->Height(), height + 1));
    GR_D3D_Clear(colourWord, 1.0f, 0, kClearAll);
    GR_D3D_Set_Viewport(port.x, port.y, port.width, port.height);
    return;
  }
  GR_D3D_Clear(colourWord, 1.0f, 0, kClearAll);
}

// The alpha is ORed in, so the top byte of colour must be zero for the given alpha to come out
// exactly.
void GR_Draw_Clear_Alpha(uint32_t colour, float alpha) { GR_Draw_Clear(colour | GR_Alpha_To_Byte(alpha) << 24); }

// The current colour word passes through WithAlpha unchanged, since its top byte is already the
// current alpha.
void GR_Draw_Point(float x, float y) { GR_Draw_Point_Colour(x, y, g_colourWord); }

void GR_Draw_Point_Colour(float x, float y, uint32_t colour) {
  Vertex16* v = Alloc16(pr_pointlist, 1);
  if (v) v[0] = V16(x + kPixelOffset, y + kPixelOffset, GR_D3D_Get_Depth(), WithAlpha(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) {
  GR_Draw_Line_Colour(x1, y1, x2, y2, g_colourWord, g_colourWord);
}

void GR_Draw_Line_Colour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  Vertex16* v = Alloc16(pr_linelist, 2);
  if (!v) return;
  const float z = GR_D3D_Get_Depth(), o = kPixelOffset;
  v[0] = V16(x1 + o, y1 + o, z, WithAlpha(colour1));
  v[1] = V16(x2 + o, y2 + o, z, WithAlpha(colour2));
}

void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float width) {
  ThickLine(x1, y1, x2, y2, width, g_colourWord, g_colourWord);
}

void GR_Draw_Line_Width_Colour(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                               uint32_t colour2) {
  ThickLine(x1, y1, x2, y2, width, WithAlpha(colour1), WithAlpha(colour2));
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  GR_Draw_Triangle_Colour(x1, y1, x2, y2, x3, y3, g_colourWord, g_colourWord, g_colourWord, outline);
}

void GR_Draw_Triangle_Colour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                             uint32_t colour2, uint32_t colour3, bool outline) {
  // The outline is a strip of four vertices whose last repeats the first, so that the third side
  // is drawn as well.
  Vertex24* v = Alloc24(outline ? pr_linestrip : pr_trianglelist, outline ? 4 : 3);
  if (!v) return;
  const float z = GR_D3D_Get_Depth();
  v[0] = V24(x1, y1, z, WithAlpha(colour1));
  v[1] = V24(x2, y2, z, WithAlpha(colour2));
  v[2] = V24(x3, y3, z, WithAlpha(colour3));
  if (outline) v[3] = v[0];
}

void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
  if (!outline) {
    FillRectangle(x1, y1, x2, y2, g_colourWord);
    return;
  }
  const float o = kPixelOffset;
  const float left = std::min(x1, x2) + o, right = std::max(x1, x2) + o;
  const float top = std::min(y1, y2) + o, bottom = std::max(y1, y2) + o;
  const float z = GR_D3D_Get_Depth();
  const Vertex24 corners[4] = {V24(left, top, z, g_colourWord), V24(right, top, z, g_colourWord),
                               V24(right, bottom, z, g_colourWord), V24(left, bottom, z, g_colourWord)};
  if (Vertex24* v = Alloc24(pr_linestrip, 5)) {
    for (int i = 0; i < 4; ++i) v[i] = corners[i];
    v[4] = corners[0];
  }
  // The corners are drawn again as points because line rasterisation may leave out the pixel at
  // the end of a segment.
  if (Vertex24* v = Alloc24(pr_pointlist, 4)) {
    for (int i = 0; i < 4; ++i) v[i] = corners[i];
  }
}

void GR_Draw_Rectangle_Colour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                              uint32_t colour3, uint32_t colour4, bool outline) {
  RectangleColourWords(x1, y1, x2, y2, WithAlpha(colour1), WithAlpha(colour2), WithAlpha(colour3), WithAlpha(colour4),
                       outline);
}

// Draws the ellipse that fits the box; the corners may come in any order, since the radii use
// absolute differences. The box (0, 0) to (20, 10) gives centre (10, 5) and radii 10 and 5. Both
// words must already hold their alpha, and an outline ignores centreWord.
void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, uint32_t centreWord, uint32_t edgeWord, bool outline) {
  EnsureTables();
  const int32_t n = g_precision;
  const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
  const float rx = std::fabs(x1 - x2) * 0.5f, ry = std::fabs(y1 - y2) * 0.5f;
  const float z = GR_D3D_Get_Depth();
  if (outline) {
    Vertex16* v = Alloc16(pr_linestrip, n + 1);
    if (!v) return;
    for (int32_t i = 0; i <= n; ++i) v[i] = V16(cx + g_cos[i] * rx, cy + g_sin[i] * ry, z, edgeWord);
    return;
  }
  // One separate triangle per step: centre, previous rim point, this rim point. At precision 24
  // that makes 72 vertices. The centre has its own colour, which gives the gradient towards the
  // rim.
  Vertex16* v = Alloc16(pr_trianglelist, 3 * n);
  if (!v) return;
  for (int32_t i = 1; i <= n; ++i) {
    *v++ = V16(cx, cy, z, centreWord);
    *v++ = V16(cx + g_cos[i - 1] * rx, cy + g_sin[i - 1] * ry, z, edgeWord);
    *v++ = V16(cx + g_cos[i] * rx, cy + g_sin[i] * ry, z, edgeWord);
  }
}

void GR_Draw_Circle(float x, float y, float r, bool outline) {
  GR_Draw_Ellipse_Ext(x - r, y - r, x + r, y + r, g_colourWord, g_colourWord, outline);
}

void GR_Draw_Circle_Colour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline) {
  GR_Draw_Ellipse_Ext(x - r, y - r, x + r, y + r, WithAlpha(colour1), WithAlpha(colour2), outline);
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
  GR_Draw_Ellipse_Ext(x1, y1, x2, y2, g_colourWord, g_colourWord, outline);
}

void GR_Draw_Ellipse_Colour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, bool outline) {
  GR_Draw_Ellipse_Ext(x1, y1, x2, y2, WithAlpha(colour1), WithAlpha(colour2), outline);
}

// Draws the four corner arcs in table order; the straight sides arise between the end of one arc
// and the start of the next. The colour words are used as given, and the edges are not shifted
// here: OrderRoundRect does that for the two callers below.
void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centreWord,
                           uint32_t edgeWord, bool outline) {
  EnsureTables();
  const int32_t n = g_precision, quarter = n / 4;
  const float width = std::fabs(x2 - x1), height = std::fabs(y2 - y1);
  // rx and ry are the full width and height of the corner ellipse and are halved below. Capped at
  // the size of the rectangle, opposite arcs can meet but not overlap.
  rx = std::min(rx, width);
  ry = std::min(ry, height);
  const float left = std::min(x1, x2), right = std::max(x1, x2);
  const float top = std::min(y1, y2), bottom = std::max(y1, y2);
  const float hx = rx * 0.5f, hy = ry * 0.5f;
  // Arc centres in table order: bottom-right, bottom-left, top-left, top-right.
  const float arcX[4] = {right - hx, left + hx, left + hx, right - hx};
  const float arcY[4] = {bottom - hy, bottom - hy, top + hy, top + hy};
  // Four arcs of quarter + 1 points make n + 4 vertices, and the first and the closing vertex make
  // n + 6: at precision 24, 4 x 7 + 2 = 30. This count rests on n being a multiple of 4.
  Vertex24* v = Alloc24(outline ? pr_linestrip : pr_trianglefan, n + 6);
  if (!v) return;
  const float z = GR_D3D_Get_Depth();
  int k = 1;
  for (int arc = 0; arc < 4; ++arc) {
    // Both ends are included, so neighbouring arcs share a table index but use it around different
    // centres.
    for (int32_t i = arc * quarter; i <= (arc + 1) * quarter; ++i) {
      v[k++] = V24(arcX[arc] + g_cos[i] * hx, arcY[arc] + g_sin[i] * hy, z, edgeWord);
    }
  }
  // Slot 0 was left free for the fan's centre. An outline has no centre and repeats its first
  // point there, which is why v[1] has to be written before it.
  v[k] = v[1];
  v[0] = outline ? v[1] : V24((left + right) * 0.5f, (top + bottom) * 0.5f, z, centreWord);
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline) {
  OrderRoundRect(&x1, &y1, &x2, &y2);
  GR_Draw_RoundRect_Ext(x1, y1, x2, y2, rx, ry, g_colourWord, g_colourWord, outline);
}

void GR_Draw_RoundRect_Colour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t colour1,
                              uint32_t colour2, bool outline) {
  OrderRoundRect(&x1, &y1, &x2, &y2);
  GR_Draw_RoundRect_Ext(x1, y1, x2, y2, rx, ry, WithAlpha(colour1), WithAlpha(colour2), outline);
}

void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0f) return;
  // The head is no longer than the arrow itself; a size above the length makes it start at the
  // tail.
  const float s = std::min(size, length);
  const float hx = dx * s / length, hy = dy * s / length;
  const float z = GR_D3D_Get_Depth(), o = kPixelOffset;
  if (Vertex16* v = Alloc16(pr_linelist, 2)) {
    v[0] = V16(x1 + o, y1 + o, z, g_colourWord);
    v[1] = V16(x2 + o, y2 + o, z, g_colourWord);
  }
  const float bx = x2 - hx, by = y2 - hy;
  if (Vertex24* v = Alloc24(pr_trianglelist, 3)) {
    // The base corners lie a third of the head length to either side of the shaft. For an arrow
    // from (0, 0) to (30, 0) with size 9, the base centre is (21, 0) and the corners are (21, 3)
    // and (21, -3).
    v[0] = V24(bx - hy / 3.0f, by + hx / 3.0f, z, g_colourWord);
    v[1] = V24(x2, y2, z, g_colourWord);
    v[2] = V24(bx + hy / 3.0f, by - hx / 3.0f, z, g_colourWord);
  }
}

void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
  const uint32_t white = WithAlpha(0xFFFFFFu), grey = WithAlpha(0x808080u);
  // Light on the upper left and dark on the lower right looks raised; the swapped pair looks
  // pressed.
  const uint32_t upperLeft = up ? white : grey, lowerRight = up ? grey : white;
  if (Vertex24* v = Alloc24(pr_trianglelist, 6)) {
    const float z = GR_D3D_Get_Depth();
    v[0] = V24(x1, y1, z, upperLeft);
    v[1] = V24(x2, y1, z, upperLeft);
    v[2] = V24(x1, y2, z, upperLeft);
    v[3] = V24(x1, y2, z, lowerRight);
    v[4] = V24(x2, y1, z, lowerRight);
    v[5] = V24(x2, y2, z, lowerRight);
  }
  // The face comes after the two bevel triangles and covers their middle, leaving a strip of them
  // visible around it.
  FillRectangle(x1 + 2.0f, y1 + 2.0f, x2 - 2.0f, y2 - 2.0f, g_colourWord);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour, uint32_t minColour,
                       uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder) {
  const uint32_t black = WithAlpha(0);
  if (showBack) {
    const uint32_t back = WithAlpha(backColour);
    RectangleColourWords(x1, y1, x2, y2, back, back, back, back, false);
    if (showBorder) RectangleColourWords(x1, y1, x2, y2, black, black, black, black, true);
  }
  // An empty bar still shows its background, which has been drawn by now.
  if (!(amount > 0.0f)) return;  // also NaN
  if (amount > 100.0f) amount = 100.0f;
  const float t = amount / 100.0f;
  // Moves one edge so that the bar keeps the fraction t of the box: 1 grows from the right, 2 from
  // the top, 3 from the bottom, and other values from the left. For x from 0 to 100 and amount 25,
  // direction 1 gives 75..100 and the default gives 0..25.
  switch (direction) {
    case 1:
      x1 = x2 + t * (x1 - x2);
      break;
    case 2:
      y2 = y1 + t * (y2 - y1);
      break;
    case 3:
      y1 = y2 + t * (y1 - y2);
      break;
    default:
      x2 = x1 + t * (x2 - x1);
      break;
  }
  // The factor 0.02 maps each half of the range onto 0..1: amount 25 lies halfway between the
  // minimum and middle colours, 75 halfway between the middle and maximum colours.
  const uint32_t bar = amount <= 50.0f ? GR_Colour_Blend(minColour, midColour, amount * 0.02f)
                                       : GR_Colour_Blend(midColour, maxColour, (amount - 50.0f) * 0.02f);
  const uint32_t word = WithAlpha(bar);
  RectangleColourWords(x1, y1, x2, y2, word, word, word, word, false);
  if (showBorder) RectangleColourWords(x1, y1, x2, y2, black, black, black, black, true);
}

// ---- User primitives ----

void GR_Draw_Primitive_Begin(int32_t kind, int64_t texture) {
  // Whatever an earlier primitive left is discarded first, so a Begin without its End draws
  // nothing of the old vertices.
  g_primitive.kind = 0;
  g_primitive.count = 0;
  g_primitive.texture = -1;
  g_primitive.entry = nullptr;
  if (texture != -1) {
    if (texture >= 0 && texture <= INT32_MAX && GR_Texture_Exists(int32_t(texture))) {
      g_primitive.texture = int32_t(texture);
    } else if (texture > kTextureValueEntryThreshold) {
      const KxTPageEntry* entry = TPageEntry_FromHandle(texture);
      const TextureRecord* record = entry ? GR_Texture_Get_Record(entry->texturePage) : nullptr;
      if (!entry) {
        VM_RuntimeError("Illegal texture supplied.");
        return;
      }
      // The entry is kept by pointer and read again for each vertex that is added, so it must
      // outlive the collecting of vertices.
      g_primitive.entry = entry;
      g_primitive.texture = entry->texturePage;
      if (record && record->Width() > 0 && record->Height() > 0) {
        g_primitive.textureWidth = float(record->Width());
        g_primitive.textureHeight = float(record->Height());
      } else {
        // A size of 1 keeps the divisions in OnEntry valid when the page has no usable size.
        g_primitive.textureWidth = g_primitive.textureHeight = 1.0f;
      }
    } else {
      VM_RuntimeError("Illegal texture supplied.");
      return;
    }
  }
  // Set last: after a rejected texture the kind stays 0 instead of the one asked for.
  g_primitive.kind = kind;
}

void GR_Draw_Vertex(float x, float y) { AppendVertex(x, y, g_colourWord, 0.0f, 0.0f); }

void GR_Draw_Vertex_Points(const float* points, int32_t count, float dx, float dy) {
  // Takes what still fits: with 995 vertices collected and 10 given, the first 6 are added. A
  // negative count or a full primitive adds none.
  const int32_t n = std::min(count, kPrimitiveMaxVertices - g_primitive.count);
  if (n <= 0) return;
  float u = 0.0f, v = 0.0f;  // what GR_Draw_Vertex gives
  // The coordinates are the same for the whole run, so they are converted once instead of per
  // vertex.
  OnEntry(&u, &v);
  const float z = GR_D3D_Get_Depth();
  Vertex24* to = g_primitive.vertices + g_primitive.count;
  for (int32_t i = 0; i < n; ++i) to[i] = Vertex24{points[2 * i] + dx, points[2 * i + 1] + dy, z, g_colourWord, u, v};
  g_primitive.count += n;
}

void GR_Draw_Vertex_Colour(float x, float y, uint32_t colour, float alpha) {
  // The vertex has its own alpha here; the current draw alpha plays no part and is not changed.
  AppendVertex(x, y, (colour & 0xFFFFFFu) | GR_Alpha_To_Byte(alpha) << 24, 0.0f, 0.0f);
}

// With a page-entry handle u and v run over the entry's area; with a plain texture id they run
// over the whole texture.
void GR_Draw_Vertex_Texture(float x, float y, float u, float v) { AppendVertex(x, y, g_colourWord, u, v); }

void GR_Draw_Vertex_Texture_Colour(float x, float y, float u, float v, uint32_t colour, float alpha) {
  AppendVertex(x, y, (colour & 0xFFFFFFu) | GR_Alpha_To_Byte(alpha) << 24, u, v);
}

void GR_Draw_Primitive_End() {
  const int32_t count = g_primitive.count;
  int32_t used = 0;  // vertices of whole primitives
  switch (g_primitive.kind) {
    case pr_pointlist:
      used = count;
      break;
    case pr_linelist:
      // The integer division drops the remainder: 5 line vertices give 4, and 7 triangle vertices
      // give 6 in the case below.
      used = count / 2 * 2;
      break;
    case pr_linestrip:
      used = count >= 2 ? count : 0;
      break;
    case pr_trianglelist:
      used = count / 3 * 3;
      break;
    case pr_trianglestrip:
    case pr_trianglefan:
      used = count >= 3 ? count : 0;
      break;
    default:
      break;
  }
  // The count is cleared but kind and texture stay, so a second End straight after this one finds
  // no vertices and draws nothing.
  g_primitive.count = 0;
  // Only whole primitives go into the batch: a partial one left at the end of a list would join the
  // first vertices of the next request of that kind into a stray point, line or triangle.
  if (used == 0) return;
  auto* v = reinterpret_cast<Vertex24*>(
      GR_Batch_Alloc(g_primitive.kind, GR_Texture_Get_Record(g_primitive.texture), 24, used));
  // The vertices are copied out, so the next Begin may reuse the array at once. A null from the
  // batch drops the primitive.
  if (v) std::copy(g_primitive.vertices, g_primitive.vertices + used, v);
}
