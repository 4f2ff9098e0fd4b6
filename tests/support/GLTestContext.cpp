// The shared OpenGL context of the rendering tests.
#include "support/GLTestContext.h"

#include "Shell_GL.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"

namespace gltest {

namespace {
// Keeps one OpenGL context for the whole test process and brings the renderer back to a known
// state around each test. GLTest::SetUp makes the context if there is none and resets the
// renderer; the test then draws and reads pixels back; TearDown frees the renderer's objects but
// leaves the context for the next test. Console text gathers in this one string, which all
// ConsoleCapture objects share, so only one should live at a time.
std::string g_console;
void CaptureSink(const char* text) { g_console += text; }
}  // namespace

namespace {
int g_width = kWindowWidth;
int g_height = kWindowHeight;
}  // namespace

bool SetWindowSize(int width, int height) {
  // The size is read only when the context is made, so a later change would make WindowWidth and
  // WindowHeight disagree with the real window.
  if (Shell_GL_HasContext()) return false;
  g_width = width;
  g_height = height;
  return true;
}
int WindowWidth() { return g_width; }
int WindowHeight() { return g_height; }

bool EnsureContext(std::string* error) {
  if (Shell_GL_HasContext()) return true;
  return Shell_GL_CreateContext(g_width, g_height, true, error);
}

void ResetRenderer() {
  GR_Batch_Install(GRBatchLink{});
  GR_Graphics_SetReady(true);
  GR_3DMode_SetFlag(false);
  ShaderManager_FreeAll();
  Shader_ResetDefaultPrograms();
  TexturesM_FreeAll();
  TexturesM_ResetBindCount();
  TexturesM_DetectCaps();
  VertexFormat_FreeAll();
  FreePNGImage();
  GR_Texture_SetGlobalScale(1);
  FrameBuffer_Reset();
  // The bound is inclusive: kTextureStages + 1 stages are reset.
  for (int stage = 0; stage <= kTextureStages; ++stage)
    for (int s = 0; s < kSamplerStatesPerStage; ++s) Texture_SetStageSampler(stage, s, 0);
  g_GPUState.Init();
  g_GPUState.ApplyAllStates();
  g_GRShaderGlobals = GRShaderGlobals{};
  GR_D3D_Reset_Matrices();
  const Matrix4 identity = Matrix4::Identity();
  for (int i = 0; i < 3; ++i) GR_D3D_Set_Matrix(i, identity);
  // Bound before the clear below so that the clear reaches the window's buffer and not a surface
  // left bound by an earlier test.
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // The viewport and scissor of a new context (an earlier test's viewport left the scissor test on
  // round it), the device's record of the scissor box with them.
  GRDevice_SetViewportScissor(0, 0, g_width, g_height);
  // A clear obeys the scissor test, so the test goes off first; otherwise pixels outside the box
  // would survive.
  g_GL.Disable(GL_SCISSOR_TEST);
  g_GL.ClearColor(0, 0, 0, 0);
  g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  // Rows come without padding, so pixel (px, py) starts at byte (py * width + px) * 4, with py
  // counted from the bottom.
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_GL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

bool UploadPixels(TextureRecord* texture, const uint8_t* pixels, int width, int height) {
  if (!texture) return false;
  // Draws already queued must run before the texture changes, or they would sample or overwrite
  // the new pixels.
  GR_Batch_Flush();
  if (texture->glTexture == -1) TextureRecord_Restore(texture, false);
  return TextureRecord_UploadPixels(texture, pixels, width, height);
}

bool DrawVertices(uint32_t primitive, int stride, const void* vertices, int count) {
  GR_ApplyStateAndPendingShader();
  const ShaderProgram* program = GR_Select_Program(stride);
  if (!program) return false;
  const auto* base = static_cast<const uint8_t*>(vertices);
  // Skips attributes the program lacks (location -1). The pointers lead into the caller's array,
  // which must stay alive until DrawArrays returns.
  auto feed = [&](int location, int size, GLenum type, GLboolean normalised, int offset) {
    if (location >= 0)
      g_GL.VertexAttribPointer(static_cast<GLuint>(location), size, type, normalised, stride, base + offset);
  };
  feed(program->positionAttribute, 3, GL_FLOAT, GL_FALSE, 0);
  // Offsets follow the packed layouts: 36 is position 12, normal 12, colour 4, texture coordinates
  // 8; 24 drops the normal; 16 drops the texture coordinates too.
  if (stride == 36) {
    feed(program->normalAttribute, 3, GL_FLOAT, GL_FALSE, 12);
    feed(program->colourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24);
    feed(program->textureCoordAttribute, 2, GL_FLOAT, GL_FALSE, 28);
  } else {
    feed(program->colourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, 12);
    if (stride == 24) feed(program->textureCoordAttribute, 2, GL_FLOAT, GL_FALSE, 16);
  }
  g_GL.DrawArrays(primitive, 0, count);
  GR_Disable_Attributes();
  return true;
}

ConsoleCapture::ConsoleCapture() {
  g_console.clear();
  GR_Console_SetSink(CaptureSink);
}
ConsoleCapture::~ConsoleCapture() { GR_Console_SetSink(nullptr); }
const std::string& ConsoleCapture::Text() const { return g_console; }
void ConsoleCapture::Clear() { g_console.clear(); }

}  // namespace gltest

void GLTest::SetUp() {
  std::string error;
  // A failed assertion leaves SetUp at once, so the reset never runs without a context.
  ASSERT_TRUE(gltest::EnsureContext(&error)) << "no OpenGL context for the rendering tests: " << error;
  gltest::ResetRenderer();
}

void GLTest::TearDown() {
  // GoogleTest calls TearDown even after a fatal failure in SetUp, when there may be no context to
  // free anything in.
  if (!Shell_GL_HasContext()) return;
  ShaderManager_FreeAll();
  Shader_ResetDefaultPrograms();
  TexturesM_FreeAll();
  VertexFormat_FreeAll();
  FreePNGImage();
  GR_Graphics_SetReady(false);
}
