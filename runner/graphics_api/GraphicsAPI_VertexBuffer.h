// OpenGL buffer objects holding the vertices of frozen vertex buffers and of 3D model recordings,
// and their draw straight from the buffer object (not through the vertex batch).
#pragma once
#include <cstdint>

struct TextureRecord;

// The buffer object of one vertex store. Records are plain values owned by their user; Init makes the
// buffer object, VertexBuffer_DeleteGLBuffer deletes it.
struct VertexBufferGL {
  int32_t usage = 0;      // bit 1: stream-draw usage, otherwise static-draw
  uint32_t glBuffer = 0;  // the OpenGL buffer name, 0 for none
  uint32_t epoch = 0;     // the graphics epoch the name belongs to
  int32_t format = 0;     // a built-in stride or a vertex-format handle
  int32_t stride = 0;     // bytes per vertex (1 for a handle that names no format)
  int32_t vertexCount = 0;
  int32_t reserved[2] = {0, 0};
};

// Buffer objects are used while this is true (on by default; graphics start-up confirms it).
bool GR_Vertex_Buffers_Supported();

// Stores the layout and count; with buffer-object support (and graphics started) deletes any earlier
// buffer object, makes a new one and answers true; otherwise answers false and makes nothing.
bool VertexBufferGL_Init(VertexBufferGL* record, int32_t format, int32_t vertexCount, int32_t usage);
// Uploads the bytes into the record's buffer object (nothing without one).
void VertexBufferGL_Upload(VertexBufferGL* record, const void* data, int64_t size);
// True when buffer objects are supported and the record holds a buffer object of the running
// graphics (one made before graphics were restarted is gone with its context).
bool VertexBufferGL_IsUsable(const VertexBufferGL* record);
// Deletes the record's buffer object (nothing when there is none; a name of an earlier context is only
// forgotten).
void VertexBuffer_DeleteGLBuffer(VertexBufferGL* record);

// Draws count vertices of the record's buffer object as a kind, in a layout, with a texture (null: the
// default texture) on the base stage: the batch is flushed first, then the buffer is drawn with the
// program and attribute feed of the batch's draw step. Nothing for a count of 0 or less or a record
// without a usable buffer object.
void GR_Draw_Buffer(int kind, int count, int format, TextureRecord* texture, const VertexBufferGL* record);
