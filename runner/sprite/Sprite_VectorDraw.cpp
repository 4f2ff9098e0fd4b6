// Drawing vector frames: display objects in order through the vertex batch, clip depths through the
// stencil buffer, solid, gradient and bitmap fills, outlines, the optional anti-aliasing fringes,
// and tiling a frame over a region.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Shader.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Vector.h"
#include "sprite/Sprite_VectorSkeleton.h"

namespace {

bool g_aa = false;
float g_aaLevel = 1.0f;

constexpr int kTriangleList = 4;
constexpr uint32_t kStencilKeep = 1, kStencilIncrement = 7, kStencilDecrement = 8;
constexpr uint32_t kCompareEqual = 3, kCompareAlways = 8;
// The most vertices one batch request takes: a multiple of 6 below the batch's capacity.
constexpr uint32_t kPiece = 6 * 2000;

// Transformed vertices of the subshape being drawn (fill, fill fringe, outline, outline fringe).
SWF_Point g_fill[kSWFMaxVertices], g_fillFringe[kSWFMaxVertices], g_line[kSWFMaxVertices],
    g_lineFringe[kSWFMaxVertices];
// The active clips of the frame being drawn (reused: no allocation once it has grown).
std::vector<const SWF_DisplayObject*> g_clips;

struct Colour {
  int32_t c[4];
};

uint32_t Pack(const Colour& k) {
  return uint32_t(k.c[0]) | uint32_t(k.c[1]) << 8 | uint32_t(k.c[2]) << 16 | uint32_t(k.c[3]) << 24;
}
int32_t Clamp255(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, 255)); }
int32_t Channel(uint32_t word, int c) { return int32_t((word >> (8 * c)) & 0xFF); }

// Where solid colours go: while a game shader is selected, 24-byte vertices on the primitives' white
// texture with texture coordinates (0, 0), read by the shader like any textured draw; otherwise
// 16-byte vertices without a texture. Chosen for each display object.
struct SolidTarget {
  TextureRecord* texture = nullptr;
  int format = 16;
};
SolidTarget g_solid;

void ChooseSolidTarget() {
  TextureRecord* white = GR_White_Texture_Record();
  g_solid = Shader_Current() && white ? SolidTarget{white, 24} : SolidTarget{};
}

// Where the vertices of a subshape's part go and how they look.
struct Paint {
  TextureRecord* texture = nullptr;  // null: solid
  SWF_Matrix uv{};                   // local point → texture coordinates
  uint32_t inner = 0, outer = 0;
};

// A local point's place on the screen under a matrix (one arithmetic for every path, so a point
// lands on the same bits however it is drawn).
struct Placement {
  float a, b, c, d, tx, ty;
  explicit Placement(const SWF_Matrix& m) : a(m.m[0]), b(m.m[1]), c(m.m[4]), d(m.m[5]), tx(m.m[12]), ty(m.m[13]) {}
  SWF_Point operator()(SWF_Point p) const { return {p.x * a + p.y * c + tx, p.x * b + p.y * d + ty}; }
};

void Place(const SWF_Matrix& m, const SWF_Point* in, SWF_Point* out, uint32_t n) {
  const Placement at(m);
  for (uint32_t i = 0; i < n; ++i) out[i] = at(in[i]);
}

// Solid triangles without fringes, the common case: each index's local vertex placed as it is
// gathered (no pass over the vertices first), two vertices a register with the same products and
// sums as Placement, and written whole. A register holds (x, y) pairs: x·(a, d) plus the swapped
// pairs times (c, b) gives x·a + y·c and y·d + x·b, the same sums in an order that changes no bit.
void EmitSolidTriangles(const SWF_Matrix& m, const SWF_Array<SWF_Point>& local, const SWF_Array<uint16_t>& triangles,
                        uint32_t colour) {
  const Placement at(m);
  if (g_solid.format == 24) {
    const float z = GR_D3D_Get_Depth();
    for (size_t start = 0; start < triangles.size(); start += kPiece) {
      const uint32_t n = uint32_t(std::min<size_t>(kPiece, triangles.size() - start));
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(kTriangleList, g_solid.texture, 24, int(n)));
      if (!v) return;
      for (uint32_t i = 0; i < n; ++i) {
        const SWF_Point p = at(local[triangles[start + i]]);
        v[i] = Vertex24{p.x, p.y, z, colour, 0.0f, 0.0f};
      }
    }
    return;
  }
  const __m128 ad = _mm_setr_ps(at.a, at.d, at.a, at.d), cb = _mm_setr_ps(at.c, at.b, at.c, at.b),
               t = _mm_setr_ps(at.tx, at.ty, at.tx, at.ty);
  const float z = GR_D3D_Get_Depth();
  int32_t zBits;
  std::memcpy(&zBits, &z, sizeof zBits);
  const __m128 zc = _mm_castsi128_ps(_mm_setr_epi32(zBits, int32_t(colour), zBits, int32_t(colour)));
  const SWF_Point* points = local.data();
  // Two gathered points placed: (x0', y0', x1', y1').
  auto place = [&](uint16_t i0, uint16_t i1) {
    double p0, p1;  // one point's (x, y) in each 64-bit lane
    std::memcpy(&p0, points + i0, sizeof p0);
    std::memcpy(&p1, points + i1, sizeof p1);
    const __m128 p = _mm_castpd_ps(_mm_setr_pd(p0, p1));
    const __m128 swapped = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(p), _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(p, ad), _mm_mul_ps(swapped, cb)), t);
  };
  for (size_t start = 0; start < triangles.size(); start += kPiece) {
    const uint32_t n = uint32_t(std::min<size_t>(kPiece, triangles.size() - start));
    auto* v = reinterpret_cast<float*>(GR_Batch_Alloc(kTriangleList, nullptr, 16, int(n)));
    if (!v) return;
    const uint16_t* index = triangles.data() + start;
    const uint16_t* const end4 = index + (n & ~3u);
    for (; index != end4; index += 4, v += 16) {
      const __m128 a = place(index[0], index[1]), b = place(index[2], index[3]);
      _mm_storeu_ps(v, _mm_movelh_ps(a, zc));
      _mm_storeu_ps(v + 4, _mm_movehl_ps(zc, a));
      _mm_storeu_ps(v + 8, _mm_movelh_ps(b, zc));
      _mm_storeu_ps(v + 12, _mm_movehl_ps(zc, b));
    }
    for (uint32_t i = 0; i < (n & 3u); ++i) {
      const SWF_Point p = at(points[index[i]]);
      reinterpret_cast<Vertex16*>(v)[i] = Vertex16{p.x, p.y, z, colour};
    }
  }
}

// Writes count vertices, vertex i at screen point at(i), local point local(i), colour colourOf(i).
template <typename At, typename Local, typename ColourOf>
void Emit(const Paint& paint, uint32_t count, At at, Local local, ColourOf colourOf) {
  const float z = GR_D3D_Get_Depth();
  for (uint32_t start = 0; start < count; start += kPiece) {
    const uint32_t n = std::min(kPiece, count - start);
    if (paint.texture) {
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(kTriangleList, paint.texture, 24, int(n)));
      if (!v) return;
      const float* u = paint.uv.m;
      for (uint32_t i = 0; i < n; ++i) {
        const SWF_Point p = at(start + i), l = local(start + i);
        v[i] = {p.x, p.y, z, colourOf(start + i), l.x * u[0] + l.y * u[4] + u[12], l.x * u[1] + l.y * u[5] + u[13]};
      }
    } else if (g_solid.format == 24) {
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(kTriangleList, g_solid.texture, 24, int(n)));
      if (!v) return;
      for (uint32_t i = 0; i < n; ++i) {
        const SWF_Point p = at(start + i);
        v[i] = {p.x, p.y, z, colourOf(start + i), 0.0f, 0.0f};
      }
    } else {
      auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(kTriangleList, nullptr, 16, int(n)));
      if (!v) return;
      for (uint32_t i = 0; i < n; ++i) {
        const SWF_Point p = at(start + i);
        v[i] = {p.x, p.y, z, colourOf(start + i)};
      }
    }
  }
}

// One part of a subshape: its triangles and, when asked for, its fringes.
void DrawPart(const Paint& paint, const SWF_Array<SWF_Point>& local, const SWF_Point* placed,
              const SWF_Array<uint16_t>& triangles, const SWF_Array<uint16_t>& edges,
              const SWF_Array<SWF_Point>& offsets, const SWF_Point* fringe, float f, bool fringes) {
  if (fringes && !edges.empty()) {
    // Edge (a, b): a, b, fringe a, fringe a, b, fringe b.
    static constexpr int kWhich[6] = {0, 1, 0, 0, 1, 1};
    static constexpr bool kOuter[6] = {false, false, true, true, false, true};
    const uint32_t count = uint32_t(edges.size() / 2) * 6;
    auto vertexOf = [&](uint32_t i) { return edges[(i / 6) * 2 + uint32_t(kWhich[i % 6])]; };
    Emit(
        paint, count, [&](uint32_t i) { return kOuter[i % 6] ? fringe[vertexOf(i)] : placed[vertexOf(i)]; },
        [&](uint32_t i) {
          const uint16_t k = vertexOf(i);
          const SWF_Point p = local[k];
          return kOuter[i % 6] ? SWF_Point{p.x + f * offsets[k].x, p.y + f * offsets[k].y} : p;
        },
        [&](uint32_t i) { return kOuter[i % 6] ? paint.outer : paint.inner; });
  }
  Emit(
      paint, uint32_t(triangles.size()), [&](uint32_t i) { return placed[triangles[i]]; },
      [&](uint32_t i) { return local[triangles[i]]; }, [&](uint32_t) { return paint.inner; });
}

// The solid colours of a fill or line colour under the object's colour transform.
void SolidColours(uint32_t colour, const SWF_DisplayObject& o, const Colour& multiply, const Colour& outer,
                  Paint* paint) {
  Colour in{}, out{};
  for (int c = 0; c < 4; ++c) {
    const int64_t k = Channel(colour, c);
    in.c[c] = Clamp255(((k * multiply.c[c]) / 256) * o.mul[c] / 256 + o.add[c]);
    out.c[c] = Clamp255(((k * outer.c[c]) / 256) * o.mul[c] / 256 + o.outerAdd[c]);
  }
  paint->inner = Pack(in);
  paint->outer = Pack(out);
}

void TexturedColours(const SWF_DisplayObject& o, const Colour& multiply, const Colour& outer, Paint* paint) {
  Colour in{}, out{};
  for (int c = 0; c < 4; ++c) {
    in.c[c] = Clamp255(int64_t(o.mul[c]) * multiply.c[c] / 256 + o.add[c]);
    out.c[c] = Clamp255(int64_t(o.mul[c]) * outer.c[c] / 256 + o.outerAdd[c]);
  }
  paint->inner = Pack(in);
  paint->outer = Pack(out);
}

void SetAddress(uint32_t mode) {
  g_GPUState.SetSamplerState(0, SS_AddressU, mode);
  g_GPUState.SetSamplerState(0, SS_AddressV, mode);
}

// The local length of one screen pixel under M, times the level.
float FringeWidth(const SWF_Matrix& m) {
  Matrix4 w, v, p;
  GR_D3D_Get_Matrix(MATRIX_WORLD, &w);
  GR_D3D_Get_Matrix(MATRIX_VIEW, &v);
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &p);
  Matrix4 mw, mwv, all, local;
  std::copy(m.m, m.m + 16, local.m);
  Matrix_Multiply(&mw, local, w);
  Matrix_Multiply(&mwv, mw, v);
  Matrix_Multiply(&all, mwv, p);
  const GRViewport vp = GR_D3D_Get_Viewport();
  const float z = GR_D3D_Get_Depth();
  SWF_Point image[3];
  const float points[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (int i = 0; i < 3; ++i) {
    const float x = points[i][0], y = points[i][1];
    const float* a = all.m;
    const float px = x * a[0] + y * a[4] + z * a[8] + a[12], py = x * a[1] + y * a[5] + z * a[9] + a[13],
                pw = x * a[3] + y * a[7] + z * a[11] + a[15];
    image[i] = {px / pw * float(vp.width), py / pw * float(vp.height)};
  }
  float longest = 0.0f;
  for (int i = 1; i < 3; ++i) {
    const float d = std::hypot(image[i].x - image[0].x, image[i].y - image[0].y);
    if (d > longest) longest = d;  // NaN and negative distances count as 0
  }
  return (longest * 0.5f > 0.0f ? 2.0f / longest : 1.0f) * g_aaLevel;
}

// The fringe vertices of placed points: each moved f times its offset, the offset turned by M.
void OffsetPlaced(const SWF_Matrix& m, float f, const SWF_Point* placed, const SWF_Array<SWF_Point>& offsets,
                  SWF_Point* out, uint32_t n) {
  const float m00 = m.m[0], m01 = m.m[1], m10 = m.m[4], m11 = m.m[5];
  for (uint32_t i = 0; i < n; ++i) {
    const float ox = f * offsets[i].x, oy = f * offsets[i].y;
    out[i] = {placed[i].x + ox * m00 + oy * m10, placed[i].y + ox * m01 + oy * m11};
  }
}

// A fill that is textured or has fringes: its vertices placed first, then its parts.
void DrawFill(const SWF_Vector& vec, const SWF_StyleGroup& g, const SWF_SubShape& s, const SWF_DisplayObject& o,
              const SWF_Matrix& m, const SWF_Matrix& normalise, const Colour& multiply, const Colour& outer, float f,
              bool fringes) {
  const uint32_t nV = uint32_t(std::min<size_t>(s.vertices.size(), kSWFMaxVertices));
  Place(m, s.vertices.data(), g_fill, nV);
  if (fringes && !s.fillOffsets.empty())
    OffsetPlaced(m, f, g_fill, s.fillOffsets, g_fillFringe,
                 uint32_t(std::min<size_t>({s.fillOffsets.size(), nV, kSWFMaxVertices})));
  const SWF_FillStyle* fill = g.fills[size_t(s.fillIndex)].get();
  const SWF_BitmapFill* bitmapFill = SWF_As<SWF_BitmapFill>(fill);
  const SWF_BitmapItem* bitmap = bitmapFill && bitmapFill->bitmapIndex >= 0
                                     ? SWF_As<SWF_BitmapItem>(vec.vectorItems[size_t(bitmapFill->bitmapIndex)].get())
                                     : nullptr;
  Paint paint;
  if (const SWF_SolidFill* solid = SWF_As<SWF_SolidFill>(fill)) {
    SolidColours(solid->colour, o, multiply, outer, &paint);
  } else if (const SWF_GradientFill* gradient = SWF_As<SWF_GradientFill>(fill); gradient && gradient->texture) {
    paint.texture = gradient->texture;
    paint.uv = SWF_Multiply(gradient->matrix, normalise);
    SetAddress(1);
    TexturedColours(o, multiply, outer, &paint);
  } else if (bitmap && bitmap->texture) {
    const TextureRecord* t = bitmap->texture;
    paint.texture = bitmap->texture;
    SWF_Matrix scale = SWF_Matrix::Identity();
    scale.m[0] = 1.0f / float(std::max(1, t->Width()));
    scale.m[5] = 1.0f / float(std::max(1, t->Height()));
    paint.uv = SWF_Multiply(bitmapFill->matrix, scale);
    SetAddress((bitmapFill->wrap & ~2u) != 0 ? 1 : 0);
    TexturedColours(o, multiply, outer, &paint);
  } else {
    return;
  }
  DrawPart(paint, s.vertices, g_fill, s.triangles, s.fillEdges, s.fillOffsets, g_fillFringe, f, fringes);
}

// An outline (always solid), with its fringes when asked for.
void DrawLine(const SWF_StyleGroup& g, const SWF_SubShape& s, const SWF_DisplayObject& o, const SWF_Matrix& m,
              const Colour& multiply, const Colour& outer, float f, bool fringes) {
  Paint paint;
  SolidColours(g.lineColours[size_t(s.lineIndex)], o, multiply, outer, &paint);
  if (!fringes || s.lineEdges.empty()) {
    EmitSolidTriangles(m, s.lineVertices, s.lineTriangles, paint.inner);
    return;
  }
  const uint32_t nLV = uint32_t(std::min<size_t>(s.lineVertices.size(), kSWFMaxVertices));
  Place(m, s.lineVertices.data(), g_line, nLV);
  if (!s.lineOffsets.empty())
    OffsetPlaced(m, f, g_line, s.lineOffsets, g_lineFringe,
                 uint32_t(std::min<size_t>({s.lineOffsets.size(), nLV, kSWFMaxVertices})));
  DrawPart(paint, s.lineVertices, g_line, s.lineTriangles, s.lineEdges, s.lineOffsets, g_lineFringe, f, fringes);
}

void DrawObject(const SWF_Vector& vec, const SWF_DisplayObject& o, const SWF_Matrix& placement,
                const SWF_Matrix& normalise, const Colour& multiply, const Colour& outer, bool fringes) {
  if (!o.characterPresent || o.itemIndex >= uint32_t(vec.vectorItemCount)) return;
  const SWF_ShapeItem* shape = SWF_As<SWF_ShapeItem>(vec.vectorItems[o.itemIndex].get());
  if (!shape || shape->groups.empty()) return;
  const SWF_Matrix m = SWF_Multiply(o.matrix, placement);
  const float f = fringes ? FringeWidth(m) : 0.0f;
  ChooseSolidTarget();
  for (const SWF_StyleGroup& g : shape->groups)
    for (const SWF_SubShape& s : g.subshapes) {
      if (s.fillIndex >= 0 && !s.triangles.empty() && size_t(s.fillIndex) < g.fills.size()) {
        const SWF_SolidFill* solid = SWF_As<SWF_SolidFill>(g.fills[size_t(s.fillIndex)].get());
        if (solid && (!fringes || s.fillEdges.empty())) {
          Paint paint;
          SolidColours(solid->colour, o, multiply, outer, &paint);
          EmitSolidTriangles(m, s.vertices, s.triangles, paint.inner);
        } else {
          DrawFill(vec, g, s, o, m, normalise, multiply, outer, f, fringes);
        }
      }
      if (s.lineIndex >= 0 && !s.lineTriangles.empty() && size_t(s.lineIndex) < g.lineColours.size())
        DrawLine(g, s, o, m, multiply, outer, f, fringes);
    }
}

SWF_Matrix Translate(float x, float y) {
  SWF_Matrix m = SWF_Matrix::Identity();
  m.m[12] = x;
  m.m[13] = y;
  return m;
}
SWF_Matrix Scale(float x, float y) {
  SWF_Matrix m = SWF_Matrix::Identity();
  m.m[0] = x;
  m.m[5] = y;
  return m;
}

}  // namespace

void Sprite_SetVectorAA(bool on) { g_aa = on; }
void Sprite_SetVectorAALevel(float level) { g_aaLevel = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level); }
float Sprite_GetVectorAALevel() { return g_aaLevel; }

void Sprite_DrawVectorFrame(CSprite* s, int32_t frame, float xOrigin, float yOrigin, float x, float y, float xscale,
                            float yscale, float angle, uint32_t colour, float alpha) {
  if (!s->vector || s->vector->vectorTimeline.frames.empty()) return;  // no frames: nothing to draw
  const SWF_Vector& vec = *s->vector;
  const int64_t count = int64_t(vec.vectorTimeline.frames.size());
  int64_t fi = int64_t(frame) % count;
  if (fi < 0) fi += count;
  const SWF_Frame& fr = vec.vectorTimeline.frames[size_t(fi)];

  CGPUStateManager& st = g_GPUState;
  const uint32_t savedU = st.GetSamplerState(0, SS_AddressU), savedV = st.GetSamplerState(0, SS_AddressV);
  const uint32_t savedRef = st.GetRenderState(RS_StencilRef), savedEnable = st.GetRenderState(RS_StencilEnable),
                 savedFunc = st.GetRenderState(RS_StencilFunc), savedPass = st.GetRenderState(RS_StencilPass),
                 savedMask = st.GetRenderState(RS_ColourWriteEnable), savedZ = st.GetRenderState(RS_ZWriteEnable);

  const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha * 255.0f, 0.0f, 255.0f);
  const Colour multiply{{Channel(colour, 0), Channel(colour, 1), Channel(colour, 2), int32_t(a)}};
  const Colour outer{{multiply.c[0], multiply.c[1], multiply.c[2], 0}};

  const float r = angle * 0.017453292f, c = std::cos(r), sn = std::sin(r);
  SWF_Matrix rotate = SWF_Matrix::Identity();
  rotate.m[0] = c;
  rotate.m[1] = -sn;
  rotate.m[4] = sn;
  rotate.m[5] = c;
  const SWF_Matrix placement = SWF_Multiply(
      SWF_Multiply(SWF_Multiply(Translate(-20.0f * xOrigin, -20.0f * yOrigin), Scale(0.05f * xscale, 0.05f * yscale)),
                   rotate),
      Translate(x, y));
  const SWF_Matrix normalise = SWF_Multiply(Scale(1.0f / 32768.0f, 1.0f / 32768.0f), Translate(0.5f, 0.5f));

  auto drawClip = [&](const SWF_DisplayObject* clip) {
    DrawObject(vec, *clip, placement, normalise, multiply, outer, false);
  };
  auto removing = [&]() {
    st.SetRenderState(RS_StencilFunc, kCompareAlways);
    st.SetRenderState(RS_StencilPass, kStencilDecrement);
    st.SetRenderState(RS_ColourWriteEnable, 0);
    st.SetRenderState(RS_ZWriteEnable, 0);
  };
  auto masking = [&](size_t n) {
    st.SetRenderState(RS_StencilRef, uint32_t(n));
    st.SetRenderState(RS_StencilFunc, kCompareEqual);
    st.SetRenderState(RS_StencilPass, kStencilKeep);
    st.SetRenderState(RS_ColourWriteEnable, savedMask);
    st.SetRenderState(RS_ZWriteEnable, savedZ);
  };

  g_clips.clear();
  bool fringeAllowed = true;
  for (const SWF_DisplayObject& o : fr.objects) {
    for (size_t i = 0; i < g_clips.size();) {
      if (g_clips[i]->clipDepth < o.depth) {
        removing();
        drawClip(g_clips[i]);
        g_clips.erase(g_clips.begin() + std::ptrdiff_t(i));
        masking(g_clips.size());
        fringeAllowed = true;
      } else {
        ++i;
      }
    }
    if (o.clipDepth > 0) {
      g_clips.push_back(&o);
      st.SetRenderState(RS_StencilEnable, 1);
      st.SetRenderState(RS_StencilFunc, kCompareAlways);
      st.SetRenderState(RS_StencilPass, kStencilIncrement);
      st.SetRenderState(RS_ColourWriteEnable, 0);
      st.SetRenderState(RS_ZWriteEnable, 0);
      fringeAllowed = false;
    }
    if (g_clips.empty()) {
      st.SetRenderState(RS_StencilEnable, 0);
      fringeAllowed = true;
    }
    DrawObject(vec, o, placement, normalise, multiply, outer, g_aa && fringeAllowed);
    if (o.clipDepth > 0) {
      masking(g_clips.size());
      fringeAllowed = true;
    }
  }
  if (!g_clips.empty()) {
    removing();
    for (const SWF_DisplayObject* clip : g_clips) drawClip(clip);
    g_clips.clear();
  }

  st.SetSamplerState(0, SS_AddressU, savedU);
  st.SetSamplerState(0, SS_AddressV, savedV);
  st.SetRenderState(RS_StencilRef, savedRef);
  st.SetRenderState(RS_StencilEnable, savedEnable);
  st.SetRenderState(RS_StencilFunc, savedFunc);
  st.SetRenderState(RS_StencilPass, savedPass);
  st.SetRenderState(RS_ColourWriteEnable, savedMask);
  st.SetRenderState(RS_ZWriteEnable, savedZ);
}

void Sprite_DrawTiledVector(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, bool htiled,
                            bool vtiled, float areaX, float areaY, float areaWidth, float areaHeight, uint32_t colour,
                            float alpha) {
  if (xscale == 0.0f || yscale == 0.0f || !s->vector) return;
  const float tw = std::fabs(xscale) * float(s->width), th = std::fabs(yscale) * float(s->height);
  float ox = float(s->xOrigin) * xscale, oy = float(s->yOrigin) * yscale;
  if (ox < 0) ox += tw;
  if (oy < 0) oy += th;
  // The tiles of one direction: a first position and a count that covers the area, at most one
  // tile per pixel of it (a tile of no size is drawn once).
  auto tiles = [](bool tiled, float at, float areaAt, float areaSize, float o, float t, float* first) -> int64_t {
    if (!tiled) {
      *first = at;
      return 1;
    }
    float d = at - areaAt - o;
    if (t > 0) d = (d / t - std::floor(d / t)) * t;
    *first = o + areaAt + (d > 0 ? d - t : d);
    const float across = areaSize / t;
    if (!(t > 0) || !std::isfinite(across)) return 1;
    const float most = std::max(1.0f, std::ceil(std::min(areaSize, 16384.0f)));
    return int64_t(std::ceil(std::clamp(across, 0.0f, most))) + 1;
  };
  float firstX = 0, firstY = 0;
  const int64_t columns = tiles(htiled, x, areaX, areaWidth, ox, tw, &firstX);
  const int64_t rows = tiles(vtiled, y, areaY, areaHeight, oy, th, &firstY);
  for (int64_t row = 0; row < rows; ++row)
    for (int64_t k = 0; k < columns; ++k)
      Sprite_DrawVectorFrame(s, frame, float(s->xOrigin), float(s->yOrigin), firstX + float(k) * tw,
                             firstY + float(row) * th, xscale, yscale, 0.0f, colour, alpha);
}
