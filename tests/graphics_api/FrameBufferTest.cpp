// The frame-buffer stack on the real context: surface targets, nesting, extra attachments, limits.
#include <gtest/gtest.h>

#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "support/GLTestContext.h"

namespace {

// The start value of -1 is never reported as a binding, so a query that wrote nothing could not
// pass for 0, the window's frame buffer.
GLint BoundFrameBuffer() {
  GLint bound = -1;
  g_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  return bound;
}

// Alpha is fixed at 1, so a cleared pixel reads back with 255 in its fourth byte and stands out
// from an untouched, all-zero one.
void ClearTo(float r, float g, float b) {
  g_GL.ClearColor(r, g, b, 1.0f);
  g_GL.Clear(GL_COLOR_BUFFER_BIT);
}

class FrameBuffers : public GLTest {
 protected:
  TextureRecord* Surface(int size) {
    return TextureRecord_Create(size, size, 1, kTextureCreateRenderTarget, kTextureFormatRGBA);
  }
};

TEST_F(FrameBuffers, ASurfaceTargetInsideAFrameReturnsToTheWindow) {
  TextureRecord* surface = Surface(16);
  // The frame takes a level of its own, so the surface pushed below is level 2 and popping it
  // leaves level 1, the window.
  ASSERT_TRUE(RenderTargetStack_Push());  // the frame
  GR_Set_FrameBuffer(0);
  ASSERT_TRUE(FrameBuffer_PushForTarget());
  ASSERT_TRUE(FrameBuffer_SetTarget(0, surface));
  EXPECT_EQ(FrameBuffer_Depth(), 2);
  // The direction is -1 while a surface is the target and 1 for the window. It has to follow each
  // push and pop together with the binding.
  EXPECT_EQ(GR_Get_Target_Y_Direction(), -1);
  EXPECT_EQ(BoundFrameBuffer(), surface->frameBuffer);
  g_GL.Viewport(0, 0, 16, 16);
  ClearTo(0, 1, 0);
  EXPECT_EQ(gltest::ReadPixels(3, 3, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));

  ASSERT_TRUE(FrameBuffer_Pop());
  EXPECT_EQ(FrameBuffer_Depth(), 1);
  EXPECT_EQ(GR_Get_Target_Y_Direction(), 1);
  EXPECT_EQ(BoundFrameBuffer(), 0);
  EXPECT_EQ(FrameBuffer_Current(), 0);
  EXPECT_EQ(gltest::ReadPixels(3, 3, 1, 1), (std::vector<uint8_t>{0, 0, 0, 0}));  // the window was not drawn on
  RenderTargetStack_Pop();
  // Both kinds of push and pop work on one shared depth, so this pop empties the stack and a
  // further FrameBuffer_Pop answers false.
  EXPECT_EQ(FrameBuffer_Depth(), 0);
  EXPECT_FALSE(FrameBuffer_Pop());
}

// With two surfaces above the frame's level, the first pop has to rebind the outer surface rather
// than the window. The direction therefore stays -1 until the second pop.
TEST_F(FrameBuffers, NestedTargetsRestoreTheOuterSurface) {
  TextureRecord* outer = Surface(8);
  TextureRecord* inner = Surface(8);
  RenderTargetStack_Push();
  FrameBuffer_PushForTarget();
  FrameBuffer_SetTarget(0, outer);
  FrameBuffer_PushForTarget();
  FrameBuffer_SetTarget(0, inner);
  EXPECT_EQ(BoundFrameBuffer(), inner->frameBuffer);
  ASSERT_TRUE(FrameBuffer_Pop());
  EXPECT_EQ(BoundFrameBuffer(), outer->frameBuffer);
  EXPECT_EQ(GR_Get_Target_Y_Direction(), -1);
  ASSERT_TRUE(FrameBuffer_Pop());
  EXPECT_EQ(BoundFrameBuffer(), 0);
  EXPECT_EQ(GR_Get_Target_Y_Direction(), 1);
}

// The room is drawn into the application surface, the first target pushed; a surface that a draw
// event sets and resets inside it leaves the drawing in the surface's y direction.
TEST_F(FrameBuffers, ASurfaceResetInsideTheApplicationSurfaceKeepsItsDirection) {
  TextureRecord* application = Surface(8);
  TextureRecord* inner = Surface(8);
  // No RenderTargetStack_Push comes first, so the application surface is level 1 with no frame
  // level beneath it. The second pop empties the stack and must still bring back the window and
  // direction 1.
  FrameBuffer_PushForTarget();
  FrameBuffer_SetTarget(0, application);
  FrameBuffer_PushForTarget();
  FrameBuffer_SetTarget(0, inner);
  ASSERT_TRUE(FrameBuffer_Pop());
  EXPECT_EQ(BoundFrameBuffer(), application->frameBuffer);
  EXPECT_EQ(GR_Get_Target_Y_Direction(), -1);
  ASSERT_TRUE(FrameBuffer_Pop());
  EXPECT_EQ(BoundFrameBuffer(), 0);
  EXPECT_EQ(GR_Get_Target_Y_Direction(), 1);
}

TEST_F(FrameBuffers, ExtraAttachmentsNeedASurfaceAndAValidSlot) {
  TextureRecord* surface = Surface(8);
  TextureRecord* second = Surface(8);
  EXPECT_LE(FrameBuffer_Attachments(), kMaxColourAttachments);
  EXPECT_GE(FrameBuffer_Attachments(), 1);
  RenderTargetStack_Push();
  EXPECT_TRUE(FrameBuffer_SetTarget(2, second));  // the window is the target: nothing, but true
  // The entry index is the slot plus one: slot 2 is looked up as entry 3 here, and slot 1 as entry
  // 2 further down.
  EXPECT_EQ(FrameBuffer_Entry(FrameBuffer_Depth(), 3), 0);
  // The slot range is checked even while the window is the target. Valid slots run from 0 to
  // FrameBuffer_Attachments() - 1.
  EXPECT_FALSE(FrameBuffer_SetTarget(-1, second));
  EXPECT_FALSE(FrameBuffer_SetTarget(FrameBuffer_Attachments(), second));
  FrameBuffer_PushForTarget();
  FrameBuffer_SetTarget(0, surface);
  ASSERT_TRUE(FrameBuffer_SetTarget(1, second));
  EXPECT_EQ(FrameBuffer_Entry(FrameBuffer_Depth(), 2), second->glTexture);
  GLint drawBuffer1 = 0;
  // Attaching the texture is not enough in GL: a clear or draw reaches only attachments listed as
  // draw buffers, so the second one must be enabled too.
  g_GL.GetIntegerv(GL_DRAW_BUFFER1, &drawBuffer1);
  EXPECT_EQ(drawBuffer1, GL_COLOR_ATTACHMENT1);
  ClearTo(1, 0, 0);  // clears both attachments
  FrameBuffer_Pop();
  // The pop has already lowered the depth, so adding 1 addresses the level just left.
  EXPECT_EQ(FrameBuffer_Entry(FrameBuffer_Depth() + 1, 2), 0);  // detached on the way out
  // The red clear reached this texture as slot 1 of the other surface, so it is read back through
  // its own frame buffer. This bind bypasses the stack, hence the bind to 0 at the end.
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(second->frameBuffer));
  EXPECT_EQ(gltest::ReadPixels(1, 1, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(FrameBuffers, TheStackRefusesAHundredAndFirstLevel) {
  for (int i = 0; i < kFrameBufferStackSize; ++i) ASSERT_TRUE(RenderTargetStack_Push()) << i;
  // A refused push must leave the depth alone; otherwise the count of successful pops below would
  // not match the pushes.
  EXPECT_FALSE(FrameBuffer_PushForTarget());
  EXPECT_EQ(FrameBuffer_Depth(), kFrameBufferStackSize);
  for (int i = 0; i < kFrameBufferStackSize; ++i) ASSERT_TRUE(FrameBuffer_Pop());
  EXPECT_FALSE(FrameBuffer_Pop());
}

TEST_F(FrameBuffers, BindingMinusOneIsReportedAndIgnored) {
  gltest::ConsoleCapture console;
  FrameBuffer_BindRaw(-1);
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(console.Text().rfind("File: ", 0), 0u);
  EXPECT_NE(console.Text().find("\n, Line: "), std::string::npos);
  EXPECT_EQ(BoundFrameBuffer(), 0);
}

int g_windowWidth = 0, g_windowHeight = 0, g_options = 0;
void SizeWindow(int w, int h) {
  g_windowWidth = w;
  g_windowHeight = h;
}
void WindowOptions() { ++g_options; }

TEST(WindowCreation, SizesTheWindowAndTheBackBuffer) {
  // The link is shared by the whole process, so the previous one is kept and put back; later tests
  // would otherwise call these recording functions.
  const GRWindowLink saved = GR_Window_Link();
  GR_Window_Install(GRWindowLink{SizeWindow, WindowOptions});
  Window_Create(640, 480);
  EXPECT_EQ(g_windowWidth, 640);
  EXPECT_EQ(g_windowHeight, 480);
  EXPECT_EQ(g_options, 1);
  EXPECT_EQ(GR_Get_Backbuffer_Width(), 640);
  EXPECT_EQ(GR_Get_Backbuffer_Height(), 480);
  GR_Window_Install(saved);
}

}  // namespace
