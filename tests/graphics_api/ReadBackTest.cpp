// Pixel read-back and the window layer's render target against a recording OpenGL fake: which calls
// are sent, and in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "support/GLFake.h"

namespace {

class ReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    GR_Graphics_SetReady(true);
    GR_Batch_Install(GRBatchLink{});
    gl.Clear();
  }
  void TearDown() override { GR_Graphics_SetReady(false); }

  // The names of the calls sent, in order, from the first with one of the given names on.
  std::vector<std::string> NamesFrom(const std::string& first) const {
    std::vector<std::string> names;
    for (const GLCall& c : gl.calls) {
      if (names.empty() && c.name != first) continue;
      names.push_back(c.name);
    }
    return names;
  }
  GLFake gl;
};

TEST_F(ReadBack, ReadsOfATextureAndARenderTargetFlushOpenGLBeforeBindingAndBeforeReading) {
  TextureRecord texture;
  texture.SetSize(4, 4);
  texture.glTexture = 7;
  GRPixelRect rect{0, 0, 2, 2};
  uint8_t* block = GR_Texture_Get_Pixels(&texture, &rect);
  ASSERT_NE(block, nullptr);
  MEM_FREE(block);
  std::vector<std::string> names = NamesFrom("Flush");
  std::vector<std::string> order;
  std::copy_if(names.begin(), names.end(), std::back_inserter(order), [](const std::string& n) {
    return n == "Flush" || n == "GenFramebuffers" || n == "FramebufferTexture2D" || n == "ReadPixels";
  });
  EXPECT_EQ(order,
            (std::vector<std::string>{"Flush", "GenFramebuffers", "FramebufferTexture2D", "Flush", "ReadPixels"}));

  gl.Clear();
  TextureRecord target;
  target.SetSize(4, 4);
  target.glTexture = 8;
  target.frameBuffer = 9;
  rect = {0, 0, 2, 2};
  block = GR_RenderTarget_Get_Pixels(&target, &rect);
  ASSERT_NE(block, nullptr);
  MEM_FREE(block);
  names = NamesFrom("Flush");
  order.clear();
  std::copy_if(names.begin(), names.end(), std::back_inserter(order),
               [](const std::string& n) { return n == "Flush" || n == "BindFramebuffer" || n == "ReadPixels"; });
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
            (std::vector<std::string>{"Flush", "BindFramebuffer", "Flush", "ReadPixels"}));
}

TEST_F(ReadBack, TheRenderTargetAnswersItsSizeAndObjectNames) {
  GLRenderTarget target(64.0f, 32.0f);
  EXPECT_EQ(target.width(), 64.0f);
  EXPECT_EQ(target.height(), 32.0f);
  EXPECT_EQ(target.aspectWbyH(), 2.0f);
  // The fake hands out names 1, 2, 3 in the order of creation: texture, render buffer, frame buffer.
  EXPECT_EQ(target.textureName(), 1u);
  EXPECT_EQ(target.depthTextureName(), 2u);
  EXPECT_EQ(target.renderBuffer(), 3u);
  ASSERT_TRUE(target.isOk());  // the fake answers every status check "complete"
  gl.Clear();
  target.unbindTexture();
  EXPECT_EQ(gl.Texts(), (std::vector<std::string>{"BindTexture(3553,0)"}));
  gl.Clear();
  target.unbindRenderTarget();  // the window's frame buffer 0 becomes the target
  ASSERT_EQ(gl.Named("BindFramebuffer").size(), 1u);
  EXPECT_EQ(gl.Named("BindFramebuffer")[0].args, (std::vector<double>{GL_FRAMEBUFFER, 0}));
}

}  // namespace
