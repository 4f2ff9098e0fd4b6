/*
 * Keeps a record's vertices in an OpenGL array buffer and draws from it. VertexBufferGL_Init
 * stores the layout and generates the buffer name, VertexBufferGL_Upload fills it and
 * GR_Draw_Buffer draws it. Upload and draw do nothing until Init has made a name in the current
 * graphics epoch, so Init has to run again after the epoch changes. The epoch kept beside the name
 * tells a live buffer from one whose context is gone.
 */
#include "graphics_api/GraphicsAPI_VertexBuffer.h"

#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"

namespace {
bool g_supported = true;

bool HasCurrentBuffer(const VertexBufferGL* record) {
  return record && record->glBuffer != 0 && record->epoch == GR_Graphics_Epoch() && Graphics_Available;
}
}  // namespace

bool GR_Vertex_Buffers_Supported() { return g_supported; }

bool VertexBufferGL_Init(VertexBufferGL* record, int32_t format, int32_t vertexCount, int32_t usage) {
  if (!record) return false;
  record->usage = usage;
  record->format = format;
  record->vertexCount = vertexCount;
  record->reserved[0] = record->reserved[1] = 0;
  if (format >= kVertexFormatHandleBase) {
    const VertexFormat* vf = VertexFormat_Get(format);
    if (!vf) GR_Console_Printf("Invalid vertex format: 0x%x\n", static_cast<unsigned>(format));
    record->stride = vf && vf->byteSize > 0 ? vf->byteSize : 1;
  } else {
    record->stride = format;
  }
  if (!g_supported || !Graphics_Available) return false;
  // Runs before the epoch is overwritten: a name from an earlier context is then dropped without
  // an OpenGL call, where deleting it could hit a buffer of the new context with the same number.
  VertexBuffer_DeleteGLBuffer(record);
  GLuint name = 0;
  g_GL.GenBuffers(1, &name);
  record->glBuffer = name;
  record->epoch = GR_Graphics_Epoch();
  return name != 0;
}

void VertexBufferGL_Upload(VertexBufferGL* record, const void* data, int64_t size) {
  if (!g_supported || !HasCurrentBuffer(record) || size < 0) return;
  g_GL.BindBuffer(GL_ARRAY_BUFFER, record->glBuffer);
  g_GL.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data,
                  (record->usage & 2) != 0 ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool VertexBufferGL_IsUsable(const VertexBufferGL* record) { return g_supported && HasCurrentBuffer(record); }

void VertexBuffer_DeleteGLBuffer(VertexBufferGL* record) {
  if (!record || record->glBuffer == 0) return;
  if (HasCurrentBuffer(record)) {
    const GLuint name = record->glBuffer;
    g_GL.DeleteBuffers(1, &name);
  }
  record->glBuffer = 0;
}

void GR_Draw_Buffer(int kind, int count, int format, TextureRecord* texture, const VertexBufferGL* record) {
  if (count <= 0 || !VertexBufferGL_IsUsable(record)) return;
  // Vertices batched earlier must reach OpenGL first, or they would be drawn after this buffer and
  // the drawing order would change.
  GR_Batch_Flush();
  GR_Batch_BindTexture(texture);
  g_GL.BindBuffer(GL_ARRAY_BUFFER, record->glBuffer);
  // While a buffer is bound to GL_ARRAY_BUFFER, OpenGL reads attribute pointers as byte offsets
  // into it, so null stands for its first byte.
  GR_Draw_Vertices(kind, count, nullptr, format);
  g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
}
