// The view's frame on the window: what its start leaves OpenGL holding when the renderer takes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shell_App.h"
#include "Shell_Audio.h"
#include "Shell_Gamepad.h"
#include "buffer/Buffer_Http.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "platform/Platform_Shell.h"
#include "support/GLTestContext.h"

namespace {

GLint Get(GLenum name) {
  // None of the values the tests expect is -1, so a query that writes nothing fails its
  // comparison.
  GLint value = -1;
  g_GL.GetIntegerv(name, &value);
  return value;
}

TEST(ShellView, TheFrameStartPutsTheColourMaskBackAndSwitchesScissorBlendAndDepthTestOn) {
  std::string error;
  ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
  gltest::ResetRenderer();
  Shell_Install(true);
  // A mixed mask shows whether the frame start leaves the colour mask alone: red and blue only
  // must read back as 1, 0, 1, 0, while the depth mask switched off below must come back on.
  g_GL.ColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
  g_GL.DepthMask(GL_FALSE);
  // All three start off, so a 1 read after beginRender can only come from the frame start.
  for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST}) g_GL.Disable(cap);
  g_Shell.beginRender(false);
  GLint mask[4] = {};
  g_GL.GetIntegerv(GL_COLOR_WRITEMASK, mask);
  EXPECT_EQ(std::vector<GLint>(mask, mask + 4), (std::vector<GLint>{1, 0, 1, 0}));
  EXPECT_EQ(Get(GL_DEPTH_WRITEMASK), 1);
  EXPECT_EQ(Get(GL_SCISSOR_TEST), 1);
  EXPECT_EQ(Get(GL_BLEND), 1);
  EXPECT_EQ(Get(GL_DEPTH_TEST), 1);
  // The renderer's next flush sends the states it wants: a 2D frame draws without the depth test.
  GR_Batch_Flush();
  EXPECT_EQ(Get(GL_DEPTH_TEST), 0);
  EXPECT_EQ(Get(GL_BLEND), 1);

  g_Shell = ShellOps{};
  Http_InstallClient(nullptr);
  Shell_Gamepad_Shutdown();
  Shell_Audio_Shutdown();
  // Set directly on the context that the tests share, so it is put back by hand.
  g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gltest::ResetRenderer();
}

struct FinishSeen {
  // The -1 below means that Finish has not run, since 0 is the window's own frame buffer.
  int calls = 0;
  GLint frameBuffer = -1;
};
FinishSeen g_finish;
void(APIENTRY* g_realFinish)() = nullptr;
// Stands in for g_GL.Finish and reads the binding before passing the call on, so it records the
// frame buffer that was bound when the finish was asked for.
void APIENTRY RecordFinish() {
  ++g_finish.calls;
  g_finish.frameBuffer = Get(GL_FRAMEBUFFER_BINDING);
  g_realFinish();
}

TEST(ShellView, TheFrameEndLeavesItsLevelAndFinishesOnTheWindowsBackBuffer) {
  std::string error;
  ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
  gltest::ResetRenderer();
  Shell_Install(true);
  // Saved before the swap; taken afterwards, it would hold RecordFinish, which would then call
  // itself without end.
  g_realFinish = g_GL.Finish;
  g_GL.Finish = RecordFinish;
  g_finish = FinishSeen{};
  g_Shell.beginRender(false);
  g_Shell.beginRender(false);  // a window update begins the frame again: still one level
  EXPECT_EQ(FrameBuffer_Depth(), 1);
  // The frame's drawing left a surface bound.
  GLuint surface = 0;
  g_GL.GenFramebuffers(1, &surface);
  GR_Set_FrameBuffer(GLint(surface));
  ASSERT_EQ(Get(GL_FRAMEBUFFER_BINDING), GLint(surface));
  for (bool show : {false, true}) {
    // Cleared on each pass, so the count of 1 belongs to this endRender alone.
    g_finish = FinishSeen{};
    g_Shell.endRender(show);
    EXPECT_EQ(FrameBuffer_Depth(), 0) << show;
    EXPECT_EQ(Get(GL_FRAMEBUFFER_BINDING), 0) << show;
    EXPECT_EQ(Get(GL_DRAW_BUFFER), GL_BACK) << show;
    EXPECT_EQ(g_finish.calls, 1) << show;
    EXPECT_EQ(g_finish.frameBuffer, 0) << show;
    // Opens a frame with the surface bound again for the next pass; the one left open after the
    // last pass is closed below the loop.
    g_Shell.beginRender(false);
    GR_Set_FrameBuffer(GLint(surface));
  }
  g_Shell.endRender(false);

  g_GL.Finish = g_realFinish;
  g_GL.DeleteFramebuffers(1, &surface);
  g_Shell = ShellOps{};
  Http_InstallClient(nullptr);
  Shell_Gamepad_Shutdown();
  Shell_Audio_Shutdown();
  gltest::ResetRenderer();
}

}  // namespace
