// The GPU state manager against a recording OpenGL fake: what is sent, when, and in which order.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "support/GLFake.h"
#include "support/GLTestContext.h"

namespace {

// Drives the global GPU state manager through its setters and compares the calls a recording fake
// receives. A setter stores a value and marks it dirty when it differs from the one last applied;
// GR_FlushBatch or ApplyDirtyStates then turns the marks into OpenGL calls or into fields of
// g_GRShaderGlobals. Push and pop save and reload whole sets of values. Since that state is
// global, the fixture replaces the manager before each test, applies its start values and only
// then clears the recording, so a test sees just its own calls.
class GPUState : public ::testing::Test {
 protected:
  void SetUp() override {
    GR_Graphics_SetReady(true);
    GR_3DMode_SetFlag(false);
    GR_Batch_Install(GRBatchLink{});
    GR_Set_Target_Y_Direction(1);
    g_GPUState = CGPUStateManager();  // an empty stack whose entries no push has saved
    g_GPUState.ApplyDirtyStates();
    gl.Clear();
  }
  void TearDown() override { GR_Graphics_SetReady(false); }
  GLFake gl;
};

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

TEST_F(GPUState, FirstApplySendsEveryMeaningfulStateInStateOrder) {
  g_GPUState.Init();
  g_GPUState.ApplyDirtyStates();
  // The calls must come in rising state number. Source and destination factor are separate states
  // sharing one OpenGL call, so BlendFunc appears twice with the same pair; the stencil operations
  // and functions repeat for the same reason.
  const std::vector<std::string> expected = {
      "Disable(2929)",       // 1 depth test off
      "DepthMask(1)",        // 4
      "BlendFunc(770,771)",  // 6 source alpha
      "BlendFunc(770,771)",  // 7 inverse source alpha
      "Disable(2884)",       // 8 no culling
      "DepthFunc(515)",      // 9 LEQUAL
      "Enable(3042)",        // 12 blending on
      "ColorMask(1,1,1,1)",  // 24
      "Disable(2960)",       // 25 stencil off
      "StencilOp(7680,7680,7680)",
      "StencilOp(7680,7680,7680)",
      "StencilOp(7680,7680,7680)",  // 26..28
      "StencilFunc(519,0,4294967295)",
      "StencilFunc(519,0,4294967295)",
      "StencilFunc(519,0,4294967295)",  // 29..31
      "StencilMask(4294967295)",        // 32
  };
  EXPECT_EQ(gl.Texts(), expected);
  EXPECT_EQ(g_GPUState.combinedDirty, 0u);
  // Fog has no OpenGL call in the list above. Its values go to the globals that the shaders read.
  EXPECT_EQ(g_GRShaderGlobals.fogEnd, 1.0f);
}

TEST_F(GPUState, ChangingAndRestoringBeforeTheFlushSendsNothing) {
  g_GPUState.SetRenderState(RS_SrcBlend, 2);
  g_GPUState.SetRenderState(RS_DestBlend, 2);
  EXPECT_NE(g_GPUState.combinedDirty, 0u);
  // 5 and 6 are the start values, the ones sent as 770 and 771. Setting them again makes both
  // states equal to what was applied, which must take their dirty marks back and not merely add a
  // second change.
  g_GPUState.SetRenderState(RS_SrcBlend, 5);
  g_GPUState.SetRenderState(RS_DestBlend, 6);
  EXPECT_EQ(g_GPUState.dirtyRender, 0u);
  EXPECT_EQ(g_GPUState.combinedDirty, 0u);
  GR_FlushBatch();
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(GPUState, AFlushSendsEachChangedStateOnceAndOnlyOnce) {
  g_GPUState.SetRenderState(RS_ZFunc, 2);
  g_GPUState.SetRenderState(RS_BlendEnable, 0);
  // The second write to the same state replaces the first, so only code 7 is sent, as
  // DepthFunc(518); code 2 never reaches OpenGL.
  g_GPUState.SetRenderState(RS_ZFunc, 7);
  g_GPUState.SetRenderState(RS_AlphaRef, 128);
  GR_FlushBatch();
  EXPECT_EQ(gl.Texts(), (std::vector<std::string>{"DepthFunc(518)", "Disable(3042)"}));
  EXPECT_EQ(g_GRShaderGlobals.alphaRef, 128u);
  gl.Clear();
  GR_FlushBatch();
  // This value is already applied, so setting it again must not mark the state.
  g_GPUState.SetRenderState(RS_ZFunc, 7);
  GR_FlushBatch();
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(GPUState, ThirtyTwoPushesFitAndPopsRestoreInOrder) {
  gltest::ConsoleCapture console;
  for (int i = 0; i < kGPUStateStackSize; ++i) {
    // Each level stores its own number in a render state and a sampler state, so a pop that
    // reloads the wrong level, or only one of the two kinds, shows up.
    g_GPUState.SetRenderState(RS_AlphaRef, static_cast<uint32_t>(i));
    g_GPUState.SetSamplerState(1, SS_AddressU, static_cast<uint32_t>(i));
    g_GPUState.PushState();
  }
  EXPECT_EQ(g_GPUState.depth, 32);
  EXPECT_TRUE(console.Text().empty());
  g_GPUState.SetRenderState(RS_AlphaRef, 99);
  // The 33rd push is refused with a message. Depth and current values stay, but 99 is saved
  // nowhere: the first pop below brings back 31.
  g_GPUState.PushState();
  EXPECT_EQ(console.Text(), "GPU state stack has run out of space\n");
  EXPECT_EQ(g_GPUState.depth, 32);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_AlphaRef), 99u);
  for (int i = kGPUStateStackSize - 1; i >= 0; --i) {
    g_GPUState.PopState();
    EXPECT_EQ(g_GPUState.GetRenderState(RS_AlphaRef), static_cast<uint32_t>(i));
    EXPECT_EQ(g_GPUState.GetSamplerState(1, SS_AddressU), static_cast<uint32_t>(i));
  }
  EXPECT_EQ(g_GPUState.depth, 0);
}

TEST_F(GPUState, PoppingAnEmptyStackReloadsTheBottomEntryOnceAPushSavedIt) {
  gltest::ConsoleCapture console;
  // Nothing pushed yet: the bottom entry holds no states, and the states stay.
  g_GPUState.PopState();
  EXPECT_EQ(console.Text(), "Attempting to drop below bottom of GPU state stack\n");
  EXPECT_EQ(g_GPUState.depth, 0);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_BlendEnable), 1u);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ColourWriteEnable), 15u);
  EXPECT_EQ(g_GPUState.combinedDirty, 0u);
  // After a push and its pop, one pop more loads the states of that push again.
  g_GPUState.SetRenderState(RS_AlphaRef, 40);
  g_GPUState.SetSamplerState(2, SS_AddressV, 1);
  g_GPUState.PushState();
  g_GPUState.PopState();
  // Both values are moved away from the saved 40 and 1, otherwise the extra pop could do nothing
  // and still pass.
  g_GPUState.SetRenderState(RS_AlphaRef, 90);
  g_GPUState.SetSamplerState(2, SS_AddressV, 0);
  console.Clear();
  g_GPUState.PopState();
  EXPECT_EQ(console.Text(), "Attempting to drop below bottom of GPU state stack\n");
  EXPECT_EQ(g_GPUState.depth, 0);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_AlphaRef), 40u);
  EXPECT_EQ(g_GPUState.GetSamplerState(2, SS_AddressV), 1u);
}

TEST_F(GPUState, PopMarksOnlyStatesThatDifferFromTheApplied) {
  g_GPUState.PushState();
  g_GPUState.SetRenderState(RS_Lighting, 1);
  // The flush makes 1 the applied value of RS_Lighting. Without it the applied value would still
  // be 0, equal to the saved one, and the pop would have nothing to mark.
  GR_FlushBatch();
  g_GPUState.PopState();
  EXPECT_EQ(g_GPUState.dirtyRender, uint64_t{1} << RS_Lighting);
}

TEST_F(GPUState, BlendModesMapToFactorPairs) {
  struct Case {
    int mode;
    GLenum src, dest;
  };
  // Modes 1 to 3 have pairs of their own; 7 and 0 stand for the remaining modes, which get the
  // ordinary alpha blend.
  const Case cases[] = {{1, GL_SRC_ALPHA, GL_ONE},
                        {2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR},
                        {3, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
                        {7, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                        {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}};
  for (const Case& c : cases) {
    GR_D3D_Set_Blend_Mode_Ext(9, 10);  // a pair no mode uses, so every case sends both factors
    GR_FlushBatch();
    gl.Clear();
    GR_D3D_Set_Blend_Mode(c.mode);
    GR_FlushBatch();
    const auto calls = gl.Named("BlendFunc");
    ASSERT_FALSE(calls.empty()) << c.mode;
    // Each changed factor sends its own BlendFunc, so the last call is the one sure to carry the
    // finished pair.
    EXPECT_EQ(calls.back().args, (std::vector<double>{double(c.src), double(c.dest)})) << c.mode;
    // The separate alpha factors must follow the colour factors, whichever mode is chosen.
    EXPECT_EQ(g_GPUState.GetRenderState(RS_SrcBlendAlpha), g_GPUState.GetRenderState(RS_SrcBlend));
    EXPECT_EQ(g_GPUState.GetRenderState(RS_DestBlendAlpha), g_GPUState.GetRenderState(RS_DestBlend));
  }
}

TEST_F(GPUState, CodeTablesFallBackOutsideTheirRanges) {
  // The index is the state code. The codes match Direct3D's numbering, which starts at 1, so entry
  // 0 and those from 12 on check the fallback to GL_ZERO.
  const GLenum blend[] = {GL_ZERO,
                          GL_ZERO,
                          GL_ONE,
                          GL_SRC_COLOR,
                          GL_ONE_MINUS_SRC_COLOR,
                          GL_SRC_ALPHA,
                          GL_ONE_MINUS_SRC_ALPHA,
                          GL_DST_ALPHA,
                          GL_ONE_MINUS_DST_ALPHA,
                          GL_DST_COLOR,
                          GL_ONE_MINUS_DST_COLOR,
                          GL_SRC_ALPHA_SATURATE,
                          GL_ZERO,
                          GL_ZERO};
  for (uint32_t code = 0; code < std::size(blend); ++code) EXPECT_EQ(GR_GL_BlendFactor(code), blend[code]) << code;
  // The largest code would become -1 if it were taken as signed, and could slip past a check of
  // the upper bound alone.
  EXPECT_EQ(GR_GL_BlendFactor(0xFFFFFFFF), static_cast<uint32_t>(GL_ZERO));
  const GLenum compare[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL,  GL_LEQUAL,
                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS, GL_ALWAYS};
  for (uint32_t code = 0; code < std::size(compare); ++code) EXPECT_EQ(GR_GL_CompareFunc(code), compare[code]) << code;
  // Codes 7 and 8 give the same operations as 4 and 5, while 0 and 9 lie outside the table and
  // fall back to GL_KEEP.
  const GLenum stencil[] = {GL_KEEP, GL_KEEP,   GL_ZERO, GL_REPLACE, GL_INCR,
                            GL_DECR, GL_INVERT, GL_INCR, GL_DECR,    GL_KEEP};
  for (uint32_t code = 0; code < std::size(stencil); ++code) EXPECT_EQ(GR_GL_StencilOp(code), stencil[code]) << code;
  EXPECT_EQ(GR_GL_Filter(0), static_cast<uint32_t>(GL_LINEAR));
  EXPECT_EQ(GR_GL_Filter(3), static_cast<uint32_t>(GL_NEAREST));
  EXPECT_EQ(GR_GL_Wrap(1), static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(GR_GL_Wrap(0), static_cast<uint32_t>(GL_REPEAT));
}

TEST_F(GPUState, CullWindingFollowsTheTarget) {
  g_GPUState.SetRenderState(RS_CullMode, 2);
  GR_FlushBatch();
  EXPECT_EQ(gl.Texts(), (std::vector<std::string>{"Enable(2884)", "FrontFace(2304)"}));  // GL_CW
  // A direction of -1 mirrors the picture vertically, which reverses the winding of every triangle
  // on screen. The front face must be swapped too, or culling would remove the wrong side: mode 2
  // sends 2304 above and 2305 below.
  GR_Set_Target_Y_Direction(-1);
  g_GPUState.SetRenderState(RS_CullMode, 1);
  gl.Clear();
  GR_FlushBatch();
  EXPECT_EQ(gl.Texts(), (std::vector<std::string>{"Enable(2884)", "FrontFace(2304)"}));  // mode 1 on a surface
  g_GPUState.SetRenderState(RS_CullMode, 2);
  gl.Clear();
  GR_FlushBatch();
  EXPECT_EQ(gl.Texts(), (std::vector<std::string>{"Enable(2884)", "FrontFace(2305)"}));  // GL_CCW
  EXPECT_EQ(GR_GL_Last_Cull_Mode(), 2u);
}

TEST_F(GPUState, StencilCallsCarryTheCurrentCompanions) {
  g_GPUState.SetRenderState(RS_StencilPass, 3);
  g_GPUState.SetRenderState(RS_StencilRef, 5);
  g_GPUState.SetRenderState(RS_StencilFunc, 3);
  GR_FlushBatch();
  // One OpenGL call covers several states, and the other arguments come from what has been applied
  // so far. The function goes first, with the reference still 0, and the reference follows with
  // function 514 already in place. Only the last call is therefore complete.
  EXPECT_EQ(gl.Texts(), (std::vector<std::string>{"StencilOp(7680,7680,7681)", "StencilFunc(514,0,4294967295)",
                                                  "StencilFunc(514,5,4294967295)"}));
}

TEST_F(GPUState, TypedCoresWriteTheirStates) {
  GR_D3D_Set_Colour_Write_Enable(1, 0, 0x101, 0x201);  // only the low byte counts
  // The low bytes are 1, 0, 1 and 1, so bits 1, 4 and 8 are set and the sum is 13. Testing the
  // whole argument against 1 would lose the last two channels.
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ColourWriteEnable), 1u + 4 + 8);
  GR_D3D_Set_Culling(0x100);
  // The low byte of 0x100 is 0, which counts as off.
  EXPECT_EQ(g_GPUState.GetRenderState(RS_CullMode), 0u);
  GR_D3D_Set_Culling(1);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_CullMode), 2u);
  GR_D3D_Set_Shading(0);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ShadeMode), 1u);
  GR_D3D_Set_Lighting(1);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_Lighting), 1u);
  GR_D3D_Set_ZWrite_Enable(0);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ZWriteEnable), 0u);
  GR_D3D_Set_Alpha_Test_Ref(40);
  EXPECT_EQ(GR_D3D_Get_Alpha_Test_Ref(), 40);
  EXPECT_EQ(GR_D3D_Get_Alpha_Test_Func(), 5);  // greater, from the start
  GR_D3D_Set_Alpha_Test_Func(7);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_AlphaFunc), 7u);
  EXPECT_EQ(GR_D3D_Get_Alpha_Test_Func(), 7);
  GR_D3D_Set_Alpha_Test(1);
  EXPECT_TRUE(GR_D3D_Get_Alpha_Test());
  GR_Graphics_SetReady(false);
  GR_D3D_Set_Alpha_Test(0);  // before graphics start-up: ignored
  EXPECT_TRUE(GR_D3D_Get_Alpha_Test());
}

TEST_F(GPUState, HiddenSurfacesNeedThreeDimensionalMode) {
  GR_D3D_Set_Hidden(1);
  // The depth test stays off without 3D mode, yet the request is remembered and the getter reports
  // it.
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ZTestEnable), 0u);
  EXPECT_TRUE(GR_D3D_Get_Hidden());
  GR_3DMode_SetFlag(true);
  GR_D3D_Set_Hidden(1);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ZTestEnable), 1u);
  // A value of 2 turns the test off, so not every non-zero argument counts as on.
  GR_D3D_Set_Hidden(2);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_ZTestEnable), 0u);
}

TEST_F(GPUState, FogTakesTheLowSixteenBitsOfStartAndEnd) {
  GR_D3D_Set_Fog(1, 0x102030, 70000, 40000);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_FogEnable), 1u);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_FogTableMode), 3u);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_FogColour), 0xFF102030u);
  // The low 16 bits are read as a signed number: 70000 - 65536 = 4464, and 40000 - 65536 = -25536
  // because its top bit is set.
  EXPECT_EQ(g_GPUState.GetRenderState(RS_FogStart), FloatBits(4464.0f));
  EXPECT_EQ(g_GPUState.GetRenderState(RS_FogEnd), FloatBits(-25536.0f));
  GR_FlushBatch();
  EXPECT_TRUE(g_GRShaderGlobals.fogEnabled);
  // Element 0 takes the lowest byte of the colour, 0x30, and element 2 the third, 0x10. The alpha
  // byte was filled with 0xFF, hence the 1.0 in element 3.
  EXPECT_FLOAT_EQ(g_GRShaderGlobals.fogColour[0], 0x30 / 255.0f);
  EXPECT_FLOAT_EQ(g_GRShaderGlobals.fogColour[2], 0x10 / 255.0f);
  EXPECT_EQ(g_GRShaderGlobals.fogColour[3], 1.0f);
  GR_D3D_Set_Fog(2, 0xFFFFFF, 1, 2);  // bit 0 clear: off, nothing else changes
  EXPECT_EQ(g_GPUState.GetRenderState(RS_FogEnable), 0u);
  EXPECT_EQ(g_GPUState.GetRenderState(RS_FogColour), 0xFF102030u);
}

TEST_F(GPUState, InterpolationAndRepeatWriteSamplerStatesOfValidStages) {
  GR_Texture_Set_Interpolation(false);
  for (int stage = 0; stage < kTextureStages; ++stage) {
    // Filter code 1 is nearest and 0 is linear, so switching interpolation off writes a 1.
    EXPECT_EQ(g_GPUState.GetSamplerState(stage, SS_MagFilter), 1u);
    EXPECT_EQ(g_GPUState.GetSamplerState(stage, SS_MinFilter), 1u);
  }
  EXPECT_FALSE(GR_Texture_Get_Interpolation());
  GR_Texture_Set_Interpolation_Ext(3, true);
  EXPECT_EQ(g_GPUState.GetSamplerState(3, SS_MagFilter), 0u);
  EXPECT_TRUE(GR_Texture_Get_Interpolation_Ext(3));
  const uint64_t before = g_GPUState.dirtySampler;
  // Stages run from 0 to 7. Stage 8 must be ignored, as a write past the end would land in another
  // state or mark a wrong dirty bit.
  GR_Texture_Set_Interpolation_Ext(8, true);
  GR_Texture_Set_Repeat_Ext(8, true);
  EXPECT_EQ(g_GPUState.dirtySampler, before);
  GR_Texture_Set_Repeat(true);
  // The address codes are inverted in the same way: repeat writes 0 and clamp writes 1.
  EXPECT_EQ(g_GPUState.GetSamplerState(7, SS_AddressV), 0u);
  GR_Texture_Set_Repeat_Ext(2, false);
  EXPECT_EQ(g_GPUState.GetSamplerState(2, SS_AddressU), 1u);
  EXPECT_TRUE(GR_Texture_Get_Repeat());
  EXPECT_FALSE(GR_Texture_Get_Repeat_Ext(2));
  // Reads outside the tables answer 0: stage 8 here, and render state 36 below, one past the last.
  EXPECT_EQ(g_GPUState.GetSamplerState(8, 0), 0u);
  EXPECT_EQ(g_GPUState.GetRenderState(36), 0u);
}

TEST_F(GPUState, ApplyAllResendsRenderStatesAndTheFirstSamplerStates) {
  // Nothing is dirty at this point, because the fixture has just applied the states, so any call
  // recorded here comes from the forced resend.
  g_GPUState.ApplyAllStates();
  EXPECT_EQ(gl.Count("BlendFunc"), 2);
  EXPECT_EQ(gl.Count("StencilMask"), 1);
  EXPECT_EQ(g_GPUState.dirtySampler, 0u);
  EXPECT_EQ(g_GPUState.combinedDirty, 0u);
}

TEST_F(GPUState, ResetStatesAppliesEverythingAfterStartUp) {
  GR_Graphics_SetReady(false);
  g_GPUState.SetRenderState(RS_BlendEnable, 0);
  GR_D3D_Reset_States();
  // The manager itself accepts the write before start-up, but the reset does nothing then, so the
  // 0 survives until the second reset.
  EXPECT_EQ(g_GPUState.GetRenderState(RS_BlendEnable), 0u);
  GR_Graphics_SetReady(true);
  GR_Set_Interpolation_Option(false);
  GR_D3D_Reset_States();
  EXPECT_EQ(g_GPUState.GetRenderState(RS_BlendEnable), 1u);
  EXPECT_EQ(g_GPUState.GetSamplerState(5, SS_MinFilter), 1u);
  EXPECT_EQ(g_GPUState.combinedDirty, 0u);
  EXPECT_EQ(gl.Count("Enable") + gl.Count("Disable"), 4 + 0);  // depth, cull, blend, stencil
}

TEST_F(GPUState, WriteRenderStatesReportsStatesOneToThirtyFive) {
  uint32_t out[kRenderStateCount - 1];
  EXPECT_EQ(g_GPUState.WriteRenderStates(out), 35);
  // State 0 is left out, so state n is found at out[n - 1]; the last entry, out[34], is state 35.
  EXPECT_EQ(out[0], GR_RenderState_StartValue(1));
  EXPECT_EQ(out[RS_FogEnd - 1], FloatBits(1.0f));
  EXPECT_EQ(out[34], 6u);
}

}  // namespace

namespace {

TEST_F(GPUState, InitLeavesNoSamplerStateOutOfStepWithOpenGL) {
  g_GPUState.SetSamplerState(5, SS_AddressU, 1);
  g_GPUState.ApplyDirtyStates();
  g_GPUState.Init();  // a game restart: every applied sampler state is back to 0
  // Init has to clear the applied copy as well as the current value. If the copy still held 1,
  // this write would look unchanged and never be sent.
  g_GPUState.SetSamplerState(5, SS_AddressU, 1);
  EXPECT_NE(g_GPUState.dirtySampler, 0u) << "the value must be sent again";
}

}  // namespace
