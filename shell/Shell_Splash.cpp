// The splash picture: a PNG of the game's folder as a texture, drawn proportionally through a small
// program of its own ("i_vPosition", "i_vTexcoord", "s_TexSampler").
#include "Shell_Splash.h"

#include <string>

#include "buffer/Buffer_SaveArea.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "platform/MemoryManager.h"

namespace {

// Positions pass through without a matrix, so the vertices must already be in clip coordinates, -1
// to 1 across the view.
const char kVertexShader[] =
    "#version 120\n"
    "attribute vec2 i_vPosition;\n"
    "attribute vec2 i_vTexcoord;\n"
    "varying vec2 o_vTexcoord;\n"
    "void main() {\n"
    "  gl_Position = vec4(i_vPosition, 0.0, 1.0);\n"
    "  o_vTexcoord = i_vTexcoord;\n"
    "}\n";
const char kFragmentShader[] =
    "#version 120\n"
    "varying vec2 o_vTexcoord;\n"
    "uniform sampler2D s_TexSampler;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D( s_TexSampler, o_vTexcoord );\n"
    "}\n";

// A program of 0 means not made yet, and -1 is OpenGL's answer for a location that was not found.
struct SplashProgram {
  GLuint program = 0;
  GLint position = -1, texcoord = -1, sampler = -1;
};
SplashProgram g_program;

// Makes the program on the first proportional draw and keeps it for later ones. It needs a current
// OpenGL context. A failure leaves g_program as it was, so the program name stays 0.
bool MakeProgram() {
  if (g_program.program) return true;
  std::string error;
  const GLuint vs = Shader_Compile(GL_VERTEX_SHADER, kVertexShader, &error);
  const GLuint fs = vs ? Shader_Compile(GL_FRAGMENT_SHADER, kFragmentShader, &error) : 0;
  if (!vs || !fs) return false;
  const GLuint program = g_GL.CreateProgram();
  g_GL.AttachShader(program, vs);
  g_GL.AttachShader(program, fs);
  g_GL.LinkProgram(program);
  GLint linked = 0;
  g_GL.GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    g_GL.DeleteProgram(program);  // the next draw tries again
    return false;
  }
  // Stored only after a successful link: a nonzero program therefore means that the three
  // locations have been looked up as well.
  g_program.program = program;
  g_program.position = g_GL.GetAttribLocation(program, "i_vPosition");
  g_program.texcoord = g_GL.GetAttribLocation(program, "i_vTexcoord");
  g_program.sampler = g_GL.GetUniformLocation(program, "s_TexSampler");
  return true;
}

}  // namespace

void Splash_ProportionalScale(float ta, float va, float* sx, float* sy) {
  *sx = ta < va ? ta / va : 1.0f;
  *sy = ta > va ? va / ta : 1.0f;
}

// The same margin m is taken off both ends of one axis, so the picture stays centred. In an 800 x
// 600 view a 400 x 200 picture gives {0, 100, 800, 500}, and a 100 x 100 one gives {100, 0, 700,
// 600}. The last two numbers are the far corner, not a size.
SplashQuad Splash_ProportionalQuad(int32_t w, int32_t h, int32_t tw, int32_t th) {
  // Without this check a zero height would be a divisor below; an empty picture or view gets the
  // whole view instead.
  if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) return {0, 0, w, h};
  const double ta = double(tw) / th, va = double(w) / h;
  if (ta > va) {
    const int32_t m = int32_t(double(h - int32_t(va * h / ta)) * 0.5);
    return {0, m, w, h - m};
  }
  if (va > ta) {
    const int32_t m = int32_t(double(w - int32_t(ta * w / va)) * 0.5);
    return {m, 0, w - m, h};
  }
  return {0, 0, w, h};
}

// The struct is reset before a name is generated, so a texture name it held earlier is not deleted
// here. The new name belongs to the caller.
bool Splash_LoadTextureFile(const char* name, SplashTexture* texture) {
  *texture = SplashTexture{};
  g_GL.GenTextures(1, &texture->tid);
  g_GL.BindTexture(GL_TEXTURE_2D, texture->tid);
  int32_t length = 0;
  uint8_t* file = LoadSave_ReadBundleFile(name, &length);
  int width = 0, height = 0;
  uint8_t* pixels = file ? DecodePNGImage(file, length, &width, &height, false) : nullptr;
  if (pixels && width > 0 && height > 0) {
    texture->width = width;
    texture->height = height;
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  // The upload has copied the pixels by now, so both buffers can go. The decoded image is released
  // through the decoder's own call, which takes no pointer, and the file bytes through the memory
  // manager.
  if (pixels) FreePNGImage();
  if (file) MemoryManager::Free(file);
  // OpenGL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
  // setting the texture would be incomplete and could not be sampled.
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  g_GL.BindTexture(GL_TEXTURE_2D, 0);
  return true;
}

void Splash_RenderFullScreen(const SplashTexture& texture, int32_t w, int32_t h) {
  g_GL.Disable(GL_DEPTH_TEST);
  g_GL.Enable(GL_TEXTURE_2D);
  g_GL.BindTexture(GL_TEXTURE_2D, texture.tid);
  g_GL.MatrixMode(GL_PROJECTION);
  g_GL.PushMatrix();
  g_GL.LoadIdentity();
  // One unit equals one view pixel, which lets the unit corners below be scaled simply by w and h.
  g_GL.Ortho(0, w, 0, h, -1, 1);
  g_GL.MatrixMode(GL_MODELVIEW);
  g_GL.PushMatrix();
  g_GL.LoadIdentity();
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  g_GL.Begin(GL_QUADS);
  for (const auto& c : corners) {
    g_GL.TexCoord2f(c[0], c[1]);
    g_GL.Vertex2f(c[0] * float(w), c[1] * float(h));
  }
  g_GL.End();
  g_GL.MatrixMode(GL_PROJECTION);
  g_GL.PopMatrix();
  g_GL.MatrixMode(GL_MODELVIEW);
  g_GL.PopMatrix();
  // The renderer keeps its own account of the bound texture: none is left bound.
  g_GL.BindTexture(GL_TEXTURE_2D, 0);
}

void Splash_RenderFullScreenProportional(const SplashTexture& texture, int32_t w, int32_t h) {
  // The size checks come first: they keep the aspect divisions below from dividing by zero, and an
  // empty picture never causes the program to be built.
  if (texture.width <= 0 || texture.height <= 0 || w <= 0 || h <= 0 || !MakeProgram()) return;
  float sx = 1, sy = 1;
  Splash_ProportionalScale(float(texture.width) / float(texture.height), float(w) / float(h), &sx, &sy);
  // Four vertices of x, y, u, v in strip order: top left, top right, bottom left, bottom right.
  // Here v is 0 at the top edge, while the quad in Splash_RenderFullScreen has v 0 at the bottom.
  const float vertices[16] = {-sx, sy, 0, 0, sx, sy, 1, 0, -sx, -sy, 0, 1, sx, -sy, 1, 1};
  g_GL.Disable(GL_DEPTH_TEST);
  g_GL.UseProgram(g_program.program);
  g_GL.ActiveTexture(GL_TEXTURE0);
  g_GL.BindTexture(GL_TEXTURE_2D, texture.tid);
  const GLuint position = GLuint(g_program.position), texcoord = GLuint(g_program.texcoord);
  // The stride of 16 bytes is one vertex of four floats, and the texture coordinates start two
  // floats in. These are client memory pointers, so no buffer may be bound to GL_ARRAY_BUFFER, or
  // they would be read as offsets into it.
  g_GL.VertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 16, vertices);
  g_GL.VertexAttribPointer(texcoord, 2, GL_FLOAT, GL_FALSE, 16, vertices + 2);
  g_GL.EnableVertexAttribArray(position);
  g_GL.EnableVertexAttribArray(texcoord);
  g_GL.Uniform1i(g_program.sampler, 0);
  g_GL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // The attribute pointers refer to the local array, which is gone after the return; a later draw
  // with these arrays still enabled would read dead memory.
  g_GL.DisableVertexAttribArray(position);
  g_GL.DisableVertexAttribArray(texcoord);
  g_GL.BindTexture(GL_TEXTURE_2D, 0);
  g_GL.UseProgram(0);
}

uint32_t Splash_Program() { return g_program.program; }
