// The vertex batch: the one place every 2D and 3D draw of the engine ends. Callers reserve room for a
// number of vertices of one primitive kind, texture and layout, write them and return; the batch
// draws what it collected with one OpenGL call only when the next request cannot share the call, when
// it is full, when a GPU state or the shader is about to change, or when it is flushed. Consecutive
// triangle strips are joined into one strip through degenerate vertices. A flush is also the moment
// at which dirty render and sampler states and a pending shader change reach OpenGL, after the
// vertices collected under the old state are drawn.
#pragma once
#include <cstdint>

#include "code/Code_Graphics.h"

struct TextureRecord;

constexpr int kBatchMaxVertices = 16384;
constexpr int kBatchMaxBytes = 16384 * 36;  // 589,824: the capacity in the largest built-in layout
// A request that would take the batch past this many vertices flushes it first (room for the
// degenerate vertices of a strip join stays free).
constexpr int kBatchFlushLimit = kBatchMaxVertices - 3;
// Quads of one request at most: each counts as its six-vertex triangle list against the capacity.
constexpr int kBatchMaxQuads = kBatchMaxVertices / 6;
// The size of each buffer object of the ring that flushes of quads write their vertices into, one
// behind the other: room for two full batches; and the buffers of the ring.
constexpr int kBatchStreamBytes = kBatchMaxBytes * 2;
constexpr int kBatchStreamBuffers = 3;

// The built-in layouts: x, y, z, colour word (16); plus u, v (24); x, y, z, normal, colour, u, v (36).
struct Vertex16 {
  float x, y, z;
  uint32_t colour;
};
struct Vertex24 {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
struct Vertex36 {
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(Vertex16) == 16 && sizeof(Vertex24) == 24 && sizeof(Vertex36) == 36, "vertex layouts");

// Reserves room for count vertices of a kind (1..6), on a texture record (null: the default white
// texture) in a layout (a built-in stride 16, 24 or 36, or a vertex-format handle); answers where the
// caller writes them. The caller writes all of them before the next call into the batch. A request
// that can never fit the batch (more than the capacity in vertices or bytes, or a negative count)
// answers null and reserves nothing.
uint8_t* GR_Batch_Alloc(int kind, TextureRecord* texture, int format, int count);
// Reserves room for count quads of four vertices each, v0 v1 v2 v3 in turn, drawn as the triangles
// (v0, v1, v2) and (v2, v3, v0): the request of the six-vertex triangle list v0 v1 v2 v2 v3 v0 of
// the same texture and layout, which it joins (and which joins it) as such a list would, and counts
// against the capacity as. A batch of quads alone keeps two thirds of the vertices and draws them
// through one index list. Null as GR_Batch_Alloc.
uint8_t* GR_Batch_Alloc_Quads(TextureRecord* texture, int format, int count);
// Gives back the last n reserved (and unfilled) vertices of the last reservation (four per quad in a
// batch of quads alone, six once quads and triangle lists share it).
void GR_Batch_Return(int n);
inline void GR_Batch_Release(int n) { GR_Batch_Return(n); }
// Draws and empties the batch, then applies the dirty GPU states and a pending shader change.
void GR_Batch_Flush();
// Empties the batch without drawing (the end of a frame, after its final flush).
void GR_Batch_Reset();
inline int GR_Batch_Max_Vertices() { return kBatchMaxVertices; }
inline int GR_Batch_Max_Bytes() { return kBatchMaxBytes; }

// The draw step: count vertices at base in a layout, drawn as a kind with the program chosen for the
// layout (the flush passes the batch store; GL vertex buffers pass an offset into the bound buffer).
void GR_Draw_Vertices(int kind, int count, const void* base, int format);
// Binds a texture (null: the default texture) on the stage the batch draws its base texture from;
// the unbind leaves that stage with no texture.
void GR_Batch_BindTexture(TextureRecord* texture);
void GR_Batch_UnbindTexture();

// Deletes the buffer objects that flushes draw from (graphics shut-down, while the context lives).
void GR_Batch_ReleaseStream();

// Makes GR_FlushBatch and the texture manager's forget hook reach this batch (graphics start-up).
void GR_Batch_InstallLink();

// The batch's own fields, for the frame statistics and for tests.
struct VertexBatchInfo {
  int kind;  // -1 while the batch is not in use
  const TextureRecord* texture;
  int format;
  int stride;
  int count;
  int join;    // first degenerate slot of a strip join still to be completed; 0 for none
  bool quads;  // count vertices of quads (kind pr_trianglelist), four per quad
};
VertexBatchInfo GR_Batch_Info();
// Number of flushes of a batch in use since the last reset of the counter (the overlay's line).
uint32_t GR_Batch_Flushes();
void GR_Batch_ResetFlushes();

// A draw sink replaces the texture bind and the draw step of a flush (tests and benchmarks: what a
// flush would draw, without OpenGL); quads reach it as their six-vertex triangle list. Null restores
// the real draw.
using GRBatchDrawSink = void (*)(int kind, int count, const uint8_t* vertices, int format,
                                 const TextureRecord* texture);
void GR_Batch_SetDrawSink(GRBatchDrawSink sink);
// True while the batch's draws reach OpenGL (no sink takes them).
bool GR_Batch_Draws();
