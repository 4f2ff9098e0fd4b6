// The GPU state manager: wanted and applied render and sampler states, the dirty-state protocol, the state
// stack, the mapping of each state to OpenGL and the typed cores of the state builtins.
#include "graphics_api/GraphicsAPI_State.h"

#include <cstring>

#include "code/Code_Graphics.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Texture.h"

// Collects state changes and sends them to OpenGL together. The typed GR_D3D and GR_Texture
// functions turn arguments into state words and pass them to the manager; ApplyDirtyStates then
// walks the dirty bits and hands each value to GR_GL_Set_Render_State or GR_GL_Set_Sampler_State.
// Some states become OpenGL calls, while alpha test, fog and lighting land in g_GRShaderGlobals.
// Two further records support this: g_settings keeps what callers asked for, and g_mirror keeps
// arguments for calls that need several states at once. Init has to run first, since it marks the
// render states for sending.
CGPUStateManager g_GPUState;
// Receives the states that have no OpenGL call here: alpha test, fog and lighting.
// GR_GL_Set_Render_State fills it when those states are applied.
GRShaderGlobals g_GRShaderGlobals;

namespace {

constexpr uint32_t kFloatOne = 0x3F800000u;  // bit pattern of 1.0f

// Indexed by render state number, so the order must match the RS_ constants. A state is one 32-bit
// word, which is why the float entry is stored as its bit pattern.
constexpr uint32_t kStartValues[kRenderStateCount] = {
    0, 0,           3,           2, 1,  0, 5, 6, 0,         4,  // 0..9
    0, 5,           1,           0, 0,  0, 1, 0, kFloatOne, 0,  // 10..19
    0, 0,           0,           3, 15, 0, 1, 1, 1,         8,  // 20..29
    0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5,  6,                      // 30..35
};

// Settings remembered beside the manager.
struct Remembered {
  // One flag per texture stage as the caller set it: 1 is on. The sampler states store the
  // opposite sense, 0 for on.
  uint8_t interpolation[kTextureStages];
  uint8_t repeat[kTextureStages];
  // Kept apart from RS_ZTestEnable because that state is also 0 whenever 3D mode is off.
  // GR_D3D_Reset_States combines the two again.
  bool hidden;
  bool fogEnabled;
  uint32_t fogColour;
  float fogStart;
  float fogEnd;
  // Init leaves this one alone, and it takes effect at the next GR_D3D_Reset_States.
  bool interpolationOption;
};
Remembered g_settings = {{1, 1, 1, 1, 1, 1, 1, 1}, {}, true, false, 0, 0.0f, 1.0f, false};

// OpenGL mirrors: what the multi-argument calls need of the states sent before.
struct GLMirror {
  // glBlendFunc, glStencilOp and glStencilFunc take several values at once, but states arrive one
  // at a time. Init need not reset the mirror, because it marks the render states dirty and the
  // next apply overwrites these fields.
  uint32_t srcFactor = GL_SRC_ALPHA;
  uint32_t destFactor = GL_ONE_MINUS_SRC_ALPHA;
  uint32_t stencilFail = GL_KEEP;
  uint32_t stencilZFail = GL_KEEP;
  uint32_t stencilPass = GL_KEEP;
  uint32_t stencilFunc = GL_ALWAYS;
  int32_t stencilRef = 0;
  uint32_t stencilReadMask = 0xFFFFFFFFu;
  // Remembered as the state value, not as an OpenGL constant, because the winding made from it
  // depends on the current target.
  uint32_t cullMode = 0;
};
GLMirror g_mirror;

float FloatFromBits(uint32_t bits) {
  float f;
  // Copying the bytes is the defined way to reinterpret them; reading through a cast pointer would
  // break the aliasing rules.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t BitsFromFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

}  // namespace

uint32_t GR_RenderState_StartValue(int state) {
  // The unsigned cast turns a negative number into a huge one, so a single comparison rejects both
  // ends of the range.
  return static_cast<unsigned>(state) < kRenderStateCount ? kStartValues[state] : 0;
}

void CGPUStateManager::Init() {
  std::memcpy(applied, kStartValues, sizeof applied);
  std::memcpy(wanted, kStartValues, sizeof wanted);
  std::memset(appliedSampler, 0, sizeof appliedSampler);
  // Every wanted sampler state starts equal to its applied value; keeping older wanted values for
  // stages 1..7 would let a later set to that value go unsent while OpenGL holds 0.
  std::memset(wantedSampler, 0, sizeof wantedSampler);
  // Sets one bit for each render state, so the next apply sends them all even though wanted equals
  // applied. The 64-bit one is needed because the state numbers go past 31.
  dirtyRender = (uint64_t{1} << kRenderStateCount) - 1;
  dirtySampler = 0;
  combinedDirty = dirtyRender;
  depth = 0;
  std::memset(g_settings.interpolation, 1, sizeof g_settings.interpolation);
  std::memset(g_settings.repeat, 0, sizeof g_settings.repeat);
  g_settings.hidden = true;
  g_settings.fogEnabled = false;
  g_settings.fogColour = 0;
  g_settings.fogStart = 0.0f;
  g_settings.fogEnd = 1.0f;
}

void CGPUStateManager::PushState() {
  // A push on a full stack saves nothing and leaves depth unchanged.
  if (depth >= kGPUStateStackSize) {
    GR_Console_Printf("GPU state stack has run out of space\n");
    return;
  }
  // Saves the wanted values, so changes not yet sent to OpenGL are part of the saved state.
  std::memcpy(stack[depth].render, wanted, sizeof wanted);
  std::memcpy(stack[depth].sampler, wantedSampler, sizeof wantedSampler);
  // Remembers that entry 0 holds real values, which PopState needs to know when it is called on an
  // empty stack.
  if (depth == 0) bottomSaved = true;
  ++depth;
}

void CGPUStateManager::PopState() {
  if (depth <= 0) {
    GR_Console_Printf("Attempting to drop below bottom of GPU state stack\n");
    // The bottom entry is loaded again; one that no push ever saved would turn every state off, so
    // then the states are kept as they are.
    if (!bottomSaved) return;
    depth = 0;
  } else {
    --depth;
  }
  const SavedStates& saved = stack[depth];
  // Restoring goes through the normal setters, so the values reach OpenGL at a later apply and
  // unchanged states are skipped.
  for (int s = 0; s < kRenderStateCount; ++s) {
    if (saved.render[s] != wanted[s]) SetRenderState(s, saved.render[s]);
  }
  for (int i = 0; i < kSamplerStateCount; ++i) {
    if (saved.sampler[i] != wantedSampler[i]) {
      // Sampler states lie in one flat array, stage x kSamplerStatesPerStage + state. The division
      // and remainder undo that.
      SetSamplerState(i / kSamplerStatesPerStage, i % kSamplerStatesPerStage, saved.sampler[i]);
    }
  }
}

void CGPUStateManager::ApplyDirtyStates() {
  if (dirtyRender != 0) {
    // States go out in ascending number, whatever order they were set in. Multi-argument calls
    // still end right, because each case resends the full set from the mirror.
    for (int s = 0; s < kRenderStateCount; ++s) {
      if (dirtyRender & (uint64_t{1} << s)) {
        GR_GL_Set_Render_State(s, wanted[s]);
        // applied must follow the send at once, since the fragment tests further down read it as
        // what OpenGL holds.
        applied[s] = wanted[s];
      }
    }
    dirtyRender = 0;
  }
  if (dirtySampler != 0) {
    for (int i = 0; i < kSamplerStateCount; ++i) {
      if (dirtySampler & (uint64_t{1} << i)) {
        GR_GL_Set_Sampler_State(i / kSamplerStatesPerStage, i % kSamplerStatesPerStage, wantedSampler[i]);
        appliedSampler[i] = wantedSampler[i];
      }
    }
    dirtySampler = 0;
  }
  combinedDirty = 0;
}

void CGPUStateManager::ApplyAllStates() {
  // Bits beyond the last state do no harm: ApplyDirtyStates only tests existing state numbers and
  // then clears the whole word.
  dirtyRender = ~uint64_t{0};
  // Added to the bits already set, so sampler changes still waiting under other indexes are sent
  // too.
  dirtySampler |= 0x3FF;
  combinedDirty = ~uint64_t{0};
  ApplyDirtyStates();
}

int CGPUStateManager::WriteRenderStates(uint32_t out[kRenderStateCount - 1]) const {
  // State 0 is left out, so out[0] holds state 1 and the value of state s sits at out[s - 1].
  for (int s = 1; s < kRenderStateCount; ++s) out[s - 1] = wanted[s];
  return kRenderStateCount - 1;
}

uint32_t GR_GL_BlendFactor(uint32_t code) {
  switch (code) {
    case bm_one:
      return GL_ONE;
    case bm_src_color:
      return GL_SRC_COLOR;
    case bm_inv_src_color:
      return GL_ONE_MINUS_SRC_COLOR;
    case bm_src_alpha:
      return GL_SRC_ALPHA;
    case bm_inv_src_alpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case bm_dest_alpha:
      return GL_DST_ALPHA;
    case bm_inv_dest_alpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case bm_dest_color:
      return GL_DST_COLOR;
    case bm_inv_dest_colour:
      return GL_ONE_MINUS_DST_COLOR;
    case bm_src_alpha_sat:
      return GL_SRC_ALPHA_SATURATE;
    // Takes bm_zero as well as codes that are not blend factors.
    default:
      return GL_ZERO;
  }
}

uint32_t GR_GL_CompareFunc(uint32_t code) {
  switch (code) {
    case 1:
      return GL_NEVER;
    case 2:
      return GL_LESS;
    case 3:
      return GL_EQUAL;
    case 4:
      return GL_LEQUAL;
    case 5:
      return GL_GREATER;
    case 6:
      return GL_NOTEQUAL;
    case 7:
      return GL_GEQUAL;
    // Code 8 and unknown codes, 0 included, let everything pass.
    default:
      return GL_ALWAYS;
  }
}

uint32_t GR_GL_StencilOp(uint32_t code) {
  switch (code) {
    case 2:
      return GL_ZERO;
    case 3:
      return GL_REPLACE;
    case 4:
    case 7:
      return GL_INCR;
    case 5:
    case 8:
      return GL_DECR;
    case 6:
      return GL_INVERT;
    default:
      return GL_KEEP;
  }
}

uint32_t GR_GL_FrontFace(uint32_t cullMode) {
  // The same triangle winds the other way when the target's y axis is flipped, so the front face
  // flips with it. Mode 2 gives GL_CW for direction 1 and GL_CCW otherwise. The result holds only
  // for the target bound at the time of the call.
  const bool toWindow = GR_Get_Target_Y_Direction() == 1;
  if (cullMode == 1) return toWindow ? GL_CCW : GL_CW;
  return toWindow ? GL_CW : GL_CCW;
}

namespace {

// A factor that is 0 for a source of alpha 0, whatever its colour.
bool ZeroForClearSource(uint32_t factor) {
  // bm_src_alpha_sat is min(source alpha, 1 - target alpha) for colour, hence 0 here. For the
  // alpha channel OpenGL uses 1, but that multiplies a source alpha of 0.
  return factor == bm_zero || factor == bm_src_alpha || factor == bm_src_alpha_sat;
}
// A factor that is 1 for a source of alpha 0, whatever its colour.
bool OneForClearSource(uint32_t factor) { return factor == bm_one || factor == bm_inv_src_alpha; }
// A factor that is 1 for an opaque source, and one that is 0 for it, whatever its colour.
bool OneForOpaqueSource(uint32_t factor) { return factor == bm_one || factor == bm_src_alpha; }
bool ZeroForOpaqueSource(uint32_t factor) { return factor == bm_zero || factor == bm_inv_src_alpha; }

}  // namespace

bool GR_GL_Clear_Fragments_Keep_Target() {
  // Reads applied rather than wanted, because the question is about draws made with what OpenGL
  // holds now.
  const uint32_t* a = g_GPUState.applied;
  // Without blending even a clear fragment overwrites the target. Stencil and depth writes would
  // change their buffers although the colour stays; OpenGL writes depth only while the depth test
  // is on.
  if (a[RS_BlendEnable] == 0 || a[RS_StencilEnable] != 0 || (a[RS_ZTestEnable] != 0 && a[RS_ZWriteEnable] != 0))
    return false;
  // With bm_src_alpha and bm_inv_src_alpha a clear fragment gives 0 x source + 1 x target, which
  // is the target itself.
  if (!ZeroForClearSource(a[RS_SrcBlend]) || !OneForClearSource(a[RS_DestBlend])) return false;
  // The alpha pair counts only when separate alpha blending is on, and it can then only turn the
  // answer to false.
  return a[RS_SeparateAlphaBlend] == 0 ||
         (ZeroForClearSource(a[RS_SrcBlendAlpha]) && OneForClearSource(a[RS_DestBlendAlpha]));
}

bool GR_GL_Opaque_Fragments_Replace_Target() {
  const uint32_t* a = g_GPUState.applied;
  // Depth test, stencil test and culling can drop fragments, and a dropped fragment replaces
  // nothing. An alpha reference of 254 is still accepted for opaque fragments, 255 is not.
  if (a[RS_FogEnable] != 0 || (a[RS_AlphaTestEnable] != 0 && a[RS_AlphaRef] >= 255) || a[RS_ZTestEnable] != 0 ||
      a[RS_StencilEnable] != 0 || a[RS_CullMode] != 0)
    return false;
  if (a[RS_BlendEnable] == 0) return true;
  // With bm_src_alpha and bm_inv_src_alpha an opaque fragment gives 1 x source + 0 x target, the
  // same pixel as with blending off.
  if (!OneForOpaqueSource(a[RS_SrcBlend]) || !ZeroForOpaqueSource(a[RS_DestBlend])) return false;
  return a[RS_SeparateAlphaBlend] == 0 ||
         (OneForOpaqueSource(a[RS_SrcBlendAlpha]) && ZeroForOpaqueSource(a[RS_DestBlendAlpha]));
}

// Value 0 is the smooth filter, so interpolation that is on is stored as 0.
uint32_t GR_GL_Filter(uint32_t value) { return value == 0 ? GL_LINEAR : GL_NEAREST; }
// Value 1 clamps to the edge; other values repeat.
uint32_t GR_GL_Wrap(uint32_t value) { return value == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

uint32_t GR_GL_Last_Cull_Mode() { return g_mirror.cullMode; }

static void SetEnabled(GLenum cap, uint32_t value) {
  if (value != 0) {
    g_GL.Enable(cap);
  } else {
    g_GL.Disable(cap);
  }
}

void GR_GL_Set_Render_State(int state, uint32_t value) {
  switch (state) {
    case RS_ZTestEnable:
      SetEnabled(GL_DEPTH_TEST, value);
      break;
    case RS_ZWriteEnable:
      g_GL.DepthMask(value != 0 ? GL_TRUE : GL_FALSE);
      break;
    case RS_AlphaTestEnable:
      // Nothing is sent to OpenGL here: the flag waits in the shader globals.
      g_GRShaderGlobals.alphaTestEnabled = value != 0;
      break;
    case RS_SrcBlend:
      // When both factors change, the first call briefly pairs the new source with the old
      // destination. The RS_DestBlend case then sends the final pair.
      g_mirror.srcFactor = GR_GL_BlendFactor(value);
      g_GL.BlendFunc(g_mirror.srcFactor, g_mirror.destFactor);
      break;
    case RS_DestBlend:
      g_mirror.destFactor = GR_GL_BlendFactor(value);
      g_GL.BlendFunc(g_mirror.srcFactor, g_mirror.destFactor);
      break;
    case RS_CullMode:
      g_mirror.cullMode = value;
      if (value == 1 || value == 2) {
        g_GL.Enable(GL_CULL_FACE);
        // Only the front-face winding selects which triangles are culled; the culled side itself
        // is not set here. Modes other than 1 and 2 turn culling off.
        g_GL.FrontFace(GR_GL_FrontFace(value));
      } else {
        g_GL.Disable(GL_CULL_FACE);
      }
      break;
    case RS_ZFunc:
      g_GL.DepthFunc(GR_GL_CompareFunc(value));
      break;
    case RS_AlphaRef:
      g_GRShaderGlobals.alphaRef = value;
      break;
    case RS_BlendEnable:
      SetEnabled(GL_BLEND, value);
      break;
    case RS_FogEnable:
      g_GRShaderGlobals.fogEnabled = value != 0;
      break;
    case RS_FogColour:
      // Red is in the lowest byte. The factor is about 1/255, so 128 becomes 0.502 and 255 becomes
      // 1. The top byte is ignored and alpha is fixed at 1.
      g_GRShaderGlobals.fogColour[0] = static_cast<float>(value & 0xFF) * 0.003921569f;
      g_GRShaderGlobals.fogColour[1] = static_cast<float>((value >> 8) & 0xFF) * 0.003921569f;
      g_GRShaderGlobals.fogColour[2] = static_cast<float>((value >> 16) & 0xFF) * 0.003921569f;
      g_GRShaderGlobals.fogColour[3] = 1.0f;
      break;
    case RS_FogStart:
      // The state word carries the bits of a float, matching BitsFromFloat in GR_D3D_Set_Fog. A
      // numeric conversion would give a wrong distance.
      g_GRShaderGlobals.fogStart = FloatFromBits(value);
      break;
    case RS_FogEnd:
      g_GRShaderGlobals.fogEnd = FloatFromBits(value);
      break;
    case RS_Lighting:
      g_GRShaderGlobals.lightingEnabled = value != 0;
      break;
    case RS_ColourWriteEnable:
      // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha, as GR_D3D_Set_Colour_Write_Enable
      // packs them. 15 writes all four channels.
      g_GL.ColorMask((value & 1) ? GL_TRUE : GL_FALSE, (value & 2) ? GL_TRUE : GL_FALSE,
                     (value & 4) ? GL_TRUE : GL_FALSE, (value & 8) ? GL_TRUE : GL_FALSE);
      break;
    case RS_StencilEnable:
      SetEnabled(GL_STENCIL_TEST, value);
      break;
    case RS_StencilFail:
    case RS_StencilZFail:
    case RS_StencilPass: {
      const uint32_t op = GR_GL_StencilOp(value);
      // Only the changed operation is replaced in the mirror; the other two are sent again as they
      // were.
      if (state == RS_StencilFail) g_mirror.stencilFail = op;
      if (state == RS_StencilZFail) g_mirror.stencilZFail = op;
      if (state == RS_StencilPass) g_mirror.stencilPass = op;
      g_GL.StencilOp(g_mirror.stencilFail, g_mirror.stencilZFail, g_mirror.stencilPass);
      break;
    }
    case RS_StencilFunc:
    case RS_StencilRef:
    case RS_StencilReadMask:
      // Comparison, reference and read mask share one OpenGL call, so a change to one of them
      // repeats the other two.
      if (state == RS_StencilFunc) g_mirror.stencilFunc = GR_GL_CompareFunc(value);
      if (state == RS_StencilRef) g_mirror.stencilRef = static_cast<int32_t>(value);
      if (state == RS_StencilReadMask) g_mirror.stencilReadMask = value;
      g_GL.StencilFunc(g_mirror.stencilFunc, g_mirror.stencilRef, g_mirror.stencilReadMask);
      break;
    case RS_StencilWriteMask:
      g_GL.StencilMask(value);
      break;
    default:
      break;  // states without an OpenGL meaning
  }
}

void GR_GL_Set_Sampler_State(int stage, int samplerState, uint32_t value) {
  if (stage < 0 || stage > kTextureStages || samplerState < 0 || samplerState >= kSamplerStatesPerStage) return;
  Texture_SetStageSampler(stage, samplerState, value);
}

// ---- typed cores ----

void GR_D3D_Set_Blend_Mode(int mode) {
  // Normal blending, which also serves modes the switch does not list.
  uint32_t src = bm_src_alpha, dest = bm_inv_src_alpha;
  switch (mode) {
    case bm_add:
      src = bm_src_alpha;
      dest = bm_one;
      break;
    case bm_max:
      src = bm_src_alpha;
      // Opaque grey 0.5 over grey 0.5 gives 0.5 + (1 - 0.5) x 0.5 = 0.75, so the result approaches
      // white without passing it.
      dest = bm_inv_src_color;
      break;
    case bm_subtract:
      // The source adds nothing and only darkens: source 0.25 leaves 0.75 of the target, and white
      // leaves black.
      src = bm_zero;
      dest = bm_inv_src_color;
      break;
    default:
      break;
  }
  GR_D3D_Set_Blend_Mode_Ext(static_cast<int>(src), static_cast<int>(dest));
}

void GR_D3D_Set_Blend_Mode_Ext(int source, int destination) {
  g_GPUState.SetRenderState(RS_SrcBlend, static_cast<uint32_t>(source));
  g_GPUState.SetRenderState(RS_DestBlend, static_cast<uint32_t>(destination));
  // The alpha pair gets the same factors, so the two fragment tests above give one answer whether
  // or not separate alpha blending is on.
  g_GPUState.SetRenderState(RS_SrcBlendAlpha, static_cast<uint32_t>(source));
  g_GPUState.SetRenderState(RS_DestBlendAlpha, static_cast<uint32_t>(destination));
}

void GR_D3D_Set_Colour_Write_Enable(int red, int green, int blue, int alpha) {
  // Each argument should be 0 or 1: (1, 1, 0, 1) gives 1 + 2 + 8 = 11. A red of 2 would land in
  // the green bit.
  const uint32_t mask = (red & 0xFF) + 2 * (green & 0xFF) + 4 * (blue & 0xFF) + 8 * (alpha & 0xFF);
  g_GPUState.SetRenderState(RS_ColourWriteEnable, mask);
}

// Only the low byte counts, so 256 means off. On is stored as mode 2.
void GR_D3D_Set_Culling(int on) { g_GPUState.SetRenderState(RS_CullMode, (on & 0xFF) != 0 ? 2 : 0); }

void GR_D3D_Set_Hidden(int on) {
  // Remembered even while 3D mode is off, so that GR_D3D_Reset_States can turn the depth test on
  // later.
  g_settings.hidden = (on & 0xFF) != 0;
  g_GPUState.SetRenderState(RS_ZTestEnable, GR_3DMode_IsOn() && (on & 0xFF) == 1 ? 1 : 0);
}

bool GR_D3D_Get_Hidden() { return g_settings.hidden; }

void GR_D3D_Set_Lighting(int on) { g_GPUState.SetRenderState(RS_Lighting, static_cast<uint32_t>(on & 0xFF)); }

void GR_D3D_Set_Shading(int smooth) { g_GPUState.SetRenderState(RS_ShadeMode, (smooth & 0xFF) != 0 ? 2 : 1); }

// Constant, so GR_D3D_Set_Fog takes its mode 1 branch.
int GR_Get_Fog_Mode() { return 1; }

void GR_D3D_Set_Fog(int enable, int colour, int start, int end) {
  // Only the lowest bit counts: an enable of 2 means off.
  g_settings.fogEnabled = (enable & 1) != 0;
  // The caller's top byte is replaced by 255, so only the three colour bytes matter.
  g_settings.fogColour = (static_cast<uint32_t>(colour) & 0xFFFFFF) | 0xFF000000u;
  // The distance is cut to a signed 16-bit whole number: 40000 becomes -25536.
  g_settings.fogStart = static_cast<float>(static_cast<int16_t>(start & 0xFFFF));
  g_settings.fogEnd = static_cast<float>(static_cast<int16_t>(end & 0xFFFF));
  const int mode = GR_Get_Fog_Mode();
  if (g_settings.fogEnabled) {
    if (mode == 1) {
      g_GPUState.SetRenderState(RS_FogEnable, 1);
      g_GPUState.SetRenderState(RS_FogTableMode, 3);
    } else if (mode == 2) {
      g_GPUState.SetRenderState(RS_FogEnable, 1);
      g_GPUState.SetRenderState(RS_FogVertexMode, 3);
      g_GPUState.SetRenderState(RS_FogRangeFlag, 1);
    } else {
      g_settings.fogEnabled = false;
    }
  }
  if (!g_settings.fogEnabled) {
    // Colour and range stay in g_settings but are not sent while fog is off. Turning fog on
    // through this function sends them again.
    g_GPUState.SetRenderState(RS_FogEnable, 0);
    return;
  }
  g_GPUState.SetRenderState(RS_FogColour, g_settings.fogColour);
  g_GPUState.SetRenderState(RS_FogStart, BitsFromFloat(g_settings.fogStart));
  g_GPUState.SetRenderState(RS_FogEnd, BitsFromFloat(g_settings.fogEnd));
}

void GR_D3D_Set_ZWrite_Enable(int on) { g_GPUState.SetRenderState(RS_ZWriteEnable, static_cast<uint32_t>(on & 0xFF)); }

void GR_D3D_Set_Alpha_Test(int on) {
  // Without graphics the request is dropped, not remembered.
  if (!Graphics_Available) return;
  g_GPUState.SetRenderState(RS_AlphaTestEnable, static_cast<uint32_t>(on & 0xFF));
}

bool GR_D3D_Get_Alpha_Test() { return g_GPUState.GetRenderState(RS_AlphaTestEnable) != 0; }

void GR_D3D_Set_Alpha_Test_Ref(int value) { g_GPUState.SetRenderState(RS_AlphaRef, static_cast<uint32_t>(value)); }

int GR_D3D_Get_Alpha_Test_Ref() { return static_cast<int>(g_GPUState.GetRenderState(RS_AlphaRef)); }

// Applying this state has no effect on OpenGL or the shader globals, since GR_GL_Set_Render_State
// has no case for it.
void GR_D3D_Set_Alpha_Test_Func(int value) { g_GPUState.SetRenderState(RS_AlphaFunc, static_cast<uint32_t>(value)); }

int GR_D3D_Get_Alpha_Test_Func() { return static_cast<int>(g_GPUState.GetRenderState(RS_AlphaFunc)); }

static void SetStageInterpolation(int stage, bool on) {
  // There is no range check here: callers must pass a stage from 0 to kTextureStages - 1, or the
  // write goes outside the array.
  g_settings.interpolation[stage] = on ? 1 : 0;
  // Enlarging and shrinking switch together, and the sense is inverted because 0 selects
  // GL_LINEAR.
  g_GPUState.SetSamplerState(stage, SS_MagFilter, on ? 0 : 1);
  g_GPUState.SetSamplerState(stage, SS_MinFilter, on ? 0 : 1);
}

static void SetStageRepeat(int stage, bool on) {
  g_settings.repeat[stage] = on ? 1 : 0;
  // Both axes change together. On is stored as 0, which GR_GL_Wrap turns into GL_REPEAT, and off
  // as 1, which clamps.
  g_GPUState.SetSamplerState(stage, SS_AddressU, on ? 0 : 1);
  g_GPUState.SetSamplerState(stage, SS_AddressV, on ? 0 : 1);
}

void GR_Texture_Set_Interpolation(bool on) {
  for (int stage = 0; stage < kTextureStages; ++stage) SetStageInterpolation(stage, on);
}

void GR_Texture_Set_Interpolation_Ext(int stage, bool on) {
  if (stage < 0 || stage >= kTextureStages) return;
  SetStageInterpolation(stage, on);
}

// Stage 0 answers for all stages, even after GR_Texture_Set_Interpolation_Ext gave them different
// settings.
bool GR_Texture_Get_Interpolation() { return g_settings.interpolation[0] != 0; }

bool GR_Texture_Get_Interpolation_Ext(int stage) {
  return stage >= 0 && stage < kTextureStages && g_settings.interpolation[stage] != 0;
}

void GR_Texture_Set_Repeat(bool on) {
  for (int stage = 0; stage < kTextureStages; ++stage) SetStageRepeat(stage, on);
}

void GR_Texture_Set_Repeat_Ext(int stage, bool on) {
  if (stage < 0 || stage >= kTextureStages) return;
  SetStageRepeat(stage, on);
}

bool GR_Texture_Get_Repeat() { return g_settings.repeat[0] != 0; }

bool GR_Texture_Get_Repeat_Ext(int stage) {
  return stage >= 0 && stage < kTextureStages && g_settings.repeat[stage] != 0;
}

bool GR_Texture_Set_Blending(bool on) {
  // The argument changes no state: the call only flushes the batch and returns what it was given.
  GR_FlushBatch();
  return on;
}

void GR_Set_Interpolation_Option(bool on) { g_settings.interpolationOption = on; }

void GR_D3D_Reset_States() {
  if (!Graphics_Available) return;
  g_GPUState.SetRenderState(RS_BlendEnable, 1);
  g_GPUState.SetRenderState(RS_ZTestEnable, g_settings.hidden && GR_3DMode_IsOn() ? 1 : 0);
  // Feeds the remembered fog back through the setter. The casts lose nothing, because the stored
  // distances are whole numbers within 16 bits.
  GR_D3D_Set_Fog(g_settings.fogEnabled ? 1 : 0, static_cast<int>(g_settings.fogColour & 0xFFFFFF),
                 static_cast<int>(g_settings.fogStart), static_cast<int>(g_settings.fogEnd));
  Texture_Unbind(0);
  // Replaces the interpolation of each stage with the option, so per-stage choices do not survive
  // a reset.
  GR_Texture_Set_Interpolation(g_settings.interpolationOption);
  // Vertices still batched are drawn before the full resend at the end.
  GR_FlushBatch();
  // Stage 0's repeat setting is copied to the other stages.
  GR_Texture_Set_Repeat(g_settings.repeat[0] != 0);
  // Comes last so that it sends the values set above. It resends unchanged render states too,
  // which brings OpenGL back in line if other code altered it.
  g_GPUState.ApplyAllStates();
}
