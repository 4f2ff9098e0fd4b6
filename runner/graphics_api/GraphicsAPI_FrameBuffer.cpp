// The frame-buffer stack and window creation.
#include "graphics_api/GraphicsAPI_FrameBuffer.h"

#include <cstring>

#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

struct Entry {
  int32_t frameBuffer;
  int32_t reserved;
  int32_t attachment[kMaxColourAttachments - 1];  // GL textures on colour attachments 1..3
};

Entry g_stack[kFrameBufferStackSize + 1] = {};
int g_depth = 0;
bool g_initialised = false;
int g_attachments = 1;
GLint g_defaultDrawBuffer = GL_BACK;
int32_t g_current = 0;
int g_yDirection = 1;
int g_backbufferWidth = 0;
int g_backbufferHeight = 0;

// Reads the number of colour attachments and the default draw buffer on first use.
void EnsureInitialised() {
  if (g_initialised) return;
  g_initialised = true;
  std::memset(&g_stack[0], 0, sizeof g_stack[0]);
  GLint maxAttachments = 1;
  g_GL.GetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &maxAttachments);
  g_attachments =
      maxAttachments < 1 ? 1 : (maxAttachments > kMaxColourAttachments ? kMaxColourAttachments : maxAttachments);
  GLint drawBuffer = GL_BACK;
  g_GL.GetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  g_defaultDrawBuffer = drawBuffer;
}

void ReportBadBind(const char* file, int line) { GR_Console_Printf("File: %s\n, Line: %d\n\n", file, line); }

void BindGL(int32_t frameBuffer, int line) {
  if (frameBuffer == -1) {
    ReportBadBind(__FILE__, line);
    return;  // -1 names no frame buffer: keep the binding
  }
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameBuffer));
}

// Detaches the extra colour attachments recorded in the top entry.
void DetachExtras(Entry& entry) {
  if (entry.frameBuffer == 0) return;
  for (int slot = 1; slot < g_attachments; ++slot) {
    if (entry.attachment[slot - 1] != 0) {
      g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + slot), GL_TEXTURE_2D, 0, 0);
      entry.attachment[slot - 1] = 0;
    }
  }
}

bool PushCopy() {
  EnsureInitialised();
  if (g_depth >= kFrameBufferStackSize) return false;
  g_stack[g_depth + 1] = g_stack[g_depth];
  ++g_depth;
  return true;
}

}  // namespace

int GR_Get_Target_Y_Direction() { return g_yDirection; }
void GR_Set_Target_Y_Direction(int direction) { g_yDirection = direction; }

bool RenderTargetStack_Push() { return PushCopy(); }
bool FrameBuffer_PushForTarget() { return PushCopy(); }

void RenderTargetStack_Pop() {
  if (g_depth > 0) --g_depth;
}

void GR_Set_FrameBuffer(int32_t frameBuffer) {
  EnsureInitialised();
  Entry& top = g_stack[g_depth];
  DetachExtras(top);
  BindGL(frameBuffer, __LINE__);
  top.frameBuffer = frameBuffer;
  g_current = frameBuffer;
  FrameBuffer_SetDrawBuffers();
}

void FrameBuffer_SetDrawBuffers() {
  EnsureInitialised();
  const Entry& top = g_stack[g_depth];
  if (top.frameBuffer == 0) {
    g_GL.DrawBuffer(static_cast<GLenum>(g_defaultDrawBuffer));
    return;
  }
  GLenum buffers[kMaxColourAttachments];
  int count = 0;
  buffers[count++] = GL_COLOR_ATTACHMENT0;
  for (int slot = 1; slot < g_attachments; ++slot) {
    if (top.attachment[slot - 1] != 0) buffers[count++] = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + slot);
  }
  g_GL.DrawBuffers(count, buffers);
}

bool FrameBuffer_SetTarget(int slot, TextureRecord* record) {
  GR_FlushBatch();
  EnsureInitialised();
  if (slot < 0 || slot >= g_attachments || !record) return false;
  if (record->glTexture == -1) TextureRecord_Restore(record, false);
  if (slot == 0) {
    if (record->frameBuffer != -1) {
      GR_Set_FrameBuffer(record->frameBuffer);
      g_yDirection = -1;
    }
    return true;
  }
  Entry& top = g_stack[g_depth];
  if (top.frameBuffer != 0 && top.frameBuffer != -1 && record->glTexture != -1) {
    TextureRecord_SettleClear(record);
    g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + slot), GL_TEXTURE_2D,
                              static_cast<GLuint>(record->glTexture), 0);
    top.attachment[slot - 1] = record->glTexture;
    FrameBuffer_SetDrawBuffers();
  }
  return true;
}

bool FrameBuffer_Pop() {
  GR_FlushBatch();
  EnsureInitialised();
  if (g_depth <= 0) return false;
  DetachExtras(g_stack[g_depth]);
  const int32_t below = g_depth == 1 ? 0 : g_stack[g_depth - 1].frameBuffer;
  BindGL(below, __LINE__);
  g_current = below;
  --g_depth;
  // Back on the window the y axis points up again; back on a surface (the application surface
  // under a surface set in a draw event) it stays that of a surface. With no level pushed for the
  // frame, the application surface sits at level 1, where a rule by depth would turn it over.
  g_yDirection = below == 0 ? 1 : -1;
  FrameBuffer_SetDrawBuffers();
  return true;
}

void FrameBuffer_BindRaw(int32_t frameBuffer) { BindGL(frameBuffer, __LINE__); }

void FrameBuffer_CopyToWindow(const TextureRecord* record, int32_t width, int32_t height, int32_t x, int32_t y,
                              int32_t windowHeight) {
  if (!record || record->frameBuffer == -1 || g_current != 0 || width <= 0 || height <= 0) return;
  TextureRecord_SettleClear(record);
  // A render target's row 0 is the top of its picture and the window's bottom row is its row 0, so
  // the copy turns the rows over: in memory that is the order both already have, a plain copy.
  g_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(record->frameBuffer));
  g_GL.BlitFramebuffer(0, 0, width, height, x, windowHeight - y, x + width, windowHeight - y - height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
  g_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

int32_t FrameBuffer_Current() { return g_current; }
int FrameBuffer_Depth() { return g_depth; }

int FrameBuffer_Attachments() {
  EnsureInitialised();
  return g_attachments;
}

int32_t FrameBuffer_Entry(int level, int word) {
  if (level < 0 || level > kFrameBufferStackSize || word < 0 || word > 4) return 0;
  const Entry& e = g_stack[level];
  return word == 0 ? e.frameBuffer : (word == 1 ? e.reserved : e.attachment[word - 2]);
}

void FrameBuffer_Reset() {
  std::memset(g_stack, 0, sizeof g_stack);
  g_depth = 0;
  g_initialised = false;
  g_attachments = 1;
  g_current = 0;
  g_yDirection = 1;
}

int GR_Get_Backbuffer_Width() { return g_backbufferWidth; }
int GR_Get_Backbuffer_Height() { return g_backbufferHeight; }

void GR_Set_Backbuffer_Size(int width, int height) {
  g_backbufferWidth = width;
  g_backbufferHeight = height;
}

void Window_Create(int width, int height) {
  const GRWindowLink& window = GR_Window_Link();
  if (window.setWindowSize) window.setWindowSize(width, height);
  GR_Set_Backbuffer_Size(width, height);
  if (window.setWindowOptions) window.setWindowOptions();
}
