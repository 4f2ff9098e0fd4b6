// Direct OpenGL steps of start-up, viewports and clears.
#include "graphics_api/GraphicsAPI_Device.h"

#include "graphics_api/GraphicsAPI_GL.h"

namespace {
const char* String(GLenum name) { return reinterpret_cast<const char*>(g_GL.GetString(name)); }
}  // namespace

void GRDevice_SetStartState() {
  g_GL.Enable(GL_SCISSOR_TEST);
  g_GL.Disable(GL_BLEND);
  g_GL.Disable(GL_CULL_FACE);
  g_GL.Disable(GL_STENCIL_TEST);
  g_GL.Disable(GL_DITHER);
  g_GL.DepthFunc(GL_LEQUAL);
}

const char* GRDevice_Version() { return String(GL_VERSION); }
const char* GRDevice_Vendor() { return String(GL_VENDOR); }
const char* GRDevice_Renderer() { return String(GL_RENDERER); }
const char* GRDevice_Extensions() { return String(GL_EXTENSIONS); }
const char* GRDevice_ShadingLanguageVersion() { return String(GL_SHADING_LANGUAGE_VERSION); }

int32_t GRDevice_MaxTextureSize() {
  GLint size = 0;
  g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? size : 1024;
}

void GRDevice_SetViewportScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  g_GL.Enable(GL_SCISSOR_TEST);
  g_GL.Viewport(x, y, width, height);
  g_GL.Scissor(x, y, width, height);
}

void GRDevice_Clear(uint32_t colour, int32_t stencil, bool colourBit, bool depthStencilBit) {
  GLbitfield bits = 0;
  if (colourBit) {
    constexpr float kScale = 1.0f / 255.0f;
    g_GL.ClearColor(static_cast<float>(colour & 0xFF) * kScale, static_cast<float>((colour >> 8) & 0xFF) * kScale,
                    static_cast<float>((colour >> 16) & 0xFF) * kScale, static_cast<float>(colour >> 24) * kScale);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depthStencilBit) {
    g_GL.ClearDepth(1.0);
    g_GL.ClearStencil(stencil);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  if (bits) g_GL.Clear(bits);
}

uint32_t GRDevice_Error() { return g_GL.GetError(); }
