// All render and sampler state of the renderer: callers set wanted values, changed states are marked dirty
// and sent to OpenGL in one pass when the vertex batch flushes. Value codes follow Direct3D 9's enumerations
// (blend factors, compare functions, stencil operations) and are mapped to OpenGL here.
#pragma once
#include <cstdint>

constexpr int kRenderStateCount = 36;
constexpr int kTextureStages = 8;
constexpr int kSamplerStatesPerStage = 4;
constexpr int kSamplerStateCount = kTextureStages * kSamplerStatesPerStage;  // 32, stage-major
constexpr int kGPUStateStackSize = 32;

// Render state numbers (the engine's own).
enum RenderState : int {
  RS_ZTestEnable = 1,
  RS_ShadeMode = 3,
  RS_ZWriteEnable = 4,
  RS_AlphaTestEnable = 5,
  RS_SrcBlend = 6,
  RS_DestBlend = 7,
  RS_CullMode = 8,
  RS_ZFunc = 9,
  RS_AlphaRef = 10,
  RS_AlphaFunc = 11,
  RS_BlendEnable = 12,
  RS_FogEnable = 13,
  RS_FogColour = 15,
  RS_FogTableMode = 16,
  RS_FogStart = 17,
  RS_FogEnd = 18,
  RS_FogRangeFlag = 20,
  RS_Lighting = 21,
  RS_FogVertexMode = 23,
  RS_ColourWriteEnable = 24,
  RS_StencilEnable = 25,
  RS_StencilFail = 26,
  RS_StencilZFail = 27,
  RS_StencilPass = 28,
  RS_StencilFunc = 29,
  RS_StencilRef = 30,
  RS_StencilReadMask = 31,
  RS_StencilWriteMask = 32,
  RS_SeparateAlphaBlend = 33,
  RS_SrcBlendAlpha = 34,
  RS_DestBlendAlpha = 35,
};

// Sampler states, four per texture stage.
enum SamplerState : int { SS_MagFilter = 0, SS_MinFilter = 1, SS_AddressU = 2, SS_AddressV = 3 };

class CGPUStateManager {
 public:
  CGPUStateManager() { Init(); }

  // Loads the start values into the applied and wanted states, marks every render state dirty, empties the
  // stack and resets the remembered settings (interpolation, repeat, hidden surfaces, fog).
  void Init();

  void SetRenderState(int state, uint32_t value) {
    if (static_cast<unsigned>(state) >= kRenderStateCount || value == wanted[state]) return;
    wanted[state] = value;
    const uint64_t bit = uint64_t{1} << state;
    if (value != applied[state]) {
      dirtyRender |= bit;
    } else {
      dirtyRender &= ~bit;
    }
    combinedDirty = dirtyRender | dirtySampler;
  }

  void SetSamplerState(int stage, int samplerState, uint32_t value) {
    if (static_cast<unsigned>(stage) >= kTextureStages || static_cast<unsigned>(samplerState) >= kSamplerStatesPerStage)
      return;
    const int i = stage * kSamplerStatesPerStage + samplerState;
    if (value == wantedSampler[i]) return;
    wantedSampler[i] = value;
    const uint64_t bit = uint64_t{1} << i;
    if (value != appliedSampler[i]) {
      dirtySampler |= bit;
    } else {
      dirtySampler &= ~bit;
    }
    combinedDirty = dirtyRender | dirtySampler;
  }

  // OpenGL was given `value` for a render state by a step outside this manager (the view's frame
  // set-up): it becomes the applied value, so the next flush sends the wanted one where it differs.
  void NoteApplied(int state, uint32_t value) {
    if (static_cast<unsigned>(state) >= kRenderStateCount) return;
    applied[state] = value;
    const uint64_t bit = uint64_t{1} << state;
    if (wanted[state] != value) {
      dirtyRender |= bit;
    } else {
      dirtyRender &= ~bit;
    }
    combinedDirty = dirtyRender | dirtySampler;
  }

  uint32_t GetRenderState(int state) const {
    return static_cast<unsigned>(state) < kRenderStateCount ? wanted[state] : 0;
  }
  uint32_t GetSamplerState(int stage, int samplerState) const {
    if (static_cast<unsigned>(stage) >= kTextureStages || static_cast<unsigned>(samplerState) >= kSamplerStatesPerStage)
      return 0;
    return wantedSampler[stage * kSamplerStatesPerStage + samplerState];
  }

  void PushState();
  void PopState();
  void ApplyDirtyStates();
  void ApplyAllStates();
  // Wanted render states 1..35 in order (the debugger's state report); answers 35.
  int WriteRenderStates(uint32_t out[kRenderStateCount - 1]) const;

  uint64_t dirtyRender = 0;
  uint64_t dirtySampler = 0;
  uint32_t applied[kRenderStateCount] = {};
  uint32_t appliedSampler[kSamplerStateCount] = {};
  uint32_t wanted[kRenderStateCount] = {};
  uint32_t wantedSampler[kSamplerStateCount] = {};
  uint64_t combinedDirty = 0;
  struct SavedStates {
    uint32_t render[kRenderStateCount];
    uint32_t sampler[kSamplerStateCount];
  };
  SavedStates stack[kGPUStateStackSize] = {};
  int32_t depth = 0;
  bool bottomSaved = false;  // entry 0 holds states a push saved (it keeps them after the pops)
};

extern CGPUStateManager g_GPUState;

// Start value of each render state.
uint32_t GR_RenderState_StartValue(int state);

// The values the default shaders read, recorded when the states are sent.
struct GRShaderGlobals {
  bool alphaTestEnabled = false;
  uint32_t alphaRef = 0;  // 0..255
  bool fogEnabled = false;
  float fogColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float fogStart = 0.0f;
  float fogEnd = 1.0f;
  bool lightingEnabled = false;
};
extern GRShaderGlobals g_GRShaderGlobals;

// Sends one render state to OpenGL (or records it for the shaders).
void GR_GL_Set_Render_State(int state, uint32_t value);
// Records one sampler state for the texture binder, which re-applies the stage.
void GR_GL_Set_Sampler_State(int stage, int samplerState, uint32_t value);
// The cull mode last sent to OpenGL (re-sent when the projection changes).
uint32_t GR_GL_Last_Cull_Mode();

// Whether, under the states applied to OpenGL, a fragment of alpha 0 leaves the target as it was:
// blending on, a source factor that turns the fragment's colour to 0 in every channel (zero, source
// alpha, source alpha saturated) and a destination factor of 1 (one, one minus source alpha), for
// the alpha channel too; no depth written and no stencil test. The default programs give a
// fragment the alpha of its vertex times that of its texel, so a vertex of alpha 0 makes one.
bool GR_GL_Clear_Fragments_Keep_Target();
// Whether, under the states applied to OpenGL, an opaque fragment of the default programs writes
// its own colour over the target, as a clear of that colour does, and nothing else: blending off, or
// a source factor of 1 (one, source alpha) and a destination factor of 0 (zero, one minus source
// alpha) for every channel; no fog, no alpha test that drops an opaque fragment, no depth or
// stencil test, no face culled.
bool GR_GL_Opaque_Fragments_Replace_Target();

// The code conversions, one by one (OpenGL enumerants).
uint32_t GR_GL_BlendFactor(uint32_t code);    // other codes: GL_ZERO
uint32_t GR_GL_CompareFunc(uint32_t code);    // other codes: GL_ALWAYS
uint32_t GR_GL_StencilOp(uint32_t code);      // other codes: GL_KEEP
uint32_t GR_GL_FrontFace(uint32_t cullMode);  // front face for cull mode 1 or 2 and the target y direction
uint32_t GR_GL_Filter(uint32_t value);        // 0 GL_LINEAR, else GL_NEAREST
uint32_t GR_GL_Wrap(uint32_t value);          // 1 GL_CLAMP_TO_EDGE, else GL_REPEAT

// Typed cores of the drawing and 3D-state builtins: thin writers of the wanted states.
void GR_D3D_Set_Blend_Mode(int mode);
void GR_D3D_Set_Blend_Mode_Ext(int source, int destination);
void GR_D3D_Set_Colour_Write_Enable(int red, int green, int blue, int alpha);
void GR_D3D_Set_Culling(int on);
void GR_D3D_Set_Hidden(int on);
bool GR_D3D_Get_Hidden();
void GR_D3D_Set_Lighting(int on);
void GR_D3D_Set_Shading(int smooth);
void GR_D3D_Set_Fog(int enable, int colour, int start, int end);
int GR_Get_Fog_Mode();
void GR_D3D_Set_ZWrite_Enable(int on);
void GR_D3D_Set_Alpha_Test(int on);
bool GR_D3D_Get_Alpha_Test();
void GR_D3D_Set_Alpha_Test_Ref(int value);
int GR_D3D_Get_Alpha_Test_Ref();
void GR_D3D_Set_Alpha_Test_Func(int value);
int GR_D3D_Get_Alpha_Test_Func();
void GR_Texture_Set_Interpolation(bool on);
void GR_Texture_Set_Interpolation_Ext(int stage, bool on);
bool GR_Texture_Get_Interpolation();
bool GR_Texture_Get_Interpolation_Ext(int stage);
void GR_Texture_Set_Repeat(bool on);
void GR_Texture_Set_Repeat_Ext(int stage, bool on);
bool GR_Texture_Get_Repeat();
bool GR_Texture_Get_Repeat_Ext(int stage);
bool GR_Texture_Set_Blending(bool on);

// The game's interpolation option (bit 3 of the option flags given to graphics start-up), which
// GR_D3D_Reset_States applies.
void GR_Set_Interpolation_Option(bool on);
// Re-applies every state after graphics start-up or a display reset; nothing before start-up.
void GR_D3D_Reset_States();
