// The graphics recorder: the geometry of a 3D model, captured once per texture from the legacy 3D
// primitives and drawn again on demand. Strips and fans become plain lists as they arrive; triangles go
// into OpenGL buffer objects built once and kept, lines and points through the vertex batch.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_VertexBuffer.h"

// One growable list of 36-byte vertices.
struct RecorderVertexList {
  std::vector<Vertex36> vertices;
  int32_t Count() const { return int32_t(vertices.size()); }
};

struct GraphicsRecorder {
  GraphicsRecorder* next = nullptr;  // the model's records, one per texture
  GraphicsRecorder* previous = nullptr;
  uint32_t colourKey = 0;    // the default colour of the recorded vertices; bit 0 set: never re-coloured
  int64_t textureKey = -1;   // the texture argument the record was made for
  int32_t texturePage = -1;  // the texture-page index it names (-1 for none)
  RecorderVertexList triangles, lines, points;
  std::vector<VertexBufferGL> buffers;  // the triangles' buffer objects (built at the first draw)
};

// Vertices of one buffer object at most.
constexpr int32_t kRecorderBufferVertices = 999999;

// The record the legacy 3D primitives hand their vertices to instead of the batch (null: none).
GraphicsRecorder* GraphicsRecorder_Target();
void GraphicsRecorder_SetTarget(GraphicsRecorder* record);

// Appends a primitive's vertices to the list of its kind: line strips become line lists, triangle
// strips (keeping the winding of the first triangle) and fans triangle lists; point lists and unknown
// kinds go to the points.
void GraphicsRecorder_Record(GraphicsRecorder* record, int kind, int count, const Vertex36* vertices);
// Draws the record moved by (x, y, z) before the world matrix, with texture repeat on.
void GraphicsRecorder_Draw(GraphicsRecorder* record, float x, float y, float z);
// Gives the vertices that carry the colour key a new colour (bit 0 cleared) and drops the buffer
// objects to be built again; nothing for a key with bit 0 set.
void GraphicsRecorder_SetColour(GraphicsRecorder* record, uint32_t colour);
void GraphicsRecorder_FreeBuffers(GraphicsRecorder* record);
// The buffer objects for count vertices: ceil(count / 999999) of them, the last holding the rest.
std::vector<VertexBufferGL> GraphicsRecorder_CreateBuffers(const Vertex36* vertices, int32_t count);
// Deletes the buffer objects and empties the three lists.
void GraphicsRecorder_Destroy(GraphicsRecorder* record);
