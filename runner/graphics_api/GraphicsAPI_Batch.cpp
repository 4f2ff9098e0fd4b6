// The vertex batch and the draw step. What a flush does beyond handing the batch to the draw step
// (quads drawn by one index list, what cannot change a pixel left out, covers turned into clears,
// one-colour batches through their own program) leaves the pixels as they are and draws a frame of
// small circles and page quads in well under two thirds of the time (bench_graphics
// BM_FlushOwnWork against BM_FlushPlain).
#include "graphics_api/GraphicsAPI_Batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics_api/GraphicsAPI_ClearedCover.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"

namespace {

struct VertexBatch {
  int kind = -1;
  TextureRecord* texture = nullptr;
  int format = 0;
  int stride = 0;
  int count = 0;
  int join = 0;
  bool quads = false;  // every vertex belongs to a quad of four (drawn through the quad index list)
  // Quads reserved in a triangle-list batch: six slots each from quadsAt, written as four vertices
  // each from there, and spread into their six-vertex triangle lists by CompleteQuads.
  int quadsAt = -1;
  int quadsPending = 0;
  uint32_t flushes = 0;
  alignas(16) uint8_t store[kBatchMaxBytes];
};

VertexBatch g_batch;
GRBatchDrawSink g_sink = nullptr;

constexpr int kMaxQuads = kBatchMaxQuads;
using QuadIndexList = std::array<uint16_t, size_t(kMaxQuads) * 6>;
static_assert(kMaxQuads * 4 <= 65536, "quad indices are 16-bit");

// The index list shared by every quad draw: (4q, 4q+1, 4q+2), (4q+2, 4q+3, 4q) for quad q.
const QuadIndexList& QuadIndices() {
  static const QuadIndexList list = [] {
    QuadIndexList l{};
    for (int q = 0; q < kMaxQuads; ++q) {
      const auto b = static_cast<uint16_t>(q * 4);
      const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b};
      std::memcpy(&l[size_t(q) * 6], quad, sizeof quad);
    }
    return l;
  }();
  return list;
}

// The six-vertex triangle list of the batch's quads, for a draw sink.
const uint8_t* QuadsAsTriangles(int quads) {
  static std::vector<uint8_t> triangles;
  const auto stride = static_cast<size_t>(g_batch.stride);
  triangles.resize(static_cast<size_t>(quads) * 6 * stride);
  const QuadIndexList& indices = QuadIndices();
  for (size_t i = 0; i < static_cast<size_t>(quads) * 6; ++i) {
    std::memcpy(&triangles[i * stride], g_batch.store + indices[i] * stride, stride);
  }
  return triangles.data();
}

// What a flush of quads draws from: a ring of vertex buffer objects, each written at increasing offsets, the
// next one taken from its start when a batch does not fit behind the last one in the current one,
// and one buffer holding the quad index list. Each vertex buffer is given its storage once, when the
// ring first comes to it, and keeps it: the software rasteriser allocates and zeroes new storage at
// once, which, taken again at every turn, cost a frame the page faults of a whole buffer. A buffer
// is written again only after the others have been filled, so the draws that read it last are far
// behind. The driver then neither copies the batch out of client memory into storage of its own on
// every draw nor takes new storage for it. The objects belong to the context they were made in: a
// new entry-point table (a new context), another table (a recording fake) or a restart of graphics
// makes new ones; only the last of these deletes the old ones, in the context that still holds them.
// A flush of any other kind draws from the batch's own memory: the software rasteriser takes a
// list's vertices from client memory with less work a draw than from a buffer object just written
// (a draw of a few vertices, as an outlined rectangle makes, in less than half the time), and the
// frames of the level rooms, many of whose draws are such lists, take no more page faults for it.
struct BatchStream {
  GLuint vertices[kBatchStreamBuffers] = {};
  bool stored[kBatchStreamBuffers] = {};  // whether the buffer has been given its storage
  int current = 0;
  GLuint indices = 0;
  size_t at = 0;
  uint32_t generation = 0;
  uint32_t epoch = 0;
  decltype(GLEntryPoints::BufferData) table = nullptr;
};

BatchStream g_stream;

bool StreamOfThisContext() {
  return g_stream.vertices[0] != 0 && g_stream.generation == GL_EntryPointsGeneration() &&
         g_stream.table == g_GL.BufferData;
}

bool StreamCurrent() { return StreamOfThisContext() && g_stream.epoch == GR_Graphics_Epoch(); }

void DeleteStream() {
  if (StreamOfThisContext()) {
    g_GL.DeleteBuffers(kBatchStreamBuffers, g_stream.vertices);
    g_GL.DeleteBuffers(1, &g_stream.indices);
  }
  g_stream = BatchStream{};
}

// Binds the current buffer of the ring, giving it its storage the first time.
void BindStreamBuffer() {
  g_GL.BindBuffer(GL_ARRAY_BUFFER, g_stream.vertices[g_stream.current]);
  if (!g_stream.stored[g_stream.current]) {
    g_GL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(kBatchStreamBytes), nullptr, GL_STREAM_DRAW);
    g_stream.stored[g_stream.current] = true;
  }
}

// Binds the stream's vertex buffer with the bytes at its returned offset, and the index buffer.
size_t StreamUpload(const uint8_t* bytes, size_t size) {
  if (!StreamCurrent()) {
    DeleteStream();
    g_GL.GenBuffers(kBatchStreamBuffers, g_stream.vertices);
    g_GL.GenBuffers(1, &g_stream.indices);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_stream.indices);
    g_GL.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(QuadIndexList)), QuadIndices().data(), GL_STATIC_DRAW);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g_stream.generation = GL_EntryPointsGeneration();
    g_stream.epoch = GR_Graphics_Epoch();
    g_stream.table = g_GL.BufferData;
  } else if (g_stream.at + size > size_t(kBatchStreamBytes)) {
    g_stream.current = (g_stream.current + 1) % kBatchStreamBuffers;
    g_stream.at = 0;
  }
  BindStreamBuffer();
  const size_t offset = g_stream.at;
  g_GL.BufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(size), bytes);
  // The next batch starts on a 64-byte boundary.
  g_stream.at = (offset + size + 63) & ~size_t(63);
  g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_stream.indices);
  return offset;
}

// Unbinds the stream's buffers again: every other draw feeds its attributes from client memory or
// binds a buffer of its own.
void StreamUnbind() {
  g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
  g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Bytes per vertex of a layout: the built-in stride itself, a format's byte size, or 1 for a handle
// that names no format (reported on the console).
int StrideOf(int format) {
  if (format < kVertexFormatHandleBase) return format;
  if (const VertexFormat* vf = VertexFormat_Get(format)) return vf->byteSize > 0 ? vf->byteSize : 1;
  GR_Console_Printf("Invalid vertex format: 0x%x\n", static_cast<unsigned>(format));
  return 1;
}

uint8_t* VertexAt(int index) {
  return g_batch.store + static_cast<size_t>(index) * static_cast<size_t>(g_batch.stride);
}

void CopyVertex(int to, int from) { std::memmove(VertexAt(to), VertexAt(from), static_cast<size_t>(g_batch.stride)); }

// Fills the degenerate slots of the pending strip join: the last vertex of the earlier strip is
// repeated once, the first vertex of the new strip once (join even) or twice (join odd), so the new
// strip starts on an even index and keeps its winding.
void CompleteJoin() {
  const int j = g_batch.join;
  if (j <= 0) return;
  CopyVertex(j, j - 1);
  if ((j & 1) == 0) {
    CopyVertex(j + 1, j + 2);
  } else {
    CopyVertex(j + 1, j + 3);
    CopyVertex(j + 2, j + 3);
  }
  g_batch.join = 0;
}

// Spreads n quads of four vertices each, written from vertex `at`, into their six-vertex triangle
// lists v0 v1 v2 v2 v3 v0 from the same vertex on. The last quad is spread first and each quad's
// vertices from its last slot down, so no vertex is overwritten before it is copied.
void SpreadQuads(int at, int n) {
  for (int q = n - 1; q >= 0; --q) {
    const int from = at + 4 * q, to = at + 6 * q;
    CopyVertex(to + 5, from);
    CopyVertex(to + 4, from + 3);
    CopyVertex(to + 3, from + 2);
    CopyVertex(to + 2, from + 2);
    CopyVertex(to + 1, from + 1);
    CopyVertex(to, from);
  }
}

__attribute__((noinline)) void SpreadPendingQuads() {
  SpreadQuads(g_batch.quadsAt, g_batch.quadsPending);
  g_batch.quadsAt = -1;
  g_batch.quadsPending = 0;
}

// Spreads quads reserved in a triangle-list batch, once their caller has written them (out of the
// way of the requests that find none).
inline void CompleteQuads() {
  if (g_batch.quadsPending != 0) SpreadPendingQuads();
}

// The batch's count as triangle-list vertices: six for each quad of a batch of quads.
int ListCount() { return g_batch.count + (g_batch.quads ? g_batch.count >> 1 : 0); }

// The texture stage the batch binds to: that of the current game shader's base-texture sampler, or
// stage 0 without a game shader; -1 when the game shader has no base-texture sampler.
int BaseTextureStage() {
  const ShaderProgram* program = ShaderManager_Get(ShaderManager_GetCurrent());
  if (!program) return 0;
  const int32_t base = program->fixed[FU_BaseTexture];
  if (base == -1) return -1;
  for (const ShaderSampler& sampler : program->samplers) {
    if (sampler.location == base) return sampler.stage;
  }
  return -1;
}

void Feed(int32_t location, int size, GLenum type, GLboolean normalised, int stride, const uint8_t* at) {
  if (location < 0) return;
  g_GL.VertexAttribPointer(static_cast<GLuint>(location), size, type, normalised, stride, at);
}

GLenum GLPrimitive(int kind) {
  switch (kind) {
    case pr_pointlist:
      return GL_POINTS;
    case pr_linelist:
      return GL_LINES;
    case pr_linestrip:
      return GL_LINE_STRIP;
    case pr_trianglestrip:
      return GL_TRIANGLE_STRIP;
    case pr_trianglefan:
      return GL_TRIANGLE_FAN;
    default:
      return GL_TRIANGLES;
  }
}

// Starts a new batch for a request of count triangle-list vertices (six for a quad) that cannot
// share the one in use (flushing that first); false, with nothing reserved, when the request can
// never fit. Quads are triangle lists here: they share a batch with the lists of the same texture
// and layout.
bool Admit(int kind, TextureRecord* texture, int format, int count) {
  CompleteQuads();
  const int listCount = ListCount();
  if (kind != g_batch.kind || texture != g_batch.texture || format != g_batch.format || kind == pr_linestrip ||
      kind == pr_trianglefan || listCount + count > kBatchFlushLimit || g_GPUState.combinedDirty != 0 ||
      ShaderManager_ChangePending() ||
      (static_cast<int64_t>(listCount) + count + 3) * g_batch.stride > kBatchMaxBytes) {
    GR_Batch_Flush();
    g_batch.kind = kind;
    g_batch.texture = texture;
    g_batch.format = format;
    g_batch.stride = StrideOf(format);
    // A layout wider than the largest built-in one must still fit the store.
    if (static_cast<int64_t>(count) * g_batch.stride > kBatchMaxBytes) {
      g_batch.kind = -1;
      return false;
    }
  }
  return true;
}

// Chooses the program for the layout `programLayout` (the one-colour one where `oneColour` holds) and
// feeds the attributes it takes from vertices of `format` at base; false when nothing can be drawn.
bool FeedLayout(const void* base, int format, int programLayout, bool oneColour) {
  const ShaderProgram* program = GR_Select_Program(programLayout, oneColour);
  if (!program) return false;
  // The base is an address in memory, or an offset into the bound buffer object (from 0): the
  // element addresses are computed as numbers, never by moving a null pointer.
  const auto at = [base](size_t offset) {
    return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(base) + offset);
  };
  if (format == 16 || format == 24) {
    Feed(program->positionAttribute, 3, GL_FLOAT, GL_FALSE, format, at(0));
    Feed(program->colourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, format, at(12));
    if (format == 24) Feed(program->textureCoordAttribute, 2, GL_FLOAT, GL_FALSE, format, at(16));
  } else if (format < kVertexFormatHandleBase) {
    Feed(program->positionAttribute, 3, GL_FLOAT, GL_FALSE, 36, at(0));
    Feed(program->normalAttribute, 3, GL_FLOAT, GL_FALSE, 36, at(12));
    Feed(program->colourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, at(24));
    Feed(program->textureCoordAttribute, 2, GL_FLOAT, GL_FALSE, 36, at(28));
  } else {
    const VertexFormat* vf = VertexFormat_Get(format);
    if (!vf) {
      GR_Disable_Attributes();
      return false;
    }
    const int stride = vf->byteSize;
    auto feedElement = [&](int32_t location, size_t i) {
      const VertexAttributeInfo& info = vf->attributes[i];
      Feed(location, info.components, info.glType, info.normalised ? GL_TRUE : GL_FALSE, stride,
           at(size_t(vf->elements[i].offset)));
    };
    if (program->hasAttributeList) {
      for (const ShaderAttribute& attribute : program->attributes) {
        if (attribute.location < 0) continue;
        for (size_t i = 0; i < vf->elements.size() && i < vf->attributes.size(); ++i) {
          if (vf->elements[i].usage == attribute.usage && vf->attributes[i].ordinal == attribute.ordinal) {
            feedElement(attribute.location, i);
            break;
          }
        }
      }
    } else {
      // The first element of each standard usage feeds the standard input of that usage.
      for (size_t i = 0; i < vf->elements.size() && i < vf->attributes.size(); ++i) {
        if (vf->attributes[i].ordinal != 0) continue;
        switch (vf->elements[i].usage) {
          case kUsagePosition:
            feedElement(program->positionAttribute, i);
            break;
          case kUsageColour:
            feedElement(program->colourAttribute, i);
            break;
          case kUsageNormal:
            feedElement(program->normalAttribute, i);
            break;
          case kUsageTextureCoord:
            feedElement(program->textureCoordAttribute, i);
            break;
          default:
            break;
        }
      }
    }
  }
  return true;
}

// Whether the batch is drawn by a game program marked opaque under a blend by which an opaque
// fragment replaces the target: the blend is then left off for the draw, as it changes no pixel.
bool DrawsUnblended() {
  const ShaderProgram* program = ShaderManager_Get(ShaderManager_GetCurrent());
  return program && program->opaqueFragments && g_GPUState.applied[RS_BlendEnable] != 0 &&
         GR_GL_Opaque_Fragments_Replace_Target();
}

// The draw call `draw`, with the blend left off for it where DrawsUnblended says it changes nothing.
template <typename Draw>
void DrawBlendedAsNeeded(Draw draw) {
  const bool unblended = DrawsUnblended();
  if (unblended) g_GL.Disable(GL_BLEND);
  draw();
  if (unblended) g_GL.Enable(GL_BLEND);
}

// Draws count quads of four vertices at base with the quad index list at indices (client memory,
// or null for the start of the bound index buffer).
void DrawQuadsIndexed(int count, const void* base, int format, int programLayout, const uint16_t* indices,
                      bool oneColour = false) {
  if (count <= 0 || count > kMaxQuads || !Graphics_Available || !FeedLayout(base, format, programLayout, oneColour))
    return;
  GRDevice_NoteDraw();
  DrawBlendedAsNeeded([&] {
    g_GL.DrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(count * 4 - 1), count * 6, GL_UNSIGNED_SHORT, indices);
  });
  GR_Disable_Attributes();
}

void DrawArrays(int kind, int count, const void* base, int format, int programLayout, bool oneColour = false) {
  if (count <= 0 || !Graphics_Available || !FeedLayout(base, format, programLayout, oneColour)) return;
  GRDevice_NoteDraw();
  DrawBlendedAsNeeded([&] { g_GL.DrawArrays(GLPrimitive(kind), 0, count); });
  GR_Disable_Attributes();
}

// Whether the batch is drawn by the default programs (no game shader set).
bool DefaultProgram() { return ShaderManager_Get(ShaderManager_GetCurrent()) == nullptr; }

// Whether the batch is drawn with an opaque white texture: the white texture, or none (a user
// primitive begun without a texture), for which the flush binds the default texture, every texel of
// it opaque white.
bool WhiteTextured() { return !g_batch.texture || (g_batch.texture->flags & kTextureFlagOpaqueWhite) != 0; }

// The layout whose default program draws the batch: vertices with texture coordinates drawn with
// an opaque white texture go through the untextured program, whose fragments are the vertex
// colours as the textured one's are (times a texel of 1), without reading the texture for each.
int ProgramLayout() { return g_batch.format == 24 && WhiteTextured() && DefaultProgram() ? 16 : g_batch.format; }

// Whether the first `vertices` of the batch may go through the one-colour program: drawn untextured by
// the default programs, every vertex of one colour, under a transform that leaves w at 1 (no
// perspective). The untextured program interpolates that colour between corners of equal values,
// divided by a w of 1, which gives every fragment the colour itself, on the corners that clipping
// adds too (they are found between two of the same colour); the one-colour program hands every
// fragment the colour without working it out.
bool OneColour(int vertices) {
  if (ProgramLayout() != 16 || !DefaultProgram() || vertices <= 0) return false;
  const float* m = GR_D3D_Matrices() + 16 * MATRIX_WORLD_VIEW_PROJECTION;
  if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
  const auto stride = static_cast<size_t>(g_batch.stride);
  for (int v = 1; v < vertices; ++v)
    if (std::memcmp(g_batch.store + 12, g_batch.store + static_cast<size_t>(v) * stride + 12, 4) != 0) return false;
  return true;
}

// Dropping what cannot change a pixel. A triangle whose corners all lie beyond one side of the clip
// volume (left, right, top or bottom, in the homogeneous coordinates the default programs compute)
// is wholly outside the viewport, and the scissor is the viewport: the rasteriser would transform
// its corners and throw it away. A triangle of a list that holds no pixel centre gives no fragment
// at all (one sample a pixel, at its centre): the rasteriser would transform, clip and set it up
// for nothing; the tiny wedges of small circles are mostly such. A triangle whose corners all have
// alpha 0 gives fragments of alpha 0, which the applied states may leave without effect on the
// target (blending that keeps the destination, no depth or stencil written): the rasteriser would
// shade and blend every pixel of it to what was there; so do points and lines of alpha 0. Only the
// built-in layouts under the default programs are looked at (a game shader may place and colour its
// vertices otherwise), and only whole primitives of lists and quads are left out, so what remains is
// drawn in the same order with the same result.

// The part of w by which a corner must lie beyond a side: rounding in the transform never brings a
// corner so placed inside the viewport, where the nearest pixel centre is half a pixel in.
constexpr float kClipMargin = 1.0f / 4096.0f;

// How far, in pixels, a pixel centre must lie from a triangle for the triangle to be known not to
// hold it: far beyond the rasteriser's snapping of corners to its sub-pixel grid and the rounding
// of a transform computed in another order.
constexpr float kCentreMargin = 1.0f / 64.0f;
// The most pixel centres around a triangle that are looked at one by one; a triangle near more of
// them is drawn.
constexpr int kCentresLookedAt = 16;
// The farthest from the origin, in pixels, that a corner of a triangle so looked at may lie: where
// a float still resolves a small part of the margin.
constexpr float kCentreReach = 8192.0f;

// How far, in pixels, a line of the runner's width (1) must lie beyond a side of the scissor box for
// none of its fragments to fall inside: a fragment lies within a pixel of the segment, and the rest
// is room for rounding.
constexpr float kLineReach = 2.0f;

// The window of the draw: the viewport's origin and half its size, and the scissor box (left,
// bottom, right, top) when the scissor test is on; `valid` false when its pixel centres are not
// known (no viewport, or more than one sample a pixel).
struct WindowMap {
  bool valid = false;
  float x = 0, y = 0, halfWidth = 0, halfHeight = 0;
  bool scissored = false;
  float scissor[4] = {};
  GLint viewport[4] = {}, box[4] = {};  // as read: the viewport and the scissor box
};

WindowMap CurrentWindowMap() {
  WindowMap map;
  GLint* viewport = map.viewport;
  GLint* box = map.box;
  GLint sampleBuffers = 1, scissorOn = 0;
  g_GL.GetIntegerv(GL_VIEWPORT, viewport);
  g_GL.GetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissorOn);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  if (viewport[2] <= 0 || viewport[3] <= 0 || sampleBuffers != 0) return map;
  map.valid = true;
  map.x = float(viewport[0]);
  map.y = float(viewport[1]);
  map.halfWidth = float(viewport[2]) * 0.5f;
  map.halfHeight = float(viewport[3]) * 0.5f;
  map.scissored = scissorOn != 0;
  map.scissor[0] = float(box[0]);
  map.scissor[1] = float(box[1]);
  map.scissor[2] = float(int64_t(box[0]) + box[2]);
  map.scissor[3] = float(int64_t(box[1]) + box[3]);
  return map;
}

// One corner in clip coordinates.
struct ClipCorner {
  float x, y, w;
};

inline ClipCorner ToClip(const float* m, const uint8_t* vertex) {
  float p[3];
  std::memcpy(p, vertex, sizeof p);
  return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
          m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15]};
}

// Outcode of one corner: one bit per side of the clip volume that it lies beyond.
inline unsigned Outcode(const ClipCorner& c) {
  const float edge = c.w + std::fabs(c.w) * kClipMargin;
  return (c.x > edge ? 1u : 0u) | (-c.x > edge ? 2u : 0u) | (c.y > edge ? 4u : 0u) | (-c.y > edge ? 8u : 0u);
}

// Whether the line between two clip-space ends lies beyond one side of the scissor box by more
// than a line's reach, so that no fragment of it passes the scissor test.
bool LineBeyondScissor(const WindowMap& map, const ClipCorner* end) {
  if (!map.valid || !map.scissored) return false;
  unsigned all = 15u;
  for (int v = 0; v < 2; ++v) {
    if (!(end[v].w > 0.0f)) return false;
    const float x = map.x + (end[v].x / end[v].w + 1.0f) * map.halfWidth;
    const float y = map.y + (end[v].y / end[v].w + 1.0f) * map.halfHeight;
    all &= (x < map.scissor[0] - kLineReach ? 1u : 0u) | (y < map.scissor[1] - kLineReach ? 2u : 0u) |
           (x > map.scissor[2] + kLineReach ? 4u : 0u) | (y > map.scissor[3] + kLineReach ? 8u : 0u);
  }
  return all != 0;
}

// Whether the triangle of the three clip-space corners at `corner` is known to hold no pixel centre of the window.
// Each pixel centre near it is separated from it, by more than the margin, along the normal of one
// of its edges (a point outside a triangle always is along one of them).
bool HoldsNoPixelCentre(const WindowMap& map, const ClipCorner* corner) {
  float x[3], y[3];
  for (int v = 0; v < 3; ++v) {
    if (!(corner[v].w > 0.0f)) return false;
    x[v] = map.x + (corner[v].x / corner[v].w + 1.0f) * map.halfWidth;
    y[v] = map.y + (corner[v].y / corner[v].w + 1.0f) * map.halfHeight;
    if (!(std::fabs(x[v]) <= kCentreReach && std::fabs(y[v]) <= kCentreReach)) return false;
  }
  const float left = std::min({x[0], x[1], x[2]}), right = std::max({x[0], x[1], x[2]});
  const float low = std::min({y[0], y[1], y[2]}), high = std::max({y[0], y[1], y[2]});
  if (!(right - left < float(kCentresLookedAt)) || !(high - low < float(kCentresLookedAt))) return false;
  // The pixel centres i + 0.5 and j + 0.5 within the margin of the bounds.
  const float i0 = std::ceil(left - kCentreMargin - 0.5f), i1 = std::floor(right + kCentreMargin - 0.5f);
  const float j0 = std::ceil(low - kCentreMargin - 0.5f), j1 = std::floor(high + kCentreMargin - 0.5f);
  if (i0 > i1 || j0 > j1) return true;
  if ((i1 - i0 + 1.0f) * (j1 - j0 + 1.0f) > float(kCentresLookedAt)) return false;
  float nx[3], ny[3], lo[3], hi[3], reach[3];
  for (int e = 0; e < 3; ++e) {
    const int a = e, b = (e + 1) % 3, c = (e + 2) % 3;
    nx[e] = y[a] - y[b];
    ny[e] = x[b] - x[a];
    const float pa = nx[e] * x[a] + ny[e] * y[a], pb = nx[e] * x[b] + ny[e] * y[b], pc = nx[e] * x[c] + ny[e] * y[c];
    lo[e] = std::min({pa, pb, pc});
    hi[e] = std::max({pa, pb, pc});
    reach[e] = kCentreMargin * (std::fabs(nx[e]) + std::fabs(ny[e]));
  }
  for (float j = j0; j <= j1; j += 1.0f) {
    for (float i = i0; i <= i1; i += 1.0f) {
      const float px = i + 0.5f, py = j + 0.5f;
      bool separated = false;
      for (int e = 0; e < 3 && !separated; ++e) {
        const float t = nx[e] * px + ny[e] * py;
        separated = t < lo[e] - reach[e] || t > hi[e] + reach[e];
      }
      if (!separated) return false;
    }
  }
  return true;
}

// Whether every corner of a group has alpha 0, its alpha byte at `alpha` in each vertex.
bool ClearGroup(const uint8_t* group, int size, size_t stride, size_t alpha) {
  for (int v = 0; v < size; ++v)
    if (group[static_cast<size_t>(v) * stride + alpha] != 0) return false;
  return true;
}

// Removes from the batch the groups of `size` vertices (points, lines, triangles or quads) that lie
// wholly beyond one side (triangles and quads), the lines beyond one side of the scissor box by more
// than their reach and the triangles that hold no pixel centre of the window `map` (when it is
// valid), and, when `alpha` is not negative, those whose vertices all have alpha 0 (the byte at that
// offset of a vertex); answers the number of vertices kept.
int DropUnseenGroups(int vertices, int size, int alpha, const WindowMap& map) {
  const float* m = GR_D3D_Matrices() + 16 * MATRIX_WORLD_VIEW_PROJECTION;
  const auto stride = static_cast<size_t>(g_batch.stride);
  const size_t groupBytes = stride * static_cast<size_t>(size);
  const bool centres = map.valid && size == 3;
  size_t kept = 0;
  for (int g = 0; g + size <= vertices; g += size) {
    const uint8_t* group = g_batch.store + static_cast<size_t>(g) * stride;
    if (alpha >= 0 && ClearGroup(group, size, stride, static_cast<size_t>(alpha))) continue;
    if (size >= 3) {
      // Corners are transformed until they show the group is not wholly beyond one side; the rest
      // only for the centre test.
      ClipCorner corner[4];
      unsigned all = ~0u;
      int done = 0;
      for (; done < size && all != 0; ++done) {
        corner[done] = ToClip(m, group + static_cast<size_t>(done) * stride);
        all &= Outcode(corner[done]);
      }
      if (all != 0) continue;
      if (centres) {
        for (; done < 3; ++done) corner[done] = ToClip(m, group + static_cast<size_t>(done) * stride);
        if (HoldsNoPixelCentre(map, corner)) continue;
      }
    } else if (size == 2 && map.valid) {
      const ClipCorner end[2] = {ToClip(m, group), ToClip(m, group + stride)};
      if (LineBeyondScissor(map, end)) continue;
    }
    uint8_t* to = g_batch.store + kept * groupBytes;
    if (to != group) std::memmove(to, group, groupBytes);
    ++kept;
  }
  return static_cast<int>(kept) * size;
}

// The vertices of the batch that can change a pixel, moved to its front; their number.
int VisibleVertices(int vertices) {
  const bool builtIn = g_batch.format == 16 || g_batch.format == 24 || g_batch.format == 36;
  if (!builtIn || !DefaultProgram()) return vertices;
  int size = 0;
  if (g_batch.quads) {
    size = 4;
  } else if (g_batch.kind == pr_trianglelist) {
    size = 3;
  } else if (g_batch.kind == pr_linelist) {
    size = 2;
  } else if (g_batch.kind == pr_pointlist) {
    size = 1;
  } else {
    return vertices;
  }
  // The colour's bytes are red, green, blue, alpha: after the position, or after position and normal.
  const int alpha = GR_GL_Clear_Fragments_Keep_Target() ? (g_batch.format == 36 ? 24 : 12) + 3 : -1;
  if (size < 2 && alpha < 0) return vertices;
  return DropUnseenGroups(vertices, size, alpha, size == 2 || size == 3 ? CurrentWindowMap() : WindowMap{});
}

// A clear in place of what an opaque cover hides. Two triangles of a list that make one
// axis-aligned rectangle over all of the viewport, their corners of one opaque colour, drawn
// untextured or with an opaque white texture under states that write an opaque fragment's colour
// as it is, leave the viewport that colour: the colour the batch drew there before them no longer
// shows (one list, one set of states: it wrote no depth or stencil either), and a clear of that
// colour gives the cover's pixels without shading one (the scissor is the viewport, the colour
// write mask holds for both).

// The most a cover's corner may lie beyond the viewport, in viewport sizes: far enough for any
// cover drawn over a room, near enough that clipping never moves an edge.
constexpr float kCoverReach = 64.0f;

// Whether the six vertices at `at` make such a rectangle, their corners of one colour (of any alpha);
// that colour in *colour.
bool IsCover(const float* m, const uint8_t* at, size_t stride, uint32_t* colour) {
  uint32_t first;
  std::memcpy(&first, at + 12, sizeof first);
  float x[6], y[6];
  for (int v = 0; v < 6; ++v) {
    const uint8_t* vertex = at + static_cast<size_t>(v) * stride;
    uint32_t word;
    std::memcpy(&word, vertex + 12, sizeof word);
    if (word != first) return false;
    float p[3];
    std::memcpy(p, vertex, sizeof p);
    const float cx = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    const float cy = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    const float cz = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
    const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    if (!(w > 0.0f) || !(std::fabs(cz) <= w)) return false;
    x[v] = cx / w;
    y[v] = cy / w;
    // A cover's corners lie at or beyond the viewport's sides on both axes (checked as each comes,
    // so that an ordinary triangle is let go at its first corner).
    const float ax = std::fabs(x[v]), ay = std::fabs(y[v]);
    if (!(ax >= 1.0f && ax <= kCoverReach && ay >= 1.0f && ay <= kCoverReach)) return false;
  }
  const float left = *std::min_element(x, x + 6), right = *std::max_element(x, x + 6);
  const float low = *std::min_element(y, y + 6), high = *std::max_element(y, y + 6);
  if (!(left <= -1.0f && right >= 1.0f && low <= -1.0f && high >= 1.0f)) return false;
  // Each triangle on three corners of the rectangle (bit 0 the right side, bit 1 the high one), the
  // two missing opposite corners: the halves on either side of one diagonal.
  unsigned corners[2] = {0, 0};
  for (int v = 0; v < 6; ++v) {
    if ((x[v] != left && x[v] != right) || (y[v] != low && y[v] != high)) return false;
    corners[v / 3] |= 1u << ((x[v] == right ? 1u : 0u) | (y[v] == high ? 2u : 0u));
  }
  const unsigned missingA = corners[0] ^ 0xFu, missingB = corners[1] ^ 0xFu;
  if (missingA == 0 || (missingA & (missingA - 1)) != 0 || missingB == 0 || (missingB & (missingB - 1)) != 0)
    return false;
  if ((missingA | missingB) != 0x9u && (missingA | missingB) != 0x6u) return false;
  *colour = first;
  return true;
}

// A clear in place of a cover that lets the target show through, over a target of one colour. A
// surface that holds one colour in every texel (a clear of all of it was its last write), drawn over
// first by such a rectangle of one colour of any alpha, drawn untextured or with an opaque white
// texture by the default programs without perspective (every fragment gets that colour) and with no
// fog, lighting, culling, depth or stencil test, holds one colour again afterwards: what the
// fragment's colour and blending leave on a texel of the first colour, the same on each. That colour
// is made by drawing the cover, with every state it has, onto a target of one texel that holds the
// first colour, and read back; a clear of it gives the cover's texels without shading one.

// The colour the batch's first six vertices (a cover, every fragment of one colour) leave on a
// surface that holds `under` everywhere, drawn onto a target of one texel; false when that target
// cannot be made.
bool CoverColourOver(uint32_t under, uint32_t* colour) {
  if (!ClearedCover_BeginProbe(under)) return false;
  DrawArrays(pr_trianglelist, 6, g_batch.store, g_batch.format, ProgramLayout(), true);
  *colour = ClearedCover_EndProbe();
  return true;
}

// Whether the batch's first six vertices are a cover over a surface of one colour whose texels it
// leaves of one colour too; that colour in *colour.
bool CoverOverOneColour(uint32_t* colour) {
  const uint32_t* a = g_GPUState.applied;
  if (a[RS_FogEnable] != 0 || a[RS_ZTestEnable] != 0 || a[RS_StencilEnable] != 0 || a[RS_CullMode] != 0 ||
      g_GRShaderGlobals.fogEnabled || g_GRShaderGlobals.lightingEnabled || !OneColour(6))
    return false;
  uint32_t under;
  return ClearedCover_HoldsOneColour(&under) && CoverColourOver(under, colour);
}

// Clears the viewport for the last cover in the batch's vertices (for a cover that lets the target
// show through, for one that comes first over a surface of one colour) and moves what follows the
// cover to their front; answers how many are left to draw.
int ClearUnderCover(int vertices) {
  const bool untextured = g_batch.format == 16;
  if ((!untextured && (g_batch.format != 24 || !WhiteTextured())) || g_batch.quads || g_batch.kind != pr_trianglelist ||
      vertices < 6 || !DefaultProgram())
    return vertices;
  const bool replaces = GR_GL_Opaque_Fragments_Replace_Target();
  const float* m = GR_D3D_Matrices() + 16 * MATRIX_WORLD_VIEW_PROJECTION;
  const auto stride = static_cast<size_t>(g_batch.stride);
  for (int start = (vertices / 3 - 2) * 3; start >= 0; start -= 3) {
    uint32_t colour;
    if (!IsCover(m, g_batch.store + static_cast<size_t>(start) * stride, stride, &colour)) continue;
    if (!replaces || (colour >> 24) != 0xFF) {
      if (start != 0 || !CoverOverOneColour(&colour)) continue;
    }
    GRDevice_Clear(colour, 0, true, false);
    const int after = start + 6;
    std::memmove(g_batch.store, g_batch.store + static_cast<size_t>(after) * stride,
                 static_cast<size_t>(vertices - after) * stride);
    return vertices - after;
  }
  return vertices;
}

// Leaving out what lies over clear texels. One textured quad, axis-aligned on the window, drawn by
// a program that gives a fragment alpha 0 wherever every texel it reads has alpha 0 (the default
// programs, or a game shader the game marks so), under states that keep the target under such
// fragments, changes no pixel whose fragment reads only clear texels. The quad is then drawn once
// for each box of a few scissor boxes that together hold every other pixel of it, and never twice
// one pixel: each pixel it does draw gets the fragment of the same triangles and the same setup, so
// the same colour, and the pixels left out are those it would have written back unchanged.

// A box of window pixels, in the scissor's coordinates.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// The most boxes a quad is drawn through; a quad that needs more is drawn whole.
constexpr int kMostShownBoxes = 16;
// About as many pixels as the software rasteriser shades in the time it takes to set up a draw.
constexpr int64_t kPixelsPerFurtherDraw = 512;

// Texels on either side of the one under a pixel centre that its fragment may read: the texel
// itself and a neighbour when filtered linearly, and a whole texel more for the rounding of the
// interpolated coordinate, which is far smaller.
constexpr float kTexelReach = 1.5f;

// A run of pixel columns (or rows) [from, to) whose centres read texels of the same blocks: `first`
// to `last`, or first -1 when some read may fall outside the image (wrapped or clamped to an edge).
struct BlockRun {
  int from, to, first, last;
};

// The runs of pixels [from, to) along one axis whose texel coordinate is `at0` at window coordinate
// `p0` and `at1` at `p1` (texels of an image `size` texels long); false when there are too many.
bool BlockRuns(int from, int to, float p0, float at0, float p1, float at1, int size, std::vector<BlockRun>* runs) {
  runs->clear();
  const float slope = (at1 - at0) / (p1 - p0);
  for (int i = from; i < to; ++i) {
    const float texel = at0 + (float(i) + 0.5f - p0) * slope;
    const float low = std::floor(texel - kTexelReach), high = std::floor(texel + kTexelReach);
    int first = -1, last = -1;
    if (low >= 0.0f && high < float(size)) {
      first = int(low) / kClearTexelBlock;
      last = int(high) / kClearTexelBlock;
    }
    if (!runs->empty() && runs->back().first == first && runs->back().last == last) {
      runs->back().to = i + 1;
    } else {
      if (runs->size() >= 4096) return false;
      runs->push_back({i, i + 1, first, last});
    }
  }
  return true;
}

// Whether the batch's program gives clear fragments over clear texels.
bool ProgramKeepsClearTexelsClear() {
  const ShaderProgram* program = ShaderManager_Get(ShaderManager_GetCurrent());
  return !program || program->clearTexelsStayClear;
}

// The boxes within the scissor box (the viewport when the scissor test is off) through which the
// batch's one quad (its `vertices`) must be drawn for every pixel it changes: their number (0 when it
// changes none), or -1 when it is to be drawn whole. `map` is the window as read, once the quad
// gets so far as to need it.
int ShownBoxes(int vertices, PixelBox* boxes, WindowMap* map) {
  if (!g_batch.quads || vertices != 4 || g_batch.format != 24 || !g_batch.texture || WhiteTextured()) return -1;
  // A texture drawn into (one with a frame buffer) no longer holds the image it was uploaded with.
  const ClearTexels& texels = g_batch.texture->clearTexels;
  if (!texels.Known() || g_batch.texture->renderTarget || g_batch.texture->frameBuffer != -1 ||
      !ProgramKeepsClearTexelsClear() || BaseTextureStage() < 0 || !GR_GL_Clear_Fragments_Keep_Target())
    return -1;
  // Window x follows the vertices' x alone and window y their y alone, with w 1.
  const float* m = GR_D3D_Matrices() + 16 * MATRIX_WORLD_VIEW_PROJECTION;
  if (m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return -1;
  *map = CurrentWindowMap();
  if (!map->valid) return -1;
  const GLint* limits = map->scissored ? map->box : map->viewport;
  const PixelBox scissor{limits[0], limits[1], limits[2], limits[3]};
  struct Corner {
    float x, y, z, u, v;
  };
  Corner c[4];
  for (int k = 0; k < 4; ++k) {
    const uint8_t* vertex = g_batch.store + static_cast<size_t>(k) * 24;
    std::memcpy(&c[k].x, vertex, 12);
    std::memcpy(&c[k].u, vertex + 16, 8);
  }
  // An axis-aligned rectangle: two values of x and two of y, the texture's u following x and v y.
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      if (c[a].z != c[b].z) return -1;
      if (c[a].x == c[b].x && c[a].u != c[b].u) return -1;
      if (c[a].y == c[b].y && c[a].v != c[b].v) return -1;
    }
  }
  int across = 0, down = 0;
  for (int k = 1; k < 4; ++k) {
    if (c[k].x != c[0].x) across = k;
    if (c[k].y != c[0].y) down = k;
  }
  if (across == 0 || down == 0) return -1;
  for (int k = 1; k < 4; ++k) {
    if ((c[k].x != c[0].x && c[k].x != c[across].x) || (c[k].y != c[0].y && c[k].y != c[down].y)) return -1;
  }
  const auto windowX = [&](const Corner& k) {
    return map->x + (m[0] * k.x + m[8] * k.z + m[12] + 1.0f) * map->halfWidth;
  };
  const auto windowY = [&](const Corner& k) {
    return map->y + (m[5] * k.y + m[9] * k.z + m[13] + 1.0f) * map->halfHeight;
  };
  const float x0 = windowX(c[0]), x1 = windowX(c[across]), y0 = windowY(c[0]), y1 = windowY(c[down]);
  if (!(std::fabs(x1 - x0) >= 1.0f && std::fabs(y1 - y0) >= 1.0f)) return -1;
  const float u0 = c[0].u * float(texels.width), u1 = c[across].u * float(texels.width);
  const float v0 = c[0].v * float(texels.height), v1 = c[down].v * float(texels.height);
  if (!std::isfinite(x0 + x1 + y0 + y1 + u0 + u1 + v0 + v1)) return -1;
  // The pixels whose centres may lie in the quad, within the scissor.
  const auto span = [](float a, float b, int lowest, int extent, int* from, int* to) {
    const float low = std::max(std::floor(std::min(a, b)) - 1.0f, float(lowest));
    const float high = std::min(std::ceil(std::max(a, b)) + 1.0f, float(lowest) + float(extent));
    *from = int(low);
    *to = std::max(int(high), *from);
  };
  int left, right, bottom, top;
  span(x0, x1, scissor.x, scissor.width, &left, &right);
  span(y0, y1, scissor.y, scissor.height, &bottom, &top);
  if (left >= right || bottom >= top) return 0;
  static std::vector<BlockRun> columns, rows;
  if (!BlockRuns(left, right, x0, u0, x1, u1, texels.width, &columns) ||
      !BlockRuns(bottom, top, y0, v0, y1, v1, texels.height, &rows))
    return -1;
  // Row by row of runs, the spans of shown columns; a row whose spans are those of the row below
  // widens the boxes of that row instead of starting its own.
  int count = 0, rowStart = 0;  // rowStart: the first box of the latest row of runs
  int64_t area = 0;
  static std::vector<PixelBox> spans;
  for (const BlockRun& row : rows) {
    spans.clear();
    for (const BlockRun& column : columns) {
      const bool shown =
          column.first < 0 || row.first < 0 || texels.AnyShown(column.first, row.first, column.last, row.last);
      if (!shown) continue;
      if (!spans.empty() && spans.back().x + spans.back().width == column.from) {
        spans.back().width = column.to - spans.back().x;
      } else {
        spans.push_back({column.from, row.from, column.to - column.from, row.to - row.from});
      }
    }
    bool same = count - rowStart == int(spans.size()) && count > 0;
    for (size_t k = 0; same && k < spans.size(); ++k)
      same = boxes[rowStart + int(k)].x == spans[k].x && boxes[rowStart + int(k)].width == spans[k].width;
    if (same) {
      for (int k = rowStart; k < count; ++k) boxes[k].height = row.to - boxes[k].y;
    } else {
      if (count + int(spans.size()) > kMostShownBoxes) return -1;
      rowStart = count;
      for (const PixelBox& box : spans) boxes[count++] = box;
    }
    for (const PixelBox& box : spans) area += int64_t{box.width} * (row.to - row.from);
  }
  // A quad that shows over most of its pixels, or that would leave out fewer pixels than its further
  // draws cost the rasteriser, is drawn whole, in one draw.
  const int64_t whole = int64_t{right - left} * (top - bottom);
  if (area * 4 > whole * 3 || (count > 1 && whole - area < kPixelsPerFurtherDraw * (count - 1))) return -1;
  return count;
}

void FlushLink() { GR_Batch_Flush(); }
void ForgetLink(const TextureRecord* record) {
  if (g_batch.texture == record) g_batch.texture = nullptr;
}

}  // namespace

uint8_t* GR_Batch_Alloc(int kind, TextureRecord* texture, int format, int count) {
  if (count < 0 || count > kBatchMaxVertices || !Admit(kind, texture, format, count)) return nullptr;
  if (g_batch.quads) {
    // A triangle list joins the quads: they become the triangle lists they stand for.
    SpreadQuads(0, g_batch.count / 4);
    g_batch.count = g_batch.count / 4 * 6;
    g_batch.quads = false;
  }
  if (kind == pr_trianglestrip) {
    CompleteJoin();
    if (g_batch.count > 0) {
      g_batch.join = g_batch.count;
      g_batch.count += (g_batch.count & 1) == 0 ? 2 : 3;
    }
  }
  uint8_t* at = VertexAt(g_batch.count);
  g_batch.count += count;
  return at;
}

uint8_t* GR_Batch_Alloc_Quads(TextureRecord* texture, int format, int count) {
  if (count < 0 || count > kMaxQuads || !Admit(pr_trianglelist, texture, format, count * 6)) return nullptr;
  uint8_t* at = VertexAt(g_batch.count);
  if (g_batch.quads || g_batch.count == 0) {
    g_batch.quads = true;
    g_batch.count += count * 4;
  } else if (count > 0) {
    // Into a batch of triangle lists: six slots a quad, spread once the caller has written them.
    g_batch.quadsAt = g_batch.count;
    g_batch.quadsPending = count;
    g_batch.count += count * 6;
  }
  return at;
}

void GR_Batch_Return(int n) {
  CompleteQuads();
  if (n <= 0 || g_batch.kind < 0) return;
  g_batch.count = n > g_batch.count ? 0 : g_batch.count - n;
  if (g_batch.join > 0) {
    const int stripStart = g_batch.join + ((g_batch.join & 1) == 0 ? 2 : 3);
    if (g_batch.count <= stripStart) {
      // The strip that the join would lead into is gone: drop the join and its degenerate slots.
      g_batch.count = g_batch.join;
      g_batch.join = 0;
    }
  }
}

void GR_Batch_Flush() {
  if (g_batch.kind >= 0) {
    if (g_batch.kind == pr_trianglestrip) CompleteJoin();
    CompleteQuads();
    const int quads = g_batch.count / 4;
    if (g_sink) {
      if (g_batch.quads) {
        if (quads > 0) g_sink(g_batch.kind, quads * 6, QuadsAsTriangles(quads), g_batch.format, g_batch.texture);
      } else if (g_batch.count > 0) {
        g_sink(g_batch.kind, g_batch.count, g_batch.store, g_batch.format, g_batch.texture);
      }
    } else {
      GR_Batch_BindTexture(g_batch.texture);
      int vertices = VisibleVertices(g_batch.quads ? quads * 4 : g_batch.count);
      if (vertices > 0 && Graphics_Available) vertices = ClearUnderCover(vertices);
      const int programLayout = ProgramLayout();
      const bool kept = vertices > 0 && g_batch.quads && Graphics_Available && DefaultProgram() &&
                        ClearedCover_Put(g_batch.store, vertices, g_batch.format, programLayout, g_batch.texture);
      if (vertices > 0 && Graphics_Available && !kept) {
        PixelBox boxes[kMostShownBoxes];
        WindowMap window;
        const int shown = ShownBoxes(vertices, boxes, &window);
        // Quads from the stream (an offset into its bound buffer), lists from the batch itself.
        const bool streamed = g_batch.quads && shown != 0;
        const size_t offset = streamed ? StreamUpload(g_batch.store, size_t(vertices) * size_t(g_batch.stride)) : 0;
        const auto* base = g_batch.quads ? reinterpret_cast<const uint8_t*>(offset) : g_batch.store;
        const bool oneColour = OneColour(vertices);
        if (shown >= 0) {
          if (shown > 0 && !window.scissored) g_GL.Enable(GL_SCISSOR_TEST);
          for (int k = 0; k < shown; ++k) {
            g_GL.Scissor(boxes[k].x, boxes[k].y, boxes[k].width, boxes[k].height);
            DrawQuadsIndexed(1, base, g_batch.format, programLayout, nullptr, oneColour);
          }
          if (shown > 0) {
            g_GL.Scissor(window.box[0], window.box[1], window.box[2], window.box[3]);
            if (!window.scissored) g_GL.Disable(GL_SCISSOR_TEST);
          }
        } else if (g_batch.quads) {
          DrawQuadsIndexed(vertices / 4, base, g_batch.format, programLayout, nullptr, oneColour);
        } else {
          DrawArrays(g_batch.kind, vertices, base, g_batch.format, programLayout, oneColour);
        }
        if (streamed) StreamUnbind();
        if (g_batch.quads) ClearedCover_AfterDraw();
      }
    }
    g_batch.kind = -1;
    g_batch.quads = false;
    g_batch.count = 0;
    g_batch.join = 0;
    ++g_batch.flushes;
  }
  // Before graphics start-up nothing reaches OpenGL: the states stay wanted until then.
  if (Graphics_Available) GR_ApplyStateAndPendingShader();
}

void GR_Batch_Reset() {
  g_batch.kind = -1;
  g_batch.quads = false;
  g_batch.count = 0;
  g_batch.join = 0;
  g_batch.quadsAt = -1;
  g_batch.quadsPending = 0;
}

void GR_Draw_Vertices(int kind, int count, const void* base, int format) {
  DrawArrays(kind, count, base, format, format);
}

void GR_Batch_BindTexture(TextureRecord* texture) {
  const int stage = BaseTextureStage();
  if (stage >= 0) Texture_Bind(stage, texture);
}

void GR_Batch_UnbindTexture() {
  const int stage = BaseTextureStage();
  if (stage >= 0) Texture_Unbind(stage);
}

void GR_Batch_ReleaseStream() {
  DeleteStream();
  ClearedCover_Release();
}

void GR_Batch_InstallLink() { GR_Batch_Install(GRBatchLink{FlushLink, ForgetLink}); }

VertexBatchInfo GR_Batch_Info() {
  CompleteQuads();
  return {g_batch.kind, g_batch.texture, g_batch.format, g_batch.stride, g_batch.count, g_batch.join, g_batch.quads};
}
uint32_t GR_Batch_Flushes() { return g_batch.flushes; }
void GR_Batch_ResetFlushes() { g_batch.flushes = 0; }

void GR_Batch_SetDrawSink(GRBatchDrawSink sink) { g_sink = sink; }
bool GR_Batch_Draws() { return g_sink == nullptr; }
