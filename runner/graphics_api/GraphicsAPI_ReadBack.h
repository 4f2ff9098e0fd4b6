// Pixel read-back: the back buffer (screen saves and captures, draw_getpixel), a texture (sprite and
// background saves), a render target (surface saves and reads), the frame-buffer render target of the
// window layer with its PNG save, and the OpenGL error report. Every block returned is a new
// memory-manager block of 4-byte RGBA pixels, rows of width x 4 bytes end to end, owned by the caller.
#pragma once
#include <cstdint>

struct TextureRecord;

// A rectangle to read, in and out: on return it is the part that lies inside the source, which is
// what the block holds. Reading outside a texture, a surface or the window never reaches memory or
// pixels that are not there.
struct GRPixelRect {
  int32_t x, y, width, height;
};

// The back-buffer rectangle whose top-left is (x, y) in window coordinates (y down), top row first,
// in a window of the given size. The size is clipped to the window and written back (x and y below 0
// are clipped too, the block then starts at 0); null when nothing is left.
uint8_t* GR_BackBuffer_Read_Pixels(int32_t windowWidth, int32_t windowHeight, int32_t x, int32_t y, int32_t* width,
                                   int32_t* height);
// A rectangle of a texture: from its stored image when it has no OpenGL texture yet (or the texture
// global scale is not 1), else read back from OpenGL; null when neither is possible or nothing is left.
uint8_t* GR_Texture_Get_Pixels(TextureRecord* texture, GRPixelRect* rect);
// A rectangle of a render target's frame buffer, frame-buffer row 0 first (a surface's top row).
uint8_t* GR_RenderTarget_Get_Pixels(TextureRecord* texture, GRPixelRect* rect);
// The buffer-to-surface copy's upload into a render target: does nothing on this platform.
void GR_RenderTarget_Set_Pixels(TextureRecord* texture, const uint8_t* pixels);
// Prints "OpenGL Error: <label>  -  0x<code>" when OpenGL reports an error.
void GR_GL_Report_Error(const char* label);

// A frame buffer with an RGBA8 colour texture and a 24-bit depth / 8-bit stencil render buffer: the
// window layer's primary render target. It can write its contents to a PNG file, upright.
class GLRenderTarget {
 public:
  GLRenderTarget(float width, float height);  // creates the objects at once
  ~GLRenderTarget();
  GLRenderTarget(const GLRenderTarget&) = delete;
  GLRenderTarget& operator=(const GLRenderTarget&) = delete;

  bool create();
  void bindRenderTarget() {}
  // Makes the window (frame buffer 0) the target again.
  void unbindRenderTarget();
  void bindTexture();
  void unbindTexture();
  float width() const { return width_; }
  float height() const { return height_; }
  float aspectWbyH() const { return height_ != 0.0f ? width_ / height_ : 0.0f; }
  bool isOk() const { return ok_; }
  uint32_t textureName() const { return texture_; }
  uint32_t depthTextureName() const { return depth_; }
  uint32_t renderBuffer() const { return frameBuffer_; }
  // Writes the bound frame buffer's pixels to a PNG file at an absolute path, the last OpenGL row
  // first so that the image is upright.
  bool saveToPNGNamed(const char* path);

 private:
  float width_, height_;
  uint32_t texture_ = 0, depth_ = 0, frameBuffer_ = 0;
  bool ok_ = false;
};
