// The box-filtered presentation of a render target on the window.
#include "graphics_api/GraphicsAPI_Present.h"

#include <cmath>
#include <string>

#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

// A footprint's sliver of a texel below this share is left out: the shader's positions and the
// count of taps here may then differ by a rounding without a texel of weight being dropped.
constexpr double kSliver = 1.0 / 64.0;

// Each corner carries the texel position where the footprint of a pixel centred there would start,
// so that every pixel receives the start of its own.
constexpr const char* kVertexSource =
    "#version 120\n"
    "attribute vec2 in_Position;\n"
    "attribute vec2 in_TextureCoord;\n"
    "varying vec2 v_start;\n"
    "void main() {\n"
    "  gl_Position = vec4(in_Position, 0.0, 1.0);\n"
    "  v_start = in_TextureCoord;\n"
    "}\n";

// TAPS_X and TAPS_Y are defined before this. Window pixel (i, j) of the rectangle, counted from its
// top-left, covers texels [i, i + 1) x [j, j + 1) times the step; from the first texel it reaches
// on, the texels are taken two by two, and each pair is one linear tap at the point between their
// centres that weighs them by what the footprint covers of each.
constexpr const char* kFragmentSource = R"(
uniform sampler2D u_source;
varying vec2 v_start;   // the texel position where this pixel's footprint starts
uniform vec2 u_step;    // texels a window pixel spans
uniform vec2 u_extent;  // the texels shown
uniform vec2 u_texel;   // one texel in texture coordinates
const float kSliver = 1.0 / 64.0;

// The tap of texels m and m + 1 for the footprint [a, b] along one axis: what the footprint covers of
// the two (the answer), and where between their centres a linear sample weighs them so (in texels).
float Tap(float a, float b, float m, out float at) {
  float w0 = clamp(min(b, m + 1.0) - max(a, m), 0.0, 1.0);
  float w1 = clamp(min(b, m + 2.0) - max(a, m + 1.0), 0.0, 1.0);
  at = m + 0.5 + w1 / max(w0 + w1, 1e-6);
  return w0 + w1;
}

#if TAPS_X == 1 && TAPS_Y == 1
// Every footprint within two texels a side: one tap, which weighs them as the footprint covers them.
void main() {
  vec2 a = v_start;
  vec2 b = min(a + u_step, u_extent);
  vec2 m = floor(a + kSliver);
  vec2 at = m + 0.5 + max(b - m - 1.0, 0.0) / (b - max(a, m));
  gl_FragColor = texture2D(u_source, at * u_texel);
}
#else
void main() {
  vec2 a = v_start;
  vec2 b = min(a + u_step, u_extent);
  vec2 first = floor(a + kSliver);
  float atX[TAPS_X], weightX[TAPS_X], atY[TAPS_Y], weightY[TAPS_Y];
  float totalX = 0.0, totalY = 0.0;
  for (int k = 0; k < TAPS_X; ++k) {
    weightX[k] = Tap(a.x, b.x, first.x + 2.0 * float(k), atX[k]);
    totalX += weightX[k];
  }
  for (int k = 0; k < TAPS_Y; ++k) {
    weightY[k] = Tap(a.y, b.y, first.y + 2.0 * float(k), atY[k]);
    totalY += weightY[k];
  }
  vec4 sum = vec4(0.0);
  for (int j = 0; j < TAPS_Y; ++j)
    for (int k = 0; k < TAPS_X; ++k)
      sum += (weightX[k] * weightY[j]) * texture2D(u_source, vec2(atX[k], atY[j]) * u_texel);
  gl_FragColor = sum / (totalX * totalY);
}
#endif
)";

struct Program {
  ShaderProgram* record = nullptr;
  int32_t step = -1, extent = -1, texel = -1;
  bool failed = false;  // it could not be made in this context
};

// One program a pair of tap counts, made at first use, of the context they were made in.
struct Programs {
  Program byTaps[kPresentMaxTaps][kPresentMaxTaps];
  uint32_t generation = 0, epoch = 0;
  decltype(GLEntryPoints::UseProgram) table = nullptr;
};
Programs g_programs;

bool OfThisContext() {
  return g_programs.generation == GL_EntryPointsGeneration() && g_programs.table == g_GL.UseProgram;
}

void Forget(bool deleteObjects) {
  for (auto& row : g_programs.byTaps)
    for (Program& p : row) {
      if (p.record) {
        if (deleteObjects)
          ShaderProgram_Free(p.record);
        else
          delete p.record;
      }
      p = Program{};
    }
}

const Program* ProgramFor(int tapsX, int tapsY) {
  if (!OfThisContext() || g_programs.epoch != GR_Graphics_Epoch()) {
    Forget(OfThisContext());
    g_programs.generation = GL_EntryPointsGeneration();
    g_programs.epoch = GR_Graphics_Epoch();
    g_programs.table = g_GL.UseProgram;
  }
  Program& p = g_programs.byTaps[tapsX - 1][tapsY - 1];
  if (!p.record && !p.failed) {
    const std::string fragment = "#version 120\n#define TAPS_X " + std::to_string(tapsX) + "\n#define TAPS_Y " +
                                 std::to_string(tapsY) + "\n" + kFragmentSource;
    std::string error;
    const ShaderProgram* active = Shader_GetActive();
    p.record = ShaderProgram_Create(kVertexSource, fragment.c_str(), &error);
    Shader_Activate(active);
    if (!p.record) {
      GR_Console_Printf("The window's filtered presentation has no program: %s\n", error.c_str());
      p.failed = true;
      return nullptr;
    }
    p.step = Shader_UniformLocation(p.record, "u_step");
    p.extent = Shader_UniformLocation(p.record, "u_extent");
    p.texel = Shader_UniformLocation(p.record, "u_texel");
  }
  return p.record ? &p : nullptr;
}

}  // namespace

int Present_TapsAlongAxis(int32_t source, int32_t shown) {
  if (source <= 0 || shown <= 0) return 0;
  // The footprints' ends as the shader finds them, in single precision (the start it is given differs
  // from these by far less than a sliver).
  const float step = float(source) / float(shown);
  int32_t most = 1;
  for (int32_t i = 0; i < shown; ++i) {
    const float a = float(i) * step, b = std::fmin(a + step, float(source));
    const int32_t first = int32_t(std::floor(double(a) + kSliver)), end = int32_t(std::ceil(double(b) - kSliver));
    if (end - first > most) most = end - first;
  }
  return (most + 1) / 2;
}

bool Present_DrawBoxFiltered(TextureRecord* record, int32_t sourceWidth, int32_t sourceHeight, int32_t x, int32_t y,
                             int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight) {
  if (!record || record->glTexture == -1 || width <= 0 || height <= 0 || windowWidth <= 0 || windowHeight <= 0 ||
      sourceWidth <= 0 || sourceHeight <= 0 || sourceWidth > record->Width() || sourceHeight > record->Height())
    return false;
  const int tapsX = Present_TapsAlongAxis(sourceWidth, width), tapsY = Present_TapsAlongAxis(sourceHeight, height);
  if (tapsX > kPresentMaxTaps || tapsY > kPresentMaxTaps) return false;
  const ShaderProgram* active = Shader_GetActive();
  const Program* program = ProgramFor(tapsX, tapsY);
  if (!program) return false;

  Texture_Bind(0, record);
  Texture_ApplySampler(0);  // stage 0 active, also where the record was bound there already
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Shader_Activate(program->record);
  const float step[2] = {float(sourceWidth) / float(width), float(sourceHeight) / float(height)};
  const float extent[2] = {float(sourceWidth), float(sourceHeight)};
  const float texel[2] = {1.0f / float(record->Width()), 1.0f / float(record->Height())};
  g_GL.Uniform2fv(program->step, 1, step);
  g_GL.Uniform2fv(program->extent, 1, extent);
  g_GL.Uniform2fv(program->texel, 1, texel);

  const float left = 2.0f * float(x) / float(windowWidth) - 1.0f;
  const float right = 2.0f * float(x + width) / float(windowWidth) - 1.0f;
  const float top = 1.0f - 2.0f * float(y) / float(windowHeight);
  const float bottom = 1.0f - 2.0f * float(y + height) / float(windowHeight);
  const float corners[8] = {left, top, right, top, left, bottom, right, bottom};
  // A pixel centred at p (in pixels from the rectangle's side) starts its footprint at (p - 0.5) steps.
  const float startLeft = -0.5f * step[0], startRight = (float(width) - 0.5f) * step[0];
  const float startTop = -0.5f * step[1], startBottom = (float(height) - 0.5f) * step[1];
  const float starts[8] = {startLeft, startTop, startRight, startTop, startLeft, startBottom, startRight, startBottom};
  const GLuint position = GLuint(program->record->positionAttribute);
  const GLuint start = GLuint(program->record->textureCoordAttribute);
  g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
  g_GL.EnableVertexAttribArray(position);
  g_GL.EnableVertexAttribArray(start);
  g_GL.VertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, corners);
  g_GL.VertexAttribPointer(start, 2, GL_FLOAT, GL_FALSE, 0, starts);
  GRDevice_NoteDraw();
  g_GL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  g_GL.DisableVertexAttribArray(position);
  g_GL.DisableVertexAttribArray(start);

  Shader_Activate(active);
  Texture_ApplySampler(0);
  return true;
}

void Present_Release() {
  Forget(OfThisContext());
  g_programs = Programs{};
}
