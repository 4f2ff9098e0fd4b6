/*
 * Records geometry as plain lists of triangles, lines and points and replays it at an offset.
 * Strips and fans are taken apart while recording, so a replay deals with three kinds at most. The
 * triangles are also kept in vertex buffers, built on the first draw that finds none usable; lines
 * and points are copied through the batch on each draw. The CPU lists are the source and the
 * buffers a copy, which is why recolouring frees them. Drawing changes the world matrix and the
 * repeat setting and puts both back.
 */
#include "graphics/Graphics_Recorder.h"

#include <algorithm>
#include <cstring>

#include "code/Code_Graphics.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_State.h"

namespace {

GraphicsRecorder* g_target = nullptr;

void Append(RecorderVertexList& list, const Vertex36* vertices, int count) {
  list.vertices.insert(list.vertices.end(), vertices, vertices + count);
}

// Copies count vertices of a list into the batch as a kind, in pieces of at most `piece` vertices.
void DrawThroughBatch(const RecorderVertexList& list, int count, int kind, int piece, TextureRecord* texture) {
  // Each piece is a request of its own, so for lines the piece must be even or a pair would be
  // split between two requests. A null from the batch ends the copy.
  for (int from = 0; from < count;) {
    const int n = std::min(piece, count - from);
    uint8_t* at = GR_Batch_Alloc(kind, texture, 36, n);
    if (!at) return;
    std::memcpy(at, &list.vertices[size_t(from)], size_t(n) * sizeof(Vertex36));
    from += n;
  }
}

}  // namespace

GraphicsRecorder* GraphicsRecorder_Target() { return g_target; }
void GraphicsRecorder_SetTarget(GraphicsRecorder* record) { g_target = record; }

void GraphicsRecorder_Record(GraphicsRecorder* record, int kind, int count, const Vertex36* v) {
  if (!record || count <= 0 || !v) return;
  switch (kind) {
    case pr_linelist:
      Append(record->lines, v, count);
      return;
    case pr_linestrip:
      // Inner points are stored twice, as the end of one line and the start of the next: 4 points
      // give 3 lines, or 6 vertices.
      for (int i = 0; i + 1 < count; ++i) Append(record->lines, &v[i], 2);
      return;
    case pr_trianglelist:
      Append(record->triangles, v, count);
      return;
    case pr_trianglestrip:
      // In a strip every second triangle turns the other way, so its first and last vertices are
      // swapped to keep one winding. Vertices 0, 1, 2, 3 become (0, 1, 2) and (3, 2, 1).
      for (int i = 0; i + 2 < count; ++i) {
        const Vertex36 triangle[3] = {(i & 1) == 0 ? v[i] : v[i + 2], v[i + 1], (i & 1) == 0 ? v[i + 2] : v[i]};
        Append(record->triangles, triangle, 3);
      }
      return;
    case pr_trianglefan:
      for (int i = 0; i + 2 < count; ++i) {
        const Vertex36 triangle[3] = {v[0], v[i + 1], v[i + 2]};
        Append(record->triangles, triangle, 3);
      }
      return;
    default:
      Append(record->points, v, count);
      return;
  }
}

// The caller owns the buffers returned and has to delete them; GraphicsRecorder_Draw puts them in
// the recorder, where GraphicsRecorder_FreeBuffers does so. If a buffer cannot be made, the ones
// before it are returned.
std::vector<VertexBufferGL> GraphicsRecorder_CreateBuffers(const Vertex36* vertices, int32_t count) {
  std::vector<VertexBufferGL> buffers;
  for (int32_t from = 0; from < count; from += kRecorderBufferVertices) {
    const int32_t n = std::min(kRecorderBufferVertices, count - from);
    VertexBufferGL buffer;
    if (!VertexBufferGL_Init(&buffer, 36, n, 0)) break;
    VertexBufferGL_Upload(&buffer, vertices + from, int64_t(n) * int64_t(sizeof(Vertex36)));
    buffers.push_back(buffer);
  }
  return buffers;
}

void GraphicsRecorder_FreeBuffers(GraphicsRecorder* record) {
  if (!record) return;
  for (VertexBufferGL& buffer : record->buffers) VertexBuffer_DeleteGLBuffer(&buffer);
  record->buffers.clear();
}

void GraphicsRecorder_SetColour(GraphicsRecorder* record, uint32_t colour) {
  // A set lowest bit in colourKey marks a recorder that is not to be recoloured. The new key has
  // that bit cleared, so later calls still work: 0xFF0000FF is stored as 0xFF0000FE. Vertices
  // whose colour differs from the old key keep theirs.
  if (!record || (record->colourKey & 1u) != 0) return;
  const uint32_t oldKey = record->colourKey, newKey = colour & ~1u;
  for (RecorderVertexList* list : {&record->triangles, &record->lines, &record->points})
    for (Vertex36& v : list->vertices)
      if (v.colour == oldKey) v.colour = newKey;
  GraphicsRecorder_FreeBuffers(record);
  record->colourKey = newKey;
}

// Empties the recorder but does not delete the object itself. Clearing a vector keeps its
// capacity, hence the request to shrink.
void GraphicsRecorder_Destroy(GraphicsRecorder* record) {
  if (!record) return;
  GraphicsRecorder_FreeBuffers(record);
  for (RecorderVertexList* list : {&record->triangles, &record->lines, &record->points}) {
    list->vertices.clear();
    list->vertices.shrink_to_fit();
  }
}

void GraphicsRecorder_Draw(GraphicsRecorder* record, float x, float y, float z) {
  if (!record) return;
  // Repeat on first: after a model drawn just before, the setting it left to go back has not reached
  // OpenGL yet, and switching it on again changes nothing there.
  const bool repeat = GR_Texture_Get_Repeat_Ext(0);
  GR_Texture_Set_Repeat_Ext(0, true);
  Matrix4 world, moved;
  GR_D3D_Get_Matrix(MATRIX_WORLD, &world);
  Matrix4 translation = Matrix4::Identity();
  translation.m[12] = x;
  translation.m[13] = y;
  translation.m[14] = z;
  Matrix_Multiply(&moved, translation, world);
  GR_D3D_Set_Matrix(MATRIX_WORLD, moved);
  GR_D3D_Mark_Cull_Dirty();
  // Buffers and direct vertex draws do not wait in the batch, so what is already in it goes out
  // first to keep the drawing order.
  GR_Batch_Flush();

  TextureRecord* texture = record->texturePage >= 0 ? GR_Texture_Get_Record(record->texturePage) : nullptr;
  const int32_t triangles = record->triangles.Count();
  if (triangles > 0) {
    if (GR_Vertex_Buffers_Supported()) {
      // One unusable buffer is enough to have the whole set rebuilt from the recorded triangles.
      bool usable = !record->buffers.empty();
      for (const VertexBufferGL& buffer : record->buffers) usable = usable && VertexBufferGL_IsUsable(&buffer);
      if (!usable) {
        GraphicsRecorder_FreeBuffers(record);
        record->triangles.vertices.shrink_to_fit();
        record->buffers = GraphicsRecorder_CreateBuffers(record->triangles.vertices.data(), triangles);
      }
      for (const VertexBufferGL& buffer : record->buffers)
        GR_Draw_Buffer(pr_trianglelist, buffer.vertexCount, 36, texture, &buffer);
    } else {
      GR_Batch_BindTexture(texture);
      // Rounded down to whole triangles, so that none is cut between two draws; a limit of 1000
      // would give 999.
      const int32_t piece = kRecorderBufferVertices - kRecorderBufferVertices % 3;
      for (int32_t from = 0; from < triangles; from += piece)
        GR_Draw_Vertices(pr_trianglelist, std::min(piece, triangles - from), &record->triangles.vertices[size_t(from)],
                         36);
    }
  }
  // Lines pair their vertices: an unpaired last vertex is left out.
  const int linePiece = kBatchMaxVertices & ~1;
  DrawThroughBatch(record->lines, record->lines.Count() & ~1, pr_linelist, linePiece, texture);
  DrawThroughBatch(record->points, record->points.Count(), pr_pointlist, kBatchMaxVertices, texture);

  // The lines and points have so far just been copied into the batch; they must be drawn before
  // the old world matrix returns, or they would lose the offset.
  GR_Batch_Flush();
  GR_D3D_Set_Matrix(MATRIX_WORLD, world);
  GR_D3D_Mark_Cull_Dirty();
  // The repeat setting goes back last: it reaches OpenGL with the next draw that needs it, so models
  // drawn one after another keep repeat on between them instead of switching it for each.
  GR_Texture_Set_Repeat_Ext(0, repeat);
}
