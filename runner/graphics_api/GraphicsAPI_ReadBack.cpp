// Pixel read-back and the window layer's frame-buffer render target.
#include "graphics_api/GraphicsAPI_ReadBack.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "buffer/Buffer_SaveArea.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"

namespace {

// Clips a rectangle to [0, width) x [0, height); false when nothing is left.
bool Clip(GRPixelRect* rect, int32_t width, int32_t height) {
  // The far edges are summed in 64 bits, since x + width can pass the int32 range. With x = -10
  // and a width of 50 against a limit of 100, x0 is 0 and x1 is 40, so 40 columns stay.
  const int64_t x0 = std::max<int64_t>(rect->x, 0), y0 = std::max<int64_t>(rect->y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{rect->x} + rect->width, width);
  const int64_t y1 = std::min<int64_t>(int64_t{rect->y} + rect->height, height);
  // A zero or negative size also ends here, because then x1 cannot exceed x0. The caller's
  // rectangle is changed only on success.
  if (x0 >= x1 || y0 >= y1) return false;
  *rect = {int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
  return true;
}

// Four bytes a pixel. The callers clip first, so both sides are positive; whoever receives the
// block releases it with MEM_FREE.
uint8_t* NewBlock(const GRPixelRect& rect) {
  return static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(size_t(rect.width) * size_t(rect.height) * 4), false));
}

// Reads from whichever frame buffer is bound, so callers bind theirs first. The rectangle counts y
// from GL's bottom row, and that row comes first in out. An RGBA row is a multiple of 4 bytes, so
// alignments 1 and 4 both leave no padding between rows.
void ReadBound(const GRPixelRect& rect, uint8_t* out, int alignment) {
  TextureRecord_SettleClearOfRead();
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, alignment);
  g_GL.ReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

bool IsPNGData(const TextureRecord* record) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size is tested before the compare, so a source shorter than the signature is never read
  // past its end.
  return record->source && record->sourceSize >= 8 && std::memcmp(record->source, kSignature, 8) == 0;
}

// The record's stored image with its real size: a decoded PNG (released with FreePNGImage), the
// pixels of a "RAW " block, or the record's own pixel copy.
uint8_t* SourcePixels(TextureRecord* record, int* width, int* height, bool* decoded) {
  *decoded = false;
  if (IsPNGData(record)) {
    uint8_t* pixels = DecodePNGImage(record->source, static_cast<int32_t>(record->sourceSize), width, height, false);
    *decoded = pixels != nullptr;
    return pixels;
  }
  *width = record->Width();
  *height = record->Height();
  uint8_t* pixels = TextureRecord_GetPixels(record, decoded);
  // A pixel copy must hold the whole texture (it always does; a short one is not read).
  if (pixels && !record->source && record->pixelBytes < uint64_t(*width) * uint64_t(*height) * 4) return nullptr;
  return pixels;
}

}  // namespace

// The rectangle has y down from the window's top, and so has the returned block. width and height
// are both input and output: they take the clipped size, and only on success. The clipped x and y
// are not reported, so with a negative x the block starts at column 0.
uint8_t* GR_BackBuffer_Read_Pixels(int32_t windowWidth, int32_t windowHeight, int32_t x, int32_t y, int32_t* width,
                                   int32_t* height) {
  if (!width || !height || !Graphics_Available) return nullptr;
  GR_Batch_Flush();
  GRPixelRect rect{x, y, *width, *height};
  if (!Clip(&rect, windowWidth, windowHeight)) return nullptr;
  uint8_t* result = NewBlock(rect);
  uint8_t* read = NewBlock(rect);
  // One allocation may succeed without the other, so both pointers are released.
  if (!result || !read) {
    MEM_FREE(result);
    MEM_FREE(read);
    return nullptr;
  }
  // GL counts rows from the bottom: in a window 600 high, y = 100 with a height of 50 becomes 600
  // - 100 - 50 = 450.
  const GRPixelRect gl{rect.x, windowHeight - rect.y - rect.height, rect.width, rect.height};
  ReadBound(gl, read, 1);
  const size_t row = size_t(rect.width) * 4;
  for (int32_t i = 0; i < rect.height; ++i) {
    std::memcpy(result + size_t(i) * row, read + size_t(rect.height - 1 - i) * row, row);
  }
  MEM_FREE(read);
  *width = rect.width;
  *height = rect.height;
  return result;
}

uint8_t* GR_Texture_Get_Pixels(TextureRecord* texture, GRPixelRect* rect) {
  if (!texture || !rect) return nullptr;
  // The stored image is used when the record has no frame buffer and either the global scale is
  // not 1 or no GL texture exists. If it yields no pixels, control falls through to the GL read
  // below.
  if (texture->frameBuffer == -1 && (TextureGlobalScale != 1 || texture->glTexture == -1)) {
    int width = 0, height = 0;
    bool decoded = false;
    uint8_t* source = SourcePixels(texture, &width, &height, &decoded);
    if (source) {
      // Clipped against the stored image's own size, which may differ from the record's. A
      // rectangle outside it, or a failed allocation, returns null without trying the GL read, but
      // a decoded image is still released first.
      uint8_t* block = Clip(rect, width, height) ? NewBlock(*rect) : nullptr;
      if (block) {
        const size_t row = size_t(rect->width) * 4;
        for (int32_t i = 0; i < rect->height; ++i) {
          std::memcpy(block + size_t(i) * row, source + ((size_t(rect->y) + i) * size_t(width) + rect->x) * 4, row);
        }
      }
      if (decoded) FreePNGImage();
      return block;
    }
  }
  if (texture->glTexture == -1) return nullptr;
  if (!Clip(rect, texture->Width(), texture->Height())) return nullptr;
  // Allocated before any GL state changes, so a failure has nothing to undo.
  uint8_t* block = NewBlock(*rect);
  if (!block) return nullptr;
  GR_Batch_Flush();
  TextureRecord_SettleClear(texture);
  g_GL.Flush();
  // A texture cannot be read through ReadPixels directly, so it is attached to a temporary frame
  // buffer. Rows are returned in GL order, without the reversal the back buffer read makes.
  GLuint frameBuffer = 0;
  g_GL.GenFramebuffers(1, &frameBuffer);
  FrameBuffer_BindRaw(static_cast<int32_t>(frameBuffer));
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                            static_cast<GLuint>(texture->glTexture), 0);
  g_GL.Flush();
  ReadBound(*rect, block, 4);
  g_GL.DeleteFramebuffers(1, &frameBuffer);
  // Deleting a bound frame buffer makes GL fall back to 0, so the current one must be bound again.
  FrameBuffer_BindRaw(FrameBuffer_Current());
  return block;
}

uint8_t* GR_RenderTarget_Get_Pixels(TextureRecord* texture, GRPixelRect* rect) {
  if (!texture || !rect || !Graphics_Available) return nullptr;
  GR_Batch_Flush();
  if (texture->glTexture == -1) TextureRecord_Restore(texture, false);
  // Tested after the restore attempt, so a record that still has no frame buffer gives null.
  if (texture->frameBuffer == -1) return nullptr;
  if (!Clip(rect, texture->Width(), texture->Height())) return nullptr;
  g_GL.Flush();
  uint8_t* block = NewBlock(*rect);
  if (!block) return nullptr;
  FrameBuffer_BindRaw(texture->frameBuffer);
  g_GL.Flush();
  ReadBound(*rect, block, 4);
  FrameBuffer_BindRaw(FrameBuffer_Current());
  return block;
}

// The pixels of a buffer are not written into a render target on this platform: the target keeps
// what was drawn into it.
void GR_RenderTarget_Set_Pixels(TextureRecord*, const uint8_t*) {}

void GR_GL_Report_Error(const char* label) {
  // GetError returns one recorded error and clears it, so each call reports at most one.
  const GLenum error = g_GL.GetError();
  if (error != GL_NO_ERROR) GR_Console_Printf("OpenGL Error: %s  -  0x%04X\n", label ? label : "", error);
}

// ---- GLRenderTarget ----

GLRenderTarget::GLRenderTarget(float width, float height) : width_(width), height_(height) { create(); }

GLRenderTarget::~GLRenderTarget() {
  if (frameBuffer_) g_GL.DeleteFramebuffers(1, &frameBuffer_);
  if (depth_) g_GL.DeleteRenderbuffers(1, &depth_);
  if (texture_) g_GL.DeleteTextures(1, &texture_);
  ok_ = false;
}

// Leaves the outcome in ok_, which the bind and unbind methods test. A failure keeps the GL
// objects made so far; the destructor deletes them.
bool GLRenderTarget::create() {
  const GLsizei w = static_cast<GLsizei>(width_), h = static_cast<GLsizei>(height_);
  // The texture binder forgets stage 0, which the bind below changes behind its back.
  Texture_Unbind(0);
  g_GL.GenTextures(1, &texture_);
  g_GL.BindTexture(GL_TEXTURE_2D, texture_);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Only level 0 is given storage. GL's default minifying filter expects mipmaps and would leave
  // the texture incomplete.
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  g_GL.GenRenderbuffers(1, &depth_);
  g_GL.BindRenderbuffer(GL_RENDERBUFFER, depth_);
  g_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  g_GL.GenFramebuffers(1, &frameBuffer_);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  GLenum status = g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER);
  ok_ = status == GL_FRAMEBUFFER_COMPLETE;
  if (!ok_) {
    GR_Console_Printf("Frame buffer error prior to depth generation 0x%04x (%d)\n", status, static_cast<int>(status));
  }
  g_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  status = g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER);
  // This second check, with depth and stencil attached, replaces the first result; the earlier one
  // only helps tell which attachment failed.
  ok_ = status == GL_FRAMEBUFFER_COMPLETE;
  if (!ok_) GR_Console_Printf("Ooops frame buffer Kaput 0x%04x (%d)\n", status, static_cast<int>(status));
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok_;
}

void GLRenderTarget::unbindRenderTarget() {
  // Goes to frame buffer 0, not to the one bound before.
  if (ok_) GR_Set_FrameBuffer(0);
}

void GLRenderTarget::bindTexture() {
  if (!ok_) return;
  Texture_Unbind(0);
  g_GL.BindTexture(GL_TEXTURE_2D, texture_);
}

void GLRenderTarget::unbindTexture() {
  if (ok_) Texture_Unbind(0);
}

bool GLRenderTarget::saveToPNGNamed(const char* path) {
  if (!path || !*path) return false;
  const int32_t w = static_cast<int32_t>(width_), h = static_cast<int32_t>(height_);
  if (w <= 0 || h <= 0) return false;
  bindRenderTarget();
  const size_t row = size_t(w) * 4;
  std::vector<uint8_t> read(row * size_t(h)), upright(row * size_t(h));
  ReadBound(GRPixelRect{0, 0, w, h}, read.data(), 1);
  // PNG_Encode takes rows from the top, while GL delivered the bottom row first. With h = 3, row 0
  // is copied from row 2.
  for (int32_t i = 0; i < h; ++i) std::memcpy(&upright[size_t(i) * row], &read[size_t(h - 1 - i) * row], row);
  std::vector<uint8_t> png;
  const bool encoded = PNG_Encode(upright.data(), w, h, &png);
  // Nothing is written when encoding fails, and the unbinding below still runs.
  const bool written = encoded && LoadSave_WritePath(path, png.data(), static_cast<int64_t>(png.size()));
  unbindRenderTarget();
  return written;
}
