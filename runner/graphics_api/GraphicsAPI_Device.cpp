// Direct OpenGL steps of start-up, viewports and clears.
#include "graphics_api/GraphicsAPI_Device.h"

#include <vector>

#include "graphics_api/GraphicsAPI_ClearedCover.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"

namespace {
const char* String(GLenum name) { return reinterpret_cast<const char*>(g_GL.GetString(name)); }

// The scissor box last set (the scissor test is always on), and the context it was set on (0: none).
uint32_t g_scissorGeneration = 0;
int32_t g_scissor[4] = {};

// A surface's frame buffer and what its depth and stencil hold: `cleared` when a clear of all of
// them to depth 1 and `stencil` was the last write, as long as `draws` is still the count of draws
// with the depth or stencil test on (the only draws that write depth or stencil). Such a clear
// waits (`waiting`) until a draw on the frame buffer tests either or a clear of part of them comes:
// until then nothing reads them. A render target's buffer that holds them is made only then: one
// without it waits for a clear.
struct DepthStencilRecord {
  TextureRecord* texture;
  int32_t frameBuffer, width, height;
  bool cleared;
  int32_t stencil;
  uint64_t draws;
  bool waiting;
};
std::vector<DepthStencilRecord> g_depthStencil;
uint32_t g_depthStencilGeneration = 0;
uint64_t g_depthStencilDraws = 0;

// The record of a frame buffer (null for the window and frame buffers not noted); records of an
// older context are dropped.
DepthStencilRecord* DepthStencilOf(int32_t frameBuffer) {
  if (g_depthStencilGeneration != GL_EntryPointsGeneration()) {
    g_depthStencil.clear();
    g_depthStencilGeneration = GL_EntryPointsGeneration();
  }
  for (DepthStencilRecord& record : g_depthStencil)
    if (record.frameBuffer == frameBuffer) return &record;
  return nullptr;
}

// Whether a depth and stencil clear now reaches every depth and stencil value of the record.
bool ClearReachesAll(const DepthStencilRecord& record) {
  const uint32_t* applied = g_GPUState.applied;
  return g_scissorGeneration == GL_EntryPointsGeneration() && g_scissor[0] <= 0 && g_scissor[1] <= 0 &&
         g_scissor[0] + g_scissor[2] >= record.width && g_scissor[1] + g_scissor[3] >= record.height &&
         applied[RS_ZWriteEnable] != 0 && (applied[RS_StencilWriteMask] & 0xFFu) == 0xFFu;
}

// Clears the bound target's depth and stencil to depth 1 and `stencil` under the scissor (on, box),
// every write mask on; the scissor, masks and clear stencil are put back.
void ClearDepthStencilUnder(GLint scissorOn, const GLint* scissorBox, int32_t stencil) {
  GLint on = 0, box[4] = {}, depthMask = 0, stencilMask = 0, clearStencil = 0;
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &on);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  g_GL.GetIntegerv(GL_DEPTH_WRITEMASK, &depthMask);
  g_GL.GetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
  g_GL.GetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
  if (scissorOn) {
    g_GL.Enable(GL_SCISSOR_TEST);
    g_GL.Scissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  } else {
    g_GL.Disable(GL_SCISSOR_TEST);
  }
  g_GL.DepthMask(GL_TRUE);
  g_GL.StencilMask(0xFFFFFFFFu);
  g_GL.ClearDepth(1.0);
  g_GL.ClearStencil(stencil);
  g_GL.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (on)
    g_GL.Enable(GL_SCISSOR_TEST);
  else
    g_GL.Disable(GL_SCISSOR_TEST);
  g_GL.Scissor(box[0], box[1], box[2], box[3]);
  g_GL.DepthMask(GLboolean(depthMask != 0));
  g_GL.StencilMask(GLuint(stencilMask));
  g_GL.ClearStencil(clearStencil);
}

// The record of the surface frame buffer bound for drawing, by the stack or behind its back (null
// for the window and a frame buffer not noted).
DepthStencilRecord* BoundRecord() {
  GLint bound = 0;
  g_GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  return bound > 0 ? DepthStencilOf(bound) : nullptr;
}

// Makes the bound surface's waiting clear of its depth and stencil, and first the buffer that holds
// them if it has none yet.
void SettleSurfaceClear(DepthStencilRecord& record) {
  if (!record.waiting) return;
  record.waiting = false;
  TextureRecord_MakeDepthStencil(record.texture);
  ClearDepthStencilUnder(GL_FALSE, nullptr, record.stencil);
}

// Whether the bound target needs its depth and stencil cleared to depth 1 and `stencil` now: not when
// it is a noted surface that already holds exactly those values, nor when the clear reaches all of
// its values (it then waits for a draw that tests them).
bool DepthStencilClearNeeded(int32_t stencil) {
  DepthStencilRecord* record = BoundRecord();
  if (!record) return true;
  if (record->cleared && record->draws == g_depthStencilDraws && record->stencil == stencil) return false;
  if (ClearReachesAll(*record)) {
    *record = DepthStencilRecord{record->texture, record->frameBuffer, record->width, record->height, true,
                                 stencil,         g_depthStencilDraws, true};
    return false;
  }
  SettleSurfaceClear(*record);
  record->cleared = false;
  return true;
}

// A clear of the window's depth and stencil that waits for a draw to need it: the stencil value and
// the scissor it was asked under. Only a draw with the depth or stencil test on reads or writes
// either, so the clear is carried out just before the first such draw on the window (or before
// another clear of them there), with every write mask on; until then no draw can tell it apart from
// one made at once.
struct WindowDepthStencilClear {
  bool pending = false;
  uint32_t generation = 0;
  int32_t stencil = 0;
  GLint scissorOn = 0;
  GLint box[4] = {};
};
WindowDepthStencilClear g_windowClear;

bool WindowBound() {
  if (FrameBuffer_Current() != 0) return false;
  GLint bound = -1;
  g_GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  return bound == 0;
}

bool WindowClearPending() {
  if (g_windowClear.pending && g_windowClear.generation != GL_EntryPointsGeneration()) g_windowClear.pending = false;
  return g_windowClear.pending;
}

// Whether a clear under the scissor (on, box) reaches every value the pending one does.
bool CoversPending(GLint on, const GLint* box) {
  const WindowDepthStencilClear& p = g_windowClear;
  if (!on) return true;
  if (!p.scissorOn) return false;
  return box[0] <= p.box[0] && box[1] <= p.box[1] && box[0] + box[2] >= p.box[0] + p.box[2] &&
         box[1] + box[3] >= p.box[1] + p.box[3];
}

// Carries the pending clear out on the bound window.
void SettleWindowClear() {
  if (!WindowClearPending()) return;
  g_windowClear.pending = false;
  ClearDepthStencilUnder(g_windowClear.scissorOn, g_windowClear.box, g_windowClear.stencil);
}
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
  g_scissorGeneration = GL_EntryPointsGeneration();
  g_scissor[0] = x, g_scissor[1] = y, g_scissor[2] = width, g_scissor[3] = height;
}

uint32_t GRDevice_BeginView(int32_t width, int32_t height) {
  g_GL.Viewport(0, 0, width, height);
  g_GL.Scissor(0, 0, width, height);
  g_scissorGeneration = GL_EntryPointsGeneration();
  g_scissor[0] = 0, g_scissor[1] = 0, g_scissor[2] = width, g_scissor[3] = height;
  g_GL.DepthMask(GL_TRUE);
  g_GPUState.NoteApplied(RS_ZWriteEnable, 1);
  g_GL.Disable(GL_SCISSOR_TEST);
  g_GL.ClearColor(0, 0, 0, 1);
  g_GL.ClearDepth(1.0);
  GLint mask[4] = {1, 1, 1, 1};
  g_GL.GetIntegerv(GL_COLOR_WRITEMASK, mask);
  g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  return (mask[0] ? 1u : 0u) | (mask[1] ? 2u : 0u) | (mask[2] ? 4u : 0u) | (mask[3] ? 8u : 0u);
}

void GRDevice_EndView(uint32_t colourMask) {
  g_GL.ColorMask(GLboolean((colourMask & 1) != 0), GLboolean((colourMask & 2) != 0), GLboolean((colourMask & 4) != 0),
                 GLboolean((colourMask & 8) != 0));
  g_GL.Enable(GL_SCISSOR_TEST);
  g_GL.Enable(GL_BLEND);
  g_GL.Enable(GL_DEPTH_TEST);
  g_GPUState.NoteApplied(RS_BlendEnable, 1);
  g_GPUState.NoteApplied(RS_ZTestEnable, 1);
}

void GRDevice_Clear(uint32_t colour, int32_t stencil, bool colourBit, bool depthStencilBit) {
  GLbitfield bits = 0;
  if (colourBit) {
    TextureRecord_NoteColourClear();
    constexpr float kScale = 1.0f / 255.0f;
    g_GL.ClearColor(static_cast<float>(colour & 0xFF) * kScale, static_cast<float>((colour >> 8) & 0xFF) * kScale,
                    static_cast<float>((colour >> 16) & 0xFF) * kScale, static_cast<float>(colour >> 24) * kScale);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depthStencilBit && WindowBound()) {
    GRDevice_ClearWindowDepthStencilForDraws(stencil);
  } else if (depthStencilBit) {
    g_GL.ClearDepth(1.0);
    g_GL.ClearStencil(stencil);
    if (DepthStencilClearNeeded(stencil)) bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  if (bits) g_GL.Clear(bits);
  if (colourBit) {
    const DepthStencilRecord* record = DepthStencilOf(FrameBuffer_Current());
    if (record)
      ClearedCover_NoteClear(record->frameBuffer, record->width, record->height, colour);
    else
      ClearedCover_NoteClear(0, 0, 0, colour);
  }
}

void GRDevice_ClearWindowDepthStencilForDraws(int32_t stencil) {
  if (!WindowBound()) {
    GRDevice_Clear(0, stencil, false, true);
    return;
  }
  GLint on = 0, box[4] = {};
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &on);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  if (WindowClearPending() && !CoversPending(on, box)) SettleWindowClear();
  g_windowClear =
      WindowDepthStencilClear{true, GL_EntryPointsGeneration(), stencil, on, {box[0], box[1], box[2], box[3]}};
}

void GRDevice_NoteFrameBuffer(TextureRecord* record) {
  if (!record) return;
  GRDevice_ForgetFrameBuffer(record->frameBuffer);
  if (record->frameBuffer > 0)
    g_depthStencil.push_back(
        {record, record->frameBuffer, record->Width(), record->Height(), true, 0, g_depthStencilDraws, true});
}

void GRDevice_ForgetFrameBuffer(int32_t frameBuffer) {
  ClearedCover_ForgetFrameBuffer(frameBuffer);
  if (DepthStencilRecord* record = DepthStencilOf(frameBuffer)) {
    *record = g_depthStencil.back();
    g_depthStencil.pop_back();
  }
}

void GRDevice_SettleDepthStencil() {
  if (WindowClearPending() && WindowBound()) SettleWindowClear();
  if (DepthStencilRecord* record = BoundRecord()) SettleSurfaceClear(*record);
}

void GRDevice_NoteDraw() {
  TextureRecord_SettleClearsForDraw();
  ClearedCover_NoteDraw();
  const uint32_t* applied = g_GPUState.applied;
  if (applied[RS_ZTestEnable] == 0 && applied[RS_StencilEnable] == 0) return;
  ++g_depthStencilDraws;
  GRDevice_SettleDepthStencil();
}

uint32_t GRDevice_Error() { return g_GL.GetError(); }
