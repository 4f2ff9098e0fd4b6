/*
 * Collects vertices in one shared store between GR_D3D_Primitive_Begin and GR_D3D_Primitive_End,
 * then hands them to the current recording or, without one, to the drawing batch. Vertices with
 * texture coordinates pass through MapUV on their way to Put, and a store that overflows is handed
 * over early and continued. The blocks, cylinders, cones, ellipsoids, walls and floors are built
 * from the same calls, so they can be recorded like single vertices. There is only one store, so
 * primitives cannot be nested.
 */
#include "graphics/Graphics_3DPrimitive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "code/Code_Graphics.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Recorder.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

// The state of the one primitive being built. Capacity 0, as before the first begin or for an
// unknown kind, makes Put drop vertices. The page is -1 without a texture; entry is set only for a
// texture that is a part of a page, and the texture size matters only then.
struct Primitive {
  int32_t kind = 0;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t page = -1;
  const KxTPageEntry* entry = nullptr;
  float textureWidth = 1.0f, textureHeight = 1.0f;
  Vertex36 store[kPrimitiveStore];
};
Primitive g_primitive;

// Continue carries nothing over for lists, so a full triangle list must hold whole triangles and a
// full line list whole lines. Strips and fans can be cut anywhere.
int32_t CapacityOf(int32_t kind) {
  switch (kind) {
    case pr_pointlist:
    case pr_linelist:
    case pr_linestrip:
    case pr_trianglestrip:
    case pr_trianglefan:
      return kPrimitiveStore;
    case pr_trianglelist:
      return kPrimitiveStore - 1;
    default:
      return 0;
  }
}

// Hands the collected vertices to the recording or the batch; the count stays.
void HandOver() {
  Primitive& p = g_primitive;
  // The range test relies on the primitive kinds being consecutive numbers from pr_pointlist to
  // pr_trianglefan.
  if (p.kind < pr_pointlist || p.kind > pr_trianglefan || p.count <= 0) return;
  // A recording replaces the batch, so nothing is drawn here. It is not given the page, which
  // D3DModel_Draw has already stored in it.
  if (GraphicsRecorder* target = GraphicsRecorder_Target()) {
    GraphicsRecorder_Record(target, p.kind, p.count, p.store);
    return;
  }
  // The 36 is the vertex size in bytes and must match Vertex36, whose size the copy below uses.
  uint8_t* at = GR_Batch_Alloc(p.kind, p.page >= 0 ? GR_Texture_Get_Record(p.page) : nullptr, 36, p.count);
  if (at) std::memcpy(at, p.store, size_t(p.count) * sizeof(Vertex36));
}

// A full store is handed over and the primitive goes on with what its kind needs to keep its shape.
void Continue() {
  Primitive& p = g_primitive;
  const int32_t handed = p.count;
  // Copied by value, since the refill below overwrites the start of the store. Put calls this only
  // with a full store, so there is at least one vertex.
  const Vertex36 first = p.store[0], secondLast = p.store[handed - 2 >= 0 ? handed - 2 : 0], last = p.store[handed - 1];
  HandOver();
  p.count = 0;
  switch (p.kind) {
    case pr_linestrip:
      p.store[p.count++] = last;
      break;
    case pr_trianglestrip:
      // Triangles in a strip alternate their winding, so the next one must keep its odd or even
      // place. After v0 to v4 the store restarts with v3, v3, v4: the first triangle is empty, and
      // v3, v4, v5 comes second, with the winding it would have had.
      if ((handed & 1) != 0) p.store[p.count++] = secondLast;
      p.store[p.count++] = secondLast;
      p.store[p.count++] = last;
      break;
    case pr_trianglefan:
      // Every fan triangle shares the centre, so the centre and the last rim point are enough to
      // go on.
      p.store[p.count++] = first;
      p.store[p.count++] = last;
      break;
    default:
      break;
  }
}

// Turns 0..1 across the entry into 0..1 across its whole page. With an entry at x 64, crop width
// 32 and a page 256 wide, u 0.5 becomes (64 + 16) / 256 = 0.3125. Without an entry the coordinates
// already refer to the page and stay unchanged.
void MapUV(float* u, float* v) {
  const Primitive& p = g_primitive;
  if (!p.entry) return;
  *u = (float(p.entry->x) + float(p.entry->cropWidth) * *u) / p.textureWidth;
  *v = (float(p.entry->y) + float(p.entry->cropHeight) * *v) / p.textureHeight;
}

void Put(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  Primitive& p = g_primitive;
  if (p.capacity <= 0) return;
  // The check comes before storing, so a primitive that exactly fills the store is handed over
  // once, by its end.
  if (p.count >= p.capacity) Continue();
  p.store[p.count++] = Vertex36{x, y, z, nx, ny, nz, colour, u, v};
}

// Draw-colour vertices have bit 0 clear and those from GivenColour have it set, so the two sorts
// stay distinguishable in the vertex data at the cost of one step of red.
uint32_t DrawColour() { return GR_Draw_Get_Colour() & ~1u; }

// The mask drops the colour's own top byte, so adding the alpha byte cannot carry: colour 0x00FF00
// with alpha byte 0x80 gives 0x8000FF01.
uint32_t GivenColour(int32_t colour, float alpha) {
  return (GR_Alpha_To_Byte(alpha) << 24) + ((uint32_t(colour) | 1u) & 0xFFFFFFu);
}

void PutMapped(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  MapUV(&u, &v);
  Put(x, y, z, nx, ny, nz, colour, u, v);
}

// ---- Shapes ----

// Runs a shape: the batch flushed and texture repeat on around it, restored afterwards.
template <typename Build>
void Shape(Build build) {
  // Flushing first draws earlier vertices with the old repeat setting; the second flush draws the
  // shape before that setting returns. Leaving one of these out would apply the wrong setting to
  // batched vertices.
  GR_Batch_Flush();
  const bool repeat = GR_Texture_Get_Repeat();
  GR_Texture_Set_Repeat(true);
  build();
  GR_Batch_Flush();
  GR_Texture_Set_Repeat(repeat);
}

// One ring of a round shape: n + 1 cosines and sines, the last closing the ring.
struct Ring {
  // The limit of 128 steps matches the arrays of 129, which include the closing point. Fewer than
  // 3 steps become 3, so n is never zero in the divisions by it.
  int32_t n;
  float c[129], s[129];
  explicit Ring(int32_t steps) : n(std::clamp(steps, 3, 128)) {
    for (int32_t i = 0; i <= n; ++i) {
      const float a = float(i) * 6.2831855f / float(n);
      c[i] = std::cos(a);
      s[i] = std::sin(a);
    }
  }
};

// Centre and half sizes in x and y. Corners given in reverse order make a half size negative,
// which mirrors the shape.
struct Box {
  float x1, y1, z1, x2, y2, z2;
  float mx() const { return (x1 + x2) * 0.5f; }
  float my() const { return (y1 + y2) * 0.5f; }
  float rx() const { return (x2 - x1) * 0.5f; }
  float ry() const { return (y2 - y1) * 0.5f; }
};

// The cap of a cylinder or cone at z1: the centre, then the rim in reverse order.
void BottomCap(const Box& b, const Ring& r, int64_t texture, uint32_t colour) {
  GR_D3D_Primitive_Begin(pr_trianglefan, texture);
  PutMapped(b.mx(), b.my(), b.z1, 0, 0, -1, colour, 0, 0);
  // Running backwards gives this cap the opposite winding to the top cap, matching its normal,
  // which points down.
  for (int32_t i = r.n; i >= 0; --i)
    PutMapped(b.mx() + b.rx() * r.c[i], b.my() + b.ry() * r.s[i], b.z1, 0, 0, -1, colour, 0, 0);
  GR_D3D_Primitive_End();
}

// A fan of four corners with one normal (walls and floors).
void Quad(const float corners[4][3], const float normal[3], const float uv[4][2], int64_t texture) {
  const uint32_t colour = DrawColour();
  // The fan makes the triangles 0, 1, 2 and 0, 2, 3, so the corners must go round the outline in
  // order.
  GR_D3D_Primitive_Begin(pr_trianglefan, texture);
  for (int k = 0; k < 4; ++k)
    PutMapped(corners[k][0], corners[k][1], corners[k][2], normal[0], normal[1], normal[2], colour, uv[k][0], uv[k][1]);
  GR_D3D_Primitive_End();
}

}  // namespace

bool GR_Texture_Value_Resolve(int64_t value, int32_t* page, const KxTPageEntry** entry) {
  *page = -1;
  *entry = nullptr;
  // The range is tested before narrowing; otherwise a large handle such as 4294967297 would wrap
  // to page 1.
  if (value >= 0 && value <= INT32_MAX && GR_Texture_Exists(int32_t(value))) {
    *page = int32_t(value);
    return true;
  }
  // Larger values are looked up as entry handles. If that fails too, the page stays -1 and the
  // entry null, which callers treat as untextured.
  if (value > kTextureValueEntryThreshold) {
    if (const KxTPageEntry* e = TPageEntry_FromHandle(value)) {
      *entry = e;
      *page = e->texturePage;
      return true;
    }
  }
  return false;
}

void GR_D3D_Primitive_Begin(int32_t kind, int64_t texture) {
  Primitive& p = g_primitive;
  // Empties the store without handing it over: vertices of a primitive that was never ended are
  // lost.
  p.count = 0;
  p.kind = kind;
  if (GR_Texture_Value_Resolve(texture, &p.page, &p.entry) && p.entry) {
    const TextureRecord* record = GR_Texture_Get_Record(p.page);
    // A missing or empty texture counts as size 1, which keeps MapUV from dividing by zero.
    const bool sized = record && record->Width() > 0 && record->Height() > 0;
    p.textureWidth = sized ? float(record->Width()) : 1.0f;
    p.textureHeight = sized ? float(record->Height()) : 1.0f;
  }
  p.capacity = CapacityOf(kind);
}

void GR_D3D_Primitive_End() { HandOver(); }

// Shapes without a normal store a zero one, and those without texture coordinates use Put
// directly, so their 0, 0 is the page's corner and not the entry's.
void GR_D3D_Vertex(float x, float y, float z) { Put(x, y, z, 0, 0, 0, DrawColour(), 0, 0); }
void GR_D3D_Vertex_Colour(float x, float y, float z, int32_t colour, float alpha) {
  Put(x, y, z, 0, 0, 0, GivenColour(colour, alpha), 0, 0);
}
void GR_D3D_Vertex_Texture(float x, float y, float z, float u, float v) {
  PutMapped(x, y, z, 0, 0, 0, DrawColour(), u, v);
}
void GR_D3D_Vertex_Texture_Colour(float x, float y, float z, float u, float v, int32_t colour, float alpha) {
  PutMapped(x, y, z, 0, 0, 0, GivenColour(colour, alpha), u, v);
}
void GR_D3D_Vertex_Normal(float x, float y, float z, float nx, float ny, float nz) {
  Put(x, y, z, nx, ny, nz, DrawColour(), 0, 0);
}
void GR_D3D_Vertex_Normal_Colour(float x, float y, float z, float nx, float ny, float nz, int32_t colour, float alpha) {
  Put(x, y, z, nx, ny, nz, GivenColour(colour, alpha), 0, 0);
}
void GR_D3D_Vertex_Normal_Texture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  PutMapped(x, y, z, nx, ny, nz, DrawColour(), u, v);
}
void GR_D3D_Vertex_Normal_Texture_Colour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                         int32_t colour, float alpha) {
  PutMapped(x, y, z, nx, ny, nz, GivenColour(colour, alpha), u, v);
}

void GR_D3D_Draw_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  Shape([&] {
    struct Face {
      float normal[3];
      float corner[4][3];
    };
    // The corners of each face run round its outline, starting where the texture starts.
    // Reordering them changes both the winding and the texture's direction.
    const Face faces[6] = {
        {{0, 0, -1}, {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}},
        {{0, 0, 1}, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}},
        {{0, 1, 0}, {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}},
        {{1, 0, 0}, {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}},
        {{0, -1, 0}, {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}},
        {{-1, 0, 0}, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}},
    };
    const float sideUV[4][2] = {{0, 0}, {0, v}, {h, v}, {h, 0}};
    // The top face lists its corners the other way round from the bottom, so it needs its own
    // table to keep u along x and v along y.
    const float topUV[4][2] = {{0, 0}, {h, 0}, {h, v}, {0, v}};
    const uint32_t colour = DrawColour();
    GR_D3D_Primitive_Begin(pr_trianglelist, texture);
    for (int f = 0; f < 6; ++f) {
      const Face& face = faces[f];
      const float(*uv)[2] = f == 1 ? topUV : sideUV;
      // Splits a face into the triangles 0, 1, 2 and 2, 3, 0. As a list, all six faces fit in one
      // primitive of 36 vertices.
      for (int k : {0, 1, 2, 2, 3, 0})
        PutMapped(face.corner[k][0], face.corner[k][1], face.corner[k][2], face.normal[0], face.normal[1],
                  face.normal[2], colour, uv[k][0], uv[k][1]);
    }
    GR_D3D_Primitive_End();
  });
}

void GR_D3D_Draw_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                          bool closed, int32_t steps) {
  Shape([&] {
    const Box b{x1, y1, z1, x2, y2, z2};
    const Ring r(steps);
    const uint32_t colour = DrawColour();
    if (closed) {
      GR_D3D_Primitive_Begin(pr_trianglefan, texture);
      // The whole cap uses the single texture point (0, v), the bottom cap (0, 0); only the side
      // shows the texture spread out.
      PutMapped(b.mx(), b.my(), z2, 0, 0, 1, colour, 0, v);
      for (int32_t i = 0; i <= r.n; ++i)
        PutMapped(b.mx() + b.rx() * r.c[i], b.my() + b.ry() * r.s[i], z2, 0, 0, 1, colour, 0, v);
      GR_D3D_Primitive_End();
    }
    GR_D3D_Primitive_Begin(pr_trianglestrip, texture);
    for (int32_t i = 0; i <= r.n; ++i) {
      // u grows evenly round the side: with 4 steps and h 2 it is 0, 0.5, 1, 1.5 and 2. The
      // closing point repeats the first position but needs its own u, or the last strip would run
      // the texture backwards.
      const float px = b.mx() + b.rx() * r.c[i], py = b.my() + b.ry() * r.s[i], u = h * float(i) / float(r.n);
      PutMapped(px, py, z2, r.c[i], r.s[i], 0, colour, u, v);
      PutMapped(px, py, z1, r.c[i], r.s[i], 0, colour, u, 0);
    }
    GR_D3D_Primitive_End();
    if (closed) BottomCap(b, r, texture, colour);
  });
}

void GR_D3D_Draw_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                      bool closed, int32_t steps) {
  Shape([&] {
    const Box b{x1, y1, z1, x2, y2, z2};
    const Ring r(steps);
    const uint32_t colour = DrawColour();
    GR_D3D_Primitive_Begin(pr_trianglestrip, texture);
    for (int32_t i = 0; i <= r.n; ++i) {
      const float u = h * float(i) / float(r.n);
      // The tip is repeated at every step, because each copy needs its own u.
      PutMapped(b.mx(), b.my(), z2, 0, 0, 1, colour, u, v);
      PutMapped(b.mx() + b.rx() * r.c[i], b.my() + b.ry() * r.s[i], z1, r.c[i], r.s[i], 0, colour, u, 0);
    }
    GR_D3D_Primitive_End();
    if (closed) BottomCap(b, r, texture, colour);
  });
}

void GR_D3D_Draw_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h,
                           float v, int32_t steps) {
  Shape([&] {
    const Box b{x1, y1, z1, x2, y2, z2};
    const Ring r(steps);
    const float mz = (z1 + z2) * 0.5f, rz = (z2 - z1) * 0.5f;
    // Half as many bands from pole to pole as steps around, rounded up: 5 steps give 3 bands, 6
    // also give 3.
    const int32_t m = (r.n + 1) / 2;
    const uint32_t colour = DrawColour();
    // Point i around and j down from the z2 pole (j 0) to the z1 pole (j m). The normal is that of
    // a unit sphere, not adjusted for unequal box sides.
    auto point = [&](int32_t i, int32_t j) {
      const float a = float(j) * 3.1415927f / float(m);
      const float gamma = std::cos(a), sigma = std::sin(a);
      const float nx = r.c[i] * sigma, ny = r.s[i] * sigma;
      PutMapped(b.mx() + b.rx() * nx, b.my() + b.ry() * ny, mz + rz * gamma, nx, ny, gamma, colour,
                h * float(i) / float(r.n), v * float(j) / float(m));
    };
    // One strip per band. Neighbouring bands compute their shared row from the same i and j, so
    // they meet without gaps.
    for (int32_t j = 0; j < m; ++j) {
      GR_D3D_Primitive_Begin(pr_trianglestrip, texture);
      for (int32_t i = 0; i <= r.n; ++i) {
        point(i, j);
        point(i, j + 1);
      }
      GR_D3D_Primitive_End();
    }
  });
}

void GR_D3D_Draw_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  Shape([&] {
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Avoids dividing by zero in the normal. The return leaves only this builder, so Shape still
    // restores the repeat setting.
    if (length == 0.0f) return;
    const float corners[4][3] = {{x1, y1, z1}, {x2, y2, z1}, {x2, y2, z2}, {x1, y1, z2}};
    // Horizontal and at right angles to the wall: from (0, 0) to (3, 4) the length is 5 and the
    // normal (0.8, -0.6, 0).
    const float normal[3] = {(y2 - y1) / length, -(x2 - x1) / length, 0};
    const float uv[4][2] = {{0, 0}, {h, 0}, {h, v}, {0, v}};
    Quad(corners, normal, uv, texture);
  });
}

void GR_D3D_Draw_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  Shape([&] {
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
    if (length == 0.0f) return;
    // The x1 edge lies at z1 and the x2 edge at z2, so the floor slopes along x only.
    const float corners[4][3] = {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z2}, {x2, y1, z2}};
    // Perpendicular to that slope: x from 0 to 4 and z from 0 to 3 give (-0.6, 0, 0.8), and a
    // level floor with x2 above x1 gives (0, 0, 1).
    const float normal[3] = {-(z2 - z1) / length, 0, (x2 - x1) / length};
    const float uv[4][2] = {{0, 0}, {0, v}, {h, v}, {h, 0}};
    Quad(corners, normal, uv, texture);
  });
}
