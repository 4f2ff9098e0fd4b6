// The picture of a cover on a cleared surface, kept and copied back.
#include "graphics_api/GraphicsAPI_ClearedCover.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {

constexpr int kCoverVertices = 4;
constexpr int kMaxStride = 24;

// A surface's frame buffer (width x height) cleared to a colour, in a context and graphics epoch.
struct ClearedTarget {
  int32_t frameBuffer, width, height;
  uint32_t colour, generation, epoch;
};

// Everything that decides the picture; made with every byte zeroed first, copied and compared as
// bytes.
struct CoverKey {
  ClearedTarget target;
  const TextureRecord* texture;
  int32_t glTexture;
  uint64_t textureWrites;
  int32_t format, programLayout;
  GLint viewport[4], scissor[4], scissorOn;
  uint32_t render[kRenderStateCount];
  uint32_t sampler[kSamplerStateCount];
  float matrices[16 * MATRICES_MAX];
  uint8_t vertices[kCoverVertices * kMaxStride];
};

// The clear that the next draw on its frame buffer finds, while nothing else was written since.
struct Cleared {
  bool valid = false;
  ClearedTarget target = {};
};

// The kept picture: a texture of the surface's size in a frame buffer of its own.
struct Picture {
  GLuint texture = 0, frameBuffer = 0;
  int32_t width = 0, height = 0;
  uint32_t generation = 0;
  decltype(GLEntryPoints::BlitFramebuffer) table = nullptr;
  bool holds = false;  // `kept` is what it shows
};

// The one-texel target of ClearedCover_BeginProbe, and what it found bound.
struct Probe {
  GLuint texture = 0, frameBuffer = 0;
  uint32_t generation = 0;
  decltype(GLEntryPoints::BlitFramebuffer) table = nullptr;
  GLint draw = 0, read = 0, viewport[4] = {}, scissor[4] = {};
  GLfloat clearColour[4] = {};
};

Cleared g_cleared;
// The surfaces' frame buffers whose every texel holds one colour, because a clear of all of it was
// the last write to each: kept for each of them while others are drawn into (a surface that a room
// only clears while its view draws into another), the latest last.
constexpr size_t kOneColourTargets = 8;
std::vector<ClearedTarget> g_oneColour;
Probe g_probe;
uint64_t g_textureWrites = 0;
CoverKey g_next, g_last, g_kept;
bool g_lastValid = false;
bool g_armed = false;
Picture g_picture;

void ForgetOneColourOf(GLint frameBuffer) {
  g_oneColour.erase(std::remove_if(g_oneColour.begin(), g_oneColour.end(),
                                   [frameBuffer](const ClearedTarget& t) { return t.frameBuffer == frameBuffer; }),
                    g_oneColour.end());
}

bool PictureOfThisContext() {
  return g_picture.frameBuffer != 0 && g_picture.generation == GL_EntryPointsGeneration() &&
         g_picture.table == g_GL.BlitFramebuffer;
}

void DeletePicture() {
  if (PictureOfThisContext()) {
    g_GL.DeleteFramebuffers(1, &g_picture.frameBuffer);
    g_GL.DeleteTextures(1, &g_picture.texture);
  }
  g_picture = Picture{};
}

// Makes a texture of width x height in a surface's texture format (its bytes in the window's order,
// so that a copy between the two is one of memory) and a frame buffer that draws into it, left bound;
// the texture binding of the active stage stays as it was. Whether the frame buffer is complete.
bool MakeColourTarget(int32_t width, int32_t height, GLuint* texture, GLuint* frameBuffer) {
  GLint bound = 0;
  g_GL.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  g_GL.GenTextures(1, texture);
  g_GL.BindTexture(GL_TEXTURE_2D, *texture);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  g_GL.GenFramebuffers(1, frameBuffer);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, *frameBuffer);
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
  return g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// A picture of width x height in this context, made when missing; the target stays bound and the
// texture binding of the active stage as it was.
bool EnsurePicture(int32_t width, int32_t height, int32_t target) {
  if (PictureOfThisContext() && g_picture.width == width && g_picture.height == height) return true;
  DeletePicture();
  const bool complete = MakeColourTarget(width, height, &g_picture.texture, &g_picture.frameBuffer);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  g_picture.width = width;
  g_picture.height = height;
  g_picture.generation = GL_EntryPointsGeneration();
  g_picture.table = g_GL.BlitFramebuffer;
  if (!complete) DeletePicture();
  return complete;
}

// Copies all of one frame buffer onto another of the same size, then binds `target` again.
void Copy(GLuint from, GLuint to, int32_t width, int32_t height, int32_t target) {
  ForgetOneColourOf(static_cast<GLint>(to));
  g_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
  g_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  g_GL.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

bool BoundIs(int32_t frameBuffer) {
  if (FrameBuffer_Current() != frameBuffer) return false;
  GLint bound = -1;
  g_GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  return bound == frameBuffer;
}

// Whether the scissor lets a write reach every pixel of a width x height target.
bool ScissorReachesAll(GLint on, const GLint* box, int32_t width, int32_t height) {
  return !on || (box[0] <= 0 && box[1] <= 0 && box[0] + box[2] >= width && box[1] + box[3] >= height);
}

// Whether the frame buffer on top of the stack draws into its first colour attachment alone.
bool OneAttachment() {
  const int level = FrameBuffer_Depth();
  for (int word = 2; word <= 4; ++word)
    if (FrameBuffer_Entry(level, word) != 0) return false;
  return true;
}

// A write is about to reach the frame buffer bound for drawing (whatever bound it), and through the
// frame buffer on top of the stack every colour attachment it has: what they held is forgotten.
void ForgetWhatTheDrawReaches() {
  if (g_oneColour.empty()) return;
  GLint bound = 0;
  g_GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  ForgetOneColourOf(bound);
  if (!OneAttachment()) g_oneColour.clear();
}

// Whether the quad's corners span at least an eighth of the viewport: a cover whose shading costs
// more than the copy of the whole target that brings its picture back.
constexpr float kWorthShare = 1.0f / 8.0f;

bool WorthKeeping(const uint8_t* vertices, int stride) {
  const float* m = GR_D3D_Matrices() + 16 * MATRIX_WORLD_VIEW_PROJECTION;
  float left = 1, right = -1, low = 1, high = -1;
  for (int v = 0; v < kCoverVertices; ++v) {
    float p[3];
    std::memcpy(p, vertices + v * stride, sizeof p);
    const float cx = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    const float cy = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    if (!(w > 0.0f)) return false;
    const float x = std::clamp(cx / w, -1.0f, 1.0f), y = std::clamp(cy / w, -1.0f, 1.0f);
    left = v == 0 ? x : std::min(left, x);
    right = v == 0 ? x : std::max(right, x);
    low = v == 0 ? y : std::min(low, y);
    high = v == 0 ? y : std::max(high, y);
  }
  return (right - left) * (high - low) >= 4.0f * kWorthShare;
}

}  // namespace

void ClearedCover_NoteClear(int32_t frameBuffer, int32_t width, int32_t height, uint32_t colour) {
  g_cleared.valid = false;
  ForgetWhatTheDrawReaches();
  if (frameBuffer <= 0 || width <= 0 || height <= 0 || g_GPUState.applied[RS_ColourWriteEnable] != 15 ||
      !BoundIs(frameBuffer) || !OneAttachment())
    return;
  GLint on = 0, box[4] = {};
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &on);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  if (!ScissorReachesAll(on, box, width, height)) return;
  g_cleared = Cleared{true, {frameBuffer, width, height, colour, GL_EntryPointsGeneration(), GR_Graphics_Epoch()}};
  if (g_oneColour.size() >= kOneColourTargets) g_oneColour.erase(g_oneColour.begin());
  g_oneColour.push_back(g_cleared.target);
}

void ClearedCover_NoteDraw() {
  g_cleared.valid = false;
  ForgetWhatTheDrawReaches();
}

void ClearedCover_NoteTextureWrite() {
  g_cleared.valid = false;
  g_oneColour.clear();
  ++g_textureWrites;
}

bool ClearedCover_FrameBufferHoldsOneColour(int32_t frameBuffer, uint32_t* colour) {
  for (const ClearedTarget& t : g_oneColour)
    if (t.frameBuffer == frameBuffer && t.generation == GL_EntryPointsGeneration() && t.epoch == GR_Graphics_Epoch()) {
      *colour = t.colour;
      return true;
    }
  return false;
}

void ClearedCover_ForgetFrameBuffer(int32_t frameBuffer) {
  ForgetOneColourOf(frameBuffer);
  if (g_cleared.target.frameBuffer == frameBuffer) g_cleared.valid = false;
  if (g_last.target.frameBuffer == frameBuffer) g_lastValid = false;
  if (g_kept.target.frameBuffer == frameBuffer) g_picture.holds = false;
}

bool ClearedCover_Put(const uint8_t* vertices, int count, int format, int programLayout, const TextureRecord* texture) {
  g_armed = false;
  const bool valid = g_cleared.valid;
  const ClearedTarget cleared = g_cleared.target;
  g_cleared.valid = false;
  if (!valid || cleared.generation != GL_EntryPointsGeneration() || cleared.epoch != GR_Graphics_Epoch()) return false;
  const uint32_t* applied = g_GPUState.applied;
  if (count != kCoverVertices || format != 24 || !texture || texture->glTexture == -1 || texture->renderTarget ||
      texture->frameBuffer != -1 || applied[RS_ZTestEnable] != 0 || applied[RS_StencilEnable] != 0 ||
      applied[RS_CullMode] != 0 || applied[RS_ColourWriteEnable] != 15 || g_GRShaderGlobals.fogEnabled ||
      g_GRShaderGlobals.lightingEnabled || !BoundIs(cleared.frameBuffer) || !OneAttachment() ||
      !WorthKeeping(vertices, format))
    return false;
  CoverKey& key = g_next;
  std::memset(&key, 0, sizeof key);
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &key.scissorOn);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, key.scissor);
  if (!ScissorReachesAll(key.scissorOn, key.scissor, cleared.width, cleared.height)) return false;
  g_GL.GetIntegerv(GL_VIEWPORT, key.viewport);
  std::memcpy(&key.target, &cleared, sizeof cleared);
  key.texture = texture;
  key.glTexture = texture->glTexture;
  key.textureWrites = g_textureWrites;
  key.format = format;
  key.programLayout = programLayout;
  std::memcpy(key.render, applied, sizeof key.render);
  std::memcpy(key.sampler, g_GPUState.appliedSampler, sizeof key.sampler);
  std::memcpy(key.matrices, GR_D3D_Matrices(), sizeof key.matrices);
  std::memcpy(key.vertices, vertices, size_t(kCoverVertices) * size_t(format));
  if (g_picture.holds && PictureOfThisContext() && std::memcmp(&key, &g_kept, sizeof key) == 0) {
    Copy(g_picture.frameBuffer, static_cast<GLuint>(cleared.frameBuffer), cleared.width, cleared.height,
         cleared.frameBuffer);
    return true;
  }
  g_armed = g_lastValid && std::memcmp(&key, &g_last, sizeof key) == 0;
  std::memcpy(&g_last, &key, sizeof key);
  g_lastValid = true;
  return false;
}

void ClearedCover_AfterDraw() {
  if (!g_armed) return;
  g_armed = false;
  const ClearedTarget& t = g_next.target;
  g_picture.holds = false;
  if (!EnsurePicture(t.width, t.height, t.frameBuffer)) return;
  Copy(static_cast<GLuint>(t.frameBuffer), g_picture.frameBuffer, t.width, t.height, t.frameBuffer);
  std::memcpy(&g_kept, &g_next, sizeof g_next);
  g_picture.holds = true;
}

bool ClearedCover_HoldsOneColour(uint32_t* colour) {
  const ClearedTarget& t = g_cleared.target;
  if (!g_cleared.valid || t.generation != GL_EntryPointsGeneration() || t.epoch != GR_Graphics_Epoch() ||
      !BoundIs(t.frameBuffer) || !OneAttachment())
    return false;
  *colour = t.colour;
  return true;
}

bool ClearedCover_BeginProbe(uint32_t under) {
  Probe& p = g_probe;
  if (p.frameBuffer == 0 || p.generation != GL_EntryPointsGeneration() || p.table != g_GL.BlitFramebuffer) {
    p = Probe{};
    GLint draw = 0, read = 0;
    g_GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    g_GL.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    const bool complete = MakeColourTarget(1, 1, &p.texture, &p.frameBuffer);
    g_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    g_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    p.generation = GL_EntryPointsGeneration();
    p.table = g_GL.BlitFramebuffer;
    if (!complete) {
      g_GL.DeleteFramebuffers(1, &p.frameBuffer);
      g_GL.DeleteTextures(1, &p.texture);
      p = Probe{};
      return false;
    }
  }
  g_GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &p.draw);
  g_GL.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &p.read);
  g_GL.GetIntegerv(GL_VIEWPORT, p.viewport);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, p.scissor);
  g_GL.GetFloatv(GL_COLOR_CLEAR_VALUE, p.clearColour);
  GLint mask[4] = {};
  g_GL.GetIntegerv(GL_COLOR_WRITEMASK, mask);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, p.frameBuffer);
  g_GL.Viewport(0, 0, 1, 1);
  g_GL.Scissor(0, 0, 1, 1);
  constexpr float kScale = 1.0f / 255.0f;
  g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  g_GL.ClearColor(float(under & 0xFF) * kScale, float((under >> 8) & 0xFF) * kScale,
                  float((under >> 16) & 0xFF) * kScale, float(under >> 24) * kScale);
  g_GL.Clear(GL_COLOR_BUFFER_BIT);
  g_GL.ColorMask(GLboolean(mask[0] != 0), GLboolean(mask[1] != 0), GLboolean(mask[2] != 0), GLboolean(mask[3] != 0));
  return true;
}

uint32_t ClearedCover_EndProbe() {
  Probe& p = g_probe;
  uint8_t texel[4] = {};  // one row of four bytes, whatever the pack alignment
  g_GL.ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  g_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(p.draw));
  g_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(p.read));
  g_GL.Viewport(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
  g_GL.Scissor(p.scissor[0], p.scissor[1], p.scissor[2], p.scissor[3]);
  g_GL.ClearColor(p.clearColour[0], p.clearColour[1], p.clearColour[2], p.clearColour[3]);
  return uint32_t{texel[0]} | uint32_t{texel[1]} << 8 | uint32_t{texel[2]} << 16 | uint32_t{texel[3]} << 24;
}

void ClearedCover_Release() {
  g_oneColour.clear();
  DeletePicture();
  if (g_probe.frameBuffer != 0 && g_probe.generation == GL_EntryPointsGeneration() &&
      g_probe.table == g_GL.BlitFramebuffer) {
    g_GL.DeleteFramebuffers(1, &g_probe.frameBuffer);
    g_GL.DeleteTextures(1, &g_probe.texture);
  }
  g_probe = Probe{};
}
